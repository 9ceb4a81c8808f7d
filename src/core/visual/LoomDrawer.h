#pragma once
// Draws Loom diagrams onto a drawing surface (a TLoomDiagram): the DrawV2 family of the
// element kinds, the host's entry point for a selected element, moving a box and the
// "order by X axis" layout. Positions and sizes go to the elements' DrawParams.
#include "visual/LoomDiagram.h"
#include "visual/LoomMeasure.h"

#include <functional>
#include <vector>

class TLoomDrawer {
public:
    // K is the base in which scales, templates and terms are looked up (may be null).
    TLoomDrawer(TLoomDiagram& WC, const TLoomTextMeasure& measure, const TKnowledgeBase* K);

    // Each returns the index of the element's box in the diagram, or -1 when its drawing
    // failed; doi is the drawing key.
    int DrawV2(TTemplate& T, int ss, const QString& doi);
    int DrawV2(TFScale& S, int ts, const QString& doi);
    int DrawV2(TFVar& V, const QString& doi);
    int DrawV2(TFact& F, int K, int ts, const QString& doi);
    // Rules and rule templates empty the surface themselves and lay a new diagram out.
    void DrawV2(TRule& R, const QString& doi);
    void DrawV2(TGRule& G, const QString& doi);

    // What a host does for the selected element: empty the surface and draw the element
    // in its own diagram with its related elements. 0, -1 on failure, -2 for an element
    // that has no diagram.
    int DrawSelected(TObject* element);
    // Draws the diagram's arrows again (after a box moved).
    int RedrawArrows();
    // Puts box i at a new place and keeps it in the element's drawing parameters.
    int MoveBox(int i, QPoint topLeft);
    // "Order by X axis": lays the diagram's own element out again; the host then redraws.
    int OrderSelected();

private:
    struct TRowItem {
        TLineList* Params;
        std::function<int()> Draw;
    };
    void claim(TElementKind kind, TObject* element, const QString& doi);
    template <class Build>
    int place(TLineList& params, const QString& doi, Build build);
    // Related boxes in a row 35 below box `below`, from x = 15 on, each getting its missing
    // position; `next` gives the x of the following one. Returns how many were drawn.
    // The element's own box (at 15, 15 when it has no place yet), then its related boxes.
    template <class Element, class Build, class Related>
    int drawBox(TElementKind kind, Element& e, const QString& doi, Build build, Related related);
    template <class Item, class Draw, class Next>
    int drawRow(int below, const std::vector<Item*>& items, const QString& doi, Draw draw, Next next);
    // The condition row, the own box `gap` below it and the action row `gap` below that;
    // a diagram drawn for the first time is laid out before its arrows are drawn.
    void drawRuleDiagram(TLineList& own, const QString& doi, int gap, const std::vector<TRowItem>& conditions,
                         const std::vector<TRowItem>& actions, const std::function<TLoomBox()>& box,
                         const std::function<void()>& layout, const std::function<void()>& arrows);

    TLoomDiagram& WC_;
    const TLoomTextMeasure& measure_;
    const TKnowledgeBase* K_;
};

#pragma once
// The box of each element kind: its size, frame and caption panels, in box coordinates.
// Building a box rewrites the element's "w" and "h"; its position is the drawer's business.
#include "visual/LoomDiagram.h"
#include "visual/LoomMeasure.h"

namespace LoomBoxes {

TLoomBox TemplateBox(TTemplate& T, const TLoomTextMeasure& m);
TLoomBox ScaleBox(TFScale& S, const TLoomTextMeasure& m);
TLoomBox TermBox(TFVar& V, const TLoomTextMeasure& m);
// K: 1 dashed frame (a condition), 2 solid (an action or a fact of its own).
TLoomBox FactBox(TFact& F, int K);
TLoomBox RuleBox(TRule& R, const TLoomTextMeasure& m);
TLoomBox GRuleBox(TGRule& G, const TLoomTextMeasure& m);

// Fact boxes are sized by character counts, not pixels.
struct TFactWidths {
    int Inner = 140; // t: the name panel
    int Text = 174;  // w = t + 34
};
TFactWidths FactWidths(const QString& name, const QStringList& measureLines);
// Estimated height of a text (break blanks already in) in a fact box of text width w.
int FactTextHeight(const QString& text, int w, bool bold);
// Step of the break blanks for a fact box of text width w.
int FactBreakStep(int w, bool bold);

// Width state and header of a rule (starting at 140, by name length) or a rule template
// (starting at 70, by display length × 7 + 10).
struct TRuleHeader {
    int State = 140;
    int Header = 30;
};
TRuleHeader RuleHeader(const QString& name, const TLoomTextMeasure& m);
TRuleHeader GRuleHeader(const QString& name, const TLoomTextMeasure& m);

} // namespace LoomBoxes

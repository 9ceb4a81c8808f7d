#pragma once
// What a Loom drawing surface holds, kept apart from any widget: the boxes with their
// frames and captions, and the arrows of the diagram's arrow canvas. The windows paint
// this; the core builds it, so every size and position can be checked without a display.
#include "model/ElementKind.h"
#include "model/ModelFwd.h"

#include <QLine>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <Qt>
#include <vector>

// Platform colour values (blue in the high byte).
namespace LoomColours {
inline constexpr int Fill = 12121338;   // box and caption panels: red 250, green 244, blue 184
inline constexpr int Line = 128;        // frames and arrows: maroon
inline constexpr int LabelFill = 16777215; // arrow label circles: white
inline constexpr int DragOutline = 255; // red
} // namespace LoomColours

// A caption panel: the text as shown ("_" already replaced by blanks), word-wrapped.
struct TLoomCaption {
    QRect Rect;
    QString Text;
    bool Bold = false;
    Qt::Alignment Align = Qt::AlignHCenter;
};

// A rectangle given as the drawing routines give it: its corners (x1, y1)-(x2, y2), the
// right and bottom lines lying one pixel inside x2 and y2.
struct TLoomFrameRect {
    int X1, Y1, X2, Y2;
    bool operator==(const TLoomFrameRect&) const = default;
};

struct TLoomFrame {
    Qt::PenStyle Style = Qt::SolidLine;
    int Width = 1;
    std::vector<TLoomFrameRect> Rects;
    std::vector<QLine> Lines;
};

// One box: the element it shows, where it stands in the diagram and what it paints, all
// in box coordinates.
struct TLoomBox {
    TElementKind Kind = TElementKind::None;
    TObject* Element = nullptr;
    TLineList* Params = nullptr;
    QPoint Pos;
    QSize Size;
    TLoomFrame Frame;
    std::vector<TLoomCaption> Captions;

    QRect Rect() const { return QRect(Pos, Size); }
};

struct TLoomArrow {
    QPoint Start;
    QPoint End;
    QPoint Wing1;
    QPoint Wing2;
    Qt::PenStyle Style = Qt::SolidLine;
    int Colour = LoomColours::Line;
    bool HasLabel = false;
    QPoint LabelCentre;
    QString LabelText;
};

// The arrow canvas: all arrows of a diagram are drawn on the one of the diagram's own element.
struct TLoomArrowCanvas {
    std::vector<TLoomArrow> Arrows;
    void Clear() { Arrows.clear(); }
};

// The content of a drawing surface.
struct TLoomDiagram {
    QString Key;                    // the drawing key: ID of the diagram's own element
    TObject* Owner = nullptr;       // the diagram's own element
    TElementKind OwnerKind = TElementKind::None;
    std::vector<TLoomBox> Boxes;    // in creation order
    TLoomArrowCanvas Canvas;

    void Clear()
    {
        Key.clear();
        Owner = nullptr;
        Boxes.clear();
        Canvas.Clear();
    }
    // Smallest rectangle from the origin that holds every box.
    QRect Extent() const
    {
        QRect r(0, 0, 0, 0);
        for (const auto& b : Boxes)
            r = r.united(QRect(QPoint(0, 0), b.Rect().bottomRight()));
        return r;
    }
    int IndexOfBox(const TObject* element) const
    {
        for (size_t i = 0; i < Boxes.size(); ++i)
            if (Boxes[i].Element == element)
                return static_cast<int>(i);
        return -1;
    }
};

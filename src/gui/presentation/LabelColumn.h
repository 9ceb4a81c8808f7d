#pragma once
// A column of word-wrapped labels, each below the previous: the descriptions and the rule
// list are written this way. Headings are navy, values bold black as wide as the area less
// 35, identifiers "[" ID "]" in the inactive-caption colour with the name beside them, and an
// empty value reads "no data".
#include <QString>

class QWidget;

class TLabelColumn {
public:
    TLabelColumn(QWidget* container, int top);

    // The next free top, and the bottom of the last label written (the top when none was).
    int Top() const { return top_; }
    int Bottom() const { return bottom_; }
    void Skip(int pixels) { top_ += pixels; }

    void Heading(const QString& text, int left = 5);
    // Bold black, or the inactive-caption "no data" when the text is empty.
    void Value(const QString& text, int left = 5);
    // "[" ID "]" at left 10 and the name in bold black at nameLeft, on one line.
    void Identified(const QString& id, const QString& name, int nameLeft);
    // Any label; width 0 means the area less 35.
    void Line(const QString& text, int left, int width, int colour, int style);
    // A label beside the last one written (same top), e.g. a second column.
    void Beside(const QString& text, int left, int width, int colour, int style);

    QWidget* Container() const { return container_; }
    int ValueWidth() const;

private:
    void advance(int nextTop);

    QWidget* container_;
    int top_;
    int bottom_;
    int lineTop_;
};

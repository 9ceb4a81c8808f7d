#pragma once
// Text measuring for the Loom boxes: the host window measures with its 8-point font; the
// core only asks these two questions.
#include <QString>

class TLoomTextMeasure {
public:
    virtual ~TLoomTextMeasure() = default;
    // Width of the text on one line.
    virtual int TextWidth(const QString& text, bool bold) const = 0;
    // Height of the text word-wrapped at the width.
    virtual int WrappedHeight(const QString& text, int width, bool bold) const = 0;
};

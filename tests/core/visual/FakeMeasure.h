#pragma once
// A text measurer with round numbers: 6 pixels a character (7 in bold), 13 a line, and
// a text wraps into as many lines as its width needs.
#include "visual/LoomMeasure.h"

#include <functional>

struct FakeMeasure : TLoomTextMeasure {
    int TextWidth(const QString& text, bool bold) const override
    {
        return static_cast<int>(text.size()) * (bold ? 7 : 6);
    }
    int WrappedHeight(const QString& text, int width, bool bold) const override
    {
        if (tall && tall(text))
            return 4 * 13;
        const int w = TextWidth(text, bold);
        const int lines = w == 0 ? 1 : (w + width - 1) / width;
        return lines * 13;
    }
    // Texts that are always four lines high, whatever the width.
    std::function<bool(const QString&)> tall;
};

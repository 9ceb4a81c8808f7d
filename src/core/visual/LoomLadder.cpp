#include "visual/LoomLadder.h"

#include <algorithm>

int TLadderFit::Height() const
{
    int h = Header + 2;
    for (int r : Rows)
        h += r;
    return h;
}

namespace LoomLadder {

TLadderFit Fit(const QString& name, const QStringList& lines, int lineExtra, const TLoomTextMeasure& m)
{
    constexpr int top = static_cast<int>(std::size(Rungs)) - 1;
    int rung = 0;
    const int nameWidth = m.TextWidth(name, true) + 8;
    std::vector<int> lineWidths;
    lineWidths.reserve(static_cast<size_t>(lines.size()));
    for (const QString& l : lines)
        lineWidths.push_back(m.TextWidth(l.trimmed(), false) + 8);

    TLadderFit fit;
    for (;;) {
        while (Rungs[rung] < nameWidth && rung != top)
            ++rung;
        for (int w : lineWidths)
            while (Rungs[rung] + lineExtra < w && rung != top)
                ++rung;
        fit.Width = Rungs[rung];
        fit.Header = m.WrappedHeight(name, fit.Width, true) + 4;
        fit.Rows.clear();
        int tallest = fit.Header;
        for (const QString& l : lines) {
            fit.Rows.push_back(m.WrappedHeight(l, fit.Width + lineExtra - 8, false) + 4);
            tallest = std::max(tallest, fit.Rows.back());
        }
        if (tallest >= TallRow && rung < top) {
            ++rung;
            continue;
        }
        return fit;
    }
}

} // namespace LoomLadder

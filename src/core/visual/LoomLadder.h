#pragma once
// The width ladder of template, scale and term boxes: the box grows rung by rung
// (70, 140, 200, 250) until its name and lines fit and no row is too tall.
#include "visual/LoomMeasure.h"

#include <QStringList>
#include <vector>

struct TLadderFit {
    int Width = 70;        // the rung the name is measured against
    int Header = 0;        // header row: the wrapped name + 4
    std::vector<int> Rows; // one per line: the wrapped line + 4

    // The header row + 2 and all line rows.
    int Height() const;
};

namespace LoomLadder {
inline constexpr int Rungs[] = {70, 140, 200, 250};
inline constexpr int TallRow = 53;

// Lines are measured against the rung + lineExtra (34 for terms, 0 otherwise) and wrapped
// at that width less 8; names and lines are the texts as shown.
TLadderFit Fit(const QString& name, const QStringList& lines, int lineExtra, const TLoomTextMeasure& m);
} // namespace LoomLadder

#pragma once
// Rows of cells the read-only tables are made of: a row is a panel stuck to the top of its
// container, its cells grooved panels placed left to right, the last one (width 0) taking the
// rest of the row. Everything is cream unless said otherwise.
#include "gui/visual/Colors.h"

#include <QString>
#include <vector>

class QWidget;
class TPanel;

namespace CellRows {

inline constexpr int Green = 0x008000;

struct TCell {
    QString Text;
    int Width = 0; // 0: the rest of the row
    bool Bold = false;
    int FontColour = TColors::Black;
    bool Measured = true; // the row grows to hold this cell's wrapped text
};

// A row at `top`, at least `minHeight` high and as tall as its measured cells need. Null when
// it could not be made.
TPanel* AddRow(QWidget* container, int top, int tag, const std::vector<TCell>& cells, int minHeight = 0);

// A cream row panel stuck to the top with a caption of its own (table headers).
TPanel* AddHeader(QWidget* container, int top, int height, const QString& caption);

// The width a top-aligned row gets in the container.
int RowWidth(const QWidget* container);

void SetFontColour(QWidget* w, int colour);

} // namespace CellRows

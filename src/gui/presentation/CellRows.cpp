#include "gui/presentation/CellRows.h"

#include "gui/visual/InterfaceHelper.h"

#include <QWidget>
#include <algorithm>

namespace CellRows {

namespace {
constexpr int kRowWidth = 500;
} // namespace

int RowWidth(const QWidget* container)
{
    return container && container->width() > 0 ? container->width() : kRowWidth;
}

void SetFontColour(QWidget* w, int colour)
{
    if (!w)
        return;
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, TColors::ToQColor(colour));
    w->setPalette(pal);
}

TPanel* AddRow(QWidget* container, int top, int tag, const std::vector<TCell>& cells, int minHeight)
{
    const TInterfaceHelper h;
    TPanel* row = h.CreatePanel(top, 0, std::max(1, minHeight), kRowWidth, container, tag, TAlign::Top,
                                TColors::Cream, 0, QString());
    if (!row)
        return nullptr;
    const int width = row->width();
    // Widths first: fixed cells keep theirs, the open one takes what is left.
    std::vector<int> widths;
    int fixed = 0;
    for (const TCell& c : cells)
        fixed += c.Width;
    for (const TCell& c : cells)
        widths.push_back(c.Width > 0 ? c.Width : std::max(1, width - fixed));
    int height = minHeight;
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i].Measured)
            height = std::max(height, TInterfaceHelper::CaptionHeight(row, cells[i].Text, widths[i], cells[i].Bold));
    row->resize(row->width(), std::max(1, height));
    int left = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        TPanel* cell = h.CreatePanel(0, left, row->height(), widths[i], row, tag, TAlign::None, TColors::Cream, 1,
                                     cells[i].Text, cells[i].Bold);
        SetFontColour(cell, cells[i].FontColour);
        left += widths[i];
    }
    return row;
}

TPanel* AddHeader(QWidget* container, int top, int height, const QString& caption)
{
    return TInterfaceHelper().CreatePanel(top, 0, height, kRowWidth, container, 0, TAlign::Top, TColors::Cream, 0,
                                          caption);
}

} // namespace CellRows

#include "gui/presentation/ElementTables.h"

#include "model/FScale.h"
#include "model/Fact.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "presentation/Captions.h"
#include "gui/presentation/CellRows.h"
#include "util/Messages.h"
#include "gui/visual/InterfaceHelper.h"
#include "visual/LoomText.h"

#include <QWidget>

namespace {

constexpr int kHeaderHeight = 20;
constexpr int kScaleRowHeight = 20;
constexpr int kScaleTableGap = 50;

// Rows add to the top; a row that could not be made adds nothing.
int below(const QWidget* row, int top)
{
    return row ? row->y() + row->height() : top;
}

// A name cell of half the row and a bold green value cell; a fixed-height row unless the
// value is `grows`.
int nameValueRow(QWidget* WC, int top, int tag, const QString& name, const QString& value, int minHeight, bool grows)
{
    const int half = CellRows::RowWidth(WC) / 2;
    const QWidget* row = CellRows::AddRow(
        WC, top, tag,
        {{name, half, false, TColors::Black, grows}, {value, 0, true, CellRows::Green, grows}}, minHeight);
    return below(row, top);
}

// A scale or term text that cannot be built (no terms, no points) leaves its row empty.
template <class Text>
QString textOrEmpty(bool buildable, Text text)
{
    try {
        return buildable ? text() : QString();
    } catch (...) {
        return QString();
    }
}

} // namespace

int ShowAsTable(const TFact& Fct, QWidget* WC, int T, int F)
{
    if (!WC)
        return T;
    int top = T;
    try {
        if (F == 1)
            top = below(CellRows::AddHeader(WC, top, kHeaderHeight, Fct.Name + QLatin1Char(':')), top);
        int shown = 0;
        for (int i = 0; i < Fct.SlotCount(); ++i) {
            const TSlot* s = Fct.Slot(i);
            if (s->Value.trimmed().isEmpty())
                continue;
            top = nameValueRow(WC, top, i, s->Name, Captions::ShownValue(s->Value), 0, true);
            ++shown;
        }
        TInterfaceHelper::SetTag(WC, shown);
    } catch (...) {
        // what was laid out stays
    }
    return top;
}

int ShowAsTable(const TFScale& S, QWidget* WC, int T)
{
    if (!WC)
        return T;
    int top = T + kScaleTableGap;
    try {
        const QString terms = textOrEmpty(S.TermCount() > 0, [&] { return LoomText::ScaleLines(S).at(1); });
        const QString units = S.UnitsName.trimmed();
        top = nameValueRow(WC, top, 0, LS(QStringLiteral("Domain")),
                           QLatin1Char('[') + S.Min + QStringLiteral("; ") + S.Max + QLatin1Char(']'),
                           kScaleRowHeight, false);
        top = nameValueRow(WC, top, 0, LS(QStringLiteral("Terms")), terms, kScaleRowHeight, true);
        top = nameValueRow(WC, top, 0, LS(QStringLiteral("UnitName")), units.isEmpty() ? QStringLiteral("-") : units,
                           kScaleRowHeight, false);
        top = nameValueRow(WC, top, 0, LS(QStringLiteral("FunctionType")), S.FType, kScaleRowHeight, false);
    } catch (...) {
        // what was laid out stays
    }
    return top;
}

int ShowAsTable(const TFVar& V, QWidget* WC, int T)
{
    if (!WC)
        return T;
    const QString points = textOrEmpty(V.ListOfValues && V.ListOfValues->Count() > 0,
                                       [&] { return LoomText::TermPoints(V); });
    return nameValueRow(WC, T + kScaleTableGap, 0, LS(QStringLiteral("Values")), points, kScaleRowHeight, true);
}

int ShowAsTable(const TTemplate& Tm, QWidget* WC, int T, int F)
{
    if (!WC)
        return T;
    TInterfaceHelper::FreeChildren(WC);
    int top = T;
    try {
        if (F == 1)
            top = below(CellRows::AddHeader(WC, top, kHeaderHeight, Tm.Name + QLatin1Char(':')), top);
        for (int i = 0; i < Tm.SlotCount(); ++i) {
            const TSlot* s = Tm.Slot(i);
            const QWidget* row = CellRows::AddRow(
                WC, top, i,
                {{s->Name, 200, true, TColors::Black, true},
                 {s->DataType, 60, false, TColors::Black, false},
                 {LoomText::BlankAfterSemicolons(s->Value), 130, false, TColors::Black, true},
                 {s->Description, 0, false, CellRows::Green, false}});
            top = below(row, top);
        }
    } catch (...) {
        // what was laid out stays
    }
    return top;
}

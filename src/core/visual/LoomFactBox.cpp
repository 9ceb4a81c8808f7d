// Fact boxes: widths chosen by character counts, heights estimated rather than measured,
// so that a rule with many facts draws without measuring every caption.
#include "visual/LoomBoxes.h"

#include "model/Fact.h"
#include "model/Slot.h"
#include "visual/LoomParams.h"
#include "visual/LoomText.h"

namespace {

// Per text width w: {bold, regular}.
struct PerWeight {
    int w;
    int bold;
    int regular;
};
constexpr PerWeight kBreakSteps[] = {{174, 25, 29}, {234, 33, 39}, {284, 45, 49}};
constexpr PerWeight kCharsPerLine[] = {{104, 15, 17}, {174, 23, 29}, {234, 28, 39}, {284, 38, 47}};

template <size_t N>
int lookup(const PerWeight (&table)[N], int w, bool bold)
{
    for (const auto& e : table)
        if (e.w == w)
            return bold ? e.bold : e.regular;
    throw std::out_of_range("no fact text width " + std::to_string(w));
}

} // namespace

namespace LoomBoxes {

TFactWidths FactWidths(const QString& name, const QStringList& measureLines)
{
    int t = 140;
    const auto n = name.size();
    if (n > 15 && t != 250)
        t = n <= 33 && t <= 200 ? 200 : 250;
    for (const QString& line : measureLines) {
        const auto L = line.size();
        if (L > 17 && t + 34 != 284)
            t = L <= 29 && t <= 140 ? 140 : L <= 39 && t <= 200 ? 200 : 250;
    }
    return TFactWidths{t, t + 34};
}

int FactBreakStep(int w, bool bold)
{
    return lookup(kBreakSteps, w, bold);
}

int FactTextHeight(const QString& text, int w, bool bold)
{
    const int c = lookup(kCharsPerLine, w, bold);
    const auto len = static_cast<int>(text.size());
    return (len + c - 1) / c * 13;
}

TLoomBox FactBox(TFact& F, int K)
{
    QString certainty;
    QStringList measured;
    std::vector<const TSlot*> shownSlots;
    for (int i = 0; i < F.SlotCount(); ++i) {
        const TSlot* s = F.Slot(i);
        if (s->Value.trimmed().isEmpty())
            continue;
        if (LoomText::IsCertaintySlot(*s)) {
            certainty = s->Value;
            continue;
        }
        measured << LoomText::FactMeasureLine(*s);
        shownSlots.push_back(s);
    }
    const TFactWidths widths = FactWidths(F.Name, measured);
    const int t = widths.Inner;
    const int w = widths.Text;

    const QString name = LoomText::WithBreakBlanks(F.Name, FactBreakStep(w, true));
    const int nameHeight = FactTextHeight(name, w, true);
    const int header = nameHeight + 4;
    QStringList lines;
    std::vector<int> rows;
    int H = nameHeight + 6;
    for (const TSlot* s : shownSlots) {
        lines << LoomText::WithBreakBlanks(LoomText::FactShownLine(*s), FactBreakStep(w, false));
        rows.push_back(FactTextHeight(lines.back(), w, false) + 4);
        H += rows.back();
    }

    TLoomBox box;
    box.Kind = TElementKind::Fact;
    box.Element = &F;
    box.Params = F.DrawParams.get();
    const int W = w + 4;
    box.Size = QSize(W, H + 4);
    box.Frame.Style = K == 1 ? Qt::DashLine : Qt::SolidLine;
    box.Frame.Width = K == 1 ? 1 : 2;
    box.Frame.Rects = {{1, 1, W, H + 4}, {W - 34, 1, W, header + 4}};
    box.Frame.Lines = {QLine(1, header + 3, W - 34, header + 3)};
    box.Captions.push_back({QRect(2, 2, t, header), LoomText::Shown(name), true, Qt::AlignHCenter});
    box.Captions.push_back({QRect(t + 5, 2, 30, header), LoomText::CertaintyText(certainty), true, Qt::AlignHCenter});
    int top = header + 4;
    for (int i = 0; i < lines.size(); ++i) {
        const int row = rows[static_cast<size_t>(i)];
        box.Captions.push_back({QRect(6, top, w - 6, row), LoomText::Shown(lines.at(i)), false, Qt::AlignLeft});
        top += row;
    }
    // A fact keeps the size of its text area, not of its box.
    LoomParams::SetSize(*F.DrawParams, QSize(w, H));
    return box;
}

} // namespace LoomBoxes

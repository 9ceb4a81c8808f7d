#include "visual/DecisionTableLayout.h"

#include "model/Fact.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "util/Messages.h"
#include "util/OneLine.h"

#include <QHash>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace DecisionTables {

namespace {

constexpr int TitleHeight = 20;
constexpr int RowHeight = 20;
constexpr int FixedWidth = 126; // ID, CF and Priority before the first slot column

// One slot of a rule in table order: conditions first, then actions.
struct TAtom {
    const TFact* Fact = nullptr;
    const TSlot* Slot = nullptr;
    bool Action = false;
    int Component = 0;
    int SlotPos = 0;
    bool FirstOfComponent = false;
};

std::vector<TAtom> atomsOf(const TRule& r)
{
    std::vector<TAtom> out;
    auto side = [&](const auto& list, bool action) {
        for (int c = 0; c < list.Count(); ++c) {
            const TFact* f = list[c]->Fact.get();
            if (!f)
                continue;
            for (int s = 0; s < f->SlotCount(); ++s)
                out.push_back({f, f->Slot(s), action, c, s, s == 0});
        }
    };
    side(*r.Conditions, false);
    side(*r.Actions, true);
    return out;
}

qint64 tagOf(int rule, const TAtom& a)
{
    return qint64(rule) * 100000 + a.Component * 100 + a.SlotPos + (a.Action ? 10000 : 0);
}

int colourOf(const TAtom& a)
{
    return a.Action ? ActionColour : ConditionColour;
}

// The slot columns of one table: every condition and action position of its rules with
// every slot any of them gives it, in order of first appearance. Rules of one rule template
// may state different slots of a fact; each value still stands under its own slot's name.
class TPlan {
public:
    explicit TPlan(const std::vector<std::vector<TAtom>>& lines)
    {
        std::map<std::pair<bool, int>, std::vector<TAtom>> components; // conditions first
        for (const auto& line : lines)
            for (const TAtom& a : line) {
                auto& slots = components[{a.Action, a.Component}];
                if (std::none_of(slots.begin(), slots.end(),
                                 [&](const TAtom& b) { return b.Slot->ShortName == a.Slot->ShortName; }))
                    slots.push_back(a);
            }
        for (auto& [key, slots] : components)
            for (size_t i = 0; i < slots.size(); ++i) {
                TAtom a = slots[i];
                a.FirstOfComponent = i == 0;
                index_[{a.Action, a.Component, a.Slot->ShortName}] = static_cast<int>(head_.size());
                head_.push_back(a);
            }
    }
    // One atom a column: the fact and slot whose names the header shows.
    const std::vector<TAtom>& Head() const { return head_; }
    int Of(const TAtom& a) const { return index_.at({a.Action, a.Component, a.Slot->ShortName}); }

private:
    std::vector<TAtom> head_;
    std::map<std::tuple<bool, int, QString>, int> index_;
};

QString titleOf(const TKnowledgeBase& kb, int g)
{
    if (g < 0)
        return LS(QStringLiteral("Rules without a rule template"));
    return LS(QStringLiteral("Rules for Rule template:")) + QLatin1Char(' ') + (*kb.GRules)[g]->ID;
}

void fixedCells(TTable& t, const TRule* r, int x, int y, int h, bool header)
{
    const QString texts[] = {header ? QStringLiteral("ID") : r->ID, header ? QStringLiteral("CF") : r->CF,
                             header ? QStringLiteral("Priority") : r->Salience};
    const int lefts[] = {1, 51, 76}, widths[] = {50, 25, 50};
    for (int i = 0; i < 3; ++i)
        t.Cells.push_back({texts[i], x + lefts[i], y, widths[i], h, header ? HeaderGrey : Cream, !header, -1});
}

// Horizontal: slot columns across, one line per rule.
void horizontal(const TKnowledgeBase& kb, TTable& t)
{
    std::vector<std::vector<TAtom>> lines;
    lines.reserve(t.Rules.size());
    for (int ri : t.Rules)
        lines.push_back(atomsOf(*(*kb.Rules)[ri]));
    const TPlan plan(lines);
    const std::vector<TAtom>& head = plan.Head();
    const size_t columns = head.size();
    t.ColumnWidths.assign(columns, NarrowColumn);
    for (size_t k = 0; k < columns; ++k)
        t.ColumnWidths[k] = HeaderColumnWidth(head[k].Slot->Name);
    // A value wider than its narrow column widens the column for every line.
    for (const auto& l : lines)
        for (const TAtom& a : l)
            if (std::lround(a.Slot->Value.size() * 7.5) > NarrowColumn)
                t.ColumnWidths[static_cast<size_t>(plan.Of(a))] = WideColumn;
    std::vector<int> lefts(columns + 1, t.X + FixedWidth);
    for (size_t k = 0; k < columns; ++k)
        lefts[k + 1] = lefts[k] + t.ColumnWidths[k];

    // Header: each block's fact name across its columns, slot names below.
    const int headerTop = t.Y + TitleHeight;
    int nameHeight = RowHeight;
    for (size_t k = 0; k < columns;) {
        size_t end = k + 1;
        while (end < columns && !head[end].FirstOfComponent)
            ++end;
        nameHeight = std::max(nameHeight, RowHeight * LinesFor(head[k].Fact->Name, lefts[end] - lefts[k], 7));
        k = end;
    }
    const int headerHeight = nameHeight + RowHeight;
    fixedCells(t, nullptr, t.X, headerTop, headerHeight, true);
    for (size_t k = 0; k < columns;) {
        size_t end = k + 1;
        while (end < columns && !head[end].FirstOfComponent)
            ++end;
        t.Cells.push_back({head[k].Fact->Name, lefts[k], headerTop, lefts[end] - lefts[k], nameHeight,
                           colourOf(head[k]), false, -1});
        for (size_t s = k; s < end; ++s)
            t.Cells.push_back({head[s].Slot->Name, lefts[s], headerTop + nameHeight, t.ColumnWidths[s], RowHeight,
                               colourOf(head[s]), false, -1});
        k = end;
    }

    int y = headerTop + headerHeight;
    for (size_t n = 0; n < lines.size(); ++n) {
        const int ri = t.Rules[n];
        int h = RowHeight;
        for (const TAtom& a : lines[n])
            h = std::max(h, RowHeight * LinesFor(a.Slot->Value, t.ColumnWidths[static_cast<size_t>(plan.Of(a))], 7.5));
        fixedCells(t, (*kb.Rules)[ri], t.X, y, h, false);
        for (const TAtom& a : lines[n]) {
            const size_t k = static_cast<size_t>(plan.Of(a));
            t.Cells.push_back({a.Slot->Value, lefts[k], y, t.ColumnWidths[k], h, Cream, false, tagOf(ri, a)});
        }
        y += h;
    }
    const int atoms = t.GRuleIndex >= 0 ? (*kb.GRules)[t.GRuleIndex]->GetAtomsCnt(QStringLiteral("ca")) : 0;
    t.W = std::max(lefts[columns] - t.X + 1, (atoms + 1) * NarrowColumn);
    t.H = y - t.Y + 10;
}

// Vertical: a header column of slot names, one column per rule.
void vertical(const TKnowledgeBase& kb, TTable& t)
{
    constexpr int HeaderWidth = 140;
    std::vector<std::vector<TAtom>> columns;
    columns.reserve(t.Rules.size());
    for (int ri : t.Rules)
        columns.push_back(atomsOf(*(*kb.Rules)[ri]));
    const TPlan plan(columns);
    // Rows: ID, CF, Priority, then per component its name row and its slot rows.
    struct TRow {
        QString Text;
        int Colour;
    };
    std::vector<TRow> rows{{QStringLiteral("ID"), HeaderGrey}, {QStringLiteral("CF"), HeaderGrey},
                           {QStringLiteral("Priority"), HeaderGrey}};
    std::vector<size_t> rowOf; // by plan column
    for (const TAtom& a : plan.Head()) {
        if (a.FirstOfComponent)
            rows.push_back({a.Fact->Name, colourOf(a)});
        rowOf.push_back(rows.size());
        rows.push_back({a.Slot->Name, colourOf(a)});
    }
    t.ColumnWidths.clear();
    for (const auto& c : columns) {
        int w = NarrowColumn;
        for (const TAtom& a : c)
            if (a.Slot->Value.size() * 7 > NarrowColumn)
                w = WideColumn;
        t.ColumnWidths.push_back(w);
    }
    // Every row as tall as its tallest cell, in the header and in all rule columns.
    std::vector<int> heights(rows.size(), RowHeight);
    for (size_t r = 3; r < rows.size(); ++r)
        heights[r] = RowHeight * LinesFor(rows[r].Text, HeaderWidth, 7);
    for (size_t n = 0; n < columns.size(); ++n)
        for (const TAtom& a : columns[n]) {
            const size_t r = rowOf[static_cast<size_t>(plan.Of(a))];
            heights[r] = std::max(heights[r], RowHeight * LinesFor(a.Slot->Value, t.ColumnWidths[n], 7));
        }
    std::vector<int> tops(rows.size() + 1, t.Y + TitleHeight);
    for (size_t r = 0; r < rows.size(); ++r)
        tops[r + 1] = tops[r] + heights[r];

    for (size_t r = 0; r < rows.size(); ++r)
        t.Cells.push_back({rows[r].Text, t.X + 1, tops[r], r < 3 ? 50 : HeaderWidth, heights[r], rows[r].Colour, false, -1});
    int x = t.X + 1 + HeaderWidth;
    for (size_t n = 0; n < columns.size(); ++n) {
        const int ri = t.Rules[n];
        const TRule* rule = (*kb.Rules)[ri];
        const QString fixed[] = {rule->ID, rule->CF, rule->Salience};
        const int widths[] = {50, 25, 50};
        for (size_t i = 0; i < 3; ++i)
            t.Cells.push_back({fixed[i], x, tops[i], widths[i], heights[i], Cream, true, -1});
        for (const TAtom& a : columns[n]) {
            const size_t r = rowOf[static_cast<size_t>(plan.Of(a))];
            t.Cells.push_back({a.Slot->Value, x, tops[r], t.ColumnWidths[n], heights[r], Cream, false, tagOf(ri, a)});
        }
        x += t.ColumnWidths[n];
    }
    t.W = x - t.X + 10;
    t.H = tops[rows.size()] - t.Y + 20;
}

} // namespace

int HeaderColumnWidth(const QString& slotName)
{
    return slotName.size() * 7 >= 71 ? WideColumn : NarrowColumn;
}

int LinesFor(const QString& text, int width, double pixelsPerChar)
{
    if (width <= 0)
        return 1;
    const long pixels = std::lround(text.size() * pixelsPerChar);
    return std::max(1, static_cast<int>((pixels + width - 1) / width));
}

std::vector<std::pair<int, int>> SortedLines(const TKnowledgeBase& kb)
{
    // The first rule template of each shape, as IndexOfGRule finds it, without a scan of
    // the rule templates per rule.
    QHash<QString, int> first;
    for (int g = kb.GRules->Count() - 1; g >= 0; --g)
        first.insert((*kb.GRules)[g]->GetRUID(), g);
    struct TLine {
        QString Text;
        int G, R;
    };
    std::vector<TLine> lines;
    lines.reserve(static_cast<size_t>(kb.Rules->Count()));
    for (int r = 0; r < kb.Rules->Count(); ++r) {
        const int g = first.value((*kb.Rules)[r]->GetRUID(), -1);
        lines.push_back({QString::number(g) + QLatin1Char('=') + QString::number(r), g, r});
    }
    std::stable_sort(lines.begin(), lines.end(), [](const TLine& a, const TLine& b) {
        if ((a.G < 0) != (b.G < 0))
            return b.G < 0;
        return a.Text.compare(b.Text, Qt::CaseInsensitive) < 0;
    });
    std::vector<std::pair<int, int>> out;
    out.reserve(lines.size());
    for (const TLine& l : lines)
        out.emplace_back(l.G, l.R);
    return out;
}

TLayout ShowRulesAsTable(const TKnowledgeBase& kb, TOrientation o, int minWidth, int minHeight,
                         const std::function<void(int)>& progress)
{
    TLayout layout;
    const auto lines = SortedLines(kb);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (layout.Tables.empty() || layout.Tables.back().GRuleIndex != lines[i].first) {
            TTable t;
            t.GRuleIndex = lines[i].first;
            t.Title = titleOf(kb, t.GRuleIndex);
            layout.Tables.push_back(std::move(t));
        }
        layout.Tables.back().Rules.push_back(lines[i].second);
    }
    int y = 1;
    for (size_t n = 0; n < layout.Tables.size(); ++n) {
        TTable& t = layout.Tables[n];
        t.X = 1;
        t.Y = y;
        if (o == TOrientation::Vertical)
            vertical(kb, t);
        else
            horizontal(kb, t);
        y = t.Y + t.H + 1;
        layout.Width = std::max(layout.Width, t.X + t.W + 1);
        if (progress)
            progress(static_cast<int>(std::lround(100.0 * static_cast<double>(n + 1) / layout.Tables.size())));
    }
    layout.Width = std::max(layout.Width, minWidth);
    layout.Height = std::max(y, minHeight);
    return layout;
}

QString LayoutText(const TLayout& l)
{
    QString out;
    QTextStream s(&out);
    s << "extent " << l.Width << 'x' << l.Height << '\n';
    for (const TTable& t : l.Tables) {
        s << "table " << OneLine::Escape(t.Title) << " at " << t.X << ',' << t.Y << " size " << t.W << 'x' << t.H << " rules";
        for (int r : t.Rules)
            s << ' ' << r;
        s << '\n';
        for (const TCell& c : t.Cells) {
            s << "  " << c.X << ',' << c.Y << ' ' << c.W << 'x' << c.H << " colour " << c.Colour;
            if (c.Tag >= 0)
                s << " tag " << c.Tag;
            if (c.Bold)
                s << " bold";
            s << " \"" << OneLine::Escape(c.Text) << "\"\n";
        }
    }
    return out;
}

} // namespace DecisionTables

#include "visual/TinyLoom.h"

#include "model/ElementKind.h"
#include "model/FScale.h"
#include "model/Fact.h"
#include "model/GRule.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "presentation/PropertyRows.h"

namespace TinyLoom {

namespace {

// The property rows of an object of a kind the inspector opens; false for another kind.
bool rowsOf(const std::shared_ptr<TObject>& o, int depth, const TObject* selected, const TKnowledgeBase* kb,
            TPropertyRows& out)
{
    switch (KindOf(o.get())) {
    case TElementKind::Slot: out = PropertyRows::Of(std::static_pointer_cast<TSlot>(o), depth, selected, kb); return true;
    case TElementKind::Term:
        out = PropertyRows::Of(std::static_pointer_cast<TFVar>(o), 0, depth, selected, kb);
        return true;
    case TElementKind::Scale: out = PropertyRows::Of(std::static_pointer_cast<TFScale>(o), depth, selected); return true;
    case TElementKind::Template:
        out = PropertyRows::Of(std::static_pointer_cast<TTemplate>(o), depth, selected);
        return true;
    case TElementKind::Fact: out = PropertyRows::Of(std::static_pointer_cast<TFact>(o), depth, selected); return true;
    case TElementKind::Condition: out = PropertyRows::Of(std::static_pointer_cast<TCondition>(o), depth); return true;
    case TElementKind::Action: out = PropertyRows::Of(std::static_pointer_cast<TRAction>(o), depth); return true;
    case TElementKind::GRule: out = PropertyRows::Of(std::static_pointer_cast<TGRule>(o), 0, depth); return true;
    case TElementKind::Rule: out = PropertyRows::Of(std::static_pointer_cast<TRule>(o), 0, depth); return true;
    default: return false;
    }
}

TRow rowOf(const TPropertyRow& p)
{
    return {p.Caption, p.Value, p.Expandable ? Collapsed : NoImage, p.Object};
}

} // namespace

QString KindWord(int groupIndex, int baseKind)
{
    static const char* const production[] = {"template", "fact", "g-rule", "rule", "scale"};
    static const char* const cases[] = {"template", "fact", "scale"};
    if (baseKind == 1)
        return groupIndex >= 0 && groupIndex < 3 ? QString::fromLatin1(cases[groupIndex]) : QString();
    return groupIndex >= 0 && groupIndex < 5 ? QString::fromLatin1(production[groupIndex]) : QString();
}

int Depth(const QString& caption)
{
    int n = 0;
    while (n < caption.size() && caption.at(n) == QLatin1Char(' '))
        ++n;
    return n;
}

void TInspector::ListChildren(const QString& kindWord, const std::vector<TChild>& children)
{
    int n = 0;
    for (const TChild& c : children)
        rows_.push_back({kindWord + QStringLiteral(" (") + QString::number(++n) + QStringLiteral(") :"), c.Caption,
                         Collapsed, c.Object});
}

void TInspector::ListElement(const std::shared_ptr<TObject>& element, const TKnowledgeBase* kb)
{
    rows_.clear();
    TPropertyRows rows;
    if (!element || !rowsOf(element, 0, element.get(), kb, rows))
        return;
    for (const TPropertyRow& p : rows.Rows)
        rows_.push_back(rowOf(p));
}

int TInspector::Click(int row, const TObject* selected, const TKnowledgeBase* kb)
{
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return 0;
    switch (rows_[static_cast<size_t>(row)].Image) {
    case Collapsed: return expand(row, selected, kb);
    case Expanded: return collapse(row);
    default: return 0;
    }
}

int TInspector::expand(int row, const TObject* selected, const TKnowledgeBase* kb)
{
    TRow& clicked = rows_[static_cast<size_t>(row)];
    clicked.Image = Expanded;
    TPropertyRows rows;
    if (!clicked.Object || !rowsOf(clicked.Object, Depth(clicked.Caption), selected, kb, rows))
        return 0; // a folder: only the picture changes
    std::vector<TRow> added;
    for (const TPropertyRow& p : rows.Rows)
        added.push_back(rowOf(p));
    // always below the clicked row, so that collapsing it finds them again
    rows_.insert(rows_.begin() + row + 1, added.begin(), added.end());
    return static_cast<int>(added.size());
}

int TInspector::collapse(int row)
{
    rows_[static_cast<size_t>(row)].Image = Collapsed;
    const int depth = Depth(rows_[static_cast<size_t>(row)].Caption);
    int end = row + 1;
    while (end < static_cast<int>(rows_.size()) && Depth(rows_[static_cast<size_t>(end)].Caption) > depth)
        ++end;
    rows_.erase(rows_.begin() + row + 1, rows_.begin() + end);
    return -(end - row - 1);
}

} // namespace TinyLoom

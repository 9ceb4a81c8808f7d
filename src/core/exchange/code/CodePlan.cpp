/*
 * Collects, per template short name, a plan of the slots that the base's templates, facts and rule
 * facts use, the kinds of literal their values need, and whether used values stay within a slot's
 * allowed list. AddBase feeds templates first, then facts, then the facts of each rule's
 * conditions and actions; planFor makes a plan for a name no template has, and addSlot adds a slot
 * a fact names that the template lacks. Each value goes through noteValue until the slot is
 * settled, after which AddFact skips it. Name lookups go through a hash by content, short-cut by
 * an open table keyed by where the name's characters lie.
 */
#include "exchange/code/CodePlan.h"

#include "exchange/clips/ClipsSyntax.h"
#include "model/Fact.h"
#include "model/KnowledgeBase.h"
#include "model/Prefetch.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"

#include <algorithm>
#include <bit>

namespace CodeValue {

// Without ";" there is no list; with one, every item is kept, empty ones too: "a;b;" gives "a",
// "b" and "".
QStringList AllowedValues(const QString& value)
{
    if (!value.contains(QLatin1Char(';')))
        return {};
    return value.split(QLatin1Char(';'));
}

// For example, "" and "1;x" give String, while "3" and "1;2" give Number.
QString DeducedDataType(const QString& value)
{
    if (value.isEmpty())
        return QStringLiteral("String");
    const QStringList items = value.contains(QLatin1Char(';')) ? AllowedValues(value) : QStringList{value};
    for (const QString& item : items)
        if (ClipsSyntax::Number(item).isEmpty())
            return QStringLiteral("String");
    return QStringLiteral("Number");
}

// Any other data type, the empty one included, counts as String.
Kind DeclaredKind(const QString& dataType)
{
    if (dataType == QLatin1String("Number"))
        return Number;
    if (dataType == QLatin1String("Symbol") || dataType == QLatin1String("Fuzzy"))
        return Symbol;
    return String;
}

Kind Classify(const QString& value, const QString& dataType)
{
    return ClassifyAs(value, DeclaredKind(dataType));
}

// A value that does not fit the declared kind becomes a String: "abc" in a Number slot, for
// example.
Kind ClassifyAs(const QString& value, Kind declared)
{
    switch (declared) {
    case Number:
        return ClipsSyntax::IsNumber(value) ? Number : String;
    case Symbol:
        return ClipsSyntax::IsPlainName(value) ? Symbol : String;
    default:
        return String;
    }
}

const QString& Operator(const QString& constraint)
{
    // These are references to function statics, valid for the whole program, so a pointer to the
    // result (such as a pattern test's Op) stays good.
    static const QString equal = QStringLiteral("="), unequal = QStringLiteral("<>"), greater = QStringLiteral(">"),
                         less = QStringLiteral("<"), atLeast = QStringLiteral(">="), atMost = QStringLiteral("<=");
    if (constraint.isEmpty())
        return equal;
    const QStringView c = QStringView(constraint).trimmed();
    if (c == u"<>" || c == u"!=" || c == u"\u2260" || c == u"~")
        return unequal;
    if (c == u">")
        return greater;
    if (c == u"<")
        return less;
    if (c == u">=" || c == u"=>" || c == u"\u2265")
        return atLeast;
    if (c == u"<=" || c == u"=<" || c == u"\u2264")
        return atMost;
    // Any text not listed, such as "like", reads as equality.
    return equal;
}

namespace {
// A text that no neighbour in a key can run into: its length, ":", the text itself.
QString keyPart(const QString& text)
{
    // For example, "ab" becomes "2:ab", so the parts "a","bc" and "ab","c" give different keys.
    return QString::number(text.size()) + QLatin1Char(':') + text;
}
} // namespace

QString ContentKey(const TFact& f)
{
    QStringList parts;
    for (int i = 0; i < f.SlotCount(); ++i) {
        const TSlot* s = f.Slot(i);
        if (!s->Value.isEmpty())
            parts << keyPart(s->ShortName) + keyPart(Operator(s->Constraint)) + keyPart(s->Value);
    }
    // Sorted so that the order of the slots does not matter.
    parts.sort();
    return keyPart(f.ShortName) + parts.join(QString());
}

bool IsOr(const TCondition& c)
{
    return QStringView(c.Operator).trimmed().compare(u"or", Qt::CaseInsensitive) == 0;
}

std::vector<std::vector<int>> ConditionRuns(const TRule& r)
{
    std::vector<std::vector<int>> runs;
    for (int i = 0; i < r.Conditions->Count(); ++i) {
        // The first condition always starts a run, whatever its operator. For example, operators
        // "", "or", "and", "or" give the runs [0] [1 2] [3]; no conditions give no runs.
        if (runs.empty() || (i > 0 && IsOr(*(*r.Conditions)[i])))
            runs.emplace_back();
        runs.back().push_back(i);
    }
    return runs;
}

} // namespace CodeValue

bool TSlotPlan::Allows(const QString& value) const
{
    // Short lists have no set, so they are searched in order.
    return AllowedSet.isEmpty() ? Allowed.contains(value) : AllowedSet.contains(value);
}

const TSlotPlan* TTemplatePlan::Slot(const QString& shortName) const
{
    const int i = IndexOfSlot(shortName);
    return i < 0 ? nullptr : &Slots[static_cast<size_t>(i)];
}

namespace {
// Where to look for a name's characters in a table of mask + 1 entries (a power of two):
// Fibonacci hashing of the address spreads names allocated side by side.
size_t placeSlot(const QChar* data, size_t mask)
{
    const quint64 key = static_cast<quint64>(reinterpret_cast<quintptr>(data)) * 0x9E3779B97F4A7C15ull;
    // The top bits of the product pick an entry from 0 to mask: for mask 63, bit_width is 6 and
    // the shift is 58.
    return static_cast<size_t>(key >> (64 - std::bit_width(mask)));
}
} // namespace

qsizetype TCodePlan::indexOf(const QString& shortName) const
{
    const QChar* data = shortName.constData();
    const qsizetype size = shortName.size();
    if (!places_.empty()) {
        const size_t mask = places_.size() - 1;
        // Linear probing runs from the hashed entry up to a free one; the same address and length
        // mean the same name.
        for (size_t i = placeSlot(data, mask); places_[i].Data; i = (i + 1) & mask)
            if (places_[i].Data == data && places_[i].Size == size)
                return static_cast<qsizetype>(places_[i].Index);
    }
    const auto it = index_.constFind(shortName);
    if (it == index_.constEnd())
        return -1;
    // Only places of the plan's own characters are remembered: a caller's copy could be freed and
    // its place taken by another name, while the plan keeps its own alive.
    if (data && templates_[*it].ShortName.constData() == data)
        remember(data, size, *it);
    return static_cast<qsizetype>(*it);
}

void TCodePlan::remember(const QChar* data, qsizetype size, size_t index) const
{
    // The table is kept at most half full: it starts at 64 entries and doubles, and because the
    // mask changes, every old entry is placed again.
    if (2 * (placesUsed_ + 1) > places_.size()) {
        std::vector<TPlace> old(std::max<size_t>(64, places_.size() * 2));
        old.swap(places_);
        const size_t mask = places_.size() - 1;
        for (const TPlace& e : old) {
            if (!e.Data)
                continue;
            size_t i = placeSlot(e.Data, mask);
            while (places_[i].Data)
                i = (i + 1) & mask;
            places_[i] = e;
        }
    }
    const size_t mask = places_.size() - 1;
    size_t i = placeSlot(data, mask);
    while (places_[i].Data)
        i = (i + 1) & mask;
    places_[i] = TPlace{data, size, index};
    ++placesUsed_;
}

const TTemplatePlan* TCodePlan::Find(const QString& shortName) const
{
    const qsizetype i = indexOf(shortName);
    return i < 0 ? nullptr : &templates_[static_cast<size_t>(i)];
}

TTemplatePlan& TCodePlan::planFor(const QString& shortName)
{
    if (const qsizetype i = indexOf(shortName); i >= 0)
        return templates_[static_cast<size_t>(i)];
    index_.insert(shortName, templates_.size());
    templates_.emplace_back();
    templates_.back().ShortName = shortName;
    return templates_.back();
}

bool TCodePlan::settled(const TSlotPlan& s)
{
    // A value takes either its slot's declared kind or String; once the slot has both and its
    // list of allowed values (if any) is already only a note, no value can add to its plan.
    const int both = CodeValue::String | s.Declared;
    return (s.Kinds & both) == both && (!s.ListsValues || s.UsedOutsideList);
}

bool TCodePlan::noteValue(TSlotPlan& s, const QString& value)
{
    // An empty value adds no kind and leaves the list intact.
    if (value.isEmpty())
        return settled(s);
    const int both = CodeValue::String | s.Declared;
    // A value is classified only until both kinds have been seen.
    if ((s.Kinds & both) != both)
        s.Kinds |= CodeValue::ClassifyAs(value, s.Declared);
    // Once one value is outside the list, the list can only be a note: no need to look further.
    if (s.ListsValues && !s.UsedOutsideList && !s.Allows(value))
        s.UsedOutsideList = true;
    return settled(s);
}

void TCodePlan::addSlot(TTemplatePlan& p, const TSlot& s, bool fromTemplate)
{
    TSlotPlan sp;
    sp.ShortName = s.ShortName;
    sp.Name = s.Name;
    sp.Description = fromTemplate ? s.Description : QString();
    sp.DataType = s.DataType;
    sp.Value = fromTemplate ? s.Value : QString();
    sp.Source = fromTemplate ? &s : nullptr;
    // A fact's slot has no value here, so an undeclared one deduces String; a template slot with
    // Value "1;2;3" and no DataType becomes Number with a list.
    sp.EffectiveType = s.DataType.isEmpty() ? CodeValue::DeducedDataType(sp.Value) : s.DataType;
    sp.Declared = CodeValue::DeclaredKind(sp.EffectiveType);
    sp.Kinds = sp.Declared;
    sp.ListsValues = sp.Value.contains(QLatin1Char(';'));
    if (sp.ListsValues) {
        // Lists are shared by their text; only those over 16 items also get a set.
        auto known = allowed_.constFind(sp.Value);
        if (known == allowed_.constEnd()) {
            TAllowed a;
            a.List = CodeValue::AllowedValues(sp.Value);
            // A short list is looked through faster than a set is hashed into.
            constexpr qsizetype kLongList = 16;
            if (a.List.size() > kLongList)
                a.Set = QSet<QString>(a.List.cbegin(), a.List.cend());
            known = allowed_.insert(sp.Value, std::move(a));
        }
        sp.Allowed = known->List;
        sp.AllowedSet = known->Set;
    }
    if (fromTemplate) {
        const QStringList& allowed = sp.Allowed;
        if (allowed.isEmpty()) {
            if (!s.Value.isEmpty())
                sp.Kinds |= CodeValue::Classify(s.Value, sp.EffectiveType);
        } else {
            for (const QString& item : allowed)
                sp.Kinds |= item.isEmpty() ? CodeValue::String : CodeValue::Classify(item, sp.EffectiveType);
        }
    }
    p.SlotIndex.insert(sp.ShortName, static_cast<int>(p.Slots.size()));
    // The name's place is taken before the move, since moving the QString keeps its characters in
    // place. A String slot with no list is settled at once.
    p.SlotKeys.push_back(TTemplatePlan::TSlotKey{sp.ShortName.constData(), sp.ShortName.size(), settled(sp)});
    p.Slots.push_back(std::move(sp));
}

void TCodePlan::AddTemplate(const TTemplate& t)
{
    // Only a second template with the name is a duplicate; a plan made earlier by facts alone
    // takes this template, and the slots those facts added stay as they were.
    if (const TTemplatePlan* existing = Find(t.ShortName); existing && existing->Source) {
        duplicates_.push_back(&t);
        return;
    }
    TTemplatePlan& p = planFor(t.ShortName);
    p.Source = &t;
    for (const auto& s : *t.Slots)
        if (p.IndexOfSlot(s->ShortName) < 0)
            addSlot(p, *s, true);
}

void TCodePlan::AddFact(const TFact& f)
{
    TTemplatePlan& p = planFor(f.ShortName);
    ++p.FactCount;
    if (f.Mode == QLatin1String("0"))
        ++p.OrderedFactCount;
    int hint = 0;
    for (const auto& s : *f.Slots) {
        int i = p.IndexOfSlot(s->ShortName, hint);
        if (i < 0) {
            addSlot(p, *s, false);
            i = static_cast<int>(p.Slots.size()) - 1;
        }
        hint = i + 1;
        TTemplatePlan::TSlotKey& key = p.SlotKeys[static_cast<size_t>(i)];
        if (!key.Settled)
            key.Settled = noteValue(p.Slots[static_cast<size_t>(i)], s->Value);
    }
}

void TCodePlan::AddRule(const TRule& r)
{
    // The facts of conditions and actions count in FactCount and OrderedFactCount just like base
    // facts.
    for (const auto& c : *r.Conditions)
        if (c->Fact)
            AddFact(*c->Fact);
    for (const auto& a : *r.Actions)
        if (a->Fact)
            AddFact(*a->Fact);
}

void TCodePlan::AddBase(const TKnowledgeBase& kb)
{
    templates_.reserve(static_cast<size_t>(kb.Templates->Count()) + 8);
    for (const auto& t : *kb.Templates)
        AddTemplate(*t);
    for (int i = 0; i < kb.Facts->Count(); ++i) {
        Prefetch::FactsAhead(*kb.Facts, i);
        AddFact(*(*kb.Facts)[i]);
    }
    for (int i = 0; i < kb.Rules->Count(); ++i) {
        Prefetch::RulesAhead(*kb.Rules, i);
        AddRule(*(*kb.Rules)[i]);
    }
}

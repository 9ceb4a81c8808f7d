/*
 * Turns the lines of a delimited text into facts of one template or rules of one rule template
 * inside a knowledge base. A caller picks a delimiter with Delimiter and splits lines with
 * SplitLine. It takes a structure from the header line with CaseStructure or RuleStructure, both
 * built on HeaderCell and HeaderGroups, and matches columns to slots with MappingByHeader. It then
 * runs ImportCases or ImportRules. Both share eachLine for the per-line loop, TPresent for
 * duplicate detection (hash first, then content) and TNameCounter for names when no column gives
 * one. ReadLines loads the file beforehand, and FailureText words a failed TResult.
 */
#include "reasoning/DataImport.h"

#include "model/Fact.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/LineList.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "model/Translit.h"
#include "storage/TextFile.h"
#include "util/BoundedFile.h"
#include "util/DelimitedText.h"
#include "util/Messages.h"

#include <QHash>
#include <QSet>
#include <cmath>
#include <unordered_map>

namespace DataImport {

QChar Delimiter(const QString& boxText)
{
    // Only the trimmed text is compared, so " ; " stands for ';' and "  " for a blank.
    const QString t = boxText.trimmed();
    if (t.isEmpty() || t == QLatin1String("spacing") || t == QStringLiteral("пробел"))
        return QLatin1Char(' ');
    if (t == QLatin1String("tabstop") || t == QStringLiteral("табуляция"))
        return QLatin1Char('\t');
    // Any other text gives its first character, so ", x" gives ','.
    return t.at(0);
}

QStringList SplitLine(const QString& line, QChar delimiter)
{
    if (delimiter == u' ')
        return DelimitedText::Split(line, delimiter);
    QString l = line;
    // Blanks inside fields survive as underscores, so "New York;5" splits into "New_York" and "5";
    // templateNamed relies on this form.
    l.replace(QLatin1Char(' '), QLatin1Char('_'));
    return DelimitedText::Split(l, delimiter);
}

std::vector<QStringList> PreviewRows(const QStringList& lines, QChar delimiter, int rowCount)
{
    std::vector<QStringList> rows;
    // A rowCount of zero or less gives no rows.
    for (int i = 0; i < rowCount && i < lines.size(); ++i)
        rows.push_back(SplitLine(lines.at(i), delimiter));
    return rows;
}

QStringList ColumnChoices(const QStringList& lines, QChar delimiter)
{
    QStringList choices;
    if (lines.isEmpty())
        return choices;
    const QStringList first = SplitLine(lines.first(), delimiter);
    for (int i = 0; i < first.size(); ++i)
        choices << QStringLiteral("Row%1 (%2..)").arg(i + 1).arg(first.at(i));
    return choices;
}

THeaderCell HeaderCell(const QString& cell)
{
    // Only the first "::" splits, so "T::S::X" gives template "T" and slot "S::X"; a cell without
    // it is all slot part.
    const qsizetype at = cell.indexOf(QStringLiteral("::"));
    if (at < 0)
        return {QString(), cell};
    return {cell.left(at), cell.mid(at + 2)};
}

bool IsNameCell(const QString& slotPart)
{
    static const QStringList words{QStringLiteral("Name"), QStringLiteral("Naimenovanie"),
                                   QStringLiteral("Nazvanie"), QStringLiteral("Имя"),
                                   QStringLiteral("Наименование")};
    // A substring test that is case-sensitive, so "FullName" counts as a name cell but "name" does
    // not.
    for (const QString& w : words)
        if (slotPart.contains(w))
            return true;
    return false;
}

namespace {

std::shared_ptr<TSlot> stringSlot(const QString& name)
{
    auto s = std::make_shared<TSlot>();
    s->Name = name;
    s->ShortName = TTranslit::ToLatin(name);
    s->DataType = QStringLiteral("String");
    return s;
}

// Gives t a fresh identifier and a name no template of kb has, and appends it.
TTemplate* appendTemplate(TKnowledgeBase& kb, std::shared_ptr<TTemplate> t, const QString& name)
{
    t->ID = kb.NewID(QStringLiteral("T"));
    QString shortName;
    t->Name = kb.GetUniqueName(name, QStringLiteral("T"), shortName);
    t->ShortName = shortName;
    kb.Templates->Add(t);
    return t.get();
}

} // namespace

TTemplate* CaseStructure(TKnowledgeBase& kb, const QStringList& header, bool* added)
{
    if (added)
        *added = false;
    auto t = New<TTemplate>();
    // The template part is read from the first cell only; later cells add slots whatever their
    // template part.
    const QString part = header.isEmpty() ? QString() : HeaderCell(header.first()).TemplatePart;
    t->Name = part.trimmed().isEmpty() ? QStringLiteral("New template") : part;
    t->ShortName = TTranslit::ToLatin(t->Name);
    for (const QString& cell : header) {
        const QString slot = HeaderCell(cell).SlotPart;
        // Name cells become the fact name, never a slot.
        if (IsNameCell(slot))
            continue;
        auto s = stringSlot(slot);
        // Cells whose slot parts give the same short name yield one slot, the first.
        if (t->IndexOf(s->ShortName, -1) < 0)
            t->Slots->Add(std::move(s));
    }
    // An equal template already in the base is returned and t is dropped, with *added left false.
    for (const auto& existing : *kb.Templates)
        if (existing->isEqual(t.get()))
            return existing.get();
    if (added)
        *added = true;
    // The unique name may differ from t->Name when the base already uses it.
    return appendTemplate(kb, t, t->Name);
}

std::vector<THeaderGroup> HeaderGroups(const QStringList& header)
{
    std::vector<THeaderGroup> groups;
    QString currentPart;
    QSet<QString> currentSlots;
    for (int column = 0; column < header.size(); ++column) {
        const THeaderCell cell = HeaderCell(header.at(column));
        // The RuleName column names the rule and belongs to no group.
        if (cell.SlotPart == QLatin1String("RuleName"))
            continue;
        QString slot = cell.SlotPart;
        slot.remove(QLatin1Char('#'));
        const QString shortName = TTranslit::ToLatin(slot);
        // A group starts when the template part changes, or when a slot's short name repeats in
        // the current group. For example, "A::x, A::y, A::x" gives two groups for A.
        const bool newPart = groups.empty() || cell.TemplatePart != currentPart;
        if (newPart || currentSlots.contains(shortName)) {
            THeaderGroup g;
            g.TemplatePart = cell.TemplatePart;
            if (g.TemplatePart.isEmpty())
                g.TemplatePart = newPart ? QStringLiteral("New template") : QStringLiteral("New template C");
            g.Action = cell.TemplatePart.startsWith(QLatin1Char('#'));
            groups.push_back(g);
            // The raw part is kept for the comparison, not the default name given to the group.
            currentPart = cell.TemplatePart;
            currentSlots.clear();
        }
        groups.back().Slots << slot;
        groups.back().Columns.push_back(column);
        currentSlots.insert(shortName);
    }
    return groups;
}

namespace {

QString groupName(const THeaderGroup& g)
{
    return g.Action ? g.TemplatePart.mid(1) : g.TemplatePart;
}

// The base's template of that name. The split made every blank of the file "_", so a
// template whose name has blanks is found by that form too, and then by service name.
int templateNamed(const TKnowledgeBase& kb, const QString& name)
{
    // An exact name match wins; an empty name is not searched further.
    const int at = kb.IndexOfTemplateByName(name, QString());
    if (at >= 0 || name.isEmpty())
        return at;
    for (int i = 0; i < kb.Templates->Count(); ++i)
        if (QString((*kb.Templates)[i]->Name).replace(QLatin1Char(' '), QLatin1Char('_')) == name)
            return i;
    // Decision tables name a condition by the stem of its fact's name ("Fuel-system").
    const QString shortName = TTranslit::ToLatin(name);
    return kb.IndexOfTemplateByShortName(shortName, QString());
}

} // namespace

TGRule* RuleStructure(TKnowledgeBase& kb, const QStringList& header, bool* added)
{
    if (added)
        *added = false;
    auto gr = New<TGRule>();
    for (const THeaderGroup& g : HeaderGroups(header)) {
        const QString name = groupName(g);
        const int at = templateNamed(kb, name);
        const TTemplate* base = nullptr;
        if (at >= 0) {
            base = (*kb.Templates)[at];
        } else {
            // A group with no matching template gets a new one, made of String slots named by its
            // cells.
            auto t = New<TTemplate>();
            for (const QString& slot : g.Slots)
                t->Slots->Add(stringSlot(slot));
            base = appendTemplate(kb, t, name.isEmpty() ? QStringLiteral("New template") : name);
        }
        // Rule templates hold their own copies of their components, as everywhere else.
        std::shared_ptr<TTemplate> component;
        kb.CopyTemplate(1, base, component);
        (g.Action ? gr->Actions : gr->Conditions)->Add(component);
    }
    // Templates appended in the loop stay in the base even when no rule template is returned.
    if (kb.Kind != 0 || gr->Conditions->IsEmpty())
        return nullptr;
    // An equal rule template already in the base is returned, and gr is dropped.
    for (const auto& existing : *kb.GRules)
        if (existing->isEqual(gr.get()))
            return existing.get();
    gr->ID = kb.NewID(QStringLiteral("G"));
    QString shortName;
    // The name is built from the first condition's template name.
    gr->Name = kb.GetUniqueName(QStringLiteral("GRule for ") + (*gr->Conditions)[0]->Name, QStringLiteral("G"),
                                shortName);
    gr->ShortName = shortName;
    kb.GRules->Add(gr);
    if (added)
        *added = true;
    return gr.get();
}

namespace {

int slotByName(const TTemplate& t, const QString& name)
{
    // An exact slot name wins; the transliterated name is only the fallback.
    for (int i = 0; i < t.SlotCount(); ++i)
        if (t.Slot(i)->Name == name)
            return i;
    return t.GetSlotByName(TTranslit::ToLatin(name));
}

int componentFor(const TList<TTemplate>& components, const THeaderGroup& g, int position)
{
    const QString shortName = TTranslit::ToLatin(groupName(g));
    for (int i = 0; i < components.Count(); ++i)
        if (components[i]->Name == groupName(g) || components[i]->ShortName == shortName)
            return i;
    // Without a name match the group falls back to its position among groups of the same side, or
    // -1 when the list is shorter. For example, the third condition group maps to condition 2 when
    // there are at least three.
    return position < components.Count() ? position : -1;
}

} // namespace

TMapping MappingByHeader(const QStringList& header, const TTemplate& t)
{
    TMapping m;
    // HasName is set even when NameColumn stays -1 ("auto"), so Acceptable then only needs a slot.
    m.HasName = true;
    for (int column = 0; column < header.size(); ++column) {
        const QString slot = HeaderCell(header.at(column)).SlotPart;
        if (IsNameCell(slot)) {
            // Only the first name cell counts; later ones are skipped.
            if (m.NameColumn < 0)
                m.NameColumn = column;
            continue;
        }
        const int s = slotByName(t, slot);
        if (s >= 0)
            m.Slots.push_back({{-1, 0, s}, column});
    }
    return m;
}

TMapping MappingByHeader(const QStringList& header, const TGRule& g)
{
    TMapping m;
    m.HasName = true;
    for (int column = 0; column < header.size(); ++column)
        if (HeaderCell(header.at(column)).SlotPart == QLatin1String("RuleName")) {
            m.NameColumn = column;
            break;
        }
    int conditions = 0, actions = 0;
    for (const THeaderGroup& group : HeaderGroups(header)) {
        const TList<TTemplate>& list = group.Action ? *g.Actions : *g.Conditions;
        // The positional counters advance for every group of their side, even one that maps to no
        // component.
        const int c = componentFor(list, group, group.Action ? actions++ : conditions++);
        if (c < 0)
            continue;
        for (int k = 0; k < group.Slots.size(); ++k) {
            const int s = slotByName(*list[c], group.Slots.at(k));
            if (s >= 0)
                m.Slots.push_back({{group.Action ? 1 : 0, c, s}, group.Columns[static_cast<size_t>(k)]});
        }
    }
    return m;
}

QString FailureText(const QString& fileName, const TResult& r)
{
    QString where = fileName;
    if (r.FailedLine > 0)
        where += QStringLiteral(", ") + LS(QStringLiteral("line")) + QLatin1Char(' ') + QString::number(r.FailedLine);
    return LS(QStringLiteral("Data loading error")) + QStringLiteral(": ") + where + QStringLiteral(": ") + r.Failure;
}

namespace {

// Percentages as the waiting panel shows them: halves go to the even neighbour.
int percentOf(int position, int count)
{
    // With the default rounding, 3 of 8 gives 37.5, which becomes 38; a count of 0 gives 0.
    return count > 0 ? static_cast<int>(std::nearbyint(position * 100.0 / count)) : 0;
}

// Unique names of the form stem-n as GetUniqueName makes them, without a scan of the base
// per line: the taken names are kept in sets, and since an import only adds elements the
// search for the first free number goes on from where the last one ended.
class TNameCounter {
public:
    TNameCounter(QString stem, QString from, QString to) : stem_(std::move(stem)), from_(std::move(from)), to_(std::move(to)) {}
    void Take(const QString& name, const QString& shortName)
    {
        names_.insert(name);
        shortNames_.insert(shortName);
    }
    QString Next()
    {
        // number_ is never reset, so each search resumes at the last number tried.
        for (;; ++number_) {
            QString candidate = stem_ + QLatin1Char('-') + QString::number(number_);
            // The stem is rewritten, so stem "New template" gives "Fact-1".
            candidate.replace(from_, to_);
            // Next does not advance past the name it returns; the caller must Take it before
            // calling again, or the same name comes back.
            if (!names_.contains(candidate) && !shortNames_.contains(TTranslit::ToLatin(candidate)))
                return candidate;
        }
    }

private:
    QString stem_, from_, to_;
    QSet<QString> names_, shortNames_;
    int number_ = 1;
};

bool sameSlots(const TFact* a, const TFact* b)
{
    // A null fact equals only another null fact.
    if (!a || !b)
        return a == b;
    if (a->SlotCount() != b->SlotCount())
        return false;
    for (int i = 0; i < a->SlotCount(); ++i) {
        const TSlot* x = a->Slot(i);
        const TSlot* y = b->Slot(i);
        // Slots are compared by position; fact names and IDs play no part.
        if (x->ShortName != y->ShortName || x->Constraint != y->Constraint || x->Value != y->Value)
            return false;
    }
    return true;
}

bool sameContent(const TFact* a, const TFact* b)
{
    return sameSlots(a, b);
}

bool sameContent(const TRule* a, const TRule* b)
{
    // Rules compare positionally by condition facts and by action operators and facts; names are
    // ignored.
    if (a->Conditions->Count() != b->Conditions->Count() || a->Actions->Count() != b->Actions->Count())
        return false;
    for (int i = 0; i < a->Conditions->Count(); ++i)
        if (!sameSlots((*a->Conditions)[i]->Fact.get(), (*b->Conditions)[i]->Fact.get()))
            return false;
    for (int i = 0; i < a->Actions->Count(); ++i)
        if ((*a->Actions)[i]->Operator != (*b->Actions)[i]->Operator
            || !sameSlots((*a->Actions)[i]->Fact.get(), (*b->Actions)[i]->Fact.get()))
            return false;
    return true;
}

// The elements of the base by content hash. The hash only narrows the search: an element
// counts as present when its content equals, so two different lines whose short hashes
// collide are both kept.
template <class T>
class TPresent {
public:
    template <class HashOf>
    TPresent(const TList<T>& list, HashOf hashOf)
    {
        // Twice the count leaves room for the elements an import adds.
        index_.reserve(static_cast<size_t>(list.Count()) * 2);
        for (const auto& e : list)
            index_.emplace(hashOf(e.get()), e.get());
    }
    bool Contains(const QString& hash, const T* e) const
    {
        auto [from, to] = index_.equal_range(hash);
        for (auto it = from; it != to; ++it)
            if (sameContent(it->second, e))
                return true;
        return false;
    }
    // The stored pointer refers to the element that the base's list then owns.
    void Add(const QString& hash, const T* e) { index_.emplace(hash, e); }

private:
    struct Hasher {
        size_t operator()(const QString& s) const { return qHash(s); }
    };
    std::unordered_multimap<QString, const T*, Hasher> index_;
};

// Where a line lacks a mapped column; empty when it has them all.
QString missingColumn(const QStringList& fields, const TMapping& m)
{
    // NameColumn counts only with HasName; a value of -1 adds no requirement.
    int needed = m.HasName ? m.NameColumn : -1;
    for (const auto& p : m.Slots)
        needed = std::max(needed, p.second);
    if (needed < fields.size())
        return QString();
    // For example, slots at columns 0 and 4 on a line of 3 fields give "the line has 3 fields, but
    // column 5 is mapped".
    return LS(QStringLiteral("the line has %1 fields, but column %2 is mapped")).arg(fields.size()).arg(needed + 1);
}

template <class Each>
TResult eachLine(const QStringList& lines, QChar delimiter, int startRow, const TMapping& m,
                 const TProgress& progress, Each each)
{
    TResult r;
    // A startRow of 0 or 1 starts at the first line; 2 skips a header line.
    for (int i = std::max(startRow, 1) - 1; i < lines.size(); ++i) {
        if (progress)
            progress(percentOf(i, static_cast<int>(lines.size())));
        const QStringList fields = SplitLine(lines.at(i), delimiter);
        QString why = missingColumn(fields, m);
        if (why.isEmpty()) {
            try {
                // A false result (duplicate or dropped) is not counted but lets the import go on.
                if (each(fields))
                    ++r.Added;
                continue;
            } catch (const std::exception& e) {
                // An exception stops the import like a missing column; its text becomes the
                // reason.
                why = QString::fromLocal8Bit(e.what());
            }
        }
        r.Failed = true;
        // Added keeps the count reached before the failing line.
        r.FailedLine = i + 1;
        r.Failure = why;
        break;
    }
    return r;
}

TResult refused(const QString& why)
{
    TResult r;
    r.Failed = true;
    r.Failure = why;
    return r;
}

} // namespace

TResult ImportCases(TKnowledgeBase& kb, const TTemplate& t, const QStringList& lines, QChar delimiter,
                    int startRow, const TMapping& m, const TProgress& progress)
{
    if (!m.Acceptable())
        return refused(LS(QStringLiteral("Fact name must not be empty")));
    // The mapping is checked before the base is touched: only case slots, slots within t, and
    // non-negative columns.
    for (const auto& p : m.Slots)
        if (p.first.Side != -1 || p.first.Slot < 0 || p.first.Slot >= t.SlotCount() || p.second < 0)
            return refused(LS(QStringLiteral("The mapping names a slot the template does not have")));

    TKnowledgeBase::TAppendOnly appending(kb);
    // The index below reads each existing fact's Hash.
    kb.GetHashForFacts();
    TPresent<TFact> present(*kb.Facts, [](const TFact* f) { return f->Hash; });
    TNameCounter names(t.Name, QStringLiteral("New template"), QStringLiteral("Fact"));
    // Generated names must avoid every fact already in the base, not just the ones added now.
    if (kb.Kind == 1 && m.NameColumn < 0)
        for (const auto& f : *kb.Facts)
            names.Take(f->Name, TTranslit::ToLatin(f->Name));
    kb.Facts->Reserve(kb.Facts->Count() + static_cast<int>(lines.size()));

    return eachLine(lines, delimiter, startRow, m, progress, [&](const QStringList& fields) {
        auto f = New<TFact>();
        f->GetSlotsFrom(&t);
        f->ID = kb.NewID(QStringLiteral("F"));
        for (const auto& [key, column] : m.Slots)
            f->Slot(key.Slot)->Value = fields.at(column);
        if (kb.Kind == 1) {
            // Only when kb.Kind is 1 is a name column or the counter used; otherwise name and
            // description are the template's name.
            f->Name = m.NameColumn >= 0 ? fields.at(m.NameColumn) : names.Next();
        } else {
            f->Name = t.Name;
            f->Description = t.Name;
        }
        f->ShortName = TTranslit::ToLatin(f->Name);
        const QString hash = f->GetHash();
        // Lines that equal an existing or earlier line add nothing.
        if (present.Contains(hash, f.get()))
            return false;
        present.Add(hash, f.get());
        names.Take(f->Name, f->ShortName);
        kb.Facts->Add(std::move(f));
        return true;
    });
}

TResult ImportRules(TKnowledgeBase& kb, const TGRule& g, const QStringList& lines, QChar delimiter,
                    int startRow, const TMapping& m, const TProgress& progress)
{
    if (!m.Acceptable())
        return refused(LS(QStringLiteral("Fact name must not be empty")));
    for (const auto& p : m.Slots) {
        // Side 0 means conditions and 1 means actions; anything else, case slots included, is
        // refused.
        const TList<TTemplate>* side = p.first.Side == 0 ? g.Conditions.get() : p.first.Side == 1 ? g.Actions.get() : nullptr;
        if (!side || p.first.Component < 0 || p.first.Component >= side->Count() || p.first.Slot < 0
            || p.first.Slot >= (*side)[p.first.Component]->SlotCount() || p.second < 0)
            return refused(LS(QStringLiteral("The mapping names a slot the rule template does not have")));
    }

    TKnowledgeBase::TAppendOnly appending(kb);
    kb.GetHashForRules();
    TPresent<TRule> present(*kb.Rules, [](const TRule* r) { return r->Hash; });
    TNameCounter names(g.Name, QStringLiteral("GRule"), QStringLiteral("Rule"));
    // Unlike cases, existing rule names are taken whenever there is no name column, whatever
    // kb.Kind is.
    if (m.NameColumn < 0)
        for (const auto& r : *kb.Rules)
            names.Take(r->Name, r->ShortName);

    return eachLine(lines, delimiter, startRow, m, progress, [&](const QStringList& fields) {
        auto r = New<TRule>();
        r->GetStructureFrom(&g);
        // A rule states only what its line gives: a default value of a template slot would
        // be a condition or an action that no line asked for, and would keep a component
        // that the line left empty from being dropped.
        for (const auto& c : *r->Conditions)
            for (const auto& slot : *c->Fact->Slots)
                slot->Value.clear();
        for (const auto& a : *r->Actions)
            for (const auto& slot : *a->Fact->Slots)
                slot->Value.clear();
        r->ID = kb.NewID(QStringLiteral("R"));
        for (const auto& [key, column] : m.Slots) {
            // Side is 0 or 1 here, since the check above refused any other.
            TFact* f = key.Side == 0 ? (*r->Conditions)[key.Component]->Fact.get()
                                     : (*r->Actions)[key.Component]->Fact.get();
            f->Slot(key.Slot)->Value = fields.at(column);
        }
        r->Name = m.NameColumn >= 0 ? fields.at(m.NameColumn) : names.Next();
        r->ShortName = TTranslit::ToLatin(r->Name);
        // A nonzero result drops the line without failing the import.
        if (r->ClearStructure() != 0)
            return false;
        const QString hash = r->GetHash(1);
        if (present.Contains(hash, r.get()))
            return false;
        present.Add(hash, r.get());
        names.Take(r->Name, r->ShortName);
        kb.Rules->Add(std::move(r));
        return true;
    });
}

int ReadLines(const QString& path, QStringList& lines, QString* failure)
{
    lines.clear();
    QByteArray bytes;
    // Data files may be large, but never unbounded: a device or a FIFO is refused.
    if (BoundedFile::Read(path, bytes, failure, qint64(1) << 30) != 0)
        return -1;
    // The bytes are decoded as a whole and then split into lines.
    lines = TLineList::SplitLines(TextFile::Decode(bytes));
    return 0;
}

} // namespace DataImport

/*
 * Merges and tidies the templates and rule templates of a knowledge base in place, and returns how
 * many templates remain. Aggregate first rejects a base with null lists or elements. It then
 * snapshots every list and description it may touch in a TAggregationBackup, and lets a
 * TAggregator run its steps in a fixed order: some always, others only when their strategy number
 * is a line of the given text. Any exception during a step, including the one at() throws for a
 * missing element, puts the snapshot back and yields -1.
 */
#include "ruleset/Aggregation.h"

#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"

#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace Aggregation {

namespace {
// Process-wide setting read by CreateInstances and written by SetCreateInstances; it starts on and
// is not tied to any base.
bool createInstances = true;
} // namespace

// Edit distance, counting each insertion, deletion and substitution as one, computed with two
// rolling rows instead of the full table; kitten and sitting give 3.
int Levenshtein(const QString& aIn, const QString& bIn)
{
    // Only the first 99 characters count, so strings differing only beyond them have distance 0.
    const QString a = aIn.left(99), b = bIn.left(99);
    if (a.isEmpty())
        return static_cast<int>(b.size());
    if (b.isEmpty())
        return static_cast<int>(a.size());
    std::vector<int> prev(static_cast<size_t>(b.size()) + 1), cur(prev.size());
    for (size_t j = 0; j < prev.size(); ++j)
        prev[j] = static_cast<int>(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        cur[0] = static_cast<int>(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int cost = a.at(i - 1) == b.at(j - 1) ? 0 : 1;
            const auto uj = static_cast<size_t>(j);
            cur[uj] = std::min({prev[uj] + 1, cur[uj - 1] + 1, prev[uj - 1] + cost});
        }
        std::swap(prev, cur);
    }
    return prev.back();
}

// Accepts decimal text with either separator and an optional exponent, with optional surrounding
// white space: " 1,5 ", ".5" and "2e3" pass, while "1e", "1.2.3" and a value such as 1e999 that
// does not fit a finite double fail.
bool ReadsAsNumber(const QString& s)
{
    // Written out rather than left to the locale: a base aggregated under a comma locale
    // must give the same result as under a point locale.
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (!number.match(s).hasMatch())
        return false;
    QString c = s.trimmed();
    c.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = c.toDouble(&ok);
    return ok && std::isfinite(v);
}

bool CreateInstances()
{
    return createInstances;
}

void SetCreateInstances(bool on)
{
    createInstances = on;
}

// Turns a comma-separated list of strategy numbers 1 to 7 into one line per number, dropping
// duplicates in first-seen order, then adds a closing "0" line; "5, 1,5" gives 5, 1, 0. At the
// first item that is not such a number, that item goes to bad, lines is emptied and the result is
// false.
bool StrategiesFromText(const QString& commaList, QStringList& lines, QString* bad)
{
    lines.clear();
    for (const QString& raw : commaList.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString item = raw.trimmed();
        if (item.isEmpty())
            continue;
        bool ok = false;
        const int n = item.toInt(&ok);
        if (!ok || n < 1 || n > 7) {
            if (bad)
                *bad = item;
            lines.clear();
            return false;
        }
        if (!lines.contains(QString::number(n)))
            lines << QString::number(n);
    }
    lines << QStringLiteral("0");
    return true;
}

TAggregationCounts CountsOf(const TKnowledgeBase& kb)
{
    TAggregationCounts c;
    c.Templates = kb.Templates->Count();
    for (const auto& t : *kb.Templates)
        c.Slots += t ? t->SlotCount() : 0;
    c.GRules = kb.GRules->Count();
    c.Rules = kb.Rules->Count();
    return c;
}

// True only when the three lists are present, along with every template and its slots, every rule
// template with both component lists and their templates, and every rule with both lists; the
// backup dereferences all of these.
bool HasNoGaps(const TKnowledgeBase& kb)
{
    if (!kb.Templates || !kb.GRules || !kb.Rules)
        return false;
    const auto whole = [](const TTemplate* t) {
        if (!t || !t->Slots)
            return false;
        for (const auto& s : *t->Slots)
            if (!s)
                return false;
        return true;
    };
    for (const auto& t : *kb.Templates)
        if (!whole(t.get()))
            return false;
    for (const auto& g : *kb.GRules) {
        if (!g || !g->Conditions || !g->Actions)
            return false;
        for (const auto* list : {g->Conditions.get(), g->Actions.get()})
            for (const auto& t : *list)
                if (!whole(t.get()))
                    return false;
    }
    for (const auto& r : *kb.Rules)
        if (!r || !r->Conditions || !r->Actions)
            return false;
    return true;
}

} // namespace Aggregation

namespace {

using Aggregation::Levenshtein;
using Aggregation::ReadsAsNumber;

// What aggregation may change, taken before it starts so that a failure part-way can put
// everything back: the lists of the base, of every rule template, and of every template and
// component (slots and description), and the descriptions of their slots.
class TAggregationBackup {
public:
    // Copying the raw vectors of shared pointers also keeps every element alive, so objects that
    // the steps delete can be put back as they were.
    explicit TAggregationBackup(TKnowledgeBase& kb)
        : kb_(kb)
        , templates_(kb.Templates->Raw())
        , grules_(kb.GRules->Raw())
        , rules_(kb.Rules->Raw())
    {
        for (const auto& t : *kb.Templates)
            keep(t);
        for (const auto& g : *kb.GRules) {
            if (!g)
                continue;
            components_.push_back({g, g->Conditions->Raw(), g->Actions->Raw()});
            for (const auto& t : *g->Conditions)
                keep(t);
            for (const auto& t : *g->Actions)
                keep(t);
        }
    }

    // Assigning the saved vectors back undoes adds and deletes; descriptions are written back
    // through saved pointers, so templates reached only as components are restored too.
    void Restore()
    {
        kb_.Templates->Raw() = templates_;
        kb_.GRules->Raw() = grules_;
        kb_.Rules->Raw() = rules_;
        for (auto& c : components_) {
            c.G->Conditions->Raw() = c.Conditions;
            c.G->Actions->Raw() = c.Actions;
        }
        for (auto& [t, state] : templateStates_) {
            t->Description = state.Description;
            t->Slots->Raw() = state.Slots;
            for (size_t i = 0; i < state.Slots.size(); ++i)
                if (state.Slots[i])
                    state.Slots[i]->Description = state.SlotDescriptions[i];
        }
    }

private:
    struct TTemplateState {
        QString Description;
        std::vector<std::shared_ptr<TSlot>> Slots;
        std::vector<QString> SlotDescriptions;
    };
    struct TComponents {
        std::shared_ptr<TGRule> G;
        std::vector<std::shared_ptr<TTemplate>> Conditions, Actions;
    };

    void keep(const std::shared_ptr<TTemplate>& t)
    {
        if (!t || templateStates_.count(t.get()))
            return;
        TTemplateState s{t->Description, t->Slots->Raw(), {}};
        for (const auto& slot : s.Slots)
            s.SlotDescriptions.push_back(slot ? slot->Description : QString());
        templateStates_.emplace(t.get(), std::move(s));
        holders_.push_back(t);
    }

    TKnowledgeBase& kb_;
    std::vector<std::shared_ptr<TTemplate>> templates_;
    std::vector<std::shared_ptr<TGRule>> grules_;
    std::vector<std::shared_ptr<TRule>> rules_;
    std::vector<TComponents> components_;
    std::unordered_map<TTemplate*, TTemplateState> templateStates_;
    std::vector<std::shared_ptr<TTemplate>> holders_; // keeps the keys above alive
};

// Elements of a hostile base may be missing: that ends aggregation as a failure.
template <class T>
T& at(const TList<T>& list, int i)
{
    // The throw unwinds out of the running step to Aggregate's catch, which restores the backup
    // and returns -1.
    T* p = list[i];
    if (!p)
        throw std::runtime_error("an element of the base is missing");
    return *p;
}

class TAggregator {
public:
    TAggregator(TKnowledgeBase& kb, const QStringList& strategies, const std::function<void(const QString&)>& progress)
        : kb_(kb)
        , strategies_(strategies)
        , progress_(progress)
    {
    }

    // Rules already lacking conditions or actions are recorded before any step changes the base.
    // Steps then run in this fixed order: 1, 5 and 8 always, and the others only when chosen (step
    // 2 is strategy 5, step 3 is 1, step 4 is 4, step 6 is 7, step 7 is 6).
    void Run()
    {
        // Step 8 removes only what aggregation left incomplete: remember what was so before.
        for (const auto& g : *kb_.GRules)
            if (g && incomplete(*g))
                incompleteBefore_.insert(g.get());
        for (const auto& r : *kb_.Rules)
            if (r && incomplete(*r))
                incompleteBefore_.insert(r.get());

        slotReferences();
        if (chosen(5))
            similarSlots();
        if (chosen(1))
            similarTemplates();
        if (chosen(4))
            duplicateRelationships();
        sameConditions();
        if (chosen(7))
            sameNames();
        if (chosen(6))
            templatesWithoutSlots();
        incompleteElements();
    }

private:
    // Matches whole lines, so "5" is chosen but "05" is not; StrategiesFromText writes lines in
    // that form.
    bool chosen(int n) const { return strategies_.contains(QString::number(n)); }

    static bool incomplete(const TGRule& g) { return g.Conditions->IsEmpty() || g.Actions->IsEmpty(); }
    static bool incomplete(const TRule& r) { return r.Conditions->IsEmpty() || r.Actions->IsEmpty(); }

    // The percentage is of the current template count, which merges shrink as they go: position 3
    // of 7 shows 43%, and an empty list shows 0%.
    void report(const QString& prefix, int position)
    {
        if (!progress_)
            return;
        const int count = kb_.Templates->Count();
        const double p = count > 0 ? position * 100.0 / count : 0.0;
        progress_(prefix + QStringLiteral(" (") + QString::number(static_cast<int>(std::nearbyint(p))) +
                  QStringLiteral("%)"));
    }

    // Step 1: a slot named like another template becomes a relationship to it.
    void slotReferences()
    {
        // Only rule templates are added here, so new identifiers need not rescan the lists.
        const TKnowledgeBase::TAppendOnly appendOnly(kb_);
        // The count is reread on each pass, and slots are walked from the end, so deleting slot j
        // leaves the slots still to visit at their indices.
        for (int i = 0; i < kb_.Templates->Count(); ++i) {
            TTemplate& T = at(*kb_.Templates, i);
            for (int j = T.SlotCount() - 1; j >= 0; --j) {
                const TSlot& S = at(*T.Slots, j);
                const int k = kb_.IndexOfTemplateByShortName(S.ShortName, QString());
                if (k < 0)
                    continue;
                const std::shared_ptr<TTemplate> K = kb_.Templates->Shared(k);
                const QString d = S.Description;
                T.Slots->Delete(j);
                // A template whose only slots became relationships gets a String slot called Name,
                // so it keeps a slot and step 7 does not remove it.
                if (T.SlotCount() == 0) {
                    auto name = std::make_shared<TSlot>();
                    name->Name = QStringLiteral("Name");
                    name->ShortName = QStringLiteral("Name");
                    name->DataType = QStringLiteral("String");
                    T.Slots->Add(std::move(name));
                }
                relate(i, *K, d);
            }
            report(QStringLiteral("Post processing 1"), i);
        }
    }

    // If some rule template already has T among its conditions and K among its actions, d is
    // appended after a slash to that action component. Otherwise, unless K is T itself, a new rule
    // template named has_a_ plus a fresh ID is added, with condition T and action K.
    void relate(int t, const TTemplate& K, const QString& d)
    {
        const std::shared_ptr<TTemplate> T = kb_.Templates->Shared(t);
        for (int g = 0; g < kb_.GRules->Count(); ++g) {
            TGRule& G = at(*kb_.GRules, g);
            if (G.IndexOfComponentByName(0, T->ShortName) < 0)
                continue;
            const int a = G.IndexOfComponentByName(1, K.ShortName);
            if (a < 0)
                continue;
            TTemplate& component = at(*G.Actions, a);
            component.Description = component.Description + QLatin1Char('/') + d;
            return;
        }
        if (K.ShortName == T->ShortName)
            return;
        auto G = New<TGRule>();
        G->ID = kb_.NewID(QStringLiteral("G"));
        G->Name = QStringLiteral("has_a_") + G->ID;
        G->ShortName = G->Name;
        G->Conditions->Add(T);
        G->Actions->Add(kb_.Templates->Shared(kb_.Templates->IndexOf(&K)));
        kb_.GRules->Add(std::move(G));
    }

    // Step 2 (strategy 5): slots with similar long names merge into the first.
    void similarSlots()
    {
        // Each slot whose short name is longer than six characters and not a number absorbs every
        // later slot at edit distance 1 or 2: their descriptions are appended after " / " and
        // those slots are deleted. So Address1 and Address2 become one slot, while exact
        // duplicates (distance 0) stay.
        for (int i = 0; i < kb_.Templates->Count(); ++i) {
            TTemplate& T = at(*kb_.Templates, i);
            for (int a = 0; a < T.SlotCount(); ++a) {
                TSlot& A = at(*T.Slots, a);
                if (ReadsAsNumber(A.ShortName) || A.ShortName.size() <= 6)
                    continue;
                for (int b = T.SlotCount() - 1; b > a; --b) {
                    const TSlot& B = at(*T.Slots, b);
                    const int e = Levenshtein(A.ShortName, B.ShortName);
                    if (e < 1 || e > 2)
                        continue;
                    A.Description = A.Description + QStringLiteral(" / ") + B.Description;
                    T.Slots->Delete(b);
                }
            }
        }
    }

    // Replaces, in every rule template, the first component named like `from` by `to`
    // (unless one named like `to` is there already), conditions and actions alike.
    void replaceComponent(const TTemplate& from, const std::shared_ptr<TTemplate>& to)
    {
        const QString fromName = from.ShortName;
        for (int g = 0; g < kb_.GRules->Count(); ++g) {
            TGRule& G = at(*kb_.GRules, g);
            for (int side = 0; side < 2; ++side) {
                TList<TTemplate>& list = side == 0 ? *G.Conditions : *G.Actions;
                const int c = G.IndexOfComponentByName(side, fromName);
                if (c < 0)
                    continue;
                // Only the first match on each side is replaced, and to is added only if absent,
                // so a side listing both ends with one.
                list.Delete(c);
                if (G.IndexOfComponentByName(side, to->ShortName) < 0)
                    list.Add(to);
            }
        }
    }

    // Step 3 (strategy 1): similar and equally built templates merge into the first.
    void similarTemplates()
    {
        // P is held as a shared pointer because replaceComponent puts it into rule templates; q
        // runs downward, so Delete(q) shifts only templates already compared.
        for (int p = 0; p < kb_.Templates->Count(); ++p) {
            const std::shared_ptr<TTemplate> P = kb_.Templates->Shared(p);
            if (!P)
                throw std::runtime_error("a template of the base is missing");
            const bool numeric = ReadsAsNumber(P->ShortName);
            for (int q = kb_.Templates->Count() - 1; q > p; --q) {
                const TTemplate& Q = at(*kb_.Templates, q);
                if (!P->isEqual(&Q))
                    continue;
                const int e = numeric ? -1 : Levenshtein(P->ShortName, Q.ShortName);
                const int slots = P->SlotCount();
                // A merge needs isEqual plus either a close name (distance 1 or 2, P's name longer
                // than three characters and not numeric) or real structure (two or more slots, or
                // one slot not called Name). Cars and Car qualify by name.
                const bool similar = e >= 1 && e <= 2 && P->ShortName.size() > 3;
                const bool built = slots >= 2 || (slots == 1 && at(*P->Slots, 0).Name != QLatin1String("Name"));
                if (!similar && !built)
                    continue;
                P->Description = P->Description + QStringLiteral(" / ") + Q.Description;
                if (P->Description == QLatin1String(" / "))
                    P->Description.clear();
                replaceComponent(Q, P);
                kb_.Templates->Delete(q);
            }
            report(QStringLiteral("Post processing 2"), p);
        }
    }

    // Step 4 (strategy 4): later rule templates equal to an earlier one go.
    void duplicateRelationships()
    {
        for (int g = 0; g < kb_.GRules->Count(); ++g) {
            const TGRule& G = at(*kb_.GRules, g);
            for (int h = kb_.GRules->Count() - 1; h > g; --h)
                if (G.isEqual(&at(*kb_.GRules, h)))
                    kb_.GRules->Delete(h);
        }
    }

    // Step 5 (always): rule templates with the same conditions become one holding the
    // union of the actions.
    void sameConditions()
    {
        // Actions of H that G lacks by short name are appended before H is deleted: conditions A
        // with actions B, C plus conditions A with actions C, D leave one rule template with B, C,
        // D.
        for (int g = 0; g < kb_.GRules->Count(); ++g) {
            TGRule& G = at(*kb_.GRules, g);
            for (int h = kb_.GRules->Count() - 1; h > g; --h) {
                const TGRule& H = at(*kb_.GRules, h);
                if (!G.isEqualByConditions(&H))
                    continue;
                for (int a = 0; a < H.Actions->Count(); ++a)
                    if (G.IndexOfComponentByName(1, at(*H.Actions, a).ShortName) < 0)
                        G.Actions->Add(H.Actions->Shared(a));
                kb_.GRules->Delete(h);
            }
        }
    }

    // Step 6 (strategy 7): templates with the same short name merge into the first, which
    // gains copies of the slots it lacked.
    void sameNames()
    {
        for (int p = 0; p < kb_.Templates->Count(); ++p) {
            TTemplate& P = at(*kb_.Templates, p);
            for (int q = kb_.Templates->Count() - 1; q > p; --q) {
                const TTemplate& Q = at(*kb_.Templates, q);
                if (Q.ShortName != P.ShortName)
                    continue;
                // Slots of Q are copied and added only when P has none with that short name;
                // walked from the last, Q's missing X, Y arrive as Y, X.
                for (int s = Q.SlotCount() - 1; s >= 0; --s) {
                    auto copy = std::make_shared<TSlot>();
                    copy->CopyFrom(&at(*Q.Slots, s));
                    if (P.IndexOf(copy->ShortName, -1) < 0)
                        P.Slots->Add(std::move(copy));
                }
                kb_.Templates->Delete(q);
            }
            report(QStringLiteral("Post processing 3"), p);
        }
    }

    // Step 7 (strategy 6): templates without slots go, and their first components with them.
    void templatesWithoutSlots()
    {
        // Walks backwards so deletions keep the rest in place. Only the first condition and first
        // action with the template's short name leave each rule template, which step 8 may then
        // find incomplete.
        for (int t = kb_.Templates->Count() - 1; t >= 0; --t) {
            const TTemplate& T = at(*kb_.Templates, t);
            if (T.SlotCount() != 0)
                continue;
            for (int g = 0; g < kb_.GRules->Count(); ++g) {
                TGRule& G = at(*kb_.GRules, g);
                if (const int c = G.IndexOfComponentByName(0, T.ShortName); c >= 0)
                    G.Conditions->Delete(c);
                if (const int a = G.IndexOfComponentByName(1, T.ShortName); a >= 0)
                    G.Actions->Delete(a);
            }
            kb_.Templates->Delete(t);
        }
    }

    // Step 8 (always): what aggregation left without conditions or actions goes; what was
    // incomplete before stays for the user to finish.
    void incompleteElements()
    {
        // Membership is by object address, so rule templates created during this run are never
        // spared; anything that lost its last condition or action here is deleted.
        for (int g = kb_.GRules->Count() - 1; g >= 0; --g) {
            const TGRule& G = at(*kb_.GRules, g);
            if (incomplete(G) && !incompleteBefore_.contains(&G))
                kb_.GRules->Delete(g);
        }
        for (int r = kb_.Rules->Count() - 1; r >= 0; --r) {
            const TRule& R = at(*kb_.Rules, r);
            if (incomplete(R) && !incompleteBefore_.contains(&R))
                kb_.Rules->Delete(r);
        }
    }

    TKnowledgeBase& kb_;
    // Held by reference: the strategy list and callback in Aggregate outlive this temporary, which
    // serves one Run.
    const QStringList& strategies_;
    const std::function<void(const QString&)>& progress_;
    QSet<const TObject*> incompleteBefore_;
};

// Drops one trailing carriage return per line, so CRLF text still yields "5"; empty text gives one
// empty line, which chooses no optional step.
QStringList strategyLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return lines;
}

} // namespace

// Returns the number of templates left, or -1 when the base has gaps (nothing touched) or when a
// step throws (lists and descriptions put back).
int Aggregate(TKnowledgeBase& kb, const QString& StrategesLst, const std::function<void(const QString&)>& progress)
{
    if (!Aggregation::HasNoGaps(kb))
        return -1;
    std::unique_ptr<TAggregationBackup> backup;
    try {
        // Built inside the try: if taking the backup throws, backup stays null and nothing has
        // changed, so there is nothing to restore.
        backup = std::make_unique<TAggregationBackup>(kb);
        const QStringList strategies = strategyLines(StrategesLst);
        TAggregator(kb, strategies, progress).Run();
        return kb.Templates->Count();
    } catch (...) {
        if (backup)
            backup->Restore();
        return -1;
    }
}

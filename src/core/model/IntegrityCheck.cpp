// The integrity check of a base and the completeness checks of facts and rules.
//
// Messages come out in the order of a plain walk that compares every template with every
// later one and tests each new line against all lines so far; hash sets keyed the way each
// comparison is made (exact service names, slot names and lines without regard to case)
// give the same list in near-linear time.
#include "model/KnowledgeBase.h"

#include "model/CaseKey.h"
#include "model/Fact.h"
#include "model/GRule.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/TemplateIndex.h"
#include "util/Messages.h"

#include <QHash>
#include <QSet>
#include <vector>

namespace {

struct Labels {
    QString templateShortname = LS(QStringLiteral("Shortname of the template:"));
    QString ruleShortname = LS(QStringLiteral("Shortname of the rule:"));
    QString duplicate = LS(QStringLiteral("is a duplicate"));
    QString grCondition = LS(QStringLiteral("Condition of the generzlized rule:"));
    QString grAction = LS(QStringLiteral("Action of the generalized rule:"));
    QString ruleCondition = LS(QStringLiteral("Condition of the rule:"));
    QString ruleAction = LS(QStringLiteral("Action of the rule:"));
    QString templ = LS(QStringLiteral("Template"));
    QString forTheFact = LS(QStringLiteral("for the fact"));
    QString notFound = LS(QStringLiteral("is not found"));
    QString slot = LS(QStringLiteral("Slot"));
    QString inTheTemplate = LS(QStringLiteral("in the template"));
    // shown untranslated
    QString restricted = QStringLiteral("contains restricted symbols: ");
};

QString quoted(const QString& s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString idPrefix(const QString& id)
{
    return QLatin1Char('[') + id + QStringLiteral("]: ");
}

// Slot service names of one template: exact hits need no folding. A fact or pattern
// usually lists the template's slots in the template's order, so the name at the same
// place is tried before the sets.
class SlotNames {
public:
    explicit SlotNames(const TTemplate& t)
    {
        inOrder_.reserve(t.Slots->Count());
        for (const auto& s : *t.Slots) {
            inOrder_.push_back(s->ShortName);
            exact_.insert(s->ShortName);
            folded_.insert(CaseKey(s->ShortName));
        }
    }
    // Whether the template has a slot named sn (letter case aside); place is where sn stands
    // in its own list.
    bool Contains(const QString& sn, qsizetype place) const
    {
        if (place < inOrder_.size() && inOrder_.at(place) == sn)
            return true;
        return exact_.contains(sn) || folded_.contains(CaseKey(sn));
    }

private:
    QStringList inOrder_;
    QSet<QString> exact_;
    QSet<QString> folded_;
};

class Check {
public:
    explicit Check(TKnowledgeBase& kb)
        : kb_(kb), index_(*kb.Templates), slotNames_(static_cast<size_t>(kb.Templates->Count()))
    {
    }

    void Run()
    {
        kb_.CErrors->Clear();
        namesAndDuplicates(*kb_.Templates, L_.templateShortname);
        namesAndDuplicates(*kb_.Rules, L_.ruleShortname);
        for (const auto& g : *kb_.GRules) {
            for (const auto& c : *g->Conditions)
                component(g, c, L_.grCondition);
            for (const auto& a : *g->Actions)
                component(g, a, L_.grAction);
        }
        for (const auto& r : *kb_.Rules) {
            for (const auto& c : *r->Conditions)
                ruleFact(*r, c->Fact, L_.ruleCondition);
            for (const auto& a : *r->Actions)
                ruleFact(*r, a->Fact, L_.ruleAction);
        }
        for (const auto& f : *kb_.Facts) {
            const int t = templateOf(f->ShortName);
            if (t < 0)
                add(idPrefix(f->ID) + L_.templ + QLatin1Char(' ') + quoted(f->ShortName) + QLatin1Char(' ') +
                        L_.forTheFact + QStringLiteral("  ") + L_.notFound,
                    f);
            else
                slotMessages(*f->Slots, t, [&f] { return idPrefix(f->ID); }, f);
        }
    }

private:
    void add(const QString& line, const std::shared_ptr<TObject>& object) { kb_.CErrors->AddWeak(line, object); }

    // index_.Find, remembering the last answer: facts of one template follow one another.
    int templateOf(const QString& shortName)
    {
        if (lastFound_ < -1 || shortName != lastName_) {
            lastName_ = shortName;
            lastFound_ = index_.Find(shortName);
        }
        return lastFound_;
    }

    // Adds the line unless one equal to it, letter case aside, is there already.
    void addUnique(const QString& line, const std::shared_ptr<TObject>& object)
    {
        const QString key = CaseKey(line);
        if (lineKeys_.contains(key))
            return;
        lineKeys_.insert(key);
        add(line, object);
    }

    // Restricted symbols in names, and every element that repeats an earlier one's
    // service name. A repeat is reported where the first of its service name stands:
    // that is where the pairwise walk meets it first.
    template <class Element>
    void namesAndDuplicates(const TList<Element>& list, const QString& label)
    {
        QHash<QString, std::vector<int>> sameName;
        sameName.reserve(list.Count());
        for (int i = 0; i < list.Count(); ++i)
            sameName[list[i]->ShortName].push_back(i);
        for (int i = 0; i < list.Count(); ++i) {
            const Element& e = *list[i];
            const QString symbols = e.CheckNameForRestrictedSymbols();
            if (!symbols.isEmpty())
                addUnique(idPrefix(e.ID) + label + QLatin1Char(' ') + quoted(e.ShortName) + QLatin1Char(' ') +
                              L_.restricted + symbols,
                          list.Shared(i));
            const std::vector<int>& group = sameName[e.ShortName];
            if (group.front() != i)
                continue;
            for (size_t k = 1; k < group.size(); ++k) {
                const Element& later = *list[group[k]];
                addUnique(idPrefix(later.ID) + label + QLatin1Char(' ') + quoted(later.ShortName) +
                              QLatin1Char(' ') + L_.duplicate,
                          list.Shared(group[k]));
            }
        }
    }

    void component(const std::shared_ptr<TGRule>& g, const std::shared_ptr<TTemplate>& c, const QString& label)
    {
        // the lookup by service name finds nothing for an empty one
        const int t = c->ShortName.isEmpty() ? -1 : index_.Find(c->ShortName);
        if (t < 0)
            add(idPrefix(g->ID) + label + QLatin1Char(' ') + L_.templ + QLatin1Char(' ') + quoted(c->ShortName) +
                    QLatin1Char(' ') + L_.notFound,
                g);
        else
            slotMessages(*c->Slots, t, [&] { return idPrefix(g->ID) + label; }, c);
    }

    void ruleFact(const TRule& r, const std::shared_ptr<TFact>& f, const QString& label)
    {
        if (!f)
            return;
        const int t = templateOf(f->ShortName);
        if (t < 0)
            add(idPrefix(r.ID) + label + QLatin1Char(' ') + L_.templ + QLatin1Char(' ') + quoted(f->ShortName) +
                    QLatin1Char(' ') + L_.forTheFact + QLatin1Char(' ') + L_.notFound,
                f);
        else
            slotMessages(*f->Slots, t, [&] { return idPrefix(r.ID) + label; }, f);
    }

    // One message per slot whose service name the template lacks (letter case aside). The
    // messages' prefix is made only when there is one to give.
    template <class Prefix, class Element>
    void slotMessages(const TList<TSlot>& slots, int t, const Prefix& prefixOf, const std::shared_ptr<Element>& object)
    {
        const SlotNames& names = slotNamesOf(t);
        qsizetype place = -1;
        for (const auto& s : slots) {
            if (names.Contains(s->ShortName, ++place))
                continue;
            add(prefixOf() + QLatin1Char(' ') + L_.slot + QLatin1Char(' ') + s->ShortName + QLatin1Char(' ') +
                    L_.inTheTemplate + QLatin1Char(' ') + (*kb_.Templates)[t]->ShortName + QLatin1Char(' ') +
                    L_.notFound,
                object);
        }
    }

    const SlotNames& slotNamesOf(int t)
    {
        auto& cached = slotNames_[static_cast<size_t>(t)];
        if (!cached)
            cached = std::make_unique<SlotNames>(*(*kb_.Templates)[t]);
        return *cached;
    }

    TKnowledgeBase& kb_;
    const Labels L_;
    const TTemplateIndex index_;
    std::vector<std::unique_ptr<SlotNames>> slotNames_;
    QSet<QString> lineKeys_; // lines of the name and duplicate checks, by CaseKey
    QString lastName_;       // the last service name templateOf looked up, and its answer
    int lastFound_ = -2;
};

} // namespace

int TKnowledgeBase::CheckForCErrors()
{
    Check(*this).Run();
    return CErrors->Count();
}

std::vector<TCErrorItem> TKnowledgeBase::CErrorItems() const
{
    std::vector<TCErrorItem> out;
    out.reserve(static_cast<size_t>(CErrors->Count()));
    for (int i = 0; i < CErrors->Count(); ++i)
        out.push_back({QString::number(i + 1) + QStringLiteral(". ") + CErrors->Strings(i), CErrors->Objects(i)});
    return out;
}

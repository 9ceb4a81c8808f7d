#include "ruleset/PresentElements.h"

#include "model/FScale.h"
#include "model/Fact.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Task.h"
#include "model/Template.h"

#include <QStringList>

namespace {

// Every text prefixed with its length, so no value can pass for a separator.
void put(QString& key, const QString& text)
{
    key += QString::number(text.size());
    key += QLatin1Char(':');
    key += text;
}

template <class List, class Key>
QSet<QString> keysOf(const List& list, Key key)
{
    QSet<QString> out;
    out.reserve(list.Count());
    for (const auto& e : list)
        if (e)
            out.insert(key(*e));
    return out;
}

} // namespace

TPresentElements::TPresentElements(const TKnowledgeBase& kb)
    : templates_(keysOf(*kb.Templates, TemplateKey)),
      facts_(keysOf(*kb.Facts, [](const TFact& f) { return FactKey(&f); })),
      rules_(keysOf(*kb.Rules, RuleKey)),
      grules_(keysOf(*kb.GRules, GRuleKey)),
      scales_(keysOf(*kb.FScales, ScaleKey)),
      tasks_(keysOf(*kb.Tasks, TaskKey))
{
}

QString TPresentElements::TemplateKey(const TTemplate& t)
{
    QStringList slots;
    for (const auto& s : *t.Slots)
        slots << s->ShortName;
    slots.sort();
    QString key;
    put(key, t.ShortName);
    for (const QString& s : slots)
        put(key, s);
    return key;
}

QString TPresentElements::FactKey(const TFact* f)
{
    QString key;
    if (!f)
        return key;
    put(key, f->ShortName);
    for (const auto& s : *f->Slots) {
        put(key, s->ShortName);
        put(key, s->Constraint);
        put(key, s->Value);
    }
    return key;
}

QString TPresentElements::RuleKey(const TRule& r)
{
    QString key = QString::number(r.Conditions->Count()) + QLatin1Char('>');
    for (const auto& c : *r.Conditions)
        put(key, FactKey(c ? c->Fact.get() : nullptr));
    for (const auto& a : *r.Actions) {
        put(key, a ? a->Operator : QString());
        put(key, FactKey(a ? a->Fact.get() : nullptr));
    }
    return key;
}

QString TPresentElements::GRuleKey(const TGRule& g)
{
    QString key;
    put(key, g.ShortName);
    for (auto* list : {g.Conditions.get(), g.Actions.get()}) {
        key += QString::number(list->Count()) + QLatin1Char('>');
        for (const auto& c : *list) {
            put(key, c->ShortName);
            for (const auto& s : *c->Slots)
                put(key, s->ShortName);
            key += QLatin1Char(';');
        }
    }
    return key;
}

QString TPresentElements::ScaleKey(const TFScale& s)
{
    QString key;
    put(key, s.Name);
    for (int i = 0; i < s.TermCount(); ++i)
        put(key, s.Term(i) ? s.Term(i)->Name : QString());
    return key;
}

QString TPresentElements::TaskKey(const TTask& t)
{
    QString key;
    put(key, t.Name);
    put(key, t.Description);
    put(key, FactKey(t.F1.get()));
    return key;
}

bool TPresentElements::HasTemplate(const TTemplate& t) const { return templates_.contains(TemplateKey(t)); }
bool TPresentElements::HasFact(const TFact& f) const { return facts_.contains(FactKey(&f)); }
bool TPresentElements::HasRule(const TRule& r) const { return rules_.contains(RuleKey(r)); }
bool TPresentElements::HasGRule(const TGRule& g) const { return grules_.contains(GRuleKey(g)); }
bool TPresentElements::HasScale(const TFScale& s) const { return scales_.contains(ScaleKey(s)); }
bool TPresentElements::HasTask(const TTask& t) const { return tasks_.contains(TaskKey(t)); }

#pragma once
// Small builders for test fixtures: a base with templates, facts and rules in a few lines.
#include "model/FScale.h"
#include "model/Fact.h"
#include "model/Funct.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Package.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Task.h"
#include "model/Template.h"

#include <initializer_list>
#include <utility>

namespace fixture {

struct SlotSpec {
    QString shortName;
    QString value;
    QString dataType = QString();
    QString constraint = QString();
};

inline std::shared_ptr<TSlot> slot(const SlotSpec& s)
{
    auto out = std::make_shared<TSlot>();
    out->Name = s.shortName;
    out->ShortName = s.shortName;
    out->Value = s.value;
    out->DataType = s.dataType;
    out->Constraint = s.constraint;
    return out;
}

inline std::shared_ptr<TTemplate> templ(const QString& id, const QString& shortName,
                                        std::initializer_list<SlotSpec> slots = {}, const QString& name = QString())
{
    auto t = New<TTemplate>();
    t->ID = id;
    t->ShortName = shortName;
    t->Name = name.isEmpty() ? shortName : name;
    for (const auto& s : slots)
        t->Slots->Add(slot(s));
    return t;
}

inline std::shared_ptr<TFact> fact(const QString& id, const QString& shortName,
                                   std::initializer_list<SlotSpec> slots = {}, const QString& name = QString())
{
    auto f = New<TFact>();
    f->ID = id;
    f->ShortName = shortName;
    f->Name = name.isEmpty() ? shortName : name;
    for (const auto& s : slots)
        f->Slots->Add(slot(s));
    return f;
}

inline std::shared_ptr<TCondition> condition(std::shared_ptr<TFact> f, const QString& op = QStringLiteral("and"))
{
    auto c = std::make_shared<TCondition>();
    c->Operator = op;
    c->Fact = std::move(f);
    return c;
}

inline std::shared_ptr<TRAction> action(std::shared_ptr<TFact> f, const QString& op = QStringLiteral("add"))
{
    auto a = std::make_shared<TRAction>();
    a->Operator = op;
    a->Fact = std::move(f);
    return a;
}

inline std::shared_ptr<TRule> rule(const QString& id, const QString& shortName,
                                   std::initializer_list<std::shared_ptr<TCondition>> conditions = {},
                                   std::initializer_list<std::shared_ptr<TRAction>> actions = {})
{
    auto r = New<TRule>();
    r->ID = id;
    r->Name = shortName;
    r->ShortName = shortName;
    for (const auto& c : conditions)
        r->Conditions->Add(c);
    for (const auto& a : actions)
        r->Actions->Add(a);
    return r;
}

// A rule template whose components are the given template copies.
inline std::shared_ptr<TGRule> grule(const QString& id, std::initializer_list<std::shared_ptr<TTemplate>> conditions,
                                     std::initializer_list<std::shared_ptr<TTemplate>> actions)
{
    auto g = New<TGRule>();
    g->ID = id;
    g->Name = id;
    g->ShortName = id;
    for (const auto& t : conditions)
        g->Conditions->Add(t);
    for (const auto& t : actions)
        g->Actions->Add(t);
    return g;
}

inline std::shared_ptr<TFScale> scale(const QString& id, const QString& name, std::initializer_list<QString> terms)
{
    auto s = New<TFScale>();
    s->ID = id;
    s->Name = name;
    int n = 0;
    for (const auto& termName : terms) {
        auto t = New<TFVar>();
        t->ID = QStringLiteral("V%1").arg(++n, 3, 10, QLatin1Char('0'));
        t->Name = termName;
        t->FScaleName = name;
        s->AddTerm(t);
    }
    s->Len = n;
    return s;
}

// A package (folder) added to a package list as its line ID=Name; kind as ID2 of a top-level
// package, + 10 when it has a parent.
inline std::shared_ptr<TTmObj> addPackage(TLineList& list, const QString& id, const QString& name, int kind,
                                          const QString& parent = QString())
{
    auto p = std::make_shared<TTmObj>();
    p->ID = id;
    p->Name = name;
    p->ID_Root = parent;
    p->ID2 = kind + (parent.isEmpty() ? 0 : 10);
    list.AddObject(id + "=" + name, p);
    return p;
}

inline std::unique_ptr<TKnowledgeBase> base(const QString& name = QStringLiteral("Test"))
{
    auto kb = std::make_unique<TKnowledgeBase>();
    kb->Init();
    kb->Name = name;
    kb->ShortName = name;
    return kb;
}

} // namespace fixture

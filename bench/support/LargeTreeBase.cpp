#include "LargeTreeBase.h"

#include "model/FScale.h"
#include "model/Fact.h"
#include "model/GRule.h"
#include "model/Package.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"

namespace {

constexpr int kSlots = 5;

std::shared_ptr<TSlot> slot(int k, const QString& value)
{
    auto s = std::make_shared<TSlot>();
    s->Name = QStringLiteral("property %1").arg(k);
    s->ShortName = QStringLiteral("property-%1").arg(k);
    s->Value = value;
    s->DataType = QStringLiteral("String");
    return s;
}

std::shared_ptr<TFact> fact(const QString& id, const TTemplate& t, int n)
{
    auto f = New<TFact>();
    f->ID = id;
    f->Name = t.Name;
    f->ShortName = t.ShortName;
    for (int k = 0; k < kSlots; ++k)
        f->Slots->Add(slot(k, QStringLiteral("value %1").arg((n + k) % 40)));
    return f;
}

// One folder per kind, holding every tenth element.
void addFolder(TLineList& list, const QString& id, int kind)
{
    auto p = std::make_shared<TTmObj>();
    p->ID = id;
    p->Name = QStringLiteral("Folder %1").arg(kind);
    p->ID2 = kind;
    list.AddObject(p->ID + QLatin1Char('=') + p->Name, p);
}

QString inFolder(int i, const QString& folder) { return i % 10 == 0 ? folder : QString(); }

} // namespace

std::shared_ptr<TKnowledgeBase> MakeLargeTreeBase(int templates, int facts, int rules)
{
    auto kb = std::make_shared<TKnowledgeBase>();
    kb->Init();
    kb->Name = QStringLiteral("Large base");
    addFolder(*kb->TempPackageList, QStringLiteral("1"), 0);
    addFolder(*kb->FactPackageList, QStringLiteral("2"), 1);
    addFolder(*kb->GRulePackageList, QStringLiteral("3"), 2);
    addFolder(*kb->RulePackageList, QStringLiteral("4"), 3);
    for (int t = 0; t < templates; ++t) {
        auto templ = New<TTemplate>();
        templ->ID = QStringLiteral("T%1").arg(t + 1, 4, 10, QLatin1Char('0'));
        templ->Name = QStringLiteral("Template %1").arg(t);
        templ->ShortName = QStringLiteral("template-%1").arg(t);
        templ->PackageName = inFolder(t, QStringLiteral("1"));
        for (int k = 0; k < kSlots; ++k)
            templ->Slots->Add(slot(k, QString()));
        kb->Templates->Add(std::move(templ));
    }
    kb->Facts->Reserve(facts);
    for (int i = 0; i < facts; ++i) {
        auto f = fact(QStringLiteral("F%1").arg(i + 1, 6, 10, QLatin1Char('0')), *(*kb->Templates)[i % templates], i);
        f->PackageName = inFolder(i, QStringLiteral("2"));
        kb->Facts->Add(std::move(f));
    }
    for (int g = 0; g < 200; ++g) {
        auto gr = New<TGRule>();
        gr->ID = QStringLiteral("G%1").arg(g + 1, 3, 10, QLatin1Char('0'));
        gr->Name = QStringLiteral("Rule template %1").arg(g);
        gr->PackageName = inFolder(g, QStringLiteral("3"));
        kb->GRules->Add(std::move(gr));
    }
    kb->Rules->Reserve(rules);
    for (int r = 0; r < rules; ++r) {
        auto rule = New<TRule>();
        rule->ID = QStringLiteral("R%1").arg(r + 1, 5, 10, QLatin1Char('0'));
        rule->Name = QStringLiteral("rule %1").arg(r);
        rule->PackageName = inFolder(r, QStringLiteral("4"));
        for (int c = 0; c < 3; ++c) {
            auto cond = std::make_shared<TCondition>();
            cond->Operator = QStringLiteral("and");
            cond->Fact = fact(QString(), *(*kb->Templates)[(r + c) % templates], r);
            rule->Conditions->Add(std::move(cond));
        }
        for (int a = 0; a < 2; ++a) {
            auto act = std::make_shared<TRAction>();
            act->Operator = QStringLiteral("add");
            act->Fact = fact(QString(), *(*kb->Templates)[(r + 3 + a) % templates], r);
            rule->Actions->Add(std::move(act));
        }
        kb->Rules->Add(std::move(rule));
    }
    for (int s = 0; s < 10; ++s) {
        auto scale = New<TFScale>();
        scale->ID = QStringLiteral("S%1").arg(s + 1, 3, 10, QLatin1Char('0'));
        scale->Name = QStringLiteral("Scale %1").arg(s);
        kb->FScales->Add(std::move(scale));
    }
    return kb;
}

// Rule templates made from rules, copied and cloned, kept in step with an edited template,
// and rules made from rule templates.
#include "ModelBuilders.h"
#include "model/Translit.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

using fixture::action;
using fixture::condition;
using fixture::fact;
using fixture::templ;

std::shared_ptr<TRule> shaped(const QString& id, std::initializer_list<QString> conds, std::initializer_list<QString> acts)
{
    auto r = fixture::rule(id, id);
    for (const auto& c : conds)
        r->Conditions->Add(condition(fact("F1", c, {{"v", "1"}})));
    for (const auto& a : acts)
        r->Actions->Add(action(fact("F1", a, {{"v", "2"}})));
    return r;
}

// A base with templates P, Q, Z and W, each with one slot named after it.
std::unique_ptr<TKnowledgeBase> baseOfPQZW()
{
    auto kb = fixture::base();
    int n = 0;
    for (const char* t : {"P", "Q", "Z", "W"})
        kb->Templates->Add(templ(QStringLiteral("T%1").arg(++n, 3, 10, QLatin1Char('0')), t, {{QString(t).toLower(), "x;y"}},
                                 QStringLiteral("Template %1").arg(t)));
    return kb;
}

QStringList summary(const TKnowledgeBase& kb)
{
    QStringList out;
    for (const auto& g : *kb.GRules)
        out << g->ID + "|" + g->ShortName + "|" + g->Name + "|" + g->Description + "|" + g->GetRUID();
    return out;
}

TEST(GetGRules, OneRuleTemplatePerShapeNamedByItsPosition)
{
    auto kb = baseOfPQZW();
    kb->Rules->Add(shaped("R1", {"P", "Q"}, {"Z"}));
    kb->Rules->Add(shaped("R2", {"P", "Q"}, {"Z"}));
    kb->Rules->Add(shaped("R3", {"P"}, {"W"}));
    EXPECT_EQ(kb->GetGRules(), 0);
    EXPECT_EQ(summary(*kb), QStringList({"|Generalized rule 1|Generalized rule 1|P & Q => Z|P+Q>Z",
                                         "|Generalized rule 2|Generalized rule 2|P => W|P>W"}));
    // Components are private copies of the base templates, slots included, without ID.
    const TTemplate* c = (*(*kb->GRules)[0]->Conditions)[1];
    EXPECT_NE(c, (*kb->Templates)[1]);
    EXPECT_EQ(c->Name, "Template Q");
    EXPECT_EQ(c->ID, "");
    ASSERT_EQ(c->SlotCount(), 1);
    EXPECT_EQ(c->Slot(0)->ShortName, "q");
    EXPECT_EQ(c->Slot(0)->Value, "x;y");

    EXPECT_EQ(kb->GetGRules(), 0);
    EXPECT_EQ(kb->GRules->Count(), 2) << "shapes that have a rule template already add none";
}

TEST(GetGRules, PartsWithoutTemplateAreLeftOutAndTheShapeCountsWithoutThem)
{
    auto kb = baseOfPQZW();
    kb->Rules->Add(shaped("R1", {"P", "missing"}, {"Z"}));
    kb->Rules->Add(shaped("R2", {"P"}, {"Z"})); // the shape the first rule template has
    kb->Rules->Add(shaped("R3", {"missing"}, {"missing"}));
    kb->GetGRules();
    EXPECT_EQ(summary(*kb), QStringList({"|Generalized rule 1|Generalized rule 1|P => Z|P>Z",
                                         "|Generalized rule 2|Generalized rule 2| => |>"}));
}

TEST(GetGRules, NumberingFollowsTheRuleTemplatesAlreadyThere)
{
    auto kb = baseOfPQZW();
    auto g = fixture::grule("G001", {templ("", "P")}, {templ("", "Z")});
    kb->GRules->Add(g);
    kb->Rules->Add(shaped("R1", {"P"}, {"Z"}));
    kb->Rules->Add(shaped("R2", {"Q"}, {"Z"}));
    kb->GetGRules();
    ASSERT_EQ(kb->GRules->Count(), 2);
    EXPECT_EQ((*kb->GRules)[1]->Name, "Generalized rule 2");
}

// GetGRules keeps the shapes in a set; calling IndexOfGRule and AddGRule rule by rule is
// the reference it must agree with.
TEST(GetGRules, AgreesWithAddGRuleRuleByRuleOnRandomBases)
{
    const QStringList names = {"P", "Q", "Z", "W", "absent"};
    for (quint32 seed = 1; seed <= 20; ++seed) {
        QRandomGenerator rnd(seed);
        auto fast = baseOfPQZW();
        auto slow = baseOfPQZW();
        for (int i = 0; i < 40; ++i) {
            auto r = fixture::rule(QString("R%1").arg(i), "r");
            for (int k = rnd.bounded(3); k >= 0; --k)
                r->Conditions->Add(condition(fact("", names[rnd.bounded(names.size())])));
            for (int k = rnd.bounded(2); k >= 0; --k)
                r->Actions->Add(action(fact("", names[rnd.bounded(names.size())])));
            std::shared_ptr<TRule> copy;
            slow->CopyRule(1, r.get(), copy);
            fast->Rules->Add(r);
            slow->Rules->Add(copy);
        }
        fast->GetGRules();
        for (const auto& r : *slow->Rules)
            if (slow->IndexOfGRule(r.get()) == -1)
                ASSERT_EQ(slow->AddGRule(r.get()), 0);
        ASSERT_EQ(summary(*fast), summary(*slow)) << "seed " << seed;
    }
}

TEST(AddGRule, NoRuleNoRuleTemplate)
{
    auto kb = baseOfPQZW();
    EXPECT_EQ(kb->AddGRule(nullptr), -1);
    EXPECT_EQ(kb->GRules->Count(), 0);
}

// The template Patient had its slot "sex" renamed to "gender"; a fact, a rule and a rule
// template that use it, and a fact of another template, are handed in as usages.
class UpdateGRFbyTTest : public ::testing::Test {
protected:
    std::unique_ptr<TKnowledgeBase> kb = fixture::base();
    std::shared_ptr<TTemplate> before = templ("T001", "patient", {{"age", "40"}, {"sex", "m;f"}, {"pulse", ""}}, "Patient");
    std::shared_ptr<TTemplate> after = templ("T001", "patient", {{"age", "40"}, {"gender", "m;f"}, {"pulse", ""}}, "Patient");
    std::shared_ptr<TFact> f = fact("F001", "patient", {{"pulse", "80"}, {"age", "41"}, {"sex", "m"}});
    std::shared_ptr<TFact> other = fact("F002", "doctor", {{"sex", "f"}});
    std::shared_ptr<TRule> r = fixture::rule("R001", "r", {condition(fact("F003", "patient", {{"age", "50", "", ">"}, {"sex", "f"}}))},
                                             {action(fact("F003", "doctor", {{"sex", "m"}}))});
    std::shared_ptr<TGRule> g = fixture::grule("G001", {templ("T001", "patient", {{"age", ""}, {"sex", ""}})}, {templ("T002", "doctor")});

    void SetUp() override
    {
        kb->Templates->Add(before);
        kb->Facts->Add(f);
        kb->Facts->Add(other);
        kb->Rules->Add(r);
        kb->GRules->Add(g);
    }

    std::unique_ptr<TLineList> usages() const
    {
        auto ul = kb->IndexesOfFUT(before.get());
        const auto rules = kb->IndexesOfRUT(before.get());
        const auto ruleTemplates = kb->IndexesOfGUT(before.get());
        for (const TLineList* list : {rules.get(), ruleTemplates.get()})
            for (int i = 0; i < list->Count(); ++i)
                ul->AddRef(list->Strings(i), list->Objects(i));
        ul->AddRef("[F002] doctor", other.get());
        return ul;
    }

    static QString slots(const TFact& x)
    {
        QStringList out;
        for (const auto& s : *x.Slots)
            out << s->ShortName + "=" + s->Value + (s->Constraint.isEmpty() ? "" : "(" + s->Constraint + ")");
        return out.join(' ');
    }
};

TEST_F(UpdateGRFbyTTest, RenamedSlotIsAddedEmptyAndTheOldOneRemovedKeepingOtherValues)
{
    auto ul = usages();
    ASSERT_EQ(ul->Count(), 4);
    EXPECT_EQ(kb->UpdateGRFbyT(before.get(), after.get(), ul.get()), 0);
    EXPECT_EQ(slots(*f), "pulse=80 age=41 gender=");
    EXPECT_EQ(slots(*(*r->Conditions)[0]->Fact), "age=50(>) gender= pulse=");
    EXPECT_EQ(slots(*(*r->Actions)[0]->Fact), "sex=m") << "a part of another template is left alone";
    EXPECT_EQ(slots(*other), "sex=f");
    const TTemplate* c = (*g->Conditions)[0];
    EXPECT_EQ(c->ID, "T001");
    ASSERT_EQ(c->SlotCount(), 3) << "a component is overwritten with a full copy of the new template";
    EXPECT_EQ(c->Slot(1)->ShortName, "gender");
    EXPECT_EQ(c->Slot(1)->Value, "m;f");
    EXPECT_EQ((*g->Actions)[0]->ShortName, "doctor");
}

TEST_F(UpdateGRFbyTTest, RenamedTemplateCarriesItsUsagesAlong)
{
    after->ShortName = "client";
    after->Name = "Client";
    auto ul = usages();
    kb->UpdateGRFbyT(before.get(), after.get(), ul.get());
    EXPECT_EQ(f->ShortName, "client");
    EXPECT_EQ((*r->Conditions)[0]->Fact->ShortName, "client");
    EXPECT_EQ((*g->Conditions)[0]->ShortName, "client");
    EXPECT_EQ((*g->Conditions)[0]->Name, "Client");
    EXPECT_EQ(other->ShortName, "doctor");
}

TEST_F(UpdateGRFbyTTest, MissingArgumentsFail)
{
    EXPECT_EQ(kb->UpdateGRFbyT(nullptr, after.get(), usages().get()), -1);
    EXPECT_EQ(kb->UpdateGRFbyT(before.get(), after.get(), nullptr), -1);
}

std::shared_ptr<TGRule> packaged()
{
    auto g = fixture::grule("G007", {templ("T001", "P", {{"p", "1"}}), templ("T002", "Q")}, {templ("T003", "Z", {{"z", ""}})});
    g->Name = "Shape";
    g->Description = "P & Q => Z";
    g->PackageName = "100";
    g->RootPackageName = "50";
    g->DrawParams->Add("xG007=5");
    return g;
}

QString contentOf(const TGRule& g)
{
    QStringList parts = {g.Name, g.ShortName, g.Description, g.PackageName, g.RootPackageName, g.GetRUID(), g.GetRUIDV2()};
    for (auto* list : {g.Conditions.get(), g.Actions.get()})
        for (const auto& c : *list)
            parts << "[" + c->ID + "]" + c->Name;
    return parts.join('|');
}

TEST(CopyGRule, ModesAndDeepComponents)
{
    auto kb = fixture::base();
    kb->GRules->Add(fixture::grule("G003", {}, {}));
    auto src = packaged();
    struct Case {
        int mode;
        QString sourceId;
        QString id;
    };
    for (const Case& c : {Case{1, "G007", "G007"}, Case{0, "G007", "G004"}, Case{1, "", "G004"}}) {
        src->ID = c.sourceId;
        std::shared_ptr<TGRule> copy;
        ASSERT_EQ(kb->CopyGRule(c.mode, src.get(), copy), 0);
        EXPECT_EQ(copy->ID, c.id);
        EXPECT_EQ(contentOf(*copy), "Shape|G007|P & Q => Z|100|50|P+Q>Z|p>z|[]P|[]Q|[]Z")
            << "everything but the component identifiers";
        EXPECT_NE((*copy->Conditions)[0], (*src->Conditions)[0]);
        EXPECT_NE((*copy->Conditions)[0]->Slot(0), (*src->Conditions)[0]->Slot(0));
        EXPECT_EQ(copy->DrawParams->Count(), 0);
    }
    std::shared_ptr<TGRule> none;
    EXPECT_EQ(kb->CopyGRule(0, nullptr, none), -1);
    EXPECT_NE(none, nullptr);
}

TEST(GRuleClone, OverwritesContentAndKeepsTheIdentifier)
{
    auto kb = fixture::base();
    auto target = fixture::grule("G001", {templ("T009", "old")}, {});
    EXPECT_EQ(target->MakeACloneFrom(kb.get(), packaged().get()), 0);
    EXPECT_EQ(target->ID, "G001");
    EXPECT_EQ(contentOf(*target), "Shape|G007|P & Q => Z|100|50|P+Q>Z|p>z|[]P|[]Q|[]Z");

    // A rule template cloned from itself, or from one that shares its components, loses nothing.
    EXPECT_EQ(target->MakeACloneFrom(kb.get(), target.get()), 0);
    auto sharing = New<TGRule>();
    sharing->Conditions->Add(target->Conditions->Shared(0));
    target->Conditions = std::make_unique<TList<TTemplate>>();
    target->Conditions->Add(sharing->Conditions->Shared(0));
    EXPECT_EQ(target->MakeACloneFrom(kb.get(), sharing.get()), 0);
    ASSERT_EQ(target->Conditions->Count(), 1);
    EXPECT_EQ((*target->Conditions)[0]->ShortName, "P");
    EXPECT_EQ(target->MakeACloneFrom(kb.get(), nullptr), -1);
}

TEST(MakeRuleByGRule, NameIdentifierPackageAndStructure)
{
    auto kb = fixture::base();
    kb->Rules->Add(fixture::rule("R004", "Diagnoz-1"));
    kb->GRulePackageList->Add("100=Medicine");
    kb->RulePackageList->Add("200=Other");
    kb->RulePackageList->Add("300=Medicine");
    auto g = fixture::grule("G001", {templ("", "symptom", {{"fever", "yes;no"}, {"cough", "dry"}})}, {templ("", "diagnosis", {{"name", ""}})});
    g->Name = "Диагноз";
    g->PackageName = "100";

    std::shared_ptr<TRule> r;
    ASSERT_EQ(kb->MakeRuleByGRule(g.get(), "", r), 0);
    EXPECT_EQ(r->Name, "Диагноз_2") << "Diagnoz-1 is taken";
    EXPECT_EQ(r->ShortName, "Diagnoz-2");
    EXPECT_EQ(r->ID, "R005");
    EXPECT_EQ(r->PackageName, "300");
    EXPECT_EQ(r->GetRUID(), "symptom>diagnosis");
    EXPECT_EQ((*r->Conditions)[0]->Operator, "and");
    EXPECT_EQ((*r->Actions)[0]->Operator, "add");
    const TFact* f = (*r->Conditions)[0]->Fact.get();
    EXPECT_EQ(f->Slot(0)->Value, "") << "a list of allowed values is not a value";
    EXPECT_EQ(f->Slot(1)->Value, "dry");
    EXPECT_EQ(kb->Rules->Count(), 1) << "the caller appends the rule";

    ASSERT_EQ(kb->MakeRuleByGRule(g.get(), "200", r), 0);
    EXPECT_EQ(r->PackageName, "200");
    g->PackageName.clear();
    ASSERT_EQ(kb->MakeRuleByGRule(g.get(), "", r), 0);
    EXPECT_EQ(r->PackageName, "");
    EXPECT_EQ(kb->MakeRuleByGRule(nullptr, "", r), -1);
}

} // namespace

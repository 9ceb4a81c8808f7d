#include "ModelBuilders.h"

#include <gtest/gtest.h>

namespace {

QStringList slotNames(const TList<TSlot>& slots)
{
    QStringList out;
    for (const auto& s : slots)
        out << s->ShortName + "=" + s->Value;
    return out;
}

TEST(SyncFact, FactFollowsItsTemplate)
{
    auto kb = fixture::base();
    kb->Templates->Add(fixture::templ("T001", "box", {{"Weight", "10"}, {"Height", ""}, {"Width", "5"}}, "Box"));
    auto f = fixture::fact("F001", "box", {{"Width", "7"}, {"Colour", "red"}, {"Height", "3"}});
    f->Name.clear();
    ASSERT_EQ(kb->SyncFact(f.get(), 0), 0);
    EXPECT_EQ(f->Name, "Box");
    EXPECT_EQ(slotNames(*f->Slots), QStringList({"Width=7", "Height=3", "Weight=10"}));
    EXPECT_EQ(f->Slot(2)->DataType, "String") << "added as a slot copy";
    EXPECT_EQ(kb->Templates->Items(0)->SlotCount(), 3);
}

TEST(SyncFact, WithoutTemplateModeZeroDoesNothingAndModeOneMakesOne)
{
    auto kb = fixture::base();
    auto f = fixture::fact("F001", "crate", {{"w", "1"}, {"h", "2"}}, "Crate of Ivanov");
    ASSERT_EQ(kb->SyncFact(f.get(), 0), 0);
    EXPECT_EQ(kb->Templates->Count(), 0);
    EXPECT_EQ(f->SlotCount(), 2);

    ASSERT_EQ(kb->SyncFact(f.get(), 1), 0);
    ASSERT_EQ(kb->Templates->Count(), 1);
    const TTemplate* t = kb->Templates->Items(0);
    EXPECT_EQ(t->ID, "");
    EXPECT_EQ(t->Name, "crate");
    EXPECT_EQ(t->ShortName, "crate");
    EXPECT_EQ(t->Description, "Crate of Ivanov");
    EXPECT_EQ(slotNames(*t->Slots), QStringList({"w=1", "h=2"}));
    EXPECT_NE(t->Slot(0), f->Slot(0));
    ASSERT_NE(t->DrawParams, nullptr) << "made with Init";
}

TEST(SyncFact, ModeOneGrowsTheTemplateAndOtherModesDoNothing)
{
    auto kb = fixture::base();
    kb->Templates->Add(fixture::templ("T001", "box", {{"w", ""}}));
    auto f = fixture::fact("F001", "box", {{"W", "1"}, {"h", "2"}, {"w", "3"}});
    ASSERT_EQ(kb->SyncFact(f.get(), 7), 0);
    EXPECT_EQ(kb->Templates->Items(0)->SlotCount(), 1);
    ASSERT_EQ(kb->SyncFact(f.get(), 1), 0);
    EXPECT_EQ(slotNames(*kb->Templates->Items(0)->Slots), QStringList({"w=", "W=1", "h=2"}))
        << "service names compare exactly";
    EXPECT_EQ(f->SlotCount(), 3);
    EXPECT_EQ(kb->SyncFact(nullptr, 0), -1);
}

TEST(Sync, WalksFactsThenRuleFactsAndMakesOneTemplatePerServiceName)
{
    auto kb = fixture::base();
    kb->Templates->Add(fixture::templ("T001", "box", {{"w", "1"}}));
    kb->Facts->Add(fixture::fact("F001", "box", {{"junk", "x"}}));
    kb->Facts->Add(fixture::fact("F002", "crate", {{"a", "1"}}));
    kb->Rules->Add(fixture::rule("R001", "r", {fixture::condition(fixture::fact("F003", "crate", {{"b", "2"}}))},
                                 {fixture::action(fixture::fact("F003", "box", {}))}));
    EXPECT_EQ(kb->Sync(0), 0);
    EXPECT_EQ(slotNames(*kb->Facts->Items(0)->Slots), QStringList({"w=1"}));
    EXPECT_EQ(slotNames(*kb->Rules->Items(0)->Actions->Items(0)->Fact->Slots), QStringList({"w=1"}));
    EXPECT_EQ(kb->Templates->Count(), 1);

    EXPECT_EQ(kb->Sync(1), 0);
    ASSERT_EQ(kb->Templates->Count(), 2);
    EXPECT_EQ(slotNames(*kb->Templates->Items(1)->Slots), QStringList({"a=1", "b=2"}))
        << "the template made from the first crate grows with the second";
}

struct UpdateCase {
    const char* name;
    std::vector<const char*> changes;
    const char* expected; // Name|ShortName|slot Name:ShortName,...
};

class Update : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(Update, RenamesThroughTheChangeList)
{
    const UpdateCase& c = GetParam();
    auto kb = fixture::base();
    auto f = fixture::fact("F001", "box", {{"w", "1"}, {"h", "2"}}, "Box");
    TLineList FL;
    FL.AddWeak("0", f);
    TLineList CL;
    for (const char* line : c.changes)
        CL.Add(line);
    kb->Update(&FL, &CL);
    QString got = f->Name + "|" + f->ShortName + "|";
    for (const auto& s : *f->Slots)
        got += s->Name + ":" + s->ShortName + ",";
    EXPECT_EQ(got.toStdString(), std::string(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, Update, ::testing::Values(
    UpdateCase{"none", {}, "Box|box|w:w,h:h,"},
    UpdateCase{"template", {"tsnbox=crate", "tnBox=Crate"}, "Crate|crate|w:w,h:h,"},
    UpdateCase{"first line wins", {"tsnbox=crate", "tsnbox=chest"}, "Box|crate|w:w,h:h,"},
    UpdateCase{"slots", {"ssnw=weight", "snw=Weight", "snh=Height"}, "Box|box|Weight:weight,Height:h,"},
    // the Name key is built from the name as it is when looked up
    UpdateCase{"no chaining", {"tsnbox=crate", "tsncrate=chest"}, "Box|crate|w:w,h:h,"},
    UpdateCase{"exact keys", {"tsnBOX=crate", "SNw=x"}, "Box|box|w:w,h:h,"}),
    [](const auto& info) { std::string n = info.param.name; for (char& ch : n) if (ch == ' ') ch = '_'; return n; });

TEST(Delete, EachSelectorRemovesFromItsList)
{
    auto fill = [] {
        auto kb = fixture::base();
        for (int i = 0; i < 2; ++i) {
            kb->Facts->Add(fixture::fact("F", "f"));
            kb->GRules->Add(New<TGRule>());
            kb->Tasks->Add(New<TTask>());
            kb->Rules->Add(fixture::rule("R", "r"));
            kb->FScales->Add(fixture::scale("S", "s", {}));
            kb->Templates->Add(fixture::templ("T", "t"));
            kb->FVars->Add(New<TFVar>());
            kb->Functions->Add(New<TFunct>());
        }
        return kb;
    };
    auto counts = [](const TKnowledgeBase& kb) {
        return std::vector<int>{kb.Facts->Count(), kb.GRules->Count(), kb.Tasks->Count(), kb.Rules->Count(),
                                kb.FScales->Count(), kb.Templates->Count(), kb.FVars->Count(),
                                kb.Functions->Count()};
    };
    const char* selectors = "FGPRSTV";
    for (int k = 0; k < 7; ++k) {
        auto kb = fill();
        auto* second = k == 0 ? static_cast<TObject*>(kb->Facts->Items(1)) : nullptr;
        EXPECT_EQ(kb->Delete(QString(QChar(selectors[k])) + "xx", 0), 0);
        std::vector<int> expected(8, 2);
        expected[static_cast<size_t>(k)] = 1;
        EXPECT_EQ(counts(*kb), expected) << selectors[k];
        if (second)
            EXPECT_EQ(kb->Facts->Items(0), second) << "the element at the index goes";
    }
    for (const char* other : {"U", "K"}) {
        auto kb = fill();
        EXPECT_EQ(kb->Delete(other, 0), -2);
        EXPECT_EQ(counts(*kb), std::vector<int>(8, 2));
    }
    auto kb = fill();
    EXPECT_EQ(kb->Delete("", 0), -1);
    EXPECT_EQ(kb->Delete("F", 2), -1);
    EXPECT_EQ(kb->Delete("F", -1), -1);
    EXPECT_EQ(counts(*kb), std::vector<int>(8, 2));
}

TEST(Delete, FactsOfADeletedTemplateStayAndTemplateSlotsGoByIndex)
{
    auto kb = fixture::base();
    kb->Templates->Add(fixture::templ("T001", "box", {{"w", ""}, {"h", ""}}));
    kb->Facts->Add(fixture::fact("F001", "box"));
    TTemplate* t = kb->Templates->Items(0);
    EXPECT_EQ(t->Delete(0), 0);
    EXPECT_EQ(slotNames(*t->Slots), QStringList({"h="}));
    EXPECT_EQ(t->Delete(1), -1);
    EXPECT_EQ(kb->Delete("T", 0), 0);
    EXPECT_EQ(kb->Facts->Count(), 1);
}

TEST(ObjForReplacement, DistinctDescriptionsFromTheLastRuleBackwards)
{
    auto kb = fixture::base();
    auto f1 = fixture::fact("F001", "box", {{"w", "1"}});
    auto f2 = fixture::fact("F002", "box", {{"w", " 2 "}, {"h", ""}});
    auto f3 = fixture::fact("F003", "box", {{"w", "1"}});
    auto f4 = fixture::fact("F004", "box", {{"w", "3"}});
    kb->Rules->Add(fixture::rule("R001", "a", {fixture::condition(f1)}, {fixture::action(f4)}));
    kb->Rules->Add(fixture::rule("R002", "b", {fixture::condition(fixture::fact("F005", "crate", {{"w", "9"}})),
                                               fixture::condition(f2)},
                                 {fixture::action(f3)}));
    TLineList list;
    list.Add("stale");
    EXPECT_EQ(kb->GetObjForReplacement("box", &list), 3);
    EXPECT_EQ(list.Text(), "2;\r\n1;\r\n3;\r\n");
    EXPECT_EQ(list.Objects(0), f2.get());
    EXPECT_EQ(list.Objects(1), f3.get()) << "the first fact met keeps the line";
    EXPECT_EQ(list.Objects(2), f4.get());
}

TEST(GetSlotsFrom, TakesSingleValuesButNotListsOfAllowedValues)
{
    auto t = fixture::templ("T001", "car", {{"colour", "red;green", "Symbol"}, {"make", "lada", "String"},
                                            {"year", "", "Number", ">"}});
    t->Slot(1)->Description = "d";
    auto f = fixture::fact("F001", "car", {{"old", "1"}});
    EXPECT_EQ(f->GetSlotsFrom(t.get()), 3);
    EXPECT_EQ(slotNames(*f->Slots), QStringList({"colour=", "make=lada", "year="}));
    EXPECT_EQ(f->Slot(0)->DataType, "Symbol");
    EXPECT_EQ(f->Slot(1)->Description, "");
    EXPECT_EQ(f->Slot(2)->Constraint, "");
    EXPECT_EQ(f->GetSlotsFrom(nullptr), -1);
}

TEST(RuleStructure, InsertsComponentsBuiltFromTemplates)
{
    auto t = fixture::templ("T001", "car", {{"colour", "red;green"}, {"make", "lada"}}, "Car");
    auto r = fixture::rule("R001", "r", {fixture::condition(fixture::fact("F001", "a"))});
    EXPECT_EQ(r->InserRuleComponent(0, 0, "or", t.get()), 0);
    ASSERT_EQ(r->Conditions->Count(), 2);
    const TCondition* c = r->Conditions->Items(0);
    EXPECT_EQ(c->Operator, "or");
    EXPECT_EQ(c->Fact->Name, "Car");
    EXPECT_EQ(c->Fact->ShortName, "car");
    EXPECT_EQ(slotNames(*c->Fact->Slots), QStringList({"colour=", "make=lada"}));
    EXPECT_EQ(r->InserRuleComponent(1, 0, "add", t.get()), 0);
    EXPECT_EQ(r->Actions->Count(), 1);
    EXPECT_EQ(r->InserRuleComponent(2, 0, "add", t.get()), 0);
    EXPECT_EQ(r->InserRuleComponent(1, 5, "add", t.get()), -1);
    EXPECT_EQ(r->Conditions->Count() + r->Actions->Count(), 3);
}

TEST(RuleStructure, GetStructureFromReplacesBothSides)
{
    auto g = fixture::grule("G001", {fixture::templ("", "a", {{"x", "1"}}), fixture::templ("", "b")}, {fixture::templ("", "c")});
    auto r = fixture::rule("R001", "r", {fixture::condition(fixture::fact("F001", "old"))},
                           {fixture::action(fixture::fact("F001", "old")), fixture::action(fixture::fact("F001", "x"))});
    EXPECT_EQ(r->GetStructureFrom(g.get()), 0);
    ASSERT_EQ(r->Conditions->Count(), 2);
    ASSERT_EQ(r->Actions->Count(), 1);
    EXPECT_EQ(r->Conditions->Items(0)->Fact->ShortName, "a");
    EXPECT_EQ(r->Conditions->Items(1)->Fact->ShortName, "b");
    EXPECT_EQ(r->Conditions->Items(1)->Operator, "and");
    EXPECT_EQ(r->Actions->Items(0)->Fact->ShortName, "c");
    EXPECT_EQ(r->Actions->Items(0)->Operator, "add");
    EXPECT_EQ(r->Conditions->Items(0)->Fact->Slot(0)->Value, "1");
}

struct ClearCase {
    std::vector<const char*> conditions; // one value per fact; "-" a fact without slots
    std::vector<const char*> actions;
    int result;
    int conditionsLeft;
    int actionsLeft;
};

class ClearStructure : public ::testing::TestWithParam<ClearCase> {};

TEST_P(ClearStructure, DropsPartsWithoutValues)
{
    const ClearCase& c = GetParam();
    auto r = New<TRule>();
    auto factOf = [](const char* v) {
        return QString(v) == "-" ? fixture::fact("F", "t") : fixture::fact("F", "t", {{"a", v}, {"b", ""}});
    };
    for (const char* v : c.conditions)
        r->Conditions->Add(fixture::condition(factOf(v)));
    for (const char* v : c.actions)
        r->Actions->Add(fixture::action(factOf(v)));
    EXPECT_EQ(r->ClearStructure(), c.result);
    EXPECT_EQ(r->Conditions->Count(), c.conditionsLeft);
    EXPECT_EQ(r->Actions->Count(), c.actionsLeft);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClearStructure, ::testing::Values(
    ClearCase{{""}, {"x"}, -1, 0, 1},
    ClearCase{{"1", "  ", "2"}, {"x", "-"}, 0, 2, 1},
    ClearCase{{"1"}, {"\t"}, -1, 1, 0},
    ClearCase{{}, {}, -1, 0, 0}));

} // namespace

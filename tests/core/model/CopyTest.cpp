#include "ModelBuilders.h"
#include "model/Dictionary.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<TSlot> fullSlot(const QString& dataType)
{
    auto s = std::make_shared<TSlot>();
    s->Name = "Давление";
    s->ShortName = "Davlenie";
    s->Description = "d";
    s->Value = "120";
    s->DataType = dataType;
    s->Constraint = ">";
    return s;
}

TEST(CopySlot, CopiesEveryFieldAndFillsAnEmptyDataTypeWithString)
{
    for (const QString type : {QString(), QString("Number"), QString("Fuzzy")}) {
        auto src = fullSlot(type);
        TSlot dst;
        ASSERT_EQ(TKnowledgeBase::CopySlot(src.get(), &dst), 0);
        EXPECT_EQ(dst.Name, src->Name);
        EXPECT_EQ(dst.ShortName, src->ShortName);
        EXPECT_EQ(dst.Description, "d");
        EXPECT_EQ(dst.Value, "120");
        EXPECT_EQ(dst.Constraint, ">");
        EXPECT_EQ(dst.DataType, type.isEmpty() ? QString("String") : type);
    }
}

TEST(CopySlot, ArgumentKeepsAnEmptyDataType)
{
    TArgument src;
    src.Name = "x";
    src.ShortName = "x";
    src.Value = "1";
    TArgument dst;
    ASSERT_EQ(TKnowledgeBase::CopyArgument(&src, &dst), 0);
    EXPECT_EQ(dst.DataType, "");
    EXPECT_EQ(dst.Value, "1");
}

TEST(CopySlot, MissingSourceMarksTheTargetError)
{
    TSlot slot;
    EXPECT_EQ(TKnowledgeBase::CopySlot(nullptr, &slot), -1);
    EXPECT_EQ(slot.Name, "Error");
    TArgument arg;
    EXPECT_EQ(TKnowledgeBase::CopyArgument(nullptr, &arg), -1);
    EXPECT_EQ(arg.Name, "Error");
}

struct IdModeCase {
    int mode;
    const char* sourceId;
    const char* expected; // the receiving base holds T005 and F005
};

class CopyIdMode : public ::testing::TestWithParam<IdModeCase> {};

TEST_P(CopyIdMode, TemplateAndFactTakeTheirIdentifierFromTheMode)
{
    const IdModeCase& c = GetParam();
    auto kb = fixture::base();
    kb->Templates->Add(fixture::templ("T005", "t"));
    kb->Facts->Add(fixture::fact("F005", "t"));

    auto t = fixture::templ(QString("T") + c.sourceId, "src");
    if (QString(c.sourceId).isEmpty())
        t->ID.clear();
    std::shared_ptr<TTemplate> tc;
    ASSERT_EQ(kb->CopyTemplate(c.mode, t.get(), tc), 0);
    EXPECT_EQ(tc->ID, QString("T") + c.expected);

    auto f = fixture::fact(QString("F") + c.sourceId, "src");
    if (QString(c.sourceId).isEmpty())
        f->ID.clear();
    std::shared_ptr<TFact> fc;
    ASSERT_EQ(kb->CopyFact(c.mode, f.get(), fc), 0);
    EXPECT_EQ(fc->ID, QString("F") + c.expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, CopyIdMode, ::testing::Values(
    IdModeCase{1, "042", "042"},
    IdModeCase{1, "005", "005"}, // a second element with the same identifier: nothing prevents it
    IdModeCase{0, "042", "006"},
    IdModeCase{2, "042", "006"},
    IdModeCase{1, "", "006"}));  // an empty identifier is never kept

TEST(CopyTemplate, CopiesFieldsAndSlotsDeeplyButNotDrawParams)
{
    auto kb = fixture::base();
    auto t = fixture::templ("T001", "pulse", {{"rate", "60"}, {"rhythm", "even;uneven", "Symbol"}}, "Pulse");
    t->Description = "heart";
    t->PackageName = "12";
    t->RootPackageName = "11";
    t->DrawParams->Add("x=10");
    std::shared_ptr<TTemplate> c;
    ASSERT_EQ(kb->CopyTemplate(1, t.get(), c), 0);
    EXPECT_EQ(c->Name, "Pulse");
    EXPECT_EQ(c->ShortName, "pulse");
    EXPECT_EQ(c->Description, "heart");
    EXPECT_EQ(c->PackageName, "12");
    EXPECT_EQ(c->RootPackageName, "11");
    EXPECT_TRUE(c->DrawParams->IsEmpty());
    ASSERT_EQ(c->SlotCount(), 2);
    EXPECT_EQ(c->Slot(0)->DataType, "String");
    EXPECT_EQ(c->Slot(1)->Value, "even;uneven");
    EXPECT_NE(c->Slot(0), t->Slot(0));
    c->Slot(0)->Value = "99";
    EXPECT_EQ(t->Slot(0)->Value, "60");
    EXPECT_EQ(kb->Templates->Count(), 0) << "the caller appends the copy";
}

TEST(CopyFact, CopiesHashModeAndPackagesButNotDrawParams)
{
    auto kb = fixture::base();
    auto f = fixture::fact("F003", "pulse", {{"rate", "60"}}, "Pulse of Ivanov");
    f->Description = "d";
    f->Hash = "abc";
    f->Mode = "1";
    f->PackageName = "5";
    f->RootPackageName = "4";
    f->DrawParams->Add("x=1");
    std::shared_ptr<TFact> c;
    ASSERT_EQ(kb->CopyFact(1, f.get(), c), 0);
    EXPECT_EQ(c->ID, "F003");
    EXPECT_EQ(c->Name, "Pulse of Ivanov");
    EXPECT_EQ(c->ShortName, "pulse");
    EXPECT_EQ(c->Description, "d");
    EXPECT_EQ(c->Hash, "abc");
    EXPECT_EQ(c->Mode, "1");
    EXPECT_EQ(c->PackageName, "5");
    EXPECT_EQ(c->RootPackageName, "4");
    EXPECT_TRUE(c->DrawParams->IsEmpty());
    ASSERT_EQ(c->SlotCount(), 1);
    EXPECT_EQ(c->Slot(0)->Value, "60");
}

TEST(CopyFact, FailedCopyIsStillHandedOverNamedError)
{
    auto kb = fixture::base();
    std::shared_ptr<TFact> f;
    EXPECT_EQ(kb->CopyFact(1, nullptr, f), -1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Name, "Error");

    std::shared_ptr<TTask> t;
    EXPECT_EQ(kb->CopyTask(1, nullptr, t), -1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Name, "Error");

    std::shared_ptr<TTemplate> tt;
    EXPECT_EQ(kb->CopyTemplate(1, nullptr, tt), -1);
    ASSERT_NE(tt, nullptr);
    EXPECT_EQ(tt->Name, "") << "templates are not marked";
}

TEST(CopyRule, NewIdentifierForTheRuleAndOneSharedNewIdentifierForAllItsFacts)
{
    auto kb = fixture::base();
    kb->Facts->Add(fixture::fact("F004", "x"));
    kb->Rules->Add(fixture::rule("R002", "other"));
    auto r = fixture::rule("R001", "r",
                           {fixture::condition(fixture::fact("C001", "pulse", {{"rate", "90", "", ">"}})),
                            fixture::condition(fixture::fact("C002", "age", {{"years", "40"}}), "or")},
                           {fixture::action(fixture::fact("A001", "alarm", {{"level", "high"}}), "rem")});
    r->Name = "Rule one";
    r->Description = "d";
    r->CF = "0.8";
    r->Salience = "5";
    r->PackageName = "9";
    r->RootPackageName = "8";
    r->Hash = "h";
    r->DrawParams->Add("x=1");

    std::shared_ptr<TRule> c;
    ASSERT_EQ(kb->CopyRule(0, r.get(), c), 0);
    EXPECT_EQ(c->ID, "R003");
    EXPECT_EQ(c->Name, "Rule one");
    EXPECT_EQ(c->ShortName, "r");
    EXPECT_EQ(c->Description, "d");
    EXPECT_EQ(c->CF, "0.8");
    EXPECT_EQ(c->Salience, "5");
    EXPECT_EQ(c->PackageName, "9");
    EXPECT_EQ(c->RootPackageName, "8");
    EXPECT_EQ(c->Hash, "");
    EXPECT_TRUE(c->DrawParams->IsEmpty());
    ASSERT_EQ(c->Conditions->Count(), 2);
    ASSERT_EQ(c->Actions->Count(), 1);
    EXPECT_EQ(c->Conditions->Items(1)->Operator, "or");
    EXPECT_EQ(c->Actions->Items(0)->Operator, "rem");
    for (const TFact* f : {c->Conditions->Items(0)->Fact.get(), c->Conditions->Items(1)->Fact.get(),
                           c->Actions->Items(0)->Fact.get()})
        EXPECT_EQ(f->ID, "F005");
    EXPECT_EQ(c->Conditions->Items(0)->Fact->Slot(0)->Constraint, ">");
    EXPECT_NE(c->Conditions->Items(0)->Fact, r->Conditions->Items(0)->Fact);

    std::shared_ptr<TRule> kept;
    ASSERT_EQ(kb->CopyRule(1, r.get(), kept), 0);
    EXPECT_EQ(kept->ID, "R001");
    EXPECT_EQ(kept->Actions->Items(0)->Fact->ID, "F005") << "rule facts always take a new identifier";
}

TEST(CopyScale, CopiesTermsDeeplyUnderTheirNames)
{
    auto kb = fixture::base();
    auto s = fixture::scale("S002", "Temperature", {"low", "high"});
    s->Description = "d";
    s->Min = "0";
    s->Max = "40";
    s->UnitsName = "C";
    s->FType = "Analytical triangle";
    s->DrawParams->SetText("a=1\r\nb=2\r\n");
    s->Term(1)->ListOfValues->SetText("20\r\n40\r\n");
    s->Term(1)->Len = 2;
    s->Term(1)->FType = "Tabular";
    std::shared_ptr<TFScale> c;
    ASSERT_EQ(kb->CopyScale(0, s.get(), c), 0);
    EXPECT_EQ(c->ID, "S001");
    EXPECT_EQ(c->Name, "Temperature");
    EXPECT_EQ(c->Min, "0");
    EXPECT_EQ(c->Max, "40");
    EXPECT_EQ(c->UnitsName, "C");
    EXPECT_EQ(c->Len, 2);
    EXPECT_EQ(c->FType, "Analytical triangle");
    EXPECT_EQ(c->DrawParams->Text(), "a=1\r\nb=2\r\n");
    ASSERT_EQ(c->TermCount(), 2);
    EXPECT_EQ(c->ListOfValues->Strings(1), "high");
    const TFVar* term = c->Term(1);
    ASSERT_NE(term, nullptr);
    EXPECT_NE(term, s->Term(1));
    EXPECT_EQ(term->ID, "V002");
    EXPECT_EQ(term->FScaleName, "Temperature");
    EXPECT_EQ(term->ListOfValues->Text(), "20\r\n40\r\n");
    EXPECT_EQ(term->Len, 2);
    EXPECT_EQ(term->FType, "Tabular");
}

TEST(CopyTask, SharesTheDecisionTableAndReleasesItOnce)
{
    auto kb = fixture::base();
    auto run = std::make_shared<TObject>();
    std::weak_ptr<TMCTask> table;
    std::shared_ptr<TTask> copy;
    {
        auto t = New<TTask>();
        t->ID = "P001";
        t->Name = "Diagnosis";
        t->Authors = "Petrov";
        t->task_Ver = "2";
        t->Platfotm = "Win32";
        t->Logo_file = "logo.bmp";
        t->Creation_date = "1.1.2024";
        t->Modification_date = "2.1.2024";
        t->CBRPResults->SetText("F001=0.9\r\n");
        t->F1 = fixture::fact("F010", "patient", {{"age", "40"}});
        t->K1 = kb.get();
        t->K2 = run;
        t->DSST = New<TMCTask>();
        table = t->DSST;
        ASSERT_EQ(kb->CopyTask(0, t.get(), copy), 0);
        EXPECT_EQ(copy->DSST, t->DSST);
        EXPECT_EQ(copy->ID, "P001") << "no task in the base yet";
        EXPECT_EQ(copy->Platfotm, "");
        EXPECT_EQ(copy->Authors, "Petrov");
        EXPECT_EQ(copy->task_Ver, "2");
        EXPECT_EQ(copy->Logo_file, "logo.bmp");
        EXPECT_EQ(copy->Modification_date, "2.1.2024");
        EXPECT_EQ(copy->CBRPResults->Text(), "F001=0.9\r\n");
        EXPECT_EQ(copy->K1, kb.get());
        EXPECT_EQ(copy->K2, run);
        ASSERT_NE(copy->F1, nullptr);
        EXPECT_NE(copy->F1, t->F1);
        EXPECT_EQ(copy->F1->ID, "F010") << "the query case keeps its identifier";
    }
    EXPECT_FALSE(table.expired()) << "the copy still holds the table";
    copy.reset();
    EXPECT_TRUE(table.expired());
}

TEST(CopyTask, TaskWithoutQueryCaseCopiesWithoutOne)
{
    auto kb = fixture::base();
    auto t = New<TTask>();
    t->ID = "P004";
    std::shared_ptr<TTask> copy;
    EXPECT_EQ(kb->CopyTask(1, t.get(), copy), 0);
    EXPECT_EQ(copy->F1, nullptr);
    EXPECT_EQ(copy->DSST, nullptr);
}

TEST(CopyPkg, CopiesTheFourFields)
{
    auto kb = fixture::base();
    TTmObj p;
    p.ID = "100";
    p.Name = "Pumps";
    p.ID_Root = "99";
    p.ID2 = 13;
    std::shared_ptr<TTmObj> c;
    ASSERT_EQ(kb->CopyPkg(&p, c), 0);
    EXPECT_EQ(c->ID, "100");
    EXPECT_EQ(c->Name, "Pumps");
    EXPECT_EQ(c->ID_Root, "99");
    EXPECT_EQ(c->ID2, 13);
}

class TemplateClone : public ::testing::TestWithParam<int> {};

TEST_P(TemplateClone, ReplacesSlotsAndTakesNameOnlyInModeOne)
{
    const int m = GetParam();
    auto src = fixture::templ("T009", "pressure", {{"sys", "120"}, {"dia", "80"}}, "Pressure");
    src->Description = "blood";
    src->DrawParams->Add("x=5");
    src->PackageName = "7";
    auto dst = fixture::templ("T001", "old", {{"a", "1"}, {"b", "2"}, {"c", "3"}}, "Old");
    dst->Description = "old one";
    dst->PackageName = "3";
    ASSERT_EQ(dst->MakeACloneFrom(m, src.get()), 0);
    EXPECT_EQ(dst->ID, "T001");
    EXPECT_EQ(dst->PackageName, "3");
    EXPECT_EQ(dst->ShortName, "pressure");
    EXPECT_EQ(dst->DrawParams->Text(), "x=5\r\n");
    EXPECT_EQ(dst->Name, m == 1 ? "Pressure" : "Old");
    EXPECT_EQ(dst->Description, m == 1 ? "blood" : "old one");
    ASSERT_EQ(dst->SlotCount(), 2);
    EXPECT_EQ(dst->Slot(1)->ShortName, "dia");
    EXPECT_NE(dst->Slot(0), src->Slot(0));
}

INSTANTIATE_TEST_SUITE_P(Modes, TemplateClone, ::testing::Values(0, 1));

TEST(Clone, ElementClonedFromItselfKeepsItsContent)
{
    auto t = fixture::templ("T001", "t", {{"a", "1"}});
    EXPECT_EQ(t->MakeACloneFrom(1, t.get()), 0);
    EXPECT_EQ(t->SlotCount(), 1);
    auto f = fixture::fact("F001", "t", {{"a", "1"}});
    EXPECT_EQ(f->MakeACloneFrom(f.get()), 0);
    EXPECT_EQ(f->SlotCount(), 1);
    auto s = fixture::scale("S001", "s", {"low", "high"});
    EXPECT_EQ(s->CopyFrom(s.get()), 0);
    EXPECT_EQ(s->TermCount(), 2);
}

TEST(Clone, FactKeepsIdentityHashPackagesAndDrawing)
{
    auto src = fixture::fact("F009", "pulse", {{"rate", "60"}}, "Pulse");
    src->Description = "d";
    src->Mode = "0";
    src->Hash = "new";
    auto dst = fixture::fact("F001", "old", {{"x", "1"}, {"y", "2"}}, "Old");
    dst->Hash = "old";
    dst->PackageName = "4";
    dst->DrawParams->Add("x=1");
    ASSERT_EQ(dst->MakeACloneFrom(src.get()), 0);
    EXPECT_EQ(dst->ID, "F001");
    EXPECT_EQ(dst->Hash, "old");
    EXPECT_EQ(dst->PackageName, "4");
    EXPECT_EQ(dst->DrawParams->Text(), "x=1\r\n");
    EXPECT_EQ(dst->Name, "Pulse");
    EXPECT_EQ(dst->ShortName, "pulse");
    EXPECT_EQ(dst->Description, "d");
    EXPECT_EQ(dst->Mode, "0");
    ASSERT_EQ(dst->SlotCount(), 1);
    EXPECT_EQ(dst->Slot(0)->Value, "60");
    EXPECT_EQ(dst->MakeACloneFrom(nullptr), -1);
}

TEST(Clone, RuleTakesFactIdentifiersFromTheGivenBase)
{
    auto kb = fixture::base();
    kb->Facts->Add(fixture::fact("F020", "x"));
    auto src = fixture::rule("R009", "r9", {fixture::condition(fixture::fact("C001", "a", {{"s", "1"}}))},
                             {fixture::action(fixture::fact("A001", "b", {{"s", "2"}})),
                              fixture::action(fixture::fact("A002", "c", {{"s", "3"}}), "rem")});
    src->Salience = "3";
    src->CF = "0.5";
    src->Hash = "h9";
    auto dst = fixture::rule("R001", "r1", {fixture::condition(fixture::fact("C001", "old")),
                                            fixture::condition(fixture::fact("C002", "old"))});
    dst->Hash = "h1";
    ASSERT_EQ(dst->MakeACloneFrom(kb.get(), src.get()), 0);
    EXPECT_EQ(dst->ID, "R001");
    EXPECT_EQ(dst->Hash, "h1");
    EXPECT_EQ(dst->ShortName, "r9");
    EXPECT_EQ(dst->Salience, "3");
    EXPECT_EQ(dst->CF, "0.5");
    ASSERT_EQ(dst->Conditions->Count(), 1);
    ASSERT_EQ(dst->Actions->Count(), 2);
    EXPECT_EQ(dst->Actions->Items(1)->Operator, "rem");
    EXPECT_EQ(dst->Conditions->Items(0)->Fact->ID, "F021");
    EXPECT_EQ(dst->Actions->Items(1)->Fact->ID, "F021");
    EXPECT_EQ(dst->Actions->Items(1)->Fact->Slot(0)->Value, "3");
    EXPECT_EQ(dst->MakeACloneFrom(nullptr, src.get()), -1);
}

TEST(CopyFrom, SlotTransliteratesTheServiceName)
{
    TSlot src;
    src.Name = "Давление";
    src.ShortName = "Давление";
    src.Value = "120";
    src.DataType = "Number";
    TSlot dst;
    ASSERT_EQ(dst.CopyFrom(&src), 0);
    EXPECT_EQ(dst.ShortName, "Davlenie");
    EXPECT_EQ(dst.Name, "Давление");
    EXPECT_EQ(dst.DataType, "Number");
}

TEST(CopyFrom, ScaleReplacesItsTermsAndKeepsIdentityUnitsAndType)
{
    auto src = fixture::scale("S005", "Speed", {"slow", "fast"});
    src->Min = "0";
    src->Max = "100";
    src->UnitsName = "km/h";
    src->FType = "Tabular";
    src->DrawParams->Add("x=1");
    auto dst = fixture::scale("S001", "Old", {"a", "b", "c"});
    dst->UnitsName = "m";
    ASSERT_EQ(dst->CopyFrom(src.get()), 0);
    EXPECT_EQ(dst->ID, "S001");
    EXPECT_EQ(dst->Name, "Speed");
    EXPECT_EQ(dst->UnitsName, "m");
    EXPECT_EQ(dst->FType, "");
    EXPECT_EQ(dst->Max, "100");
    EXPECT_EQ(dst->Len, 2);
    EXPECT_EQ(dst->DrawParams->Text(), "x=1\r\n");
    ASSERT_EQ(dst->TermCount(), 2);
    EXPECT_EQ(dst->ListOfValues->Strings(0), "slow");
    EXPECT_NE(dst->Term(0), src->Term(0));
    EXPECT_EQ(dst->Term(0)->ID, "V001");
}

TEST(CopyFrom, TermCopiesItsMembershipFunctionButNotItsLength)
{
    auto src = New<TFVar>();
    src->Name = "warm";
    src->Description = "d";
    src->FScaleName = "Temperature";
    src->ListOfValues->SetText("0\r\n1\r\n");
    src->FType = "Tabular";
    src->UnitsName = "C";
    src->Len = 2;
    src->ID = "V005";
    auto dst = New<TFVar>();
    ASSERT_EQ(dst->CopyFrom(src.get()), 0);
    EXPECT_EQ(dst->ListOfValues->Text(), "0\r\n1\r\n");
    EXPECT_EQ(dst->FScaleName, "Temperature");
    EXPECT_EQ(dst->UnitsName, "C");
    EXPECT_EQ(dst->FType, "Tabular");
    EXPECT_EQ(dst->Len, 0);
    EXPECT_EQ(dst->ID, "");
}

TEST(CopyFrom, DictionaryCopiesNamesAndValuesAsText)
{
    auto src = New<TCDictionary>();
    src->FName = "Dic/med.dic";
    src->Name = "Medicine";
    src->Description = "d";
    src->Names->SetText("pulse\r\nage\r\n");
    src->Values->SetText("Пульс\r\nВозраст\r\n");
    auto dst = New<TCDictionary>();
    dst->Names->Add("stale");
    ASSERT_EQ(dst->Copy(src.get()), 0);
    EXPECT_EQ(dst->FName, "Dic/med.dic");
    EXPECT_EQ(dst->Name, "Medicine");
    EXPECT_EQ(dst->Description, "d");
    EXPECT_EQ(dst->Names->Text(), "pulse\r\nage\r\n");
    EXPECT_EQ(dst->Values->Text(), "Пульс\r\nВозраст\r\n");
    EXPECT_EQ(dst->Copy(nullptr), -1);
}

TEST(AppendOnly, NewIdFollowsAppendsAndRemovalsWhileTheScopeLives)
{
    auto kb = fixture::base();
    kb->Facts->Add(fixture::fact("F003", "a"));
    {
        TKnowledgeBase::TAppendOnly filling(*kb);
        EXPECT_EQ(kb->NewID("F"), "F004");
        kb->Facts->Add(fixture::fact("F010", "a"));
        EXPECT_EQ(kb->NewID("F"), "F011");
        std::shared_ptr<TFact> copy;
        kb->CopyFact(0, kb->Facts->Items(0), copy);
        EXPECT_EQ(copy->ID, "F011");
        kb->Facts->Add(copy);
        EXPECT_EQ(kb->NewID("F"), "F012");
        EXPECT_EQ(kb->NewID("T"), "T001");
        kb->Templates->Add(fixture::templ("T007", "t"));
        EXPECT_EQ(kb->NewID("T"), "T008");
        kb->Facts->Delete(2);
        kb->Facts->Delete(1);
        EXPECT_EQ(kb->NewID("F"), "F004") << "a shorter list is read again";
    }
    kb->Facts->Items(0)->ID = "F100";
    EXPECT_EQ(kb->NewID("F"), "F101") << "nothing is remembered once the scope is gone";
}

TEST(AppendOnly, NestedScopesRememberUntilTheOutermostEnds)
{
    auto kb = fixture::base();
    kb->Rules->Add(fixture::rule("R001", "r"));
    TKnowledgeBase::TAppendOnly outer(*kb);
    {
        TKnowledgeBase::TAppendOnly inner(*kb);
        EXPECT_EQ(kb->NewID("R"), "R002");
    }
    // changing an identifier in place breaks the scope's promise: the memo does not see it
    kb->Rules->Items(0)->ID = "R050";
    EXPECT_EQ(kb->NewID("R"), "R002");
}

} // namespace

// The operations log: entries, their list, and undo bringing back every open base exactly.
#include "BaseDump.h"
#include "RichBase.h"
#include "storage/OpenBases.h"
#include "storage/OperationsLog.h"

#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace {

using fixture::richBase;

class OperationsLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        open.Add(richBase(QStringLiteral("A")));
        open.Add(richBase(QStringLiteral("B")));
    }

    QString state() const { return dump::Of(open.List()); }
    TKnowledgeBase& A() const { return *open[0]; }
    const TActionItem& entry(int i) const { return *log.Items()[i]; }

    TOpenBases open;
    TOperationsLog log{open};
};

TEST_F(OperationsLogTest, UndoBringsBackEveryOpenBaseExactly)
{
    const QString before = state();
    ASSERT_EQ(log.MakeDump(QStringLiteral("first"), TOperationsLog::Open), 1);

    // Changes of every sort: fields, deletions, order, a base added and one closed.
    A().Name = QStringLiteral("renamed");
    A().Facts->Delete(1);
    A().Rules->Items(0)->Conditions->Exchange(0, 1);
    A().Templates->Items(0)->Slots->Items(1)->Value = QStringLiteral("changed");
    A().TempPackageList->SetValueFromIndex(0, QStringLiteral("Folk"));
    open[1]->Tasks->Clear();
    open.Add(richBase(QStringLiteral("C")));
    open.RemoveByID(open[1]->ID);
    ASSERT_NE(state(), before);

    ASSERT_EQ(log.LoadDump(0), 0);
    ASSERT_EQ(open.Count(), 2);
    EXPECT_EQ(state(), before);
}

TEST_F(OperationsLogTest, RestoredBasesKeepTheirLinksAmongThemselves)
{
    // A task of base A that belongs to base B must follow B's copy.
    A().Tasks->Items(1)->K1 = open[1];
    ASSERT_EQ(log.MakeDump(QStringLiteral("links"), TOperationsLog::Edit), 1);
    const QString before = state();
    ASSERT_EQ(log.LoadDump(0), 0);
    EXPECT_EQ(state(), before); // positions of K1, the query case, tables and messages

    const TKnowledgeBase& a = A();
    const TTask& t1 = *a.Tasks->Items(0);
    const TTask& t2 = *a.Tasks->Items(1);
    EXPECT_EQ(t1.F1.get(), a.Facts->Items(0)) << "the query case stays one of the base's facts";
    EXPECT_EQ(t1.K1, &a);
    EXPECT_EQ(t2.K1, open[1]);
    ASSERT_TRUE(t1.DSST);
    EXPECT_EQ(t1.DSST, t2.DSST) << "tasks that shared a decision table share its copy";
    EXPECT_NE(t1.DSST, entry(0).KBs->Items(0)->Tasks->Items(0)->DSST) << "not the snapshot's own table";
    ASSERT_GT(a.CErrors->Count(), 0);
    for (int i = 0; i < a.CErrors->Count(); ++i)
        EXPECT_NE(a.CErrors->Objects(i), nullptr) << a.CErrors->Strings(i).toStdString();
}

TEST_F(OperationsLogTest, EditsAfterAnUndoNeverReachTheSnapshot)
{
    const QString before = state();
    log.MakeDump(QStringLiteral("first"), TOperationsLog::Open);
    ASSERT_EQ(log.LoadDump(0), 0);
    A().Facts->Items(0)->Slot(0)->Value = QStringLiteral("edited");
    A().FScales->Items(0)->Term(0)->ListOfValues->Add(QStringLiteral("9"));
    A().Tasks->Items(0)->DSST->A->Add(QStringLiteral("more"));
    A().Rules->Items(0)->Actions->Items(0)->Fact->Slot(0)->Value = QStringLiteral("no");
    ASSERT_EQ(log.LoadDump(0), 0);
    EXPECT_EQ(state(), before);
}

TEST_F(OperationsLogTest, UnchangedElementsShareTheirFrozenCopiesBetweenEntries)
{
    log.MakeDump(QStringLiteral("one"), TOperationsLog::Open);
    A().Facts->Items(1)->Slot(0)->Value = QStringLiteral("8");
    log.MakeDump(QStringLiteral("two"), TOperationsLog::Edit);

    const TKnowledgeBase& newer = *entry(0).KBs->Items(0);
    const TKnowledgeBase& older = *entry(1).KBs->Items(0);
    EXPECT_EQ(newer.Facts->Shared(0), older.Facts->Shared(0));
    EXPECT_NE(newer.Facts->Shared(1), older.Facts->Shared(1)) << "the edited fact is copied again";
    EXPECT_EQ(newer.Rules->Shared(0), older.Rules->Shared(0));
    EXPECT_EQ(newer.Tasks->Shared(0), older.Tasks->Shared(0));
    EXPECT_NE(newer.Facts->Shared(0), A().Facts->Shared(0)) << "a snapshot never holds a live element";

    // After an undo the restored elements are recognised as the frozen ones they came from.
    ASSERT_EQ(log.LoadDump(1), 0);
    log.MakeDump(QStringLiteral("three"), TOperationsLog::Edit);
    EXPECT_EQ(entry(0).KBs->Items(0)->Facts->Shared(1), older.Facts->Shared(1));
    EXPECT_EQ(entry(0).KBs->Items(1)->Templates->Shared(0), entry(2).KBs->Items(1)->Templates->Shared(0));
}

TEST_F(OperationsLogTest, EntriesAreListedNewestFirstWithTimeNameAndKind)
{
    EXPECT_EQ(log.MakeDump(QStringLiteral("Open: knowledge base"), TOperationsLog::Open), 1);
    EXPECT_EQ(log.MakeDump(QStringLiteral("Edit the knowledge base: A"), TOperationsLog::Edit), 2);
    ASSERT_EQ(log.Count(), 2);
    EXPECT_EQ(entry(0).ID, 2);
    EXPECT_EQ(entry(1).ID, 1);
    const auto items = log.LoadAList();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Kind, TOperationsLog::Edit);
    EXPECT_EQ(items[1].Kind, TOperationsLog::Open);
    const QRegularExpression caption(QStringLiteral(R"(^\d\d:\d\d:\d\d Open: knowledge base$)"));
    EXPECT_TRUE(caption.match(items[1].Caption).hasMatch()) << items[1].Caption.toStdString();
    EXPECT_EQ(entry(1).KBs->Count(), 2);
    EXPECT_EQ(log.LoadDump(2), -1);
    EXPECT_EQ(log.LoadDump(-1), -1);
}

TEST_F(OperationsLogTest, UndoMakesAnEntryThenBringsBackTheChosenOne)
{
    const QString before = state();
    log.MakeDump(QStringLiteral("Open: knowledge base"), TOperationsLog::Open);
    A().Name = QStringLiteral("later");
    const QString chosen = log.Caption(0);
    ASSERT_EQ(log.UndoTo(0), 0);
    ASSERT_EQ(log.Count(), 2);
    EXPECT_EQ(entry(0).Kind, TOperationsLog::Undo);
    EXPECT_EQ(entry(0).Name, QStringLiteral("Undo: ") + chosen);
    EXPECT_EQ(state(), before);
    // The undo entry itself holds the state before the undo.
    ASSERT_EQ(log.LoadDump(0), 0);
    EXPECT_EQ(A().Name, QStringLiteral("later"));
}

TEST_F(OperationsLogTest, CopyKBsMakesIndependentExactCopies)
{
    const QString before = state();
    TList<TKnowledgeBase> copies;
    copies.Add(New<TKnowledgeBase>()); // emptied first
    const std::vector<const TKnowledgeBase*> src{open[0], open[1]};
    ASSERT_EQ(TActionItem::CopyKBs(src, copies), 0);
    ASSERT_EQ(copies.Count(), 2);
    EXPECT_EQ(dump::Of(copies), before);
    copies[0]->Templates->Items(0)->Slot(0)->Value = QStringLiteral("x");
    copies[0]->TempPackageList->ObjectAs<TTmObj>(0)->Name = QStringLiteral("x");
    EXPECT_EQ(state(), before);
}

// Every stored field must be both copied and compared: after a change
// between two entries, each entry brings back its own state.
struct Mutation {
    const char* name;
    std::function<void(TKnowledgeBase&)> apply;
};

void PrintTo(const Mutation& m, std::ostream* os)
{
    *os << m.name;
}

class FieldChangeTest : public OperationsLogTest, public ::testing::WithParamInterface<Mutation> {};

TEST_P(FieldChangeTest, EachEntryKeepsItsOwnState)
{
    const QString original = state();
    log.MakeDump(QStringLiteral("before"), TOperationsLog::Edit);
    GetParam().apply(A());
    const QString changed = state();
    ASSERT_NE(changed, original) << "the change must show in the dump";
    log.MakeDump(QStringLiteral("after"), TOperationsLog::Edit);

    ASSERT_EQ(log.LoadDump(1), 0);
    EXPECT_EQ(state(), original);
    ASSERT_EQ(log.LoadDump(0), 0);
    EXPECT_EQ(state(), changed);
}

TFact& fact0(TKnowledgeBase& kb)
{
    return *kb.Facts->Items(0);
}
TRule& rule0(TKnowledgeBase& kb)
{
    return *kb.Rules->Items(0);
}
TTask& task(TKnowledgeBase& kb, int i)
{
    return *kb.Tasks->Items(i);
}

const Mutation kMutations[] = {
    {"BaseHeader", [](TKnowledgeBase& kb) { kb.Kind = 1; kb.FileName = "/x.ekb"; kb.ShortName = "s"; }},
    {"VarValue", [](TKnowledgeBase& kb) { kb.Vars->Items(0)->Value = "11"; }},
    {"VarPackage", [](TKnowledgeBase& kb) { kb.Vars->Items(0)->RootPackageName = "r2"; }},
    {"TemplateSlotConstraint", [](TKnowledgeBase& kb) { kb.Templates->Items(0)->Slot(1)->Constraint = "<"; }},
    {"TemplateDrawParams", [](TKnowledgeBase& kb) { kb.Templates->Items(0)->DrawParams->SetValue("X", "6"); }},
    {"TemplateSlotOrder", [](TKnowledgeBase& kb) { kb.Templates->Items(0)->Slots->Exchange(0, 1); }},
    {"FactSlotValue", [](TKnowledgeBase& kb) { fact0(kb).Slot(0)->Value = "42"; }},
    {"FactSlotDataType", [](TKnowledgeBase& kb) { fact0(kb).Slot(1)->DataType = "Symbol"; }},
    {"FactModeAndHash", [](TKnowledgeBase& kb) { fact0(kb).Mode = "0"; fact0(kb).Hash = "h2"; }},
    {"FactPackage", [](TKnowledgeBase& kb) { fact0(kb).PackageName = ""; }},
    {"FactOrder", [](TKnowledgeBase& kb) { kb.Facts->Exchange(0, 1); }},
    {"RuleSalienceAndCF", [](TKnowledgeBase& kb) { rule0(kb).Salience = "1"; rule0(kb).CF = "1"; }},
    {"RuleConditionOperator", [](TKnowledgeBase& kb) { rule0(kb).Conditions->Items(1)->Operator = "and"; }},
    {"RuleConditionConstraint",
     [](TKnowledgeBase& kb) { rule0(kb).Conditions->Items(0)->Fact->Slot(0)->Constraint = "<"; }},
    {"RuleActionFact", [](TKnowledgeBase& kb) { rule0(kb).Actions->Items(0)->Fact->ID = "F099"; }},
    {"RuleDrawParams", [](TKnowledgeBase& kb) { rule0(kb).DrawParams->Clear(); }},
    {"GRuleComponentSlot", [](TKnowledgeBase& kb) { kb.GRules->Items(0)->Conditions->Items(0)->Slot(0)->Value = "1"; }},
    {"GRuleActionRemoved", [](TKnowledgeBase& kb) { kb.GRules->Items(0)->Actions->Clear(); }},
    {"FunctionBody", [](TKnowledgeBase& kb) { kb.Functions->Items(0)->Body = "(+ ?x ?x)"; }},
    {"ArgumentConstraint", [](TKnowledgeBase& kb) { kb.Functions->Items(0)->Args->Items(0)->Constraint = "d"; }},
    {"ScaleBounds", [](TKnowledgeBase& kb) { kb.FScales->Items(0)->Max = "3"; kb.FScales->Items(0)->Len = 4; }},
    {"TermPoints", [](TKnowledgeBase& kb) { kb.FScales->Items(0)->Term(0)->ListOfValues->SetText("0\r\n0.5\r\n"); }},
    {"TermLen", [](TKnowledgeBase& kb) { kb.FScales->Items(0)->Term(1)->Len = 7; }},
    {"TermName", [](TKnowledgeBase& kb) { kb.FScales->Items(0)->ListOfValues->SetString(1, "tall"); }},
    {"StandAloneFuzzyVar", [](TKnowledgeBase& kb) { kb.FVars->Items(0)->Description = "d"; }},
    {"TaskFields", [](TKnowledgeBase& kb) { task(kb, 0).Platfotm = "Linux"; task(kb, 0).Logo_file = ""; }},
    {"TaskResults", [](TKnowledgeBase& kb) { task(kb, 0).CBRPResults->Add("F002=0.1"); }},
    {"SharedQueryCaseContent", [](TKnowledgeBase& kb) { fact0(kb).Name = "Anna"; }},
    {"QueryCaseMovedToAnotherFact", [](TKnowledgeBase& kb) { task(kb, 0).F1 = kb.Facts->Shared(1); }},
    {"PrivateQueryCase", [](TKnowledgeBase& kb) { task(kb, 1).F1->Slot(0)->Value = "4"; }},
    {"DecisionTableContent", [](TKnowledgeBase& kb) { task(kb, 0).DSST->C->Add("c2"); }},
    {"DecisionTableNested",
     [](TKnowledgeBase& kb) { task(kb, 1).DSST->S->ObjectAs<TLineList>(0)->SetString(0, "0.7"); }},
    {"DecisionTableNoLongerShared", [](TKnowledgeBase& kb) { task(kb, 1).DSST = fixture::decisionTable("A"); }},
    {"TaskRunBase", [](TKnowledgeBase& kb) { task(kb, 0).K2 = std::make_shared<TKnowledgeBase>(); }},
    {"PackageLine", [](TKnowledgeBase& kb) { kb.RulePackageList->SetValueFromIndex(0, "Other"); }},
    {"PackageObject", [](TKnowledgeBase& kb) { kb.TempPackageList->ObjectAs<TTmObj>(1)->ID_Root = ""; }},
    {"IntegrityMessages", [](TKnowledgeBase& kb) { kb.Facts->Items(1)->ShortName = "nobody"; kb.CheckForCErrors(); }},
};

INSTANTIATE_TEST_SUITE_P(Fields, FieldChangeTest, ::testing::ValuesIn(kMutations),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

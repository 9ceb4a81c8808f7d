// Undo after the changes the windows make through the edit runner, on bases whose lists are
// long enough for a change to move elements far from where the last entry saw them: the
// bases come back exactly, the elements that did not change move over to the brought-back
// base, and no element object is ever both live and in a snapshot, or twice in a list.
#include "BaseDump.h"
#include "RichBase.h"
#include "storage/EditRunner.h"
#include "storage/OpenBases.h"
#include "storage/OperationsLog.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace {

using namespace fixture;

// The rich base and as many facts, rules and templates again, each of its own content.
std::shared_ptr<TKnowledgeBase> longBase(const QString& tag)
{
    std::shared_ptr<TKnowledgeBase> kb = richBase(tag);
    for (int i = 0; i < 40; ++i) {
        const QString n = QString::number(100 + i);
        kb->Facts->Add(fact("F" + n, "person", {{"age", n}, {"name", "n" + n}}));
        kb->Templates->Add(templ("T" + n, "t" + n, {{"s", n}}));
        kb->Rules->Add(rule("R" + n, "r" + n, {condition(fact("F001", "person", {{"age", n, "", ">"}}))},
                            {action(fact("F002", "result", {{"ok", n}}))}));
    }
    return kb;
}

// Every element object the bases hold, down to slots and the facts of rule parts.
std::vector<const TObject*> elementObjects(const TList<TKnowledgeBase>& bases)
{
    std::vector<const TObject*> out;
    const auto slots = [&](const TList<TSlot>& l) {
        for (const auto& s : l)
            out.push_back(s.get());
    };
    for (const auto& kb : bases) {
        for (const auto& t : *kb->Templates) {
            out.push_back(t.get());
            slots(*t->Slots);
        }
        for (const auto& f : *kb->Facts) {
            out.push_back(f.get());
            slots(*f->Slots);
        }
        for (const auto& r : *kb->Rules) {
            out.push_back(r.get());
            for (const auto& c : *r->Conditions) {
                out.push_back(c.get());
                out.push_back(c->Fact.get());
                slots(*c->Fact->Slots);
            }
            for (const auto& a : *r->Actions) {
                out.push_back(a.get());
                out.push_back(a->Fact.get());
                slots(*a->Fact->Slots);
            }
        }
        for (const auto& g : *kb->GRules)
            out.push_back(g.get());
        for (const auto& v : *kb->Vars)
            out.push_back(v.get());
        for (const auto& fn : *kb->Functions)
            out.push_back(fn.get());
        for (const auto& s : *kb->FScales)
            out.push_back(s.get());
        for (const auto& v : *kb->FVars)
            out.push_back(v.get());
        for (const auto& t : *kb->Tasks)
            out.push_back(t.get());
    }
    return out;
}

class UndoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        open.Add(longBase("A"));
        open.Add(longBase("B"));
    }

    QString state() const { return dump::Of(open.List()); }
    TKnowledgeBase& A() const { return *open[0]; }

    // No live element object is held by a snapshot, and none stands twice in the live bases.
    void expectNothingShared() const
    {
        const auto live = elementObjects(open.List());
        const std::set<const TObject*> liveSet(live.begin(), live.end());
        EXPECT_EQ(liveSet.size(), live.size()) << "an element object stands twice in the live bases";
        for (int e = 0; e < log.Count(); ++e)
            for (const TObject* o : elementObjects(*log.Items()[e]->KBs))
                ASSERT_EQ(liveSet.count(o), 0u) << "entry " << e << " holds a live element";
    }

    TOpenBases open;
    TOperationsLog log{open};
    TEditRunner edits{log};
};

struct Change {
    const char* name;
    std::function<void(TOpenBases&)> apply;
};

void PrintTo(const Change& c, std::ostream* os)
{
    *os << c.name;
}

class EditUndoTest : public UndoTest, public ::testing::WithParamInterface<Change> {};

// The change through the edit runner, then undo from the list; then the undo's own entry
// and the change's entry brought back in turn, and the change made once more without an
// entry before an earlier entry is brought back again.
TEST_P(EditUndoTest, UndoBringsBackExactlyWhatWasBeforeTheChange)
{
    const QString original = state();
    ASSERT_EQ(edits.Run(GetParam().name, TOperationsLog::Edit, [&] {
        GetParam().apply(open);
        return true;
    }),
              TEditOutcome::Applied);
    const QString changed = state();
    ASSERT_NE(changed, original) << "the change must show in the dump";
    expectNothingShared();

    ASSERT_EQ(log.UndoTo(0), 0);
    EXPECT_EQ(state(), original);
    expectNothingShared();

    ASSERT_EQ(log.LoadDump(0), 0);
    EXPECT_EQ(state(), changed) << "the undo's entry holds the state it undid";
    expectNothingShared();
    ASSERT_EQ(log.LoadDump(1), 0);
    EXPECT_EQ(state(), original);

    GetParam().apply(open); // no entry: found by comparison alone
    ASSERT_EQ(log.LoadDump(1), 0);
    EXPECT_EQ(state(), original);
    expectNothingShared();
}

TKnowledgeBase& base0(TOpenBases& o)
{
    return *o[0];
}

std::shared_ptr<TFact> copyOfFact(const TFact& f)
{
    auto c = New<TFact>();
    c->MakeACloneFrom(&f);
    c->ID = f.ID;
    return c;
}

const Change kChanges[] = {
    {"SlotValueFarDown", [](TOpenBases& o) { base0(o).Facts->Items(35)->Slot(0)->Value = "changed"; }},
    {"RulePartSlot", [](TOpenBases& o) { base0(o).Rules->Items(20)->Conditions->Items(0)->Fact->Slot(0)->Value = "1"; }},
    {"FirstFactDeleted", [](TOpenBases& o) { base0(o).Facts->Delete(0); }},
    {"ManyFactsDeleted",
     [](TOpenBases& o) {
         for (int i = 0; i < 12; ++i)
             base0(o).Facts->Delete(5);
     }},
    {"FactInsertedFirst", [](TOpenBases& o) { base0(o).Facts->Insert(0, fact("F999", "person", {{"age", "1"}})); }},
    {"FactAppended", [](TOpenBases& o) { base0(o).Facts->Add(fact("F998", "person")); }},
    {"LastFactMovedFirst", [](TOpenBases& o) { base0(o).Facts->Move(base0(o).Facts->Count() - 1, 0); }},
    {"RulesReversed",
     [](TOpenBases& o) {
         auto& rules = base0(o).Rules->Raw();
         std::reverse(rules.begin(), rules.end());
     }},
    {"FactsSwappedAcrossBases",
     [](TOpenBases& o) {
         std::swap(base0(o).Facts->Raw()[10], o[1]->Facts->Raw()[30]);
     }},
    {"FactReplacedByEditedCopy",
     [](TOpenBases& o) {
         // how the editors apply an edit: a copy is changed, then takes the element's place
         auto c = copyOfFact(*base0(o).Facts->Items(12));
         c->Slot(1)->Value = "edited";
         base0(o).Facts->Raw()[12] = c;
     }},
    {"FactReplacedByEqualCopy",
     [](TOpenBases& o) {
         base0(o).Facts->Raw()[13] = copyOfFact(*base0(o).Facts->Items(13));
         base0(o).Facts->Items(14)->Name = "renamed";
     }},
    {"FactCopiedTwiceIntoTheList",
     [](TOpenBases& o) {
         base0(o).Facts->Add(copyOfFact(*base0(o).Facts->Items(3)));
         base0(o).Facts->Add(copyOfFact(*base0(o).Facts->Items(3)));
     }},
    // texts that keep their length, or their characters, while what they hold changes
    {"SlotValueChangedInPlace", [](TOpenBases& o) { base0(o).Facts->Items(36)->Slot(0)->Value[0] = QLatin1Char('x'); }},
    {"EqualLengthValuesSwapped",
     [](TOpenBases& o) { std::swap(base0(o).Facts->Items(37)->Slot(0)->Value, base0(o).Facts->Items(38)->Slot(0)->Value); }},
    {"SameNameWrittenBackThenLastFieldChanged",
     [](TOpenBases& o) {
         TFact& f = *base0(o).Facts->Items(39);
         f.Name = QString(f.Name.constData(), f.Name.size());
         f.Slot(1)->Constraint = "<";
     }},
    {"SlotValueEmptied", [](TOpenBases& o) { base0(o).Facts->Items(40)->Slot(1)->Value.clear(); }},
    {"SlotRemovedFromFact", [](TOpenBases& o) { base0(o).Facts->Items(41)->Slots->Delete(1); }},
    {"DrawingLineChanged", [](TOpenBases& o) { base0(o).Rules->Items(0)->DrawParams->SetString(0, "W=4"); }},
    {"RuleOperatorChanged", [](TOpenBases& o) { base0(o).Rules->Items(0)->Conditions->Items(1)->Operator = "an"; }},
    {"TermLengthChanged", [](TOpenBases& o) { base0(o).FVars->Items(0)->Len = 4; }},
    {"TemplateDeleted", [](TOpenBases& o) { base0(o).Templates->Delete(20); }},
    {"SlotsOfFactsFollowTemplates", [](TOpenBases& o) { base0(o).Sync(0); }},
    {"FactOrderMark", [](TOpenBases& o) { base0(o).FactOrderMark("0"); }},
    {"Hashes",
     [](TOpenBases& o) {
         base0(o).GetHashForFacts();
         base0(o).GetHashForRules();
     }},
    {"IntegrityCheck",
     [](TOpenBases& o) {
         base0(o).Facts->Items(30)->ShortName = "nobody";
         base0(o).CheckForCErrors();
     }},
    {"EverythingOfAnotherBaseCopiedIn", [](TOpenBases& o) { base0(o).CopyRFT_V3(o[1]); }},
    {"QueryCaseFactDeleted", [](TOpenBases& o) { base0(o).Facts->Delete(0); base0(o).Tasks->Delete(1); }},
    {"BaseClosed", [](TOpenBases& o) { o.RemoveByID(o[1]->ID); }},
    {"BaseOpened", [](TOpenBases& o) { o.Add(longBase("C")); }},
    {"BasesReordered",
     [](TOpenBases& o) {
         TList<TKnowledgeBase> l;
         l.Add(o.List().Shared(1));
         l.Add(o.List().Shared(0));
         o.Replace(std::move(l));
     }},
};

INSTANTIATE_TEST_SUITE_P(Changes, EditUndoTest, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UndoTest, UnchangedElementsMoveOverAndChangedOnesComeBackAsCopies)
{
    const TKnowledgeBase* replaced = open[0];
    const TFact* untouched = A().Facts->Items(20);
    const TFact* edited = A().Facts->Items(21);
    const TRule* rule = A().Rules->Items(5);
    edits.Run("edit", TOperationsLog::Edit, [&] {
        A().Facts->Items(21)->Slot(0)->Value = "99";
        return true;
    });
    ASSERT_EQ(log.UndoTo(0), 0);
    EXPECT_NE(open[0], replaced) << "the base comes back as a new base";
    EXPECT_EQ(A().Facts->Items(20), untouched);
    EXPECT_EQ(A().Rules->Items(5), rule);
    EXPECT_NE(A().Facts->Items(21), edited);
    EXPECT_EQ(A().Facts->Items(21)->Slot(0)->Value, "119");
}

TEST_F(UndoTest, TheReplacedBaseGivesUpItsElements)
{
    const std::shared_ptr<TKnowledgeBase> old = open.List().Shared(0);
    log.MakeDump("first", TOperationsLog::Edit);
    ASSERT_EQ(log.LoadDump(0), 0);
    ASSERT_NE(open[0], old.get());
    EXPECT_EQ(old->Facts->Count(), 0);
    EXPECT_EQ(old->Rules->Count(), 0);
    EXPECT_EQ(old->Tasks->Count(), 0);
    expectNothingShared();
}

TEST_F(UndoTest, OneObjectHeldTwiceByAListComesBackAsTwo)
{
    A().Facts->Add(A().Facts->Shared(7));
    const QString before = state();
    log.MakeDump("first", TOperationsLog::Edit);
    ASSERT_EQ(log.LoadDump(0), 0);
    EXPECT_EQ(state(), before);
    EXPECT_NE(A().Facts->Items(7), A().Facts->Last());
    A().Facts->Items(7)->Name = "one of them";
    EXPECT_NE(A().Facts->Last()->Name, "one of them");
}

TEST_F(UndoTest, ABaseOpenTwiceComesBackAsTwoBasesOfTheirOwn)
{
    const auto alone = [&](int i) {
        TList<TKnowledgeBase> one;
        one.Add(open.List().Shared(i));
        return dump::Of(one);
    };
    A().Tasks->Clear(); // a task's base would be the first of the two
    open.Add(open.List().Shared(0));
    const QString before = alone(0);
    log.MakeDump("first", TOperationsLog::Edit);
    log.MakeDump("second", TOperationsLog::Edit); // both places share the first's frozen copies
    ASSERT_EQ(log.LoadDump(0), 0);
    ASSERT_EQ(open.Count(), 3);
    EXPECT_NE(open[0], open[2]);
    EXPECT_EQ(alone(0), before);
    EXPECT_EQ(alone(2), before);
    expectNothingShared();
}

// A large element edited again and again leaves many stamps behind, which make way for the
// ones in use; every entry still comes back exactly.
TEST_F(UndoTest, ManyEditsOfOneLargeFactComeBackEntryByEntry)
{
    for (int i = 0; i < 3000; ++i)
        A().Facts->Items(5)->Slots->Add(std::make_shared<TSlot>(*A().Facts->Items(5)->Slot(0)));
    std::vector<QString> states{state()};
    for (int i = 0; i < 12; ++i) {
        edits.Run("edit", TOperationsLog::Edit, [&] {
            A().Facts->Items(5)->Slot(100 * i)->Value = QString::number(i);
            return true;
        });
        states.push_back(state());
    }
    for (int k = 0; k < 12; ++k) { // entry k stands before edit 11 - k
        ASSERT_EQ(log.LoadDump(k), 0);
        EXPECT_EQ(state(), states[static_cast<size_t>(11 - k)]) << "entry " << k;
    }
    ASSERT_EQ(log.UndoTo(0), 0);
    EXPECT_EQ(state(), states[11]);
    expectNothingShared();
}

// Undo, change, undo further back: each time from the bases the previous undo brought back.
TEST_F(UndoTest, RepeatedUndoesWalkBackThroughEveryEntry)
{
    std::vector<QString> states{state()};
    for (int i = 0; i < 4; ++i) {
        edits.Run("edit", TOperationsLog::Edit, [&] {
            A().Facts->Items(3 * i)->Slot(0)->Value = QString::number(i);
            A().Facts->Move(0, A().Facts->Count() - 1);
            return true;
        });
        states.push_back(state());
    }
    // entries newest first: the one before edit k stands at 3 - k
    ASSERT_EQ(log.UndoTo(1), 0); // back to before the third edit
    EXPECT_EQ(state(), states[2]);
    A().Facts->Items(1)->Name = "not logged";
    ASSERT_EQ(log.UndoTo(4), 0); // the first edit's entry, now one further down
    EXPECT_EQ(state(), states[0]);
    ASSERT_EQ(log.UndoTo(0), 0); // the last undo's entry holds the state with the name
    EXPECT_EQ(A().Facts->Items(1)->Name, "not logged");
    expectNothingShared();
}

} // namespace

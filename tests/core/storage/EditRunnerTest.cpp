// The edit runner: the log entry comes before the change, stays when the change is made and
// goes when it fails, so the operations list never shows what did not happen.
#include "ModelBuilders.h"
#include "storage/EditRunner.h"
#include "storage/OpenBases.h"
#include "storage/OperationsLog.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

class EditRunnerTest : public ::testing::Test {
protected:
    EditRunnerTest()
    {
        bases.Add(fixture::base(QStringLiteral("Garden")));
    }
    TOpenBases bases;
    TOperationsLog log{bases};
    TEditRunner edits{log};
};

TEST_F(EditRunnerTest, TheEntryHoldsTheStateBeforeAMadeChange)
{
    std::vector<TEditOutcome> refreshed;
    const auto outcome = edits.Run(QStringLiteral("Rename"), TOperationsLog::Edit, [&] {
        EXPECT_EQ(log.Count(), 1) << "the entry is taken before the change runs";
        bases[0]->Name = QStringLiteral("Orchard");
        return true;
    }, [&](TEditOutcome o) { refreshed.push_back(o); });
    EXPECT_EQ(outcome, TEditOutcome::Applied);
    EXPECT_EQ(refreshed, std::vector<TEditOutcome>{TEditOutcome::Applied});
    ASSERT_EQ(log.Count(), 1);
    EXPECT_EQ(log.Items()[0]->Name, QStringLiteral("Rename"));
    EXPECT_EQ(log.Items()[0]->Kind, TOperationsLog::Edit);
    ASSERT_EQ(log.UndoTo(0), 0);
    EXPECT_EQ(bases[0]->Name, QStringLiteral("Garden"));
}

TEST_F(EditRunnerTest, AFailedChangeLeavesNoEntry)
{
    ASSERT_EQ(edits.Run(QStringLiteral("Kept"), TOperationsLog::Create, [] { return true; }), TEditOutcome::Applied);
    int changes = 0;
    QObject::connect(&log, &TOperationsLog::Changed, [&] { ++changes; });

    const struct {
        const char* what;
        std::function<bool()> change;
        const char* failure;
    } cases[] = {
        {"refused", [] { return false; }, ""},
        {"threw", []() -> bool { throw std::runtime_error("disk full"); }, "disk full"},
        {"no change at all", {}, ""},
    };
    for (const auto& c : cases) {
        bool refreshed = false;
        const auto outcome = edits.Run(QStringLiteral("Lost"), TOperationsLog::Delete, c.change,
                                       [&](TEditOutcome o) { refreshed = o == TEditOutcome::Failed; });
        EXPECT_EQ(outcome, TEditOutcome::Failed) << c.what;
        EXPECT_TRUE(refreshed) << c.what << ": the caller's refresh runs after a failure too";
        ASSERT_EQ(log.Count(), 1) << c.what;
        EXPECT_EQ(log.Items()[0]->Name, QStringLiteral("Kept")) << c.what;
        EXPECT_EQ(edits.LastFailure(), QString::fromUtf8(c.failure)) << c.what;
    }
    EXPECT_EQ(changes, 6) << "the list hears of each entry made and of each taken away";
}

TEST_F(EditRunnerTest, UndoAfterADroppedEntryStillRestoresTheEarlierState)
{
    edits.Run(QStringLiteral("First"), TOperationsLog::Edit, [&] {
        bases[0]->Description = QStringLiteral("one");
        return true;
    });
    edits.Run(QStringLiteral("Half-done"), TOperationsLog::Edit, [&] {
        bases[0]->Description = QStringLiteral("two");
        return false;
    });
    ASSERT_EQ(log.Count(), 1);
    ASSERT_EQ(log.UndoTo(0), 0);
    EXPECT_EQ(bases[0]->Description, QString()) << "the state before the first change";
}

} // namespace

/*
 * Drives the test-run dialog over bases read by the run fixture. On page 0 the user chooses a
 * production base and sees its initial facts. Forward starts a run that does not block and moves
 * to page 1, and a second Forward after a finished run stores the prepared task. Tests wait
 * through runOver before reading LastRun, the recorded boxes or the label texts. Fake engine
 * scripts in the run folder make the engine crash or hang, and other tests cover integrity errors,
 * a base without facts, preselection, a missing language, cancelling and closing during a run.
 */
#include "RunPageFixture.h"
#include "model/Rule.h"
#include "model/Task.h"
#include "model/Template.h"
#include "plugins/PluginHost.h"
#include "reasoning/RRPManager.h"
#include "gui/reasoning/TestRunForm.h"
#include "storage/OpenBases.h"
#include "storage/OperationsLog.h"
#include "WaitUntil.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

namespace {

// A production base with a template and no facts.
std::shared_ptr<TKnowledgeBase> withoutFacts()
{
    auto kb = New<TKnowledgeBase>();
    kb->ID = "1";
    kb->Name = "Bare";
    kb->ShortName = "Bare";
    auto t = New<TTemplate>();
    t->ID = "T001";
    t->Name = "Engine";
    t->ShortName = "Engine";
    // No facts are added, which is what makes the dialog show no data and keep Next disabled.
    kb->Templates->Add(t);
    return kb;
}

// Adds a button lookup and two waits for the dialog tests on top of the run fixture.
class TestRunDialog : public RunPageFixture {
protected:
    static QPushButton* button(const QWidget& form, const char* name)
    {
        // Buttons are found by object name; the result is null when the form has no button of that
        // name.
        return form.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // Lets the dialog's first-activation work run.
    static void settle() { QTest::qWait(20); }
    // Waits for the run the results page started, and for its results to be laid out.
    static bool runOver(const TTestRunForm& form) { return WaitUntil([&] { return !form.IsRunning(); }); }
};

// Only car is offered, because patients is not a production base. An operations log is supplied so
// that storing the task can be counted as one create operation.
TEST_F(TestRunDialog, RunsTheSampleShowsTheFiredRulesAndOkStoresTheTask)
{
    TOpenBases open;
    open.Add(patients);
    open.Add(car);
    TOperationsLog log(open);
    // As the other tests show, the setup's second member takes language libraries, its third the
    // log and its last the preselected base, which is empty here.
    TTestRunForm form({{patients, car}, nullptr, &log, nullptr, {}});
    TKnowledgeBase* storedIn = nullptr;
    std::shared_ptr<TTask> stored;
    QObject::connect(&form, &TTestRunForm::TaskCreated, [&](TKnowledgeBase* kb, std::shared_ptr<TTask> task) {
        storedIn = kb;
        stored = std::move(task);
    });
    form.show();
    // Lets the first-activation work finish before texts and buttons are read.
    settle();

    ASSERT_EQ(form.RuleBases().size(), 1u) << "only production bases are offered";
    EXPECT_EQ(form.ChosenBase(), car);
    EXPECT_EQ(form.windowTitle(), "Testing the rule base");
    // A sample that passes its integrity check opens without any box.
    EXPECT_TRUE(boxes.isEmpty()) << "a clean base opens without a box to click away";
    EXPECT_TRUE(textsIn(&form).contains("To test the knowledge base, give the initial conditions"));
    EXPECT_TRUE(textsIn(&form).contains("Steps 1 and 2: choose the knowledge base and look at its initial facts"));
    EXPECT_TRUE(textsIn(&form).contains("Step 3: look at the results of the test run"));
    QPushButton* forward = button(form, "ForwardButton");
    ASSERT_TRUE(forward);
    EXPECT_EQ(form.Page(), 0);
    EXPECT_EQ(forward->text(), "Next >");
    EXPECT_TRUE(forward->isEnabled());
    EXPECT_FALSE(button(form, "BackButton")->isEnabled());
    EXPECT_TRUE(textsIn(&form).contains("Initial facts:"));
    form.grab().save(QDir::temp().filePath("orvex-test-run-start.png"));

    // The click starts the run and switches to page 1 at once, and runOver then waits for the
    // results.
    QTest::mouseClick(forward, Qt::LeftButton);
    ASSERT_EQ(form.Page(), 1);
    ASSERT_TRUE(runOver(form));
    ASSERT_TRUE(form.LastRun() && form.LastRun()->KB);
    const QStringList fired = form.LastRun()->KB->FiredRules;
    ASSERT_FALSE(fired.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(forward->text(), "Ok");
    EXPECT_TRUE(forward->isEnabled());
    // The first fired name is trimmed before the base looks it up, so padding around it does not
    // make the lookup fail.
    const int rule = car->IndexOfRuleByName(fired.first().trimmed());
    ASSERT_GE(rule, 0);
    EXPECT_TRUE(textsIn(&form).contains((*car->Rules)[rule]->Name)) << "the first fired rule is shown";
    // Pictures of the two pages, for a person to look at.
    form.grab().save(QDir::temp().filePath("orvex-test-run-results.png"));

    // The count before Ok gives the new task's index. Ok appends the prepared task to car, emits
    // TaskCreated with it and logs one create operation named after its ID.
    const int tasksBefore = car->Tasks->Count();
    const std::shared_ptr<TTask> prepared = form.PreparedTask();
    QTest::mouseClick(forward, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    ASSERT_EQ(car->Tasks->Count(), tasksBefore + 1);
    EXPECT_EQ(car->Tasks->Shared(tasksBefore), prepared);
    EXPECT_EQ(stored, prepared);
    EXPECT_EQ(storedIn, car.get());
    EXPECT_EQ(prepared->K2, form.LastRun()->KB) << "the run is kept with the task";
    EXPECT_EQ(prepared->ID, "P002");
    ASSERT_EQ(log.Count(), 1);
    EXPECT_EQ(log.Items()[0]->Name, "Create a task: P002");
    EXPECT_EQ(log.Items()[0]->Kind, TOperationsLog::Create);
}

// With only a case base given, showing the dialog tells the user there is nothing to test and
// rejects the dialog, which hides it.
TEST_F(TestRunDialog, WithoutProductionBasesItTellsAndCloses)
{
    TTestRunForm form({{patients}, nullptr, nullptr, nullptr, {}});
    form.show();
    settle();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], "0=There are no rule bases open, so there is nothing to test");
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

// A second template with the short name Engine makes the integrity check fail while the form is
// built, before it is shown. The report lists the duplicate and ends with the stop line, Next
// stays disabled, and Forward leaves the dialog on page 0.
TEST_F(TestRunDialog, ABaseWithIntegrityErrorsCannotBeRun)
{
    auto twin = New<TTemplate>();
    twin->ID = "T099";
    twin->Name = "Engine";
    twin->ShortName = "Engine";
    car->Templates->Add(twin);
    TTestRunForm form({{car}, nullptr, nullptr, nullptr, {}});
    ASSERT_FALSE(boxes.isEmpty());
    const QString report = boxes.last();
    EXPECT_TRUE(report.startsWith("0=The knowledge base has these integrity problems: \r\n"))
        << report.toStdString();
    EXPECT_TRUE(report.contains("[T099]: Shortname of the template: \"Engine\" is a duplicate"))
        << report.toStdString();
    EXPECT_TRUE(report.endsWith("\r\n0=Testing cannot go on"));
    QPushButton* forward = button(form, "ForwardButton");
    EXPECT_FALSE(forward->isEnabled());
    form.Forward();
    EXPECT_EQ(form.Page(), 0) << "the run does not start";
    // The run's trace file name stays empty, which shows no engine output was read.
    EXPECT_TRUE(form.LastRun()->KB->DFileName.isEmpty()) << "no trace was read";
}

TEST_F(TestRunDialog, ABaseWithoutFactsShowsNoData)
{
    auto empty = withoutFacts();
    TTestRunForm form({{empty, car}, nullptr, nullptr, nullptr, {}});
    EXPECT_EQ(form.ChosenBase(), empty);
    EXPECT_TRUE(textsIn(&form).contains("no data"));
    EXPECT_FALSE(button(form, "ForwardButton")->isEnabled());

    // An unknown name falls back to the first base. Choosing car by name then enables Next,
    // because car has facts.
    form.ChooseBase("no such base");
    EXPECT_EQ(form.ChosenBase(), empty) << "a name that is no item chooses the first";
    form.ChooseBase(car->Name);
    EXPECT_EQ(form.ChosenBase(), car);
    EXPECT_TRUE(button(form, "ForwardButton")->isEnabled());
}

TEST_F(TestRunDialog, ABaseChosenAgainKeepsItsPageAndBackKeepsItRunnable)
{
    // The name box says the base is chosen again whenever it loses the focus, as a click
    // on Next makes it do: the facts page stays as it is instead of being made again.
    TTestRunForm form({{car}, nullptr, nullptr, nullptr, {}});
    form.show();
    settle();
    // BaseList is the editable name box, and its line edit's editingFinished is emitted by hand in
    // place of a real loss of focus.
    auto* names = form.findChild<QComboBox*>("BaseList");
    ASSERT_TRUE(names && names->lineEdit());
    auto* facts = names->parentWidget()->findChild<QScrollArea*>();
    ASSERT_TRUE(facts && facts->widget());
    const QList<QWidget*> panels = facts->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_FALSE(panels.isEmpty());
    // The QPointer turns null if the first fact panel is deleted, which is how the test tells
    // whether the facts page was built again.
    const QPointer<QWidget> firstPanel = panels.first();
    Q_EMIT names->lineEdit()->editingFinished();
    form.ChooseBase(car->Name);
    EXPECT_FALSE(firstPanel.isNull()) << "the initial facts were laid out again";

    // After a finished run, Back returns to page 0 with the same panels and Next enabled again.
    form.Forward();
    ASSERT_TRUE(runOver(form));
    form.Back();
    EXPECT_EQ(form.Page(), 0);
    EXPECT_FALSE(firstPanel.isNull());
    EXPECT_TRUE(button(form, "ForwardButton")->isEnabled()) << "the base can be run again";
}

TEST_F(TestRunDialog, ThePreselectedBaseIsChosenFirst)
{
    auto other = read("car_diagnosis_ru.ekb");
    // other is preselected and chosen over the two bases listed before it, and its own initial
    // facts text appears.
    TTestRunForm form({{car, patients, other}, nullptr, nullptr, nullptr, other});
    EXPECT_EQ(form.ChosenBase(), other);
    EXPECT_TRUE(textsIn(&form).contains(QString::fromUtf8("Аккумулятор"))) << "its initial facts are shown";
    // A preselected case base is passed over, and the first production base is chosen instead.
    TTestRunForm notARuleBase({{car, patients}, nullptr, nullptr, nullptr, patients});
    EXPECT_EQ(notARuleBase.ChosenBase(), car) << "a case base is not offered: the first production base is";
}

TEST_F(TestRunDialog, WithoutALanguageTheRunHasNoProgramAndNothingToKeep)
{
    TLanguageLibraries none; // nothing found: index -1
    TTestRunForm form({{car}, &none, nullptr, nullptr, {}});
    // Forward still moves to page 1, but the run fires nothing. Ok stays disabled, and a second
    // Forward adds no task.
    form.Forward();
    ASSERT_EQ(form.Page(), 1);
    ASSERT_TRUE(runOver(form));
    EXPECT_TRUE(form.LastRun()->KB->FiredRules.isEmpty());
    EXPECT_TRUE(textsIn(&form).contains("No new facts"));
    QPushButton* ok = button(form, "ForwardButton");
    EXPECT_EQ(ok->text(), "Ok");
    EXPECT_FALSE(ok->isEnabled());
    const int tasks = car->Tasks->Count();
    form.Forward();
    EXPECT_EQ(car->Tasks->Count(), tasks);

    // Back puts the Next label back on the forward button.
    form.Back();
    EXPECT_EQ(form.Page(), 0);
    EXPECT_EQ(ok->text(), "Next >");
}

// The engine may crash, hang or be cancelled: the dialog says so, never shows it as a normal
// end, and stays usable all along.
TEST_F(TestRunDialog, ACrashingEngineIsToldAndTheDialogLivesOn)
{
    // The script reports one firing and then sends SIGSEGV to its own shell, so the process ends
    // by a signal and the run ends as Crashed.
    folder.FakeEngine("echo 'ORVX-ENGINE 1'\necho 'LOAD 1 '\necho 'FIRE    1 Air-in-brake-lines: f-1'\nkill -SEGV $$\n");
    TTestRunForm form({{car}, nullptr, nullptr, nullptr});
    form.show();
    settle();
    // Boxes from opening the dialog are dropped, so only the boxes from this run are checked.
    boxes.clear();
    form.Forward();
    ASSERT_TRUE(runOver(form));
    EXPECT_EQ(form.LastRun()->KB->End, TRunEnd::Crashed);
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.last(), "255=The inference engine crashed; the run has no complete results");
    EXPECT_TRUE(textsIn(&form).contains("The inference engine crashed")) << textsIn(&form).toStdString();
    EXPECT_TRUE(form.isVisible());
    form.Back();
    EXPECT_EQ(form.Page(), 0) << "the dialog goes on";
}

TEST_F(TestRunDialog, ARunningEngineLeavesTheWindowFreeAndCancelStopsIt)
{
    // exec replaces the shell with a 60-second sleep, so the engine stays alive after reporting
    // one firing until it is stopped.
    folder.FakeEngine("echo 'ORVX-ENGINE 1'\necho 'LOAD 1 '\necho 'FIRE    1 Air-in-brake-lines: f-1'\nexec sleep 60\n");
    TTestRunForm form({{car}, nullptr, nullptr, nullptr});
    form.show();
    settle();
    boxes.clear();
    QElapsedTimer clock;
    clock.start();
    form.Forward();
    // Forward has to return within 2 seconds while the engine is still sleeping, which shows it
    // does not wait for the run.
    EXPECT_LT(clock.elapsed(), 2000) << "Forward returns while the engine works";
    ASSERT_TRUE(form.IsRunning());
    // The event loop goes on: the progress counts the firing the engine reported.
    auto* progress = form.findChild<QWidget*>("RunProgress");
    ASSERT_TRUE(progress);
    // The progress label is polled while events are processed, until it counts the one firing the
    // script printed.
    ASSERT_TRUE(WaitUntil([&] { return textsIn(progress).contains("Rules fired: 1"); }, 10000)) << textsIn(progress).toStdString();
    QPushButton* cancel = progress->findChild<QPushButton*>("CancelRunButton");
    ASSERT_TRUE(cancel);
    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_TRUE(runOver(form));
    // Ending well under the 60-second sleep shows that cancelling stopped the engine instead of
    // waiting it out.
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_EQ(form.LastRun()->KB->End, TRunEnd::Cancelled);
    EXPECT_TRUE(textsIn(&form).contains("The run was cancelled"));
    EXPECT_TRUE(textsIn(&form).contains("No new facts"));
    EXPECT_FALSE(button(form, "ForwardButton")->isEnabled()) << "a cancelled run is not kept as a task";
    EXPECT_TRUE(boxes.isEmpty()) << "the user knows they cancelled";
}

TEST_F(TestRunDialog, ClosingTheDialogEndsItsRun)
{
    // The engine only prints its greeting and then sleeps for 60 seconds.
    folder.FakeEngine("echo 'ORVX-ENGINE 1'\nexec sleep 60\n");
    auto form = std::make_unique<TTestRunForm>(TTestRunForm::TSetup{{car}, nullptr, nullptr, nullptr});
    form->Forward();
    ASSERT_TRUE(form->IsRunning());
    QElapsedTimer clock;
    clock.start();
    // reject has to end the run itself: IsRunning is false right after it, and destroying the form
    // adds no long wait, all within 5 seconds.
    form->reject();
    EXPECT_FALSE(form->IsRunning());
    form.reset();
    EXPECT_LT(clock.elapsed(), 5000);
}

} // namespace

/*
 * Drives the expert system page on the car sample read by the run fixture. Each test shows the
 * sample's first task, switches tabs and checks what each tab builds or shows. The initial facts
 * tab is built the first time it is shown, and it keeps the base it was built for. RUN makes the
 * ticked blocks the base's facts and then runs the engine without blocking, so tests poll
 * IsRunning through WaitUntil before they read the fired rules and the report box the fixture
 * recorded. Other tests cover the general information tab, where editing the description restamps
 * the task, and a fake engine that stops at its firing limit.
 */
#include "RunPageFixture.h"
#include "model/Fact.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Task.h"
#include "model/Template.h"
#include "gui/reasoning/ExpertSystemPage.h"
#include "gui/reasoning/GeneralInfoView.h"
#include "gui/reasoning/InitialFactsView.h"
#include "reasoning/RRPManager.h"
#include "gui/visual/InterfaceHelper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QDir>
#include <QTest>
#include <algorithm>

#include "WaitUntil.h"

namespace {

// Adds a shown page and the sample's first task to the run fixture, with helpers that find rows
// and widgets by template name.
class ExpertPage : public RunPageFixture {
protected:
    TExpertSystemPage page;
    std::shared_ptr<TTask> task;

    // The base set-up runs first so boxes and core messages are captured before the page exists on
    // screen. The page is resized and shown so its layouts run and child widgets get real
    // geometry, which firstBlockInput relies on when it sorts by y.
    void SetUp() override
    {
        RunPageFixture::SetUp();
        page.resize(900, 700);
        page.show();
        // Signal arguments are compared against task.get(), so the shared pointer is kept for the
        // whole test.
        task = car->Tasks->Shared(0);
    }

    // Linear search by exact name over the base's templates, where a template's index is also its
    // row on the initial facts tab. It returns -1 when no name matches, which tests stop on with
    // ASSERT_GE before using the value as a row.
    int templateIndex(const char* name) const
    {
        for (int i = 0; i < car->Templates->Count(); ++i)
            if ((*car->Templates)[i]->Name == QLatin1String(name))
                return i;
        return -1;
    }
    // Counts the base's facts with this name, so expected block counts follow the sample file
    // instead of being fixed numbers.
    int factsOf(const char* name) const
    {
        return static_cast<int>(std::count_if(car->Facts->begin(), car->Facts->end(),
                                              [&](const auto& f) { return f->Name == QLatin1String(name); }));
    }
    // The value selector of slot `slotIndex` in the first block of a template's row.
    QComboBox* firstBlockInput(int row, int slotIndex) const
    {
        // Only visible direct children of the row count; hidden ones would shift the indexes
        // below.
        QList<QWidget*> blocks;
        for (QWidget* w : page.InitialFacts().RowContainer(row)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!w->isHidden())
                blocks << w;
        // findChildren gives no screen order, so the blocks are sorted top to bottom. blocks[0] is
        // passed over and blocks[1] is taken as the first block, so a row with fewer than two
        // visible children gives null.
        std::sort(blocks.begin(), blocks.end(), [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
        if (blocks.size() < 2)
            return nullptr;
        // A selector's slot index is read back through TInterfaceHelper::Tag. The first match
        // wins, and null means no selector in that block carries the index.
        for (QComboBox* c : blocks[1]->findChildren<QComboBox*>())
            if (TInterfaceHelper::Tag(c) == slotIndex)
                return c;
        return nullptr;
    }
};

// Follows one whole path: ticks on the first show, unticking all to disable RUN, ticking Brakes
// alone, editing the first slot of its first block, running, and then checking the base's new
// facts, the fired rule, the report and both result tabs.
TEST_F(ExpertPage, RunOnEditedInitialFactsShowsTheRulesThatFired)
{
    page.ShowTask(car, task);
    // PageBase stays null until the initial facts tab is opened, so switching to that tab is what
    // binds the page to car.
    EXPECT_FALSE(page.PageBase()) << "the initial facts are built when first shown";
    page.setCurrentIndex(TExpertSystemPage::InitialFactsTab);
    ASSERT_EQ(page.PageBase(), car);
    TInitialFactsView& view = page.InitialFacts();
    const int engine = templateIndex("Engine");
    const int brakes = templateIndex("Brakes");
    ASSERT_GE(engine, 0);
    ASSERT_GE(brakes, 0);
    EXPECT_TRUE(view.RowTick(engine)->isChecked()) << "templates with facts start ticked";
    // The tick's label follows its state, so both wordings are pinned here and after unticking.
    EXPECT_EQ(view.RowTick(engine)->text(), "Remove facts based on the template:Engine");
    EXPECT_TRUE(page.RunButton()->isEnabled());

    // With every row unticked there are no facts and RUN is disabled.
    for (int i = 0; i < car->Templates->Count(); ++i)
        view.RowTick(i)->setChecked(false);
    EXPECT_FALSE(page.RunButton()->isEnabled()) << "nothing ticked, nothing to run";
    EXPECT_EQ(view.RowTick(engine)->text(), "Describe facts based on the template: Engine");
    EXPECT_TRUE(view.Facts().empty());

    view.RowTick(brakes)->setChecked(true);
    EXPECT_TRUE(page.RunButton()->isEnabled());
    // Ticking Brakes alone gives one block per existing Brakes fact, so the count is taken from
    // the base.
    const int blocks = factsOf("Brakes");
    ASSERT_EQ(static_cast<int>(view.Facts().size()), blocks) << "one block per fact of the template";
    QComboBox* pedal = firstBlockInput(brakes, 0);
    ASSERT_TRUE(pedal);
    // findText gives -1 if the sample lacks the value, which would clear the box; the assert on
    // currentText stops the test before a run on a wrong value.
    pedal->setCurrentIndex(pedal->findText("soft"));
    ASSERT_EQ(pedal->currentText(), "soft");

    // FactsReplaced is captured to learn which base the run wrote its initial facts into.
    TKnowledgeBase* replaced = nullptr;
    QObject::connect(&page, &TExpertSystemPage::FactsReplaced, [&](TKnowledgeBase* kb) { replaced = kb; });
    QTest::mouseClick(page.RunButton(), Qt::LeftButton);
    // Right after the click the run is still going and the button is disabled. WaitUntil then
    // polls until IsRunning turns false.
    EXPECT_FALSE(page.RunButton()->isEnabled()) << "RUN waits for its run";
    ASSERT_TRUE(WaitUntil([&] { return !page.IsRunning(); }));

    EXPECT_EQ(replaced, car.get());
    // The base now holds exactly the Brakes blocks, so facts of the unticked templates are gone
    // from it.
    ASSERT_EQ(car->Facts->Count(), blocks) << "the base's facts are the initial facts now";
    const TFact& first = *(*car->Facts)[0];
    EXPECT_EQ(first.Name, "Brakes");
    EXPECT_EQ(first.Mode, "1");
    EXPECT_EQ(first.Slot(0)->Value, "soft");
    EXPECT_EQ(page.currentIndex(), TExpertSystemPage::FactsChangedTab);

    // The finished run is read back from TRRPManager::Current, whose KB holds the fired rule
    // names. On failure the message prints them along with the core messages.
    const auto run = TRRPManager::Current();
    ASSERT_TRUE(run && run->KB);
    const QStringList fired = run->KB->FiredRules;
    EXPECT_TRUE(fired.contains("Air-in-brake-lines")) << fired.join(',').toStdString() << messages.join('\n').toStdString();
    ASSERT_FALSE(boxes.isEmpty());
    // The report is the last box recorded. It must open with its heading and facts-changed line
    // and close with a rules-fired count equal to FiredRules' size: three fired rules give a
    // trailing 3.
    EXPECT_TRUE(boxes.last().startsWith("0=Knowledge base RUN report:\r\n255=   Facts changed: "));
    EXPECT_TRUE(boxes.last().endsWith("255=   Rules fired: " + QString::number(fired.size())));
    EXPECT_TRUE(textsIn(page.ResultArea(TExpertSystemPage::FactsChangedTab)).contains("Air in the brake lines"))
        << "the asserted diagnosis is among the changed facts";

    page.setCurrentIndex(TExpertSystemPage::RulesFiredTab);
    const QString shown = textsIn(page.ResultArea(TExpertSystemPage::RulesFiredTab));
    // This tab shows a rule's display text, which differs from the name checked in FiredRules.
    EXPECT_TRUE(shown.contains("Air in brake lines")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("No results"));
    // Pictures of the two result pages after RUN, for a person to look at.
    page.resize(900, 600);
    // The pictures go to the system temporary folder; nothing in the test reads them back.
    page.grab().save(QDir::temp().filePath("orvex-es-rules-fired.png"));
    page.setCurrentIndex(TExpertSystemPage::FactsChangedTab);
    page.grab().save(QDir::temp().filePath("orvex-es-facts-changed.png"));
}

// With no run behind it, each result tab shows the no-results text and no report box is recorded.
TEST_F(ExpertPage, ResultPagesSayNoResultsBeforeAnyRun)
{
    TRRPManager::Current().reset();
    page.ShowTask(car, task);
    page.setCurrentIndex(TExpertSystemPage::FactsChangedTab);
    EXPECT_TRUE(textsIn(page.ResultArea(TExpertSystemPage::FactsChangedTab)).contains("No results"));
    EXPECT_TRUE(boxes.isEmpty()) << "no run, no report";
    page.setCurrentIndex(TExpertSystemPage::RulesFiredTab);
    EXPECT_TRUE(textsIn(page.ResultArea(TExpertSystemPage::RulesFiredTab)).contains("No results"));
}

// Showing another base's task after the initial facts tab was built, then opening that tab again,
// leaves the page on the first base.
TEST_F(ExpertPage, InitialFactsStayWithTheirFirstBase)
{
    page.ShowTask(car, task);
    page.setCurrentIndex(TExpertSystemPage::InitialFactsTab);
    // A second read of the same file gives a separate base object, so pointer equality tells it
    // apart from car.
    auto other = read("car_diagnosis_en.ekb");
    page.ShowTask(other, other->Tasks->Shared(0));
    page.setCurrentIndex(TExpertSystemPage::GeneralTab);
    page.setCurrentIndex(TExpertSystemPage::InitialFactsTab);
    EXPECT_EQ(page.PageBase(), car);
}

// Checks the general fields against the sample task. Typing a new description then stores it
// trimmed, emits TaskChanged and stamps a current modification date. Showing a task or clearing
// the page does not stamp it.
TEST_F(ExpertPage, EditingTheDescriptionDatesTheTask)
{
    page.ShowTask(car, task);
    page.setCurrentIndex(TExpertSystemPage::GeneralTab);
    TGeneralInfoView& info = page.GeneralInformation();
    EXPECT_EQ(info.Field("NameField")->text(), "The car does not start");
    EXPECT_EQ(info.Field("AuthorsField")->text(), "Orvex sample team");
    EXPECT_EQ(info.Field("CreationField")->text(), "12.03.2024");
    EXPECT_EQ(info.Field("ModificationField")->text(), "02.04.2024");
    EXPECT_EQ(info.Field("PlatformField")->text(), "CLIPS");
    EXPECT_TRUE(info.Field("ModificationField")->isReadOnly());
    EXPECT_EQ(info.DescriptionMemo()->toPlainText(), task->Description);

    TTask* changed = nullptr;
    QObject::connect(&page, &TExpertSystemPage::TaskChanged, [&](TTask* t) { changed = t; });
    info.DescriptionMemo()->selectAll();
    // keyClicks replaces the selected text, and the trailing spaces typed show that the stored
    // description is trimmed.
    QTest::keyClicks(info.DescriptionMemo(), "Cold start  ");
    EXPECT_EQ(task->Description, "Cold start");
    EXPECT_EQ(changed, task.get());
    EXPECT_NE(task->Modification_date, "02.04.2024");
    EXPECT_EQ(info.Field("ModificationField")->text(), task->Modification_date);
    // The stamp is parsed in the current locale's short format and must lie within 120 seconds of
    // now in either direction.
    const QDateTime stamped = QLocale().toDateTime(task->Modification_date, QLocale::ShortFormat);
    ASSERT_TRUE(stamped.isValid()) << task->Modification_date.toStdString();
    EXPECT_LE(std::abs(stamped.secsTo(QDateTime::currentDateTime())), 120);

    // A sentinel value shows that ShowTask and Clear leave the modification date as it was.
    task->Modification_date = "kept";
    page.ShowTask(car, car->Tasks->Shared(0)); // showing a task is no edit
    page.Clear();
    EXPECT_EQ(task->Modification_date, "kept");
    EXPECT_TRUE(info.Field("NameField")->text().isEmpty());
}

// The general tab lists templates first, with the first one selected and its details shown.
// Switching the kind selector to rules relists the names, and selecting the last row shows that
// rule's name.
TEST_F(ExpertPage, GeneralInformationBrowsesTemplatesAndRules)
{
    page.ShowTask(car, task);
    TGeneralInfoView& info = page.GeneralInformation();
    EXPECT_EQ(info.KindSelector()->itemText(0), "Templates");
    EXPECT_EQ(info.KindSelector()->itemText(1), "Rules");
    ASSERT_EQ(info.Names()->count(), car->Templates->Count());
    EXPECT_EQ(info.Names()->currentRow(), 0) << "the first item is selected";
    const QString engine = textsIn(info.DetailArea());
    EXPECT_TRUE(engine.contains("Name:"));
    EXPECT_TRUE(engine.contains("T001"));
    // Slot names appear joined by comma and space, in the template's slot order.
    EXPECT_TRUE(engine.contains("Starts, Cranking, Noise, Temperature")) << engine.toStdString();

    info.KindSelector()->setCurrentIndex(1);
    ASSERT_EQ(info.Names()->count(), car->Rules->Count());
    info.Names()->setCurrentRow(car->Rules->Count() - 1);
    EXPECT_TRUE(textsIn(info.DetailArea()).contains((*car->Rules)[car->Rules->Count() - 1]->Name));
}

// A fake engine script prints one firing and then a stop on the firing limit. The page must show
// the limit box first and the report second, then enable RUN again.
TEST_F(ExpertPage, RunTellsALimitAndTheReport)
{
    folder.FakeEngine("echo 'ORVX-ENGINE 1'\necho 'LOAD 1 '\necho 'FIRE    1 Air-in-brake-lines: f-1'\n"
                      "echo 'STOP firings'\necho 'END 1'\n");
    page.ShowTask(car, task);
    page.setCurrentIndex(TExpertSystemPage::InitialFactsTab);
    ASSERT_TRUE(page.RunButton()->isEnabled());
    // Run is called directly instead of through a click on the button.
    page.Run();
    ASSERT_TRUE(WaitUntil([&] { return !page.IsRunning(); }));
    ASSERT_GE(boxes.size(), 2);
    // The script's stop line carries no number, so the 100000 shown comes from the page's own
    // limit.
    EXPECT_EQ(boxes[0], "255=The run was stopped after 100000 rule firings, its limit");
    EXPECT_TRUE(boxes[1].endsWith("255=   Rules fired: 1")) << boxes[1].toStdString();
    EXPECT_TRUE(page.RunButton()->isEnabled()) << "RUN is back";
}

} // namespace

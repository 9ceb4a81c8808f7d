// Aggregation from the base menu: the question, the strategy dialog, one operations-log
// entry taken before the change, and undo bringing back the saved base exactly; reversing
// from the base menu through the export and import dialog.
#include "../editors/EditorWindow.h"
#include "ModelBuilders.h"
#include "gui/dialogs/AggStrategesSelectForm.h"
#include "gui/dialogs/TransferDialog.h"
#include "gui/shell/MainFormControls.h"
#include "gui/shell/OperationsList.h"
#include "gui/shell/ProjectTreeView.h"
#include "gui/shell/TransferShell.h"
#include "model/KnowledgeBase.h"
#include "ruleset/Aggregation.h"
#include "storage/OpenBases.h"
#include "storage/ProjectFile.h"
#include "storage/commands/ProjectCommands.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using namespace fixture;

namespace {

// Adds one helper to EditorWindow: a sample base that is written to disk and then opened through
// the shell's own open command. The tests therefore work on the copy the window holds, not on the
// object they built.
class AggregationWindowTest : public EditorWindow {
protected:
    // Orders with a slot naming the template Customer, two templates Customer and an empty
    // template, saved and opened.
    TKnowledgeBase& openSample()
    {
        // kb is only the built copy. After the write and the open, the shell holds a separate
        // object, and that object is the one returned.
        auto kb = base(QStringLiteral("Shop"));
        kb->ID = QStringLiteral("1");
        kb->Templates->Add(templ("T001", "Order", {{"Number", ""}, {"Customer", ""}}));
        kb->Templates->Add(templ("T002", "Customer", {{"Title", ""}}));
        // T002 and T003 share the short name Customer. They are the duplicates that aggregation is
        // expected to merge into a single Customer.
        kb->Templates->Add(templ("T003", "Customer", {{"Phone", ""}}));
        // A template with no slots. Strategy 6 is unticked in the first test so that this template
        // survives.
        kb->Templates->Add(templ("T004", "Empty"));
        const QString file = dir.filePath("shop.ekb");
        // EXPECT rather than ASSERT, because this function returns a reference: a failure is
        // recorded and the function still goes on.
        EXPECT_EQ(ProjectFile::WriteQuiet(*kb, file), 0);
        EXPECT_EQ(w->Shell().Commands().OpenFile(file, TProjectCommands::TRecent::Never), TProjectCommands::Added);
        // Index 0 is taken as the base just opened, so no base may be open before this call.
        TKnowledgeBase& open = *w->Shell().Bases()[0];
        // The base-menu commands act on the selected node, so the new base must be selected first.
        EXPECT_TRUE(w->Shell().Tree().Select(open));
        return open;
    }
};

TEST_F(AggregationWindowTest, AggregationFromTheMenuIsUndoneExactly)
{
    TKnowledgeBase& kb = openSample();
    // The byte image of the base as opened. Comparing it after undo exposes any element that was
    // lost, changed or reordered.
    const QByteArray before = ProjectFile::ToBytes(kb);
    const int entries = w->Shell().Log().Count();
    QStringList captions;
    // The callback handles the strategy dialog that the menu command opens. Strategy numbers run
    // from 1 to 7, and all seven captions are collected.
    driveWith([&](QDialog& d) {
        auto* form = qobject_cast<TAggStrategesSelectForm*>(&d);
        ASSERT_NE(form, nullptr);
        for (int n = 1; n <= 7; ++n)
            captions << form->Strategy(n)->text();
        // Strategy 2 is ticked and cannot be unticked by the user.
        EXPECT_FALSE(form->Strategy(2)->isEnabled());
        EXPECT_TRUE(form->Strategy(2)->isChecked());
        form->Strategy(6)->setChecked(false); // keep the empty template
        form->OkButton()->click();
    });
    // Records every message box in shown and answers each one with 0. Since aggregation goes on,
    // the question counts that answer as agreement.
    ScriptedBoxes yes(0);
    trigger(MainFormControls::AggregateItem);
    ASSERT_FALSE(yes.shown.isEmpty());
    EXPECT_EQ(yes.shown.first(), "0=Aggregate entities and relationships?");
    // captions is 0-based while Strategy is 1-based, so index 3 holds the caption of Strategy(4).
    EXPECT_EQ(captions.at(3), "Remove the duplicates of relationships");

    // The result is read again from the shell rather than through kb.
    TKnowledgeBase& changed = *w->Shell().Bases()[0];
    QStringList names;
    for (const auto& t : *changed.Templates)
        names << t->ShortName;
    // The two Customer templates became one. Empty is kept because strategy 6 was unticked.
    EXPECT_EQ(names, (QStringList{"Order", "Customer", "Empty"}));
    ASSERT_EQ(changed.GRules->Count(), 1);
    // The whole aggregation adds exactly one log entry, not one entry per strategy.
    ASSERT_EQ(w->Shell().Log().Count(), entries + 1);
    // Items()[0] is the entry just added.
    EXPECT_EQ(w->Shell().Log().Items()[0]->Name, "Aggregating entities and relationships");
    EXPECT_EQ(w->Shell().Log().Items()[0]->Kind, TOperationsLog::Aggregation);

    // UndoAt returns 0 on success. Index 0 undoes the newest entry, which is the aggregation.
    ASSERT_EQ(w->Shell().OperationsList().UndoAt(0), 0);
    EXPECT_EQ(ProjectFile::ToBytes(*w->Shell().Bases()[0]), before);
}

TEST_F(AggregationWindowTest, CancellingTheStrategiesChangesNothing)
{
    TKnowledgeBase& kb = openSample();
    const QByteArray before = ProjectFile::ToBytes(kb);
    const int entries = w->Shell().Log().Count();
    // Rejecting the strategy dialog must stop the command, even though the question before it was
    // answered yes.
    driveWith([](QDialog& d) { d.reject(); });
    ScriptedBoxes yes(0);
    trigger(MainFormControls::AggregateItem);
    // No log entry is made and the saved bytes are unchanged.
    EXPECT_EQ(w->Shell().Log().Count(), entries);
    EXPECT_EQ(ProjectFile::ToBytes(*w->Shell().Bases()[0]), before);
}

TEST_F(AggregationWindowTest, ReversingFromTheMenuIsLoggedAndUndone)
{
    auto kb = base(QStringLiteral("Garage"));
    kb->ID = QStringLiteral("2");
    kb->Templates->Add(templ("T001", "X"));
    // One rule whose condition and action both use template X. This is the one element that
    // reversing has to rework.
    kb->Rules->Add(rule("R001", "r1", {condition(fact("F001", "X"))}, {action(fact("F002", "X"))}));
    const QString file = dir.filePath("garage.ekb");
    ASSERT_EQ(ProjectFile::WriteQuiet(*kb, file), 0);
    ASSERT_EQ(w->Shell().Commands().OpenFile(file, TProjectCommands::TRecent::Never), TProjectCommands::Added);
    // The comparison image is taken from the copy the shell opened, since undo must restore
    // exactly that copy.
    const QByteArray before = ProjectFile::ToBytes(*w->Shell().Bases()[0]);
    // The pointer is kept only to compare object identity after reversing.
    const TRule* original = (*w->Shell().Bases()[0]->Rules)[0];

    // The dialog is modal: tick everything and run once it shows.
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TTransferDialog*>(QApplication::activeModalWidget());
        // If this assertion fails, the lambda returns before ran is set, and the ASSERT_TRUE(ran)
        // after trigger then fails the test.
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), " Reversing");
        QTreeWidgetItem* root = d->Tree()->topLevelItem(0);
        root->setCheckState(0, Qt::Checked);
        ran = true;
        d->Run();
    });
    ScriptedBoxes boxes(0);
    trigger(MainFormControls::ReverseItem);
    ASSERT_TRUE(ran);
    // On failure, all recorded box texts are printed joined by '|'.
    EXPECT_TRUE(boxes.shown.join('|').contains("The rules are processed")) << boxes.shown.join('|').toStdString();
    const TRule* reversed = (*w->Shell().Bases()[0]->Rules)[0];
    // Reversing puts a new rule object at index 0 rather than editing the old one.
    EXPECT_NE(reversed, original);
    EXPECT_EQ(w->Shell().Log().Items()[0]->Name, "Reversing");
    EXPECT_EQ(w->Shell().Log().Items()[0]->Kind, TOperationsLog::Reversing);
    ASSERT_EQ(w->Shell().OperationsList().UndoAt(0), 0);
    EXPECT_EQ(ProjectFile::ToBytes(*w->Shell().Bases()[0]), before);
}

TEST_F(AggregationWindowTest, SheafImportAsksForStrategiesThenOffersWhatWasRead)
{
    const QString csv = dir.filePath("cars.csv");
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A header and two rows. The rows name Car and Owner, and Car comes twice; the dialog must
        // offer each template once.
        f.write("DATA;ROW;COLUMN\r\n5;Car|Audi;Speed\r\n2;Car|Audi;Owner|Age\r\n");
    }
    // This file is never created. It is passed first, so the test shows that its failure does not
    // stop the existing file from being read.
    const QString missing = dir.filePath("missing.csv");
    int strategyDialogs = 0;
    // Counts strategy dialogs. Two files in one call must still ask only once.
    driveWith([&](QDialog& d) {
        ++strategyDialogs;
        auto* form = qobject_cast<TAggStrategesSelectForm*>(&d);
        ASSERT_NE(form, nullptr);
        // Unticking this box means no instances are made, so the new base gets no rules.
        form->InstancesBox()->setChecked(false);
        form->OkButton()->click();
    });
    // The import dialog is modal: once it shows, everything is ticked into a new base.
    QStringList offered;
    // Polls every 10 ms instead of using a single shot. The import dialog shows only after the
    // strategy dialog and the box about the missing file, at a time that is not known in advance.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* d = qobject_cast<TTransferDialog*>(QApplication::activeModalWidget());
        // Keeps polling until the transfer dialog is the active modal widget.
        if (!d)
            return;
        // Stopped first, so the dialog is driven only once.
        poll.stop();
        EXPECT_EQ(d->Mode().Mode, 3);
        for (const auto& t : *d->Selection()->Base()->Templates)
            offered << t->Name;
        d->Tree()->topLevelItem(0)->setCheckState(0, Qt::Checked);
        d->Run();
    });
    poll.start();
    ScriptedBoxes boxes(0);
    w->Shell().Transfer().ImportSheafFiles({missing, csv});
    // Stopped again in case the dialog never showed and the timer is still running.
    poll.stop();
    EXPECT_EQ(strategyDialogs, 1);
    EXPECT_TRUE(boxes.shown.join('|').contains("(" + missing + ") is locked (or opened by another application)."))
        << boxes.shown.join('|').toStdString();
    EXPECT_EQ(offered, (QStringList{"Car", "Owner"}));
    // Only the base made by the import is open.
    ASSERT_EQ(w->Shell().Bases().Count(), 1);
    EXPECT_EQ(w->Shell().Bases()[0]->Templates->Count(), 2);
    EXPECT_EQ(w->Shell().Bases()[0]->Rules->Count(), 0) << "instances were not asked for";
    // Unticking the instances box cleared a program-wide flag. It is set back so that later tests
    // in the same process find it on.
    EXPECT_FALSE(Aggregation::CreateInstances());
    Aggregation::SetCreateInstances(true); // the flag lives as long as the program
}

} // namespace

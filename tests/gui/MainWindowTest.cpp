// The main window driven off screen through its main flows: browsing a sample, deleting and
// undoing, folders, copying into another base, the integrity check and the two policies.
#include "GuiApp.h"
#include "ModelBuilders.h"
#include "OwnProgramFolder.h"
#include "WaitUntil.h"
#include "ScriptedBoxes.h"
#include "model/Fact.h"
#include "model/KnowledgeBase.h"
#include "model/Package.h"
#include "model/Rule.h"
#include "model/Task.h"
#include "model/Template.h"
#include "gui/reasoning/ExpertSystemPage.h"
#include "gui/presentation/CodeView.h"
#include "gui/presentation/ProjectTree.h"
#include "gui/presentation/TreeItems.h"
#include "gui/shell/ElementPages.h"
#include "gui/shell/ElementShell.h"
#include "gui/shell/MainMenus.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/OperationsList.h"
#include "gui/shell/ProjectShell.h"
#include "gui/shell/ProjectTreeView.h"
#include "storage/OpenBases.h"
#include "storage/OperationsLog.h"
#include "storage/ProjectFile.h"
#include "storage/commands/ProjectCommands.h"
#include "util/Application.h"
#include "util/Messages.h"
#include "util/ProgramFolder.h"
#include "gui/visual/LoomView.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <set>
#include <gtest/gtest.h>

namespace {

const QString kData = QStringLiteral(ORVX_SOURCE_DIR "/resources/Data/");

// The window on a program folder of its own (with the built language libraries), in English.
class MainWindowTest : public OwnProgramFolder {
protected:
    void SetUp() override
    {
        OwnProgramFolder::SetUp();
        linkLibraries();
        w = std::make_unique<TMainForm>();
        w->show();
    }
    void TearDown() override
    {
        ScriptedBoxes no(1);
        w->close();
        w.reset();
        OwnProgramFolder::TearDown();
    }
    TKnowledgeBase& open(const QString& file)
    {
        EXPECT_EQ(w->Shell().Commands().OpenFile(kData + file, TProjectCommands::TRecent::Never),
                  TProjectCommands::Added);
        return *w->Shell().Bases()[w->Shell().Bases().Count() - 1];
    }
    TKnowledgeBase& add(std::unique_ptr<TKnowledgeBase> kb)
    {
        w->Shell().Bases().Add(std::shared_ptr<TKnowledgeBase>(std::move(kb)));
        return *w->Shell().Bases()[w->Shell().Bases().Count() - 1];
    }
    TProjectTreeView& tree() { return w->Shell().Tree(); }
    TElementShell& shell() { return w->Elements(); }
    TElementPages& pages() { return w->Elements().Pages(); }
    bool select(const TObject& element) { return tree().Select(element); }
    QTreeWidgetItem* node(const TObject& element) { return ProjectTree::FindNode(&tree(), &element); }
    QStringList descriptionTexts()
    {
        QStringList out;
        for (QLabel* l : pages().Description()->findChildren<QLabel*>())
            out.append(l->text());
        return out;
    }
    bool enabled(const char* name) { return w->Menus().Action(name)->isEnabled(); }

    std::unique_ptr<TMainForm> w;
};

TEST_F(MainWindowTest, EveryNodeOfASampleShowsItsPages)
{
    TKnowledgeBase& kb = open("car_diagnosis_en.ekb");
    // The code is written while its page is the current one.
    pages().Tabs()->setCurrentWidget(pages().Code()->parentWidget());
    // Open every element so its parts have nodes too.
    for (QTreeWidgetItemIterator it(&tree()); *it; ++it)
        TreeItems::EnsureParts(*it);
    // An element may stand in more than one place (a fact in a rule's condition).
    std::set<const TObject*> drawn, coded;
    int visited = 0;
    for (QTreeWidgetItemIterator it(&tree()); *it; ++it) {
        tree().setCurrentItem(*it);
        ++visited;
        const auto held = TreeItems::ObjectOf(*it);
        EXPECT_FALSE(descriptionTexts().isEmpty()) << (*it)->text(0).toStdString();
        if (dynamic_cast<TTemplate*>(held.get()) || dynamic_cast<TRule*>(held.get()) ||
            dynamic_cast<TFact*>(held.get())) {
            EXPECT_NE(pages().Loom()->Element(), nullptr) << (*it)->text(0).toStdString();
            EXPECT_FALSE(pages().Code()->toPlainText().isEmpty()) << (*it)->text(0).toStdString();
            if (pages().Loom()->Element())
                drawn.insert(held.get());
            if (!pages().Code()->toPlainText().isEmpty())
                coded.insert(held.get());
        }
        if (dynamic_cast<TKnowledgeBase*>(held.get())) {
            EXPECT_TRUE(descriptionTexts().contains(kb.Name));
            EXPECT_EQ(pages().Loom()->Element(), nullptr) << "a base has no diagram";
            EXPECT_TRUE(pages().Code()->toPlainText().contains("deftemplate"));
        }
    }
    const auto every = [&](const auto& list) {
        for (int i = 0; i < list.Count(); ++i)
            EXPECT_EQ(drawn.count(list[i]), 1u) << list[i]->Name.toStdString();
    };
    every(*kb.Templates);
    every(*kb.Rules);
    every(*kb.Facts);
    EXPECT_EQ(coded, drawn);
    EXPECT_GT(visited, static_cast<int>(drawn.size()));
    const int codeTab = pages().Tabs()->indexOf(pages().Code()->parentWidget());
    EXPECT_EQ(pages().Tabs()->tabText(codeTab), "CLIPS Code");
    EXPECT_TRUE(pages().Tabs()->isTabEnabled(codeTab));
}

TEST_F(MainWindowTest, CodeIsWrittenWhenItsPageIsShown)
{
    TKnowledgeBase& kb = open("car_diagnosis_en.ekb");
    ASSERT_TRUE(select(*kb.Rules->Items(0)));
    EXPECT_TRUE(pages().Code()->toPlainText().isEmpty()) << "not made while another page is shown";
    pages().Tabs()->setCurrentWidget(pages().Code()->parentWidget());
    EXPECT_TRUE(pages().Code()->toPlainText().contains("defrule"));
    // Ticking the ordered-facts box writes the rule again, with ordered facts.
    const QString named = pages().Code()->toPlainText();
    pages().OrderedFacts()->setChecked(true);
    EXPECT_NE(pages().Code()->toPlainText(), named);
    EXPECT_FALSE(pages().Code()->toPlainText().isEmpty());
}

TEST_F(MainWindowTest, CommandStatesFollowTheSelection)
{
    // No base: the root enables no creation command.
    tree().setCurrentItem(tree().topLevelItem(0));
    EXPECT_FALSE(enabled("CheckItem"));
    EXPECT_FALSE(enabled("NewFolderButton"));
    EXPECT_FALSE(enabled("TreeDeleteButton"));

    TKnowledgeBase& kb = open("car_diagnosis_en.ekb");
    select(kb);
    EXPECT_TRUE(enabled("CheckItem"));
    EXPECT_TRUE(enabled("TreeDeleteButton"));
    EXPECT_EQ(w->Menus().Action("TreeDeleteButton")->toolTip(), "Close");
    EXPECT_FALSE(enabled("SaveBmpButton"));
    select(*kb.Rules->Items(0));
    EXPECT_TRUE(enabled("TreeDeleteButton"));
    EXPECT_EQ(w->Menus().Action("TreeDeleteButton")->toolTip(), "Delete");
    // Commands of subsystems not built stay disabled whatever the selection, shown in their
    // menus; an empty menu is disabled; the engine menu carries its language.
    EXPECT_FALSE(enabled("ImportXMindItem"));
    EXPECT_FALSE(enabled("ImportProtegeItem"));
    EXPECT_TRUE(enabled("CreateCFMItem"));
    // The formats of the format table are imported and exported through their items.
    // The plug-ins built here (Dll/topicout, Dll/xmiin, Dll/cxl.i) bring theirs.
    for (const char* item : {"ImportClipsItem", "ImportRoseItem", "ExportClipsItem", "ExportDroolsItem",
                             "ExportFuzzyClipsItem", "ExportOwlItem", "ExportPhpItem", "ExportDecisionTablesItem",
                             "ImportCmapItem", "ImportStarUmlItem", "ExportXtmItem", "ExportXmiItem"})
        EXPECT_TRUE(enabled(item)) << item;
    EXPECT_TRUE(w->Menus().Menu("ExportMenu")->isEnabled());
    // The cloud menu is always there; its lists stay disabled until a server fills them.
    EXPECT_TRUE(w->Menus().Menu("CloudMenu")->isEnabled());
    EXPECT_FALSE(w->Menus().Menu("CloudBasesMenu")->isEnabled());
    EXPECT_FALSE(w->Menus().Menu("CloudModulesMenu")->isEnabled());
    QMenu* engine = w->Menus().Menu("InferenceMenu");
    EXPECT_TRUE(engine->isEnabled());
    ASSERT_EQ(engine->actions().size(), 1);
    EXPECT_TRUE(engine->actions()[0]->isChecked());
}

TEST_F(MainWindowTest, DeletingAFactIsUndoneFromTheOperationsList)
{
    TKnowledgeBase& kb = open("car_diagnosis_en.ekb");
    const int facts = kb.Facts->Count();
    TFact* fact = kb.Facts->Items(facts - 1);
    const QString factName = fact->Name;
    ASSERT_TRUE(select(*fact));
    const QByteArray before = ProjectFile::ToBytes(kb);
    {
        ScriptedBoxes yes(0);
        shell().Delete();
        ASSERT_FALSE(yes.shown.isEmpty());
        EXPECT_EQ(yes.shown.first(), "0=Delete?");
    }
    TKnowledgeBase& after = *w->Shell().Bases()[0];
    EXPECT_EQ(after.Facts->Count(), facts - 1);
    // The group's count is rebuilt and the group is shown.
    QTreeWidgetItem* current = tree().currentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(TreeItems::LevelOf(current), 2);
    EXPECT_TRUE(current->text(0).endsWith("[" + QString::number(facts - 1) + "]")) << current->text(0).toStdString();
    EXPECT_TRUE(descriptionTexts().contains(current->text(0)));

    TOperationsList& list = w->Shell().OperationsList();
    w->findChild<QTabWidget*>("LeftPages")->setCurrentWidget(w->findChild<QWidget*>("TabSheet4"));
    // A picture of the window after the deletion, for a person to look at.
    w->grab().save(QDir::temp().filePath("orvex-window-after-deletion.png"));
    ASSERT_GE(list.topLevelItemCount(), 2);
    EXPECT_TRUE(list.topLevelItem(0)->text(0).contains("Deletion " + QString::fromUtf8("факта: ") + factName))
        << list.topLevelItem(0)->text(0).toStdString();
    {
        ScriptedBoxes yes(0);
        EXPECT_EQ(list.UndoAt(0), 0);
    }
    TKnowledgeBase& restored = *w->Shell().Bases()[0];
    EXPECT_EQ(restored.Facts->Count(), facts);
    EXPECT_EQ(ProjectFile::ToBytes(restored), before);
    EXPECT_NE(node(*restored.Facts->Items(facts - 1)), nullptr) << "the tree shows the restored fact";
    w->grab().save(QDir::temp().filePath("orvex-window-after-undo.png"));
}

TEST_F(MainWindowTest, DeletingARuleInAFolderRecountsItsGroup)
{
    TKnowledgeBase& kb = open("car_diagnosis_en.ekb");
    const int rules = kb.Rules->Count();
    TRule* rule = kb.Rules->Items(0);
    ASSERT_FALSE(rule->PackageName.isEmpty()) << "the sample files its rules in folders";
    ASSERT_TRUE(select(*rule));
    ASSERT_GE(TreeItems::LevelOf(tree().currentItem()), 4);
    {
        ScriptedBoxes yes(0);
        shell().Delete();
    }
    EXPECT_EQ(kb.Rules->Count(), rules - 1);
    QTreeWidgetItem* group = tree().currentItem();
    EXPECT_EQ(TreeItems::LevelOf(group), 2);
    EXPECT_EQ(group->text(0), "Rules1 [" + QString::number(rules - 1) + "]");
    EXPECT_EQ(descriptionTexts().value(0), group->text(0));
}

TEST_F(MainWindowTest, DeletingASlotKeepsItsTemplateSelected)
{
    TKnowledgeBase& kb = open("car_diagnosis_en.ekb");
    // a template no fact or rule uses is made for it
    auto lone = fixture::templ("T900", "lone", {{"a", "1"}, {"b", "2"}});
    TTemplate* t = lone.get();
    kb.Templates->Add(lone);
    w->Shell().Bases().NotifyChanged();
    ASSERT_TRUE(select(*t->Slots->Items(1)));
    {
        ScriptedBoxes yes(0);
        shell().Delete();
    }
    ASSERT_EQ(t->Slots->Count(), 1);
    EXPECT_EQ(t->Slots->Items(0)->Name, "a");
    EXPECT_EQ(TreeItems::ObjectOf(tree().currentItem()).get(), t);
}

TEST_F(MainWindowTest, DeletingTheBaseNodeClosesTheBase)
{
    TKnowledgeBase& kb = open("car_diagnosis_en.ekb");
    const QString id = kb.ID;
    ASSERT_TRUE(select(kb));
    ScriptedBoxes answers(1); // "No" to saving; the first question is answered below
    SetMessageBoxAnswerer([&](int, int buttons, const QString& text) {
        answers.shown.append(text);
        return buttons == 0 ? 0 : (text.contains("Close the knowledge base?") ? 0 : 1);
    });
    shell().Delete();
    EXPECT_TRUE(answers.shown.value(0).contains("Close the knowledge base?"));
    EXPECT_EQ(w->Shell().Bases().IndexOfKBbyID(id), -1);
    EXPECT_EQ(tree().topLevelItem(0)->text(0), "Knowledge bases (projects) [0]");
    EXPECT_EQ(w->windowTitle(), " Orvex v." + Application::Version());
}

TEST_F(MainWindowTest, TheDeleteKeyDeletesAndADoubleClickRenamesAFolder)
{
    TKnowledgeBase& kb = open("car_diagnosis_en.ekb");
    const int facts = kb.Facts->Count();
    ASSERT_TRUE(select(*kb.Facts->Items(0)));
    tree().setFocus();
    {
        ScriptedBoxes yes(0);
        QTest::keyClick(&tree(), Qt::Key_Delete);
        EXPECT_EQ(yes.shown.value(0), "0=Delete?");
    }
    EXPECT_EQ(kb.Facts->Count(), facts - 1);

    // A folder's caption opens for editing on a double click (Administrator policy).
    QTreeWidgetItem* folder = nullptr;
    for (QTreeWidgetItemIterator it(&tree()); *it && !folder; ++it)
        if (TreeItems::ObjectAs<TTmObj>(*it))
            folder = *it;
    ASSERT_NE(folder, nullptr);
    tree().setCurrentItem(folder);
    Q_EMIT tree().itemDoubleClicked(folder, 0);
    EXPECT_TRUE(folder->flags() & Qt::ItemIsEditable);
    EXPECT_NE(tree().findChild<QLineEdit*>(), nullptr) << "an editor is open on the caption";
}

TEST_F(MainWindowTest, ATemplateInUseIsNotDeleted)
{
    TKnowledgeBase& kb = open("car_diagnosis_en.ekb");
    const int templates = kb.Templates->Count();
    ASSERT_TRUE(select(*kb.Templates->Items(0)));
    ScriptedBoxes yes(0);
    shell().Delete();
    EXPECT_EQ(kb.Templates->Count(), templates);
    ASSERT_EQ(yes.shown.size(), 2);
    EXPECT_EQ(yes.icons.last(), 2);
    EXPECT_TRUE(yes.shown.last().contains("255=")) << "users are listed in red";
}

TEST_F(MainWindowTest, AFolderIsMadeRenamedAndFilled)
{
    TKnowledgeBase& kb = open("car_diagnosis_en.ekb");
    const int folders = kb.FactPackageList->Count();
    // On the facts group: a folder of kind 11 inside the group.
    ASSERT_TRUE(select(*kb.Facts->Items(0)));
    QTreeWidgetItem* group = tree().currentItem();
    while (TreeItems::LevelOf(group) > 2)
        group = group->parent();
    tree().setCurrentItem(group);
    ASSERT_TRUE(enabled("NewFolderButton"));
    shell().NewFolder();
    ASSERT_EQ(kb.FactPackageList->Count(), folders + 1);
    QTreeWidgetItem* made = tree().currentItem();
    auto* folder = TreeItems::ObjectAs<TTmObj>(made).get();
    ASSERT_NE(folder, nullptr);
    EXPECT_GE(kb.FactPackageList->IndexOfObject(folder), 0);
    EXPECT_EQ(folder->Name, "New package");
    EXPECT_EQ(folder->ID2, 11);

    // The caption edited in place renames the folder.
    made->setText(0, "Engine");
    EXPECT_EQ(folder->Name, "Engine");
    EXPECT_EQ(kb.FactPackageList->Values(folder->ID), "Engine");

    // Moving a fact into it ("Remove") adds no fact.
    const int facts = kb.Facts->Count();
    TFact* moved = kb.Facts->Items(0);
    ASSERT_TRUE(select(*moved));
    QMenu copyTo;
    shell().FillCopyToMenu(&copyTo);
    QStringList captions;
    for (QAction* a : copyTo.actions())
        captions.append(a->text());
    EXPECT_TRUE(captions.contains("Engine")) << captions.join('|').toStdString();
    {
        ScriptedBoxes remove(0);
        shell().CopyToFolder(folder->ID);
    }
    EXPECT_EQ(kb.Facts->Count(), facts);
    EXPECT_EQ(moved->PackageName, folder->ID);
    QTreeWidgetItem* factNode = node(*moved);
    ASSERT_NE(factNode, nullptr);
    EXPECT_EQ(TreeItems::ObjectOf(factNode->parent()).get(), folder) << "the fact sits in the folder";

    // "Copy" into the root adds one.
    ASSERT_TRUE(select(*moved));
    {
        ScriptedBoxes copy(1);
        shell().CopyToFolder(QString());
    }
    EXPECT_EQ(kb.Facts->Count(), facts + 1);
}

TEST_F(MainWindowTest, FoldersNestOneLevelOnly)
{
    TKnowledgeBase& kb = open("car_diagnosis_en.ekb");
    // R001 sits in "Battery", itself inside "Starting problems".
    TRule* rule = kb.Rules->Items(0);
    ASSERT_TRUE(select(*rule));
    auto inner = TreeItems::ObjectAs<TTmObj>(tree().currentItem()->parent());
    ASSERT_TRUE(inner && !inner->ID_Root.isEmpty()) << "the sample nests this rule's folder";
    const QString outer = inner->ID_Root;
    const int folders = kb.RulePackageList->Count();
    shell().NewFolder();
    ASSERT_EQ(kb.RulePackageList->Count(), folders + 1);
    const auto* made = TreeItems::ObjectAs<TTmObj>(tree().currentItem()).get();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ID_Root, outer) << "beside the nested folder, not inside it";
}

TEST_F(MainWindowTest, AnElementIsCopiedIntoAnotherBase)
{
    TKnowledgeBase& car = open("car_diagnosis_en.ekb");
    auto empty = fixture::base("Workshop");
    empty->ID = "KB-workshop";
    TKnowledgeBase& target = add(std::move(empty));
    TFact* fact = car.Facts->Items(0);
    ASSERT_TRUE(select(*fact));
    QMenu copyTo;
    shell().FillCopyToMenu(&copyTo);
    bool offered = false;
    for (QAction* a : copyTo.actions())
        offered |= a->text().endsWith(": Workshop");
    EXPECT_TRUE(offered);
    {
        ScriptedBoxes copy(1);
        shell().CopyToBase(target);
    }
    ASSERT_EQ(target.Facts->Count(), 1);
    EXPECT_EQ(target.Facts->Items(0)->Name, fact->Name);
    EXPECT_EQ(target.Templates->Count(), 1) << "the fact's template comes along";
    EXPECT_EQ(car.Facts->Count(), car.Facts->Count());
    EXPECT_EQ(TreeItems::ObjectOf(tree().currentItem()).get(), target.Facts->Items(0));
}

TEST_F(MainWindowTest, ACheckListsProblemsAndJumpsToTheirElements)
{
    auto broken = fixture::base("Broken");
    broken->ID = "KB-broken";
    broken->Templates->Add(fixture::templ("T001", "part", {{"size", "1"}}));
    broken->Templates->Add(fixture::templ("T002", "part", {{"size", "1"}}));
    TKnowledgeBase& kb = add(std::move(broken));
    ASSERT_TRUE(select(kb));
    ScriptedBoxes close(0);
    shell().CheckIntegrity();
    ASSERT_FALSE(close.shown.isEmpty());
    EXPECT_TRUE(close.shown.last().contains("The violations of the knowledge base consistency are detected"));
    QListWidget* problems = pages().Problems();
    ASSERT_GT(problems->count(), 0);
    EXPECT_TRUE(problems->parentWidget()->isVisible());
    problems->setCurrentRow(0);
    const auto jumped = TreeItems::ObjectOf(tree().currentItem());
    EXPECT_TRUE(jumped.get() == kb.Templates->Items(0) || jumped.get() == kb.Templates->Items(1))
        << tree().currentItem()->text(0).toStdString();

    // A sound base hides the panel again.
    TKnowledgeBase& car = open("car_diagnosis_en.ekb");
    ASSERT_TRUE(select(car));
    shell().CheckIntegrity();
    EXPECT_TRUE(close.shown.last().contains("are not detected"));
    EXPECT_FALSE(problems->parentWidget()->isVisible());
}

TEST_F(MainWindowTest, OperatorPolicyAndItsKeyword)
{
    TKnowledgeBase& kb = open("car_diagnosis_en.ekb");
    ASSERT_TRUE(select(*kb.Facts->Items(0)));
    shell().SetAdministrator(false);
    EXPECT_TRUE(w->Menus().Action("OperatorItem")->isChecked());
    EXPECT_FALSE(enabled("NewFolderButton"));
    EXPECT_FALSE(enabled("TreeDeleteButton"));
    EXPECT_FALSE(w->Menus().Action("TreeNewKBButton")->isVisible());
    auto* keyword = w->findChild<QLineEdit*>("KeywordEdit");
    ASSERT_NE(keyword, nullptr);
    EXPECT_TRUE(keyword->isVisible());

    // A double click edits nothing in this policy.
    QTreeWidgetItem* item = tree().currentItem();
    Q_EMIT tree().itemDoubleClicked(item, 0);
    EXPECT_EQ(tree().currentItem(), item);

    for (const char* wrong : {"zor", "zorbx", "ZORB"}) {
        shell().KeywordEntered(wrong);
        EXPECT_FALSE(shell().Administrator()) << wrong;
    }
    shell().KeywordEntered("  zorb ");
    EXPECT_TRUE(shell().Administrator());
    EXPECT_FALSE(keyword->isVisible());
    EXPECT_EQ(w->findChild<QLabel*>("BannerText")->text(), QString::fromUtf8("Внимание! Активирован режим Администратора"));
    EXPECT_TRUE(enabled("TreeDeleteButton"));
}

TEST_F(MainWindowTest, ATaskRunsOnceAndFillsTheExpertSystemPage)
{
    TKnowledgeBase& kb = open("car_diagnosis_en.ekb");
    ASSERT_GT(kb.Tasks->Count(), 0);
    TTask* task = kb.Tasks->Items(0);
    ASSERT_TRUE(select(kb));
    EXPECT_TRUE(enabled("RunByRulesItem")) << "rules, facts and templates are there";
    ASSERT_TRUE(select(*task));
    // The run goes on in the engine; the page shows its progress meanwhile and the results after.
    ASSERT_TRUE(WaitUntil([&] { return task->K2 != nullptr; })) << "the first showing ran the base and kept the run";
    ASSERT_TRUE(WaitUntil([&] { return descriptionTexts().contains("Inference results:"); }))
        << descriptionTexts().join('|').toStdString();
    // The page's general information is the task's; its initial facts are the base's.
    TExpertSystemPage& es = shell().ExpertSystem();
    QStringList fields;
    for (QLineEdit* e : es.findChildren<QLineEdit*>())
        fields.append(e->text());
    EXPECT_TRUE(fields.contains(task->Name)) << fields.join('|').toStdString();
    es.setCurrentIndex(TExpertSystemPage::InitialFactsTab);
    EXPECT_EQ(es.PageBase().get(), &kb);

    // Shown again, the kept run is used: no second run replaces it.
    const auto run = task->K2;
    ASSERT_TRUE(select(kb));
    ASSERT_TRUE(select(*task));
    EXPECT_EQ(task->K2, run);
}

TEST_F(MainWindowTest, ATaskWhoseEngineCrashesSaysSoAndTheWindowGoesOn)
{
    // An engine that reports a firing and dies.
    QFile::remove(dir.filePath("orvx-engine"));
    {
        QFile fake(dir.filePath("orvx-engine"));
        ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
        fake.write("#!/bin/sh\necho 'ORVX-ENGINE 1'\necho 'FIRE    1 Air-in-brake-lines: f-1'\nkill -SEGV $$\n");
        fake.close();
        fake.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    TKnowledgeBase& kb = open("car_diagnosis_en.ekb");
    TTask* task = kb.Tasks->Items(0);
    ASSERT_TRUE(select(*task));
    ASSERT_TRUE(WaitUntil([&] { return task->K2 != nullptr; }));
    ASSERT_TRUE(WaitUntil([&] {
        return descriptionTexts().join('|').contains("The inference engine crashed; the run has no complete results");
    })) << descriptionTexts().join('|').toStdString();
    ASSERT_TRUE(select(kb)) << "the window goes on";
}

using MainWindowModes = OwnProgramFolder;

TEST_F(MainWindowModes, ExpertSystemModeShowsATaskOnItsPage)
{
    linkLibraries();
    {
        QFile cfg(dir.filePath("Config/orvx.cfg"));
        ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
        cfg.write("lang=en\r\nmode=es\r\n");
    }
    {
        TMainForm w;
        ASSERT_EQ(w.Shell().Commands().OpenFile(kData + "car_diagnosis_en.ekb", TProjectCommands::TRecent::Never),
                  TProjectCommands::Added);
        TKnowledgeBase& kb = *w.Shell().Bases()[0];
        ASSERT_TRUE(w.Shell().Tree().Select(*kb.Tasks->Items(0)));
        TElementPages& pages = w.Elements().Pages();
        EXPECT_EQ(pages.Tabs()->currentWidget(), pages.ExpertSystemHost());
        ScriptedBoxes no(1);
        w.close();
    }
}

TEST_F(MainWindowTest, TheProgressPanelIsMadeOnceAndStandsAboveThePages)
{
    QProgressBar* bar = w->ProgressPanel();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(w->ProgressPanel(), bar) << "one panel for every request";
    QWidget* panel = bar->parentWidget();
    EXPECT_EQ(panel->geometry(), QRect(270, 250, 250, 15));
    EXPECT_TRUE(panel->isVisible());
    w->CloseProgressPanel();
    EXPECT_FALSE(panel->isVisible());
}

TEST(WheelScroll, MovesFifteenPixelsAStepAndStopsAtTheEnds)
{
    struct Case {
        int position, steps, expected;
    };
    for (const Case c : {Case{100, -1, 115}, Case{100, 1, 85}, Case{5, 1, 0}, Case{195, -1, 200}, Case{100, -2, 130},
                         Case{0, 1, 0}}) {
        EXPECT_EQ(WheelScroll(c.position, 0, 200, c.steps), c.expected) << c.position << " " << c.steps;
    }
}

} // namespace

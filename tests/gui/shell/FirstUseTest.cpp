// The main window as a new user meets it: one language at a time, the messages of a file
// that cannot be read, saving with the root selected, the integrity list, the keys of a
// desktop program, folders that can be undone, captions that do not fit, the window's size
// and place kept between runs, and a description that follows the page's width.
#include "../GuiApp.h"
#include "ModelBuilders.h"
#include "../OwnProgramFolder.h"
#include "../ScriptedBoxes.h"
#include "gui/presentation/ProjectTree.h"
#include "gui/presentation/TreeItems.h"
#include "gui/shell/ElementPages.h"
#include "gui/shell/ElementShell.h"
#include "gui/shell/MainMenus.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/OperationsList.h"
#include "gui/shell/ProjectShell.h"
#include "gui/shell/ProjectTreeView.h"
#include "storage/AppSettings.h"
#include "storage/OpenBases.h"
#include "storage/OperationsLog.h"
#include "storage/RecentFiles.h"
#include "storage/commands/ProjectCommands.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

// Samples are read from the source tree, not from the program folder used by the other window
// tests.
const QString kData = QStringLiteral(ORVX_SOURCE_DIR "/resources/Data/");

// The window on a program folder of its own with the program's language files and the built
// libraries, in the language the configuration names.
class FirstUse : public OwnProgramFolder {
protected:
    // Links the built libraries and the source Lang folder into the fixture's own program folder,
    // so the window finds its language files there.
    void SetUp() override
    {
        OwnProgramFolder::SetUp();
        linkLibraries();
        QFile::link(QStringLiteral(ORVX_SOURCE_DIR "/resources/Lang"), dir.filePath("Lang"));
    }
    // Closes the window before the base fixture tears down the folder, because closing writes
    // files into Config.
    void TearDown() override
    {
        closeWindow();
        OwnProgramFolder::TearDown();
    }
    // Writes "lang=<code>\r\n" to orvx.cfg before building the window, so the language is already
    // set when the window reads it on creation.
    void start(const char* lang = "en")
    {
        QFile cfg(dir.filePath("Config/orvx.cfg"));
        ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
        cfg.write(QByteArray("lang=") + lang + "\r\n");
        cfg.close();
        w = std::make_unique<TMainForm>();
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        // shortcuts answer in the active window only
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    // Returns early when no window exists, so TearDown can call it after a test has already closed
    // the window. Any box raised while closing gets the scripted answer 1, so an unsaved-changes
    // question cannot block the test.
    void closeWindow()
    {
        if (!w)
            return;
        ScriptedBoxes no(1);
        w->close();
        w.reset();
    }
    // Non-fatal check for the same reason as a non-void helper: the reference is still returned.
    TKnowledgeBase& open(const QString& file)
    {
        EXPECT_EQ(w->Shell().Commands().OpenFile(kData + file, TProjectCommands::TRecent::Never),
                  TProjectCommands::Added);
        return *w->Shell().Bases()[w->Shell().Bases().Count() - 1];
    }
    TProjectTreeView& tree() { return w->Shell().Tree(); }
    TElementShell& shell() { return w->Elements(); }
    TElementPages& pages() { return w->Elements().Pages(); }
    QAction* action(const char* name) { return w->Menus().Action(name); }
    // Collects the first-column text of each top-level row. Row 0 holds the latest entry, which is
    // why tests read value(0) right after an action.
    QStringList operations()
    {
        QStringList out;
        const auto& list = w->Shell().OperationsList();
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            out << list.topLevelItem(i)->text(0);
        return out;
    }

    std::unique_ptr<TMainForm> w;
};

// --- one language at a time

// Every text the window shows to a reader: captions, items, hints, placeholders and titles.
QStringList shownTexts(QWidget* root)
{
    QStringList out;
    const auto add = [&](const QString& where, const QString& text) {
        if (!text.isEmpty())
            out << where + ": " + text;
    };
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* wd : widgets) {
        const QString name = wd->objectName().isEmpty() ? QString::fromLatin1(wd->metaObject()->className()) : wd->objectName();
        // Widgets hidden within root are skipped, but root itself always counts.
        if (!wd->isVisibleTo(root) && wd != root)
            continue;
        add(name + " tip", wd->toolTip());
        add(name + " title", wd->windowTitle());
        if (auto* l = qobject_cast<QLabel*>(wd))
            add(name, l->text());
        if (auto* b = qobject_cast<QAbstractButton*>(wd))
            add(name, b->text());
        if (auto* e = qobject_cast<QLineEdit*>(wd)) {
            add(name, e->text());
            add(name + " placeholder", e->placeholderText());
        }
        if (auto* g = qobject_cast<QGroupBox*>(wd))
            add(name, g->title());
        if (auto* t = qobject_cast<QTabBar*>(wd))
            for (int i = 0; i < t->count(); ++i)
                add(name, t->tabText(i));
        // The item iterator also visits collapsed children, so every node's caption is checked.
        if (auto* tw = qobject_cast<QTreeWidget*>(wd))
            for (QTreeWidgetItemIterator it(tw); *it; ++it)
                add(name, (*it)->text(0));
        if (auto* lw = qobject_cast<QListWidget*>(wd))
            for (int i = 0; i < lw->count(); ++i)
                add(name, lw->item(i)->text());
    }
    // Actions are gathered apart from widgets because menu entries are not child widgets.
    for (QAction* a : root->findChildren<QAction*>()) {
        // the language menu names each language in its own tongue
        if (a->objectName() == QLatin1String("RussianItem"))
            continue;
        add(a->objectName() + " action", a->text());
        // A tooltip equal to the action's text is ignored, since Qt falls back to the text when no
        // tooltip is set.
        add(a->objectName() + " action tip", a->toolTip() == a->text() ? QString() : a->toolTip());
    }
    for (QMenu* m : root->findChildren<QMenu*>())
        add(m->objectName() + " menu", m->title());
    return out;
}

// Keeps texts containing any character of the Unicode Cyrillic block U+0400 to U+04FF,
// deduplicated so a failure lists each text once.
QStringList cyrillic(const QStringList& texts)
{
    static const QRegularExpression letters(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    QStringList out;
    for (const QString& t : texts)
        if (t.contains(letters))
            out << t;
    out.removeDuplicates();
    return out;
}

TEST_F(FirstUse, InEnglishNoRussianWordIsShown)
{
    start("en");
    TKnowledgeBase& kb = open("car_diagnosis_en.ekb");
    QStringList seen = shownTexts(w.get());
    // Every node of the sample, with the parts of its elements, on the description page.
    for (QTreeWidgetItemIterator it(&tree()); *it; ++it)
        TreeItems::EnsureParts(*it);
    // Making each node current fills the description page with that node's texts.
    for (QTreeWidgetItemIterator it(&tree()); *it; ++it) {
        tree().setCurrentItem(*it);
        seen << shownTexts(pages().Description());
    }
    // Texts made from pieces: the entries of a deletion and of a folder, the Operator banner.
    {
        // Answer 0 confirms the deletion question. Both the deletion and the folder add log
        // entries built from pieces.
        ScriptedBoxes yes(0);
        ASSERT_TRUE(tree().Select(*kb.Rules->Items(0)));
        shell().Delete();
        ASSERT_TRUE(tree().Select(*kb.Facts->Items(0)));
        shell().NewFolder();
    }
    shell().SetAdministrator(false);
    seen << shownTexts(w.get());
    const QStringList russian = cyrillic(seen);
    EXPECT_TRUE(russian.isEmpty()) << russian.join('\n').toStdString();
    // the composed entries read as English
    EXPECT_TRUE(operations().filter(QRegularExpression(" Deletion rule: Discharged battery$")).size() == 1)
        << operations().join('\n').toStdString();
    EXPECT_EQ(w->findChild<QLineEdit*>("KeywordEdit")->placeholderText(), "Keyword");
}

TEST_F(FirstUse, InRussianTheComposedTextsAreRussianToo)
{
    start("ru");
    TKnowledgeBase& kb = open("car_diagnosis_ru.ekb");
    {
        ScriptedBoxes yes(0);
        ASSERT_TRUE(tree().Select(*kb.Rules->Items(0)));
        shell().Delete();
    }
    // Right after opening and one deletion, row 0 holds the deletion entry.
    const QString deletion = operations().value(0);
    EXPECT_TRUE(deletion.endsWith(QString::fromUtf8(" Удаление правила: ") + QString::fromUtf8("Разряженный аккумулятор")))
        << deletion.toStdString();
    EXPECT_EQ(w->findChild<QLineEdit*>("KeywordEdit")->placeholderText(), QString::fromUtf8("Ключевое слово"));
    // Switching the language follows in the texts set in code.
    w->SetLanguage("en/");
    EXPECT_EQ(w->findChild<QLineEdit*>("KeywordEdit")->placeholderText(), "Keyword");
}

// --- a file that cannot be read

TEST_F(FirstUse, AnUnreadableFileIsNamedWithTheReasonAndNotRemembered)
{
    start("en");
    const QString broken = dir.filePath("Data/broken.ekb");
    QDir(dir.path()).mkpath("Data");
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The closing tag Knowledge does not match the opening KnowledgeBase, which gives the
        // "Start-end tags mismatch" reason checked below.
        f.write("<Structure><KnowledgeBase><Name>x</Name></Knowledge></Structure>");
    }
    ScriptedBoxes close(0);
    // Join is asked for, but a failed read must leave the recent list empty and its menu disabled.
    EXPECT_EQ(w->Shell().Commands().OpenFile(broken, TProjectCommands::TRecent::Join), TProjectCommands::ReadFailed);
    ASSERT_EQ(close.shown.size(), 1);
    const QString shown = close.shown[0];
    EXPECT_TRUE(shown.startsWith("0=The chosen file cannot be read as a knowledge base\n0=File: " + broken +
                                 "\n0=Reason: Start-end tags mismatch at byte "))
        << shown.toStdString();
    EXPECT_TRUE(cyrillic({shown}).isEmpty());
    EXPECT_TRUE(w->Settings().RecentFiles.Entries().isEmpty());
    EXPECT_FALSE(w->Menus().Menu("RecentFilesMenu")->isEnabled());
}

// --- saving with the root selected

TEST_F(FirstUse, SaveOnTheRootAsksForABase)
{
    start("en");
    TKnowledgeBase& kb = open("car_diagnosis_en.ekb");
    // Points the base at a file that does not exist, so the final check detects any save that
    // happened.
    kb.FileName = dir.filePath("Data/never.ekb");
    tree().setCurrentItem(tree().topLevelItem(0));
    // The menu item and the toolbar button show the same message; Save As uses its own wording.
    for (const char* command : {"SaveItem", "SaveButton"}) {
        ScriptedBoxes yes(0);
        action(command)->trigger();
        EXPECT_EQ(yes.shown, QStringList{"0=Select the knowledge base for saving"}) << command;
    }
    {
        ScriptedBoxes yes(0);
        action("SaveAsItem")->trigger();
        EXPECT_EQ(yes.shown, QStringList{"0=Please, select the knowledge base for saving"});
    }
    EXPECT_FALSE(QFile::exists(kb.FileName)) << "the first base was not saved in its place";
}

// --- the integrity list

TEST_F(FirstUse, TheIntegrityListGoesToItsElementsAndBelongsToItsBase)
{
    start("en");
    // Two templates alike except for their IDs. The check's first row is expected to lead to one
    // of them.
    auto broken = fixture::base("Broken");
    broken->ID = "KB-broken";
    broken->Templates->Add(fixture::templ("T001", "part", {{"size", "1"}}));
    broken->Templates->Add(fixture::templ("T002", "part", {{"size", "1"}}));
    w->Shell().Bases().Add(std::shared_ptr<TKnowledgeBase>(std::move(broken)));
    // Index 0 is the hand-built base, added before the sample.
    TKnowledgeBase& kb = *w->Shell().Bases()[0];
    TKnowledgeBase& car = open("car_diagnosis_en.ekb");
    ASSERT_TRUE(tree().Select(kb));
    {
        ScriptedBoxes close(0);
        shell().CheckIntegrity();
    }
    QListWidget* problems = pages().Problems();
    ASSERT_GT(problems->count(), 0);
    // Changing the current row moves the tree to the problem's element.
    problems->setCurrentRow(0);
    const auto first = TreeItems::ObjectOf(tree().currentItem());
    ASSERT_TRUE(first.get() == kb.Templates->Items(0) || first.get() == kb.Templates->Items(1));

    // Elsewhere in the same base, a click on the row already current goes back to its element.
    ASSERT_TRUE(tree().Select(kb));
    ASSERT_EQ(problems->currentRow(), 0);
    const QRect row = problems->visualItemRect(problems->item(0));
    QTest::mouseClick(problems->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(TreeItems::ObjectOf(tree().currentItem()), first);
    EXPECT_GT(problems->count(), 0) << "still the same base";

    // Another base's node takes the list away.
    ASSERT_TRUE(tree().Select(car));
    EXPECT_EQ(problems->count(), 0);
    EXPECT_FALSE(problems->parentWidget()->isVisible());
}

// --- the keys of a desktop program

TEST_F(FirstUse, StandardShortcuts)
{
    start("en");
    const std::map<const char*, QKeySequence> keys = {
        {"OpenItem", QKeySequence(Qt::CTRL | Qt::Key_O)},       {"SaveItem", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"SaveAsItem", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}, {"NewKBItem", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"UndoItem", QKeySequence(Qt::CTRL | Qt::Key_Z)},       {"ExitItem", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"DocumentationItem", QKeySequence(Qt::Key_F1)}};
    for (const auto& [name, key] : keys) {
        ASSERT_NE(action(name), nullptr) << name;
        EXPECT_EQ(action(name)->shortcut(), key) << name;
        EXPECT_TRUE(action(name)->isEnabled()) << name;
    }
    // No key stands for two commands.
    std::map<QString, QString> owners;
    for (QAction* a : w->findChildren<QAction*>()) {
        if (a->shortcut().isEmpty())
            continue;
        const QString key = a->shortcut().toString();
        EXPECT_EQ(owners.count(key), 0u) << key.toStdString() << " " << a->objectName().toStdString();
        owners[key] = a->objectName();
    }

    // Ctrl+S on the root asks for a base; Del in the tree deletes the selected fact.
    TKnowledgeBase& kb = open("car_diagnosis_en.ekb");
    tree().setCurrentItem(tree().topLevelItem(0));
    // The key clicks go to the tree, which has focus in the active window.
    tree().setFocus();
    {
        ScriptedBoxes yes(0);
        QTest::keyClick(&tree(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(yes.shown, QStringList{"0=Select the knowledge base for saving"});
    }
    // The count is taken before the deletion so undo can be checked against it.
    const int facts = kb.Facts->Count();
    ASSERT_TRUE(tree().Select(*kb.Facts->Items(0)));
    {
        ScriptedBoxes yes(0);
        QTest::keyClick(&tree(), Qt::Key_Delete);
        EXPECT_EQ(kb.Facts->Count(), facts - 1);
    }
    // Ctrl+Z brings the fact back (after asking, as a double click on the entry does).
    {
        ScriptedBoxes yes(0);
        QTest::keyClick(&tree(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(yes.shown, QStringList{"0=Undo?"});
    }
    // Undo replaces the base, so the count is read from the current Bases()[0] instead of through
    // kb.
    ASSERT_EQ(w->Shell().Bases().Count(), 1);
    EXPECT_EQ(w->Shell().Bases()[0]->Facts->Count(), facts);
}

TEST_F(FirstUse, MakingAndRenamingAFolderCanBeUndone)
{
    start("en");
    TKnowledgeBase& kb = open("car_diagnosis_en.ekb");
    const int folders = kb.FactPackageList->Count();
    ASSERT_TRUE(tree().Select(*kb.Facts->Items(0)));
    QTreeWidgetItem* group = tree().currentItem();
    // Climbs from the fact's node up to level 2, the facts group.
    while (TreeItems::LevelOf(group) > 2)
        group = group->parent();

    // On the facts group: ID2 11, inside the group; beside a fact: ID2 1.
    tree().setCurrentItem(group);
    shell().NewFolder();
    ASSERT_EQ(kb.FactPackageList->Count(), folders + 1);
    auto* onGroup = TreeItems::ObjectAs<TTmObj>(tree().currentItem()).get();
    ASSERT_NE(onGroup, nullptr);
    EXPECT_EQ(onGroup->ID2, 11);
    EXPECT_EQ(onGroup->ID_Root, "");
    EXPECT_EQ(operations().value(0).section(' ', 1), "Create a folder: New package");

    // Renames through the tree item's text, the same path an in-place edit takes. The folder and
    // the log follow it.
    tree().currentItem()->setText(0, "Engine");
    EXPECT_EQ(onGroup->Name, "Engine");
    EXPECT_EQ(operations().value(0).section(' ', 1), "Rename the folder: New package -> Engine");

    ASSERT_TRUE(tree().Select(*kb.Facts->Items(0)));
    shell().NewFolder();
    auto* besideFact = TreeItems::ObjectAs<TTmObj>(tree().currentItem()).get();
    ASSERT_NE(besideFact, nullptr);
    EXPECT_EQ(besideFact->ID2, 1);
    EXPECT_FALSE(besideFact->ID_Root.isEmpty()) << "the sample's first fact sits in a folder";
    ASSERT_EQ(w->Shell().Log().Count(), 4) << "opening, making, renaming, making";

    // Undoing the renaming gives the old name back; undoing the making takes the folder away.
    // Undo replaces the base, and with it the folder onGroup points at: its identifier is
    // taken first.
    const QString groupId = onGroup->ID;
    ScriptedBoxes yes(0);
    // UndoAt takes a row of the operations list and returns 0 on success. Row 1 is the renaming,
    // below the second folder.
    ASSERT_EQ(w->Shell().OperationsList().UndoAt(1), 0);
    // The base is fetched again because undo replaced it.
    TKnowledgeBase& renamedBack = *w->Shell().Bases()[0];
    ASSERT_EQ(renamedBack.FactPackageList->Count(), folders + 1);
    EXPECT_NE(renamedBack.FactPackageList->Values(groupId), "Engine");
    EXPECT_EQ(renamedBack.FactPackageList->Values(groupId), "New package");
    ASSERT_EQ(w->Shell().OperationsList().UndoAt(3), 0);
    EXPECT_EQ(w->Shell().Bases()[0]->FactPackageList->Count(), folders);
}

// --- captions that do not fit, the window's size, the description's width

TEST_F(FirstUse, ACutCaptionShowsWholeAsAToolTip)
{
    start("en");
    TKnowledgeBase& kb = open("car_diagnosis_en.ekb");
    ASSERT_TRUE(tree().Select(*kb.Rules->Items(0)));
    QTreeWidgetItem* item = tree().currentItem();
    QTreeWidgetItem* shortOne = tree().topLevelItem(0)->child(0);
    auto* columns = w->findChild<QSplitter*>("Columns");
    ASSERT_NE(columns, nullptr);
    // Narrow: the rule's caption is cut; wide: it is not.
    item->setText(0, QString(60, 'x'));
    tree().scrollToItem(item);
    EXPECT_TRUE(tree().CaptionCut(item));
    // A tooltip event at the item's centre, in viewport and global coordinates, makes the tree
    // show the whole caption.
    QHelpEvent help(QEvent::ToolTip, tree().visualItemRect(item).center(),
                    tree().viewport()->mapToGlobal(tree().visualItemRect(item).center()));
    QApplication::sendEvent(tree().viewport(), &help);
    EXPECT_EQ(QToolTip::text(), item->text(0));
    item->setText(0, "r");
    EXPECT_FALSE(tree().CaptionCut(item));
    EXPECT_FALSE(tree().CaptionCut(shortOne));
}

TEST_F(FirstUse, TheWindowFitsTheScreenAndKeepsItsPlace)
{
    // Worked sizes: on 1280×800 both sides become nine tenths (1152×720). On 1920×1080 the height
    // is nine tenths (972) but the width is 1600.
    EXPECT_EQ(TMainForm::FittingSize(QRect(0, 0, 1920, 1080)), QSize(1600, 972));
    EXPECT_EQ(TMainForm::FittingSize(QRect(0, 0, 1280, 800)), QSize(1152, 720));
    start("en");
    const QRect available = w->screen()->availableGeometry();
    EXPECT_LE(w->frameGeometry().width(), available.width());
    EXPECT_LE(w->frameGeometry().height(), available.height());

    w->resize(700, 480);
    auto* columns = w->findChild<QSplitter*>("Columns");
    ASSERT_NE(columns, nullptr);
    columns->setSizes({300, 400});
    // The sizes are read back after setSizes, because the splitter may adjust them to fit.
    const QList<int> sizes = columns->sizes();
    closeWindow();
    EXPECT_TRUE(QFile::exists(dir.filePath("Config/window.cfg")));
    // After closing, orvx.cfg holds exactly "lang=en\r\nmode=\r\n" (16 bytes). The window's size
    // and place go to window.cfg instead.
    EXPECT_EQ(QFile(dir.filePath("Config/orvx.cfg")).size(), QByteArray("lang=en\r\nmode=\r\n").size())
        << "orvx.cfg keeps its two keys";

    // A second window on the same folder gets back the size and splitter sizes saved by the first.
    start("en");
    EXPECT_EQ(w->size(), QSize(700, 480));
    EXPECT_EQ(w->findChild<QSplitter*>("Columns")->sizes(), sizes);
}

TEST_F(FirstUse, TheDescriptionFollowsThePagesWidth)
{
    start("en");
    TKnowledgeBase& kb = open("car_diagnosis_en.ekb");
    ASSERT_TRUE(tree().Select(kb));
    auto* area = w->findChild<QScrollArea*>("DescriptionArea");
    ASSERT_NE(area, nullptr);
    // Rightmost edge of any label, in the description widget's coordinates.
    const auto widestLabel = [&] {
        int widest = 0;
        for (QLabel* l : pages().Description()->findChildren<QLabel*>())
            widest = std::max(widest, l->geometry().right());
        return widest;
    };
    w->resize(790, 560);
    // The wait lets the resize and the relayout settle before widths are read.
    QTest::qWait(200);
    const int wide = pages().Description()->width();
    EXPECT_GE(wide, area->viewport()->width());
    w->resize(660, 560);
    QTest::qWait(200);
    EXPECT_LT(pages().Description()->width(), wide);
    // A reach of up to 400 px is still allowed when the viewport is narrower than that.
    EXPECT_LE(widestLabel(), std::max(area->viewport()->width(), 400)) << "no label reaches past the page";
}

} // namespace

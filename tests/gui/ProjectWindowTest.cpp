// The project side of the main window: the message box, the start and new-base dialogs, and
// a sample opened through the command, then undone from the operations list.
#include "GuiApp.h"
#include "ModelBuilders.h"
#include "OwnProgramFolder.h"
#include "ScriptedBoxes.h"
#include "gui/dialogs/NewBaseForm.h"
#include "gui/dialogs/StartForm.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/MessageBox.h"
#include "gui/shell/ProjectTreeView.h"
#include "gui/shell/OperationsList.h"
#include "gui/shell/ProjectShell.h"
#include "storage/AppSettings.h"
#include "storage/LanguageFiles.h"
#include "storage/OpenBases.h"
#include "storage/OperationsLog.h"
#include "storage/ProjectFile.h"
#include "storage/commands/NewBaseEditor.h"
#include "storage/commands/ProjectCommands.h"
#include "util/ProgramFolder.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Language folder in the source tree; each test picks a subfolder such as "en/" or "ru/" through
// SetLanguage before building a form.
const QString kLang = QStringLiteral(ORVX_SOURCE_DIR "/resources/Lang");

TEST(MessageBox, LinesCarryTheirColours)
{
    // Each line reads as colour=text: decimal 255 gives red, a "$" prefix gives hex, a line with
    // no "=" is black, only the first "=" splits, and the blank line yields no row, so five lines
    // make four rows.
    const auto rows = MessageBoxText::Rows("255=Error\n\n$000E9A0E=Do Update?\nplain text\n0=a=b");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].Colour, QColor(255, 0, 0));
    EXPECT_EQ(rows[0].Text, "Error");
    EXPECT_EQ(rows[1].Colour, QColor(0x0E, 0x9A, 0x0E));
    EXPECT_EQ(rows[2].Colour, QColor(Qt::black));
    EXPECT_EQ(rows[2].Text, "plain text");
    EXPECT_EQ(rows[3].Text, "a=b");
    // Black prefixes every line with colour 0.
    EXPECT_EQ(MessageBoxText::Black("one\ntwo"), "0=one\n0=two");
    // A 42-character row fits one 16-pixel line; one more character takes two, giving 32.
    EXPECT_EQ(MessageBoxText::RowHeight(QString(42, 'x')), 16);
    EXPECT_EQ(MessageBoxText::RowHeight(QString(43, 'x')), 32);
}

TEST(MessageBox, ButtonSetsAndResults)
{
    app();
    // An empty lookup leaves texts as their own keys, so the button captions come out in English;
    // the previous lookup is put back at the end.
    Translation::Lookup previous = Translation::SetLookup({});
    EXPECT_EQ(MessageBoxText::Buttons(0), QStringList{"Close"});
    EXPECT_EQ(MessageBoxText::Buttons(1), (QStringList{"Yes", "No"}));
    EXPECT_EQ(MessageBoxText::Buttons(2), (QStringList{"Close", "Run"}));
    EXPECT_EQ(MessageBoxText::Buttons(3), (QStringList{"Remove", "Copy"}));
    EXPECT_TRUE(MessageBoxText::Buttons(4).isEmpty());

    TMessageBoxForm box(1, 1, "255=Delete?\n0=really", nullptr);
    EXPECT_EQ(box.windowTitle(), "Orvex");
    const auto rows = box.findChildren<QLabel*>("Row");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_TRUE(box.findChild<QLabel*>("Version")->text().startsWith(" Orvex v."));
    // Result stays -1 until a button is pressed; pressing "Button1" gives 1.
    EXPECT_EQ(box.Result(), -1);
    box.findChild<QPushButton*>("Button1")->click();
    EXPECT_EQ(box.Result(), 1);
    Translation::SetLookup(previous);
}

TEST(StartForm, HeightFollowsTheRecentFiles)
{
    // Height grows with the recent-file count and stops at 270 from four files on.
    EXPECT_EQ(TStartForm::HeightFor(0), 170);
    EXPECT_EQ(TStartForm::HeightFor(1), 210);
    EXPECT_EQ(TStartForm::HeightFor(3), 260);
    EXPECT_EQ(TStartForm::HeightFor(4), 270);
    EXPECT_EQ(TStartForm::HeightFor(40), 270);
}

TEST(StartForm, ListsRecentFilesAndSpeaksTheLanguage)
{
    app();
    TLanguageFiles language(kLang);
    language.SetLanguage("en/");
    // With no recent files the list is hidden and the height equals HeightFor(0).
    TStartForm empty({}, language);
    EXPECT_EQ(empty.height(), 170);
    EXPECT_TRUE(empty.RecentList()->isHidden());
    EXPECT_EQ(empty.findChild<QPushButton*>("NewKBButton")->text(), "Create a new knowledge base (project)");

    // Captions are read from the language set at construction, so the second form comes out in
    // Russian.
    language.SetLanguage("ru/");
    TStartForm two({"/a.ekb", "/b.ekb"}, language);
    // Two files give 235, which lies between HeightFor(1) and HeightFor(3).
    EXPECT_EQ(two.height(), 235);
    EXPECT_FALSE(two.RecentList()->isHidden());
    EXPECT_EQ(two.findChild<QPushButton*>("OpenKBButton")->text(), QString::fromUtf8("Открыть базу знаний (проект)"));
    QString opened;
    // The hook records the chosen path; returning true lets the dialog end as Accepted.
    two.OpenRecent = [&](const QString& p) {
        opened = p;
        return true;
    };
    QListWidgetItem* item = two.RecentList()->item(1);
    // The signal is emitted directly, so no mouse or window exposure is needed; item 1 is the
    // second path.
    Q_EMIT two.RecentList()->itemDoubleClicked(item);
    EXPECT_EQ(opened, "/b.ekb");
    EXPECT_EQ(two.result(), QDialog::Accepted);
}

TEST(NewBaseForm, TypingCleansTheNameAndConfirmingCreatesTheBase)
{
    app();
    Translation::Lookup previous = Translation::SetLookup({});
    TLanguageFiles language(kLang);
    language.SetLanguage("en/");
    TOpenBases bases;
    TOperationsLog log(bases);
    // The form edits the new base through the editor, which adds it to bases and records it in
    // log.
    TNewBaseEditor editor(bases, log);
    TNewBaseForm form(editor, language);
    EXPECT_EQ(form.windowTitle(), " Create a new knowledge base");
    EXPECT_EQ(form.ConfirmButton()->text(), "Create");
    EXPECT_EQ(form.TypeList()->itemText(1), "cases");
    // The default name is built from the ID of the base the editor prepares.
    EXPECT_EQ(form.NameEdit()->text(), "Knowledge base " + editor.Base().ID);

    form.NameEdit()->clear();
    for (const QChar c : QString::fromUtf8("Сад (2)")) // keyClicks knows only ASCII
        QTest::sendKeyEvent(QTest::Click, form.NameEdit(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    // Brackets become underscores in the name; the service name is transliterated, with spaces and
    // underscores turned into dashes: "Сад _2_" becomes "Sad--2-".
    EXPECT_EQ(form.NameEdit()->text(), QString::fromUtf8("Сад _2_"));
    EXPECT_EQ(form.ServiceNameEdit()->text(), "Sad--2-");
    // Index 1 ("cases") shows up as Kind 1 on the created base.
    form.TypeList()->setCurrentIndex(1);
    form.ConfirmButton()->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    ASSERT_EQ(bases.Count(), 1);
    EXPECT_EQ(bases[0]->ShortName, "Sad--2-");
    EXPECT_EQ(bases[0]->Kind, 1);
    Translation::SetLookup(previous);
}

// The window on a program folder of its own, in English.
class ProjectWindowTest : public OwnProgramFolder {
protected:
    // Writes a one-template base named after name into the temporary program folder and returns
    // its path; WriteQuiet gives 0 on success.
    QString sample(const QString& name, const QString& id)
    {
        auto kb = fixture::base(name);
        kb->ID = id;
        kb->Templates->Add(fixture::templ("T001", "plant", {{"height", "2"}}));
        const QString p = dir.filePath(name + ".ekb");
        EXPECT_EQ(ProjectFile::WriteQuiet(*kb, p), 0);
        return p;
    }
    // Caption of the tree's first root, followed by the captions of its direct children.
    QStringList baseNodes(TMainForm& w)
    {
        QStringList out;
        QTreeWidgetItem* root = w.Shell().Tree().topLevelItem(0);
        out.append(root->text(0));
        for (int i = 0; i < root->childCount(); ++i)
            out.append(root->child(i)->text(0));
        return out;
    }
};

TEST_F(ProjectWindowTest, OpenedSamplesAreUndoneFromTheOperationsList)
{
    const QString car = QStringLiteral(ORVX_SOURCE_DIR "/resources/Data/car_diagnosis_en.ekb");
    const QString patients = QStringLiteral(ORVX_SOURCE_DIR "/resources/Data/patients_en.ekb");
    // The same files are read into separate bases, which serve as references for the undo check
    // below.
    TKnowledgeBase carBase, patientsBase;
    carBase.Init();
    patientsBase.Init();
    ASSERT_EQ(ProjectFile::ReadQuiet(car, carBase), 0);
    ASSERT_EQ(ProjectFile::ReadQuiet(patients, patientsBase), 0);

    // Every box gets 0, which here lets the undo go ahead.
    ScriptedBoxes boxes(0);
    TMainForm w;
    w.show();
    TProjectCommands& commands = w.Shell().Commands();
    ASSERT_EQ(commands.OpenFile(car, TProjectCommands::TRecent::Never), TProjectCommands::Added);
    ASSERT_EQ(commands.OpenFile(patients, TProjectCommands::TRecent::Never), TProjectCommands::Added);
    // The root caption carries the base count in brackets.
    EXPECT_EQ(baseNodes(w), (QStringList{"Knowledge bases (projects) [2]", carBase.Name, patientsBase.Name}));

    TOperationsList& list = w.Shell().OperationsList();
    // The operations list sits on this page; it has to be visible and exposed before
    // visualItemRect and mouse clicks on it work.
    w.findChild<QTabWidget*>("LeftPages")->setCurrentWidget(w.findChild<QWidget*>("TabSheet4"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(list.isVisible());
    ASSERT_EQ(list.topLevelItemCount(), 2);
    // Entries run newest first.
    QTreeWidgetItem* newest = list.topLevelItem(0);
    EXPECT_TRUE(newest->text(0).endsWith(" Open: knowledge base"));
    const QString caption = newest->text(0);

    // Double-clicking the newest entry asks, then returns to the state before the second
    // sample came.
    const QRect r = list.visualItemRect(newest);
    ASSERT_TRUE(r.isValid());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, r.center()); // a double click begins with a press
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_FALSE(boxes.shown.isEmpty());
    // The confirmation is asked with icon 1; the scripted 0 confirms it.
    EXPECT_EQ(boxes.shown.last(), "0=Undo?");
    EXPECT_EQ(boxes.icons.last(), 1);
    EXPECT_EQ(baseNodes(w), (QStringList{"Knowledge bases (projects) [1]", carBase.Name}));
    // The undo adds its own entry on top, so there are three; section drops the text before the
    // first space.
    ASSERT_EQ(list.topLevelItemCount(), 3);
    EXPECT_EQ(list.topLevelItem(0)->text(0).section(' ', 1), "Undo: " + caption);

    // Clicking an entry marks it and every newer one.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.topLevelItem(1)).center());
    EXPECT_TRUE(list.topLevelItem(0)->isSelected());
    EXPECT_TRUE(list.topLevelItem(1)->isSelected());
    EXPECT_FALSE(list.topLevelItem(2)->isSelected());
    TKnowledgeBase& restored = *w.Shell().Bases()[0];
    EXPECT_EQ(restored.Rules->Count(), carBase.Rules->Count());
    // After the undo, the remaining base serializes to the same bytes as the car sample read
    // straight from disk.
    EXPECT_EQ(ProjectFile::ToBytes(restored), ProjectFile::ToBytes(carBase));

    // Closing the window offers the remaining base for saving; "No" leaves the sample alone.
    ScriptedBoxes no(1);
    w.close();
    // Exactly one box appears, for the single remaining base.
    EXPECT_EQ(no.shown, QStringList{"0=Save the knowledge base: " + carBase.Name + "?"});
}

TEST_F(ProjectWindowTest, MenusCarryTheProjectCommandsInTheChosenLanguage)
{
    TMainForm w;
    // Actions are found by object name.
    const auto item = [&](const char* name) { return w.findChild<QAction*>(name); };
    for (const char* name : {"OpenItem", "LoadItem", "SaveItem", "SaveAsItem", "ExitItem", "NewKBItem", "CloseKBItem",
                             "RussianItem", "EnglishItem"})
        EXPECT_NE(item(name), nullptr) << name;
    EXPECT_NE(w.findChild<QMenu*>("RecentFilesMenu"), nullptr);
    EXPECT_TRUE(item("EnglishItem")->isChecked());
    EXPECT_FALSE(w.findChild<QMenu*>("RecentFilesMenu")->isEnabled()) << "no recent files yet";

    // The language items are exclusive, and the choice is stored in the settings as a folder name.
    item("RussianItem")->trigger();
    EXPECT_EQ(w.Settings().Config.LangFolder, "ru/");
    EXPECT_TRUE(item("RussianItem")->isChecked());
    EXPECT_FALSE(item("EnglishItem")->isChecked());
}

TEST_F(ProjectWindowTest, RecentFilesMenuListsExistingFilesAndOpensThem)
{
    ScriptedBoxes boxes(0);
    const QString garden = sample("Garden", "111");
    TMainForm w;
    // "gone.ekb" is never written, so it is not listed.
    w.Settings().RecentFiles.AddToRecentFiles(dir.filePath("gone.ekb"));
    w.Settings().RecentFiles.AddToRecentFiles(garden);
    auto* menu = w.findChild<QMenu*>("RecentFilesMenu");
    // The menu is rebuilt when it is about to show, so it is emitted by hand here.
    Q_EMIT menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_TRUE(menu->isEnabled());
    // The only action opens the garden file, adding one base.
    menu->actions().first()->trigger();
    EXPECT_EQ(w.Shell().Bases().Count(), 1);
}

} // namespace

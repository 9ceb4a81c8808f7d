/*
 * Checks TranslateWindow against a temporary ru language folder. It writes a 005.lan file of
 * key=text lines and builds a dialog whose many kinds of controls are named as in that file. It
 * then translates the dialog with form number 5 and checks each text and tool tip. Going by the
 * checks, the key ending c sets a caption or text, h sets a tool tip, and cr names another key
 * whose text is used, as CheckBox1cr points at Shared. A second call in a language without the
 * file leaves every text as it was.
 */
#include "../GuiApp.h"
#include "storage/LanguageFiles.h"
#include "gui/dialogs/TranslateWindow.h"
#include "gui/visual/Panel.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

template <class W>
W* named(QWidget* parent, const char* name)
{
    auto* w = new W(parent); // owned by parent
    w->setObjectName(name);
    return w;
}

TEST(TranslateWindow, SetsCaptionsAndHintsByControlName)
{
    app();
    QTemporaryDir dir;
    // Form number 5 in folder ru/ reads ru/005.lan, the number padded to three digits.
    QDir().mkpath(dir.filePath("ru"));
    QFile f(dir.filePath("ru/005.lan"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QString::fromUtf8("NewKBFormc=Новая база знаний\r\n"
                              "Label1c=Имя:\r\n"
                              "Label1h=Имя базы\r\n"
                              "Button1c=Создать\r\n"
                              "CheckBox1cr=Shared\r\n"
                              "Shared=Общий\r\n"
                              "GroupBox1c=Тип\r\n"
                              "Panel1c=Панель_один\r\n"
                              "Page1c=Описание\r\n"
                              "Memo1h=Описание базы\r\n"
                              "Menu1c=Файл\r\n"
                              "Action1c=Открыть\r\n"
                              "Action1h=Открыть файл\r\n")
                .toUtf8());
    // The file is closed so its bytes are flushed before TLanguageFiles reads it.
    f.close();
    TLanguageFiles lang(dir.path());
    // Language folders are named with a trailing slash, as in ru/.
    lang.SetLanguage("ru/");

    QDialog form;
    form.setObjectName("NewKBForm");
    form.setWindowTitle("New base");
    auto* label = named<QLabel>(&form, "Label1");
    label->setText("Name:");
    auto* button = named<QPushButton>(&form, "Button1");
    button->setText("Create");
    // Button2 has no key in the file, so its text must stay as set.
    auto* untouched = named<QPushButton>(&form, "Button2");
    untouched->setText("Cancel");
    auto* check = named<QCheckBox>(&form, "CheckBox1");
    auto* group = named<QGroupBox>(&form, "GroupBox1");
    auto* panel = named<TPanel>(&form, "Panel1");
    // The tab widget itself is unnamed, and the page's name Page1 is what sets the tab's text.
    auto* tabs = new QTabWidget(&form);
    auto* page = named<QWidget>(tabs, "Page1");
    tabs->addTab(page, "Description");
    auto* memo = named<QPlainTextEdit>(page, "Memo1");
    auto* menu = named<QMenu>(&form, "Menu1");
    QAction* action = menu->addAction("Open");
    // Actions are not widgets, yet they are matched by object name too.
    action->setObjectName("Action1");

    TranslateWindow(&form, 5, lang);

    // The window title gets a leading space before the translated text.
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8(" Новая база знаний"));
    EXPECT_EQ(label->text(), QString::fromUtf8("Имя:"));
    EXPECT_EQ(label->toolTip(), QString::fromUtf8("Имя базы"));
    EXPECT_EQ(button->text(), QString::fromUtf8("Создать"));
    EXPECT_EQ(untouched->text(), "Cancel");
    EXPECT_EQ(check->text(), QString::fromUtf8("Общий"));
    EXPECT_EQ(group->title(), QString::fromUtf8("Тип"));
    // Underscores in a panel's translation become spaces.
    EXPECT_EQ(panel->text(), QString::fromUtf8("Панель один"));
    EXPECT_EQ(tabs->tabText(0), QString::fromUtf8("Описание"));
    // Memo1 has only an h key, so only its tool tip changes.
    EXPECT_EQ(memo->toolTip(), QString::fromUtf8("Описание базы"));
    EXPECT_EQ(menu->title(), QString::fromUtf8("Файл"));
    EXPECT_EQ(action->text(), QString::fromUtf8("Открыть"));
    EXPECT_EQ(action->toolTip(), QString::fromUtf8("Открыть файл"));

    // A language without the file leaves every text as it is.
    lang.SetLanguage("en/");
    TranslateWindow(&form, 5, lang);
    // Nothing is reset when no file is found, so the ru text stays.
    EXPECT_EQ(button->text(), QString::fromUtf8("Создать"));
}

} // namespace

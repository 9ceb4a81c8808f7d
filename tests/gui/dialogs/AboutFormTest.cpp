/*
 * Checks the About box once for each of the en and ru language folders. Each case switches
 * language with a LanguageScope and fills the module list. It then checks that the form shows one
 * name label and one version label per module line on the same row, and a translated caption and
 * support button. It also checks that clicking the button emits SupportRequested once and that
 * ShowDllInfo rebuilds the rows from the list as it now stands.
 */
#include "../GuiApp.h"
#include "LanguageScope.h"
#include "gui/dialogs/AboutForm.h"
#include "plugins/PluginHost.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The labels of the list area, top to bottom and left to right.
QList<QLabel*> rowLabels(const QWidget* area)
{
    QList<QLabel*> labels = area->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    // Children come back in no layout order, so they are sorted by y and then x to put each row's
    // name label before its version label.
    std::sort(labels.begin(), labels.end(), [](const QLabel* a, const QLabel* b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    return labels;
}

struct AboutCase {
    const char* lang;
    const char* caption;
    const char* support;
};

class AboutBox : public ::testing::TestWithParam<AboutCase> {
protected:
    // The member initialiser makes sure the application exists before the test body builds
    // widgets.
    QApplication& application = app();
};

TEST_P(AboutBox, ListsEveryModuleNameBesideItsVersionAndIsTranslated)
{
    LanguageScope language(QString::fromLatin1(GetParam().lang) + "/");
    TModuleList modules;
    modules.Fill();
    modules.Lines.SetValueFromIndex(2, "CLIPS generator 3.0"); // as the library's DllInfo would
    TAboutForm form(modules);
    form.show();

    const QList<QLabel*> labels = rowLabels(form.ListArea());
    // Two labels per module line: the name at even indexes and the version at the odd index after
    // it.
    ASSERT_EQ(labels.size(), 2 * modules.Lines.Count());
    for (int i = 0; i < modules.Lines.Count(); ++i) {
        const QLabel* name = labels[2 * i];
        const QLabel* value = labels[2 * i + 1];
        EXPECT_EQ(name->text(), modules.Lines.Names(i));
        EXPECT_EQ(value->text(), modules.Lines.ValueFromIndex(i));
        EXPECT_EQ(name->width(), 230);
        EXPECT_EQ(value->width(), 138);
        EXPECT_EQ(name->y(), value->y()) << "one row";
        // The version starts to the right of the name's last pixel column, x + width - 1.
        EXPECT_GT(value->x(), name->x() + name->width() - 1);
        if (i > 0)
            EXPECT_GE(name->y(), labels[2 * i - 2]->y() + labels[2 * i - 2]->height()) << "rows follow the wrapped name";
    }
    EXPECT_EQ(labels[4]->text(), "CLIPS Support");
    EXPECT_EQ(labels[5]->text(), "CLIPS generator 3.0");
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8(GetParam().caption));
    auto* support = form.findChild<QPushButton*>("SupportButton");
    ASSERT_TRUE(support);
    EXPECT_EQ(support->text(), QString::fromUtf8(GetParam().support));

    QSignalSpy asked(&form, &TAboutForm::SupportRequested);
    QTest::mouseClick(support, Qt::LeftButton);
    EXPECT_EQ(asked.count(), 1);

    // After one line is removed, ShowDllInfo must leave exactly two labels per remaining line, so
    // old rows are cleared and not appended to.
    modules.Lines.Delete(0);
    form.ShowDllInfo();
    EXPECT_EQ(rowLabels(form.ListArea()).size(), 2 * modules.Lines.Count()) << "listed afresh each time";
}

INSTANTIATE_TEST_SUITE_P(Languages, AboutBox, ::testing::Values(
    AboutCase{"en", "About", "Support request"},
    AboutCase{"ru", "О программе", "Запрос службе поддержки"}),
    [](const auto& info) { return std::string(info.param.lang); });

} // namespace

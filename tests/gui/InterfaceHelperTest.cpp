#include "GuiApp.h"
#include "gui/visual/InterfaceHelper.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

class InterfaceHelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner.resize(400, 300);
        owner.show();
    }
    QApplication& application = app(); // before any widget
    QWidget owner;
    TInterfaceHelper h;
};

const QString kLongText = "A label long enough to need several lines when it is laid out in a narrow column";

TEST_F(InterfaceHelperTest, LabelReturnsTheNextFreeTopBelowItsWrappedText)
{
    QLabel* one = nullptr;
    QLabel* many = nullptr;
    const int afterOne = h.CreateLabel(&owner, "Short", 5, 10, 300, TColors::Navy, TColors::None, 0, &one);
    const int afterMany = h.CreateLabel(&owner, kLongText, afterOne, 10, 80, TColors::Black, TColors::Cream, fsBold, &many);
    ASSERT_TRUE(one && many);
    EXPECT_EQ(afterOne, 5 + one->height() + 3);
    EXPECT_EQ(many->y(), afterOne);
    EXPECT_EQ(afterMany, afterOne + many->height() + 3);
    EXPECT_GE(many->height(), 3 * one->height()) << "the long text wraps";
    EXPECT_EQ(many->width(), 80);
    EXPECT_TRUE(many->font().bold());
    EXPECT_EQ(TInterfaceHelper::Tag(many), -1);
    EXPECT_FALSE(one->autoFillBackground());
    EXPECT_TRUE(many->autoFillBackground());
    EXPECT_EQ(many->palette().color(QPalette::Window), QColor(255, 251, 240));
    EXPECT_EQ(one->palette().color(QPalette::WindowText), QColor(0, 0, 128));
}

TEST_F(InterfaceHelperTest, PanelWithoutHeightTakesItsCaptionsWrappedHeight)
{
    TPanel* shortPanel = h.CreatePanel(10, 5, 0, 200, &owner, 7, TAlign::None, TColors::None, 1, "Two_words");
    TPanel* longPanel = h.CreatePanel(10, 5, 0, 120, &owner, 0, TAlign::None, TColors::None, 0, kLongText, true);
    ASSERT_TRUE(shortPanel && longPanel);
    EXPECT_EQ(shortPanel->text(), "Two words");
    EXPECT_EQ(shortPanel->Caption(), "Two_words");
    EXPECT_EQ(shortPanel->geometry(), QRect(5, 10, 200, TInterfaceHelper::CaptionHeight(&owner, "Two_words", 200, false)));
    EXPECT_EQ(shortPanel->height(), QFontMetrics(shortPanel->font()).height() + 10);
    EXPECT_EQ(longPanel->height(), TInterfaceHelper::CaptionHeight(&owner, kLongText, 120, true));
    EXPECT_GT(longPanel->height(), 2 * shortPanel->height() - 10);
    EXPECT_EQ(TInterfaceHelper::Tag(shortPanel), 7);
    EXPECT_NE(shortPanel->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(longPanel->frameShape(), QFrame::NoFrame);
}

TEST_F(InterfaceHelperTest, PanelSizesAndTopAlignment)
{
    TPanel* fixed = h.CreatePanel(3, 4, 50, 60, &owner, 0, TAlign::None, TColors::Red, 0, "");
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->geometry(), QRect(4, 3, 60, 50));
    EXPECT_EQ(fixed->palette().color(QPalette::Window), QColor(255, 0, 0));

    TPanel* top = h.CreatePanel(20, 0, 30, 0, &owner, 0, TAlign::Top, TColors::None, 0, "");
    ASSERT_TRUE(top);
    EXPECT_EQ(top->geometry(), QRect(0, 20, 400, 30));
    owner.resize(500, 300);
    EXPECT_EQ(top->width(), 500) << "a top panel follows its owner's width";

    TPanel* client = h.CreatePanel(0, 0, 0, 0, &owner, 0, TAlign::Client, TColors::None, 0, "x");
    ASSERT_TRUE(client);
    EXPECT_EQ(client->geometry(), QRect(0, 0, 500, 300));
}

TEST_F(InterfaceHelperTest, InputControlsReturnTopPlusTheirHeight)
{
    QLineEdit* edit = nullptr;
    QSpinBox* spin = nullptr;
    QComboBox* combo = nullptr;
    QPlainTextEdit* memo = nullptr;
    int top = 10;
    const int afterEdit = h.CreateEdit(&owner, top, "Name", 150, 20, &edit);
    const int afterSpin = h.CreateSpinEdit(&owner, afterEdit, "42", 60, 20, &spin);
    const int afterCombo = h.CreateComboBox(&owner, afterSpin, "Pick", 90, 20, &combo);
    const int afterMemo = h.CreateMemo(&owner, afterCombo, "Notes", 20, &memo);
    ASSERT_TRUE(edit && spin && combo && memo);
    EXPECT_EQ(edit->geometry(), QRect(20, 10, 150, afterEdit - 10));
    EXPECT_GT(edit->height(), 10);
    EXPECT_EQ(edit->toolTip(), "Name");
    EXPECT_EQ(spin->geometry(), QRect(20, afterEdit, 60, afterSpin - afterEdit));
    EXPECT_EQ(spin->value(), 42);
    EXPECT_EQ(combo->geometry(), QRect(20, afterSpin, 90, afterCombo - afterSpin));
    EXPECT_TRUE(combo->isEditable());
    EXPECT_EQ(memo->geometry(), QRect(20, afterCombo, 400 - 20 - 25, afterMemo - afterCombo));
}

TEST_F(InterfaceHelperTest, ControlsThatReturnThemselves)
{
    QPushButton* b = h.CreateButton(&owner, "Run", 75, 8, 9);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->text(), "Run");
    EXPECT_EQ(b->pos(), QPoint(8, 9));
    EXPECT_EQ(b->width(), 75);

    QComboBox* styled = h.CreateStyledComboBox(&owner, 40, "Kind", 120, 8);
    ASSERT_TRUE(styled);
    EXPECT_FALSE(styled->isEditable());
    EXPECT_EQ(styled->geometry().topLeft(), QPoint(8, 40));

    QFrame* line = h.CreateLine(&owner, 70, 8, 200, 2);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->geometry(), QRect(8, 70, 200, 2));
    EXPECT_EQ(line->frameShape(), QFrame::HLine);

    QPixmap image(16, 12);
    image.fill(Qt::blue);
    const QList<QPixmap> images{QPixmap(), image};
    QLabel* picture = h.CreatePicture(&owner, 80, TAlign::None, images, 1, 100, 8);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->geometry(), QRect(8, 80, 16, 12));
    EXPECT_EQ(h.CreatePicture(&owner, 80, TAlign::None, images, 2, 100, 8), nullptr);
    EXPECT_EQ(h.CreatePicture(&owner, 80, TAlign::None, images, -1, 100, 8), nullptr);
}

TEST_F(InterfaceHelperTest, WithoutAnOwnerNothingIsMadeAndTheTopStays)
{
    EXPECT_EQ(h.CreatePanel(1, 1, 0, 0, nullptr, 0, TAlign::None, TColors::None, 0, "x"), nullptr);
    EXPECT_EQ(h.CreateLabel(nullptr, "x", 17, 0, 10, 0, TColors::None, 0), 17);
    EXPECT_EQ(h.CreateEdit(nullptr, 18, "", 10, 0), 18);
    EXPECT_EQ(h.CreateSpinEdit(nullptr, 19, "1", 10, 0), 19);
    EXPECT_EQ(h.CreateComboBox(nullptr, 20, "", 10, 0), 20);
    EXPECT_EQ(h.CreateMemo(nullptr, 21, "", 0), 21);
    EXPECT_EQ(h.CreateButton(nullptr, "x", 1, 1, 1), nullptr);
    EXPECT_EQ(h.CreateWaitingPanel(nullptr), nullptr);
}

TEST_F(InterfaceHelperTest, WaitingPanelSitsBelowTheWindowsMiddle)
{
    QWidget window;
    window.resize(800, 600);
    TPanel* p = h.CreateWaitingPanel(&window);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->text(), "Please,wait (0%)");
    EXPECT_EQ(p->font().pointSize(), 10);
    EXPECT_EQ(p->pos(), QPoint(300, 300));
    EXPECT_GE(p->width(), 200);
    EXPECT_GE(p->height(), 40);
}

TEST_F(InterfaceHelperTest, EmptyingAContainerDestroysEveryChildControl)
{
    QPointer<TPanel> panel = h.CreatePanel(0, 0, 100, 100, &owner, 0, TAlign::Top, TColors::None, 0, "");
    h.CreateLabel(panel, "inside", 0, 0, 50, 0, TColors::None, 0);
    QPointer<QPushButton> button = h.CreateButton(&owner, "b", 10, 0, 0);
    EXPECT_EQ(TInterfaceHelper::FreeChildren(&owner), 0);
    EXPECT_TRUE(panel.isNull());
    EXPECT_TRUE(button.isNull());
    EXPECT_TRUE(owner.findChildren<QWidget*>().isEmpty());
    // The container stays usable for the next layout.
    EXPECT_GT(h.CreateLabel(&owner, "again", 0, 0, 50, 0, TColors::None, 0), 0);
    owner.resize(600, 300);
}

} // namespace

// The decision tables window: it opens vertical, turns, paints the core's layout, asks
// before closing, and says so when no base is selected.
#include "OwnProgramFolder.h"
#include "ScriptedBoxes.h"
#include "gui/visual/DecisionTablesForm.h"
#include "model/KnowledgeBase.h"
#include "storage/ProjectFile.h"

#include <QAction>
#include <QImage>
#include <QTest>

namespace {

class DecisionTablesFormTest : public OwnProgramFolder {
protected:
    // Reads the sample directly, with no window or message. Failure is recorded non-fatally, since
    // a fatal assertion cannot sit in a function that returns a value.
    std::shared_ptr<TKnowledgeBase> car()
    {
        auto kb = New<TKnowledgeBase>();
        EXPECT_EQ(ProjectFile::ReadQuiet(QStringLiteral(ORVX_SOURCE_DIR "/resources/Data/car_diagnosis_en.ekb"), *kb), 0);
        return kb;
    }
};

} // namespace

TEST_F(DecisionTablesFormTest, OpensVerticalTurnsAndPaints)
{
    auto kb = car();
    TDecisionTablesForm form(kb);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Tiny Decision Tables Editor"));
    form.show();
    EXPECT_EQ(form.Orientation(), DecisionTables::TOrientation::Vertical);
    using DecisionTables::LayoutText;
    // The text form of the layout is kept so that both turns can be compared with it.
    const QString vertical = LayoutText(form.View().Layout());
    EXPECT_FALSE(form.View().Layout().Tables.empty());
    // The view is at least as wide as the layout it paints.
    EXPECT_GE(form.View().width(), form.View().Layout().Width);

    // The toolbar action and ChangeOrientation both turn the view. Two turns give back the same
    // layout text.
    form.findChild<QAction*>(QStringLiteral("ChangeOrientationButton"))->trigger();
    EXPECT_EQ(form.Orientation(), DecisionTables::TOrientation::Horizontal);
    EXPECT_NE(LayoutText(form.View().Layout()), vertical);
    form.ChangeOrientation();
    EXPECT_EQ(LayoutText(form.View().Layout()), vertical) << "twice returns to the same view";

    // The first table's header cell is painted in its colour.
    const QImage shot = form.View().grab().toImage();
    const DecisionTables::TCell& id = form.View().Layout().Tables.front().Cells.front();
    ASSERT_EQ(id.Text, QStringLiteral("ID"));
    // 10551038 is RGB 254, 255, 160 (the grab may round a channel by one).
    const QColor painted = shot.pixelColor(id.X + 3, id.Y + id.H / 2);
    EXPECT_NEAR(painted.red(), 254, 1);
    EXPECT_NEAR(painted.green(), 255, 1);
    EXPECT_NEAR(painted.blue(), 160, 1);
    // Same x, but 2 px above the layout's bottom edge.
    const QColor cream = shot.pixelColor(id.X + 3, form.View().Layout().Height - 2);
    EXPECT_NE(cream, painted) << "the surface is not the header colour";

    {
        // Declining the "Exit" question keeps the form open. Accepting it closes the form with
        // Accepted.
        ScriptedBoxes no(1);
        form.findChild<QAction*>(QStringLiteral("CloseButton"))->trigger();
        EXPECT_EQ(no.shown, QStringList{"0=Exit"});
        EXPECT_TRUE(form.isVisible());
    }
    ScriptedBoxes yes(0);
    form.findChild<QAction*>(QStringLiteral("CloseButton"))->trigger();
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(DecisionTablesFormTest, NoBaseSelected)
{
    ScriptedBoxes boxes(0);
    TDecisionTablesForm form(nullptr);
    form.show();
    // Gives the event loop time to run before the message box is checked.
    QTest::qWait(50);
    EXPECT_EQ(boxes.shown, QStringList{"0=Please, select the knowledge base"});
    EXPECT_TRUE(form.View().Layout().Tables.empty());
}

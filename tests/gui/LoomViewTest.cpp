#include "GuiTestApp.h"
#include "LoomFixtures.h"
#include "util/Messages.h"
#include "gui/visual/LoomItems.h"
#include "visual/LoomParams.h"
#include "gui/visual/LoomRender.h"
#include "gui/visual/LoomSaveCommand.h"
#include "gui/visual/LoomView.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QColor kFill(250, 244, 184);
const QColor kMaroon(128, 0, 0);

class LoomViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.resize(900, 600);
        view.show();
        previous = Messages::SetHandler([this](TMessageKind k, const QString& t) { shown.push_back({k, t}); });
    }
    void TearDown() override { Messages::SetHandler(previous); }

    QPoint posOf(const TLineList& p) const { return LoomParams::Position(p, view.Element() == b.rule ? "R001" : keyOf()); }
    QString keyOf() const { return view.LoomScene()->Diagram().Key; }
    int dragOutlines() const
    {
        int n = 0;
        for (QGraphicsItem* i : view.scene()->items())
            n += dynamic_cast<TLoomDragOutline*>(i) != nullptr;
        return n;
    }

    QApplication& app = guiTestApp();
    fixture::LoomBase b = fixture::loomBase();
    TLoomView view;
    Messages::Handler previous;
    std::vector<std::pair<TMessageKind, QString>> shown;
};

TEST_F(LoomViewTest, DrawingARulePlacesItsBoxesWhereItsDrawingParametersSay)
{
    ASSERT_EQ(view.DrawElement(b.rule, b.kb.get()), 0);
    const TLoomDiagram& d = view.LoomScene()->Diagram();
    ASSERT_EQ(d.Boxes.size(), 5u);
    for (size_t i = 0; i < d.Boxes.size(); ++i) {
        const QPoint expected = LoomParams::Position(*d.Boxes[i].Params, "R001");
        EXPECT_EQ(view.LoomScene()->BoxItem(static_cast<int>(i))->pos().toPoint(), expected) << i;
        EXPECT_GT(LoomParams::Read(*d.Boxes[i].Params, "w"), 0);
        EXPECT_GT(LoomParams::Read(*d.Boxes[i].Params, "h"), 0);
    }
    // Condition bottoms are aligned by the first layout.
    const TFact* c1 = (*b.rule->Conditions)[0]->Fact.get();
    const TFact* c2 = (*b.rule->Conditions)[1]->Fact.get();
    EXPECT_EQ(posOf(*c1->DrawParams).y() + LoomParams::Read(*c1->DrawParams, "h"),
              posOf(*c2->DrawParams).y() + LoomParams::Read(*c2->DrawParams, "h"));
    int canvases = 0;
    for (QGraphicsItem* item : view.LoomScene()->items())
        canvases += qobject_cast<TLoomArrowItem*>(item->toGraphicsObject()) != nullptr;
    EXPECT_EQ(canvases, 1) << "the rule's arrows are drawn on one canvas";
    EXPECT_EQ(d.Canvas.Arrows.size(), 4u);
}

TEST_F(LoomViewTest, DraggingABoxWithTheMouseMovesItAndKeepsThePlace)
{
    view.DrawElement(b.rule, b.kb.get());
    TLoomBoxItem* item = view.LoomScene()->BoxItem(0);
    const QPoint grab = view.mapFromScene(item->pos() + QPointF(20, 10));
    const QPoint drop(600, 420);
    ASSERT_EQ(view.BoxAt(drop), -1);
    const auto before = view.LoomScene()->Diagram().Canvas.Arrows[0].Start;

    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, grab);
    QTest::mouseMove(view.viewport(), drop);
    EXPECT_EQ(dragOutlines(), 1);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, drop);

    const TFact* moved = (*b.rule->Conditions)[0]->Fact.get();
    EXPECT_EQ(LoomParams::Position(*moved->DrawParams, "R001"), view.mapToScene(drop).toPoint());
    EXPECT_EQ(item->pos().toPoint(), view.mapToScene(drop).toPoint());
    EXPECT_EQ(dragOutlines(), 0);
    EXPECT_NE(view.LoomScene()->Diagram().Canvas.Arrows[0].Start, before) << "arrows follow the box";
}

TEST_F(LoomViewTest, TheOutlineFollowsThePointerWithTheBoxSize)
{
    view.DrawElement(b.patient, b.kb.get());
    ASSERT_TRUE(view.StartDrag(0));
    view.DragOver(QPoint(300, 250));
    const auto items = view.scene()->items();
    const auto it = std::find_if(items.begin(), items.end(), [](QGraphicsItem* i) { return dynamic_cast<TLoomDragOutline*>(i); });
    ASSERT_NE(it, items.end());
    auto* outline = static_cast<TLoomDragOutline*>(*it);
    EXPECT_TRUE(outline->isVisible());
    EXPECT_EQ(outline->pos().toPoint(), view.mapToScene(QPoint(300, 250)).toPoint());
    EXPECT_EQ(outline->rect().size().toSize(), view.LoomScene()->Diagram().Boxes[0].Size);
    EXPECT_EQ(outline->pen().color(), QColor(255, 0, 0));
    EXPECT_EQ(outline->pen().width(), 2);
    view.CancelDrag();
    EXPECT_EQ(dragOutlines(), 0);
}

TEST_F(LoomViewTest, ADropOnTheDraggedBoxItselfIsRefused)
{
    view.DrawElement(b.patient, b.kb.get());
    const QString before = b.patient->DrawParams->Text();
    ASSERT_TRUE(view.StartDrag(0));
    EXPECT_FALSE(view.DropAt(view.mapFromScene(QPointF(40, 40))));
    EXPECT_EQ(b.patient->DrawParams->Text(), before);
    EXPECT_EQ(dragOutlines(), 0);
    // Onto another box is fine: the scale below the template.
    ASSERT_TRUE(view.StartDrag(0));
    const QPoint onScale = view.mapFromScene(view.LoomScene()->BoxItem(1)->pos() + QPointF(5, 5));
    EXPECT_TRUE(view.DropAt(onScale));
    EXPECT_EQ(LoomParams::Position(*b.patient->DrawParams, "T001"), view.mapToScene(onScale).toPoint());
}

TEST_F(LoomViewTest, OrderByXAxisLaysTheDiagramOutAgain)
{
    view.DrawElement(b.patient, b.kb.get());
    ASSERT_EQ(view.OrderByXAxis(), 0);
    EXPECT_EQ(LoomParams::Position(*b.patient->DrawParams, "T001").y(), 5);
    const int templateHeight = LoomParams::Read(*b.patient->DrawParams, "h");
    EXPECT_EQ(LoomParams::Position(*b.temperature->DrawParams, "T001").y(), templateHeight + 35);
    EXPECT_EQ(view.LoomScene()->BoxItem(1)->pos().toPoint(), LoomParams::Position(*b.temperature->DrawParams, "T001"));
}

TEST_F(LoomViewTest, TheVisiblePartIsSavedAsABitmap)
{
    QTemporaryDir dir;
    view.DrawElement(b.patient, b.kb.get());
    QString asked;
    const int result = LoomSaveCommand::Execute(nullptr, &view, [&](QWidget*, const QString& caption, const QString&, const QString& filter) {
        asked = caption + '|' + filter;
        return dir.filePath("loom");
    });
    ASSERT_EQ(result, 0);
    EXPECT_TRUE(asked.endsWith(": Saving Loom-schema|BMP files (*.bmp);;All (*.*)")) << asked.toStdString();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, TMessageKind::Information);
    EXPECT_EQ(shown[0].second, "Loom-schema is saved");

    QImage image(dir.filePath("loom.bmp"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), view.viewport()->size());
    const QPoint box = view.mapFromScene(view.LoomScene()->BoxItem(0)->pos());
    EXPECT_EQ(image.pixelColor(box + QPoint(3, 3)), kFill);
    EXPECT_EQ(image.pixelColor(box + QPoint(1, 30)), kMaroon);
    EXPECT_EQ(image.pixelColor(image.width() - 2, image.height() - 2), QColor(Qt::white));
}

TEST_F(LoomViewTest, SavingFailsWithAMessageOrDoesNothing)
{
    view.DrawElement(b.patient, b.kb.get());
    const auto nowhere = [](QWidget*, const QString&, const QString&, const QString&) {
        return QStringLiteral("/nonexistent-folder/x.bmp");
    };
    EXPECT_EQ(LoomSaveCommand::Execute(nullptr, &view, nowhere), -1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, TMessageKind::Error);
    EXPECT_EQ(shown[0].second, "Sorry, an error occurred");

    bool asked = false;
    const auto cancel = [&](QWidget*, const QString&, const QString&, const QString&) {
        asked = true;
        return QString();
    };
    EXPECT_EQ(LoomSaveCommand::Execute(nullptr, &view, cancel), -2);
    view.Empty();
    asked = false;
    EXPECT_EQ(LoomSaveCommand::Execute(nullptr, &view, cancel), -2);
    EXPECT_FALSE(asked) << "nothing drawn: no dialog";
    EXPECT_EQ(shown.size(), 1u);
}

TEST(LoomSaveCommand, AppendsTheExtensionWhenTheNameLacksIt)
{
    EXPECT_EQ(LoomSaveCommand::WithBmpExtension("a"), "a.bmp");
    EXPECT_EQ(LoomSaveCommand::WithBmpExtension("a.bmp"), "a.bmp");
    EXPECT_EQ(LoomSaveCommand::WithBmpExtension("a.bmp.old"), "a.bmp.old");
}

// Every element kind renders without a window; ORVX_LOOM_PICTURES names a folder to
// keep the pictures in for a look.
TEST(LoomRender, EveryElementKindRendersOffScreen)
{
    guiTestApp();
    auto b = fixture::loomBase();
    const std::pair<const char*, TObject*> elements[] = {
        {"rule", b.rule},        {"template", b.patient}, {"scale", b.temperature},
        {"fact", b.fact},        {"grule", b.grule},      {"term", b.temperature->Term(1)}};
    const QString folder = qEnvironmentVariable("ORVX_LOOM_PICTURES");
    for (const auto& [name, element] : elements) {
        const QImage image = LoomRender::RenderToImage(element, b.kb.get());
        ASSERT_FALSE(image.isNull()) << name;
        int fill = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                fill += image.pixelColor(x, y) == kFill;
        EXPECT_GT(fill, 1000) << name;
        if (!folder.isEmpty())
            image.save(QDir(folder).filePath(QString("loom-%1.png").arg(name)));
    }
    TSlot slot;
    EXPECT_TRUE(LoomRender::RenderToImage(&slot, b.kb.get()).isNull());
}

TEST(LoomRender, ActionArrowsCarryALabelCircle)
{
    guiTestApp();
    auto b = fixture::loomBase();
    TLoomScene scene;
    scene.DrawElement(b.rule, b.kb.get());
    const QImage image = scene.RenderToImage();
    const auto& arrows = scene.Diagram().Canvas.Arrows;
    ASSERT_EQ(arrows.size(), 4u);
    for (size_t i = 2; i < 4; ++i) {
        const QPoint c = arrows[i].LabelCentre;
        EXPECT_EQ(image.pixelColor(c + QPoint(6, 6)), QColor(Qt::white)) << "filled white";
        EXPECT_EQ(image.pixelColor(c + QPoint(10, 0)), kMaroon) << "circle of radius 10";
    }
    EXPECT_EQ(arrows[2].LabelText, "+");
    EXPECT_EQ(arrows[3].LabelText, "");
}

} // namespace

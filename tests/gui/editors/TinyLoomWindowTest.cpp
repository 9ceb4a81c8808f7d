// The Tiny Loom editor and the element detail window on the car sample: the tree, the
// inspector's rows opening and closing, Close asking first, Detail of a drawn rule, the
// detail pages of a template, and Edit of what a detail window shows.
#include "EditorWindow.h"
#include "gui/editors/EditorCommands.h"
#include "gui/editors/TemplateEditorForm.h"
#include "gui/presentation/TreeItems.h"
#include "gui/editors/RuleEditorForm.h"
#include "gui/shell/ElementPages.h"
#include "gui/shell/ElementShell.h"
#include "gui/shell/MainFormControls.h"
#include "gui/shell/MainMenus.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/ProjectShell.h"
#include "gui/shell/ProjectTreeView.h"
#include "gui/visual/ElementDetailForm.h"
#include "gui/visual/LoomView.h"
#include "gui/visual/TinyLoomForm.h"
#include "model/Fact.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Template.h"
#include "storage/OpenBases.h"
#include "storage/commands/ProjectCommands.h"
#include "visual/LoomParams.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Path of the car diagnosis sample that SetUp opens before every test in this file.
const QString kCars = QStringLiteral(ORVX_SOURCE_DIR "/resources/Data/car_diagnosis_en.ekb");

class TinyLoomWindowTest : public EditorWindow {
protected:
    void SetUp() override
    {
        EditorWindow::SetUp();
        // Each test reads the sample back through cars(), so SetUp must add it as a new base; any
        // other result stops the test here.
        ASSERT_EQ(w->Shell().Commands().OpenFile(kCars, TProjectCommands::TRecent::Never), TProjectCommands::Added);
    }
    // Dereferences the first open base, so it is valid only after SetUp's OpenFile has returned
    // Added.
    TKnowledgeBase& cars() { return *w->Shell().Bases()[0]; }
    // The node of the tree holding `o`, searched from the root.
    static QTreeWidgetItem* nodeOf(QTreeWidget* tree, const TObject* o)
    {
        // Breadth-first search: items are taken from the front of the list and their children
        // appended at the back. Only top-level item 0 and what lies below it are searched, and the
        // first node whose object is `o` is returned.
        QList<QTreeWidgetItem*> todo{tree->topLevelItem(0)};
        while (!todo.isEmpty()) {
            QTreeWidgetItem* n = todo.takeFirst();
            // Objects are matched by address, so a copy of the element equal in content is not
            // found.
            if (TreeItems::ObjectOf(n).get() == o)
                return n;
            for (int i = 0; i < n->childCount(); ++i)
                todo << n->child(i);
        }
        return nullptr;
    }
};

TEST_F(TinyLoomWindowTest, TheTreeTheInspectorAndClose)
{
    // Counts the calls to the driver; the end of the test expects the menu item to show exactly
    // one dialog.
    int dialogs = 0;
    // driveWith calls this lambda for each dialog shown while the menu action runs. A failed
    // ASSERT inside it returns only from the lambda, not from the test.
    driveWith([&](QDialog& d) {
        ++dialogs;
        auto* f = qobject_cast<TTinyLoomForm*>(&d);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->windowTitle(), "Tiny Loom Editor");
        QTreeWidgetItem* root = f->Tree()->topLevelItem(0);
        ASSERT_NE(root, nullptr);
        // A root caption ending in "[1]" matches the single base that SetUp opened, which is also
        // why the root has exactly one child.
        EXPECT_TRUE(root->text(0).endsWith("[1]")) << root->text(0).toStdString();
        ASSERT_EQ(root->childCount(), 1);

        // the base: the children of all its groups, numbered within each group
        f->Tree()->setCurrentItem(root->child(0));
        // Selecting the base node fills the model's rows, and the inspector shows one top-level
        // item for each row.
        const auto& rows = f->Model().Rows();
        ASSERT_FALSE(rows.empty());
        EXPECT_TRUE(rows.front().Caption.startsWith("template (1)")) << rows.front().Caption.toStdString();
        EXPECT_EQ(f->Inspector()->topLevelItemCount(), static_cast<int>(rows.size()));

        // a rule: drawn and listed; a condition row opens and closes
        QTreeWidgetItem* rule = nodeOf(f->Tree(), cars().Rules->Items(0));
        ASSERT_NE(rule, nullptr);
        // A level of 3 or more means the rule sits inside a folder, not directly under its group.
        EXPECT_GE(TreeItems::LevelOf(rule), 3) << "in its folder";
        f->Tree()->setCurrentItem(rule);
        EXPECT_EQ(f->Loom()->Element(), cars().Rules->Items(0));
        EXPECT_EQ(f->Model().Rows().front().Caption.trimmed(), "ID");
        // Looks for the first row drawn as Collapsed, the kind that ClickRow opens; the loop stops
        // as soon as `condition` is set.
        int condition = -1;
        for (int i = 0; i < static_cast<int>(f->Model().Rows().size()) && condition < 0; ++i)
            if (f->Model().Rows()[static_cast<size_t>(i)].Image == TinyLoom::Collapsed)
                condition = i;
        ASSERT_GE(condition, 0);
        const int before = f->Inspector()->topLevelItemCount();
        // Clicking a collapsed row adds its sub-rows to the inspector, and clicking it again takes
        // them away, so the count returns to `before`.
        f->ClickRow(condition);
        EXPECT_GT(f->Inspector()->topLevelItemCount(), before);
        picture(*f, "tiny-loom");
        f->ClickRow(condition);
        EXPECT_EQ(f->Inspector()->topLevelItemCount(), before);

        // ScriptedBoxes answers the next message box with the button it is given. Here it gives
        // button 1, and `shown` records the box, whose button 0 is Exit.
        ScriptedBoxes no(1);
        f->AskClose();
        EXPECT_EQ(no.shown.value(0), "0=Exit");
        EXPECT_FALSE(f->result() == QDialog::Accepted) << "No keeps it open";
        // Answering with button 0 (Exit) closes the form with Accepted.
        ScriptedBoxes yes(0);
        f->AskClose();
        EXPECT_EQ(f->result(), QDialog::Accepted);
    });
    // Triggering the menu item shows the form modally, so the driver lambda runs inside trigger()
    // and has finished before the next line.
    w->Menus().Action(MainFormControls::TinyLoomItem)->trigger();
    EXPECT_EQ(dialogs, 1);
}

TEST_F(TinyLoomWindowTest, DetailOfADrawnRuleAndOfATemplate)
{
    TRule& rule = *cars().Rules->Items(0);
    // Titles of the detail windows, in the order they were opened from the form.
    QStringList captions;
    driveWith([&](QDialog& d) {
        // Detail windows opened by the form reach the same driver. Each is accepted at once, so
        // control goes back to the Detail call that opened it.
        if (auto* detail = qobject_cast<TElementDetailForm*>(&d)) {
            captions << detail->windowTitle();
            // Only the first window, the one opened at the condition's box, is checked page by
            // page.
            if (captions.size() == 1) {
                // the rule's first condition, a copy of its fact
                EXPECT_TRUE(detail->Pages()->isTabVisible(1));
                EXPECT_FALSE(detail->Pages()->isTabVisible(2));
                EXPECT_EQ(detail->Field(0)->text(), rule.Conditions->Items(0)->Fact->Name);
                picture(*detail, "detail-window");
            }
            detail->accept();
            return;
        }
        auto* f = qobject_cast<TTinyLoomForm*>(&d);
        ASSERT_NE(f, nullptr);
        QTreeWidgetItem* node = nodeOf(f->Tree(), &rule);
        ASSERT_NE(node, nullptr);
        f->Tree()->setCurrentItem(node);
        ASSERT_EQ(f->Loom()->Element(), &rule);
        // Box of the rule's first condition fact as drawn for this rule's ID; its centre is the
        // point passed to Detail.
        const QRect box = LoomParams::Box(*rule.Conditions->Items(0)->Fact->DrawParams, rule.ID);
        f->Detail(box.center());
        // nothing under the point: said so, no window
        ScriptedBoxes close(0);
        // A point far outside every box still opens a second window, whose title begins with "Rule
        // detail: " as checked after the menu returns. `close` answers any message box with button
        // 0.
        f->Detail(QPointF(-10000, -10000));
        f->accept();
    });
    w->Menus().Action(MainFormControls::TinyLoomItem)->trigger();
    // Exactly two detail windows must have been opened: the fact's and then the rule's.
    ASSERT_EQ(captions.size(), 2) << captions.join(" | ").toStdString();
    EXPECT_EQ(captions[0], "Fact detail: " + rule.Conditions->Items(0)->Fact->ID);
    EXPECT_TRUE(captions[1].startsWith("Rule detail: ")) << "far away from every box: the rule itself";
}

TEST_F(TinyLoomWindowTest, TheDetailOfATemplateListsItsRelationsAndEditsIt)
{
    TTemplate& engine = *cars().Templates->Items(0);
    auto copy = std::shared_ptr<TTemplate>();
    // The detail is built on a copy filled by CopyTemplate, yet its title and its Edit target
    // still name the original `engine`.
    cars().CopyTemplate(1, &engine, copy);
    // Built directly rather than through driveWith, so the test can call its row and button
    // methods itself.
    TElementDetailForm detail(&cars(), copy, true, false);
    EXPECT_EQ(detail.windowTitle(), "Template detail: " + engine.ID);
    // A template's detail shows pages 1 to 3 and hides page 4.
    for (int page : {1, 2, 3})
        EXPECT_TRUE(detail.Pages()->isTabVisible(page)) << page;
    EXPECT_FALSE(detail.Pages()->isTabVisible(4));
    QTreeWidget* relations = detail.List(TElementDetail::Relations);
    ASSERT_GT(relations->topLevelItemCount(), 0) << "the rule templates of the sample use Engine";
    // Each relation row's role column must read Action when its first column contains "[A", and
    // Condition otherwise.
    for (int i = 0; i < relations->topLevelItemCount(); ++i) {
        const QString role = relations->topLevelItem(i)->text(1);
        EXPECT_EQ(role, relations->topLevelItem(i)->text(0).contains("[A") ? "Action" : "Condition");
    }
    // a slot row opens its own window with Value and DataType
    QStringList nested;
    // With ShowNested set, the nested dialog is handed to this lambda instead of being run
    // modally, and accepting it ends it at once.
    detail.ShowNested = [&](QDialog& d) {
        nested << d.windowTitle();
        d.accept();
    };
    // Row 0 of Properties is a slot, so opening it gives exactly one nested window, a slot detail.
    detail.OpenRow(TElementDetail::Properties, 0);
    ASSERT_EQ(nested.size(), 1);
    EXPECT_TRUE(nested[0].startsWith("Slot detail: "));

    // Edit opens the editor of the template shown, whatever the main tree has selected
    ASSERT_TRUE(w->Shell().Tree().Select(*cars().Rules->Items(0)));
    std::shared_ptr<TObject> asked;
    detail.EditRequested = [&](std::shared_ptr<TObject> shown) { asked = std::move(shown); };
    detail.EditButton()->click();
    ASSERT_TRUE(asked);
    // EditTarget maps the shown copy back to the base's own template, the one the copy was made
    // from.
    EXPECT_EQ(TElementDetail::EditTarget(cars(), asked.get()), &engine);
}

TEST_F(TinyLoomWindowTest, TheLoomPagesDetailEditsTheRuleOfTheFactItShows)
{
    TRule& rule = *cars().Rules->Items(0);
    ASSERT_TRUE(w->Shell().Tree().Select(rule));
    TElementPages& pages = w->Elements().Pages();
    // Tab 1 draws the selected rule. processEvents lets the page take up the change before its
    // Loom element is checked.
    pages.Tabs()->setCurrentIndex(1); // the Loom page draws the rule
    QApplication::processEvents();
    ASSERT_EQ(pages.Loom()->Element(), &rule);
    const TFact& action = *rule.Actions->Items(0)->Fact;
    // Box of the rule's first action fact; a request at its centre opens that fact's detail.
    const QRect box = LoomParams::Box(*action.DrawParams, rule.ID);
    QStringList shown;
    // The driver first sees the fact detail and clicks Edit there, which opens the rule editor.
    // The same driver then rejects the editor, so both dialogs are recorded in `shown`.
    driveWith([&](QDialog& d) {
        shown << d.windowTitle();
        if (auto* detail = qobject_cast<TElementDetailForm*>(&d)) {
            EXPECT_EQ(detail->windowTitle(), "Fact detail: " + action.ID);
            detail->EditButton()->click();
            return;
        }
        auto* editor = qobject_cast<TRuleEditorForm*>(&d);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->NameEdit()->text(), rule.Name) << "the rule of the fact shown";
        editor->reject();
    });
    // DetailRequested carries the point; because it is the centre of the action's box, the window
    // that opens is that fact's detail.
    Q_EMIT pages.DetailRequested(box.center());
    ASSERT_EQ(shown.size(), 2) << shown.join(" | ").toStdString();
    // The editor's title begins with a blank and is compared exactly.
    EXPECT_EQ(shown[1], " Edit the rule");
}

} // namespace

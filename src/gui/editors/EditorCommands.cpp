/*
 * Opens the element editors as dialogs and returns what they made or changed. Every dialog passes
 * through show, which uses a replaceable runner kept in a function-local static, or exec when none
 * is set. Nested dialogs such as the scale editor, detail views and the rule editor get the same
 * show, so a runner set by tests reaches them too. Most openers run inside guarded, which refuses
 * when no base is open or no edit runner is given, and which turns a thrown std::exception into an
 * error box. OpenDetail and OpenTinyLoom end in Edit when their form asks for it.
 */
#include "gui/editors/EditorCommands.h"

#include "editing/FactEditor.h"
#include "editing/GRuleEditor.h"
#include "editing/RuleBrowser.h"
#include "editing/RuleEditor.h"
#include "editing/TemplateEditor.h"
#include "gui/editors/FactEditorForm.h"
#include "gui/editors/GRuleEditorForm.h"
#include "gui/editors/RuleBrowserForm.h"
#include "gui/editors/RuleEditorForm.h"
#include "gui/editors/TemplateEditorForm.h"
#include "gui/reasoning/CaseResultForm.h"
#include "gui/visual/ElementDetailForm.h"
#include "gui/visual/TinyLoomForm.h"
#include "gui/shell/MessageBox.h"
#include "model/Fact.h"
#include "model/GRule.h"
#include "model/Rule.h"
#include "model/KnowledgeBase.h"
#include "model/Task.h"
#include "model/Template.h"
#include "util/Messages.h"

#include <exception>

namespace EditorCommands {

namespace {

// Created on first use; an empty std::function stands for modal exec.
TDialogRunner& runner()
{
    static TDialogRunner r;
    return r;
}

void show(QDialog& d)
{
    if (runner())
        runner()(d);
    else
        d.exec();
}

// Runs an opening; an error raised on the way is shown with its message and nothing is made.
template <class Open>
TObject* guarded(const TContext& c, Open&& open)
{
    // Without an open base or an edit runner nothing is shown and null is returned.
    if (c.Bases.empty() || !c.Edits)
        return nullptr;
    try {
        return open();
    } catch (const std::exception& e) {
        // The exception text is decoded as local 8-bit; after the message the opening returns
        // null.
        ShowMessage(TMessageKind::Error, QString::fromLocal8Bit(e.what()), c.Window);
    }
    return nullptr;
}

TObject* templateForm(const TContext& c, TTemplateEditor& editor)
{
    TTemplateEditorForm form(editor, *c.Edits, c.Help, c.Window);
    form.ShowScaleEditor = [](QDialog& d) { show(d); };
    show(form);
    return form.Made();
}

TObject* factForm(const TContext& c, TFactEditor& editor)
{
    TFactEditorForm form(editor, *c.Edits, c.Help, c.Window);
    form.ShowDetail = [](QDialog& d) { show(d); };
    show(form);
    // A task the form made takes precedence over its other result, as in case retrieval.
    if (form.MadeTask())
        return form.MadeTask();
    return form.Made();
}

TObject* gruleForm(const TContext& c, TGRuleEditor& editor)
{
    TGRuleEditorForm form(editor, *c.Edits, c.Help, c.Window);
    show(form);
    return form.Made();
}

} // namespace

// The new runner goes in and the old one comes back, so a test can restore the earlier way by
// passing the returned value back in.
TDialogRunner SetDialogRunner(TDialogRunner r)
{
    std::swap(runner(), r);
    return r;
}

void ShowDialog(QDialog& dialog)
{
    show(dialog);
}

TObject* NewTemplate(const TContext& c)
{
    return guarded(c, [&] {
        TTemplateEditor editor(c.Bases);
        return templateForm(c, editor);
    });
}

TObject* NewFact(const TContext& c)
{
    return guarded(c, [&] {
        TFactEditor editor(TFactEditor::TMode::Create, c.Bases);
        return factForm(c, editor);
    });
}

TObject* RunByCases(const TContext& c)
{
    return guarded(c, [&] {
        TFactEditor editor(TFactEditor::TMode::Retrieval, c.Bases);
        return factForm(c, editor);
    });
}

TObject* NewRule(const TContext& c)
{
    return guarded(c, [&]() -> TObject* {
        TRuleBrowser browser(c.Bases);
        // With no base for the browser a message box is shown instead of the form.
        if (browser.Bases().empty()) {
            MMessageBox(1, 0, browser.NoBasesMessage(), c.Window);
            return nullptr;
        }
        TRuleBrowserForm form(browser, *c.Edits, c.Help, c.Window);
        form.ShowEditor = [](QDialog& d) { show(d); };
        form.Replacements = c.Replacements;
        show(form);
        return form.Made();
    });
}

TObject* NewGRule(const TContext& c)
{
    return guarded(c, [&]() -> TObject* {
        TGRuleEditor editor(c.Bases);
        if (!editor.Base()) {
            MMessageBox(1, 0, TRuleBrowser(c.Bases).NoBasesMessage(), c.Window);
            return nullptr;
        }
        return gruleForm(c, editor);
    });
}

bool Editable(TElementKind kind, const TKnowledgeBase* kb)
{
    // Templates and facts are editable in any base, tasks only where Kind is 1, and rules and rule
    // templates only where Kind is 0; a null base is never editable. For example, a rule in a Kind
    // 1 base gives false, and Edit returns null.
    return kb && (kind == TElementKind::Template || kind == TElementKind::Fact ||
                  (kind == TElementKind::Task && kb->Kind == 1) ||
                  ((kind == TElementKind::Rule || kind == TElementKind::GRule) && kb->Kind == 0));
}

TObject* Edit(const TContext& c, TKnowledgeBase& kb, TObject& held)
{
    // Checked before any editor is built, so only the five kinds above reach the type tests; the
    // last branch takes what remains as a task.
    if (!Editable(KindOf(&held), &kb))
        return nullptr;
    return guarded(c, [&]() -> TObject* {
        if (auto* t = As<TTemplate>(&held)) {
            TTemplateEditor editor(c.Bases, kb, *t);
            return templateForm(c, editor);
        }
        if (auto* f = As<TFact>(&held)) {
            TFactEditor editor(c.Bases, kb, *f);
            return factForm(c, editor);
        }
        if (auto* r = As<TRule>(&held)) {
            TRuleEditor editor(kb, *r, TRuleEditor::TMode::Edit);
            editor.SetReplacements(c.Replacements);
            TRuleEditorForm form(editor, *c.Edits, c.Help, c.Window);
            show(form);
            return form.Made();
        }
        if (auto* g = As<TGRule>(&held)) {
            TGRuleEditor editor(c.Bases, kb, *g);
            return gruleForm(c, editor);
        }
        // A stored retrieval is asked again as a new one, starting from its query.
        TFactEditor editor(c.Bases, kb, *As<TTask>(&held));
        return factForm(c, editor);
    });
}

TObject* OpenDetail(const TContext& c, TKnowledgeBase& kb, TObject& drawn, double x, double y)
{
    return guarded(c, [&]() -> TObject* {
        // The surface point is truncated to int, so x 12.7 becomes 12.
        auto shown = TElementDetail::ForSurface(kb, drawn, static_cast<int>(x), static_cast<int>(y));
        if (!shown) {
            MMessageBox(1, 0, QStringLiteral("0=") + LS(QStringLiteral("Nothing to show here")), c.Window);
            return nullptr;
        }
        TElementDetailForm form(&kb, shown, true, false, c.Window);
        form.ShowNested = [](QDialog& d) { show(d); };
        std::shared_ptr<TObject> toEdit;
        // The request is only recorded here; the editor opens after the detail form has closed,
        // still under the same guard.
        form.EditRequested = [&toEdit](std::shared_ptr<TObject> e) { toEdit = std::move(e); };
        show(form);
        if (!toEdit)
            return nullptr;
        // The element is looked up in kb again after the form closed; if it is gone or no longer
        // editable, a message replaces the editor.
        TObject* target = TElementDetail::EditTarget(kb, toEdit.get());
        if (!target || !Editable(KindOf(target), &kb)) {
            MMessageBox(1, 0, QStringLiteral("0=") + LS(QStringLiteral("The element is no longer in the base")), c.Window);
            return nullptr;
        }
        return Edit(c, kb, *target);
    });
}

TObject* OpenTinyLoom(const TContext& c)
{
    // Unlike guarded, only the edit runner is required, so the loom opens even with no base open.
    if (!c.Edits)
        return nullptr;
    try {
        TTinyLoomForm form(c.Bases, c.Window);
        form.ShowDetail = [](QDialog& d) { show(d); };
        std::shared_ptr<TKnowledgeBase> holder;
        std::shared_ptr<TObject> toEdit;
        // The base is matched by address among the open bases to get a shared owner; a base not in
        // c.Bases leaves holder empty and no editor opens.
        form.EditRequested = [&](TKnowledgeBase& kb, std::shared_ptr<TObject> shown) {
            for (const auto& b : c.Bases)
                if (b.get() == &kb)
                    holder = b;
            toEdit = std::move(shown);
        };
        show(form);
        if (!toEdit || !holder)
            return nullptr;
        TObject* target = TElementDetail::EditTarget(*holder, toEdit.get());
        if (!target || !Editable(KindOf(target), holder.get())) {
            MMessageBox(1, 0, QStringLiteral("0=") + LS(QStringLiteral("The element is no longer in the base")), c.Window);
            return nullptr;
        }
        return Edit(c, *holder, *target);
    } catch (const std::exception& e) {
        ShowMessage(TMessageKind::Error, QString::fromLocal8Bit(e.what()), c.Window);
    }
    return nullptr;
}

void OpenCaseResult(QWidget* window, const TTask& task, int line)
{
    // A task without K1 shows nothing.
    if (!task.K1)
        return;
    TCaseResultForm detail(task, *task.K1, line, false, window);
    show(detail);
}

} // namespace EditorCommands

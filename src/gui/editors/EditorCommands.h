#pragma once
// The main window's commands that open the element editors: new template, new fact, case
// retrieval, and Edit of a template, a fact or a retrieval task. Each shows its dialog
// modally and says what it put into a base, for the window to select.
#include "model/ElementKind.h"
#include "model/ModelFwd.h"
#include "model/Object.h"
#include "model/Service.h"

#include <functional>
#include <memory>
#include <vector>

class QDialog;
class QWidget;
class TEditRunner;
class TReplacements;

namespace EditorCommands {

struct TContext {
    std::vector<std::shared_ptr<TKnowledgeBase>> Bases; // the open bases, in order
    TEditRunner* Edits = nullptr;
    const TList<THelpMessage>* Help = nullptr;
    QWidget* Window = nullptr;
    // The values Config/replacements.cfg proposes for the rule editor's empty boxes.
    const TReplacements* Replacements = nullptr;
};

// Each returns the element made or changed (null when the dialog was cancelled or refused).
TObject* NewTemplate(const TContext& c);
TObject* NewFact(const TContext& c);
// The rule browser (new rules from rule templates); the last rule made or changed.
TObject* NewRule(const TContext& c);
TObject* NewGRule(const TContext& c);
// Case retrieval; the task made.
TObject* RunByCases(const TContext& c);
// Edit of what a tree node holds in kb: a template, a fact, a task of a case base, or a rule
// or rule template of a production base.
TObject* Edit(const TContext& c, TKnowledgeBase& kb, TObject& held);
// Whether Edit has an editor for that element of kb.
bool Editable(TElementKind kind, const TKnowledgeBase* kb);

// "Detail" of a drawing surface showing `drawn` (an element of kb) at a surface point: the
// detail window on what lies there, or a message when nothing does. Its Edit opens the editor
// of the element it shows; what that editor changed is returned.
TObject* OpenDetail(const TContext& c, TKnowledgeBase& kb, TObject& drawn, double x, double y);

// The Tiny Loom editor over the open bases (also when none is open). Edit of one of its
// detail windows closes it and opens the element's editor; what that changed is returned.
TObject* OpenTinyLoom(const TContext& c);

// The detail view of result line `line` of a retrieval task, without stepping.
void OpenCaseResult(QWidget* window, const TTask& task, int line);

// How the dialogs are shown: modally (the default). Tests drive them instead. Returns the
// previous way.
using TDialogRunner = std::function<void(QDialog&)>;
TDialogRunner SetDialogRunner(TDialogRunner runner);
// Shows a dialog of another command the same way (the aggregation strategies, for one).
void ShowDialog(QDialog& dialog);

} // namespace EditorCommands

#pragma once
// What the main window's own commands do to the model, kept apart from the widgets so it can
// be tested without a display: which commands a selection enables, deleting an element or a
// folder, making, renaming and filling folders, copying elements into another base, and
// transliterating names. The window only asks the user, takes the undo snapshots and
// rebuilds the tree around these.
#include "model/ElementKind.h"
#include "model/ModelFwd.h"
#include "model/Object.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TTmObj;

namespace WindowCommands {

// Commands a selection enables beyond the defaults (everything below off).
struct TCommandStates {
    bool Edit = false;
    bool Delete = false;
    bool BottomEdit = false;
    bool BottomDelete = false;
    bool Translit = false;
    bool NewFolder = false;
    bool CreateES = false;
    bool Aggregate = false;
    bool RunByRules = false;
    bool RunByCases = false;
    bool NewGRule = false;
    bool NewRule = false;
    bool NewFact = false;
    bool NewTemplate = false;
    bool Check = false;
    bool LoomCommands = false; // save as .bmp and order by X: off for a base and with no base
                               // (the window also wants the Loom page shown)
    bool OrderedFactsBox = false; // the code page's check box is shown
    QString DeleteHint = QStringLiteral("Delete"); // a key: "Close" for a base
};
// kb is the node's base (null when none is open); level is the node's depth (root 0).
// Operator mode (administrator = false) never enables New folder, Delete or New template.
TCommandStates CommandStates(TElementKind kind, int level, const TKnowledgeBase* kb, bool administrator);

// The undo snapshot's name for deleting: translated "Deletion" (a base: "Close"), " ", the
// Russian phrase naming the kind and the element's name (a slot's name, a task's ID).
QString DeletionCaption(const TObject* held);

// Why an element may not be deleted, as the message box text (lines colour=text), or empty
// when it may: a scale used by a template, a template used by rule templates, rules or facts
// (one red line per user).
QString DeletionRefusal(const TKnowledgeBase& kb, const TObject* held);
// Removes a template, fact, rule, rule template, task, scale or fuzzy variable from kb, or a
// slot from its template. 0, -1 when the element is not in kb (nothing changes).
int DeleteElement(TKnowledgeBase& kb, const TObject* held);
// Removes every element of the folder's kind whose PackageName is the folder's ID, then the
// folder's line in its package list; its sub-folders and their elements go with it. 0, -1
// when the folder is not kb's.
int DeleteFolder(TKnowledgeBase& kb, const TTmObj* folder);

// The ID2 of a folder the window makes for package kind 0..3 (templates, facts, rule
// templates, rules): the kind itself when it is made beside an element, the kind + 10 when
// it is made on a group or a folder (the facts group gives 11, a fact 1), wherever the folder
// then stands. -1 for another kind.
int FolderID2(int packageKind, bool besideElement);
// A new folder "New package" (translated) with that ID2 (0..3 or 10..13; the package kind is
// ID2 % 10) inside `enclosing` (null: at the group's top). ID = seconds since the start of
// now's year (a later free number when taken); the line ID=name joins the kind's package
// list, which is sorted. Returns the folder (owned by the list line), null on failure (no
// such ID2, `enclosing` not a folder of that kind).
TTmObj* NewFolder(TKnowledgeBase& kb, int id2, const TTmObj* enclosing, const QDateTime& now);
// Sets the folder's Name and its package-list line; sorts the lists. 0, -1 when not kb's.
int RenameFolder(TKnowledgeBase& kb, TTmObj& folder, const QString& name);
// The package kind (0..3) of a template, fact, rule template or rule; -1 otherwise.
int PackageKindOf(const TObject* element);
// The folders offered by "Copy to": every folder of the element's kind in kb whose ID differs
// from the element's PackageName, in list order.
std::vector<TTmObj*> CopyTargets(const TKnowledgeBase& kb, const TObject* element);
// Copy (copy = true: a copy joins kb) or move each template, fact, rule template or rule of
// kb into folder (null or not in kb's list of that kind: the group's top): PackageName =
// folder ID, RootPackageName = folder ID_Root. Other elements are skipped. Returns how many
// elements were placed, -1 on failure.
int CopyToFolder(TKnowledgeBase& kb, const std::vector<const TObject*>& elements, const TTmObj* folder, bool copy);
// Copies a template, fact, rule template, rule, scale or task of `from` into `to` with new
// identifiers, at the group's top. A fact, rule, rule template or task whose templates `to`
// lacks (by service name, the key facts are linked by) brings copies of them too, and a
// template the scales its fuzzy slots name. A copied task belongs to `to` (K1) and has no
// prepared run. Copying within one base is refused. When move, the element
// also leaves `from` (refused, -1, when `from` still uses it, as for deletion). Returns the
// copy in `to` (null on failure; `to` unchanged then).
std::shared_ptr<TObject> CopyToBase(TKnowledgeBase& from, TKnowledgeBase& to, const TObject* element, bool move);

// Transliterates the names of a base (every element), a template (and its slots), a rule or
// a fact of kb with the table "FL" (RU -> ENG) or "BL" (ENG -> RU). Service names stay.
// 0, -1 for other elements, elements of other bases or another table.
int Transliterate(TObject* held, TKnowledgeBase& kb, const QString& table);

// The Operator banner's keyword: the typed text, trimmed, equals the keyword.
bool IsAdministratorKeyword(const QString& typed, const QString& keyword);

} // namespace WindowCommands

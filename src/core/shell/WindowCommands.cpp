// Which commands a selection enables, and the Operator banner's keyword.
#include "shell/WindowCommands.h"

#include "model/FScale.h"
#include "model/Fact.h"
#include "model/Funct.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Package.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Task.h"
#include "model/Template.h"

namespace WindowCommands {

namespace {

// What the node's base allows to create and run, whatever is selected in it.
void applyBase(TCommandStates& s, const TKnowledgeBase& kb)
{
    const bool hasTemplates = kb.Templates->Count() > 0;
    const bool hasFacts = kb.Facts->Count() > 0;
    s.NewTemplate = true;
    if (kb.Kind == 1) {
        s.RunByCases = hasFacts;
        s.NewFact = hasTemplates;
        return;
    }
    s.Check = true;
    s.RunByRules = kb.Rules->Count() > 0 && hasFacts && hasTemplates;
    s.NewGRule = hasTemplates;
    s.NewFact = hasTemplates;
    s.NewRule = kb.GRules->Count() > 0;
}

// What the node itself enables.
void applyNode(TCommandStates& s, TElementKind kind, int level, const TKnowledgeBase* kb, bool administrator)
{
    auto editAndDelete = [&s](bool bottomEdit) {
        s.Delete = true;
        s.Edit = true;
        s.BottomDelete = true;
        s.BottomEdit = bottomEdit;
    };
    switch (kind) {
    case TElementKind::Base:
        editAndDelete(true);
        s.DeleteHint = QStringLiteral("Close");
        s.Translit = true;
        s.Aggregate = true;
        break;
    case TElementKind::Template:
    case TElementKind::GRule:
        if (administrator)
            editAndDelete(false);
        break;
    case TElementKind::Rule:
    case TElementKind::Fact:
        editAndDelete(true);
        break;
    case TElementKind::Scale:
        s.Delete = true;
        break;
    case TElementKind::Task:
        s.CreateES = kb && kb->Kind == 0;
        break;
    case TElementKind::Folder:
        if (administrator) {
            editAndDelete(true);
            // Folders nest one level: only a top-level folder (level 3) takes a new one.
            s.NewFolder = level == 3;
        }
        break;
    case TElementKind::None:
        // Groups hold folders; the root does not.
        s.NewFolder = administrator && kb && (level == 2 || level == 3);
        break;
    default:
        break;
    }
}

} // namespace

TCommandStates CommandStates(TElementKind kind, int level, const TKnowledgeBase* kb, bool administrator)
{
    TCommandStates s;
    if (kb)
        applyBase(s, *kb);
    applyNode(s, kind, level, kb, administrator);
    s.LoomCommands = kb && kind != TElementKind::Base;
    s.OrderedFactsBox = kind == TElementKind::Base || kind == TElementKind::Rule || kind == TElementKind::GRule ||
                        kind == TElementKind::Condition || kind == TElementKind::Action || kind == TElementKind::Fact;
    if (!administrator) {
        // The Operator may edit the domain's facts and rules but not reshape the base.
        s.NewFolder = false;
        s.Delete = false;
        s.BottomDelete = false;
        s.NewTemplate = false;
    }
    return s;
}

bool IsAdministratorKeyword(const QString& typed, const QString& keyword)
{
    return !keyword.isEmpty() && typed.trimmed() == keyword;
}

} // namespace WindowCommands

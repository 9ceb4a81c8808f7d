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

THeldKind KindOf(const TObject* held)
{
    if (!held)
        return THeldKind::Nothing;
    if (dynamic_cast<const TKnowledgeBase*>(held))
        return THeldKind::Base;
    if (dynamic_cast<const TTemplate*>(held))
        return THeldKind::Template;
    if (dynamic_cast<const TSlot*>(held))
        return THeldKind::Slot;
    if (dynamic_cast<const TRule*>(held))
        return THeldKind::Rule;
    if (dynamic_cast<const TGRule*>(held))
        return THeldKind::GRule;
    if (dynamic_cast<const TCondition*>(held))
        return THeldKind::Condition;
    if (dynamic_cast<const TRAction*>(held))
        return THeldKind::Action;
    if (dynamic_cast<const TFact*>(held))
        return THeldKind::Fact;
    if (dynamic_cast<const TFScale*>(held))
        return THeldKind::Scale;
    if (dynamic_cast<const TFVar*>(held))
        return THeldKind::FuzzyVar;
    if (dynamic_cast<const TTask*>(held))
        return THeldKind::Task;
    if (dynamic_cast<const TTmObj*>(held))
        return THeldKind::Folder;
    if (dynamic_cast<const TFunct*>(held))
        return THeldKind::Function;
    if (dynamic_cast<const TGlobalVar*>(held))
        return THeldKind::Global;
    return THeldKind::Nothing;
}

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
void applyNode(TCommandStates& s, THeldKind kind, int level, const TKnowledgeBase* kb, bool administrator)
{
    auto editAndDelete = [&s](bool bottomEdit) {
        s.Delete = true;
        s.Edit = true;
        s.BottomDelete = true;
        s.BottomEdit = bottomEdit;
    };
    switch (kind) {
    case THeldKind::Base:
        editAndDelete(true);
        s.DeleteHint = QStringLiteral("Close");
        s.Translit = true;
        s.Aggregate = true;
        break;
    case THeldKind::Template:
    case THeldKind::GRule:
        if (administrator)
            editAndDelete(false);
        break;
    case THeldKind::Rule:
    case THeldKind::Fact:
        editAndDelete(true);
        break;
    case THeldKind::Scale:
        s.Delete = true;
        break;
    case THeldKind::Task:
        s.CreateES = kb && kb->Kind == 0;
        break;
    case THeldKind::Folder:
        if (administrator) {
            editAndDelete(true);
            // Folders nest one level: only a top-level folder (level 3) takes a new one.
            s.NewFolder = level == 3;
        }
        break;
    case THeldKind::Nothing:
        // Groups hold folders; the root does not.
        s.NewFolder = administrator && kb && (level == 2 || level == 3);
        break;
    default:
        break;
    }
}

} // namespace

TCommandStates CommandStates(THeldKind kind, int level, const TKnowledgeBase* kb, bool administrator)
{
    TCommandStates s;
    if (kb)
        applyBase(s, *kb);
    applyNode(s, kind, level, kb, administrator);
    s.LoomCommands = kb && kind != THeldKind::Base;
    s.OrderedFactsBox = kind == THeldKind::Base || kind == THeldKind::Rule || kind == THeldKind::GRule ||
                        kind == THeldKind::Condition || kind == THeldKind::Action || kind == THeldKind::Fact;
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

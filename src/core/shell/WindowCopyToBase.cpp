// Copying or moving one element into another open base, and transliterating names.
#include "model/FScale.h"
#include "model/Fact.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Task.h"
#include "model/Template.h"
#include "model/Translit.h"
#include "shell/WindowCommands.h"

namespace WindowCommands {

namespace {

// Appends copies to the target base and takes them out again when a later step fails, so
// that a failed copy leaves the target as it was.
class TTargetAppender {
public:
    // Each count is the size of one target list at construction. Copies are only ever appended at
    // the ends of these lists, so these counts mark where anything this appender added begins.
    explicit TTargetAppender(TKnowledgeBase& to)
        : to_(to)
        , templates_(to.Templates->Count())
        , scales_(to.FScales->Count())
        , facts_(to.Facts->Count())
        , rules_(to.Rules->Count())
        , grules_(to.GRules->Count())
        , tasks_(to.Tasks->Count())
    {
    }

    // Cuts every list back to its recorded count. That removes the copied element and also any
    // templates and scales brought along for it. For example, with 5 templates before a fact copy
    // that brings one template and then fails, the template at index 5 is deleted.
    void Rollback()
    {
        truncate(*to_.Templates, templates_);
        truncate(*to_.FScales, scales_);
        truncate(*to_.Facts, facts_);
        truncate(*to_.Rules, rules_);
        truncate(*to_.GRules, grules_);
        truncate(*to_.Tasks, tasks_);
    }

    // The source's template of that service name, with its scales, unless the target has
    // one already or the source has none. false when a copy failed.
    bool BringTemplate(const TKnowledgeBase& from, const QString& shortName)
    {
        // An empty name or a template the target already has means nothing to bring. The target's
        // own template of that name is then used instead of a duplicate.
        if (shortName.isEmpty() || to_.IndexOfTemplateByShortName(shortName, QString()) >= 0)
            return true;
        const int i = from.IndexOfTemplateByShortName(shortName, QString());
        // If the source has no template of that name, this still counts as success. Only a copy
        // that fails returns false.
        return i < 0 || CopyTemplate(from, (*from.Templates)[i]) != nullptr;
    }

    std::shared_ptr<TTemplate> CopyTemplate(const TKnowledgeBase& from, const TTemplate* t)
    {
        // A fuzzy slot's Value names its scale. Scales are brought before the template joins the
        // target, and a failing scale stops the copy before anything of the template is added.
        for (const auto& slot : *t->Slots)
            if (slot->DataType == QLatin1String("Fuzzy") && !BringScale(from, slot->Value))
                return nullptr;
        std::shared_ptr<TTemplate> copy;
        if (to_.CopyTemplate(0, t, copy) != 0)
            return nullptr;
        // Package names are cleared so the copy stands at the group's top, because the source's
        // folder IDs name no folder of the target.
        unfile(*copy);
        to_.Templates->Add(copy);
        return copy;
    }

    bool BringScale(const TKnowledgeBase& from, const QString& name)
    {
        // The same rules as for templates: an empty name, a scale the target has, or one the
        // source lacks all succeed without copying.
        if (name.isEmpty() || to_.IndexOfFScale(name) >= 0)
            return true;
        const int i = from.IndexOfFScale(name);
        return i < 0 || CopyScale((*from.FScales)[i]) != nullptr;
    }

    std::shared_ptr<TFScale> CopyScale(const TFScale* s)
    {
        std::shared_ptr<TFScale> copy;
        if (to_.CopyScale(0, s, copy) != 0)
            return nullptr;
        to_.FScales->Add(copy);
        return copy;
    }

    std::shared_ptr<TFact> CopyFact(const TKnowledgeBase& from, const TFact* f)
    {
        std::shared_ptr<TFact> copy;
        // The fact's ShortName is its template's service name, so that template is brought before
        // the fact is copied.
        if (!BringTemplate(from, f->ShortName) || to_.CopyFact(0, f, copy) != 0)
            return nullptr;
        unfile(*copy);
        to_.Facts->Add(copy);
        return copy;
    }

    std::shared_ptr<TRule> CopyRule(const TKnowledgeBase& from, const TRule* r)
    {
        // Parts without a fact bring nothing. Any template that cannot be brought stops the rule
        // copy before the rule joins the target.
        for (const auto& c : *r->Conditions)
            if (c->Fact && !BringTemplate(from, c->Fact->ShortName))
                return nullptr;
        for (const auto& a : *r->Actions)
            if (a->Fact && !BringTemplate(from, a->Fact->ShortName))
                return nullptr;
        std::shared_ptr<TRule> copy;
        if (to_.CopyRule(0, r, copy) != 0)
            return nullptr;
        unfile(*copy);
        to_.Rules->Add(copy);
        return copy;
    }

    std::shared_ptr<TGRule> CopyGRule(const TKnowledgeBase& from, const TGRule* g)
    {
        // Components carry their template's ShortName, so each one's template is brought before
        // the rule template itself is copied.
        for (const auto* list : {g->Conditions.get(), g->Actions.get()})
            for (const auto& c : *list)
                if (!BringTemplate(from, c->ShortName))
                    return nullptr;
        std::shared_ptr<TGRule> copy;
        if (to_.CopyGRule(0, g, copy) != 0)
            return nullptr;
        // Components name the target's templates by identifier.
        for (const auto* list : {copy->Conditions.get(), copy->Actions.get()})
            for (auto& c : *list)
                if (const int i = to_.IndexOfTemplateByShortName(c->ShortName, QString()); i >= 0)
                    c->ID = (*to_.Templates)[i]->ID;
        unfile(*copy);
        to_.GRules->Add(copy);
        return copy;
    }

    std::shared_ptr<TTask> CopyTask(const TKnowledgeBase& from, const TTask* t)
    {
        // The task's F1 fact names the template the task needs in the target.
        if (t->F1 && !BringTemplate(from, t->F1->ShortName))
            return nullptr;
        std::shared_ptr<TTask> copy;
        if (to_.CopyTask(0, t, copy) != 0)
            return nullptr;
        // The task now belongs to the target; the run prepared for the source is not its.
        copy->K1 = &to_;
        copy->K2.reset();
        unfile(*copy);
        to_.Tasks->Add(copy);
        return copy;
    }

private:
    template <class T>
    static void truncate(TList<T>& list, int count)
    {
        // Deletes from the end, one element at a time, until the count is reached.
        while (list.Count() > count)
            list.Delete(list.Count() - 1);
    }
    template <class T>
    static void unfile(T& e)
    {
        e.PackageName.clear();
        e.RootPackageName.clear();
    }

    TKnowledgeBase& to_;
    int templates_, scales_, facts_, rules_, grules_, tasks_;
};

template <class T>
bool holds(const TList<T>& list, const T* e)
{
    return list.IndexOf(e) >= 0;
}

// Tries each kind in turn. The element is copied only when it sits in the matching list of `from`;
// any other kind, or an element of another base, gives null.
std::shared_ptr<TObject> copyInto(TTargetAppender& target, const TKnowledgeBase& from, const TObject* element)
{
    if (const auto* t = As<TTemplate>(element); t && holds(*from.Templates, t))
        return target.CopyTemplate(from, t);
    if (const auto* f = As<TFact>(element); f && holds(*from.Facts, f))
        return target.CopyFact(from, f);
    if (const auto* r = As<TRule>(element); r && holds(*from.Rules, r))
        return target.CopyRule(from, r);
    if (const auto* g = As<TGRule>(element); g && holds(*from.GRules, g))
        return target.CopyGRule(from, g);
    if (const auto* s = As<TFScale>(element); s && holds(*from.FScales, s))
        return target.CopyScale(s);
    if (const auto* k = As<TTask>(element); k && holds(*from.Tasks, k))
        return target.CopyTask(from, k);
    return nullptr;
}

} // namespace

std::shared_ptr<TObject> CopyToBase(TKnowledgeBase& from, TKnowledgeBase& to, const TObject* element, bool move)
{
    // Within one base, folders are the tool; a move there would only renumber.
    if (&from == &to || !element)
        return nullptr;
    // A move is checked for refusal before anything is copied, so a move that cannot delete from
    // `from` leaves both bases untouched.
    if (move && !DeletionRefusal(from, element).isEmpty())
        return nullptr;
    TTargetAppender target(to);
    std::shared_ptr<TObject> copy = copyInto(target, from, element);
    // The copy counts only if deleting from the source also succeeds. Otherwise it is dropped and
    // undone below.
    if (copy && move && DeleteElement(from, element) != 0)
        copy.reset();
    // Any failure rolls the target back to the counts taken when `target` was built.
    if (!copy)
        target.Rollback();
    return copy;
}

int Transliterate(TObject* held, TKnowledgeBase& kb, const QString& table)
{
    const TTranslit& tr = TTranslit::Instance();
    // Only "FL" and "BL" are accepted; any other table returns -1 before anything changes.
    const TLineList* tl = table == QLatin1String("FL") ? &tr.FL : table == QLatin1String("BL") ? &tr.BL : nullptr;
    if (!tl)
        return -1;
    // When the selected node is the base itself, the whole base is transliterated.
    if (held == &kb) {
        kb.Trans(*tl);
        return 0;
    }
    // Only the base's own elements: the command acts on the selected base.
    if (auto* t = As<TTemplate>(held); t && holds(*kb.Templates, t)) {
        t->Trans(*tl);
        return 0;
    }
    if (auto* r = As<TRule>(held); r && holds(*kb.Rules, r)) {
        r->Trans(*tl);
        return 0;
    }
    if (auto* f = As<TFact>(held); f && holds(*kb.Facts, f)) {
        f->Trans(*tl);
        return 0;
    }
    return -1;
}

} // namespace WindowCommands

/*
 * Builds copies by walking each class's field table: copyFields hands every field to the copyField
 * overload for its type, so texts and numbers are assigned, line lists are rebuilt through
 * ExactLinesCopy, and element lists and facts are recreated member by member through ExactCopy.
 * ExactTaskCopy copies the task's own fields first and then sets its four links through the
 * caller's rules. ExactLinesCopy keeps each line's hold kind, copying owned objects of known kinds
 * and passing weak and plain references through the map.
 */
#include "storage/snapshot/ExactCopy.h"

#include "storage/snapshot/SnapshotFields.h"

#include <type_traits>

namespace Snapshot {

namespace {

template <class T>
    requires(std::is_same_v<T, QString> || std::is_same_v<T, int>)
void copyField(const T& src, T& dst)
{
    // Assigning a QString shares its characters with src until either side changes, and
    // SameContent compares those shared addresses before the characters.
    dst = src;
}

void copyField(const std::unique_ptr<TLineList>& src, std::unique_ptr<TLineList>& dst)
{
    // A missing line list stays missing, because SameContent holds an absent list and an empty one
    // to be different.
    dst = src ? ExactLinesCopy(*src) : nullptr;
}

template <class E>
void copyField(const std::unique_ptr<TList<E>>& src, std::unique_ptr<TList<E>>& dst)
{
    // A null list is not turned into an empty one, for the same reason: a null list compares equal
    // only to a null list.
    if (!src) {
        dst.reset();
        return;
    }
    dst = std::make_unique<TList<E>>();
    dst->Reserve(src->Count());
    // Empty places are kept as nulls, so the copy has the source's count and every member keeps
    // its position.
    for (const auto& e : *src)
        dst->Add(e ? ExactCopy(*e) : nullptr);
}

void copyField(const std::shared_ptr<TFact>& src, std::shared_ptr<TFact>& dst)
{
    // A fact held by the source gets its own copy, so a later edit to the source's fact cannot
    // reach the frozen one.
    dst = src ? ExactCopy(*src) : nullptr;
}

template <class T>
void copyFields(const T& src, T& dst)
{
    // A field type with no copyField overload fails to compile here.
    ForEachField<T>([&](auto field) { copyField(src.*field, dst.*field); });
}

// Owned line objects of the kinds the model puts there are copied; anything else stays
// shared, since nothing is known about how to copy it.
std::shared_ptr<TObject> copyOwned(const std::shared_ptr<TObject>& o)
{
    // Kinds are tried in order: term, package, nested line list. A nested list is copied without
    // refs, so references inside it are not redirected.
    if (const auto* term = As<TFVar>(o.get()))
        return ExactCopy(*term);
    if (const auto* pkg = As<TTmObj>(o.get()))
        return ExactCopy(*pkg);
    if (const auto* lines = As<TLineList>(o.get()))
        return std::shared_ptr<TLineList>(ExactLinesCopy(*lines));
    return o;
}

std::shared_ptr<TObject> redirect(const std::shared_ptr<TObject>& target, const TObjectMap* refs)
{
    // With no map, a null target or a target the map does not list, the reference keeps leading to
    // the source's object.
    if (refs && target) {
        const auto it = refs->find(target.get());
        if (it != refs->end())
            return it->second;
    }
    return target;
}

TObject* redirect(TObject* target, const TObjectMap* refs)
{
    // This returns a raw pointer taken from the map's shared pointer, so the object stays alive
    // only while some other owner holds it.
    if (refs && target) {
        const auto it = refs->find(target);
        if (it != refs->end())
            return it->second.get();
    }
    return target;
}

} // namespace

template <class T>
std::shared_ptr<T> ExactCopy(const T& src)
{
    auto dst = New<T>();
    copyFields(src, *dst);
    return dst;
}

std::shared_ptr<TTask> ExactTaskCopy(const TTask& src, const TTaskLinks& links)
{
    auto dst = New<TTask>();
    copyFields(src, *dst);
    // When there is no query case rule, F1 goes through the fact overload of copyField and gets a
    // private copy rather than the source's fact.
    if (links.QueryCase)
        dst->F1 = links.QueryCase(src.F1);
    else
        copyField(src.F1, dst->F1);
    dst->K1 = links.Base ? links.Base(src.K1) : src.K1;
    dst->K2 = src.K2; // the prepared run base is replaced by the next run, never changed
    // Without a rule the copy shares the source's decision table.
    dst->DSST = links.DecisionTable ? links.DecisionTable(src.DSST) : src.DSST;
    return dst;
}

std::unique_ptr<TLineList> ExactLinesCopy(const TLineList& src, const TObjectMap* refs)
{
    auto out = std::make_unique<TLineList>();
    for (int i = 0; i < src.Count(); ++i) {
        const QString& text = src.Strings(i);
        // The text is copied for every hold kind. Only the way the object is held decides what
        // happens to the object.
        switch (src.Hold(i)) {
        case TLineList::THold::None:
            out->Add(text);
            break;
        case TLineList::THold::Owned:
            out->AddObject(text, copyOwned(src.SharedObject(i)));
            break;
        case TLineList::THold::Weak:
            out->AddWeak(text, redirect(src.SharedObject(i), refs));
            break;
        case TLineList::THold::Ref:
            out->AddRef(text, redirect(src.Objects(i), refs));
            break;
        }
    }
    return out;
}

// ExactCopy is instantiated only for these classes. TTask is left out because its links need
// ExactTaskCopy.
template std::shared_ptr<TSlot> ExactCopy(const TSlot&);
template std::shared_ptr<TArgument> ExactCopy(const TArgument&);
template std::shared_ptr<TTemplate> ExactCopy(const TTemplate&);
template std::shared_ptr<TFact> ExactCopy(const TFact&);
template std::shared_ptr<TCondition> ExactCopy(const TCondition&);
template std::shared_ptr<TRAction> ExactCopy(const TRAction&);
template std::shared_ptr<TRule> ExactCopy(const TRule&);
template std::shared_ptr<TGRule> ExactCopy(const TGRule&);
template std::shared_ptr<TFVar> ExactCopy(const TFVar&);
template std::shared_ptr<TFScale> ExactCopy(const TFScale&);
template std::shared_ptr<TFunct> ExactCopy(const TFunct&);
template std::shared_ptr<TGlobalVar> ExactCopy(const TGlobalVar&);
template std::shared_ptr<TTmObj> ExactCopy(const TTmObj&);
template std::shared_ptr<TMCTask> ExactCopy(const TMCTask&);

} // namespace Snapshot

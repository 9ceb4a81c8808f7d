/*
 * Compares a live element with its frozen copy through the same field tables the copy uses, field
 * by field, and stops at the first difference. Lists, facts and line lists are compared member by
 * member, and a null matches only a null. A line's object is compared by content when it is owned
 * and of a kind the copy duplicates, and by identity otherwise. SameTaskContent adds the task's
 * query case and decision table, but leaves the base links to the caller.
 */
#include "storage/snapshot/SameContent.h"

#include "storage/snapshot/SnapshotFields.h"

#include <type_traits>

namespace Snapshot {

namespace {

// The size check comes first, so "ab" against "abc" fails without reading any characters. Equal
// sizes with shared data succeed without reading either.
bool same(const QString& a, const QString& b)
{
    // A frozen copy shares its texts with the element it was taken of until one of them
    // changes, and a change always detaches: the same data is the same text.
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

bool same(int a, int b)
{
    return a == b;
}

bool sameLines(const TLineList& a, const TLineList& b);

bool same(const std::unique_ptr<TLineList>& a, const std::unique_ptr<TLineList>& b)
{
    // Two nulls are equal. One null and one list are not.
    return a && b ? sameLines(*a, *b) : !a && !b;
}

template <class E>
bool same(const std::unique_ptr<TList<E>>& a, const std::unique_ptr<TList<E>>& b)
{
    // A null list and an empty list count as different.
    if (!a || !b)
        return !a && !b;
    if (a->Count() != b->Count())
        return false;
    for (int i = 0; i < a->Count(); ++i) {
        const E* x = (*a)[i];
        const E* y = (*b)[i];
        // Members present on both sides are compared by content. Otherwise the members are equal
        // only when both are null.
        if (x && y ? !SameContent(*x, *y) : x != y)
            return false;
    }
    return true;
}

bool same(const std::shared_ptr<TFact>& a, const std::shared_ptr<TFact>& b)
{
    return a && b ? SameContent(*a, *b) : !a && !b;
}

// Owned terms, packages and nested lists are copies: compared by content. Anything else the
// copy shares or refers to: compared by identity.
bool sameLineObject(const TLineList& a, const TLineList& b, int i)
{
    const TObject* x = a.Objects(i);
    const TObject* y = b.Objects(i);
    // This mirrors copyOwned. An owned object of any other kind is shared by the copy, so it falls
    // through to identity, and so do weak and plain references.
    if (a.Hold(i) == TLineList::THold::Owned && x && y) {
        // When the two sides hold objects of different kinds, the result is false rather than an
        // identity check.
        if (const auto* tx = As<TFVar>(x)) {
            const auto* ty = As<TFVar>(y);
            return ty && SameContent(*tx, *ty);
        }
        if (const auto* px = As<TTmObj>(x)) {
            const auto* py = As<TTmObj>(y);
            return py && SameContent(*px, *py);
        }
        if (const auto* lx = As<TLineList>(x)) {
            const auto* ly = As<TLineList>(y);
            return ly && sameLines(*lx, *ly);
        }
    }
    return x == y;
}

bool sameLines(const TLineList& a, const TLineList& b)
{
    if (a.Count() != b.Count())
        return false;
    // Text, hold kind and object are checked in that order for each line. Differing counts have
    // already ended the comparison.
    for (int i = 0; i < a.Count(); ++i)
        if (!same(a.Strings(i), b.Strings(i)) || a.Hold(i) != b.Hold(i) || !sameLineObject(a, b, i))
            return false;
    return true;
}

template <class T>
bool sameFields(const T& a, const T& b)
{
    bool equal = true;
    // Once equal is false, && skips same() for the remaining fields, although the lambda is still
    // called for each of them.
    ForEachField<T>([&](auto field) { equal = equal && same(a.*field, b.*field); });
    return equal;
}

} // namespace

template <class T>
bool SameContent(const T& live, const T& frozen)
{
    return sameFields(live, frozen);
}

bool SameTaskContent(const TTask& live, const TTask& frozen)
{
    // K1 and K2 are not compared here. F1 is compared by content through the fact overload.
    if (!sameFields(live, frozen) || !same(live.F1, frozen.F1))
        return false;
    // A missing decision table matches only a missing one.
    if (!live.DSST || !frozen.DSST)
        return !live.DSST && !frozen.DSST;
    return SameContent(*live.DSST, *frozen.DSST);
}

// SameContent is available only for these classes. Tasks use SameTaskContent.
template bool SameContent(const TSlot&, const TSlot&);
template bool SameContent(const TArgument&, const TArgument&);
template bool SameContent(const TTemplate&, const TTemplate&);
template bool SameContent(const TFact&, const TFact&);
template bool SameContent(const TCondition&, const TCondition&);
template bool SameContent(const TRAction&, const TRAction&);
template bool SameContent(const TRule&, const TRule&);
template bool SameContent(const TGRule&, const TGRule&);
template bool SameContent(const TFVar&, const TFVar&);
template bool SameContent(const TFScale&, const TFScale&);
template bool SameContent(const TFunct&, const TFunct&);
template bool SameContent(const TGlobalVar&, const TGlobalVar&);
template bool SameContent(const TTmObj&, const TTmObj&);
template bool SameContent(const TMCTask&, const TMCTask&);

} // namespace Snapshot

#pragma once
// Asking for the memory of the elements a loop will read next, while it works on this one.
//
// A large base lies in millions of small blocks: a fact, its slot list, the list's array, each
// slot and each slot's value are found one from another, and a loop that writes or checks
// every fact spends most of its time waiting for them, one after the other. A loop over a list
// of facts or rules calls Ahead before each element: the elements a few places further on are
// asked for one link of their chain at a time, each link from what the previous call brought,
// so that by its turn an element is in the cache. Prefetching never changes what is read: a
// wrong guess only costs a little memory traffic.
#include "model/Fact.h"
#include "model/Object.h"
#include "model/Rule.h"
#include "model/Slot.h"

namespace Prefetch {

inline void Line(const void* p)
{
    if (p)
        __builtin_prefetch(p);
}

// Every line from the start of one member to the end of another (or the same).
template <class A, class B>
inline void Members(const A* first, const B* last)
{
    const char* from = reinterpret_cast<const char*>(first);
    const char* to = reinterpret_cast<const char*>(last + 1);
    for (quintptr line = reinterpret_cast<quintptr>(from) & ~quintptr{63}; line < reinterpret_cast<quintptr>(to); line += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}

inline void Text(const QString& s)
{
    Line(s.constData());
}

// The links of a fact's chain: the fact, its slot list, the list's array, the slots, their values.
constexpr int kFactLinks = 5;

inline void FactLink(const TFact* f, int link)
{
    if (!f)
        return;
    switch (link) {
    case 0:
        Members(&f->ShortName, &f->Slots);
        break;
    case 1:
        Line(f->Slots.get());
        break;
    case 2:
        if (f->Slots && !f->Slots->IsEmpty()) {
            const auto& items = f->Slots->Raw();
            // The array of a dozen shared pointers spans a few lines.
            const char* from = reinterpret_cast<const char*>(items.data());
            const char* to = reinterpret_cast<const char*>(items.data() + items.size());
            for (const char* p = from; p < to; p += 64)
                Line(p);
        }
        break;
    case 3:
        if (f->Slots)
            for (const auto& s : f->Slots->Raw())
                Members(&s->Name, &s->Constraint);
        break;
    default:
        if (f->Slots)
            for (const auto& s : f->Slots->Raw())
                Text(s->Value);
        break;
    }
}

// A rule's chain: the rule, its two lists, their arrays, the conditions and actions, then the
// links of each of their facts.
constexpr int kRuleLinks = 4 + kFactLinks;

inline void RuleLink(const TRule* r, int link)
{
    if (!r)
        return;
    const auto items = [](const auto& list, auto each) {
        if (list)
            for (const auto& item : list->Raw())
                each(item.get());
    };
    switch (link) {
    case 0:
        Line(&r->Conditions);
        Line(&r->Name);
        break;
    case 1:
        Line(r->Conditions.get());
        Line(r->Actions.get());
        break;
    case 2:
        if (r->Conditions)
            Line(r->Conditions->Raw().data());
        if (r->Actions)
            Line(r->Actions->Raw().data());
        break;
    case 3:
        items(r->Conditions, [](const TCondition* c) { Line(c); });
        items(r->Actions, [](const TRAction* a) { Line(a); });
        break;
    default:
        items(r->Conditions, [link](const TCondition* c) { FactLink(c->Fact.get(), link - 4); });
        items(r->Actions, [link](const TRAction* a) { FactLink(a->Fact.get(), link - 4); });
        break;
    }
}

// Before the loop works on element i of list: the element links places ahead is asked for its
// first link, the next one its second, and so on to the element after i, which gets its last.
template <class T, class Link>
inline void Ahead(const TList<T>& list, int i, int links, Link link)
{
    const auto& items = list.Raw();
    const int n = static_cast<int>(items.size());
    for (int k = 0; k < links; ++k) {
        const int j = i + links - k;
        if (j < n)
            link(items[static_cast<size_t>(j)].get(), k);
    }
}

inline void FactsAhead(const TList<TFact>& facts, int i)
{
    Ahead(facts, i, kFactLinks, FactLink);
}

inline void RulesAhead(const TList<TRule>& rules, int i)
{
    Ahead(rules, i, kRuleLinks, RuleLink);
}

} // namespace Prefetch

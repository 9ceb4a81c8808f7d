#include "exchange/common/SlotSetIndex.h"

#include "model/Fact.h"
#include "model/KnowledgeBase.h"
#include "model/Slot.h"
#include "model/Template.h"

#include <QStringList>

namespace {

// The slot count and the sorted names; empty when a name repeats, since such lists match by
// the rule of IndexOfTemplateV3 (same count, every fact slot found) only through a scan.
template <class Element>
QString keyOf(const Element& e)
{
    QStringList names;
    names.reserve(e.SlotCount());
    for (int i = 0; i < e.SlotCount(); ++i)
        names << e.Slot(i)->ShortName;
    names.sort();
    for (int i = 1; i < names.size(); ++i)
        if (names[i] == names[i - 1])
            return QString();
    return QString::number(names.size()) + QLatin1Char('\n') + names.join(QLatin1Char('\n'));
}

} // namespace

TSlotSetIndex::TSlotSetIndex(const TKnowledgeBase& kb) : kb_(kb)
{
    const int n = kb.Templates->Count();
    firstOf_.assign(static_cast<size_t>(n), -1);
    for (int i = 0; i < n; ++i) {
        const QString key = keyOf(*(*kb.Templates)[i]);
        if (key.isEmpty())
            continue;
        auto it = first_.constFind(key);
        if (it == first_.constEnd())
            it = first_.insert(key, i);
        firstOf_[static_cast<size_t>(i)] = *it;
        if (!byName_.contains((*kb.Templates)[i]->ShortName))
            byName_.insert((*kb.Templates)[i]->ShortName, i);
    }
}

bool TSlotSetIndex::sameSlots(int t, const TFact& fact) const
{
    const TTemplate& templ = *(*kb_.Templates)[t];
    const int n = fact.SlotCount();
    if (templ.SlotCount() != n)
        return false;
    // Each fact slot takes a template slot of its name, none taken twice: with the counts
    // equal and the template's names distinct, the two sets are the same.
    constexpr int kWord = 64;
    std::vector<quint64> taken(n > kWord ? static_cast<size_t>(n / kWord + 1) : 0);
    quint64 few = 0;
    for (int i = 0; i < n; ++i) {
        const QString& name = fact.Slot(i)->ShortName;
        const QString& there = templ.Slot(i)->ShortName;
        // Names copied from one another share their characters.
        const bool same = (there.constData() == name.constData() && there.size() == name.size()) || there == name;
        const int j = same ? i : templ.GetSlotByName(name);
        if (j < 0)
            return false;
        quint64& word = n > kWord ? taken[static_cast<size_t>(j / kWord)] : few;
        const quint64 bit = quint64{1} << (j % kWord);
        if (word & bit)
            return false;
        word |= bit;
    }
    return true;
}

int TSlotSetIndex::Find(const TFact& fact) const
{
    // Most facts hold the slots of the template the fact before them matched, or of the
    // template they are named after: those are tried before the sorted key is made.
    for (const int t : {last_, byName_.value(fact.ShortName, -1)})
        if (t >= 0 && sameSlots(t, fact)) {
            last_ = t;
            return firstOf_[static_cast<size_t>(t)];
        }
    const QString key = keyOf(fact);
    if (key.isEmpty())
        return kb_.IndexOfTemplateV3(&fact);
    const int found = first_.value(key, -1);
    if (found >= 0)
        last_ = found;
    return found;
}

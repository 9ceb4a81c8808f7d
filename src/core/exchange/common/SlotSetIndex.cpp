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
    for (int i = 0; i < kb.Templates->Count(); ++i) {
        const QString key = keyOf(*(*kb.Templates)[i]);
        if (!key.isEmpty() && !first_.contains(key))
            first_.insert(key, i);
    }
}

int TSlotSetIndex::Find(const TFact& fact) const
{
    const QString key = keyOf(fact);
    if (key.isEmpty())
        return kb_.IndexOfTemplateV3(&fact);
    return first_.value(key, -1);
}

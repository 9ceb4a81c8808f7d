#pragma once
// IndexOfTemplateV3 for many facts: the first template whose slots are the fact's slots
// (by service name, in any order), found through a table of slot sets instead of a scan of
// all templates per fact.
#include "model/ModelFwd.h"

#include <QHash>
#include <QString>

#include <vector>

class TSlotSetIndex {
public:
    explicit TSlotSetIndex(const TKnowledgeBase& kb);
    // The answer of kb.IndexOfTemplateV3(&fact). Remembers the template the last fact
    // matched: one index serves one caller at a time.
    int Find(const TFact& fact) const;

private:
    // Whether template t, whose slot names don't repeat, holds exactly the fact's slots.
    bool sameSlots(int t, const TFact& fact) const;

    const TKnowledgeBase& kb_;
    QHash<QString, int> first_;
    // Per template, the first template with the same slot set; -1 where its names repeat.
    std::vector<int> firstOf_;
    // The first template of each service name among those whose names don't repeat.
    QHash<QString, int> byName_;
    mutable int last_ = -1;
};

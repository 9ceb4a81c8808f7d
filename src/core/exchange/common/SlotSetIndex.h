#pragma once
// IndexOfTemplateV3 for many facts: the first template whose slots are the fact's slots
// (by service name, in any order), found through a table of slot sets instead of a scan of
// all templates per fact.
#include "model/ModelFwd.h"

#include <QHash>
#include <QString>

class TSlotSetIndex {
public:
    explicit TSlotSetIndex(const TKnowledgeBase& kb);
    // The answer of kb.IndexOfTemplateV3(&fact).
    int Find(const TFact& fact) const;

private:
    const TKnowledgeBase& kb_;
    QHash<QString, int> first_;
};

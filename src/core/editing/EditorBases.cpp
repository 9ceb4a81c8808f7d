/*
 * Linear searches over the editors' shared list of bases, by pointer identity or by name.
 */
#include "editing/EditorBases.h"

#include "model/KnowledgeBase.h"

namespace EditorBases {

int IndexOf(const TList& bases, const TKnowledgeBase* kb)
{
    for (size_t i = 0; i < bases.size(); ++i)
        if (bases[i].get() == kb)
            return static_cast<int>(i);
    return -1;
}

TKnowledgeBase* Named(const TList& bases, const QString& name)
{
    for (const auto& kb : bases)
        if (kb->Name == name)
            return kb.get();
    // An unmatched name falls back to the first base, so the result is null only for an empty
    // list.
    return bases.empty() ? nullptr : bases.front().get();
}

} // namespace EditorBases

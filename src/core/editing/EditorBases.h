#pragma once
// What the wizard editors share: their step lists and their list of bases.
#include "model/ModelFwd.h"

#include <QString>
#include <memory>
#include <vector>

// One step of a wizard's list: the page it marks and its caption.
struct TWizardStep {
    int Page;
    QString Text;
};

namespace EditorBases {
using TList = std::vector<std::shared_ptr<TKnowledgeBase>>;
// The base's position in the list, -1 when it is not there.
int IndexOf(const TList& bases, const TKnowledgeBase* kb);
// The base of that name; a text that is no base's name gives the first (null for none).
TKnowledgeBase* Named(const TList& bases, const QString& name);
} // namespace EditorBases

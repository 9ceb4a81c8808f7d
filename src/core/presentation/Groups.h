#pragma once
// The element groups under a base node: their translation keys, counts and pictures.
#include "model/ModelFwd.h"

#include <QString>

enum class TGroupKind { Templates, Facts, GRules, Rules, Tasks, Scales };

namespace Groups {
// "Templates3" / "Templates2", "Cases" / "Initial facts" by the base's kind; the others fixed.
QString Key(TGroupKind kind, const TKnowledgeBase& kb);
int Count(TGroupKind kind, const TKnowledgeBase& kb);
int Picture(TGroupKind kind);
} // namespace Groups

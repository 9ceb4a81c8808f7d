#pragma once
// The four package lists of a base by package kind, for the window's folder commands.
#include "model/ModelFwd.h"

namespace WindowCommands {
// The package list of kind 0..3 (templates, facts, rule templates, rules); null otherwise.
TLineList* PackageList(const TKnowledgeBase& kb, int kind);
// The kind (0..3) of the list that holds the folder object; -1 when none of kb's does.
int PackageListKindOf(const TKnowledgeBase& kb, const TTmObj* folder);
} // namespace WindowCommands

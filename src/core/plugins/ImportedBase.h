#pragma once
// Moving the elements of a base that a library or plug-in returned into a base of the
// program, each with a new identifier from the receiving base as a copy in mode 0 gets one.
// The returned base is left empty and is released by its library.
#include "model/ModelFwd.h"

namespace ImportedBase {
// Empties the lists an import replaces: global variables, rules, rule templates, facts,
// templates and functions.
void ClearForImport(TKnowledgeBase& kb);
// Rule templates, rules (their facts too), facts, templates and tasks, in that order; the
// functions as well when withFunctions.
void TakeOver(TKnowledgeBase& dst, TKnowledgeBase& src, bool withFunctions);
// One rule template for each shape of the imported rules (GetGRules).
void DeriveRuleTemplates(TKnowledgeBase& kb);
} // namespace ImportedBase

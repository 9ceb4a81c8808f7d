#pragma once
// Taking the elements of a base that a library or plug-in returned into a base of the
// program: copies in mode 0 (new identifiers from the receiving base), as bulk copying does.
// The returned base is released by its library afterwards.
#include "model/ModelFwd.h"

namespace ImportedBase {
// Empties the lists an import replaces: global variables, rules, rule templates, facts,
// templates and functions.
void ClearForImport(TKnowledgeBase& kb);
// Rule templates, rules, facts, templates and tasks, in that order; the functions as well
// when withFunctions. Rule templates and templates move over (src must not use them after),
// the others are copied; all get identifiers of dst.
void TakeOver(TKnowledgeBase& dst, TKnowledgeBase& src, bool withFunctions);
// One rule template for each shape of the imported rules (GetGRules).
void DeriveRuleTemplates(TKnowledgeBase& kb);
} // namespace ImportedBase

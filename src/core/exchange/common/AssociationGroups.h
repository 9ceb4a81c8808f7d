#pragma once
// Associations between classes (or concepts) gathered into rule templates: the importers of
// class models and concept maps hand over pairs of templates, source and target, and get
// rule templates whose conditions are sources and whose actions are targets.
#include "model/ModelFwd.h"

#include <vector>

namespace AssociationGroups {

struct TPair {
    const TTemplate* Source = nullptr;
    const TTemplate* Target = nullptr;
};

// Appends rule templates for the pairs, in order, to kb.GRules. Templates are told apart by
// short name. Mode 0: a rule template per pair. Mode 1: a pair whose source is a condition of
// a rule template adds its target to that one's actions. Mode 2: a pair whose target is an
// action of one adds its source to its conditions. Mode 3: mode 1, else mode 2. Otherwise a new
// rule template with the source as condition and the target as action. Components are copies
// of the templates. IDs count from 1 in decimal; names join the conditions' names with "+",
// then "->", then the actions' names (Client+Order->Invoice); short names are transliterated.
// Any other mode makes no rule templates.
void Group(TKnowledgeBase& kb, const std::vector<TPair>& pairs, int mode);

} // namespace AssociationGroups

#pragma once
// Which elements a Loom diagram shows beside its own: the scales of a template's fuzzy
// slots, the terms named by a fact's fuzzy values, the complete facts of a rule.
#include "model/ModelFwd.h"

#include <QString>
#include <vector>

namespace LoomRelations {

// A fact with at least one slot value that is not blank.
bool IsComplete(const TFact& F);

// The distinct scales named by the "Fuzzy" slots of a template, in slot order.
std::vector<TFScale*> TemplateScales(const TTemplate& T, const TKnowledgeBase* K);

// The terms a fact's diagram shows: for each slot of the fact and each "Fuzzy" slot of its
// template whose scale exists, the term of that scale named by the fact slot's value,
// once per term name.
std::vector<TFVar*> FactTerms(const TFact& F, const TKnowledgeBase* K);

// The terms the fact's arrows point to: as above, but only where the template slot has
// the fact slot's name; one entry per arrow.
std::vector<TFVar*> FactArrowTerms(const TFact& F, const TKnowledgeBase* K);

std::vector<TFVar*> ScaleTerms(const TFScale& S);
TFVar* TermOfScale(const TFScale& S, const QString& name);

// The condition and action facts of a rule, all of them or only the complete ones.
std::vector<TFact*> ConditionFacts(const TRule& R, bool completeOnly);
std::vector<TFact*> ActionFacts(const TRule& R, bool completeOnly);

} // namespace LoomRelations

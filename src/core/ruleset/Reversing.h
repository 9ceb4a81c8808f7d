#pragma once
// Reversing rules and rule templates: the IF part becomes the THEN part and the THEN part
// the IF part. The reversed element takes the place of the original in its base's list.
#include "model/CheckTree.h"
#include "model/ModelFwd.h"
#include "model/Object.h"

#include <memory>
#include <vector>

// TRule.Reverse: a new rule whose actions are this rule's conditions (operator "add") and
// whose conditions are its actions (operator "and"), in order, holding the same fact objects.
// Only Name, ShortName and ID are taken over; everything else is as in a new rule. R is not
// changed.
std::shared_ptr<TRule> Reverse(const TRule& R);
// TGRule.Reverse: a new rule template with R's condition components as its actions and its
// action components as its conditions (the same objects, in order), and R's Name,
// ShortName and ID; description and packages empty.
std::shared_ptr<TGRule> Reverse(const TGRule& G);

// TKnowledgeBase.ReversingRules: reverses, in place, the rules and rule templates ticked in
// LV, a check tree of kb's rules (its base node first). A node of depth 2 counts when it is
// ticked; only below a ticked one do its ticked children count, and below each child its
// ticked children. Every replacement is prepared before any is made, so a failure (-1)
// leaves kb as it was: an element the tree names but kb no longer holds is such a failure.
// 0 on success; the new elements, in the order handled, go to reversed when given.
int ReversingRules(TKnowledgeBase& kb, const std::vector<TCheckNode>& LV,
                   std::vector<std::shared_ptr<TObject>>* reversed = nullptr);

#pragma once
// A large generated case base for the retrieval benchmark: cases of a few templates whose
// slots mix numbers, texts, sets ("[a, b]") and intervals ("3-7"), and a query on the first
// template asking for a value in every slot. The same parameters always give the same base.
#include "model/ModelFwd.h"

#include <QString>
#include <memory>

struct LargeCaseBaseParams {
    int cases = 100000;
    int slots = 10;
    int templates = 4;
};

std::unique_ptr<TKnowledgeBase> MakeLargeCaseBase(const LargeCaseBaseParams& p = LargeCaseBaseParams());
// A query on kb's first template with a value and a weight (1..5) in every slot.
std::shared_ptr<TFact> MakeLargeCaseQuery(const TKnowledgeBase& kb);

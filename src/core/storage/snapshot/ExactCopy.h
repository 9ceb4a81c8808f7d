#pragma once
// Exact, independent copies of elements: the same identifiers, names, every stored field,
// list order and line objects, nothing shared that a later edit could reach. The copy
// operations of the model give new identifiers or fill defaults; these do not, which is
// what the operations log needs to bring a base back as it was.
#include "model/ModelFwd.h"
#include "model/Object.h"

#include <functional>
#include <memory>
#include <unordered_map>

namespace Snapshot {

// Where the weak and plain references of a copied line list should lead instead (the
// elements of the copied base that stand for the source's); others stay as they are.
using TObjectMap = std::unordered_map<const TObject*, std::shared_ptr<TObject>>;

// Where a copied task's links lead. An empty rule keeps the link as it is, except the
// query case, which then gets a private copy.
struct TTaskLinks {
    std::function<std::shared_ptr<TFact>(const std::shared_ptr<TFact>&)> QueryCase;
    std::function<TKnowledgeBase*(TKnowledgeBase*)> Base;
    std::function<std::shared_ptr<TMCTask>(const std::shared_ptr<TMCTask>&)> DecisionTable;
};

// For every element class except TTask (slots, arguments, templates, facts, conditions,
// actions, rules, rule templates, terms, scales, functions, global variables, packages,
// decision tables).
template <class T>
std::shared_ptr<T> ExactCopy(const T& src);

std::shared_ptr<TTask> ExactTaskCopy(const TTask& src, const TTaskLinks& links);

// Lines with their objects held the same way: owned terms, packages and nested line lists
// are copied, weak and plain references are redirected through refs when listed there.
std::unique_ptr<TLineList> ExactLinesCopy(const TLineList& src, const TObjectMap* refs = nullptr);

} // namespace Snapshot

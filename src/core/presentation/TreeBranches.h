#pragma once
// The branches the trees show for a base and for each element kind: the main branch of the
// project tree (AddToTreeView), the compact branch (AddToTreeViewV2) and the check-tree
// branches (AddToRzCheckTree, AddToRzCheckTreeForRules). A builder that fails half-way keeps
// what it made so far.
#include "model/ModelFwd.h"
#include "presentation/TreeNode.h"

#include <memory>
#include <vector>

namespace TreeBranches {

// With deferParts the parts of elements are left for PartNodes, so that a base of a hundred
// thousand elements opens without making every slot, condition and term up front.
struct TOptions {
    bool DeferParts = true;
};

// "Knowledge bases (projects) [n]" with the main branch of every base; expanded when a
// branch is.
TTreeNode ProjectTree(const std::vector<std::shared_ptr<TKnowledgeBase>>& bases, TOptions options = {});
// The base node with its groups: templates, facts, rule templates and rules (production
// bases), tasks, scales.
TTreeNode MainBranch(const std::shared_ptr<TKnowledgeBase>& kb, TOptions options = {});
// The node of one element (template, slot, fact, rule, condition, action, rule template,
// task, scale, term) with its parts, or marked DeferredParts.
TTreeNode ElementNode(const std::shared_ptr<TObject>& element, TOptions options = {});
// The sub-nodes of an element's node; empty for an element without parts.
std::vector<TTreeNode> PartNodes(const TObject& element, TOptions options = {});

// As the main branch without tasks, every element a single node.
TTreeNode CompactBranch(const std::shared_ptr<TKnowledgeBase>& kb);

// "Knowledge base: Name" with the groups that have elements, folders first in every group.
TTreeNode CheckBranch(const std::shared_ptr<TKnowledgeBase>& kb);
// The same root with only the rule-template, rule and task groups.
TTreeNode CheckBranchForRules(const std::shared_ptr<TKnowledgeBase>& kb);
// The check-tree node of a template, fact, rule template, rule, task or scale.
TTreeNode CheckElementNode(const std::shared_ptr<TObject>& element);

} // namespace TreeBranches

namespace TreeBranches {
// True when `part` is one of the nodes PartNodes(element) makes, at any depth (a slot of a
// rule template's component counts for the rule template).
bool ContainsPart(const TObject& element, const TObject* part);
} // namespace TreeBranches

#pragma once
// The ticks of a check tree of one base's elements, kept without any widget: the export and
// import dialog mirrors its tree into one, and orvx-cli chooses a subset through one. Ticking
// an element pulls in the templates it cannot do without, so a chosen subset stays whole at
// the template level.
#include "model/CheckTree.h"
#include "model/ModelFwd.h"
#include "presentation/TreeNode.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TElementSelection {
public:
    // The tree of AddToRzCheckTree, or of AddToRzCheckTreeForRules when forRules.
    explicit TElementSelection(std::shared_ptr<TKnowledgeBase> kb, bool forRules = false);

    const std::shared_ptr<TKnowledgeBase>& Base() const { return kb_; }
    const TTreeNode& Tree() const { return tree_; }

    // Ticks an element of the tree; a fact pulls in its template, a rule the templates of
    // the facts of its conditions and actions. Returns what became ticked, the element
    // first; empty when the element is not in the tree or was ticked already.
    std::vector<const TObject*> Tick(const TObject* element);
    // Unticks the element alone: what it pulled in stays.
    void Untick(const TObject* element);
    bool IsTicked(const TObject* element) const { return ticked_.contains(element); }
    int TickedCount() const { return static_cast<int>(ticked_.size()); }
    void TickAll();
    // Ticks the elements of these identifiers (templates, facts, rule templates, rules,
    // tasks, scales) with what they pull in; the identifiers no element of the tree has are
    // returned.
    QStringList TickByIDs(const QStringList& ids);

    // The tree as the bulk copy reads it: an element node is ticked when the element is; a
    // folder when anything below it is, so that its ticked elements are reached.
    std::vector<TCheckNode> CheckNodes() const;

private:
    std::shared_ptr<TKnowledgeBase> kb_;
    TTreeNode tree_;
    QSet<const TObject*> inTree_;
    QSet<const TObject*> ticked_;
};

namespace ElementSelection {
// The templates of kb that element needs: for a fact its template (by short name), for a
// rule those of the facts of its conditions and actions, each once, in first-use order.
std::vector<const TTemplate*> NeededTemplates(const TKnowledgeBase& kb, const TObject& element);
// The identifier of a template, fact, rule template, rule, task or scale; empty otherwise.
QString IDOf(const TObject* element);
} // namespace ElementSelection

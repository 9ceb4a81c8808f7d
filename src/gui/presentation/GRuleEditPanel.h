#pragma once
// The rule-template edit panel of a base: inside a red frame an IF part and a THEN part, each
// a caption with an add picture (tagged 10 and 15) followed by one row per component: a
// selector of the base's templates and a delete picture. What adding and deleting ask first
// is the editor's business; by default a row is added or removed at once.
#include "model/ModelFwd.h"

#include <functional>
#include <vector>

class QWidget;

namespace GRuleEditPanel {

inline constexpr int ConditionTag = 10;
inline constexpr int ActionTag = 15;
inline constexpr int SelectorWidth = 230;

struct THooks {
    // Asked before a row is added to the part tagged ConditionTag or ActionTag.
    std::function<bool(int partTag)> ConfirmAdd;
    // Asked before a row is removed.
    std::function<bool()> ConfirmRemove;
    // After every change of the rows.
    std::function<void()> Changed;
};

// The templates chosen in a part's rows, in row order; rows without a choice are left out.
std::vector<const TTemplate*> Chosen(const QWidget* panel, int partTag, const TKnowledgeBase& K);

} // namespace GRuleEditPanel

// The panel at (top, left) of the container, with a row per component of G (none for a new
// rule template). 0, or -1 when it could not be made.
int ShowEditGRulePanel(const TKnowledgeBase& K, const TGRule* G, QWidget* WC, int top, int left,
                       GRuleEditPanel::THooks hooks = {});
// One component row added to a part (the IF or THEN part of such a panel), showing
// `selected` (a template of K, or a component copy found in K by its service name).
int ShowEditTempPanelForGrule(const TKnowledgeBase& K, QWidget* part, const TTemplate* selected,
                              GRuleEditPanel::THooks hooks = {});

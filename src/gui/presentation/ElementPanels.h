#pragma once
// Panels of facts and rules (run results, descriptions) and the rule as a list of labels.
#include "model/ModelFwd.h"

#include <QString>

class QWidget;
class TPanel;

// The rule as labels from top T at left L: with F = 1 the header part (name, description,
// certainty factor, priority; the container's parent's tag becomes its bottom + 10), with
// F1 = 1 the conditions and actions read in base K (the container's tag becomes the bottom
// + 10). Returns the bottom of the last line.
int ShowAsList(const TRule& R, int F, int F1, int T, int L, QWidget* tmWC, const TKnowledgeBase* K);

// A row at top T: a bold 20 x 20 cell with the number j coloured by the operator Op ("add",
// "rem", "mdf", "halt"), then the fact's slot table with its header. Returns the bottom.
int ShowAsPanel(const TFact& Fct, const QString& Op, QWidget* WC, int j, int T);
// A row at top T with the number j and the rule as a list, folded to 70 pixels; its fold
// picture unfolds it to the whole list and folds it again. Returns the bottom.
int ShowAsPanel(const TRule& R, const TKnowledgeBase* K, QWidget* WC, int j, int T);

namespace ElementPanels {
inline constexpr int FoldedHeight = 70;
// The colour of the number cell for an operator; -1 keeps the background.
int OperatorColour(const QString& Op);
// Folds or unfolds a rule panel as its picture does; the rows below it move with it.
void ToggleFold(TPanel* rulePanel);
bool IsFolded(const TPanel* rulePanel);
} // namespace ElementPanels

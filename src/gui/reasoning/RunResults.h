#pragma once
// The results of a rule-based run as panels laid into a scrolled area: the fired rules, the
// facts their actions assert, or both, one running number over every panel.
#include "model/ModelFwd.h"

#include <QString>
#include <memory>
#include <vector>

class QScrollArea;
class QWidget;

namespace RunResults {

// A scrolled area whose content (the returned widget) is laid out by coordinates.
QWidget* NewArea(QWidget* parent, QScrollArea** scroll = nullptr);
// Empties the area's content.
void Clear(QWidget* area);
// Makes the content tall enough for what ends at bottom.
void Fit(QWidget* area, int bottom);
// The text in bold red at the top left of the area ("No new facts", "No results").
int Nothing(QWidget* area, int top, const QString& text);

struct TWhat {
    bool Rules = true; // a rule panel per fired rule
    bool Facts = true; // an operator-marked fact panel per action of it
};
// Lays the panels from top under a waiting panel showing waitPrefix + percent + "%)".
// factPanels (when given) gets the number of fact panels. Returns the next free top.
int Show(const TKnowledgeBase& kb, const std::vector<std::shared_ptr<TRule>>& fired, QWidget* area, int top,
         TWhat what, const QString& waitPrefix, int* factPanels = nullptr);

} // namespace RunResults

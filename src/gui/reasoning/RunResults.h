#pragma once
// The results of a rule-based run as panels laid into a scrolled area: the fired rules, the
// facts their actions assert, or both, one running number over every panel.
#include "model/ModelFwd.h"

#include <QString>
#include <QStringList>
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

// Texts as message-box lines in red ("255=" + line), one per line of each text.
QString MessageLines(const QStringList& texts);

struct TWhat {
    bool Rules = true; // a rule panel per fired rule
    bool Facts = true; // an operator-marked fact panel per action of it
};
// At most this many fired rules are laid out (a run may fire 100,000): the panels are
// widgets, and the window queues the user's input while it lays them.
constexpr size_t kShownFirings = 300;
// "... and N more", the line that stands for what is not laid out; returns the next top.
int More(QWidget* area, int top, size_t more);

// Lays the panels from top under a waiting panel showing waitPrefix + percent + "%)", for
// the first kShownFirings fired rules. factPanels (when given) gets the number of fact
// panels of all of them. Returns the next free top.
int Show(const TKnowledgeBase& kb, const std::vector<std::shared_ptr<TRule>>& fired, QWidget* area, int top,
         TWhat what, const QString& waitPrefix, int* factPanels = nullptr);

} // namespace RunResults

#pragma once
// The fact input block of the run pages: a grooved block "Fact: " + template name with a
// remove and an add picture, then one row per slot with the slot's name and an input showing
// the fact's value (an edit box for "String" slots, else a selector of the allowed values).
// With Tg1 = 3 each row also has a selector of comparison signs (tagged slot index + 1000);
// each input is tagged with the slot index.
#include "model/ModelFwd.h"

#include <QStringList>

class QWidget;
class TPanel;

namespace InputModule {
inline constexpr int BlockWidth = 500;
inline constexpr int HeaderHeight = 30;
inline constexpr int RowHeight = 24;
inline constexpr int Gap = 6;
const QStringList& ComparisonSigns();
// The container holds its children with 6 pixels after each.
void FitContainer(QWidget* container);
} // namespace InputModule

// Adds a block below the container's last child and fits the container's height. 0, or -1
// when it could not be made. tmFact may be null (an empty block).
int ShowInputModule(const TTemplate& T, QWidget* tmWC, int Tg1, const TFact* tmFact, const TKnowledgeBase* tK);

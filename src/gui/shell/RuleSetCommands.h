#pragma once
// The base menu's aggregation and the canonical tables import: both ask for the
// aggregation strategies first.
#include "model/Object.h"
#include "model/Service.h"

#include <QStringList>
#include <functional>
#include <memory>

class QWidget;
class TEditRunner;
class TKnowledgeBase;
class TLanguageFiles;

namespace RuleSetCommands {

// Shows the strategy dialog; the strategy list afterwards, empty when it was cancelled.
QStringList ChooseStrategies(QWidget* parent, const TLanguageFiles& language, const TList<THelpMessage>& help);

// "Агрегировать шаблоны": asks, shows the strategy dialog and aggregates kb as one edit
// (undone from the operations list). refresh runs when anything was changed or tried.
void AggregateBase(QWidget* parent, const std::shared_ptr<TKnowledgeBase>& kb, TEditRunner& edits,
                   const TLanguageFiles& language, const TList<THelpMessage>& help,
                   const std::function<void()>& refresh);

} // namespace RuleSetCommands

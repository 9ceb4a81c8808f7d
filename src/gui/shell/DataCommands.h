#pragma once
// Base-menu commands on a whole base: CFM specifications, the decision tables window and
// the import of delimited data.
#include "reasoning/DataImport.h"

#include <functional>
#include <memory>

class QWidget;
class TKnowledgeBase;
class TProjectShell;

namespace DataCommands {
// Asks, writes the CFM specifications of kb into Data/CFM of the program folder and says
// where (or that it failed). Nothing without a base.
void CreateCfm(QWidget* parent, TKnowledgeBase* kb);
// The decision tables window for kb (null: it says to select a base), modal.
void OpenDecisionTables(QWidget* parent, std::shared_ptr<TKnowledgeBase> kb);
// The import dialog in case or rule mode over the open bases; refresh rebuilds the tree and
// the operations list after each change.
void ImportData(QWidget* parent, DataImport::TMode mode, TProjectShell& project, const std::function<void()>& refresh);
} // namespace DataCommands

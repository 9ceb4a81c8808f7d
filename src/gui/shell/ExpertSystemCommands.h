#pragma once
// The "Expert systems" menu: the expert systems built beside the program, the command that
// builds one for the selected task and the command that runs one.
#include <QDateTime>
#include <QString>
#include <memory>

class QAction;
class QMenu;
class QWidget;
class TKnowledgeBase;
class TLanguageFiles;
class TTask;

namespace ExpertSystemCommands {

// Fills menu with one item per folder of the program folder's "Expert systems" that holds
// no "." (the last one by name first), above the menu's fixed items. Returns the number
// of items minus 2 (the fixed ones).
int GetListOfExpertSystems(QMenu* menu, QWidget* window);
// Puts an item for folder (a folder of "Expert systems") first in menu, captioned with the
// folder name and the time; its click runs the expert system after asking.
QAction* AddItem(QMenu* menu, QWidget* window, const QString& folderName, const QDateTime& when);

// Asks, then runs the expert system of the item (ESMenuItemClick).
void RunItem(QWidget* window, QAction* item);
// Starts ORVX of folder with folder as its working folder. False, with the reason in
// *failure, when it could not be started.
bool Start(const QString& folder, QString* failure);

// The create-expert-system command on a task of kb: asks, shows the description dialog,
// and after a build adds the menu item and offers to run it.
void CreateES(QWidget* window, const std::shared_ptr<TKnowledgeBase>& kb, const std::shared_ptr<TTask>& task,
              const TLanguageFiles& language, QMenu* menu);

} // namespace ExpertSystemCommands

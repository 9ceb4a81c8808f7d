/*
 * Builds and runs the menu items for expert systems, which live as folders under the program
 * folder's "Expert systems". GetListOfExpertSystems adds one item per folder at start-up, and
 * CreateES adds one after a build. Both go through AddItem, which stores the bare folder name on
 * the item. A click reaches RunItem, which asks for confirmation, rebuilds the path from that
 * stored name and passes it to Start, which launches the folder's ORVX detached.
 */
#include "gui/shell/ExpertSystemCommands.h"

#include "exchange/es/ExpertSystem.h"
#include "gui/dialogs/ExpertSystemForm.h"
#include "gui/shell/MessageBox.h"
#include "model/Task.h"
#include "util/Messages.h"
#include "util/ProgramFolder.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QProcess>

namespace ExpertSystemCommands {

namespace {

QString expertSystemsDir()
{
    // Every stored folder name is resolved against this path, so the items keep only the bare
    // name.
    return ProgramFolder::Path(QStringLiteral("Expert systems"));
}

// The folder an item stands for: kept with the item, so a caption is never parsed for it.
constexpr const char* kFolderProperty = "esFolder";

} // namespace

QAction* AddItem(QMenu* menu, QWidget* window, const QString& folderName, const QDateTime& when)
{
    if (!menu)
        return nullptr;
    // The caption follows the user's locale: the folder name, then the short date and long time in
    // brackets.
    const QLocale locale;
    const QString caption = folderName + QStringLiteral(" (") + locale.toString(when.date(), QLocale::ShortFormat)
                            + QLatin1Char(' ') + locale.toString(when.time(), QLocale::LongFormat) + QLatin1Char(')');
    auto* item = new QAction(caption, menu);
    item->setObjectName(QStringLiteral("ESMenuItem"));
    item->setProperty(kFolderProperty, folderName);
    // The connection ends with the item or the menu, so the lambda never uses the item pointer
    // after the item is gone.
    QObject::connect(item, &QAction::triggered, menu, [window, item] { RunItem(window, item); });
    const QList<QAction*> present = menu->actions();
    // Inserting before the current first action puts the newest item on top; in an empty menu the
    // null anchor simply appends it.
    menu->insertAction(present.isEmpty() ? nullptr : present.first(), item);
    // A menu greyed while it was empty becomes usable again with its first item.
    menu->setEnabled(true);
    return item;
}

int GetListOfExpertSystems(QMenu* menu, QWidget* window)
{
    if (!menu)
        return -2;
    const QDir dir(expertSystemsDir());
    // Each item is dated by its folder's last-modified time. AddItem puts each item first, so the
    // menu shows them in the reverse of the list's order.
    for (const QString& name : ExpertSystem::ListOfExpertSystems(dir.path()))
        AddItem(menu, window, name, QFileInfo(dir.filePath(name)).lastModified());
    // The result leaves out the separator and explorer item the menu is built with: three folders
    // give five actions and a result of 3.
    return static_cast<int>(menu->actions().size()) - 2;
}

bool Start(const QString& folder, QString* failure)
{
    const QString program = QDir(folder).filePath(QStringLiteral("ORVX"));
    // A missing file and a file without execute permission both end here.
    if (!QFileInfo(program).isExecutable()) {
        *failure = program + QStringLiteral(": no such program");
        return false;
    }
    // The program runs independently of this process, with folder as its working folder. failure
    // is written only on these two failing paths and must then be non-null.
    if (!QProcess::startDetached(program, {}, folder)) {
        *failure = program + QStringLiteral(": it did not start");
        return false;
    }
    return true;
}

void RunItem(QWidget* window, QAction* item)
{
    if (!item)
        return;
    // Accelerator ampersands are removed so the question shows the caption as it reads in the
    // menu.
    const QString caption = item->text().remove(QLatin1Char('&')).trimmed();
    // Any answer other than 0 returns without starting anything.
    if (MMessageBox(1, 1, QStringLiteral("0=") + LS(QStringLiteral("Run the expert system")) + QStringLiteral(" (") + caption
                              + QStringLiteral(")?"),
                    window)
        != 0)
        return;
    const QString name = item->property(kFolderProperty).toString();
    QString failure;
    // An empty name, or one with a slash that could lead the path out of "Expert systems", is
    // refused before Start runs. In that case failure stays empty and the error line shows the
    // name instead.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || !Start(QDir(expertSystemsDir()).filePath(name), &failure))
        MMessageBox(2, 0, QStringLiteral("0=") + LS(QStringLiteral("The expert system could not be started"))
                              + QStringLiteral("\r\n255=") + (failure.isEmpty() ? name : failure),
                    window);
}

void CreateES(QWidget* window, const std::shared_ptr<TKnowledgeBase>& kb, const std::shared_ptr<TTask>& task,
              const TLanguageFiles& language, QMenu* menu)
{
    // Both the knowledge base and the task are required; without either one the command does
    // nothing.
    if (!kb || !task)
        return;
    if (MMessageBox(1, 1, QStringLiteral("0=") + LS(QStringLiteral("Create the expert system for this task")) + QStringLiteral(" (")
                              + task->Name + QStringLiteral(")?"),
                    window)
        != 0)
        return;
    TESForm form(kb, task, language, window);
    // Only an accepted dialog whose result reports a created expert system continues; a cancel or
    // a failed build leaves the menu unchanged.
    if (form.exec() != QDialog::Accepted || !form.Result().Created())
        return;
    const QString folder = form.Result().Folder;
    // The item is captioned with the last part of the built folder and dated now. With a null menu
    // it is null, and the later RunItem returns at once.
    QAction* item = AddItem(menu, window, QDir(folder).dirName(), QDateTime::currentDateTime());
    // Answer 1 runs the new item through RunItem, which asks once more before it starts anything.
    if (MMessageBox(0, 2, QStringLiteral("0=") + LS(QStringLiteral("Expert system is created. Local path for preview:"))
                              + QLatin1Char(' ') + QDir::toNativeSeparators(folder) + QStringLiteral("\r\n0=")
                              + LS(QStringLiteral("Are you want to run?")),
                    window)
        == 1)
        RunItem(window, item);
}

} // namespace ExpertSystemCommands

/*
 * Three base-menu commands, each run modally. CreateCfm confirms, makes Data/CFM in the program
 * folder and reports where CreateCFM wrote; a result of 1 is success, and anything else shows the
 * failure text. OpenDecisionTables runs the decision tables form, and ImportData runs the import
 * form and then refreshes however it was closed.
 */
#include "gui/shell/DataCommands.h"

#include "exchange/cfm/Cfm.h"
#include "gui/reasoning/ImportDataForm.h"
#include "gui/shell/MessageBox.h"
#include "gui/shell/ProjectShell.h"
#include "gui/visual/DecisionTablesForm.h"
#include "model/KnowledgeBase.h"
#include "util/Messages.h"
#include "util/ProgramFolder.h"

#include <QDir>

namespace DataCommands {

void CreateCfm(QWidget* parent, TKnowledgeBase* kb)
{
    if (!kb)
        return;
    if (MMessageBox(1, 1, QStringLiteral("0=") + LS(QStringLiteral("Create CFM specifictions for")) + QLatin1Char(' ')
                              + kb->Name + QLatin1Char('?'),
                    parent)
        != 0)
        return;
    const QString root = ProgramFolder::Path(QStringLiteral("Data/CFM"));
    // mkpath also succeeds when the folder already exists.
    QDir().mkpath(root);
    QString failure;
    if (Cfm::CreateCFM(*kb, root, &failure) == 1)
        MMessageBox(0, 0, QStringLiteral("0=") + LS(QStringLiteral("CFM specifictions are created in the folder:"))
                              + QStringLiteral(" .../Data/CFM/") + QDir(Cfm::FolderOf(*kb, root)).dirName(),
                    parent);
    else
        MMessageBox(1, 0, QStringLiteral("0=") + LS(QStringLiteral("Error CFM")) + QStringLiteral("\r\n255=") + failure,
                    parent);
}

void OpenDecisionTables(QWidget* parent, std::shared_ptr<TKnowledgeBase> kb)
{
    // The form takes over the shared base pointer and runs until it is closed.
    TDecisionTablesForm form(std::move(kb), parent);
    form.exec();
}

void ImportData(QWidget* parent, DataImport::TMode mode, TProjectShell& project, const std::function<void()>& refresh)
{
    TImportDataForCasesForm form(mode, project.Bases(), project.Edits(), refresh, parent);
    form.exec();
    // Cancel too: what the file page made stays, and the tree shows it.
    if (refresh)
        refresh();
}

} // namespace DataCommands

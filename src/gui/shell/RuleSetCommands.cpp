#include "gui/shell/RuleSetCommands.h"

#include "gui/dialogs/AggStrategesSelectForm.h"
#include "gui/editors/EditorCommands.h"
#include "gui/shell/MessageBox.h"
#include "model/KnowledgeBase.h"
#include "ruleset/Aggregation.h"
#include "storage/EditRunner.h"
#include "storage/OperationsLog.h"
#include "util/Messages.h"

namespace RuleSetCommands {

QStringList ChooseStrategies(QWidget* parent, const TLanguageFiles& language, const TList<THelpMessage>& help)
{
    QStringList strategies;
    TAggStrategesSelectForm form(strategies, language, help, parent);
    EditorCommands::ShowDialog(form);
    return strategies;
}

void AggregateBase(QWidget* parent, const std::shared_ptr<TKnowledgeBase>& kb, TEditRunner& edits,
                   const TLanguageFiles& language, const TList<THelpMessage>& help,
                   const std::function<void()>& refresh)
{
    if (!kb)
        return;
    if (MMessageBox(1, 1, QStringLiteral("0=") + LS(QStringLiteral("Aggregate entities and relationships")) +
                              QLatin1Char('?'),
                    parent) != 0)
        return;
    const QStringList strategies = ChooseStrategies(parent, language, help);
    if (strategies.isEmpty())
        return;
    // The entry is taken before the change, so undo brings back the base as it was; a
    // failed aggregation has put the base back itself and takes its entry away.
    const TEditOutcome outcome =
        edits.Run(LS(QStringLiteral("Aggregating entities and relationships")), TOperationsLog::Aggregation,
                  [&] { return Aggregate(*kb, TAggStrategesSelectForm::AsText(strategies)) >= 0; });
    if (outcome != TEditOutcome::Applied)
        MMessageBox(2, 0, QStringLiteral("0=") + LS(QStringLiteral("Sorry, an error occurred")), parent);
    if (refresh)
        refresh();
}

} // namespace RuleSetCommands

#pragma once
// The rule-based run as the program starts it: from the test dialog, from the RUN button of
// the expert-system page and from the display of a stored task. All three share the run
// sequence below; what differs is where the facts come from and what is kept afterwards.
#include "model/ModelFwd.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TLanguageLibraries;
class TRRPKnowledgeBase;
class TRRPManager;
class TRuleRunner;

namespace RuleRun {

// The CLIPS support library the dialog and RUN make the program text with: Dll/cs while a
// language is chosen and at least one language library was found, none otherwise (the run
// then gets an empty program). Without a language list (null) the library is taken when
// its file exists, as the task display does.
QString LibraryFor(const TLanguageLibraries* languages);

// The program text of kb for the inference library, as the CLIPS entry of the format table
// writes it; empty when library is empty (no language chosen), or the format failed.
// Underscores stay: they are part of the names the engine sees.
QString ProgramText(const TKnowledgeBase& kb, const QString& library);

// The run sequence: a new current run manager (TRRPManager::Current()), the program text
// written to Data/rrp.tmp in the program folder and orvx-engine started on it by runner,
// the trace going to Data/rrp_oudata. The manager's KB fills as the run goes on and is
// complete when runner reports Finished.
std::shared_ptr<TRRPManager> Start(const TKnowledgeBase& kb, const QString& library, TRuleRunner& runner);
// Start with the program text made and written on a worker thread, so that even a very
// large base never holds the window up. Nothing may change kb until runner reports
// Finished (the test dialog is modal); runner counts as running meanwhile.
std::shared_ptr<TRRPManager> StartInBackground(std::shared_ptr<const TKnowledgeBase> kb, const QString& library,
                                               TRuleRunner& runner);
// The same, waited for. result (when given) gets TRRPManager::Run's result.
std::shared_ptr<TRRPManager> Run(const TKnowledgeBase& kb, const QString& library, int* result = nullptr);

// What the user is told about a run besides its results, in the current language: the
// programs that failed to load, why there was no run, or why it stopped before its end.
// Empty for a run that ended by itself.
QStringList RunMessages(const TRRPKnowledgeBase& run);
// Only why the run ended early (the last of RunMessages); empty when it did not.
QString EndText(const TRRPKnowledgeBase& run);

// The rules of kb whose service names the run fired, in firing order with repeats; names
// with no such rule are left out. trim: the names are trimmed first (the dialog and the
// task display do, the result pages of the expert-system page do not).
std::vector<std::shared_ptr<TRule>> FiredRules(const TKnowledgeBase& kb, const QStringList& fired, bool trim);

// The task display of a production base. The run the task keeps (K2); null when it has none
// yet, and the display then starts one.
std::shared_ptr<TRRPKnowledgeBase> KeptRun(const TTask& task);
// Starts the run of the task's own base (K1) with Dll/cs when present; null when the task
// has no base. Once runner is finished, KeepTaskRun keeps it.
std::shared_ptr<TRRPManager> StartTaskRun(TTask& task, TRuleRunner& runner);
// Keeps a finished run in the task's K2, unless the user cancelled it (the task then runs
// again when it is shown again).
void KeepTaskRun(TTask& task, const TRRPManager& run);
// Start, wait and keep in one step, when the task keeps no run yet. Gives the fired rules
// of the kept run found in the task's base.
std::vector<std::shared_ptr<TRule>> RunTaskOnce(TTask& task);

// Dates of tasks as text: the locale's short date and time.
QString DateText(const QDateTime& when);
// The author a task made by the test dialog starts with.
inline QString DefaultAuthor() { return QStringLiteral("Unknown"); }

// The task the test dialog prepares for kb: ID = NewID("P"), Name = ID, both dates = now,
// version "1", the base's description and the default author.
std::shared_ptr<TTask> PrepareTask(const TKnowledgeBase& kb, const QDateTime& now);
// A task prepared for one base and stored in another may carry an ID the other already has:
// it then gets a new one, and a name that was the old ID follows.
void FitTaskID(const TKnowledgeBase& kb, TTask& task);
// Keeps the run in the task (K2), makes kb its base and appends it to kb's tasks, its ID
// fitted first. 0, -1 without a task or a run.
int StoreTask(TKnowledgeBase& kb, const std::shared_ptr<TTask>& task, const std::shared_ptr<TRRPKnowledgeBase>& run);

// One input block of the expert-system page: a template and, per slot of it in order, the
// typed value and the chosen operator.
struct TInitialFact {
    const TTemplate* Template = nullptr;
    QStringList Values;
    QStringList Operators;
};
// RUN's first step: kb loses all its facts; each block becomes a fact with the template's
// Name, ShortName and slots, the trimmed values, the operators as constraints, a new ID
// and Mode "1". Blocks without a template are skipped. Returns the number of facts made.
int ReplaceFacts(TKnowledgeBase& kb, const std::vector<TInitialFact>& facts);

// Before the test dialog opens for the selected base: its integrity check runs, and with
// problems the message text "0=" + their number + the translated notice comes back (the
// window lists the problems and does not open the dialog); empty when there are none.
QString TestingRefusal(TKnowledgeBase& kb);

// The lines of the report RUN ends with (message-box lines colour=text).
QString RunReport(int factsChanged, int rulesFired);

} // namespace RuleRun

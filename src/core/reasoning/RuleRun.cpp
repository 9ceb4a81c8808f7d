/*
 * Runs a knowledge base's rules through TRRPManager and keeps the results. Each of Start,
 * StartInBackground and Run first publishes a fresh manager as the current one, then has the base
 * turned into CLIPS text through the format table. StartInBackground builds that text on a worker
 * thread held by TPreparations and posts the launch back to the application's thread. The launch
 * happens only if the runner still exists and is still preparing. The task helpers keep a finished
 * run in a task's K2 and map fired names back to rules; the rest builds tasks, replaces facts and
 * composes message-box text.
 */
#include "reasoning/RuleRun.h"

#include "exchange/Formats.h"
#include "model/Fact.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Task.h"
#include "model/Template.h"
#include "plugins/PluginHost.h"
#include "reasoning/RRPManager.h"
#include "reasoning/RuleRunner.h"
#include "util/Messages.h"
#include "util/ProgramFolder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QPointer>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace RuleRun {

QString LibraryFor(const TLanguageLibraries* languages)
{
    const TFormat* clips = Formats::Find(Formats::kClips);
    const QString cs = clips ? clips->LibraryPath() : QString();
    if (cs.isEmpty())
        return QString();
    // With a language list, the library's existence on disk is not checked; only a chosen language
    // and a non-empty list decide.
    if (!languages)
        return QFileInfo::exists(cs) ? cs : QString();
    return languages->CurrentIndex >= 0 && !languages->List.IsEmpty() ? cs : QString();
}

QString ProgramText(const TKnowledgeBase& kb, const QString& library)
{
    const TFormat* clips = Formats::Find(Formats::kClips);
    // An empty result is still handed on by the callers, so the manager writes and runs an empty
    // program rather than refusing.
    if (library.isEmpty() || !clips || !clips->Text)
        return QString();
    QString text;
    // When the format reports failure, whatever it put into text is dropped and an empty string
    // comes back.
    return clips->Text(kb, text) ? text : QString();
}

namespace {

// Publishing happens before the run starts, so the previous current manager survives only through
// shared_ptrs its callers still hold.
std::shared_ptr<TRRPManager> newCurrentManager()
{
    auto manager = std::make_shared<TRRPManager>();
    manager->Init();
    TRRPManager::Current() = manager;
    return manager;
}

QString workDir()
{
    return ProgramFolder::Path(QStringLiteral("Data"));
}

// The threads that make program texts for the window. None is left behind: the program waits for the
// ones still working when the application ends (and, failing that, when its statics go), so that none
// runs on while the libraries it uses are torn down.
class TPreparations {
public:
    ~TPreparations() { JoinAll(); }

    // Finished workers are joined and dropped on every Add, so the list holds only threads still
    // working or just done.
    void Add(std::function<void()> work)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pruneLocked();
        auto done = std::make_shared<std::atomic<bool>>(false);
        threads_.push_back({std::thread([work = std::move(work), done] {
                                work();
                                // The flag is set only after work returns, so pruneLocked's join
                                // on a flagged thread does not wait on the work.
                                done->store(true);
                            }),
                            done});
    }

    // The list is taken under the lock but joined outside it, so Add is never blocked by a slow
    // worker; a second call finds the list empty and does nothing.
    void JoinAll()
    {
        std::vector<TWorker> all;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            all.swap(threads_);
        }
        for (auto& w : all)
            if (w.Thread.joinable())
                w.Thread.join();
    }

private:
    struct TWorker {
        std::thread Thread;
        std::shared_ptr<std::atomic<bool>> Done;
    };

    void pruneLocked()
    {
        for (auto it = threads_.begin(); it != threads_.end();) {
            if (it->Done->load()) {
                it->Thread.join();
                it = threads_.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::mutex mutex_;
    std::vector<TWorker> threads_;
};

TPreparations& preparations()
{
    static TPreparations p;
    // The post routine is registered once, and only if an application exists at first use; it
    // joins the workers when the application object is destroyed, ahead of static destruction.
    static const bool hooked = [] {
        if (QCoreApplication::instance())
            qAddPostRoutine([] { preparations().JoinAll(); });
        return true;
    }();
    (void)hooked;
    return p;
}

} // namespace

std::shared_ptr<TRRPManager> Start(const TKnowledgeBase& kb, const QString& library, TRuleRunner& runner)
{
    auto manager = newCurrentManager();
    manager->Start(ProgramText(kb, library), workDir(), runner);
    return manager;
}

std::shared_ptr<TRRPManager> StartInBackground(std::shared_ptr<const TKnowledgeBase> kb, const QString& library,
                                               TRuleRunner& runner)
{
    auto manager = newCurrentManager();
    // The runner is marked running and preparing with the manager's KB before the worker exists,
    // so Cancel and WaitForFinished already treat the run as under way.
    runner.Prepare(manager->KB);
    const QPointer<TRuleRunner> target(&runner);
    // The base is held by shared_ptr and the folder computed on the calling thread, so the worker
    // needs nothing but its captures.
    preparations().Add([kb = std::move(kb), library, manager, target, dir = workDir()] {
        auto prepared = TRRPManager::Prepare(ProgramText(*kb, library), dir);
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return; // the application is ending
        // Back on the window's thread; a runner gone meanwhile (the dialog closed) starts nothing.
        QMetaObject::invokeMethod(
            app,
            [manager, target, prepared = std::move(prepared), dir]() mutable {
                // The QPointer is null once the runner is destroyed, and IsPreparing turns false
                // after Cancel. In either case the prepared KB is discarded unlaunched.
                if (target && target->IsPreparing()) // not cancelled or dropped meanwhile
                    manager->Launch(std::move(prepared), dir, *target);
            },
            Qt::QueuedConnection);
    });
    return manager;
}

std::shared_ptr<TRRPManager> Run(const TKnowledgeBase& kb, const QString& library, int* result)
{
    auto manager = newCurrentManager();
    // This blocks until the engine ends or fails to start.
    const int rc = manager->Run(ProgramText(kb, library), workDir());
    if (result)
        *result = rc;
    return manager;
}

QString EndText(const TRRPKnowledgeBase& run)
{
    switch (run.End) {
    case TRunEnd::FiringLimit:
        // The limits are read from the run's own KB, so the number shown is the one that run was
        // bound by.
        return LS(QStringLiteral("The run was stopped after %1 rule firings, its limit")).arg(run.Limits.Firings);
    case TRunEnd::TimeLimit:
        return LS(QStringLiteral("The run was stopped: it took longer than %1 seconds")).arg(run.Limits.WallSeconds);
    case TRunEnd::MemoryLimit:
        return LS(QStringLiteral("The run was stopped: it needed more than %1 MB of memory")).arg(run.Limits.MemoryMB);
    case TRunEnd::StackLimit:
        return LS(QStringLiteral("The run was stopped: the program's recursion went too deep"));
    case TRunEnd::Crashed:
        return LS(QStringLiteral("The inference engine crashed; the run has no complete results"));
    case TRunEnd::Cancelled:
        return LS(QStringLiteral("The run was cancelled"));
    case TRunEnd::NotRun:
    case TRunEnd::Finished:
    // No end text here; the entries in Failures explain these cases.
    case TRunEnd::NotStarted: // the failure says why
        break;
    }
    return QString();
}

QStringList RunMessages(const TRRPKnowledgeBase& run)
{
    // Failures come first and the end text last, so EndText is always the final line when present.
    QStringList out = run.Failures;
    if (const QString end = EndText(run); !end.isEmpty())
        out << end;
    return out;
}

std::vector<std::shared_ptr<TRule>> FiredRules(const TKnowledgeBase& kb, const QStringList& fired, bool trim)
{
    // The first rule of each service name (as IndexOfRuleByName finds it), looked up once: a
    // run fires up to 100,000 times in a base of 20,000 rules.
    QHash<QString, int> index;
    index.reserve(kb.Rules->Count());
    // Walking backwards lets earlier rules overwrite later ones of the same name: with rules 2 and
    // 7 both named "r", 7 is inserted and then replaced by 2.
    for (int i = kb.Rules->Count() - 1; i >= 0; --i)
        index.insert((*kb.Rules)[i]->ShortName, i);
    std::vector<std::shared_ptr<TRule>> out;
    for (const QString& name : fired) {
        const auto at = index.constFind(trim ? name.trimmed() : name);
        if (at != index.constEnd())
            out.push_back(kb.Rules->Shared(*at));
    }
    return out;
}

std::shared_ptr<TRRPKnowledgeBase> KeptRun(const TTask& task)
{
    return std::dynamic_pointer_cast<TRRPKnowledgeBase>(task.K2);
}

std::shared_ptr<TRRPManager> StartTaskRun(TTask& task, TRuleRunner& runner)
{
    // A null language list means the CLIPS library is used only when its file exists.
    return task.K1 ? Start(*task.K1, LibraryFor(nullptr), runner) : nullptr;
}

void KeepTaskRun(TTask& task, const TRRPManager& run)
{
    // A cancelled run leaves K2 as it was, which may be an earlier run or nothing.
    if (run.KB && run.KB->End != TRunEnd::Cancelled)
        task.K2 = run.KB;
}

std::vector<std::shared_ptr<TRule>> RunTaskOnce(TTask& task)
{
    if (!task.K1)
        return {};
    // The runner is local and WaitForFinished blocks, so the whole run happens inside this call.
    if (!KeptRun(task)) {
        TRuleRunner runner;
        if (const auto run = StartTaskRun(task, runner)) {
            runner.WaitForFinished();
            KeepTaskRun(task, *run);
        }
    }
    const auto kept = KeptRun(task);
    return kept ? FiredRules(*task.K1, kept->FiredRules, true) : std::vector<std::shared_ptr<TRule>>{};
}

QString DateText(const QDateTime& when)
{
    return QLocale().toString(when, QLocale::ShortFormat);
}

std::shared_ptr<TTask> PrepareTask(const TKnowledgeBase& kb, const QDateTime& now)
{
    auto task = New<TTask>();
    task->ID = kb.NewID(QStringLiteral("P"));
    task->Name = task->ID;
    task->Creation_date = DateText(now);
    task->Modification_date = task->Creation_date;
    task->task_Ver = QStringLiteral("1");
    task->Description = kb.Description;
    task->Authors = DefaultAuthor();
    return task;
}

void FitTaskID(const TKnowledgeBase& kb, TTask& task)
{
    bool taken = false;
    for (const auto& t : *kb.Tasks)
        taken = taken || (t.get() != &task && t->ID == task.ID);
    if (!taken)
        return;
    const QString old = task.ID;
    task.ID = kb.NewID(QStringLiteral("P"));
    if (task.Name == old)
        task.Name = task.ID;
}

int StoreTask(TKnowledgeBase& kb, const std::shared_ptr<TTask>& task, const std::shared_ptr<TRRPKnowledgeBase>& run)
{
    if (!task || !run)
        return -1;
    // The ID is fitted before the task is appended, so the task never collides with itself.
    FitTaskID(kb, *task);
    task->K2 = run;
    task->K1 = &kb;
    kb.Tasks->Add(task);
    return 0;
}

int ReplaceFacts(TKnowledgeBase& kb, const std::vector<TInitialFact>& facts)
{
    // Existing facts are cleared even when every block is skipped; the result is then 0.
    kb.Facts->Clear();
    int made = 0;
    for (const TInitialFact& block : facts) {
        if (!block.Template)
            continue;
        auto f = New<TFact>();
        f->Name = block.Template->Name;
        f->ShortName = block.Template->ShortName;
        f->GetSlotsFrom(block.Template);
        for (int i = 0; i < f->SlotCount(); ++i) {
            // Slots beyond the given values or operators get empty strings; extra values and
            // operators are ignored.
            f->Slot(i)->Value = i < block.Values.size() ? block.Values.at(i).trimmed() : QString();
            f->Slot(i)->Constraint = i < block.Operators.size() ? block.Operators.at(i) : QString();
        }
        f->ID = kb.NewID(QStringLiteral("F"));
        f->Mode = QStringLiteral("1");
        kb.Facts->Add(std::move(f));
        ++made;
    }
    return made;
}

QString TestingRefusal(TKnowledgeBase& kb)
{
    const int problems = kb.CheckForCErrors();
    // A negative count is treated like zero: no refusal.
    if (problems <= 0)
        return QString();
    // The number is joined to the notice with no separator: 3 problems give "0=3" followed
    // directly by the translated notice.
    return QStringLiteral("0=") + QString::number(problems)
         + LS(QStringLiteral("The violations of the knowledge base consistency are detected"));
}

QString RunReport(int factsChanged, int rulesFired)
{
    // The lines are separated by CRLF. RunReport(2, 5) gives "0=Knowledge base RUN report:", "255=
    // Facts changed: 2" and "255=   Rules fired: 5", as the current language translates them.
    return QStringLiteral("0=") + LS(QStringLiteral("Knowledge base RUN report:")) + QStringLiteral("\r\n255=   ")
         + LS(QStringLiteral("Facts changed:")) + QLatin1Char(' ') + QString::number(factsChanged)
         + QStringLiteral("\r\n255=   ") + LS(QStringLiteral("Rules fired:")) + QLatin1Char(' ')
         + QString::number(rulesFired);
}

} // namespace RuleRun

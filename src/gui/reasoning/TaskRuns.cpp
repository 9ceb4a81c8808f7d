/*
 * Starts and tracks one engine run at a time for the task display. Show either keeps the runner
 * already going for the same task or replaces it with a new one, then lays a progress panel. The
 * runner's queued Finished reaches finished, which keeps the run in the task and emits RunOver so
 * the page is shown again. A cancelled run's task is remembered weakly, so the next Show reports
 * the cancellation once instead of running it.
 */
#include "gui/reasoning/TaskRuns.h"

#include "model/Task.h"
#include "reasoning/RRPManager.h"
#include "reasoning/RuleRun.h"
#include "reasoning/RuleRunner.h"
#include "gui/reasoning/RunProgress.h"
#include "gui/reasoning/RunResults.h"
#include "util/Messages.h"

TTaskRuns::TTaskRuns(QObject* parent)
    : QObject(parent)
{
}

TTaskRuns::~TTaskRuns() = default;

bool TTaskRuns::IsRunning() const
{
    return runner_ && runner_->IsRunning();
}

int TTaskRuns::Show(const std::shared_ptr<TTask>& task, QWidget* WC, int top)
{
    if (!task)
        return top;
    if (cancelled_.lock() == task) {
        cancelled_.reset();
        return RunResults::Nothing(WC, top, LS(QStringLiteral("The run was cancelled"))) + 5;
    }
    // Showing a different task, or one whose run is over, replaces runner_, and the earlier runner
    // goes with its connection.
    if (!IsRunning() || task_.lock() != task) {
        runner_ = std::make_unique<TRuleRunner>();
        // Queued: the page is shown again from the event loop, not inside the runner's signal.
        connect(runner_.get(), &TRuleRunner::Finished, this, &TTaskRuns::finished, Qt::QueuedConnection);
        task_ = task;
        run_ = RuleRun::StartTaskRun(*task, *runner_);
        if (!run_) {
            runner_.reset();
            return top;
        }
    }
    auto* progress = new TRunProgress(*runner_, WC);
    progress->move(5, top);
    progress->show();
    return top + progress->height() + 5;
}

void TTaskRuns::finished()
{
    const auto task = task_.lock();
    if (!task || !run_ || IsRunning())
        return;
    if (run_->KB && run_->KB->End == TRunEnd::Cancelled)
        cancelled_ = task;
    RuleRun::KeepTaskRun(*task, *run_);
    run_.reset();
    Q_EMIT RunOver(task.get());
}

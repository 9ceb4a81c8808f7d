#pragma once
// The runs the task display starts: a task of a production base that keeps no run is run
// once in the engine, its progress (with Cancel) laid where the results will appear, and when
// the run is over it is kept in the task (K2) and the page is shown again. One run at a time:
// selecting another task leaves the first one's run behind; it runs when shown again.
#include <QObject>
#include <memory>

class QWidget;
class TRRPManager;
class TRuleRunner;
class TTask;

class TTaskRuns : public QObject {
    Q_OBJECT
public:
    explicit TTaskRuns(QObject* parent = nullptr);
    ~TTaskRuns() override;

    // Lays into WC from top the progress of task's run, started unless it is the one going
    // on, or the notice that the user cancelled it (once: the next showing runs it again).
    // The next free top.
    int Show(const std::shared_ptr<TTask>& task, QWidget* WC, int top);
    bool IsRunning() const;

Q_SIGNALS:
    // The run of task is over: the page that shows the task is shown again.
    void RunOver(TTask* task);

private:
    void finished();

    std::unique_ptr<TRuleRunner> runner_;
    std::shared_ptr<TRRPManager> run_;
    std::weak_ptr<TTask> task_;
    std::weak_ptr<TTask> cancelled_;
};

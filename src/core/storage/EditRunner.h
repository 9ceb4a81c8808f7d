#pragma once
// The one way a change reaches the open bases: the operations-log entry is taken first (it
// keeps the state before the change, which undo brings back), then the change runs; a change
// that fails takes its entry away again, so the log never lists what did not happen. The
// caller's refresh runs afterwards either way, since a failed change may still have moved
// the window's selection or asked the user something.
#include <QString>
#include <functional>

class TOperationsLog;

enum class TEditOutcome {
    Applied,    // the change ran; its entry stays in the log
    Failed,     // the change reported failure (or threw); its entry was dropped
    NotLogged,  // the entry could not be taken; the change did not run
};

class TEditRunner {
public:
    explicit TEditRunner(TOperationsLog& log);

    // name and kind are the log entry's caption and kind (TOperationsLog::TKind). change
    // returns true when it was made; an exception counts as failure. refresh (optional) runs
    // last, whatever the outcome.
    TEditOutcome Run(const QString& name, int kind, const std::function<bool()>& change,
                     const std::function<void(TEditOutcome)>& refresh = {});

    // The failure text of the last run that threw, empty otherwise.
    const QString& LastFailure() const { return failure_; }

private:
    TOperationsLog& log_;
    QString failure_;
};

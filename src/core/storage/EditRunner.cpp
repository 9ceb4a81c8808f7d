#include "storage/EditRunner.h"

#include "storage/OperationsLog.h"

#include <exception>

TEditRunner::TEditRunner(TOperationsLog& log)
    : log_(log)
{
}

TEditOutcome TEditRunner::Run(const QString& name, int kind, const std::function<bool()>& change,
                              const std::function<void(TEditOutcome)>& refresh)
{
    failure_.clear();
    TEditOutcome outcome = TEditOutcome::NotLogged;
    if (log_.MakeDump(name, kind) >= 0) {
        bool made = false;
        try {
            made = change && change();
        } catch (const std::exception& e) {
            failure_ = QString::fromLocal8Bit(e.what());
        } catch (...) {
            failure_ = QStringLiteral("unknown failure");
        }
        if (made) {
            outcome = TEditOutcome::Applied;
        } else {
            log_.DropNewest();
            outcome = TEditOutcome::Failed;
        }
    }
    if (refresh)
        refresh(outcome);
    return outcome;
}

#pragma once
// Work that would stall the window for seconds (writing a large base in a foreign format),
// run on a thread of its own while the window's event loop keeps turning: the window
// repaints and the busy cursor shows. User input is held back until the work is done, so
// nothing can change or close what the work reads; the work itself must not touch widgets.
#include <QApplication>
#include <QEventLoop>
#include <QMetaObject>

#include <exception>
#include <optional>
#include <thread>
#include <utility>

namespace AwayFromWindow {

template <class Work>
auto Run(Work&& work) -> decltype(work())
{
    using Result = decltype(work());
    if (!QCoreApplication::instance())
        return work();
    std::optional<Result> result;
    std::exception_ptr failure;
    QEventLoop loop;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::thread worker([&] {
        try {
            result.emplace(work());
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    QApplication::restoreOverrideCursor();
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*result);
}

} // namespace AwayFromWindow

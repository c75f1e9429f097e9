#pragma once

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <exception>

// Runs a task to its end on an event loop that sleeps until something
// happens, as the app's own loop does: a loop that polls would take a core
// from the threads being measured.
namespace bench {

namespace detail {
inline QCoro::Task<> finish(QCoro::Task<> task, QEventLoop &loop, bool &done, std::exception_ptr &error)
{
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}
} // namespace detail

inline void await(QCoro::Task<> task)
{
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    auto runner = detail::finish(std::move(task), loop, done, error);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
}

} // namespace bench

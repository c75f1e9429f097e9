/*
 * Lets synchronous test code wait for a coroutine. await() hands the task to capture(), which
 * stores its result or exception in await()'s locals and sets the flag last; spin() turns the
 * event loop until that flag is set or the time is up. Only then does await() rethrow the error or
 * return the value.
 */
#pragma once

#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <exception>
#include <optional>
#include <stdexcept>

// Runs a task to its end on a nested event loop and hands back its result or
// rethrows its error (QCoro::waitFor would hang on an error).
namespace test {

struct TimedOut : std::runtime_error
{
    TimedOut() : std::runtime_error("task did not finish in time") {}
};

namespace detail {
template<typename T>
QCoro::Task<> capture(QCoro::Task<T> task, std::optional<T> &result, std::exception_ptr &error, bool &done)
{
    try {
        result.emplace(co_await std::move(task));
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
}

inline QCoro::Task<> capture(QCoro::Task<> task, std::exception_ptr &error, bool &done)
{
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
}

inline void spin(const bool &done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QEventLoop loop;
    while (!done && !deadline.hasExpired())
        loop.processEvents(QEventLoop::WaitForMoreEvents, 20);
    // The flag decides, not the deadline: a task that finishes in the last turn still counts as
    // finished.
    if (!done)
        throw TimedOut();
}
} // namespace detail

template<typename T>
T await(QCoro::Task<T> task, int timeoutMs = 10000)
{
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    auto runner = detail::capture(std::move(task), result, error, done);
    detail::spin(done, timeoutMs);
    if (error)
        std::rethrow_exception(error);
    // With no error stored, emplace() has run before the flag was set, so the optional holds a
    // value.
    return std::move(*result);
}

inline void await(QCoro::Task<> task, int timeoutMs = 10000)
{
    std::exception_ptr error;
    bool done = false;
    auto runner = detail::capture(std::move(task), error, done);
    detail::spin(done, timeoutMs);
    if (error)
        std::rethrow_exception(error);
}

} // namespace test

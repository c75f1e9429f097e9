#pragma once

#include <QObject>
#include <QPointer>
#include <coroutine>
#include <memory>
#include <utility>

// co_await nextEmission(sender, &Sender::signal) resumes once, on a later
// turn of the event loop, after the next emission of an argument-free signal.
//
// QCoro's own signal awaiter lives in the awaiting coroutine's frame, while
// the queued calls of emissions that came before it disconnected still
// arrive afterwards and touch the freed awaiter. Here the queued calls share
// a small state with the awaiter, and any call after the first does nothing.
template<typename Sender, typename Signal>
auto nextEmission(Sender *sender, Signal signal)
{
    struct Awaiter
    {
        struct State
        {
            std::coroutine_handle<> waiting;
            QMetaObject::Connection connection;
        };

        QPointer<Sender> sender;
        Signal signal;
        std::shared_ptr<State> state;

        // A coroutine torn down while it waits is never resumed.
        ~Awaiter()
        {
            if (state && state->waiting) {
                QObject::disconnect(state->connection);
                state->waiting = {};
            }
        }

        bool await_ready() const noexcept { return false; }

        void await_suspend(std::coroutine_handle<> waiting)
        {
            state = std::make_shared<State>(State{waiting, {}});
            state->connection = QObject::connect(
                sender.data(), signal, sender.data(),
                [state = state] {
                    if (!state->waiting)
                        return;
                    QObject::disconnect(state->connection);
                    std::exchange(state->waiting, {}).resume();
                },
                Qt::QueuedConnection);
        }

        void await_resume() const noexcept {}
    };
    return Awaiter{sender, signal, {}};
}

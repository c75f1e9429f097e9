#pragma once

class QObject;

// What a long run of the demo watches for growth: once a period it prints
// one line to stdout with the resident memory, the open files and sockets,
// the threads, the live QObjects and the timers running on the UI thread,
// counted after the QML garbage collector has run.
namespace DemoVitals {

// Counts QObjects from now on; call before the application builds its own.
void trackObjects();
// Prints a line now and then every `seconds`, for the life of `owner`.
void printEvery(QObject *owner, int seconds);

} // namespace DemoVitals

#include "DemoVitals.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QWindow>
#include <QThread>
#include <QTimer>
#include <QtCore/private/qhooks_p.h>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unistd.h>
#include <unordered_set>

namespace {

// Every live QObject, kept by the hooks Qt calls from any thread as objects
// are made and destroyed.
struct LiveObjects
{
    std::mutex lock;
    std::unordered_set<QObject *> objects;
};

LiveObjects &live()
{
    static LiveObjects instance;
    return instance;
}

void added(QObject *object)
{
    std::lock_guard locker(live().lock);
    live().objects.insert(object);
}

void removed(QObject *object)
{
    std::lock_guard locker(live().lock);
    live().objects.erase(object);
}

// Objects alive, and timers registered on the UI thread's dispatcher. The
// lock holds back other threads' destructors meanwhile, so every object in
// the set stays valid while it is asked.
std::pair<qsizetype, qsizetype> objectsAndTimers()
{
    QThread *ui = QCoreApplication::instance()->thread();
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(ui);
    std::lock_guard locker(live().lock);
    qsizetype timers = 0;
    for (QObject *object : live().objects)
        if (object->thread() == ui)
            timers += dispatcher->registeredTimers(object).size();
    return {qsizetype(live().objects.size()), timers};
}

qint64 statusKib(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong();
    return -1;
}

// What the screens still hold, not what the JavaScript collector or a
// pending deleteLater() has yet to free: those would read as growth.
void settle()
{
    for (QWindow *window : QGuiApplication::topLevelWindows())
        if (QQmlEngine *engine = qmlEngine(window))
            engine->collectGarbage();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void print(const QElapsedTimer &since)
{
    settle();
    int files = 0;
    int sockets = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)) {
        char target[64] = {};
        ++files;
        if (::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target - 1) > 0)
            sockets += std::strncmp(target, "socket:[", 8) == 0;
    }
    const auto [objects, timers] = objectsAndTimers();
    std::printf("vitals: t=%lld rss_kib=%lld fds=%d sockets=%d threads=%lld objects=%lld timers=%lld\n",
                since.elapsed() / 1000, statusKib("VmRSS"), files, sockets, statusKib("Threads"),
                qint64(objects), qint64(timers));
    std::fflush(stdout);
}

} // namespace

namespace DemoVitals {

void trackObjects()
{
    qtHookData[QHooks::AddQObject] = reinterpret_cast<quintptr>(&added);
    qtHookData[QHooks::RemoveQObject] = reinterpret_cast<quintptr>(&removed);
}

void printEvery(QObject *owner, int seconds)
{
    QElapsedTimer since;
    since.start();
    auto *timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, owner, [since] { print(since); });
    timer->start(seconds * 1000);
    print(since);
}

} // namespace DemoVitals

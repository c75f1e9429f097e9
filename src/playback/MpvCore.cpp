#include "MpvCore.h"

#include <QCoreApplication>
#include <QList>
#include <QMutex>
#include <QThread>
#include <mpv/client.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Ends a core and its threads, and hands back to the system what they freed:
// glibc keeps freed pages within its arenas, where the frames, packets and
// demuxer cache of a closed player would stay resident until reused.
void destroy(mpv_handle *core)
{
    mpv_terminate_destroy(core);
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// Cores let go of on the render thread, waiting for the UI thread.
QMutex handedOverLock;
QList<mpv_handle *> handedOver;

void destroyHandedOver()
{
    QList<mpv_handle *> cores;
    {
        QMutexLocker locker(&handedOverLock);
        cores.swap(handedOver);
    }
    for (mpv_handle *core : cores)
        destroy(core);
}

} // namespace

std::shared_ptr<MpvCore> MpvCore::create()
{
    mpv_handle *handle = mpv_create();
    if (!handle)
        return nullptr;
    // A core handed over while the application ends is not left running.
    static const bool atExit = (qAddPostRoutine(destroyHandedOver), true);
    Q_UNUSED(atExit);
    return std::shared_ptr<MpvCore>(new MpvCore(handle));
}

MpvCore::~MpvCore()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        destroy(m_handle);
        return;
    }
    {
        QMutexLocker locker(&handedOverLock);
        handedOver.append(m_handle);
    }
    QMetaObject::invokeMethod(app, &destroyHandedOver, Qt::QueuedConnection);
}

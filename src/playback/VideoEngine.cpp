#include "VideoEngine.h"

#include <QQuickWindow>
#include <clocale>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace VideoEngine {

void initialise()
{
    // libmpv renders through OpenGL into the scene graph, and refuses to
    // start under locales whose decimal point is not ".".
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    std::setlocale(LC_NUMERIC, "C");
#ifdef __GLIBC__
    // Each player page starts libmpv's demuxer and decoder threads afresh.
    // glibc gives every thread that allocates an arena of its own, up to
    // eight a core, kept for the life of the process; and as a freed block
    // was large it raises the sizes under which blocks stay in an arena and
    // its free top stays unreturned, up to 32 and 64 MiB. Over a few videos
    // the closed players' frames and packets stayed resident that way, a
    // quarter of a gigabyte the home page no longer used. With two arenas and
    // the glibc defaults held fixed, large buffers go back to the system when
    // freed and later players reuse the rest.
    mallopt(M_ARENA_MAX, 2);
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
#endif
}

} // namespace VideoEngine

// libmpv, loaded after the first frame instead of with the program.
//
// On Linux libmpv pulls in some two hundred shared libraries (codecs,
// audio servers, filters): loading them before the first window costs about
// 0.4 s that the first window should not wait for.
// The functions Quillo and its tests call are defined here and forwarded to the library, which
// is loaded in the background once the window shows (MpvLibrary.h), or at
// the first call into it, whichever comes first. Should it be missing,
// mpv_create returns null as libmpv itself does when it cannot start; any
// other call cannot come first.
#include "MpvLibrary.h"

#include <QLibrary>
#include <QThreadPool>
#include <QtGlobal>
#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/stream_cb.h>

namespace {

// The file name carries the client API's major version (libmpv.so.2).
struct Libmpv
{
    QLibrary library{QStringLiteral("mpv"), int(MPV_CLIENT_API_VERSION >> 16)};

    Libmpv()
    {
        if (!library.load())
            qWarning("libmpv not loaded: %s", qPrintable(library.errorString()));
    }
};

// Loaded once, by the first thread to call, and never unloaded.
QLibrary &libmpv()
{
    static Libmpv loaded;
    return loaded.library;
}

QFunctionPointer resolve(const char *name)
{
    const QFunctionPointer function = libmpv().resolve(name);
    if (!function)
        qFatal("libmpv lacks %s: %s", name, qPrintable(libmpv().errorString()));
    return function;
}

} // namespace

namespace MpvLibrary {

void loadInBackground()
{
    QThreadPool::globalInstance()->start([] { libmpv(); });
}

} // namespace MpvLibrary

// Each function looks its target up once, on its first call.
#define QUILLO_MPV_FORWARD(result, name, parameters, arguments)                                    \
    extern "C" result name parameters                                                              \
    {                                                                                              \
        static const auto target = reinterpret_cast<result(*) parameters>(resolve(#name));         \
        return target arguments;                                                                   \
    }

extern "C" mpv_handle *mpv_create(void)
{
    if (!libmpv().isLoaded())
        return nullptr;
    static const auto target = reinterpret_cast<mpv_handle *(*)()>(resolve("mpv_create"));
    return target();
}

QUILLO_MPV_FORWARD(const char *, mpv_error_string, (int error), (error))
QUILLO_MPV_FORWARD(int, mpv_initialize, (mpv_handle *ctx), (ctx))
QUILLO_MPV_FORWARD(void, mpv_destroy, (mpv_handle *ctx), (ctx))
QUILLO_MPV_FORWARD(void, mpv_terminate_destroy, (mpv_handle *ctx), (ctx))
QUILLO_MPV_FORWARD(mpv_handle *, mpv_create_client, (mpv_handle *ctx, const char *name), (ctx, name))
QUILLO_MPV_FORWARD(int, mpv_set_option_string, (mpv_handle *ctx, const char *name, const char *data),
                   (ctx, name, data))
QUILLO_MPV_FORWARD(int, mpv_command, (mpv_handle *ctx, const char **args), (ctx, args))
QUILLO_MPV_FORWARD(int, mpv_command_async, (mpv_handle *ctx, uint64_t reply_userdata, const char **args),
                   (ctx, reply_userdata, args))
QUILLO_MPV_FORWARD(int, mpv_set_property_string, (mpv_handle *ctx, const char *name, const char *data),
                   (ctx, name, data))
QUILLO_MPV_FORWARD(int, mpv_set_property_async,
                   (mpv_handle *ctx, uint64_t reply_userdata, const char *name, mpv_format format, void *data),
                   (ctx, reply_userdata, name, format, data))
QUILLO_MPV_FORWARD(int, mpv_get_property, (mpv_handle *ctx, const char *name, mpv_format format, void *data),
                   (ctx, name, format, data))
QUILLO_MPV_FORWARD(int, mpv_observe_property,
                   (mpv_handle *mpv, uint64_t reply_userdata, const char *name, mpv_format format),
                   (mpv, reply_userdata, name, format))
QUILLO_MPV_FORWARD(int, mpv_request_log_messages, (mpv_handle *ctx, const char *min_level), (ctx, min_level))
QUILLO_MPV_FORWARD(mpv_event *, mpv_wait_event, (mpv_handle *ctx, double timeout), (ctx, timeout))
QUILLO_MPV_FORWARD(void, mpv_set_wakeup_callback, (mpv_handle *ctx, void (*cb)(void *d), void *d), (ctx, cb, d))
QUILLO_MPV_FORWARD(int, mpv_render_context_create,
                   (mpv_render_context **res, mpv_handle *mpv, mpv_render_param *params), (res, mpv, params))
QUILLO_MPV_FORWARD(void, mpv_render_context_set_update_callback,
                   (mpv_render_context *ctx, mpv_render_update_fn callback, void *callback_ctx),
                   (ctx, callback, callback_ctx))
QUILLO_MPV_FORWARD(int, mpv_render_context_render, (mpv_render_context *ctx, mpv_render_param *params), (ctx, params))
QUILLO_MPV_FORWARD(void, mpv_render_context_free, (mpv_render_context *ctx), (ctx))

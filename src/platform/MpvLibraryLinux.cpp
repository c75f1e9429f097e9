// libmpv, loaded at the first call into it instead of at start.
//
// On Linux libmpv pulls in some two hundred shared libraries (codecs,
// audio servers, filters): loading them before the first window costs about
// 0.4 s and 35 MB that a child who has not yet picked a video does not need.
// The whole client API is defined here and forwarded to the library, which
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

QUILLO_MPV_FORWARD(unsigned long, mpv_client_api_version, (void), ())
QUILLO_MPV_FORWARD(const char *, mpv_error_string, (int error), (error))
QUILLO_MPV_FORWARD(void, mpv_free, (void *data), (data))
QUILLO_MPV_FORWARD(const char *, mpv_client_name, (mpv_handle *ctx), (ctx))
QUILLO_MPV_FORWARD(int64_t, mpv_client_id, (mpv_handle *ctx), (ctx))
QUILLO_MPV_FORWARD(int, mpv_initialize, (mpv_handle *ctx), (ctx))
QUILLO_MPV_FORWARD(void, mpv_destroy, (mpv_handle *ctx), (ctx))
QUILLO_MPV_FORWARD(void, mpv_terminate_destroy, (mpv_handle *ctx), (ctx))
QUILLO_MPV_FORWARD(mpv_handle *, mpv_create_client, (mpv_handle *ctx, const char *name), (ctx, name))
QUILLO_MPV_FORWARD(mpv_handle *, mpv_create_weak_client, (mpv_handle *ctx, const char *name), (ctx, name))
QUILLO_MPV_FORWARD(int, mpv_load_config_file, (mpv_handle *ctx, const char *filename), (ctx, filename))
QUILLO_MPV_FORWARD(int64_t, mpv_get_time_us, (mpv_handle *ctx), (ctx))
QUILLO_MPV_FORWARD(void, mpv_free_node_contents, (mpv_node *node), (node))
QUILLO_MPV_FORWARD(int, mpv_set_option, (mpv_handle *ctx, const char *name, mpv_format format, void *data),
                   (ctx, name, format, data))
QUILLO_MPV_FORWARD(int, mpv_set_option_string, (mpv_handle *ctx, const char *name, const char *data),
                   (ctx, name, data))
QUILLO_MPV_FORWARD(int, mpv_command, (mpv_handle *ctx, const char **args), (ctx, args))
QUILLO_MPV_FORWARD(int, mpv_command_node, (mpv_handle *ctx, mpv_node *args, mpv_node *result), (ctx, args, result))
QUILLO_MPV_FORWARD(int, mpv_command_ret, (mpv_handle *ctx, const char **args, mpv_node *result), (ctx, args, result))
QUILLO_MPV_FORWARD(int, mpv_command_string, (mpv_handle *ctx, const char *args), (ctx, args))
QUILLO_MPV_FORWARD(int, mpv_command_async, (mpv_handle *ctx, uint64_t reply_userdata, const char **args),
                   (ctx, reply_userdata, args))
QUILLO_MPV_FORWARD(int, mpv_command_node_async, (mpv_handle *ctx, uint64_t reply_userdata, mpv_node *args),
                   (ctx, reply_userdata, args))
QUILLO_MPV_FORWARD(void, mpv_abort_async_command, (mpv_handle *ctx, uint64_t reply_userdata), (ctx, reply_userdata))
QUILLO_MPV_FORWARD(int, mpv_set_property, (mpv_handle *ctx, const char *name, mpv_format format, void *data),
                   (ctx, name, format, data))
QUILLO_MPV_FORWARD(int, mpv_set_property_string, (mpv_handle *ctx, const char *name, const char *data),
                   (ctx, name, data))
QUILLO_MPV_FORWARD(int, mpv_set_property_async,
                   (mpv_handle *ctx, uint64_t reply_userdata, const char *name, mpv_format format, void *data),
                   (ctx, reply_userdata, name, format, data))
QUILLO_MPV_FORWARD(int, mpv_get_property, (mpv_handle *ctx, const char *name, mpv_format format, void *data),
                   (ctx, name, format, data))
QUILLO_MPV_FORWARD(char *, mpv_get_property_string, (mpv_handle *ctx, const char *name), (ctx, name))
QUILLO_MPV_FORWARD(char *, mpv_get_property_osd_string, (mpv_handle *ctx, const char *name), (ctx, name))
QUILLO_MPV_FORWARD(int, mpv_get_property_async,
                   (mpv_handle *ctx, uint64_t reply_userdata, const char *name, mpv_format format),
                   (ctx, reply_userdata, name, format))
QUILLO_MPV_FORWARD(int, mpv_observe_property,
                   (mpv_handle *mpv, uint64_t reply_userdata, const char *name, mpv_format format),
                   (mpv, reply_userdata, name, format))
QUILLO_MPV_FORWARD(int, mpv_unobserve_property, (mpv_handle *mpv, uint64_t registered_reply_userdata),
                   (mpv, registered_reply_userdata))
QUILLO_MPV_FORWARD(const char *, mpv_event_name, (mpv_event_id event), (event))
QUILLO_MPV_FORWARD(int, mpv_event_to_node, (mpv_node *dst, mpv_event *src), (dst, src))
QUILLO_MPV_FORWARD(int, mpv_request_event, (mpv_handle *ctx, mpv_event_id event, int enable), (ctx, event, enable))
QUILLO_MPV_FORWARD(int, mpv_request_log_messages, (mpv_handle *ctx, const char *min_level), (ctx, min_level))
QUILLO_MPV_FORWARD(mpv_event *, mpv_wait_event, (mpv_handle *ctx, double timeout), (ctx, timeout))
QUILLO_MPV_FORWARD(void, mpv_wakeup, (mpv_handle *ctx), (ctx))
QUILLO_MPV_FORWARD(void, mpv_set_wakeup_callback, (mpv_handle *ctx, void (*cb)(void *d), void *d), (ctx, cb, d))
QUILLO_MPV_FORWARD(void, mpv_wait_async_requests, (mpv_handle *ctx), (ctx))
QUILLO_MPV_FORWARD(int, mpv_hook_add, (mpv_handle *ctx, uint64_t reply_userdata, const char *name, int priority),
                   (ctx, reply_userdata, name, priority))
QUILLO_MPV_FORWARD(int, mpv_hook_continue, (mpv_handle *ctx, uint64_t id), (ctx, id))
QUILLO_MPV_FORWARD(int, mpv_get_wakeup_pipe, (mpv_handle *ctx), (ctx))
QUILLO_MPV_FORWARD(int, mpv_render_context_create,
                   (mpv_render_context **res, mpv_handle *mpv, mpv_render_param *params), (res, mpv, params))
QUILLO_MPV_FORWARD(int, mpv_render_context_set_parameter, (mpv_render_context *ctx, mpv_render_param param),
                   (ctx, param))
QUILLO_MPV_FORWARD(int, mpv_render_context_get_info, (mpv_render_context *ctx, mpv_render_param param), (ctx, param))
QUILLO_MPV_FORWARD(void, mpv_render_context_set_update_callback,
                   (mpv_render_context *ctx, mpv_render_update_fn callback, void *callback_ctx),
                   (ctx, callback, callback_ctx))
QUILLO_MPV_FORWARD(uint64_t, mpv_render_context_update, (mpv_render_context *ctx), (ctx))
QUILLO_MPV_FORWARD(int, mpv_render_context_render, (mpv_render_context *ctx, mpv_render_param *params), (ctx, params))
QUILLO_MPV_FORWARD(void, mpv_render_context_report_swap, (mpv_render_context *ctx), (ctx))
QUILLO_MPV_FORWARD(void, mpv_render_context_free, (mpv_render_context *ctx), (ctx))
QUILLO_MPV_FORWARD(int, mpv_stream_cb_add_ro,
                   (mpv_handle *ctx, const char *protocol, void *user_data, mpv_stream_cb_open_ro_fn open_fn),
                   (ctx, protocol, user_data, open_fn))

#include "MpvPlayer.h"

#include "MpvCore.h"
#include "PlaybackLogging.h"
#include "base/AppError.h"
#include "base/NextEmission.h"
#include "base/Redaction.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <mpv/client.h>

using namespace std::chrono;

namespace {

// libmpv starts with a player's habits that a page must not have: reading
// the user's config, scripts, key bindings, and the ytdl hook, which runs an
// external program on every address it cannot open. Decoding stays in
// software, so the hardware interop layers need not be probed either.
const QList<QPair<QString, QString>> defaults{
    {"vo", "libmpv"},       {"keep-open", "yes"}, {"ytdl", "no"},
    {"load-scripts", "no"}, {"config", "no"},     {"input-default-bindings", "no"},
    {"osc", "no"},          {"gpu-hwdec-interop", "no"},
};

// A value inside a per-file option list, safe whatever commas it holds.
QString quoted(const QString &value)
{
    return u'%' + QString::number(value.toUtf8().size()) + u'%' + value;
}

} // namespace

// What the event drain tells the player's own waits. Waits resume through
// queued calls, so it outlives the player until they have run.
class MpvReplies : public QObject
{
    Q_OBJECT

signals:
    void loadEnded(); // the load's outcome is in the player's m_loadEnds
    void renderReady();
};

MpvPlayer::MpvPlayer(const QHash<QString, QString> &options, QObject *parent)
    : PlayerEngine(parent), m_core(MpvCore::create()), m_replies(new MpvReplies)
{
    if (!m_core)
        throw AppError(QStringLiteral("无法创建播放器"));
    mpv_handle *core = m_core->handle();
    QHash<QString, QString> effective = options;
    for (const auto &[name, value] : defaults)
        effective.insert(name, options.value(name, value));
    for (auto it = effective.cbegin(); it != effective.cend(); ++it)
        mpv_set_option_string(core, it.key().toUtf8().constData(), it.value().toUtf8().constData());
    m_needsRenderer = effective.value("vo") == QStringLiteral("libmpv");
    if (mpv_initialize(core) < 0)
        throw AppError(QStringLiteral("无法启动播放器"));

    mpv_request_log_messages(core, "warn");
    mpv_observe_property(core, 0, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(core, 0, "core-idle", MPV_FORMAT_FLAG);
    mpv_observe_property(core, 0, "eof-reached", MPV_FORMAT_FLAG);
    mpv_observe_property(core, 0, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(core, 0, "duration", MPV_FORMAT_DOUBLE);
    // Fires on any thread, even inside our own calls: only post the drain.
    mpv_set_wakeup_callback(
        core,
        [](void *context) {
            auto *self = static_cast<MpvPlayer *>(context);
            if (!self->m_drainPosted.exchange(true))
                QMetaObject::invokeMethod(self, &MpvPlayer::_drainEvents, Qt::QueuedConnection);
        },
        this);
}

MpvPlayer::~MpvPlayer()
{
    mpv_set_wakeup_callback(m_core->handle(), nullptr, nullptr);
    // The renderer may still hold the core for a moment: stop decoding now.
    const char *stop[] = {"stop", nullptr};
    mpv_command(m_core->handle(), stop);
    // Waits still pending end once the player is gone: they then find it
    // gone and stop, instead of hanging on for ever.
    emit m_replies->loadEnded();
    emit m_replies->renderReady();
}

void MpvPlayer::DeleteLater::operator()(MpvReplies *replies) const
{
    replies->deleteLater();
}

void MpvPlayer::renderAttached()
{
    m_rendererAttached = true;
    emit m_replies->renderReady();
}

QCoro::Task<> MpvPlayer::setOption(QString name, QString value)
{
    const int error =
        mpv_set_property_string(m_core->handle(), name.toUtf8().constData(), value.toUtf8().constData());
    if (error < 0)
        throw AppError(QStringLiteral("播放器设置 %1 失败：%2").arg(name, QString::fromUtf8(mpv_error_string(error))));
    co_return;
}

QCoro::Task<> MpvPlayer::open(QString url, Headers headers, std::optional<milliseconds> start,
                              std::optional<QString> audioUrl, bool paused)
{
    QPointer<MpvPlayer> self(this);
    if (m_needsRenderer && !m_rendererAttached) {
        co_await nextEmission(m_replies.get(), &MpvReplies::renderReady);
        if (!self)
            co_return;
    }
    QStringList options;
    QStringList otherHeaders;
    for (const auto &[name, value] : headers) {
        if (name.compare("Referer", Qt::CaseInsensitive) == 0)
            options.append("referrer=" + quoted(QString::fromUtf8(value)));
        else if (name.compare("User-Agent", Qt::CaseInsensitive) == 0)
            options.append("user-agent=" + quoted(QString::fromUtf8(value)));
        else
            otherHeaders.append(QString::fromUtf8(name + ": " + value).replace(",", "\\,"));
    }
    if (!otherHeaders.isEmpty())
        options.append("http-header-fields=" + quoted(otherHeaders.join(',')));
    if (start)
        options.append("start=" + QString::number(start->count() / 1000.0, 'f', 3));
    // Never audio-files: it splits at ":" and breaks the address.
    if (audioUrl)
        options.append("audio-files-append=" + quoted(*audioUrl));
    // keep-open pauses at the end of a file, and the pause would carry over;
    // unpausing before the load is not enough, as the old file's end pauses
    // again. Set with the file, it applies once the new file starts, so a
    // paused open never plays a frame's worth of sound either.
    options.append(paused ? "pause=yes" : "pause=no");
    m_lastStreamError.clear();
    const QList<QByteArray> args{"loadfile", url.toUtf8(), "replace", options.join(',').toUtf8()};
    const char *argv[] = {args[0].constData(), args[1].constData(), args[2].constData(), args[3].constData(),
                          nullptr};

    // The load is looked out for before the command goes: libmpv may tell its
    // reply and the file's end in one batch of events. A load it replaces
    // ends here, as the new file takes its place.
    if (m_load)
        _endLoad(QString());
    const quint64 id = m_nextLoad++;
    m_load = Load{id, std::nullopt};
    const int sent = mpv_command_async(m_core->handle(), id, argv);
    if (sent < 0) {
        m_load.reset();
        throw AppError(QString::fromUtf8(mpv_error_string(sent)));
    }
    while (!m_loadEnds.contains(id)) {
        co_await nextEmission(m_replies.get(), &MpvReplies::loadEnded);
        if (!self)
            co_return;
    }
    const QString error = m_loadEnds.take(id);
    if (!error.isEmpty())
        throw AppError(error);
    // libmpv plays the video on when the separate audio stream cannot be
    // opened: without its sound the episode has not opened either.
    if (audioUrl && m_loaded == id && !_playsExternalAudio()) {
        // Nothing plays behind the error: a silent picture would still count as watching.
        const char *stop[] = {"stop", nullptr};
        mpv_command_async(m_core->handle(), 0, stop);
        throw AppError(_loadFailure(MPV_ERROR_LOADING_FAILED, QStringLiteral("audio")));
    }
}

// libmpv's error, with the stream's own failure from the log when it told
// one, else `otherwise` when given.
QString MpvPlayer::_loadFailure(int error, const QString &otherwise) const
{
    QString text = QString::fromUtf8(mpv_error_string(error));
    const QString reason = m_lastStreamError.isEmpty() ? otherwise : m_lastStreamError;
    if (!reason.isEmpty())
        text += QStringLiteral("（%1）").arg(reason);
    return text;
}

// The only external track a player adds is the separate audio stream.
bool MpvPlayer::_playsExternalAudio() const
{
    qint64 count = 0;
    if (mpv_get_property(m_core->handle(), "track-list/count", MPV_FORMAT_INT64, &count) < 0)
        return false;
    for (qint64 track = 0; track < count; ++track) {
        int external = 0;
        const QByteArray name = "track-list/" + QByteArray::number(track) + "/external";
        if (mpv_get_property(m_core->handle(), name.constData(), MPV_FORMAT_FLAG, &external) >= 0 && external)
            return true;
    }
    return false;
}

QCoro::Task<> MpvPlayer::setRate(double rate)
{
    double value = rate;
    mpv_set_property_async(m_core->handle(), 0, "speed", MPV_FORMAT_DOUBLE, &value);
    co_return;
}

void MpvPlayer::seek(milliseconds position)
{
    // libmpv counts a negative time from the end: a step back near the start must not land there.
    const QByteArray seconds = QByteArray::number(std::max<qint64>(position.count(), 0) / 1000.0, 'f', 3);
    const char *args[] = {"seek", seconds.constData(), "absolute", nullptr};
    mpv_command_async(m_core->handle(), 0, args);
}

void MpvPlayer::pause()
{
    int yes = 1;
    mpv_set_property_async(m_core->handle(), 0, "pause", MPV_FORMAT_FLAG, &yes);
}

void MpvPlayer::resume()
{
    int no = 0;
    mpv_set_property_async(m_core->handle(), 0, "pause", MPV_FORMAT_FLAG, &no);
}

void MpvPlayer::setVolume(int percent)
{
    double value = percent;
    mpv_set_property_async(m_core->handle(), 0, "volume", MPV_FORMAT_DOUBLE, &value);
}

void MpvPlayer::_drainEvents()
{
    m_drainPosted = false;
    QPointer<MpvPlayer> self(this);
    // libmpv hands out log lines after the other events; the reason for a
    // failed load is among them, so the failure is told once all are read.
    std::optional<int> failedLoad;
    while (self) {
        mpv_event *event = mpv_wait_event(m_core->handle(), 0);
        switch (event->event_id) {
        case MPV_EVENT_NONE:
            if (failedLoad && m_load) {
                _endLoad(_loadFailure(*failedLoad));
            }
            return;
        case MPV_EVENT_PROPERTY_CHANGE:
            _handlePropertyChange(event->data);
            break;
        case MPV_EVENT_COMMAND_REPLY:
            if (m_load && event->reply_userdata == m_load->id && event->error < 0)
                _endLoad(QString::fromUtf8(mpv_error_string(event->error)));
            break;
        case MPV_EVENT_START_FILE:
            // The new file may start before the command's reply is told.
            if (m_load && !m_load->entry)
                m_load->entry = static_cast<mpv_event_start_file *>(event->data)->playlist_entry_id;
            break;
        case MPV_EVENT_FILE_LOADED:
            if (m_load && m_load->entry) {
                m_loaded = m_load->id;
                _endLoad(QString());
            }
            break;
        case MPV_EVENT_END_FILE: {
            const auto *end = static_cast<mpv_event_end_file *>(event->data);
            if (end->reason == MPV_END_FILE_REASON_ERROR && m_load && m_load->entry == end->playlist_entry_id)
                failedLoad = end->error;
            break;
        }
        case MPV_EVENT_LOG_MESSAGE: {
            const auto *message = static_cast<mpv_event_log_message *>(event->data);
            // The HTTP status says most; later lines only repeat that the load failed.
            const QString text = QString::fromUtf8(message->text).trimmed();
            qCDebug(lcPlayback).noquote() << message->prefix << Redaction::withoutQueries(text);
            if (message->log_level <= MPV_LOG_LEVEL_WARN &&
                (m_lastStreamError.isEmpty() || text.contains(QStringLiteral("HTTP error"))))
                m_lastStreamError = text;
            break;
        }
        default:
            break;
        }
    }
}

void MpvPlayer::_endLoad(const QString &error)
{
    m_loadEnds.insert(m_load->id, error);
    m_load.reset();
    emit m_replies->loadEnded();
}

void MpvPlayer::_handlePropertyChange(void *data)
{
    const auto *property = static_cast<mpv_event_property *>(data);
    const QByteArray name(property->name);
    const bool present = property->format != MPV_FORMAT_NONE;
    if (property->format == MPV_FORMAT_DOUBLE || !present) {
        const double value = present ? *static_cast<double *>(property->data) : 0.0;
        const microseconds us(static_cast<qint64>(value * 1e6));
        if (name == "time-pos" && us != m_position) {
            m_position = us;
            emit positionChanged();
        } else if (name == "duration" && us != m_duration) {
            m_duration = us;
            emit durationChanged();
        }
        if (present)
            return;
    }
    const bool flag = present && property->format == MPV_FORMAT_FLAG && *static_cast<int *>(property->data);
    if (name == "pause") {
        m_paused = flag;
    } else if (name == "core-idle") {
        m_idle = flag;
    } else if (name == "eof-reached") {
        m_eof = flag;
    } else {
        return;
    }
    _updatePlaying();
}

void MpvPlayer::_updatePlaying()
{
    const bool playing = !m_idle && !m_paused;
    if (playing != m_playing) {
        m_playing = playing;
        emit playingChanged(playing);
    }
    if (m_eof != m_completed) {
        m_completed = m_eof;
        emit completedChanged(m_completed);
    }
}

#include "MpvPlayer.moc"

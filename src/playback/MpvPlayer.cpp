#include "MpvPlayer.h"

#include "base/AppError.h"

#include <QCoro/QCoroSignal>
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
    void replied(quint64 id, int error);
    void loadEnded(QString error); // empty when the file loaded
    void renderReady();
};

MpvPlayer::MpvPlayer(const QHash<QString, QString> &options, QObject *parent)
    : PlayerEngine(parent), m_core(mpv_create(), [](mpv_handle *core) {
          if (core)
              mpv_terminate_destroy(core);
      }),
      m_replies(new MpvReplies)
{
    if (!m_core)
        throw AppError(QStringLiteral("无法创建播放器"));
    QHash<QString, QString> effective = options;
    for (const auto &[name, value] : defaults)
        effective.insert(name, options.value(name, value));
    for (auto it = effective.cbegin(); it != effective.cend(); ++it)
        mpv_set_option_string(m_core.get(), it.key().toUtf8().constData(), it.value().toUtf8().constData());
    m_needsRenderer = effective.value("vo") == QStringLiteral("libmpv");
    if (mpv_initialize(m_core.get()) < 0)
        throw AppError(QStringLiteral("无法启动播放器"));

    mpv_request_log_messages(m_core.get(), "warn");
    mpv_observe_property(m_core.get(), 0, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(m_core.get(), 0, "core-idle", MPV_FORMAT_FLAG);
    mpv_observe_property(m_core.get(), 0, "eof-reached", MPV_FORMAT_FLAG);
    mpv_observe_property(m_core.get(), 0, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(m_core.get(), 0, "duration", MPV_FORMAT_DOUBLE);
    // Fires on any thread, even inside our own calls: only post the drain.
    mpv_set_wakeup_callback(
        m_core.get(),
        [](void *context) {
            auto *self = static_cast<MpvPlayer *>(context);
            if (!self->m_drainPosted.exchange(true))
                QMetaObject::invokeMethod(self, &MpvPlayer::drainEvents, Qt::QueuedConnection);
        },
        this);
}

MpvPlayer::~MpvPlayer()
{
    mpv_set_wakeup_callback(m_core.get(), nullptr, nullptr);
    // The renderer may still hold the core for a moment: stop decoding now.
    const char *stop[] = {"stop", nullptr};
    mpv_command(m_core.get(), stop);
    // Waits still pending end once the player is gone: they then find it
    // gone and stop, instead of hanging on for ever.
    emit m_replies->replied(0, MPV_ERROR_GENERIC);
    emit m_replies->loadEnded(QString());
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
        mpv_set_property_string(m_core.get(), name.toUtf8().constData(), value.toUtf8().constData());
    if (error < 0)
        throw AppError(QStringLiteral("播放器设置 %1 失败：%2").arg(name, QString::fromUtf8(mpv_error_string(error))));
    co_return;
}

QCoro::Task<> MpvPlayer::open(QString url, Headers headers, std::optional<milliseconds> start,
                              std::optional<QString> audioUrl)
{
    QPointer<MpvPlayer> self(this);
    if (m_needsRenderer && !m_rendererAttached) {
        co_await qCoro(m_replies.get(), &MpvReplies::renderReady);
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
    // again. Set with the file, it applies once the new file starts.
    options.append("pause=no");
    m_lastStreamError.clear();
    const QStringList load{"loadfile", url, "replace", options.join(',')};
    co_await command(load);
    if (!self)
        co_return;
    const QString error = co_await qCoro(m_replies.get(), &MpvReplies::loadEnded);
    if (!self)
        co_return;
    if (!error.isEmpty())
        throw AppError(error);
}

QCoro::Task<> MpvPlayer::setRate(double rate)
{
    double value = rate;
    mpv_set_property_async(m_core.get(), 0, "speed", MPV_FORMAT_DOUBLE, &value);
    co_return;
}

void MpvPlayer::seek(milliseconds position)
{
    // libmpv counts a negative time from the end: a step back near the start must not land there.
    const QByteArray seconds = QByteArray::number(std::max<qint64>(position.count(), 0) / 1000.0, 'f', 3);
    const char *args[] = {"seek", seconds.constData(), "absolute", nullptr};
    mpv_command_async(m_core.get(), 0, args);
}

void MpvPlayer::pause()
{
    int yes = 1;
    mpv_set_property_async(m_core.get(), 0, "pause", MPV_FORMAT_FLAG, &yes);
}

void MpvPlayer::resume()
{
    int no = 0;
    mpv_set_property_async(m_core.get(), 0, "pause", MPV_FORMAT_FLAG, &no);
}

void MpvPlayer::setVolume(int percent)
{
    double value = percent;
    mpv_set_property_async(m_core.get(), 0, "volume", MPV_FORMAT_DOUBLE, &value);
}

QCoro::Task<> MpvPlayer::command(QStringList args)
{
    QList<QByteArray> utf8;
    for (const QString &arg : args)
        utf8.append(arg.toUtf8());
    std::vector<const char *> argv;
    for (const QByteArray &arg : utf8)
        argv.push_back(arg.constData());
    argv.push_back(nullptr);
    const quint64 id = m_nextReply++;
    const int sent = mpv_command_async(m_core.get(), id, argv.data());
    if (sent < 0)
        throw AppError(QString::fromUtf8(mpv_error_string(sent)));
    QPointer<MpvPlayer> self(this);
    while (true) {
        const auto [replyId, error] = co_await qCoro(m_replies.get(), &MpvReplies::replied);
        if (!self)
            co_return;
        if (replyId != id)
            continue;
        if (error < 0)
            throw AppError(QString::fromUtf8(mpv_error_string(error)));
        co_return;
    }
}

void MpvPlayer::drainEvents()
{
    m_drainPosted = false;
    QPointer<MpvPlayer> self(this);
    // libmpv hands out log lines after the other events; the reason for a
    // failed load is among them, so the failure is told once all are read.
    std::optional<int> failedLoad;
    while (self) {
        mpv_event *event = mpv_wait_event(m_core.get(), 0);
        switch (event->event_id) {
        case MPV_EVENT_NONE:
            if (failedLoad) {
                QString text = QString::fromUtf8(mpv_error_string(*failedLoad));
                if (!m_lastStreamError.isEmpty())
                    text += QStringLiteral("（%1）").arg(m_lastStreamError);
                emit m_replies->loadEnded(text);
            }
            return;
        case MPV_EVENT_PROPERTY_CHANGE:
            handlePropertyChange(event->data);
            break;
        case MPV_EVENT_COMMAND_REPLY:
            emit m_replies->replied(event->reply_userdata, event->error);
            break;
        case MPV_EVENT_FILE_LOADED:
            emit m_replies->loadEnded(QString());
            break;
        case MPV_EVENT_END_FILE: {
            const auto *end = static_cast<mpv_event_end_file *>(event->data);
            if (end->reason == MPV_END_FILE_REASON_ERROR)
                failedLoad = end->error;
            break;
        }
        case MPV_EVENT_LOG_MESSAGE: {
            const auto *message = static_cast<mpv_event_log_message *>(event->data);
            // The HTTP status says most; later lines only repeat that the load failed.
            const QString text = QString::fromUtf8(message->text).trimmed();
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

void MpvPlayer::handlePropertyChange(void *data)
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
    updatePlaying();
}

void MpvPlayer::updatePlaying()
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

#pragma once

#include "cast/CastLink.h"
#include "cast/CastRequest.h"
#include "playback/PlayerEngine.h"
#include "service/ViewInfo.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class BiliClient;
class CastSheetController;
class ScreenTime;
class Screens;
class WatchHistory;

// The logic of one player page: loads the video's detail, resumes from the
// watch history, plays episode after episode, records the position every
// 5 s and keeps screen time and the screen-awake guard informed. While a TV
// is connected, episodes go to the TV instead, and when the cast of this
// video ends, playback continues here. It lives as long as its page; its
// destruction is the page closing.
class PlayerController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString bvid READ bvid WRITE setBvid NOTIFY bvidChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY infoChanged)
    Q_PROPERTY(QString title READ title NOTIFY infoChanged)
    Q_PROPERTY(QVariantList episodes READ episodes NOTIFY infoChanged)
    Q_PROPERTY(int current READ current NOTIFY currentChanged)
    Q_PROPERTY(double rate READ rate NOTIFY rateChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(QObject *engine READ engineObject NOTIFY engineChanged)
    Q_PROPERTY(double positionSec READ positionSec NOTIFY positionChanged)
    Q_PROPERTY(double durationSec READ durationSec NOTIFY durationChanged)
    // "{position} / {duration}" as the control bar shows it.
    Q_PROPERTY(QString timeText READ timeText NOTIFY timeTextChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(int volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(bool castConnected READ castConnected NOTIFY castChanged)
    Q_PROPERTY(bool castingHere READ castingHere NOTIFY castChanged)

public:
    using EngineFactory = std::function<std::unique_ptr<PlayerEngine>()>;

    // A page's own libmpv engine over the application's services and cast session.
    explicit PlayerController(QObject *parent = nullptr);
    // The engine is made when the page starts; a failure to make it is the
    // page's playback error. screenTime may be null where no screen-time
    // accounting runs, cast where nothing can be cast. Sheets go on `screens`.
    PlayerController(EngineFactory makeEngine, BiliClient &client, WatchHistory &history, ScreenTime *screenTime,
                     Screens &screens, CastLink *cast = nullptr, QObject *parent = nullptr);
    PlayerController(std::unique_ptr<PlayerEngine> engine, BiliClient &client, WatchHistory &history,
                     ScreenTime *screenTime, Screens &screens, CastLink *cast = nullptr, QObject *parent = nullptr);
    ~PlayerController() override;

    QString bvid() const { return m_bvid; }
    void setBvid(const QString &bvid);
    bool loaded() const { return m_info.has_value(); }
    QString title() const;
    QVariantList episodes() const;
    int current() const { return m_index; }
    double rate() const { return m_rate; }
    QString error() const { return m_error; }
    // None before the page started, or when it could not be made.
    QObject *engineObject() const { return m_player.get(); }
    double positionSec() const { return m_player ? m_player->position().count() / 1e6 : 0.0; }
    double durationSec() const { return m_player ? m_player->duration().count() / 1e6 : 0.0; }
    QString timeText() const;
    bool playing() const { return m_player && m_player->playing(); }
    int volume() const { return m_volume; }
    void setVolume(int percent);
    bool castConnected() const { return m_cast && m_cast->connected(); }
    // The TV plays this page's video.
    bool castingHere() const { return _castingHere(); }

    // The page start: the engine, subscriptions, hooks, the awake guard,
    // then _setup.
    void start();
    void classBegin() override {}
    void componentComplete() override { start(); }

    Q_INVOKABLE void tapEpisode(int index) { _tapEpisode(index); }
    Q_INVOKABLE void pickRate(double rate);
    // The rate sheet; a choice goes to pickRate.
    Q_INVOKABLE void chooseRate() { _pickRate(); }
    Q_INVOKABLE void togglePause();
    Q_INVOKABLE void seekTo(double seconds);
    // Mutes, or brings back the volume from before the mute.
    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE static QString rateLabel(double rate) { return _rateLabel(rate); }
    // The device picker, for this video from where it stands now.
    Q_INVOKABLE void showCast() { _showCast(); }
    // The picker asks what to cast as it opens.
    Q_INVOKABLE void prepareCastSheet(CastSheetController *sheet);

    static constexpr std::chrono::seconds recordPeriod{5};
    // A start position is used only above this; the check after opening
    // seeks only when the engine is further away than this.
    static constexpr std::chrono::seconds startThreshold{5};
    static constexpr std::chrono::seconds startCheckDelay{2};

signals:
    void bvidChanged();
    void engineChanged();
    void infoChanged();
    void currentChanged();
    void rateChanged();
    void errorChanged();
    void positionChanged();
    void durationChanged();
    void timeTextChanged();
    void playingChanged();
    void volumeChanged();
    void castChanged();

private:
    friend class TestPlayerController;

    bool _castingHere() const;
    void _tapEpisode(int index);
    static QString _rateLabel(double rate);
    QCoro::Task<> _setup();
    void _showCast();
    // `paused` opens a local episode without playing it.
    QCoro::Task<> _play(int index, std::chrono::milliseconds start, bool paused = false);
    void _record();
    QCoro::Task<> _autoNext();
    void _onCastChanged();
    std::chrono::milliseconds _savedPos(int index) const;
    QCoro::Task<> _recordEvery();
    QCoro::Task<> _pickRate();
    QCoro::Task<> _checkStart(int index, std::chrono::milliseconds start);
    QCoro::Task<> _playOnTv(int index, std::chrono::milliseconds start);
    void _setCurrent(int index);
    void _fail(const QString &text);
    CastRequest _castRequest() const;

    EngineFactory m_makeEngine;
    std::unique_ptr<PlayerEngine> m_player;
    BiliClient &m_client;
    WatchHistory &m_history;
    ScreenTime *m_screenTime;
    Screens &m_screens;
    QPointer<CastLink> m_cast;
    QString m_bvid;
    std::optional<ViewInfo> m_info;
    double m_rate = 1.0;
    int m_index = 0;
    int m_volume = 100;
    int m_volumeBeforeMute = 100;
    QString m_error;
    bool m_recording = false;
    bool m_advancing = false;
    bool m_wasCastingHere = false;
    bool m_started = false;
    int m_id; // tells pages apart in the log
};

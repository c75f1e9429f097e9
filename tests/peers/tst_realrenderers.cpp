/*
 * Casts a simulated service's video to two real DLNA renderers and checks what they do by asking
 * them directly. main() builds the network pair and enters one end before Qt starts; the test then
 * launches the renderers in the other end, finds them by SSDP and drives one CastSession through
 * start, seek, pause, volume, switch and stop. The test functions share one Peers object and build
 * on each other in their order. Without the namespaces everything is skipped with the reason.
 */
#include "Await.h"
#include "PeerNetwork.h"
#include "PeerProcess.h"
#include "RealTimeClock.h"
#include "ServiceFixture.h"
#include "SignedInClient.h"
#include "SimMedia.h"
#include "SimVideos.h"
#include "base/AppError.h"
#include "cast/CastNetwork.h"
#include "cast/CastSession.h"
#include "cast/DeviceDiscovery.h"
#include "cast/SoapEnvelope.h"
#include "history/WatchHistory.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

// Quillo's control point against the DLNA renderers of Debian: gmediarender
// and rygel with its playbin renderer, run headless in a network namespace of
// their own. The test process lives in the other end of the link, so its
// SSDP cannot reach any real network.
namespace {

const QString gmediarenderName = QStringLiteral("Living Room TV"); // it refuses names beyond ASCII
const QString rygelName = QStringLiteral("书房电视");
constexpr int clipSeconds = 60; // room for a seek and a switch before the last 20 s
const QString bvid = SimVideos::multiPart;
const QList<Episode> episodes{Episode(bvid, 20001, QStringLiteral("第1集"), QString()),
                              Episode(bvid, 20002, QStringLiteral("第2集"), QString())};

// Waits for `condition`, looking every quarter second: every look may ask a TV.
bool eventually(const std::function<bool()> &condition, int timeoutMs)
{
    // The condition is tried before the deadline is looked at, so it gets at least one chance.
    // qWait() keeps the event loop turning, which lets replies arrive and the session go on
    // meanwhile.
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(250);
    }
    return true;
}

// Asks the TV itself, so that a check doesn't rest on what the session believes.
PositionInfo positionOf(Renderer &renderer)
{
    return test::await(renderer.positionInfo());
}

// PLAYING, PAUSED_PLAYBACK, STOPPED, TRANSITIONING or NO_MEDIA_PRESENT.
QString transportState(Renderer &renderer)
{
    const QByteArray answer = test::await(renderer.send(
        QStringLiteral("GetTransportInfo"),
        SoapEnvelope::build(QStringLiteral("GetTransportInfo"), {{QStringLiteral("InstanceID"), QStringLiteral("0")}})));
    static const QRegularExpression state(QStringLiteral("<CurrentTransportState>([A-Z_]+)</CurrentTransportState>"));
    // Empty when the answer holds no state, which equals none of the expected names: a polling
    // caller simply asks again.
    return state.match(QString::fromUtf8(answer)).captured(1);
}

QProcessEnvironment rendererEnvironment(const QString &folder)
{
    // Nothing of the test's own: no display, no session bus (a rygel that
    // finds one hands over to any rygel already on it), no sanitizer options.
    QProcessEnvironment environment;
    // "ip netns exec" looks the renderer up in this PATH, as the environment starts out empty.
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/sbin:/usr/bin:/sbin:/bin"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // Settings, caches and data all land in the run's temporary folder, so the user's own are
    // neither read nor changed, and they go when the folder goes.
    environment.insert(QStringLiteral("HOME"), folder + QStringLiteral("/home"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/home/.config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), folder + QStringLiteral("/home/.cache"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder + QStringLiteral("/home/.local/share"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder + QStringLiteral("/run"));
    // Both renderers are given this same registry file, which is why initTestCase() lets the first
    // get ready before it starts the second.
    environment.insert(QStringLiteral("GST_REGISTRY"), folder + QStringLiteral("/gst-registry.bin"));
    // Video and audio are played against the clock and go nowhere.
    environment.insert(QStringLiteral("GST_PLUGIN_FEATURE_RANK"), QStringLiteral("fakevideosink:MAX,fakeaudiosink:MAX"));
    return environment;
}

QByteArray rygelConfig(const QString &interface)
{
    // Port 0 lets rygel pick a free port, so findsBothRenderers() can check only the start of its
    // address. The other plugins are switched off to leave the Playbin renderer as the one device
    // offered.
    return QStringLiteral("[general]\n"
                          "ipv6=false\n"
                          "enable-transcoding=false\n"
                          "upnp-enabled=true\n"
                          "media-engine=librygel-media-engine-gst.so\n"
                          "interface=%1\n"
                          "port=0\n"
                          "log-level=*:4\n"
                          "[Playbin]\n"
                          "enabled=true\n"
                          "title=%2\n"
                          "[MediaExport]\nenabled=false\n"
                          "[Tracker]\nenabled=false\n"
                          "[Tracker3]\nenabled=false\n"
                          "[LMS]\nenabled=false\n"
                          "[MPRIS]\nenabled=false\n"
                          "[External]\nenabled=false\n"
                          "[GstLaunch]\nenabled=false\n")
        .arg(interface, rygelName)
        .toUtf8();
}

// Everything one run sets up in the control point's end and the TVs' end.
struct Peers
{
    // Members are made from top to bottom and destroyed in reverse, and several hold references to
    // earlier ones. The renderer processes therefore end before the session, the servers and the
    // folder that they write to. Keep this order when adding a member.
    const PeerNetwork &network;
    RealTimeClock clock; // goes last: it ends the sleeps that the others leave
    QTemporaryDir folder{PeerNetwork::folderTemplate()};
    ServiceFixture service;
    SimVideos videos{service.sim};
    // The TVs fetch the episode from the link's address; the service itself stays on loopback.
    SimService mediaServer{QHostAddress(PeerNetwork::controlAddress)};
    // The ids are those of the two episodes above; both get a clip of the same length.
    SimMedia media{mediaServer, {20001, 20002}, SimMedia::Clip{clipSeconds}};
    std::unique_ptr<BiliClient> client = signedInClient(service);
    WatchHistory history;
    CastSession session{*client, history};
    std::unique_ptr<PeerProcess> gmediarender;
    std::unique_ptr<PeerProcess> rygel;
    // Found by name only because main() has already moved this thread into the control end;
    // elsewhere the result would be invalid. discovery below is built from it, so it has to come
    // first.
    QNetworkInterface interface = QNetworkInterface::interfaceFromName(network.controlInterface());
    DeviceDiscovery discovery{interface};

    explicit Peers(const PeerNetwork &peerNetwork) : network(peerNetwork)
    {
        // castUrl() has to answer with addresses on the link, which the TVs can reach; the casting
        // test checks that its URL begins with this base.
        videos.setMediaBase(mediaServer.baseUrl());
        CastNetwork::useSearchInterface(interface);
    }

    ~Peers()
    {
        // The TV is told to stop while it still runs.
        test::await(session.stop());
    }

    std::shared_ptr<Renderer> found(const QString &friendlyName) const
    {
        for (const std::shared_ptr<Renderer> &renderer : discovery.devices())
            if (renderer->friendlyName() == friendlyName)
                return renderer;
        // Null until the search has turned the TV up, so the result serves directly as a condition
        // to wait for.
        return nullptr;
    }
};

} // namespace

class TestRealRenderers : public QObject
{
    Q_OBJECT

public:
    // Either network is set, or it is null and unavailable says why.
    TestRealRenderers(const PeerNetwork *network, QString unavailable)
        : m_network(network), m_unavailable(std::move(unavailable))
    {
    }

private slots:
    void initTestCase()
    {
        // A skip here makes Qt Test pass over all the test functions, so they can use m_peers
        // without checking it.
        if (!m_network)
            QSKIP(qPrintable(QStringLiteral("no network namespaces for the renderers: ") + m_unavailable));
        m_peers = std::make_unique<Peers>(*m_network);
        Peers &p = *m_peers;
        QVERIFY(p.folder.isValid());
        // A port above 0 shows that the server could listen on the link's address.
        QVERIFY(p.mediaServer.baseUrl().port() > 0);
        const QString folder = p.folder.path();
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/home/.config")));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/run")));
        // The XDG rules want the runtime folder open to its owner alone.
        QFile::setPermissions(folder + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                 | QFileDevice::ExeOwner);
        QFile config(folder + QStringLiteral("/home/.config/rygel.conf"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(rygelConfig(m_network->tvInterface()));
        // Closed now, so that the whole text is in the file before rygel reads it.
        config.close();

        const QProcessEnvironment environment = rendererEnvironment(folder);
        // Plain fakesinks would play the clip in no time.
        p.gmediarender = std::make_unique<PeerProcess>(
            m_network->tvNamespace(),
            QStringList{"gmediarender", "-I", m_network->tvInterface(), "-p", "49494", "-f", gmediarenderName,
                        "-u", "6a1b2c3d-0000-4000-8000-00000000a001", "--gstout-videopipe", "fakesink sync=true",
                        "--gstout-audiopipe", "fakesink sync=true", "--logfile", folder + "/gmediarender.log"},
            environment);
        // One at a time: both would build the same plugin registry.
        QVERIFY2(p.gmediarender->waitForOutput(QStringLiteral("Ready for rendering"), 30000),
                 qPrintable(p.gmediarender->output()));
        // Its start isn't waited for here; findsBothRenderers() allows 30 s for it to appear.
        p.rygel = std::make_unique<PeerProcess>(m_network->tvNamespace(),
                                                QStringList{"rygel", "-c", config.fileName()}, environment);
    }

    void searchesOnlyInsideTheLink()
    {
        Peers &p = *m_peers;
        QStringList seen;
        // Exactly loopback and the link's end may show up. Any further interface would mean that
        // the process still sees the machine's real network. Both lists are sorted because the
        // system's order isn't fixed.
        for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces())
            seen.append(interface.name());
        seen.sort();
        QStringList expected{QStringLiteral("lo"), m_network->controlInterface()};
        expected.sort();
        QCOMPARE(seen, expected);
        QVERIFY(p.interface.isValid());
        QCOMPARE(CastNetwork::searchInterface().name(), m_network->controlInterface());
    }

    void findsBothRenderers()
    {
        Peers &p = *m_peers;
        p.discovery.start();
        QCOMPARE(p.discovery.sendingInterface().index(), p.interface.index());
        const bool both = eventually([&] { return p.found(gmediarenderName) && p.found(rygelName); }, 30000);
        // Gathered before the check, so that a failure tells which TV did turn up.
        QStringList names;
        for (const std::shared_ptr<Renderer> &renderer : p.discovery.devices())
            names.append(renderer->friendlyName());
        QVERIFY2(both, qPrintable(names.join(u',') + u'\n' + p.rygel->output()));
        p.discovery.stop();

        // rygel gives no URLBase: the description's own origin stands in.
        const QString tvOrigin = QStringLiteral("http://") + PeerNetwork::tvAddress + u':';
        QCOMPARE(p.found(gmediarenderName)->baseUrl(), tvOrigin + QStringLiteral("49494/"));
        QVERIFY2(p.found(rygelName)->baseUrl().startsWith(tvOrigin), qPrintable(p.found(rygelName)->baseUrl()));
    }

    void castsPlaysAndMovesBetweenThem()
    {
        Peers &p = *m_peers;
        // Taken from the search that findsBothRenderers() ran, so this test can't pass on its own.
        // The shared pointers keep both TVs alive to the end of the function.
        const std::shared_ptr<Renderer> gmediarender = p.found(gmediarenderName);
        const std::shared_ptr<Renderer> rygel = p.found(rygelName);
        QVERIFY(gmediarender && rygel);
        CastSession &session = p.session;
        // Fetched separately, to be compared with the address that each TV reports as loaded.
        const QString url = test::await(p.client->castUrl(bvid, 20001, 80));
        QVERIFY(url.startsWith(p.mediaServer.baseUrl().toString()));

        test::await(session.start(gmediarender,
                                  {.episodes = episodes, .bvid = bvid, .title = QStringLiteral("汪汪队立大功")}));
        QVERIFY(session.device() == gmediarender);
        // The first reading of the TV brings the clip's length.
        QVERIFY2(eventually([&] { return session.duration() > 0; }, 15000), qPrintable(p.gmediarender->output()));
        QCOMPARE(session.duration(), clipSeconds);
        QCOMPARE(positionOf(*gmediarender).trackUri, url);
        // Having the right track isn't yet playing: only a position that grows shows that the TV's
        // clock runs.
        const int early = positionOf(*gmediarender).relTime;
        QVERIFY(eventually([&] { return positionOf(*gmediarender).relTime > early; }, 5000));
        QVERIFY(session.playing());

        test::await(session.seekTo(30));
        QVERIFY(session.position() >= 30); // counted on meanwhile
        QVERIFY(eventually([&] { return positionOf(*gmediarender).relTime >= 30; }, 10000));
        // The upper bound proves a jump to 30: with a target missed by far, or a clip run on to
        // its end, the check above would pass all the same.
        QVERIFY(positionOf(*gmediarender).relTime < 40);

        test::await(session.pause());
        QVERIFY(session.paused());
        QVERIFY(eventually([&] { return transportState(*gmediarender) == QLatin1String("PAUSED_PLAYBACK"); }, 5000));
        // Read after the TV has confirmed the pause. Positions are whole seconds, so the wait of
        // 1.5 s is long enough for a TV still playing to show a higher one.
        const int pausedAt = positionOf(*gmediarender).relTime;
        QTest::qWait(1500);
        QCOMPARE(positionOf(*gmediarender).relTime, pausedAt);

        const int volume = test::await(gmediarender->volume());
        // Moves away from the lower limit, so the change can't be cut short: volume 3 goes up to
        // 8, volume 50 down to 45, and 5 just reaches 0.
        const int step = volume >= 5 ? -5 : 5;
        test::await(session.changeTvVolume(step));
        QCOMPARE(test::await(gmediarender->volume()), volume + step);

        test::await(session.resume());
        QVERIFY(!session.paused());
        QVERIFY(eventually([&] { return transportState(*gmediarender) == QLatin1String("PLAYING"); }, 5000));
        QVERIFY(eventually([&] { return positionOf(*gmediarender).relTime > pausedAt; }, 5000));

        // rygel comes in where gmediarender stands; gmediarender is stopped.
        const int at = session.position();
        QVERIFY(at > 5); // else no seek would be sent
        // One call starts rygel, seeks it and stops gmediarender, hence a limit of 40 s.
        test::await(session.switchDevice(rygel), 40000);
        QVERIFY(session.device() == rygel);
        const PositionInfo there = positionOf(*rygel);
        QCOMPARE(there.trackUri, url);
        QCOMPARE(there.trackDuration, clipSeconds);
        // Leaves room for rounding below and for a slow start above: a switch at 33 accepts 31 to
        // 47. Starting over from 0 fails, because at is more than 5.
        QVERIFY2(there.relTime >= at - 2 && there.relTime < at + 15,
                 qPrintable(QStringLiteral("switched at %1, rygel at %2").arg(at).arg(there.relTime)));
        // Asked once, without waiting: both TVs must have reached these states by the time
        // switchDevice() is done.
        QCOMPARE(transportState(*rygel), QStringLiteral("PLAYING"));
        QCOMPARE(transportState(*gmediarender), QStringLiteral("STOPPED"));
        QVERIFY(session.position() >= at - 2);

        // Read just before the stop, since the position counts on while the TV plays; the session
        // must remember this value after it has let go of the device.
        const int shown = session.position();
        test::await(session.stop());
        QVERIFY(!session.connected());
        QCOMPARE(session.lastStopPosition(), shown);
        QVERIFY(eventually([&] { return transportState(*rygel) == QLatin1String("STOPPED"); }, 5000));
    }

    // Done here while the application still exists: the destructor of Peers awaits the session's
    // stop, and the answer needs an event loop.
    void cleanupTestCase() { m_peers.reset(); }

private:
    // Not owned: main() keeps the network and deletes it after the test object is gone.
    const PeerNetwork *m_network;
    QString m_unavailable;
    std::unique_ptr<Peers> m_peers;
};

int main(int argc, char **argv)
{
    // The pair is built, and this thread moved into its control end, before
    // Qt starts a thread or opens a socket.
    std::unique_ptr<PeerNetwork> network;
    QString unavailable;
    // It forks to run its commands, which is sound only while this is the process's single thread.
    auto made = PeerNetwork::create();
    if (auto *reason = std::get_if<QString>(&made)) {
        unavailable = *reason;
    } else {
        network = std::move(std::get<std::unique_ptr<PeerNetwork>>(made));
        if (const std::optional<QString> failed = network->enterControlEnd()) {
            unavailable = *failed;
            // Deletes the namespaces at once; the null pointer then makes the test skip.
            network.reset();
        }
    }
    // The inner block ends the test and the application before network is destroyed, so no socket
    // or Qt object of theirs is in use when the namespaces are removed.
    int status = 0;
    {
        QCoreApplication app(argc, argv);
        TestRealRenderers test(network.get(), unavailable);
        // Runs without a network too, so that the skip and its reason appear in the test report.
        status = QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "tst_realrenderers.moc"

/*
 * Exercises the search for media renderers over SSDP: the message text, the parsing of answers and
 * descriptions, and the live discovery against simulated TVs. Real sockets on loopback carry the
 * traffic, while a manual fake clock decides when searches, refreshes and expiry fall due. Tests
 * therefore work with two times: clock.advance() moves the protocol on, and the QTRY macros or
 * qWait() run the event loop so that datagrams and HTTP answers arrive. The clock is set up before
 * the discovery that reads it, and TVs are configured before the search that should find them.
 */
#include "FakeClock.h"
#include "SimDemoTvs.h"
#include "SimLoopback.h"
#include "SimTv.h"
#include "cast/CastNetwork.h"
#include "cast/DeviceDescription.h"
#include "cast/DeviceDiscovery.h"
#include "cast/SsdpMessage.h"

#include <QFile>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>

using namespace std::chrono_literals;

namespace {

// The expected search, spelled out by hand so that it can be compared byte for byte. The order of
// the headers counts: HOST, ST, MX, MAN.
QByteArray search(const QByteArray &target, int mx)
{
    return "M-SEARCH * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nST: " + target + "\r\nMX: " + QByteArray::number(mx)
        + "\r\nMAN: \"ssdp:discover\"\r\n\r\n";
}

// Hears what goes to the SSDP group on loopback, stamped with the fake time.
struct GroupListener
{
    QUdpSocket socket;
    // The stamp is the time at which drain() reads the datagram, not the time it was sent. It is
    // exact only if drain() runs before the clock moves on.
    QList<std::pair<qint64, QByteArray>> heard; // ms since `origin`, datagram
    QDateTime origin;

    GroupListener()
    {
        // Port 1900 has to be shared, because other sockets on this machine may hold it at the
        // same time. Without the two flags whichever socket binds second could fail.
        const bool bound = socket.bind(QHostAddress::AnyIPv4, 1900,
                                       QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
        const bool joined = bound && socket.joinMulticastGroup(SsdpMessage::group, loopbackInterface());
        // Ends the whole run. A QVERIFY here would merely leave the constructor, and the test
        // would go on with a listener that hears nothing.
        if (!joined)
            qFatal("cannot listen to the SSDP group on loopback: %s", qPrintable(socket.errorString()));
    }
    void drain()
    {
        while (socket.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = socket.receiveDatagram();
            // Announcements and other traffic of the group are read and dropped, so that `heard`
            // holds searches alone.
            if (datagram.data().startsWith("M-SEARCH"))
                heard.append({origin.msecsTo(Clock::current().now()), datagram.data()});
        }
    }
};

// Sends a datagram to the SSDP group on loopback, as a device would.
void sendToGroup(const QByteArray &datagram)
{
    QUdpSocket socket;
    // The bind comes first because Qt sets the multicast interface only on a bound socket.
    socket.bind(QHostAddress::LocalHost, 0);
    socket.setMulticastInterface(loopbackInterface());
    // Reads the setting back before anything is sent, so a datagram never leaves by another
    // interface. A mismatch returns from this helper only; the calling test is marked as failed
    // but goes on.
    QCOMPARE(socket.multicastInterface().index(), loopbackInterface().index());
    socket.writeDatagram(datagram, SsdpMessage::group, SsdpMessage::port);
}

QByteArray notify(const QString &location)
{
    // The USN is the same for every location, so two announcements built here differ by their
    // LOCATION alone.
    return "NOTIFY * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nNT: upnp:rootdevice\r\nNTS: ssdp:alive\r\n"
           "LOCATION: " + location.toUtf8() + "\r\nUSN: uuid:x::upnp:rootdevice\r\n\r\n";
}

QStringList names(const QList<std::shared_ptr<Renderer>> &devices)
{
    QStringList list;
    for (const auto &device : devices)
        list.append(device->friendlyName());
    return list;
}

// The interfaces on which this machine is a member of the SSDP group, as the
// kernel lists them; empty where the list cannot be read.
QStringList ssdpGroupMembers()
{
    QFile igmp(QStringLiteral("/proc/net/igmp"));
    if (!igmp.open(QIODevice::ReadOnly))
        return {};
    QStringList members;
    QString device;
    for (const QByteArray &line : igmp.readAll().split('\n')) {
        // Interface lines start at the margin, and the group lines below them with a tab. From
        // "2<tab>eth0 : 1 V3" the part before the colon is simplified to "2 eth0", whose last word
        // is the device. The heading line also matches and yields "Device", but the first
        // interface line replaces that before a group is read. A group line is credited to the
        // device last seen.
        if (!line.startsWith('\t') && line.contains(':'))
            device = QString::fromLatin1(line.split(':').first().simplified().split(' ').last());
        else if (line.trimmed().startsWith("FAFFFFEF")) // 239.255.255.250 as the kernel prints it
            members.append(device);
    }
    return members;
}

// Devices and the discovery that finds them, all on loopback, with a clock
// that moves only when told.
struct DiscoveryFixture
{
    // Declared first, so the clock exists before the TVs and the discovery are built and outlives
    // them when the fixture goes.
    FakeClock clock{FakeClock::Mode::Manual};
    // A list and not a vector: addTv() hands out references and `silenced` keeps pointers, and
    // both must stay valid when more TVs are added.
    std::list<SimTv> tvs;
    DeviceDiscovery discovery{loopbackInterface()};
    QList<QStringList> reports; // friendly names at each report

    DiscoveryFixture()
    {
        // The names are copied at the moment of the signal, so a later change of the device list
        // does not alter earlier reports.
        QObject::connect(&discovery, &DeviceDiscovery::devicesChanged,
                         [this] { reports.append(names(discovery.devices())); });
    }
    SimTv &addTv(const QString &name)
    {
        SimTv &tv = tvs.emplace_back(name);
        tv.startSsdp();
        return tv;
    }
    // Moves the clock on to the next search pass and waits until every
    // answering TV was asked for its description again and the answers were read.
    void nextPass(std::chrono::milliseconds by)
    {
        // Counts are taken before the clock moves, since advancing it may set off the search at
        // once. Compared with a later count, a fetch already made would be missed and the wait
        // would time out.
        QList<int> before;
        for (SimTv &tv : tvs)
            before.append(tv.descriptionFetches());
        clock.advance(by);
        int i = 0;
        for (SimTv &tv : tvs) {
            // A silenced TV is not asked again by a search, so waiting for it would run into the
            // time-out. Its place in `before` is still counted, which keeps the index in step with
            // the list.
            if (!silenced.contains(&tv))
                QTRY_VERIFY(tv.descriptionFetches() > before[i]);
            ++i;
        }
        // The count of a TV rises when the request reaches it, which is before the discovery has
        // read the answer. Only with no fetch pending are the reports and the device list up to
        // date.
        QTRY_COMPARE(discovery.pendingFetches(), 0);
    }
    // The TV stays on the network but no longer answers searches.
    void silence(SimTv &tv)
    {
        // Only answers to searches stop. The TV can still announce itself, and
        // forgetsSilentDevices() relies on that to have it heard exactly once.
        tv.ssdp().setAnswering(false);
        silenced.insert(&tv);
    }
    QSet<SimTv *> silenced;
};

} // namespace

// A slot ending in _data supplies the rows for the slot of the same name, which runs once per row.
// The names given to QFETCH must match those of the columns.
class TestSsdpDiscovery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip in initTestCase() skips the whole class, so the tests below can take a valid
        // loopback interface for granted.
        if (!loopbackInterface().isValid())
            QSKIP("this machine has no loopback interface");
    }

    // Whatever a test or the demo builds, SSDP stays on this machine: the
    // demo's TVs, and the control point the app builds once they are up.
    void sendsOnlyOnLoopback()
    {
        FakeClock clock{FakeClock::Mode::Manual};
        SimDemoTvs demoTvs;
        DeviceDiscovery discovery(CastNetwork::searchInterface());
        discovery.start();
        QVERIFY(discovery.sendingInterface().flags().testFlag(QNetworkInterface::IsLoopBack));
        DeviceDiscovery testDiscovery(loopbackInterface());
        testDiscovery.start();
        QVERIFY(testDiscovery.sendingInterface().flags().testFlag(QNetworkInterface::IsLoopBack));
        QCOMPARE(demoTvs.tvs().size(), 2);
        for (SimTv &tv : demoTvs.tvs())
            QVERIFY(tv.ssdp().sendingInterface().flags().testFlag(QNetworkInterface::IsLoopBack));
        // Joining the group elsewhere would announce the membership on that network.
        if (QFile::exists(QStringLiteral("/proc/net/igmp"))) {
            // Read while the demo TVs and both discoveries are still alive, as a membership ends
            // with its socket. The check for an empty list is needed because the loop below would
            // pass without comparing anything.
            const QStringList members = ssdpGroupMembers();
            QVERIFY(!members.isEmpty());
            for (const QString &member : members)
                QCOMPARE(member, loopbackInterface().name());
        }
    }

    void writesSearches()
    {
        QCOMPARE(SsdpMessage::search(SsdpMessage::rendererTarget, 3),
                 search("urn:schemas-upnp-org:device:MediaRenderer:1", 3));
    }

    // Pass 0 sends three targets 30 ms apart at MX 1; then one message every
    // 2 s at MX 3, its target cycling with the pass number.
    void searchesOnSchedule()
    {
        FakeClock clock{FakeClock::Mode::Manual};
        GroupListener listener;
        listener.origin = clock.now();
        DeviceDiscovery discovery(loopbackInterface());
        discovery.start();
        // The order within a step matters. What was sent when the clock reached a moment is
        // drained before the clock leaves it, so a search due at 30 ms is stamped 30 and not 40.
        // The first round catches the search sent by start() at 0. Steps of 10 ms meet every
        // expected time exactly.
        for (int step = 0; step < 1210; ++step) { // 12.1 s in steps of 10 ms
            QCoreApplication::processEvents();
            listener.drain();
            clock.advance(10ms);
        }
        // Ten more seconds would hold five further passes at 2 s each. Any search sent after
        // stop() would land in `heard` and break the comparison.
        discovery.stop();
        clock.advance(10s);
        QCoreApplication::processEvents();
        listener.drain();

        const QByteArray all = "ssdp:all";
        const QByteArray renderer = "urn:schemas-upnp-org:device:MediaRenderer:1";
        const QByteArray transport = "urn:schemas-upnp-org:service:AVTransport:1";
        // Pass n falls at n times 2 s. Passes 1 to 4 alternate between renderer and transport,
        // pass 5 at 10 s asks for everything, and pass 6 at 12 s is back at the renderer, just
        // inside the 12.1 s.
        const QList<std::pair<qint64, QByteArray>> expected = {
            {0, search(all, 1)},           {30, search(renderer, 1)},     {60, search(transport, 1)},
            {2000, search(renderer, 3)},   {4000, search(transport, 3)},  {6000, search(renderer, 3)},
            {8000, search(transport, 3)},  {10000, search(all, 3)},       {12000, search(renderer, 3)},
        };
        QCOMPARE(listener.heard, expected);
    }

    void readsLocations_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<QString>("location"); // empty: ignored
        QTest::newRow("search answer")
            << QByteArray("HTTP/1.1 200 OK\r\nST: ssdp:all\r\nLOCATION: http://127.0.0.1:49152/d.xml\r\n\r\n")
            << "http://127.0.0.1:49152/d.xml";
        // The header also ends here without the closing blank line, and the location must still be
        // read.
        QTest::newRow("HTTP/1.0 answer")
            << QByteArray("HTTP/1.0 200 OK\r\nLocation: http://10.0.0.2:1400/xml/device_description.xml\r\n")
            << "http://10.0.0.2:1400/xml/device_description.xml";
        QTest::newRow("announcement, name in any case, blanks around")
            << QByteArray("\r\n NOTIFY * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\n  location :  http://h:8080/a  \r\n")
            << "http://h:8080/a";
        QTest::newRow("bare line feeds") << QByteArray("NOTIFY * HTTP/1.1\nLOCATION:http://h:1/x\n") << "http://h:1/x";
        QTest::newRow("first LOCATION wins")
            << QByteArray("HTTP/1.1 200 OK\r\nLOCATION: http://h:1/a\r\nLOCATION: http://h:1/b\r\n") << "http://h:1/a";
        QTest::newRow("another device's search")
            << QByteArray("M-SEARCH * HTTP/1.1\r\nLOCATION: http://h:1/a\r\n") << "";
        // The status line has no reason phrase after the code, and that alone makes the datagram
        // ignored although its LOCATION is well formed.
        QTest::newRow("status line of two parts") << QByteArray("HTTP/1.1 200\r\nLOCATION: http://h:1/a\r\n") << "";
        QTest::newRow("no LOCATION") << QByteArray("HTTP/1.1 200 OK\r\nST: ssdp:all\r\n\r\n") << "";
        QTest::newRow("a header merely containing the name")
            << QByteArray("HTTP/1.1 200 OK\r\nX-LOCATION-HINT: http://h:1/a\r\n") << "";
        QTest::newRow("not SSDP") << QByteArray("hello") << "";
    }
    void readsLocations()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(QString, location);
        const std::optional<QString> read = SsdpMessage::location(datagram);
        QCOMPARE(read.value_or(QString()), location);
        // A missing location and an empty one look alike after value_or(), so this second check
        // demands that ignored datagrams give no value at all.
        QCOMPARE(read.has_value(), !location.isEmpty());
    }

    void readsDescriptions_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("baseUrl"); // empty: skipped
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("controlAddresses");
        const auto doc = [](const QByteArray &urlBase, const QByteArray &device) {
            return "<?xml version=\"1.0\"?><root xmlns=\"urn:schemas-upnp-org:device-1-0\">" + urlBase + "<device>"
                + device + "</device></root>";
        };
        const QByteArray services =
            "<serviceList><service><serviceType>urn:schemas-upnp-org:service:AVTransport:1</serviceType>"
            "<serviceId>urn:upnp-org:serviceId:AVTransport</serviceId><controlURL>/AVT/ctl</controlURL></service>"
            "<service><serviceType>urn:schemas-upnp-org:service:RenderingControl:1</serviceType>"
            "<serviceId>urn:upnp-org:serviceId:RenderingControl</serviceId><controlURL>RC/ctl</controlURL>"
            "</service></serviceList>";
        QTest::newRow("with URLBase") << doc("<URLBase>http://10.0.0.5:49494/</URLBase>",
                                             "<friendlyName>客厅电视</friendlyName>" + services)
                                      << "http://10.0.0.5:49494/" << "客厅电视"
                                      << QStringList{"http://10.0.0.5:49494/AVT/ctl", "http://10.0.0.5:49494/RC/ctl"};
        QTest::newRow("without URLBase: the description's origin")
            << doc("", "<friendlyName>卧室</friendlyName>" + services) << "http://127.0.0.1:8200" << "卧室"
            << QStringList{"http://127.0.0.1:8200/AVT/ctl", "http://127.0.0.1:8200/RC/ctl"};
        QTest::newRow("empty URLBase: the description's origin")
            << doc("<URLBase> </URLBase>", "<friendlyName>卧室</friendlyName>" + services) << "http://127.0.0.1:8200"
            << "卧室" << QStringList{"http://127.0.0.1:8200/AVT/ctl", "http://127.0.0.1:8200/RC/ctl"};
        // The embedded device brings a name and a service list of its own. Neither may replace or
        // extend those of the outer device.
        QTest::newRow("only the first serviceList")
            << doc("", "<friendlyName>盒子</friendlyName>" + services
                           + "<deviceList><device><friendlyName>sub</friendlyName><serviceList><service>"
                             "<serviceType>t</serviceType><serviceId>AVTransport2</serviceId>"
                             "<controlURL>/sub</controlURL></service></serviceList></device></deviceList>")
            << "http://127.0.0.1:8200" << "盒子"
            << QStringList{"http://127.0.0.1:8200/AVT/ctl", "http://127.0.0.1:8200/RC/ctl"};
        QTest::newRow("no friendlyName") << doc("", services) << "" << "" << QStringList{};
        QTest::newRow("no serviceList") << doc("", "<friendlyName>x</friendlyName>") << "" << "" << QStringList{};
        // One incomplete service rejects the whole description, not just that service.
        QTest::newRow("a service without controlURL")
            << doc("", "<friendlyName>x</friendlyName><serviceList><service><serviceType>t</serviceType>"
                       "<serviceId>i</serviceId></service></serviceList>")
            << "" << "" << QStringList{};
        // The name can be read before the document breaks off, yet a description that is not well
        // formed must yield nothing.
        QTest::newRow("not XML") << QByteArray("<root><device><friendlyName>x</friendlyName>") << "" << ""
                                 << QStringList{};
    }
    void readsDescriptions()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, baseUrl);
        QFETCH(QString, name);
        QFETCH(QStringList, controlAddresses);
        const auto description =
            DeviceDescription::parse(document, QUrl(QStringLiteral("http://127.0.0.1:8200/desc/root.xml?v=1")));
        QCOMPARE(description.has_value(), !baseUrl.isEmpty());
        // Rows that expect a rejection end here; their empty name and address list are only
        // fillers.
        if (!description)
            return;
        QCOMPARE(description->baseUrl, baseUrl);
        QCOMPARE(description->friendlyName, name);
        QStringList addresses;
        for (const auto &service : description->services)
            addresses.append(description->controlAddress(service));
        QCOMPARE(addresses, controlAddresses);
    }

    // Search answers and announcements both lead to the devices, by their
    // descriptions with and without URLBase.
    void findsDevices()
    {
        DiscoveryFixture f;
        SimTv &withBase = f.addTv(QStringLiteral("客厅电视"));
        SimTv &withoutBase = f.addTv(QStringLiteral("卧室电视"));
        // Set before the discovery starts, so the very first description fetched already lacks the
        // URLBase.
        withoutBase.quirks.urlBase = false;
        SimTv &quiet = f.addTv(QStringLiteral("书房电视"));
        quiet.ssdp().setAnswering(false);

        f.discovery.start();
        // The clock stands still, so only the search sent at moment 0 goes out. Two devices appear
        // because the third TV does not answer; it can enter the list only by the announcement
        // that follows.
        QTRY_COMPARE(f.discovery.devices().size(), 2);
        quiet.ssdp().announce();
        QTRY_COMPARE(f.discovery.devices().size(), 3);

        QMap<QString, QString> bases;
        for (const auto &device : f.discovery.devices())
            bases.insert(device->friendlyName(), device->baseUrl());
        QCOMPARE(bases.value(QStringLiteral("客厅电视")), withBase.baseUrl());
        QCOMPARE(bases.value(QStringLiteral("卧室电视")), withoutBase.baseUrl());
        // Without URLBase the base is the bare origin, which has no slash at the end. This makes
        // sure the two TVs really cover different forms.
        QVERIFY(!withoutBase.baseUrl().endsWith(u'/'));
        // The device heard last stands at the end of the list.
        QCOMPARE(names(f.discovery.devices()).last(), QStringLiteral("书房电视"));
        // One report per device added; repeated answers at the same moment add nothing.
        QCOMPARE(f.reports.size(), 3);
    }

    // Every message naming a description gets a fetch of its own, but one
    // address is fetched once at a time: the next waits for the one before.
    void fetchesOneAddressAtATime()
    {
        QTcpServer descriptions;
        QVERIFY(descriptions.listen(QHostAddress::LocalHost, 0));
        int asked = 0;
        QList<QTcpSocket *> unanswered;
        QObject::connect(&descriptions, &QTcpServer::newConnection, [&] {
            while (QTcpSocket *socket = descriptions.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, [&, socket] {
                    // Several requests may come over one connection, even in one read. The socket
                    // is therefore queued once per request, and each entry in `unanswered` stands
                    // for one answer still owed.
                    const int requests = int(socket->readAll().count("GET "));
                    asked += requests;
                    for (int n = 0; n < requests; ++n)
                        unanswered.append(socket);
                });
            }
        });
        const auto answerOne = [&] {
            // Answers the oldest request. The list must not be empty, so each call comes after a
            // wait that saw `asked` rise. The zero Content-Length completes the answer without
            // closing the connection.
            unanswered.takeFirst()->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
        };

        FakeClock clock{FakeClock::Mode::Manual};
        DeviceDiscovery discovery(loopbackInterface());
        discovery.start();
        const QString location = QStringLiteral("http://127.0.0.1:%1/d.xml").arg(descriptions.serverPort());
        for (int n = 0; n < 3; ++n)
            sendToGroup(notify(location));
        // Fetches that wait their turn count as pending too: three are pending while the server
        // has seen a single request.
        QTRY_COMPARE(discovery.pendingFetches(), 3);
        QTRY_COMPARE(asked, 1);
        // Real time, not fake time: it gives a second request that should not exist the chance to
        // arrive before the count is checked again.
        QTest::qWait(100);
        QCOMPARE(asked, 1);
        // An answer of 404 ends a fetch as well as a good one does, so a failure also lets the
        // next fetch for that address start.
        answerOne();
        QTRY_COMPARE(asked, 2);
        answerOne();
        QTRY_COMPARE(asked, 3);
        answerOne();
        QTRY_COMPARE(discovery.pendingFetches(), 0);
        QCOMPARE(asked, 3);
    }

    // A known device heard again is reported 6 s or more after the last report.
    void reportsRefreshesAfterSixSeconds_data()
    {
        QTest::addColumn<int>("heardAfterMs");
        QTest::addColumn<int>("reports");
        QTest::newRow("5.9 s") << 5900 << 1;
        QTest::newRow("6 s") << 6000 << 2;
    }
    void reportsRefreshesAfterSixSeconds()
    {
        QFETCH(int, heardAfterMs);
        QFETCH(int, reports);
        DiscoveryFixture f;
        f.addTv(QStringLiteral("客厅电视"));
        f.discovery.start();
        // This first report is made at fake time 0, so `heardAfterMs` is also the time since the
        // last report. At 5900 the TV is fetched again without a report, at 6000 with one.
        QTRY_COMPARE(f.reports.size(), 1);
        f.nextPass(std::chrono::milliseconds(heardAfterMs));
        QCOMPARE(f.reports.size(), reports);
    }

    // A device not heard for more than 120 s leaves the list at the next report.
    void forgetsSilentDevices_data()
    {
        QTest::addColumn<int>("silentForMs");
        QTest::addColumn<QStringList>("listed");
        // The limit itself still counts as heard: at 120000 ms both TVs are listed, and 100 ms
        // more drop the silent one.
        QTest::newRow("120 s") << 120000 << QStringList{"客厅电视", "卧室电视"};
        QTest::newRow("just over 120 s") << 120100 << QStringList{"客厅电视"};
    }
    void forgetsSilentDevices()
    {
        QFETCH(int, silentForMs);
        QFETCH(QStringList, listed);
        DiscoveryFixture f;
        f.addTv(QStringLiteral("客厅电视"));
        f.discovery.start();
        QTRY_COMPARE(f.reports.size(), 1);
        // Silenced before it is ever searched for, so its single announcement at time 0 is the
        // last the discovery hears of it.
        f.silence(f.addTv(QStringLiteral("卧室电视")));
        f.tvs.back().ssdp().announce();
        QTRY_COMPARE(f.reports.size(), 2);
        f.nextPass(std::chrono::milliseconds(silentForMs));
        // The TV that still answers brings about the third report, and the silent one is missing
        // from it. Its removal adds no report of its own.
        QCOMPARE(f.reports.size(), 3);
        QCOMPARE(f.reports.last(), listed);
    }

    // Built for loopback, the control point neither asks nor hears anyone
    // elsewhere, even when a loopback peer points there.
    void keepsToItsInterface()
    {
        QHostAddress elsewhere;
        for (const QHostAddress &address : QNetworkInterface::allAddresses())
            if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
                elsewhere = address;
        if (elsewhere.isNull())
            QSKIP("this machine has no address beside loopback");
        // Listens on this machine only: every address of it, loopback included.
        QTcpServer descriptions;
        // Listening on every address means that a request to `elsewhere` would arrive and be
        // recorded. Its absence then shows that the discovery did not ask, not that the connection
        // was refused.
        QVERIFY(descriptions.listen(QHostAddress::AnyIPv4, 0));
        QStringList asked;
        QObject::connect(&descriptions, &QTcpServer::newConnection, [&] {
            QTcpSocket *socket = descriptions.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, [&asked, socket] {
                // The second word of the request line is the path: "GET /here.xml HTTP/1.1" gives
                // "/here.xml".
                asked.append(QString::fromLatin1(socket->readLine().split(' ').value(1)));
                socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                socket->disconnectFromHost();
            });
        });

        FakeClock clock{FakeClock::Mode::Manual};
        DeviceDiscovery discovery(loopbackInterface());
        discovery.start();
        const auto at = [&](const QHostAddress &host, const QString &path) {
            return QStringLiteral("http://%1:%2%3").arg(host.toString()).arg(descriptions.serverPort()).arg(path);
        };
        // The address outside loopback is announced first, so it had its turn before the one that
        // is expected to be fetched. The second announcement also proves that the discovery was
        // listening.
        sendToGroup(notify(at(elsewhere, QStringLiteral("/elsewhere.xml"))));
        sendToGroup(notify(at(QHostAddress::LocalHost, QStringLiteral("/here.xml"))));
        QTRY_COMPARE(asked, QStringList{"/here.xml"});
        // Leaves real time for a late request to the other address, which would lengthen the list.
        QTest::qWait(100);
        QCOMPARE(asked, QStringList{"/here.xml"});
    }
};

// The sockets need an event loop but no window system, so the tests run under a QCoreApplication.
QTEST_GUILESS_MAIN(TestSsdpDiscovery)
#include "tst_ssdpdiscovery.moc"

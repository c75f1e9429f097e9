/*
 * Drives a Renderer against a simulated TV on loopback and checks the exact requests it sends, how
 * it reads answers and how it fails. Tests that need a TV build a fresh TvFixture, which creates
 * the renderer from the TV's own description and holds a clock that stands still until advanced,
 * so positions and timeouts can be given as exact numbers. Renderer calls are coroutines, mostly
 * run to their end with test::await. The timeout test uses track() instead, because it has to move
 * the clock while the request is still pending. Parsing of position answers is tested on plain
 * bytes, without a TV.
 */
#include "Await.h"
#include "FakeClock.h"
#include "SimTv.h"
#include "base/AppError.h"
#include "cast/CastTime.h"
#include "cast/Renderer.h"

#include <QTest>
#include <functional>
#include <memory>

using namespace std::chrono_literals;

namespace {

// Holds all five characters that XML escapes (& < > ' ") so that the expected bodies show each
// replacement. The title below does the same and adds non-ASCII text, which has to arrive as
// UTF-8.
const QString stream = QStringLiteral("http://127.0.0.1:9/ep1.mp4?a=1&b=<2>'\"");
const QString title = QStringLiteral("第1集 <大&小> 'A' \"B\"");

// Bodies are compared byte for byte, so attribute order, quoting and the single newline after the
// XML declaration all count.
const QByteArray head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                        "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                        "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body>";
const QByteArray tail = "</s:Body></s:Envelope>";

// Builds the whole expected body of an AVTransport call. The arguments go in as they are, so the
// caller must pass them already escaped and in the order in which they are sent.
QByteArray transport(const QByteArray &action, const QByteArray &arguments)
{
    return head + "<u:" + action + " xmlns:u=\"urn:schemas-upnp-org:service:AVTransport:1\">" + arguments + "</u:"
        + action + ">" + tail;
}

// Same envelope as transport(), but in the RenderingControl namespace, to which the volume actions
// belong.
QByteArray rendering(const QByteArray &action, const QByteArray &arguments)
{
    return head + "<u:" + action + " xmlns:u=\"urn:schemas-upnp-org:service:RenderingControl:1\">" + arguments
        + "</u:" + action + ">" + tail;
}

// Expected description of the media, placed in CurrentURIMetaData as real child elements and not
// as escaped text. The res address is fixed to the escaped form of stream, so this fits only calls
// that send that address. shownTitle must come in escaped.
QByteArray metadata(const QByteArray &shownTitle, const QByteArray &date)
{
    return "<DIDL-Lite xmlns=\"urn:schemas-upnp-org:metadata-1-0/DIDL-Lite/\" "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:upnp=\"urn:schemas-upnp-org:metadata-1-0/upnp/\" "
           "xmlns:dlna=\"urn:schemas-dlna-org:metadata-1-0/\"><item id=\"id\" parentID=\"0\" restricted=\"0\">"
           "<dc:title>" + shownTitle + "</dc:title><upnp:artist>unknow</upnp:artist>"
           "<dc:date>" + date + "</dc:date><upnp:class>object.item.videoItem</upnp:class>"
           "<res protocolInfo=\"http-get:*:*:*\">http://127.0.0.1:9/ep1.mp4?a=1&amp;b=&lt;2&gt;&#39;&quot;</res>"
           "</item></DIDL-Lite>";
}

using Operation = std::function<QCoro::Task<>(Renderer &)>;

// Result of a task that nobody awaits. The test and the coroutine share it through a shared_ptr,
// so it stays valid whichever of them lets go first.
struct Outcome
{
    // Turns true on success and on failure alike; error tells the two apart and stays null on
    // success.
    bool done = false;
    std::exception_ptr error;
};

// Runs a task in the background and records how it ended. Both parameters are taken by value, so
// they live in the coroutine's own frame and remain valid after the caller's statement is over.
// QCoro tasks start at once and run on when the returned task is dropped, so callers need not keep
// it.
QCoro::Task<> track(QCoro::Task<> task, std::shared_ptr<Outcome> outcome)
{
    try {
        co_await std::move(task);
    } catch (...) {
        // Stored before done is set, so a test that has seen done can read error straight away.
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

// Gives an empty string for no error and a fixed phrase for a foreign exception, so a failed check
// prints something readable instead of throwing again.
QString errorText(const std::exception_ptr &error)
{
    if (!error)
        return {};
    try {
        // An exception_ptr can't be inspected directly; rethrowing it is the way to get at the
        // type and text.
        std::rethrow_exception(error);
    } catch (const AppError &e) {
        return e.text();
    } catch (...) {
        return QStringLiteral("not an AppError");
    }
}

// A TV on loopback, the renderer handle the control point makes of its
// description, and a clock that moves only when told.
struct TvFixture
{
    // Declared first because members are built in order and destroyed in reverse: the TV and the
    // renderer come into being and go away while the manual clock is in place.
    FakeClock clock{FakeClock::Mode::Manual};
    SimTv tv{QStringLiteral("客厅电视")};
    std::shared_ptr<Renderer> renderer;

    // The control addresses come from the description, so parsing the one this TV gives out is
    // what makes the renderer's requests land on this TV.
    TvFixture() { renderer = Renderer::create(*DeviceDescription::parse(tv.descriptionDocument(), tv.descriptionUrl())); }

    // Runs the task to its end and returns the text of its AppError, or an empty string if it
    // succeeded. Callers compare with an empty string to require success. Other exception types
    // pass through and fail the test.
    QString failureOf(QCoro::Task<> task)
    {
        try {
            test::await(std::move(task));
        } catch (const AppError &e) {
            return e.text();
        }
        return {};
    }
};

} // namespace

// Makes Operation known to Qt's meta-type system, through which QTest stores column values and
// QFETCH gets them back. The macro specialises a Qt template and so stands outside the anonymous
// namespace.
Q_DECLARE_METATYPE(Operation)

class TestRenderer : public QObject
{
    Q_OBJECT

private slots:
    void sendsEachActionAsWritten_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QByteArray>("soapAction");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        const QString av = QStringLiteral("/upnp/control/AVTransport1");
        const QString rc = QStringLiteral("/upnp/control/RenderingControl1");
        // The expected date comes from a fresh FakeClock, and the fixture's clock hasn't been
        // advanced when the request is sent, so both show the same moment. It is formatted in
        // local time, so the rows hold in whatever time zone the test runs.
        const QByteArray date = FakeClock().now().toLocalTime().toString("yyyy-MM-dd HH:mm:ss.zzz").toUtf8();

        // The operation is only stored here; it runs later on the renderer of the test's own
        // fixture. The address is expected twice, in CurrentURI and in the metadata, escaped once
        // in both places.
        QTest::newRow("SetAVTransportURI")
            << Operation([](Renderer &r) { return r.setTransportUri(stream, title); })
            << QByteArray("\"urn:schemas-upnp-org:service:AVTransport:1#SetAVTransportURI\"") << av
            << transport("SetAVTransportURI",
                         "<InstanceID>0</InstanceID>"
                         "<CurrentURI>http://127.0.0.1:9/ep1.mp4?a=1&amp;b=&lt;2&gt;&#39;&quot;</CurrentURI>"
                         "<CurrentURIMetaData>"
                             + metadata("第1集 &lt;大&amp;小&gt; &#39;A&#39; &quot;B&quot;", date)
                             + "</CurrentURIMetaData>");
        // With a null title the address itself takes the title's place, escaped like any other
        // text.
        QTest::newRow("SetAVTransportURI without a title")
            << Operation([](Renderer &r) { return r.setTransportUri(stream, QString()); })
            << QByteArray("\"urn:schemas-upnp-org:service:AVTransport:1#SetAVTransportURI\"") << av
            << transport("SetAVTransportURI",
                         "<InstanceID>0</InstanceID>"
                         "<CurrentURI>http://127.0.0.1:9/ep1.mp4?a=1&amp;b=&lt;2&gt;&#39;&quot;</CurrentURI>"
                         "<CurrentURIMetaData>"
                             + metadata("http://127.0.0.1:9/ep1.mp4?a=1&amp;b=&lt;2&gt;&#39;&quot;", date)
                             + "</CurrentURIMetaData>");
        QTest::newRow("Play") << Operation([](Renderer &r) { return r.play(); })
                              << QByteArray("\"urn:schemas-upnp-org:service:AVTransport:1#Play\"") << av
                              << transport("Play", "<InstanceID>0</InstanceID><Speed>1</Speed>");
        QTest::newRow("Pause") << Operation([](Renderer &r) { return r.pause(); })
                               << QByteArray("\"urn:schemas-upnp-org:service:AVTransport:1#Pause\"") << av
                               << transport("Pause", "<InstanceID>0</InstanceID>");
        QTest::newRow("Stop") << Operation([](Renderer &r) { return r.stop(); })
                              << QByteArray("\"urn:schemas-upnp-org:service:AVTransport:1#Stop\"") << av
                              << transport("Stop", "<InstanceID>0</InstanceID>");
        // 100 seconds are 1 minute and 40 seconds, hence the target 00:01:40 with two digits for
        // the hours.
        QTest::newRow("Seek") << Operation([](Renderer &r) { return r.seek(CastTime::text(100)); })
                              << QByteArray("\"urn:schemas-upnp-org:service:AVTransport:1#Seek\"") << av
                              << transport("Seek", "<InstanceID>0</InstanceID><Unit>REL_TIME</Unit>"
                                                   "<Target>00:01:40</Target>");
        // positionInfo() yields a value while Operation returns an empty task, so a small
        // coroutine awaits it and drops the result. It captures nothing, so it doesn't depend on
        // the lambda object staying alive; volume() below is wrapped the same way.
        QTest::newRow("GetPositionInfo")
            << Operation([](Renderer &r) -> QCoro::Task<> { co_await r.positionInfo(); })
            << QByteArray("\"urn:schemas-upnp-org:service:AVTransport:1#GetPositionInfo\"") << av
            << transport("GetPositionInfo", "<InstanceID>0</InstanceID><MediaDuration></MediaDuration>");
        QTest::newRow("GetVolume") << Operation([](Renderer &r) -> QCoro::Task<> { co_await r.volume(); })
                                   << QByteArray("\"urn:schemas-upnp-org:service:RenderingControl:1#GetVolume\"")
                                   << rc
                                   << rendering("GetVolume", "<InstanceID>0</InstanceID><Channel>Master</Channel>");
        QTest::newRow("SetVolume") << Operation([](Renderer &r) { return r.setVolume(35); })
                                   << QByteArray("\"urn:schemas-upnp-org:service:RenderingControl:1#SetVolume\"")
                                   << rc
                                   << rendering("SetVolume", "<InstanceID>0</InstanceID><Channel>Master</Channel>"
                                                             "<DesiredVolume>35</DesiredVolume>");
    }
    void sendsEachActionAsWritten()
    {
        QFETCH(Operation, operation);
        QFETCH(QByteArray, soapAction);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        TvFixture f;
        // Every transport action but the first needs a media on the TV.
        test::await(f.renderer->setTransportUri(stream, title));
        // Drops the request of the preparing call, so the count of 1 below covers the tested
        // operation alone. This matters most for the SetAVTransportURI rows, where both calls send
        // the same action.
        f.tv.clearRequests();

        test::await(operation(*f.renderer));
        // Must come before first(): a failed QCOMPARE leaves the function, so an empty list is
        // never read.
        QCOMPARE(f.tv.requests().size(), 1);
        const SimTv::Request &sent = f.tv.requests().first();
        QCOMPARE(sent.path, path);
        QCOMPARE(sent.soapAction, soapAction);
        QCOMPARE(sent.contentType, QByteArray("text/xml"));
        QCOMPARE(sent.body, body);
    }

    // The handle drives the TV through a whole little session.
    void drivesTheTv()
    {
        TvFixture f;
        // Length of the simulated media in seconds, expected back as trackDuration.
        f.tv.setMediaSeconds(300);
        test::await(f.renderer->setTransportUri(stream, title));
        QCOMPARE(f.tv.currentUri(), stream);
        test::await(f.renderer->play());
        // Only this step moves the position: 7 s of playing give relTime 7, however long the
        // requests really take.
        f.clock.advance(7s);
        PositionInfo info = test::await(f.renderer->positionInfo());
        QCOMPARE(info.trackDuration, 300);
        QCOMPARE(info.relTime, 7);
        QCOMPARE(info.trackUri, stream);

        test::await(f.renderer->seek(CastTime::text(100)));
        test::await(f.renderer->pause());
        // While paused, time must not count: the position is still the 100 set by the seek. After
        // play() another 3 s bring it to 103, which shows that playing goes on from the sought
        // place.
        f.clock.advance(10s);
        QCOMPARE(test::await(f.renderer->positionInfo()).relTime, 100);
        QCOMPARE(f.tv.transportState(), QStringLiteral("PAUSED_PLAYBACK"));
        test::await(f.renderer->play());
        f.clock.advance(3s);
        QCOMPARE(test::await(f.renderer->positionInfo()).relTime, 103);
        test::await(f.renderer->stop());
        QCOMPARE(f.tv.transportState(), QStringLiteral("STOPPED"));
    }

    void changesTheVolumeWithinItsRange_data()
    {
        QTest::addColumn<int>("volume");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("expected");
        QTest::newRow("up") << 40 << 5 << 45;
        QTest::newRow("down") << 40 << -5 << 35;
        // 98 + 5 would be 103 and is cut to 100; in the next row 3 - 5 would be -2 and is raised
        // to 0.
        QTest::newRow("capped at 100") << 98 << 5 << 100;
        QTest::newRow("floored at 0") << 3 << -5 << 0;
    }
    void changesTheVolumeWithinItsRange()
    {
        QFETCH(int, volume);
        QFETCH(int, step);
        QFETCH(int, expected);
        TvFixture f;
        // Set on the TV directly, past the renderer, so changeVolume() can reach the expected
        // value only by reading the current volume from the TV first.
        f.tv.setVolume(volume);
        test::await(f.renderer->changeVolume(step));
        QCOMPARE(f.tv.volume(), expected);
    }

    void readsPositionAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("duration"); // -1: the reading fails
        QTest::addColumn<int>("rel");
        QTest::addColumn<QString>("uri");
        // Wraps the given elements in a complete, well-formed envelope, so that a row differs only
        // in what it wants to test.
        const auto answer = [](const QByteArray &inner) {
            return "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                   "<s:Body><u:GetPositionInfoResponse xmlns:u=\"urn:schemas-upnp-org:service:AVTransport:1\">"
                + inner + "</u:GetPositionInfoResponse></s:Body></s:Envelope>";
        };
        // 0:10:00 is 10 * 60 = 600 seconds, and a single digit for the hours is accepted. The
        // address comes back unescaped.
        QTest::newRow("plain") << answer("<TrackDuration>0:10:00</TrackDuration><TrackURI>http://a/b?x=1&amp;y=2"
                                         "</TrackURI><RelTime>0:00:05</RelTime>")
                               << 600 << 5 << "http://a/b?x=1&y=2";
        // Fractions are cut off, not rounded: 1.262 gives 1 here, and 1.750 gives 1 in the next
        // row as well. RelTime stands before TrackURI this time, so the order of the elements is
        // free.
        QTest::newRow("fractions") << answer("<TrackDuration>0:10:00.000</TrackDuration><RelTime>0:00:01.262</RelTime>"
                                             "<TrackURI>u</TrackURI>")
                                   << 600 << 1 << "u";
        // rygel's answer as it comes: the address escaped twice, times with milliseconds.
        QTest::newRow("escaped twice") << answer("<Track>1</Track><TrackDuration>0:01:00.000</TrackDuration>"
                                                 "<TrackMetaData></TrackMetaData><TrackURI>http://a/b?x=1&amp;amp;y=2"
                                                 "&amp;amp;t=&amp;lt;&amp;#39;&amp;quot;&amp;gt;</TrackURI>"
                                                 "<RelTime>0:00:01.750</RelTime>")
                                       << 60 << 1 << "http://a/b?x=1&y=2&t=<'\">";
        // Elements that are present but empty are a valid answer and read as 0 and an empty
        // address. The rows with a missing element below fail instead.
        QTest::newRow("no media") << answer("<TrackDuration></TrackDuration><RelTime/><TrackURI/>") << 0 << 0 << "";
        // A repeated element doesn't overwrite the earlier one: RelTime stays 9 and not 30.
        QTest::newRow("first of each counts")
            << answer("<TrackDuration>0:01:00</TrackDuration><RelTime>0:00:09</RelTime><TrackURI>u</TrackURI>"
                      "<RelTime>0:00:30</RelTime>")
            << 60 << 9 << "u";
        // Text that is no time fails the whole reading rather than counting as 0. With duration -1
        // the test returns early, so the last two columns are never compared in such rows.
        QTest::newRow("a word for a time")
            << answer("<TrackDuration>NOT_IMPLEMENTED</TrackDuration><RelTime>0:00:05</RelTime><TrackURI>u</TrackURI>")
            << -1 << 0 << "";
        QTest::newRow("RelTime missing") << answer("<TrackDuration>0:01:00</TrackDuration><TrackURI>u</TrackURI>")
                                         << -1 << 0 << "";
        QTest::newRow("TrackURI missing") << answer("<TrackDuration>0:01:00</TrackDuration><RelTime>0:00:05</RelTime>")
                                          << -1 << 0 << "";
        // All three values are there and readable, but the envelope is never closed, so the
        // reading must still fail.
        QTest::newRow("broken off") << QByteArray("<s:Envelope><s:Body><TrackDuration>0:01:00</TrackDuration>"
                                                  "<RelTime>0:00:05</RelTime><TrackURI>u</TrackURI>")
                                    << -1 << 0 << "";
    }
    void readsPositionAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, duration);
        QFETCH(int, rel);
        QFETCH(QString, uri);
        // A negative duration marks the rows that must throw; there is no PositionInfo to compare
        // after that.
        if (duration < 0) {
            QVERIFY_THROWS_EXCEPTION(ParseError, PositionInfo::parse(answer));
            return;
        }
        const PositionInfo info = PositionInfo::parse(answer);
        QCOMPARE(info.trackDuration, duration);
        QCOMPARE(info.relTime, rel);
        QCOMPARE(info.trackUri, uri);
    }

    // What the TV's own quirks look like through the handle.
    void readsQuirkyTvs()
    {
        TvFixture f;
        f.tv.setMediaSeconds(60);
        f.tv.quirks.fractionalTimes = true;
        test::await(f.renderer->setTransportUri(QStringLiteral("http://127.0.0.1:9/old.mp4"), title));
        test::await(f.renderer->play());
        // 1262 ms of playing make the TV report a fractional time, which the handle reads as the
        // whole second 1.
        f.clock.advance(1262ms);
        QCOMPARE(test::await(f.renderer->positionInfo()).relTime, 1);

        // After a change of media one reading still shows the old address and the next one shows
        // the new. A caller therefore can't take the first reading after setTransportUri() as
        // being about the new media.
        f.tv.quirks.staleReadings = 1;
        test::await(f.renderer->setTransportUri(stream, title));
        test::await(f.renderer->play());
        QCOMPARE(test::await(f.renderer->positionInfo()).trackUri, QStringLiteral("http://127.0.0.1:9/old.mp4"));
        QCOMPARE(test::await(f.renderer->positionInfo()).trackUri, stream);

        f.clock.advance(2s);
        // The seek finishes without an error although the TV stays where it was: the reading is 2,
        // from the 2 s played, and not 30. Success of seek() alone doesn't prove that the position
        // changed.
        f.tv.quirks.ignoresSeeks = true;
        test::await(f.renderer->seek(CastTime::text(30)));
        QCOMPARE(test::await(f.renderer->positionInfo()).relTime, 2);

        f.tv.quirks.noMediaAfterEnd = true;
        // 2 s plus 70 s is past the 60 s of media, so it has ended. With this quirk the TV then
        // answers as if it had none, which reads as duration 0 and position 0 and not as an error.
        f.clock.advance(70s);
        const PositionInfo ended = test::await(f.renderer->positionInfo());
        QCOMPARE(ended.trackDuration, 0);
        QCOMPARE(ended.relTime, 0);
    }

    void failsOnFaultyAnswers_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("quirk");
        QTest::addColumn<QStringList>("textParts");
        // All parts must occur in the error text, in whatever order. A refused action has to name
        // the control path and the status 500, so the message shows which request failed.
        QTest::newRow("500 on Play") << "Play" << "failing"
                                     << QStringList{"Exception: ", "/upnp/control/AVTransport1", "500", "UPnPError"};
        QTest::newRow("500 on GetVolume")
            << "GetVolume" << "failing" << QStringList{"/upnp/control/RenderingControl1", "500", "Action Failed"};
        // An answer that can't be read gives a differently worded error from one that was refused.
        QTest::newRow("broken position answer") << "GetPositionInfo" << "broken" << QStringList{"FormatException: "};
        QTest::newRow("broken volume answer") << "GetVolume" << "broken" << QStringList{"FormatException: "};
    }
    void failsOnFaultyAnswers()
    {
        QFETCH(QString, action);
        QFETCH(QString, quirk);
        QFETCH(QStringList, textParts);
        TvFixture f;
        // Done before the quirk is switched on, so that nothing but the action under test meets
        // it.
        test::await(f.renderer->setTransportUri(stream, title));
        (quirk == QLatin1String("failing") ? f.tv.quirks.failing : f.tv.quirks.broken).insert(action);
        // The coroutine reaches action and f through the lambda's captures even after it has been
        // suspended. The lambda is therefore a named local that outlives the awaited task.
        const auto run = [&]() -> QCoro::Task<> {
            if (action == QLatin1String("Play"))
                co_await f.renderer->play();
            else if (action == QLatin1String("GetVolume"))
                co_await f.renderer->volume();
            else
                co_await f.renderer->positionInfo();
        };
        const QString text = f.failureOf(run());
        for (const QString &part : textParts)
            QVERIFY2(text.contains(part), qPrintable(text));
    }

    void failsWithoutTheService_data()
    {
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("volumeFails");
        QTest::addColumn<bool>("playFails");
        // Removing one service must break only the actions that go through it: volume() fails here
        // while play() still works, and the next row is the reverse.
        QTest::newRow("no RenderingControl") << "AVTransport" << true << false;
        QTest::newRow("no AVTransport") << "RenderingControl" << false << true;
    }
    void failsWithoutTheService()
    {
        QFETCH(QString, kept);
        QFETCH(bool, volumeFails);
        QFETCH(bool, playFails);
        TvFixture f;
        // Loaded through the complete renderer, since play() needs media on the TV and one of the
        // reduced handles has no AVTransport to load it with.
        test::await(f.renderer->setTransportUri(stream, title));
        // A copy, so the fixture's own renderer keeps both services. The reduced handle made from
        // it talks to the same TV.
        DeviceDescription partial = f.renderer->description();
        partial.services.removeIf([&](const auto &s) { return !s.serviceId.contains(kept); });
        const std::shared_ptr<Renderer> renderer = Renderer::create(partial);
        // Calling a capturing lambda in place works here because failureOf() runs the task to its
        // end within the same expression, before the temporary lambda is destroyed.
        QCOMPARE(f.failureOf([&]() -> QCoro::Task<> { co_await renderer->volume(); }()),
                 volumeFails ? QStringLiteral("Exception: not found controlURL") : QString());
        QCOMPARE(f.failureOf(renderer->play()),
                 playFails ? QStringLiteral("Exception: not found controlURL") : QString());
    }

    // An answer must begin within 15 s and its body follow within 15 s more.
    void givesUpOnSlowAndSilentTvs_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<bool>("answered");
        // Delays lie 100 ms on either side of the 15 s limit: 14900 must be answered, 15100 must
        // not. In the silent row the delay plays no part.
        QTest::newRow("slow but in time") << false << 14900 << true;
        QTest::newRow("too slow") << false << 15100 << false;
        QTest::newRow("silent") << true << 0 << false;
    }
    void givesUpOnSlowAndSilentTvs()
    {
        QFETCH(bool, silent);
        QFETCH(int, delayMs);
        QFETCH(bool, answered);
        TvFixture f;
        f.tv.quirks.silent = silent;
        f.tv.quirks.answerDelay = std::chrono::milliseconds(delayMs);
        auto outcome = std::make_shared<Outcome>();
        // Kept as a named local because the coroutine uses its captures while suspended. Awaiting
        // it here would block the test, and then nobody could advance the clock.
        const auto askVolume = [&]() -> QCoro::Task<> { co_await f.renderer->volume(); };
        track(askVolume(), outcome);
        // The clock may move only once the TV has the request. Advanced earlier, the 14.9 s would
        // be spent before the TV began to count its delay, and the slow answer would not come due.
        QTRY_COMPARE(f.tv.requests().size(), 1);
        f.clock.advance(14900ms);
        if (answered) {
            QTRY_VERIFY(outcome->done);
            QVERIFY2(!outcome->error, qPrintable(errorText(outcome->error)));
            return;
        }
        // Waits in real time while the fake clock stands at 14.9 s, giving the event loop a chance
        // to deliver a result that comes too early.
        QTest::qWait(50);
        QVERIFY(!outcome->done);
        // Brings the total to 15.1 s, past the limit. In the too slow row the answer falls due in
        // this same step, yet the timeout at 15 s has to win.
        f.clock.advance(200ms);
        QTRY_VERIFY(outcome->done);
        QVERIFY(outcome->error);
        QVERIFY2(errorText(outcome->error).contains(QStringLiteral("no answer in time")),
                 qPrintable(errorText(outcome->error)));
    }

    void failsWhenTheTvIsGone()
    {
        // Needed for its manual clock, not for its TV: as time stands still, the failure can't be
        // a timeout and has to come from the connection itself.
        TvFixture f;
        auto gone = std::make_unique<SimTv>(QStringLiteral("卧室电视"));
        const std::shared_ptr<Renderer> renderer =
            Renderer::create(*DeviceDescription::parse(gone->descriptionDocument(), gone->descriptionUrl()));
        // The description was read while the TV still existed, so the renderer holds a well-formed
        // address at which nobody answers any more.
        gone.reset();
        QVERIFY_THROWS_EXCEPTION(HttpError, test::await(renderer->play()));
    }
};

// Provides an application object and event loop for the network traffic without needing a display.
// The moc include after it is required because a class with Q_OBJECT is defined in this source
// file.
QTEST_GUILESS_MAIN(TestRenderer)
#include "tst_renderer.moc"

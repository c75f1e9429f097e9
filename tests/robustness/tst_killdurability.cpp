// quillo-demo killed with SIGKILL at random moments as it starts, plays,
// records the watch history and counts screen time. After every kill the
// preferences still decode with the application's own readers, and the
// history holds at least the position the demo last reported written.
// QUILLO_KILL_SEED repeats a run; QUILLO_KILLS sets how many kills (100).
#include "DemoProfile.h"
#include "PrivateDisplay.h"
#include "SimCatalogue.h"
#include "SimMedia.h"
#include "SimService.h"
#include "SimVideos.h"
#include "history/StoredHistory.h"
#include "service/CookieJarStore.h"
#include "settings/Preferences.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <optional>

namespace {

// The demo's debug line once a history write is on disk.
const QRegularExpression savedLine(QStringLiteral("\\[history\\] saved (\\S+) pos=(\\d+)"));

// A clip longer than every run together, so the video never ends.
constexpr int clipSeconds = 600;

// The screen-time values, each an integer when present.
const QStringList screenTimeIntegers = {
    QStringLiteral("st_today_sec"),       QStringLiteral("st_day_offset_sec"), QStringLiteral("st_continuous_sec"),
    QStringLiteral("st_last_watched_at"), QStringLiteral("st_rest_until"),
};

} // namespace

class TestKillDurability : public QObject
{
    Q_OBJECT

private slots:
    void killedWhilePlaying();

private:
    // Reads the profile as the next start would; fails the test on anything unreadable or lost.
    void checkProfile(const QString &context);

    QString m_profile;
    QString m_token;
    QString m_bvid;
    std::optional<qint64> m_lastSavedMs; // the position the demo last reported written
    QString m_day;
    qint64 m_todaySec = 0;
};

void TestKillDurability::checkProfile(const QString &context)
{
    Preferences::useFolder(m_profile); // re-read, as a new process would
    QSettings &store = Preferences::store();
    QVERIFY2(store.status() == QSettings::NoError, qPrintable(context + ": the preference file does not parse"));

    const std::optional<CookieJar> jar = CookieJarStore::decode(store.value(QStringLiteral("cookies")).toString());
    QVERIFY2(jar, qPrintable(context + ": the stored cookie jar does not decode"));
    QVERIFY2(jar->value(QStringLiteral("SESSDATA")) == m_token, qPrintable(context + ": the session cookie is lost"));
    QVERIFY2(Preferences::readBool(store.value(QStringLiteral("guide_shown"))).value_or(false),
             qPrintable(context + ": the guide's mark is lost"));

    QVERIFY2(!store.contains(QStringLiteral("watch_history_unreadable")),
             qPrintable(context + ": a start found the history unreadable"));
    if (m_lastSavedMs) {
        const QVariant stored = store.value(QStringLiteral("watch_history"));
        QVERIFY2(stored.isValid(), qPrintable(context + ": the written history is gone"));
        const StoredHistory::Decoded history = StoredHistory::decode(stored.toString());
        QVERIFY2(history.problems.isEmpty(),
                 qPrintable(context + ": the history does not decode: " + history.problems.join(u';')));
        const auto entry = std::find_if(history.entries.cbegin(), history.entries.cend(),
                                        [&](const HistoryEntry &e) { return e.key() == m_bvid; });
        QVERIFY2(entry != history.entries.cend(), qPrintable(context + ": the video's entry is gone"));
        QVERIFY2(entry->positionMs() >= *m_lastSavedMs,
                 qPrintable(QStringLiteral("%1: the history holds %2 ms, the demo had written %3 ms")
                                .arg(context)
                                .arg(entry->positionMs())
                                .arg(*m_lastSavedMs)));
    }

    for (const QString &key : screenTimeIntegers)
        QVERIFY2(!store.contains(key) || Preferences::readInteger(store.value(key)),
                 qPrintable(context + ": " + key + " is not an integer"));
    const QVariant unlocked = store.value(QStringLiteral("st_daily_unlocked"));
    QVERIFY2(!unlocked.isValid() || Preferences::readBool(unlocked), qPrintable(context + ": st_daily_unlocked"));
    // Counting stops between a save and the kill; what was saved stays.
    const QString day = store.value(QStringLiteral("st_day")).toString();
    const qint64 today = Preferences::readInteger(store.value(QStringLiteral("st_today_sec"))).value_or(0);
    if (day == m_day)
        QVERIFY2(today >= m_todaySec, qPrintable(QStringLiteral("%1: today's screen time fell from %2 s to %3 s")
                                                     .arg(context)
                                                     .arg(m_todaySec)
                                                     .arg(today)));
    m_day = day;
    m_todaySec = today;
}

void TestKillDurability::killedWhilePlaying()
{
    const quint32 seed = qEnvironmentVariableIsSet("QUILLO_KILL_SEED")
        ? qEnvironmentVariable("QUILLO_KILL_SEED").toUInt()
        : QRandomGenerator::system()->generate();
    const int kills = qEnvironmentVariableIsSet("QUILLO_KILLS") ? qEnvironmentVariableIntValue("QUILLO_KILLS") : 100;
    qInfo("kill seed %u (QUILLO_KILL_SEED=%u repeats this run)", seed, seed);
    QRandomGenerator random(seed);

    PrivateDisplay display;
    QVERIFY2(!display.name().isEmpty(), "Xvfb or its session bus did not start");
    SimService sim;
    SimCatalogue catalogue(sim);
    SimVideos videos(sim);
    SimMedia media(sim, {SimMedia::demoCids().first()}, SimMedia::Clip{clipSeconds});
    m_bvid = catalogue.videos().first().bvid;
    videos.addSinglePart(m_bvid, catalogue.videos().first().title, SimMedia::demoCids().first(), clipSeconds);
    m_token = sim.sessionToken();

    QTemporaryDir profile;
    m_profile = profile.path();
    QVERIFY(seedSignedInProfile(m_profile, sim));

    QProcessEnvironment environment = display.environment();
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quillo.history.debug=true"));
    const QStringList arguments = {QStringLiteral("--service"), sim.baseUrl().toString(), QStringLiteral("--profile"),
                                   m_profile, QStringLiteral("--play"), m_bvid};

    // A first run plays until it has written the history once, so that every
    // later run resumes there, and writes, as soon as its player starts.
    {
        QProcess demo;
        demo.setProcessEnvironment(environment);
        demo.start(QStringLiteral(QUILLO_DEMO), arguments);
        QVERIFY(demo.waitForStarted());
        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT((output += demo.readAllStandardError()).contains("[history] saved"), 120000);
        ::kill(pid_t(demo.processId()), SIGKILL);
        demo.waitForFinished();
        output += demo.readAllStandardError();
        for (auto match = savedLine.globalMatch(QString::fromLocal8Bit(output)); match.hasNext();)
            m_lastSavedMs = match.next().captured(2).toLongLong();
        checkProfile(QStringLiteral("the first run, killed after its first write"));
        if (QTest::currentTestFailed())
            return;
    }

    int killsAfterWrite = 0;
    for (int kill = 1; kill <= kills; ++kill) {
        // Two kills in three come while the demo starts, signs in and opens
        // the player; the others once this run has written the history, among
        // its next writes (every 5 s) and screen-time saves.
        const bool whilePlaying = random.bounded(3) == 0;
        const int delayMs = whilePlaying ? random.bounded(0, 5500) : random.bounded(200, 3000);
        QProcess demo;
        demo.setProcessEnvironment(environment);
        demo.start(QStringLiteral(QUILLO_DEMO), arguments);
        QVERIFY(demo.waitForStarted());
        QByteArray output;
        if (whilePlaying)
            QTRY_VERIFY_WITH_TIMEOUT((output += demo.readAllStandardError()).contains("[history] saved")
                                         || demo.state() != QProcess::Running,
                                     120000);
        QTest::qWait(delayMs);
        const bool ranToTheKill = demo.state() == QProcess::Running;
        if (ranToTheKill)
            ::kill(pid_t(demo.processId()), SIGKILL);
        demo.waitForFinished();
        output += demo.readAllStandardError();
        const QString context = QStringLiteral("kill %1, %2 ms after %3 (seed %4)")
                                    .arg(kill)
                                    .arg(delayMs)
                                    .arg(whilePlaying ? QStringLiteral("the first write") : QStringLiteral("the start"))
                                    .arg(seed);
        QVERIFY2(ranToTheKill, qPrintable(context + ": the demo ended by itself:\n" + QString::fromLocal8Bit(output)));

        bool wrote = false;
        for (auto match = savedLine.globalMatch(QString::fromLocal8Bit(output)); match.hasNext();) {
            const QRegularExpressionMatch saved = match.next();
            QCOMPARE(saved.captured(1), m_bvid);
            m_lastSavedMs = saved.captured(2).toLongLong();
            wrote = true;
        }
        killsAfterWrite += wrote;
        checkProfile(context);
        if (QTest::currentTestFailed())
            return;
    }
    qInfo("%d kills, %d of them after a history write in that run; the history holds %lld ms, today's screen "
          "time %lld s",
          kills, killsAfterWrite, m_lastSavedMs.value_or(0), m_todaySec);
}

QTEST_GUILESS_MAIN(TestKillDurability)
#include "tst_killdurability.moc"

/*
 * Runs BiliClient against a simulated service and checks its error mapping, cookie jar, QR login
 * and account state. Each test builds its own ServiceFixture, scripts the service with faults,
 * fixed answers or QR states, awaits the client's coroutines, and then looks at the client, the
 * recorded requests or the stored preferences. A second client from the same fixture plays the
 * next start of the application, because the jar passes between clients through Preferences. The
 * order of calls matters: faults and answers must be set before the request they are meant for.
 */
#include "Await.h"
#include "LogCapture.h"
#include "ServiceFixture.h"
#include "service/BiliErrors.h"
#include "service/CookieJarStore.h"

#include <QFile>
#include <QJsonObject>
#include <QTest>
#include <algorithm>
#include <sys/stat.h>

namespace {

const QString spi = QStringLiteral("/x/frontend/finger/spi");
const QString nav = QStringLiteral("/x/web-interface/nav");
const QString qrPoll = QStringLiteral("/x/passport-login/web/qrcode/poll");
const QString testPath = QStringLiteral("/x/web-interface/view");

// Flushes first, so that pending writes are part of the bytes. A file that cannot be opened gives
// an empty array, which callers must rule out before they conclude that something is not in it.
QByteArray preferenceFileBytes()
{
    Preferences::flush();
    QFile file(Preferences::store().fileName());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Runs a QR login against the simulated service and returns the logged-in client.
std::unique_ptr<BiliClient> loggedInClient(ServiceFixture &fixture)
{
    // init() comes first so the jar already holds the device cookies when the session cookies join
    // them. The single state 0 makes the first poll succeed, so no polling loop is needed.
    auto client = fixture.newClient();
    test::await(client->init());
    fixture.sim.setQrStates({0});
    const QrLogin login = test::await(client->qrGenerate());
    if (test::await(client->qrPoll(login.key)) != 0)
        qFatal("QR login was not confirmed");
    return client;
}

} // namespace

// The slots share no members, so they can run alone or in any order.
class TestBiliClient : public QObject
{
    Q_OBJECT

private slots:
    void envelopeErrors_data()
    {
        QTest::addColumn<std::optional<SimFault>>("fault");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("errorKind");
        QTest::addColumn<QString>("text");

        // A null string, unlike an empty one, tells the test body to leave the error text
        // unchecked.
        const QString none;
        QTest::newRow("412 is risk control, without prefix")
            << std::optional(SimFault::RiskControl) << QJsonObject{} << "risk"
            << "请求被哔哩哔哩拦截了，请过几分钟再刷新";
        QTest::newRow("500 is the HTTP client's error") << std::optional(SimFault::ServerError) << QJsonObject{}
                                                        << "http" << none;
        QTest::newRow("connection reset is the HTTP client's error")
            << std::optional(SimFault::Reset) << QJsonObject{} << "http" << none;
        QTest::newRow("body that is not JSON") << std::optional(SimFault::InvalidJson) << QJsonObject{} << "parse" << none;
        QTest::newRow("code 7 with its message")
            << std::optional<SimFault>() << QJsonObject{{"code", 7}, {"message", "请求错误"}} << "api"
            << "Exception: B站接口错误 7: 请求错误";
        QTest::newRow("a code beyond any integer reads as a number")
            << std::optional<SimFault>() << QJsonObject{{"code", 4e41}, {"message", "x"}} << "api"
            << "Exception: B站接口错误 4e+41: x";
        // The answer has no message key at all, and the missing value is printed as the word null
        // instead of failing the formatting.
        QTest::newRow("missing message reads null")
            << std::optional<SimFault>() << QJsonObject{{"code", -352}} << "api" << "Exception: B站接口错误 -352: null";
        // An empty error kind means that the call must return without throwing.
        QTest::newRow("code 0 without data yields none")
            << std::optional<SimFault>() << QJsonObject{{"code", 0}, {"message", "0"}} << "" << none;
        QTest::newRow("JSON labelled as text is read the same")
            << std::optional(SimFault::JsonAsText) << QJsonObject{{"code", 0}, {"data", QJsonObject{{"x", 1}}}} << ""
            << none;
    }
    void envelopeErrors()
    {
        QFETCH(std::optional<SimFault>, fault);
        QFETCH(QJsonObject, answer);
        QFETCH(QString, errorKind);
        QFETCH(QString, text);

        ServiceFixture fixture;
        if (fault) // Qt resends once after a reset, so the fault outlasts that
            fixture.sim.injectFault(testPath, *fault, 3);
        fixture.sim.setAnswer(testPath, answer);
        auto client = fixture.newClient();

        // Stays empty unless one of the handlers below runs, so an empty kind stands for success
        // in the comparisons.
        QString kind;
        QString errorText;
        QJsonValue data;
        try {
            data = test::await(client->_get(client->apiUrl(testPath), {{"bvid", "BV1xx"}}));
        } catch (const BiliRiskControlException &e) {
            kind = "risk", errorText = e.text();
        } catch (const BiliApiException &e) {
            kind = "api", errorText = e.text();
        } catch (const HttpError &e) {
            kind = "http", errorText = e.text();
        } catch (const ParseError &e) {
            kind = "parse", errorText = e.text();
        }
        QCOMPARE(kind, errorKind);
        if (!text.isNull())
            QCOMPARE(errorText, text);
        // The HTTP client's wording is left open, but it must say something.
        if (kind == "http")
            QVERIFY(!errorText.isEmpty());
        // QJsonObject gives Undefined for a missing key, which does not equal the null QJsonValue
        // that the client returns. The expected value is therefore turned into null first.
        if (kind.isEmpty())
            QCOMPARE(data, answer.value("data").isUndefined() ? QJsonValue() : answer.value("data"));
    }

    void everyRequestCarriesIdentityAndJar()
    {
        ServiceFixture fixture;
        auto client = fixture.newClient();
        test::await(client->init());
        test::await(client->checkLogin());
        const auto seen = fixture.sim.requests();
        // One request comes from init(), for the device cookies, and one from checkLogin(). The
        // first is sent with an empty jar, the second with the cookies that the first brought.
        QCOMPARE(seen.size(), 2);
        for (const SimRequest &request : seen) {
            QCOMPARE(request.header("User-Agent"), QByteArray(BiliClient::userAgent));
            QCOMPARE(request.header("Referer"), QByteArray("https://www.bilibili.com/"));
        }
        // An empty jar: no Cookie header, not an empty one.
        const auto isCookie = [](const auto &header) { return header.first.compare("Cookie", Qt::CaseInsensitive) == 0; };
        QVERIFY(std::none_of(seen[0].headers.cbegin(), seen[0].headers.cend(), isCookie));
        QCOMPARE(QString::fromUtf8(seen[1].header("Cookie")), client->_cookieHeader());
        QVERIFY(client->_cookieHeader().startsWith("buvid3="));
    }

    void deviceCookiesFetchedOnceAcrossStarts()
    {
        ServiceFixture fixture;
        auto first = fixture.newClient();
        test::await(first->init());
        // Makes the second client take its jar from the preference file, so the single request
        // counted below also shows that the first client saved its cookies.
        fixture.restart();
        auto second = fixture.newClient();
        test::await(second->init());

        QCOMPARE(fixture.sim.requestsTo(spi).size(), 1);
        QCOMPARE(second->cookies().names(), (QStringList{"buvid3", "buvid4"}));
        QCOMPARE(second->cookies().value("buvid3"), first->cookies().value("buvid3"));
    }

    void failedDeviceCookiesAreRetriedNextStart()
    {
        ServiceFixture fixture;
        // The fault hits the first start alone: the second client's request gets through, which is
        // why two requests are counted and buvid3 is there at the end.
        fixture.sim.injectFault(spi, SimFault::RiskControl);
        auto first = fixture.newClient();
        test::await(first->init()); // must not throw
        QVERIFY(first->cookies().isEmpty());
        auto second = fixture.newClient();
        test::await(second->init());
        QCOMPARE(fixture.sim.requestsTo(spi).size(), 2);
        QVERIFY(second->cookies().contains("buvid3"));
    }

    void accountCheck()
    {
        ServiceFixture fixture;
        auto client = fixture.newClient();
        // The jar is empty here, as init() was not called. Being logged out is an ordinary false
        // result, not an exception.
        QVERIFY(!test::await(client->checkLogin()));
        QCOMPARE(client->_mixinKey(), std::optional(fixture.sim.mixinKey())); // key even when logged out
        QCOMPARE(client->mid(), 0);

        // This answer carries no data object, so there is nothing to derive a signing key from.
        // The check still returns false and does not throw, although the code is not 0.
        fixture.sim.setAnswer(nav, QJsonObject{{"code", -101}, {"message", "账号未登录"}});
        auto noData = fixture.newClient();
        QVERIFY(!test::await(noData->checkLogin()));
        QVERIFY(!noData->_mixinKey());

        // A mid beyond any integer is no account.
        fixture.sim.setAnswer(nav, QJsonObject{{"code", 0}, {"data", QJsonObject{{"isLogin", true}, {"mid", 1e30}, {"uname", "u"}}}});
        // 1e30 is far above the largest 64-bit integer, about 9.2e18. It has to be rejected as a
        // parse error, because converting it would give a meaningless account number.
        auto hugeMid = fixture.newClient();
        QVERIFY_THROWS_EXCEPTION(ParseError, test::await(hugeMid->checkLogin()));

        fixture.sim.injectFault(qrPoll, SimFault::RiskControl);
        try {
            auto risk = fixture.newClient();
            test::await(risk->qrPoll("k"));
            QFAIL("a 412 on the poll must fail");
        } catch (const BiliRiskControlException &) {
            // Kept apart from the HttpError handler so that a poll wrongly sent through the
            // envelope check fails with its own message.
            QFAIL("the poll is not enveloped: a 412 stays an HTTP error");
        } catch (const HttpError &e) {
            QCOMPARE(e.status(), 412);
        }
    }

    void qrLoginStoresJarBeforeReturning()
    {
        ServiceFixture fixture;
        auto client = fixture.newClient();
        test::await(client->init());
        const QString deviceHeader = client->_cookieHeader();
        // The states are handed out one per poll, in this order. The two non-zero codes are
        // returned to the caller as plain values and must leave the jar as it was.
        fixture.sim.setQrStates({86090, 86038, 0});
        const QrLogin login = test::await(client->qrGenerate());
        QVERIFY(login.url.contains("qrcode_key=" + login.key)); // the escaped & arrives as &

        QCOMPARE(test::await(client->qrPoll(login.key)), 86090);
        QCOMPARE(test::await(client->qrPoll(login.key)), 86038);
        QCOMPARE(client->_cookieHeader(), deviceHeader);
        // Polls before the confirmation already carry the device cookies.
        QCOMPARE(fixture.sim.requestsTo(qrPoll).last().header("Cookie"), deviceHeader.toUtf8());

        QCOMPARE(test::await(client->qrPoll(login.key)), 0);
        // The order counts: the login appends its cookies behind the device cookies and does not
        // rebuild the jar.
        QCOMPARE(client->cookies().names(),
                 (QStringList{"buvid3", "buvid4", "SESSDATA", "bili_jct", "DedeUserID", "DedeUserID__ckMd5", "sid"}));
        QCOMPARE(client->cookies().value("SESSDATA"), fixture.sim.sessionToken());
        // Already on disk when the 0 arrives.
        const auto stored = CookieJarStore::decode(Preferences::store().value("cookies").toString());
        QVERIFY(stored);
        QCOMPARE(stored->header(), client->_cookieHeader());

        // The real proof of the login: the service accepts the cookies that the poll put in the
        // jar. The account's number and name are read after this call.
        QVERIFY(test::await(client->checkLogin()));
        QCOMPARE(client->mid(), fixture.sim.accountMid());
        QCOMPARE(client->uname(), fixture.sim.accountName());
    }

    void sessionSurvivesRestart()
    {
        ServiceFixture fixture;
        // The temporary client is destroyed at the end of this statement, so no logged-in client
        // is alive when the preferences are read again.
        const QString header = loggedInClient(fixture)->_cookieHeader();
        fixture.restart();
        auto next = fixture.newClient();
        test::await(next->init());
        QCOMPARE(next->_cookieHeader(), header);
        QVERIFY(test::await(next->checkLogin()));
    }

    void logoutKeepsOnlyDeviceCookies()
    {
        ServiceFixture fixture;
        auto client = loggedInClient(fixture);
        QVERIFY(test::await(client->checkLogin()));
        const QString buvid3 = client->cookies().value("buvid3");

        // Has to clear three things: the session cookies, the account number and the name. The
        // device cookies stay, with buvid3 keeping its value.
        test::await(client->logout());
        QCOMPARE(client->cookies().names(), (QStringList{"buvid3", "buvid4"}));
        QCOMPARE(client->cookies().value("buvid3"), buvid3);
        QCOMPARE(client->mid(), 0);
        QCOMPARE(client->uname(), QString());
        QVERIFY(!test::await(client->checkLogin()));
        QCOMPARE(client->mid(), 0);

        // Shows that the shortened jar was saved too. Had it been changed in memory alone, the
        // next start would bring the session back.
        fixture.restart();
        auto next = fixture.newClient();
        test::await(next->init());
        QCOMPARE(next->cookies().names(), (QStringList{"buvid3", "buvid4"}));
    }

    void jarIsNotStoredInClear()
    {
        ServiceFixture fixture;
        // Created before the login, so that messages logged while the cookies arrive are searched
        // as well.
        LogCapture log;
        auto client = loggedInClient(fixture);
        const QByteArray onDisk = preferenceFileBytes();
        // Without this check, an unreadable file would pass the searches below, since an empty
        // array contains no cookie value.
        QVERIFY(!onDisk.isEmpty());
        for (const QString &name : client->cookies().names()) {
            const QString value = client->cookies().value(name);
            QVERIFY2(!onDisk.contains(value.toUtf8()), qPrintable(name));
            QVERIFY2(!log.all().contains(value), qPrintable(name));
        }
        // The names must not show either: the jar is protected as a whole, not value by value.
        QVERIFY(!onDisk.contains("SESSDATA"));
        struct stat info{};
        QCOMPARE(::stat(QFile::encodeName(fixture.prefs.filePath("cookies.key")).constData(), &info), 0);
        // The mask drops the file type bits from st_mode. What remains, 0600, lets the owner read
        // and write and gives group and others nothing.
        QCOMPARE(info.st_mode & 0777, 0600u);
    }

    void plainJarIsReadAndReplacedByProtectedForm()
    {
        ServiceFixture fixture;
        // A jar in plain JSON, put straight into the store before the client is made, because
        // init() is what reads it.
        Preferences::store().setValue("cookies", "{\"buvid3\":\"old-b3\",\"SESSDATA\":\"tok\"}");
        auto client = fixture.newClient();
        test::await(client->init());
        QCOMPARE(client->_cookieHeader(), QStringLiteral("buvid3=old-b3; SESSDATA=tok"));
        // The jar has buvid3 but no buvid4, and that is enough for init() to skip fetching device
        // cookies.
        QVERIFY(fixture.sim.requestsTo(spi).isEmpty());

        // Logging out changes the jar and so has it saved. The text stored afterwards is protected
        // and holds buvid3 without SESSDATA.
        test::await(client->logout());
        const QString stored = Preferences::store().value("cookies").toString();
        QVERIFY(!stored.contains("old-b3"));
        QCOMPARE(CookieJarStore::decode(stored)->header(), QStringLiteral("buvid3=old-b3"));
    }

    void unreadableJarStartsEmpty_data()
    {
        QTest::addColumn<bool>("loseKey");
        QTest::addColumn<QString>("stored");
        // The second column is unused in this row: the jar's text stays as the login saved it, and
        // just the key goes missing.
        QTest::newRow("key file lost") << true << QString();
        QTest::newRow("damaged protected text") << false << "protected:AAAAbroken";
        QTest::newRow("neither form") << false << "SESSDATA=tok";
        // Valid JSON, but a cookie's value must be a string. One wrong entry makes the whole jar
        // unreadable; it is not skipped or turned into "42".
        QTest::newRow("JSON with a number") << false << "{\"SESSDATA\":42}";
    }
    void unreadableJarStartsEmpty()
    {
        QFETCH(bool, loseKey);
        QFETCH(QString, stored);
        ServiceFixture fixture;
        // The login leaves a good jar and its key behind, which the row then spoils. The token is
        // kept to search the log for it later.
        const QString token = loggedInClient(fixture)->cookies().value("SESSDATA");
        if (loseKey)
            QVERIFY(QFile::remove(fixture.prefs.filePath("cookies.key")));
        else
            Preferences::store().setValue("cookies", stored);

        // Starts after the login, so the message searched for below can come from the new client
        // alone.
        LogCapture log;
        auto next = fixture.newClient();
        test::await(next->init());
        QVERIFY(!next->cookies().contains("SESSDATA"));
        QVERIFY(next->cookies().contains("buvid3")); // fetched afresh
        QVERIFY(log.all().contains("could not be read"));
        // The report of an unreadable jar must not quote the session it held.
        QVERIFY(!log.all().contains(token));
    }
};

QTEST_GUILESS_MAIN(TestBiliClient)
#include "tst_biliclient.moc"

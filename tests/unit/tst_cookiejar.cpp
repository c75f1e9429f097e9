/*
 * Checks that a cookie jar keeps names and values in the order they first came in, whichever way
 * they enter or leave. Cookies go in through set(), Set-Cookie headers or JSON, and come out as
 * name and value pairs, as one Cookie header text or as JSON. The tests compare whole ordered
 * lists or exact text, so a lost, extra or moved entry fails them.
 */
#include "service/CookieJar.h"

#include <QTest>

using Entries = QList<std::pair<QString, QString>>;

class TestCookieJar : public QObject
{
    Q_OBJECT

    static Entries entries(const CookieJar &jar)
    {
        // A list of pairs, not a map, because a map would sort the names and hide a change of
        // order.
        Entries result;
        for (const QString &name : jar.names())
            result.append({name, jar.value(name)});
        return result;
    }

private slots:
    void absorbsSetCookies_data()
    {
        QTest::addColumn<CookieJar::Headers>("headers");
        QTest::addColumn<Entries>("expected");

        QTest::newRow("attributes ignored, name and value trimmed")
            << CookieJar::Headers{{"Set-Cookie", " SESSDATA = abc%2C123 ; Path=/; Domain=bilibili.com; HttpOnly"}}
            << Entries{{"SESSDATA", "abc%2C123"}};
        QTest::newRow("several headers in order, name in any case")
            << CookieJar::Headers{{"set-cookie", "a=1"}, {"Content-Type", "x=y"}, {"SET-COOKIE", "b=2; Secure"}}
            << Entries{{"a", "1"}, {"b", "2"}};
        // The Expires date holds a comma itself, so joined cookies can be split at the newline but
        // not at commas.
        QTest::newRow("Qt's newline-joined values")
            << CookieJar::Headers{{"Set-Cookie", "a=1; Path=/\nb=2; Expires=Wed, 21 Oct 2026 07:28:00 GMT"}}
            << Entries{{"a", "1"}, {"b", "2"}};
        QTest::newRow("no equals sign or leading equals sign ignored")
            << CookieJar::Headers{{"Set-Cookie", "novalue; Path=/"}, {"Set-Cookie", "=orphan"}, {"Set-Cookie", "ok=1"}}
            << Entries{{"ok", "1"}};
        QTest::newRow("a blank name is no name")
            << CookieJar::Headers{{"Set-Cookie", "  =x; Path=/"}, {"Set-Cookie", "ok=1"}} << Entries{{"ok", "1"}};
        QTest::newRow("empty value kept as empty text")
            << CookieJar::Headers{{"Set-Cookie", "sid=; Path=/"}} << Entries{{"sid", ""}};
        // Expiry attributes are ignored like the others, so a header by which a server deletes a
        // cookie stores its value here.
        QTest::newRow("an expired cookie is still stored")
            << CookieJar::Headers{{"Set-Cookie", "old=gone; Expires=Thu, 01 Jan 1970 00:00:00 GMT; Max-Age=0"}}
            << Entries{{"old", "gone"}};
        // The first equals sign alone divides name from value: tok=a=b== gives tok and a=b==.
        QTest::newRow("value may hold equals signs")
            << CookieJar::Headers{{"Set-Cookie", "tok=a=b==; Path=/"}} << Entries{{"tok", "a=b=="}};
    }
    void absorbsSetCookies()
    {
        QFETCH(CookieJar::Headers, headers);
        QFETCH(Entries, expected);
        CookieJar jar;
        jar.absorbSetCookies(headers);
        QCOMPARE(entries(jar), expected);
    }

    void replacedValueKeepsItsPlace()
    {
        CookieJar jar;
        jar.set("buvid3", "d1");
        jar.set("SESSDATA", "s1");
        // buvid3 is overwritten where it stands, ahead of SESSDATA, while the new bili_jct goes to
        // the end.
        jar.absorbSetCookies({{"Set-Cookie", "buvid3=d2"}, {"Set-Cookie", "bili_jct=j"}});
        QCOMPARE(jar.header(), QStringLiteral("buvid3=d2; SESSDATA=s1; bili_jct=j"));
        QCOMPARE(CookieJar().header(), QString());
    }

    void retainOnlyKeepsNamedEntries()
    {
        CookieJar jar;
        for (const char *name : {"SESSDATA", "buvid4", "bili_jct", "buvid3"})
            jar.set(name, QStringLiteral("v-") + name);
        // The names are given in the other order than they are stored; the jar's order wins, so
        // buvid4 stays ahead of buvid3.
        jar.retainOnly({"buvid3", "buvid4"});
        const Entries expected{{"buvid4", "v-buvid4"}, {"buvid3", "v-buvid3"}};
        QCOMPARE(entries(jar), expected);
    }

    void jsonKeepsOrderAndText()
    {
        CookieJar jar;
        // zeta goes in before alpha because QJsonObject sorts its keys: a jar written through one
        // would fail the exact comparison below.
        jar.set("zeta", "1");
        jar.set("alpha", "quote\" back\\slash 儿童");
        jar.set("mid", "");
        const QByteArray json = jar.toJson();
        QCOMPARE(json, QByteArray("{\"zeta\":\"1\",\"alpha\":\"quote\\\" back\\\\slash 儿童\",\"mid\":\"\"}"));
        const auto read = CookieJar::fromJson(json);
        QVERIFY(read);
        QCOMPARE(entries(*read), entries(jar));
    }

    void jsonRefusesOtherShapes_data()
    {
        QTest::addColumn<QByteArray>("json");
        // One value that is not text refuses the whole object, although the first member alone
        // would do.
        QTest::newRow("number value") << QByteArray("{\"a\":\"1\",\"b\":2}");
        QTest::newRow("nested object") << QByteArray("{\"a\":{\"b\":\"c\"}}");
        QTest::newRow("array") << QByteArray("[\"a\",\"b\"]");
        QTest::newRow("broken") << QByteArray("{\"a\":\"1\"");
    }
    void jsonRefusesOtherShapes()
    {
        QFETCH(QByteArray, json);
        QVERIFY(!CookieJar::fromJson(json));
    }
};

QTEST_GUILESS_MAIN(TestCookieJar)
#include "tst_cookiejar.moc"

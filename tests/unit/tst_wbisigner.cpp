/*
 * Checks request signing at two levels: the WbiSigner functions against a fixed example and a
 * separate computation, and whole client requests against a simulated service. Signing keeps the
 * caller's parameters in their order and appends wts, then w_rid, while the hash is taken over a
 * sorted and stripped form. The request tests inspect what the simulator received. The key comes
 * from an account check, and when that fails the request still goes out, without a signature.
 */
#include "Await.h"
#include "FakeClock.h"
#include "ServiceFixture.h"
#include "service/WbiSigner.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTest>

namespace {

// The documented algorithm written out independently: encodeURIComponent
// after removing !'()* from values, keys sorted, MD5 over query + key.
QString referenceRid(QueryParams params, const QString &mixinKey)
{
    // Sorts its own copy, so the caller's list keeps its order. The caller must have added wts
    // already, because it is hashed in its sorted place.
    std::sort(params.begin(), params.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList pieces;
    for (auto [key, value] : params) {
        value.remove(QRegularExpression(QStringLiteral("[!'()*]")));
        // The excluded characters stay literal, as encodeURIComponent leaves them. A space becomes
        // %20, not a plus sign, so "a b&c" turns into "a%20b%26c".
        pieces.append(QUrl::toPercentEncoding(key, "!~*'()") + '=' + QUrl::toPercentEncoding(value, "!~*'()"));
    }
    // The key follows the last value directly, with no separator.
    return QCryptographicHash::hash((pieces.join(u'&') + mixinKey).toUtf8(), QCryptographicHash::Md5).toHex();
}

const QJsonObject okAnswer{{"code", 0}, {"message", "0"}, {"ttl", 1}, {"data", QJsonObject{}}};
const QString documentedMixin = QStringLiteral("ea1db124af3c7062474693fa704f4ff8");

} // namespace

class TestWbiSigner : public QObject
{
    Q_OBJECT

private slots:
    void keyFromUrl_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("key");
        QTest::newRow("png address") << "https://i0.hdslb.com/bfs/wbi/7cd084941338484aae1ad9425b84077c.png"
                                     << "7cd084941338484aae1ad9425b84077c";
        // The key ends at the first dot after the last slash, not at the last dot, which would
        // give "abc.def".
        QTest::newRow("no slash") << "abc.def.png" << "abc";
        QTest::newRow("no dot") << "https://host/path/plainkey" << "plainkey";
    }
    void keyFromUrl()
    {
        QFETCH(QString, address);
        QFETCH(QString, key);
        QCOMPARE(BiliClient::_keyFromUrl(address), key);
    }

    void documentedExample()
    {
        const auto mixin = WbiSigner::mixinKey("7cd084941338484aae1ad9425b84077c", "49233f0f9f75f51d72dbd1aec9d243f7");
        QCOMPARE(mixin, std::optional(documentedMixin));
        // The second key is one character short, 31 instead of 32: the result is empty, not a
        // shortened mixin key.
        QVERIFY(!WbiSigner::mixinKey("7cd084941338484aae1ad9425b84077c", "494549fbe45a9c5245fa8190ad1cd6c"));

        const QueryParams signedParams =
            WbiSigner::sign({{"foo", "114"}, {"bar", "514"}, {"zab", "1919810"}}, documentedMixin, 1702204169);
        // The hash covers "bar=514&foo=114&wts=1702204169&zab=1919810" plus the key, yet the
        // returned list still begins with foo.
        QCOMPARE(signedParams, (QueryParams{{"foo", "114"}, {"bar", "514"}, {"zab", "1919810"},
                                            {"wts", "1702204169"}, {"w_rid", "8f6f2b5b3d485fe1886cec6a0be8c5d4"}}));
    }

    void matchesReferenceComputation_data()
    {
        QTest::addColumn<QueryParams>("params");
        // Sorted, the keys run aa, wts, wu, wz, zz, so a signer that hashed wts last would fail
        // here.
        QTest::newRow("unsorted keys, wts sorts among them")
            << QueryParams{{"zz", "1"}, {"aa", "2"}, {"wu", "3"}, {"wz", "4"}};
        QTest::newRow("the five removed characters") << QueryParams{{"q", "it's (a) *b*!"}};
        QTest::newRow("space and reserved characters") << QueryParams{{"q", "a b&c=d+e/f?~"}};
        QTest::newRow("non-ASCII text") << QueryParams{{"keyword", "儿童 动画"}, {"emoji", "🐼"}};
        QTest::newRow("plain decimal integers") << QueryParams{{"pn", QString::number(1)}, {"mid", QString::number(3493118)}};
    }
    void matchesReferenceComputation()
    {
        QFETCH(QueryParams, params);
        const QueryParams signedParams = WbiSigner::sign(params, documentedMixin, 1734255000);
        QCOMPARE(signedParams.mid(0, params.size()), params); // sent unchanged, removed characters included
        QCOMPARE(signedParams.at(params.size()), (std::pair<QString, QString>("wts", "1734255000")));
        // The reference gets wts appended just as the signer adds it, and does its own sorting and
        // stripping.
        QCOMPARE(signedParams.last().second,
                 referenceRid(params + QueryParams{{"wts", "1734255000"}}, documentedMixin));
    }

    void signedRequestsReachTheService()
    {
        ServiceFixture fixture;
        // With the real clock the two requests below could fall in different seconds and carry
        // different wts values.
        FakeClock clock;
        auto client = fixture.newClient();
        const QUrl address = fixture.sim.baseUrl().resolved(QUrl("/x/v3/fav/resource/list"));
        // The parentheses are dropped for the hash only. The service must still receive them, and
        // its own check of the signature must agree.
        const QueryParams params{{"media_id", "77"}, {"keyword", "小猪 (1)"}};
        fixture.sim.setAnswer(address.path(), okAnswer);

        // Each request is awaited before the next starts, so the second finds the key that the
        // first one fetched.
        test::await(client->_get(address, params, true));
        test::await(client->_get(address, params, true));

        const auto seen = fixture.sim.requestsTo("/x/v3/fav/resource/list");
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].queryKeys(), (QStringList{"media_id", "keyword", "wts", "w_rid"}));
        QCOMPARE(seen[0].queryValue("keyword"), QStringLiteral("小猪 (1)"));
        QCOMPARE(seen[0].signatureValid, std::optional(true));
        // Same second, same parameters: the same signature.
        QCOMPARE(seen[1].query, seen[0].query);
        // The key came from one account check, made on demand.
        QCOMPARE(fixture.sim.requestsTo("/x/web-interface/nav").size(), 1);
    }

    void withoutKeyRequestsGoOutUnsigned()
    {
        ServiceFixture fixture;
        // The fault is set before the client exists, so no account check can succeed and supply a
        // key.
        fixture.sim.injectFault("/x/web-interface/nav", SimFault::ServerError);
        fixture.sim.setAnswer("/x/v3/fav/folder/info", okAnswer);
        auto client = fixture.newClient();
        test::await(client->_get(fixture.sim.baseUrl().resolved(QUrl("/x/v3/fav/folder/info")), {{"media_id", "9"}}, true));
        const auto seen = fixture.sim.requestsTo("/x/v3/fav/folder/info");
        QCOMPARE(seen.size(), 1);
        // Neither wts nor w_rid may appear: a request without a key is sent plain, not half
        // signed.
        QCOMPARE(seen[0].queryKeys(), QStringList{"media_id"});
        // The failed check must leave the key empty.
        QVERIFY(!client->_mixinKey());
    }
};

QTEST_GUILESS_MAIN(TestWbiSigner)
#include "tst_wbisigner.moc"

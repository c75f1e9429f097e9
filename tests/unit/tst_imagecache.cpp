#include "app/ImageCacheFactory.h"

#include <QAbstractNetworkCache>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

void store(QAbstractNetworkCache *cache, const QString &address, qsizetype bytes)
{
    QNetworkCacheMetaData meta;
    meta.setUrl(QUrl(address));
    meta.setSaveToDisk(true);
    QIODevice *device = cache->prepare(meta);
    QVERIFY(device);
    device->write(QByteArray(bytes, 'x'));
    cache->insert(device);
}

} // namespace

class TestImageCache : public QObject
{
    Q_OBJECT

private slots:
    // The engine makes a manager per loader thread. They must count the
    // folder's content as one: a cache that misses what another stored evicts
    // by a wrong count, and two caches delete each other's files unlocked.
    void managersShareOneCache()
    {
        QTemporaryDir folder;
        ImageCacheFactory factory(folder.path(), 100 * 1024);
        QObject owner;
        QAbstractNetworkCache *first = factory.create(&owner)->cache();
        QAbstractNetworkCache *second = factory.create(&owner)->cache();
        QVERIFY(first && second);

        store(first, "http://covers.test/a.jpg", 1000);
        std::unique_ptr<QIODevice> cover(second->data(QUrl("http://covers.test/a.jpg")));
        QVERIFY(cover);
        QCOMPARE(cover->readAll().size(), 1000);

        const qint64 before = second->cacheSize();
        store(first, "http://covers.test/b.jpg", 1000);
        QVERIFY(second->cacheSize() > before);

        for (int n = 0; n < 12; ++n)
            store(n % 2 ? first : second, QStringLiteral("http://covers.test/big%1.jpg").arg(n), 20 * 1024);
        QCOMPARE(first->cacheSize(), second->cacheSize());
    }
};

QTEST_GUILESS_MAIN(TestImageCache)
#include "tst_imagecache.moc"

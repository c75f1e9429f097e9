#include "app/ImageCacheFactory.h"

#include <QAbstractNetworkCache>
#include <QDirIterator>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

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

qint64 bytesInFolder(const QString &folder)
{
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

} // namespace

class TestImageCache : public QObject
{
    Q_OBJECT

private slots:
    // The engine makes a manager per loader thread: what one stores, the
    // others count, and the folder as a whole stays under the limit.
    void managersShareOneCache()
    {
        QTemporaryDir folder;
        constexpr qint64 limit = 100 * 1024;
        ImageCacheFactory factory(folder.path(), limit);
        QObject owner;
        QAbstractNetworkCache *first = factory.create(&owner)->cache();
        QAbstractNetworkCache *second = factory.create(&owner)->cache();
        QVERIFY(first && second);

        store(first, "http://covers.test/a.jpg", 1000);
        QVERIFY(second->metaData(QUrl("http://covers.test/a.jpg")).isValid());
        const qint64 before = second->cacheSize();
        store(first, "http://covers.test/b.jpg", 1000);
        QVERIFY(second->cacheSize() > before);

        for (int n = 0; n < 12; ++n)
            store(n % 2 ? first : second, QStringLiteral("http://covers.test/big%1.jpg").arg(n), 20 * 1024);
        QVERIFY2(bytesInFolder(folder.path()) <= limit, qPrintable(QString::number(bytesInFolder(folder.path()))));
        QCOMPARE(first->cacheSize(), second->cacheSize());
    }
};

QTEST_GUILESS_MAIN(TestImageCache)
#include "tst_imagecache.moc"

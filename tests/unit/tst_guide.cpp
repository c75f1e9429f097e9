/*
 * Checks the setup guide: the texts of its three steps, built from the keyword list, and the
 * stored flag that says it was shown.
 */
#include "settings/Preferences.h"
#include "ui/Guide.h"

#include <QTemporaryDir>
#include <QTest>

class TestGuide : public QObject
{
    Q_OBJECT

private slots:
    void stepsUseAllAndFirstKeyword()
    {
        // Two keywords tell the uses apart: the first step joins both with a slash, the second
        // names just 儿童.
        const QVariantList steps = Guide::_steps({"儿童", "英语"});
        QCOMPARE(steps.size(), 3);
        const QString first = steps[0].toMap().value("body").toString();
        QVERIFY(first.startsWith("打开哔哩哔哩 App 或网页，创建名字以「儿童/英语」开头的收藏夹。"));
        QVERIFY(first.contains("例如：儿童动画、儿童英语、儿童科普。"));
        QVERIFY(steps[1].toMap().value("body").toString().contains("收藏进「儿童」收藏夹"));
        QCOMPARE(steps[2].toMap().value("title").toString(), QStringLiteral("第三步：孩子只看你选的"));
        QCOMPARE(Guide::_steps({}).size(), 3); // never fails, even without keywords
    }

    void shownFlagPersists()
    {
        QTemporaryDir dir;
        Preferences::useFolder(dir.path());
        QVERIFY(!Guide::guideShown());
        Guide::markGuideShown();
        // Opening the same folder again must not lose the flag set above.
        Preferences::useFolder(dir.path());
        QVERIFY(Guide::guideShown());
    }
};

QTEST_GUILESS_MAIN(TestGuide)
#include "tst_guide.moc"

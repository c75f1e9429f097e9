/*
 * Runs SwitchAwayKeys::swallows over the shared table SwitchAwayCases::cases, one named row per
 * key press, and compares each answer with the one the table expects.
 */
#include "SwitchAwayCases.h"

#include <QTest>

class SwitchAwayKeysTest : public QObject
{
    Q_OBJECT

private slots:
    void swallows_data()
    {
        QTest::addColumn<unsigned>("virtualKey");
        QTest::addColumn<bool>("alt");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<bool>("swallowed");
        for (const auto &c : SwitchAwayCases::cases)
            QTest::newRow(c.name) << c.press.virtualKey << c.press.alt << c.press.ctrl << c.swallowed;
    }

    void swallows()
    {
        QFETCH(unsigned, virtualKey);
        QFETCH(bool, alt);
        QFETCH(bool, ctrl);
        QFETCH(bool, swallowed);
        // The braces build the key press in place, so their order must match its members.
        QCOMPARE(SwitchAwayKeys::swallows({virtualKey, alt, ctrl}), swallowed);
    }
};

QTEST_GUILESS_MAIN(SwitchAwayKeysTest)
#include "tst_switchawaykeys.moc"

/*
 * Swaps in a Qt message handler that appends to a static list, since a handler without captures
 * cannot reach the object; construction empties the list, destruction restores the previous
 * handler.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects every log line while it lives (debug ones included).
class LogCapture
{
public:
    LogCapture()
    {
        lines().clear();
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
            lines().append(message);
        });
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }

    static QStringList &lines()
    {
        static QStringList captured;
        return captured;
    }
    QString all() const { return lines().join(u'\n'); }

private:
    QtMessageHandler m_previous;
};

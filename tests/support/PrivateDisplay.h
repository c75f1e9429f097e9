#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// A virtual display of the test's own, so the windows it starts neither meet
// nor disturb the tests that share the display of ./dev test. Xvfb picks a
// free display number itself and reports it, so parallel starts never clash.
class PrivateDisplay
{
public:
    PrivateDisplay()
    {
        m_server.setProgram(QStringLiteral("Xvfb"));
        m_server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                               QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                               QStringLiteral("tcp")});
        m_server.start();
        while (m_server.waitForReadyRead(30000) && !m_server.canReadLine()) {
        }
        const QByteArray line = m_server.readLine().trimmed();
        if (!line.isEmpty())
            m_name = QStringLiteral(":") + QString::fromLatin1(line);
    }
    ~PrivateDisplay()
    {
        m_server.terminate();
        m_server.waitForFinished(5000);
    }
    PrivateDisplay(const PrivateDisplay &) = delete;
    PrivateDisplay &operator=(const PrivateDisplay &) = delete;

    // Empty when Xvfb did not start.
    QString name() const { return m_name; }

    // This process's environment with the display set to this one.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_name);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return environment;
    }

private:
    QProcess m_server;
    QString m_name;
};

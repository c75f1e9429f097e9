#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// A virtual display of the test's own, so the windows it starts neither meet
// nor disturb the tests that share the display of ./dev test. Xvfb picks a
// free display number itself and reports it, so parallel starts never clash.
// It comes with a session bus of its own: without one, each program started
// on the display launches a bus for it, and a program killed while doing so
// leaves the next ones waiting for ever on a bus that never answers (libmpv's
// audio output asks it through SDL).
class PrivateDisplay
{
public:
    PrivateDisplay()
    {
        m_bus.setProgram(QStringLiteral("dbus-daemon"));
        m_bus.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        m_bus.start();
        while (m_bus.waitForReadyRead(30000) && !m_bus.canReadLine()) {
        }
        m_busAddress = QString::fromLatin1(m_bus.readLine().trimmed());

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
        m_bus.terminate();
        m_bus.waitForFinished(5000);
    }
    PrivateDisplay(const PrivateDisplay &) = delete;
    PrivateDisplay &operator=(const PrivateDisplay &) = delete;

    // Empty when Xvfb or the bus did not start.
    QString name() const { return m_busAddress.isEmpty() ? QString() : m_name; }

    // This process's environment with the display and the session bus set to these.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_name);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
        return environment;
    }

private:
    QProcess m_server;
    QString m_name;
    QProcess m_bus;
    QString m_busAddress;
};

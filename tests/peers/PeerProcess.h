#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A program run in a network namespace with only the environment it is
// given. It is killed when this object goes, and by the kernel when the test
// process dies first.
class PeerProcess
{
public:
    PeerProcess(const QString &networkNamespace, const QStringList &command, const QProcessEnvironment &environment);
    ~PeerProcess();
    PeerProcess(const PeerProcess &) = delete;
    PeerProcess &operator=(const PeerProcess &) = delete;

    // Waits until the program has printed `text`; false when it ended first
    // or `timeoutMs` passed.
    bool waitForOutput(const QString &text, int timeoutMs);
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    // Everything printed so far, for failure messages.
    QString output();

private:
    QProcess m_process;
    QByteArray m_output;
};

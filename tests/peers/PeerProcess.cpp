/*
 * Runs a program inside a network namespace through "ip netns exec" and gathers what it prints,
 * stdout and stderr together. waitForOutput() drives the process by blocking waits, so it needs no
 * event loop.
 */
#include "PeerProcess.h"

#include <QDeadlineTimer>

#include <csignal>
#include <sys/prctl.h>

PeerProcess::PeerProcess(const QString &networkNamespace, const QStringList &command,
                         const QProcessEnvironment &environment)
{
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // "ip netns exec" execs the program itself, so the death signal reaches it.
    m_process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_process.start(QStringLiteral("ip"), QStringList{QStringLiteral("netns"), QStringLiteral("exec"), networkNamespace}
                                              + command);
}

PeerProcess::~PeerProcess()
{
    if (running()) {
        m_process.kill();
        // Waits for the end, so that QProcess isn't destroyed while the program runs.
        m_process.waitForFinished(5000);
    }
}

bool PeerProcess::waitForOutput(const QString &text, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!output().contains(text)) {
        // Tested after the output, so a text printed just before the exit still counts.
        if (!running() || deadline.hasExpired())
            return false;
        m_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
    return true;
}

QString PeerProcess::output()
{
    // readAll() empties the process's buffer, hence the copy kept here. Decoding it whole keeps
    // characters split between two reads intact.
    m_output += m_process.readAll();
    return QString::fromUtf8(m_output);
}

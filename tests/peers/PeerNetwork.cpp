/*
 * Builds a private pair of network namespaces by running the ip tool step by step, and takes it
 * down again in the destructor. create() first clears what dead runs left, recognising it by the
 * process id inside each name, then names everything before making anything, so that a half-built
 * pair can be removed by the same destructor. enterControlEnd() afterwards moves the calling
 * thread into one end. Everything is reported as text, with no Qt event loop involved.
 */
#include "PeerNetwork.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const QString prefix = QStringLiteral("quillo-peers-");
const QString namespaceFolder = QStringLiteral("/run/netns");

struct Result
{
    bool ok = false;
    QString output;
};

// Runs a command to its end with fork and exec: no thread and no event loop
// may exist yet when the pair is built.
Result run(const QStringList &command)
{
    int pipeEnds[2];
    // Close-on-exec drops both original ends in the child at exec; the copies that dup2 makes on
    // stdout and stderr lack the flag and stay open.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return {false, QStringLiteral("pipe: ") + QString::fromLocal8Bit(strerror(errno))};
    std::vector<QByteArray> texts;
    for (const QString &part : command)
        texts.push_back(part.toLocal8Bit());
    // Points into the buffers of texts, which must stay untouched until the exec. The null at the
    // end is what execvp stops at.
    std::vector<char *> argv;
    for (QByteArray &text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(pipeEnds[1], STDERR_FILENO);
        execvp(argv[0], argv.data());
        // Reached only when the exec failed. _exit skips the exit handlers and stream buffers
        // inherited from the parent; 127 is the shell's code for a command not found, and is
        // turned into a message below.
        _exit(127);
    }
    // While the parent holds a write end, read() would never see the end of the output.
    close(pipeEnds[1]);
    QByteArray output;
    char buffer[4096];
    // Read to the end before waiting: a child that fills the pipe blocks until someone empties it,
    // and would never exit.
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        output.append(buffer, got);
    }
    close(pipeEnds[0]);
    if (child < 0)
        return {false, QStringLiteral("fork: ") + QString::fromLocal8Bit(strerror(errno))};
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    QString text = QString::fromLocal8Bit(output).trimmed();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127 && text.isEmpty())
        text = command.first() + QStringLiteral(" cannot be run");
    return {ok, text};
}

Result ip(const QStringList &arguments)
{
    return run(QStringList{QStringLiteral("ip")} + arguments);
}

// Kills what runs in a namespace, then deletes it.
void remove(const QString &name)
{
    const Result pids = ip({QStringLiteral("netns"), QStringLiteral("pids"), name});
    // The bounds matter: text that is no number becomes 0, and kill(0) would hit this whole
    // process group. This process itself is listed once it has entered the control end.
    if (pids.ok)
        for (const QString &pid : pids.output.split(u'\n', Qt::SkipEmptyParts))
            if (const int number = pid.trimmed().toInt(); number > 1 && number != getpid())
                ::kill(number, SIGKILL);
    ip({QStringLiteral("netns"), QStringLiteral("delete"), name});
}

bool ownerIsGone(const QString &name)
{
    // For "quillo-peers-4711-cp" the part after the prefix is "4711-cp", and its first section
    // gives 4711. Signal 0 only probes; any error but ESRCH means that the process still exists,
    // so its namespace is left alone.
    const int owner = name.mid(prefix.size()).section(u'-', 0, 0).toInt();
    return owner > 0 && ::kill(owner, 0) != 0 && errno == ESRCH;
}

// Namespaces and folders of runs whose process is gone: a crash skips the destructors.
void removeLeftovers()
{
    for (const QString &name : QDir(namespaceFolder).entryList({prefix + u'*'}, QDir::Files | QDir::System))
        if (ownerIsGone(name))
            remove(name);
    QDir temp = QDir::temp();
    for (const QString &name : temp.entryList({prefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot))
        if (ownerIsGone(name))
            QDir(temp.filePath(name)).removeRecursively();
}

} // namespace

QString PeerNetwork::folderTemplate()
{
    return QDir::temp().filePath(prefix + QString::number(getpid()) + QStringLiteral("-XXXXXX"));
}

std::variant<std::unique_ptr<PeerNetwork>, QString> PeerNetwork::create()
{
    if (geteuid() != 0)
        return QStringLiteral("network namespaces need root (CAP_NET_ADMIN, CAP_SYS_ADMIN)");
    removeLeftovers();

    // From here on every early return destroys this object, and with it whatever the steps have
    // made.
    std::unique_ptr<PeerNetwork> network(new PeerNetwork);
    const QString pid = QString::number(getpid());
    network->m_controlNamespace = prefix + pid + QStringLiteral("-cp");
    network->m_tvNamespace = prefix + pid + QStringLiteral("-tv");
    // Interface names have at most 15 characters.
    network->m_controlInterface = QStringLiteral("qp%1c").arg(pid);
    network->m_tvInterface = QStringLiteral("qp%1t").arg(pid);

    const QString &cp = network->m_controlNamespace;
    const QString &tv = network->m_tvNamespace;
    const QString &cpIf = network->m_controlInterface;
    const QString &tvIf = network->m_tvInterface;
    // Without duplicate address detection the link-local IPv6 address is
    // usable at once; with it gmediarender fails to bind for a minute.
    const auto noDad = [](const QString &ns, const QString &interface) {
        return QStringList{QStringLiteral("netns"), QStringLiteral("exec"), ns, QStringLiteral("sh"),
                           QStringLiteral("-c"),
                           QStringLiteral("echo 0 > /proc/sys/net/ipv6/conf/%1/accept_dad").arg(interface)};
    };
    // The order counts: the namespaces exist before the link is put into them, address detection
    // is off before the interfaces come up, and routes come last because the kernel refuses one
    // through an interface that is down.
    const QList<QStringList> steps{
        {"netns", "add", cp},
        {"netns", "add", tv},
        {"link", "add", "name", cpIf, "netns", cp, "type", "veth", "peer", "name", tvIf, "netns", tv},
        noDad(cp, cpIf),
        noDad(tv, tvIf),
        {"-n", cp, "address", "add", controlAddress + "/30", "dev", cpIf},
        {"-n", tv, "address", "add", tvAddress + "/30", "dev", tvIf},
        {"-n", cp, "link", "set", "lo", "up"},
        {"-n", tv, "link", "set", "lo", "up"},
        {"-n", cp, "link", "set", cpIf, "up"},
        {"-n", tv, "link", "set", tvIf, "up"},
        // Multicast needs a route; the link is the only way out of either end.
        {"-n", cp, "route", "add", "239.255.255.250/32", "dev", cpIf},
        {"-n", tv, "route", "add", "239.255.255.250/32", "dev", tvIf},
    };
    for (const QStringList &step : steps)
        if (const Result result = ip(step); !result.ok)
            return QStringLiteral("ip ") + step.join(u' ') + QStringLiteral(": ") + result.output; // the destructor removes what was made
    return network;
}

PeerNetwork::~PeerNetwork()
{
    // The check skips a namespace that a failed create() never got to.
    for (const QString *name : {&m_tvNamespace, &m_controlNamespace})
        if (!name->isEmpty() && QFile::exists(namespaceFolder + u'/' + *name))
            remove(*name);
}

std::optional<QString> PeerNetwork::enterControlEnd() const
{
    const QByteArray path = (namespaceFolder + u'/' + m_controlNamespace).toLocal8Bit();
    const int fd = open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("open %1: %2").arg(QString::fromLocal8Bit(path), QString::fromLocal8Bit(strerror(errno)));
    const bool entered = setns(fd, CLONE_NEWNET) == 0;
    // Kept before close(), which may overwrite errno.
    const int error = errno;
    close(fd);
    if (!entered)
        return QStringLiteral("setns: ") + QString::fromLocal8Bit(strerror(error));
    return std::nullopt;
}

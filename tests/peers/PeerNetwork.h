#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <variant>

// Two network namespaces of this process's own, joined by a veth link with a
// private /30: the control point's end and the TVs' end. Nothing else is
// reachable from either, so SSDP sent in them never leaves the pair. Needs
// root (CAP_NET_ADMIN and CAP_SYS_ADMIN) and iproute2.
class PeerNetwork
{
public:
    static inline const QString controlAddress = QStringLiteral("169.254.77.1");
    static inline const QString tvAddress = QStringLiteral("169.254.77.2");

    // Builds the pair, after removing what crashed runs left behind. Yields
    // the reason when it cannot: not root, no iproute2, a kernel without
    // namespaces. Call it before any thread runs.
    static std::variant<std::unique_ptr<PeerNetwork>, QString> create();
    // Deletes both namespaces (which takes the link with them) and kills
    // whatever still runs in the TVs' one.
    ~PeerNetwork();
    PeerNetwork(const PeerNetwork &) = delete;
    PeerNetwork &operator=(const PeerNetwork &) = delete;

    // A QTemporaryDir template for the run's files, removed with the
    // leftovers when a run crashed.
    static QString folderTemplate();

    // Moves the calling thread into the control point's end; threads and
    // sockets made later are born there. Yields the reason when it fails.
    std::optional<QString> enterControlEnd() const;

    const QString &tvNamespace() const { return m_tvNamespace; }
    const QString &controlInterface() const { return m_controlInterface; }
    const QString &tvInterface() const { return m_tvInterface; }

private:
    PeerNetwork() = default;

    QString m_controlNamespace;
    QString m_tvNamespace;
    QString m_controlInterface;
    QString m_tvInterface;
};

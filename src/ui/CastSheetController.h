#pragma once

#include "cast/CastRequest.h"
#include "cast/DeviceDiscovery.h"

#include <QCoro/QCoroTask>
#include <QNetworkInterface>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

class CastSession;

// The device picker: searches the network while it is shown, lists the TVs
// found and starts the video on the one picked, or moves a cast of this very
// video over to it at the same position. Also offers to stop casting.
class CastSheetController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // The spinner beside the title.
    Q_PROPERTY(bool searching READ searching NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    // One label per device offered, in the order pick() takes.
    Q_PROPERTY(QStringList deviceLabels READ deviceLabels NOTIFY changed)
    Q_PROPERTY(bool canStop READ canStop NOTIFY changed)
    Q_PROPERTY(bool connecting READ connecting NOTIFY changed)

public:
    explicit CastSheetController(QObject *parent = nullptr);
    CastSheetController(CastSession &session, QNetworkInterface searchInterface, QObject *parent = nullptr);
    ~CastSheetController() override;

    // What a pick starts; `onStarted` runs once a new cast has started, even
    // when the sheet has closed by then.
    void setRequest(CastRequest request, std::function<void()> onStarted);

    void classBegin() override {}
    void componentComplete() override;

    QString title() const;
    bool searching() const { return !_casting(); }
    QString message() const;
    QStringList deviceLabels() const;
    bool canStop() const { return _casting(); }
    bool connecting() const { return m_connecting; }

    Q_INVOKABLE void pick(int row) { _cast(_offered().value(row)); }
    Q_INVOKABLE void stopCasting();

signals:
    void changed();
    // The sheet has done its job and goes.
    void closeRequested();

private:
    friend class TestCastSheet;

    bool _casting() const;
    QList<std::shared_ptr<Renderer>> _offered() const;
    void _search();
    void _onSession() { emit changed(); }
    QCoro::Task<> _cast(std::shared_ptr<Renderer> renderer);

    CastSession &m_session;
    DeviceDiscovery m_discovery;
    CastRequest m_request;
    std::function<void()> m_onStarted;
    QList<std::shared_ptr<Renderer>> m_devices;
    bool m_connecting = false;
    std::optional<QString> m_error;
};

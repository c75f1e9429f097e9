/*
 * Runs device discovery from componentComplete() until destruction and casts the stored request to
 * the device picked. setRequest() has to come before a pick. Discovery results land in m_devices,
 * and _offered() derives from them the rows that both deviceLabels() and pick() go by. _cast()
 * then moves the running cast or starts a new one, and asks for the sheet to be closed when that
 * succeeds.
 */
#include "CastSheetController.h"

#include "base/AppError.h"
#include "cast/CastNetwork.h"
#include "cast/CastSession.h"

#include <QPointer>

CastSheetController::CastSheetController(QObject *parent)
    : CastSheetController(CastSession::i(), CastNetwork::searchInterface(), parent)
{
}

CastSheetController::CastSheetController(CastSession &session, QNetworkInterface searchInterface, QObject *parent)
    : QObject(parent), m_session(session), m_discovery(std::move(searchInterface))
{
}

CastSheetController::~CastSheetController()
{
    m_discovery.stop();
}

void CastSheetController::setRequest(CastRequest request, std::function<void()> onStarted)
{
    m_request = std::move(request);
    m_onStarted = std::move(onStarted);
}

void CastSheetController::componentComplete()
{
    connect(&m_session, &CastSession::changed, this, &CastSheetController::_onSession);
    _search();
}

void CastSheetController::_search()
{
    // Connected before start(), so a device announced during that call is not missed.
    connect(&m_discovery, &DeviceDiscovery::devicesChanged, this, [this] {
        m_devices = m_discovery.devices();
        emit changed();
    });
    try {
        m_discovery.start();
    } catch (const AppError &e) {
        m_error = QStringLiteral("搜索设备失败：") + e.text();
        emit changed();
    }
}

bool CastSheetController::_casting() const
{
    return m_session.connected();
}

// Rows are positions in this list, not in m_devices. With A, B and C found and B the current TV,
// row 1 is C, so labels and picks must both come from here.
QList<std::shared_ptr<Renderer>> CastSheetController::_offered() const
{
    if (!_casting())
        return m_devices;
    // Another TV of the same name could not be told apart from the current one.
    const QString current = m_session.device()->friendlyName();
    QList<std::shared_ptr<Renderer>> others;
    for (const std::shared_ptr<Renderer> &device : m_devices)
        if (device->friendlyName() != current)
            others.append(device);
    return others;
}

QString CastSheetController::title() const
{
    if (_casting())
        return QStringLiteral("正在投屏到「") + m_session.device()->friendlyName() + QStringLiteral("」");
    return QStringLiteral("选择投屏设备");
}

QString CastSheetController::message() const
{
    // The order sets the priority: an error hides all other texts, which is why _cast() clears it
    // before a new attempt.
    if (m_error)
        return *m_error;
    if (m_connecting)
        return QStringLiteral("正在连接…");
    if (_casting())
        return _offered().isEmpty() ? QStringLiteral("正在搜索其他可投屏的设备…")
                                    : QStringLiteral("点其他设备可直接换过去接着播");
    if (m_devices.isEmpty())
        return QStringLiteral("正在搜索局域网里的电视/投屏设备…\n请确认手机和电视连着同一个 Wi-Fi");
    return {};
}

QStringList CastSheetController::deviceLabels() const
{
    QStringList labels;
    for (const std::shared_ptr<Renderer> &device : _offered())
        labels.append(_casting() ? QStringLiteral("换到「") + device->friendlyName() + QStringLiteral("」")
                                 : device->friendlyName());
    return labels;
}

void CastSheetController::stopCasting()
{
    m_session.stop();
    emit closeRequested();
}

QCoro::Task<> CastSheetController::_cast(std::shared_ptr<Renderer> renderer)
{
    // The renderer is null when pick() was given a row outside the list. While one attempt is
    // pending, further picks are dropped.
    if (!renderer || m_connecting)
        co_return;
    QPointer<CastSheetController> self(this);
    m_connecting = true;
    m_error.reset();
    emit changed();
    // Copied because the sheet, and its members with it, can be destroyed during the awaits below,
    // while the callback must still run.
    const CastRequest request = m_request;
    const std::function<void()> onStarted = m_onStarted;
    std::optional<QString> failure;
    try {
        // A cast of the same video is handed over; any other case is a new start, and only that
        // runs the callback.
        if (m_session.connected() && m_session.bvid() == request.bvid) {
            co_await m_session.switchDevice(renderer);
        } else {
            co_await m_session.start(renderer, request);
            if (onStarted)
                onStarted();
        }
    } catch (const AppError &e) {
        failure = QStringLiteral("投屏失败：") + e.text();
    }
    // Members are used again below, so a sheet destroyed in the meantime ends here.
    if (!self)
        co_return;
    m_connecting = false;
    m_error = failure;
    emit changed();
    if (!failure)
        emit closeRequested();
}

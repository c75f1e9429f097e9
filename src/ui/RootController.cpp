#include "RootController.h"

#include "Session.h"
#include "base/AppError.h"
#include "service/BiliClient.h"
#include "service/ServiceLogging.h"
#include "settings/AppSettings.h"

#include <QPointer>

RootController::RootController(QObject *parent) : RootController(BiliClient::i(), Session::i(), parent)
{
}

RootController::RootController(BiliClient &client, Session &session, QObject *parent)
    : QObject(parent), m_client(client)
{
    connect(&session, &Session::ended, this, [this] { _setState(State::LoggedOut); });
}

QCoro::Task<> RootController::bootstrap()
{
    // The gate may go away while this runs; the client does not.
    QPointer<RootController> self(this);
    BiliClient &client = m_client;
    bool loggedIn = false;
    try {
        AppSettings::i().load();
        co_await client.init();
        loggedIn = co_await client.checkLogin();
    } catch (const std::exception &error) {
        // Any failure leads to the login page; the stored cookies stay for the next start.
        qCDebug(lcService) << "login check failed:" << error.what();
    }
    if (self)
        _setState(loggedIn ? State::LoggedIn : State::LoggedOut);
}

void RootController::onLoggedIn()
{
    _setState(State::LoggedIn);
}

void RootController::_setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

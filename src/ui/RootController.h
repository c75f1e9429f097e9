#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class BiliClient;

// The root gate: a loading view until the stored session has been checked,
// then the main shell or the login page.
class RootController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)

public:
    enum class State { Checking, LoggedIn, LoggedOut };
    Q_ENUM(State)

    explicit RootController(QObject *parent = nullptr);
    RootController(BiliClient &client, QObject *parent = nullptr);

    State state() const { return m_state; }

    // Loads settings, restores the session and asks the service; never throws.
    QCoro::Task<> bootstrap();

public slots:
    void onLoggedIn();
    void onLogout();

signals:
    void stateChanged();

private:
    void setState(State state);

    BiliClient &m_client;
    State m_state = State::Checking;
};

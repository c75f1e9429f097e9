#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

class BiliClient;
class Session;

// The root gate: a loading view until the stored session has been checked,
// then the main shell or the login page.
class RootController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)

public:
    enum class State { Checking, LoggedIn, LoggedOut };
    Q_ENUM(State)

    explicit RootController(QObject *parent = nullptr);
    // The gate turns to the login page when `session` ends.
    RootController(BiliClient &client, Session &session, QObject *parent = nullptr);

    // Checks the stored session once QML has set the gate up.
    void classBegin() override {}
    void componentComplete() override { bootstrap(); }

    State state() const { return m_state; }

    // Loads settings, restores the session and asks the service; never throws.
    QCoro::Task<> bootstrap();

public slots:
    void onLoggedIn();

signals:
    void stateChanged();

private:
    void _setState(State state);

    BiliClient &m_client;
    State m_state = State::Checking;
};

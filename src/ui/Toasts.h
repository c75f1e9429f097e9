#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QQmlListProperty>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// One notice: shown after its first frame, hidden at 3 s, gone at 3.4 s.
class ToastNotice : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by Toasts")
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)

public:
    ToastNotice(QString message, QObject *parent) : QObject(parent), m_message(std::move(message)) {}

    QString message() const { return m_message; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);

signals:
    void visibleChanged();

private:
    QString m_message;
    bool m_visible = false;
};

// The notices currently on screen, newest last (drawn on top). Every notice
// lives on its own schedule; none replaces another.
class Toasts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QQmlListProperty<ToastNotice> notices READ qmlNotices NOTIFY noticesChanged)

public:
    static Toasts &i();
    static Toasts *create(QQmlEngine *, QJSEngine *);

    const QList<ToastNotice *> &notices() const { return m_notices; }
    QQmlListProperty<ToastNotice> qmlNotices();
    Q_INVOKABLE void show(const QString &message);

signals:
    void noticesChanged();

private:
    // Not default-constructible, so QML takes the instance from create().
    explicit Toasts(QObject *parent) : QObject(parent) {}
    QCoro::Task<> _run(ToastNotice *notice);

    QList<ToastNotice *> m_notices;
};

// Shows a short notice above the bottom of the screen.
inline void showToast(const QString &message)
{
    Toasts::i().show(message);
}

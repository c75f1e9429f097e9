#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QQmlEngine;
class QJSEngine;

// The root navigator: the one stack of pages below the title bar. Services
// (the lock screen, the PIN prompt) reach the screen through it.
class Navigator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)

public:
    // Deliberately no default constructor: QML would build an instance of its
    // own instead of asking create() for this one.
    explicit Navigator(QObject *parent) : QObject(parent) {}
    static Navigator &i();
    static Navigator *create(QQmlEngine *, QJSEngine *);

    // Called once by the application's QML with its StackView.
    Q_INVOKABLE void attach(QQuickItem *stackView);
    bool isAttached() const { return m_stack; }

    // Pushes a page from a QML file of the application's module (e.g. "LockPage").
    Q_INVOKABLE QQuickItem *push(const QString &page, const QVariantMap &properties = {});
    // Removes `page` and every page above it; the home page stays.
    Q_INVOKABLE void remove(QQuickItem *page);
    int depth() const;

    // Opens a modal dialog from a QML file of the module over the pages and
    // waits for its answer. The dialog receives a DialogReply as its `reply`
    // property and completes it; nothing comes back when it was dismissed,
    // destroyed, or when no stack is attached.
    QCoro::Task<std::optional<QVariant>> openDialog(QString dialog, QVariantMap properties);

signals:
    void depthChanged();

private:
    QPointer<QQuickItem> m_stack;
};

/*
 * Drives the QML page stack and its modal dialogs from C++. attach() stores the stack that the
 * other calls work on; before that, or once the stack is destroyed, they do nothing or return
 * empty values. openDialog() is a coroutine: it hands the popup a DialogReply living in its own
 * frame, waits for that reply to finish, then disposes of the popup and returns the answer.
 */
#include "Navigator.h"

#include "base/QmlShared.h"

#include "DialogReply.h"

#include <QCoroSignal>
#include <QQmlComponent>
#include <QQmlEngine>

Navigator &Navigator::i()
{
    static Navigator navigator(nullptr);
    return navigator;
}

Navigator *Navigator::create(QQmlEngine *, QJSEngine *)
{
    return shareWithQml(i());
}

void Navigator::attach(QQuickItem *stackView)
{
    m_stack = stackView;
    // Connected by name, since QQuickItem, the static type here, declares no depthChanged signal.
    connect(stackView, SIGNAL(depthChanged()), this, SIGNAL(depthChanged()));
}

// StackView's own methods take script arguments, so the QML side offers
// pushPage/removePage for C++ to call.
QQuickItem *Navigator::push(const QString &page, const QVariantMap &properties)
{
    if (!m_stack)
        return nullptr;
    QVariant pushed;
    QMetaObject::invokeMethod(m_stack, "pushPage", Q_RETURN_ARG(QVariant, pushed),
                              Q_ARG(QVariant, QStringLiteral("qrc:/Quillo/%1.qml").arg(page)),
                              Q_ARG(QVariant, properties));
    return pushed.value<QQuickItem *>();
}

void Navigator::remove(QQuickItem *page)
{
    if (m_stack && page)
        QMetaObject::invokeMethod(m_stack, "removePage", Q_ARG(QVariant, QVariant::fromValue(page)));
}

int Navigator::depth() const
{
    return m_stack ? m_stack->property("depth").toInt() : 0;
}

QCoro::Task<std::optional<QVariant>> Navigator::openDialog(QString dialog, QVariantMap properties)
{
    QQmlEngine *engine = m_stack ? qmlEngine(m_stack) : nullptr;
    if (!engine)
        co_return std::nullopt;
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Quillo/%1.qml").arg(dialog)));
    DialogReply reply;
    properties.insert(QStringLiteral("reply"), QVariant::fromValue(&reply));
    properties.insert(QStringLiteral("parent"), QVariant::fromValue(m_stack.data()));
    QPointer<QObject> popup = component.createWithInitialProperties(properties);
    if (!popup) {
        qWarning().noquote() << component.errorString();
        co_return std::nullopt;
    }
    QQmlEngine::setObjectOwnership(popup, QQmlEngine::CppOwnership);
    // Goes with the stack, and then counts as dismissed.
    popup->setParent(m_stack);
    connect(popup, &QObject::destroyed, &reply, &DialogReply::dismiss);
    QMetaObject::invokeMethod(popup, "open");

    // The reply may be done by the time "open" returns, and waiting for a signal already sent
    // would never end.
    if (!reply.isDone())
        co_await qCoro(&reply, &DialogReply::finished);
    // Null when the stack was destroyed during the wait and took the popup, its child, with it.
    if (popup) {
        // From here on the popup's destruction no longer counts as a dismissal.
        popup->disconnect(&reply);
        // Let it finish closing before it goes.
        if (popup->property("visible").toBool()) {
            connect(popup, SIGNAL(closed()), popup, SLOT(deleteLater()));
            QMetaObject::invokeMethod(popup, "close");
        } else {
            popup->deleteLater();
        }
    }
    co_return reply.takeAnswer();
}

#pragma once

#include "base/Screens.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QQmlEngine;
class QJSEngine;
class QQuickItem;
Q_MOC_INCLUDE(<QQuickItem>)

// The root navigator: everything shown below the title bar. The pages form a
// stack; above them lie the layers, newest on top: modal dialogs and the lock
// page. Only the top layer (or, with none, the pages) takes input. It is the
// one place that knows the screens' QML files and their properties.
class Navigator : public Screens
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)

public:
    // Deliberately no default constructor: QML would build an instance of its
    // own instead of asking create() for this one.
    explicit Navigator(QObject *parent);
    ~Navigator() override;
    static Navigator &i();
    static Navigator *create(QQmlEngine *, QJSEngine *);

    // Called once by the screen area that shows this navigator's pages and
    // layers (Screens.qml), with its level of pages and its level of layers.
    Q_INVOKABLE void attach(QQuickItem *screens, QQuickItem *pages, QQuickItem *layerArea);
    bool isAttached() const;
    // The screen area tells the number of pages on its stack, the home page included.
    Q_INVOKABLE void setDepth(int depth);

    // Pushes a page from a QML file of the application's module (e.g. "PlayerPage").
    Q_INVOKABLE QQuickItem *push(const QString &page, const QVariantMap &properties = {});
    // Removes this one page; the pages above it stay, in their order. The
    // home page and anything that is not a pushed page stay too.
    Q_INVOKABLE void remove(QQuickItem *page);
    int depth() const;

    // Opens a modal dialog from a QML file of the module on top of every page
    // and layer, and waits for its answer. The dialog receives a DialogReply as
    // its `reply` property and completes it; nothing comes back when it was
    // dismissed, destroyed, or when no screen area is attached.
    QCoro::Task<std::optional<QVariant>> openDialog(QString dialog, QVariantMap properties);

    // The layers, bottom to top (for tests and the focus rules).
    QList<QQuickItem *> layers() const;

    bool canShow() const override { return isAttached(); }
    QCoro::Task<std::optional<QString>> askText(TextPrompt prompt) override;
    QCoro::Task<bool> confirm(Confirmation question) override;
    QCoro::Task<std::optional<int>> choose(ActionChoice sheet) override;
    // The lock page slides up over every page and layer shown so far; only
    // hideLockPage takes it away again.
    QObject *showLockPage(QObject *screenTime) override;
    void hideLockPage(QObject *lockPage) override;
    void showToast(const QString &message) override;
    QCoro::Task<> showCastSheet(QObject *player) override;
    QCoro::Task<> showPage(Page page) override;
    void closePage(QObject *page) override;

signals:
    void depthChanged();

    // What the screen area does for its navigator, and only it.
    void pushRequested(QQuickItem *page);
    // Only this page goes; the pages above it stay, in their order.
    void removeRequested(QQuickItem *page);
    void layerOpenRequested(QQuickItem *layer);
    // Once the layer has left, the screen area takes it off the screen, and
    // the navigator releases it.
    void layerCloseRequested(QQuickItem *layer);

private:
    QQuickItem *_createItem(const QString &file, QVariantMap properties, QQuickItem *parent);
    void _showLayer(QQuickItem *layer);
    void _hideLayer(QQuickItem *layer);
    // Input and focus go to the top layer, or to the pages when there is none.
    void _restack();
    void _releaseWhenUnparented(QQuickItem *item);

    QPointer<QQuickItem> m_screens;
    QPointer<QQuickItem> m_pages;
    QPointer<QQuickItem> m_layerArea;
    int m_depth = 0;
    QList<QPointer<QQuickItem>> m_layers;
};

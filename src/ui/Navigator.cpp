#include "Navigator.h"

#include "DialogReply.h"
#include "Toasts.h"
#include "UiLogging.h"
#include "base/QmlShared.h"

#include <QCoroSignal>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

namespace {
QString pageFile(Page page)
{
    switch (page) {
    case Page::Settings:
        return QStringLiteral("SettingsPage");
    case Page::TimeLimit:
        return QStringLiteral("TimeLimitPage");
    case Page::Keywords:
        return QStringLiteral("KeywordsPage");
    }
    Q_UNREACHABLE();
}
} // namespace

Navigator::Navigator(QObject *parent) : Screens(parent)
{
}

Navigator::~Navigator() = default;

Navigator &Navigator::i()
{
    static Navigator navigator(nullptr);
    return navigator;
}

Navigator *Navigator::create(QQmlEngine *, QJSEngine *)
{
    return shareWithQml(i());
}

void Navigator::attach(QQuickItem *screens, QQuickItem *pages, QQuickItem *layerArea)
{
    m_screens = screens;
    m_pages = pages;
    m_layerArea = layerArea;
}

bool Navigator::isAttached() const
{
    return m_screens;
}

void Navigator::setDepth(int depth)
{
    if (depth == m_depth)
        return;
    m_depth = depth;
    emit depthChanged();
}

QQuickItem *Navigator::_createItem(const QString &file, QVariantMap properties, QQuickItem *parent)
{
    QQmlEngine *engine = m_screens ? qmlEngine(m_screens) : nullptr;
    if (!engine)
        return nullptr;
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Quillo/%1.qml").arg(file)));
    if (parent)
        properties.insert(QStringLiteral("parent"), QVariant::fromValue(parent));
    QObject *object = component.createWithInitialProperties(properties);
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        qCWarning(lcUi).noquote() << component.errorString();
        delete object;
        return nullptr;
    }
    // Ours, not the script engine's: it goes when it leaves the screen, or with the screen area.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParent(m_screens);
    return item;
}

// The pages are ours rather than the StackView's, so that a page in the
// middle can leave while the pages above it are taken off and put back.
QQuickItem *Navigator::push(const QString &page, const QVariantMap &properties)
{
    QQuickItem *item = _createItem(page, properties, nullptr);
    if (!item)
        return nullptr;
    _releaseWhenUnparented(item);
    emit pushRequested(item);
    return item;
}

void Navigator::_releaseWhenUnparented(QQuickItem *item)
{
    // The StackView hands a page back without a parent item once it is off the
    // stack (after its exit transition). Re-stacking pages above a removed one
    // hands them back and takes them again at once, so only an item that stays
    // without a parent is released.
    connect(item, &QQuickItem::parentChanged, item, [item](QQuickItem *parent) {
        if (!parent) {
            QMetaObject::invokeMethod(
                item,
                [item] {
                    if (!item->parentItem())
                        item->deleteLater();
                },
                Qt::QueuedConnection);
        }
    });
}

void Navigator::remove(QQuickItem *page)
{
    if (m_screens && page)
        emit removeRequested(page);
}

int Navigator::depth() const
{
    return m_screens ? m_depth : 0;
}

QList<QQuickItem *> Navigator::layers() const
{
    QList<QQuickItem *> shown;
    for (const QPointer<QQuickItem> &layer : m_layers) {
        if (layer)
            shown.append(layer);
    }
    return shown;
}

void Navigator::_showLayer(QQuickItem *layer)
{
    // The newest child of the layer area is drawn and hit first.
    m_layers.append(layer);
    connect(layer, &QObject::destroyed, this, &Navigator::_restack);
    _restack();
    emit layerOpenRequested(layer);
}

void Navigator::_hideLayer(QQuickItem *layer)
{
    if (!m_layers.removeAll(layer))
        return;
    disconnect(layer, &QObject::destroyed, this, &Navigator::_restack);
    _restack();
    // Let it finish leaving before it goes.
    _releaseWhenUnparented(layer);
    emit layerCloseRequested(layer);
}

void Navigator::_restack()
{
    if (!m_screens)
        return; // the screen area is going
    m_layers.removeAll(nullptr);
    for (const QPointer<QQuickItem> &layer : std::as_const(m_layers))
        layer->setEnabled(layer == m_layers.last());
    if (m_pages)
        m_pages->setEnabled(m_layers.isEmpty());
    QQuickItem *top = m_layers.isEmpty() ? m_pages.data() : m_layers.last().data();
    if (top)
        top->forceActiveFocus();
}

QObject *Navigator::showLockPage(QObject *screenTime)
{
    QVariantMap properties;
    properties.insert(QStringLiteral("screenTime"), QVariant::fromValue(screenTime));
    QQuickItem *page = _createItem(QStringLiteral("LockPage"), properties, m_layerArea);
    if (page)
        _showLayer(page);
    return page;
}

void Navigator::hideLockPage(QObject *lockPage)
{
    if (auto *page = qobject_cast<QQuickItem *>(lockPage))
        _hideLayer(page);
}

void Navigator::showToast(const QString &message)
{
    ::showToast(message);
}

QCoro::Task<std::optional<QVariant>> Navigator::openDialog(QString dialog, QVariantMap properties)
{
    DialogReply reply;
    properties.insert(QStringLiteral("reply"), QVariant::fromValue(&reply));
    QPointer<QQuickItem> layer = _createItem(dialog, properties, m_layerArea);
    if (!layer)
        co_return std::nullopt;
    // Goes with the screen area, and then counts as dismissed.
    connect(layer, &QObject::destroyed, &reply, &DialogReply::dismiss);
    _showLayer(layer);

    if (!reply.isDone())
        co_await qCoro(&reply, &DialogReply::finished);
    if (layer) {
        layer->disconnect(&reply);
        _hideLayer(layer);
    }
    co_return reply.takeAnswer();
}

QCoro::Task<std::optional<QString>> Navigator::askText(TextPrompt prompt)
{
    QVariantMap properties;
    properties.insert(QStringLiteral("title"), prompt.title);
    properties.insert(QStringLiteral("message"), prompt.message);
    properties.insert(QStringLiteral("placeholder"), prompt.placeholder);
    properties.insert(QStringLiteral("confirmText"), prompt.confirmText);
    properties.insert(QStringLiteral("secret"), prompt.secret);
    properties.insert(QStringLiteral("numeric"), prompt.numeric);
    properties.insert(QStringLiteral("dismissOnOutsideTap"), prompt.dismissOnOutsideTap);
    if (prompt.liveMessage)
        properties.insert(QStringLiteral("liveMessage"), QVariant::fromValue(static_cast<QObject *>(prompt.liveMessage.data())));
    std::optional<QVariant> answer = co_await openDialog(QStringLiteral("TextPromptDialog"), properties);
    if (!answer)
        co_return std::nullopt;
    QString text = answer->toString();
    *answer = QVariant(); // leaves `text` as the only holder of our copy (it may be a PIN)
    co_return text;
}

QCoro::Task<bool> Navigator::confirm(Confirmation question)
{
    QVariantMap properties;
    properties.insert(QStringLiteral("title"), question.title);
    properties.insert(QStringLiteral("message"), question.message);
    properties.insert(QStringLiteral("confirmText"), question.confirmText);
    properties.insert(QStringLiteral("destructive"), question.destructive);
    const std::optional<QVariant> answer = co_await openDialog(QStringLiteral("ConfirmDialog"), properties);
    co_return answer && answer->toBool();
}

QCoro::Task<std::optional<int>> Navigator::choose(ActionChoice sheet)
{
    QVariantMap properties;
    properties.insert(QStringLiteral("title"), sheet.title);
    properties.insert(QStringLiteral("actions"), sheet.actions);
    properties.insert(QStringLiteral("defaultIndex"), sheet.defaultIndex);
    const std::optional<QVariant> answer = co_await openDialog(QStringLiteral("ActionSheet"), properties);
    if (!answer)
        co_return std::nullopt;
    co_return answer->toInt();
}

QCoro::Task<> Navigator::showCastSheet(QObject *player)
{
    QVariantMap properties;
    properties.insert(QStringLiteral("player"), QVariant::fromValue(player));
    co_await openDialog(QStringLiteral("CastSheet"), properties);
}

QCoro::Task<> Navigator::showPage(Page page)
{
    const QPointer<QQuickItem> item = push(pageFile(page));
    if (!item)
        co_return;
    // Completed once the page has left and is released (or goes with the screen area).
    DialogReply closed;
    connect(item, &QObject::destroyed, &closed, &DialogReply::dismiss, Qt::QueuedConnection);
    co_await qCoro(&closed, &DialogReply::finished);
}

void Navigator::closePage(QObject *page)
{
    remove(qobject_cast<QQuickItem *>(page));
}

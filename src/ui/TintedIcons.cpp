#include "TintedIcons.h"

#include "TintedIconProvider.h"

#include <QQmlEngine>

namespace {
const QString providerName = QStringLiteral("icon");
}

TintedIcons *TintedIcons::create(QQmlEngine *engine, QJSEngine *)
{
    if (!engine->imageProvider(providerName))
        engine->addImageProvider(providerName, new TintedIconProvider);
    return new TintedIcons;
}

QUrl TintedIcons::address(const QString &name, const QColor &color) const
{
    return QUrl(QStringLiteral("image://%1/%2/%3").arg(providerName, name, color.name(QColor::HexArgb).mid(1)));
}

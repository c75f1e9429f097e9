/*
 * Registers the icon provider when the factory runs, and forwards address building to it.
 */
#include "TintedIcons.h"

#include "TintedIconProvider.h"

#include <QQmlEngine>

TintedIcons *TintedIcons::create(QQmlEngine *engine, QJSEngine *)
{
    // The engine takes ownership of the provider.
    engine->addImageProvider(TintedIconProvider::name, new TintedIconProvider);
    return new TintedIcons;
}

QUrl TintedIcons::address(const QString &name, const QColor &color) const
{
    return TintedIconProvider::address(name, color);
}

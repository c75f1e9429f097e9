#pragma once

#include <QColor>
#include <QObject>
#include <QUrl>
#include <qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Where the screens get a one-colour icon in a colour: the address of its
// picture. Made once per engine, on its first icon, it installs the engine's
// icon provider.
class TintedIcons : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static TintedIcons *create(QQmlEngine *engine, QJSEngine *);

    Q_INVOKABLE QUrl address(const QString &name, const QColor &color) const;

private:
    // Private, so that the engine makes it through create(), which installs the
    // provider: given a public default constructor, it would use that instead.
    TintedIcons() = default;
};

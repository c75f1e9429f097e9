#pragma once

#include <QColor>
#include <QQuickImageProvider>
#include <QUrl>

// The one-colour icons of icons/, drawn in the colour their address names:
// "image://icon/NAME/AARRGGBB". Each shape and colour becomes one picture that
// every item showing it shares, where a tint laid over each icon on screen
// would cost an effect, its objects and its shader per icon.
class TintedIconProvider : public QQuickImageProvider
{
public:
    // The name engines know it by, and the address of an icon in a colour.
    static const QString name;
    static QUrl address(const QString &icon, const QColor &color);

    TintedIconProvider();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};

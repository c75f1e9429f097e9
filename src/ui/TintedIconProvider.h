#pragma once

#include <QQuickImageProvider>

// The one-colour icons of icons/, drawn in the colour their address names:
// "image://icon/NAME/AARRGGBB". Each shape and colour becomes one picture that
// every item showing it shares, where a tint laid over each icon on screen
// would cost an effect, its objects and its shader per icon.
class TintedIconProvider : public QQuickImageProvider
{
public:
    TintedIconProvider();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};

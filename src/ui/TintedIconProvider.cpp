/*
 * Builds icon addresses and answers the image requests made with them. An address carries a name
 * and an eight-digit colour; a request splits them again, renders the SVG resource and recolours
 * it. A malformed address or unreadable icon yields a null image.
 */
#include "TintedIconProvider.h"

#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>

const QString TintedIconProvider::name = QStringLiteral("icon");

QUrl TintedIconProvider::address(const QString &icon, const QColor &color)
{
    // The leading # is dropped, as it would start a URL fragment: opaque red becomes ffff0000.
    return QUrl(QStringLiteral("image://%1/%2/%3").arg(name, icon, color.name(QColor::HexArgb).mid(1)));
}

TintedIconProvider::TintedIconProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage TintedIconProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    // A plain name only: the address must not reach other files of the resources.
    static const QRegularExpression form(QStringLiteral("^([a-z0-9-]+)/([0-9a-fA-F]{8})$"));
    const QRegularExpressionMatch match = form.match(id);
    if (!match.hasMatch())
        return {};
    QImageReader reader(QStringLiteral(":/Quillo/icons/%1.svg").arg(match.captured(1)));
    if (size)
        *size = reader.size();
    // Scaling is set before reading, so the vector shape is rendered at the requested size.
    if (requestedSize.isValid())
        reader.setScaledSize(requestedSize);
    QImage shape = reader.read();
    if (shape.isNull())
        return {};

    QImage tinted = shape.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&tinted);
    // SourceIn keeps the shape's alpha and replaces its colour, so smooth edges survive.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(tinted.rect(), QColor::fromString(QLatin1Char('#') + match.captured(2)));
    return tinted;
}

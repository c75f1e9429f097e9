/*
 * Encodes text into a grid of QR modules when the text changes, and paints that grid from memory
 * on each repaint. The setter replaces the bit array and its width together; the painter reads
 * both. A width of 0 means nothing is drawn, whether the text is empty or could not be encoded.
 */
#include "QrCodeItem.h"

#include <QPainter>
#include <qrencode.h>

namespace {
constexpr int quietZone = 2;
}

QrCodeItem::QrCodeItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(false);
}

void QrCodeItem::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_modules.clear();
    m_width = 0;
    if (!text.isEmpty()) {
        const QByteArray utf8 = text.toUtf8();
        if (QRcode *code = QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1)) {
            m_width = code->width;
            m_modules.resize(m_width * m_width);
            // The encoder keeps a module's colour in the lowest bit of its byte; the other bits
            // must be masked off.
            for (int i = 0; i < m_width * m_width; ++i)
                m_modules.setBit(i, code->data[i] & 1);
            QRcode_free(code);
        }
    }
    emit textChanged();
    update();
}

void QrCodeItem::paint(QPainter *painter)
{
    if (m_width == 0)
        return;
    const int cells = m_width + 2 * quietZone;
    // Whole pixels per module keep the code crisp for the phone's camera.
    const int module = std::max(1, int(std::min(width(), height()) / cells));
    // A 25-module code spans 29 cells; in a 300 by 300 item a module gets 10 pixels, so the square
    // is 290 wide and starts at 5.
    const int size = module * cells;
    const QPoint origin((int(width()) - size) / 2, (int(height()) - size) / 2);
    painter->fillRect(QRect(origin, QSize(size, size)), Qt::white);
    for (int y = 0; y < m_width; ++y)
        for (int x = 0; x < m_width; ++x)
            if (m_modules.testBit(y * m_width + x))
                painter->fillRect(origin.x() + (x + quietZone) * module, origin.y() + (y + quietZone) * module,
                                  module, module, Qt::black);
}

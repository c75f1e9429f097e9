#pragma once

#include <QBitArray>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// Draws `text` as a QR code, unchanged, with a quiet zone.
class QrCodeItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int moduleCount READ moduleCount NOTIFY textChanged)

public:
    explicit QrCodeItem(QQuickItem *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    // Modules per side; 0 when there is nothing to draw.
    int moduleCount() const { return m_width; }

    void paint(QPainter *painter) override;

signals:
    void textChanged();

private:
    QString m_text;
    QBitArray m_modules; // row by row, true = dark
    int m_width = 0;
};

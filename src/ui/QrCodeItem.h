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

public:
    explicit QrCodeItem(QQuickItem *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    void paint(QPainter *painter) override;

signals:
    void textChanged();

private:
    QString m_text;
    QBitArray m_modules; // row by row, true = dark
    int m_width = 0;
};

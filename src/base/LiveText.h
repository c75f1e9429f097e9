#pragma once

#include <QObject>
#include <QString>

// A text that changes while it is shown, such as a dialog's message that
// counts down. Whoever owns it sets the text; screens follow it.
class LiveText : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text NOTIFY textChanged)

public:
    using QObject::QObject;

    QString text() const { return m_text; }
    void setText(const QString &text)
    {
        if (text == m_text)
            return;
        m_text = text;
        emit textChanged();
    }

signals:
    void textChanged();

private:
    QString m_text;
};

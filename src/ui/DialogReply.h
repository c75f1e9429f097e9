#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <utility>

// The answer channel between a modal QML dialog and the C++ code that awaits
// it: the dialog completes it once, with a value or by being dismissed.
class DialogReply : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("handed to dialogs by Navigator")
    Q_PROPERTY(bool done READ isDone NOTIFY finished)

public:
    using QObject::QObject;

    bool isDone() const { return m_done; }
    // Nothing when the dialog was dismissed.
    std::optional<QVariant> takeAnswer() { return std::exchange(m_answer, std::nullopt); }

    // The first completion counts; later ones are ignored.
    Q_INVOKABLE void finish(const QVariant &answer);
    Q_INVOKABLE void dismiss();

signals:
    void finished();

private:
    bool m_done = false;
    std::optional<QVariant> m_answer;
};

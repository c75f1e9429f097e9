#pragma once

#include <QCoro/QCoroTask>
#include "LiveText.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// A text field in a modal dialog.
struct TextPrompt
{
    QString title;
    QString message;
    QString placeholder;
    QString confirmText = QStringLiteral("确定");
    // Obscured input with a numeric keyboard, for PINs.
    bool secret = false;
    bool numeric = false;
    bool dismissOnOutsideTap = false;
    // When set, its text takes the message's place, and is followed while the dialog shows.
    QPointer<LiveText> liveMessage;
};

// A yes/no question in a modal dialog.
struct Confirmation
{
    QString title;
    QString message;
    QString confirmText = QStringLiteral("确定");
    bool destructive = false;
};

// An action sheet: one row per action, and a cancel row.
struct ActionChoice
{
    QString title;
    QStringList actions;
    // The highlighted row; -1 for none.
    int defaultIndex = -1;

    // A choice among options where the one in force (if any) carries " ✓"
    // and is the highlighted row.
    static ActionChoice markingCurrent(QString title, QStringList options, int current)
    {
        if (current >= 0 && current < options.size())
            options[current] += QStringLiteral(" ✓");
        else
            current = -1;
        return {std::move(title), std::move(options), current};
    }
};

// The pages that logic below the screens opens by itself.
enum class Page { Settings, TimeLimit, Keywords };

// What the logic below the screens (kid lock, screen time, controllers)
// needs from them. The application's navigator implements it over the real
// window; tests use a recording fake. Dialogs yield nothing when dismissed or
// when no screen is there to show them.
class Screens : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Whether anything can be shown at all (the window's screen area exists).
    virtual bool canShow() const = 0;

    virtual QCoro::Task<std::optional<QString>> askText(TextPrompt prompt) = 0;
    // False when answered no or dismissed.
    virtual QCoro::Task<bool> confirm(Confirmation question) = 0;
    // The chosen action's index.
    virtual QCoro::Task<std::optional<int>> choose(ActionChoice sheet) = 0;

    // The lock page over every page and dialog, showing `screenTime`'s lock;
    // it stays until hideLockPage. Null when nothing can be shown.
    virtual QObject *showLockPage(QObject *screenTime) = 0;
    virtual void hideLockPage(QObject *lockPage) = 0;

    // A short notice over whatever is shown; it goes by itself.
    virtual void showToast(const QString &message) = 0;

    // The device picker over the pages; `player` hands it what to cast as it
    // opens. Completes once the picker has closed.
    virtual QCoro::Task<> showCastSheet(QObject *player) = 0;

    // Pushes a page and completes once it has closed.
    virtual QCoro::Task<> showPage(Page page) = 0;
    // Closes this page, whichever pages lie above it.
    virtual void closePage(QObject *page) = 0;
};

#pragma once

#include "base/Screens.h"
#include "ui/DialogReply.h"

#include <QCoroSignal>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTest>

// Screens without a window: every request is written down in order, with its
// typed arguments, and every dialog waits until the test answers it.
class RecordingScreens : public Screens
{
public:
    // "prompt <title>", "confirm <title>", "choose <title>", "cast sheet",
    // "lock page", "lock page hidden", "toast <message>", "page <name>", "page closed".
    QStringList log;
    QList<TextPrompt> prompts;
    QList<Confirmation> questions;
    QList<ActionChoice> sheets;
    // False: like a window whose screen area is gone.
    bool shown = true;

    ~RecordingScreens() override
    {
        // Like a screen area going: whatever still waits counts as dismissed.
        for (const QPointer<DialogReply> &reply : std::as_const(m_waiting))
            if (reply)
                reply->dismiss();
    }

    bool canShow() const override { return shown; }

    QCoro::Task<std::optional<QString>> askText(TextPrompt prompt) override
    {
        log << "prompt " + prompt.title;
        prompts << prompt;
        const std::optional<QVariant> answer = co_await waitForAnswer();
        if (!answer)
            co_return std::nullopt;
        co_return answer->toString();
    }
    QCoro::Task<bool> confirm(Confirmation question) override
    {
        log << "confirm " + question.title;
        questions << question;
        const std::optional<QVariant> answer = co_await waitForAnswer();
        co_return answer && answer->toBool();
    }
    QCoro::Task<std::optional<int>> choose(ActionChoice sheet) override
    {
        log << "choose " + sheet.title;
        sheets << sheet;
        const std::optional<QVariant> answer = co_await waitForAnswer();
        if (!answer)
            co_return std::nullopt;
        co_return answer->toInt();
    }

    QObject *showLockPage(QObject *screenTime) override
    {
        log << "lock page";
        m_lockPage = new QObject(this);
        m_lockPage->setProperty("screenTime", QVariant::fromValue(screenTime));
        return m_lockPage;
    }
    void hideLockPage(QObject *lockPage) override
    {
        log << "lock page hidden";
        delete lockPage;
    }
    // The lock page while it is shown.
    QObject *lockPage() const { return m_lockPage; }

    void showToast(const QString &message) override
    {
        log << "toast " + message;
        toasts << message;
    }
    QStringList toasts;

    QCoro::Task<> showCastSheet(QObject *) override
    {
        log << "cast sheet";
        co_await waitForAnswer();
    }

    QCoro::Task<> showPage(Page page) override
    {
        static const QStringList names{"settings", "time limit", "keywords"};
        log << "page " + names.value(int(page));
        QPointer<QObject> shownPage = new QObject(this);
        m_pages << shownPage;
        DialogReply closed;
        QObject::connect(shownPage, &QObject::destroyed, &closed, &DialogReply::dismiss, Qt::QueuedConnection);
        co_await qCoro(&closed, &DialogReply::finished);
    }
    void closePage(QObject *page) override
    {
        log << "page closed";
        delete page;
    }
    // The pages shown and not yet closed, oldest first.
    QList<QObject *> pages() const
    {
        QList<QObject *> open;
        for (const QPointer<QObject> &page : m_pages)
            if (page)
                open << page;
        return open;
    }

    // How many dialogs wait for an answer.
    qsizetype waiting() const
    {
        qsizetype count = 0;
        for (const QPointer<DialogReply> &reply : m_waiting)
            count += reply && !reply->isDone();
        return count;
    }
    // Answers the oldest waiting dialog, after waiting for one to come; false when none came.
    bool answer(const QVariant &value) { return complete(value); }
    bool dismiss() { return complete(std::nullopt); }

private:
    QCoro::Task<std::optional<QVariant>> waitForAnswer()
    {
        DialogReply reply;
        m_waiting << &reply;
        co_await qCoro(&reply, &DialogReply::finished);
        co_return reply.takeAnswer();
    }
    bool complete(const std::optional<QVariant> &value)
    {
        if (!QTest::qWaitFor([this] { return waiting() > 0; }, 5000))
            return false;
        m_waiting.removeAll(nullptr);
        QPointer<DialogReply> reply = m_waiting.takeFirst();
        if (value)
            reply->finish(*value);
        else
            reply->dismiss();
        return true;
    }

    QList<QPointer<DialogReply>> m_waiting;
    QPointer<QObject> m_lockPage;
    QList<QPointer<QObject>> m_pages;
};

#include "HistoryTabController.h"

#include "Navigator.h"
#include "base/TimeText.h"
#include "history/HistoryText.h"
#include "history/WatchHistory.h"

HistoryTabController::HistoryTabController(QObject *parent)
    : HistoryTabController(WatchHistory::i(), Navigator::i(), parent)
{
    // Started before QML reads the rows: a store that answers at once is
    // shown at once, and a later answer is announced by the history itself.
    m_history.load(); // a store that cannot be read leaves the empty state
}

HistoryTabController::HistoryTabController(WatchHistory &history, Screens &screens, QObject *parent)
    : QObject(parent), m_history(history), m_screens(screens)
{
    connect(&history, &WatchHistory::changed, this, &HistoryTabController::_update);
    _update();
}

void HistoryTabController::_update()
{
    QList<HistoryListModel::Row> rows;
    for (const HistoryEntry &entry : m_history.entries()) {
        rows.append({entry.key(), entry.title(), entry.epTitle() == entry.title() ? QString() : entry.epTitle(),
                     entry.cover(), _status(entry), _progress(entry)});
    }
    m_rows.setRows(std::move(rows));
}

QString HistoryTabController::_status(const HistoryEntry &entry)
{
    using TimeText::historyClock;
    const QString progress = entry.positionMs() == 0
        ? QStringLiteral("已看完")
        : QStringLiteral("看到 %1 / %2").arg(historyClock(entry.positionMs()), historyClock(entry.durationMs()));
    return progress + QStringLiteral(" · ") + relativeDay(entry.updatedAt());
}

double HistoryTabController::_progress(const HistoryEntry &entry)
{
    if (entry.durationMs() <= 0)
        return 0;
    if (entry.positionMs() == 0)
        return 1;
    return std::clamp(double(entry.positionMs()) / double(entry.durationMs()), 0.0, 1.0);
}

QCoro::Task<> HistoryTabController::_confirmClear()
{
    WatchHistory &history = m_history; // outlives this tab
    Confirmation question;
    question.title = QStringLiteral("清空历史");
    question.message = QStringLiteral("确定要清空所有浏览历史吗？");
    question.confirmText = QStringLiteral("清空");
    question.destructive = true;
    if (co_await m_screens.confirm(std::move(question)))
        history.clear();
}

/*
 * Filters a catalogue held in memory by the typed text. Loading copies the library's videos and a
 * lower-case title for each; a changed query then scans those titles and replaces the result list.
 * Text typed before loading ends is kept and matched once it finishes.
 */
#include "SearchController.h"

#include "base/AppError.h"
#include "library/Library.h"

#include <QPointer>

SearchController::SearchController(QObject *parent) : SearchController(Library::i(), parent)
{
}

SearchController::SearchController(Library &library, QObject *parent) : QObject(parent), m_library(library)
{
}

void SearchController::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    emit queryChanged();
    _match();
}

QString SearchController::message() const
{
    // The order matters: an error hides the other texts, and an unfinished load must not read as
    // "nothing found".
    if (m_error)
        return *m_error;
    if (!m_loaded)
        return {};
    const QString typed = m_query.trimmed();
    if (typed.isEmpty())
        return QStringLiteral("输入关键词搜索视频");
    if (m_results.count() == 0)
        return QStringLiteral("没有找到「%1」相关的视频").arg(typed);
    return {};
}

QCoro::Task<> SearchController::_load()
{
    QPointer<SearchController> self(this);
    Library &library = m_library;
    try {
        co_await library.ensureAll();
        // The controller may be destroyed during the wait, so no member is touched before this
        // check.
        if (!self)
            co_return;
        m_all = library.all();
        m_lowerTitles.clear();
        m_lowerTitles.reserve(m_all.size());
        for (const VideoItem &video : m_all)
            m_lowerTitles.append(video.title().toLower());
        m_loaded = true;
    } catch (const AppError &error) {
        if (!self)
            co_return;
        m_error = error.text();
    }
    // Also runs after a failure, because its signal is what refreshes the loading and message
    // properties.
    _match();
}

void SearchController::_match()
{
    QList<VideoItem> found;
    const QString q = m_query.trimmed().toLower();
    if (m_loaded && !q.isEmpty()) {
        // Both lists share one index, so a matching title leads straight to its video.
        for (qsizetype i = 0; i < m_all.size(); ++i)
            if (m_lowerTitles.at(i).contains(q))
                found.append(m_all.at(i));
    }
    m_results.setVideos(std::move(found));
    emit changed();
}

/*
 * Drives the video grid from the library through coroutines. Each action sets its state flags and
 * emits changed so content() can pick the view, awaits the library, then rebuilds the grid through
 * _showDisplayed. The selected folder is an index into the library's folder list, with -1 for all
 * videos, so a refresh has to find it again. Since the object may be destroyed during an await,
 * the coroutines check a QPointer before touching members again.
 */
#include "HomeTabController.h"

#include "Navigator.h"
#include "Session.h"
#include "Toasts.h"
#include "base/AppError.h"
#include "base/Clock.h"
#include "library/Library.h"
#include "settings/AppSettings.h"

#include <QPointer>

using namespace std::chrono_literals;

HomeTabController::HomeTabController(QObject *parent)
    : HomeTabController(Library::i(), Navigator::i(), Session::i(), parent)
{
}

HomeTabController::HomeTabController(Library &library, Screens &screens, Session &session, QObject *parent)
    : QObject(parent), m_library(library), m_screens(screens)
{
    // chipLabels, noFoldersText and trialMode read the settings on each call, so a settings change
    // must be announced as a change here too.
    connect(&AppSettings::i(), &AppSettings::changed, this, &HomeTabController::changed);
    connect(&session, &Session::ended, this, [this] { m_sessionEnded = true; });
}

HomeTabController::Content HomeTabController::content() const
{
    // The order is the priority: loading hides an earlier error, and an error hides the empty
    // states. m_loading starts true, so the first view is Loading.
    if (m_loading)
        return Content::Loading;
    if (m_error)
        return Content::Error;
    if (m_library.folders().isEmpty())
        return Content::NoFolders;
    if (m_videos.count() == 0)
        return Content::NoVideos;
    return Content::Grid;
}

QStringList HomeTabController::chipLabels() const
{
    QStringList labels;
    if (m_library.folders().size() <= 1)
        return labels;
    const QStringList keywords = AppSettings::i().kidKeywords();
    // Labels keep the folder order, so label i belongs to folder i, the same index that m_selected
    // holds.
    for (const FavFolder &folder : m_library.folders())
        labels.append(_chipLabel(folder.title(), keywords));
    return labels;
}

QString HomeTabController::noFoldersText() const
{
    return QStringLiteral("没有找到「%1」开头的收藏夹\n请先在哔哩哔哩里创建并收藏视频")
        .arg(AppSettings::i().kidKeywords().join(u'/'));
}

bool HomeTabController::trialMode() const
{
    return AppSettings::i().trialMode();
}

QString HomeTabController::_chipLabel(const QString &title, const QStringList &keywords)
{
    // The first matching keyword wins. With the keyword "Pim", "Pim Songs" becomes "Songs", while
    // a folder titled just "Pim" keeps its title so that the chip is not blank.
    for (const QString &keyword : keywords) {
        if (!title.startsWith(keyword))
            continue;
        const QString rest = title.mid(keyword.size()).trimmed();
        return rest.isEmpty() ? title : rest;
    }
    return title;
}

QString HomeTabController::_errText(const AppError &error)
{
    // Only the prefix of a plain message: inside "FormatException: " it is
    // part of what went wrong.
    QString text = error.text();
    if (text.startsWith(QLatin1String("Exception: ")))
        text.remove(0, 11);
    return text;
}

void HomeTabController::_showDisplayed()
{
    const auto &folders = m_library.folders();
    // An id without an entry in videosByFolder gives an empty grid.
    if (m_selected < 0)
        m_videos.setVideos(m_library.all());
    else if (m_selected < folders.size())
        m_videos.setVideos(m_library.videosByFolder().value(folders.at(m_selected).id()));
    else
        m_videos.setVideos({}); // the folder list changed under the selection
    emit changed();
}

QCoro::Task<> HomeTabController::_reload()
{
    // A second request is dropped while one runs; _setTrial calls _refresh directly to get past
    // this check.
    if (m_refreshing)
        co_return;
    co_await _refresh();
}

QCoro::Task<> HomeTabController::_refresh()
{
    QPointer<HomeTabController> self(this);
    // Each run takes its own number. If run 2 starts while run 1 waits, run 1 finds 2 in
    // m_refreshRun afterwards and leaves without touching the state.
    const quint64 run = ++m_refreshRun;
    Library &library = m_library;
    // Loading shows only when there are no folders yet; otherwise the present grid stays visible
    // during the refresh.
    m_loading = library.folders().isEmpty();
    m_refreshing = true;
    m_error.reset();
    emit changed();

    // The refresh may reorder folders, so the selection is remembered by id. If index 2 had id 7
    // and id 7 is now first, the selection becomes 0; if it is gone, it falls back to -1.
    std::optional<qint64> selectedId;
    if (m_selected >= 0 && m_selected < library.folders().size())
        selectedId = library.folders().at(m_selected).id();

    std::optional<QString> failure;
    try {
        co_await library.refresh();
    } catch (const AppError &error) {
        failure = _errText(error);
    }
    // A later refresh (after the folder source changed) owns the screen now.
    if (!self || run != m_refreshRun)
        co_return;
    m_selected = -1;
    for (qsizetype i = 0; selectedId && i < library.folders().size(); ++i)
        if (library.folders().at(i).id() == *selectedId)
            m_selected = int(i);
    // With videos to show, a failure is only a toast and the grid stays. Without them it becomes
    // the error view.
    if (failure) {
        if (!library.all().isEmpty())
            showToast(QStringLiteral("刷新失败：") + *failure);
        else
            m_error = failure;
    }
    m_loading = false;
    m_refreshing = false;
    _showDisplayed();
}

QCoro::Task<> HomeTabController::_pull()
{
    QPointer<HomeTabController> self(this);
    m_pulling = true;
    emit changed();
    // Both together: the indicator stays at least 700 ms.
    auto reload = _reload();
    // The reload task is already running while this sleeps, so the times overlap: a 200 ms reload
    // shows the indicator for 700 ms, a 1500 ms one for 1500 ms.
    co_await Clock::current().sleep(700ms);
    co_await std::move(reload);
    if (!self)
        co_return;
    m_pulling = false;
    emit changed();
}

QCoro::Task<> HomeTabController::_loadSelection()
{
    // An index past the folder list loads nothing, and _showDisplayed then shows an empty grid.
    if (m_selected < 0) {
        co_await m_library.ensureAll();
    } else if (m_selected < m_library.folders().size()) {
        co_await m_library.videosOf(m_library.folders().at(m_selected));
    }
}

QCoro::Task<> HomeTabController::_selectFolder(int index)
{
    QPointer<HomeTabController> self(this);
    m_selected = index;
    m_loading = true;
    m_error.reset();
    emit changed();
    std::optional<QString> failure;
    try {
        co_await _loadSelection();
    } catch (const AppError &error) {
        failure = _errText(error);
    }
    if (!self)
        co_return;
    if (failure)
        m_error = failure;
    m_loading = false;
    _showDisplayed();
}

QCoro::Task<> HomeTabController::_setTrial(bool on)
{
    AppSettings::i().setTrialMode(on);
    m_library.reset();
    // The index belonged to the old source's folders; clearing it first also keeps _refresh from
    // looking for an old id.
    m_selected = -1;
    // A refresh still running fetches for the old source and stores nothing:
    // the new source needs its own.
    co_await _refresh();
}

QCoro::Task<> HomeTabController::_openSettings()
{
    QPointer<HomeTabController> self(this);
    co_await m_screens.showPage(Page::Settings);
    // Keywords or limits may have changed meanwhile. After a logout nothing
    // here may ask the service again.
    if (self && !m_sessionEnded)
        co_await _reload();
}

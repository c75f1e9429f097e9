/*
 * Keeps the shell's tab and search state and tells QML through one shared signal, which closing
 * the search emits even when nothing changed.
 */
#include "MainShellController.h"

#include "Guide.h"

void MainShellController::componentComplete()
{
    if (!Guide::guideShown())
        Guide::i().showGuide();
}

void MainShellController::selectTab(int tab)
{
    // Only 0 and 1 are tabs; others are ignored.
    if (tab == m_tab || tab < 0 || tab > 1)
        return;
    m_tab = tab;
    emit changed();
}

void MainShellController::openSearch()
{
    if (m_searching)
        return;
    m_searching = true;
    emit changed();
}

void MainShellController::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    emit changed();
}

void MainShellController::_closeSearch()
{
    m_searching = false;
    m_query.clear();
    emit changed();
}

#pragma once

#include "VideoListModel.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class AppError;
class Library;
class Screens;
class Session;

// The child's grid: the catalogue narrowed by a folder chip, refreshed on
// demand, with guidance while the parent has no keyword folders.
class HomeTabController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(Content content READ content NOTIFY changed)
    Q_PROPERTY(int selected READ selected NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
    Q_PROPERTY(bool pulling READ pulling NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QStringList chipLabels READ chipLabels NOTIFY changed)
    Q_PROPERTY(QString noFoldersText READ noFoldersText NOTIFY changed)
    Q_PROPERTY(bool trialMode READ trialMode NOTIFY changed)
    Q_PROPERTY(VideoListModel *videos READ videos CONSTANT)

public:
    enum class Content { Loading, Error, NoFolders, NoVideos, Grid };
    Q_ENUM(Content)

    explicit HomeTabController(QObject *parent = nullptr);
    // The settings page goes on `screens`; nothing reloads once `session` has ended.
    HomeTabController(Library &library, Screens &screens, Session &session, QObject *parent = nullptr);

    // Loads the grid once QML has set the tab up.
    void classBegin() override {}
    void componentComplete() override { _reload(); }

    Content content() const;
    int selected() const { return m_selected; }
    bool refreshing() const { return m_refreshing; }
    bool pulling() const { return m_pulling; }
    QString error() const { return m_error.value_or(QString()); }
    // One label per folder; empty when there is at most one folder (no chip row).
    QStringList chipLabels() const;
    QString noFoldersText() const;
    bool trialMode() const;
    VideoListModel *videos() { return &m_videos; }

    Q_INVOKABLE void reload() { _reload(); }
    // The pull-to-refresh gesture: a reload that shows its indicator for at least 700 ms.
    Q_INVOKABLE void pull() { _pull(); }
    Q_INVOKABLE void selectFolder(int index) { _selectFolder(index); }
    Q_INVOKABLE void startTrial() { _setTrial(true); }
    Q_INVOKABLE void exitTrial() { _setTrial(false); }
    // Opens the settings page and reloads when the parent comes back from it.
    Q_INVOKABLE void openSettings() { _openSettings(); }

signals:
    void changed();

private:
    friend class TestHomeTab;

    QCoro::Task<> _reload();
    QCoro::Task<> _pull();
    QCoro::Task<> _selectFolder(int index);
    QCoro::Task<> _setTrial(bool on);
    QCoro::Task<> _openSettings();

    static QString _chipLabel(const QString &title, const QStringList &keywords);
    static QString _errText(const AppError &error);

    QCoro::Task<> _refresh();
    QCoro::Task<> _loadSelection();
    void _showDisplayed();

    Library &m_library;
    Screens &m_screens;
    bool m_sessionEnded = false;
    VideoListModel m_videos;
    int m_selected = -1;
    bool m_loading = true;
    bool m_refreshing = false;
    quint64 m_refreshRun = 0; // the latest refresh alone updates the screen
    bool m_pulling = false;
    std::optional<QString> m_error;
};

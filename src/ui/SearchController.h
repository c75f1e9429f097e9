#pragma once

#include "VideoListModel.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

class Library;

// Title search over the curated catalogue only, loaded once per opening.
class SearchController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(VideoListModel *results READ results CONSTANT)

public:
    explicit SearchController(QObject *parent = nullptr);
    SearchController(Library &library, QObject *parent = nullptr);

    // Loads the catalogue once QML has set the view up.
    void classBegin() override {}
    void componentComplete() override { _load(); }

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    bool loading() const { return !m_loaded && !m_error; }
    // The centred text in place of results; empty while results are shown.
    QString message() const;
    VideoListModel *results() { return &m_results; }

signals:
    void queryChanged();
    void changed();

private:
    friend class TestSearch;

    QCoro::Task<> _load();

    void _match();

    Library &m_library;
    QString m_query;
    bool m_loaded = false;
    std::optional<QString> m_error;
    QList<VideoItem> m_all;
    QStringList m_lowerTitles; // lower-cased once, so a keystroke only compares
    VideoListModel m_results;
};

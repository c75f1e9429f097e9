#pragma once

#include "ui/HistoryListModel.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class HistoryEntry;
class Screens;
class WatchHistory;

// The watched videos as rows, most recent first, following the store.
class HistoryTabController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(HistoryListModel *rows READ rows CONSTANT)

public:
    explicit HistoryTabController(QObject *parent = nullptr);
    HistoryTabController(WatchHistory &history, Screens &screens, QObject *parent = nullptr);

    HistoryListModel *rows() { return &m_rows; }
    Q_INVOKABLE void confirmClear() { _confirmClear(); }

private:
    friend class TestHistoryTab;

    QCoro::Task<> _confirmClear();

    static QString _status(const HistoryEntry &entry);
    static double _progress(const HistoryEntry &entry);

    // The rows follow the store, changed by difference.
    void _update();

    WatchHistory &m_history;
    Screens &m_screens;
    HistoryListModel m_rows;
};

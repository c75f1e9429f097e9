#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class HistoryEntry;
class WatchHistory;

// The watched videos as rows, most recent first, following the store.
class HistoryTabController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // {key, title, epTitle (empty when it repeats the title), cover, status, progress}
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    explicit HistoryTabController(QObject *parent = nullptr);
    HistoryTabController(WatchHistory &history, QObject *parent = nullptr);

    QVariantList rows() const;
    Q_INVOKABLE void confirmClear() { _confirmClear(); }
    QCoro::Task<> _confirmClear();

    static QString _status(const HistoryEntry &entry);
    static double _progress(const HistoryEntry &entry);

signals:
    void changed();

private:
    WatchHistory &m_history;
};

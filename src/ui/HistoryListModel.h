#pragma once

#include "ui/KeyedListModel.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

// The rows of the history tab, as its delegates read them, followed by the
// watched video's key.
class HistoryListModel : public KeyedListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the history tab's controller")

public:
    struct Row
    {
        QString key;
        QString title;
        // Empty when it repeats the title.
        QString epTitle;
        QString cover;
        QString status;
        double progress = 0;

        bool operator==(const Row &) const = default;
    };
    enum Role { KeyRole = Qt::UserRole + 1, TitleRole, EpTitleRole, CoverRole, StatusRole, ProgressRole };

    using KeyedListModel::KeyedListModel;

    // Changes only the rows that differ.
    void setRows(QList<Row> rows) { replaceRows(m_rows, std::move(rows), &Row::key); }
    const QList<Row> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<Row> m_rows;
};

#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <type_traits>

// A list model whose rows are followed by a key, so that a new list changes
// only the rows that differ: views keep their place, their delegates and
// their persistent indexes.
class KeyedListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using QAbstractListModel::QAbstractListModel;

    int count() const { return rowCount(); }

signals:
    void countChanged();

protected:
    // rows becomes wanted: removed, inserted, moved and changed row by row.
    // keyOf gives a row's key; rows compare with ==.
    template <typename Row, typename KeyOf>
    void replaceRows(QList<Row> &rows, QList<Row> wanted, KeyOf keyOf)
    {
        using Key = std::remove_cvref_t<std::invoke_result_t<KeyOf, const Row &>>;
        const auto keys = [&](const QList<Row> &list) {
            QSet<Key> set;
            for (const Row &row : list)
                set.insert(std::invoke(keyOf, row));
            return set;
        };
        const qsizetype before = rows.size();
        const QSet<Key> wantedKeys = keys(wanted);
        // A list that repeats a key has no such identity.
        if (wantedKeys.size() != wanted.size() || keys(rows).size() != rows.size()) {
            beginResetModel();
            rows = std::move(wanted);
            endResetModel();
        } else {
            // Drop the rows that went, a run of neighbours at a time.
            for (int row = int(rows.size()) - 1; row >= 0;) {
                if (wantedKeys.contains(std::invoke(keyOf, rows.at(row)))) {
                    --row;
                    continue;
                }
                const int last = row;
                while (row >= 0 && !wantedKeys.contains(std::invoke(keyOf, rows.at(row))))
                    --row;
                beginRemoveRows({}, row + 1, last);
                rows.remove(row + 1, last - row);
                endRemoveRows();
            }
            // Walk the new order keeping, moving up or inserting.
            for (int row = 0; row < wanted.size(); ++row) {
                const Row &next = wanted.at(row);
                int from = row;
                while (from < rows.size() && std::invoke(keyOf, rows.at(from)) != std::invoke(keyOf, next))
                    ++from;
                if (from == rows.size()) {
                    beginInsertRows({}, row, row);
                    rows.insert(row, next);
                    endInsertRows();
                    continue;
                }
                if (from != row) {
                    beginMoveRows({}, from, from, {}, row);
                    rows.move(from, row);
                    endMoveRows();
                }
                if (!(rows.at(row) == next)) {
                    rows[row] = next;
                    emit dataChanged(index(row), index(row));
                }
            }
        }
        if (rows.size() != before)
            emit countChanged();
    }
};

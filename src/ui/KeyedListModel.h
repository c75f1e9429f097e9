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
    // rows becomes wanted: runs of neighbours removed and inserted at once,
    // rows moved and changed one by one. keyOf gives a row's key; rows
    // compare with ==.
    template <typename Row, typename KeyOf>
    void replaceRows(QList<Row> &rows, QList<Row> wanted, KeyOf keyOf)
    {
        const auto same = [&](const Row &a, const Row &b) { return std::invoke(keyOf, a) == std::invoke(keyOf, b); };
        const qsizetype before = rows.size();
        // A search that narrows or widens, and a reload that brings the same
        // list, keep the order: they need no lookup at all.
        if (rows.isEmpty() && !wanted.isEmpty()) {
            beginInsertRows({}, 0, int(wanted.size()) - 1);
            rows = std::move(wanted);
            endInsertRows();
        } else if (wanted.size() <= rows.size() && _inOrderWithin(wanted, rows, same))
            _removeAllBut(rows, wanted, same);
        else if (rows.size() < wanted.size() && _inOrderWithin(rows, wanted, same))
            _insertAllOf(rows, wanted, same);
        else
            _rearrange(rows, std::move(wanted), keyOf);
        if (rows.size() != before)
            emit countChanged();
    }

private:
    // Whether every row of part is in whole, in the same order.
    template <typename Row, typename Same>
    static bool _inOrderWithin(const QList<Row> &part, const QList<Row> &whole, Same same)
    {
        qsizetype found = 0;
        for (qsizetype at = 0; at < whole.size() && found < part.size(); ++at)
            if (same(part.at(found), whole.at(at)))
                ++found;
        return found == part.size();
    }

    // rows holds wanted's rows in wanted's order, and others between them.
    template <typename Row, typename Same>
    void _removeAllBut(QList<Row> &rows, const QList<Row> &wanted, Same same)
    {
        qsizetype kept = wanted.size() - 1;
        for (int row = int(rows.size()) - 1; row >= 0;) {
            if (kept >= 0 && same(rows.at(row), wanted.at(kept))) {
                --row;
                --kept;
                continue;
            }
            const int last = row;
            while (row >= 0 && !(kept >= 0 && same(rows.at(row), wanted.at(kept))))
                --row;
            beginRemoveRows({}, row + 1, last);
            rows.remove(row + 1, last - row);
            endRemoveRows();
        }
        _changeDiffering(rows, wanted);
    }

    // wanted holds rows' rows in rows' order, and others between them.
    template <typename Row, typename Same>
    void _insertAllOf(QList<Row> &rows, const QList<Row> &wanted, Same same)
    {
        for (int row = 0; row < wanted.size(); ++row) {
            const auto isNext = [&](int at) { return row < rows.size() && same(rows.at(row), wanted.at(at)); };
            if (isNext(row))
                continue;
            int last = row;
            while (last + 1 < wanted.size() && !isNext(last + 1))
                ++last;
            _insertRun(rows, wanted, row, last);
            row = last;
        }
        _changeDiffering(rows, wanted);
    }

    template <typename Row, typename KeyOf>
    void _rearrange(QList<Row> &rows, QList<Row> wanted, KeyOf keyOf)
    {
        using Key = std::remove_cvref_t<std::invoke_result_t<KeyOf, const Row &>>;
        const auto keys = [&](const QList<Row> &list) {
            QSet<Key> set;
            set.reserve(list.size());
            for (const Row &row : list)
                set.insert(std::invoke(keyOf, row));
            return set;
        };
        const QSet<Key> wantedKeys = keys(wanted);
        const QSet<Key> rowKeys = keys(rows);
        // A list that repeats a key has no such identity.
        if (wantedKeys.size() != wanted.size() || rowKeys.size() != rows.size()) {
            beginResetModel();
            rows = std::move(wanted);
            endResetModel();
            return;
        }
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
        // Walk the new order keeping, moving up or inserting; new neighbours go in together.
        for (int row = 0; row < wanted.size(); ++row) {
            const Row &next = wanted.at(row);
            if (!rowKeys.contains(std::invoke(keyOf, next))) {
                int last = row;
                while (last + 1 < wanted.size() && !rowKeys.contains(std::invoke(keyOf, wanted.at(last + 1))))
                    ++last;
                _insertRun(rows, wanted, row, last);
                row = last;
                continue;
            }
            int from = row;
            while (std::invoke(keyOf, rows.at(from)) != std::invoke(keyOf, next))
                ++from;
            if (from != row) {
                beginMoveRows({}, from, from, {}, row);
                rows.move(from, row);
                endMoveRows();
            }
        }
        _changeDiffering(rows, wanted);
    }

    // Inserts wanted's rows first to last at first.
    template <typename Row>
    void _insertRun(QList<Row> &rows, const QList<Row> &wanted, int first, int last)
    {
        beginInsertRows({}, first, last);
        rows.insert(first, last - first + 1, wanted.at(first));
        for (int added = first + 1; added <= last; ++added)
            rows[added] = wanted.at(added);
        endInsertRows();
    }

    // rows and wanted have the same keys in the same order now.
    template <typename Row>
    void _changeDiffering(QList<Row> &rows, const QList<Row> &wanted)
    {
        for (int row = 0; row < rows.size(); ++row) {
            if (!(rows.at(row) == wanted.at(row))) {
                rows[row] = wanted.at(row);
                emit dataChanged(index(row), index(row));
            }
        }
    }
};

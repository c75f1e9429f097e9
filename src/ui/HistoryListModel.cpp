/*
 * Serves a flat list of history rows to QML: roleNames gives each role the name a delegate uses,
 * and data answers that role from the row's field.
 */
#include "HistoryListModel.h"

int HistoryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant HistoryListModel::data(const QModelIndex &index, int role) const
{
    // A valid index can still point past the end if it was kept from a longer list, hence the
    // bound check before at().
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case KeyRole:
        return row.key;
    case TitleRole:
        return row.title;
    case EpTitleRole:
        return row.epTitle;
    case CoverRole:
        return row.cover;
    case StatusRole:
        return row.status;
    case ProgressRole:
        return row.progress;
    default:
        return {};
    }
}

QHash<int, QByteArray> HistoryListModel::roleNames() const
{
    return {{KeyRole, "key"},       {TitleRole, "title"},   {EpTitleRole, "epTitle"},
            {CoverRole, "cover"},   {StatusRole, "status"}, {ProgressRole, "progress"}};
}

/*
 * Serves one name list as a flat Qt list model. Reads and writes go by row to an entry's name or
 * id, and each change is announced to the attached views, which rely on the begin and end calls
 * around a change in the number of rows.
 */
#include "bw4editor/widgets/bw_menu_model.h"

bw_menu_model::bw_menu_model(bw_name_list entries, QObject *parent)
    : QAbstractListModel(parent), entries(std::move(entries))
{
}

int bw_menu_model::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(entries.size());
}

QVariant bw_menu_model::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= entries.size())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return entries.name(index.row()).toString();
    case Qt::UserRole: return entries.id(index.row()).toString();
    default: return QVariant();
    }
}

bool bw_menu_model::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= entries.size())
        return false;
    // Either text role renames the entry and keeps its id; the user role replaces the id and keeps
    // the name.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        entries.set_name(index.row(), value.toString());
    else if (role == Qt::UserRole)
        entries.set(index.row(), value.toString(), entries.name(index.row()));
    else
        return false;
    emit dataChanged(index, index, {role});
    return true;
}

Qt::ItemFlags bw_menu_model::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

bool bw_menu_model::insertRows(int row, int count, const QModelIndex &parent)
{
    // A row equal to the size is allowed and appends.
    if (parent.isValid() || row < 0 || row > entries.size() || count < 1)
        return false;
    // Qt wants the last row inclusive: three rows put in at 2 are announced as 2 to 4.
    beginInsertRows(parent, row, row + count - 1);
    entries.insert_empty(row, count);
    endInsertRows();
    return true;
}

bool bw_menu_model::removeRows(int row, int count, const QModelIndex &parent)
{
    // With five entries, two rows from 3 may go, but three may not.
    if (parent.isValid() || row < 0 || count < 1 || row + count > entries.size())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    entries.remove(row, count);
    endRemoveRows();
    return true;
}

#ifndef BW_MENU_MODEL_H
#define BW_MENU_MODEL_H

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <utility>

#include "bw4editor/widgets/bw_name_list.h"

// The entries of menus that offer the same records: (id, name) pairs in one
// list the menus share, each entry two spans of the list's one text rather
// than an item of its own, so that thousands of accounts are offered at a
// log-on for the cost of the list. The name is what a menu shows, the id
// its entry's data; entries are added, renamed and taken out as in a menu's
// own list.
class bw_menu_model : public QAbstractListModel
{
    Q_OBJECT

public:
    bw_menu_model(bw_name_list entries, QObject *parent);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

private:
    bw_name_list entries;
};

#endif

#ifndef BW_TREE_ITEM_H
#define BW_TREE_ITEM_H

#include <QIcon>
#include <QString>
#include <QTreeWidgetItem>

// The kind of a tree entry; also the item's Qt type.
enum e_tree_item : int {
    ti_current_version = 1,
    ti_current_screen = 2,
    ti_old_version_missing = 3,  // its version file is not in "bwcontent/" yet
    ti_old_version_held = 4,
    ti_old_screen = 5
};

// A tree entry that carries what its creator needs to act on it.
class bw_tree_item : public QTreeWidgetItem
{
public:
    QString id;
    int number;
    e_tree_item kind;

    bw_tree_item(const QIcon &icon, const QString &text, const QString &tooltip,
                 const QString &id, int number, e_tree_item kind);
};

#endif

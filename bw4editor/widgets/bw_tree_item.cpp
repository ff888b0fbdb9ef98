#include "bw4editor/widgets/bw_tree_item.h"

#include "bw4editor/widgets/bw_plain_tip.h"

bw_tree_item::bw_tree_item(const QIcon &icon, const QString &text, const QString &tooltip,
                           const QString &id, int number, e_tree_item kind)
    : QTreeWidgetItem(int(kind)), id(id), number(number), kind(kind)
{
    switch (kind) {
    case ti_current_screen:
        // Screens of the current version are renamed in place and moved by dragging.
        setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled
                 | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled);
        break;
    case ti_old_screen:
        setFlags(Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled);
        break;
    default:
        setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        break;
    }
    setIcon(0, icon);
    setText(0, text.simplified());
    // A tip may name the station's users (who published a version): shown as typed.
    setToolTip(0, bw_plain_tip::of(tooltip));
}

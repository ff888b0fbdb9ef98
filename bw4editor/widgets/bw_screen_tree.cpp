#include "bw4editor/widgets/bw_screen_tree.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QResizeEvent>
#include <QStyle>

#include "bw4editor/widgets/bw_plain_tip.h"

bw_screen_tree::bw_screen_tree(QWidget *parent) : QTreeWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setColumnCount(1);
    setAcceptDrops(true);
    setDragEnabled(true);
    setMinimumHeight(minimum_height);
    setMinimumWidth(minimum_width);
    setContextMenuPolicy(Qt::CustomContextMenu);

    if (!parent)
        return;
    // By signature: the parent is the exam editor, which this folder does not know.
    connect(this, SIGNAL(currentItemChanged(QTreeWidgetItem*,QTreeWidgetItem*)), parent,
            SLOT(tree_item_activated(QTreeWidgetItem*,QTreeWidgetItem*)));
    connect(this, SIGNAL(itemClicked(QTreeWidgetItem*,int)), parent,
            SLOT(tree_item_clicked(QTreeWidgetItem*,int)));
    connect(this, SIGNAL(itemChanged(QTreeWidgetItem*,int)), parent,
            SLOT(tree_item_changed(QTreeWidgetItem*,int)));
    connect(this, SIGNAL(itemSelectionChanged()), parent, SLOT(tree_selection_changed()));
    connect(this, SIGNAL(customContextMenuRequested(QPoint)), parent,
            SLOT(tree_content_menu(QPoint)));
    connect(this, SIGNAL(drop_signal(bw_tree_item*)), parent, SLOT(drop_slot(bw_tree_item*)));
}

void bw_screen_tree::set_heading(const QString &text)
{
    full_heading = text;
    show_heading();
}

void bw_screen_tree::show_heading()
{
    QHeaderView *top = header();
    // The header draws its text clipped, not elided: it is cut here, at a
    // character, with the ellipsis that says there is more.
    const int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, top);
    const int room = qMin(top->sectionSize(0), top->viewport()->width()) - margin;
    QTreeWidgetItem *heading_item = headerItem();
    heading_item->setText(0, top->fontMetrics().elidedText(full_heading, Qt::ElideRight, qMax(room, 0)));
    // The heading may be a record's name: its tip shows it as typed.
    heading_item->setToolTip(0, bw_plain_tip::of(full_heading));
}

void bw_screen_tree::resizeEvent(QResizeEvent *event)
{
    QTreeWidget::resizeEvent(event);
    show_heading();
}

void bw_screen_tree::dragEnterEvent(QDragEnterEvent *event)
{
    // Nothing from outside the tree may land in it.
    if (event->source() == this)
        QTreeWidget::dragEnterEvent(event);
    else
        event->ignore();
}

void bw_screen_tree::dropEvent(QDropEvent *event)
{
    auto *target = dynamic_cast<bw_tree_item *>(itemAt(event->position().toPoint()));
    if (target)
        emit drop_signal(target);
    // The tree moves nothing itself, and the drag source must delete nothing.
    event->ignore();
}

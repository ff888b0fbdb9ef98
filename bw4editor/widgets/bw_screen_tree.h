#ifndef BW_SCREEN_TREE_H
#define BW_SCREEN_TREE_H

#include <QTreeWidget>

#include "bw4editor/widgets/bw_tree_item.h"

class QDragEnterEvent;
class QDropEvent;
class QResizeEvent;

// The exam editor's versions-and-screens tree. Its item signals go straight to
// the parent's slots; a drop inside it only names the target, and the parent
// moves the selected screens itself.
class bw_screen_tree : public QTreeWidget
{
    Q_OBJECT

public:
    explicit bw_screen_tree(QWidget *parent);

    static constexpr int minimum_height = 150;
    static constexpr int minimum_width = 120;

    // The heading over the tree (the exam's name): cut with an ellipsis to
    // the width it has, whole in its tip.
    void set_heading(const QString &text);
    QString heading() const { return full_heading; }

signals:
    void drop_signal(bw_tree_item *item);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QString full_heading;
    void show_heading();
};

#endif

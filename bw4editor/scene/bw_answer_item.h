#ifndef BW_ANSWER_ITEM_H
#define BW_ANSWER_ITEM_H

#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>

#include "bw4editor/scene/bw_item_object.h"
#include "bw4editor/scene/bw_scene_item.h"

// The Qt side the answer kinds (button and true/false on an image; hotspot,
// menu and field on a box) share: moving, sizing, keys, the context menu and
// dropped text in the layout. A kind adds what a press does in the preview.
template <typename G> class bw_answer_item : public bw_item_object, public G, public bw_scene_item
{
public:
    bw_answer_item(bw_object *owner, const QString &settings_text, int grid_step, bool layout_view,
                   bool read_only, const s_style &style);

    QGraphicsItem *graphics_item() override { return this; }

    void set_common_value(e_common_type type, int value, bool apply) override;
    void show_controls(bool show, bool full) override;
    void set_selected(bool selected, bool full) override;
    void set_show_advanced(int state) override;

    // The marking display beside the preview item.
    void show_tick_cross(QString name) override;
    void display_percentage(QString text) override;
    void display_score(int maximum, int minimum, int score, int percent,
                       e_show_ps placement) override;
    QSize answer_size() const override;

protected:
    // A menu's or field's rows of answers and marks, made when its full panel shows.
    virtual void create_marks_area();
    // The candidate's press in the preview.
    virtual void preview_press(QGraphicsSceneMouseEvent *event);

    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    // Only the kinds that accept drops (menu and field in the layout) see these.
    void dragEnterEvent(QGraphicsSceneDragDropEvent *event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent *event) override;
    void dropEvent(QGraphicsSceneDragDropEvent *event) override;

private:
    // A box is no smaller than its kind allows; an image keeps its size.
    int smallest_width() const;
    // The prefix of the kind's settings texts.
    QString texts() const;
};

extern template class bw_answer_item<QGraphicsPixmapItem>;
extern template class bw_answer_item<QGraphicsRectItem>;

#endif

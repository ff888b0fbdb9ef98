#ifndef BW_GRAPHICS_TRUE_FALSE_ITEM_H
#define BW_GRAPHICS_TRUE_FALSE_ITEM_H

#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>

#include "bw4editor/scene/bw_image_answer_item.h"

class QDoubleSpinBox;
class bw_object;

// The item of a true/false object in one scene.
class bw_graphics_true_false_item : public bw_image_answer_item
{
public:
    QPointer<QDoubleSpinBox> mark_if_true_selected_box;
    QPointer<QDoubleSpinBox> mark_if_false_selected_box;
    QGraphicsPixmapItem *true_hover_image;
    QGraphicsPixmapItem *false_hover_image;
    QGraphicsPixmapItem *true_chosen_image;
    QGraphicsPixmapItem *false_chosen_image;
    QGraphicsPixmapItem *true_chosen_false_hover_image;
    QGraphicsPixmapItem *false_chosen_true_hover_image;

    static constexpr int answer_true = 1;
    static constexpr int answer_false = 2;
    // A preview press at x on an image that wide: the left half answers
    // true, the right half false, and the same half again clears.
    static int answer_after_press(int answer, int x, int image_width);

    bw_graphics_true_false_item(bw_object *owner, QString object_id, QString record_text,
                            s_style style, int grid_step, QString settings_text, bool layout_view,
                            bool read_only);
    ~bw_graphics_true_false_item() override;

    e_bwob kind() const override { return bwob_true_false; }

    void show_answer(int answer);
    void show_answer(int not_selected_mark, int true_mark, int false_mark);
    void reset() override;
    QDoubleSpinBox *mark_box(const QString &key) override;

protected:
    bw_face_item::s_face face() override;
    void preview_press(QGraphicsSceneMouseEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
};

#endif

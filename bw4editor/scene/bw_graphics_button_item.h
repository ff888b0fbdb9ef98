/*
 * Adds two child pixmaps to the image answer item, one for the mouse being over it and one for the
 * chosen state.
 */
#ifndef BW_GRAPHICS_BUTTON_ITEM_H
#define BW_GRAPHICS_BUTTON_ITEM_H

#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>

#include "bw4editor/scene/bw_image_answer_item.h"

class QDoubleSpinBox;
class bw_object;

// The item of a select button object in one scene.
class bw_graphics_button_item : public bw_image_answer_item
{
public:
    // Both pixmaps are children of this item, which deletes them with itself; they are null until
    // the constructor's body creates them.
    QGraphicsPixmapItem *hover_image;
    QGraphicsPixmapItem *selected_image;

    bw_graphics_button_item(bw_object *owner, QString object_id, QString record_text,
                            s_style style, int grid_step, QString settings_text, bool layout_view,
                            bool read_only);
    ~bw_graphics_button_item() override;

    e_bwob kind() const override { return bwob_button; }

    // Shows or hides the chosen image outside the layout; in the layout it changes nothing.
    void show_answer(bool selected);
    void reset() override;

protected:
    bw_face_item::s_face face() override;
    void preview_press(QGraphicsSceneMouseEvent *event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
};

#endif

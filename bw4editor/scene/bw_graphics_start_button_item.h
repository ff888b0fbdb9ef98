/*
 * Declares a pixmap item for the start button, with two further pixmap items lying over it as its
 * hover and pressed looks. A new style enters through update_style and reaches the pictures
 * through display_button_image, while the event handlers switch the overlays or move the button on
 * the layout.
 */
#ifndef BW_GRAPHICS_START_BUTTON_ITEM_H
#define BW_GRAPHICS_START_BUTTON_ITEM_H

#include <QGraphicsPixmapItem>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>

#include "bw4editor/scene/bw_media_events.h"
#include "bw4editor/scene/bw_item_object.h"
#include "bw4editor/scene/bw_framed_item.h"

class bw_object;

// The item of a start button object in one scene.
class bw_graphics_start_button_item : public bw_item_object, public bw_framed_item<QGraphicsPixmapItem>
{
public:
    // Both overlays are made as children of this item, so Qt deletes them with it and plain
    // pointers are enough.
    QGraphicsPixmapItem *over_image;
    QGraphicsPixmapItem *pressed_image;

    // The button's fixed stacking height: an item in the same scene with layer 3 lies beneath it.
    static constexpr int rest_z = 40;

    bw_graphics_start_button_item(bw_object *owner, QString object_id, QString record_text,
                                  s_style style, int grid_step, QString settings_text,
                                  bool layout_view, bool read_only);
    ~bw_graphics_start_button_item() override;

    e_bwob kind() const override { return bwob_start_button; }

    void set_common_value(e_common_type type, int value, bool apply) override;
    void set_selected(bool selected, bool primary) override;
    void update_style(s_style new_style) override;
    void display_button_image();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
};

#endif

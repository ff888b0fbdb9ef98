#ifndef BW_GRAPHICS_BUTTON_ITEM_H
#define BW_GRAPHICS_BUTTON_ITEM_H

#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>

#include "bw4editor/scene/bw_answer_item.h"

class QDoubleSpinBox;
class bw_object;

// The item of a select button object in one scene.
class bw_graphics_button_item : public bw_answer_item<QGraphicsPixmapItem>
{
public:
    int style_number;
    QGraphicsPixmapItem *hover_image;
    QGraphicsPixmapItem *selected_image;

    static constexpr int custom_style = 100;

    bw_graphics_button_item(bw_object *owner, QString object_id, QString record_text,
                            s_style style, int grid_step, QString settings_text, bool layout_view,
                            bool read_only);
    ~bw_graphics_button_item() override;

    e_bwob kind() const override { return bwob_button; }

    void position_edit_controls() override;
    void update_style(s_style new_style) override;
    void change_to_style(int number) override;
    void display_button_image();
    void change_image(QString data) override;
    void style_menu_changed(int index) override;
    void show_answer(bool selected);
    void reset() override;

protected:
    void preview_press(QGraphicsSceneMouseEvent *event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
};

#endif

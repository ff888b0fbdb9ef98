#ifndef BW_GRAPHICS_START_BUTTON_ITEM_H
#define BW_GRAPHICS_START_BUTTON_ITEM_H

#include <QGraphicsPixmapItem>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>

#include "bw4editor/scene/bw_media_events.h"
#include "bw4editor/scene/bw_scene_types.h"
#include "core/text/bw_string.h"

class QGraphicsRectItem;
class bw_number_display;
class bw_object;

// The item of a start button object in one scene.
class bw_graphics_start_button_item : public QObject, public QGraphicsPixmapItem
{
    Q_OBJECT
    Q_PROPERTY(QPointF pos READ pos WRITE setPos)
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
    Q_PROPERTY(qreal rotation READ rotation WRITE setRotation)
    Q_PROPERTY(qreal scale READ scale WRITE setScale)

public:
    bw_string settings;
    int item_left;
    int item_top;
    bool updating_style;
    QPointer<bw_object> owner;
    int pointer_action;
    bw_number_display *left_display;
    bw_number_display *top_display;
    int grid;
    bool controls_hidden;
    s_style style;
    QGraphicsRectItem *dotted_frame;
    QGraphicsRectItem *grey_panel;
    QGraphicsRectItem *highlight_frame;
    bool edit_view;
    QPixmap main_image;
    QGraphicsPixmapItem *over_image;
    QGraphicsPixmapItem *pressed_image;
    bool read_only;
    double shading_opacity;

    static constexpr int rest_z = 40;

    bw_graphics_start_button_item(bw_object *owner, QString object_id, QString record_text,
                                  s_style style, int grid_step, QString settings_text,
                                  bool edit_view, bool read_only);
    ~bw_graphics_start_button_item() override;

    QRect get_rect() const;
    void illuminate(bool show, e_highlight_type type);
    void set_common_value(e_common_type type, int value, bool apply);
    void set_grid(int step);
    void show_controls(bool show, bool panel);
    void hide_controls(bool hide);
    void set_selected(bool selected, bool primary);
    void move_object(int dx, int dy, bool finished);
    void check_movement();
    void position_edit_controls();
    void update_style(s_style new_style);
    void display_button_image();

private:
    bw_media_events::s_mover mover();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

#endif

#ifndef BW_GRAPHICS_SHAPE_ITEM_H
#define BW_GRAPHICS_SHAPE_ITEM_H

#include <QGraphicsRectItem>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include "bw4editor/scene/bw_media_events.h"
#include "bw4editor/scene/bw_scene_types.h"
#include "core/text/bw_string.h"

class QCheckBox;
class QComboBox;
class QGraphicsSceneMouseEvent;
class bw_button_holder;
class bw_line_edit;
class bw_number_display;
class bw_object;

// The item of a shape object in one scene.
class bw_graphics_shape_item : public QObject, public QGraphicsRectItem
{
    Q_OBJECT
    Q_PROPERTY(QPointF pos READ pos WRITE setPos)
    Q_PROPERTY(int width READ width WRITE set_width)
    Q_PROPERTY(int height READ height WRITE set_height)
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
    Q_PROPERTY(qreal rotation READ rotation WRITE setRotation)
    Q_PROPERTY(qreal scale READ scale WRITE setScale)

public:
    int item_left;
    int item_top;
    int item_width;
    int item_height;
    bw_number_display *left_display;
    bw_number_display *top_display;
    bw_number_display *width_display;
    bw_number_display *height_display;
    QGraphicsSimpleTextItem *name_label;
    QPointer<bw_line_edit> name_box;
    bool busy;
    QPointer<bw_object> owner;
    int hover_zone;
    int mouse_action;
    int grid_step;
    bool controls_hidden;
    QPointer<bw_button_holder> style_menu_holder;
    QGraphicsRectItem *dotted_frame;
    QGraphicsRectItem *grey_panel;
    QPointer<QComboBox> style_menu;
    QPointer<bw_button_holder> layer_menu_holder;
    QPointer<QComboBox> layer_menu;
    QPointer<bw_button_holder> lock_box_holder;
    QPointer<bw_button_holder> name_box_holder;
    QPointer<QCheckBox> lock_box;
    QPointer<bw_button_holder> hide_box_holder;
    QPointer<QCheckBox> hide_box;
    QList<bw_string> shape_styles;
    int style_number;
    bool edit_flag;
    bw_string settings;
    bool show_advanced;
    int layer;
    QGraphicsRectItem *highlight_frame;
    s_style style;
    bool read_only;
    double shading_opacity;

    bw_graphics_shape_item(bw_object *owner, QString object_id, QString record_text,
                           QString style_record, int grid_step, QString settings_text,
                           bool edit_flag, bool read_only);
    ~bw_graphics_shape_item() override;

    int width() const;
    int height() const;
    void set_width(int value);
    void set_height(int value);
    QRect get_rect() const;
    void illuminate(bool show, e_highlight_type type);
    void set_locked(int state);
    void set_hidden(int state);
    void set_layer(int layer);
    void set_common_value(e_common_type type, int value, bool apply);
    void set_grid(int step);
    void show_controls(bool show, bool panel);
    void hide_controls(bool hide);
    void set_selected(bool selected, bool primary);
    void move_object(int dx, int dy, bool finished);
    void check_movement();
    void position_edit_controls();
    void set_show_advanced(int state);
    void update_style(QString style_record);
    void change_to_style(int index);
    void style_menu_changed(int index);

    static constexpr int largest_style_count = 50;
    static constexpr int style_menu_entries = 20;
    static constexpr int name_pixels = 14;
    // The style record's shape styles "ss0" ... up to the first gap, at most 50.
    static QList<bw_string> read_shape_styles(const bw_string &style_record);

private:
    bw_media_events::s_mover mover();
    bool locked() const;
    void show_size();
    void apply_shape_style(const bw_string &shape_style, Qt::PenJoinStyle joins);

protected:
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent *event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent *event) override;
    void dropEvent(QGraphicsSceneDragDropEvent *event) override;
};

#endif

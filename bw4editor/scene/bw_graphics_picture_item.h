#ifndef BW_GRAPHICS_PICTURE_ITEM_H
#define BW_GRAPHICS_PICTURE_ITEM_H

#include <QGraphicsPixmapItem>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>

#include "bw4editor/scene/bw_media_events.h"
#include "bw4editor/scene/bw_scene_types.h"
#include "core/text/bw_string.h"

class QCheckBox;
class QComboBox;
class QGraphicsRectItem;
class QPushButton;
class bw_button_holder;
class bw_number_display;
class bw_object;

// The item of a picture object in one scene.
class bw_graphics_picture_item : public QObject, public QGraphicsPixmapItem
{
    Q_OBJECT
    Q_PROPERTY(QPointF pos READ pos WRITE setPos)
    Q_PROPERTY(int width READ width WRITE set_width)
    Q_PROPERTY(int height READ height WRITE set_height)
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
    Q_PROPERTY(qreal rotation READ rotation WRITE setRotation)
    Q_PROPERTY(qreal scale READ scale WRITE setScale)

public:
    QPixmap source_image;
    int item_left;
    int item_top;
    int item_width;
    int item_height;
    bw_string settings;
    int size_mode;
    bw_number_display *left_display;
    bw_number_display *top_display;
    bw_number_display *width_display;
    bw_number_display *height_display;
    bool busy;
    QPointer<bw_object> owner;
    int hover_zone;
    int mouse_action;
    int grid_step;
    bool controls_hidden;
    QGraphicsRectItem *dotted_frame;
    QGraphicsRectItem *grey_panel;
    QPointer<bw_button_holder> size_menu_holder;
    QPointer<bw_button_holder> select_button_holder;
    QPointer<QPushButton> select_button;
    QPointer<QComboBox> size_menu;
    QPointer<bw_button_holder> layer_menu_holder;
    QPointer<QComboBox> layer_menu;
    QPointer<bw_button_holder> lock_box_holder;
    QPointer<QCheckBox> lock_box;
    bool edit_flag;
    bool show_advanced;
    int aspect_mode;  // Qt::AspectRatioMode
    int layer;
    QGraphicsRectItem *highlight_frame;
    bool read_only;
    double shading_opacity;

    static constexpr int largest_image_bytes = 500000;
    // A chosen image larger than this is fitted inside it.
    static constexpr int largest_fit_width = 600;
    static constexpr int largest_fit_height = 400;

    bw_graphics_picture_item(bw_object *owner, QString object_id, QString record_text,
                             int grid_step, QString settings_text, bool edit_flag, bool read_only);
    ~bw_graphics_picture_item() override;

    int width() const;
    int height() const;
    void set_width(int value);
    void set_height(int value);
    QRect get_rect() const;
    void illuminate(bool show, e_highlight_type type);
    void set_locked(int state);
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
    void set_pix();
    void change_to_style(int mode);
    void style_menu_changed(int mode);
    void change_image(QString data);
    void select_image();
    QString save_image();

private:
    bw_media_events::s_mover mover();
    bool locked() const;
    // change_to_style without its guards; record_size lets the owner store the size shown.
    void apply_size_mode(int mode, bool record_size);
    void show_own_size_numbers();
    void choose_image();
    void warn(const QString &key);

protected:
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

#endif

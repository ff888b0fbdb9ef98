#ifndef BW_GRAPHICS_HOTSPOT_ITEM_H
#define BW_GRAPHICS_HOTSPOT_ITEM_H

#include <QGraphicsRectItem>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include "bw4editor/scene/bw_scene_types.h"
#include "core/text/bw_string.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class bw_button_holder;
class bw_number_display;
class bw_object;
class bw_score;
class bw_text_link;

// The item of a hotspot object in one scene.
class bw_graphics_hotspot_item : public QObject, public QGraphicsRectItem
{
    Q_OBJECT
    Q_PROPERTY(QPointF pos READ pos WRITE setPos)
    Q_PROPERTY(int width READ width WRITE set_width)
    Q_PROPERTY(int height READ height WRITE set_height)
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
    Q_PROPERTY(qreal rotation READ rotation WRITE setRotation)
    Q_PROPERTY(qreal scale READ scale WRITE setScale)

public:
    int left;
    int top;
    int item_width;
    int item_height;
    bw_number_display *left_display;
    bw_number_display *top_display;
    bw_number_display *width_display;
    bw_number_display *height_display;
    QPointer<QDoubleSpinBox> mark_if_not_selected_box;
    QPointer<QDoubleSpinBox> mark_if_selected_box;
    QPointer<QComboBox> results_text_menu;
    bool show_text_links;
    QString text_link_target;
    bw_text_link *text_link;
    QGraphicsPixmapItem *tick_cross;
    QGraphicsSimpleTextItem *percentage_text;
    QGraphicsRectItem *percentage_box;
    bw_score *score_panel;
    bool busy;
    QPointer<bw_object> owner;
    int hover_zone;
    int drag_state;
    int grid_step;
    bool controls_hidden;
    QPointer<bw_button_holder> style_menu_holder;
    QGraphicsRectItem *selection_frame;
    QGraphicsRectItem *highlight_frame;
    QGraphicsRectItem *panel_background;
    QPointer<QComboBox> style_menu;
    QPointer<bw_button_holder> layer_menu_holder;
    QPointer<QComboBox> layer_menu;
    QPointer<bw_button_holder> lock_box_holder;
    QPointer<QCheckBox> lock_box;
    QPointer<bw_button_holder> results_text_menu_holder;
    QList<bw_string> style_records;
    int current_style;
    bool layout_view;
    bw_string settings;
    bool show_advanced;
    int layer;
    QPointer<QFrame> marks_frame;
    QPointer<bw_button_holder> marks_frame_holder;
    s_style style;
    bool read_only;
    double shading_opacity;

    static constexpr int max_styles = 50;
    static constexpr double lowest_opacity = 0.05;
    // A state's opacity in a hotspot style: 1 when absent, never below 0.05.
    static double state_opacity(const bw_string &style_record, const QString &state);

    bw_graphics_hotspot_item(bw_object *owner, QString object_id, QString record_text,
                             s_style style, int grid_step, QString settings_text,
                             bool layout_view, bool read_only);
    ~bw_graphics_hotspot_item() override;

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
    void show_controls(bool show, bool full);
    void hide_controls(bool hide);
    void set_selected(bool selected, bool full);
    void set_show_text_links(int value);
    void move_object(int dx, int dy, bool finished);
    void check_movement();
    void position_edit_controls();
    void set_show_advanced(int state);
    void update_style(s_style new_style);
    void change_to_style(int index);
    void style_menu_changed(int index);
    void set_visual_state(QString state);
    void show_tick_cross(QString name);
    void display_percentage(QString text);
    void display_score(int maximum, int minimum, int score, int percent, e_show_ps placement);

private:
    void build_panel(const bw_string &record);
    bool valid_style(int index) const;

protected:
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
};

#endif

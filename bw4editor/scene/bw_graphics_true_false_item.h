#ifndef BW_GRAPHICS_TRUE_FALSE_ITEM_H
#define BW_GRAPHICS_TRUE_FALSE_ITEM_H

#include <QGraphicsPixmapItem>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>

#include "bw4editor/scene/bw_scene_types.h"
#include "core/text/bw_string.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QGraphicsRectItem;
class bw_button_holder;
class bw_number_display;
class bw_object;
class bw_score;
class bw_text_link;

// The item of a true/false object in one scene.
class bw_graphics_true_false_item : public QObject, public QGraphicsPixmapItem
{
    Q_OBJECT
    Q_PROPERTY(QPointF pos READ pos WRITE setPos)
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
    Q_PROPERTY(qreal rotation READ rotation WRITE setRotation)
    Q_PROPERTY(qreal scale READ scale WRITE setScale)

public:
    bw_string settings;
    bw_text_link *text_link;
    QPointer<QComboBox> results_text_menu;
    QPointer<QDoubleSpinBox> mark_if_not_selected_box;
    QPointer<QDoubleSpinBox> mark_if_true_selected_box;
    QPointer<QDoubleSpinBox> mark_if_false_selected_box;
    QString text_link_target;
    bool show_text_links;
    QGraphicsPixmapItem *tick_cross;
    QGraphicsSimpleTextItem *percentage_text;
    QGraphicsRectItem *percentage_box;
    bw_score *score_panel;
    int left;
    int top;
    bool busy;
    QPointer<bw_object> owner;
    int drag_state;
    bw_number_display *left_display;
    bw_number_display *top_display;
    int grid_step;
    bool controls_hidden;
    s_style style;
    QGraphicsRectItem *selection_frame;
    QGraphicsRectItem *panel_background;
    QGraphicsRectItem *highlight_frame;
    QPointer<bw_button_holder> style_menu_holder;
    QPointer<QComboBox> style_menu;
    QPointer<bw_button_holder> layer_menu_holder;
    QPointer<QComboBox> layer_menu;
    QPointer<bw_button_holder> lock_box_holder;
    QPointer<bw_button_holder> results_text_menu_holder;
    QPointer<QCheckBox> lock_box;
    bool layout_view;
    bool show_advanced;
    QPixmap main_image;
    int style_number;
    QGraphicsPixmapItem *true_hover_image;
    QGraphicsPixmapItem *false_hover_image;
    QGraphicsPixmapItem *true_chosen_image;
    QGraphicsPixmapItem *false_chosen_image;
    QGraphicsPixmapItem *true_chosen_false_hover_image;
    QGraphicsPixmapItem *false_chosen_true_hover_image;
    QPointer<QFrame> marks_frame;
    QPointer<bw_button_holder> marks_frame_holder;
    int layer;
    bool read_only;
    double shading_opacity;

    static constexpr int custom_style = 100;
    static constexpr int answer_true = 1;
    static constexpr int answer_false = 2;
    // A preview press at x on an image that wide: the left half answers
    // true, the right half false, and the same half again clears.
    static int answer_after_press(int answer, int x, int image_width);

    bw_graphics_true_false_item(bw_object *owner, QString object_id, QString record_text,
                            s_style style, int grid_step, QString settings_text, bool layout_view,
                            bool read_only);
    ~bw_graphics_true_false_item() override;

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
    void change_to_style(int number);
    void display_button_image();
    void change_image(QString data);
    void style_menu_changed(int index);
    void show_answer(int answer);
    void show_answer(int not_selected_mark, int true_mark, int false_mark);
    void reset();
    void show_tick_cross(QString name);
    void display_percentage(QString text);
    void display_score(int maximum, int minimum, int score, int percent, e_show_ps placement);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
};

#endif

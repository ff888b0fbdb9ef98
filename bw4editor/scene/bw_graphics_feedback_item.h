#ifndef BW_GRAPHICS_FEEDBACK_ITEM_H
#define BW_GRAPHICS_FEEDBACK_ITEM_H

#include <QGraphicsPixmapItem>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include "bw4editor/scene/bw_scene_types.h"
#include "core/text/bw_string.h"

class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QGraphicsRectItem;
class QLabel;
class bw_button_holder;
class bw_number_display;
class bw_object;
class bw_text_link;

// The layout item of a feedback object: an icon with its rule's panel and
// the links to the objects it shows. It has no preview item.
class bw_graphics_feedback_item : public QObject, public QGraphicsPixmapItem
{
    Q_OBJECT
    Q_PROPERTY(QPointF pos READ pos WRITE setPos)
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
    Q_PROPERTY(qreal rotation READ rotation WRITE setRotation)
    Q_PROPERTY(qreal scale READ scale WRITE setScale)

public:
    int left;
    int top;
    bw_string settings;
    bw_number_display *left_display;
    bw_number_display *top_display;
    bw_text_link *text_link;
    QString text_link_target;
    bool show_text_links;
    QPointer<QComboBox> target_menu;
    QPointer<QComboBox> condition_menu;
    QPointer<QDoubleSpinBox> mark_1_box;
    QPointer<QDoubleSpinBox> mark_2_box;
    QList<bw_text_link *> display_link_markers;
    bw_text_link *control_link_marker;
    QPointer<bw_object> owner;
    QGraphicsRectItem *selection_frame;
    QGraphicsRectItem *highlight_frame;
    QGraphicsRectItem *panel_background;
    int drag_state;
    QPointer<bw_button_holder> target_menu_holder;
    QPointer<bw_button_holder> condition_menu_holder;
    QPointer<QFrame> marks_frame;
    QPointer<bw_button_holder> marks_frame_holder;
    QPointer<QLabel> and_label;
    bool read_only;
    double shading_opacity;

    static constexpr int rest_z = 30;
    static constexpr int display_links = 5;

    bw_graphics_feedback_item(bw_object *owner, QString object_id, QString record_text,
                              QString settings_text, bool read_only);
    ~bw_graphics_feedback_item() override;

    QRect get_rect() const;
    void illuminate(bool show, e_highlight_type type);
    void set_common_value(e_common_type type, int value, bool apply);
    void show_controls(bool show, bool full);
    void set_selected(bool selected, bool full);
    void set_show_text_links(int value);
    void move_object(int dx, int dy, bool finished);
    void position_edit_controls();
    void update_controls();
    void update_object_list(QList<QPointer<bw_object> > objects);

private:
    void redraw_link_lines();
    void show_text_link();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
};

#endif

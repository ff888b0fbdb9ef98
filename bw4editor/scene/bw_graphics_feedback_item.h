#ifndef BW_GRAPHICS_FEEDBACK_ITEM_H
#define BW_GRAPHICS_FEEDBACK_ITEM_H

#include <QGraphicsPixmapItem>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>

#include "bw4editor/scene/bw_item_object.h"
#include "bw4editor/scene/bw_scene_item.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class bw_button_holder;
class bw_object;
class bw_text_link;

// The layout item of a feedback object: an icon with its rule's panel and
// the links to the objects it shows. It has no preview item.
class bw_graphics_feedback_item : public bw_item_object, public QGraphicsPixmapItem, public bw_scene_item
{
public:
    QPointer<QComboBox> target_menu;
    QPointer<QComboBox> condition_menu;
    QPointer<QDoubleSpinBox> mark_1_box;
    QPointer<QDoubleSpinBox> mark_2_box;
    QList<bw_text_link *> display_link_markers;
    bw_text_link *control_link_marker;
    QPointer<bw_button_holder> target_menu_holder;
    QPointer<bw_button_holder> condition_menu_holder;
    QPointer<QLabel> and_label;

    static constexpr int rest_z = 30;
    static constexpr int display_links = 5;
    // Settings keys of the target menu's and the condition menu's entries, by
    // the value each stores.
    static constexpr const char *target_keys[] = {"show_overall", "show_selected", "show_always", "last_resort"};
    static constexpr const char *condition_keys[] = {"equals_max", "less_than_max", "equals_min", "equals",
                                                     "between"};

    bw_graphics_feedback_item(bw_object *owner, QString object_id, QString record_text,
                              QString settings_text, bool read_only);
    ~bw_graphics_feedback_item() override;

    QGraphicsItem *graphics_item() override { return this; }
    e_bwob kind() const override { return bwob_feedback; }
    // The icon keeps its controls and follows no drag of its own.
    void hide_controls(bool) override {}
    void check_movement() override {}

    void set_common_value(e_common_type type, int value, bool apply) override;
    void show_controls(bool show, bool full) override;
    void set_selected(bool selected, bool full) override;
    void set_show_text_links(int value) override;
    void move_object(int dx, int dy, bool finished) override;
    void position_edit_controls() override;
    QDoubleSpinBox *mark_box(const QString &key) override;
    void update_controls();
    void update_object_list(QList<QPointer<bw_object> > objects);

private:
    void redraw_link_lines();
    void show_text_link();
    void disable_rule();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
};

#endif

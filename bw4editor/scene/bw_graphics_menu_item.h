/*
 * Declares a drop-down item that holds its record, the marks and the widgets showing them.
 * populate_menu() brings all of these in line, so changing the record alone leaves the menu and
 * the marks as they were.
 */
#ifndef BW_GRAPHICS_MENU_ITEM_H
#define BW_GRAPHICS_MENU_ITEM_H

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>

#include "bw4editor/scene/bw_answer_item.h"

class QComboBox;
class bw_button_holder;
class bw_double_spin;
class bw_line_edit;
class bw_object;

// The item of a drop-down menu object in one scene.
class bw_graphics_menu_item : public bw_answer_item<QGraphicsRectItem>
{
public:
    // One mark for each entry of the drop-down, in the same order; blank answers have no place
    // here.
    QList<int> marks;
    // Stays null in layout view, where the editing panel is built instead.
    QPointer<QComboBox> drop_down;
    QPointer<bw_button_holder> drop_down_holder;
    QList<QPointer<bw_line_edit> > answer_lines;
    QList<QPointer<bw_double_spin> > mark_boxes;
    bw_string record;

    static constexpr int minimum_width = bw_scene_size::menu_width;

    bw_graphics_menu_item(bw_object *owner, QString object_id, QString record_text, s_style style,
                          int grid_step, QString settings_text, bool layout_view, bool read_only);
    ~bw_graphics_menu_item() override;

    e_bwob kind() const override { return bwob_menu; }

    void position_edit_controls() override;
    void update_style(s_style new_style) override;
    void populate_menu(QString marks_array);
    // The base class's way in to populate_menu(), for callers that do not know the item's kind.
    void fill_answers(QString marks_array) override;
    void create_marks_area() override;
    void show_answer(int index);
    void reset() override;
};

#endif

/*
 * Declares a rectangular scene item for typed answers, built on the shared answer item. It keeps
 * the object's record, the accepted answers with their marks, and pointers to the entry line, the
 * field type menu and the rows in which answers are edited. The same class takes both a
 * layout_view and a read_only flag, so which widgets exist depends on how the item was built.
 */
#ifndef BW_GRAPHICS_FIELD_ITEM_H
#define BW_GRAPHICS_FIELD_ITEM_H

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>

#include "bw4editor/scene/bw_answer_item.h"

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class bw_button_holder;
class bw_double_spin;
class bw_line_edit;
class bw_object;

// The item of an entry field object in one scene.
class bw_graphics_field_item : public bw_answer_item<QGraphicsRectItem>
{
public:
    // A QPointer turns null when Qt deletes the widget, so test it before each use.
    QPointer<QDoubleSpinBox> mark_if_unmatched_box;
    QList<int> marks;
    QList<QString> answers;
    QPointer<QLineEdit> entry_line;
    QPointer<QComboBox> field_type_menu;
    QPointer<bw_button_holder> entry_line_holder;
    QPointer<bw_button_holder> field_type_menu_holder;
    // When a line is deleted its entry turns null but stays in the list, so the list's length is
    // not the number of living widgets.
    QList<QPointer<bw_line_edit> > answer_lines;
    QList<QPointer<bw_double_spin> > mark_boxes;
    bw_string record;

    static constexpr int minimum_width = bw_scene_size::field_width;
    // Settings keys of the field-type menu's entries, by field type.
    static constexpr const char *field_type_keys[] = {
        "field_type_free_text_flexible", "field_type_free_text_no_error",
        "field_type_free_text_no_spaces_flexible", "field_type_free_text_no_spaces_no_error",
        "field_type_integer", "field_type_real"};
    // Gives the entry line what the field type lets a candidate type.
    static void restrict_entry(QLineEdit *line, int field_type);

    bw_graphics_field_item(bw_object *owner, QString object_id, QString record_text, s_style style,
                          int grid_step, QString settings_text, bool layout_view, bool read_only);
    ~bw_graphics_field_item() override;

    e_bwob kind() const override { return bwob_field; }

    void show_controls(bool show, bool full) override;
    void position_edit_controls() override;
    void update_style(s_style new_style) override;
    void populate_field(QString marks_array);
    void fill_answers(QString marks_array) override;
    QDoubleSpinBox *mark_box(const QString &key) override;
    void create_marks_area() override;
    // The argument's type picks the overload: an int is an index, a QString is the text itself, so
    // the index "2" held as text goes to the other one.
    void show_answer(int index);
    void show_answer(QString text);
    void reset() override;
};

#endif

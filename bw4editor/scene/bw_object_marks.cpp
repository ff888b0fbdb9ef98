/*
 * Carries marks between the spin boxes on an object's panel and its record. The link_up methods
 * join box signals to slots; the plain mark slots write one key each in hundredths, while edits to
 * a drag object's targets change edit_drag_item->drag_marks and then rewrite the whole marks_array
 * through gather_drag_marks_array. The drag edits and insert_answer_list share the blocked flag,
 * which keeps changes echoed by the boxes from being taken as new edits. The three preset calls
 * only set boxes, so their marks reach the record through the same slots.
 */
#include "bw4editor/scene/bw_object.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPointer>
#include <cmath>

#include "bw4editor/scene/bw_graphics_drag_item.h"
#include "bw4editor/widgets/bw_check_box.h"
#include "bw4editor/widgets/bw_double_spin.h"
#include "bw4editor/widgets/bw_line_edit.h"

namespace {
// A box shows marks; the record keeps whole hundredths.
long long hundredths(double mark)
{
    // Rounding matters because a decimal mark is often inexact in binary: 0.29 * 100.0 gives
    // 28.999999999999996, which a plain cast would cut to 28 and this turns into 29.
    return std::llround(mark * 100.0);
}

// Sets the boxes one after the other, each that changes recording itself.
void set_boxes(std::initializer_list<std::pair<QDoubleSpinBox *, double> > boxes)
{
    // A null box is skipped, so a pattern may name a box the item lacks. setValue signals only
    // when the value differs, so a box already at its mark records nothing.
    for (const auto &box : boxes)
        if (box.first)
            box.first->setValue(box.second);
}

// The marks a pattern gives a button or hotspot; applies is false where it has none.
struct s_select_pattern
{
    bool applies;
    double not_selected;
    double selected;
};

// The marks a pattern gives a true/false object.
struct s_true_false_pattern
{
    double not_selected;
    double true_selected;
    double false_selected;
};

// Chooses the pattern by the layout item's kind and writes it to the boxes, not to the record.
// Kinds other than button, hotspot and true/false keep their marks.
void set_mark_pattern(bw_object &object, const s_select_pattern &select,
                      const s_true_false_pattern &true_false)
{
    bw_scene_item *item = object.layout_item();
    if (!item)
        return;
    if (item->kind() == bwob_button || item->kind() == bwob_hotspot) {
        if (select.applies)
            set_boxes({{item->mark_if_not_selected_box, select.not_selected},
                       {item->mark_if_selected_box, select.selected}});
    } else if (item->kind() == bwob_true_false) {
        set_boxes({{item->mark_if_not_selected_box, true_false.not_selected},
                   {item->mark_box(QStringLiteral("mark_if_true_selected")), true_false.true_selected},
                   {item->mark_box(QStringLiteral("mark_if_false_selected")), true_false.false_selected}});
    }
}

// Stands between targets in marks_array. The array is joined with it when gathered and split on it
// when entries are counted, so both must use the same text.
const QString drag_entry_separator = QStringLiteral("<b6w>");

// A target that gives marks is outlined green, any other magenta.
e_highlight_type target_highlight(double mark)
{
    // Only the sign counts, so it does not matter that drag_marks holds hundredths. Zero and
    // negative marks both come out magenta.
    return mark > 0.0 ? ht_dark_green : ht_magenta;
}

// Returns a pointer into the item's own list so the caller can edit the target in place; do not
// keep it past a change to that list. The first entry wins if an id repeats, and null means no
// match.
s_drag_mark *first_target(bw_graphics_drag_item *item, const QString &shape_id)
{
    for (s_drag_mark &target : item->drag_marks)
        if (target.shape_id == shape_id)
            return &target;
    return nullptr;
}
}  // namespace

void bw_object::gather_drag_marks_array()
{
    if (!edit_drag_item)
        return;
    QStringList entries;
    // Ten significant digits hide the binary error left by entry_changed: 28.999999999999996 is
    // written as 29, and 50.0 as 50.
    for (const s_drag_mark &target : edit_drag_item->drag_marks)
        entries.append(QStringLiteral("<sid>") + target.shape_id + QStringLiteral("</sid><mk>")
                       + QString::number(target.mark, 'g', 10) + QStringLiteral("</mk><tg>")
                       + QString::number(target.state) + QStringLiteral("</tg>"));
    const QString array = entries.join(drag_entry_separator);
    queue_field(QStringLiteral("marks_array"), array);
    if (preview_drag_item)
        preview_drag_item->populate_drag_targets(array);
    // Lifts the block that entry_changed and drag_check_box_entry_changed raise before calling
    // here; without this, their next edit would be ignored.
    blocked = false;
}

// Both drag items take the new shapes before the count is compared, so a rewrite reads drag_marks
// after that update. Three recorded entries against four shapes, for example, cause the array to
// be gathered again.
void bw_object::here_is_the_shape_object_list(QList<bw_object *> shapes)
{
    for (bw_graphics_drag_item *item : {edit_drag_item, preview_drag_item})
        if (item)
            item->update_shape_object_list(shapes);
    const int entries =
        record.get_string(QStringLiteral("marks_array")).split(drag_entry_separator).size();
    if (entries != shapes.size())
        gather_drag_marks_array();
}

void bw_object::highlight_drag_targets()
{
    if (!edit_drag_item)
        return;
    for (const s_drag_mark &target : edit_drag_item->drag_marks)
        if (target.state != 0)
            emit mouse_press(target.shape_id, target_highlight(target.mark));
}

// Takes the mark as the box shows it and stores hundredths, so 1.5 becomes 150. An unknown
// shape_id changes no target, but the array is still gathered, which also lifts the block set
// here.
void bw_object::entry_changed(QString shape_id, double mark)
{
    if (blocked || !edit_drag_item)
        return;
    blocked = true;
    if (s_drag_mark *target = first_target(edit_drag_item, shape_id))
        target->mark = mark * 100.0;
    gather_drag_marks_array();
}

void bw_object::drag_check_box_entry_changed(QString shape_id, int state)
{
    if (blocked || !edit_drag_item)
        return;
    blocked = true;
    if (s_drag_mark *target = first_target(edit_drag_item, shape_id))
        target->state = state;
    for (const QPointer<bw_double_spin> &box : edit_drag_item->mark_boxes)
        if (box && box->id == shape_id) {
            // The mark box can be edited only while its target is ticked. Unticking leaves the
            // mark in drag_marks, so it is still there when the target is ticked again.
            box->setEnabled(state == Qt::Checked);
            break;
        }
    gather_drag_marks_array();
}

// An id without a target is still announced, in magenta like a target that gives no marks.
void bw_object::drag_target_pressed(QString id)
{
    if (!edit_drag_item)
        return;
    e_highlight_type kind = ht_magenta;
    if (const s_drag_mark *target = first_target(edit_drag_item, id))
        kind = target_highlight(target->mark);
    emit mouse_press(id, kind);
}

// The link_up connections are not made unique, so linking the same box twice would run its slot
// twice for one change.
void bw_object::link_up_marks_boxes(QDoubleSpinBox const *not_selected,
                                    QDoubleSpinBox const *selected)
{
    link_up_mark_box_not_selected(not_selected);
    connect(selected, &QDoubleSpinBox::valueChanged, this, &bw_object::mark_if_selected_change);
}

void bw_object::link_up_marks_boxes(QDoubleSpinBox const *not_selected,
                                    QDoubleSpinBox const *true_selected,
                                    QDoubleSpinBox const *false_selected)
{
    link_up_mark_box_not_selected(not_selected);
    connect(true_selected, &QDoubleSpinBox::valueChanged, this,
            &bw_object::mark_if_true_selected_change);
    connect(false_selected, &QDoubleSpinBox::valueChanged, this,
            &bw_object::mark_if_false_selected_change);
}

void bw_object::link_up_mark_boxes_for_fields(QDoubleSpinBox const *not_selected,
                                              QDoubleSpinBox const *unmatched)
{
    link_up_mark_box_not_selected(not_selected);
    connect(unmatched, &QDoubleSpinBox::valueChanged, this, &bw_object::mark_if_unmatched_change);
}

void bw_object::link_up_mark_box_not_selected(QDoubleSpinBox const *box)
{
    connect(box, &QDoubleSpinBox::valueChanged, this, &bw_object::mark_if_not_selected_change);
}

void bw_object::link_up_feedback_menus(QComboBox const *target_menu,
                                       QComboBox const *condition_menu)
{
    connect(target_menu, &QComboBox::currentIndexChanged, this, &bw_object::fb_target_changed);
    connect(condition_menu, &QComboBox::currentIndexChanged, this,
            &bw_object::fb_condition_changed);
}

void bw_object::link_up_feedback_mark_boxes(QDoubleSpinBox const *mark_1,
                                            QDoubleSpinBox const *mark_2)
{
    connect(mark_1, &QDoubleSpinBox::valueChanged, this, &bw_object::feedback_mark_1_change);
    connect(mark_2, &QDoubleSpinBox::valueChanged, this, &bw_object::feedback_mark_2_change);
}

void bw_object::link_up_entry_box(QPointer<bw_line_edit> box)
{
    if (box)
        connect(box, &bw_line_edit::text_edited, this,
                qOverload<int, QString const &>(&bw_object::entry_changed));
}

// The object type decides which overload is joined: menus and fields identify the entry by an int,
// drag objects by the shape's id. For other types the box stays unconnected.
void bw_object::link_up_mark_list_box(QPointer<bw_double_spin> box)
{
    if (!box)
        return;
    if (object_type == bwob_menu || object_type == bwob_field)
        connect(box, qOverload<int, double>(&bw_double_spin::mark_value_changed), this,
                qOverload<int, double>(&bw_object::entry_changed));
    else if (object_type == bwob_drag)
        connect(box, qOverload<QString, double>(&bw_double_spin::mark_value_changed), this,
                qOverload<QString, double>(&bw_object::entry_changed));
}

void bw_object::link_up_mark_list_box_select(QPointer<bw_double_spin> box)
{
    if (box && object_type == bwob_drag)
        connect(box, &bw_double_spin::mouse_press, this, &bw_object::drag_target_pressed);
}

void bw_object::link_up_drag_check_box(bw_check_box const *box)
{
    connect(box, &bw_check_box::state_value_changed, this,
            &bw_object::drag_check_box_entry_changed);
    connect(box, &bw_check_box::mouse_press, this, &bw_object::drag_target_pressed);
}

// A box showing 2.5 is recorded as 250. The mark slots that follow keep to the same scale, each
// under its own key.
void bw_object::mark_if_not_selected_change(double mark)
{
    record_number(QStringLiteral("mark_if_not_selected"), hundredths(mark), 0);
}

void bw_object::mark_if_selected_change(double mark)
{
    record_number(QStringLiteral("mark_if_selected"), hundredths(mark), 0);
}

void bw_object::mark_if_true_selected_change(double mark)
{
    record_number(QStringLiteral("mark_if_true_selected"), hundredths(mark), 0);
}

void bw_object::mark_if_false_selected_change(double mark)
{
    record_number(QStringLiteral("mark_if_false_selected"), hundredths(mark), 0);
}

void bw_object::mark_if_unmatched_change(double mark)
{
    record_number(QStringLiteral("mark_if_unmatched"), hundredths(mark), 0);
}

void bw_object::feedback_mark_1_change(double mark)
{
    record_number(QStringLiteral("fb_mark_1"), hundredths(mark), 0);
}

void bw_object::feedback_mark_2_change(double mark)
{
    record_number(QStringLiteral("fb_mark_2"), hundredths(mark), 0);
}

// Gives 1 for selecting a button or hotspot, or for choosing true, and 0 otherwise. A linked box
// that goes from 0 to 1 records 100.
void bw_object::set_to_correct_call()
{
    set_mark_pattern(*this, {true, 0, 1}, {0, 1, 0});
}

// Only a true/false object has a false choice, so applies is false here and the boxes of a button
// or hotspot stay untouched.
void bw_object::set_false_to_correct_call()
{
    set_mark_pattern(*this, {false, 0, 0}, {0, 0, 1});
}

void bw_object::set_to_incorrect_call()
{
    set_mark_pattern(*this, {true, 0, 0}, {0, 0, 0});
}

void bw_object::insert_answer_list(QString marks_array)
{
    queue_field(QStringLiteral("marks_array"), marks_array);
    // Restored, not cleared: a caller that blocked the object keeps it blocked.
    const bool was_blocked = blocked;
    // While this is set the drag edit slots return at once, so values that fill_answers puts in
    // the boxes are not taken for typing.
    blocked = true;
    for (bw_scene_item *item : items())
        item->fill_answers(marks_array);
    blocked = was_blocked;
}

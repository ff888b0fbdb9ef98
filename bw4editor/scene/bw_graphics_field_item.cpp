/*
 * Builds a typed-answer field in one of two forms, fixed at construction: an editing panel with a
 * field type menu in the layout view, or else a live entry line. Methods that touch the entry line
 * therefore check for it first. populate_field turns the marks array into the parallel lists
 * answers and marks, which show_answer later reads by index. The shared panel work goes to the
 * bw_answer_list and bw_answer_frame helpers, and this code adds the type menu, the two extra
 * marks and the limits on typing.
 */
#include "bw4editor/scene/bw_graphics_field_item.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGraphicsSceneEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "bw4editor/scene/bw_answer_frame.h"
#include "bw4editor/scene/bw_answer_style.h"
#include "bw4editor/scene/bw_button_holder.h"
#include "bw4editor/scene/bw_item_frame.h"
#include "bw4editor/scene/bw_number_display.h"
#include "bw4editor/scene/bw_object.h"
#include "bw4editor/scene/bw_score.h"
#include "bw4editor/scene/bw_text_link.h"
#include "bw4editor/widgets/bw_double_spin.h"
#include "bw4editor/widgets/bw_line_edit.h"
#include "bw4editor/widgets/bw_refusal.h"

#include <QRegularExpressionValidator>
#include <QValidator>

#include "bw4editor/scene/bw_answer_list.h"
#include "bw4editor/scene/bw_answer_mouse.h"

bw_graphics_field_item::bw_graphics_field_item(bw_object *owner, QString object_id,
                                             QString record_text, s_style style, int grid_step,
                                             QString settings_text, bool layout_view,
                                             bool read_only)
    : bw_answer_item(owner, settings_text, grid_step, layout_view, read_only, style)
{
    // This call is what receives record_text, so it has to run before the first read of record
    // just below.
    bw_answer_list::begin(this, bwob_field, object_id, record_text, QStringLiteral("ob_graphic_field"));
    const int type = int(record.get_int(QStringLiteral("field_type"), 0));
    if (layout_view) {
        bw_answer_list::build_panel(this, QStringLiteral("ob_graphic_field"), record);
        // Narrow items get wider menus while the advanced controls show. A width of 100 gives 180
        // and 160 instead of 120 and 100; a width of 200 keeps 220 and 200.
        const bool widened = show_advanced && item_width < 160;
        bw_item_frame::one_line(results_text_menu, widened ? 180 : item_width + 20);
        field_type_menu = new QComboBox();
        field_type_menu->setMaxVisibleItems(bw_answer_list::menu_entries_shown);
        for (const char *key : field_type_keys)
            field_type_menu->addItem(
                settings.get_string(QStringLiteral("ob_graphic_field.") + QLatin1String(key)));
        // The index is the stored field_type, the same number restrict_entry switches on. The menu
        // is linked only at the end of the constructor, so setting it here is not taken for an
        // edit.
        field_type_menu->setCurrentIndex(type);
        bw_item_frame::one_line(field_type_menu, widened ? 160 : item_width);
        field_type_menu_holder = bw_item_frame::hold(this, field_type_menu, 0, 0, 102);
    } else {
        setPen(Qt::NoPen);
        entry_line = new QLineEdit();
        bw_refusal::limit(entry_line, bw_answer_list::rows);
        entry_line_holder = new bw_button_holder(this, entry_line, nullptr, 0, 0, 1.0, 1);
        entry_line->resize(item_width, item_height);
        populate_field(record.get_string(QStringLiteral("marks_array")));
        if (owner)
            owner->link_up_answer_change(entry_line.data());
        restrict_entry(entry_line, type);
    }
    // Comes after both branches because the entry line, where there is one, has to exist before
    // the style is applied to it.
    update_style(style);
    if (layout_view) {
        bw_answer_list::link_panel(this);
        if (read_only)
            field_type_menu->setEnabled(false);
        else if (owner)
            owner->link_up_field_type_menu(field_type_menu);
    }
}

// Limits what can be typed by field type. Types 2 and 3 refuse white space, so "ab" passes and "a
// b" does not; 4 takes whole numbers in the int range, 5 takes decimals, and other types are left
// free.
void bw_graphics_field_item::restrict_entry(QLineEdit *line, int field_type)
{
    if (!line)
        return;
    // setValidator does not delete the validator it replaces, which would otherwise stay with the
    // line as its child. Deleting null does nothing, so the first call needs no check.
    delete line->validator();
    QValidator *validator = nullptr;
    switch (field_type) {
    case 2:
    case 3:
        validator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\S+")), line);
        break;
    case 4:
        validator = new QIntValidator(line);
        break;
    case 5:
        validator = new QDoubleValidator(-99999999999999.0, 99999999999999.0, 20, line);
        break;
    default:
        break;
    }
    line->setValidator(validator);
}

bw_graphics_field_item::~bw_graphics_field_item() = default;

void bw_graphics_field_item::update_style(s_style new_style)
{
    style = new_style;
    bw_answer_style::apply(this, entry_line);
}

// Replaces the stored array and rebuilds everything derived from it. Both lists are emptied first
// and filled in one loop, so index r means the same row in each. Text already typed in the entry
// line is lost.
void bw_graphics_field_item::populate_field(QString marks_array)
{
    record.set(QStringLiteral("marks_array"), marks_array);
    if (entry_line)
        entry_line->clear();
    marks.clear();
    answers.clear();
    const QList<s_answer_row> rows = bw_answer_array::all_rows(marks_array);
    for (int r = 0; r < rows.size(); ++r) {
        answers.append(rows.at(r).answer);
        marks.append(rows.at(r).hundredths());
        bw_answer_list::refill_row(this, r, rows.at(r));
    }
}

// Adds two single marks after the shared rows, at the row passed in and the one below. Their
// values go in as stored, with no division here.
void bw_graphics_field_item::create_marks_area()
{
    bw_answer_list::create_area(
        this, QStringLiteral("ob_graphic_field"), QStringLiteral(".item_label"), 102,
        [this](QGridLayout *grid, int row) {
            bw_answer_list::add_single(
                grid, row,
                settings.get_string(QStringLiteral("ob_graphic_field.mark_if_not_selected")),
                mark_if_not_selected_box,
                record.get_double(QStringLiteral("mark_if_not_selected"), 0.0));
            bw_answer_list::add_single(
                grid, row + 1,
                settings.get_string(QStringLiteral("ob_graphic_field.mark_if_unmatched")),
                mark_if_unmatched_box, record.get_double(QStringLiteral("mark_if_unmatched"), 0.0));
            // The boxes are used straight after add_single, so both calls have to come first.
            // Read-only boxes are disabled and never linked.
            if (read_only) {
                mark_if_not_selected_box->setEnabled(false);
                mark_if_unmatched_box->setEnabled(false);
            } else {
                owner->link_up_mark_boxes_for_fields(mark_if_not_selected_box,
                                                     mark_if_unmatched_box);
            }
        });
}

// A negative index clears the line and one past the end leaves it alone. With three answers, 2
// shows the third, 3 changes nothing and -1 empties the line.
void bw_graphics_field_item::show_answer(int index)
{
    if (layout_view || !entry_line || index >= answers.size())
        return;
    if (index < 0)
        entry_line->clear();
    else
        entry_line->setText(answers.at(index));
}

// Shows the text as given, whether or not it is among the answers.
void bw_graphics_field_item::show_answer(QString text)
{
    if (layout_view || !entry_line)
        return;
    entry_line->setText(text);
}

// Empties only the line; answers and marks stay for the next show_answer.
void bw_graphics_field_item::reset()
{
    if (layout_view || !entry_line)
        return;
    entry_line->clear();
}

void bw_graphics_field_item::show_controls(bool show, bool full)
{
    bw_answer_frame::show_controls(this, show, full, {marks_frame_holder, field_type_menu_holder});
}

// The common parts are filled in first, then the type menu is added, and only then is the panel
// laid out, so the menu gets its place too. The entry line is resized here to follow the item.
void bw_graphics_field_item::position_edit_controls()
{
    bw_item_frame::s_panel p;
    fill_panel(p);
    p.field_type_menu = field_type_menu_holder;
    p.field_type_widget = field_type_menu;
    bw_item_frame::layout_panel(p);
    if (entry_line)
        entry_line->resize(item_width, item_height);
}

void bw_graphics_field_item::fill_answers(QString marks_array)
{
    populate_field(marks_array);
}

// Only the unmatched mark is known here; other keys, mark_if_not_selected among them, go to the
// base class.
QDoubleSpinBox *bw_graphics_field_item::mark_box(const QString &key)
{
    if (key == QLatin1String("mark_if_unmatched"))
        return mark_if_unmatched_box;
    return bw_scene_item::mark_box(key);
}

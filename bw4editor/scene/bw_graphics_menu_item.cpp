/*
 * Presents a menu object in two forms: a panel for editing answers and marks in layout view, and
 * otherwise a working drop-down box of the object's size. Answers take one path, populate_menu(),
 * which stores the array in the record and then refills the drop-down, the list of marks and the
 * editing rows from it. The drop-down is made only outside layout view, so the methods shared by
 * both forms test the pointer first. Much of the panel work is handed to the bw_answer_list
 * helpers.
 */
#include "bw4editor/scene/bw_graphics_menu_item.h"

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

#include "bw4editor/scene/bw_answer_list.h"
#include "bw4editor/scene/bw_answer_mouse.h"

bw_graphics_menu_item::bw_graphics_menu_item(bw_object *owner, QString object_id,
                                             QString record_text, s_style style, int grid_step,
                                             QString settings_text, bool layout_view,
                                             bool read_only)
    : bw_answer_item(owner, settings_text, grid_step, layout_view, read_only, style)
{
    // Has to come first, because both branches below use the record and the item's size.
    bw_answer_list::begin(this, bwob_menu, object_id, record_text, QStringLiteral("ob_graphic_menu"));
    if (layout_view) {
        bw_answer_list::build_panel(this, QStringLiteral("ob_graphic_menu"), record);
        // The results menu is 20 wider than the item but never narrower than 180: a width of 120
        // gives 180, and 200 gives 220.
        const int results_width = item_width >= 160 ? item_width + 20 : 180;
        bw_item_frame::one_line(results_text_menu, results_width);
    } else {
        setPen(Qt::NoPen);
        drop_down = new QComboBox();
        drop_down->setMaxVisibleItems(bw_answer_list::menu_entries_shown);
        // The menu is as wide as its object, as the published page draws it,
        // whatever its answers' length: its holder takes the menu's own
        // least size, which would otherwise be its longest answer's.
        drop_down->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        drop_down_holder = new bw_button_holder(this, drop_down, nullptr, 0, 0, 1.0, 1);
        drop_down->setFixedSize(item_width, item_height);
        // Filled before it is linked to the owner, so that the filling is not taken for a
        // candidate's answer.
        populate_menu(record.get_string(QStringLiteral("marks_array")));
        if (owner)
            owner->link_up_answer_change(drop_down.data());
    }
    // Called after both branches because the drop-down must exist before it can be styled; in
    // layout view the pointer passed on is null.
    update_style(style);
    if (layout_view)
        bw_answer_list::link_panel(this);
}

bw_graphics_menu_item::~bw_graphics_menu_item() = default;

void bw_graphics_menu_item::update_style(s_style new_style)
{
    style = new_style;
    bw_answer_style::apply(this, drop_down);
}

void bw_graphics_menu_item::populate_menu(QString marks_array)
{
    // The record is updated along with the widgets, so later readers of marks_array see the
    // answers now shown.
    record.set(QStringLiteral("marks_array"), marks_array);
    if (drop_down)
        drop_down->clear();
    marks.clear();
    const QList<s_answer_row> rows = bw_answer_array::all_rows(marks_array);
    // Blank rows get neither an entry nor a mark, so entries and marks share an index that can
    // differ from the row's. Rows A, blank, B give entries 0 and 1, and marks[1] belongs to B. The
    // editing rows are refilled by the raw row number r and so keep the gap.
    for (int r = 0; r < rows.size(); ++r) {
        const s_answer_row &row = rows.at(r);
        if (!row.blank()) {
            if (drop_down)
                drop_down->addItem(row.answer);
            marks.append(row.hundredths());
        }
        bw_answer_list::refill_row(this, r, row);
    }
    // Filling makes the first entry current; the candidate has chosen none.
    if (drop_down)
        drop_down->setCurrentIndex(-1);
}

void bw_graphics_menu_item::create_marks_area()
{
    // The callback adds one more line to the answers' grid, the mark for choosing nothing, at the
    // row it is handed.
    bw_answer_list::create_area(
        this, QStringLiteral("ob_graphic_menu"), QStringLiteral(".menu_item_label"), 99,
        [this](QGridLayout *grid, int row) {
            bw_answer_list::add_single(
                grid, row, settings.get_string(QStringLiteral("ob_graphic_menu.mark_if_not_selected")),
                mark_if_not_selected_box,
                record.get_double(QStringLiteral("mark_if_not_selected"), 0.0));
            // The pointer can be used here because add_single() has just put the new box into it.
            if (read_only)
                mark_if_not_selected_box->setEnabled(false);
            else
                owner->link_up_mark_box_not_selected(mark_if_not_selected_box);
        });
}

// The index counts the entries of the drop-down, without blank rows; -1 shows no choice, which is
// how reset() clears the answer.
void bw_graphics_menu_item::show_answer(int index)
{
    if (layout_view || !drop_down)
        return;
    drop_down->setCurrentIndex(index);
}

void bw_graphics_menu_item::reset()
{
    show_answer(-1);
}

void bw_graphics_menu_item::position_edit_controls()
{
    bw_scene_item::position_edit_controls();
    // A fixed size does not follow the item, so it is set again whenever the controls are placed;
    // otherwise the box would keep its old size after a resize.
    if (drop_down)
        drop_down->setFixedSize(item_width, item_height);
}

void bw_graphics_menu_item::fill_answers(QString marks_array)
{
    populate_menu(marks_array);
}

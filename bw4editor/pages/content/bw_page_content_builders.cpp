// The form-row builders: one row of a control kind from its specification,
// placed in a grid and connected to the page slot its e_slot_content names.
#include "bw4editor/pages/content/bw_page_content.h"

namespace {

// Caption at (row, column) aligned right, the control beside it; without a
// caption the control takes the caption's cell. With the caption above, the
// control goes one row down.
void place(bw_widget &row, QWidget *control, QGridLayout *grid, int row_at, int column, int row_span,
           int column_span, bool caption_above)
{
    // With row 4, column 2 and a caption beside, the control starts at (4, 3); with the caption
    // above, at (5, 2); with no caption, at (4, 2).
    int control_row = row_at;
    int control_column = column;
    if (row.caption) {
        if (caption_above) {
            grid->addWidget(row.caption, row_at, column);
            // A row with its caption above takes two grid rows, so the caller must keep the row
            // below free for the control.
            control_row = row_at + 1;
        } else {
            grid->addWidget(row.caption, row_at, column, Qt::AlignRight);
            // The span is not shortened for the caption: span 3 at column 0 covers columns 1 to 3
            // with a caption, but 0 to 2 without one.
            control_column = column + 1;
        }
    }
    // The builders pass the row's pointer unchecked, so a null control is stopped here; its
    // caption, if there is one, is still placed.
    if (control)
        grid->addWidget(control, control_row, control_column, row_span, column_span);
}

}  // namespace

// A label has no slot, so this builder only fills the row and places it.
void bw_page_content::add_label(bw_widget &row, QGridLayout *grid, const QString &row_spec, int row_at, int column,
                                int span)
{
    row.initialize(this, bww_label, row_spec);
    place(row, row.text_label, grid, row_at, column, 1, span, false);
}

void bw_page_content::add_line_edit(bw_widget &row, QGridLayout *grid, const QString &row_spec, int row_at,
                                    int column, int span, e_slot_content slot)
{
    // The row must be initialized before its control pointer is read. It also comes before the
    // connection, so a value set while the row is built does not reach the page slot.
    row.initialize(this, bww_line_edit, row_spec);
    if (QLineEdit *edit = row.line_edit) {
        switch (slot) {
        case sc_find:
            // Return starts the search, so typing in the find field does not run it on every key.
            connect(edit, &QLineEdit::returnPressed, this, &bw_page_content::find_content_slot);
            break;
        case sc_name:
            // textEdited reports typing only, not setText, so filling the field from code does not
            // run the slot. The three external fields below rely on the same signal.
            connect(edit, &QLineEdit::textEdited, this, &bw_page_content::ic_name_slot);
            break;
        case sc_access_external:
            connect(edit, &QLineEdit::textEdited, this, &bw_page_content::ic_access_external_slot);
            break;
        case sc_result_external:
            connect(edit, &QLineEdit::textEdited, this, &bw_page_content::ic_result_external_slot);
            break;
        case sc_amend_external:
            connect(edit, &QLineEdit::textEdited, this, &bw_page_content::ic_amend_external_slot);
            break;
        // A slot this control kind does not handle leaves the row on screen with no connection and
        // no message. A new e_slot_content value therefore needs a branch in the builder of each
        // control kind that uses it.
        default:
            break;
        }
    }
    place(row, row.line_edit, grid, row_at, column, 1, span, false);
}

// The short form for a control one column wide: the argument after the column is the slot, not a
// span.
void bw_page_content::add_line_edit(bw_widget &row, QGridLayout *grid, const QString &row_spec, int row_at,
                                    int column, e_slot_content slot)
{
    add_line_edit(row, grid, row_spec, row_at, column, 1, slot);
}

void bw_page_content::add_text_edit(bw_widget &row, QGridLayout *grid, const QString &row_spec, int row_at,
                                    int column, int span, e_slot_content slot)
{
    row.initialize(this, bww_text_edit, row_spec);
    // Unlike a line edit's textEdited, textChanged also fires when code sets the text, so loading
    // a description runs the slot too.
    if (row.text_edit && slot == sc_description)
        connect(row.text_edit, &QTextEdit::textChanged, this, &bw_page_content::ic_description_slot);
    // The editor is three grid rows high: placed at row 5 it covers rows 5 to 7, and the next free
    // row is 8.
    place(row, row.text_edit, grid, row_at, column, 3, span, false);
}

void bw_page_content::add_combo_box(bw_widget &row, QGridLayout *grid, const QString &row_spec, int row_at,
                                    int column, int span, e_slot_content slot, const QString &name,
                                    bool caption_above)
{
    row.initialize(this, bww_combo_box, row_spec, name);
    if (QComboBox *combo = row.combo_box) {
        // The switch only picks the slot and one connect below serves them all; null means that
        // nothing matched and no connection is made.
        void (bw_page_content::*target)(int) = nullptr;
        switch (slot) {
        case sc_status: target = &bw_page_content::ic_status_slot; break;
        case sc_type: target = &bw_page_content::ic_type_slot; break;
        case sc_valid_for_type: target = &bw_page_content::ic_valid_for_type_slot; break;
        case sc_available_value: target = &bw_page_content::ic_available_value_slot; break;
        // The spin box builder connects this same slot, but the number differs: a combo box sends
        // the entry's index, so its third entry gives 2, while a spin box sends its value.
        case sc_access_value: target = &bw_page_content::ic_access_value_slot; break;
        default: break;
        }
        if (target)
            connect(combo, &QComboBox::currentIndexChanged, this, target);
    }
    place(row, row.combo_box, grid, row_at, column, 1, span, caption_above);
}

void bw_page_content::add_combo_box(bw_widget &row, QGridLayout *grid, const QString &row_spec, int row_at,
                                    int column, int span, e_slot_content slot, const QString &name)
{
    // Here the caption stands beside the combo box, so the row takes a single grid row.
    add_combo_box(row, grid, row_spec, row_at, column, span, slot, name, false);
}

void bw_page_content::add_date_edit_box(bw_widget &row, QGridLayout *grid, const QString &row_spec, int row_at,
                                        int column, int span, e_slot_content slot)
{
    row.initialize(this, bww_date_edit, row_spec);
    if (QDateEdit *date = row.date_edit) {
        // dateChanged fires for dates set from code as well as for those the user picks.
        if (slot == sc_valid_from)
            connect(date, &QDateEdit::dateChanged, this, &bw_page_content::ic_valid_from_slot);
        else if (slot == sc_valid_until)
            connect(date, &QDateEdit::dateChanged, this, &bw_page_content::ic_valid_until_slot);
    }
    place(row, row.date_edit, grid, row_at, column, 1, span, false);
}

void bw_page_content::add_spin_edit_box(bw_widget &row, QGridLayout *grid, const QString &row_spec, int row_at,
                                        int column, int span, e_slot_content slot, const QString &name)
{
    row.initialize(this, bww_spin_box, row_spec, name);
    if (QSpinBox *spin = row.spin_box) {
        // valueChanged reports every change of value, from code too, and setting the value already
        // shown emits nothing.
        if (slot == sc_resume)
            connect(spin, &QSpinBox::valueChanged, this, &bw_page_content::ic_resume_slot);
        else if (slot == sc_sort_order)
            connect(spin, &QSpinBox::valueChanged, this, &bw_page_content::ic_sort_order_slot);
        else if (slot == sc_valid_for)
            connect(spin, &QSpinBox::valueChanged, this, &bw_page_content::ic_valid_for_slot);
        else if (slot == sc_access_value)
            connect(spin, &QSpinBox::valueChanged, this, &bw_page_content::ic_access_value_slot);
    }
    place(row, row.spin_box, grid, row_at, column, 1, span, false);
}

void bw_page_content::add_check_box(bw_widget &row, QGridLayout *grid, const QString &row_spec, int row_at,
                                    int column, int span, e_slot_content slot)
{
    row.initialize(this, bww_check_box, row_spec);
    if (QCheckBox *box = row.check_box) {
        // stateChanged carries the check state as a number, 0 for unchecked, 1 for partly checked
        // and 2 for checked, so a ticked box sends 2 and not 1.
        if (slot == sc_sort_by_course)
            connect(box, &QCheckBox::stateChanged, this, &bw_page_content::sort_by_course_change);
        else if (slot == sc_proxy)
            connect(box, &QCheckBox::stateChanged, this, &bw_page_content::ic_proxy_slot);
        else if (slot == sc_availability_c)
            connect(box, &QCheckBox::stateChanged, this, &bw_page_content::ic_availability_c_slot);
        else if (slot == sc_availability_m)
            connect(box, &QCheckBox::stateChanged, this, &bw_page_content::ic_availability_m_slot);
        else if (slot == sc_availability_s)
            connect(box, &QCheckBox::stateChanged, this, &bw_page_content::ic_availability_s_slot);
        else if (slot == sc_lend_settings)
            connect(box, &QCheckBox::stateChanged, this, &bw_page_content::ic_lend_settings_slot);
    }
    place(row, row.check_box, grid, row_at, column, 1, span, false);
}

void bw_page_content::add_check_box_list(bw_widget &row, QGridLayout *grid, const QString &row_spec, int row_at,
                                         int column, int row_span, int column_span, e_slot_content slot)
{
    row.initialize(this, bww_check_list, row_spec);
    if (QTableWidget *list = row.check_list) {
        // cellChanged fires for any change to an item's data, its text as well as its tick, and
        // also while code fills the list.
        if (slot == sc_account_id)
            connect(list, &QTableWidget::cellChanged, this, &bw_page_content::ic_account_id_slot);
        else if (slot == sc_dependent_content)
            connect(list, &QTableWidget::cellChanged, this, &bw_page_content::ic_access_dep_content_slot);
    }
    // The height comes from the caller here, since the other builders fix their row span.
    place(row, row.check_list, grid, row_at, column, row_span, column_span, false);
}

void bw_page_content::add_result_cat_list(bw_widget &row, QGridLayout *grid, const QString &row_spec, int row_at,
                                          int column, e_slot_content slot)
{
    row.initialize(this, bww_pass_category_table, row_spec);
    if (bw_table_widget *table = row.pass_category_table; table && slot == sc_pass_category) {
        // Both signals are needed: a click that changes no data emits only cellClicked, while a
        // click that toggles a tick can run both slots.
        connect(table, &QTableWidget::cellClicked, this, &bw_page_content::ic_result_pass_cat_clicked_slot);
        connect(table, &QTableWidget::cellChanged, this, &bw_page_content::ic_result_pass_cat_slot);
    }
    // The size is fixed at two rows by eight columns: at (3, 0) with a caption the table covers
    // rows 3 and 4, columns 1 to 8.
    place(row, row.pass_category_table, grid, row_at, column, 2, 8, false);
}

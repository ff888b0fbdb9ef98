// The user groups page's frame: its three tabs with their controls, and the
// log-off.
#include "bw4editor/pages/user_groups/bw_page_user_groups.h"

namespace k = bw_user_groups_keys;

// Hands the frame the page's text keys, its queue and its gate domain, then builds the tabs one
// after another. The find and view tabs are each opened by a begin call that gives the grid and
// closed by a finish call that gives the tab's widget; finish_frame comes last because it takes
// all three tabs.
bw_page_user_groups::bw_page_user_groups(QWidget *parent, QString spec_text, QString levels_text)
    : bw_page_frame(parent, spec_text, levels_text,
                    {QStringLiteral("usergroups"), k::levels_element, QStringLiteral("edit_rs.cannot_edit_user_groups"),
                     QStringLiteral("groups"), QStringLiteral("no_selected_user_group_warning"),
                     QStringLiteral("new_user_groups_feedback"), QStringLiteral("group_counter"),
                     QStringLiteral("create_all_user_groups_created_message"), change_time_out,
                     &bw_change_queue::user_groups_page, bw_page_rules::gd_user_group}),
      spec_source(spec_text)
{
    clear_keeps_levels = true;
    global_edit_level = 3;
    // The description, column 3, is the found table's second text.
    col_second_text = col_description;

    // The find tab.
    QGridLayout *grid = begin_find_tab();
    add_find_field(find_ug_name, grid, QStringLiteral("find_ug_name"), 0, 0, 1);
    add_find_field(find_ug_description, grid, QStringLiteral("find_ug_description"), 0, 2, 3);
    add_find_level_buttons(grid);
    add_row(find_ug_accounts, bww_combo_box, grid, text(QStringLiteral("find_ug_accounts")), 2, 0, 1);
    add_row(find_ug_status, bww_combo_box, grid, text(QStringLiteral("find_ug_status")), 2, 2, 1);
    add_row(find_ug_linked_content, bww_combo_box, grid, text(QStringLiteral("find_ug_linked_content")), 2, 4, 3);
    add_find_field(find_ug_any_text, grid, QStringLiteral("find_ug_any_text"), 3, 0, 7);
    // Each row is paired with its find level: 1 for accounts, status and linked content, 2 for any
    // text. The name and description have no level here. The addresses are of members, so they
    // stay good as long as the page does.
    levelled_find_rows = {{&find_ug_accounts, 1}, {&find_ug_status, 1}, {&find_ug_linked_content, 1},
                          {&find_ug_any_text, 2}};
    add_find_controls(grid, 4);
    // This menu and the next share one grid cell, since a global edit needs one of them at most:
    // show_global_edit_value shows the accounts for set_account and the content for adding or
    // removing linked content.
    add_row(global_edit_account, bww_combo_box, grid, QString(), 6, 4, 2);
    add_row(global_edit_content, bww_combo_box, grid, QString(), 6, 4, 2);
    global_edit_values = {&global_edit_account, &global_edit_content};
    add_global_edit_button(grid, 6);
    // The headings follow the column constants: they start at column 2 with the name, so
    // description is 3, account 4 and details 5 (col_view). A heading added or moved needs the
    // constants changed with it.
    QWidget *find_tab = finish_find_tab(grid,
                                        {QStringLiteral("table_header_name"), QStringLiteral("table_header_description"),
                                         QStringLiteral("table_header_account"), QStringLiteral("table_header_details")},
                                        tt_groups_found, QStringLiteral("groups_table_widths"));
    found_model->set_centred({col_select, col_view});

    // The view tab.
    QGridLayout *view_grid = begin_view_tab(QStringLiteral("individual_previous_group_label"),
                                            QStringLiteral("individual_next_group_label"));
    add_view_texts(view_grid, individual_description, QStringLiteral("individual_description"), k::description, true);
    add_check_box_list(individual_accounts_box, view_grid, text(QStringLiteral("individual_accounts_box")), 2, 0, sg_account_id);
    add_check_box_list(individual_linked_content_box, view_grid, text(QStringLiteral("individual_linked_content_box")), 2, 3,
                       sg_linked_content);
    connect(previous_button, &QPushButton::clicked, this, &bw_page_user_groups::display_previous_group);
    connect(next_button, &QPushButton::clicked, this, &bw_page_user_groups::display_next_group);
    QWidget *view_tab = finish_view_tab(view_grid, 4);
    // Row 2 is the first of the two rows the check lists span, so spare height goes to the lists.
    view_grid->setRowStretch(2, 20);
    // The name and status rows are the frame's; the other three are built above.
    individual_rows = {individual_name, individual_status, individual_accounts_box, individual_linked_content_box,
                       individual_description};

    // The create tab.
    create_table = new_record_table({QStringLiteral("table_header_name"), QStringLiteral("table_header_description")},
                                    tt_groups_create, QStringLiteral("groups_table_widths"));
    QGridLayout *create_grid = begin_create_tab();
    connect(create_button, &QPushButton::clicked, this, &bw_page_user_groups::create_user_groups_slot);
    // One choice serves the whole batch: create_user_groups_slot writes this account into each
    // group it sends.
    add_row(create_account_menu, bww_combo_box, create_grid, text(QStringLiteral("create_account_menu")), 1, 1, 1);

    finish_frame(find_tab, view_tab, create_grid->parentWidget(),
                 {QStringLiteral("find_groups_tab_label"), QStringLiteral("view_group_tab_label"),
                  QStringLiteral("view_group_tab_tooltip"), QStringLiteral("create_user_groups_tab_label")});
}

// Builds `row` as a check list with its caption to the left, and ties its ticks to the handler
// that `slot` names; with another slot value the list is placed but not connected.
void bw_page_user_groups::add_check_box_list(bw_widget &row, QGridLayout *grid, QString spec_text, int row_index,
                                             int column, e_slot_ugroup slot)
{
    row.initialize(this, bww_check_list, spec_text);
    if (row.caption)
        grid->addWidget(row.caption, row_index, column, Qt::AlignRight | Qt::AlignTop);
    else
        --column;
    if (!row.check_list)
        return;
    // cellChanged also fires when code changes an item, not just on a user's tick, so filling a
    // list reaches these handlers unless its signals are blocked.
    if (slot == sg_account_id)
        connect(row.check_list, &QTableWidget::cellChanged, this, &bw_page_user_groups::ic_account_id_slot);
    else if (slot == sg_linked_content)
        connect(row.check_list, &QTableWidget::cellChanged, this, &bw_page_user_groups::ic_linked_content_slot);
    // The list spans two rows and three columns beside its caption. Without a caption it moves
    // into the caption's place: column 3 became 2 above, and 2 + 1 is 3 again.
    grid->addWidget(row.check_list, row_index, column + 1, 2, 3);
}

void bw_page_user_groups::clear_page()
{
    shown_group_id.clear();
    // Left in place, these would put the last log-on's accounts into the next one's menus.
    heard_accounts.clear();
    for (bw_widget *row : {&find_ug_name, &find_ug_description, &find_ug_status, &find_ug_accounts,
                           &find_ug_linked_content, &find_ug_any_text, &global_edit_account, &global_edit_content})
        row->clear();
    // The tables are handed in by update_settings, so the page lets go of them without deleting
    // them; code that reads them checks for null.
    usergroups_table = nullptr;
    content_records_table = nullptr;
    account_names.clear();
    offered_accounts.clear();
    // The accounts list is filled when a group is shown, and is emptied below; the flag has to
    // fall with it, or the empty list would count as filled.
    accounts_box_filled = false;
    for (bw_widget *row : {&individual_accounts_box, &individual_linked_content_box}) {
        if (row->check_list) {
            // clearContents removes the items but keeps the rows, which setRowCount then drops.
            row->check_list->clearContents();
            row->check_list->setRowCount(0);
        }
    }
}

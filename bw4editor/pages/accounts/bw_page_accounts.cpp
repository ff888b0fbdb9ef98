// The accounts page's frame: its three tabs with their controls and the
// view's levels.
#include "bw4editor/pages/accounts/bw_page_accounts.h"

namespace k = bw_accounts_keys;

// Builds the page tab by tab: a begin call gives the grid, this page's own rows go into it, and
// finish_frame() joins the three tabs once all are built. The numbers after a row's text are its
// grid row, column and span. The last argument of the spin and date boxes names the slot that
// hears their changes.
bw_page_accounts::bw_page_accounts(QWidget *parent, QString spec_text, QString levels_text)
    : bw_page_frame(parent, spec_text, levels_text,
                    {QStringLiteral("accounts"), k::levels_element, QStringLiteral("edit_rs.cannot_edit_accounts"),
                     QStringLiteral("accounts"), QStringLiteral("no_selected_account_warning"),
                     QStringLiteral("new_accounts_feedback"), QStringLiteral("account_counter"),
                     QStringLiteral("create_all_accounts_created_message"), history_time_out,
                     &bw_change_queue::accounts_page, bw_page_rules::gd_account})
{
    col_second_text = col_id_number;

    // The find tab.
    QGridLayout *grid = begin_find_tab();
    add_find_field(find_acn_name, grid, QStringLiteral("find_acn_name"), 0, 0, 1);
    add_find_field(find_acn_id_number, grid, QStringLiteral("find_acn_id_number"), 0, 2, 1);
    add_row(find_acn_status, bww_combo_box, grid, text(QStringLiteral("find_acn_status")), 0, 4, 1);
    add_find_level_buttons(grid);
    add_find_field(find_acn_any_text, grid, QStringLiteral("find_acn_any_text"), 1, 0, 7);
    add_find_controls(grid, 2);
    // Both value boxes go to the same place, row 4 and column 4, so they cover each other if shown
    // together. With sa_none no slot is connected: a change in either does nothing by itself, and
    // global_edit_values is how the two are found as a group.
    add_spin_edit_box(global_edit_numbers, grid, text(QStringLiteral("global_edit_numbers")), 4, 4, 2, sa_none);
    add_date_edit_box(global_edit_expiry_date, grid, text(QStringLiteral("global_edit_expiry_date")), 4, 4, 2, sa_none);
    global_edit_values = {&global_edit_numbers, &global_edit_expiry_date};
    add_global_edit_button(grid, 4);
    levelled_find_rows = {{&find_acn_any_text, 1}};
    QWidget *find_tab = finish_find_tab(
        grid,
        {QStringLiteral("table_header_name"), QStringLiteral("table_header_users"), QStringLiteral("table_header_results"),
         QStringLiteral("table_header_id_number"), QStringLiteral("table_header_account"),
         QStringLiteral("table_header_details")},
        tt_accounts_found, QStringLiteral("accounts_table_widths"));
    found_model->set_centred({col_select, col_users, col_results, col_id_number, col_expiry, col_view});

    // The view tab.
    QGridLayout *view_grid = begin_view_tab(QStringLiteral("individual_previous_account_label"),
                                            QStringLiteral("individual_next_account_label"));
    add_view_texts(view_grid, individual_id_number, QStringLiteral("individual_id_number"), k::id_number, false);
    // From here on the slot argument matters: each of these boxes reports its changes to a handler
    // of its own, unlike the boxes of the find tab.
    add_spin_edit_box(individual_max_users, view_grid, text(QStringLiteral("individual_max_users")), 2, 0, 1, sa_max_users);
    add_spin_edit_box(individual_max_logged_on_users, view_grid, text(QStringLiteral("individual_max_logged_on_users")), 2,
                      2, 1, sa_max_logged_on_users);
    add_spin_edit_box(individual_max_results, view_grid, text(QStringLiteral("individual_max_results")), 2, 4, 1,
                      sa_max_results);
    add_date_edit_box(individual_expiry, view_grid, text(QStringLiteral("individual_expiry")), 3, 0, 1, sa_expiry);
    // The two counts are labels, not edit boxes: the page shows them and gives no way to change
    // them.
    add_row(individual_numer_of_users, bww_label, view_grid, text(QStringLiteral("individual_numer_of_users")), 3, 2, 1);
    add_row(individual_numer_of_results, bww_label, view_grid, text(QStringLiteral("individual_numer_of_results")), 3, 4,
            1);
    // The numbers shown come from the station.
    for (bw_widget *row : {&individual_numer_of_users, &individual_numer_of_results})
        if (row->text_label)
            row->text_label->setTextFormat(Qt::PlainText);
    add_typed_field(individual_service_display_name, view_grid, QStringLiteral("individual_service_display_name"),
                    k::service_display_name, false, 4, 0);
    // The logo and the icon share grid row 4 with the service name, each as a button with its
    // label in the next column: 2 and 3, then 4 and 5. view_level_shown() shows and hides these
    // four widgets, as they are no bw_widget rows.
    logo_button = new QPushButton(text(QStringLiteral("individual_logo_button.label_load")), this);
    logo_button->setToolTip(text(QStringLiteral("individual_logo_button.tool_tip")));
    view_grid->addWidget(logo_button, 4, 2);
    connect(logo_button, &QPushButton::clicked, this, &bw_page_accounts::change_logo);
    logo_label = new QLabel(this);
    view_grid->addWidget(logo_label, 4, 3);
    icon_button = new QPushButton(text(QStringLiteral("individual_icon_button.label_load")), this);
    icon_button->setToolTip(text(QStringLiteral("individual_icon_button.tool_tip")));
    view_grid->addWidget(icon_button, 4, 4);
    connect(icon_button, &QPushButton::clicked, this, &bw_page_accounts::change_fav_icon);
    icon_label = new QLabel(this);
    // Text put here is shown as it stands, with no markup read in it; a pixmap is not affected.
    icon_label->setTextFormat(Qt::PlainText);
    view_grid->addWidget(icon_label, 4, 5);
    // Connected only after begin_view_tab(), which is given the labels for these two buttons:
    // connecting a null button would leave it without effect.
    connect(previous_button, &QPushButton::clicked, this, &bw_page_accounts::display_previous_account);
    connect(next_button, &QPushButton::clicked, this, &bw_page_accounts::display_next_account);
    QWidget *view_tab = finish_view_tab(view_grid, 6);
    // The name and the status have no add call of their own in this constructor, yet they belong
    // to the list with the rows added above.
    individual_rows = {individual_name,          individual_id_number,           individual_status,
                       individual_max_users,     individual_max_logged_on_users, individual_max_results,
                       individual_expiry,        individual_numer_of_users,      individual_numer_of_results,
                       individual_service_display_name};

    // The create tab.
    create_table = new_record_table({QStringLiteral("table_header_name"), QStringLiteral("table_header_users"),
                                     QStringLiteral("table_header_results"), QStringLiteral("table_header_id_number")},
                                    tt_accounts_create, QStringLiteral("accounts_table_widths"));
    QGridLayout *create_grid = begin_create_tab();
    connect(create_button, &QPushButton::clicked, this, &bw_page_accounts::create_accounts_slot);
    // With sa_none the import's end date is connected to nothing, so changing it starts no edit of
    // an account.
    add_date_edit_box(create_import_end_date, create_grid, text(QStringLiteral("create_import_end_date")), 1, 1, 1, sa_none);

    // begin_create_tab() gives back only the grid, so the tab's widget is reached as the one the
    // grid is laid out on.
    finish_frame(find_tab, view_tab, create_grid->parentWidget(),
                 {QStringLiteral("find_accounts_tab_label"), QStringLiteral("view_account_tab_label"),
                  QStringLiteral("view_account_tab_tooltip"), QStringLiteral("create_accounts_tab_label")});
}

// Run after a change of level and after the page is cleared, since either can leave a count
// without text.
void bw_page_accounts::hide_empty_numbers()
{
    for (bw_widget *row : {&individual_numer_of_users, &individual_numer_of_results}) {
        // The level is applied first and the empty text checked after it, so an empty label ends
        // up hidden whatever the level allows.
        row->hide(individual_display_level);
        if (row->text_label && row->text_label->text().isEmpty())
            row->text_label->hide();
    }
}

void bw_page_accounts::add_date_edit_box(bw_widget &row, QGridLayout *grid, QString spec_text, int grid_row,
                                         int column, int span, e_slot_accounts slot)
{
    // The row's date_edit is used only once add_row() has returned true. A slot other than
    // sa_expiry leaves the box added but unconnected.
    if (add_row(row, bww_date_edit, grid, spec_text, grid_row, column, span) && slot == sa_expiry) {
        // The field reads a typed date when the typing ends, so each change is a whole date.
        connect(row.date_edit, &QDateEdit::dateChanged, this, &bw_page_accounts::ic_expiry_slot);
        // This comes when Enter is pressed or the focus leaves the field, even if the date is the
        // same, while dateChanged needs a new date.
        connect(row.date_edit, &QDateEdit::editingFinished, this, &bw_page_accounts::expiry_edit_ended);
    }
}

// Adds a spin box row and connects it by its slot; a value not tested below, such as sa_none,
// leaves the box without a handler.
void bw_page_accounts::add_spin_edit_box(bw_widget &row, QGridLayout *grid, QString spec_text, int grid_row,
                                         int column, int span, e_slot_accounts slot)
{
    if (!add_row(row, bww_spin_box, grid, spec_text, grid_row, column, span))
        return;
    // valueChanged comes for a new value set by the program as well as for one typed, so filling a
    // box reaches its slot too unless its signals are blocked.
    if (slot == sa_max_users)
        connect(row.spin_box, &QSpinBox::valueChanged, this, &bw_page_accounts::ic_max_users_slot);
    else if (slot == sa_max_logged_on_users)
        connect(row.spin_box, &QSpinBox::valueChanged, this, &bw_page_accounts::ic_max_logged_on_users_slot);
    else if (slot == sa_max_results)
        connect(row.spin_box, &QSpinBox::valueChanged, this, &bw_page_accounts::ic_max_results_slot);
}

void bw_page_accounts::view_level_shown()
{
    // Level 0 hides both pictures and their buttons; any other level shows them.
    const bool pictures = individual_display_level != 0;
    // The casts give the list one element type, which labels and buttons mixed would not have.
    for (QWidget *widget : {static_cast<QWidget *>(icon_label), static_cast<QWidget *>(icon_button),
                            static_cast<QWidget *>(logo_label), static_cast<QWidget *>(logo_button)})
        widget->setVisible(pictures);
    hide_empty_numbers();
}

void bw_page_accounts::clear_page()
{
    // -1 stands for no account, as 0 is a valid index; the index and the id are reset together so
    // that neither names an account the other does not.
    shown_account = -1;
    shown_account_id.clear();
    for (bw_widget *row : {&find_acn_name, &find_acn_id_number, &find_acn_status, &find_acn_any_text, &global_edit_numbers})
        row->clear();
    // Last, so that it judges the count labels as the clearing has left them.
    hide_empty_numbers();
}

// The accounts page's frame: its three tabs, the find and view levels, the
// saving of the levels, the tab change and clear.
#include "bw4editor/pages/accounts/bw_page_accounts.h"
#include "bw4editor/widgets/bw_font.h"

#include <QFont>
#include <QHeaderView>
#include <QIcon>
#include <QSpacerItem>

#include "bw4editor/widgets/bw_name_label.h"

namespace k = bw_accounts_keys;

bw_page_accounts::bw_page_accounts(QWidget *parent, QString spec_text, QString levels_text)
    : QWidget(parent), spec(spec_text), levels(levels_text)
{
    levels.text = levels.get_string(k::levels_element);
    find_advanced_detail = int(levels.get_int(k::find_level, 0));
    individual_display_level = int(levels.get_int(k::view_level, 0));
    last_import_directory = bw_string().find_folder(ft_desktop);

    page_layout = new QVBoxLayout(this);

    // The find tab.
    auto *find_tab = new QWidget(this);
    auto *find_layout = new QVBoxLayout(find_tab);
    auto *find_frame = new QFrame(this);
    auto *grid = new QGridLayout(find_frame);
    grid->setSpacing(10);
    add_line_edit(find_acn_name, grid, text(QStringLiteral("find_acn_name")), 0, 0, 1, sa_find);
    add_line_edit(find_acn_id_number, grid, text(QStringLiteral("find_acn_id_number")), 0, 2, 1, sa_find);
    add_combo_box(find_acn_status, grid, text(QStringLiteral("find_acn_status")), 0, 4, 1, sa_none);
    find_minus_button = new QPushButton(this);
    find_minus_button->setIcon(QIcon(bw_string::program_folder() + QStringLiteral("/resources/level_less.png")));
    find_minus_button->setAccessibleName(QStringLiteral("-"));
    find_minus_button->setMaximumWidth(40);
    find_minus_button->setToolTip(text(QStringLiteral("find_minus_button_tooltip")));
    find_minus_button->setFocusPolicy(Qt::NoFocus);
    find_minus_button->setEnabled(false);
    grid->addWidget(find_minus_button, 0, 6);
    connect(find_minus_button, &QPushButton::clicked, this, &bw_page_accounts::find_hide_show_minus_slot);
    find_plus_button = new QPushButton(this);
    find_plus_button->setIcon(QIcon(bw_string::program_folder() + QStringLiteral("/resources/level_more.png")));
    find_plus_button->setAccessibleName(QStringLiteral("+"));
    find_plus_button->setMaximumWidth(40);
    find_plus_button->setToolTip(text(QStringLiteral("find_plus_button_tooltip")));
    find_plus_button->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(find_plus_button, 0, 7);
    connect(find_plus_button, &QPushButton::clicked, this, &bw_page_accounts::find_hide_show_plus_slot);
    add_line_edit(find_acn_any_text, grid, text(QStringLiteral("find_acn_any_text")), 1, 0, 7, sa_find);
    for (bw_widget *row : {&find_acn_name, &find_acn_id_number, &find_acn_any_text})
        if (row->line_edit) {
            row->line_edit->setStyleSheet(QStringLiteral("background-image: url(") + bw_string::program_folder()
                                          + QStringLiteral("/resources/search.png); padding-left: 18px;"));
            // The text starts after the magnifier of the background.
            row->line_edit->setTextMargins(16, 0, 0, 0);
        }
    found_number_label = new QLabel(text(QStringLiteral("found_number_label")) + QStringLiteral(" 0"), this);
    found_number_label->setTextFormat(Qt::PlainText);
    grid->addWidget(found_number_label, 2, 0, 1, 3);
    find_button = new QPushButton(text(QStringLiteral("find_button_name")), this);
    find_button->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(find_button, 2, 6, 1, 2);
    connect(find_button, &QPushButton::clicked, this, &bw_page_accounts::find_button_slot);
    global_edit_line = new QFrame(this);
    global_edit_line->setFrameShape(QFrame::HLine);
    grid->addWidget(global_edit_line, 3, 0, 1, 8);
    add_combo_box(global_edit_what_to_change, grid, text(QStringLiteral("global_edit_what_to_change")), 4, 0, 2, sa_none);
    if (global_edit_what_to_change.combo_box)
        global_edit_what_to_change.combo_box->setMaxVisibleItems(qMax(1, global_edit_what_to_change.combo_box->count()));
    add_combo_box(global_edit_range, grid, text(QStringLiteral("global_edit_range")), 4, 3, 1, sa_none);
    add_combo_box(global_edit_status, grid, text(QStringLiteral("global_edit_status")), 4, 4, 2, sa_none);
    add_spin_edit_box(global_edit_numbers, grid, text(QStringLiteral("global_edit_numbers")), 4, 4, 2, sa_none);
    add_date_edit_box(global_edit_expiry_date, grid, text(QStringLiteral("global_edit_expiry_date")), 4, 4, 2, sa_none);
    global_edit_numbers.hide_and_disable();
    global_edit_expiry_date.hide_and_disable();
    global_edit_change_button.initialize(this, bww_push_button, text(QStringLiteral("global_edit_change_button")));
    if (global_edit_change_button.push_button) {
        grid->addWidget(global_edit_change_button.push_button, 4, 6, 1, 2);
        connect(global_edit_change_button.push_button, &QPushButton::clicked, this,
                &bw_page_accounts::global_edit_button_slot);
    }
    found_table = new bw_table_widget(
        0, 8, this,
        {QStringLiteral("bwid"), QStringLiteral(" "), text(QStringLiteral("table_header_name")),
         text(QStringLiteral("table_header_users")), text(QStringLiteral("table_header_results")),
         text(QStringLiteral("table_header_id_number")), text(QStringLiteral("table_header_account")),
         text(QStringLiteral("table_header_details"))},
        tt_accounts_found, text(QStringLiteral("accounts_table_widths")));
    connect(found_table->horizontalHeader(), &QHeaderView::sectionClicked, this, &bw_page_accounts::header_clicked);
    connect(found_table, &QTableWidget::cellClicked, this, &bw_page_accounts::user_cell_clicked);
    save_button = new QPushButton(text(QStringLiteral("save_button_label")), this);
    save_button->setFocusPolicy(Qt::NoFocus);
    connect(save_button, &QPushButton::clicked, this, &bw_page_accounts::save_button_slot);
    find_layout->addWidget(find_frame);
    find_layout->addWidget(found_table);
    find_layout->addWidget(save_button, 0, Qt::AlignRight);

    // The view tab.
    auto *view_tab = new QWidget(this);
    auto *view_layout = new QVBoxLayout(view_tab);
    auto *buttons = new QHBoxLayout;
    auto *view_grid = new QGridLayout;
    view_grid->setSpacing(10);
    previous_button = new QPushButton(text(QStringLiteral("individual_previous_account_label")), this);
    previous_button->setFocusPolicy(Qt::NoFocus);
    previous_button->setEnabled(false);
    connect(previous_button, &QPushButton::clicked, this, &bw_page_accounts::display_previous_account);
    buttons->addWidget(previous_button);
    next_button = new QPushButton(text(QStringLiteral("individual_next_account_label")), this);
    next_button->setFocusPolicy(Qt::NoFocus);
    next_button->setEnabled(false);
    connect(next_button, &QPushButton::clicked, this, &bw_page_accounts::display_next_account);
    buttons->addWidget(next_button);
    buttons->addStretch(5);
    // The record's name: cut short rather than widening the tab.
    view_title_label = new bw_name_label(this);
    QFont title_font = view_title_label->font();
    title_font = bw_font::resized(title_font, 4);
    view_title_label->setFont(title_font);
    view_title_label->setAlignment(Qt::AlignHCenter);
    view_title_label->hide();
    individual_hide_button = new QPushButton(this);
    individual_hide_button->setIcon(QIcon(bw_string::program_folder() + QStringLiteral("/resources/level_less.png")));
    individual_hide_button->setAccessibleName(QStringLiteral("-"));
    individual_hide_button->setMaximumWidth(40);
    individual_hide_button->setToolTip(text(QStringLiteral("individual_hide_button_tooltip")));
    individual_hide_button->setFocusPolicy(Qt::NoFocus);
    individual_hide_button->setEnabled(false);
    connect(individual_hide_button, &QPushButton::clicked, this, &bw_page_accounts::individual_hide_button_slot);
    buttons->addWidget(individual_hide_button);
    individual_show_button = new QPushButton(this);
    individual_show_button->setIcon(QIcon(bw_string::program_folder() + QStringLiteral("/resources/level_more.png")));
    individual_show_button->setAccessibleName(QStringLiteral("+"));
    individual_show_button->setMaximumWidth(40);
    individual_show_button->setToolTip(text(QStringLiteral("individual_show_button_tooltip")));
    individual_show_button->setFocusPolicy(Qt::NoFocus);
    connect(individual_show_button, &QPushButton::clicked, this, &bw_page_accounts::individual_show_button_slot);
    buttons->addWidget(individual_show_button);
    view_grid->addItem(new QSpacerItem(0, 20, QSizePolicy::Minimum, QSizePolicy::Fixed), 0, 0);
    add_line_edit(individual_name, view_grid, text(QStringLiteral("individual_name")), 1, 0, sa_name);
    add_line_edit(individual_id_number, view_grid, text(QStringLiteral("individual_id_number")), 1, 2, sa_id_number);
    add_combo_box(individual_status, view_grid, text(QStringLiteral("individual_status")), 1, 4, 1, sa_status);
    add_spin_edit_box(individual_max_users, view_grid, text(QStringLiteral("individual_max_users")), 2, 0, 1, sa_max_users);
    add_spin_edit_box(individual_max_logged_on_users, view_grid, text(QStringLiteral("individual_max_logged_on_users")), 2,
                      2, 1, sa_max_logged_on_users);
    add_spin_edit_box(individual_max_results, view_grid, text(QStringLiteral("individual_max_results")), 2, 4, 1,
                      sa_max_results);
    add_date_edit_box(individual_expiry, view_grid, text(QStringLiteral("individual_expiry")), 3, 0, 1, sa_expiry);
    add_label(individual_numer_of_users, view_grid, text(QStringLiteral("individual_numer_of_users")), 3, 2);
    add_label(individual_numer_of_results, view_grid, text(QStringLiteral("individual_numer_of_results")), 3, 4);
    add_line_edit(individual_service_display_name, view_grid, text(QStringLiteral("individual_service_display_name")), 4,
                  0, sa_service_display_name);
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
    icon_label->setTextFormat(Qt::PlainText);
    view_grid->addWidget(icon_label, 4, 5);
    history_button = new QPushButton(text(QStringLiteral("individual_history_button_label")), this);
    history_button->setFocusPolicy(Qt::NoFocus);
    view_grid->addWidget(history_button, 6, 0, 1, 2);
    connect(history_button, &QPushButton::clicked, this, &bw_page_accounts::show_change_history_slot);
    history_button->hide();
    individual_save_button = new QPushButton(text(QStringLiteral("individual_save_button_label")), this);
    individual_save_button->setFocusPolicy(Qt::NoFocus);
    view_grid->addWidget(individual_save_button, 6, 5);
    connect(individual_save_button, &QPushButton::clicked, this, &bw_page_accounts::save_button_slot);
    individual_change_history.initialize(this, bww_history_table, text(QStringLiteral("individual_change_history")));
    if (individual_change_history.history_table)
        view_grid->addWidget(individual_change_history.history_table, 7, 0, 1, 6);
    view_grid->setRowStretch(7, 1);
    individual_rows = {individual_name,          individual_id_number,           individual_status,
                       individual_max_users,     individual_max_logged_on_users, individual_max_results,
                       individual_expiry,        individual_numer_of_users,      individual_numer_of_results,
                       individual_service_display_name};
    view_layout->addWidget(view_title_label);
    view_layout->addLayout(buttons);
    view_layout->addLayout(view_grid);

    // The create tab.
    auto *create_tab = new QWidget(this);
    auto *create_grid = new QGridLayout(create_tab);
    create_table = new bw_table_widget(
        0, 6, this,
        {QStringLiteral("bwid"), QStringLiteral(" "), text(QStringLiteral("table_header_name")),
         text(QStringLiteral("table_header_users")), text(QStringLiteral("table_header_results")),
         text(QStringLiteral("table_header_id_number"))},
        tt_accounts_create, text(QStringLiteral("accounts_table_widths")));
    create_grid->addWidget(create_table, 0, 0, 1, 4);
    connect(create_table, &QTableWidget::cellClicked, this, &bw_page_accounts::create_cell_clicked);
    connect(create_table, &QTableWidget::currentCellChanged, this, &bw_page_accounts::create_table_cell_move);
    import_button = new QPushButton(text(QStringLiteral("create_import_button_label")), this);
    import_button->setFocusPolicy(Qt::NoFocus);
    import_button->setToolTip(text(QStringLiteral("create_import_button_tooltip")));
    create_grid->addWidget(import_button, 1, 0);
    connect(import_button, &QPushButton::clicked, this, &bw_page_accounts::create_import_slot);
    add_date_edit_box(create_import_end_date, create_grid, text(QStringLiteral("create_import_end_date")), 1, 1, 1, sa_none);
    create_button = new QPushButton(text(QStringLiteral("create_button_label")), this);
    create_button->setFocusPolicy(Qt::NoFocus);
    create_button->setToolTip(text(QStringLiteral("create_button_tooltip")));
    create_grid->addWidget(create_button, 1, 3);
    connect(create_button, &QPushButton::clicked, this, &bw_page_accounts::create_accounts_slot);

    tab_widget = new QTabWidget(this);
    tab_widget->addTab(find_tab, text(QStringLiteral("find_accounts_tab_label")));
    tab_widget->addTab(view_tab, text(QStringLiteral("view_account_tab_label")));
    tab_widget->setTabEnabled(1, false);
    tab_widget->setTabToolTip(1, text(QStringLiteral("view_account_tab_tooltip")));
    tab_widget->addTab(create_tab, text(QStringLiteral("create_accounts_tab_label")));
    connect(tab_widget, &QTabWidget::currentChanged, this, &bw_page_accounts::accounts_tab_changed);
    page_layout->addWidget(tab_widget);

    // Long entries must not widen the page past the smallest main window.
    for (QComboBox *combo : findChildren<QComboBox *>()) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(8);
        combo->setMinimumWidth(90);
    }
    adjust_find_display();
    individual_hide_show();
}

void bw_page_accounts::hide_empty_numbers()
{
    for (bw_widget *row : {&individual_numer_of_users, &individual_numer_of_results}) {
        row->hide(individual_display_level);
        if (row->text_label && row->text_label->text().isEmpty())
            row->text_label->hide();
    }
}

void bw_page_accounts::show_title(const QString &title)
{
    view_title_label->setText(title);
    view_title_label->setHidden(title.isEmpty());
}

QString bw_page_accounts::text(const QString &key) const
{
    return spec.get_string(key);
}

void bw_page_accounts::place(bw_widget &row, QGridLayout *grid, QWidget *control, int grid_row, int column, int span)
{
    if (row.caption)
        grid->addWidget(row.caption, grid_row, column, Qt::AlignRight);
    else
        --column;
    if (control)
        grid->addWidget(control, grid_row, column + 1, 1, span);
}

void bw_page_accounts::add_label(bw_widget &row, QGridLayout *grid, QString spec_text, int grid_row, int column)
{
    row.initialize(this, bww_label, spec_text);
    // The numbers shown come from the station.
    if (row.text_label)
        row.text_label->setTextFormat(Qt::PlainText);
    place(row, grid, row.text_label, grid_row, column, 1);
}

void bw_page_accounts::add_line_edit(bw_widget &row, QGridLayout *grid, QString spec_text, int grid_row, int column,
                                     e_slot_accounts slot)
{
    add_line_edit(row, grid, spec_text, grid_row, column, 1, slot);
}

void bw_page_accounts::add_line_edit(bw_widget &row, QGridLayout *grid, QString spec_text, int grid_row, int column,
                                     int span, e_slot_accounts slot)
{
    row.initialize(this, bww_line_edit, spec_text);
    if (row.line_edit) {
        if (slot == sa_find)
            connect(row.line_edit, &QLineEdit::returnPressed, this, &bw_page_accounts::find_accounts_slot);
        else if (slot == sa_name)
            connect(row.line_edit, &QLineEdit::textEdited, this, &bw_page_accounts::ic_name_slot);
        else if (slot == sa_id_number)
            connect(row.line_edit, &QLineEdit::textEdited, this, &bw_page_accounts::ic_id_number_slot);
        else if (slot == sa_service_display_name)
            connect(row.line_edit, &QLineEdit::textEdited, this, &bw_page_accounts::ic_service_display_name_slot);
    }
    place(row, grid, row.line_edit, grid_row, column, span);
}

void bw_page_accounts::add_combo_box(bw_widget &row, QGridLayout *grid, QString spec_text, int grid_row, int column,
                                     int span, e_slot_accounts slot)
{
    row.initialize(this, bww_combo_box, spec_text);
    if (row.combo_box && slot == sa_status)
        connect(row.combo_box, &QComboBox::currentIndexChanged, this, &bw_page_accounts::ic_status_slot);
    place(row, grid, row.combo_box, grid_row, column, span);
}

void bw_page_accounts::add_date_edit_box(bw_widget &row, QGridLayout *grid, QString spec_text, int grid_row,
                                         int column, int span, e_slot_accounts slot)
{
    row.initialize(this, bww_date_edit, spec_text);
    if (row.date_edit && slot == sa_expiry)
        connect(row.date_edit, &QDateEdit::dateChanged, this, &bw_page_accounts::ic_expiry_slot);
    place(row, grid, row.date_edit, grid_row, column, span);
}

void bw_page_accounts::add_spin_edit_box(bw_widget &row, QGridLayout *grid, QString spec_text, int grid_row,
                                         int column, int span, e_slot_accounts slot)
{
    row.initialize(this, bww_spin_box, spec_text);
    if (row.spin_box) {
        if (slot == sa_max_users)
            connect(row.spin_box, &QSpinBox::valueChanged, this, &bw_page_accounts::ic_max_users_slot);
        else if (slot == sa_max_logged_on_users)
            connect(row.spin_box, &QSpinBox::valueChanged, this, &bw_page_accounts::ic_max_logged_on_users_slot);
        else if (slot == sa_max_results)
            connect(row.spin_box, &QSpinBox::valueChanged, this, &bw_page_accounts::ic_max_results_slot);
    }
    place(row, grid, row.spin_box, grid_row, column, span);
}

void bw_page_accounts::adjust_find_display()
{
    find_advanced_detail = qBound(0, find_advanced_detail, qMax(0, find_max_detail));
    find_minus_button->setEnabled(find_advanced_detail != 0);
    find_plus_button->setEnabled(find_advanced_detail != find_max_detail);
    const bool was_shown = !found_table->isColumnHidden(col_select);
    if (find_advanced_detail >= 2) {
        global_edit_line->show();
        if (global_edit_what_to_change.combo_box) {
            // The reset to the first entry is not a choice of the user's.
            if (global_edit_connected)
                disconnect(global_edit_what_to_change.combo_box, &QComboBox::currentIndexChanged, this,
                           &bw_page_accounts::global_edit_what_change);
            if (global_edit_what_to_change.combo_box->count() > 0)
                global_edit_what_to_change.combo_box->setCurrentIndex(0);
            connect(global_edit_what_to_change.combo_box, &QComboBox::currentIndexChanged, this,
                    &bw_page_accounts::global_edit_what_change);
            global_edit_connected = true;
        }
        for (bw_widget *row : {&global_edit_what_to_change, &global_edit_range, &global_edit_status,
                               &global_edit_change_button})
            row->show_and_enable();
        found_table->setColumnHidden(col_select, false);
    } else {
        global_edit_line->hide();
        for (bw_widget *row : {&global_edit_what_to_change, &global_edit_range, &global_edit_status,
                               &global_edit_numbers, &global_edit_expiry_date, &global_edit_change_button})
            row->hide_and_disable();
        found_table->setColumnHidden(col_select, true);
    }
    if (find_advanced_detail >= 1)
        find_acn_any_text.show_and_enable();
    else
        find_acn_any_text.hide_and_disable();
    if (was_shown != !found_table->isColumnHidden(col_select))
        found_table->resize(found_table->width() - 1, found_table->height());
    // The tab asks its frame again how wide it must be, now that rows came or went.
    global_edit_line->parentWidget()->updateGeometry();
}

void bw_page_accounts::find_hide_show_plus_slot(bool)
{
    ++find_advanced_detail;
    adjust_find_display();
}

void bw_page_accounts::find_hide_show_minus_slot(bool)
{
    --find_advanced_detail;
    adjust_find_display();
}

void bw_page_accounts::individual_hide_show()
{
    individual_display_level = qBound(0, individual_display_level, view_max_level);
    for (bw_widget &row : individual_rows)
        row.hide(individual_display_level);
    const bool pictures = individual_display_level != 0;
    for (QWidget *widget : {static_cast<QWidget *>(icon_label), static_cast<QWidget *>(icon_button),
                            static_cast<QWidget *>(logo_label), static_cast<QWidget *>(logo_button)})
        widget->setVisible(pictures);
    individual_hide_button->setEnabled(individual_display_level != 0);
    individual_show_button->setEnabled(individual_display_level != view_max_level);
    hide_empty_numbers();
}

void bw_page_accounts::individual_show_button_slot(bool)
{
    ++individual_display_level;
    individual_hide_show();
}

void bw_page_accounts::individual_hide_button_slot(bool)
{
    --individual_display_level;
    individual_hide_show();
}

QString bw_page_accounts::find_display_level()
{
    levels.set(k::view_level, individual_display_level);
    levels.set(k::find_level, find_advanced_detail);
    levels.set(k::import_folder, last_import_directory);
    return QStringLiteral("<") + k::levels_element + QStringLiteral(">") + levels.text + QStringLiteral("</")
           + k::levels_element + QStringLiteral(">\n");
}

void bw_page_accounts::accounts_tab_changed(int)
{
    check_for_save(true);
    if (individual_change_history.history_table) {
        individual_change_history.history_table->clearContents();
        individual_change_history.history_table->setRowCount(0);
        individual_change_history.history_table->hide();
    }
}

void bw_page_accounts::clear()
{
    database_settings.text.clear();
    own_record.text.clear();
    shown_account = -1;
    shown_account_id.clear();
    user_type = ut_guest;
    read_only = true;
    filling = true;
    select_all_state = 0;
    find_advanced_detail = 0;
    find_max_detail = 1;
    individual_display_level = 0;
    adjust_find_display();
    individual_hide_show();
    remove_all_cell_widgets();
    found_table->clearContents();
    found_table->setRowCount(0);
    create_table->clearContents();
    create_table->setRowCount(1);
    // A create command whose reply never came must not lock the tab for good.
    create_table->setEnabled(true);
    import_button->setEnabled(true);
    create_button->setEnabled(true);
    if (individual_change_history.history_table) {
        individual_change_history.history_table->clearContents();
        individual_change_history.history_table->setRowCount(0);
        individual_change_history.history_table->hide();
    }
    for (bw_widget *row : {&find_acn_name, &find_acn_id_number, &find_acn_status, &find_acn_any_text})
        row->clear();
    found_number_label->setText(text(QStringLiteral("found_number_label")) + QStringLiteral(" 0"));
    global_edit_what_to_change.clear();
    if (global_edit_range.combo_box && global_edit_range.combo_box->count() > 0)
        global_edit_range.combo_box->setCurrentIndex(0);
    for (bw_widget *row : {&global_edit_status, &global_edit_numbers, &global_edit_change_button})
        row->clear();
    accounts_table = nullptr;
    change_queue.clear();
    show_title(QString());
    previous_button->setEnabled(false);
    next_button->setEnabled(false);
    for (bw_widget &row : individual_rows) {
        row.clear();
        row.disable(true);
    }
    hide_empty_numbers();
    tab_widget->setCurrentIndex(0);
    tab_widget->setTabEnabled(1, false);
}

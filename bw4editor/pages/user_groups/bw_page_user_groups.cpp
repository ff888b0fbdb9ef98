// The user groups page's frame: its three tabs, the find and view levels,
// the saving of the levels, the tab change and clear.
#include "bw4editor/pages/user_groups/bw_page_user_groups.h"
#include "bw4editor/widgets/bw_font.h"

#include <QFont>
#include <QHeaderView>
#include <QIcon>
#include <QSpacerItem>

#include "bw4editor/widgets/bw_name_label.h"

namespace k = bw_user_groups_keys;

bw_page_user_groups::bw_page_user_groups(QWidget *parent, QString spec_text, QString levels_text)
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
    add_line_edit(find_ug_name, grid, text(QStringLiteral("find_ug_name")), 0, 0, 1, sg_find);
    add_line_edit(find_ug_description, grid, text(QStringLiteral("find_ug_description")), 0, 2, 3, sg_find);
    find_minus_button = new QPushButton(this);
    find_minus_button->setIcon(QIcon(bw_string::program_folder() + QStringLiteral("/resources/level_less.png")));
    find_minus_button->setAccessibleName(QStringLiteral("-"));
    find_minus_button->setMaximumWidth(40);
    find_minus_button->setToolTip(text(QStringLiteral("find_minus_button_tooltip")));
    find_minus_button->setFocusPolicy(Qt::NoFocus);
    find_minus_button->setEnabled(false);
    grid->addWidget(find_minus_button, 0, 6);
    find_plus_button = new QPushButton(this);
    find_plus_button->setIcon(QIcon(bw_string::program_folder() + QStringLiteral("/resources/level_more.png")));
    find_plus_button->setAccessibleName(QStringLiteral("+"));
    find_plus_button->setMaximumWidth(40);
    find_plus_button->setToolTip(text(QStringLiteral("find_plus_button_tooltip")));
    find_plus_button->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(find_plus_button, 0, 7);
    connect(find_minus_button, &QPushButton::clicked, this, &bw_page_user_groups::find_hide_show_minus_slot);
    connect(find_plus_button, &QPushButton::clicked, this, &bw_page_user_groups::find_hide_show_plus_slot);
    add_combo_box(find_ug_accounts, grid, text(QStringLiteral("find_ug_accounts")), 2, 0, 1, sg_none);
    add_combo_box(find_ug_status, grid, text(QStringLiteral("find_ug_status")), 2, 2, 1, sg_none);
    add_combo_box(find_ug_linked_content, grid, text(QStringLiteral("find_ug_linked_content")), 2, 4, 3, sg_none);
    add_line_edit(find_ug_any_text, grid, text(QStringLiteral("find_ug_any_text")), 3, 0, 7, sg_find);
    for (bw_widget *row : {&find_ug_name, &find_ug_description, &find_ug_any_text})
        if (row->line_edit) {
            row->line_edit->setStyleSheet(QStringLiteral("background-image: url(") + bw_string::program_folder()
                                          + QStringLiteral("/resources/search.png); padding-left: 18px;"));
            // The text starts after the magnifier of the background.
            row->line_edit->setTextMargins(16, 0, 0, 0);
        }
    found_number_label = new QLabel(text(QStringLiteral("found_number_label")) + QStringLiteral(" 0"), this);
    found_number_label->setTextFormat(Qt::PlainText);
    grid->addWidget(found_number_label, 4, 0, 1, 3);
    find_button = new QPushButton(text(QStringLiteral("find_button_name")), this);
    find_button->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(find_button, 4, 6, 1, 2);
    connect(find_button, &QPushButton::clicked, this, &bw_page_user_groups::find_button_slot);
    global_edit_line = new QFrame(this);
    global_edit_line->setFrameShape(QFrame::HLine);
    grid->addWidget(global_edit_line, 5, 0, 1, 8);
    add_combo_box(global_edit_what_to_change, grid, text(QStringLiteral("global_edit_what_to_change")), 6, 0, 2, sg_none);
    if (global_edit_what_to_change.combo_box)
        global_edit_what_to_change.combo_box->setMaxVisibleItems(qMax(1, global_edit_what_to_change.combo_box->count()));
    add_combo_box(global_edit_range, grid, text(QStringLiteral("global_edit_range")), 6, 3, 1, sg_none);
    add_combo_box(global_edit_account, grid, QString(), 6, 4, 2, sg_none);
    add_combo_box(global_edit_status, grid, text(QStringLiteral("global_edit_status")), 6, 4, 2, sg_none);
    add_combo_box(global_edit_content, grid, QString(), 6, 4, 2, sg_none);
    global_edit_account.hide_and_disable();
    global_edit_content.hide_and_disable();
    global_edit_change_button.initialize(this, bww_push_button, text(QStringLiteral("global_edit_change_button")));
    if (global_edit_change_button.push_button) {
        grid->addWidget(global_edit_change_button.push_button, 6, 6, 1, 2);
        connect(global_edit_change_button.push_button, &QPushButton::clicked, this,
                &bw_page_user_groups::global_edit_button_slot);
    }
    found_table = new bw_table_widget(0, 6, this,
                                      {QStringLiteral("bwid"), QStringLiteral(" "), text(QStringLiteral("table_header_name")),
                                       text(QStringLiteral("table_header_description")),
                                       text(QStringLiteral("table_header_account")), text(QStringLiteral("table_header_details"))},
                                      tt_groups_found, text(QStringLiteral("groups_table_widths")));
    connect(found_table->horizontalHeader(), &QHeaderView::sectionClicked, this, &bw_page_user_groups::header_clicked);
    connect(found_table, &QTableWidget::cellClicked, this, &bw_page_user_groups::user_cell_clicked);
    save_button = new QPushButton(text(QStringLiteral("save_button_label")), this);
    save_button->setFocusPolicy(Qt::NoFocus);
    connect(save_button, &QPushButton::clicked, this, &bw_page_user_groups::save_button_slot);
    find_layout->addWidget(find_frame);
    find_layout->addWidget(found_table);
    find_layout->addWidget(save_button, 0, Qt::AlignRight);

    // The view tab.
    auto *view_tab = new QWidget(this);
    auto *view_layout = new QVBoxLayout(view_tab);
    auto *buttons = new QHBoxLayout;
    auto *view_grid = new QGridLayout;
    view_grid->setSpacing(10);
    // The record's name: cut short rather than widening the tab.
    view_title_label = new bw_name_label(this);
    QFont title_font = view_title_label->font();
    title_font = bw_font::resized(title_font, 4);
    view_title_label->setFont(title_font);
    view_title_label->setAlignment(Qt::AlignHCenter);
    view_title_label->hide();
    previous_button = new QPushButton(text(QStringLiteral("individual_previous_group_label")), this);
    previous_button->setFocusPolicy(Qt::NoFocus);
    previous_button->setEnabled(false);
    next_button = new QPushButton(text(QStringLiteral("individual_next_group_label")), this);
    next_button->setFocusPolicy(Qt::NoFocus);
    next_button->setEnabled(false);
    individual_hide_button = new QPushButton(this);
    individual_hide_button->setIcon(QIcon(bw_string::program_folder() + QStringLiteral("/resources/level_less.png")));
    individual_hide_button->setAccessibleName(QStringLiteral("-"));
    individual_hide_button->setMaximumWidth(40);
    individual_hide_button->setToolTip(text(QStringLiteral("individual_hide_button_tooltip")));
    individual_hide_button->setFocusPolicy(Qt::NoFocus);
    individual_hide_button->setEnabled(false);
    individual_show_button = new QPushButton(this);
    individual_show_button->setIcon(QIcon(bw_string::program_folder() + QStringLiteral("/resources/level_more.png")));
    individual_show_button->setAccessibleName(QStringLiteral("+"));
    individual_show_button->setMaximumWidth(40);
    individual_show_button->setToolTip(text(QStringLiteral("individual_show_button_tooltip")));
    individual_show_button->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(previous_button);
    buttons->addWidget(next_button);
    buttons->addStretch(5);
    buttons->addWidget(individual_hide_button);
    buttons->addWidget(individual_show_button);
    connect(previous_button, &QPushButton::clicked, this, &bw_page_user_groups::display_previous_group);
    connect(next_button, &QPushButton::clicked, this, &bw_page_user_groups::display_next_group);
    connect(individual_hide_button, &QPushButton::clicked, this, &bw_page_user_groups::individual_hide_button_slot);
    connect(individual_show_button, &QPushButton::clicked, this, &bw_page_user_groups::individual_show_button_slot);
    view_grid->addItem(new QSpacerItem(0, 20, QSizePolicy::Minimum, QSizePolicy::Fixed), 0, 0);
    add_line_edit(individual_name, view_grid, text(QStringLiteral("individual_name")), 1, 0, sg_name);
    add_line_edit(individual_description, view_grid, text(QStringLiteral("individual_description")), 1, 2, sg_description);
    add_combo_box(individual_status, view_grid, text(QStringLiteral("individual_status")), 1, 4, 1, sg_status);
    add_check_box_list(individual_accounts_box, view_grid, text(QStringLiteral("individual_accounts_box")), 2, 0, sg_account_id);
    add_check_box_list(individual_linked_content_box, view_grid, text(QStringLiteral("individual_linked_content_box")), 2, 3,
                       sg_linked_content);
    history_button = new QPushButton(text(QStringLiteral("individual_history_button_label")), this);
    history_button->setFocusPolicy(Qt::NoFocus);
    view_grid->addWidget(history_button, 4, 0, 1, 2);
    history_button->hide();
    connect(history_button, &QPushButton::clicked, this, &bw_page_user_groups::show_change_history_slot);
    individual_save_button = new QPushButton(text(QStringLiteral("individual_save_button_label")), this);
    individual_save_button->setFocusPolicy(Qt::NoFocus);
    view_grid->addWidget(individual_save_button, 4, 5);
    connect(individual_save_button, &QPushButton::clicked, this, &bw_page_user_groups::save_button_slot);
    individual_change_history.initialize(this, bww_history_table, text(QStringLiteral("individual_change_history")));
    if (individual_change_history.history_table)
        view_grid->addWidget(individual_change_history.history_table, 5, 0, 1, 6);
    view_grid->setRowStretch(2, 20);
    view_grid->setRowStretch(5, 1);
    individual_rows = {individual_name, individual_status, individual_accounts_box, individual_linked_content_box,
                       individual_description};
    view_layout->addWidget(view_title_label);
    view_layout->addLayout(buttons);
    view_layout->addLayout(view_grid);

    // The create tab.
    auto *create_tab = new QWidget(this);
    auto *create_grid = new QGridLayout(create_tab);
    create_table = new bw_table_widget(0, 4, this,
                                       {QStringLiteral("bwid"), QStringLiteral(" "), text(QStringLiteral("table_header_name")),
                                        text(QStringLiteral("table_header_description"))},
                                       tt_groups_create, text(QStringLiteral("groups_table_widths")));
    create_grid->addWidget(create_table, 0, 0, 1, 4);
    connect(create_table, &QTableWidget::cellClicked, this, &bw_page_user_groups::create_cell_clicked);
    connect(create_table, &QTableWidget::currentCellChanged, this, &bw_page_user_groups::create_table_cell_move);
    import_button = new QPushButton(text(QStringLiteral("create_import_button_label")), this);
    import_button->setFocusPolicy(Qt::NoFocus);
    import_button->setToolTip(text(QStringLiteral("create_import_button_tooltip")));
    create_grid->addWidget(import_button, 1, 0);
    connect(import_button, &QPushButton::clicked, this, &bw_page_user_groups::create_import_slot);
    add_combo_box(create_account_menu, create_grid, text(QStringLiteral("create_account_menu")), 1, 1, 1, sg_none);
    create_button = new QPushButton(text(QStringLiteral("create_button_label")), this);
    create_button->setFocusPolicy(Qt::NoFocus);
    create_button->setToolTip(text(QStringLiteral("create_button_tooltip")));
    create_grid->addWidget(create_button, 1, 3);
    connect(create_button, &QPushButton::clicked, this, &bw_page_user_groups::create_user_groups_slot);

    tab_widget = new QTabWidget(this);
    tab_widget->addTab(find_tab, text(QStringLiteral("find_groups_tab_label")));
    tab_widget->addTab(view_tab, text(QStringLiteral("view_group_tab_label")));
    tab_widget->addTab(create_tab, text(QStringLiteral("create_user_groups_tab_label")));
    tab_widget->setTabEnabled(1, false);
    tab_widget->setTabToolTip(1, text(QStringLiteral("view_group_tab_tooltip")));
    connect(tab_widget, &QTabWidget::currentChanged, this, &bw_page_user_groups::user_groups_tab_changed);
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

void bw_page_user_groups::show_title(const QString &title)
{
    view_title_label->setText(title);
    view_title_label->setHidden(title.isEmpty());
}

QString bw_page_user_groups::text(const QString &key) const
{
    return spec.get_string(key);
}

void bw_page_user_groups::add_line_edit(bw_widget &row, QGridLayout *grid, QString spec_text, int row_index,
                                        int column, e_slot_ugroup slot)
{
    add_line_edit(row, grid, spec_text, row_index, column, 1, slot);
}

void bw_page_user_groups::add_line_edit(bw_widget &row, QGridLayout *grid, QString spec_text, int row_index,
                                        int column, int span, e_slot_ugroup slot)
{
    row.initialize(this, bww_line_edit, spec_text);
    if (row.caption)
        grid->addWidget(row.caption, row_index, column, Qt::AlignRight);
    else
        --column;
    if (!row.line_edit)
        return;
    if (slot == sg_find)
        connect(row.line_edit, &QLineEdit::returnPressed, this, &bw_page_user_groups::find_user_groups_slot);
    else if (slot == sg_name)
        connect(row.line_edit, &QLineEdit::textEdited, this, &bw_page_user_groups::ic_name_slot);
    else if (slot == sg_description)
        connect(row.line_edit, &QLineEdit::textEdited, this, &bw_page_user_groups::ic_description_slot);
    grid->addWidget(row.line_edit, row_index, column + 1, 1, span);
}

void bw_page_user_groups::add_combo_box(bw_widget &row, QGridLayout *grid, QString spec_text, int row_index,
                                        int column, int span, e_slot_ugroup slot)
{
    row.initialize(this, bww_combo_box, spec_text);
    if (row.caption)
        grid->addWidget(row.caption, row_index, column, Qt::AlignRight);
    else
        --column;
    if (!row.combo_box)
        return;
    if (slot == sg_status)
        connect(row.combo_box, &QComboBox::currentIndexChanged, this, &bw_page_user_groups::ic_status_slot);
    grid->addWidget(row.combo_box, row_index, column + 1, 1, span);
}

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
    if (slot == sg_account_id)
        connect(row.check_list, &QTableWidget::cellChanged, this, &bw_page_user_groups::ic_account_id_slot);
    else if (slot == sg_linked_content)
        connect(row.check_list, &QTableWidget::cellChanged, this, &bw_page_user_groups::ic_linked_content_slot);
    grid->addWidget(row.check_list, row_index, column + 1, 2, 3);
}

void bw_page_user_groups::adjust_find_display()
{
    find_advanced_detail = qBound(0, find_advanced_detail, qMax(0, find_max_detail));
    find_minus_button->setEnabled(find_advanced_detail != 0);
    find_plus_button->setEnabled(find_advanced_detail != find_max_detail);
    const int level = find_advanced_detail;
    for (bw_widget *row : {&find_ug_accounts, &find_ug_status, &find_ug_linked_content}) {
        if (level >= 1)
            row->show_and_enable();
        else
            row->hide_and_disable();
    }
    if (level >= 2)
        find_ug_any_text.show_and_enable();
    else
        find_ug_any_text.hide_and_disable();
    const bool was_shown = !found_table->isColumnHidden(col_select);
    if (level >= 3) {
        if (global_edit_what_to_change.combo_box) {
            // The reset to the first entry is not a choice of the user's.
            if (global_edit_connected)
                disconnect(global_edit_what_to_change.combo_box, &QComboBox::currentIndexChanged, this,
                           &bw_page_user_groups::global_edit_what_change);
            if (global_edit_what_to_change.combo_box->count() > 0)
                global_edit_what_to_change.combo_box->setCurrentIndex(0);
            connect(global_edit_what_to_change.combo_box, &QComboBox::currentIndexChanged, this,
                    &bw_page_user_groups::global_edit_what_change);
            global_edit_connected = true;
        }
        global_edit_line->show();
        for (bw_widget *row : {&global_edit_what_to_change, &global_edit_range, &global_edit_status,
                               &global_edit_change_button})
            row->show_and_enable();
        found_table->setColumnHidden(col_select, false);
    } else {
        global_edit_line->hide();
        for (bw_widget *row : {&global_edit_what_to_change, &global_edit_range, &global_edit_account,
                               &global_edit_status, &global_edit_content, &global_edit_change_button})
            row->hide_and_disable();
        found_table->setColumnHidden(col_select, true);
    }
    if (was_shown != !found_table->isColumnHidden(col_select))
        found_table->resize(found_table->width() - 1, found_table->height());
    // The tab asks its frame again how wide it must be, now that rows came or went.
    global_edit_line->parentWidget()->updateGeometry();
}

void bw_page_user_groups::find_hide_show_plus_slot(bool)
{
    ++find_advanced_detail;
    adjust_find_display();
}

void bw_page_user_groups::find_hide_show_minus_slot(bool)
{
    --find_advanced_detail;
    adjust_find_display();
}

void bw_page_user_groups::individual_hide_show()
{
    individual_display_level = qBound(0, individual_display_level, view_max_level);
    if (individual_rows.isEmpty())
        return;
    for (bw_widget &row : individual_rows)
        row.hide(individual_display_level);
    individual_hide_button->setEnabled(individual_display_level != 0);
    individual_show_button->setEnabled(individual_display_level != view_max_level);
}

void bw_page_user_groups::individual_show_button_slot(bool)
{
    ++individual_display_level;
    individual_hide_show();
}

void bw_page_user_groups::individual_hide_button_slot(bool)
{
    --individual_display_level;
    individual_hide_show();
}

QString bw_page_user_groups::find_display_level()
{
    levels.set(k::view_level, individual_display_level);
    levels.set(k::find_level, find_advanced_detail);
    levels.set(k::import_folder, last_import_directory);
    return QStringLiteral("<") + k::levels_element + QStringLiteral(">") + levels.text + QStringLiteral("</")
           + k::levels_element + QStringLiteral(">\n");
}

void bw_page_user_groups::user_groups_tab_changed(int)
{
    check_for_save(true);
    if (individual_change_history.history_table) {
        individual_change_history.history_table->clearContents();
        individual_change_history.history_table->setRowCount(0);
        individual_change_history.history_table->hide();
    }
}

void bw_page_user_groups::clear()
{
    database_settings.text.clear();
    own_record.text.clear();
    shown_group.text.clear();
    heard_accounts.clear();
    user_type = ut_guest;
    read_only = true;
    filling = true;
    select_all_state = 0;
    find_advanced_detail = int(levels.get_int(k::find_level, 0));
    individual_display_level = int(levels.get_int(k::view_level, 0));
    find_max_detail = 1;
    adjust_find_display();
    individual_hide_show();
    remove_all_cell_widgets();
    cell_editor.row = -1;
    cell_editor.column = -1;
    cell_editor.combo = nullptr;
    if (found_table) {
        found_table->clearContents();
        found_table->setRowCount(0);
    }
    if (create_table) {
        create_table->clearContents();
        create_table->setRowCount(1);
        // A create command whose reply never came must not lock the tab for good.
        create_table->setEnabled(true);
        import_button->setEnabled(true);
        create_button->setEnabled(true);
    }
    if (individual_change_history.history_table) {
        individual_change_history.history_table->clearContents();
        individual_change_history.history_table->setRowCount(0);
        individual_change_history.history_table->hide();
    }
    for (bw_widget *row : {&find_ug_name, &find_ug_description, &find_ug_status, &find_ug_accounts,
                           &find_ug_linked_content, &find_ug_any_text})
        row->clear();
    found_number_label->setText(text(QStringLiteral("found_number_label")) + QStringLiteral(" 0"));
    global_edit_what_to_change.clear();
    if (global_edit_range.combo_box && global_edit_range.combo_box->count() > 0)
        global_edit_range.combo_box->setCurrentIndex(0);
    for (bw_widget *row : {&global_edit_account, &global_edit_status, &global_edit_content, &global_edit_change_button})
        row->clear();
    accounts_table = nullptr;
    usergroups_table = nullptr;
    content_records_table = nullptr;
    account_names.clear();
    change_queue.clear();
    show_title(QString());
    previous_button->setEnabled(false);
    next_button->setEnabled(false);
    for (bw_widget &row : individual_rows) {
        row.clear();
        row.disable(true);
    }
    for (bw_widget *row : {&individual_accounts_box, &individual_linked_content_box}) {
        if (row->check_list) {
            row->check_list->clearContents();
            row->check_list->setRowCount(0);
        }
    }
    tab_widget->setCurrentIndex(0);
    tab_widget->setTabEnabled(1, false);
}

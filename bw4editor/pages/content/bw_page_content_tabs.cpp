// The find, view, access and results tabs, as the constructor builds them.
#include "bw4editor/pages/content/bw_page_content.h"
#include "bw4editor/widgets/bw_font.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QScrollArea>

#include "bw4editor/widgets/bw_action.h"
#include "bw4editor/widgets/bw_level_button.h"
#include "bw4editor/widgets/bw_name_label.h"
#include "bw4editor/widgets/bw_refusal.h"

namespace {

// Builds the widgets of the content page's find, view and access tabs from texts and settings read
// by key out of the specification, and connects them to the page's slots. The find tab is returned
// to the caller, while the view and access tabs are stored in view_tab and access_tab. Many
// widgets start as children of the page and move to their tab once the layout holding them is
// attached to it. The view tab also registers its fields with the change history table. The lists
// of rows come last in each build, and the access tab's lists name widgets made by the view tab,
// so the view tab has to be built first.
const char *const role_letters[3] = {"C", "M", "S"};
// The limit handed to bw_refusal::limit for each external line on the role pages. One number
// covers the access, result and amend lines of all three roles, so a change here reaches nine
// fields.
constexpr int external_line_most = 1000;

// A button made here never takes the keyboard focus. Clicking it leaves the focus in the field or
// cell being typed in, so that editor gets no focus-out event from the click, and a slot that
// needs the typed text cannot count on one having come first.
QPushButton *plain_button(QWidget *parent, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// A title that shows a record's name: plain text, larger, centred, cut
// short rather than widening the tab.
QLabel *title_label(QWidget *parent)
{
    // The label carries no text yet. Its font is derived from the label's own, so the title
    // follows the application's font and is enlarged relative to it rather than set to a fixed
    // size.
    auto *label = new bw_name_label(parent);
    label->hide();  // shown with a record's name
    QFont font = label->font();
    font = bw_font::resized(font, 4);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

// Each call makes a fresh menu with its own five actions, because the find tab and the view tab
// both hang one on their create button. Menus and actions are children of the page, since
// QPushButton::setMenu takes no ownership.
QMenu *bw_page_content::build_create_menu()
{
    // The order here is the order in the menu. The key picks the caption, while the kind is the
    // word the action carries to create_content, so a caption can change freely but a kind word
    // must stay one that create_content knows.
    static const struct
    {
        const char *key;
        const char *kind;
    } entries[] = {{"create_button_exam_label", "exam"},
                   {"create_button_lesson_label", "lesson"},
                   {"create_button_survey_label", "survey"},
                   {"create_button_course_label", "course"},
                   {"create_button_message_label", "message"}};
    auto *menu = new QMenu(this);
    for (const auto &entry : entries) {
        auto *action = new bw_action(spec.get_string(QLatin1String(entry.key)), this, QLatin1String(entry.kind), 0);
        connect(action, &bw_action::view_signal, this, &bw_page_content::create_content);
        menu->addAction(action);
    }
    return menu;
}

// Returns the finished page without keeping a pointer to it; the caller places it. The grid
// belongs to the frame and the table to the page's outer layout, so hiding or resizing the find
// fields leaves the table its own space.
QWidget *bw_page_content::build_find_tab()
{
    auto s = [this](const char *key) { return spec.get_string(QLatin1String(key)); };
    auto *page = new QWidget(this);
    auto *frame = new QFrame(page);
    auto *grid = new QGridLayout(frame);
    grid->setSpacing(10);

    // The grid has eight columns. Caption and field pairs start at columns 0, 2 and 4, which
    // leaves 6 and 7 for the level and find buttons. The any-text field has a span of 7, so with
    // its caption in column 0 it fills the row to column 7.
    add_line_edit(find_name, grid, s("find_name"), 0, 0, sc_find);
    add_line_edit(find_description, grid, s("find_description"), 0, 2, sc_find);
    add_combo_box(find_type, grid, s("find_type"), 0, 4, 1, sc_none, QString());
    add_combo_box(find_account, grid, s("find_account"), 1, 0, 1, sc_none, QString());
    add_combo_box(find_availability, grid, s("find_availability"), 1, 2, 1, sc_none, QString());
    add_combo_box(find_status, grid, s("find_status"), 1, 4, 1, sc_none, QString());
    add_line_edit(find_any_text, grid, s("find_any_text"), 2, 0, 7, sc_find);
    add_check_box(find_sort_by_course, grid, s("find_sort_by_course"), 3, 3, 1, sc_sort_by_course);
    // Caption and menu side by side, each pair in columns of its own, so no
    // caption stands over the menu before it.
    add_combo_box(global_edit_what_to_change, grid, s("global_edit_what_to_change"), 5, 0, 1, sc_none, QString());
    add_combo_box(global_edit_range, grid, s("global_edit_range"), 5, 2, 1, sc_none, QString());
    // The status, type and account menus are all placed at row 5, column 4. A grid layout draws
    // widgets of one cell over each other, so at most one of the three may be visible at a time,
    // the one that fits the choice in global_edit_what_to_change.
    add_combo_box(global_edit_status, grid, s("global_edit_status"), 5, 4, 1, sc_none, QString());
    add_combo_box(global_edit_type, grid, s("global_edit_type"), 5, 4, 1, sc_none, QString());
    add_combo_box(global_edit_account, grid, s("global_edit_account"), 5, 4, 1, sc_none, QString());
    // Unlike the rows above, the button is initialized and placed by hand, since it has no caption
    // column. Its push_button is tested before each use, as with the other widgets initialized
    // directly in these builds.
    global_edit_change_button.initialize(this, bww_push_button, s("global_edit_change_button"));
    if (global_edit_change_button.push_button)
        grid->addWidget(global_edit_change_button.push_button, 5, 6, 1, 2);
    if (global_edit_change_button.push_button)
        connect(global_edit_change_button.push_button, &QPushButton::clicked, this,
                &bw_page_content::global_edit_button_slot);

    for (bw_widget *row : {&find_name, &find_description, &find_any_text})
        row->show_as_find_field();

    find_minus_button = bw_level_button(this, false, s("find_minus_button_tooltip"));
    find_minus_button->setEnabled(false);
    connect(find_minus_button, &QPushButton::clicked, this, &bw_page_content::find_hide_show_minus_slot);
    find_plus_button = bw_level_button(this, true, s("find_plus_button_tooltip"));
    connect(find_plus_button, &QPushButton::clicked, this, &bw_page_content::find_hide_show_plus_slot);
    found_number_label = new QLabel(s("found_number_label") + QStringLiteral(" 0"), this);
    // Only a stored value of 1 ticks the box here; any other value leaves it as it was built.
    // display_search_result reads this tick to choose between the flat and the grouped table, so
    // the stored choice has to be restored before results are shown.
    if (find_sort_by_course.check_box && display_levels.get_int(bw_content_page_keys::sort_by_course, 0) == 1)
        find_sort_by_course.check_box->setChecked(true);
    QPushButton *find_button = plain_button(this, s("find_button_name"));
    connect(find_button, &QPushButton::clicked, this, &bw_page_content::find_button_slot);
    find_separator = new QFrame(this);
    find_separator->setFrameShape(QFrame::HLine);
    // Makes the popup tall enough for all its entries where the style honours the setting: 14
    // entries would show 14 rows instead of Qt's default 10. The count is taken now, so entries
    // added later are not allowed for, and qMax keeps at least one row for an empty menu.
    if (global_edit_what_to_change.combo_box)
        global_edit_what_to_change.combo_box->setMaxVisibleItems(
            qMax(1, global_edit_what_to_change.combo_box->count()));

    // The buttons go into the grid after the fields, in the columns the fields left free. The
    // separator in row 4 spans all eight columns and parts the find fields in rows 0 to 3 from the
    // global edit in row 5.
    grid->addWidget(find_minus_button, 0, 6);
    grid->addWidget(find_plus_button, 0, 7);
    grid->addWidget(found_number_label, 3, 0);
    grid->addWidget(find_button, 3, 6, 1, 2);
    grid->addWidget(find_separator, 4, 0, 1, 8);

    // The model gets the address of the page's own record list, and its rows refer to records by
    // their positions in it. Whoever removes or reorders records must therefore empty or rebuild
    // the rows, as forget_record does.
    found_content_model = new bw_content_found_model(this);
    found_content_model->set_records(&content_list);
    // The order of these headings fixes the column numbers used elsewhere: 0 the id, 1 the ticks,
    // 2 name, 3 type, 4 status, 5 account, 6 the view button. header_clicked tests for 1 and sorts
    // by 2, draw_found_cell passes 2 to 5 to update_table, and set_button_column takes 6. Moving
    // or inserting a heading means changing all of them.
    found_content_model->set_headers({QStringLiteral("bwid"), spec.get_string(bw_page_rules::tick_heading_label),
                                      s("table_header_name"), s("table_header_type"), s("table_header_status"),
                                      s("table_header_account"), s("table_header_details")});
    found_content_model->set_header_tip(1, spec.get_string(bw_page_rules::tick_heading_tip));
    found_content_table =
        new bw_table_view(found_content_model, this, tt_content_found, s("find_content_table_widths"));
    // header_clicked runs for a click on any heading, not just the tick column: it first takes the
    // open cell editors away, because a sort would move the rows beneath them, and then does its
    // ticking for column 1 alone.
    connect(found_content_table->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &bw_page_content::header_clicked);
    connect(found_content_table, &bw_table_view::cell_clicked_signal, this,
            &bw_page_content::found_content_cell_clicked);
    // A name typed into the table is queued; its row stays under the
    // pointer until the next sort, as after every edit in a sorted table. The
    // page's own changes are not told.
    connect(found_content_model, &bw_content_found_model::cell_changed_signal, this,
            &bw_page_content::found_content_cell_changed);
    // A row's view button is painted in its last cell, no widget a row: it
    // shows the record the row shows then, or its place among the grouped rows.
    found_content_table->set_button_column(6);
    connect(found_content_table, &bw_table_view::row_button_signal, this,
            [this](int row) { view_button_slot(found_content_model->view_id(row)); });

    create_button = plain_button(this, s("create_button_label"));
    create_button->setToolTip(s("create_button_tooltip"));
    // This menu is separate from the one on the view tab's create button, but both lead to
    // create_content with the same kind words.
    create_button->setMenu(build_create_menu());
    save_button = plain_button(this, s("save_button_label"));
    // The same slot serves the save buttons of the view and access tabs, so saving does not depend
    // on which tab the user pressed it in.
    connect(save_button, &QPushButton::clicked, this, &bw_page_content::save_button_slot);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(frame);
    layout->addWidget(found_content_table);
    auto *create_row = new QHBoxLayout;
    create_row->addWidget(create_button);
    create_row->addStretch(5);
    create_row->addWidget(save_button);
    layout->addLayout(create_row);
    return page;
}

// Fills view_tab from top to bottom: the bar with the previous and next buttons and the title,
// then a grid of eight columns for the fields. The order of the steps matters at the end, where
// the history table and the row lists need the fields to have been set up already.
void bw_page_content::build_view_tab()
{
    auto s = [this](const char *key) { return spec.get_string(QLatin1String(key)); };
    view_tab = new QWidget(this);
    auto *layout = new QVBoxLayout(view_tab);

    auto *top = new QHBoxLayout;
    previous_button = plain_button(this, s("individual_previous_content_label"));
    previous_button->setToolTip(s("individual_previous_content_tooltip"));
    // Both step buttons start disabled, as no record is shown while the page is being built. The
    // access tab has its own pair connected to the same slots, so code that enables or disables
    // one pair has to treat the other alike.
    previous_button->setEnabled(false);
    connect(previous_button, &QPushButton::clicked, this, &bw_page_content::display_previous_content);
    next_button = plain_button(this, s("individual_next_content_label"));
    next_button->setToolTip(s("individual_next_content_tooltip"));
    next_button->setEnabled(false);
    connect(next_button, &QPushButton::clicked, this, &bw_page_content::display_next_content);
    shown_record_title = title_label(this);
    individual_hide_button = bw_level_button(this, false, s("individual_hide_button_tooltip"));
    individual_hide_button->setEnabled(false);
    connect(individual_hide_button, &QPushButton::clicked, this, &bw_page_content::individual_hide_button_slot);
    // The pass categories lie two steps out: the tip names what each step adds.
    individual_show_button = bw_level_button(this, true, s("individual_show_button_tooltip"));
    connect(individual_show_button, &QPushButton::clicked, this, &bw_page_content::individual_show_button_slot);
    top->addWidget(previous_button);
    top->addWidget(next_button);
    // Equal stretches on both sides of the title share the spare width, which keeps the title
    // between the two groups of buttons however wide the tab is.
    top->addStretch(5);
    top->addWidget(shown_record_title);
    top->addStretch(5);
    top->addWidget(individual_hide_button);
    top->addWidget(individual_show_button);
    layout->addLayout(top);

    // The grid has no parent until it is added to the tab's layout further down. Until then the
    // widgets put into it keep the page as their parent; Qt hands them to view_tab when the grid
    // is attached.
    auto *grid = new QGridLayout;
    grid->setSpacing(10);
    grid->setRowMinimumHeight(0, 30);

    add_line_edit(individual_name, grid, s("individual_name"), 1, 0, sc_name);
    add_spin_edit_box(individual_sort_order, grid, s("individual_sort_order"), 1, 2, 1, sc_sort_order, QString());
    add_combo_box(individual_status, grid, s("individual_status"), 1, 4, 1, sc_status, QString());
    add_combo_box(individual_type, grid, s("individual_type"), 1, 6, 1, sc_type, QString());

    // Set up by hand because the text shares its cell with the course content list. The caption is
    // aligned to the top, level with the first line of a text box that spans two rows.
    individual_description.initialize(this, bww_text_edit, s("individual_description"));
    if (individual_description.caption)
        grid->addWidget(individual_description.caption, 2, 0, Qt::AlignRight | Qt::AlignTop);
    auto *description_box = new QHBoxLayout;
    if (individual_description.text_edit) {
        // With a stretch of 32 against 0, the description takes the spare width and the content
        // list stays near its preferred size. When either is hidden, the box layout gives its room
        // to the other.
        description_box->addWidget(individual_description.text_edit, 32);
        // textChanged is emitted for text set by the program as well as for typing, so the signal
        // alone does not tell the slot that the user made an edit. The same holds for the cell,
        // index, value and date signals connected below.
        connect(individual_description.text_edit, &QTextEdit::textChanged, this,
                &bw_page_content::ic_description_slot);
    }
    individual_course_content_box.initialize(this, bww_check_list, s("individual_course_content_box"));
    if (individual_course_content_box.check_list) {
        description_box->addWidget(individual_course_content_box.check_list, 0);
        connect(individual_course_content_box.check_list, &QTableWidget::cellChanged, this,
                &bw_page_content::ic_course_content_slot);
    }
    grid->addLayout(description_box, 2, 1, 2, 3);
    // Starts in row 2 beside the description and spans two rows and four columns, so it ends level
    // with the description box and fills columns 4 to 7.
    add_check_box_list(individual_accounts_box, grid, s("individual_accounts_box"), 2, 4, 2, 4, sc_account_id);
    grid->setRowMinimumHeight(4, 10);
    add_label(individual_pass_category_label, grid, s("individual_pass_category_label"), 5, 0, 8);
    add_result_cat_list(individual_pass_category, grid, s("individual_pass_category"), 6, 0, sc_pass_category);
    grid->setRowMinimumHeight(8, 10);
    add_label(individual_advanced_label, grid, s("individual_advanced_label"), 9, 0, 8);

    // Of the validity fields only the type's caption is put into the grid, and it stands for the
    // whole line. That is why name_history_fields gives the number and the two dates the type's
    // row as well.
    individual_valid_for_type.initialize(this, bww_combo_box, s("individual_valid_for_type"), QString());
    if (individual_valid_for_type.caption)
        grid->addWidget(individual_valid_for_type.caption, 10, 0, Qt::AlignRight);
    // The type menu, the number, both dates and the three default texts share one horizontal box.
    // Hidden widgets take no room in it, so whichever fields the chosen validity type shows close
    // up next to the menu instead of leaving gaps.
    auto *validity_box = new QHBoxLayout;
    if (individual_valid_for_type.combo_box) {
        validity_box->addWidget(individual_valid_for_type.combo_box);
        connect(individual_valid_for_type.combo_box, &QComboBox::currentIndexChanged, this,
                &bw_page_content::ic_valid_for_type_slot);
    }
    individual_valid_for.initialize(this, bww_spin_box, s("individual_valid_for"));
    if (individual_valid_for.spin_box) {
        validity_box->addWidget(individual_valid_for.spin_box);
        connect(individual_valid_for.spin_box, &QSpinBox::valueChanged, this, &bw_page_content::ic_valid_for_slot);
    }
    individual_valid_from.initialize(this, bww_date_edit, s("individual_valid_from"));
    if (individual_valid_from.date_edit) {
        validity_box->addWidget(individual_valid_from.date_edit);
        connect(individual_valid_from.date_edit, &QDateEdit::dateChanged, this,
                &bw_page_content::ic_valid_from_slot);
    }
    individual_valid_until.initialize(this, bww_date_edit, s("individual_valid_until"));
    if (individual_valid_until.date_edit) {
        validity_box->addWidget(individual_valid_until.date_edit);
        connect(individual_valid_until.date_edit, &QDateEdit::dateChanged, this,
                &bw_page_content::ic_valid_until_slot);
    }
    for (bw_widget *label : {&valid_for_default_label, &valid_from_default_label, &valid_until_default_label}) {
        label->initialize(this, bww_label, QString());
        if (label->text_label) {
            // With Qt's automatic format a text that looks like markup would be rendered:
            // "<b>30</b>" would appear as a bold 30. Plain text shows the characters as they are.
            label->text_label->setTextFormat(Qt::PlainText);
            label->text_label->hide();  // shown by the validity type that needs it
            validity_box->addWidget(label->text_label);
        }
    }
    grid->addLayout(validity_box, 10, 1, 1, 3);
    add_check_box(individual_proxy, grid, s("individual_proxy"), 10, 4, 2, sc_proxy);
    add_label(individual_inherited_label, grid, s("individual_inherited_label"), 11, 0, 8);
    add_check_box(individual_lend_settings, grid, s("individual_lend_settings"), 12, 0, 2, sc_lend_settings);

    // The six borrow menus have a grid of their own, so their captions do not widen the columns of
    // the fields above. They share the code sc_access_value and differ in the name passed last;
    // name_history_fields uses each menu's object name as its history tag, so renaming one here
    // affects the history too.
    auto *borrow_grid = new QGridLayout;
    add_combo_box(individual_advanced_borrow, borrow_grid, s("individual_advanced_borrow"), 0, 0, 1,
                  sc_access_value, QStringLiteral("advanced_borrow"));
    add_combo_box(individual_pass_categories_borrow, borrow_grid, s("individual_pass_categories_borrow"), 0, 2, 1,
                  sc_access_value, QStringLiteral("pass_categories_borrow"));
    add_combo_box(individual_availability_borrow, borrow_grid, s("individual_availability_borrow"), 1, 0, 1,
                  sc_access_value, QStringLiteral("availability_borrow"));
    add_combo_box(individual_access_borrow, borrow_grid, s("individual_access_borrow"), 1, 2, 1, sc_access_value,
                  QStringLiteral("access_borrow"));
    add_combo_box(individual_pass_rules_borrow, borrow_grid, s("individual_pass_rules_borrow"), 2, 0, 1,
                  sc_access_value, QStringLiteral("pass_rules_borrow"));
    add_combo_box(individual_options_and_buttons_borrow, borrow_grid, s("individual_options_and_buttons_borrow"),
                  2, 2, 1, sc_access_value, QStringLiteral("options_and_buttons_borrow"));
    grid->addLayout(borrow_grid, 13, 0, 1, 8);

    auto *buttons = new QHBoxLayout;
    // Kept only in a local variable, as nothing changes this button after it is built. Its parent
    // widget owns it, so it lives on when the method returns.
    QPushButton *groups_button = plain_button(this, s("individual_show_user_groups_button_label"));
    groups_button->setToolTip(s("individual_show_user_groups_button_tooltip"));
    connect(groups_button, &QPushButton::clicked, this, &bw_page_content::show_linked_user_groups_slot);
    individual_create_button = plain_button(this, s("create_button_label"));
    individual_create_button->setToolTip(s("create_button_tooltip"));
    individual_create_button->setMenu(build_create_menu());
    individual_history_button = plain_button(this, s("individual_history_button_label"));
    individual_history_button->setToolTip(s("individual_history_button_tooltip"));
    // An explicit hide outlasts being added to a layout: Qt shows a tab's children with the tab,
    // but not one hidden this way. The button stays out of sight until some code shows it.
    individual_history_button->hide();
    connect(individual_history_button, &QPushButton::clicked, this, &bw_page_content::show_change_history_slot);
    individual_save_button = plain_button(this, s("individual_save_button_label"));
    connect(individual_save_button, &QPushButton::clicked, this, &bw_page_content::save_button_slot);
    buttons->addWidget(groups_button);
    buttons->addStretch();
    buttons->addWidget(individual_create_button);
    buttons->addStretch();
    buttons->addWidget(individual_history_button);
    buttons->addStretch();
    buttons->addWidget(individual_save_button);
    grid->addLayout(buttons, 14, 0, 1, 8);

    individual_change_history.initialize(this, bww_history_table, s("individual_change_history"));
    // Comes after the history table has been initialized, because the names are registered on it,
    // and after the borrow menus have been made, because their object names are read. Moving this
    // call further up would register missing menus or none.
    name_history_fields();
    if (individual_change_history.history_table)
        grid->addWidget(individual_change_history.history_table, 15, 0, 1, 8);
    // Row 15, the history table's, is the only row with a stretch, so it takes the spare height.
    // With the table hidden the empty row still grows, which keeps the fields together at the top.
    grid->setRowStretch(15, 1);
    layout->addLayout(grid);

    // Filled after the widgets in it have been set up. The valid-for number, the two dates and the
    // borrow menus are not in this list; a new field of this tab has to be added to each list
    // whose treatment it should share.
    individual_level_rows = {individual_name,          individual_sort_order,          individual_status,
                             individual_type,          individual_description,         individual_accounts_box,
                             individual_course_content_box, individual_pass_category_label, individual_pass_category,
                             individual_advanced_label, individual_proxy,              individual_valid_for_type,
                             individual_inherited_label, individual_lend_settings};
    advanced_borrow_rows = {individual_proxy, individual_valid_for_type, individual_valid_for, individual_valid_from,
                            individual_valid_until};
    pass_categories_borrow_rows = {individual_pass_category};
}

// Fills access_tab with the weekly hours, the course boxes and one page of fields for each role,
// then gathers the row lists. These lists name fields of the view tab, so calling this before
// build_view_tab would gather widgets not yet set up.
void bw_page_content::build_access_tab()
{
    auto s = [this](const char *key) { return spec.get_string(QLatin1String(key)); };
    access_tab = new QWidget(this);
    auto *layout = new QVBoxLayout(access_tab);

    auto *top = new QHBoxLayout;
    access_previous_button = plain_button(this, s("individual_previous_content_label"));
    access_previous_button->setEnabled(false);
    connect(access_previous_button, &QPushButton::clicked, this, &bw_page_content::display_previous_content);
    access_next_button = plain_button(this, s("individual_next_content_label"));
    access_next_button->setEnabled(false);
    connect(access_next_button, &QPushButton::clicked, this, &bw_page_content::display_next_content);
    access_record_title = title_label(this);
    individual_access_hide_button = bw_level_button(this, false);
    individual_access_hide_button->setEnabled(false);
    connect(individual_access_hide_button, &QPushButton::clicked, this,
            &bw_page_content::individual_access_hide_button_slot);
    individual_access_show_button = bw_level_button(this, true);
    connect(individual_access_show_button, &QPushButton::clicked, this,
            &bw_page_content::individual_access_show_button_slot);
    top->addWidget(access_previous_button);
    top->addWidget(access_next_button);
    top->addStretch(5);
    top->addWidget(access_record_title);
    top->addStretch(5);
    top->addWidget(individual_access_hide_button);
    top->addWidget(individual_access_show_button);
    layout->addLayout(top);

    auto *grid = new QGridLayout;
    grid->setSpacing(10);
    grid->setRowMinimumHeight(0, 30);
    add_label(individual_available_label, grid, s("individual_available_label"), 1, 0, 1);
    // Each day has one column, where a caption and its field elsewhere take two, and its start and
    // end times go below in rows 4 and 5. The three fields of a day share the name "availability."
    // plus the day's word, with "_start" and "_end" added for the times.
    for (int day = 0; day < 7; ++day) {
        const QString name = QStringLiteral("availability.") + QLatin1String(day_names[day]);
        add_combo_box(individual_available_day[day], grid,
                      spec.get_string(QStringLiteral("individual_available_") + QLatin1String(day_names[day])), 2,
                      day, 1, sc_available_value, name, true);
        individual_available_start[day].initialize(this, bww_time_edit, s("individual_available_start_time_edit"),
                                                   name + QStringLiteral("_start"));
        individual_available_end[day].initialize(this, bww_time_edit, s("individual_available_end_time_edit"),
                                                 name + QStringLiteral("_end"));
        // All fourteen time fields lead to one slot. The signal carries the new time but not the
        // day or whether it is a start or an end, so that has to be found from the field that sent
        // it.
        for (bw_widget *time : {&individual_available_start[day], &individual_available_end[day]})
            if (time->time_edit)
                connect(time->time_edit, &QTimeEdit::timeChanged, this, &bw_page_content::ic_available_time_slot);
        if (individual_available_start[day].time_edit)
            grid->addWidget(individual_available_start[day].time_edit, 4, day);
        if (individual_available_end[day].time_edit)
            grid->addWidget(individual_available_end[day].time_edit, 5, day);
    }
    grid->setRowMinimumHeight(6, 10);
    // A local, not a member: the label widget itself belongs to its Qt parent, but this bw_widget
    // ends with the method. It is reached afterwards only through the row lists below, which must
    // hold it by value and not by address.
    bw_widget access_label;
    add_label(access_label, grid, s("individual_access_label"), 7, 0, 1);
    // The three boxes name the station's role titles: a row of their own
    // over the day columns, so no title sets the width of a day's column.
    auto *course_row = new QGridLayout;
    add_check_box(individual_course_c_availability, course_row, s("individual_course_c_availability"), 0, 0, 1,
                  sc_availability_c);
    add_check_box(individual_course_m_availability, course_row, s("individual_course_m_availability"), 0, 1, 1,
                  sc_availability_m);
    add_check_box(individual_course_s_availability, course_row, s("individual_course_s_availability"), 0, 2, 1,
                  sc_availability_s);
    grid->addLayout(course_row, 8, 1, 1, 6);
    individual_access_tabs.initialize(this, bww_tab_widget, s("individual_access_tabs"));
    QTabWidget *role_tabs = individual_access_tabs.tab_widget;
    if (role_tabs)
        grid->addWidget(role_tabs, 9, 0, 2, 7);
    for (int role = 0; role < 3; ++role) {
        // Without a tab widget the role's fields are still made, on a page that belongs to the
        // content page itself, so the individual_ca_ arrays are filled for all three roles in
        // either case.
        auto *role_page = new QWidget(role_tabs ? static_cast<QWidget *>(role_tabs) : this);
        auto *role_grid = new QGridLayout(role_page);
        const auto row_spec = [this](const char *key) { return spec.get_string(QLatin1String(key)); };
        // The specification keys and the names passed last are the same for every role, so a name
        // such as "dependent" does not tell whose field it is. The role is known by the place in
        // the array, which equals the index of the tab.
        add_combo_box(individual_ca_available[role], role_grid, row_spec("individual_ca_available"), 0, 0, 1,
                      sc_access_value, QStringLiteral("availability"));
        add_spin_edit_box(individual_ca_dependent[role], role_grid, row_spec("individual_ca_dependent"), 0, 2, 2,
                          sc_access_value, QStringLiteral("dependent"));
        add_combo_box(individual_ca_view_result[role], role_grid, row_spec("individual_ca_view_result"), 1, 0, 1,
                      sc_access_value, QStringLiteral("view_result"));
        add_combo_box(individual_ca_dependent_level[role], role_grid, row_spec("individual_ca_dependent_level"), 1,
                      2, 2, sc_access_value, QStringLiteral("dependent_level"));
        add_combo_box(individual_ca_verification[role], role_grid, row_spec("individual_ca_verification"), 2, 0, 1,
                      sc_access_value, QStringLiteral("verification"));
        add_spin_edit_box(individual_ca_dependent_time_number[role], role_grid,
                          row_spec("individual_ca_dependent_time_number"), 2, 2, 1, sc_access_value,
                          QStringLiteral("dependent_time_number"));
        // The name passed last need not match the member: this one is "dep_time_period", and the
        // results text further down is "pdf_results_text". Code that looks fields up by name
        // depends on these exact words, so do not align them with the members.
        add_combo_box(individual_ca_dependent_time_period[role], role_grid,
                      row_spec("individual_ca_dependent_time_period"), 2, 4, 1, sc_access_value,
                      QStringLiteral("dep_time_period"));
        add_combo_box(individual_ca_verification_options[role], role_grid,
                      row_spec("individual_ca_verification_options"), 3, 0, 1, sc_access_value,
                      QStringLiteral("verification_options"));
        // Spans six rows and three columns from row 3, column 2, so it stands beside the menus of
        // rows 3 to 8. The external lines start at row 9 and can then use the full width.
        add_check_box_list(individual_ca_content_box[role], role_grid, row_spec("individual_ca_content_box"), 3, 2,
                           6, 3, sc_dependent_content);
        add_combo_box(individual_ca_ap_override[role], role_grid, row_spec("individual_ca_ap_override"), 4, 0, 1,
                      sc_access_value, QStringLiteral("ap_override"));
        add_combo_box(individual_ca_override_options[role], role_grid, row_spec("individual_ca_override_options"), 5,
                      0, 1, sc_access_value, QStringLiteral("ap_override_options"));
        add_combo_box(individual_ca_pdf_certificate[role], role_grid, row_spec("individual_ca_pdf_certificate"), 6, 0,
                      1, sc_access_value, QStringLiteral("pdf_results_certificate"));
        add_combo_box(individual_ca_pdf_display_results_text[role], role_grid,
                      row_spec("individual_ca_pdf_display_results_text"), 7, 0, 1, sc_access_value,
                      QStringLiteral("pdf_results_text"));
        add_combo_box(individual_ca_pdf_results_text_detail[role], role_grid,
                      row_spec("individual_ca_pdf_results_text_detail"), 8, 0, 1, sc_access_value,
                      QStringLiteral("pdf_results_detail"));
        add_line_edit(individual_ca_external_access[role], role_grid, row_spec("individual_ca_external_access"), 9,
                      0, 4, sc_access_external);
        add_line_edit(individual_ca_external_result[role], role_grid, row_spec("individual_ca_external_result"), 10,
                      0, 4, sc_result_external);
        add_line_edit(individual_ca_external_amend[role], role_grid, row_spec("individual_ca_external_amend"), 11,
                      0, 4, sc_amend_external);
        for (bw_widget *external : {&individual_ca_external_access[role], &individual_ca_external_result[role],
                                    &individual_ca_external_amend[role]})
            if (external->line_edit)
                bw_refusal::limit(external->line_edit, external_line_most);
        // Tabs are added in the order of the loop, so tab 0 is "C", 1 is "M" and 2 is "S", and the
        // current tab's index can serve as the role's index into the individual_ca_ arrays.
        // Inserting a tab before these would break that match.
        if (role_tabs)
            role_tabs->addTab(role_page, QLatin1String(role_letters[role]));
    }
    if (role_tabs)
        role_tabs->setCurrentIndex(0);
    layout->addLayout(grid);
    layout->addStretch();
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    access_save_button = plain_button(this, s("individual_save_button_label"));
    connect(access_save_button, &QPushButton::clicked, this, &bw_page_content::save_button_slot);
    bottom->addWidget(access_save_button);
    layout->addLayout(bottom);

    // Covers the fields of the view tab and the weekly hours and course boxes of this one. The
    // role fields, the role tabs and the change history are not in it.
    individual_rows = {individual_name,
                       individual_sort_order,
                       individual_status,
                       individual_type,
                       individual_description,
                       individual_accounts_box,
                       individual_course_content_box,
                       individual_pass_category_label,
                       individual_pass_category,
                       individual_advanced_label,
                       individual_proxy,
                       individual_valid_for_type,
                       individual_valid_for,
                       individual_valid_from,
                       individual_valid_until,
                       individual_inherited_label,
                       individual_lend_settings,
                       individual_availability_borrow,
                       individual_access_borrow,
                       individual_advanced_borrow,
                       individual_pass_categories_borrow,
                       individual_pass_rules_borrow,
                       individual_options_and_buttons_borrow,
                       individual_available_label};
    // Three loops, not one, so the list runs by sort of field and not by day. After the 24 rows
    // above come seven menus from index 24, seven starts from 31 and seven ends from 38; the start
    // for day 2 is therefore at 33.
    for (int day = 0; day < 7; ++day)
        individual_rows << individual_available_day[day];
    for (int day = 0; day < 7; ++day)
        individual_rows << individual_available_start[day];
    for (int day = 0; day < 7; ++day)
        individual_rows << individual_available_end[day];
    individual_rows << access_label << individual_course_c_availability << individual_course_m_availability
                    << individual_course_s_availability;

    // The name, sort order, status, type and pass categories are left out, so whatever is done to
    // the lockable rows does not reach them.
    lockable_rows = {individual_description,          individual_accounts_box,
                     individual_course_content_box,   individual_proxy,
                     individual_valid_for_type,       individual_valid_for,
                     individual_valid_from,           individual_valid_until,
                     individual_lend_settings,        individual_availability_borrow,
                     individual_access_borrow,        individual_advanced_borrow,
                     individual_pass_categories_borrow, individual_pass_rules_borrow,
                     individual_options_and_buttons_borrow};
    // This list is appended to and not assigned here, so building the tab twice would list every
    // day twice. From an empty list, day d has its menu at d, its start at 7 + d and its end at 14
    // + d: for day 2 that is 2, 9 and 16. It has to be complete before lockable_rows takes it in
    // below.
    for (int day = 0; day < 7; ++day)
        availability_borrow_rows << individual_available_day[day];
    for (int day = 0; day < 7; ++day)
        availability_borrow_rows << individual_available_start[day];
    for (int day = 0; day < 7; ++day)
        availability_borrow_rows << individual_available_end[day];
    lockable_rows << availability_borrow_rows << individual_course_c_availability
                  << individual_course_m_availability << individual_course_s_availability
                  << individual_ca_available[0] << individual_ca_dependent[0] << individual_ca_dependent_level[0]
                  << individual_ca_verification[0] << individual_ca_dependent_time_number[0]
                  << individual_ca_dependent_time_period[0] << individual_ca_verification_options[0]
                  << individual_ca_content_box[0] << individual_ca_ap_override[0] << individual_ca_override_options[0]
                  << individual_ca_pdf_certificate[0] << individual_ca_pdf_display_results_text[0]
                  << individual_ca_pdf_results_text_detail[0] << individual_ca_external_access[0];

    // Holds the day menus but not the time fields, and the role tabs as one entry. The external
    // lines are listed besides, since they can then be treated apart from the tabs that contain
    // them.
    access_level_rows = {individual_available_label};
    for (int day = 0; day < 7; ++day)
        access_level_rows << individual_available_day[day];
    access_level_rows << access_label << individual_course_c_availability << individual_course_m_availability
                      << individual_course_s_availability << individual_access_tabs;
    for (int role = 0; role < 3; ++role)
        access_level_rows << individual_ca_external_access[role] << individual_ca_external_result[role]
                          << individual_ca_external_amend[role];
}

// Ties the codes that a record's changes are stored under to the captions the user sees, so the
// history table can name a changed field. A field that is to appear there by its caption needs an
// entry here; the pass categories are added by the call at the end.
void bw_page_content::name_history_fields()
{
    // Not static, unlike the table in build_create_menu: it holds addresses of this page's
    // members, and a static table would keep those of the first page built. The pointers are used
    // only within this call.
    const struct
    {
        const char *code;
        const bw_widget *row;
    } rows[] = {
        {"name", &individual_name},
        {"sort_order", &individual_sort_order},
        {"status", &individual_status},
        {"c_type", &individual_type},
        {"description", &individual_description},
        {"valid_for_type", &individual_valid_for_type},
        {"valid_for", &individual_valid_for_type},
        {"valid_from", &individual_valid_for_type},
        {"valid_until", &individual_valid_for_type},
        {"proxy", &individual_proxy},
        {"lend_settings", &individual_lend_settings},
    };
    for (const auto &field : rows)
        individual_change_history.name_history_field(QLatin1String(field.code), *field.row);
    // A borrow menu's object name is its tag.
    for (const bw_widget *menu : borrow_rows())
        if (menu->combo_box)
            individual_change_history.name_history_field(menu->combo_box->objectName(), *menu);
    // The two lists are captioned by their column.
    individual_change_history.name_history_field(bw_content_keys::account_id,
                                                 spec.get_string(QStringLiteral("individual_accounts_box.list_label")));
    individual_change_history.name_history_field(
        bw_content_keys::linked_content, spec.get_string(QStringLiteral("individual_course_content_box.list_label")));
    name_pass_category_fields();
}

// The users page's frame: construction, the form-row builders, the find
// panel's display levels and the saved display state.
#include "bw4editor/pages/users/bw_page_users.h"
#include "bw4editor/widgets/bw_font.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollArea>

#include "bw4editor/pages/users/bw_password_delegate.h"
#include "bw4editor/widgets/bw_level_button.h"
#include "bw4editor/widgets/bw_name_label.h"
#include "bw4editor/widgets/bw_question.h"


// Builds the page in one pass: signal wiring, saved levels, then the find, view and create tabs.
// The order matters. The saved levels are read before the controls that depend on them, and
// adjust_find_display() and individual_hide_show() run near the end because they reach into
// widgets made on the way. The rows take their captions and settings from spec, so spec must hold
// the page's text before the first text() call.
bw_page_users::bw_page_users(QWidget *parent, QString spec_text, QString settings)
    : QWidget(parent), spec(spec_text), spec_source(spec_text), own_rights(bw_own_rights::of(this, parent)),
      display_levels(settings)
{
    connect(own_rights, &bw_own_rights::changed_signal, this, &bw_page_users::own_rights_changed);
    save_answer = new bw_save_answer(this, QStringLiteral("editor_users_change"), create_time_out);
    connect(save_answer, &bw_save_answer::answered_signal, this, &bw_page_users::save_answered);
    // Answered fields whose station data has come show the stored record.
    connect(save_answer, &bw_save_answer::settled_signal, this, [this](const QList<s_change> &fields) {
        // A user may have several fields in one answer, so the ids are gathered without repeats
        // first. Changes for users 7, 7 and 9 lead to two show_user() calls, not three.
        QStringList users;
        for (const s_change &change : fields)
            if (!users.contains(change.bwid))
                users << change.bwid;
        for (const QString &bwid : std::as_const(users))
            show_user(bwid);
        // What waited for a user's save runs once the station's data holds it.
        settle_after_save(true);
    });
    connect(save_answer, &bw_save_answer::overtaken_signal, this, [this](const QList<bw_save_answer::s_overtaken> &fields) {
        // Each overtaken field gives one line with the user, the field, the station's value and
        // the value sent. The lines are joined so that a single msg_display carries them together.
        QStringList lines;
        for (const bw_save_answer::s_overtaken &field : fields)
            lines << bw_page_conflicts::replaced(spec, user_words(field.bwid), field_caption(field.tag, QString()),
                                                 value_words(field.tag, field.station), value_words(field.tag, field.sent));
        emit msg_display(lines.join(QLatin1Char('\n')));
    });
    // From here on display_levels holds just the content of the users_dl element, not the full
    // settings text. The reads below look inside it, and find_display_level() wraps it in the same
    // element again.
    display_levels = bw_string(display_levels.get_string(QStringLiteral("users_dl")));
    // Set before individual_hide_show() runs, since that method compares this type with
    // ut_candidate to decide whether the email button shows.
    own_user.user_type = ut_guest;
    // A missing value reads as 0, the smallest display. A stored number out of range is not caught
    // here: adjust_find_display() clamps it at the end of the constructor, so a stored -1 becomes
    // 0.
    find_advanced_detail = int(display_levels.get_int(QStringLiteral("find_advanced_detail"), 0));
    // Needed before build_view_tab(), which uses it for the email button. Its upper limit comes
    // from the spec in that method, so the clamping waits for individual_hide_show().
    individual_display_level = int(display_levels.get_int(QStringLiteral("individual_display_level"), 0));
    last_import_directory = bw_string().find_folder(ft_desktop);

    page_layout = new QVBoxLayout;
    setLayout(page_layout);

    // The find tab: find panel, global edit row, users table.
    auto *find_tab = new QWidget(this);
    auto *find_panel = new QFrame(this);
    auto *grid = new QGridLayout;
    grid->setSpacing(10);
    // The column given is the caption's; the control goes one further on. Fields at 0, 2 and 4
    // thus fill columns 0 to 5 when captioned, which leaves 6 and 7 for the two level buttons.
    add_line_edit(find_first_name, grid, text("find_first_name"), 0, 0, su_find);
    add_line_edit(find_last_name, grid, text("find_last_name"), 0, 2, su_find);
    add_line_edit(find_username, grid, text("find_username"), 0, 4, su_find);
    find_minus_button = bw_level_button(this, false, text("find_minus_button_tooltip"));
    find_minus_button->setEnabled(false);
    connect(find_minus_button, &QPushButton::clicked, this, &bw_page_users::find_hide_show_minus_slot);
    grid->addWidget(find_minus_button, 0, 6);
    find_plus_button = bw_level_button(this, true, text("find_plus_button_tooltip"));
    connect(find_plus_button, &QPushButton::clicked, this, &bw_page_users::find_hide_show_plus_slot);
    grid->addWidget(find_plus_button, 0, 7);
    add_combo_box(find_user_type, grid, text("find_user_type"), 1, 0, 1, su_none);
    add_combo_box(find_status, grid, text("find_status"), 1, 2, 1, su_none);
    // With its caption in column 4, the control starts in 5 and spans three columns, reaching
    // under the level buttons to the panel's right edge at 7.
    add_combo_box(find_user_group, grid, text("find_user_group"), 1, 4, 3, su_none);
    add_combo_box(find_accounts, grid, text("find_accounts"), 2, 0, 1, su_none);
    add_line_edit(find_student_number, grid, text("find_student_number"), 2, 2, su_find);
    add_combo_box(find_linked_content, grid, text("find_linked_content"), 2, 4, 3, su_none);
    add_line_edit(find_any_text, grid, text("find_any_text"), 3, 0, 7, su_find);
    // Plain text format keeps Qt from reading anything in the label as rich text.
    found_number_label = new QLabel(text("found_number_label") + QStringLiteral(" 0"), this);
    found_number_label->setTextFormat(Qt::PlainText);
    // Its note of users found but not listed is long: it wraps in the room
    // beside the Find button, never widening the panel's first column.
    found_number_label->setWordWrap(true);
    grid->addWidget(found_number_label, 4, 0, 1, 6);
    find_button = new QPushButton(text("find_button_name"), this);
    // Without a focus policy the button does not take the keyboard focus when clicked, so the
    // cursor stays in the find field being typed in.
    find_button->setFocusPolicy(Qt::NoFocus);
    connect(find_button, &QPushButton::clicked, this, &bw_page_users::find_button_slot);
    grid->addWidget(find_button, 4, 6, 1, 2);
    global_edit_line = new QFrame(this);
    global_edit_line->setFrameShape(QFrame::HLine);
    grid->addWidget(global_edit_line, 5, 0, 1, 8);
    add_combo_box(global_edit_what_to_change, grid, text("global_edit_what_to_change"), 6, 0, 2, su_none);
    // The list is made as long as its entries so that it opens without scrolling. The count is
    // taken now: entries added later would not raise it.
    if (global_edit_what_to_change.combo_box)
        global_edit_what_to_change.combo_box->setMaxVisibleItems(global_edit_what_to_change.combo_box->count());
    add_combo_box(global_edit_range, grid, text("global_edit_range"), 6, 3, 1, su_none);
    // The seven value controls from here to global_edit_linked_content share the same grid cell,
    // so they lie on top of one another unless hidden. A new one must also join the list that
    // adjust_find_display() hides below level 4.
    add_combo_box(global_edit_user_groups, grid, text("global_edit_user_groups"), 6, 4, 2, su_none);
    add_spin_edit_box(global_edit_extra_time, grid, text("global_edit_extra_time"), 6, 4, 2, su_none);
    add_check_box(global_edit_yes_no, grid, text("global_edit_yes_no"), 6, 4, 2, su_none);
    add_combo_box(global_edit_account, grid, QString(), 6, 4, 2, su_none);
    add_combo_box(global_edit_status, grid, text("global_edit_status"), 6, 4, 2, su_none);
    add_combo_box(global_edit_user_type, grid, QString(), 6, 4, 2, su_none);
    add_combo_box(global_edit_linked_content, grid, QString(), 6, 4, 2, su_none);
    // Made by hand because start_row() has no case for a push button and would return null, which
    // makes a builder stop before placing the control.
    global_edit_change_button.initialize(this, bww_push_button, text("global_edit_change_button"));
    if (global_edit_change_button.push_button) {
        connect(global_edit_change_button.push_button, &QPushButton::clicked, this,
                &bw_page_users::global_edit_button_slot);
        grid->addWidget(global_edit_change_button.push_button, 6, 6, 1, 2);
    }
    for (bw_widget *row : {&find_first_name, &find_last_name, &find_username, &find_student_number, &find_any_text})
        row->show_as_find_field();
    find_panel->setLayout(grid);

    // The order is a contract: columns are addressed by number elsewhere. Here 1 is the tick, 5
    // the password, 6 the user type, 7 the email and 8 the details column with the view button.
    // The create table uses the same list, so moving a heading shifts both tables.
    const QStringList headers = {QStringLiteral("bwid"),
                                 spec.get_string(bw_page_rules::tick_heading_label),
                                 text("table_header_first_name"),
                                 text("table_header_last_name"),
                                 text("table_header_username"),
                                 text("table_header_password"),
                                 text("table_header_user_type"),
                                 text("table_header_email"),
                                 text("table_header_details")};
    users_model = new bw_users_found_model(this);
    // The model is given the addresses of two members of the page, not a list of its own. The
    // destructor takes them back before those members are destroyed.
    users_model->set_list(&user_list, &user_type_titles);
    users_model->set_headers(headers);
    users_model->set_header_tip(bw_users_found_model::tick_column, spec.get_string(bw_page_rules::tick_heading_tip));
    users_table = new bw_table_view(users_model, this, tt_users_found, text("user_table_widths"));
    // A Qt view does not own the delegate it is given. Making the table its parent is what gets it
    // deleted.
    users_table->setItemDelegateForColumn(bw_users_found_model::password_column, new bw_password_delegate(users_table));
    // A conflict that came while its cell was being typed in was not drawn
    // over the editor: it is once the editor has closed, however it closed.
    connect(users_table, &bw_table_view::editor_closed_signal, this, [this] {
        // Several held conflicts may belong to one user; this list makes sure draw_conflicts()
        // runs once for that user however many fields are in conflict.
        QStringList drawn;
        for (const s_conflict &conflict : std::as_const(conflicts.held))
            if (!drawn.contains(conflict.bwid)) {
                drawn << conflict.bwid;
                draw_conflicts(conflict.bwid, false);
            }
    });
    connect(users_table->horizontalHeader(), &QHeaderView::sectionClicked, this, &bw_page_users::header_clicked);
    connect(users_table->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            &bw_page_users::found_order_changed);
    connect(users_table, &bw_table_view::cell_clicked_signal, this, &bw_page_users::user_cell_clicked);
    connect(users_model, &bw_users_found_model::cell_changed_signal, this, &bw_page_users::user_cell_changed);
    connect(users_model, &QAbstractItemModel::dataChanged, this, &bw_page_users::place_changed_row);
    // An item view receives its mouse and paint events through its viewport, so a filter on the
    // table itself would miss them.
    users_table->viewport()->installEventFilter(this);
    // A found row's view button is painted in its last cell, no widget a
    // row; it shows the user the row shows then.
    users_table->set_button_column(8);
    connect(users_table, &bw_table_view::row_button_signal, this,
            [this](int row) { view_button_slot(users_model->bwid(row)); });
    save_button = new QPushButton(text("save_button_label"), this);
    save_button->setFocusPolicy(Qt::NoFocus);
    connect(save_button, &QPushButton::clicked, this, &bw_page_users::save_button_slot);
    auto *find_layout = new QVBoxLayout;
    find_layout->addWidget(find_panel, 0);
    find_layout->addWidget(users_table, 0);
    find_layout->addWidget(save_button, 0, Qt::AlignRight);
    find_tab->setLayout(find_layout);

    auto *view_tab = new QWidget(this);
    // Fills individual_rows and sets individual_max_level, both of which individual_hide_show()
    // needs further down.
    build_view_tab(view_tab);

    // The create tab.
    auto *create_tab = new QWidget(this);
    auto *create_grid = new QGridLayout;
    // Starts with no rows but with the same nine columns as the found table, so 5 is the password
    // column here too.
    create_table = new bw_table_widget(0, int(headers.size()), this, headers, tt_users_create,
                                       text("user_table_widths"));
    create_table->setItemDelegateForColumn(5, new bw_password_delegate(create_table));
    connect(create_table, &QTableWidget::currentCellChanged, this, &bw_page_users::create_table_cell_move);
    create_grid->addWidget(create_table, 0, 0, 1, 5);
    import_button = new QPushButton(text("create_import_button_label"), this);
    import_button->setFocusPolicy(Qt::NoFocus);
    import_button->setToolTip(text("create_import_button_tooltip"));
    connect(import_button, &QPushButton::clicked, this, &bw_page_users::create_import_slot);
    create_grid->addWidget(import_button, 1, 0);
    add_check_box(create_email_users, create_grid, text("create_email_users"), 1, 1, 1, su_none);
    add_combo_box(create_account_menu, create_grid, text("create_account_menu"), 1, 2, 1, su_none);
    create_button = new QPushButton(text("create_button_label"), this);
    create_button->setFocusPolicy(Qt::NoFocus);
    create_button->setToolTip(text("create_button_tooltip"));
    connect(create_button, &QPushButton::clicked, this, &bw_page_users::create_users_slot);
    create_grid->addWidget(create_button, 1, 4);
    create_tab->setLayout(create_grid);

    // Each tab scrolls when the window is narrower than its rows, so the
    // page never holds the whole window wide.
    const auto scrolled = [this](QWidget *tab) {
        // setWidget() hands the tab over to the scroll area, which then owns it. Being resizable,
        // the area stretches the tab to fill the room there is and scrolls once the tab's minimum
        // size no longer fits.
        auto *area = new QScrollArea(this);
        area->setWidgetResizable(true);
        area->setFrameShape(QFrame::NoFrame);
        area->setWidget(tab);
        return area;
    };
    users_tabs = new QTabWidget(this);
    users_tabs->addTab(scrolled(find_tab), text("find_users_tab_label"));
    users_tabs->addTab(scrolled(view_tab), text("view_user_tab_label"));
    users_tabs->addTab(scrolled(create_tab), text("create_users_tab_label"));
    // Index 1 is the view tab and follows from the order of the addTab() calls above. It starts
    // disabled, as no user has been chosen to fill it yet.
    users_tabs->setTabEnabled(1, false);
    users_tabs->setTabToolTip(1, text("view_user_tab_tooltip"));
    // Connected after the tabs are in place: adding the first tab to an empty QTabWidget already
    // emits currentChanged, and users_tab_changed() would then run on a half-built page.
    connect(users_tabs, &QTabWidget::currentChanged, this, &bw_page_users::users_tab_changed);
    page_layout->addWidget(users_tabs, 0);

    // Made without a parent, so no widget deletes it; the destructor does.
    animation_group = new QParallelAnimationGroup;
    connect(animation_group, &QParallelAnimationGroup::finished, this, &bw_page_users::animation_finished);

    // These two calls bring the saved levels into range and make the widgets match them. They need
    // the tables, buttons and rows above to exist.
    adjust_find_display();
    individual_hide_show();

    // The timer is set up here but not started; once started it calls link_glow_slot() each 220
    // milliseconds.
    link_glow_timer = new QTimer(this);
    connect(link_glow_timer, &QTimer::timeout, this, &bw_page_users::link_glow_slot);
    link_glow_timer->setInterval(220);
    link_glow_step = 0;
}

// C++ destroys the page's own members before the QWidget base deletes the child widgets, so the
// model and the table outlive user_list for a moment. The body therefore cuts the model's link to
// the list while everything still exists.
bw_page_users::~bw_page_users()
{
    bw_table_rules::owner_going(this);
    // An editor still open hands its text over after the list has gone.
    if (users_model)
        users_model->set_list(nullptr, nullptr);
    delete animation_group;
}

// Lays out the view tab as a heading bar over a grid eight columns wide: fields in rows 1 to 7,
// buttons in 8, change history in 9 and results in 10. Rows that follow the display level are
// gathered in individual_rows, which individual_hide_show() walks. The constructor must have read
// individual_display_level before this runs.
void bw_page_users::build_view_tab(QWidget *tab)
{
    auto *heading = new QHBoxLayout;
    auto *grid = new QGridLayout;
    grid->setSpacing(10);

    previous_user_button = new QPushButton(text("individual_previous_user_label"), this);
    previous_user_button->setFocusPolicy(Qt::NoFocus);
    previous_user_button->setEnabled(false);
    connect(previous_user_button, &QPushButton::clicked, this, &bw_page_users::display_previous_user);
    heading->addWidget(previous_user_button);
    next_user_button = new QPushButton(text("individual_next_user_label"), this);
    next_user_button->setFocusPolicy(Qt::NoFocus);
    next_user_button->setEnabled(false);
    connect(next_user_button, &QPushButton::clicked, this, &bw_page_users::display_next_user);
    heading->addWidget(next_user_button);
    // The same stretch stands on both sides of the name, which keeps it in the middle between the
    // two pairs of buttons.
    heading->addStretch(5);
    // The user's name: cut short rather than pushing the rows off the page.
    individual_title_label = new bw_name_label(this);
    // Kept in a local because the results heading further down takes the same font.
    QFont heading_font = individual_title_label->font();
    heading_font = bw_font::resized(heading_font, 4);
    individual_title_label->setFont(heading_font);
    individual_title_label->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    individual_title_label->hide();  // shown with a user's name
    heading->addWidget(individual_title_label);
    heading->addStretch(5);
    individual_hide_button = bw_level_button(this, false, text("individual_hide_button_tooltip"));
    individual_hide_button->setEnabled(false);
    connect(individual_hide_button, &QPushButton::clicked, this, &bw_page_users::individual_hide_button_slot);
    heading->addWidget(individual_hide_button);
    individual_show_button = bw_level_button(this, true, text("individual_show_button_tooltip"));
    connect(individual_show_button, &QPushButton::clicked, this, &bw_page_users::individual_show_button_slot);
    heading->addWidget(individual_show_button);

    // A line's height of room above the rows.
    grid->addItem(new QSpacerItem(0, fontMetrics().height()), 0, 0);
    // A group counts as wanted when its value in the spec is exactly 1; a missing value reads as 0
    // and leaves it out.
    const auto flag = [this](const char *key) { return spec.get_int(QLatin1String(key), 0) == 1; };
    // The rows are appended below, so clearing first keeps a second run from listing them twice.
    individual_rows.clear();

    add_line_edit(individual_title, grid, text("individual_title"), 1, 0, su_title);
    add_line_edit(individual_first_name, grid, text("individual_first_name"), 1, 2, su_first_name);
    add_line_edit(individual_middle_name, grid, text("individual_middle_name"), 1, 4, su_middle_name);
    add_line_edit(individual_last_name, grid, text("individual_last_name"), 1, 6, su_last_name);
    // The list holds bw_widget objects, not pointers to the members, so a row must be appended
    // after its builder has run. Appended sooner, the copy in the list would not know the control
    // made later.
    individual_rows << individual_title << individual_first_name << individual_middle_name << individual_last_name;

    add_line_edit(individual_username, grid, text("individual_username"), 2, 0, su_username);
    add_line_edit(individual_password, grid, text("individual_password"), 2, 2, su_password);
    // A password typed for a user is never shown on screen.
    if (individual_password.line_edit)
        individual_password.line_edit->setEchoMode(QLineEdit::Password);
    add_combo_box(individual_user_type, grid, text("individual_user_type"), 2, 4, 1, su_user_type);
    add_combo_box(individual_status, grid, text("individual_status"), 2, 6, 1, su_status);
    individual_rows << individual_username << individual_password << individual_user_type << individual_status;

    add_combo_box(individual_accounts, grid, text("individual_accounts"), 3, 0, 1, su_account_id);
    add_spin_edit_box(individual_extra_time, grid, text("individual_extra_time"), 3, 2, 1, su_extra_time);
    // Built by hand because the edit shares its grid cell with a button, whereas add_line_edit()
    // would put it straight into the grid. The two connections below repeat what
    // connect_line_edit() makes for the other panel fields, so a change to one belongs in the
    // other.
    individual_email.initialize(this, bww_line_edit, text("individual_email"));
    if (individual_email.caption)
        grid->addWidget(individual_email.caption, 3, 4, Qt::AlignRight);
    auto *email_box = new QHBoxLayout;
    if (individual_email.line_edit) {
        connect(individual_email.line_edit, &QLineEdit::textEdited, this, &bw_page_users::ic_email_slot);
        connect(individual_email.line_edit, &QLineEdit::editingFinished, this,
                [this, edit = individual_email.line_edit] { panel_field_left(edit); });
        email_box->addWidget(individual_email.line_edit, 0);
    }
    email_details_button = new QPushButton(text("individual_email_button_label"), this);
    email_details_button->setToolTip(text("individual_email_button_tooltip"));
    email_details_button->setFocusPolicy(Qt::NoFocus);
    connect(email_details_button, &QPushButton::clicked, this, &bw_page_users::email_details_slot);
    // A first setting from the level alone. individual_hide_show() decides again and also asks for
    // the user's type.
    email_details_button->setVisible(individual_display_level > 0);
    email_box->addWidget(email_details_button, 0);
    grid->addLayout(email_box, 3, 5);
    add_line_edit(individual_student_number, grid, text("individual_student_number"), 3, 6, su_studentno);
    individual_rows << individual_accounts << individual_extra_time << individual_email << individual_student_number;

    add_check_box_list(individual_user_groups_box, grid, text("individual_user_groups_box"), 4, 0, su_user_groups);
    add_check_box_list(individual_linked_content_box, grid, text("individual_linked_content_box"), 4, 2,
                       su_linked_content);
    add_check_box_list(individual_privileges_box, grid, text("individual_privileges_box"), 4, 4, su_privileges);
    add_text_list(individual_email_results, grid, text("individual_email_results"), 4, 6, su_email_to);
    // The controls are built whatever the flag says, so code that uses them finds them made. The
    // flag decides only whether the group joins individual_rows and so follows the display level;
    // the three flags below work the same way.
    if (flag("display_groups_content_and_privileges"))
        individual_rows << individual_user_groups_box << individual_linked_content_box << individual_privileges_box
                        << individual_email_results;

    add_line_edit(individual_address, grid, text("individual_address"), 5, 0, su_address);
    add_line_edit(individual_town, grid, text("individual_town"), 5, 2, su_town);
    add_line_edit(individual_county, grid, text("individual_county"), 5, 4, su_county);
    add_line_edit(individual_postcode, grid, text("individual_postcode"), 5, 6, su_postcode);
    if (flag("display_user_address"))
        individual_rows << individual_address << individual_town << individual_county << individual_postcode;

    add_combo_box(individual_gender, grid, text("individual_gender"), 6, 0, 1, su_gender);
    add_date_edit_box(individual_date_of_birth, grid, text("individual_date_of_birth"), 6, 2, su_dob);
    add_date_edit_box(individual_registered_date, grid, text("individual_registered_date"), 6, 4, su_regdate);
    add_combo_box(individual_other_menu_1, grid, text("individual_other_menu_1"), 6, 6, 1, su_other_menu_1);
    if (flag("display_user_personal_details"))
        individual_rows << individual_gender << individual_date_of_birth << individual_registered_date
                        << individual_other_menu_1;

    add_line_edit(individual_other_line_1, grid, text("individual_other_line_1"), 7, 0, su_other_line_1);
    add_line_edit(individual_other_line_2, grid, text("individual_other_line_2"), 7, 2, su_other_line_2);
    add_line_edit(individual_other_line_3, grid, text("individual_other_line_3"), 7, 4, su_other_line_3);
    add_combo_box(individual_other_menu_2, grid, text("individual_other_menu_2"), 7, 6, 1, su_other_menu_2);
    if (flag("display_user_other_details"))
        individual_rows << individual_other_line_1 << individual_other_line_2 << individual_other_line_3
                        << individual_other_menu_2;

    // One entry for each button in row 8: the member that receives the pointer, the text keys, the
    // slot, the column and whether it starts visible. With two columns each, starts at 0, 2, 4 and
    // 6 fill the eight columns exactly. The slots take no argument, so Qt drops the checked value
    // that clicked() sends.
    const struct
    {
        QPushButton **button;
        const char *label;
        const char *tip;
        void (bw_page_users::*slot)();
        int column;
        bool visible;
    } buttons[] = {
        {&history_button, "individual_history_button_label", nullptr, &bw_page_users::show_change_history_slot, 0,
         false},
        {&activity_button, "individual_activity_button_label", nullptr, &bw_page_users::show_activity_history_slot,
         2, false},
        {&save_as_template_button, "individual_save_as_button_label", "individual_save_as_button_tooltip",
         &bw_page_users::save_as_template_slot, 4, false},
        {&individual_save_button, "individual_save_button_label", nullptr, &bw_page_users::save_button_slot, 6,
         true},
    };
    for (const auto &made : buttons) {
        auto *button = new QPushButton(text(made.label), this);
        // A null tip means no tooltip; text() must not be called with it.
        if (made.tip)
            button->setToolTip(text(made.tip));
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, made.slot);
        button->setVisible(made.visible);
        grid->addWidget(button, 8, made.column, 1, 2);
        *made.button = button;
    }

    // The highest level individual_hide_show() allows, 2 when the spec does not say.
    individual_max_level = int(spec.get_int(QStringLiteral("individual_max_display_level"), 2));
    // Made directly, as start_row() knows no history table. name_history_fields() comes after it
    // so that the table exists by then.
    individual_change_history.initialize(this, bww_history_table, text("individual_change_history"));
    name_history_fields();
    if (individual_change_history.history_table)
        grid->addWidget(individual_change_history.history_table, 9, 0, 1, 8);

    // The results area; its cards come with the shown user's results.
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    // A bar that is there from the start keeps the width of the content steady when result cards
    // come and go. With the sideways bar off, what is wider than the area cannot be scrolled to.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setBackgroundRole(QPalette::Base);
    auto *content = new QWidget(scroll->viewport());
    results_layout = new QVBoxLayout;
    results_heading = new bw_label(text("results_display_label_text"), content, QStringLiteral("n"));
    results_heading->setMaximumHeight(50);
    results_heading->setFont(heading_font);
    connect(results_heading, &bw_label::clicked, this, &bw_page_users::results_display_expand);
    results_layout->addWidget(results_heading, 0);
    auto *options = new QGridLayout;
    add_combo_box(results_display_type, options, text("results_display_type"), 0, 0, 1, su_results_type);
    add_date_edit_box(results_start_date, options, text("results_start_date"), 0, 2, su_result_date);
    add_date_edit_box(results_end_date, options, text("results_end_date"), 0, 4, su_result_date);
    add_combo_box(results_shortcut, options, text("results_shortcut"), 1, 2, 1, su_results_shortcut);
    add_check_box(results_display_cancelled, options, text("results_display_cancelled"), 1, 5, 1,
                  su_results_cancelled);
    results_layout->addLayout(options, 0);
    // The cards have a layout of their own, so they can be added and removed without touching the
    // heading and options above.
    result_cards_layout = new QVBoxLayout;
    results_layout->addLayout(result_cards_layout, 10);
    results_layout->addStretch(0);
    content->setLayout(results_layout);
    scroll->setWidget(content);
    grid->addWidget(scroll, 10, 0, 1, 8);
    // Row 10 is the one row with a stretch factor, so spare height in the grid goes to the results
    // and the field rows keep their size.
    grid->setRowStretch(10, 10);

    auto *tab_layout = new QVBoxLayout;
    tab_layout->addLayout(heading, 0);
    tab_layout->addLayout(grid, 0);
    tab->setLayout(tab_layout);
}

// Looks up one of the page's texts in the spec. Labels and tooltips use the result as it is; the
// form builders pass it on as the row_spec from which bw_widget::initialize() makes the row.
QString bw_page_users::text(const char *key) const
{
    return spec.get_string(QLatin1String(key));
}

// Put together anew at each call, so the title shows the connection name held at that moment.
QString bw_page_users::question_title() const
{
    return bw_question::title(text("application_title"), connection_name);
}

// Gives true for Yes alone; any other answer counts as a refusal, so callers can act on true
// without further checks.
bool bw_page_users::ask(const QString &question)
{
    emit msg_display(QString());
    return bw_question::question(this, question_title(), question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes)
           == QMessageBox::Yes;
}

// The builders.

void bw_page_users::connect_line_edit(QLineEdit *edit, int slot)
{
    // Find fields start a search on Enter and get none of the wiring below, so typing in them does
    // not count as a change to the shown user.
    if (slot == su_find) {
        connect(edit, &QLineEdit::returnPressed, this, &bw_page_users::find_users_slot);
        return;
    }
    // Stays null for a code without a case, such as su_none, and the edit is then left
    // unconnected. A new panel field needs a case here or its typing goes unnoticed.
    void (bw_page_users::*target)(QString) = nullptr;
    switch (slot) {
    case su_title: target = &bw_page_users::ic_title_slot; break;
    case su_first_name: target = &bw_page_users::ic_first_name_slot; break;
    case su_middle_name: target = &bw_page_users::ic_middle_name_slot; break;
    case su_last_name: target = &bw_page_users::ic_last_name_slot; break;
    case su_username: target = &bw_page_users::ic_username_slot; break;
    case su_password: target = &bw_page_users::ic_password_slot; break;
    case su_studentno: target = &bw_page_users::ic_studentno_slot; break;
    case su_address: target = &bw_page_users::ic_address_slot; break;
    case su_town: target = &bw_page_users::ic_town_slot; break;
    case su_county: target = &bw_page_users::ic_county_slot; break;
    case su_postcode: target = &bw_page_users::ic_postcode_slot; break;
    case su_other_line_1: target = &bw_page_users::ic_other_line_1_slot; break;
    case su_other_line_2: target = &bw_page_users::ic_other_line_2_slot; break;
    case su_other_line_3: target = &bw_page_users::ic_other_line_3_slot; break;
    default: break;
    }
    if (!target)
        return;
    // textEdited comes from the user's typing but not from setText(), so filling the panel with a
    // user's record is not taken for an edit. textChanged would report both.
    connect(edit, &QLineEdit::textEdited, this, target);
    // editingFinished carries no argument, so the lambda hands over the edit that was left. It
    // comes on Enter or when the focus goes; the page's buttons refuse the focus and so do not
    // cause it by being clicked.
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] { panel_field_left(edit); });
}

void bw_page_users::connect_combo_box(QComboBox *combo, int slot)
{
    // As with the line edits, a code without a case leaves the combo box unconnected.
    void (bw_page_users::*target)(int) = nullptr;
    switch (slot) {
    case su_user_type: target = &bw_page_users::ic_user_type_slot; break;
    case su_status: target = &bw_page_users::ic_status_slot; break;
    case su_account_id: target = &bw_page_users::ic_account_id_slot; break;
    case su_gender: target = &bw_page_users::ic_gender_slot; break;
    case su_other_menu_1: target = &bw_page_users::ic_other_menu_1_slot; break;
    case su_other_menu_2: target = &bw_page_users::ic_other_menu_2_slot; break;
    case su_results_type: target = &bw_page_users::ic_results_type_slot; break;
    case su_results_shortcut: target = &bw_page_users::results_shortcut_slot; break;
    default: break;
    }
    // Unlike textEdited, currentIndexChanged also comes when code sets the index. Code that fills
    // a connected combo box must reckon with its slot running.
    if (target)
        connect(combo, &QComboBox::currentIndexChanged, this, target);
}

namespace {
// Steps 1 to 3 of every builder: the row, its caption, the control's column.
QWidget *start_row(bw_widget &row, QWidget *page, e_bww kind, const QString &row_spec, QGridLayout *grid,
                   int grid_row, int &column)
{
    // Must come first: the caption and the control tested below are looked up in the row after
    // this call.
    row.initialize(page, kind, row_spec);
    // The column is a reference, so the caller learns where the control belongs. A row at column 4
    // with a caption puts it in 4 and leaves 5 for the control; without one the control itself
    // goes in 4.
    if (row.caption) {
        grid->addWidget(row.caption, grid_row, column, Qt::AlignRight);
        ++column;
    }
    // The pointer returned tells the builder whether there is a control to connect and place. A
    // kind without a case gives null, and the builder then returns early.
    switch (kind) {
    case bww_line_edit: return row.line_edit;
    case bww_combo_box: return row.combo_box;
    case bww_spin_box: return row.spin_box;
    case bww_date_edit: return row.date_edit;
    case bww_check_box: return row.check_box;
    case bww_check_list: return row.check_list;
    case bww_entry_list: return row.entry_list;
    default: return nullptr;
    }
}
}

// The pattern the other builders share: start_row() makes the row, the slot code picks the
// connection, and the control goes where start_row() left the column. The column is this method's
// own copy, so moving it past the caption does not affect the caller.
void bw_page_users::add_line_edit(bw_widget &row, QGridLayout *grid, const QString &row_spec, int grid_row,
                                  int column, int span, int slot)
{
    if (!start_row(row, this, bww_line_edit, row_spec, grid, grid_row, column))
        return;
    connect_line_edit(row.line_edit, slot);
    grid->addWidget(row.line_edit, grid_row, column, 1, span);
}

// The one-column form. The two overloads differ by a single int, so leaving out the span still
// compiles and silently picks this one.
void bw_page_users::add_line_edit(bw_widget &row, QGridLayout *grid, const QString &row_spec, int grid_row,
                                  int column, int slot)
{
    add_line_edit(row, grid, row_spec, grid_row, column, 1, slot);
}

// The combo box is connected after start_row() has initialized it, so index changes made during
// that step do not reach the page's slot.
void bw_page_users::add_combo_box(bw_widget &row, QGridLayout *grid, const QString &row_spec, int grid_row,
                                  int column, int span, int slot)
{
    if (!start_row(row, this, bww_combo_box, row_spec, grid, grid_row, column))
        return;
    connect_combo_box(row.combo_box, slot);
    grid->addWidget(row.combo_box, grid_row, column, 1, span);
}

// Connects the spin box for su_extra_time alone. The global edit's box passes su_none, so changing
// its number alters no user by itself.
void bw_page_users::add_spin_edit_box(bw_widget &row, QGridLayout *grid, const QString &row_spec,
                                      int grid_row, int column, int span, int slot)
{
    if (!start_row(row, this, bww_spin_box, row_spec, grid, grid_row, column))
        return;
    if (slot == su_extra_time)
        connect(row.spin_box, &QSpinBox::valueChanged, this, &bw_page_users::ic_extra_time_slot);
    grid->addWidget(row.spin_box, grid_row, column, 1, span);
}

// Takes no span; a date fills one column. su_result_date serves both the start and the end of the
// results period, and dateChanged carries just the new date, so the slot's argument does not say
// which end moved.
void bw_page_users::add_date_edit_box(bw_widget &row, QGridLayout *grid, const QString &row_spec,
                                      int grid_row, int column, int slot)
{
    if (!start_row(row, this, bww_date_edit, row_spec, grid, grid_row, column))
        return;
    if (slot == su_dob)
        connect(row.date_edit, &QDateEdit::dateChanged, this, &bw_page_users::ic_dob_slot);
    else if (slot == su_regdate)
        connect(row.date_edit, &QDateEdit::dateChanged, this, &bw_page_users::ic_regdate_slot);
    else if (slot == su_result_date)
        connect(row.date_edit, &QDateEdit::dateChanged, this, &bw_page_users::ic_result_date_slot);
    grid->addWidget(row.date_edit, grid_row, column);
}

// Only the cancelled-results box is connected. The create tab's email box and the global edit's
// yes/no box pass su_none and have their state read when it is needed.
void bw_page_users::add_check_box(bw_widget &row, QGridLayout *grid, const QString &row_spec, int grid_row,
                                  int column, int span, int slot)
{
    if (!start_row(row, this, bww_check_box, row_spec, grid, grid_row, column))
        return;
    if (slot == su_results_cancelled)
        connect(row.check_box, &QCheckBox::stateChanged, this, &bw_page_users::results_display_cancelled_slot);
    grid->addWidget(row.check_box, grid_row, column, 1, span);
}

void bw_page_users::add_check_box_list(bw_widget &row, QGridLayout *grid, const QString &row_spec,
                                       int grid_row, int column, int slot)
{
    if (!start_row(row, this, bww_check_list, row_spec, grid, grid_row, column))
        return;
    // cellChanged comes for changes made by code as well as by a click, so ticking the boxes for a
    // newly shown user also reaches these slots unless signals are held back.
    if (slot == su_user_groups)
        connect(row.check_list, &QTableWidget::cellChanged, this, &bw_page_users::ic_user_groups_slot);
    else if (slot == su_linked_content)
        connect(row.check_list, &QTableWidget::cellChanged, this, &bw_page_users::ic_linked_content_slot);
    else if (slot == su_privileges)
        connect(row.check_list, &QTableWidget::cellChanged, this, &bw_page_users::ic_privileges_slot);
    // The list spans two columns from where start_row() left off. At column 0 without a caption
    // that is 0 and 1, the room a captioned field takes.
    grid->addWidget(row.check_list, grid_row, column, 1, 2);
}

void bw_page_users::add_text_list(bw_widget &row, QGridLayout *grid, const QString &row_spec, int grid_row,
                                  int column, int slot)
{
    if (!start_row(row, this, bww_entry_list, row_spec, grid, grid_row, column))
        return;
    // As with the check lists, cellChanged also reports cells filled by code.
    if (slot == su_email_to)
        connect(row.entry_list, &QTableWidget::cellChanged, this, &bw_page_users::ic_email_to_slot);
    grid->addWidget(row.entry_list, grid_row, column, 1, 2);
}

// Display levels.

void bw_page_users::adjust_find_display()
{
    // The level is clamped here rather than in the callers, so the minus and plus slots can step
    // blindly: a step from 0 to -1 ends at 0 again.
    if (find_advanced_detail < 0)
        find_advanced_detail = 0;
    if (find_advanced_detail > find_max_level)
        find_advanced_detail = find_max_level;
    // At either end of the range the button that would go further is disabled.
    find_minus_button->setEnabled(find_advanced_detail != 0);
    find_plus_button->setEnabled(find_advanced_detail != find_max_level);
    // The email column stays hidden at every level. This stands before the early return so that it
    // holds for any level.
    users_table->setColumnHidden(7, true);

    // The arrangement below is defined for levels 0 to 4; a higher one leaves the rows as they
    // are.
    const int level = find_advanced_detail;
    if (level > 4)
        return;
    // A hidden row is disabled as well, so the two states change together.
    const auto show = [](bw_widget &row, bool shown) {
        if (shown)
            row.show_and_enable();
        else
            row.hide_and_disable();
    };
    // The levels build on one another. Level 2, for example, shows user type, status, group,
    // accounts, student number and linked content, but not the any-text field, which needs 3.
    show(find_user_type, level >= 1);
    show(find_status, level >= 1);
    show(find_user_group, level >= 1);
    show(find_accounts, level >= 2);
    show(find_student_number, level >= 2);
    show(find_linked_content, level >= 2);
    show(find_any_text, level >= 3);

    // Below level 4 the global edit row goes as a whole, including whichever value control was in
    // use.
    if (level < 4) {
        global_edit_line->setVisible(false);
        for (bw_widget *row : {&global_edit_what_to_change, &global_edit_range, &global_edit_user_groups,
                               &global_edit_extra_time, &global_edit_yes_no, &global_edit_account,
                               &global_edit_status, &global_edit_user_type, &global_edit_linked_content,
                               &global_edit_change_button})
            row->hide_and_disable();
    } else {
        global_edit_line->setVisible(true);
        if (QComboBox *combo = global_edit_what_to_change.combo_box) {
            // Taken off while the index is set, so that returning to the first entry does not run
            // global_edit_what_change(). The combo box was built with su_none, so the connect
            // below is also the one that first links it, and disconnecting beforehand keeps
            // repeated calls from linking it twice.
            disconnect(combo, &QComboBox::currentIndexChanged, this, &bw_page_users::global_edit_what_change);
            combo->setCurrentIndex(0);
            connect(combo, &QComboBox::currentIndexChanged, this, &bw_page_users::global_edit_what_change);
        }
        // Of the controls that share one cell, just the user groups one is shown, to go with the
        // first entry selected above.
        for (bw_widget *row : {&global_edit_what_to_change, &global_edit_range, &global_edit_user_groups,
                               &global_edit_change_button})
            row->show_and_enable();
    }
    // The tick column appears together with the global edit row, at level 4.
    users_table->setColumnHidden(1, level < 4);
    // Hiding a column does not resize the view, so a change of one pixel is used to bring about a
    // resize event. It is done again after the user type column has been switched below.
    users_table->resize(users_table->width() - 1, users_table->height());
    // The user type column follows the user type find field: both appear from level 1.
    users_table->setColumnHidden(6, level == 0);
    users_table->resize(users_table->width() - 1, users_table->height());
}

// The unnamed argument is the checked state from clicked(), which a plain button does not need.
// The step may leave the range; adjust_find_display() corrects it.
void bw_page_users::find_hide_show_minus_slot(bool)
{
    --find_advanced_detail;
    adjust_find_display();
}

void bw_page_users::find_hide_show_plus_slot(bool)
{
    ++find_advanced_detail;
    adjust_find_display();
}

// Applies the view tab's display level: clamps it, passes it to the gathered rows, then sets the
// email button and the two level buttons. It runs at the end of construction and after each step,
// and must run again when own_user changes, because the email button depends on that user's type.
void bw_page_users::individual_hide_show()
{
    if (individual_display_level < 0)
        individual_display_level = 0;
    if (individual_display_level > individual_max_level)
        individual_display_level = individual_max_level;
    // The list is empty until build_view_tab() has filled it. The level buttons are made in that
    // same method, so returning here also keeps them from being used too early.
    if (individual_rows.isEmpty())
        return;
    // Each row is given the level and settles its own visibility from it.
    for (bw_widget &row : individual_rows)
        row.hide(individual_display_level);
    // This button is no bw_widget row, so the loop above does not reach it. It needs both a user
    // type above ut_candidate and a level of at least 1.
    if (email_details_button)
        email_details_button->setVisible(own_user.user_type > ut_candidate && individual_display_level > 0);
    individual_hide_button->setEnabled(individual_display_level != 0);
    individual_show_button->setEnabled(individual_display_level != individual_max_level);
}

// Steps down without a check of its own; the clamp in individual_hide_show() stops it at 0.
void bw_page_users::individual_hide_button_slot(bool)
{
    --individual_display_level;
    individual_hide_show();
}

// The same upwards, stopped at individual_max_level.
void bw_page_users::individual_show_button_slot(bool)
{
    ++individual_display_level;
    individual_hide_show();
}

// Writes the current state into display_levels and returns it as a users_dl element, the form the
// constructor reads from its settings. The values are set in the text loaded then, not in a fresh
// one, and both levels have been clamped by the time they are stored.
QString bw_page_users::find_display_level()
{
    display_levels.set(QStringLiteral("individual_display_level"), individual_display_level);
    display_levels.set(QStringLiteral("find_advanced_detail"), find_advanced_detail);
    // A folder name that could close the element is not kept.
    if (!bw_page_rules::holds_angle_bracket(last_import_directory))
        display_levels.set(QStringLiteral("last_import_directory"), last_import_directory);
    // The number stored is Qt's check state, in which a ticked box is 2 and an empty one 0. Code
    // reading it back must not test for 1.
    if (create_email_users.check_box)
        display_levels.set(QStringLiteral("email_users"), int(create_email_users.check_box->checkState()));
    return QStringLiteral("<users_dl>") + display_levels.text + QStringLiteral("</users_dl>\n");
}

// The home page's main screen: the page buttons, the coloured panels of the
// splitter with their tables, the activity bars and the foot line.
#include "bw4editor/pages/me/bw_page_me.h"
#include "bw4editor/pages/bw_page_text.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "bw4editor/widgets/bw_font.h"
#include "bw4editor/widgets/bw_tool_button.h"

namespace {
// Fills the splitter with the button pane at index 0 and then the panels whose shown flag is set,
// and puts a foot line beneath. display_main_screen drives the build: make_panel_frame gives each
// shown panel a new widget and grid, and only then can tables, attempts or bars be placed in it.
// Headings, table entries and bars sit behind guarded pointers, so a later screen places the ones
// still alive again and make_heading and make_activity_bars replace lost ones. When the offered
// pages change later, offer_pages swaps the button pane alone.
struct s_page_button
{
    const char *page;  // in the page list, and the button's name
    const char *text_key;
    const char *icon;
};

// The order here is the order of the buttons in the row. An entry gets a button only when
// page_list holds its page; help is missing here because make_buttons_pane adds it whatever the
// list says.
const s_page_button page_buttons[] = {
    {"page_content", "content_button", "resources/content.png"},
    {"page_users", "users_button", "resources/users.png"},
    {"page_user_groups", "usergroups_button", "resources/groups.png"},
    {"page_accounts", "accounts_button", "resources/organizations.png"},
    {"page_analysis", "analysis_button", "resources/reports.png"},
    {"page_database", "database_button", "resources/database.png"},
    {"page_logs", "logs_button", "resources/logs.png"},
};

const int buttons_pane_height = 150;
// Weighed against the stretch of 1 that the buttons pane gets, so that spare room goes mostly to
// the panels.
const int panel_stretch = 9;
// Minimum height of the empty grid row 1, between the headings in row 0 and the first entry in row
// 2.
const int heading_gap = 10;
// The activity bars run from 0 to this value, so one step fills a sixth of a bar.
const int bar_steps = 6;
const int bar_height = 10;


// A heading of a table, made once and kept across main screens.
template <class T>
void make_heading(QPointer<T> &label, const QString &text)
{
    // The guarded pointer turns null when its label is deleted, and the heading is then made anew.
    // A label still alive keeps its old words, even if the heading list has changed since.
    if (label)
        return;
    // The two label classes take different constructor arguments; the branch not chosen is
    // discarded, so each type needs only its own constructor.
    if constexpr (std::is_same_v<T, bw_label>)
        label = new bw_label(text, nullptr, QString());
    else
        label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
}

// Passes over a null pointer and leaves its cell empty, so a table can be laid out with headings
// or entries missing. Adding to the grid also gives a widget made without a parent its parent, the
// panel's widget.
template <class T>
void place(QGridLayout *grid, const QPointer<T> &widget, int row, int column, int columns = 1)
{
    if (widget)
        grid->addWidget(widget, row, column, 1, columns);
}
}  // namespace

// Overwrites the panel's widget, grid, layout and handle, so it must run before anything is placed
// in the panel, and once for each new splitter.
void bw_page_me::make_panel_frame(bw_splitter_panel &panel, const QString &heading, const char *colour)
{
    panel.widget = new QWidget(splitter);
    panel.grid = new QGridLayout;
    panel.layout = new QVBoxLayout(panel.widget);
    panel.layout->addLayout(panel.grid);
    // The spacer can take height the grid does not need, which keeps the rows at the top of a tall
    // panel.
    panel.layout->addStretch(0);
    splitter->addWidget(panel.widget);
    // The panel has just become the splitter's last widget, so the last handle is its own: with
    // the buttons pane and one panel before it, count() is 3 and the handle is number 2. The cast
    // gives null for a handle of another class, and the panel then goes without heading and
    // colour.
    panel.handle = qobject_cast<bw_splitter_handle *>(splitter->handle(splitter->count() - 1));
    if (panel.handle)
        panel.handle->set_colour_and_name(heading, QLatin1String(colour));
}

// Row is the grid row, not the index in user_displays; make_users_table adds 2 to get from one to
// the other. The columns must match those of the headings there.
void bw_page_me::place_user(const bw_user_display &display, int row)
{
    QGridLayout *grid = users_panel.grid;
    if (!grid)
        return;
    place(grid, display.icon_label, row, 0);
    place(grid, display.name_label, row, 1);
    place(grid, display.role_label, row, 2);
    place(grid, display.account_label, row, 3);
    place(grid, display.host_label, row, 4);
    place(grid, display.exam_label, row, 5);
    place(grid, display.inactivity_label, row, 6);
}

// Works like place_user, with one column more: columns 0 to 7 must stay in step with the headings
// in make_servers_table.
void bw_page_me::place_server(const bw_server_display &display, int row)
{
    QGridLayout *grid = status_panel.grid;
    if (!grid)
        return;
    place(grid, display.icon_label, row, 0);
    place(grid, display.id_label, row, 1);
    place(grid, display.live_users_label, row, 2);
    place(grid, display.databases_label, row, 3);
    place(grid, display.hosts_label, row, 4);
    place(grid, display.mean_label, row, 5);
    place(grid, display.max_label, row, 6);
    place(grid, display.errors_label, row, 7);
}

void bw_page_me::make_users_table()
{
    QGridLayout *grid = users_panel.grid;
    const QStringList headings = page_spec.get_string(QStringLiteral("user_headings_list")).split(QLatin1Char(','));
    // A list of fewer than six entries makes no headings at all, rather than some under the wrong
    // columns; entries past the sixth are ignored.
    if (headings.size() >= 6) {
        make_heading(user_heading.name_label, headings.at(0));
        make_heading(user_heading.role_label, headings.at(1));
        make_heading(user_heading.account_label, headings.at(2));
        make_heading(user_heading.host_label, headings.at(3));
        make_heading(user_heading.exam_label, headings.at(4));
        make_heading(user_heading.inactivity_label, headings.at(5));
    }
    // Spans columns 0 and 1, because the icon in column 0 has no heading of its own.
    place(grid, user_heading.name_label, 0, 0, 2);
    place(grid, user_heading.role_label, 0, 2);
    place(grid, user_heading.account_label, 0, 3);
    place(grid, user_heading.host_label, 0, 4);
    place(grid, user_heading.exam_label, 0, 5);
    place(grid, user_heading.inactivity_label, 0, 6);
    grid->setRowMinimumHeight(1, heading_gap);
    // Rows 0 and 1 are taken by the headings and the gap, so the entry at index 3 lands in row 5.
    for (int i = 0; i < user_displays.size(); ++i)
        place_user(user_displays.at(i), i + 2);
    // The icon column keeps its natural width while the six text columns share the rest equally.
    grid->setColumnStretch(0, 0);
    for (int column = 1; column <= 6; ++column)
        grid->setColumnStretch(column, 1);
    grid->setVerticalSpacing(0);
}

void bw_page_me::make_servers_table()
{
    QGridLayout *grid = status_panel.grid;
    const QStringList headings = page_spec.get_string(QStringLiteral("server_headings_list")).split(QLatin1Char(','));
    // The same all-or-nothing rule as for the users, here with seven headings for eight columns,
    // as the icon again has none.
    if (headings.size() >= 7) {
        make_heading(server_heading.id_label, headings.at(0));
        make_heading(server_heading.live_users_label, headings.at(1));
        make_heading(server_heading.databases_label, headings.at(2));
        make_heading(server_heading.hosts_label, headings.at(3));
        make_heading(server_heading.mean_label, headings.at(4));
        make_heading(server_heading.max_label, headings.at(5));
        make_heading(server_heading.errors_label, headings.at(6));
    }
    place(grid, server_heading.id_label, 0, 0, 2);
    place(grid, server_heading.live_users_label, 0, 2);
    place(grid, server_heading.databases_label, 0, 3);
    place(grid, server_heading.hosts_label, 0, 4);
    place(grid, server_heading.mean_label, 0, 5);
    place(grid, server_heading.max_label, 0, 6);
    place(grid, server_heading.errors_label, 0, 7);
    grid->setRowMinimumHeight(1, heading_gap);
    for (int i = 0; i < server_displays.size(); ++i)
        place_server(server_displays.at(i), i + 2);
    grid->setColumnStretch(0, 0);
    for (int column = 1; column <= 7; ++column)
        grid->setColumnStretch(column, 1);
    grid->setVerticalSpacing(0);
}

// The bars and their labels are kept across main screens like the headings:
// made when missing, placed into each new grid.
void bw_page_me::make_activity_bars()
{
    bw_system_bars &bars = system_bars;
    const auto bar = [](QPointer<QProgressBar> &made) {
        if (made)
            return;
        // Made without a parent; adding it to the grid below hands it to the panel's widget.
        made = new QProgressBar;
        made->setRange(0, bar_steps);
        made->setValue(0);
        made->setTextVisible(false);
        made->setMaximumHeight(bar_height);
    };
    const auto label = [this](QPointer<QLabel> &made, const char *key) {
        if (!made)
            made = bw_page_text::plain_label(nullptr, page_spec.get_string(QLatin1String(key)));
    };
    label(bars.live_label, "system_result_label");
    bar(bars.live_bar);
    label(bars.user_label, "user_info_label");
    bar(bars.user_bar);
    label(bars.status_label, "status_info_label");
    bar(bars.status_bar);
    // The grid is used without a test, so make_panel_frame must have run on system_panel first.
    QGridLayout *grid = system_panel.grid;
    grid->addWidget(bars.live_label, 0, 0, Qt::AlignRight);
    grid->addWidget(bars.live_bar, 0, 1);
    grid->addWidget(bars.user_label, 0, 2, Qt::AlignRight);
    grid->addWidget(bars.user_bar, 0, 3);
    grid->addWidget(bars.status_label, 0, 4, Qt::AlignRight);
    grid->addWidget(bars.status_bar, 0, 5);

    // The timers are children of the page, not of the view, and so outlast a main screen.
    // Returning early for an existing one keeps the slot from being connected twice, which would
    // give two pulses for each tick. They are set up here but not started.
    const auto timer = [this](QPointer<QTimer> &made, void (bw_page_me::*slot)()) {
        if (made)
            return;
        made = new QTimer(this);
        made->setInterval(pulse_interval);
        connect(made, &QTimer::timeout, this, slot);
    };
    timer(bars.live_timer, &bw_page_me::live_info_pulse);
    timer(bars.user_timer, &bw_page_me::user_info_pulse);
    timer(bars.status_timer, &bw_page_me::status_info_pulse);
}

// The page buttons of the pages offered, the help button, and the help
// links where the page list names them.
QWidget *bw_page_me::make_buttons_pane()
{
    // Has no parent yet: the caller must hand the pane to the splitter or delete it.
    QWidget *buttons_pane = new QWidget;
    buttons_pane->setObjectName(QStringLiteral("buttons_pane"));
    QHBoxLayout *button_row = new QHBoxLayout;
    // One stretch goes before the first button and one after each, which spreads them evenly: four
    // buttons stand among five equal gaps.
    button_row->addStretch(1);
    const auto add_button = [&](const char *page, const char *text_key, const char *icon) {
        bw_tool_button *button = new bw_tool_button(page_spec.get_string(QLatin1String(text_key)), buttons_pane,
                                                    program_file(QLatin1String(icon)), page_icon_width,
                                                    page_icon_height, QLatin1String(page), 0);
        connect(button, &bw_tool_button::click_signal, this, &bw_page_me::change_view);
        button_row->addWidget(button);
        button_row->addStretch(1);
    };
    for (const s_page_button &entry : page_buttons)
        if (page_list.contains(QLatin1String(entry.page)))
            add_button(entry.page, entry.text_key, entry.icon);
    add_button("page_help", "help_button", "resources/help.png");

    // Null either when the page list does not name the links or when make_help_links gives none;
    // both lead to the plain row.
    QGridLayout *links = page_list.contains(QStringLiteral("help_links")) ? make_help_links() : nullptr;
    if (links) {
        QVBoxLayout *column = new QVBoxLayout(buttons_pane);
        column->addLayout(button_row);
        column->addStretch(0);
        column->addLayout(links);
        column->addStretch(0);
    } else {
        buttons_pane->setLayout(button_row);
        // Only the plain row is held to a fixed maximum height; with links below the buttons the
        // pane may grow.
        buttons_pane->setMaximumHeight(buttons_pane_height);
    }
    return buttons_pane;
}

void bw_page_me::offer_pages(const QStringList &pages)
{
    // The comparison takes in the order of the names, so the same pages in another order rebuild
    // the pane.
    if (pages == page_list)
        return;
    // Stored before the test below, so that a main screen built later finds the new list in
    // make_buttons_pane.
    page_list = pages;
    // The logo and the log-on progress show no page buttons.
    if (!log_on_label || !splitter || splitter->count() == 0)
        return;
    QWidget *pane = make_buttons_pane();
    // A null result means that the splitter did not take the new pane, which then still has no
    // owner and is deleted here. The old pane goes by deleteLater, so a button in it that is still
    // handling a click lives until the event loop runs again.
    if (QWidget *old = splitter->replaceWidget(0, pane))
        old->deleteLater();
    else
        delete pane;
    splitter->setCollapsible(0, false);
    // The stretch is kept in the widget's own size policy, so the new pane does not inherit it
    // from the old one.
    splitter->setStretchFactor(0, 1);
}

// Rebuilds the whole screen. create_view comes first because the labels, the panels and the final
// layout all hang on the view, splitter and view_layout used below.
void bw_page_me::display_main_screen()
{
    create_view();

    log_on_label = new QLabel(view);
    log_on_label->setObjectName(QStringLiteral("log_on_label"));
    // Rich text is needed because update_log_on_info writes bold markup and a line break; that
    // method returns at once without a label, so it is called only after this one exists.
    log_on_label->setTextFormat(Qt::RichText);
    update_log_on_info();

    QString versions = page_spec.get_string(QStringLiteral("editor_version")) + QLatin1Char(' ')
                       + version_text(QLatin1String(editor_version));
    // The personal database has no station, so no station version to name.
    const QString station_version = version_text(settings().get_string(QStringLiteral("server_version_number")));
    if (!station_version.isEmpty())
        versions += QLatin1Char('\n') + page_spec.get_string(QStringLiteral("server_version")) + QLatin1Char(' ')
                    + station_version;
    QLabel *version = new QLabel(versions, view);
    version->setObjectName(QStringLiteral("version_label"));
    version->setTextFormat(Qt::PlainText);
    version->setFont(bw_font::resized(version->font(), -version_font_smaller));
    // The foot line takes the height the panels leave (a page of few panels
    // leaves much): its words keep to the page's foot.
    version->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    log_on_label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    QHBoxLayout *foot = new QHBoxLayout;
    foot->addWidget(log_on_label);
    foot->addStretch(0);
    foot->addWidget(version);

    // Must be the first widget in: offer_pages and the stretch settings below take index 0 to be
    // the buttons pane.
    splitter->addWidget(make_buttons_pane());

    if (live_panel.shown) {
        make_panel_frame(live_panel, live_heading(), "ffe8e8");
        for (int i = 0; i < live_results.size(); ++i)
            display_result_bar(live_results[i], live_panel, 2 * i);
        // Every column an attempt takes shares the width, whether or not an
        // attempt is listed yet: a grid built empty would give the names'
        // column alone the room, and the bar's words would run under the
        // texts over it once attempts came.
        for (int column = 0; column < result_columns; ++column)
            live_panel.grid->setColumnStretch(column, 3);
    }
    if (paused_panel.shown) {
        make_panel_frame(paused_panel, paused_heading(), "ffffd0");
        for (int i = 0; i < paused_results.size(); ++i)
            display_result_bar(paused_results[i], paused_panel, 2 * i);
    }
    // Runs after the attempts are laid out, because that step may make their buttons. A display
    // just laid out has its start time hidden and counts as contracted, so its buttons stay hidden
    // here.
    enforce_force_finish_privilege();

    if (users_panel.shown) {
        make_panel_frame(users_panel, users_heading(), "e0ffe0");
        make_users_table();
    }
    if (status_panel.shown) {
        make_panel_frame(status_panel, status_heading(), "e8e8ff");
        make_servers_table();
    }
    // Stays -1 without a system panel, which matches no index in the loop below.
    int system_index = -1;
    if (system_panel.shown) {
        // Read before the panel is added, when the count equals the index it will get: after the
        // buttons pane and four panels that is 5.
        system_index = splitter->count();
        make_panel_frame(system_panel, as_heard(page_spec.get_string(QStringLiteral("system_heading"))), "ffe8e8");
        make_activity_bars();
    }

    splitter->setCollapsible(0, false);
    splitter->setStretchFactor(0, 1);
    for (int i = 1; i < splitter->count(); ++i) {
        splitter->setCollapsible(i, true);
        // The system panel is left out of the stretch, so its few bars do not claim height that
        // the tables and attempts can use.
        if (i != system_index)
            splitter->setStretchFactor(i, panel_stretch);
    }
    view_layout->addWidget(splitter, 1);
    view_layout->addLayout(foot);
}

// The dock's construction and its small windows.
#include "bw4editor/window/bw_dock.h"

#include "bw4editor/pages/bw_save_answer.h"
#include "bw4editor/widgets/bw_font.h"
#include "bw4editor/widgets/bw_question.h"

#include <QGridLayout>
#include <QListView>
#include <QVBoxLayout>

const bw_dock::s_page_kind bw_dock::page_kinds[] = {
    {"page_me", "me_spec", "page_me_name"},
    {"page_content", "content_spec", "page_content_name"},
    {"page_users", "user_spec", "page_users_name"},
    {"page_user_groups", "user_groups_spec", "page_usergroups_name"},
    {"page_accounts", "accounts_spec", "page_accounts_name"},
    {"page_analysis", "analysis_spec", "page_analysis_name"},
    {"page_database", "database_spec", "page_database_name"},
    {"page_logs", "logs_spec", "page_logs_name"},
    {"page_help", "help_spec", "page_help_name"},
};

namespace {
// The bar's menus drop their lists below them: laid over the menu, a list
// puts another entry under the pointer wherever the window's top edge pushes
// the entry on view off it, and the slightest move marks that entry.
const QString drops_below = QStringLiteral("combobox-popup: 0;");
}  // namespace

bw_dock::bw_dock(const QString &title, QWidget *parent, QString specification_text,
                 QList<bw_connect *> connection_list_, QString last_connection,
                 QString display_levels)
    : QDockWidget(title, parent),
      current_connection_id(last_connection),
      connection_button(nullptr),
      specification(specification_text),
      connections(connection_list_),
      current_connection_index(-1)
{
    connect(this, SIGNAL(bw_dock_closed(bw_dock *)), parent, SLOT(dock_closed(bw_dock *)));
    central_widget = new QWidget;
    setWidget(central_widget);
    views.clear();

    const auto spec = [this](const char *key) { return specification.get_string(QLatin1String(key)); };
    shared_texts = shared_page_texts(specification);
    saved_display_levels = display_levels;

    message_window = new bw_message(nullptr, spec("application_title") + QStringLiteral(": "),
                                    spec("ok_button"));

    // Made before the pages, which each find it here.
    own_rights = new bw_own_rights(this);
    // The pages offered follow the own rights: a change of the own type or of
    // the station's settings that changes them is drawn again once the pages
    // have taken it (each page follows the rights itself).
    connect(
        own_rights, &bw_own_rights::changed_signal, this,
        [this] {
            bw_question::when_free(this, [this] {
                bw_connect *c = shown_connection();
                if (c && c->state > cs_logging_on
                    && visible_pages(c) != (home_page ? home_page->page_list : offered_pages()))
                    get_connection_state();
            });
        },
        Qt::QueuedConnection);
    // Every page specification.bwc names is a view; a page is built when it is
    // first offered, so a start builds only what its first view needs.
    page_stack = new QStackedWidget(this);
    for (const s_page_kind &kind : page_kinds) {
        if (spec(kind.spec_key).isEmpty())
            continue;
        const QString name = QLatin1String(kind.name);
        views.append({name, spec(kind.title_key),
                      QIcon(bw_string::program_folder() + QStringLiteral("/resources/") + name
                            + QStringLiteral(".png"))});
    }
    build_page(QStringLiteral("page_me"));

    connection_list = new QComboBox(this);
    connection_list->setFocusPolicy(Qt::NoFocus);
    // Long connection names and page titles must not push the connection
    // button out of a narrow window: the lists give way, and show whole names
    // when opened.
    connection_list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connection_list->setMinimumContentsLength(list_minimum_characters);
    connection_list->setStyleSheet(QStringLiteral("QComboBox {") + drops_below + QStringLiteral("}"));
    connect(connection_list, &QComboBox::currentIndexChanged, this,
            [this](int index) { connection_menu_change(connection_list->itemData(index).toString()); });
    connection_progress_bar = new QProgressBar(this);
    connection_progress_bar->setTextVisible(false);
    connection_progress_bar->setRange(0, progress_range);
    connection_progress_bar->setValue(0);
    connection_progress_bar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    status_label = new QLabel(this);
    // The bar and the label share the room left in the row: they give way
    // rather than push the button out (the state shows on the button too
    // while it changes).
    status_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    connection_button = new QPushButton(this);
    connection_button->setFocusPolicy(Qt::NoFocus);
    connect(connection_button, &QPushButton::clicked, this, &bw_dock::connection_button_press);

    view_list = new QComboBox(this);
    view_list->setFocusPolicy(Qt::NoFocus);
    if (!views.isEmpty()) {
        view_list->addItem(views.first().icon, views.first().title, views.first().name);
        view_list->setCurrentIndex(0);
    }
    view_list->setStyleSheet(QStringLiteral("QComboBox {padding-left: 8px; ") + drops_below
                             + QStringLiteral("} \n"
                                            "QComboBox QAbstractItemView::item { \n"
                                            " padding-top: 12px;\n"
                                            " padding-bottom: 12px;\n"
                                            " }"));
    view_list->setView(new QListView(view_list));
    view_list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    view_list->setMinimumContentsLength(list_minimum_characters);
    view_list->setIconSize(QSize(32, 27));
    QFont font = view_list->font();
    font = bw_font::resized(font, 2);
    view_list->setFont(font);
    view_list->view()->setFont(font);
    connect(view_list, &QComboBox::currentIndexChanged, this, &bw_dock::view_change);

    QVBoxLayout *layout = new QVBoxLayout(central_widget);
    QGridLayout *grid = new QGridLayout;
    grid->addWidget(view_list, 0, 0);
    grid->setColumnStretch(0, 2);
    QLabel *gap = new QLabel(this);
    gap->setObjectName(QStringLiteral("connection_gap"));
    gap->setMinimumWidth(30);
    grid->addWidget(gap, 0, 1);
    grid->addWidget(new QLabel(spec("dock_connection_label") + QLatin1Char(' '), this), 0, 2);
    grid->addWidget(connection_list, 0, 3);
    grid->setColumnStretch(3, 2);
    grid->addWidget(connection_progress_bar, 0, 4);
    grid->addWidget(status_label, 0, 4);
    grid->setColumnStretch(4, 1);
    grid->addWidget(connection_button, 0, 5);
    layout->addLayout(grid);
    layout->addWidget(page_stack);

    connect(this, SIGNAL(tell_window_minimum_size(QSize)), parent, SLOT(reset_size_minimum(QSize)));

    if (current_connection_id.isEmpty() && !connections.isEmpty())
        current_connection_id =
            connections.first()->connection_record.get_string(QStringLiteral("connection_id"));
    update_connections_menu();
    connection_menu_change(current_connection_id);
    progress_window = new bw_progress_window(this, spec("progress_stop_button"));
    // Only the content page's screen copies show the window.
    connect(progress_window, &bw_progress_window::stop_signal, this, [this] {
        if (content_page)
            content_page->stop_progress();
    });
}


// What every page is given after its own texts: the application's title for
// its questions, the shading of its panels and the editor's own role titles.
QString bw_dock::shared_page_texts(const bw_string &specification)
{
    QString texts;
    for (const char *key : {"application_title", "shading_opacity", "role_title_fallbacks", "page_conflicts",
                            "global_edit_left", "taken_names", "found_tick_column"})
        texts += bw_string::element(QLatin1String(key), specification.get_string(QLatin1String(key)));
    // Every page tells why the rights refuse a change, and of a change
    // under an edit, in the same words.
    return texts + bw_string::element(bw_page_rules::refusals_element,
                                      specification.get_string(bw_page_rules::refusals_element));
}

// The page of the name, with its lines to the dock, unless it is built or the
// specification has none; true when it was built now.
bool bw_dock::build_page(const QString &name)
{
    const auto spec = [this](const char *key) { return specification.get_string(QLatin1String(key)); };
    const QString &shared = shared_texts;
    const QString &display_levels = saved_display_levels;
    QWidget *page = nullptr;
    if (!views_have(name))
        return false;
    for (int i = 0; i < page_stack->count(); ++i)
        if (page_stack->widget(i)->objectName() == name)
            return false;
    if (name == QLatin1String("page_me")) {
        home_page = new bw_page_me(this, spec("me_spec") + shared);
        connect(home_page, &bw_page_me::view_change_button, this, &bw_dock::combo_change);
        connect(home_page, &bw_page_me::show_help_topic, this, &bw_dock::show_help);
        connect(home_page, &bw_page_me::msg_display, this, &bw_dock::display_message);
        connect(home_page, &bw_page_me::user_link, this, &bw_dock::user_link);
        if (users_page) {
            connect(home_page, &bw_page_me::live_user_info, users_page, &bw_page_users::live_user_info_slot);
            connect(users_page, &bw_page_users::get_live_user_info, home_page, &bw_page_me::get_live_user_info_slot);
        }
        page = home_page;
    } else if (name == QLatin1String("page_content")) {
        content_page = new bw_page_content(this,
                                           spec("content_spec") + spec("analysis_spec") + shared
                                               + QStringLiteral("<local_preview_port>")
                                               + spec("local_preview_port")
                                               + QStringLiteral("</local_preview_port>")
                                               // The embedded exam editor reads its own texts
                                               // from the rest; the page's come first.
                                               + specification.text,
                                           display_levels);
        connect(content_page, &bw_page_content::msg_display, this, &bw_dock::display_message);
        connect(content_page->save_answer, &bw_save_answer::waiting_changed_signal, this, &bw_dock::show_connection_status);
        connect(content_page, &bw_page_content::show_progress, this, &bw_dock::show_progress_window);
        connect(content_page, &bw_page_content::move_progress, this, &bw_dock::move_progress_window);
        page = content_page;
    } else if (name == QLatin1String("page_users")) {
        users_page = new bw_page_users(this, spec("user_spec") + spec("user_results_live_spec") + shared,
                                       display_levels);
        connect(users_page, &bw_page_users::msg_display, this, &bw_dock::display_message);
        connect(users_page->save_answer, &bw_save_answer::waiting_changed_signal, this, &bw_dock::show_connection_status);
        if (home_page) {
            connect(home_page, &bw_page_me::live_user_info, users_page, &bw_page_users::live_user_info_slot);
            connect(users_page, &bw_page_users::get_live_user_info, home_page,
                    &bw_page_me::get_live_user_info_slot);
        }
        page = users_page;
    } else if (name == QLatin1String("page_user_groups")) {
        user_groups_page = new bw_page_user_groups(this, spec("user_groups_spec") + shared, display_levels);
        connect(user_groups_page, &bw_page_user_groups::msg_display, this, &bw_dock::display_message);
        connect(user_groups_page->save_answer, &bw_save_answer::waiting_changed_signal, this, &bw_dock::show_connection_status);
        page = user_groups_page;
    } else if (name == QLatin1String("page_accounts")) {
        accounts_page = new bw_page_accounts(this, spec("accounts_spec") + shared, display_levels);
        connect(accounts_page, &bw_page_accounts::msg_display, this, &bw_dock::display_message);
        connect(accounts_page->save_answer, &bw_save_answer::waiting_changed_signal, this, &bw_dock::show_connection_status);
        page = accounts_page;
    } else if (name == QLatin1String("page_analysis")) {
        reports_page = new bw_page_analysis(this, spec("analysis_spec") + shared);
        connect(reports_page, &bw_page_analysis::msg_display, this, &bw_dock::display_message);
        page = reports_page;
    } else if (name == QLatin1String("page_database")) {
        database_page = new bw_page_database(this, spec("database_spec") + shared);
        connect(database_page, &bw_page_database::msg_display, this, &bw_dock::display_message);
        page = database_page;
    } else if (name == QLatin1String("page_logs")) {
        logs_page = new bw_page_logs(this, spec("logs_spec") + shared);
        connect(logs_page, &bw_page_logs::msg_display, this, &bw_dock::display_message);
        page = logs_page;
    } else if (name == QLatin1String("page_help")) {
        help_page = new bw_page_help(this, spec("help_spec") + shared, display_levels);
        connect(help_page, &bw_page_help::msg_display, this, &bw_dock::display_message);
        page = help_page;
    } else {
        return false;
    }
    page->setObjectName(name);
    page_stack->addWidget(page);
    return true;
}

bool bw_dock::views_have(const QString &name) const
{
    for (const s_view_pair &view : views)
        if (view.name == name)
            return true;
    return false;
}

bw_dock::~bw_dock()
{
    // The message window has no parent: it goes with its dock.
    delete message_window;
}

bw_connect *bw_dock::shown_connection() const
{
    if (current_connection_index < 0 || current_connection_index >= connections.size())
        return nullptr;
    return connections.at(current_connection_index);
}

void bw_dock::display_message(QString msg)
{
    if (message_window)
        message_window->display(msg);
}

void bw_dock::show_progress_window(int range, QString title)
{
    if (progress_window)
        progress_window->set_range_and_title(range, title);
}

void bw_dock::move_progress_window(int position)
{
    if (progress_window)
        progress_window->set_position(position);
}

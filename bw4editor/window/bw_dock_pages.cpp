// Which pages a dock offers, their settings and data changes, switching
// between them, saving, closing and the display levels.
#include "bw4editor/window/bw_dock.h"

#include <QSignalBlocker>
#include <QTimer>

#include "bw4editor/widgets/bw_question.h"

#include <type_traits>
#include <utility>

#include "bw4editor/pages/bw_refusals_kept.h"
#include "bw4editor/widgets/bw_refusal.h"
#include "bw4editor/widgets/bw_caption.h"

namespace {
struct s_page_access
{
    const char *page;
    const char *key;  // the page is offered when the station's settings hold 1 here
};

const s_page_access tutor_pages[] = {
    {"page_content", "editor_pages.tutor_access.content_page"},
    {"page_users", "editor_pages.tutor_access.users_page"},
    {"page_user_groups", "editor_pages.tutor_access.user_groups_page"},
    {"page_analysis", "editor_pages.tutor_access.analysis_page"},
};
const s_page_access learning_manager_pages[] = {
    {"page_content", "editor_pages.learning_manager_access.content_page"},
    {"page_users", "editor_pages.learning_manager_access.users_page"},
    {"page_user_groups", "editor_pages.learning_manager_access.user_groups_page"},
    {"page_analysis", "editor_pages.learning_manager_access.analysis_page"},
};
const s_page_access database_manager_pages[] = {
    {"page_content", "editor_pages.database_manager_access.content_page"},
    {"page_users", "editor_pages.database_manager_access.users_page"},
    {"page_user_groups", "editor_pages.database_manager_access.user_groups_page"},
    {"page_accounts", "editor_pages.database_manager_access.accounts_page"},
    {"page_analysis", "editor_pages.database_manager_access.analysis_page"},
    {"page_database", "editor_pages.database_manager_access.database_page"},
};
const char *const super_user_pages[] = {"page_content", "page_users",    "page_user_groups", "page_accounts",
                                        "page_analysis", "page_database", "page_logs"};

template <size_t n>
void add_allowed(QStringList &names, const s_page_access (&pages)[n], const bw_string &settings)
{
    for (const s_page_access &access : pages)
        if (settings.get_int(QLatin1String(access.key)) == 1)
            names << QLatin1String(access.page);
}
}

// The pages the user may open now: by the own type and the station's
// settings as the own rights hold them, changed by the station since the
// log-on as much as given by it.
QStringList bw_dock::visible_pages(bw_connect *c)
{
    QStringList names{QStringLiteral("page_me")};
    const bw_string &settings = own_rights ? own_rights->asker().settings : c->database_cache.database_settings;
    if (c->database_cache.personal_database) {
        names << QStringLiteral("page_content") << QStringLiteral("help_links");
    } else if (!c->sync_running && c->state > cs_logging_on) {
        switch (own_type(c)) {
        case ut_tutor:
            add_allowed(names, tutor_pages, settings);
            break;
        case ut_learning_manager:
            add_allowed(names, learning_manager_pages, settings);
            break;
        case ut_database_manager:
            add_allowed(names, database_manager_pages, settings);
            break;
        case ut_super_user:
            for (const char *page : super_user_pages)
                names << QLatin1String(page);
            break;
        default:
            break;
        }
    } else if (c->state <= cs_disconnected) {
        // Contact lost with an edit waiting on the page in view: it goes to
        // the connection, which keeps it for the same user's next log-on.
        if (c->state == cs_disconnected)
            end_sessions({this}, {c}, se_lost);
        clear_pages();
    }
    names << QStringLiteral("page_help");
    return names;
}

void bw_dock::show_connection_status()
{
    bw_connect *c = shown_connection();
    if (!c)
        return;
    // A save on its way shows until its answer, whichever page made it.
    bool saving = false;
    for (const bw_save_answer *save : {content_page ? content_page->save_answer : nullptr,
                                       users_page ? users_page->save_answer : nullptr,
                                       user_groups_page ? user_groups_page->save_answer : nullptr,
                                       accounts_page ? accounts_page->save_answer : nullptr})
        saving = saving || (save && save->answer_due());
    status_label->setText(QStringLiteral("  ") + c->display.status_text
                          + (saving ? QStringLiteral(" - ") + specification.get_string(QStringLiteral("save_in_flight_status"))
                                    : QString()));
    connection_button->setText(bw_caption::plain(c->display.button_text));
    connection_button->setEnabled(c->button_enabled);
    // The personal database is always open: there is nothing to log on or
    // off, and its button would only show a meaningless dash.
    connection_button->setHidden(c->database_cache.personal_database);
}

// The pages as the connection stands: this never asks. An edit on the page
// in view stays on it unsaved, or goes to the connection to be kept when
// contact was lost; whatever would ask is not asked here.
void bw_dock::get_connection_state()
{
    bw_connect *c = shown_connection();
    if (!c)
        return;
    show_connection_status();
    const bw_question::quiet_scope quiet;
    // A screen import waits for the station to make its screens: without a
    // session it never will, and its window goes.
    if (progress_window && c->state != cs_connected && c->state != cs_checking && c->state != cs_logging_on)
        progress_window->set_position(-1);

    // Contact lost, not logged off: every page stays as it was, with what it
    // shows; an edit waiting on the page in view goes to the connection,
    // which keeps it for the same user's next log-on.
    if (c->contact_lost && c->state == cs_disconnected && view_list->count() > 0) {
        end_sessions({this}, {c}, se_lost);
        pages_kept_after_loss = true;
        if (own_rights)
            own_rights->lose_contact();
        if (home_page) {
            home_page->hide_connection_progress();
            home_page->show_contact_lost();
        }
        set_window_title();
        return;
    }
    // Logging on again: the pages kept since contact was lost start afresh
    // for the new session, their edits handed to the connection first. So
    // too when the log-on began before the loss reached the pages (this runs
    // from the event loop, after an open question): an edit left on a page
    // would reach neither the kept store nor the station.
    if (pages_kept_after_loss || (c->contact_lost && c->state == cs_logging_on)) {
        end_sessions({this}, {c}, se_lost);
        // A publication whose upload the connection sends again keeps the
        // settings that go once the station has all of it.
        QString publication;
        if (c->upload_cut && c->upload_parts_held && content_page && content_page->editor)
            publication = std::exchange(content_page->editor->build_state.pending_settings_message, QString());
        clear_pages();
        if (!publication.isEmpty())
            content_page->editor->build_state.pending_settings_message = publication;
    }

    // The log-on starts the own rights; what the station changed of the own
    // record since stays theirs (a log-on given again keeps it).
    if (own_rights && c->state > cs_logging_on)
        own_rights->log_on(c->user_type, c->user_details.text, c->database_cache.database_settings.text);
    const QStringList names = visible_pages(c);
    // A page offered for the first time is built now, then wired and given
    // its settings as every page is; the content page, the largest, once it
    // is first shown.
    bool built = false;
    for (const QString &name : names)
        built = (name != QLatin1String("page_content") && build_page(name)) || built;
    if (built) {
        make_connection(current_connection_index);
        return;
    }
    const bool connected = c->state == cs_connected;
    bw_string &settings = c->database_cache.database_settings;
    const QString user = c->user_details.text;
    const e_user_type type = static_cast<e_user_type>(own_type(c));
    if (names.contains(QStringLiteral("page_content")))
        settings.set(QStringLiteral("db_path"), c->database_cache.database_folder);

    // A station that closes its end after a reply makes the socket reconnect,
    // and a slow reply passes through "checking": neither changes what the
    // pages were given, and handing it to them again would throw away what
    // the user has open (the page in view, an exam and its publication).
    QStringList given{names.join(QLatin1Char(',')), QString::number(type), user, settings.text,
                      c->connection_record.text};
    for (const void *object : {static_cast<const void *>(c), static_cast<const void *>(c->users.data()),
                               static_cast<const void *>(c->accounts.data()),
                               static_cast<const void *>(c->usergroups.data()),
                               static_cast<const void *>(c->content_records.data()),
                               static_cast<const void *>(c->content_edit.data())})
        given << QString::number(quintptr(object));
    const QString log_on = given.join(QLatin1Char('\n'));
    // The same session with other settings (the user's own save among them),
    // or another type, keeps the page in view while it is offered, and the
    // keyboard where it was.
    QStringList session = given.mid(2);
    session.removeAt(1);
    const bool same_session = !shown_log_on.isEmpty() && session.join(QLatin1Char('\n')) == shown_session;
    shown_session = session.join(QLatin1Char('\n'));
    if (log_on == shown_log_on && view_list->count() > 0 && !rebuild_owed) {
        if (home_page) {
            home_page->update_log_on_info();
            if (c->sync_running)
                home_page->show_connection_progress();
            else
                home_page->hide_connection_progress();
        }
        set_window_title();
        return;
    }
    // A page in view that holds an edit keeps it, and stays in view: it is
    // not given the change now, and the rest is done again once the edit is
    // saved or dropped.
    QWidget *held = connected || c->state == cs_checking ? page_holding_an_edit() : nullptr;
    const QString in_view = same_session && page_stack->currentWidget() ? page_stack->currentWidget()->objectName() : QString();
    // One no longer offered cannot stay in view: its edit is asked about.
    if (held && !names.contains(held->objectName())) {
        ask_about_the_edit_of(held);
        held = nullptr;
    }
    rebuild_owed = held != nullptr;
    shown_log_on = log_on;
    if (own_rights)
        own_rights->log_on(c->user_type, user, settings.text);

    const QSignalBlocker blocker(view_list);
    view_list->clear();

    if (home_page) {
        home_page->offer_pages(names);
        home_page->connection_record = c->connection_record;
        if (connected) {
            home_page->station_users = c->users;
            home_page->station_address = c->connection_record.get_string(QStringLiteral("address"));
            home_page->update_db_settings(settings.text);
        }
        home_page->update_log_on_info();
    }

    for (const QString &name : names) {
        for (const s_view_pair &view : std::as_const(views)) {
            if (view.name != name)
                continue;
            view_list->addItem(view.icon, view.title, view.name);
            if (held && held->objectName() == name)
                break;
            if (name == QLatin1String("page_database") && database_page) {
                database_page->style_sets_applied = c->database_cache.style_sets_applied;
                database_page->display_settings(settings.text, type == ut_super_user, user);
            } else if (name == QLatin1String("page_analysis") && reports_page && connected) {
                reports_page->update_db_settings(settings.text, user, type, c->content_records);
            } else if (name == QLatin1String("page_users") && users_page) {
                users_page->update_settings(settings.text, type, user, c->users, c->accounts, c->usergroups,
                                            c->content_records);
            } else if (name == QLatin1String("page_user_groups") && user_groups_page) {
                user_groups_page->update_settings(settings.text, type, user, c->accounts, c->usergroups,
                                                  c->content_records);
            } else if (name == QLatin1String("page_accounts") && accounts_page) {
                accounts_page->update_settings(settings.text, type, user, c->accounts);
            } else if (name == QLatin1String("page_content") && content_page) {
                give_content_settings(c);
            }
            break;
        }
    }
    const int kept_in_view = view_list->findData(held ? held->objectName() : in_view);
    if (kept_in_view >= 0) {
        view_list->setCurrentIndex(kept_in_view);
    } else {
        if (view_list->count() > 0)
            view_list->setCurrentIndex(0);
        page_stack->setCurrentIndex(0);
    }

    if (home_page) {
        if (c->sync_running)
            home_page->show_connection_progress();
        else
            home_page->hide_connection_progress();
    }
    set_window_title();
}

void bw_dock::give_content_settings(bw_connect *c)
{
    bw_string &settings = c->database_cache.database_settings;
    settings.set(QStringLiteral("db_path"), c->database_cache.database_folder);
    content_page->update_settings(settings.text, static_cast<e_user_type>(own_type(c)), c->user_details.text,
                                  c->content_records, c->content_edit, c->usergroups, c->accounts);
}

QWidget *bw_dock::page_holding_an_edit() const
{
    QWidget *current = page_stack ? page_stack->currentWidget() : nullptr;
    return current && holds_an_edit(current) ? current : nullptr;
}

bool bw_dock::in_use() const
{
    return page_holding_an_edit()
           || (content_page && content_page->editor && !content_page->editor->content_record.text.isEmpty());
}

bool bw_dock::holds_an_edit(const QWidget *page) const
{
    if (!page)
        return false;
    if (page == content_page)
        return !content_page->change_queue.isEmpty()
               || (content_page->editor && !content_page->editor->change_queue.isEmpty());
    if (page == users_page)
        return !users_page->change_queue.isEmpty();
    if (page == user_groups_page)
        return !user_groups_page->change_queue.isEmpty();
    if (page == accounts_page)
        return !accounts_page->change_queue.isEmpty();
    if (page == database_page)
        return database_page->has_changes();
    return false;
}

// A page that lost its place in the list while it held an edit: once no
// question is open, the user is asked whether to save it, as leaving the
// page asks. Shown again by then, it asks when it is left.
void bw_dock::ask_about_the_edit_of(QWidget *page)
{
    const QPointer<QWidget> watched = page;
    QTimer::singleShot(0, this, [this, watched] {
        bw_question::when_free(this, [this, watched] {
            if (watched && watched != page_stack->currentWidget() && holds_an_edit(watched))
                save_page(watched, true);
        });
    });
}

// What a page holding an edit was not given: once its edit is saved or
// dropped, from the event loop and with no question open.
void bw_dock::owed_rebuild()
{
    if (!rebuild_owed)
        return;
    QTimer::singleShot(0, this, [this] {
        bw_question::when_free(this, [this] {
            if (!rebuild_owed || page_holding_an_edit())
                return;
            // The user stays on the page chosen, when it is still offered.
            const QString chosen = page_stack->currentWidget() ? page_stack->currentWidget()->objectName() : QString();
            get_connection_state();
            if (!chosen.isEmpty() && offered_pages().contains(chosen))
                combo_change(chosen);
        });
    });
}

QStringList bw_dock::offered_pages() const
{
    QStringList names;
    for (int i = 0; i < view_list->count(); ++i)
        names << view_list->itemData(i).toString();
    return names;
}

void bw_dock::data_change_slot(QStringList data_types, QStringList data_list)
{
    // Whatever the pages show afresh of the notice, a refused text stays to be corrected.
    const bw_refusals_kept kept(this);
    // The own rights first: the pages read them as they take the changes.
    if (own_rights)
        own_rights->follow(data_types, data_list);
    // A page is handed the notices of every table whose records it shows,
    // as its own header names them, and draws again from the tables.
    const auto shows_any = [&data_types](const QStringList &tables) {
        for (const QString &type : std::as_const(data_types))
            if (tables.contains(type))
                return true;
        return false;
    };
    const auto hand = [&](auto *page) {
        if (page && shows_any(std::remove_pointer_t<decltype(page)>::shown_tables))
            page->update_data(data_types, data_list);
    };
    hand(home_page.data());
    hand(users_page.data());
    hand(user_groups_page.data());
    hand(accounts_page.data());
    hand(content_page.data());
    hand(reports_page.data());
    // The settings form is drawn whole from the connection's copy.
    if (database_page && shows_any(bw_page_database::shown_tables)) {
        if (bw_connect *c = shown_connection()) {
            database_page->style_sets_applied = c->database_cache.style_sets_applied;
            database_page->display_settings(c->database_cache.database_settings.text,
                                            own_type(c) == ut_super_user, c->user_details.text);
        }
    }
}

void bw_dock::view_change(int new_view)
{
    const QVariant data = view_list->itemData(new_view);
    if (!data.isValid())
        return;
    const QString name = data.toString();
    QWidget *current = page_stack->currentWidget();
    if (current && current->objectName() == name)
        return;
    if (withholds_save()) {
        const QSignalBlocker quiet(view_list);
        for (int i = 0; i < view_list->count(); ++i)
            if (view_list->itemData(i).toString() == current->objectName())
                view_list->setCurrentIndex(i);
        return;
    }
    check_for_save(true);
    // Shown for the first time: built, wired and named as every page is, and
    // given the settings of the log-on the others were given.
    if (name == QLatin1String("page_content") && build_page(name)) {
        if (bw_connect *c = shown_connection()) {
            make_connection(current_connection_index);
            give_content_settings(c);
            const QSignalBlocker blocker(view_list);
            view_list->setCurrentIndex(view_list->findData(name));
        }
    }
    for (int i = 0; i < page_stack->count(); ++i) {
        if (page_stack->widget(i)->objectName() == name) {
            page_stack->setCurrentIndex(i);
            break;
        }
    }
    owed_rebuild();
}

void bw_dock::combo_change(QString new_view)
{
    if (!view_list)
        return;
    for (int i = 0; i < view_list->count(); ++i) {
        const QVariant data = view_list->itemData(i);
        if (!data.isValid())
            return;
        if (data.toString() == new_view) {
            view_list->setCurrentIndex(i);
            return;
        }
    }
}

void bw_dock::show_summary()
{
    page_stack->setCurrentIndex(0);
}

void bw_dock::show_help(QString topic)
{
    if (!help_page)
        return;
    QWidget *current = page_stack->currentWidget();
    if (topic == QLatin1String("context") && current)
        topic = current == content_page ? content_page->help_topic() : current->objectName();
    help_page->show_help(topic);
    combo_change(QStringLiteral("page_help"));
}

int bw_dock::own_type(const bw_connect *c) const
{
    // Before the log-on reaches the own rights, the connection's.
    return own_rights && c->state > cs_logging_on ? own_rights->type() : c->user_type;
}

// A link opens its page only while the user may open it.
void bw_dock::user_link(QString link)
{
    const QString bwid = link.mid(link.indexOf(QLatin1Char(':')) + 1);
    const QString page = link.startsWith(QLatin1String("user:")) ? QStringLiteral("page_users")
                         : link.startsWith(QLatin1String("org:")) ? QStringLiteral("page_accounts")
                                                                  : QString();
    if (page.isEmpty() || !offered_pages().contains(page))
        return;
    if (link.startsWith(QLatin1String("user:"))) {
        combo_change(QStringLiteral("page_users"));
        if (users_page)
            users_page->view_button_slot(bwid);
    } else if (link.startsWith(QLatin1String("org:"))) {
        combo_change(QStringLiteral("page_accounts"));
        if (accounts_page)
            accounts_page->view_button_slot(bwid);
    }
}

// The page to ask is the one in view, whatever its place in the stack: with a
// page left out of the specification, places shift.
bool bw_dock::check_for_save(bool ask)
{
    return save_page(page_stack ? page_stack->currentWidget() : nullptr, ask);
}

bool bw_dock::save_page(QWidget *page, bool ask)
{
    if (!page)
        return false;
    if (page == content_page)
        return content_page->check_for_save(ask);
    if (page == users_page)
        return users_page->check_for_save(ask);
    if (page == user_groups_page)
        return user_groups_page->check_for_save(ask);
    if (page == accounts_page)
        return accounts_page->check_for_save(ask);
    if (page == database_page)
        return database_page->check_for_save(ask);
    return false;
}

bool bw_dock::withholds_save(e_stopped stopped)
{
    QWidget *current = page_stack ? page_stack->currentWidget() : nullptr;
    if (!current || !bw_refusal::withhold(current))
        return false;
    if (stopped == sp_none)
        return true;
    // The field is in view now, its note under it: the words say why the
    // act did not go, in the user's own terms, beside where it was asked.
    static const char *const stopped_keys[] = {"", "refused_text_stops_quit", "refused_text_stops_close",
                                               "refused_text_stops_log_off", "refused_text_stops_switch"};
    const bw_refusal::s_told told = bw_refusal::told(bw_refusal::refused_field(current), current);
    const QString page = view_list ? view_list->currentText() : QString();
    const QString where = (QStringList{page} + told.tabs).join(QStringLiteral(" > "));
    bw_question::message(this, QMessageBox::Warning, specification.get_string(QStringLiteral("application_title")),
                         bw_string::filled(specification.get_string(QLatin1String(stopped_keys[stopped])),
                                           {{QStringLiteral("__text__"), told.text},
                                            {QStringLiteral("__where__"), where},
                                            {QStringLiteral("__why__"), told.why}}));
    return true;
}

void bw_dock::closeEvent(QCloseEvent *event)
{
    if (withholds_save(sp_close)) {
        event->ignore();
        return;
    }
    if (check_for_save(true)) {
        event->ignore();
        QTimer::singleShot(close_retry_delay, this, &QWidget::close);
        return;
    }
    event->accept();
    emit bw_dock_closed(this);
}

void bw_dock::clear_pages()
{
    shown_log_on.clear();
    shown_session.clear();
    pages_kept_after_loss = false;
    if (own_rights)
        own_rights->clear();
    if (home_page)
        home_page->clear();
    if (content_page)
        content_page->clear();
    if (users_page)
        users_page->clear();
    if (user_groups_page)
        user_groups_page->clear();
    if (accounts_page)
        accounts_page->clear();
    if (reports_page)
        reports_page->clear();
    if (logs_page)
        logs_page->clear();
}

QString bw_dock::get_display_levels()
{
    // A page not built keeps the levels it was saved with.
    const bw_string saved(saved_display_levels);
    const auto kept = [&saved](const QString &element) {
        const QString levels = saved.get_string(element);
        return levels.isEmpty() ? QString()
                                : QLatin1Char('<') + element + QLatin1Char('>') + levels + QStringLiteral("</")
                                      + element + QStringLiteral(">\n");
    };
    QString levels;
    levels += help_page ? help_page->find_splitter_position() : kept(QStringLiteral("help_splitter")).trimmed();
    levels += content_page ? content_page->find_display_level() : kept(QStringLiteral("content_dl"));
    levels += user_groups_page ? user_groups_page->find_display_level() : kept(bw_user_groups_keys::levels_element);
    levels += users_page ? users_page->find_display_level() : kept(QStringLiteral("users_dl"));
    levels += accounts_page ? accounts_page->find_display_level() : kept(bw_accounts_keys::levels_element);
    return levels;
}

// The home page's settings and log-on state: the station's database settings,
// the log-on line, the force-finish rule and the return to the logged-off state.
#include "bw4editor/pages/me/bw_page_me.h"

#include <QDateTime>
#include <QGridLayout>

bool bw_page_me::is_open(const bw_result_display &display)
{
    return display.started_label && !display.started_label->isHidden();
}

bw_page_rules::s_asker bw_page_me::asker() const
{
    return own_rights ? own_rights->asker() : bw_page_rules::s_asker();
}

const bw_string &bw_page_me::settings() const
{
    static const bw_string none;
    return own_rights ? own_rights->asker().settings : none;
}

int bw_page_me::own_type() const
{
    return own_rights ? own_rights->type() : 0;
}

QString bw_page_me::own_account() const
{
    return own_rights ? own_rights->own().get_string(QStringLiteral("account_id")) : QString();
}

QString bw_page_me::own_service() const
{
    return settings().get_string(QStringLiteral("service_name"));
}

// A type outside the titles is a guest's.
QString bw_page_me::role_title(qint64 type) const
{
    if (type < 0 || type >= bw_page_rules::role_count)
        type = 0;
    return bw_page_rules::role_title(settings(), page_spec, int(type));
}

// The rights gate's rule: nobody forces their own attempt, a read-only user
// forces none, and only from the station's level on.
bool bw_page_me::may_force(const QString &bwid) const
{
    // Nothing reaches the station while contact is lost.
    if (contact_lost)
        return false;
    return bw_page_rules::refusal(asker(), bw_page_rules::ga_finish, bw_page_rules::gd_user, attempt_record(bwid))
        .isEmpty();
}

bw_string bw_page_me::attempt_record(const QString &bwid) const
{
    bw_string record;
    for (const QList<bw_result_display> *list : {&live_results, &paused_results}) {
        const int index = find_display(*list, bwid);
        if (index >= 0) {
            record = list->at(index).record;
            break;
        }
    }
    record.set(QStringLiteral("bwid"), bwid);
    for (const bw_user_display &user : user_displays)
        if (user.bwid == bwid && !user.record.get_string(QStringLiteral("user_type")).isEmpty()) {
            record.set(QStringLiteral("user_type"), user.record.get_string(QStringLiteral("user_type")));
            break;
        }
    return record;
}

void bw_page_me::refresh_results(QList<bw_result_display> &list)
{
    QList<int> marked;
    for (int i = 0; i < list.size(); ++i) {
        bw_result_display &display = list[i];
        if (own_type() <= 3 && !passes_account_rule(display.record)) {
            marked << i;
            continue;
        }
        if (!display.started_label)
            continue;
        display.started_label->setText(
            page_spec.get_string(QStringLiteral("started")) + QLatin1Char(' ')
            + QDateTime::fromString(display.record.get_string(QStringLiteral("start_time")),
                                    QStringLiteral("yyyyMMddhhmmss"))
                  .toString(date_format_long_no_day));
        if (own_type() >= 4 && !display.percent_label) {
            // Its place is in its display's detail row, beside the start time:
            // opened before the next layout, it shows there, not as a window
            // of its own.
            display.percent_label = new QLabel(display.user_button ? display.user_button->parentWidget() : nullptr);
            display.percent_label->hide();
            for (QGridLayout *grid : {live_panel.grid.data(), paused_panel.grid.data()}) {
                const int at = grid ? grid->indexOf(display.started_label.data()) : -1;
                int row = 0, column = 0, rows = 0, columns = 0;
                if (at < 0)
                    continue;
                grid->getItemPosition(at, &row, &column, &rows, &columns);
                grid->addWidget(display.percent_label, row, 4);
            }
            display.percent_label->setTextFormat(Qt::PlainText);
            display.percent_label->setText(page_spec.get_string(QStringLiteral("percent_correct")) + QLatin1Char(' ')
                                           + display.record.get_string(QStringLiteral("c_percent")));
        }
        if (display.last_contact_label)
            display.last_contact_label->setText(
                page_spec.get_string(QStringLiteral("last_contact")) + QLatin1Char(' ')
                + get_relative_date(display.record.get_string(QStringLiteral("last_contact"))));
    }
    for (int index : std::as_const(marked))
        remove_result(list.at(index));
    for (int i = marked.size() - 1; i >= 0; --i)
        if (marked.at(i) >= 0 && marked.at(i) < list.size())
            list.removeAt(marked.at(i));
}

void bw_page_me::refresh_users()
{
    QList<int> marked;
    for (int i = 0; i < user_displays.size(); ++i) {
        const bw_user_display &display = user_displays.at(i);
        if (own_type() == 5
            || station_address.contains(display.record.get_string(QStringLiteral("host_name")))) {
            update_user_display(display, display.record);
            continue;
        }
        marked << i;
    }
    for (int index : std::as_const(marked))
        remove_user(user_displays.at(index));
    for (int i = marked.size() - 1; i >= 0; --i)
        if (marked.at(i) >= 0 && marked.at(i) < user_displays.size())
            user_displays.removeAt(marked.at(i));
}

void bw_page_me::update_db_settings(QString text)
{
    // The dock's holder has the log-on from the dock; a page built alone
    // gives its own the settings.
    if (own_rights)
        own_rights->page_log_on(this, own_rights->type(), own_rights->own().text, text);
    draw_own_rights();
    if (!date_format_long_no_day.isEmpty())
        return;
    date_format_long_no_day = settings().get_string(QStringLiteral("date_format_long_no_day"));
    if (date_format_long_no_day.isEmpty())
        return;
    date_format_time_only = settings().get_string(QStringLiteral("date_format_time_only"));
    refresh_results(live_results);
    refresh_results(paused_results);

    const int level = int(qMax<qint64>(2, settings().get_int(QStringLiteral("can_force_finish"))));
    if (level != force_finish_level) {
        force_finish_level = level;
        enforce_force_finish_privilege();
    }
    refresh_users();

    const int type = own_type();
    live_panel.shown = paused_panel.shown = settings().get_int(QStringLiteral("show_live_button"), 5) <= type;
    users_panel.shown = settings().get_int(QStringLiteral("show_status_button"), 5) <= type;
    status_panel.shown = type == 5;
    system_panel.shown = type >= 3 && settings().get_int(QStringLiteral("db_type"), 0) > 0;
}

void bw_page_me::draw_own_rights()
{
    update_log_on_info();
    for (const bw_user_display &display : std::as_const(user_displays))
        update_user_display(display, display.record);
    // Attempts of another account go with a rank that no longer sees them.
    bool gone = false;
    for (QList<bw_result_display> *list : {&live_results, &paused_results})
        for (qsizetype i = list->size() - 1; i >= 0; --i)
            if (!passes_account_rule(list->at(i).record)) {
                remove_display(*list, int(i));
                gone = true;
            }
    if (gone) {
        refresh_live_heading();
        refresh_paused_heading();
    }
    enforce_force_finish_privilege();
}

void bw_page_me::update_log_on_info()
{
    if (!log_on_label)
        return;
    // The own record's username as the station now holds it; before the
    // log-on has one, the connection's.
    QString name = own_rights ? own_rights->own().get_string(QStringLiteral("username")) : QString();
    if (name.isEmpty())
        name = connection_record.get_string(QStringLiteral("username"));
    if (name.isEmpty())
        name = page_spec.get_string(QStringLiteral("local_log_on"));
    name.remove(QStringLiteral("(s)"));
    const int type = own_type();
    const QString title = type >= 1 ? role_title(type) : QString();
    // The line is bold markup around names typed by the user and a title the
    // station chose: those are shown as they are, never read as markup.
    log_on_label->setText(page_spec.get_string(QStringLiteral("connection")) + QStringLiteral(" <b>")
                          + connection_record.get_string(QStringLiteral("connection_name")).toHtmlEscaped()
                          + QStringLiteral("</b><br/>")
                          + page_spec.get_string(contact_lost ? QStringLiteral("contact_lost_as") : QStringLiteral("logged_on_as"))
                          + QStringLiteral(" <b>") + name.toHtmlEscaped() + QStringLiteral(" (")
                          + title.toHtmlEscaped() + QStringLiteral(")</b>"));
}

QString bw_page_me::as_heard(const QString &heading) const
{
    return contact_lost ? heading + page_spec.get_string(QStringLiteral("contact_lost_heading")) : heading;
}

void bw_page_me::show_contact_lost()
{
    if (contact_lost)
        return;
    contact_lost = true;
    update_log_on_info();
    refresh_live_heading();
    refresh_paused_heading();
    refresh_users_heading();
    refresh_status_heading();
    if (system_panel.handle)
        system_panel.handle->set_name(as_heard(page_spec.get_string(QStringLiteral("system_heading"))));
    enforce_force_finish_privilege();
}

// A button shows only on an open display: a contracted one keeps its detail
// row, buttons included, out of sight.
void bw_page_me::enforce_force_finish_privilege()
{
    for (const bw_result_display &display : std::as_const(live_results)) {
        const bool show = may_force(display.bwid) && is_open(display);
        if (display.pause_button)
            display.pause_button->setVisible(show);
        if (display.finish_button)
            display.finish_button->setVisible(show);
    }
    for (const bw_result_display &display : std::as_const(paused_results))
        if (display.finish_button)
            display.finish_button->setVisible(may_force(display.bwid) && is_open(display));
}

void bw_page_me::clear()
{
    contact_lost = false;
    // A page built alone holds its own rights: they go with the log-on.
    if (own_rights && own_rights->parent() == this)
        own_rights->clear();
    for (const bw_result_display &display : std::as_const(live_results))
        remove_result(display);
    live_results.clear();
    for (const bw_result_display &display : std::as_const(paused_results))
        remove_result(display);
    paused_results.clear();
    for (const bw_user_display &display : std::as_const(user_displays))
        remove_user(display);
    user_displays.clear();
    remove_user(user_heading);
    user_heading = bw_user_display();
    for (const bw_server_display &display : std::as_const(server_displays))
        remove_server(display);
    server_displays.clear();
    remove_server(server_heading);
    server_heading = bw_server_display();

    bw_system_bars &bars = system_bars;
    for (QPointer<QTimer> *timer : {&bars.live_timer, &bars.user_timer, &bars.status_timer}) {
        if (*timer) {
            (*timer)->stop();
            (*timer)->deleteLater();
        }
    }
    for (QPointer<QLabel> *label : {&bars.live_label, &bars.user_label, &bars.status_label})
        if (*label)
            (*label)->deleteLater();
    for (QPointer<QProgressBar> *bar : {&bars.live_bar, &bars.user_bar, &bars.status_bar})
        if (*bar)
            (*bar)->deleteLater();
    // Disposed of counts as gone at once, so a main screen built before the
    // event loop deletes them makes its own.
    system_bars = bw_system_bars();

    display_logo();
    date_format_long_no_day.clear();
    station_users = nullptr;
    station_address.clear();
    // Another station, or another log-on, may use another service.
    own_service_name.clear();
    status_panel.errors_count = 0;
    status_panel.status_message = page_spec.get_string(QStringLiteral("normal_status"));
    users_panel.guests_count = 0;
    users_panel.users_count = 0;
    status_asked = false;
    for (bw_splitter_panel *panel : {&live_panel, &paused_panel, &users_panel, &status_panel, &system_panel})
        panel->shown = false;
}

// The station's messages about attempts on the home page: live and paused
// results, pauses, forced finishes, and candidates logging on and off.
#include "bw4editor/pages/me/bw_page_me.h"
#include "bw4editor/widgets/bw_caption.h"

namespace {
const QString paused_mark = QStringLiteral("<paused>1</paused>");

void start(const QPointer<QTimer> &timer)
{
    if (timer)
        timer->start();
}
}  // namespace

int bw_page_me::find_display(const QList<bw_result_display> &list, const QString &bwid)
{
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).bwid == bwid)
            return i;
    return -1;
}

void bw_page_me::remove_display(QList<bw_result_display> &list, int index)
{
    if (index < 0 || index >= list.size())
        return;
    remove_result(list.at(index));
    list.removeAt(index);
}

// Up to a learning manager, a record of an account comes to a user of that
// account only, and one open to any account to all: by its own account id
// where it carries one, else by the id as a whole value anywhere in its text
// ("ac-1" is not "ac-10"). A user without an account has only what is open
// to any account, as on every other page.
bool bw_page_me::passes_account_rule(const bw_string &record) const
{
    // Before the log-on's type is known nothing is held back: the rule is
    // asked again once it is (refresh_results).
    const int type = own_type();
    if (type > 3 || type < 1)
        return true;
    const QString account = own_account();
    const QString own = record.get_string(QStringLiteral("account_id"));
    if (!own.isEmpty())
        return bw_page_rules::belongs_to_account(own, account);
    return bw_page_rules::holds_value(record.text, bw_page_rules::any_account)
           || bw_page_rules::holds_value(record.text, account);
}

QString bw_page_me::live_heading() const
{
    return as_heard(page_spec.get_string(QStringLiteral("live_heading"))
                        .replace(QStringLiteral("__results_number__"), QString::number(live_results.size())));
}

QString bw_page_me::paused_heading() const
{
    return as_heard(page_spec.get_string(QStringLiteral("paused_heading"))
                        .replace(QStringLiteral("__results_number__"), QString::number(paused_results.size())));
}

void bw_page_me::refresh_live_heading()
{
    if (live_panel.handle)
        live_panel.handle->set_name(live_heading());
}

void bw_page_me::refresh_paused_heading()
{
    if (paused_panel.handle)
        paused_panel.handle->set_name(paused_heading());
}

void bw_page_me::data_available_slot(QString type, QString data)
{
    const bw_string record(data);
    if (type == QLatin1String("live_result_info"))
        live_result_info(record);
    else if (type == QLatin1String("live_result_summary_update"))
        live_result_summary_update(record);
    else if (type == QLatin1String("db_user_pause") || type == QLatin1String("db_force_pause"))
        user_pause(record);
    else if (type == QLatin1String("db_force_finish"))
        force_finish(record);
    else if (type == QLatin1String("db_user_log_on"))
        user_log_on_off(record, true);
    else if (type == QLatin1String("db_user_log_off"))
        user_log_on_off(record, false);
    else if (type == QLatin1String("status_information"))
        status_information(record);
}

void bw_page_me::read_result_list(const QString &list_text, const QString &tag, bool live)
{
    QList<bw_result_display> &list = live ? live_results : paused_results;
    bw_splitter_panel &panel = live ? live_panel : paused_panel;
    const bw_string summaries(list_text);
    qint64 at = 0;
    for (int read = 0; read < most_results; ++read) {
        const bw_string result(summaries.get_from_list(at, tag));
        if (result.is_empty())
            break;
        if (!passes_account_rule(result))
            continue;
        const QString bwid = result.get_string(QStringLiteral("bwid"));
        const int index = find_display(list, bwid);
        if (index >= 0)
            update_results_display(list[index], result, live);
        if (result.get_string(QStringLiteral("ruid")).isEmpty())
            continue;
        if (index < 0) {
            bw_result_display display = create_results_display(result, panel.widget, live);
            display_result_bar(display, panel, -1);
            list.append(display);
        }
        emit live_user_info(bwid, live ? result.text : result.text + paused_mark);
    }
}

void bw_page_me::live_result_info(const bw_string &data)
{
    start(system_bars.live_timer);
    read_result_list(data.get_string(QStringLiteral("lrs")), QStringLiteral("live_result_summary"), true);
    refresh_live_heading();
    read_result_list(data.get_string(QStringLiteral("prs")), QStringLiteral("paused_result_summary"), false);
    refresh_paused_heading();
}

void bw_page_me::live_result_summary_update(const bw_string &data)
{
    start(system_bars.live_timer);
    if (!passes_account_rule(data))
        return;
    const QString bwid = data.get_string(QStringLiteral("bwid"));
    bool changed = false;
    const int index = find_display(live_results, bwid);
    if (index >= 0) {
        if (update_results_display(live_results[index], data, true) >= 3) {
            remove_display(live_results, index);
            changed = true;
        }
    } else {
        bool ok = false;
        qint64 status = data.get_string(QStringLiteral("exam_status")).toLongLong(&ok);
        if (!ok)
            status = 3;
        if (status < 3 && !data.get_string(QStringLiteral("udn")).isEmpty()) {
            bw_result_display display = create_results_display(data, live_panel.widget, true);
            display_result_bar(display, live_panel, -1);
            live_results.append(display);
            changed = true;
        }
    }
    emit live_user_info(bwid, data.text);
    if (changed)
        refresh_live_heading();
    const int paused = find_display(paused_results, bwid);
    if (paused >= 0) {
        remove_display(paused_results, paused);
        refresh_paused_heading();
    }
}

void bw_page_me::user_pause(const bw_string &data)
{
    start(system_bars.live_timer);
    const bw_string paused(data.get_string(QStringLiteral("paused_data")));
    const QString bwid = data.get_string(QStringLiteral("bwid"));
    const int index = find_display(live_results, bwid);
    if (index >= 0) {
        remove_display(live_results, index);
        refresh_live_heading();
    }
    if (data.get_string(QStringLiteral("udn")).isEmpty())
        return;
    if (find_display(paused_results, bwid) >= 0)
        return;
    // A paused attempt of another account is no more this user's than a live one.
    if (!passes_account_rule(paused))
        return;
    bw_result_display display = create_results_display(paused, paused_panel.widget, false);
    display_result_bar(display, paused_panel, -1);
    paused_results.append(display);
    refresh_paused_heading();
    emit live_user_info(bwid, paused.text + paused_mark);
}

void bw_page_me::force_finish(const bw_string &data)
{
    start(system_bars.live_timer);
    const QString bwid = data.get_string(QStringLiteral("bwid"));
    int index = find_display(live_results, bwid);
    if (index >= 0) {
        remove_display(live_results, index);
        refresh_live_heading();
    }
    index = find_display(paused_results, bwid);
    if (index >= 0) {
        remove_display(paused_results, index);
        refresh_paused_heading();
    }
    emit live_user_info(bwid, data.text + paused_mark);
}

void bw_page_me::user_log_on_off(const bw_string &data, bool on)
{
    start(system_bars.user_timer);
    if (!passes_account_rule(data))
        return;
    ask_logged_on_users();
    if (logged_on_list.size() < 2)
        return;
    const QString bwid = data.get_string(QStringLiteral("bwid"));
    for (bw_result_display &display : live_results) {
        if (display.bwid != bwid)
            continue;
        if (!display.logged_in_label)
            break;
        display.logged_in_label->setText(on ? logged_on_list.at(1)
                                            : QStringLiteral("<p style=\"color:") + QLatin1String(logged_off_colour)
                                                  + QStringLiteral("\">") + logged_on_list.at(0)
                                                  + QStringLiteral("</p>"));
        // The name takes the colour of the state as a new record gives it,
        // so it does not stay black after a log-off, nor red after a log-on.
        if (display.user_button) {
            display.user_button->setText(bw_caption::plain(display.record.get_string(QStringLiteral("udn"))));
            display.user_button->set_colour(on ? QStringLiteral("black") : QLatin1String(logged_off_colour));
        }
    }
    for (bw_result_display &display : paused_results) {
        if (display.bwid != bwid)
            continue;
        if (!display.logged_in_label)
            break;
        display.logged_in_label->setText(logged_on_list.at(on ? 1 : 0));
    }
}

// A log-on or log-off names only the user: the users logged on, with their
// roles, accounts and hosts, come in the station's status information, asked
// for once however many such notices come before its answer.
void bw_page_me::ask_logged_on_users()
{
    if (!users_panel.shown || status_asked)
        return;
    status_asked = true;
    emit call_to_connection_signal(QStringLiteral("<cmd>send_status_info</cmd>"), request_time_out);
}

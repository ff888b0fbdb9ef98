// Logged-on users and the station's servers on the home page: their lines,
// the server's log-on refusal message and the warning for another service.
#include "bw4editor/pages/me/bw_page_me.h"

#include <QPixmap>

#include <algorithm>

#include "bw4editor/widgets/bw_asked_act.h"
#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "bw4editor/widgets/bw_name_label.h"
#include "bw4editor/widgets/bw_rights.h"

namespace {

// The label is made without a parent, so nothing owns it until it is placed in the page.
bw_label *plain_link(const QString &text, const QString &link)
{
    return new bw_label(text, nullptr, link);
}

void delete_later(std::initializer_list<QWidget *> widgets)
{
    // Deletion waits for the event loop, so a label may be taken away while one of its own signals
    // is still being handled. Null entries are skipped.
    for (QWidget *widget : widgets)
        if (widget)
            widget->deleteLater();
}
}  // namespace

// Makes the labels and sets what is fixed for the session: links, host, account and tips. Name,
// role, icon and inactivity are left to update_user_display, so that a new line and a refreshed
// one are drawn by the same code.
bw_user_display bw_page_me::create_user_display(bw_string data)
{
    bw_user_display display;
    display.bwid = data.get_string(QStringLiteral("bwid"));
    display.record = data;
    display.icon_label = new QLabel;
    const bool same_service = data.get_string(QStringLiteral("service_name")) == own_service();
    const QString account = data.get_string(QStringLiteral("account_name"));
    // The name is drawn with the rest of the line (update_user_display).
    if (data.get_int(QStringLiteral("user_type")) == 5) {
        // A user of type 5 gets labels with empty links and no connected slot, so a click on them
        // leads nowhere.
        display.name_label = plain_link(QString(), QString());
        display.account_label = plain_link(account, QString());
    } else {
        // Both labels share one slot, so the prefix in the link is what tells a user's bwid from
        // an account's id.
        display.name_label = plain_link(QString(), QStringLiteral("user:") + display.bwid);
        display.account_label =
            plain_link(account, QStringLiteral("org:") + data.get_string(QStringLiteral("account_id")));
        for (bw_label *link : {display.name_label.data(), display.account_label.data()}) {
            // The slot is chosen once, when the line is made: a user of another service gets the
            // warning instead of being opened.
            if (same_service)
                connect(link, &bw_label::clicked, this, &bw_page_me::user_link);
            else
                connect(link, &bw_label::clicked, this, &bw_page_me::wrong_service_warning);
        }
    }
    display.host_label = name_label(data.get_string(QStringLiteral("host_name")));
    if (own_type() > 3)
        display.host_label->setToolTip(plain_tip(data.get_string(QStringLiteral("db_name")) + QStringLiteral(", ")
                                                 + data.get_string(QStringLiteral("service_name"))));
    display.exam_label = name_label(data.get_string(QStringLiteral("exam_name")));
    display.inactivity_label = name_label();
    QString tip;
    const qint64 agent = data.get_int(QStringLiteral("agent"));
    // The agent and platform numbers are indexes sent by the station, so they are checked against
    // the lists. One out of range is left out of the tip: an agent of -1 with a valid platform
    // gives only the platform and the ip.
    if (agent >= 0 && agent < agent_list.size())
        tip += agent_list.at(int(agent)) + QStringLiteral(", ");
    const qint64 platform = data.get_int(QStringLiteral("platform"));
    if (platform >= 0 && platform < platform_list.size())
        tip += platform_list.at(int(platform)) + QStringLiteral(", ");
    tip += data.get_string(QStringLiteral("ip"));
    display.name_label->setToolTip(plain_tip(tip));
    display.role_label = name_label();
    // Comes last because it writes into the labels made above. The display is passed by value, but
    // the copy points to the same labels.
    update_user_display(display, data);
    return display;
}

// The user's record as stored here follows the station's notices; the
// session's own fields are as the station last told of its sessions.
bw_string bw_page_me::session_user(const bw_string &session) const
{
    const QString bwid = session.get_string(QStringLiteral("bwid"));
    bw_string user;
    // The own record is taken from the rights, any other from the users table. The check for an
    // empty bwid keeps a nameless session from matching an own record that has no bwid either.
    // With no source to ask, the result is an empty record.
    if (!bwid.isEmpty() && own_rights && bwid == own_rights->own().get_string(QStringLiteral("bwid")))
        user = own_rights->own();
    else if (!bwid.isEmpty() && station_users)
        user.text = station_users->get_record(bwid);
    return user;
}

// Tries four sources in turn: first and last name as stored, the same from the session, the stored
// username, then the session's username. An empty result has a meaning for the callers:
// status_users does not list such a new session, and update_user_display leaves the shown name
// alone.
QString bw_page_me::session_name(const bw_string &session) const
{
    // Trimming matters for the fallback: two empty names join to a single space, which would
    // otherwise pass for a name and stop the search. A last name alone also loses its leading
    // space.
    const auto names = [](const bw_string &record) {
        return (record.get_string(QStringLiteral("first_name")) + QLatin1Char(' ')
                + record.get_string(QStringLiteral("last_name")))
            .trimmed();
    };
    const bw_string user = session_user(session);
    QString name = names(user);
    if (name.isEmpty())
        name = names(session);
    if (name.isEmpty())
        name = user.get_string(QStringLiteral("username"));
    return name.isEmpty() ? session.get_string(QStringLiteral("username")) : name;
}

// Redraws one line from a session record, using the stored user record where there is one. Each
// label is checked for null, so a display with some of its labels missing can still be updated.
void bw_page_me::update_user_display(bw_user_display display, bw_string data)
{
    // A user the station no longer holds, and names no more, keeps the name
    // and title the line was shown by, never a blank line.
    const QString name = session_name(data);
    if (display.name_label && !name.isEmpty())
        display.name_label->setText(name);
    if (display.inactivity_label) {
        const qint64 minutes = data.get_int(QStringLiteral("user_inactivity"));
        // Zero minutes shows as a blank, which also clears an earlier figure once the user is
        // active again.
        display.inactivity_label->setText(
            minutes > 0 ? QString::number(minutes) + QLatin1Char(' ') + page_spec.get_string(QStringLiteral("minutes"))
                        : QString());
    }
    if (display.exam_label)
        display.exam_label->setText(data.get_string(QStringLiteral("exam_name")));
    // Inactivity and exam are refreshed by now even for a nameless session; from here on, role and
    // icon stay as they were, together with the name.
    if (name.isEmpty())
        return;
    // The type as the user's record now holds it, where it is held here.
    const bw_string user = session_user(data);
    const bw_string &typed = user.get_string(QStringLiteral("user_type")).isEmpty() ? data : user;
    const QString type_text = typed.get_string(QStringLiteral("user_type"));
    const qint64 type = typed.get_int(QStringLiteral("user_type"));
    if (display.role_label) {
        display.role_label->setText(role_title(type));
    }
    if (display.icon_label) {
        // Only a user type the page knows names a picture file.
        const bool known = type_text == QString::number(type) && type >= 0 && type <= 5;
        // The type's text must match its number exactly, since it becomes part of the file name:
        // "3" gives user3.png, while "03" or "9" gives an empty picture, which also clears an
        // earlier icon.
        display.icon_label->setPixmap(
            known ? QPixmap(program_file(QStringLiteral("resources/user") + type_text + QStringLiteral(".png")))
                  : QPixmap());
    }
}

// Redraws existing lines when user records change; it adds and removes none, as that is done in
// status_users. Changes to other kinds of data are ignored.
void bw_page_me::update_data(QStringList data_types, QStringList)
{
    if (!data_types.contains(QStringLiteral("users")))
        return;
    // The own record the own rights hold, another's the users table, both
    // stored before the notice came: each line is drawn from them again. A
    // user the station no longer holds keeps the name it was shown by. A
    // session left unlisted for want of its user's name is asked for again.
    if (unnamed_session)
        ask_logged_on_users();
    // Empty when there are no own rights; the loop below skips displays without a bwid, so that
    // empty value matches no line.
    const QString own = own_rights ? own_rights->own().get_string(QStringLiteral("bwid")) : QString();
    for (const bw_user_display &display : std::as_const(user_displays))
        if (!display.bwid.isEmpty()
            && (display.bwid == own || (station_users && !station_users->get_record(display.bwid).isEmpty())))
            update_user_display(display, display.record);
}

// Deletes only the widgets. The caller must still take the entry out of user_displays, as
// status_users does in its second loop.
void bw_page_me::remove_user(bw_user_display display)
{
    delete_later({display.icon_label, display.name_label, display.account_label, display.role_label,
                  display.host_label, display.exam_label, display.inactivity_label});
}

// Makes a server's labels, mostly empty, and lets update_server_display fill them at the end. The
// id is kept in the display because it is the key by which status_servers finds the line again.
bw_server_display bw_page_me::create_server_display(bw_string data)
{
    bw_server_display display;
    display.server_id = data.get_string(QStringLiteral("server_id"));
    display.icon_label = new QLabel;
    display.icon_label->setPixmap(QPixmap(program_file(QStringLiteral("resources/server.png"))));
    display.id_label = plain_link(display.server_id, display.server_id);
    // Clicking a server's id opens the question for its log-on refusal message.
    connect(display.id_label, &bw_label::clicked, this, &bw_page_me::set_no_new_log_ons_msg);
    display.live_users_label = name_label();
    display.hosts_label = name_label();
    display.databases_label = name_label();
    display.mean_label = name_label();
    display.max_label = name_label();
    display.errors_label = name_label();
    update_server_display(display, data);
    return display;
}

// Draws one server's line from its record. The display is a copy, but its pointers lead to the
// labels on the page, so the texts change there.
void bw_page_me::update_server_display(bw_server_display display, bw_string data)
{
    if (display.live_users_label)
        display.live_users_label->setText(data.get_string(QStringLiteral("number_of_live_users")));
    const bw_string controller(data.get_string(QStringLiteral("controller")));
    QString errors = controller.get_string(QStringLiteral("last_error")).simplified();
    // Counts the reports by splitting at their mark: "bw_report_error a bw_report_error b" leaves
    // two non-empty parts and shows 2. Text without the mark counts as 1, and blank text, emptied
    // by simplified(), as 0.
    errors = errors.isEmpty() ? QStringLiteral("0")
                              : QString::number(errors.split(QStringLiteral("bw_report_error"), Qt::SkipEmptyParts).size());

    // Holds no text of its own; it is needed only to call the number formatting.
    bw_string numbers;
    const auto time = [&](const char *key) {
        return numbers.insert_decimal_place(data.get_int(QLatin1String(key)) * 100);
    };
    const QString mean = time("mean"), max = time("max"), min = time("min");
    const QString ms = page_spec.get_string(QStringLiteral("milliseconds"));
    const QString tip = page_spec.get_string(QStringLiteral("mean_response")) + mean + ms + QStringLiteral(", ")
                        + page_spec.get_string(QStringLiteral("max_response")) + max + ms + QStringLiteral(", ")
                        + page_spec.get_string(QStringLiteral("min_response")) + min + ms;
    // For the central server this is the star that status_servers added along with the averages,
    // showing that its times are not its own. The shortest time appears only in the tip.
    const QString marker = data.get_string(QStringLiteral("is_central_server"));
    if (display.mean_label) {
        display.mean_label->setText(mean + ms + marker);
        display.mean_label->setToolTip(plain_tip(tip));
    }
    if (display.max_label) {
        display.max_label->setText(max + ms + marker);
        display.max_label->setToolTip(plain_tip(tip));
    }
    if (display.errors_label)
        display.errors_label->setText(errors);
    // Both branches set text and style in full, so a server that accepts log-ons again loses its
    // red colour. The text is built from the stored id, not from the label, so the suffix cannot
    // pile up with each refresh.
    if (display.id_label) {
        if (controller.get_string(QStringLiteral("no_new_log_ons_msg")).isEmpty()) {
            display.id_label->setText(display.server_id);
            display.id_label->setStyleSheet(QString());
        } else {
            display.id_label->setText(display.server_id + page_spec.get_string(QStringLiteral("set_to_reject")));
            display.id_label->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
        }
    }

    // The two lists are filled in step, one entry of each per database, so an index found in names
    // also fits hosts.
    QStringList names, hosts;
    int own = -1;
    qint64 at = 0;
    for (int i = 0; i < most_databases; ++i) {
        const bw_string database(data.get_from_list(at, QStringLiteral("database")));
        if (database.is_empty())
            break;
        QString name = database.get_string(QStringLiteral("service_name"));
        if (database.get_int(QStringLiteral("db_type")) == 2)
            name += QLatin1Char('*');
        if (name == own_service_name)
            own = names.size();
        names << name;
        hosts << database.get_string(QStringLiteral("host_name"));
    }
    // The label shows the number of databases and the tip their names. A record that lists none
    // leaves the earlier text standing.
    if (display.databases_label && !names.isEmpty()) {
        display.databases_label->setText(QString::number(names.size()));
        display.databases_label->setToolTip(plain_tip(names.join(QStringLiteral(", "))));
    }
    if (display.hosts_label && !hosts.isEmpty()) {
        // The host of the own service is moved to the front, as the label shows only the first:
        // hosts a, b, c with own at 2 become c, a, b and show c. With own at -1 the station's
        // order stays.
        if (own >= 0 && own < hosts.size())
            hosts.move(own, 0);
        display.hosts_label->setText(hosts.first());
        display.hosts_label->setToolTip(plain_tip(hosts.join(QStringLiteral(", "))));
    }
}

void bw_page_me::remove_server(bw_server_display display)
{
    delete_later({display.icon_label, display.id_label, display.databases_label, display.hosts_label,
                  display.live_users_label, display.mean_label, display.max_label, display.errors_label});
}

// Asks for the message with which a server refuses new log-ons and sends it to the station. The id
// is taken by value, as the clicked label may be deleted by a status answer while the question is
// open.
void bw_page_me::set_no_new_log_ons_msg(QString id)
{
    // Asked of the rights gate before the question and again after it.
    const auto allowed = [this] {
        return bw_page_rules::gate(asker(), bw_page_rules::ga_change, bw_page_rules::gd_settings, bw_string(),
                                   bw_page_rules::server_reject_message);
    };
    // Checked before the dialog opens, so that no one types a message they may not send.
    if (!allowed())
        return;
    // The server as the station lists it now: it may leave the list while
    // the text is typed, and nothing then goes to it.
    const auto listed = [this, &id] {
        // Looks in server_displays, which status_servers keeps to the station's latest list. On
        // failure it shows the refusal itself, so the caller only has to return.
        if (std::any_of(server_displays.cbegin(), server_displays.cend(),
                        [&id](const bw_server_display &server) { return server.server_id == id; }))
            return true;
        emit msg_display(bw_page_rules::refusal_words(page_spec, bw_page_rules::server_gone));
        return false;
    };
    if (!listed())
        return;
    bool ok = false;
    const QString text = bw_dialog_hooks::get_text(
        {this, page_spec.get_string(QStringLiteral("no_new_log_ons_title")),
         page_spec.get_string(QStringLiteral("no_new_log_ons_msg_title")),
         page_spec.get_string(QStringLiteral("no_new_log_ons_msg")),
         // Refused as it is typed, so the text stays to be mended.
         page_spec.get_string(QStringLiteral("tag_characters_refused"))},
        &ok);
    // Only a cancelled dialog stops here. An empty text goes on to the station, and a server whose
    // message is empty is drawn as accepting log-ons.
    if (!ok)
        return;
    // The message goes to the station inside tagged text: tag characters in
    // it, or an id of another form, would change the request itself.
    if (!bw_page_rules::is_id(id) || bw_page_rules::holds_angle_bracket(text)) {
        // The same words serve for a malformed id and for angle brackets in the text; in either
        // case nothing is sent.
        emit msg_display(page_spec.get_string(QStringLiteral("tag_characters_refused")));
        return;
    }
    // The first function checks again and returns the words of a refusal, the second shows them
    // and the third sends the request. They capture id and text by value, so they do not depend on
    // this method's locals still being there.
    bw_asked_act::once_answered(
        {this, own_rights, &page_spec, bw_asked_act::ar_now,
         [this, id] {
             // The server as the station lists it now, and the gate as it stands.
             if (std::none_of(server_displays.cbegin(), server_displays.cend(),
                              [&id](const bw_server_display &server) { return server.server_id == id; }))
                 return bw_page_rules::refusal_words(page_spec, bw_page_rules::server_gone);
             // Asks for the same right as the check at the start of the method; the two must be
             // changed together, or the question would be offered to users whose message is then
             // refused.
             return bw_page_rules::gate_words(asker(), page_spec, bw_page_rules::ga_change, bw_page_rules::gd_settings,
                                              bw_string(), bw_page_rules::server_reject_message);
         },
         [this](const QString &words) { emit msg_display(words); },
         [this, id, text] {
             // The id and the text go in between the tags as they are, without escaping, so this
             // must stay behind the check for angle brackets above.
             emit call_to_connection_signal(QStringLiteral("<cmd>set_server_reject_message</cmd><server_id>") + id
                                                + QStringLiteral("</server_id><no_new_log_ons_msg>") + text
                                                + QStringLiteral("</no_new_log_ons_msg>"),
                                            request_time_out);
         }});
}

// The clicked link is not used: user and account links of another service lead to the same
// warning.
void bw_page_me::wrong_service_warning(QString)
{
    emit msg_display(page_spec.get_string(QStringLiteral("wrong_service_warning")));
}

QLabel *bw_page_me::name_label(const QString &text)
{
    // Made without a parent, as in plain_link: until the label is placed in the page, only the
    // display that holds it can reach it for deletion.
    return new bw_name_label(text, nullptr);
}

// The stand-in station's side of the home page: candidates it simulates with
// attempts in progress, the notices about them that go out with each reply to
// stay-alive, its status information (logged-on users and servers), force
// pause and force finish, and the servers' log-on refusal message.
#include "bw_station.h"

#include <QDateTime>

namespace {
// An empty value still gives both tags, so a field such as last_error is present but empty. Values
// are not escaped, which lets records nest inside other elements.
QString element(const QString &tag, const QString &value)
{
    return QLatin1Char('<') + tag + QLatin1Char('>') + value + QStringLiteral("</") + tag + QLatin1Char('>');
}

// Fourteen digits from year down to second, for example 20260102093000 for half past nine on 2
// January 2026, so comparing two stamps as text also orders them in time.
QString stamp(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyyMMddhhmmss"));
}

// live_exams takes these in turn, and status_information_reply splits a name at its first space,
// so an entry needs a first name, one space and the rest.
const char *const candidate_names[] = {"Ada Byrne",    "Tomas Reyes",  "Mina Okafor",   "Lars Holm",
                                       "Priya Nair",   "Jonah Weiss",  "Sofia Marin",   "Kenji Ito",
                                       "Grace Mbeki",  "Owen Price",   "Leila Haddad",  "Iris Novak"};
// Also handed out in turn; the first one doubles as the exam of the two guests in the status
// information.
const char *const exam_names[] = {"First exam", "Safety at work", "Year 9 science"};
const int progress_step = 350;  // hundredths of a percent per stay-alive

struct s_server
{
    // The key under which servers_gone and reject_messages know the server, so the "server_id" of
    // a request has to match it exactly.
    const char *id;
    qint64 mean, max, min;  // mean -2000: none, the central server
};
const s_server servers[] = {{"central", -2000, 0, 0}, {"stand-in-1", 120, 480, 35}, {"stand-in-2", 95, 310, 20}};
}  // namespace

void bw_station::add_home_commands()
{
    // The handlers put in commands check the request's session and the user's rights before they
    // act. Those put in control_commands check neither and add no reply; their effect shows in
    // later replies.
    commands.insert(QStringLiteral("force_pause"), &bw_station::force_pause);
    commands.insert(QStringLiteral("force_finish"), &bw_station::force_finish);
    commands.insert(QStringLiteral("set_server_reject_message"), &bw_station::set_server_reject_message);
    control_commands.insert(QStringLiteral("live_exams"), &bw_station::live_exams);
    control_commands.insert(QStringLiteral("notice"), &bw_station::notice);
    control_commands.insert(QStringLiteral("candidate"), &bw_station::candidate_log_on_off);
    control_commands.insert(QStringLiteral("end_attempt"), &bw_station::end_attempt);
    control_commands.insert(QStringLiteral("server_gone"), &bw_station::server_gone);
}

// What the home page reads of the station's settings: dates, which panels
// show and who may force an attempt (the role titles come with the users').
QString bw_station::home_settings()
{
    return element(QStringLiteral("date_format_long_no_day"), QStringLiteral("d MMMM yyyy, hh:mm"))
           + element(QStringLiteral("date_format_time_only"), QStringLiteral("hh:mm"))
           + element(QStringLiteral("show_live_button"), QStringLiteral("2"))
           + element(QStringLiteral("show_status_button"), QStringLiteral("2"))
           + element(QStringLiteral("db_type"), QStringLiteral("1"))
           + element(QStringLiteral("can_force_finish"), QStringLiteral("3"));
}

QString bw_station::attempt_record(const s_station_attempt &attempt) const
{
    // last_contact is the time of this call and is not kept in the attempt, so each record sent
    // looks freshly in touch. Progress is held in hundredths of a percent and padded to two
    // decimals: 4266 becomes "42.66%" and 905 becomes "9.05%". c_percent is made up from the
    // progress and stays between 40 and 96; for 4266 it is 40 + 48, so "88%".
    return element(QStringLiteral("bwid"), attempt.bwid) + element(QStringLiteral("ruid"), attempt.ruid)
           + element(QStringLiteral("udn"), attempt.udn) + element(QStringLiteral("account_id"), attempt.account_id)
           + element(QStringLiteral("account_name"), attempt.account_name)
           + element(QStringLiteral("exam_name"), attempt.exam_name)
           + element(QStringLiteral("start_time"), attempt.start_time)
           + element(QStringLiteral("last_contact"), stamp(QDateTime::currentDateTime()))
           + element(QStringLiteral("exam_status"), QString::number(attempt.exam_status))
           + element(QStringLiteral("logged_in"), QString::number(attempt.logged_in))
           + element(QStringLiteral("progress"), QStringLiteral("%1.%2%")
                                                     .arg(attempt.progress / 100)
                                                     .arg(attempt.progress % 100, 2, 10, QLatin1Char('0')))
           + element(QStringLiteral("c_percent"), QStringLiteral("%1%").arg(40 + attempt.progress % 57));
}

QString bw_station::live_summaries(bool paused) const
{
    // The flag picks both the tag and the attempts, so one call with true and one with false
    // together give every attempt exactly once.
    const QString tag = paused ? QStringLiteral("paused_result_summary") : QStringLiteral("live_result_summary");
    QString text;
    for (const s_station_attempt &attempt : attempts)
        if (attempt.paused == paused)
            text += element(tag, attempt_record(attempt));
    return text;
}

// "count" candidates begin an exam, "paused" more have paused theirs; all of
// the account "account_id" (the main account by default). "name" and
// "exam_name", when given, name every one of them and their exam, and
// "bwid" makes them a user of the fixture (one attempt, then).
void bw_station::live_exams(s_station_request &request)
{
    const bw_string &message = request.message;
    // Without "count" ten attempts begin, and without "paused" none are paused, so a test that
    // wants only paused ones must send a count of 0.
    const int count = int(message.get_int(QStringLiteral("count"), 10));
    const int paused = int(message.get_int(QStringLiteral("paused"), 0));
    QString account = message.get_string(QStringLiteral("account_id"));
    if (account.isEmpty())
        account = QStringLiteral("ac-1");
    const QString name = message.get_string(QStringLiteral("name"));
    const QString exam_name = message.get_string(QStringLiteral("exam_name"));
    const QString bwid = message.get_string(QStringLiteral("bwid"));  // a user of the fixture's own
    const s_station_table *accounts_table = table(QStringLiteral("accounts"));
    const QString account_name =
        bw_string(accounts_table->records.value(account)).get_string(QStringLiteral("name"));
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < count + paused; ++i) {
        // n counts the attempts already in the list, while i counts only this call. A second call
        // therefore goes on with the next names and numbers: with ten attempts present, its first
        // one is "u-000010".
        const int n = int(attempts.size());
        s_station_attempt attempt;
        attempt.bwid = QStringLiteral("u-%1").arg(n, 6, 10, QLatin1Char('0'));
        attempt.ruid = QStringLiteral("r-%1").arg(n);
        attempt.udn = QLatin1String(candidate_names[n % std::size(candidate_names)]);
        // Past the end of the list the names repeat with a round number: for n = 12 the name is
        // "Ada Byrne 2", and for n = 25 it is "Tomas Reyes 3".
        if (n >= int(std::size(candidate_names)))
            attempt.udn += QStringLiteral(" %1").arg(n / int(std::size(candidate_names)) + 1);
        if (!name.isEmpty())
            attempt.udn = name;
        // Ending, pausing and finishing act on the first attempt that matches an id, which is why
        // a given id goes with one attempt.
        if (!bwid.isEmpty())
            attempt.bwid = bwid;
        attempt.account_id = account;
        attempt.account_name = account_name;
        attempt.exam_name = exam_name.isEmpty() ? QLatin1String(exam_names[n % std::size(exam_names)]) : exam_name;
        // Start times are spread out, each attempt three minutes earlier than the one before: n =
        // 0 began 5 minutes ago and n = 4 began 17 minutes ago.
        attempt.start_time = stamp(now.addSecs(-60 * (5 + 3 * n)));
        // Scatters the starting points and keeps them below 9000, so no attempt is finished at
        // once: n = 0 starts at 8.00%, and n = 12 gives 9596, which wraps to 5.96%.
        attempt.progress = (800 + n * 733) % 9000;
        // Every fourth attempt (n = 3, 7, 11 and so on) starts logged off. It makes no progress
        // and is missing from the status users until "candidate" logs it on.
        attempt.logged_in = n % 4 == 3 ? 0 : 1;
        // The first "count" attempts of this call run and the rest are paused.
        attempt.paused = i >= count;
        attempts.append(attempt);
    }
    home_simulation = true;
}

void bw_station::notice(s_station_request &request)
{
    // The record is the full text of a reply, its <cmd> included, since add_home_notices passes it
    // on unchanged.
    notices << request.message.get_string(QStringLiteral("record"));
    home_simulation = true;
}

// A candidate logs on ("on" 1) or off; the editors hear of it with the next stay-alive.
void bw_station::candidate_log_on_off(s_station_request &request)
{
    const QString bwid = request.message.get_string(QStringLiteral("bwid"));
    const bool on = request.message.get_int(QStringLiteral("on")) == 1;
    // Every attempt with this id is switched, and the notice below goes out even when none
    // matches, so a user without an attempt can be announced too.
    for (s_station_attempt &attempt : attempts)
        if (attempt.bwid == bwid)
            attempt.logged_in = on ? 1 : 0;
    notices << element(QStringLiteral("cmd"), on ? QStringLiteral("db_user_log_on") : QStringLiteral("db_user_log_off"))
                   + element(QStringLiteral("bwid"), bwid);
    home_simulation = true;
}

// The candidate "bwid" reaches the end of the attempt by themselves; the
// editors hear of it with the next stay-alive.
void bw_station::end_attempt(s_station_request &request)
{
    const QString bwid = request.message.get_string(QStringLiteral("bwid"));
    for (qsizetype i = 0; i < attempts.size(); ++i) {
        if (attempts.at(i).bwid != bwid)
            continue;
        // Taken out of the list now, so the next stay-alive neither moves it on nor reports it a
        // second time; the update waiting in notices is the last word on it. The break is needed
        // because the later attempts have moved down by one.
        s_station_attempt ended = attempts.takeAt(i);
        // The same end state add_home_notices reaches by itself: a progress of 10000, shown as
        // "100.00%", and exam_status 3.
        ended.progress = 10000;
        ended.exam_status = 3;
        notices << QStringLiteral("<cmd>live_result_summary_update</cmd>") + attempt_record(ended);
        break;
    }
    home_simulation = true;
}

// The server "server_id" leaves the station: its next status information lists it no more.
void bw_station::server_gone(s_station_request &request)
{
    servers_gone.insert(request.message.get_string(QStringLiteral("server_id")));
    home_simulation = true;
}

// Every candidate in progress moves on; one that reaches the end finishes.
void bw_station::add_home_notices(s_station_request &request)
{
    // Until one of the control commands has switched the simulation on, a stay-alive gets nothing
    // extra from here.
    if (!home_simulation)
        return;
    // The index moves on inside the loop, because removing a finished attempt puts the next one in
    // its place.
    for (qsizetype i = 0; i < attempts.size();) {
        s_station_attempt &attempt = attempts[i];
        // Paused and logged-off attempts stand still and send no update.
        if (attempt.paused || attempt.logged_in != 1) {
            ++i;
            continue;
        }
        // Capped so that the last step shows exactly "100.00%". An attempt starting at 800 needs
        // 27 stay-alives: 26 steps bring it to 9900, and the next would overshoot.
        attempt.progress = qMin(10000, attempt.progress + progress_step);
        if (attempt.progress >= 10000)
            attempt.exam_status = 3;
        // Must come before the removal below: attempt refers to the entry in the list, and the
        // final update still needs its data.
        request.replies << QStringLiteral("<cmd>live_result_summary_update</cmd>") + attempt_record(attempt);
        if (attempt.exam_status >= 3)
            attempts.removeAt(i);
        else
            ++i;
    }
    request.replies << notices;
    // Notices are handed out once, with the first stay-alive to arrive, and not repeated for other
    // sessions.
    notices.clear();
    // Built last, so that attempts finished in the loop above are already missing from its users
    // and counts.
    request.replies << status_information_reply();
}

QStringList bw_station::logged_on_users() const
{
    QStringList users;
    // A user with several sessions is listed once. The sort by id below keeps the order the same
    // however the sessions are stored.
    for (const s_station_session &session : sessions)
        if (!users.contains(session.user_bwid))
            users << session.user_bwid;
    users.sort();
    return users;
}

QString bw_station::status_information_reply()
{
    const bw_string db_settings(settings);
    const QString service = db_settings.get_string(QStringLiteral("service_name"));
    const QString database = db_settings.get_string(QStringLiteral("db_name"));
    const s_station_table *users = table(QStringLiteral("users"));
    const s_station_table *accounts_table = table(QStringLiteral("accounts"));
    QString users_text;
    // Serves both as the running number of the user being written and, once all are written, as
    // the total shown for the servers.
    int live = 0;
    // A station names a session by its user's first and last name alone,
    // empty where the user has none: no username.
    const auto user = [&](const QString &bwid, const QString &first, const QString &last, const QString &type,
                          const QString &account_id, const QString &exam, int inactivity) {
        // Agent, platform and the end of the ip are derived from the running number, so the users
        // differ but come out the same for the same list. The fifth user, with live at 4, gets
        // agent 1, platform 0 and an ip ending in 14.
        users_text += element(
            QStringLiteral("user"),
            element(QStringLiteral("bwid"), bwid)
                + element(QStringLiteral("first_name"), first)
                + element(QStringLiteral("last_name"), last) + element(QStringLiteral("user_type"), type)
                + element(QStringLiteral("account_id"), account_id)
                + element(QStringLiteral("account_name"),
                          bw_string(accounts_table->records.value(account_id)).get_string(QStringLiteral("name")))
                + element(QStringLiteral("service_name"), service) + element(QStringLiteral("db_name"), database)
                + element(QStringLiteral("host_name"), QStringLiteral("127.0.0.1"))
                + element(QStringLiteral("exam_name"), exam) + element(QStringLiteral("agent"), QString::number(live % 3))
                + element(QStringLiteral("platform"), QString::number(live % 4))
                + element(QStringLiteral("ip"), QStringLiteral("10.0.0.%1").arg(10 + live))
                + element(QStringLiteral("user_inactivity"), QString::number(inactivity)));
        // Raised only after the user's text is built, since that text uses the number from 0
        // upwards.
        ++live;
    };
    for (const QString &bwid : logged_on_users()) {
        const bw_string record(users->records.value(bwid));
        user(bwid, record.get_string(QStringLiteral("first_name")),
             record.get_string(QStringLiteral("last_name")), record.get_string(QStringLiteral("user_type")),
             record.get_string(QStringLiteral("account_id")), QString(), 0);
    }
    // Candidates follow the logged-on users, and only those logged in and not paused count as
    // live.
    for (const s_station_attempt &attempt : attempts) {
        if (attempt.logged_in != 1 || attempt.paused)
            continue;
        // Split at the first space only: "Tomas Reyes 3" becomes "Tomas" and "Reyes 3", and a name
        // of one word leaves the last name empty.
        const QString first = attempt.udn.section(QLatin1Char(' '), 0, 0);
        // The inactivity is taken from the thousands of the progress and runs from 0 to 3: a
        // progress of 7400 gives 3, and 4266 gives 0.
        user(attempt.bwid, first, attempt.udn.mid(first.size() + 1), QStringLiteral("1"), attempt.account_id,
             attempt.exam_name, int(attempt.progress / 1000 % 4));
    }
    // They have no id or account of their own, but they do add two to the live count.
    if (home_simulation)  // two guests taking an open exam
        for (int i = 0; i < 2; ++i)
            user(QString(), QStringLiteral("Guest"), QString(), QStringLiteral("0"), QString(), QLatin1String(exam_names[0]), 0);

    QString servers_text;
    for (const s_server &server : servers) {
        const QString id = QLatin1String(server.id);
        if (servers_gone.contains(id))
            continue;
        QString times;
        // For the central server the three time elements are left out altogether, not sent empty
        // or as zero.
        if (server.mean != -2000)
            times = element(QStringLiteral("mean"), QString::number(server.mean))
                    + element(QStringLiteral("max"), QString::number(server.max))
                    + element(QStringLiteral("min"), QString::number(server.min));
        // Each server reports the total of all users, not a share of its own, so the users must be
        // gathered before this loop. A server with no refusal message stored gets an empty
        // no_new_log_ons_msg.
        servers_text += element(
            QStringLiteral("server_info"),
            element(QStringLiteral("server_id"), id) + element(QStringLiteral("number_of_live_users"), QString::number(live))
                + element(QStringLiteral("controller"),
                          element(QStringLiteral("last_error"), QString())
                              + element(QStringLiteral("no_new_log_ons_msg"), reject_messages.value(id)))
                + times
                + element(QStringLiteral("database"), element(QStringLiteral("service_name"), QStringLiteral("Practice"))
                                                          + element(QStringLiteral("db_type"), QStringLiteral("2"))
                                                          + element(QStringLiteral("host_name"), QStringLiteral("practice.example")))
                + element(QStringLiteral("database"), element(QStringLiteral("service_name"), service)
                                                          + element(QStringLiteral("db_type"), QStringLiteral("1"))
                                                          + element(QStringLiteral("host_name"), QStringLiteral("127.0.0.1"))));
    }
    return QStringLiteral("<cmd>status_information</cmd>") + users_text + servers_text
           + element(QStringLiteral("status_text"), QStringLiteral("All services running"));
}

void bw_station::force_pause(s_station_request &request)
{
    const s_station_session *session = session_of(request);
    if (!session)
        return;
    const QString bwid = request.message.get_string(QStringLiteral("bwid"));
    // The right to force depends on both the session's user and the candidate. On a refusal
    // nothing is printed or changed here.
    if (refused(request, may_force(*session, bwid)))
        return;
    print(QStringLiteral("force_pause ") + bwid);
    // Only the first running attempt with this id is paused. It stays in the list, so
    // live_summaries now gives it among the paused ones, and it stops moving on and leaves the
    // status users.
    for (s_station_attempt &attempt : attempts) {
        if (attempt.bwid != bwid || attempt.paused)
            continue;
        attempt.paused = true;
        request.replies << QStringLiteral("<cmd>db_force_pause_ruid</cmd>") + element(QStringLiteral("bwid"), bwid)
                               + element(QStringLiteral("udn"), attempt.udn)
                               + element(QStringLiteral("paused_data"), attempt_record(attempt));
        return;
    }
    // Reached when the candidate has no attempt or it is already paused: the command is
    // acknowledged and nothing changes.
    request.replies << QStringLiteral("<cmd>command_received</cmd>");
}

void bw_station::force_finish(s_station_request &request)
{
    const s_station_session *session = session_of(request);
    if (!session)
        return;
    const QString bwid = request.message.get_string(QStringLiteral("bwid"));
    if (refused(request, may_force(*session, bwid)))
        return;
    print(QStringLiteral("force_finish ") + bwid);
    // Unlike a forced pause, this also takes attempts that are already paused. The attempt leaves
    // the list for good, and the reply carries only the candidate's id, without a last record.
    for (qsizetype i = 0; i < attempts.size(); ++i) {
        if (attempts.at(i).bwid != bwid)
            continue;
        attempts.removeAt(i);
        request.replies << QStringLiteral("<cmd>db_force_finish_ruid</cmd>") + element(QStringLiteral("bwid"), bwid);
        return;
    }
    // No attempt had this id, so the request gets the plain acknowledgement.
    request.replies << QStringLiteral("<cmd>command_received</cmd>");
}

// The refusal shows in the next status information, sent at once.
void bw_station::set_server_reject_message(s_station_request &request)
{
    const s_station_session *session = session_of(request);
    // The session is tested first because user_of needs one; only a user whose user_type is 5 may
    // go on.
    if (!session || refused(request, user_of(*session).get_int(QStringLiteral("user_type")) == 5))
        return;
    const QString id = request.message.get_string(QStringLiteral("server_id"));
    const QString message = request.message.get_string(QStringLiteral("no_new_log_ons_msg"));
    print(QStringLiteral("reject ") + element(QStringLiteral("server_id"), id)
          + element(QStringLiteral("no_new_log_ons_msg"), message));
    // Stored before the reply is built, so that the status information sent with it already shows
    // the message. An empty message has the same effect there as none, which is how a refusal is
    // lifted.
    reject_messages.insert(id, message);
    request.replies << QStringLiteral("<cmd>command_received</cmd>") << status_information_reply();
}

// The station's status information on the home page: the logged-on users, the
// servers with their averaged response times, and the two headings.
#include "bw4editor/pages/me/bw_page_me.h"

namespace {
const qint64 no_mean = -2000;  // a server without a mean of its own is the central server
}

// Takes one status answer from the station. The users' lines are refreshed for every asker, but
// the servers' lines and the status heading only for own type 5. The asked flag is cleared and the
// timer started before any record is read, so this happens even for an asker who is turned back at
// the type check.
void bw_page_me::status_information(const bw_string &data)
{
    status_asked = false;
    if (system_bars.status_timer)
        system_bars.status_timer->start();
    status_users(data);
    if (own_type() != 5)
        return;
    status_servers(data);
    refresh_status_heading();
}

// Merges the answer into user_displays by bwid: a known user's line is updated in place, a new one
// is appended, and a line the answer does not account for is removed. Both counts start again from
// zero because each answer is counted afresh.
void bw_page_me::status_users(const bw_string &data)
{
    // Covers only the lines that stood before this answer. With 3 lines standing, a user appended
    // at index 3 lies outside it and cannot be taken for a vanished one by the removal loops
    // below.
    QList<bool> seen(user_displays.size(), false);
    unnamed_session = false;
    users_panel.users_count = 0;
    users_panel.guests_count = 0;
    qint64 at = 0;
    // The cap counts records read, including those skipped below. A user listed beyond it counts
    // as unseen, so an existing line of that user is removed.
    for (int read = 0; read < most_users; ++read) {
        const bw_string user(data.get_from_list(at, QStringLiteral("user")));
        if (user.is_empty())
            break;
        // A session skipped here or by the service check is neither counted nor marked as seen, so
        // a line it had before goes away.
        if (!passes_account_rule(user))
            continue;
        if (own_type() < 5 && user.get_string(QStringLiteral("service_name")) != own_service())
            continue;
        const QString bwid = user.get_string(QStringLiteral("bwid"));
        if (bwid.isEmpty()) {
            ++users_panel.guests_count;
            continue;
        }
        int found = -1;
        for (int i = 0; i < user_displays.size(); ++i)
            if (user_displays.at(i).bwid == bwid) {
                found = i;
                break;
            }
        // A session the station still lists (an editor killed) whose user it
        // no longer holds, and that nothing here ever named, is gone: not
        // listed, not counted, until its user's record comes. One already
        // listed keeps its line.
        if (found < 0 && session_name(user).isEmpty()) {
            // Remembered for update_data, which asks for the logged-on users again when user
            // records arrive.
            unnamed_session = true;
            continue;
        }
        // Sessions are counted, not lines: a user with two sessions adds two to the count but
        // keeps a single line, updated from the later record.
        ++users_panel.users_count;
        if (found >= 0) {
            if (found < seen.size())
                seen[found] = true;
            update_user_display(user_displays.at(found), user);
            continue;
        }
        user_displays.append(create_user_display(user));
        if (users_panel.grid)
            place_user(user_displays.last(), users_panel.grid->rowCount());
    }
    for (int i = seen.size() - 1; i >= 0; --i)
        if (!seen.at(i))
            remove_user(user_displays.at(i));
    for (int i = seen.size() - 1; i >= 0; --i)
        if (!seen.at(i))
            user_displays.removeAt(i);
    refresh_users_heading();
}

void bw_page_me::refresh_users_heading()
{
    if (users_panel.handle)
        users_panel.handle->set_name(users_heading());
}

// A super user's heading counts the guests too.
QString bw_page_me::users_heading() const
{
    QString heading = page_spec.get_string(QStringLiteral("user_list_heading"));
    if (own_type() == 5) {
        // The guests' part is joined on before the replacements, so that the users' mark is filled
        // in wherever it stands in the whole heading.
        heading += page_spec.get_string(QStringLiteral("user_list_heading_guests"));
        heading.replace(QStringLiteral("__guests_number__"), QString::number(users_panel.guests_count));
    }
    heading.replace(QStringLiteral("__users_number__"), QString::number(users_panel.users_count));
    return as_heard(heading);
}

// Works in passes: all servers are read first, then averaged, then drawn, because the central
// server's line shows averages that are known only once every other server has been read.
void bw_page_me::status_servers(const bw_string &data)
{
    QList<bool> seen(server_displays.size(), false);
    QList<bw_string> servers;
    qint64 at = 0;
    while (servers.size() < most_servers) {
        const bw_string server(data.get_from_list(at, QStringLiteral("server_info")));
        if (server.is_empty())
            break;
        servers << server;
    }

    int central = -1;
    qint64 means = 0, maxima = 0, minima = 0, counted = 0;
    for (int i = 0; i < servers.size(); ++i) {
        // A record without a mean reads as no_mean and stays out of the sums. If several lack one,
        // the last of them is taken as central; if none does, central stays -1 and no line gets
        // the averages.
        const qint64 mean = servers.at(i).get_int(QStringLiteral("mean"), no_mean);
        if (mean == no_mean) {
            central = i;
            continue;
        }
        means += mean;
        maxima += servers.at(i).get_int(QStringLiteral("max"));
        minima += servers.at(i).get_int(QStringLiteral("min"));
        ++counted;
    }
    QString averages;
    // Whole-number division: means of 120 and 135 give 255 / 2 = 127. The max and min are averages
    // of the servers' own figures, not the extremes. The result is written as tagged fields so
    // that update_server_display reads it as it reads any server's record.
    if (counted > 0)
        averages = QStringLiteral("<mean>") + QString::number(means / counted) + QStringLiteral("</mean><max>")
                   + QString::number(maxima / counted) + QStringLiteral("</max><min>")
                   + QString::number(minima / counted)
                   + QStringLiteral("</min><is_central_server> *</is_central_server>");

    // Must come before the lines are drawn, as update_server_display uses this name to put the own
    // host first. Once found, the name is not looked up again.
    if (own_service_name.isEmpty() && !station_address.isEmpty()) {
        for (const bw_string &server : std::as_const(servers)) {
            // Only a quick way past servers that do not mention the address; the exact comparison
            // with host_name below decides, since one address may be part of a longer one.
            if (!server.text.contains(station_address))
                continue;
            qint64 from = 0;
            for (int i = 0; i < most_databases; ++i) {
                const bw_string database(server.get_from_list(from, QStringLiteral("database")));
                if (database.is_empty())
                    break;
                if (database.get_string(QStringLiteral("host_name")) == station_address) {
                    own_service_name = database.get_string(QStringLiteral("service_name"));
                    break;
                }
            }
            if (!own_service_name.isEmpty())
                break;
        }
    }

    for (int i = 0; i < servers.size(); ++i) {
        bw_string server = servers.at(i);
        if (i == central)
            server.text += averages;
        const QString id = server.get_string(QStringLiteral("server_id"));
        int found = -1;
        // A server without an id matches no line and gets none below, as there would be nothing to
        // find it by in the next answer.
        for (int j = 0; j < server_displays.size() && !id.isEmpty(); ++j)
            if (server_displays.at(j).server_id == id) {
                found = j;
                break;
            }
        if (found >= 0) {
            if (found < seen.size())
                seen[found] = true;
            update_server_display(server_displays.at(found), server);
        } else if (!id.isEmpty()) {
            server_displays.append(create_server_display(server));
            if (status_panel.grid)
                place_server(server_displays.last(), status_panel.grid->rowCount());
        }
    }
    for (int i = seen.size() - 1; i >= 0; --i)
        if (!seen.at(i))
            remove_server(server_displays.at(i));
    for (int i = seen.size() - 1; i >= 0; --i)
        if (!seen.at(i))
            server_displays.removeAt(i);
}

void bw_page_me::refresh_status_heading()
{
    status_panel.errors_count = 0;
    if (status_panel.handle)
        status_panel.handle->set_name(status_heading());
}

// With contact lost, no word on how the station's services run would be true.
QString bw_page_me::status_heading() const
{
    return page_spec.get_string(QStringLiteral("status_heading"))
        .replace(QStringLiteral("__errors_number__"), QString::number(status_panel.errors_count))
        .replace(QStringLiteral("__status_message__"),
                 contact_lost ? page_spec.get_string(QStringLiteral("contact_lost_status")) : status_panel.status_message);
}

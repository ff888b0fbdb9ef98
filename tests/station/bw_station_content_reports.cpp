// The stand-in station's reports on one content, asked for by the content
// page's results tab (target "content"): the results summary of the eight
// result sets, one set's list of results, and the question analysis with one
// report per published version of the record. The figures follow the
// record, so two records give two reports.
#include "bw_station.h"

namespace {

// The value goes in unescaped, which lets calls nest to build blocks within blocks; plain text
// holding angle brackets would be taken for tags.
QString element(const QString &tag, const QString &value)
{
    return QLatin1Char('<') + tag + QLatin1Char('>') + value + QStringLiteral("</") + tag + QLatin1Char('>');
}

QString html_escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// One results record: mean score, pass rate, the pass categories and a count.
QString result_set(int mean, int passed, int count, const QString &explanation)
{
    // Writes one percentage twice, as text and as a bar in hundredths of a percent: 55 gives "55
    // %" and 5500. The colour tag is left out when no colour is passed.
    const auto line = [](int percent, const QString &colour = QString()) {
        return element(QStringLiteral("figure"), QString::number(percent) + QStringLiteral(" %"))
               + element(QStringLiteral("bar"), QString::number(percent * 100))
               + (colour.isEmpty() ? QString() : element(QStringLiteral("colour"), colour));
    };
    // The two categories share out the pass rate. The division drops the remainder and the second
    // category takes it, so they add up again: 65 splits into 21 and 44.
    return element(QStringLiteral("percent_correct"), line(mean))
           + element(QStringLiteral("pass_rate"), line(passed))
           + element(QStringLiteral("pass_categories"),
                     element(QStringLiteral("pass_cat"), element(QStringLiteral("label"), QStringLiteral("Distinction"))
                                                             + line(passed / 3, QStringLiteral("#4477dd")))
                         + element(QStringLiteral("pass_cat"), element(QStringLiteral("label"), QStringLiteral("Pass"))
                                                                   + line(passed - passed / 3)))
           + element(QStringLiteral("num_results"), QString::number(count))
           + element(QStringLiteral("explanation"), explanation);
}

// The published versions of a record: "version0", "version1" ... while they
// last, at least one.
int version_count(const bw_string &record)
{
    int count = 0;
    // Counting stops at the first empty or absent version, so version0, version1 and version3
    // count as 2, and never goes past 50.
    while (count < 50 && !record.get_string(QStringLiteral("version") + QString::number(count)).isEmpty())
        ++count;
    return qMax(count, 1);
}

}  // namespace

// False means only that the target is not "content" and nothing was done, so the caller may try
// another report. True means the request is dealt with, even when the session fails or nothing is
// found.
bool bw_station::content_report(s_station_request &request)
{
    const bw_string &message = request.message;
    if (message.get_string(QStringLiteral("target")) != QLatin1String("content"))
        return false;
    if (!session_of(request))
        return true;
    const QString folder = message.get_string(QStringLiteral("folder"));
    const QString id = message.get_string(QStringLiteral("c_bwid"));
    const QString suffix = message.get_string(QStringLiteral("suffix"));
    print(QStringLiteral("content_report ") + folder + QLatin1Char(' ') + id + QLatin1Char(' ') + suffix);
    QString reply = QStringLiteral("<cmd>ed_report_request</cmd>") + element(QStringLiteral("target"), QStringLiteral("content"))
                    + element(QStringLiteral("folder"), folder) + element(QStringLiteral("suffix"), suffix);
    const s_station_table *contents = table(QStringLiteral("content_records"));
    // An unknown id or an absent table both leave the record empty, which ends in the "found" 0
    // reply below.
    const bw_string record(contents ? contents->records.value(id) : QString());
    // Courses and messages are never taken, so they have no results.
    const int kind = int(record.get_int(QStringLiteral("c_type"), 0));
    // A record without a c_type reads as kind 0 and is turned away here too.
    if (record.is_empty() || kind == 0 || kind == 4
        || (folder != QLatin1String("results") && folder != QLatin1String("questions"))) {
        request.replies << reply + element(QStringLiteral("found"), QStringLiteral("0"));
        return true;
    }
    // Figures that differ from record to record.
    const int seed = int(qHash(id) % 20);
    // The seed runs from 0 to 19, so 10 to 29 results are taken. Seed 7 gives 17 taken and 1 not
    // included.
    const int taken = 10 + seed;
    reply += element(QStringLiteral("found"), QStringLiteral("1"))
             + element(QStringLiteral("analysed"), QString::number(taken))
             + element(QStringLiteral("results_not_included"), QString::number(seed % 3));

    if (folder == QLatin1String("questions")) {
        const int versions = version_count(record);
        const long long last = versions - 1;
        // Without a stored current version the last one counts as current, and a stored number out
        // of range is pulled to the nearest end: with three versions, 5 becomes 2 and -1 becomes
        // 0.
        const int current = int(qBound(0LL, record.get_int(QStringLiteral("current_version"), last), last));
        reply += element(QStringLiteral("explanation"),
                         QStringLiteral("How often each question of ") + record.get_string(QStringLiteral("name"))
                             + QStringLiteral(" was answered right, version by version."))
                 + element(QStringLiteral("current_version"), QString::number(current));
        // Tags count from 0 but headings from 1: version_2 is headed "Version 3" and shows 60 %.
        for (int v = 0; v < versions; ++v)
            reply += element(QStringLiteral("version_") + QString::number(v),
                             QStringLiteral("<p><b>Version ") + QString::number(v + 1)
                                 + QStringLiteral("</b></p><table><tr><td>Question 1</td><td>")
                                 + QString::number(40 + 10 * v) + QStringLiteral(" % right</td></tr></table>"));
    } else if (suffix == QLatin1String("_e")) {
        const QString note = QStringLiteral("Results of ") + record.get_string(QStringLiteral("name")) + QLatin1Char('.');
        // The first entry gathers the four sets of the current version, the second those of all
        // versions.
        QString sets[2];
        const char *const attempts[4] = {"all_attempts", "latest_attempts", "best_attempts", "first_attempts"};
        // With seed 7, best_attempts over all versions gets mean 64, pass rate 74 and 34 results.
        // The largest seed and last attempt set reach 94, so no percentage passes 100.
        for (int version = 0; version < 2; ++version)
            for (int a = 0; a < 4; ++a)
                sets[version] += element(QLatin1String(attempts[a]),
                                         result_set(50 + seed + 5 * a - 3 * version, 60 + seed + 5 * a - 3 * version,
                                                    taken * (version + 1), note));
        reply += element(QStringLiteral("current_version"), sets[0]) + element(QStringLiteral("all_versions"), sets[1]);
    } else {
        // One set's list: the candidates, each with a link to the result as a
        // station's list has.
        QString rows;
        const s_station_table *users = table(QStringLiteral("users"));
        int n = 0;
        for (const QString &user_id : users ? users->order : QStringList()) {
            // A deleted user's id stays in the order list but has no record, so its type reads as
            // 0 and the next check skips it.
            const bw_string user(users->records.value(user_id));
            if (user.get_int(QStringLiteral("user_type"), 0) != 1)
                continue;
            // The score depends on the row's place among the listed candidates: the first gets 55,
            // the sixth 90 and the seventh wraps round to 57.
            rows += QStringLiteral("<tr><td>") + html_escaped(user.get_string(QStringLiteral("username")))
                    + QStringLiteral("</td><td>") + QString::number(55 + (7 * n) % 40)
                    + QStringLiteral(" %</td><td><a href=\"https://station.invalid/result?c=") + id
                    + QStringLiteral("&u=") + user_id + QStringLiteral("\">view</a></td></tr>");
            // Only listed candidates are counted, so skipped users don't use up the limit of 20.
            if (++n >= 20)
                break;
        }
        // The heading is the suffix without its first character, so "_abc" shows as "abc".
        reply += element(QStringLiteral("report"), QStringLiteral("<p>") + html_escaped(suffix.mid(1))
                                                       + QStringLiteral("</p><table>") + rows + QStringLiteral("</table>"));
    }
    request.replies << reply;
    return true;
}

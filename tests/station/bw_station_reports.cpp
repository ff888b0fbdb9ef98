// The stand-in station's reports and database settings: "report_request"
// answered from the fixture's content records, and "db_settings_change"
// stored and sent back as the settings table's change.
#include "bw_station.h"

namespace {
QString element(const QString &tag, const QString &value)
{
    return QLatin1Char('<') + tag + QLatin1Char('>') + value + QStringLiteral("</") + tag + QLatin1Char('>');
}

// One panel's figures: a mean score, a pass rate, two pass categories and a count.
QString result_set(int mean, int passed, int count)
{
    // Without a colour the element is left out altogether, not sent empty.
    const auto line = [](const QString &figure, int bar, const QString &colour = QString()) {
        return element(QStringLiteral("figure"), figure) + element(QStringLiteral("bar"), QString::number(bar))
               + (colour.isEmpty() ? QString() : element(QStringLiteral("colour"), colour));
    };
    // Bars are in hundredths of a percent: a mean of 64 gives "64 %" and a bar of 6400. Merit is
    // fixed at 25 %, and Pass takes the rest of the pass rate, so 75 passed gives 25 and 50. The
    // value of passed must therefore be at least 25; the lowest used below is 55, which leaves 30.
    return element(QStringLiteral("percent_correct"), line(QString::number(mean) + QStringLiteral(" %"), mean * 100))
           + element(QStringLiteral("pass_rate"), line(QString::number(passed) + QStringLiteral(" %"), passed * 100))
           + element(QStringLiteral("pass_categories"),
                     element(QStringLiteral("pass_cat"), element(QStringLiteral("label"), QStringLiteral("Merit"))
                                                             + line(QStringLiteral("25 %"), 2500, QStringLiteral("#4477dd")))
                         + element(QStringLiteral("pass_cat"), element(QStringLiteral("label"), QStringLiteral("Pass"))
                                                                   + line(QString::number(passed - 25) + QStringLiteral(" %"),
                                                                          (passed - 25) * 100)))
           + element(QStringLiteral("num_results"), QString::number(count))
           + element(QStringLiteral("explanation"), QStringLiteral("Figures of the stand-in station."));
}
}  // namespace

// Answers in one of three ways: figures or a table for a content record, a fixed text for a named
// database or security report, or found 0 for everything else.
void bw_station::report_request(s_station_request &request)
{
    const s_station_session *session = session_of(request);
    // The order matters: the session is dereferenced only after the null check, and content_report
    // gets its turn only once the rights are settled. When refused returns true it has already put
    // the error in the replies, so nothing more is added here.
    if (!session || refused(request, may_report(*session, request.message)) || content_report(request))
        return;
    const bw_string &message = request.message;
    const QString folder = message.get_string(QStringLiteral("folder"));
    const QString id = message.get_string(QStringLiteral("c_bwid"));
    const QString suffix = message.get_string(QStringLiteral("suffix"));
    // The shared head of every reply below; each branch appends its own part and sends it once.
    QString reply = QStringLiteral("<cmd>ed_report_request</cmd>")
                    + element(QStringLiteral("target"), message.get_string(QStringLiteral("target")))
                    + element(QStringLiteral("folder"), folder) + element(QStringLiteral("suffix"), suffix);
    const s_station_table *contents = table(QStringLiteral("content_records"));
    // An unknown id and a missing table both end as an empty record, which the results and
    // questions branch answers with found 0.
    const bw_string content(contents ? contents->records.value(id) : QString());

    if (folder == QLatin1String("results") || folder == QLatin1String("questions")) {
        if (content.is_empty()) {
            request.replies << reply + element(QStringLiteral("found"), QStringLiteral("0"));
            return;
        }
        // The counts are fixed, whatever the content; only the name comes from the fixture. The 12
        // analysed match the 12 attempts of the current version's all_attempts below.
        reply += element(QStringLiteral("found"), QStringLiteral("1"))
                 + element(QStringLiteral("name"), content.get_string(QStringLiteral("name")))
                 + element(QStringLiteral("analysed"), QStringLiteral("12"))
                 + element(QStringLiteral("results_not_included"), QStringLiteral("1"));
        // The folder is looked at before the suffix, so a questions request gets the question
        // texts even with the suffix "_e". The two versions differ, 40 % against 75 %, so a test
        // can tell which one is shown.
        if (folder == QLatin1String("questions")) {
            reply += element(QStringLiteral("explanation"), QStringLiteral("How often each question was answered right."))
                     + element(QStringLiteral("current_version"), QStringLiteral("1"))
                     + element(QStringLiteral("version_0"), QStringLiteral("<p>Question 1: 40 % right</p>"))
                     + element(QStringLiteral("version_1"), QStringLiteral("<p>Question 1: 75 % right</p>"));
        } else if (suffix == QLatin1String("_e")) {
            // Each set has its own mean and pass rate, so a mix-up of attempts or versions shows.
            // Within a version the latest, best and first sets share one count, 8 or 14, below the
            // 12 or 20 of all attempts.
            reply += element(QStringLiteral("current_version"),
                             element(QStringLiteral("all_attempts"), result_set(64, 75, 12))
                                 + element(QStringLiteral("latest_attempts"), result_set(70, 80, 8))
                                 + element(QStringLiteral("best_attempts"), result_set(76, 90, 8))
                                 + element(QStringLiteral("first_attempts"), result_set(58, 60, 8)))
                     + element(QStringLiteral("all_versions"),
                               element(QStringLiteral("all_attempts"), result_set(61, 70, 20))
                                   + element(QStringLiteral("latest_attempts"), result_set(66, 75, 14))
                                   + element(QStringLiteral("best_attempts"), result_set(72, 85, 14))
                                   + element(QStringLiteral("first_attempts"), result_set(55, 55, 14)));
        } else {
            // Results with any suffix other than "_e" come here, the same case for which
            // may_report asks for the reports.show_individual_links level.
            reply += element(QStringLiteral("report"),
                             QStringLiteral("<table><tr><td>candidate</td><td>64 %</td></tr></table>"));
        }
        request.replies << reply;
        return;
    }
    // For these folders c_bwid carries a report's name instead of a content id. The name goes into
    // the heading as sent, so the list also limits what can appear there.
    const QStringList known = {QStringLiteral("Cancellations"), QStringLiteral("Rapid_Retakes"),
                               QStringLiteral("Database_Analysis"), QStringLiteral("Users_without_Results")};
    if ((folder == QLatin1String("security") || folder == QLatin1String("db")) && known.contains(id)) {
        request.replies << reply + element(QStringLiteral("found"), QStringLiteral("1"))
                               + element(QStringLiteral("report"), QStringLiteral("<h3>") + id
                                                                       + QStringLiteral("</h3><p>Nothing to report.</p>"));
        return;
    }
    // Reached by an unknown folder, or by a security or db request whose name is not in the list.
    request.replies << reply + element(QStringLiteral("found"), QStringLiteral("0"));
}

// The changed settings are stored and come back as the settings table's
// change, as a station's push after a change does.
void bw_station::db_settings_change(s_station_request &request)
{
    const s_station_session *session = session_of(request);
    // The session must be checked first, as may_change_settings takes it by reference. A refusal
    // leaves the settings, the log and the cached downloads as they were.
    if (!session || refused(request, may_change_settings(*session)))
        return;
    const bw_string data(request.message.get_string(QStringLiteral("change_data")));
    const bw_string list(request.message.get_string(QStringLiteral("change_list")));
    print_change(QStringLiteral("settings"), element(QStringLiteral("change_list"), list.text)
                                                 + element(QStringLiteral("change_data"), data.text));
    // The position carries the reading place from one call to the next, so it has to live outside
    // the loop; the first empty tag ends the list.
    long long position = 0;
    QStringList changed;
    bw_string values;
    for (;;) {
        const QString tag = list.get_from_list(position, QStringLiteral("tag"));
        if (tag.isEmpty())
            break;
        // The list decides what is stored: a value in change_data whose tag is not listed is
        // ignored. With can_force_finish listed and 3 as its value, may_force asks for type 3 from
        // then on.
        settings.set(tag, data.get_string(tag));
        values.set(tag, data.get_string(tag));
        changed << tag;
    }
    // The other editors hear of it in their next sync, as a station tells them.
    if (!changed.isEmpty())
        add_log(settings_logs, settings_logs.name, list.text, values.text);
    // Both cached downloads are dropped, with and without edits, since either would otherwise
    // still hand out the old settings.
    whole_database.clear();
    whole_database_no_edits.clear();
    print(QStringLiteral("settings changed ") + changed.join(QLatin1Char(' ')));
    // The chunk is built after the loop has stored the values, so the reply carries the new
    // settings and not the ones before the change.
    request.replies << QStringLiteral("<cmd>sync_update</cmd>")
                           + element(QStringLiteral("bw_data"), QString::fromLatin1(package(settings_chunk())));
}

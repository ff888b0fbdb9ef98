// The stand-in station's user results: the test hands it results, and the
// users page's request for one user's results is answered with them, one
// record after another, as a station's "individual_results" reply.
#include "bw_station.h"

#include <QByteArray>

namespace {
const QString result_delimiter = QStringLiteral("bw_2711_result_delim");

QString element(const QString &tag, const QString &value)
{
    return QLatin1Char('<') + tag + QLatin1Char('>') + value + QStringLiteral("</") + tag + QLatin1Char('>');
}
}

QString bw_station::user_results_settings()
{
    QString text = element(QStringLiteral("date_format_long_day"), QStringLiteral("dddd d MMMM yyyy, hh:mm"))
                   + element(QStringLiteral("date_format_short"), QStringLiteral("d MMM yyyy"));
    // The colours of pass levels are the content page's list of sixteen.
    return text;
}

void bw_station::add_user_results_commands()
{
    commands.insert(QStringLiteral("editor_get_user_results"), &bw_station::get_user_results);
    control_commands.insert(QStringLiteral("result"), &bw_station::add_user_result);
}

// A result of a user: the record as the station sends it. Answers given as
// plain text in "answers" are sent compressed, as the station keeps them.
void bw_station::add_user_result(s_station_request &request)
{
    const QString user = request.message.get_string(QStringLiteral("user"));
    bw_string record(request.message.get_string(QStringLiteral("record")));
    if (user.isEmpty() || record.is_empty())
        return;
    const QString answers = record.get_string(QStringLiteral("answers"));
    if (!answers.isEmpty()) {
        record.remove(QStringLiteral("answers"));
        record.set(QStringLiteral("bw_compressed"),
                   QString::fromLatin1(qCompress(answers.toUtf8()).toBase64()));
    }
    user_results.append({user, record.text});
    // A station counts each result on the account of its user.
    count_on_account(bw_string(table(QStringLiteral("users"))->records.value(user)).get_string(QStringLiteral("account_id")),
                     QStringLiteral("number_of_results"));
}

void bw_station::get_user_results(s_station_request &request)
{
    if (!session_of(request))
        return;
    const QString user = request.message.get_string(QStringLiteral("bwid"));
    QStringList records;
    for (const auto &[owner, record] : std::as_const(user_results))
        if (owner == user)
            records << with_result_changes(record);
    print(QStringLiteral("user_results %1 %2").arg(user).arg(records.size()));
    request.replies << QStringLiteral("<cmd>db_individual_results</cmd><bwid>") + user + QStringLiteral("</bwid>")
                           + records.join(result_delimiter);
}

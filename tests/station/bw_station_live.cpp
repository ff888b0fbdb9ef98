// The stand-in station's side of amending, cancelling and resurrecting one
// result. It keeps what was changed per result id, so a later listing of the
// user's results can show it, and answers as a station does.
#include "bw_station.h"

#include <QDateTime>

namespace {
// The value goes in as it stands, with no escaping, so a block made by other calls can be nested:
// element("ruid", "r7") gives <ruid>r7</ruid>.
QString element(const QString &tag, const QString &value)
{
    return QLatin1Char('<') + tag + QLatin1Char('>') + value + QStringLiteral("</") + tag + QLatin1Char('>');
}

// Counted in characters of the explanation: 14 are refused, 15 pass. Amending always needs this
// many, cancelling too, resurrecting does not.
const int explanation_minimum = 15;
}  // namespace

void bw_station::add_result_change_commands()
{
    commands.insert(QStringLiteral("amend_result"), &bw_station::amend_result);
    commands.insert(QStringLiteral("cancel_resurrect_result"), &bw_station::cancel_resurrect_result);
}

// Who did it, as the replies name a person: the logged-on user.
QString bw_station::acting_person(const s_station_session &session) const
{
    // The cast only lets a const method call table(); nothing is changed through the pointer.
    // Without a users table the three elements are still written, around an empty record's values.
    const s_station_table *users = const_cast<bw_station *>(this)->table(QStringLiteral("users"));
    const bw_string record(users ? users->records.value(session.user_bwid) : QString());
    return element(QStringLiteral("in_username"), record.get_string(QStringLiteral("username")))
           + element(QStringLiteral("in_last_name"), record.get_string(QStringLiteral("last_name")))
           + element(QStringLiteral("in_first_name"), record.get_string(QStringLiteral("first_name")));
}

// Keeps the amendment in result_changes under the ruid and leaves the result record itself alone;
// with_result_changes lays the two together when get_user_results lists them.
void bw_station::amend_result(s_station_request &request)
{
    const s_station_session *session = session_of(request);
    if (!session)
        return;
    const bw_string &message = request.message;
    const QString ruid = message.get_string(QStringLiteral("ruid"));
    const QString explanation = message.get_string(QStringLiteral("amender_explanation"));
    // Prints the ruid and whatever follows the explanation in the message, so the order of the
    // tags in the message decides what a test can see here. It runs before the check below, so
    // refused requests are printed too.
    print(QStringLiteral("amend_result ") + ruid + QLatin1Char(' ')
          + message.text.mid(message.text.indexOf(QStringLiteral("</amender_explanation>"))
                             + int(QStringLiteral("</amender_explanation>").size())));
    // The refusal has to come before result_changes[ruid], since that lookup would create an entry
    // for a request that changes nothing.
    if (ruid.isEmpty() || explanation.size() < explanation_minimum) {
        request.replies << QStringLiteral("<cmd>db_amend_result</cmd><success>0</success>") + element(QStringLiteral("ruid"), ruid);
        return;
    }
    // Creates the entry on the first change and reuses it afterwards. Cancelling writes to the
    // same entry, so a result can carry an amendment and a cancellation together.
    bw_string &changed = result_changes[ruid];
    QString reply = QStringLiteral("<cmd>db_amend_result</cmd><success>1</success>") + element(QStringLiteral("ruid"), ruid);
    for (const char *tag : {"percent_int_manual", "percent_str_manual", "pass_level_manual"}) {
        const QString value = message.get_string(QLatin1String(tag));
        // A field that was not sent keeps its earlier amendment: after percent_int_manual 70, a
        // second request with only pass_level_manual leaves the 70 stored, and its reply names the
        // pass level alone.
        if (value.isEmpty())
            continue;
        changed.set(QLatin1String(tag), value);
        reply += element(QLatin1String(tag), value);
    }
    // Local time as fourteen digits, so 5 March 2024, 09:07:02 becomes 20240305090702. It is taken
    // once, so the stored date and the replied one agree.
    const QString when = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    changed.set(QStringLiteral("amender"), acting_person(*session));
    changed.set(QStringLiteral("amender_explanation"), explanation);
    changed.set(QStringLiteral("amended_date"), when);
    reply += element(QStringLiteral("amender"), acting_person(*session))
             + element(QStringLiteral("amender_explanation"), explanation) + element(QStringLiteral("amended_date"), when);
    request.replies << reply;
}

void bw_station::cancel_resurrect_result(s_station_request &request)
{
    const s_station_session *session = session_of(request);
    if (!session)
        return;
    const bw_string &message = request.message;
    const QString ruid = message.get_string(QStringLiteral("ruid"));
    const QString action = message.get_string(QStringLiteral("action"));
    const QString explanation = message.get_string(QStringLiteral("explanation"));
    print(QStringLiteral("cancel_resurrect_result ") + ruid + QLatin1Char(' ') + action);
    // Only "1" cancels; every other action, an empty one included, counts as resurrecting.
    const bool cancel = action == QLatin1String("1");
    if (ruid.isEmpty() || (cancel && explanation.size() < explanation_minimum)) {
        request.replies << QStringLiteral("<cmd>db_cancel_resurrect_result</cmd><success>0</success>")
                               + element(QStringLiteral("ruid"), ruid);
        return;
    }
    const QString when = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    bw_string &changed = result_changes[ruid];
    // Resurrecting stores "0" instead of dropping the entry, so that it also overrides a cancelled
    // mark in the result record itself.
    changed.set(QStringLiteral("cancelled"), cancel ? QStringLiteral("1") : QStringLiteral("0"));
    changed.set(QStringLiteral("cancel_explanation"), cancel ? explanation : QString());
    // Date and person are written for both actions, so they tell of the latest one, whichever it
    // was.
    changed.set(QStringLiteral("cancel_date"), when);
    changed.set(QStringLiteral("canceller"), acting_person(*session));
    request.replies << QStringLiteral("<cmd>db_cancel_resurrect_result</cmd><success>1</success>")
                           + element(QStringLiteral("ruid"), ruid) + element(QStringLiteral("action"), cancel ? QStringLiteral("1") : QStringLiteral("0"))
                           + (cancel ? element(QStringLiteral("explanation"), explanation) : QString())
                           + element(QStringLiteral("cancel_date"), when)
                           + element(QStringLiteral("canceller"), acting_person(*session));
}

QString bw_station::with_result_changes(const QString &record) const
{
    bw_string result(record);
    const auto found = result_changes.constFind(result.get_string(QStringLiteral("ruid")));
    if (found == result_changes.constEnd())
        return record;
    for (const char *tag : {"percent_int_manual", "percent_str_manual", "pass_level_manual", "amender",
                            "amender_explanation", "amended_date", "cancelled", "cancel_explanation", "cancel_date",
                            "canceller"}) {
        const QString key = QLatin1String(tag);
        // Looks for the opening tag, not for a value, so a field stored empty still replaces the
        // one in the record, while a field never changed leaves the record's own in place.
        if (found->text.contains(QLatin1Char('<') + key + QLatin1Char('>')))
            result.set(key, found->get_string(key));
    }
    return result.text;
}

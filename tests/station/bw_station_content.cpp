// The content page's commands: changes of content records, new content with
// its first screen, new screens and templates, and the change histories and reports of a content. What
// is accepted is stored and announced by sync logs, as a station does.
#include "bw_station.h"

namespace {

QString element(const QString &tag, const QString &value)
{
    return QLatin1Char('<') + tag + QLatin1Char('>') + value + QStringLiteral("</") + tag + QLatin1Char('>');
}

const int most_entries = 50000;
const int most_tags = 500;

}  // namespace

void bw_station::add_content_commands()
{
    commands.insert(QStringLiteral("editor_content_change"), &bw_station::content_change);
    commands.insert(QStringLiteral("editor_c_edit_change"), &bw_station::screen_change);
    commands.insert(QStringLiteral("editor_new_content"), &bw_station::new_content);
    commands.insert(QStringLiteral("editor_c_edit_create_screen"), &bw_station::create_screen);
}

// Each "contentN" block changes the listed tags of one stored record; the
// message is reported to the test whole, base64, for an exact comparison.
void bw_station::content_change(s_station_request &request)
{
    if (!session_of(request))
        return;
    print(QStringLiteral("content_change ") + QString::fromLatin1(request.message.text.toUtf8().toBase64()));
    change_content_table(request, QStringLiteral("content_records"), QStringLiteral("content"));
}

// The screens' changes, "c_editN" blocks of the same shape.
void bw_station::screen_change(s_station_request &request)
{
    if (!session_of(request))
        return;
    change_content_table(request, QStringLiteral("content_edit"), QStringLiteral("c_edit"));
}

void bw_station::change_content_table(s_station_request &request, const QString &table_name, const QString &block)
{
    s_station_table *target = table(table_name);
    const qint64 logs_before = target ? target->logs.size() : 0;
    for (int n = 0; n < most_entries && target; ++n) {
        const bw_string entry(request.message.get_string(block + QString::number(n)));
        if (entry.is_empty())
            break;
        const QString bwid = entry.get_string(QStringLiteral("bwid"));
        if (!target->records.contains(bwid))
            continue;
        const bw_string list(entry.get_string(QStringLiteral("change_list")));
        const bw_string data(entry.get_string(QStringLiteral("change_data")));
        bw_string record(target->records.value(bwid));
        bw_string changed;
        QString tags;
        long long position = 0;
        for (int t = 0; t < most_tags; ++t) {
            const QString tag = list.get_from_list(position, QStringLiteral("tag"));
            if (tag.isEmpty())
                break;
            record.set(tag, data.get_string(tag));
            changed.set(tag, data.get_string(tag));
            tags += element(QStringLiteral("tag"), tag);
        }
        if (tags.isEmpty())
            continue;
        target->records.insert(bwid, record.text);
        add_log(*target, bwid, tags, changed.text);
        add_history(request, block, bwid, tags);
    }
    request.replies << QStringLiteral("<cmd>command_received</cmd>");
    // As the station tells every editor, this one too: the change's own logs
    // follow at once, before the sync this editor asks for.
    send_new_logs(request, table_name, logs_before);
}

// A screen or a screen template made by the editor, under the id the editor
// gave it, announced by a sync log as a station does. An id the station
// holds already, or a screen of a content it does not hold, is refused and
// nothing is made; a test makes it refuse any other by the fault "refuse".
void bw_station::create_screen(s_station_request &request)
{
    if (!session_of(request))
        return;
    s_station_table *screens = table(QStringLiteral("content_edit"));
    const s_station_table *records = table(QStringLiteral("content_records"));
    if (!screens || !records)
        return;
    const QString bwid = request.message.get_string(QStringLiteral("bwid"));
    bw_string screen(request.message.get_string(QStringLiteral("new_screen_data")));
    const QString owner = screen.get_string(QStringLiteral("content_id"));
    QString refusal;
    if (bwid.isEmpty() || screen.is_empty())
        refusal = QStringLiteral("no record");
    else if (screens->records.contains(bwid))
        refusal = QStringLiteral("the record exists");
    else if (owner != QLatin1String("bw_special_template") && !records->records.contains(owner))
        refusal = QStringLiteral("no such content");
    if (!refusal.isEmpty()) {
        print(QStringLiteral("refused ") + request.command + QLatin1Char(' ') + bwid);
        request.replies << QStringLiteral("<cmd>error</cmd>")
                               + element(QStringLiteral("explanation"), request.command + QStringLiteral(": ") + refusal);
        return;
    }
    const qint64 logs_before = screens->logs.size();
    screen.set(QStringLiteral("bwid"), bwid);
    screens->order.append(bwid);
    screens->records.insert(bwid, screen.text);
    add_log(*screens, bwid, QStringLiteral("<tag>create</tag>"), screen.text);
    print(QStringLiteral("new_screen ") + bwid);
    request.replies << QStringLiteral("<cmd>command_received</cmd>");
    send_new_logs(request, QStringLiteral("content_edit"), logs_before);
}

// The new record gets an id of the station's; its first screen becomes a
// screen record of its own, named in the record's screen list. Both come to
// the editor by a sync update ahead of the reply, or with option
// "new_content_late" "1" only by the next sync, after the reply.
void bw_station::new_content(s_station_request &request)
{
    if (!session_of(request))
        return;
    s_station_table *records = table(QStringLiteral("content_records"));
    s_station_table *screens = table(QStringLiteral("content_edit"));
    if (!records || !screens)
        return;
    const qint64 records_before = records->logs.size();
    const qint64 screens_before = screens->logs.size();
    bw_string content(request.message.get_string(QStringLiteral("new_content")));
    // A station keeps content names unique, whatever their case.
    const QString name = content.get_string(QStringLiteral("name")).toLower();
    for (const QString &stored : std::as_const(records->records))
        if (bw_string(stored).get_string(QStringLiteral("name")).toLower() == name) {
            request.replies << QStringLiteral("<cmd>error</cmd>")
                                   + element(QStringLiteral("explanation"),
                                             request.command + QStringLiteral(": the name is not unique"));
            return;
        }
    const QString screen_text = content.get_string(QStringLiteral("first_bw_screen"));
    content.remove(QStringLiteral("first_bw_screen"));
    const QString bwid = QStringLiteral("c-new-") + QString::number(records->order.size() + 1);
    content.set(QStringLiteral("bwid"), bwid);
    if (!screen_text.isEmpty()) {
        bw_string screen(screen_text);
        const QString screen_id = QStringLiteral("screen-new-") + QString::number(screens->order.size() + 1);
        screen.set(QStringLiteral("bwid"), screen_id);
        screen.set(QStringLiteral("content_id"), bwid);
        screens->order.append(screen_id);
        screens->records.insert(screen_id, screen.text);
        add_log(*screens, screen_id, QStringLiteral("<tag>create</tag>"), screen.text);
        content.set(QStringLiteral("screen_list"), screen_id);
    }
    records->order.append(bwid);
    records->records.insert(bwid, content.text);
    add_log(*records, bwid, QStringLiteral("<tag>create</tag>"), content.text);
    // Its history begins with its creation by the user who made it.
    add_history(request, QStringLiteral("content"), bwid, QStringLiteral("<tag>create</tag>"));
    print(QStringLiteral("new_content ") + bwid);
    // The new records reach the editor before the reply, which finds them.
    if (options.value(QStringLiteral("new_content_late")) != QLatin1String("1")) {
        QStringList chunks = sync_chunk(*records, records_before - 1);
        if (screens->logs.size() > screens_before)
            chunks += sync_chunk(*screens, screens_before - 1);
        request.replies << QStringLiteral("<cmd>sync_update</cmd>")
                               + element(QStringLiteral("bw_data"), QString::fromLatin1(package(chunks.join(QString()))));
    }
    request.replies << QStringLiteral("<cmd>db_content_created</cmd>") + element(QStringLiteral("bwid"), bwid)
                           + element(QStringLiteral("data_changed"), content.text);
}


// The stand-in station's fixture database, its sync logs, the packages it
// sends, and the test's commands that change it.
#include "bw_station.h"

namespace {
const QString separator = QStringLiteral("bwv66qk\n\n");
const QString marker = QStringLiteral("bw8e334bjn");

QString element(const QString &tag, const QString &value)
{
    return QLatin1Char('<') + tag + QLatin1Char('>') + value + QStringLiteral("</") + tag + QLatin1Char('>');
}

QString padding(int length)
{
    QString text;
    while (text.length() < length)
        text += QStringLiteral("Notes kept by the station about this user. ");
    return text.left(length);
}
}

void bw_station::make_fixture(int extra_users)
{
    settings_logs.name = QStringLiteral("settings");
    const struct
    {
        const char *name;
        qint64 rows_per_block;
    } kinds[] = {{"accounts", 1000}, {"content_records", 100}, {"content_edit", 100}, {"usergroups", 100}, {"users", 100}};
    for (const auto &kind : kinds) {
        s_station_table fresh;
        fresh.name = QLatin1String(kind.name);
        fresh.rows_per_block = kind.rows_per_block;
        tables.append(fresh);
    }
    const auto add = [this](const QString &name, const QString &record) {
        s_station_table *target = table(name);
        const QString bwid = bw_string(record).get_string(QStringLiteral("bwid"));
        target->order.append(bwid);
        target->records.insert(bwid, record);
    };

    settings.text = element(QStringLiteral("db_name"), QLatin1String(db_name))
                    + element(QStringLiteral("service_name"), QStringLiteral("Stand-in station"))
                    + element(QStringLiteral("editor_do_not_save_password"), QStringLiteral("0"))
                    // The pages a role may open, as a station keeps them:
                    // database managers all of theirs, the roles below none
                    // until a test grants them.
                    + element(QStringLiteral("editor_pages"),
                              QStringLiteral("<database_manager_access><content_page>1</content_page>"
                                             "<users_page>1</users_page><user_groups_page>1</user_groups_page>"
                                             "<accounts_page>1</accounts_page><analysis_page>1</analysis_page>"
                                             "<database_page>1</database_page></database_manager_access>"))
                    + element(QStringLiteral("date_format"), QStringLiteral("dd/MM/yyyy"))
                    + element(QStringLiteral("organisation"), QStringLiteral("The stand-in school of the tests"))
                    + home_settings();
    settings.text += users_settings();
    settings.text += user_results_settings();
    settings.text += pass_colour_settings();

    // A station's accounts begin with the one that stands for any account:
    // special, so pages list it first and never change it.
    add(QStringLiteral("accounts"),
        QStringLiteral("<bwid>any_account</bwid><name>Any account</name><special>1</special><status>1</status>"));
    // An account counts its users and results, as a station keeps them.
    add(QStringLiteral("accounts"), QStringLiteral("<bwid>ac-1</bwid><name>Main account</name><status>1</status>"
                                                   "<number_of_users>%1</number_of_users>"
                                                   "<number_of_results>0</number_of_results>")
                                        .arg(4 + extra_users));
    add(QStringLiteral("accounts"), QStringLiteral("<bwid>ac-2</bwid><name>Closed account</name><status>0</status>"
                                                   "<number_of_users>1</number_of_users>"
                                                   "<number_of_results>0</number_of_results>"));
    // A group's or content's accounts are a list, one "<a>" each, where a
    // user's account is one bare id.
    add(QStringLiteral("usergroups"),
        QStringLiteral("<bwid>ug-1</bwid><name>Group one</name><status>1</status><account_id><a>ac-1</a></account_id>"));
    add(QStringLiteral("usergroups"),
        QStringLiteral("<bwid>ug-2</bwid><name>Group two</name><status>1</status><account_id><a>ac-1</a></account_id>"));
    add(QStringLiteral("content_records"),
        QStringLiteral("<bwid>c-1</bwid><name>First exam</name><c_type>1</c_type><status>1</status><account_id><a>ac-1</a></account_id>"
                       "<screen_list>screen-1,screen-2</screen_list>"));
    add(QStringLiteral("content_records"),
        QStringLiteral("<bwid>c-2</bwid><name>A survey</name><c_type>2</c_type><status>1</status><account_id><a>ac-1</a></account_id>"));
    add(QStringLiteral("content_edit"), QStringLiteral("<bwid>screen-1</bwid><content_id>c-1</content_id><title>Welcome</title>"));
    add(QStringLiteral("content_edit"), QStringLiteral("<bwid>screen-2</bwid><content_id>c-1</content_id><title>Question</title>"));

    const struct
    {
        const char *bwid, *username, *account;
        int type, status;
    } users[] = {
        {"u-admin", "admin", "ac-1", 5, 1},       {"u-manager", "manager", "ac-1", 4, 1},
        {"u-inactive", "inactive", "ac-1", 4, 0}, {"u-closed", "closed", "ac-2", 4, 1},
        {"u-candidate", "candidate", "ac-1", 1, 1},
    };
    for (const auto &user : users) {
        add(QStringLiteral("users"),
            element(QStringLiteral("bwid"), QLatin1String(user.bwid))
                + element(QStringLiteral("username"), QLatin1String(user.username))
                + element(QStringLiteral("user_type"), QString::number(user.type))
                + element(QStringLiteral("status"), QString::number(user.status))
                + element(QStringLiteral("account_id"), QLatin1String(user.account))
                + element(QStringLiteral("first_name"), QLatin1String(user.username))
                + element(QStringLiteral("last_name"), QStringLiteral("Fixture")));
        passwords.insert(QLatin1String(user.username), QStringLiteral("secret"));
    }
    // Generated users, about 400 characters each, as a real station's are.
    for (int i = 0; i < extra_users; ++i) {
        const QString number = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
        add(QStringLiteral("users"),
            element(QStringLiteral("bwid"), QStringLiteral("u-") + number)
                + element(QStringLiteral("username"), QStringLiteral("user") + number)
                + element(QStringLiteral("user_type"), QStringLiteral("1"))
                + element(QStringLiteral("status"), QStringLiteral("1"))
                + element(QStringLiteral("account_id"), QStringLiteral("ac-1"))
                + element(QStringLiteral("user_groups"), QStringLiteral("<g>ug-1</g>"))
                + element(QStringLiteral("first_name"), QStringLiteral("First") + number)
                + element(QStringLiteral("last_name"), QStringLiteral("Last") + number)
                + element(QStringLiteral("user_email_address"), QStringLiteral("user") + number
                                                                    + QStringLiteral("@example.org"))
                + element(QStringLiteral("notes"), padding(180)));
    }
}

s_station_table *bw_station::table(const QString &name)
{
    for (s_station_table &candidate : tables)
        if (candidate.name == name)
            return &candidate;
    return nullptr;
}

void bw_station::add_log(s_station_table &target, const QString &bwid, const QString &tags, const QString &data)
{
    s_station_log log;
    log.number = target.logs.size();
    log.entry = element(QStringLiteral("bwid"), bwid) + element(QStringLiteral("log_num"), QString::number(log.number))
                + element(QStringLiteral("tags_changed"), tags) + element(QStringLiteral("data_changed"), data);
    target.logs.append(log);
    whole_database.clear();
    whole_database_no_edits.clear();
}

// One chunk per block file. The lines take the three forms in turn: plain
// tagged text, base64, and enciphered behind the marker.
QStringList bw_station::table_chunks(const s_station_table &source) const
{
    QStringList chunks;
    bw_encrypt line_cipher;
    line_cipher.initialize();
    for (qint64 first = 0; first < source.order.size(); first += source.rows_per_block) {
        QStringList lines;
        for (qint64 row = first; row < qMin<qint64>(first + source.rows_per_block, source.order.size()); ++row) {
            const QString record = source.records.value(source.order.at(row));
            if (record.isEmpty())
                lines << QString();
            else if (row % 3 == 0)
                lines << record;
            else if (row % 3 == 1)
                lines << QString::fromLatin1(record.toUtf8().toBase64());
            else
                lines << marker + QString::fromLatin1(line_cipher.encrypt_string(record));
        }
        chunks << QStringLiteral("<bw_chunk><transfer>table</transfer>")
                      + element(QStringLiteral("table_type"), source.name)
                      + element(QStringLiteral("t_num"), QString::number(first / source.rows_per_block))
                      + element(QStringLiteral("table_data"), lines.join(separator)) + QStringLiteral("</bw_chunk>");
    }
    return chunks;
}

QString bw_station::sync_position_chunk(const s_station_table &source) const
{
    return QStringLiteral("<bw_chunk><transfer>table</transfer>") + element(QStringLiteral("table_type"), source.name)
           + element(QStringLiteral("t_num"), QStringLiteral("-20"))
           + element(QStringLiteral("sync_position"),
                     QStringLiteral("<sync_log>") + element(QStringLiteral("db_name"), QLatin1String(db_name))
                         + element(QStringLiteral("table_name"), source.name)
                         + element(QStringLiteral("max"), QString::number(source.logs.size() - 1))
                         + element(QStringLiteral("min"), QStringLiteral("0")) + QStringLiteral("</sync_log>"))
           + QStringLiteral("</bw_chunk>");
}

// The logs after the editor's last one, led by the table's lowest log number,
// in chunks that stay below the editor's limit of entries per chunk.
QStringList bw_station::sync_chunk(const s_station_table &source, qint64 after) const
{
    const int logs_per_chunk = 1000;
    const QString head = QStringLiteral("<bw_chunk><transfer>sync</transfer>") + element(QStringLiteral("sync_type"), source.name)
                         + element(QStringLiteral("bw_db_name"), QLatin1String(db_name));
    QStringList chunks;
    QString chunk = head + QStringLiteral("<bw_sync_data><bwid>min</bwid><min>0</min></bw_sync_data>");
    int in_chunk = 0;
    for (const s_station_log &log : source.logs) {
        if (log.number <= after)
            continue;
        if (in_chunk == logs_per_chunk) {
            chunks << chunk + QStringLiteral("</bw_chunk>");
            chunk = head;
            in_chunk = 0;
        }
        chunk += element(QStringLiteral("bw_sync_data"), log.entry);
        ++in_chunk;
    }
    return chunks << chunk + QStringLiteral("</bw_chunk>");
}

QString bw_station::settings_chunk() const
{
    return QStringLiteral("<bw_chunk><transfer>table</transfer><table_type>settings</table_type><t_num>-30</t_num>")
           + element(QStringLiteral("table_data"), settings.text) + QStringLiteral("</bw_chunk>");
}

QByteArray bw_station::package(const QString &text)
{
    return qCompress(text.toUtf8()).toBase64();
}

QList<QByteArray> bw_station::packs_of(const QStringList &chunks) const
{
    QList<QByteArray> packs;
    for (qsizetype i = 0; i < chunks.size(); i += chunks_per_pack)
        packs << package(chunks.mid(i, chunks_per_pack).join(QString()));
    return packs;
}

QList<QByteArray> bw_station::whole_database_packs(bool with_edits)
{
    QList<QByteArray> &cached = with_edits ? whole_database : whole_database_no_edits;
    if (!cached.isEmpty())
        return cached;
    QStringList chunks;
    chunks << settings_chunk();
    for (const s_station_table &source : std::as_const(tables)) {
        if (!with_edits && source.name == QLatin1String("content_edit"))
            continue;
        chunks << table_chunks(source) << sync_position_chunk(source);
    }
    cached = packs_of(chunks);
    return cached;
}

// What the editor lacks, by its sync logs: the logs after its last one, or the
// whole table when it has no position for it and may take one.
namespace {
// The last log of the table the editor says it has seen: -1 for none, -2
// when it names no position for the table.
qint64 seen_position(const bw_string &sync_data, const char *db_name, const QString &table_name)
{
    long long position = 0;
    for (;;) {
        const bw_string log(sync_data.get_from_list(position, QStringLiteral("sync_log")));
        if (log.is_empty())
            return -2;
        if (log.get_string(QStringLiteral("db_name")) == QLatin1String(db_name)
            && log.get_string(QStringLiteral("table_name")) == table_name)
            return log.get_int(QStringLiteral("max"), -1);
    }
}
}  // namespace

QStringList bw_station::sync_chunks(const bw_string &sync_data, bool with_edits, bool whole_when_unknown) const
{
    QStringList chunks;
    for (const s_station_table &source : tables) {
        if (!with_edits && source.name == QLatin1String("content_edit"))
            continue;
        const qint64 after = seen_position(sync_data, db_name, source.name);
        if (after == -2) {
            if (whole_when_unknown)
                chunks << table_chunks(source) << sync_position_chunk(source);
        } else if (after < source.logs.size() - 1) {
            chunks << sync_chunk(source, after);
        }
    }
    // The settings come whole with a download; their changes since, as logs
    // from the editor's last one (an editor without one has seen none).
    const qint64 settings_after = qMax<qint64>(-1, seen_position(sync_data, db_name, settings_logs.name));
    if (settings_after < settings_logs.logs.size() - 1)
        chunks << sync_chunk(settings_logs, settings_after);
    return chunks;
}

// The test's changes to the fixture, each kept as a sync log.

void bw_station::create_record(s_station_request &request)
{
    s_station_table *target = table(request.message.get_string(QStringLiteral("table")));
    bw_string fields(request.message.get_string(QStringLiteral("record")));
    const QString bwid = fields.get_string(QStringLiteral("bwid"));
    if (!target || bwid.isEmpty())
        return;
    // A user the test makes may log on with the password it gives; the
    // record, as a station's, does not keep it.
    const QString password = fields.get_string(QStringLiteral("password"));
    if (target->name == QLatin1String("users") && !password.isEmpty()) {
        passwords.insert(fields.get_string(QStringLiteral("username")), password);
        fields.remove(QStringLiteral("password"));
    }
    const QString record = fields.text;
    target->order.append(bwid);
    target->records.insert(bwid, record);
    add_log(*target, bwid, QStringLiteral("<tag>create</tag>"), record);
}

// An account's count of its users or results, one more, as a change of the
// account the editors hear of.
void bw_station::count_on_account(const QString &account, const QString &counter)
{
    s_station_table *accounts = table(QStringLiteral("accounts"));
    if (account.isEmpty() || !accounts->records.contains(account))
        return;
    bw_string counted(accounts->records.value(account));
    const QString count = QString::number(counted.get_int(counter, 0) + 1);
    counted.set(counter, count);
    accounts->records.insert(account, counted.text);
    add_log(*accounts, account, element(QStringLiteral("tag"), counter), element(counter, count));
}

void bw_station::amend_record(s_station_request &request)
{
    const QString table_name = request.message.get_string(QStringLiteral("table"));
    s_station_table *target = table(table_name);
    const QString bwid = request.message.get_string(QStringLiteral("bwid"));
    const QString tag = request.message.get_string(QStringLiteral("tag"));
    if (table_name == settings_logs.name && !tag.isEmpty()) {
        // A setting changed elsewhere reaches every editor in its next sync.
        const QString value = request.message.get_string(QStringLiteral("value"));
        settings.set(tag, value);
        bw_string changed;
        changed.set(tag, value);
        add_log(settings_logs, settings_logs.name, element(QStringLiteral("tag"), tag), changed.text);
        return;
    }
    if (!target || !target->records.contains(bwid) || tag.isEmpty())
        return;
    const QString value = request.message.get_string(QStringLiteral("value"));
    bw_string record(target->records.value(bwid));
    record.set(tag, value);
    target->records.insert(bwid, record.text);
    // A dotted tag's value goes inside its blocks, as a station's notice carries it.
    bw_string changed;
    changed.set(tag, value);
    add_log(*target, bwid, element(QStringLiteral("tag"), tag), changed.text);
}

// A record as the station holds it, for a test to read: one line
// "record <base64>" before the answer, empty when there is none.
void bw_station::show_record(s_station_request &request)
{
    const s_station_table *target = table(request.message.get_string(QStringLiteral("table")));
    const QString text = target ? target->records.value(request.message.get_string(QStringLiteral("bwid"))) : QString();
    print(QStringLiteral("record ") + QString::fromLatin1(text.toUtf8().toBase64()));
}

void bw_station::delete_record(s_station_request &request)
{
    s_station_table *target = table(request.message.get_string(QStringLiteral("table")));
    const QString bwid = request.message.get_string(QStringLiteral("bwid"));
    if (!target || !target->records.contains(bwid))
        return;
    target->records.remove(bwid);
    add_log(*target, bwid, QStringLiteral("<tag>delete_record</tag>"), QString());
}

// Many changes at once, for the benchmarks: every tenth a new record, the
// others a new "notes" of a record spread over the table.
void bw_station::change_many(s_station_request &request)
{
    s_station_table *target = table(request.message.get_string(QStringLiteral("table")));
    const qint64 count = request.message.get_int(QStringLiteral("count"), 0);
    if (!target || target->order.isEmpty())
        return;
    const qint64 existing = target->order.size();
    for (qint64 i = 0; i < count; ++i) {
        if (i % 10 == 0) {
            const QString bwid = QStringLiteral("%1-new-%2").arg(target->name).arg(i);
            const QString record = element(QStringLiteral("bwid"), bwid) + element(QStringLiteral("status"), QStringLiteral("1"))
                                   + element(QStringLiteral("notes"), padding(300));
            target->order.append(bwid);
            target->records.insert(bwid, record);
            add_log(*target, bwid, QStringLiteral("<tag>create</tag>"), record);
            continue;
        }
        const QString bwid = target->order.at((i * 7919) % existing);
        const QString value = QStringLiteral("changed %1 ").arg(i) + padding(60);
        bw_string record(target->records.value(bwid));
        record.set(QStringLiteral("notes"), value);
        target->records.insert(bwid, record.text);
        add_log(*target, bwid, element(QStringLiteral("tag"), QStringLiteral("notes")),
                element(QStringLiteral("notes"), value));
    }
}

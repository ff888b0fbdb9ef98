// The connection object: construction, the reply-name table and the personal
// database's set-up.
#include "bw4editor/connection/bw_connect.h"

#include <QDir>
#include <QFile>

#include "core/log/bw_private_folder.h"

// Builds a connection in one of two forms and takes it down again. The record's "connection_id"
// decides: "local_id" makes the personal database, which gets its folder, template and settings
// and counts as connected at once, while another id makes a station connection with timers and a
// socket that starts disconnected. Both forms share the record, the cipher, the labels and the
// reply-name lookup, so these are set up before the two part. The copying helpers fill a new
// personal folder and leave files already there alone, so an interrupted copy can be taken up
// again.
const char *const bw_connect::personal_database_id = "local_id";
const char *const bw_connect::editor_version = "4.0.700";

namespace {
// The constructor loads these pairs into a hash, so their order is free and need not follow the
// enum's. The spelling matters: a reply is matched by this exact text, including "acknowleged" and
// the names that carry the "ed_" prefix themselves.
const struct
{
    const char *name;
    e_ed_call kind;
} reply_name_table[] = {
    {"", ed_none},
    {"host_not_found", ed_host_not_found},
    {"log_on_successful", ed_log_on_successful},
    {"log_on_failed", ed_log_on_failed},
    {"log_on_failed_account_inactive", ed_log_on_failed_account_inactive},
    {"log_on_failed_user_inactive", ed_log_on_failed_user_inactive},
    {"log_on_failed_too_low", ed_log_on_failed_too_low},
    {"log_on_failed_too_many_users", ed_log_on_failed_too_many_users},
    {"stay_alive_acknowleged", ed_stay_alive_acknowleged},
    {"sync_update", ed_sync_update},
    {"sync_request_being_prepared", ed_sync_request_being_prepared},
    {"download_packets_available", ed_download_packets_available},
    {"data_package", ed_data_package},
    {"db_change_data", ed_db_change_data},
    {"db_user_activity_data", ed_db_user_activity_data},
    {"db_users_created", ed_db_users_created},
    {"db_user_groups_created", ed_db_user_groups_created},
    {"db_accounts_created", ed_db_accounts_created},
    {"db_content_created", ed_db_content_created},
    {"db_individual_results", ed_db_individual_results},
    {"new_preview_feedback", ed_new_preview_feedback},
    {"new_version_feedback", ed_new_version_feedback},
    {"ed_content_download", ed_content_download},
    {"ed_log_request", ed_log_request},
    {"ed_report_request", ed_report_request},
    {"live_result_summary_update", ed_live_result_summary_update},
    {"db_user_pause", ed_db_user_pause},
    {"db_force_pause_ruid", ed_db_force_pause_ruid},
    {"db_force_finish_ruid", ed_db_force_finish_ruid},
    {"db_user_log_on", ed_db_user_log_on},
    {"db_user_log_off", ed_db_user_log_off},
    {"db_amend_result", ed_db_amend_result},
    {"db_cancel_resurrect_result", ed_db_cancel_resurrect_result},
    {"command_received", ed_command_received},
    {"part_received", ed_part_received},
    {"log_off_accepted", ed_log_off_accepted},
    {"logged_on_elsewhere", ed_logged_on_elsewhere},
    {"status_information", ed_status_information},
    {"db_warning", ed_db_warning},
    {"error", ed_error},
};

const char *const template_subfolders[] = {"styles", "content_records", "content_edit"};

// One file copied into the folder held open, through no link, unless one
// stands at its name there already.
void copy_file(const QString &from, bw_private_folder &target, const QString &name)
{
    QFile file(from);
    // The target is checked first, so a file already there is never overwritten. A source that
    // cannot be opened is passed over without a word.
    if (target.exists(name) || !file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    // A short write makes the callback return false, so success is reported only when the byte
    // count written equals the count read.
    target.write_file(name, [&bytes](QIODevice &out) { return out.write(bytes) == bytes.size(); }, true);
}

// Copies the files of one folder into another, never replacing a file.
void copy_files(const QString &from, const QString &to)
{
    const QDir source(from);
    bw_private_folder target;
    if (!target.open(to, true))
        return;
    // Only names of files come back, dot files included; folders are left to the caller. A missing
    // source folder gives an empty list, so nothing is copied.
    for (const QString &name : source.entryList(QDir::Files | QDir::Hidden, QDir::Unsorted))
        copy_file(from + QLatin1Char('/') + name, target, name);
}
}

// The flag open_later matters to the personal database alone; a station connection ignores it.
bw_connect::bw_connect(QObject *parent, QString record, unsigned short number,
                       QString databases_folder, QString labels, bool open_later)
    : QObject(parent),
      state(cs_disconnected),
      button_enabled(true),
      pack_count(0),
      next_pack_number(0),
      sync_running(false),
      sync_awaits_packs(false),
      progress_value(0),
      failed_pack_count(0),
      visible_ticks(0),
      user_type(0),
      connection_number(number),
      end_marker_matcher(QByteArray("<bw_ed_end>")),
      web_page_matcher(QByteArray("</html>")),
      keys_received(false),
      label_texts(labels),
      enciphering_on(true),
      upload_part_counter(-1),
      platform_text("16")
{
    // The list is shared by the connections and holds plain pointers, so the destructor must take
    // this one out again.
    live_connections().append(this);
    // Only the value 1 leaves enciphering on; 0 or 2, for example, turns it off.
    enciphering_on = label_texts.get_int(QStringLiteral("bw_use_editor_encryption"), 1) == 1;
    connection_record = bw_string(record);
    if (!enciphering_on)
        connection_record.log_event(ls_warning,
                                    QStringLiteral("Editor communication class started in a debug, "
                                                   "no-encryption mode."),
                                    le_editor);
    // This must come before anything is deciphered, such as the personal settings further down.
    cipher.initialize();

    database_cache.personal_database =
        connection_record.get_string(QStringLiteral("connection_id"))
        == QLatin1String(personal_database_id);

    if (database_cache.personal_database) {
        // The trailing slash is needed, because file names are appended to this path directly.
        database_cache.database_folder =
            connection_record.find_folder(ft_home_hidden) + QStringLiteral("Brenwick/personal_db/");
        bw_string::make_folder(database_cache.database_folder);
        // The settings file is the mark of a copy that reached its end, since it is copied last.
        // If the editor stops half-way, the next start finds no mark, runs the copy again and
        // skips the files already there.
        if (!bw_private_folder::exists_path(database_cache.database_folder + QStringLiteral("db.bweset")))
            copy_personal_template();
        // It holds this user's contents and results: also what an older
        // version made open to others is closed.
        bw_string::make_private_tree(database_cache.database_folder);
    } else {
        // The order counts: the list is read from this folder, the station's own folder is then
        // chosen with its help, and kept files are adopted once that folder is known.
        database_cache.databases_folder = databases_folder;
        read_database_list();
        get_database_path();
        adopt_connection_kept_files();
    }

    // Filled before the personal database returns early, so both forms have it. A name entered
    // twice in the table would end up with its later kind.
    for (const auto &entry : reply_name_table)
        reply_names.insert(QLatin1String(entry.name), entry.kind);

    if (database_cache.personal_database) {
        display.status_text = label(QStringLiteral("connected_label"));
        display.button_text = QStringLiteral("-");
        button_enabled = false;
        // Nobody logs on here, so the type is set by hand; left at 0 it would mean that no user is
        // logged on.
        user_type = 4;
        bw_string settings;
        settings.load_file(database_cache.database_folder + QStringLiteral("db.bweset"));
        // The two names below are read from this deciphered text, so it has to be in place first.
        database_cache.database_settings.text = cipher.decrypt_to_string(settings.text.toUtf8());
        database_cache.database_name =
            database_cache.database_settings.get_string(QStringLiteral("db_name"));
        database_cache.service_name =
            database_cache.database_settings.get_string(QStringLiteral("service_name"));
        state = cs_connected;
        // When the tables open here, connection_update is emitted before the caller holds the
        // pointer, so the caller must read the state itself.
        if (!open_later)
            open_personal_database();
        // The timers and the socket stay null for the personal database; code that both forms
        // reach has to allow for that.
        return;
    }

    // The timers are children of this object and go with it. None is started here, and
    // reply_timer, unlike the others, gets no interval yet.
    visible_timer = new QTimer(this);
    visible_timer->setInterval(visible_interval);
    connect(visible_timer, &QTimer::timeout, this, &bw_connect::visible_timer_slot);
    activity_timer = new QTimer(this);
    activity_timer->setInterval(activity_interval);
    connect(activity_timer, &QTimer::timeout, this, &bw_connect::activity_timer_slot);
    reply_timer = new QTimer(this);
    connect(reply_timer, &QTimer::timeout, this, &bw_connect::call_timer_slot);
    sleep_timer = new QTimer(this);
    sleep_timer->setInterval(sleep_interval);
    connect(sleep_timer, &QTimer::timeout, this, &bw_connect::sleep_timer_slot);
    create_new_socket();
    display.status_text = label(QStringLiteral("disconnected_label"));
    display.button_text = label(QStringLiteral("connect_label"));
    button_enabled = true;
}

// The editor ends: a change still waiting for the socket is kept for the
// same user's next log-on, whichever road led here.
bw_connect::~bw_connect()
{
    // Taken out first, so that whatever walks the list from here on does not meet an object being
    // destroyed.
    live_connections().removeAll(this);
    // Only cs_deleted is exempt: a connection still in cs_deleting keeps its changes here.
    if (!database_cache.personal_database && state != cs_deleted)
        keep_unsent_changes();
}

QString bw_connect::label(const QString &key) const
{
    return label_texts.get_string(key);
}

// True means refused: the caller should stop, and the log already names the operation.
bool bw_connect::refuse_on_personal_database(const char *operation)
{
    if (!database_cache.personal_database)
        return false;
    connection_record.log_event(ls_warning,
                                QLatin1String(operation)
                                    + QStringLiteral(" called in connection object set for local "
                                                     "database."),
                                le_editor);
    return true;
}

// A new personal database starts from the template beside the program.
void bw_connect::copy_personal_template()
{
    const QString folder = database_cache.database_folder;
    const QString source = bw_string::program_folder() + QStringLiteral("/resources/pdb/");
    for (const char *name : template_subfolders)
        bw_string::make_folder(folder + QLatin1String(name));
    // Files are copied from each subfolder and from one level below it: "styles/a/b" arrives,
    // "styles/a/c/d" does not. Hidden folders are not listed here, though hidden files are copied.
    for (const char *name : template_subfolders) {
        const QString from = source + QLatin1String(name);
        const QString to = folder + QLatin1String(name);
        copy_files(from, to);
        for (const QString &sub : QDir(from).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bw_string::make_folder(to + QLatin1Char('/') + sub);
            copy_files(from + QLatin1Char('/') + sub, to + QLatin1Char('/') + sub);
        }
    }
    // Last: the settings there say the template is in place.
    bw_private_folder personal;
    // If the folder cannot be opened, the settings stay absent and the next start tries the copy
    // again.
    if (personal.open(folder))
        copy_file(source + QStringLiteral("db.bweset"), personal, QStringLiteral("db.bweset"));
}

void bw_connect::open_personal_database()
{
    // An open content_records table stands for all of them, so a second call does nothing.
    if (!database_cache.personal_database || content_records)
        return;
    // The two clean-ups need the tables open, and the signal comes after them so that its
    // receivers do not read records about to go.
    create_table(QStringLiteral("all"));
    delete_withdrawn_records();
    remove_unlisted_screens();
    emit connection_update();
}

// The main window's files: the configuration, the ports, the installation id
// and the passwords of the stored connections.
#include "bw4editor/window/bw4editor.h"

#include <QDir>
#include <QHash>
#include <QLocale>
#include <QUuid>

#include "bw4editor/window/bw_password_store.h"
#include "core/log/bw_private_folder.h"

#include <QCryptographicHash>
#include <QScopedValueRollback>
#include "bw4editor/window/bw_message.h"
#include "bw4editor/connection/bw_connections.h"

QString bw4editor::program_folder() const
{
    return bw_string::program_folder();
}

QString bw4editor::make_installation_id()
{
    QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    uuid.replace(QLatin1Char('-'), QLatin1Char('_'));
    return QStringLiteral("in_") + uuid + QLatin1Char('_')
           + QString::number(int(QLocale::system().territory()));
}

quint16 bw4editor::server_port() const
{
    return quint16(specification.get_int(QStringLiteral("local_server_port"), default_server_port));
}

void bw4editor::read_ports()
{
    bw_string ports;
    ports.load_file(update_state.program_folder + QLatin1String(ports_file));
    const auto read = [&](const QString &key, quint16 fallback) {
        const long long value = ports.get_int(key, fallback);
        // A value that is no port would wrap to another port, or to 0.
        if (value < 1 || value > 65535) {
            bw_string().log_event(ls_warning,
                                  QLatin1String(ports_file) + QStringLiteral(": ") + key + QStringLiteral(" is not a port: ")
                                      + ports.get_string(key) + QStringLiteral("; ")
                                      + QString::number(fallback) + QStringLiteral(" is used."),
                                  le_editor);
            return fallback;
        }
        return quint16(value);
    };
    const quint16 server = read(QStringLiteral("local_server_port"), default_server_port);
    const quint16 preview = read(QStringLiteral("local_preview_port"), default_preview_port);
    if (server == preview)
        message_window->display(specification.get_string(QStringLiteral("ports_equal_warning")));
    specification.set(QStringLiteral("local_server_port"), int(server));
    specification.set(QStringLiteral("local_preview_port"), int(preview));
}

QStringList bw4editor::stored_connection_records()
{
    const bw_string stored(configuration.get_string(QStringLiteral("db_connections")));
    QStringList records;
    long long position = 0;
    for (int i = 0; i < max_stored_connections; ++i) {
        const bw_string entry(stored.get_from_list(position, QStringLiteral("connection")));
        if (entry.is_empty())
            break;
        records << entry.get_string(QStringLiteral("connection_name")) + QStringLiteral("<connection>")
                       + entry.text + QStringLiteral("</connection>");
    }
    records.sort();
    stored_connection_count = int(records.size());
    if (specification.get_int(QStringLiteral("show_local_db"), 1) == 1)
        records.prepend(QStringLiteral("<connection><connection_name>")
                        + main_app_strings.get_string(QStringLiteral("local_db_label"))
                        + QStringLiteral("</connection_name><connection_id>")
                        + QLatin1String(bw_connect::personal_database_id)
                        + QStringLiteral("</connection_id></connection>"));
    return records;
}

// What the user set in the Connections window is on disk as soon as it is
// set, whole and at once: a killed editor loses none of it. The secrets wait
// for the typing to settle: a password is typed a letter at a time, and the
// keyring may take seconds to answer.
void bw4editor::store_connections()
{
    configuration.set(QStringLiteral("db_connections"), connections_for_configuration(false));
    save_configuration();
    if (!keyring_timer) {
        keyring_timer = new QTimer(this);
        keyring_timer->setSingleShot(true);
        keyring_timer->setInterval(keyring_settle_ms);
        connect(keyring_timer, &QTimer::timeout, this, &bw4editor::store_secrets_slot);
    }
    keyring_timer->start();
}

void bw4editor::store_secrets_slot()
{
    if (keyring_timer)
        keyring_timer->stop();
    // Called again while the keyring is awaited: once more after this one.
    if (storing_secrets) {
        keyring_timer->start();
        return;
    }
    const QScopedValueRollback<bool> storing(storing_secrets, true);
    configuration.set(QStringLiteral("db_connections"), connections_for_configuration(true));
    save_configuration();
}

namespace {
QByteArray digest_of(const QString &secret)
{
    return QCryptographicHash::hash(secret.toUtf8(), QCryptographicHash::Sha256);
}
}

bool bw4editor::keep_secret(const QString &key, const QString &value, QString *why)
{
    const QByteArray digest = digest_of(value);
    const auto held = keyring_holds.constFind(key);
    if (held != keyring_holds.cend() && held.value() == digest)
        return true;
    if (!bw_password_store::write(key, value, why))
        return false;
    keyring_holds.insert(key, digest);
    return true;
}

// Removed every time: a removal asks nothing of the user, and what another
// run left under the key goes as well.
void bw4editor::forget_secret(const QString &key)
{
    if (bw_password_store::remove(key))
        keyring_holds.insert(key, digest_of(QString()));
}

bool bw4editor::save_configuration()
{
    QString why = configuration_refusal;
    if (why.isEmpty()) {
        // Only the owner may read it: it says where the user connects and as whom.
        const QByteArray bytes = cipher.encrypt_string(configuration.text);
        const bw_string::s_written written = bw_private_folder::write_path(
            data_folder + QStringLiteral("configuration.bwc"),
            [&bytes](QIODevice &file) { return file.write(bytes) == bytes.size(); }, true);
        if (written.ok())
            return true;
        why = written.refusal == bw_string::wr_link_in_way ? data_folder + QStringLiteral("configuration.bwc: a link stands in its way")
                                                           : written.words;
        bw_string().log_event(ls_critical, QStringLiteral("The configuration could not be written: ") + why, le_editor);
    }
    // Told once for each reason, not at every change: what was set in this
    // run is lost at its end unless the user mends the file.
    if (why != save_failure_told && message_window) {
        save_failure_told = why;
        message_window->display(bw_string::filled(specification.get_string(QStringLiteral("configuration_not_saved")),
                                                  {{QStringLiteral("__why__"), why}}));
    }
    return false;
}

void bw4editor::tell_data_folder_refusals()
{
    const QPointer<bw4editor> window(this);
    bw_private_folder::set_teller([window](const QString &refusal) {
        if (window && window->message_window)
            window->message_window->display(window->data_folder_words({refusal}));
    });
}

QString bw4editor::data_folder_words(const QStringList &refusals) const
{
    // The folder named is the one the first refusal lies in: the data folder,
    // or the databases folder an installation sets apart from it.
    const QString root = QDir::cleanPath(databases_root);
    const bool in_root = !refusals.isEmpty() && !databases_root.isEmpty()
                         && (refusals.first() == root || refusals.first().startsWith(root + QLatin1Char('/'))
                             || refusals.first().startsWith(root + QLatin1Char(':')));
    return bw_string::filled(specification.get_string(QStringLiteral("data_folder_refused")),
                             {{QStringLiteral("__folder__"), in_root ? databases_root : data_folder},
                              {QStringLiteral("__refusals__"), refusals.join(QLatin1Char('\n'))}});
}

// Passwords and the proxy's log-in live in the keyring. A configuration from
// an older copy that still holds them has them moved there and is written
// again without them.
void bw4editor::move_passwords_to_keyring()
{
    const QStringList fields = bw_password_store::secret_fields();
    bool found_stored_secret = false;
    // The connections whose secret the keyring did not take, and why: the
    // configuration is written without it all the same (it never holds one),
    // and says so, to be told when it is missed.
    QHash<QString, QString> not_kept;
    for (bw_connect *connection : std::as_const(connections)) {
        if (connection->database_cache.personal_database)
            continue;
        bw_string &record = connection->connection_record;
        const QString id = record.get_string(QStringLiteral("connection_id"));
        const bool forget_password = record.get_string(QStringLiteral("remember_password")) == QLatin1String("1");
        for (const QString &field : fields) {
            const QString key = bw_password_store::key_of(id, field);
            const QString value = record.get_string(field);
            if (!value.isEmpty()) {
                found_stored_secret = true;
                QString why;
                if (!id.isEmpty() && !(forget_password && field == QLatin1String(bw_password_store::password_field))
                    && !keep_secret(key, value, &why) && !not_kept.contains(id)) {
                    not_kept.insert(id, keyring_words(why));
                    bw_string().log_event(ls_warning,
                                          QStringLiteral("The keyring did not take a secret of a stored connection; "
                                                         "it is kept for this run only."),
                                          le_editor);
                }
            }
        }
    }
    if (!found_stored_secret)
        return;
    const bw_string stored(configuration.get_string(QStringLiteral("db_connections")));
    QString without = QStringLiteral("\n");
    long long position = 0;
    for (;;) {
        bw_string entry(stored.get_from_list(position, QStringLiteral("connection")));
        if (entry.is_empty())
            break;
        const QString why = not_kept.value(entry.get_string(QStringLiteral("connection_id")));
        if (!why.isEmpty())
            entry.set(QLatin1String(bw_record_tag::password_not_kept), why);
        without += QStringLiteral("<connection>") + without_secrets(entry).text + QStringLiteral("</connection>\n");
    }
    configuration.set(QStringLiteral("db_connections"), without);
    save_configuration();
}

// What the configuration no longer holds comes from the keyring without
// waiting for it: a keyring that is slow, or never answers, holds neither the
// window nor the page list. A field the user has typed meanwhile stays as typed.
void bw4editor::read_kept_secrets()
{
    const QStringList fields = bw_password_store::secret_fields();
    for (bw_connect *connection : std::as_const(connections)) {
        if (connection->database_cache.personal_database)
            continue;
        const QString id = connection->connection_record.get_string(QStringLiteral("connection_id"));
        if (id.isEmpty())
            continue;
        for (const QString &field : fields) {
            // Moved from an older configuration just now: there already.
            if (!connection->connection_record.get_string(field).isEmpty())
                continue;
            ++kept_secrets_unread;
            const QPointer<bw_connect> reading(connection);
            bw_password_store::read_later(
                this, bw_password_store::key_of(id, field),
                [this, reading, field, key = bw_password_store::key_of(id, field)](bool ok, const QString &kept,
                                                                                   const QString &) {
                    if (ok && !keyring_holds.contains(key))
                        keyring_holds.insert(key, digest_of(kept));
                    if (ok && !kept.isEmpty() && reading && connections.contains(reading.data())
                        && reading->connection_record.get_string(field).isEmpty())
                        reading->connection_record.set(field, kept);
                    kept_secret_read();
                });
        }
    }
    ++kept_secrets_unread;
    bw_password_store::check_later(this, [this](bool ok, const QString &, const QString &why) {
        keyring_problem = ok ? QString() : keyring_words(why);
        if (connections_dialog)
            connections_dialog->set_keyring_problem(keyring_problem);
        if (bw_password_store::given_up() && message_window)
            message_window->display(specification.get_string(QStringLiteral("keyring_given_up")));
        kept_secret_read();
    });
}

void bw4editor::kept_secret_read()
{
    if (--kept_secrets_unread > 0 || !log_on_waits_for_keyring)
        return;
    log_on_waits_for_keyring = false;
    log_on_at_start(std::exchange(log_ons_waiting, {}));
}

QString bw4editor::keyring_words(const QString &why) const
{
    return specification.get_string(why.isEmpty() ? QStringLiteral("keyring_no_answer") : why);
}

void bw4editor::tell_at_start()
{
    QStringList told;
    // What the data folder refused so far, and a configuration left unread:
    // nothing of it was used, nothing of it written over.
    QStringList refusals = bw_private_folder::told();
    for (const QString *refusal : {&databases_root_refusal, &data_folder_refusal})
        if (!refusal->isEmpty() && !refusals.contains(*refusal))
            refusals.prepend(*refusal);
    if (!refusals.isEmpty())
        told << data_folder_words(refusals);
    if (!configuration_refusal.isEmpty())
        told << bw_string::filled(specification.get_string(QStringLiteral("configuration_not_read")),
                                  {{QStringLiteral("__why__"), configuration_refusal}});
    // Kept changes belong to a station and a user: told once, naming the
    // connection of that user to the station if there is one, else the
    // first connection to it.
    struct s_waiting
    {
        QString connection;
        QString username;
        bool users_own = false;
    };
    QList<s_waiting> waiting;
    QHash<QString, qsizetype> waiting_at;
    for (bw_connect *connection : std::as_const(connections)) {
        if (connection->database_cache.personal_database)
            continue;
        const bw_string &record = connection->connection_record;
        const QString name = record.get_string(QLatin1String(bw_record_tag::connection_name));
        const QString why = record.get_string(QLatin1String(bw_record_tag::password_not_kept));
        if (!why.isEmpty() && record.get_string(QLatin1String(bw_record_tag::password)).isEmpty())
            told << bw_string::filled(specification.get_string(QStringLiteral("password_not_kept_at_start")),
                                      {{QStringLiteral("__connection__"), name}, {QStringLiteral("__why__"), why}});
        for (const QString &username : connection->usernames_with_kept_changes()) {
            const bool users_own = record.get_string(QStringLiteral("username")) == username;
            const QString key = connection->database_cache.database_folder + QLatin1Char('\n') + username;
            const auto at = waiting_at.constFind(key);
            if (at == waiting_at.cend()) {
                waiting_at.insert(key, waiting.size());
                waiting.append({name, username, users_own});
            } else if (users_own && !waiting[*at].users_own) {
                waiting[*at] = {name, username, true};
            }
        }
    }
    for (const s_waiting &kept : std::as_const(waiting))
        told << bw_string::filled(specification.get_string(QStringLiteral("changes_waiting_at_start")),
                                  {{QStringLiteral("__connection__"), kept.connection},
                                   {QStringLiteral("__username__"), kept.username}});
    if (!told.isEmpty() && message_window)
        message_window->display(told.join(QLatin1Char('\n')));
}

bw_string bw4editor::without_secrets(bw_string record)
{
    for (const QString &field : bw_password_store::secret_fields())
        if (!record.get_string(field).isEmpty())
            record.set(field, QString());
    return record;
}

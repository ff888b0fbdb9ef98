// The orderly end: pages saved, the configuration written, every connection
// logged off, then quit.
#include "bw4editor/window/bw4editor.h"

#include "bw4editor/exam_editor/bw_edit.h"

#include <QFile>
#include <QTimer>

#include "bw4editor/window/bw_password_store.h"
#include "bw4editor/connection/bw_connections.h"
#include "bw4editor/window/bw_quit_progress.h"
#include "core/log/bw_private_folder.h"

void bw4editor::closeEvent(QCloseEvent *event)
{
    event->ignore();
    // A start that stopped early has no docks and no connections to wait for.
    if (!started) {
        try_quit();
        return;
    }
    // The shut-down runs once: another close only brings its window forward.
    if (quitting) {
        if (quit_progress) {
            quit_progress->raise();
            quit_progress->activateWindow();
        }
        return;
    }
    // A refused text stays to be mended: the program does not quit over it,
    // and says so.
    for (bw_dock *dock : std::as_const(docks))
        if (dock->withholds_save(bw_dock::sp_quit))
            return;
    quitting = true;
    if (message_window)
        message_window->display(QString());

    if (isMaximized()) {
        configuration.set(QStringLiteral("window_maximized"), 1);
    } else {
        configuration.set(QStringLiteral("window_maximized"), 0);
        configuration.set(QStringLiteral("window_width"), width());
        configuration.set(QStringLiteral("window_height"), height());
        configuration.set(QStringLiteral("window_left"), pos().x());
        configuration.set(QStringLiteral("window_top"), pos().y());
    }

    QString all_docks;
    for (int i = 0; i < docks.size(); ++i) {
        bw_dock *dock = docks.at(i);
        if (i == 0) {
            all_docks += QStringLiteral("<base_dock_last_connection>") + dock->current_connection_id
                         + QStringLiteral("</base_dock_last_connection>\n<base_dock_display>\n")
                         + dock->get_display_levels() + QStringLiteral("\n</base_dock_display>");
            continue;
        }
        all_docks += QStringLiteral("\n<bw_dock>");
        if (dock->isFloating())
            all_docks += QStringLiteral("<docked>0</docked><height>%1</height><width>%2</width><x>%3</x><y>%4</y>")
                             .arg(dock->height())
                             .arg(dock->width())
                             .arg(dock->pos().x())
                             .arg(dock->pos().y());
        else
            all_docks += QStringLiteral("<docked>1</docked>");
        all_docks += QStringLiteral("\n<last_connection>") + dock->current_connection_id
                     + QStringLiteral("</last_connection>\n<dock_display>\n") + dock->get_display_levels()
                     + QStringLiteral("\n</dock_display>\n</bw_dock>");
        dock->show_summary();
    }
    configuration.set(QStringLiteral("all_docks"), all_docks);
    if (keyring_timer)
        keyring_timer->stop();
    configuration.set(QStringLiteral("db_connections"), connections_for_configuration());
    save_configuration();

    // The road every end of a session passes: each view's edit asked about,
    // then every connection logged off, what the station has not answered kept.
    bw_dock::end_sessions(docks, connections, bw_dock::se_quit);
    for (bw_connect *connection : std::as_const(connections)) {
        if (connection->database_cache.personal_database)
            continue;
        connect(connection, &bw_connect::connection_update, this, &bw4editor::try_quit,
                static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));
    }
    for (bw_dock *dock : std::as_const(docks))
        dock->get_connection_state();
    try_quit();
    bw_quit_progress *progress =
        new bw_quit_progress(this, specification.get_string(QStringLiteral("quit_progress_dialog_title")));
    progress->force_quit = [this] { end_program(); };
    progress->setModal(true);
    progress->show();
    quit_progress = progress;
}

// The passwords go to the keyring, or nowhere when they must not be kept; the
// configuration never holds them, nor the proxy's log-in.
QString bw4editor::connections_for_configuration(bool to_keyring)
{
    QString stored = QStringLiteral("\n");
    // A keyring's answer is awaited in an event loop of its own, in which the
    // list may change: the connections are those of the moment of the call.
    QList<QPointer<bw_connect>> current;
    for (bw_connect *connection : std::as_const(connections))
        current.append(connection);
    for (const QPointer<bw_connect> &connection : std::as_const(current)) {
        if (!connection || connection->state == cs_deleted || connection->state == cs_deleting
            || connection->database_cache.personal_database)
            continue;
        bw_string &record = connection->connection_record;
        // The station's ban holds for every user name.
        if (connection->database_cache.database_settings.get_int(QStringLiteral("editor_do_not_save_password")) == 1)
            record.set(QStringLiteral("remember_password"), QStringLiteral("1"));
        const QString id = record.get_string(QStringLiteral("connection_id"));
        if (!to_keyring) {
            stored += QStringLiteral("<connection>") + without_secrets(record).text + QStringLiteral("</connection>\n");
            continue;
        }
        // Not kept: the keyring forgets it; this run logs on with it until
        // the close, which clears it for the rest of the run.
        if (record.get_string(QStringLiteral("remember_password")) == QLatin1String("1")) {
            if (quitting)
                record.set(QStringLiteral("password"), QString());
            record.remove(QLatin1String(bw_record_tag::password_not_kept));
            if (!id.isEmpty())
                forget_secret(id);
        } else if (!id.isEmpty() && !record.get_string(QStringLiteral("password")).isEmpty()) {
            // A password that cannot be kept leaves why in the record, to be
            // told at the next start, when it is missed.
            QString why;
            if (keep_secret(id, record.get_string(QStringLiteral("password")), &why))
                record.remove(QLatin1String(bw_record_tag::password_not_kept));
            else
                record.set(QLatin1String(bw_record_tag::password_not_kept), keyring_words(why));
        }
        for (const QString &field : bw_password_store::secret_fields()) {
            if (id.isEmpty() || field == QLatin1String(bw_password_store::password_field))
                continue;
            const QString key = bw_password_store::key_of(id, field);
            const QString value = record.get_string(field);
            QString why;
            if (value.isEmpty())
                forget_secret(key);
            else if (!keep_secret(key, value, &why)
                     && record.get_string(QLatin1String(bw_record_tag::password_not_kept)).isEmpty())
                record.set(QLatin1String(bw_record_tag::password_not_kept), keyring_words(why));
        }
        stored += QStringLiteral("<connection>") + without_secrets(record).text + QStringLiteral("</connection>\n");
    }
    return stored;
}

void bw4editor::try_quit()
{
    bw_private_folder::remove_path(bw_edit::paste_file_path());
    for (bw_connect *connection : std::as_const(connections)) {
        if (connection->database_cache.personal_database)
            continue;
        switch (connection->state) {
        case cs_deleting:
        case cs_disconnecting_for_quit:
        case cs_disconnecting:
        case cs_logging_on:
        case cs_connected:
            return;
        default:
            break;
        }
    }
    end_program();
}

// The guard against a second editor on the same database holds until the
// very end: a start while the shut-down still asks or logs off only raises
// this window, which may yet save.
void bw4editor::end_program()
{
    if (local_server)
        local_server->close();
    quit_application();
}

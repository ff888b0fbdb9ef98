// The connections dialog, as the main window shows it.
#include "bw4editor/window/bw4editor.h"

#include <QLineEdit>
#include <QTabWidget>

#include "bw4editor/connection/bw_connections.h"

// Opens the connections dialog and carries out what the user asks for in it. The dialog is built
// at the first call and kept, so its signals are wired once and later calls just show it. It
// reports back with connection ids, which the slots here look up in the docks' lists or in
// connections; log-off and delete both go through bw_dock::end_sessions.
void bw4editor::display_connections()
{
    if (connections_dialog) {
        connections_dialog->show();
        return;
    }
    connections_dialog = new bw_connections(this, connections, databases_root, specification.text);
    connect(connections_dialog, &bw_connections::warning_message, this, &bw4editor::message_from_connection);
    connect(connections_dialog, &bw_connections::pref_help, this, &bw4editor::preference_help);
    connect(connections_dialog, &bw_connections::connection_from_dialog, this,
            &bw4editor::connection_from_dialog_slot);
    connect(connections_dialog, &bw_connections::log_off_from_dialog, this, &bw4editor::log_off_from_dialog_slot);
    connect(connections_dialog, &bw_connections::delete_from_dialog, this, &bw4editor::delete_from_dialog_slot);
    connect(connections_dialog, &bw_connections::connections_edited, this, &bw4editor::store_connections);
    // Closed, the window's secrets are settled: they go to the keyring now.
    connect(connections_dialog, &QDialog::finished, this, [this] {
        // An active timer means that changed secrets still wait to be written; with none waiting,
        // nothing is stored here.
        if (keyring_timer && keyring_timer->isActive())
            store_secrets_slot();
    });
    // Centred on the main window: with x() at 100, a window 1000 wide and a dialog 600 wide, the
    // dialog goes to 100 + 400 / 2 = 300.
    connections_dialog->move(x() + (width() - connections_dialog->width()) / 2,
                             y() + (height() - connections_dialog->height()) / 2);
    connections_dialog->show();
    if (connections_dialog->update_check_box)
        connections_dialog->update_check_box->setCheckState(
            configuration.get_int(QStringLiteral("do_not_check_for_updates")) == 1 ? Qt::Checked
                                                                                     : Qt::Unchecked);
    // Connected after the box has taken its stored state, so that nothing emitted while it is set
    // reaches edit_update_slot.
    connect(connections_dialog, &bw_connections::edit_update_check, this, &bw4editor::edit_update_slot);
    connections_dialog->set_keyring_problem(keyring_problem);
}

void bw4editor::show_log_on(quint16 array_number)
{
    // Comes first because it creates the dialog when there is none yet; the lines below use the
    // pointer.
    display_connections();
    connections_dialog->display_connection(array_number);
    connections_dialog->connection_list_widget->setCurrentRow(array_number);
    if (QTabWidget *tabs = connections_dialog->findChild<QTabWidget *>(QStringLiteral("tabs")))
        tabs->setCurrentIndex(0);
    if (QLineEdit *password = connections_dialog->findChild<QLineEdit *>(QStringLiteral("password")))
        password->setFocus(Qt::OtherFocusReason);
}

// The first visible dock with a connection list decides: it switches if it holds the id, stays as
// it is if findData gives -1, and no later dock is tried.
void bw4editor::connection_from_dialog_slot(QString connection_id)
{
    for (bw_dock *dock : std::as_const(docks)) {
        if (!dock->isVisible() || !dock->connection_list)
            continue;
        const int index = dock->connection_list->findData(connection_id);
        if (index >= 0)
            dock->connection_list->setCurrentIndex(index);
        return;
    }
}

void bw4editor::log_off_from_dialog_slot(QString connection_id)
{
    for (bw_connect *connection : std::as_const(connections))
        if (connection->connection_record.get_string(QStringLiteral("connection_id")) == connection_id) {
            bw_dock::end_sessions(docks, {connection}, bw_dock::se_log_off);
            return;
        }
}

void bw4editor::delete_from_dialog_slot(QString connection_id)
{
    for (bw_connect *connection : std::as_const(connections))
        if (connection->connection_record.get_string(QStringLiteral("connection_id")) == connection_id) {
            // The connection or the dialog may be gone once the session has ended, so both are
            // checked again before the delete.
            const QPointer<bw_connect> deleting(connection);
            if (bw_dock::end_sessions(docks, {connection}, bw_dock::se_delete) && deleting && connections_dialog)
                connections_dialog->delete_connection(deleting);
            return;
        }
}

// Needs the dialog to exist already, so display_connections has to run before it.
void bw4editor::create_first_connection()
{
    connections_dialog->create_new_connection(false);
}

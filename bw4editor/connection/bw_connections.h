#ifndef BW_CONNECTIONS_H
#define BW_CONNECTIONS_H

#include <QCheckBox>
#include <QDialog>
#include <QList>
#include <QListWidget>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "bw4editor/connection/bw_connect.h"
#include "core/text/bw_string.h"

class QComboBox;
class QGridLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QProgressBar;
class QSpinBox;
class QTabWidget;

// The tags of a connection record: the dialog writes them, the connection and
// the main window read them.
namespace bw_record_tag {
inline constexpr const char *connection_name = "connection_name";
inline constexpr const char *connection_id = "connection_id";
inline constexpr const char *address = "address";
inline constexpr const char *port = "port";
inline constexpr const char *username = "username";
inline constexpr const char *password = "password";
inline constexpr const char *remember_password = "remember_password";
inline constexpr const char *auto_log_on = "auto_log_on";
inline constexpr const char *proxy_type = "proxy_type";
inline constexpr const char *proxy_address = "proxy_address";
inline constexpr const char *proxy_port = "proxy_port";
inline constexpr const char *proxy_username = "proxy_username";
inline constexpr const char *proxy_password = "proxy_password";
inline constexpr const char *sync_edit_data = "sync_edit_data";
// Why the password could not be kept when the editor last closed; no secret.
inline constexpr const char *password_not_kept = "password_not_kept";
}

// The window in which the user manages the station connections. Every edit is
// written at once into the shown connection's record, so there is nothing to
// commit or undo. It also clears a connection's local copy of the station's
// tables, and carries the program-wide switch that turns the update check off.
class bw_connections : public QDialog
{
    Q_OBJECT

public:
    QListWidget *connection_list_widget;   // row i shows connection i
    QPointer<QCheckBox> update_check_box;  // the main window reads and sets it
    QList<bw_connect *> connections;       // not owned, except those made here
    qint16 shown_connection;               // -1 when no record is shown
    QString databases_folder;
    bw_string dialog_texts;                // the specification's texts

    bw_connections(QWidget *parent, QList<bw_connect *> connection_list, QString databases,
                   QString specification);

    void disable_controls(bool disable, bool include_connect_button);
    // Why no password can be kept for the next start in this run (the
    // keyring's words); empty when one can. The note under the password
    // says so as soon as one is typed.
    void set_keyring_problem(const QString &why);
    // The connection deleted, once its session, if any, has ended.
    void delete_connection(bw_connect *connection);

signals:
    void new_connection_object(bw_connect *connection);
    void warning_message(QString text);
    void pref_help();
    // The connection of the id was logged on here: a view shows it.
    void connection_from_dialog(QString connection_id);
    // Disconnect: the connection of the id ends its session by the road every
    // end passes, which asks about the edits of the views that show it.
    void log_off_from_dialog(QString connection_id);
    // Delete of a connection logged on: it ends its session by the same
    // road, and is deleted (delete_connection) once that road is passed.
    void delete_from_dialog(QString connection_id);
    void edit_update_check(int state);
    // A connection was made, edited or deleted: the stored connections are
    // written as they now stand.
    void connections_edited();

public slots:
    void update_connection_display(e_cs_state new_state, quint16 array_position);
    void display_connection(int row);
    void create_new_connection(bool checked);

private slots:
    void connection_name_change(QString new_value);
    void address_change(QString new_value);
    void username_change(QString new_value);
    void password_change(QString new_value);
    void proxy_address_change(QString new_value);
    void proxy_username_change(QString new_value);
    void proxy_password_change(QString new_value);
    void port_change(int new_value);
    void proxy_port_change(int new_value);
    void remember_password_change(int new_value);
    void auto_log_on_change(int new_value);
    void proxy_type_change(int new_value);
    void sync_content_edit_data_change(int state);
    void do_not_check_for_updates(int state);
    void connect_clicked(bool checked);
    void clear_cache_clicked(bool checked);
    void delete_clicked(bool checked);
    void move_focus();
    // The connection chosen to be deleted once its kept changes are sent.
    void delete_when_sent();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString text(const QString &key) const;
    bw_connect *shown() const;
    bool password_not_kept(const bw_connect *connection) const;
    void write_field(const QString &tag, const QString &value);
    void enable_proxy_fields();
    bool refused(const QString &value);
    QLineEdit *refused_field() const;

    // Says under the pages that a field's text is not kept; takes no focus.
    QLabel *refusal_note = nullptr;
    // Says under the password that it will not be there at the next start, and why.
    QLabel *password_note = nullptr;
    // How long the shown connection's log-on has waited; shown while it does.
    QProgressBar *connect_progress = nullptr;
    // The connection's state and its log-on's progress reach the dialog.
    void follow(bw_connect *connection);
    QString keyring_problem;
    void show_password_note();

    QWidget *build_connection_page();
    QWidget *build_details_page();
    QWidget *build_general_page();
    QWidget *build_proxy_page();
    QLabel *add_label(QGridLayout *grid, int row, const QString &key);
    QLineEdit *add_line_edit(QGridLayout *grid, int row, const QString &name,
                             const QString &label_key, const QString &tooltip_key);
    QComboBox *add_combo_box(QGridLayout *grid, int row, const QString &name,
                             const QString &label_key, const QString &tooltip_key,
                             const QStringList &option_keys);
    QSpinBox *add_spin_box(QGridLayout *grid, int row, const QString &name,
                           const QString &label_key, const QString &tooltip_key);

    // Deleting: with kept changes, the user chooses whether they are sent
    // first, kept for the station and user, or dropped.
    void end_and_delete(bw_connect *connection);
    QPointer<bw_connect> deleting_after_send;

    // Cache clearing
    void fill_clear_cache_options(QComboBox *combo);
};

#endif

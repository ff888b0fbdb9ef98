// The connections dialog: the list, the three pages and the edits that go
// straight into the shown connection's record.
#include "bw4editor/connection/bw_connections.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSet>
#include <QTabWidget>
#include <QVBoxLayout>

#include "bw4editor/widgets/bw_question.h"

#include <limits>

namespace {
// The highest number a 16-bit TCP port can have. It is the upper end of both port boxes.
const int max_port = 65535;
// Used to work out the list's fixed height from the height of a line of its font; with more
// connections than this the list scrolls.
const int list_rows = 5;  // connections in sight at once

// Everything that edits a record; the connect button is handled apart.
const char *const record_controls[] = {
    "connection_name", "address",       "username",       "password",
    "remember_password", "auto_log_on", "port",           "delete_button",
    "proxy_type",      "proxy_address", "proxy_port",     "proxy_username",
    "proxy_password",  "sync_content_edit_data", "clear_cache_button", "clear_cache_combo"};

// The typed fields: each goes into the record, which is tagged text.
const char *const text_fields[] = {"connection_name", "address",        "username",      "password",
                                   "proxy_address",   "proxy_username", "proxy_password"};

// The fields that only mean something once a kind of proxy is chosen.
const char *const proxy_fields[] = {"proxy_address", "proxy_port", "proxy_username", "proxy_password"};

// The row text of each state; the states without one show the name alone.
const char *state_text_key(e_cs_state state)
{
    // The two states used while the editor is quitting share the label of their ordinary
    // counterpart. A state missing here, such as cs_not_set, gives nullptr, and
    // update_connection_display then shows the bare name and logs a warning.
    switch (state) {
    case cs_deleted: return "dialog_deleted_label";
    case cs_disconnecting_for_quit:
    case cs_disconnecting: return "dialog_disconnecting_label";
    case cs_disconnected_for_quit:
    case cs_disconnected: return "dialog_disconnected_label";
    case cs_logging_on: return "dialog_connecting_label";
    case cs_connected: return "dialog_connected_label";
    case cs_checking: return "dialog_checking_connection_label";
    default: return nullptr;
    }
}

// The record's tag names serve a second purpose as the object names of the controls that edit
// them. A control is therefore found with findChild by the same tag under which its value is
// stored, and the two must stay equal.
QString tag(const char *name)
{
    return QLatin1String(name);
}

// A stored number that names no option leaves its box with none shown.
int option_index(long long value)
{
    // The range is checked before the narrowing to int, since a cast alone could turn a nonsense
    // number into a real option: 4294967296 would become 0, the first one. Here it gives -1, which
    // a combo box takes as no selection, and so does -3.
    return value >= 0 && value <= std::numeric_limits<int>::max() ? int(value) : -1;
}

// Strike-out is only ever added, never taken off. A deleted row passed through here again with
// strike_out false, as happens when it is shown or left, changes its weight and stays struck out.
void set_row_font(QListWidgetItem *item, QFont::Weight weight, bool strike_out)
{
    // QListWidget::item gives nullptr for a row that does not exist, so callers need not test the
    // row first.
    if (!item)
        return;
    // This is a copy of the item's font; nothing changes on the screen until it is set back at the
    // end.
    QFont font = item->font();
    font.setWeight(weight);
    if (strike_out)
        font.setStrikeOut(true);
    item->setFont(font);
}
}

// The pages are built before any connection is shown, because display_connection and
// update_connection_display look the controls up by object name and pass over those they do not
// find. The constructor ends with one connection on show: the last in the list, or a new one when
// the list is empty.
bw_connections::bw_connections(QWidget *parent, QList<bw_connect *> connection_list,
                               QString databases, QString specification)
    : QDialog(parent),
      connection_list_widget(nullptr),
      connections(connection_list),
      shown_connection(-1),
      databases_folder(databases),
      dialog_texts(specification)
{
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint);
    // The least and greatest widths are both 500, so only the height can be changed, between 350
    // and 450.
    resize(500, 370);
    setMinimumSize(500, 350);
    setMaximumSize(500, 450);
    setWindowTitle(text(QStringLiteral("dialog_window_title")));

    // The main window only promises the slot by name.
    if (parent)
        connect(this, SIGNAL(new_connection_object(bw_connect*)), parent,
                SLOT(new_connection_to_add(bw_connect*)));

    // Rows in the list widget and entries in connections run in step: row 2 is connections[2]. The
    // rest of the dialog relies on this, so an entry must not be added, moved or taken out of one
    // without the other.
    auto *layout = new QVBoxLayout(this);
    connection_list_widget = new QListWidget(this);
    // The list keeps one height, and the pages take the rest: the tab row
    // stays where it is whichever page shows, and whatever a page's notes
    // ask, so that a click meant for a tab lands on it.
    connection_list_widget->setFixedHeight(connection_list_widget->fontMetrics().height() * list_rows
                                           + 2 * connection_list_widget->frameWidth() + 4);
    layout->addWidget(connection_list_widget);
    for (bw_connect *connection : connections)
        connection_list_widget->addItem(
            connection->connection_record.get_string(tag(bw_record_tag::connection_name)));
    // From here on any change of row, by the user or through setCurrentRow, runs
    // display_connection.
    connect(connection_list_widget, &QListWidget::currentRowChanged, this,
            &bw_connections::display_connection);

    auto *tabs = new QTabWidget(this);
    // create_new_connection finds the outer tabs by this name. The inner tab widget for the
    // advanced pages has none, so the two cannot be confused.
    tabs->setObjectName(QStringLiteral("tabs"));
    tabs->addTab(build_connection_page(), text(QStringLiteral("dialog_tab_connection_label")));
    tabs->addTab(build_details_page(), text(QStringLiteral("dialog_tab_details_label")));
    auto *advanced = new QTabWidget;
    advanced->setTabPosition(QTabWidget::East);
    advanced->setTabShape(QTabWidget::Rounded);
    advanced->addTab(build_general_page(), text(QStringLiteral("dialog_tab_general_label")));
    advanced->addTab(build_proxy_page(), text(QStringLiteral("dialog_tab_proxy_label")));
    tabs->addTab(advanced, text(QStringLiteral("dialog_tab_advanced_label")));
    layout->addWidget(tabs, 1);

    // Not a message window: the user goes on typing and corrects the text where it stands.
    refusal_note = new QLabel(text(QStringLiteral("dialog_angle_brackets_warning")), this);
    refusal_note->setObjectName(QStringLiteral("refusal_note"));
    refusal_note->setTextFormat(Qt::PlainText);
    refusal_note->setWordWrap(true);
    refusal_note->setFocusPolicy(Qt::NoFocus);
    refusal_note->setFrameStyle(QFrame::Box | QFrame::Plain);
    refusal_note->setMargin(3);
    // refused() decides from now on whether the note shows.
    refusal_note->hide();
    layout->addWidget(refusal_note);

    // No connection is shown yet, so for an ordinary connection this pass touches its row text,
    // and blanks a password that is not to be kept if the connection is disconnected. That happens
    // before display_connection copies any password into a field.
    for (quint16 i = 0; i < connections.size(); ++i) {
        follow(connections[i]);
        update_connection_display(connections[i]->state, i);
    }

    // create_new_connection selects the row it adds, which shows the new connection through
    // currentRowChanged, so nothing is left to do here.
    if (connections.isEmpty()) {
        create_new_connection(false);
        return;
    }
    // The direct call below fills the pages even if setCurrentRow finds the row already current
    // and raises no signal. Showing the same row twice gives the same result.
    const int last = int(connections.size()) - 1;
    connection_list_widget->setCurrentRow(last);
    display_connection(last);
}

// To be called once for each connection, or its signals would be handled twice. The lambda has the
// dialog as its context, so Qt drops it when the dialog goes. The captured pointer is only
// compared with the shown connection, so that the waiting time of a log-on elsewhere in the list
// does not move this bar.
void bw_connections::follow(bw_connect *connection)
{
    connect(connection, &bw_connect::connection_changed, this, &bw_connections::update_connection_display);
    connect(connection, &bw_connect::time_out_pulse, this, [this, connection](int value) {
        if (connect_progress && shown() == connection)
            connect_progress->setValue(value);
    });
}

// The specification handed to the constructor holds the dialog's wording, looked up by key. The
// same object also writes the dialog's log entries and makes the ids of new connections.
QString bw_connections::text(const QString &key) const
{
    return dialog_texts.get_string(key);
}

// Gives nullptr when no connection is shown, and also while display_connection is filling the
// controls. The edit slots depend on that second case to tell a filled value from one the user
// changed, so each caller must test the result.
bw_connect *bw_connections::shown() const
{
    if (shown_connection < 0 || shown_connection >= connections.size())
        return nullptr;
    return connections[shown_connection];
}

// The station can forbid keeping passwords; that holds whatever the record says.
bool bw_connections::password_not_kept(const bw_connect *connection) const
{
    // The stored number is the index of the chosen option in the remember_password box: 0, which a
    // new connection starts with, keeps the password and 1 does not. The database setting can only
    // add to the ban; it cannot make a password kept that the record says to drop.
    return connection->connection_record.get_int(tag(bw_record_tag::remember_password)) == 1
           || connection->database_cache.database_settings.get_int(
                  QStringLiteral("editor_do_not_save_password"))
                  == 1;
}

// The label is made without a parent. Adding it to the grid of a page gives it to that page, which
// then owns it, and the same goes for the controls made by the three functions below.
QLabel *bw_connections::add_label(QGridLayout *grid, int row, const QString &key)
{
    auto *label = new QLabel(text(key));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(label, row, 0);
    return label;
}

// For a field that edits the record, the name must be the tag its value is stored under:
// display_connection finds the field by that tag to fill it.
QLineEdit *bw_connections::add_line_edit(QGridLayout *grid, int row, const QString &name,
                                         const QString &label_key, const QString &tooltip_key)
{
    add_label(grid, row, label_key);
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setToolTip(text(tooltip_key));
    grid->addWidget(edit, row, 1);
    return edit;
}

// The order of option_keys is part of the stored format, since the record keeps the index and not
// the text. Putting an option in the middle would change the meaning of every record saved with a
// later one.
QComboBox *bw_connections::add_combo_box(QGridLayout *grid, int row, const QString &name,
                                         const QString &label_key, const QString &tooltip_key,
                                         const QStringList &option_keys)
{
    add_label(grid, row, label_key);
    auto *combo = new QComboBox;
    combo->setObjectName(name);
    combo->setToolTip(text(tooltip_key));
    for (const QString &key : option_keys)
        combo->addItem(text(key));
    grid->addWidget(combo, row, 1);
    return combo;
}

QSpinBox *bw_connections::add_spin_box(QGridLayout *grid, int row, const QString &name,
                                       const QString &label_key, const QString &tooltip_key)
{
    add_label(grid, row, label_key);
    auto *spin = new QSpinBox;
    spin->setObjectName(name);
    spin->setToolTip(text(tooltip_key));
    // The box starts at 0, so this moves its value to 1 and raises valueChanged. Callers connect
    // their slot only after this function returns, and so do not see it.
    spin->setRange(1, max_port);
    grid->addWidget(spin, row, 1);
    return spin;
}

// The controls most used for a log-on: four typed fields, the connect button, and below it the
// progress bar and the password's note.
QWidget *bw_connections::build_connection_page()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    QLineEdit *name = add_line_edit(grid, 0, tag(bw_record_tag::connection_name),
                                    QStringLiteral("dialog_connection_name_label"),
                                    QStringLiteral("dialog_connection_name_tooltip"));
    QLineEdit *address = add_line_edit(grid, 1, tag(bw_record_tag::address),
                                       QStringLiteral("dialog_connection_address_label"),
                                       QStringLiteral("dialog_connection_address_tooltip"));
    QLineEdit *username = add_line_edit(grid, 2, tag(bw_record_tag::username),
                                        QStringLiteral("dialog_connection_username_label"),
                                        QStringLiteral("dialog_connection_username_tooltip"));
    QLineEdit *password = add_line_edit(grid, 3, tag(bw_record_tag::password),
                                        QStringLiteral("dialog_connection_password_label"),
                                        QStringLiteral("dialog_connection_password_tooltip"));
    password->setEchoMode(QLineEdit::Password);
    // textEdited is raised by the user's typing and not by setText or clear, so filling or
    // blanking these fields from the code does not run the slots. Changing these to textChanged
    // would make every refill look like an edit.
    connect(name, &QLineEdit::textEdited, this, &bw_connections::connection_name_change);
    connect(address, &QLineEdit::textEdited, this, &bw_connections::address_change);
    connect(username, &QLineEdit::textEdited, this, &bw_connections::username_change);
    connect(password, &QLineEdit::textEdited, this, &bw_connections::password_change);
    // Return steps through the four fields and connects from the last; move_focus works out which
    // field it came from.
    for (QLineEdit *edit : {name, address, username, password})
        connect(edit, &QLineEdit::returnPressed, this, &bw_connections::move_focus);

    auto *connect_button = new QPushButton(text(QStringLiteral("dialog_connect_button_label")));
    connect_button->setObjectName(QStringLiteral("connect_button"));
    // A click leaves the keyboard focus in the field being typed in. The other buttons of the
    // dialog do the same.
    connect_button->setFocusPolicy(Qt::NoFocus);
    connect(connect_button, &QPushButton::clicked, this, &bw_connections::connect_clicked);
    grid->addWidget(connect_button, 4, 1);
    // How long a log-on has waited for the station; its room is kept while
    // hidden, so that nothing moves when it shows.
    connect_progress = new QProgressBar;
    connect_progress->setObjectName(QStringLiteral("connect_progress"));
    // The bar counts in the connection's own ticks, so the value carried by time_out_pulse, or
    // read from progress_value, is set without conversion.
    connect_progress->setRange(0, bw_connect::visible_ticks_limit);
    connect_progress->setTextVisible(false);
    QSizePolicy kept_room = connect_progress->sizePolicy();
    kept_room.setRetainSizeWhenHidden(true);
    connect_progress->setSizePolicy(kept_room);
    connect_progress->hide();
    grid->addWidget(connect_progress, 5, 1);
    // The password's note comes and goes below the button, so that the
    // button does not move under the pointer as the password is typed.
    password_note = new QLabel(text(QStringLiteral("dialog_password_not_kept_note")));
    password_note->setObjectName(QStringLiteral("password_note"));
    password_note->setTextFormat(Qt::PlainText);
    password_note->setWordWrap(true);
    password_note->hide();
    grid->addWidget(password_note, 6, 1);
    // The empty last row takes up all spare height, which keeps the controls together at the top.
    // Each page does this.
    grid->setRowStretch(7, 1);
    return page;
}

QWidget *bw_connections::build_details_page()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);

    auto *sync_box = new QCheckBox(text(QStringLiteral("sync_edit_data_label")));
    sync_box->setObjectName(QStringLiteral("sync_content_edit_data"));
    sync_box->setToolTip(text(QStringLiteral("sync_edit_data_tooltip")));
    // stateChanged carries the check state as a number, 0 for unchecked and 2 for checked, and
    // that number is what goes into the record. It is raised by setCheckState too, so the slot has
    // to tell filling from clicking.
    connect(sync_box, &QCheckBox::stateChanged, this,
            &bw_connections::sync_content_edit_data_change);
    grid->addWidget(sync_box, 0, 1, 1, 2);

    // This box belongs to the editor and not to a connection's record. It is therefore missing
    // from record_controls, stays usable while those are disabled, and is brought out by
    // update_connection_display for the personal database.
    update_check_box = new QCheckBox(text(QStringLiteral("do_not_check_for_updates")));
    update_check_box->setToolTip(text(QStringLiteral("do_not_check_for_updates_tooltip")));
    update_check_box->hide();
    connect(update_check_box, &QCheckBox::stateChanged, this,
            &bw_connections::do_not_check_for_updates);
    grid->addWidget(update_check_box, 1, 1, 1, 2);

    // The button and the box that says what it clears are one function to the user, so they share
    // a tooltip.
    const QString tooltip = text(QStringLiteral("clear_cache.tooltip"));
    auto *clear_button = new QPushButton(text(QStringLiteral("clear_cache.button_label")));
    clear_button->setObjectName(QStringLiteral("clear_cache_button"));
    clear_button->setToolTip(tooltip);
    clear_button->setFocusPolicy(Qt::NoFocus);
    connect(clear_button, &QPushButton::clicked, this, &bw_connections::clear_cache_clicked);
    grid->addWidget(clear_button, 2, 1);
    auto *clear_combo = new QComboBox;
    clear_combo->setObjectName(QStringLiteral("clear_cache_combo"));
    clear_combo->setToolTip(tooltip);
    fill_clear_cache_options(clear_combo);
    grid->addWidget(clear_combo, 2, 2);
    grid->setRowStretch(3, 1);
    return page;
}

QWidget *bw_connections::build_general_page()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    // The second option, index 1, must remain the one that does not keep the password:
    // password_not_kept, display_connection and remember_password_change all rely on that number.
    QComboBox *remember = add_combo_box(
        grid, 0, tag(bw_record_tag::remember_password), QStringLiteral("dialog_security_label"),
        QStringLiteral("dialog_security_tooltip"),
        {QStringLiteral("dialog_remem_password_opt_1"), QStringLiteral("dialog_remem_password_opt_2")});
    // Unlike textEdited, currentIndexChanged is also raised when the code changes the index. The
    // slots of the combo boxes and port boxes must expect calls that no user caused.
    connect(remember, &QComboBox::currentIndexChanged, this,
            &bw_connections::remember_password_change);
    QComboBox *start_up = add_combo_box(
        grid, 1, tag(bw_record_tag::auto_log_on), QStringLiteral("dialog_start_up_label"),
        QStringLiteral("dialog_start_up_tooltip"),
        {QStringLiteral("dialog_start_up_opt_1"), QStringLiteral("dialog_start_up_opt_2")});
    connect(start_up, &QComboBox::currentIndexChanged, this, &bw_connections::auto_log_on_change);
    QSpinBox *port = add_spin_box(grid, 2, tag(bw_record_tag::port),
                                  QStringLiteral("dialog_port_label"),
                                  QStringLiteral("dialog_port_tooltip"));
    connect(port, &QSpinBox::valueChanged, this, &bw_connections::port_change);

    auto *buttons = new QHBoxLayout;
    // This button has no object name and is not in record_controls, so a new connection can be
    // made while the shown one is connected, deleted or the personal database.
    auto *new_button = new QPushButton(text(QStringLiteral("dialog_new_connection_label")));
    new_button->setToolTip(text(QStringLiteral("dialog_new_connection_tooltip")));
    new_button->setFocusPolicy(Qt::NoFocus);
    connect(new_button, &QPushButton::clicked, this, &bw_connections::create_new_connection);
    auto *delete_button = new QPushButton(text(QStringLiteral("dialog_delete_connection_label")));
    delete_button->setObjectName(QStringLiteral("delete_button"));
    delete_button->setToolTip(text(QStringLiteral("dialog_delete_connection_tooltip")));
    delete_button->setFocusPolicy(Qt::NoFocus);
    connect(delete_button, &QPushButton::clicked, this, &bw_connections::delete_clicked);
    buttons->addWidget(new_button);
    buttons->addWidget(delete_button);
    grid->addLayout(buttons, 3, 1);
    grid->setRowStretch(4, 1);
    return page;
}

QWidget *bw_connections::build_proxy_page()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    // Index 0 stands for no proxy, and the three options after it are the kinds of proxy.
    // enable_proxy_fields tests for an index above 0, so the first place must stay with the option
    // for none.
    QComboBox *type = add_combo_box(
        grid, 0, tag(bw_record_tag::proxy_type), QStringLiteral("dialog_proxy_label"),
        QStringLiteral("dialog_proxy_tooltip"),
        {QStringLiteral("dialog_proxy_opt_1"), QStringLiteral("dialog_proxy_opt_2"),
         QStringLiteral("dialog_proxy_opt_3"), QStringLiteral("dialog_proxy_opt_4")});
    connect(type, &QComboBox::currentIndexChanged, this, &bw_connections::proxy_type_change);
    QLineEdit *address = add_line_edit(grid, 1, tag(bw_record_tag::proxy_address),
                                       QStringLiteral("dialog_proxy_address_label"),
                                       QStringLiteral("dialog_proxy_address_tooltip"));
    connect(address, &QLineEdit::textEdited, this, &bw_connections::proxy_address_change);
    QSpinBox *port = add_spin_box(grid, 2, tag(bw_record_tag::proxy_port),
                                  QStringLiteral("dialog_proxy_port_label"),
                                  QStringLiteral("dialog_proxy_port_tooltip"));
    connect(port, &QSpinBox::valueChanged, this, &bw_connections::proxy_port_change);
    QLineEdit *username = add_line_edit(grid, 3, tag(bw_record_tag::proxy_username),
                                        QStringLiteral("dialog_proxy_username_label"),
                                        QStringLiteral("dialog_proxy_username_tooltip"));
    connect(username, &QLineEdit::textEdited, this, &bw_connections::proxy_username_change);
    QLineEdit *password = add_line_edit(grid, 4, tag(bw_record_tag::proxy_password),
                                        QStringLiteral("dialog_proxy_password_label"),
                                        QStringLiteral("dialog_proxy_password_tooltip"));
    password->setEchoMode(QLineEdit::Password);
    connect(password, &QLineEdit::textEdited, this, &bw_connections::proxy_password_change);
    grid->setRowStretch(5, 1);
    return page;
}

// Runs in a fixed order: the old row loses its bold type, no connection counts as shown, the
// controls are filled, and only then does the new row become the shown one. A row outside the list
// is logged and leaves nothing shown, so later edits are written nowhere.
void bw_connections::display_connection(int row)
{
    if (shown_connection >= 0)
        set_row_font(connection_list_widget->item(shown_connection), QFont::Normal, false);

    // Filling the controls raises their change signals: with no connection
    // shown, the edit slots let them pass without writing anything.
    shown_connection = -1;
    if (row >= connections.size()) {
        dialog_texts.log_event(ls_critical,
                               QStringLiteral("display_connection in the connections dialog was "
                                              "passed a number larger than or equal to the number "
                                              "of connections: ")
                                   + QString::number(row),
                               le_editor);
        return;
    }
    if (row < 0) {
        dialog_texts.log_event(ls_critical,
                               QStringLiteral("display_connection in the connections dialog was "
                                              "passed a number less than zero: ")
                                   + QString::number(row),
                               le_editor);
        return;
    }

    bw_connect *connection = connections[row];
    const bw_string &record = connection->connection_record;
    // These are the typed fields of text_fields. The order does not matter here, while in
    // text_fields it decides which refused field is found first.
    for (const char *name : {bw_record_tag::connection_name, bw_record_tag::address,
                             bw_record_tag::username, bw_record_tag::password,
                             bw_record_tag::proxy_address, bw_record_tag::proxy_username,
                             bw_record_tag::proxy_password})
        if (auto *edit = findChild<QLineEdit *>(tag(name)))
            edit->setText(record.get_string(tag(name)));

    // Each index set here may run its change slot. write_field then finds no connection shown and
    // writes nothing, so an odd stored number survives being looked at.
    if (auto *combo = findChild<QComboBox *>(tag(bw_record_tag::auto_log_on)))
        combo->setCurrentIndex(option_index(record.get_int(tag(bw_record_tag::auto_log_on))));
    if (auto *combo = findChild<QComboBox *>(tag(bw_record_tag::proxy_type)))
        combo->setCurrentIndex(option_index(record.get_int(tag(bw_record_tag::proxy_type))));
    if (auto *combo = findChild<QComboBox *>(tag(bw_record_tag::remember_password))) {
        // The ban is shown in the box but not written to the record, whose own choice comes back
        // into force if the setting is lifted.
        const bool forbidden = connection->database_cache.database_settings.get_int(
                                   QStringLiteral("editor_do_not_save_password"))
                               == 1;
        combo->setCurrentIndex(
            forbidden ? 1 : option_index(record.get_int(tag(bw_record_tag::remember_password))));
    }
    // A record without a port gets 80, and the proxy port below gets 8080. The number is brought
    // into range while it is still wide, so the cast to int cannot cut it: a stored 70000 becomes
    // 65535.
    if (auto *spin = findChild<QSpinBox *>(tag(bw_record_tag::port)))
        spin->setValue(int(qBound(0LL, record.get_int(tag(bw_record_tag::port), 80), 65535LL)));
    if (auto *spin = findChild<QSpinBox *>(tag(bw_record_tag::proxy_port)))
        spin->setValue(
            int(qBound(0LL, record.get_int(tag(bw_record_tag::proxy_port), 8080), 65535LL)));
    // A record without this tag counts as 2, checked. Only an exact 0 unchecks the box; any other
    // number, such as 1, shows it checked.
    if (auto *box = findChild<QCheckBox *>(QStringLiteral("sync_content_edit_data")))
        box->setCheckState(record.get_int(tag(bw_record_tag::sync_edit_data), 2) == 0
                               ? Qt::Unchecked
                               : Qt::Checked);

    // The empty value is never refused itself. The call is made for its other effect, testing the
    // newly filled fields, so that a note raised by the previous connection's text does not stay
    // up.
    refused(QString());
    // Set only after the filling, and before the calls below, which work on the shown connection
    // and would otherwise treat this row as one in the background.
    shown_connection = qint16(row);
    show_password_note();
    update_connection_display(connection->state, quint16(row));
    set_row_font(connection_list_widget->item(row), QFont::Bold, false);
}

// Reached in two ways: through connection_changed from any followed connection, and directly when
// a row is shown or renamed. The row's text is brought up to date for whichever connection it is;
// the button, the progress bar and the enabling of an ordinary connection's controls follow only
// if that connection is the shown one.
void bw_connections::update_connection_display(e_cs_state new_state, quint16 array_position)
{
    // A position with no connection behind it is dropped without a word, before it is used as an
    // index.
    if (array_position >= connections.size())
        return;
    bw_connect *connection = connections[array_position];
    const QString name = connection->connection_record.get_string(tag(bw_record_tag::connection_name));
    QListWidgetItem *item = connection_list_widget->item(array_position);

    // The personal database has no session, so its row carries the name without a state and its
    // record is closed to editing.
    if (connection->database_cache.personal_database) {
        if (item)
            item->setText(name);
        disable_controls(true, true);
        // Nothing to connect: the personal database is always open.
        if (array_position == shown_connection)
            if (auto *button = findChild<QPushButton *>(QStringLiteral("connect_button")))
                button->hide();
        if (update_check_box)
            update_check_box->setVisible(true);
        return;
    }

    if (update_check_box)
        update_check_box->setVisible(false);
    const char *key = state_text_key(new_state);
    if (item)
        item->setText(key ? name + QLatin1Char(' ') + text(QLatin1String(key)) : name);
    if (!key)
        dialog_texts.log_event(ls_warning,
                               QStringLiteral("Unhandled switch in update_connection_display: ")
                                   + QString::number(int(new_state)),
                               le_editor);
    // Stands before the test for the shown row, so that a connection in the background also loses
    // its password from the record once its session ends. The field on the page is blanked
    // separately further down.
    if ((new_state == cs_disconnected || new_state == cs_disconnected_for_quit)
        && password_not_kept(connection))
        connection->connection_record.set(tag(bw_record_tag::password), QString());

    // What follows changes the page, which belongs to the shown connection alone. Without this
    // test a log-on in the background would relabel the button and lock the fields of another
    // connection.
    if (array_position != shown_connection)
        return;
    // The bar is set before it appears, so a connection picked halfway through its log-on shows
    // the time already waited and not the last connection's.
    if (connect_progress) {
        connect_progress->setValue(connection->progress_value);
        connect_progress->setVisible(new_state == cs_logging_on);
    }
    // show() is needed because the button is hidden while the personal database is on display, and
    // nothing else brings it back.
    if (auto *button = findChild<QPushButton *>(QStringLiteral("connect_button"))) {
        button->setText(connection->display.button_text);
        button->setEnabled(connection->button_enabled);
        button->show();
    }
    // Decides whether the record may be edited: open while no session exists, closed from the
    // start of a log-on until its end.
    switch (new_state) {
    case cs_not_set:
    case cs_disconnected:
        // The record was emptied above; this empties what the user sees. clear() does not raise
        // textEdited, so it is not taken for an edit.
        if (password_not_kept(connection))
            if (auto *password = findChild<QLineEdit *>(tag(bw_record_tag::password)))
                password->clear();
        disable_controls(false, false);
        break;
    // The record is closed, but the connect button keeps the state that button_enabled gave it:
    // during a log-on or a session it is the way to stop or log off.
    case cs_deleted:
    case cs_disconnecting:
    case cs_logging_on:
    case cs_connected:
        disable_controls(true, false);
        break;
    // The editor is closing, so the connect button is locked together with the record and no new
    // session can be started.
    case cs_disconnecting_for_quit:
    case cs_disconnected_for_quit:
        disable_controls(true, true);
        break;
    // The controls are left as they are. A check of the contact is a passing state within a
    // session, and the button still logs off.
    case cs_checking:
        break;
    default:
        dialog_texts.log_event(
            ls_warning,
            QStringLiteral("Unhandled switch in (push button) update_connection_display: ")
                + QString::number(int(new_state)),
            le_editor);
        break;
    }
}

// With include_connect_button false the connect button is not touched at all, neither disabled nor
// enabled. The names are looked up as plain widgets, since the list mixes fields, boxes and
// buttons.
void bw_connections::disable_controls(bool disable, bool include_connect_button)
{
    for (const char *name : record_controls)
        if (auto *control = findChild<QWidget *>(QLatin1String(name)))
            control->setDisabled(disable);
    if (include_connect_button)
        if (auto *button = findChild<QWidget *>(QStringLiteral("connect_button")))
            button->setDisabled(disable);
    // Must come last: the loop above treats the proxy fields like the rest and may have just
    // enabled them although no proxy is chosen.
    enable_proxy_fields();
}

// Open to editing only while the record is, and a kind of proxy is chosen:
// with none the connection ignores them.
void bw_connections::enable_proxy_fields()
{
    auto *type = findChild<QComboBox *>(tag(bw_record_tag::proxy_type));
    // The type box stands in for the whole record, as disable_controls has already set it. With
    // the record open and index 2 the fields open; with index 0, with none selected, or with the
    // record closed they stay shut.
    const bool in_use = type && type->isEnabled() && type->currentIndex() > 0;
    for (const char *name : proxy_fields)
        if (auto *field = findChild<QWidget *>(QLatin1String(name)))
            field->setEnabled(in_use);
}

// Makes the record as text, builds the connection from it, adds it to both lists and shows it
// ready for naming. The unused argument is there because the new button's clicked signal passes
// one.
void bw_connections::create_new_connection(bool)
{
    // A number after the name when it is taken: the connection menus show
    // names only.
    const QString base = text(QStringLiteral("dialog_new_connection_label"));
    QSet<QString> taken;
    for (const bw_connect *existing : std::as_const(connections))
        taken.insert(existing->connection_record.get_string(QStringLiteral("connection_name")));
    QString name = base;
    // Counting starts at 2, since the plain name counts as the first. If the base name and the
    // base name with 2 are both taken, the loop stops at 3; a gap left by a renamed connection is
    // filled again.
    for (qsizetype number = 2; taken.contains(name); ++number)
        name = base + QLatin1Char(' ') + QString::number(number);
    // Names may be changed at any time and may end up the same, so the signals to the rest of the
    // editor name a connection by this id.
    const QString id = dialog_texts.generate_unique_id(QStringLiteral("cnid"));
    // The defaults here agree with those display_connection assumes for missing tags: port 80 and
    // proxy port 8080. auto_log_on depends on the connections before this one is added: with none
    // or one already there it is 0, with two or more it is 1.
    const QString record =
        QStringLiteral("<connection_name>") + name + QStringLiteral("</connection_name>\n\t<connection_id>")
        + id + QStringLiteral("</connection_id>\n\t")
        + QStringLiteral("<address></address>\n\t<port>80</port>\n\t<username></username>\n\t"
                         "<password></password>\n\t<remember_password>0</remember_password>\n\t")
        + (connections.size() > 1 ? QStringLiteral("<auto_log_on>1</auto_log_on>\n\t")
                                  : QStringLiteral("<auto_log_on>0</auto_log_on>\n\t"))
        + QStringLiteral("<proxy_type>0</proxy_type>\n\t<proxy_address></proxy_address>\n\t"
                         "<proxy_port>8080</proxy_port>\n\t<proxy_username></proxy_username>\n\t"
                         "<proxy_password></proxy_password>\n");
    // Taken before the row is added, so the count is the index the new row will have: with three
    // rows, 0 to 2, the new one is 3.
    const int number = connection_list_widget->count();

    // The dialog is the parent, so the new connection is destroyed with it.
    auto *connection = new bw_connect(this, record, quint16(number), databases_folder,
                                      text(QStringLiteral("connection_strings")));
    // Must come before setCurrentRow, which runs display_connection at once; that would reject the
    // row as outside the list if the connection were not yet in it.
    connections.append(connection);
    emit new_connection_object(connection);

    connection_list_widget->addItem(name);
    // Shows the new connection through currentRowChanged, which also fills the fields before the
    // focus is set below.
    connection_list_widget->setCurrentRow(number);
    follow(connection);
    emit connections_edited();

    // The new button sits on an inner page of the advanced tab, so the user is taken back to the
    // first page, where the name is waiting to be typed.
    if (auto *tabs = findChild<QTabWidget *>(QStringLiteral("tabs")))
        tabs->setCurrentIndex(0);
    if (auto *field = findChild<QLineEdit *>(tag(bw_record_tag::connection_name)))
        field->setFocus();
}

// The first typed field whose text holds an angle bracket, or nullptr.
QLineEdit *bw_connections::refused_field() const
{
    // Looks at what the fields show and not at the record. The two differ just when a text was
    // refused, and the record alone would not reveal it.
    for (const char *name : text_fields)
        if (auto *edit = findChild<QLineEdit *>(tag(name)))
            if (bw_string::holds_angle_bracket(edit->text()))
                return edit;
    return nullptr;
}

// Whether the value is refused; the note stands while any field holds a refused text.
bool bw_connections::refused(const QString &value)
{
    // The note and the result answer different questions. With an angle bracket left in the
    // address, typing a good username returns false and is written, while the note stays up
    // because of the address.
    if (refusal_note)
        refusal_note->setVisible(refused_field() != nullptr);
    return bw_string::holds_angle_bracket(value);
}

// A refused text stays in its field for correcting; the record keeps what it held.
void bw_connections::write_field(const QString &field_tag, const QString &value)
{
    // Tested first, so that the note is brought up to date with every keystroke. An angle bracket
    // could be read as part of a tag in the record, which is why it is kept out.
    if (refused(value))
        return;
    if (bw_connect *connection = shown()) {
        // An unchanged value is not reported as an edit. If the record holds ab, typing ab< is
        // refused, and deleting the bracket brings back ab, which needs no writing.
        if (connection->connection_record.get_string(field_tag) == value)
            return;
        connection->connection_record.set(field_tag, value);
        emit connections_edited();
    }
}

// Does not go through write_field, because a new name also has to reach the row in the list and
// the places outside the dialog that show it.
void bw_connections::connection_name_change(QString new_value)
{
    bw_connect *connection = shown();
    if (!connection || refused(new_value))
        return;
    connection->connection_record.set(tag(bw_record_tag::connection_name), new_value);
    // Called with the unchanged state for its row text, which is put together from the name just
    // written and the state's label.
    update_connection_display(connection->state, quint16(shown_connection));
    // Sent with nullptr, as there is no connection to add: only a name has changed.
    emit new_connection_object(nullptr);
    emit connections_edited();
}

void bw_connections::address_change(QString new_value)
{
    // The record is written before the connection is told, so that address_changed finds the new
    // address in it. port_change keeps the same order.
    write_field(tag(bw_record_tag::address), new_value);
    if (bw_connect *connection = shown())
        connection->address_changed();
}

void bw_connections::username_change(QString new_value)
{
    write_field(tag(bw_record_tag::username), new_value);
}

// The note comes after the write, since it depends on whether the record holds a password: the
// first character typed can bring up one note, and deleting the last can bring up another.
void bw_connections::password_change(QString new_value)
{
    write_field(tag(bw_record_tag::password), new_value);
    show_password_note();
}

// An empty text means the keyring has no problem. The note is worked out again at once, because
// the password may have been typed before the problem was known.
void bw_connections::set_keyring_problem(const QString &why)
{
    keyring_problem = why;
    show_password_note();
}

// A password the user means to keep, which the keyring cannot keep, is told
// when it is typed; one that was not kept at the last close, when the
// connection is shown without it.
void bw_connections::show_password_note()
{
    if (!password_note)
        return;
    const bw_connect *connection = shown();
    QString note;
    // No note is due where no password is expected to be kept: with nothing shown, for the
    // personal database, or where the user or the setting has ruled out keeping it.
    if (connection && !connection->database_cache.personal_database && !password_not_kept(connection)) {
        const bw_string &record = connection->connection_record;
        const bool typed = !record.get_string(tag(bw_record_tag::password)).isEmpty();
        const QString lost = record.get_string(tag(bw_record_tag::password_not_kept));
        // The two notes cannot meet, as one needs a password in the record and the other needs
        // none. A typed password with a working keyring shows nothing, even if an earlier one was
        // lost.
        if (typed && !keyring_problem.isEmpty())
            note = text(QStringLiteral("dialog_password_not_kept_note")) + QLatin1Char(' ') + keyring_problem;
        else if (!typed && !lost.isEmpty())
            note = text(QStringLiteral("dialog_password_lost_note")) + QLatin1Char(' ') + lost;
    }
    if (!note.isEmpty())
        password_note->setText(note);
    password_note->setVisible(!note.isEmpty());
}

void bw_connections::proxy_address_change(QString new_value)
{
    write_field(tag(bw_record_tag::proxy_address), new_value);
}

void bw_connections::proxy_username_change(QString new_value)
{
    write_field(tag(bw_record_tag::proxy_username), new_value);
}

void bw_connections::proxy_password_change(QString new_value)
{
    write_field(tag(bw_record_tag::proxy_password), new_value);
}

// Runs for each step of the box as well as for typing. While the box is being filled no connection
// is shown, so neither the write nor address_changed takes place.
void bw_connections::port_change(int new_value)
{
    write_field(tag(bw_record_tag::port), QString::number(new_value));
    if (bw_connect *connection = shown())
        connection->address_changed();
}

void bw_connections::proxy_port_change(int new_value)
{
    write_field(tag(bw_record_tag::proxy_port), QString::number(new_value));
}

void bw_connections::remember_password_change(int new_value)
{
    bw_connect *connection = shown();
    if (!connection)
        return;
    // No user name lifts the station's ban: the password is kept by no one.
    if (connection->database_cache.database_settings.get_int(
            QStringLiteral("editor_do_not_save_password"))
        == 1) {
        // The choice is put back to not keeping, and the record is left as it was.
        emit warning_message(text(QStringLiteral("no_password_warning")));
        if (auto *combo = findChild<QComboBox *>(tag(bw_record_tag::remember_password))) {
            // Without the blocker, setting the index back would raise currentIndexChanged, run
            // this slot again and give the warning a second time.
            const QSignalBlocker blocker(combo);
            combo->setCurrentIndex(1);
        }
        return;
    }
    write_field(tag(bw_record_tag::remember_password), QString::number(new_value));
    // Whether a note is due depends on the choice just written, so it is worked out after the
    // write.
    show_password_note();
}

void bw_connections::auto_log_on_change(int new_value)
{
    write_field(tag(bw_record_tag::auto_log_on), QString::number(new_value));
}

void bw_connections::proxy_type_change(int new_value)
{
    // Done whether or not a connection is shown, so the proxy fields follow the box even when it
    // is changed by filling.
    enable_proxy_fields();
    write_field(tag(bw_record_tag::proxy_type), QString::number(new_value));
}

void bw_connections::sync_content_edit_data_change(int state)
{
    // write_field would pass over a missing connection by itself; this test is for the warning
    // below, which would otherwise appear just from showing a connection whose box differs from
    // the last one's.
    if (!shown())
        return;
    write_field(tag(bw_record_tag::sync_edit_data), QString::number(state));
    emit warning_message(text(QStringLiteral("content_sync_change_warning")));
}

void bw_connections::do_not_check_for_updates(int state)
{
    // Passed on as the check state, 0 or 2, without touching any connection's record.
    emit edit_update_check(state);
}

// One button with three meanings, chosen by the state: connect, stop a log-on, or log off. Return
// in the password field and the choice to send before deleting come here too, so they obey the
// same rules.
void bw_connections::connect_clicked(bool)
{
    bw_connect *connection = shown();
    if (!connection)
        return;
    switch (connection->state) {
    case cs_disconnected:
        // What the fields show is not what the record would send.
        if (QLineEdit *field = refused_field()) {
            // Called to bring up the note; its result is already known. The record still holds the
            // older text, and connecting with it would surprise a user who sees another.
            refused(field->text());
            // The log names the field and leaves out its text, which may be a password.
            dialog_texts.log_event(ls_plain,
                                   QStringLiteral("Connect refused: the field ") + field->objectName()
                                       + QStringLiteral(" holds an angle bracket"),
                                   le_editor);
            return;
        }
        // The state is changed before the signal, so whoever receives the id finds the connection
        // already past the disconnected state.
        connection->change_state(cs_connected);
        emit connection_from_dialog(connection->connection_record.get_string(tag(bw_record_tag::connection_id)));
        break;
    case cs_logging_on:
        // Stopped before the station answered: no session was opened.
        connection->change_state(cs_disconnected);
        break;
    case cs_connected:
    case cs_checking:
        // Only asks for the log-off. The state is not changed here, so the button and the fields
        // follow when the connection reports its new state.
        emit log_off_from_dialog(connection->connection_record.get_string(tag(bw_record_tag::connection_id)));
        break;
    // Reached when a state leaves nothing to connect or stop, for example a connection already
    // deleted or still disconnecting.
    default:
        dialog_texts.log_event(ls_warning,
                               QStringLiteral("Unhandled switch in connect_clicked: ")
                                   + QString::number(int(connection->state)),
                               le_editor);
        break;
    }
}

// The four fields share this slot, so the field with the focus tells where Return was pressed. The
// order is name, address, username, password, and then a connect as if the button had been
// clicked.
void bw_connections::move_focus()
{
    QWidget *focused = focusWidget();
    auto *name = findChild<QLineEdit *>(tag(bw_record_tag::connection_name));
    auto *address = findChild<QLineEdit *>(tag(bw_record_tag::address));
    auto *username = findChild<QLineEdit *>(tag(bw_record_tag::username));
    auto *password = findChild<QLineEdit *>(tag(bw_record_tag::password));
    if (name && focused == name) {
        if (address)
            address->setFocus();
    } else if (address && focused == address) {
        if (username)
            username->setFocus();
    } else if (username && focused == username) {
        if (password)
            password->setFocus();
    } else if (password && focused == password) {
        connect_clicked(true);
    }
}

// Asks first and then takes one of three roads: delete and drop what is kept, delete but keep the
// changes, or send them first and delete afterwards. Any other answer leaves the connection alone.
void bw_connections::delete_clicked(bool)
{
    bw_connect *connection = shown();
    if (!connection)
        return;
    // The row and a guarded pointer are remembered because events still run while the question is
    // open. The connection may be gone by the time it is answered, or another one may be on show.
    const int row = shown_connection;
    const QPointer<bw_connect> asked(connection);
    const QStringList kept = connection->kept_changes_in_words();
    QMessageBox::StandardButton answer;
    if (kept.isEmpty()) {
        answer = bw_question::question(this, text(QStringLiteral("application_title")),
                                       text(QStringLiteral("deleting_connection_warning")),
                                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        // With nothing kept there is nothing to send, so a plain Yes becomes the answer that
        // deletes at once. In the longer question below, Yes has another meaning: send first.
        if (answer == QMessageBox::Yes)
            answer = QMessageBox::Discard;
    } else {
        bw_question::s_question question;
        question.parent = this;
        question.title = text(QStringLiteral("application_title"));
        question.text = text(QStringLiteral("deleting_connection_kept_question")) + QLatin1Char('\n')
                        + kept.join(QLatin1Char('\n')) + QStringLiteral("\n\n")
                        + text(QStringLiteral("deleting_connection_kept_choices"));
        // Cancel is the default, so that a hasty Return deletes nothing. The first three buttons
        // get their own wording because their standard names would not tell what becomes of the
        // changes.
        question.buttons = QMessageBox::Yes | QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
        question.default_button = QMessageBox::Cancel;
        question.button_texts = {{QMessageBox::Yes, text(QStringLiteral("deleting_connection_send_first"))},
                                 {QMessageBox::Save, text(QStringLiteral("deleting_connection_keep"))},
                                 {QMessageBox::Discard, text(QStringLiteral("deleting_connection_drop"))}};
        answer = static_cast<QMessageBox::StandardButton>(bw_question::put(question));
    }
    // The answer is for the connection it was asked about.
    if (!asked || shown() != asked || shown_connection != row)
        return;
    switch (answer) {
    case QMessageBox::Discard:
        end_and_delete(connection);
        break;
    case QMessageBox::Save:
        // Set before the deletion begins, as end_and_delete may carry it out before returning.
        connection->delete_keeps_changes = true;
        end_and_delete(connection);
        break;
    case QMessageBox::Yes:
        // Set before the signals are connected and the log-on begins, since a change of state
        // during either can already run delete_when_sent, which does nothing without it. The
        // connections are unique, so asking again later does not make the slot run twice, and they
        // may outlast the deletion because the slot returns at once when nothing is waiting.
        deleting_after_send = connection;
        connect(connection, &bw_connect::kept_store_changed, this, &bw_connections::delete_when_sent,
                Qt::UniqueConnection);
        connect(connection, &bw_connect::connection_changed, this, &bw_connections::delete_when_sent,
                Qt::UniqueConnection);
        // Only a disconnected connection needs a log-on. One that is connected, or on its way,
        // just waits for its changes to go out.
        if (connection->state == cs_disconnected) {
            connect_clicked(true);
            // Still disconnected means that no log-on began, for instance because a field holds an
            // angle bracket. The wait is given up, so that a later log-on made for another purpose
            // does not end in a deletion.
            if (connection->state == cs_disconnected) {
                deleting_after_send = nullptr;
                emit warning_message(text(QStringLiteral("deleting_connection_not_sent")));
            }
        }
        // Called directly as well, because a connection whose changes were already answered may
        // raise no further signal. If the wait was given up above, this returns at once.
        delete_when_sent();
        break;
    default:
        break;
    }
}

// Deleted once logged on, its download done and its kept changes answered;
// a log-on that fails, or contact lost first, leaves it and them as they are.
void bw_connections::delete_when_sent()
{
    // Runs on every change of state and of the kept store, and so must cope with being called many
    // times. Without a waiting connection it has nothing to do.
    bw_connect *connection = deleting_after_send;
    if (!connection)
        return;
    if (connection->state == cs_disconnected) {
        deleting_after_send = nullptr;
        emit warning_message(text(QStringLiteral("deleting_connection_not_sent")));
        return;
    }
    // Not ready yet: the wait goes on and the next signal tries again. A log-on under way, a
    // download still running or a single kept change is enough to hold the deletion back.
    if (connection->state != cs_connected || connection->sync_running || !connection->kept_changes_in_words().isEmpty())
        return;
    // Cleared before the deletion, which changes the state again; a signal raised by that finds
    // nothing waiting and cannot start a second deletion.
    deleting_after_send = nullptr;
    end_and_delete(connection);
}

// A session ends by the road every end of one passes: the views showing it
// ask about their edits, and its saves on their way are kept.
void bw_connections::end_and_delete(bw_connect *connection)
{
    // With a session open the dialog only asks, giving the id, and the deletion is carried on
    // outside it. In any other state, a log-on under way included, there is no session to end and
    // the connection is marked at once.
    if (connection->state == cs_connected || connection->state == cs_checking)
        emit delete_from_dialog(connection->connection_record.get_string(tag(bw_record_tag::connection_id)));
    else
        delete_connection(connection);
}

// Marks the connection as deleted and takes it out of neither list, so the rows after it keep
// their numbers. A connection the dialog does not hold is passed over.
void bw_connections::delete_connection(bw_connect *connection)
{
    const int row = int(connections.indexOf(connection));
    if (row < 0)
        return;
    connection->change_state(cs_deleted);
    set_row_font(connection_list_widget->item(row), QFont::Normal, true);
    // The deleted state by itself leaves the connect button as it was; this locks it along with
    // the record, so a deleted connection cannot be opened again from the page.
    if (shown() == connection)
        disable_controls(true, true);
    emit connections_edited();
}

// Receives the keys that the focused control did not use up. A line edit has already raised
// returnPressed by then, so move_focus has done its work before Return arrives here.
void bw_connections::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1)
        emit pref_help();
    // Kept from the base dialog, so Escape never closes the window and Return
    // presses no default button.
    event->ignore();
}

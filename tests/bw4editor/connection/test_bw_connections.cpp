/*
 * Drives the connections dialog through its own controls with key presses, clicks and row changes,
 * and checks what reaches the connection records, the dialog's signals, the parent window, the log
 * and the database folder. Before each test init makes a fresh home folder and a stub window; the
 * station helper builds a connection from tagged record text, and the dialog helper opens a dialog
 * on a list of them. By default the labels are their own keys, so an expected text names the key
 * that was used; tests of layout or of completeness load the built texts instead. Functions ending
 * in _data supply the rows that Qt Test passes to the test of the same name.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QPushButton>
#include <QSpinBox>
#include <QProgressBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include "bw_test_main.h"

#include <memory>

#include "bw4editor/connection/bw_connections.h"
#include "bw_test.h"
#include "bw_test_questions.h"
#include "bw_test_station.h"

// The main window as the dialog sees it: a parent with the slot it calls by name.
class main_window_stub : public QWidget
{
    Q_OBJECT

public:
    // Every pointer the slot received, in order, null ones included. A null stands for a refresh
    // of the names and not for a new connection, so tests count both kinds.
    QList<bw_connect *> added;

public slots:
    // The call by name is resolved through the meta-object at run time, so the slot's name and
    // parameter type must stay as they are: a rename would still compile and only the tests that
    // read added would notice.
    void new_connection_to_add(bw_connect *connection) { added.append(connection); }
};

namespace {
// Object names of the controls that edit the shown record or act on its cache; tests loop over
// them to check that they open and close together. The connect button is left out because it
// follows other rules: while connected these are disabled and the button is enabled.
const char *const record_controls[] = {
    "connection_name", "address",       "username",   "password",       "remember_password",
    "auto_log_on",     "port",          "delete_button", "proxy_type",  "proxy_address",
    "proxy_port",      "proxy_username", "proxy_password", "sync_content_edit_data",
    "clear_cache_button", "clear_cache_combo"};

// Tags inside the clear_cache block of the interface texts. Some are also the data of the combo's
// options, such as opt_all, and the table names double as folder names below the database folder.
const char *const clear_cache_keys[] = {"button_label", "tooltip",   "opt_none",        "opt_all",
                                        "accounts",     "content_records", "content_edit", "results",
                                        "usergroups",   "users",     "none_warning",    "completed_message"};

// Each text is its own key, so a test reads which text was used.
QString fixture_specification()
{
    // One pass of arg replaces all three %1 marks, so application_title gives the tag, the text
    // and the closing tag in one go.
    QString text;
    for (const char *key :
         {"application_title", "dialog_new_connection_label", "dialog_deleted_label",
          "dialog_disconnecting_label", "dialog_disconnected_label", "dialog_connecting_label",
          "dialog_connected_label", "dialog_checking_connection_label", "content_sync_change_warning",
          "no_password_warning", "deleting_connection_warning", "clear_cache_warning"})
        text += QStringLiteral("<%1>%1</%1>\n").arg(QLatin1String(key));
    text += QStringLiteral("<clear_cache>");
    // The tags carry no prefix but their texts do: none_warning holds the text
    // clear_cache.none_warning, which is also the dotted path that get_string takes to reach it in
    // the nested block.
    for (const char *key : clear_cache_keys)
        text += QStringLiteral("<%1>clear_cache.%1</%1>").arg(QLatin1String(key));
    // Only the two labels the plain tests need. The test of a waiting log-on reads a stop label as
    // well and so takes the built texts.
    text += QStringLiteral("</clear_cache>\n<connection_strings><connect_label>Connect</connect_label>"
                           "<disconnected_label>Disconnected</disconnected_label></connection_strings>\n");
    return text;
}

// The id is derived from the name, S giving cnid-S, so connections in one dialog need different
// names to have different ids. The extra fields are appended after arg has run, so a % in them is
// left as it stands.
QString station_record(const QString &name, const QString &more = QString())
{
    return QStringLiteral("<connection_id>cnid-%1</connection_id><connection_name>%1</connection_name>")
               .arg(name)
           + more;
}

// Every file below the folder with its content, to show that nothing changed.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    // Hidden entries are listed too, so a stray hidden file would show up. Links are not followed,
    // because QDirIterator descends into them only with FollowSymlinks.
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // Keys are relative to the folder, which is passed with its closing slash, so they read
        // like users/users_0. A directory cannot be opened for reading and gets the marker "dir",
        // which lets a removed empty folder show as a difference.
        files.insert(path.mid(folder.size()), file.open(QIODevice::ReadOnly) ? file.readAll() : "dir");
    }
    return files;
}

QStringList entries(const QString &folder)
{
    // Files and folders come in one list sorted by name, which is the order expected lists must
    // use. Hidden entries are left out. A folder that does not exist also gives an empty list, so
    // a test that cares must check for the folder first.
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

QString sync_log(const QString &table, int max)
{
    // One entry of the sync cache. Tests compare the remaining cache as a whole text, so the line
    // breaks here, the last one included, are part of what is checked.
    return QStringLiteral("<sync_log>\n<db_name>exams</db_name>\n<table_name>%1</table_name>\n"
                          "<max>%2</max>\n<min>0</min>\n</sync_log>\n")
        .arg(table)
        .arg(max);
}

// Returns the deciphered text, or the word (missing) when the file cannot be opened, so that an
// absent cache cannot pass for an emptied one.
QString read_cache(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(missing)");
    return bw_test::decipher(file.readAll());
}

// Replaces what the field holds, key by key, as a user would.
void type_into(QWidget *field, const QString &keys)
{
    // Selecting everything first makes the first typed key replace the old content. The field then
    // changes once per key: typing Hub passes through H, Hu and Hub, and each step reaches the
    // dialog as an edit of its own.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, keys);
}
}

// Qt Test runs the private slots in the order they are declared, with init and cleanup around each
// test function and again around each of its data rows. Rows therefore share neither files nor
// connections, and a test may leave its dialog in any state.
class test_bw_connections : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void built_texts_fill_every_control();
    void the_tab_row_stays_where_it_is();
    void a_log_on_that_waits_shows_its_progress_and_stops();
    void first_connection_when_there_is_none();
    void typing_writes_the_record();
    void typing_writes_the_record_data();
    void name_edits_show_at_once();
    void switching_rows_writes_nothing();
    void state_sets_row_and_controls();
    void state_sets_row_and_controls_data();
    void password_not_kept_after_disconnection();
    void password_not_kept_after_disconnection_data();
    void station_ban_on_keeping_passwords();
    void station_ban_on_keeping_passwords_data();
    void personal_database_is_read_only();
    void proxy_fields_follow_the_proxy_type();
    void proxy_fields_follow_the_proxy_type_data();
    void every_control_in_reach_at_the_narrowest();
    void connect_return_and_focus();
    void typed_angle_brackets_stay_in_the_field_only();
    void typed_angle_brackets_stay_in_the_field_only_data();
    void delete_asks_first();
    void keys_the_dialog_keeps();
    void bad_rows_and_states_are_logged_without_secrets();
    void clear_one_table();
    void clear_one_table_data();
    void clear_everything();
    void clearing_leaves_linked_folders_alone();
    void answers_that_clear_nothing();
    void answers_that_clear_nothing_data();

private:
    // Made anew by init and freed by cleanup. The helpers below read both pointers, so they can be
    // used only from inside a test.
    bw_test::fresh_home *home = nullptr;
    main_window_stub *window = nullptr;
    bw_connect *station(const QString &record, quint16 number);
    // The specification defaults to the fixture texts. A list without connections makes the dialog
    // create one itself and report it to the window.
    bw_connections *dialog(const QList<bw_connect *> &list,
                           const QString &specification = fixture_specification());
    // T is part of the search: a control of the right name but another type counts as not found.
    // Passing QWidget accepts whatever kind of control bears the name.
    template<typename T> T *control(bw_connections *dialog, const char *name);
    QString prepare_database(bw_connect *connection);
};

void test_bw_connections::init()
{
    home = new bw_test::fresh_home;
    // The log has to exist for the test of bad rows and states, which reads it back to look for
    // the expected lines.
    home->create_editor_log();
    window = new main_window_stub;
}

void test_bw_connections::cleanup()
{
    // The window goes first, and with it the dialogs that have it as their parent, while home is
    // still there for them. A dialog held by a unique_ptr is destroyed at the end of its test and
    // has by then left the window's children.
    delete window;
    delete home;
}

bw_connect *test_bw_connections::station(const QString &record, quint16 number)
{
    // The number is the connection's index in the list handed to the dialog; connection_changed
    // carries the same number to say which row it is about. The one label passed here is the text
    // the connect button shows for a fresh connection.
    return new bw_connect(window, record, number, home->data_folder(),
                          QStringLiteral("<connect_label>Connect</connect_label>"));
}

bw_connections *test_bw_connections::dialog(const QList<bw_connect *> &list, const QString &specification)
{
    // The window is the parent, so a test may keep the plain pointer and leave the deletion to
    // cleanup.
    return new bw_connections(window, list, home->data_folder(), specification);
}

template<typename T> T *test_bw_connections::control(bw_connections *dialog, const char *name)
{
    T *found = dialog->findChild<T *>(QLatin1String(name));
    // QVERIFY cannot be used in a function that returns a value, as it leaves with a bare return.
    // A missing control therefore ends the whole run with its name in the message, and callers can
    // use the result without a null check.
    if (!found)
        qFatal("no control %s", name);
    return found;
}

namespace {
// The built interface texts, whole.
QString built_specification()
{
    QFile built(bw_test::built_program_folder() + QStringLiteral("/specification.bwc"));
    // Gives an empty text when the file cannot be opened. Tests that must tell that case apart
    // open the file themselves under QVERIFY.
    return built.open(QIODevice::ReadOnly) ? bw_test::decipher(built.readAll()) : QString();
}

// Where the row of the tabs stands in the window.
int tab_row_at(bw_connections *shown)
{
    // Further tab widgets may lie inside the pages. findChild prefers the most direct child, so
    // the bar found is the one of the outer tabs. Without tabs or bar the result is -1, a place no
    // visible row can have.
    auto *tabs = shown->findChild<QTabWidget *>(QStringLiteral("tabs"));
    QTabBar *bar = tabs ? tabs->findChild<QTabBar *>() : nullptr;
    return bar ? bar->mapTo(shown, QPoint()).y() : -1;
}

// Where the Connect button stands in the window.
int connect_button_at(bw_connections *shown)
{
    // Measured against the window and not the parent widget, so a shift of any layout in between
    // shows in the number.
    auto *button = shown->findChild<QPushButton *>(QStringLiteral("connect_button"));
    return button ? button->mapTo(shown, QPoint()).y() : -1;
}
}  // namespace

// A click meant for a tab or the Connect button lands on it: the row of the
// tabs stands still whichever page shows, and it and the Connect button when
// the password's note comes and goes.
void test_bw_connections::the_tab_row_stays_where_it_is()
{
    // Line breaks and heights depend on the real labels, so the short fixture keys would prove
    // little about the layout.
    const QString specification = built_specification();
    // Built by hand because the station helper passes a single label, while here the whole
    // connection_strings block is wanted.
    bw_connect *connection = new bw_connect(window, station_record(QStringLiteral("S")), 0, home->data_folder(),
                                            bw_string(specification).get_string(QStringLiteral("connection_strings")));
    // Owned by the test, so the shown window is gone before cleanup runs.
    std::unique_ptr<bw_connections> shown(dialog({connection}, specification));
    // The reason is long on purpose: the password's note has to wrap over several lines to have a
    // chance of pushing the tabs or the button away.
    shown->set_keyring_problem(QStringLiteral("no keyring of the desktop runs on this computer to keep it for the "
                                              "next start, and this reason is long enough to take lines of its own."));
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    auto *tabs = shown->findChild<QTabWidget *>(QStringLiteral("tabs"));
    QVERIFY(tabs);
    const int first = tab_row_at(shown.get());
    // Rules out the helper's -1. If the bar were not found, every measurement would be -1 and the
    // comparison at the end would hold for nothing.
    QVERIFY(first > 0);
    QStringList seen;
    // Visits each of the three pages and comes to the first from another one, so growing and
    // shrinking between pages are both covered.
    for (const int page : {1, 2, 0, 1}) {
        tabs->setCurrentIndex(page);
        // A layout change is posted as a LayoutRequest event and not carried out at once.
        // Delivering those events here brings the geometry up to date before it is measured,
        // without a full turn of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        seen << QString::number(tab_row_at(shown.get()));
    }
    // A password typed: its note says it is not kept, in lines of their own.
    tabs->setCurrentIndex(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Taken after the layout has settled on the first page and before anything is typed, as the
    // place to compare with once the note is out.
    const int button = connect_button_at(shown.get());
    type_into(control<QLineEdit>(shown.get(), "password"), QStringLiteral("secret"));
    // Without the note on show the two measurements after it would compare like with like and pass
    // whatever the layout did.
    QVERIFY(!control<QLabel>(shown.get(), "password_note")->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    seen << QString::number(tab_row_at(shown.get()));
    QCOMPARE(connect_button_at(shown.get()), button);
    tabs->setCurrentIndex(2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    seen << QString::number(tab_row_at(shown.get()));
    // Six places were gathered, four from the loop and two from after the typing. Comparing them
    // as one list reports the index of the first that differs, which tells the step that moved the
    // row.
    QCOMPARE(seen, QStringList(seen.size(), QString::number(first)));
}

// A station that takes the connection and never answers: Connect shows how
// long the log-on has waited, and its button stops it, as the view's does.
void test_bw_connections::a_log_on_that_waits_shows_its_progress_and_stops()
{
    QTcpServer silent;
    // Port 0 lets the system choose a free one, which the record below then reads from serverPort.
    // The listening socket completes the TCP connection, but nothing in the test ever writes to
    // it.
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    const QString specification = built_specification();
    // The nested block is wrapped on its own, so the same labels serve the connection below and
    // the comparisons with the button's text.
    const bw_string strings(bw_string(specification).get_string(QStringLiteral("connection_strings")));
    bw_connect *connection = new bw_connect(
        window,
        station_record(QStringLiteral("S"), QStringLiteral("<address>127.0.0.1</address><port>%1</port>"
                                                           "<username>admin</username><password>secret</password>")
                                                .arg(silent.serverPort())),
        0, home->data_folder(), strings.text);
    std::unique_ptr<bw_connections> shown(dialog({connection}, specification));
    auto *button = control<QPushButton>(shown.get(), "connect_button");
    auto *progress = control<QProgressBar>(shown.get(), "connect_progress");
    QVERIFY(progress->isHidden());
    // The state is checked straight after the click, before any event is processed: the change to
    // logging on must come from the click itself and not from the network.
    button->click();
    QCOMPARE(connection->state, cs_logging_on);
    // Runs the event loop until the server has the connection, which shows that a real socket is
    // waiting. The stop below would otherwise have nothing to close.
    QTRY_VERIFY(silent.hasPendingConnections());
    QTcpSocket *taken = silent.nextPendingConnection();
    QVERIFY(button->isEnabled());
    QCOMPARE(button->text(), strings.get_string(QStringLiteral("stop_connecting_label")));
    QVERIFY(!progress->isHidden());
    // The wait's ticks fill the bar.
    connection->visible_timer->stop();
    // The slot is called by name, one call for each tick, so the test need not wait in real time.
    // With the timer stopped no tick of its own joins in, and thirty calls must leave the bar at
    // exactly 30.
    for (int tick = 0; tick < 30; ++tick)
        QMetaObject::invokeMethod(connection, "visible_timer_slot");
    QCOMPARE(progress->value(), 30);
    // The same button now ends the wait. State, bar and label have to be back within the click, as
    // no event is processed between it and the checks.
    button->click();
    QCOMPARE(connection->state, cs_disconnected);
    QVERIFY(progress->isHidden());
    QCOMPARE(button->text(), strings.get_string(QStringLiteral("connect_label")));
    QVERIFY(button->isEnabled());
    // The socket the log-on waited on is closed.
    QTRY_COMPARE(taken->state(), QAbstractSocket::UnconnectedState);
}

// A station database folder with every kind of file the clearing knows.
QString test_bw_connections::prepare_database(bw_connect *connection)
{
    // The folder's path ends in a slash, so the names below can be appended directly.
    const QString folder = connection->database_cache.database_folder;
    // Each file holds its own name as content, so a snapshot also notices files that were swapped
    // or rewritten. loose.txt lies directly in styles and in no style's folder, a case that
    // clearing everything treats differently from styles/plain.
    for (const char *name : {"users/users_0", "users/dbhash", "users/dbunused", "accounts/accounts_0",
                             "content_records/c_0", "content_edit/screen_0", "usergroups/ug_0",
                             "results/r_0", "bwcontent/old.bwef", "bwcontent/pack/one.bwef",
                             "styles/plain/style.css", "styles/plain/logo.png", "styles/loose.txt",
                             "cache.txt", "db.bwset"})
        bw_test::write_file(folder + QLatin1String(name), QByteArray(name));
    bw_test::write_file(folder + QStringLiteral("db.bweset"),
                        bw_test::encipher(QStringLiteral("<db_name>exams</db_name>")));
    // There are two users entries, 41 and 40, with other tables in between, so removing only the
    // first match would be noticed. The settings entry belongs to no folder made above and must
    // survive the clearing of a single table.
    bw_test::write_file(folder + QStringLiteral("cache.bwc"),
                        bw_test::encipher(sync_log(QStringLiteral("users"), 41)
                                          + sync_log(QStringLiteral("accounts"), 7)
                                          + sync_log(QStringLiteral("content_edit"), 3)
                                          + sync_log(QStringLiteral("settings"), 12)
                                          + sync_log(QStringLiteral("users"), 40)));
    return folder;
}

void test_bw_connections::built_texts_fill_every_control()
{
    QFile built(bw_test::built_program_folder() + QStringLiteral("/specification.bwc"));
    // Opened here under QVERIFY, so a program that was not built fails with this line and not with
    // a row of empty labels.
    QVERIFY(built.open(QIODevice::ReadOnly));
    const QString specification = bw_test::decipher(built.readAll());
    // With no connection given the dialog makes its own, so the record controls are filled as in a
    // first start.
    std::unique_ptr<bw_connections> shown(dialog({}, specification));

    QVERIFY(!shown->windowTitle().isEmpty());
    // findChildren also returns hidden labels, so notes that show only on occasion need a text
    // from the start.
    for (QLabel *label : shown->findChildren<QLabel *>())
        QVERIFY(!label->text().isEmpty());
    // Gathered from the two classes and not by QAbstractButton, which would also bring in the
    // scroll buttons that Qt puts into every tab bar.
    QList<QAbstractButton *> buttons;
    for (QPushButton *button : shown->findChildren<QPushButton *>())
        buttons << button;
    for (QCheckBox *box : shown->findChildren<QCheckBox *>())
        buttons << box;
    // The exact number shows that the loops below do not run over an empty list. Adding or
    // removing a push button or check box in the dialog means changing it here.
    QCOMPARE(buttons.size(), 6);
    for (QAbstractButton *button : buttons)
        QVERIFY2(!button->text().isEmpty(), qPrintable(button->objectName()));
    // The connect button is the one button allowed to go without a tooltip.
    for (QAbstractButton *button : buttons)
        if (button->objectName() != QLatin1String("connect_button"))
            QVERIFY2(!button->toolTip().isEmpty(), qPrintable(button->text()));
    for (QTabWidget *tabs : shown->findChildren<QTabWidget *>())
        for (int i = 0; i < tabs->count(); ++i)
            QVERIFY(!tabs->tabText(i).isEmpty());
    for (QComboBox *combo : shown->findChildren<QComboBox *>()) {
        QVERIFY(!combo->toolTip().isEmpty());
        for (int i = 0; i < combo->count(); ++i)
            QVERIFY2(!combo->itemText(i).isEmpty(), qPrintable(combo->objectName()));
    }
    // Goes by name as well, because the loops above cover only buttons and combo boxes, while line
    // edits and spin boxes need a tooltip too.
    for (const char *name : record_controls)
        QVERIFY2(!control<QWidget>(shown.get(), name)->toolTip().isEmpty(), name);

    // These texts appear only in row labels, questions and warnings, so no control can be asked
    // for them and the specification is read directly.
    const bw_string texts(specification);
    for (const char *key :
         {"application_title", "dialog_deleted_label", "dialog_disconnecting_label",
          "dialog_disconnected_label", "dialog_connecting_label", "dialog_connected_label",
          "dialog_checking_connection_label", "content_sync_change_warning", "no_password_warning",
          "deleting_connection_warning", "clear_cache_warning", "clear_cache.none_warning",
          "clear_cache.completed_message"})
        QVERIFY2(!texts.get_string(QLatin1String(key)).isEmpty(), key);
}

void test_bw_connections::first_connection_when_there_is_none()
{
    bw_connections *shown = dialog({});
    QCOMPARE(shown->connections.size(), 1);
    // The window must have been told once, with the very object the dialog holds.
    QCOMPARE(window->added, shown->connections);
    bw_connect *made = shown->connections.first();
    // A connection the dialog makes is its own child, so its lifetime ends with the dialog.
    QCOMPARE(made->parent(), shown);

    const QString id = made->connection_record.get_string(QStringLiteral("connection_id"));
    // The prefix cnid- is followed by a UUID in lower case without braces, grouped 8-4-4-4-12.
    // Nothing may stand before or after it.
    QVERIFY(QRegularExpression(QStringLiteral("^cnid-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"))
                .match(id)
                .hasMatch());
    // Compares the whole text, so the order of the tags, the white space and the defaults such as
    // port 80 and proxy port 8080 are all fixed. The id is random and is put in from the record
    // itself.
    QCOMPARE(made->connection_record.text,
             QStringLiteral("<connection_name>dialog_new_connection_label</connection_name>\n\t"
                            "<connection_id>%1</connection_id>\n\t<address></address>\n\t<port>80</port>\n\t"
                            "<username></username>\n\t<password></password>\n\t"
                            "<remember_password>0</remember_password>\n\t<auto_log_on>0</auto_log_on>\n\t"
                            "<proxy_type>0</proxy_type>\n\t<proxy_address></proxy_address>\n\t"
                            "<proxy_port>8080</proxy_port>\n\t<proxy_username></proxy_username>\n\t"
                            "<proxy_password></proxy_password>\n")
                 .arg(id));
    QCOMPARE(shown->shown_connection, 0);
    QCOMPARE(shown->connection_list_widget->currentRow(), 0);
    // A row reads as the name, a space and the label of the state.
    QCOMPARE(shown->connection_list_widget->item(0)->text(),
             QStringLiteral("dialog_new_connection_label dialog_disconnected_label"));
    QCOMPARE(control<QLineEdit>(shown, "connection_name")->text(), QStringLiteral("dialog_new_connection_label"));

    shown->show();
    // Qt reports a focus widget only for an active window, so the focus check has to wait for
    // activation.
    QVERIFY(QTest::qWaitForWindowActive(shown, bw_test::wait_ms));
    QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(shown, "connection_name"));
    QCOMPARE(control<QTabWidget>(shown, "tabs")->currentIndex(), 0);

    // Automatic log-on only while there is at most one other connection.
    control<QTabWidget>(shown, "tabs")->setCurrentIndex(2);
    // The third page was brought up just before, so finding the first page again shows that making
    // a connection leads the user back to the name field's page.
    shown->create_new_connection(false);
    // 0 stands for automatic log-on and 1 for none. The second connection has one other beside it
    // and gets 0; the third has two and gets 1. The fallback -1 matches neither, so a missing tag
    // fails as well.
    QCOMPARE(shown->connections[1]->connection_record.get_int(QStringLiteral("auto_log_on"), -1), 0);
    QCOMPARE(control<QTabWidget>(shown, "tabs")->currentIndex(), 0);
    shown->create_new_connection(false);
    QCOMPARE(shown->connections[2]->connection_record.get_int(QStringLiteral("auto_log_on"), -1), 1);
    // The number is the index in the list, which is how signals find their row.
    QCOMPARE(shown->connections[2]->connection_number, 2);
    // Each new one is named apart in the menus that show names only.
    for (int n : {1, 2})
        QCOMPARE(shown->connections[n]->connection_record.get_string(QStringLiteral("connection_name")),
                 QStringLiteral("dialog_new_connection_label %1").arg(n + 1));
    QCOMPARE(shown->connection_list_widget->item(2)->text(),
             QStringLiteral("dialog_new_connection_label 3 dialog_disconnected_label"));
    QCOMPARE(shown->connection_list_widget->currentRow(), 2);
    // One call per connection made, in order, and no extra refresh.
    QCOMPARE(window->added, shown->connections);
}

void test_bw_connections::typing_writes_the_record_data()
{
    // Each row names the control to use, the keys to send, and the tag and value the record must
    // then hold.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("keys");  // "down" for a combo box, "click" for the check box
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("value");

    QTest::newRow("name") << "connection_name" << "Exam hub" << "connection_name" << "Exam hub";
    QTest::newRow("address") << "address" << "exams.example.org" << "address" << "exams.example.org";
    QTest::newRow("username") << "username" << "tutor(s)" << "username" << "tutor(s)";
    QTest::newRow("password") << "password" << "pa55 word" << "password" << "pa55 word";
    QTest::newRow("port") << "port" << "443" << "port" << "443";
    // One step down moves a combo box from its first option to its second, and the record stores
    // the index, hence 1.
    QTest::newRow("remember") << "remember_password" << "down" << "remember_password" << "1";
    QTest::newRow("start-up") << "auto_log_on" << "down" << "auto_log_on" << "1";
    QTest::newRow("proxy type") << "proxy_type" << "down" << "proxy_type" << "1";
    QTest::newRow("proxy address") << "proxy_address" << "10.0.0.1" << "proxy_address" << "10.0.0.1";
    QTest::newRow("proxy port") << "proxy_port" << "3128" << "proxy_port" << "3128";
    QTest::newRow("proxy user") << "proxy_username" << "proxy user" << "proxy_username" << "proxy user";
    QTest::newRow("proxy password") << "proxy_password" << "pr0xy" << "proxy_password" << "pr0xy";
    // The only row here whose tag differs from the name of its control. A fresh connection has no
    // such tag and shows the box as checked, so a click unchecks it and writes 0.
    QTest::newRow("sync") << "sync_content_edit_data" << "click" << "sync_edit_data" << "0";
}

void test_bw_connections::typing_writes_the_record()
{
    QFETCH(QString, control);
    QFETCH(QString, keys);
    QFETCH(QString, tag);
    QFETCH(QString, value);

    bw_connections *shown = dialog({});
    shown->show();
    // Connected after the dialog was built, so only what the typing causes is counted.
    QSignalSpy warnings(shown, &bw_connections::warning_message);
    // Starts from the record as it is and sets the one tag. Comparing the whole text afterwards
    // also catches a write that went to a different field.
    bw_string expected = shown->connections.first()->connection_record;
    expected.set(tag, value);

    // QFETCH has declared a local variable called control, which hides the helper of that name, so
    // the field is looked up directly.
    QWidget *field = shown->findChild<QWidget *>(control);
    QVERIFY(field);
    // The proxy's own fields take input once a kind of proxy is chosen.
    if (control.startsWith(QLatin1String("proxy_")) && control != QLatin1String("proxy_type")) {
        shown->findChild<QComboBox *>(QStringLiteral("proxy_type"))->setCurrentIndex(1);
        // Choosing the proxy type is an edit too and writes its own tag, so the expected text has
        // to follow.
        expected.set(QStringLiteral("proxy_type"), QStringLiteral("1"));
    }
    if (keys == QLatin1String("down"))
        QTest::keyClick(field, Qt::Key_Down);
    else if (keys == QLatin1String("click"))
        qobject_cast<QCheckBox *>(field)->click();
    else
        type_into(field, keys);

    QCOMPARE(shown->connections.first()->connection_record.text, expected.text);
    // Only the change to the synchronising option warns the user; every other edit is silent.
    QCOMPARE(warnings.size(), tag == QLatin1String("sync_edit_data") ? 1 : 0);
    if (!warnings.isEmpty())
        QCOMPARE(warnings.first().first().toString(), QStringLiteral("content_sync_change_warning"));
}

void test_bw_connections::name_edits_show_at_once()
{
    bw_connections *shown = dialog({});
    QSignalSpy added(shown, &bw_connections::new_connection_object);
    type_into(control<QLineEdit>(shown, "connection_name"), QStringLiteral("Hub"));
    // Three keys, three signals: the selection made beforehand changes no text and sends none.
    QCOMPARE(added.size(), 3);
    // The null pointer tells receivers that there is no new object and only the names are to be
    // read again.
    for (const QList<QVariant> &signal : added)
        QCOMPARE(signal.first().value<bw_connect *>(), nullptr);
    QCOMPARE(shown->connection_list_widget->item(0)->text(), QStringLiteral("Hub dialog_disconnected_label"));
    QCOMPARE(window->added.size(), 4);  // the new connection, then a refresh per key
    QCOMPARE(window->added.last(), nullptr);
}

void test_bw_connections::switching_rows_writes_nothing()
{
    // The values lie away from the defaults, with the port at 65535, the top of its range, so a
    // control left over from the other record would show.
    const QString full = station_record(
        QStringLiteral("Full"),
        QStringLiteral("<address>10.1.1.1</address><port>65535</port><username>u</username>"
                       "<password></password><remember_password>1</remember_password>"
                       "<auto_log_on>1</auto_log_on><proxy_type>3</proxy_type><proxy_address>px</proxy_address>"
                       "<proxy_port>1080</proxy_port><proxy_username>pu</proxy_username>"
                       "<proxy_password>pp</proxy_password><sync_edit_data>0</sync_edit_data>"));
    // Missing fields and numbers that name no option.
    const QString sparse = station_record(QStringLiteral("Sparse"), QStringLiteral("<proxy_type>7</proxy_type>"));
    QList<bw_connect *> list{station(full, 0), station(sparse, 1)};
    bw_connections *shown = dialog(list);
    QSignalSpy warnings(shown, &bw_connections::warning_message);
    QSignalSpy names(shown, &bw_connections::new_connection_object);

    // Of the two connections the dialog opens on the second, the sparse one, so the checks that
    // follow see its fallbacks.
    QCOMPARE(shown->shown_connection, 1);
    QCOMPARE(shown->connection_list_widget->item(1)->font().weight(), QFont::Bold);
    // Option 7 does not exist and leaves the combo without a choice. The missing fields show
    // defaults instead: ports 80 and 8080, and the synchronising box checked.
    QCOMPARE(control<QComboBox>(shown, "proxy_type")->currentIndex(), -1);
    QCOMPARE(control<QSpinBox>(shown, "port")->value(), 80);
    QCOMPARE(control<QSpinBox>(shown, "proxy_port")->value(), 8080);
    QCOMPARE(control<QCheckBox>(shown, "sync_content_edit_data")->checkState(), Qt::Checked);

    // Filling the controls makes them send their change signals, which must not count as edits by
    // the user. The second round repeats this for rows that have been shown before.
    for (int round = 0; round < 2; ++round) {
        shown->connection_list_widget->setCurrentRow(0);
        QCOMPARE(control<QSpinBox>(shown, "port")->value(), 65535);
        QCOMPARE(control<QComboBox>(shown, "proxy_type")->currentIndex(), 3);
        QCOMPARE(control<QComboBox>(shown, "remember_password")->currentIndex(), 1);
        QCOMPARE(control<QCheckBox>(shown, "sync_content_edit_data")->checkState(), Qt::Unchecked);
        QCOMPARE(control<QLineEdit>(shown, "proxy_password")->text(), QStringLiteral("pp"));
        // Bold marks the row on show, and the mark has to leave the other row.
        QCOMPARE(shown->connection_list_widget->item(0)->font().weight(), QFont::Bold);
        QCOMPARE(shown->connection_list_widget->item(1)->font().weight(), QFont::Normal);
        shown->connection_list_widget->setCurrentRow(1);
        QCOMPARE(control<QLineEdit>(shown, "address")->text(), QString());
    }
    // Both texts must be the same to the letter. In the sparse record this means that defaults
    // shown on screen, such as port 80, were not written into it.
    QCOMPARE(list[0]->connection_record.text, full);
    QCOMPARE(list[1]->connection_record.text, sparse);
    QCOMPARE(warnings.size(), 0);
    QCOMPARE(names.size(), 0);
}

void test_bw_connections::state_sets_row_and_controls_data()
{
    // state and button_enabled are what the test sets on the connection; the other three columns
    // are what the dialog must make of them.
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("button_enabled");
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("record_enabled");
    QTest::addColumn<bool>("connect_enabled");

    QTest::newRow("disconnected") << 6 << true << "S dialog_disconnected_label" << true << true;
    QTest::newRow("connected") << 8 << true << "S dialog_connected_label" << false << true;
    QTest::newRow("logging on") << 7 << true << "S dialog_connecting_label" << false << true;
    QTest::newRow("disconnecting") << 5 << false << "S dialog_disconnecting_label" << false << false;
    QTest::newRow("deleted") << 2 << false << "S dialog_deleted_label" << false << false;
    // The connection's own flag is true here and in the row below, yet the button must be off: the
    // dialog decides by the state and does not just copy the flag.
    QTest::newRow("disconnecting for quit") << 3 << true << "S dialog_disconnecting_label" << false << false;
    QTest::newRow("disconnected for quit") << 4 << true << "S dialog_disconnected_label" << false << false;
    // Checking keeps what it finds: the enabling of state 6.
    QTest::newRow("checking") << 9 << true << "S dialog_checking_connection_label" << true << true;
    // The dialog has no case of its own for this state. The row falls back to the bare name, the
    // record controls stay as they were and the button is off.
    QTest::newRow("deleting") << 1 << false << "S" << true << false;
}

void test_bw_connections::state_sets_row_and_controls()
{
    QFETCH(int, state);
    QFETCH(bool, button_enabled);
    QFETCH(QString, row);
    QFETCH(bool, record_enabled);
    QFETCH(bool, connect_enabled);

    // With a proxy chosen every record control follows the state.
    bw_connect *connection = station(station_record(QStringLiteral("S"), QStringLiteral("<proxy_type>1</proxy_type>")), 0);
    // The dialog is built before the state is set, so whatever it shows afterwards came through
    // the signal.
    bw_connections *shown = dialog({connection});
    // State, flag and text are set by hand, as no log-on takes place. They must be in place before
    // the signal goes out, because the dialog reads the flag and the text from the connection.
    connection->state = e_cs_state(state);
    connection->button_enabled = button_enabled;
    connection->display.button_text = QStringLiteral("Button %1").arg(state);
    emit connection->connection_changed(e_cs_state(state), 0);

    QCOMPARE(shown->connection_list_widget->item(0)->text(), row);
    for (const char *name : record_controls)
        QVERIFY2(control<QWidget>(shown, name)->isEnabled() == record_enabled, name);
    auto *button = control<QPushButton>(shown, "connect_button");
    QCOMPARE(button->isEnabled(), connect_enabled);
    QCOMPARE(button->text(), QStringLiteral("Button %1").arg(state));
    // The window is not shown in this test, so isVisible would be false for every widget; isHidden
    // tells whether the dialog hid this one itself.
    QCOMPARE(shown->update_check_box->isHidden(), true);
    QCOMPARE(shown->connection_list_widget->count(), 1);
}

void test_bw_connections::password_not_kept_after_disconnection_data()
{
    // remember is the stored index, 0 to keep the password and 1 to forget it. kept tells whether
    // the record must still hold the password once the state has been reached.
    QTest::addColumn<int>("remember");
    QTest::addColumn<bool>("station_ban");
    QTest::addColumn<QString>("username");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("kept");

    QTest::newRow("remembered") << 0 << false << "tutor" << 6 << true;
    QTest::newRow("forgotten on disconnecting") << 1 << false << "tutor" << 6 << false;
    QTest::newRow("forgotten on quitting") << 1 << false << "tutor" << 4 << false;
    QTest::newRow("kept while connected") << 1 << false << "tutor" << 8 << true;
    // The station's ban outweighs the user's wish to keep the password, and the next row shows the
    // same for a user name ending in (s).
    QTest::newRow("station ban") << 0 << true << "tutor" << 6 << false;
    QTest::newRow("station ban, (s) user") << 0 << true << "admin(s)" << 4 << false;
}

// The password goes from the record that the main window stores, not only from the field.
void test_bw_connections::password_not_kept_after_disconnection()
{
    QFETCH(int, remember);
    QFETCH(bool, station_ban);
    QFETCH(QString, username);
    QFETCH(int, state);
    QFETCH(bool, kept);

    bw_connect *connection = station(
        station_record(QStringLiteral("S"), QStringLiteral("<username>%1</username><password>secret</password>"
                                                           "<remember_password>%2</remember_password>")
                                                .arg(username)
                                                .arg(remember)),
        0);
    // The ban is read from the station's database settings, so setting their text stands in for
    // what a station would have sent.
    if (station_ban)
        connection->database_cache.database_settings.text =
            QStringLiteral("<editor_do_not_save_password>1</editor_do_not_save_password>");
    // Begins as connected, so the signal below reports a real change. The check after it makes
    // sure that the password was there to be lost.
    connection->state = e_cs_state(8);
    bw_connections *shown = dialog({connection});
    QCOMPARE(control<QLineEdit>(shown, "password")->text(), QStringLiteral("secret"));

    connection->state = e_cs_state(state);
    emit connection->connection_changed(e_cs_state(state), 0);
    QCOMPARE(connection->connection_record.get_string(QStringLiteral("password")),
             kept ? QStringLiteral("secret") : QString());
    // For the other states only the record is compared; after a plain disconnection the field must
    // agree with it.
    if (state == 6)
        QCOMPARE(control<QLineEdit>(shown, "password")->text(), kept ? QStringLiteral("secret") : QString());
}

void test_bw_connections::station_ban_on_keeping_passwords_data()
{
    // written tells whether the user's choice may reach the record.
    QTest::addColumn<bool>("station_ban");
    QTest::addColumn<QString>("username");
    QTest::addColumn<bool>("written");

    QTest::newRow("no ban") << false << "tutor" << true;
    QTest::newRow("ban") << true << "tutor" << false;
    QTest::newRow("ban, (s) user") << true << "admin(s)" << false;
}

void test_bw_connections::station_ban_on_keeping_passwords()
{
    QFETCH(bool, station_ban);
    QFETCH(QString, username);
    QFETCH(bool, written);

    bw_connect *connection = station(
        station_record(QStringLiteral("S"), QStringLiteral("<username>%1</username><remember_password>0"
                                                           "</remember_password>")
                                                .arg(username)),
        0);
    if (station_ban)
        connection->database_cache.database_settings.text =
            QStringLiteral("<editor_do_not_save_password>1</editor_do_not_save_password>");
    bw_connections *shown = dialog({connection});
    QSignalSpy warnings(shown, &bw_connections::warning_message);
    auto *remember = control<QComboBox>(shown, "remember_password");
    // A ban shows as "forget", whatever the record holds.
    QCOMPARE(remember->currentIndex(), station_ban ? 1 : 0);

    // Picks the option that is not showing, since choosing the current one would send no signal.
    // Without a ban that is 1, which gets stored. With a ban it is 0, which draws a warning and
    // springs back to 1.
    remember->setCurrentIndex(station_ban ? 0 : 1);
    QCOMPARE(connection->connection_record.get_int(QStringLiteral("remember_password")), written ? 1 : 0);
    QCOMPARE(warnings.size(), written ? 0 : 1);
    if (!written) {
        QCOMPARE(warnings.first().first().toString(), QStringLiteral("no_password_warning"));
        QCOMPARE(remember->currentIndex(), 1);
    }
}

void test_bw_connections::personal_database_is_read_only()
{
    // Recorded under the id local_id and given no labels at all. Its row shows the name alone,
    // without a state.
    bw_connect *personal = new bw_connect(
        window, QStringLiteral("<connection_id>local_id</connection_id><connection_name>Mine</connection_name>"), 0,
        home->data_folder(), QString());
    // Has a proxy type set, so that all record controls can be expected to be enabled when this
    // row is shown.
    bw_connect *other = station(station_record(QStringLiteral("S"), QStringLiteral("<proxy_type>2</proxy_type>")), 1);
    bw_connections *shown = dialog({personal, other});
    QSignalSpy updates(shown, &bw_connections::edit_update_check);
    QCOMPARE(shown->connection_list_widget->item(0)->text(), QStringLiteral("Mine"));

    shown->connection_list_widget->setCurrentRow(0);
    for (const char *name : record_controls)
        QVERIFY2(!control<QWidget>(shown, name)->isEnabled(), name);
    QVERIFY(!control<QWidget>(shown, "connect_button")->isEnabled());
    // Always open, so nothing to connect: no button at all rather than a dead one.
    QVERIFY(control<QWidget>(shown, "connect_button")->isHidden());
    QVERIFY(!shown->update_check_box->isHidden());
    shown->update_check_box->click();
    QCOMPARE(updates.size(), 1);
    // The signal carries the check state as a number, and Qt::Checked is 2.
    QCOMPARE(updates.first().first().toInt(), 2);

    // Leaving the personal database has to undo everything it closed: the controls, the hidden
    // button and the button's label.
    shown->connection_list_widget->setCurrentRow(1);
    QVERIFY(shown->update_check_box->isHidden());
    for (const char *name : record_controls)
        QVERIFY2(control<QWidget>(shown, name)->isEnabled(), name);
    QVERIFY(!control<QWidget>(shown, "connect_button")->isHidden());
    QCOMPARE(control<QPushButton>(shown, "connect_button")->text(), QStringLiteral("Connect"));
}

void test_bw_connections::proxy_fields_follow_the_proxy_type_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("in_use");

    QTest::newRow("no proxy") << 0 << false;
    QTest::newRow("HTTP") << 1 << true;
    QTest::newRow("HTTP caching") << 2 << true;
    QTest::newRow("SOCKS5") << 3 << true;
    // A number without an option leaves the combo unset, which counts as no proxy.
    QTest::newRow("no such kind") << 7 << false;
}

void test_bw_connections::proxy_fields_follow_the_proxy_type()
{
    QFETCH(int, stored);
    QFETCH(bool, in_use);
    const char *const fields[] = {"proxy_address", "proxy_port", "proxy_username", "proxy_password"};
    // Returns a result because QCOMPARE inside a lambda would leave only the lambda and let the
    // test run on.
    const auto fields_enabled = [&](bw_connections *shown, bool expected) {
        for (const char *name : fields)
            if (control<QWidget>(shown, name)->isEnabled() != expected)
                return false;
        return true;
    };

    // Shown after a connection whose proxy fields were open.
    bw_connect *before = station(station_record(QStringLiteral("A"), QStringLiteral("<proxy_type>1</proxy_type>")), 0);
    bw_connect *connection = station(
        station_record(QStringLiteral("S"), QStringLiteral("<proxy_type>%1</proxy_type>").arg(stored)), 1);
    bw_connections *shown = dialog({before, connection});
    // Row 0 is chosen explicitly, so the fields are open before the change to the connection under
    // test.
    shown->connection_list_widget->setCurrentRow(0);
    QVERIFY(fields_enabled(shown, true));
    shown->connection_list_widget->setCurrentRow(1);
    // The type itself has to stay open in every case, or the user could not choose a proxy again.
    QVERIFY(control<QWidget>(shown, "proxy_type")->isEnabled());
    QVERIFY(fields_enabled(shown, in_use));

    // The user's choice opens and closes them at once.
    auto *type = control<QComboBox>(shown, "proxy_type");
    type->setCurrentIndex(0);
    QVERIFY(fields_enabled(shown, false));
    // The choice closes the fields and is written to the record in the same step.
    QCOMPARE(connection->connection_record.get_int(QStringLiteral("proxy_type")), 0);
    type->setCurrentIndex(3);
    QVERIFY(fields_enabled(shown, true));

    // A connection that cannot be edited keeps them closed whatever its proxy.
    connection->state = cs_connected;
    // The second argument is the row the change belongs to. It is the one on show, so the controls
    // must follow.
    emit connection->connection_changed(cs_connected, 1);
    QVERIFY(fields_enabled(shown, false));
    // Back in an editable state the fields open again, because the type chosen above, 3, is still
    // in the record.
    connection->state = cs_disconnected;
    emit connection->connection_changed(cs_disconnected, 1);
    QVERIFY(fields_enabled(shown, true));
}

// At the dialog's smallest size, on the shipped texts, every control of every
// page lies whole inside the window, and no button is squeezed below its text.
void test_bw_connections::every_control_in_reach_at_the_narrowest()
{
    QFile built(bw_test::built_program_folder() + QStringLiteral("/specification.bwc"));
    QVERIFY(built.open(QIODevice::ReadOnly));
    const QString specification = bw_test::decipher(built.readAll());
    // A proxy is set so that its fields are enabled, and the long name makes the row in the list
    // as wide as a user might make it.
    bw_connect *connection = station(station_record(QStringLiteral("A station with a long name"),
                                                    QStringLiteral("<proxy_type>1</proxy_type>")),
                                     0);
    bw_connections *shown = dialog({connection}, specification);
    shown->resize(shown->minimumSize());
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown, bw_test::wait_ms));
    // If the layout or the window system had widened the window, the checks below would pass at a
    // size that is not the narrowest.
    QCOMPARE(shown->width(), shown->minimumWidth());

    auto *tabs = control<QTabWidget>(shown, "tabs");
    // The outer tabs and those nested in its pages are walked in the same way.
    QList<QTabWidget *> pages{tabs};
    pages << tabs->findChildren<QTabWidget *>();
    for (QTabWidget *inner : std::as_const(pages)) {
        for (int page = 0; page < inner->count(); ++page) {
            inner->setCurrentIndex(page);
            // A page of a nested tab widget is on screen only when the outer tabs show the page it
            // sits on.
            if (inner != tabs)
                tabs->setCurrentWidget(inner);
            // Lets the layout of the page just opened take effect before its widgets are measured.
            QCoreApplication::processEvents();
            for (QWidget *widget : inner->widget(page)->findChildren<QWidget *>()) {
                // Skips what is not on show and the inner parts that Qt names with the prefix qt_,
                // which may reach beyond their frame.
                if (!widget->isVisibleTo(shown) || widget->objectName().startsWith(QLatin1String("qt_"))
                    || !widget->parentWidget()->isVisibleTo(shown))
                    continue;
                // Brought into the dialog's coordinates, as each widget's own position counts from
                // its parent.
                const QRect place(widget->mapTo(shown, QPoint(0, 0)), widget->size());
                const QString what = inner->tabText(page) + QStringLiteral(": ")
                                     + widget->metaObject()->className() + QLatin1Char(' ')
                                     + widget->objectName();
                QVERIFY2(shown->rect().contains(place), qPrintable(what));
                // A button narrower than its size hint would cut its text even when it lies inside
                // the window.
                if (auto *button = qobject_cast<QAbstractButton *>(widget))
                    QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(what));
            }
        }
    }
    auto *button = control<QPushButton>(shown, "connect_button");
    // The first page is opened again, as the loop may have ended on a different one and the button
    // could not be visible there.
    tabs->setCurrentIndex(0);
    QVERIFY(button->isVisible());
    QVERIFY(shown->rect().contains(QRect(button->mapTo(shown, QPoint(0, 0)), button->size())));
}

void test_bw_connections::connect_return_and_focus()
{
    bw_connect *connection = station(station_record(QStringLiteral("S")), 0);
    bw_connections *shown = dialog({connection});
    shown->show();
    QVERIFY(QTest::qWaitForWindowActive(shown, bw_test::wait_ms));
    QSignalSpy connected(shown, &bw_connections::connection_from_dialog);

    const char *const order[] = {"connection_name", "address", "username", "password"};
    control<QLineEdit>(shown, order[0])->setFocus();
    // Three steps for four fields: Return moves from name to address, to user name, to password,
    // and none of them may start a connection.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(control<QLineEdit>(shown, order[i]), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(shown, order[i + 1]));
    }
    QCOMPARE(connected.size(), 0);
    // Return in the password field is the connect button.
    QTest::keyClick(control<QLineEdit>(shown, "password"), Qt::Key_Return);
    QCOMPARE(connected.size(), 1);
    // The view is told which connection by its id, never by its name, which
    // another connection may share.
    QCOMPARE(connected.first().first().toString(),
             connection->connection_record.get_string(QStringLiteral("connection_id")));
    // The first connect may have moved the state on. It is set back by hand so that the next click
    // means connect again.
    connection->state = cs_disconnected;
    control<QPushButton>(shown, "connect_button")->click();
    QCOMPARE(connected.size(), 2);
    QVERIFY(shown->isVisible());
    // Disconnect ends the session by the road every end passes, which asks
    // about the views' edits: the window only names the connection.
    QSignalSpy logged_off(shown, &bw_connections::log_off_from_dialog);
    // Set without a signal, so the dialog has to read the state at the moment of the click to tell
    // disconnect from connect.
    connection->state = cs_connected;
    control<QPushButton>(shown, "connect_button")->click();
    QCOMPARE(logged_off.size(), 1);
    QCOMPARE(logged_off.first().first().toString(),
             connection->connection_record.get_string(QStringLiteral("connection_id")));
    // Unchanged by the dialog: whoever receives the signal ends the session.
    QCOMPARE(connection->state, cs_connected);
}

void test_bw_connections::typed_angle_brackets_stay_in_the_field_only_data()
{
    QTest::addColumn<QString>("field");
    // All the free text fields that end up in the tagged record. The numeric fields are spin
    // boxes, which take no brackets.
    for (const char *name : {"connection_name", "address", "username", "password", "proxy_address",
                             "proxy_username", "proxy_password"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Typed fast, every key stays in the field and nothing takes the keyboard; the
// record (tagged text) never holds the bracket, and no log-on goes out.
void test_bw_connections::typed_angle_brackets_stay_in_the_field_only()
{
    QFETCH(QString, field);
    // A local server that notes what it is sent, so the test can show at the end that nothing
    // arrived.
    bw_test::station stand_in;
    QVERIFY(stand_in.started());
    // Would answer Yes to any message box, which keeps an unexpected one from blocking the run,
    // and records it so that the count of zero can be checked.
    bw_test::question_answerer answers(QMessageBox::Yes);
    bw_connect *connection = station(
        station_record(QStringLiteral("S"), QStringLiteral("<address>127.0.0.1</address><port>%1</port>"
                                                           "<username>admin</username><password>secret</password>"
                                                           "<proxy_type>1</proxy_type>")
                                                .arg(stand_in.port())),
        0);
    connection->state = cs_disconnected;
    // The fixture has no text for this refusal, so one is added; the note must then show exactly
    // that text.
    bw_connections *shown = dialog({connection}, fixture_specification()
                                                     + QStringLiteral("<dialog_angle_brackets_warning>refused"
                                                                      "</dialog_angle_brackets_warning>"));
    shown->show();
    QVERIFY(QTest::qWaitForWindowActive(shown, bw_test::wait_ms));
    QSignalSpy warnings(shown, &bw_connections::warning_message);
    QSignalSpy connected(shown, &bw_connections::connection_from_dialog);
    auto *note = control<QLabel>(shown, "refusal_note");
    QVERIFY(note->isHidden());
    bw_string expected = connection->connection_record;
    // The first key, x, is a valid edit and is written. From the bracket on the text is refused,
    // so the record stays at x while the field goes on to x</b>.
    expected.set(field, QStringLiteral("x"));

    auto *edit = control<QLineEdit>(shown, qPrintable(field));
    // Climbs from the field to the window and opens each page on the way. A tab widget keeps its
    // pages in an inner stack, so it is the grandparent of a page and not its parent.
    for (QWidget *page = edit; page->parentWidget(); page = page->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(page->parentWidget()->parentWidget()))
            tabs->setCurrentWidget(page);
    QVERIFY(edit->isVisible() && edit->isEnabled());
    edit->setFocus();
    type_into(edit, QStringLiteral("x</b>"));
    QCOMPARE(edit->text(), QStringLiteral("x</b>"));
    QCOMPARE(QApplication::focusWidget(), edit);
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(), QStringLiteral("refused"));
    // The note appears while the user is typing and must not be able to take the keyboard.
    QCOMPARE(note->focusPolicy(), Qt::NoFocus);
    QCOMPARE(connection->connection_record.text, expected.text);
    QCOMPARE(answers.asked.size(), 0);
    QCOMPARE(warnings.size(), 0);

    // Connecting with the refused text in view sends nothing.
    control<QPushButton>(shown, "connect_button")->click();
    // Return in the password field is the second way to connect and has to be held back like the
    // button.
    QTest::keyClick(control<QLineEdit>(shown, "password"), Qt::Key_Return);
    QCOMPARE(connected.size(), 0);
    QCOMPARE(connection->state, cs_disconnected);
    // Nothing is on its way: every request goes over a socket that connects first.
    QCOMPARE(connection->socket->state(), QAbstractSocket::UnconnectedState);
    QVERIFY(connection->unanswered.isEmpty());
    QCOMPARE(stand_in.received(), QStringList());

    // Taking the brackets out keeps the text and takes the note away.
    QTest::keyClick(edit, Qt::Key_End);
    // Four steps remove the four characters of </b> and leave x. The y that follows must be
    // written again, giving xy.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QStringLiteral("y"));
    expected.set(field, QStringLiteral("xy"));
    QCOMPARE(connection->connection_record.text, expected.text);
    QVERIFY(note->isHidden());
    QCOMPARE(answers.asked.size(), 0);
}

void test_bw_connections::delete_asks_first()
{
    bw_connect *connection = station(station_record(QStringLiteral("S")), 0);
    bw_connections *shown = dialog({connection});
    // The pointer stays usable through the test because deleting a connection marks its row and
    // does not remove it.
    auto *row = shown->connection_list_widget->item(0);
    {
        // Lives only in this block, so it is gone before the one that answers Yes is made.
        bw_test::question_answerer answer(QMessageBox::No);
        control<QPushButton>(shown, "delete_button")->click();
        QCOMPARE(answer.asked.size(), 1);
        QCOMPARE(answer.asked.first().title, QStringLiteral("application_title"));
        QCOMPARE(answer.asked.first().text, QStringLiteral("deleting_connection_warning"));
        QCOMPARE(answer.asked.first().buttons, QMessageBox::Yes | QMessageBox::No);
        // No is the default, so a hasty Return deletes nothing.
        QCOMPARE(answer.asked.first().default_button, QMessageBox::No);
        QCOMPARE(answer.asked.first().parent, shown);
    }
    QVERIFY(!row->font().strikeOut());
    QVERIFY(control<QWidget>(shown, "address")->isEnabled());

    bw_test::question_answerer answer(QMessageBox::Yes);
    control<QPushButton>(shown, "delete_button")->click();
    QVERIFY(row->font().strikeOut());
    // The row is still the one on show, but being struck out takes the bold away.
    QCOMPARE(row->font().weight(), QFont::Normal);
    for (const char *name : record_controls)
        QVERIFY2(!control<QWidget>(shown, name)->isEnabled(), name);
    QVERIFY(!control<QWidget>(shown, "connect_button")->isEnabled());
    // Row and connection both remain in their lists, so the indexes of the others do not shift.
    QCOMPARE(shown->connection_list_widget->count(), 1);
    QCOMPARE(shown->connections.size(), 1);
    // Shown again, the row stays struck out.
    shown->display_connection(0);
    QVERIFY(row->font().strikeOut());
}

void test_bw_connections::keys_the_dialog_keeps()
{
    bw_connections *shown = dialog({station(station_record(QStringLiteral("S")), 0)});
    shown->show();
    QVERIFY(QTest::qWaitForWindowActive(shown, bw_test::wait_ms));
    QSignalSpy help(shown, &bw_connections::pref_help);
    // In a plain QDialog Escape rejects and closes the window, and Return presses the default
    // button. Neither may happen here, and neither may count as a call for help.
    QTest::keyClick(shown, Qt::Key_Escape);
    QTest::keyClick(shown, Qt::Key_Return);
    QVERIFY(shown->isVisible());
    QCOMPARE(shown->result(), 0);
    QCOMPARE(help.size(), 0);
    QTest::keyClick(shown, Qt::Key_F1);
    QCOMPARE(help.size(), 1);
}

void test_bw_connections::bad_rows_and_states_are_logged_without_secrets()
{
    bw_connect *connection = station(
        station_record(QStringLiteral("S"),
                       QStringLiteral("<password>hunter2</password><proxy_password>pr0xy-secret</proxy_password>")),
        0);
    bw_connections *shown = dialog({connection});

    // With one connection the only valid row is 0, so this is just past the end, and the next call
    // is just before the start.
    shown->display_connection(1);
    shown->display_connection(-1);
    const QString before = connection->connection_record.text;
    // After the refused rows, typing and a changed port must not find their way into the record
    // that was on show before.
    type_into(control<QLineEdit>(shown, "address"), QStringLiteral("ignored"));
    control<QSpinBox>(shown, "port")->setValue(99);
    QCOMPARE(connection->connection_record.text, before);

    shown->display_connection(0);
    // Set without a signal, so the button is still enabled and the click gets through to the
    // unhandled state, 5.
    connection->state = cs_disconnecting;
    control<QPushButton>(shown, "connect_button")->click();
    // The connection's state is still 5, but the expected lines name 1: the display goes by the
    // value the signal carries.
    emit connection->connection_changed(cs_deleting, 0);

    const QString log = home->read_editor_log();
    for (const char *line :
         {"Critical: display_connection in the connections dialog was passed a number larger than or equal "
          "to the number of connections: 1",
          "Critical: display_connection in the connections dialog was passed a number less than zero: -1",
          "Warning: Unhandled switch in connect_clicked: 5",
          "Warning: Unhandled switch in update_connection_display: 1",
          "Warning: Unhandled switch in (push button) update_connection_display: 1"})
        QVERIFY2(log.contains(QLatin1String(line)), line);
    // The record held both passwords throughout, so a log line that printed the record would be
    // caught here.
    QVERIFY(!log.contains(QStringLiteral("hunter2")));
    QVERIFY(!log.contains(QStringLiteral("pr0xy-secret")));
}

void test_bw_connections::clear_one_table_data()
{
    // The table's name serves as the combo's item data, the folder's name and the table_name in
    // the sync cache.
    QTest::addColumn<QString>("table");
    QTest::newRow("users") << "users";
    QTest::newRow("accounts") << "accounts";
    QTest::newRow("content edits") << "content_edit";
}

void test_bw_connections::clear_one_table()
{
    QFETCH(QString, table);
    bw_connect *connection = station(station_record(QStringLiteral("S"), QStringLiteral("<address>10.0.0.7</address>")), 0);
    const QString folder = prepare_database(connection);
    // Taken before the dialog exists, so that changes made by opening it would count as well.
    const QMap<QString, QByteArray> before = snapshot(folder);
    bw_connections *shown = dialog({connection});
    QSignalSpy warnings(shown, &bw_connections::warning_message);
    auto *combo = control<QComboBox>(shown, "clear_cache_combo");
    // Chosen by item data and not by position, so the order of the options may change.
    combo->setCurrentIndex(combo->findData(table));

    bw_test::question_answerer answer(QMessageBox::Yes);
    control<QPushButton>(shown, "clear_cache_button")->click();
    QCOMPARE(answer.asked.size(), 1);
    QCOMPARE(answer.asked.first().title, QStringLiteral("application_title"));
    QCOMPARE(answer.asked.first().text, QStringLiteral("clear_cache_warning"));
    QCOMPARE(answer.asked.first().default_button, QMessageBox::No);

    // Checked on its own because the listing on the next line is also empty for a missing folder.
    // The folder stays and only its content goes.
    QVERIFY(QDir(folder + table).exists());
    QCOMPARE(entries(folder + table), QStringList());
    // Everything else is as it was; only the sync cache has changed.
    const QMap<QString, QByteArray> after = snapshot(folder);
    // Compares by the keys from before, so a file that has vanished yields an empty value and
    // fails. The table's own folder has no slash in its key and is therefore compared too.
    for (auto it = before.begin(); it != before.end(); ++it)
        if (!it.key().startsWith(table + QLatin1Char('/')) && it.key() != QLatin1String("cache.bwc"))
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));

    // Every entry of the table goes, so the station sends it whole again.
    const std::pair<const char *, int> written[] = {
        {"users", 41}, {"accounts", 7}, {"content_edit", 3}, {"settings", 12}, {"users", 40}};
    // Rebuilt from the five entries in their order, less those of the table. For users both 41 and
    // 40 go, which leaves accounts 7, content_edit 3 and settings 12.
    QString expected;
    for (const auto &[name, max] : written)
        if (table != QLatin1String(name))
            expected += sync_log(QLatin1String(name), max);
    QCOMPARE(read_cache(folder + QStringLiteral("cache.bwc")), expected);
    // The copy in memory must match the file, or a later save would bring the removed entries
    // back.
    QCOMPARE(connection->database_cache.sync_cache_text.text, expected);
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings.first().first().toString(), QStringLiteral("clear_cache.completed_message"));
    // The choice stays in the combo after the clearing.
    QCOMPARE(combo->currentData().toString(), table);
}

void test_bw_connections::clear_everything()
{
    bw_connect *connection = station(station_record(QStringLiteral("S"), QStringLiteral("<address>10.0.0.7</address>")), 0);
    const QString folder = prepare_database(connection);
    // Given a value first, so that finding the settings empty afterwards means something.
    connection->database_cache.database_settings.text = QStringLiteral("<db_name>exams</db_name>");
    bw_connections *shown = dialog({connection});
    QSignalSpy warnings(shown, &bw_connections::warning_message);
    auto *combo = control<QComboBox>(shown, "clear_cache_combo");
    combo->setCurrentIndex(combo->findData(QStringLiteral("opt_all")));

    bw_test::question_answerer answer(QMessageBox::Yes);
    control<QPushButton>(shown, "clear_cache_button")->click();
    QCOMPARE(answer.asked.size(), 1);

    // Only folders are left at the top: cache.txt, cache.bwc and both db files are gone.
    QCOMPARE(entries(folder),
             QStringList({"accounts", "bwcontent", "content_edit", "content_records", "results", "styles",
                          "usergroups", "users"}));
    for (const char *name : {"accounts", "bwcontent", "content_edit", "content_records", "results", "usergroups",
                             "users"})
        QVERIFY2(entries(folder + QLatin1String(name)).isEmpty(), name);
    // styles is the exception among the folders. The folder of the style goes with its content,
    // while a file lying directly in styles stays.
    QCOMPARE(entries(folder + QStringLiteral("styles")), QStringList{"loose.txt"});
    QVERIFY(connection->database_cache.database_settings.is_empty());
    QCOMPARE(connection->database_cache.sync_cache_text.text, QString());
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings.first().first().toString(), QStringLiteral("clear_cache.completed_message"));
}

// Folders the user linked into the database folder lead outside it: a table's
// folder, or one among the styles or the downloaded contents. Clearing
// everything removes the links' own files only, never what they lead to.
void test_bw_connections::clearing_leaves_linked_folders_alone()
{
    bw_connect *connection = station(station_record(QStringLiteral("S"), QStringLiteral("<address>10.0.0.7</address>")), 0);
    const QString folder = prepare_database(connection);
    QTemporaryDir outside;
    // One file at the top and one a level deeper, so that both a plain and a recursive deletion
    // through a link would show.
    bw_test::write_file(outside.filePath(QStringLiteral("theirs.txt")), "theirs");
    bw_test::write_file(outside.filePath(QStringLiteral("deeper/theirs.txt")), "theirs");
    // QFile::link does not replace what exists, so the real folder has to make way for the link of
    // the same name.
    QVERIFY(QDir(folder + QStringLiteral("users")).removeRecursively());
    for (const char *link : {"users", "styles/linked", "bwcontent/linked"})
        QVERIFY2(QFile::link(outside.path(), folder + QLatin1String(link)), link);
    bw_connections *shown = dialog({connection});
    auto *combo = control<QComboBox>(shown, "clear_cache_combo");
    combo->setCurrentIndex(combo->findData(QStringLiteral("opt_all")));
    bw_test::question_answerer answer(QMessageBox::Yes);
    control<QPushButton>(shown, "clear_cache_button")->click();
    QCOMPARE(answer.asked.size(), 1);

    // Both levels must be complete, whichever of the three links the clearing came across.
    QCOMPARE(entries(outside.path()), QStringList({"deeper", "theirs.txt"}));
    QCOMPARE(entries(outside.path() + QStringLiteral("/deeper")), QStringList{"theirs.txt"});
    // What is the database folder's own is cleared as ever.
    QVERIFY(entries(folder + QStringLiteral("accounts")).isEmpty());
    QVERIFY(!QFile::exists(folder + QStringLiteral("styles/plain")));
}

void test_bw_connections::answers_that_clear_nothing_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QString>("warning");

    QTest::newRow("no to one table") << "users" << 1 << "";
    QTest::newRow("no to everything") << "opt_all" << 1 << "";
    // With nothing chosen no question is asked; a warning tells the user to choose.
    QTest::newRow("nothing chosen") << "opt_none" << 0 << "clear_cache.none_warning";
}

void test_bw_connections::answers_that_clear_nothing()
{
    QFETCH(QString, option);
    QFETCH(int, questions);
    QFETCH(QString, warning);

    bw_connect *connection = station(station_record(QStringLiteral("S"), QStringLiteral("<address>10.0.0.7</address>")), 0);
    const QString folder = prepare_database(connection);
    const QMap<QString, QByteArray> before = snapshot(folder);
    bw_connections *shown = dialog({connection});
    QSignalSpy warnings(shown, &bw_connections::warning_message);
    auto *combo = control<QComboBox>(shown, "clear_cache_combo");
    // The combo starts on its first option, and nothing may be cleared by merely opening the
    // dialog.
    QCOMPARE(combo->currentIndex(), 0);
    combo->setCurrentIndex(combo->findData(option));

    bw_test::question_answerer answer(QMessageBox::No);
    control<QPushButton>(shown, "clear_cache_button")->click();
    QCOMPARE(answer.asked.size(), questions);
    // The whole folder must be unchanged, the sync cache and the directories included.
    QCOMPARE(snapshot(folder), before);
    // Saying No is not reported back to the user, so a warning is expected only in the row that
    // names one.
    QCOMPARE(warnings.size(), warning.isEmpty() ? 0 : 1);
    if (!warning.isEmpty())
        QCOMPARE(warnings.first().first().toString(), warning);
}

// The classes with Q_OBJECT are defined in this source and not in a header, so the code moc
// generates for them has to be included after them, at the end.
BW_TEST_MAIN(test_bw_connections)
#include "test_bw_connections.moc"

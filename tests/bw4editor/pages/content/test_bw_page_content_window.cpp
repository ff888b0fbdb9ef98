/*
 * Drives the content page through its widgets, menus and slots, then checks each result where it
 * ends up: in the database's records, in the commands a test station received, or in the questions
 * shown to the user. A test sets up its fixture and, where one is used, the station before it
 * opens a window, because the window reads its data folder and ports on the way up. A question
 * answerer replies to message boxes and keeps what was asked, so tests can count and compare
 * questions. Closing the window and opening another from the same fixture acts as a restart on the
 * same data.
 */
#include <QCheckBox>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QMenu>
#include <QTreeWidget>
#include "bw_test_main.h"

#include <memory>

#include "bw4editor/pages/content/bw_page_content.h"
#include "bw4editor/scene/bw_object.h"
#include "bw4editor/scene/bw_scene_item.h"
#include "bw4editor/scene/bw_screen.h"
#include "bw4editor/widgets/bw_action.h"
#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "bw_test_rows.h"
#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw_test.h"
#include "bw_test_questions.h"
#include "bw_test_station.h"
#include "core/text/bw_string.h"
#include "content_window_fixture.h"

// The content page as a user meets it: in the real main window, on the
// shipped data, over the personal database and against the stand-in station.
// BW_CONTENT_PNG_DIR names a folder for pictures of the page's tabs.
class test_bw_page_content_window : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order of declaration, whatever the order of their bodies
    // below. Each builds its own fixture, so none relies on records left by another.
    void an_exam_is_made_found_opened_edited_and_kept();
    void a_name_changed_against_a_station_comes_back();
    void a_global_edit_against_a_station_comes_back();
    void questions_name_what_is_unsaved_and_where_a_check_fails();
    // Qt Test pairs this with the slot of the same name without the _data ending, and runs that
    // slot once for each row added here.
    void an_unsaved_move_is_asked_about_before_a_screen_action_saves_data();
    void an_unsaved_move_is_asked_about_before_a_screen_action_saves();
};

using namespace content_window;

namespace {

// Handed to each window as its screen area, so the layout does not hang on the display the tests
// run on. It is larger than the 1500 by 950 the window is given.
const QRect screen_rect(0, 0, 1600, 1000);

// Holds the folders a window works on. Declare it before the window, so that the window is
// destroyed first and its folders are still there while it closes.
class window_fixture
{
public:
    bw_test::fresh_home home;
    bw_test::program_folder program;

    window_fixture()
    {
        // This variable gives the address of the desktop's session bus. It is removed for the
        // whole process before a window exists, and is not put back afterwards.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        // The ports must be in the file before open() is called. Each arg() fills the lowest
        // marker left, so the first free port becomes the server's and the second the preview's.
        program.write(QStringLiteral("ports.txt"),
                      QStringLiteral("<local_server_port>%1</local_server_port><local_preview_port>%2</local_preview_port>")
                          .arg(bw_test::free_port())
                          .arg(bw_test::free_port())
                          .toUtf8());
    }

    // The caller owns the window. A second call after the first window has gone opens the same
    // home folder again, which is how the tests check what was kept.
    std::unique_ptr<bw4editor> open()
    {
        std::unique_ptr<bw4editor> window(new bw4editor(nullptr, Qt::Window, home.data_folder(), screen_rect));
        // A quit asked for by the window would end the test process and the tests still to come,
        // so it is replaced with a function that does nothing.
        window->quit_application = [] {};
        window->resize(1500, 950);
        // The window has to be shown, since the tests check isVisible() on its widgets, and that
        // is false for a child of a hidden window.
        window->show();
        return window;
    }
};

// Goes by the mark on the connection's database cache, not by its place in the list. Gives null
// when no connection carries it.
bw_connect *personal_connection(bw4editor &window)
{
    for (bw_connect *c : window.connections)
        if (c->database_cache.personal_database)
            return c;
    return nullptr;
}

// Opens the found record of that name on the screens tab, its first screen shown.
bw_screen *open_first_screen(bw_page_content *page, const QString &name)
{
    // The search runs through the page's own find slot, so the table holds fresh results before
    // the row is looked up.
    page->find_name.line_edit->setText(name);
    page->find_content_slot();
    const int row = row_named(page, name);
    if (row < 0)
        return nullptr;
    // Columns count from 0, so this presses the button in the seventh column, the one that opens
    // the record.
    if (!bw_test::click_row_button(page->found_content_table, row, 6))
        return nullptr;
    // Confirms that the page turned to this record and that its screens tab can be used. Without
    // this the steps below could work on the tree of a record opened earlier.
    if (page->shown_record_title->text() != name || !page->content_tabs->isTabEnabled(3))
        return nullptr;
    page->content_tabs->setCurrentIndex(3);
    bw_edit *editor = page->editor;
    // The screens are children of the first top-level item. An empty tree, or a record with no
    // screens, gives null here instead of a null child being dereferenced below.
    if (!editor->tree || editor->tree->topLevelItemCount() == 0 || editor->tree->topLevelItem(0)->childCount() == 0)
        return nullptr;
    // Making the item current is what brings its screen into the editor, so shown_screen() is
    // asked afterwards.
    editor->tree->setCurrentItem(editor->tree->topLevelItem(0)->child(0));
    return editor->shown_screen();
}

// A text of the shipped specification.
QString shipped_text(const QString &key)
{
    // Read from the built program's folder and deciphered, so expected questions follow the
    // shipped wording and are not copied into the tests. An unreadable file gives an empty string.
    QFile file(bw_test::built_program_folder() + QStringLiteral("/specification.bwc"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return bw_string(bw_test::decipher(file.readAll())).get_string(key);
}

// Makes a new exam from the page's create menu, as the user picks it.
bool make_exam(bw_page_content *page)
{
    // Entries that are not a bw_action fail the cast and are passed over. The exam is recognised
    // by its internal name, not by the caption the user sees.
    for (QAction *action : page->create_button->menu()->actions())
        if (auto *entry = qobject_cast<bw_action *>(action); entry && entry->name == QLatin1String("exam")) {
            action->trigger();
            // Runs the event loop until both conditions hold or the default time is up. The row
            // alone would not do: an exam of this name that was already listed would satisfy it at
            // once.
            return QTest::qWaitFor(
                [page] { return page->create_button->isEnabled() && row_named(page, QStringLiteral("New exam")) >= 0; });
        }
    return false;
}

// A new exam made on the content page, opened on its first screen, with
// "Save without asking" off.
bw_page_content *open_new_exam_asking(bw4editor &window)
{
    bw_page_content *page = reach_content_page(window.docks.value(0), personal_connection(window));
    if (!page || !make_exam(page) || !open_first_screen(page, QStringLiteral("New exam")))
        return nullptr;
    // trigger() flips a checkable action, so it is called only when saving without asking is on.
    // An unconditional call would switch it on where it was off.
    if (page->editor->auto_save_action->isChecked())
        page->editor->auto_save_action->trigger();
    // The tests built on this need changes to stay in the queue until they are saved or asked
    // about, so a setting that would not go off counts as failure.
    return page->editor->auto_save_action->isChecked() ? nullptr : page;
}

// The session's runtime folder, where the paste file is kept, a folder of the test's own.
class runtime_folder
{
public:
    runtime_folder()
    {
        // The XDG rules want the runtime folder open to its owner alone, which is mode 0700.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
    }
    // This body runs before the members are destroyed, so the variable points back to its old
    // value before the temporary folder is removed.
    ~runtime_folder() { qputenv("XDG_RUNTIME_DIR", previous); }

private:
    // Initialised before the constructor's body runs, so it takes the value from before the
    // variable is changed. Moving the assignment into the body after qputenv would lose it.
    const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir dir;
};

// The entry of that key chosen from the tree's menu on the first screen, as the author picks it.
void choose_in_tree_menu(bw_edit *editor, const QString &key)
{
    // Kept so the hook can be put back. The hook is shared by the whole program, and a replacement
    // left in place would answer menus in later steps.
    const auto previous = bw_dialog_hooks::exec_menu;
    // Takes the place of the menu's blocking call: it returns the action whose data equals the
    // key, or null if there is none, as when a menu is closed without a choice.
    bw_dialog_hooks::exec_menu = [key](QMenu *menu, const QPoint &) -> QAction * {
        for (QAction *action : menu->actions())
            if (action->data().toString() == key)
                return action;
        return nullptr;
    };
    const QTreeWidgetItem *first = editor->tree->topLevelItem(0)->child(0);
    // The slot is called directly, being in the same thread, so the menu has been handled by the
    // time the hook is restored. visualItemRect() gives viewport coordinates, and its centre lies
    // on the first screen's item.
    QMetaObject::invokeMethod(editor, "tree_content_menu", Q_ARG(QPoint, editor->tree->visualItemRect(first).center()));
    bw_dialog_hooks::exec_menu = previous;
}

}  // namespace

void test_bw_page_content_window::an_exam_is_made_found_opened_edited_and_kept()
{
    window_fixture fixture;
    // Declared outside the inner block, so it answers Yes during both runs of the program.
    bw_test::question_answerer answers(QMessageBox::Yes);
    {
        // The window lives in this block alone. Leaving the block destroys it, so the second
        // open() can find nothing but what was written to the home folder.
        auto window = fixture.open();
        // value(0) gives null when there is no dock, which the next check reports. Indexing an
        // empty list would stop the program instead.
        bw_dock *dock = window->docks.value(0);
        QVERIFY(dock);
        bw_page_content *page = reach_content_page(dock, personal_connection(*window));
        QVERIFY(page);
        QVERIFY(page->create_button->isEnabled());

        // The create menu's exam entry, as the user picks it.
        QAction *exam = nullptr;
        for (QAction *action : page->create_button->menu()->actions())
            if (auto *entry = qobject_cast<bw_action *>(action); entry && entry->name == QLatin1String("exam"))
                exam = action;
        QVERIFY(exam);
        QCOMPARE(exam->text(), QStringLiteral("Exam"));
        exam->trigger();
        // The personal database answers at once: the new exam is found, and
        // the name field is left empty for the next find.
        QTRY_VERIFY(page->create_button->isEnabled() && row_named(page, QStringLiteral("New exam")) >= 0);
        QCOMPARE(page->find_name.line_edit->text(), QString());
        // The home folder is fresh, so the find made after creation must list the new exam and
        // nothing else.
        QCOMPARE(page->found_content_table->rowCount(), 1);
        QCOMPARE(page->found_content_model->text(0, 3), QStringLiteral("Exam"));
        picture(window.get(), page, 0, QStringLiteral("find"));

        bw_screen *screen = open_first_screen(page, QStringLiteral("New exam"));
        QVERIFY(screen);
        QCOMPARE(page->content_tabs->currentIndex(), 3);
        QVERIFY(page->editor->isVisible());
        QCOMPARE(page->editor->style.name, QStringLiteral("daylight"));
        picture(window.get(), page, 1, QStringLiteral("view"));
        picture(window.get(), page, 2, QStringLiteral("access"));
        // The pictures were taken of other tabs, so the screens tab is brought back before the
        // editor is used.
        page->content_tabs->setCurrentIndex(3);
        QVERIFY(QMetaObject::invokeMethod(page->editor, "create_text_area"));
        // The first screen of a new exam starts without objects, so the text area just made is its
        // single one.
        QCOMPARE(screen->objects.size(), 1);
        picture(window.get(), page, 3, QStringLiteral("screens"));
        // The editor's own save button saves through the page.
        QVERIFY(page->editor->save_button->isEnabled());
        page->editor->save_button->click();
        // Checked without waiting: against the personal database, the save has emptied the queue
        // by the time click() returns.
        QVERIFY(page->editor->change_queue.isEmpty());
    }
    // The program closed and started again: the exam and its object are there.
    auto window = fixture.open();
    bw_page_content *page = reach_content_page(window->docks.value(0), personal_connection(*window));
    QVERIFY(page);
    bw_screen *screen = open_first_screen(page, QStringLiteral("New exam"));
    QVERIFY(screen);
    QCOMPARE(screen->objects.size(), 1);
    // The saved object must come back as the same kind, not merely be counted. Type 1 is what
    // create_text_area made before the restart. The cast lets both sides be compared as int.
    QCOMPARE(int(screen->objects.first()->object_type), 1);
}

void test_bw_page_content_window::a_name_changed_against_a_station_comes_back()
{
    bw_test::station station;
    QVERIFY(station.started());
    // Put on the station before the window opens, so that the first sync brings the record to the
    // program.
    QVERIFY(station.create(QStringLiteral("content_records"),
                           QStringLiteral("<bwid>c-9</bwid><name>Station exam</name><c_type>1</c_type><status>0</status>"
                                          "<account_id><a>ac-1</a></account_id>")));
    window_fixture fixture;
    // Written before open(), because the connections are built from this file when the window is
    // made. It is enciphered, as the program expects, and carries the port the station was given
    // for this run.
    bw_test::write_file(fixture.home.data_folder() + QStringLiteral("configuration.bwc"),
                        bw_test::encipher(QStringLiteral("<db_connections>\n<connection><connection_id>id-st</connection_id>"
                                                         "<connection_name>Stand-in</connection_name>"
                                                         "<auto_log_on>0</auto_log_on><address>127.0.0.1</address>"
                                                         "<port>%1</port><username>admin</username>"
                                                         "<password>secret</password></connection>\n</db_connections>"
                                                         "<do_not_check_for_updates>1</do_not_check_for_updates>")
                                              .arg(station.port())));
    bw_test::question_answerer answers(QMessageBox::Yes);
    auto window = fixture.open();
    bw_connect *connection = nullptr;
    // The list can hold other connections too, so this one is found by the id written to the
    // configuration above.
    for (bw_connect *c : window->connections)
        if (c->connection_record.get_string(QStringLiteral("connection_id")) == QLatin1String("id-st"))
            connection = c;
    QVERIFY(connection);
    // Being connected is not enough, as the records arrive with the sync. Both must hold before
    // the page is used, and logging on may take longer than the default wait.
    QTRY_VERIFY_WITH_TIMEOUT(connection->state == cs_connected && !connection->sync_running, 20000);
    bw_page_content *page = reach_content_page(window->docks.value(0), connection);
    QVERIFY(page);
    QVERIFY(page->editor_live_flag);
    QCOMPARE(page->title_suffix, QStringLiteral("Stand-in"));

    // A lower-case part of the name is enough: "station" has to find "Station exam".
    page->find_name.line_edit->setText(QStringLiteral("station"));
    page->find_content_slot();
    const int row = row_named(page, QStringLiteral("Station exam"));
    QVERIFY(row >= 0);
    QVERIFY(bw_test::click_row_button(page->found_content_table, row, 6));
    // The row's button leads to tab 1, where the record's details are edited. The screens on tab 3
    // take a further step.
    QCOMPARE(page->content_tabs->currentIndex(), 1);
    QLineEdit *name = page->individual_name.line_edit;
    QVERIFY(name->isEnabled());
    name->setFocus();
    // Puts the cursor at the end with nothing selected, so the typed text is added and the name
    // becomes "Station exam two".
    name->end(false);
    QTest::keyClicks(name, QStringLiteral(" two"));
    picture(window.get(), page, 1, QStringLiteral("station_view"));
    QTest::mouseClick(page->individual_save_button, Qt::LeftButton);
    // The button goes off with the click and stays off until the change has come back from the
    // station. It is checked again after the sync below.
    QVERIFY(!page->individual_save_button->isEnabled());

    // Just the changed tag may be sent. The comparison is exact, down to the line break after the
    // name element, so an extra tag or a different order fails it.
    const QString expected = QStringLiteral("<cmd>editor_content_change</cmd><content0><bwid>c-9</bwid>"
                                            "<change_list><tag>name</tag></change_list>"
                                            "<change_data><name>Station exam two</name>\n</change_data></content0>");
    QString arrived;
    QTRY_VERIFY(
        [&] {
            // Run afresh at each poll. "content_change " has 15 characters, so mid(15) leaves the
            // base64 text of the command. If several such lines have arrived, the last one counts.
            for (const QString &line : station.lines())
                if (line.startsWith(QStringLiteral("content_change ")))
                    arrived = QString::fromUtf8(QByteArray::fromBase64(line.mid(15).toLatin1()));
            return !arrived.isEmpty();
        }());
    QCOMPARE(arrived, expected);

    // The station's notice of the change comes back with the next sync.
    connection->activity_timer_slot();
    QTRY_VERIFY(row_named(page, QStringLiteral("Station exam two")) >= 0);
    QVERIFY(page->individual_save_button->isEnabled());
    QCOMPARE(page->shown_record_title->text(), QStringLiteral("Station exam two"));

    // The record's history: a waiting line at once, the station's entries after.
    QTest::mouseClick(page->individual_history_button, Qt::LeftButton);
    QTableWidget *history = page->individual_change_history.history_table;
    QVERIFY(history->isVisible());
    // The first cell may not exist yet, so it is tested before its text is read. "admin" is the
    // user name in the configuration, and it shows that the station's entry has replaced the
    // waiting line.
    QTRY_VERIFY(history->item(0, 0) && history->item(0, 0)->text().contains(QStringLiteral("admin")));
    QVERIFY(station.received().contains(QStringLiteral("send_change_history")));
}

void test_bw_page_content_window::a_global_edit_against_a_station_comes_back()
{
    bw_test::station station;
    QVERIFY(station.started());
    // A single arg() replaces both %1 markers, so n = 2 gives the id c-22 and the name "Batch 2".
    // All three start with status 1, so that setting 0 below is a real change.
    for (int n = 1; n <= 3; ++n)
        QVERIFY(station.create(QStringLiteral("content_records"),
                               QStringLiteral("<bwid>c-2%1</bwid><name>Batch %1</name><c_type>1</c_type><status>1</status>"
                                              "<version0>v</version0><account_id><a>ac-1</a></account_id>")
                                   .arg(n)));
    window_fixture fixture;
    bw_test::write_file(fixture.home.data_folder() + QStringLiteral("configuration.bwc"),
                        bw_test::encipher(QStringLiteral("<db_connections>\n<connection><connection_id>id-st</connection_id>"
                                                         "<connection_name>Stand-in</connection_name>"
                                                         "<auto_log_on>0</auto_log_on><address>127.0.0.1</address>"
                                                         "<port>%1</port><username>admin</username>"
                                                         "<password>secret</password></connection>\n</db_connections>"
                                                         "<do_not_check_for_updates>1</do_not_check_for_updates>")
                                              .arg(station.port())));
    bw_test::question_answerer answers(QMessageBox::Yes);
    auto window = fixture.open();
    bw_connect *connection = nullptr;
    for (bw_connect *c : window->connections)
        if (c->connection_record.get_string(QStringLiteral("connection_id")) == QLatin1String("id-st"))
            connection = c;
    QVERIFY(connection);
    QTRY_VERIFY_WITH_TIMEOUT(connection->state == cs_connected && !connection->sync_running, 20000);
    bw_page_content *page = reach_content_page(window->docks.value(0), connection);
    QVERIFY(page);

    page->find_name.line_edit->setText(QStringLiteral("batch"));
    page->find_content_slot();
    QCOMPARE(page->found_content_table->rowCount(), 3);
    // The global-edit row is the find panel's last level.
    while (page->find_plus_button->isEnabled())
        QTest::mouseClick(page->find_plus_button, Qt::LeftButton);
    QVERIFY(page->global_edit_change_button.push_button->isVisible());
    QComboBox *what = page->global_edit_what_to_change.combo_box;
    // Picked by the entry's data, so captions and order may change. This comes before the status
    // box is used, because choosing "set_status" is what that box depends on to be visible.
    what->setCurrentIndex(what->findData(QStringLiteral("set_status")));
    QComboBox *status = page->global_edit_status.combo_box;
    QVERIFY(status->isVisible());
    status->setCurrentIndex(status->findData(QStringLiteral("0")));
    QComboBox *range = page->global_edit_range.combo_box;
    range->setCurrentIndex(range->findData(QStringLiteral("all")));
    picture(window.get(), page, 0, QStringLiteral("global_edit"));
    QTest::mouseClick(page->global_edit_change_button.push_button, Qt::LeftButton);
    // Both questions are answered inside the click, so they can be counted at once. section()
    // takes the first word of each, which must be the number of records about to change: 3.
    QCOMPARE(answers.asked.size(), 2);
    QCOMPARE(answers.asked.at(0).text.section(QLatin1Char(' '), 0, 0), QStringLiteral("3"));
    QCOMPARE(answers.asked.at(1).text.section(QLatin1Char(' '), 0, 0), QStringLiteral("3"));
    QVERIFY(page->change_queue.isEmpty());

    QString arrived;
    QTRY_VERIFY(
        [&] {
            // Same reading as in the single edit: the 15 characters of the command's name and
            // space are cut off, and the last matching line is kept.
            for (const QString &line : station.lines())
                if (line.startsWith(QStringLiteral("content_change ")))
                    arrived = QString::fromUtf8(QByteArray::fromBase64(line.mid(15).toLatin1()));
            return !arrived.isEmpty();
        }());
    // One line was kept above, so finding all three records in it also proves that they travelled
    // in a single command and not in three.
    for (int n = 1; n <= 3; ++n)
        QVERIFY2(arrived.contains(QStringLiteral("<bwid>c-2%1</bwid><change_list><tag>status</tag></change_list>"
                                                 "<change_data><status>0</status>")
                                      .arg(n)),
                 qPrintable(arrived));
    // The page asks for the station's notices with the change: the table
    // turns without waiting for the next stay-alive.
    QTRY_VERIFY(
        [&] {
            // Column 4 shows the status as a word. Status 0 must read "Inactive" in all three rows
            // before the wait ends.
            for (int row = 0; row < 3; ++row)
                if (page->found_content_model->text(row, 4) != QLatin1String("Inactive"))
                    return false;
            return true;
        }());
}

void test_bw_page_content_window::an_unsaved_move_is_asked_about_before_a_screen_action_saves_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<int>("answer");
    // Four roads with two answers each give eight rows, named for instance "paste, not saved". The
    // button travels as an int and is turned back into a StandardButton in the test.
    for (const char *road : {"duplicate", "paste", "delete", "reorder"})
        for (const QMessageBox::StandardButton answer : {QMessageBox::Yes, QMessageBox::No})
            QTest::addRow("%s, %s", road, answer == QMessageBox::Yes ? "saved" : "not saved") << road << int(answer);
}

// An object moved and not saved, then an action on the screens that saves at
// once: the first screen duplicated from the Screen menu, or copied and
// pasted from the tree's menu (the copy holds the object where the author
// sees it), the second screen deleted, or the screens reordered. The move is
// saved only as leaving the screen saves it, asked about first: Yes keeps
// it, No puts the saved place back, on screen and in the database.
void test_bw_page_content_window::an_unsaved_move_is_asked_about_before_a_screen_action_saves()
{
    QFETCH(QString, road);
    QFETCH(int, answer);
    // Declared ahead of the window so that the variable is set before the window exists and
    // restored after it has gone.
    const runtime_folder paste_folder;
    window_fixture fixture;
    // Answers whatever is asked while the exam is prepared. A second answerer is made later for
    // the action under test, so its list starts empty.
    bw_test::question_answerer setting_up(QMessageBox::Yes);
    auto window = fixture.open();
    bw_connect *database = personal_connection(*window);
    bw_page_content *page = open_new_exam_asking(*window);
    QVERIFY(page);
    bw_edit *editor = page->editor;
    QTreeWidgetItem *top = editor->tree->topLevelItem(0);
    QVERIFY(QMetaObject::invokeMethod(editor, "create_screen", Q_ARG(QString, QString()), Q_ARG(int, 0)));
    QTRY_COMPARE(top->childCount(), 2);
    // Goes back to the first screen, so that the shape is made there and not on the screen just
    // added.
    editor->tree->setCurrentItem(top->child(0));
    bw_screen *screen = editor->shown_screen();
    QVERIFY(screen);
    QVERIFY(QMetaObject::invokeMethod(editor, "create_shape"));
    // Saved now so that the database holds a place for the shape. This is the baseline that
    // answering No must bring back.
    editor->save_button->click();
    QVERIFY(editor->change_queue.isEmpty());
    // The ids are noted before the action runs. Deleting or reordering changes what child(0) and
    // child(1) stand for.
    const QString original = screen->screen_bwid;
    const QString second = static_cast<bw_tree_item *>(top->child(1))->id;
    QVERIFY(!screen->objects.isEmpty());
    const QString shape = screen->objects.first()->object_id;
    // The shape's left in a screen's record.
    const auto left_in = [](const QString &record) {
        // Takes the first object of the record's list and reads its left edge. A record without
        // objects gives "(none)", which cannot be mistaken for a place that is merely empty.
        const bw_string objects(bw_string(record).get_string(QStringLiteral("object_list")));
        QString id = QStringLiteral("bw_object");
        long long position = 0;
        const QString content = objects.get_string_part_tag(position, id);
        return content.isEmpty() ? QStringLiteral("(none)") : bw_string(content).get_string(QStringLiteral("position.left"));
    };
    const QString exam = editor->content_id;
    // Reads the record from the database at each call, so a waiting comparison sees a save as soon
    // as it lands.
    const auto kept = [&](const QString &id) { return left_in(database->content_edit->get_record(id)); };
    const auto listed = [&] {
        // The order of the ids is the order of the screens. Skipping empty parts makes an empty
        // list come out with no entries instead of one blank entry.
        return bw_string(database->content_records->get_record(exam)).get_string(QStringLiteral("screen_list"))
            .split(QLatin1Char(','), Qt::SkipEmptyParts);
    };
    // The tree can show the second screen before the exam's record lists it. Starting the action
    // earlier would make the later comparisons of this list unreliable.
    QTRY_COMPARE(listed(), QStringList({original, second}));
    const QString saved_left = kept(original);
    QVERIFY(saved_left != QStringLiteral("(none)"));

    // The author moves the shape with an arrow key and does not save.
    screen->select_items({shape});
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    // Sent straight to the shape's item, so the test does not depend on the window having the
    // keyboard focus. The event stays on the stack because sendEvent() does not take it over.
    editor->layout_scene->sendEvent(screen->objects.first()->layout_item()->graphics_item(), &right);
    QString moved;
    // Queued changes are found by screen id and then by object id with the field, here
    // ".position". The wait ends when the move is queued, and its value is left in moved.
    QTRY_VERIFY(bw_change_queue::queued_value(editor->change_queue, original, shape + QStringLiteral(".position"), moved));
    const QString moved_left = bw_string(moved).get_string(QStringLiteral("left"));
    // If both places were equal, the checks at the end could not tell Yes from No.
    QVERIFY2(moved_left != saved_left, qPrintable(moved_left));

    // Deleting asks first whether to delete.
    bw_test::question_answerer answers(road == QLatin1String("delete")
                                           ? QList<QMessageBox::StandardButton>{QMessageBox::Yes, QMessageBox::StandardButton(answer)}
                                           : QList<QMessageBox::StandardButton>{QMessageBox::StandardButton(answer)});
    // The list of screens expected afterwards. It stays empty for duplicate and paste, since the
    // copy's id is not known beforehand, and that selects the checks for an added screen below.
    QStringList after;
    if (road == QLatin1String("duplicate")) {
        for (QAction *action : editor->screen_button->menu()->actions())
            if (action->text() == editor->settings.get_string(QStringLiteral("ob_screen.duplicate")))
                action->trigger();
    } else if (road == QLatin1String("paste")) {
        // Copying must come first: it writes the paste file to the runtime folder set up above,
        // and pasting reads it back.
        choose_in_tree_menu(editor, QStringLiteral("copy_individual_screen"));
        choose_in_tree_menu(editor, QStringLiteral("paste_individual_screen"));
    } else if (road == QLatin1String("delete")) {
        // Chosen beside the screen shown, which stays shown.
        top->child(0)->setSelected(false);
        // Selecting an item does not make it current, so the first screen stays in the editor
        // while the second is the one marked for deletion.
        top->child(1)->setSelected(true);
        QVERIFY(QMetaObject::invokeMethod(editor, "delete_screen"));
        after = QStringList{original};
    } else {
        // The signal is emitted directly in place of a drag with the mouse. The second screen is
        // the one dropped, and it must end up first.
        emit editor->tree->drop_signal(static_cast<bw_tree_item *>(top->child(1)));
        after = QStringList{second, original};
    }
    if (after.isEmpty()) {
        QTRY_COMPARE(listed().size(), 3);
        // The copy is added at the end, and the two screens from before keep their places.
        QCOMPARE(listed().mid(0, 2), QStringList({original, second}));
        // The copy holds the shape where the author saw it.
        QCOMPARE(kept(listed().last()), moved_left);
    } else {
        QTRY_COMPARE(listed(), after);
    }
    // The move was asked about once, with the question every road asks.
    QStringList screens_asked;
    // Deleting also asks its own question, so the list is filtered by text before it is counted.
    for (const bw_question::s_question &question : answers.asked)
        if (question.text == shipped_text(QStringLiteral("screens_have_changed_warning")))
            screens_asked << question.text;
    QCOMPARE(screens_asked.size(), 1);
    // Yes saved it; No put the saved place back, on screen too, and nothing waits.
    const QString left_now = answer == QMessageBox::Yes ? moved_left : saved_left;
    QTRY_COMPARE(kept(original), left_now);
    QVERIFY(editor->change_queue.isEmpty());
    bw_screen *shown = nullptr;
    // Looked up again by id, as the earlier pointer may no longer be the screen shown. The list
    // holds guarded pointers, which turn null when a screen is destroyed, so each is tested first.
    for (const QPointer<bw_screen> &s : editor->versions.value(0).screens)
        if (s && s->screen_bwid == original)
            shown = s;
    QVERIFY(shown && !shown->objects.isEmpty());
    QTRY_COMPARE(left_in(shown->live_record.text), left_now);
    // The place is kept in the database, in the screen's live record and in the object's own
    // record. All three must agree, or a later save could bring the wrong one back.
    QCOMPARE(shown->objects.first()->record.get_string(QStringLiteral("position.left")), left_now);
}

// The moc output is included because the class with Q_OBJECT is defined in this source. It covers
// the slot whose body follows too, since moc goes by the declaration in the class.
BW_TEST_MAIN(test_bw_page_content_window)
#include "test_bw_page_content_window.moc"

// Leaving the screens tab with changes asks about what is unsaved, by name;
// the publish check names each screen by its number, in order, and the object
// at fault.
void test_bw_page_content_window::questions_name_what_is_unsaved_and_where_a_check_fails()
{
    window_fixture fixture;
    // Filled while the first window is open and used after the restart, so it lives outside the
    // block.
    QStringList screen_ids;
    {
        bw_test::question_answerer answers(QMessageBox::Yes);
        auto window = fixture.open();
        bw_page_content *page = open_new_exam_asking(*window);
        QVERIFY(page);
        bw_edit *editor = page->editor;

        // A changed screen.
        QVERIFY(QMetaObject::invokeMethod(editor, "create_select_button"));
        QVERIFY(!editor->change_queue.isEmpty());
        // Setting up may have asked questions of its own. Clearing the list makes the count below
        // stand for the tab change alone.
        answers.asked.clear();
        // Leaving the tab is what raises the question. The answer is Yes, so the screen is saved
        // and the next step starts with nothing of it waiting.
        page->content_tabs->setCurrentIndex(bw_content_page_keys::view_tab_index);
        QCOMPARE(answers.asked.size(), 1);
        QCOMPARE(answers.asked.first().text, shipped_text(QStringLiteral("screens_have_changed_warning")));
        QVERIFY(answers.asked.first().text.contains(QStringLiteral("screens")));

        // A changed exam setting: the content record's.
        page->content_tabs->setCurrentIndex(3);
        QCheckBox *mark_button = editor->control_mark_button_row.check_box;
        QVERIFY(mark_button);
        // Turned to the opposite of its present state, so there is a change whatever the default
        // is. It lands in the page's queue, not the editor's, and so calls for a different
        // question.
        mark_button->setChecked(!mark_button->isChecked());
        QVERIFY(!page->change_queue.isEmpty());
        answers.asked.clear();
        page->content_tabs->setCurrentIndex(bw_content_page_keys::view_tab_index);
        QCOMPARE(answers.asked.size(), 1);
        QCOMPARE(answers.asked.first().text,
                 shipped_text(QStringLiteral("content_spec.details_have_changed_warning")));
        for (const bw_question::s_question &question : answers.asked)
            QVERIFY2(!question.text.contains(QStringLiteral("accounts")), qPrintable(question.text));

        // A second screen, with an answer of its own.
        page->content_tabs->setCurrentIndex(3);
        QVERIFY(QMetaObject::invokeMethod(editor, "create_screen", Q_ARG(QString, QString()), Q_ARG(int, 0)));
        QTreeWidgetItem *top = editor->tree->topLevelItem(0);
        QTRY_COMPARE(top->childCount(), 2);
        // The new screen is made current first, so the button goes onto it and both screens end up
        // with the same fault for the publish check.
        editor->tree->setCurrentItem(top->child(1));
        QVERIFY(QMetaObject::invokeMethod(editor, "create_select_button"));
        editor->save_button->click();
        QVERIFY(editor->change_queue.isEmpty());
        // The labels are taken in tree order, so index 0 belongs to the screen the check calls 1.
        for (int i = 0; i < top->childCount(); ++i)
            screen_ids << top->child(i)->text(0);
        // The exam lists its new screen before the window goes: one made and
        // never listed is withdrawn at the next start.
        const bw_connect *personal = personal_connection(*window);
        QTRY_COMPARE(bw_string(personal->content_records->get_record(editor->content_id))
                         .get_string(QStringLiteral("screen_list"))
                         .split(QLatin1Char(','), Qt::SkipEmptyParts)
                         .size(),
                     2);
    }
    // Started again, the screens come from the store.
    bw_test::question_answerer answers(QMessageBox::No);
    auto window = fixture.open();
    bw_page_content *page = reach_content_page(window->docks.value(0), personal_connection(*window));
    QVERIFY(page);
    bw_screen *shown = open_first_screen(page, QStringLiteral("New exam"));
    QVERIFY(shown);
    bw_edit *editor = page->editor;
    // Read from the screen now shown, after the restart, and passed to the check as its starting
    // screen.
    const QString first = shown->live_record.get_string(QStringLiteral("bwid"));
    answers.asked.clear();
    editor->publish(ep_all_screens, first, QString());
    // The check gathers the faults of all screens into one question, so a single entry is
    // expected, not one for each screen.
    QCOMPARE(answers.asked.size(), 1);
    const QString warnings = answers.asked.first().text;
    // The same two lines serve both screens: objects are numbered within their own screen, so each
    // has a "Button 1".
    const QString answer_line = QStringLiteral("An answer has no linked text area: Button 1.\n"
                                               "The results text does not start with a text area for the title: "
                                               "it starts with Button 1.\n");
    const QString one = QStringLiteral("Screen 1 (%1)\n").arg(screen_ids.value(0)) + answer_line;
    const QString two = QStringLiteral("Screen 2 (%1)\n").arg(screen_ids.value(1)) + answer_line;
    // Both must be found before their order is compared. A missing text has index -1, which would
    // pass as coming first.
    QVERIFY2(warnings.contains(one) && warnings.contains(two), qPrintable(warnings));
    QVERIFY2(warnings.indexOf(one) < warnings.indexOf(two), qPrintable(warnings));
}

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include "bw_test_main.h"

#include <functional>
#include <memory>

#include "bw4editor/connection/bw_connections.h"
#include "bw4editor/pages/content/bw_page_content.h"
#include "bw4editor/pages/users/bw_page_users.h"
#include "bw4editor/widgets/bw_action.h"
#include "bw4editor/widgets/bw_rights.h"
#include "bw4editor/widgets/bw_label.h"
#include "bw_test_rows.h"
#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw4editor/window/bw_message.h"
#include "bw4editor/window/bw_page_logs.h"
#include "bw_test.h"
#include "bw_test_questions.h"
#include "bw_test_station.h"
#include "tests/bw4editor/pages/users/users_found_cells.h"

// One working session of a user against a station, driven through the real
// main window on the shipped data, page by page: the connection made in the
// connections dialog, the download, content found, created and published,
// users, groups and accounts made and changed, live attempts, a report, a
// setting, the station's log, log-off and quit. The second road takes the
// same session over a station that cuts the connection after every third
// answer and goes down and comes back in the middle.
// BW_ROAD_PICTURES names a folder for a picture of each page.
class test_road_station : public QObject
{
    Q_OBJECT

private slots:
    void whole_session_against_the_station();
    void whole_session_over_a_failing_connection();
};

namespace {

const QRect screen_rect(0, 0, 1600, 1000);
// A loaded machine answers slowly; a wait ends as soon as its condition holds.
const int wait_ms = 60000;
const int publish_wait_ms = 180000;  // a build and an upload in a hundred parts
const QString connection_name = QStringLiteral("School station");

void keep_picture(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("BW_ROAD_PICTURES");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QTest::qWait(100);
    window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The commands of this editor's process: a build program or browser it
// started and left running shows here.
QStringList child_programs()
{
    QStringList found;
    const QString own = QString::number(QCoreApplication::applicationPid());
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QString line = QString::fromLatin1(stat.readAll());
        const qsizetype close = line.lastIndexOf(QLatin1Char(')'));
        const QStringList rest = line.mid(close + 2).split(QLatin1Char(' '));
        // State Z is a child that has ended and is only waiting to be reaped.
        if (rest.size() > 1 && rest.at(1) == own && rest.at(0) != QLatin1String("Z"))
            found << line.mid(line.indexOf(QLatin1Char('(')) + 1, close - line.indexOf(QLatin1Char('(')) - 1);
    }
    return found;
}

}  // namespace

// The session's steps, each on the window as the user meets it. A step that
// fails leaves QTest's failure set; the road stops there.
class station_road
{
public:
    bw_test::station &station;
    bw_test::fresh_home home;
    bw_test::program_folder program;
    bw_test::question_answerer answers{QMessageBox::Yes};
    std::unique_ptr<bw4editor> window;
    bw_dock *dock = nullptr;
    bw_connect *connection = nullptr;
    QString new_exam;   // the bwid of the exam made on the road
    QString made_user;  // the bwid of a user made on the road

    explicit station_road(bw_test::station &station_) : station(station_)
    {
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        home.create_editor_log();
        program.write(QStringLiteral("ports.txt"),
                      QStringLiteral("<local_server_port>%1</local_server_port><local_preview_port>%2</local_preview_port>")
                          .arg(bw_test::free_port())
                          .arg(bw_test::free_port())
                          .toUtf8());
        // Only the update check is turned off: everything else is a first start.
        bw_test::write_file(home.data_folder() + QStringLiteral("configuration.bwc"),
                            bw_test::encipher(QStringLiteral("<do_not_check_for_updates>1</do_not_check_for_updates>")));
        station.command(QStringLiteral("<cmd>live_exams</cmd><count>4</count><paused>1</paused>"));
    }

    void open_window()
    {
        window.reset(new bw4editor(nullptr, Qt::Window, home.data_folder(), screen_rect));
        window->quit_application = [] {};
        window->resize(1400, 940);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), bw_test::wait_ms));
        dock = window->docks.value(0);
        QVERIFY(dock);
    }

    QString shown_message() const
    {
        return window->message_window && window->message_window->isVisible() ? window->message_window->label->text()
                                                                              : QString();
    }

    // What the connection and the station say, for a failure's message.
    QString situation()
    {
        if (!qEnvironmentVariableIsEmpty("BW_ROAD_DUMP")) {
            QFile dump(qEnvironmentVariable("BW_ROAD_DUMP"));
            if (dump.open(QIODevice::WriteOnly))
                dump.write(station.lines().join(QLatin1Char('\n')).toUtf8() + "\n---\n" + home.read_editor_log().toUtf8());
        }
        const QStringList lines = station.lines();
        return QStringLiteral("state %1, sync %2, message \"%3\", station got %4\nthe station's last lines:\n%5\n"
                              "the editor's log ends:\n%6")
            .arg(connection ? int(connection->state) : -1)
            .arg(connection && connection->sync_running)
            .arg(shown_message(), station.received().mid(qMax<qsizetype>(0, station.received().size() - 12)).join(QLatin1Char(' ')),
                 lines.mid(qMax<qsizetype>(0, lines.size() - 30)).join(QLatin1Char('\n')), home.read_editor_log().right(3000));
    }

    // Syncs as the activity timer would until the local tables show what the
    // station holds: one sync may meet a connection being checked, which skips it.
    bool synced_until(const std::function<bool()> &shown)
    {
        QDeadlineTimer deadline(wait_ms);
        while (!deadline.hasExpired()) {
            if (connection->state == cs_connected && !connection->sync_running)
                connection->activity_timer_slot();
            QDeadlineTimer step(1000);
            while (!step.hasExpired() && !deadline.hasExpired()) {
                if (connection->users && shown()) {
                    // The dock hears what the connection took in from a signal
                    // queued as the tables changed: the pages have it before
                    // the road reads them, however late a busy machine turned
                    // the event loop.
                    QCoreApplication::sendPostedEvents();
                    return true;
                }
                QTest::qWait(50);
            }
        }
        return false;
    }

    QString user_field(const QString &bwid, const QString &tag) const
    {
        return connection->users ? bw_string(connection->users->get_record(bwid)).get_string(tag) : QString();
    }

    bool ready() const
    {
        return connection && connection->state == cs_connected && !connection->sync_running && connection->users
               && connection->content_records;
    }

    void choose_page(const QString &name)
    {
        QTRY_VERIFY_WITH_TIMEOUT(dock->offered_pages().contains(name), wait_ms);
        const int entry = dock->view_list->findData(name);
        QVERIFY(entry >= 0);
        dock->view_list->setCurrentIndex(entry);
        QCOMPARE(dock->view_list->currentData().toString(), name);
    }

    // A new connection made in the dialog, its fields typed, and logged on.
    void log_on_from_the_dialog()
    {
        // A first start asks whether to make a connection; yes opens the
        // dialog on a new one.
        const QString question = window->specification.get_string(QStringLiteral("create_connection_question"));
        QTRY_VERIFY_WITH_TIMEOUT(!answers.asked.isEmpty() && answers.asked.last().text == question, wait_ms);
        bw_connections *dialog = window->connections_dialog;
        QVERIFY(dialog && dialog->isVisible());
        const int row = dialog->connection_list_widget->currentRow();
        QVERIFY(row >= 1);
        connection = window->connections.value(row);
        QVERIFY(connection && !connection->database_cache.personal_database);
        const auto type = [dialog](const char *field, const QString &text) {
            auto *edit = dialog->findChild<QLineEdit *>(QLatin1String(field));
            QVERIFY(edit && edit->isEnabled());
            edit->selectAll();
            QTest::keyClicks(edit, text);
        };
        type("connection_name", connection_name);
        type("address", QStringLiteral("127.0.0.1"));
        type("username", QStringLiteral("admin"));
        type("password", QStringLiteral("secret"));
        auto *port = dialog->findChild<QSpinBox *>(QStringLiteral("port"));
        QVERIFY(port);
        port->setValue(station.port());
        QCOMPARE(connection->connection_record.get_string(QStringLiteral("connection_name")), connection_name);
        QCOMPARE(connection->connection_record.get_int(QStringLiteral("port")), qint64(station.port()));
        keep_picture(dialog, QStringLiteral("connections_dialog"));
        auto *connect_button = dialog->findChild<QPushButton *>(QStringLiteral("connect_button"));
        QVERIFY(connect_button && connect_button->isEnabled());
        connect_button->click();
        QTRY_VERIFY2_WITH_TIMEOUT(ready(), qPrintable(situation()), wait_ms);
        dialog->close();
        // The dock shows the connection the dialog logged on.
        QTRY_COMPARE(dock->connection_list->currentText(), connection_name);
    }

    // The whole download filled every local table.
    void download_filled_the_tables()
    {
        QVERIFY(station.received().contains(QStringLiteral("send_whole_database")));
        for (bw_table *table : {connection->users.data(), connection->accounts.data(), connection->usergroups.data(),
                                connection->content_records.data()}) {
            QVERIFY(table);
            QVERIFY(!table->get_record_at(0).isEmpty());
        }
        QVERIFY(connection->content_records->get_record(QStringLiteral("c-9")).contains(QStringLiteral("Station exam")));
        QVERIFY(!connection->database_cache.database_settings.get_string(QStringLiteral("organisation")).isEmpty());
    }

    bw_page_content *content_page()
    {
        choose_page(QStringLiteral("page_content"));
        if (QTest::currentTestFailed())
            return nullptr;
        bw_page_content *page = dock->content_page;
        if (dock->page_stack->currentWidget() != page)
            return nullptr;
        return page;
    }

    static int row_named(bw_page_content *page, const QString &name)
    {
        for (int row = 0; row < page->found_content_table->rowCount(); ++row)
            if (page->found_content_model->text(row, 2) == name)
                return row;
        return -1;
    }

    void content_is_found()
    {
        bw_page_content *page = content_page();
        QVERIFY(page);
        page->find_name.line_edit->setText(QStringLiteral("station"));
        page->find_content_slot();
        QVERIFY(row_named(page, QStringLiteral("Station exam")) >= 0);
        keep_picture(window.get(), QStringLiteral("content_find"));
    }

    // An exam made on the station, its first screen opened, published as a
    // new version; the version comes back to the tree.
    void exam_is_made_and_published()
    {
        bw_page_content *page = content_page();
        QVERIFY(page);
        QAction *exam = nullptr;
        for (QAction *action : page->create_button->menu()->actions())
            if (auto *entry = qobject_cast<bw_action *>(action); entry && entry->name == QLatin1String("exam"))
                exam = action;
        QVERIFY(exam);
        exam->trigger();
        QTRY_VERIFY2_WITH_TIMEOUT(page->create_button->isEnabled()
                                      && row_named(page, QStringLiteral("New exam")) >= 0,
                                  qPrintable(situation()), wait_ms);
        int row = -1;
        QTRY_VERIFY_WITH_TIMEOUT((row = row_named(page, QStringLiteral("New exam"))) >= 0, wait_ms);
        new_exam = page->found_content_model->text(row, 0);
        QVERIFY(bw_test::click_row_button(page->found_content_table, row, 6));
        QCOMPARE(page->shown_record_title->text(), QStringLiteral("New exam"));
        bw_edit *editor = editor_on_first_screen(page);
        QVERIFY(editor);
        const int versions_before = editor->tree->topLevelItemCount();
        QVERIFY(editor->shown_screen());
        keep_picture(window.get(), QStringLiteral("content_screens"));
        // A new record from the station holds few options: every menu of the
        // editor still shows a choice, never an empty box.
        QStringList empty;
        for (QComboBox *menu : editor->findChildren<QComboBox *>())
            if (menu->count() > 0 && menu->currentIndex() < 0)
                empty << menu->objectName() + QLatin1Char(':') + menu->itemText(0);
        QVERIFY2(empty.isEmpty(), qPrintable(empty.join(QStringLiteral(", "))));

        QVERIFY(editor->publish_menu);
        QAction *publish = nullptr;
        for (QAction *action : editor->publish_menu->actions())
            if (action->text() == editor->settings.get_string(QStringLiteral("publish.publish_new_version")))
                publish = action;
        QVERIFY(publish);
        publish->trigger();
        // The build runs, the upload goes in its hundred parts, then the settings.
        QTRY_VERIFY2_WITH_TIMEOUT(
            [&] {
                for (const QString &line : station.lines())
                    if (line.startsWith(QStringLiteral("settings <content0><bwid>") + new_exam))
                        return true;
                return false;
            }(),
            qPrintable(situation() + QStringLiteral(" build %1 %2 %3 %4 %5 %6").arg(editor->build_state.progress_label_key).arg(editor->build_state.build_answered).arg(editor->build_state.cancel_flag).arg(answers.asked.size()).arg(connection->upload_part_counter).arg(answers.asked.isEmpty() ? QString() : answers.asked.last().text.left(60))),
            publish_wait_ms);
        QVERIFY(station.received().count(QStringLiteral("editor_c_edit_upload_part")) >= 100);
        // The station's notice brings the version to the record and the tree.
        QTRY_VERIFY2_WITH_TIMEOUT(editor->tree->topLevelItemCount() > versions_before, qPrintable(situation()), wait_ms);
        QTRY_VERIFY_WITH_TIMEOUT(!editor->build_state.build_process && !editor->build_state.progress_dialog, wait_ms);
        const int found = page->find_record(new_exam);
        QVERIFY(found >= 0);
        // The version the record now names as its current one is the file uploaded.
        const bw_string record = page->current_record(new_exam);
        const QString current = QStringLiteral("version") + record.get_string(QStringLiteral("current_version"));
        QVERIFY(!record.get_string(current + QStringLiteral(".version_file")).isEmpty());
        // Its tree item, the ticked one, is captioned with the version's name.
        const QString version_name = record.get_string(current + QStringLiteral(".version_name"));
        QVERIFY(!version_name.trimmed().isEmpty());
        QTreeWidgetItem *published = nullptr;
        for (int i = 1; i < editor->tree->topLevelItemCount(); ++i)
            if (editor->tree->topLevelItem(i)->checkState(0) == Qt::Checked)
                published = editor->tree->topLevelItem(i);
        QVERIFY(published);
        QCOMPARE(published->text(0), version_name);
        keep_picture(window.get(), QStringLiteral("content_published"));
    }

    // Typed over what the field shows, as a user selects it all and types.
    static void type_over(QLineEdit *edit, const QString &text)
    {
        QVERIFY(edit && edit->isEnabled());
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        QCOMPARE(edit->text(), text);
    }

    // Found by what the user types and opened with its row's button.
    static void open_found(bw_page_content *page, const QString &typed, const QString &name)
    {
        type_over(page->find_name.line_edit, typed);
        QTest::keyClick(page->find_name.line_edit, Qt::Key_Return);
        const int row = row_named(page, name);
        QVERIFY(row >= 0);
        QVERIFY(bw_test::click_row_button(page->found_content_table, row, 6));
        QCOMPARE(page->shown_record_title->text(), name);
    }

    // The exam editor's tab of the open record, on its first screen; null
    // when it does not come.
    static bw_edit *editor_on_first_screen(bw_page_content *page)
    {
        [page] {
            QTRY_VERIFY_WITH_TIMEOUT(page->content_tabs->isTabEnabled(3), wait_ms);
            page->content_tabs->setCurrentIndex(3);
            bw_edit *editor = page->editor;
            QTRY_VERIFY_WITH_TIMEOUT(editor->tree && editor->tree->topLevelItemCount() > 0
                                         && editor->tree->topLevelItem(0)->childCount() > 0,
                                     wait_ms);
            editor->tree->setCurrentItem(editor->tree->topLevelItem(0)->child(0));
        }();
        return QTest::currentTestFailed() ? nullptr : page->editor.data();
    }

    // The content page showing that record; null when it does not.
    bw_page_content *content_page_with(const QString &typed, const QString &name)
    {
        bw_page_content *page = content_page();
        if (page)
            open_found(page, typed, name);
        return QTest::currentTestFailed() ? nullptr : page;
    }

    // The results tab of "Station exam": the summary report's panels fill
    // from the station's figures and their bars run up.
    void content_results_are_shown()
    {
        bw_page_content *page = content_page_with(QStringLiteral("station"), QStringLiteral("Station exam"));
        QVERIFY(page);
        QVERIFY(page->content_tabs->isTabEnabled(bw_content_page_keys::results_tab_index));
        page->content_tabs->setCurrentIndex(bw_content_page_keys::results_tab_index);
        QCOMPARE(page->results_title->text(), QStringLiteral("Station exam"));
        QVERIFY(page->report_selector && page->report_selector->count() > 1);
        page->report_selector->setCurrentIndex(1);
        const QString analysed = page->spec.get_string(QStringLiteral("analysed_label")) + QLatin1Char(' ');
        QVERIFY(analysed.size() > 1);
        QTRY_VERIFY2_WITH_TIMEOUT(page->results_browser.analysed_line->text().startsWith(analysed),
                                  qPrintable(situation()), wait_ms);
        QVERIFY(station.lines().contains(QStringLiteral("content_report results c-9 _e")));
        for (int i = 0; i < s_results_browser::package_count; ++i) {
            const s_results_package &package = *page->results_browser.package(i);
            QVERIFY(package.panel->isVisible());
            QVERIFY(package.percent_correct.figure->text().endsWith(QStringLiteral(" %")));
            QCOMPARE(package.explanation->text(), QStringLiteral("Results of Station exam."));
        }
        QTRY_COMPARE_WITH_TIMEOUT(page->results_animation->state(), QAbstractAnimation::Stopped, wait_ms);
        QVERIFY(page->results_browser.package_0_0.percent_correct.bar->value() > 0);
        keep_picture(window.get(), QStringLiteral("content_results"));
    }

    int user_row(bw_page_users *page, const QString &username)
    {
        for (int row = 0; row < page->users_table->rowCount(); ++row)
            if (page->users_model->text(row, 4) == username)
                return row;
        return -1;
    }

    // Two users made on the create tab; one of them renamed in the found table.
    void users_are_made_and_one_edited()
    {
        choose_page(QStringLiteral("page_users"));
        bw_page_users *page = dock->users_page;
        QVERIFY(page && dock->page_stack->currentWidget() == page);
        page->users_tabs->setCurrentIndex(2);
        QTableWidget *table = page->create_table;
        const QStringList rows[] = {{"Ada", "Lovelace", "ada.l", "engine"}, {"Grace", "Hopper", "ghopper", "cobol"}};
        table->setRowCount(2);
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < rows[row].size(); ++i)
                table->setItem(row, 2 + i, new QTableWidgetItem(rows[row].at(i)));
        QComboBox *account = page->create_account_menu.combo_box;
        account->setCurrentIndex(account->findData(QStringLiteral("ac-1")));
        QVERIFY(account->currentIndex() >= 0);
        keep_picture(window.get(), QStringLiteral("users_create"));
        page->create_button->click();
        QTRY_VERIFY2_WITH_TIMEOUT(!station.lines().filter(QStringLiteral("new_users created 2 ")).isEmpty(),
                                  qPrintable(situation()), wait_ms);
        QTRY_VERIFY_WITH_TIMEOUT(page->create_button->isEnabled(), wait_ms);
        // Nothing refused: no row is left to mend.
        for (int row = 0; row < table->rowCount(); ++row)
            QVERIFY(!table->item(row, 4) || table->item(row, 4)->text().isEmpty());
        connection->activity_timer_slot();
        const auto listed = [page](const QString &username) {
            for (const s_user_details &user : std::as_const(page->user_list))
                if (user.username == username)
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(listed(QStringLiteral("ghopper")) && listed(QStringLiteral("ada.l")), wait_ms);

        page->users_tabs->setCurrentIndex(0);
        page->find_last_name.line_edit->setText(QStringLiteral("hopper"));
        page->find_button->click();
        const int row = user_row(page, QStringLiteral("ghopper"));
        QVERIFY(row >= 0);
        made_user = page->users_model->text(row, 0);
        type_in_found_cell(*page, row, 2, QStringLiteral("Amazing grace"));
        QCOMPARE(page->change_queue.size(), 1);
        QVERIFY(page->save_button->isEnabled());
        page->save_button->click();
        QVERIFY(page->change_queue.isEmpty());
        connection->activity_timer_slot();
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const s_user_details &user : std::as_const(page->user_list))
                    if (user.bwid == made_user)
                        return user.first_name == QLatin1String("Amazing grace");
                return false;
            }(),
            wait_ms);
        keep_picture(window.get(), QStringLiteral("users_find"));
    }

    // The users page's panel: a user opened from the found table, the first
    // name and the e-mail address typed over in the panel and saved; the
    // station's sync brings them to the local table, the panel and the table.
    void user_is_edited_in_the_panel()
    {
        choose_page(QStringLiteral("page_users"));
        bw_page_users *page = dock->users_page;
        QVERIFY(page && dock->page_stack->currentWidget() == page);
        page->users_tabs->setCurrentIndex(0);
        type_over(page->find_last_name.line_edit, QStringLiteral("lovelace"));
        QTest::mouseClick(page->find_button, Qt::LeftButton);
        const int row = user_row(page, QStringLiteral("ada.l"));
        QVERIFY(row >= 0);
        const QString ada = page->users_model->text(row, 0);
        QVERIFY(page->users_table->has_row_button(row));
        keep_picture(window.get(), QStringLiteral("users_found"));
        QVERIFY(bw_test::click_row_button(page->users_table, row, 8));
        QCOMPARE(page->users_tabs->currentIndex(), 1);
        QCOMPARE(page->individual_first_name.line_edit->text(), QStringLiteral("Ada"));
        QCOMPARE(page->individual_title_label->text(), QStringLiteral("Ada Lovelace (ada.l)"));
        // The e-mail row shows at the panel's second level.
        while (!page->individual_email.line_edit->isVisible() && page->individual_show_button->isVisible())
            QTest::mouseClick(page->individual_show_button, Qt::LeftButton);
        QVERIFY(page->individual_email.line_edit->isVisible());
        type_over(page->individual_first_name.line_edit, QStringLiteral("augusta ada"));
        type_over(page->individual_email.line_edit, QStringLiteral("Ada@Engine.ORG"));
        QCOMPARE(page->change_queue.size(), 1);
        keep_picture(window.get(), QStringLiteral("users_panel"));
        QVERIFY(page->individual_save_button->isEnabled());
        QTest::mouseClick(page->individual_save_button, Qt::LeftButton);
        QTRY_VERIFY2_WITH_TIMEOUT(station.lines().contains(QStringLiteral("users_change ") + ada), qPrintable(situation()),
                                  wait_ms);
        QVERIFY(page->change_queue.isEmpty());
        connection->activity_timer_slot();
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const bw_string stored(connection->users->get_record(ada));
                return stored.get_string(QStringLiteral("first_name")) == QLatin1String("Augusta ada")
                       && stored.get_string(QStringLiteral("user_email_address")) == QLatin1String("ada@engine.org");
            }(),
            wait_ms);
        QTRY_COMPARE_WITH_TIMEOUT(page->individual_title_label->text(), QStringLiteral("Augusta ada Lovelace (ada.l)"),
                                  wait_ms);
        page->users_tabs->setCurrentIndex(0);
        QTest::mouseClick(page->find_button, Qt::LeftButton);
        const int found = user_row(page, QStringLiteral("ada.l"));
        QVERIFY(found >= 0);
        QCOMPARE(page->users_model->text(found, 2), QStringLiteral("Augusta ada"));
        keep_picture(window.get(), QStringLiteral("users_panel_saved"));
    }

    // A candidate with two attempts at "Station exam" opened: the results
    // column shows the best as a card, all of them once chosen, and a card
    // opens at a click on its heading.
    void user_results_show_as_cards()
    {
        choose_page(QStringLiteral("page_users"));
        bw_page_users *page = dock->users_page;
        QVERIFY(page && dock->page_stack->currentWidget() == page);
        page->users_tabs->setCurrentIndex(0);
        type_over(page->find_last_name.line_edit, QStringLiteral("fixture"));
        QTest::mouseClick(page->find_button, Qt::LeftButton);
        const int row = user_row(page, QStringLiteral("candidate"));
        QVERIFY(row >= 0);
        QVERIFY(bw_test::click_row_button(page->users_table, row, 8));
        QTRY_VERIFY2_WITH_TIMEOUT(station.lines().contains(QStringLiteral("user_results u-candidate 2")),
                                  qPrintable(situation()), wait_ms);
        QTRY_COMPARE_WITH_TIMEOUT(page->result_records.size(), 2, wait_ms);
        // The cards of results; the station's other content of the
        // candidate's account shows as cards of no result.
        const auto shown_percents = [page] {
            QStringList percents;
            for (const s_result_display &card : std::as_const(page->result_cards))
                if (card.percent_label && !card.ruid.isEmpty())
                    percents << card.percent_label->text();
            return percents;
        };
        // The options open at a click on the column's heading.
        QVERIFY(page->results_heading);
        QTest::mouseClick(page->results_heading, Qt::LeftButton);
        QComboBox *type = page->results_display_type.combo_box;
        QVERIFY(type && type->isVisible());
        type->setCurrentIndex(rt_best);
        QCOMPARE(shown_percents(), QStringList{QStringLiteral("73.50 %")});
        type->setCurrentIndex(rt_all);
        QCOMPARE(shown_percents().size(), 2);
        QVERIFY(shown_percents().contains(QStringLiteral("42.00 %")));
        int best = -1;
        for (int i = 0; i < page->result_cards.size(); ++i)
            if (page->result_cards.at(i).ruid == QLatin1String("r-road-2"))
                best = i;
        QVERIFY(best >= 0);
        const s_result_display &card = page->result_cards.at(best);
        QCOMPARE(card.head->text(), QStringLiteral("Station exam"));
        QCOMPARE(card.pass_level_label->text(), QStringLiteral("Merit"));
        QCOMPARE(card.date_label->text(),
                 QDateTime(QDate(2026, 11, 3), QTime(10, 0)).toString(QStringLiteral("dddd d MMMM yyyy, hh:mm")));
        QVERIFY(card.marks_title && card.marks_title->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(card.head->isVisible(), wait_ms);
        QTest::mouseClick(card.head, Qt::LeftButton);
        page->finish_animations();
        QVERIFY(card.marks_title->isVisible());
        QCOMPARE(card.score->text(), QStringLiteral("147"));
        QTRY_VERIFY_WITH_TIMEOUT(card.bar->value() == 7350, wait_ms);
        keep_picture(window.get(), QStringLiteral("users_result_cards"));
    }

    void group_is_made_and_renamed()
    {
        choose_page(QStringLiteral("page_user_groups"));
        bw_page_user_groups *page = dock->user_groups_page;
        QVERIFY(page && dock->page_stack->currentWidget() == page);
        const qsizetype before = page->group_list.size();
        page->tab_widget->setCurrentIndex(2);
        page->create_table->setItem(0, 2, new QTableWidgetItem(QStringLiteral("road group")));
        page->create_account_menu.set(QString(), QStringLiteral("ac-1"));
        page->create_button->click();
        QTRY_VERIFY_WITH_TIMEOUT(page->create_button->isEnabled() && page->group_list.size() == before + 1, wait_ms);
        QCOMPARE(page->group_list.last().name, QStringLiteral("Road group"));
        const QString made = page->group_list.last().bwid;
        page->tab_widget->setCurrentIndex(0);
        page->find_button->click();
        QMetaObject::invokeMethod(page, "view_button_slot", Q_ARG(QString, made));
        QCOMPARE(page->individual_name.line_edit->text(), QStringLiteral("Road group"));
        page->individual_name.line_edit->setText(QStringLiteral("Renamed road group"));
        emit page->individual_name.line_edit->textEdited(page->individual_name.line_edit->text());
        page->individual_save_button->click();
        QTRY_VERIFY_WITH_TIMEOUT(page->group_list.last().name == QStringLiteral("Renamed road group"), wait_ms);
        QCOMPARE(page->view_title_label->text(), QStringLiteral("Renamed road group"));
        keep_picture(window.get(), QStringLiteral("user_groups_view"));
    }

    void account_is_made_and_renamed()
    {
        choose_page(QStringLiteral("page_accounts"));
        bw_page_accounts *page = dock->accounts_page;
        QVERIFY(page && dock->page_stack->currentWidget() == page);
        const qsizetype before = page->account_list.size();
        page->tab_widget->setCurrentIndex(2);
        page->create_table->setItem(0, 2, new QTableWidgetItem(QStringLiteral("road account")));
        page->create_table->setItem(0, 3, new QTableWidgetItem(QStringLiteral("40")));
        page->create_table->setItem(0, 4, new QTableWidgetItem(QStringLiteral("400")));
        page->create_table->setItem(0, 5, new QTableWidgetItem(QStringLiteral("RD-1")));
        page->create_button->click();
        QTRY_VERIFY_WITH_TIMEOUT(page->create_button->isEnabled() && page->account_list.size() == before + 1, wait_ms);
        QCOMPARE(page->account_list.last().name, QStringLiteral("Road account"));
        const QString made = page->account_list.last().bwid;
        page->tab_widget->setCurrentIndex(0);
        page->find_button->click();
        QMetaObject::invokeMethod(page, "view_button_slot", Q_ARG(QString, made));
        page->individual_name.line_edit->setText(QStringLiteral("Renamed road account"));
        emit page->individual_name.line_edit->textEdited(page->individual_name.line_edit->text());
        page->individual_save_button->click();
        // Confirmed by what the station then holds; the heading showed the name as it was typed.
        QTRY_VERIFY_WITH_TIMEOUT(page->account_list.last().name == QStringLiteral("Renamed road account"), wait_ms);
        QCOMPARE(page->view_title_label->text(), QStringLiteral("Renamed road account"));
        keep_picture(window.get(), QStringLiteral("accounts_view"));
    }

    void live_attempt_is_force_finished()
    {
        choose_page(QStringLiteral("page_me"));
        bw_page_me *page = dock->home_page;
        QVERIFY(page && dock->page_stack->currentWidget() == page);
        connection->activity_timer_slot();
        QTRY_VERIFY_WITH_TIMEOUT(page->live_results.size() == 4, wait_ms);
        keep_picture(window.get(), QStringLiteral("home"));
        const QString finished = page->live_results.at(1).bwid;
        page->live_results.at(1).user_button->click();
        QVERIFY(page->live_results.at(1).finish_button->isVisible());
        const qsizetype asked = answers.asked.size();
        page->live_results.at(1).finish_button->click();
        QCOMPARE(answers.asked.size(), asked + 1);
        QTRY_VERIFY_WITH_TIMEOUT(station.lines().contains(QStringLiteral("force_finish ") + finished), wait_ms);
        QTRY_COMPARE_WITH_TIMEOUT(page->live_results.size(), 3, wait_ms);
    }

    // The user's own attempt: the editor offers no finish for it and sends
    // none. With the editor's own check switched off, the request goes, and
    // the station refuses it by its own check; the attempt goes on.
    void own_attempt_is_refused_by_the_station()
    {
        QVERIFY(station.command(QStringLiteral("<cmd>live_exams</cmd><count>1</count><bwid>u-admin</bwid>"
                                               "<name>Admin Fixture</name>")));
        choose_page(QStringLiteral("page_me"));
        bw_page_me *page = dock->home_page;
        QVERIFY(page && dock->page_stack->currentWidget() == page);
        const QString own = QStringLiteral("u-admin");
        const auto own_display = [page, own] {
            for (int i = 0; i < page->live_results.size(); ++i)
                if (page->live_results.at(i).bwid == own)
                    return i;
            return -1;
        };
        connection->activity_timer_slot();
        QTRY_VERIFY2_WITH_TIMEOUT(own_display() >= 0, qPrintable(situation()), wait_ms);
        page->live_results.at(own_display()).user_button->click();
        QVERIFY(page->live_results.at(own_display()).finish_button->isHidden());
        QSignalSpy sent(page, &bw_page_me::call_to_connection_signal);
        page->finish_exam(own, 0);
        QCOMPARE(sent.count(), 0);

        const bw_rights::hook checked = bw_rights::granted;
        bw_rights::granted = [](bool) { return true; };
        page->finish_exam(own, 0);
        bw_rights::granted = checked;
        QCOMPARE(sent.count(), 1);
        QTRY_VERIFY2_WITH_TIMEOUT(station.lines().contains(QStringLiteral("refused force_finish")), qPrintable(situation()),
                                  wait_ms);
        QTRY_VERIFY2_WITH_TIMEOUT(shown_message().contains(QStringLiteral("Not allowed for this user")),
                                  qPrintable(situation()), wait_ms);
        QVERIFY(!station.lines().contains(QStringLiteral("force_finish ") + own));
        // The next sync brings the live attempts again: the user's own is still among them.
        QSignalSpy delivered(connection, &bw_connect::data_available_signal);
        connection->activity_timer_slot();
        QTRY_VERIFY2_WITH_TIMEOUT(std::any_of(delivered.cbegin(), delivered.cend(),
                                              [](const QList<QVariant> &signal) {
                                                  return signal.value(0).toString() == QLatin1String("live_result_summary_update");
                                              }),
                                  qPrintable(situation()), wait_ms);
        QCoreApplication::processEvents();
        QVERIFY(own_display() >= 0);
    }

    void results_report_is_shown()
    {
        choose_page(QStringLiteral("page_analysis"));
        bw_page_analysis *reports = dock->reports_page;
        QVERIFY(reports && dock->page_stack->currentWidget() == reports);
        QComboBox *menu = reports->results_browser.report_menu;
        const int exam = menu->findData(QStringLiteral("c-9"));
        QVERIFY(exam > 0);
        menu->setCurrentIndex(exam);
        QTRY_COMPARE_WITH_TIMEOUT(reports->results_browser.title->text(), QStringLiteral("Station exam"), wait_ms);
        QCOMPARE(reports->results_browser.analysed_line->text(), QStringLiteral("Results analysed: 12"));
        keep_picture(window.get(), QStringLiteral("reports"));
    }

    void setting_is_saved()
    {
        choose_page(QStringLiteral("page_database"));
        bw_page_database *settings = dock->database_page;
        QVERIFY(settings && dock->page_stack->currentWidget() == settings);
        auto *organisation = settings->widget()->findChild<QLineEdit *>(QStringLiteral("organisation"));
        QVERIFY(organisation && organisation->isEnabled());
        organisation->setText(QStringLiteral("Road college"));
        keep_picture(window.get(), QStringLiteral("database_settings"));
        QVERIFY(settings->save_button && settings->save_button->isEnabled());
        settings->save_button->click();
        QTRY_COMPARE_WITH_TIMEOUT(
            connection->database_cache.database_settings.get_string(QStringLiteral("organisation")),
            QStringLiteral("Road college"), wait_ms);
        QTRY_VERIFY_WITH_TIMEOUT(settings->save_button->isEnabled(), wait_ms);
    }

    void station_log_is_shown()
    {
        choose_page(QStringLiteral("page_logs"));
        bw_page_logs *logs = dock->logs_page;
        QVERIFY(logs && dock->page_stack->currentWidget() == logs);
        bw_log_view *view = logs->views.first();
        view->log_type_row.combo_box->setCurrentIndex(view->log_type_row.combo_box->findData(QStringLiteral("controller")));
        view->start_date_row.date_edit->setDate(QDate::currentDate().addDays(-1));
        view->end_date_row.date_edit->setDate(QDate::currentDate());
        QVERIFY(view->find_row.push_button->isEnabled());
        view->find_row.push_button->click();
        QTRY_VERIFY_WITH_TIMEOUT(view->table->rowCount() > 0, wait_ms);
        keep_picture(window.get(), QStringLiteral("logs"));
    }

    // Logged off from the dock's button, the window closed: the connection is
    // kept without its password, the local tables are kept for a sync, and no
    // program the editor started is left running.
    void log_off_and_quit()
    {
        dock->connection_button->click();
        QTRY_COMPARE_WITH_TIMEOUT(connection->state, cs_disconnected, wait_ms);
        QCOMPARE(station.received().last(), QStringLiteral("log_off"));
        window->close();
        window.reset();
        dock = nullptr;
        connection = nullptr;
        QFile file(home.data_folder() + QStringLiteral("configuration.bwc"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString saved = bw_test::decipher(file.readAll());
        QVERIFY(saved.contains(QStringLiteral("<connection_name>") + connection_name + QStringLiteral("</connection_name>")));
        QVERIFY(saved.contains(QStringLiteral("<port>%1</port>").arg(station.port())));
        QVERIFY(!saved.contains(QStringLiteral("secret")));
        QTRY_COMPARE(child_programs(), QStringList{QStringLiteral("bw_station")});
    }

    // The station goes down while the users page is open: the editor notices
    // it by itself, says so once, and every page stays as it was. A table
    // edit saved while it is down is kept; the editor is closed and started
    // again before the next log-on, and the edit still reaches the station.
    void station_goes_down_and_comes_back()
    {
        choose_page(QStringLiteral("page_users"));
        bw_page_users *page = dock->users_page;
        QVERIFY(page && dock->page_stack->currentWidget() == page);
        page->users_tabs->setCurrentIndex(0);
        page->find_last_name.line_edit->setText(QStringLiteral("lovelace"));
        page->find_button->click();
        int row = user_row(page, QStringLiteral("ada.l"));
        QVERIFY(row >= 0);
        const QString ada = page->users_model->text(row, 0);
        const int account_entry = page->create_account_menu.combo_box->findData(QStringLiteral("ac-1"));
        QVERIFY(account_entry >= 0);
        page->create_account_menu.combo_box->setCurrentIndex(account_entry);
        const QStringList offered = dock->offered_pages();

        const qsizetype changes_before = station.received().count(QStringLiteral("editor_users_change"));
        QVERIFY(station.command(QStringLiteral("<cmd>stop</cmd>")));
        // No request of the user's: the stop is noticed by itself.
        QTRY_COMPARE_WITH_TIMEOUT(connection->state, cs_disconnected, wait_ms);
        const QString lost = connection->label(QStringLiteral("connection_lost_warning"));
        QTRY_VERIFY2_WITH_TIMEOUT(shown_message().contains(lost), qPrintable(situation()), wait_ms);
        // Every page as it was: the page in view, its tab, its found table
        // and its account choice.
        QCOMPARE(dock->page_stack->currentWidget(), page);
        QCOMPARE(dock->offered_pages(), offered);
        QCOMPARE(page->users_tabs->currentIndex(), 0);
        QCOMPARE(user_row(page, QStringLiteral("ada.l")), row);
        QCOMPARE(page->create_account_menu.combo_box->currentIndex(), account_entry);
        keep_picture(window.get(), QStringLiteral("connection_lost"));
        keep_picture(window->message_window, QStringLiteral("connection_lost_message"));

        // A table edit saved while the station is down is kept, and the user told so.
        window->message_window->hide();
        type_in_found_cell(*page, row, 3, QStringLiteral("King"));
        QCOMPARE(page->change_queue.size(), 1);
        page->save_button->click();
        QVERIFY(page->change_queue.isEmpty());
        QTRY_VERIFY2(shown_message().contains(connection->label(QStringLiteral("changes_kept_warning"))),
                     qPrintable(shown_message()));
        // Said once: nothing more about the lost connection since.
        QVERIFY(!shown_message().contains(lost));

        // The editor closed and started again before the next log-on.
        window->close();
        window.reset();
        dock = nullptr;
        connection = nullptr;
        open_window_again();
        if (QTest::currentTestFailed())
            return;

        QVERIFY(station.command(QStringLiteral("<cmd>start</cmd>")));
        log_on_again();
        if (QTest::currentTestFailed())
            return;
        // The kept save goes once the log-on's download is in; the next sync brings the name back.
        QTRY_COMPARE_WITH_TIMEOUT(station.received().count(QStringLiteral("editor_users_change")), changes_before + 1,
                                  wait_ms);
        QVERIFY2(synced_until([&] { return user_field(ada, QStringLiteral("last_name")) == QLatin1String("King"); }),
                 qPrintable(situation()));

        // An edit not yet saved when contact is lost is not lost with the
        // page: it is kept with the connection and goes after the log-on.
        choose_page(QStringLiteral("page_users"));
        page = dock->users_page;
        QVERIFY(page && dock->page_stack->currentWidget() == page);
        page->users_tabs->setCurrentIndex(0);
        page->find_last_name.line_edit->setText(QStringLiteral("king"));
        page->find_button->click();
        row = user_row(page, QStringLiteral("ada.l"));
        QVERIFY(row >= 0);
        type_in_found_cell(*page, row, 2, QStringLiteral("Augusta"));
        QCOMPARE(page->change_queue.size(), 1);
        QVERIFY(station.command(QStringLiteral("<cmd>stop</cmd>")));
        connection->activity_timer_slot();
        QTRY_COMPARE_WITH_TIMEOUT(connection->state, cs_disconnected, wait_ms);
        QTRY_VERIFY2_WITH_TIMEOUT(shown_message().contains(connection->label(QStringLiteral("changes_kept_warning"))),
                                  qPrintable(situation()), wait_ms);
        QVERIFY(station.command(QStringLiteral("<cmd>start</cmd>")));
        log_on_again();
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(station.received().count(QStringLiteral("editor_users_change")), changes_before + 2,
                                  wait_ms);
        QVERIFY2(synced_until([&] { return user_field(ada, QStringLiteral("first_name")) == QLatin1String("Augusta"); }),
                 qPrintable(situation()));
    }

    // The station stops in the middle of a publication's upload. After the
    // next log-on the upload goes again, whole, and the version's settings
    // follow it: the publication is not lost with the connection.
    void publication_cut_off_goes_again()
    {
        bw_page_content *page = content_page_with(QStringLiteral("New exam"), QStringLiteral("New exam"));
        QVERIFY(page);
        bw_edit *editor = editor_on_first_screen(page);
        QVERIFY(editor);
        QAction *publish = nullptr;
        for (QAction *action : editor->publish_menu->actions())
            if (action->text() == editor->settings.get_string(QStringLiteral("publish.publish_new_version")))
                publish = action;
        QVERIFY(publish);
        const auto settings_sent = [&] {
            return station.lines().filter(QRegularExpression(QStringLiteral("^settings <content0><bwid>") + new_exam)).size();
        };
        const qsizetype sent_before = settings_sent();
        const qsizetype uploads_before = station.lines().filter(QRegularExpression(QStringLiteral("^upload "))).size();
        QVERIFY(station.option(QStringLiteral("stop_at_part"), QStringLiteral("40")));
        publish->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(connection->state, cs_disconnected, publish_wait_ms);
        QTRY_VERIFY2_WITH_TIMEOUT(shown_message().contains(connection->label(QStringLiteral("upload_kept_warning"))),
                                  qPrintable(situation()), wait_ms);
        QCOMPARE(settings_sent(), sent_before);
        QVERIFY(station.command(QStringLiteral("<cmd>start</cmd>")));
        log_on_again();
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY2_WITH_TIMEOUT(settings_sent() == sent_before + 1, qPrintable(situation()), publish_wait_ms);
        QCOMPARE(station.lines().filter(QRegularExpression(QStringLiteral("^upload "))).size(), uploads_before + 1);
    }

    // The dock's log-on button, as after a log-off: the password is not kept,
    // so the dialog opens at it, and the user types it and logs on.
    void log_on_again()
    {
        const int index = dock->connection_list->findText(connection_name);
        QVERIFY(index >= 0);
        if (dock->connection_list->currentIndex() != index)
            dock->connection_list->setCurrentIndex(index);
        QCOMPARE(connection->state, cs_disconnected);
        QTRY_VERIFY_WITH_TIMEOUT(dock->connection_button->isEnabled(), wait_ms);
        dock->connection_button->click();
        // Without a password in hand the dialog asks for it; with one the log-on goes at once.
        const auto asked = [this] {
            return connection->state == cs_disconnected && window->connections_dialog
                   && window->connections_dialog->isVisible();
        };
        QTRY_VERIFY2_WITH_TIMEOUT(ready() || asked(), qPrintable(situation()), wait_ms);
        if (asked()) {
            bw_connections *dialog = window->connections_dialog;
            auto *password = dialog->findChild<QLineEdit *>(QStringLiteral("password"));
            QVERIFY(password && password->isEnabled());
            QCOMPARE(dialog->connection_list_widget->currentRow(), int(window->connections.indexOf(connection)));
            QTest::keyClicks(password, QStringLiteral("secret"));
            dialog->findChild<QPushButton *>(QStringLiteral("connect_button"))->click();
            QTRY_VERIFY2_WITH_TIMEOUT(ready(), qPrintable(situation()), wait_ms);
            dialog->close();
        }
    }

    // The window of a new start, and the connection made on the road in it.
    void open_window_again()
    {
        open_window();
        if (QTest::currentTestFailed())
            return;
        for (bw_connect *c : std::as_const(window->connections))
            if (c->connection_record.get_string(QStringLiteral("connection_name")) == connection_name)
                connection = c;
        QVERIFY(connection);
    }

    // Started again: the connection is listed, a log-on brings the changes
    // since the last one, not the whole database.
    void start_again_and_sync()
    {
        open_window_again();
        if (QTest::currentTestFailed())
            return;
        const qsizetype whole_before = station.received().count(QStringLiteral("send_whole_database"));
        log_on_again();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(station.received().count(QStringLiteral("send_whole_database")), whole_before);
        QVERIFY(station.received().contains(QStringLiteral("sync_database")));
        QVERIFY(connection->users->get_record(made_user).contains(QStringLiteral("Amazing grace")));
        window->close();
    }
};

#define ROAD_STEP(step)                                                                                                \
    do {                                                                                                               \
        step_now = QStringLiteral(#step);                                                                              \
        road.step();                                                                                                   \
        if (QTest::currentTestFailed())                                                                                \
            return;                                                                                                    \
    } while (false)

namespace {
// Where the road stands, told shortly before the test's own time runs out:
// that ends the test with no word of the step it hung in.
struct road_watch
{
    QTimer timer;
    road_watch(QString &step_now, const std::function<QString()> &situation)
    {
        const int limit = qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT")
                              ? qEnvironmentVariableIntValue("QTEST_FUNCTION_TIMEOUT")
                              : 300000;
        timer.setSingleShot(true);
        timer.setInterval(qMax(limit - 30000, limit * 4 / 5));
        QObject::connect(&timer, &QTimer::timeout, [&step_now, situation] {
            qWarning("the road is still at %s: %s", qPrintable(step_now), qPrintable(situation()));
        });
        timer.start();
    }
};
}  // namespace

void test_road_station::whole_session_against_the_station()
{
    bw_test::station station;
    QVERIFY(station.started());
    QVERIFY(station.create(QStringLiteral("content_records"),
                           QStringLiteral("<bwid>c-9</bwid><name>Station exam</name><c_type>1</c_type><status>1</status>"
                                          "<account_id><a>ac-1</a></account_id><access>any_account</access>"
                                          "<pass_category><level_1><result_description>Not yet</result_description>"
                                          "<colour>3</colour></level_1><level_2><result_description>Merit"
                                          "</result_description><colour>1</colour></level_2></pass_category>")));
    // A station configured without a short date format: a version published
    // to it is still named.
    QVERIFY(station.command(QStringLiteral("<cmd>setting</cmd><name>date_format_short</name><value></value>")));
    // A candidate's two attempts at it, for the users page's result cards.
    const QString attempts[] = {
        QStringLiteral("<ruid>r-road-1</ruid><cid>c-9</cid><percent_int>4200</percent_int><percent_str>42.00</percent_str>"
                       "<pass_level>1</pass_level><start_time>20261102090000</start_time><end_time>20261102094500</end_time>"
                       "<total>84</total><max>200</max><min>0</min><duration>0:45:00</duration>"),
        QStringLiteral("<ruid>r-road-2</ruid><cid>c-9</cid><percent_int>7350</percent_int><percent_str>73.50</percent_str>"
                       "<pass_level>2</pass_level><start_time>20261103100000</start_time><end_time>20261103103000</end_time>"
                       "<total>147</total><max>200</max><min>0</min><duration>0:30:00</duration>"),
    };
    for (const QString &attempt : attempts)
        QVERIFY(station.command(QStringLiteral("<cmd>result</cmd><user>u-candidate</user><record>") + attempt
                                + QStringLiteral("</record>")));
    station_road road(station);
    QString step_now;
    road_watch watch(step_now, [&road] { return road.situation(); });
    ROAD_STEP(open_window);
    ROAD_STEP(log_on_from_the_dialog);
    ROAD_STEP(download_filled_the_tables);
    ROAD_STEP(content_is_found);
    ROAD_STEP(exam_is_made_and_published);
    ROAD_STEP(content_results_are_shown);
    ROAD_STEP(users_are_made_and_one_edited);
    ROAD_STEP(user_is_edited_in_the_panel);
    ROAD_STEP(user_results_show_as_cards);
    ROAD_STEP(group_is_made_and_renamed);
    ROAD_STEP(account_is_made_and_renamed);
    ROAD_STEP(live_attempt_is_force_finished);
    ROAD_STEP(own_attempt_is_refused_by_the_station);
    ROAD_STEP(results_report_is_shown);
    ROAD_STEP(setting_is_saved);
    ROAD_STEP(station_log_is_shown);
    ROAD_STEP(log_off_and_quit);
    ROAD_STEP(start_again_and_sync);
}

// The same session while the station cuts the connection after every third
// answer, and goes down and comes back half-way.
void test_road_station::whole_session_over_a_failing_connection()
{
    bw_test::station station;
    QVERIFY(station.started());
    QVERIFY(station.option(QStringLiteral("drop_every"), QStringLiteral("3")));
    QVERIFY(station.create(QStringLiteral("content_records"),
                           QStringLiteral("<bwid>c-9</bwid><name>Station exam</name><c_type>1</c_type><status>1</status>"
                                          "<account_id><a>ac-1</a></account_id><access>any_account</access>")));
    station_road road(station);
    QString step_now;
    road_watch watch(step_now, [&road] { return road.situation(); });
    ROAD_STEP(open_window);
    ROAD_STEP(log_on_from_the_dialog);
    ROAD_STEP(download_filled_the_tables);
    ROAD_STEP(content_is_found);
    ROAD_STEP(exam_is_made_and_published);
    ROAD_STEP(users_are_made_and_one_edited);
    ROAD_STEP(station_goes_down_and_comes_back);
    ROAD_STEP(publication_cut_off_goes_again);
    ROAD_STEP(group_is_made_and_renamed);
    ROAD_STEP(account_is_made_and_renamed);
    ROAD_STEP(live_attempt_is_force_finished);
    ROAD_STEP(results_report_is_shown);
    ROAD_STEP(setting_is_saved);
    ROAD_STEP(station_log_is_shown);
    ROAD_STEP(log_off_and_quit);
    ROAD_STEP(start_again_and_sync);
    // The road did meet the cuts: one in three answers closed its connection.
    QVERIFY(station.lines().count(QStringLiteral("dropped")) >= 10);
}

BW_TEST_MAIN(test_road_station)
#include "test_road_station.moc"

// The real main window on a real X server with a window manager, against
// the stand-in station: a note the user did not ask for at that moment (the
// station has saved the settings, the new content has been made) comes up
// while the user types on, and the keys typed after it (letters, then
// Ctrl+Q) still reach the window they were typed in. Then, for a look, a
// save under a station that froze, and the question a connection's deletion
// asks about the changes kept on it.
//
// Each case runs in a child of this test started on the X server: the test
// itself runs on no screen.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include "bw_test_main.h"

#include <memory>

#include "bw4editor/connection/bw_connections.h"
#include "bw4editor/pages/content/bw_page_content.h"
#include "bw4editor/pages/database/bw_page_database.h"
#include "bw4editor/pages/users/bw_page_users.h"
#include "bw4editor/widgets/bw_action.h"
#include "bw4editor/widgets/bw_question.h"
#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw4editor/window/bw_message.h"
#include "bw_test.h"
#include "bw_test_questions.h"
#include "bw_test_station.h"
#include "bw_test_x.h"

namespace {

const QSize screen_size(1600, 1000);
const int wait_ms = 60000;

void picture(const QString &name)
{
    bw_test::screen_picture(QStringLiteral("notes_on_x_") + name);
}

// The main window of the station's administrator, logged on and synced.
struct x_road
{
    bw_test::station station;
    bw_test::fresh_home home;
    bw_test::program_folder program;
    std::unique_ptr<bw4editor> window;
    bw_dock *dock = nullptr;
    bw_connect *connection = nullptr;
    bool quit = false;

    bool open()
    {
        if (!station.started())
            return false;
        station.write_profile(program.path(), home.data_folder());
        window.reset(new bw4editor(nullptr, Qt::Window, home.data_folder(), QRect(QPoint(), screen_size)));
        window->quit_application = [this] { quit = true; };
        window->resize(1300, 900);
        window->show();
        dock = window->docks.value(0);
        connection = window->connections.value(1);
        return dock && connection && QTest::qWaitForWindowExposed(window.get(), wait_ms)
               && bw_test::wait_until([this] { return synced(); }, wait_ms);
    }
    ~x_road()
    {
        if (window)
            window->quit_application = [] {};
    }

    bool synced() const
    {
        return connection->state == cs_connected && !connection->sync_running && connection->users
               && dock->offered_pages().contains(QStringLiteral("page_users"));
    }

    bool choose(const QString &name)
    {
        dock->view_list->setCurrentIndex(dock->view_list->findData(name));
        return dock->page_stack->currentWidget() && dock->page_stack->currentWidget()->objectName() == name;
    }

    // A note shown on the X server: mapped by the window manager.
    bool note_shows(const QString &text)
    {
        bw_message *note = dock->message_window;
        return bw_test::wait_until(
            [&] {
                return note && note->isVisible() && note->label->text().contains(text) && note->windowHandle()
                       && note->windowHandle()->isExposed()
                       && bw_test::read_x_window(bw_test::x_tool(QStringLiteral("xwininfo"),
                                                                 {QStringLiteral("-id"), QString::number(note->winId())}))
                              .viewable;
            },
            wait_ms);
    }
};

// Letters typed into the field (when given) once the note shows reach it;
// then Ctrl+Q reaches the window, which quits.
void keys_after_the_note(x_road &road, QLineEdit *field, const QString &note)
{
    QVERIFY2(road.note_shows(note), "the note never showed on the screen");
    picture(QStringLiteral("note_up"));
    if (field) {
        const QString before = field->text();
        bw_test::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"), QStringLiteral("xyz")});
        QTRY_VERIFY2_WITH_TIMEOUT(
            field->text() == before + QStringLiteral("xyz"),
            qPrintable(QStringLiteral("the field holds \"%1\"; the keyboard is with %2")
                           .arg(field->text(), QApplication::focusWidget()
                                                   ? QString::fromLatin1(QApplication::focusWidget()->metaObject()->className())
                                                   : QStringLiteral("no widget of ours"))),
            wait_ms);
    }
    bw_test::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+q")});
    QTRY_VERIFY_WITH_TIMEOUT(road.quit, wait_ms);
}

}  // namespace

class test_road_notes_on_x : public QObject
{
    Q_OBJECT

private slots:
    void keys_typed_after_a_note_reach_the_window_data();
    void keys_typed_after_a_note_reach_the_window();
    void a_save_waiting_and_the_kept_changes_question_on_the_screen();
};

void test_road_notes_on_x::keys_typed_after_a_note_reach_the_window_data()
{
    QTest::addColumn<bool>("settings");
    QTest::newRow("after the settings are saved") << true;
    QTest::newRow("after new content is made") << false;
}

void test_road_notes_on_x::keys_typed_after_a_note_reach_the_window()
{
    QFETCH(bool, settings);
    bw_test::run_case_on_x(
        QStringLiteral("notes_on_x:") + QString::fromLatin1(QTest::currentDataTag()), screen_size, [settings] {
            QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
            // Every question of the quit (the edit typed after the save) is answered No.
            bw_test::question_answerer answers(QMessageBox::No);
            x_road road;
            QVERIFY(road.open());
            QLineEdit *field = nullptr;
            QString note;
            if (settings) {
                QVERIFY(road.choose(QStringLiteral("page_database")));
                bw_page_database *page = road.dock->database_page;
                field = page->findChild<QLineEdit *>(QStringLiteral("organisation"));
                QVERIFY(field && page->save_button);
                QVERIFY(bw_test::click_on(field, wait_ms));
                QTRY_VERIFY_WITH_TIMEOUT(field->hasFocus(), wait_ms);
                bw_test::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("type"),
                                  QStringLiteral("--delay"), QStringLiteral("50"), QStringLiteral("On X")});
                QTRY_COMPARE_WITH_TIMEOUT(field->text(), QStringLiteral("On X"), wait_ms);
                // Saved from the keyboard, which stays in the field.
                bw_test::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")});
                note = page->spec.get_string(QStringLiteral("db_settings_saved"));
            } else {
                QVERIFY(road.choose(QStringLiteral("page_content")));
                bw_page_content *page = road.dock->content_page;
                // The window has the keyboard; the new content's find moves it within.
                QVERIFY(bw_test::click_on(page->find_name.line_edit, wait_ms));
                QTRY_VERIFY_WITH_TIMEOUT(page->find_name.line_edit->hasFocus(), wait_ms);
                for (QAction *action : page->create_button->menu()->actions())
                    if (auto *entry = qobject_cast<bw_action *>(action); entry && entry->name == QLatin1String("exam"))
                        action->trigger();
                note = page->spec.get_string(QStringLiteral("create_content_created_message"));
            }
            QVERIFY(!note.isEmpty());
            keys_after_the_note(road, field, note);
        });
}

// For a look, and checked as it shows: the save under a frozen station
// says it waits; the question before a connection with kept changes is
// deleted names them, on buttons that say what each choice does, and
// Escape leaves everything as it was.
void test_road_notes_on_x::a_save_waiting_and_the_kept_changes_question_on_the_screen()
{
    bw_test::run_case_on_x(QStringLiteral("questions_on_x"), screen_size, [] {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        x_road road;
        QVERIFY(road.open());
        QVERIFY(road.choose(QStringLiteral("page_database")));
        bw_page_database *page = road.dock->database_page;
        auto *field = page->findChild<QLineEdit *>(QStringLiteral("organisation"));
        auto *status = page->findChild<QLabel *>(QStringLiteral("save_status"));
        QVERIFY(field && status);
        QVERIFY(road.station.freeze(true));
        field->setText(QStringLiteral("Frozen on X"));
        page->save_button->click();
        QTRY_VERIFY_WITH_TIMEOUT(status->isVisible(), wait_ms);
        page->ensureWidgetVisible(status);
        QTRY_VERIFY_WITH_TIMEOUT(!status->visibleRegion().isEmpty(), wait_ms);
        QCOMPARE(status->text(), page->spec.get_string(QStringLiteral("db_settings_save_waiting")));
        picture(QStringLiteral("save_waiting"));
        QVERIFY(road.station.freeze(false));
        QTRY_VERIFY_WITH_TIMEOUT(status->isHidden(), wait_ms);

        // A change kept while the station is away, and the connection deleted.
        QVERIFY(road.station.command(QStringLiteral("<cmd>stop</cmd>")));
        QTRY_VERIFY_WITH_TIMEOUT(road.connection->state == cs_disconnected, wait_ms);
        QVERIFY(road.choose(QStringLiteral("page_users")));
        road.dock->users_page->add_change_to_queue(QStringLiteral("u-manager"), QStringLiteral("last_name"),
                                                   QStringLiteral("Kept on X"));
        QVERIFY(road.dock->users_page->check_for_save(false));
        QTRY_COMPARE_WITH_TIMEOUT(road.connection->kept_changes.size(), 1, wait_ms);
        QMetaObject::invokeMethod(road.window.get(), "display_connections");
        bw_connections *dialog = road.window->connections_dialog;
        QVERIFY(dialog);
        dialog->connection_list_widget->setCurrentRow(int(dialog->connections.indexOf(road.connection)));
        QString asked;
        QStringList buttons;
        QTimer::singleShot(0, [&] {
            // The box is up on the screen: looked at, read, and left by Escape.
            QVERIFY(bw_test::wait_until(
                [] {
                    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                    return box && box->windowHandle() && box->windowHandle()->isExposed();
                },
                wait_ms));
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            picture(QStringLiteral("delete_question"));
            asked = box->text();
            for (QAbstractButton *button : box->buttons())
                buttons << button->text();
            bw_test::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(box->winId()),
                              QStringLiteral("key"), QStringLiteral("Escape")});
        });
        dialog->findChild<QPushButton *>(QStringLiteral("delete_button"))->click();
        QVERIFY2(asked.contains(road.connection->label(QStringLiteral("sent_editor_users_change"))), qPrintable(asked));
        for (const char *key : {"deleting_connection_send_first", "deleting_connection_keep", "deleting_connection_drop"})
            QVERIFY2(buttons.contains(dialog->dialog_texts.get_string(QLatin1String(key))), qPrintable(buttons.join('|')));
        QCOMPARE(road.connection->state, cs_disconnected);
        QCOMPARE(road.connection->kept_changes.size(), 1);
    });
}

BW_TEST_MAIN(test_road_notes_on_x)
#include "test_road_notes_on_x.moc"

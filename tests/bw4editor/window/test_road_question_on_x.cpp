// The real main window on a real X server with a window manager, its real
// question boxes answered by X input, while the stand-in station stops:
// first as an administrator met it (the database settings saved, a user's
// last name edited and not saved, the station stopped), then with the save
// question open when it stops. The editor stays, no box is put over another,
// and the message that says what happened closes with its own button.
//
// The window runs in a child of this test started on the X server: the test
// itself runs on no screen.
#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include "bw_test_main.h"

#include <memory>

#include "bw4editor/pages/database/bw_page_database.h"
#include "bw4editor/pages/users/bw_page_users.h"
#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw4editor/window/bw_message.h"
#include "bw_test.h"
#include "bw_test_station.h"
#include "bw_test_x.h"

namespace {

const QSize screen_size(1600, 1000);
const int wait_ms = 30000;
const QString child_name = QStringLiteral("on_x");

// With BW_ROAD_PNG_DIR set, the whole screen as it stands, for a look.
void picture(const QString &name)
{
    const QString folder = qEnvironmentVariable("BW_ROAD_PNG_DIR");
    if (!folder.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QStringLiteral("/question_on_x_") + name
                                                             + QStringLiteral(".png"));
}

// The windows on the screen now, but for the main window.
QStringList other_windows(QWidget *main)
{
    QStringList shown;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window != main && window->isVisible() && window->isWindow())
            shown << QString::fromLatin1(window->metaObject()->className()) + QLatin1Char(':') + window->windowTitle();
    return shown;
}

}  // namespace

class test_road_question_on_x : public QObject
{
    Q_OBJECT

private slots:
    void the_station_stops_while_a_question_may_be_open();

private:
    void on_x();
};

void test_road_question_on_x::the_station_stops_while_a_question_may_be_open()
{
    if (bw_test::child_mode() == child_name) {
        on_x();
        return;
    }
    bw_test::run_child_on_x(child_name, screen_size, 240000,
                            {QStringLiteral("Xvfb"), QStringLiteral("openbox"), QStringLiteral("xdotool"),
                             QStringLiteral("xprop")});
}

void test_road_question_on_x::on_x()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    bw_test::station station;
    QVERIFY(station.started());
    bw_test::fresh_home home;
    home.create_editor_log();
    bw_test::program_folder program;
    station.write_profile(program.path(), home.data_folder());
    bw4editor window(nullptr, Qt::Window, home.data_folder(), QRect(QPoint(), screen_size));
    window.quit_application = [] {};
    window.resize(1300, 900);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, bw_test::wait_ms));
    bw_dock *dock = window.docks.value(0);
    QVERIFY(dock);
    bw_connect *connection = window.connections.value(1);
    QVERIFY(connection && !connection->database_cache.personal_database);
    const auto synced = [&] {
        return connection->state == cs_connected && !connection->sync_running && connection->users
               && dock->offered_pages().contains(QStringLiteral("page_users"));
    };
    QTRY_VERIFY_WITH_TIMEOUT(synced(), wait_ms);
    const auto choose = [&](const QString &name) {
        dock->view_list->setCurrentIndex(dock->view_list->findData(name));
        return dock->page_stack->currentWidget() && dock->page_stack->currentWidget()->objectName() == name;
    };
    const QString lost = connection->label(QStringLiteral("connection_lost_warning"));
    const QString kept = connection->label(QStringLiteral("changes_kept_warning"));
    const auto message = [&] {
        return window.message_window->isVisible() ? window.message_window->label->text() : QString();
    };
    // The message says the connection went and the change is kept; its own
    // button closes it; logged on again, the kept change goes, once.
    const auto told_and_kept_then_sent = [&](int changes_sent) {
        QTRY_VERIFY2_WITH_TIMEOUT(message().contains(lost) && message().contains(kept),
                                  qPrintable(message() + QStringLiteral("| queue %1 kept %2 page %3")
                                                             .arg(dock->users_page->change_queue.size())
                                                             .arg(connection->kept_changes.size())
                                                             .arg(dock->page_stack->currentWidget()->objectName())),
                                  wait_ms);
        QCOMPARE(connection->kept_changes.size(), 1);
        QVERIFY2(bw_test::click_on(window.message_window->findChild<QPushButton *>()),
                 "the message never showed on the screen where it is laid out");
        QTRY_VERIFY_WITH_TIMEOUT(!window.message_window->isVisible(), wait_ms);
        QVERIFY(station.command(QStringLiteral("<cmd>start</cmd>")));
        dock->connection_button->click();
        QTRY_VERIFY_WITH_TIMEOUT(synced(), wait_ms);
        QTRY_COMPARE_WITH_TIMEOUT(station.received().count(QStringLiteral("editor_users_change")), changes_sent, wait_ms);
    };
    // What shows on the screen while the station goes: every box that was modal, every other window.
    QStringList modal_seen;
    QStringList over_the_question;
    QTimer watch;
    watch.setInterval(20);
    connect(&watch, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Nothing should ask here; a box that does is noted and closed, so the road goes on.
        modal_seen << box->text();
        box->done(QMessageBox::No);
    });

    // As the administrator met it: the organisation saved, a last name typed
    // on the users page and left unsaved, the station stopped.
    QVERIFY(choose(QStringLiteral("page_database")));
    auto *organisation = dock->database_page->findChild<QLineEdit *>(QStringLiteral("organisation"));
    QVERIFY(organisation);
    organisation->setText(QStringLiteral("The college on X"));
    dock->database_page->check_for_save(false);
    QTRY_VERIFY_WITH_TIMEOUT(connection->database_cache.database_settings.get_string(QStringLiteral("organisation"))
                                 == QLatin1String("The college on X"),
                             wait_ms);
    QVERIFY(choose(QStringLiteral("page_users")));
    dock->users_page->add_change_to_queue(QStringLiteral("u-manager"), QStringLiteral("last_name"), QStringLiteral("Stopped"));
    watch.start();
    QVERIFY(station.command(QStringLiteral("<cmd>stop</cmd>")));
    QTRY_VERIFY_WITH_TIMEOUT(connection->state == cs_disconnected, wait_ms);
    QTRY_VERIFY_WITH_TIMEOUT(message().contains(lost), wait_ms);
    watch.stop();
    picture(QStringLiteral("lost_with_an_edit"));
    // Nothing asked: the edit went to the connection, which keeps it.
    QVERIFY2(modal_seen.isEmpty(), qPrintable(modal_seen.join(QLatin1Char('|'))));
    QCOMPARE(dock->page_stack->currentWidget(), dock->users_page.data());
    told_and_kept_then_sent(1);
    if (QTest::currentTestFailed())
        return;

    // Now the save question is open when the station stops. The box stays the
    // only one until Return answers it; the message waits for it.
    QVERIFY(choose(QStringLiteral("page_users")));
    dock->users_page->add_change_to_queue(QStringLiteral("u-manager"), QStringLiteral("last_name"), QStringLiteral("Asked"));
    int phase = 0;
    QDeadlineTimer deadline(wait_ms * 2);
    QTimer driver;
    driver.setInterval(50);
    connect(&driver, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (deadline.hasExpired()) {
            box->done(QMessageBox::No);
            return;
        }
        if (phase == 0) {
            phase = 1;
            station.command(QStringLiteral("<cmd>stop</cmd>"));
            return;
        }
        for (const QString &shown : other_windows(&window))
            if (!shown.startsWith(QStringLiteral("QMessageBox")) && !over_the_question.contains(shown))
                over_the_question << shown;
        // Keys go to the box once the window manager has mapped it.
        if (phase == 1 && connection->state == cs_disconnected && !window.message_window->waiting_texts().isEmpty()
            && box->windowHandle() && box->windowHandle()->isExposed()) {
            phase = 2;
            picture(QStringLiteral("lost_under_the_question"));
            bw_test::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(box->winId()),
                     QStringLiteral("key"), QStringLiteral("Return")});
        }
    });
    driver.start();
    QVERIFY(choose(QStringLiteral("page_me")));
    driver.stop();
    QCOMPARE(phase, 2);
    QVERIFY2(over_the_question.isEmpty(), qPrintable(over_the_question.join(QLatin1Char('|'))));
    QTRY_VERIFY_WITH_TIMEOUT(message().contains(lost), wait_ms);
    picture(QStringLiteral("told_after_the_answer"));
    told_and_kept_then_sent(2);
    window.close();
}

BW_TEST_MAIN(test_road_question_on_x)
#include "test_road_question_on_x.moc"

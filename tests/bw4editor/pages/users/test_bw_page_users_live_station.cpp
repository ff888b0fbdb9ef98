#include "bw_test_main.h"

#include <memory>

#include "bw4editor/pages/me/bw_page_me.h"
#include "bw4editor/pages/users/bw_page_users.h"
#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw_test.h"
#include "bw_test_questions.h"
#include "bw_test_station.h"

// The users page in the main window against the stand-in station: a user
// taking an exam shows it live, and is paused and finished from the page.
class test_bw_page_users_live_station : public QObject
{
    Q_OBJECT

private slots:
    void a_live_exam_is_paused_and_finished_from_the_users_page();
};

void test_bw_page_users_live_station::a_live_exam_is_paused_and_finished_from_the_users_page()
{
    bw_test::station station;
    QVERIFY(station.started());
    QVERIFY(station.command(QStringLiteral("<cmd>live_exams</cmd><count>3</count>")));
    bw_test::fresh_home home;
    bw_test::program_folder program;
    station.write_profile(program.path(), home.data_folder());
    auto window = std::make_unique<bw4editor>(nullptr, Qt::Window, home.data_folder(), QRect(0, 0, 1600, 1000));
    window->quit_application = [] {};
    window->resize(1280, 860);
    window->show();
    bw_dock *dock = window->docks.value(0);
    QVERIFY(dock && dock->home_page);
    // The page is built when the log-on offers it.
    QTRY_VERIFY(dock->users_page);
    bw_page_users *page = dock->users_page;
    bw_connect *connection = nullptr;
    for (bw_connect *c : window->connections)
        if (c->connection_record.get_string(QStringLiteral("connection_name")) == QLatin1String("Stand-in"))
            connection = c;
    QVERIFY(connection);
    QTRY_VERIFY_WITH_TIMEOUT(connection->state == cs_connected && !connection->sync_running && page->users_db, 20000);
    QTRY_COMPARE(dock->home_page->live_results.size(), 3);
    dock->combo_change(QStringLiteral("page_users"));
    QTRY_VERIFY(page->isVisible());

    // The candidate's exam shows above the results, live.
    const QString candidate = QStringLiteral("u-000001");
    page->view_button_slot(candidate);
    const bw_user_result_display &live = page->live_display;
    QVERIFY(live.grid);
    QCOMPARE(live.paused_label->text(), page->spec.get_string(QStringLiteral("live_result")));
    QCOMPARE(live.exam_name_label->text(), QStringLiteral("  Safety at work"));
    QVERIFY(live.progress_bar->value() > 0);
    QVERIFY(live.percent_label->text().startsWith(page->spec.get_string(QStringLiteral("percent_correct"))));
    QTRY_VERIFY(live.pause_button->isVisible() && live.finish_button->isVisible());
    // The station's colour labelled "Green" fills the bar, whatever the label's case.
    QVERIFY2(live.progress_bar->styleSheet().contains(QStringLiteral("#66bb6a;")),
             qPrintable(live.progress_bar->styleSheet()));

    // Progress reported by the station reaches the panel through the home page.
    const int before = live.progress_bar->value();
    connection->activity_timer_slot();
    QTRY_VERIFY(live.progress_bar->value() > before);

    const QString pictures = qEnvironmentVariable("BW_TEST_PICTURES");
    if (!pictures.isEmpty())
        window->grab().save(pictures + QStringLiteral("/users_live.png"));

    bw_test::question_answerer answers(QMessageBox::Yes);
    live.pause_button->clicked(QStringLiteral("p"));
    QCOMPARE(answers.asked.size(), 1);
    QTRY_VERIFY(station.lines().contains(QStringLiteral("force_pause ") + candidate));
    QTRY_COMPARE(live.paused_label->text(), page->spec.get_string(QStringLiteral("paused_result")));
    QVERIFY(live.pause_button->isHidden());
    QVERIFY(!live.finish_button->isHidden());
    if (!pictures.isEmpty())
        window->grab().save(pictures + QStringLiteral("/users_live_paused.png"));

    // Finished by force: the panel empties and the user's results are asked for.
    live.finish_button->clicked(QStringLiteral("f"));
    QTRY_VERIFY(station.lines().contains(QStringLiteral("force_finish ") + candidate));
    QTRY_VERIFY(!page->live_display.grid);
    QTRY_VERIFY(station.received().contains(QStringLiteral("editor_get_user_results")));
    QVERIFY(page->live_display.widget);

    // The station answers an amendment and a cancellation it refuses, and
    // the page says so.
    QStringList shown;
    connect(page, &bw_page_users::msg_display, page, [&shown](const QString &text) {
        if (!text.isEmpty())
            shown << text;
    });
    emit page->call_to_connection_signal(
        QStringLiteral("<cmd>amend_result</cmd><user_id>u-000001</user_id><ruid>r-1</ruid>"
                       "<amender_explanation>Too short</amender_explanation><pass_level_manual>2</pass_level_manual>"),
        2000);
    QTRY_VERIFY(station.lines().contains(QStringLiteral("amend_result r-1 <pass_level_manual>2</pass_level_manual>")));
    QTRY_COMPARE(shown, QStringList{page->spec.get_string(QStringLiteral("amend_result_fail"))});
    emit page->call_to_connection_signal(
        QStringLiteral("<cmd>cancel_resurrect_result</cmd><action>1</action><ubwid>u-000001</ubwid><ruid>r-1</ruid>"
                       "<explanation></explanation>"),
        2000);
    QTRY_VERIFY(station.lines().contains(QStringLiteral("cancel_resurrect_result r-1 1")));
    QTRY_COMPARE(shown.size(), 2);
    QCOMPARE(shown.last(), page->spec.get_string(QStringLiteral("cancel_result_fail")));
    window->close();
}

BW_TEST_MAIN(test_bw_page_users_live_station)
#include "test_bw_page_users_live_station.moc"

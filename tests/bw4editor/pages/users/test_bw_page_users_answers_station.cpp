#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include "bw_test_main.h"

#include <functional>
#include <memory>

#include "bw4editor/connection/bw_connect.h"
#include "bw4editor/pages/users/bw_page_users.h"
#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw_test.h"
#include "bw_test_questions.h"
#include "bw_test_station.h"

// The users page in the real main window against the stand-in station, each
// case checking what the page shows against what the station then holds:
// a result card's numbers follow the content's lender and a released
// borrow; a settings notice leaves the shown user's type as stored; a save
// the station stores in a form of its own is answered, and nothing is sent
// twice; a result whose percentage text does not read is amended by its
// level alone.
class test_bw_page_users_answers_station : public QObject
{
    Q_OBJECT

private slots:
    void a_card_follows_its_contents_lender_data();
    void a_card_follows_its_contents_lender();
    void a_settings_notice_leaves_the_shown_type_as_stored();
    void a_save_stored_in_the_stations_own_form_is_answered_data();
    void a_save_stored_in_the_stations_own_form_is_answered();
    void an_amendment_of_the_level_alone_keeps_the_percentage_data();
    void an_amendment_of_the_level_alone_keeps_the_percentage();
};

namespace {

const int sync_every_ms = 200;

QString element(const QString &tag, const QString &value)
{
    return bw_string::element(tag, value);
}

// The main window logged on to the stand-in station as the user named, on
// the users page.
struct station_window
{
    bw_test::station station;
    bw_test::fresh_home home;
    bw_test::program_folder program;
    bw_test::question_answerer answers{QMessageBox::Yes};
    std::unique_ptr<bw4editor> window;
    bw_dock *dock = nullptr;
    bw_page_users *page = nullptr;
    bw_connect *connection = nullptr;

    void open(const QString &username)
    {
        station.write_profile(program.path(), home.data_folder(), username);
        window = std::make_unique<bw4editor>(nullptr, Qt::Window, home.data_folder(), QRect(0, 0, 1600, 1000));
        window->quit_application = [] {};
        window->resize(1280, 900);
        window->show();
        dock = window->docks.value(0);
        QVERIFY(dock);
        for (bw_connect *c : window->connections)
            if (c->connection_record.get_string(QStringLiteral("connection_name")) == QLatin1String("Stand-in"))
                connection = c;
        QVERIFY(connection);
        dock->connection_button->click();
        QTRY_VERIFY(dock->users_page);
        page = dock->users_page;
        QTRY_VERIFY(connection->state == cs_connected && !connection->sync_running && page->users_db);
        dock->combo_change(QStringLiteral("page_users"));
        QTRY_VERIFY(page->isVisible());
    }
    // Asks the station for its changes, as the activity timer does, until the condition holds.
    bool synced_until(const std::function<bool()> &condition)
    {
        return bw_test::synced_until([this] { connection->activity_timer_slot(); }, condition, sync_every_ms);
    }
    // The user's field as the editor's copy of the station holds it.
    QString heard(const QString &bwid, const QString &tag) const
    {
        return bw_string(connection->users ? connection->users->get_record(bwid) : QString()).get_string(tag);
    }
    ~station_window()
    {
        if (window)
            window->close();
    }
};

}  // namespace

void test_bw_page_users_answers_station::a_card_follows_its_contents_lender_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("lender_shows");  // the lender's numbers for a learning manager at the start
    QTest::newRow("the lender hides the numbers") << "hide" << "yes";
    QTest::newRow("the lender shows them again") << "show" << "no";
    QTest::newRow("the borrow released") << "release" << "yes";
}

// A learning manager's card of a result of a content that borrows its
// access from a lender: its numbers are the lender's while it borrows, and
// its own once the borrow is released, as the station holds them.
void test_bw_page_users_answers_station::a_card_follows_its_contents_lender()
{
    QFETCH(QString, change);
    QFETCH(QString, lender_shows);
    station_window f;
    QVERIFY(f.station.started());
    const auto access = [](const QString &view_result) {
        return QStringLiteral("<learning_manager_access><view>yes</view><available>review_access</available>"
                              "<view_result>%1</view_result></learning_manager_access>")
            .arg(view_result);
    };
    QVERIFY(f.station.create(QStringLiteral("content_records"),
                             QStringLiteral("<bwid>c-lender</bwid><name>Lender</name><c_type>1</c_type><status>1</status>"
                                            "<account_id><a>ac-1</a></account_id><lend_settings>1</lend_settings>")
                                 + access(lender_shows)));
    // The borrower's own access hides the numbers.
    QVERIFY(f.station.create(QStringLiteral("content_records"),
                             QStringLiteral("<bwid>c-borrower</bwid><name>Borrower</name><c_type>1</c_type>"
                                            "<status>1</status><account_id><a>ac-1</a></account_id>"
                                            "<access_borrow>c-lender</access_borrow>")
                                 + access(QStringLiteral("no"))));
    QVERIFY(f.station.command(QStringLiteral("<cmd>result</cmd><user>u-candidate</user><record><ruid>r-1</ruid>"
                                             "<cid>c-borrower</cid><percent_int>5000</percent_int>"
                                             "<percent_str>50.00</percent_str><pass_level>1</pass_level>"
                                             "<start_time>20260302090000</start_time></record>")));
    QVERIFY(f.station.create(QStringLiteral("users"),
                             QStringLiteral("<bwid>u-lm</bwid><username>lm</username><password>secret</password>"
                                            "<user_type>3</user_type><status>1</status><account_id>ac-1</account_id>"
                                            "<first_name>Lee</first_name><last_name>Manager</last_name>")));
    QVERIFY(f.station.command(QStringLiteral("<cmd>setting</cmd><name>editor_pages.learning_manager_access.users_page"
                                             "</name><value>1</value>")));
    f.open(QStringLiteral("lm"));
    if (QTest::currentTestFailed())
        return;
    bw_page_users *page = f.page;
    page->view_button_slot(QStringLiteral("u-candidate"));
    // What the card shows of the numbers, and what the station's content says it should.
    const auto card_text = [page] {
        for (const s_result_display &card : std::as_const(page->result_cards))
            if (card.ruid == QLatin1String("r-1") && card.percent_label)
                return card.percent_label->text();
        return QString();
    };
    const auto station_says = [&f] {
        const bw_string borrower(f.station.record(QStringLiteral("content_records"), QStringLiteral("c-borrower")));
        const bw_string lender(f.station.record(QStringLiteral("content_records"), QStringLiteral("c-lender")));
        const bw_string &from = borrower.get_string(QStringLiteral("access_borrow")) == QLatin1String("c-lender")
                                    ? lender
                                    : borrower;
        return from.get_string(QStringLiteral("learning_manager_access.view_result")) == QLatin1String("no")
                   ? QStringLiteral("-- %")
                   : QStringLiteral("50.00 %");
    };
    QTRY_VERIFY(!card_text().isEmpty());
    QCOMPARE(card_text(), station_says());

    if (change == QLatin1String("release"))
        QVERIFY(f.station.amend(QStringLiteral("content_records"), QStringLiteral("c-borrower"),
                                QStringLiteral("access_borrow"), QString()));
    else
        QVERIFY(f.station.amend(QStringLiteral("content_records"), QStringLiteral("c-lender"),
                                QStringLiteral("learning_manager_access.view_result"),
                                change == QLatin1String("hide") ? QStringLiteral("no") : QStringLiteral("yes")));
    const QString before = card_text();
    QVERIFY(before != station_says());
    QVERIFY2(f.synced_until([&] { return card_text() == station_says(); }), qPrintable(card_text()));
}

// A super user saves the shown candidate as the template of candidates: the
// station's settings come back changed, the type menus are filled again, and
// the panel still shows the candidate's type as the station holds it.
void test_bw_page_users_answers_station::a_settings_notice_leaves_the_shown_type_as_stored()
{
    station_window f;
    QVERIFY(f.station.started());
    f.open(QStringLiteral("admin"));
    if (QTest::currentTestFailed())
        return;
    bw_page_users *page = f.page;
    page->view_button_slot(QStringLiteral("u-candidate"));
    QComboBox *type = page->individual_user_type.combo_box;
    const auto stored_type = [&f] {
        return bw_string(f.station.record(QStringLiteral("users"), QStringLiteral("u-candidate")))
            .get_string(QStringLiteral("user_type"));
    };
    QCOMPARE(type->currentData().toString(), stored_type());
    const int first_offered = type->itemData(0).toInt();
    QVERIFY(QString::number(first_offered) != stored_type());
    const auto station_template = [&f] {
        return bw_string(f.station.record(QStringLiteral("settings"))).get_string(QStringLiteral("candidate_template"));
    };
    const QString template_before = station_template();
    page->save_as_template_button->click();
    QVERIFY(bw_test::wait_until([&] { return station_template() != template_before; }));
    // The station's settings notice reaches the page's rights, which fill the menus again.
    QVERIFY(f.synced_until([&] {
        return f.dock->own_rights->asker().settings.get_string(QStringLiteral("candidate_template"))
               == station_template();
    }));
    QCOMPARE(type->currentData().toString(), stored_type());
    QCOMPARE(type->currentText(), page->user_type_titles.value(stored_type().toInt()));
    QVERIFY(page->change_queue.isEmpty());
}

void test_bw_page_users_answers_station::a_save_stored_in_the_stations_own_form_is_answered_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("typed");
    QTest::newRow("another case") << "capitals" << "last_name" << "Smith";
    QTest::newRow("other spaces") << "spaces" << "postcode" << "AB1 2CD";
    QTest::newRow("a date written another way") << "dashed_dates" << "dob" << "20010203";
}

// The station stores a saved field in its own form: its notice answers the
// save, the page shows the station's form, and nothing waits to be sent
// again, when the wait runs out nor at the next save.
void test_bw_page_users_answers_station::a_save_stored_in_the_stations_own_form_is_answered()
{
    QFETCH(QString, form);
    QFETCH(QString, tag);
    QFETCH(QString, typed);
    station_window f;
    QVERIFY(f.station.started());
    QVERIFY(f.station.option(QStringLiteral("stored_form"), form));
    f.open(QStringLiteral("admin"));
    if (QTest::currentTestFailed())
        return;
    bw_page_users *page = f.page;
    const QString bwid = QStringLiteral("u-candidate");
    page->view_button_slot(bwid);
    if (page->individual_display_level < 2) {
        page->individual_show_button->click();
        page->individual_show_button->click();
    }
    if (tag == QLatin1String("dob")) {
        QDateEdit *date = page->individual_date_of_birth.date_edit;
        QVERIFY(date && date->isEnabled());
        date->setDate(QDate::fromString(typed, QStringLiteral("yyyyMMdd")));
    } else {
        QLineEdit *field = tag == QLatin1String("last_name") ? page->individual_last_name.line_edit.data()
                                                             : page->individual_postcode.line_edit.data();
        QVERIFY(field && field->isEnabled());
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, typed);
    }
    QString queued;
    QVERIFY(bw_change_queue::queued_value(page->change_queue, bwid, tag, queued));
    QCOMPARE(queued, typed);
    page->individual_save_button->click();
    QTRY_COMPARE(f.station.received().count(QStringLiteral("editor_users_change")), 1);
    const QString held = bw_string(f.station.record(QStringLiteral("users"), bwid)).get_string(tag);
    QVERIFY2(held != typed, qPrintable(held));
    QVERIFY(f.synced_until([&] { return f.heard(bwid, tag) == held; }));
    // Answered: nothing waits, and the page shows what the station holds.
    QVERIFY(!page->save_answer->waiting());
    QVERIFY(page->change_queue.isEmpty());
    QCOMPARE(page->user_in_view(bwid).get_string(tag), held);
    // The wait's end finds nothing, and the next save sends nothing.
    page->save_answer->time_out();
    QVERIFY(page->change_queue.isEmpty());
    page->individual_save_button->click();
    QVERIFY(f.synced_until([&] { return f.station.received().count(QStringLiteral("stay_alive")) > 1; }));
    QCOMPARE(f.station.received().count(QStringLiteral("editor_users_change")), 1);
}

void test_bw_page_users_answers_station::an_amendment_of_the_level_alone_keeps_the_percentage_data()
{
    QTest::addColumn<QString>("percent_text");
    QTest::newRow("empty") << "";
    QTest::newRow("no number") << "n/a";
    QTest::newRow("a number") << "65.00";
}

// A result whose percentage text is empty or no number: the amend box,
// filled from the station's reply, shows the percentage the card's bar
// shows, and an amendment of the level alone leaves the station's
// percentage as it was.
void test_bw_page_users_answers_station::an_amendment_of_the_level_alone_keeps_the_percentage()
{
    QFETCH(QString, percent_text);
    station_window f;
    QVERIFY(f.station.started());
    QVERIFY(f.station.create(
        QStringLiteral("content_records"),
        QStringLiteral("<bwid>c-results</bwid><name>Spring exam</name><c_type>1</c_type><status>1</status>"
                       "<account_id><a>ac-1</a></account_id><pass_category>"
                       "<level_1><result_description>Not yet</result_description><colour>3</colour></level_1>"
                       "<level_2><result_description>Pass</result_description><colour>1</colour></level_2>"
                       "</pass_category>")));
    QVERIFY(f.station.command(QStringLiteral("<cmd>result</cmd><user>u-candidate</user><record><ruid>r-1</ruid>"
                                             "<cid>c-results</cid><percent_int>6500</percent_int>")
                              + element(QStringLiteral("percent_str"), percent_text)
                              + QStringLiteral("<pass_level>1</pass_level><start_time>20260302090000</start_time>"
                                               "</record>")));
    f.open(QStringLiteral("admin"));
    if (QTest::currentTestFailed())
        return;
    bw_page_users *page = f.page;
    page->view_button_slot(QStringLiteral("u-candidate"));
    const auto card = [page]() -> const s_result_display * {
        for (const s_result_display &c : std::as_const(page->result_cards))
            if (c.ruid == QLatin1String("r-1"))
                return &c;
        return nullptr;
    };
    QTRY_VERIFY(card() && card()->amend_percent);
    QCOMPARE(card()->bar->maximum(), 10000);
    QCOMPARE(card()->amend_percent->value(), 65.0);
    card()->amend_pass_level->setCurrentIndex(1);
    card()->amend_explanation->setText(QStringLiteral("The level was set by hand at the desk"));
    const QString link = QString::number(int(card() - page->result_cards.constData()));
    page->individual_result_amend(link);
    QTRY_VERIFY(f.station.lines().filter(QStringLiteral("amend_result r-1")).size() == 1);
    QVERIFY2(!f.station.lines().filter(QStringLiteral("amend_result r-1")).first().contains(QStringLiteral("percent")),
             qPrintable(f.station.lines().filter(QStringLiteral("amend_result r-1")).first()));
    // Opened again, the station's result keeps its percentage, at the level set.
    page->view_button_slot(QStringLiteral("u-candidate"));
    QTRY_COMPARE(f.station.lines().filter(QStringLiteral("user_results u-candidate")).size(), 2);
    QTRY_VERIFY(!page->result_records.isEmpty() && page->result_records.first().pass_level_manual == 2);
    QCOMPARE(page->result_records.first().percent_int_manual, -1);
    QCOMPARE(page->result_records.first().percent_int, 6500);
}

BW_TEST_MAIN(test_bw_page_users_answers_station)
#include "test_bw_page_users_answers_station.moc"

/*
 * Drives the users page inside the test process and checks how it shows a running exam, amends a
 * result and takes in the station's replies. A fixture builds small tables in a temporary folder
 * and a page on top of them, and records what the page sends out and the messages it displays. A
 * test logs an editor on first, then shows a user, and only then calls the page's slots or reply
 * functions with hand-written tagged text. Expected wordings are read from the page's own text
 * specification, so a change of caption there does not break a comparison. Result and card records
 * are plain structs defined here, which the page's amend and reply functions accept and update in
 * place.
 */
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QUrl>
#include "bw_test_main.h"

#include <memory>

#include "bw4editor/pages/users/bw_page_users.h"
#include "bw4editor/pages/users/bw_page_users_replies.h"
#include "bw_test.h"
#include "users_page_fixture.h"
#include "../pages_fixture.h"
#include "bw_test_questions.h"

// The users page's live exam panel, amending a result and the station's
// replies, on the shipped texts.
class test_bw_page_users_live : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these private slots in the order they are declared and pairs a slot with the
    // one of the same name plus _data, which supplies its rows. Renaming one of a pair without the
    // other leaves the test without its data, and its QFETCH calls then fail.
    void live_panel_shows_the_home_pages_record();
    void live_links_follow_the_rights_data();
    void live_links_follow_the_rights();
    void live_panel_closes_when_the_attempt_ends_data();
    void live_panel_closes_when_the_attempt_ends();
    void pause_and_finish_ask_first_and_hold_the_rights();
    void a_force_reaches_only_the_attempt_asked_about_data();
    void a_force_reaches_only_the_attempt_asked_about();
    void live_values_data();
    void live_values();
    void amendment_data();
    void amendment();
    void explanations_data();
    void explanations();
    void amend_from_a_card();
    void histories_follow_the_user_on_view();
    void the_history_names_fields_by_the_panels_captions_data();
    void the_history_names_fields_by_the_panels_captions();
    void amend_reply_updates_every_card_of_the_result();
    void cancel_and_resurrect_replies_move_the_links();
    void refusals_leave_records_and_cards_alone();
};

namespace {

// The username also makes up the other names: user("u-kim", 1, "kim") gives first name Fkim and
// last name Lkim, so later checks can expect "Fkim Lkim (kim)". Everybody built here has status 1
// and belongs to account ac-1.
QString user(const char *bwid, int type, const char *username)
{
    return QStringLiteral("<bwid>%1</bwid><user_type>%2</user_type><status>1</status><username>%3</username>"
                          "<first_name>F%3</first_name><last_name>L%3</last_name><account_id>ac-1</account_id>")
        .arg(QLatin1String(bwid))
        .arg(type)
        .arg(QLatin1String(username));
}

// Fixed formats and colours, so that expected dates and style sheets can be written out in full.
// The long format with the day name gives "Monday 5 January 2026 09:30", the one without it "5
// January 2026 09:30". The checks on the bars look for 00aa00 and 999999 from this block.
const QString live_settings = QStringLiteral(
    "<date_format_long_day>dddd d MMMM yyyy hh:mm</date_format_long_day>"
    "<date_format_long_no_day>d MMMM yyyy hh:mm</date_format_long_no_day><date_format_time_only>hh:mm</date_format_time_only>"
    "<date_format_short>dd/MM/yyyy</date_format_short>"
    "<colour_0><label>Green</label><value>00aa00</value></colour_0><colour_1><label>grey</label><value>999999</value></colour_1>"
    "<colour_2><label>red</label><value>cc0000</value></colour_2>");

// What the home page would answer for u-kim's attempt r-9. The extra text goes after the standard
// tags, so a tag repeated there comes second. The per cent signs of "12.34 %" and "61%" are
// followed by a tag, not a digit, so arg() leaves them alone and fills in just %1.
QString live_record(int status, const QString &extra = QString())
{
    return QStringLiteral("<bwid>u-kim</bwid><ruid>r-9</ruid><exam_name>Safety at work</exam_name>"
                          "<progress>12.34 %</progress><exam_status>%1</exam_status><logged_in>1</logged_in>"
                          "<start_time>20260105093000</start_time><last_contact>20260105101500</last_contact>"
                          "<c_percent>61%</c_percent>")
               .arg(status)
           + extra;
}

// Member order matters here, because C++ destroys members in reverse. The page comes after the
// tables, so it goes before the tables whose raw pointers log_on hands it, and the folder comes
// first, so it outlasts the tables that use it.
class fixture
{
public:
    QTemporaryDir dir;
    std::unique_ptr<bw_table> users, accounts, groups, content;
    std::unique_ptr<bw_page_users> page;
    // Runs in step with time_outs: entry n of both lists comes from the same signal. show_user
    // empties the two together but leaves messages as it is.
    QStringList sent;
    QList<int> time_outs;
    // Holds non-empty messages only; an empty one is dropped on arrival, so tests that compare the
    // whole list do not have to allow for it.
    QStringList messages;

    fixture()
    {
        // The folder is made before the table is built on it, and the path passed on ends in a
        // slash. Each table gets a folder of its own named after it.
        const auto table = [this](const char *name) {
            QDir().mkpath(dir.path() + QLatin1Char('/') + QLatin1String(name));
            return std::make_unique<bw_table>(nullptr, dir.path() + QLatin1Char('/') + QLatin1String(name) + QLatin1Char('/'),
                                              100, QLatin1String(name), et_plain);
        };
        users = table("users");
        accounts = table("accounts");
        groups = table("usergroups");
        content = table("content");
        // One user for each type number from 5 down to 1, all in account ac-1, so a test can log
        // on at a chosen level or show somebody of another type.
        for (const QString &r : {user("u-super", 5, "super"), user("u-dm", 4, "dman"), user("u-lm", 3, "lman"),
                                 user("u-tutor", 2, "tutor"), user("u-kim", 1, "kim")})
            users->amend_record(r);
        // A record chosen for awkward characters: an ampersand stored as an entity, an equals
        // sign, an apostrophe, a space, a slash and dots. The amendment test puts these into a web
        // address and checks how each one is encoded. There is no first name.
        users->amend_record(QStringLiteral("<bwid>u-ann</bwid><user_type>1</user_type><status>1</status>"
                                           "<username>ann&amp;x=1</username><last_name>O'Neil Smith/..</last_name>"
                                           "<account_id>ac-1</account_id>"));
        accounts->amend_record(QStringLiteral("<bwid>ac-1</bwid><name>Main</name><id_number>ORG 7</id_number>"));
        // Levels count from 1, and a level's colour is the number of a colour block in the
        // settings: level 1 points to colour_2 (cc0000), levels 2 and 3 to colour_0 (00aa00). The
        // call holds placeholders between double underscores. No port is given here, so rows of
        // the amendment test can add one or see what happens without it.
        content->amend_record(QStringLiteral(
            "<bwid>c-1</bwid><name>Exam</name><account_id><a>ac-1</a></account_id>"
            "<pass_category><level_1><result_description>Fail</result_description><colour>2</colour></level_1>"
            "<level_2><result_description>Pass & merit</result_description><colour>0</colour></level_2>"
            "<level_3><result_description>Distinction</result_description><colour>0</colour></level_3></pass_category>"
            "<candidate_access><external_amend>1</external_amend><external_host>marks.example.org</external_host>"
            "<external_amend_call>/set?id=__external_id__&user=__username__&name=__last_name__&org=__org_id__"
            "&r=__ruid__&p=__percent__&l=__pass_level__&o=__outcome__</external_amend_call>"
            "<external_id>EX 1</external_id></candidate_access>"));
        // The page has no parent widget, so the unique_ptr is its sole owner and nothing else
        // deletes it.
        page = std::make_unique<bw_page_users>(nullptr, users_page::shipped_spec(), QString());
        QObject::connect(page.get(), &bw_page_users::call_to_connection_signal, [this](const QString &msg, int ms) {
            sent << msg;
            time_outs << ms;
        });
        QObject::connect(page.get(), &bw_page_users::msg_display, [this](const QString &msg) {
            if (!msg.isEmpty())
                messages << msg;
        });
        page->resize(1100, 700);
    }

    // Must run before show_user, since it gives the page its settings, the logged-on user's type
    // and own record, and the tables. A test's own settings follow the shared ones. The tables
    // stay the fixture's property.
    void log_on(int type, const QString &own, const QString &settings = QString())
    {
        page->update_settings(live_settings + settings, e_user_type(type), own, users.get(), accounts.get(),
                              groups.get(), content.get());
    }

    // Shows a user; the home page's answer comes inside, as the dock wires it.
    void show_user(const QString &bwid, const QString &live = QString())
    {
        // Stays an empty connection when no live record is given; disconnecting an empty one
        // merely returns false, so the call below needs no condition.
        QMetaObject::Connection answer;
        if (!live.isEmpty())
            answer = QObject::connect(page.get(), &bw_page_users::get_live_user_info, page.get(),
                                      [this, live](const QString &id) { page->live_user_info_slot(id, live); });
        // The page asks for live information during this call, and the lambda answers at once on
        // the same thread, so the panel is already built when the call returns. The connection is
        // cut straight after, or a later display would get this same canned answer again.
        page->display_individual_user(bwid);
        QObject::disconnect(answer);
        // Drops what the page sent while displaying the user, so a test counts only what its own
        // steps cause.
        sent.clear();
        time_outs.clear();
    }

    // Reads the wording from the specification the page itself uses. A dotted key such as
    // rights_refusals.attempt_over reaches a nested entry.
    QString text(const char *key) const { return page->spec.get_string(QLatin1String(key)); }
};

// Small stand-ins for the result records and cards, with the members the
// amend and reply steps use.
struct t_result
{
    QString bwid, ruid, cid;
    // In hundredths of a per cent: 7235 goes with the string "72.35".
    qint32 percent_int = 0;
    QString percent_str;
    qint16 pass_level = 0;
    // Minus one means the result has not been amended. Zero could not serve for that, as it is a
    // possible percentage. The manual pass level follows the same rule.
    qint32 percent_int_manual = -1;
    QString percent_str_manual;
    qint16 pass_level_manual = -1;
    QString amender, amender_explanation, canceller, cancel_explanation;
    // Dates are held as the digits of the stamp, year first and seconds last. A value such as
    // 20260105093000 does not fit in 32 bits, hence the 64-bit type.
    qint64 amended_date = 0, cancel_date = 0;
    bool cancelled = false;
};

struct t_card
{
    // Ties a card to its result when a reply comes in. Two cards may carry the same value, as when
    // one result is listed under two courses.
    QString ruid;
    // The widgets belong to their parent, not to this struct. A QPointer turns null when its
    // widget is deleted, so a copied card cannot be left with a dangling pointer.
    QPointer<QWidget> card;
    QPointer<QLabel> marks_title, amender, amended_changed, amended_date, amended_explanation, percent_label,
        pass_level_label;
    QPointer<bw_label> cancel_title, resurrect_title, amend_title;
    QPointer<QLabel> cancelled_title, cancelled_by_title, cancelled_by, cancelled_date_title, cancelled_date,
        cancelled_explanation_title, cancelled_explanation;
    QPointer<QComboBox> amend_pass_level;
    QPointer<QDoubleSpinBox> amend_percent;
    QPointer<QLineEdit> amend_explanation;
    QPointer<QProgressBar> bar;
    // The amendment labels wait in pending_amendment_rows while the result has no amendment, and
    // an amend reply moves them to detail_rows, the rows that show on an open card. The
    // amend_panel list holds the input widgets that collapse once an amendment is sent.
    QList<QPointer<QWidget>> pending_amendment_rows, detail_rows, amend_panel;
    // Index into the list of results passed along with the cards; minus one means no result.
    int result_position = -1;
};

// Builds a card in one of its four states. Tests look at isHidden() rather than isVisible()
// because the parent column is never shown: isHidden() reads the widget's own flag, while
// isVisible() would be false for everything in it.
t_card make_card(QWidget *parent, const QString &ruid, int position, bool expanded, bool cancelled)
{
    t_card card;
    card.ruid = ruid;
    card.result_position = position;
    card.card = new QWidget(parent);
    // Labels start explicitly hidden, so a later check that one is showing proves that the code
    // under test showed it.
    const auto label = [&card] {
        auto *l = new QLabel(card.card);
        l->hide();
        return QPointer<QLabel>(l);
    };
    card.marks_title = label();
    if (expanded)
        card.marks_title->show();
    card.amender = label();
    card.amended_changed = label();
    card.amended_date = label();
    card.amended_explanation = label();
    // Four rows wait for an amendment. Tests count them, expecting four where a reply must leave
    // the card alone and none after an amendment.
    for (QLabel *l : {card.amender.data(), card.amended_changed.data(), card.amended_date.data(),
                      card.amended_explanation.data()})
        card.pending_amendment_rows << l;
    card.cancel_title = new bw_label(QStringLiteral("Cancel"), card.card, QStringLiteral("0"));
    card.resurrect_title = new bw_label(QStringLiteral("Restore"), card.card, QStringLiteral("0"));
    // An open card shows exactly one of the two links, chosen by its cancelled state, and a closed
    // card shows neither.
    card.cancel_title->setVisible(expanded && !cancelled);
    card.resurrect_title->setVisible(expanded && cancelled);
    // The link that fits the state is listed even on a closed card, so that opening it later would
    // show the right one. A cancel or restore reply has to swap this entry as well as the
    // visibility.
    card.detail_rows << QPointer<QWidget>(card.marks_title.data())
                     << QPointer<QWidget>(cancelled ? card.resurrect_title.data() : card.cancel_title.data());
    card.cancelled_title = label();
    card.cancelled_by_title = label();
    card.cancelled_by = label();
    card.cancelled_date_title = label();
    card.cancelled_date = label();
    card.cancelled_explanation_title = label();
    card.cancelled_explanation = label();
    card.amend_pass_level = new QComboBox(card.card);
    // The order matches level_1 to level_3 of content c-1, so the level is the index plus one:
    // index 1 is level 2, "Pass & merit".
    card.amend_pass_level->addItems({"Fail", "Pass & merit", "Distinction"});
    card.amend_percent = new QDoubleSpinBox(card.card);
    card.amend_percent->setDecimals(2);
    // A QDoubleSpinBox stops at 99.99 by default, so the upper end has to be set for 100 per cent
    // to be possible.
    card.amend_percent->setRange(0, 100);
    card.amend_explanation = new QLineEdit(card.card);
    card.amend_panel << QPointer<QWidget>(card.amend_pass_level.data()) << QPointer<QWidget>(card.amend_percent.data())
                     << QPointer<QWidget>(card.amend_explanation.data());
    card.bar = new QProgressBar(card.card);
    card.card->show();
    return card;
}
}  // namespace

void test_bw_page_users_live::live_panel_shows_the_home_pages_record()
{
    fixture f;
    f.log_on(4, user("u-dm", 4, "dman"), QStringLiteral("<can_force_finish>2</can_force_finish>"));
    f.page->show();
    f.show_user(QStringLiteral("u-kim"), live_record(1));
    // A reference, not a copy, so each later call to the slot shows up in it.
    const bw_user_result_display &live = f.page->live_display;
    QVERIFY(live.grid);
    QCOMPARE(live.paused_label->text(), f.text("live_result"));
    QVERIFY(!live.paused_label->isHidden());
    QCOMPARE(live.exam_name_label->text(), QStringLiteral("  Safety at work"));
    // The bar counts in hundredths of a per cent, so "12.34 %" becomes 1234.
    QCOMPARE(live.progress_bar->value(), 1234);
    // The status is an index into a list of words parted by bars, counted from 0: status 1 picks
    // the second word. The logged-on text works the same way.
    QCOMPARE(live.exam_status_label->text(), f.text("exam_status_list").split(QLatin1Char('|')).at(1));
    QCOMPARE(live.logged_in_label->text(), QStringLiteral("  ") + f.text("logged_on_list").split(QLatin1Char('|')).at(1));
    QCOMPARE(live.started_label->text(), f.text("started") + QStringLiteral(" 5 January 2026 09:30"));
    QCOMPARE(live.last_contact_label->text(), f.text("last_contact") + QStringLiteral(" 5 January 2026 10:15"));
    QCOMPARE(live.percent_label->text(), f.text("percent_correct") + QStringLiteral(" 61%"));
    QVERIFY(live.progress_bar->styleSheet().contains(QStringLiteral("#00aa00;")));
    QCOMPARE(f.sent, QStringList());

    // Station text is shown as it is, never as markup.
    f.page->live_user_info_slot(QStringLiteral("u-kim"),
                                live_record(2).replace(QStringLiteral("Safety at work"), QStringLiteral("<b>x</b>")));
    // Status 2 still counts as running, so the panel stays and takes the new exam name. The
    // leading blanks are part of the label's text.
    QCOMPARE(live.exam_name_label->textFormat(), Qt::PlainText);
    QCOMPARE(live.exam_name_label->text(), QStringLiteral("  <b>x</b>"));

    // Another user's data changes nothing; a paused record says so.
    f.page->live_user_info_slot(QStringLiteral("u-tutor"), live_record(1, QStringLiteral("<exam_name>Other</exam_name>")));
    // The slot was called with u-tutor while u-kim is on view. The id passed in decides, even
    // though the text itself names u-kim.
    QCOMPARE(live.exam_name_label->text(), QStringLiteral("  <b>x</b>"));
    f.page->live_user_info_slot(QStringLiteral("u-kim"), live_record(1) + QStringLiteral("<paused>1</paused>"));
    QCOMPARE(live.paused_label->text(), f.text("paused_result"));
    // Pausing makes no sense for an attempt already paused, but finishing it is still possible, so
    // just one of the two links goes.
    QVERIFY(live.pause_button->isHidden());
    QVERIFY(!live.finish_button->isHidden());

    // A learning manager never sees the percentage correct.
    fixture g;
    g.log_on(3, user("u-lm", 3, "lman"));
    g.show_user(QStringLiteral("u-kim"), live_record(1));
    // The record does hold 61%, so the empty label comes from the rights of user type 3 and not
    // from missing data.
    QCOMPARE(g.page->live_display.percent_label->text(), QString());
}

void test_bw_page_users_live::live_links_follow_the_rights_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("own");
    // An empty string means the setting is left out altogether, which is a different case from the
    // value 0.
    QTest::addColumn<QString>("level");
    QTest::addColumn<bool>("read_only");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("links");
    // In the rows that turn on the level, the links show when the user's type number is at least
    // the level. Type 2 passes levels 0 and 1, while at level 4 type 4 passes and types 3 and 2 do
    // not. Being read-only or looking at one's own attempt removes the links even for type 5.
    QTest::newRow("tutor, level 0 counts as 2") << 2 << "u-tutor" << "0" << false << "u-kim" << true;
    QTest::newRow("tutor, level 1") << 2 << "u-tutor" << "1" << false << "u-kim" << true;
    QTest::newRow("tutor, no level") << 2 << "u-tutor" << "" << false << "u-kim" << true;
    QTest::newRow("tutor, level 4") << 2 << "u-tutor" << "4" << false << "u-kim" << false;
    QTest::newRow("database manager, level 4") << 4 << "u-dm" << "4" << false << "u-kim" << true;
    QTest::newRow("learning manager, level 4") << 3 << "u-lm" << "4" << false << "u-kim" << false;
    QTest::newRow("read-only super user") << 5 << "u-super" << "2" << true << "u-kim" << false;
    QTest::newRow("own attempt") << 5 << "u-super" << "2" << false << "u-super" << false;
}

void test_bw_page_users_live::live_links_follow_the_rights()
{
    QFETCH(int, type);
    QFETCH(QString, own);
    QFETCH(QString, level);
    QFETCH(bool, read_only);
    QFETCH(QString, shown);
    QFETCH(bool, links);
    fixture f;
    QString own_record = f.users->get_record(own);
    if (read_only)
        own_record += QStringLiteral("<edit_rs><read_only>1</read_only></edit_rs>");
    f.log_on(type, own_record,
             level.isEmpty() ? QString() : QStringLiteral("<can_force_finish>") + level + QStringLiteral("</can_force_finish>"));
    // Checks the premise first: if the page had not taken up the flag, the read-only row would
    // test nothing.
    QCOMPARE(f.page->read_only, read_only);
    // The standard record names u-kim, so the id is replaced to make the record match the user on
    // view.
    f.show_user(shown, live_record(1).replace(QStringLiteral("u-kim"), shown));
    // The panel is built whatever the rights; they decide about the links alone.
    QVERIFY(f.page->live_display.grid);
    QCOMPARE(!f.page->live_display.pause_button->isHidden(), links);
    QCOMPARE(!f.page->live_display.finish_button->isHidden(), links);
    // The slot holds the rule too: where the links are hidden, a press asks nothing and sends nothing.
    bw_test::question_answerer answers(QMessageBox::Yes);
    f.page->live_result_pause_finish(QStringLiteral("f"));
    QCOMPARE(answers.asked.size(), links ? 1 : 0);
    QCOMPARE(f.sent.size(), links ? 1 : 0);
    // Of no connection named, the box is titled with the program's name alone.
    if (links)
        QCOMPARE(answers.asked.first().title, f.text("application_title"));
}

void test_bw_page_users_live::live_panel_closes_when_the_attempt_ends_data()
{
    // The status is text rather than a number so that a row can hold something unreadable.
    // Statuses 1 and 2 keep the panel; the others, including one past the list's end and one that
    // is no number, close it.
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("kept");
    QTest::newRow("starting") << "0" << false;
    QTest::newRow("in progress") << "1" << true;
    QTest::newRow("last screen") << "2" << true;
    QTest::newRow("finished") << "3" << false;
    QTest::newRow("beyond the list") << "99" << false;
    QTest::newRow("not a number") << "x" << false;
}

void test_bw_page_users_live::live_panel_closes_when_the_attempt_ends()
{
    QFETCH(QString, status);
    QFETCH(bool, kept);
    fixture f;
    f.log_on(5, user("u-super", 5, "super"));
    f.show_user(QStringLiteral("u-kim"), live_record(1));
    // These pointers turn null on deletion, which lets the test tell a widget that is gone from
    // one that merely dropped out of the page's record.
    QPointer<QProgressBar> bar = f.page->live_display.progress_bar;
    QPointer<QWidget> panel = f.page->live_display.widget;
    f.page->live_user_info_slot(QStringLiteral("u-kim"),
                                live_record(1).replace(QStringLiteral("<exam_status>1</exam_status>"),
                                                       QStringLiteral("<exam_status>") + status + QStringLiteral("</exam_status>")));
    QCOMPARE(bool(f.page->live_display.grid), kept);
    if (kept) {
        QVERIFY(f.sent.isEmpty());
        return;
    }
    // When the attempt is over, the page asks for the user's results again, once, so the finished
    // result can appear among them.
    QCOMPARE(f.sent, QStringList{QStringLiteral("<cmd>editor_get_user_results</cmd><bwid>u-kim</bwid>")});
    QCOMPARE(f.time_outs, QList<int>{20000});
    // The page's own pointers must be clear at once, before the widgets are really deleted, so
    // that nothing reaches for them in between.
    QVERIFY(!f.page->live_display.paused_label && !f.page->live_display.pause_button);
    // Widgets given to deleteLater() die only when their deferred delete event is handled. The
    // test runs no event loop here, so it sends those events itself; without this the bar would
    // still exist at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!bar);
    QVERIFY(panel);  // the panel itself stays, empty
    // A later live answer builds it anew.
    f.page->live_user_info_slot(QStringLiteral("u-kim"), live_record(2));
    QVERIFY(f.page->live_display.grid && f.page->live_display.progress_bar);
}

void test_bw_page_users_live::pause_and_finish_ask_first_and_hold_the_rights()
{
    fixture f;
    f.log_on(5, user("u-super", 5, "super"));
    f.show_user(QStringLiteral("u-kim"), live_record(1));
    // Each question names the candidate and the exam.
    const auto named = [&f](const char *key) {
        // Fills the placeholders the way the page is expected to, giving the candidate as first
        // name, last name and username in brackets.
        return f.text(key)
            .replace(QStringLiteral("__name__"), QStringLiteral("Fkim Lkim (kim)"))
            .replace(QStringLiteral("__exam__"), QStringLiteral("Safety at work"));
    };
    // Guards the comparisons below: if the shipped text had lost its placeholders, both sides
    // would agree although nobody was named.
    QVERIFY(named("force_pause_warning") != f.text("force_pause_warning"));
    {
        // The inner block ends the life of the answerer that says No before the one that says Yes
        // is made, so the two never overlap.
        bw_test::question_answerer answers(QMessageBox::No);
        f.page->live_result_pause_finish(QStringLiteral("p"));
        QCOMPARE(answers.asked.size(), 1);
        QCOMPARE(answers.asked.at(0).text, named("force_pause_warning"));
        // With No as the default, pressing Enter by habit does not interrupt somebody's exam.
        QCOMPARE(answers.asked.at(0).default_button, QMessageBox::No);
        QVERIFY(f.sent.isEmpty());
    }
    bw_test::question_answerer answers(QMessageBox::Yes);
    f.page->live_result_pause_finish(QStringLiteral("p"));
    f.page->live_result_pause_finish(QStringLiteral("f"));
    f.page->live_result_pause_finish(QStringLiteral("x"));
    // Three calls but two questions: "p" pauses, "f" finishes, and "x" is neither, so it asks
    // nothing and sends nothing.
    QCOMPARE(answers.asked.size(), 2);
    QCOMPARE(answers.asked.at(1).text, named("force_finish_warning"));
    QCOMPARE(f.sent, QStringList({"<cmd>force_pause</cmd><bwid>u-kim</bwid>", "<cmd>force_finish</cmd><bwid>u-kim</bwid>"}));
    QCOMPARE(f.time_outs, QList<int>({20000, 20000}));
    // A paused attempt cannot be paused again, even by a press that got through.
    f.page->live_user_info_slot(QStringLiteral("u-kim"), live_record(1) + QStringLiteral("<paused>1</paused>"));
    f.page->live_result_pause_finish(QStringLiteral("p"));
    QCOMPARE(f.sent.size(), 2);
}

void test_bw_page_users_live::a_force_reaches_only_the_attempt_asked_about_data()
{
    QTest::addColumn<bool>("pause");
    QTest::addColumn<QString>("meanwhile");  // the home page's news while the question is open
    QTest::addColumn<bool>("sent");
    // Two actions times four kinds of news make eight rows. Only the paused case differs between
    // the actions: a pause has nothing left to do, while a finish still goes out.
    for (const bool pause : {true, false}) {
        const QString act = pause ? QStringLiteral("pause, ") : QStringLiteral("finish, ");
        QTest::newRow(qPrintable(act + QStringLiteral("still running"))) << pause << live_record(1) << true;
        QTest::newRow(qPrintable(act + QStringLiteral("ended"))) << pause << live_record(3) << false;
        QTest::newRow(qPrintable(act + QStringLiteral("paused")))
            << pause << live_record(1) + QStringLiteral("<paused>1</paused>") << !pause;
        // Same user, same status, new attempt number. The force command carries just the user's
        // id, so without a check of the attempt it would hit the wrong exam.
        QTest::newRow(qPrintable(act + QStringLiteral("another attempt begun")))
            << pause << QString(live_record(1)).replace(QStringLiteral("<ruid>r-9</ruid>"), QStringLiteral("<ruid>r-10</ruid>"))
            << false;
    }
}

// The home page's news of the shown user's attempt comes while the question
// of a pause or finish is open: the force goes only to the attempt the
// question named, still where a force reaches it; else the user reads why.
void test_bw_page_users_live::a_force_reaches_only_the_attempt_asked_about()
{
    QFETCH(bool, pause);
    QFETCH(QString, meanwhile);
    QFETCH(bool, sent);
    fixture f;
    f.log_on(5, user("u-super", 5, "super"));
    f.show_user(QStringLiteral("u-kim"), live_record(1));
    // The hook is shared by the whole program, so the old one is kept in order to be put back.
    const bw_question::hook previous = bw_question::ask;
    int asked = 0;
    // Stands in for the open question box: it delivers the news first and then answers Yes, just
    // as an update might arrive while the user is still reading.
    bw_question::ask = [&](const bw_question::s_question &) {
        ++asked;
        f.page->live_user_info_slot(QStringLiteral("u-kim"), meanwhile);
        return int(QMessageBox::Yes);
    };
    f.page->live_result_pause_finish(pause ? QStringLiteral("p") : QStringLiteral("f"));
    // Put back before any check. A failing QCOMPARE leaves the function at once, and the hook
    // would then still refer to local variables that no longer exist.
    bw_question::ask = previous;
    QCOMPARE(asked, 1);
    const QString force = pause ? QStringLiteral("<cmd>force_pause</cmd><bwid>u-kim</bwid>")
                                : QStringLiteral("<cmd>force_finish</cmd><bwid>u-kim</bwid>");
    // Looks for the command in the list instead of comparing the whole list, because an ended
    // attempt also makes the page ask for the user's results.
    QCOMPARE(f.sent.contains(force), sent);
    const QString over = bw_page_rules::refusal_words(f.page->spec, bw_page_rules::attempt_over);
    QVERIFY(!f.text("rights_refusals.attempt_over").isEmpty());
    // The two outcomes exclude each other: either the force goes out, or the user reads that the
    // attempt is over.
    QCOMPARE(f.messages.contains(over), !sent);
}

void test_bw_page_users_live::live_values_data()
{
    QTest::addColumn<QString>("progress");
    QTest::addColumn<int>("value");
    // Values are in hundredths, so a full bar is 10000. Text that does not read as a number gives
    // 0 rather than an error.
    QTest::newRow("two decimals") << "12.34 %" << 1234;
    QTest::newRow("whole") << "100.00%" << 10000;
    QTest::newRow("letters") << "about half" << 0;
    QTest::newRow("empty") << "" << 0;
}

void test_bw_page_users_live::live_values()
{
    QFETCH(QString, progress);
    QFETCH(int, value);
    QCOMPARE(bw_page_users::live_progress(progress), value);
    // The last contact: today and yesterday by time, older by date.
    const QDate today(2026, 3, 2);
    const auto contact = [&today](const char *stamp) {
        return bw_page_users::last_contact_text(QLatin1String(stamp), today, QStringLiteral("today at"),
                                                QStringLiteral("yesterday at"), QStringLiteral("hh:mm"),
                                                QStringLiteral("d MMM yyyy hh:mm"));
    };
    QCOMPARE(contact("20260302081500"), QStringLiteral("today at 08:15"));
    QCOMPARE(contact("20260301235900"), QStringLiteral("yesterday at 23:59"));
    QCOMPARE(contact("20260228120000"), QStringLiteral("28 Feb 2026 12:00"));
    // A stamp that cannot be read gives no text at all, not a prefix such as "today at" with
    // nothing behind it.
    QCOMPARE(contact("garbage"), QString());
}

void test_bw_page_users_live::amendment_data()
{
    QTest::addColumn<double>("percent");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("percent_int");
    // The two manual columns use minus one for a result that was never amended. Expected texts are
    // written without line breaks, as the test strips those before it compares.
    QTest::addColumn<int>("percent_int_manual");
    QTest::addColumn<int>("pass_level");
    QTest::addColumn<int>("pass_level_manual");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("content_extra");
    QTest::addColumn<QString>("expected");
    const QString none;
    QTest::newRow("nothing changed") << 72.5 << 2 << 7250 << -1 << 2 << -1 << "u-dm" << none << "";
    // 72.35 lies just below 7235 hundredths in a double: rounded, not cut.
    QTest::newRow("percentage rounds both ways alike") << 72.35 << 2 << 7235 << -1 << 2 << -1 << "u-dm" << none << "";
    // 72.35 times 100 may come out slightly under 7235 and has to be rounded. Cutting it would
    // give 7234: this row would send a wrong figure, and the row above would report a change where
    // there is none.
    QTest::newRow("percentage changed") << 72.35 << 2 << 7000 << -1 << 2 << -1 << "u-dm" << none
                                        << "<percent_int_manual>7235</percent_int_manual><percent_str_manual>72.35</percent_str_manual>";
    // A whole number is written without decimals: 80, not 80.00.
    QTest::newRow("whole percentage") << 80.0 << 2 << 7000 << -1 << 2 << -1 << "u-dm" << none
                                      << "<percent_int_manual>8000</percent_int_manual><percent_str_manual>80</percent_str_manual>";
    QTest::newRow("only the level") << 70.0 << 3 << 7000 << -1 << 2 << -1 << "u-dm" << none
                                    << "<pass_level_manual>3</pass_level_manual>";
    // Once a result is amended, the amended figures are the ones to compare with. 70 equals the
    // original 7000 but differs from the amended 6500, so it is sent; level 2 differs from the
    // original 3 but equals the amended 2, so it is not.
    QTest::newRow("against the amended figures") << 70.0 << 2 << 7000 << 6500 << 3 << 2 << "u-dm" << none
                                                 << "<percent_int_manual>7000</percent_int_manual><percent_str_manual>70</percent_str_manual>";
    QTest::newRow("database manager's content keys are top level")
        << 70.0 << 3 << 7000 << -1 << 2 << -1 << "u-dm" << none << "<pass_level_manual>3</pass_level_manual>";
    // User type 1 gets the outside call as well. The stored "&amp;" is encoded as it stands and
    // not turned back into "&" first, which gives "%26amp%3B". The percentage did not change, so
    // "p=" stays empty, while the new level fills both "l=3" and its name.
    QTest::newRow("candidate: the call, its values encoded, port 80")
        << 70.0 << 3 << 7000 << -1 << 2 << -1 << "u-ann" << none
        << "<pass_level_manual>3</pass_level_manual><make_external_call>1</make_external_call>"
           "<external_amend_call>/set?id=EX%201&user=ann%26amp%3Bx%3D1&name=O%27Neil%20Smith%2F..&org=ORG%207"
           "&r=r-1&p=&l=3&o=Distinction</external_amend_call><external_host>marks.example.org</external_host>"
           "<external_port>80</external_port>";
    // The reverse case: the percentage changed, so "p=71" is filled and "l=" is empty. The outcome
    // is still named, from the level that stays in force, and its ampersand is encoded as %26 so
    // that it does not start a new parameter.
    QTest::newRow("candidate: a given port")
        << 71.0 << 2 << 7000 << -1 << 2 << -1 << "u-kim" << "<external_port>8443</external_port>"
        << "<percent_int_manual>7100</percent_int_manual><percent_str_manual>71</percent_str_manual>"
           "<make_external_call>1</make_external_call><external_amend_call>/set?id=EX%201&user=kim&name=Lkim"
           "&org=ORG%207&r=r-1&p=71&l=&o=Pass%20%26%20merit</external_amend_call>"
           "<external_host>marks.example.org</external_host><external_port>8443</external_port>";
    // A port has to lie between 1 and 65535. With one outside that range just the call is dropped,
    // and the amendment itself still goes out.
    QTest::newRow("candidate: a port beyond 65535 leaves the call out")
        << 70.0 << 3 << 7000 << -1 << 2 << -1 << "u-kim" << "<external_port>70000</external_port>"
        << "<pass_level_manual>3</pass_level_manual>";
    QTest::newRow("candidate: port 0 leaves the call out")
        << 70.0 << 3 << 7000 << -1 << 2 << -1 << "u-kim" << "<external_port>0</external_port>"
        << "<pass_level_manual>3</pass_level_manual>";
}

void test_bw_page_users_live::amendment()
{
    QFETCH(double, percent);
    QFETCH(int, level);
    QFETCH(int, percent_int);
    QFETCH(int, percent_int_manual);
    QFETCH(int, pass_level);
    QFETCH(int, pass_level_manual);
    QFETCH(QString, user);
    QFETCH(QString, content_extra);
    QFETCH(QString, expected);
    // No log_on is needed: amendment() gets all it works on through its input, and the fixture
    // serves for its tables alone.
    fixture f;
    bw_page_users::s_amend_input input;
    input.percent = percent;
    input.level = level;
    input.percent_int = percent_int;
    input.percent_int_manual = percent_int_manual;
    input.pass_level = pass_level;
    input.pass_level_manual = pass_level_manual;
    // Fills the __ruid__ placeholder, hence "r=r-1" in the expected calls.
    input.ruid = QStringLiteral("r-1");
    QString content = f.content->get_record(QStringLiteral("c-1"));
    // A port the content gives goes inside its candidate block.
    content.replace(QStringLiteral("</candidate_access>"), content_extra + QStringLiteral("</candidate_access>"));
    input.content = bw_string(content);
    input.user = bw_string(f.users->get_record(user));
    input.account = bw_string(f.accounts->get_record(QStringLiteral("ac-1")));
    QCOMPARE(bw_page_users::amendment(input).text.remove(QLatin1Char('\n')), expected);
}

void test_bw_page_users_live::explanations_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("refusal");
    // At least 15 characters are needed, counted after outer blanks are cut and inner runs shrink
    // to one. "Marked wrongly" is 6 + 1 + 7 = 14, so it is short however many blanks surround it;
    // with an exclamation mark it reaches 15.
    QTest::newRow("14 characters") << "Marked wrongly" << "" << "short";
    QTest::newRow("14 characters among blanks") << "   Marked    wrongly   \t " << "" << "short";
    QTest::newRow("15 characters") << "Marked  wrongly!" << "Marked wrongly!" << "";
    // Long enough, but refused for its angle brackets: the text travels between tags, where they
    // could be taken for tags themselves.
    QTest::newRow("angle brackets") << "Marked <b>wrongly</b> by me" << "" << "markup";
    QTest::newRow("empty") << "" << "" << "short";
}

void test_bw_page_users_live::explanations()
{
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    QFETCH(QString, refusal);
    // Filled in by the call as the reason for a refusal, and empty when the text is accepted. The
    // returned text is empty in the refused cases.
    QString why;
    QCOMPARE(bw_page_users::explanation_to_send(typed, why), sent);
    QCOMPARE(why, refusal);
}

// The amend link of a card: the message, its time-out and the panel closing;
// refusals send nothing and leave the panel open.
void test_bw_page_users_live::amend_from_a_card()
{
    fixture f;
    // Type 3 is given the right to amend in its own record, and it is this right that is taken
    // away near the end of the test.
    f.log_on(3, user("u-lm", 3, "lman") + QStringLiteral("<edit_rs><can_amend_results>1</can_amend_results></edit_rs>"));
    f.show_user(QStringLiteral("u-kim"));
    QWidget column;
    QList<t_result> results(1);
    results[0].bwid = QStringLiteral("u-kim");
    results[0].ruid = QStringLiteral("r-1");
    results[0].cid = QStringLiteral("c-1");
    results[0].percent_int = 7235;
    results[0].percent_str = QStringLiteral("72.35");
    results[0].pass_level = 2;
    QList<t_card> cards{make_card(&column, QStringLiteral("r-1"), 0, true, false)};
    t_card &card = cards[0];
    for (QWidget *w : std::as_const(card.amend_panel))
        w->show();
    // Index 1 is level 2, and 72.35 is 7235 hundredths, so both inputs equal the stored result.
    // The explanation is still empty, yet the message is that nothing changed: that check comes
    // before the one on the explanation.
    card.amend_pass_level->setCurrentIndex(1);
    card.amend_percent->setValue(72.35);
    f.page->amend_from_card(QStringLiteral("0"), results, cards);
    QCOMPARE(f.messages, QStringList{f.text("amend_result_nothing_changed")});

    // Index 2 is level 3, a real change, so the explanation is now looked at. Without its spare
    // blanks it has 14 characters, one too few.
    card.amend_pass_level->setCurrentIndex(2);
    card.amend_explanation->setText(QStringLiteral("  Marked    wrongly  "));
    f.page->amend_from_card(QStringLiteral("0"), results, cards);
    QCOMPARE(f.messages.last(), f.text("amend_result_explanation_missing"));
    card.amend_explanation->setText(QStringLiteral("Second marker <agreed>"));
    f.page->amend_from_card(QStringLiteral("0"), results, cards);
    QCOMPARE(f.messages.last(), f.text("amend_result_markup_refused"));
    QVERIFY(f.sent.isEmpty());
    // The link text is the card's position. With one card, "1" is past the end; a negative number,
    // a letter and an empty text name no card either.
    for (const char *link : {"1", "-1", "x", ""})
        f.page->amend_from_card(QLatin1String(link), results, cards);
    QVERIFY(f.sent.isEmpty());

    card.amend_explanation->setText(QStringLiteral("  Second   marker agreed "));
    // "00" reads as the number 0 and so names the first card. The explanation goes out with its
    // blanks tidied, not as it was typed.
    f.page->amend_from_card(QStringLiteral("00"), results, cards);
    QCOMPARE(f.sent.size(), 1);
    // Compares the beginning only. The full text of the outside call is checked by the amendment
    // test.
    QVERIFY(QString(f.sent.at(0)).remove(QLatin1Char('\n')).startsWith(
        QStringLiteral("<cmd>amend_result</cmd><user_id>u-kim</user_id><ruid>r-1</ruid>"
                       "<amender_explanation>Second marker agreed</amender_explanation><pass_level_manual>3</pass_level_manual>"
                       "<make_external_call>1</make_external_call>")));
    QCOMPARE(f.time_outs, QList<int>{2000});
    // The panel folds away by animation, so right after sending, its three inputs are listed as
    // collapsing and are not hidden yet.
    QVERIFY(f.page->animation_group->state() == QAbstractAnimation::Running);
    QCOMPARE(f.page->collapsing_widgets.size(), card.amend_panel.size());

    // Without the right, as the station's notice leaves the own record now,
    // the slot sends nothing, whatever the card holds.
    pages_fixture::own_notice(f.page->own_rights, QStringLiteral("edit_rs.can_amend_results"),
                              QStringLiteral("<edit_rs><can_amend_results>0</can_amend_results></edit_rs>"));
    f.page->amend_from_card(QStringLiteral("0"), results, cards);
    // Still the one message from before: the right is checked at the moment of the press, not just
    // when the card was drawn.
    QCOMPARE(f.sent.size(), 1);

    // The view and pdf buttons answer a card of the column with their texts, nothing else.
    f.messages.clear();
    // One empty card makes position 0 valid and position 1 not. These two slots look at the page's
    // own list of cards, not at the one built in this test.
    f.page->result_cards.resize(1);
    for (const char *link : {"1", "x"}) {
        f.page->individual_result_view_button_slot(QLatin1String(link));
        f.page->individual_result_pdf_button_slot(QLatin1String(link));
    }
    f.page->individual_result_view_button_slot(QStringLiteral("0"));
    f.page->individual_result_pdf_button_slot(QStringLiteral("0"));
    QCOMPARE(f.messages, (QStringList{f.text("result_view_not_offered"), f.text("result_pdf_not_offered")}));
    QCOMPARE(f.sent.size(), 1);
    // Takes the made-up card out again, so that the page does not end with a card that has no
    // widgets.
    f.page->result_cards.clear();
}

void test_bw_page_users_live::histories_follow_the_user_on_view()
{
    // The outer id is the user the history is about; the tags starting with "in_" describe whoever
    // made the change.
    const QString history = QStringLiteral(
        "<bwid>u-kim</bwid><change><in_first_name>Ann</in_first_name><in_last_name>Lee</in_last_name>"
        "<in_username>alee</in_username><in_id>u-ann</in_id><change_date>20260105093000</change_date>"
        "<tag>last_name</tag></change>");
    const QString activity = QStringLiteral(
        "<bwid>u-kim</bwid><ua_data><bwid>u-kim</bwid><e>log_on-20260105093000</e><e>log_off-20260105101500</e></ua_data>");
    struct s_case
    {
        // Type 5 alone sees the changer's id as a tool tip, while types 5 and 4 both see the
        // log-on activity. Types 3 and 2 see the changes without either.
        int type;
        const char *own;
        bool tool_tip;
        bool activity;
    };
    for (const s_case &c : {s_case{5, "u-super", true, true}, s_case{4, "u-dm", false, true},
                            s_case{3, "u-lm", false, false}, s_case{2, "u-tutor", false, false}}) {
        // A new page for each case, so that rows filled for one user type cannot be mistaken for
        // those of the next.
        fixture f;
        f.log_on(c.type, f.users->get_record(QLatin1String(c.own)));
        f.show_user(QStringLiteral("u-kim"));
        QTableWidget *table = f.page->individual_change_history.history_table;
        f.page->data_available_slot(QStringLiteral("change_history_data"),
                                    QString(history).replace(QStringLiteral("u-kim"), QStringLiteral("u-tutor")));
        // The history was delivered for u-tutor while u-kim is on view, so it must not appear. The
        // test asks that no single row begins with Ann rather than that the table is empty, which
        // leaves room for a placeholder row. The middle condition keeps a missing cell from being
        // dereferenced.
        QCOMPARE(table->rowCount() == 1 && table->item(0, 0)
                     && table->item(0, 0)->text().startsWith(QStringLiteral("Ann")),
                 false);
        f.page->data_available_slot(QStringLiteral("change_history_data"), history);
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Ann Lee (alee)"));
        QCOMPARE(table->item(0, 0)->toolTip(), c.tool_tip ? QStringLiteral("u-ann") : QString());
        f.page->data_available_slot(QStringLiteral("user_activity_data"), activity);
        // Log on and log off give two rows. Where activity is not offered, the row of the change
        // history stays as it was.
        QCOMPARE(table->rowCount() == 2, c.activity);
        if (c.activity) {
            QCOMPARE(table->item(0, 0)->text(), f.text("individual_selected_user"));
            QVERIFY(!table->item(0, 1)->text().isEmpty());
        }
    }
}

void test_bw_page_users_live::the_history_names_fields_by_the_panels_captions_data()
{
    QTest::addColumn<QString>("tags");
    QTest::addColumn<QString>("shown");
    // The tag and the caption can differ a good deal, so the expected text is the one the user
    // sees on the panel, not a form of the tag.
    QTest::newRow("e-mail") << "<tag>user_email_address</tag>" << "E-mail";
    QTest::newRow("date of birth") << "<tag>dob</tag>" << "Date of birth";
    QTest::newRow("results to") << "<tag>email_results_to</tag>" << "Results to";
    QTest::newRow("the history's own names") << "<tag>password</tag><tag>edit_rs.read_only</tag>"
                                             << "Password, Rights";
    // Several tags in one change share a single cell, parted by commas and in the order the
    // station gave them.
    QTest::newRow("several") << "<tag>last_name</tag><tag>user_email_address</tag><tag>extra_time</tag>"
                             << "Last name, E-mail, Extra time";
}

void test_bw_page_users_live::the_history_names_fields_by_the_panels_captions()
{
    QFETCH(QString, tags);
    QFETCH(QString, shown);
    fixture f;
    f.log_on(5, f.users->get_record(QStringLiteral("u-super")));
    f.show_user(QStringLiteral("u-kim"));
    f.page->data_available_slot(QStringLiteral("change_history_data"),
                                QStringLiteral("<bwid>u-kim</bwid><change><in_first_name>Ann</in_first_name>"
                                               "<in_last_name>Lee</in_last_name><in_username>alee</in_username>"
                                               "<change_date>20260105093000</change_date>")
                                    + tags + QStringLiteral("</change>"));
    QTableWidget *table = f.page->individual_change_history.history_table;
    // Needed before the next line: QVERIFY leaves the test when the cell is missing, where the
    // comparison would crash on a null pointer.
    QVERIFY(table->item(0, 2));
    QCOMPARE(table->item(0, 2)->text(), shown);
}

void test_bw_page_users_live::amend_reply_updates_every_card_of_the_result()
{
    fixture f;
    f.log_on(5, user("u-super", 5, "super"));
    QWidget column;
    QList<t_result> results(2);
    results[0].ruid = QStringLiteral("r-1");
    results[0].cid = QStringLiteral("c-1");
    results[0].percent_str = QStringLiteral("70");
    results[0].pass_level = 2;
    results[1].ruid = QStringLiteral("r-2");
    // The same result under two courses, one card open, and another result.
    QList<t_card> cards{make_card(&column, QStringLiteral("r-1"), 0, true, false),
                        make_card(&column, QStringLiteral("r-1"), 0, false, false),
                        make_card(&column, QStringLiteral("r-2"), 1, true, false)};
    // The names and the explanation contain tags on purpose, to show that station text is
    // displayed letter by letter and not formatted.
    const QString reply = QStringLiteral(
        "<success>1</success><ruid>r-1</ruid><percent_int_manual>7235</percent_int_manual>"
        "<percent_str_manual>72.35</percent_str_manual><pass_level_manual>3</pass_level_manual>"
        "<amender><in_username>boss</in_username><in_last_name>Ng</in_last_name><in_first_name><i>Al</i></in_first_name></amender>"
        "<amender_explanation>Second <u>marker</u></amender_explanation><amended_date>20260105093000</amended_date>");
    f.page->apply_amend_reply(bw_string(reply), results, cards);
    QCOMPARE(results[0].percent_int_manual, 7235);
    QCOMPARE(results[0].percent_str_manual, QStringLiteral("72.35"));
    QCOMPARE(results[0].pass_level_manual, qint16(3));
    QCOMPARE(results[0].amended_date, 20260105093000LL);
    // Cards 0 and 1 both belong to r-1, and both must be brought up to date although one of them
    // is closed.
    for (int i : {0, 1}) {
        const t_card &card = cards.at(i);
        QCOMPARE(card.amender->text(), QStringLiteral("<i>Al</i> Ng (boss)"));
        QCOMPARE(card.amender->textFormat(), Qt::PlainText);
        QCOMPARE(card.amended_explanation->textFormat(), Qt::PlainText);
        // The label tells the whole change, so it holds the old level "Pass & merit" (2) as well
        // as the new one "Distinction" (3).
        QVERIFY(card.amended_changed->text().contains(QStringLiteral("72.35")));
        // The level names go into the rich label escaped.
        QVERIFY(card.amended_changed->text().contains(QStringLiteral("Pass &amp; merit")));
        QVERIFY(card.amended_changed->text().contains(QStringLiteral("Distinction")));
        QCOMPARE(card.amended_date->text(), QStringLiteral("Monday 5 January 2026 09:30"));
        // The four labels have left the waiting list and joined the detail rows, on the closed
        // card too, so opening that card later can show them.
        QVERIFY(card.pending_amendment_rows.isEmpty());
        QVERIFY(card.detail_rows.contains(QPointer<QWidget>(card.amender.data())));
        // Shown at once only on the open card.
        QCOMPARE(!card.amender->isHidden(), i == 0);
    }
    // The card of r-2 is open as well, yet stays untouched: the match is by result number, not by
    // what happens to be on screen.
    QVERIFY(cards.at(2).amender->text().isEmpty());
    QCOMPARE(cards.at(2).pending_amendment_rows.size(), 4);

    // Station text goes into the rich label escaped (its text is shown only
    // where its number does not read).
    f.page->apply_amend_reply(bw_string(QStringLiteral("<success>1</success><ruid>r-1</ruid><percent_int_manual>eighty"
                                                       "</percent_int_manual><percent_str_manual><i>80</i></percent_str_manual>")),
                              results, cards);
    // "eighty" is no number, so the label falls back on the text sent along. As the label is a
    // rich one, the angle brackets have to arrive as entities.
    QVERIFY(cards.at(0).amended_changed->text().contains(QStringLiteral("&lt;i&gt;80&lt;/i&gt;")));
    // A further amend with neither figure only rewrites the labels.
    f.page->apply_amend_reply(bw_string(QStringLiteral("<success>1</success><ruid>r-1</ruid>"
                                                       "<amender_explanation>Again</amender_explanation>")),
                              results, cards);
    // The text of the earlier amendment must not linger when a reply brings no figures.
    QCOMPARE(cards.at(0).amended_changed->text(), QString());
    QCOMPARE(cards.at(1).amended_explanation->text(), QStringLiteral("Again"));
    // By now three replies have been applied to this card. The row may be listed once only; adding
    // it each time would make the list grow with every amendment.
    QCOMPARE(cards.at(0).detail_rows.count(QPointer<QWidget>(cards.at(0).amender.data())), 1);
}

void test_bw_page_users_live::cancel_and_resurrect_replies_move_the_links()
{
    fixture f;
    // Content without pass categories, so no level can supply a colour. It is used at the end of
    // the test.
    f.content->amend_record(QStringLiteral("<bwid>c-2</bwid><name>Survey</name><account_id><a>ac-1</a></account_id>"));
    f.log_on(5, user("u-super", 5, "super"));
    QWidget column;
    QList<t_result> results(1);
    results[0].ruid = QStringLiteral("r-1");
    results[0].cid = QStringLiteral("c-1");
    results[0].pass_level = 1;
    // The two levels have different colours: level 1 is cc0000 and level 2 is 00aa00. The bar's
    // colour after the restore therefore shows which of them was used.
    results[0].pass_level_manual = 2;
    QList<t_card> cards{make_card(&column, QStringLiteral("r-1"), 0, true, false),
                        make_card(&column, QStringLiteral("r-1"), 0, false, false)};
    const QString canceller = QStringLiteral(
        "<canceller><in_username>boss</in_username><in_last_name>Ng</in_last_name><in_first_name>Al</in_first_name></canceller>");
    // Action 1 cancels. The reply goes to one result but has to reach both of its cards, the open
    // and the closed one.
    f.page->apply_cancel_resurrect_reply(
        bw_string(QStringLiteral("<success>1</success><ruid>r-1</ruid><action>1</action><explanation>Copied work</explanation>"
                                 "<cancel_date>20260105093000</cancel_date>")
                  + canceller),
        results, cards);
    QVERIFY(results[0].cancelled);
    QCOMPARE(results[0].cancel_explanation, QStringLiteral("Copied work"));
    for (int i : {0, 1}) {
        const t_card &card = cards.at(i);
        const bool open = i == 0;
        QVERIFY(card.cancel_title->isHidden());
        QVERIFY(!card.detail_rows.contains(QPointer<QWidget>(card.cancel_title.data())));
        // On the closed card the link is swapped in the list while staying hidden, so the list and
        // the visibility are checked separately.
        QVERIFY(card.detail_rows.contains(QPointer<QWidget>(card.resurrect_title.data())));
        QCOMPARE(!card.resurrect_title->isHidden(), open);
        QCOMPARE(card.cancelled_title->text(), f.text("cancelled_title"));
        QCOMPARE(card.cancelled_by_title->text(), QLatin1Char(' ') + f.text("cancelled_by_title"));
        QCOMPARE(card.cancelled_by->text(), QStringLiteral("Al Ng (boss)"));
        QCOMPARE(card.cancelled_explanation->text(), QStringLiteral("Copied work"));
        QCOMPARE(!card.cancelled_explanation->isHidden(), open);
        QVERIFY(card.detail_rows.contains(QPointer<QWidget>(card.cancelled_explanation.data())));
        // A cancelled result loses the colour of its level and turns to the grey 999999 of the
        // settings.
        QVERIFY(card.bar->styleSheet().contains(QStringLiteral("#999999;")));
    }

    // "action" 2 counts as a resurrection: the links swap back, the
    // explanation row goes, the bar takes the amended level's colour.
    f.page->apply_cancel_resurrect_reply(
        bw_string(QStringLiteral("<success>1</success><ruid>r-1</ruid><action>2</action>"
                                 "<cancel_date>20260106093000</cancel_date>")
                  + canceller),
        results, cards);
    // The result is in force again and the old reason is wiped, as it would otherwise describe a
    // cancellation that no longer holds.
    QVERIFY(!results[0].cancelled);
    QVERIFY(results[0].cancel_explanation.isEmpty());
    const t_card &card = cards.at(0);
    QVERIFY(card.resurrect_title->isHidden());
    QVERIFY(!card.cancel_title->isHidden());
    // The link left the rows on cancelling and has come back exactly once.
    QCOMPARE(card.detail_rows.count(QPointer<QWidget>(card.cancel_title.data())), 1);
    QCOMPARE(card.cancelled_title->text(), f.text("resurrected_title"));
    QVERIFY(card.cancelled_explanation->isHidden());
    QVERIFY(!card.detail_rows.contains(QPointer<QWidget>(card.cancelled_explanation.data())));
    // This is the colour of the amended level 2. The original level 1 would have given cc0000.
    QVERIFY(card.bar->styleSheet().contains(QStringLiteral("#00aa00;")));
    QCOMPARE(card.cancelled_date->text(), QStringLiteral("Tuesday 6 January 2026 09:30"));

    // Of content without pass categories, or not known here, the bar is
    // grey, as the cards draw it: never a style sheet of no colour.
    for (const char *content : {"c-2", "c-unknown"}) {
        // The card and its result stay the same and only the content id changes, so the colour
        // found here depends on the content alone.
        results[0].cid = QLatin1String(content);
        f.page->apply_cancel_resurrect_reply(
            bw_string(QStringLiteral("<success>1</success><ruid>r-1</ruid><action>2</action>"
                                     "<cancel_date>20260107093000</cancel_date>")
                      + canceller),
            results, cards);
        // The style sheet is printed on failure, because "not grey" alone would not tell whether
        // the colour was wrong or absent.
        QVERIFY2(card.bar->styleSheet().contains(QStringLiteral("#999999;")), qPrintable(card.bar->styleSheet()));
    }
}

void test_bw_page_users_live::refusals_leave_records_and_cards_alone()
{
    fixture f;
    f.log_on(5, user("u-super", 5, "super"));
    QWidget column;
    QList<t_result> results(1);
    results[0].ruid = QStringLiteral("r-1");
    QList<t_card> cards{make_card(&column, QStringLiteral("r-1"), 0, true, false)};
    // An explanation comes along with the refusal, so the check at the end can tell whether it was
    // stored in spite of the failure.
    f.page->apply_amend_reply(bw_string(QStringLiteral("<success>0</success><ruid>r-1</ruid><amender_explanation>x"
                                                       "</amender_explanation>")),
                              results, cards);
    // There is no success tag at all in this reply, and that counts as a failure just like a 0.
    f.page->apply_cancel_resurrect_reply(bw_string(QStringLiteral("<ruid>r-1</ruid><action>1</action>")), results, cards);
    QCOMPARE(f.messages, QStringList({f.text("amend_result_fail"), f.text("cancel_result_fail")}));
    // A result that is not the user's changes nothing and says nothing.
    f.page->apply_cancel_resurrect_reply(bw_string(QStringLiteral("<success>1</success><ruid>r-9</ruid><action>1</action>")),
                                         results, cards);
    // Still the two messages from the refusals: an answer about a result that is not in the list
    // is passed over in silence.
    QCOMPARE(f.messages.size(), 2);
    QVERIFY(!results[0].cancelled && results[0].amender_explanation.isEmpty());
    // The cancel link still shows and the four amendment rows still wait, so the card looks as it
    // did before the replies.
    QVERIFY(!cards[0].cancel_title->isHidden() && cards[0].pending_amendment_rows.size() == 4);
}

// The class is declared in a .cpp file with Q_OBJECT, so the code moc generates for it is included
// at the very end, where the full declaration is known.
BW_TEST_MAIN(test_bw_page_users_live)
#include "test_bw_page_users_live.moc"

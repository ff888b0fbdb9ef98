/*
 * Feeds station replies, written here as text, to a users page that stays off screen, and checks
 * the records, cards, headings and requests that come out. A fixture stores users, an account and
 * contents in tables under a temporary directory, builds a page on them and collects what the page
 * sends and tells. A test changes the tables or settings first, then lets the fixture log on, open
 * a user and hand over that user's results, in that order, because the page drops results of a
 * user who is not open. After that it works the page's controls, links, notices or animations by
 * direct calls and reads the cards again. Card pointers point into the page's own list, so they
 * are looked up anew after a rebuild.
 */
#include "bw_test_main.h"

#include <memory>

#include "bw4editor/pages/users/bw_page_users.h"
#include "bw_test.h"
#include "bw_test_tips.h"
#include "users_page_fixture.h"

// The shown user's results on the users page, on the shipped texts: the
// station's reply read into records, the results column's groups, heading and
// range, the cards with their sections and panels, and the card links.
namespace {
// Stands between two results of a reply. The parser makes a record of each piece, empty ones too,
// so a reply with two delimiters gives three records and one ending in a delimiter gives a last
// record of defaults.
const QString delimiter = QStringLiteral("bw_2711_result_delim");
// The station settings handed over at log-on. Expected values below rest on them: the long day
// format gives texts such as 2026-03-10 10:05, the colour values turn up in the bars' style
// sheets, and the cancel and resurrect settings of 3 leave a user of type 2 without those panels.
// Some tests edit this text by replacing exact pieces of it, so a change of its wording can make
// such a replacement do nothing.
const QString settings = QStringLiteral(
    "<user_title>Candidate</user_title><tutor_title>Tutor</tutor_title>"
    "<learning_manager_title>Learning manager</learning_manager_title>"
    "<database_manager_title>Database manager</database_manager_title><super_user_title>Super user</super_user_title>"
    "<date_format_long_day>yyyy-MM-dd hh:mm</date_format_long_day><date_format_short>dd/MM/yyyy</date_format_short>"
    "<colour_0><value>aaaaaa</value><label>grey</label></colour_0>"
    "<colour_1><value>00aa00</value><label>green</label></colour_1>"
    "<colour_2><value>cc0000</value><label>red</label></colour_2><can_cancel>3</can_cancel><can_resurrect>3</can_resurrect>");
// Three named levels, each pointing at one of the colours in the settings by number. The level 2
// that a plain result carries reads as Pass and takes colour 1, so its bar is 00aa00, while level
// 1 would take colour 2, cc0000.
const QString pass_categories = QStringLiteral(
    "<pass_category><level_1><result_description>Fail</result_description><colour>2</colour></level_1>"
    "<level_2><result_description>Pass</result_description><colour>1</colour></level_2>"
    "<level_3><result_description>Merit</result_description><colour>1</colour></level_3></pass_category>");

// Builds a user record in account ac-1 whose username is its bwid. The extra elements are added
// after the numbered places are filled, so a percent sign in them is not taken for a place to
// fill.
QString user(const char *bwid, int type, const QString &extra = QString())
{
    return QStringLiteral("<bwid>%1</bwid><user_type>%2</user_type><status>1</status><username>%1</username>"
                          "<first_name>F</first_name><last_name>L</last_name><account_id>ac-1</account_id>")
               .arg(QLatin1String(bwid))
               .arg(type)
           + extra;
}

// Builds an active content record in account ac-1. The tests use c_type 0 for a course, which
// names its exams in linked_content, and 1 for an exam. The pass categories are part of what it
// returns, so a test that needs a content without them writes its record out by hand. Other tests
// turn the status or the account into another by replacing that exact element in the returned
// text.
QString content(const char *bwid, const char *name, int c_type, const QString &extra = QString())
{
    return QStringLiteral("<bwid>%1</bwid><name>%2</name><c_type>%3</c_type><status>1</status>"
                          "<account_id><a>ac-1</a></account_id>")
               .arg(QLatin1String(bwid), QLatin1String(name))
               .arg(c_type)
           + pass_categories + extra;
}

// A result of the content; the extra elements come first, so they win.
QString result(const char *ruid, const char *cid, const QString &extra = QString())
{
    // The filling of places binds to the literal alone and the extra text goes in front untouched.
    // With a pass_level of 1 as extra, the text holds pass_level twice, 1 and then 2, and is read
    // as 1. Without extras the result ran from 10:00 to 11:00 on 10 March 2026 and reached level 2
    // with 5000, which is 50.00 percent in hundredths.
    return extra + QStringLiteral("<ruid>%1</ruid><cid>%2</cid><start_time>20260310100000</start_time>"
                          "<end_time>20260310110000</end_time><percent_int>5000</percent_int>"
                          "<percent_str>50.00</percent_str><pass_level>2</pass_level>")
               .arg(QLatin1String(ruid), QLatin1String(cid));
}

// Puts the user's bwid once, ahead of the first result, and joins the results with the delimiter.
// The parser copies that bwid to the later records, which is how the page can tell whose results
// came.
QString reply(const QString &bwid, const QStringList &results)
{
    return QStringLiteral("<bwid>") + bwid + QStringLiteral("</bwid>") + results.join(delimiter);
}

// A page on the shipped texts with tables of its own: a course holding one
// exam, an exam whose numbers a learning manager may not see, one closed to
// learning managers and one in no course.
class fixture
{
public:
    // Declared before the tables and the page, so it is destroyed after them: members go in
    // reverse order, and the directory has to outlast the tables that work in it.
    QTemporaryDir dir;
    // The page is given plain pointers to these at log-on, and they are declared ahead of it so
    // that the page goes first. The groups table gets no records in this program.
    std::unique_ptr<bw_table> users, accounts, groups, contents;
    std::unique_ptr<bw_page_users> page;
    // Requests the page has emitted, in order. Tests clear it just before the step they check,
    // because log-on and opening a user add requests of their own.
    QStringList sent;
    // Texts the page wanted to tell the user, in order, without the empty ones. Reading the last
    // one needs at least one to be there.
    QStringList messages;

    // Makes the tables, fills them, and then builds the page. The signals are connected before a
    // log-on can happen, so requests made during the log-on are collected too.
    fixture()
    {
        // Gives each table a directory of its own under the temporary one, named like the table.
        // The directory is made first, so the table finds it when it is constructed.
        const auto table = [this](const char *name) {
            QDir().mkpath(dir.path() + QLatin1Char('/') + QLatin1String(name));
            return std::make_unique<bw_table>(nullptr, dir.path() + QLatin1Char('/') + QLatin1String(name) + QLatin1Char('/'),
                                              100, QLatin1String(name), et_plain);
        };
        users = table("users");
        accounts = table("accounts");
        groups = table("usergroups");
        contents = table("content");
        // A super user of type 5, a learning manager of type 3 and two candidates of type 1, all
        // in ac-1. A second candidate is needed to switch from one user's results to another's.
        for (const QString &r : {user("u-super", 5), user("u-lm", 3), user("u-kim", 1), user("u-ann", 1)})
            users->amend_record(r);
        // The one account with a record. Tests that move a user or a content away use ac-2, which
        // has none.
        accounts->amend_record(QStringLiteral("<bwid>ac-1</bwid><name>Main</name>"));
        // Links c-1, so results of that exam stand under the heading Course, while the other exams
        // stored below fall into the group of contents in no course.
        contents->amend_record(content("c-course", "Course", 0, QStringLiteral("<linked_content><c>c-1</c></linked_content>")));
        contents->amend_record(content("c-1", "Exam", 1));
        // Available for review but with its result numbers withheld: a learning manager gets a
        // card of this exam with dashes where the numbers would be.
        contents->amend_record(content("c-hidden", "Hidden", 1,
                                       QStringLiteral("<learning_manager_access><view_result>no</view_result>"
                                                      "<available>review_access</available></learning_manager_access>")));
        // The reverse of the exam above: the numbers would be allowed, but the content is not
        // available, so a learning manager gets no card of it. A super user gets the cards of
        // both.
        contents->amend_record(content("c-closed", "Closed", 1,
                                       QStringLiteral("<learning_manager_access><view_result>yes</view_result>"
                                                      "<available>no</available></learning_manager_access>")));
        // In no course and without access settings. It appears in one group only, which makes it
        // the content to use when a test counts the cards of a single exam.
        contents->amend_record(content("c-2", "Loose", 1));
        // The page has no parent widget, so the pointer held here is its owner.
        page = std::make_unique<bw_page_users>(nullptr, users_page::shipped_spec(), QString());
        // A connection to a lambda without a receiver object is a direct call, so a request is in
        // the list by the time the call that caused it returns and the tests need not wait for it.
        QObject::connect(page.get(), &bw_page_users::call_to_connection_signal,
                         [this](const QString &msg, int) { sent << msg; });
        // Empty messages are dropped, so that a test can compare the list with the texts it
        // expects or take the last one as a real message.
        QObject::connect(page.get(), &bw_page_users::msg_display, [this](const QString &msg) {
            if (!msg.isEmpty())
                messages << msg;
        });
        page->resize(1100, 800);
    }

    // Logs on, shows a user and hands the page that user's results.
    void show(int own_type, const char *own, const char *shown, const QStringList &results,
              const QString &own_extra = QString(), const QString &db_settings = settings)
    {
        // The own record is built afresh from the given type and rights and may differ from the
        // one in the users table: the rights test logs on as u-lm with type 2 or 4, though the
        // table has 3. The settings and tables have to be in place before a user can be opened.
        // The sequence can be run again on the same page, for another log-on or after the tables
        // were amended.
        page->update_settings(db_settings, e_user_type(own_type), user(own, own_type, own_extra), users.get(),
                              accounts.get(), groups.get(), contents.get());
        // Makes the user the shown one and, for a type up to 3, sends the request for results. It
        // has to come before the reply, since a reply is accepted for the user who is open.
        page->display_individual_user(QLatin1String(shown));
        // Plays the station's answer under the same user's bwid. With no results given, the reply
        // is that bwid alone.
        page->data_available_slot(QStringLiteral("individual_results"), reply(QLatin1String(shown), results));
    }

    // Sets the type, both dates and the cancelled box together. Type 0 lists all results, 1 the
    // best of a content and 2 the latest. Dates are written as year, month and day in eight
    // digits, for example 20260310.
    void set_options(int type, const QString &start, const QString &end, bool cancelled)
    {
        // Raised while the four controls change one after the other, and lowered before the
        // rebuild below, which then works from the finished set of options and not from a
        // half-changed one.
        page->block_edits = true;
        page->results_display_type.combo_box->setCurrentIndex(type);
        // A string in another form parses to an invalid date, which the date field ignores, so the
        // former date would stay.
        page->results_start_date.date_edit->setDate(QDate::fromString(start, QStringLiteral("yyyyMMdd")));
        page->results_end_date.date_edit->setDate(QDate::fromString(end, QStringLiteral("yyyyMMdd")));
        page->results_display_cancelled.check_box->setChecked(cancelled);
        page->block_edits = false;
        // Asked for by hand, so the column is rebuilt even when the options given equal the ones
        // already set. Cards looked up before this call must be looked up again.
        page->update_results_display();
    }

    // Looks a text up in the page's own spec, so that expected strings follow the shipped wording
    // and a new wording does not break the tests.
    QString text(const char *key) const { return page->spec.get_string(QLatin1String(key)); }

    // The cards in order: ruid, or "none:" and the content's name for a no-result card.
    QStringList cards() const
    {
        // A card for a content without a result has an empty ruid, and its heading is the name, a
        // dash and the no-result text. The exam Closed without a result is therefore listed as
        // none:Closed followed by that dash and text.
        QStringList listed;
        for (const s_result_display &card : page->result_cards)
            listed << (card.ruid.isEmpty() ? QStringLiteral("none:") + card.head->text() : card.ruid);
        return listed;
    }

    // Returns the first card of the ruid, or null when there is none. An exam of two courses has
    // two cards with one ruid, and the second is not reached this way. An empty ruid finds the
    // first no-result card. The pointer leads into the page's list and is good until the column is
    // cleared or rebuilt; its distance from the start of the list is the index the card's links
    // use.
    const s_result_display *card(const QString &ruid) const
    {
        for (const s_result_display &card : page->result_cards)
            if (card.ruid == ruid)
                return &card;
        return nullptr;
    }
};

// Reads a record's field by name and as text, so that one data table can check fields of different
// types. Numbers come in decimal, flags as 1 or 0, and the decoded answers as UTF-8.
QString field(const s_result_details &r, const QString &name)
{
    const QHash<QString, QString> fields = {
        {"bwid", r.bwid},
        {"ruid", r.ruid},
        {"cid", r.cid},
        {"percent_int", QString::number(r.percent_int)},
        {"percent_str", r.percent_str},
        {"pass_level", QString::number(r.pass_level)},
        {"percent_int_manual", QString::number(r.percent_int_manual)},
        {"pass_level_manual", QString::number(r.pass_level_manual)},
        {"start_time", QString::number(r.start_time)},
        {"end_time", QString::number(r.end_time)},
        {"categories", r.categories},
        {"timed_out", r.timed_out ? "1" : "0"},
        {"cancelled", r.cancelled ? "1" : "0"},
        {"finish_type", QString::number(r.finish_type)},
        {"content_version", QString::number(r.content_version)},
        {"bw_compressed", QString::fromUtf8(r.bw_compressed)},
    };
    // An unknown name gives a question mark, which no row expects, so a misspelt field name fails
    // its row instead of passing as an empty value.
    return fields.value(name, QStringLiteral("?"));
}
}  // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// is not run as a test: it fills the rows for the slot of the same name, which then runs once a
// row. The page tests build their own fixture, so nothing carries over from one to the next or
// from one row to the next.
class test_bw_page_users_results : public QObject
{
    Q_OBJECT

private slots:
    void reply_parser_data();
    void reply_parser();
    void results_are_asked_for_the_shown_user();
    void a_late_reply_for_another_user_is_ignored();
    void groups_list_each_content_once();
    void an_exam_of_two_courses_shows_in_both();
    void options_rebuild_nothing_while_read_only();
    void card_selection_data();
    void card_selection();
    void hidden_numbers_card();
    void cards_of_content_without_pass_categories_are_grey_data();
    void cards_of_content_without_pass_categories_are_grey();
    void card_rows_data();
    void card_rows();
    void panels_by_rights_data();
    void panels_by_rights();
    void cancelled_and_resurrected_rows();
    void amendment_text_escapes_station_values();
    void an_amendment_without_pass_levels_changes_only_the_percent();
    void results_of_content_not_active_are_told_in_the_heading_data();
    void results_of_content_not_active_are_told_in_the_heading();
    void heading_by_type_and_range_data();
    void heading_by_type_and_range();
    void dates_without_the_stations_formats();
    void shortcuts_set_the_range();
    void details_open_and_close_on_a_page_not_shown();
    void a_new_opening_ends_the_running_one();
    void cancel_and_resurrect_requests();
    void a_ruid_with_the_separator_names_its_own_result();
    void clearing_removes_cards_and_marks();
    void the_column_is_rebuilt_at_log_on_and_on_notices_data();
    void the_column_is_rebuilt_at_log_on_and_on_notices();
    void groups_and_membership_compare_whole_ids();
    void an_amended_bar_shows_the_amended_percent();
    void an_opening_gives_the_category_bars_their_height_back();
    void the_started_titles_glow_too();
    void borrowed_settings_apply_to_the_cards();
    void the_heading_is_the_shown_users_own_data();
    void the_heading_is_the_shown_users_own();
    void content_the_station_adds_moves_or_deletes_follows_data();
    void content_the_station_adds_moves_or_deletes_follows();
    void the_cards_links_glow_with_the_heading();
};

// Each row gives a reply, the number of records it must yield, and one field of one record with
// its expected text. Several fields of the same reply take several rows, so that a failure names
// the field.
void test_bw_page_users_results::reply_parser_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    // The record most rows extend. What is appended stays in the same record unless a delimiter
    // comes first.
    const QString one = QStringLiteral("<bwid>u-kim</bwid><ruid>r1</ruid><cid>c-1</cid><percent_int>7250</percent_int>");
    QTest::newRow("no delimiter: one record") << one << 1 << 0 << "ruid" << "r1";
    // The second piece has no bwid of its own and must take the one that stood at the head of the
    // reply.
    QTest::newRow("user on every record") << one + delimiter + QStringLiteral("<ruid>r2</ruid>") << 2 << 1 << "bwid"
                                          << "u-kim";
    // The piece after the last delimiter is empty but still counts, and its fields keep their
    // defaults. For the two manual values the default is -1, meaning not amended, as 0 is a value
    // an amendment can set.
    QTest::newRow("trailing delimiter: empty record") << one + delimiter << 2 << 1 << "percent_int_manual" << "-1";
    QTest::newRow("empty record's level") << one + delimiter << 2 << 1 << "pass_level_manual" << "-1";
    QTest::newRow("empty record's cancel flag") << one + delimiter << 2 << 1 << "cancelled" << "0";
    // Splitting an empty text leaves one empty piece, so even an empty reply yields one record of
    // defaults and not an empty list.
    QTest::newRow("empty reply") << QString() << 1 << 0 << "cid" << "";
    QTest::newRow("empty reply's time") << QString() << 1 << 0 << "start_time" << "0";
    // An amendment down to 0 percent must stay apart from no amendment, which reads as -1.
    QTest::newRow("manual 0 is an amendment") << one + QStringLiteral("<percent_int_manual>0</percent_int_manual>") << 1
                                              << 0 << "percent_int_manual" << "0";
    // A flag is read as a number and set when that number is not 0. The word yes is no number and
    // leaves the flag down, while 2 in the next row raises it.
    QTest::newRow("cancelled yes is no number") << one + QStringLiteral("<cancelled>yes</cancelled>") << 1 << 0
                                                << "cancelled" << "0";
    QTest::newRow("cancelled 2") << one + QStringLiteral("<cancelled>2</cancelled>") << 1 << 0 << "cancelled" << "1";
    QTest::newRow("timed out") << one + QStringLiteral("<timed_out>1</timed_out>") << 1 << 0 << "timed_out" << "1";
    // The level is kept in 16 bits: 65539 is 65536 + 3, so 3 is left.
    QTest::newRow("level keeps 16 bits") << one + QStringLiteral("<pass_level>65539</pass_level>") << 1 << 0
                                         << "pass_level" << "3";
    // With all 16 bits set the signed value is -1, so 65535 reads the same as a level that was not
    // amended.
    QTest::newRow("level 65535 is -1") << one + QStringLiteral("<pass_level_manual>65535</pass_level_manual>") << 1 << 0
                                       << "pass_level_manual" << "-1";
    // The percent is kept in 32 bits: 4294967297 is 2 to the power of 32 plus 1, so 1 is left.
    QTest::newRow("percent keeps 32 bits") << QStringLiteral("<percent_int>4294967297</percent_int>") << 1 << 0
                                           << "percent_int" << "1";
    // A time is a number of fourteen digits, from the year down to the second, and far beyond what
    // 32 bits hold. Cutting it like the percent would ruin every comparison of dates.
    QTest::newRow("64-bit time") << QStringLiteral("<start_time>20260310101112</start_time>") << 1 << 0 << "start_time"
                                 << "20260310101112";
    // Text that is no number must leave -1 in place. Reading it as 0 would turn a damaged value
    // into an amendment to 0 percent.
    QTest::newRow("not a number keeps the default") << QStringLiteral("<percent_int_manual>x</percent_int_manual>") << 1
                                                    << 0 << "percent_int_manual" << "-1";
    // The element carries Base64 and the record holds the decoded bytes, so the comparison is with
    // the plain word.
    QTest::newRow("Base64 answers") << QStringLiteral("<bw_compressed>") + QString::fromLatin1(QByteArray("answers").toBase64())
                                           + QStringLiteral("</bw_compressed>")
                                    << 1 << 0 << "bw_compressed" << "answers";
    // The inner elements stay in the record as text, to be taken apart when the card's category
    // rows are made.
    QTest::newRow("nested text kept") << QStringLiteral("<categories><category><cat_name>A</cat_name></category></categories>")
                                      << 1 << 0 << "categories" << "<category><cat_name>A</cat_name></category>";
    // A record from the middle shows that the pieces keep their order and that ids do not slip
    // over to a neighbour.
    QTest::newRow("three records, middle one") << QStringLiteral("<ruid>a</ruid>") + delimiter + QStringLiteral("<ruid>b</ruid>")
                                                      + delimiter + QStringLiteral("<ruid>c</ruid>")
                                               << 3 << 1 << "ruid" << "b";
}

void test_bw_page_users_results::reply_parser()
{
    QFETCH(QString, data);
    QFETCH(int, count);
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QString, value);
    // The parser is a static function, so no page or fixture is needed here.
    const QList<s_result_details> results = bw_page_users::parse_individual_results(data);
    // Checked ahead of the access by index: a failed comparison leaves the test at once, so a
    // reply with too few records is reported and does not run past the end of the list.
    QCOMPARE(results.size(), count);
    QCOMPARE(field(results.at(index), name), value);
}

void test_bw_page_users_results::results_are_asked_for_the_shown_user()
{
    fixture f;
    // Opening u-kim, of type 1, sends the request during this call; the empty reply that follows
    // does not matter for the check.
    f.show(5, "u-super", "u-kim", {});
    QVERIFY(f.sent.contains(QStringLiteral("<cmd>editor_get_user_results</cmd><bwid>u-kim</bwid>")));
    f.sent.clear();
    // Only users up to a learning manager have results.
    f.page->display_individual_user(QStringLiteral("u-super"));
    // The requests are joined into one text and searched for the command's name, so that a request
    // for results in whatever form would be found. The list's own search compares whole entries.
    QVERIFY(!f.sent.join(QString()).contains(QStringLiteral("editor_get_user_results")));
    f.page->display_individual_user(QStringLiteral("u-lm"));
    // Type 3 is the highest whose results are asked for, so this user marks the upper edge and the
    // super user the first type beyond it.
    QVERIFY(f.sent.contains(QStringLiteral("<cmd>editor_get_user_results</cmd><bwid>u-lm</bwid>")));
}

// Results asked for one user and answered after another was opened belong to
// the first: they must not show under the second's name.
void test_bw_page_users_results::a_late_reply_for_another_user_is_ignored()
{
    fixture f;
    // One result of an exam in a course. The exams without a result get no-result cards, which
    // follow the order of their names and not the order in which they were stored: Closed, Hidden,
    // Loose.
    f.show(5, "u-super", "u-kim", {result("r-kim", "c-1")});
    QCOMPARE(f.cards(), QStringList({"r-kim", "none:Closed - " + f.text("no_result"), "none:Hidden - " + f.text("no_result"),
                                     "none:Loose - " + f.text("no_result")}));
    f.page->display_individual_user(QStringLiteral("u-ann"));
    // The very reply that was accepted a moment ago, now arriving while u-ann is open. The bwid at
    // its head is what gives it away.
    f.page->data_available_slot(QStringLiteral("individual_results"), reply(QStringLiteral("u-kim"), {result("r-kim", "c-1")}));
    QVERIFY(!f.card(QStringLiteral("r-kim")));
    // Nor does a rebuild before the new user's results arrive show the old ones.
    f.page->results_display_cancelled.check_box->setChecked(true);
    QVERIFY(!f.card(QStringLiteral("r-kim")));
    // A reply for the user now open is taken, which shows that the earlier one was turned down for
    // its bwid and not because replies had stopped being heard.
    f.page->data_available_slot(QStringLiteral("individual_results"), reply(QStringLiteral("u-ann"), {result("r-ann", "c-1")}));
    QVERIFY(f.card(QStringLiteral("r-ann")));
    // One record, and it is u-ann's: the new results replace the list and are not added to what
    // was held for u-kim.
    QCOMPARE(f.page->result_records.size(), 1);
    QCOMPARE(f.page->result_records.first().bwid, QStringLiteral("u-ann"));
}

// The course's exam is in the course group only; contents in no course are
// in the unattached group; a result of a course or unknown kind in the rest.
void test_bw_page_users_results::groups_list_each_content_once()
{
    // The four results cover the ways a content can be placed: in a course, in no course, being a
    // course itself, and having no record in the table.
    fixture f;
    f.show(5, "u-super", "u-kim",
           {result("r-1", "c-1"), result("r-2", "c-2"), result("r-course", "c-course"), result("r-gone", "c-none")});
    QStringList headings;
    for (const QPointer<QLabel> &label : std::as_const(f.page->result_group_labels))
        headings << label->text();
    // Each of the three groups has its heading once and in this order: the courses, the contents
    // in no course, and the rest.
    QCOMPARE(headings, QStringList({"Course", f.text("results_unattached"), f.text("results_not_in_course")}));
    QCOMPARE(f.cards().first(), QStringLiteral("r-1"));
    QVERIFY(f.cards().contains(QStringLiteral("r-2")));
    // A result of the course itself is not one of the course's exams, so it goes to the last
    // group, after the no-result cards of the exams in no course.
    QCOMPARE(f.cards().last(), QStringLiteral("r-course"));
    QVERIFY(!f.card(QStringLiteral("r-gone")));
    // The record keeps a mark of its own: 2 after it was given a card, and 0 for the result of
    // c-none, which has no content to show it under.
    for (const s_result_details &r : std::as_const(f.page->result_records))
        QCOMPARE(r.listed, r.cid == QLatin1String("c-none") ? 0 : 2);
}

void test_bw_page_users_results::an_exam_of_two_courses_shows_in_both()
{
    // The second course is stored before the log-on, so the page meets both courses when it first
    // builds the column.
    fixture f;
    f.contents->amend_record(content("c-course2", "Second course", 0, QStringLiteral("<linked_content><c>c-1</c></linked_content>")));
    f.show(5, "u-super", "u-kim", {result("r-1", "c-1")});
    QStringList headings;
    for (const QPointer<QLabel> &label : std::as_const(f.page->result_group_labels))
        headings << label->text();
    QCOMPARE(headings, QStringList({"Course", "Second course", f.text("results_unattached")}));
    // The single record gives two cards, one under each course. A lookup by ruid returns the first
    // of them, so the cards are counted here.
    QCOMPARE(f.cards().count(QStringLiteral("r-1")), 2);
}

void test_bw_page_users_results::options_rebuild_nothing_while_read_only()
{
    fixture f;
    // The rights make the learning manager read-only, and the one result is cancelled, so a
    // rebuild with the cancelled box ticked would show itself by a new card.
    f.show(3, "u-lm", "u-kim", {result("r-1", "c-1", QStringLiteral("<cancelled>1</cancelled>"))},
           QStringLiteral("<edit_rs><read_only>1</read_only></edit_rs>"));
    QVERIFY(!f.card(QStringLiteral("r-1")));
    // The controls are worked directly and not through the fixture's set_options, which ends in a
    // rebuild of its own and would hide what the controls do by themselves.
    f.page->results_display_cancelled.check_box->setChecked(true);
    f.page->results_display_type.combo_box->setCurrentIndex(2);
    QVERIFY(!f.card(QStringLiteral("r-1")));
    // The menu now stands at index 2, the latest results, yet the heading keeps the words for all
    // results. Heading and cards stay as they were built, so they still agree with each other.
    QCOMPARE(f.page->results_heading->text(),
             QLatin1Char(' ') + f.text("results_display_label_text") + f.text("results_display_label_all_results"));
}

void test_bw_page_users_results::card_selection_data()
{
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<QStringList>("cards");
    // These two dates are the page's whole range. A row that is not about dates uses them, so that
    // the range leaves no result out.
    const QString all_start = QStringLiteral("20000101"), all_end = QStringLiteral("21000101");
    // Results of c-2, which is in no course and so appears once. The test picks out its cards by
    // the name Loose.
    const auto r = [](const char *ruid, const QString &extra = QString()) { return result(ruid, "c-2", extra); };
    // Both values come first in the record and win over the defaults of level 2 and 50.00 percent.
    // The percent is given in hundredths, so 8000 is 80.00.
    const auto lp = [](int level, int percent) {
        return QStringLiteral("<pass_level>%1</pass_level><percent_int>%2</percent_int>").arg(level).arg(percent);
    };
    const auto started = [](const char *stamp) {
        return QStringLiteral("<start_time>%1</start_time>").arg(QLatin1String(stamp));
    };
    QTest::newRow("all, in record order") << QStringList{r("a"), r("b")} << 0 << all_start << all_end << false
                                          << QStringList{"a", "b"};
    // Level and percent are weighed together: 95.00 at level 1 wins against 80.00 at level 2,
    // because a lead of fifteen points outdoes one level. A higher level alone does not decide.
    QTest::newRow("best: level outweighs ten points") << QStringList{r("a", lp(2, 8000)), r("b", lp(1, 9500))} << 1
                                                       << all_start << all_end << false << QStringList{"b"};
    // Both weigh the same, and a later record has to be better to take the place of an earlier
    // one.
    QTest::newRow("best: a tie keeps the earlier") << QStringList{r("a", lp(2, 5000)), r("b", lp(2, 5000))} << 1
                                                    << all_start << all_end << false << QStringList{"a"};
    // The percents are equal and b has the lower computed level, 1 against 2. Its amended level of
    // 3 is what puts it ahead, so the comparison uses the amended value where there is one.
    QTest::newRow("best: amended values count") << QStringList{r("a", lp(2, 5000)), r("b", lp(1, 5000) + QStringLiteral(
                                                         "<pass_level_manual>3</pass_level_manual>"))}
                                                << 1 << all_start << all_end << false << QStringList{"b"};
    // Level 0 with 0 percent does not count as a best result, even as the only one. The content
    // then gets its no-result card.
    QTest::newRow("best: key 0 never chosen") << QStringList{r("a", lp(0, 0))} << 1 << all_start << all_end << false
                                              << QStringList{"none"};
    // The latest is found by the start time: b started in March and wins, though c comes after it
    // in the records.
    QTest::newRow("latest") << QStringList{r("a", started("20260101000000")), r("b", started("20260301000000")),
                                           r("c", started("20260201000000"))}
                            << 2 << all_start << all_end << false << QStringList{"b"};
    // Both carry the default start time. As with the best result, an equal one does not replace
    // the one found earlier.
    QTest::newRow("latest: a tie keeps the earlier") << QStringList{r("a"), r("b")} << 2 << all_start << all_end << false
                                                      << QStringList{"a"};
    // The range opens with the first second of its start day, so a start at 23:59:59 on the day
    // before is just outside. The other result started at 10:00 on the day itself.
    QTest::newRow("started the day before is out") << QStringList{r("a", started("20260309235959")), r("b")} << 0
                                                    << "20260310" << all_end << false << QStringList{"b"};
    // The end day counts in full, up to 23:59:59. One second more, in the next row, falls on the
    // following day and is out.
    QTest::newRow("ended at the last second is in") << QStringList{r("a", QStringLiteral("<end_time>20260310235959</end_time>"))}
                                                    << 0 << "20260301" << "20260310" << false << QStringList{"a"};
    QTest::newRow("ended the next day is out") << QStringList{r("a", QStringLiteral("<end_time>20260311000000</end_time>"))}
                                               << 0 << "20260301" << "20260310" << false << QStringList{"none"};
    // An end time of 0 means the exam has not ended. Such a result cannot lie beyond the end of
    // the range and is judged by its start alone.
    QTest::newRow("not ended passes any end") << QStringList{r("a", QStringLiteral("<end_time>0</end_time>"))} << 0
                                              << "20260301" << "20260310" << false << QStringList{"a"};
    QTest::newRow("cancelled hidden") << QStringList{r("a", QStringLiteral("<cancelled>1</cancelled>")), r("b")} << 0
                                      << all_start << all_end << false << QStringList{"b"};
    // The cancelled result would win by far, with level 3 and 90.00 against level 1 and 1.00. It
    // has to be left out before the comparison: choosing first and hiding after would leave no
    // result at all.
    QTest::newRow("cancelled not compared as best") << QStringList{r("a", lp(3, 9000) + QStringLiteral("<cancelled>1</cancelled>")),
                                                                   r("b", lp(1, 100))}
                                                    << 1 << all_start << all_end << false << QStringList{"b"};
    // With the box ticked a cancelled result keeps its place in the record order and is not moved
    // to the end.
    QTest::newRow("cancelled shown") << QStringList{r("a", QStringLiteral("<cancelled>1</cancelled>")), r("b")} << 0
                                     << all_start << all_end << true << QStringList{"a", "b"};
}

// Which results of one content get a card, by type, range and cancelled.
void test_bw_page_users_results::card_selection()
{
    QFETCH(QStringList, results);
    QFETCH(int, type);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(bool, cancelled);
    QFETCH(QStringList, cards);
    fixture f;
    f.show(5, "u-super", "u-kim", results);
    // The results are already on the page, so this rebuild sorts out what is held, and no new
    // reply is needed.
    f.set_options(type, start, end, cancelled);
    QStringList shown;
    // Exams without results have cards as well, so the cards are narrowed to the exam under test.
    // Its no-result card also starts with the name Loose and is listed as none, which tells an
    // empty card from no card at all.
    for (const s_result_display &card : f.page->result_cards) {
        if (!card.head || !card.head->text().startsWith(QLatin1String("Loose")))
            continue;
        shown << (card.ruid.isEmpty() ? QStringLiteral("none") : card.ruid);
    }
    QCOMPARE(shown, cards);
}

// A learning manager may not see this exam's numbers: the card shows dashes,
// a grey empty bar, no categories and no panels, but confidence still shows.
void test_bw_page_users_results::cards_of_content_without_pass_categories_are_grey_data()
{
    // The settings to log on with, and the colour that the bar's style sheet must then name.
    QTest::addColumn<QString>("colours");
    QTest::addColumn<QString>("bar");
    QTest::newRow("the station's grey") << settings << "#aaaaaa";
    // The value aaaaaa is still in the table, now under the label silver. The colour is looked up
    // by its label, so the page finds no grey and has to use its own, c8c8c8.
    QTest::newRow("a table naming no grey")
        << QString(settings).replace(QStringLiteral("<label>grey</label>"), QStringLiteral("<label>silver</label>"))
        << "#c8c8c8";
}

// A result of content without pass categories is drawn grey, with nothing in
// the editor's log and a style sheet Qt can read.
void test_bw_page_users_results::cards_of_content_without_pass_categories_are_grey()
{
    QFETCH(QString, colours);
    QFETCH(QString, bar);
    // Set up before the fixture, so that the log is in place while the page works and can be read
    // back at the end.
    bw_test::fresh_home home;
    home.create_editor_log();
    fixture f;
    // Written out by hand because content() would add the pass categories this test has to do
    // without.
    f.contents->amend_record(QStringLiteral("<bwid>c-plain</bwid><name>Plain</name><c_type>1</c_type><status>1</status>"
                                            "<account_id><a>ac-1</a></account_id>"));
    // Static, since a message handler is a plain function pointer and its lambda can capture
    // nothing. It also outlives the row, so it is emptied before the next one uses it.
    static QStringList warnings;
    warnings.clear();
    // Takes over Qt's messages, among them its complaints about style sheets it cannot parse. The
    // former handler is kept to be put back.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
        warnings << m;
    });
    f.show(5, "u-super", "u-kim", {result("r-p", "c-plain")}, QString(), colours);
    const s_result_display *card = f.card(QStringLiteral("r-p"));
    // Qt reads a style sheet when the widget is polished, which normally happens when it is first
    // shown. The page is not shown here, so the polishing is forced while the handler is still
    // listening.
    if (card)
        card->bar->ensurePolished();
    // Put back before the first check. A failed check returns from the function at once, and the
    // list would otherwise go on swallowing the messages of later tests.
    qInstallMessageHandler(previous);
    // The card is tested for null here and not where it was fetched, so that the handler is
    // restored on this path too.
    QVERIFY(card);
    QVERIFY2(card->bar->styleSheet().contains(bar), qPrintable(card->bar->styleSheet()));
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    // An empty log: a content without pass categories is an ordinary case and not an error to
    // write down.
    QCOMPARE(home.read_editor_log(), QString());
}

void test_bw_page_users_results::hidden_numbers_card()
{
    fixture f;
    // Both results get these same elements, so what differs between the two cards can come only
    // from the access settings of their contents.
    const QString extra = QStringLiteral(
        "<total>7</total><max>10</max><min>0</min><categories><category><cat_name>A</cat_name></category></categories>"
        "<screen_confidence>3,4</screen_confidence><amender><in_username>amy</in_username><in_first_name>Amy</in_first_name>"
        "<in_last_name>Bell</in_last_name></amender><percent_int_manual>6000</percent_int_manual>"
        "<percent_str_manual>60.00</percent_str_manual><custom_result_note>note</custom_result_note>");
    // The right to amend is granted, so a missing amend panel on the hidden card is due to the
    // hidden numbers and not to the rights.
    f.show(3, "u-lm", "u-kim", {result("r-h", "c-hidden", extra), result("r-v", "c-1", extra)},
           QStringLiteral("<edit_rs><can_amend_results>1</can_amend_results></edit_rs>"));
    const s_result_display *hidden = f.card(QStringLiteral("r-h"));
    const s_result_display *shown = f.card(QStringLiteral("r-v"));
    QVERIFY(hidden && shown);
    // The dashes take the place of the amended percent as well as the computed one. On the other
    // card the asterisk marks 60.00 as amended; the computed percent was 50.00.
    QCOMPARE(hidden->percent_label->text(), QStringLiteral("-- %"));
    QCOMPARE(shown->percent_label->text(), QStringLiteral("60.00* %"));
    QCOMPARE(hidden->pass_level_label->text(), QStringLiteral("--"));
    QCOMPARE(shown->pass_level_label->text(), QStringLiteral("Pass"));
    QCOMPARE(hidden->score->text(), QStringLiteral("--"));
    QCOMPARE(shown->score->text(), QStringLiteral("7"));
    // The colour alone would give the pass level away, so the hidden card's bar is grey. The other
    // takes the green of level 2.
    QVERIFY(hidden->bar->styleSheet().contains(QLatin1String("#aaaaaa")));
    QVERIFY(shown->bar->styleSheet().contains(QLatin1String("#00aa00")));
    QVERIFY(!hidden->categories_title && shown->categories_title);
    QVERIFY(hidden->confidence_title && shown->confidence_title);
    // The sentence about the change would name the percents, so it shows dashes, while the person
    // who made the amendment is still named.
    QCOMPARE(hidden->amended_changed->text(), QStringLiteral("--"));
    QCOMPARE(hidden->amender->text(), QStringLiteral("Amy Bell (amy)"));
    QVERIFY(!hidden->amend_title && shown->amend_title);
    QVERIFY(!hidden->notes && shown->notes);
    // The bars run to the effective percent, or to 0 when hidden.
    f.page->animation_group->setCurrentTime(2000);
    // The animation was moved to 2000 milliseconds by hand, where the filling has ended, so the
    // test does not wait for it. The visible bar stops at the amended 6000 and not at the computed
    // 5000.
    QCOMPARE(hidden->bar->value(), 0);
    QCOMPARE(shown->bar->value(), 6000);
    // The learning manager may not see the closed exam: it has no card.
    QVERIFY(!f.cards().contains("none:Closed - " + f.text("no_result")));
}

// The first column is put into an otherwise plain result, the second picks the rows that card_rows
// reads, and the third holds their texts with bars between them. An empty part means an absent row
// or an empty label.
void test_bw_page_users_results::card_rows_data()
{
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("expected");
    // Pause 0 pairs with resume 0 and names who paused. Pause 1 has neither a resume nor a name:
    // it shows as a pause by the candidate, with nothing after it.
    QTest::newRow("pause, resume, pause") << QStringLiteral(
        "<pause_info><pause_0><pause_time>20260310100500</pause_time><inst_fname>Tom</inst_fname><inst_lname>Ray</inst_lname></pause_0>"
        "<resume_0><resume_time>20260310101000</resume_time></resume_0>"
        "<pause_1><pause_time>20260310102000</pause_time></pause_1></pause_info>")
                                          << "pauses" << "2026-03-10 10:05 by Tom Ray|2026-03-10 10:10|2026-03-10 10:20 by the candidate|";
    // The numbering is followed from 0 and ends at the first gap, so a pause 1 without a pause 0
    // gives no rows.
    QTest::newRow("no pause 0, no pause rows") << QStringLiteral(
        "<pause_info><pause_1><pause_time>20260310102000</pause_time></pause_1></pause_info>")
                                               << "pauses" << "";
    // Three parts are read as hours, minutes and seconds. With two parts, as in the next row, it
    // would be open which of them is missing, so the text is shown as it came.
    QTest::newRow("duration") << QStringLiteral("<duration>1:05:09</duration>") << "duration" << "1 h 05 min 09 s";
    QTest::newRow("duration of two parts, as sent") << QStringLiteral("<duration>1:05</duration>") << "duration"
                                                    << "1:05";
    QTest::newRow("no duration") << QStringLiteral("<duration></duration>") << "duration" << "--";
    // The mean is taken over 3 and 4 only, giving 3.50 from 2 screens. The -1 is a screen left
    // unrated and makes the 1 at the end, while the letter and the empty piece after the last
    // comma count as neither.
    QTest::newRow("confidence mean") << QStringLiteral("<screen_confidence>3,4,-1,x,</screen_confidence>") << "confidence"
                                     << "3.50 from 2 rated screens|1";
    QTest::newRow("confidence of one screen") << QStringLiteral("<screen_confidence>3,-1</screen_confidence>")
                                              << "confidence" << "3.00 from 1 rated screen|1";
    // With no rated screen there is nothing to divide by, so a dash stands for the mean and both
    // screens are counted as unrated.
    QTest::newRow("confidence none rated") << QStringLiteral("<screen_confidence>-1,-1</screen_confidence>") << "confidence"
                                           << "- from 0 rated screens|2";
    // Versions are counted from 0 in the record and from 1 on the card.
    QTest::newRow("first version is 1") << QStringLiteral("<content_version>0</content_version>") << "version" << "1";
    QTest::newRow("ended") << QString() << "ended" << "2026-03-10 11:00";
    // An end time of 0 shows as dashes, and the timed-out flag adds the reason. Without that flag
    // the row above shows the plain end time.
    QTest::newRow("not ended, timed out") << QStringLiteral("<end_time>0</end_time><timed_out>1</timed_out>") << "ended"
                                          << "-- (timed out or finished by force)";
    // Finish type 3 brings the rows with the person and the time of the forced finish; type 2 in
    // the next row brings none.
    QTest::newRow("finished by force") << QStringLiteral(
        "<finish_type>3</finish_type><force_finish><ff_first_name>Tom</ff_first_name><ff_last_name>Ray</ff_last_name>"
        "<ff_time>20260310103000</ff_time></force_finish>")
                                       << "force" << "Tom Ray|2026-03-10 10:30";
    QTest::newRow("other finish, no rows") << QStringLiteral("<finish_type>2</finish_type>") << "force" << "";
    // The percent label starts with a blank, and the bar gets the whole number 7500, which runs on
    // the same scale of hundredths as the main bar.
    QTest::newRow("category line") << QStringLiteral(
        "<categories><category><cat_name>Maths</cat_name><cat_score>3</cat_score><cat_max>4</cat_max>"
        "<cat_percent>75.00</cat_percent><cat_percent_int>7500</cat_percent_int></category></categories>")
                                   << "categories" << "Maths|3 out of 4| 75.00|7500";
    // Each marker becomes a line break. The blank in front of a marker is kept, which is why the
    // first two lines end in one.
    QTest::newRow("note of three lines") << QStringLiteral("<custom_result_note>a bwsep62markerb bwsep62markerc</custom_result_note>")
                                         << "note" << "a \nb \nc";
    // No form of id was sent for the verifier, so that part is empty and two bars meet. The person
    // who filled the result in shows as full name with the username in brackets.
    QTest::newRow("verifier and completer") << QStringLiteral(
        "<verifier>Vera</verifier><verifier_explanation>seen</verifier_explanation>"
        "<completer><in_username>kim</in_username><in_first_name>Kim</in_first_name><in_last_name>Lee</in_last_name></completer>")
                                            << "verification" << "Vera||seen|Kim Lee (kim)";
}

// The rows of an opened card, case by case.
void test_bw_page_users_results::card_rows()
{
    QFETCH(QString, extra);
    QFETCH(QString, what);
    QFETCH(QString, expected);
    fixture f;
    f.show(5, "u-super", "u-kim", {result("r", "c-1", extra)});
    const s_result_display *card = f.card(QStringLiteral("r"));
    QVERIFY(card);
    // The card's labels are guarded pointers, and a row the card does not have is null. Reading it
    // as an empty text lets a row of the data expect its absence.
    const auto text = [](const QPointer<QLabel> &label) { return label ? label->text() : QString(); };
    QString got;
    if (what == QLatin1String("pauses")) {
        // Counts the titles of pause rows found among the card's labels, to compare them with the
        // recorded pairs of pause and resume.
        int rows = 0;
        for (const s_paused_display &line : card->pauses)
            got += text(line.paused) + QLatin1Char('|') + text(line.resumed) + QLatin1Char('|');
        // A pause without its resume shows its row but is no recorded line.
        for (QLabel *label : card->card->findChildren<QLabel *>())
            if (label->text() == QLatin1Char(' ') + f.text("paused_title"))
                ++rows;
        // More titles than pairs means one pause is still open. In the first data row there are
        // two titles and one pair, so the text of the open pause is fetched from the labels and
        // added last.
        if (rows > card->pauses.size()) {
            for (QLabel *label : card->card->findChildren<QLabel *>())
                if (label->text().endsWith(f.text("pause_by_user")))
                    got += label->text() + QLatin1Char('|');
        }
    } else if (what == QLatin1String("duration")) {
        got = text(card->duration);
    } else if (what == QLatin1String("confidence")) {
        got = text(card->confidence_ratings) + QLatin1Char('|') + text(card->confidence_unrated);
    } else if (what == QLatin1String("version")) {
        got = text(card->version);
    } else if (what == QLatin1String("ended")) {
        got = text(card->ended);
    } else if (what == QLatin1String("force")) {
        // Both force texts are read only when their title exists. Without it the result stays
        // empty, which is what the row with finish type 2 expects.
        if (card->force_finished_title)
            got = text(card->force_finished_user) + QLatin1Char('|') + text(card->force_finished_at);
    } else if (what == QLatin1String("categories")) {
        // Checked before the first category is taken, since an empty list has no first element.
        QCOMPARE(card->categories.size(), 1);
        const s_category_display &line = card->categories.first();
        got = text(line.name) + QLatin1Char('|') + text(line.score) + QLatin1Char('|') + text(line.percent)
              + QLatin1Char('|') + QString::number(line.bar->value());
    } else if (what == QLatin1String("note")) {
        got = text(card->notes);
        // The record holds the note with its line breaks already in place, so label and record
        // must be equal.
        QCOMPARE(f.page->result_records.first().custom_result_note, got);
    } else if (what == QLatin1String("verification")) {
        // The four parts of this section are joined in the order the data row writes them, with
        // the form of id second.
        got = text(card->verifier) + QLatin1Char('|') + text(card->verifier_form_of_id) + QLatin1Char('|')
              + text(card->verifier_explanation) + QLatin1Char('|') + text(card->filled_in);
    }
    QCOMPARE(got, expected);
    // Every row of the sections waits closed until the card is opened.
    for (const QPointer<QWidget> &widget : card->detail_rows)
        QVERIFY(widget->isHidden());
}

// The rights go into the logged-on user's own record. The expected panels are listed in the order
// in which the test asks for them, so their order matters.
void test_bw_page_users_results::panels_by_rights_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("panels");
    const QString all = QStringLiteral(
        "<edit_rs><can_amend_results>1</can_amend_results></edit_rs>");
    QTest::newRow("learning manager with the amend right") << 3 << all << "u-kim" << "amend resurrect cancel";
    QTest::newRow("learning manager without it") << 3 << QString() << "u-kim" << "resurrect cancel";
    // The settings ask for type 3 to cancel or resurrect, and a tutor is type 2. The amend right
    // is separate and still gives its panel.
    QTest::newRow("tutor, below the cancel setting") << 2 << all << "u-kim" << "amend";
    // A database manager has the amend panel without the right being written in the record.
    QTest::newRow("database manager, every right") << 4 << QString() << "u-kim" << "amend resurrect cancel";
    // Read-only outweighs the right to amend and takes the other two panels away as well.
    QTest::newRow("read only") << 3 << QStringLiteral("<edit_rs><read_only>1</read_only><can_amend_results>1</can_amend_results></edit_rs>")
                               << "u-kim" << "";
    // The shown user is the logged-on one: nobody is offered actions on their own results,
    // whatever the rights say.
    QTest::newRow("own results") << 3 << all << "u-lm" << "";
}

// Which action panels a card offers, by the logged-on user's rights.
void test_bw_page_users_results::panels_by_rights()
{
    QFETCH(int, type);
    QFETCH(QString, rights);
    QFETCH(QString, shown);
    QFETCH(QString, panels);
    fixture f;
    // The logged-on user is u-lm in every row, with the row's type in the own record. The
    // converted name is a temporary that lasts until this call has returned, which is as long as
    // its pointer is used.
    f.show(type, "u-lm", shown.toUtf8().constData(),
           {result("r", "c-1", QStringLiteral("<custom_result_note>n</custom_result_note>"))}, rights);
    const s_result_display *card = f.card(QStringLiteral("r"));
    QVERIFY(card);
    // A panel counts as offered when its title was built, even though it is hidden while the card
    // is closed.
    QStringList offered;
    if (card->amend_title)
        offered << QStringLiteral("amend");
    if (card->resurrect_title)
        offered << QStringLiteral("resurrect");
    if (card->cancel_title)
        offered << QStringLiteral("cancel");
    QCOMPARE(offered.join(QLatin1Char(' ')), panels);
    // The note is never offered on one's own results.
    QCOMPARE(bool(card->notes), shown != QLatin1String("u-lm"));
}

void test_bw_page_users_results::cancelled_and_resurrected_rows()
{
    fixture f;
    // Used for a cancelled result and for one brought back. The elements are the same in both, and
    // it is the cancelled flag that decides whether they tell of a cancellation or of a
    // resurrection.
    const QString canceller = QStringLiteral(
        "<canceller><in_username>amy</in_username><in_first_name>Amy</in_first_name><in_last_name>Bell</in_last_name></canceller>"
        "<cancel_date>20260311090000</cancel_date><cancel_explanation>wrong candidate sat it</cancel_explanation>");
    f.show(5, "u-super", "u-kim",
           {result("r-c", "c-1", QStringLiteral("<cancelled>1</cancelled>") + canceller), result("r-r", "c-2", canceller),
            result("r-n", "c-2", QStringLiteral("<cancelled>1</cancelled>")),
            result("r-a", "c-1",
                   QStringLiteral("<cancelled>1</cancelled><canceller><in_username>admin</in_username></canceller>"
                                  "<cancel_date>20260311090000</cancel_date>")),
            result("r-l", "c-1",
                   QStringLiteral("<cancelled>1</cancelled><canceller><in_username>lee</in_username>"
                                  "<in_last_name>Lee</in_last_name></canceller><cancel_date>20260311090000</cancel_date>"))});
    // The cancelled results have cards only with the box ticked. This rebuilds the column, so the
    // cards are looked up after it.
    f.set_options(0, QStringLiteral("20000101"), QStringLiteral("21000101"), true);
    const s_result_display *cancelled = f.card(QStringLiteral("r-c"));
    const s_result_display *resurrected = f.card(QStringLiteral("r-r"));
    const s_result_display *bare = f.card(QStringLiteral("r-n"));
    QVERIFY(cancelled && resurrected && bare);
    // The detail rows are the widgets that opening the card will show. A panel can be built and
    // yet be missing from them, which is how a card holds both panels but offers one.
    const auto in_details = [](const s_result_display *card, QWidget *widget) {
        return card->detail_rows.contains(QPointer<QWidget>(widget));
    };
    QCOMPARE(cancelled->cancelled_title->text(), f.text("cancelled_title"));
    QCOMPARE(cancelled->cancelled_by->text(), QStringLiteral("Amy Bell (amy)"));
    // A person without a first or last name shows what there is, never blanks.
    QCOMPARE(f.card(QStringLiteral("r-a"))->cancelled_by->text(), QStringLiteral("admin"));
    QCOMPARE(f.card(QStringLiteral("r-l"))->cancelled_by->text(), QStringLiteral("Lee (lee)"));
    QCOMPARE(cancelled->cancelled_date->text(), QStringLiteral("2026-03-11 09:00"));
    QVERIFY(in_details(cancelled, cancelled->cancelled_explanation));
    // A cancelled result can be brought back but not cancelled again, so of its two panels only
    // the one for resurrecting is listed.
    QVERIFY(in_details(cancelled, cancelled->resurrect_title) && !in_details(cancelled, cancelled->cancel_title));
    QVERIFY(cancelled->cancel_title->isHidden());
    // Its level 2 would give green. Being cancelled outweighs the level's colour.
    QVERIFY(cancelled->bar->styleSheet().contains(QLatin1String("#aaaaaa")));
    QCOMPARE(resurrected->cancelled_title->text(), f.text("resurrected_title"));
    QCOMPARE(resurrected->cancelled_by_title->text(), QLatin1Char(' ') + f.text("resurrected_by_title"));
    QVERIFY(in_details(resurrected, resurrected->cancelled_date));
    // The reason belonged to the cancellation. After the resurrection its label still exists but
    // is kept out of the rows, so it stays hidden when the card opens.
    QVERIFY(!in_details(resurrected, resurrected->cancelled_explanation));
    QVERIFY(in_details(resurrected, resurrected->cancel_title) && !in_details(resurrected, resurrected->resurrect_title));
    // A cancelled result is not offered for amending; one brought back is.
    QVERIFY(cancelled->amend_title && !in_details(cancelled, cancelled->amend_title));
    QVERIFY(resurrected->amend_title && in_details(resurrected, resurrected->amend_title));
    // Marked cancelled but with no canceller: no cancellation rows.
    QVERIFY(!in_details(bare, bare->cancelled_title));
    // Opening shows the rows in the list, and only those.
    f.page->individual_result_expand(QString::number(int(resurrected - f.page->result_cards.constData())));
    // Both widgets exist on this card. The one in the list has been shown by the opening and the
    // one outside it has not.
    QVERIFY(!resurrected->cancelled_date->isHidden());
    QVERIFY(resurrected->cancelled_explanation->isHidden());
}

// The change text is rich text: the station's values in it are escaped, and
// the other labels show station text as plain text.
void test_bw_page_users_results::amendment_text_escapes_station_values()
{
    fixture f;
    // The name and one level name contain markup, and the level name also holds the word that the
    // change sentence uses as its own place to fill. This catches a page that fills the sentence
    // twice or shows the name as rich text.
    f.contents->amend_record(QStringLiteral("<bwid>c-3</bwid><name><i>Exam</i></name><c_type>1</c_type><status>1</status>"
                                            "<account_id><a>ac-1</a></account_id><pass_category><level_2><result_description>"
                                            "Pass</result_description></level_2><level_3><result_description><u>Merit</u> __pass_level__"
                                            "</result_description></level_3></pass_category>"));
    // The amended percent comes as the number 100 and, in its text form, as an image element. The
    // two disagree on purpose, to show which one the page uses.
    f.show(5, "u-super", "u-kim",
           {result("r", "c-3",
                   QStringLiteral("<amender><in_username>a</in_username><in_first_name>&lt;b&gt;</in_first_name></amender>"
                                  "<percent_int_manual>100</percent_int_manual><percent_str_manual><img src=x></percent_str_manual>"
                                  "<pass_level_manual>3</pass_level_manual><amender_explanation><b>x</b></amender_explanation>"
                                  "<ip_address><img src=x>10.0.0.1</ip_address>"))});
    const s_result_display *card = f.card(QStringLiteral("r"));
    QVERIFY(card);
    // The address the station gives is shown as given, in the tip too.
    QVERIFY2(bw_test::tip_as_read(card->started_title->toolTip()).endsWith(QLatin1String(" <img src=x>10.0.0.1")),
             qPrintable(card->started_title->toolTip()));
    // The sentence is rich text because it sets the new value in bold, so what goes into it from
    // outside must be escaped first.
    const QString changed = card->amended_changed->text();
    QCOMPARE(card->amended_changed->textFormat(), Qt::RichText);
    // The amended percent is the station's number in the computed one's
    // form; its text is not shown at all.
    QVERIFY2(changed.contains(QLatin1String("1.00 %")), qPrintable(changed));
    QVERIFY(!changed.contains(QLatin1String("img")));
    // The author's level name stays as written, the sentence's own words in it too.
    QVERIFY2(changed.contains(QLatin1String("&lt;u&gt;Merit&lt;/u&gt; __pass_level__")), qPrintable(changed));
    QVERIFY(!changed.contains(QLatin1String("<u>")));
    QCOMPARE(card->head->textFormat(), Qt::PlainText);
    // A plain text label needs no escaping, and the name appears with its brackets as written.
    QCOMPARE(card->head->text(), QStringLiteral("<i>Exam</i>"));
    QCOMPARE(card->percent_label->textFormat(), Qt::PlainText);
    QCOMPARE(card->amended_explanation->textFormat(), Qt::PlainText);
    QCOMPARE(card->amender->textFormat(), Qt::PlainText);
    // A manual pass level equal to the automatic one adds nothing.
    f.page->data_available_slot(QStringLiteral("individual_results"),
                                reply(QStringLiteral("u-kim"),
                                      {result("r", "c-3",
                                              QStringLiteral("<amender><in_username>a</in_username></amender>"
                                                             "<pass_level_manual>2</pass_level_manual>"))}));
    // Looked up anew because the second reply rebuilt the column. The computed level is 2 as well
    // and no percent was amended, so there is no change to tell.
    QCOMPARE(f.card(QStringLiteral("r"))->amended_changed->text(), QString());
}

// A content without named pass levels: its amend menu offers the levels by
// number, the result's own chosen, so an amendment of the percent leaves the
// level alone, and the card names levels by number.
void test_bw_page_users_results::an_amendment_without_pass_levels_changes_only_the_percent()
{
    fixture f;
    // Without pass categories there are no names and no highest level to go by, so the page has to
    // find other words for the menu and the card.
    f.contents->amend_record(QStringLiteral("<bwid>c-bare</bwid><name>Bare</name><c_type>1</c_type><status>1</status>"
                                            "<account_id><a>ac-1</a></account_id>"));
    f.show(5, "u-super", "u-kim", {result("r-b", "c-bare", QStringLiteral("<pass_level>1</pass_level>"
                                                                           "<percent_int>7500</percent_int>"
                                                                           "<percent_str>75.00</percent_str>"))});
    const s_result_display *card = f.card(QStringLiteral("r-b"));
    QVERIFY(card && card->amend_pass_level && card->amend_percent && card->amend_explanation);
    // Five entries are offered, and the one chosen at the start is the result's own level. Were
    // another chosen, sending an amended percent would change the level along with it.
    QCOMPARE(card->amend_pass_level->count(), 5);
    QCOMPARE(card->amend_pass_level->currentText(), QStringLiteral("level 1"));
    QCOMPARE(card->pass_level_label->text(), QStringLiteral("level 1"));
    // The field takes whole points and the request carries hundredths: 80 becomes 8000.
    card->amend_percent->setValue(80);
    card->amend_explanation->setText(QStringLiteral("Marked again by hand"));
    f.sent.clear();
    // The link's text is the card's index in the page's list, worked out from the pointer's
    // distance from the first card.
    f.page->individual_result_amend(QString::number(int(card - f.page->result_cards.constData())));
    QCOMPARE(f.sent.size(), 1);
    QVERIFY2(f.sent.first().contains(QStringLiteral("<percent_int_manual>8000</percent_int_manual>")), qPrintable(f.sent.first()));
    // The level was left at 1, its computed value, so the request says nothing about it and the
    // station keeps it.
    QVERIFY2(!f.sent.first().contains(QStringLiteral("pass_level_manual")), qPrintable(f.sent.first()));

    // The station's answer: the percent as the computed one is shown, and no
    // sentence about a level.
    f.page->data_available_slot(QStringLiteral("db_amend_result"),
                                QStringLiteral("<success>1</success><ruid>r-b</ruid><percent_int_manual>8000</percent_int_manual>"
                                               "<percent_str_manual>80</percent_str_manual><amender><in_username>a</in_username>"
                                               "</amender><amender_explanation>Marked again by hand</amender_explanation>"));
    // The station's text was 80, but the label shows 80.00, made from the number 8000 in the form
    // the computed percent has. The card pointer fetched earlier is still good, as an accepted
    // amendment changes the card in place.
    QCOMPARE(card->percent_label->text(), QStringLiteral("80.00* %"));
    // The shipped sentence is filled here by hand. The shorter place name does not occur inside
    // the longer one, so the order of the two replacements makes no difference.
    QCOMPARE(card->amended_changed->text(),
             f.text("percentage_changed").replace(QStringLiteral("__percent__"), QStringLiteral("75.00"))
                 .replace(QStringLiteral("__percent_manual__"), QStringLiteral("80.00")));
    // A level amended elsewhere is told by numbers, not by empty names.
    f.page->data_available_slot(QStringLiteral("individual_results"),
                                reply(QStringLiteral("u-kim"),
                                      {result("r-b", "c-bare",
                                              QStringLiteral("<pass_level>1</pass_level><pass_level_manual>2</pass_level_manual>"
                                                             "<amender><in_username>a</in_username></amender>"))}));
    // The reply just given rebuilt the column, and the earlier pointer must not be used any more.
    const s_result_display *again = f.card(QStringLiteral("r-b"));
    QVERIFY(again);
    QCOMPARE(again->pass_level_label->text(), QStringLiteral("level 2"));
    QCOMPARE(again->amended_changed->text(), QStringLiteral("Result from level 1 to <b>level 2</b>."));
}

void test_bw_page_users_results::results_of_content_not_active_are_told_in_the_heading_data()
{
    QTest::addColumn<QStringList>("results");
    // How many of the results find no card because their content is inactive or not in the table.
    QTest::addColumn<int>("hidden");
    QTest::newRow("all shown") << QStringList{result("r-1", "c-1")} << 0;
    QTest::newRow("one of inactive content") << QStringList{result("r-1", "c-1"), result("r-off", "c-off")} << 1;
    QTest::newRow("two: inactive and unknown content")
        << QStringList{result("r-1", "c-1"), result("r-off", "c-off"), result("r-gone", "c-gone")} << 2;
}

// The station sent more results than the groups list: the heading does not
// say "all results" over fewer without saying how many are not shown.
void test_bw_page_users_results::results_of_content_not_active_are_told_in_the_heading()
{
    QFETCH(QStringList, results);
    QFETCH(int, hidden);
    fixture f;
    // The status is changed by replacing its exact element, since content() writes an active
    // record.
    QString inactive = content("c-off", "Old exam", 1);
    inactive.replace(QStringLiteral("<status>1</status>"), QStringLiteral("<status>0</status>"));
    f.contents->amend_record(inactive);
    f.show(5, "u-super", "u-kim", results);
    // The records without a card are kept as well. They are what the count in the heading is made
    // from.
    QCOMPARE(f.page->result_records.size(), results.size());
    QCOMPARE(f.cards().filter(QStringLiteral("r-")).size(), results.size() - hidden);
    QString expected = QLatin1Char(' ') + f.text("results_display_label_text") + f.text("results_display_label_all_results");
    // With nothing hidden the heading ends after the words for all results; a count of 0 is not
    // mentioned. The wording for a count comes from the page's spec.
    if (hidden > 0)
        expected += f.page->spec.get_count_string(QStringLiteral("results_hidden_inactive"), hidden);
    QCOMPARE(f.page->results_heading->text(), expected);
    // Looks for the number itself, so that a shipped text without a place for the count would fail
    // here, though it would pass the comparison above.
    QVERIFY(hidden == 0 || f.page->results_heading->text().contains(QString::number(hidden)));
}

void test_bw_page_users_results::heading_by_type_and_range_data()
{
    // The type is the index in the menu. The last column is what the heading adds after the comma,
    // and is empty when the whole range is set.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("range");
    QTest::newRow("all, whole range") << 0 << "20000101" << "21000101" << "";
    // The station's short form is dd/MM/yyyy: the heading's days read as the
    // From and To fields beside it show them.
    QTest::newRow("best, since") << 1 << "20260301" << "21000101" << "since 2026-03-01";
    QTest::newRow("latest, from to") << 2 << "20260301" << "20260331" << "from 2026-03-01 to 2026-03-31";
    // Only the bound that differs from the whole range is named: here the start is still
    // 2000-01-01, so the heading gives the end alone.
    QTest::newRow("all, up to") << 0 << "20000101" << "20260331" << "up to 2026-03-31";
    // An end of exactly 2100-01-01 stands for no end. One day later it is a date like another and
    // is named.
    QTest::newRow("an end after 2100 is an end") << 0 << "20000101" << "21000102" << "up to 2100-01-02";
}

void test_bw_page_users_results::heading_by_type_and_range()
{
    QFETCH(int, type);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, range);
    fixture f;
    f.show(5, "u-super", "u-kim", {});
    f.set_options(type, start, end, false);
    // Ordered like the entries of the menu, so that the type serves as the index.
    const char *type_keys[] = {"results_display_label_all_results", "results_display_label_best_results",
                               "results_display_label_latest_results"};
    QString expected = QLatin1Char(' ') + f.text("results_display_label_text") + f.text(type_keys[type]);
    if (!range.isEmpty())
        expected += QStringLiteral(", ") + range;
    QCOMPARE(f.page->results_heading->text(), expected);
    // The heading's last date must read the same as the field it came from. The rows with an open
    // end are left out, because their heading ends in the start date or in no date.
    if (end != QLatin1String("21000101"))
        QVERIFY(expected.endsWith(f.page->results_end_date.date_edit->text()));
}

// A station whose settings name no date formats: the heading's dates use
// ours rather than showing nothing.
void test_bw_page_users_results::dates_without_the_stations_formats()
{
    QString bare = settings;
    // Takes both date formats out of the settings by pattern, whatever formats they hold.
    bare.remove(QRegularExpression(QStringLiteral("<date_format_[a-z_]+>[^<]*</date_format_[a-z_]+>")));
    // Makes sure the pattern did its work. Otherwise the test would go on with the station's
    // formats and prove nothing.
    QVERIFY(!bare.contains(QStringLiteral("date_format")));
    fixture f;
    f.show(5, "u-super", "u-kim", {}, QString(), bare);
    f.set_options(1, QStringLiteral("20260301"), QStringLiteral("21000101"), false);
    QVERIFY2(f.page->results_heading->text().endsWith(QStringLiteral(", since 2026-03-01")),
             qPrintable(f.page->results_heading->text()));
}

void test_bw_page_users_results::shortcuts_set_the_range()
{
    fixture f;
    // The result started in 2020 and ended in 2026. Its start is what takes it out of a range of
    // the last seven days.
    f.show(5, "u-super", "u-kim", {result("r-old", "c-2", QStringLiteral("<start_time>20200101000000</start_time>"))});
    QComboBox *menu = f.page->results_shortcut.combo_box;
    // The entries are found by the text stored with them, which is the number of days to go back,
    // and not by their place in the menu.
    menu->setCurrentIndex(menu->findData(QStringLiteral("7")));
    QCOMPARE(f.page->results_end_date.date_edit->date(), QDate::currentDate());
    QCOMPARE(f.page->results_start_date.date_edit->date(), QDate::currentDate().addDays(-7));
    QVERIFY(!f.card(QStringLiteral("r-old")));
    // The value -1 stands for the whole range and sets the same two dates that the heading treats
    // as no bounds.
    menu->setCurrentIndex(menu->findData(QStringLiteral("-1")));
    QCOMPARE(f.page->results_start_date.date_edit->date(), QDate(2000, 1, 1));
    QCOMPARE(f.page->results_end_date.date_edit->date(), QDate(2100, 1, 1));
    QVERIFY(f.card(QStringLiteral("r-old")));
    // An entry whose data is 0 changes nothing.
    f.page->results_start_date.date_edit->setDate(QDate(2019, 5, 5));
    menu->setCurrentIndex(menu->findData(QStringLiteral("0")));
    // The start was moved to a date that neither of the other shortcuts sets, so an entry that
    // changed the range would show here.
    QCOMPARE(f.page->results_start_date.date_edit->date(), QDate(2019, 5, 5));
}

// The page is never shown here, so no widget of it is visible: whether a
// card is open must be read from its own hidden flag.
void test_bw_page_users_results::details_open_and_close_on_a_page_not_shown()
{
    fixture f;
    f.show(5, "u-super", "u-kim", {result("r", "c-1")});
    QVERIFY(!f.page->isVisible());
    const s_result_display *card = f.card(QStringLiteral("r"));
    // The index that the card's links carry. It stays right as long as the column is not rebuilt,
    // which opening and closing do not do.
    const QString index = QString::number(int(card - f.page->result_cards.constData()));
    QVERIFY(card->marks_title->isHidden());
    f.page->individual_result_expand(index);
    QVERIFY(!card->marks_title->isHidden());
    // The widgets listed here wait to be hidden when an animation ends. After an opening there are
    // none.
    QVERIFY(f.page->collapsing_widgets.isEmpty());
    f.page->individual_result_cancel_expand(index);
    // The cancel panel opens by a link of its own, on a card that is already open.
    QVERIFY(!card->cancel_explanation->isHidden());
    // Closing hides the panels at once and the rows when the animation ends.
    f.page->individual_result_expand(index);
    // The same call closes a card that is open. The panel goes at once, while the ordinary rows
    // shrink first and are noted for hiding at the end.
    QVERIFY(card->cancel_explanation->isHidden());
    QVERIFY(f.page->collapsing_widgets.contains(QPointer<QWidget>(card->marks_title.data())));
    // Moves the animation to its end by hand; the check after it allows the event loop some turns
    // to hide the rows.
    f.page->animation_group->setCurrentTime(f.page->animation_group->duration());
    QTRY_VERIFY(card->marks_title->isHidden());
    // Links that name no card do nothing.
    for (const char *link : {"3", "-1", "x", ""})
        f.page->individual_result_expand(QLatin1String(link));
    QVERIFY(card->marks_title->isHidden());
}

// Clicks that come faster than the animations: each one finishes the last,
// so no bar stays part-filled and no row stays a pixel high or half closed.
void test_bw_page_users_results::a_new_opening_ends_the_running_one()
{
    fixture f;
    // Two results of one exam give two cards, so an opening on one can run into an opening on the
    // other.
    f.show(5, "u-super", "u-kim", {result("r1", "c-1"), result("r2", "c-1")});
    const s_result_display *first = f.card(QStringLiteral("r1"));
    const s_result_display *second = f.card(QStringLiteral("r2"));
    const QString one = QString::number(int(first - f.page->result_cards.constData()));
    const QString two = QString::number(int(second - f.page->result_cards.constData()));
    f.page->individual_result_expand(one);
    // The filling of the bars had just begun when the card was opened. It is finished at once, so
    // the bar stands at its 5000 and not somewhere on the way.
    QCOMPARE(first->bar->value(), 5000);
    f.page->individual_result_expand(two);
    // Opening the second card ends the growth of the first one's rows, which stand at their full
    // height limit of 30.
    QCOMPARE(first->marks_title->maximumHeight(), 30);
    // The second card is open, so this closes it. The next call closes the first card and must
    // complete the second one's closing before starting its own.
    f.page->individual_result_expand(two);
    f.page->individual_result_expand(one);
    QVERIFY(second->marks_title->isHidden());
    // A closed row is left at a limit of 1, from which the next opening can grow it again.
    QCOMPARE(second->marks_title->maximumHeight(), 1);
    // Nothing comes after the last closing to finish it, so it is run to its end here.
    f.page->animation_group->setCurrentTime(f.page->animation_group->totalDuration());
    QVERIFY(first->marks_title->isHidden());
}

void test_bw_page_users_results::cancel_and_resurrect_requests()
{
    fixture f;
    f.show(5, "u-super", "u-kim", {result("r", "c-1")});
    const s_result_display *card = f.card(QStringLiteral("r"));
    const QString index = QString::number(int(card - f.page->result_cards.constData()));
    // A link is the card's index, the ruid and the action, with bwsep between them. Here the ruid
    // is the single letter r, and action 1 cancels while 0 resurrects.
    const QString cancel = index + QStringLiteral("bwsepr") + QStringLiteral("bwsep1");
    f.sent.clear();
    // Blanks are no reason: fourteen letters padded with blanks are refused.
    card->cancel_explanation->setText(QStringLiteral("  fourteen chars  "));
    // Without the outer blanks the reason has 14 characters, one short of the 15 that are accepted
    // further down.
    f.page->individual_result_cancel_resurrect(cancel);
    QVERIFY(f.sent.isEmpty());
    QCOMPARE(f.messages.last(), f.text("cancel_result_no_explanation"));
    // Long enough, so the refusal can come only from the markup and has a message of its own.
    card->cancel_explanation->setText(QStringLiteral("a reason <b>with</b> markup"));
    f.messages.clear();
    f.page->individual_result_cancel_resurrect(cancel);
    QVERIFY(f.sent.isEmpty());
    QCOMPARE(f.messages, QStringList({f.text("cancel_result_markup_refused")}));
    // Blanks at the ends are cut and the two inside become one, which leaves exactly 15
    // characters: 7, a blank and 7.
    card->cancel_explanation->setText(QStringLiteral(" fifteen  letters "));
    f.page->individual_result_cancel_resurrect(cancel);
    QCOMPARE(f.sent, QStringList({"<cmd>cancel_resurrect_result</cmd><action>1</action><ubwid>u-kim</ubwid><ruid>r</ruid>"
                                  "<explanation>fifteen letters</explanation>"}));
    // The box still holds the cancellation's reason: the resurrection, which
    // has none of its own, does not send it again.
    f.page->individual_result_cancel_resurrect(index + QStringLiteral("bwseprbwsep0"));
    // The explanation goes out empty, though the box was not cleared after the cancellation.
    QCOMPARE(f.sent.last(), QStringLiteral("<cmd>cancel_resurrect_result</cmd><action>0</action><ubwid>u-kim</ubwid>"
                                           "<ruid>r</ruid><explanation></explanation>"));
    // An unknown ruid or action, or another card's ruid, sends nothing.
    f.sent.clear();
    f.page->individual_result_cancel_resurrect(index + QStringLiteral("bwsepnonebwsep0"));
    f.page->individual_result_cancel_resurrect(index + QStringLiteral("bwseprbwsep2"));
    // The ruid in the link has to be that of the card at the index, and the action has to be 0 or
    // 1. The first link fails on the ruid and the second on the action.
    QVERIFY(f.sent.isEmpty());
}

// A ruid holding the link separator still names its own result only.
void test_bw_page_users_results::a_ruid_with_the_separator_names_its_own_result()
{
    fixture f;
    // The ruid rbwsep1 is chosen so that cutting the link at every separator would read ruid r and
    // action 1, a valid link for the other result. The page has to take the index before the first
    // separator and the action after the last.
    f.show(5, "u-super", "u-kim", {result("r", "c-1"), result("rbwsep1", "c-1")});
    const s_result_display *card = f.card(QStringLiteral("rbwsep1"));
    QVERIFY(card);
    f.sent.clear();
    card->cancel_explanation->setText(QStringLiteral("a long enough reason"));
    // Uses the id the page itself gave the link, so that the building and the reading of the link
    // are tested together.
    emit card->cancel_link->clicked(card->cancel_link->id);
    QCOMPARE(f.sent, QStringList({"<cmd>cancel_resurrect_result</cmd><action>1</action><ubwid>u-kim</ubwid>"
                                  "<ruid>rbwsep1</ruid><explanation>a long enough reason</explanation>"}));
}

void test_bw_page_users_results::clearing_removes_cards_and_marks()
{
    fixture f;
    f.show(5, "u-super", "u-kim", {result("r", "c-1")});
    // Guarded pointers to the widgets themselves, not to the card in the list. They turn null when
    // Qt deletes the widgets, which is how the end of the widgets is seen.
    const QPointer<QWidget> widget = f.card(QStringLiteral("r"))->card;
    const QPointer<QLabel> heading = f.page->result_group_labels.first();
    QVERIFY(widget && heading);
    f.page->clear_results_display();
    QVERIFY(f.page->result_cards.isEmpty() && f.page->result_group_labels.isEmpty());
    // The marks of contents and records go back to 0, so that the next build starts from nothing
    // listed.
    for (const s_users_content &content : std::as_const(f.page->content_list))
        QCOMPARE(content.listed, 0);
    // The record is still held: clearing the display removes cards and headings but keeps the
    // results for a rebuild.
    QCOMPARE(f.page->result_records.first().listed, 0);
    // The widgets may be deleted only when the event loop runs, so the check is repeated for a
    // while.
    QTRY_VERIFY(!widget && !heading);
    // The column keeps one stretch however often it is cleared.
    const int items = f.page->results_layout->count();
    f.page->clear_results_display();
    f.page->clear_results_display();
    // A stretch added at each clearing would make the layout's count grow by one a call.
    QCOMPARE(f.page->results_layout->count(), items);
    // Logging off takes the results and their cards off the page.
    f.page->update_results_display();
    // The cards come back from the records that were kept. The clearing at log-off, next, has to
    // drop the records too, or one user's results could be rebuilt after another logs on.
    QVERIFY(!f.page->result_cards.isEmpty());
    f.page->clear();
    QVERIFY(f.page->result_cards.isEmpty() && f.page->result_records.isEmpty());
}

void test_bw_page_users_results::the_column_is_rebuilt_at_log_on_and_on_notices_data()
{
    // Names the event that the test plays. An empty head means that no cards are to be left.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("head");     // the shown result's card
    QTest::addColumn<QString>("heading");  // its group, a text key when it starts with "!"
    // A log-on closes the view: no cards of the user shown before stay.
    QTest::newRow("log-on") << "log-on" << "" << "";
    QTest::newRow("the exam renamed") << "content" << "Final exam" << "Course";
    // The exam stays in ac-1 while its candidate goes to ac-2. The result is still shown, but no
    // longer under the course: it moves to the group for the rest.
    QTest::newRow("the shown user moved to another account") << "account" << "Exam" << "!results_not_in_course";
    // A notice about someone else must leave the shown user's cards as they were.
    QTest::newRow("another user moved") << "other user" << "Exam" << "Course";
}

// The cards follow the contents and the shown user's account without a new
// request: a log-on and the station's change notices rebuild the column.
void test_bw_page_users_results::the_column_is_rebuilt_at_log_on_and_on_notices()
{
    QFETCH(QString, change);
    QFETCH(QString, head);
    QFETCH(QString, heading);
    fixture f;
    f.show(5, "u-super", "u-kim", {result("r-1", "c-1")});
    QCOMPARE(f.card(QStringLiteral("r-1"))->head->text(), QStringLiteral("Exam"));
    // Writes a change notice for one field: the record's bwid, the name of the changed tag, and
    // the new value within that tag. The value is put between two filled texts and not through a
    // numbered place, so a percent sign in it is left alone.
    const auto notice = [](const char *bwid, const char *tag, const QString &value) {
        return QStringLiteral("<bwid>%1</bwid><tags_changed><tag>%2</tag></tags_changed><data_changed><%2>")
                   .arg(QLatin1String(bwid), QLatin1String(tag))
               + value + QStringLiteral("</%1></data_changed>").arg(QLatin1String(tag));
    };
    // The station is not asked again: the column is built from what is held.
    f.sent.clear();
    if (change == QLatin1String("log-on")) {
        // A second log-on on the same page without opening a user after it, so that what is left
        // on the page comes from the log-on alone.
        f.page->update_settings(settings, ut_super_user, user("u-super", 5), f.users.get(), f.accounts.get(),
                                f.groups.get(), f.contents.get());
    } else if (change == QLatin1String("content")) {
        // Stored by the connection before it tells the pages.
        bw_string record(f.contents->get_record(QStringLiteral("c-1")));
        record.set(QStringLiteral("name"), QStringLiteral("Final exam"));
        f.contents->amend_record(record.text);
        // The two lists run side by side: the name of the table, then the notice about it. The new
        // name also has to be in the table by now, as it was stored just before.
        f.page->update_data({QStringLiteral("content_records")}, {notice("c-1", "name", QStringLiteral("Final exam"))});
    } else {
        // Stored by the connection before it tells the pages.
        const char *moved = change == QLatin1String("account") ? "u-kim" : "u-ann";
        bw_string record(f.users->get_record(QLatin1String(moved)));
        // Moves the user to an account that has no record and holds none of the contents.
        record.set(QStringLiteral("account_id"), QStringLiteral("ac-2"));
        f.users->amend_record(record.text);
        f.page->update_data({QStringLiteral("users")}, {notice(moved, "account_id", QStringLiteral("ac-2"))});
    }
    // Opening a user would send this request, so its absence shows that the rebuild used the
    // results already held.
    QVERIFY(f.sent.filter(QStringLiteral("editor_get_user_results")).isEmpty());
    // After a log-on there is no card to look at, so this case is checked and left here.
    if (head.isEmpty()) {
        QVERIFY(f.page->result_cards.isEmpty() && f.page->result_records.isEmpty());
        return;
    }
    QVERIFY(f.card(QStringLiteral("r-1")));
    QCOMPARE(f.card(QStringLiteral("r-1"))->head->text(), head);
    QVERIFY(!f.page->result_group_labels.isEmpty());
    QCOMPARE(f.page->result_group_labels.first()->text(),
             heading.startsWith(QLatin1Char('!')) ? f.text(heading.mid(1).toLatin1().constData()) : heading);
}

// The cards' links glow with the results heading, step by step.
void test_bw_page_users_results::the_cards_links_glow_with_the_heading()
{
    fixture f;
    f.show(5, "u-super", "u-kim", {result("r-1", "c-1")});
    // The glow runs on a timer. The test makes its steps by calling the slot, so the number of
    // steps is certain and nothing depends on time.
    QVERIFY(f.page->link_glow_timer->isActive());
    const s_result_display *card = f.card(QStringLiteral("r-1"));
    QVERIFY(card && card->head && card->cancel_title && card->amend_link);
    // Six steps bring the colour to a00000, which the heading and the links must have reached
    // together.
    for (int tick = 0; tick < 6; ++tick)
        f.page->link_glow_slot();
    const QString glowing = QStringLiteral("color: #a00000;");
    QCOMPARE(f.page->results_heading->styleSheet(), glowing);
    // Links of the card itself and of its closed panels are included, so a panel opened during the
    // glow has the right colour from the start.
    for (const bw_label *link : {card->head.data(), card->cancel_title.data(), card->cancel_link.data(),
                                 card->amend_title.data(), card->amend_link.data()})
        QCOMPARE(link->styleSheet(), glowing);
    // The heading of a content without a result is no link, and does not glow.
    const s_result_display *none = f.card(QString());
    // An empty ruid finds the first no-result card, whose heading leads nowhere.
    QVERIFY(none && none->head && !none->head->is_link);
    QCOMPARE(none->head->styleSheet(), QString());
    // The slot stops the timer itself when the glow is over, and that ends this loop. The links
    // are left black.
    while (f.page->link_glow_timer->isActive())
        f.page->link_glow_slot();
    QCOMPARE(card->head->styleSheet(), QStringLiteral("color: #000000;"));
}

// "c-1" is not "c-10": a course linking "c-10" holds no result of "c-1",
// and a user linked to "c-10" is not a member of "c-1".
void test_bw_page_users_results::groups_and_membership_compare_whole_ids()
{
    fixture f;
    // Replaces the fixture's course, so that it links c-10 and no longer c-1. One id is the
    // beginning of the other, which a plain text search would take for a match.
    f.contents->amend_record(content("c-course", "Course", 0, QStringLiteral("<linked_content><c>c-10</c></linked_content>")));
    f.contents->amend_record(content("c-10", "Tenth", 1));
    // With this setting a learning manager sees the content for users who are linked to it, so
    // membership decides whether the card appears.
    f.contents->amend_record(content("c-1", "Exam", 1, QStringLiteral("<learning_manager_access><view_result>yes</view_result>"
                                                                      "<available>see_individual_membership</available>"
                                                                      "</learning_manager_access>")));
    f.users->amend_record(user("u-kim", 1, QStringLiteral("<linked_content><c>c-10</c></linked_content>")));
    // The super user sees every result: the one of "c-1" stands in the
    // group of contents in no course.
    f.show(5, "u-super", "u-kim", {result("r-1", "c-1")});
    // Walks down the column and remembers the last group heading passed. When the result's card is
    // reached, that heading is the group it stands in.
    QString heading;
    for (int i = 0; f.page->result_cards_layout && i < f.page->result_cards_layout->count(); ++i) {
        QWidget *widget = f.page->result_cards_layout->itemAt(i)->widget();
        for (const QPointer<QLabel> &label : std::as_const(f.page->result_group_labels))
            if (widget && widget == label.data())
                heading = label->text();
        // An entry of a layout that is not a widget, such as a stretch, gives a null widget and is
        // passed over.
        if (widget && widget == f.card(QStringLiteral("r-1"))->card.data())
            break;
    }
    QCOMPARE(heading, f.text("results_unattached"));
    // Not a member of "c-1": the learning manager is shown no empty card of it.
    const QString empty_card = QStringLiteral("none:Exam - ") + f.text("no_result");
    // Logs on again as the learning manager on the same page, with no results, so that the exam
    // could appear only as a no-result card.
    f.show(3, "u-lm", "u-kim", {});
    QVERIFY(!f.cards().contains(empty_card));
    // Linked to "c-1" itself, the user is.
    f.users->amend_record(user("u-kim", 1, QStringLiteral("<linked_content><c>c-1</c></linked_content>")));
    // The whole sequence is run again so that the page reads the amended user record. With c-1
    // linked the card is there, which shows that its absence before was due to the membership.
    f.show(3, "u-lm", "u-kim", {});
    QVERIFY2(f.cards().contains(empty_card), qPrintable(f.cards().join(QLatin1Char('|'))));
}

// After an amendment the bar shows the percent the label shows: the
// amended one, whether its fill still runs or has ended.
void test_bw_page_users_results::an_amended_bar_shows_the_amended_percent()
{
    // In the first round the bar has finished filling to 4000 when the amendment comes, and in the
    // second it is still on its way there. An animation that kept its old goal would end at 4000
    // in the second round.
    for (const bool running : {false, true}) {
        fixture f;
        f.show(5, "u-super", "u-kim", {result("r-1", "c-1", QStringLiteral("<percent_int>4000</percent_int>"
                                                                             "<percent_str>40.00</percent_str>"))});
        if (!running)
            f.page->animation_group->setCurrentTime(f.page->animation_group->totalDuration());
        const s_result_display *card = f.card(QStringLiteral("r-1"));
        QVERIFY(card);
        // The station's answer to an amendment, given without one having been sent. It changes the
        // card in place, so the pointer taken above stays good.
        f.page->data_available_slot(QStringLiteral("db_amend_result"),
                                    QStringLiteral("<success>1</success><bwid>u-kim</bwid><ruid>r-1</ruid>"
                                                   "<percent_int_manual>5500</percent_int_manual>"
                                                   "<percent_str_manual>55.00</percent_str_manual>"));
        QCOMPARE(card->percent_label->text(), QStringLiteral("55.00* %"));
        if (running)
            f.page->animation_group->setCurrentTime(f.page->animation_group->totalDuration());
        // The same value in both rounds: 5500, the amended 55.00 percent in hundredths.
        QCOMPARE(card->bar->value(), 5500);
    }
}

// Opening a card grows its rows, category bars too; when the opening has
// run, the bars are back at the height the cards give them.
void test_bw_page_users_results::an_opening_gives_the_category_bars_their_height_back()
{
    fixture f;
    // A category needs only a name and a percent to get a row with a bar.
    f.show(5, "u-super", "u-kim",
           {result("r-1", "c-1", QStringLiteral("<categories><category><cat_name>A</cat_name><cat_percent_int>100"
                                                "</cat_percent_int></category></categories>"))});
    const s_result_display *card = f.card(QStringLiteral("r-1"));
    QVERIFY(card && !card->categories.isEmpty() && card->categories.first().bar);
    f.page->individual_result_expand(QString::number(int(card - f.page->result_cards.constData())));
    f.page->animation_group->setCurrentTime(f.page->animation_group->totalDuration());
    // The opening lets ordinary rows grow to a limit of 30, which is too high for a category bar.
    // At the end its limit must be 17 again.
    QCOMPARE(card->categories.first().bar->maximumHeight(), 17);
}

void test_bw_page_users_results::the_started_titles_glow_too()
{
    fixture f;
    f.show(5, "u-super", "u-kim", {result("r-1", "c-1")});
    const s_result_display *card = f.card(QStringLiteral("r-1"));
    QVERIFY(card && card->started_title);
    // The same six steps that bring the other links to a00000 must bring the title of the start
    // time there as well.
    for (int tick = 0; tick < 6; ++tick)
        f.page->link_glow_slot();
    QCOMPARE(card->started_title->styleSheet(), QStringLiteral("color: #a00000;"));
}

// A content that borrows its lender's access shows what the lender's access
// allows: here the lender hides the numbers from learning managers.
void test_bw_page_users_results::borrowed_settings_apply_to_the_cards()
{
    fixture f;
    // The lender agrees to lend its settings and withholds the numbers. It is available for
    // review, so that the card exists and just its numbers are in question.
    f.contents->amend_record(content("c-lender", "Lender", 1,
                                     QStringLiteral("<lend_settings>1</lend_settings><learning_manager_access>"
                                                    "<view_result>no</view_result><available>review_access</available>"
                                                    "</learning_manager_access>")));
    // The borrower's own settings would show the numbers. They are written out to prove that the
    // lender's count instead, and not merely fill a gap.
    f.contents->amend_record(content("c-1", "Exam", 1, QStringLiteral("<access_borrow>c-lender</access_borrow>"
                                                                      "<learning_manager_access><view_result>yes"
                                                                      "</view_result><available>review_access"
                                                                      "</available></learning_manager_access>")));
    f.show(3, "u-lm", "u-kim", {result("r-1", "c-1")});
    const s_result_display *card = f.card(QStringLiteral("r-1"));
    QVERIFY(card);
    // The result has 50.00 percent, and the dashes can come only from the lender's settings.
    QCOMPARE(card->percent_label->text(), QStringLiteral("-- %"));
}

void test_bw_page_users_results::the_heading_is_the_shown_users_own_data()
{
    // The user opened after u-kim. For the first the page sends no request, and for the second the
    // request is sent but not answered, so in both rows no reply comes to correct the heading.
    QTest::addColumn<QString>("next");
    QTest::newRow("a database manager, whose results are never asked for") << "u-dm";
    QTest::newRow("a candidate whose results have not come") << "u-ann";
}

// The heading tells how many results of the shown user are not shown; the
// next user shown does not inherit that count before their own results come.
void test_bw_page_users_results::the_heading_is_the_shown_users_own()
{
    QFETCH(QString, next);
    fixture f;
    // Type 4 is beyond the types whose results are asked for. The fixture has no such user, so the
    // record is added before the log-on.
    f.users->amend_record(user("u-dm", 4));
    QString inactive = content("c-off", "Old exam", 1);
    inactive.replace(QStringLiteral("<status>1</status>"), QStringLiteral("<status>0</status>"));
    f.contents->amend_record(inactive);
    // Two results and one card: the heading counts 1 that is not shown, and this is the count that
    // must not be passed on.
    f.show(5, "u-super", "u-kim", {result("r-1", "c-1"), result("r-off", "c-off")});
    const QString plain =
        QLatin1Char(' ') + f.text("results_display_label_text") + f.text("results_display_label_all_results");
    QCOMPARE(f.page->results_heading->text(),
             plain + f.page->spec.get_count_string(QStringLiteral("results_hidden_inactive"), 1));
    // Opened directly and not through the fixture's show, which would hand over a reply as well.
    f.page->display_individual_user(next);
    QCOMPARE(f.page->results_heading->text(), plain);
    QVERIFY(f.page->result_cards.isEmpty() && f.page->result_records.isEmpty());
}

void test_bw_page_users_results::content_the_station_adds_moves_or_deletes_follows_data()
{
    // The moves are tried as the learning manager, who belongs to ac-1, and the create and the
    // delete as the super user.
    QTest::addColumn<int>("own_type");
    QTest::addColumn<QString>("cid");
    QTest::addColumn<QString>("tag");  // of the station's notice
    QTest::addColumn<bool>("carded");  // the result has its card once the notice is heard
    QTest::newRow("created") << 5 << "c-new" << "create" << true;
    QTest::newRow("moved into the account") << 3 << "c-far" << "account_id" << true;
    QTest::newRow("moved out of it") << 3 << "c-2" << "account_id" << false;
    QTest::newRow("deleted") << 5 << "c-2" << "delete_record" << false;
}

// The page's copy of the content follows the station's creates, moves and
// deletes: a result gets its card when its content comes into the user's
// accounts after the log-on, and loses it when the content goes.
void test_bw_page_users_results::content_the_station_adds_moves_or_deletes_follows()
{
    QFETCH(int, own_type);
    QFETCH(QString, cid);
    QFETCH(QString, tag);
    QFETCH(bool, carded);
    fixture f;
    // Stored in ac-2 before the log-on, so the learning manager's page starts without it.
    QString far = content("c-far", "Far", 1);
    far.replace(QStringLiteral("<a>ac-1</a>"), QStringLiteral("<a>ac-2</a>"));
    f.contents->amend_record(far);
    f.show(own_type, own_type == 5 ? "u-super" : "u-lm", "u-kim", {result("r-x", qPrintable(cid))});
    // Before the notice the card's presence must be the opposite of what the row expects after it.
    // Otherwise the last check could pass without the notice having done anything.
    QCOMPARE(f.card(QStringLiteral("r-x")) != nullptr, !carded);
    // Stored by the connection before it tells the pages.
    QString data;
    // The notice of a create carries the whole new record as its data, and the table has it by
    // then.
    if (tag == QLatin1String("create")) {
        data = content("c-new", "New exam", 1);
        f.contents->amend_record(data);
    } else if (tag == QLatin1String("delete_record")) {
        // The record leaves the table and the notice carries no data, just the bwid and the tag.
        f.contents->delete_record(cid);
    } else {
        bw_string record(f.contents->get_record(cid));
        // The exam far away moves into ac-1 and the other one out to ac-2.
        data = cid == QLatin1String("c-far") ? QStringLiteral("<a>ac-1</a>") : QStringLiteral("<a>ac-2</a>");
        record.set(tag, data);
        f.contents->amend_record(record.text);
        // The record takes the bare account list, while the notice needs it wrapped in the element
        // of the changed tag. The wrapping is done after the record was set, as the same variable
        // serves both.
        data = bw_string::element(tag, data);
    }
    // One notice in the form shared by all three cases: the bwid, the changed tag, and the data,
    // which is empty for a delete.
    f.page->update_data({QStringLiteral("content_records")},
                        {QStringLiteral("<bwid>") + cid + QStringLiteral("</bwid><tags_changed><tag>") + tag
                         + QStringLiteral("</tag></tags_changed><data_changed>") + data
                         + QStringLiteral("</data_changed>")});
    QCOMPARE(f.card(QStringLiteral("r-x")) != nullptr, carded);
}

// The class with the slots is declared in this source file and not in a header, so the code that
// Qt's moc makes for it is included here, after the declaration.
BW_TEST_MAIN(test_bw_page_users_results)
#include "test_bw_page_users_results.moc"

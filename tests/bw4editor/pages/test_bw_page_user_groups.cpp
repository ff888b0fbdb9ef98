/*
 * Drives the editor's user groups page without a user and checks what it lists, queues, sends and
 * says. All but one of the tests build a groups_page, fill its local tables and then call log_on,
 * since the page reads the tables at that moment. Edits go in through line edits, check lists and
 * the found model, wait in the page's change_queue, and are read back from the recorder once a
 * save has sent them. Station notices are played by calling update_data, after the table itself
 * has been amended where the test or a later log-on reads it again. The remaining test opens the
 * real main window on a test station and waits for each answer through the event loop.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include "bw_test_main.h"

#include "core/text/bw_request_answer.h"

#include "bw4editor/pages/user_groups/bw_page_user_groups.h"
#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "bw4editor/widgets/bw_refusal.h"
#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw_test.h"
#include "bw_test_questions.h"
#include "bw_test_station.h"
#include "pages_fixture.h"

namespace {
// Each log_on of the fixture passes this text first and appends the test's own settings to it, so
// a test adds one element without having to repeat the date format.
const QString settings = QStringLiteral("<date_format_long_no_day>dd/MM/yyyy hh:mm</date_format_long_no_day>");

// Builds one stored group record. The accounts are given as ready <a> elements, so one group can
// carry several, and extra lands after account_id as a sibling element, as g4's linked_content
// does. The description is derived from the name: "Open group" gets "About Open group", which the
// searches by description count on.
QString group(const QString &bwid, const QString &name, const QString &accounts, const QString &extra = QString(),
              int status = 1)
{
    // The first arg call fills %1 to %4 in one pass and the second puts the status in the lowest
    // marker left, %5. A name or description that itself held "%1" would take the status instead,
    // so the texts passed in must not contain place markers.
    return QStringLiteral("<bwid>%1</bwid><name>%2</name><description>About %2</description><status>%5</status>"
                          "<account_id>%3</account_id>%4")
        .arg(bwid, name, accounts, extra)
        .arg(status);
}

// Builds one active account record. What is passed as extra follows the status, and the fixture
// uses it to mark "any_account" with <special>1</special>, which puts that account ahead of the
// others in the menus.
QString account(const QString &bwid, const QString &name, const QString &extra = QString())
{
    return QStringLiteral("<bwid>%1</bwid><name>%2</name><status>1</status>%3").arg(bwid, name, extra);
}

// Builds the record of the user who logs on. The rights are child elements laid inside edit_rs,
// for example "<global_edit>1</global_edit>", and an empty text means no special right. The id is
// fixed as "me", and a notice about the user's own rights has to name that id.
QString user(int type, const QString &rights, const QString &account_id = QStringLiteral("ac-alpha"))
{
    // The number takes %1, and the next call fills %2 and %3 together, so the account id and the
    // rights must stay in that order.
    return QStringLiteral("<bwid>me</bwid><user_type>%1</user_type><account_id>%2</account_id><edit_rs>%3</edit_rs>")
        .arg(type)
        .arg(account_id, rights);
}

// A page on local tables of three accounts, four groups and two content records.
class groups_page
{
public:
    // The tables are declared before the page, so they are built before it and destroyed after it;
    // the page can hold on to them for as long as it lives. The accounts stand here in neither id
    // nor name order, so a menu in order shows that a sort took place.
    pages_fixture::table accounts{QStringLiteral("accounts"),
                                  {account(QStringLiteral("ac-beta"), QStringLiteral("beta")),
                                   account(QStringLiteral("ac-alpha"), QStringLiteral("Alpha")),
                                   account(QStringLiteral("any_account"), QStringLiteral("Any account"),
                                           QStringLiteral("<special>1</special>"))}};
    // The four groups cover the cases of scope for a user of ac-alpha: g1 is the user's own, g2
    // belongs to another account, g3 is open to any account and g4 is shared by two. Such a user
    // sees g1, g3 and g4. Only g4 links content, so it is the one hit of a search by content and
    // the one group that an added link to c1 leaves alone.
    pages_fixture::table groups{
        QStringLiteral("usergroups"),
        {group(QStringLiteral("g1"), QStringLiteral("Group one"), QStringLiteral("<a>ac-alpha</a>")),
         group(QStringLiteral("g2"), QStringLiteral("Second group"), QStringLiteral("<a>ac-beta</a>")),
         group(QStringLiteral("g3"), QStringLiteral("Open group"), QStringLiteral("<a>any_account</a>")),
         group(QStringLiteral("g4"), QStringLiteral("Shared group"), QStringLiteral("<a>ac-alpha</a><a>ac-beta</a>"),
               QStringLiteral("<linked_content><c>c1</c></linked_content>"))}};
    // c1 states its own candidate access, while c2 has none and names c1 in access_borrow. The
    // find menu is expected to offer both, so c2 is there to prove that borrowed access counts.
    // Both belong to ac-alpha, which leaves a user of another account with an empty content list.
    pages_fixture::table content{
        QStringLiteral("content_records"),
        {QStringLiteral("<bwid>c1</bwid><name>Exam one</name><account_id>ac-alpha</account_id>"
                        "<candidate_access><available>see_usergroup_membership</available></candidate_access>"),
         QStringLiteral("<bwid>c2</bwid><name>Borrowing survey</name><account_id>ac-alpha</account_id>"
                        "<access_borrow>c1</access_borrow>")}};
    // The recorder below is built from the page's address, so the page has to stay declared ahead
    // of it.
    bw_page_user_groups page;
    pages_fixture::recorder said;

    // The levels are the text a dock stored earlier; left empty, the page starts as if nothing had
    // been stored. The page gets no parent, so the fixture owns it and destroys it as an ordinary
    // member.
    explicit groups_page(const QString &levels = QString())
        : page(nullptr, pages_fixture::page_spec(QStringLiteral("user_groups_spec")), levels), said(&page)
    {
    }

    // Logs a user on to the page from the tables as they stand now. It may be called again on the
    // same page, which is how the tests check that a second log-on replaces what the first one
    // set. Records amended in a store after the call reach the page only through update_data or a
    // further log-on.
    void log_on(int type, const QString &rights = QString(), const QString &account_id = QStringLiteral("ac-alpha"),
                const QString &more_settings = QString())
    {
        page.update_settings(settings + more_settings, e_user_type(type), user(type, rights, account_id), accounts.get(),
                             groups.get(), content.get());
    }

    // Lists the texts of a row's combo box in their order on show. A row without a combo box gives
    // an empty list, because the loop condition tests the pointer before it asks for the count.
    QStringList combo_texts(const bw_widget &row) const
    {
        QStringList texts;
        for (int i = 0; row.combo_box && i < row.combo_box->count(); ++i)
            texts << row.combo_box->itemText(i);
        return texts;
    }

    // Collects the ids from column 0, which is hidden from the user but still filled in the model.
    QStringList found_ids() const
    {
        QStringList ids;
        for (int row = 0; row < page.found_table->rowCount(); ++row)
            ids << page.found_model->text(row, 0);
        // Sorted by id, the result does not depend on the column the table is sorted by, so the
        // expected lists must be written in id order too.
        ids.sort();
        return ids;
    }

    // Finds the present row of a group, or -1 when it is not listed. The number holds only until
    // the table sorts again or is filled anew, so the tests ask for it again after such a step and
    // do not keep it.
    int found_row(const QString &bwid) const
    {
        for (int row = 0; row < page.found_table->rowCount(); ++row)
            if (page.found_model->text(row, 0) == bwid)
                return row;
        return -1;
    }

    // The slot is looked up by name at run time, so the compiler does not notice when it is
    // renamed; this text has to follow by hand. Page and test share one thread, so the call is
    // direct and the find is complete on return.
    void find()
    {
        QMetaObject::invokeMethod(&page, "find_user_groups_slot");
    }

    // Opens a group in the view as its button would. The argument's type name must match the
    // slot's signature, since it too is compared at run time.
    void view(const QString &bwid)
    {
        QMetaObject::invokeMethod(&page, "view_button_slot", Q_ARG(QString, bwid));
    }

    // Qt emits textEdited for a user's typing but not for setText, so the signal is sent by hand
    // after the text is set. Without it the field would show the new text while the page heard of
    // no edit and queued nothing.
    static void type(const bw_widget &row, const QString &typed)
    {
        row.line_edit->setText(typed);
        emit row.line_edit->textEdited(typed);
    }
};

// Builds the text by which the station tells of one changed record. The tags name the changed
// fields and the data carries their new values; notice("g1", "<tag>name</tag>", "<name>X</name>")
// tells of a rename. The pieces are joined with + and not with arg, so a percent sign in the data
// stays as it is.
QString notice(const QString &bwid, const QString &tags, const QString &data)
{
    return QStringLiteral("<bwid>") + bwid + QStringLiteral("</bwid><tags_changed>") + tags
           + QStringLiteral("</tags_changed><data_changed>") + data + QStringLiteral("</data_changed>");
}
}  // namespace

// Qt Test calls the private slots in the order of their declaration. A slot whose name ends in
// _data fills a table first, and the slot of the same name then runs once for each row of it. Each
// test makes its own fixture or station, so none counts on what another one left behind.
class test_bw_page_user_groups : public QObject
{
    Q_OBJECT

private slots:
    void built_from_shipped_texts();
    void saved_levels_data();
    void saved_levels();
    void rights_data();
    void rights();
    void account_menus();
    void account_menus_put_numbers_as_the_tables_do();
    void a_find_opens_on_every_account_the_user_sees_data();
    void a_find_opens_on_every_account_the_user_sees();
    void search_criteria_data();
    void search_criteria();
    void search_limit();
    void finds_follow_every_notice_data();
    void finds_follow_every_notice();
    void view_edits_and_save();
    void a_find_while_a_save_waits_shows_what_was_sent();
    void a_save_unanswered_is_pending_over_the_station_s_change_data();
    void a_save_unanswered_is_pending_over_the_station_s_change();
    void import_and_create();
    void notices();
    void a_long_run_of_notices_data();
    void a_long_run_of_notices();
    void global_edit();
    void a_group_s_own_limits_hold_in_the_queue();
    void whole_ids_decide_what_is_seen();
    void a_new_account_joins_the_lists();
    void the_scope_holds_at_every_notice_data();
    void the_scope_holds_at_every_notice();
    void account_editor_follows_its_group_when_sorted();
    void a_notice_keeps_each_row_s_lock_when_sorted();
    void against_the_station();
    void create_asks_the_gate_again_after_its_question();
};

// Every caption, button and tab of the page reads a text of the shipped file.
void test_bw_page_user_groups::built_from_shipped_texts()
{
    // There is no log-on yet, so the checks down to the role titles see the page as its
    // constructor leaves it.
    groups_page fixture;
    bw_page_user_groups &page = fixture.page;
    for (int tab = 0; tab < page.tab_widget->count(); ++tab)
        QVERIFY2(!page.tab_widget->tabText(tab).isEmpty(), qPrintable(QString::number(tab)));
    // A failure prints the row's own text from its spec, which tells which of the rows in this
    // list lost its caption.
    for (const bw_widget *row : {&page.find_ug_name, &page.find_ug_description, &page.find_ug_status,
                                 &page.find_ug_accounts, &page.find_ug_linked_content, &page.find_ug_any_text,
                                 &page.global_edit_what_to_change,
                                 &page.individual_name, &page.individual_description, &page.individual_status,
                                 &page.individual_accounts_box, &page.individual_linked_content_box,
                                 &page.create_account_menu})
        QVERIFY2(row->caption && !row->caption->text().isEmpty(), qPrintable(row->spec.text));
    // The last button is held inside a row by a smart pointer, so data() is needed to give the
    // braced list one pointer type.
    for (const QPushButton *button : {page.find_button, page.save_button, page.previous_button, page.next_button,
                                      page.individual_save_button, page.history_button, page.import_button,
                                      page.create_button, page.global_edit_change_button.push_button.data()})
        QVERIFY(!button->text().isEmpty());
    QVERIFY(page.found_number_label->text().length() > 2);
    // Column 0 carries the group's id and is hidden, yet it must stay where it is: the model is
    // read by column number throughout these tests.
    QCOMPARE(page.found_table->columnCount(), 6);
    QVERIFY(page.found_table->isColumnHidden(0));
    QCOMPARE(page.create_table->rowCount(), 1);
    QVERIFY(!page.individual_change_history.tag_names.isEmpty());
    QVERIFY(!page.individual_change_history.spec.get_string(QStringLiteral("no_change_data_message")).isEmpty());
    // Tab 1 is the view of a single group. With no group shown there is nothing to open, so it
    // stays disabled until a group is viewed.
    QVERIFY(!page.tab_widget->isTabEnabled(1));
    QVERIFY(page.history_button->isHidden());
    QCOMPARE(page.text(QStringLiteral("application_title")), QStringLiteral("Brenwick Editor"));

    // The role titles of the station replace their placeholders, at every
    // log-on: a later log-on's (another station's) titles replace the first's.
    QVERIFY(page.text(QStringLiteral("individual_linked_content_box")).contains(QStringLiteral("__user_title__")));
    // The title comes with the settings. The trailing space in "each pupil " below makes sure that
    // the whole word was put in and nothing was left behind it.
    fixture.log_on(ut_super_user, QString(), QStringLiteral("ac-alpha"), QStringLiteral("<user_title>pupil</user_title>"));
    QVERIFY(page.text(QStringLiteral("individual_linked_content_box")).contains(QStringLiteral("each pupil ")));
    // After the first log-on the shown text no longer holds the placeholder. The second title can
    // therefore appear only if the page replaces in the original text again and not in its last
    // result.
    fixture.log_on(ut_super_user, QString(), QStringLiteral("ac-alpha"), QStringLiteral("<user_title>scholar</user_title>"));
    const QString again = page.text(QStringLiteral("individual_linked_content_box"));
    QVERIFY2(again.contains(QStringLiteral("each scholar ")) && !again.contains(QStringLiteral("pupil")), qPrintable(again));
    // The lists' tips too, made before any log-on.
    QCOMPARE(page.individual_linked_content_box.check_list->toolTip(), QStringLiteral("Content that each scholar of the group may take"));
    // Two underscores open a placeholder such as __user_title__, so finding none means that none
    // was left unreplaced in the tip.
    QVERIFY(!page.individual_accounts_box.check_list->toolTip().contains(QStringLiteral("__")));
}

// Here built is the level expected before anyone logs on and logged_on the level afterwards. Until
// the user is known the page goes no higher than 1; then the saved level is cut to the user's
// highest. A saved 3 becomes 2 for a database manager, stays 3 with the right of global edit, and
// becomes 1 for a tutor.
void test_bw_page_user_groups::saved_levels_data()
{
    QTest::addColumn<QString>("levels");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<int>("built");
    QTest::addColumn<int>("logged_on");

    // Both saved numbers are beyond what the page takes before log-on: the find level of 3 waits
    // at 1, and the view's level of 4 is cut to 1, its highest.
    const QString three = QStringLiteral("<user_groups_dl><find_advanced_detail>3</find_advanced_detail>"
                                         "<individual_display_level>4</individual_display_level></user_groups_dl>");
    // No stored text and a negative level both end at 0, which is the lowest level, and stay there
    // after the log-on.
    QTest::newRow("no element") << QString() << 5 << QString() << 0 << 0;
    QTest::newRow("3, super user") << three << 5 << QString() << 1 << 3;
    QTest::newRow("3, database manager") << three << 4 << QString() << 1 << 2;
    QTest::newRow("3, database manager, global") << three << 4 << QStringLiteral("<global_edit>1</global_edit>") << 1 << 3;
    QTest::newRow("3, tutor") << three << 2 << QString() << 1 << 1;
    QTest::newRow("3, candidate") << three << 1 << QString() << 1 << 1;
    QTest::newRow("-3") << QStringLiteral("<user_groups_dl><find_advanced_detail>-3</find_advanced_detail></user_groups_dl>")
                        << 5 << QString() << 0 << 0;
}

// The find level read back from the dock's text, clamped to what the user may
// reach; the rows each level shows; and the element the dock stores.
void test_bw_page_user_groups::saved_levels()
{
    QFETCH(QString, levels);
    QFETCH(int, type);
    QFETCH(QString, rights);
    QFETCH(int, built);
    QFETCH(int, logged_on);
    groups_page fixture(levels);
    bw_page_user_groups &page = fixture.page;
    // The saved 3 is not lost by being held at 1 here, for the log-on further down brings a super
    // user back to 3.
    QCOMPARE(page.find_advanced_detail, built);
    QCOMPARE(page.individual_display_level, levels.contains(QStringLiteral("individual_display_level")) ? 1 : 0);
    // The button that shows more of the view may be enabled only while there is more to show, so
    // at level 1 it has to be off.
    QVERIFY(!page.individual_show_button->isEnabled() || page.individual_display_level == 0);
    fixture.log_on(type, rights);
    QCOMPARE(page.find_advanced_detail, logged_on);
    // The two buttons stop at the ends of the range. For a tutor the highest level is 1, so at 1
    // the minus button works and the plus button does not.
    QCOMPARE(page.find_minus_button->isEnabled(), logged_on > 0);
    QCOMPARE(page.find_plus_button->isEnabled(), logged_on < page.find_max_detail);
    // The levels build on one another: 1 adds the account row, 2 the search in any text, and 3 the
    // global edit with column 1 of the found table. The name row further down is on show at every
    // level.
    QCOMPARE(page.find_ug_accounts.combo_box->isHidden(), logged_on < 1);
    QCOMPARE(page.find_ug_any_text.line_edit->isHidden(), logged_on < 2);
    QCOMPARE(page.global_edit_line->isHidden(), logged_on < 3);
    QCOMPARE(page.global_edit_change_button.push_button->isHidden(), logged_on < 3);
    QCOMPARE(page.found_table->isColumnHidden(1), logged_on < 3);
    QVERIFY(!page.find_ug_name.line_edit->isHidden());
    // Every level fits the main window's smallest view.
    QVERIFY2(page.minimumSizeHint().width() <= 720, qPrintable(QString::number(page.minimumSizeHint().width())));

    // This is the text the dock keeps and hands back to the constructor at the next start, so it
    // has to have the same form as the levels passed in above.
    const QString stored = page.find_display_level();
    QVERIFY(stored.startsWith(QStringLiteral("<user_groups_dl>")));
    QVERIFY(stored.endsWith(QStringLiteral("</user_groups_dl>\n")));
    const bw_string record(bw_string(stored).get_string(QStringLiteral("user_groups_dl")));
    // The fallback of -9 is a value no level can have, so an element missing from the stored text
    // fails the comparison and does not pass for level 0.
    QCOMPARE(record.get_int(QStringLiteral("find_advanced_detail"), -9), logged_on);
    // Nothing has been imported yet, so the folder stored is the desktop that the file dialog
    // would start from.
    QCOMPARE(record.get_string(QStringLiteral("last_import_directory")), bw_string().find_folder(ft_desktop));

    // Clearing brings the page back to the state before a log-on: the level falls to 1 at most,
    // the found rows go, the create table keeps one row, and the view closes.
    page.clear();
    QVERIFY(page.find_advanced_detail <= 1);
    QCOMPARE(page.found_table->rowCount(), 0);
    QCOMPARE(page.create_table->rowCount(), 1);
    QCOMPARE(page.tab_widget->currentIndex(), 0);
    QVERIFY(!page.tab_widget->isTabEnabled(1));
    QVERIFY(page.found_number_label->text().endsWith(QStringLiteral(" 0")));
}

// Each row gives the highest find level the user may reach, whether groups may be changed at all,
// and whether the history button is shown. The three are separate: a tutor has the lowest range of
// levels and may still change groups, while a learning manager marked read only has more levels
// and may not.
void test_bw_page_user_groups::rights_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<int>("highest");
    QTest::addColumn<bool>("may_change");
    QTest::addColumn<bool>("history");

    // A super user is not bound by cannot_edit_user_groups and sees histories without holding that
    // right; the next row puts the same right on a database manager, whom it does stop.
    QTest::newRow("super user held back") << 5 << QStringLiteral("<cannot_edit_user_groups>1</cannot_edit_user_groups>")
                                          << 3 << true << true;
    QTest::newRow("database manager held back")
        << 4 << QStringLiteral("<cannot_edit_user_groups>1</cannot_edit_user_groups>") << 2 << false << false;
    QTest::newRow("database manager, global") << 4 << QStringLiteral("<global_edit>1</global_edit>") << 3 << true << false;
    QTest::newRow("learning manager, read only") << 3 << QStringLiteral("<read_only>1</read_only>") << 2 << false << false;
    // Without view_change_history a user below super user does not get the history button, as the
    // rows above this one show.
    QTest::newRow("learning manager, histories")
        << 3 << QStringLiteral("<view_change_history>1</view_change_history>") << 2 << true << true;
    QTest::newRow("tutor") << 2 << QString() << 1 << true << false;
}

// A right holds in the queue and in the save, not only on the controls.
void test_bw_page_user_groups::rights()
{
    QFETCH(int, type);
    QFETCH(QString, rights);
    QFETCH(int, highest);
    QFETCH(bool, may_change);
    QFETCH(bool, history);
    groups_page fixture;
    bw_page_user_groups &page = fixture.page;
    fixture.log_on(type, rights);
    QCOMPARE(page.find_max_detail, highest);
    // The casts give the braced list one element type, which the loop needs. WA_ForceDisabled is
    // set when a widget was itself disabled, while isEnabled is also false when merely a parent
    // is, so this check sees what the page did to each control.
    for (QWidget *control : {static_cast<QWidget *>(page.create_button), static_cast<QWidget *>(page.import_button),
                             static_cast<QWidget *>(page.create_table), static_cast<QWidget *>(page.save_button),
                             static_cast<QWidget *>(page.individual_save_button)})
        QCOMPARE(control->testAttribute(Qt::WA_ForceDisabled), !may_change);
    QCOMPARE(!page.history_button->isHidden(), history);

    // The call goes straight to the queue, past the disabled controls, so a refusal here must come
    // from the right itself.
    page.add_change_to_queue(QStringLiteral("g1"), QStringLiteral("description"), QStringLiteral("Changed"));
    QCOMPARE(page.change_queue.size(), may_change ? 1 : 0);
    // What reached the queue before the rights changed is not sent either.
    bw_change_queue::add(page.change_queue, QStringLiteral("g1"), QStringLiteral("name"), QStringLiteral("Renamed"));
    QCOMPARE(page.check_for_save(false), may_change);
    // Both changes concern g1, so they share one queue entry and leave as one command, not two.
    QCOMPARE(fixture.said.sent.size(), may_change ? 1 : 0);
    // A notice sets the save buttons from the rights again.
    page.save_button->setEnabled(!may_change);
    // The button was just put in the state opposite to the expected one, so the comparison after
    // the notice passes only if the notice really set it.
    page.update_data({QStringLiteral("usergroups")}, {notice(QStringLiteral("g1"), QStringLiteral("<tag>status</tag>"),
                                                             QStringLiteral("<status>0</status>"))});
    QCOMPARE(page.save_button->isEnabled(), may_change);
}

// The accounts offered, by name with the special ones first; users below
// database manager are offered their own account, and none without one.
void test_bw_page_user_groups::account_menus()
{
    groups_page fixture;
    bw_page_user_groups &page = fixture.page;
    // An id the store does not hold yet is added as a new record, so the fixture's three accounts
    // grow to seven here.
    fixture.accounts.store->amend_record(account(QStringLiteral("ac-ab"), QStringLiteral("Ab")));
    fixture.accounts.store->amend_record(account(QStringLiteral("ac-ab1"), QStringLiteral("Ab1")));
    // Accounts of one name in the order of their records.
    fixture.accounts.store->amend_record(account(QStringLiteral("ac-t2"), QStringLiteral("Twin")));
    // ac-t2 went in before ac-t1, yet ac-t1 is expected at index 4 below, so two accounts of one
    // name are not put in the order of their arrival.
    fixture.accounts.store->amend_record(account(QStringLiteral("ac-t1"), QStringLiteral("Twin")));
    fixture.log_on(ut_super_user);
    // Names as the tables order them, a name before the same with a number.
    const QStringList order = {QStringLiteral("Any account"), QStringLiteral("Ab"),   QStringLiteral("Ab1"),
                               QStringLiteral("Alpha"),       QStringLiteral("Twin"), QStringLiteral("Twin"),
                               QStringLiteral("beta")};
    // Capitals come before small letters in this order, which is why "beta" ends up after "Twin"
    // and not next to "Alpha".
    QCOMPARE(fixture.combo_texts(page.find_ug_accounts), order);
    QCOMPARE(page.find_ug_accounts.combo_box->itemData(4).toString(), QStringLiteral("ac-t1"));
    QCOMPARE(fixture.combo_texts(page.create_account_menu), order);
    QCOMPARE(fixture.combo_texts(page.global_edit_account), order);
    // With several accounts to choose from, none is chosen beforehand, so that a new group does
    // not land in an account nobody picked. With a single one, as for the learning manager below,
    // it is chosen at once.
    QCOMPARE(page.create_account_menu.combo_box->currentIndex(), -1);
    // The view's list of accounts, filled when a group is first shown, has
    // the names of then.
    // Stored first, as the connection stores a notice before it tells the pages.
    const QString renamed =
        notice(QStringLiteral("ac-ab"), QStringLiteral("<tag>name</tag>"), QStringLiteral("<name>Ab renamed</name>"));
    pages_fixture::store_notice(fixture.accounts.get(), renamed);
    // The notice reaches the menus now, while the view's list of accounts does not exist until the
    // next line shows a group. That list has to be built from the renamed account and not from the
    // names at log-on.
    page.update_data({QStringLiteral("accounts")}, {renamed});
    fixture.view(QStringLiteral("g1"));
    // Three accounts of the fixture and the four added above make seven rows.
    QCOMPARE(page.individual_accounts_box.check_list->rowCount(), 7);
    QCOMPARE(page.individual_accounts_box.check_list->item(0, 0)->text(), QStringLiteral("any_account"));
    // Where its new name sorts, before "Ab1".
    QCOMPARE(page.individual_accounts_box.check_list->item(1, 0)->text(), QStringLiteral("ac-ab"));
    QCOMPARE(page.individual_accounts_box.check_list->item(1, 1)->text(), QStringLiteral("Ab renamed"));
    QCOMPARE(page.group_list.size(), 4);
    // The first line is a text of the page itself and stands for no content at all; the content
    // follows by name, with the borrowing record among it.
    QCOMPARE(fixture.combo_texts(page.find_ug_linked_content),
             QStringList({page.text(QStringLiteral("find_linked_content_dnm")), QStringLiteral("Borrowing survey"),
                          QStringLiteral("Exam one")}));

    // The same page is logged on to again, so whatever is left of the super user's seven accounts
    // would show here.
    fixture.log_on(ut_learning_manager);
    QCOMPARE(fixture.combo_texts(page.find_ug_accounts), QStringList{QStringLiteral("Alpha")});
    QCOMPARE(page.create_account_menu.combo_box->currentIndex(), 0);
    // Below database manager the menu of accounts for a global edit stays empty, although the
    // other two offer the user's own account.
    QCOMPARE(page.global_edit_account.combo_box->count(), 0);
    QStringList seen;
    for (const s_usergroup_details &g : std::as_const(page.group_list))
        seen << g.bwid;
    // g2 is gone because it names ac-beta alone. g3 stays because it is open to any account, and
    // g4 because ac-alpha is one of its two.
    QCOMPARE(seen, QStringList({QStringLiteral("g1"), QStringLiteral("g3"), QStringLiteral("g4")}));

    // An own record without an account matches no account and no group of one.
    fixture.log_on(ut_learning_manager, QString(), QString());
    // An empty own id must not match by accident, for instance as a part of every other id, so
    // both menus are empty and the one group seen is the open one.
    QCOMPARE(page.find_ug_accounts.combo_box->count(), 0);
    QCOMPARE(page.create_account_menu.combo_box->count(), 0);
    seen.clear();
    for (const s_usergroup_details &g : std::as_const(page.group_list))
        seen << g.bwid;
    QCOMPARE(seen, QStringList{QStringLiteral("g3")});
    // Both content records belong to ac-alpha, so nothing is left to tick.
    QCOMPARE(page.individual_linked_content_box.check_list->rowCount(), 0);
}

// "Acct 9" before "Acct 10", as the tables sort them: a key that carried
// the closing tag put "Acct 109" before "Acct 10".
void test_bw_page_user_groups::account_menus_put_numbers_as_the_tables_do()
{
    groups_page fixture;
    for (const char *number : {"10", "109", "9", "110"})
        fixture.accounts.store->amend_record(
            account(QStringLiteral("ac-%1").arg(QLatin1String(number)), QStringLiteral("Acct %1").arg(QLatin1String(number))));
    // The accounts have to be in the store by now, since the menus are filled at the log-on.
    fixture.log_on(ut_super_user);
    // Compared as plain text the four would run 10, 109, 110, 9. The order here compares the
    // numbers by their value.
    const QStringList numbered = {QStringLiteral("Acct 9"), QStringLiteral("Acct 10"), QStringLiteral("Acct 109"),
                                  QStringLiteral("Acct 110")};
    // The filter drops the fixture's own accounts, so only the order among the numbered ones is
    // compared, in each of the three menus.
    for (const bw_widget *menu : {&fixture.page.find_ug_accounts, &fixture.page.create_account_menu,
                                  &fixture.page.global_edit_account})
        QCOMPARE(fixture.combo_texts(*menu).filter(QStringLiteral("Acct ")), numbered);
    // A rename puts the account where its new name sorts.
    const QString renamed =
        notice(QStringLiteral("ac-9"), QStringLiteral("<tag>name</tag>"), QStringLiteral("<name>Acct 111</name>"));
    pages_fixture::store_notice(fixture.accounts.get(), renamed);
    fixture.page.update_data({QStringLiteral("accounts")}, {renamed});
    // As "Acct 111" the former "Acct 9" moves from the first place of the four to the last.
    QCOMPARE(fixture.combo_texts(fixture.page.create_account_menu).filter(QStringLiteral("Acct ")),
             QStringList({QStringLiteral("Acct 10"), QStringLiteral("Acct 109"), QStringLiteral("Acct 110"),
                          QStringLiteral("Acct 111")}));
}

// The counts follow from one added group per added account: 400 of them and the fixture's 4 make
// 404. A learning manager of ac-alpha finds g1 and g4 whatever the number of accounts, because the
// find row then stands on that one account and g3, open to any, does not name it.
void test_bw_page_user_groups::a_find_opens_on_every_account_the_user_sees_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("accounts");  // beside those of the fixture
    QTest::addColumn<bool>("any_record");  // the station holds an "any_account" record
    QTest::addColumn<int>("found");
    QTest::newRow("super user, a few accounts") << int(ut_super_user) << 0 << false << 4;
    QTest::newRow("super user, 400 accounts") << int(ut_super_user) << 400 << false << 404;
    QTest::newRow("super user, the station's own any-account record") << int(ut_super_user) << 0 << true << 4;
    QTest::newRow("database manager, 400 accounts") << int(ut_database_manager) << 400 << false << 404;
    // One account, the own: its groups and the shared one.
    QTest::newRow("learning manager") << int(ut_learning_manager) << 400 << false << 2;
}

// The page's first find, its account row not yet shown, finds the groups of
// every account the user sees: a super user of a station of many accounts
// sees groups, where the find row opened on the first account.
void test_bw_page_user_groups::a_find_opens_on_every_account_the_user_sees()
{
    QFETCH(int, type);
    QFETCH(int, accounts);
    QFETCH(bool, any_record);
    QFETCH(int, found);
    groups_page fixture;
    // "Acct 000" sorts before every account of the fixture.
    for (int n = 0; n < accounts; ++n) {
        // The number is padded to three digits, so 7 gives "ac-007" and the order as text is the
        // same as the order by number.
        const QString bwid = QStringLiteral("ac-%1").arg(n, 3, 10, QLatin1Char('0'));
        fixture.accounts.store->amend_record(account(bwid, QStringLiteral("Acct %1").arg(n, 3, 10, QLatin1Char('0'))));
        // The new account's group names that account alone. Had the find opened on the first
        // account of the menu, a super user would get one group and not 404.
        fixture.groups.store->amend_record(group(QStringLiteral("g-") + bwid, QStringLiteral("Group of ") + bwid,
                                                 QStringLiteral("<a>") + bwid + QStringLiteral("</a>")));
    }
    // With the record gone, the page itself has to supply the any-account line; with it present,
    // the line must not come twice or in another place. Both cases expect it at index 0.
    if (!any_record)
        fixture.accounts.store->delete_record(QStringLiteral("any_account"));
    // Without this setting the rows stop at 300, and the comparison of the row count with 404
    // would fail for a reason that has nothing to do with accounts.
    fixture.log_on(type, QString(), QStringLiteral("ac-alpha"),
                   QStringLiteral("<number_of_users_to_return_in_a_search>5000</number_of_users_to_return_in_a_search>"));
    bw_page_user_groups &page = fixture.page;
    QCOMPARE(page.found_records.size(), found);
    QCOMPARE(page.found_table->rowCount(), found);
    const QString chosen = page.find_ug_accounts.combo_box->currentData().toString();
    // The user types are ordered by rank, so this covers the database manager and the super user.
    if (type >= ut_database_manager) {
        QCOMPARE(chosen, bw_page_rules::any_account);
        QCOMPARE(page.find_ug_accounts.combo_box->findData(bw_page_rules::any_account), 0);
    } else {
        // findData gives -1 when no line carries the value: a user of one account is not offered
        // the any-account line at all.
        QCOMPARE(page.find_ug_accounts.combo_box->findData(bw_page_rules::any_account), -1);
    }
}

// Each row fills some fields of the find and names the ids expected. The column answer is the
// reply to the question asked before a search in any text, and it has no effect in the rows that
// leave that field empty.
void test_bw_page_user_groups::search_criteria_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("any_text");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("found");

    // Written in id order, because found_ids sorts by id before the comparison.
    const QStringList all = {QStringLiteral("g1"), QStringLiteral("g2"), QStringLiteral("g3"), QStringLiteral("g4")};
    const int yes = QMessageBox::Yes, no = QMessageBox::No;
    // A status of -2 leaves the status open: g2 is stored as inactive in this test and is still
    // among the four found.
    QTest::newRow("nothing") << "" << "" << "-2" << "" << "" << "" << yes << all;
    // Blanks round the typed name are dropped and its case is ignored, so "  GROUP   " matches all
    // four names, each of which contains "group".
    QTest::newRow("name in any case") << "  GROUP   " << "" << "-2" << "" << "" << "" << yes << all;
    QTest::newRow("name") << "shared" << "" << "-2" << "" << "" << "" << yes << QStringList{"g4"};
    QTest::newRow("description") << "" << "about open" << "-2" << "" << "" << "" << yes << QStringList{"g3"};
    QTest::newRow("inactive") << "" << "" << "0" << "" << "" << "" << yes << QStringList{"g2"};
    // g3 is open to any account but does not name ac-alpha, so a search for that account leaves it
    // out.
    QTest::newRow("account") << "" << "" << "-2" << "ac-alpha" << "" << "" << yes << QStringList{"g1", "g4"};
    QTest::newRow("content") << "" << "" << "-2" << "" << "c1" << "" << yes << QStringList{"g4"};
    // This search reads the stored record as it stands, tag names included, and account_id is a
    // tag of every group.
    QTest::newRow("any text, a tag") << "" << "" << "-2" << "" << "" << "account_id" << yes << all;
    // Unlike the search by name, this one keeps to the case typed: the records contain "Group" and
    // "group" but not "GROUP".
    QTest::newRow("any text keeps case") << "" << "" << "-2" << "" << "" << "GROUP" << yes << QStringList();
    // Declining stops the find before it changes anything, so the four groups listed at log-on are
    // still there.
    QTest::newRow("any text declined") << "" << "" << "-2" << "" << "" << "GROUP" << no << all;
}

void test_bw_page_user_groups::search_criteria()
{
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QString, status);
    QFETCH(QString, account);
    QFETCH(QString, content);
    QFETCH(QString, any_text);
    QFETCH(int, answer);
    QFETCH(QStringList, found);
    groups_page fixture;
    // Writes over g2 with the same texts and status 0, before the log-on reads the table, to give
    // the search by status one inactive group.
    fixture.groups.store->amend_record(group(QStringLiteral("g2"), QStringLiteral("Second group"),
                                             QStringLiteral("<a>ac-beta</a>"), QString(), 0));
    bw_page_user_groups &page = fixture.page;
    fixture.log_on(ut_super_user);
    page.find_ug_name.line_edit->setText(name);
    page.find_ug_description.line_edit->setText(description);
    // The second argument of set is the value a line carries and not the text it shows, as in
    // "ac-alpha" for the line "Alpha".
    page.find_ug_status.set(QString(), status);
    page.find_ug_accounts.set(QString(), account);
    page.find_ug_linked_content.set(QString(), content);
    page.find_ug_any_text.line_edit->setText(any_text);
    // The answerer has to exist before the find, since the question is put and answered while the
    // slot is running.
    bw_test::question_answerer answers{QMessageBox::StandardButton(answer)};
    fixture.find();
    QCOMPARE(fixture.found_ids(), found);
    QCOMPARE(answers.asked.size(), any_text.isEmpty() ? 0 : 1);
    // The blank before the number belongs to the check: without it a count of 14 would pass for 4.
    QVERIFY(page.found_number_label->text().endsWith(QLatin1Char(' ') + QString::number(found.size())));
    // Column 2 holds the name, so a find leaves the table sorted by name whatever was searched
    // for.
    QCOMPARE(page.found_table->horizontalHeader()->sortIndicatorSection(), 2);
}

// The rows stop at the station's limit, 300 when it names none; the count does not.
void test_bw_page_user_groups::search_limit()
{
    groups_page fixture;
    // 350 new groups and the fixture's 4 make 354, above the limit that holds when the settings
    // name none.
    for (int i = 0; i < 350; ++i)
        fixture.groups.store->amend_record(group(QStringLiteral("many-%1").arg(i), QStringLiteral("Many %1").arg(i),
                                                 QStringLiteral("<a>ac-alpha</a>")));
    bw_page_user_groups &page = fixture.page;
    fixture.log_on(ut_super_user);
    // The found line says how many are listed of how many found.
    const auto found_line = [&page](const char *listed) {
        // Puts the expected line together from the page's own texts, so that a change of wording
        // in the shipped file does not break the test. The count found is fixed at 354, and only
        // the number listed differs between the two uses.
        return page.spec.get_string(QStringLiteral("found_number_label")) + QStringLiteral(" 354 ")
               + page.spec.get_string(QStringLiteral("found_listed_note"))
                     .replace(QStringLiteral("__listed__"), QLatin1String(listed));
    };
    // Both numbers come from one find: 300 rows are shown while the line still tells of 354.
    QCOMPARE(page.found_table->rowCount(), 300);
    QCOMPARE(page.found_number_label->text(), found_line("300"));
    // The log-on's own find lists the first of the whole find by name, as
    // every find after it does, not the first of the store sorted among themselves.
    const auto names = [&page] {
        // Reads the names in row order, which is the order the user sees, because which rows are
        // listed and in what order is the point here.
        QStringList listed;
        for (int row = 0; row < page.found_table->rowCount(); ++row)
            listed << page.found_model->text(row, 2);
        return listed;
    };
    const QStringList at_log_on = names();
    QCOMPARE(at_log_on.first(), QStringLiteral("Group one"));
    // Clicking find repeats the search of the log-on with nothing typed, so the rows and their
    // order must be the same as before.
    page.find_button->click();
    QCOMPARE(names(), at_log_on);
    // A pending name sorts among the whole find as its cell shows it.
    page.add_change_to_queue(QStringLiteral("many-340"), QStringLiteral("name"), QStringLiteral("Aaa"));
    // Sorting the other way must choose the rows again from all 354. Upwards the 300 rows were
    // "Group one" and 299 of the names beginning with "Many", so "Shared group" was not among
    // them; downwards it comes first.
    page.found_table->horizontalHeader()->setSortIndicator(2, Qt::DescendingOrder);
    QCOMPARE(names().first(), QStringLiteral("Shared group"));
    page.found_table->horizontalHeader()->setSortIndicator(2, Qt::AscendingOrder);
    // The name is merely queued and the stored one is still "Many 340", yet the sort has to go by
    // "Aaa", which is what the cell shows.
    QCOMPARE(names().first(), QStringLiteral("Aaa"));
    // Emptied by hand, so that no unsaved change is waiting when the next log-on begins.
    page.change_queue.clear();
    // A limit of 0 is not the same as no limit named: it lists nothing, while a missing setting
    // means 300. The count of 354 stays the same.
    fixture.log_on(ut_super_user, QString(), QStringLiteral("ac-alpha"),
                   QStringLiteral("<number_of_users_to_return_in_a_search>0</number_of_users_to_return_in_a_search>"));
    QCOMPARE(page.found_table->rowCount(), 0);
    QCOMPARE(page.found_number_label->text(), found_line("0"));
}

// Where found_before is true, a first find reads the old texts, so that anything the page keeps
// from that find has to be renewed by the notice. The find is a learning manager's, by the own
// account, which is why g2 and g3 do not appear in the expected ids.
void test_bw_page_user_groups::finds_follow_every_notice_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("change");  // the notice's: "", "rename", "create" or "away"
    QTest::addColumn<bool>("found_before");  // a find by name and description before the notice
    QTest::addColumn<QStringList>("found");

    // "ÉCOLE" has to match "École", so the comparison must fold accented letters as well as the
    // plain ones.
    QTest::newRow("a name of other letters in capitals") << QStringLiteral("ÉCOLE") << QString() << QString() << false
                                                         << QStringList{"g5"};
    QTest::newRow("a description of other letters") << QString() << QStringLiteral("ÜBER") << QString()
                                                    << false << QStringList{"g5"};
    QTest::newRow("a name given by a notice after a find") << QStringLiteral("ÉMILE") << QString()
                                                           << QStringLiteral("rename") << true << QStringList{"g1"};
    // After the rename to "Émile Zola" no group in the user's account has "one" in its name.
    // Finding g1 here would mean that its old text was still being searched.
    QTest::newRow("a name a notice took away after a find") << QStringLiteral("one") << QString()
                                                            << QStringLiteral("rename") << true << QStringList();
    QTest::newRow("a description given by a notice after a find") << QString() << QStringLiteral("zola")
                                                                  << QStringLiteral("rename") << true
                                                                  << QStringList{"g1"};
    QTest::newRow("a group created after a find") << QStringLiteral("GRÖ") << QString() << QStringLiteral("create")
                                                  << true << QStringList{"g9"};
    // g1 has moved to ac-beta, so of the two groups of ac-alpha with "group" in their name only g4
    // is left.
    QTest::newRow("a group gone out of scope after a find") << QStringLiteral("group") << QString()
                                                            << QStringLiteral("away") << true
                                                            << QStringList{"g4"};
    QTest::newRow("descriptions after a group went out of scope") << QString() << QStringLiteral("about shared")
                                                                  << QStringLiteral("away") << true
                                                                  << QStringList{"g4"};
}

// The finds by name and description read the groups' texts in any case and
// any letters, as the log-on read them from the table and as every notice
// since left them; each found row shows its group's stored name.
void test_bw_page_user_groups::finds_follow_every_notice()
{
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QString, change);
    QFETCH(bool, found_before);
    QFETCH(QStringList, found);
    groups_page fixture;
    // The builder derives the description from the name, and the replacement then gives g5 one of
    // its own. The rows for names and for descriptions can therefore find g5 by different words.
    fixture.groups.store->amend_record(group(QStringLiteral("g5"), QStringLiteral("Ölmühle École"),
                                             QStringLiteral("<a>ac-alpha</a>"))
                                           .replace(QStringLiteral("About Ölmühle École"),
                                                    QStringLiteral("About Über Straße")));
    bw_page_user_groups &page = fixture.page;
    // A learning manager of Alpha, who finds in Alpha's groups: g2 is not
    // seen, g1 may leave the scope.
    fixture.log_on(ut_learning_manager);
    // Single letters are typed in both fields, so the page has to go through the names and the
    // descriptions as they are before the change.
    if (found_before) {
        page.find_ug_name.line_edit->setText(QStringLiteral("o"));
        page.find_ug_description.line_edit->setText(QStringLiteral("a"));
        fixture.find();
    }
    const QString groups = QStringLiteral("usergroups");
    bw_table *table = fixture.groups.get();
    if (change == QLatin1String("rename")) {
        // The record is read from the table, changed and written back, and the notice follows.
        // Both steps are needed: the notice changes the page's own list, and the second pass below
        // reads the table at a new log-on.
        bw_string record(table->get_record(QStringLiteral("g1")));
        record.set(QStringLiteral("name"), QStringLiteral("Émile Zola"));
        record.set(QStringLiteral("description"), QStringLiteral("Zola"));
        table->amend_record(record.text);
        page.update_data({groups}, {notice(QStringLiteral("g1"), QStringLiteral("<tag>name</tag><tag>description</tag>"),
                                           QStringLiteral("<name>Émile Zola</name><description>Zola</description>"))});
    } else if (change == QLatin1String("create")) {
        // The data of a notice of creation is the whole record, and the same text goes into the
        // table, so the two cannot differ.
        const QString made = group(QStringLiteral("g9"), QStringLiteral("Neue Größe"), QStringLiteral("<a>ac-alpha</a>"));
        table->amend_record(made);
        page.update_data({groups}, {notice(QStringLiteral("g9"), QStringLiteral("<tag>create</tag>"), made)});
    } else if (change == QLatin1String("away")) {
        // Only the account changes. The group still exists in the table but is out of the learning
        // manager's scope from here on.
        bw_string record(table->get_record(QStringLiteral("g1")));
        record.set(QStringLiteral("account_id"), QStringLiteral("<a>ac-beta</a>"));
        table->amend_record(record.text);
        page.update_data({groups}, {notice(QStringLiteral("g1"), QStringLiteral("<tag>account_id</tag>"),
                                           QStringLiteral("<account_id><a>ac-beta</a></account_id>"))});
    }
    // Found alike from the page's own list and from the table the next log-on reads.
    for (const bool again : {false, true}) {
        if (again)
            fixture.log_on(ut_learning_manager);
        page.find_ug_name.line_edit->setText(name);
        page.find_ug_description.line_edit->setText(description);
        fixture.find();
        QCOMPARE(fixture.found_ids(), found);
        for (int row = 0; row < page.found_table->rowCount(); ++row) {
            const QString bwid = page.found_model->text(row, 0);
            // The name is compared with the table and not with a text in this test, so a row that
            // shows an outdated name fails even when the right group was found.
            QCOMPARE(page.found_model->text(row, bw_page_frame::col_name),
                     bw_string(table->get_record(bwid)).get_string(QStringLiteral("name")));
        }
    }
}

// A change sent and not yet answered is what its row shows on a find as on
// the list before it, and where the find sorts it.
void test_bw_page_user_groups::a_find_while_a_save_waits_shows_what_was_sent()
{
    groups_page fixture;
    bw_page_user_groups &page = fixture.page;
    fixture.log_on(ut_super_user);
    // Writes into the name cell through the model, as the table's editor does when a cell is left.
    page.found_model->setData(page.found_model->index(fixture.found_row(QStringLiteral("g1")), 2),
                              QStringLiteral("Aaa sent"), Qt::EditRole);
    page.save_button->click();
    QCOMPARE(fixture.said.sent.size(), 1);
    // The queue is already empty although no answer has come. The sent text must therefore be kept
    // somewhere else, or the find below would show the stored "Group one" again.
    QVERIFY(page.change_queue.isEmpty());
    page.find_button->click();
    // Sorted by name: first.
    QCOMPARE(page.found_model->text(0, 0), QStringLiteral("g1"));
    QCOMPARE(page.found_model->text(0, 2), QStringLiteral("Aaa sent"));
}

// A save the station refuses, or never answers, is the user's pending change
// again over what the station holds by then: a list as the ids the user
// added, laid over the list another editor changed meanwhile; a name another
// editor changed meanwhile, a conflict marked and asked about at the save.
void test_bw_page_user_groups::a_save_unanswered_is_pending_over_the_station_s_change_data()
{
    // A refusal comes as an answer and a silence as the end of the wait; both have to lead to the
    // same state, so one test serves the two rows.
    QTest::addColumn<bool>("refused");
    QTest::newRow("refused") << true;
    QTest::newRow("never answered") << false;
}

void test_bw_page_user_groups::a_save_unanswered_is_pending_over_the_station_s_change()
{
    QFETCH(bool, refused);
    groups_page fixture;
    // A third account is needed so that the other editor can add one that this user did not tick.
    // It has to be stored before the log-on to be in the view's list.
    fixture.accounts.store->amend_record(account(QStringLiteral("ac-gamma"), QStringLiteral("Gamma")));
    bw_page_user_groups &page = fixture.page;
    fixture.log_on(ut_super_user);
    fixture.view(QStringLiteral("g1"));
    const QTableWidget *accounts = page.individual_accounts_box.check_list;
    // Finds a line of the accounts list by the id in column 0 and gives the item of column 1,
    // which carries the tick. It is null when the id is not listed, so both lines used below are
    // checked for that first.
    const auto tick = [accounts](const QString &id) -> QTableWidgetItem * {
        for (int row = 0; row < accounts->rowCount(); ++row)
            if (accounts->item(row, 0)->text() == id)
                return accounts->item(row, 1);
        return nullptr;
    };
    QVERIFY(tick(QStringLiteral("ac-beta")) && tick(QStringLiteral("ac-gamma")));
    // g1 starts with ac-alpha, so with this tick the sent list is ac-alpha and ac-beta.
    tick(QStringLiteral("ac-beta"))->setCheckState(Qt::Checked);
    groups_page::type(page.individual_name, QStringLiteral("Mine"));
    page.individual_save_button->click();
    QCOMPARE(fixture.said.sent.size(), 1);

    // Another editor's save reaches the station before the answer to this one.
    const QString theirs = notice(QStringLiteral("g1"), QStringLiteral("<tag>account_id</tag><tag>name</tag>"),
                                  QStringLiteral("<account_id><a>ac-alpha</a><a>ac-gamma</a></account_id>"
                                                 "<name>Theirs</name>"));
    pages_fixture::store_notice(fixture.groups.get(), theirs);
    // The notice arrives while the page is still waiting for the answer to its own save, so the
    // values under the sent change are replaced before it is known whether that change holds.
    page.update_data({QStringLiteral("usergroups")}, {theirs});
    // The refusal is built from the command that was recorded, so the page can tell which save it
    // concerns. In the other case the end of the wait is called directly and the test does not
    // have to sit through it.
    if (refused)
        page.data_available_slot(QLatin1String(bw_request_answer::refused),
                                 bw_request_answer::refused_data(fixture.said.sent.last(),
                                                                 QStringLiteral("The station refused editor_user_groups_change")));
    else
        page.save_answer->time_out();

    QCOMPARE(page.change_queue.size(), 1);
    // The user's part is the one id added, ac-beta. Laid over the other editor's ac-alpha and
    // ac-gamma it makes three, and ac-gamma is not undone by a list that was sent before it was
    // known.
    QCOMPARE(page.change_queue.first().change_data.get_string(QStringLiteral("account_id")),
             QStringLiteral("<a>ac-alpha</a><a>ac-gamma</a><a>ac-beta</a>"));
    QCOMPARE(tick(QStringLiteral("ac-gamma"))->checkState(), Qt::Checked);
    QCOMPARE(tick(QStringLiteral("ac-beta"))->checkState(), Qt::Checked);
    QCOMPARE(page.individual_name.line_edit->text(), QStringLiteral("Mine"));
    // A name cannot be merged the way a list can, so it becomes a conflict. The field keeps the
    // user's text and its tip tells of the other value.
    QVERIFY(page.conflicts.find(QStringLiteral("g1"), QStringLiteral("name")));
    QVERIFY(!page.individual_name.line_edit->toolTip().isEmpty());

    // The save asks about the name; No keeps the other editor's, and the
    // list goes with the account the user ticked added to theirs.
    bw_test::question_answerer answers(QMessageBox::No);
    page.individual_save_button->click();
    // One question for two changed fields: the list was merged and needs no decision.
    QCOMPARE(answers.asked.size(), 1);
    QCOMPARE(fixture.said.sent.size(), 2);
    QVERIFY2(fixture.said.sent.last().contains(
                 QStringLiteral("<account_id><a>ac-alpha</a><a>ac-gamma</a><a>ac-beta</a></account_id>")),
             qPrintable(fixture.said.sent.last()));
    // The answer was No, so the name has to be missing from the command altogether; sending
    // "Theirs" back would be a change nobody made.
    QVERIFY2(!fixture.said.sent.last().contains(QStringLiteral("<name>")), qPrintable(fixture.said.sent.last()));
}

// Edits in the view and in the found table wait in the queue, and one save
// sends them as one command, numbered in the order of their first change.
void test_bw_page_user_groups::view_edits_and_save()
{
    groups_page fixture;
    bw_page_user_groups &page = fixture.page;
    fixture.log_on(ut_super_user);
    fixture.view(QStringLiteral("g1"));
    QCOMPARE(page.tab_widget->currentIndex(), 1);
    QCOMPARE(page.view_title_label->text(), QStringLiteral("Group one"));
    // Plain text keeps a name from being read as markup by the label, which would otherwise decide
    // for itself.
    QCOMPARE(page.view_title_label->textFormat(), Qt::PlainText);
    // The lines stand as in the menus: row 0 is the any-account line, row 1 Alpha and row 2 beta.
    // g1 names ac-alpha, so row 1 is the one ticked.
    QCOMPARE(page.individual_accounts_box.check_list->item(1, 1)->checkState(), Qt::Checked);
    QCOMPARE(page.individual_accounts_box.check_list->item(2, 1)->checkState(), Qt::Unchecked);

    groups_page::type(page.individual_name, QStringLiteral("new  name "));
    groups_page::type(page.individual_name, QStringLiteral("Renamed   one"));
    // Typing twice in one field replaces the waiting value, so the queue still has a single entry
    // for the group.
    QCOMPARE(page.change_queue.size(), 1);
    // The heading shows the name the save sends.
    QCOMPARE(page.view_title_label->text(), QStringLiteral("Renamed one"));
    // Typed back to the stored value, the change is withdrawn.
    groups_page::type(page.individual_description, QStringLiteral("changed"));
    // "About Group one" is what the table holds, so the entry for the description goes and the
    // name is the one change left for g1.
    groups_page::type(page.individual_description, QStringLiteral("About Group one"));
    QCOMPARE(page.change_queue.first().change_list, QStringLiteral("<tag>name</tag>"));
    // Typed text goes into tagged text: no angle brackets.
    // The refusal stands beside the field; saving sends nothing and opens no
    // message that would take the keys typed next: the note says it all.
    groups_page::type(page.individual_description, QStringLiteral("<b>bold</b>"));
    // The refused text is not queued, and the name that was waiting before it is not disturbed.
    QCOMPARE(page.change_queue.first().change_list, QStringLiteral("<tag>name</tag>"));
    const QLabel *note = bw_refusal::note(page.individual_description.line_edit);
    QVERIFY(note);
    QCOMPARE(note->text(), page.text(QStringLiteral("angle_brackets_warning")));
    // Remembered so that the check after the save can tell that no message was added, whatever the
    // page said earlier.
    const qsizetype messages_before = fixture.said.messages.size();
    // The name alone could be sent, but a refused field on show holds back the whole save until it
    // is corrected.
    page.individual_save_button->click();
    QVERIFY(fixture.said.sent.isEmpty());
    QCOMPARE(fixture.said.messages.size(), messages_before);
    QVERIFY(bw_refusal::note(page.individual_description.line_edit));
    // Any acceptable text takes the note away; this one is also the stored value, so nothing is
    // queued by it.
    groups_page::type(page.individual_description, QStringLiteral("About Group one"));
    QVERIFY(!bw_refusal::note(page.individual_description.line_edit));

    // Ticking the any-account line unticks the others.
    page.individual_accounts_box.check_list->item(0, 1)->setCheckState(Qt::Checked);
    QCOMPARE(page.individual_accounts_box.check_list->item(1, 1)->checkState(), Qt::Unchecked);
    // The queue must hold the any-account id alone, since a group open to any account does not
    // also name single ones.
    QCOMPARE(page.change_queue.first().change_data.get_string(QStringLiteral("account_id")),
             QStringLiteral("<a>any_account</a>"));
    page.individual_accounts_box.check_list->item(0, 1)->setCheckState(Qt::Unchecked);
    page.individual_accounts_box.check_list->item(1, 1)->setCheckState(Qt::Checked);
    page.individual_accounts_box.check_list->item(2, 1)->setCheckState(Qt::Checked);

    // With the signals blocked, whatever the page does on a change of tab does not run here. The
    // changes to g1 have to be still waiting in the queue when the found table's save button is
    // clicked further down.
    page.tab_widget->blockSignals(true);
    page.tab_widget->setCurrentIndex(0);
    page.tab_widget->blockSignals(false);
    const int g2 = fixture.found_row(QStringLiteral("g2"));
    // A refused cell is told beside the table, not in the message window that
    // would take the keys typed into the next cell; the cell keeps the text
    // and nothing is saved until it is corrected.
    const qsizetype messages = fixture.said.messages.size();
    // Column 3 is the description. The cell takes the text, so the user can correct it, but the
    // text does not go into the queue.
    page.found_model->setData(page.found_model->index(g2, 3), QStringLiteral("x</b>"), Qt::EditRole);
    QCOMPARE(fixture.said.messages.size(), messages);
    const QLabel *cell_note = bw_refusal::note(page.found_table);
    QVERIFY(cell_note);
    QCOMPARE(cell_note->text(), page.text(QStringLiteral("angle_brackets_warning")));
    QCOMPARE(page.found_model->text(g2, 3), QStringLiteral("x</b>"));
    // g1's changes are waiting as well, and they too are held back while a refused cell is on
    // show.
    page.save_button->click();
    QVERIFY(fixture.said.sent.isEmpty());
    page.found_model->setData(page.found_model->index(g2, 3), QStringLiteral("  second   text "), Qt::EditRole);
    QVERIFY(!bw_refusal::note(page.found_table));
    // The cell keeps the blanks as typed; they are tidied for the queue, which is why the command
    // below carries "Second text" with a capital and single spaces.
    QCOMPARE(page.found_model->text(g2, 3), QStringLiteral("  second   text "));
    const int g3 = fixture.found_row(QStringLiteral("g3"));
    // One character is too short for a name. Unlike the angle brackets, this does not stop the
    // save: the group is left out, a message names it, and the other two are sent.
    page.found_model->setData(page.found_model->index(g3, 2), QStringLiteral("x"), Qt::EditRole);
    page.save_button->click();
    QCOMPARE(fixture.said.sent,
             QStringList{QStringLiteral(
                 "<cmd>editor_user_groups_change</cmd>"
                 "<group0><bwid>g1</bwid><change_list><tag>name</tag><tag>account_id</tag></change_list>"
                 // A withdrawn field leaves its line break behind.
                 "<change_data><name>Renamed one</name>\n\n\n<account_id><a>ac-alpha</a><a>ac-beta</a></account_id>\n</change_data></group0>"
                 "<group1><bwid>g2</bwid><change_list><tag>description</tag></change_list>"
                 "<change_data><description>Second text</description>\n</change_data></group1>")});
    // One save means one wait, of 20000 milliseconds, even though two groups were in the command.
    QCOMPARE(fixture.said.time_outs, QList<int>{20000});
    QVERIFY(fixture.said.messages.contains(
        QStringLiteral("A group's name needs at least two characters, so \"Open group\" keeps its name.")));
    QVERIFY(page.change_queue.isEmpty());
    // The button stays off while the answer is awaited, so the same changes cannot be sent a
    // second time meanwhile.
    QVERIFY(!page.save_button->isEnabled());

    // A change left unsaved is offered for saving when the view changes.
    page.update_data({}, {});
    // The page was given an empty round of notices just before, after which editing can go on
    // although no answer to the save has arrived.
    fixture.view(QStringLiteral("g1"));
    groups_page::type(page.individual_name, QStringLiteral("Once more"));
    bw_test::question_answerer answers(QMessageBox::No);
    // Showing another group asks about the waiting name. No drops it, so the queue is empty and
    // the number of commands sent stays at 1.
    fixture.view(QStringLiteral("g2"));
    QCOMPARE(answers.asked.size(), 1);
    QVERIFY(page.change_queue.isEmpty());
    QCOMPARE(fixture.said.sent.size(), 1);
    // Previous and next follow the found table, round the end.
    QMetaObject::invokeMethod(&page, "display_next_group", Q_ARG(bool, false));
    QVERIFY(page.shown_group_id != QStringLiteral("g2"));
}

// An import fills the create table from a text file; creating checks every
// row and sends the groups in one command.
void test_bw_page_user_groups::import_and_create()
{
    groups_page fixture;
    bw_page_user_groups &page = fixture.page;
    fixture.log_on(ut_super_user);
    // The folder and the file in it are removed when this object goes out of scope at the end of
    // the test.
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/groups.csv");
    // The four lines try one form each: quoted fields with commas inside and a Windows line end, a
    // line of just "ab", a tab and a comma as separators, and a name of 150 characters.
    bw_test::write_file(path, QStringLiteral("\"Smith, Jones\",\"The, second\"\r\nab\nOne\tTwo,Three\n")
                                      .toUtf8()
                              + QByteArray(150, 'w') + "\n");
    // The hook is shared by the whole program and is put back after the last import. The
    // replacement refers to local variables of this test, so it must not be left in place when the
    // test ends.
    const bw_dialog_hooks::files_hook previous = bw_dialog_hooks::open_files;
    QString folder_offered;
    bw_dialog_hooks::open_files = [&](QWidget *, const QString &, const QString &folder, const QString &, bool) {
        folder_offered = folder;
        return QStringList{path};
    };
    QMetaObject::invokeMethod(&page, "create_import_slot");
    // The first import starts at the desktop; after it the page remembers the folder of the chosen
    // file, with a slash at its end.
    QCOMPARE(folder_offered, bw_string().find_folder(ft_desktop));
    QCOMPARE(page.last_import_directory, dir.path() + QLatin1Char('/'));
    // Four lines give three rows, because the line "ab" makes none.
    QCOMPARE(page.create_table->rowCount(), 3);
    QCOMPARE(page.create_table->item(0, 2)->text(), QStringLiteral("Smith, Jones"));
    QCOMPARE(page.create_table->item(0, 3)->text(), QStringLiteral("The, second"));
    QCOMPARE(page.create_table->item(1, 2)->text(), QStringLiteral("One"));
    // A tab divides fields as a comma does. The third field, "Three", has no column and is left
    // out.
    QCOMPARE(page.create_table->item(1, 3)->text(), QStringLiteral("Two"));
    // The name of 150 characters is cut to the 100 a name may have.
    QCOMPARE(page.create_table->item(2, 2)->text(), QString(100, QLatin1Char('w')));

    // A large file is read up to its bound of lines.
    QByteArray many;
    // 10010 lines go in and 10000 rows come out, so the last ten are not read.
    for (int i = 0; i < 10010; ++i)
        many += "Group " + QByteArray::number(i) + "\n";
    bw_test::write_file(path, many);
    // Brought back to one empty row first, so that the count afterwards comes from this import
    // alone.
    page.create_table->clearContents();
    page.create_table->setRowCount(1);
    QMetaObject::invokeMethod(&page, "create_import_slot");
    QCOMPARE(page.create_table->rowCount(), 10000);
    bw_dialog_hooks::open_files = previous;

    // Three rows are made and two are filled in. The third stays empty and must be skipped without
    // being counted as a problem.
    page.create_table->clearContents();
    page.create_table->setRowCount(3);
    // The table takes ownership of each item it is given, so nothing has to be deleted here.
    page.create_table->setItem(0, 2, new QTableWidgetItem(QStringLiteral("  new   group ")));
    page.create_table->setItem(0, 3, new QTableWidgetItem(QStringLiteral("made here")));
    page.create_table->setItem(1, 2, new QTableWidgetItem(QStringLiteral("<i>odd</i>")));
    // No account is chosen yet, and that is asked for before the rows are judged.
    page.create_button->click();
    QCOMPARE(fixture.said.messages.last(), page.text(QStringLiteral("create_select_account_warning")));
    page.create_account_menu.set(QString(), QStringLiteral("ac-alpha"));
    page.create_button->click();
    // A row that cannot be created is marked in red, and one such row stops the whole command, the
    // good row included.
    QCOMPARE(page.create_table->item(1, 2)->background().color(), QColor(QStringLiteral("#ff8888")));
    QCOMPARE(fixture.said.messages.last(), page.text(QStringLiteral("create_problems_warning")));
    QVERIFY(fixture.said.sent.isEmpty());

    // Now the text itself is allowed, but it equals the stored "Group one" when case is ignored.
    // That is a matter for a question and not for a refusal.
    page.create_table->item(1, 2)->setText(QStringLiteral("group ONE"));
    // The answers are used up in turn: No to the first click on the create button and Yes to the
    // second.
    bw_test::question_answerer answers({QMessageBox::No, QMessageBox::Yes});
    page.create_button->click();
    QCOMPARE(page.create_table->item(1, 2)->background().color(), QColor(Qt::yellow));
    QCOMPARE(answers.asked.size(), 1);
    // With No as the default, pressing Enter without reading does not create a second group of the
    // same name.
    QCOMPARE(answers.asked.first().default_button, QMessageBox::No);
    QVERIFY(fixture.said.sent.isEmpty());
    page.create_button->click();
    // One command carries both groups. Blanks are reduced and the first letter raised, so "  new
    // group " becomes "New group" and "group ONE" becomes "Group ONE"; an empty description is
    // sent as an empty element.
    QCOMPARE(fixture.said.sent,
             QStringList{QStringLiteral("<cmd>editor_new_user_groups</cmd>"
                                        "<user_group>\n\t<name>New group</name>\n\t<description>Made here</description>\n"
                                        "\t<account_id><a>ac-alpha</a></account_id>\n\t<status>1</status>\n</user_group>"
                                        "<user_group>\n\t<name>Group ONE</name>\n\t<description></description>\n"
                                        "\t<account_id><a>ac-alpha</a></account_id>\n\t<status>1</status>\n</user_group>")});
    QVERIFY(!page.create_button->isEnabled());
    // A reply that never comes locks the tab only until the page is cleared.
    page.clear();
    QVERIFY(page.create_button->isEnabled());
    QVERIFY(page.create_table->isEnabled());
    fixture.log_on(ut_super_user);
    // The reply gives the number of groups created. Two and one are both tried, because the
    // message has a plural and a singular form.
    page.data_available_slot(QStringLiteral("new_user_groups_feedback"), QStringLiteral("<group_counter>2</group_counter>"));
    QCOMPARE(fixture.said.messages.last(), QStringLiteral("2 groups were created."));
    page.data_available_slot(QStringLiteral("new_user_groups_feedback"), QStringLiteral("<group_counter>1</group_counter>"));
    QCOMPARE(fixture.said.messages.last(), QStringLiteral("1 group was created."));
}

// A name already stored is asked about; while the question is open the
// station makes the user read-only. Yes sends nothing: the gate is asked
// again once the question has closed, and the user reads why.
void test_bw_page_user_groups::create_asks_the_gate_again_after_its_question()
{
    groups_page fixture;
    bw_page_user_groups &page = fixture.page;
    // A learning manager is used because this type is bound by read_only. With ac-alpha the user
    // sees g1, whose name the new row repeats.
    fixture.log_on(ut_learning_manager);
    page.create_account_menu.set(QString(), QStringLiteral("ac-alpha"));
    page.create_table->setItem(0, 2, new QTableWidgetItem(QStringLiteral("Group one")));
    int asked = 0;
    const bw_question::hook previous = bw_question::ask;
    // Stands in for the question box and changes the rights before it answers, so the change falls
    // between the page's first check and the sending. The notice names "me", the id of the user
    // logged on.
    bw_question::ask = [&](const bw_question::s_question &) {
        ++asked;
        page.own_rights->follow({QStringLiteral("users")},
                                {notice(QStringLiteral("me"), QStringLiteral("<tag>edit_rs.read_only</tag>"),
                                        QStringLiteral("<edit_rs><read_only>1</read_only></edit_rs>"))});
        return int(QMessageBox::Yes);
    };
    page.create_button->click();
    // The replacement refers to locals of this test, so the former hook goes back as soon as the
    // click is done.
    bw_question::ask = previous;
    QCOMPARE(asked, 1);
    QVERIFY(fixture.said.sent.isEmpty());
    QCOMPARE(fixture.said.messages.last(), bw_page_rules::refusal_words(page.spec, QStringLiteral("read_only")));
}

// The station's notices keep the list, the found table and the view current.
void test_bw_page_user_groups::notices()
{
    groups_page fixture;
    bw_page_user_groups &page = fixture.page;
    fixture.log_on(ut_learning_manager);
    // g1 is on view, so a notice about it has three places to bring up to date: the list, its
    // found row and the view.
    fixture.view(QStringLiteral("g1"));
    const QString groups = QStringLiteral("usergroups");

    // A new group is listed only when the user may see it.
    page.update_data({groups, groups},
                     {notice(QStringLiteral("g9"), QStringLiteral("<tag>create</tag><tag>name</tag>"),
                             group(QStringLiteral("g9"), QStringLiteral("Beta's"), QStringLiteral("<a>ac-beta</a>"))),
                      notice(QStringLiteral("g8"), QStringLiteral("<tag>create</tag>"),
                             group(QStringLiteral("g8"), QStringLiteral("Alpha's"), QStringLiteral("<a>ac-alpha</a>")))});
    // Of the two groups told of, the second belongs to ac-alpha and is appended, while the first
    // belongs to ac-beta and leaves no trace.
    QCOMPARE(page.group_list.last().bwid, QStringLiteral("g8"));
    QCOMPARE(page.account_display_of(page.group_list.last().account_id), QStringLiteral("Alpha"));
    // The user saw g1, g3 and g4 at log-on, and g8 makes four.
    QCOMPARE(page.group_list.size(), 4);

    page.update_data({groups}, {notice(QStringLiteral("g1"), QStringLiteral("<tag>name</tag><tag>description</tag>"),
                                       QStringLiteral("<name>Station name</name><description>Station text</description>"))});
    QCOMPARE(page.found_model->text(fixture.found_row(QStringLiteral("g1")), 2), QStringLiteral("Station name"));
    QCOMPARE(page.individual_name.line_edit->text(), QStringLiteral("Station name"));
    QCOMPARE(page.view_title_label->text(), QStringLiteral("Station name"));
    QCOMPARE(page.individual_description.line_edit->text(), QStringLiteral("Station text"));
    // Filling the fields from a notice must not look like typing; otherwise the station's own
    // values would be queued as the user's changes.
    QVERIFY(page.change_queue.isEmpty());

    // A field edited and not saved keeps the edit in the view and its found
    // row over the station's change: what the page shows is what a save
    // sends. The list takes the station's value, and an edit back to it
    // withdraws the change.
    groups_page::type(page.individual_name, QStringLiteral("Typed name"));
    page.update_data({groups}, {notice(QStringLiteral("g1"), QStringLiteral("<tag>name</tag><tag>description</tag>"),
                                       QStringLiteral("<name>Renamed there</name><description>Told there</description>"))});
    QCOMPARE(page.individual_name.line_edit->text(), QStringLiteral("Typed name"));
    QCOMPARE(page.found_model->text(fixture.found_row(QStringLiteral("g1")), 2), QStringLiteral("Typed name"));
    // The list holds what the station has, apart from what is typed over it. The comparison that
    // decides whether an edit is a change therefore uses the newest stored name.
    QCOMPARE(page.group_list.first().name, QStringLiteral("Renamed there"));
    QCOMPARE(page.individual_description.line_edit->text(), QStringLiteral("Told there"));
    QCOMPARE(page.change_queue.size(), 1);
    QCOMPARE(page.change_queue.first().change_data.get_string(QStringLiteral("name")), QStringLiteral("Typed name"));
    // "Renamed there" differs from the name at log-on but equals the station's present one, so
    // there is nothing left to save.
    groups_page::type(page.individual_name, QStringLiteral("Renamed there"));
    QVERIFY(page.change_queue.isEmpty());
    // Puts a known name back, so that the check of the bound on tags can tell whether the name was
    // touched.
    page.update_data({groups}, {notice(QStringLiteral("g1"), QStringLiteral("<tag>name</tag>"),
                                       QStringLiteral("<name>Station name</name>"))});

    // 500 tags a notice, no more.
    page.update_data({groups}, {notice(QStringLiteral("g1"), QStringLiteral("<tag>x</tag>").repeated(500)
                                                                 + QStringLiteral("<tag>name</tag>"),
                                       QStringLiteral("<name>Too late</name>"))});
    // The name is tag number 501 behind 500 others, so it is not read and the former name stays.
    QCOMPARE(page.group_list.first().name, QStringLiteral("Station name"));

    // A notice leaves the page's own filling as it found it.
    page.filling = true;
    // The flag is set by hand to stand for a filling already under way. Were update_data simply to
    // clear it at its end, the rest of that filling would be taken for edits by the user.
    page.update_data({groups}, {});
    QVERIFY(page.filling);
    page.filling = false;
    page.update_data({groups}, {});
    QVERIFY(!page.filling);

    // A row read-only for this user stays inert whatever its new accounts.
    const int shared = fixture.found_row(QStringLiteral("g4"));
    // g4 belongs to two accounts, and a user below database manager may not change such a group,
    // so its cell has no flags at all.
    QCOMPARE(page.found_model->flags(page.found_model->index(shared, 4)), Qt::NoItemFlags);
    page.update_data({groups}, {notice(QStringLiteral("g4"), QStringLiteral("<tag>account_id</tag>"),
                                       QStringLiteral("<account_id><a>ac-alpha</a></account_id>"))});
    QCOMPARE(page.found_model->text(shared, 4), QStringLiteral("Alpha"));
    // The group now names the user's own account alone, but the row keeps the lock it was given
    // when it was found.
    QCOMPARE(page.found_model->flags(page.found_model->index(shared, 4)), Qt::NoItemFlags);

    // An account renamed is renamed in the menus and in its groups.
    const QString renamed = notice(QStringLiteral("ac-alpha"), QStringLiteral("<tag>name</tag>"),
                                   QStringLiteral("<name>Alpha school</name>"));
    pages_fixture::store_notice(fixture.accounts.get(), renamed);
    page.update_data({QStringLiteral("accounts")}, {renamed});
    // A learning manager's menu has the own account as its one line, so index 0 is the renamed
    // account.
    QCOMPARE(page.find_ug_accounts.combo_box->itemText(0), QStringLiteral("Alpha school"));
    QCOMPARE(page.found_model->text(fixture.found_row(QStringLiteral("g1")), 4), QStringLiteral("Alpha school"));
    QCOMPARE(page.account_names.value(QStringLiteral("ac-alpha")), QStringLiteral("Alpha school"));
}

// Many notices, each rewriting a group's text, long enough that the page
// makes its list again under them: every group keeps its own fields, and the
// finds read the last ones, whatever their letters.
void test_bw_page_user_groups::a_long_run_of_notices_data()
{
    // The rows give the field to rewrite, the start of each new text, and the same words in
    // another case for the search. The last row uses letters beyond the plain ones.
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("stem");
    QTest::addColumn<QString>("typed");
    QTest::newRow("names") << QStringLiteral("name") << QStringLiteral("Renamed Group") << QStringLiteral("renamed group");
    QTest::newRow("descriptions") << QStringLiteral("description") << QStringLiteral("Told About")
                                  << QStringLiteral("TOLD about");
    QTest::newRow("names past plain letters") << QStringLiteral("name") << QStringLiteral("Ärger ÖL Gruppe")
                                              << QStringLiteral("ärger öl gruppe");
}

void test_bw_page_user_groups::a_long_run_of_notices()
{
    QFETCH(QString, tag);
    QFETCH(QString, stem);
    QFETCH(QString, typed);
    groups_page fixture;
    bw_page_user_groups &page = fixture.page;
    fixture.log_on(ut_super_user);
    fixture.find();
    const QString groups = QStringLiteral("usergroups");
    // 300 further characters in each of 600 notices make the page take in well over 180000
    // characters of new text.
    const QString padding(300, QLatin1Char('x'));
    const QStringList changed{QStringLiteral("g1"), QStringLiteral("g4")};
    QHash<QString, QString> last;
    for (int round = 0; round < 600; ++round) {
        // Even rounds go to g1 and odd ones to g4, so the last texts carry the numbers 598 and
        // 599. g2 and g3 are not touched and must keep their fields.
        const QString bwid = changed.at(round % 2);
        last[bwid] = stem + QLatin1Char(' ') + bwid + QLatin1Char(' ') + QString::number(round) + padding;
        page.update_data({groups}, {notice(bwid, QStringLiteral("<tag>") + tag + QStringLiteral("</tag>"),
                                           bw_string::element(tag, last[bwid]))});
    }
    // The expected values follow the order of the struct's members. The members left as {} are not
    // compared below.
    const QHash<QString, s_usergroup_details> logged_on{
        {QStringLiteral("g1"), {QStringLiteral("g1"), 1, QStringLiteral("Group one"), {}, QStringLiteral("About Group one"),
                                {}, QStringLiteral("<a>ac-alpha</a>"), {}, {}}},
        {QStringLiteral("g2"), {QStringLiteral("g2"), 1, QStringLiteral("Second group"), {},
                                QStringLiteral("About Second group"), {}, QStringLiteral("<a>ac-beta</a>"), {}, {}}},
        {QStringLiteral("g3"), {QStringLiteral("g3"), 1, QStringLiteral("Open group"), {}, QStringLiteral("About Open group"),
                                {}, QStringLiteral("<a>any_account</a>"), {}, {}}},
        {QStringLiteral("g4"), {QStringLiteral("g4"), 1, QStringLiteral("Shared group"), {},
                                QStringLiteral("About Shared group"), {}, QStringLiteral("<a>ac-alpha</a><a>ac-beta</a>"),
                                {}, QStringLiteral("<c>c1</c>")}}};
    QStringList listed;
    for (const s_usergroup_details &g : std::as_const(page.group_list)) {
        listed << g.bwid;
        s_usergroup_details wanted = logged_on.value(g.bwid);
        (tag == QLatin1String("name") ? wanted.name : wanted.description) = last.value(g.bwid, tag == QLatin1String("name") ? wanted.name : wanted.description);
        QCOMPARE(g.name, wanted.name);
        QCOMPARE(g.description, wanted.description);
        QCOMPARE(g.account_id, wanted.account_id);
        QCOMPARE(g.linked_content, wanted.linked_content);
        QCOMPARE(g.status, 1);
    }
    QCOMPARE(listed, QStringList({QStringLiteral("g1"), QStringLiteral("g2"), QStringLiteral("g3"), QStringLiteral("g4")}));
    // Found by the last text alone, and shown with it.
    const int column = tag == QLatin1String("name") ? 2 : bw_page_user_groups::col_description;
    for (const QString &bwid : changed) {
        bw_widget &field = tag == QLatin1String("name") ? page.find_ug_name : page.find_ug_description;
        field.line_edit->setText(typed + QLatin1Char(' ') + bwid + QLatin1Char(' '));
        fixture.find();
        QCOMPARE(fixture.found_ids(), QStringList{bwid});
        QCOMPARE(page.found_model->text(0, column), last.value(bwid));
        // Builds the text of the group's first round: "g1 0x" or "g4 1x" with the typed words
        // before it. The last texts go on with 598 and 599, so a hit would mean that an old text
        // is still being searched.
        field.line_edit->setText(QStringLiteral("%1 %2 %3x").arg(typed, bwid).arg(bwid == changed.first() ? 0 : 1));
        fixture.find();
        QCOMPARE(fixture.found_ids(), QStringList());
    }
    // The stored text is no change of it: typing it back queues nothing.
    fixture.view(QStringLiteral("g4"));
    groups_page::type(tag == QLatin1String("name") ? page.individual_name : page.individual_description,
                      last.value(QStringLiteral("g4")));
    QVERIFY(page.change_queue.isEmpty());
}

// One change for the ticked or found groups, only where it changes something.
void test_bw_page_user_groups::global_edit()
{
    groups_page fixture;
    bw_page_user_groups &page = fixture.page;
    fixture.log_on(ut_super_user);
    // Setting the field does not show any rows by itself; the slot called next lays the page out.
    page.find_advanced_detail = 3;
    QMetaObject::invokeMethod(&page, "find_hide_show_plus_slot", Q_ARG(bool, false));
    QVERIFY(!page.global_edit_change_button.push_button->isHidden());
    page.global_edit_range.set(QString(), QStringLiteral("selected"));
    // No row is ticked, so the range "selected" is empty, and the page says so without asking a
    // question.
    page.global_edit_change_button.push_button->click();
    QCOMPARE(fixture.said.messages.last(),
             page.text(QStringLiteral("global_edit_number_of_selected_groups_affected_warning")));

    page.global_edit_what_to_change.set(QString(), QStringLiteral("add_linked_content"));
    QVERIFY(!page.global_edit_content.combo_box->isHidden());
    page.global_edit_content.set(QString(), QStringLiteral("c1"));
    page.global_edit_range.set(QString(), QStringLiteral("found"));
    // Yes lets the change be made, and No declines the save offered after it, which leaves the
    // change in the queue.
    bw_test::question_answerer answers({QMessageBox::Yes, QMessageBox::No});
    page.global_edit_change_button.push_button->click();
    // g4 links it already, and only groups naming the content's account take it.
    QCOMPARE(answers.asked.first().text, QStringLiteral("4 groups may be changed. Go on?"));
    // Four groups are in the range and one changes: g2 and g3 do not name ac-alpha, the account of
    // c1, and g4 links c1 already.
    QCOMPARE(answers.asked.last().text, QStringLiteral("1 group was changed. Save it now?"));
    QCOMPARE(page.change_queue.size(), 1);
    QCOMPARE(page.change_queue.first().bwid, QStringLiteral("g1"));
    QCOMPARE(page.change_queue.first().change_data.get_string(QStringLiteral("linked_content")), QStringLiteral("<c>c1</c>"));
    QVERIFY(fixture.said.sent.isEmpty());
}

// The queue holds each group's own limits, as the disabled view does: below
// a database manager, no group open to any or several accounts, no group of
// another account, and never a group's accounts.
void test_bw_page_user_groups::a_group_s_own_limits_hold_in_the_queue()
{
    groups_page fixture;
    bw_page_user_groups &page = fixture.page;
    // Each case gives the user's type, the group, the field to change, and whether the queue
    // should take it.
    const struct
    {
        int type;
        const char *group;
        const char *tag;
        bool queued;
    } cases[] = {
        {ut_learning_manager, "g1", "description", true},
        {ut_learning_manager, "g1", "account_id", false},
        {ut_learning_manager, "g2", "description", false},
        {ut_learning_manager, "g3", "description", false},
        {ut_learning_manager, "g4", "name", false},
        {ut_database_manager, "g3", "description", true},
        {ut_database_manager, "g4", "account_id", true},
    };
    for (const auto &c : cases) {
        fixture.log_on(c.type);
        page.add_change_to_queue(QLatin1String(c.group), QLatin1String(c.tag), QStringLiteral("<a>ac-alpha</a>"));
        // The group's id is printed on failure, since the line number is the same for every case.
        QVERIFY2(page.change_queue.size() == (c.queued ? 1 : 0), c.group);
        page.change_queue.clear();
    }
}

// An own account "ac-alph" is not "ac-alpha": a learning manager of it sees
// only what is open to any account.
void test_bw_page_user_groups::whole_ids_decide_what_is_seen()
{
    groups_page fixture;
    bw_page_user_groups &page = fixture.page;
    // "ac-alph" is the beginning of "ac-alpha", so a search for part of the text would wrongly let
    // g1 and g4 in.
    fixture.log_on(ut_learning_manager, QString(), QStringLiteral("ac-alph"));
    QStringList seen;
    for (const s_usergroup_details &g : std::as_const(page.group_list))
        seen << g.bwid;
    QCOMPARE(seen, QStringList{QStringLiteral("g3")});
    QCOMPARE(page.individual_linked_content_box.check_list->rowCount(), 0);
}

// The rows come from the shared fixture, which supplies the columns type, change and listed that
// the test fetches.
void test_bw_page_user_groups::the_scope_holds_at_every_notice_data()
{
    pages_fixture::scope_rows(QStringLiteral("group"));
}

// A learning manager or tutor sees the groups of the own account alone,
// whatever a notice brings: a group created in another account, or moved
// out of theirs, is not listed, nor left on view with an edit waiting; one
// moved into theirs is listed.
void test_bw_page_user_groups::the_scope_holds_at_every_notice()
{
    QFETCH(int, type);
    QFETCH(QString, change);
    QFETCH(bool, listed);
    // The find after asks about an edit still waiting: it is not saved.
    bw_test::question_answerer answers(QMessageBox::No);
    groups_page fixture;
    bw_page_user_groups &page = fixture.page;
    fixture.log_on(type);
    fixture.find();
    const QString groups = QStringLiteral("usergroups");
    QString bwid;
    if (change == QLatin1String("create")) {
        bwid = QStringLiteral("g9");
        const QString made = group(bwid, QStringLiteral("Beta's"), QStringLiteral("<a>ac-beta</a>"));
        fixture.groups.get()->amend_record(made);
        page.update_data({groups}, {notice(bwid, QStringLiteral("<tag>create</tag>"), made)});
    } else {
        // Moved with an edit of it waiting on view.
        bwid = change == QLatin1String("away") ? QStringLiteral("g1") : QStringLiteral("g2");
        // "away" moves g1 out to ac-beta; the remaining kind of change moves g2 into ac-alpha.
        const QString to = change == QLatin1String("away") ? QStringLiteral("<a>ac-beta</a>") : QStringLiteral("<a>ac-alpha</a>");
        bw_string record(fixture.groups.get()->get_record(bwid));
        if (change == QLatin1String("away")) {
            fixture.view(bwid);
            groups_page::type(page.individual_name, QStringLiteral("Typed name"));
            QCOMPARE(page.change_queue.size(), 1);
        }
        record.set(QStringLiteral("account_id"), to);
        // The table is amended before the page is told, in the order the connection itself keeps.
        fixture.groups.get()->amend_record(record.text);
        page.update_data({groups}, {notice(bwid, QStringLiteral("<tag>account_id</tag>"),
                                           QStringLiteral("<account_id>") + to + QStringLiteral("</account_id>"))});
        if (change == QLatin1String("away")) {
            // It leaves the rows found before and the view at once; the edit
            // waiting for it goes, told.
            QCOMPARE(fixture.found_row(bwid) >= 0, listed);
            QCOMPARE(page.shown_group_id == bwid, listed);
            QCOMPARE(page.change_queue.size(), listed ? 1 : 0);
        }
    }
    // Looks in the page's own list as well as in the table on show, since a group kept there would
    // come back with the next find.
    bool cached = false;
    for (const s_usergroup_details &g : std::as_const(page.group_list))
        cached = cached || g.bwid == bwid;
    QCOMPARE(cached, listed);
    fixture.find();
    QCOMPARE(fixture.found_row(bwid) >= 0, listed);
}

// An account created after the log-on joins the menus and the view's list
// (where the user may see it), each menu keeping its choice.
void test_bw_page_user_groups::a_new_account_joins_the_lists()
{
    groups_page fixture;
    bw_page_user_groups &page = fixture.page;
    fixture.log_on(ut_database_manager);
    fixture.view(QStringLiteral("g1"));
    // A choice other than the first line is made, so that refilling the menu would visibly lose
    // it.
    page.find_ug_accounts.combo_box->setCurrentIndex(page.find_ug_accounts.combo_box->findData(QStringLiteral("ac-beta")));
    const QString created = notice(QStringLiteral("ac-gamma"), QStringLiteral("<tag>create</tag>"),
                                   account(QStringLiteral("ac-gamma"), QStringLiteral("Gamma")));
    page.update_data({QStringLiteral("accounts")}, {created});
    for (const bw_widget *row : {&page.find_ug_accounts, &page.create_account_menu, &page.global_edit_account})
        QVERIFY(row->combo_box->findData(QStringLiteral("ac-gamma")) >= 0);
    QCOMPARE(page.find_ug_accounts.combo_box->currentData().toString(), QStringLiteral("ac-beta"));
    QTableWidget *list = page.individual_accounts_box.check_list;
    QStringList ticked, listed;
    for (int row = 0; row < list->rowCount(); ++row) {
        listed << list->item(row, 0)->text();
        if (list->item(row, 1)->checkState() == Qt::Checked)
            ticked << list->item(row, 0)->text();
    }
    QVERIFY(listed.contains(QStringLiteral("ac-gamma")));
    QCOMPARE(ticked, QStringList{QStringLiteral("ac-alpha")});
    QCOMPARE(page.account_names.value(QStringLiteral("ac-gamma")), QStringLiteral("Gamma"));
    // Adding a line to the check list must not count as a tick by the user.
    QVERIFY(page.change_queue.isEmpty());
    // A learning manager's lists keep to the own account.
    fixture.log_on(ut_learning_manager);
    page.update_data({QStringLiteral("accounts")}, {created});
    QCOMPARE(page.find_ug_accounts.combo_box->findData(QStringLiteral("ac-gamma")), -1);
}

// The in-cell account editor changes its own group's row and queues its own
// group's change, however the table sorted by the account column re-sorts.
void test_bw_page_user_groups::account_editor_follows_its_group_when_sorted()
{
    groups_page fixture;
    bw_page_user_groups &page = fixture.page;
    fixture.log_on(ut_database_manager);
    fixture.find();
    page.found_table->sortByColumn(bw_page_user_groups::col_account, Qt::AscendingOrder);
    // Gives lines such as "g1=Alpha" in id order, so two states of the table compare equal even
    // when its rows have moved.
    const auto accounts = [&] {
        QStringList shown;
        for (int row = 0; row < page.found_table->rowCount(); ++row)
            shown << page.found_model->text(row, 0) + QLatin1Char('=')
                         + page.found_model->text(row, bw_page_user_groups::col_account);
        shown.sort();
        return shown;
    };
    QStringList expected = accounts();
    QMetaObject::invokeMethod(&page, "user_cell_clicked", Q_ARG(int, fixture.found_row(QStringLiteral("g1"))),
                              Q_ARG(int, bw_page_user_groups::col_account));
    QComboBox *combo = page.cell_editor.combo;
    QVERIFY(combo);
    // The first choice can move g1's row in the sorted table; the second must still reach g1 and
    // not the row that took its place.
    for (const QString &id : {QStringLiteral("ac-beta"), QStringLiteral("any_account")})
        combo->setCurrentIndex(combo->findData(id));
    expected.replace(expected.indexOf(QStringLiteral("g1=Alpha")), QStringLiteral("g1=Any account"));
    QCOMPARE(accounts(), expected);
    // Two choices leave one entry, and it holds the last of them.
    QCOMPARE(page.change_queue.size(), 1);
    QCOMPARE(page.change_queue.first().bwid, QStringLiteral("g1"));
    QCOMPARE(page.change_queue.first().change_data.get_string(QStringLiteral("account_id")),
             QStringLiteral("<a>any_account</a>"));
}

// A notice that renames a row's accounts in a table sorted by them: the row
// keeps its own lock, not the lock of the row that took its place.
void test_bw_page_user_groups::a_notice_keeps_each_row_s_lock_when_sorted()
{
    groups_page fixture;
    bw_page_user_groups &page = fixture.page;
    fixture.log_on(ut_learning_manager);
    fixture.find();
    page.found_table->sortByColumn(bw_page_user_groups::col_account, Qt::AscendingOrder);
    QCOMPARE(fixture.found_ids(), QStringList({QStringLiteral("g1"), QStringLiteral("g4")}));
    // Looks the row up by its id at each call, because the row numbers change with the sort.
    const auto lock = [&](const char *bwid) {
        return page.found_model->flags(
            page.found_model->index(fixture.found_row(QLatin1String(bwid)), bw_page_user_groups::col_account));
    };
    QCOMPARE(lock("g4"), Qt::NoItemFlags);
    // A name that moves the shared group to the other end of the table.
    const bool first = fixture.found_row(QStringLiteral("g4")) == 0;
    page.update_table(bw_page_user_groups::col_account, QStringLiteral("g4"),
                      first ? QStringLiteral("Zzz") : QStringLiteral("Aaa"));
    QCOMPARE(fixture.found_row(QStringLiteral("g4")) == 0, !first);
    QCOMPARE(lock("g4"), Qt::NoItemFlags);
    // g1 is the user's own group, so its cell is enabled, which shows that g4's lock did not pass
    // to it.
    QCOMPARE(lock("g1"), Qt::ItemIsEnabled);
}

// The page on the real main window against the stand-in station: a group is
// created, renamed and its history read, each coming back through the notices.
void test_bw_page_user_groups::against_the_station()
{
    bw_test::station station;
    QVERIFY(station.started());
    // The home and program folders are declared before the window, so they outlive it and are
    // still there while it closes.
    bw_test::fresh_home home;
    bw_test::program_folder program;
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    const quint16 port = bw_test::free_port();
    program.write(QStringLiteral("ports.txt"), QStringLiteral("<local_server_port>%1</local_server_port>"
                                                              "<local_preview_port>%2</local_preview_port>")
                                                   .arg(port)
                                                   .arg(port + 1)
                                                   .toUtf8());
    // The connection's id is repeated as the dock's last connection, which ties the dock to the
    // test station's port. The file has to be written before the window is built.
    bw_test::write_file(home.data_folder() + QStringLiteral("configuration.bwc"),
                        bw_test::encipher(QStringLiteral("<db_connections>\n<connection><connection_id>id-s</connection_id>"
                                                         "<connection_name>stand-in</connection_name><address>127.0.0.1</address>"
                                                         "<port>%1</port><username>admin</username><password>secret</password>"
                                                         "<auto_log_on>0</auto_log_on></connection>\n</db_connections>"
                                                         "<do_not_check_for_updates>1</do_not_check_for_updates>"
                                                         "<all_docks><base_dock_last_connection>id-s</base_dock_last_connection>"
                                                         "<base_dock_display></base_dock_display></all_docks>")
                                              .arg(station.port())));
    std::unique_ptr<bw4editor> window(new bw4editor(nullptr, Qt::Window, home.data_folder(), QRect(0, 0, 1400, 900)));
    // Replaced by an empty function, so that the window cannot end the test program.
    window->quit_application = [] {};
    window->resize(1280, 800);
    window->show();
    bw_dock *dock = window->docks.first();
    // The page pointer is tested before its user type is read, since the page may not exist yet
    // while the log-on is running.
    QTRY_VERIFY_WITH_TIMEOUT(dock->user_groups_page && dock->user_groups_page->user_type == ut_super_user, 20000);
    bw_page_user_groups *page = dock->user_groups_page;
    QTRY_VERIFY(page->found_table->rowCount() == 2);
    QMetaObject::invokeMethod(dock, "combo_change", Q_ARG(QString, QStringLiteral("page_user_groups")));
    QCOMPARE(dock->page_stack->currentWidget(), page);
    // The station's groups, each of its main account, name it in their rows
    // and tick it, and it alone, in the view.
    for (int row = 0; row < 2; ++row)
        QCOMPARE(page->found_model->text(row, bw_page_user_groups::col_account), QStringLiteral("Main account"));
    QMetaObject::invokeMethod(page, "view_button_slot", Q_ARG(QString, QStringLiteral("ug-1")));
    QStringList ticked;
    const QTableWidget *accounts = page->individual_accounts_box.check_list;
    for (int row = 0; row < accounts->rowCount(); ++row)
        if (accounts->item(row, 1)->checkState() == Qt::Checked)
            ticked << accounts->item(row, 0)->text();
    QCOMPARE(ticked, QStringList{QStringLiteral("ac-1")});

    page->tab_widget->setCurrentIndex(2);
    page->create_table->setItem(0, 2, new QTableWidgetItem(QStringLiteral("station group")));
    page->create_table->setItem(0, 3, new QTableWidgetItem(QStringLiteral("made by the test")));
    page->create_account_menu.set(QString(), QStringLiteral("ac-1"));
    page->create_button->click();
    QTRY_VERIFY(page->create_button->isEnabled());
    // The new group reaches the list by a notice, apart from the reply that frees the button, so
    // each of the two is waited for.
    QTRY_VERIFY(!page->group_list.isEmpty() && page->group_list.last().name == QStringLiteral("Station group"));
    const QString made = page->group_list.last().bwid;
    QCOMPARE(page->account_display_of(page->group_list.last().account_id), QStringLiteral("Main account"));

    page->tab_widget->setCurrentIndex(0);
    page->find_button->click();
    QTRY_COMPARE(page->found_table->rowCount(), 3);
    QMetaObject::invokeMethod(page, "view_button_slot", Q_ARG(QString, made));
    QCOMPARE(page->individual_name.line_edit->text(), QStringLiteral("Station group"));
    page->individual_name.line_edit->setText(QStringLiteral("Renamed at the station"));
    emit page->individual_name.line_edit->textEdited(page->individual_name.line_edit->text());
    page->individual_save_button->click();
    // The list takes the new name from the station's notice and not from the typing, so this wait
    // shows that the save made the round trip.
    QTRY_VERIFY(page->group_list.last().name == QStringLiteral("Renamed at the station"));
    QCOMPARE(page->view_title_label->text(), QStringLiteral("Renamed at the station"));
    QVERIFY(page->individual_save_button->isEnabled());
    QVERIFY(station.received().contains(QStringLiteral("editor_user_groups_change")));

    page->history_button->click();
    QTableWidget *history = page->individual_change_history.history_table;
    // The newest change stands first: the rename in row 0 and the creation in row 1.
    QTRY_VERIFY(history->rowCount() == 2 && history->item(0, 2)->text() == QStringLiteral("Name"));
    QCOMPARE(history->item(1, 2)->text(), page->individual_change_history.tag_names.value(QStringLiteral("create")));
    QVERIFY(history->item(0, 0)->text().endsWith(QStringLiteral("(admin)")));
    QCOMPARE(history->item(0, 0)->toolTip(), QStringLiteral("u-admin"));

    // Pictures are saved only when this variable names a folder; an ordinary run skips the block.
    const QString pictures = qEnvironmentVariable("BW_PAGE_PICTURES");
    if (!pictures.isEmpty()) {
        window->grab().save(pictures + QStringLiteral("/user_groups_view.png"));
        page->tab_widget->setCurrentIndex(0);
        // Three steps up take a super user from level 0 to 3, so the picture at the smallest
        // window size shows the fullest find tab.
        for (int level = 0; level < 3; ++level)
            QMetaObject::invokeMethod(page, "find_hide_show_plus_slot", Q_ARG(bool, false));
        window->resize(window->minimumSize());
        // Lets the event loop run for a moment, so the new size is laid out before the picture is
        // taken.
        QTest::qWait(50);
        window->grab().save(pictures + QStringLiteral("/user_groups_find.png"));
        page->tab_widget->setCurrentIndex(2);
        window->grab().save(pictures + QStringLiteral("/user_groups_create.png"));
    }
}

// The moc file is included after this line because the class with Q_OBJECT is defined in a source
// file and not in a header.
BW_TEST_MAIN(test_bw_page_user_groups)
#include "test_bw_page_user_groups.moc"

/*
 * Drives the users page through its own slots and widgets, with no station behind it, and compares
 * what it shows, queues and sends. The fixture stores a few users, accounts, groups and content in
 * temporary tables, builds the page and records its requests and messages. A test first puts extra
 * records in the tables, then calls log_on, which hands the tables to the page, and then presses
 * buttons or edits cells; records stored after the log-on reach the lists by a notice or another
 * find. Edits gather in the page's change queue until a save turns them into one message, so many
 * tests read the queue before anything is sent. Questions and the file dialog are answered by
 * objects that live as long as the scope they stand in.
 */
#include <QHeaderView>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include "bw_test_main.h"

#include <memory>

#include "bw4editor/pages/users/bw_page_users.h"
#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "bw_test.h"
#include "users_page_fixture.h"
#include "../pages_fixture.h"
#include "bw_test_questions.h"
#include "tests/bw4editor/pages/users/users_found_cells.h"

namespace {
// Settings elements passed to the page at log-on. The tests compare lists and cells with these
// words, so changing a title here changes the expected texts of many tests. Type 0, the guest, has
// no title among them.
const QString titles = QStringLiteral(
    "<user_title>Candidate</user_title><tutor_title>Tutor</tutor_title>"
    "<learning_manager_title>Learning manager</learning_manager_title>"
    "<database_manager_title>Database manager</database_manager_title><super_user_title>Super user</super_user_title>");
// The inside of a template, tabs and line ends included, closes the record of each created user: a
// tutor's ends in "\n\t<status>1</status>\n\t<user_type>2</user_type>\n". The creation test
// compares bytes, so the white space matters. There is no template for a super user, which the
// tests of a refused creation rely on.
const QString templates = QStringLiteral(
    "<candidate_template>\n\t<status>1</status>\n\t<user_type>1</user_type>\n</candidate_template>"
    "<tutor_template>\n\t<status>1</status>\n\t<user_type>2</user_type>\n</tutor_template>"
    "<learning_manager_template>\n\t<status>1</status>\n\t<user_type>3</user_type>\n</learning_manager_template>"
    "<database_manager_template>\n\t<status>1</status>\n\t<user_type>4</user_type>\n</database_manager_template>");

// Builds a user record whose names come from the username: "kim" gives first name "Fkim" and last
// name "Lkim", the form in which messages are later expected to name the user. The extra elements
// are appended as they stand, so a test can add rights, groups or a password.
QString user(const char *bwid, int type, const char *username, const char *account = "ac-1",
             const QString &extra = QString())
{
    // Each arg call fills the lowest numbered places left. After the id and the type these are %3
    // and %4, so the username goes into all three %3 places and the account into %4.
    return QStringLiteral("<bwid>%1</bwid><user_type>%2</user_type><status>1</status><username>%3</username>"
                          "<first_name>F%3</first_name><last_name>L%3</last_name><account_id>%4</account_id>")
               .arg(QLatin1String(bwid))
               .arg(type)
               .arg(QLatin1String(username), QLatin1String(account))
           + extra;
}


// A page on the shipped texts with local tables of its own.
class fixture
{
public:
    // Declared first and so destroyed last: the tables keep their records in folders below this
    // directory.
    QTemporaryDir dir;
    std::unique_ptr<bw_table> users, accounts, groups, content;
    // Declared after the tables so that it is destroyed before them; log_on gives it plain
    // pointers into them.
    std::unique_ptr<bw_page_users> page;
    // The requests the page passed to the connection, oldest first, without those for user
    // results.
    QStringList sent;
    // The messages shown to the user, without the empty ones. A test that has to see an empty
    // message watches msg_display with a QSignalSpy instead.
    QStringList messages;

    // The argument is the saved display state the page is built with, such as a find level; an
    // empty one leaves the page at its lowest levels. The page is not logged on yet, so tests can
    // look at the state before log-on too.
    explicit fixture(const QString &levels = QString())
    {
        // Makes the table's folder before the table is built on it. Each table gets a folder of
        // its own name, so the four do not mix their records.
        const auto table = [this](const char *name) {
            QDir().mkpath(dir.path() + QLatin1Char('/') + QLatin1String(name));
            return std::make_unique<bw_table>(nullptr, dir.path() + QLatin1Char('/') + QLatin1String(name) + QLatin1Char('/'),
                                              100, QLatin1String(name), et_plain);
        };
        users = table("users");
        accounts = table("accounts");
        groups = table("usergroups");
        content = table("content");
        // Two database managers and two learning managers are there so that each of these ranks
        // has a peer to be refused. "u-other" belongs to "ac-10", an id that contains "ac-1", so a
        // match by part of the text would wrongly let an "ac-1" manager see the user.
        for (const QString &r : {user("u-super", 5, "super"), user("u-dm", 4, "dman"), user("u-dm2", 4, "dman2"),
                                 user("u-lm", 3, "lman"), user("u-lm2", 3, "lman2"), user("u-tutor", 2, "tutor"),
                                 user("u-kim", 1, "kim"), user("u-other", 1, "otto", "ac-10")})
            users->amend_record(r);
        // The creation tests put two users into "ac-1" although its maximum is 0, so 0 sets no
        // limit there. "ac-10" holds 9 of 10 users: one more fits, two do not.
        accounts->amend_record(QStringLiteral("<bwid>ac-1</bwid><name>Main</name><maximum_users>0</maximum_users>"));
        accounts->amend_record(QStringLiteral("<bwid>ac-10</bwid><name>Tenth</name><maximum_users>10</maximum_users>"
                                              "<number_of_users>9</number_of_users>"));
        accounts->amend_record(QStringLiteral("<bwid>any_account</bwid><name>Any</name>"));
        // One group for each account and one open to any account, so that a list narrowed to an
        // account shows its own group and the open one but not the third.
        groups->amend_record(QStringLiteral("<bwid>g-1</bwid><name>One</name><account_id><a>ac-1</a></account_id>"));
        groups->amend_record(QStringLiteral("<bwid>g-10</bwid><name>Ten</name><account_id><a>ac-10</a></account_id>"));
        groups->amend_record(QStringLiteral("<bwid>g-any</bwid><name>Open</name><account_id><a>any_account</a></account_id>"));
        // The content is open by individual membership to candidates alone and belongs to "ac-1".
        // Linking it is therefore expected to work for "u-kim" and to be refused for a tutor or
        // for a candidate of "ac-10".
        content->amend_record(QStringLiteral("<bwid>c-1</bwid><name>Exam</name><account_id><a>ac-1</a></account_id>"
                                             "<candidate_access><available>see_individual_membership</available></candidate_access>"));
        page = std::make_unique<bw_page_users>(nullptr, users_page::shipped_spec(), levels);
        // Showing a user also asks for the user's results; those requests are
        // the results tests' (test_bw_page_users_results).
        QObject::connect(page.get(), &bw_page_users::call_to_connection_signal, [this](const QString &msg, int) {
            if (!msg.startsWith(QLatin1String("<cmd>editor_get_user_results</cmd>")))
                sent << msg;
        });
        QObject::connect(page.get(), &bw_page_users::msg_display, [this](const QString &msg) {
            if (!msg.isEmpty())
                messages << msg;
        });
        page->resize(1100, 700);
    }

    // Call it after storing the records a test needs. The own record is passed as text and need
    // not stand in the users table ("me" does not). It may be called again on the same page: later
    // log-ons replace the rights and type of the earlier ones, as several tests expect.
    void log_on(int type, const QString &own, const QString &settings = QString())
    {
        page->update_settings(titles + templates + settings, e_user_type(type), own, users.get(), accounts.get(),
                              groups.get(), content.get());
    }

    // Expected messages are read from the page's own texts rather than written out, so they follow
    // the shipped wording. Once logged on, texts that name a role hold the titles of that log-on.
    QString text(const char *key) const { return page->spec.get_string(QLatin1String(key)); }

    // Looks the row up by the id in column 0 and gives -1 for a user not listed. A row number
    // holds only until the next sort or find, so the tests ask again after each edit instead of
    // keeping it.
    int row_of(const QString &bwid) const
    {
        for (int row = 0; row < page->users_table->rowCount(); ++row)
            if (page->users_model->text(row, 0) == bwid)
                return row;
        return -1;
    }

    // A menu that does not exist gives an empty list, the same as a menu without entries.
    QStringList combo_texts(QComboBox *combo) const
    {
        QStringList texts;
        for (int i = 0; combo && i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }

    // Writes up to six cells in the order first name, last name, username, password, type, e-mail
    // address, which are columns 2 to 7. The table grows if it must but does not shrink, so row 2
    // of a one-row table makes three rows. Cells not given keep what they held. The table owns
    // each new item and deletes the one it replaces, with its colour and tool tip.
    void fill_create_row(int row, const QStringList &cells)
    {
        QTableWidget *table = page->create_table;
        if (table->rowCount() <= row)
            table->setRowCount(row + 1);
        const int columns[] = {2, 3, 4, 5, 6, 7};
        for (int i = 0; i < cells.size(); ++i)
            table->setItem(row, columns[i], new QTableWidgetItem(cells.at(i)));
    }
};

// Answers the page's file dialog with one path for as long as the object lives, so an import runs
// without a window.
class open_file_answer
{
public:
    // The former hook is kept so that the destructor can put it back, also when a failed check
    // leaves the test early; otherwise the next test would still be given this path.
    explicit open_file_answer(const QString &path) : previous(bw_dialog_hooks::open_files)
    {
        // The path is copied into the hook, because the hook is called after the constructor has
        // returned.
        bw_dialog_hooks::open_files = [path](QWidget *, const QString &, const QString &, const QString &, bool) {
            return QStringList{path};
        };
    }
    ~open_file_answer() { bw_dialog_hooks::open_files = previous; }

private:
    bw_dialog_hooks::files_hook previous;
};
}  // namespace

class test_bw_page_users : public QObject
{
    Q_OBJECT

private slots:
    void find_levels_data();
    void find_levels();
    void find_maximum_by_type_data();
    void find_maximum_by_type();
    void view_levels_data();
    void view_levels();
    void global_edit_shows_the_row_of_the_action_data();
    void global_edit_shows_the_row_of_the_action();
    void role_titles_come_from_each_log_on();
    void type_editor_and_locks_by_own_type_data();
    void type_editor_and_locks_by_own_type();
    void listed_cells_follow_each_held_right_data();
    void listed_cells_follow_each_held_right();
    void type_change_refused_across_rank();
    void header_toggles_selectable_rows();
    void accounts_scoped_by_whole_ids();
    void privileges_need_rights();
    void a_grant_after_the_own_right_is_withdrawn_data();
    void a_grant_after_the_own_right_is_withdrawn();
    void panel_requests_are_byte_exact();
    void template_refused_for_types_without_one();
    void create_checks_cells_data();
    void create_checks_cells();
    void create_message_is_byte_exact_data();
    void create_message_is_byte_exact();
    void create_limits_and_names();
    void import_parser_data();
    void import_parser();
    void import_fills_and_caps();
    void feedback_refills_the_table();
    void a_creation_waiting_keeps_the_tab_under_new_rights();
    void passwords_are_never_shown();
    void notices_reach_list_and_table();
    void table_edits_are_checked_and_saved();
    void a_save_reached_again_while_sending_sends_once();
    void a_page_closed_while_a_name_is_typed();
    void global_edit_actions_data();
    void global_edit_actions();
    void global_edit_holds_rights_and_rank();
    void global_edit_email_is_byte_exact();
    void global_edit_saves_with_earlier_edits();
    void create_holds_the_rights_itself_data();
    void create_holds_the_rights_itself();
    void import_takes_only_grantable_titles();
    void accounts_stay_within_own_accounts();
    void panel_buttons_hold_the_rights_themselves();
    void cannot_create_users_label_and_right_agree();
    void privileges_keep_rights_without_a_row();
    void dropping_a_whole_element_drops_its_dotted_tags();
    void opening_without_tables_leaves_edits_as_they_were();
    void panel_lists_carry_ids_as_ids();
    void type_editor_follows_its_user_when_sorted();
    void clear_returns_to_the_logged_off_state();
};

void test_bw_page_users::find_levels_data()
{
    QTest::addColumn<QString>("saved");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("minus");
    QTest::addColumn<bool>("plus");
    // The saved text goes into the display state as it is. An empty one reads as level 0; 4 is cut
    // to 1, the highest level before log-on, so plus is off and minus on; -3 is raised to 0, so
    // minus is off and plus on.
    QTest::newRow("none") << QString() << 0 << false << true;
    QTest::newRow("four before log-on") << QStringLiteral("4") << 1 << true << false;
    QTest::newRow("negative") << QStringLiteral("-3") << 0 << false << true;
}

// Before log-on the find level is clamped to 1 and saved so.
void test_bw_page_users::find_levels()
{
    QFETCH(QString, saved);
    QFETCH(int, level);
    QFETCH(bool, minus);
    QFETCH(bool, plus);
    fixture f(QStringLiteral("<users_dl><find_advanced_detail>") + saved
              + QStringLiteral("</find_advanced_detail></users_dl>"));
    bw_page_users &p = *f.page;
    QCOMPARE(p.find_advanced_detail, level);
    QCOMPARE(p.find_minus_button->isEnabled(), minus);
    QCOMPARE(p.find_plus_button->isEnabled(), plus);
    QVERIFY(p.users_table->isColumnHidden(7));
    QVERIFY(p.users_table->isColumnHidden(1));
    // The type column and the type row of the find form appear together from level 1 on. The tick
    // column 1, the accounts menu and the global edit stay hidden at both levels that can be
    // reached before log-on.
    QCOMPARE(p.users_table->isColumnHidden(6), level == 0);
    QCOMPARE(p.find_user_type.combo_box->isHidden(), level == 0);
    QVERIFY(p.find_accounts.combo_box->isHidden());
    QVERIFY(p.global_edit_what_to_change.combo_box->isHidden());
    const QString state = p.find_display_level();
    QVERIFY(state.startsWith(QStringLiteral("<users_dl>")) && state.endsWith(QStringLiteral("</users_dl>\n")));
    // The state is read back through the same kind of object a saved state is read with. For the
    // row that starts from 4 it holds 1, since what is saved is the level in use, not the level
    // asked for.
    QCOMPARE(bw_string(state).get_int(QStringLiteral("users_dl.find_advanced_detail")), qint64(level));
    QCOMPARE(bw_string(state).get_int(QStringLiteral("users_dl.email_users")), qint64(0));
}

void test_bw_page_users::find_maximum_by_type_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<int>("maximum");
    // Level 4 is the one with the global edit. A super user reaches it by type, a learning manager
    // by the global_edit right, which lifts the maximum from 3 to 4; a database manager without
    // that right stops at 3.
    QTest::newRow("tutor") << 2 << QString() << 1;
    QTest::newRow("learning manager") << 3 << QString() << 3;
    QTest::newRow("learning manager, global edit") << 3 << QStringLiteral("<global_edit>1</global_edit>") << 4;
    QTest::newRow("database manager") << 4 << QString() << 3;
    QTest::newRow("super user") << 5 << QString() << 4;
}

// The maximum follows the type; at level 4 the global edit and the tick column show.
void test_bw_page_users::find_maximum_by_type()
{
    QFETCH(int, type);
    QFETCH(QString, rights);
    QFETCH(int, maximum);
    // 9 lies above every maximum, so each log-on has to cut it. Since a level is held to 1 before
    // log-on, this also checks that the saved value outlasts that first cut: a page that had kept
    // the 1 would not reach 3 or 4 here.
    fixture f(QStringLiteral("<users_dl><find_advanced_detail>9</find_advanced_detail></users_dl>"));
    f.log_on(type, QStringLiteral("<bwid>me</bwid><account_id>ac-1</account_id><edit_rs>") + rights
                       + QStringLiteral("</edit_rs>"));
    bw_page_users &p = *f.page;
    QCOMPARE(p.find_max_level, maximum);
    QCOMPARE(p.find_advanced_detail, maximum);
    QVERIFY(!p.find_plus_button->isEnabled());
    QCOMPARE(p.users_table->isColumnHidden(1), maximum < 4);
    QCOMPARE(p.global_edit_what_to_change.combo_box->isHidden(), maximum < 4);
    QCOMPARE(p.find_any_text.line_edit->isHidden(), maximum < 3);
    QVERIFY(p.users_table->isColumnHidden(7));
    // Down to 0 and back: only the names and the username stay.
    for (int i = 0; i < 6; ++i)
        p.find_minus_button->click();
    // Six presses are more than the four levels there are, so the last ones fall on level 0 and
    // have to leave it there.
    QCOMPARE(p.find_advanced_detail, 0);
    QVERIFY(p.find_user_type.combo_box->isHidden() && p.users_table->isColumnHidden(6));
    QVERIFY(!p.find_first_name.line_edit->isHidden());
}

void test_bw_page_users::view_levels_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("saved");
    QTest::addColumn<int>("level");
    // The individual level runs from 0 to 2 for each type tried here, unlike the find level, whose
    // maximum depends on the type. A saved 5 becomes 2 and a saved -1 becomes 0.
    QTest::newRow("candidate at 2") << 1 << 2 << 2;
    QTest::newRow("tutor at 5") << 2 << 5 << 2;
    QTest::newRow("manager at -1") << 4 << -1 << 0;
    QTest::newRow("manager at 1") << 4 << 1 << 1;
}

void test_bw_page_users::view_levels()
{
    QFETCH(int, type);
    QFETCH(int, level);
    QFETCH(int, saved);
    fixture f(QStringLiteral("<users_dl><individual_display_level>%1</individual_display_level></users_dl>")
                  .arg(saved));
    f.log_on(type, QStringLiteral("<bwid>me</bwid>"));
    bw_page_users &p = *f.page;
    QCOMPARE(p.individual_max_level, 2);
    QCOMPARE(p.individual_display_level, level);
    // The view tab itself is disabled until a user is shown.
    QCOMPARE(p.individual_hide_button->isEnabledTo(p.users_tabs->widget(1)), level > 0);
    QCOMPARE(p.individual_show_button->isEnabledTo(p.users_tabs->widget(1)), level < 2);
    // The shipped texts: names at 0, groups at 1, address at 2; the "other"
    // group does not take part and keeps its own state.
    QVERIFY(!p.individual_first_name.line_edit->isHidden());
    QCOMPARE(p.individual_user_groups_box.check_list->isHidden(), level < 1);
    QCOMPARE(p.individual_town.line_edit->isHidden(), level < 2);
    // The e-mail button needs both a type above candidate and level 1 or more: the candidate at 2
    // and the manager at 0 do not see it, the tutor at 2 and the manager at 1 do.
    QCOMPARE(p.email_details_button->isHidden(), !(type > 1 && level > 0));
    const bool other = p.individual_other_line_1.line_edit->isHidden();
    p.individual_show_button->click();
    p.individual_hide_button->click();
    p.individual_hide_button->click();
    QCOMPARE(p.individual_other_line_1.line_edit->isHidden(), other);
}

void test_bw_page_users::global_edit_shows_the_row_of_the_action_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("shown");
    // "shown" names the one value row the action needs, by the short names used in the test. The
    // e-mail action takes no value, and as the empty name matches no row, all of them have to be
    // hidden.
    QTest::newRow("add to group") << "add_to_usergroup" << "groups";
    QTest::newRow("remove from group") << "remove_from_usergroup" << "groups";
    QTest::newRow("type") << "set_user_type" << "type";
    QTest::newRow("status") << "set_status" << "status";
    QTest::newRow("account") << "set_account" << "account";
    QTest::newRow("link") << "add_linked_content" << "content";
    QTest::newRow("time") << "set_extra_time" << "time";
    QTest::newRow("a right") << "set_user_groups_edit_er" << "yes_no";
    QTest::newRow("e-mail") << "send_details_by_email" << "";
}

void test_bw_page_users::global_edit_shows_the_row_of_the_action()
{
    QFETCH(QString, action);
    QFETCH(QString, shown);
    fixture f(QStringLiteral("<users_dl><find_advanced_detail>4</find_advanced_detail></users_dl>"));
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    QComboBox *what = p.global_edit_what_to_change.combo_box;
    QCOMPARE(what->currentIndex(), 0);
    const int index = what->findData(action);
    // Index 0 is the entry the menu stands on before a choice. An action has to lie beyond it, or
    // setCurrentIndex would change nothing and the page would not be told.
    QVERIFY(index > 0);
    what->setCurrentIndex(index);
    const QList<std::pair<QString, QWidget *>> rows = {
        {"groups", p.global_edit_user_groups.combo_box}, {"type", p.global_edit_user_type.combo_box},
        {"status", p.global_edit_status.combo_box},      {"account", p.global_edit_account.combo_box},
        {"content", p.global_edit_linked_content.combo_box}, {"time", p.global_edit_extra_time.spin_box},
        {"yes_no", p.global_edit_yes_no.check_box}};
    // Checks both sides at once: the row whose name equals "shown" must be visible and each other
    // one hidden, so a row left over from an earlier action fails as well.
    for (const auto &[name, widget] : rows)
        QVERIFY2(widget->isHidden() == (name != shown), qPrintable(name));
    // Going to level 4 again puts the choice back without running the slot:
    // the shown row stays as it was.
    p.find_minus_button->click();
    p.find_plus_button->click();
    QCOMPARE(what->currentIndex(), 0);
    // The choice was put back to index 0 without a signal, so choosing an action here is a change
    // again and has to bring up its row.
    what->setCurrentIndex(what->findData(QStringLiteral("set_status")));
    QVERIFY(!p.global_edit_status.combo_box->isHidden());
}

// Titles are this log-on's: a second station's titles replace the first's,
// in the lists and in the texts that name them.
void test_bw_page_users::role_titles_come_from_each_log_on()
{
    fixture f;
    bw_page_users &p = *f.page;
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    QVERIFY(f.text("incompatible_user_type_warning").contains(QStringLiteral("Database manager")));
    // The first log-on has already put its titles into the texts. They have to be filled in afresh
    // at the second one, or "Database manager" would remain where "Registrar" belongs.
    p.clear();
    QString other = titles;
    // Changes the words alone: the element names are written with small letters and underscores,
    // so "database_manager_title" does not match.
    other.replace(QStringLiteral("Database manager"), QStringLiteral("Registrar"));
    p.update_settings(other, ut_super_user, QStringLiteral("<bwid>u-super</bwid>"), f.users.get(), f.accounts.get(),
                      f.groups.get(), f.content.get());
    QVERIFY(f.text("incompatible_user_type_warning").contains(QStringLiteral("Registrar")));
    QVERIFY(!f.text("incompatible_user_type_warning").contains(QStringLiteral("Database manager")));
    QVERIFY(f.combo_texts(p.individual_user_type.combo_box).contains(QStringLiteral("Registrar")));
}

void test_bw_page_users::type_editor_and_locks_by_own_type_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("own");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QStringList>("editable");
    QTest::addColumn<QStringList>("locked");
    // The offered types run from the highest to the lowest. A learning manager may not offer the
    // own type, while a database manager may, yet other database managers stay locked: the types
    // one may grant and the users one may edit are two separate rules.
    QTest::newRow("tutor") << 2 << "u-tutor" << QStringList{"Candidate"} << QStringList{"u-kim"}
                           << QStringList{};
    QTest::newRow("learning manager")
        << 3 << "u-lm" << QStringList{"Tutor", "Candidate"} << QStringList{"u-tutor", "u-kim"}
        << QStringList{"u-lm", "u-lm2"};
    QTest::newRow("database manager")
        << 4 << "u-dm" << QStringList{"Database manager", "Learning manager", "Tutor", "Candidate"}
        << QStringList{"u-lm", "u-tutor", "u-kim"} << QStringList{"u-dm", "u-dm2"};
    QTest::newRow("super user")
        << 5 << "u-super"
        << QStringList{"Super user", "Database manager", "Learning manager", "Tutor", "Candidate"}
        << QStringList{"u-dm", "u-lm", "u-kim"} << QStringList{"u-super"};
}

// Who may edit whom: below one's own rank (a super user: everyone else),
// never oneself; the type editor offers the types one may grant, and the
// create table and the panel the same.
void test_bw_page_users::type_editor_and_locks_by_own_type()
{
    QFETCH(int, type);
    QFETCH(QString, own);
    QFETCH(QStringList, offered);
    QFETCH(QStringList, editable);
    QFETCH(QStringList, locked);
    fixture f;
    f.log_on(type, QStringLiteral("<bwid>") + own + QStringLiteral("</bwid>"));
    bw_page_users &p = *f.page;
    for (const QString &bwid : editable) {
        const int row = f.row_of(bwid);
        QVERIFY2(row >= 0, qPrintable(bwid));
        QVERIFY2(p.users_model->cell_flags(row, 2) & Qt::ItemIsEditable, qPrintable(bwid));
        // Column 6 has no ordinary text editing: a click puts a menu in the cell, and cell_editor
        // remembers it together with its row, column and user id.
        p.user_cell_clicked(row, 6);
        QVERIFY(p.cell_editor.combo);
        QCOMPARE(f.combo_texts(p.cell_editor.combo), offered);
        const QString title = p.users_model->text(row, 6);
        // The menu has to open on the user's present title, so that opening it changes nothing by
        // itself; a title that is not offered would fall back to the first entry.
        QCOMPARE(p.cell_editor.combo->currentText(), offered.contains(title) ? title : offered.first());
    }
    for (const QString &bwid : locked) {
        const int row = f.row_of(bwid);
        QVERIFY2(row >= 0, qPrintable(bwid));
        // Columns 1 to 6 take in the tick, so a locked user cannot be chosen for a global edit
        // either.
        for (int column = 1; column <= 6; ++column)
            QVERIFY2(p.users_model->cell_flags(row, column) == Qt::NoItemFlags, qPrintable(bwid));
        p.user_cell_clicked(row, 6);
        // The loop above leaves a menu open in the last editable row. A click on a locked cell has
        // to close that one and open none of its own.
        QVERIFY(!p.cell_editor.combo);
    }
    QCOMPARE(f.combo_texts(p.individual_user_type.combo_box), offered);
    // The menu left open in the found table is closed first, as both tables share the one
    // cell_editor.
    p.remove_all_cell_widgets();
    p.create_table_activate_cell(0, 6);
    QCOMPARE(f.combo_texts(p.cell_editor.combo), offered);
}

void test_bw_page_users::listed_cells_follow_each_held_right_data()
{
    QTest::addColumn<QString>("rights");  // a learning manager's
    QTest::addColumn<QString>("bwid");
    QTest::addColumn<QList<int>>("locked");  // of the columns of the first name to the type
    QTest::newRow("none") << "" << "u-kim" << QList<int>{};
    // Each right here takes away the editing of its field when it holds 1: username_r locks column
    // 4, user_password_r column 5, user_type_r column 6 and user_details_r both name columns. Any
    // other value, such as 2, locks nothing.
    QTest::newRow("username") << "<username_r>1</username_r>" << "u-kim" << QList<int>{4};
    QTest::newRow("password") << "<user_password_r>1</user_password_r>" << "u-kim" << QList<int>{5};
    QTest::newRow("type") << "<user_type_r>1</user_type_r>" << "u-kim" << QList<int>{6};
    QTest::newRow("details") << "<user_details_r>1</user_details_r>" << "u-kim" << QList<int>{2, 3};
    QTest::newRow("a right of 2 binds nothing") << "<username_r>2</username_r>" << "u-kim" << QList<int>{};
    // " 3 " is read as type 3, a peer of the learning manager, so the whole row is locked and not
    // just the type cell.
    QTest::newRow("a peer's type written with spaces") << "" << "u-spaced" << QList<int>{1, 2, 3, 4, 5, 6};
    QTest::newRow("a type past any number") << "" << "u-huge" << QList<int>{1, 2, 3, 4, 5, 6};
}

// Each listed row's cells open as the gate answers for that user and field:
// the rights the user holds lock their cells in every row, and the rank is
// read as the gate reads the record's type.
void test_bw_page_users::listed_cells_follow_each_held_right()
{
    QFETCH(QString, rights);
    QFETCH(QString, bwid);
    QFETCH(QList<int>, locked);
    fixture f;
    f.users->amend_record(QStringLiteral("<bwid>u-spaced</bwid><user_type> 3 </user_type><username>sp</username>"
                                         "<account_id>ac-1</account_id>"));
    // 2^32 + 3: read as a number, a learning manager's type.
    f.users->amend_record(QStringLiteral("<bwid>u-huge</bwid><user_type>4294967299</user_type>"
                                         "<username>hu</username><account_id>ac-1</account_id>"));
    f.log_on(3, QStringLiteral("<bwid>u-lm</bwid><account_id>ac-1</account_id><edit_rs>") + rights
                    + QStringLiteral("</edit_rs>"));
    const bw_page_users &p = *f.page;
    const int row = f.row_of(bwid);
    QVERIFY(row >= 0);
    for (int column = 1; column <= 6; ++column) {
        const Qt::ItemFlags flags = p.users_model->cell_flags(row, column);
        // The type cell is enabled but not editable, since it is changed through a menu; the other
        // cells carry the flags of a fresh table item, which are compared as a whole. A flag too
        // many fails as well as one too few.
        const Qt::ItemFlags open = column == 6 ? Qt::ItemFlags(Qt::ItemIsEnabled) : QTableWidgetItem().flags();
        QVERIFY2(flags == (locked.contains(column) ? Qt::ItemFlags(Qt::NoItemFlags) : open),
                 qPrintable(QString::number(column)));
        // What the gate itself answers of a change to the field's cell.
        if (column >= 2 && column <= 4) {
            // Compares the look of the cell with the check that guards the queue, so the two
            // cannot drift apart. The tag is found by column minus 2, which covers the names and
            // the username; the password and type columns are left to the flags above.
            const char *tags[] = {"first_name", "last_name", "username"};
            QCOMPARE(p.may_queue(bwid, QLatin1String(tags[column - 2]), QStringLiteral("x")),
                     !locked.contains(column));
        }
    }
}

// The slot itself refuses what the rank rule forbids, whatever the editor held.
void test_bw_page_users::type_change_refused_across_rank()
{
    fixture f;
    f.log_on(4, QStringLiteral("<bwid>u-dm</bwid>"));
    bw_page_users &p = *f.page;
    // Builds the state an open type editor would leave, with a single type in its menu, and runs
    // the slot for entry 0. This gets past the menu's own choice of types, so the slot alone has
    // to refuse. A user who is not listed has no row; row 0 is given instead, and the slot has to
    // go by the id and not touch that row's user.
    const auto choose = [&](const QString &bwid, int type) {
        p.remove_all_cell_widgets();
        p.cell_editor.combo = new QComboBox;
        p.cell_editor.combo->addItem(QStringLiteral("x"), type);
        p.cell_editor.row = qMax(0, f.row_of(bwid));
        p.cell_editor.column = 6;
        p.cell_editor.id = bwid;
        p.user_type_edit(0);
    };
    choose(QStringLiteral("u-dm2"), 1);   // a peer
    choose(QStringLiteral("u-super"), 1); // not even found, above
    choose(QStringLiteral("u-kim"), 5);   // a type not to grant
    QVERIFY(p.change_queue.isEmpty());
    // Each refusal says why.
    const auto words = [&f](const char *why) {
        return f.text("rights_refusals.lead") + QLatin1Char(' ') + f.text(qPrintable(QStringLiteral("rights_refusals.") + QLatin1String(why)));
    };
    QCOMPARE(f.messages, (QStringList{words("rank"), words("rank"), words("grant_type")}));
    f.messages.clear();
    // Rank and grant both allow this change: a learning manager is below a database manager, who
    // may give type 4. It is refused for another reason, the step from type 3 to 4, and the
    // message is the one for incompatible types. The global edit tests show the same for tutors
    // and learning managers made super users, while a database manager may become one.
    choose(QStringLiteral("u-lm"), 4);
    QCOMPARE(f.messages, QStringList{f.text("incompatible_user_type_warning")});
    QVERIFY(p.change_queue.isEmpty());
    choose(QStringLiteral("u-kim"), 2);
    QCOMPARE(p.change_queue.size(), 1);
    // The queue holds the number of the type, not its title: 2 is sent and "Tutor" is shown.
    QCOMPARE(p.change_queue.first().change_data.get_string(QStringLiteral("user_type")), QStringLiteral("2"));
    // The cell shows the title of the type a save sends.
    QCOMPARE(p.users_model->text(f.row_of(QStringLiteral("u-kim")), 6), p.user_type_titles.at(2));
}

void test_bw_page_users::header_toggles_selectable_rows()
{
    fixture f(QStringLiteral("<users_dl><find_advanced_detail>4</find_advanced_detail></users_dl>"));
    f.log_on(4, QStringLiteral("<bwid>u-dm</bwid>"));
    bw_page_users &p = *f.page;
    // Sorts by the first name before any press, so the ticks are set on rows that are not in the
    // order of the log-on.
    p.users_model->sort(2, Qt::DescendingOrder);
    const auto ticked = [&] {
        QStringList ids;
        for (int row = 0; row < p.users_table->rowCount(); ++row)
            if (p.users_model->tick(row) == Qt::Checked)
                ids << p.users_model->text(row, 0);
        ids.sort();
        return ids;
    };
    // Pressing any other header must leave the ticks alone; only column 1 toggles them.
    p.header_clicked(2);
    QCOMPARE(ticked(), QStringList());
    p.header_clicked(1);
    // "u-dm" is the user's own record and "u-dm2" a peer, so both stay unticked, and "u-super" is
    // above the user. The other five rows are ticked, "u-other" of the second account among them,
    // as a database manager sees every account.
    QCOMPARE(ticked(), QStringList({"u-kim", "u-lm", "u-lm2", "u-other", "u-tutor"}));
    // After a press on the tick column the sort arrow is expected on column 3, the last name,
    // although column 1 was pressed and column 2 was sorted by hand before.
    QCOMPARE(p.users_table->horizontalHeader()->sortIndicatorSection(), 3);
    // With every selectable row ticked, a second press clears them all.
    p.header_clicked(1);
    QCOMPARE(ticked(), QStringList());
}

// A learning manager of account "ac-1" sees what belongs to "ac-1" or to any
// account, never "ac-10", whose record text merely contains "ac-1".
void test_bw_page_users::accounts_scoped_by_whole_ids()
{
    fixture f;
    f.log_on(3, QStringLiteral("<bwid>u-lm</bwid><account_id>ac-1</account_id>"));
    bw_page_users &p = *f.page;
    QCOMPARE(f.combo_texts(p.find_accounts.combo_box), QStringList{"Main"});
    QCOMPARE(f.combo_texts(p.create_account_menu.combo_box), QStringList{"Main"});
    // The group menu starts with two entries that are not groups; mid(2) skips them.
    QStringList groups = f.combo_texts(p.find_user_group.combo_box).mid(2);
    QCOMPARE(groups, QStringList({"One", "Open"}));
    // Without an account of one's own, only what is open to any account.
    fixture g;
    g.log_on(3, QStringLiteral("<bwid>u-lm</bwid>"));
    QCOMPARE(g.combo_texts(g.page->find_user_group.combo_box).mid(2), QStringList{"Open"});
    QCOMPARE(g.combo_texts(g.page->find_accounts.combo_box), QStringList());
    // A database manager sees every account; the create menu none chosen.
    fixture h;
    h.log_on(4, QStringLiteral("<bwid>u-dm</bwid>"));
    QCOMPARE(h.combo_texts(h.page->find_accounts.combo_box), QStringList({"Any", "Main", "Tenth"}));
    QCOMPARE(h.combo_texts(h.page->create_account_menu.combo_box), QStringList({"Main", "Tenth"}));
    // With two accounts to choose from none is preset, so a creation started now has to ask for
    // one first.
    QCOMPARE(h.page->create_account_menu.combo_box->currentIndex(), -1);
    // A station of one account: that one is chosen, not left to be asked for.
    fixture one;
    // Deleted before the log-on, so the menus are filled without it. "any_account" is still stored
    // but does not count as an account to create in, which leaves "ac-1" alone.
    QVERIFY(one.accounts->delete_record(QStringLiteral("ac-10")));
    one.log_on(4, QStringLiteral("<bwid>u-dm</bwid>"));
    QCOMPARE(one.combo_texts(one.page->create_account_menu.combo_box), QStringList{"Main"});
    QCOMPARE(one.page->create_account_menu.combo_box->currentData().toString(), QStringLiteral("ac-1"));
    // The panel's groups for a user of "ac-10".
    h.page->update_individual_user_group(QStringLiteral("ac-10"));
    QTableWidget *list = h.page->individual_user_groups_box.check_list;
    QStringList names;
    for (int row = 0; row < list->rowCount(); ++row)
        names << list->item(row, 1)->text();
    QCOMPARE(names, QStringList({"Open", "Ten"}));
}

// Without rights of one's own nothing is offered; a super user is offered
// every privilege of the type.
void test_bw_page_users::privileges_need_rights()
{
    // Rows that are not offered are hidden rather than removed, so a count of the rows would say
    // nothing; the keys are read from column 0 of the visible ones.
    const auto shown = [](bw_page_users &p) {
        QStringList keys;
        QTableWidget *list = p.individual_privileges_box.check_list;
        for (int row = 0; row < list->rowCount(); ++row)
            if (!list->isRowHidden(row))
                keys << list->item(row, 0)->text();
        return keys;
    };
    fixture f;
    f.log_on(4, QStringLiteral("<bwid>u-dm</bwid>"));
    f.page->update_privileges_options(ut_tutor);
    // Even without an edit_rs of one's own, read_only and cannot_edit_content are expected here:
    // they take something away from the tutor. view_change_history gives something, and it appears
    // in the next step, once the database manager holds it.
    QCOMPARE(shown(*f.page), QStringList({"read_only", "cannot_edit_content"}));
    f.log_on(4, QStringLiteral("<bwid>u-dm</bwid><edit_rs><view_change_history>1</view_change_history></edit_rs>"));
    f.page->update_privileges_options(ut_tutor);
    QCOMPARE(shown(*f.page), QStringList({"read_only", "view_change_history", "cannot_edit_content"}));
    // The third log-on on the same page. The list must follow the new type and not add to what the
    // earlier log-ons offered.
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    f.page->update_privileges_options(ut_tutor);
    QCOMPARE(shown(*f.page),
             QStringList({"read_only", "view_change_history", "can_act_as_proxy", "can_amend_results", "cannot_edit_content"}));
}

namespace {
// Declared ahead of its use in the next test; the body stands further down in another unnamed
// namespace block, which within one source is the same namespace.
void press_global_edit(fixture &f, const QString &action, const QString &value, const QString &range,
                       const QStringList &ticked);
}

void test_bw_page_users::a_grant_after_the_own_right_is_withdrawn_data()
{
    QTest::addColumn<QString>("road");
    QTest::newRow("ticked in the privileges list") << QStringLiteral("panel");
    QTest::newRow("set by the global edit") << QStringLiteral("global");
    QTest::newRow("queued as it stands") << QStringLiteral("queue");
}

// A learning manager gives a tutor a right the learning manager holds; the
// station then withdraws it from the learning manager before the save. The
// grant is refused at the save, whichever road queued it, and the user is
// told why: a right is given only while it is held.
void test_bw_page_users::a_grant_after_the_own_right_is_withdrawn()
{
    QFETCH(QString, road);
    fixture f;
    // Both rights are needed: view_change_history so that it can be given, global_edit so that the
    // global edit rows are there for the second road.
    f.log_on(3, QStringLiteral("<bwid>u-lm</bwid><user_type>3</user_type><account_id>ac-1</account_id><edit_rs>"
                               "<view_change_history>1</view_change_history><global_edit>1</global_edit></edit_rs>"));
    bw_page_users &p = *f.page;
    if (road == QLatin1String("panel")) {
        p.view_button_slot(QStringLiteral("u-tutor"));
        QTableWidget *list = p.individual_privileges_box.check_list;
        // The row has to be visible too: a hidden row with this key is a right that is not
        // offered, and -1 then fails the test before anything is ticked.
        int row = -1;
        for (int i = 0; i < list->rowCount(); ++i)
            if (list->item(i, 0)->text() == QLatin1String("view_change_history") && !list->isRowHidden(i))
                row = i;
        QVERIFY(row >= 0);
        list->item(row, 1)->setCheckState(Qt::Checked);
    } else if (road == QLatin1String("global")) {
        // Yes to the change, No to saving it at once.
        bw_test::question_answerer answers({QMessageBox::Yes, QMessageBox::No});
        press_global_edit(f, QStringLiteral("set_view_change_history"), QStringLiteral("1"), QStringLiteral("selected"),
                          {QStringLiteral("u-tutor")});
    } else {
        p.add_change_to_queue(QStringLiteral("u-tutor"), QStringLiteral("edit_rs.view_change_history"),
                              QStringLiteral("1"));
    }
    QCOMPARE(p.change_queue.size(), 1);
    // Matches the tag "edit_rs" of the panel as well as the dotted "edit_rs.view_change_history"
    // of the other two roads.
    QVERIFY(p.change_queue.first().change_list.contains(QStringLiteral("edit_rs")));

    // The station's notice: the right is the learning manager's no more.
    p.own_rights->follow({QStringLiteral("users")},
                         {QStringLiteral("<bwid>u-lm</bwid><tags_changed><tag>edit_rs.view_change_history</tag>"
                                         "</tags_changed><data_changed><edit_rs><view_change_history>0"
                                         "</view_change_history></edit_rs></data_changed>")});
    // What was sent while opening the user or queueing the change is dropped, so the loop below
    // looks at nothing but the messages of the save.
    f.sent.clear();
    p.check_for_save(false);
    for (const QString &message : std::as_const(f.sent))
        QVERIFY2(!message.contains(QStringLiteral("view_change_history")), qPrintable(message));
    QVERIFY(p.change_queue.isEmpty());
    // Told once, naming the user and the right, with the gate's reason.
    const QString why = p.spec.get_string(QStringLiteral("rights_refusals.grant_right"));
    QVERIFY(!why.isEmpty());
    // The messages are not cleared before the save, so this one message is all the user was shown
    // since the log-on: the grant was queued without a word and refused at the save.
    QCOMPARE(f.messages.size(), 1);
    QVERIFY2(f.messages.first().contains(why, Qt::CaseInsensitive)
                 && f.messages.first().contains(QStringLiteral("Ftutor Ltutor")),
             qPrintable(f.messages.join(QLatin1Char('|'))));
}

void test_bw_page_users::panel_requests_are_byte_exact()
{
    fixture f;
    // Carries every element that belongs in a template, and beside them a password and an address
    // that do not. The address has no "@", and neither has the username, which the e-mail refusal
    // below needs.
    f.users->amend_record(user("u-t2", 2, "tina", "ac-1",
                               QStringLiteral("<extra_time>25</extra_time><user_groups><g>g-1</g></user_groups>"
                                              "<linked_content><c>c-1</c></linked_content><edit_rs><read_only>0</read_only>"
                                              "</edit_rs><email_results_to><e>a@b.c</e></email_results_to>"
                                              "<password>pw</password><user_email_address>nomail</user_email_address>")));
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    p.connection_name = QStringLiteral("Station");
    p.view_button_slot(QStringLiteral("u-t2"));
    QCOMPARE(p.users_tabs->currentIndex(), 1);
    QCOMPARE(p.individual_title_label->text(), QStringLiteral("Ftina Ltina (tina)"));
    bw_test::question_answerer yes(QMessageBox::Yes);
    p.save_as_template_slot();
    QCOMPARE(yes.asked.last().title, f.text("application_title") + QStringLiteral(": Station"));
    QCOMPARE(yes.asked.last().text, QStringLiteral("Tutor") + f.text("creating_a_template_warning"));
    // A template takes status, type, extra time, groups, linked content, rights and the result
    // addresses. The id, names, username, account, password and own address stay out, since they
    // belong to one person and would be handed to each user made from the template.
    QCOMPARE(f.sent.last(),
             QStringLiteral("<cmd>db_settings_change</cmd><change_list><tag>tutor_template</tag></change_list>"
                            "<change_data><tutor_template>\n\t<status>1</status>\n\t<user_type>2</user_type>\n"
                            "\t<extra_time>25</extra_time>\n\t<user_groups><g>g-1</g></user_groups>\n"
                            "\t<linked_content><c>c-1</c></linked_content>\n\t<edit_rs><read_only>0</read_only></edit_rs>\n"
                            "\t<email_results_to><e>a@b.c</e></email_results_to>\n</tutor_template></change_data>"));
    // No address in the record and none in the username: refused.
    p.email_details_slot();
    QCOMPARE(f.messages.last(), f.text("individual_email_fail"));
    p.show_change_history_slot();
    QCOMPARE(f.sent.last(), QStringLiteral("<cmd>send_change_history</cmd><type>users</type><bwid>u-t2</bwid>"));
    QVERIFY(p.individual_change_history.history_table->isVisibleTo(&p));
    p.show_activity_history_slot();
    QCOMPARE(f.sent.last(), QStringLiteral("<cmd>send_user_activity</cmd><bwid>u-t2</bwid>"));

    // No address is stored, but the username looks like one and is used in its place, so it
    // appears twice in the request.
    f.users->amend_record(user("u-t3", 1, "ann@school.org", "ac-1", QStringLiteral("<password>pw</password>")));
    p.view_button_slot(QStringLiteral("u-t3"));
    p.email_details_slot();
    QCOMPARE(f.sent.last(), QStringLiteral("<cmd>email_user_details</cmd><user><user_email_address>ann@school.org"
                                           "</user_email_address><username>ann@school.org</username><password>pw"
                                           "</password><last_name>Lann@school.org</last_name><first_name>"
                                           "Fann@school.org</first_name><user_type>1</user_type></user>"));
    QCOMPARE(f.messages.last(), f.text("individual_email_success"));
    QVERIFY(f.messages.last().startsWith(QStringLiteral("Request sent")));

    // A bracket in any value would add elements to the request: refused.
    f.users->amend_record(QStringLiteral("<bwid>u-t4</bwid><user_type>1</user_type><username>bo@x.org</username>"
                                         "<first_name>Bo</first_name><last_name>Li<user_type>5</user_type></last_name>"));
    p.view_button_slot(QStringLiteral("u-t4"));
    // Remembered after the user is opened, so that the comparison covers the press of the e-mail
    // button alone.
    const int sent = int(f.sent.size());
    p.email_details_slot();
    QCOMPARE(f.messages.last(), f.text("individual_email_refused"));
    QCOMPARE(f.sent.size(), sent);
}

// Types without a template key, and records whose values would carry
// elements of their own, send nothing.
void test_bw_page_users::template_refused_for_types_without_one()
{
    fixture f;
    f.users->amend_record(user("u-g", 0, "guest"));
    // One right with elements inside it, which a template could not carry as a plain value; the
    // record is otherwise an ordinary candidate's.
    f.users->amend_record(user("u-y", 1, "yves", "ac-1", QStringLiteral("<edit_rs><read_only>0</read_only><a><b>1</b></a></edit_rs>")));
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    bw_test::question_answerer yes(QMessageBox::Yes);
    // "u-super" is also the own record, yet the message is the one about the type: a type without
    // a template is named as the reason.
    for (const char *bwid : {"u-g", "u-super"}) {
        p.view_button_slot(QLatin1String(bwid));
        p.save_as_template_slot();
        QCOMPARE(f.messages.last(), f.text("template_type_warning"));
    }
    p.view_button_slot(QStringLiteral("u-y"));
    p.save_as_template_slot();
    QCOMPARE(f.messages.last(), f.text("template_refused_warning"));
    // Opening a user asks for its results; no settings change goes out.
    for (const QString &message : std::as_const(f.sent))
        QVERIFY2(!message.contains(QLatin1String("db_settings_change")), qPrintable(message));
    // The refusals come before the question, so the user is not asked to confirm something that
    // will not happen.
    QVERIFY(yes.asked.isEmpty());
}

void test_bw_page_users::create_checks_cells_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QColor>("colour");
    // Each row breaks one rule and keeps the others. One letter is too short for a name, while
    // "Al" passes; "abc" is too short for a username; "p w" loses its blank and counts two
    // letters, while "pass" is long enough.
    QTest::newRow("first name") << QStringList{"A", "Smith", "asmith", "pass"} << 2 << "first_name_too_short_warning"
                                << QColor(255, 255, 0);
    QTest::newRow("last name") << QStringList{"Al", "S", "asmith", "pass"} << 3 << "last_name_too_short_warning"
                               << QColor(255, 255, 0);
    QTest::newRow("username") << QStringList{"Al", "Smith", "abc", "pass"} << 4 << "username_too_short_warning"
                              << QColor(255, 255, 0);
    QTest::newRow("password") << QStringList{"Al", "Smith", "asmith", "p w"} << 5 << "password_too_short_warning"
                              << QColor(255, 255, 0);
    QTest::newRow("type") << QStringList{"Al", "Smith", "asmith", "pass", "Pupil"} << 6
                          << "user_type_unrecognized_warning" << QColor(255, 255, 0);
    // "OT TO" becomes "otto" once blanks and capitals are gone, which is the username of
    // "u-other". Names already taken are marked red, all other faults in this table yellow.
    QTest::newRow("cached name") << QStringList{"Al", "Smith", "OT TO", "pass"} << 4 << "username_not_unique_warning"
                                 << QColor(QStringLiteral("#ff8888"));
    QTest::newRow("tag in a name") << QStringList{"Bob", "Smith", "bob<user_type>5</user_type>", "pass"} << 4
                                   << "create_angle_bracket_warning" << QColor(255, 255, 0);
    QTest::newRow("tag in an address") << QStringList{"Bob", "Smith", "bobsmith", "pass", "Candidate", "b@c.d<x>"}
                                       << 7 << "create_angle_bracket_warning" << QColor(255, 255, 0);
}

// A bad cell is marked with its colour and tool tip, and nothing is sent.
void test_bw_page_users::create_checks_cells()
{
    QFETCH(QStringList, cells);
    QFETCH(int, column);
    QFETCH(QString, tip);
    QFETCH(QColor, colour);
    fixture f;
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    p.create_account_menu.combo_box->setCurrentIndex(0);
    f.fill_create_row(0, cells);
    p.create_users_slot();
    // A row of no known type but a good name ends at its missing template.
    QCOMPARE(f.messages, QStringList{f.text(column == 6 ? "create_no_template_warning" : "create_problems_warning")});
    QVERIFY(f.sent.isEmpty());
    const QTableWidgetItem *cell = p.create_table->item(0, column);
    // The tip may go on after the warning, so its start is compared and not the whole.
    QVERIFY(cell->toolTip().startsWith(f.text(tip.toLatin1().constData())));
    QCOMPARE(cell->background().color(), colour);
    // Every text starts with an empty one, so a warning missing from the shipped texts would pass
    // the check above; this line catches it.
    QVERIFY(!f.text(tip.toLatin1().constData()).isEmpty());
    // The create press grew the table by one row for the next user.
    QCOMPARE(p.create_table->rowCount(), 2);
}

void test_bw_page_users::create_message_is_byte_exact_data()
{
    QTest::addColumn<bool>("email");
    QTest::newRow("e-mailed") << true;
    QTest::newRow("not e-mailed") << false;
}

void test_bw_page_users::create_message_is_byte_exact()
{
    QFETCH(bool, email);
    fixture f;
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    p.create_account_menu.combo_box->setCurrentIndex(p.create_account_menu.combo_box->findData(QStringLiteral("ac-1")));
    p.create_email_users.check_box->setChecked(email);
    // Shows the cleaning of each cell. " anne  marie " becomes "Anne marie", with the outer blanks
    // gone, the inner ones made one and a capital first letter; "An Ne" becomes "anne" and
    // "SeCret" becomes "secret", without blanks or capitals; the address is put in small letters.
    f.fill_create_row(0, {" anne  marie ", "o'neil", "An Ne", "SeCret", "Tutor", "Anne@Example.org"});
    // A row with no names and no username is passed over without a warning, although it has a
    // password and a type.
    f.fill_create_row(1, {"", "", "", "orphan", "Tutor"});
    // No type is given, so the row becomes a candidate and takes the candidate template. The
    // missing address is sent as an empty element.
    f.fill_create_row(2, {"bo", "li", "boli", "pass"});
    p.create_users_slot();
    QCOMPARE(f.messages, QStringList());
    QCOMPARE(f.sent.size(), 1);
    QCOMPARE(f.sent.first(),
             QStringLiteral("<cmd>editor_new_users</cmd>")
                 + (email ? QStringLiteral("<email_users>1</email_users>") : QString())
                 + QStringLiteral("<user>\n\t<username>anne</username>\n\t<password>secret</password>\n"
                                  "\t<first_name>Anne marie</first_name>\n\t<last_name>O'neil</last_name>\n"
                                  "\t<account_id>ac-1</account_id>\t<user_email_address>anne@example.org"
                                  "</user_email_address>\n\t<status>1</status>\n\t<user_type>2</user_type>\n</user>"
                                  "<user>\n\t<username>boli</username>\n\t<password>pass</password>\n"
                                  "\t<first_name>Bo</first_name>\n\t<last_name>Li</last_name>\n"
                                  "\t<account_id>ac-1</account_id>\t<user_email_address></user_email_address>"
                                  "\n\t<status>1</status>\n\t<user_type>1</user_type>\n</user>"));
    // The cleaned values are written back into the table, so what the user sees is what was sent.
    QCOMPARE(p.create_table->item(0, 4)->text(), QStringLiteral("anne"));
    QCOMPARE(p.create_table->item(2, 6)->text(), QStringLiteral("Candidate"));
    // The tab stays locked until the station answers; a second press meanwhile would send the same
    // users again.
    QVERIFY(!p.create_button->isEnabled() && !p.import_button->isEnabled() && !p.create_table->isEnabled());
}

void test_bw_page_users::create_limits_and_names()
{
    fixture f;
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    QComboBox *menu = p.create_account_menu.combo_box;
    // The first check is the account: none is chosen here because there are two to choose from.
    // With an account chosen, the empty table is the next reason.
    p.create_users_slot();
    QCOMPARE(f.messages.last(), f.text("create_select_account_warning"));
    menu->setCurrentIndex(menu->findData(QStringLiteral("ac-10")));
    p.create_users_slot();
    QCOMPARE(f.messages.last(), f.text("create_no_users_warning"));
    f.fill_create_row(0, {"Al", "Smith", "asmith", "pass"});
    f.fill_create_row(1, {"Bo", "Smith", "asmith", "pass"});
    p.create_users_slot();
    // Both rows hold "asmith", and the second is the one marked, with a text of its own for a name
    // repeated within the table.
    QCOMPARE(p.create_table->item(1, 4)->toolTip(), f.text("username_not_unique_warning_row"));
    f.fill_create_row(1, {"Bo", "Smith", "bsmith", "pass"});
    // The account has 9 users of 10 and the table holds 2 more: 9 + 2 = 11 is over the limit.
    p.create_users_slot();
    // The refusal gives the account's limit and its number of users.
    QCOMPARE(f.messages.last(), f.text("too_many_users_warning")
                                    .replace(QStringLiteral("__maximum__"), QStringLiteral("10"))
                                    .replace(QStringLiteral("__count__"), QStringLiteral("9")));
    QVERIFY(f.messages.last().contains(QStringLiteral("10")) && f.messages.last().contains(QStringLiteral("9")));
    menu->setCurrentIndex(menu->findData(QStringLiteral("ac-1")));
    // Moving to "ac-1" gets past the limit, so the missing super user template is what stops this
    // press.
    f.fill_create_row(1, {"Bo", "Smith", "bsmith", "pass", "Super user"});
    p.create_users_slot();
    QCOMPARE(f.messages.last(), f.text("create_no_template_warning"));
    QVERIFY(f.sent.isEmpty());
    // Row 0 has not been rewritten since the start, so an empty tip shows that the earlier presses
    // left no mark on a row without a fault.
    QCOMPARE(p.create_table->item(0, 4)->toolTip(), QString());
    // Of all the presses only the one with the repeated name counts as a problem in the cells; the
    // limit and the missing template have messages of their own.
    QCOMPARE(f.messages.count(f.text("create_problems_warning")), 1);
}

void test_bw_page_users::import_parser_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QStringList>>("lines");
    // "a,b,c,d" has four fields and is still dropped for being so short, and a line without a
    // comma or tab is dropped too. Tabs part fields as commas do, and both kinds of line end are
    // taken.
    QTest::newRow("short and plain lines skipped")
        << "a,b,c,d\nno separators in this line\r\nAnn\tLee\tannlee\tpw12\n"
        << QList<QStringList>{{"Ann", "Lee", "annlee", "pw12"}};
    QTest::newRow("quoted comma") << "\"Lee, Ann\",Smith,al,pass,Tutor\n"
                                  << QList<QStringList>{{"Lee, Ann", "Smith", "al", "pass", "Tutor"}};
    QTest::newRow("six quoted fields")
        << "\"a\",\"b\",\"c\",\"d\",\"e\",\"f@g.h\"\n" << QList<QStringList>{{"a", "b", "c", "d", "e", "f@g.h"}};
    // A comma parts fields in a line with tabs as well, so "Lee,Jr" becomes two fields and pushes
    // the rest one place to the right. Quotes are the way to keep a comma in a field.
    QTest::newRow("comma in a tab line") << "Ann\tLee,Jr\tal\tpass\n" << QList<QStringList>{{"Ann", "Lee", "Jr", "al", "pass"}};
    // A quote that is not closed is dropped and the commas after it still part the fields, so the
    // line is not swallowed whole.
    QTest::newRow("unclosed quote") << "\"Ann,Lee,al,pass\n" << QList<QStringList>{{"Ann", "Lee", "al", "pass"}};
    QTest::newRow("blank lines and blanks kept") << "\n\n Ann , Lee,al,pass\n\n"
                                                  << QList<QStringList>{{" Ann ", " Lee", "al", "pass"}};
}

void test_bw_page_users::import_parser()
{
    QFETCH(QString, text);
    QFETCH(QList<QStringList>, lines);
    QCOMPARE(bw_page_users::parse_import(text), lines);
}

void test_bw_page_users::import_fills_and_caps()
{
    fixture f;
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    // A folder of its own below the temporary directory, so the check can tell the folder of the
    // chosen file from the directory the fixture uses.
    const QString path = f.dir.path() + QStringLiteral("/in/users.csv");
    bw_test::write_file(path, QByteArray("Ann,Lee,annlee,pass,Tu,ann@x.org,extra,more\n"
                                         "Bob,Ray,bobray,pass,,\n"
                                         "Cy,Day,cyday,pass, Tutor\n"
                                         "Dee,Ee,deeee\n"
                                         "Zo\xc3\xab,Ng,zoeng,pass\n"));
    open_file_answer answer(path);
    // Row 0 is filled and rows 1 to 3 are blank. The import has to keep the first and use the
    // blank ones before it adds more.
    f.fill_create_row(0, {"Kept", "Row", "keptrow", "pass"});
    p.create_table->setRowCount(4);
    p.create_import_slot();
    QCOMPARE(p.last_import_directory, f.dir.path() + QStringLiteral("/in/"));
    // One kept row and five lines make six rows: three lines fill the blank rows 1 to 3 and the
    // last two add rows 4 and 5. The line of three fields is taken too, without a password.
    QCOMPARE(p.create_table->rowCount(), 6);
    const auto cell = [&](int row, int column) {
        const QTableWidgetItem *item = p.create_table->item(row, column);
        return item ? item->text() : QStringLiteral("(none)");
    };
    QCOMPARE(cell(0, 2), QStringLiteral("Kept"));
    // "Tu" is completed to "Tutor", as the start of a title is enough. The seventh and eighth
    // fields of the same line have no column and are dropped.
    QCOMPARE(cell(1, 6), QStringLiteral("Tutor"));
    QCOMPARE(cell(1, 7), QStringLiteral("ann@x.org"));
    QCOMPARE(cell(2, 6), QString());             // an empty fifth field matches the empty title
    QCOMPARE(cell(3, 6), QStringLiteral("Candidate"));  // a blank before the title matches none
    QCOMPARE(cell(4, 5), QStringLiteral("(none)"));
    QCOMPARE(cell(4, 6), QStringLiteral("Candidate"));
    // The bytes C3 AB are read as UTF-8 and give one letter, not two.
    QCOMPARE(cell(5, 2), QStringLiteral("Zo\u00eb"));

    // A file of nothing usable into blank rows leaves one row to type into.
    bw_test::write_file(path, QByteArray("short\n"));
    p.create_table->clearContents();
    p.create_table->setRowCount(3);
    p.create_import_slot();
    QCOMPARE(p.create_table->rowCount(), 1);
    QCOMPARE(cell(0, 6), QStringLiteral("Candidate"));

    // Too large, too many lines: a message, and the table as it was.
    QByteArray many;
    // Counting from 0 up to and including the maximum writes one line more than is allowed.
    for (int i = 0; i <= bw_page_users::import_max_rows; ++i)
        many += "First,Last,user" + QByteArray::number(i) + ",pass\n";
    bw_test::write_file(path, many);
    p.create_import_slot();
    QCOMPARE(f.messages.last(), f.text("import_too_many_rows_warning"));
    QCOMPARE(p.create_table->rowCount(), 1);
    // One byte over the limit. The content is not a usable line either, so the message shows that
    // the size is looked at first.
    bw_test::write_file(path, QByteArray(bw_page_users::import_max_bytes + 1, 'a'));
    p.create_import_slot();
    QCOMPARE(f.messages.last(), f.text("import_too_large_warning"));
    bw_test::write_file(path, QByteArray());
    // The dialog still answers with this path, so the import meets a file that is not there.
    QFile::remove(path);
    p.create_import_slot();
    QCOMPARE(f.messages.last(), f.text("problem_opening_file"));
}

// A creation on its way holds the create tab until its answer: a change of
// the user's rights meanwhile does not give it back, where a second press
// would send the same users again.
void test_bw_page_users::a_creation_waiting_keeps_the_tab_under_new_rights()
{
    fixture f;
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    p.create_account_menu.combo_box->setCurrentIndex(p.create_account_menu.combo_box->findData(QStringLiteral("ac-1")));
    f.fill_create_row(0, {"bo", "li", "boli", "pass"});
    p.create_users_slot();
    QCOMPARE(f.sent.size(), 1);
    QVERIFY(!p.create_button->isEnabled());
    // Runs what the page does when its user's rights change. That step would normally enable the
    // create tab for a super user, so it has to notice that a creation is still unanswered.
    p.own_rights_changed();
    QVERIFY(!p.create_button->isEnabled());
    QVERIFY(!p.create_table->isEnabled());
    // An answer that lists no users means that all were created, and it is this answer that opens
    // the tab again.
    p.data_available_slot(QStringLiteral("new_users_feedback"), QStringLiteral("<cmd>db_users_created</cmd>"));
    QVERIFY(p.create_button->isEnabled());
    QVERIFY(p.create_table->isEnabled());
}

void test_bw_page_users::feedback_refills_the_table()
{
    fixture f;
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    // Puts the table in the state a sent creation leaves, so that the answer below has something
    // to undo.
    p.create_table->setEnabled(false);
    // Three refused users: one with type 6, which has no title, and a known reason; one without a
    // reason; one with a reason the page has no text for. Type 6 falls back to "Candidate", while
    // type 3 keeps its own title.
    p.data_available_slot(QStringLiteral("new_users_feedback"),
                          QStringLiteral("<cmd>db_users_created</cmd><user><first_name>Al</first_name><username>kim"
                                         "</username><user_type>6</user_type><warning>username_not_unique</warning>"
                                         "</user><user><first_name>Bo</first_name><user_type>3</user_type></user>"
                                         "<user><first_name>Cy</first_name><user_type>1</user_type>"
                                         "<warning>password_&lt;b&gt;short</warning></user>"));
    QCOMPARE(p.create_table->rowCount(), 3);
    QCOMPARE(p.create_table->item(0, 6)->text(), QStringLiteral("Candidate"));
    // A known reason is looked up as its name with "_warning_server" added, and a taken username
    // has the same red as in the page's own check.
    QCOMPARE(p.create_table->item(0, 6)->toolTip(), f.text("username_not_unique_warning_server"));
    QCOMPARE(p.create_table->item(0, 6)->background().color(), QColor(QStringLiteral("#ff8888")));
    QCOMPARE(p.create_table->item(1, 6)->text(), QStringLiteral("Learning manager"));
    // Every row the station refused is marked, whatever its reason; a reason
    // of the station's own is named as it sent it, never read as markup.
    for (const int row : {1, 2}) {
        const QTableWidgetItem *type = p.create_table->item(row, 6);
        QCOMPARE(type->background().color(), QColor(255, 255, 0));
        QVERIFY2(type->toolTip().contains(f.text("create_refused_warning_server")), qPrintable(type->toolTip()));
    }
    // The tip as it reads.
    QTextDocument read;
    // Reads the tip as rich text, as a tool tip would. The reason holds "&lt;b&gt;" and has to be
    // read just so; had it been put in without escaping, the reading would turn it into "<b>".
    read.setHtml(p.create_table->item(2, 6)->toolTip());
    QVERIFY2(read.toPlainText().contains(QStringLiteral("(password_&lt;b&gt;short)")), qPrintable(read.toPlainText()));
    QCOMPARE(f.messages.last(), f.text("create_some_not_created_message"));
    QVERIFY(p.create_table->isEnabled());
    p.data_available_slot(QStringLiteral("new_users_feedback"), QStringLiteral("<cmd>db_users_created</cmd>"));
    // With nobody refused, the table goes back to one blank row whose type is already "Candidate".
    QCOMPARE(p.create_table->rowCount(), 1);
    QCOMPARE(p.create_table->item(0, 6)->text(), QStringLiteral("Candidate"));
    QCOMPARE(f.messages.last(), f.text("create_all_users_created_message"));
}

void test_bw_page_users::passwords_are_never_shown()
{
    fixture f;
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    QCOMPARE(p.individual_password.line_edit->echoMode(), QLineEdit::Password);
    // Column 5 holds the password in both tables, so one loop can check them: first the text the
    // delegate paints, then the editor it opens.
    for (QTableView *table : {static_cast<QTableView *>(p.create_table), static_cast<QTableView *>(p.users_table)}) {
        QAbstractItemDelegate *delegate = table->itemDelegateForColumn(5);
        QVERIFY(delegate);
        auto *styled = qobject_cast<QStyledItemDelegate *>(delegate);
        QVERIFY(!styled->displayText(QStringLiteral("secret"), QLocale()).contains(QStringLiteral("secret")));
        // Index (0, 5) is valid only if there is a row. The create table is given one if it has
        // none; the found table is filled by the log-on.
        if (auto *items = qobject_cast<QTableWidget *>(table))
            items->setRowCount(qMax(1, items->rowCount()));
        QVERIFY(table->model()->rowCount() > 0);
        QWidget *editor = delegate->createEditor(table->viewport(), QStyleOptionViewItem(), table->model()->index(0, 5));
        QVERIFY(qobject_cast<QLineEdit *>(editor));
        QCOMPARE(qobject_cast<QLineEdit *>(editor)->echoMode(), QLineEdit::Password);
        // The editor was made by calling the delegate directly, so no view will close it and the
        // test has to delete it.
        delete editor;
    }
    // Each password is replaced, also one inside another element, by a single star that does not
    // give away its length.
    QCOMPARE(bw_page_users::redacted(QStringLiteral("<cmd>x</cmd><password>a b</password><u><password>c</password></u>")),
             QStringLiteral("<cmd>x</cmd><password>*</password><u><password>*</password></u>"));
}

// A created user joins the list and the next find; a changed name reaches the table.
void test_bw_page_users::notices_reach_list_and_table()
{
    fixture f;
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    const int before = p.users_table->rowCount();
    // Stored by the connection before it tells the pages.
    f.users->amend_record(user("u-new", 1, "newbie"));
    bw_string kim(f.users->get_record(QStringLiteral("u-kim")));
    kim.set(QStringLiteral("first_name"), QStringLiteral("Kimberley"));
    f.users->amend_record(kim.text);
    // The two lists go in step: the first notice belongs to the first table name and the second to
    // the second.
    p.update_data({QStringLiteral("users"), QStringLiteral("users")},
                  {QStringLiteral("<bwid>u-new</bwid><tags_changed><tag>create</tag></tags_changed><data_changed>")
                       + user("u-new", 1, "newbie") + QStringLiteral("</data_changed>"),
                   QStringLiteral("<bwid>u-kim</bwid><tags_changed><tag>first_name</tag></tags_changed>"
                                  "<data_changed><first_name>Kimberley</first_name></data_changed>")});
    // The new user is not slipped into the rows already shown, which are the result of a find; the
    // next find brings the user in. The changed name, however, is put in its cell at once.
    QCOMPARE(p.users_table->rowCount(), before);
    QCOMPARE(p.users_model->text(f.row_of(QStringLiteral("u-kim")), 2), QStringLiteral("Kimberley"));
    // A change told by the station is not the user's edit, so it must not wait to be saved.
    QCOMPARE(p.change_queue.size(), 0);
    p.find_users_slot();
    QVERIFY(f.row_of(QStringLiteral("u-new")) >= 0);
}

// In-place edits: names queued with a capital, usernames and passwords lower
// case without blanks, short or taken ones refused; one entry per user; the
// save sends what is left in one message.
void test_bw_page_users::table_edits_are_checked_and_saved()
{
    fixture f;
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    const int row = f.row_of(QStringLiteral("u-tutor"));
    // The row is looked up for each edit, since a changed name can move it in a sorted table.
    const auto type_in = [&](int column, const QString &value) {
        type_in_found_cell(p, f.row_of(QStringLiteral("u-tutor")), column, value);
    };
    const auto cell = [&](int column) { return p.users_model->text(f.row_of(QStringLiteral("u-tutor")), column); };
    QVERIFY(row >= 0);
    // The second name replaces the first in the queue: "  ann  " would be sent as "Ann", but the
    // save holds "Bea" alone and lists the tag once.
    type_in(2, QStringLiteral("  ann  "));
    type_in(2, QStringLiteral("bea"));
    type_in(4, QStringLiteral("TU TOR2"));
    QCOMPARE(cell(4), QStringLiteral("tutor2"));
    // A refused username leaves the one queued before, which the cell shows.
    type_in(4, QStringLiteral("ab"));
    QCOMPARE(f.messages.last(), f.text("username_length_warning") + QStringLiteral(" ab"));
    QCOMPARE(cell(4), QStringLiteral("tutor2"));
    type_in(4, QStringLiteral("dman"));
    // The username belongs to another user, and the message names that user.
    QCOMPARE(f.messages.last(), f.text("username_not_unique_warning") + QStringLiteral(" Fdman Ldman"));
    QCOMPARE(cell(4), QStringLiteral("tutor2"));
    // Four stars stand for "pass", what is left of "Pa SS". The refused "ab" after it must leave
    // both the stars and the queued password as they were.
    type_in(5, QStringLiteral("Pa SS"));
    QCOMPARE(cell(5), QStringLiteral("****"));
    type_in(5, QStringLiteral("ab"));
    QCOMPARE(f.messages.last(), f.text("password_length_warning"));
    QCOMPARE(cell(5), QStringLiteral("****"));
    QCOMPARE(p.change_queue.size(), 1);
    // From elsewhere on the page: a username too short for the station.
    p.add_change_to_queue(QStringLiteral("u-kim"), QStringLiteral("username"), QStringLiteral("abc"));

    bw_test::question_answerer yes(QMessageBox::Yes);
    QVERIFY(p.check_for_save(true));
    QCOMPARE(yes.asked.size(), 1);
    QCOMPARE(yes.asked.first().text, f.text("details_have_changed_warning"));
    // The expected data is built with the same kind of object, so its layout agrees without being
    // written out here. The values are set in the order of the first edits, the order of the tags
    // in the message.
    bw_string data;
    data.set(QStringLiteral("first_name"), QStringLiteral("Bea"));
    data.set(QStringLiteral("username"), QStringLiteral("tutor2"));
    data.set(QStringLiteral("password"), QStringLiteral("pass"));
    // One numbered element per user sent. "u-kim" was queued but dropped, so "u-tutor" is user0
    // and there is no user1.
    QCOMPARE(f.sent.last(), QStringLiteral("<cmd>editor_users_change</cmd><user0><bwid>u-tutor</bwid><change_list>"
                                           "<tag>first_name</tag><tag>username</tag><tag>password</tag>"
                                           "</change_list><change_data>")
                                + data.text + QStringLiteral("</change_data></user0>"));
    QVERIFY(p.change_queue.isEmpty());
    QVERIFY(!p.save_button->isEnabled());
    // Nothing left to send: nothing asked.
    p.add_change_to_queue(QStringLiteral("u-kim"), QStringLiteral("password"), QStringLiteral("abc"));
    // False means that nothing was sent. The password is too short, the queue empties, and the
    // user is not asked about a save with no content.
    QVERIFY(!p.check_for_save(true));
    QCOMPARE(yes.asked.size(), 1);
    QVERIFY(p.change_queue.isEmpty());
}

// Sending can bring the page back to its save before the signal returns (a
// reconnecting socket redisplays the dock, whose settings run a find, which
// saves): the second pass finds nothing left to send.
void test_bw_page_users::a_save_reached_again_while_sending_sends_once()
{
    fixture f;
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    // Ends the recursion if the page should send again and again: the test then fails at the count
    // of sent messages and does not run without end.
    int depth = 0;
    // Runs inside the page's own send. The queue has to be emptied before the signal goes out, or
    // this second save would find the same change and send it again.
    QObject::connect(&p, &bw_page_users::call_to_connection_signal, &p, [&](const QString &, int) {
        if (++depth < 5)
            p.check_for_save(false);
    });
    type_in_found_cell(p, f.row_of(QStringLiteral("u-tutor")), 2, QStringLiteral("Bea"));
    QVERIFY(p.check_for_save(false));
    QCOMPARE(f.sent.size(), 1);
    QVERIFY(p.change_queue.isEmpty());
}

void test_bw_page_users::a_page_closed_while_a_name_is_typed()
{
    fixture f;
    // Typing into a cell needs a shown and active window, so this test shows the page, which the
    // others do without.
    f.page->show();
    QVERIFY(QTest::qWaitForWindowActive(f.page.get(), bw_test::wait_ms));
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_table_view *table = f.page->users_table;
    table->edit(f.page->users_model->index(f.row_of(QStringLiteral("u-tutor")), 2));
    // Found among the table's children because the view makes the editor itself. The text is typed
    // and not confirmed, so it is still in the editor when the page is destroyed. Nothing is
    // compared after that: the test passes if the page can be destroyed at that moment.
    auto *typing = table->findChild<QLineEdit *>();
    QVERIFY(typing);
    typing->setFocus();
    QTest::keyClicks(typing, QStringLiteral("Bea <b>"));
    // Closing ends the editor, which hands its text to a page already half gone.
    f.page.reset();
}

namespace {
// Chooses an action and its value in the global edit rows, ticks the given
// users (range "selected") or none (range "found"), and presses the button.
void press_global_edit(fixture &f, const QString &action, const QString &value, const QString &range,
                       const QStringList &ticked)
{
    bw_page_users &p = *f.page;
    // A failed QVERIFY in here leaves the lambda alone: the failure is recorded, but the function
    // goes on with the next step.
    const auto choose = [](bw_widget &row, const QString &data) {
        QVERIFY(row.combo_box);
        const int index = row.combo_box->findData(data);
        QVERIFY2(index >= 0, qPrintable(data));
        row.combo_box->setCurrentIndex(index);
    };
    choose(p.global_edit_what_to_change, action);
    choose(p.global_edit_range, range);
    // The action decides which row holds its value. Parts of the name cover adding and removing
    // alike, for groups and for content, and what is left over, the single rights among them, goes
    // to the yes/no box.
    if (action.contains(QLatin1String("usergroup")))
        choose(p.global_edit_user_groups, value);
    else if (action.contains(QLatin1String("linked_content")))
        choose(p.global_edit_linked_content, value);
    else if (action == QLatin1String("set_user_type"))
        choose(p.global_edit_user_type, value);
    else if (action == QLatin1String("set_status"))
        choose(p.global_edit_status, value);
    else if (action == QLatin1String("set_account"))
        choose(p.global_edit_account, value);
    else if (action == QLatin1String("set_extra_time"))
        p.global_edit_extra_time.spin_box->setValue(value.toInt());
    else if (p.global_edit_yes_no.check_box)
        p.global_edit_yes_no.check_box->setChecked(value == QLatin1String("1"));
    // Clears the ticks of an earlier press, so that "ticked" is the whole choice and an empty list
    // really means nobody.
    for (int row = 0; row < p.users_table->rowCount(); ++row)
        tick_found_cell(p, row, Qt::Unchecked);
    for (const QString &bwid : ticked)
        tick_found_cell(p, f.row_of(bwid), Qt::Checked);
    p.global_edit_button_slot(true);
}

// Flattens the queue to one line per user and tag, such as "u-kim status 0". A tag queued without
// a value gives a line that ends in a blank, which a later test looks for.
QStringList queued(const bw_page_users &p)
{
    QStringList entries;
    for (const s_change &change : p.change_queue) {
        const bw_string tags(change.change_list);
        QString list = change.change_list;
        list.remove(QStringLiteral("<tag>"));
        for (const QString &tag : list.split(QStringLiteral("</tag>"), Qt::SkipEmptyParts))
            entries << change.bwid + QLatin1Char(' ') + tag + QLatin1Char(' ') + change.change_data.get_string(tag);
    }
    return entries;
}

void add_users_for_global_edit(fixture &f)
{
    // "g-10" stands twice in this user's groups, so that removing it has to take out both. The
    // group is also one of another account than the user's, and removing it is still expected to
    // work.
    f.users->amend_record(user("u-kim", 1, "kim", "ac-1",
                               QStringLiteral("<user_groups><g>g-any</g><g>g-10</g><g>g-10</g></user_groups>")));
    f.users->amend_record(user("u-tutor", 2, "tutor", "ac-1", QStringLiteral("<user_groups><g>g-1</g></user_groups>")));
}
}

// One row per action: who is changed, to what, and what the page says.
// Questions: Yes to the first, No to the second, so the queue stays to read.
void test_bw_page_users::global_edit_actions_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("range");
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("message");  // keys of the last message's texts, "\n\n" as it stands
    QTest::addColumn<QStringList>("left");     // what it left and why: "names|key of the reason"

    const QStringList none_affected{QStringLiteral("global_edit_none_affected_warning")};
    // A tutor or learning manager cannot become a super user in one step, so neither is changed.
    // The message joins the warning about types, an empty line and the warning that nobody was
    // affected.
    QTest::newRow("tutor and learning manager to super user: nobody")
        << "set_user_type" << "5" << "selected" << QStringList{"u-tutor", "u-lm"} << QStringList{}
        << QStringList{"incompatible_user_type_warning", "\n\n", "global_edit_none_affected_warning"} << QStringList{};
    // The database manager is changed although the tutor with them is refused: one refusal does
    // not stop the rest.
    QTest::newRow("database manager to super user, tutor refused")
        << "set_user_type" << "5" << "selected" << QStringList{"u-dm", "u-tutor"} << QStringList{"u-dm user_type 5"}
        << QStringList{"incompatible_user_type_warning", "\n\n"} << QStringList{};
    // The value is the number behind the menu entry, not its place in the menu. The range "found"
    // takes every row, and the super user's own is left out with the reason own_record.
    QTest::newRow("status by item data, every found user but oneself")
        << "set_status" << "-1" << "found" << QStringList{}
        << QStringList{"u-dm status -1", "u-dm2 status -1", "u-lm status -1", "u-lm2 status -1",
                       "u-tutor status -1", "u-kim status -1", "u-other status -1"}
        << QStringList{} << QStringList{"Fsuper Lsuper|own_record"};
    QTest::newRow("status already held") << "set_status" << "1" << "selected" << QStringList{"u-kim"}
                                         << QStringList{} << none_affected << QStringList{"Fkim Lkim|same"};
    // The new group goes to the end and the groups before it stay as they are, the repeated one
    // included. "u-other" is of "ac-10", where "g-1" is not offered, and "u-tutor" already has it.
    QTest::newRow("group added at the end, by account, not twice")
        << "add_to_usergroup" << "g-1" << "selected" << QStringList{"u-kim", "u-other", "u-tutor"}
        << QStringList{"u-kim user_groups <g>g-any</g><g>g-10</g><g>g-10</g><g>g-1</g>"} << QStringList{}
        << QStringList{"Fotto Lotto|not_offered", "Ftutor Ltutor|same"};
    QTest::newRow("group open to any account") << "add_to_usergroup" << "g-any" << "selected"
                                               << QStringList{"u-other"}
                                               << QStringList{"u-other user_groups <g>g-any</g>"} << QStringList{}
                                               << QStringList{};
    QTest::newRow("group removed wherever it stands")
        << "remove_from_usergroup" << "g-10" << "selected" << QStringList{"u-kim", "u-tutor"}
        << QStringList{"u-kim user_groups <g>g-any</g>"} << QStringList{} << QStringList{"Ftutor Ltutor|same"};
    // "u-kim" is the one candidate of the content's account. The tutor and the database manager
    // have the wrong role, "u-other" the wrong account. All three share one reason, so they stand
    // in one line, ordered by name.
    QTest::newRow("content linked only where the role sees membership")
        << "add_linked_content" << "c-1" << "selected" << QStringList{"u-kim", "u-tutor", "u-dm", "u-other"}
        << QStringList{"u-kim linked_content <c>c-1</c>"} << QStringList{}
        << QStringList{"Fdman Ldman, Fotto Lotto, Ftutor Ltutor|not_offered"};
    QTest::newRow("account") << "set_account" << "ac-10" << "selected" << QStringList{"u-kim", "u-other"}
                             << QStringList{"u-kim account_id ac-10"} << QStringList{}
                             << QStringList{"Fotto Lotto|same"};
    QTest::newRow("extra time") << "set_extra_time" << "25" << "selected" << QStringList{"u-kim"}
                                << QStringList{"u-kim extra_time 25"} << QStringList{} << QStringList{};
    // Read-only is offered for a tutor but not for a candidate, and the global edit follows the
    // panel in this.
    QTest::newRow("right only where the panel offers it")
        << "set_read_only" << "1" << "selected" << QStringList{"u-kim", "u-tutor"}
        << QStringList{"u-tutor edit_rs.read_only 1"} << QStringList{} << QStringList{"Fkim Lkim|not_given"};
    // The menu has this action, but the press is expected to change nobody and to say so, without
    // a list of users left out.
    QTest::newRow("an action without a branch") << "set_user_groups_edit_er" << "1" << "found" << QStringList{}
                                                << QStringList{} << none_affected << QStringList{};
    QTest::newRow("nothing ticked") << "set_status" << "0" << "selected" << QStringList{} << QStringList{}
                                    << QStringList{"global_edit_number_of_selected_users_affected_warning"}
                                    << QStringList{};
}

namespace {
QString left_words(const fixture &f, const QStringList &lines)
{
    return pages_fixture::left_words(f.page->spec, lines);
}
}

void test_bw_page_users::global_edit_actions()
{
    QFETCH(QString, action);
    QFETCH(QString, value);
    QFETCH(QString, range);
    QFETCH(QStringList, ticked);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, message);
    QFETCH(QStringList, left);
    fixture f;
    add_users_for_global_edit(f);
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    // The fixture's list drops empty messages, while some rows expect the last message to be
    // empty; the spy sees those too.
    QSignalSpy shown(f.page.get(), &bw_page_users::msg_display);
    bw_test::question_answerer answers({QMessageBox::Yes, QMessageBox::No});
    press_global_edit(f, action, value, range, ticked);
    // Both lists are sorted before they are compared, so the row order of the found table plays no
    // part.
    QStringList got = queued(*f.page);
    got.sort();
    expected.sort();
    QCOMPARE(got, expected);
    QString wanted;
    for (const QString &key : message)
        wanted += key.startsWith(QLatin1Char('\n')) ? key : f.text(key.toLatin1().constData());
    // What was left, and why, after the rest.
    if (!left.isEmpty())
        wanted += (wanted.isEmpty() || wanted.endsWith(QLatin1Char('\n')) ? QString() : QStringLiteral("\n"))
                  + left_words(f, left);
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown.last().first().toString(), wanted);
    QVERIFY(f.sent.isEmpty());
    if (!expected.isEmpty()) {
        // The first question is about the change and the second about saving it; the second names
        // the number of users changed, not the number ticked.
        QCOMPARE(answers.asked.size(), 2);
        QCOMPARE(answers.asked.last().text,
                 f.page->spec.get_count_string(QStringLiteral("global_edit_save_warning"), expected.size()));
    }
}

// The slot holds the own rights and rank itself: a locked field is refused
// before anything is asked, a type the user may not grant stops the press,
// and neither the own record nor a peer's is changed.
void test_bw_page_users::global_edit_holds_rights_and_rank()
{
    fixture f;
    // The right user_type_r locks the type field for this learning manager, although global_edit
    // opens the global edit itself.
    f.log_on(3, QStringLiteral("<bwid>u-lm</bwid><account_id>ac-1</account_id><edit_rs><global_edit>1</global_edit>"
                               "<user_type_r>1</user_type_r></edit_rs>"));
    bw_page_users &p = *f.page;
    bw_test::question_answerer answers({QMessageBox::Yes, QMessageBox::No});
    press_global_edit(f, QStringLiteral("set_user_type"), QStringLiteral("1"), QStringLiteral("found"), {});
    QCOMPARE(f.messages.last(), f.text("global_edit_locked_warning"));
    QVERIFY(answers.asked.isEmpty());
    QVERIFY(p.change_queue.isEmpty());

    // A type past the user's own grant, slipped into the menu, is not given.
    f.log_on(3, QStringLiteral("<bwid>u-lm</bwid><account_id>ac-1</account_id><edit_rs><global_edit>1</global_edit>"
                               "</edit_rs>"));
    // The menu does not offer type 3 to a learning manager. The entry is added by hand so that the
    // press itself has to refuse it.
    p.global_edit_user_type.combo_box->addItem(QStringLiteral("Learning manager"), QStringLiteral("3"));
    press_global_edit(f, QStringLiteral("set_user_type"), QStringLiteral("3"), QStringLiteral("found"), {});
    QVERIFY(p.change_queue.isEmpty());

    {
        bw_test::question_answerer again({QMessageBox::Yes, QMessageBox::No});
        press_global_edit(f, QStringLiteral("set_status"), QStringLiteral("0"), QStringLiteral("found"), {});
    }
    QStringList got = queued(p);
    got.sort();
    // The own row and a peer's stand in the table; neither is changed.
    QVERIFY(f.row_of(QStringLiteral("u-lm")) >= 0 && f.row_of(QStringLiteral("u-lm2")) >= 0);
    // The learning manager's account limits the rows to "ac-1", and "u-lm" and "u-lm2" are among
    // them but refused. That leaves the candidate and the tutor.
    QCOMPARE(got, (QStringList{"u-kim status 0", "u-tutor status 0"}));

    // Made read-only by the station, the page queues and asks nothing, and says why.
    p.change_queue.clear();
    f.messages.clear();
    answers.asked.clear();
    pages_fixture::read_only_notice(p.own_rights, true);
    press_global_edit(f, QStringLiteral("set_status"), QStringLiteral("0"), QStringLiteral("found"), {});
    QVERIFY(p.change_queue.isEmpty() && answers.asked.isEmpty());
    QCOMPARE(f.messages, QStringList{f.text("rights_refusals.lead") + QLatin1Char(' ')
                                     + f.text("rights_refusals.read_only")});
}

// The e-mail asks nothing, takes the address or an address-like username,
// skips users without one or whose values hold brackets, and sends one
// request in the order of the table.
void test_bw_page_users::global_edit_email_is_byte_exact()
{
    fixture f;
    f.users->amend_record(user("u-kim", 1, "kim@school.org", "ac-1",
                               QStringLiteral("<user_email_address>kim@home</user_email_address><password>pw1</password>")));
    f.users->amend_record(user("u-tutor", 2, "tutor", "ac-1",
                               QStringLiteral("<user_email_address>t@school.org</user_email_address>")));
    // The first name holds an element of its own. The username would do as an address, so the
    // brackets are the one reason this user is left out.
    f.users->amend_record(QStringLiteral("<bwid>u-lm</bwid><user_type>3</user_type><status>1</status>"
                                         "<username>lm@school.org</username><first_name>A<b>c</first_name>"));
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    bw_test::question_answerer answers(QMessageBox::Yes);
    QSignalSpy shown(f.page.get(), &bw_page_users::msg_display);
    press_global_edit(f, QStringLiteral("send_details_by_email"), QString(), QStringLiteral("selected"),
                      {QStringLiteral("u-tutor"), QStringLiteral("u-kim"), QStringLiteral("u-lm"), QStringLiteral("u-other")});
    QVERIFY(answers.asked.isEmpty());
    QCOMPARE(f.sent.size(), 1);
    QString expected = QStringLiteral("<cmd>email_user_details</cmd>");
    // The request follows the rows as they are sorted now, so the expected text is gathered by
    // walking the table and not in the order in which the users were ticked.
    for (int row = 0; row < p.users_table->rowCount(); ++row) {
        const QString bwid = p.users_model->text(row, 0);
        if (bwid == QLatin1String("u-kim"))
            expected += QStringLiteral("<user><user_email_address>kim@school.org</user_email_address><username>kim@school.org"
                                       "</username><password>pw1</password><last_name>Lkim@school.org</last_name>"
                                       "<first_name>Fkim@school.org</first_name><user_type>1</user_type></user>");
        else if (bwid == QLatin1String("u-tutor"))
            expected += QStringLiteral("<user><user_email_address>t@school.org</user_email_address><username>tutor"
                                       "</username><password></password><last_name>Ltutor</last_name>"
                                       "<first_name>Ftutor</first_name><user_type>2</user_type></user>");
    }
    QCOMPARE(f.sent.first(), expected);
    // Two were asked for, and the other two are listed with their reasons. The user without a last
    // name is named "A<b>c", the brackets shown as they are.
    QCOMPARE(shown.last().first().toString(),
             QStringLiteral("2 users' log-on details were asked to be e-mailed.\n")
                 + left_words(f, {QStringLiteral("A<b>c|unsafe_text"), QStringLiteral("Fotto Lotto|no_address")}));
    QVERIFY(p.change_queue.isEmpty());

    press_global_edit(f, QStringLiteral("send_details_by_email"), QString(), QStringLiteral("selected"),
                      {QStringLiteral("u-other")});
    // The count is still that of the first press: a request without a user is not sent at all.
    QCOMPARE(f.sent.size(), 1);
    QCOMPARE(shown.last().first().toString(), f.text("no_emails_sent_warning")
                                                  + f.text("global_edit_none_affected_warning") + QLatin1Char('\n')
                                                  + left_words(f, {QStringLiteral("Fotto Lotto|no_address")}));
}

// Yes to both questions saves the whole queue, table edits made before the
// global edit included, in one change message.
void test_bw_page_users::global_edit_saves_with_earlier_edits()
{
    fixture f;
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    // An edit made in the table before the global edit waits in the same queue.
    type_in_found_cell(p, f.row_of(QStringLiteral("u-kim")), 2, QStringLiteral("kate"));
    bw_test::question_answerer answers(QMessageBox::Yes);
    press_global_edit(f, QStringLiteral("set_status"), QStringLiteral("0"), QStringLiteral("selected"),
                      {QStringLiteral("u-tutor")});
    QCOMPARE(answers.asked.size(), 2);
    // The question counts the users of this global edit, one, and not the two waiting in the
    // queue.
    QCOMPARE(answers.asked.first().text, QStringLiteral("1 user may be changed. Go on?"));
    QCOMPARE(f.sent.size(), 1);
    bw_string name, status;
    name.set(QStringLiteral("first_name"), QStringLiteral("Kate"));
    status.set(QStringLiteral("status"), QStringLiteral("0"));
    // The users are numbered in the order in which they entered the queue: the earlier table edit
    // is user0 and the global edit user1.
    QCOMPARE(f.sent.first(), QStringLiteral("<cmd>editor_users_change</cmd><user0><bwid>u-kim</bwid><change_list>"
                                            "<tag>first_name</tag></change_list><change_data>")
                                 + name.text
                                 + QStringLiteral("</change_data></user0><user1><bwid>u-tutor</bwid>"
                                                  "<change_list><tag>status</tag></change_list><change_data>")
                                 + status.text + QStringLiteral("</change_data></user1>"));
    QVERIFY(p.change_queue.isEmpty());
}

// The tests below this point belong to the run as well: they are members declared in the class
// above, and Qt Test runs the slots in the order of their declaration, wherever their bodies
// stand.
BW_TEST_MAIN(test_bw_page_users)
#include "test_bw_page_users.moc"

void test_bw_page_users::create_holds_the_rights_itself_data()
{
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("marked");
    QTest::addColumn<bool>("sent");
    const QString lm = QStringLiteral("<bwid>u-lm</bwid><user_type>3</user_type><account_id>ac-1</account_id>");
    const QString dm = QStringLiteral("<bwid>u-dm</bwid><user_type>4</user_type>");
    QTest::newRow("a learning manager makes a peer") << lm << "Learning manager" << true << false;
    QTest::newRow("a learning manager makes a database manager") << lm << "Database manager" << true << false;
    QTest::newRow("a learning manager makes a super user") << lm << "Super user" << true << false;
    QTest::newRow("a database manager makes a super user") << dm << "Super user" << true << false;
    QTest::newRow("a learning manager makes a tutor") << lm << "Tutor" << false << true;
    // The type itself may be given, so the cell gets no mark; the missing right to create users
    // stops the press on its own.
    QTest::newRow("a database manager who cannot create users")
        << dm + QStringLiteral("<edit_rs><cannot_create_users>1</cannot_create_users></edit_rs>") << "Tutor" << false
        << false;
}

// The create slot itself refuses a rank the creator may not give (the cell
// is marked, nothing is sent), and creates nothing for a user who may not
// create users, whatever the buttons showed.
void test_bw_page_users::create_holds_the_rights_itself()
{
    QFETCH(QString, own);
    QFETCH(QString, title);
    QFETCH(bool, marked);
    QFETCH(bool, sent);
    fixture f;
    // The type for the log-on is read from the own record, so the two cannot disagree in a row of
    // the table.
    const int type = int(bw_string(own).get_int(QStringLiteral("user_type"), 0));
    f.log_on(type, own);
    bw_page_users &p = *f.page;
    QComboBox *menu = p.create_account_menu.combo_box;
    menu->setCurrentIndex(menu->findData(QStringLiteral("ac-1")));
    f.fill_create_row(0, {"Al", "Smith", "asmith", "pass", title});
    p.create_users_slot();
    QCOMPARE(f.sent.size(), sent ? 1 : 0);
    const QTableWidgetItem *cell = p.create_table->item(0, 6);
    // Works both ways: the tip must equal the warning where a mark is expected and differ from it
    // elsewhere. Were the warning empty, an unmarked cell would equal it, hence the check after
    // it.
    QCOMPARE(cell->toolTip() == f.text("user_type_not_grantable_warning"), marked);
    QVERIFY(!f.text("user_type_not_grantable_warning").isEmpty());
    if (marked)
        QCOMPARE(f.messages, QStringList{f.text("create_problems_warning")});
}

// An imported title the user may not grant becomes the candidate title, and
// no imported type cell can be typed into.
void test_bw_page_users::import_takes_only_grantable_titles()
{
    fixture f;
    f.log_on(3, QStringLiteral("<bwid>u-lm</bwid><account_id>ac-1</account_id>"));
    bw_page_users &p = *f.page;
    const QString path = f.dir.path() + QStringLiteral("/users.csv");
    // Each title is a full one or the start of one. "Learn" would complete to "Learning manager",
    // but a learning manager may not give that type, so it becomes "Candidate" like the two higher
    // ones; "Tu" becomes "Tutor".
    bw_test::write_file(path, QByteArray("Ann,Lee,annlee,pass,Super user\nBob,Ray,bobray,pass,Database\n"
                                         "Cy,Day,cyday,pass,Learn\nDee,Eve,deeeve,pass,Tu\n"));
    open_file_answer answer(path);
    p.create_import_slot();
    QStringList titles;
    for (int row = 0; row < 4; ++row) {
        titles << p.create_table->item(row, 6)->text();
        // The type is changed through the menu, which offers the grantable types. A cell open to
        // typing would let any title in.
        QVERIFY(!(p.create_table->item(row, 6)->flags() & Qt::ItemIsEditable));
    }
    QCOMPARE(titles, QStringList({"Candidate", "Candidate", "Candidate", "Tutor"}));
}

// An account outside the user's own, slipped into a menu or announced by
// the station, is never used nor offered.
void test_bw_page_users::accounts_stay_within_own_accounts()
{
    fixture f;
    f.log_on(3, QStringLiteral("<bwid>u-lm</bwid><account_id>ac-1</account_id><edit_rs><global_edit>1</global_edit>"
                               "</edit_rs>"));
    bw_page_users &p = *f.page;
    bw_test::question_answerer answers({QMessageBox::Yes, QMessageBox::No});
    // The menu does not hold "ac-10" for this user. It is added by hand, so the press and not the
    // menu has to keep the account out.
    p.global_edit_account.combo_box->addItem(QStringLiteral("Tenth"), QStringLiteral("ac-10"));
    press_global_edit(f, QStringLiteral("set_account"), QStringLiteral("ac-10"), QStringLiteral("found"), {});
    QVERIFY(p.change_queue.isEmpty());

    p.create_account_menu.combo_box->addItem(QStringLiteral("Tenth"), QStringLiteral("ac-10"));
    p.create_account_menu.combo_box->setCurrentIndex(p.create_account_menu.combo_box->count() - 1);
    f.fill_create_row(0, {"Al", "Smith", "asmith", "pass", "Tutor"});
    p.create_users_slot();
    QVERIFY(f.sent.isEmpty());

    // The notice carries the new account's record with it. Nothing is stored in the accounts table
    // here, so the menus have to take the name from the notice.
    const auto announce = [](bw_page_users &page, const QString &bwid, const QString &name) {
        page.update_data({QStringLiteral("accounts")},
                         {QStringLiteral("<bwid>") + bwid + QStringLiteral("</bwid><tags_changed><tag>create</tag>"
                                                                          "</tags_changed><data_changed><bwid>")
                          + bwid + QStringLiteral("</bwid><name>") + name + QStringLiteral("</name></data_changed>")});
    };
    announce(p, QStringLiteral("ac-20"), QStringLiteral("Twentieth"));
    for (QComboBox *menu : {p.find_accounts.combo_box, p.global_edit_account.combo_box,
                            p.individual_accounts.combo_box, p.create_account_menu.combo_box})
        QCOMPARE(menu->findData(QStringLiteral("ac-20")), -1);
    // A database manager is offered the new account; "any_account" only to find.
    fixture g;
    g.log_on(4, QStringLiteral("<bwid>u-dm</bwid>"));
    announce(*g.page, QStringLiteral("ac-20"), QStringLiteral("Twentieth"));
    announce(*g.page, QStringLiteral("any_account"), QStringLiteral("Any"));
    for (QComboBox *menu : {g.page->find_accounts.combo_box, g.page->global_edit_account.combo_box,
                            g.page->individual_accounts.combo_box, g.page->create_account_menu.combo_box}) {
        QVERIFY(menu->findData(QStringLiteral("ac-20")) >= 0);
        // Compares two truths: "any_account" has to be in the menu exactly when that menu is the
        // one of the find form, since no user can be put into it.
        QCOMPARE(menu->findData(QStringLiteral("any_account")) >= 0, menu == g.page->find_accounts.combo_box);
    }
}

// Save as template and e-mail details hold their rights in the slots: no
// request for a read-only page, the own record, a peer, or (for the
// template) a user below a database manager.
void test_bw_page_users::panel_buttons_hold_the_rights_themselves()
{
    fixture f;
    f.users->amend_record(user("u-t2", 2, "tina@x.org", "ac-1", QStringLiteral("<password>pw</password>")));
    bw_test::question_answerer yes(QMessageBox::Yes);
    // Counts template and e-mail requests together. Opening a user may send other requests, and
    // those are left out.
    const auto requests = [&f] {
        int n = 0;
        for (const QString &message : std::as_const(f.sent))
            n += message.contains(QLatin1String("db_settings_change"))
                 || message.contains(QLatin1String("email_user_details"));
        return n;
    };
    const struct
    {
        int type;
        const char *own;
        const char *shown;
        bool read_only;
    } cases[] = {
        {4, "<bwid>u-dm</bwid>", "u-t2", true},
        {4, "<bwid>u-dm</bwid>", "u-dm", false},
        {4, "<bwid>u-dm</bwid>", "u-dm2", false},
        {3, "<bwid>u-lm</bwid><account_id>ac-1</account_id>", "u-lm2", false},
    };
    for (const auto &c : cases) {
        f.log_on(c.type, QLatin1String(c.own));
        f.page->view_button_slot(QLatin1String(c.shown));
        // Makes sure the user is really open: with nobody shown the buttons would send nothing
        // either, and the test would prove nothing.
        QCOMPARE(f.page->shown_user.get_string(QStringLiteral("bwid")), QLatin1String(c.shown));
        pages_fixture::read_only_notice(f.page->own_rights, c.read_only);
        f.page->save_as_template_slot();
        f.page->email_details_slot();
        QVERIFY2(requests() == 0, c.shown);
    }
    // A learning manager sets no template, even for a tutor.
    f.log_on(3, QStringLiteral("<bwid>u-lm</bwid><account_id>ac-1</account_id>"));
    f.page->view_button_slot(QStringLiteral("u-t2"));
    f.page->save_as_template_slot();
    QCOMPARE(requests(), 0);
    // The same buttons work for a database manager on a tutor.
    f.log_on(4, QStringLiteral("<bwid>u-dm</bwid>"));
    f.page->view_button_slot(QStringLiteral("u-t2"));
    f.page->save_as_template_slot();
    f.page->email_details_slot();
    QCOMPARE(requests(), 2);
}

// "Cannot create users" sets the right that decides creation.
void test_bw_page_users::cannot_create_users_label_and_right_agree()
{
    fixture f;
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    QCOMPARE(f.page->global_edit_what_to_change.combo_box->itemText(
                 f.page->global_edit_what_to_change.combo_box->findData(QStringLiteral("set_create_users"))),
             QStringLiteral("Cannot create users"));
    bw_test::question_answerer answers({QMessageBox::Yes, QMessageBox::No});
    press_global_edit(f, QStringLiteral("set_create_users"), QStringLiteral("1"), QStringLiteral("selected"),
                      {QStringLiteral("u-lm")});
    // The action is called set_create_users, but the right it sets is cannot_create_users, so 1
    // takes the creation of users away.
    QCOMPARE(queued(*f.page), QStringList{"u-lm edit_rs.cannot_create_users 1"});
    // The user so marked may then create nobody.
    fixture g;
    // The rights just queued are put into the own record of a second page, so the value that is
    // sent and the value that is read at log-on are checked against each other.
    g.log_on(3, QStringLiteral("<bwid>u-lm</bwid><account_id>ac-1</account_id>")
                    + bw_string::element(QStringLiteral("edit_rs"), f.page->change_queue.first().change_data.get_string(
                                                                        QStringLiteral("edit_rs"))));
    QVERIFY(!g.page->create_button->isEnabled());
}

// A privilege tick changes that one right on the station: a right the list
// has no row for, one holding 2 and one holding elements of its own stay as
// stored, and a tick back to what is stored is no change.
void test_bw_page_users::privileges_keep_rights_without_a_row()
{
    fixture f;
    // Holds one right without a row, one ordinary right at 0, one at 2 and one with elements
    // inside it. The list shows rights as ticks, so rewriting edit_rs from the ticks alone would
    // lose or change three of the four.
    const QString rights = QStringLiteral("<edit_rs><connect_create_users>1</connect_create_users>"
                                          "<view_change_history>0</view_change_history><user_status_r>2</user_status_r>"
                                          "<report_rs><a>1</a><b>0</b></report_rs></edit_rs>");
    f.users->amend_record(user("u-t2", 3, "tina", "ac-1", rights));
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    p.view_button_slot(QStringLiteral("u-t2"));
    // The record as the station holds it once the queue is applied, tag by tag.
    const auto saved = [&f, &p] {
        bw_string record(f.users->get_record(QStringLiteral("u-t2")));
        for (const s_change &change : p.change_queue)
            for (const QString &tag : bw_change_queue::listed_tags(change.change_list, 500))
                record.set(tag, change.change_data.get_string(tag));
        return record;
    };
    QTableWidget *list = p.individual_privileges_box.check_list;
    const auto tick = [list](const char *key, Qt::CheckState state) {
        for (int row = 0; row < list->rowCount(); ++row)
            if (list->item(row, 0)->text() == QLatin1String(key))
                list->item(row, 1)->setCheckState(state);
    };
    for (int row = 0; row < list->rowCount(); ++row)
        QVERIFY(list->item(row, 0)->text() != QLatin1String("connect_create_users"));
    tick("view_change_history", Qt::Checked);
    // Starts from the stored rights and changes one of them, so the other three are expected back
    // as they were.
    bw_string expected(rights);
    expected.set(QStringLiteral("edit_rs.view_change_history"), QStringLiteral("1"));
    QCOMPARE(saved().get_string(QStringLiteral("edit_rs")),
             expected.get_string(QStringLiteral("edit_rs")));
    // The right held as 2 shows ticked; ticked off and on again it is no change.
    tick("user_status_r", Qt::Unchecked);
    QCOMPARE(saved().get_string(QStringLiteral("edit_rs.user_status_r")), QStringLiteral("0"));
    // Unticking made the 2 a 0. Ticking again has to bring back the stored 2 and not a 1, and
    // unticking view_change_history returns it to its stored 0. Both then equal the record, and
    // the queue is empty.
    tick("user_status_r", Qt::Checked);
    tick("view_change_history", Qt::Unchecked);
    QVERIFY(p.change_queue.isEmpty());
}

// A global edit's "edit_rs.read_only" and the panel's whole "edit_rs" for
// the same user: when the panel's change is taken back, no right is left
// queued without a value.
void test_bw_page_users::dropping_a_whole_element_drops_its_dotted_tags()
{
    fixture f;
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    p.view_button_slot(QStringLiteral("u-tutor"));
    {
        // The block ends the life of the answers once the press is done. The No to the save leaves
        // the dotted tag in the queue, where the panel's change will meet it.
        bw_test::question_answerer answers({QMessageBox::Yes, QMessageBox::No});
        press_global_edit(f, QStringLiteral("set_read_only"), QStringLiteral("1"), QStringLiteral("selected"),
                          {QStringLiteral("u-tutor")});
    }
    QCOMPARE(queued(p), QStringList{"u-tutor edit_rs.read_only 1"});
    QTableWidget *list = p.individual_privileges_box.check_list;
    int history = -1;
    for (int row = 0; row < list->rowCount(); ++row)
        if (list->item(row, 0)->text() == QLatin1String("view_change_history"))
            history = row;
    QVERIFY(history >= 0);
    list->item(history, 1)->setCheckState(Qt::Checked);
    // Stored as the list will read once the box is unticked again, so that
    // the unticking takes the panel's change back.
    QString stored = p.change_queue.first().change_data.get_string(QStringLiteral("edit_rs"));
    // The search text runs up to the next bracket, so it matches the value 1 as a whole and leaves
    // the other rights in the text alone.
    stored.replace(QStringLiteral("<view_change_history>1<"), QStringLiteral("<view_change_history>0<"));
    p.shown_user.set(QStringLiteral("edit_rs"), stored);
    list->item(history, 1)->setCheckState(Qt::Unchecked);
    // An entry that ends in a blank is a tag without a value, as queued() writes it. Sent so, it
    // would empty a right on the station.
    for (const QString &entry : queued(p))
        QVERIFY2(!entry.endsWith(QLatin1Char(' ')), qPrintable(entry));
    const QString sent = bw_change_queue::message(p.change_queue, bw_change_queue::users_page);
    // Either outcome is accepted: the dotted tag is gone, or it is still there together with its
    // value 1. The tag without the value is what must not be sent.
    QVERIFY2(!sent.contains(QLatin1String("<tag>edit_rs.read_only</tag>")) || sent.contains(QLatin1String("<read_only>1")),
             qPrintable(sent));
}

// Opened from a home-page link before the tables are there: the page's edits
// are left as they were, not blocked for good.
void test_bw_page_users::opening_without_tables_leaves_edits_as_they_were()
{
    fixture f;
    bw_page_users &p = *f.page;
    // Set by hand because there was no log-on. view_button_slot finds no tables, and on its way
    // out it has to leave the flag as it found it.
    p.block_edits = false;
    p.view_button_slot(QStringLiteral("u-kim"));
    QVERIFY(!p.block_edits);
}

// A group or content named with an id element of its own keeps its own id
// in the panel's lists.
void test_bw_page_users::panel_lists_carry_ids_as_ids()
{
    fixture f;
    // The name holds "<id>g-1</id>", the id of another group. If the list read its ids out of text
    // joined from id and name, this row could pass for "g-1" and a tick on it would change the
    // wrong group.
    f.groups->amend_record(QStringLiteral("<bwid>g-2</bwid><name>Bad<id>g-1</id></name><account_id><a>ac-1</a>"
                                          "</account_id>"));
    f.content->amend_record(QStringLiteral("<bwid>c-2</bwid><name>Odd<id>c-1</id></name><account_id><a>ac-1</a>"
                                           "</account_id><candidate_access><available>see_individual_membership"
                                           "</available></candidate_access>"));
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    p.update_individual_user_group(QStringLiteral("ac-1"));
    p.update_linked_content(QStringLiteral("ac-1"), ut_candidate);
    const auto rows = [](const bw_widget &box) {
        QStringList pairs;
        for (int row = 0; row < box.check_list->rowCount(); ++row)
            pairs << box.check_list->item(row, 0)->text() + QLatin1Char('=') + box.check_list->item(row, 1)->text();
        return pairs;
    };
    // The rows are ordered by name, so "Bad" comes before "One" although its id is the higher one,
    // and each keeps its own id in column 0.
    QCOMPARE(rows(p.individual_user_groups_box), QStringList({"g-2=Bad<id>g-1</id>", "g-1=One", "g-any=Open"}));
    QCOMPARE(rows(p.individual_linked_content_box), QStringList({"c-1=Exam", "c-2=Odd<id>c-1</id>"}));
}

// The type editor changes its own user's row, however often the table
// sorted by the type column re-sorts under it.
void test_bw_page_users::type_editor_follows_its_user_when_sorted()
{
    fixture f;
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    // Sorted by the column that is about to change, so that each new type can move the row away
    // from under the open menu.
    p.users_model->sort(6, Qt::AscendingOrder);
    const auto titles = [&] {
        QStringList shown;
        for (int row = 0; row < p.users_table->rowCount(); ++row)
            shown << p.users_model->text(row, 0) + QLatin1Char('=') + p.users_model->text(row, 6);
        shown.sort();
        return shown;
    };
    QStringList expected = titles();
    p.user_cell_clicked(f.row_of(QStringLiteral("u-kim")), 6);
    QVERIFY(p.cell_editor.combo);
    // Two choices in the same open menu. After the first the row number kept at the click may
    // belong to another user, so the second has to find the row by the id kept with the menu.
    for (const QString &title : {QStringLiteral("Tutor"), QStringLiteral("Learning manager")})
        p.user_type_edit(p.cell_editor.combo->findText(title));
    expected.replace(expected.indexOf(QStringLiteral("u-kim=Candidate")), QStringLiteral("u-kim=Learning manager"));
    QCOMPARE(titles(), expected);
    // The second choice replaces the first: one entry with type 3, and no trace of the 2 in
    // between.
    QCOMPARE(queued(p), QStringList{"u-kim user_type 3"});
}

// Log-off: one empty create row, nobody found, the lowest levels, edits
// blocked, the view tab closed.
void test_bw_page_users::clear_returns_to_the_logged_off_state()
{
    fixture f(QStringLiteral("<users_dl><find_advanced_detail>2</find_advanced_detail>"
                             "<individual_display_level>1</individual_display_level></users_dl>"));
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    p.view_button_slot(QStringLiteral("u-kim"));
    f.fill_create_row(2, {"Al", "Smith", "asmith", "pass"});
    // Makes sure that there is something to undo, as the checks after clear() would pass by
    // themselves on a page still in its first state.
    QVERIFY(p.users_table->rowCount() > 0 && p.find_advanced_detail > 0 && p.users_tabs->isTabEnabled(1));
    p.clear();
    QCOMPARE(p.create_table->rowCount(), 1);
    QVERIFY(!p.create_table->item(0, 2) || p.create_table->item(0, 2)->text().isEmpty());
    QCOMPARE(p.users_table->rowCount(), 0);
    QCOMPARE(p.found_number_label->text(), f.text("found_number_label") + QStringLiteral(" 0"));
    QCOMPARE(p.find_advanced_detail, 0);
    // The maximum is 1 again, the same as before any log-on, and not the 4 of the super user.
    QCOMPARE(p.find_max_level, 1);
    QCOMPARE(p.individual_display_level, 0);
    // The type falls back to guest, so that nothing asked of the page after log-off is answered
    // with the rights of the last user.
    QCOMPARE(p.own_user.user_type, int(ut_guest));
    QVERIFY(p.read_only && p.block_edits);
    QCOMPARE(p.users_tabs->currentIndex(), 0);
    QVERIFY(!p.users_tabs->isTabEnabled(1));
    QVERIFY(!p.previous_user_button->isEnabled() && !p.next_user_button->isEnabled());
}

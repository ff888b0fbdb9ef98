// The users page acts on what it shows: details mailed are the station's
// own, a user another editor marked deleted is told and nothing of an edit
// goes to them, the types' titles the station renames are followed in
// every menu, and the menus put names with numbers where the tables do.
#include <QComboBox>
#include <QTableWidget>
#include "bw_test_main.h"

#include "bw4editor/pages/users/bw_page_users.h"
#include "bw_test_questions.h"
#include "tests/bw4editor/pages/users/users_found_cells.h"
#include "users_page_fixture.h"

namespace {

// A super user's page over the fixture's users.
class fixture : public users_page::fixture
{
public:
    fixture() { log_on(5, QStringLiteral("<bwid>u-super</bwid>")); }
};

void choose(bw_widget &row, const QString &data)
{
    QVERIFY(row.combo_box);
    const int index = row.combo_box->findData(data);
    QVERIFY2(index >= 0, qPrintable(data));
    row.combo_box->setCurrentIndex(index);
}

QStringList texts(const QComboBox *menu)
{
    QStringList all;
    for (int i = 0; menu && i < menu->count(); ++i)
        all << menu->itemText(i);
    return all;
}

const QString kim = QStringLiteral("u-kim");

}  // namespace

class test_bw_page_users_as_shown : public QObject
{
    Q_OBJECT

private slots:
    void details_are_mailed_as_the_station_holds_them_data();
    void details_are_mailed_as_the_station_holds_them();
    void a_user_marked_deleted_under_an_edit_gets_none_of_it_data();
    void a_user_marked_deleted_under_an_edit_gets_none_of_it();
    void a_renamed_type_title_is_followed_in_every_menu();
    void menus_put_names_with_numbers_as_the_tables_do();
    void a_type_changed_under_its_open_menu_is_a_conflict_marked_data();
    void a_type_changed_under_its_open_menu_is_a_conflict_marked();
};

void test_bw_page_users_as_shown::details_are_mailed_as_the_station_holds_them_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("sent");  // the change saved and not yet answered
    QTest::addColumn<bool>("mailed");
    QTest::newRow("nothing waits") << QString() << false << true;
    QTest::newRow("a password waits to be saved") << "password" << false << false;
    QTest::newRow("a password saved, its answer to come") << "password" << true << false;
    QTest::newRow("a username saved, its answer to come") << "username" << true << false;
    QTest::newRow("a field the mail does not carry waits") << "town" << false << true;
}

// A global "send details by e-mail" over a user whose details wait for a
// save mails nothing for them (the mail would carry a password the station
// is about to replace) and says why; the others go.
void test_bw_page_users_as_shown::details_are_mailed_as_the_station_holds_them()
{
    QFETCH(QString, tag);
    QFETCH(bool, sent);
    QFETCH(bool, mailed);
    fixture f;
    f.users->amend_record(users_page::user("u-kim", 1, "kim@school.org"));
    f.users->amend_record(users_page::user("u-bo", 1, "bo@school.org"));
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    if (!tag.isEmpty())
        p.add_change_to_queue(kim, tag, QStringLiteral("newvalue1"));
    if (sent) {
        QVERIFY(p.check_for_save(false));
        f.sent.clear();
    }
    choose(p.global_edit_what_to_change, QStringLiteral("send_details_by_email"));
    choose(p.global_edit_range, QStringLiteral("selected"));
    for (const QString &bwid : {kim, QStringLiteral("u-bo")})
        tick_found_cell(p, f.row_of(bwid), Qt::Checked);
    f.messages.clear();
    p.global_edit_button_slot(true);
    QCOMPARE(f.sent.size(), 1);
    QVERIFY(f.sent.first().contains(QStringLiteral("bo@school.org")));
    QCOMPARE(f.sent.first().contains(QStringLiteral("kim@school.org")), mailed);
    QCOMPARE(f.messages.last().contains(bw_string(f.text("global_edit_left")).get_string(QStringLiteral("not_saved"))),
             !mailed);
}

void test_bw_page_users_as_shown::a_user_marked_deleted_under_an_edit_gets_none_of_it_data()
{
    QTest::addColumn<QString>("own_status");  // the user's own edit of the status, if any
    QTest::addColumn<bool>("told");
    QTest::newRow("a name edited") << QString() << true;
    QTest::newRow("the status saved deleted by the user") << "-1" << false;
}

// Another editor marks a user deleted while the user's edit of them waits:
// the user reads so, and the save sends nothing to the deleted user. The
// user's own save of "deleted", answered by the notice, is no such case.
void test_bw_page_users_as_shown::a_user_marked_deleted_under_an_edit_gets_none_of_it()
{
    QFETCH(QString, own_status);
    QFETCH(bool, told);
    fixture f;
    bw_page_users &p = *f.page;
    type_in_found_cell(p, f.row_of(kim), 2, QStringLiteral("Kate"));
    if (!own_status.isEmpty()) {
        p.add_change_to_queue(kim, QStringLiteral("status"), own_status);
        QVERIFY(p.check_for_save(false));
        type_in_found_cell(p, f.row_of(kim), 3, QStringLiteral("Later"));
    }
    f.sent.clear();
    f.messages.clear();
    f.station_change(kim, {QStringLiteral("status")}, QStringLiteral("<status>-1</status>"));
    const QString why = p.spec.get_string(QStringLiteral("rights_refusals.marked_deleted"));
    QVERIFY(!why.isEmpty());
    QCOMPARE(!f.messages.filter(why).isEmpty(), told);
    QCOMPARE(f.queued().isEmpty(), told);
    p.check_for_save(false);
    QCOMPARE(f.sent.isEmpty(), told);
}

// Another editor renames a type's title: the create tab's type cells and its
// type menu, the find's menu and the found rows' type cells follow it, and a
// row typed before the rename is created with its type.
void test_bw_page_users_as_shown::a_renamed_type_title_is_followed_in_every_menu()
{
    fixture f;
    bw_page_users &p = *f.page;
    QCOMPARE(p.create_table->item(0, 6)->text(), QStringLiteral("Candidate"));
    p.update_data({QStringLiteral("settings")},
                  {fixture::notice(QStringLiteral("settings"), {QStringLiteral("user_title")},
                                   QStringLiteral("<user_title>Pupil</user_title>"))});
    QCOMPARE(p.create_table->item(0, 6)->text(), QStringLiteral("Pupil"));
    p.create_table_activate_cell(0, 6);
    QVERIFY(p.cell_editor.combo);
    QVERIFY(texts(p.cell_editor.combo).contains(QStringLiteral("Pupil")));
    QVERIFY(!texts(p.cell_editor.combo).contains(QStringLiteral("Candidate")));
    QVERIFY(texts(p.find_user_type.combo_box).contains(QStringLiteral("Pupil")));
    QCOMPARE(p.users_model->text(f.row_of(kim), 6), QStringLiteral("Pupil"));
    p.remove_all_cell_widgets();
    const QStringList cells = {QStringLiteral("New"), QStringLiteral("Pupil"), QStringLiteral("newpupil"),
                               QStringLiteral("secret")};
    for (int column = 0; column < cells.size(); ++column)
        p.create_table->setItem(0, column + 2, new QTableWidgetItem(cells.at(column)));
    choose(p.create_account_menu, QStringLiteral("ac-1"));
    f.messages.clear();
    p.create_users_slot();
    QCOMPARE(f.messages.filter(f.text("create_problems_warning")).size(), 0);
}

// Names with numbers in them stand in the menus and lists beside the tables
// where the tables put them: "Acct 9" before "Acct 10".
void test_bw_page_users_as_shown::menus_put_names_with_numbers_as_the_tables_do()
{
    fixture f;
    for (const char *number : {"10", "9", "110", "109"}) {
        f.accounts->amend_record(QStringLiteral("<bwid>ac-%1</bwid><name>Acct %1</name>").arg(QLatin1String(number)));
        f.groups->amend_record(QStringLiteral("<bwid>g-%1</bwid><name>Group %1</name><account_id><a>ac-1</a>"
                                              "</account_id>")
                                   .arg(QLatin1String(number)));
    }
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    const auto in_order = [](const QStringList &names, const char *prefix) {
        return names.filter(QLatin1String(prefix))
               == QStringList{QLatin1String(prefix) + QStringLiteral("9"), QLatin1String(prefix) + QStringLiteral("10"),
                              QLatin1String(prefix) + QStringLiteral("109"), QLatin1String(prefix) + QStringLiteral("110")};
    };
    QVERIFY(in_order(texts(p.create_account_menu.combo_box), "Acct "));
    QVERIFY(in_order(texts(p.find_accounts.combo_box), "Acct "));
    QVERIFY(in_order(texts(p.global_edit_user_groups.combo_box), "Group "));
    QStringList panel;
    for (const auto &[id, name] : p.group_rows(QStringLiteral("ac-1")))
        panel << name;
    QVERIFY(in_order(panel, "Group "));
}

void test_bw_page_users_as_shown::a_type_changed_under_its_open_menu_is_a_conflict_marked_data()
{
    QTest::addColumn<int>("chosen");
    QTest::addColumn<bool>("marked");
    QTest::newRow("another type chosen") << 3 << true;
    QTest::newRow("the station's type chosen") << 2 << false;
}

// The type menu open in a user's cell is an edit under way: another editor's
// change of that user's type meanwhile is a conflict, and the cell keeps its
// note once the menu has closed, unless the user chose the station's type.
void test_bw_page_users_as_shown::a_type_changed_under_its_open_menu_is_a_conflict_marked()
{
    QFETCH(int, chosen);
    QFETCH(bool, marked);
    fixture f;
    bw_page_users &p = *f.page;
    p.user_cell_clicked(f.row_of(kim), bw_users_found_model::type_column);
    QVERIFY(p.cell_editor.combo);
    f.station_change(kim, {QStringLiteral("user_type")}, QStringLiteral("<user_type>2</user_type>"));
    p.cell_editor.combo->setCurrentIndex(p.cell_editor.combo->findData(chosen));
    p.remove_all_cell_widgets();
    QVERIFY(!p.cell_editor.combo);
    QCOMPARE(!p.users_model->mark_of(f.row_of(kim), bw_users_found_model::type_column).isEmpty(), marked);
}

BW_TEST_MAIN(test_bw_page_users_as_shown)

#include "test_bw_page_users_as_shown.moc"

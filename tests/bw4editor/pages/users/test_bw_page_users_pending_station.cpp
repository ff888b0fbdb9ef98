#include <QDeadlineTimer>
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

// The users page in the real main window against the stand-in station: a
// user's edit waits while the station changes the user, then the page's own
// save button sends it. What the page showed at the save is what the station
// holds after it, and what the user did not change, seen or not, is as the
// station had it. A text the page tidies shows as it is saved.
namespace {

// One road: the user edited, the station's change between, what the page
// shows at the save (as the text compared), and the station's fields that
// must come through as they were.
struct s_case
{
    const char *name;
    const char *bwid;
    const char *mark;  // the edit as the page shows it: the text, or the id ticked
    std::function<void(bw_page_users *)> edit;
    const char *station_tag;  // what the station changes meanwhile
    const char *station_value;
    std::function<QString(bw_page_users *)> shown;
    std::function<QString(const bw_string &)> held;  // the same, as the station holds it
    QList<std::pair<const char *, const char *>> untouched;
    bool table = false;  // saved from the found table, else from the panel
};

QStringList ticked(const bw_widget &box)
{
    QStringList ids;
    for (int row = 0; box.check_list && row < box.check_list->rowCount(); ++row)
        if (box.check_list->item(row, 1)->checkState() == Qt::Checked)
            ids << box.check_list->item(row, 0)->text();
    ids.sort();
    return ids;
}

void tick(bw_widget &box, const QString &id)
{
    for (int row = 0; box.check_list && row < box.check_list->rowCount(); ++row)
        if (box.check_list->item(row, 0)->text() == id)
            box.check_list->item(row, 1)->setCheckState(Qt::Checked);
}

// The ids of a stored list that the panel's list shows, sorted.
QString shown_of(const QString &list, const QString &run, const QStringList &rows)
{
    QStringList ids;
    for (const QString &id : bw_page_rules::run_ids(list, run))
        if (rows.contains(id))
            ids << id;
    ids.sort();
    return ids.join(QLatin1Char(','));
}

QLineEdit *cell_editor(bw_page_users *page)
{
    return page->users_table->viewport()->findChild<QLineEdit *>();
}

const QList<s_case> &cases()
{
    static const QList<s_case> list = {
        {"a last name typed in the panel, the station's change of it", "u-candidate", "Typed",
         [](bw_page_users *p) {
             p->view_button_slot(QStringLiteral("u-candidate"));
             QLineEdit *field = p->individual_last_name.line_edit;
             field->setFocus();
             field->selectAll();
             QTest::keyClicks(field, QStringLiteral("Typed"));
         },
         "last_name", "Bname", [](bw_page_users *p) { return p->individual_last_name.line_edit->text(); },
         [](const bw_string &held) { return held.get_string(QStringLiteral("last_name")); },
         {{"first_name", "candidate"}, {"user_groups", "<g>ug-far</g>"}}},
        {"a group ticked, the station's group added", "u-candidate", "ug-1",
         [](bw_page_users *p) {
             p->view_button_slot(QStringLiteral("u-candidate"));
             tick(p->individual_user_groups_box, QStringLiteral("ug-1"));
         },
         "user_groups", "<g>ug-far</g><g>ug-2</g>",
         [](bw_page_users *p) { return ticked(p->individual_user_groups_box).join(QLatin1Char(',')); },
         [](const bw_string &held) {
             // The group of another account, which the list does not show, stays.
             const QString groups = held.get_string(QStringLiteral("user_groups"));
             if (!bw_page_rules::holds_id(groups, QStringLiteral("g"), QStringLiteral("ug-far")))
                 return QStringLiteral("ug-far removed: ") + groups;
             return shown_of(groups, QStringLiteral("g"), {QStringLiteral("ug-1"), QStringLiteral("ug-2")});
         },
         {{"first_name", "candidate"}}},
        {"a privilege ticked, the station's right changed", "u-manager", "read_only",
         [](bw_page_users *p) {
             p->view_button_slot(QStringLiteral("u-manager"));
             tick(p->individual_privileges_box, QStringLiteral("read_only"));
         },
         "edit_rs.cannot_edit_content", "1",
         [](bw_page_users *p) { return ticked(p->individual_privileges_box).join(QLatin1Char(',')); },
         [](const bw_string &held) {
             QStringList on;
             for (const char *right : {"cannot_edit_content", "read_only", "user_status_r"})
                 if (held.get_int(QStringLiteral("edit_rs.") + QLatin1String(right), 0) != 0)
                     on << QLatin1String(right);
             return on.join(QLatin1Char(','));
         },
         {{"edit_rs.user_status_r", "2"}, {"edit_rs.report_rs", "<a>1</a>"}}},
        {"two editors: a last name typed in a cell, another's change of the user saved", "u-candidate", "Typed",
         [](bw_page_users *p) {
             p->users_tabs->setCurrentIndex(0);
             p->find_button->click();
             const int row = p->users_model->row_of_id(QStringLiteral("u-candidate"));
             QVERIFY(row >= 0);
             p->users_table->setCurrentCell(row, 3);
             p->users_table->edit(p->users_model->index(row, 3));
             QLineEdit *typing = cell_editor(p);
             QVERIFY(typing);
             typing->setFocus();
             typing->selectAll();
             QTest::keyClicks(typing, QStringLiteral("Typed"));
         },
         "first_name", "Bfirst",
         [](bw_page_users *p) { return cell_editor(p) ? cell_editor(p)->text() : QString(); },
         [](const bw_string &held) { return held.get_string(QStringLiteral("last_name")); },
         {{"first_name", "Bfirst"}, {"user_groups", "<g>ug-far</g>"}}, true},
    };
    return list;
}

const int sync_every_ms = 300;
}  // namespace

class test_bw_page_users_pending_station : public QObject
{
    Q_OBJECT

private slots:
    void the_station_holds_what_the_page_showed_data();
    void the_station_holds_what_the_page_showed();
    void a_tidied_text_shows_as_saved_data();
    void a_tidied_text_shows_as_saved();
};

void test_bw_page_users_pending_station::the_station_holds_what_the_page_showed_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < cases().size(); ++i)
        QTest::newRow(cases().at(i).name) << i;
}

namespace {
// The real main window logged on to the stand-in station, on the users page.
struct s_editor
{
    bw_test::fresh_home home;
    bw_test::program_folder program;
    bw_test::question_answerer answers{QMessageBox::Yes};
    std::unique_ptr<bw4editor> window;
    bw_page_users *page = nullptr;
    bw_connect *connection = nullptr;

    bool start(bw_test::station &station)
    {
        station.write_profile(program.path(), home.data_folder());
        window = std::make_unique<bw4editor>(nullptr, Qt::Window, home.data_folder(), QRect(0, 0, 1600, 1000));
        window->quit_application = [] {};
        window->resize(1280, 860);
        window->show();
        if (!QTest::qWaitForWindowActive(window.get(), bw_test::wait_ms))
            return false;
        bw_dock *dock = window->docks.value(0);
        if (!dock || !bw_test::wait_until([dock] { return dock->users_page != nullptr; }))
            return false;
        page = dock->users_page;
        for (bw_connect *candidate : window->connections)
            if (candidate->connection_record.get_string(QStringLiteral("connection_name")) == QLatin1String("Stand-in"))
                connection = candidate;
        if (!connection || !bw_test::wait_until([this] {
                return connection->state == cs_connected && !connection->sync_running && page->users_db
                       && page->users_table->rowCount() >= 4;
            }))
            return false;
        dock->combo_change(QStringLiteral("page_users"));
        return bw_test::wait_until([this] { return page->isVisible(); });
    }
    bw_string held(const QString &bwid) const
    {
        return bw_string(connection->users ? connection->users->get_record(bwid) : QString());
    }
    // Asks the station for its changes, as the activity timer does, until the condition holds.
    bool synced_until(const std::function<bool()> &condition)
    {
        return bw_test::synced_until([this] { connection->activity_timer_slot(); }, condition, sync_every_ms);
    }
};
}  // namespace

void test_bw_page_users_pending_station::the_station_holds_what_the_page_showed()
{
    QFETCH(int, index);
    const s_case &c = cases().at(index);
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    bw_test::station station;
    QVERIFY(station.started());
    // A group of another account in the candidate's list, which the panel
    // does not show; rights of 2 and of elements of their own for the manager.
    QVERIFY(station.create(QStringLiteral("usergroups"),
                           QStringLiteral("<bwid>ug-far</bwid><name>Far group</name><status>1</status>"
                                          "<account_id><a>ac-2</a></account_id>")));
    QVERIFY(station.amend(QStringLiteral("users"), QStringLiteral("u-candidate"), QStringLiteral("user_groups"),
                          QStringLiteral("<g>ug-far</g>")));
    QVERIFY(station.amend(QStringLiteral("users"), QStringLiteral("u-manager"), QStringLiteral("edit_rs"),
                          QStringLiteral("<user_status_r>2</user_status_r><report_rs><a>1</a></report_rs>")));
    s_editor editor;
    QVERIFY(editor.start(station));
    bw_page_users *page = editor.page;
    const QString bwid = QLatin1String(c.bwid);
    const auto held = [&] { return editor.held(bwid); };
    const auto synced_until = [&](const std::function<bool()> &condition) { return editor.synced_until(condition); };

    c.edit(page);
    if (QTest::currentTestFailed())
        return;
    // The edit shows, and still shows once the station's change is heard.
    const auto edit_shows = [&] {
        const QString now = c.shown(page);
        return now == QLatin1String(c.mark) || now.split(QLatin1Char(',')).contains(QLatin1String(c.mark));
    };
    QVERIFY(edit_shows());
    // Another editor's save reaches the station, and this editor by its sync.
    QVERIFY(station.amend(QStringLiteral("users"), bwid, QLatin1String(c.station_tag), QLatin1String(c.station_value)));
    QVERIFY2(synced_until([&] {
                 return held().get_string(QLatin1String(c.station_tag)) == QLatin1String(c.station_value);
             }),
             c.station_tag);
    QVERIFY2(edit_shows(), qPrintable(c.shown(page)));
    const QString shown = c.shown(page);
    const qsizetype changes = station.received().count(QStringLiteral("editor_users_change"));
    (c.table ? page->save_button : page->individual_save_button)->click();
    QTRY_COMPARE(station.received().count(QStringLiteral("editor_users_change")), changes + 1);
    QVERIFY2(synced_until([&] { return c.held(held()) == shown; }),
             qPrintable(QStringLiteral("shown \"%1\", held \"%2\"").arg(shown, c.held(held()))));
    for (const auto &[tag, value] : c.untouched)
        QCOMPARE(held().get_string(QLatin1String(tag)), QLatin1String(value));
    editor.window->close();
}

void test_bw_page_users_pending_station::a_tidied_text_shows_as_saved_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("tidied");
    QTest::addColumn<bool>("left");  // the field left with Tab before the save
    QTest::newRow("first name, left") << "first_name" << "de  la cruz " << "De la cruz" << true;
    QTest::newRow("first name, saved while typed in") << "first_name" << "de  la cruz " << "De la cruz" << false;
    QTest::newRow("username, left") << "username" << " New.Name " << "new.name" << true;
    QTest::newRow("e-mail, saved while typed in") << "user_email_address" << "Ada @Example.org" << "ada@example.org"
                                                  << false;
}

// Text the page tidies before saving (a capital first letter and single
// spaces, or lower case without spaces) shows as typed while it is typed,
// and as it is sent and stored once the field is left or the save takes it.
void test_bw_page_users_pending_station::a_tidied_text_shows_as_saved()
{
    QFETCH(QString, tag);
    QFETCH(QString, typed);
    QFETCH(QString, tidied);
    QFETCH(bool, left);
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    bw_test::station station;
    QVERIFY(station.started());
    s_editor editor;
    QVERIFY(editor.start(station));
    bw_page_users *page = editor.page;
    const QString bwid = QStringLiteral("u-candidate");
    page->view_button_slot(bwid);
    QLineEdit *field = tag == QLatin1String("first_name") ? page->individual_first_name.line_edit
                       : tag == QLatin1String("username") ? page->individual_username.line_edit
                                                          : page->individual_email.line_edit;
    QVERIFY(field && field->isEnabled());
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    field->selectAll();
    QTest::keyClicks(field, typed);
    // Nothing is rewritten under the cursor.
    QCOMPARE(field->text(), typed);
    if (left) {
        QTest::keyClick(field, Qt::Key_Tab);
        QTRY_VERIFY(!field->hasFocus());
        QCOMPARE(field->text(), tidied);
    }
    const qsizetype changes = station.received().count(QStringLiteral("editor_users_change"));
    page->individual_save_button->click();
    QTRY_COMPARE(station.received().count(QStringLiteral("editor_users_change")), changes + 1);
    QVERIFY2(editor.synced_until([&] { return editor.held(bwid).get_string(tag) == tidied; }),
             qPrintable(editor.held(bwid).get_string(tag)));
    QTRY_VERIFY(page->individual_save_button->isEnabled());
    QTRY_COMPARE(field->text(), tidied);
    editor.window->close();
}

BW_TEST_MAIN(test_bw_page_users_pending_station)
#include "test_bw_page_users_pending_station.moc"

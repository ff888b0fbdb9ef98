// What a page shows at its save is what the station receives, and nothing the
// user did not change is removed on the station: the user groups, accounts
// and database settings pages of the real main window against the stand-in
// station, which records each change it takes. An edit waits on the page
// while something comes between it and the save (a notice of that field or of
// another, of the record's account, of the user's rights, a re-sort), as a
// database manager and as a learning manager. And the database settings'
// save, confirmed by its own answer alone; and the colour picker, a modal
// window like a question, with a lost station or a notice under it.
#include <QComboBox>
#include <QDeadlineTimer>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include "bw_test_main.h"

#include <functional>
#include <memory>

#include "bw4editor/connection/bw_connect.h"
#include "bw4editor/pages/accounts/bw_page_accounts.h"
#include "bw4editor/pages/bw_page_rules.h"
#include "bw4editor/pages/database/bw_colour_square.h"
#include "bw4editor/pages/database/bw_page_database.h"
#include "bw4editor/pages/user_groups/bw_page_user_groups.h"
#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw4editor/window/bw_message.h"
#include "bw_test.h"
#include "bw_test_questions.h"
#include "bw_test_station.h"

namespace {

const int sync_every_ms = 200;

// The pages, the kinds of field and what comes between the edit and the save.
enum e_page { pg_groups, pg_accounts, pg_settings };
enum e_field {
    fk_view_text,     // typed into the view's line
    fk_found_text,    // typed into a cell of the found table
    fk_menu,          // chosen in the view's status menu
    fk_spin,          // set in a number box
    fk_content_tick,  // a content ticked in a group's linked content
    fk_content_untick,
    fk_account_tick,  // an account ticked in a group's accounts
    fk_check_box,     // a setting's box
    fk_colour         // a colour chosen in the picker
};
enum e_between {
    bt_nothing,
    bt_same_field,     // the station changes the edited field
    bt_other_field,    // the station changes another field of the record
    bt_account,        // the station moves the record to another account
    bt_rights,         // the station makes the user read-only
    bt_lowered,        // the station lowers the user to a learning manager
    bt_resort,         // the found table sorts anew
    bt_role_title,     // a role title: the settings form is built anew
    bt_same_as_typed   // the station's value becomes the one typed
};

struct s_case
{
    const char *name;
    e_page page;
    const char *user;  // "manager" (a database manager) or "lm" (a learning manager)
    e_field field;
    e_between between;
    bool sent;         // whether the save sends the edit
};

const QList<s_case> &cases()
{
    static const QList<s_case> all = {
        // A database manager.
        {"groups, content ticked", pg_groups, "manager", fk_content_tick, bt_nothing, true},
        {"groups, content unticked, that list changed", pg_groups, "manager", fk_content_untick, bt_same_field, true},
        {"groups, content ticked, another field changed", pg_groups, "manager", fk_content_tick, bt_other_field, true},
        {"groups, account ticked", pg_groups, "manager", fk_account_tick, bt_nothing, true},
        {"groups, account ticked, that list changed", pg_groups, "manager", fk_account_tick, bt_same_field, true},
        {"groups, name typed, that name changed", pg_groups, "manager", fk_view_text, bt_same_field, true},
        {"groups, name typed, the account changed", pg_groups, "manager", fk_view_text, bt_account, true},
        {"groups, status chosen, another field changed", pg_groups, "manager", fk_menu, bt_other_field, true},
        {"groups, cell typed, that cell changed", pg_groups, "manager", fk_found_text, bt_same_field, true},
        {"groups, cell typed, sorted", pg_groups, "manager", fk_found_text, bt_resort, true},
        {"groups, cell typed, the station holds it", pg_groups, "manager", fk_found_text, bt_same_as_typed, false},
        {"groups, content ticked, read-only", pg_groups, "manager", fk_content_tick, bt_rights, false},
        {"accounts, number set, that number changed", pg_accounts, "manager", fk_spin, bt_same_field, true},
        {"accounts, number set, another field changed", pg_accounts, "manager", fk_spin, bt_other_field, true},
        {"accounts, name typed, that name changed", pg_accounts, "manager", fk_view_text, bt_same_field, true},
        {"accounts, cell typed, that cell changed", pg_accounts, "manager", fk_found_text, bt_same_field, true},
        {"accounts, cell typed, sorted", pg_accounts, "manager", fk_found_text, bt_resort, true},
        {"accounts, status chosen, read-only", pg_accounts, "manager", fk_menu, bt_rights, false},
        {"accounts, name typed, lowered to a learning manager", pg_accounts, "manager", fk_view_text, bt_lowered,
         false},
        {"settings, line typed, that setting changed", pg_settings, "manager", fk_view_text, bt_same_field, true},
        {"settings, line typed, a role title changed", pg_settings, "manager", fk_view_text, bt_role_title, true},
        {"settings, number set, another setting changed", pg_settings, "manager", fk_spin, bt_other_field, true},
        {"settings, box ticked, the station holds it", pg_settings, "manager", fk_check_box, bt_same_as_typed, false},
        {"settings, colour chosen, another setting changed", pg_settings, "manager", fk_colour, bt_other_field, true},
        {"settings, line typed, read-only", pg_settings, "manager", fk_view_text, bt_rights, false},
        {"settings, line typed, lowered to a learning manager", pg_settings, "manager", fk_view_text, bt_lowered,
         false},
        // A learning manager, who sees only the own account's content.
        {"groups as learning manager, content ticked", pg_groups, "lm", fk_content_tick, bt_nothing, true},
        {"groups as learning manager, content unticked, that list changed", pg_groups, "lm", fk_content_untick,
         bt_same_field, true},
        {"groups as learning manager, content ticked, another field changed", pg_groups, "lm", fk_content_tick,
         bt_other_field, true},
        {"groups as learning manager, name typed, the account changed", pg_groups, "lm", fk_view_text, bt_account,
         false},
        {"groups as learning manager, content ticked, read-only", pg_groups, "lm", fk_content_tick, bt_rights, false},
        {"groups as learning manager, cell typed, sorted", pg_groups, "lm", fk_found_text, bt_resort, true},
    };
    return all;
}

QString element(const QString &tag, const QString &value)
{
    return bw_string::element(tag, value);
}

// Content a group may link to, of the main account; one of another account;
// one not offered for membership.
QString content(const QString &bwid, const QString &account, bool linkable)
{
    return element(QStringLiteral("bwid"), bwid) + element(QStringLiteral("name"), QStringLiteral("Content ") + bwid)
           + QStringLiteral("<c_type>1</c_type><status>1</status>")
           + element(QStringLiteral("account_id"), element(QStringLiteral("a"), account))
           + (linkable ? QStringLiteral("<candidate_access><available>see_usergroup_membership</available>"
                                        "</candidate_access>")
                       : QString());
}

// The ids of a list's runs of the tag, sorted: a list compared as the set it is.
QStringList ids(const QString &list, const QString &tag)
{
    QStringList found = bw_page_rules::run_ids(list, tag);
    found.sort();
    return found;
}

// One editor on a HOME of its own, logged on to the station as the user.
struct s_session
{
    QString user;
    bw_test::fresh_home home;
    bw_test::program_folder program;
    std::unique_ptr<bw4editor> window;
    bw_dock *dock = nullptr;
    bw_connect *connection = nullptr;
    QStringList told;  // what the pages said in the message window
};

}  // namespace

class test_saves_send_what_pages_show : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void a_save_sends_what_the_page_shows_data();
    void a_save_sends_what_the_page_shows();
    void a_settings_save_is_told_by_its_own_answer_data();
    void a_settings_save_is_told_by_its_own_answer();
    void an_edit_taken_back_before_its_answer_goes_too_data();
    void an_edit_taken_back_before_its_answer_goes_too();
    void the_colour_picker_waits_out_what_comes_under_it_data();
    void the_colour_picker_waits_out_what_comes_under_it();

private:
    std::unique_ptr<bw_test::station> station;
    std::unique_ptr<bw_test::question_answerer> answers;
    std::unique_ptr<s_session> session;
    int made = 0;
    bool station_stopped = false;

    // The editor of the user, logged on and synced; the one open before closes first.
    bool log_on(const QString &user);
    void log_off();
    // Asks the station for its changes, as the connection's timer does, until the condition holds.
    bool synced_until(const std::function<bool()> &condition);
    // A stay-alive the station heard after whatever the editor sent before it.
    bool station_caught_up();
    QString own_bwid() const;
    // The own record made read-only by the station, or no longer; the pages follow.
    bool make_read_only(bool read_only);
    // The station gives the user the type, and the editor has heard it.
    bool make_type(int type);
};

bool test_saves_send_what_pages_show::synced_until(const std::function<bool()> &condition)
{
    return session
           && bw_test::synced_until([this] { if (session) session->connection->activity_timer_slot(); }, condition,
                                    sync_every_ms);
}

bool test_saves_send_what_pages_show::station_caught_up()
{
    const qsizetype before = station->received().count(QStringLiteral("stay_alive"));
    session->connection->activity_timer_slot();
    return bw_test::wait_until([&] { return station->received().count(QStringLiteral("stay_alive")) > before; });
}

QString test_saves_send_what_pages_show::own_bwid() const
{
    return session->user == QLatin1String("lm") ? QStringLiteral("u-lm") : QStringLiteral("u-manager");
}

bool test_saves_send_what_pages_show::make_read_only(bool read_only)
{
    if (!station->amend(QStringLiteral("users"), own_bwid(), QStringLiteral("edit_rs"),
                        QStringLiteral("<read_only>%1</read_only>").arg(read_only ? 1 : 0)))
        return false;
    return synced_until([&] {
        return session->dock->own_rights && session->dock->own_rights->read_only() == read_only;
    });
}

bool test_saves_send_what_pages_show::make_type(int type)
{
    if (!station->amend(QStringLiteral("users"), own_bwid(), QStringLiteral("user_type"), QString::number(type)))
        return false;
    return synced_until([&] { return session->dock->own_rights && session->dock->own_rights->type() == type; });
}

void test_saves_send_what_pages_show::initTestCase()
{
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    station.reset(new bw_test::station);
    QVERIFY(station->started());
    for (const QString &linked : {QStringLiteral("c-link-1"), QStringLiteral("c-link-2"), QStringLiteral("c-link-3")})
        QVERIFY(station->create(QStringLiteral("content_records"), content(linked, QStringLiteral("ac-1"), true)));
    QVERIFY(station->create(QStringLiteral("content_records"), content(QStringLiteral("c-other"), QStringLiteral("ac-2"), true)));
    QVERIFY(station->create(QStringLiteral("content_records"), content(QStringLiteral("c-closed"), QStringLiteral("ac-1"), false)));
    // A learning manager of the main account, given the user groups page.
    QVERIFY(station->create(QStringLiteral("users"),
                            QStringLiteral("<bwid>u-lm</bwid><username>lm</username><password>secret</password>"
                                           "<user_type>3</user_type><status>1</status><account_id>ac-1</account_id>"
                                           "<first_name>lm</first_name><last_name>Fixture</last_name>")));
    QVERIFY(station->command(QStringLiteral("<cmd>setting</cmd><name>editor_pages.learning_manager_access.user_groups_page"
                                            "</name><value>1</value>")));
    answers.reset(new bw_test::question_answerer(QMessageBox::Yes));
}

void test_saves_send_what_pages_show::cleanupTestCase()
{
    log_off();
    answers.reset();
    station.reset();
}

// A case that failed leaves the user as it found them.
void test_saves_send_what_pages_show::cleanup()
{
    if (station_stopped) {
        QVERIFY(station->command(QStringLiteral("<cmd>start</cmd>")));
        station_stopped = false;
        log_off();
    }
    if (session && session->dock && session->dock->own_rights && session->dock->own_rights->read_only())
        QVERIFY(make_read_only(false));
}

void test_saves_send_what_pages_show::log_off()
{
    if (session && session->window) {
        session->window->quit_application = [] {};
        session->window->close();
    }
    if (session)
        session->window.reset();
    session.reset();
}

bool test_saves_send_what_pages_show::log_on(const QString &user)
{
    if (session && session->user == user && session->window)
        return true;
    log_off();
    session.reset(new s_session);
    session->user = user;
    const QString data_folder = session->home.data_folder();
    bw_test::write_file(session->program.path() + QStringLiteral("/ports.txt"),
                        QStringLiteral("<local_server_port>%1</local_server_port><local_preview_port>%2</local_preview_port>")
                            .arg(bw_test::free_port())
                            .arg(bw_test::free_port())
                            .toUtf8());
    bw_test::write_file(data_folder + QStringLiteral("configuration.bwc"),
                        bw_test::encipher(QStringLiteral("<db_connections>\n<connection><connection_id>id-st</connection_id>"
                                                         "<connection_name>Stand-in</connection_name><auto_log_on>0</auto_log_on>"
                                                         "<address>127.0.0.1</address><port>%1</port><username>%2</username>"
                                                         "<password>secret</password></connection>\n</db_connections>"
                                                         "<do_not_check_for_updates>1</do_not_check_for_updates>"
                                                         "<base_dock_last_connection>id-st</base_dock_last_connection>")
                                              .arg(station->port())
                                              .arg(user)));
    session->window.reset(new bw4editor(nullptr, Qt::Window, data_folder, QRect(0, 0, 1600, 1000)));
    session->window->quit_application = [] {};
    session->window->resize(1400, 900);
    session->window->show();
    session->dock = session->window->docks.value(0);
    if (!session->dock)
        return false;
    for (bw_connect *c : std::as_const(session->window->connections))
        if (c->connection_record.get_string(QStringLiteral("connection_id")) == QLatin1String("id-st"))
            session->connection = c;
    if (!session->connection)
        return false;
    bw_dock *dock = session->dock;
    const bool lm = user == QLatin1String("lm");
    if (!bw_test::wait_until([&] {
            return session->connection->state == cs_connected && !session->connection->sync_running
                   && dock->user_groups_page && (lm || (dock->accounts_page && dock->database_page))
                   && !dock->user_groups_page->group_list.isEmpty();
        }))
        return false;
    // What each page says reaches the message window; the test reads it here.
    if (dock->user_groups_page)
        connect(dock->user_groups_page, &bw_page_frame::msg_display, session->window.get(),
                [s = session.get()](const QString &text) { s->told << text; });
    if (dock->accounts_page)
        connect(dock->accounts_page, &bw_page_frame::msg_display, session->window.get(),
                [s = session.get()](const QString &text) { s->told << text; });
    if (dock->database_page)
        connect(dock->database_page, &bw_page_database::msg_display, session->window.get(),
                [s = session.get()](const QString &text) { s->told << text; });
    return true;
}

void test_saves_send_what_pages_show::a_save_sends_what_the_page_shows_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < cases().size(); ++i)
        QTest::newRow(cases().at(i).name) << i;
}

namespace {
// The station's table, record tag and the page's words of each page.
QString table_of(e_page page)
{
    return page == pg_groups ? QStringLiteral("usergroups") : page == pg_accounts ? QStringLiteral("accounts")
                                                                                   : QStringLiteral("settings");
}
}  // namespace

void test_saves_send_what_pages_show::a_save_sends_what_the_page_shows()
{
    QFETCH(int, index);
    const s_case &c = cases().at(index);
    QVERIFY(log_on(QLatin1String(c.user)));
    bw_dock *dock = session->dock;
    const bool lm = session->user == QLatin1String("lm");
    const QString table = table_of(c.page);
    const QString n = QString::number(++made);
    const qsizetype told_at_start = session->told.size();

    // The record of the case, new on the station, and the field the edit is of.
    QString bwid, tag;
    QString typed = QStringLiteral("Typed %1").arg(n);
    bw_page_frame *frame = nullptr;
    bw_page_user_groups *groups = dock->user_groups_page;
    bw_page_accounts *accounts = dock->accounts_page;
    bw_page_database *settings = dock->database_page;
    if (c.page == pg_groups) {
        frame = groups;
        bwid = QStringLiteral("g-") + n;
        // A learning manager's group is of the own account alone; a database
        // manager's names an account the editor has never heard of too.
        const QString accounts_of = lm ? QStringLiteral("<a>ac-1</a>") : QStringLiteral("<a>ac-1</a><a>ac-gone</a>");
        QVERIFY(station->create(table, element(QStringLiteral("bwid"), bwid)
                                           + element(QStringLiteral("name"), QStringLiteral("Case ") + n)
                                           + element(QStringLiteral("description"), QStringLiteral("About case ") + n)
                                           + QStringLiteral("<status>1</status>")
                                           + element(QStringLiteral("account_id"), accounts_of)
                                           + QStringLiteral("<linked_content><c>c-other</c><c>c-closed</c><c>c-link-2</c>"
                                                            "</linked_content>")));
        QVERIFY(synced_until([&] {
            for (const s_usergroup_details &group : std::as_const(groups->group_list))
                if (group.bwid == bwid)
                    return true;
            return false;
        }));
        tag = c.field == fk_view_text                                         ? QStringLiteral("name")
              : c.field == fk_found_text                                      ? QStringLiteral("description")
              : c.field == fk_menu                                            ? QStringLiteral("status")
              : c.field == fk_account_tick                                    ? QStringLiteral("account_id")
                                                                              : QStringLiteral("linked_content");
    } else if (c.page == pg_accounts) {
        frame = accounts;
        bwid = QStringLiteral("a-") + n;
        QVERIFY(station->create(table, element(QStringLiteral("bwid"), bwid)
                                           + element(QStringLiteral("name"), QStringLiteral("Account ") + n)
                                           + QStringLiteral("<status>1</status>")
                                           + element(QStringLiteral("id_number"), QStringLiteral("ID ") + n)
                                           + QStringLiteral("<maximum_users>10</maximum_users><maximum_results>5</maximum_results>"
                                                            "<maximum_logged_on_users>3</maximum_logged_on_users>"
                                                            "<expiry>20991231</expiry>")));
        QVERIFY(synced_until([&] {
            for (const s_account_details &account : std::as_const(accounts->account_list))
                if (account.bwid == bwid)
                    return true;
            return false;
        }));
        tag = c.field == fk_view_text  ? QStringLiteral("name")
              : c.field == fk_found_text ? QStringLiteral("id_number")
              : c.field == fk_menu     ? QStringLiteral("status")
                                       : QStringLiteral("maximum_users");
    } else {
        tag = c.field == fk_view_text   ? QStringLiteral("organisation")
              : c.field == fk_spin      ? QStringLiteral("number_of_users_to_return_in_a_search")
              : c.field == fk_check_box ? QStringLiteral("editor_pages.tutor_access.content_page")
                                        : QStringLiteral("colour_1");
    }
    const QString page_name = c.page == pg_groups     ? QStringLiteral("page_user_groups")
                              : c.page == pg_accounts ? QStringLiteral("page_accounts")
                                                      : QStringLiteral("page_database");
    dock->combo_change(page_name);
    QCOMPARE(dock->page_stack->currentWidget()->objectName(), page_name);
    if (frame) {
        frame->tab_widget->setCurrentIndex(0);
        frame->find_button->click();
        QTRY_VERIFY(frame->found_table->row_of_id(bwid) >= 0);
        if (c.field != fk_found_text)
            QVERIFY(QMetaObject::invokeMethod(frame, "view_button_slot", Q_ARG(QString, bwid)));
        // The account's numbers show at the view's second level.
        if (frame->individual_display_level == 0)
            frame->individual_show_button->click();
    }
    const auto found_cell = [&]() -> QModelIndex {
        const int column = c.page == pg_groups ? bw_page_user_groups::col_description : bw_page_accounts::col_id_number;
        const int row = frame->found_table->row_of_id(bwid);
        return row >= 0 ? frame->found_model->index(row, column) : QModelIndex();
    };
    const auto ticked = [](const bw_widget &box) {
        QStringList ids;
        for (int row = 0; box.check_list && row < box.check_list->rowCount(); ++row)
            if (box.check_list->item(row, 1)->checkState() == Qt::Checked)
                ids << box.check_list->item(row, 0)->text();
        ids.sort();
        return ids;
    };
    const auto rows_of = [](const bw_widget &box) {
        QStringList ids;
        for (int row = 0; box.check_list && row < box.check_list->rowCount(); ++row)
            ids << box.check_list->item(row, 0)->text();
        return ids;
    };
    const auto tick = [](const bw_widget &box, const QString &id, bool on) {
        for (int row = 0; row < box.check_list->rowCount(); ++row)
            if (box.check_list->item(row, 0)->text() == id) {
                box.check_list->item(row, 1)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
                return true;
            }
        return false;
    };
    const auto line_of = [&](const QString &name) {
        return settings->widget() ? settings->widget()->findChild<QLineEdit *>(name) : nullptr;
    };
    // The settings' colour picker answers for the user.
    const bw_colour_square::colour_hook previous_colour = bw_colour_square::choose_colour;
    const QColor chosen(QStringLiteral("#123456"));
    bw_colour_square::choose_colour = [&](const QColor &, QWidget *) { return chosen; };
    const auto square = [&] {
        return settings->findChild<bw_colour_square *>(QStringLiteral("colour_1_value"), Qt::FindDirectChildrenOnly);
    };

    // The edit.
    switch (c.field) {
    case fk_view_text:
        if (c.page == pg_settings) {
            QLineEdit *line = line_of(tag);
            QVERIFY(line && line->isEnabled());
            line->setText(typed);
        } else {
            QVERIFY(frame->individual_name.line_edit->isEnabled());
            frame->individual_name.line_edit->setText(typed);
            emit frame->individual_name.line_edit->textEdited(typed);
        }
        break;
    case fk_found_text:
        QVERIFY(found_cell().isValid());
        frame->found_model->setData(found_cell(), typed, Qt::EditRole);
        break;
    case fk_menu: {
        QComboBox *menu = frame->individual_status.combo_box;
        QVERIFY(menu && menu->isEnabled());
        const int other = menu->findData(QStringLiteral("0"), Qt::UserRole);
        QVERIFY(other >= 0);
        menu->setCurrentIndex(other);
        break;
    }
    case fk_spin: {
        QSpinBox *spin = c.page == pg_settings ? settings->widget()->findChild<QSpinBox *>(tag)
                                               : accounts->individual_max_users.spin_box.data();
        QVERIFY(spin && spin->isEnabled());
        spin->setValue(spin->value() == 77 ? 78 : 77);
        break;
    }
    case fk_content_tick:
        QVERIFY(tick(groups->individual_linked_content_box, QStringLiteral("c-link-1"), true));
        break;
    case fk_content_untick:
        QVERIFY(tick(groups->individual_linked_content_box, QStringLiteral("c-link-2"), false));
        break;
    case fk_account_tick:
        QVERIFY(tick(groups->individual_accounts_box, QStringLiteral("ac-2"), true));
        break;
    case fk_check_box: {
        auto *box = settings->widget()->findChild<QCheckBox *>(tag);
        QVERIFY(box && box->isEnabled());
        box->setChecked(!box->isChecked());
        break;
    }
    case fk_colour: {
        QVERIFY(square() && square()->editable);
        QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
        press.setButton(Qt::LeftButton);
        QCoreApplication::sendEvent(square(), &press);
        QCOMPARE(square()->colour(), chosen);
        break;
    }
    }
    bw_colour_square::choose_colour = previous_colour;

    // What comes between the edit and the save.
    const auto settings_hold = [&](const QString &name, const QString &value) {
        return session->connection->database_cache.database_settings.get_string(name) == value
               && settings->db_settings.get_string(name) == value;
    };
    const auto group_holds = [&](const QString &field, const QString &value) {
        return synced_until([&] {
            // The page's own copy: the connection's table takes the change before the page hears of it.
            for (const s_usergroup_details &group : std::as_const(groups->group_list))
                if (group.bwid == bwid)
                    return (field == QLatin1String("name")             ? group.name
                            : field == QLatin1String("description")    ? group.description
                            : field == QLatin1String("account_id")     ? group.account_id
                            : field == QLatin1String("linked_content") ? group.linked_content
                                                                       : QString::number(group.status))
                           == value;
            // A learning manager's group moved out of the own account
            // leaves the page's list: gone, it has been heard.
            return field == QLatin1String("account_id") && QLatin1String(c.user) == QLatin1String("lm");
        });
    };
    const auto account_holds = [&](const QString &field, const QString &value) {
        return synced_until([&] {
            for (const s_account_details &account : std::as_const(accounts->account_list))
                if (account.bwid == bwid)
                    return static_cast<const bw_page_frame *>(accounts)->current_record(bwid).get_string(field) == value;
            return false;
        });
    };
    const auto station_changes = [&](const QString &field, const QString &value) {
        if (c.page == pg_settings) {
            QVERIFY(station->amend(QStringLiteral("settings"), QString(), field, value));
            QVERIFY(synced_until([&] { return settings_hold(field, value); }));
        } else {
            QVERIFY(station->amend(table, bwid, field, value));
            QVERIFY(c.page == pg_groups ? group_holds(field, value) : account_holds(field, value));
        }
    };
    switch (c.between) {
    case bt_nothing:
        break;
    case bt_same_field:
        if (c.field == fk_content_tick || c.field == fk_content_untick)
            station_changes(tag, QStringLiteral("<c>c-other</c><c>c-closed</c><c>c-link-2</c><c>c-link-3</c>"));
        else if (c.field == fk_account_tick)
            station_changes(tag, QStringLiteral("<a>ac-1</a><a>ac-gone</a><a>ac-other</a>"));
        else if (c.field == fk_spin)
            station_changes(tag, QStringLiteral("20"));
        else
            station_changes(tag, QStringLiteral("Station ") + n);
        break;
    case bt_other_field:
        if (c.page == pg_settings)
            station_changes(QStringLiteral("date_format_long_day"), QStringLiteral("dddd d MMMM yyyy ") + n);
        else
            station_changes(tag == QLatin1String("name") ? QStringLiteral("id_number") : QStringLiteral("name"),
                            QStringLiteral("Station other ") + n);
        break;
    case bt_account:
        station_changes(QStringLiteral("account_id"), QStringLiteral("<a>ac-2</a>"));
        break;
    case bt_rights:
        QVERIFY(make_read_only(true));
        break;
    case bt_lowered:
        QVERIFY(make_type(ut_learning_manager));
        // Told at once, not at the save.
        QTRY_VERIFY(session->told.mid(told_at_start).join(QLatin1Char('\n')).contains(QStringLiteral("Not changed")));
        break;
    case bt_resort:
        frame->found_table->sortByColumn(bw_page_frame::col_bwid, Qt::DescendingOrder);
        frame->found_table->sortByColumn(bw_page_frame::col_name, Qt::DescendingOrder);
        break;
    case bt_role_title: {
        const QPointer<QWidget> form = settings->widget();
        station_changes(QStringLiteral("tutor_title"), QStringLiteral("Coach ") + n);
        QVERIFY(form != settings->widget());
        break;
    }
    case bt_same_as_typed:
        if (c.field == fk_check_box) {
            const bool now = settings->widget()->findChild<QCheckBox *>(tag)->isChecked();
            station_changes(tag, now ? QStringLiteral("1") : QStringLiteral("0"));
        } else {
            station_changes(tag, typed);
        }
        break;
    }

    // What the page shows of the field at the save, in the station's terms.
    QString shown;
    QStringList rows;  // the ids a list shows, ticked or not
    const bw_widget *box = c.field == fk_account_tick ? &groups->individual_accounts_box
                                                      : groups ? &groups->individual_linked_content_box : nullptr;
    const QString list_tag = c.field == fk_account_tick ? QStringLiteral("a") : QStringLiteral("c");
    const bool list = c.field == fk_content_tick || c.field == fk_content_untick || c.field == fk_account_tick;
    if (list) {
        shown = ticked(*box).join(QLatin1Char(','));
        rows = rows_of(*box);
    } else if (c.page == pg_settings) {
        if (c.field == fk_view_text)
            shown = line_of(tag)->text();
        else if (c.field == fk_spin)
            shown = QString::number(settings->widget()->findChild<QSpinBox *>(tag)->value());
        else if (c.field == fk_check_box)
            shown = settings->widget()->findChild<QCheckBox *>(tag)->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        else
            shown = square()->colour().name().mid(1) + QLatin1Char('|') + line_of(tag)->text();
    } else if (c.field == fk_found_text) {
        QVERIFY(found_cell().isValid());
        shown = frame->found_model->text(found_cell().row(), found_cell().column());
    } else if (c.field == fk_view_text) {
        shown = frame->individual_name.line_edit->text();
    } else if (c.field == fk_menu) {
        shown = frame->individual_status.combo_box->currentData(Qt::UserRole).toString();
    } else {
        shown = QString::number(accounts->individual_max_users.spin_box->value());
    }
    const QString before = station->record(table, bwid);
    QVERIFY(!before.isEmpty());
    const qsizetype changes_before = station->changes(table).size();

    // The save, as the page's button.
    if (c.page == pg_settings)
        settings->save_button->click();
    else if (c.field == fk_found_text)
        frame->save_button->click();
    else
        frame->individual_save_button->click();

    if (c.sent) {
        QTRY_COMPARE(station->changes(table).size(), changes_before + 1);
    } else {
        QVERIFY(station_caught_up());
        QCOMPARE(station->changes(table).size(), changes_before);
    }
    const bw_string after(station->record(table, bwid));
    const bw_string stored(before);
    if (c.sent) {
        // Exactly the edited field went, and it holds what the page showed.
        const bw_string block(station->changes(table).last());
        if (c.page != pg_settings)
            QCOMPARE(block.get_string(QStringLiteral("bwid")), bwid);
        QCOMPARE(block.get_string(QStringLiteral("change_list")), element(QStringLiteral("tag"), tag));
        const bw_string data(block.get_string(QStringLiteral("change_data")));
        if (list) {
            // Every id the list shows is on the station as ticked; every other
            // id the station held stays.
            QStringList held_shown, held_other, had_other;
            for (const QString &id : ids(data.get_string(tag), list_tag))
                (rows.contains(id) ? held_shown : held_other) << id;
            for (const QString &id : ids(stored.get_string(tag), list_tag))
                if (!rows.contains(id))
                    had_other << id;
            QCOMPARE(held_shown.join(QLatin1Char(',')), shown);
            QCOMPARE(held_other, had_other);
        } else if (c.field == fk_colour) {
            const bw_string colour(data.get_string(tag));
            QCOMPARE(colour.get_string(QStringLiteral("value")) + QLatin1Char('|') + colour.get_string(QStringLiteral("label")),
                     shown);
        } else {
            QCOMPARE(data.get_string(tag), shown);
        }
        QCOMPARE(after.get_string(tag), data.get_string(tag));
    } else if (c.between == bt_rights || c.between == bt_lowered || c.between == bt_account) {
        // Set aside: the page shows the station's value, and says which and why.
        QCOMPARE(after.get_string(tag), stored.get_string(tag));
        const QString words = session->told.mid(told_at_start).join(QLatin1Char('\n'));
        QVERIFY2(words.contains(QStringLiteral("Not changed")), qPrintable(words));
        const QString which = c.page == pg_settings ? QStringLiteral("Organisation")
                              : c.field == fk_view_text ? QStringLiteral("Name")
                              : c.field == fk_menu      ? QStringLiteral("Status")
                                                        : QStringLiteral("content");
        QVERIFY2(words.contains(which), qPrintable(words));
        if (list)
            QCOMPARE(ticked(*box), [&] {
                QStringList held;
                for (const QString &id : ids(stored.get_string(tag), list_tag))
                    if (rows.contains(id))
                        held << id;
                return held;
            }());
        else if (c.field == fk_view_text && c.page != pg_settings && c.between == bt_account
                 && QLatin1String(c.user) == QLatin1String("lm"))
            // The group is no longer the learning manager's to see: the view is closed.
            QVERIFY(groups->shown_group_id.isEmpty() && frame->individual_name.line_edit->text().isEmpty());
        else if (c.field == fk_view_text && c.page != pg_settings)
            QCOMPARE(frame->individual_name.line_edit->text(), stored.get_string(tag));
        else if (c.field == fk_view_text)
            QCOMPARE(line_of(tag)->text(), stored.get_string(tag));
    } else {
        // No change: the page shows the station's value and holds nothing to save.
        QCOMPARE(shown, stored.get_string(tag).isEmpty() ? shown : stored.get_string(tag));
        QVERIFY(frame ? frame->change_queue.isEmpty() : !settings->has_changes());
    }
    // Nothing else of the record changed on the station.
    if (c.page != pg_settings) {
        bw_string rest_before(before), rest_after(after.text);
        rest_before.remove(tag);
        rest_after.remove(tag);
        QCOMPARE(rest_after.text, rest_before.text);
    }
    if (c.between == bt_rights)
        QVERIFY(make_read_only(false));
    if (c.between == bt_lowered)
        QVERIFY(make_type(ut_database_manager));
    if (frame)
        QVERIFY(frame->change_queue.isEmpty());
    else
        QTRY_VERIFY(!settings->has_changes());
}

void test_saves_send_what_pages_show::a_settings_save_is_told_by_its_own_answer_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("answered") << QString();
    QTest::newRow("refused") << QStringLiteral("refuse");
}

// A save of the settings is told once its own answer comes, and not by
// another setting the station announces meanwhile; a save refused is told
// so, and the edit still waits to be saved.
void test_saves_send_what_pages_show::a_settings_save_is_told_by_its_own_answer()
{
    QFETCH(QString, answer);
    QVERIFY(log_on(QStringLiteral("manager")));
    bw_dock *dock = session->dock;
    dock->combo_change(QStringLiteral("page_database"));
    bw_page_database *page = dock->database_page;
    const QString n = QString::number(++made);
    auto *line = page->widget()->findChild<QLineEdit *>(QStringLiteral("organisation"));
    QVERIFY(line && line->isEnabled());
    const QString typed = QStringLiteral("Saved school ") + n;
    line->setText(typed);
    if (!answer.isEmpty())
        QVERIFY(station->misbehave(answer, QStringLiteral("db_settings_change")));
    // Another setting changes at the station before the answer can come.
    QVERIFY(station->amend(QStringLiteral("settings"), QString(), QStringLiteral("date_format_long_day"),
                           QStringLiteral("dd MMMM ") + n));
    const qsizetype told_before = session->told.size();
    const QString saved = page->spec.get_string(QStringLiteral("db_settings_saved"));
    // Refused, the user reads the station's refusal.
    const QString not_confirmed = page->spec.get_string(QStringLiteral("db_settings_refused")).section(QStringLiteral("__why__"), 0, 0);
    QVERIFY(!not_confirmed.isEmpty());
    QVERIFY(page->check_for_save(false));
    if (answer.isEmpty()) {
        QVERIFY2(synced_until([&] { return page->db_settings.get_string(QStringLiteral("organisation")) == typed; }),
                 qPrintable(bw_string(station->record(QStringLiteral("settings"))).get_string(QStringLiteral("organisation"))
                            + QLatin1Char('|') + session->told.mid(told_before).join(QLatin1Char('|')) + QLatin1Char('|')
                            + station->lines().filter(QStringLiteral("refused")).join(QLatin1Char(',')) + QLatin1Char('|')
                            + session->connection->database_cache.database_settings.get_string(QStringLiteral("organisation"))
                            + QLatin1Char('|') + page->db_settings.get_string(QStringLiteral("organisation"))));
        QVERIFY(bw_test::wait_until([&] { return session->told.mid(told_before).contains(saved); }));
        QVERIFY(!page->has_changes());
    } else {
        QVERIFY(synced_until([&] {
            return page->db_settings.get_string(QStringLiteral("date_format_long_day")) == QStringLiteral("dd MMMM ") + n;
        }));
        // The other setting's arrival confirms nothing.
        QVERIFY2(!session->told.mid(told_before).contains(saved), qPrintable(session->told.join(QLatin1Char('|'))));
        QVERIFY(bw_test::wait_until([&] {
            return session->told.mid(told_before).join(QLatin1Char('\n')).contains(not_confirmed);
        }));
        QVERIFY(!session->told.mid(told_before).contains(saved));
        QCOMPARE(line->text(), typed);
        QVERIFY(page->has_changes());
        QVERIFY(page->save_button->isEnabled());
        // Saved again, it goes.
        QVERIFY(page->check_for_save(false));
        QVERIFY(synced_until([&] { return page->db_settings.get_string(QStringLiteral("organisation")) == typed; }));
        QVERIFY(bw_test::wait_until([&] { return !page->has_changes(); }));
    }
    QCOMPARE(bw_string(station->record(QStringLiteral("settings"))).get_string(QStringLiteral("organisation")), typed);
}

void test_saves_send_what_pages_show::an_edit_taken_back_before_its_answer_goes_too_data()
{
    QTest::addColumn<int>("field");
    QTest::newRow("groups, content ticked and unticked") << int(fk_content_tick);
    QTest::newRow("groups, name typed and typed back") << int(fk_view_text);
    QTest::newRow("accounts, number set and set back") << int(fk_spin);
}

// An edit is saved and, before the page has heard the station take it, taken
// back: the page shows it taken back, the next save sends it, once, and the
// station ends holding the record as it was, as the page shows it.
void test_saves_send_what_pages_show::an_edit_taken_back_before_its_answer_goes_too()
{
    QFETCH(int, field);
    QVERIFY(log_on(QStringLiteral("manager")));
    const bool of_groups = field != fk_spin;
    bw_page_frame *frame = of_groups ? static_cast<bw_page_frame *>(session->dock->user_groups_page)
                                     : session->dock->accounts_page;
    const QString table = table_of(of_groups ? pg_groups : pg_accounts);
    const QString n = QString::number(++made);
    const QString bwid = (of_groups ? QStringLiteral("g-") : QStringLiteral("a-")) + n;
    const QString tag = field == fk_content_tick ? QStringLiteral("linked_content")
                        : field == fk_view_text  ? QStringLiteral("name")
                                                 : QStringLiteral("maximum_users");
    QVERIFY(station->create(table, element(QStringLiteral("bwid"), bwid)
                                       + element(QStringLiteral("name"), QStringLiteral("Taken back ") + n)
                                       + QStringLiteral("<status>1</status><account_id><a>ac-1</a></account_id>"
                                                        "<linked_content><c>c-link-2</c></linked_content>"
                                                        "<maximum_users>10</maximum_users>")));
    QVERIFY(synced_until([&] { return !frame->current_record(bwid).is_empty(); }));
    const QString stored = bw_string(station->record(table, bwid)).get_string(tag);
    session->dock->combo_change(of_groups ? QStringLiteral("page_user_groups") : QStringLiteral("page_accounts"));
    frame->tab_widget->setCurrentIndex(0);
    frame->find_button->click();
    QTRY_VERIFY(frame->found_table->row_of_id(bwid) >= 0);
    QVERIFY(QMetaObject::invokeMethod(frame, "view_button_slot", Q_ARG(QString, bwid)));
    if (frame->individual_display_level == 0)
        frame->individual_show_button->click();
    const auto edit = [&](bool back) {
        if (field == fk_content_tick) {
            const bw_widget &box = session->dock->user_groups_page->individual_linked_content_box;
            for (int row = 0; row < box.check_list->rowCount(); ++row)
                if (box.check_list->item(row, 0)->text() == QLatin1String("c-link-1"))
                    box.check_list->item(row, 1)->setCheckState(back ? Qt::Unchecked : Qt::Checked);
        } else if (field == fk_view_text) {
            const QString typed = back ? QStringLiteral("Taken back ") + n : QStringLiteral("Typed ") + n;
            frame->individual_name.line_edit->setText(typed);
            emit frame->individual_name.line_edit->textEdited(typed);
        } else {
            session->dock->accounts_page->individual_max_users.spin_box->setValue(back ? 10 : 77);
        }
    };
    const auto changes_of_record = [&] {
        QStringList blocks;
        for (const QString &block : station->changes(table))
            if (bw_string(block).get_string(QStringLiteral("bwid")) == bwid)
                blocks << bw_string(bw_string(block).get_string(QStringLiteral("change_data"))).get_string(tag);
        return blocks;
    };
    // The station's answer to the save, and every sync and stay-alive that
    // would bring its notice, wait until the edit has been taken back.
    const auto release = qScopeGuard([this] { QVERIFY(station->release()); });
    for (const QString &command : {of_groups ? QStringLiteral("editor_user_groups_change")
                                             : QStringLiteral("editor_accounts_change"),
                                   QStringLiteral("sync_database"), QStringLiteral("stay_alive")})
        QVERIFY(station->misbehave(QStringLiteral("held"), command, 1000));
    edit(false);
    QVERIFY(!frame->change_queue.isEmpty());
    frame->individual_save_button->click();
    QVERIFY(bw_test::wait_until([&] { return changes_of_record().size() == 1; }));
    const QString edited = changes_of_record().first();
    QVERIFY(edited != stored);
    QVERIFY(frame->save_answer->waiting());
    edit(true);
    QVERIFY(station->release());
    // Heard, the first save is answered; the edit taken back still waits, and shows.
    QVERIFY(synced_until([&] {
        return !frame->save_answer->waiting() && frame->current_record(bwid).get_string(tag) == edited;
    }));
    QCOMPARE(frame->shown_value(bwid, tag), stored);
    QVERIFY(bw_test::wait_until([&] { return frame->individual_save_button->isEnabled(); }));
    frame->individual_save_button->click();
    QVERIFY(synced_until([&] {
        return frame->change_queue.isEmpty() && !frame->save_answer->waiting()
               && frame->current_record(bwid).get_string(tag) == stored;
    }));
    QCOMPARE(bw_string(station->record(table, bwid)).get_string(tag), stored);
    QCOMPARE(changes_of_record(), QStringList({edited, stored}));
}

void test_saves_send_what_pages_show::the_colour_picker_waits_out_what_comes_under_it_data()
{
    QTest::addColumn<bool>("station_stops");
    QTest::newRow("the station stops") << true;
    QTest::newRow("a role title changes") << false;
}

// The colour picker is open while the station stops, or while a role title
// changes there: the lost connection's message waits for it and does not
// cover it, the notice does not rebuild the form under it, and the colour
// chosen lands on the page once it closes, an edit to be saved.
void test_saves_send_what_pages_show::the_colour_picker_waits_out_what_comes_under_it()
{
    QFETCH(bool, station_stops);
    QVERIFY(log_on(QStringLiteral("manager")));
    bw_dock *dock = session->dock;
    bw4editor *window = session->window.get();
    dock->combo_change(QStringLiteral("page_database"));
    bw_page_database *page = dock->database_page;
    const QPointer<QWidget> form = page->widget();
    bw_colour_square *square =
        page->findChild<bw_colour_square *>(QStringLiteral("colour_1_value"), Qt::FindDirectChildrenOnly);
    QVERIFY(square && square->editable);
    const QString title = QStringLiteral("Coach ") + QString::number(++made);

    bool done = false, covered = false, rebuilt = false, waited = false;
    const bw_colour_square::colour_hook previous = bw_colour_square::choose_colour;
    const QColor chosen(QStringLiteral("#654321"));
    bw_colour_square::choose_colour = [&](const QColor &, QWidget *) {
        if (station_stops) {
            station_stopped = station->command(QStringLiteral("<cmd>stop</cmd>"));
            done = station_stopped && bw_test::wait_until([&] {
                       return session->connection->state == cs_disconnected
                              && (!window->message_window->waiting_texts().isEmpty() || window->message_window->isVisible());
                   });
            waited = !window->message_window->waiting_texts().isEmpty();
        } else {
            done = station->amend(QStringLiteral("settings"), QString(), QStringLiteral("tutor_title"), title)
                   && synced_until([&] {
                          return session->connection->database_cache.database_settings.get_string(
                                     QStringLiteral("tutor_title"))
                                 == title;
                      });
            // What was heard waits: a turn of the loop would have run it.
            QTest::qWait(sync_every_ms);
        }
        covered = window->message_window->isVisible();
        rebuilt = page->widget() != form || page->db_settings.get_string(QStringLiteral("tutor_title")) == title;
        return chosen;
    };
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setButton(Qt::LeftButton);
    QCoreApplication::sendEvent(square, &press);
    bw_colour_square::choose_colour = previous;
    QVERIFY(done);
    QVERIFY(!covered);
    QVERIFY(!rebuilt);
    QCOMPARE(waited, station_stops);
    const auto shown_colour = [&] {
        bw_colour_square *now =
            page->findChild<bw_colour_square *>(QStringLiteral("colour_1_value"), Qt::FindDirectChildrenOnly);
        return now ? now->colour() : QColor();
    };
    QCOMPARE(shown_colour(), chosen);
    if (station_stops) {
        QTRY_VERIFY(window->message_window->isVisible());
        // The colour is an edit still, or kept for the next log-on as the
        // page in view's edits are when the station is lost.
        const auto kept = [&] {
            for (const auto &change : std::as_const(session->connection->kept_changes))
                if (change.message.contains(QStringLiteral("<value>654321</value>")))
                    return true;
            return false;
        };
        QVERIFY(page->has_changes() || kept());
        QVERIFY(station->command(QStringLiteral("<cmd>start</cmd>")));
        station_stopped = false;
        log_off();
        return;
    }
    // Once it closed, the notice builds the form anew, the colour kept as an edit.
    QTRY_COMPARE(page->db_settings.get_string(QStringLiteral("tutor_title")), title);
    QVERIFY(page->widget() != form);
    QCOMPARE(shown_colour(), chosen);
    QVERIFY(page->has_changes());
    QVERIFY(page->check_for_save(false));
    QVERIFY(synced_until([&] { return !page->save_waiting() && !page->has_changes(); }));
    QCOMPARE(bw_string(bw_string(station->record(QStringLiteral("settings"))).get_string(QStringLiteral("colour_1")))
                 .get_string(QStringLiteral("value")),
             QStringLiteral("654321"));
}

BW_TEST_MAIN(test_saves_send_what_pages_show)
#include "test_saves_send_what_pages_show.moc"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include "bw_test_main.h"

#include <functional>
#include <memory>

#include "bw4editor/connection/bw_connect.h"
#include "bw4editor/exam_editor/bw_edit.h"
#include "bw4editor/pages/accounts/bw_page_accounts.h"
#include "bw4editor/pages/content/bw_content_found_model.h"
#include "bw4editor/pages/content/bw_page_content.h"
#include "bw4editor/pages/database/bw_page_database.h"
#include "bw4editor/widgets/bw_table_widget.h"
#include "bw4editor/pages/user_groups/bw_page_user_groups.h"
#include "bw4editor/pages/users/bw_page_users.h"
#include "bw4editor/widgets/bw_refusal.h"
#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw4editor/window/bw_message.h"
#include "bw_test.h"
#include "bw_test_questions.h"
#include "bw_test_station.h"

// The fields whose text may hold no angle bracket, on their pages of the real
// main window against the stand-in station, typed into as a keyboard types:
// every key reaches the field, the refusal stands beside it while nothing
// takes the keys away, saving sends nothing and tells why, and the corrected
// text saves. And the rights: the station's notice of a change of the
// logged-on user's own record reaches the rights every page reads, the
// pages' controls close at once and nothing the rights now refuse leaves;
// the station taking it back opens them again, and the change goes. And the
// station's notices: whatever a page shows afresh of them, a refused text
// stays with its note until it is corrected.
class test_refusals_pages_station : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void typed_angle_brackets_are_refused_without_losing_keys_data();
    void typed_angle_brackets_are_refused_without_losing_keys();
    void every_road_into_a_save_refuses_alike_data();
    void every_road_into_a_save_refuses_alike();
    void a_refused_level_name_is_neither_dropped_nor_saved_empty();
    void a_long_name_stops_at_its_limit_and_says_so();
    void the_station_makes_the_user_read_only_and_takes_it_back();
    void a_station_notice_keeps_a_refused_text_data();
    void a_station_notice_keeps_a_refused_text();
    void a_station_notice_keeps_unsaved_settings_data();
    void a_station_notice_keeps_unsaved_settings();

private:
    std::unique_ptr<bw_test::station> station;
    std::unique_ptr<bw_test::fresh_home> home;
    std::unique_ptr<bw_test::program_folder> program;
    std::unique_ptr<bw_test::question_answerer> answers;
    std::unique_ptr<bw4editor> window;
    bw_dock *dock = nullptr;
    bw_connect *connection = nullptr;

    // Asks the station for its changes, as the connection's activity timer
    // does, until the condition holds.
    bool synced_until(const std::function<bool()> &condition);
};

namespace {

const int wait_ms = 15000;
const int sync_every_ms = 300;
const QString refused_typing = QStringLiteral("x</b>");

// One field: the page it is on, the record shown in it, the field, the
// page's save button and the refusal's text.
struct s_field_case
{
    const char *name;
    const char *page;
    const char *record;
    std::function<QWidget *(bw_dock *)> field;
    std::function<QPushButton *(bw_dock *)> save;
    std::function<QString(bw_dock *)> refusal;
    std::function<void(bw_dock *)> open_out = nullptr;  // for a row shown at a further level
};

QString content_refusal(bw_dock *d, const char *label)
{
    return d->content_page->spec.get_string(QStringLiteral("markup_refused_warning")) + QLatin1Char(' ')
           + d->content_page->spec.get_string(QLatin1String(label));
}

const QList<s_field_case> &field_cases()
{
    static const QList<s_field_case> cases = {
        {"content name", "page_content", "c-1", [](bw_dock *d) { return d->content_page->individual_name.line_edit.data(); },
         [](bw_dock *d) { return d->content_page->individual_save_button; },
         [](bw_dock *d) { return content_refusal(d, "individual_name.label"); }},
        {"content description", "page_content", "c-1",
         [](bw_dock *d) { return d->content_page->individual_description.text_edit.data(); },
         [](bw_dock *d) { return d->content_page->individual_save_button; },
         [](bw_dock *d) { return content_refusal(d, "individual_description.label"); }},
        {"user first name", "page_users", "u-candidate",
         [](bw_dock *d) { return d->users_page->individual_first_name.line_edit.data(); },
         [](bw_dock *d) { return d->users_page->individual_save_button; },
         [](bw_dock *d) { return d->users_page->spec.get_string(QStringLiteral("individual_angle_bracket_warning")); }},
        {"user last name", "page_users", "u-candidate",
         [](bw_dock *d) { return d->users_page->individual_last_name.line_edit.data(); },
         [](bw_dock *d) { return d->users_page->individual_save_button; },
         [](bw_dock *d) { return d->users_page->spec.get_string(QStringLiteral("individual_angle_bracket_warning")); }},
        {"group name", "page_user_groups", "ug-1",
         [](bw_dock *d) { return d->user_groups_page->individual_name.line_edit.data(); },
         [](bw_dock *d) { return d->user_groups_page->individual_save_button; },
         [](bw_dock *d) { return d->user_groups_page->text(QStringLiteral("angle_brackets_warning")); }},
        {"group description", "page_user_groups", "ug-1",
         [](bw_dock *d) { return d->user_groups_page->individual_description.line_edit.data(); },
         [](bw_dock *d) { return d->user_groups_page->individual_save_button; },
         [](bw_dock *d) { return d->user_groups_page->text(QStringLiteral("angle_brackets_warning")); }},
        {"account name", "page_accounts", "ac-1",
         [](bw_dock *d) { return d->accounts_page->individual_name.line_edit.data(); },
         [](bw_dock *d) { return d->accounts_page->individual_save_button; },
         [](bw_dock *d) { return d->accounts_page->text(QStringLiteral("angle_brackets_warning")); }},
        {"account id number", "page_accounts", "ac-1",
         [](bw_dock *d) { return d->accounts_page->individual_id_number.line_edit.data(); },
         [](bw_dock *d) { return d->accounts_page->individual_save_button; },
         [](bw_dock *d) { return d->accounts_page->text(QStringLiteral("angle_brackets_warning")); }},
        {"account display name", "page_accounts", "ac-1",
         [](bw_dock *d) { return d->accounts_page->individual_service_display_name.line_edit.data(); },
         [](bw_dock *d) { return d->accounts_page->individual_save_button; },
         [](bw_dock *d) { return d->accounts_page->text(QStringLiteral("angle_brackets_warning")); },
         [](bw_dock *d) { d->accounts_page->individual_show_button->click(); }},
    };
    return cases;
}

QString field_text(QWidget *field)
{
    if (auto *line = qobject_cast<QLineEdit *>(field))
        return line->text();
    if (auto *edit = qobject_cast<QTextEdit *>(field))
        return edit->toPlainText();
    return QString();
}

// Each key goes where a keyboard sends it, to the widget with the focus, at a
// quick typist's pace: a window that takes the focus takes the keys after it.
void type_keys(const QString &keys)
{
    for (const QChar key : keys) {
        QWidget *target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, key.toLatin1());
        QTest::qWait(20);
    }
}

// What the field holds replaced by what is typed, as select all and typing.
void type_over(QWidget *field, const QString &keys)
{
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    type_keys(keys);
}

// What the station heard from the editor since the count of commands given,
// stay-alives left out: the connection's own timer may send one at any time.
QStringList heard_since(bw_test::station &station, qsizetype from)
{
    QStringList heard = station.received().mid(from);
    heard.removeAll(QStringLiteral("stay_alive"));
    return heard;
}

int content_row(const bw_page_content &page, const QString &bwid)
{
    for (int row = 0; row < page.found_content_model->rowCount(); ++row)
        if (page.found_content_model->bwid(row) == bwid)
            return row;
    return -1;
}

}  // namespace

bool test_refusals_pages_station::synced_until(const std::function<bool()> &condition)
{
    return bw_test::synced_until([this] { connection->activity_timer_slot(); }, condition, sync_every_ms);
}

void test_refusals_pages_station::initTestCase()
{
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    station.reset(new bw_test::station);
    QVERIFY(station->started());
    // An exam, whose details hold its pass levels.
    QVERIFY(station->create(QStringLiteral("content_records"),
                            QStringLiteral("<bwid>c-exam</bwid><name>Levels exam</name><c_type>1</c_type><status>1</status>"
                                           "<account_id><a>ac-1</a></account_id>")));
    home.reset(new bw_test::fresh_home);
    program.reset(new bw_test::program_folder);
    station->write_profile(program->path(), home->data_folder());
    answers.reset(new bw_test::question_answerer(QMessageBox::Yes));
    window.reset(new bw4editor(nullptr, Qt::Window, home->data_folder(), QRect(0, 0, 1600, 1000)));
    window->quit_application = [] {};
    window->resize(1280, 860);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), bw_test::wait_ms));
    dock = window->docks.value(0);
    QVERIFY(dock);
    // The pages are built when the log-on offers them.
    QTRY_VERIFY(dock->users_page && dock->user_groups_page && dock->accounts_page);
    for (bw_connect *c : window->connections)
        if (c->connection_record.get_string(QStringLiteral("connection_name")) == QLatin1String("Stand-in"))
            connection = c;
    QVERIFY(connection);
    QTRY_VERIFY_WITH_TIMEOUT(connection->state == cs_connected && !connection->sync_running && dock->users_page->users_db
                                 && dock->users_page->users_table->rowCount() >= 4,
                             wait_ms);
}

void test_refusals_pages_station::cleanupTestCase()
{
    if (window)
        window->close();
    window.reset();
    answers.reset();
    program.reset();
    home.reset();
    station.reset();
}

// A case that failed leaves no refused text behind to hold up the next one.
void test_refusals_pages_station::cleanup()
{
    if (!QTest::currentTestFailed() || !window)
        return;
    for (QWidget *field : bw_refusal::refused_fields(window.get()))
        bw_refusal::clear(field);
}

void test_refusals_pages_station::typed_angle_brackets_are_refused_without_losing_keys_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < field_cases().size(); ++i)
        QTest::newRow(field_cases().at(i).name) << i;
}

void test_refusals_pages_station::typed_angle_brackets_are_refused_without_losing_keys()
{
    QFETCH(int, index);
    const s_field_case &c = field_cases().at(index);
    QVERIFY(window);
    if (dock->message_window)
        dock->message_window->hide();
    const QString page_name = QLatin1String(c.page);
    dock->combo_change(page_name);
    QObject *page = page_name == QLatin1String("page_content")       ? static_cast<QObject *>(dock->content_page)
                    : page_name == QLatin1String("page_users")       ? static_cast<QObject *>(dock->users_page)
                    : page_name == QLatin1String("page_user_groups") ? static_cast<QObject *>(dock->user_groups_page)
                                                                     : static_cast<QObject *>(dock->accounts_page);
    QVERIFY(QMetaObject::invokeMethod(page, "view_button_slot", Q_ARG(QString, QLatin1String(c.record))));
    if (c.open_out)
        c.open_out(dock);
    QWidget *field = c.field(dock);
    QPushButton *save = c.save(dock);
    QVERIFY(field && save);
    QTRY_VERIFY(field->isVisible() && field->isEnabled());
    const QString stored = field_text(field);

    window->activateWindow();
    field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), field);
    const qsizetype questions = answers->asked.size();
    type_over(field, refused_typing);
    // Every key arrived, and nothing took the focus or asked while typing.
    QCOMPARE(field_text(field), refused_typing);
    QCOMPARE(QApplication::focusWidget(), field);
    QCOMPARE(answers->asked.size(), questions);
    QVERIFY(!dock->message_window || !dock->message_window->isVisible());
    // The refusal stands beside the field.
    const QLabel *note = bw_refusal::note(field);
    QVERIFY(note && note->isVisible());
    QCOMPARE(note->text(), c.refusal(dock));
    const QRect at(note->mapTo(window.get(), QPoint()), note->size());
    const QRect field_at(field->mapTo(window.get(), QPoint()), field->size());
    QVERIFY2(at.top() == field_at.bottom() + 1 && at.left() == field_at.left(),
             qPrintable(QStringLiteral("note at %1,%2, field at %3,%4")
                            .arg(at.left()).arg(at.top()).arg(field_at.left()).arg(field_at.bottom())));

    // Saving, by the menu or the page's button, sends nothing and opens no
    // window that would take the keys typed next: the note stands, the focus
    // is back in the field, and the typed text stays to be corrected.
    QTRY_VERIFY_WITH_TIMEOUT(save->isEnabled(), wait_ms);
    // What opening the record asked (a user's results) has reached the
    // station and been answered: on a busy machine it may still wait behind
    // another request, and would be heard after the saves.
    QTRY_VERIFY_WITH_TIMEOUT(connection->pending_requests.isEmpty() && connection->unanswered.isEmpty(), wait_ms);
    const qsizetype received = station->received().size();
    for (const bool by_menu : {true, false}) {
        if (by_menu)
            QVERIFY(QMetaObject::invokeMethod(window.get(), "save_slot"));
        else
            save->click();
        const QStringList heard = heard_since(*station, received);
        QVERIFY2(heard.isEmpty(), qPrintable(heard.join(QLatin1Char(' '))));
        QVERIFY(!window->message_window || !window->message_window->isVisible());
        QVERIFY(!dock->message_window || !dock->message_window->isVisible());
        QCOMPARE(answers->asked.size(), questions);
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QVERIFY(note->isVisible());
        type_keys(QStringLiteral("z"));
        QCOMPARE(field_text(field), refused_typing + QLatin1Char('z'));
        QTest::keyClick(field, Qt::Key_Backspace);
    }
    // A stay-alive sent now reaches the station after anything the saves
    // sent, and is all it heard since.
    const qsizetype stays = station->received().count(QStringLiteral("stay_alive"));
    connection->activity_timer_slot();
    QTRY_VERIFY(station->received().count(QStringLiteral("stay_alive")) > stays);
    const QStringList heard = station->received().mid(received);
    QVERIFY2(heard.count(QStringLiteral("stay_alive")) == heard.size(), qPrintable(heard.join(QLatin1Char(' '))));
    QCOMPARE(field_text(field), refused_typing);

    // Corrected, the note goes and the text saves.
    window->activateWindow();
    field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), field);
    const QString corrected = QStringLiteral("Corrected ") + stored;
    type_over(field, corrected);
    QVERIFY(!bw_refusal::note(field));
    QVERIFY(!note->isVisible());
    save->click();
    QTRY_VERIFY_WITH_TIMEOUT(station->received().size() > received, wait_ms);
}

namespace {
// A road the user may take away from a field that holds a refused text;
// one asked for far from the field (a quit, a log-off) says why it stopped,
// in its own words.
struct s_road
{
    const char *name;
    std::function<void(bw4editor *, bw_dock *)> take;
    const char *told = nullptr;
};

const QList<s_road> &roads()
{
    static const QList<s_road> list = {
        {"another tab", [](bw4editor *, bw_dock *d) { d->content_page->content_tabs->setCurrentIndex(bw_content_page_keys::find_tab); }},
        {"another page", [](bw4editor *, bw_dock *d) { d->combo_change(QStringLiteral("page_users")); }},
        {"another record",
         [](bw4editor *, bw_dock *d) {
             QMetaObject::invokeMethod(d->content_page, "view_button_slot", Q_ARG(QString, QStringLiteral("c-2")));
         }},
        {"find", [](bw4editor *, bw_dock *d) { QMetaObject::invokeMethod(d->content_page, "find_button_slot", Q_ARG(bool, false)); }},
        {"log off", [](bw4editor *, bw_dock *d) { d->connection_button_press(false); }, "refused_text_stops_log_off"},
        {"quit", [](bw4editor *w, bw_dock *) { w->close(); }, "refused_text_stops_quit"},
        {"quit from the menu",
         [](bw4editor *w, bw_dock *) { QMetaObject::invokeMethod(w, "quit_action"); }, "refused_text_stops_quit"},
        {"the view closed", [](bw4editor *, bw_dock *d) { d->close(); }, "refused_text_stops_close"},
        {"disconnect in the connections window",
         [](bw4editor *w, bw_dock *d) {
             QMetaObject::invokeMethod(w, "log_off_from_dialog_slot", Q_ARG(QString, d->current_connection_id));
         },
         "refused_text_stops_log_off"},
        {"another connection",
         [](bw4editor *, bw_dock *d) { d->connection_menu_change(QLatin1String(bw_connect::personal_database_id)); },
         "refused_text_stops_switch"},
        {"file save", [](bw4editor *w, bw_dock *) { QMetaObject::invokeMethod(w, "save_slot"); }},
        {"save button", [](bw4editor *, bw_dock *d) { d->content_page->individual_save_button->click(); }},
    };
    return list;
}
}  // namespace

void test_refusals_pages_station::every_road_into_a_save_refuses_alike_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < roads().size(); ++i)
        QTest::newRow(roads().at(i).name) << i;
}

// Whichever way the user goes with a refused name and another edit waiting,
// nothing is asked and nothing is sent: the page, the record and the tab stay,
// the name keeps what was typed, its note stands and the focus is back in it.
// A road that would end the session or the program says, where it was taken,
// what text stopped it, where that stands and how to mend or drop it.
void test_refusals_pages_station::every_road_into_a_save_refuses_alike()
{
    QFETCH(int, index);
    // The page is made when it is first chosen: taken once it is.
    dock->combo_change(QStringLiteral("page_content"));
    bw_page_content *page = dock->content_page;
    QVERIFY(QMetaObject::invokeMethod(page, "view_button_slot", Q_ARG(QString, QStringLiteral("c-1"))));
    QLineEdit *name = page->individual_name.line_edit;
    QTRY_VERIFY(name->isVisible() && name->isEnabled());
    QWidget *tab = page->content_tabs->currentWidget();
    bw_connect *connection = nullptr;
    for (bw_connect *c : window->connections)
        if (c->connection_record.get_string(QStringLiteral("connection_name")) == QLatin1String("Stand-in"))
            connection = c;
    QVERIFY(connection && connection->state == cs_connected);

    window->activateWindow();
    page->individual_description.text_edit->setPlainText(QStringLiteral("Waiting to be saved"));
    name->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), name);
    type_over(name, refused_typing);
    QVERIFY(!page->change_queue.isEmpty());
    const qsizetype questions = answers->asked.size();
    const qsizetype received = station->received().size();

    const s_road &road = roads().at(index);
    road.take(window.get(), dock);

    if (road.told) {
        QCOMPARE(answers->asked.size(), questions + 1);
        const bw_question::s_question &told = answers->asked.last();
        QCOMPARE(told.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        const QString words = dock->specification.get_string(QLatin1String(road.told));
        QVERIFY(!words.isEmpty());
        QVERIFY2(told.text.startsWith(words.section(QLatin1Char(':'), 0, 0)), qPrintable(told.text));
        // The text, the page and its tab, and the note's own words.
        for (const QString &said : {QStringLiteral("\"") + refused_typing + QLatin1Char('"'), dock->view_list->currentText(),
                                    page->content_tabs->tabText(page->content_tabs->currentIndex()).remove(QLatin1Char('&')),
                                    content_refusal(dock, "individual_name.label")})
            QVERIFY2(told.text.contains(said), qPrintable(said + QStringLiteral(" in ") + told.text));
    } else {
        QCOMPARE(answers->asked.size(), questions);
    }
    QCOMPARE(dock->page_stack->currentWidget(), page);
    QCOMPARE(dock->view_list->currentData().toString(), QStringLiteral("page_content"));
    QCOMPARE(page->content_tabs->currentWidget(), tab);
    QCOMPARE(page->content_list.bwid(page->shown_record), QStringLiteral("c-1"));
    QCOMPARE(name->text(), refused_typing);
    QVERIFY(!page->change_queue.isEmpty());
    QVERIFY(window->isVisible());
    QCOMPARE(connection->state, cs_connected);
    QTRY_COMPARE(QApplication::focusWidget(), name);
    QVERIFY(bw_refusal::note(name) && bw_refusal::note(name)->isVisible());
    QVERIFY(!window->message_window || !window->message_window->isVisible());
    QVERIFY(!dock->message_window || !dock->message_window->isVisible());
    QCOMPARE(heard_since(*station, received), QStringList());

    // Mended, the same road saves what waits (and the name with it).
    type_over(name, QStringLiteral("First exam"));
    page->individual_description.text_edit->clear();
    page->change_queue.clear();
}

// The name of a pass level is a cell of the levels table: leaving the tab
// with a refused one and a ticked level waiting asks nothing and saves
// nothing; mended, leaving the tab offers the save, which sends the name.
void test_refusals_pages_station::a_refused_level_name_is_neither_dropped_nor_saved_empty()
{
    bw_page_content *page = dock->content_page;
    dock->combo_change(QStringLiteral("page_content"));
    QVERIFY(QMetaObject::invokeMethod(page, "view_button_slot", Q_ARG(QString, QStringLiteral("c-exam"))));
    bw_table_widget *levels = page->individual_pass_category.pass_category_table;
    QVERIFY(levels);
    for (int press = 0; press < 4 && !levels->isVisible() && page->individual_show_button->isEnabled(); ++press)
        page->individual_show_button->click();
    QTRY_VERIFY(levels->isVisible());
    QWidget *tab = page->content_tabs->currentWidget();
    levels->item(0, 0)->setCheckState(Qt::Checked);
    page->ic_result_pass_cat_clicked_slot(0, 0);
    levels->item(0, 2)->setText(QStringLiteral("Fail <"));
    QVERIFY(bw_refusal::note(levels) && bw_refusal::note(levels)->isVisible());
    const qsizetype questions = answers->asked.size();
    const qsizetype received = station->received().size();

    page->content_tabs->setCurrentIndex(bw_content_page_keys::find_tab);
    QCOMPARE(page->content_tabs->currentWidget(), tab);
    QCOMPARE(answers->asked.size(), questions);
    QCOMPARE(levels->item(0, 2)->text(), QStringLiteral("Fail <"));
    QVERIFY(bw_refusal::note(levels)->isVisible());
    QCOMPARE(heard_since(*station, received), QStringList());

    levels->item(0, 2)->setText(QStringLiteral("Fail"));
    QVERIFY(!bw_refusal::note(levels));
    page->content_tabs->setCurrentIndex(bw_content_page_keys::find_tab);
    QCOMPARE(answers->asked.size(), questions + 1);
    // The station's change comes back to the page's record, name and all.
    const auto stored = [page] {
        return page->current_record(QStringLiteral("c-exam"))
            .get_string(QStringLiteral("pass_category.level_1.result_description"));
    };
    QTRY_COMPARE_WITH_TIMEOUT(stored(), QStringLiteral("Fail"), wait_ms);
    QVERIFY(station->received().size() > received);
}

// A name pasted longer than its field takes stops at the limit there and
// then, and the field says so under it in the shipped text; leaving the
// field takes the note away.
void test_refusals_pages_station::a_long_name_stops_at_its_limit_and_says_so()
{
    bw_page_content *page = dock->content_page;
    dock->combo_change(QStringLiteral("page_content"));
    QVERIFY(QMetaObject::invokeMethod(page, "view_button_slot", Q_ARG(QString, QStringLiteral("c-1"))));
    QLineEdit *name = page->individual_name.line_edit;
    QTRY_VERIFY(name->isVisible() && name->isEnabled());
    window->activateWindow();
    name->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), name);
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QApplication::clipboard()->setText(QString(299, QLatin1Char('n')));
    QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(name->text().size(), name->maxLength());
    const QLabel *note = bw_refusal::limit_note(name);
    QVERIFY(note && note->isVisible());
    QVERIFY2(note->text().contains(QString::number(name->maxLength())) && !note->text().contains(QLatin1String("__")),
             qPrintable(note->text()));
    QCOMPARE(QApplication::focusWidget(), name);
    QVERIFY(!dock->message_window || !dock->message_window->isVisible());
    page->individual_description.text_edit->setFocus();
    QTRY_VERIFY(!note->isVisible());
    name->setText(QStringLiteral("First exam"));
    page->change_queue.clear();
}

void test_refusals_pages_station::the_station_makes_the_user_read_only_and_takes_it_back()
{
    QVERIFY(window);
    // The content page is built when it is first shown.
    dock->combo_change(QStringLiteral("page_content"));
    QVERIFY(dock->content_page);
    bw_page_content &content = *dock->content_page;
    bw_page_users &users = *dock->users_page;
    dock->combo_change(QStringLiteral("page_content"));
    const auto name_open = [&content] {
        const int row = content_row(content, QStringLiteral("c-1"));
        return row >= 0 && content.found_content_model->flags(content.found_content_model->index(row, 2)) != Qt::NoItemFlags;
    };
    const auto candidate_open = [&users] {
        const int row = users.users_model->row_of_id(QStringLiteral("u-candidate"));
        return row >= 0 && users.users_model->cell_flags(row, 2) != Qt::NoItemFlags;
    };
    // The tests before log off and on again: the pages are open once the
    // log-on has ended.
    const auto open_state = [&] {
        return QStringLiteral("name %1, candidate %2, content save %3, users save %4")
            .arg(name_open())
            .arg(candidate_open())
            .arg(content.save_button->isEnabled())
            .arg(users.save_button->isEnabled());
    };
    QTRY_VERIFY2(name_open() && candidate_open() && content.save_button->isEnabled() && users.save_button->isEnabled(),
                 qPrintable(open_state()));

    // The station makes the logged-on super user read-only.
    QVERIFY(station->amend(QStringLiteral("users"), QStringLiteral("u-admin"), QStringLiteral("edit_rs.read_only"),
                           QStringLiteral("1")));
    QVERIFY(synced_until([this] { return dock->own_rights->read_only(); }));
    // Every page closed at once, the ones not in view too.
    QVERIFY(!name_open() && !candidate_open());
    QVERIFY(!content.save_button->isEnabled() && !users.save_button->isEnabled());
    QVERIFY(!dock->user_groups_page->save_button->isEnabled() && !dock->accounts_page->save_button->isEnabled());
    // A change that arrives anyway leaves nothing, and the user is told why.
    QSignalSpy sent(&content, &bw_page_content::call_to_connection_signal);
    content.add_change_to_queue(QStringLiteral("c-1"), QStringLiteral("name"), QStringLiteral("Renamed exam"));
    QVERIFY(!content.check_for_save(false));
    QCOMPARE(sent.size(), 0);
    const QString words = content.spec.get_string(QStringLiteral("rights_refusals.lead")) + QLatin1Char(' ')
                          + content.spec.get_string(QStringLiteral("rights_refusals.read_only"));
    QVERIFY(dock->message_window && dock->message_window->isVisible());
    QCOMPARE(dock->message_window->label->text(), words);
    dock->message_window->hide();

    // The station takes it back: the pages open again, and the name typed
    // into the found table goes.
    QVERIFY(station->amend(QStringLiteral("users"), QStringLiteral("u-admin"), QStringLiteral("edit_rs.read_only"),
                           QStringLiteral("0")));
    QVERIFY(synced_until([this] { return !dock->own_rights->read_only(); }));
    QVERIFY(name_open() && candidate_open() && content.save_button->isEnabled() && users.save_button->isEnabled());
    const int row = content_row(content, QStringLiteral("c-1"));
    QVERIFY(content.found_content_model->setData(content.found_content_model->index(row, 2),
                                                 QStringLiteral("Renamed exam"), Qt::EditRole));
    QVERIFY(content.check_for_save(false));
    QCOMPARE(sent.size(), 1);
    QVERIFY(sent.first().first().toString().contains(QStringLiteral("<name>Renamed exam</name>")));
    QTRY_VERIFY_WITH_TIMEOUT(station->received().contains(QStringLiteral("editor_content_change")), wait_ms);
}

namespace {
// A field typed into on each page that shows its records afresh when the
// station tells of a change to them: how the record is opened and the field
// typed into, and the station's record, the field's tag and another tag of
// the same record the station changes too, with what the page shows of that
// other field.
struct s_notice_case
{
    const char *name;
    const char *page;
    const char *table;
    const char *record;
    const char *tag;
    const char *other_tag;
    std::function<void(bw_dock *)> open;
    std::function<QWidget *(bw_dock *)> field;
    std::function<QString(bw_dock *)> other_shown;
    // A field that is not a line typed into: how it takes a text and what it holds.
    std::function<void(bw_dock *, const QString &)> type = nullptr;
    std::function<QString(bw_dock *)> text = nullptr;
    const char *other_value = nullptr;  // when the other field takes no free text
};

// Shows the record on the content page.
void view_content(bw_dock *d, const char *bwid)
{
    d->combo_change(QStringLiteral("page_content"));
    QMetaObject::invokeMethod(d->content_page, "view_button_slot", Q_ARG(QString, QLatin1String(bwid)));
}

QLineEdit *setting_line(bw_dock *d, const char *name)
{
    return d->database_page ? d->database_page->findChild<QLineEdit *>(QLatin1String(name)) : nullptr;
}

QTableWidgetItem *level_name(bw_dock *d)
{
    bw_table_widget *levels = d->content_page->individual_pass_category.pass_category_table;
    return levels ? levels->item(0, 2) : nullptr;
}

// A cell of the user groups' found table, in the row of the second group.
QModelIndex found_group_cell(bw_dock *d, int column)
{
    const int row = d->user_groups_page->found_table->row_of_id(QStringLiteral("ug-2"));
    return row >= 0 ? d->user_groups_page->found_model->index(row, column) : QModelIndex();
}

// The name cell of the second content's row of the found table.
QModelIndex found_content_name(bw_dock *d)
{
    const int row = content_row(*d->content_page, QStringLiteral("c-2"));
    return d->content_page->found_content_model->index(row, 2);
}

// The exam's first screen in the exam editor's tree.
QTreeWidgetItem *first_screen(bw_dock *d)
{
    bw_edit *editor = d->content_page->editor;
    QTreeWidgetItem *top = editor && editor->tree ? editor->tree->topLevelItem(0) : nullptr;
    return top && top->childCount() > 0 ? top->child(0) : nullptr;
}

// The exam's screens in the exam editor.
void open_exam_editor(bw_dock *d)
{
    view_content(d, "c-1");
    bw_page_content *page = d->content_page;
    QTRY_VERIFY_WITH_TIMEOUT(page->content_tabs->isTabEnabled(bw_content_page_keys::screens_tab_index), wait_ms);
    page->content_tabs->setCurrentIndex(bw_content_page_keys::screens_tab_index);
    QTRY_VERIFY_WITH_TIMEOUT(first_screen(d), wait_ms);
}

const QList<s_notice_case> &notice_cases()
{
    static const QList<s_notice_case> cases = {
        {"content name", "page_content", "content_records", "c-1", "name", "description",
         [](bw_dock *d) { view_content(d, "c-1"); },
         [](bw_dock *d) { return d->content_page->individual_name.line_edit.data(); },
         [](bw_dock *d) { return d->content_page->individual_description.text_edit->toPlainText(); }},
        {"content description", "page_content", "content_records", "c-1", "description", "name",
         [](bw_dock *d) { view_content(d, "c-1"); },
         [](bw_dock *d) { return d->content_page->individual_description.text_edit.data(); },
         [](bw_dock *d) { return d->content_page->individual_name.line_edit->text(); }},
        {"content level name", "page_content", "content_records", "c-exam", "pass_category.level_1.result_description",
         "name",
         [](bw_dock *d) {
             view_content(d, "c-exam");
             bw_page_content *page = d->content_page;
             for (int press = 0; press < 4 && !page->individual_pass_category.pass_category_table->isVisible()
                                 && page->individual_show_button->isEnabled();
                  ++press)
                 page->individual_show_button->click();
         },
         [](bw_dock *d) { return static_cast<QWidget *>(d->content_page->individual_pass_category.pass_category_table.data()); },
         [](bw_dock *d) { return d->content_page->individual_name.line_edit->text(); },
         [](bw_dock *d, const QString &typed) { level_name(d)->setText(typed); },
         [](bw_dock *d) { return level_name(d)->text(); }},
        // Shown again field by field, while another edit of the record waits.
        {"content name beside a waiting edit", "page_content", "content_records", "c-1", "name", "description",
         [](bw_dock *d) {
             view_content(d, "c-1");
             bw_widget &status = d->content_page->individual_status;
             status.combo_box->setCurrentIndex(status.combo_box->currentIndex() == 0 ? 1 : 0);
             QVERIFY(!d->content_page->change_queue.isEmpty());
         },
         [](bw_dock *d) { return d->content_page->individual_name.line_edit.data(); },
         [](bw_dock *d) { return d->content_page->individual_description.text_edit->toPlainText(); }},
        {"content name in the found table", "page_content", "content_records", "c-2", "name", nullptr,
         [](bw_dock *d) {
             d->combo_change(QStringLiteral("page_content"));
             d->content_page->content_tabs->setCurrentIndex(bw_content_page_keys::find_tab);
             QMetaObject::invokeMethod(d->content_page, "find_button_slot", Q_ARG(bool, false));
             QVERIFY(found_content_name(d).isValid());
         },
         [](bw_dock *d) { return static_cast<QWidget *>(d->content_page->found_content_table); }, nullptr,
         [](bw_dock *d, const QString &typed) {
             d->content_page->found_content_model->setData(found_content_name(d), typed, Qt::EditRole);
         },
         [](bw_dock *d) { return found_content_name(d).data().toString(); }},
        {"exam unique id", "page_content", "content_records", "c-1", "cuid", "name",
         [](bw_dock *d) {
             open_exam_editor(d);
             // The working version, whose settings hold the id.
             bw_edit *editor = d->content_page->editor;
             editor->tree->setCurrentItem(editor->tree->topLevelItem(0));
             bw_refusal::turn_to(editor->cuid_row.line_edit);
         },
         [](bw_dock *d) { return d->content_page->editor ? d->content_page->editor->cuid_row.line_edit.data() : nullptr; },
         [](bw_dock *d) { return d->content_page->individual_name.line_edit->text(); }},
        {"exam screen name", "page_content", "content_edit", "screen-1", "screen_id", "flagged",
         [](bw_dock *d) {
             open_exam_editor(d);
             d->content_page->editor->tree->setCurrentItem(first_screen(d));
         },
         [](bw_dock *d) { return static_cast<QWidget *>(d->content_page->editor->tree.data()); },
         [](bw_dock *d) {
             QCheckBox *flagged = d->content_page->editor->flagged_box;
             return flagged && flagged->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
         },
         [](bw_dock *d, const QString &typed) { first_screen(d)->setText(0, typed); },
         [](bw_dock *d) { return first_screen(d)->text(0); }, "1"},
        {"user first name", "page_users", "users", "u-candidate", "first_name", "last_name",
         [](bw_dock *d) {
             d->combo_change(QStringLiteral("page_users"));
             QMetaObject::invokeMethod(d->users_page, "view_button_slot", Q_ARG(QString, QStringLiteral("u-candidate")));
         },
         [](bw_dock *d) { return d->users_page->individual_first_name.line_edit.data(); },
         [](bw_dock *d) { return d->users_page->individual_last_name.line_edit->text(); }},
        {"group name", "page_user_groups", "usergroups", "ug-1", "name", "description",
         [](bw_dock *d) {
             d->combo_change(QStringLiteral("page_user_groups"));
             QMetaObject::invokeMethod(d->user_groups_page, "view_button_slot", Q_ARG(QString, QStringLiteral("ug-1")));
         },
         [](bw_dock *d) { return d->user_groups_page->individual_name.line_edit.data(); },
         [](bw_dock *d) { return d->user_groups_page->individual_description.line_edit->text(); }},
        {"account name", "page_accounts", "accounts", "ac-1", "name", "id_number",
         [](bw_dock *d) {
             d->combo_change(QStringLiteral("page_accounts"));
             QMetaObject::invokeMethod(d->accounts_page, "view_button_slot", Q_ARG(QString, QStringLiteral("ac-1")));
         },
         [](bw_dock *d) { return d->accounts_page->individual_name.line_edit.data(); },
         [](bw_dock *d) { return d->accounts_page->individual_id_number.line_edit->text(); }},
        {"group name in the found table", "page_user_groups", "usergroups", "ug-2", "name", "description",
         [](bw_dock *d) {
             d->combo_change(QStringLiteral("page_user_groups"));
             d->user_groups_page->tab_widget->setCurrentIndex(0);
             QMetaObject::invokeMethod(d->user_groups_page, "find_button_slot", Q_ARG(bool, false));
             QVERIFY(found_group_cell(d, bw_page_frame::col_name).isValid());
         },
         [](bw_dock *d) { return static_cast<QWidget *>(d->user_groups_page->found_table); },
         [](bw_dock *d) { return found_group_cell(d, bw_page_user_groups::col_description).data().toString(); },
         [](bw_dock *d, const QString &typed) {
             d->user_groups_page->found_model->setData(found_group_cell(d, bw_page_frame::col_name), typed,
                                                       Qt::EditRole);
         },
         [](bw_dock *d) { return found_group_cell(d, bw_page_frame::col_name).data().toString(); }},
        {"setting", "page_database", "settings", "", "organisation", "service_name",
         [](bw_dock *d) { d->combo_change(QStringLiteral("page_database")); },
         [](bw_dock *d) { return static_cast<QWidget *>(setting_line(d, "organisation")); },
         [](bw_dock *d) { return setting_line(d, "service_name")->text(); }},
    };
    return cases;
}

// The page's own save, as its save button asks for it; true when something went.
bool save_page(bw_dock *d, const QString &page)
{
    if (page == QLatin1String("page_content"))
        return d->content_page->check_for_save(false);
    if (page == QLatin1String("page_users"))
        return d->users_page->check_for_save(false);
    if (page == QLatin1String("page_user_groups"))
        return d->user_groups_page->check_for_save(false);
    if (page == QLatin1String("page_accounts"))
        return d->accounts_page->check_for_save(false);
    return d->database_page->check_for_save(false);
}

// A field of a record as the editor's copy of the station's data holds it.
QString held(bw_connect *c, const QString &table, const QString &bwid, const QString &tag)
{
    if (table == QLatin1String("settings"))
        return c->database_cache.database_settings.get_string(tag);
    bw_table *records = table == QLatin1String("users")          ? c->users.data()
                        : table == QLatin1String("accounts")     ? c->accounts.data()
                        : table == QLatin1String("usergroups")   ? c->usergroups.data()
                        : table == QLatin1String("content_edit") ? c->content_edit.data()
                                                                 : c->content_records.data();
    return records ? bw_string(records->get_record(bwid)).get_string(tag) : QString();
}
}  // namespace

void test_refusals_pages_station::a_station_notice_keeps_a_refused_text_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < notice_cases().size(); ++i)
        QTest::newRow(notice_cases().at(i).name) << i;
}

// The station's notice of a change to the record in view comes while one of
// its fields holds a refused text, the change naming that very field and
// another: the text stays, with its note, to be corrected, as an edit not yet
// saved does; corrected, it saves, and the page shows the station's change.
void test_refusals_pages_station::a_station_notice_keeps_a_refused_text()
{
    QFETCH(int, index);
    const s_notice_case &c = notice_cases().at(index);
    QVERIFY(window);
    if (dock->message_window)
        dock->message_window->hide();
    c.open(dock);
    if (QTest::currentTestFailed())
        return;
    QWidget *field = c.field(dock);
    QVERIFY(field);
    QCOMPARE(dock->page_stack->currentWidget()->objectName(), QLatin1String(c.page));
    QTRY_VERIFY(field->isVisible() && field->isEnabled());
    const auto text = [&] { return c.text ? c.text(dock) : field_text(field); };
    const auto type = [&](const QString &typed) {
        if (c.type) {
            c.type(dock, typed);
            return;
        }
        window->activateWindow();
        field->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), field);
        type_over(field, typed);
    };
    const QString typed = QStringLiteral("x</b>");
    type(typed);
    QCOMPARE(text(), typed);
    QVERIFY(bw_refusal::note(field));
    const QString told = bw_refusal::note(field)->text();

    // The station changes the field and another of the record.
    const QString table = QLatin1String(c.table), bwid = QLatin1String(c.record), tag = QLatin1String(c.tag),
                  other_tag = QLatin1String(c.other_tag);
    const QString station_value = QStringLiteral("Station %1").arg(index);
    const QString other_value = c.other_value ? QLatin1String(c.other_value) : QStringLiteral("Elsewhere %1").arg(index);
    QVERIFY(station->amend(table, bwid, tag, station_value));
    if (c.other_tag)
        QVERIFY(station->amend(table, bwid, other_tag, other_value));
    QVERIFY(synced_until([&] {
        return held(connection, table, bwid, tag) == station_value
               && (!c.other_tag || held(connection, table, bwid, other_tag) == other_value);
    }));
    QCOMPARE(text(), typed);
    QTRY_VERIFY(field->isVisible());
    QVERIFY(bw_refusal::note(field) && bw_refusal::note(field)->isVisible());
    QCOMPARE(bw_refusal::note(field)->text(), told);
    QCOMPARE(dock->page_stack->currentWidget()->objectName(), QLatin1String(c.page));

    // Corrected, it saves, and the page shows the station's change.
    const QString corrected = QStringLiteral("mended%1").arg(index);
    type(corrected);
    QVERIFY(!bw_refusal::note(field));
    const qsizetype received = station->received().size();
    QVERIFY(save_page(dock, QLatin1String(c.page)));
    const bool shown = synced_until([&] {
        return held(connection, table, bwid, tag).compare(corrected, Qt::CaseInsensitive) == 0
               && (!c.other_tag || c.other_shown(dock) == other_value);
    });
    QVERIFY2(shown, qPrintable(QStringLiteral("held \"%1\", shown \"%2\", sent: %3")
                                   .arg(held(connection, table, bwid, tag), c.other_tag ? c.other_shown(dock) : QString(),
                                        station->received().mid(received).join(QLatin1Char(' ')))));
    QCOMPARE(text().compare(corrected, Qt::CaseInsensitive), 0);
    QVERIFY(!bw_refusal::note(field));
}

void test_refusals_pages_station::a_station_notice_keeps_unsaved_settings_data()
{
    QTest::addColumn<QString>("other_tag");
    QTest::addColumn<bool>("built_anew");
    QTest::newRow("another setting") << QStringLiteral("service_name") << false;
    // A role title names the form's captions and menus: the form is built anew.
    QTest::newRow("a role title") << QStringLiteral("tutor_title") << true;
}

// The station's notice of a change to another setting comes while one setting
// holds an edit not yet saved and another a refused text: both stay, the
// changed setting shows the station's value, and a save sends the edit alone.
void test_refusals_pages_station::a_station_notice_keeps_unsaved_settings()
{
    QFETCH(QString, other_tag);
    QFETCH(bool, built_anew);
    QVERIFY(window);
    if (dock->message_window)
        dock->message_window->hide();
    dock->combo_change(QStringLiteral("page_database"));
    QCOMPARE(dock->page_stack->currentWidget()->objectName(), QLatin1String("page_database"));
    const auto type_into = [this](const char *name, const QString &typed) {
        QLineEdit *line = setting_line(dock, name);
        QVERIFY(line);
        QTRY_VERIFY(line->isVisible() && line->isEnabled());
        window->activateWindow();
        line->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), line);
        type_over(line, typed);
    };
    const QString station_format = held(connection, QStringLiteral("settings"), QString(), QStringLiteral("date_format_short"));
    const QString edit = QStringLiteral("Edited %1").arg(other_tag);
    type_into("organisation", edit);
    type_into("date_format_short", refused_typing);
    const QPointer<QLineEdit> typed_in = setting_line(dock, "organisation");
    QVERIFY(dock->database_page->has_changes());

    const QString other_value = QStringLiteral("Changed %1").arg(other_tag);
    QVERIFY(station->amend(QStringLiteral("settings"), QString(), other_tag, other_value));
    QVERIFY(synced_until([&] {
        return held(connection, QStringLiteral("settings"), QString(), other_tag) == other_value
               && setting_line(dock, other_tag.toLatin1().constData())->text() == other_value;
    }));
    QCOMPARE(typed_in.isNull() || typed_in != setting_line(dock, "organisation"), built_anew);
    QCOMPARE(setting_line(dock, "organisation")->text(), edit);
    QLineEdit *refused = setting_line(dock, "date_format_short");
    QCOMPARE(refused->text(), refused_typing);
    // A form built anew shows its fields from the event loop: the note
    // stands from the moment its field does.
    QTRY_VERIFY(refused->isVisible());
    QVERIFY(bw_refusal::note(refused) && bw_refusal::note(refused)->isVisible());
    QVERIFY(dock->database_page->has_changes());

    // Mended back to the station's value, the refused field is no edit; the
    // save sends the typed edit, and the notice that confirms it leaves
    // nothing unsaved.
    type_into("date_format_short", station_format);
    QVERIFY(!bw_refusal::note(setting_line(dock, "date_format_short")));
    QVERIFY(dock->database_page->check_for_save(false));
    QVERIFY(synced_until([&] {
        return held(connection, QStringLiteral("settings"), QString(), QStringLiteral("organisation")) == edit
               && !dock->database_page->has_changes();
    }));
    QCOMPARE(held(connection, QStringLiteral("settings"), QString(), other_tag), other_value);
    QCOMPARE(setting_line(dock, "organisation")->text(), edit);
    QCOMPARE(setting_line(dock, other_tag.toLatin1().constData())->text(), other_value);
}

BW_TEST_MAIN(test_refusals_pages_station)
#include "test_refusals_pages_station.moc"

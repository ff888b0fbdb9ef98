#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextEdit>
#include "bw_test_main.h"

#include <functional>
#include <memory>

#include "bw4editor/pages/accounts/bw_page_accounts.h"
#include "bw4editor/pages/content/bw_content_found_model.h"
#include "bw4editor/pages/content/bw_page_content.h"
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
// the station taking it back opens them again, and the change goes.
class test_refusals_pages_station : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void typed_angle_brackets_are_refused_without_losing_keys_data();
    void typed_angle_brackets_are_refused_without_losing_keys();
    void every_road_into_a_save_refuses_alike_data();
    void every_road_into_a_save_refuses_alike();
    void a_refused_level_name_is_neither_dropped_nor_saved_empty();
    void a_long_name_stops_at_its_limit_and_says_so();
    void the_station_makes_the_user_read_only_and_takes_it_back();
    void a_station_notice_keeps_a_refused_text();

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
    QDeadlineTimer deadline(wait_ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        connection->activity_timer_slot();
        QTest::qWait(sync_every_ms);
    }
    return true;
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
    const qsizetype received = station->received().size();
    for (const bool by_menu : {true, false}) {
        if (by_menu)
            QVERIFY(QMetaObject::invokeMethod(window.get(), "save_slot"));
        else
            save->click();
        QCOMPARE(station->received().size(), received);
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
    QCOMPARE(heard.count(QStringLiteral("stay_alive")), heard.size());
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
// A road the user may take away from a field that holds a refused text.
struct s_road
{
    const char *name;
    std::function<void(bw4editor *, bw_dock *)> take;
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
        {"log off", [](bw4editor *, bw_dock *d) { d->connection_button_press(false); }},
        {"quit", [](bw4editor *w, bw_dock *) { w->close(); }},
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
void test_refusals_pages_station::every_road_into_a_save_refuses_alike()
{
    QFETCH(int, index);
    bw_page_content *page = dock->content_page;
    dock->combo_change(QStringLiteral("page_content"));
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

    roads().at(index).take(window.get(), dock);

    QCOMPARE(answers->asked.size(), questions);
    QCOMPARE(dock->page_stack->currentWidget(), page);
    QCOMPARE(dock->view_list->currentData().toString(), QStringLiteral("page_content"));
    QCOMPARE(page->content_tabs->currentWidget(), tab);
    QCOMPARE(page->content_records.at(page->shown_record).bwid, QStringLiteral("c-1"));
    QCOMPARE(name->text(), refused_typing);
    QVERIFY(!page->change_queue.isEmpty());
    QVERIFY(window->isVisible());
    QCOMPARE(connection->state, cs_connected);
    QTRY_COMPARE(QApplication::focusWidget(), name);
    QVERIFY(bw_refusal::note(name) && bw_refusal::note(name)->isVisible());
    QVERIFY(!window->message_window || !window->message_window->isVisible());
    QVERIFY(!dock->message_window || !dock->message_window->isVisible());
    QCOMPARE(station->received().size(), received);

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
    QCOMPARE(station->received().size(), received);

    levels->item(0, 2)->setText(QStringLiteral("Fail"));
    QVERIFY(!bw_refusal::note(levels));
    page->content_tabs->setCurrentIndex(bw_content_page_keys::find_tab);
    QCOMPARE(answers->asked.size(), questions + 1);
    // The station's change comes back to the page's record, name and all.
    const auto stored = [page] {
        for (const s_content_record_details &record : std::as_const(page->content_records))
            if (record.bwid == QLatin1String("c-exam"))
                return record.record.get_string(QStringLiteral("pass_category.level_1.result_description"));
        return QString();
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
        const int row = users.users_table->row_of_id(QStringLiteral("u-candidate"));
        return row >= 0 && users.users_table->item(row, 2)->flags() != Qt::NoItemFlags;
    };
    QVERIFY(name_open() && candidate_open() && content.save_button->isEnabled() && users.save_button->isEnabled());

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

// The station's notice of a change to the record in view comes while one of
// its fields holds a refused text: the text stays, with its note, to be
// corrected; the record shows the station's change.
void test_refusals_pages_station::a_station_notice_keeps_a_refused_text()
{
    QVERIFY(window);
    if (dock->message_window)
        dock->message_window->hide();
    dock->combo_change(QStringLiteral("page_content"));
    bw_page_content &content = *dock->content_page;
    QVERIFY(QMetaObject::invokeMethod(&content, "view_button_slot", Q_ARG(QString, QStringLiteral("c-1"))));
    QWidget *field = content.individual_description.text_edit.data();
    QVERIFY(field);
    QTRY_VERIFY(field->isVisible() && field->isEnabled());
    window->activateWindow();
    field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), field);
    const QString refused_typing = QStringLiteral("x</b>");
    type_over(field, refused_typing);
    QVERIFY(bw_refusal::note(field));

    const QString renamed = QStringLiteral("Named by the station");
    QVERIFY(station->amend(QStringLiteral("content_records"), QStringLiteral("c-1"), QStringLiteral("name"), renamed));
    QVERIFY(synced_until([&] { return content.shown_record_title->text().contains(renamed); }));
    QCOMPARE(field_text(field), refused_typing);
    QVERIFY(bw_refusal::note(field) && bw_refusal::note(field)->isVisible());

    // Corrected, it saves.
    field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), field);
    type_over(field, QStringLiteral("Described"));
    QVERIFY(!bw_refusal::note(field));
    const qsizetype received = station->received().size();
    content.individual_save_button->click();
    QTRY_VERIFY_WITH_TIMEOUT(station->received().mid(received).contains(QStringLiteral("editor_content_change")), wait_ms);
}

BW_TEST_MAIN(test_refusals_pages_station)
#include "test_refusals_pages_station.moc"

/*
 * Tests the page of one user through a fixture that stands in for the window and the connection. A
 * test usually logs on with a chosen type and rights, opens a user, then edits fields or hands the
 * page a notice as the station would. Results are read from the change queue, the requests sent,
 * the messages and the controls themselves. Records placed in the fixture's tables before the
 * log-on are read by it, while later ones reach the page through a notice, so that order decides
 * which path a test covers. The helpers first find a field's row by name and edit it as a user
 * would.
 */
#include <QSignalSpy>
#include "bw_test_main.h"

#include "core/text/bw_request_answer.h"

#include "bw4editor/widgets/bw_question.h"
#include "bw4editor/widgets/bw_refusal.h"
#include "bw_test_questions.h"
#include "users_page_fixture.h"

using users_page::fixture;

namespace {
// Gives null for a field that is not a text line. The callers count on that to go on to the next
// kind of row. The pointers lead into the page itself, so they last only as long as it does.
bw_widget *line_row(bw_page_users &p, const QString &field)
{
    const QHash<QString, bw_widget *> rows = {
        {QStringLiteral("title"), &p.individual_title},
        {QStringLiteral("first_name"), &p.individual_first_name},
        {QStringLiteral("last_name"), &p.individual_last_name},
        {QStringLiteral("username"), &p.individual_username},
        {QStringLiteral("password"), &p.individual_password},
        {QStringLiteral("user_email_address"), &p.individual_email},
        {QStringLiteral("address"), &p.individual_address},
    };
    return rows.value(field);
}

// The counterpart of line_row for fields chosen from a combo box, again null for other names. In
// these rows a choice is identified by its item data, such as an account's id.
bw_widget *menu_row(bw_page_users &p, const QString &field)
{
    const QHash<QString, bw_widget *> rows = {
        {QStringLiteral("status"), &p.individual_status},
        {QStringLiteral("gender"), &p.individual_gender},
        {QStringLiteral("account_id"), &p.individual_accounts},
        {QStringLiteral("user_type"), &p.individual_user_type},
    };
    return rows.value(field);
}

// Sets every row, not just the named ones: a row whose id in column 0 is absent from ids is
// unticked. A caller must therefore pass the whole set it wants, as in "g-any,g-1" to add g-1
// while keeping g-any.
void tick(QTableWidget *list, const QStringList &ids)
{
    for (int row = 0; row < list->rowCount(); ++row)
        list->item(row, 1)->setCheckState(ids.contains(list->item(row, 0)->text()) ? Qt::Checked : Qt::Unchecked);
}

// Does what a user does to one field of the panel. Typed text is typed key
// by key when the control takes it, and otherwise reaches the slot as the
// control's signal would bring it.
void edit(bw_page_users &p, const QString &field, const QString &input)
{
    if (bw_widget *row = line_row(p, field)) {
        if (!row->line_edit->isEnabled()) {
            // The signal carries the input although the control's own text stays as it was. This
            // is how a locked field can still be tried against the slot behind it.
            emit row->line_edit->textEdited(input);
        } else {
            // Typed over what the field shows, as a user selects it all and types.
            QTest::keyClick(row->line_edit, Qt::Key_A, Qt::ControlModifier);
            // With an empty input keyClicks would send no key and leave the selected text
            // standing, so a single Backspace clears it.
            if (input.isEmpty())
                QTest::keyClick(row->line_edit, Qt::Key_Backspace);
            else
                QTest::keyClicks(row->line_edit, input);
        }
    } else if (bw_widget *menu = menu_row(p, field)) {
        // A choice the menu does not hold fails here instead of leaving the field quietly
        // unedited.
        const int index = menu->combo_box->findData(input);
        QVERIFY2(index >= 0, qPrintable(input));
        menu->combo_box->setCurrentIndex(index);
    } else if (field == QLatin1String("extra_time")) {
        p.individual_extra_time.spin_box->setValue(input.toInt());
    } else if (field == QLatin1String("dob")) {
        p.individual_date_of_birth.date_edit->setDate(QDate::fromString(input, QStringLiteral("yyyyMMdd")));
    } else if (field == QLatin1String("user_groups")) {
        tick(p.individual_user_groups_box.check_list, input.split(QLatin1Char(',')));
    } else if (field == QLatin1String("email_results_to")) {
        // Empty parts are kept by the split, so "zed,,amy" fills rows 0 to 2 with zed, a blank and
        // amy. The table takes ownership of each new item.
        const QStringList entries = input.split(QLatin1Char(','));
        for (int row = 0; row < entries.size(); ++row)
            p.individual_email_results.entry_list->setItem(row, 0, new QTableWidgetItem(entries.at(row)));
    } else {
        // A misspelt field name in a data row ends here as a failure, where it could otherwise
        // pass for an edit that queued nothing.
        QFAIL(qPrintable(QStringLiteral("no such field in the test: ") + field));
    }
}

// Builds one entry as the page receives it: the id, the tags that changed and their new values.
// The data goes in as it stands, so it may hold nested elements. Notices on the settings pass an
// empty id.
QString notice(const QString &bwid, const QStringList &tags, const QString &data)
{
    QString list;
    for (const QString &tag : tags)
        list += QStringLiteral("<tag>") + tag + QStringLiteral("</tag>");
    return QStringLiteral("<bwid>") + bwid + QStringLiteral("</bwid><tags_changed>") + list
           + QStringLiteral("</tags_changed><data_changed>") + data + QStringLiteral("</data_changed>");
}

QStringList combo_texts(const bw_widget &row)
{
    QStringList texts;
    for (int i = 0; row.combo_box && i < row.combo_box->count(); ++i)
        texts << row.combo_box->itemText(i);
    return texts;
}

// A null string means that the id is not in the list or that the row has no check list. Comparing
// with a real name therefore checks both that the entry is there and what it is called.
QString list_name(const bw_widget &row, const QString &id)
{
    for (int i = 0; row.check_list && i < row.check_list->rowCount(); ++i)
        if (row.check_list->item(i, 0)->text() == id)
            return row.check_list->item(i, 1)->text();
    return QString();
}

// A check list stays enabled so it scrolls; its ticks are what lock.
bool row_open(const bw_widget &row)
{
    // One locked tick is enough to call the whole list locked. An empty list counts as locked too,
    // so a test cannot pass as open on a list that was not filled.
    if (row.check_list) {
        for (int i = 0; i < row.check_list->rowCount(); ++i)
            if (row.check_list->item(i, 1)->flags() == Qt::NoItemFlags)
                return false;
        return row.check_list->rowCount() > 0;
    }
    return row.is_enabled();
}

bool buttons_enabled(const bw_page_users &p)
{
    // Enabled of their own: the view tab around two of them is closed while logged off.
    const auto on = [](const QPushButton *button) { return !button->testAttribute(Qt::WA_ForceDisabled); };
    // All four have to be on, so one button left behind after a save is enough to fail the
    // callers.
    return on(p.save_button) && on(p.individual_save_button) && on(p.save_as_template_button)
           && on(p.email_details_button);
}
}  // namespace

// The panel of one user: its field edits, the rights each slot holds, the
// station's notices and the results link's glow, on the shipped texts.
class test_bw_page_users_panel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot ending in _data with the slot of the same name without it, and runs
    // that one once for each data row. Both names have to be changed together.
    void records_are_read_by_their_top_elements_data();
    void records_are_read_by_their_top_elements();
    void field_edits_data();
    void field_edits();
    void editing_back_takes_the_change_out();
    void user_type_stays_on_its_side();
    void rights_hold_in_each_slot_data();
    void rights_hold_in_each_slot();
    void privileges_queue_every_row();
    void opening_a_user();
    void stepping_wraps_and_needs_a_listed_user();
    void notice_during_save_question_queues_nothing();
    void notices_follow_the_shown_user();
    void an_unsaved_edit_stands_over_a_station_change();
    void notices_beyond_users();
    void notice_tags_are_bounded_data();
    void notice_tags_are_bounded();
    void save_buttons_come_back();
    void any_text_reads_by_id();
    void link_glow_runs_its_course();
};

void test_bw_page_users_panel::field_edits_data()
{
    // The expected column holds the queue as "user field value" lines, and message holds the name
    // of a shipped text, not its wording. An empty message means that no refusal may be shown.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("message");

    QTest::newRow("last name gets a capital") << "last_name" << "smith" << QStringList{"u-ann last_name Smith"}
                                              << QString();
    // The queued value loses the blank, yet its first letter stays small, unlike in the row above.
    QTest::newRow("a leading blank keeps the small letter")
        << "last_name" << " smith" << QStringList{"u-ann last_name smith"} << QString();
    QTest::newRow("username lower case without blanks")
        << "username" << "J Smith" << QStringList{"u-ann username jsmith"} << QString();
    QTest::newRow("password lower case") << "password" << "SeCret 1" << QStringList{"u-ann password secret1"}
                                         << QString();
    QTest::newRow("e-mail lower case") << "user_email_address" << "Ann@School.org"
                                       << QStringList{"u-ann user_email_address ann@school.org"} << QString();
    // The two blanks after 1 and the three after High each shrink to one.
    QTest::newRow("inner blanks become one") << "address" << "1  High   Street"
                                             << QStringList{"u-ann address 1 High Street"} << QString();
    // The text is typed key by key, so the field passes through "Ann" before the bracket arrives.
    // The empty expectation means that those earlier keys may leave nothing queued either.
    QTest::newRow("angle brackets refused") << "first_name" << "Ann<b>" << QStringList{}
                                            << "individual_angle_bracket_warning";
    QTest::newRow("extra time as a number") << "extra_time" << "25" << QStringList{"u-ann extra_time 25"}
                                            << QString();
    QTest::newRow("date of birth as digits") << "dob" << "19991231" << QStringList{"u-ann dob 19991231"}
                                             << QString();
    QTest::newRow("status by item data") << "status" << "0" << QStringList{"u-ann status 0"} << QString();
    QTest::newRow("gender by item data") << "gender" << "2" << QStringList{"u-ann gender 2"} << QString();
    QTest::newRow("account by id") << "account_id" << "ac-2" << QStringList{"u-ann account_id ac-2"} << QString();
    // The queue carries the complete new set of groups, not only the one added, each id in its own
    // element.
    QTest::newRow("a tick adds its group to the stored ones")
        << "user_groups" << "g-any,g-1" << QStringList{"u-ann user_groups <g>g-any</g><g>g-1</g>"} << QString();
    // The queued order is the order of the rows, zed before amy. Only the blank row between them
    // is dropped.
    QTest::newRow("result addresses unsorted, empty rows left out")
        << "email_results_to" << "zed,,amy" << QStringList{"u-ann email_results_to <e>zed</e><e>amy</e>"}
        << QString();
    // One bad address refuses the whole list: zed is acceptable on its own, yet nothing is queued.
    QTest::newRow("a result address with angle brackets")
        << "email_results_to" << "zed,a<b>" << QStringList{} << "individual_angle_bracket_warning";
}

void test_bw_page_users_panel::field_edits()
{
    QFETCH(QString, field);
    QFETCH(QString, input);
    QFETCH(QStringList, expected);
    QFETCH(QString, message);
    fixture f;
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    p.view_button_slot(QStringLiteral("u-ann"));
    // Opening a user fills every control of the panel. Checking the queue here makes sure that
    // what it holds later comes from the edit alone.
    QVERIFY(p.change_queue.isEmpty());
    edit(p, field, input);
    QCOMPARE(f.queued(), expected);
    // A refused text is told beside its field, not in the message window.
    const bw_widget *row = line_row(p, field);
    // Only text lines and the list of result addresses are looked at for a note. Any other field
    // gives null, which is compared as an empty text, so data rows for those fields must leave
    // their message empty.
    const QLabel *note = row ? bw_refusal::note(row->line_edit)
                         : field == QLatin1String("email_results_to") ? bw_refusal::note(p.individual_email_results.entry_list)
                                                                      : nullptr;
    QCOMPARE(note ? note->text() : QString(), message.isEmpty() ? QString() : f.text(message.toLatin1().constData()));
    QCOMPARE(f.messages.isEmpty() ? QString() : f.messages.last(), QString());
}

// A field typed back to its stored value leaves no change for it; when it
// was the user's only change, the user leaves the queue and saving asks nothing.
void test_bw_page_users_panel::editing_back_takes_the_change_out()
{
    fixture f;
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    p.view_button_slot(QStringLiteral("u-ann"));
    // Two fields are changed and the first is then typed back to the stored Lalee. Only that
    // field's change may go, and the title has to stay queued for the same user.
    edit(p, QStringLiteral("last_name"), QStringLiteral("Lee"));
    edit(p, QStringLiteral("title"), QStringLiteral("Dr"));
    edit(p, QStringLiteral("last_name"), QStringLiteral("Lalee"));
    QCOMPARE(f.queued(), QStringList{"u-ann title Dr"});
    // The stored title is empty, so clearing the field withdraws the last change and with it the
    // user's entry in the queue.
    edit(p, QStringLiteral("title"), QString());
    QVERIFY(p.change_queue.isEmpty());
    // Set up so that an unwanted save question would be answered and counted instead of holding up
    // the test.
    bw_test::question_answerer answers(QMessageBox::Yes);
    QVERIFY(!p.check_for_save(true));
    QVERIFY(answers.asked.isEmpty() && f.sent.size() == 1);  // the results request of the opening only
}

// Between the learners' and the staff's types no change is made here; a
// refused choice shows the stored type again and leaves an earlier change queued.
void test_bw_page_users_panel::user_type_stays_on_its_side()
{
    fixture f;
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    QComboBox *types = p.individual_user_type.combo_box;
    p.view_button_slot(QStringLiteral("u-tutor"));
    edit(p, QStringLiteral("user_type"), QStringLiteral("4"));
    // Reading with value() gives an empty text when no message came at all, so the comparison
    // fails in an orderly way where at() would go out of range.
    QCOMPARE(f.messages.value(f.messages.size() - 1), f.text("incompatible_user_type_warning"));
    QCOMPARE(types->currentData().toString(), QStringLiteral("2"));
    QVERIFY(p.change_queue.isEmpty());
    edit(p, QStringLiteral("user_type"), QStringLiteral("3"));
    QCOMPARE(f.queued(), QStringList{"u-tutor user_type 3"});
    // After the refusal the menu goes back to the stored type 2, not to the queued 3, while the
    // queue still holds 3. Menu and queue differ on purpose at this point.
    edit(p, QStringLiteral("user_type"), QStringLiteral("5"));
    QCOMPARE(types->currentData().toString(), QStringLiteral("2"));
    QCOMPARE(f.queued(), QStringList{"u-tutor user_type 3"});

    // A type past the own grant, slipped into the menu, is not given.
    fixture g;
    g.log_on(3, QStringLiteral("<bwid>u-lm</bwid><account_id>ac-1</account_id>"));
    g.page->view_button_slot(QStringLiteral("u-kim"));
    // The edit helper finds a choice by its item data, so the type has to be put in the menu
    // before it can be chosen. What is tested is then the slot's own check and not the menu's
    // contents.
    g.page->individual_user_type.combo_box->addItem(QStringLiteral("Learning manager"), QStringLiteral("3"));
    edit(*g.page, QStringLiteral("user_type"), QStringLiteral("3"));
    QVERIFY(g.page->change_queue.isEmpty());
}

void test_bw_page_users_panel::rights_hold_in_each_slot_data()
{
    // The rights text is placed inside the edit_rs element of the user who logs on, where 1
    // restricts and 2 does not. The open column sets two expectations at once: whether the row is
    // enabled, and whether the edit ends up in the queue.
    QTest::addColumn<int>("own_type");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("open");  // row enabled, and the edit queued

    QTest::newRow("username right locks the username")
        << 3 << "<username_r>1</username_r>" << "u-kim" << "username" << "newname" << false;
    QTest::newRow("username right leaves the names open")
        << 3 << "<username_r>1</username_r>" << "u-kim" << "last_name" << "Smith" << true;
    QTest::newRow("status right locks the status") << 3 << "<user_status_r>1</user_status_r>" << "u-kim" << "status"
                                                   << "0" << false;
    QTest::newRow("a right of 2 restricts nothing")
        << 3 << "<user_status_r>2</user_status_r>" << "u-kim" << "status" << "0" << true;
    QTest::newRow("details right locks the address")
        << 3 << "<user_details_r>1</user_details_r>" << "u-kim" << "address" << "Mill Lane" << false;
    QTest::newRow("groups right locks the groups")
        << 3 << "<user_groups_r>1</user_groups_r>" << "u-kim" << "user_groups" << "g-1" << false;
    QTest::newRow("a super user is not bound") << 5 << "<username_r>1</username_r>" << "u-kim" << "username"
                                               << "newname" << true;
    // No right is set here. The row is locked because the user shown is the one logged on, as type
    // 5 logs on as u-super.
    QTest::newRow("own record") << 5 << "" << "u-super" << "last_name" << "Smith" << false;
    QTest::newRow("a peer") << 3 << "" << "u-lm2" << "last_name" << "Smith" << false;
    // Unlike username_r a few rows above, read_only binds a user of type 5 as well.
    QTest::newRow("read only") << 5 << "<read_only>1</read_only>" << "u-kim" << "last_name" << "Smith" << false;
}

// The slot holds each right itself: the edit reaches it as the control's
// signal would, whether or not the row is enabled.
void test_bw_page_users_panel::rights_hold_in_each_slot()
{
    QFETCH(int, own_type);
    QFETCH(QString, rights);
    QFETCH(QString, shown);
    QFETCH(QString, field);
    QFETCH(QString, input);
    QFETCH(bool, open);
    fixture f;
    // The id follows from the type: 5 logs on as u-super and any other type as u-lm. Data rows
    // that show one's own record or a peer's depend on this.
    const QString own = own_type == 5 ? QStringLiteral("u-super") : QStringLiteral("u-lm");
    f.log_on(own_type, QStringLiteral("<bwid>") + own + QStringLiteral("</bwid><account_id>ac-1</account_id><edit_rs>")
                           + rights + QStringLiteral("</edit_rs>"));
    bw_page_users &p = *f.page;
    p.view_button_slot(shown);
    // The groups are looked for last because neither helper knows them. A field that none of the
    // three covers gives null and stops the test at the next check.
    bw_widget *row = line_row(p, field) ? line_row(p, field)
                     : menu_row(p, field) ? menu_row(p, field)
                     : field == QLatin1String("user_groups") ? &p.individual_user_groups_box
                                                             : nullptr;
    QVERIFY(row);
    QCOMPARE(row_open(*row), open);
    edit(p, field, input);
    // The same flag is expected of the queue, so a row that looks locked but still lets its edit
    // through fails here, as does an open row whose edit is lost.
    QCOMPARE(!p.change_queue.isEmpty(), open);
}

// Each privilege ticked changes that right alone, 0 or 1; a row the panel
// does not offer for the user's type keeps its stored value whatever its box says.
void test_bw_page_users_panel::privileges_queue_every_row()
{
    fixture f;
    // The record is replaced before the log-on, so the right is already stored when the page first
    // reads the user.
    f.users->amend_record(users_page::user("u-tutor", 2, "tutor", "ac-1",
                                           QStringLiteral("<edit_rs><global_edit>1</global_edit></edit_rs>")));
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    p.view_button_slot(QStringLiteral("u-tutor"));
    QTableWidget *list = p.individual_privileges_box.check_list;
    QVERIFY(list);
    int global = -1, history = -1;
    for (int row = 0; row < list->rowCount(); ++row) {
        if (list->item(row, 0)->text() == QLatin1String("global_edit"))
            global = row;
        if (list->item(row, 0)->text() == QLatin1String("view_change_history"))
            history = row;
    }
    // Both conditions are needed for the steps below: for this type global_edit must be a hidden
    // row and view_change_history a visible one.
    QVERIFY(list->isRowHidden(global) && !list->isRowHidden(history));
    QCOMPARE(list->item(global, 1)->checkState(), Qt::Checked);
    // The hidden box starts ticked from the stored value. Unticking it must queue nothing, so the
    // change to view_change_history is the only one expected, written with its path as
    // edit_rs.view_change_history.
    list->item(global, 1)->setCheckState(Qt::Unchecked);
    list->item(history, 1)->setCheckState(Qt::Checked);
    QCOMPARE(f.queued(), QStringList{QStringLiteral("u-tutor edit_rs.view_change_history 1")});
    const QString pictures = qEnvironmentVariable("BW_TEST_PICTURES");
    if (!pictures.isEmpty()) {
        p.individual_display_level = p.individual_max_level;
        p.individual_hide_show();
        p.show();
        QTest::qWait(50);
        p.grab().save(pictures + QStringLiteral("/users_panel_privileges.png"));
    }
}

// Opening a user fills the heading and asks for the results of users who
// sit exams; one's own record is shown locked, buttons included.
void test_bw_page_users_panel::opening_a_user()
{
    fixture f;
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    // The spy is in place before the first opening, because the count below covers both users.
    QSignalSpy live(&p, &bw_page_users::get_live_user_info);
    p.view_button_slot(QStringLiteral("u-ann"));
    QCOMPARE(p.individual_title_label->text(), QStringLiteral("Falee Lalee (alee)"));
    QCOMPARE(f.sent, QStringList{"<cmd>editor_get_user_results</cmd><bwid>u-ann</bwid>"});
    QVERIFY(p.individual_save_button->isEnabled() && row_open(p.individual_last_name)
            && row_open(p.individual_privileges_box));
    p.view_button_slot(QStringLiteral("u-dm"));
    // Opening u-dm sends no request for results, so the one for u-ann is still the only one. The
    // signal for live information has by then gone out for both.
    QCOMPARE(f.sent.size(), 1);
    QCOMPARE(live.size(), 2);
    p.view_button_slot(QStringLiteral("u-super"));
    QVERIFY(!p.individual_save_button->isEnabled() && !p.email_details_button->isEnabled()
            && !p.save_as_template_button->isEnabled());
    for (const bw_widget *row : {&p.individual_last_name, &p.individual_status, &p.individual_privileges_box})
        QVERIFY(!row_open(*row));
    QVERIFY(p.change_queue.isEmpty());
}

// Next and previous follow the table's rows and wrap; a user the table does
// not list cannot be stepped from.
void test_bw_page_users_panel::stepping_wraps_and_needs_a_listed_user()
{
    fixture f;
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    bw_table_view *table = p.users_table;
    const int last = table->rowCount() - 1;
    // With at least three rows, the first, the last and the one before the last are different
    // users, so the steps below cannot match by chance.
    QVERIFY(last >= 2);
    const auto id = [&p](int row) { return p.users_model->bwid(row); };
    const auto shown = [&p] { return p.shown_user.get_string(QStringLiteral("bwid")); };
    // Starting on the last row, next wraps to row 0, previous wraps back to the last, and a second
    // previous moves up by one without wrapping.
    p.view_button_slot(id(last));
    p.display_next_user(true);
    QCOMPARE(shown(), id(0));
    p.display_previous_user(true);
    QCOMPARE(shown(), id(last));
    p.display_previous_user(true);
    QCOMPARE(shown(), id(last - 1));

    p.find_last_name.line_edit->setText(QStringLiteral("lman"));
    p.find_users_slot();
    QCOMPARE(table->rowCount(), 2);
    // u-kim is opened although the find has left two other rows in the table. Stepping either way
    // must then leave the same user shown.
    p.view_button_slot(QStringLiteral("u-kim"));
    p.display_next_user(true);
    p.display_previous_user(true);
    QCOMPARE(shown(), QStringLiteral("u-kim"));
}

// A notice heard while the save question is open leaves the edits blocked:
// filling the next user's rows then queues no dates and extra times of its own.
void test_bw_page_users_panel::notice_during_save_question_queues_nothing()
{
    fixture f;
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    p.view_button_slot(QStringLiteral("u-ann"));
    edit(p, QStringLiteral("last_name"), QStringLiteral("Lee"));
    int asked = 0;
    const bw_question::hook previous = bw_question::ask;
    // The hook is shared by the whole program and this lambda refers to locals of the test. It is
    // put back before the first check that could return early, or a later question would call into
    // variables that are gone.
    bw_question::ask = [&](const bw_question::s_question &) {
        ++asked;
        // The notice arrives in the middle of view_button_slot, while u-ann's edit is still queued
        // and u-kim's rows are not yet filled.
        f.station_change(QStringLiteral("u-tutor"), {QStringLiteral("first_name")},
                         QStringLiteral("<first_name>Tom</first_name>"));
        // Answering No gives up the edit to u-ann and lets the opening of u-kim go on, which is
        // why the queue must be empty afterwards.
        return int(QMessageBox::No);
    };
    p.view_button_slot(QStringLiteral("u-kim"));
    bw_question::ask = previous;
    QCOMPARE(asked, 1);
    QCOMPARE(p.shown_user.get_string(QStringLiteral("bwid")), QStringLiteral("u-kim"));
    // Filling the date row sets this date in the control, which must not be mistaken for an edit
    // by the user.
    QCOMPARE(p.individual_date_of_birth.date_edit->date(), QDate(1900, 1, 1));
    QCOMPARE(f.queued(), QStringList());
    // Blocking the edits does not hold back the notice itself: the new first name has reached
    // column 2 of the table.
    QCOMPARE(p.users_model->text(f.row_of(QStringLiteral("u-tutor")), 2), QStringLiteral("Tom"));

    // The flag comes back as the notice found it, set or clear.
    for (const bool blocked : {true, false}) {
        // Both values are tried because code that simply set or cleared the flag at the end would
        // pass with one of them.
        p.block_edits = blocked;
        p.update_data({QStringLiteral("settings")}, {notice(QString(), {QStringLiteral("x")}, QString())});
        QCOMPARE(p.block_edits, blocked);
    }
}

// The station changes the shown user while a field of them is edited and not
// saved: the field and the user's row keep the edit, which is what a save
// sends; the fields not edited follow the station, and an edit back to the
// station's value withdraws the change.
void test_bw_page_users_panel::an_unsaved_edit_stands_over_a_station_change()
{
    fixture f;
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    p.view_button_slot(QStringLiteral("u-ann"));
    edit(p, QStringLiteral("last_name"), QStringLiteral("Typed"));
    QCOMPARE(f.queued(), QStringList{QStringLiteral("u-ann last_name Typed")});
    // Both names change in one notice, but only last_name has an edit waiting. The two fields are
    // thus treated differently within the same entry.
    f.station_change(QStringLiteral("u-ann"), {QStringLiteral("last_name"), QStringLiteral("first_name")},
                     QStringLiteral("<last_name>Elsewhere</last_name><first_name>Anna</first_name>"));
    QCOMPARE(p.individual_last_name.line_edit->text(), QStringLiteral("Typed"));
    QCOMPARE(p.users_model->text(f.row_of(QStringLiteral("u-ann")), 3), QStringLiteral("Typed"));
    QCOMPARE(p.individual_first_name.line_edit->text(), QStringLiteral("Anna"));
    QCOMPARE(p.users_model->text(f.row_of(QStringLiteral("u-ann")), 2), QStringLiteral("Anna"));
    QCOMPARE(f.queued(), QStringList{QStringLiteral("u-ann last_name Typed")});
    // The value typed is the one the station sent, not the Lalee stored at the log-on. The queue
    // empties only if the value compared against has followed the notice.
    edit(p, QStringLiteral("last_name"), QStringLiteral("Elsewhere"));
    QCOMPARE(f.queued(), QStringList());
}

// The shown user's rows, heading and the table follow the station; filling
// them queues nothing.
void test_bw_page_users_panel::notices_follow_the_shown_user()
{
    fixture f;
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    p.view_button_slot(QStringLiteral("u-ann"));
    // A right inside edit_rs is named in the tags by its path, edit_rs.read_only, while in the
    // data it sits as an element within edit_rs.
    f.station_change(QStringLiteral("u-ann"),
                     {"first_name", "status", "studentno", "dob", "edit_rs.read_only", "email_results_to",
                      "user_groups"},
                     QStringLiteral("<first_name>Anna</first_name><status>0</status><studentno>S9</studentno>"
                                    "<dob>19990101</dob><edit_rs><read_only>1</read_only></edit_rs>"
                                    "<email_results_to><e>zed</e><e>amy</e></email_results_to>"
                                    "<user_groups><g>g-1</g></user_groups>"));
    QCOMPARE(p.users_model->text(f.row_of(QStringLiteral("u-ann")), 2), QStringLiteral("Anna"));
    QCOMPARE(p.individual_first_name.line_edit->text(), QStringLiteral("Anna"));
    QCOMPARE(p.individual_title_label->text(), QStringLiteral("Anna Lalee (alee)"));
    QCOMPARE(p.individual_status.combo_box->currentData().toString(), QStringLiteral("0"));
    QCOMPARE(p.individual_student_number.line_edit->text(), QStringLiteral("S9"));
    QCOMPARE(p.individual_date_of_birth.date_edit->date(), QDate(1999, 1, 1));
    // The station sent zed before amy, and the panel shows amy in the first row: the addresses are
    // sorted for display, although an edit queues them in the order of their rows.
    QCOMPARE(p.individual_email_results.entry_list->item(0, 0)->text(), QStringLiteral("amy"));
    QCOMPARE(list_name(p.individual_user_groups_box, QStringLiteral("g-1")), QStringLiteral("One"));
    // Every row is checked, since the groups sent replace the old set: the ones stored before must
    // lose their ticks as g-1 gains its own.
    for (int row = 0; row < p.individual_user_groups_box.check_list->rowCount(); ++row) {
        const QString id = p.individual_user_groups_box.check_list->item(row, 0)->text();
        QCOMPARE(p.individual_user_groups_box.check_list->item(row, 1)->checkState(),
                 id == QLatin1String("g-1") ? Qt::Checked : Qt::Unchecked);
    }
    QTableWidget *privileges = p.individual_privileges_box.check_list;
    for (int row = 0; row < privileges->rowCount(); ++row)
        if (privileges->item(row, 0)->text() == QLatin1String("read_only"))
            QCOMPARE(privileges->item(row, 1)->checkState(), Qt::Checked);
    QVERIFY(p.change_queue.isEmpty());
    QVERIFY(!p.block_edits);
    // The cache follows the student number, so the find does too.
    p.find_student_number.line_edit->setText(QStringLiteral("s9"));
    // The small s9 has to find the stored S9, so the find disregards case.
    p.find_users_slot();
    QCOMPARE(p.users_table->rowCount(), 1);
}

// Groups, accounts, content and settings reach their lists; a create heard
// twice keeps one user; unknown tables and entries past the data are ignored.
void test_bw_page_users_panel::notices_beyond_users()
{
    fixture f;
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    p.view_button_slot(QStringLiteral("u-ann"));
    // Switched off by hand so that the check after the notices can tell that the page has switched
    // them on again.
    for (QPushButton *button : {p.save_button, p.individual_save_button})
        button->setEnabled(false);
    // Stored by the connection before it tells the pages.
    f.groups->amend_record(QStringLiteral("<bwid>g-1</bwid><name>Uno</name><account_id><a>ac-1</a></account_id>"));
    f.content->amend_record(QStringLiteral("<bwid>c-1</bwid><name>Final exam</name><status>1</status>"
                                           "<account_id><a>ac-1</a></account_id><candidate_access><available>"
                                           "see_individual_membership</available></candidate_access>"));
    // Kept in a variable because the same creation is told three times: once in the mixed batch,
    // then twice more in a batch of its own.
    const QString create = notice(QStringLiteral("u-new"), {"create"},
                                  QStringLiteral("<bwid>u-new</bwid><user_type>1</user_type><first_name>New</first_name>"
                                                 "<account_id>ac-3</account_id>"));
    // Tables and entries are matched by position, and there are eight tables for seven entries.
    // The seventh entry, the edit to u-ann, therefore belongs to content_edit, and the last
    // "users" has no entry at all. Adding or removing an item in one list shifts every pair after
    // it.
    p.update_data({"usergroups", "accounts", "accounts", "content_records", "settings", "users", "content_edit",
                   "users"},
                  {notice("g-1", {"name"}, "<name>Uno</name>"),
                   notice("ac-3", {"create"}, "<bwid>ac-3</bwid><name>Third</name>"),
                   notice("ac-2", {"name"}, "<name>Deuxieme</name>"),
                   notice("c-1", {"name", "status"}, "<name>Final exam</name><status>1</status>"),
                   notice(QString(), {"number_of_users_to_return_in_a_search"},
                          "<number_of_users_to_return_in_a_search>2</number_of_users_to_return_in_a_search>"),
                   create, notice("u-ann", {"first_name"}, "<first_name>Edited</first_name>")});
    QVERIFY(combo_texts(p.find_user_group).contains(QStringLiteral("Uno")));
    QVERIFY(combo_texts(p.global_edit_user_groups).contains(QStringLiteral("Uno")));
    QCOMPARE(list_name(p.individual_user_groups_box, QStringLiteral("g-1")), QStringLiteral("Uno"));
    // Each of these menus keeps its own items, so the new account and the renamed one are looked
    // for in all four.
    for (const bw_widget *row : {&p.find_accounts, &p.global_edit_account, &p.individual_accounts,
                                 &p.create_account_menu}) {
        QCOMPARE(combo_texts(*row).last(), QStringLiteral("Third"));
        QVERIFY(combo_texts(*row).contains(QStringLiteral("Deuxieme")));
    }
    QCOMPARE(p.account_names.value(QStringLiteral("ac-2")), QStringLiteral("Deuxieme"));
    QVERIFY(combo_texts(p.find_linked_content).contains(QStringLiteral("Final exam")));
    QCOMPARE(list_name(p.individual_linked_content_box, QStringLiteral("c-1")), QStringLiteral("Final exam"));
    QCOMPARE(p.content_list.first().status, 1);
    QCOMPARE(p.db_settings.get_int(QStringLiteral("number_of_users_to_return_in_a_search"), 0), 2);
    // The shown user's change came paired with a table this page ignores.
    QCOMPARE(p.individual_first_name.line_edit->text(), QStringLiteral("Falee"));
    QVERIFY(buttons_enabled(p));

    // The second entry is a changed copy, as replace works on a temporary and leaves create alone.
    // Only the first name contains "New" with a capital, so the id u-new stays the same.
    p.update_data({"users", "users"}, {create, QString(create).replace(QStringLiteral("New"), QStringLiteral("Newer"))});
    int found = 0;
    for (const s_user_details &user : std::as_const(p.user_list))
        if (user.bwid == QLatin1String("u-new")) {
            // Counting the matches, instead of stopping at the first, shows a user listed twice.
            // The one entry must carry Newer, the name told last.
            ++found;
            QCOMPARE(user.first_name, QStringLiteral("Newer"));
            QCOMPARE(p.account_names.value(user.account_id), QStringLiteral("Third"));
        }
    QCOMPARE(found, 1);
    QVERIFY(p.change_queue.isEmpty());
}

void test_bw_page_users_panel::notice_tags_are_bounded_data()
{
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QString>("first_name");
    QStringList filler;
    // With 499 filler tags, a first_name added next is the 500th. One more x in between makes it
    // the 501st, just past the limit.
    for (int i = 0; i < 499; ++i)
        filler << QStringLiteral("x%1").arg(i);
    QTest::newRow("one tag") << QStringList{"first_name"} << "Kit";
    QTest::newRow("an empty tag ends the walk") << QStringList{"last_name", "", "first_name"} << "Fkim";
    QTest::newRow("the 500th tag is read") << (QStringList(filler) << "first_name") << "Kit";
    QTest::newRow("the 501st is not") << (QStringList(filler) << "x" << "first_name") << "Fkim";
}

// An entry's tags are read up to the first empty one, and 500 at the most.
void test_bw_page_users_panel::notice_tags_are_bounded()
{
    QFETCH(QStringList, tags);
    QFETCH(QString, first_name);
    fixture f;
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    // The data holds new values for both names in every case, so the tags alone decide whether the
    // first name becomes Kit or stays Fkim.
    f.station_change(QStringLiteral("u-kim"), tags, "<first_name>Kit</first_name><last_name>Lee</last_name>");
    QCOMPARE(p.users_model->text(f.row_of(QStringLiteral("u-kim")), 2), first_name);
}

// A save disables the four buttons until the station's notice; a save the
// station never answers gives them back after the wait, and so does clear().
void test_bw_page_users_panel::save_buttons_come_back()
{
    fixture f;
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    // Opens u-ann afresh, queues one change and saves it. The save must return true and leave the
    // two save buttons off, which is the state that each way out below starts from.
    const auto save_one = [&] {
        p.view_button_slot(QStringLiteral("u-ann"));
        edit(p, QStringLiteral("address"), QStringLiteral("Mill Lane"));
        QVERIFY(p.check_for_save(false));
        QVERIFY(!p.save_button->isEnabled() && !p.individual_save_button->isEnabled());
    };
    save_one();
    QVERIFY(p.save_answer->timer->isActive());
    QCOMPARE(p.save_answer->timer->interval(), bw_save_wait::wait_time(bw_page_users::create_time_out));
    // Starting the timer again with one millisecond replaces the real interval checked just above,
    // so the time-out comes at once.
    p.save_answer->timer->start(1);
    QTRY_VERIFY(buttons_enabled(p));
    // Unanswered, the save is told and what it sent waits to be saved again.
    QCOMPARE(f.messages.last(), f.text("users_save_not_confirmed"));
    QCOMPARE(f.queued(), QStringList{"u-ann address Mill Lane"});
    // No new edit is made: the change put back in the queue by the time-out is what this second
    // save sends.
    QVERIFY(p.check_for_save(false));
    // Its notice answers nothing; the save's own answer does.
    p.update_data({QStringLiteral("users")}, {notice(QStringLiteral("u-ann"), {"address"}, "<address>Mill Lane</address>")});
    // The notice carries the very value that was saved, yet the wait goes on.
    QVERIFY(p.save_answer->timer->isActive());
    // The answer is tied to its save by the text of the request, which is why the last one sent is
    // handed back unchanged.
    p.data_available_slot(QLatin1String(bw_request_answer::answered), f.sent.last());
    QVERIFY(buttons_enabled(p));
    QVERIFY(!p.save_answer->timer->isActive());
    p.data_available_slot(QLatin1String(bw_request_answer::settled), f.sent.last());

    save_one();
    // The second save gets neither an answer nor a time-out. Clearing the page has to end the wait
    // by itself, with the timer stopped as well as the buttons back.
    p.clear();
    QVERIFY(buttons_enabled(p));
    QVERIFY(!p.save_answer->timer->isActive());
}

// A user created since log-on may sit in any free row of the table: the
// any-text find reads each user's record by its id.
void test_bw_page_users_panel::any_text_reads_by_id()
{
    fixture f;
    // Deleting a user before the log-on leaves a free row in the table, which the user added later
    // may take. Its place there then need not match its place in the page's list.
    f.users->delete_record(QStringLiteral("u-kim"));
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    const QString record = users_page::user("u-new", 1, "newbie", "ac-1",
                                            QStringLiteral("<other_line_1>zebra</other_line_1>"));
    // The record is stored before the page is told of it, since the any-text find goes back to the
    // stored record.
    f.users->amend_record(record);
    p.update_data({QStringLiteral("users")}, {notice(QStringLiteral("u-new"), {"create"}, record)});
    p.find_any_text.line_edit->setText(QStringLiteral("zebra"));
    bw_test::question_answerer answers(QMessageBox::Yes);
    p.find_users_slot();
    // This find asks once before it runs, and the Yes given here lets it go on to the one user
    // whose record holds zebra.
    QCOMPARE(answers.asked.size(), 1);
    QCOMPARE(p.users_table->rowCount(), 1);
    QCOMPARE(p.users_model->text(0, 0), QStringLiteral("u-new"));
}

// Twenty ticks: up from black, six at the top, down again, black at the
// end and the timer stopped.
void test_bw_page_users_panel::link_glow_runs_its_course()
{
    fixture f;
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    bw_page_users &p = *f.page;
    QVERIFY(p.results_heading && p.link_glow_timer);
    QCOMPARE(p.link_glow_timer->interval(), 220);
    // Starts from a known step with the timer running, so that the last tick can be seen to stop
    // it. The slot is called directly below, which spares the 4.4 seconds that twenty ticks of 220
    // milliseconds would take.
    p.link_glow_step = 0;
    p.link_glow_timer->start();
    QStringList seen;
    for (int tick = 0; tick < 20; ++tick) {
        p.link_glow_slot();
        // Skips the first eight characters of the style and keeps the six digits of the colour.
        seen << p.results_heading->styleSheet().mid(8, 6);
    }
    // Red moves by hexadecimal 20 a tick: seven values from 00 to c0, six times e0, and seven from
    // c0 down to 00, which makes the twenty.
    QCOMPARE(seen, (QStringList{"000000", "200000", "400000", "600000", "800000", "a00000", "c00000", "e00000",
                                "e00000", "e00000", "e00000", "e00000", "e00000", "c00000", "a00000", "800000",
                                "600000", "400000", "200000", "000000"}));
    QVERIFY(!p.link_glow_timer->isActive());
    // The step is back at 0 after the last tick, so the next start of the timer begins again from
    // black.
    QCOMPARE(p.link_glow_step, 0);
}

BW_TEST_MAIN(test_bw_page_users_panel)
void test_bw_page_users_panel::records_are_read_by_their_top_elements_data()
{
    // Where a record gives no usable number, the type is expected as 0 and the status as -2. Most
    // rows below rely on these two values.
    QTest::addColumn<QString>("record");
    QTest::addColumn<QStringList>("names");  // first, last, username
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("status");
    // The notes come first and hold a first name and a status of their own. Taking the first match
    // anywhere in the text would give N and 7 in place of F and 2.
    QTest::newRow("nested elements passed over")
        << "<notes><first_name>N</first_name><status>7</status></notes><bwid>u-x</bwid><first_name>F</first_name>"
           "<status>2</status>"
        << QStringList{"F", "", ""} << 0 << 2;
    QTest::newRow("the first of two") << "<bwid>u-x</bwid><first_name>A</first_name><first_name>B</first_name>"
                                      << QStringList{"A", "", ""} << 0 << -2;
    // An empty element still counts as the first of its tag, so the name stays empty and B is not
    // used in its place.
    QTest::newRow("an empty first is found") << "<bwid>u-x</bwid><first_name></first_name><first_name>B</first_name>"
                                             << QStringList{"", "", ""} << 0 << -2;
    // The last name has no closing tag and is left empty, but reading goes on just after its
    // opening tag, so the first name and username behind it are still found.
    QTest::newRow("an unclosed element passed over")
        << "<bwid>u-x</bwid><last_name>L<first_name>F</first_name><username>u</username>" << QStringList{"F", "", "u"}
        << 0 << -2;
    // Only the exact closing tag ends the value. The two lookalikes before it become part of the
    // username, and the last name after it is read as usual.
    QTest::newRow("closing tags that only begin alike")
        << "<bwid>u-x</bwid><username>a</usernames>b</username/></username><last_name>L</last_name>"
        << QStringList{"", "L", "a</usernames>b</username/>"} << 0 << -2;
    QTest::newRow("a '<' in a value") << "<bwid>u-x</bwid><last_name>a < b</last_name><first_name>F</first_name>"
                                      << QStringList{"F", "a < b", ""} << 0 << -2;
    // The blanks around 3 are ignored, while x is no number and gives the same -2 as a missing
    // status.
    QTest::newRow("numbers trimmed, or none")
        << "<bwid>u-x</bwid><user_type> 3 </user_type><status>x</status>" << QStringList{"", "", ""} << 3 << -2;
    // The closing tag lacks its final bracket, so the last name counts as unclosed and L is not
    // taken.
    QTest::newRow("cut short at the end") << "<bwid>u-x</bwid><first_name>F</first_name><last_name>L</last_name"
                                          << QStringList{"F", "", ""} << 0 << -2;
}

// A record is read for the list by its top elements, the first of each tag,
// nothing from within another: from the table's bytes at a log-on and from
// the text of a station's notice alike.
void test_bw_page_users_panel::records_are_read_by_their_top_elements()
{
    QFETCH(QString, record);
    QFETCH(QStringList, names);
    QFETCH(int, type);
    QFETCH(int, status);
    fixture f;
    // Stored before the log-on, so that the first check covers the reading from the table.
    f.users->amend_record(record);
    f.log_on(5, QStringLiteral("<bwid>u-super</bwid>"));
    const auto check = [&] {
        int found = 0;
        for (const s_user_details &user : std::as_const(f.page->user_list)) {
            if (user.bwid != QLatin1String("u-x"))
                continue;
            // The user must be listed exactly once on both passes: the creation told later has to
            // replace the entry from the log-on and not add a second one.
            ++found;
            QCOMPARE((QStringList{user.first_name, user.last_name, user.username}), names);
            QCOMPARE(user.user_type, type);
            QCOMPARE(user.status, status);
        }
        QCOMPARE(found, 1);
    };
    check();
    // The same record told by the station is read from its text.
    f.station_change(QStringLiteral("u-x"), {QStringLiteral("create")}, record);
    check();
}

#include "test_bw_page_users_panel.moc"

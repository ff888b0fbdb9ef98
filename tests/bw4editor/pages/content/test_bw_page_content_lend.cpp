/*
 * Drives the content page as an editor would, through its widgets, signals and slots, and checks
 * what lands in its change queue. Most tests build a page_fixture from records written as tagged
 * text, show one of them through show_on_station() and compare the text form that queued() makes
 * of the queue, so both the entries and their order count. Slots ending in _data supply the rows
 * for the slot of the same name, which fetches each column by name. The station's notices are
 * played in through the fixture to check that menus and rows follow them without queueing
 * anything. The last saving test runs the whole window against a station and reads the messages
 * that reached it.
 */
#include "bw_test_main.h"

#include "bw4editor/pages/content/bw_page_content.h"
#include "bw4editor/widgets/bw_refusal.h"
#include "bw_test_rows.h"
#include "bw_test_questions.h"
#include "bw_test_station.h"
#include "content_page_fixture.h"
#include "content_window_fixture.h"

// The shown record's lend switch and borrow menus, its weekday times and its
// links to external systems, on the shipped texts.
class test_bw_page_content_lend : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs the private slots as tests and pairs a slot with the one of the same name ending
    // in _data. Renaming one of a pair without the other leaves the test without its rows, and its
    // QFETCH calls then fail.
    void a_time_change_writes_the_sending_editors_field_data();
    void a_time_change_writes_the_sending_editors_field();
    void a_day_menu_writes_its_own_day();
    void link_texts_are_read_by_their_labels_data();
    void link_texts_are_read_by_their_labels();
    void shown_link_texts_read_back_to_themselves();
    void borrow_menus_list_the_lenders();
    void borrow_menus_show_by_kind_lending_and_level_data();
    void borrow_menus_show_by_kind_lending_and_level();
    void unticking_lend_releases_the_borrowers_and_ticking_again_keeps_them();
    void a_lend_notice_rebuilds_the_borrow_menus();
    void every_road_to_borrowing_drops_the_borrowed_edits_data();
    void every_road_to_borrowing_drops_the_borrowed_edits();
    void notices_show_in_their_own_rows_beside_pending_edits();
    void lending_times_and_links_saved_on_a_station_come_back();
};

using namespace content_page;

namespace {

// Every queued change as "bwid tag=value", in queue order.
QStringList queued(const bw_page_content &page)
{
    // One queue entry stands for one record and may carry several tags, so it can give several
    // strings: a record with two changed fields yields two lines with the same bwid in front.
    QStringList changes;
    for (const s_change &entry : page.change_queue) {
        const bw_string list(entry.change_list);
        // The position carries the walk through the list from one call to the next, and it starts
        // afresh for each entry. An empty tag marks the end of the list.
        long long position = 0;
        for (;;) {
            const QString tag = list.get_from_list(position, QStringLiteral("tag"));
            if (tag.isEmpty())
                break;
            // The value is looked up by the full tag, dots included, so "availability.mon_start"
            // reaches into the nested block. A field that was emptied still shows, as its tag with
            // nothing after the equals sign.
            changes << entry.bwid + QLatin1Char(' ') + tag + QLatin1Char('=') + entry.change_data.get_string(tag);
        }
    }
    return changes;
}

// A super user's page on a station, the record shown.
void show_on_station(page_fixture &fixture, const QString &bwid)
{
    // The log-on comes first and the live flag is up before the record is shown. The read-only
    // case further down needs another user, so it repeats these steps in the same order instead of
    // calling this helper.
    fixture.log_on(ut_super_user);
    fixture.page->editor_live_flag = true;
    fixture.show(bwid);
}

QStringList menu_entries(const bw_widget &row)
{
    // Each entry becomes "text/data", for example "Exam lender/c-L1". Comparing the pairs catches
    // a right name that carries the wrong bwid, as well as a wrong order or a doubled entry.
    QStringList entries;
    for (int i = 0; i < row.combo_box->count(); ++i)
        entries << row.combo_box->itemText(i) + QLatin1Char('/') + row.combo_box->itemData(i).toString();
    return entries;
}

QString notice(const QString &bwid, const QString &tag, const QString &value)
{
    // The tag serves both as the listed tag and as the element name, so this suits plain tags such
    // as lend_settings only. A dotted tag needs nested elements in the changed data, and the tests
    // write those notices out by hand.
    return QStringLiteral("<bwid>%1</bwid><tags_changed><tag>%2</tag></tags_changed>"
                          "<data_changed><%2>%3</%2></data_changed>")
        .arg(bwid, tag, value);
}

// Monday and Tuesday are set and Wednesday is left out on purpose, since the day menu test needs a
// day whose time editors start hidden. The times are kept as four digits without a colon, so 9:00
// is 0900.
const QString times = QStringLiteral("<availability><mon>2</mon><mon_start>0900</mon_start><mon_end>1700</mon_end>"
                                     "<tue>2</tue><tue_start>0800</tue_start><tue_end>1200</tue_end></availability>");

}  // namespace

void test_bw_page_content_lend::a_time_change_writes_the_sending_editors_field_data()
{
    // The values of each row below follow the order of these columns, and their types must match
    // exactly, which is why the empty result is spelled QStringList().
    QTest::addColumn<QString>("more");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<bool>("focus_elsewhere");
    QTest::addColumn<bool>("filling");
    QTest::addColumn<QStringList>("expected");
    // Shared by the rows where the change must get through, so they differ only in what surrounds
    // the edit.
    const QStringList half_past_nine{QStringLiteral("c-1 availability.mon_start=0930")};
    QTest::newRow("half past nine, nothing focused") << times << QTime(9, 30) << false << false << half_past_nine;
    // Focus on Tuesday's end editor must not turn Monday's change into Tuesday's.
    QTest::newRow("another day's editor focused") << times << QTime(9, 30) << true << false << half_past_nine;
    // While the page loads a record it sets its own editors, and those signals must not come back
    // as edits of the user.
    QTest::newRow("while the page fills") << times << QTime(9, 30) << false << true << QStringList();
    QTest::newRow("back to the stored time") << times << QTime(9, 0) << false << false << QStringList();
    // The editor is disabled in this row, but setTime() works on a disabled editor and still sends
    // its signal. The empty result therefore depends on the page turning the change down, not on
    // the widget.
    QTest::newRow("borrowed availability")
        << times + QStringLiteral("<availability_borrow>c-lender</availability_borrow>") << QTime(9, 30) << false
        << false << QStringList();
}

void test_bw_page_content_lend::a_time_change_writes_the_sending_editors_field()
{
    QFETCH(QString, more);
    QFETCH(QTime, time);
    QFETCH(bool, focus_elsewhere);
    QFETCH(bool, filling);
    QFETCH(QStringList, expected);
    // The lender is present in every row but matters only to the row that borrows, where c-1 names
    // it in availability_borrow.
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("Timed"), 1, 0, more),
                          content(QStringLiteral("c-lender"), QStringLiteral("Lender"), 1, 0,
                                  QStringLiteral("<lend_settings>1</lend_settings>"))});
    show_on_station(fixture, QStringLiteral("c-1"));
    bw_page_content &page = *fixture.page;
    // The day arrays are indexed by weekday: 1 is Monday, 2 Tuesday and 3 Wednesday. The object
    // name checked next is the very tag expected in the queue, which ties the sending editor to
    // its field.
    QTimeEdit *monday_start = page.individual_available_start[1].time_edit;
    QCOMPARE(monday_start->objectName(), QStringLiteral("availability.mon_start"));
    QCOMPARE(monday_start->time(), QTime(9, 0));
    QCOMPARE(monday_start->isEnabled(), !more.contains(QStringLiteral("availability_borrow")));
    // A widget can take the focus only in a visible, active window and on the current tab, so the
    // page is shown and the access tab chosen first. The window system activates a window in its
    // own time, hence the retrying check.
    if (focus_elsewhere) {
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page, bw_test::wait_ms));
        page.content_tabs->setCurrentIndex(bw_content_page_keys::access_tab_index);
        QTimeEdit *tuesday_end = page.individual_available_end[2].time_edit;
        page.activateWindow();
        tuesday_end->setFocus();
        QTRY_VERIFY(tuesday_end->hasFocus());
    }
    // The flag is raised by hand around this one change only. Left up, it would also swallow the
    // edits made afterwards.
    page.filling_widgets = filling;
    monday_start->setTime(time);
    page.filling_widgets = false;
    // Setting 9:00 on an editor that already shows 9:00 sends no signal, so without a detour this
    // row would prove nothing. Going to 10:15 queues 1015, and returning to the stored 0900 has to
    // take that entry out, not add a second one.
    if (time == QTime(9, 0)) {
        // Changed and changed back: the pending change goes again.
        monday_start->setTime(QTime(10, 15));
        QCOMPARE(queued(page), QStringList{QStringLiteral("c-1 availability.mon_start=1015")});
        monday_start->setTime(time);
    }
    QCOMPARE(queued(page), expected);
}

void test_bw_page_content_lend::a_day_menu_writes_its_own_day()
{
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("Timed"), 1, 0, times)});
    show_on_station(fixture, QStringLiteral("c-1"));
    bw_page_content &page = *fixture.page;
    QComboBox *wednesday = page.individual_available_day[3].combo_box;
    // The page is never put on screen here, so isVisible() would be false for every editor.
    // isHidden() tells whether the page itself has hidden this one.
    QVERIFY(page.individual_available_start[3].time_edit->isHidden());
    // Chosen with nothing focused: the menu itself names the day.
    wednesday->setCurrentIndex(wednesday->findData(QStringLiteral("2")));
    // The exact comparison also shows that choosing a day queues the day alone: no start or end
    // time is written along with it, although the time editors appear.
    QCOMPARE(queued(page), QStringList{QStringLiteral("c-1 availability.wed=2")});
    QVERIFY(!page.individual_available_start[3].time_edit->isHidden());
}

void test_bw_page_content_lend::link_texts_are_read_by_their_labels_data()
{
    QTest::addColumn<QString>("stored");  // the candidate's and tutor's blocks
    QTest::addColumn<int>("link");        // 0 access, 1 result, 2 amend
    QTest::addColumn<int>("role");        // the sending row's role
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("refused");  // a message tells why
    // Both calls contain colons and commas, the same characters that part the items of a shown
    // text. The block fills the access and result links and leaves amend empty, and the result is
    // stored as inactive with its call and accepted value in place.
    const QString candidate = QStringLiteral(
        "<candidate_access><external_approval>1</external_approval><external_host>exams.example.org</external_host>"
        "<external_system_name>Records</external_system_name><external_call>http://exams.example.org:8080/in?a=1,b=2"
        "</external_call><external_port>8080</external_port><external_id>X1</external_id><external_response_tag>ok"
        "</external_response_tag><external_yes_tag>yes</external_yes_tag><external_feedback_tag>fb"
        "</external_feedback_tag><external_result>0</external_result><external_result_call>http://r:81/x,y"
        "</external_result_call><external_result_yes_tag>done</external_result_yes_tag></candidate_access>");
    // The text in which the candidate's access link appears in its row: nine labels in a fixed
    // order, each followed by its stored value. The rows below replace one or two pieces of it, so
    // whatever is queued comes from those pieces alone.
    const QString shown_access = QStringLiteral(
        "Active:1,Host:exams.example.org,External System Name:Records,Call:http://exams.example.org:8080/in?a=1,b=2,"
        "Port:8080,Content ID:X1,Response Tag:ok,Yes Value:yes,Feedback Tag:fb");
    // Prefix of a queued change to the candidate's block. Rows sent from another role spell out
    // their own block name.
    const QString c = QStringLiteral("c-1 candidate_access.");

    // A stored call with ":" and "," stays whole while the host changes.
    QTest::newRow("host changed beside a url") << candidate << 0 << 0
                                                << QString(shown_access).replace(QStringLiteral("Host:exams.example.org"),
                                                                                 QStringLiteral("Host:10.0.0.5"))
                                                << QStringList{c + QStringLiteral("external_host=10.0.0.5")} << false;
    // The new call has a port, a colon in its path and a comma followed by plain text. All of it
    // up to the next label, "Port:", has to arrive as one value, so neither a bare comma nor a
    // bare colon may end it.
    QTest::newRow("a url with a port, a query and commas")
        << candidate << 0 << 0
        << QString(shown_access)
               .replace(QStringLiteral("Call:http://exams.example.org:8080/in?a=1,b=2"),
                        QStringLiteral("Call:https://h.example:8443/a:b?x=1,y=2,z"))
        << QStringList{c + QStringLiteral("external_call=https://h.example:8443/a:b?x=1,y=2,z")} << false;
    // Every value equals the stored one, and equal values are no change.
    QTest::newRow("the shown text unchanged") << candidate << 0 << 0 << shown_access << QStringList() << false;
    // Spaces at the ends go and a run of spaces inside shrinks to one: "  all   right " is queued
    // as "all right".
    QTest::newRow("spaces around and inside a value")
        << candidate << 0 << 0
        << QString(shown_access).replace(QStringLiteral("Yes Value:yes"), QStringLiteral("Yes Value:  all   right "))
        << QStringList{c + QStringLiteral("external_yes_tag=all right")} << false;
    // A label with nothing after it clears the field, and clearing counts as a change because X1
    // was stored.
    QTest::newRow("an emptied value") << candidate << 0 << 0
                                      << QString(shown_access).replace(QStringLiteral("Content ID:X1"),
                                                                       QStringLiteral("Content ID:"))
                                      << QStringList{c + QStringLiteral("external_id=")} << false;
    // Nothing is stored for the tutor, so the seven labels left empty match what is there and only
    // Active and Host are queued. Role 1 puts them under tutor_access.
    QTest::newRow("typed on the tutor's row") << QString() << 0 << 1
                                             << QStringLiteral("Active:1,Host:h,External System Name:,Call:,Port:,"
                                                               "Content ID:,Response Tag:,Yes Value:,Feedback Tag:")
                                             << QStringList{QStringLiteral("c-1 tutor_access.external_approval=1"),
                                                            QStringLiteral("c-1 tutor_access.external_host=h")}
                                             << false;
    // With no labels at all, nine items are matched to the fields by their place: 1 is the
    // approval, h2 the host, and so on to f, the feedback tag. The spaces around h2 are dropped.
    // Role 2 writes to learning_manager_access.
    QTest::newRow("bare values by position")
        << QString() << 0 << 2 << QStringLiteral("1, h2 ,n,c,99,i,r,y,f")
        << QStringList{QStringLiteral("c-1 learning_manager_access.external_approval=1"),
                       QStringLiteral("c-1 learning_manager_access.external_host=h2"),
                       QStringLiteral("c-1 learning_manager_access.external_system_name=n"),
                       QStringLiteral("c-1 learning_manager_access.external_call=c"),
                       QStringLiteral("c-1 learning_manager_access.external_port=99"),
                       QStringLiteral("c-1 learning_manager_access.external_id=i"),
                       QStringLiteral("c-1 learning_manager_access.external_response_tag=r"),
                       QStringLiteral("c-1 learning_manager_access.external_yes_tag=y"),
                       QStringLiteral("c-1 learning_manager_access.external_feedback_tag=f")}
        << false;
    // One item short of nine, no place can be relied on, so the text as a whole is left alone. No
    // message appears either, since a text may well be incomplete while it is still being typed.
    QTest::newRow("eight bare items") << QString() << 0 << 0 << QStringLiteral("1,h,n,c,99,i,r,y") << QStringList()
                                      << false;
    // The result text ends in a comma, which must not become part of the accepted value "done".
    // Call and accepted value equal the stored ones, so only Active, going from 0 to 1, is queued.
    QTest::newRow("a result text with its closing comma")
        << candidate << 1 << 0 << QStringLiteral("Active:1,Call:http://r:81/x,y,Accepted Value:done,")
        << QStringList{c + QStringLiteral("external_result=1")} << false;
    // No amend link is stored, so all three fields are new. The comma within the query stays in
    // the call, while the one before "Accepted Value:" ends it.
    QTest::newRow("an amend url") << QString() << 2 << 0
                                  << QStringLiteral("Active:1,Call:http://a:82/amend?u=1,v=2,Accepted Value:ok,")
                                  << QStringList{c + QStringLiteral("external_amend=1"),
                                                 c + QStringLiteral("external_amend_call=http://a:82/amend?u=1,v=2"),
                                                 c + QStringLiteral("external_amend_yes_tag=ok")}
                                  << false;
    // A result text has three items; two bare ones are passed over in silence, like the eight bare
    // items of an access text.
    QTest::newRow("a result text of two items") << QString() << 1 << 0 << QStringLiteral("1,x") << QStringList()
                                                << false;
    // The users page calls out with host and port: only sound ones are kept.
    const auto host_and_port = [&](const QString &host, const QString &port) {
        // The labels are part of the searched text because the stored call also contains
        // "exams.example.org" and "8080". Replacing the bare values would change the call too and
        // queue an unexpected external_call.
        return QString(shown_access)
            .replace(QStringLiteral("Host:exams.example.org"), QStringLiteral("Host:") + host)
            .replace(QStringLiteral("Port:8080"), QStringLiteral("Port:") + port);
    };
    // An address made of colons is a sound host although a colon also ends each label. Port 1 is
    // the lowest one accepted.
    QTest::newRow("ipv6 address and port 1") << candidate << 0 << 0 << host_and_port(QStringLiteral("::1"), QStringLiteral("1"))
                                             << QStringList{c + QStringLiteral("external_host=::1"),
                                                            c + QStringLiteral("external_port=1")}
                                             << false;
    // 65535 is the highest port accepted, and a hyphen is allowed inside a name.
    QTest::newRow("port 65535, a hyphenated name")
        << candidate << 0 << 0 << host_and_port(QStringLiteral("exam-host.example.org"), QStringLiteral("65535"))
        << QStringList{c + QStringLiteral("external_host=exam-host.example.org"),
                       c + QStringLiteral("external_port=65535")}
        << false;
    // The port stays at the stored 8080, so with the host refused nothing at all is left to queue.
    // The next two rows are built the same way.
    QTest::newRow("a host with a path") << candidate << 0 << 0
                                        << host_and_port(QStringLiteral("h/x"), QStringLiteral("8080")) << QStringList()
                                        << true;
    QTest::newRow("a host with a space") << candidate << 0 << 0
                                         << host_and_port(QStringLiteral("a b"), QStringLiteral("8080"))
                                         << QStringList() << true;
    // The hyphen stands at the end of "h", the part before the dot, so each part of a name is
    // judged and not just the end of the whole.
    QTest::newRow("a name ending in a hyphen") << candidate << 0 << 0
                                               << host_and_port(QStringLiteral("h-.org"), QStringLiteral("8080"))
                                               << QStringList() << true;
    // One below the lowest port accepted; the host equals the stored one, so only the port is
    // tried here.
    QTest::newRow("port 0") << candidate << 0 << 0 << host_and_port(QStringLiteral("exams.example.org"), QStringLiteral("0"))
                            << QStringList() << true;
    // One above the highest port. Squeezed into sixteen bits it would turn into 0, so the range
    // has to be checked on the full number.
    QTest::newRow("port 65536") << candidate << 0 << 0
                                << host_and_port(QStringLiteral("exams.example.org"), QStringLiteral("65536"))
                                << QStringList() << true;
    // A service name is no port: only digits will do.
    QTest::newRow("a port in words") << candidate << 0 << 0
                                     << host_and_port(QStringLiteral("exams.example.org"), QStringLiteral("http"))
                                     << QStringList() << true;
    // Each field is judged by itself. The sound host is queued while the port -5 is refused with a
    // message, so a row can expect a change and a refusal together.
    QTest::newRow("a bad port beside a good host")
        << candidate << 0 << 0 << host_and_port(QStringLiteral("new.example.org"), QStringLiteral("-5"))
        << QStringList{c + QStringLiteral("external_host=new.example.org")} << true;
    // "fb" occurs once in the text, as the feedback value, so nothing else is altered. This
    // refusal is shown beside the field and not in the message window, which the test tells apart
    // by the brackets.
    QTest::newRow("angle brackets") << candidate << 0 << 0
                                    << QString(shown_access).replace(QStringLiteral("fb"), QStringLiteral("<b>"))
                                    << QStringList() << true;
}

void test_bw_page_content_lend::link_texts_are_read_by_their_labels()
{
    QFETCH(QString, stored);
    QFETCH(int, link);
    QFETCH(int, role);
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    QFETCH(bool, refused);
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("Linked"), 1, 0, stored)});
    show_on_station(fixture, QStringLiteral("c-1"));
    bw_page_content &page = *fixture.page;
    // The order of the three rows is the meaning of the link column, and each of them is an array
    // over the roles, so rows[2][0] is the candidate's amend link.
    bw_widget *rows[3] = {page.individual_ca_external_access, page.individual_ca_external_result,
                          page.individual_ca_external_amend};
    QLineEdit *edit = rows[link][role].line_edit;
    QVERIFY(edit->isEnabled());
    // The visible sub-tab stays the candidate's: the sending row names the role.
    page.individual_access_tabs.tab_widget->setCurrentIndex(0);
    // setText() does not send textEdited(), which Qt keeps for changes made by the user, so the
    // signal is sent by hand. The text is set as well, to leave the editor as it would be after
    // typing.
    edit->setText(typed);
    emit edit->textEdited(typed);
    QCOMPARE(queued(page), expected);
    // Told in the message window, or, for an angle bracket, beside the field being typed in.
    const bool brackets = bw_refusal::holds_angle_bracket(typed);
    // The note has to be there exactly when the text holds a bracket, so a note on an acceptable
    // text fails too.
    QCOMPARE(bw_refusal::note(edit) != nullptr, brackets);
    // Checked both ways: a refused text must be told in one of the two places, and an accepted or
    // merely incomplete one must leave the message window empty.
    QCOMPARE(!fixture.shown.isEmpty() || brackets, refused);
    // A blank message, or one starting with a space, would mean that a piece of its text came out
    // empty.
    for (const QString &message : std::as_const(fixture.shown))
        QVERIFY2(!message.trimmed().isEmpty() && !message.startsWith(QLatin1Char(' ')), qPrintable(message));
}

void test_bw_page_content_lend::shown_link_texts_read_back_to_themselves()
{
    // Some fields are left out so that the shown texts have gaps. An access_borrow of 0 says that
    // the record uses its own settings, which keeps its links editable.
    const QString tutor = QStringLiteral(
        "<tutor_access><external_approval>1</external_approval><external_host>h.example</external_host>"
        "<external_call>http://h.example:9000/c?p=1,q=2</external_call><external_port>9000</external_port>"
        "<external_amend>1</external_amend><external_amend_call>https://h.example/amend:now</external_amend_call>"
        "</tutor_access><access_borrow>0</access_borrow>");
    // c-20 borrows from c-1000, which is not among the records. Naming a lender is enough to lock
    // its links, whether or not that lender can be found.
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("Linked"), 1, 0, tutor),
                          content(QStringLiteral("c-20"), QStringLiteral("Borrows access"), 1, 0,
                                  QStringLiteral("<access_borrow>c-1000</access_borrow>"))});
    show_on_station(fixture, QStringLiteral("c-1"));
    bw_page_content &page = *fixture.page;
    // A field with nothing stored still shows its label, which keeps all nine labels in the text
    // for reading it back.
    QCOMPARE(page.individual_ca_external_access[1].line_edit->text(),
             QStringLiteral("Active:1,Host:h.example,External System Name:,Call:http://h.example:9000/c?p=1,q=2,"
                            "Port:9000,Content ID:,Response Tag:,Yes Value:,Feedback Tag:"));
    // The amend and result texts close with a comma and the access text does not. The reader has
    // to cope with both endings.
    QCOMPARE(page.individual_ca_external_amend[1].line_edit->text(),
             QStringLiteral("Active:1,Call:https://h.example/amend:now,Accepted Value:,"));
    // With nothing stored, Active is shown empty and not as 0; the difference matters, because a 0
    // read back would count as a change.
    QCOMPARE(page.individual_ca_external_result[0].line_edit->text(),
             QStringLiteral("Active:,Call:,Accepted Value:,"));
    // Filling the rows must not queue anything by itself, or the loop below would start from a
    // queue that is already wrong.
    QVERIFY(page.change_queue.isEmpty());
    // Each shown text, sent back as typed, changes nothing.
    for (bw_widget *rows : {page.individual_ca_external_access, page.individual_ca_external_result,
                            page.individual_ca_external_amend})
        for (int role = 0; role < 3; ++role) {
            // Nine texts are sent back, three links for three roles, and the queue is compared
            // once at the end. One field that does not survive the round trip is enough to fail.
            QLineEdit *edit = rows[role].line_edit;
            emit edit->textEdited(edit->text());
        }
    QCOMPARE(queued(page), QStringList());

    // A record that borrows its access settings shows its links still.
    page.view_button_slot(QStringLiteral("c-20"));
    for (int role = 0; role < 3; ++role)
        QVERIFY(!page.individual_ca_external_access[role].line_edit->isEnabled());
    // These nine bare items would be taken by position on a record with its own settings. The
    // empty queue therefore shows that the borrowed row itself turns the edit down, since a
    // disabled editor can still be made to send the signal.
    emit page.individual_ca_external_access[0].line_edit->textEdited(QStringLiteral("1,h,n,c,99,i,r,y,f"));
    QCOMPARE(queued(page), QStringList());
}

void test_bw_page_content_lend::borrow_menus_list_the_lenders()
{
    const auto lend = [](const char *value, const QString &more = QString()) {
        return QStringLiteral("<lend_settings>") + QLatin1String(value) + QStringLiteral("</lend_settings>") + more;
    };
    // Each record tries one rule. c-L1 and c-L2 lend with 1 and 2; c-N has 0; c-C and c-M have
    // lending on but are a course and a message, kinds that are not offered. The shown c-B borrows
    // once from a lender and once from c-N, which does not lend.
    page_fixture fixture({content(QStringLiteral("c-L1"), QStringLiteral("Exam lender"), 1, 0, lend("1")),
                          content(QStringLiteral("c-C"), QStringLiteral("Course"), 0, 0, lend("1")),
                          content(QStringLiteral("c-L2"), QStringLiteral("Survey lender"), 2, 0, lend("2")),
                          content(QStringLiteral("c-N"), QStringLiteral("Not lending"), 1, 0, lend("0")),
                          content(QStringLiteral("c-M"), QStringLiteral("Message"), 4, 0, lend("1")),
                          content(QStringLiteral("c-B"), QStringLiteral("Borrower"), 3, 0,
                                  QStringLiteral("<availability_borrow>c-L1</availability_borrow>"
                                                 "<access_borrow>c-N</access_borrow>"))});
    show_on_station(fixture, QStringLiteral("c-B"));
    bw_page_content &page = *fixture.page;
    // Filled twice in a row: a refill has to start from an empty menu, or each lender would be
    // listed twice.
    page.populate_borrow_menus();
    page.populate_borrow_menus();
    // The entry with data 0 stands for the record's own settings and comes first. The lenders
    // follow, each with its bwid as data, which is what a borrow field stores.
    const QStringList expected{QStringLiteral("Its own settings/0"), QStringLiteral("Exam lender/c-L1"),
                               QStringLiteral("Survey lender/c-L2")};
    for (bw_widget *menu : {&page.individual_availability_borrow, &page.individual_access_borrow,
                            &page.individual_advanced_borrow, &page.individual_pass_categories_borrow,
                            &page.individual_pass_rules_borrow, &page.individual_options_and_buttons_borrow})
        QCOMPARE(menu_entries(*menu), expected);
    QCOMPARE(page.individual_availability_borrow.combo_box->currentData().toString(), QStringLiteral("c-L1"));
    // A record that no longer lends is no entry: nothing is chosen.
    QCOMPARE(page.individual_access_borrow.combo_box->currentIndex(), -1);
    // A record without the borrow field is taken to use its own settings, unlike one that names a
    // record no longer lending.
    QCOMPARE(page.individual_pass_rules_borrow.combo_box->currentData().toString(), QStringLiteral("0"));
    // Emptying and refilling a combo box changes its current index, and those changes must not be
    // taken for a choice. The unmatched access_borrow keeps its stored value as well and is not
    // quietly set to 0.
    QVERIFY(page.change_queue.isEmpty());
}

void test_bw_page_content_lend::borrow_menus_show_by_kind_lending_and_level_data()
{
    // An empty lend text means that the record has no lend field at all, which is a different case
    // from a stored 0.
    QTest::addColumn<int>("c_type");
    QTest::addColumn<QString>("lend");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("exam at level 4") << 1 << "0" << 4 << false;
    QTest::newRow("lesson with no lend field") << 3 << "" << 4 << false;
    // Only the exact value 1 takes the menus away, since a record that lends does not borrow.
    QTest::newRow("a lending exam") << 1 << "1" << 4 << true;
    // Elsewhere a record with 2 is listed among the lenders, yet its own menus stay: for
    // borrowing, 2 does not count as lending.
    QTest::newRow("lend 2 still borrows") << 2 << "2" << 4 << false;
    // Kept in a byte, a value past one is still neither lending nor not.
    QTest::newRow("lend 257 still borrows") << 2 << "257" << 4 << false;
    // The same exam as in the first row, one level lower: the menus need level 4.
    QTest::newRow("exam at level 3") << 1 << "0" << 3 << true;
    // Courses and messages get no borrow menus, even at the level that shows them for the other
    // kinds.
    QTest::newRow("course") << 0 << "0" << 4 << true;
    QTest::newRow("message") << 4 << "0" << 4 << true;
}

void test_bw_page_content_lend::borrow_menus_show_by_kind_lending_and_level()
{
    QFETCH(int, c_type);
    QFETCH(QString, lend);
    QFETCH(int, level);
    QFETCH(bool, hidden);
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("Shown"), c_type, 0,
                                  lend.isEmpty() ? QString()
                                                 : QStringLiteral("<lend_settings>%1</lend_settings>").arg(lend))});
    show_on_station(fixture, QStringLiteral("c-1"));
    bw_page_content &page = *fixture.page;
    // The level is set directly and then applied. Reading it back afterwards makes sure that
    // individual_hide_show() has not moved it, so each row is judged at the level it names.
    page.individual_display_level = level;
    page.individual_hide_show();
    QCOMPARE(page.individual_display_level, level);
    for (bw_widget *menu : {&page.individual_availability_borrow, &page.individual_access_borrow,
                            &page.individual_advanced_borrow, &page.individual_pass_categories_borrow,
                            &page.individual_pass_rules_borrow, &page.individual_options_and_buttons_borrow}) {
        // Menu and caption have to go together, or a caption would be left standing beside an
        // empty space.
        QCOMPARE(menu->combo_box->isHidden(), hidden);
        QCOMPARE(menu->caption->isHidden(), hidden);
    }
}

void test_bw_page_content_lend::unticking_lend_releases_the_borrowers_and_ticking_again_keeps_them()
{
    // c-B3 is the trap: it mentions c-L in its description and borrows from c-L2, whose bwid
    // begins with the same letters. Finding borrowers by searching for the text c-L would release
    // it wrongly, so the borrow fields have to be compared whole.
    page_fixture fixture(
        {content(QStringLiteral("c-L"), QStringLiteral("Lender"), 1, 1,
                 QStringLiteral("<lend_settings>1</lend_settings><access_borrow>0</access_borrow>")),
         content(QStringLiteral("c-B1"), QStringLiteral("Borrows twice"), 1, 0,
                 QStringLiteral("<availability_borrow>c-L</availability_borrow><access_borrow>c-L</access_borrow>")),
         content(QStringLiteral("c-B2"), QStringLiteral("Borrows rules"), 2, 0,
                 QStringLiteral("<pass_rules_borrow>c-L</pass_rules_borrow>")),
         content(QStringLiteral("c-B3"), QStringLiteral("Mentions it"), 1, 0,
                 QStringLiteral("<description>like c-L</description><access_borrow>c-L2</access_borrow>")),
         content(QStringLiteral("c-X"), QStringLiteral("Will lend"), 1, 0,
                 QStringLiteral("<availability_borrow>c-L</availability_borrow><access_borrow>0</access_borrow>"))});
    show_on_station(fixture, QStringLiteral("c-L"));
    bw_page_content &page = *fixture.page;
    QCheckBox *lend = page.individual_lend_settings.check_box;
    QVERIFY(lend->isChecked());
    QVERIFY(lend->isEnabled());

    lend->setChecked(false);
    // The lender's own change comes first, then the borrowers in record order. c-B1 borrows twice
    // and so gets two releases, while c-B3 gets none.
    QCOMPARE(queued(page), (QStringList{QStringLiteral("c-L lend_settings=0"),
                                        QStringLiteral("c-B1 availability_borrow=0"),
                                        QStringLiteral("c-B1 access_borrow=0"),
                                        QStringLiteral("c-B2 pass_rules_borrow=0"),
                                        QStringLiteral("c-X availability_borrow=0")}));
    // Lending again before a save: the borrowers keep borrowing.
    lend->setChecked(true);
    // Both halves are undone: the lend switch is back at its stored 1, and the four releases that
    // unticking had queued are withdrawn with it.
    QCOMPARE(queued(page), QStringList());

    // A record that starts lending stops borrowing.
    page.view_button_slot(QStringLiteral("c-X"));
    QVERIFY(!page.individual_lend_settings.check_box->isChecked());
    page.individual_lend_settings.check_box->setChecked(true);
    // c-X borrows its availability only. Its access_borrow is already 0, so no release is queued
    // for it.
    QCOMPARE(queued(page), (QStringList{QStringLiteral("c-X lend_settings=1"),
                                        QStringLiteral("c-X availability_borrow=0")}));

    // A read-only user queues nothing.
    page_fixture reader({content(QStringLiteral("c-L"), QStringLiteral("Lender"), 1, 1,
                                 QStringLiteral("<lend_settings>1</lend_settings>")),
                         content(QStringLiteral("c-B"), QStringLiteral("Borrower"), 1, 0,
                                 QStringLiteral("<access_borrow>c-L</access_borrow>"))});
    // The read-only mark belongs to the account, so it is given at log-on and is in force before
    // the record is shown.
    reader.log_on(ut_super_user, user(QStringLiteral("ac-1"), QStringLiteral("<read_only>1</read_only>")));
    reader.page->editor_live_flag = true;
    reader.show(QStringLiteral("c-L"));
    QVERIFY(!reader.page->individual_lend_settings.check_box->isEnabled());
    // The switch is disabled and cannot be clicked, so the slot is called directly with 0, the
    // unticked state. c-B borrows from this record, so there is a release that would be queued if
    // the slot did not stop for the user.
    reader.page->ic_lend_settings_slot(0);
    QVERIFY(reader.page->change_queue.isEmpty());
}

void test_bw_page_content_lend::a_lend_notice_rebuilds_the_borrow_menus()
{
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("Shown"), 1, 0),
                          content(QStringLiteral("c-2"), QStringLiteral("Other"), 1, 0)});
    // The borrow menus appear at level 4 only. Without it they would be hidden from the start, and
    // the check at the end that lending hides them would mean nothing.
    fixture.page->individual_display_level = 4;
    show_on_station(fixture, QStringLiteral("c-1"));
    bw_page_content &page = *fixture.page;
    page.individual_hide_show();
    // The starting point: nobody lends yet, so the only entry is the record's own settings.
    QCOMPARE(menu_entries(page.individual_access_borrow), QStringList{QStringLiteral("Its own settings/0")});
    QVERIFY(!page.individual_access_borrow.combo_box->isHidden());

    // Another record starts lending: it is offered at once.
    fixture.station_change({QStringLiteral("content_records")},
                     {notice(QStringLiteral("c-2"), QStringLiteral("lend_settings"), QStringLiteral("1"))});
    QCOMPARE(menu_entries(page.individual_access_borrow),
             (QStringList{QStringLiteral("Its own settings/0"), QStringLiteral("Other/c-2")}));
    // Rebuilding the menu must bring back the earlier choice and not leave the box empty or on the
    // new lender.
    QCOMPARE(page.individual_access_borrow.combo_box->currentData().toString(), QStringLiteral("0"));
    // A lend setting of 256 is not "no": the other record is still offered.
    fixture.station_change({QStringLiteral("content_records")},
                     {notice(QStringLiteral("c-2"), QStringLiteral("lend_settings"), QStringLiteral("256"))});
    // Cut down to a byte, 256 would read as 0 and the entry would vanish. The notice before this
    // one had set 1, so the entry has to survive the change.
    QCOMPARE(menu_entries(page.individual_access_borrow),
             (QStringList{QStringLiteral("Its own settings/0"), QStringLiteral("Other/c-2")}));
    // The shown record starts lending: its own menus go.
    fixture.station_change({QStringLiteral("content_records")},
                     {notice(QStringLiteral("c-1"), QStringLiteral("lend_settings"), QStringLiteral("1"))});
    // The three entries are the own settings, Other and the shown record itself, which now lends
    // too. The list does not leave the shown record out; hiding the menus keeps it from being
    // chosen as its own lender.
    QCOMPARE(menu_entries(page.individual_access_borrow).size(), 3);
    QVERIFY(page.individual_access_borrow.combo_box->isHidden());
    // Three notices have changed records and menus by now, and none of that is an edit of this
    // user.
    QVERIFY(page.change_queue.isEmpty());
}

void test_bw_page_content_lend::notices_show_in_their_own_rows_beside_pending_edits()
{
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("Shown"), 1, 0, times),
                          content(QStringLiteral("c-1000"), QStringLiteral("Lender"), 1, 0,
                                  QStringLiteral("<lend_settings>1</lend_settings>"))});
    show_on_station(fixture, QStringLiteral("c-1"));
    bw_page_content &page = *fixture.page;
    // An edit waits: the record is not shown again whole.
    page.individual_text_change(QStringLiteral("sort_order"), QStringLiteral("7"));
    // Kept for comparison, because the notice below touches the tutor's link only and the
    // candidate's row has to stay as it is.
    const QString candidate_before = page.individual_ca_external_access[0].line_edit->text();
    const QString records = QStringLiteral("content_records");
    // The two lists run side by side, one table name for each notice. Wednesday's day and start
    // time come as separate notices: the day brings the time editors into view and the start time
    // then fills one of them.
    fixture.station_change({records, records, records, records},
                     {notice(QStringLiteral("c-1"), QStringLiteral("pass_rules_borrow"), QStringLiteral("c-1000")),
                      QStringLiteral("<bwid>c-1</bwid><tags_changed><tag>tutor_access.external_port</tag>"
                                     "</tags_changed><data_changed><tutor_access><external_port>9</external_port>"
                                     "</tutor_access></data_changed>"),
                      QStringLiteral("<bwid>c-1</bwid><tags_changed><tag>availability.wed</tag></tags_changed>"
                                     "<data_changed><availability><wed>2</wed></availability></data_changed>"),
                      QStringLiteral("<bwid>c-1</bwid><tags_changed><tag>availability.wed_start</tag>"
                                     "</tags_changed><data_changed><availability><wed_start>0930</wed_start>"
                                     "</availability></data_changed>")});
    // The waiting edit is still there and still alone: the notices have neither dropped it nor
    // added their own values to the queue.
    QCOMPARE(queued(page), QStringList{QStringLiteral("c-1 sort_order=7")});
    QCOMPARE(page.individual_pass_rules_borrow.combo_box->currentData().toString(), QStringLiteral("c-1000"));
    // Only the port was sent, so it appears among otherwise empty labels, in the row of the role
    // named by the tag.
    QCOMPARE(page.individual_ca_external_access[1].line_edit->text(),
             QStringLiteral("Active:,Host:,External System Name:,Call:,Port:9,Content ID:,Response Tag:,Yes Value:,"
                            "Feedback Tag:"));
    QCOMPARE(page.individual_ca_external_access[0].line_edit->text(), candidate_before);
    QCOMPARE(page.individual_available_day[3].combo_box->currentIndex(), 2);
    // The notice's 0930 reaches the start editor of the same day, and the day's own notice has
    // made that editor visible.
    QCOMPARE(page.individual_available_start[3].time_edit->time(), QTime(9, 30));
    QVERIFY(!page.individual_available_start[3].time_edit->isHidden());
}

// The real main window against the stand-in station: the lender stops
// lending, a time and a link are typed, one save, and the sync brings it back.
// BW_CONTENT_PNG_DIR names a folder for pictures of the view and access tabs.
void test_bw_page_content_lend::lending_times_and_links_saved_on_a_station_come_back()
{
    // The station has to be running before records can be created on it, and the records have to
    // exist before the window connects to its port.
    bw_test::station station;
    QVERIFY(station.started());
    QVERIFY(station.create(QStringLiteral("content_records"),
                           QStringLiteral("<bwid>c-70</bwid><name>Lender exam</name><c_type>1</c_type><status>0</status>"
                                          "<account_id><a>ac-1</a></account_id><lend_settings>1</lend_settings>"
                                          "<availability><mon>2</mon><mon_start>0900</mon_start><mon_end>1700</mon_end>"
                                          "</availability>")));
    // The borrower takes two groups of settings from the lender, so a single click on the lend
    // switch has to produce two releases.
    QVERIFY(station.create(QStringLiteral("content_records"),
                           QStringLiteral("<bwid>c-71</bwid><name>Borrower exam</name><c_type>1</c_type><status>0</status>"
                                          "<account_id><a>ac-1</a></account_id><lend_settings>0</lend_settings>"
                                          "<availability_borrow>c-70</availability_borrow>"
                                          "<access_borrow>c-70</access_borrow>")));
    content_window::station_window fixture;
    // Installed before the window opens, so that a question box cannot hold up the test. It also
    // keeps what was asked, which is counted further down.
    bw_test::question_answerer answers(QMessageBox::Yes);
    QVERIFY(fixture.open(station.port()));
    bw_page_content *page = fixture.content_page();
    QVERIFY(page);
    // Finding a record does not settle which tab is in front, so the view tab is chosen each time.
    // The result is returned so that the caller can fail at its own step.
    const auto open = [page](const QString &name) {
        const bool shown = content_window::show_found(page, name, name);
        page->content_tabs->setCurrentIndex(bw_content_page_keys::view_tab_index);
        return shown;
    };
    QVERIFY(open(QStringLiteral("Borrower exam")));
    // Each click raises the level by one step until the button disables itself at the top. The
    // level checked next, 4, is the one that shows the borrow menus.
    while (page->individual_show_button->isEnabled())
        QTest::mouseClick(page->individual_show_button, Qt::LeftButton);
    QCOMPARE(page->individual_display_level, 4);
    QVERIFY(page->individual_availability_borrow.combo_box->isVisible());
    QCOMPARE(page->individual_availability_borrow.combo_box->currentText(), QStringLiteral("Lender exam"));
    content_window::picture(fixture.window.get(), page, 1, QStringLiteral("lend_borrower_view"));

    QVERIFY(open(QStringLiteral("Lender exam")));
    QCheckBox *lend = page->individual_lend_settings.check_box;
    QVERIFY(lend->isVisible() && lend->isEnabled() && lend->isChecked());
    QVERIFY(!page->individual_availability_borrow.combo_box->isVisible());
    content_window::picture(fixture.window.get(), page, 1, QStringLiteral("lend_lender_view"));
    // The click is aimed near the left edge, where the tick box is drawn. A click in the middle,
    // which is the default, can fall beside the label when the widget is stretched wide, and a
    // check box ignores that.
    QTest::mouseClick(lend, Qt::LeftButton, {}, QPoint(8, lend->height() / 2));
    QVERIFY(!lend->isChecked());
    // Gives the message with this number, counting from one, or an empty text while it has not
    // arrived, which lets callers poll it. The count goes up only on matching lines. The prefix
    // "content_change " is 15 characters long, so mid(15) is the encoded message itself.
    const auto content_change = [&station](int number) {
        QString arrived;
        int seen = 0;
        for (const QString &line : station.lines())
            if (line.startsWith(QStringLiteral("content_change ")) && ++seen == number)
                arrived = QString::fromUtf8(QByteArray::fromBase64(line.mid(15).toLatin1()));
        return arrived;
    };

    // Going to the access tab asks to save first: Yes sends the releases.
    page->content_tabs->setCurrentIndex(bw_content_page_keys::access_tab_index);
    // Exactly one question: the lender's change and the two releases are saved together and not
    // asked about one by one.
    QCOMPARE(answers.asked.size(), 1);
    QTRY_VERIFY(!content_change(1).isEmpty());
    // One message carries both records in queue order, content0 for the lender and content1 for
    // the borrower with its two tags. Sent apart, the borrower could be left pointing at a record
    // that no longer lends.
    QCOMPARE(content_change(1),
             QStringLiteral("<cmd>editor_content_change</cmd><content0><bwid>c-70</bwid>"
                            "<change_list><tag>lend_settings</tag></change_list>"
                            "<change_data><lend_settings>0</lend_settings>\n</change_data></content0>"
                            "<content1><bwid>c-71</bwid><change_list><tag>availability_borrow</tag>"
                            "<tag>access_borrow</tag></change_list><change_data><availability_borrow>0"
                            "</availability_borrow>\n<access_borrow>0</access_borrow>\n</change_data></content1>"));
    // The station's notices: the lender is offered no more, and the page may save again.
    fixture.connection->activity_timer_slot();
    // With the only lender gone, the single entry left is the record's own settings. The checks
    // retry because the answer comes over the connection.
    QTRY_VERIFY(page->individual_access_borrow.combo_box->count() == 1);
    // Saving has to be possible again before the next edits are made, or the click on the save
    // button further down would do nothing.
    QTRY_VERIFY(page->access_save_button->isEnabled());
    QVERIFY(!lend->isChecked());

    // The access tab has its own button for its own level; it too is pressed until it is disabled,
    // so that the time and link rows are in view.
    while (page->individual_access_show_button->isEnabled())
        QTest::mouseClick(page->individual_access_show_button, Qt::LeftButton);
    QTimeEdit *monday_start = page->individual_available_start[1].time_edit;
    QVERIFY(monday_start->isVisible() && monday_start->isEnabled());
    monday_start->setTime(QTime(9, 30));
    QLineEdit *link = page->individual_ca_external_access[0].line_edit;
    QVERIFY(link->isVisible() && link->isEnabled());
    link->setFocus();
    // "Host:" is five characters long, so the cursor lands right after the colon. Real key presses
    // send textEdited() for each character, which also runs the reader over every half-typed
    // value.
    link->setCursorPosition(int(link->text().indexOf(QStringLiteral("Host:"))) + 5);
    QTest::keyClicks(link, QStringLiteral("10.0.0.5"));
    // Looked up afresh, because the eight characters typed for the host have pushed the rest of
    // the text along.
    link->setCursorPosition(int(link->text().indexOf(QStringLiteral("Call:"))) + 5);
    QTest::keyClicks(link, QStringLiteral("http://h:8080/x?a=1,b=2"));
    QCOMPARE(link->text(), QStringLiteral("Active:,Host:10.0.0.5,External System Name:,Call:http://h:8080/x?a=1,b=2,"
                                          "Port:,Content ID:,Response Tag:,Yes Value:,Feedback Tag:"));
    content_window::picture(fixture.window.get(), page, 2, QStringLiteral("lend_access"));
    QTest::mouseClick(page->access_save_button, Qt::LeftButton);
    // The queue is empty as soon as the click returns, before the station has answered.
    QVERIFY(page->change_queue.isEmpty());
    QTRY_VERIFY(!content_change(2).isEmpty());
    // Compared with QVERIFY2 so that a failure prints the whole message received. The change list
    // names each tag with its dots, while the data gathers the host and the call in one
    // candidate_access block.
    QVERIFY2(content_change(2)
                 == QStringLiteral("<cmd>editor_content_change</cmd><content0><bwid>c-70</bwid><change_list>"
                            "<tag>availability.mon_start</tag><tag>candidate_access.external_host</tag>"
                            "<tag>candidate_access.external_call</tag></change_list><change_data><availability>"
                            "<mon_start>0930</mon_start>\n</availability>\n<candidate_access><external_host>10.0.0.5"
                            "</external_host>\n<external_call>http://h:8080/x?a=1,b=2</external_call>\n"
                            "</candidate_access>\n</change_data></content0>"),
             qPrintable(content_change(2)));

    // The notices bring the link back; the borrower keeps its own settings.
    fixture.connection->activity_timer_slot();
    // The record is read back through the page and not from the row, because the row still holds
    // the typed text whether or not the station's notice has arrived.
    QTRY_COMPARE(page->current_record(page->content_list.bwid(page->shown_record)).get_string(
                     QStringLiteral("candidate_access.external_call")),
                 QStringLiteral("http://h:8080/x?a=1,b=2"));
    QVERIFY(!lend->isChecked());
    QVERIFY(open(QStringLiteral("Borrower exam")));
    // Releasing the borrower was part of the first save, and the later save of the lender must not
    // tie the two together again.
    QCOMPARE(page->individual_availability_borrow.combo_box->currentText(), QStringLiteral("Its own settings"));
    QCOMPARE(page->individual_access_borrow.combo_box->currentData().toString(), QStringLiteral("0"));
    // The link was locked while the access was borrowed; with its own settings the record can be
    // edited again.
    QVERIFY(page->individual_ca_external_access[0].line_edit->isEnabled());
}

// A record comes to borrow its access by whatever road: its kind made one
// that borrows, its lend switch unticked, a lender's release of it taken back.
// Its own waiting access edit goes, told, as when a lender is chosen.
void test_bw_page_content_lend::every_road_to_borrowing_drops_the_borrowed_edits_data()
{
    // The second column holds a key word that picks the steps in the test, both the preparation
    // and the road itself.
    QTest::addColumn<QString>("borrower");
    QTest::addColumn<QString>("road");
    const QString borrower = content(QStringLiteral("c-B"), QStringLiteral("Borrower"), 1, 0,
                                     QStringLiteral("<access_borrow>c-lender</access_borrow>"));
    // The record already names a lender, but a course does not borrow, so the field has no effect
    // until its kind changes from 0 to 1.
    QTest::newRow("a course made an exam") << content(QStringLiteral("c-B"), QStringLiteral("Borrower"), 0, 0,
                                                      QStringLiteral("<access_borrow>c-lender</access_borrow>"))
                                           << "kind";
    // Here the stored borrow field is held off by the lend switch: while the record lends, its
    // settings are its own.
    QTest::newRow("its lend switch unticked")
        << content(QStringLiteral("c-B"), QStringLiteral("Borrower"), 1, 0,
                   QStringLiteral("<lend_settings>1</lend_settings><access_borrow>c-lender</access_borrow>"))
        << "lend";
    // This borrower is borrowing from the start, so the last two rows first have to free it before
    // it can hold an access edit of its own.
    QTest::newRow("its lender's release taken back") << borrower << "lend again";
    QTest::newRow("its release withdrawn") << borrower << "borrow again";
}

void test_bw_page_content_lend::every_road_to_borrowing_drops_the_borrowed_edits()
{
    QFETCH(QString, borrower);
    QFETCH(QString, road);
    const QString lender = QStringLiteral("c-lender");
    // The lender's own value is "yes" and the edit below is "no", so the two cannot be mistaken
    // for each other.
    page_fixture fixture({content(lender, QStringLiteral("Lender"), 1, 1,
                                  QStringLiteral("<lend_settings>1</lend_settings><candidate_access><available>yes"
                                                 "</available></candidate_access>")),
                          borrower});
    const QString b = QStringLiteral("c-B");
    // The lend switch acts on the record shown.
    show_on_station(fixture, road == QLatin1String("lend again") ? lender : b);
    bw_page_content &page = *fixture.page;
    // What makes the record its own first, where it borrows now.
    if (road == QLatin1String("lend again"))
        page.ic_lend_settings_slot(Qt::Unchecked);
    else if (road == QLatin1String("borrow again"))
        page.queue_field(b, QStringLiteral("access_borrow"), QStringLiteral("0"));
    const QString edit = QStringLiteral("c-B candidate_access.available=no");
    page.add_change_to_queue(b, QStringLiteral("candidate_access.available"), QStringLiteral("no"));
    // Makes sure that the edit really was accepted. Otherwise its absence at the end would prove
    // nothing.
    QVERIFY(queued(page).contains(edit));
    // The preparation may have shown messages of its own; only those from the road taken next are
    // to be counted.
    fixture.shown.clear();

    // The steps act on a queue in which the edit is already waiting, so dropping it has to happen
    // at the moment the record starts to borrow, not just when a new edit comes in.
    if (road == QLatin1String("kind"))
        page.queue_field(b, bw_content_keys::c_type, QStringLiteral("1"));
    else if (road == QLatin1String("lend"))
        page.ic_lend_settings_slot(Qt::Unchecked);
    else if (road == QLatin1String("lend again"))
        page.ic_lend_settings_slot(Qt::Checked);
    else
        page.queue_field(b, QStringLiteral("access_borrow"), lender);
    // Only the absence of this one edit is asked for, because other changes, such as the new kind,
    // may rightly stay in the queue. On failure the whole queue is printed.
    QVERIFY2(!queued(page).contains(edit), qPrintable(queued(page).join(QLatin1Char('\n'))));
    // One message and no more, naming the lender by its name. The search heeds upper and lower
    // case, so the bwid c-lender would not satisfy it.
    QCOMPARE(fixture.shown.filter(QStringLiteral("Lender")).size(), 1);
}

// The class with Q_OBJECT is declared in this source file and not in a header, so its generated
// meta-object code has to be included here, after the class. Without it the program does not link.
BW_TEST_MAIN(test_bw_page_content_lend)
#include "test_bw_page_content_lend.moc"



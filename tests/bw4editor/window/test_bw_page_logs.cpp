/*
 * Drives the logs page through its slots and signals and checks what it asks of a station, what it
 * stores on disk and what its table shows. Most tests build a logs_fixture, pick a log and a range
 * of days with choose(), call find_slot() and hand a reply string to data_available_slot(), so no
 * network is involved. One test sends the same kind of request through a bw_connect to a
 * bw_test::station instead. The order of calls matters: a reply is taken only for days that an
 * earlier find_slot() asked for. Days are counted from the current date, because today's log is
 * treated differently from past ones.
 */
#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include "bw_test_main.h"

#include "bw4editor/connection/bw_connect.h"
#include "bw4editor/window/bw_page_logs.h"
#include "bw_test.h"
#include "bw_test_station.h"

namespace {
QString logs_spec()
{
    // The texts come from the specification in the built program folder, deciphered and narrowed
    // to its "logs_spec" part. The captions and severity words expected below are therefore tied
    // to that file and change with it.
    QFile file(bw_test::built_program_folder() + QStringLiteral("/specification.bwc"));
    file.open(QIODevice::ReadOnly);
    return bw_string(bw_test::decipher(file.readAll())).get_string(QStringLiteral("logs_spec"));
}

QString day(int days_from_today)
{
    // The stamp used both in log names and at the start of an entry's moment. On 5 March 2024,
    // day(-5) gives "20240229".
    return QDate::currentDate().addDays(days_from_today).toString(QStringLiteral("yyyyMMdd"));
}

// One entry as the station writes it: a line feed before every marker.
QString entry(const QString &moment, const QString &severity, const QString &text)
{
    // The moment is a day() stamp followed by hours, minutes and seconds, so day(-2) + "101500" is
    // a quarter past ten, two days ago. The severity is passed as text so that a test can also
    // send one that is not a number.
    return QStringLiteral("\nbwlogbrk") + moment + QStringLiteral("bwlogsep") + severity
           + QStringLiteral("bwlogsep") + text;
}

QString file_record(const QString &name, const QString &text)
{
    // The name goes without a suffix, such as "email_20240229"; the view adds ".bwlog" when it
    // stores the text.
    return QStringLiteral("<fname>") + name + QStringLiteral("</fname><fdata>") + text
           + QStringLiteral("</fdata>");
}

QString reply(const QString &view, const QStringList &records)
{
    // The separator stands only between records, so a reply with one record holds none. The view
    // argument must equal the view_number of the view meant to take the reply. The command here,
    // "ed_log_request", differs from the "editor_log_request" that the page sends.
    return QStringLiteral("<cmd>ed_log_request</cmd><log_tag>") + view
           + QStringLiteral("</log_tag><log_file_data>") + records.join(QStringLiteral("bw_lgfile_65_bw"))
           + QStringLiteral("</log_file_data>");
}

void choose(bw_log_view &view, const QString &tag, int first_day, int last_day)
{
    // The entry is found by its item data, not its caption, so a change of wording does not matter
    // here. Changing the index is also what sets view.tag and enables the find button.
    view.log_type_row.combo_box->setCurrentIndex(view.log_type_row.combo_box->findData(tag));
    // The two days are set as given, without putting them in order; one test relies on this to get
    // a start after the end.
    view.start_date_row.date_edit->setDate(QDate::currentDate().addDays(first_day));
    view.end_date_row.date_edit->setDate(QDate::currentDate().addDays(last_day));
}

// Finds yesterday's "email" log in the view and answers with its text.
void answer_yesterday(bw_log_view &view, const QString &text)
{
    // find_slot() has to run before the reply, or the day would count as not asked for. The reply
    // is addressed to view "0", so this helper works only with the page's first view.
    choose(view, QStringLiteral("email"), -1, -1);
    view.find_slot();
    view.data_available_slot(QStringLiteral("log_files"),
                             reply(QStringLiteral("0"), {file_record(QStringLiteral("email_") + day(-1), text)}));
}

QStringList column(const bw_log_view &view, int column)
{
    QStringList texts;
    // A cell without an item gives an empty string, so the list has one text for each row and a
    // missing item shows up as a difference instead of a null access.
    for (int row = 0; row < view.table->rowCount(); ++row)
        texts << (view.table->item(row, column) ? view.table->item(row, column)->text() : QString());
    return texts;
}
}

// A logs page on a program folder of its own, its views wired to a database
// folder that has no "logs/" yet.
class logs_fixture
{
public:
    // Members are built in this order and destroyed in reverse: the home and program folders stand
    // before the page is made, and the page is gone before the folders are removed.
    bw_test::fresh_home home;
    bw_test::program_folder program;
    QTemporaryDir database;
    bw_page_logs page;

    logs_fixture() : page(nullptr, logs_spec())
    {
        // The log made here is the one that reply_names_that_were_not_asked_for() reads back.
        home.create_editor_log();
        // The folder ends in a slash because "logs/" is joined straight onto it, as with the
        // connection's database_folder in station_answers_the_request().
        for (const QPointer<bw_log_view> &view : std::as_const(page.views))
            view->folder = database.path() + QLatin1Char('/');
    }

    QString day_file(const QString &name) const
    {
        return database.path() + QStringLiteral("/logs/") + name + QStringLiteral(".bwlog");
    }

    QStringList stored() const
    {
        // Sorting by name also sorts one log's files by date, since the stamp runs year, month,
        // day. A folder that does not exist gives an empty list, which is how the tests see that
        // nothing was stored.
        return QDir(database.path() + QStringLiteral("/logs")).entryList(QDir::Files, QDir::Name);
    }

    QString read_stored(const QString &name) const
    {
        // Deciphers the stored file, so the result can be compared directly with the plain text
        // given in a reply.
        QFile file(day_file(name));
        file.open(QIODevice::ReadOnly);
        return bw_test::decipher(file.readAll());
    }
};

// Qt Test runs each private slot as a test, in the order declared here and not that of the bodies
// below. Each test builds its own home folder and views, so none relies on what another left
// behind. The clipboard is shared by the whole process, so a test that reads it must write it
// first.
class test_bw_page_logs : public QObject
{
    Q_OBJECT

private slots:
    void page_holds_three_views();
    void log_type_is_set_when_wired();
    void request_reply_and_kept_days();
    void reply_names_that_were_not_asked_for();
    void table_severities_filter_and_copy();
    void copy_is_one_line_a_row();
    void station_answers_the_request();
    void no_answer_ends_the_wait();
    void a_kept_day_is_read_through_no_link();
};

void test_bw_page_logs::page_holds_three_views()
{
    logs_fixture fixture;
    QCOMPARE(fixture.page.views.size(), 3);
    QCOMPARE(fixture.page.tabs->count(), 3);
    // Each view has its own caption.
    QCOMPARE((QStringList{fixture.page.tabs->tabText(0), fixture.page.tabs->tabText(1), fixture.page.tabs->tabText(2)}),
             (QStringList{QStringLiteral("First log"), QStringLiteral("Second log"), QStringLiteral("Third log")}));
    // The number, as text, goes into the log_tag of requests and replies. All three views send
    // through one page signal, and this is how each one knows its own answer.
    for (int number = 0; number < 3; ++number) {
        QCOMPARE(fixture.page.views.at(number)->view_number, QString::number(number));
        QCOMPARE(fixture.page.views.at(number)->objectName(), QStringLiteral("edit_class"));
    }
    // The order matters: an entry's severity number picks the word at that place, 0 for
    // "Information" up to 3 for "Fatal".
    QCOMPARE(fixture.page.views.first()->severity_words,
             QStringList({QStringLiteral("Information"), QStringLiteral("Warning"),
                          QStringLiteral("Critical"), QStringLiteral("Fatal")}));
}

void test_bw_page_logs::log_type_is_set_when_wired()
{
    logs_fixture fixture;
    bw_log_view &view = *fixture.page.views.first();
    // The option shown at construction sets the tag: no find without a log.
    QCOMPARE(view.tag, QStringLiteral("none"));
    QVERIFY(!view.find_row.push_button->isEnabled());
    QVERIFY(!view.start_date_row.date_edit->isEnabled());
    QVERIFY(!view.end_date_row.date_edit->isEnabled());

    // Nothing but the index is changed here, so the new tag and the enabled fields must follow
    // from the combo box's own signal.
    view.log_type_row.combo_box->setCurrentIndex(view.log_type_row.combo_box->findData(QStringLiteral("sync")));
    QCOMPARE(view.tag, QStringLiteral("sync"));
    QVERIFY(view.find_row.push_button->isEnabled());
    QVERIFY(view.start_date_row.date_edit->isEnabled());
    QVERIFY(view.end_date_row.date_edit->isEnabled());

    // clear() also puts the log type back to "none", which disables the find button again.
    view.clear();
    QCOMPARE(view.tag, QStringLiteral("none"));
    QVERIFY(!view.find_row.push_button->isEnabled());
}

void test_bw_page_logs::request_reply_and_kept_days()
{
    logs_fixture fixture;
    bw_log_view &view = *fixture.page.views.at(1);
    // The spy listens to the page, not the view, because requests leave through the page's signal.
    // Argument 0 is the command text and argument 1 the time-out in milliseconds.
    QSignalSpy requests(&fixture.page, &bw_page_logs::call_to_connection_signal);
    const QString d2 = QStringLiteral("controller_") + day(-2);
    const QString d1 = QStringLiteral("controller_") + day(-1);
    const QString d0 = QStringLiteral("controller_") + day(0);

    // Both ends of the range count: -2 to 0 asks for three days, oldest first, parted by "bwlg55".
    choose(view, QStringLiteral("controller"), -2, 0);
    view.find_slot();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.at(0).at(0).toString(),
             QStringLiteral("<cmd>editor_log_request</cmd><log_tag>1</log_tag><bwlogs>") + d2
                 + QStringLiteral("bwlg55") + d1 + QStringLiteral("bwlg55") + d0 + QStringLiteral("</bwlogs>"));
    QCOMPARE(requests.at(0).at(1).toInt(), 20000);
    // While the view waits, its table holds a single row with a message; the entries replace it
    // later.
    QCOMPARE(view.table->rowCount(), 1);
    QVERIFY(view.table->item(0, bw_log_view::column_text)->text().startsWith(QStringLiteral("Asking the station")));

    const QString text_2 = entry(day(-2) + QStringLiteral("101500"), QStringLiteral("0"), QStringLiteral("two days ago"));
    const QString text_1 = entry(day(-1) + QStringLiteral("090000"), QStringLiteral("1"), QStringLiteral("yesterday"));
    const QString text_0 = entry(day(0) + QStringLiteral("000100"), QStringLiteral("2"), QStringLiteral("today"));
    // The records are given newest first, so the oldest-first order checked below must come from
    // the view and not from the reply.
    const QString answer = reply(QStringLiteral("1"), {file_record(d0, text_0), file_record(d1, text_1),
                                                       file_record(d2, text_2)});

    // Another view's answer, or another kind of data, changes nothing here.
    view.data_available_slot(QStringLiteral("log_files"), reply(QStringLiteral("0"), {file_record(d1, text_1)}));
    // This answer carries the right view number, so the kind "report_file" alone must keep it out.
    view.data_available_slot(QStringLiteral("report_file"), answer);
    QCOMPARE(view.table->rowCount(), 1);
    QVERIFY(fixture.stored().isEmpty());

    view.data_available_slot(QStringLiteral("log_files"), answer);
    // Past days are kept enciphered; today's is still growing and is not.
    QCOMPARE(fixture.stored(), QStringList({d2 + QStringLiteral(".bwlog"), d1 + QStringLiteral(".bwlog")}));
    // The text is kept exactly as it came, including the line feed before the marker.
    QCOMPARE(fixture.read_stored(d1), text_1);
    QFile raw(fixture.day_file(d1));
    QVERIFY(raw.open(QIODevice::ReadOnly));
    QVERIFY(!raw.readAll().contains("yesterday"));
    QCOMPARE(column(view, bw_log_view::column_text),
             QStringList({QStringLiteral("two days ago"), QStringLiteral("yesterday"), QStringLiteral("today")}));

    // The kept days are read back; only today is asked again.
    view.find_slot();
    // The spy counts from the start of the test, so going from 1 to 2 means one new request.
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(1).at(0).toString(),
             QStringLiteral("<cmd>editor_log_request</cmd><log_tag>1</log_tag><bwlogs>") + d0 + QStringLiteral("</bwlogs>"));

    // A range of kept days shows at once and asks nothing.
    choose(view, QStringLiteral("controller"), -2, -1);
    // No reply follows this call: the rows checked below can only come from the stored files.
    view.find_slot();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(column(view, bw_log_view::column_text),
             QStringList({QStringLiteral("two days ago"), QStringLiteral("yesterday")}));

    // A start after the end is an empty range.
    choose(view, QStringLiteral("controller"), 0, -1);
    // The rows of the previous search must go too, although no request is sent and no reply comes
    // to replace them.
    view.find_slot();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(view.table->rowCount(), 0);
}

// A station that only says it received the request: the view stops waiting
// after the request's time-out, shows the days it keeps and says why the
// others are missing; an answer after that is still taken.
void test_bw_page_logs::no_answer_ends_the_wait()
{
    logs_fixture fixture;
    bw_log_view &view = *fixture.page.views.at(2);
    QSignalSpy requests(&fixture.page, &bw_page_logs::call_to_connection_signal);
    const QString d1 = QStringLiteral("user_") + day(-1);
    // Written before find_slot(), so that the older day already counts as kept and only yesterday
    // is asked for.
    QVERIFY(bw_test::write_file(fixture.day_file(QStringLiteral("user_") + day(-2)),
                                bw_test::encipher(entry(day(-2) + QStringLiteral("080000"), QStringLiteral("0"),
                                                        QStringLiteral("kept")))));
    choose(view, QStringLiteral("user"), -2, -1);
    view.find_slot();
    QCOMPARE(requests.size(), 1);
    // A receipt is not an answer, so the timer must still be running after it.
    view.data_available_slot(QStringLiteral("command_received"), QString());
    QVERIFY(view.reply_timer && view.reply_timer->isActive());
    // The same 20000 milliseconds that the request passes to the connection as its time-out.
    QCOMPARE(view.reply_timer->interval(), 20000);

    // The slot is called directly, so the test does not have to wait the full 20 seconds.
    view.reply_time_out_slot();
    const QString no_answer = bw_string(logs_spec()).get_string(QStringLiteral("no_answer_msg"));
    // With an empty message the comparison below could pass on a row that explains nothing.
    QVERIFY(!no_answer.isEmpty());
    QCOMPARE(column(view, bw_log_view::column_text), (QStringList{QStringLiteral("kept"), no_answer}));

    // The time-out does not withdraw the question: yesterday is still an asked day, and its entry
    // takes the place of the message row.
    view.data_available_slot(QStringLiteral("log_files"),
                             reply(QStringLiteral("2"), {file_record(d1, entry(day(-1) + QStringLiteral("090000"),
                                                                               QStringLiteral("0"), QStringLiteral("late")))}));
    QCOMPARE(column(view, bw_log_view::column_text), (QStringList{QStringLiteral("kept"), QStringLiteral("late")}));
}

// A link at a kept day's name, to a log made elsewhere, is not read: the day
// is asked of the station as one not kept.
void test_bw_page_logs::a_kept_day_is_read_through_no_link()
{
    logs_fixture fixture;
    bw_log_view &view = *fixture.page.views.at(0);
    QSignalSpy requests(&fixture.page, &bw_page_logs::call_to_connection_signal);
    const QString d1 = QStringLiteral("email_") + day(-1);
    QTemporaryDir elsewhere;
    const QString planted = elsewhere.filePath(QStringLiteral("planted.bwlog"));
    // Enciphered and dated like a proper kept day, so nothing in its content would keep it out of
    // the table; only the link can be the reason.
    QVERIFY(bw_test::write_file(planted, bw_test::encipher(entry(day(-1) + QStringLiteral("080000"), QStringLiteral("0"),
                                                               QStringLiteral("planted")))));
    // The database folder has no "logs/" yet, and making a link does not create the folders above
    // it.
    QVERIFY(QDir().mkpath(QFileInfo(fixture.day_file(d1)).path()));
    QVERIFY(QFile::link(planted, fixture.day_file(d1)));

    choose(view, QStringLiteral("email"), -1, -1);
    view.find_slot();
    QCOMPARE(requests.size(), 1);
    // Being asked for shows that the day does not count as kept, even though something exists
    // under its name.
    QCOMPARE(requests.at(0).at(0).toString(),
             QStringLiteral("<cmd>editor_log_request</cmd><log_tag>0</log_tag><bwlogs>") + d1 + QStringLiteral("</bwlogs>"));
    QVERIFY(!column(view, bw_log_view::column_text).contains(QStringLiteral("planted")));
}

void test_bw_page_logs::reply_names_that_were_not_asked_for()
{
    logs_fixture fixture;
    bw_log_view &view = *fixture.page.views.first();
    // A single day is asked for, so every other name in the reply below is one the view has to
    // refuse.
    const QString asked = QStringLiteral("user_") + day(-3);
    choose(view, QStringLiteral("user"), -3, -3);
    view.find_slot();

    const QString text = entry(day(-3) + QStringLiteral("120000"), QStringLiteral("0"), QStringLiteral("kept"));
    const QString planted = entry(day(-3) + QStringLiteral("120000"), QStringLiteral("3"), QStringLiteral("planted"));
    // After the asked day come three other names: a day outside the range, a path that climbs out
    // of the folder, and a name with no day in it. Each carries the text "planted", so taking one
    // would show in the table.
    view.data_available_slot(QStringLiteral("log_files"),
                             reply(QStringLiteral("0"),
                                   {file_record(asked, text),
                                    file_record(QStringLiteral("user_") + day(-4), planted),
                                    file_record(QStringLiteral("../../user_") + day(-3), planted),
                                    file_record(QStringLiteral("settings"), planted)}));
    QCOMPARE(fixture.stored(), QStringList({asked + QStringLiteral(".bwlog")}));
    QCOMPARE(fixture.read_stored(asked), text);
    QVERIFY(!QFile::exists(fixture.database.path() + QStringLiteral("/user_") + day(-3) + QStringLiteral(".bwlog")));
    QCOMPARE(column(view, bw_log_view::column_text), QStringList({QStringLiteral("kept")}));
    // A refused name is not dropped silently: it is written to the editor log.
    QVERIFY(fixture.home.read_editor_log().contains(QStringLiteral("not asked for: settings")));

    // Once answered, the same name is not taken again unasked.
    view.data_available_slot(QStringLiteral("log_files"), reply(QStringLiteral("0"), {file_record(asked, planted)}));
    // The stored file must still hold the first text: a name is used up by its first answer, so a
    // later reply cannot overwrite the kept day.
    QCOMPARE(fixture.read_stored(asked), text);
}

void test_bw_page_logs::table_severities_filter_and_copy()
{
    logs_fixture fixture;
    bw_log_view &view = *fixture.page.views.first();
    const QString d = day(-1);
    // No line feeds before the markers here, so that the copied lines are exact.
    const QString text = QStringLiteral("bwlogbrk") + d + QStringLiteral("083000bwlogsep0bwlogsepmail sent")
                         + QStringLiteral("bwlogbrk") + d + QStringLiteral("084500bwlogsep1bwlogsepdisk nearly full")
                         + QStringLiteral("bwlogbrk") + d + QStringLiteral("090000bwlogsep2bwlogsepdisk full")
                         + QStringLiteral("bwlogbrk") + d + QStringLiteral("091500bwlogsep3bwlogsepstopped")
                         + QStringLiteral("bwlogbrk") + d + QStringLiteral("093000bwlogsep7bwlogsepunknown level")
                         + QStringLiteral("bwlogbrk") + d + QStringLiteral("094500bwlogsepxbwlogsepnot a number")
                         + QStringLiteral("bwlogbrkbroken entrybwlogsep1");
    // The text has seven markers but gives six rows: the last entry has no readable moment and no
    // text field, so it is left out.
    answer_yesterday(view, text);

    QCOMPARE(view.table->rowCount(), 6);
    // Numbers 0 to 3 become words. 7 is past the end of the list and is shown as it came, while
    // "x" is not a number and counts as 0, "Information".
    QCOMPARE(column(view, bw_log_view::column_severity),
             QStringList({QStringLiteral("Information"), QStringLiteral("Warning"), QStringLiteral("Critical"),
                          QStringLiteral("Fatal"), QStringLiteral("7"), QStringLiteral("Information")}));
    // An empty brush means the cell keeps its normal background, as for "Information" and for the
    // unknown level 7.
    const QList<QBrush> backgrounds = {QBrush(), QBrush(Qt::yellow), QBrush(QColor(QStringLiteral("#ff9600"))),
                                       QBrush(QColor(QStringLiteral("#ff8888"))), QBrush(), QBrush()};
    for (int row = 0; row < backgrounds.size(); ++row)
        QCOMPARE(view.table->item(row, bw_log_view::column_severity)->background(), backgrounds.at(row));
    const QString shown_day = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    QTableWidgetItem *first = view.table->item(0, bw_log_view::column_date);
    // The cell drops the seconds, so "083000" is shown as 08:30; the tool tip spells out the
    // weekday and month.
    QCOMPARE(first->text(), shown_day + QStringLiteral(" 08:30"));
    QCOMPARE(first->toolTip(), QStringLiteral("08:30 am, ")
                                   + QDate::currentDate().addDays(-1).toString(QStringLiteral("dddd, d MMMM, yyyy")));

    // The filter looks at the details only, capitals counting; blanks alone are no filter.
    view.filter_changed(QStringLiteral("  disk  "));
    // The blanks around "disk" are trimmed, so it matches "disk nearly full" and "disk full" in
    // rows 1 and 2 and hides the other four.
    QList<bool> hidden;
    for (int row = 0; row < 6; ++row)
        hidden << view.table->isRowHidden(row);
    QCOMPARE(hidden, QList<bool>({true, false, false, true, true, true}));
    view.filter_changed(QStringLiteral("Disk"));
    // Row 1 holds "disk" in small letters, so the capital in "Disk" is enough to hide it.
    QVERIFY(view.table->isRowHidden(1));
    view.filter_changed(QStringLiteral("   "));
    for (int row = 0; row < 6; ++row)
        QVERIFY(!view.table->isRowHidden(row));

    // The range is given as top, left, bottom, right: rows 1 to 3 over columns 0 to 4. Five
    // columns are selected, yet the copy has three fields a row: date, severity and text, parted
    // by tabs.
    view.table->setRangeSelected(QTableWidgetSelectionRange(1, 0, 3, 4), true);
    // A known text is put on the clipboard first, so that a call which must copy nothing can be
    // told from one that copies.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    view.edit_call(QStringLiteral("x"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    view.edit_call(QStringLiteral("c"));
    QCOMPARE(QGuiApplication::clipboard()->text(),
             shown_day + QStringLiteral(" 08:45\tWarning\tdisk nearly full\n") + shown_day
                 + QStringLiteral(" 09:00\tCritical\tdisk full\n") + shown_day + QStringLiteral(" 09:15\tFatal\tstopped"));

    // Rows the filter hides stay out of the copy.
    view.filter_changed(QStringLiteral("disk"));
    // The selection spans all six rows, of which only 1 and 2 pass the filter.
    view.table->setRangeSelected(QTableWidgetSelectionRange(0, 0, 5, 4), true);
    view.edit_call(QStringLiteral("c"));
    QCOMPARE(QGuiApplication::clipboard()->text(),
             shown_day + QStringLiteral(" 08:45\tWarning\tdisk nearly full\n") + shown_day
                 + QStringLiteral(" 09:00\tCritical\tdisk full"));
    view.filter_changed(QString());
    view.table->clearSelection();

    // Clearing empties the filter, so the next display hides nothing.
    view.filter_row.line_edit->setText(QStringLiteral("disk"));
    view.filter_changed(QStringLiteral("disk"));
    view.clear();
    QVERIFY(view.filter_row.line_edit->text().isEmpty());
    choose(view, QStringLiteral("email"), -1, -1);
    // No reply is needed this time: answer_yesterday() had the day stored, so the rows are read
    // from disk.
    view.find_slot();
    QCOMPARE(view.table->rowCount(), 6);
    for (int row = 0; row < 6; ++row)
        QVERIFY(!view.table->isRowHidden(row));

    // Whole entries size the rows to their text; one-line rows are 30 pixels.
    view.view_change(false);
    QCOMPARE(view.table->rowHeight(0), 30);
}

// The station puts a line feed before every entry, so a text may end with
// one: the copy is still one line a row.
void test_bw_page_logs::copy_is_one_line_a_row()
{
    logs_fixture fixture;
    bw_log_view &view = *fixture.page.views.first();
    const QString d = day(-1);
    // The first text reaches the view as "one" with two line feeds after it, its own and the one
    // entry() puts before the next marker. The cell must show neither.
    answer_yesterday(view, entry(d + QStringLiteral("080000"), QStringLiteral("0"), QStringLiteral("one\n"))
                               + entry(d + QStringLiteral("090000"), QStringLiteral("0"), QStringLiteral("two\r\nlines\n"))
                               + entry(d + QStringLiteral("100000"), QStringLiteral("0"), QStringLiteral("three")));
    QCOMPARE(view.table->rowCount(), 3);
    // The line feed before the next entry is not shown; the entry's own are.
    QCOMPARE(view.table->item(0, 4)->text(), QStringLiteral("one"));
    QCOMPARE(view.table->item(1, 4)->text(), QStringLiteral("two\r\nlines"));
    QCOMPARE(view.table->item(2, 4)->text(), QStringLiteral("three"));
    view.table->setRangeSelected(QTableWidgetSelectionRange(0, 0, 2, 4), true);
    view.edit_call(QStringLiteral("c"));
    // The copy has no line feed after its last row, so three rows split into exactly three lines.
    // One left inside a text would make a fourth.
    const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(0).endsWith(QStringLiteral("\tone")));
    // The carriage return and line feed together become one blank, not two.
    QVERIFY(lines.at(1).endsWith(QStringLiteral("\ttwo lines")));
    QVERIFY(lines.at(2).endsWith(QStringLiteral("\tthree")));
}

// The whole road: the view asks through a logged-on connection, the stand-in
// station answers, the past day is kept and today's is not.
void test_bw_page_logs::station_answers_the_request()
{
    // No logs_fixture here, because the view must store its days in the connection's own database
    // folder and not in a temporary one set by hand.
    bw_test::fresh_home home;
    bw_test::station station;
    QVERIFY(station.started());
    QFile specification(bw_test::built_program_folder() + QStringLiteral("/specification.bwc"));
    QVERIFY(specification.open(QIODevice::ReadOnly));
    const bw_string texts(bw_test::decipher(specification.readAll()));
    bw_connect connection(nullptr,
                          QStringLiteral("<connection_id>c1</connection_id><connection_name>s</connection_name>"
                                         "<address>127.0.0.1</address><port>%1</port><username>admin</username>"
                                         "<password>secret</password>")
                              .arg(station.port()),
                          0, home.data_folder(), texts.get_string(QStringLiteral("connection_strings")));
    connection.change_state(cs_connected);
    // Runs the event loop until the connection is up, its sync has ended and its users are there,
    // so the log request goes out only once the log-on is complete.
    QTRY_VERIFY(connection.state == cs_connected && !connection.sync_running && connection.users);

    bw_page_logs page(nullptr, texts.get_string(QStringLiteral("logs_spec")));
    bw_log_view &view = *page.views.first();
    view.folder = connection.database_cache.database_folder;
    // These two links make the whole round trip: the page's request goes to the connection, and
    // the data comes back straight to the view. Only the first view is wired, so the other two
    // take no part.
    connect(&page, &bw_page_logs::call_to_connection_signal, &connection, &bw_connect::send);
    connect(&connection, &bw_connect::data_available_signal, &view, &bw_log_view::data_available_slot);
    choose(view, QStringLiteral("controller"), -1, 0);
    // The slot is looked up by name at run time, so it has to stay known to the meta-object
    // system; after a renaming this would still compile but call nothing.
    QMetaObject::invokeMethod(&view, "find_slot");
    // The answer arrives through the event loop, hence the waiting comparison. The waiting message
    // fills only one row, so it cannot be taken for the six expected entries.
    QTRY_COMPARE(view.table->rowCount(), 6);
    // The times the station sends read back as it wrote them.
    const QString yesterday = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    // Rows run oldest first, so the first three belong to yesterday.
    QCOMPARE(column(view, bw_log_view::column_date).mid(0, 3),
             QStringList({yesterday + QStringLiteral(" 08:00"), yesterday + QStringLiteral(" 09:15"),
                          yesterday + QStringLiteral(" 17:00")}));
    const QString kept = connection.database_cache.database_folder + QStringLiteral("logs/controller_") + day(-1)
                         + QStringLiteral(".bwlog");
    QFile file(kept);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(bw_test::decipher(file.readAll()).contains(QStringLiteral("Disk space is running low")));
    QVERIFY(!QFile::exists(connection.database_cache.database_folder + QStringLiteral("logs/controller_") + day(0)
                           + QStringLiteral(".bwlog")));
    QVERIFY(station.received().contains(QStringLiteral("editor_log_request")));
}

// The test class is declared in this .cpp file, so the code that moc generates for it has to be
// included here, after the class.
BW_TEST_MAIN(test_bw_page_logs)
#include "test_bw_page_logs.moc"

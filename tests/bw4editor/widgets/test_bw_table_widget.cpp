/*
 * Checks the record table's widths, settings, sorting, editing and ticks, and, without a widget,
 * the text ordering functions of bw_table_rules. The ordering tests lean on one another:
 * compare_texts is held to hand-written pairs and then serves as the measure for the ranks of
 * random texts, while least_rows_by is measured against sorted_rows_by. A fault in compare_texts
 * can therefore show up in the rank test too. The tests make their own tables, and what they share
 * at the top is constant.
 */
#include <QApplication>
#include <QHeaderView>
#include <QResizeEvent>
#include <QRandomGenerator>
#include <QSignalSpy>
#include "bw_test_main.h"

#include "bw4editor/widgets/bw_table_widget.h"

namespace {

// The widths expected when a record is empty or lists too few numbers. A 0 is a column without a
// fixed width, not one of no width: such columns divide the room the fixed ones leave.
const QList<int> built_in = {0, 30, 0, 0, 0, 70, 0, 60, 0, 0};
// A table of four columns uses 0, 30, 0 and 100 of these: 130 fixed pixels, with columns 0 and 2
// left to share the rest. The numbers in the sharing tests rest on that 130.
const QString nine_widths =
    QStringLiteral("<default>0,30,0,100,50,50,50,50,50</default><x11></x11>");

QStringList headers(int columns)
{
    QStringList labels;
    for (int column = 0; column < columns; ++column)
        labels << QStringLiteral("h%1").arg(column);
    return labels;
}

// A scroll area hears of its size through its viewport's resize events.
void resize_to(bw_table_widget &table, int width)
{
    // The event alone carries the new width. The viewport keeps its real size, so a test can name
    // exact pixels without showing a window.
    QResizeEvent event(QSize(width, 200), table.viewport()->size());
    QCoreApplication::sendEvent(table.viewport(), &event);
}

}  // namespace

// QTest runs the private slots as tests. One whose name ends in _data instead fills the rows with
// which the slot of the same name, without that ending, is run once per row.
class test_bw_table_widget : public QObject
{
    Q_OBJECT

private slots:
    void width_record_data();
    void width_record();
    void width_sharing_data();
    void width_sharing();
    void shares_the_viewport_width_when_shown();
    void settings_by_kind_data();
    void settings_by_kind();
    void sorted_once_by_kind();
    void texts_compare_as_a_person_reads_data();
    void texts_compare_as_a_person_reads();
    void the_least_rows_are_the_first_of_the_whole_order();
    void ranks_follow_the_order_data();
    void ranks_follow_the_order();
    void ticks_set_on_a_sorted_table();
    void an_edited_row_stays_until_the_next_sort();
    void edit_combo_starts_empty();
};

void test_bw_table_widget::width_record_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QList<int>>("widths");
    QTest::newRow("default list") << "<default>0,30,0,0,0,70,0,60,0,0</default><x11></x11>"
                                  << built_in;
    // An x11 list with numbers in it wins over the default one; the row above shows that an empty
    // one does not.
    QTest::newRow("x11 replaces default")
        << "<default>1,2,3,4,5,6,7,8,9</default><x11>9,8,7,6,5,4,3,2,1</x11>"
        << QList<int>{9, 8, 7, 6, 5, 4, 3, 2, 1};
    // Too short a list is dropped whole: the result is built_in, not 1 to 8 with something added.
    // Nine numbers are enough, though the table has ten columns.
    QTest::newRow("eight numbers are too few") << "<default>1,2,3,4,5,6,7,8</default>" << built_in;
    // Of twelve parts the empty one, x and 9.5 are skipped, which leaves nine, just enough for the
    // list to be taken.
    QTest::newRow("empty and unreadable parts skipped")
        << "<default>1,,2,x,3,4,5,6,7,8,9.5,9</default>" << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9};
    QTest::newRow("no record") << "" << built_in;
}

void test_bw_table_widget::width_record()
{
    QFETCH(QString, record);
    QFETCH(QList<int>, widths);
    QWidget parent;
    bw_table_widget table(0, 10, &parent, headers(10), tt_users_found, record);
    QCOMPARE(table.column_widths, widths);
}

void test_bw_table_widget::width_sharing_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("show_id");
    QTest::addColumn<QList<int>>("expected");  // columns 0 to 2; -1: untouched
    // 330 less the fixed 130 leaves 200. Column 0 is hidden, so column 2 gets all of it.
    QTest::newRow("one column shares") << int(tt_users_found) << 330 << false
                                       << QList<int>{-1, 30, 200};
    // 131 less 130 leaves a single pixel to share, and then not even column 1 is given its fixed
    // 30.
    QTest::newRow("share below 2 changes nothing") << int(tt_users_found) << 131 << false
                                                   << QList<int>{-1, -1, -1};
    // Here the shown column 0 is a sharer like column 2: 200 / 2 = 100 for each.
    QTest::newRow("pass categories share column 0") << int(tt_pass_categories) << 330 << true
                                                    << QList<int>{100, 30, 100};
    // The shown column 0 is counted in the division, so column 2 gets 200 / 2 = 100 and not 200,
    // but column 0 itself is not set.
    QTest::newRow("a shown id column elsewhere counts but keeps its width")
        << int(tt_users_found) << 330 << true << QList<int>{-1, 30, 100};
}

void test_bw_table_widget::width_sharing()
{
    QFETCH(int, kind);
    QFETCH(int, width);
    QFETCH(bool, show_id);
    QFETCH(QList<int>, expected);
    QWidget parent;
    // Four columns: only the first four of the nine listed widths count.
    bw_table_widget table(2, 4, &parent, headers(4), e_tt(kind), nine_widths);
    // The constructor has hidden column 0. It has to be shown before the widths are noted, since a
    // hidden column reports a width of 0.
    table.setColumnHidden(0, !show_id);
    QList<int> before;
    for (int column = 0; column < 3; ++column)
        before << table.columnWidth(column);

    resize_to(table, width);
    // Column 3 is left out because it is the last one: the header stretches it to fill the view,
    // whatever width is listed for it.
    for (int column = 0; column < 3; ++column) {
        const int want = expected.at(column) < 0 ? before.at(column) : expected.at(column);
        QCOMPARE(table.columnWidth(column), want);
    }
    // Fixed widths come back at every resize, whatever the user dragged.
    if (expected.at(1) > 0) {
        // One pixel more is then shared, 201 instead of 200 in the first row, but column 1 goes
        // from the dragged 77 back to its listed 30.
        table.setColumnWidth(1, 77);
        resize_to(table, width + 1);
        QCOMPARE(table.columnWidth(1), 30);
    }
}

void test_bw_table_widget::shares_the_viewport_width_when_shown()
{
    bw_table_widget table(2, 4, nullptr, headers(4), tt_users_found, nine_widths);
    table.resize(500, 300);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table, bw_test::wait_ms));
    table.resize(640, 300);
    // The vertical scroll bar is always on, so the viewport is narrower than the table's 640. The
    // room to share is counted from the viewport, less the fixed 30 and 100.
    QCOMPARE(table.columnWidth(2), table.viewport()->width() - 130);
    QCOMPARE(table.columnWidth(1), 30);
}

void test_bw_table_widget::settings_by_kind_data()
{
    // The kinds are plain numbers cast to e_tt. Reordering its enumerators would set these rows
    // against other kinds, and the compiler would not object.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("row_headers");
    QTest::addColumn<bool>("grid");
    QTest::addColumn<bool>("word_wrap");
    QTest::addColumn<QList<int>>("hidden");
    QTest::addColumn<bool>("editable");
    const QList<int> id = {0};
    // The create kinds hide columns 1 and 8 besides the id column, and they start with one row
    // although the test asks for three.
    const QList<int> create = {0, 1, 8};
    QTest::newRow("none") << 0 << 3 << true << true << false << id << true;
    QTest::newRow("users found") << 1 << 3 << false << false << false << id << true;
    QTest::newRow("users create") << 2 << 1 << true << true << false << create << true;
    QTest::newRow("groups found") << 3 << 3 << false << false << false << id << true;
    QTest::newRow("groups create") << 4 << 1 << true << true << false << create << true;
    QTest::newRow("accounts found") << 5 << 3 << false << false << false << id << true;
    QTest::newRow("accounts create") << 6 << 1 << true << true << false << create << true;
    QTest::newRow("content found") << 7 << 3 << false << false << false << id << true;
    QTest::newRow("pass categories") << 8 << 3 << false << false << false << id << true;
    QTest::newRow("pass rules") << 9 << 3 << true << false << true << id << true;
    QTest::newRow("categories") << 10 << 3 << true << false << true << id << true;
    QTest::newRow("log") << 11 << 3 << true << true << true << QList<int>{0, 1} << false;
}

void test_bw_table_widget::settings_by_kind()
{
    QFETCH(int, kind);
    QFETCH(int, rows);
    QFETCH(bool, row_headers);
    QFETCH(bool, grid);
    QFETCH(bool, word_wrap);
    QFETCH(QList<int>, hidden);
    QFETCH(bool, editable);
    QWidget parent;
    bw_table_widget table(3, 10, &parent, headers(10), e_tt(kind), QString());
    QCOMPARE(int(table.kind), kind);
    QCOMPARE(table.rowCount(), rows);
    // isHidden tells what was set on the header itself. isVisible would be false for every kind,
    // since the parent window is never shown.
    QCOMPARE(!table.verticalHeader()->isHidden(), row_headers);
    QCOMPARE(table.showGrid(), grid);
    QCOMPARE(table.wordWrap(), word_wrap);
    for (int column = 0; column < 10; ++column)
        QCOMPARE(table.isColumnHidden(column), hidden.contains(column));
    const QAbstractItemView::EditTriggers triggers =
        QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
        | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed;
    // The whole set of triggers is compared, so one too many fails as well as one missing.
    QCOMPARE(table.editTriggers(), editable ? triggers : QAbstractItemView::NoEditTriggers);
    // A fresh table must not sort yet. With sorting on, QTableWidget may move a row as soon as its
    // sorted column is filled, and the row's later items would land in another row.
    QVERIFY(!table.isSortingEnabled());
    QVERIFY(table.alternatingRowColors());
    QVERIFY(table.horizontalHeader()->stretchLastSection());
    QCOMPARE(table.horizontalHeader()->sectionResizeMode(2), QHeaderView::Interactive);
    QCOMPARE(table.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(table.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(!table.isCornerButtonEnabled());
    QCOMPARE(table.horizontalHeaderItem(9)->text(), QStringLiteral("h9"));
    if (kind == tt_content_found)
        QCOMPARE(table.iconSize(), QSize(40, 20));
}

// The constructor only sets the header's sort indicator: column 3 for the two users kinds, column
// 2 for the others listed. setSortingEnabled(true) then sorts at once by that indicator, which
// turns b, a into a, b.
void test_bw_table_widget::sorted_once_by_kind()
{
    struct s_case
    {
        e_tt kind;
        int column;
    };
    for (const s_case &sorted : {s_case{tt_users_found, 3}, s_case{tt_users_create, 3},
                                 s_case{tt_groups_found, 2}, s_case{tt_accounts_create, 2},
                                 s_case{tt_content_found, 2}, s_case{tt_log, 2}}) {
        QWidget parent;
        bw_table_widget table(0, 5, &parent, headers(5), sorted.kind, QString());
        QCOMPARE(table.horizontalHeader()->sortIndicatorSection(), sorted.column);
        QCOMPARE(table.horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
        // Switched on later, sorting follows the same column.
        table.setRowCount(2);
        table.setItem(0, sorted.column, new QTableWidgetItem(QStringLiteral("b")));
        table.setItem(1, sorted.column, new QTableWidgetItem(QStringLiteral("a")));
        table.setSortingEnabled(true);
        QCOMPARE(table.item(0, sorted.column)->text(), QStringLiteral("a"));
    }
    // Pass rules keep the order they were filled in: sorting is not switched on here, so b stays
    // above a.
    QWidget parent;
    bw_table_widget rules(2, 5, &parent, headers(5), tt_pass_rules, QString());
    rules.setItem(0, 2, new QTableWidgetItem(QStringLiteral("b")));
    rules.setItem(1, 2, new QTableWidgetItem(QStringLiteral("a")));
    QCOMPARE(rules.item(0, 2)->text(), QStringLiteral("b"));
}

void test_bw_table_widget::texts_compare_as_a_person_reads_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("numbers as numbers") << "user999" << "user1000";
    // The number decides before the letter behind it is reached: 2 is less than 10, although b
    // comes after a.
    QTest::newRow("a number inside") << "a2b" << "a10a";
    // 20 digits against 21, both past what 64 bits hold, so the numbers cannot be compared by
    // converting them to integers.
    QTest::newRow("beyond any integer")
        << "x99999999999999999999" << "x100000000000000000000";
    QTest::newRow("fewer leading zeros first") << "7" << "007";
    // Both numbers are 7, so the comparison goes on to b and c. The extra zeros would count only
    // if the rest were alike too, as in the row above.
    QTest::newRow("zeros decide only at the end") << "a007b" << "a7c";
    QTest::newRow("a value before its zeros") << "007" << "8";
    QTest::newRow("digits before letters") << "1" << "a";
    // The character codes decide: B is 0x42 and a is 0x61.
    QTest::newRow("capitals before small letters") << "Beta" << "alpha";
    QTest::newRow("a name before it continued") << "abc" << "abc1";
    QTest::newRow("the same number, then the rest") << "user10" << "user10a";
    // By code again, not by a language's alphabet: U+00FC lies above z at 0x7A. This is also the
    // row where one text is read as Latin-1 and the other as UTF-16.
    QTest::newRow("a letter beyond ASCII after z") << "zed" << "\u00fcnal";
    QTest::newRow("beyond ASCII, a number inside") << "\u00e99" << "\u00e910";
}

// Each pair either way round, and each text against itself; the same where a
// text of plain ASCII is read as Latin-1 bytes and the other as UTF-16.
void test_bw_table_widget::texts_compare_as_a_person_reads()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QVERIFY(bw_table_rules::compare_texts(before, after) < 0);
    QVERIFY(bw_table_rules::compare_texts(after, before) > 0);
    QCOMPARE(bw_table_rules::compare_texts(before, before), 0);
    QCOMPARE(bw_table_rules::compare_texts(after, after), 0);
    const QByteArray before_bytes = before.toLatin1();
    const QByteArray after_bytes = after.toLatin1();
    // Only the first character is looked at. A row's texts must therefore not be empty, and one
    // that starts in ASCII must hold nothing outside Latin-1, which toLatin1 would lose. The views
    // borrow the two byte arrays, which have to outlive them.
    const auto form = [](const QString &text, const QByteArray &bytes) {
        return text.front().unicode() < 0x80 ? QAnyStringView(QLatin1StringView(bytes)) : QAnyStringView(text);
    };
    const QAnyStringView first = form(before, before_bytes);
    const QAnyStringView second = form(after, after_bytes);
    QVERIFY(bw_table_rules::compare_any_texts(first, second) < 0);
    QVERIFY(bw_table_rules::compare_any_texts(second, first) > 0);
    QCOMPARE(bw_table_rules::compare_any_texts(first, first), 0);
    // The returned numbers themselves are compared, not just their signs, so both functions must
    // give the same int for the same pair.
    QCOMPARE(bw_table_rules::compare_any_texts(QLatin1StringView(before_bytes), QLatin1StringView(after_bytes)),
             bw_table_rules::compare_texts(before, after));
}

void test_bw_table_widget::ranks_follow_the_order_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("pieces");
    // Whether a row also gets one number of more than 65,000 digits.
    QTest::addColumn<bool>("wide");
    QTest::newRow("plain") << "" << "a|b|Z| |0|00|1|7|9|10|99|\u00ff|\u0001" << false;
    // A piece that begins with a digit lengthens the start's own number: "Content 12" and "34"
    // hold 1234. A common start therefore cannot be cut off and left out of the comparison.
    QTest::newRow("a start that ends in digits") << "Content 12" << "0|1|3|34|x|-|\u00ff" << false;
    QTest::newRow("numbers longer than a key counts") << "n" << "1|2|0|9|a" << false;
    // Every text begins with U+4E00, which Latin-1 lacks, so both calls of ranks get UTF-16. In
    // the next row only the texts that drew that character do, and the two forms are mixed.
    QTest::newRow("wide") << "\u4e00" << "a|0|5|12|\u4e01|\u00e9|\uffff" << true;
    QTest::newRow("wide, a start that ends in digits") << "x7" << "0|1|77|\u4e00|b" << true;
}

// However the texts begin, whatever numbers they hold and in whichever form,
// two texts' ranks are in the order the texts compare, alike ranks only for
// texts that compare alike.
void test_bw_table_widget::ranks_follow_the_order()
{
    QFETCH(QString, start);
    QFETCH(QString, pieces);
    QFETCH(bool, wide);
    const QStringList parts = pieces.split(QLatin1Char('|'));
    // The fixed seed makes the same texts in every run, so a failing pair can be met again.
    QRandomGenerator random(89);
    QStringList texts;
    for (int i = 0; i < 400; ++i) {
        QString text = start;
        const int count = random.bounded(6);
        for (int p = 0; p < count; ++p)
            text += parts.at(random.bounded(parts.size()));
        // Now and then a number of hundreds of digits, or of more than a
        // wide key counts.
        if (i % 40 == 0)
            text += QString(254 + random.bounded(4), QLatin1Char('1' + char(random.bounded(3))));
        // The lengths run from 65534 to 65537 here and from 254 to 257 above, so they fall on both
        // sides of 65535 and 255. Digits already at the end of the text make the number longer
        // still.
        if (wide && i == 7)
            text += QString(65534 + random.bounded(4), QLatin1Char('5'));
        // The second text is the start and a random part of what follows it. bounded stops short
        // of its limit, so the + 1 lets the whole text come out too: the 800 texts hold both alike
        // ones and ones that continue others.
        texts << text << text.left(start.size() + random.bounded(text.size() - start.size() + 1));
    }
    std::vector<QStringView> views(texts.cbegin(), texts.cend());
    std::vector<QByteArray> bytes;
    std::vector<QAnyStringView> any;
    for (const QString &text : texts) {
        // Every text as Latin-1 that can be, the others as UTF-16.
        bool plain = true;
        for (QChar c : text)
            plain = plain && c.unicode() < 0x100;
        // A null array marks a text that has to stay UTF-16; the loop below goes by that.
        bytes.push_back(plain ? text.toLatin1() : QByteArray());
    }
    for (qsizetype at = 0; at < texts.size(); ++at)
        any.push_back(bytes[size_t(at)].isNull() ? QAnyStringView(texts.at(at))
                                                  : QAnyStringView(QLatin1StringView(bytes[size_t(at)])));
    // Only the direction counts: neither the distance between two ranks nor the size of a
    // comparison's result means anything here.
    const auto sign = [](int value) { return (value > 0) - (value < 0); };
    // Each text meets every text, itself included, for both rankings: 2 * 800 * 800 comparisons. A
    // sign of 0 on one side needs 0 on the other, so texts that compare alike must share one rank,
    // not just have neighbouring ones.
    for (const std::vector<int> &ranks : {bw_table_rules::ranks(views), bw_table_rules::ranks(any)})
        for (qsizetype a = 0; a < texts.size(); ++a)
            for (qsizetype b = 0; b < texts.size(); ++b)
                if (sign(ranks[size_t(a)] - ranks[size_t(b)]) != sign(bw_table_rules::compare_texts(texts.at(a), texts.at(b))))
                    QFAIL(qPrintable(QStringLiteral("%1 and %2").arg(texts.at(a).left(40), texts.at(b).left(40))));
}

// However many least rows are asked for, either way round, they are the first
// of the whole stable order (alike keys in row order), the keys of every
// other row made for it and kept no longer than the sort needs them.
void test_bw_table_widget::the_least_rows_are_the_first_of_the_whole_order()
{
    // Rows 1, 5 and 8 all hold a2, so a small count can cut through alike keys. Ascending, the
    // whole order is 6, 1, 5, 8, 3, 0, 4, 2, 7, and the three least rows are 6, 1, 5.
    const QStringList texts = {"b", "a2", "c", "a10", "b", "a2", "", "c", "a2"};
    const auto kept = [&texts](int at) { return QAnyStringView(texts.at(at)); };
    // Even rows give a view of the kept text, odd rows one of made, which is good only while made
    // is left unchanged. The view covers all of made, so made has to come in empty or the key
    // would begin with another row's text.
    const auto key_of = [&texts](int row, QString &made) {
        if (row % 2 == 0)
            return QAnyStringView(texts.at(row));
        made.append(QStringView(texts.at(row)));  // characters of its own
        return QAnyStringView(made);
    };
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        const std::vector<int> whole = bw_table_rules::sorted_rows_by(size_t(texts.size()), kept, order);
        // Runs from no rows to one more than there are: asking for 10 of the 9 must give just the
        // 9.
        for (size_t first = 0; first <= size_t(texts.size()) + 1; ++first) {
            const std::vector<int> least = bw_table_rules::least_rows_by(size_t(texts.size()), first, key_of, order);
            QCOMPARE(least, std::vector<int>(whole.begin(), whole.begin() + qsizetype(std::min(first, whole.size()))));
        }
    }
}

// A row whose text the user edits in the column the table is sorted by stays
// where it is, under the pointer; the user's next sort gives it its place.
void test_bw_table_widget::an_edited_row_stays_until_the_next_sort()
{
    QWidget parent;
    parent.resize(600, 300);
    auto *table = new bw_table_widget(3, 4, &parent, headers(4), tt_groups_found, QString());
    table->resize(600, 300);
    const char *const names[] = {"b", "c", "d"};
    for (int row = 0; row < 3; ++row) {
        table->setItem(row, 0, new QTableWidgetItem(QStringLiteral("id-%1").arg(row)));
        table->setItem(row, 2, new QTableWidgetItem(QLatin1String(names[row])));
    }
    // The names are in order already, so nothing moves and id-2 begins in row 2.
    table->setSortingEnabled(true);
    QVERIFY(table->horizontalHeader()->isSortIndicatorShown());
    parent.show();
    parent.activateWindow();
    // The editor is found as the focus widget below, and there is one only while a window of the
    // application is active.
    QVERIFY(QTest::qWaitForWindowActive(&parent));

    // Typed into the last row's cell, as a user does: "d" becomes "a".
    table->setCurrentCell(2, 2);
    table->editItem(table->item(2, 2));
    QTRY_VERIFY(table->editing());
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(editor);
    // Selects the old text, so that the typed "a" replaces "d" instead of being added to it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("a"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!table->editing());
    // By its text the row now belongs first. QTableWidget by itself would have moved it there as
    // soon as the item changed.
    QCOMPARE(table->item(2, 2)->text(), QStringLiteral("a"));
    QCOMPARE(table->item(2, 0)->text(), QStringLiteral("id-2"));

    // A click on the column's header sorts it the other way round, the edited row in its place.
    QHeaderView *header = table->horizontalHeader();
    // The middle of the section keeps clear of its edges, where a press would start resizing a
    // column.
    const QPoint on_name(header->sectionViewportPosition(2) + header->sectionSize(2) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, on_name);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    QStringList order;
    for (int row = 0; row < 3; ++row)
        order << table->item(row, 2)->text();
    QCOMPARE(order, QStringList({"c", "b", "a"}));
    // Descending order puts "a" last, which is row 2 again; the id shows that the name is still
    // with its own row.
    QCOMPARE(table->item(2, 0)->text(), QStringLiteral("id-2"));
    // And no column was selected by the click.
    QVERIFY(table->selectedItems().size() <= 1);
}

// Ticks set on a table sorted away from its filling: each row's tick stays
// with its row, keeps what it held, and only ticks that may change do; a
// cell tells of its change once, one already so not at all.
void test_bw_table_widget::ticks_set_on_a_sorted_table()
{
    QWidget parent;
    bw_table_widget table(6, 3, &parent, headers(3), tt_accounts_found, QString());
    for (int row = 0; row < 6; ++row) {
        table.setItem(row, 0, new QTableWidgetItem(QStringLiteral("id-%1").arg(row)));
        // The names run from f in row 0 down to a in row 5, so sorting turns the table upside
        // down: shown row r holds the row filled as 5 - r.
        table.setItem(row, 2, new QTableWidgetItem(QStringLiteral("%1").arg(char('f' - row))));
        auto *tick = new QTableWidgetItem(QStringLiteral("t%1").arg(row));
        tick->setData(Qt::UserRole, row);
        // Row 2 cannot be ticked and row 4 is ticked already, so of the six ticks four change:
        // those of rows 0, 1, 3 and 5.
        tick->setFlags(row == 2 ? Qt::NoItemFlags : Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        tick->setCheckState(row == 4 ? Qt::Checked : Qt::Unchecked);
        table.setItem(row, 1, tick);
    }
    table.setSortingEnabled(true);
    QCOMPARE(table.item(0, 0)->text(), QStringLiteral("id-5"));
    // The rows stay in their sorted order when sorting is switched off again.
    table.setSortingEnabled(false);
    // Made after the filling and the sorting, so that it counts only the changes set_ticks brings.
    QSignalSpy changed(&table, &QTableWidget::cellChanged);
    table.set_ticks(1, Qt::Checked);
    QCOMPARE(changed.count(), 4);
    for (int row = 0; row < 6; ++row) {
        const int filled = 5 - row;
        const QTableWidgetItem *tick = table.item(row, 1);
        QCOMPARE(table.item(row, 0)->text(), QStringLiteral("id-%1").arg(filled));
        QCOMPARE(tick->text(), QStringLiteral("t%1").arg(filled));
        QCOMPARE(tick->data(Qt::UserRole).toInt(), filled);
        QCOMPARE(tick->checkState(), filled == 2 ? Qt::Unchecked : Qt::Checked);
        QCOMPARE(tick->flags() == Qt::NoItemFlags, filled == 2);
    }
    // Row 2's box was not ticked before and is left alone again, so all six end up unchecked.
    table.set_ticks(1, Qt::Unchecked);
    for (int row = 0; row < 6; ++row)
        QCOMPARE(table.item(row, 1)->checkState(), Qt::Unchecked);
}

// Row 0 and column 0 are a real cell, so -1 has to stand for none; an editor record that has not
// been filled in must not point at a cell.
void test_bw_table_widget::edit_combo_starts_empty()
{
    const bw_table_edit_combo editor;
    QCOMPARE(editor.row, -1);
    QCOMPARE(editor.column, -1);
    QVERIFY(editor.combo.isNull());
    QVERIFY(editor.spin.isNull());
    QVERIFY(editor.id.isEmpty());
}

// The class with Q_OBJECT is declared in a source file, so the moc output has to be included below
// it; without it the meta-object would have no definition and linking would fail.
BW_TEST_MAIN(test_bw_table_widget)
#include "test_bw_table_widget.moc"

/*
 * Checks how a list of answers with marks is kept in one string, where b6w marks separate the rows
 * and q3m marks an answer from its mark. The tables give rows in a short "answer=mark" notation,
 * which shown() and rows_of() translate from and to row objects, so that expected values stay
 * readable. Reading, writing, the choices offered and the splitting of pasted text are each
 * tested, with blank rows and the row limit as the main edge cases.
 */
#include "bw_test_main.h"

#include "core/text/bw_answer_array.h"

namespace {
// Rows written as "answer=mark" joined by "|".
QString shown(const QList<s_answer_row> &rows)
{
    QStringList parts;
    for (const s_answer_row &row : rows)
        parts.append(row.answer + QLatin1Char('=') + row.mark);
    return parts.join(QLatin1Char('|'));
}

// Reverses shown(). The cut is at the last equals sign, so an answer may contain one but a mark
// may not. Every part needs the sign: without it cut is -1, and both left() and mid() would return
// the whole part.
QList<s_answer_row> rows_of(const QString &text)
{
    QList<s_answer_row> rows;
    for (const QString &part : text.split(QLatin1Char('|'))) {
        const qsizetype cut = part.lastIndexOf(QLatin1Char('='));
        rows.append({part.left(cut), part.mid(cut + 1)});
    }
    return rows;
}

// Row n is answer "a" plus n with mark n, as arg() fills both places. A shorter list is thus an
// exact beginning of a longer one, which the row limit check relies on.
QString many_entries(int count)
{
    QStringList entries;
    for (int n = 0; n < count; ++n)
        entries.append(QStringLiteral("a%1<q3m>%1").arg(n));
    return entries.join(QStringLiteral("<b6w>"));
}
}  // namespace

// Qt Test pairs a slot with its table by name: read_data() runs first, then read() once for each
// row of it.
class test_bw_answer_array : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void written_data();
    void written();
    void choices_are_the_answers_with_their_rows();
    void pasted_lines_data();
    void pasted_lines();
};

void test_bw_answer_array::read_data()
{
    QTest::addColumn<QString>("array");
    QTest::addColumn<QString>("rows");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("trailing separators of an older paste are no rows")
        << QStringLiteral("a<q3m>5<b6w>b<q3m>0") + QStringLiteral("<b6w>").repeated(97) << "a=5|b=0";
    // Position matters, because choices() reports row numbers; a blank row between answers must
    // not be dropped.
    QTest::newRow("a blank row keeps its place") << "a<q3m>0<b6w><q3m>0<b6w>c<q3m>150" << "a=0|=0|c=150";
    QTest::newRow("an entry without a mark reads 0") << "x<b6w>a<q3m>" << "x=0|a=0";
    QTest::newRow("a mark that is no number stays as it is") << "b<q3m>x" << "b=x";
    QTest::newRow("a further separator ends the mark") << "b<q3m>5<q3m>7" << "b=5";
}

void test_bw_answer_array::read()
{
    QFETCH(QString, array);
    QFETCH(QString, rows);
    QCOMPARE(shown(bw_answer_array::read(array)), rows);
}

void test_bw_answer_array::written_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("array");
    QTest::newRow("rows before the last keep their places")
        << "a=0|=0|=0|d=0" << "a<q3m>0<b6w><q3m>0<b6w><q3m>0<b6w>d<q3m>0";
    // Rows are cut from the end while the answer is blank and the mark counts as 0, which "x"
    // does. The next case shows the limit: a mark of 150 keeps its row even with no answer.
    QTest::newRow("nothing after the last answer") << "a=0|=0|b=20|=0| =0|=x" << "a<q3m>0<b6w><q3m>0<b6w>b<q3m>20";
    QTest::newRow("a mark without its answer yet is kept") << "=0|=150" << "<q3m>0<b6w><q3m>150";
    QTest::newRow("all blank") << "=0|=0" << QString();
    QTest::newRow("an empty mark is 0") << "a=" << "a<q3m>0";
}

void test_bw_answer_array::written()
{
    QFETCH(QString, rows);
    QFETCH(QString, array);
    const QString stored = bw_answer_array::written(rows_of(rows));
    QCOMPARE(stored, array);
    // What is written reads back row for row, and a full list of rows too.
    QCOMPARE(bw_answer_array::written(bw_answer_array::all_rows(stored)), stored);
    // all_rows() fills up to the full count, even from the empty string that all blank rows are
    // stored as.
    QCOMPARE(bw_answer_array::all_rows(stored).size(), bw_answer_array::rows);
}

void test_bw_answer_array::choices_are_the_answers_with_their_rows()
{
    // Six rows go in: row 0 is blank, row 2 has only a space despite its mark of 20, and rows 4
    // and 5 are empty. That leaves b from row 1 and c from row 3, whose mark x reads as 0. The
    // three lists run in parallel, so index 1 is c in each.
    const s_answer_choices c =
        bw_answer_array::choices(QStringLiteral("<q3m>0<b6w>b<q3m>150<b6w> <q3m>20<b6w>c<q3m>x<b6w><b6w>"));
    QCOMPARE(c.answers, QStringList({"b", "c"}));
    QCOMPARE(c.marks, QList<int>({150, 0}));
    QCOMPARE(c.rows, QList<int>({1, 3}));
    // Past the hundredth row nothing is offered, nor written.
    const QString many = many_entries(150);
    QCOMPARE(bw_answer_array::choices(many).answers.size(), bw_answer_array::rows);
    QCOMPARE(bw_answer_array::written(bw_answer_array::read(many)), many_entries(100));
}

// A pasted line is blank by the rule a typed answer is: whatever white
// space it holds, an empty line and a line of spaces alike take no row.
void test_bw_answer_array::pasted_lines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty line") << "a\n\nb" << QStringList{"a", "b"};
    QTest::newRow("line of spaces") << "a\n   \nb" << QStringList{"a", "b"};
    // Splitting is at the line feed alone, so a carriage return stays on a kept line, while a line
    // of nothing else counts as blank.
    QTest::newRow("lines of another system") << "a\r\n\r\n \t\r\nb\r\n" << QStringList{"a\r", "b\r"};
    QTest::newRow("answers keep their spaces") << " a  b \n" << QStringList{" a  b "};
    QTest::newRow("nothing but blanks") << "\n \n" << QStringList();
}

void test_bw_answer_array::pasted_lines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(bw_answer_array::pasted_lines(text), lines);
    // Lines are kept unchanged, so a line missing from the expected list must be one that
    // blank_answer() calls blank; this ties the two functions to one rule.
    for (const QString &line : text.split(QLatin1Char('\n')))
        QCOMPARE(bw_answer_array::blank_answer(line), !lines.contains(line));
    QCOMPARE(s_answer_row{QStringLiteral(" \t\r")}.blank(), true);
}

// Supplies main() for the class. The include after it is needed because a Q_OBJECT class declared
// in a source file has its moc output compiled in here.
BW_TEST_GUILESS_MAIN(test_bw_answer_array)
#include "test_bw_answer_array.moc"

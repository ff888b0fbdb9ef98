/*
 * Runs the marking functions of bw_marking against rows of a shared tab-separated table, so most
 * expected results live outside the code. Each data function asks marking_cases for the rows of an
 * operation and hands them on, either as typed columns or as the whole list of strings; the test
 * of the same name converts them, calls the marking code and compares. Column positions are the
 * contract with the table: the operation is already removed, so index 0 is the column after it.
 * Edge values that the code fixes itself are checked without the table.
 */
#include "core/calc/bw_marking.h"
#include "marking_cases.h"

#include "bw_test_main.h"

#include <limits>

namespace {
// A name outside the three known ones, a misspelt one included, gives mf_none, so such a row tests
// the case without a family instead of failing here.
e_match_family family_named(const QString &name)
{
    if (name == QLatin1String("exact"))
        return mf_exact;
    if (name == QLatin1String("flexible"))
        return mf_flexible;
    if (name == QLatin1String("number"))
        return mf_number;
    return mf_none;
}

// All columns go into the name, so a failing row is reported with its full input and expected
// result.
QString row_name(const QStringList &columns)
{
    return columns.join(QLatin1Char('|'));
}
}

class test_bw_marking : public QObject
{
    Q_OBJECT

private slots:
    // marking_cases gives an empty list for a table that can't be opened, just as for an operation
    // without rows. Asking for more than 40 match rows turns a missing table into a failure of its
    // own.
    void table_is_there()
    {
        QVERIFY(marking_cases(QStringLiteral("match")).size() > 40);
    }

    void candidate_text_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        for (const QStringList &c : marking_cases(QStringLiteral("candidate")))
            QTest::newRow(qPrintable(row_name(c))) << c.at(0) << c.at(1);
    }
    void candidate_text()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QCOMPARE(bw_marking::candidate_text(typed), expected);
    }

    void matches_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("accepted");
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<bool>("expected");
        // Only a fourth column of exactly 1 expects a match; other text there expects none.
        for (const QStringList &c : marking_cases(QStringLiteral("match")))
            QTest::newRow(qPrintable(row_name(c))) << c.at(0) << c.at(1) << c.at(2)
                                                   << (c.at(3) == QLatin1String("1"));
    }
    void matches()
    {
        QFETCH(QString, family);
        QFETCH(QString, accepted);
        QFETCH(QString, candidate);
        QFETCH(bool, expected);
        const double number = candidate.toDouble();
        QCOMPARE(bw_marking::matches(family_named(family), candidate, number, accepted), expected);
    }

    void score_field_data()
    {
        QTest::addColumn<QStringList>("c");
        for (const QStringList &c : marking_cases(QStringLiteral("field")))
            QTest::newRow(qPrintable(row_name(c))) << c;
    }
    void score_field()
    {
        QFETCH(QStringList, c);
        // The typed text passes through candidate_text first, so a row covers both steps. An empty
        // column of accepted answers still splits into one empty string, while marks drop empty
        // parts: 2,,1 gives 2 and 1, and an empty column gives no marks.
        const s_field_match result = bw_marking::score_field(
            family_named(c.at(0)), bw_marking::candidate_text(c.at(1)), c.at(2).toInt(),
            c.at(3).toInt(), c.at(4).split(QLatin1Char('|')), marking_marks(c.at(5)));
        QCOMPARE(result.score, c.at(6).toInt());
    }

    void element_marks_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("c");
        // The three operations share one column layout, so they share one test; the operation
        // travels with the row to choose the function, and starts the row name to keep equal rows
        // apart.
        for (const QString &op : {QStringLiteral("select"), QStringLiteral("true_false"),
                                  QStringLiteral("choice")}) {
            for (const QStringList &c : marking_cases(op))
                QTest::newRow(qPrintable(op + QLatin1Char('|') + row_name(c))) << op << c;
        }
    }
    void element_marks()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, c);
        const QList<int> marks = marking_marks(c.at(0));
        const int answer = c.at(1).toInt();
        s_element_mark mark;
        // score_select takes a bool, true only for an answer of 1; the other two get the number
        // itself.
        if (operation == QLatin1String("select"))
            mark = bw_marking::score_select(marks, answer == 1);
        else if (operation == QLatin1String("true_false"))
            mark = bw_marking::score_true_false(marks, answer);
        else
            mark = bw_marking::score_choice(marks, answer);
        QCOMPARE(mark.score, c.at(2).toInt());
        QCOMPARE(mark.highest, c.at(3).toInt());
        QCOMPARE(mark.lowest, c.at(4).toInt());
    }

    void scale_data()
    {
        QTest::addColumn<QStringList>("c");
        for (const QStringList &c : marking_cases(QStringLiteral("scale")))
            QTest::newRow(qPrintable(row_name(c))) << c;
    }
    void scale()
    {
        QFETCH(QStringList, c);
        QCOMPARE(bw_marking::scale_score(c.at(0).toInt(), c.at(1).toInt(), c.at(2).toInt()),
                 c.at(3).toInt());
    }

    void percentage_data()
    {
        QTest::addColumn<QStringList>("c");
        for (const QStringList &c : marking_cases(QStringLiteral("percent")))
            QTest::newRow(qPrintable(row_name(c))) << c;
    }
    void percentage()
    {
        QFETCH(QStringList, c);
        // Read as long long because toInt would turn a number beyond int into 0.
        QCOMPARE(bw_marking::percentage(c.at(0).toLongLong(), c.at(1).toLongLong(),
                                        c.at(2).toLongLong()),
                 c.at(3).toLongLong());
    }

    // A reported score far past the range gives the furthest percentage, not a wrapped one.
    void percentage_stays_in_range()
    {
        // One hundred times the first argument is about 1.1e19, past the long long maximum of
        // about 9.2e18, and the second call passes the minimum in the same way.
        QCOMPARE(bw_marking::percentage(111111111111111100LL, 0, 11), std::numeric_limits<long long>::max());
        QCOMPARE(bw_marking::percentage(-111111111111111100LL, 0, 11), std::numeric_limits<long long>::min());
    }

    void limits_data()
    {
        QTest::addColumn<QStringList>("c");
        for (const QStringList &c : marking_cases(QStringLiteral("limits")))
            QTest::newRow(qPrintable(row_name(c))) << c;
    }
    void limits()
    {
        QFETCH(QStringList, c);
        const s_limited_screen out = bw_marking::limit_screen(
            c.at(0).toInt(), c.at(1).toInt(), c.at(2).toInt(), c.at(3).toInt(), c.at(4).toInt(),
            c.at(5).toInt());
        // As lists, the three results are compared in one step, and the index of a difference
        // tells which one is off: 0 for max, 1 for min, 2 for score.
        QCOMPARE(QList<int>({out.max, out.min, out.score}),
                 QList<int>({c.at(6).toInt(), c.at(7).toInt(), c.at(8).toInt()}));
    }

    void feedback_data()
    {
        QTest::addColumn<QStringList>("c");
        for (const QStringList &c : marking_cases(QStringLiteral("feedback")))
            QTest::newRow(qPrintable(row_name(c))) << c;
    }
    void feedback()
    {
        QFETCH(QStringList, c);
        QCOMPARE(bw_marking::feedback_condition(c.at(0).toInt(), c.at(1).toLongLong(),
                                                c.at(2).toLongLong(), c.at(3).toLongLong(),
                                                c.at(4).toLongLong(), c.at(5).toLongLong()),
                 c.at(6) == QLatin1String("1"));
    }

    void field_kinds_and_types_share_the_families()
    {
        // The two numberings differ, so elements 4, 7 and 9 are held against field types 1, 2 and
        // 4. Each pair is compared with each other, not with a named family.
        QCOMPARE(bw_marking::family_of_element(4), bw_marking::family_of_field_type(1));
        QCOMPARE(bw_marking::family_of_element(7), bw_marking::family_of_field_type(2));
        QCOMPARE(bw_marking::family_of_element(9), bw_marking::family_of_field_type(4));
        QCOMPARE(bw_marking::family_of_element(10), mf_none);
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
BW_TEST_GUILESS_MAIN(test_bw_marking)
#include "test_bw_marking.moc"

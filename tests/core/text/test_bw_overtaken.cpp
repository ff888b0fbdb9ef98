/*
 * Checks when a save reports that it replaced another user's value. The rule is started with the
 * queue of sent changes and a function giving the value each field held before; it then hears the
 * station's values one at a time. A foreign value is held back until the sent value is heard, and
 * is told only then. Each row plays one sequence of heard values against the same save.
 */
#include "bw_test_main.h"

#include "core/text/bw_overtaken.h"

// The rule every save's answer passes: which field's other user's value a
// save replaced, told once the station holds the user's value.
class test_bw_overtaken : public QObject
{
    Q_OBJECT

private slots:
    void what_came_between_is_told_once_answered_data();
    void what_came_between_is_told_once_answered();
};

void test_bw_overtaken::what_came_between_is_told_once_answered_data()
{
    // The field is sent as "Mine" over "Stored"; the station's values heard
    // after, in order ("forget" forgets what waits); what is told replaced.
    QTest::addColumn<QStringList>("heard");
    QTest::addColumn<QString>("replaced");
    QTest::newRow("nothing between") << QStringList{QStringLiteral("Mine")} << QString();
    // The value the save was made over is not news, so hearing it first reports nothing.
    QTest::newRow("the stored value echoed first") << QStringList{QStringLiteral("Stored"), QStringLiteral("Mine")}
                                                   << QString();
    QTest::newRow("another's value, then mine") << QStringList{QStringLiteral("Theirs"), QStringLiteral("Mine")}
                                                << QStringLiteral("Theirs");
    // Only the value that stood last before the answer was replaced by this save.
    QTest::newRow("two others, then mine")
        << QStringList{QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Mine")}
        << QStringLiteral("Second");
    // The answer differs from what was sent by a leading space and by case, and still counts as
    // the user's own value.
    QTest::newRow("mine in the station's own form") << QStringList{QStringLiteral("Theirs"), QStringLiteral(" mine")}
                                                    << QStringLiteral("Theirs");
    // Hearing the stored value again cancels what was noted, as nothing foreign was left to
    // replace.
    QTest::newRow("another's, then the stored one again")
        << QStringList{QStringLiteral("Theirs"), QStringLiteral("Stored"), QStringLiteral("Mine")} << QString();
    QTest::newRow("another's, not yet answered") << QStringList{QStringLiteral("Theirs")} << QString();
    // After forget, even the sent value arriving later tells nothing.
    QTest::newRow("another's, the save refused")
        << QStringList{QStringLiteral("Theirs"), QStringLiteral("forget"), QStringLiteral("Mine")} << QString();
}

void test_bw_overtaken::what_came_between_is_told_once_answered()
{
    QFETCH(QStringList, heard);
    QFETCH(QString, replaced);
    const QString bwid = QStringLiteral("s-1");
    const QString tag = QStringLiteral("bw_object-1.name");
    QList<s_change> queue;
    // The tag has a dot in it, and it must come back whole in the report.
    bw_change_queue::add(queue, bwid, tag, QStringLiteral("Mine"));
    // Another field of the record, answered with nothing between.
    bw_change_queue::add(queue, bwid, QStringLiteral("screen_id"), QStringLiteral("One"));
    bw_overtaken rule;
    // The former value is looked up by field, so the two queued fields start from different ones.
    rule.start(queue, [](const QString &, const QString &field) {
        return field == QLatin1String("screen_id") ? QStringLiteral("Zero") : QStringLiteral("Stored");
    });
    QVERIFY(rule.waiting());
    // This field is answered at once; a report wrongly made for it would show up in the count
    // below.
    QVERIFY(rule.heard(bwid, QStringLiteral("screen_id"), QStringLiteral("One")));
    QList<bw_overtaken::s_field> told;
    for (const QString &value : heard) {
        if (value == QLatin1String("forget"))
            rule.forget(bwid);
        else
            rule.heard(bwid, tag, value);
        // Asked after each value, so a report made too early, before the answer, is counted as
        // well.
        told += rule.take_replaced();
    }
    QCOMPARE(told.size(), replaced.isEmpty() ? 0 : 1);
    if (!replaced.isEmpty()) {
        QCOMPARE(told.first().bwid, bwid);
        QCOMPARE(told.first().tag, tag);
        QCOMPARE(told.first().station, replaced);
        QCOMPARE(told.first().sent, QStringLiteral("Mine"));
    }
}

BW_TEST_MAIN(test_bw_overtaken)
#include "test_bw_overtaken.moc"

#include <QSignalSpy>

#include "bw_test_main.h"

#include "bw4editor/pages/bw_save_answer.h"

// A page's save between its sending and its answer, as far as another user's
// change under it goes: told replaced only where the station holds the
// user's value in the end.
class test_bw_save_answer : public QObject
{
    Q_OBJECT

private slots:
    void only_a_field_held_is_told_replaced_data();
    void only_a_field_held_is_told_replaced();
};

void test_bw_save_answer::only_a_field_held_is_told_replaced_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<QStringList>("told");
    // Both fields of the save had another user's value come under them; the
    // first is then held as sent, the second is not.
    QTest::newRow("both held") << QStringLiteral("held") << QStringList{QStringLiteral("name"), QStringLiteral("city")};
    QTest::newRow("the rest never answered") << QStringLiteral("time out") << QStringList{QStringLiteral("name")};
    QTest::newRow("the rest refused") << QStringLiteral("refused") << QStringList{QStringLiteral("name")};
}

void test_bw_save_answer::only_a_field_held_is_told_replaced()
{
    QFETCH(QString, end);
    QFETCH(QStringList, told);
    bw_save_answer answer(nullptr, QStringLiteral("editor_users_change"), 1000);
    QSignalSpy replaced(&answer, &bw_save_answer::overtaken_signal);
    const QString bwid = QStringLiteral("u-1");
    QList<s_change> queue;
    bw_change_queue::add(queue, bwid, QStringLiteral("name"), QStringLiteral("Mine"));
    bw_change_queue::add(queue, bwid, QStringLiteral("city"), QStringLiteral("Here"));
    answer.start(queue, QStringLiteral("<cmd>editor_users_change</cmd>"),
                 [](const QString &, const QString &) { return QStringLiteral("Stored"); });
    answer.held(bwid, bw_string(QStringLiteral("<name>Theirs</name><city>There</city>")));
    answer.held(bwid, bw_string(QStringLiteral("<name>Mine</name><city>There</city>")));
    QVERIFY(answer.waiting());
    if (end == QLatin1String("held"))
        answer.held(bwid, bw_string(QStringLiteral("<name>Mine</name><city>Here</city>")));
    else if (end == QLatin1String("time out"))
        answer.time_out();
    else
        QVERIFY(answer.refused(QStringLiteral("station_error"),
                               QStringLiteral("<explanation>editor_users_change refused</explanation>")));
    QVERIFY(!answer.waiting());
    QStringList tags;
    for (const QList<QVariant> &signal : std::as_const(replaced))
        for (const bw_save_answer::s_overtaken &field : signal.at(0).value<QList<bw_save_answer::s_overtaken>>())
            tags << field.tag;
    QCOMPARE(tags, told);
}

BW_TEST_MAIN(test_bw_save_answer)
#include "test_bw_save_answer.moc"

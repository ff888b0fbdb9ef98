#include <QSignalSpy>

#include "bw_test_main.h"

#include "bw4editor/pages/bw_save_answer.h"
#include "core/text/bw_request_answer.h"

// A page's save between its sending and its answer: settled by the
// connection's notice of its own message only, each save of several on
// their way by its own; another user's change under it told replaced only
// where the station answered the user's save.
class test_bw_save_answer : public QObject
{
    Q_OBJECT

private slots:
    void a_save_ends_by_its_own_notice_only_data();
    void a_save_ends_by_its_own_notice_only();
    void saves_on_their_way_are_settled_each_by_its_own_data();
    void saves_on_their_way_are_settled_each_by_its_own();
    void an_answered_field_shows_what_was_sent_until_settled();
    void a_deleted_record_takes_its_fields_on_their_way();
};

namespace {
const QString bwid = QStringLiteral("u-1");
const QString first_message = QStringLiteral("<cmd>editor_users_change</cmd><user0>first</user0>");
const QString second_message = QStringLiteral("<cmd>editor_users_change</cmd><user0>second</user0>");

QList<s_change> fields(std::initializer_list<std::pair<const char *, const char *>> values)
{
    QList<s_change> queue;
    for (const auto &[tag, value] : values)
        bw_change_queue::add(queue, bwid, QLatin1String(tag), QLatin1String(value));
    return queue;
}

void start(bw_save_answer &answer, const QList<s_change> &queue, const QString &message)
{
    answer.start(queue, message, [](const QString &, const QString &) { return QStringLiteral("Stored"); });
}

QStringList tags_of(const QList<s_change> &changes)
{
    QStringList tags;
    for (const s_change &change : changes)
        tags << bw_change_queue::listed_tags(change.change_list, 50);
    tags.sort();
    return tags;
}

QStringList told_replaced(const QSignalSpy &replaced)
{
    QStringList tags;
    for (const QList<QVariant> &signal : replaced)
        for (const bw_save_answer::s_overtaken &field : signal.at(0).value<QList<bw_save_answer::s_overtaken>>())
            tags << field.tag;
    tags.sort();
    return tags;
}
}  // namespace

void test_bw_save_answer::a_save_ends_by_its_own_notice_only_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QString>("why");
    QTest::addColumn<QStringList>("told");
    // Both fields had another user's value come under them, then a notice
    // of the user's values in the station's own form (another case, other
    // spaces): only the save's own answer says the station holds them.
    QTest::newRow("answered") << QStringLiteral("answered") << true << QString()
                              << QStringList{QStringLiteral("city"), QStringLiteral("name")};
    QTest::newRow("refused") << QStringLiteral("refused") << false << QStringLiteral("name taken") << QStringList();
    QTest::newRow("unsure") << QStringLiteral("unsure") << false << QString() << QStringList();
    QTest::newRow("never answered") << QStringLiteral("time out") << false << QString() << QStringList();
    QTest::newRow("another save's answer") << QStringLiteral("other") << false << QString() << QStringList();
}

void test_bw_save_answer::a_save_ends_by_its_own_notice_only()
{
    QFETCH(QString, end);
    QFETCH(bool, confirmed);
    QFETCH(QString, why);
    QFETCH(QStringList, told);
    bw_save_answer answer(nullptr, QStringLiteral("editor_users_change"), 1000);
    QSignalSpy replaced(&answer, &bw_save_answer::overtaken_signal);
    QSignalSpy ended(&answer, &bw_save_answer::answered_signal);
    start(answer, fields({{"name", "Mine"}, {"city", "Here"}}), first_message);
    answer.held(bwid, bw_string(QStringLiteral("<name>Theirs</name><city>There</city>")));
    // Looks like the values sent: a notice, not the answer.
    QVERIFY(answer.held(bwid, bw_string(QStringLiteral("<name>MINE</name><city> here</city>"))));
    QVERIFY(answer.waiting());
    QVERIFY(ended.isEmpty());
    if (end == QLatin1String("answered"))
        QVERIFY(answer.take_notice(QLatin1String(bw_request_answer::answered), first_message));
    else if (end == QLatin1String("refused"))
        QVERIFY(answer.take_notice(QLatin1String(bw_request_answer::refused),
                                   bw_request_answer::refused_data(first_message, why)));
    else if (end == QLatin1String("unsure"))
        QVERIFY(answer.take_notice(QLatin1String(bw_request_answer::unsure),
                                   bw_request_answer::unsure_data({second_message, first_message})));
    else if (end == QLatin1String("time out"))
        answer.time_out();
    else
        QVERIFY(!answer.take_notice(QLatin1String(bw_request_answer::answered), second_message));
    if (end == QLatin1String("other")) {
        QVERIFY(answer.waiting());
        QVERIFY(ended.isEmpty());
        return;
    }
    QVERIFY(!answer.waiting());
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.first().at(0).toBool(), confirmed);
    QCOMPARE(ended.first().at(3).toString(), why);
    // What did not end answered is the page's again, every field of it.
    QCOMPARE(tags_of(ended.first().at(1).value<QList<s_change>>()),
             confirmed ? QStringList() : QStringList({QStringLiteral("city"), QStringLiteral("name")}));
    QCOMPARE(told_replaced(replaced), told);
    // Never answered, the station may hold it; refused, it does not.
    QCOMPARE(answer.unsure(bwid, QStringLiteral("name"), QStringLiteral("Mine")),
             end == QLatin1String("unsure") || end == QLatin1String("time out"));
}

void test_bw_save_answer::saves_on_their_way_are_settled_each_by_its_own_data()
{
    QTest::addColumn<QString>("first_end");
    QTest::addColumn<QString>("second_end");
    QTest::addColumn<QStringList>("put_back");
    // The second save sends the name again with another value, and the city.
    QTest::newRow("first refused, second answered")
        << QStringLiteral("refused") << QStringLiteral("answered") << QStringList{QStringLiteral("status")};
    QTest::newRow("first answered, second refused")
        << QStringLiteral("answered") << QStringLiteral("refused")
        << QStringList{QStringLiteral("city"), QStringLiteral("name")};
    QTest::newRow("both refused") << QStringLiteral("refused") << QStringLiteral("refused")
                                  << QStringList{QStringLiteral("city"), QStringLiteral("name"), QStringLiteral("status")};
}

void test_bw_save_answer::saves_on_their_way_are_settled_each_by_its_own()
{
    QFETCH(QString, first_end);
    QFETCH(QString, second_end);
    QFETCH(QStringList, put_back);
    bw_save_answer answer(nullptr, QStringLiteral("editor_users_change"), 1000);
    QSignalSpy ended(&answer, &bw_save_answer::answered_signal);
    start(answer, fields({{"name", "One"}, {"status", "1"}}), first_message);
    start(answer, fields({{"name", "Two"}, {"city", "Here"}}), second_message);
    const auto end = [&answer](const QString &how, const QString &message) {
        return answer.take_notice(QLatin1String(how == QLatin1String("answered") ? bw_request_answer::answered
                                                                                  : bw_request_answer::refused),
                                  how == QLatin1String("answered") ? message
                                                                   : bw_request_answer::refused_data(message, QStringLiteral("no")));
    };
    QVERIFY(end(first_end, first_message));
    // The name waits for the second save, whatever came of the first.
    QString value;
    QVERIFY(answer.sent_value(bwid, QStringLiteral("name"), value));
    QCOMPARE(value, QStringLiteral("Two"));
    QVERIFY(answer.waiting());
    QVERIFY(end(second_end, second_message));
    QVERIFY(!answer.waiting());
    QStringList back;
    for (const QList<QVariant> &signal : std::as_const(ended))
        if (!signal.at(0).toBool())
            back << tags_of(signal.at(1).value<QList<s_change>>());
    back.sort();
    QCOMPARE(back, put_back);
}

void test_bw_save_answer::an_answered_field_shows_what_was_sent_until_settled()
{
    bw_save_answer answer(nullptr, QStringLiteral("editor_users_change"), 1000);
    QSignalSpy settled(&answer, &bw_save_answer::settled_signal);
    start(answer, fields({{"name", "LKIM"}}), first_message);
    QVERIFY(answer.take_notice(QLatin1String(bw_request_answer::answered), first_message));
    QVERIFY(!answer.waiting());
    // Until the station's data after the answer is read, the field shows the value sent.
    QCOMPARE(answer.awaited(bwid, QStringLiteral("name"), QStringLiteral("Lkim")), QStringLiteral("LKIM"));
    QVERIFY(!answer.take_notice(QLatin1String(bw_request_answer::settled), second_message));
    QVERIFY(answer.take_notice(QLatin1String(bw_request_answer::settled), first_message));
    // The station keeps it in its own form: the stored record shows it.
    QCOMPARE(answer.awaited(bwid, QStringLiteral("name"), QStringLiteral("lkim")), QStringLiteral("lkim"));
    QCOMPARE(settled.size(), 1);
    QCOMPARE(tags_of(settled.first().at(0).value<QList<s_change>>()), QStringList{QStringLiteral("name")});
}

void test_bw_save_answer::a_deleted_record_takes_its_fields_on_their_way()
{
    bw_save_answer answer(nullptr, QStringLiteral("editor_users_change"), 1000);
    QSignalSpy ended(&answer, &bw_save_answer::answered_signal);
    start(answer, fields({{"name", "Mine"}, {"city", "Here"}}), first_message);
    QCOMPARE(tags_of(answer.record_deleted(bwid)), QStringList({QStringLiteral("city"), QStringLiteral("name")}));
    QVERIFY(!answer.waiting());
    QVERIFY(answer.sent.isEmpty());
    // Its answer, when it comes, settles nothing more.
    QVERIFY(!answer.take_notice(QLatin1String(bw_request_answer::answered), first_message));
}

BW_TEST_MAIN(test_bw_save_answer)
#include "test_bw_save_answer.moc"

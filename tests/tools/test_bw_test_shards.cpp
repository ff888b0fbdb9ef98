#include <QSet>
#include <QTest>
#include "bw_test_main.h"

namespace {
// A test class as QtTest reads one: functions, their data, the steps around
// them and slots that are no test functions.
class sample : public QObject
{
    Q_OBJECT

public slots:
    void public_slot() {}

private slots:
    void initTestCase() {}
    void init() {}
    void first() {}
    void second_data() {}
    void second() {}
    void third() {}
    void with_argument(int) {}
    int with_value() { return 0; }
    void fourth() {}
    void fifth() {}
    void cleanup() {}
    void cleanupTestCase() {}
};
}  // namespace

class test_bw_test_shards : public QObject
{
    Q_OBJECT

private slots:
    void shards_run_each_function_once_data();
    void shards_run_each_function_once();
    void a_shard_not_of_the_form_is_refused_data();
    void a_shard_not_of_the_form_is_refused();
};

void test_bw_test_shards::shards_run_each_function_once_data()
{
    QTest::addColumn<int>("count");
    for (const int count : {1, 2, 3, 5, 7})
        QTest::addRow("%d shards", count) << count;
}

// Every function in exactly one shard, whatever the number of shards, and
// only the functions QtTest would run.
void test_bw_test_shards::shards_run_each_function_once()
{
    QFETCH(int, count);
    const QStringList functions = bw_test::test_functions(sample::staticMetaObject);
    QCOMPARE(functions, QStringList({"first", "second", "third", "fourth", "fifth"}));
    QStringList run;
    for (int i = 1; i <= count; ++i) {
        QString refusal;
        const QStringList shard = bw_test::shard_functions(functions, QByteArray::number(i) + '/' + QByteArray::number(count),
                                                           refusal);
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
        // Shards share the functions out evenly.
        QVERIFY(shard.size() <= (functions.size() + count - 1) / count);
        run += shard;
    }
    QCOMPARE(run.size(), functions.size());
    QCOMPARE(QSet<QString>(run.begin(), run.end()), QSet<QString>(functions.begin(), functions.end()));
}

void test_bw_test_shards::a_shard_not_of_the_form_is_refused_data()
{
    QTest::addColumn<QByteArray>("shard");
    for (const char *shard : {"0/3", "4/3", "1/0", "-1/2", "2", "1/2/3", "a/b", "/", "1/"})
        QTest::newRow(shard) << QByteArray(shard);
}

// A shard that names none of the functions would run nothing and pass.
void test_bw_test_shards::a_shard_not_of_the_form_is_refused()
{
    QFETCH(QByteArray, shard);
    QString refusal;
    QVERIFY(bw_test::shard_functions({"first", "second"}, shard, refusal).isEmpty());
    QVERIFY(refusal.contains(QString::fromLatin1(shard)));
}

BW_TEST_GUILESS_MAIN(test_bw_test_shards)
#include "test_bw_test_shards.moc"

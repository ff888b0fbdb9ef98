#include "bw_test_main.h"

#include "core/log/bw_log_limit.h"

class test_bw_log_limit : public QObject
{
    Q_OBJECT

private slots:
    // The first lines of a period pass; the rest are counted, and the count
    // goes with the first line of a later period.
    void counts_what_it_leaves_out()
    {
        qint64 now = 1000;
        bw_log_limit limit(3, 60000);
        limit.clock = [&] { return now; };
        QString note;
        QStringList notes;
        int passed = 0;
        for (int i = 0; i < 10; ++i) {
            if (limit.admit(note)) {
                ++passed;
                notes << note;
            }
            now += 100;
        }
        QCOMPARE(passed, 3);
        QCOMPARE(notes, QStringList({QString(), QString(), QString()}));
        now += 60000;
        QVERIFY(limit.admit(note));
        QCOMPARE(note, QStringLiteral(" (7 like lines were left out before this one)"));
        QVERIFY(limit.admit(note));
        QVERIFY(note.isEmpty());
        QVERIFY(limit.admit(note));
        QVERIFY(!limit.admit(note));
    }
};

BW_TEST_GUILESS_MAIN(test_bw_log_limit)
#include "test_bw_log_limit.moc"

#include "bw_test_main.h"

#include "core/text/bw_bwml.h"
#include "tests/core/text/bw_bwml_cases.h"

class test_bw_bwml : public QObject
{
    Q_OBJECT

private slots:
    void reading_data();
    void reading();
    void writing_data();
    void writing();
    void worked_example_round();
};

void test_bw_bwml::reading_data()
{
    QTest::addColumn<QString>("bwml");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("plain");
    for (const auto &row : bw_bwml_cases::readings())
        QTest::newRow(row.name) << QString::fromUtf8(row.bwml) << QString::fromUtf8(row.html)
                                << QString::fromUtf8(row.plain);
}

void test_bw_bwml::reading()
{
    QFETCH(QString, bwml);
    QFETCH(QString, html);
    QFETCH(QString, plain);
    QCOMPARE(bw_bwml::html(bwml, bw_bwml_cases::styles()), html);
    QCOMPARE(bw_bwml::plain_text(bwml), plain);
}

void test_bw_bwml::writing_data()
{
    QTest::addColumn<int>("paragraph_style");
    QTest::addColumn<QList<int>>("styles");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("block");
    for (const auto &row : bw_bwml_cases::writings()) {
        QList<int> styles;
        QStringList texts;
        for (const auto &fragment : row.fragments) {
            styles << fragment.character_style;
            texts << QString::fromUtf8(fragment.text);
        }
        QTest::newRow(row.name) << row.paragraph_style << styles << texts << QString::fromUtf8(row.block);
    }
}

void test_bw_bwml::writing()
{
    QFETCH(int, paragraph_style);
    QFETCH(QList<int>, styles);
    QFETCH(QStringList, texts);
    QFETCH(QString, block);
    QList<s_bwml_fragment> fragments;
    for (int i = 0; i < styles.size(); ++i)
        fragments << s_bwml_fragment{styles.at(i), texts.at(i)};
    QCOMPARE(bw_bwml::block(paragraph_style, fragments), block);
}

// The writer's blocks of the worked example, joined, are the markup whose
// HTML the reading table gives.
void test_bw_bwml::worked_example_round()
{
    QStringList blocks;
    for (const auto &row : bw_bwml_cases::writings()) {
        if (!QByteArray(row.name).startsWith("worked example") && QByteArray(row.name) != "empty paragraph")
            continue;
        QList<s_bwml_fragment> fragments;
        for (const auto &fragment : row.fragments)
            fragments << s_bwml_fragment{fragment.character_style, QString::fromUtf8(fragment.text)};
        blocks << bw_bwml::block(row.paragraph_style, fragments);
    }
    QCOMPARE(bw_bwml::html(bw_bwml::join_blocks(blocks), bw_bwml_cases::styles()),
             QStringLiteral("<h2>Hello there <b>big world</b></h2>\n<p>Say 'yes'</p>\n<p></p>"));
    QCOMPARE(bw_bwml::plain_blocks(bw_bwml::join_blocks(blocks)), QStringLiteral("Hello there big world\nSay 'yes'\n\n"));
}

BW_TEST_GUILESS_MAIN(test_bw_bwml)
#include "test_bw_bwml.moc"

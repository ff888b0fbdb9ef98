/*
 * Checks bw_bwml in both directions: markup read into HTML and plain text, and styled fragments
 * written out as markup blocks. Each slot ending in _data fills the table that its partner runs
 * through row by row, and the markup rows come from the shared bw_bwml_cases. worked_example_round
 * joins the two directions by feeding written blocks to the readers. The last slots cover single
 * texts: escaping that can be undone, and marks that isolate text direction.
 */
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
    void published_text_data();
    void published_text();
    void isolated();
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
        // A fragment travels as one entry in each of two lists, so equal positions must mean the
        // same fragment.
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
        // Rows are picked by name and joined in table order, so renaming or reordering them in the
        // shared cases changes the document compared below.
        if (!QByteArray(row.name).startsWith("worked example") && QByteArray(row.name) != "empty paragraph")
            continue;
        QList<s_bwml_fragment> fragments;
        for (const auto &fragment : row.fragments)
            fragments << s_bwml_fragment{fragment.character_style, QString::fromUtf8(fragment.text)};
        blocks << bw_bwml::block(row.paragraph_style, fragments);
    }
    // The HTML has a newline between paragraphs and none after the last; the plain text ends each
    // paragraph with one, so the empty third paragraph leaves a bare newline at the end.
    QCOMPARE(bw_bwml::html(bw_bwml::join_blocks(blocks), bw_bwml_cases::styles()),
             QStringLiteral("<h2>Hello there <b>big world</b></h2>\n<p>Say 'yes'</p>\n<p></p>"));
    QCOMPARE(bw_bwml::plain_blocks(bw_bwml::join_blocks(blocks)), QStringLiteral("Hello there big world\nSay 'yes'\n\n"));
}

// An author's or a person's words in a published page: shown as written,
// read back as written, and never, alone or beside the page's own text, one
// of the calculator's markers, a placeholder, a script name or a comment.
void test_bw_bwml::published_text_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("markup") << "<b>&amp;</b> \"a\" 'b'";
    QTest::newRow("a list marker") << "Paris bw812screen Lyon";
    QTest::newRow("an option marker") << "abwmu4chiceb";
    QTest::newRow("a marker in capitals and its parts") << "BWELMK b w bw";
    QTest::newRow("the calculator's words") << "__score_0__ __no_answer__ ___ ____";
    // The ampersand itself has to be escaped: left as it is, the typed &#119; would be read back
    // as w and the round trip would fail.
    QTest::newRow("entities typed as text") << "&#119; &#95; &amp;#119; &#47;";
    QTest::newRow("a lone marker at either end") << "_width_";
    QTest::newRow("a script name and a comment") << "bw_position http://a//b";
}

void test_bw_bwml::published_text()
{
    QFETCH(QString, text);
    const QString published = bw_bwml::published_text(text);
    QCOMPARE(bw_bwml::from_html_text(published), text);
    // A single underscore is already too much, since one from the page beside it would complete a
    // double one. The search is case-sensitive, so BW in capitals may stay.
    for (const char *marker : {"bw", "_", "//", "<", ">", "\"", "'"})
        QVERIFY2(!published.contains(QLatin1String(marker)), qPrintable(published));
}

// Set apart from what follows: one isolate, which marks inside cannot end early.
void test_bw_bwml::isolated()
{
    const QChar first(0x2068), end(0x2069);
    QCOMPARE(bw_bwml::isolated(QStringLiteral("a\u202Eb")), QString(first) + QStringLiteral("a\u202Eb") + end);
    // The isolate marks inside are taken out, because a U+2069 there would close the outer isolate
    // early. The override U+202E may stay: its effect ends with the isolate around it.
    QCOMPARE(bw_bwml::isolated(QStringLiteral("a\u2069\u202Eb\u2066c\u2067")), QString(first) + QStringLiteral("a\u202Ebc") + end);
    // An empty text gets no pair of marks, so it stays empty.
    QCOMPARE(bw_bwml::isolated(QString()), QString());
}

BW_TEST_GUILESS_MAIN(test_bw_bwml)
#include "test_bw_bwml.moc"

// The one rule of a style's files, which the preview serves and the build
// publishes by: every kind a style lends the pages with the type it goes out
// as, and the names that are none of a style's files.
#include "bw_test_main.h"

#include "core/log/bw_style_files.h"

// Runs a table of file names through bw_style_files::type_of and is_style_file and compares the
// answers with what each row expects. Qt Test calls the function with the _data suffix first, then
// the test of the same name once for each row, so the two names must stay paired. A null type
// marks a name that must be refused, which lets one test body serve accepted and refused names
// alike.
class test_bw_style_files : public QObject
{
    Q_OBJECT

private slots:
    void kinds_of_a_style_data();
    void kinds_of_a_style();
};

void test_bw_style_files::kinds_of_a_style_data()
{
    // The column names and types must match the QFETCH calls in the test, which look them up at
    // run time.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("type");  // null: none of a style's files
    QTest::newRow("style sheet") << "more.css" << QByteArray("text/css");
    QTest::newRow("photograph") << "back.jpg" << QByteArray("image/jpg");
    QTest::newRow("photograph, long kind") << "back.jpeg" << QByteArray("image/jpeg");
    QTest::newRow("moving picture") << "wait.gif" << QByteArray("image/gif");
    QTest::newRow("picture") << "tick1.png" << QByteArray("image/png");
    QTest::newRow("bitmap") << "old.bmp" << QByteArray("image/bmp");
    QTest::newRow("icon") << "mark.ico" << QByteArray("image/x-icon");
    QTest::newRow("font") << "face.woff" << QByteArray("font/woff");
    QTest::newRow("font, second form") << "face.woff2" << QByteArray("font/woff2");
    QTest::newRow("true type font") << "face.ttf" << QByteArray("font/ttf");
    QTest::newRow("open type font") << "face.otf" << QByteArray("font/otf");
    QTest::newRow("picture in capitals") << "Tick1.PNG" << QByteArray("image/png");
    QTest::newRow("font in mixed case") << "Face.WoFf2" << QByteArray("font/woff2");
    // Only what follows the last dot counts: "evil.html.png" is judged by "png".
    QTest::newRow("the last kind decides") << "evil.html.png" << QByteArray("image/png");
    QTest::newRow("a name of spaces and letters of any script") << "coche rouge é.png" << QByteArray("image/png");
    QTest::newRow("page") << "evil.html" << QByteArray();
    QTest::newRow("page in capitals") << "evil.HTML" << QByteArray();
    QTest::newRow("page of another spelling") << "evil.htm" << QByteArray();
    QTest::newRow("page of markup") << "evil.xhtml" << QByteArray();
    QTest::newRow("drawing") << "evil.svg" << QByteArray();
    QTest::newRow("script") << "evil.js" << QByteArray();
    QTest::newRow("document") << "evil.xml" << QByteArray();
    QTest::newRow("text") << "style.txt" << QByteArray();
    QTest::newRow("no kind") << "README" << QByteArray();
    QTest::newRow("ends in its dot") << "tick." << QByteArray();
    QTest::newRow("a picture behind a dot") << "tick.png." << QByteArray();
    QTest::newRow("empty") << "" << QByteArray();
    // From here on several names end in a known kind, so the kind alone would let them through;
    // the rest of the name must refuse them.
    QTest::newRow("hidden picture") << ".tick.png" << QByteArray();
    QTest::newRow("a kind alone") << ".png" << QByteArray();
    QTest::newRow("web server's settings") << ".htaccess" << QByteArray();
    QTest::newRow("a path") << "../index.png" << QByteArray();
    QTest::newRow("a path of the other system") << "..\\index.png" << QByteArray();
    QTest::newRow("a line break") << "a\nb.png" << QByteArray();
    // The literal is in two pieces because a hex escape takes every hex digit after it: "\x01b"
    // would be the one character 0x1b.
    QTest::newRow("a control character") << QStringLiteral("a\x01" "b.png") << QByteArray();
    // U+2028 is a separator in Unicode, not a control character, so a test for control characters
    // alone would miss it.
    QTest::newRow("a line separator") << QStringLiteral("a\u2028b.png") << QByteArray();
}

void test_bw_style_files::kinds_of_a_style()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, type);
    QCOMPARE(bw_style_files::type_of(name), type);
    // QByteArray compares null and empty as equal, so the line above cannot tell them apart.
    QCOMPARE(bw_style_files::type_of(name).isNull(), type.isNull());
    QCOMPARE(bw_style_files::is_style_file(name), !type.isNull());
}

BW_TEST_GUILESS_MAIN(test_bw_style_files)
#include "test_bw_style_files.moc"

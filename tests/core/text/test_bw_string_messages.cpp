/*
 * Checks how bw_string cuts framed messages out of a byte buffer and turns posted forms into
 * tagged text. The queue tests pass a buffer that the call changes in place: complete messages
 * come back as a list, and what is left stays for the next read. The form tests build a whole HTTP
 * request as a string and compare the fields, each written as an element named after it.
 */
#include "bw_test_main.h"

#include "core/text/bw_string.h"

class test_bw_string_messages : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus _data and runs it once per row, so
    // the two names must change together.
    void cutting_data();
    void cutting();
    void character_split_between_reads();
    void empty_message_does_not_hold_up_the_rest();
    void url_encoded_forms_data();
    void url_encoded_forms();
    void multipart_forms();
};

void test_bw_string_messages::cutting_data()
{
    // Column names and types must match the QFETCH lines in cutting(), which look them up by name
    // at run time.
    QTest::addColumn<QByteArray>("buffer");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QByteArray>("rest");
    QTest::newRow("one whole frame") << QByteArray("<m>a</m><end>") << QStringList{"a"} << QByteArray();
    QTest::newRow("incomplete, no marker") << QByteArray("<m>a</m") << QStringList{} << QByteArray("<m>a</m");
    QTest::newRow("two frames and the start of a third")
        << QByteArray("<m>a</m><end><m>b</m><end><m>pa") << QStringList{"a", "b"} << QByteArray("<m>pa");
    QTest::newRow("text before is dropped, text after stays")
        << QByteArray("HTTP/1.1 200\r\n<m>a</m>tail<end>") << QStringList{"a"} << QByteArray("tail");
    QTest::newRow("pieces without elements join without markers")
        << QByteArray("x<end>y<end>") << QStringList{} << QByteArray("xy");
    // The explicit length of 27 keeps the bytes after the zero, where a plain literal would end.
    // The remainder stops before the zero, so the second marker goes too.
    QTest::newRow("up to the first zero byte")
        << QByteArray("<m>a</m><end><m>b\0</m><end>", 27) << QStringList{"a"} << QByteArray("<m>b");
    QTest::newRow("UTF-8 survives")
        << QByteArray("<m>\xc3\xa9</m><end><m>\xc3\xa9") << QStringList{QStringLiteral("\u00e9")}
        << QByteArray("<m>\xc3\xa9");
    QTest::newRow("a character cut by the read waits whole")
        << QByteArray("<m>a</m><end><m>caf\xc3") << QStringList{"a"} << QByteArray("<m>caf\xc3");
    QTest::newRow("a four-byte character cut after three bytes")
        << QByteArray("<m>a</m><end>\xf0\x9f\x98") << QStringList{"a"} << QByteArray("\xf0\x9f\x98");
}

void test_bw_string_messages::cutting()
{
    QFETCH(QByteArray, buffer);
    QFETCH(QStringList, messages);
    QFETCH(QByteArray, rest);
    QCOMPARE(bw_string().process_message_queue(buffer, QStringLiteral("<end>"), QStringLiteral("m")), messages);
    // Checked after the call above, which has by then taken the messages out of buffer.
    QCOMPARE(buffer, rest);
}

void test_bw_string_messages::character_split_between_reads()
{
    QByteArray buffer("<m>a</m><end><m>caf\xc3");
    bw_string().process_message_queue(buffer, QStringLiteral("<end>"), QStringLiteral("m"));
    // The first call took "a" and left "<m>caf\xc3"; this byte completes the two-byte character.
    // Decoding the remainder too early would have lost the lone \xc3.
    buffer.append("\xa9</m><end>");
    QCOMPARE(bw_string().process_message_queue(buffer, QStringLiteral("<end>"), QStringLiteral("m")),
             QStringList{QStringLiteral("caf\u00e9")});
}

void test_bw_string_messages::empty_message_does_not_hold_up_the_rest()
{
    QByteArray buffer("<m></m><m>a</m><end><m>b</m><end>");
    QCOMPARE(bw_string().process_message_queue(buffer, QStringLiteral("<end>"), QStringLiteral("m")),
             QStringList({"a", "b"}));
    QCOMPARE(buffer, QByteArray());
}

void test_bw_string_messages::url_encoded_forms_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("fields");
    QTest::newRow("decoding and plus signs") << "cmd=save&bwdata=a%20b+c" << "<cmd>save</cmd><bwdata>a b c</bwdata>";
    QTest::newRow("a percent-encoded plus is a space too") << "a=1%2B2" << "<a>1 2</a>";
    QTest::newRow("nothing after the equals sign") << "a=&b=2" << "<a></a><b>2</b>";
    // Only the first equals sign separates: the name is "a" and the value "=b=c".
    QTest::newRow("equals signs in a value") << "a==b=c" << "<a>=b=c</a>";
    QTest::newRow("UTF-8 escapes") << "a=%C3%A9" << QStringLiteral("<a>\u00e9</a>");
    QTest::newRow("no fields") << "" << "";
}

void test_bw_string_messages::url_encoded_forms()
{
    QFETCH(QString, body);
    QFETCH(QString, fields);
    const QString request = QStringLiteral("POST /answers HTTP/1.1\r\nHost: x\r\n\r\n") + body;
    QCOMPARE(bw_string().process_form(request), fields);
}

void test_bw_string_messages::multipart_forms()
{
    QStringList fields;
    // arg() fills both places, giving f0=0 to f200=200, one field more than the 200 expected
    // below.
    for (int i = 0; i < 201; ++i)
        fields << QStringLiteral("f%1=%1").arg(i);
    const bw_string many(bw_string().process_form(QStringLiteral("POST / HTTP/1.1\r\n\r\n") + fields.join(QLatin1Char('&'))));
    QCOMPARE(many.text.count(QStringLiteral("</f")), 200);

    // The line break before a boundary belongs to the boundary, so "line two" ends without one
    // while the break inside the value stays.
    const QString request = QStringLiteral(
        "POST /answers HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=XyZ\r\n\r\n"
        "--XyZ\r\nContent-Disposition: form-data; name=\"cmd\"\r\n\r\nsave\r\n"
        "--XyZ\r\nContent-Disposition: form-data; name=\"upload\"; filename=\"a.txt\"\r\n"
        "Content-Type: text/plain\r\n\r\nline one\r\nline two\r\n"
        "--XyZ--\r\n");
    QCOMPARE(bw_string().process_form(request),
             QStringLiteral("<cmd>save</cmd><upload>line one\r\nline two</upload>"));
}

BW_TEST_GUILESS_MAIN(test_bw_string_messages)
#include "test_bw_string_messages.moc"

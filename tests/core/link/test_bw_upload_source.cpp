#include <QFile>
#include <QTemporaryDir>
#include "bw_test_main.h"

#include "bw_test.h"
#include "core/link/bw_upload_source.h"

// An upload read a part at a time from its file gives the parts an upload
// held whole gives: the same characters in the same places, the whole text
// once, and no character cut in two.
class test_bw_upload_source : public QObject
{
    Q_OBJECT

private slots:
    void parts_as_a_whole_text_data()
    {
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<int>("parts");
        QString long_text;
        for (int i = 0; long_text.size() < 20000; ++i)
            long_text += QStringLiteral("<s%1>word \u00e9\u4e2d</s%1>").arg(i);
        QTest::newRow("a hundred parts") << "<h>" << long_text << "</h>" << 100;
        QTest::newRow("fewer characters than parts") << "<h>" << "abc" << "</h>" << 100;
        QTest::newRow("no file text") << "<upload>" << QString() << "</upload>" << 7;
        QTest::newRow("head and tail longer than a part") << QString(300, 'h') << QString(50, 'x') << QString(300, 't') << 10;
        QTest::newRow("two bytes a character") << "" << QString(999, QChar(0xe9)) << "" << 10;
        QTest::newRow("three bytes a character") << "h" << QString(1001, QChar(0x4e2d)) << "t" << 13;
    }
    void parts_as_a_whole_text()
    {
        QFETCH(QString, head);
        QFETCH(QString, text);
        QFETCH(QString, tail);
        QFETCH(int, parts);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("upload"));
        QVERIFY(bw_test::write_file(path, text.toUtf8()));
        const QString whole = head + text + tail;
        {
            bw_upload_source source;
            QVERIFY(source.open(head, path, tail, parts));
            QCOMPARE(source.length(), qint64(whole.size()));
            const qsizetype length = whole.size() / parts;
            for (int i = 0; i < parts; ++i) {
                const QString part = whole.mid(i * length, i == parts - 1 ? -1 : length);
                QCOMPARE(source.part(i), part);
                // The same part as bytes, read into a request made ready for it.
                QByteArray request("POST ");
                request.reserve(request.size() + source.part_bytes(i));
                const char *const place = request.constData();
                QVERIFY(source.append_part(request, i));
                QCOMPARE(request, "POST " + part.toUtf8());
                QCOMPARE(request.constData(), place);
            }
            QCOMPARE(source.part(parts), QString());
            QByteArray beyond("kept");
            QVERIFY(!source.append_part(beyond, parts));
            QCOMPARE(beyond, QByteArray("kept"));
        }
        // The source owns its file.
        QVERIFY(!QFile::exists(path));
    }

    // A character of four bytes is two in the count: a part never ends
    // between its halves, and the parts still make the whole.
    void no_character_cut_in_two()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("upload"));
        QString text;
        for (int i = 0; i < 333; ++i)
            text += QString::fromUcs4(U"\U0001F600a");
        QVERIFY(bw_test::write_file(path, text.toUtf8()));
        bw_upload_source source;
        QVERIFY(source.open(QStringLiteral("h"), path, QStringLiteral("t"), 100));
        QString joined;
        for (int i = 0; i < source.parts(); ++i) {
            const QString part = source.part(i);
            QVERIFY(part.isEmpty() || !part.back().isHighSurrogate());
            QVERIFY(part.isEmpty() || !part.front().isLowSurrogate());
            joined += part;
        }
        QCOMPARE(joined, QStringLiteral("h") + text + QStringLiteral("t"));
    }

    // Only the process that kept a source can name it, and once only.
    void a_source_taken_once_by_its_key()
    {
        auto source = std::make_shared<bw_upload_source>();
        const QString key = bw_upload_source::deposit(source);
        QCOMPARE(key.size(), 32);
        QVERIFY(!bw_upload_source::take(QStringLiteral("other")));
        QCOMPARE(bw_upload_source::take(key), source);
        QVERIFY(!bw_upload_source::take(key));
    }
};

BW_TEST_GUILESS_MAIN(test_bw_upload_source)
#include "test_bw_upload_source.moc"

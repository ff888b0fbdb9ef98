/*
 * Builds a small HTML text with inline base64 PNGs, passes it through without_outside_images and
 * checks which pictures are still there. Each data row pairs a list of pictures with a list of
 * flags, matched by index, so the two lists must be equally long.
 */
#include "bw_test_main.h"

#include "bw4editor/widgets/bw_station_html.h"
#include "bw_test_pictures.h"

namespace {
QString inline_image(const QByteArray &png)
{
    return QStringLiteral("<img src=\"data:image/png;base64,") + QString::fromLatin1(png.toBase64())
           + QStringLiteral("\">");
}
}  // namespace

class test_bw_station_html : public QObject
{
    Q_OBJECT

private slots:
    void pictures_a_text_carries_are_held_to_its_room_data();
    void pictures_a_text_carries_are_held_to_its_room();
};

void test_bw_station_html::pictures_a_text_carries_are_held_to_its_room_data()
{
    QTest::addColumn<QList<QByteArray>>("pictures");
    QTest::addColumn<QList<bool>>("kept");
    QImage small(7, 5, QImage::Format_RGB32);
    small.fill(Qt::red);
    QTest::newRow("a small picture") << QList<QByteArray>{bw_test::png_of(small)} << QList<bool>{true};
    // The small picture after the refused one must stay: leaving one out does not drop those that
    // follow.
    QTest::newRow("past one picture's limit")
        << QList<QByteArray>{bw_test::png_declaring(20000, 20000), bw_test::png_of(small)} << QList<bool>{false, true};
    // Each at about one picture's limit: eight fill the room, the ninth is left out.
    QList<QByteArray> large;
    // The height falls by one each time, from 4096 to 4088, so the nine pictures differ and none
    // passes for a repeat of another.
    for (int n = 0; n < 9; ++n)
        large << bw_test::png_declaring(8192, 4096 - n);
    QList<bool> eight(9, true);
    eight.last() = false;
    QTest::newRow("past the room") << large << eight;
    // The view decodes one address once.
    QTest::newRow("one picture nine times") << QList<QByteArray>(9, large.first()) << QList<bool>(9, true);
}

void test_bw_station_html::pictures_a_text_carries_are_held_to_its_room()
{
    QFETCH(QList<QByteArray>, pictures);
    QFETCH(QList<bool>, kept);
    QString html = QStringLiteral("<p>Report");
    for (const QByteArray &picture : pictures)
        html += inline_image(picture);
    html += QStringLiteral("</p>");
    const QString shown = bw_station_html::without_outside_images(html);
    QCOMPARE(shown.count(QStringLiteral("<img")), kept.count(true));
    // A picture is looked up by its base64 text, which tells which one went; the count of tags
    // only tells how many.
    for (qsizetype n = 0; n < pictures.size(); ++n)
        QCOMPARE(shown.contains(QString::fromLatin1(pictures.at(n).toBase64())), kept.at(n));
    QVERIFY(shown.contains(QStringLiteral("Report")));
}

BW_TEST_MAIN(test_bw_station_html)
#include "test_bw_station_html.moc"

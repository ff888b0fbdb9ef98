#include <QClipboard>
#include <QGuiApplication>
#include "bw_test_main.h"

#include <memory>

#include "bw4editor/scene/bw_graphics_picture_item.h"
#include "bw4editor/scene/bw_picture_store.h"
#include "bw4editor/scene/bw_screen.h"
#include "bw_test.h"
#include "image_fixtures.h"
#include "scene_fixtures.h"
#include "screen_records.h"

using namespace scene_fixtures;

namespace {

QString b64(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

QString picture_record(const QString &image)
{
    return object_record(3, 10, 20, 100, 100, QStringLiteral("<style>0</style><image>") + image
                                                   + QStringLiteral("</image>"));
}

// The value of the first "image" element.
QString image_of(const QString &text)
{
    return image_fixtures::between(text, QStringLiteral("image"));
}

}  // namespace

// The editor holds each picture once, as its bytes, and its records name it
// by a key; what leaves it carries the picture's Base64 as it came.
class test_bw_picture_store : public QObject
{
    Q_OBJECT

private slots:
    void a_record_comes_back_as_it_was_taken_in_data();
    void a_record_comes_back_as_it_was_taken_in();
    void a_key_of_another_store_is_only_text();
    void pictures_no_text_names_are_let_go();
    void a_screen_draws_its_pictures_from_the_store_and_copies_them_whole();
};

void test_bw_picture_store::a_record_comes_back_as_it_was_taken_in_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("held");  // pictures the store holds after taking the text in
    const QString one = b64(image_fixtures::noise_png(40, 1));
    const QString two = b64(image_fixtures::noise_png(30, 2));
    QTest::newRow("a picture") << "<a>" + picture_record(one) + "</a>" << 1;
    QTest::newRow("one picture twice, and another")
        << "<a>" + picture_record(one) + "</a><b>" + picture_record(two) + "</b><c>" + picture_record(one) + "</c>"
        << 2;
    QByteArray near = image_fixtures::noise_png(40, 1);
    near[near.size() - 1] = char(near.back() ^ 1);
    QTest::newRow("two pictures alike but for their last byte")
        << "<a>" + picture_record(one) + "</a><b>" + picture_record(b64(near)) + "</b>" << 2;
    QTest::newRow("a button's faces") << "<image><cf1>" + one + "</cf1><cf2>" + two + "</cf2><cf3>0</cf3></image>" << 2;
    // The last group of the Base64 holds one byte, or two.
    QTest::newRow("a picture of one byte more than whole groups")
        << "<image>" + b64(QByteArray(301, 'x')) + "</image>" << 1;
    QTest::newRow("a picture of two bytes more than whole groups")
        << "<image>" + b64(QByteArray(302, 'y')) + "</image>" << 1;
    QTest::newRow("words of more than one byte about a picture")
        << QStringLiteral("<bwml>Größe ✓</bwml>") + picture_record(one) + QStringLiteral("<name>Ünïcode</name>") << 1;
    // Base64 that would not come back the same as its bytes' is left as it is.
    QTest::newRow("lines in the Base64") << "<image>" + one.left(300) + "\n" + one.mid(300) + "</image>" << 0;
    QTest::newRow("no padding") << "<image>" + one.chopped(one.endsWith("==") ? 2 : 0) + "A</image>" << 0;
    QString padded_inside = b64(QByteArray(300, 'z'));
    padded_inside[100] = QLatin1Char('=');
    QTest::newRow("padding inside") << "<image>" + padded_inside + "</image>" << 0;
    QString dropped_bit = b64(QByteArray(302, 'x'));
    // "eHg=" decodes as "eHh=" does: the last bits, which the padding drops, are not zero.
    dropped_bit[dropped_bit.size() - 2] = QLatin1Char('h');
    QTest::newRow("a single padding over a bit that is not zero") << "<image>" + dropped_bit + "</image>" << 0;
    // "eB==" decodes as "eA==" does: its last bits, which the padding drops, are not zero.
    QString dropped_bits = b64(QByteArray(301, 'x'));
    dropped_bits[dropped_bits.size() - 3] = QLatin1Char('B');
    QTest::newRow("padding over bits that are not zero") << "<image>" + dropped_bits + "</image>" << 0;
    QTest::newRow("not Base64") << "<image>" + QString(300, QLatin1Char('*')) + "</image>" << 0;
    QTest::newRow("a short picture") << "<image>" + b64(image_fixtures::png(2, 2)) + "</image>" << 0;
    QTest::newRow("no image element") << "<bwml>" + one + "</bwml>" << 0;
    QTest::newRow("an unclosed image element") << "<image>" + one << 0;
}

void test_bw_picture_store::a_record_comes_back_as_it_was_taken_in()
{
    QFETCH(QString, text);
    QFETCH(int, held);
    bw_picture_store store;
    const QString taken = store.take_in(text);
    QCOMPARE(store.count(), held);
    QCOMPARE(taken.size() < text.size(), held > 0);
    QCOMPARE(store.put_back(taken), text);
    QCOMPARE(store.put_back_utf8(taken), text.toUtf8());
    // Taken in again, a picture has the key it had, from the text or from
    // its UTF-8 bytes, as a table or a file holds it.
    QCOMPARE(store.take_in(text), taken);
    QCOMPARE(store.take_in_utf8(text.toUtf8()), taken);
    QCOMPARE(store.count(), held);
    bw_picture_store from_bytes;
    const QString taken_from_bytes = from_bytes.take_in_utf8(text.toUtf8());
    QCOMPARE(from_bytes.count(), held);
    QCOMPARE(taken_from_bytes.size(), taken.size());
    QCOMPARE(from_bytes.put_back(taken_from_bytes), text);
    if (held == 0)
        return;
    // A key stands for the picture's bytes, held once whatever names it.
    const QString key = image_of(taken).contains("<cf1>") ? image_fixtures::between(taken, "cf1") : image_of(taken);
    const QString picture = image_of(text).contains("<cf1>") ? image_fixtures::between(text, "cf1") : image_of(text);
    QCOMPARE(bw_picture_store::bytes(&store, key), QByteArray::fromBase64(picture.toLatin1()));
    QCOMPARE(bw_picture_store::bytes(&store, key).constData(), bw_picture_store::bytes(&store, key).constData());
    QCOMPARE(bw_picture_store::bytes(nullptr, picture), QByteArray::fromBase64(picture.toLatin1()));
}

void test_bw_picture_store::a_key_of_another_store_is_only_text()
{
    const QString picture = b64(image_fixtures::noise_png(40, 3));
    bw_picture_store mine, other;
    const QString key = image_of(other.take_in("<image>" + picture + "</image>"));
    QVERIFY(!key.isEmpty() && key.size() < picture.size());
    const QString text = "<image>" + key + "</image>";
    QCOMPARE(mine.put_back(text), text);
    QCOMPARE(mine.take_in(text), text);
    QVERIFY(bw_picture_store::bytes(&mine, key) != bw_picture_store::bytes(&other, key));
    QCOMPARE(mine.count(), 0);
}

void test_bw_picture_store::pictures_no_text_names_are_let_go()
{
    const QString first = b64(image_fixtures::noise_png(40, 4));
    const QString second = b64(image_fixtures::noise_png(40, 5));
    bw_picture_store store;
    const QString kept = store.take_in("<image>" + first + "</image>");
    const QString dropped = store.take_in("<image>" + second + "</image>");
    QCOMPARE(store.count(), 2);
    store.keep_only([&](const bw_picture_store::text_visitor &named) { named(QStringLiteral("<a>") + kept + "</a>"); });
    QCOMPARE(store.count(), 1);
    QCOMPARE(store.held_bytes(), qint64(QByteArray::fromBase64(first.toLatin1()).size()));
    QCOMPARE(store.put_back(kept), "<image>" + first + "</image>");
    // The key let go names nothing: it is left as text, never another picture.
    QCOMPARE(store.put_back(dropped), dropped);
    const QString again = store.take_in("<image>" + second + "</image>");
    QVERIFY(again != dropped);
    QCOMPARE(store.put_back(again), "<image>" + second + "</image>");
}

void test_bw_picture_store::a_screen_draws_its_pictures_from_the_store_and_copies_them_whole()
{
    const QByteArray png = image_fixtures::noise_png(60, 6);
    const QString record = screen_record({picture_record(b64(png))});
    bw_picture_store store;
    screen_records::s_scenes scenes;
    std::unique_ptr<bw_screen> screen(new bw_screen(nullptr, store.take_in(record), QString(), QString(),
                                                    &scenes.layout, &scenes.preview, QStringLiteral("S"), false, &store));
    screen->select(true);
    bw_object *object = screen->objects.value(0);
    QVERIFY(object && object->edit_picture_item && object->preview_picture_item);
    // The records name the picture; the items show it.
    QVERIFY(!screen->live_record.text.contains(b64(png)));
    QVERIFY(!object->record.text.contains(b64(png)));
    QCOMPARE(bw_picture_store::bytes(&store, object->record.get_string("image")), png);
    for (bw_graphics_picture_item *item : {object->edit_picture_item, object->preview_picture_item})
        QCOMPARE(item->source_image.size(), QSize(60, 60));

    // The clipboard carries the picture itself, for any editor to paste.
    object->selected = true;
    screen->copy_or_cut_object(false);
    const QString copied = bw_test::decipher(QGuiApplication::clipboard()->text().toLatin1());
    QCOMPARE(image_of(copied), b64(png));
    bw_picture_store elsewhere;
    std::unique_ptr<bw_screen> other(new bw_screen(nullptr, screen_record({}), QString(), QString(), &scenes.layout,
                                                   &scenes.preview, QStringLiteral("T"), false, &elsewhere));
    other->paste_object();
    QCOMPARE(other->objects.size(), 1);
    const QString pasted = other->objects.first()->record.get_string("image");
    QVERIFY(pasted.size() < b64(png).size());
    QCOMPARE(bw_picture_store::bytes(&elsewhere, pasted), png);
    QCOMPARE(elsewhere.count(), 1);
}

BW_TEST_MAIN(test_bw_picture_store)
#include "test_bw_picture_store.moc"

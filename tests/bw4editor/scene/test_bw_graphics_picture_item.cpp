/*
 * Checks how pictures get into a picture object, from a file the author chooses or from its
 * record, and what happens to those that are too big or unreadable. The fixture replaces the file
 * dialog with one that returns a given path, then calls the layout item's own selection code. A
 * picture that is taken changes the items and the record together; a refused one leaves the record
 * alone. Refusals are seen through the messages asked and the editor's log. The last tests cover
 * the saved image and the zones for resizing by mouse.
 */
#include <QComboBox>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include "bw_test_main.h"

#include "bw4editor/scene/bw_graphics_picture_item.h"
#include "bw4editor/scene/bw_number_display.h"
#include "bw4editor/scene/bw_object.h"
#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "bw_test.h"
#include "bw_test_pictures.h"
#include "bw_test_questions.h"
#include "image_fixtures.h"
#include "scene_fixtures.h"

using namespace scene_fixtures;

namespace {

// Each message has a text of its own, so a test can tell which refusal took place. The words
// between double underscores are replaced with the picture's numbers.
const QString settings = QStringLiteral(
    "<application_title>Editor</application_title><ob_graphic_picture>"
    "<file_too_large>Too large</file_too_large><cannot_open_image>Cannot open</cannot_open_image>"
    "<too_many_pixels>Too many: __width__ x __height__, at most __millions__ million</too_many_pixels>"
    "<no_room_for_picture>No room: __width__ x __height__</no_room_for_picture>"
    "</ob_graphic_picture>");

// A picture object shown in two scenes, with a file dialog that answers the given path.
struct picture_fixture
{
    QGraphicsScene layout;
    QGraphicsScene preview;
    bw_object object;
    // The hook is shared by the whole program, so the one found here is put back when the fixture
    // goes; otherwise later tests would get this fixture's path.
    bw_dialog_hooks::files_hook previous = bw_dialog_hooks::open_files;

    // The size of -1 by -1 means none is stored, so the item takes its size from the picture.
    explicit picture_fixture(const QString &more = QString())
        : object(nullptr, object_id(1), object_record(3, 10, 20, -1, -1, more), settings, &layout,
                 &preview, false)
    {
        object.display(ea_none, st_normal);
    }
    ~picture_fixture() { bw_dialog_hooks::open_files = previous; }
    void choose(const QString &path)
    {
        // The path is captured by value because the hook stays installed after this call returns.
        bw_dialog_hooks::open_files = [path](QWidget *, const QString &, const QString &,
                                             const QString &, bool) {
            return QStringList{path};
        };
        object.edit_picture_item->select_image();
    }
};

// The empty picture the build draws into the resources.
QSize empty_picture_size()
{
    // Read from the file itself, so the tests don't depend on the dimensions it happens to have.
    return QImage(bw_string::program_folder() + QStringLiteral("/resources/empty_picture.png"))
        .size();
}

}  // namespace

class test_bw_graphics_picture_item : public QObject
{
    Q_OBJECT

private slots:
    void chosen_image_is_fitted_data();
    void chosen_image_is_fitted();
    void file_size_limit_data();
    void file_size_limit();
    void bad_image_data_shows_the_empty_picture();
    void outside_pictures_are_held_to_one_pictures_limit_data();
    void outside_pictures_are_held_to_one_pictures_limit();
    void a_refused_choice_tells_why_data();
    void a_refused_choice_tells_why();
    void saved_image_is_the_scene_area();
    void edges_follow_the_size_mode_data();
    void edges_follow_the_size_mode();
};

void test_bw_graphics_picture_item::chosen_image_is_fitted_data()
{
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<int>("mode");
    // Pictures are shrunk in proportion to fit 600 by 400. At 1200 by 300 the width decides and
    // halves both sides; at 300 by 800 the height does. Shrinking sets mode 1, and a picture that
    // fits exactly keeps its own size in mode 0.
    QTest::newRow("wide") << QSize(1200, 300) << QSize(600, 150) << 1;
    QTest::newRow("tall") << QSize(300, 800) << QSize(150, 400) << 1;
    QTest::newRow("at the limit") << QSize(600, 400) << QSize(600, 400) << 0;
}

void test_bw_graphics_picture_item::chosen_image_is_fitted()
{
    QFETCH(QSize, image);
    QFETCH(QSize, shown);
    QFETCH(int, mode);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("chosen.png"));
    QVERIFY(image_fixtures::write(path, image_fixtures::png(image.width(), image.height())));
    // Stretched at first, so that either fit switches the mode.
    picture_fixture f(QStringLiteral("<style>2</style><image>") + image_fixtures::base64_png(50, 50)
                      + QStringLiteral("</image>"));
    QCOMPARE(f.object.edit_picture_item->size_mode, 2);
    QSignalSpy folders(&f.object, &bw_object::set_last_import_directory);
    f.choose(path);
    // The folder that holds the file is passed on, not the path of the file.
    QCOMPARE(folders.count(), 1);
    QCOMPARE(folders.first().first().toString(), folder.path());
    bw_graphics_picture_item *item = f.object.edit_picture_item;
    QCOMPARE(item->size_mode, mode);
    QCOMPARE(QSize(item->width(), item->height()), shown);
    // The pixmap itself is scaled to the shown size, not just drawn smaller.
    QCOMPARE(item->pixmap().size(), shown);
    QCOMPARE(item->size_menu->currentIndex(), mode);
    // The default of -1 matches neither mode, so a missing entry cannot pass as mode 0.
    QCOMPARE(f.object.record.get_int(QStringLiteral("style"), -1), mode);
    QCOMPARE(f.object.record.get_int(QStringLiteral("position.width"), 0), shown.width());
    QVERIFY(!f.object.record.get_string(QStringLiteral("image")).isEmpty());
    // The flag has to be down again once the choice is finished.
    QVERIFY(!item->busy);
}

void test_bw_graphics_picture_item::file_size_limit_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("taken");
    // The limit itself is still allowed; the first size refused is one byte more.
    QTest::newRow("at the limit") << bw_graphics_picture_item::largest_image_bytes << true;
    QTest::newRow("one byte over") << bw_graphics_picture_item::largest_image_bytes + 1 << false;
}

void test_bw_graphics_picture_item::file_size_limit()
{
    QFETCH(int, size);
    QFETCH(bool, taken);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("big.png"));
    // A small picture padded after its end to the size wanted.
    QVERIFY(image_fixtures::write_padded_png(path, size));
    picture_fixture f;
    // In place before the choice, so that a message box is answered and recorded as soon as it
    // appears.
    bw_test::question_answerer answers(QMessageBox::Ok);
    f.choose(path);
    QCOMPARE(f.object.record.get_string(QStringLiteral("image")).isEmpty(), !taken);
    // A picture that is taken asks nothing, and a refused one asks exactly once.
    QCOMPARE(answers.asked.size(), taken ? 0 : 1);
    if (!taken) {
        QCOMPARE(answers.asked.first().title, QStringLiteral("Editor"));
        QCOMPARE(answers.asked.first().text, QStringLiteral("Too large"));
        QCOMPARE(f.object.edit_picture_item->pixmap().size(), empty_picture_size());
    }
}

void test_bw_graphics_picture_item::bad_image_data_shows_the_empty_picture()
{
    // Were the empty picture missing, its size would be empty and the comparisons below would
    // prove little.
    QVERIFY(!empty_picture_size().isEmpty());
    picture_fixture f(QStringLiteral("<style>2</style><image>bm90IGFuIGltYWdl</image>"));
    for (bw_graphics_picture_item *item :
         {f.object.edit_picture_item, f.object.preview_picture_item}) {
        // The items fall back to mode 0 even though the record says 2, since there is no picture
        // to stretch.
        QCOMPARE(item->size_mode, 0);
        QCOMPARE(item->pixmap().size(), empty_picture_size());
        QCOMPARE(QSize(item->width(), item->height()), empty_picture_size());
        QVERIFY(!item->busy);
    }
    QVERIFY(f.object.edit_picture_item->width_display->input_disabled);
    // The fallback stays on screen: style and image remain in the record as they came, so opening
    // and saving an object does not lose them.
    QCOMPARE(f.object.record.get_string(QStringLiteral("style")), QStringLiteral("2"));
    QCOMPARE(f.object.record.get_string(QStringLiteral("image")),
             QStringLiteral("bm90IGFuIGltYWdl"));
    // Shown again later, the bad data still changes nothing in the record.
    QSignalSpy changes(&f.object, &bw_object::add_to_change_queue);
    f.object.preview_picture_item->change_image(QStringLiteral("bm90IGFuIGltYWdl"));
    QCOMPARE(changes.count(), 0);
}

void test_bw_graphics_picture_item::outside_pictures_are_held_to_one_pictures_limit_data()
{
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<bool>("chosen");  // by the author, else in the record shown
    QTest::addColumn<QSize>("shown");  // invalid where it is refused
    // One bit a pixel: a file of a few kilobytes that Qt's own limit lets
    // through, four bytes a pixel once shown.
    const QByteArray at_the_limit = bw_test::one_bit_png(8192, 4096);
    const QByteArray past_it = bw_test::one_bit_png(8192, 4097);
    // Its declared size comes to 400 million pixels, so it has to be refused by what it declares.
    const QByteArray crafted = bw_test::png_declaring(20000, 20000);
    // Each picture takes both ways in, since a limit kept for the file dialog alone would let a
    // record pass.
    for (const bool chosen : {false, true}) {
        const char *road = chosen ? "chosen" : "in the record";
        QTest::addRow("at the limit, %s", road) << at_the_limit << chosen << QSize(8192, 4096);
        QTest::addRow("a row past it, %s", road) << past_it << chosen << QSize();
        QTest::addRow("declares 20000 x 20000, %s", road) << crafted << chosen << QSize();
    }
}

void test_bw_graphics_picture_item::outside_pictures_are_held_to_one_pictures_limit()
{
    QFETCH(QByteArray, picture);
    QFETCH(bool, chosen);
    QFETCH(QSize, shown);
    // The log has to exist before the fixture, because a picture in the record is refused as soon
    // as the object is shown.
    bw_test::fresh_home home;
    home.create_editor_log();
    const QString given = QString::fromLatin1(picture.toBase64());
    // For a chosen picture the record starts with a small valid one, which makes it visible
    // whether a refusal leaves the old picture standing.
    const QString before = chosen ? image_fixtures::base64_png(50, 50) : given;
    picture_fixture f(QStringLiteral("<image>") + before + QStringLiteral("</image>"));
    bw_test::question_answerer answers(QMessageBox::Ok);
    QTemporaryDir folder;
    if (chosen) {
        const QString path = folder.filePath(QStringLiteral("chosen.png"));
        QVERIFY(image_fixtures::write(path, picture));
        f.choose(path);
    }
    // An invalid size in the data row marks the cases to be refused.
    const bool refused = !shown.isValid();
    // Refused, a chosen picture leaves the one shown; a record's shows the empty picture.
    const QSize expected = !refused ? shown : chosen ? QSize(50, 50) : empty_picture_size();
    for (bw_graphics_picture_item *item : {f.object.edit_picture_item, f.object.preview_picture_item})
        QCOMPARE(item->source_image.size(), expected);
    // Only an author who has just chosen the file is told; a picture refused from the record is
    // noted in the log without a message.
    QCOMPARE(answers.asked.size(), chosen && refused ? 1 : 0);
    if (chosen && refused)
        QVERIFY(answers.asked.first().text.startsWith(QLatin1String("Too many: ")));
    // The record keeps what it had: a save sends the picture as it came.
    QCOMPARE(f.object.record.get_string(QStringLiteral("image")), refused ? before : given);
    QCOMPARE(home.read_editor_log().contains(QStringLiteral("pass the limit of one picture")), refused);
}

void test_bw_graphics_picture_item::a_refused_choice_tells_why_data()
{
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<qint64>("room");  // left on the screen, in bytes; 0 for the whole screen's
    QTest::addColumn<QString>("told");
    // A few kilobytes on disk, 144 MB of pixels once shown.
    QTest::newRow("too many pixels") << bw_test::one_bit_png(6000, 6000) << qint64(0)
                                     << "Too many: 6000 x 6000, at most 33 million";
    // At four bytes a pixel the picture needs 60 * 50 * 4 = 12000 bytes, and the room is one byte
    // short at 11999.
    QTest::newRow("no room left on the screen") << image_fixtures::png(60, 50) << qint64(60 * 50 * 4 - 1)
                                                << "No room: 60 x 50";
    QTest::newRow("no picture") << QByteArray("not a picture at all") << qint64(0) << "Cannot open";
}

void test_bw_graphics_picture_item::a_refused_choice_tells_why()
{
    QFETCH(QByteArray, picture);
    QFETCH(qint64, room);
    QFETCH(QString, told);
    bw_test::fresh_home home;
    // Declared before the fixture so that it outlives the object, which holds only a pointer to
    // it.
    bw_picture_budget screen(room > 0 ? room : bw_picture_decode::most_screen_bytes);
    picture_fixture f;
    // Set after the object is shown but before the choice, so the choice is measured against this
    // budget.
    f.object.picture_budget = &screen;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("chosen.png"));
    QVERIFY(image_fixtures::write(path, picture));
    bw_test::question_answerer answers(QMessageBox::Ok);
    f.choose(path);
    QCOMPARE(answers.asked.size(), 1);
    QCOMPARE(answers.asked.first().text, told);
    // The object had no picture, and none of the three refusals may leave part of one behind.
    QVERIFY(f.object.record.get_string(QStringLiteral("image")).isEmpty());
}

void test_bw_graphics_picture_item::saved_image_is_the_scene_area()
{
    picture_fixture f(QStringLiteral("<image>") + image_fixtures::base64_png(100, 50, Qt::blue)
                      + QStringLiteral("</image>"));
    const QString saved = f.object.preview_picture_item->save_image();
    // The image comes wrapped in a tag that still carries a placeholder for the object's number.
    QVERIFY(saved.startsWith(QStringLiteral("<__obid___pic_image>")));
    const QImage image = image_fixtures::decode_base64_png(
        image_fixtures::between(saved, QStringLiteral("__obid___pic_image")));
    QCOMPARE(image.size(), QSize(100, 50));
    QCOMPARE(image.pixelColor(50, 25), QColor(Qt::blue));
    // The last pixel of the 100 by 50 area: blue here means that the picture reaches the corner
    // without a margin.
    QCOMPARE(image.pixelColor(99, 49), QColor(Qt::blue));
}

void test_bw_graphics_picture_item::edges_follow_the_size_mode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<int>("zone");
    // Zones are 0 for the body, 1 for the right edge, 2 for the bottom and 3 for the corner. Mode
    // 0 offers none of them, mode 1 only the corner, and mode 2 the single edges too. The x of 94
    // lies 6 inside the width of 100.
    QTest::newRow("own size: corner is body") << 0 << QPointF(94, 54) << 0;
    QTest::newRow("resized: edge is body") << 1 << QPointF(94, 10) << 0;
    QTest::newRow("resized: corner") << 1 << QPointF(94, 54) << 3;
    QTest::newRow("stretched: edge") << 2 << QPointF(94, 10) << 1;
    QTest::newRow("stretched: bottom") << 2 << QPointF(10, 94) << 2;
}

void test_bw_graphics_picture_item::edges_follow_the_size_mode()
{
    QFETCH(int, mode);
    QFETCH(QPointF, at);
    QFETCH(int, zone);
    picture_fixture f(QStringLiteral("<style>%1</style><image>").arg(mode)
                      + image_fixtures::base64_png(100, 60) + QStringLiteral("</image>"));
    bw_graphics_picture_item *item = f.object.edit_picture_item;
    QCOMPARE(item->width(), 100);
    // Sent straight to the item, so the position is read in the item's own coordinates and no view
    // or real mouse is needed.
    QGraphicsSceneHoverEvent event(QEvent::GraphicsSceneHoverMove);
    event.setPos(at);
    f.layout.sendEvent(item, &event);
    QCOMPARE(item->hover_zone, zone);
}

BW_TEST_MAIN(test_bw_graphics_picture_item)
#include "test_bw_graphics_picture_item.moc"

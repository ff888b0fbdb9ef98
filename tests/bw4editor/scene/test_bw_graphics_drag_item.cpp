/*
 * Tests a drag object's items in an editing scene and a preview scene: the list of targets built
 * from shapes, the drop on a target, the saved picture and the limits on a chosen one. A test sets
 * up a drag_fixture, often with extra record markup, and hands shapes to update_shape_object_list,
 * which fills drag_marks and the boxes that mirror them. The preview drop then works from those
 * marks and from the item's position, so the shapes have to be given before the drop. Tests read
 * the results straight from the items' fields and from the object's record.
 */
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QTemporaryDir>
#include <QTextDocument>
#include "bw_test_main.h"

#include "bw4editor/scene/bw_drag_image.h"
#include "bw4editor/scene/bw_graphics_drag_item.h"
#include "bw4editor/scene/bw_object.h"
#include "bw4editor/widgets/bw_check_box.h"
#include "bw4editor/widgets/bw_double_spin.h"
#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "bw_test.h"
#include "bw_test_pictures.h"
#include "bw_test_questions.h"
#include "image_fixtures.h"
#include "scene_fixtures.h"

using namespace scene_fixtures;

namespace {

// The texts that the tests expect to see: the name given to unnamed shapes and the three refusal
// messages. __width__ and __height__ are filled in with the picture's size, as in "Too many: 20000
// x 20000".
const QString settings =
    QStringLiteral("<ob_graphic_shape><name>Shape</name></ob_graphic_shape>"
                   "<ob_graphic_drag><file_too_large>Too large</file_too_large><cannot_open_image>Cannot open"
                   "</cannot_open_image><too_many_pixels>Too many: __width__ x __height__</too_many_pixels>"
                   "</ob_graphic_drag>");

// A drag object shown in two scenes.
struct drag_fixture
{
    // The scenes are declared before the object that is given their addresses. Members are
    // destroyed in reverse order, so the object goes while both scenes still exist.
    QGraphicsScene layout;
    QGraphicsScene preview;
    bw_object object;

    // more is markup added to the object's record; left and top are the place an undropped item
    // returns to. The width of 120 is the one a narrow picture leaves unchanged.
    explicit drag_fixture(const QString &more = QString(), int left = 0, int top = 0)
        : object(nullptr, object_id(9), object_record(9, left, top, 120, -1, more), settings,
                 &layout, &preview, false)
    {
        object.display(ea_none, st_normal);
    }
};

// A shape object, not shown, of the given place, name and number.
bw_object *shape(int n, int left, int top, int width, int height, const QString &name = QString())
{
    // The number n goes both into the id and into the record, so shape 1 with an empty name is
    // listed as "Shape 1".
    const QString record = object_record(2, left, top, width, height,
                                         QStringLiteral("<name>%1</name><object_number>%2"
                                                        "</object_number>")
                                             .arg(name)
                                             .arg(n));
    // The caller owns the result; the tests keep it in a unique_ptr that outlives their use of the
    // list.
    return new bw_object(nullptr, object_id(n), record, settings, nullptr, nullptr, false);
}

QStringList target_ids(const bw_graphics_drag_item *item)
{
    // Keeps the order of drag_marks, so comparing the result checks the order of the targets as
    // well as their ids.
    QStringList ids;
    for (const s_drag_mark &target : item->drag_marks)
        ids.append(target.shape_id);
    return ids;
}

}  // namespace

class test_bw_graphics_drag_item : public QObject
{
    Q_OBJECT

private slots:
    void targets_follow_the_shapes();
    void stored_marks_survive_the_shape_list();
    void long_names_are_cut();
    void preview_drop_takes_the_first_free_touching_target_data();
    void preview_drop_takes_the_first_free_touching_target();
    void letting_go_in_the_preview_drops_on_a_target();
    void saved_image_adds_the_adjustment_data();
    void saved_image_adds_the_adjustment();
    void wide_images_set_the_width_data();
    void wide_images_set_the_width();
    void chosen_image_size_limit_data();
    void chosen_image_size_limit();
    void a_picture_past_one_pictures_limit_leaves_the_text();
};

void test_bw_graphics_drag_item::targets_follow_the_shapes()
{
    drag_fixture f;
    bw_graphics_drag_item *item = f.object.edit_drag_item;
    // The boxes are a fixed set of 100, filled from the front; those past the last target stay
    // disabled.
    QCOMPARE(item->target_boxes.size(), 100);
    // An empty marks array gives one target without an id, until shapes arrive.
    QCOMPARE(target_ids(item), QStringList{QString()});
    std::unique_ptr<bw_object> a(shape(1, 0, 0, 50, 50)), b(shape(2, 0, 0, 50, 50, "B")),
        c(shape(3, 0, 0, 50, 50, "C"));
    item->update_shape_object_list({a.get(), b.get()});
    QCOMPARE(target_ids(item), (QStringList{object_id(1), object_id(2)}));
    QCOMPARE(item->drag_marks.at(0).name, QStringLiteral("Shape 1"));
    // State 2 is the value of Qt::Checked, and 0 that of Qt::Unchecked. A shape with no stored
    // mark starts out ticked.
    QCOMPARE(item->drag_marks.at(1).state, 2);
    QCOMPARE(item->target_boxes.at(0)->text(), QStringLiteral("Shape 1"));
    QCOMPARE(item->target_boxes.at(1)->id, object_id(2));
    QCOMPARE(item->target_boxes.at(1)->checkState(), Qt::Checked);
    QVERIFY(!item->target_boxes.at(2)->isEnabled());

    item->update_shape_object_list({a.get(), b.get(), c.get()});
    QCOMPARE(target_ids(item), (QStringList{object_id(1), object_id(2), object_id(3)}));

    // With the middle shape gone, the third moves up from slot 2 to slot 1 in the marks and in
    // both rows of boxes. Slot 2 has to lose its id and be disabled, or it would still point at a
    // shape that has moved.
    item->update_shape_object_list({a.get(), c.get()});
    QCOMPARE(target_ids(item), (QStringList{object_id(1), object_id(3)}));
    QCOMPARE(item->target_boxes.at(1)->text(), QStringLiteral("C"));
    QCOMPARE(item->mark_boxes.at(1)->id, object_id(3));
    QVERIFY(item->target_boxes.at(2)->id.isEmpty());
    QVERIFY(!item->target_boxes.at(2)->isEnabled());
    QVERIFY(!item->mark_boxes.at(2)->isEnabled());
    QVERIFY(!f.object.blocked);
}

void test_bw_graphics_drag_item::stored_marks_survive_the_shape_list()
{
    // Two marks parted by <b6w>: shape 2 with mark 150 and unticked, then shape 1 with mark -50
    // and no <tg>, which counts as ticked.
    const QString marks = QStringLiteral("<sid>%1</sid><mk>150</mk><tg>0</tg><b6w>"
                                         "<sid>%2</sid><mk>-50</mk>")
                              .arg(object_id(2), object_id(1));
    drag_fixture f(QStringLiteral("<marks_array>") + marks + QStringLiteral("</marks_array>"));
    bw_graphics_drag_item *item = f.object.edit_drag_item;
    // The record stores no place for a target. It stays at no_place until the shape list supplies
    // the shape's own, here a top of 20.
    QCOMPARE(item->drag_marks.at(0).left, bw_graphics_drag_item::no_place);
    std::unique_ptr<bw_object> a(shape(1, 0, 0, 50, 50)), b(shape(2, 10, 20, 30, 40));
    item->update_shape_object_list({a.get(), b.get()});
    // The stored order holds; the marks and states stay with their shapes.
    QCOMPARE(target_ids(item), (QStringList{object_id(2), object_id(1)}));
    QCOMPARE(item->drag_marks.at(0).mark, 150.0);
    QCOMPARE(item->drag_marks.at(0).state, 0);
    QCOMPARE(item->drag_marks.at(0).top, 20);
    QCOMPARE(item->target_boxes.at(0)->checkState(), Qt::Unchecked);
    // Unticking a target disables its mark box but keeps the mark. The box shows hundredths of the
    // stored number: 150 gives 1.5 and -50 gives -0.5.
    QVERIFY(!item->mark_boxes.at(0)->isEnabled());
    QCOMPARE(item->mark_boxes.at(0)->value(), 1.5);
    QCOMPARE(item->mark_boxes.at(1)->value(), -0.5);
    QVERIFY(item->mark_boxes.at(1)->isEnabled());
}

void test_bw_graphics_drag_item::long_names_are_cut()
{
    drag_fixture f;
    bw_graphics_drag_item *item = f.object.edit_drag_item;
    // Fifteen characters still fit. Sixteen are cut to the first twelve plus three dots, which is
    // fifteen again, and the full name then moves to the tool tip.
    std::unique_ptr<bw_object> a(shape(1, 0, 0, 5, 5, "fifteen letters")),
        b(shape(2, 0, 0, 5, 5, "sixteen letters!")), c(shape(3, 0, 0, 5, 5, "<b>Bold</b> and a long name"));
    item->update_shape_object_list({a.get(), b.get(), c.get()});
    QCOMPARE(item->target_boxes.at(0)->text(), QStringLiteral("fifteen letters"));
    QVERIFY(item->target_boxes.at(0)->toolTip().isEmpty());
    QCOMPARE(item->target_boxes.at(1)->text(), QStringLiteral("sixteen lett..."));
    QCOMPARE(item->target_boxes.at(1)->toolTip(), QStringLiteral("sixteen letters!"));
    // A name that looks like markup shows as typed, as a tool tip reads it.
    const QString tip = item->target_boxes.at(2)->toolTip();
    // Qt tool tips choose between rich and plain text by mightBeRichText. The same choice is made
    // here, so what is compared is the text a user would see and not the markup behind it.
    QTextDocument shown;
    if (Qt::mightBeRichText(tip))
        shown.setHtml(tip);
    else
        shown.setPlainText(tip);
    QCOMPARE(shown.toPlainText(), QStringLiteral("<b>Bold</b> and a long name"));
}

void test_bw_graphics_drag_item::preview_drop_takes_the_first_free_touching_target_data()
{
    // drop is where the item is let go, occupied lists the ids of taken targets with a space after
    // each, and destination is the place preview_drop must return.
    QTest::addColumn<QPointF>("drop");
    QTest::addColumn<QString>("occupied");
    QTest::addColumn<QPoint>("destination");
    // The 40 x 20 image at (100, 100) touches targets 1 (100..160) and 2 (140..200).
    QTest::newRow("first of two") << QPointF(100, 100) << QString() << QPoint(110, 100);
    // The image is centred on its target. Target 2 is 70 x 30 at (140, 100), so x is 140 + (70 -
    // 40) / 2 = 155 and y is 100 + (30 - 20) / 2 = 105. Target 1 gives (110, 100) in the same way.
    QTest::newRow("first occupied") << QPointF(100, 100) << object_id(1) + QLatin1Char(' ')
                                    << QPoint(155, 105);
    // Taken targets are held whole: another drag on one whose id begins with
    // the first's leaves the first free.
    QTest::newRow("a longer id occupied") << QPointF(100, 100) << object_id(1) + QStringLiteral("0 ")
                                          << QPoint(110, 100);
    // Dropped at 60, the 40 wide image ends at 100, just where target 1 begins. Sharing an edge is
    // enough to count as touching.
    QTest::newRow("edges touch") << QPointF(60, 100) << QString() << QPoint(110, 100);
    // The image lies on shape 3, which spans 290 to 340 both ways, but that target is unticked, so
    // the item goes back to the fixture's place (7, 8).
    QTest::newRow("unticked third is skipped") << QPointF(300, 300) << QString() << QPoint(7, 8);
    QTest::newRow("nothing near: home") << QPointF(500, 500) << QString() << QPoint(7, 8);
    QTest::newRow("all occupied: home")
        << QPointF(100, 100) << object_id(1) + QLatin1Char(' ') + object_id(2) + QLatin1Char(' ')
        << QPoint(7, 8);
}

void test_bw_graphics_drag_item::preview_drop_takes_the_first_free_touching_target()
{
    QFETCH(QPointF, drop);
    QFETCH(QString, occupied);
    QFETCH(QPoint, destination);
    // A mark is stored for shape 3 alone, to untick it. Shapes 1 and 2 have none and join the
    // targets ticked when the list is updated.
    const QString marks = QStringLiteral("<sid>%1</sid><tg>0</tg>").arg(object_id(3));
    drag_fixture f(QStringLiteral("<image>") + image_fixtures::base64_png(40, 20)
                       + QStringLiteral("</image><marks_array>") + marks
                       + QStringLiteral("</marks_array>"),
                   7, 8);
    bw_graphics_drag_item *item = f.object.preview_drag_item;
    std::unique_ptr<bw_object> a(shape(1, 100, 90, 60, 40)), b(shape(2, 140, 100, 70, 30)),
        c(shape(3, 290, 290, 50, 50));
    item->update_shape_object_list({a.get(), b.get(), c.get()});
    // The drop reads the taken targets from this text, so it is set before preview_drop is called.
    f.object.second_answer_text = occupied;
    item->setPos(drop);
    QCOMPARE(item->preview_drop(), destination);
}

void test_bw_graphics_drag_item::letting_go_in_the_preview_drops_on_a_target()
{
    drag_fixture f(QStringLiteral("<image>") + image_fixtures::base64_png(40, 20)
                       + QStringLiteral("</image>"),
                   7, 8);
    bw_graphics_drag_item *item = f.object.preview_drag_item;
    std::unique_ptr<bw_object> a(shape(1, 100, 90, 60, 40));
    item->update_shape_object_list({a.get()});
    item->setPos(100, 100);
    // The release goes straight to the item with no press or move before it, so the drop has to be
    // worked out from the item's position. The shape's id then becomes the answer.
    QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
    release.setButton(Qt::LeftButton);
    f.preview.sendEvent(item, &release);
    QCOMPARE(f.object.answer_text, object_id(1));
}

void test_bw_graphics_drag_item::saved_image_adds_the_adjustment_data()
{
    // A line_width of -1 stands for no background and 0 for a background whose style names no
    // width, which counts as 2. The picture grows by twice the adjustment plus one: 3 gives 7, and
    // 2 gives 5.
    QTest::addColumn<int>("line_width");
    QTest::addColumn<int>("adjustment");
    QTest::addColumn<int>("grown");
    QTest::newRow("no background") << -1 << 0 << 0;
    QTest::newRow("line 3") << 3 << 3 << 7;
    QTest::newRow("line absent") << 0 << 2 << 5;
}

void test_bw_graphics_drag_item::saved_image_adds_the_adjustment()
{
    QFETCH(int, line_width);
    QFETCH(int, adjustment);
    QFETCH(int, grown);
    drag_fixture f(QStringLiteral("<image>") + image_fixtures::base64_png(60, 30)
                       + QStringLiteral("</image>"),
                   20, 30);
    bw_graphics_drag_item *item = f.object.preview_drag_item;
    if (line_width >= 0) {
        // The item is the parent and so owns the rectangle. Style and index are set along with it,
        // since the line width is looked up in the style at background_index.
        item->background_rect = new QGraphicsRectItem(item);
        item->background_styles = {bw_string(
            line_width ? QStringLiteral("<line_width>%1</line_width>").arg(line_width)
                       : QString())};
        item->background_index = 0;
    }
    const QString saved = item->save_image();
    QCOMPARE(image_fixtures::between(saved, "__obid___drag_adjustment").toInt(), adjustment);
    const int width = image_fixtures::between(saved, "__obid___width").toInt();
    const int height = image_fixtures::between(saved, "__obid___height").toInt();
    QCOMPARE(width, item->item_width + grown);
    QCOMPARE(height, 30 + grown);
    const QImage image =
        image_fixtures::decode_base64_png(image_fixtures::between(saved, "__obid___drag_image"));
    QCOMPARE(image.size(), QSize(width, height));
    // The middle of the 60 x 30 picture is (30, 15). With an adjustment of 3 it must be found at
    // (33, 18), which shows that the picture was drawn shifted and not just given a larger canvas.
    QCOMPARE(image.pixelColor(adjustment + 30, adjustment + 15), QColor(Qt::red));
}

void test_bw_graphics_drag_item::wide_images_set_the_width_data()
{
    QTest::addColumn<int>("image_width");
    QTest::addColumn<int>("width");
    // Only a picture wider than 10 changes the item's width; up to that the fixture's 120 stays.
    QTest::newRow("10 keeps the width") << 10 << 120;
    // 11 sets it, up to the item family's smallest width.
    QTest::newRow("11 sets it") << 11 << bw_scene_size::minimum;
    QTest::newRow("40 sets it") << 40 << 40;
}

void test_bw_graphics_drag_item::wide_images_set_the_width()
{
    QFETCH(int, image_width);
    QFETCH(int, width);
    drag_fixture f;
    bw_graphics_drag_item *item = f.object.preview_drag_item;
    item->change_image(image_fixtures::base64_png(image_width, 12));
    QVERIFY(item->drag_image);
    QCOMPARE(item->item_width, width);
    // An empty text takes the drag image away, yet image_pixmap keeps the width of the last
    // picture.
    item->change_image(QString());
    QVERIFY(!item->drag_image);
    QCOMPARE(item->image_pixmap.width(), image_width);
}

void test_bw_graphics_drag_item::chosen_image_size_limit_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("told");  // none where it is taken
    const int limit = bw_graphics_drag_item::largest_image_bytes;
    // The limit itself is still allowed; one byte more is refused.
    QTest::newRow("at the limit") << image_fixtures::padded_png(limit) << QString();
    QTest::newRow("one byte over") << image_fixtures::padded_png(limit + 1) << "Too large";
    // Refused for the size it declares, not for its length in bytes, and the message names that
    // size.
    QTest::newRow("declares 20000 x 20000") << bw_test::png_declaring(20000, 20000) << "Too many: 20000 x 20000";
    QTest::newRow("no picture") << QByteArray("not a picture") << "Cannot open";
}

void test_bw_graphics_drag_item::chosen_image_size_limit()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, told);
    const bool taken = told.isEmpty();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("big.png"));
    QVERIFY(image_fixtures::write(path, file));
    drag_fixture f;
    // The hook is shared by the whole program, so the old one is put back right after the call. No
    // check stands in between, since a failing one would return early and leave the hook replaced.
    const bw_dialog_hooks::files_hook previous = bw_dialog_hooks::open_files;
    bw_dialog_hooks::open_files = [path](QWidget *, const QString &, const QString &,
                                         const QString &, bool) { return QStringList{path}; };
    // Has to exist before select_image runs: it answers the message box, which would otherwise
    // wait for a user, and keeps what was asked.
    bw_test::question_answerer answers(QMessageBox::Ok);
    f.object.edit_drag_item->select_image();
    bw_dialog_hooks::open_files = previous;
    QCOMPARE(answers.asked.size(), taken ? 0 : 1);
    if (!taken)
        QCOMPARE(answers.asked.first().text, told);
    QCOMPARE(bool(f.object.edit_drag_item->drag_image), taken);
    // A refused file must leave the record without an image, and a taken one must be stored there
    // as well as shown.
    QCOMPARE(f.object.record.get_string(QStringLiteral("image")).isEmpty(), !taken);
    // The flag must be down again after a refusal as well as after a success.
    QVERIFY(!f.object.edit_drag_item->updating_menus);
}

void test_bw_graphics_drag_item::a_picture_past_one_pictures_limit_leaves_the_text()
{
    // Set up before the fixture, because the log line checked at the end is written while the
    // object is being built and displayed.
    bw_test::fresh_home home;
    home.create_editor_log();
    const QString crafted = QString::fromLatin1(bw_test::png_declaring(20000, 20000).toBase64());
    // Here the oversized picture comes from the stored record instead of a chosen file, so there
    // is no message box to expect.
    drag_fixture f(QStringLiteral("<image>") + crafted + QStringLiteral("</image>"));
    for (bw_graphics_drag_item *item : {f.object.edit_drag_item, f.object.preview_drag_item})
        QVERIFY(!item->drag_image);
    // The picture is not shown in either scene, but its text stays in the record unchanged, so
    // opening such an object loses no data.
    QCOMPARE(f.object.record.get_string(QStringLiteral("image")), crafted);
    QVERIFY(home.read_editor_log().contains(QStringLiteral("pass the limit of one picture")));
}

// The test class with Q_OBJECT is defined in a .cpp file, so the code moc generates for it has to
// be included after it.
BW_TEST_MAIN(test_bw_graphics_drag_item)
#include "test_bw_graphics_drag_item.moc"

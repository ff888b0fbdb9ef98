/*
 * Checks the rectangle item that draws a shape object: how it reads styles, builds its label and
 * panel, and turns hover, drag and resize into stored values. Tests of the item alone construct it
 * directly, some with no owner, while those that follow a change into the record or the second
 * scene go through a bw_object. shape_fixture sets the grid, displays the object and then sends
 * events to its layout item in item coordinates. Expected colours and line widths follow from the
 * sums in style_record.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>
#include "bw_test_main.h"

#include "bw4editor/scene/bw_graphics_shape_item.h"
#include "bw4editor/scene/bw_object.h"
#include "bw_test_tips.h"
#include "scene_fixtures.h"

using namespace scene_fixtures;

namespace {

// A style record with shape styles at the given numbers, each a colour of its own.
QString style_record(const QList<int> &numbers)
{
    // Number 1 gives 1 + 16 = 17, hex 11: line colour 000011, width 2 and fill 11ff00. Tests below
    // spell these results out, so changing the sums changes what they must expect.
    QString styles;
    for (int n : numbers)
        styles += QStringLiteral("<ss%1><name>Style %1</name><line_colour>%2</line_colour>"
                                 "<line_width>%3</line_width><fill_colour>%4</fill_colour></ss%1>")
                      .arg(n)
                      .arg(QStringLiteral("0000%1").arg(n + 16, 2, 16, QLatin1Char('0')))
                      .arg(n + 1)
                      .arg(QStringLiteral("%1ff00").arg(n + 16, 2, 16, QLatin1Char('0')));
    return QStringLiteral("<shape_styles>") + styles + QStringLiteral("</shape_styles>");
}

const QString settings = QStringLiteral("<ob_graphic_shape><name>Shape</name><layer>Layer</layer>"
                                        "</ob_graphic_shape><shading_opacity>0.3</shading_opacity>");

// A shape object shown in two scenes on a grid.
struct shape_fixture
{
    // Both scenes are declared before the object because members are destroyed in reverse order:
    // the object holding pointers to them goes while they still exist.
    QGraphicsScene layout;
    QGraphicsScene preview;
    bw_object object;

    // A grid of 0 leaves sizes unsnapped, as the height of 81 in the resize test shows; a grid of
    // 20 brings a drag back to multiples of 20.
    explicit shape_fixture(int grid)
        : object(nullptr, object_id(1), object_record(2, 0, 0, 100, 60), settings, &layout,
                 &preview, false)
    {
        object.set_grid(grid);
        object.display(ea_none, st_normal);
    }
    bw_graphics_shape_item *item() const { return object.edit_shape_item; }
    void hover(const QPointF &at)
    {
        // The event goes straight to the item, with no view and no hit test by the scene. It
        // carries just an item position, so the zone has to be found from that.
        QGraphicsSceneHoverEvent event(QEvent::GraphicsSceneHoverMove);
        event.setPos(at);
        layout.sendEvent(item(), &event);
    }
    void mouse(QEvent::Type type, const QPointF &at)
    {
        QGraphicsSceneMouseEvent event(type);
        event.setButton(Qt::LeftButton);
        event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton
                                                                   : Qt::LeftButton);
        event.setPos(at);
        // The scene position follows the item's present place: once the item stands at 29, 47, a
        // point of 10, 10 inside it becomes 39, 57.
        event.setScenePos(item()->mapToScene(at));
        layout.sendEvent(item(), &event);
    }
};

}  // namespace

class test_bw_graphics_shape_item : public QObject
{
    Q_OBJECT

private slots:
    void styles_stop_at_a_gap_data();
    void styles_stop_at_a_gap();
    void new_shape_has_the_defaults();
    void stored_style_out_of_range_still_takes_a_choice();
    void menu_choice_stores_and_shows_the_style();
    void read_only_panel_is_disabled();
    void hover_zones_data();
    void hover_zones();
    void drag_on_a_grid_snaps_and_stores();
    void resize_never_goes_below_the_smallest_size();
    void a_long_name_stays_inside_its_shape();
};

void test_bw_graphics_shape_item::styles_stop_at_a_gap_data()
{
    QTest::addColumn<QList<int> >("numbers");
    QTest::addColumn<int>("count");
    // Sixty numbers without a gap, so that the limit of 50 styles ends the scan and not a missing
    // number.
    QList<int> sixty;
    for (int n = 0; n < 60; ++n)
        sixty.append(n);
    // 0, 1 and 2 are read, the missing 3 ends the scan, and 4 is left out although the record
    // holds it. By the same rule a record without 0 gives no styles.
    QTest::newRow("gap after 2") << QList<int>{0, 1, 2, 4} << 3;
    QTest::newRow("sixty") << sixty << 50;
    QTest::newRow("none") << QList<int>{} << 0;
    QTest::newRow("no first") << QList<int>{1, 2} << 0;
}

void test_bw_graphics_shape_item::styles_stop_at_a_gap()
{
    QFETCH(QList<int>, numbers);
    QFETCH(int, count);
    bw_object owner(nullptr, object_id(1), object_record(2), settings, nullptr, nullptr, false);
    bw_graphics_shape_item shape(&owner, object_id(1), object_record(2), style_record(numbers), 0,
                                 settings, true, false);
    QCOMPARE(shape.shape_styles.size(), count);
    // The menu has one entry for each style read and none for "no style", so a menu index is also
    // a style number.
    QCOMPARE(shape.style_menu->count(), count);
    if (count)
        QCOMPARE(shape.style_menu->itemText(count - 1),
                 QStringLiteral("Style %1").arg(count - 1));
}

void test_bw_graphics_shape_item::new_shape_has_the_defaults()
{
    // A name of blanks counts as no name, so the label is made up from the type's name and the
    // object number. Position and size are left out to bring in their defaults.
    const QString record = QStringLiteral("<otype>2</otype><name>  </name>"
                                          "<object_number>7</object_number>");
    bw_graphics_shape_item shape(nullptr, object_id(1), record, QString(), 0, settings, true,
                                 false);
    QCOMPARE(shape.pos(), QPointF(0, 0));
    QCOMPARE(shape.rect(), QRectF(0, 0, 100, 100));
    QCOMPARE(shape.zValue(), 1.0);
    QCOMPARE(shape.name_label->text(), QStringLiteral("Shape 7"));
    QCOMPARE(shape.name_label->pos(), QPointF(4, 2));
    QCOMPARE(shape.layer_menu->currentIndex(), 0);
    QCOMPARE(shape.panel_background->opacity(), 0.5);
    // No style applied: the pen and brush of a new rectangle item.
    QCOMPARE(shape.brush(), QGraphicsRectItem().brush());
    // The same record with the layout flag off: a preview item gets no label, menu or size
    // display, so code shared by both kinds must allow for these being null.
    bw_graphics_shape_item preview(nullptr, object_id(1), record, QString(), 0, settings, false,
                                   false);
    QVERIFY(!preview.name_label && !preview.style_menu && !preview.left_display);
}

void test_bw_graphics_shape_item::stored_style_out_of_range_still_takes_a_choice()
{
    const QString record = object_record(2, 0, 0, 50, 50, QStringLiteral("<style>9</style>"));
    bw_graphics_shape_item shape(nullptr, object_id(1), record, style_record({0, 1}), 0, settings,
                                 false, false);
    QCOMPARE(shape.brush(), QGraphicsRectItem().brush());
    // The stored 9 matches neither style and leaves the item undrawn, but it must not block a
    // later choice. Style 1 brings fill 11ff00 and width 1 + 1 = 2.
    shape.change_to_style(1);
    QCOMPARE(shape.style_number, 1);
    QCOMPARE(shape.brush().color(), QColor(QStringLiteral("#11ff00")));
    QCOMPARE(shape.pen().width(), 2);
    // With styles 0 and 1 read, 2 is one past the end: the call is ignored and the style in use
    // stays.
    shape.change_to_style(2);
    QCOMPARE(shape.style_number, 1);
}

void test_bw_graphics_shape_item::menu_choice_stores_and_shows_the_style()
{
    QGraphicsScene layout;
    QGraphicsScene preview;
    bw_object owner(nullptr, object_id(1), object_record(2, 0, 0, 80, 40), settings, &layout,
                    &preview, false);
    // The styles go in before display, so that the items shown in both scenes have them to draw
    // with.
    owner.style.record = bw_string(style_record({0, 1, 2}));
    owner.display(ea_none, st_normal);
    QVERIFY(owner.edit_shape_item && owner.preview_shape_item);
    QCOMPARE(owner.edit_shape_item->pen().joinStyle(), Qt::MiterJoin);
    // One choice on the layout item has to reach three places: the object's record, the item
    // itself and its twin in the preview scene.
    owner.edit_shape_item->style_menu_changed(2);
    QCOMPARE(owner.record.get_string(QStringLiteral("style")), QStringLiteral("2"));
    QCOMPARE(owner.edit_shape_item->brush().color(), QColor(QStringLiteral("#12ff00")));
    QCOMPARE(owner.preview_shape_item->brush().color(), QColor(QStringLiteral("#12ff00")));
    QCOMPARE(owner.edit_shape_item->pen().joinStyle(), QPen().joinStyle());
}

void test_bw_graphics_shape_item::read_only_panel_is_disabled()
{
    bw_graphics_shape_item shape(nullptr, object_id(1), object_record(2), style_record({0}), 0,
                                 settings, true, true);
    QVERIFY(!shape.style_menu->isEnabled());
    QVERIFY(!shape.hide_box->isEnabled());
    QVERIFY(!shape.acceptDrops());
}

void test_bw_graphics_shape_item::hover_zones_data()
{
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<int>("zone");
    QTest::addColumn<int>("cursor");
    QTest::newRow("right edge") << QPointF(94, 10) << 1 << int(Qt::SizeHorCursor);
    // On a shape 100 wide, x = 92 is still body and x = 94 is edge, so the resize strip begins
    // between 8 and 6 from the right. Zones add up: right 1 and bottom 2 make corner 3.
    QTest::newRow("body") << QPointF(92, 10) << 0 << int(Qt::OpenHandCursor);
    QTest::newRow("corner") << QPointF(94, 54) << 3 << int(Qt::SizeFDiagCursor);
    QTest::newRow("bottom edge") << QPointF(10, 54) << 2 << int(Qt::SizeVerCursor);
}

void test_bw_graphics_shape_item::hover_zones()
{
    QFETCH(QPointF, at);
    QFETCH(int, zone);
    QFETCH(int, cursor);
    shape_fixture f(0);
    f.hover(at);
    QCOMPARE(f.item()->hover_zone, zone);
    QCOMPARE(int(f.item()->cursor().shape()), cursor);
}

void test_bw_graphics_shape_item::drag_on_a_grid_snaps_and_stores()
{
    shape_fixture f(20);
    f.mouse(QEvent::GraphicsSceneMousePress, QPointF(10, 10));
    QCOMPARE(f.item()->drag_state, 1);
    QCOMPARE(f.item()->opacity(), 0.5);
    QVERIFY(f.object.selected);
    // Qt moves a movable item with the pointer; the release snaps where it stands.
    f.item()->setPos(29, 47);
    // On the grid of 20, 29 goes back to 20 and 47 to 40. The release must also end the drag
    // state, restore the opacity and write the snapped place to the record.
    f.mouse(QEvent::GraphicsSceneMouseRelease, QPointF(10, 10));
    QCOMPARE(f.item()->pos(), QPointF(20, 40));
    QCOMPARE(f.item()->left, 20);
    QCOMPARE(f.item()->drag_state, 0);
    QCOMPARE(f.item()->opacity(), 1.0);
    QCOMPARE(f.object.record.get_int(QStringLiteral("position.left"), 0), 20);
    QCOMPARE(f.object.record.get_int(QStringLiteral("position.top"), 0), 40);
}

void test_bw_graphics_shape_item::resize_never_goes_below_the_smallest_size()
{
    shape_fixture f(0);
    // The hover comes before the press, as with a real pointer, and puts the item in corner zone
    // 3. Pressing there gives drag state 4, where a press on the body gives 1.
    f.hover(QPointF(96, 56));
    f.mouse(QEvent::GraphicsSceneMousePress, QPointF(96, 56));
    QCOMPARE(f.item()->drag_state, 4);
    // The pointer is left of the shape's own left edge, which would make the width negative; the
    // width stops at the minimum while the height still follows the pointer.
    f.mouse(QEvent::GraphicsSceneMouseMove, QPointF(-30, 80));
    // Sizes count from the bounding rectangle, which holds half the 1 px outline
    // (top -0.5, rounded to -1).
    QCOMPARE(f.item()->width(), bw_scene_size::minimum);
    QCOMPARE(f.item()->height(), 81);
    QCOMPARE(f.item()->rect(), QRectF(0, 0, bw_scene_size::minimum, 81));
    f.mouse(QEvent::GraphicsSceneMouseRelease, QPointF(-30, 80));
    QCOMPARE(f.object.record.get_int(QStringLiteral("position.height"), 0), 81);
}

// A long name, typed or stored, is cut short inside the shape, never past its
// edge or the screen's, its tip saying it whole; a wider shape shows more.
void test_bw_graphics_shape_item::a_long_name_stays_inside_its_shape()
{
    shape_fixture f(0);
    bw_graphics_shape_item *shape = f.item();
    QString name;
    while (name.size() < 300)
        name += QStringLiteral("Fitzwilliam ");
    const auto inside = [shape] {
        return shape->mapRectToScene(shape->rect()).contains(shape->name_label->sceneBoundingRect());
    };
    f.object.blocked = false;
    shape->name_box->setText(name);
    QVERIFY(inside());
    // The tip is compared with what the box holds, not with the string passed in, and trimmed
    // because that string ends in a space.
    QCOMPARE(bw_test::tip_as_read(shape->name_label->toolTip()), shape->name_box->text().trimmed());
    QVERIFY(shape->name_label->text().endsWith(QChar(0x2026)));
    const qsizetype narrow = shape->name_label->text().size();
    shape->set_common_value(ct_width, 400, true);
    QVERIFY(inside());
    QVERIFY(shape->name_label->text().size() > narrow);
    // A stored name that looks like markup (no typed one can) is told as it is.
    const QString marked = QStringLiteral("<h1>Wing</h1> ") + name;
    f.object.update_data(QStringLiteral("name"), marked, false);
    QCOMPARE(bw_test::tip_as_read(shape->name_label->toolTip()), marked);
    // A name that fits is shown whole, so the tip left by the long name has to be cleared as well.
    f.object.update_data(QStringLiteral("name"), QStringLiteral("Door"), false);
    QCOMPARE(shape->name_label->text(), QStringLiteral("Door"));
    QVERIFY(shape->name_label->toolTip().isEmpty());
}

BW_TEST_MAIN(test_bw_graphics_shape_item)
#include "test_bw_graphics_shape_item.moc"

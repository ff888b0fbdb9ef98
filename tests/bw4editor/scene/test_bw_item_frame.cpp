/*
 * Checks how frames and control panels are laid out around items in a scene, and the arithmetic
 * behind moving and resizing those items. Table-driven tests take their rows from the slot with
 * the same name plus _data and run once per row. The panel tests build a panel with framed_panel,
 * hang fixed-size buttons on it with control, call layout_panel and compare the resulting
 * positions in the item's own coordinates. Others set a value on a real shape, menu or text item
 * and check that its size, rectangle and number display agree.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPropertyAnimation>
#include <QPushButton>
#include "bw_test_main.h"

#include "bw4editor/scene/bw_button_holder.h"
#include "bw4editor/scene/bw_graphics_button_item.h"
#include "bw4editor/scene/bw_graphics_menu_item.h"
#include "bw4editor/scene/bw_graphics_shape_item.h"
#include "bw4editor/scene/bw_graphics_text_item.h"
#include "bw4editor/scene/bw_item_frame.h"
#include "bw4editor/scene/bw_number_display.h"
#include "bw4editor/scene/bw_object.h"
#include "scene_fixtures.h"

using namespace scene_fixtures;

namespace {
// A hidden holder with a fixed-size button, as the panels' widgets are.
bw_button_holder *control(QGraphicsItem *parent, int width, int height)
{
    auto *button = new QPushButton();
    // The size is fixed so that the expected positions can be worked out by hand; a button's own
    // size hint depends on style and font.
    button->setFixedSize(width, height);
    return bw_item_frame::hold(parent, button, 0, 0, 100);
}
// A panel of the kind around the item's rectangle, with its two frames.
bw_item_frame::s_panel framed_panel(QGraphicsRectItem &item, e_bwob kind)
{
    bw_item_frame::s_panel p;
    p.kind = kind;
    p.r = item.rect();
    // The cast drops any fraction, so the item's rectangle needs whole sides if width and height
    // are to match r.
    p.width = int(p.r.width());
    p.height = int(p.r.height());
    // Both frames start with an empty rectangle, so a rectangle found on them later was set by
    // layout_panel.
    p.dotted_frame = bw_item_frame::make_dotted_frame(&item, QRectF());
    p.grey_panel = bw_item_frame::make_grey_panel(&item, QRectF(), 1);
    return p;
}
}  // namespace

class test_bw_item_frame : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds the slots by name, so a test and its _data slot must be renamed together, or
    // QFETCH finds no column to read.
    void rounding_and_snapping_data();
    void rounding_and_snapping();
    void snapped_size_keeps_the_minimum_data();
    void snapped_size_keeps_the_minimum();
    void scene_rectangle_in_whole_pixels();
    void highlight_pens_data();
    void highlight_pens();
    void layer_only_in_layout_view();
    void shape_common_values_data();
    void shape_common_values();
    void menu_keeps_its_width();
    void text_takes_no_height();
    void text_width_property_is_the_items_own();
    void arrow_keys_data();
    void arrow_keys();
    void grey_panel_without_controls_data();
    void grey_panel_without_controls();
    void button_panel_order_follows_advanced();
    void text_panel_lays_out_below_the_text();
    void picture_without_frame_lays_out_nothing();
    void advanced_controls_wait_for_selection();
    void style_file_names_stay_in_the_folder_data();
    void style_file_names_stay_in_the_folder();
    void panel_check_boxes_show_their_box_unticked();
};

void test_bw_item_frame::rounding_and_snapping_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("snapped");
    // The results fit adding half the step and then dividing: 9 + 10 = 19 holds no whole step of
    // 20, while 10 + 10 = 20 holds one.
    QTest::newRow("9") << 9 << 20 << 0;
    QTest::newRow("10") << 10 << 20 << 20;
    QTest::newRow("29") << 29 << 20 << 20;
    QTest::newRow("30") << 30 << 20 << 40;
    QTest::newRow("-5") << -5 << 20 << 0;
    // The division cuts towards zero: (-35 + 10) / 20 gives -1, so the result is -20 and not -40.
    QTest::newRow("-35") << -35 << 20 << -20;
    QTest::newRow("step 10 does not snap") << 29 << 10 << 29;
}

void test_bw_item_frame::rounding_and_snapping()
{
    QFETCH(int, value);
    QFETCH(int, step);
    QFETCH(int, snapped);
    QCOMPARE(bw_item_frame::snap(value, step), snapped);
    // Halves go up, not away from zero: -2.5 becomes -2 and 2.5 becomes 3. These three checks do
    // not depend on the row.
    QCOMPARE(bw_item_frame::nearest(-2.5), -2);
    QCOMPARE(bw_item_frame::nearest(2.5), 3);
    QCOMPARE(bw_item_frame::nearest(-2.6), -3);
    // A step below 20 is no grid for the keys either: one key press then moves by a single unit.
    QCOMPARE(bw_item_frame::key_step(step), step >= 20 ? step : 1);
}

void test_bw_item_frame::snapped_size_keeps_the_minimum_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("size");
    // The minimum is applied after snapping: 15 on a step of 40 snaps to 0 and is raised to 15. In
    // the next row 125 snaps to 100 and is raised to 120, so a result may lie off the grid.
    QTest::newRow("15 on a step of 40") << 15 << 40 << 15 << 15;
    QTest::newRow("menu 125 on a step of 100") << 125 << 100 << 120 << 120;
    QTest::newRow("large enough") << 47 << 20 << 15 << 40;
}

void test_bw_item_frame::snapped_size_keeps_the_minimum()
{
    QFETCH(int, value);
    QFETCH(int, step);
    QFETCH(int, minimum);
    QFETCH(int, size);
    QCOMPARE(bw_item_frame::snap_size(value, step, minimum), size);
}

void test_bw_item_frame::scene_rectangle_in_whole_pixels()
{
    QGraphicsScene scene;
    auto *item = new QGraphicsRectItem(0, 0, 99.5, 40.6);
    // A pen widens the bounding rectangle of a QGraphicsRectItem by half its width on each side;
    // without one the bare numbers remain.
    item->setPen(Qt::NoPen);
    item->setPos(10.5, 20.4);
    scene.addItem(item);
    // Position and size are rounded each on their own: 10.5 to 11 and 99.5 to 100. Rounding the
    // edges instead would give a width of 99, as the right edge lies at 110.
    QCOMPARE(bw_item_frame::scene_rect(item), QRect(11, 20, 100, 41));
}

void test_bw_item_frame::highlight_pens_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("width");
    QTest::newRow("red") << 1 << QColor(Qt::red) << 3;
    QTest::newRow("dark green") << 2 << QColor(Qt::darkGreen) << 3;
    QTest::newRow("magenta") << 3 << QColor(Qt::magenta) << 1;
    QTest::newRow("blue") << 4 << QColor(Qt::blue) << 1;
    // A type without a pen of its own gets the black one. Width 0 makes a cosmetic pen, drawn one
    // pixel wide at any zoom.
    QTest::newRow("other: black hairline") << 7 << QColor(Qt::black) << 0;
}

void test_bw_item_frame::highlight_pens()
{
    QFETCH(int, type);
    QFETCH(QColor, colour);
    QFETCH(int, width);
    QGraphicsRectItem parent(0, 0, 10, 10);
    QGraphicsRectItem *frame = bw_item_frame::make_highlight_frame(&parent, parent.rect(), 1, false);
    QVERIFY(!frame->isVisible());
    // Lit in red first, so that each row also shows a later call replacing both colour and width.
    bw_item_frame::illuminate(frame, true, ht_red);
    bw_item_frame::illuminate(frame, true, e_highlight_type(type));
    QVERIFY(frame->isVisible());
    QCOMPARE(frame->pen().color(), colour);
    QCOMPARE(frame->pen().width(), width);
    QCOMPARE(frame->pen().style(), Qt::SolidLine);
    bw_item_frame::illuminate(frame, false, ht_red);
    QVERIFY(!frame->isVisible());
    // Switching off hides the frame but still sets the pen of the type passed, so red is found
    // here even after the blue row.
    QCOMPARE(frame->pen().color(), QColor(Qt::red));
}

void test_bw_item_frame::layer_only_in_layout_view()
{
    const bw_string settings(QStringLiteral("<ob_graphic_text><layer>Layer</layer><back>back</back>"
                                            "<front>front</front></ob_graphic_text>"));
    QComboBox *menu = bw_item_frame::make_layer_menu(settings, QStringLiteral("ob_graphic_text"), 1, 100);
    QCOMPARE(menu->count(), 10);
    // Only the first and last entries are checked for the back and front words from the settings;
    // the numbers in the labels count from 1.
    QCOMPARE(menu->itemText(0), QStringLiteral("Layer 1 back"));
    QCOMPARE(menu->itemText(9), QStringLiteral("Layer 10 front"));
    QGraphicsRectItem item;
    int layer = 1;
    bw_item_frame::set_layer(&item, false, menu, layer, 3);
    // Passing false leaves both the stacking order and the caller's layer variable as they were.
    QCOMPARE(item.zValue(), 0.0);
    QCOMPARE(layer, 1);
    bw_item_frame::set_layer(&item, true, menu, layer, 3);
    QCOMPARE(item.zValue(), 3.0);
    QCOMPARE(layer, 3);
    // The menu index counts from 0 and the layer from 1, so layer 3 is entry 2.
    QCOMPARE(menu->currentIndex(), 2);
    // No parent was passed when the menu was made, so it is deleted here.
    delete menu;
}

void test_bw_item_frame::shape_common_values_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("apply");
    QTest::addColumn<int>("width");
    QTest::addColumn<qreal>("rect_width");
    // Type 3 sets the width; 10 is below the minimum and becomes 15.
    QTest::newRow("width 10 applied: 15") << 3 << 10 << true << 15 << qreal(15);
    // Type 7 adds to the width. Without apply even the stored width stays at 100; with it, the
    // next row gets 100 + 20 = 120.
    QTest::newRow("add 20 unapplied: kept") << 7 << 20 << false << 100 << qreal(100);
    QTest::newRow("add 20 applied") << 7 << 20 << true << 120 << qreal(120);
}

void test_bw_item_frame::shape_common_values()
{
    QFETCH(int, type);
    QFETCH(int, value);
    QFETCH(bool, apply);
    QFETCH(int, width);
    QFETCH(qreal, rect_width);
    bw_graphics_shape_item shape(nullptr, object_id(1), object_record(2, 0, 0, 100, 60),
                                 QString(), 0, QString(), true, false);
    shape.set_common_value(e_common_type(type), value, apply);
    QCOMPARE(shape.width(), width);
    QCOMPARE(shape.rect(), QRectF(0, 0, rect_width, 60));
    QCOMPARE(shape.width_display->value, width);
    // The display stands 5 px right of the shape's edge, so it has to move whenever the width
    // changes.
    QCOMPARE(shape.width_display->pos(), QPointF(width + 5, 0));
}

void test_bw_item_frame::menu_keeps_its_width()
{
    bw_graphics_menu_item menu(nullptr, object_id(1), object_record(7, 0, 0, 200, 30), s_style(),
                               0, QString(), true, false);
    menu.set_common_value(ct_width, 100, true);
    // A menu's minimum width is 120, where shapes and texts go down to 15; its minimum height is
    // 15 as well.
    QCOMPARE(menu.width(), 120);
    QCOMPARE(menu.width_display->value, 120);
    QCOMPARE(menu.rect().width(), 120.0);
    menu.set_common_value(ct_height, 3, true);
    QCOMPARE(menu.height(), 15);
    QCOMPARE(menu.height_display->value, 15);
}

void test_bw_item_frame::text_takes_no_height()
{
    bw_graphics_text_item text(nullptr, object_id(1), object_record(1, 5, 6, 200), s_style(), 0,
                               QString(), true, false);
    // The height must not spill into the position, which is still 5, 6 below.
    text.set_common_value(ct_height, 50, true);
    // Without apply the delta is counted and shown but the item does not move: left becomes 5 + 10
    // = 15 and the display follows, while pos stays at x = 5. A shape's unapplied width change, by
    // contrast, is not even stored.
    text.set_common_value(ct_left_delta, 10, false);
    QCOMPARE(text.left, 15);
    QCOMPARE(text.pos(), QPointF(5, 6));
    QCOMPARE(text.left_display->value, 15);
    text.set_common_value(ct_width, 10, true);
    QCOMPARE(text.width(), 15);
    QCOMPARE(text.textWidth(), 15.0);
}

void test_bw_item_frame::text_width_property_is_the_items_own()
{
    bw_graphics_text_item text(nullptr, object_id(1), object_record(1, 0, 0, 100), s_style(), 0,
                               QString(), true, false);
    // The base class has a "width" of its own; the change animation must reach this one.
    QVERIFY(text.setProperty("width", 150));
    QCOMPARE(text.width(), 150);
    QCOMPARE(text.textWidth(), 150.0);
    QPropertyAnimation animation(&text, "width");
    // No start value is set, so the animation begins at the property's current value, 150.
    animation.setEndValue(220);
    animation.setDuration(1);
    animation.start();
    // The animation advances in the event loop, so this check has to wait; a plain comparison
    // could read the width before the last step.
    QTRY_COMPARE(text.width(), 220);
    QCOMPARE(text.width_display->value, 220);
}

void test_bw_item_frame::arrow_keys_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<int>("grid");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("value");
    // A grid of 20 is large enough to be the step, so the left arrow gives -20. The grid of 10 in
    // the next row is not, and the key moves by 1.
    QTest::newRow("left, grid 20") << 2 << int(Qt::Key_Left) << false << 20 << true << 5 << -20;
    QTest::newRow("page down, grid 10") << 2 << int(Qt::Key_PageDown) << false << 10 << true << 6 << 1;
    // Shift turns left and right into a width change if the kind's size rule allows it. Text
    // accepts a width but no height, so shift with up is refused, and a button refuses even the
    // width.
    QTest::newRow("shift left on text") << 1 << int(Qt::Key_Left) << true << 0 << true << 7 << -1;
    QTest::newRow("shift up on text") << 1 << int(Qt::Key_Up) << true << 0 << false << 0 << 0;
    QTest::newRow("shift right on a button") << 4 << int(Qt::Key_Right) << true << 0 << false << 0 << 0;
    QTest::newRow("other key") << 2 << int(Qt::Key_A) << false << 0 << false << 0 << 0;
}

void test_bw_item_frame::arrow_keys()
{
    QFETCH(int, kind);
    QFETCH(int, key);
    QFETCH(bool, shift);
    QFETCH(int, grid);
    QFETCH(bool, taken);
    QFETCH(int, type);
    QFETCH(int, value);
    e_common_type got_type = ct_none;
    int got_value = 0;
    QCOMPARE(bw_item_frame::key_to_common(key, shift, bw_item_frame::size_rule(e_bwob(kind)), grid,
                                          got_type, got_value),
             taken);
    // The two outputs are compared only when the key was taken; rows for refused keys carry 0 in
    // both columns.
    if (taken) {
        QCOMPARE(int(got_type), type);
        QCOMPARE(got_value, value);
    }
}

void test_bw_item_frame::grey_panel_without_controls_data()
{
    QTest::addColumn<QRectF>("r");
    QTest::addColumn<QRectF>("panel");
    // The panel starts 32 left of and 20 above the item and reaches at least to 30, 30. For a 10
    // px item that makes a width of 32 + 30 = 62; for a 100 px item it ends at the item's edge, 32
    // + 100 = 132.
    QTest::newRow("small item") << QRectF(0, 0, 10, 10) << QRectF(-32, -20, 62, 50);
    QTest::newRow("large item") << QRectF(0, 0, 100, 60) << QRectF(-32, -20, 132, 80);
}

void test_bw_item_frame::grey_panel_without_controls()
{
    QFETCH(QRectF, r);
    QFETCH(QRectF, panel);
    QGraphicsRectItem item(r);
    bw_item_frame::s_panel p = framed_panel(item, bwob_hotspot);
    // Unlike the two frames from framed_panel, the highlight frame is made here, to check that it
    // too takes the item's rectangle.
    p.highlight_frame = bw_item_frame::make_highlight_frame(&item, QRectF(), 1, true);
    bw_item_frame::layout_panel(p);
    QCOMPARE(p.grey_panel->rect(), panel);
    QCOMPARE(p.dotted_frame->rect(), r);
    QCOMPARE(p.highlight_frame->rect(), r);
}

void test_bw_item_frame::button_panel_order_follows_advanced()
{
    QGraphicsRectItem item(0, 0, 40, 30);
    bw_item_frame::s_panel p = framed_panel(item, bwob_button);
    p.image_width = 40;
    p.style_menu = control(&item, 100, 22);
    p.results_menu = control(&item, 180, 22);
    p.marks_panel = control(&item, 100, 50);
    p.layer_menu = control(&item, 100, 22);
    p.lock_box = control(&item, 60, 20);
    bw_item_frame::layout_panel(p);
    // The marks panel beside the image; the rows below it, style first.
    QCOMPARE(p.marks_panel->pos(), QPointF(55, 0));
    QCOMPARE(p.style_menu->pos(), QPointF(0, 65));
    QCOMPARE(p.results_menu->pos(), QPointF(0, 93));
    // The right edge is 55 + 100 + 10 = 165 and the bottom 65 + 22 + 10 = 97. The results menu,
    // 180 wide and starting at 93, is not counted and does not stretch the panel.
    QCOMPARE(p.grey_panel->rect(), QRectF(-32, -20, 165 + 32, 97 + 20));
    p.advanced = true;
    bw_item_frame::layout_panel(p);
    // Advanced swaps the two rows, so the style menu comes last and sets the bottom: 93 + 22 + 10
    // = 125. The layer menu opens a column 15 px past the marks panel, 155 + 15 = 170, and sets
    // the right edge: 170 + 100 + 10 = 280.
    QCOMPARE(p.results_menu->pos(), QPointF(0, 65));
    QCOMPARE(p.style_menu->pos(), QPointF(0, 93));
    QCOMPARE(p.layer_menu->pos(), QPointF(170, 0));
    QCOMPARE(p.lock_box->pos(), QPointF(170, 30));
    QCOMPARE(p.grey_panel->rect(), QRectF(-32, -20, 280 + 32, 125 + 20));
}

void test_bw_item_frame::text_panel_lays_out_below_the_text()
{
    QGraphicsRectItem item(0, 0, 100, 40);
    bw_item_frame::s_panel p = framed_panel(item, bwob_text);
    p.background_menu = control(&item, 120, 22);
    p.edit_button = control(&item, 80, 24);
    p.results_menu = control(&item, 140, 22);
    p.paragraph_menu = control(&item, 160, 22);
    p.character_menu = control(&item, 160, 22);
    bw_item_frame::layout_panel(p);
    // The first row starts 14 px below the text's height of 40; the edit button follows 28 px
    // lower and the results menu another 30.
    QCOMPARE(p.background_menu->pos(), QPointF(0, 54));
    QCOMPARE(p.edit_button->pos(), QPointF(0, 82));
    QCOMPARE(p.results_menu->pos(), QPointF(0, 112));
    QCOMPARE(p.paragraph_menu->pos(), QPointF(0, 100));
    // The character menu shares the paragraph menu's row with a gap of 5: 160 + 5 = 165.
    QCOMPARE(p.character_menu->pos(), QPointF(165, 100));
    // 10 px beyond the widest counted control, 20 px below the edit button.
    QCOMPARE(p.grey_panel->rect(), QRectF(-32, -20, 130 + 32, 126 + 20));
    // While the text is edited in place the grey panel keeps its rectangle.
    p.editing = true;
    p.r = QRectF(0, 0, 300, 40);
    bw_item_frame::layout_panel(p);
    QCOMPARE(p.grey_panel->rect(), QRectF(-32, -20, 130 + 32, 126 + 20));
    // The dotted frame does follow the text as it grows, here from 100 to 300.
    QCOMPARE(p.dotted_frame->rect(), QRectF(0, 0, 300, 40));
}

void test_bw_item_frame::picture_without_frame_lays_out_nothing()
{
    QGraphicsRectItem item(0, 0, 40, 30);
    bw_item_frame::s_panel p;
    p.kind = bwob_picture;
    p.r = QRectF(0, 0, 40, 30);
    // The starting rectangle differs from the item's, so any layout of the frame would show in the
    // check below.
    p.highlight_frame = bw_item_frame::make_highlight_frame(&item, QRectF(1, 1, 1, 1), 1, false);
    bw_item_frame::layout_panel(p);
    QCOMPARE(p.highlight_frame->rect(), QRectF(1, 1, 1, 1));
}

void test_bw_item_frame::advanced_controls_wait_for_selection()
{
    // Both scenes are declared before the object, so they are still alive when it is destroyed.
    QGraphicsScene layout;
    QGraphicsScene preview;
    bw_object o(nullptr, object_id(1), object_record(2, 0, 0, 80, 80), QString(), &layout,
                &preview, false);
    o.display(ea_none, st_normal);
    bw_graphics_shape_item *shape = o.edit_shape_item;
    // The holders put in here start hidden, so they can become visible only through the calls
    // below.
    shape->layer_menu_holder = control(shape, 100, 22);
    shape->lock_box_holder = control(shape, 60, 20);
    o.set_advanced_controls(1);
    // Turning the advanced controls on is not enough to show them; the item has to be selected as
    // well.
    QVERIFY(!shape->layer_menu_holder->isVisible());
    shape->set_selected(true, true);
    QVERIFY(shape->layer_menu_holder->isVisible());
    QVERIFY(shape->lock_box_holder->isVisible());
    // Selection raises the item to 250, well above the ten layers a layer menu offers; deselecting
    // puts it back at 1.
    QCOMPARE(shape->zValue(), 250.0);
    shape->set_selected(false, false);
    QVERIFY(!shape->layer_menu_holder->isVisible());
    QCOMPARE(shape->zValue(), 1.0);
    // The layer menu sits beside the shape, the lock box below it.
    QCOMPARE(shape->layer_menu_holder->pos().y(), 20.0);
    QCOMPARE(shape->lock_box_holder->pos().y(), 50.0);
}

void test_bw_item_frame::style_file_names_stay_in_the_folder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain") << "button_1.png" << true;
    QTest::newRow("a folder") << "images/button_1.png" << false;
    QTest::newRow("backslash") << "images\\button_1.png" << false;
    // Two dots are refused even without a separator after them, although this name would not leave
    // the folder.
    QTest::newRow("parent") << "..button.png" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("empty") << "" << false;
}

void test_bw_item_frame::style_file_names_stay_in_the_folder()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    // The folder stays empty, so a name is accepted for its spelling and not because such a file
    // exists. A refused name gives an empty path.
    QTemporaryDir folder;
    bw_string log;
    const QString path = bw_item_frame::style_file(folder.path() + QLatin1Char('/'), name, log);
    QCOMPARE(!path.isEmpty(), accepted);
    if (accepted)
        QCOMPARE(path, folder.path() + QLatin1Char('/') + name);
}

// Lock, Note and Hide stand on the grey panel: unticked, each still shows
// its box, drawn darker than the panel, and the panel shows round the box.
void test_bw_item_frame::panel_check_boxes_show_their_box_unticked()
{
    shown_object text(object_record(bwob_text, 0, 0, 200, 50, QStringLiteral("<bwml>0<bws>0<bws>a</bwml>")));
    shown_object button(object_record(bwob_button));
    const QList<QPair<const char *, QCheckBox *>> boxes{{"text lock", text.object.edit_text_item->lock_box},
                                                       {"text note", text.object.edit_text_item->note_box},
                                                       {"text hide", text.object.edit_text_item->hide_box},
                                                       {"button lock", button.object.edit_button_item->lock_box}};
    const QColor panel(QStringLiteral("#e6e6e6"));
    for (const auto &[name, box] : boxes) {
        QVERIFY2(box, name);
        QVERIFY2(!box->isChecked(), name);
        // The image below takes its size from the box, so the resize has to come first.
        box->resize(box->sizeHint());
        QImage drawn(box->size(), QImage::Format_ARGB32);
        // Filled with the panel's colour, so that it remains wherever the box paints nothing.
        drawn.fill(panel);
        QPainter painter(&drawn);
        box->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        painter.end();
        QStyleOptionButton option;
        option.initFrom(box);
        // The style says where the tick square lies, so the dark letters of the label are not
        // counted.
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        int edge = 0;
        // QRect's right and bottom are the last pixels inside, hence <= in both loops. The panel's
        // grey is 230, so a pixel counts as dark below 190.
        for (int x = indicator.left(); x <= indicator.right(); ++x)
            for (int y = indicator.top(); y <= indicator.bottom(); ++y)
                if (qGray(drawn.pixel(x, y)) < qGray(panel.rgb()) - 40)
                    ++edge;
        // One full side of the square's outline is enough to pass; a box painted in the panel's
        // own colour would count 0.
        QVERIFY2(edge >= indicator.width(), qPrintable(QStringLiteral("%1: %2 dark pixels").arg(QLatin1String(name)).arg(edge)));
        // The bottom right corner must still have the panel's colour: a box that filled its own
        // background would have covered it.
        QCOMPARE(QColor(drawn.pixel(drawn.width() - 1, drawn.height() - 1)), panel);
    }
}

BW_TEST_MAIN(test_bw_item_frame)
#include "test_bw_item_frame.moc"

/*
 * Sends mouse, hover, key and drop events to the answer items of an object and checks what the
 * items, the object's record and the object's signals hold afterwards. Each slot ending in _data
 * fills the rows for the slot of the same name, which runs once per row. An answer_fixture shows
 * one object and wraps its item in an s_probe, so one test body can serve several item classes. A
 * drag runs in a fixed order: hovering picks the zone, the press turns that zone into a drag
 * state, moves act on that state, and the release settles the place or size and returns the state
 * to 0.
 */
#include <QCheckBox>
#include <QGraphicsSceneDragDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QGraphicsScene>
#include <QSignalSpy>
#include "bw_test_main.h"

#include <functional>

#include "answer_item_events.h"
#include "bw4editor/scene/bw_button_holder.h"
#include "bw4editor/scene/bw_graphics_button_item.h"
#include "bw4editor/scene/bw_graphics_feedback_item.h"
#include "bw4editor/scene/bw_graphics_field_item.h"
#include "bw4editor/scene/bw_graphics_hotspot_item.h"
#include "bw4editor/scene/bw_graphics_menu_item.h"
#include "bw4editor/scene/bw_graphics_true_false_item.h"
#include "bw4editor/scene/bw_number_display.h"
#include "bw4editor/scene/bw_object.h"
#include "bw4editor/scene/bw_screen.h"
#include "bw4editor/scene/bw_text_link.h"
#include "scene_fixtures.h"

using namespace scene_fixtures;
using namespace answer_item_events;

namespace {
// Text links are switched on here as well, so the advanced rows of edit_controls_matrix differ
// from its plain rows in show_advanced_controls alone.
const QString advanced_on = QStringLiteral("<show_advanced_controls>1</show_advanced_controls>"
                                           "<show_text_links>1</show_text_links>");

// The drag and panel members of one answer item, whatever its class.
struct s_probe
{
    QGraphicsItem *item = nullptr;
    // The callables look at the item each time they are called, so they see its state after an
    // event. The plain pointers further down are copied once, when the probe is made, and do not
    // notice a widget that is replaced later.
    std::function<int()> drag_state;
    std::function<void(int)> set_zone;
    std::function<QCheckBox *()> lock_box;
    std::function<QSize()> size;
    std::function<QPoint()> stored;
    std::function<void(bool, bool)> set_selected;
    std::function<void(bool)> hide_controls;
    std::function<void(int)> set_grid;
    // Left comes first and top second, an order release_snaps_the_place relies on. Width and
    // height follow for fields, menus and hotspots.
    QList<QGraphicsItem *> displays;
    QGraphicsItem *selection_frame = nullptr;
    QGraphicsItem *panel_background = nullptr;
    QGraphicsItem *text_link = nullptr;
    QList<QGraphicsItem *> advanced;  // layer menu, lock box
    QGraphicsItem *results = nullptr;
};

// Copies the members through if constexpr, so a branch that names a member the class lacks is
// never compiled for that class. The lambdas capture the bare item pointer, so a probe must not be
// used once its item is gone.
template <typename T> s_probe probe_of(T *item)
{
    s_probe p;
    p.item = item;
    p.drag_state = [item] { return item->drag_state; };
    // Does nothing for buttons, true/false items and feedback, so their rows in press_matrix_data
    // must keep zone 0.
    p.set_zone = [item](int zone) {
        if constexpr (std::is_same_v<T, bw_graphics_field_item>
                      || std::is_same_v<T, bw_graphics_menu_item>
                      || std::is_same_v<T, bw_graphics_hotspot_item>)
            item->hover_zone = zone;
    };
    // Null for feedback, so a row that asks for a locked item needs another kind; the tests call
    // setCheckState on the result without testing it.
    p.lock_box = [item]() -> QCheckBox * {
        if constexpr (std::is_same_v<T, bw_graphics_feedback_item>)
            return nullptr;
        else
            return item->lock_box;
    };
    // Classes without a resizable size answer with a default QSize, which is -1 by -1 and so
    // cannot be mistaken for a real size.
    p.size = [item] {
        if constexpr (std::is_same_v<T, bw_graphics_field_item>
                      || std::is_same_v<T, bw_graphics_menu_item>
                      || std::is_same_v<T, bw_graphics_hotspot_item>)
            return QSize(item->item_width, item->item_height);
        else
            return QSize();
    };
    p.stored = [item] { return QPoint(item->left, item->top); };
    p.set_selected = [item](bool s, bool f) { item->set_selected(s, f); };
    p.hide_controls = [item](bool h) {
        if constexpr (!std::is_same_v<T, bw_graphics_feedback_item>)
            item->hide_controls(h);
    };
    p.set_grid = [item](int step) {
        if constexpr (!std::is_same_v<T, bw_graphics_feedback_item>)
            item->set_grid(step);
    };
    p.selection_frame = item->selection_frame;
    p.panel_background = item->panel_background;
    p.text_link = item->text_link;
    p.displays = {item->left_display, item->top_display};
    if constexpr (!std::is_same_v<T, bw_graphics_feedback_item>) {
        p.results = item->results_text_menu_holder;
        // Both holders are cast to QGraphicsItem so that the braced list has one element type. A
        // holder that is null is left out, which makes the loop over advanced in
        // edit_controls_matrix shorter, or empty, for such an item.
        for (QGraphicsItem *holder : {static_cast<QGraphicsItem *>(item->layer_menu_holder.data()),
                                      static_cast<QGraphicsItem *>(item->lock_box_holder.data())})
            if (holder)
                p.advanced.append(holder);
    }
    if constexpr (std::is_same_v<T, bw_graphics_field_item>
                  || std::is_same_v<T, bw_graphics_menu_item>
                  || std::is_same_v<T, bw_graphics_hotspot_item>)
        p.displays << item->width_display << item->height_display;
    return p;
}

// Takes the first item the object holds. The feedback item is the fallback and is used without a
// null test, so the object must already hold one of these items.
s_probe probe_of(bw_object &o)
{
    if (o.edit_field_item)
        return probe_of(o.edit_field_item);
    if (o.edit_menu_item)
        return probe_of(o.edit_menu_item);
    if (o.edit_hotspot_item)
        return probe_of(o.edit_hotspot_item);
    if (o.edit_button_item)
        return probe_of(o.edit_button_item);
    if (o.edit_true_false_item)
        return probe_of(o.edit_true_false_item);
    return probe_of(o.feedback_item);
}

// One answer object shown in its two scenes.
struct answer_fixture : shown_object
{
    s_probe p;

    // The kinds used in the rows are 4 button, 5 hotspot, 6 true/false, 7 menu, 8 field and 10
    // feedback. The place comes last here so that it can default to 0, 0, whereas object_record
    // wants it before the size.
    answer_fixture(int kind, int width, int height, bool read_only = false,
                   const QString &settings = QString(), int left = 0, int top = 0)
        : shown_object(object_record(kind, left, top, width, height), settings, read_only)
    {
        // The probe is taken in the body because the base class has to build and show the object
        // first.
        p = probe_of(object);
    }
};

// A missing item counts as not visible, so a check that something is hidden also passes when it
// does not exist. An item inside a hidden parent is not visible either.
bool visible(const QGraphicsItem *item)
{
    return item && item->isVisible();
}
}  // namespace

class test_bw_answer_mouse : public QObject
{
    Q_OBJECT

private slots:
    void press_matrix_data();
    void press_matrix();
    void hover_zones_data();
    void hover_zones();
    void resize_snapping_and_minimum_data();
    void resize_snapping_and_minimum();
    void release_snaps_the_place_data();
    void release_snaps_the_place();
    void only_the_dragged_item_moves();
    void shift_deselect_release_puts_everything_back();
    void shift_deselect_after_resize_keeps_the_size();
    void shift_deselect_puts_followers_back();
    void edit_controls_matrix_data();
    void edit_controls_matrix();
    void hidden_controls_stay_hidden();
    void arrow_keys_data();
    void arrow_keys();
    void only_plain_text_drops();
};

// For an item that may be dragged, the expected drag state is the zone plus 1: body 0 gives 1,
// corner 3 gives 4. A locked or read-only item gets 0 but is still selected by the press. Movable
// goes with state 1 alone, since the other states resize the item or leave it as it is.
void test_bw_answer_mouse::press_matrix_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("zone");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("read_only");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("selected_before");
    QTest::addColumn<int>("drag_state");
    QTest::addColumn<bool>("movable");
    QTest::addColumn<bool>("alone");  // the flag the press tells the screen
    QTest::addColumn<bool>("selected_after");
    QTest::newRow("field body") << 8 << 0 << false << false << false << false << 1 << true << true << true;
    QTest::newRow("field right edge") << 8 << 1 << false << false << false << false << 2 << false << true << true;
    QTest::newRow("field bottom edge") << 8 << 2 << false << false << false << false << 3 << false << true << true;
    QTest::newRow("field corner") << 8 << 3 << false << false << false << false << 4 << false << true << true;
    QTest::newRow("field locked corner") << 8 << 3 << true << false << false << false << 0 << false << true << true;
    QTest::newRow("field read only") << 8 << 0 << false << true << false << false << 0 << false << true << true;
    // A plain press on an item that is already selected keeps it selected but reports alone as
    // false, so it does not claim the selection for itself.
    QTest::newRow("field pressed again") << 8 << 0 << false << false << false << true << 1 << true << false << true;
    // Shift on a selected item deselects it at the press, yet the drag still starts with state 1.
    // The three shift_deselect tests follow what happens to such a drag on release.
    QTest::newRow("field shift on selected") << 8 << 0 << false << false << true << true << 1 << true << false << false;
    QTest::newRow("field shift on other") << 8 << 0 << false << false << true << false << 1 << true << false << true;
    QTest::newRow("menu corner") << 7 << 3 << false << false << false << false << 4 << false << true << true;
    QTest::newRow("hotspot bottom edge") << 5 << 2 << false << false << false << false << 3 << false << true << true;
    QTest::newRow("hotspot locked body") << 5 << 0 << true << false << false << false << 0 << false << true << true;
    QTest::newRow("button body") << 4 << 0 << false << false << false << false << 1 << true << true << true;
    QTest::newRow("button read only") << 4 << 0 << false << true << false << false << 0 << false << true << true;
    QTest::newRow("true/false body") << 6 << 0 << false << false << false << false << 1 << true << true << true;
    QTest::newRow("feedback body") << 10 << 0 << false << false << false << false << 1 << true << true << true;
    QTest::newRow("feedback shift on selected") << 10 << 0 << false << false << true << true << 1 << true << false << false;
}

void test_bw_answer_mouse::press_matrix()
{
    QFETCH(int, kind);
    QFETCH(int, zone);
    QFETCH(bool, locked);
    QFETCH(bool, read_only);
    QFETCH(bool, shift);
    QFETCH(bool, selected_before);
    answer_fixture f(kind, 100, 60, read_only);
    if (selected_before)
        f.p.set_selected(true, true);
    if (locked)
        f.p.lock_box()->setCheckState(Qt::Checked);
    // Setting the zone directly lets the locked row be pressed in the corner without depending on
    // what hovering would choose for a locked item.
    f.p.set_zone(zone);
    // The spy is made after the item is prepared, so the one signal counted below comes from the
    // press and not from set_selected.
    QSignalSpy told(&f.object, &bw_object::is_focussed);
    press(f.p.item, QPointF(10, 10), shift ? Qt::ShiftModifier : Qt::NoModifier);
    QTEST(f.p.drag_state(), "drag_state");
    QTEST(bool(f.p.item->flags() & QGraphicsItem::ItemIsMovable), "movable");
    // Half opacity marks a body drag. Feedback is the exception: it reaches state 1 and becomes
    // movable but stays opaque.
    QCOMPARE(f.p.item->opacity(), f.p.drag_state() == 1 && kind != 10 ? 0.5 : 1.0);
    QCOMPARE(told.size(), 1);
    QTEST(told.at(0).at(1).toBool(), "alone");
    QTEST(f.object.selected, "selected_after");
    // The timer follows the same condition as the opacity: it runs during a body drag of any kind
    // tested here but feedback. The pointer may still be null when no drag has started it.
    QCOMPARE(f.object.movement_timer && f.object.movement_timer->isActive(),
             f.p.drag_state() == 1 && kind != 10);
}

// The item is 100 by 50. Its right strip begins just past x = 93, so 93 itself is still body while
// 93.5 resizes the width. A point in both the right and the bottom strip is the corner.
void test_bw_answer_mouse::hover_zones_data()
{
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<int>("zone");
    QTest::addColumn<int>("cursor");
    QTest::newRow("body") << QPointF(50, 20) << 0 << int(Qt::OpenHandCursor);
    QTest::newRow("just left of the strip") << QPointF(93, 20) << 0 << int(Qt::OpenHandCursor);
    QTest::newRow("right strip") << QPointF(93.5, 20) << 1 << int(Qt::SizeHorCursor);
    QTest::newRow("bottom strip") << QPointF(50, 45) << 2 << int(Qt::SizeVerCursor);
    QTest::newRow("corner") << QPointF(95, 45) << 3 << int(Qt::SizeFDiagCursor);
}

void test_bw_answer_mouse::hover_zones()
{
    QFETCH(QPointF, at);
    answer_fixture f(8, 100, 50);
    // Hovering over the far corner first makes the body row prove a change back to zone 0 and the
    // open hand, not just a value left from the start.
    hover_move(f.p.item, QPointF(99, 49));
    hover_move(f.p.item, at);
    QTEST(f.object.edit_field_item->hover_zone, "zone");
    QTEST(int(f.p.item->cursor().shape()), "cursor");
    // A read-only item never leaves the body zone.
    answer_fixture r(8, 100, 50, true);
    hover_move(r.p.item, at);
    QCOMPARE(r.object.edit_field_item->hover_zone, 0);
}

// Every row drags the corner of a 200 by 100 item. The smallest sizes are 60 by 15 for a field,
// 120 by 15 for a menu and 15 by 15 for a hotspot. A step of 20 or more snaps to the nearest
// multiple, as 130 / 20 = 6.5 gives 140 and 77 / 20 = 3.85 gives 80, while a step of 19 leaves the
// size alone.
void test_bw_answer_mouse::resize_snapping_and_minimum_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("grid");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<QSize>("stored");
    QTest::newRow("field far up left") << 8 << 0 << QPointF(-300, -300) << QSize(60, 15);
    QTest::newRow("menu far up left") << 7 << 0 << QPointF(-300, -300) << QSize(120, 15);
    QTest::newRow("hotspot far up left") << 5 << 0 << QPointF(-300, -300) << QSize(15, 15);
    // The minimum counts before the snapping: -300 is first raised to 15, and 15 then snaps to 20.
    QTest::newRow("field far up left on 20") << 8 << 20 << QPointF(-300, -300) << QSize(60, 20);
    QTest::newRow("field 130 on 20") << 8 << 20 << QPointF(130, 77) << QSize(140, 80);
    QTest::newRow("field 130 without grid") << 8 << 0 << QPointF(130, 77) << QSize(130, 77);
    QTest::newRow("field 130 on 19") << 8 << 19 << QPointF(130, 77) << QSize(130, 77);
    // The minimum counts again after the snapping: 17 is less than half of 40 and snaps to 0,
    // which is raised to 15. The width 50 goes down to 40.
    QTest::newRow("hotspot 17 high on 40") << 5 << 40 << QPointF(50, 17) << QSize(40, 15);
    QTest::newRow("field 24 high on 50") << 8 << 50 << QPointF(130, 24) << QSize(150, 15);
    // The width is rounded to a whole number before it is snapped: 149.6 becomes 150, which is
    // half way and goes up to 200. Snapping 149.6 directly would give 100.
    QTest::newRow("menu 150 on 100") << 7 << 100 << QPointF(149.6, 40) << QSize(200, 15);
}

void test_bw_answer_mouse::resize_snapping_and_minimum()
{
    QFETCH(int, kind);
    QFETCH(int, grid);
    QFETCH(QPointF, to);
    QFETCH(QSize, stored);
    answer_fixture f(kind, 200, 100);
    f.p.set_grid(grid);
    // The hover is needed because it sets the corner zone from which the press derives drag state
    // 4.
    hover_move(f.p.item, QPointF(198, 98));
    press(f.p.item, QPointF(198, 98));
    QCOMPARE(f.p.drag_state(), 4);
    // The new size is the pointer's place in the item, not the old size plus the distance moved.
    // Dragging from 198, 98 to 130, 77 gives 130 by 77, where adding the distance would give 132
    // by 79.
    move(f.p.item, to);
    release(f.p.item, to);
    QCOMPARE(f.p.size(), stored);
    // Dragging the bottom right corner must leave the top left one in place, even when the pointer
    // ends far above and to the left of it.
    QCOMPARE(f.p.item->pos(), QPointF(0, 0));
    QCOMPARE(int(f.object.record.get_int(QStringLiteral("position.width"))), stored.width());
    QCOMPARE(int(f.object.record.get_int(QStringLiteral("position.height"))), stored.height());
    QCOMPARE(f.p.drag_state(), 0);
}

// On a step of 20, 29 goes down to 20 and 30, being half way, goes up to 40. Even a click without
// movement snaps an item that stood off the grid, from 25 to 20.
void test_bw_answer_mouse::release_snaps_the_place_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("grid");
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPointF>("dropped");
    QTest::addColumn<QPoint>("stored");
    QTest::newRow("plain click on 20") << 8 << 20 << QPoint(25, 25) << QPointF(25, 25) << QPoint(20, 20);
    QTest::newRow("on the grid") << 8 << 20 << QPoint(40, 40) << QPointF(40, 40) << QPoint(40, 40);
    QTest::newRow("29,30 on 20") << 8 << 20 << QPoint(0, 0) << QPointF(29, 30) << QPoint(20, 40);
    QTest::newRow("29,30 on 19") << 8 << 19 << QPoint(0, 0) << QPointF(29, 30) << QPoint(29, 30);
    // Without a grid the place is still rounded to whole numbers, and halves go up: 10.5 becomes
    // 11 and -3.5 becomes -3.
    QTest::newRow("rounded without grid") << 5 << 0 << QPoint(0, 0) << QPointF(10.5, -3.5) << QPoint(11, -3);
    QTest::newRow("button on 20") << 4 << 20 << QPoint(0, 0) << QPointF(29, 30) << QPoint(20, 40);
    // Below zero the expected places lie towards zero: -9 goes to 0 and -35 to -20.
    QTest::newRow("true/false on 20") << 6 << 20 << QPoint(0, 0) << QPointF(-9, -35) << QPoint(0, -20);
    QTest::newRow("feedback never snaps") << 10 << 20 << QPoint(0, 0) << QPointF(123.4, 56.6) << QPoint(123, 57);
}

void test_bw_answer_mouse::release_snaps_the_place()
{
    QFETCH(int, kind);
    QFETCH(int, grid);
    QFETCH(QPoint, start);
    QFETCH(QPointF, dropped);
    QFETCH(QPoint, stored);
    answer_fixture f(kind, 100, 60, false, QString(), start.x(), start.y());
    f.p.set_grid(grid);
    // The probe's set_grid does nothing for feedback, so this call is what gives the feedback row
    // a grid to ignore.
    f.object.set_grid(grid);
    QSignalSpy moves(&f.object, &bw_object::object_move);
    QSignalSpy changes(&f.object, &bw_object::add_to_change_queue);
    press(f.p.item, QPointF(5, 5));
    // Stands in for the movement Qt would make between press and release. The release then finds
    // the item at its dropped place and has to settle it.
    f.p.item->setPos(dropped);
    release(f.p.item, QPointF(5, 5));
    QCOMPARE(f.p.item->pos(), QPointF(stored));
    QCOMPARE(f.p.stored(), stored);
    QVERIFY(!moves.isEmpty());
    // The signal carries distances from the start of the drag, not places: from 25 to 20 is
    // reported as -5. Its last argument is true for a finished move.
    const QList<QVariant> last = moves.last();
    QCOMPARE(last.at(1).toInt(), stored.x() - start.x());
    QCOMPARE(last.at(2).toInt(), stored.y() - start.y());
    QVERIFY(last.at(3).toBool());
    // A change is queued when the settled place differs from the start, not whenever there was a
    // drag. The row that is already on the grid queues nothing.
    QCOMPARE(changes.size(), stored == start ? 0 : 1);
    QCOMPARE(f.p.item->opacity(), 1.0);
    QVERIFY(!(f.p.item->flags() & QGraphicsItem::ItemIsMovable));
    QVERIFY(visible(f.p.selection_frame));
    QVERIFY(visible(f.p.panel_background));
    if (kind == 10)
        return;
    QCOMPARE(static_cast<bw_number_display *>(f.p.displays.at(0))->value, stored.x());
    QCOMPARE(static_cast<bw_number_display *>(f.p.displays.at(1))->value, stored.y());
}

void test_bw_answer_mouse::only_the_dragged_item_moves()
{
    QGraphicsScene layout;
    QGraphicsScene preview;
    bw_object a(nullptr, object_id(1), object_record(8, 0, 0, 100, 40), QString(), &layout,
                &preview, false);
    bw_object b(nullptr, object_id(2), object_record(8, 0, 200, 100, 40), QString(), &layout,
                &preview, false);
    a.display(ea_none, st_normal);
    b.display(ea_none, st_normal);
    // Selecting b first gives Qt's handler a second selected item that it could carry along. The
    // shift press on a is meant to leave that selection standing.
    b.edit_field_item->set_selected(true, false);
    // Qt's own move handler carries every selected movable item along.
    press(a.edit_field_item, QPointF(5, 5), Qt::ShiftModifier);
    // Qt's handler acts while the left button is held and works out the shift from the button-down
    // and current scene positions: 45 - 5 = 40 across and 35 - 5 = 30 down.
    QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseMove);
    event.setButtons(Qt::LeftButton);
    event.setButtonDownScenePos(Qt::LeftButton, QPointF(5, 5));
    event.setScenePos(QPointF(45, 35));
    event.setLastScenePos(QPointF(5, 5));
    layout.sendEvent(a.edit_field_item, &event);
    QCOMPARE(a.edit_field_item->pos(), QPointF(40, 30));
    QCOMPARE(b.edit_field_item->pos(), QPointF(0, 200));
}

void test_bw_answer_mouse::shift_deselect_release_puts_everything_back()
{
    answer_fixture f(8, 100, 60, false, QString(), 40, 40);
    QSignalSpy moves(&f.object, &bw_object::object_move);
    QSignalSpy changes(&f.object, &bw_object::add_to_change_queue);
    // The item has to be selected before the shift press, or the press would select it and the
    // release would keep the new place.
    f.p.set_selected(true, true);
    press(f.p.item, QPointF(5, 5), Qt::ShiftModifier);
    QVERIFY(!f.object.selected);
    f.p.item->setPos(90, 70);
    // The item already stands at 90, 70, so this event just makes it report its distance from the
    // start, 90 - 40 = 50.
    move(f.p.item, QPointF(5, 5));
    QCOMPARE(moves.last().at(1).toInt(), 50);
    release(f.p.item, QPointF(5, 5));
    QCOMPARE(f.p.item->pos(), QPointF(40, 40));
    QCOMPARE(f.p.stored(), QPoint(40, 40));
    QCOMPARE(f.p.item->opacity(), 1.0);
    QVERIFY(!(f.p.item->flags() & QGraphicsItem::ItemIsMovable));
    QCOMPARE(f.p.drag_state(), 0);
    // The followers are sent back to their own places, unfinished.
    QCOMPARE(moves.last().at(1).toInt(), 0);
    QCOMPARE(moves.last().at(2).toInt(), 0);
    QVERIFY(!moves.last().at(3).toBool());
    // Neither the change queue nor the record may learn of the cancelled drag, so there is nothing
    // to undo.
    QCOMPARE(changes.size(), 0);
    QCOMPARE(f.object.record.get_int(QStringLiteral("position.left")), 40);
}

void test_bw_answer_mouse::shift_deselect_after_resize_keeps_the_size()
{
    answer_fixture f(5, 100, 60);
    QSignalSpy changes(&f.object, &bw_object::add_to_change_queue);
    f.p.set_selected(true, true);
    hover_move(f.p.item, QPointF(98, 58));
    press(f.p.item, QPointF(98, 58), Qt::ShiftModifier);
    move(f.p.item, QPointF(150, 90));
    // The size changes while the pointer moves, not first at the release, so the release has a
    // real change to take back.
    QCOMPARE(f.p.size(), QSize(150, 90));
    release(f.p.item, QPointF(150, 90));
    // The size kept is the one from before the press. The drawn rectangle is checked as well,
    // since it has to return together with the stored width and height.
    QCOMPARE(f.p.size(), QSize(100, 60));
    QCOMPARE(f.object.edit_hotspot_item->rect(), QRectF(0, 0, 100, 60));
    QCOMPARE(changes.size(), 0);
}

void test_bw_answer_mouse::shift_deselect_puts_followers_back()
{
    QGraphicsScene layout;
    QGraphicsScene preview;
    bw_screen screen(nullptr,
                     screen_record({object_record(8, 0, 0, 100, 40), object_record(8, 0, 200, 100, 40)}),
                     QString(), QString(), &layout, &preview, QStringLiteral("c1 s1"), false);
    screen.select(true);
    bw_object *a = screen.objects.at(0);
    bw_object *b = screen.objects.at(1);
    // The plain press selects a, and the shift press on b adds b to it. Each press is released
    // before the next so that no drag is left open.
    press(a->edit_field_item, QPointF(5, 5));
    release(a->edit_field_item, QPointF(5, 5));
    press(b->edit_field_item, QPointF(5, 5), Qt::ShiftModifier);
    release(b->edit_field_item, QPointF(5, 5));
    QVERIFY(a->selected && b->selected);
    // A second shift press takes b out of the selection but still drags it, while a stays selected
    // and becomes its follower.
    press(b->edit_field_item, QPointF(5, 5), Qt::ShiftModifier);
    QVERIFY(!b->selected);
    b->edit_field_item->setPos(60, 260);
    move(b->edit_field_item, QPointF(5, 5));
    // b went from 0, 200 to 60, 260, so a is moved by the same 60, 60 from its own place at 0, 0.
    QCOMPARE(a->edit_field_item->pos(), QPointF(60, 60));
    release(b->edit_field_item, QPointF(5, 5));
    QCOMPARE(b->edit_field_item->pos(), QPointF(0, 200));
    QCOMPARE(a->edit_field_item->pos(), QPointF(0, 0));
    // The follower's stored left and its record are checked besides its position, because a
    // follower that was merely drawn back could still have saved the shifted place.
    QCOMPARE(a->edit_field_item->left, 0);
    QCOMPARE(a->record.get_int(QStringLiteral("position.left")), 0);
    QCOMPARE(b->record.get_int(QStringLiteral("position.top")), 200);
}

// Six kinds, with and without advanced controls, in three states give 36 rows. The full panel
// lifts the item to z 250; compact and unselected items rest at 1, or at 30 for feedback.
void test_bw_answer_mouse::edit_controls_matrix_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("advanced");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("full");
    QTest::addColumn<int>("z");
    for (int kind : {4, 5, 6, 7, 8, 10})
        for (bool advanced : {false, true}) {
            const QByteArray name = QByteArray::number(kind) + (advanced ? " advanced" : " plain");
            const int full_z = 250;
            const int rest_z = kind == 10 ? 30 : 1;
            QTest::newRow(name + " full") << kind << advanced << true << true << full_z;
            QTest::newRow(name + " compact") << kind << advanced << true << false << rest_z;
            QTest::newRow(name + " none") << kind << advanced << false << false << rest_z;
        }
}

void test_bw_answer_mouse::edit_controls_matrix()
{
    QFETCH(int, kind);
    QFETCH(bool, advanced);
    QFETCH(bool, selected);
    QFETCH(bool, full);
    answer_fixture f(kind, 100, 60, false, advanced ? advanced_on : QStringLiteral("<show_text_links>1</show_text_links>"));
    // Starting from the full panel makes the compact and unselected rows prove that the panel is
    // taken down again and the z value restored.
    f.p.set_selected(true, true);
    f.p.set_selected(selected, full);
    QTEST(int(f.p.item->zValue()), "z");
    QCOMPARE(f.object.selected, selected);
    QCOMPARE(f.p.item->isSelected(), selected);
    QCOMPARE(visible(f.p.selection_frame), selected);
    QCOMPARE(visible(f.p.panel_background), full);
    for (QGraphicsItem *display : std::as_const(f.p.displays))
        QCOMPARE(visible(display), selected);
    // The text link shows only while no panel does.
    QCOMPARE(visible(f.p.text_link), !selected);
    if (kind == 10)
        return;
    // The button's and true/false item's panel widgets come with their faces.
    QVERIFY(f.p.results || kind == 4 || kind == 6);
    // The results menu needs the item to be selected and so also shows in the compact form, unlike
    // the layer menu and lock box below, which need the full panel.
    if (f.p.results)
        QCOMPARE(visible(f.p.results), advanced && selected);
    for (QGraphicsItem *holder : std::as_const(f.p.advanced))
        QCOMPARE(visible(holder), advanced && full);
}

void test_bw_answer_mouse::hidden_controls_stay_hidden()
{
    answer_fixture f(8, 100, 60, false, advanced_on);
    f.p.set_selected(true, true);
    f.p.hide_controls(true);
    QVERIFY(!visible(f.p.selection_frame));
    QVERIFY(!visible(f.p.displays.at(0)));
    // The item is still selected here. The text link comes back because it depends on whether a
    // panel shows, not on the selection.
    QVERIFY(visible(f.p.text_link));
    // Asking for the controls directly must not override the hiding; hide_controls(false) has to
    // lift it first.
    f.object.edit_field_item->show_controls(true, true);
    QVERIFY(!visible(f.p.selection_frame));
    f.p.set_selected(false, false);
    // Lifting the hiding from an unselected item must not bring up any controls.
    f.p.hide_controls(false);
    QVERIFY(!visible(f.p.displays.at(0)));
    f.p.set_selected(true, true);
    // Lifting the hiding brings back the compact form, with the frame and all four displays but no
    // panel background, although the full panel was asked for just before.
    f.p.hide_controls(false);
    QVERIFY(visible(f.p.selection_frame));
    QVERIFY(!visible(f.p.panel_background));
    for (QGraphicsItem *display : std::as_const(f.p.displays))
        QVERIFY(visible(display));
}

// The arrow step is the grid step when that is 20, but 1 on a grid of 10 or without a grid. Shift
// turns a move into a resize, except for feedback, which ignores both shift and grid. Type 0
// stands for no signal, so the ct_ values used in the rows must not be 0.
void test_bw_answer_mouse::arrow_keys_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("grid");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<int>("type");  // 0: no key action
    QTest::addColumn<int>("value");
    QTest::newRow("field left on 20") << 8 << 20 << false << int(Qt::Key_Left) << false << int(ct_left_delta) << -20;
    QTest::newRow("field page down on 10") << 8 << 10 << false << int(Qt::Key_PageDown) << false << int(ct_top_delta) << 1;
    QTest::newRow("field shift down on 20") << 8 << 20 << false << int(Qt::Key_Down) << true << int(ct_height_delta) << 20;
    QTest::newRow("hotspot shift right") << 5 << 0 << false << int(Qt::Key_Right) << true << int(ct_width_delta) << 1;
    QTest::newRow("locked menu") << 7 << 0 << true << int(Qt::Key_Left) << false << 0 << 0;
    QTest::newRow("other key") << 8 << 0 << false << int(Qt::Key_A) << false << 0 << 0;
    QTest::newRow("feedback ignores grid and shift") << 10 << 20 << false << int(Qt::Key_Up) << true << int(ct_top_delta) << -1;
}

void test_bw_answer_mouse::arrow_keys()
{
    QFETCH(int, kind);
    QFETCH(int, grid);
    QFETCH(bool, locked);
    QFETCH(int, key);
    QFETCH(bool, shift);
    QFETCH(int, type);
    answer_fixture f(kind, 100, 60);
    f.p.set_grid(grid);
    if (locked)
        f.p.lock_box()->setCheckState(Qt::Checked);
    QSignalSpy keyed(&f.object, &bw_object::key_move);
    QKeyEvent event(QEvent::KeyPress, key, shift ? Qt::ShiftModifier : Qt::NoModifier);
    // Sending the key through the scene straight to the item means it does not need the keyboard
    // focus.
    f.layout.sendEvent(f.p.item, &event);
    QCOMPARE(keyed.size(), type == 0 ? 0 : 1);
    if (type == 0)
        return;
    QCOMPARE(keyed.at(0).at(0).toInt(), type);
    QTEST(keyed.at(0).at(1).toInt(), "value");
}

void test_bw_answer_mouse::only_plain_text_drops()
{
    answer_fixture f(7, 150, 40);
    QVERIFY(f.p.item->acceptDrops());
    for (const bool plain : {true, false}) {
        QMimeData data;
        if (plain)
            data.setText(QStringLiteral("Paris"));
        else
            data.setData(QStringLiteral("image/png"), QByteArray("x"));
        QGraphicsSceneDragDropEvent event(QEvent::GraphicsSceneDragEnter);
        event.setMimeData(&data);
        event.setPossibleActions(Qt::CopyAction | Qt::MoveAction);
        // Events start out accepted, so the flag is cleared first; otherwise the refused image
        // could look as if the item had taken it.
        event.setAccepted(false);
        f.layout.sendEvent(f.p.item, &event);
        QCOMPARE(event.isAccepted(), plain);
    }
    // A read-only item takes no drops at all, and neither does the preview copy of the editable
    // menu.
    answer_fixture r(8, 100, 40, true);
    QVERIFY(!r.p.item->acceptDrops());
    QVERIFY(!f.object.preview_menu_item->acceptDrops());
}

BW_TEST_MAIN(test_bw_answer_mouse)
#include "test_bw_answer_mouse.moc"

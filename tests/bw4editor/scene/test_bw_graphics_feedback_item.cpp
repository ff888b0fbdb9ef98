/*
 * Checks how a feedback icon lays out its editing panel and how it turns mouse drags into a stored
 * place. Each test builds a fresh fixture that shows one feedback object, then drives its item
 * directly or through simulated presses and releases. The owning object's signals and record show
 * what was really stored, as against what only moved on screen.
 */
#include <QGraphicsScene>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include "bw_test_main.h"

#include "answer_item_events.h"
#include "bw4editor/scene/bw_button_holder.h"
#include "bw4editor/scene/bw_graphics_feedback_item.h"
#include "bw4editor/scene/bw_item_frame.h"
#include "bw4editor/scene/bw_object.h"
#include "bw4editor/scene/bw_text_link.h"
#include "scene_fixtures.h"

using namespace scene_fixtures;
using namespace answer_item_events;

namespace {
struct feedback_fixture : shown_object
{
    explicit feedback_fixture(int left = 0, int top = 0)
        : shown_object(object_record(10, left, top))
    {
        // A known 32 by 32 pixmap fixes the bounds that the geometry test computes from.
        item()->setPixmap(QPixmap(32, 32));
    }
    bw_graphics_feedback_item *item() const { return object.feedback_item; }
};
}  // namespace

class test_bw_graphics_feedback_item : public QObject
{
    Q_OBJECT

private slots:
    void panel_geometry();
    void release_rounds_the_place();
    void group_moves_never_snap();
    void shift_deselect_release_stores_nothing();
};

void test_bw_graphics_feedback_item::panel_geometry()
{
    feedback_fixture f;
    bw_graphics_feedback_item *item = f.item();
    if (!item->target_menu_holder) {
        auto *menu = new QPushButton();
        menu->setFixedSize(150, 22);
        item->target_menu_holder = bw_item_frame::hold(item, menu, 0, 0, 104);
    }
    item->target_menu_holder->resize(150, 22);
    item->set_selected(true, true);
    item->position_edit_controls();
    // A selectable icon's bounds reach half a pixel out: its bottom row is
    // 32, and the menu starts 15 below it.
    QCOMPARE(item->boundingRect(), QRectF(-0.5, -0.5, 33, 33));
    // The icon's bottom row 32 plus the gap of 15 gives 47.
    QCOMPARE(item->target_menu_holder->pos(), QPointF(0, 47));
    // The marker stands 5 to the right of the 150 wide menu and 4 below its top: 150 + 5 and 47 +
    // 4.
    QCOMPARE(item->control_link_marker->pos(), QPointF(155, 51));
    const QRectF panel = item->panel_background->rect();
    QCOMPARE(panel.topLeft(), item->boundingRect().topLeft() - QPointF(32, 20));
    QVERIFY(panel.right() >= 32);
    QVERIFY(panel.bottom() >= 32);
    QVERIFY(panel.right() >= 155);
    QCOMPARE(item->zValue(), 250.0);
}

void test_bw_graphics_feedback_item::release_rounds_the_place()
{
    feedback_fixture f(100, 50);
    QSignalSpy moves(&f.object, &bw_object::object_move);
    QSignalSpy changes(&f.object, &bw_object::add_to_change_queue);
    press(f.item(), QPointF(5, 5));
    QVERIFY(f.item()->flags() & QGraphicsItem::ItemIsMovable);
    // A fractional place, as a drag can leave it: 123.4 rounds down to 123 and 56.6 up to 57.
    f.item()->setPos(123.4, 56.6);
    release(f.item(), QPointF(5, 5));
    QCOMPARE(f.item()->pos(), QPointF(123, 57));
    QCOMPARE(f.item()->left, 123);
    QCOMPARE(f.item()->top, 57);
    // The signal carries the distance from the starting place, not the new place: 123 - 100 and 57
    // - 50.
    QCOMPARE(moves.last().at(1).toInt(), 23);
    QCOMPARE(moves.last().at(2).toInt(), 7);
    QVERIFY(moves.last().at(3).toBool());
    QCOMPARE(changes.size(), 1);
    QCOMPARE(f.object.record.get_int(QStringLiteral("position.left")), 123);
    QVERIFY(f.item()->selection_frame->isVisible());
    QVERIFY(f.item()->panel_background->isVisible());
    QCOMPARE(f.item()->drag_state, 0);
}

void test_bw_graphics_feedback_item::group_moves_never_snap()
{
    feedback_fixture f(10, 10);
    f.object.set_grid(20);
    // A false last argument moves the item on screen but leaves the stored left at 10. With a grid
    // of 20, snapping would have shown 20 instead of 17.
    f.item()->move_object(7, 3, false);
    QCOMPARE(f.item()->pos(), QPointF(17, 13));
    QCOMPARE(f.item()->left, 10);
    // The same offset lands on 17 again, not 24, because it counts from the stored place and not
    // from the one on screen.
    f.item()->move_object(7, 3, true);
    QCOMPARE(f.item()->pos(), QPointF(17, 13));
    QCOMPARE(f.item()->left, 17);
    QCOMPARE(f.item()->top, 13);
}

void test_bw_graphics_feedback_item::shift_deselect_release_stores_nothing()
{
    feedback_fixture f(40, 40);
    QSignalSpy changes(&f.object, &bw_object::add_to_change_queue);
    f.item()->set_selected(true, true);
    // Shift on a selected item deselects it, so no drag may start from this press.
    press(f.item(), QPointF(5, 5), Qt::ShiftModifier);
    QVERIFY(!f.object.selected);
    // Moves the item behind its back; the release must return it to the stored place and queue no
    // change.
    f.item()->setPos(90, 90);
    release(f.item(), QPointF(5, 5));
    QCOMPARE(f.item()->pos(), QPointF(40, 40));
    QCOMPARE(f.item()->drag_state, 0);
    QVERIFY(!(f.item()->flags() & QGraphicsItem::ItemIsMovable));
    QCOMPARE(changes.size(), 0);
}

BW_TEST_MAIN(test_bw_graphics_feedback_item)
#include "test_bw_graphics_feedback_item.moc"

/*
 * Follows a change to a scene object through its edit item, its preview item, its record and the
 * signals that report it. Most tests show one object in a layout and a preview scene, alter it
 * through its items or its own calls, and count reports with signal spies; tests where objects
 * affect one another use a whole screen. Some reports come at once and others after a timer, so
 * counts are taken directly, by waiting with a limit, or both. Spies are attached after the
 * fixture has shown its objects, so that what showing sends is not counted.
 */
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QParallelAnimationGroup>
#include <QSignalSpy>
#include "bw_test_main.h"

#include "bw4editor/scene/bw_graphics_button_item.h"
#include "bw4editor/scene/bw_graphics_drag_item.h"
#include "bw4editor/scene/bw_graphics_feedback_item.h"
#include "bw4editor/scene/bw_graphics_field_item.h"
#include "bw4editor/scene/bw_graphics_hotspot_item.h"
#include "bw4editor/scene/bw_graphics_menu_item.h"
#include "bw4editor/scene/bw_graphics_picture_item.h"
#include "bw4editor/scene/bw_graphics_shape_item.h"
#include "bw4editor/scene/bw_graphics_start_button_item.h"
#include "bw4editor/scene/bw_graphics_text_item.h"
#include "bw4editor/scene/bw_graphics_true_false_item.h"
#include "bw4editor/scene/bw_object.h"
#include "bw4editor/scene/bw_screen.h"
#include "image_fixtures.h"
#include "scene_fixtures.h"

using namespace scene_fixtures;

namespace {
// Long enough for any single shot of the object to have run.
constexpr int settle_ms = bw_scene_timing::key_timer_ms * 3;

// The items in a scene that belong to the object (data 0 is its id).
int items_of(const QGraphicsScene &scene, const QString &id)
{
    // scene.items() also lists child items such as frames and panels, so only items without a
    // parent are counted.
    int count = 0;
    for (const QGraphicsItem *item : scene.items())
        if (!item->parentItem() && item->data(0).toString() == id)
            ++count;
    return count;
}

// Two scenes and one object of its own, shown in them.
struct object_fixture
{
    // The scenes are declared before the object because members are destroyed in reverse order:
    // the object, which was given pointers to both, goes first.
    QGraphicsScene layout;
    QGraphicsScene preview;
    bw_object object;

    explicit object_fixture(const QString &record, const QString &settings = QString())
        : object(nullptr, object_id(1), record, settings, &layout, &preview, false)
    {
        object.display(ea_none, st_normal);
    }
};

// The outlines of the score panels' room in a scene, as scene rectangles.
QList<QRectF> score_spaces(const QGraphicsScene &scene)
{
    // The cast is unchecked and rests on the marker in the item's data, which must therefore be
    // set on rectangle items only. The rectangle is in the item's own coordinates until it is
    // mapped.
    QList<QRectF> found;
    for (const QGraphicsItem *item : scene.items())
        if (item->data(bw_score_space::item_data).toBool())
            found << item->mapRectToScene(static_cast<const QGraphicsRectItem *>(item)->rect());
    return found;
}

// A shown screen of the given objects, unblocked.
struct screen_fixture
{
    QGraphicsScene layout;
    QGraphicsScene preview;
    bw_screen *screen;

    explicit screen_fixture(const QStringList &records)
    {
        // A scene rectangle set by hand stays as it is, while one left unset would grow with the
        // items put into the scene.
        layout.setSceneRect(0, -15, 800, 600);
        preview.setSceneRect(0, -15, 800, 600);
        screen = new bw_screen(nullptr, screen_record(records), QString(), QString(), &layout,
                               &preview, QStringLiteral("c1 s1"), false);
        screen->select(true);
    }
    // The screen is deleted in the destructor's body, which runs before the scene members are
    // destroyed, so it can still reach its items there.
    ~screen_fixture() { delete screen; }
    bw_object *at(int n) const { return screen->objects.at(n); }
};
}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data supplies the rows for the slot
// of the same name, which is then run once for each row with a fixture of its own.
class test_bw_object : public QObject
{
    Q_OBJECT

private slots:
    void makes_the_item_of_its_kind_data();
    void makes_the_item_of_its_kind();
    void kind_zero_is_inert();
    void destroying_twice_is_harmless();
    void three_changes_give_three_edit_points();
    void three_object_drag_gives_three_reports();
    void group_drag_snaps_to_grid_data();
    void group_drag_snaps_to_grid();
    void locked_object_stays_in_group_drag();
    void arrow_presses_give_one_report();
    void keyed_group_records_every_object();
    void typed_value_sets_edit_point_later();
    void rectangle_defaults_to_fifty();
    void short_id_form();
    void drag_image_forms_data();
    void drag_image_forms();
    void picture_at_own_size_gives_no_image();
    void edit_change_by_kind_data();
    void edit_change_by_kind();
    void same_image_queues_nothing();
    void select_items_is_case_sensitive();
    void feedback_hide_by_flags_data();
    void feedback_hide_by_flags();
    void display_switches_reach_settings();
    void link_to_deleted_object_is_cleared();
    void score_space_beside_answers_data();
    void score_space_beside_answers();
    void score_space_follows_the_mark_display();
    void mark_display_kept_as_writing_each_alone();
    void score_space_under_the_edit_panel_data();
    void score_space_under_the_edit_panel();
    void sizes_from_outside_are_bounded_data();
    void sizes_from_outside_are_bounded();
};

void test_bw_object::makes_the_item_of_its_kind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("previews");
    QTest::newRow("text") << 1 << 1;
    QTest::newRow("shape") << 2 << 1;
    QTest::newRow("picture") << 3 << 1;
    QTest::newRow("button") << 4 << 1;
    QTest::newRow("hotspot") << 5 << 1;
    QTest::newRow("true/false") << 6 << 1;
    QTest::newRow("menu") << 7 << 1;
    QTest::newRow("field") << 8 << 1;
    QTest::newRow("drag") << 9 << 1;
    QTest::newRow("feedback, no preview") << 10 << 0;
    QTest::newRow("start button") << 11 << 1;
}

void test_bw_object::makes_the_item_of_its_kind()
{
    QFETCH(int, kind);
    QFETCH(int, previews);
    object_fixture f(object_record(kind, 30, 40, 100, 60));
    bw_object &o = f.object;
    QCOMPARE(int(o.object_type), kind);
    QCOMPARE(items_of(f.layout, o.object_id), 1);
    QCOMPARE(items_of(f.preview, o.object_id), previews);
    // The list stands in order of kind, so entry k - 1 is the item of kind k. For a button, kind
    // 4, the fourth entry must be set and the other ten null.
    const QList<QGraphicsItem *> own = {
        o.edit_text_item,   o.edit_shape_item,      o.edit_picture_item, o.edit_button_item,
        o.edit_hotspot_item, o.edit_true_false_item, o.edit_menu_item,   o.edit_field_item,
        o.edit_drag_item,   o.feedback_item,        o.edit_start_button_item};
    for (int k = 1; k <= own.size(); ++k)
        QCOMPARE(own.at(k - 1) != nullptr, k == kind);
    QVERIFY(!o.blocked);
    // Shapes, menus, fields and feedbacks carry their number in the record.
    const bool numbered = kind == 2 || kind == 7 || kind == 8 || kind == 10;
    QCOMPARE(o.record.get_string(QStringLiteral("object_number")),
             numbered ? QStringLiteral("-1") : QString());
}

void test_bw_object::kind_zero_is_inert()
{
    // The record has no otype, so the kind stays 0 and there is no item to make.
    object_fixture f(QStringLiteral("<position><left>5</left></position>"));
    bw_object &o = f.object;
    QSignalSpy changes(&o, &bw_object::add_to_change_queue);
    QCOMPARE(int(o.object_type), 0);
    QVERIFY(f.layout.items().isEmpty());
    QVERIFY(f.preview.items().isEmpty());
    // Each of these calls has to cope with an object that has no item. The edit and the move bring
    // real values, so a queued change would show up in the count.
    o.check_position();
    o.check_size();
    o.edit_change(QStringLiteral("1"));
    o.move_object(10, 10, true);
    o.hide();
    QCOMPARE(changes.count(), 0);
    // The rectangle comes from the record even without an item: left is the 5 given, the missing
    // top becomes 0 and each missing size becomes 50.
    QCOMPARE(o.get_rect(), QRect(5, 0, 50, 50));
}

void test_bw_object::destroying_twice_is_harmless()
{
    object_fixture f(object_record(2, 0, 0, 80, 80));
    QVERIFY(f.object.edit_shape_item);
    f.object.destroy_all_objects(false);
    // The second call must find the item pointers already null; pointers left over from the first
    // would lead to deleted items.
    f.object.destroy_all_objects(false);
    QVERIFY(!f.object.edit_shape_item);
    QVERIFY(!f.object.preview_shape_item);
    QVERIFY(f.layout.items().isEmpty());
    // Shown again from the live record, after a hide as after a destroy.
    f.object.display(ea_none, st_normal);
    f.object.hide();
    f.object.hide();
    f.object.display(ea_none, st_normal);
    // Exactly one item shows both that the object came back and that neither display call left a
    // second copy behind.
    QCOMPARE(items_of(f.layout, f.object.object_id), 1);
}

void test_bw_object::three_changes_give_three_edit_points()
{
    object_fixture f(object_record(2, 0, 0, 80, 80));
    bw_object &o = f.object;
    QSignalSpy changes(&o, &bw_object::add_to_change_queue);
    QSignalSpy points(&o, &bw_object::set_edit_point);
    // set_common_value changes only the edit item here; check_position then takes the new place
    // into the record and queues the change. Three quick rounds must stay three changes, not melt
    // into one.
    for (int left : {10, 20, 30}) {
        o.edit_shape_item->set_common_value(ct_left, left, true);
        o.check_position();
    }
    QCOMPARE(changes.count(), 3);
    QCOMPARE(changes.at(2).at(0).toString(), o.object_id + QStringLiteral(".position"));
    // The fixture's position() wraps its values in a position element, while the signal carries
    // only what is inside, so the outer tag is taken off before comparing.
    const auto inside = [](const QString &element) {
        return bw_string(element).get_string(QStringLiteral("position"));
    };
    // Argument 3 is the value before and argument 1 the value after: in the third round left goes
    // from 20 to 30.
    QCOMPARE(changes.at(2).at(3).toString(), inside(position(20, 0, 80, 80)));
    QCOMPARE(changes.at(2).at(1).toString(), inside(position(30, 0, 80, 80)));
    // The changes are queued at once but their edit points wait for a timer, so none has arrived
    // yet. Later there must be three, one for each change.
    QCOMPARE(points.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(points.count(), 3, settle_ms);
    // The preview item stands where the edit item stands.
    QCOMPARE(o.preview_shape_item->pos(), QPointF(30, 0));
}

void test_bw_object::three_object_drag_gives_three_reports()
{
    screen_fixture f({object_record(2, 0, 0, 50, 50), object_record(2, 100, 0, 50, 50),
                      object_record(2, 200, 0, 50, 50)});
    QSignalSpy changes(f.screen, &bw_screen::add_change_to_queue);
    // Without the selection the other two objects would not belong to the group that follows the
    // drag.
    f.screen->select_all();
    // The dragged shape lets go 10 to the right: it tells the others, then records itself.
    bw_graphics_shape_item *dragged = f.at(0)->edit_shape_item;
    // No mouse event moves the shape here, so its left field and its scene position have to be set
    // together, as otherwise the two would disagree.
    dragged->left += 10;
    dragged->setPos(dragged->left, dragged->top);
    f.at(0)->register_move(10, 0, true);
    f.at(0)->check_position();
    // One change for each object: the two neighbours record their new places, 100 to 110 and 200
    // to 210, and the dragged shape records its own.
    QCOMPARE(changes.count(), 3);
    QCOMPARE(f.at(1)->record.get_int(QStringLiteral("position.left")), 110);
    QCOMPARE(f.at(2)->edit_shape_item->pos(), QPointF(210, 0));
    // On the screen's signal argument 0 is the screen's id, where an object's own signal gives the
    // object's id and the key.
    QCOMPARE(changes.at(0).at(0).toString(), QStringLiteral("screen_1"));
}

void test_bw_object::group_drag_snaps_to_grid_data()
{
    // The neighbour starts at 37 and a move of 10 takes it to 47. A step of 20 brings that to 40,
    // whether rounded down or to the nearest. A step of 19 would give 38 if it snapped, so 47
    // shows that this grid is passed over.
    QTest::addColumn<int>("grid");
    QTest::addColumn<int>("left");
    QTest::newRow("step 20 snaps 47 to 40") << 20 << 40;
    QTest::newRow("step 19 leaves it") << 19 << 47;
    QTest::newRow("no grid") << 0 << 47;
}

void test_bw_object::group_drag_snaps_to_grid()
{
    QFETCH(int, grid);
    QFETCH(int, left);
    screen_fixture f({object_record(2, 0, 0, 50, 50), object_record(2, 37, 0, 50, 50)});
    // The grid is set before the move because the place is snapped while the move is carried out,
    // and both the item and its record must end on the snapped value.
    f.screen->grid_size_change(grid);
    f.screen->select_all();
    f.at(0)->register_move(10, 0, true);
    QCOMPARE(f.at(1)->edit_shape_item->left, left);
    QCOMPARE(int(f.at(1)->record.get_int(QStringLiteral("position.left"))), left);
}

void test_bw_object::locked_object_stays_in_group_drag()
{
    screen_fixture f({object_record(2, 0, 0, 50, 50),
                      object_record(2, 100, 0, 50, 50, QStringLiteral("<locked>2</locked>"))});
    f.screen->select_all();
    // The move is reported by the free object, and the locked one is asked to follow as part of
    // the selection. It must stay at 100.
    f.at(0)->register_move(10, 0, true);
    QCOMPARE(f.at(1)->edit_shape_item->left, 100);
    // Keys move it all the same.
    f.at(0)->key_action(ct_left_delta, 1);
    // The key went to the first object, so the step reached the locked one through the group.
    QCOMPARE(f.at(1)->edit_shape_item->left, 101);
}

void test_bw_object::arrow_presses_give_one_report()
{
    screen_fixture f({object_record(2, 100, 100, 50, 50)});
    bw_object *o = f.at(0);
    f.screen->select_all();
    QSignalSpy changes(o, &bw_object::add_to_change_queue);
    // Three presses in a row, faster than the key timer runs out, as a key held down would give.
    for (int n = 0; n < 3; ++n)
        o->key_action(ct_left_delta, -1);
    // Both items follow every press at once, from 100 to 97, while the report is still held back.
    QCOMPARE(o->edit_shape_item->left, 97);
    QCOMPARE(o->preview_shape_item->left, 97);
    QCOMPARE(changes.count(), 0);
    // The three presses end in a single report. The record is read only after this wait, since the
    // new place is sure to be there once the report is out.
    QTRY_COMPARE_WITH_TIMEOUT(changes.count(), 1, settle_ms);
    QCOMPARE(o->record.get_int(QStringLiteral("position.left")), 97);
    // The panel comes back once the keys rest, the object being selected.
    QTRY_VERIFY_WITH_TIMEOUT(o->edit_shape_item->selection_frame->isVisible(),
                             bw_scene_timing::display_again_ms * 2);
}

void test_bw_object::keyed_group_records_every_object()
{
    screen_fixture f({object_record(2, 0, 0, 50, 50), object_record(2, 100, 0, 50, 50)});
    f.screen->select_all();
    QSignalSpy changes(f.screen, &bw_screen::add_change_to_queue);
    // Only the first object gets the key, and nobody calls check_position: the timer has to record
    // both objects, each with a change of its own passed on by the screen.
    f.at(0)->key_action(ct_top_delta, 1);
    QTRY_COMPARE_WITH_TIMEOUT(changes.count(), 2, settle_ms);
    QCOMPARE(f.at(0)->record.get_int(QStringLiteral("position.top")), 1);
    QCOMPARE(f.at(1)->record.get_int(QStringLiteral("position.top")), 1);
}

void test_bw_object::typed_value_sets_edit_point_later()
{
    object_fixture f(object_record(2, 0, 0, 80, 80));
    QSignalSpy values(&f.object, &bw_object::broadcast_value);
    QSignalSpy points(&f.object, &bw_object::set_edit_point);
    QElapsedTimer clock;
    // Started before the value is sent, so the time measured can only be longer than the real
    // delay, and the lower bound at the end cannot fail through a slow start.
    clock.start();
    f.object.broadcast_common_value(ct_width, 120);
    // The value itself goes out at once; only the edit point is put off.
    QCOMPARE(values.count(), 1);
    QCOMPARE(values.at(0).at(1).toInt(), 120);
    QTRY_COMPARE_WITH_TIMEOUT(points.count(), 1, settle_ms);
    // The wait above sets the upper limit and this line the lower one, so an edit point set
    // straight away would fail here.
    QVERIFY(clock.elapsed() >= bw_scene_timing::typed_value_edit_point_ms);
}

void test_bw_object::rectangle_defaults_to_fifty()
{
    QGraphicsScene layout;
    QGraphicsScene preview;
    bw_object o(nullptr, object_id(1), object_record(2, 12, 34), QString(), &layout, &preview,
                false);
    QCOMPARE(o.get_rect(), QRect(12, 34, 50, 50));
    // QRect counts its right edge as left + width - 1, so the edge is 61 and not 62. Code that
    // works out a size from right() must add the 1 again.
    QCOMPARE(o.get_rect().right(), 12 + 50 - 1);
    // Width and height fall back separately: the width of 70 is kept although the height ends up
    // at the default 50.
    bw_object odd(nullptr, object_id(2), object_record(2, 1, 2, 70) +
                  QStringLiteral("<height>x</height>"), QString(), &layout, &preview, false);
    QCOMPARE(odd.get_rect().size(), QSize(70, 50));
}

void test_bw_object::short_id_form()
{
    QGraphicsScene scene;
    // The short form drops "_object" and all hyphens, leaving "bw" and the 32 digits of the id.
    // The drag image test below builds its tag names from it.
    bw_object o(nullptr, QStringLiteral("bw_object-0f8fad5b-d9cb-469f-a165-70867728950e"),
                object_record(3), QString(), &scene, &scene, false);
    QCOMPARE(o.short_object_id(), QStringLiteral("bw0f8fad5bd9cb469fa16570867728950e"));
}

void test_bw_object::drag_image_forms_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<bool>("tagged");
    // The length of the recorded image text decides. Ten characters are too few to be taken as an
    // image and the object is rendered instead; from eleven on the text is used as it stands,
    // although neither text here is a real picture.
    QTest::newRow("10 characters: rendered") << QStringLiteral("0123456789") << false;
    QTest::newRow("11 characters: recorded") << QStringLiteral("0123456789A") << true;
}

void test_bw_object::drag_image_forms()
{
    QFETCH(QString, image);
    QFETCH(bool, tagged);
    object_fixture f(object_record(9, 0, 0, 120, 40,
                                   QStringLiteral("<image>") + image + QStringLiteral("</image>")));
    const QString id = f.object.short_object_id();
    // The expected answer is three elements in this order: image, height, width. Each tag name
    // starts with the short id, and the sizes are the 40 and 120 of the record.
    const QString expected = QLatin1Char('<') + id + QStringLiteral("_drag_image>") + image
                             + QStringLiteral("</") + id + QStringLiteral("_drag_image><") + id
                             + QStringLiteral("_height>40</") + id + QStringLiteral("_height><")
                             + id + QStringLiteral("_width>120</") + id + QStringLiteral("_width>");
    const QString result = f.object.get_drag_image();
    // For the rendered form the test asks only that it differs from this text; what the rendering
    // looks like is not compared.
    QCOMPARE(result == expected, tagged);
    QVERIFY(!result.contains(QStringLiteral("__obid__")));
    // Without a preview item there is no image at all.
    f.object.destroy_all_objects(false);
    QVERIFY(f.object.get_drag_image().isEmpty());
}

void test_bw_object::picture_at_own_size_gives_no_image()
{
    object_fixture f(object_record(3, 0, 0, 80, 80, QStringLiteral("<style>0</style>")));
    // Checked first, so that the empty image below cannot be put down to a missing preview item.
    QVERIFY(f.object.preview_picture_item);
    QVERIFY(f.object.get_picture_image().isEmpty());
}

void test_bw_object::edit_change_by_kind_data()
{
    // The key is the field of the record that edit_change writes for the kind; an empty key means
    // that the call must change nothing. The last column says whether the edit point comes with
    // the change or from the timer.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("at_once");
    QTest::newRow("text") << 1 << "bwml" << true;
    QTest::newRow("shape") << 2 << "style" << true;
    QTest::newRow("picture") << 3 << "style" << false;
    QTest::newRow("button") << 4 << "style" << false;
    QTest::newRow("true/false") << 6 << "style" << false;
    QTest::newRow("drag") << 9 << "bwml" << true;
    QTest::newRow("menu: nothing") << 7 << "" << false;
    QTest::newRow("start button: nothing") << 11 << "" << false;
}

void test_bw_object::edit_change_by_kind()
{
    QFETCH(int, kind);
    QFETCH(QString, key);
    QFETCH(bool, at_once);
    object_fixture f(object_record(kind, 0, 0, 80, 80, QStringLiteral("<style>0</style>")));
    bw_object &o = f.object;
    QSignalSpy changes(&o, &bw_object::add_to_change_queue);
    QSignalSpy points(&o, &bw_object::set_edit_point);
    // The same call is made blocked and then unblocked, so the missing change in the first round
    // is the work of the block and not of the value.
    o.set_blocked_state(true);
    o.edit_change(QStringLiteral("2"));
    QCOMPARE(changes.count(), 0);
    o.set_blocked_state(false);
    o.edit_change(QStringLiteral("2"));
    if (key.isEmpty()) {
        QCOMPARE(changes.count(), 0);
        return;
    }
    // A picture also records the size its new mode shows, after the mode itself.
    const int expected = kind == bwob_picture ? 2 : 1;
    QCOMPARE(changes.count(), expected);
    // The first change must be the mode or text itself, also for a picture, where a second change
    // with the size follows.
    QCOMPARE(changes.at(0).at(0).toString(), o.object_id + QLatin1Char('.') + key);
    QCOMPARE(changes.at(0).at(1).toString(), QStringLiteral("2"));
    QCOMPARE(o.record.get_string(key), QStringLiteral("2"));
    // Taken before any event is processed, so a timer cannot have run yet. A picture has 0 edit
    // points here and 2 after the wait.
    QCOMPARE(points.count(), at_once ? 1 : 0);
    QTRY_COMPARE_WITH_TIMEOUT(points.count(), expected, settle_ms);
}

void test_bw_object::same_image_queues_nothing()
{
    object_fixture f(object_record(3, 0, 0, 80, 80, QStringLiteral("<image>AAAA</image>")));
    QSignalSpy changes(&f.object, &bw_object::add_to_change_queue);
    // The record already holds this text, so there is nothing to report. The different text
    // afterwards queues one change, with the old text as argument 3.
    f.object.check_new_image(QStringLiteral("AAAA"));
    QCOMPARE(changes.count(), 0);
    f.object.check_new_image(QStringLiteral("BBBB"));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(3).toString(), QStringLiteral("AAAA"));
    QCOMPARE(f.object.record.get_string(QStringLiteral("image")), QStringLiteral("BBBB"));
}

void test_bw_object::select_items_is_case_sensitive()
{
    object_fixture f(object_record(2, 0, 0, 80, 80));
    f.object.select_items({f.object.object_id});
    QVERIFY(f.object.selected);
    // Being selected shows the frame alone; the edit panel is a separate matter and stays hidden.
    QVERIFY(f.object.edit_shape_item->selection_frame->isVisible());
    QVERIFY(!f.object.edit_shape_item->panel_background->isVisible());
    // The list is the whole selection, so an object that does not find its exact id in it is
    // deselected. The upper-case id does not match and the object drops out.
    f.object.select_items({f.object.object_id.toUpper()});
    QVERIFY(!f.object.selected);
}

void test_bw_object::feedback_hide_by_flags_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("hide");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<bool>("layout_visible");
    QTest::addColumn<bool>("preview_visible");
    // Hiding takes an item out of both scenes, and the keep flag holds it in the layout only. A
    // button takes no notice of either flag and stays visible in both.
    QTest::newRow("text hidden") << 1 << true << false << false << false;
    QTest::newRow("text kept in layout") << 1 << true << true << true << false;
    QTest::newRow("shape shown") << 2 << false << false << true << true;
    QTest::newRow("picture kept") << 3 << true << true << true << false;
    QTest::newRow("button untouched") << 4 << true << false << true << true;
}

void test_bw_object::feedback_hide_by_flags()
{
    QFETCH(int, kind);
    QFETCH(bool, hide);
    QFETCH(bool, keep);
    QFETCH(bool, layout_visible);
    QFETCH(bool, preview_visible);
    object_fixture f(object_record(kind, 0, 0, 80, 80));
    const QString before = f.object.record.text;
    // The item is hidden in both scenes first, so the "shape shown" row proves that the second
    // call brings it back and not merely that it was left alone.
    f.object.feedback_hide(true, false);
    f.object.feedback_hide(hide, keep);
    // Looks at the object's top-level item only, as its children may be hidden for reasons of
    // their own. An object without an item in the scene counts as hidden.
    const auto visible = [&](const QGraphicsScene &scene) {
        for (QGraphicsItem *item : scene.items())
            if (!item->parentItem() && item->data(0).toString() == f.object.object_id)
                return item->isVisible();
        return false;
    };
    QCOMPARE(visible(f.layout), layout_visible);
    QCOMPARE(visible(f.preview), preview_visible);
    // Hiding is a matter of display: the record must stay the same to the letter, or the object
    // would be saved differently.
    QCOMPARE(f.object.record.text, before);
}

void test_bw_object::display_switches_reach_settings()
{
    object_fixture f(object_record(3, 0, 0, 80, 80));
    f.object.update_last_import_dir(QStringLiteral("/home/author/pictures"));
    f.object.set_advanced_controls(1);
    QCOMPARE(f.object.settings.get_string(QStringLiteral("last_import_dir")),
             QStringLiteral("/home/author/pictures"));
    // The edit item keeps settings of its own, so the object has to pass the folder on as well as
    // write it down.
    QCOMPARE(f.object.edit_picture_item->settings.get_string(QStringLiteral("last_import_dir")),
             QStringLiteral("/home/author/pictures"));
    QCOMPARE(f.object.settings.get_int(QStringLiteral("show_advanced_controls")), 1);
    QVERIFY(f.object.edit_picture_item->show_advanced);
    QSignalSpy folders(&f.object, &bw_object::set_last_import_directory);
    // The opposite direction: update_last_import_dir takes a folder in, while this call sends one
    // out through the signal.
    f.object.import_directory_set(QStringLiteral("/tmp/x"));
    QCOMPARE(folders.count(), 1);
}

void test_bw_object::link_to_deleted_object_is_cleared()
{
    screen_fixture f({object_record(1, 0, 0, 100), object_record(4, 200, 0, -1, -1,
                      QStringLiteral("<text_link>") + object_id(1) + QStringLiteral("</text_link>"))});
    // The pointer is taken before the text object is deleted, so the rest of the test does not
    // depend on positions in the screen's list.
    bw_object *button = f.at(1);
    QSignalSpy changes(button, &bw_object::add_to_change_queue);
    // While the linked text object is still on the screen, handing out the list must leave the
    // link and the queue alone.
    f.screen->update_object_area_info();
    QCOMPARE(changes.count(), 0);
    QCOMPARE(button->record.get_string(QStringLiteral("text_link")), object_id(1));
    // The text object leaves the screen: the next list clears the link in the record.
    delete f.at(0);
    f.screen->update_object_area_info();
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toString(), button->object_id + QStringLiteral(".text_link"));
    // The cleared link still travels as argument 3, the value before the change.
    QCOMPARE(changes.at(0).at(3).toString(), object_id(1));
    QVERIFY(button->record.get_string(QStringLiteral("text_link")).isEmpty());
}

// The layout shows where the published page puts each answer's score panel,
// with its shade and numbers, by the exam's mark display; only answers have one.
void test_bw_object::score_space_beside_answers_data()
{
    // Mark displays 2, 3, 4 and 5 put the outline right, left, below and above; 0 and 1 give none,
    // even beside an answer.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("mark_display");
    QTest::addColumn<QList<QRectF>>("outlines");
    // An answer at 100,100 of 100 x 40; a panel of 80 x 18 with its shade.
    // Buttons stand beside their drawn image (28 and 64 wide here), not the
    // record's width, as the published page sizes them by their style.
    QTest::newRow("button, right") << 4 << 2 << QList<QRectF>{QRectF(132, 83, 160, 38)};
    // On the left the outline ends 4 before the answer: -64 + 160 = 96, against the answer's 100.
    QTest::newRow("button, left") << 4 << 3 << QList<QRectF>{QRectF(-64, 83, 160, 38)};
    // Below, it starts 9 under the answer's bottom edge: 100 + 40 + 9 = 149.
    QTest::newRow("menu, below") << 7 << 4 << QList<QRectF>{QRectF(60, 149, 160, 38)};
    // Above, it ends 5 over the answer's top edge: 57 + 38 = 95.
    QTest::newRow("field, above") << 8 << 5 << QList<QRectF>{QRectF(60, 57, 160, 38)};
    // On the right it starts 4 past the drawn width: 100 + 64 + 4 = 168 here, and 100 + 100 + 4 =
    // 204 for the field below, which is drawn as wide as its record says.
    QTest::newRow("true/false, right") << 6 << 2 << QList<QRectF>{QRectF(168, 83, 160, 38)};
    QTest::newRow("field, right") << 8 << 2 << QList<QRectF>{QRectF(204, 83, 160, 38)};
    QTest::newRow("hotspot, percentage") << 5 << 1 << QList<QRectF>{};
    QTest::newRow("drag, nothing") << 9 << 0 << QList<QRectF>{};
    QTest::newRow("text is no answer") << 1 << 2 << QList<QRectF>{};
}

void test_bw_object::score_space_beside_answers()
{
    QFETCH(int, kind);
    QFETCH(int, mark_display);
    QFETCH(QList<QRectF>, outlines);
    object_fixture f(object_record(kind, 100, 100, 100, 40),
                     QStringLiteral("<show_percent_or_score>%1</show_percent_or_score>"
                                    "<score_space><tool_tip>Room for the score</tool_tip></score_space>")
                         .arg(mark_display));
    QCOMPARE(score_spaces(f.layout), outlines);
    // The outline is a help for the author in the layout and must not turn up in the preview.
    QCOMPARE(score_spaces(f.preview), QList<QRectF>{});
    // The outline says what it is where the pointer rests on it.
    for (const QGraphicsItem *item : f.layout.items())
        if (item->data(bw_score_space::item_data).toBool())
            QCOMPARE(item->toolTip(), QStringLiteral("Room for the score"));
}

// The exam's mark display changed, the style or the answer's width: the shown
// screen's outline follows.
void test_bw_object::score_space_follows_the_mark_display()
{
    // A field, drawn at its record's size (a button takes its style's).
    screen_fixture f({object_record(8, 200, 0, 100, 40)});
    QCOMPARE(score_spaces(f.layout), QList<QRectF>{});
    f.screen->set_score_space(4);
    // The field is 40 high and stands at the top, so the outline starts at 0 + 40 + 9 = 49.
    QCOMPARE(score_spaces(f.layout), QList<QRectF>{QRectF(160, 49, 160, 38)});
    // A panel of 100 x 14 gives an outline of 180 x 34, just as 80 x 18 gave 160 x 38: the shade
    // adds 80 to the width and 20 to the height.
    f.at(0)->update_style(QString(), QStringLiteral("<score><width>100</width><height>14</height></score>"));
    f.screen->set_score_space(2);
    QCOMPARE(score_spaces(f.layout), QList<QRectF>{QRectF(304, -17, 180, 34)});
    // A wider answer, as its handle or width box makes it, pushes its panel's
    // room along.
    f.at(0)->layout_item()->set_width(150);
    f.at(0)->check_size();
    QCOMPARE(score_spaces(f.layout), QList<QRectF>{QRectF(354, -17, 180, 34)});
    f.screen->set_score_space(0);
    QCOMPARE(score_spaces(f.layout), QList<QRectF>{});
}

// The editor's settings, shared by its screens and their objects, keep the
// mark display: each record's text is what writing it into that record alone
// gives, and the records still alike share one text instead of a copy each.
void test_bw_object::mark_display_kept_as_writing_each_alone()
{
    QGraphicsScene layout;
    QGraphicsScene preview;
    // A text made at run time, as a specification read from its file is.
    bw_string editor(QStringLiteral("<title>Settings</title><show_text_links>%1</show_text_links>").arg(1));
    // Held since the editor's first display, before this screen was made.
    editor.set(bw_score_space::mark_display_key, 3);
    bw_screen screen(nullptr, screen_record({object_record(4, 200, 0, 100, 40), object_record(7, 0, 100)}),
                     editor.text, QString(), &layout, &preview, QStringLiteral("c1 s1"), false);
    screen.select(true);
    QCOMPARE(screen.objects.size(), 2);
    // Writes the value into a separate copy for the expected text, then goes the shared way. The
    // copy called before must be taken ahead of keep_mark_display, because the screen is handed
    // both the old and the new settings and the old text would otherwise be lost.
    const auto keep = [&](int show_ps) {
        bw_string alone(editor.text);
        alone.set(bw_score_space::mark_display_key, show_ps);
        const bw_string before = editor;
        bw_score_space::keep_mark_display(editor, show_ps);
        screen.set_score_space(show_ps, &before, &editor);
        QCOMPARE(editor.text, alone.text);
        QCOMPARE(screen.settings_record.text, alone.text);
        for (const bw_object *object : std::as_const(screen.objects))
            QCOMPARE(object->settings.text, alone.text);
    };
    keep(4);
    // The same value a second time: with nothing to change, the texts must still come out equal.
    keep(4);
    keep(2);
    // isSharedWith asks whether two strings use the same buffer. Equal texts in separate copies
    // would pass the comparisons in keep but fail here.
    QVERIFY(screen.settings_record.text.isSharedWith(editor.text));
    for (const bw_object *object : std::as_const(screen.objects))
        QVERIFY(object->settings.text.isSharedWith(editor.text));
    QCOMPARE(score_spaces(layout).size(), 2);
    // An object's own setting since: its own text, searched and written.
    screen.objects.at(1)->update_last_import_dir(QStringLiteral("/tmp/pictures"));
    // The expected text is built from the object's settings as they are now, with its folder in
    // them, before the screen passes the new value on.
    bw_string own(screen.objects.at(1)->settings.text);
    own.set(bw_score_space::mark_display_key, 5);
    const bw_string before = editor;
    bw_score_space::keep_mark_display(editor, 5);
    screen.set_score_space(5, &before, &editor);
    // The object with its own folder must keep it and gain the 5. The other one had not departed
    // from the editor's settings and simply has their text again.
    QCOMPARE(screen.objects.at(1)->settings.text, own.text);
    QCOMPARE(screen.objects.at(0)->settings.text, editor.text);
}

// The selected answer's grey edit panel covers the outline where the two
// meet: the outline is drawn under it, not across its labels and boxes.
void test_bw_object::score_space_under_the_edit_panel_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("mark_display");
    QTest::newRow("button, right") << 4 << 2;
    QTest::newRow("menu, below") << 7 << 4;
    QTest::newRow("field, below") << 8 << 4;
}

void test_bw_object::score_space_under_the_edit_panel()
{
    QFETCH(int, kind);
    QFETCH(int, mark_display);
    object_fixture f(object_record(kind, 100, 100, 100, 40),
                     QStringLiteral("<show_percent_or_score>%1</show_percent_or_score>").arg(mark_display));
    // Each kind of item has a panel of its own and no common way to it is used here, so the
    // pointer is fetched by kind. The rows hold kinds 4, 7 and 8 only, which leaves the field for
    // the last branch.
    QGraphicsRectItem *panel = nullptr;
    if (kind == 4) {
        f.object.edit_button_item->show_controls(true, true);
        panel = f.object.edit_button_item->panel_background;
    } else if (kind == 7) {
        f.object.edit_menu_item->show_controls(true, true);
        panel = f.object.edit_menu_item->panel_background;
    } else {
        f.object.edit_field_item->show_controls(true, true);
        panel = f.object.edit_field_item->panel_background;
    }
    // A hidden panel would be missing from the search at a point below, as the scene returns only
    // visible items there.
    QVERIFY(panel && panel->isVisible());
    const QList<QRectF> outlines = score_spaces(f.layout);
    QCOMPARE(outlines.size(), 1);
    // Both rectangles must be in scene coordinates before they are intersected. If they did not
    // overlap, the stacking order would prove nothing, hence the check that follows.
    const QRectF shared = outlines.first() & panel->mapRectToScene(panel->rect());
    QVERIFY(!shared.isEmpty());
    // Topmost first: the panel comes before the outline.
    const QList<QGraphicsItem *> stack = f.layout.items(shared.center(), Qt::IntersectsItemBoundingRect, Qt::DescendingOrder);
    const auto outline = std::find_if(stack.begin(), stack.end(),
                                      [](const QGraphicsItem *item) { return item->data(bw_score_space::item_data).toBool(); });
    QVERIFY(outline != stack.end());
    // indexOf gives -1 when the panel is not in the list, which would pass for a smaller index, so
    // that case is ruled out first.
    QVERIFY(stack.indexOf(panel) >= 0 && stack.indexOf(panel) < outline - stack.begin());
}

void test_bw_object::sizes_from_outside_are_bounded_data()
{
    // Sizes past what a picture can be made at, so the unbounded road fails
    // fast rather than filling memory; past an int too, where read as one.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("more");
    // A real picture of 100 x 60, so that the picture rows have something to scale up and their
    // pixmaps can be checked.
    const QString picture = QStringLiteral("<image>") + image_fixtures::base64_png(100, 60)
                            + QStringLiteral("</image>");
    QTest::newRow("text") << int(bwob_text) << QStringLiteral("<bwml>0<bws>0<bws>Words</bwml>");
    QTest::newRow("shape") << int(bwob_shape) << QString();
    QTest::newRow("picture, resized") << int(bwob_picture) << QStringLiteral("<style>1</style>") + picture;
    QTest::newRow("picture, stretched") << int(bwob_picture) << QStringLiteral("<style>2</style>") + picture;
    QTest::newRow("hotspot") << int(bwob_hotspot) << QString();
    QTest::newRow("menu") << int(bwob_menu) << QString();
    QTest::newRow("field") << int(bwob_field) << QString();
    QTest::newRow("drag, framed") << int(bwob_drag)
                                  << QStringLiteral("<bwml>0<bws>0<bws>Words</bwml><background_style>1</background_style>");
}

void test_bw_object::sizes_from_outside_are_bounded()
{
    QFETCH(int, kind);
    QFETCH(QString, more);
    // One thousand million still fits an int, so this size is read as a number and has to be cut
    // down by the limit.
    const QString huge = QStringLiteral("1000000000");
    // A crafted exam's object, drawn with a station's style whose frame is as wide.
    s_style style;
    style.record = bw_string(QStringLiteral("<ss0><name>Frame</name><line_colour>000000</line_colour>"
                                            "<fill_colour>FFFFFF</fill_colour><line_width>")
                             + huge + QStringLiteral("</line_width></ss0>"));
    shown_object f(QStringLiteral("<otype>%1</otype><position><left>0</left><top>0</top><width>%2</width>"
                                  "<height>%2</height></position>")
                           .arg(kind)
                           .arg(huge)
                       + more,
                   QString(), false, style);
    bw_object &o = f.object;
    const int most = bw_scene_size::maximum;
    // Checks every item of the object against the limit, and is called once after reading and once
    // after a change; the text passed in names the stage in the failure message.
    const auto bounded = [&](const char *when) {
        for (bw_scene_item *item : o.items()) {
            // The item's own width must keep to the limit exactly. The drawn rectangle may pass it
            // by up to 200, since it also takes in what is painted around the item.
            const QRectF drawn = item->graphics_item()->boundingRect();
            QVERIFY2(item->width() > 0 && item->width() <= most && drawn.width() <= most + 200
                         && drawn.height() <= most + 200,
                     qPrintable(QStringLiteral("%1: %2 by %3").arg(when).arg(drawn.width()).arg(drawn.height())));
        }
        if (o.edit_picture_item)
            for (bw_graphics_picture_item *item : {o.edit_picture_item, o.preview_picture_item}) {
                // A pixmap that could not be made is null and has size 0, which would pass the
                // size check, so null is ruled out first.
                QVERIFY(!item->pixmap().isNull());
                QVERIFY(item->pixmap().width() <= most && item->pixmap().height() <= most);
            }
    };
    bounded("read");
    // A failed check inside the lambda returns from the lambda only, so the test itself has to ask
    // whether it failed and stop.
    if (QTest::currentTestFailed())
        return;
    if (kind == bwob_drag) {
        // The picture a build takes of it is made at its size and frame.
        const QString saved = o.get_drag_image();
        const QString id = o.short_object_id();
        // The width is read back from the tagged text by its name. If it were missing or not a
        // number, toInt would give 0 and the check for more than 0 would catch it.
        const int width = image_fixtures::between(saved, id + QStringLiteral("_width")).toInt();
        QVERIFY2(width > 0 && width <= most + 200, qPrintable(saved.right(120)));
    }
    // A station's change, past an int, glides there as every change does.
    o.update_data(QStringLiteral("position.width"), QStringLiteral("5000000000"), true);
    // The sizes count only once the glide has ended; measured earlier, they could be a step on the
    // way. There may also be no animation at all, hence the test for null.
    QTRY_VERIFY(!o.animation_group || o.animation_group->state() == QAbstractAnimation::Stopped);
    bounded("changed");
}

BW_TEST_MAIN(test_bw_object)
#include "test_bw_object.moc"

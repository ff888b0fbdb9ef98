/*
 * Checks how a bw_object turns menu choices, box values, links and drags into changes of its
 * record, its scene items and its signals. A typical test builds an object from a record string,
 * spies on add_to_change_queue, calls one handler and compares the queued changes, with old and
 * new data, against the expected list. Tests that need items use a fixture with a layout and a
 * preview scene; the link, selection and drop tests pass null scenes and look at record, fields
 * and signals alone. The blocked flag is switched by hand in several tests, because it decides
 * whether a handler may record anything. Effects that arrive later, such as glides, edit points
 * and deferred deletion, are awaited with the QTRY macros, which run the event loop.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QLineEdit>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QValidator>
#include "bw_test_main.h"

#include "bw4editor/scene/bw_graphics_drag_item.h"
#include "bw4editor/scene/bw_graphics_field_item.h"
#include "bw4editor/scene/bw_graphics_picture_item.h"
#include "bw4editor/scene/bw_graphics_shape_item.h"
#include "bw4editor/scene/bw_graphics_text_item.h"
#include "bw4editor/scene/bw_graphics_true_false_item.h"
#include "bw4editor/scene/bw_object.h"
#include "scene_fixtures.h"

using namespace scene_fixtures;

namespace {
// Two scenes and one object shown in them.
struct object_fixture
{
    // The scenes are declared before the object that gets their addresses. Members are destroyed
    // in reverse order, so both scenes outlive the object.
    QGraphicsScene layout;
    QGraphicsScene preview;
    bw_object object;

    // The null parent leaves the object's lifetime to the fixture. Displaying it here gives the
    // tests edit and preview items to look at without further setup.
    explicit object_fixture(const QString &record)
        : object(nullptr, object_id(1), record, QString(), &layout, &preview, false)
    {
        object.display(ea_none, st_normal);
    }
    // As the screen's clean-up does: the animation group goes with the items.
    ~object_fixture() { object.destroy_all_objects(false); }
};

// The change reports as "key=data/undo", the object id left out.
QStringList reports(const QSignalSpy &spy, const QString &id)
{
    // A report carries four arguments: tag, new data, tag again for the undo side, and old data.
    // For a width changed from 400 to 200 the entry reads "position.width=200/400"; an empty part
    // after the slash means the record had no such value before.
    QStringList list;
    for (const QList<QVariant> &report : spy) {
        const QString tag = report.at(0).toString();
        // On failure QCOMPARE executes a plain return, which does not compile in a function
        // returning a list. The lambda gives it a void function to leave; the failure is still
        // logged and the loop goes on.
        [&] { QCOMPARE(report.at(2).toString(), tag); }();
        // The id and the one separator character after it are cut off, so expected lists don't
        // depend on the object's number.
        list << tag.mid(id.size() + 1) + QLatin1Char('=') + report.at(1).toString()
                    + QLatin1Char('/') + report.at(3).toString();
    }
    return list;
}
}  // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills a table first, and its
// namesake then runs once per row. The objects under test are built inside the test functions, so
// no record or item state passes from one row or test to the next.
class test_bw_object_bindings : public QObject
{
    Q_OBJECT

private slots:
    void picture_common_value_data();
    void picture_common_value();
    void change_animation_ends_at_record();
    void layer_menu_data();
    void layer_menu();
    void blocked_menus_record_nothing();
    void lock_box_queues_check_states();
    void name_is_trimmed();
    void field_type_validators_data();
    void field_type_validators();
    void hidden_text_gets_fresh_preview_copy();
    void update_link_data();
    void update_link();
    void highlight_skips_preview_shapes_data();
    void highlight_skips_preview_shapes();
    void mark_box_stores_hundredths_data();
    void mark_box_stores_hundredths();
    void true_false_pattern_reports_in_order();
    void answer_list_keeps_block();
    void selection_limit_reads_state_after_report();
    void drag_drop_marks_data();
    void drag_drop_marks();
    void drag_move_chains_from_present_place();
};

void test_bw_object_bindings::picture_common_value_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QString>("locked");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("value");
    QTest::addColumn<QStringList>("expected");
    // In mode 1 the other side follows the image's proportions: width 200 of a 400 by 300 image
    // gives height 200 * 300 / 400 = 150. The derived side is reported before the typed one, and
    // the comparison is sensitive to that order.
    QTest::newRow("resized: height first") << 1 << QSize(400, 300) << QString() << int(ct_width)
                                           << 200
                                           << QStringList{"position.height=150/300",
                                                          "position.width=200/400"};
    QTest::newRow("resized: width from height")
        << 1 << QSize(400, 300) << QString() << int(ct_height) << 150
        << QStringList{"position.width=200/400", "position.height=150/300"};
    // 10 * 2 / 3 is 6.67, and the height becomes 6, so the derived side is cut off and not
    // rounded.
    QTest::newRow("resized: truncated") << 1 << QSize(3, 2) << QString() << int(ct_width) << 10
                                        << QStringList{"position.height=6/300",
                                                       "position.width=10/400"};
    // Without an image there are no proportions to keep, so only the typed side changes and
    // nothing is divided by a zero width.
    QTest::newRow("resized: no image") << 1 << QSize() << QString() << int(ct_width) << 200
                                       << QStringList{"position.width=200/400"};
    QTest::newRow("stretched") << 2 << QSize(400, 300) << QString() << int(ct_width) << 200
                               << QStringList{"position.width=200/400"};
    // Mode 0 refuses a width but still takes a position, as the next row shows.
    QTest::newRow("own size refuses") << 0 << QSize(400, 300) << QString() << int(ct_width) << 200
                                      << QStringList();
    QTest::newRow("own size takes left") << 0 << QSize(400, 300) << QString() << int(ct_left) << 7
                                         << QStringList{"position.left=7/10"};
    QTest::newRow("locked") << 1 << QSize(400, 300) << QStringLiteral("2") << int(ct_width) << 200
                            << QStringList();
    // A delta leaves the record as it was, yet it does start an animation. That is why the last
    // check of the test names ct_width_delta separately.
    QTest::newRow("delta touches nothing") << 1 << QSize(400, 300) << QString()
                                           << int(ct_width_delta) << 5 << QStringList();
}

void test_bw_object_bindings::picture_common_value()
{
    QFETCH(int, mode);
    QFETCH(QSize, image);
    QFETCH(QString, locked);
    QFETCH(int, type);
    QFETCH(int, value);
    QFETCH(QStringList, expected);
    object_fixture f(object_record(3, 10, 20, 400, 300, "<locked>" + locked + "</locked>"));
    bw_object &o = f.object;
    // Mode and image are set directly on the edit item, since the proportions are worked out from
    // it and not from the record. An invalid QSize stands for a picture without an image.
    o.edit_picture_item->size_mode = mode;
    o.edit_picture_item->source_image = image.isValid() ? QPixmap(image) : QPixmap();
    const QString before = o.record.text;
    QSignalSpy changes(&o, &bw_object::add_to_change_queue);
    o.set_common_value(e_common_type(type), value);
    QCOMPARE(reports(changes, o.object_id), expected);
    // An empty report list alone would not show a silent write, so the whole record text is
    // compared too.
    if (expected.isEmpty())
        QCOMPARE(o.record.text, before);
    // Refused values start no animation; all others glide to the record.
    QCOMPARE(o.animation_group != nullptr, !expected.isEmpty() || type == ct_width_delta);
}

void test_bw_object_bindings::change_animation_ends_at_record()
{
    object_fixture f(object_record(2, 0, 0, 80, 80));
    bw_object &o = f.object;
    // Writes the four values straight into the record, which queues no change, and then asks for
    // the glide towards them.
    const auto aim = [&o](int left, int top, int width, int height) {
        o.record.set(QStringLiteral("position.left"), left);
        o.record.set(QStringLiteral("position.top"), top);
        o.record.set(QStringLiteral("position.width"), width);
        o.record.set(QStringLiteral("position.height"), height);
        o.animate_change();
    };
    aim(100, 50, 200, 120);
    // Two items are animated, and position, width and height of each give 2 * 3 = 6 animations.
    QCOMPARE(o.animation_group->animationCount(), 6);
    // No event loop runs between the two calls, so the first glide has had no time to advance.
    // Finding the items at (100, 50) afterwards means the second call moved them there itself.
    aim(300, 10, 40, 90);
    // The first glide was run to its end, and the second starts there.
    for (QGraphicsRectItem *item : {o.edit_shape_item, o.preview_shape_item})
        QCOMPARE(item->pos(), QPointF(100, 50));
    QCOMPARE(o.edit_shape_item->width(), 200);
    // Still 6 and not 12: the animations of the first glide are replaced, not added to.
    QCOMPARE(o.animation_group->animationCount(), 6);
    auto *first = qobject_cast<QPropertyAnimation *>(o.animation_group->animationAt(0));
    QCOMPARE(first->startValue().toPointF(), QPointF(100, 50));
    // From here the event loop runs until the group stops. Only then can the end values be
    // compared with the record.
    QTRY_COMPARE(o.animation_group->state(), QAbstractAnimation::Stopped);
    for (bw_graphics_shape_item *item : {o.edit_shape_item, o.preview_shape_item}) {
        QCOMPARE(item->pos(), QPointF(300, 10));
        QCOMPARE(item->width(), 40);
        QCOMPARE(item->height(), 90);
    }
}

void test_bw_object_bindings::layer_menu_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("item_layer");
    // Menu entries count from 0 and layers from 1, so index 9 means layer 10. The indexes -1 and
    // 10 lie outside the ten entries and must leave both record and item at layer 4.
    QTest::newRow("below the list") << QStringLiteral("<layer>4</layer>") << -1 << QStringList()
                                    << 4;
    QTest::newRow("above the list") << QStringLiteral("<layer>4</layer>") << 10 << QStringList()
                                    << 4;
    // Index 0 means layer 1, which is also what a record without a layer counts as. Nothing is
    // reported, and the item stands on layer 1.
    QTest::newRow("first on empty record") << QString() << 0 << QStringList() << 1;
    QTest::newRow("last") << QStringLiteral("<layer>4</layer>") << 9
                          << QStringList{"layer=10/4"} << 10;
}

void test_bw_object_bindings::layer_menu()
{
    QFETCH(QString, stored);
    QFETCH(int, index);
    QFETCH(QStringList, expected);
    QFETCH(int, item_layer);
    object_fixture f(object_record(2, 0, 0, 80, 80, stored));
    bw_object &o = f.object;
    QComboBox menu;
    for (int n = 1; n <= 10; ++n)
        menu.addItem(QString::number(n));
    // An item that already has a menu keeps it; the local one only fills the gap.
    if (!o.edit_shape_item->layer_menu)
        o.edit_shape_item->layer_menu = &menu;
    QSignalSpy changes(&o, &bw_object::add_to_change_queue);
    QSignalSpy points(&o, &bw_object::set_edit_point);
    o.layer_menu_changed(index);
    QCOMPARE(reports(changes, o.object_id), expected);
    QCOMPARE(o.edit_shape_item->layer, item_layer);
    // One edit point is expected per recorded change. It may arrive after the handler has
    // returned, hence the waiting comparison.
    QTRY_COMPARE(points.count(), int(expected.size()));
}

// Items refill their menus while the object is blocked (a style update): an
// emptied menu's -1 and a refilled menu's first entry are not the author's.
void test_bw_object_bindings::blocked_menus_record_nothing()
{
    object_fixture f(object_record(1, 0, 0, 200, -1,
                                   "<background_style>2</background_style><layer>3</layer>"));
    bw_object &o = f.object;
    QSignalSpy changes(&o, &bw_object::add_to_change_queue);
    o.background_style_menu_changed(-1);
    QVERIFY(changes.isEmpty());
    // A style update has to leave the flag as it found it: false here, and true in the second call
    // below. Resetting it to false without looking would let the rest of an outer blocked refill
    // be recorded as choices.
    o.update_style(QStringLiteral("/styles/plain/"), QStringLiteral("<x>1</x>"));
    QVERIFY(!o.blocked);
    o.blocked = true;
    o.background_style_menu_changed(0);
    o.layer_menu_changed(0);
    o.fb_condition_changed(0);
    o.update_style(QStringLiteral("/styles/plain/"), QString());
    QVERIFY(o.blocked);
    QVERIFY(changes.isEmpty());
    o.blocked = false;
    // Unblocked, entry 0 is a real choice and replaces the stored 2. Condition 1 and target 0 add
    // no report on a record that has neither, while condition 0 does, with an empty undo part.
    o.background_style_menu_changed(0);
    o.fb_condition_changed(1);
    o.fb_target_changed(0);
    o.fb_condition_changed(0);
    QCOMPARE(reports(changes, o.object_id),
             (QStringList{"background_style=0/2", "fb_condition=0/"}));
}

void test_bw_object_bindings::lock_box_queues_check_states()
{
    object_fixture f(object_record(2, 0, 0, 80, 80));
    bw_object &o = f.object;
    QCheckBox box;
    o.link_up_lock_box(&box);
    QSignalSpy changes(&o, &bw_object::add_to_change_queue);
    // The stored number is the Qt check state: 2 for Checked and 0 for Unchecked. Unticking
    // therefore stores "0" and does not remove the entry.
    box.setCheckState(Qt::Checked);
    box.setCheckState(Qt::Unchecked);
    QCOMPARE(reports(changes, o.object_id), (QStringList{"locked=2/", "locked=0/2"}));
    // Locked refuses typed values.
    box.setCheckState(Qt::Checked);
    o.set_common_value(ct_left, 99);
    // The three reports are the three ticks of the box; the refused left position adds none.
    QCOMPARE(changes.count(), 3);
    // An absent box setting is neither state, so even unticked is recorded.
    changes.clear();
    o.note_changed(0);
    o.hide_changed(0);
    QCOMPARE(reports(changes, o.object_id), (QStringList{"note=0/", "hidden=0/"}));
}

void test_bw_object_bindings::name_is_trimmed()
{
    object_fixture f(object_record(2, 0, 0, 80, 80));
    bw_object &o = f.object;
    // The label is made a child of the shape item, which then owns and deletes it.
    if (!o.edit_shape_item->name_label)
        o.edit_shape_item->name_label = new QGraphicsSimpleTextItem(o.edit_shape_item);
    QLineEdit line;
    o.link_up_name_box(&line);
    QSignalSpy changes(&o, &bw_object::add_to_change_queue);
    // Three spaces trim to an empty name, which equals the absent one, so there is nothing to
    // record.
    line.setText(QStringLiteral("   "));
    QVERIFY(changes.isEmpty());
    line.setText(QStringLiteral("  left box "));
    QCOMPARE(o.record.get_string(QStringLiteral("name")), QStringLiteral("left box"));
    QCOMPARE(o.edit_shape_item->name_label->text(), QStringLiteral("left box"));
    // Clearing a name that was set is a real change and keeps the old name for undo.
    line.setText(QString());
    QCOMPARE(reports(changes, o.object_id), (QStringList{"name=left box/", "name=/left box"}));
}

void test_bw_object_bindings::field_type_validators_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("acceptable");
    // Types 2 and 3 refuse spaces, 4 takes whole numbers and 5 takes real numbers. Type 0 sets no
    // validator, which the test counts as accepting everything.
    QTest::newRow("free text has none") << 0 << "two words" << true;
    QTest::newRow("no spaces: one word") << 2 << "word" << true;
    QTest::newRow("no spaces: inner space") << 3 << "two words" << false;
    QTest::newRow("no spaces: trailing space") << 2 << "word " << false;
    QTest::newRow("integer") << 4 << "-1234" << true;
    QTest::newRow("integer: fraction") << 4 << "1.5" << false;
    QTest::newRow("real") << 5 << "-12.75" << true;
    QTest::newRow("real: letters") << 5 << "1e" << false;
    QTest::newRow("real: too large") << 5 << "999999999999999" << false;
}

void test_bw_object_bindings::field_type_validators()
{
    QFETCH(int, type);
    QFETCH(QString, typed);
    QFETCH(bool, acceptable);
    object_fixture f(object_record(8, 0, 0, 100, 30));
    bw_object &o = f.object;
    QLineEdit *line = o.preview_field_item->entry_line;
    if (!line) {
        line = new QLineEdit();
        o.preview_field_item->entry_line = line;
    }
    // While blocked, the handler must not even install a validator, let alone record the type.
    o.blocked = true;
    o.field_type_changed(2);
    QVERIFY(!line->validator());
    o.blocked = false;
    QSignalSpy changes(&o, &bw_object::add_to_change_queue);
    o.field_type_changed(type);
    o.field_type_changed(type);  // the same again only sets the rule again
    QCOMPARE(changes.count(), type == 0 ? 0 : 1);
    int position = 0;
    // Only Acceptable passes. An Intermediate result, meaning text that could still become valid,
    // counts as refused.
    const bool accepted = !line->validator()
                          || line->validator()->validate(typed, position) == QValidator::Acceptable;
    QCOMPARE(accepted, acceptable);
    // The fallback of -1 tells an absent entry from a stored 0: type 0 matches the absent state
    // and is not written.
    QCOMPARE(o.record.get_int(QStringLiteral("field_type"), -1), type == 0 ? -1 : type);
}

void test_bw_object_bindings::hidden_text_gets_fresh_preview_copy()
{
    object_fixture f(object_record(1, 0, 0, 200, -1, "<bwml>old</bwml>"));
    bw_object &o = f.object;
    // The QPointer turns null when the item is deleted, so the test can follow the old item after
    // the object has let go of it.
    QPointer<bw_graphics_text_item> first = o.preview_text_item;
    QVERIFY(first && first->scene() == &f.preview);
    o.hide_changed(2);
    QVERIFY(!o.preview_text_item);
    // The old item leaves the scene at once but is still alive here; its deletion happens only
    // when the event loop runs. Code that still holds the item during the call thus keeps a valid
    // pointer.
    QVERIFY(!first->scene());
    QTRY_VERIFY(!first);
    // The text changes while no preview copy exists. The copy made on showing again must read the
    // record, or it would bring back "old".
    o.record.set(QStringLiteral("bwml"), QStringLiteral("new"));
    o.hide_changed(0);
    QVERIFY(o.preview_text_item);
    QCOMPARE(o.preview_text_item->scene(), &f.preview);
    QCOMPARE(o.preview_text_item->bwml_text, QStringLiteral("new"));
    QCOMPARE(o.record.get_string(QStringLiteral("hidden")), QStringLiteral("0"));
}

void test_bw_object_bindings::update_link_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("blocked");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("forbids");
    const QString stored = "<text_link>t1</text_link><display_link_3>s1</display_link_3>";
    // Type 0 is a text link, 1 a display link and 2 a control link. Only the display link uses the
    // number, as the end of its key: "3" gives display_link_3.
    QTest::newRow("text link") << 4 << stored << "t2" << 0 << "" << false
                               << QStringList{"text_link=t2/t1"} << false;
    QTest::newRow("same target") << 4 << stored << "t1" << 0 << "" << false << QStringList()
                                 << false;
    QTest::newRow("target gone") << 4 << stored << "" << 0 << "" << false
                                 << QStringList{"text_link=/t1"} << false;
    QTest::newRow("display link") << 10 << stored << "s2" << 1 << "3" << false
                                  << QStringList{"display_link_3=s2/s1"} << true;
    // Clearing a display link is recorded, but with no target there is nothing whose hiding must
    // be forbidden.
    QTest::newRow("display link cleared") << 10 << stored << "" << 1 << "3" << false
                                          << QStringList{"display_link_3=/s1"} << false;
    QTest::newRow("control link") << 10 << stored << "b1" << 2 << "" << false
                                  << QStringList{"control_link=b1/"} << false;
    QTest::newRow("unknown kind") << 10 << stored << "b1" << 3 << "" << false << QStringList()
                                  << false;
    QTest::newRow("blocked") << 4 << stored << "t2" << 0 << "" << true << QStringList() << false;
}

void test_bw_object_bindings::update_link()
{
    QFETCH(int, kind);
    QFETCH(QString, stored);
    QFETCH(QString, target);
    QFETCH(int, type);
    QFETCH(QString, number);
    QFETCH(bool, blocked);
    QFETCH(QStringList, expected);
    QFETCH(bool, forbids);
    // The stored links are appended to the plain record. No scenes are passed, as changing a link
    // needs no items.
    bw_object o(nullptr, object_id(1), object_record(kind) + stored, QString(), nullptr, nullptr,
                false);
    o.blocked = blocked;
    QSignalSpy changes(&o, &bw_object::add_to_change_queue);
    QSignalSpy points(&o, &bw_object::set_edit_point);
    QStringList forbidden;
    // The screen hears of the shown target while the record still holds the old link.
    connect(&o, &bw_object::forbid_hide, this, [&](const QString &id) {
        forbidden << id;
        QCOMPARE(o.record.get_string("display_link_" + number), QStringLiteral("s1"));
    });
    o.update_link(target, e_link_type(type), number);
    QCOMPARE(reports(changes, o.object_id), expected);
    QCOMPARE(forbidden, forbids ? QStringList{target} : QStringList());
    QTRY_COMPARE(points.count(), int(expected.size()));
}

void test_bw_object_bindings::highlight_skips_preview_shapes_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("preview_lit");
    QTest::newRow("text") << 1 << true;
    QTest::newRow("shape") << 2 << false;
    QTest::newRow("picture") << 3 << false;
}

void test_bw_object_bindings::highlight_skips_preview_shapes()
{
    QFETCH(int, kind);
    QFETCH(bool, preview_lit);
    object_fixture f(object_record(kind, 0, 0, 80, 80));
    bw_object &o = f.object;
    o.blocked = true;  // highlighting does not ask
    o.highlight_object(true, ht_dark_green);
    // A frame that was not created counts as unlit. Visibility is asked relative to the parent
    // item, so a hidden parent does not distort the answer.
    const auto lit = [](QGraphicsRectItem *frame) {
        return frame && frame->isVisibleTo(frame->parentItem());
    };
    switch (kind) {
    case 1:
        QVERIFY(lit(o.edit_text_item->highlight_frame));
        QCOMPARE(lit(o.preview_text_item->highlight_frame), preview_lit);
        break;
    case 2:
        QVERIFY(lit(o.edit_shape_item->highlight_frame));
        QCOMPARE(lit(o.preview_shape_item->highlight_frame), preview_lit);
        break;
    default:
        QVERIFY(lit(o.edit_picture_item->highlight_frame));
        QCOMPARE(lit(o.preview_picture_item->highlight_frame), preview_lit);
    }
    // Switching off works with a different colour from the one used to switch on.
    o.highlight_object(false, ht_red);
    QVERIFY(!lit(kind == 1 ? o.edit_text_item->highlight_frame
                           : kind == 2 ? o.edit_shape_item->highlight_frame
                                       : o.edit_picture_item->highlight_frame));
}

void test_bw_object_bindings::mark_box_stores_hundredths_data()
{
    QTest::addColumn<double>("mark");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("1.5") << 1.5 << QStringList{"mark_if_selected=150/"};
    // In binary floating point 0.29 * 100 comes out just below 29. Cutting off would store 28, so
    // this row requires rounding.
    QTest::newRow("0.29") << 0.29 << QStringList{"mark_if_selected=29/"};
    QTest::newRow("-2") << -2.0 << QStringList{"mark_if_selected=-200/"};
    QTest::newRow("0 is the absent mark") << 0.0 << QStringList();
}

void test_bw_object_bindings::mark_box_stores_hundredths()
{
    QFETCH(double, mark);
    QFETCH(QStringList, expected);
    object_fixture f(object_record(4, 0, 0));
    bw_object &o = f.object;
    QDoubleSpinBox not_selected;
    QDoubleSpinBox selected;
    // A QDoubleSpinBox starts with the range 0 to 99.99, which would clamp the -2 of one row to 0.
    selected.setRange(-100, 100);
    selected.setValue(0.5);
    o.link_up_marks_boxes(&not_selected, &selected);
    QSignalSpy changes(&o, &bw_object::add_to_change_queue);
    // The box moves to 3 without a record entry. The empty undo part in the later report confirms
    // that 300 was not stored.
    o.blocked = true;
    selected.setValue(3);
    QVERIFY(changes.isEmpty());
    o.blocked = false;
    selected.setValue(mark);
    QCOMPARE(reports(changes, o.object_id), expected);
}

void test_bw_object_bindings::true_false_pattern_reports_in_order()
{
    object_fixture f(
        object_record(6, 0, 0, -1, -1, "<mark_if_false_selected>100</mark_if_false_selected>"));
    bw_object &o = f.object;
    QDoubleSpinBox none;
    QDoubleSpinBox when_true;
    QDoubleSpinBox when_false;
    // The box is brought in line with the stored 100 hundredths before it is linked, so this step
    // itself reports nothing.
    when_false.setValue(1);
    o.edit_true_false_item->mark_if_not_selected_box = &none;
    o.edit_true_false_item->mark_if_true_selected_box = &when_true;
    o.edit_true_false_item->mark_if_false_selected_box = &when_false;
    o.link_up_marks_boxes(&none, &when_true, &when_false);
    QSignalSpy changes(&o, &bw_object::add_to_change_queue);
    // The mark for "true" is reported before the one for "false". The undo parts move on with each
    // call: the 0 stored here is the old value in the next list.
    o.set_to_correct_call();
    QCOMPARE(reports(changes, o.object_id),
             (QStringList{"mark_if_true_selected=100/", "mark_if_false_selected=0/100"}));
    changes.clear();
    o.set_false_to_correct_call();
    QCOMPARE(reports(changes, o.object_id),
             (QStringList{"mark_if_true_selected=0/100", "mark_if_false_selected=100/0"}));
    changes.clear();
    // The mark for "true" is already 0 after the previous call, so only the other one changes.
    o.set_to_incorrect_call();
    QCOMPARE(reports(changes, o.object_id), QStringList{"mark_if_false_selected=0/100"});
}

void test_bw_object_bindings::answer_list_keeps_block()
{
    object_fixture f(object_record(7, 0, 0, 150, 30, "<marks_array>a</marks_array>"));
    bw_object &o = f.object;
    QSignalSpy changes(&o, &bw_object::add_to_change_queue);
    // The same list as the stored one is no change.
    o.insert_answer_list(QStringLiteral("a"));
    QVERIFY(changes.isEmpty());
    QVERIFY(!o.blocked);
    o.blocked = true;
    // Unlike the menu handlers, this one records even while blocked, and it leaves the flag set
    // for whoever set it.
    o.insert_answer_list(QStringLiteral("b"));
    QVERIFY(o.blocked);
    QCOMPARE(reports(changes, o.object_id), QStringList{"marks_array=b/a"});
}

void test_bw_object_bindings::selection_limit_reads_state_after_report()
{
    // A stand-in for the screen's limit of "max_selections" 2.
    QList<bw_object *> chosen;
    // Keeps the pressed buttons in order of pressing and switches off the oldest once there are
    // more than two. It runs inside the signal, before select_button_pressed returns.
    const auto keep_two = [&chosen](bw_object *object, bool on) {
        chosen.removeAll(object);
        if (on)
            chosen.append(object);
        while (chosen.size() > 2)
            chosen.takeFirst()->answer_number = 0;
    };
    QList<bw_object *> buttons;
    for (int n = 1; n <= 3; ++n) {
        // The buttons have the test object as parent, so they are still freed if a check fails
        // before the qDeleteAll at the end.
        buttons << new bw_object(this, object_id(n), object_record(4), QString(), nullptr, nullptr,
                                 false);
        connect(buttons.last(), &bw_object::select_button_toggled, this, keep_two);
    }
    QVERIFY(buttons.at(0)->select_button_pressed());
    QVERIFY(buttons.at(1)->select_button_pressed());
    // The third press makes the list 1, 2, 3, and button 1 is dropped. Pressing button 2 again
    // then switches it off and leaves only button 3.
    QVERIFY(buttons.at(2)->select_button_pressed());
    QCOMPARE(buttons.at(0)->answer_number, 0);
    QVERIFY(!buttons.at(1)->select_button_pressed());
    QCOMPARE(chosen, (QList<bw_object *>{buttons.at(2)}));
    // A limit of one drops the one just pressed when the screen says so.
    connect(buttons.at(0), &bw_object::select_button_toggled, this,
            [](bw_object *object, bool) { object->answer_number = 0; });
    // Slots run in the order they were connected, so the new one has the last word and sets the
    // number to 0. The returned value must be read after the signal, or it would still say
    // pressed.
    QVERIFY(!buttons.at(0)->select_button_pressed());
    qDeleteAll(buttons);
}

void test_bw_object_bindings::drag_drop_marks_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<double>("mark");
    QTest::addColumn<int>("expected");
    // Marks are cut towards zero: 150.9 becomes 150 and -20.7 becomes -20.
    QTest::newRow("on a target") << "shape-1" << 150.9 << 150;
    QTest::newRow("negative truncates up") << "shape-1" << -20.7 << -20;
    // Without a target the passed mark is ignored, and the record's mark_if_not_selected of -35
    // counts.
    QTest::newRow("beside every target") << "" << 150.9 << -35;
}

void test_bw_object_bindings::drag_drop_marks()
{
    QFETCH(QString, target);
    QFETCH(double, mark);
    QFETCH(int, expected);
    bw_object o(nullptr, object_id(1), object_record(9, 0, 0, -1, -1,
                                                     "<mark_if_not_selected>-35</mark_if_not_selected>"),
                QString(), nullptr, nullptr, false);
    QSignalSpy moved(&o, &bw_object::drag_is_moved);
    o.ask_for_drag_selected_update(target, mark);
    QCOMPARE(o.drag_mark, expected);
    QCOMPARE(o.answer_text, target);
    QCOMPARE(moved.count(), 1);
    // The second argument of the signal tells whether the drag landed on a target.
    QCOMPARE(moved.at(0).at(1).toBool(), !target.isEmpty());
}

void test_bw_object_bindings::drag_move_chains_from_present_place()
{
    object_fixture f(object_record(9, 10, 20, 120, -1));
    bw_object &o = f.object;
    QVERIFY(o.preview_drag_item);
    o.preview_drag_item->setPos(10, 20);
    // The item already stands at the goal, so not even an animation group is created.
    o.drag_move(10, 20);
    QVERIFY(!o.animation_group);
    o.drag_move(310, 220);
    QPointer<QParallelAnimationGroup> group = o.animation_group;
    QVERIFY(group && group->state() == QAbstractAnimation::Running);
    QAbstractAnimation *running = group->animationAt(0);
    o.drag_move(10, 20);  // still where it stood: the running glide is left alone
    QCOMPARE(group->animationAt(0), running);
    // Waits until the glide has visibly begun, so that the next move starts from a place that is
    // neither the old start nor taken from the record.
    QTRY_VERIFY(o.preview_drag_item->pos() != QPointF(10, 20));
    const QPointF reached = o.preview_drag_item->pos();
    o.drag_move(0, 0);
    // The group is kept and its one animation replaced. Two of them would pull the item towards
    // different goals.
    QCOMPARE(group->animationCount(), 1);
    auto *second = qobject_cast<QPropertyAnimation *>(group->animationAt(0));
    QCOMPARE(second->startValue().toPointF(), reached);
    QTRY_COMPARE(o.preview_drag_item->pos(), QPointF(0, 0));
    // Dragging moves only the preview item; the author's position in the record stays 10.
    QCOMPARE(o.record.get_int(QStringLiteral("position.left"), -1), 10);
}

// The Q_OBJECT class is declared in a .cpp file, so the moc output has to be included below, where
// the class is already known.
BW_TEST_MAIN(test_bw_object_bindings)
#include "test_bw_object_bindings.moc"

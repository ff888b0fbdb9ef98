/*
 * Tests drive one bw_screen directly, with two graphics scenes standing for its layout and preview
 * views and a fresh home folder holding the editor log. Records are built as text from small
 * helpers, turned into a screen by make(), and then checked through the screen's objects, records,
 * undo list, scene items and emitted signals. The screen announces its changes by a signal, and a
 * small helper listens and keeps the undo list, so tests of undo and redo must attach that helper
 * before the first change. Most behaviour needs select(true) first, which shows the screen and
 * unblocks it. The later tests load large pictures to check the memory room that the pictures of
 * one screen share.
 */
#include <QGraphicsScene>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <memory>
#include "bw_test_main.h"

#include "bw4editor/scene/bw_background.h"
#include "bw4editor/scene/bw_drag_image.h"
#include "bw4editor/scene/bw_graphics_drag_item.h"
#include "bw4editor/scene/bw_graphics_picture_item.h"
#include "bw4editor/scene/bw_graphics_text_item.h"
#include "bw4editor/scene/bw_screen.h"
#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "bw_test.h"
#include "bw_test_pictures.h"
#include "screen_records.h"

using namespace screen_records;

namespace {
// Builds the position element of an object's record. The values are written as given, so negative
// places such as a top of -4 are possible.
QString place(int left, int top, int width, int height)
{
    return QStringLiteral("<position><left>%1</left><top>%2</top><width>%3</width>"
                          "<height>%4</height></position>")
        .arg(left)
        .arg(top)
        .arg(width)
        .arg(height);
}

// Stands in for the exam editor: keeps the shown screen's undo list as the
// editor does with every change that carries an undo tag.
struct s_editor
{
    // One entry for a signal, in arrival order, with the five strings id, tag, data, undo tag and
    // undo data at indexes 0 to 4. Tests read them by these indexes.
    QList<QStringList> changes;

    // Attach this after the screen is built: changes emitted earlier are missed. The connection
    // lives as long as the screen, yet the lambda writes into this object, so the screen must emit
    // no change once this object is gone.
    explicit s_editor(bw_screen *screen)
    {
        QObject::connect(screen, &bw_screen::add_change_to_queue, screen,
                         [this, screen](QString id, QString tag, QString data, QString undo_tag,
                                        QString undo_data) {
                             changes.append({id, tag, data, undo_tag, undo_data});
                             // A change without an undo tag is recorded but adds no step. The
                             // changes that undo and redo send arrive this way, so replaying a
                             // step does not lengthen the list being walked.
                             if (undo_tag.isEmpty())
                                 return;
                             // A new step drops what could still be redone. With three entries and
                             // a position of 2, the third entry goes before the new one is
                             // appended, and the list again has three.
                             while (screen->undo_list.size() > screen->undo_position)
                                 screen->undo_list.removeLast();
                             // The entry starts without an edit point. It is the screen that marks
                             // the end of a step, so several changes in a row can belong to one
                             // undo.
                             screen->undo_list.append({id, tag, data, undo_tag, undo_data, false});
                             // The position counts the applied entries, so it equals the list size
                             // when nothing is left to redo and 0 when everything is undone.
                             screen->undo_position = int(screen->undo_list.size());
                         });
    }

    // The tags in the order they were queued, for tests where that order matters.
    QStringList tags() const
    {
        QStringList list;
        for (const QStringList &change : changes)
            list.append(change.at(1));
        return list;
    }
};

// Wraps PNG bytes as the image element of a record. Base64 is plain ASCII, so the Latin-1
// conversion loses nothing.
QString image_of(const QByteArray &png)
{
    return QStringLiteral("<image>") + QString::fromLatin1(png.toBase64()) + QStringLiteral("</image>");
}

// The sizes of the pictures a picture object's two items decode.
QList<QSize> sources(const bw_object *object)
{
    // The layout item comes first and the preview item second. Expected lists in the tests follow
    // that order, which lets them tell a picture refused in one view from one refused in both.
    return {object->edit_picture_item->source_image.size(), object->preview_picture_item->source_image.size()};
}

// The ids in the order of the screen's object list. Pointers whose object is already deleted read
// as null and are skipped, so the result shows just the living objects.
QStringList ids_of(const bw_screen &screen)
{
    QStringList ids;
    for (const QPointer<bw_object> &object : screen.objects)
        if (object)
            ids.append(object->object_id);
    return ids;
}
}  // namespace

// Holds the fixture that each test function gets afresh, and the tests themselves. Qt Test calls
// the private slots by name through the meta-object, so a test has to be declared among them to
// run.
class test_bw_screen : public QObject
{
    Q_OBJECT

    bw_test::fresh_home *home = nullptr;
    // The scenes are handed to the screen by make() and deleted in cleanup(), so a screen has to
    // be gone before its test function ends.
    QGraphicsScene *layout = nullptr;
    QGraphicsScene *preview = nullptr;

    // Builds a screen on the two scenes from a record's text. The caller owns the result. The
    // language text holds just the message for repeated ids, "twice", which
    // duplicate_id_is_repaired() expects, and "C1 7" is the screen id that the background labels
    // show.
    bw_screen *make(const QString &text, bool read_only = false)
    {
        return new bw_screen(nullptr, text,
                             QStringLiteral("<duplicate_content_edit_id_error>twice</"
                                            "duplicate_content_edit_id_error>"),
                             QString(), layout, preview, QStringLiteral("C1 7"), read_only);
    }

private slots:
    // Qt Test runs init() before and cleanup() after every test function, and again for each data
    // row. A slot whose name ends in _data supplies the rows for the slot of the same name without
    // that ending.
    void init();
    void cleanup();
    void construction_numbers_objects();
    void showing_twice_keeps_one_background();
    void cleanup_deletes_the_screen();
    void align_and_distribute_data();
    void align_and_distribute();
    void aligning_is_one_step_data();
    void aligning_is_one_step();
    void group_and_ungroup_data();
    void group_and_ungroup();
    void a_click_selects_the_group_of_its_own_id();
    void undo_walks_between_edit_points();
    void two_creations_undone_one_at_a_time();
    void a_paste_of_many_objects_is_one_step_data();
    void a_paste_of_many_objects_is_one_step();
    void undone_deletion_can_be_redone();
    void results_order_changes_undone_one_at_a_time();
    void object_list_update_adds_and_removes();
    void creation_and_deletion_queue_their_changes();
    void duplicate_id_is_repaired();
    void stray_object_path_is_refused();
    void feedback_switches_hide_linked_objects();
    void tab_order_data();
    void tab_order();
    void read_only_refuses_changes_data();
    void read_only_refuses_changes();
    void render_screen();
    void pictures_past_the_screens_room_are_refused_data();
    void pictures_past_the_screens_room_are_refused();
    void a_picture_changed_again_and_again_keeps_its_room();
    void pictures_stretched_past_the_screens_room_are_not_made();
    void a_chosen_picture_the_preview_has_no_room_for_stays_in_the_record();
};

// The home folder and its log come first, so that they exist before a screen is made. Both scenes
// start at a top of -15, so a scene place and a pixel of a rendered picture differ by 15 in
// height.
void test_bw_screen::init()
{
    home = new bw_test::fresh_home;
    home->create_editor_log();
    layout = new QGraphicsScene(0, -15, 800, 600);
    preview = new QGraphicsScene(0, -15, 800, 600);
}

// The local screens of the test function are already destroyed here, which is why the scenes they
// drew into can go. The home folder goes last.
void test_bw_screen::cleanup()
{
    delete layout;
    delete preview;
    delete home;
}

// Numbers run separately for each object type and follow the order in the record: two shapes get 1
// and 2, two menus get 1 and 2, and the one field gets 1.
void test_bw_screen::construction_numbers_objects()
{
    const QString objects = element("bw_object-s1", bwob_shape) + element("bw_object-m1", bwob_menu)
                            + element("bw_object-t1", bwob_text) + element("bw_object-f1", bwob_field)
                            + element("bw_object-s2", bwob_shape) + element("bw_object-m2", bwob_menu);
    std::unique_ptr<bw_screen> screen(make(record(
        objects, "<results_text_list>bw_object-m1;bw_object-gone;;bw_object-m1;bw_object-gone"
                 "</results_text_list>")));
    QList<int> numbers;
    for (const QPointer<bw_object> &object : screen->objects)
        numbers.append(object->object_number);
    // Text objects carry no number, which shows as -1 in the third place.
    QCOMPARE(numbers, (QList<int>{1, 1, -1, 1, 2, 2}));
    // Ids that no object has and empty pieces are dropped from the results order. A repeated id is
    // kept, so the menu appears twice.
    QCOMPARE(screen->results_text_order, QStringList({"bw_object-m1", "bw_object-m1"}));
    // A screen that has not been shown yet stays blocked. Tests that skip select(true) either set
    // is_blocked themselves or call methods that work regardless.
    QVERIFY(screen->is_blocked);

    // With file_type 1 the same object list produces no objects at all.
    std::unique_ptr<bw_screen> plain(make(record(objects, "<file_type>1</file_type>")));
    QVERIFY(plain->objects.isEmpty());
}

// Shows, hides and shows again, then shows a screen that is already shown. A background left
// behind by hiding, or added by the second showing, would make the counts exceed 1.
void test_bw_screen::showing_twice_keeps_one_background()
{
    std::unique_ptr<bw_screen> screen(
        make(record(element("bw_object-t1", bwob_text, place(10, 10, 100, 20))
                    + element("bw_object-s1", bwob_shape, place(50, 80, 60, 40)))));
    screen->select(true);
    screen->select(false);
    screen->select(true);
    screen->select(true);
    for (QGraphicsScene *scene : {layout, preview}) {
        int backgrounds = 0;
        int labels = 0;
        for (QGraphicsItem *item : scene->items()) {
            // QGraphicsItem is not a QObject, so the item's class is found with dynamic_cast and
            // not with qobject_cast.
            if (dynamic_cast<bw_background *>(item))
                ++backgrounds;
            auto *label = dynamic_cast<QGraphicsSimpleTextItem *>(item);
            if (label && label->text() == QLatin1String("C1 7"))
                ++labels;
        }
        // The screen has one background in each view, and each carries the label with the screen
        // id. The count is taken per scene, so a background missing from one cannot be hidden by
        // two in the other.
        QCOMPARE(backgrounds, 1);
        QCOMPARE(labels, 1);
    }
    QVERIFY(!screen->is_blocked);
    // A new screen id has to reach the labels of both backgrounds while the screen is shown.
    screen->update_screen_id(QStringLiteral("C1 8"));
    QCOMPARE(screen->layout_background->label->text(), QStringLiteral("C1 8"));
    QCOMPARE(screen->preview_background->label->text(), QStringLiteral("C1 8"));
}

// Checks the order in which cleanup() tears things down: the object list and backgrounds at once,
// the objects themselves before the screen, and the screen later from the event loop.
void test_bw_screen::cleanup_deletes_the_screen()
{
    // A QPointer and not a unique_ptr, because the screen deletes itself here and the pointer has
    // to turn null when that happens.
    QPointer<bw_screen> screen = make(record(element("bw_object-t1", bwob_text) + element("bw_object-t2", bwob_text)));
    screen->select(true);
    // Its objects go first, each on its own, not only with the screen.
    const auto gone_before_the_screen = std::make_shared<int>(0);
    // The counter rises only while the screen still exists. QObject clears its QPointers before it
    // deletes its children, so objects that died merely as children of the screen would count 0.
    // The shared pointer keeps the counter valid for as long as the connections exist, even when a
    // check ends the test early.
    for (const QPointer<bw_object> &object : std::as_const(screen->objects))
        connect(object, &QObject::destroyed, this, [gone_before_the_screen, screen] { *gone_before_the_screen += screen ? 1 : 0; });
    screen->cleanup();
    // The screen outlives its own cleanup() call, so a caller may still touch it on return.
    // Deletion waits for the event loop, which QTRY_VERIFY runs below.
    QVERIFY(screen);
    QVERIFY(screen->objects.isEmpty());
    QVERIFY(!screen->layout_background);
    QTRY_VERIFY(screen.isNull());
    QCOMPARE(*gone_before_the_screen, 2);
    for (QGraphicsScene *scene : {layout, preview})
        for (QGraphicsItem *item : scene->items())
            QVERIFY(!dynamic_cast<bw_background *>(item));
}

// Each row gives rectangles as left, top, width and height, and the top left corners expected
// afterwards. Sizes are never expected to change.
void test_bw_screen::align_and_distribute_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<QRect> >("rects");
    QTest::addColumn<QList<QPoint> >("expected");
    QTest::addColumn<int>("locked");  // the place of a locked object, -1 none
    using R = QList<QRect>;
    using P = QList<QPoint>;
    // The smallest left, 10, is taken by both objects, and their tops stay as they were.
    QTest::newRow("left") << "align_left" << R{{30, 5, 20, 10}, {10, 40, 30, 10}}
                          << P{{10, 5}, {10, 40}} << -1;
    // The right edges are 10 + 20 = 30 and 50 + 30 = 80. At the common edge 80 the lefts become 80
    // - 20 = 60 and 80 - 30 = 50.
    QTest::newRow("right") << "align_right" << R{{10, 0, 20, 10}, {50, 0, 30, 10}}
                           << P{{60, 0}, {50, 0}} << -1;
    // The smallest top counts even when it is negative, so both objects go to -4.
    QTest::newRow("top") << "align_top" << R{{0, 30, 20, 10}, {5, -4, 20, 10}}
                         << P{{0, -4}, {5, -4}} << -1;
    // The lower edges are 10 and 50. At 50 the tops become 50 - 10 = 40 and 50 - 20 = 30.
    QTest::newRow("bottom") << "align_bottom" << R{{0, 0, 20, 10}, {5, 30, 20, 20}}
                            << P{{0, 40}, {5, 30}} << -1;
    // Together the objects reach from 0 to 61, with the middle at 30.5. Half pixels are dropped:
    // the object 10 wide goes to 25 and the one 21 wide to 20.
    QTest::newRow("h center") << "align_h_center" << R{{0, 0, 10, 10}, {40, 0, 21, 10}}
                              << P{{25, 0}, {20, 0}} << -1;
    // The objects reach from 0 to 50, with the middle at 25, so the tops become 25 - 5 = 20 and 25
    // - 10 = 15.
    QTest::newRow("v center") << "align_v_center" << R{{0, 0, 10, 10}, {0, 30, 10, 20}}
                              << P{{0, 20}, {0, 15}} << -1;
    // A single object is its own measure, so aligning it leaves it in place.
    QTest::newRow("one aligns with itself") << "align_right" << R{{10, 0, 20, 10}}
                                            << P{{10, 0}} << -1;
    // The tops in order are 0, 10 and 25, and the whole-number step is 25 / 2 = 12. They become 0,
    // 12 and 24: the last object moves too, since the remainder is not handed out. Objects are
    // taken by place, not by their order in the list.
    QTest::newRow("distribute v") << "distribute_v"
                                  << R{{0, 25, 5, 5}, {0, 0, 5, 5}, {0, 10, 5, 5}}
                                  << P{{0, 24}, {0, 0}, {0, 12}} << -1;
    // From -7 to 3 is 10, so the step is 5 and the middle object goes to -2. The span has to be
    // measured from the first top and not from zero.
    QTest::newRow("distribute negative") << "distribute_v"
                                         << R{{0, 3, 5, 5}, {0, -7, 5, 5}, {0, -5, 5, 5}}
                                         << P{{0, 3}, {0, -7}, {0, -2}} << -1;
    // Two objects are both ends of the span, so nothing lies between them to move.
    QTest::newRow("distribute two") << "distribute_h" << R{{0, 0, 5, 5}, {30, 0, 5, 5}}
                                    << P{{0, 0}, {30, 0}} << -1;
    // A locked object stays, and the others go where they would if it had moved.
    QTest::newRow("distribute locked") << "distribute_h"
                                       << R{{0, 0, 5, 5}, {10, 0, 5, 5}, {20, 0, 5, 5}, {60, 0, 5, 5}}
                                       << P{{0, 0}, {10, 0}, {40, 0}, {60, 0}} << 1;
    // The locked object stays at 30 although the common left is 10.
    QTest::newRow("align locked") << "align_left" << R{{30, 0, 5, 5}, {10, 0, 5, 5}}
                                  << P{{30, 0}, {10, 0}} << 0;
    // Equal lefts go by id: the object with the smaller id comes first.
    QTest::newRow("distribute equal") << "distribute_h"
                                      << R{{40, 0, 5, 5}, {10, 0, 5, 5}, {10, 0, 5, 5}}
                                      << P{{40, 0}, {10, 0}, {25, 0}} << -1;
}

// Runs one command on the rectangles of a row and compares where the objects end. The screen is
// never shown here, so the commands have to work from the records alone.
void test_bw_screen::align_and_distribute()
{
    QFETCH(QString, command);
    QFETCH(QList<QRect>, rects);
    QFETCH(QList<QPoint>, expected);
    QFETCH(int, locked);
    QString objects;
    for (int n = 0; n < rects.size(); ++n) {
        const QRect &r = rects.at(n);
        // The ids end in a, b, c and so on in row order. The row with equal lefts depends on this,
        // because ties are settled by id.
        objects += element(QStringLiteral("bw_object-%1").arg(char('a' + n)), bwob_shape,
                           place(r.x(), r.y(), r.width(), r.height())
                               + (n == locked ? "<locked>2</locked>" : ""));
    }
    // An unselected object is neither measured nor moved.
    objects += element("bw_object-z", bwob_shape, place(500, 500, 10, 10));
    std::unique_ptr<bw_screen> screen(make(record(objects)));
    // The flag is set on the objects directly. The extra object added last stays unselected and
    // serves as the bystander checked at the end.
    for (int n = 0; n < rects.size(); ++n)
        screen->objects.at(n)->selected = true;
    // Maps the command names of the rows to the methods. A name absent from this table yields a
    // null member pointer, and calling through that is undefined, so a new row with a new command
    // needs an entry here.
    const QHash<QString, void (bw_screen::*)()> commands = {
        {"align_left", &bw_screen::align_left},         {"align_right", &bw_screen::align_right},
        {"align_top", &bw_screen::align_top},           {"align_bottom", &bw_screen::align_bottom},
        {"align_h_center", &bw_screen::align_h_center}, {"align_v_center", &bw_screen::align_v_center},
        {"distribute_h", &bw_screen::distribute_h},     {"distribute_v", &bw_screen::distribute_v}};
    (screen.get()->*commands.value(command))();
    for (int n = 0; n < rects.size(); ++n) {
        const QRect r = screen->objects.at(n)->get_rect();
        QCOMPARE(r.topLeft(), expected.at(n));
    }
    // At 500 the bystander would have become the right or lower edge, had it been measured, and
    // would have moved under the left and top commands.
    QCOMPARE(screen->objects.last()->get_rect().topLeft(), QPoint(500, 500));
}

// Aligning or distributing several objects is a step of its own: the next
// edit's undo leaves it, and one undo more puts every object back.
void test_bw_screen::aligning_is_one_step_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<QPoint> >("places");
    QTest::addColumn<bool>("moves");
    using P = QList<QPoint>;
    // All three objects take the left 10, so two of them move within a single step.
    QTest::newRow("align") << "align_left" << P{{30, 5}, {10, 40}, {50, 80}} << true;
    // The lefts 0, 10 and 60 give a step of 30, so the middle object goes to 30.
    QTest::newRow("distribute") << "distribute_h" << P{{0, 5}, {10, 40}, {60, 80}} << true;
    // Nothing has to move, so no step may be added. The undo that would have taken the aligning
    // back takes the creation before it instead.
    QTest::newRow("aligned already") << "align_left" << P{{10, 5}, {10, 40}, {10, 80}} << false;
}

// Puts the aligning between two creations, each a step of its own, and then undoes twice to see
// where the borders of the steps lie.
void test_bw_screen::aligning_is_one_step()
{
    QFETCH(QString, command);
    QFETCH(QList<QPoint>, places);
    QFETCH(bool, moves);
    QString objects;
    QStringList ids;
    for (int n = 0; n < places.size(); ++n) {
        ids << QStringLiteral("bw_object-%1").arg(char('a' + n));
        objects += element(ids.last(), bwob_shape, place(places.at(n).x(), places.at(n).y(), 20, 10));
    }
    std::unique_ptr<bw_screen> screen(make(record(objects)));
    screen->select(true);
    s_editor editor(screen.get());
    // Looks the objects up by id, so the list is comparable with the places of the row whatever
    // other objects have been created meanwhile.
    const auto shown = [&] {
        QList<QPoint> list;
        for (const QString &id : ids)
            list << object_of(*screen, id)->get_rect().topLeft();
        return list;
    };
    // An earlier finished step. Without it, an aligning merged into its predecessor would look the
    // same as one that stands alone.
    screen->create_object("<otype>2</otype>", "bw_object-m1", true);
    const int steps_before = int(screen->undo_list.size());
    screen->select_items(ids);
    if (command == QLatin1String("align_left"))
        screen->align_left();
    else
        screen->distribute_h();
    const QList<QPoint> moved = shown();
    QCOMPARE(moved != places, moves);
    // The undo list grows just when something moved. How many entries the step takes is left open,
    // since a step may hold several.
    QCOMPARE(screen->undo_list.size() > steps_before, moves);
    // Holds in either case: the last entry ends the aligning when objects moved, and ends the
    // creation of bw_object-m1 when they did not.
    QCOMPARE(screen->undo_list.last().edit_point, true);
    screen->create_object("<otype>2</otype>", "bw_object-m2", true);

    screen->undo();
    // The first undo takes back the later creation and leaves the aligned places alone.
    QVERIFY(!object_of(*screen, "bw_object-m2"));
    QCOMPARE(shown(), moved);
    screen->undo();
    QCOMPARE(shown(), places);
    // When objects moved, the second undo restores the places and bw_object-m1 stays. When nothing
    // moved, the step undone is its creation, so it is gone.
    QCOMPARE(bool(object_of(*screen, "bw_object-m1")), moves);
}

// The ids are shortened to single letters. Groups are parted by semicolons and the ids within a
// group by commas, and the queued column holds the whole new list.
void test_bw_screen::group_and_ungroup_data()
{
    QTest::addColumn<QString>("groups");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<bool>("group");
    QTest::addColumn<QStringList>("queued");
    // One object makes no group, so nothing is queued.
    QTest::newRow("one object") << "a,c" << QStringList{"a"} << true << QStringList{};
    // The new group a,b is added behind a,c, which is kept as it was. An object can therefore
    // belong to two groups.
    QTest::newRow("kept and added") << "a,c" << QStringList{"a", "b"} << true
                                    << QStringList{"a,c;a,b"};
    // An empty list reads as one empty group, and the new group goes behind it. That is where the
    // leading semicolon comes from.
    QTest::newRow("behind empty") << "" << QStringList{"a", "b"} << true << QStringList{";a,b"};
    // Object b is in both groups. The first one, a,b, disappears altogether, and the second keeps
    // c,d, which is still a group.
    QTest::newRow("ungroup") << "a,b;c,d,b" << QStringList{"b"} << false << QStringList{"c,d"};
    // Ungrouping queues a change even with nothing selected and no group, with empty data.
    QTest::newRow("ungroup drops empty") << "" << QStringList{} << false << QStringList{""};
}

// Changes to groups are compared as they are queued, not as they are stored in the record.
void test_bw_screen::group_and_ungroup()
{
    QFETCH(QString, groups);
    QFETCH(QStringList, selected);
    QFETCH(bool, group);
    QFETCH(QStringList, queued);
    QString objects;
    for (const char *id : {"a", "b", "c", "d"})
        objects += element(QStringLiteral("bw_object-") + id, bwob_shape);
    // Turns each letter of the row into a full object id, so "a,c" becomes
    // "bw_object-a,bw_object-c". The check below strips the prefix again before comparing.
    groups.replace(QRegularExpression("([abcd])"), "bw_object-\\1");
    std::unique_ptr<bw_screen> screen(
        make(record(objects, "<groups_list>" + groups + "</groups_list>")));
    for (const QString &id : selected)
        object_of(*screen, "bw_object-" + id)->selected = true;
    s_editor editor(screen.get());
    if (group)
        screen->group_selected();
    else
        screen->ungroup_selected();
    QStringList got;
    for (const QStringList &change : editor.changes) {
        QCOMPARE(change.at(1), QStringLiteral("groups_list"));
        // A change to the groups carries no undo tag, so it makes no entry in the undo list and
        // cannot be undone.
        QVERIFY(change.at(3).isEmpty());
        got.append(QString(change.at(2)).replace("bw_object-", ""));
    }
    QCOMPARE(got, queued);
}

// A group holds its ids whole: an object whose id begins another's is not
// of that one's group.
void test_bw_screen::a_click_selects_the_group_of_its_own_id()
{
    std::unique_ptr<bw_screen> screen(make(record(element("bw_object-a", bwob_shape) + element("bw_object-ab", bwob_shape)
                                                      + element("bw_object-c", bwob_shape),
                                                  "<groups_list>bw_object-ab,bw_object-c</groups_list>")));
    screen->select(true);
    // Collects what is selected in list order, so the expected ids have to be given in the order
    // of the record.
    const auto chosen = [&screen] {
        QStringList ids;
        for (const QPointer<bw_object> &object : screen->objects)
            if (object && object->selected)
                ids << object->object_id;
        return ids;
    };
    screen->object_focus_call(QStringLiteral("bw_object-a"), true);
    // The id bw_object-a is the beginning of bw_object-ab. Found by a plain text search in the
    // list, it would wrongly select the group of the other. Nothing is selected here, as the
    // object is in no group.
    QCOMPARE(chosen(), QStringList());
    screen->object_focus_call(QStringLiteral("bw_object-ab"), true);
    // A click on one member selects the whole group, including the member clicked.
    QCOMPARE(chosen(), QStringList({"bw_object-ab", "bw_object-c"}));
}

// Walks through one undo list whose three entries change a value from 0 to 1, 1 to 2 and 2 to 3,
// with edit points on the second and third. Later parts depend on the position the earlier ones
// leave.
void test_bw_screen::undo_walks_between_edit_points()
{
    std::unique_ptr<bw_screen> screen(make(record(QString(), "<max_selections>0</max_selections>")));
    // The screen is not shown, so it is unblocked by hand here.
    screen->is_blocked = false;
    s_editor editor(screen.get());
    QSignalSpy points(screen.get(), &bw_screen::set_undo_and_redo);
    screen->set_edit_point();
    // With an empty undo list there is no entry to mark, so setting an edit point signals nothing.
    QCOMPARE(points.count(), 0);

    // Queues the change with its way back and also puts the new value in the live record, so that
    // the value undo has to replace is really there.
    const auto change = [&](int from, int to) {
        screen->object_change("max_selections", QString::number(to), "max_selections",
                              QString::number(from));
        screen->live_record.set(QStringLiteral("max_selections"), to);
    };
    change(0, 1);
    change(1, 2);
    screen->set_edit_point();
    change(2, 3);
    screen->set_edit_point();
    // One signal for each edit point that marked an entry. The call on the empty list added none.
    QCOMPARE(points.count(), 2);
    const auto value = [&] { return screen->live_record.get_int("max_selections", -1); };

    editor.changes.clear();
    screen->undo();
    // Undoes the third entry alone, as the second one before it ends an earlier step.
    QCOMPARE(value(), 2);
    screen->undo();
    // The first entry has no edit point, so it belongs to the same step as the second. One undo
    // takes both back, from 2 by way of 1 to 0.
    QCOMPARE(value(), 0);
    QCOMPARE(screen->undo_position, 0);
    // The two undos sent 2, 1 and 0, one change for each entry and not one for each step. Their
    // undo fields are empty, so the listener does not add them to the list.
    QCOMPARE(editor.changes.size(), 3);
    for (const QStringList &c : editor.changes)
        QVERIFY(c.at(3).isEmpty() && c.at(4).isEmpty());
    QCOMPARE(editor.changes.at(1).at(2), QStringLiteral("1"));
    screen->redo();
    QCOMPARE(value(), 2);
    // Redo runs forward up to the next edit point: it applies the first and second entries
    // together and stops before the third.
    QCOMPARE(screen->undo_position, 2);

    // An edit point after an undo marks the last entry, in the redo tail.
    screen->set_edit_point();
    QVERIFY(screen->undo_list.last().edit_point);
    // A new step cuts the redo tail off.
    change(2, 9);
    // The position was 2, so the third entry is cut off and the new one takes its place, which
    // keeps the size at 3.
    QCOMPARE(screen->undo_list.size(), 3);
    screen->redo();
    // Nothing lies after the new entry, so redo changes nothing.
    QCOMPARE(value(), 9);

    // Without any edit point one undo walks back to the start.
    for (s_undo_change &entry : screen->undo_list)
        entry.edit_point = false;
    // The walk back ends at the start of the list when no earlier edit point stops it: 9 to 2, to
    // 1, to 0.
    screen->undo();
    QCOMPARE(screen->undo_position, 0);
    QCOMPARE(value(), 0);
}

// A creation made with the last argument true ends its own step. Two in a row must not fall into
// one undo, although each queues both the object list and the results order.
void test_bw_screen::two_creations_undone_one_at_a_time()
{
    std::unique_ptr<bw_screen> screen(make(record(element("bw_object-old", bwob_shape))));
    screen->select(true);
    s_editor editor(screen.get());
    screen->create_object("<otype>7</otype>", "bw_object-m1", true);
    screen->create_object("<otype>7</otype>", "bw_object-m2", true);
    QCOMPARE(ids_of(*screen), QStringList({"bw_object-old", "bw_object-m1", "bw_object-m2"}));
    // Menus are answer objects, so each creation appends its id to the results order. The old
    // shape is not in it.
    QCOMPARE(screen->results_text_order, QStringList({"bw_object-m1", "bw_object-m2"}));

    screen->undo();
    QCOMPARE(ids_of(*screen), QStringList({"bw_object-old", "bw_object-m1"}));
    // Object and results order go back together, as both entries belong to the same step.
    QCOMPARE(screen->results_text_order, QStringList({"bw_object-m1"}));
    screen->undo();
    QCOMPARE(ids_of(*screen), QStringList({"bw_object-old"}));
    QVERIFY(screen->results_text_order.isEmpty());
    screen->redo();
    QCOMPARE(ids_of(*screen), QStringList({"bw_object-old", "bw_object-m1"}));
    QVERIFY(screen->live_record.get_string("object_list").contains("bw_object-m1"));
    // Redo brings back the first creation alone. The record has to agree with the living objects,
    // which is why the list text is checked as well.
    QVERIFY(!screen->live_record.get_string("object_list").contains("bw_object-m2"));
}

// A duplicate or a paste of several objects is one step of the undo list:
// one undo takes every copy away and one redo brings them all back, the
// step holding the object list and the order once, whatever the count.
void test_bw_screen::a_paste_of_many_objects_is_one_step_data()
{
    QTest::addColumn<bool>("duplicate");
    QTest::addColumn<int>("count");
    // The first object is the button, so this row copies one answer object and no feedback.
    QTest::newRow("duplicate one") << true << 1;
    QTest::newRow("duplicate four") << true << 4;
    QTest::newRow("paste four") << false << 4;
}

// Counts entries, not just results: however many objects are copied, the step must hold two
// entries. Both ways of copying end in the same checks.
void test_bw_screen::a_paste_of_many_objects_is_one_step()
{
    QFETCH(bool, duplicate);
    QFETCH(int, count);
    // The feedback controlled by the button comes before it in a paste.
    const int kinds[] = {bwob_button, bwob_shape, bwob_menu, bwob_feedback};
    QString objects;
    QStringList order;
    for (int n = 0; n < 4; ++n) {
        const QString id = QStringLiteral("bw_object-o%1").arg(n);
        objects += element(id, kinds[n], place(20 + 60 * n, 20, 50, 30)
                                             + (kinds[n] == bwob_feedback ? "<control_link>bw_object-o0</control_link>" : ""));
        if (kinds[n] == bwob_button || kinds[n] == bwob_menu)
            order << id;
    }
    std::unique_ptr<bw_screen> screen(
        make(record(objects, QStringLiteral("<results_text_list>%1</results_text_list>").arg(order.join(';')))));
    screen->select(true);
    s_editor editor(screen.get());
    // A copied feedback links the copy of its button, copied with it.
    const auto copies_linked = [&screen](const QStringList &copies) {
        QString feedback_link, button, feedback;
        for (const QString &id : copies) {
            const bw_object *object = object_of(*screen, id);
            if (object->object_type == bwob_feedback) {
                feedback = id;
                feedback_link = object->record.get_string("control_link");
            }
            if (object->object_type == bwob_button)
                button = id;
        }
        // Without a copied feedback there is nothing to link, as in the row with one object.
        // Otherwise the link must name the copied button, not the original.
        return feedback.isEmpty() || (!button.isEmpty() && feedback_link == button);
    };
    // An earlier step, which the undo of the paste leaves alone.
    screen->create_object("<otype>7</otype>", "bw_object-earlier", true);
    // Taken after the earlier creation, so it marks where the entries of the paste begin.
    const int steps_before = int(screen->undo_list.size());
    const QStringList ids_before = ids_of(*screen);
    const QString list_before = screen->live_record.get_string("object_list");
    const QStringList order_before = screen->results_text_order;

    // The earlier creation is fifth in the list. A count of up to 4 therefore selects original
    // objects and never that one.
    screen->select_items(ids_before.mid(0, count));
    if (duplicate) {
        screen->duplicate_object();
    } else {
        screen->copy_or_cut_object(false);
        // The selection is cleared, so the paste has to work from what was copied and not from
        // what is selected.
        screen->select_items({});
        screen->paste_object();
    }
    const QStringList ids_after = ids_of(*screen);
    QCOMPARE(ids_after.size(), ids_before.size() + count);
    // Copies are appended at the end of the object list, so the ids behind the old ones are the
    // new ones.
    const QStringList copies = ids_after.mid(ids_before.size());
    QVERIFY(copies_linked(copies));
    const QString list_after = screen->live_record.get_string("object_list");
    const QStringList order_after = screen->results_text_order;
    // A single copy is the button and adds one id. Four copies add the button and the menu, so
    // two.
    QCOMPARE(order_after.size(), order_before.size() + (count == 1 ? 1 : 2));
    // One step: the list and the order, each once.
    QCOMPARE(screen->undo_list.size(), steps_before + 2);
    QVERIFY(screen->undo_list.last().edit_point);
    // The first entry of the step is the object list, and its way back is the whole list as it
    // stood before any copy was made.
    QCOMPARE(screen->undo_list.at(steps_before).undo_data, list_before);

    screen->undo();
    QCOMPARE(ids_of(*screen), ids_before);
    QCOMPARE(screen->results_text_order, order_before);
    QCOMPARE(screen->live_record.get_string("object_list"), list_before);
    // Exactly the two entries were walked back, so the earlier creation is still applied.
    QCOMPARE(screen->undo_position, steps_before);
    screen->redo();
    QCOMPARE(ids_of(*screen), ids_after);
    // The copies are made anew by redo, and the feedback has to link the button with the same new
    // id again.
    QVERIFY(copies_linked(copies));
    QCOMPARE(screen->results_text_order, order_after);
    QCOMPARE(screen->live_record.get_string("object_list"), list_after);
    QCOMPARE(screen->undo_position, int(screen->undo_list.size()));
    // Undone again, and the earlier step after it: each one undo.
    screen->undo();
    QCOMPARE(ids_of(*screen), ids_before);
    screen->undo();
    // The second undo removes the earlier creation and leaves the four objects of the record.
    QCOMPARE(ids_of(*screen), ids_before.mid(0, 4));
}

// Deleting an answer object changes both the object list and the results order, and undo has to
// restore each in its old order.
void test_bw_screen::undone_deletion_can_be_redone()
{
    std::unique_ptr<bw_screen> screen(
        make(record(element("bw_object-a", bwob_menu) + element("bw_object-b", bwob_field),
                    "<results_text_list>bw_object-a;bw_object-b</results_text_list>")));
    screen->select(true);
    s_editor editor(screen.get());
    object_of(*screen, "bw_object-a")->selected = true;
    screen->delete_object();
    QCOMPARE(ids_of(*screen), QStringList({"bw_object-b"}));
    screen->undo();
    // Back in its place in the list, as the record the undo sends lists it.
    QCOMPARE(ids_of(*screen), QStringList({"bw_object-a", "bw_object-b"}));
    QCOMPARE(screen->results_text_order, QStringList({"bw_object-a", "bw_object-b"}));
    // Undo moves the position and removes no entry. The results order and the object list are both
    // still there for redo.
    QCOMPARE(screen->undo_list.size(), 2);
    screen->redo();
    QCOMPARE(ids_of(*screen), QStringList({"bw_object-b"}));
}

// Every call on the results order is a step of its own, and its way back is the order shown just
// before it.
void test_bw_screen::results_order_changes_undone_one_at_a_time()
{
    // The stored order differs from the live one, as after an unsaved change.
    std::unique_ptr<bw_screen> screen(
        make(record(element("bw_object-a", bwob_menu) + element("bw_object-b", bwob_field)
                        + element("bw_object-c", bwob_button),
                    "<results_text_list>bw_object-a;bw_object-b</results_text_list>")));
    // If undo took its data from the saved record, the first undo would give bw_object-b alone and
    // the check below would fail.
    screen->saved_record.set("results_text_list", QStringLiteral("bw_object-b"));
    screen->select(true);
    s_editor editor(screen.get());
    const QStringList start({"bw_object-a", "bw_object-b"});

    // The second argument is the place to insert at, so 0 puts the id first. With -1 the id is
    // taken out, as in the next call.
    screen->update_results_text("bw_object-c", 0);
    const QStringList moved({"bw_object-c", "bw_object-a", "bw_object-b"});
    QCOMPARE(screen->results_text_order, moved);
    screen->update_results_text("bw_object-a", -1);
    QCOMPARE(screen->results_text_order, QStringList({"bw_object-c", "bw_object-b"}));
    // The way back is the order after the first move, not the one at the start.
    QCOMPARE(editor.changes.last().at(4), moved.join(';'));

    screen->undo();
    QCOMPARE(screen->results_text_order, moved);
    QCOMPARE(screen->live_record.get_string("results_text_list"), moved.join(';'));
    screen->undo();
    QCOMPARE(screen->results_text_order, start);

    // A further change after the undos starts from the order shown, and the
    // menu's choice that adds every answer object undoes to it alone.
    screen->update_results_text("bw_object-b", -1);
    QCOMPARE(screen->results_text_order, QStringList({"bw_object-a"}));
    // The choice adds the answer objects still missing, behind those already listed: the order a
    // becomes a, b, c. It is a single step, so one undo returns to a.
    QVERIFY(screen->apply_object_menu_choice(object_of(*screen, "bw_object-a"), bwob_menu,
                                             "add_to_results_text"));
    QCOMPARE(screen->results_text_order, QStringList({"bw_object-a", "bw_object-b", "bw_object-c"}));
    screen->undo();
    QCOMPARE(screen->results_text_order, QStringList({"bw_object-a"}));
    screen->undo();
    QCOMPARE(screen->results_text_order, start);
    QCOMPARE(screen->live_record.get_string("results_text_list"), start.join(';'));
}

// Sends a whole object list and compares it with the living objects: one missing from it goes, a
// new one is made and the others stay.
void test_bw_screen::object_list_update_adds_and_removes()
{
    std::unique_ptr<bw_screen> screen(make(record(
        element("bw_object-a", bwob_shape) + element("bw_object-ab", bwob_shape)
        + element("bw_object-b", bwob_text))));
    screen->select(true);
    // The element for bw_object-b differs from the one the object was built from, to see whether
    // an object that stays is rewritten.
    const QString list = element("bw_object-ab", bwob_shape) + element("bw_object-b", bwob_text, "<x>1</x>")
                         + element("bw_object-c", bwob_shape);
    screen->update_data("object_list", list, true);
    // "bw_object-a" goes: only the list's own elements keep objects, not a
    // piece of another id (nor an id that another record names).
    QCOMPARE(ids_of(*screen), QStringList({"bw_object-ab", "bw_object-b", "bw_object-c"}));
    // An object made from the update starts with an empty saved record of its own.
    QVERIFY(object_of(*screen, "bw_object-c")->saved_record.is_empty());
    // An object that stays keeps its own record. The extra element shows in the screen's list but
    // not in the object.
    QVERIFY(!object_of(*screen, "bw_object-b")->record.text.contains("<x>"));
    QCOMPARE(screen->live_record.get_string("object_list"), list);
    // The last argument true stores the data in the saved record as well as in the live one.
    QCOMPARE(screen->saved_record.get_string("object_list"), list);
    // The shapes had numbers 1 and 2. The new one gets 3, although the shape with number 1 leaves
    // the list.
    QCOMPARE(object_of(*screen, "bw_object-c")->object_number, 3);
    QVERIFY(!screen->is_blocked);

    screen->update_data("groups_list", "", false);
    // An empty group list becomes one empty entry, while an empty results order below becomes a
    // list with no entries. Code that tests for "no groups" has to allow for this.
    QCOMPARE(screen->groups, QStringList({""}));
    screen->update_data("results_text_list", "", false);
    QVERIFY(screen->results_text_order.isEmpty());
    screen->update_data("max_selections", "4", false);
    QCOMPARE(screen->live_record.get_int("max_selections"), 4);
    // With false the value reaches the live record alone, so wipe_changes() can drop it by going
    // back to the saved one.
    QVERIFY(screen->saved_record.get_string("max_selections").isEmpty());
    screen->wipe_changes();
    QVERIFY(screen->live_record.get_string("max_selections").isEmpty());
    // The list came as saved: the objects it holds stay.
    QCOMPARE(ids_of(*screen), QStringList({"bw_object-ab", "bw_object-b", "bw_object-c"}));
}

// The order in which changes are queued is checked here, as the undo list is built in that order.
void test_bw_screen::creation_and_deletion_queue_their_changes()
{
    std::unique_ptr<bw_screen> screen(make(record(
        element("bw_object-m1", bwob_menu) + element("bw_object-m2", bwob_menu)
        + element("bw_object-m3", bwob_menu) + element("bw_object-t", bwob_text))));
    screen->select(true);
    s_editor editor(screen.get());
    object_of(*screen, "bw_object-m2")->selected = true;
    object_of(*screen, "bw_object-t")->selected = true;
    screen->delete_object();
    // Deletion queues the results order first and the object list second, one change each although
    // two objects go.
    QCOMPARE(editor.tags(), QStringList({"results_text_list", "object_list"}));
    const QStringList deletion = editor.changes.at(1);
    QCOMPARE(deletion.at(0), bwid);
    QVERIFY(deletion.at(2).contains("bw_object-m3") && !deletion.at(2).contains("bw_object-m2"));
    // The way back names the four objects present before the deletion, while the data holds the
    // two that are left.
    QCOMPARE(deletion.at(4).count("<bw_object-"), 4);
    QVERIFY(screen->undo_list.last().edit_point);

    editor.changes.clear();
    const QPointer<bw_object> menu = screen->create_object("<otype>7</otype>", "bw_object-m4", true);
    // Numbers are not filled up: menus 1 and 3 are left, and the new one is number 4, not 2.
    QCOMPARE(menu->object_number, 4);
    // Creation queues in the opposite order to deletion, the object list before the results order.
    QCOMPARE(editor.tags(), QStringList({"object_list", "results_text_list"}));
    QCOMPARE(editor.changes.at(0).at(2).count("<bw_object-"), 3);
    QCOMPARE(editor.changes.at(0).at(4).count("<bw_object-"), 2);
    QVERIFY(editor.changes.at(0).at(2).startsWith("\n<bw_object-m1>"));
    QCOMPARE(editor.changes.at(1).at(2), QStringLiteral("bw_object-m4"));

    editor.changes.clear();
    // With the last argument false the object list is not queued, but the object is made and
    // entered in the live record. The results order is queued all the same, unchanged, because a
    // text object is not an answer object.
    screen->create_object("<otype>1</otype>", "bw_object-t2", false);
    QCOMPARE(editor.tags(), QStringList({"results_text_list"}));
    QCOMPARE(editor.changes.at(0).at(2), QStringLiteral("bw_object-m4"));
    QVERIFY(screen->live_record.get_string("object_list").contains("bw_object-t2"));
}

// The record holds one id three times. The first keeps it and two others get new ones, so four
// different ids remain.
void test_bw_screen::duplicate_id_is_repaired()
{
    const QString same = element("bw_object-x", bwob_shape, place(1, 2, 30, 30));
    std::unique_ptr<bw_screen> screen(
        make(record(same + element("bw_object-y", bwob_shape) + same + same)));
    // The spy and the listener are attached after construction, so what they catch comes from
    // showing the screen.
    QSignalSpy messages(screen.get(), &bw_screen::msg_display);
    s_editor editor(screen.get());
    screen->select(true);
    QStringList ids = ids_of(*screen);
    QCOMPARE(ids.size(), 4);
    ids.removeDuplicates();
    QCOMPARE(ids.size(), 4);
    // One message for the user, however many repeats there are, while the log names each repeat:
    // two lines for three equal ids.
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.at(0).at(0).toString(), QStringLiteral("twice"));
    QCOMPARE(home->read_editor_log().count("duplicate id edit object found: bw_object-x"), 2);
    QSet<QString> checked;
    // The set gathers ids across calls, and true means that an id was already in it. The first
    // call fills the set with four ids and finds no repeat. The second meets the same ids again
    // and so returns true.
    QVERIFY(!screen->check_object_ids(checked));
    QVERIFY(screen->check_object_ids(checked));
    QCOMPARE(checked.size(), 4);
    // The repaired ids have to reach the editor, so the new object list is queued.
    QVERIFY(editor.tags().contains("object_list"));
}

// Sends a value for an object that does not exist, though its id occurs in the record as the link
// of a button. Nothing may be stored, and the log must say why.
void test_bw_screen::stray_object_path_is_refused()
{
    // Another object naming the id in a link does not put it in the list.
    std::unique_ptr<bw_screen> screen(make(record(
        element("bw_object-a", bwob_shape)
        + element("bw_object-b", bwob_button, "<text_link>bw_object-zz</text_link>"))));
    const QString before = screen->live_record.text;
    screen->update_data("bw_object-zz.position.left", "5", true);
    QCOMPARE(screen->live_record.text, before);
    // The saved record is checked too, because the update was sent with true, which would write to
    // both.
    QCOMPARE(screen->saved_record.text, before);
    QVERIFY(home->read_editor_log().contains(
        "An attempt has been made to create an object outside of the object list. Tag: "
        "bw_object-zz.position.left"));
}

// Objects linked by a feedback follow the feedback switch. The two views can differ, so both items
// of the text are checked.
void test_bw_screen::feedback_switches_hide_linked_objects()
{
    std::unique_ptr<bw_screen> screen(make(record(
        element("bw_object-t", bwob_text, place(10, 10, 100, 20))
        + element("bw_object-u", bwob_text, place(10, 60, 100, 20))
        + element("bw_object-fb", bwob_feedback, "<display_link_2>bw_object-t</display_link_2>")
        + element("bw_object-fb2", bwob_feedback, "<display_link_0>bw_object-u</display_link_0>"))));
    screen->select(true);
    bw_object *t = object_of(*screen, "bw_object-t");
    bw_object *u = object_of(*screen, "bw_object-u");
    // Shown, the linked objects are hidden in both views while feedbacks are off.
    QVERIFY(!t->edit_text_item->isVisible());
    QVERIFY(!t->preview_text_item->isVisible());

    // The second feedback is selected before the switch goes on. The object it links stays hidden
    // in the layout, while the one linked by the unselected feedback is shown.
    object_of(*screen, "bw_object-fb2")->selected = true;
    screen->set_show_feedbacks(1);
    QVERIFY(t->edit_text_item->isVisible());
    QVERIFY(t->preview_text_item->isVisible());
    QVERIFY(!u->edit_text_item->isVisible());

    // This hides the linked object in the preview and leaves the layout as it is.
    screen->hide_all_feedback_areas();
    QVERIFY(t->edit_text_item->isVisible());
    QVERIFY(!t->preview_text_item->isVisible());

    screen->set_show_feedbacks(0);
    QVERIFY(!t->edit_text_item->isVisible());
    // The switch is also kept in the screen's settings record, so it can be read back from there.
    QCOMPARE(screen->settings_record.get_int("show_feedbacks"), 0);
}

// The expected number is the place of the next object in the screen's list, or -1 for none.
void test_bw_screen::tab_order_data()
{
    QTest::addColumn<QList<QPoint> >("places");  // the first is where the tab starts
    QTest::addColumn<int>("expected");
    using P = QList<QPoint>;
    // To the right in the same row the nearest left wins: 30 before 50.
    QTest::newRow("right in the row") << P{{10, 10}, {50, 10}, {30, 10}} << 2;
    // Nothing lies to the right of 90 in the row at 10, so the next lower row is taken. A row is
    // one exact top: 11 is already the next row and comes before 30.
    QTest::newRow("next row") << P{{90, 10}, {50, 30}, {20, 30}, {0, 11}} << 3;
    // Nothing lies below 500, so the search starts over from the top and finds 30.
    QTest::newRow("wraps to the top") << P{{90, 500}, {50, 30}, {20, 40}} << 1;
    // The object at 50 shares the row but lies to the left, and there is no other row to go to.
    QTest::newRow("never left in the row") << P{{90, 10}, {50, 10}} << -1;
    QTest::newRow("equal lefts take the later") << P{{0, 0}, {50, 30}, {50, 30}} << 2;
    // A start above the screen has a negative top, and the first row below it is still found.
    QTest::newRow("start above the screen") << P{{0, -20}, {50, 30}, {20, 900}} << 1;
    QTest::newRow("start below the rows") << P{{0, 1200}, {50, 30}, {20, 900}} << 1;
    // The shape that the test adds at 60, 10 would be a candidate here if shapes took part. The
    // result is -1.
    QTest::newRow("nothing but itself") << P{{0, 0}} << -1;
}

// The third object is a drag and the others are texts, so a row expecting 2 also shows that drags
// take part in the order.
void test_bw_screen::tab_order()
{
    QFETCH(QList<QPoint>, places);
    QFETCH(int, expected);
    QString objects;
    for (int n = 0; n < places.size(); ++n)
        objects += element(QStringLiteral("bw_object-%1").arg(n), n == 2 ? bwob_drag : bwob_text,
                           QStringLiteral("<left>%1</left><top>%2</top>")
                               .arg(places.at(n).x())
                               .arg(places.at(n).y()));
    objects += element("bw_object-shape", bwob_shape, "<left>60</left><top>10</top>");
    std::unique_ptr<bw_screen> screen(make(record(objects)));
    QCOMPARE(screen->next_text_object("bw_object-0"), expected);
}

// One row for each command that changes the screen. A name has to match a branch in the test,
// since an unknown one falls through to the last.
void test_bw_screen::read_only_refuses_changes_data()
{
    QTest::addColumn<QString>("command");
    for (const char *name : {"group", "ungroup", "create", "delete", "undo", "redo", "align",
                             "distribute", "common value"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Each command is given something to do, so that a refusal shows. Afterwards nothing may have been
// queued, stored, moved, regrouped or undone.
void test_bw_screen::read_only_refuses_changes()
{
    QFETCH(QString, command);
    std::unique_ptr<bw_screen> screen(make(
        record(element("bw_object-a", bwob_shape, place(0, 0, 10, 10))
                   + element("bw_object-b", bwob_shape, place(40, 30, 10, 10))
                   + element("bw_object-c", bwob_shape, place(90, 70, 10, 10)),
               "<groups_list>bw_object-a,bw_object-b</groups_list><max_selections>1</max_selections>"),
        true));
    // Showing and selecting still work on a read-only screen; it is the changes that are refused.
    screen->select(true);
    for (const QPointer<bw_object> &object : screen->objects)
        object->selected = true;
    // Two finished steps with the position between them, so that both undo and redo would have a
    // step to take.
    screen->undo_list.append({bwid, "max_selections", "2", "max_selections", "1", true});
    screen->undo_list.append({bwid, "max_selections", "3", "max_selections", "2", true});
    screen->undo_position = 1;
    const QString before = screen->live_record.text;
    QStringList positions;
    for (const QPointer<bw_object> &object : screen->objects)
        positions.append(object->record.get_string("position"));
    QSignalSpy changes(screen.get(), &bw_screen::add_change_to_queue);

    if (command == "group")
        screen->group_selected();
    else if (command == "ungroup")
        screen->ungroup_selected();
    else if (command == "create")
        QVERIFY(!screen->create_object("<otype>2</otype>", "bw_object-new", true));
    else if (command == "delete")
        screen->delete_object();
    else if (command == "undo")
        screen->undo();
    else if (command == "redo")
        screen->redo();
    else if (command == "align")
        screen->align_left();
    else if (command == "distribute")
        screen->distribute_v();
    else
        screen->object_common_value(ct_left, 300);

    QCOMPARE(changes.count(), 0);
    QCOMPARE(screen->live_record.text, before);
    QCOMPARE(screen->groups, QStringList({"bw_object-a,bw_object-b"}));
    QCOMPARE(ids_of(*screen), QStringList({"bw_object-a", "bw_object-b", "bw_object-c"}));
    QCOMPARE(screen->undo_position, 1);
    QStringList after;
    for (const QPointer<bw_object> &object : screen->objects)
        after.append(object->record.get_string("position"));
    QCOMPARE(after, positions);
}

// Draws the shown layout into an image and reads two pixels, one for the colour of the style and
// one for its background picture.
void test_bw_screen::render_screen()
{
    QTemporaryDir styles;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QVERIFY(picture.save(styles.filePath("background.png")));
    std::unique_ptr<bw_screen> screen(
        make(record(element("bw_object-t1", bwob_text, place(20, 20, 200, 30)
                                                           + "<bwml>Question one</bwml>")
                    + element("bw_object-s1", bwob_shape, place(100, 100, 120, 60)))));
    // The style is set before the screen is shown. The background picture is looked up in the
    // folder given here.
    screen->update_style(styles.path(),
                         "<background><colour>f0e8c0</colour><position>4</position></background>"
                         "<screen_reference><position>1</position><font_colour>#800000</"
                         "font_colour><font_bold>1</font_bold></screen_reference>");
    screen->select(true);
    QImage shot(800, 600, QImage::Format_ARGB32);
    shot.fill(Qt::white);
    QPainter painter(&shot);
    // The empty target means the whole image. Scene and image are both 800 by 600, so nothing is
    // scaled, and scene height -15 falls on pixel row 0.
    layout->render(&painter, QRectF(), layout->sceneRect());
    // The painter must end before the image is saved or read, as it still holds the image until
    // then.
    painter.end();
    // Set to a file name, this variable keeps the drawn image for a look by eye. The checks do not
    // depend on it.
    const QString out = qEnvironmentVariable("BW_RENDER_TO");
    if (!out.isEmpty())
        shot.save(out);
    // The background's fill and, at the lower right, its image.
    QCOMPARE(shot.pixelColor(400, 400), QColor(0xf0, 0xe8, 0xc0));
    // The picture is 40 by 30, so at the lower right it covers the pixels from 760, 570 onwards,
    // and 780, 590 lies inside. The text and the shape cover neither pixel.
    QCOMPARE(shot.pixelColor(780, 590), QColor(Qt::darkGreen));
}

void test_bw_screen::pictures_past_the_screens_room_are_refused_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("pictures");
    QTest::addColumn<int>("shown");
    // Each shows twice, in the layout and in the preview.
    QTest::newRow("an author's photos") << QSize(4000, 3000) << 6 << 6;
    // Each takes 4096 x 4096 x 4 bytes, 64 MB, and shows twice. Eight pictures take 1024 MB, and
    // the ninth no longer fits in either view.
    QTest::newRow("past the room") << QSize(4096, 4096) << 9 << 8;
}

// Pictures get room in the order of the list, so the first ones are shown whole and the rest as
// the empty picture.
void test_bw_screen::pictures_past_the_screens_room_are_refused()
{
    QFETCH(QSize, size);
    QFETCH(int, pictures);
    QFETCH(int, shown);
    const QString image = image_of(bw_test::one_bit_png(size.width(), size.height()));
    QString objects;
    for (int n = 1; n <= pictures; ++n)
        objects += element(QStringLiteral("bw_object-p%1").arg(n), bwob_picture, image);
    const QString text = record(objects);
    std::unique_ptr<bw_screen> screen(make(text));
    QSignalSpy changes(screen.get(), &bw_screen::add_change_to_queue);
    screen->select(true);
    // The size of the picture shown in place of a refused one. The test tells the two apart by
    // size alone.
    const QSize empty =
        QImage(bw_string::program_folder() + QStringLiteral("/resources/empty_picture.png")).size();
    for (int n = 1; n <= pictures; ++n) {
        const QSize expected = n <= shown ? size : empty;
        QCOMPARE(sources(object_of(*screen, QStringLiteral("bw_object-p%1").arg(n))),
                 (QList<QSize>{expected, expected}));
    }
    // What the station holds stays: nothing is queued, the record is as it came.
    QCOMPARE(changes.count(), 0);
    QCOMPARE(screen->live_record.text, text);
    // The log names the shared room just in the row where a picture was refused.
    QCOMPARE(home->read_editor_log().contains(QStringLiteral("pass what is left for the pictures shown with it")),
             shown < pictures);
}

void test_bw_screen::a_picture_changed_again_and_again_keeps_its_room()
{
    // The two pictures differ in height, so the size tells which of them an item is showing.
    const QList<QByteArray> pictures{bw_test::one_bit_png(4096, 4096), bw_test::one_bit_png(4096, 4000)};
    std::unique_ptr<bw_screen> screen(make(record(element("bw_object-p1", bwob_picture, image_of(pictures.at(0)))
                                                  + element("bw_object-d1", bwob_drag,
                                                            image_of(bw_test::one_bit_png(40, 20))))));
    screen->select(true);
    bw_object *picture = object_of(*screen, QStringLiteral("bw_object-p1"));
    QVERIFY(object_of(*screen, QStringLiteral("bw_object-d1"))->preview_drag_item->drag_image);
    // Ten changes of a picture of 64 MB, shown twice: 1.3 GB, had none gone back.
    for (int n = 1; n <= 10; ++n) {
        // The first change takes the second picture, so each of the ten really replaces the one
        // shown.
        const QByteArray &next = pictures.at(n % 2);
        screen->update_data(QStringLiteral("bw_object-p1.image"), QString::fromLatin1(next.toBase64()), true);
        const QSize size = QImage::fromData(next).size();
        QCOMPARE(sources(picture), (QList<QSize>{size, size}));
    }
    // Closed, the screen has its whole room back at once, though a drag item is deleted later.
    screen->select(false);
    // Read right after closing, without running the event loop: the room must come back on closing
    // and not on the later deletion of an item.
    QCOMPARE(screen->picture_budget.used_bytes(), 0);
}

// A small picture stretched to the size its record asks is a copy of that
// size: the copies take the screen's room as decoded pictures do.
void test_bw_screen::pictures_stretched_past_the_screens_room_are_not_made()
{
    // Sixteen objects ask for 32 copies in all, more than the room holds. At 1024 MB, 29 copies of
    // 36 million bytes would fit.
    const int objects = 16;
    const QSize asked(3000, 3000);  // 36 MB a copy, two copies an object (layout and preview)
    QString list;
    for (int n = 1; n <= objects; ++n)
        list += element(QStringLiteral("bw_object-p%1").arg(n), bwob_picture,
                        image_of(bw_test::one_bit_png(8, 8)) + QStringLiteral("<style>2</style>")
                            + place(0, 0, asked.width(), asked.height()));
    const QString text = record(list);
    std::unique_ptr<bw_screen> screen(make(text));
    screen->select(true);
    // As many copies as the room holds are made, whole; the rest none at all.
    int made = 0;
    for (int n = 1; n <= objects; ++n) {
        const bw_object *object = object_of(*screen, QStringLiteral("bw_object-p%1").arg(n));
        for (const QPixmap &copy : {object->edit_picture_item->pixmap(), object->preview_picture_item->pixmap()}) {
            // A copy is made in the full size asked or not at all. A smaller or partly filled one
            // would be a failure.
            QVERIFY(copy.isNull() || copy.size() == asked);
            made += copy.isNull() ? 0 : 1;
        }
    }
    // The first factor is widened so that the product is computed in 64 bits, whatever size is
    // asked above.
    const qint64 copy_bytes = qint64(asked.width()) * asked.height() * bw_picture_decode::bytes_per_pixel;
    // Whole copies that fit, rounded down. The tiny decoded sources, 8 by 8 pixels each, also take
    // room but far less than one copy.
    QCOMPARE(made, int(bw_picture_decode::most_screen_bytes / copy_bytes));
    QVERIFY(screen->picture_budget.used_bytes() <= bw_picture_decode::most_screen_bytes);
    // The record keeps the size asked, though some copies were not made.
    QCOMPARE(screen->live_record.text, text);
    QVERIFY(home->read_editor_log().contains(QStringLiteral("resized image not made")));
    screen->select(false);
    QCOMPARE(screen->picture_budget.used_bytes(), 0);
}

void test_bw_screen::a_chosen_picture_the_preview_has_no_room_for_stays_in_the_record()
{
    // One decoded picture of this size takes 8192 x 4096 x 4 bytes, which is 128 MB.
    const QByteArray large = bw_test::one_bit_png(8192, 4096);
    QString objects;
    for (int n = 1; n <= 3; ++n)
        objects += element(QStringLiteral("bw_object-p%1").arg(n), bwob_picture, image_of(large));
    objects += element(QStringLiteral("bw_object-p4"), bwob_picture, image_of(bw_test::one_bit_png(8, 8)));
    std::unique_ptr<bw_screen> screen(make(record(objects)));
    screen->select(true);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("chosen.png"));
    QVERIFY(bw_test::write_file(path, large));
    // The hook is shared by the whole program, so the earlier one is put back after the call. No
    // check may stand in between: a failed QVERIFY returns at once and would leave this one in
    // place.
    const bw_dialog_hooks::files_hook previous = bw_dialog_hooks::open_files;
    bw_dialog_hooks::open_files = [path](QWidget *, const QString &, const QString &, const QString &, bool) {
        return QStringList{path};
    };
    // Six of the screen's eight pictures take 768 MB: the layout item has room
    // for the chosen one, its preview item no longer.
    bw_object *chosen = object_of(*screen, QStringLiteral("bw_object-p4"));
    // Asks for a file through the hook, so no dialog opens, and takes the path the hook returns.
    chosen->edit_picture_item->select_image();
    bw_dialog_hooks::open_files = previous;
    const QSize empty =
        QImage(bw_string::program_folder() + QStringLiteral("/resources/empty_picture.png")).size();
    // The layout shows the chosen picture, and the preview shows the empty one.
    QCOMPARE(sources(chosen), (QList<QSize>{QSize(8192, 4096), empty}));
    // The record holds the chosen file byte for byte. What the preview can show must not decide
    // what is stored.
    QCOMPARE(chosen->record.get_string(QStringLiteral("image")), QString::fromLatin1(large.toBase64()));
}

// The test class is declared in a .cpp file, so the moc output has to be included below it for the
// Q_OBJECT code to be compiled.
BW_TEST_MAIN(test_bw_screen)
#include "test_bw_screen.moc"

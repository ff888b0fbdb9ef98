/*
 * Drives the link icon of a button object with hand-made mouse events and checks what the icon
 * writes to its owner. The drag, click, line and read-only tests build a link_fixture, which puts
 * a text object and a button on one screen, and the mouse tests then send press, move and release
 * in that order straight to the icon. Results are read from the button's text_link record, the
 * arguments of add_to_change_queue, and the icon's own position and target_id. The kind and
 * picture tests need no screen.
 */
#include <QDir>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QSignalSpy>
#include "bw_test_main.h"

#include "bw4editor/scene/bw_graphics_button_item.h"
#include "bw4editor/scene/bw_graphics_text_item.h"
#include "bw4editor/scene/bw_object.h"
#include "bw4editor/scene/bw_screen.h"
#include "bw4editor/scene/bw_text_link.h"
#include "bw_test.h"
#include "scene_fixtures.h"

using namespace scene_fixtures;

namespace {
// Delivers one left-button event to the item through the scene without a view. No hit testing
// picks the receiver, so the icon gets its moves and release even when the point lies outside it.
void mouse(QGraphicsScene &scene, QGraphicsItem *item, QEvent::Type type, QPointF at)
{
    QGraphicsSceneMouseEvent event(type);
    event.setButton(Qt::LeftButton);
    // On a release the button that caused the event is still named above, but none is held any
    // more, as in a real Qt release.
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    event.setScenePos(at);
    event.setLastScenePos(at);
    // Taken from where the item stands at this moment, not remembered from the press, so it
    // follows the icon if a move has shifted it.
    event.setButtonDownScenePos(Qt::LeftButton, item->scenePos());
    event.setPos(item->mapFromScene(at));
    scene.sendEvent(item, &event);
}

// A shown screen with a text object and a select button whose text link is shown.
struct link_fixture
{
    QGraphicsScene layout;
    QGraphicsScene preview;
    bw_screen *screen;

    explicit link_fixture(const QString &link)
    {
        layout.setSceneRect(0, -15, 800, 600);
        preview.setSceneRect(0, -15, 800, 600);
        const QString button = object_record(4, 300, 300, -1, -1,
                                              QStringLiteral("<text_link>") + link
                                                  + QStringLiteral("</text_link>"));
        screen = new bw_screen(nullptr, screen_record({object_record(1, 100, 100, 100), button}),
                               QStringLiteral("<show_text_links>1</show_text_links>"), QString(),
                               &layout, &preview, QStringLiteral("c1 s1"), false);
        screen->select(true);
        this->button()->set_show_text_links(1);
    }
    // The destructor body runs before the members are destroyed, so the screen goes while the two
    // scenes it was given still exist.
    ~link_fixture() { delete screen; }
    // The indexes follow the order of the records given to screen_record: the text object first,
    // the button second.
    bw_object *text() const { return screen->objects.at(0); }
    bw_object *button() const { return screen->objects.at(1); }
    bw_text_link *icon() const { return button()->edit_button_item->text_link; }
    QPointF inside_text() const { return QRectF(text()->get_rect()).center(); }
};
}  // namespace

class test_bw_text_link : public QObject
{
    Q_OBJECT

private slots:
    void targets_by_kind_data();
    void targets_by_kind();
    void dragging_over_an_object_links_it();
    void a_click_without_a_target_clears_the_link();
    void the_line_reaches_inside_the_target();
    void a_read_only_icon_changes_nothing();
    void every_icon_shows_its_picture();
};

void test_bw_text_link::targets_by_kind_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<int> >("kinds");
    QTest::newRow("text link") << 0 << QList<int>{1};
    QTest::newRow("display link") << 1 << QList<int>{1, 2, 3};
    QTest::newRow("control link") << 2 << QList<int>{4, 5, 6, 7, 8, 9};
    QTest::newRow("no such link") << 5 << QList<int>{};
}

void test_bw_text_link::targets_by_kind()
{
    QFETCH(int, type);
    QFETCH(QList<int>, kinds);
    // Kinds 0, 10 and 11 are in no row, so every link type must refuse them. For type 1, kinds 1
    // to 3 must give true and the other nine false.
    for (int kind = 0; kind <= 11; ++kind)
        QCOMPARE(bw_text_link::accepts(e_link_type(type), e_bwob(kind)), kinds.contains(kind));
}

void test_bw_text_link::dragging_over_an_object_links_it()
{
    // The link starts empty, so the id found in the record at the end can only come from the drag.
    link_fixture f{QString()};
    bw_text_link *icon = f.icon();
    QVERIFY(icon->isVisible());
    const QPointF home = icon->pos();
    QSignalSpy changes(f.button(), &bw_object::add_to_change_queue);
    mouse(f.layout, icon, QEvent::GraphicsSceneMousePress, icon->scenePos());
    mouse(f.layout, icon, QEvent::GraphicsSceneMouseMove, f.inside_text());
    QVERIFY(f.text()->edit_text_item->highlight_frame->isVisible());
    QCOMPARE(f.text()->edit_text_item->highlight_frame->pen().color(), QColor(Qt::darkGreen));
    // Leaving the object takes its highlight off but keeps it as the target.
    mouse(f.layout, icon, QEvent::GraphicsSceneMouseMove, QPointF(600, 500));
    QVERIFY(!f.text()->edit_text_item->highlight_frame->isVisible());
    // The release point is outside the text object, so the link has to come from the target kept
    // during the moves, not from what lies under the pointer.
    mouse(f.layout, icon, QEvent::GraphicsSceneMouseRelease, QPointF(600, 500));
    QCOMPARE(f.button()->record.get_string(QStringLiteral("text_link")), f.text()->object_id);
    QCOMPARE(changes.count(), 1);
    // Argument 1 of the queued change is the new link; argument 3, read in the click test, is the
    // link it replaced.
    QCOMPARE(changes.at(0).at(1).toString(), f.text()->object_id);
    QCOMPARE(icon->pos(), home);
}

void test_bw_text_link::a_click_without_a_target_clears_the_link()
{
    link_fixture f(object_id(1));
    bw_text_link *icon = f.icon();
    QSignalSpy changes(f.button(), &bw_object::add_to_change_queue);
    mouse(f.layout, icon, QEvent::GraphicsSceneMousePress, icon->scenePos());
    // The fresh object list keeps the record, the text object being there.
    QCOMPARE(changes.count(), 0);
    // With no move since the press there is no target, so the release writes an empty link over
    // the old id, in one change.
    mouse(f.layout, icon, QEvent::GraphicsSceneMouseRelease, icon->scenePos());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(3).toString(), object_id(1));
    QVERIFY(f.button()->record.get_string(QStringLiteral("text_link")).isEmpty());
    QVERIFY(icon->target_id.isEmpty());
}

void test_bw_text_link::the_line_reaches_inside_the_target()
{
    link_fixture f(object_id(1));
    bw_text_link *icon = f.icon();
    f.screen->update_object_area_info();
    icon->show_link(true);
    QVERIFY(icon->link_line);
    const QRect target = f.text()->get_rect();
    const QPointF parent = f.button()->edit_button_item->pos();
    // The line is in the icon's own coordinates, so the parent's position and the icon's home
    // offset are taken off the scene point 15 pixels inside the target's corner. With a target
    // left of 100, a parent x of 300 and a home_x of 4, the end x would be 100 + 15 - 300 - 4 =
    // -189.
    QCOMPARE(icon->link_line->line(),
             QLineF(5, 5, target.left() + 15 - parent.x() - icon->home_x,
                    target.top() + 15 - parent.y() - icon->home_y));
    QCOMPARE(icon->link_line->pen().style(), Qt::DashLine);
    QVERIFY(icon->link_line->isVisible());
    // A selected owner hides a text link's line.
    f.button()->selected = true;
    icon->show_link(true);
    QVERIFY(!icon->link_line->isVisible());
    icon->target_id.clear();
    icon->show_link(true);
    // Without a target the line shrinks to its own starting point, so no old end point is left
    // behind.
    QCOMPARE(icon->link_line->line(), QLineF(5, 5, 5, 5));
}

void test_bw_text_link::a_read_only_icon_changes_nothing()
{
    link_fixture f(object_id(1));
    // A second icon on the same button, made read-only by the last argument. It then gets the same
    // press, move and release that set a link in the drag test.
    auto *icon = new bw_text_link(f.button()->edit_button_item, f.button(), 4, 6, 110, lt_text,
                                  object_id(1), QString(), true);
    icon->show();
    QVERIFY(!(icon->flags() & QGraphicsItem::ItemIsMovable));
    QSignalSpy changes(f.button(), &bw_object::add_to_change_queue);
    mouse(f.layout, icon, QEvent::GraphicsSceneMousePress, icon->scenePos());
    mouse(f.layout, icon, QEvent::GraphicsSceneMouseMove, f.inside_text());
    mouse(f.layout, icon, QEvent::GraphicsSceneMouseRelease, QPointF(600, 500));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(icon->target_id, object_id(1));
    QCOMPARE(icon->pos(), QPointF(4, 6));
}

// The icons are what the author drags: each kind has its picture from the
// program folder, whatever folder the program was started in.
void test_bw_text_link::every_icon_shows_its_picture()
{
    bw_test::program_folder program;
    const QString started_in = QDir::currentPath();
    // From the root folder a picture path relative to the current folder would not resolve, so the
    // pictures must be found by way of the program folder.
    QDir::setCurrent(QDir::rootPath());
    for (int type = 0; type <= 2; ++type) {
        // Declared before the icon so that it is destroyed after it: a graphics item deletes the
        // children it still has, and this child lives on the stack.
        QGraphicsRectItem item(0, 0, 50, 50);
        bw_text_link icon(&item, nullptr, 0, 0, 1, e_link_type(type), QString(), QString(), false);
        QVERIFY2(!icon.pixmap().isNull(), qPrintable(QString::number(type)));
    }
    QDir::setCurrent(started_in);
}

BW_TEST_MAIN(test_bw_text_link)
#include "test_bw_text_link.moc"

/*
 * Tests a graphics proxy that holds a widget in a scene: how it keeps its place, how its opacity
 * answers the pointer, and where popups of the held widget open. Qt Test runs each private slot by
 * itself, and a slot with a _data partner runs once for each row of that partner's table. Each
 * test builds its own scene, so no state passes between them. The popup test also needs a view on
 * screen, since it compares scene rectangles with what the view shows.
 */
#include <QAbstractItemView>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include "bw_test_main.h"

#include "bw4editor/scene/bw_button_holder.h"

namespace {
// Sends the event straight to the item, so neither a view nor a real pointer is needed. The event
// carries nothing but its type.
void hover(QGraphicsScene &scene, QGraphicsItem *item, QEvent::Type type)
{
    QGraphicsSceneHoverEvent event(type);
    scene.sendEvent(item, &event);
}
}  // namespace

class test_bw_button_holder : public QObject
{
    Q_OBJECT

private slots:
    void snaps_back_to_its_place();
    void hover_lifts_opacity_data();
    void hover_lifts_opacity();
    void a_popup_opens_within_the_view_data();
    void a_popup_opens_within_the_view();
};

void test_bw_button_holder::snaps_back_to_its_place()
{
    QGraphicsScene scene;
    auto *parent = new QGraphicsRectItem(0, 0, 100, 100);
    scene.addItem(parent);
    // The scene argument is null here: the holder comes into the scene through its parent. The
    // scene owns the parent, and the holder goes with it.
    auto *holder = new bw_button_holder(parent, new QPushButton(QStringLiteral("Edit")), nullptr,
                                        12, 34, 1.0, 101);
    QCOMPARE(holder->scene(), &scene);
    QCOMPARE(holder->zValue(), 101.0);
    QCOMPARE(holder->pos(), QPointF(12, 34));
    // Neither moving the item nor moving the held widget shifts the holder, though a plain proxy
    // follows its widget's moves. setPosition is what gives it a new place.
    holder->setPos(50, 60);
    QCOMPARE(holder->pos(), QPointF(12, 34));
    holder->widget()->move(70, 80);
    QCOMPARE(holder->pos(), QPointF(12, 34));
    holder->setPosition(5, 6);
    QCOMPARE(holder->pos(), QPointF(5, 6));
}

void test_bw_button_holder::hover_lifts_opacity_data()
{
    QTest::addColumn<double>("base");
    QTest::addColumn<double>("over");
    QTest::newRow("half") << 0.5 << 1.0;
    QTest::newRow("full never changes") << 1.0 << 1.0;
}

void test_bw_button_holder::hover_lifts_opacity()
{
    QFETCH(double, base);
    QFETCH(double, over);
    QGraphicsScene scene;
    auto *holder = new bw_button_holder(nullptr, new QPushButton(QStringLiteral("Save")), &scene,
                                        0, 300, base, 200);
    QCOMPARE(holder->scene(), &scene);
    QCOMPARE(holder->opacity(), base);
    hover(scene, holder, QEvent::GraphicsSceneHoverEnter);
    QCOMPARE(holder->opacity(), over);
    hover(scene, holder, QEvent::GraphicsSceneHoverLeave);
    QCOMPARE(holder->opacity(), base);
}

void test_bw_button_holder::a_popup_opens_within_the_view_data()
{
    QTest::addColumn<QString>("popup");
    QTest::addColumn<QPoint>("place");  // of the holder, on a view showing 0,0 to 400,300
    QTest::newRow("a menu's list at the view's foot") << "list" << QPoint(20, 270);
    QTest::newRow("a menu's list in a row of widgets, at the foot") << "row" << QPoint(20, 270);
    QTest::newRow("a field's context menu at the foot") << "field" << QPoint(20, 270);
    // The field is 90 wide and ends at 390 of 400. The click 80 into it lands at 380, which leaves
    // the menu 20 pixels before the edge.
    QTest::newRow("a field's context menu at the right edge") << "field" << QPoint(300, 20);
    // A text edited in place lies in a proxy of its own, kept the same way.
    QTest::newRow("a text editor's context menu at the foot") << "editor" << QPoint(20, 200);
}

// Whatever a held widget opens, a menu's list or a field's context menu,
// lies whole within what the view shows, where the view's edges would cut it.
void test_bw_button_holder::a_popup_opens_within_the_view()
{
    QFETCH(QString, popup);
    QFETCH(QPoint, place);
    QGraphicsScene scene(0, 0, 400, 300);
    QGraphicsView view(&scene);
    // Without scroll bars and frame the viewport has the full 400 x 300 of the scene, so scene
    // units and pixels agree and the rows' places hold.
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setFrameShape(QFrame::NoFrame);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // held goes into the proxy. One of menu and field is set as well, and that decides below how
    // the popup is opened.
    QWidget *held = nullptr;
    QComboBox *menu = nullptr;
    QWidget *field = nullptr;
    if (popup == QLatin1String("editor")) {
        held = field = new QTextEdit(QStringLiteral("A text"));
        field->resize(120, 40);
    } else if (popup == QLatin1String("field")) {
        held = field = new QLineEdit(QStringLiteral("An answer"));
        field->resize(90, field->sizeHint().height());
    } else {
        menu = new QComboBox;
        for (int i = 1; i <= 8; ++i)
            menu->addItem(QStringLiteral("Entry %1").arg(i));
        menu->setMaxVisibleItems(8);
        held = menu;
        if (popup == QLatin1String("row")) {
            // The layout makes the combo box a child of held, so here the popup comes from a
            // nested widget, not from the one the proxy holds.
            held = new QWidget;
            auto *row = new QHBoxLayout(held);
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(new QPushButton(QStringLiteral("Edit")));
            row->addWidget(menu);
        }
        held->adjustSize();
    }
    QGraphicsProxyWidget *holder = nullptr;
    if (popup == QLatin1String("editor")) {
        // This proxy is a plain one from the scene, so the popup rule has to be put on it by the
        // static call.
        holder = scene.addWidget(held);
        holder->setPos(place);
        bw_button_holder::keep_popups_in_view(holder);
    } else {
        holder = new bw_button_holder(nullptr, held, &scene, place.x(), place.y(), 1.0, 1);
    }
    holder->show();
    const QRectF seen = view.mapToScene(view.viewport()->rect()).boundingRect();
    // The popup check tells nothing if the holder itself sticks out of the view, so that is ruled
    // out first.
    QVERIFY(seen.contains(holder->sceneBoundingRect()));
    QWidget *opened = nullptr;
    if (menu) {
        menu->showPopup();
        opened = menu->view()->window();
    } else {
        // Asked of the widget that takes the click: a text editor's viewport.
        auto *editor = qobject_cast<QTextEdit *>(field);
        QWidget *clicked = editor ? editor->viewport() : field;
        QContextMenuEvent asked(QContextMenuEvent::Mouse, QPoint(80, 5), clicked->mapToGlobal(QPoint(80, 5)));
        QApplication::sendEvent(clicked, &asked);
        // findChild searches all descendants, so a menu whose parent is the editor's viewport is
        // found too.
        opened = field->findChild<QMenu *>();
    }
    QVERIFY(opened);
    // The popup may become visible and get its proxy after a turn of the event loop, so this polls
    // instead of checking once.
    QTRY_VERIFY(opened->isVisible() && opened->graphicsProxyWidget());
    const QRectF shown = opened->graphicsProxyWidget()->sceneBoundingRect();
    QVERIFY2(seen.contains(shown), qPrintable(QStringLiteral("%1,%2 to %3,%4")
                                                  .arg(shown.left()).arg(shown.top()).arg(shown.right()).arg(shown.bottom())));
    opened->hide();
}

BW_TEST_MAIN(test_bw_button_holder)
#include "test_bw_button_holder.moc"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QPushButton>
#include "bw_test_main.h"

#include "bw4editor/scene/bw_button_holder.h"

namespace {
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
};

void test_bw_button_holder::snaps_back_to_its_place()
{
    QGraphicsScene scene;
    auto *parent = new QGraphicsRectItem(0, 0, 100, 100);
    scene.addItem(parent);
    auto *holder = new bw_button_holder(parent, new QPushButton(QStringLiteral("Edit")), nullptr,
                                        12, 34, 1.0, 101);
    QCOMPARE(holder->scene(), &scene);
    QCOMPARE(holder->zValue(), 101.0);
    QCOMPARE(holder->pos(), QPointF(12, 34));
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

BW_TEST_MAIN(test_bw_button_holder)
#include "test_bw_button_holder.moc"

/*
 * Presses a true/false picture at chosen x positions and checks the answer the owning object then
 * holds: 0 for none, 1 for true, 2 for false. Each row of the data table gives the picture's
 * width, the earlier answer and the press, and the test runs once per row on a newly built object.
 * Pressing the half that is already chosen takes the answer back to 0.
 */
#include <QGraphicsScene>
#include <QPixmap>
#include "bw_test_main.h"

#include "answer_item_events.h"
#include "bw4editor/scene/bw_graphics_true_false_item.h"
#include "bw4editor/scene/bw_object.h"
#include "scene_fixtures.h"

using namespace scene_fixtures;
using namespace answer_item_events;

class test_bw_graphics_true_false_item : public QObject
{
    Q_OBJECT

private slots:
    void halves_answer_data();
    void halves_answer();
};

void test_bw_graphics_true_false_item::halves_answer_data()
{
    QTest::addColumn<int>("image_width");
    QTest::addColumn<int>("before");
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("after");
    QTest::newRow("49 of 100 is true") << 100 << 0 << 49.0 << 1;
    QTest::newRow("50 of 100 is false") << 100 << 0 << 50.0 << 2;
    // The position is rounded before it is compared: 49.5 becomes 50, which is no longer below the
    // middle of 100.
    QTest::newRow("49.5 rounds to the false half") << 100 << 0 << 49.5 << 2;
    QTest::newRow("true again clears") << 100 << 1 << 10.0 << 0;
    QTest::newRow("false after true") << 100 << 1 << 80.0 << 2;
    QTest::newRow("false again clears") << 100 << 2 << 99.0 << 0;
    QTest::newRow("true after false") << 100 << 2 << 0.0 << 1;
    QTest::newRow("49 of 101 is true") << 101 << 0 << 49.0 << 1;
    // The middle of an odd width is rounded down: 101 gives 50, so x = 50 is already false, where
    // a middle of 50.5 would make it true.
    QTest::newRow("50 of 101 is false") << 101 << 0 << 50.0 << 2;
}

void test_bw_graphics_true_false_item::halves_answer()
{
    QFETCH(int, image_width);
    QFETCH(int, before);
    QFETCH(double, x);
    shown_object shown(object_record(6));
    bw_object &object = shown.object;
    bw_graphics_true_false_item *item = object.preview_true_false_item;
    item->main_image = QPixmap(image_width, 40);
    object.answer_number = before;
    press(item, QPointF(x, 20));
    QTEST(object.answer_number, "after");
    QVERIFY(!object.selected);
    // The layout item's press answers nothing.
    object.answer_number = before;
    object.edit_true_false_item->main_image = QPixmap(image_width, 40);
    press(object.edit_true_false_item, QPointF(x, 20));
    QCOMPARE(object.answer_number, before);
}

BW_TEST_MAIN(test_bw_graphics_true_false_item)
#include "test_bw_graphics_true_false_item.moc"

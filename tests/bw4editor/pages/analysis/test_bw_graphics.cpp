#include <QDir>
#include <QGraphicsPixmapItem>
#include "bw_test_main.h"

#include "bw4editor/pages/analysis/bw_bar.h"
#include "bw4editor/pages/analysis/bw_graphics.h"
#include "bw_test.h"

// The bar-chart view: each bar's width and steps by its type, a bar of 0 %,
// the fade, the sample display with its logo, and clearing while bars run.
class test_bw_graphics : public QObject
{
    Q_OBJECT

private slots:
    void bar_widths_and_steps_data();
    void bar_widths_and_steps();
    void unknown_types_are_reported_per_step();
    void bars_fade_in();
    void sample_display_and_clearing();
};

void test_bw_graphics::bar_widths_and_steps_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("percentage");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("drawn");
    QTest::addColumn<int>("steps");
    QTest::addColumn<double>("last_scale");

    QTest::newRow("type 0 at once") << 300 << 98 << 0 << 294 << 0 << 0.0;
    // Whole-number division first: 250 / 100 is 2, so 66 pixels, not 82.5.
    QTest::newRow("type 1 fades at full width") << 250 << 33 << 1 << 66 << 0 << 0.0;
    QTest::newRow("type 3 grows in 295 steps") << 300 << 98 << 3 << 1 << 295 << 294.0;
    QTest::newRow("type 2 grows") << 100 << 50 << 2 << 1 << 51 << 50.0;
    QTest::newRow("type 6 turns and shears") << 200 << 10 << 6 << 1 << 21 << 20.0;
    // Nothing to grow: no step at the point 0 / 0.
    QTest::newRow("0 % takes no steps") << 300 << 0 << 3 << 1 << 0 << 0.0;
    QTest::newRow("0 % of type 4") << 300 << 0 << 4 << 1 << 0 << 0.0;
}

void test_bw_graphics::bar_widths_and_steps()
{
    QFETCH(int, width);
    QFETCH(int, percentage);
    QFETCH(int, type);
    QFETCH(int, drawn);
    QFETCH(int, steps);
    QFETCH(double, last_scale);
    // A step at a point outside the time line (0 / 0) is warned about.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    QGraphicsScene scene;
    auto *bar = new bw_bar(&scene, {20, 30, width, percentage, 60000, type}, Qt::red, QStringLiteral("Label"));
    QCOMPARE(bar->bar->rect(), QRectF(20, 30, drawn, 18));
    // A scaled bar keeps a one-pixel outline.
    QVERIFY(bar->bar->pen().isCosmetic());
    QCOMPARE(bar->percentage_item->toPlainText(), QString::number(percentage) + QStringLiteral(" %"));
    QCOMPARE(bar->percentage_item->pos(), QPointF(20 + width + 10, 30));
    QCOMPARE(bar->label_item->pos(), QPointF(20 - 120, 30));
    QCOMPARE(bar->bar->brush().color().alpha(), type == 0 ? 255 : 5);
    const auto scales = bar->animation->scaleList();
    QCOMPARE(int(scales.size()), steps);
    if (steps > 0) {
        QCOMPARE(scales.last().first, 1.0);
        QCOMPARE(scales.last().second.x(), last_scale);
        QCOMPARE(scales.first().first, 0.0);
    }
    QCOMPARE(scene.items().size(), 6);
}

void test_bw_graphics::unknown_types_are_reported_per_step()
{
    QGraphicsScene scene;
    for (int i = 0; i <= 10; ++i)
        QTest::ignoreMessage(QtWarningMsg, "Unhandled switch in bw_bar constructor: 9");
    auto *bar = new bw_bar(&scene, {0, 0, 100, 10, 60000, 9}, Qt::red, QStringLiteral("Odd"));
    QCOMPARE(bar->animation->scaleList().size(), 0);
    QCOMPARE(bar->bar->rect().width(), 1.0);
}

void test_bw_graphics::bars_fade_in()
{
    QGraphicsScene scene;
    auto *bar = new bw_bar(&scene, {0, 0, 200, 40, 0, 1}, Qt::blue, QStringLiteral("Fades"));
    QCOMPARE(bar->label_item->defaultTextColor().alpha(), 5);
    QTRY_COMPARE(bar->bar->brush().color().alpha(), 255);
    QCOMPARE(bar->label_item->defaultTextColor().alpha(), 255);
    QCOMPARE(bar->percentage_item->defaultTextColor().alpha(), 255);
    QVERIFY(!bar->fade_timer->isActive());
    QCOMPARE(bar->bar->rect().width(), 80.0);
}

void test_bw_graphics::sample_display_and_clearing()
{
    bw_graphics view(nullptr, QString());
    QCOMPARE(view.scene->sceneRect(), QRectF(-300, 0, 600, 600));
    view.display_logo();
    auto *logo = qgraphicsitem_cast<QGraphicsPixmapItem *>(view.scene->items().value(0));
    QVERIFY(logo);
    // The shipped logo, drawn by the build.
    QVERIFY(!logo->pixmap().isNull());
    QCOMPARE(logo->pos(), QPointF(10, 10));

    view.display_dummy_bars();
    const QList<bw_bar *> bars = view.scene->findChildren<bw_bar *>();
    QCOMPARE(bars.size(), 23);
    QCOMPARE(bars.at(3)->values, (QList<int>{0, 96, 300, 98, 600, 3}));
    QCOMPARE(bars.at(0)->bar->brush().color().rgb(), QColor(QStringLiteral("#ee4444")).rgb());
    QCOMPARE(bars.at(22)->bar->brush().color().rgb(), QColor(QStringLiteral("#44ee44")).rgb());
    QTRY_VERIFY(bars.at(0)->time_line->state() == QTimeLine::Running);
    // With BW_TEST_PICTURES set to a folder, the grown chart is kept there for a look.
    const QString pictures = qEnvironmentVariable("BW_TEST_PICTURES");
    if (!pictures.isEmpty()) {
        view.resize(700, 640);
        view.show();
        QTest::qWait(6500);
        QDir().mkpath(pictures);
        view.grab().save(pictures + QStringLiteral("/bar_chart.png"));
    }

    // Cleared while running: stopped before the items go, and quiet after.
    view.clear_scene();
    QVERIFY(view.scene->items().isEmpty());
    for (bw_bar *bar : bars) {
        QVERIFY(bar->cleared);
        QVERIFY(bar->time_line->state() == QTimeLine::NotRunning);
        QVERIFY(!bar->fade_timer || !bar->fade_timer->isActive());
        bar->draw_bar();
        bar->adjust_alpha();
    }
    // Each bar's own start, timed when it was made, comes after the clear: a
    // timer set now for the latest of them (and a coarse timer's slack) fires
    // after every one, and none of them started anything.
    int latest = 0;
    for (const bw_bar *bar : bars)
        latest = qMax(latest, bar->values.at(bw_bar::bv_delay));
    bool all_due = false;
    QTimer::singleShot(latest + latest / 20 + 1, Qt::PreciseTimer, &view, [&all_due] { all_due = true; });
    QTRY_VERIFY(all_due);
    QCOMPARE(view.scene->findChildren<bw_bar *>().size(), 23);
    for (const bw_bar *bar : bars) {
        QVERIFY(bar->time_line->state() == QTimeLine::NotRunning);
        QVERIFY(!bar->fade_timer || !bar->fade_timer->isActive());
    }
}

BW_TEST_MAIN(test_bw_graphics)
#include "test_bw_graphics.moc"

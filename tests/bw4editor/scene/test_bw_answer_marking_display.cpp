/*
 * Checks what the answer items show when they are marked: the score panel, the percentage, the
 * tick and the chosen answer. The item types are handled through one record of functions, which
 * make fills by way of view_of, so the same test body runs for every kind. A preview item has to
 * show its marks, while a layout item given the same calls must show none. The remaining tests
 * call show_answer and reset on the true/false item and the button themselves.
 */
#include <QBuffer>
#include <QGraphicsScene>
#include <QImage>
#include <QTemporaryDir>
#include "bw_test_main.h"
#include <functional>

#include "bw4editor/scene/bw_graphics_button_item.h"
#include "bw4editor/scene/bw_graphics_field_item.h"
#include "bw4editor/scene/bw_graphics_hotspot_item.h"
#include "bw4editor/scene/bw_graphics_menu_item.h"
#include "bw4editor/scene/bw_graphics_true_false_item.h"
#include "bw4editor/scene/bw_score.h"
#include "scene_fixtures.h"

using namespace scene_fixtures;

namespace {

// One answer item seen through its marking display members.
struct shown
{
    // Not owned here. The functions below hold the same pointer, so they may be called only while
    // the item lives, which is as long as the scene it is added to.
    QGraphicsItem *item = nullptr;
    std::function<void(QString)> tick;
    std::function<void(QString)> percentage;
    std::function<void(int, int, int, int, e_show_ps)> score;
    std::function<QGraphicsPixmapItem *()> tick_image;
    std::function<QGraphicsSimpleTextItem *()> label;
    std::function<bw_score *()> panel;
};

// The item types need no common base for this, just members of the same names; a type that lacks
// one of them does not compile.
template <typename T>
shown view_of(T *item)
{
    shown s;
    s.item = item;
    s.tick = [item](QString n) { item->show_tick_cross(n); };
    s.percentage = [item](QString t) { item->display_percentage(t); };
    s.score = [item](int a, int b, int c, int d, e_show_ps p) { item->display_score(a, b, c, d, p); };
    // The members are read at each call and not once here, because a label or panel may be made
    // only when there is something to show. A pointer copied now could stay null.
    s.tick_image = [item] { return item->tick_cross; };
    s.label = [item] { return item->percentage_text; };
    s.panel = [item] { return item->score_panel; };
    return s;
}

s_style style_in(const QString &folder)
{
    s_style style;
    style.folder = folder + QLatin1Char('/');
    return style;
}

shown make(const QString &kind, const s_style &style, bool layout_view)
{
    const QString id = object_id(1);
    if (kind == QLatin1String("button")) {
        auto *item = new bw_graphics_button_item(nullptr, id, object_record(bwob_button), style, 1,
                                                 QString(), layout_view, false);
        // The style folder has no button pictures, so the width is set by hand. The place of the
        // score panel depends on it.
        item->setPixmap(QPixmap(30, 12));
        return view_of(item);
    }
    if (kind == QLatin1String("true_false")) {
        auto *item = new bw_graphics_true_false_item(nullptr, id, object_record(bwob_true_false), style,
                                                     1, QString(), layout_view, false);
        item->setPixmap(QPixmap(30, 12));
        return view_of(item);
    }
    // These kinds take their size from the record, 150 x 40. A name that is none of the others
    // ends up as a field.
    const QString record = object_record(kind == QLatin1String("hotspot") ? bwob_hotspot
                                         : kind == QLatin1String("menu") ? bwob_menu
                                                                          : bwob_field,
                                         0, 0, 150, 40);
    if (kind == QLatin1String("hotspot"))
        return view_of(new bw_graphics_hotspot_item(nullptr, id, record, style, 1, QString(),
                                                    layout_view, false));
    if (kind == QLatin1String("menu"))
        return view_of(
            new bw_graphics_menu_item(nullptr, id, record, style, 1, QString(), layout_view, false));
    return view_of(
        new bw_graphics_field_item(nullptr, id, record, style, 1, QString(), layout_view, false));
}

// A 7 x 6 "tick" image in the style folder.
bool write_tick(const QTemporaryDir &folder)
{
    // The size 7 x 6 is used for nothing else, so finding it later proves that this file was
    // loaded. The item is asked for tick and has to find tick.png in the style folder.
    QImage tick(7, 6, QImage::Format_RGB32);
    tick.fill(Qt::green);
    return tick.save(folder.filePath(QStringLiteral("tick.png")));
}

}  // namespace

class test_bw_answer_marking_display : public QObject
{
    Q_OBJECT
private slots:
    void preview_item_shows_its_marks_data();
    void preview_item_shows_its_marks();
    void layout_item_shows_nothing_data();
    void layout_item_shows_nothing();
    void true_false_answer_from_marks_data();
    void true_false_answer_from_marks();
    void button_answer_and_reset();
};

void test_bw_answer_marking_display::preview_item_shows_its_marks_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("panel_x");  // beside the item: its width + 44
    QTest::addColumn<int>("label_y");
    // The pictures are 30 wide, so the panel stands at 30 + 44 = 74; the kinds sized by their
    // record give 150 + 44 = 194.
    QTest::newRow("button") << "button" << 74 << -5;
    QTest::newRow("true_false") << "true_false" << 74 << -5;
    QTest::newRow("hotspot") << "hotspot" << 194 << -5;
    QTest::newRow("menu") << "menu" << 194 << -10;
    QTest::newRow("field") << "field" << 194 << -10;
}

void test_bw_answer_marking_display::preview_item_shows_its_marks()
{
    QFETCH(QString, kind);
    QFETCH(int, panel_x);
    QFETCH(int, label_y);
    QTemporaryDir folder;
    QVERIFY(write_tick(folder));
    QGraphicsScene scene;
    shown s = make(kind, style_in(folder.path()), false);
    scene.addItem(s.item);

    s.score(150, -50, 100, 5000, e_show_ps(4));
    QVERIFY(s.panel());
    QVERIFY(s.panel()->isVisible());
    // A second call with another mode, so the place is checked on an item that already has its
    // panel.
    s.score(150, -50, 100, 5000, e_show_ps(2));
    QCOMPARE(s.panel()->pos(), QPointF(panel_x, -12));

    s.percentage(QStringLiteral("50.00"));
    QVERIFY(s.label());
    QCOMPARE(s.label()->text(), QStringLiteral("50.00"));
    QCOMPARE(s.label()->pos().y(), double(label_y));

    s.tick(QStringLiteral("tick"));
    QVERIFY(s.tick_image()->isVisible());
    QCOMPARE(s.tick_image()->pixmap().size(), QSize(7, 6));
}

void test_bw_answer_marking_display::layout_item_shows_nothing_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"button", "true_false", "hotspot", "menu", "field"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void test_bw_answer_marking_display::layout_item_shows_nothing()
{
    QFETCH(QString, kind);
    QTemporaryDir folder;
    QVERIFY(write_tick(folder));
    QGraphicsScene scene;
    shown s = make(kind, style_in(folder.path()), true);
    scene.addItem(s.item);
    // The same calls as for the preview item, with the tick file present, so being in the layout
    // is the only reason for nothing to appear.
    s.score(150, -50, 100, 5000, e_show_ps(2));
    s.percentage(QStringLiteral("50.00"));
    s.tick(QStringLiteral("tick"));
    QVERIFY(!s.panel());
    QVERIFY(!s.label());
    // The tick's item may exist as long as it is hidden, but the panel and the label must not have
    // been made at all.
    QVERIFY(!s.tick_image() || !s.tick_image()->isVisible());
}

void test_bw_answer_marking_display::true_false_answer_from_marks_data()
{
    QTest::addColumn<int>("not_selected");
    QTest::addColumn<int>("true_mark");
    QTest::addColumn<int>("false_mark");
    QTest::addColumn<bool>("true_shown");
    QTest::addColumn<bool>("false_shown");
    // The higher of the two marks is shown, true if they are equal, but only if it is above the
    // mark for no answer. So 0, 100, 100 shows true, 100, 100, 100 shows neither, and 50, 0, 100
    // shows false.
    QTest::newRow("true wins a tie") << 0 << 100 << 100 << true << false;
    QTest::newRow("nothing above not selected") << 100 << 100 << 100 << false << false;
    QTest::newRow("false higher") << 0 << 50 << 100 << false << true;
    QTest::newRow("only false above") << 50 << 0 << 100 << false << true;
}

void test_bw_answer_marking_display::true_false_answer_from_marks()
{
    QFETCH(int, not_selected);
    QFETCH(int, true_mark);
    QFETCH(int, false_mark);
    QFETCH(bool, true_shown);
    QFETCH(bool, false_shown);
    QGraphicsScene scene;
    // No style is needed: isVisible tells whether a state is switched on, even when it has no
    // picture to draw.
    auto *item = new bw_graphics_true_false_item(nullptr, object_id(1), object_record(bwob_true_false),
                                                 s_style(), 1, QString(), false, false);
    scene.addItem(item);
    // With three arguments the answer is worked out from the marks for not selected, true and
    // false, in that order.
    item->show_answer(not_selected, true_mark, false_mark);
    QCOMPARE(item->true_chosen_image->isVisible(), true_shown);
    QCOMPARE(item->false_chosen_image->isVisible(), false_shown);
    // Both states have to be off afterwards, whichever of them the row had switched on.
    item->reset();
    QVERIFY(!item->true_chosen_image->isVisible());
    QVERIFY(!item->false_chosen_image->isVisible());
}

void test_bw_answer_marking_display::button_answer_and_reset()
{
    QGraphicsScene scene;
    auto *item = new bw_graphics_button_item(nullptr, object_id(1), object_record(bwob_button), s_style(),
                                             1, QString(), false, false);
    scene.addItem(item);
    // The chosen state is seen switched on first, so that its absence after reset means something.
    item->show_answer(true);
    QVERIFY(item->selected_image->isVisible());
    item->reset();
    QVERIFY(!item->selected_image->isVisible());
}

BW_TEST_MAIN(test_bw_answer_marking_display)
#include "test_bw_answer_marking_display.moc"

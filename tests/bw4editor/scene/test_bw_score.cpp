/*
 * Checks the geometry, texts and colours of the bw_score panel and the bw_marking_display
 * functions that put scores, percentages and tick or cross images on items. Panels and items are
 * built without a scene, since their positions and rectangles can be read directly, and a call to
 * display or show_tick_cross is followed by reading the children it left. Marks are passed in
 * hundredths, and so are percentages: 5000 means 50 %. Files for the tick tests are written to
 * temporary folders, and message boxes are answered by question_answerer.
 */
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QTemporaryDir>
#include "bw_test_main.h"

#include "bw4editor/scene/bw_score.h"
#include "bw4editor/widgets/bw_picture_decode.h"
#include "image_fixtures.h"
#include "bw_test.h"
#include "bw_test_pictures.h"
#include "bw_test_questions.h"

// A slot whose name ends in _data supplies the rows for the slot of the same name without it; Qt
// Test runs the latter once for each row.
class test_bw_score : public QObject
{
    Q_OBJECT

private slots:
    void item_panel_places_data();
    void item_panel_places();
    void bar_follows_the_percentage_data();
    void bar_follows_the_percentage();
    void numbers_have_two_decimals();
    void overall_panel_places_data();
    void overall_panel_places();
    void percentage_box_follows_the_text();
    void layout_item_shows_nothing();
    void tick_lookup_prefers_gif_data();
    void tick_lookup_prefers_gif();
    void missing_tick_asks_and_shows_nothing();
    void a_tick_is_held_to_its_room_data();
    void a_tick_is_held_to_its_room();
};

void test_bw_score::item_panel_places_data()
{
    QTest::addColumn<int>("placement");
    QTest::addColumn<QPointF>("place");
    // The item is 200 x 50 and the panel 80 x 18. To the right it starts at 200 + 44 = 244, and to
    // the left at -(80 + 44) = -124, so the gap is 44 on both sides. Below it starts at 50 + 14 =
    // 64; above, its lower edge is at -38 + 18 = -20.
    QTest::newRow("right") << int(ps_score_right) << QPointF(244, -12);
    QTest::newRow("below") << int(ps_score_below) << QPointF(0, 64);
    QTest::newRow("above") << int(ps_score_above) << QPointF(0, -38);
    QTest::newRow("left") << int(ps_score_left) << QPointF(-124, -12);
}

void test_bw_score::item_panel_places()
{
    QFETCH(int, placement);
    QFETCH(QPointF, place);
    QGraphicsRectItem item(0, 0, 200, 50);
    bw_score panel(&item, false);
    // A new panel is hidden, so the visibility checked at the end has to come from display.
    QVERIFY(!panel.isVisible());
    panel.display(100, 0, 50, 5000, QString(), QStringLiteral("Score"), 200, 50,
                  e_show_ps(placement));
    QCOMPARE(panel.pos(), place);
    // The published page's panel when the style names no size.
    QCOMPARE(panel.rect(), QRectF(0, 0, 80, 18));
    QVERIFY(panel.isVisible());
}

void test_bw_score::bar_follows_the_percentage_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<int>("percent");
    QTest::addColumn<qreal>("bar");
    // The bar fills the panel's width less 1, cut to a whole number: 79 * 0.5 = 39.5 gives 39, and
    // 10000 gives the whole 79.
    QTest::newRow("half") << QString() << 5000 << qreal(39);
    QTest::newRow("all") << QString() << 10000 << qreal(79);
    QTest::newRow("none") << QString() << 0 << qreal(0);
    // With a width of 1 nothing is left for the bar, so even full marks give 0.
    QTest::newRow("one wide") << "<score><width>1</width></score>" << 10000 << qreal(0);
    // (301 - 1) * 0.25 = 75, which shows that the style's width is used in place of the default.
    QTest::newRow("wide") << "<score><width>301</width><height>9</height></score>" << 2500
                          << qreal(75);
}

void test_bw_score::bar_follows_the_percentage()
{
    QFETCH(QString, style);
    QFETCH(int, percent);
    QFETCH(qreal, bar);
    bw_score panel(nullptr, false);
    panel.display(100, 0, 50, percent, style, QString(), 10, 10, ps_score_right);
    QCOMPARE(panel.bar->rect().width(), bar);
    // The height is reduced by 1 as well: 17 in a panel 18 high, 8 in the row with height 9.
    QCOMPARE(panel.bar->rect().height(), panel.rect().height() - 1);
}

void test_bw_score::numbers_have_two_decimals()
{
    bw_score panel(nullptr, false);
    const QString style = QStringLiteral("<score><font_colour>00ff00</font_colour>"
                                         "<shade_colour>0000ff</shade_colour></score>");
    // From -50 to 150 is a range of 200, and a score of 100 lies 150 above the lower end, hence
    // 7500 for 75 %. The negative minimum checks that the sign survives the division by 100.
    panel.display(150, -50, 100, 7500, style, QStringLiteral("Score"), 10, 10, ps_score_right);
    QCOMPARE(panel.maximum_text->text(), QStringLiteral("1.50"));
    QCOMPARE(panel.minimum_text->text(), QStringLiteral("-0.50"));
    QCOMPARE(panel.score_text->text(), QStringLiteral("Score 1.00"));
    // The maximum stands 4 to the right of the panel, 80 + 4 = 84, and the minimum to its left;
    // both are relative to the panel, their parent.
    QCOMPARE(panel.maximum_text->pos(), QPointF(84, -3));
    QCOMPARE(panel.minimum_text->pos(), QPointF(-25, -3));
    QCOMPARE(panel.score_text->pos(), QPointF(3, 21));
    QCOMPARE(panel.score_text->font().pixelSize(), 10);
    QCOMPARE(panel.score_text->brush().color(), QColor(Qt::green));
    QCOMPARE(panel.shade->brush().color(), QColor(Qt::blue));
    // The shade reaches 40 past the panel on both sides, 40 + 80 + 40 = 160, and from 5 above it
    // to 15 below: 5 + 18 + 15 = 38. This makes room for the numbers and the score text.
    QCOMPARE(panel.shade->rect(), QRectF(-40, -5, 160, 38));
    // A second display reuses the children.
    QGraphicsRectItem *bar = panel.bar;
    panel.display(150, -50, 0, 0, style, QStringLiteral("Score"), 10, 10, ps_score_right);
    QCOMPARE(panel.bar, bar);
    // The count would grow beyond five if the second display had added shade, bar or texts again.
    QCOMPARE(panel.childItems().size(), 5);
}

void test_bw_score::overall_panel_places_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<int>("width");
    QTest::addColumn<QPointF>("place");
    // The places fit a panel 100 wide in an area 600 high: centred, (800 - 100) / 2 = 350; at the
    // right, 800 - 100 - 37 = 663; at the bottom, 600 - 37 = 563.
    QTest::newRow("absent: bottom centre") << QString() << 800 << QPointF(350, 563);
    QTest::newRow("top left") << "<score><overall_position>1</overall_position></score>" << 800
                              << QPointF(37, 17);
    QTest::newRow("top right") << "<score><overall_position>2</overall_position></score>" << 800
                               << QPointF(663, 17);
    QTest::newRow("bottom right") << "<score><overall_position>4</overall_position></score>"
                                  << 800 << QPointF(663, 563);
    QTest::newRow("other: bottom left") << "<score><overall_position>3</overall_position></score>"
                                        << 800 << QPointF(37, 563);
    // (801 - 100) / 2 is 350.5, and the half is dropped, so the place equals that for 800.
    QTest::newRow("odd width truncates") << QString() << 801 << QPointF(350, 563);
}

void test_bw_score::overall_panel_places()
{
    QFETCH(QString, style);
    QFETCH(int, width);
    QFETCH(QPointF, place);
    bw_score panel(nullptr, true);
    // The height of the area is not an argument of display, so it has to be set before the call;
    // the bottom rows depend on it.
    panel.area_height = 600;
    // The side is fixed at left for all rows, and yet the place changes with the style: the
    // overall panel goes by overall_position alone.
    panel.display(100, 0, 50, 5000, style, QStringLiteral("Total"), width, 0, ps_score_left);
    QCOMPARE(panel.pos(), place);
    // Here the minimum is 30 to the left where a panel beside an item has 25, and the score text
    // keeps the default font where that one is set to 10 pixels.
    QCOMPARE(panel.minimum_text->pos(), QPointF(-30, -3));
    QCOMPARE(panel.score_text->font(), QFont());
}

void test_bw_score::percentage_box_follows_the_text()
{
    QGraphicsRectItem item(0, 0, 80, 30);
    // Both pointers start as null and are filled in by the first call; the second call gets them
    // back and changes the same label and box.
    QGraphicsSimpleTextItem *label = nullptr;
    QGraphicsRectItem *box = nullptr;
    const bw_string style(QStringLiteral("<score><shade_colour>ff0000</shade_colour></score>"));
    bw_marking_display::display_percentage(&item, false, label, box, QStringLiteral("5.00"),
                                           style, QPointF(85, -5));
    QVERIFY(label && box);
    QCOMPARE(label->pos(), QPointF(85, -5));
    // Taken before the second call, which resizes this same box.
    const qreal short_width = box->rect().width();
    bw_marking_display::display_percentage(&item, false, label, box, QStringLiteral("100.00 %"),
                                           style, QPointF(85, -5));
    // The box is the label's rectangle with 1 added on each side, so it has to be set again after
    // the text changes.
    QCOMPARE(box->rect(), label->boundingRect().adjusted(-1, -1, 1, 1));
    QVERIFY(box->rect().width() > short_width);
    QCOMPARE(box->brush().color(), QColor(Qt::red));
}

void test_bw_score::layout_item_shows_nothing()
{
    QGraphicsRectItem item(0, 0, 80, 30);
    bw_score *panel = nullptr;
    QGraphicsSimpleTextItem *label = nullptr;
    QGraphicsRectItem *box = nullptr;
    // The second argument is true for an item on the layout. The pointers must then stay null and
    // no child may be added, although valid marks are passed.
    bw_marking_display::display_score(&item, true, panel, 100, 0, 50, 5000, bw_string(),
                                      QString(), 80, 30, ps_score_right);
    bw_marking_display::display_percentage(&item, true, label, box, QStringLiteral("1"),
                                           bw_string(), QPointF());
    QVERIFY(!panel && !label && !box);
    QVERIFY(item.childItems().isEmpty());
}

void test_bw_score::tick_lookup_prefers_gif_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("found");
    QTest::newRow("png only") << QStringList{"tick.png"} << "tick.png";
    // The file that should lose is written first in both rows with two files, so the result cannot
    // come from the order of writing.
    QTest::newRow("gif and png") << QStringList{"tick.png", "tick.gif"} << "tick.gif";
    QTest::newRow("png before jpg") << QStringList{"tick.jpg", "tick.png"} << "tick.png";
    QTest::newRow("jpg") << QStringList{"tick.jpg"} << "tick.jpg";
}

void test_bw_score::tick_lookup_prefers_gif()
{
    QFETCH(QStringList, files);
    QFETCH(QString, found);
    QTemporaryDir folder;
    for (const QString &name : files)
        QVERIFY(image_fixtures::write(folder.filePath(name), image_fixtures::png(4, 4)));
    bw_string log;
    // The folder is passed with a slash at its end, as tick_cross_file puts the name straight
    // after it.
    QCOMPARE(bw_marking_display::tick_cross_file(folder.path() + QLatin1Char('/'),
                                                 QStringLiteral("tick"), log),
             folder.filePath(found));
}

void test_bw_score::missing_tick_asks_and_shows_nothing()
{
    QTemporaryDir folder;
    QVERIFY(image_fixtures::write(folder.filePath("cross.png"), image_fixtures::png(6, 5)));
    s_style style;
    style.folder = folder.path() + QLatin1Char('/');
    bw_string settings(QStringLiteral("<application_title>Editor</application_title>"
                                      "<ob_graphic_menu><tick_cross_missing>No image:"
                                      "</tick_cross_missing></ob_graphic_menu>"));
    QGraphicsRectItem item(0, 0, 80, 30);
    QGraphicsPixmapItem image(&item);
    // Hidden at first, so that a visible image later proves that show_tick_cross found a file and
    // showed it.
    image.hide();
    bw_test::question_answerer answers(QMessageBox::Ok);
    bw_picture_share share;
    bw_marking_display::show_tick_cross(false, &image, style, settings,
                                        QStringLiteral("ob_graphic_menu"), QStringLiteral("tick"),
                                        item.boundingRect(), nullptr, share);
    QCOMPARE(answers.asked.size(), 1);
    QCOMPARE(answers.asked.first().title, QStringLiteral("Editor"));
    // The question joins the text from the settings, a space and the name of the image that was
    // looked for.
    QCOMPARE(answers.asked.first().text, QStringLiteral("No image: tick"));
    QVERIFY(!image.isVisible());
    bw_marking_display::show_tick_cross(false, &image, style, settings,
                                        QStringLiteral("ob_graphic_menu"),
                                        QStringLiteral("cross"), item.boundingRect(), nullptr, share);
    // Still one question: finding the cross asks nothing.
    QCOMPARE(answers.asked.size(), 1);
    QVERIFY(image.isVisible());
    QCOMPARE(image.pixmap().size(), QSize(6, 5));
    const QRectF bounds = item.boundingRect();
    // The bounding rectangle includes half the pen width on each side, so it is 81 x 31 for this
    // 80 x 30 item and the image lands at 76, 11.
    QCOMPARE(image.pos(), QPointF(bounds.width() - 5, bounds.height() - 20));
}

void test_bw_score::a_tick_is_held_to_its_room_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<qint64>("room");
    QTest::addColumn<QString>("refusal");  // empty where the tick shows
    const QByteArray tick = image_fixtures::png(6, 5);
    // The room an image takes is counted from its decoded pixels, 30 here, times bytes_per_pixel,
    // and not from the size of the file.
    const qint64 tick_bytes = 6 * 5 * bw_picture_decode::bytes_per_pixel;
    QTest::newRow("fits the room") << tick << tick_bytes << QString();
    // One byte less than needed is refused, so the limit itself still fits and the pair of rows
    // pins down the boundary.
    QTest::newRow("a byte past the room") << tick << tick_bytes - 1
                                          << "pass what is left for the pictures shown with it";
    // The third row has the greatest room there is for a screen, so the refusal must come from the
    // limit on one picture and not from a lack of room.
    QTest::newRow("declares 20000 x 20000") << bw_test::png_declaring(20000, 20000)
                                            << bw_picture_decode::most_screen_bytes
                                            << "pass the limit of one picture";
}

void test_bw_score::a_tick_is_held_to_its_room()
{
    QFETCH(QByteArray, file);
    QFETCH(qint64, room);
    QFETCH(QString, refusal);
    // Gives the test a home folder of its own with an editor log, from which the reason for a
    // refusal is read at the end.
    bw_test::fresh_home home;
    home.create_editor_log();
    QTemporaryDir folder;
    QVERIFY(image_fixtures::write(folder.filePath("tick.png"), file));
    s_style style;
    style.folder = folder.path() + QLatin1Char('/');
    bw_string settings;
    QGraphicsRectItem item(0, 0, 80, 30);
    QGraphicsPixmapItem image(&item);
    image.hide();
    bw_picture_budget budget(room);
    bw_picture_share share;
    bw_marking_display::show_tick_cross(false, &image, style, settings, QStringLiteral("ob_graphic_menu"),
                                        QStringLiteral("tick"), item.boundingRect(), &budget, share);
    QCOMPARE(image.isVisible(), refusal.isEmpty());
    // A tick that is shown uses up the room exactly, since the one accepted row offers just its
    // size; a refused tick must leave the budget untouched for other pictures.
    QCOMPARE(budget.used_bytes(), refusal.isEmpty() ? room : 0);
    if (!refusal.isEmpty())
        QVERIFY(home.read_editor_log().contains(refusal));
}

BW_TEST_MAIN(test_bw_score)
#include "test_bw_score.moc"

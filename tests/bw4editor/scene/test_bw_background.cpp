/*
 * Checks how a screen's background draws its fill, picks and places an image from a style folder,
 * labels the screen and handles the rubber band. init() builds a fresh home with a log, an empty
 * style folder and a scene for each test; make() then puts a background into that scene. Image
 * files have to be in the folder before update_style() is called, as that call does the loading.
 * With a screen attached, discarded items leave the scene at once but wait in the screen's
 * items_to_remove until the event loop runs, which is why some tests poll for an empty list.
 */
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>
#include <QTemporaryDir>
#include "bw_test_main.h"

#include "bw4editor/scene/bw_background.h"
#include "bw4editor/scene/bw_screen.h"
#include "bw_test.h"
#include "bw_test_pictures.h"
#include "bw_test_tips.h"

namespace {
// The tests count this text in the log, so it has to match the logged warning letter for letter.
const char *const damaged_warning =
    "Background image found, but failed to load. Could be a faulty image: ";

// The content is PNG whatever the file is called. Tests that write a .jpg or .gif this way
// therefore rely on the format being read from the content and not from the name.
bool write_image(const QString &path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    return image.save(path, "PNG");
}

// Uses one point for both item and scene coordinates, which agree for an item placed at the
// scene's origin.
void send_mouse(QGraphicsScene &scene, QGraphicsItem *item, QEvent::Type type, QPointF at)
{
    QGraphicsSceneMouseEvent event(type);
    event.setPos(at);
    event.setScenePos(at);
    event.setButton(Qt::LeftButton);
    // buttons() tells what is still held after the event, so a release reports none even though
    // button() names the left one.
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    scene.sendEvent(item, &event);
}
}  // namespace

class test_bw_background : public QObject
{
    Q_OBJECT

    bw_test::fresh_home *home = nullptr;
    QTemporaryDir *styles = nullptr;
    QGraphicsScene *scene = nullptr;
    // The scene owns the background once it is added and deletes it in cleanup(). Tests that
    // attach a local bw_screen delete the background themselves, before that screen goes out of
    // scope.
    bw_background *background = nullptr;

    // The background the screen makes for a 400 by 300 screen.
    void make(bw_screen *screen = nullptr, bool editable = false)
    {
        // The size is that of the screen plus 1 on each side. The top given here is -16, but the
        // finished rectangle starts at -1, as rectangle_and_fill checks.
        background = new bw_background(screen, QRectF(-1, -16, 402, 302), editable);
        background->add_to_scene(scene);
    }

private slots:
    void init();
    void cleanup();
    void rectangle_and_fill();
    void damaged_image_falls_back_to_the_next();
    void an_image_past_one_pictures_limit_falls_back_to_the_next();
    void image_placement_data();
    void image_placement();
    void style_without_image_removes_the_old_one();
    void image_stays_inside_the_style_folder();
    void label_data();
    void label();
    void a_long_reference_is_cut_short_inside_the_screen_data();
    void a_long_reference_is_cut_short_inside_the_screen();
    void removed_and_put_back_once();
    void rubber_band_lives_from_press_to_release();
};

void test_bw_background::init()
{
    home = new bw_test::fresh_home;
    home->create_editor_log();
    styles = new QTemporaryDir;
    scene = new QGraphicsScene(0, -15, 400, 300);
}

void test_bw_background::cleanup()
{
    // Takes a background that is still in the scene with it. One that a test has already deleted
    // left the scene in its destructor, so it is not deleted twice.
    delete scene;
    delete styles;
    delete home;
    background = nullptr;
}

void test_bw_background::rectangle_and_fill()
{
    make();
    QCOMPARE(background->rect(), QRectF(-1, -1, 402, 302));
    background->update_style(QString(), "<background><colour>12ab34</colour></background>");
    QCOMPARE(background->brush().color(), QColor("#12ab34"));
    // Three digits are not accepted as a colour, and the earlier fill must not linger: the brush
    // ends up empty.
    background->update_style(QString(), "<background><colour>fff</colour></background>");
    QCOMPARE(background->brush().style(), Qt::NoBrush);
}

void test_bw_background::damaged_image_falls_back_to_the_next()
{
    QFile damaged(styles->filePath("background.jpg"));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("not an image");
    damaged.close();
    QVERIFY(write_image(styles->filePath("background.png"), 30, 20));
    make();
    // The jpg is tried before the png, so the damaged file is met first and logged once. Position
    // 1 keeps an image at its own size, which lets the pixmap size tell which file was loaded.
    background->update_style(styles->path() + "/", "<background><position>1</position></background>");
    QVERIFY(background->image);
    QCOMPARE(background->image->pixmap().size(), QSize(30, 20));
    QCOMPARE(home->read_editor_log().count(damaged_warning), 1);
    QVERIFY(home->read_editor_log().contains(styles->path() + "/background.jpg"));

    // A good jpg wins over the png.
    QVERIFY(write_image(styles->filePath("background.jpg"), 50, 40));
    background->update_style(styles->path() + "/", "<background><position>1</position></background>");
    QCOMPARE(background->image->pixmap().size(), QSize(50, 40));
}

void test_bw_background::an_image_past_one_pictures_limit_falls_back_to_the_next()
{
    QVERIFY(bw_test::write_file(styles->filePath("background.jpg"), bw_test::png_declaring(20000, 20000)));
    QVERIFY(write_image(styles->filePath("background.png"), 30, 20));
    make();
    // A picture over the size limit is handled like a damaged one: the same warning with the limit
    // as its reason, then the png gets its turn.
    background->update_style(styles->path() + "/", "<background><position>1</position></background>");
    QVERIFY(background->image);
    QCOMPARE(background->image->pixmap().size(), QSize(30, 20));
    const QString log = home->read_editor_log();
    QCOMPARE(log.count(damaged_warning), 1);
    QVERIFY(log.contains(QStringLiteral("pass the limit of one picture")));
}

void test_bw_background::image_placement_data()
{
    QTest::addColumn<QString>("position");
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QPointF>("place");
    QTest::addColumn<QSize>("size");
    // The background is 402 by 302.
    QTest::newRow("1") << "1" << QSize(30, 20) << QPointF(4, 4) << QSize(30, 20);
    // Corner images keep 4 clear of the edges: 402 - 30 - 4 = 368 across and, for positions 3 and
    // 4, 302 - 20 - 4 = 278 down.
    QTest::newRow("2") << "2" << QSize(30, 20) << QPointF(368, 4) << QSize(30, 20);
    QTest::newRow("3") << "3" << QSize(30, 20) << QPointF(4, 278) << QSize(30, 20);
    QTest::newRow("4") << "4" << QSize(30, 20) << QPointF(368, 278) << QSize(30, 20);
    // The centred places fit half the spare room less 2, with the fraction dropped towards zero:
    // (402 - 31) / 2 - 2 = 183.5 gives 183, and in the next row (302 - 401) / 2 - 2 = -51.5 gives
    // -51. An image larger than the screen is not shrunk.
    QTest::newRow("5") << "5" << QSize(31, 21) << QPointF(183, 138) << QSize(31, 21);
    QTest::newRow("5 larger") << "5" << QSize(500, 401) << QPointF(-51, -51) << QSize(500, 401);
    // Position 7, a negative position and a missing one all stretch the image to 401 by 301 from
    // 0, 0, without keeping its proportions.
    QTest::newRow("7") << "7" << QSize(30, 20) << QPointF(0, 0) << QSize(401, 301);
    QTest::newRow("negative") << "-2" << QSize(30, 20) << QPointF(0, 0) << QSize(401, 301);
    QTest::newRow("missing") << "" << QSize(30, 20) << QPointF(0, 0) << QSize(401, 301);
}

void test_bw_background::image_placement()
{
    QFETCH(QString, position);
    QFETCH(QSize, image);
    QFETCH(QPointF, place);
    QFETCH(QSize, size);
    QVERIFY(write_image(styles->filePath("background.gif"), image.width(), image.height()));
    make();
    // The folder is passed without a closing slash here and with one in the tests above, so both
    // forms have to work. An empty position sends no style at all.
    background->update_style(styles->path(), position.isEmpty() ? QString()
                                                : "<background><position>" + position
                                                      + "</position></background>");
    QVERIFY(background->image);
    QCOMPARE(background->image->pos(), place);
    QCOMPARE(background->image->pixmap().size(), size);
    QCOMPARE(background->image->parentItem(), background);
}

void test_bw_background::style_without_image_removes_the_old_one()
{
    QVERIFY(write_image(styles->filePath("background.png"), 30, 20));
    // The background needs a screen here, because the discarded image is handed to that screen's
    // items_to_remove.
    bw_screen screen(nullptr, "<bwid>s</bwid>", QString(), QString(), scene, nullptr, "x", false);
    make(&screen);
    background->update_style(styles->path(), QString());
    QVERIFY(background->image);
    QTemporaryDir empty;
    background->update_style(empty.path(), QString());
    QVERIFY(!background->image);
    QCOMPARE(screen.items_to_remove.size(), 1);
    // The old image must be out of the scene straight away, while its deletion waits for the event
    // loop that QTRY_VERIFY runs.
    QVERIFY(!screen.items_to_remove.first()->scene());
    QTRY_VERIFY(screen.items_to_remove.isEmpty());
    // A folder without an image is an ordinary case and must not be logged as a damaged one.
    QCOMPARE(home->read_editor_log().count(damaged_warning), 0);
    delete background;
}

void test_bw_background::image_stays_inside_the_style_folder()
{
    QTemporaryDir outside;
    QVERIFY(write_image(outside.filePath("background.png"), 30, 20));
    // The link has a name that would be picked and leads to a good image, so the one ground for
    // leaving it out is that its target lies outside the folder.
    QVERIFY(QFile::link(outside.filePath("background.png"), styles->filePath("background.jpg")));
    make();
    background->update_style(styles->path(), QString());
    QVERIFY(!background->image);
    // No folder is no folder, not the current one.
    QTemporaryDir current;
    QVERIFY(write_image(current.filePath("background.png"), 30, 20));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(current.path()));
    background->update_style(QString(), QString());
    // The old directory is restored before the check, because a failing QVERIFY returns at once
    // and would leave later tests in the temporary folder.
    QDir::setCurrent(before);
    QVERIFY(!background->image);
}

void test_bw_background::label_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<qreal>("left");
    QTest::addColumn<bool>("bold");
    QTest::newRow("missing keys") << "" << true << qreal(10) << false;
    QTest::newRow("hidden") << "<display>0</display>" << false << qreal(10) << false;
    // The offset is added to the usual left of 10, giving 15. Without a position the label stands
    // where position 1 puts it.
    QTest::newRow("1 offset") << "<position>1</position><position_x_offset>5</position_x_offset>"
                                 "<position_y_offset>-3</position_y_offset>"
                              << true << qreal(15) << false;
    QTest::newRow("2") << "<position>2</position><font_bold>1</font_bold>" << true << qreal(322) << true;
    QTest::newRow("3") << "<position>3</position>" << true << qreal(10) << false;
    QTest::newRow("4") << "<position>4</position>" << true << qreal(322) << false;
}

void test_bw_background::label()
{
    QFETCH(QString, style);
    QFETCH(bool, visible);
    QFETCH(qreal, left);
    QFETCH(bool, bold);
    make();
    background->update_style(QString(), "<screen_reference>" + style
                                            + "<font_size>11</font_size><font_colour>#102030</"
                                              "font_colour></screen_reference>");
    QVERIFY(background->label);
    background->set_label_text(QStringLiteral("Q1 Start"));
    QCOMPARE(background->label->scene(), scene);
    // One of a pair of fixed heights: the label at 199 stays beneath the rubber band, which is at
    // 201.
    QCOMPARE(background->label->zValue(), 199.0);
    QCOMPARE(background->label->isVisible(), visible);
    QCOMPARE(background->label->pos().x(), left);
    // The reference stands in the strip above the screen, clear of its edge.
    const QRectF label = background->label->sceneBoundingRect();
    QVERIFY2(label.bottom() < background->rect().top(), qPrintable(QString::number(label.bottom())));
    QCOMPARE(background->label->font().bold(), bold);
    QCOMPARE(background->label->font().pointSize(), 11);
    QCOMPARE(background->label->brush().color(), QColor("#102030"));
}

void test_bw_background::a_long_reference_is_cut_short_inside_the_screen_data()
{
    QTest::addColumn<QString>("style");
    QTest::newRow("left") << "<position>1</position>";
    QTest::newRow("left, offset") << "<position>3</position><position_x_offset>12</position_x_offset>";
    QTest::newRow("right") << "<position>2</position>";
    QTest::newRow("right, offset") << "<position>4</position><position_x_offset>-8</position_x_offset>";
}

// However long the content's name, the reference keeps inside the screen's
// width, with the screen's number at its end, and its tip says it whole; a
// short one stands whole, with no tip.
void test_bw_background::a_long_reference_is_cut_short_inside_the_screen()
{
    QFETCH(QString, style);
    make();
    background->update_style(QString(), "<screen_reference>" + style + "<font_size>11</font_size></screen_reference>");
    // The wide letters make the text too long for the 402 of the background. The leading <b> shows
    // that a name resembling markup has to come through as plain text, in the tip too.
    const QString whole = QStringLiteral("<b>") + QString(56, QLatin1Char('W')) + QChar(0x2026) + QStringLiteral(", screen 12");
    background->set_label_text(whole);
    const QRectF screen = background->rect();
    const QRectF shown = background->label->sceneBoundingRect();
    QVERIFY2(shown.left() >= screen.left() && shown.right() <= screen.right(),
             qPrintable(QStringLiteral("label %1 to %2, screen %3 to %4")
                            .arg(shown.left()).arg(shown.right()).arg(screen.left()).arg(screen.right())));
    QVERIFY(background->label->text().endsWith(QStringLiteral(", screen 12")));
    QVERIFY(background->label->text().size() < whole.size());
    QCOMPARE(bw_test::tip_as_read(background->label->toolTip()), whole);
    // Reusing the same label checks that both the shortening and the tip of the long text are
    // cleared.
    background->set_label_text(QStringLiteral("Quiz, screen 2"));
    QCOMPARE(background->label->text(), QStringLiteral("Quiz, screen 2"));
    QVERIFY(background->label->toolTip().isEmpty());
    QVERIFY(background->label->sceneBoundingRect().right() <= screen.right());
}

void test_bw_background::removed_and_put_back_once()
{
    QVERIFY(write_image(styles->filePath("background.png"), 30, 20));
    make();
    background->update_style(styles->path(), QString());
    background->remove_from_scene();
    QVERIFY(scene->items().isEmpty());
    background->add_to_scene(scene);
    // The second call must change nothing: the scene still holds three items, the background, its
    // image and its label.
    background->add_to_scene(scene);
    QCOMPARE(scene->items().size(), 3);
    QCOMPARE(background->image->parentItem(), background);
    // clean_up() takes the items out of the scene and leaves their deletion to the caller. The
    // background comes last because qDeleteAll works from front to back, and deleting a parent
    // first would also delete any children still attached to it.
    const QList<QGraphicsItem *> items = background->clean_up();
    QCOMPARE(items.size(), 3);
    QCOMPARE(items.last(), background);
    QVERIFY(scene->items().isEmpty());
    qDeleteAll(items);
}

void test_bw_background::rubber_band_lives_from_press_to_release()
{
    bw_screen screen(nullptr, "<bwid>s</bwid>", QString(), QString(), scene, nullptr, "x", false);
    QSignalSpy pasteboard(&screen, &bw_screen::ask_for_pasteboard_action);
    make(&screen, true);
    send_mouse(*scene, background, QEvent::GraphicsSceneMousePress, QPointF(50, 40));
    QCOMPARE(pasteboard.count(), 1);
    QVERIFY(background->rubber_band);
    QCOMPARE(background->rubber_band->scene(), scene);
    QCOMPARE(background->rubber_band->zValue(), 201.0);
    QCOMPARE(background->rubber_band->pen().style(), Qt::DashLine);
    send_mouse(*scene, background, QEvent::GraphicsSceneMouseMove, QPointF(10, 90));
    // Dragging left and down from 50, 40 to 10, 90 still gives a rectangle of positive size: left
    // 10, top 40, width 50 - 10 = 40, height 90 - 40 = 50.
    QCOMPARE(background->rubber_band->rect(), QRectF(10, 40, 40, 50));
    // Kept aside because the release clears the member. The band itself lives on in
    // items_to_remove, so it may be looked at until the event loop runs.
    QGraphicsRectItem *band = background->rubber_band;
    send_mouse(*scene, background, QEvent::GraphicsSceneMouseRelease, QPointF(10, 90));
    QVERIFY(!background->rubber_band);
    QVERIFY(!band->scene());
    QCOMPARE(screen.items_to_remove.size(), 1);
    QTRY_VERIFY(screen.items_to_remove.isEmpty());

    // The preview background draws no band.
    bw_background preview(&screen, QRectF(0, 0, 10, 10), false);
    scene->addItem(&preview);
    send_mouse(*scene, &preview, QEvent::GraphicsSceneMousePress, QPointF(5, 5));
    QVERIFY(!preview.rubber_band);
    // The preview lives on the stack, so it is taken out of the scene, which would otherwise own
    // it.
    scene->removeItem(&preview);
    delete background;
}

BW_TEST_MAIN(test_bw_background)
#include "test_bw_background.moc"

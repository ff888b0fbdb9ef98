/*
 * Builds a bw_screen from a generated record and checks, by item geometry, rendered pixels and
 * simulated clicks, what the author gets on the layout scene and the candidate on the preview
 * scene. The free helpers make the input (object records, a style record, face images) and read
 * the result. For a data row, init makes fresh scenes and a style folder, the test calls
 * show_screen, which waits for the fade-in to end, and cleanup deletes the screen before the
 * scenes whose addresses it was given. When BW_SCENE_PNG_DIR is set, several tests also leave
 * pictures of the scenes in that folder.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGraphicsProxyWidget>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include "bw_test_main.h"

#include <memory>

#include "bw4editor/scene/bw_button_holder.h"
#include "bw4editor/scene/bw_graphics_button_item.h"
#include "bw4editor/scene/bw_graphics_drag_item.h"
#include "bw4editor/scene/bw_graphics_feedback_item.h"
#include "bw4editor/scene/bw_graphics_field_item.h"
#include "bw4editor/scene/bw_graphics_hotspot_item.h"
#include "bw4editor/scene/bw_graphics_menu_item.h"
#include "bw4editor/scene/bw_graphics_picture_item.h"
#include "bw4editor/scene/bw_graphics_shape_item.h"
#include "bw4editor/scene/bw_graphics_start_button_item.h"
#include "bw4editor/scene/bw_graphics_text_item.h"
#include "bw4editor/scene/bw_graphics_true_false_item.h"
#include "bw4editor/scene/bw_number_display.h"
#include "bw4editor/scene/bw_score.h"
#include "bw4editor/widgets/bw_refusal.h"
#include "bw4editor/scene/bw_screen.h"
#include "bw_test.h"
#include "bw_test_questions.h"
#include "image_fixtures.h"
#include "screen_records.h"

using namespace screen_records;

// One object of every kind on a screen, with the shipped interface texts, seen
// with an empty style record and with a full one: every kind must be drawn and
// clickable on the layout and in the preview.
namespace {

// Goes into the text object of kind bwob_text alone; typed_text_is_drawn compares that object with
// the empty one pixel by pixel.
const QString typed_words = QStringLiteral("Typed words of the author");

// Gives the <position> part of an object record. A width or height that is not above 0 is left out
// altogether, so position(20, 140) names just left and top, and the object has to find its own
// size.
QString position(int left, int top, int width = -1, int height = -1)
{
    QString text = QStringLiteral("<position><left>%1</left><top>%2</top>").arg(left).arg(top);
    if (width > 0)
        text += QStringLiteral("<width>%1</width>").arg(width);
    if (height > 0)
        text += QStringLiteral("<height>%1</height>").arg(height);
    return text + QStringLiteral("</position>");
}

// The number is padded to two digits, so kind 3 gives "bw_object-kind-03". The record and the
// lookups through object_of both take their ids from here and so cannot drift apart.
QString kind_id(int kind)
{
    return QStringLiteral("bw_object-kind-%1").arg(kind, 2, 10, QLatin1Char('0'));
}

// The screen: kinds 1 to 11 at places of their own, and an empty text object.
QString every_kind_record()
{
    // Two answers shared by the menu and the field: Alpha with 100 and Beta with 0. <q3m> stands
    // between an answer and its number, <b6w> between two answers.
    const QString answers = QStringLiteral("<marks_array>Alpha<q3m>100<b6w>Beta<q3m>0</marks_array>");
    QString objects;
    // Captures objects by reference and appends to it, so the order of the calls below is the
    // order of the objects in the record.
    const auto add = [&objects](int kind, const QString &fields) {
        objects += element(kind_id(kind), kind, fields);
    };
    add(bwob_text, position(20, 20, 220)
                       + QStringLiteral("<bwml>0<bws>0<bws>%1</bwml>").arg(typed_words));
    add(bwob_shape, position(300, 20, 120, 70));
    add(bwob_picture, position(460, 20, 100, 70));
    add(bwob_button, position(20, 140) + QStringLiteral("<mark_if_selected>100</mark_if_selected>"));
    add(bwob_hotspot, position(160, 140, 100, 60)
                          + QStringLiteral("<mark_if_selected>100</mark_if_selected>"));
    add(bwob_true_false, position(300, 140)
                             + QStringLiteral("<mark_if_true_selected>100</mark_if_true_selected>"));
    add(bwob_menu, position(20, 280, 160, 26) + answers);
    add(bwob_field, position(240, 280, 120, 26) + answers);
    add(bwob_drag, position(420, 280, 140)
                       + QStringLiteral("<bwml>0<bws>0<bws>Drag words</bwml>"));
    add(bwob_feedback, position(620, 280));
    add(bwob_start_button, position(20, 420));
    // This second text object has an id without a kind number, so kind_id(bwob_text) still leads
    // to the one with words. Its place, right of the true-false object, keeps its centre clear for
    // check_clickable.
    objects += element(QStringLiteral("bw_object-empty-text"), bwob_text,
                       position(460, 140, 220) + QStringLiteral("<bwml></bwml>"));
    return record(objects);
}

// An unreadable file gives an empty string instead of a failure here; show_screen checks for that
// and fails the test before it builds a screen.
QString shipped_interface_texts()
{
    QFile file(bw_test::built_program_folder() + QStringLiteral("/specification.bwc"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return bw_test::decipher(file.readAll());
}

// Encodes in memory: the buffer writes straight into bytes, so the array is complete when save
// returns and can go to image_fixtures::write as a file's content.
QByteArray png_bytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A face image of a style: a framed disc in the state's colour.
QByteArray face(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared first; the corners outside the disc
    // stay transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::darkGray, 2));
    painter.setBrush(colour);
    // The ellipse is set in by 1 because half of the 2 pixel pen falls outside it. For a 28 x 28
    // face the rectangle is 1,1 with 26 x 26, and the outline just reaches the edges at 0 and 28.
    painter.drawEllipse(QRectF(1, 1, width - 2, height - 2));
    painter.end();
    return png_bytes(image);
}

// A full style record and the images it names, written into folder.
QString full_style(const QString &folder)
{
    // One colour for each state, in the order of the numbers in the file names. The true-false
    // faces use all seven, the radio and start button faces the first three.
    const QList<QColor> states = {QColor("#e0e0ff"), QColor("#a0a0ff"), QColor("#4040c0"),
                                  QColor("#c0ffc0"), QColor("#40c040"), QColor("#ffc0c0"),
                                  QColor("#c04040")};
    // Radio and true-false faces are numbered from 1, so face n takes colour n - 1: radio_1.png
    // gets the first colour. The folder must end in a slash, since the names are appended to it
    // directly.
    for (int n = 1; n <= 3; ++n)
        image_fixtures::write(folder + QStringLiteral("radio_%1.png").arg(n), face(28, 28, states.at(n - 1)));
    for (int n = 1; n <= 7; ++n)
        image_fixtures::write(folder + QStringLiteral("tf_%1.png").arg(n), face(60, 28, states.at(n - 1)));
    // The start button faces are numbered from 0, so here the number is the index itself.
    for (int n = 0; n <= 2; ++n)
        image_fixtures::write(folder + QStringLiteral("start_%1.png").arg(n), face(90, 34, states.at(n)));
    // The record below does not name these two images; they have to lie in the style's folder
    // under these names.
    image_fixtures::write(folder + QStringLiteral("tick.png"), face(16, 16, Qt::green));
    image_fixtures::write(folder + QStringLiteral("cross.png"), face(16, 16, Qt::red));
    // The file names here are only beginnings: "radio_", a number and the suffix ".png" make up
    // the names written above, so a change to either side needs the same change on the other. The
    // score panel's 100 x 20 differs on purpose from the 80 x 18 a panel has without a style, so
    // the two styles test different sizes.
    return QStringLiteral(
        "<editor_css>p { font-size: 14px; }</editor_css>"
        "<ps0><name>Body</name><start_tag><p></start_tag><end_tag></p></end_tag></ps0>"
        "<ps1><name>Heading</name><start_tag><h2></start_tag><end_tag></h2></end_tag></ps1>"
        "<cs0><name>Plain</name><start_tag></start_tag><end_tag></end_tag></cs0>"
        "<cs1><name>Bold</name><start_tag><b></start_tag><end_tag></b></end_tag></cs1>"
        "<shape_styles><ss0><name>Box</name><line_colour>335577</line_colour>"
        "<fill_colour>ddeeff</fill_colour><line_width>2</line_width></ss0></shape_styles>"
        "<button_styles><bs0><name>Round</name><suffix>.png</suffix>"
        "<select><file_name>radio_</file_name></select><tf><file_name>tf_</file_name></tf>"
        "</bs0></button_styles>"
        "<hs0><name>Glass</name><fill_colour>ffcc00</fill_colour><normal>0.5</normal>"
        "<hover>0.7</hover><selected>0.9</selected></hs0>"
        "<start_button><file_name>start_</file_name><suffix>.png</suffix></start_button>"
        "<menu_edit_style><border_colour>556677</border_colour>"
        "<background_colour>f4f8ff</background_colour></menu_edit_style>"
        "<score><width>100</width><height>20</height><line_colour>333333</line_colour>"
        "<fill_colour>ffffff</fill_colour><bar_colour>66aa66</bar_colour>"
        "<shade_colour>eeeeee</shade_colour><font_colour>000000</font_colour></score>");
}

// Goes through the layout pointers of the object, one for each kind, and returns the first that is
// set; this relies on an object having an item of its own kind alone. Null means it has none. The
// member bw_object::layout_item() used further down is something else: it gives the bw_scene_item,
// with its panel controls.
QGraphicsItem *layout_item(const bw_object *o)
{
    for (QGraphicsItem *item : std::initializer_list<QGraphicsItem *>{
             o->edit_text_item.data(), o->edit_shape_item, o->edit_picture_item, o->edit_button_item,
             o->edit_hotspot_item, o->edit_true_false_item, o->edit_menu_item, o->edit_field_item,
             o->edit_drag_item, o->feedback_item, o->edit_start_button_item})
        if (item)
            return item;
    return nullptr;
}

// The same search over the preview pointers. There is none for feedback in the list, so a feedback
// object gives null here and callers have to expect that.
QGraphicsItem *preview_item(const bw_object *o)
{
    for (QGraphicsItem *item : std::initializer_list<QGraphicsItem *>{
             o->preview_text_item.data(), o->preview_shape_item, o->preview_picture_item,
             o->preview_button_item, o->preview_hotspot_item, o->preview_true_false_item,
             o->preview_menu_item, o->preview_field_item, o->preview_drag_item,
             o->preview_start_button_item})
        if (item)
            return item;
    return nullptr;
}

// The fill behind a lone item. A pixel that still has exactly this colour counts as not drawn, so
// it must be opaque and unlike the colours used in the styles.
const QColor background(0x12, 0x34, 0x56);

// The item as the scene draws it, with its own child items (the candidate's
// widget of a menu or field), every other object hidden.
QImage render_alone(QGraphicsItem *item)
{
    // Expects a top-level item: the loop hides the other top-level items, and a hidden parent
    // would take the item with it. Children need no handling, as they follow their parents.
    QGraphicsScene *scene = item->scene();
    QList<QGraphicsItem *> hidden;
    for (QGraphicsItem *other : scene->items())
        if (!other->parentItem() && other != item && other->isVisible()) {
            // Just the items that were visible are hidden and remembered, so the loop at the end
            // does not bring up something that was hidden before.
            other->hide();
            hidden.append(other);
        }
    // This is the item's own rectangle without its children, so parts of a panel that reach
    // outside it are cut off and do not count as drawn.
    const QRectF r = item->sceneBoundingRect();
    // Sizes are rounded up and kept at 1 or more, because a painter cannot work on an image
    // without pixels. A width of 120.5 gives 121 pixels.
    QImage image(qMax(1, qCeil(r.width())), qMax(1, qCeil(r.height())), QImage::Format_ARGB32);
    image.fill(background);
    QPainter painter(&image);
    scene->render(&painter, QRectF(image.rect()), r);
    painter.end();
    for (QGraphicsItem *other : hidden)
        other->show();
    return image;
}

// Share of pixels of the image that satisfy the test.
template <typename T> double share(const QImage &image, T test)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(QColor(image.pixel(x, y))))
                ++count;
    return double(count) / double(qMax(1, image.width() * image.height()));
}

double drawn_share(const QImage &image)
{
    return share(image, [](const QColor &c) { return c != background; });
}

double black_share(const QImage &image)
{
    // Lightness runs from 0 to 255, so below 40 takes in black and very dark shades, not just pure
    // black.
    return share(image, [](const QColor &c) { return c.lightness() < 40; });
}

// The item is shown, has an extent, and a click at its centre finds it
// (or one of its own child items) on top.
void check_clickable(QGraphicsScene *scene, QGraphicsItem *item, const QString &what)
{
    // A failed QVERIFY2 leaves this helper and not the test that called it. A caller that goes on
    // to use the item has to ask QTest::currentTestFailed() first.
    QVERIFY2(item->isVisible(), qPrintable(what + " is not visible"));
    QVERIFY2(item->opacity() > 0.2, qPrintable(what + " is transparent"));
    const QRectF r = item->sceneBoundingRect();
    QVERIFY2(r.width() >= 10 && r.height() >= 10,
             qPrintable(what + QStringLiteral(" has no extent: %1 x %2").arg(r.width()).arg(r.height())));
    // The search uses the items' shapes and not their bounding rectangles, as a real click does,
    // and lists the topmost item first.
    const QList<QGraphicsItem *> found = scene->items(r.center(), Qt::IntersectsItemShape,
                                                      Qt::DescendingOrder);
    QVERIFY2(found.contains(item), qPrintable(what + " is not found at its centre"));
    // The list cannot be empty here, since it was just found to contain the item.
    QGraphicsItem *top = found.first();
    QVERIFY2(top == item || item->isAncestorOf(top),
             qPrintable(what + " is covered at its centre"));
}

// A left click of the author at a scene point.
void click(QGraphicsScene *scene, QPointF at)
{
    // The events go straight to the scene, so no view has to be shown. sendEvent returns after the
    // event is handled, and callers can read the new selection at once.
    for (QEvent::Type type : {QEvent::GraphicsSceneMousePress, QEvent::GraphicsSceneMouseRelease}) {
        QGraphicsSceneMouseEvent event(type);
        event.setScenePos(at);
        event.setButton(Qt::LeftButton);
        // button() names the button that caused the event, buttons() those still held: left during
        // the press, none once it is released.
        event.setButtons(type == QEvent::GraphicsSceneMousePress ? Qt::LeftButton : Qt::NoButton);
        QApplication::sendEvent(scene, &event);
    }
}

void save_png(QGraphicsScene *scene, const QString &name)
{
    const QString folder = qEnvironmentVariable("BW_SCENE_PNG_DIR");
    // An ordinary run sets no folder and writes no pictures.
    if (folder.isEmpty())
        return;
    // The picture reaches 200 pixels further right and 100 further down than the scene rectangle,
    // to show panels that stick out. The source rectangle below has the same size as the image, so
    // nothing is scaled.
    QImage image(scene->sceneRect().size().toSize() + QSize(200, 100), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene->render(&painter, QRectF(0, 0, image.width(), image.height()),
                  QRectF(scene->sceneRect().topLeft(), QSizeF(image.size())));
    painter.end();
    image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// What a panel control is, for a failure message.
QString control_name(QGraphicsItem *item)
{
    // Both casts give null for other items, so the order goes from the most telling name to the
    // plainest: the number's text, the widget's class with its position, then just "item". A
    // holder without a widget ends up at the last one too.
    if (auto *display = dynamic_cast<bw_number_display *>(item))
        return QStringLiteral("number \"%1\"").arg(display->text());
    if (auto *holder = dynamic_cast<QGraphicsProxyWidget *>(item); holder && holder->widget())
        return QString::fromLatin1(holder->widget()->metaObject()->className())
               + QStringLiteral(" at %1,%2").arg(item->pos().x()).arg(item->pos().y());
    return QStringLiteral("item");
}

}  // namespace

// Rows named "full" choose the style made by full_style, the other rows an empty one; "preview"
// chooses the scene to look at. The members below are replaced for each row, so no row sees the
// items or style files of another.
class test_bw_scene_every_kind : public QObject
{
    Q_OBJECT

    std::unique_ptr<s_scenes> scenes;
    // Receives the images of full_style and must outlive the screen's use of them; its destructor
    // removes the folder from disk.
    std::unique_ptr<QTemporaryDir> style_dir;
    // Turns null when the screen is deleted, so deleting it again in cleanup does no harm, also
    // after a test that stopped before making one.
    QPointer<bw_screen> screen;

    // The screen shown on the layout, its fade-in over.
    void show_screen(bool full, bool advanced = false)
    {
        // The texts are read again for each screen, because the advanced switch is added to this
        // copy and must not carry over to the next row.
        QString settings = shipped_interface_texts();
        QVERIFY(!settings.isEmpty());
        if (advanced)
            settings.prepend(QStringLiteral("<show_advanced_controls>1</show_advanced_controls>"));
        screen = new bw_screen(nullptr, every_kind_record(), settings, QString(), &scenes->layout,
                               &scenes->preview, QStringLiteral("C1 7"), false);
        if (full) {
            // The slash matters twice: full_style appends file names to the folder, and the same
            // string is handed to the screen as the place of the images.
            const QString folder = style_dir->path() + QLatin1Char('/');
            screen->update_style(folder, full_style(folder));
        } else {
            screen->update_style(QString(), QString());
        }
        screen->select(true);
        // QTRY_VERIFY runs the event loop while it waits, which the animations need to advance.
        // Empty entries and objects without an animation count as finished. Without this wait the
        // opacity and pixel checks could meet items that are still fading in.
        QTRY_VERIFY(std::all_of(screen->objects.cbegin(), screen->objects.cend(), [](const QPointer<bw_object> &ob) {
            return !ob || !ob->animation_group || ob->animation_group->state() == QAbstractAnimation::Stopped;
        }));
    }

private slots:
    // Qt Test calls this before each data row, not just once for the class.
    void init()
    {
        scenes = std::make_unique<s_scenes>();
        style_dir = std::make_unique<QTemporaryDir>();
        bw_string::set_program_folder(bw_test::built_program_folder());
    }

    void cleanup()
    {
        // The screen goes first because it was given pointers to both scenes, which must still
        // exist while it is taken apart.
        delete screen;
        scenes.reset();
    }

    void every_kind_is_drawn_and_clickable_data()
    {
        QTest::addColumn<bool>("full");
        QTest::addColumn<bool>("preview");
        QTest::newRow("empty style, layout") << false << false;
        QTest::newRow("empty style, preview") << false << true;
        QTest::newRow("full style, layout") << true << false;
        QTest::newRow("full style, preview") << true << true;
    }

    void every_kind_is_drawn_and_clickable()
    {
        QFETCH(bool, full);
        QFETCH(bool, preview);
        show_screen(full);
        QGraphicsScene *scene = preview ? &scenes->preview : &scenes->layout;
        // Walks the enumerators from text to start button as plain numbers, so it depends on the
        // kinds being consecutive and on every_kind_record adding an object for each of them.
        for (int kind = bwob_text; kind <= bwob_start_button; ++kind) {
            bw_object *object = object_of(*screen, kind_id(kind));
            QVERIFY(object);
            QGraphicsItem *item = preview ? preview_item(object) : layout_item(object);
            // Feedback has an item on the layout alone, so for the preview its absence is what is
            // tested.
            if (preview && kind == bwob_feedback) {
                QVERIFY(!item);
                continue;
            }
            const QString what = QStringLiteral("kind %1").arg(kind);
            QVERIFY2(item, qPrintable(what + " has no item"));
            check_clickable(scene, item, what);
            // Stops at the first kind that failed in the helper, before its item is rendered.
            if (QTest::currentTestFailed())
                return;
            // A 100 x 60 image has 6000 pixels, so more than 120 of them must differ from the
            // background to pass the limit of 0.02.
            const QImage alone = render_alone(item);
            // Hotspots are see-through for the candidate, but never quite invisible.
            QVERIFY2(drawn_share(alone) > 0.02,
                     qPrintable(what + QStringLiteral(" draws nothing: %1").arg(drawn_share(alone))));
            // These two show a child widget. Its frame and words may be dark, but a widget whose
            // ground came out black would go well past 0.3.
            if (kind == bwob_menu || kind == bwob_field)
                QVERIFY2(black_share(alone) < 0.3,
                         qPrintable(what + QStringLiteral(" is black: %1").arg(black_share(alone))));
        }
        // The loop does not ask whether an item is visible, so drop-downs in closed panels are
        // measured as well.
        if (!preview) {
            // The drop-downs of the edit panels are one line high.
            for (QGraphicsItem *item : scene->items())
                if (auto *holder = dynamic_cast<QGraphicsProxyWidget *>(item))
                    if (auto *menu = qobject_cast<QComboBox *>(holder->widget()))
                        QVERIFY2(menu->height() < 60,
                                 qPrintable(QStringLiteral("a drop-down %1 px high").arg(menu->height())));
            // A text object without words still shows the author where it is.
            QGraphicsItem *empty = layout_item(object_of(*screen, QStringLiteral("bw_object-empty-text")));
            check_clickable(scene, empty, QStringLiteral("empty text"));
            QVERIFY2(drawn_share(render_alone(empty)) > 0.02, "the empty text draws nothing");
        }
        save_png(scene, QStringLiteral("every_kind_%1_%2").arg(full ? "full" : "empty",
                                                                preview ? "preview" : "layout"));
    }

    // The panel of every kind with a style menu shows that menu below the item.
    void style_menus_are_laid_out_below_the_item()
    {
        // The full style is needed here because it offers named styles for all four kinds in the
        // loop.
        show_screen(true);
        for (int kind : {bwob_shape, bwob_button, bwob_hotspot, bwob_true_false}) {
            bw_scene_item *item = object_of(*screen, kind_id(kind))->layout_item();
            QVERIFY(item && item->style_menu_holder);
            // Lays out the panel directly, so the object need not be selected first. The
            // comparison below is in the item's own coordinates, where its lower edge is
            // boundingRect().bottom().
            item->position_edit_controls();
            QVERIFY2(item->style_menu_holder->pos().y()
                         >= item->graphics_item()->boundingRect().bottom(),
                     qPrintable(QStringLiteral("kind %1: style menu at %2").arg(kind).arg(
                         item->style_menu_holder->pos().y())));
        }
    }

    // The controls of a selected object's panel (its menus, boxes, tables and
    // numbers) each stand clear of the others, so none is cut or covered.
    void panel_controls_stand_apart_data()
    {
        QTest::addColumn<bool>("full");
        QTest::addColumn<bool>("advanced");
        QTest::newRow("empty style") << false << false;
        QTest::newRow("empty style, advanced") << false << true;
        QTest::newRow("full style, advanced") << true << true;
    }

    void panel_controls_stand_apart()
    {
        QFETCH(bool, full);
        QFETCH(bool, advanced);
        show_screen(full, advanced);
        for (int kind = bwob_text; kind <= bwob_start_button; ++kind) {
            bw_object *object = object_of(*screen, kind_id(kind));
            // This point lies to the right of and below the places given in every_kind_record, so
            // the click meets bare screen and closes the panel left open by the previous round.
            click(&scenes->layout, QPointF(790, 580));
            click(&scenes->layout, layout_item(object)->sceneBoundingRect().center());
            QList<QGraphicsItem *> controls;
            // Looks at direct children that are visible now and hold a widget or a number. Other
            // children, such as outlines, may lie under a control and are left out.
            for (QGraphicsItem *child : layout_item(object)->childItems())
                if (child->isVisible()
                    && (dynamic_cast<QGraphicsProxyWidget *>(child) || dynamic_cast<bw_number_display *>(child)))
                    controls << child;
            // Starting b at a + 1 compares each pair once and no control with itself.
            for (int a = 0; a < controls.size(); ++a)
                for (int b = a + 1; b < controls.size(); ++b) {
                    // Controls may touch or share less than a pixel in one direction: an overlap
                    // of 40 x 0.5 passes, one of 40 x 2 fails. Two that stand apart give an empty
                    // rectangle, which passes too.
                    const QRectF both = controls.at(a)->sceneBoundingRect() & controls.at(b)->sceneBoundingRect();
                    QVERIFY2(both.width() < 1 || both.height() < 1,
                             qPrintable(QStringLiteral("kind %1: %2 and %3 overlap by %4 x %5")
                                            .arg(kind)
                                            .arg(control_name(controls.at(a)), control_name(controls.at(b)))
                                            .arg(both.width())
                                            .arg(both.height())));
                }
            save_png(&scenes->layout, QStringLiteral("panel_%1_%2_%3")
                                          .arg(full ? "full" : "empty", advanced ? "advanced" : "plain")
                                          .arg(kind, 2, 10, QLatin1Char('0')));
        }
    }

    // A shape name the rule refuses shows its note over every other object
    // of the screen, and the note goes with the panel.
    void shape_name_note_stands_over_the_screen_and_goes_with_the_panel()
    {
        show_screen(false);
        bw_object *shape = object_of(*screen, kind_id(bwob_shape));
        click(&scenes->layout, layout_item(shape)->sceneBoundingRect().center());
        // The cast is unchecked and relies on the object having been looked up by the id of kind
        // bwob_shape.
        auto *item = static_cast<bw_graphics_shape_item *>(shape->layout_item());
        QVERIFY(item->name_box && item->name_box_holder->isVisible());
        // The angle brackets make the name one that is refused, and setting the text is enough to
        // bring up the note; the box needs no Enter key or loss of focus.
        item->name_box->setText(QStringLiteral("Shape <1>"));
        QLabel *note = bw_refusal::note(item->name_box);
        // The note is a widget on the scene, so its place and stacking are read from its proxy
        // item.
        QVERIFY(note && note->graphicsProxyWidget());
        QGraphicsProxyWidget *shown = note->graphicsProxyWidget();
        QVERIFY(shown->isVisible());
        // Where the note reaches over the picture beside the shape, the note is on top.
        const QRectF picture = layout_item(object_of(*screen, kind_id(bwob_picture)))->sceneBoundingRect();
        const QRectF both = shown->sceneBoundingRect() & picture;
        // Without a common area the next check would look at a point outside the note and prove
        // nothing about stacking.
        QVERIFY(!both.isEmpty());
        // value(0) gives null for an empty list where first() would assert, so a miss shows up as
        // a failed comparison.
        QCOMPARE(scenes->layout.items(both.center(), Qt::IntersectsItemShape, Qt::DescendingOrder).value(0), shown);
        save_png(&scenes->layout, QStringLiteral("shape_name_note"));
        // Another object chosen, the shape's panel closes and its note with it.
        click(&scenes->layout, picture.center());
        QVERIFY(!item->name_box_holder->isVisible());
        QVERIFY(!shown->isVisible());
        // A save withheld brings the shape forward, selected alone with its
        // panel, and the note over the picture again...
        QGraphicsView view(&scenes->layout);
        // The refused name is still in the box at this point, which is why withhold returns true.
        // The view is just a widget onto the layout for the call and is not shown.
        QVERIFY(bw_refusal::withhold(&view));
        QVERIFY(shape->selected);
        QVERIFY(!object_of(*screen, kind_id(bwob_picture))->selected);
        QVERIFY(item->name_box_holder->isVisible() && shown->isVisible());
        QCOMPARE(scenes->layout.items(both.center(), Qt::IntersectsItemShape, Qt::DescendingOrder).value(0), shown);
        save_png(&scenes->layout, QStringLiteral("shape_name_note_withheld"));
        // ...and both go once another object is chosen.
        click(&scenes->layout, picture.center());
        QVERIFY(!item->name_box_holder->isVisible());
        QVERIFY(!shown->isVisible());
        save_png(&scenes->layout, QStringLiteral("shape_name_note_gone"));
    }

    // An arrow key moves a layout item, unless the author has locked it.
    void arrow_keys_respect_the_lock_data()
    {
        // "moves" is the number of key_move signals expected from one key press: 1 when free, 0
        // when locked. The start button has a free row only, as the test body sets the lock just
        // where an item has a lock box.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<int>("moves");
        for (int kind : {bwob_text, bwob_shape, bwob_picture}) {
            QTest::addRow("kind %d free", kind) << kind << false << 1;
            QTest::addRow("kind %d locked", kind) << kind << true << 0;
        }
        QTest::addRow("start button") << int(bwob_start_button) << false << 1;
    }

    void arrow_keys_respect_the_lock()
    {
        QFETCH(int, kind);
        QFETCH(bool, locked);
        QFETCH(int, moves);
        show_screen(false);
        bw_object *object = object_of(*screen, kind_id(kind));
        bw_scene_item *item = object->layout_item();
        QVERIFY(item);
        if (item->lock_box)
            item->lock_box->setChecked(locked);
        // The spy must be in place before the key is sent, since it records only what is emitted
        // after it was made.
        QSignalSpy moved(object, &bw_object::key_move);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        // Handing the event to the item directly avoids any need for keyboard focus or a
        // selection.
        scenes->layout.sendEvent(item->graphics_item(), &key);
        QCOMPARE(moved.count(), moves);
        // For the right arrow the second argument of key_move is 1. The check is skipped for a
        // locked item, where there is no first signal to read.
        if (moves)
            QCOMPARE(moved.first().at(1).toInt(), 1);
    }

    // The typed words are drawn: the text object does not look like an empty one.
    void typed_text_is_drawn_data()
    {
        QTest::addColumn<bool>("full");
        QTest::addColumn<bool>("preview");
        QTest::newRow("empty style, layout") << false << false;
        QTest::newRow("empty style, preview") << false << true;
        QTest::newRow("full style, layout") << true << false;
        QTest::newRow("full style, preview") << true << true;
    }

    void typed_text_is_drawn()
    {
        QFETCH(bool, full);
        QFETCH(bool, preview);
        show_screen(full);
        bw_object *typed = object_of(*screen, kind_id(bwob_text));
        bw_object *empty = object_of(*screen, QStringLiteral("bw_object-empty-text"));
        QGraphicsItem *typed_item = preview ? preview_item(typed) : layout_item(typed);
        QGraphicsItem *empty_item = preview ? preview_item(empty) : layout_item(empty);
        QVERIFY(typed_item && empty_item);
        QImage a = render_alone(typed_item);
        QImage b = render_alone(empty_item);
        // Compare the same area: the typed text's first line.
        const QRect line(0, 0, qMin(a.width(), b.width()), qMin(a.height(), b.height()));
        a = a.copy(line);
        b = b.copy(line);
        // A plain count and not a share: more than 50 pixels have to differ, so a stray edge pixel
        // or two does not pass for words.
        int differing = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y))
                    ++differing;
        QVERIFY2(differing > 50, qPrintable(QStringLiteral("%1 pixels differ").arg(differing)));
    }

    // Marked with score panels beside the answers: each panel with its shade
    // fills the room the layout outlines for it, on every side and with or
    // without a style's sizes, so the author sees one place for it; the
    // overall panel stays on the screen.
    void score_panels_stand_in_their_outlines_data()
    {
        QTest::addColumn<bool>("full");
        QTest::addColumn<int>("side");
        for (bool full : {false, true})
            for (int side : {ps_score_right, ps_score_left, ps_score_below, ps_score_above})
                QTest::addRow("%s style, side %d", full ? "full" : "empty", side) << full << side;
    }

    void score_panels_stand_in_their_outlines()
    {
        QFETCH(bool, full);
        QFETCH(int, side);
        // Answers message boxes with OK while it lives, so that a question asked during marking
        // cannot halt the run. It is made before the screen for that reason.
        bw_test::question_answerer answers(QMessageBox::Ok);
        show_screen(full);
        // The side is set on the screen first, so the layout outlines the room, and the same side
        // is then passed to mark_call for the panels. The two must agree for the comparison below
        // to hold.
        screen->set_score_space(side);
        screen->reset_call(stt_preview);
        screen->mark_call(false, e_show_ps(side), true, false, false);
        int panels = 0;
        for (const QPointer<bw_object> &object : screen->objects) {
            QGraphicsItem *item = object ? preview_item(object) : nullptr;
            QGraphicsItem *laid = object ? layout_item(object) : nullptr;
            // An object needs an item on both scenes to be compared; feedback drops out here
            // because it has none in the preview.
            if (!item || !laid)
                continue;
            for (QGraphicsItem *child : item->childItems()) {
                auto *panel = dynamic_cast<bw_score *>(child);
                if (!panel || !panel->isVisible())
                    continue;
                ++panels;
                // Stays an empty rectangle if the layout item has no outline, and the comparison
                // with the shade then fails. The outline is recognised by its item_data mark, and
                // the cast relies on that mark being set on rectangle items alone.
                QRectF outline;
                for (QGraphicsItem *part : laid->childItems())
                    if (part->data(bw_score_space::item_data).toBool())
                        outline = part->mapRectToScene(static_cast<QGraphicsRectItem *>(part)->rect());
                // The two rectangles come from different scenes. They can be compared because an
                // object has the same scene coordinates on the layout and in the preview.
                const QRectF shade = panel->shade->mapRectToScene(panel->shade->rect());
                QCOMPARE(shade, outline);
                QVERIFY(outline.contains(panel->mapRectToScene(panel->rect())));
            }
        }
        // Guards the loop above, which would pass without a single check if no panel were shown.
        QCOMPARE(panels, 6);
        QVERIFY(screen->overall_score);
        // Half a pixel on each side allows for the half pen width that a bounding rectangle adds
        // to an outline.
        const QRectF area = scenes->preview.sceneRect().adjusted(-0.5, -0.5, 0.5, 0.5);
        // The shade and the numbers are children that reach past the panel's own rectangle, so
        // they are joined in before the test.
        const QRectF overall = screen->overall_score->mapRectToScene(
            screen->overall_score->boundingRect() | screen->overall_score->childrenBoundingRect());
        QVERIFY2(area.contains(overall), "the overall panel leaves the screen");
        save_png(&scenes->preview, QStringLiteral("scores_%1_%2").arg(full ? "full" : "empty").arg(side));
        save_png(&scenes->layout, QStringLiteral("outlines_%1_%2").arg(full ? "full" : "empty").arg(side));
    }

    // Each object selected in turn, and the preview after marking, as PNGs
    // when BW_SCENE_PNG_DIR names a folder.
    void selection_and_marking_pictures()
    {
        if (qEnvironmentVariable("BW_SCENE_PNG_DIR").isEmpty())
            QSKIP("BW_SCENE_PNG_DIR names no folder");
        bw_test::question_answerer answers(QMessageBox::Ok);
        // The interface texts the pictures asked for and did not find, for the reader.
        bw_string::watch_lookups(shipped_interface_texts().left(64));
        for (bool full : {false, true}) {
            // The same order as in cleanup: the screen before its scenes. Deleting it sets the
            // pointer to null, and show_screen then makes the next one.
            delete screen;
            scenes = std::make_unique<s_scenes>();
            show_screen(full);
            const QString style = full ? QStringLiteral("full") : QStringLiteral("empty");
            for (int kind = bwob_text; kind <= bwob_start_button; ++kind) {
                bw_object *object = object_of(*screen, kind_id(kind));
                // A click on the bare screen first: the last panel may cover this object.
                click(&scenes->layout, QPointF(790, 580));
                click(&scenes->layout, layout_item(object)->sceneBoundingRect().center());
                // Gives queued events, such as delayed layouts and repaints, time to run before
                // the picture is taken.
                QTest::qWait(50);
                save_png(&scenes->layout, QStringLiteral("selected_%1_%2").arg(style).arg(kind, 2, 10, QLatin1Char('0')));
            }
            screen->select_items({});
            screen->reset_call(stt_preview);
            // The answers are put in after reset_call, which starts the preview afresh, and before
            // mark_call, which marks what it finds.
            object_of(*screen, kind_id(bwob_button))->answer_number = 1;
            object_of(*screen, kind_id(bwob_menu))->answer_number = 0;
            screen->mark_call(true, ps_score_right, true, false, false);
            QTest::qWait(50);
            save_png(&scenes->preview, QStringLiteral("marked_%1").arg(style));
        }
        // The list is printed for information and no check depends on it; sorting makes two runs
        // easy to compare.
        QStringList missing = bw_string::unanswered_lookups();
        missing.sort();
        qInfo("Interface texts not found: %s", qPrintable(missing.join(QLatin1Char(' '))));
        bw_string::watch_lookups(QString());
    }
};

// The class with Q_OBJECT is declared in a source file and not in a header, so the code that moc
// generates for it has to be included after the class.
BW_TEST_MAIN(test_bw_scene_every_kind)
#include "test_bw_scene_every_kind.moc"

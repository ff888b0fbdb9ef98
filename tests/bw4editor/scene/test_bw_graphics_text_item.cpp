/*
 * Checks the text item of the editor scene: its styles and panel, its dragging and keys, how its
 * object shows and removes it, and the round trip between stored text, editor document and HTML.
 * Most tests display an object through text_fixture and act on its layout item. In stored text bwb
 * parts paragraphs, bws parts a paragraph's style number, its run styles and its text, and bwf
 * parts the runs. start_editing loads this into a document, and end_editing writes it back,
 * queuing a text change when the result differs. Some tests use bw_object alone, for answers and
 * display links.
 */
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QComboBox>
#include <QGraphicsProxyWidget>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include "bw_test_main.h"

#include "bw4editor/scene/bw_button_holder.h"
#include "bw4editor/scene/bw_graphics_text_item.h"
#include "bw4editor/scene/bw_object.h"
#include "bw4editor/widgets/bw_text_edit.h"
#include "core/text/bw_bwml.h"
#include "scene_fixtures.h"

using namespace scene_fixtures;

namespace {
// Text formats carry their style numbers in these two user properties, which is how a document is
// turned back into stored text. They must equal the ids the item uses, or the tests would read and
// write properties it doesn't know.
constexpr int paragraph_property = QTextFormat::UserProperty + 1;
constexpr int character_property = QTextFormat::UserProperty + 2;

// The value goes in unescaped, so elements can be nested by passing one as the value of another.
QString element(const QString &key, const QString &value)
{
    return QLatin1Char('<') + key + QLatin1Char('>') + value + QStringLiteral("</") + key
           + QLatin1Char('>');
}

// Serves character styles too, which have the same name and tag fields and leave the list type at
// 0.
QString paragraph(const QString &name, const QString &start, const QString &end, int list = 0)
{
    return element(QStringLiteral("name"), name) + element(QStringLiteral("start_tag"), start)
           + element(QStringLiteral("end_tag"), end)
           + element(QStringLiteral("list_type"), QString::number(list));
}

// Paragraph styles 0 "<p>", 1 "<h2>", 2 a numbered list (3 left out, so
// "ps4" is never read); character styles 0 plain, 1 bold, 2 italic; two
// background styles.
s_style style_set()
{
    s_style style;
    style.record = bw_string(
        element(QStringLiteral("ps0"), paragraph(QStringLiteral("Normal"), QStringLiteral("<p>"), QStringLiteral("</p>")))
        + element(QStringLiteral("ps1"), paragraph(QStringLiteral("Heading"), QStringLiteral("<h2>"), QStringLiteral("</h2>")))
        + element(QStringLiteral("ps2"), paragraph(QStringLiteral("Numbered"), QStringLiteral("<li>"), QStringLiteral("</li>"), 4))
        + element(QStringLiteral("ps4"), paragraph(QStringLiteral("Unread"), QStringLiteral("<p>"), QStringLiteral("</p>")))
        + element(QStringLiteral("cs0"), paragraph(QStringLiteral("Plain"), QString(), QString()))
        + element(QStringLiteral("cs1"), paragraph(QStringLiteral("Bold"), QStringLiteral("<b>"), QStringLiteral("</b>")))
        + element(QStringLiteral("cs2"), paragraph(QStringLiteral("Italic"), QStringLiteral("<i>"), QStringLiteral("</i>")))
        + element(QStringLiteral("ss0"), element(QStringLiteral("name"), QStringLiteral("Box"))
                                              + element(QStringLiteral("line_colour"), QStringLiteral("000000"))
                                              + element(QStringLiteral("fill_colour"), QStringLiteral("ffffcc")))
        + element(QStringLiteral("ss1"), element(QStringLiteral("name"), QStringLiteral("Red"))
                                              + element(QStringLiteral("line_colour"), QStringLiteral("ff0000"))
                                              + element(QStringLiteral("fill_colour"), QStringLiteral("ffeeee"))));
    return style;
}

// Makes a type 1 record at 0, 0 with a height of -1. The last argument adds whole elements beside
// the text, such as hidden or locked.
QString text_record(const QString &bwml, int width = 200, const QString &more = QString())
{
    return object_record(1, 0, 0, width, -1, element(QStringLiteral("bwml"), bwml) + more);
}

// A text object of its own, displayed in two scenes and unblocked.
struct text_fixture
{
    // The scenes come before the object so that they outlive it: members are destroyed in reverse
    // order, and the object holds pointers to both.
    QGraphicsScene layout;
    QGraphicsScene preview;
    bw_object object;

    explicit text_fixture(const QString &record, int grid = 0,
                          e_edit_animation_type animation = ea_none)
        : object(nullptr, object_id(1), record, QString(), &layout, &preview, false)
    {
        // Styles and grid are set before display, so that the items are shown with them; a style
        // set put in afterwards would not be there when the menus are filled.
        object.style = style_set();
        object.grid_step = grid;
        object.display(animation, st_normal);
    }
    bw_graphics_text_item *item() const { return object.edit_text_item; }
};

// The text changes among the queued ones (a size check may queue its own).
QList<QList<QVariant> > text_changes(const QSignalSpy &spy)
{
    // The first argument of a queued change is the object id, a dot and the field name, so the
    // ending tells a text change from one of size or place.
    QList<QList<QVariant> > found;
    for (const QList<QVariant> &change : spy)
        if (change.at(0).toString().endsWith(QStringLiteral(".bwml")))
            found << change;
    return found;
}

// Sends the event to the scene and not to an item, so the scene's own hit test and mouse grab take
// part. Qt moves an item by the distance from the button-down point, so one drag must pass the
// same down point throughout.
void send_mouse(QGraphicsScene &scene, QEvent::Type type, QPointF at, QPointF down,
                Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(at);
    event.setLastScenePos(at);
    event.setScreenPos(at.toPoint());
    event.setButtonDownScenePos(Qt::LeftButton, down);
    event.setButtonDownScreenPos(Qt::LeftButton, down.toPoint());
    event.setButton(Qt::LeftButton);
    // On release the left button is the cause of the event but no longer held, so it appears in
    // button() and not in buttons().
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    event.setModifiers(modifiers);
    QApplication::sendEvent(&scene, &event);
}
}  // namespace

// Qt Test runs a slot once for each row that its _data partner adds. Each test builds its own
// objects, so none depends on what another left behind.
class test_bw_graphics_text_item : public QObject
{
    Q_OBJECT

private slots:
    void builds_styles_and_panel_data();
    void builds_styles_and_panel();
    void drag_snaps_and_reports_the_move();
    void shift_left_narrows_by_the_grid();
    void drop_needs_plain_text_data();
    void drop_needs_plain_text();
    void display_animates_both_items();
    void hidden_text_shows_at_once();
    void animated_cleanup_destroys_the_object();
    void writer_follows_the_document();
    void empty_text_edits_to_one_empty_paragraph();
    void closing_the_editor_data();
    void closing_the_editor();
    void caret_sets_the_menus_quietly();
    void lists_load_by_type_data();
    void lists_load_by_type();
    void paragraph_style_reaches_empty_paragraphs();
    void background_choice_despite_stored_number();
    void reset_clears_the_preview_answer_data();
    void reset_clears_the_preview_answer();
    void feedback_asks_for_its_display_links();
    void locked_item_keeps_its_hover_cursor();
};

void test_bw_graphics_text_item::builds_styles_and_panel_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("advanced");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("results_width");
    QTest::addColumn<int>("background_width");
    // The column is 5 past the item's width, 300 giving 305, but does not come nearer than 165,
    // which 100 gets. The background menu is 20 narrower than the results menu in each row, and
    // the advanced controls widen both just for the narrow item.
    QTest::newRow("100") << 100 << false << 165 << 140 << 120;
    QTest::newRow("100 advanced") << 100 << true << 165 << 180 << 160;
    QTest::newRow("300") << 300 << false << 305 << 320 << 300;
    QTest::newRow("300 advanced") << 300 << true << 305 << 320 << 300;
}

void test_bw_graphics_text_item::builds_styles_and_panel()
{
    QFETCH(int, width);
    QFETCH(bool, advanced);
    const QString settings = element(QStringLiteral("show_advanced_controls"), advanced ? QStringLiteral("1") : QStringLiteral("0"));
    // The set is a fresh copy, so renaming a style in it stays within this test. Replacing the
    // name with its closing bracket changes the opening and closing tags together and keeps the
    // element whole.
    s_style style = style_set();
    // ps0, ps1 and ps3: the scan ends at the missing ps2.
    style.record = bw_string(style.record.text.replace(QStringLiteral("ps2>"), QStringLiteral("ps3>")));
    bw_object owner(nullptr, object_id(1), text_record(QStringLiteral("0<bws>0<bws>x"), width), settings,
                    nullptr, nullptr, false);
    bw_graphics_text_item item(&owner, object_id(1), text_record(QStringLiteral("0<bws>0<bws>x"), width),
                               style, 0, settings, true, false);
    QCOMPARE(item.paragraph_styles.size(), 2);
    QCOMPARE(item.paragraph_menu->count(), 2);
    QCOMPARE(item.paragraph_menu->itemText(1), QStringLiteral("Heading"));
    QCOMPARE(item.character_menu->count(), 3);
    QCOMPARE(item.paragraph_styles.at(1).character_formats.size(), 3);
    // Each paragraph style holds a format for each character style, marked with both numbers.
    // Entry 2 under style 1 is italic within Heading, so it carries 1 and 2.
    QCOMPARE(item.paragraph_styles.at(1).character_formats.at(2).property(paragraph_property).toInt(), 1);
    QCOMPARE(item.paragraph_styles.at(1).character_formats.at(2).property(character_property).toInt(), 2);
    QVERIFY(item.paragraph_styles.at(1).character_formats.at(2).fontItalic());
    // Two background styles and a first entry for none make three, so a menu index is one above
    // the number of the style.
    QCOMPARE(item.background_menu->count(), 3);
    QFETCH(int, column);
    QFETCH(int, results_width);
    QFETCH(int, background_width);
    QCOMPARE(int(item.layer_menu_holder->pos().x()), column);
    QCOMPARE(int(item.lock_box_holder->pos().x()), column);
    QCOMPARE(item.results_text_menu->width(), results_width);
    QCOMPARE(item.background_menu->width(), background_width);
    QCOMPARE(item.layer_menu->count(), 10);
    // Menus are one line high, not the size a new window would take.
    for (QComboBox *menu : {item.paragraph_menu.data(), item.background_menu.data(), item.layer_menu.data()})
        QCOMPARE(menu->height(), menu->sizeHint().height());
    QVERIFY(item.hide_box);
    // The image button is absent on a text item, so shared panel code has to expect a null pointer
    // here.
    QVERIFY(!item.image_button);
}

void test_bw_graphics_text_item::drag_snaps_and_reports_the_move()
{
    text_fixture f(text_record(QStringLiteral("0<bws>0<bws>Some words to hold")), 20);
    QSignalSpy moves(&f.object, &bw_object::object_move);
    QSignalSpy changes(&f.object, &bw_object::add_to_change_queue);
    // The press is at 10, 5 inside the item, not at its corner, so that the pointer's place and
    // the item's place differ and cannot be mixed up unnoticed.
    const QPointF down(10, 5);
    send_mouse(f.layout, QEvent::GraphicsSceneMousePress, down, down);
    QCOMPARE(f.item()->drag_state, 1);
    // A move reports where the item stood before Qt moves it on.
    send_mouse(f.layout, QEvent::GraphicsSceneMouseMove, QPointF(39, 46), down);
    // The item moves by the pointer's distance from the press: 39 - 10 = 29 and 46 - 5 = 41.
    // Nothing snaps while the button is down.
    QCOMPARE(f.item()->pos(), QPointF(29, 41));
    // Sent again at the same point because a move reports the place before it: the first reports
    // the start, and this one reports 29, 41.
    send_mouse(f.layout, QEvent::GraphicsSceneMouseMove, QPointF(39, 46), down);
    send_mouse(f.layout, QEvent::GraphicsSceneMouseRelease, QPointF(39, 46), down);
    QCOMPARE(f.item()->pos(), QPointF(20, 40));
    QCOMPARE(f.item()->drag_state, 0);
    QCOMPARE(f.item()->opacity(), 1.0);
    // Two moves and the release give three reports. The last argument is false during the drag and
    // true on release, when the snapped 20, 40 is sent.
    QCOMPARE(moves.size(), 3);
    QCOMPARE(moves.at(1).at(1).toInt(), 29);
    QCOMPARE(moves.at(1).at(2).toInt(), 41);
    QCOMPARE(moves.at(1).at(3).toBool(), false);
    QCOMPARE(moves.at(2).at(1).toInt(), 20);
    QCOMPARE(moves.at(2).at(2).toInt(), 40);
    QCOMPARE(moves.at(2).at(3).toBool(), true);
    QCOMPARE(f.object.record.get_int(QStringLiteral("position.left")), 20);
    QCOMPARE(f.object.record.get_int(QStringLiteral("position.top")), 40);
    // The whole drag queues one change, at its end; a change for each mouse move would fill the
    // queue with places in between.
    QCOMPARE(changes.size(), 1);
}

void test_bw_graphics_text_item::shift_left_narrows_by_the_grid()
{
    text_fixture f(text_record(QStringLiteral("0<bws>0<bws>x")), 20);
    QSignalSpy keys(&f.object, &bw_object::key_move);
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::ShiftModifier);
    f.layout.sendEvent(f.item(), &left);
    // Shift and Up is sent as well but adds no signal: just the width of a text can be changed by
    // keys here, and it goes down by one grid step, 20.
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::ShiftModifier);
    f.layout.sendEvent(f.item(), &up);
    QCOMPARE(keys.size(), 1);
    QCOMPARE(keys.at(0).at(0).toInt(), int(ct_width_delta));
    QCOMPARE(keys.at(0).at(1).toInt(), -20);
}

void test_bw_graphics_text_item::drop_needs_plain_text_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain text") << QStringLiteral("text/plain") << true;
    QTest::newRow("html only") << QStringLiteral("text/html") << false;
    QTest::newRow("image") << QStringLiteral("image/png") << false;
}

void test_bw_graphics_text_item::drop_needs_plain_text()
{
    QFETCH(QString, format);
    QFETCH(bool, accepted);
    text_fixture f(text_record(QStringLiteral("0<bws>0<bws>x")));
    QMimeData data;
    // The content is the same for each format, so the format name alone decides the outcome.
    data.setData(format, QByteArray("x"));
    QGraphicsSceneDragDropEvent enter(QEvent::GraphicsSceneDragEnter);
    enter.setMimeData(&data);
    // The flag starts as the opposite of the expected answer, so a handler that leaves it alone
    // fails in either case.
    enter.setAccepted(!accepted);
    f.layout.sendEvent(f.item(), &enter);
    QCOMPARE(enter.isAccepted(), accepted);
}

void test_bw_graphics_text_item::display_animates_both_items()
{
    text_fixture f(text_record(QStringLiteral("0<bws>0<bws>x")), 0, ea_appear);
    QVERIFY(f.object.edit_text_item && f.object.preview_text_item);
    QCOMPARE(f.object.edit_text_item->scene(), &f.layout);
    QCOMPARE(f.object.preview_text_item->scene(), &f.preview);
    QParallelAnimationGroup *group = f.object.animation_group;
    QVERIFY(group);
    QCOMPARE(group->state(), QAbstractAnimation::Running);
    // Opacity, rotation and scale for two items make six animations, in pairs: even places drive
    // the layout item and odd ones the preview item.
    QCOMPARE(group->animationCount(), 6);
    const QList<QByteArray> names = {"opacity", "opacity", "rotation", "rotation", "scale", "scale"};
    const QList<double> starts = {0, 0, 180, 180, 5, 5};
    for (int n = 0; n < 6; ++n) {
        auto *animation = qobject_cast<QPropertyAnimation *>(group->animationAt(n));
        QCOMPARE(animation->propertyName(), names.at(n));
        QCOMPARE(animation->startValue().toDouble(), starts.at(n));
        QCOMPARE(animation->duration(), 800);
        QCOMPARE(animation->easingCurve().type(), QEasingCurve::InOutQuad);
        // The cast gives both branches a common type, since the layout and preview pointers are to
        // be compared as plain QObjects.
        QObject *target = n % 2 == 0 ? static_cast<QObject *>(f.object.edit_text_item.data())
                                     : f.object.preview_text_item.data();
        QCOMPARE(animation->targetObject(), target);
    }
    // Runs the event loop until the 800 ms have passed. The scale must then have come from 5 to
    // exactly 1, and the object is selected.
    QTRY_COMPARE(group->state(), QAbstractAnimation::Stopped);
    QCOMPARE(f.object.edit_text_item->scale(), 1.0);
    QVERIFY(f.object.selected);
}

void test_bw_graphics_text_item::hidden_text_shows_at_once()
{
    text_fixture f(text_record(QStringLiteral("0<bws>0<bws>x"), 200, element(QStringLiteral("hidden"), QStringLiteral("2"))),
                   0, ea_fade_in);
    QVERIFY(f.object.edit_text_item);
    // A hidden object gets no preview item, so code that handles both items must check this
    // pointer first.
    QVERIFY(!f.object.preview_text_item);
    QCOMPARE(f.object.animation_group->state(), QAbstractAnimation::Stopped);
    // The group is filled but not started. The item must therefore stand at full opacity already,
    // as no running fade would bring it up from its start value.
    QCOMPARE(f.object.animation_group->animationCount(), 2);
    QCOMPARE(f.object.edit_text_item->opacity(), 1.0);
    QCOMPARE(f.layout.items().contains(f.object.edit_text_item), true);
}

// A deleted object fades where it stood, then goes with its items: all
// through its going it stays inside its own box, unturned, over none of the
// objects and panels beside it.
void test_bw_graphics_text_item::animated_cleanup_destroys_the_object()
{
    QGraphicsScene layout;
    QGraphicsScene preview;
    // The object is on the heap because the cleanup deletes it when its animation ends; the
    // QPointer turns null at that moment and makes this visible.
    QPointer<bw_object> object = new bw_object(nullptr, object_id(1), text_record(QStringLiteral("0<bws>0<bws>x")),
                                               QString(), &layout, &preview, false);
    object->style = style_set();
    object->display(ea_none, st_normal);
    QCOMPARE(layout.items().isEmpty(), false);
    QVERIFY(object->edit_text_item && object->preview_text_item);
    const QList<QGraphicsItem *> items{object->edit_text_item.data(), object->preview_text_item.data()};
    QList<QRectF> boxes;
    // Half a unit is added on each side so that rounding in the bounding rectangles doesn't count
    // as leaving the box.
    for (QGraphicsItem *item : items)
        boxes << item->sceneBoundingRect().adjusted(-0.5, -0.5, 0.5, 0.5);
    object->cleanup(true);
    QParallelAnimationGroup *group = object->animation_group;
    QCOMPARE(group->state(), QAbstractAnimation::Running);
    for (int step = 1; step <= 4; ++step) {
        // Jumps to each quarter of the running time, so the stages in between are checked without
        // waiting for them. The items are read right after the last jump, so their deletion has to
        // be put off until the event loop runs below.
        group->setCurrentTime(group->duration() * step / 4);
        for (int k = 0; k < items.size(); ++k) {
            QCOMPARE(items.at(k)->rotation(), 0.0);
            const QRectF now = items.at(k)->sceneBoundingRect();
            QVERIFY2(boxes.at(k).contains(now),
                     qPrintable(QStringLiteral("%1 %2 %3 %4").arg(now.x()).arg(now.y()).arg(now.width()).arg(now.height())));
        }
    }
    QTRY_VERIFY(object.isNull());
    QVERIFY(layout.items().isEmpty());
    QVERIFY(preview.items().isEmpty());
}

void test_bw_graphics_text_item::writer_follows_the_document()
{
    text_fixture f(text_record(QString()));
    bw_graphics_text_item *item = f.item();
    item->start_editing();
    QVERIFY(item->editor);
    QTextDocument *doc = item->editor->document();
    doc->clear();
    QTextCursor cursor(doc);
    const auto style = [item](int p, int c) { return item->paragraph_styles.at(p).character_formats.at(c); };
    QTextBlockFormat heading;
    // The block's style number is set by hand, as the loader would have left it; the writer takes
    // the paragraph number from this property and not from the look of the text.
    heading.setProperty(paragraph_property, 1);
    cursor.setBlockFormat(heading);
    // The two leading spaces are dropped and the tab becomes a space when this is written.
    cursor.insertText(QStringLiteral("  Hello\tthere "), style(1, 0));
    cursor.insertText(QStringLiteral("big"), style(1, 1));
    // Has the same format as the text before it, so both are written as one run, "big world", with
    // the trailing spaces cut.
    cursor.insertText(QStringLiteral(" world  "), style(1, 1));
    QTextBlockFormat normal;
    normal.setProperty(paragraph_property, 0);
    cursor.insertBlock(normal, style(0, 0));
    cursor.insertText(QStringLiteral("Say \u2018yes\u2019"), style(0, 0));
    // A paragraph without text is still written, as its number and two empty parts; leaving it out
    // would lose the blank line.
    cursor.insertBlock(normal, style(0, 0));
    const QString expected = QStringLiteral(
        "1<bws>0,1<bws>Hello there <bwf>big world<bwb>0<bws>0<bws>Say 'yes'<bwb>0<bws><bws>");
    QCOMPARE(item->get_bwml_from_editor(), expected);
    // A run in character style 0 gets no tags because that style's tags are empty. Paragraphs are
    // joined by a line break with none after the last.
    QCOMPARE(item->get_html_from_bwml(expected),
             QStringLiteral("<h2>Hello there <b>big world</b></h2>\n<p>Say 'yes'</p>\n<p></p>"));
    QCOMPARE(item->get_html_from_bwml(QStringLiteral("0<bws>0<bws>x<y & z")),
             QStringLiteral("<p>x&lt;y &amp; z</p>"));
}

void test_bw_graphics_text_item::empty_text_edits_to_one_empty_paragraph()
{
    text_fixture f(text_record(QString()));
    QCOMPARE(f.item()->get_html_from_bwml(QString()), QString());
    // With no editor open there is no document to read, and the result is an empty string.
    QCOMPARE(f.item()->get_bwml_from_editor(), QString());
    QSignalSpy changes(&f.object, &bw_object::add_to_change_queue);
    f.item()->start_editing();
    f.item()->end_editing(false);
    const QList<QList<QVariant> > texts = text_changes(changes);
    // Opening and closing an empty text does queue a change: a QTextDocument has at least one
    // block, and that block is written as an empty paragraph in style 0.
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts.at(0).at(1).toString(), QStringLiteral("0<bws><bws>"));
}

void test_bw_graphics_text_item::closing_the_editor_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("written");  // empty: nothing queued
    QTest::newRow("normalised") << QStringLiteral("1<bws>0,1<bws>Hello there <bwf>big world<bwb>0<bws><bws><bwb>2<bws>0<bws>x")
                                << QString();
    // Both runs have style 1, so they come back as a single run, and "a " with "b" becomes "a b".
    // The text looks the same, but the stored form differs and is queued.
    QTest::newRow("two runs of one style") << QStringLiteral("0<bws>1,1<bws>a <bwf>b")
                                           << QStringLiteral("0<bws>1<bws>a b");
    // A paragraph naming a style the set lacks keeps its text in style 0.
    QTest::newRow("unknown paragraph style") << QStringLiteral("0<bws>0<bws>a<bwb>7<bws>1<bws>kept<bwb>-1<bws>0<bws>too")
                                             << QStringLiteral("0<bws>0<bws>a<bwb>0<bws>1<bws>kept<bwb>0<bws>0<bws>too");
    // What the author typed goes back as typed, "<" and ">" as entities: no
    // typed closing tag or separator can cut the record or the markup.
    QTest::newRow("typed markup kept as entities")
        << QStringLiteral("0<bws>0<bws>3 &lt; 5 &lt;/bwml&gt;&lt;bwb&gt; &amp;lt;") << QString();
    // Bare signs are read as plain text and written as entities, so closing the editor once brings
    // an older record into the escaped form.
    QTest::newRow("stored before it was escaped") << QStringLiteral("0<bws>0<bws>x<y & z")
                                                  << QStringLiteral("0<bws>0<bws>x&lt;y &amp; z");
}

void test_bw_graphics_text_item::closing_the_editor()
{
    QFETCH(QString, stored);
    QFETCH(QString, written);
    text_fixture f(text_record(stored));
    // The spy starts after the display, so changes queued while the object was first shown are not
    // counted.
    QSignalSpy changes(&f.object, &bw_object::add_to_change_queue);
    f.item()->start_editing();
    // plain_blocks gives one character more than the editor's text, at the end, so it is cut off
    // before comparing.
    QCOMPARE(f.item()->editor->toPlainText(), bw_bwml::plain_blocks(stored).chopped(1));
    QVERIFY(f.item()->editor_holder);
    // Even a single short line gets an editor at least 90 high.
    QVERIFY(f.item()->editor_holder->size().height() >= 90);
    f.item()->end_editing(false);
    QVERIFY(!f.item()->editor);
    const QList<QList<QVariant> > texts = text_changes(changes);
    // An unchanged text must leave the queue and the stored string as they were; otherwise merely
    // looking into the editor would count as an edit.
    if (written.isEmpty()) {
        QCOMPARE(texts.size(), 0);
        QCOMPARE(f.item()->bwml_text, stored);
        return;
    }
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts.at(0).at(0).toString(), object_id(1) + QStringLiteral(".bwml"));
    QCOMPARE(texts.at(0).at(1).toString(), written);
    // The change carries the new value in its second argument and the old one in its fourth.
    QCOMPARE(texts.at(0).at(3).toString(), stored);
    QCOMPARE(f.item()->bwml_text, written);
    // The new text has to arrive in both items and in the record, or the two scenes would show
    // different versions.
    QCOMPARE(f.object.preview_text_item->bwml_text, written);
    QCOMPARE(f.object.record.get_string(QStringLiteral("bwml")), written);
}

void test_bw_graphics_text_item::caret_sets_the_menus_quietly()
{
    text_fixture f(text_record(QStringLiteral("1<bws>0,2<bws>ab<bwf>cd")));
    bw_graphics_text_item *item = f.item();
    item->start_editing();
    QList<bool> guarded;
    // Notes, at the moment a menu changes, whether updating_menus is set; looking at the flag
    // afterwards would miss a change made without it.
    const auto record = [&guarded, item](int) { guarded << item->updating_menus; };
    connect(item->paragraph_menu, &QComboBox::currentIndexChanged, this, record);
    connect(item->character_menu, &QComboBox::currentIndexChanged, this, record);
    QTextCursor cursor = item->editor->textCursor();
    // Position 1 is inside "ab", which has character style 0; position 3 below is inside "cd",
    // which has style 2.
    cursor.setPosition(1);
    item->editor->setTextCursor(cursor);
    item->selection_changed();
    QCOMPARE(item->character_menu->currentIndex(), 0);
    cursor.setPosition(3);
    item->editor->setTextCursor(cursor);
    item->selection_changed();
    QCOMPARE(item->character_menu->currentIndex(), 2);
    QCOMPARE(item->paragraph_menu->currentIndex(), 1);
    // The menus change twice in all, both times with the flag set. This is what keeps a moved
    // caret from being taken for a choice of style.
    QCOMPARE(guarded, QList<bool>({true, true}));
    QVERIFY(item->paragraph_menu_holder->isVisible());
    QVERIFY(!item->edit_button_holder->isVisible());
}

void test_bw_graphics_text_item::lists_load_by_type_data()
{
    QTest::addColumn<QString>("bwml");
    QTest::addColumn<bool>("one_list");
    // The row names give the list type of each paragraph: style 2 has type 4 and style 0 has type
    // 0.
    QTest::newRow("4,4") << QStringLiteral("2<bws>0<bws>a<bwb>2<bws>0<bws>b") << true;
    QTest::newRow("4,0,4") << QStringLiteral("2<bws>0<bws>a<bwb>0<bws>0<bws>x<bwb>2<bws>0<bws>b") << false;
}

void test_bw_graphics_text_item::lists_load_by_type()
{
    QFETCH(QString, bwml);
    QFETCH(bool, one_list);
    text_fixture f(text_record(bwml));
    f.item()->start_editing();
    QTextDocument *doc = f.item()->editor->document();
    QTextList *first = doc->firstBlock().textList();
    QTextList *last = doc->lastBlock().textList();
    QVERIFY(first && last);
    QCOMPARE(first->format().style(), QTextListFormat::ListDecimal);
    // Neighbours of the same type share one QTextList and are numbered 1, 2. A plain paragraph in
    // between ends the list, so the last one belongs to a second list and starts again.
    QCOMPARE(first == last, one_list);
    QCOMPARE(first->count(), one_list ? 2 : 1);
}

void test_bw_graphics_text_item::paragraph_style_reaches_empty_paragraphs()
{
    // The middle paragraph has no characters that could carry a format, so the new style must be
    // set on the block itself to reach it.
    text_fixture f(text_record(QStringLiteral("0<bws>0<bws>a<bwb>0<bws><bws><bwb>0<bws>0<bws>b")));
    bw_graphics_text_item *item = f.item();
    item->start_editing();
    item->editor->selectAll();
    item->paragraph_menu_changed(1);
    // Just the paragraph numbers go from 0 to 1; the run numbers stay, and the empty paragraph
    // still has none.
    QCOMPARE(item->get_bwml_from_editor(),
             QStringLiteral("1<bws>0<bws>a<bwb>1<bws><bws><bwb>1<bws>0<bws>b"));
    QVERIFY(!item->updating_menus);
}

void test_bw_graphics_text_item::background_choice_despite_stored_number()
{
    text_fixture f(text_record(QStringLiteral("0<bws>0<bws>x"), 200,
                               element(QStringLiteral("background_style"), QStringLiteral("9"))));
    bw_graphics_text_item *item = f.item();
    // The set has two background styles, so the stored 9 matches nothing and no rectangle is
    // drawn, yet the item still loads.
    QVERIFY(!item->background_rect);
    // Index 0 means no background, so index 2 is the second style, ss1, whose line is red.
    item->change_to_background_style(2);
    QCOMPARE(item->background_index, 2);
    QVERIFY(item->background_rect);
    QCOMPARE(item->background_rect->pen().color(), QColor(QStringLiteral("#ff0000")));
    QCOMPARE(item->background_menu->currentIndex(), 2);
    // Going back to 0 has to remove the rectangle and clear its pointer, since other code tells by
    // the pointer whether there is a background.
    item->change_to_background_style(0);
    QVERIFY(!item->background_rect);
}

void test_bw_graphics_text_item::reset_clears_the_preview_answer_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("mark");
    QTest::newRow("text") << 1 << 0 << 0;
    QTest::newRow("menu") << 7 << -1 << 250;
    QTest::newRow("field") << 8 << -1 << 250;
}

void test_bw_graphics_text_item::reset_clears_the_preview_answer()
{
    QFETCH(int, kind);
    bw_object object(nullptr, object_id(1),
                     object_record(kind, 0, 0, -1, -1, element(QStringLiteral("mark_if_not_selected"), QStringLiteral("250"))),
                     QString(), nullptr, nullptr, false);
    // The fields get values that differ from what the reset should leave, so a field it skips
    // shows up.
    object.answer_number = 3;
    object.answer_text = QStringLiteral("typed");
    object.second_answer_text = QStringLiteral("s1 ");
    object.drag_mark = 7;
    object.reset(stt_preview);
    QFETCH(int, answer);
    QFETCH(int, mark);
    QCOMPARE(object.answer_number, answer);
    // A menu or field falls back to the record's 250 for having no answer. A text keeps the 7 and
    // both answer strings, while its answer number still goes to 0.
    QCOMPARE(object.drag_mark, kind == 1 ? 7 : mark);
    QCOMPARE(object.answer_text.isEmpty(), kind != 1);
    QCOMPARE(object.second_answer_text.isEmpty(), kind != 1);
}

void test_bw_graphics_text_item::feedback_asks_for_its_display_links()
{
    // Link 1 is left out on purpose: unlike the scan for styles, reading the links goes on past a
    // gap and finds "c".
    const QString links = element(QStringLiteral("display_link_0"), QStringLiteral("a"))
                          + element(QStringLiteral("display_link_2"), QStringLiteral("c"));
    bw_object feedback(nullptr, object_id(1), object_record(10, 0, 0, -1, -1, links), QString(),
                       nullptr, nullptr, false);
    QSignalSpy asked(&feedback, &bw_object::hide_show_fb_obs);
    feedback.show_hide_display_objects(true);
    QCOMPARE(asked.size(), 1);
    // The signal carries the opposite of the argument: calling with true sends false, together
    // with the ids found in the links.
    QCOMPARE(asked.at(0).at(0).toBool(), false);
    QCOMPARE(asked.at(0).at(1).toStringList(), QStringList({QStringLiteral("a"), QStringLiteral("c")}));
    // The same links on a type 1 object send nothing, so the object's type decides and not the
    // presence of links.
    bw_object text(nullptr, object_id(2), object_record(1, 0, 0, -1, -1, links), QString(), nullptr,
                   nullptr, false);
    QSignalSpy quiet(&text, &bw_object::hide_show_fb_obs);
    text.show_hide_display_objects(true);
    QCOMPARE(quiet.size(), 0);
}

void test_bw_graphics_text_item::locked_item_keeps_its_hover_cursor()
{
    for (const bool locked : {false, true}) {
        text_fixture f(text_record(QStringLiteral("0<bws>0<bws>x"), 100,
                                   element(QStringLiteral("locked"), locked ? QStringLiteral("2") : QStringLiteral("0"))));
        QGraphicsSceneHoverEvent hover(QEvent::GraphicsSceneHoverMove);
        // The item is 100 wide, so x = 95 is close to its right edge, where an unlocked text
        // offers to change its width.
        hover.setPos(QPointF(95, 5));
        f.layout.sendEvent(f.item(), &hover);
        // A locked text must not enter the resize zone, since a press there would start a resize;
        // its cursor stays the open hand it shows elsewhere.
        QCOMPARE(f.item()->in_resize_zone, !locked);
        QCOMPARE(f.item()->cursor().shape(), locked ? Qt::OpenHandCursor : Qt::SizeHorCursor);
    }
}

// The class with Q_OBJECT is declared in a source file, so its moc output is included at the end,
// after the class it refers to.
BW_TEST_MAIN(test_bw_graphics_text_item)
#include "test_bw_graphics_text_item.moc"

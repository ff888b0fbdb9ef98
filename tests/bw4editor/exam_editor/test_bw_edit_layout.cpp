/*
 * Drives a whole editor through its layout and preview tabs and checks three things against each
 * other: what the scene shows, what the change queue sends, and what the records of a screen hold.
 * A test builds a table of stored screens, loads an editor from it and acts through slots, widgets
 * or mouse events. Outgoing messages are caught with a signal spy, and the station's part is
 * played by feeding notices to update_data() and answers to request_answer(). Undo tests compare
 * the shown objects with the saved list after each step. Many checks wait, because items glide to
 * their places and the view's reach is updated later from the event loop.
 */
#include <QDir>
#include <QFile>
#include <QGraphicsLineItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QParallelAnimationGroup>
#include <QAbstractItemView>
#include <QComboBox>
#include <QSignalSpy>
#include <QtMath>
#include <algorithm>
#include <typeinfo>
#include "bw_test_main.h"

#include "bw4editor/scene/bw_graphics_menu_item.h"
#include "bw4editor/scene/bw_graphics_picture_item.h"
#include "bw4editor/scene/bw_graphics_shape_item.h"
#include "bw4editor/scene/bw_graphics_text_item.h"
#include "bw4editor/scene/bw_button_holder.h"
#include "bw4editor/scene/bw_number_display.h"
#include "bw4editor/scene/bw_text_link.h"
#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "bw4editor/widgets/bw_line_edit.h"
#include "bw_test.h"
#include "bw_test_pictures.h"
#include "bw_test_questions.h"
#include "edit_fixture.h"
#include "core/text/bw_request_answer.h"

using edit_fixture::content;
using edit_fixture::screen;

// The layout and preview views, the change queue and the station's reports,
// the layout commands, the screen settings panel, the tabs and the styles.
namespace {

// Settings added to the fixture's own for the tests that need them: two screen sizes, where index
// 0 is 640x480 and index 1 is 1024x768, two score types, and the flag's label and tooltip texts.
// Tests rely on these counts and words, for instance the two entries expected in the score type
// menu.
const QString more_spec = QStringLiteral(
    "<screen_size><default_value_list>640x480,1024x768</default_value_list></screen_size>"
    "<ob_score_max_type><opt><name>None</name><value>0</value></opt>"
    "<opt><name>Fixed</name><value>1</value></opt></ob_score_max_type>"
    "<ob_flagged><label>Flag</label><tooltip>Flag it</tooltip><changed_by>By</changed_by>"
    "</ob_flagged>");

const QString object_id = QStringLiteral("bw_object-00000001-0000-4000-8000-000000000000");
// One object at 5,5, 50 wide and 20 high, which show() puts on the screen "s1". Both the opening
// and the closing tag carry the id, so the single arg() call fills both places of %1.
const QString object = QStringLiteral(
    "<object_list>\n<%1><otype>1</otype><position><left>5</left><top>5</top><width>50"
    "</width><height>20</height></position></%1>\n</object_list>").arg(object_id);

// Counts the entries that still point to an object. The list holds QPointers, which turn null when
// their object is deleted, so its size alone may be larger than the number of objects alive.
int live_objects(bw_screen *screen)
{
    int n = 0;
    for (const QPointer<bw_object> &ob : screen->objects)
        n += !ob.isNull();
    return n;
}

// An object list of one picture object: its size style, box and image.
QString picture_list(const QString &id, int style, const QRect &box, const QSize &image_size)
{
    // A plain filled image is enough: the tests look at its size, not at its content. It is stored
    // as PNG in base64, whose alphabet has neither angle brackets nor percent signs, so it can
    // disturb neither the tags nor the numbered places of the text.
    QImage image(image_size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return QStringLiteral("<object_list>\n<%1><otype>3</otype><style>%2</style><position><left>%3</left><top>%4</top>"
                          "<width>%5</width><height>%6</height></position><image>%7</image></%1>\n</object_list>")
        .arg(id)
        .arg(style)
        .arg(box.left())
        .arg(box.top())
        .arg(box.width())
        .arg(box.height())
        .arg(QString::fromLatin1(bw_test::png_of(image).toBase64()));
}

// The ids of the objects an object list holds, in its order.
QStringList listed_ids(const QString &list)
{
    QStringList ids;
    // Reads the id between "<" and ">", then jumps to the closing tag of that same id, so whatever
    // the object contains is skipped. The closing tag starts with "</" and can't match the search
    // for the next object. For "<bw_object-1>x</bw_object-1>" the opening bracket is at 0 and the
    // closing one at 12, which gives the 11 characters "bw_object-1". An object without a closing
    // tag is still listed, and ends the walk.
    for (int at = list.indexOf(QLatin1String("<bw_object")); at >= 0;
         at = list.indexOf(QLatin1String("<bw_object"), at)) {
        const int end = list.indexOf(QLatin1Char('>'), at);
        ids << list.mid(at + 1, end - at - 1);
        at = list.indexOf(QLatin1String("</") + ids.last() + QLatin1Char('>'), end);
        if (at < 0)
            break;
    }
    return ids;
}

// A grid line counts as vertical when both its ends have the same x. The horizontal lines are in
// the same list, so the size of the list can't be used for this.
int vertical_lines(const bw_edit &editor)
{
    int n = 0;
    for (QGraphicsLineItem *line : editor.grid_lines)
        n += line->line().x1() == line->line().x2();
    return n;
}

// Frames are recognised by the mark kept under data key 0 of the item. Counting them shows whether
// a repeated apply_screen_size() leaves a second frame behind.
int preview_frames(const bw_edit &editor)
{
    int n = 0;
    for (QGraphicsItem *item : editor.preview_scene->items())
        n += item->data(0).toString() == QLatin1String("preview_frame");
    return n;
}

}  // namespace

// QtTest calls init() and cleanup() around each test function and around each row of a data
// function, so nothing is carried from one row to the next. A slot whose name ends in _data only
// fills the rows of the slot without that ending.
class test_bw_edit_layout : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void screen_size_data();
    void screen_size();
    void shading_frame_and_holders();
    void shading_opacity_data();
    void shading_opacity();
    void grid_data();
    void grid();
    void zoom_custom_grid_and_shading_press();
    void toolbar_switches_and_menus();
    void save_message_and_flag_stamp();
    void save_drops_restored_values();
    void declining_to_save_discards_the_shown_screen();
    void declining_to_save_shows_the_saved_state_everywhere();
    void only_the_first_500_tags_are_compared();
    void a_new_edit_cuts_off_undone_steps();
    void duplicating_objects_is_one_step_data();
    void duplicating_objects_is_one_step();
    void a_command_on_many_objects_is_one_step_data();
    void a_command_on_many_objects_is_one_step();
    void a_notice_under_a_sent_list_keeps_the_objects_data();
    void a_notice_under_a_sent_list_keeps_the_objects();
    void a_late_pause_never_cuts_a_later_action_data();
    void a_late_pause_never_cuts_a_later_action();
    void station_report_updates_the_screen();
    void a_batch_of_new_screens_reports_progress();
    void pasteboard_menu_pastes_into_the_chosen_object();
    void deleted_record_is_no_element();
    void station_report_refreshes_the_panel_data();
    void station_report_refreshes_the_panel();
    void preview_controls_without_a_shown_screen();
    void command_guards_data();
    void command_guards();
    void undo_and_redo_buttons();
    void panel_queues_two_decimals_with_saved_undo();
    void panel_shows_absent_limits_as_marked();
    void screen_button_carries_the_creation_menu();
    void tabs_arrange_the_panes_data();
    void tabs_arrange_the_panes();
    void load_style_data();
    void load_style();
    void a_panel_past_the_screens_edge_comes_into_view();
    void the_view_returns_to_the_screen_data();
    void the_view_returns_to_the_screen();
    void an_object_held_past_the_edge_moves_the_reach_once_let_go();
    void a_picture_larger_than_the_screen_keeps_its_controls_in_reach_data();
    void a_picture_larger_than_the_screen_keeps_its_controls_in_reach();
    void an_objects_panel_stays_on_the_screen_data();
    void an_objects_panel_stays_on_the_screen();
    void a_menus_list_opens_within_the_view();

private:
    // The three are owned by the test object and are null between tests. The editor works on the
    // table's store and folder and runs in the fresh home, so it has to be deleted first.
    bw_test::fresh_home *home = nullptr;
    edit_fixture::table *table = nullptr;
    bw_edit *editor = nullptr;
    void show(const QString &content_more = QString(), const QString &first_more = QString());
    // The screen "s1", the first in the tree.
    bw_screen *first()
    {
        // Needs an editor with at least one version loaded. The search goes by bwid and skips
        // entries whose screen has been deleted; null comes back when "s1" isn't there.
        for (const QPointer<bw_screen> &s : editor->versions[0].screens)
            if (s && s->screen_bwid == QLatin1String("s1"))
                return s;
        return nullptr;
    }
    // A save of the screen "s1", answered as the station does: by a notice
    // of what it now holds.
    void save_answered(QSignalSpy &sent);
    // A notice of the screen "s1" from the station: the object list it
    // holds, and a new name.
    void notice_renaming(const QString &object_list);
    // The objects' list on an 800 by 600 screen "s1", shown on the layout
    // tab of an editor of the width given; the object of the id found there.
    bw_object *show_on_layout(const QString &objects, int width, const QString &id);
};

// Builds the table, loads the editor from it, selects the first screen of the tree and brings the
// layout tab up in a real window, because the tests using it map scene points to the view and send
// mouse events there. The width of the window decides how much of the 800 pixel screen has room
// beside it. Null means that the window never came up or that the screen or the object is missing,
// so callers check the result before using it.
bw_object *test_bw_edit_layout::show_on_layout(const QString &objects, int width, const QString &id)
{
    // The fixture's screen comes with an empty object list, which is replaced as a whole; the text
    // given must therefore bring its own object_list tags.
    table = new edit_fixture::table({screen("s1", "c1", "One").replace(QStringLiteral("<object_list></object_list>"), objects)});
    editor = new bw_edit(nullptr, edit_fixture::spec + more_spec, QString());
    editor->data_path = table->dir.path() + QStringLiteral("/");
    edit_fixture::load(*editor, table->store, {QStringLiteral("c1")});
    editor->display_versions_and_questions(content("c1", "s1", QStringLiteral("<screen_size>800x600</screen_size>")));
    editor->tree->setCurrentItem(editor->tree->topLevelItem(0)->child(0));
    editor->resize(width, 800);
    editor->show();
    editor->tab_widget->setCurrentWidget(editor->layout_tab);
    if (!QTest::qWaitForWindowExposed(editor, bw_test::wait_ms) || !first())
        return nullptr;
    for (const QPointer<bw_object> &ob : first()->objects)
        if (ob && ob->object_id == id)
            return ob;
    return nullptr;
}

// Saves and then plays the station. When check_for_save() reports nothing to send, the helper
// returns without checking anything, so it may also be called when an undo has brought everything
// back to the saved state. Otherwise exactly one message must have gone out.
void test_bw_edit_layout::save_answered(QSignalSpy &sent)
{
    const int before = int(sent.size());
    if (!editor->check_for_save(false))
        return;
    QCOMPARE(sent.size(), before + 1);
    // The first change block of the message is turned into a notice: its list of tags and its data
    // are sent back unaltered, so the saved record takes over just what was sent. Only this block
    // is read, so the helper suits tests that change no screen but "s1".
    const bw_string block(bw_string(sent.last().at(0).toString()).get_string(QStringLiteral("c_edit0")));
    QCOMPARE(block.get_string(QStringLiteral("bwid")), QStringLiteral("s1"));
    editor->update_data(QStringLiteral("<bwid>s1</bwid><tags_changed>%1</tags_changed><data_changed>%2</data_changed>")
                            .arg(block.get_string(QStringLiteral("change_list")),
                                 block.get_string(QStringLiteral("change_data"))));
    // The answer carries the text of the message it belongs to. Without it the message would stay
    // in awaiting_answer, even though the notice has already been taken in.
    QVERIFY(editor->request_answer(QLatin1String(bw_request_answer::answered), sent.last().at(0).toString()));
    QVERIFY(editor->awaiting_answer.isEmpty());
}

// The argument is what stands inside the object_list tags, not the tags themselves, unlike the
// text show_on_layout() takes. Callers pass the list as it was before the author's changes, to see
// that an older list doesn't undo them on the layout.
void test_bw_edit_layout::notice_renaming(const QString &object_list)
{
    editor->update_data(QStringLiteral("<bwid>s1</bwid><tags_changed><tag>object_list</tag><tag>screen_id</tag>"
                                       "</tags_changed><data_changed><object_list>%1</object_list>"
                                       "<screen_id>Renamed</screen_id></data_changed>")
                            .arg(object_list));
}

// The log is created here because load_style() is expected to write refused names to it, and the
// test reads them back from there.
void test_bw_edit_layout::init()
{
    home = new bw_test::fresh_home;
    home->create_editor_log();
}

// Runs after a failed test too, so it has to cope with a test that stopped halfway: deleting a
// null pointer does nothing, and the pointers are cleared so that the next test starts without an
// editor or a table.
void test_bw_edit_layout::cleanup()
{
    delete editor;
    editor = nullptr;
    delete table;
    table = nullptr;
    delete home;
}

// The common start of most tests: two screens, "s1" with the one object and "s2" without any, and
// "s1" selected. content_more is added to the content's record and first_more to the record of
// "s1". No window is opened; tests that ask for visibility call the editor's own show()
// afterwards.
void test_bw_edit_layout::show(const QString &content_more, const QString &first_more)
{
    table = new edit_fixture::table(
        {screen("s1", "c1", "One", first_more)
             .replace(QStringLiteral("<object_list></object_list>"), object),
         screen("s2", "c1", "Two")});
    editor = new bw_edit(nullptr, edit_fixture::spec + more_spec, QString());
    editor->data_path = table->dir.path() + QStringLiteral("/");
    // The user's names matter to the flag stamp: "Ann", "Lee" and "al" appear in it as "Ann Lee
    // (al)".
    edit_fixture::load(*editor, table->store, {QStringLiteral("c1")},
                       QStringLiteral("<bwid>u1</bwid><first_name>Ann</first_name>"
                                      "<last_name>Lee</last_name><username>al</username>"));
    editor->display_versions_and_questions(content("c1", "s1,s2", content_more));
    editor->tree->setCurrentItem(editor->tree->topLevelItem(0)->child(0));
    QVERIFY(first()->is_selected);
}

// Width and height fall back separately, to 400 and 300: "1024x" gives 1024 by 300 and "abcx600"
// gives 400 by 600. A text with three parts is refused as a whole and gives 400 by 300. "0" stands
// for the default size, taken by index from the list in more_spec, where index 2 is past the end
// and falls back as well.
void test_bw_edit_layout::screen_size_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("plain") << "800x600" << 0 << 800 << 600;
    QTest::newRow("default") << "0" << 1 << 1024 << 768;
    QTest::newRow("default out of range") << "0" << 2 << 400 << 300;
    QTest::newRow("no height") << "1024x" << 0 << 1024 << 300;
    QTest::newRow("x alone") << "x" << 0 << 400 << 300;
    QTest::newRow("three parts") << "1024x768x2" << 0 << 400 << 300;
    QTest::newRow("bad width") << "abcx600" << 0 << 400 << 600;
}

void test_bw_edit_layout::screen_size()
{
    QFETCH(QString, size);
    QFETCH(int, index);
    QFETCH(int, width);
    QFETCH(int, height);
    show(QStringLiteral("<screen_size>%1</screen_size>").arg(size));
    // Set after show(), so the size has to be applied again before the style and the scene reflect
    // it.
    editor->db_settings.set(QStringLiteral("default_screen_size"), index);
    editor->apply_screen_size();
    QCOMPARE(editor->style.screen_width, width);
    QCOMPARE(editor->style.screen_height, height);
    // The scene starts 15 above the screen and its height is larger by the same 15, so its lower
    // edge is the screen's: for 800x600 it runs from -15 to 600.
    QCOMPARE(editor->layout_scene->sceneRect(), QRectF(0, -15, width, height + 15));
    QVERIFY(first()->is_selected);
}

// Applies two sizes in turn. The first checks the geometry, the second that shading, frame,
// toolbar and panels are moved or replaced and not piled up.
void test_bw_edit_layout::shading_frame_and_holders()
{
    show(QStringLiteral("<screen_size>800x600</screen_size>"));
    QList<QRectF> rects;
    for (bw_shaded_rect *r : editor->layout_shading)
        rects << r->rect();
    // Left, top, right and bottom pieces around an 800 by 600 screen. The left one ends at -2000 +
    // 1999 = -1, the top one ends at -1 too, the right one starts at 802 and the bottom one at
    // 602, so together they leave the screen and a narrow rim free. The order matters, since later
    // checks pick a piece by its index.
    QCOMPARE(rects, QList<QRectF>({QRectF(-2000, -2000, 1999, 4602), QRectF(-1, -2000, 2802, 1999),
                                   QRectF(802, -1, 2000, 2602), QRectF(-1, 602, 802, 2000)}));
    QCOMPARE(editor->preview_shading.size(), 4);
    QVERIFY(editor->layout_shading[0]->editor);
    QVERIFY(!editor->preview_shading[0]->editor);
    // Held as QPointers because they would turn null if the second apply_screen_size() deleted the
    // widgets. The comparisons below therefore prove that the same widgets are kept.
    QPointer<QPushButton> edit_button = editor->edit_button;
    QPointer<QFrame> panel = editor->settings_panel;
    QPointer<QCheckBox> cheat = editor->cheat_box;
    QVERIFY(edit_button && panel && cheat && editor->undo_button);
    QVERIFY(!editor->undo_button->isEnabled());

    editor->content_record.set(QStringLiteral("screen_size"), QStringLiteral("640x480"));
    editor->apply_screen_size();
    QCOMPARE(preview_frames(*editor), 1);
    QCOMPARE(editor->edit_button, edit_button);
    QCOMPARE(editor->settings_panel, panel);
    QCOMPARE(editor->cheat_box, cheat);
    // Six buttons after the second call as well: the toolbar isn't filled a second time.
    QCOMPARE(editor->layout_toolbar_frame->findChildren<QPushButton *>().size(), 6);
    // Both panels sit 7 below the new screen height, 480 + 7 = 487. The right shading moves along
    // in the same way, to 640 + 2 = 642, as it stood at 800 + 2 before.
    QCOMPARE(editor->settings_panel_holder->pos(), QPointF(0, 487));
    QCOMPARE(editor->preview_controls_holder->pos(), QPointF(0, 487));
    QCOMPARE(editor->layout_shading.size(), 4);
    QCOMPARE(editor->layout_shading[2]->rect().left(), 642.0);
}

// The setting is kept within 0.5 and 1: 0.2 is raised to 0.5, 0.8 stays, and 1.5 is cut to 1.
void test_bw_edit_layout::shading_opacity_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<double>("opacity");
    QTest::newRow("raised") << "0.2" << 0.5;
    QTest::newRow("kept") << "0.8" << 0.8;
    QTest::newRow("opaque") << "1.5" << 1.0;
}

void test_bw_edit_layout::shading_opacity()
{
    QFETCH(QString, setting);
    QFETCH(double, opacity);
    show();
    editor->settings.set(QStringLiteral("shading_opacity"), setting);
    editor->apply_screen_size();
    QCOMPARE(editor->layout_shading[0]->opacity(), opacity);
}

// Lines stand at multiples of the size up to the screen's width of 800. A size of 20 gives 40
// lines with the last on the edge itself; 30 gives 26, the last at 26 * 30 = 780, since the next
// would be at 810. At 19 no lines are drawn.
void test_bw_edit_layout::grid_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("lines");
    QTest::addColumn<double>("last");
    QTest::newRow("20") << 20 << 40 << 800.0;
    QTest::newRow("30") << 30 << 26 << 780.0;
    QTest::newRow("19") << 19 << 0 << 0.0;
}

void test_bw_edit_layout::grid()
{
    QFETCH(int, size);
    QFETCH(int, lines);
    QFETCH(double, last);
    show(QStringLiteral("<screen_size>800x600</screen_size>"));
    // A first grid is drawn so that the change below has lines to take away. These go to
    // items_to_remove and are disposed of later from the event loop, which the last two checks
    // follow.
    editor->grid_size_change(50);
    QVERIFY(!editor->grid_lines.isEmpty());
    editor->grid_size_change(size);
    QCOMPARE(vertical_lines(*editor), lines);
    // This index works because the vertical lines come first in the list, in rising order, ahead
    // of the horizontal ones.
    if (lines)
        QCOMPARE(editor->grid_lines[lines - 1]->line().x1(), last);
    // The size is noted for the user and passed to the screen even at 19, where no line is drawn.
    QCOMPARE(editor->user_record.get_int(QStringLiteral("grid")), size);
    QCOMPARE(first()->grid_size, size);
    QVERIFY(!editor->items_to_remove.isEmpty());
    QTRY_VERIFY(editor->items_to_remove.isEmpty());
}

void test_bw_edit_layout::zoom_custom_grid_and_shading_press()
{
    show(QStringLiteral("<screen_size>800x600</screen_size>"));
    // Two steps of type 1 and one of type 2 must leave a scale of 1.25, so the second kind takes
    // back one step of the first. Type 3 returns to the unscaled view whatever came before.
    for (e_scale_type z : {e_scale_type(1), e_scale_type(1), e_scale_type(2)})
        editor->zoom_layout(z);
    QCOMPARE(editor->layout_view->transform().m11(), 1.25);
    editor->zoom_layout(e_scale_type(3));
    QVERIFY(editor->layout_view->transform().isIdentity());

    const auto previous = bw_dialog_hooks::get_int;
    int asked_with = 0;
    // Stands in for the number dialog, which would otherwise block the test. It notes the value
    // the dialog would open with, 25, and answers 40; on a screen 800 wide that makes 800 / 40 =
    // 20 vertical lines.
    bw_dialog_hooks::get_int = [&](const bw_dialog_hooks::s_int_request &r, bool *ok) {
        asked_with = r.value;
        *ok = true;
        return 40;
    };
    QVERIFY(QMetaObject::invokeMethod(editor, "grid_custom"));
    bw_dialog_hooks::get_int = previous;
    QCOMPARE(asked_with, 25);
    QCOMPARE(vertical_lines(*editor), 20);

    // The press ends the editing and selection of the shown screen's objects.
    QSignalSpy focus(first(), &bw_screen::ask_for_pasteboard_action);
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setButton(Qt::RightButton);
    // Sent straight to the shading item, so no window and no mapping of coordinates is needed. The
    // item has to accept the press, and the screen must ask once, with an empty first argument.
    editor->layout_scene->sendEvent(editor->layout_shading[0], &press);
    QVERIFY(press.isAccepted());
    QCOMPARE(focus.size(), 1);
    QCOMPARE(focus[0][0].toString(), QString());
}

// Builds its editor by hand because show() passes no user settings, and here they decide how the
// switches start: a value of 1 leaves the text links switch checked, while 2 leaves the feedback
// switch unchecked.
void test_bw_edit_layout::toolbar_switches_and_menus()
{
    table = new edit_fixture::table({screen("s1", "c1", "One")});
    editor = new bw_edit(nullptr, edit_fixture::spec + more_spec,
                         QStringLiteral("<show_text_links>1</show_text_links>"
                                        "<show_feedbacks>2</show_feedbacks>"));
    // Set before the screens are loaded. With the editor not live, the score type menu and the
    // minimum score label are disabled, while the screen type menu stays usable.
    editor->live = false;
    edit_fixture::load(*editor, table->store, {QStringLiteral("c1")});
    editor->display_versions_and_questions(content("c1", "s1"));
    QVERIFY(editor->text_links_action->isChecked());
    QVERIFY(!editor->feedback_display_action->isChecked());
    QCOMPARE(editor->edit_actions.size(), 6);
    QCOMPARE(editor->score_max_type_menu->count(), 2);
    QVERIFY(!editor->score_max_type_menu->isEnabled());
    QVERIFY(!editor->min_score_label->isEnabled());
    QVERIFY(editor->screen_type_menu->isEnabled());
    auto *no_grid = editor->align_button->findChild<QAction *>(QStringLiteral("align_no_grid"));
    QVERIFY(no_grid && no_grid->isChecked());

    // Sixty options are offered and fifty taken: the menu is filled up to a fixed limit.
    QString many;
    for (int n = 0; n < 60; ++n)
        many += QStringLiteral("<opt><name>n</name><value>%1</value></opt>").arg(n);
    QComboBox menu;
    editor->settings.set(QStringLiteral("many"), many);
    editor->fill_option_menu(&menu, QStringLiteral("many"));
    QCOMPARE(menu.count(), 50);
    // Only "a" becomes an entry. Neither the empty option nor "b", which follows it and has no
    // value, is added.
    editor->settings.set(QStringLiteral("gap"), QStringLiteral("<opt><name>a</name><value>1</value>"
                                                               "</opt><opt></opt><opt><name>b</name>"
                                                               "</opt>"));
    QComboBox short_menu;
    editor->fill_option_menu(&short_menu, QStringLiteral("gap"));
    QCOMPARE(short_menu.count(), 1);
}

// Follows three queued changes into one message and into the undo lists. The arguments of
// add_change_to_queue() are the screen, the tag, the new value, and then the tag and the value an
// undo would put back; an empty undo tag queues the change without making a step.
void test_bw_edit_layout::save_message_and_flag_stamp()
{
    show();
    // Reduces the date in the stamp to the year, so that the expected message can be written out
    // below.
    editor->db_settings.set(QStringLiteral("date_format_long_day"), QStringLiteral("yyyy"));
    QSignalSpy sent(editor, &bw_edit::call_to_connection_signal);
    editor->add_change_to_queue("s1", "screen_type", "2", "screen_type", "");
    // The author's flagging, which an undo tag marks, is stamped; an undo
    // or redo of it replays the stamp of its own step.
    editor->add_change_to_queue("s2", "flagged", "2", "flagged", "0");
    editor->add_change_to_queue("s1", "screen_type", "3", "", "");
    QVERIFY(editor->check_for_save(false));
    QCOMPARE(sent.size(), 1);
    const QString year = QString::number(QDate::currentDate().year());
    // The two changes of "s1" are merged into one block in which the later value, 3, has replaced
    // 2. The blocks stand in the order in which the screens were first changed, so "s1" comes
    // before "s2" although its last change came after. The flag brings the tag flagged_by with it.
    QCOMPARE(sent[0][0].toString(),
             "<cmd>editor_c_edit_change</cmd><c_edit0><bwid>s1</bwid><change_list>"
             "<tag>screen_type</tag></change_list><change_data><screen_type>3</screen_type>\n"
             "</change_data></c_edit0><c_edit1><bwid>s2</bwid><change_list><tag>flagged</tag>"
             "<tag>flagged_by</tag></change_list><change_data><flagged>2</flagged>\n"
             "<flagged_by>Ann Lee (al), "
                 + year + "</flagged_by>\n</change_data></c_edit1>");
    QCOMPARE(sent[0][1].toInt(), 20000);
    QVERIFY(editor->change_queue.isEmpty());
    // Each step is the undo of the screen whose record it changed: the
    // first edit's of s1, the flag and its stamp of s2.
    QCOMPARE(first()->undo_list.size(), 1);
    // The helper first() finds only "s1", so the other screen is searched for here. Its flag and
    // its stamp are two entries of its undo list, in that order.
    bw_screen *second = nullptr;
    for (const QPointer<bw_screen> &s : editor->versions[0].screens)
        if (s && s->screen_bwid == QLatin1String("s2"))
            second = s;
    QVERIFY(second);
    QCOMPARE(second->undo_list.size(), 2);
    QCOMPARE(second->undo_list[1].tag, QStringLiteral("flagged_by"));
}

// Changes are compared with the saved record when they are saved, not when they are queued. The
// value 2 is what the record already holds, so the save empties the queue, sends nothing and
// returns false. A read-only editor doesn't even queue a change.
void test_bw_edit_layout::save_drops_restored_values()
{
    show(QString(), QStringLiteral("<screen_type>2</screen_type>"));
    QSignalSpy sent(editor, &bw_edit::call_to_connection_signal);
    editor->add_change_to_queue("s1", "screen_type", "2", "", "");
    QVERIFY(!editor->check_for_save(false));
    QVERIFY(editor->change_queue.isEmpty());
    QCOMPARE(sent.size(), 0);
    editor->read_only = true;
    editor->add_change_to_queue("s1", "screen_type", "3", "", "");
    QVERIFY(editor->change_queue.isEmpty());
}

// With automatic saving off, check_for_save(true) has to ask. The answerer says No, so nothing is
// sent, and the created object must leave the screen together with its queued change: two objects
// before, one after.
void test_bw_edit_layout::declining_to_save_discards_the_shown_screen()
{
    show();
    // create_text_area builds its object from this template, so it has to be set before the slot
    // is called.
    editor->settings.set(QStringLiteral("new_text_area_template"),
                         QStringLiteral("<otype>1</otype>"));
    QVERIFY(QMetaObject::invokeMethod(editor, "create_text_area"));
    QCOMPARE(live_objects(first()), 2);
    editor->auto_save_action->setChecked(false);
    bw_test::question_answerer no(QMessageBox::No);
    QSignalSpy sent(editor, &bw_edit::call_to_connection_signal);
    QVERIFY(!editor->check_for_save(true));
    QCOMPARE(no.asked.size(), 1);
    QCOMPARE(sent.size(), 0);
    QVERIFY(editor->change_queue.isEmpty());
    QCOMPARE(live_objects(first()), 1);
}

// No to "save the changes?" drops every edit of the screen, on screen too:
// each item, panel, label and number shows the saved state again, a deleted
// object is back, and nothing is left to undo.
void test_bw_edit_layout::declining_to_save_shows_the_saved_state_everywhere()
{
    const QString shape_id = QStringLiteral("bw_object-00000002-0000-4000-8000-000000000000");
    const QString menu_id = QStringLiteral("bw_object-00000003-0000-4000-8000-000000000000");
    // Three kinds of object, because each shows its values in different widgets: a text, a shape
    // with a name, and a menu with two answers. Their places don't overlap, and each value edited
    // below has a stored counterpart to return to.
    const QString objects =
        QStringLiteral("<object_list>\n<%1><otype>1</otype><position><left>5</left><top>5</top><width>50</width>"
                       "<height>20</height></position><bwml>0<bws>0<bws>Hello</bwml></%1>\n"
                       "<%2><otype>2</otype><name>Door</name><position><left>100</left><top>100</top><width>80</width>"
                       "<height>40</height></position></%2>\n"
                       "<%3><otype>7</otype><marks_array>a<q3m>50<b6w>b<q3m>0</marks_array><position><left>300</left>"
                       "<top>100</top><width>100</width><height>30</height></position></%3>\n</object_list>")
            .arg(object_id, shape_id, menu_id);
    table = new edit_fixture::table(
        {screen("s1", "c1", "One", QStringLiteral("<max_selections>2</max_selections>"))
             .replace(QStringLiteral("<object_list></object_list>"), objects),
         screen("s2", "c1", "Two")});
    editor = new bw_edit(nullptr, edit_fixture::spec + more_spec, QString());
    editor->data_path = table->dir.path() + QStringLiteral("/");
    edit_fixture::load(*editor, table->store, {QStringLiteral("c1")}, QStringLiteral("<bwid>u1</bwid>"));
    editor->display_versions_and_questions(content("c1", "s1,s2"));
    QTreeWidgetItem *item = editor->tree->topLevelItem(0)->child(0);
    editor->tree->setCurrentItem(item);
    QVERIFY(first()->is_selected);
    editor->auto_save_action->setChecked(false);
    // Searches anew at each call, since objects may be deleted and made again while the changes
    // are discarded. A pointer kept from before could then be dead. Null means that no live object
    // has the id.
    const auto object = [this](const QString &id) -> bw_object * {
        for (const QPointer<bw_object> &ob : first()->objects)
            if (ob && ob->object_id == id)
                return ob;
        return nullptr;
    };

    // Edits of every kind: a name, a move, an answer, a screen setting, the
    // screen's name in the tree, and a deleted object.
    object(shape_id)->edit_shape_item->name_box->setText(QStringLiteral("Gate"));
    object(shape_id)->set_common_value(ct_left, 200);
    object(menu_id)->layout_item()->set_selected(true, true);
    QTest::keyClicks(object(menu_id)->edit_menu_item->answer_lines.value(0), QStringLiteral("z"));
    editor->max_selections_spin->setValue(4);
    item->setText(0, QStringLiteral("Renamed"));
    // Typing the answer left the menu selected. Choosing the text alone makes sure that
    // delete_object() takes away only that one, which the following checks confirm.
    first()->select_items({object_id});
    QVERIFY(object(object_id)->selected && !object(menu_id)->selected);
    first()->delete_object();
    // Confirms that the edits did reach the label, the item and the number display. Without this
    // the checks after the refusal could pass simply because nothing had ever changed.
    QCOMPARE(object(shape_id)->edit_shape_item->name_label->text(), QStringLiteral("Gate"));
    QCOMPARE(object(shape_id)->edit_shape_item->left, 200);
    QCOMPARE(object(shape_id)->edit_shape_item->left_display->value, 200);
    QVERIFY(!object(object_id) && object(menu_id));
    QVERIFY(editor->undo_button->isEnabled());

    bw_test::question_answerer no(QMessageBox::No);
    QVERIFY(!editor->check_for_save(true));
    QCOMPARE(no.asked.size(), 1);
    QVERIFY(editor->change_queue.isEmpty());
    // Looked up after the discard, for the reason given at the lookup itself. Both the layout item
    // and the preview item are checked, as they are separate items showing the same object.
    bw_graphics_shape_item *shape = object(shape_id)->edit_shape_item;
    QCOMPARE(shape->name_label->text(), QStringLiteral("Door"));
    QCOMPARE(shape->name_box->text(), QStringLiteral("Door"));
    QCOMPARE(shape->pos().x(), 100.0);
    QCOMPARE(shape->left, 100);
    QCOMPARE(shape->left_display->value, 100);
    QCOMPARE(object(shape_id)->preview_shape_item->pos().x(), 100.0);
    // Selected again before its answer lines are read, as was done before typing in them.
    object(menu_id)->layout_item()->set_selected(true, true);
    QCOMPARE(object(menu_id)->edit_menu_item->answer_lines.value(0)->text(), QStringLiteral("a"));
    QCOMPARE(object(menu_id)->preview_menu_item->drop_down->itemText(0), QStringLiteral("a"));
    QVERIFY(object(object_id) && object(object_id)->edit_text_item);
    QCOMPARE(object(object_id)->edit_text_item->toPlainText(), QStringLiteral("Hello"));
    QCOMPARE(editor->max_selections_spin->value(), 2);
    QCOMPARE(item->text(0), QStringLiteral("One"));
    QVERIFY(!editor->undo_button->isEnabled());
    QVERIFY(editor->change_queue.isEmpty());
    // What is shown is what is kept: the next save has nothing to send.
    QSignalSpy sent(editor, &bw_edit::call_to_connection_signal);
    QVERIFY(!editor->check_for_save(false));
    QCOMPARE(sent.size(), 0);
}

// The 600 tags have empty values and aren't in the saved record, so comparing them finds no
// difference and drops them. Only t0 to t499 are compared; t500 to t599 are sent unchecked, which
// makes 100 tags. The limit applies to one save, however few real changes it holds.
void test_bw_edit_layout::only_the_first_500_tags_are_compared()
{
    show();
    for (int n = 0; n < 600; ++n)
        editor->add_change_to_queue("s1", QStringLiteral("t%1").arg(n), QString(), "", "");
    QSignalSpy sent(editor, &bw_edit::call_to_connection_signal);
    QVERIFY(editor->check_for_save(false));
    const QString message = sent[0][0].toString();
    QVERIFY(!message.contains(QStringLiteral("<tag>t499</tag>")));
    QVERIFY(message.contains(QStringLiteral("<tag>t500</tag>")));
    QCOMPARE(message.count(QStringLiteral("<tag>")), 100);
}

void test_bw_edit_layout::a_new_edit_cuts_off_undone_steps()
{
    show();
    for (const char *value : {"1", "2", "3"})
        editor->add_change_to_queue("s1", "max_selections", value, "max_selections", "0");
    // Moves back by hand to just after the first of three steps. The next edit must drop the two
    // steps beyond that point before adding its own, so the list holds two steps, the new one at
    // index 1, with the position behind it.
    first()->undo_position = 1;
    editor->add_change_to_queue("s1", "max_selections", "9", "max_selections", "0");
    QCOMPARE(first()->undo_list.size(), 2);
    QCOMPARE(first()->undo_list[1].data, QStringLiteral("9"));
    QCOMPARE(first()->undo_position, 2);
}

// Duplicating objects is one step however many there are: one undo takes
// every copy away and one redo brings them back. What the station holds
// once a save is answered is what the screen shows, with a save or a
// station's notice of the screen between the duplicate and the undo.
void test_bw_edit_layout::duplicating_objects_is_one_step_data()
{
    // The empty text stands for no event between the duplicate and the undo; the test uses that
    // case to check that nothing was sent at all.
    QTest::addColumn<QString>("between");
    QTest::newRow("nothing") << QString();
    QTest::newRow("a save") << QStringLiteral("save");
    QTest::newRow("a notice") << QStringLiteral("notice");
}

void test_bw_edit_layout::duplicating_objects_is_one_step()
{
    QFETCH(QString, between);
    QString objects;
    // Four objects in a row, with lefts of 5, 65, 125 and 185, alternating between types 1 and 4
    // so that the command has to deal with more than one kind.
    for (int n = 0; n < 4; ++n)
        objects += QStringLiteral("\n<bw_object-0000000%1-0000-4000-8000-000000000000><otype>%2</otype><position><left>%3"
                                  "</left><top>5</top><width>50</width><height>20</height></position>"
                                  "</bw_object-0000000%1-0000-4000-8000-000000000000>\n")
                       .arg(n + 1)
                       .arg(n % 2 ? 4 : 1)
                       .arg(5 + 60 * n);
    // The list as the station knows it before the duplicate. Sent back as a notice later, it is
    // older than what the author has on the screen.
    const QString stored = objects;
    table = new edit_fixture::table({screen("s1", "c1", "One", QString(), objects)});
    editor = new bw_edit(nullptr, edit_fixture::spec + more_spec, QString());
    editor->data_path = table->dir.path() + QStringLiteral("/");
    edit_fixture::load(*editor, table->store, {QStringLiteral("c1")});
    editor->display_versions_and_questions(content("c1", "s1"));
    editor->tree->setCurrentItem(editor->tree->topLevelItem(0)->child(0));
    QVERIFY(first() && first()->is_selected);
    QSignalSpy sent(editor, &bw_edit::call_to_connection_signal);
    const auto shown = [this] {
        QStringList ids;
        for (const QPointer<bw_object> &ob : first()->objects)
            if (ob)
                ids << ob->object_id;
        return ids;
    };
    const auto save = [&] { save_answered(sent); };
    // Reads the saved record, which changes when a notice comes in, and not the live one, which
    // already follows the author's edits.
    const auto held = [this] { return listed_ids(first()->saved_record.get_string(QStringLiteral("object_list"))); };
    const QStringList originals = shown();
    QCOMPARE(originals.size(), 4);

    QVERIFY(QMetaObject::invokeMethod(editor, "select_all"));
    QVERIFY(QMetaObject::invokeMethod(editor, "duplicate_object"));
    const QStringList duplicated = shown();
    QCOMPARE(duplicated.size(), 8);
    // Copies are added behind the originals, whose order stays as it was. The comparisons of whole
    // lists below depend on that.
    QCOMPARE(duplicated.mid(0, 4), originals);
    if (between == QLatin1String("save")) {
        save();
        QCOMPARE(held(), duplicated);
    } else if (between == QLatin1String("notice")) {
        // The duplicate is still waiting in the queue here. The older list in the notice must not
        // take the copies off the screen.
        notice_renaming(stored);
        QCOMPARE(shown(), duplicated);
    }
    QVERIFY(editor->undo_button->isEnabled());

    QVERIFY(QMetaObject::invokeMethod(editor, "undo"));
    QCOMPARE(shown(), originals);
    QVERIFY(!editor->undo_button->isEnabled());
    QVERIFY(editor->redo_button->isEnabled());
    save();
    QCOMPARE(held(), originals);
    // With no save in between, the undo has brought the list back to the saved one, so the save
    // had nothing to send. In the other two cases this can't be claimed, and only the held list is
    // compared.
    if (between.isEmpty())
        QCOMPARE(sent.size(), 0);

    QVERIFY(QMetaObject::invokeMethod(editor, "redo"));
    QCOMPARE(shown(), duplicated);
    QVERIFY(editor->undo_button->isEnabled());
    QVERIFY(!editor->redo_button->isEnabled());
    save();
    QCOMPARE(held(), duplicated);
    // After the last answer the author's record and the station's must agree in the whole text of
    // the list, not just in the ids.
    QCOMPARE(first()->live_record.get_string(QStringLiteral("object_list")),
             first()->saved_record.get_string(QStringLiteral("object_list")));
}

// Every command the author gives to several objects is one step of the
// undo list, whatever was still open before it: a drag of another object a
// moment before stays when the command is undone, and goes with one undo
// more. One undo takes the command back whole and one redo brings it back
// whole, no step holding more than the fields it changed, and once each save
// is answered the station holds what the screen shows: every object once,
// in the screen's order, with its place, size, text, answers and number; with a notice of the screen or a save between the command and
// the undo.
void test_bw_edit_layout::a_command_on_many_objects_is_one_step_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("between");
    // Eleven commands, each with three things that may happen before the undo, give 33 rows. The
    // row's name joins the two with ", then ", left out when nothing happens in between.
    for (const char *command : {"delete", "cut", "select all, delete", "delete, nothing selected", "drag", "arrow keys",
                                "width typed", "paragraph style", "answers to every menu", "align", "duplicate"})
        for (const char *between : {"", "a notice", "a save"})
            QTest::addRow("%s%s%s", command, *between ? ", then " : "", between)
                << QString::fromLatin1(command) << QString::fromLatin1(between);
}

// Each row goes through the same course: drag a shape, give the command, perhaps save or hear a
// notice, then undo, redo and undo again. After each save, what is shown is compared with what is
// held. Three states are kept for this: stored is the start, dragged follows the drag, and after
// follows the command.
void test_bw_edit_layout::a_command_on_many_objects_is_one_step()
{
    QFETCH(QString, command);
    QFETCH(QString, between);
    // Two texts, two shapes and three menus, apart; the numbered kinds hold
    // the numbers the layout shows them with.
    const int kinds[] = {bwob_text, bwob_text, bwob_shape, bwob_shape, bwob_menu, bwob_menu, bwob_menu};
    // Numbered within each kind, in the order of the list; 0 means that the object is written
    // without a number.
    const int numbers[] = {0, 0, 1, 2, 1, 2, 3};
    QStringList ids;
    QString objects;
    // Four objects in the upper row and three in the lower one: lefts of 20, 210, 400 and 590,
    // tops of 40 and 240. With a width of 160 there are 30 pixels between neighbours, so the
    // centre of an object, where a drag takes hold, is not covered by another object.
    for (int n = 0; n < 7; ++n) {
        ids << QStringLiteral("bw_object-0000000%1-0000-4000-8000-000000000000").arg(n + 1);
        QString fields = numbers[n] ? QStringLiteral("<object_number>%1</object_number>").arg(numbers[n]) : QString();
        if (kinds[n] == bwob_text)
            fields += QStringLiteral("<bwml>0<bws>0<bws>Text %1</bwml>").arg(n);
        if (kinds[n] == bwob_menu)
            fields += QStringLiteral("<marks_array>Red%1<q3m>100<b6w>Blue<q3m>0</marks_array>").arg(n);
        objects += QStringLiteral("\n<%1><otype>%2</otype><position><left>%3</left><top>%4</top><width>160</width>"
                                  "<height>30</height></position>%5</%1>\n")
                       .arg(ids.last())
                       .arg(kinds[n])
                       .arg(20 + 190 * (n % 4))
                       .arg(40 + 200 * (n / 4))
                       .arg(fields);
    }
    QVERIFY(show_on_layout(QStringLiteral("<object_list>%1</object_list>").arg(objects), 1100, ids.at(0)));
    bw_screen *screen = first();
    // Gives the screen two paragraph styles, so that the row "paragraph style" has a "ps1" to
    // choose.
    screen->update_style(QString(), QStringLiteral("<ps0>0</ps0><ps0.name>Body</ps0.name><ps1>1</ps1><ps1.name>Title</ps1.name>"));
    QSignalSpy sent(editor, &bw_edit::call_to_connection_signal);
    const auto object = [screen](const QString &id) -> bw_object * {
        for (const QPointer<bw_object> &ob : screen->objects)
            if (ob && ob->object_id == id)
                return ob;
        return nullptr;
    };
    // An object as a line: its id's number, place, width, text, answers and number.
    const auto line = [](const QString &id, int left, int top, int width, const QString &text, const QString &answers,
                         const QString &number) {
        // Both shown and held objects are written with this one format, so that the two lists can
        // be compared as text and a failing check prints readable values.
        return QStringLiteral("%1 at %2,%3 w%4 %5%6 #%7").arg(id.mid(16, 1)).arg(left).arg(top).arg(width).arg(text, answers, number);
    };
    // What the layout shows, object by object in the screen's order.
    const auto shown = [&] {
        // The place is read from the item on the scene, not from the record, so a glide that ends
        // in the wrong spot would be noticed. It is rounded to whole pixels, as the stored values
        // are whole. A number of 0 is written as nothing, which is what the saved list yields for
        // an object without one.
        QStringList lines;
        for (const QPointer<bw_object> &ob : screen->objects) {
            if (!ob || !ob->layout_item())
                continue;
            const QPointF at = ob->layout_item()->graphics_item()->pos();
            const bw_graphics_text_item *text = ob->layout_text();
            lines << line(ob->object_id, qRound(at.x()), qRound(at.y()), ob->get_rect().width(), text ? text->bwml_text : QString(),
                          ob->record.get_string(QStringLiteral("marks_array")),
                          ob->object_number > 0 ? QString::number(ob->object_number) : QString());
        }
        return lines;
    };
    // What the station holds, as the editor last heard it.
    const auto held = [&] {
        // Walks the saved list object by object: position and id go in as variables and are used
        // again for the next call and for the line, and an empty result ends the walk. The limit
        // of 20 is well above the ten objects that seven and three copies make.
        const bw_string list(screen->saved_record.get_string(QStringLiteral("object_list")));
        QStringList lines;
        long long position = 0;
        for (int n = 0; n < 20; ++n) {
            QString id = QStringLiteral("bw_object");
            const bw_string ob(list.get_string_part_tag(position, id));
            if (ob.is_empty())
                break;
            lines << line(id, int(ob.get_int(QStringLiteral("position.left"))), int(ob.get_int(QStringLiteral("position.top"))),
                          int(ob.get_int(QStringLiteral("position.width"))), ob.get_string(QStringLiteral("bwml")),
                          ob.get_string(QStringLiteral("marks_array")), ob.get_string(QStringLiteral("object_number")));
        }
        return lines;
    };
    // No animation still moving an item.
    const auto settled = [&] {
        // Places are read from moving items, so a list taken during a glide would hold values on
        // the way. Objects without an animation count as at rest.
        for (const QPointer<bw_object> &ob : screen->objects)
            if (ob && ob->animation_group && ob->animation_group->state() == QAbstractAnimation::Running)
                return false;
        return true;
    };
    const auto save = [&] { save_answered(sent); };
    // Held with the mouse and let go further on, as the author drags it.
    const auto drag = [&](const QString &id, QPointF by) {
        // Takes the object at its centre. The wait lets the scene find the item under that point,
        // either itself or one of its children. The way is covered in four moves ending at the
        // target, so the item sees real movement between press and release.
        QGraphicsItem *item = object(id)->layout_item()->graphics_item();
        QGraphicsView *view = editor->layout_view;
        const QPointF grip = item->sceneBoundingRect().center();
        const QPoint from = view->mapFromScene(grip);
        QTRY_VERIFY(view->itemAt(from) == item || item->isAncestorOf(view->itemAt(from)));
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
        const QPoint to = view->mapFromScene(grip + by);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(view->viewport(), from + (to - from) * step / 4);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
    };
    // Undo or redo pressed, and the items come to rest.
    const auto press = [&](const char *button, int times) {
        for (int n = 0; n < times; ++n)
            QVERIFY(QMetaObject::invokeMethod(editor, button));
        // Waits once after the last of the presses, so with two of them the second may come while
        // items are still gliding from the first.
        QTRY_VERIFY(settled());
    };
    const auto pick = [&](std::initializer_list<int> places) {
        QStringList picked;
        for (int n : places)
            picked << ids.at(n);
        screen->select_items(picked);
    };
    QTRY_VERIFY(settled());
    const QStringList stored = shown();
    // Shown and held must agree at the start; otherwise the comparisons after each save would say
    // nothing about the commands.
    QCOMPARE(held(), stored);

    // A drag of a shape, its step still open when the command comes.
    screen->select_items({});
    drag(ids.at(2), QPointF(30, 20));
    QVERIFY(shown() != stored);
    const QStringList dragged = shown();
    // Two facts on which the checks depend: whether the command changes anything, which it does in
    // all rows but the one with nothing selected, and whether it makes objects come or go, in
    // which case a step may hold the whole object list.
    const bool changes = command != QLatin1String("delete, nothing selected");
    const bool lists = command.contains(QLatin1String("delete")) || command == QLatin1String("cut")
                       || command == QLatin1String("duplicate");

    if (command == QLatin1String("delete")) {
        pick({0, 2, 4});
        QVERIFY(QMetaObject::invokeMethod(editor, "delete_object"));
    } else if (command == QLatin1String("cut")) {
        pick({1, 3, 5});
        QVERIFY(QMetaObject::invokeMethod(editor, "cut_object"));
    } else if (command == QLatin1String("select all, delete")) {
        QVERIFY(QMetaObject::invokeMethod(editor, "select_all"));
        QVERIFY(QMetaObject::invokeMethod(editor, "delete_object"));
    } else if (command == QLatin1String("delete, nothing selected")) {
        screen->select_items({});
        QVERIFY(QMetaObject::invokeMethod(editor, "delete_object"));
    } else if (command == QLatin1String("drag")) {
        pick({3, 4, 5});
        drag(ids.at(4), QPointF(-20, 40));
    } else if (command == QLatin1String("arrow keys")) {
        // Pressed again before the pause, as a held key repeats: one move.
        pick({3, 5, 6});
        editor->layout_view->setFocus();
        // Key events sent to the view go to the scene's focus item, so one of the three picked
        // objects is given the focus first.
        editor->layout_scene->setFocusItem(object(ids.at(5))->layout_item()->graphics_item());
        for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down})
            QTest::keyClick(editor->layout_view->viewport(), key);
    } else if (command == QLatin1String("width typed")) {
        pick({2, 3, 4});
        object(ids.at(3))->broadcast_common_value(ct_width, 120);
    } else if (command == QLatin1String("paragraph style")) {
        pick({0, 1});
        QVERIFY(screen->apply_object_menu_choice(object(ids.at(0)), bwob_text, QStringLiteral("ps1")));
    } else if (command == QLatin1String("answers to every menu")) {
        // Nothing is picked in this row: the choice is made on one menu, and its answers go to the
        // other menus whether they are selected or not.
        QVERIFY(screen->apply_object_menu_choice(object(ids.at(4)), bwob_menu, QStringLiteral("copy_all")));
    } else if (command == QLatin1String("align")) {
        pick({2, 3, 6});
        QVERIFY(QMetaObject::invokeMethod(editor, "align_top"));
    } else if (command == QLatin1String("duplicate")) {
        pick({0, 3, 5});
        QVERIFY(QMetaObject::invokeMethod(editor, "duplicate_object"));
    }
    QTRY_VERIFY(settled());
    const QStringList after = shown();
    QCOMPARE(after != dragged, changes);
    if (between == QLatin1String("a save")) {
        // At once, keys still moving: the save takes what is shown.
        save();
        QCOMPARE(held(), after);
    } else if (between == QLatin1String("a notice")) {
        // The list is the one from before the drag. It must change neither the drag nor the
        // command on the screen, since the author's own changes are still unsaved.
        notice_renaming(objects);
        QTRY_VERIFY(settled());
        QCOMPARE(shown(), after);
    }

    // One undo takes the command back whole, the drag staying.
    press("undo", 1);
    // When the command changed nothing it must not have made a step either, so this single undo
    // already takes back the drag and leads to the stored state.
    QCOMPARE(shown(), changes ? dragged : stored);
    save();
    QCOMPARE(held(), shown());
    // One redo brings it back whole.
    if (changes) {
        press("redo", 1);
        QCOMPARE(shown(), after);
        QVERIFY(!editor->redo_button->isEnabled());
        save();
        QCOMPARE(held(), shown());
        // The first undo takes back the command brought back above, the second the drag.
        press("undo", 2);
    }
    // And the drag goes with the undo after it: nothing is left to undo.
    QCOMPARE(shown(), stored);
    QVERIFY(!editor->undo_button->isEnabled());
    save();
    QCOMPARE(held(), shown());
    // Both again and both undone with no save between: the queue sends what the screen shows.
    if (changes) {
        press("redo", 2);
        QCOMPARE(shown(), after);
        press("undo", 2);
        QCOMPARE(shown(), stored);
        // Both undos have led back to the saved state, so there may be nothing to send;
        // save_answered() allows for that, and the comparison must hold either way.
        save();
        QCOMPARE(held(), shown());
    }
    // The steps hold the fields changed; the whole list only where objects came or went.
    for (const s_undo_change &change : std::as_const(screen->undo_list))
        QVERIFY2(lists || change.tag != QLatin1String("object_list"), qPrintable(change.tag));
}

// A notice of the object list heard while the author's own list waits for
// its answer (another editor's list, or the answer to an earlier save while
// a newer list waits) lies under the author's list: the objects shown stay
// the very objects they were, selected as they were, and the undo list keeps
// its steps; once the answers are in, the station holds what is shown.
void test_bw_edit_layout::a_notice_under_a_sent_list_keeps_the_objects_data()
{
    // Two changes by the author and two kinds of notice make four rows. The texts serve both as
    // row names and as the values the test branches on.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("heard");
    for (const char *change : {"duplicate", "delete"})
        for (const char *heard : {"another editor's list", "the answer, a newer list waiting"})
            QTest::addRow("%s, then %s", change, heard) << QString::fromLatin1(change) << QString::fromLatin1(heard);
}

void test_bw_edit_layout::a_notice_under_a_sent_list_keeps_the_objects()
{
    QFETCH(QString, change);
    QFETCH(QString, heard);
    QStringList ids;
    QString objects;
    // Three shapes at lefts of 20, 120 and 220. The last value occurs once in the list, which lets
    // a later step move just the third shape by replacing the text.
    for (int n = 0; n < 3; ++n) {
        ids << QStringLiteral("bw_object-0000000%1-0000-4000-8000-000000000000").arg(n + 1);
        objects += QStringLiteral("\n<%1><otype>2</otype><object_number>%2</object_number><position><left>%3</left>"
                                  "<top>40</top><width>60</width><height>40</height></position></%1>\n")
                       .arg(ids.last())
                       .arg(n + 1)
                       .arg(20 + 100 * n);
    }
    QVERIFY(show_on_layout(QStringLiteral("<object_list>%1</object_list>").arg(objects), 1100, ids.at(0)));
    bw_screen *screen = first();
    QSignalSpy sent(editor, &bw_edit::call_to_connection_signal);
    // Sends without answering, unlike save_answered(), because here the time between message and
    // answer is what matters. It returns the first change block, or an empty one when the save
    // didn't send exactly one message.
    const auto send = [&] {
        const int before = int(sent.size());
        if (!editor->check_for_save(false) || sent.size() != before + 1)
            return bw_string();
        return bw_string(bw_string(sent.last().at(0).toString()).get_string(QStringLiteral("c_edit0")));
    };
    const auto notice = [&](const QString &list) {
        editor->update_data(QStringLiteral("<bwid>s1</bwid><tags_changed><tag>object_list</tag></tags_changed>"
                                           "<data_changed><object_list>%1</object_list></data_changed>")
                                .arg(list));
    };
    const auto made = [&] {
        // Collects the addresses of the live objects. Comparing these and not the ids is what
        // proves that a notice kept the objects, as ones made anew would have the same ids.
        QList<bw_object *> list;
        for (const QPointer<bw_object> &ob : screen->objects)
            if (ob)
                list << ob.data();
        return list;
    };
    const auto selected = [&] {
        QStringList list;
        for (bw_object *ob : made())
            if (ob->selected)
                list << ob->object_id;
        return list;
    };
    const auto shown_ids = [&] {
        QStringList list;
        for (bw_object *ob : made())
            list << ob->object_id;
        return list;
    };
    const auto act = [&](int place) {
        screen->select_items({ids.at(place)});
        QVERIFY(QMetaObject::invokeMethod(editor, change == QLatin1String("delete") ? "delete_object" : "duplicate_object"));
    };

    act(1);
    const bw_string first_save = send();
    // The dot leads into the nested tag: the list is read from the change data of the block that
    // was sent.
    const QString first_list = first_save.get_string(QStringLiteral("change_data.object_list"));
    QVERIFY(!first_list.isEmpty());
    // Heard, the list changes nothing shown: the same objects, the same
    // selection, the same steps, and no conflict.
    const auto heard_as_shown = [&](const QString &list) {
        // Takes the state before the notice and compares it after. The undo position equal to the
        // number of steps means that nothing stands undone, so the notice has neither added a step
        // nor moved back through them.
        const QList<bw_object *> before = made();
        const QStringList chosen = selected();
        const int steps = int(screen->undo_list.size());
        notice(list);
        QCOMPARE(made(), before);
        QCOMPARE(selected(), chosen);
        QCOMPARE(screen->undo_list.size(), steps);
        QCOMPARE(screen->undo_position, steps);
        QVERIFY(editor->conflicts.isEmpty());
    };
    QString newer_list;
    if (heard == QLatin1String("another editor's list")) {
        // The station held the list before the author's save, with the third
        // object moved by another editor; the save's answer follows.
        QString theirs = objects;
        theirs.replace(QStringLiteral("<left>220</left>"), QStringLiteral("<left>260</left>"));
        heard_as_shown(theirs);
    } else {
        // A newer change waits in the queue when the first save's answer comes.
        act(2);
        QVERIFY(bw_change_queue::queued_value(editor->change_queue, QStringLiteral("s1"), QStringLiteral("object_list"), newer_list));
        QVERIFY(newer_list != first_list);
    }
    const QList<bw_object *> before = made();
    // In both cases the first list now comes back from the station. It becomes the saved list even
    // where the screen shows a newer one.
    heard_as_shown(first_list);
    QCOMPARE(screen->saved_record.get_string(QStringLiteral("object_list")), first_list);
    if (!newer_list.isEmpty()) {
        QString still_queued;
        QVERIFY(bw_change_queue::queued_value(editor->change_queue, QStringLiteral("s1"), QStringLiteral("object_list"), still_queued));
        // The answer to the older list must leave the newer one waiting in the queue unaltered,
        // and the next save must send exactly that text.
        QCOMPARE(still_queued, newer_list);
        QCOMPARE(listed_ids(newer_list), shown_ids());
        const bw_string second_save = send();
        QCOMPARE(second_save.get_string(QStringLiteral("change_data.object_list")), newer_list);
        notice(newer_list);
        QCOMPARE(made(), before);
    }
    // The station answers each save, in order.
    for (const QList<QVariant> &message : std::as_const(sent))
        QVERIFY(editor->request_answer(QLatin1String(bw_request_answer::answered), message.at(0).toString()));
    QVERIFY(editor->awaiting_answer.isEmpty());
    QVERIFY(editor->change_queue.isEmpty());
    QCOMPARE(listed_ids(screen->saved_record.get_string(QStringLiteral("object_list"))), shown_ids());
    // The steps still take back and bring back the author's changes.
    const QStringList last = shown_ids();
    // One undo takes back the latest change, act(1) or act(2), depending on the row, and the redo
    // has to lead to the very same list.
    QVERIFY(QMetaObject::invokeMethod(editor, "undo"));
    QVERIFY(shown_ids() != last);
    QVERIFY(QMetaObject::invokeMethod(editor, "redo"));
    QCOMPARE(shown_ids(), last);
}

// A name typed key by key just after a drag or a typed width is a step of
// its own, whole: the drag ends its step when it is let go, and the pause
// that an earlier change waits for, coming while the name is still being
// typed, cuts nothing. (The pauses are run here by calling their slots.)
void test_bw_edit_layout::a_late_pause_never_cuts_a_later_action_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("a drag") << QStringLiteral("drag");
    QTest::newRow("a typed width") << QStringLiteral("width");
}

void test_bw_edit_layout::a_late_pause_never_cuts_a_later_action()
{
    QFETCH(QString, before);
    const QString one = QStringLiteral("bw_object-00000001-0000-4000-8000-000000000000");
    const QString two = QStringLiteral("bw_object-00000002-0000-4000-8000-000000000000");
    QString objects;
    for (const QString &id : {one, two})
        objects += QStringLiteral("\n<%1><otype>2</otype><name>Box</name><position><left>%2</left><top>60</top>"
                                  "<width>80</width><height>60</height></position></%1>\n")
                       .arg(id)
                       .arg(id == one ? 40 : 400);
    // Kept as a QPointer, so that the check after it and the later uses would see null if the
    // editor deleted the object in the meantime.
    QPointer<bw_object> first_shape = show_on_layout(QStringLiteral("<object_list>%1</object_list>").arg(objects), 1100, one);
    QVERIFY(first_shape);
    bw_screen *screen = first();
    QPointer<bw_object> second_shape;
    for (const QPointer<bw_object> &ob : screen->objects)
        if (ob && ob->object_id == two)
            second_shape = ob;
    QVERIFY(second_shape);
    // Reads the record, where a change stands as soon as it is made, so there is no need to wait
    // for a glide to end.
    const auto place = [](bw_object *ob) {
        return QStringLiteral("%1,%2 w%3").arg(ob->record.get_int(QStringLiteral("position.left")))
            .arg(ob->record.get_int(QStringLiteral("position.top")))
            .arg(ob->record.get_int(QStringLiteral("position.width")));
    };
    const QString stored_place = place(first_shape);

    screen->select_items({one});
    if (before == QLatin1String("drag")) {
        // Same course as the drag in a_command_on_many_objects_is_one_step(): wait until the scene
        // finds the item at the point, press, move in quarters, release. The object goes 40 right
        // and 40 down.
        QGraphicsItem *item = first_shape->layout_item()->graphics_item();
        QGraphicsView *view = editor->layout_view;
        const QPointF grip = item->sceneBoundingRect().center();
        const QPoint from = view->mapFromScene(grip);
        QTRY_VERIFY(view->itemAt(from) == item || item->isAncestorOf(view->itemAt(from)));
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
        const QPoint to = view->mapFromScene(grip + QPointF(40, 40));
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(view->viewport(), from + (to - from) * step / 4);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
    } else {
        first_shape->broadcast_common_value(ct_width, 120);
    }
    const QString changed_place = place(first_shape);
    // Makes sure that the first change has really happened; otherwise the two undos at the end
    // would have one step too few to take back.
    QVERIFY(changed_place != stored_place);

    // The name typed at once, the first change's pause coming in the middle of it.
    screen->select_items({two});
    QPointer<QLineEdit> box = second_shape->edit_shape_item ? second_shape->edit_shape_item->name_box.data() : nullptr;
    QVERIFY(box);
    box->setFocus();
    // The cursor is set behind the stored "Box", so that the two pieces typed give "BoxCrate".
    box->setCursorPosition(int(box->text().size()));
    QTest::keyClicks(box, QStringLiteral("Cr"));
    // Called on the first shape between two keys typed into the second. If this ended the step
    // being recorded for the name, the undo would leave "BoxCr" and not "Box".
    QVERIFY(QMetaObject::invokeMethod(first_shape, "timed_set_edit_point"));
    QTest::keyClicks(box, QStringLiteral("ate"));
    QCOMPARE(second_shape->record.get_string(QStringLiteral("name")), QStringLiteral("BoxCrate"));
    // The pause of the second shape itself comes after the last key and closes the name's step.
    QVERIFY(QMetaObject::invokeMethod(second_shape, "timed_set_edit_point"));

    // One undo takes the name back whole, the change before it staying; the next takes that.
    QVERIFY(QMetaObject::invokeMethod(editor, "undo"));
    QCOMPARE(second_shape->record.get_string(QStringLiteral("name")), QStringLiteral("Box"));
    QCOMPARE(place(first_shape), changed_place);
    QVERIFY(QMetaObject::invokeMethod(editor, "undo"));
    QCOMPARE(place(first_shape), stored_place);
    QVERIFY(!editor->undo_button->isEnabled());
    // And each comes back whole.
    QVERIFY(QMetaObject::invokeMethod(editor, "redo"));
    // The first redo brings back the earlier change alone, so the name must still be the stored
    // one; the second brings the name.
    QCOMPARE(place(first_shape), changed_place);
    QCOMPARE(second_shape->record.get_string(QStringLiteral("name")), QStringLiteral("Box"));
    QVERIFY(QMetaObject::invokeMethod(editor, "redo"));
    QCOMPARE(second_shape->record.get_string(QStringLiteral("name")), QStringLiteral("BoxCrate"));
    QVERIFY(!editor->redo_button->isEnabled());
}

void test_bw_edit_layout::a_batch_of_new_screens_reports_progress()
{
    show();
    QSignalSpy progress(editor, &bw_edit::move_progress);
    // The three fields are set by hand to what an import of four screens would need, so that each
    // creation notice counts as one of the batch.
    editor->import_progress_active = true;
    editor->import_progress_count = 0;
    editor->import_progress_total = 4;
    for (int n = 1; n <= 4; ++n)
        editor->update_data(
            QStringLiteral("<bwid>n%1</bwid><tags_changed><tag>create</tag></tags_changed>"
                           "<data_changed>%2</data_changed>")
                .arg(n)
                .arg(screen(QStringLiteral("n%1").arg(n), "c1", QStringLiteral("New %1").arg(n))));
    QList<int> steps;
    for (const QList<QVariant> &p : progress)
        steps << p[0].toInt();
    // The first three screens report their count. The fourth completes the total and reports -1 in
    // place of 4.
    QCOMPARE(steps, QList<int>({1, 2, 3, -1}));
    // Two screens from show() and four new ones make six, both in the version and in the tree. The
    // last one created is the current and selected entry.
    QCOMPARE(editor->versions[0].screens.size(), 6);
    QCOMPARE(editor->tree->topLevelItem(0)->childCount(), 6);
    auto *current = static_cast<bw_tree_item *>(editor->tree->currentItem());
    QCOMPARE(current->id, QStringLiteral("n4"));
    QVERIFY(current->isSelected());
}

void test_bw_edit_layout::pasteboard_menu_pastes_into_the_chosen_object()
{
    show();
    editor->paste_box->setPlainText(QStringLiteral("Pasted words"));
    QStringList entries;
    const auto previous = bw_dialog_hooks::exec_menu;
    // Takes the place of showing the menu. It writes down the data of each entry, with "-" for a
    // separator, and returns the last entry that carries data, as if the user had chosen it.
    bw_dialog_hooks::exec_menu = [&](QMenu *menu, const QPoint &) -> QAction * {
        QAction *target = nullptr;
        for (QAction *a : menu->actions()) {
            entries << (a->isSeparator() ? QStringLiteral("-") : a->data().toString());
            if (a->data().isValid())
                target = a;
        }
        return target;
    };
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(2, 2));
    // The event goes to the viewport of the text box, which is the widget that gets the mouse
    // events of a scrolling area.
    QApplication::sendEvent(editor->paste_box->viewport(), &event);
    // Put back before the checks. A failing check leaves the function at once, and the hook would
    // otherwise still refer to local variables that are gone.
    bw_dialog_hooks::exec_menu = previous;
    QVERIFY(entries.size() > 3);
    // The second entry is the object on the screen, identified by its id, and a separator follows
    // it. The first entry isn't looked at.
    QCOMPARE(entries.mid(1, 2), QStringList({object_id, QStringLiteral("-")}));
    QVERIFY(!editor->change_queue.isEmpty());
}

void test_bw_edit_layout::station_report_updates_the_screen()
{
    show();
    // Two tags in one notice: the name goes to the tree, the limit to the panel, and both go to
    // the saved and the live record.
    editor->update_data(QStringLiteral(
        "<bwid>s1</bwid><tags_changed><tag>screen_id</tag><tag>max_score_limit</tag>"
        "</tags_changed><data_changed><screen_id>Renamed</screen_id>"
        "<max_score_limit>4.5</max_score_limit></data_changed>"));
    QCOMPARE(first()->saved_record.get_string(QStringLiteral("screen_id")), QStringLiteral("Renamed"));
    QCOMPARE(first()->live_record.get_string(QStringLiteral("screen_id")), QStringLiteral("Renamed"));
    QCOMPARE(editor->tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("Renamed"));
    QCOMPARE(editor->max_score_spin->value(), 4.5);
    // Filling the panel changes its widgets, and such changes would normally be queued as the
    // author's. The queue must stay empty here, and the flag that marks the filling must be off
    // again afterwards.
    QVERIFY(editor->change_queue.isEmpty());
    QVERIFY(!editor->filling);

    // A new screen of another content only joins the index.
    editor->update_data(QStringLiteral("<bwid>z9</bwid><tags_changed><tag>create</tag>"
                                       "</tags_changed><data_changed><bwid>z9</bwid>"
                                       "<content_id>c2</content_id></data_changed>"));
    QVERIFY(editor->content_screens.values(QStringLiteral("c2")).contains(QStringLiteral("z9")));
    // Still the two screens from show(): a screen of content "c2" isn't added to the version of
    // "c1".
    QCOMPARE(editor->versions[0].screens.size(), 2);
}

// Each row reports one tag and names the state the panel must then have. The flag of "s2" must not
// reach the panel, because "s1" is shown. An empty flagged_by leaves the plain tooltip, while "Bo"
// adds a blank line and "By Bo". Score type 1 enables the maximum.
void test_bw_edit_layout::station_report_refreshes_the_panel_data()
{
    QTest::addColumn<QString>("screen_id");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("flagged");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<bool>("max_enabled");
    QTest::newRow("flagged, shown") << "s1" << "flagged" << "2" << true << "Flag it" << false;
    QTest::newRow("flagged, not shown") << "s2" << "flagged" << "2" << false << "Flag it" << false;
    QTest::newRow("flagged_by empty") << "s1" << "flagged_by" << "" << false << "Flag it" << false;
    QTest::newRow("flagged_by") << "s1" << "flagged_by" << "Bo" << false << "Flag it\n\nBy Bo"
                                << false;
    QTest::newRow("score type 1") << "s1" << "score_max_type" << "1" << false << "Flag it" << true;
}

void test_bw_edit_layout::station_report_refreshes_the_panel()
{
    QFETCH(QString, screen_id);
    QFETCH(QString, tag);
    QFETCH(QString, value);
    QFETCH(bool, flagged);
    QFETCH(QString, tooltip);
    QFETCH(bool, max_enabled);
    show();
    // The score limits are a station's: the editor is live, its panel
    // drawn so.
    editor->update_live_controls(true);
    editor->display_screen_settings(first()->live_record);
    editor->update_data(QStringLiteral("<bwid>%1</bwid><tags_changed><tag>%2</tag></tags_changed>"
                                       "<data_changed><%2>%3</%2></data_changed>")
                            .arg(screen_id, tag, value));
    QCOMPARE(editor->flagged_box->isChecked(), flagged);
    QCOMPARE(editor->flagged_box->toolTip(), tooltip);
    QCOMPARE(editor->max_score_spin->isEnabled(), max_enabled);
    QVERIFY(editor->change_queue.isEmpty());
}

void test_bw_edit_layout::preview_controls_without_a_shown_screen()
{
    show();
    // Deselecting the screen leaves the slots below without one to work on. They still have to
    // clear the results, note the three pane sizes and set the buttons.
    first()->select(false);
    editor->results_view->setHtml(QStringLiteral("old"));
    editor->left_splitter->setSizes({300, 0, 0});
    QVERIFY(QMetaObject::invokeMethod(editor, "mark_call"));
    QVERIFY(editor->results_view->toPlainText().isEmpty());
    QCOMPARE(editor->left_splitter_sizes.size(), 3);
    QVERIFY(QMetaObject::invokeMethod(editor, "cheat_call", Q_ARG(int, 2)));
    QVERIFY(!editor->mark_button->isEnabled());
    // Gives reset_call something to undo. It must uncheck the box, enable the mark button again
    // and leave the filling flag off.
    editor->cheat_box->setChecked(true);
    QVERIFY(QMetaObject::invokeMethod(editor, "reset_call"));
    QVERIFY(!editor->cheat_box->isChecked());
    QVERIFY(editor->mark_button->isEnabled());
    QVERIFY(!editor->filling);
}

void test_bw_edit_layout::deleted_record_is_no_element()
{
    show();
    editor->update_data(QStringLiteral(
        "<bwid>s2</bwid><tags_changed><tag>delete_record</tag></tags_changed>"
        "<data_changed><delete_record>1</delete_record></data_changed>"));
    // The screen has to disappear from three places: the version's list, the tree, and the index
    // of screens by content. The tag itself is an instruction and must not turn up as a field of
    // the record that remains.
    QCOMPARE(editor->versions[0].screens.size(), 1);
    QCOMPARE(editor->tree->topLevelItem(0)->childCount(), 1);
    QVERIFY(!editor->content_screens.values(QStringLiteral("c1")).contains(QStringLiteral("s2")));
    QVERIFY(!first()->live_record.text.contains(QStringLiteral("delete_record")));
}

// Only the first row deletes. Each of the others changes one condition of it: the tab, the case of
// the letter, the filling flag, or the version shown.
void test_bw_edit_layout::command_guards_data()
{
    QTest::addColumn<QString>("letter");
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("filling");
    QTest::addColumn<bool>("older");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("layout tab") << "r" << 2 << false << false << true;
    QTest::newRow("settings tab") << "r" << 0 << false << false << false;
    QTest::newRow("capital") << "R" << 2 << false << false << false;
    QTest::newRow("filling") << "r" << 2 << true << false << false;
    QTest::newRow("older version") << "r" << 2 << false << true << false;
}

void test_bw_edit_layout::command_guards()
{
    QFETCH(QString, letter);
    QFETCH(int, tab);
    QFETCH(bool, filling);
    QFETCH(bool, older);
    QFETCH(bool, deleted);
    show();
    if (older) {
        // Adds a second version containing the same screen and makes it the shown one, which puts
        // the editor on something other than the version it was loaded with.
        editor->versions.append(s_screen_list{3, {first()}, bw_string()});
        editor->shown_version = 3;
    }
    editor->screen_tab = 2;
    // Selects everything first, on the layout tab and without the filling flag in all rows, so
    // that the conditions of the row bear on the deletion alone.
    editor->edit_call(QStringLiteral("a"));
    editor->screen_tab = tab;
    editor->filling = filling;
    editor->edit_call(letter);
    editor->filling = false;
    QCOMPARE(live_objects(first()), deleted ? 0 : 1);
}

void test_bw_edit_layout::undo_and_redo_buttons()
{
    show();
    // The spin box starts disabled here, since the fixed score type isn't chosen. Enabling it
    // stands in for that choice.
    editor->max_score_spin->setEnabled(true);
    editor->max_score_spin->setValue(5.0);
    // Ends the step at once, without waiting for the pause that would otherwise close it, so the
    // undo button has a finished step to offer.
    first()->set_edit_point();
    QVERIFY(editor->undo_button->isEnabled());
    QVERIFY(!editor->redo_button->isEnabled());
    QVERIFY(QMetaObject::invokeMethod(editor, "undo"));
    QVERIFY(!editor->undo_button->isEnabled());
    QVERIFY(editor->redo_button->isEnabled());
}

void test_bw_edit_layout::panel_queues_two_decimals_with_saved_undo()
{
    // The stored limit is written with two decimals on purpose: the undo value is expected to be
    // this very text, "3.00".
    show(QString(), QStringLiteral("<max_score_limit>3.00</max_score_limit>"
                                   "<flagged>2</flagged><flagged_by>Bo</flagged_by>"));
    QVERIFY(editor->flagged_box->isChecked());
    QCOMPARE(editor->flagged_box->toolTip(), QStringLiteral("Flag it\n\nBy Bo"));
    QVERIFY(!editor->max_score_spin->isEnabled());
    QVERIFY(editor->change_queue.isEmpty());
    // A disabled spin box still takes a value set from code and reports the change. It is queued
    // as "7.50", with two decimals, while the live record is compared as a number.
    editor->max_score_spin->setValue(7.5);
    QCOMPARE(editor->change_queue.size(), 1);
    QCOMPARE(editor->change_queue[0].change_data.get_string(QStringLiteral("max_score_limit")),
             QStringLiteral("7.50"));
    QCOMPARE(first()->undo_list.last().undo_data, QStringLiteral("3.00"));
    QCOMPARE(first()->live_record.get_double(QStringLiteral("max_score_limit")), 7.5);
    // Index 1 is "Fixed" in more_spec and enables the maximum; going back to "None" disables it.
    editor->score_max_type_menu->setCurrentIndex(1);
    QVERIFY(editor->max_score_spin->isEnabled());
    editor->score_max_type_menu->setCurrentIndex(0);
    QVERIFY(!editor->max_score_spin->isEnabled());
}

void test_bw_edit_layout::panel_shows_absent_limits_as_marked()
{
    show();
    // First makes sure that neither limit is in the record. The panel then shows 1000.00 and
    // -9999.00, and showing them must not queue them as values the author has set.
    QVERIFY(!first()->live_record.text.contains(QStringLiteral("score_limit")));
    QCOMPARE(editor->max_score_spin->text(), QStringLiteral("1000.00"));
    QCOMPARE(editor->min_score_spin->text(), QStringLiteral("-9999.00"));
    QVERIFY(editor->change_queue.isEmpty());
}

void test_bw_edit_layout::screen_button_carries_the_creation_menu()
{
    show();
    QVERIFY(editor->screen_button);
    QMenu *menu = editor->screen_button->menu();
    QVERIFY(menu);
    QVERIFY(menu->actions().size() >= 2);
    // The caption is read from the settings the editor was built with, so a change of wording
    // there doesn't break the test.
    QCOMPARE(menu->actions()[0]->text(), editor->settings.get_string(QStringLiteral("ob_screen.create_blank")));
}

// A page of -1 means that the pane's page isn't compared, as the panes are hidden on that tab. The
// categories show only in the row that is live.
void test_bw_edit_layout::tabs_arrange_the_panes_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("live");
    QTest::addColumn<bool>("panes");
    QTest::addColumn<bool>("categories");
    QTest::addColumn<int>("page");
    QTest::newRow("advanced") << 1 << true << false << false << -1;
    QTest::newRow("layout, personal") << 2 << false << true << false << 0;
    QTest::newRow("preview, station") << 3 << true << true << true << 1;
}

void test_bw_edit_layout::tabs_arrange_the_panes()
{
    QFETCH(int, tab);
    QFETCH(bool, live);
    QFETCH(bool, panes);
    QFETCH(bool, categories);
    QFETCH(int, page);
    show();
    editor->live = live;
    // isVisible() is false for a child of a window that isn't shown, so the editor has to be
    // opened before the panes are checked.
    editor->show();
    QSignalSpy save(editor, &bw_edit::check_for_content_save);
    // Goes to a different tab first. QTabWidget reports a change only when the index really
    // changes, and the tab wanted might already be the current one.
    editor->tab_widget->setCurrentIndex(tab == 1 ? 0 : 1);
    editor->tab_widget->setCurrentIndex(tab);
    QVERIFY(save.size() >= 1);
    QCOMPARE(editor->screen_tab, tab);
    QCOMPARE(editor->pane_stack->isVisible(), panes);
    QCOMPARE(editor->categories_box->isVisible(), categories);
    if (page >= 0) {
        QCOMPARE(editor->pane_stack->currentIndex(), page);
        QCOMPARE(editor->last_screen_tab, tab);
    }
}

// The loaded column names the file a style is expected to come from, and is empty where it must be
// refused. A style has to be in the list and have a folder: "purple" has only the folder, "grey"
// only the entry. A path leading out of the folder is refused too.
void test_bw_edit_layout::load_style_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("loaded");
    QTest::newRow("listed, style.txt first") << "blue" << "txt";
    QTest::newRow("the default") << "0" << "bw";
    QTest::newRow("outside the folder") << "../blue" << "";
    QTest::newRow("not listed") << "purple" << "";
    QTest::newRow("listed, no folder") << "grey" << "";
}

void test_bw_edit_layout::load_style()
{
    QFETCH(QString, name);
    QFETCH(QString, loaded);
    show();
    const QString styles = editor->data_path + QStringLiteral("styles/");
    QDir().mkpath(styles + QStringLiteral("blue"));
    QDir().mkpath(styles + QStringLiteral("red"));
    QDir().mkpath(styles + QStringLiteral("purple"));
    const auto write = [](const QString &path, const QString &text) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    };
    // Each file says in its "from" field which one it is, so the record shows which was read.
    // "blue" has both files, and the text file must win over the other.
    write(styles + "blue/style.txt", "<editor_css>p { color: blue }</editor_css><from>txt</from>");
    write(styles + "blue/style.bw", "<from>bw</from>");
    write(styles + "red/style.bw", "<from>bw</from>");
    write(styles + "purple/style.bw", "<from>bw</from>");
    // The list of styles may not have been built yet. A box made here gets the editor as its
    // parent and is deleted with it.
    if (!editor->visual_style_row.combo_box)
        editor->visual_style_row.combo_box = new QComboBox(editor);
    for (const QString &listed : {QStringLiteral("blue"), QStringLiteral("red"), QStringLiteral("grey")})
        editor->visual_style_row.combo_box->addItem(listed, listed);
    // The name "0" stands for the default, which is set to "red" here and leads to that folder's
    // style.bw.
    editor->db_settings.set(QStringLiteral("default_visual_style"), QStringLiteral("red"));
    editor->load_style(name);
    QCOMPARE(editor->style.record.get_string(QStringLiteral("from")), loaded);
    if (loaded.isEmpty()) {
        QVERIFY(home->read_editor_log().contains(QStringLiteral("Invalid style load: ")));
        return;
    }
    // The text of the style record is handed on to the screen, and in the "txt" row its editor_css
    // becomes the style sheet of the paste box.
    QCOMPARE(first()->style_settings, editor->style.record.text);
    if (loaded == QLatin1String("txt"))
        QCOMPARE(editor->paste_box->document()->defaultStyleSheet(),
                 QStringLiteral("p { color: blue }"));
    // The same name again reads nothing.
    editor->style.record = bw_string();
    editor->load_style(name);
    QVERIFY(editor->style.record.is_empty());
}

// A button at the screen's right edge has its panel beyond the edge: once it
// is selected, the view takes the panel in, instead of cutting it off at the
// view's own edge. An object off the screen does not move the view.
void test_bw_edit_layout::a_panel_past_the_screens_edge_comes_into_view()
{
    const QString id = QStringLiteral("bw_object-00000002-0000-4000-8000-000000000000");
    const QString far = QStringLiteral("bw_object-00000003-0000-4000-8000-000000000000");
    // The first button stands 30 pixels from the right edge of the 800 wide screen, the second far
    // outside at 2500.
    const QString objects = QStringLiteral("<object_list>\n<%1><otype>4</otype><position><left>770</left><top>100</top>"
                                           "</position></%1>\n<%2><otype>4</otype><position><left>2500</left><top>100</top>"
                                           "</position></%2>\n</object_list>")
                                .arg(id, far);
    bw_object *button = show_on_layout(objects, 1100, id);
    QVERIFY(button && button->layout_item());
    bw_screen *shown = first();
    QGraphicsView *view = editor->layout_view;
    // The part of the scene in sight. The view's sceneRect(), used next to it, is the larger area
    // that scrolling can reach.
    const auto seen = [view] { return view->mapToScene(view->viewport()->rect()).boundingRect(); };
    const QRectF before = view->sceneRect();

    shown->select_items({far});
    // Lets pending events run before the comparison, since a change of the reach made from the
    // event loop would otherwise come too late to be noticed.
    QCoreApplication::processEvents();
    QCOMPARE(view->sceneRect(), before);

    shown->select_items({id});
    QGraphicsItem *item = button->layout_item()->graphics_item();
    // The panel consists of child items of the button, so the rectangle is the union of the item
    // and its visible children. Hidden parts take no room.
    const auto panel = [item] {
        QRectF all = item->sceneBoundingRect();
        for (QGraphicsItem *part : item->childItems())
            if (part->isVisible())
                all |= part->sceneBoundingRect();
        return all;
    };
    QVERIFY2(panel().right() > 800, "the panel lies past the screen's edge");
    QTRY_VERIFY2(seen().contains(panel()), qPrintable(QStringLiteral("panel to %1, view to %2").arg(panel().right()).arg(seen().right())));

    // A new object comes in selected, turning and five times its size: the
    // view is left alone while it grows in, and takes in its panel once in.
    editor->clear_layout_selections();
    // Waits until the reach is back to what it was, so that the new object starts from a known
    // state.
    QTRY_COMPARE(view->sceneRect(), before);
    const QString made = QStringLiteral("bw_object-00000004-0000-4000-8000-000000000000");
    const QPointer<bw_object> fresh = shown->create_object(
        QStringLiteral("<otype>4</otype><position><left>640</left><top>300</top></position>"), made, true);
    QVERIFY(fresh && fresh->animation_group && fresh->layout_item());
    // Stopped and set by hand to a quarter of its time, so the check doesn't depend on how fast
    // the test machine is.
    fresh->animation_group->pause();
    fresh->animation_group->setCurrentTime(fresh->animation_group->duration() / 4);
    QGraphicsItem *coming = fresh->layout_item()->graphics_item();
    QRectF growing = coming->sceneBoundingRect();
    for (QGraphicsItem *part : coming->childItems())
        if (part->isVisible())
            growing |= part->sceneBoundingRect();
    // Confirms that the item, selected and still growing, does lie outside the reach. Only then
    // does an unchanged reach below mean anything.
    QVERIFY2(coming->isSelected() && !QRectF(before).contains(growing),
             qPrintable(QStringLiteral("it comes in past the view's reach: %1 to %2").arg(growing.left()).arg(growing.right())));
    QCoreApplication::processEvents();
    QCOMPARE(view->sceneRect(), before);
    // Jumps to the end of the animation, after which the reach must grow to the right to take in
    // the panel.
    fresh->animation_group->setCurrentTime(fresh->animation_group->duration());
    QTRY_VERIFY(view->sceneRect().right() > before.right());
}

// Four ways for the panel to go away. The last one deletes the object, brings it back by undo and
// deletes it again by redo.
void test_bw_edit_layout::the_view_returns_to_the_screen_data()
{
    QTest::addColumn<QString>("road");
    QTest::newRow("another object selected") << QStringLiteral("other");
    QTest::newRow("selection cleared") << QStringLiteral("clear");
    QTest::newRow("object deleted") << QStringLiteral("delete");
    QTest::newRow("deleted, then redone") << QStringLiteral("redo");
}

// Once the panel that took the view past the screen's right edge is gone,
// the view comes back to the screen and its left edge is in sight again.
void test_bw_edit_layout::the_view_returns_to_the_screen()
{
    QFETCH(QString, road);
    const QString id = QStringLiteral("bw_object-00000002-0000-4000-8000-000000000000");
    const QString left = QStringLiteral("bw_object-00000003-0000-4000-8000-000000000000");
    // One button stands near the right edge, the other near the left, so selecting the second
    // gives the view no reason to stay at the right.
    const QString objects = QStringLiteral("<object_list>\n<%1><otype>4</otype><position><left>770</left><top>100</top>"
                                           "</position></%1>\n<%2><otype>4</otype><position><left>10</left><top>100</top>"
                                           "</position></%2>\n</object_list>")
                                .arg(id, left);
    QVERIFY(show_on_layout(objects, 1000, id));
    bw_screen *shown = first();
    QGraphicsView *view = editor->layout_view;
    const auto seen = [view] { return view->mapToScene(view->viewport()->rect()).boundingRect(); };
    QVERIFY2(seen().left() <= 0, "the screen's left edge is in sight at first");
    const QRectF before = view->sceneRect();

    shown->select_items({id});
    // Waits until the view has both widened its reach and scrolled, so that there is something to
    // come back from.
    QTRY_VERIFY2(view->sceneRect().right() > before.right() && seen().left() > 0,
                 "the view has scrolled to the panel");

    if (road == QLatin1String("other")) {
        shown->select_items({left});
    } else if (road == QLatin1String("clear")) {
        editor->clear_layout_selections();
    } else {
        shown->delete_object();
        if (road == QLatin1String("redo")) {
            // The object may leave a moment after the command, so its number is waited for. The
            // reach has to be back to the screen before the undo, or the redo would not be tested
            // from a clean start.
            QTRY_COMPARE(live_objects(shown), 1);
            QTRY_COMPARE(view->sceneRect(), before);
            shown->undo();
            QTRY_COMPARE(live_objects(shown), 2);
            shown->redo();
            QTRY_COMPARE(live_objects(shown), 1);
        }
    }
    // The other object's panel may reach past the left edge, never the right.
    QTRY_COMPARE(view->sceneRect().right(), before.right());
    QTRY_VERIFY2(seen().left() <= 0, qPrintable(QStringLiteral("view from %1").arg(seen().left())));
}

// Dragged partly past the screen's right edge, an object takes the view's
// reach with it once it is let go, not while it is held: scroll bars
// coming then would shift the screen under the pointer.
void test_bw_edit_layout::an_object_held_past_the_edge_moves_the_reach_once_let_go()
{
    const QString id = QStringLiteral("bw_object-00000002-0000-4000-8000-000000000000");
    // The picture spans 300 to 420 across. Moved by 440 it would span 740 to 860 and so stick out
    // by 60 past the edge at 800.
    bw_object *picture = show_on_layout(picture_list(id, 0, QRect(300, 300, 120, 90), QSize(120, 90)), 1100, id);
    QVERIFY(picture && picture->edit_picture_item);
    QGraphicsItem *item = picture->edit_picture_item;
    QGraphicsView *view = editor->layout_view;
    const QRectF before = view->sceneRect();
    const QPointF grip = item->sceneBoundingRect().center();
    const QPoint from = view->mapFromScene(grip);
    // Once the scene's index has the item where it stands.
    QTRY_VERIFY(view->itemAt(from) == item || item->isAncestorOf(view->itemAt(from)));
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    QTRY_VERIFY(item->isSelected());
    const QPoint to = view->mapFromScene(grip + QPointF(440, 0));
    for (int step = 1; step <= 4; ++step) {
        QTest::mouseMove(view->viewport(), from + (to - from) * step / 4);
        // Runs pending events after each move, giving an update of the reach the chance to happen
        // while the button is still down; the comparison below then shows that it doesn't.
        QCoreApplication::processEvents();
    }
    QVERIFY2(item->sceneBoundingRect().right() > 800,
             qPrintable(QStringLiteral("held to %1").arg(item->sceneBoundingRect().right())));
    QCOMPARE(view->sceneRect(), before);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
    QTRY_VERIFY(view->sceneRect().right() > before.right());
}

// A picture shown at its own size can be far larger than the screen: its
// controls under it stay within the view's reach (by scrolling) on every
// road that makes it so, and the reach goes back to the screen after.
void test_bw_edit_layout::a_picture_larger_than_the_screen_keeps_its_controls_in_reach_data()
{
    // The second place starts left of and above the screen. The controls still end up below it, as
    // 900 - 60 = 840 is past 600.
    QTest::addColumn<QPoint>("place");
    QTest::newRow("on the screen") << QPoint(40, 40);
    QTest::newRow("from past the screen's top left corner") << QPoint(-100, -60);
}

void test_bw_edit_layout::a_picture_larger_than_the_screen_keeps_its_controls_in_reach()
{
    QFETCH(QPoint, place);
    const QString id = QStringLiteral("bw_object-00000002-0000-4000-8000-000000000000");
    // The image is 1200 by 900 and its box 300 by 225, the same proportions, so with this size
    // style the picture first fills its box exactly.
    bw_object *picture = show_on_layout(picture_list(id, 1, QRect(place, QSize(300, 225)), QSize(1200, 900)), 1000, id);
    bw_screen *shown = first();
    QVERIFY(picture && picture->edit_picture_item && picture->edit_picture_item->size_menu);
    bw_graphics_picture_item *item = picture->edit_picture_item;
    QGraphicsView *view = editor->layout_view;
    const QRectF screen_only = view->sceneRect();
    const QSize fitted(300, 225);
    QCOMPARE(item->pixmap().size(), fitted);
    const auto controls = [item] { return item->size_menu_holder->sceneBoundingRect(); };
    // In reach means that scrolling can get there, not that the controls are in sight; they also
    // have to be visible items.
    const auto in_reach = [item, view, &controls] {
        return item->size_menu_holder->isVisible() && view->sceneRect().contains(controls());
    };
    // Chosen as a click chooses it, its controls shown.
    const auto click = [picture] { picture->come_forward(); };

    click();
    QTRY_VERIFY(item->isSelected() && item->size_menu_holder->isVisible());
    QCOMPARE(view->sceneRect(), screen_only);

    // The user's road: the size menu, with the picture selected.
    item->size_menu->setCurrentIndex(0);
    QTRY_COMPARE(item->pixmap().size(), QSize(1200, 900));
    QVERIFY2(controls().top() > 600, "the controls lie under the picture, past the screen");
    QTRY_VERIFY2(in_reach(), qPrintable(QStringLiteral("controls at %1, view to %2")
                                            .arg(controls().bottom()).arg(view->sceneRect().bottom())));

    editor->clear_layout_selections();
    QTRY_COMPARE(view->sceneRect(), screen_only);
    // Chosen again while it is large: the view takes it in, its controls too,
    // and stays on the screen's top left, not the picture's far corner.
    click();
    QTRY_VERIFY(in_reach());
    // A point near the screen's top left corner must stay in sight. It lies on the picture in both
    // rows, so the view could have gone to the far corner instead.
    QVERIFY(view->mapToScene(view->viewport()->rect()).boundingRect().contains(QPointF(40, 40)));

    // Undone: back in the screen once it has glided there, and the reach
    // with it; its panel may reach past the screen's left edge, as any
    // object's.
    shown->undo();
    QTRY_COMPARE(item->pixmap().size(), fitted);
    // Only the lower right corner is compared, because the panel of the object, still selected,
    // may widen the reach to the left.
    QTRY_COMPARE(view->sceneRect().bottomRight(), screen_only.bottomRight());
}

void test_bw_edit_layout::an_objects_panel_stays_on_the_screen_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QPoint>("gap");
    QTest::addColumn<bool>("advanced");
    QTest::addColumn<bool>("typed");
    // The room left between the object and the screen's right and bottom edges.
    const struct
    {
        const char *name;
        QPoint gap;
    } places[] = {{"bottom", {500, 5}}, {"right", {5, 400}}, {"bottom right", {5, 5}},
                  {"middle", {300, 250}}};
    // The kinds are walked as consecutive numbers from the text to the start button. A kind with
    // advanced controls gets nine rows, four places with and four without them and one typed
    // place; feedback and the start button get five.
    for (int kind = bwob_text; kind <= bwob_start_button; ++kind)
        for (const auto &at : places)
            for (const bool advanced : {false, true})
                for (const bool typed : {false, true}) {
                    // Feedback and the start button have no advanced controls;
                    // a typed place takes the road of a move, the same for all.
                    if (advanced && (kind == bwob_feedback || kind == bwob_start_button))
                        continue;
                    if (typed && (advanced || at.gap != QPoint(5, 5)))
                        continue;
                    QTest::addRow("kind %d, %s%s, %s", kind, at.name, advanced ? ", advanced" : "",
                                  typed ? "typed place" : "loaded there")
                        << kind << at.gap << advanced << typed;
                }
}

// A panel hanging past the screen lies over the shading and the settings
// strip, where a click meant for empty space lands on its controls: each
// kind's panel, grey panel and every control shown, stays on the screen,
// whether the object was loaded near the edge or its place typed there.
void test_bw_edit_layout::an_objects_panel_stays_on_the_screen()
{
    QFETCH(int, kind);
    QFETCH(QPoint, gap);
    QFETCH(bool, advanced);
    QFETCH(bool, typed);
    const QString id = QStringLiteral("bw_object-00000002-0000-4000-8000-000000000000");
    // Builds a fresh table and editor for an object at the given place. It may run twice in a test
    // and deletes what the first run made, so pointers from before are dead afterwards and the
    // caller takes the new one. The editor goes before the table it was loaded from.
    const auto open = [&](QPoint place) -> bw_object * {
        delete editor;
        delete table;
        const QString objects =
            QStringLiteral("<object_list>\n<%1><otype>%2</otype><position><left>%3</left><top>%4</top>"
                           "<width>20</width><height>20</height></position></%1>\n</object_list>")
                .arg(id)
                .arg(kind)
                .arg(place.x())
                .arg(place.y());
        table = new edit_fixture::table(
            {screen("s1", "c1", "One").replace(QStringLiteral("<object_list></object_list>"), objects)});
        editor = new bw_edit(nullptr, edit_fixture::spec + more_spec,
                             QStringLiteral("<show_feedbacks>1</show_feedbacks>"
                                            "<show_advanced_controls>%1</show_advanced_controls>")
                                 .arg(int(advanced)));
        editor->data_path = table->dir.path() + QStringLiteral("/");
        edit_fixture::load(*editor, table->store, {QStringLiteral("c1")});
        editor->display_versions_and_questions(
            content("c1", "s1", QStringLiteral("<screen_size>800x600</screen_size>")));
        editor->tree->setCurrentItem(editor->tree->topLevelItem(0)->child(0));
        for (const QPointer<bw_object> &ob : first()->objects)
            if (ob && ob->object_id == id && ob->layout_item())
                return ob;
        return nullptr;
    };
    const QRectF screen_rect(0, 0, 800, 600);
    // Each kind has a size of its own: measured where it surely fits.
    bw_object *object = open({100, 100});
    QVERIFY(object);
    const QRectF measured = object->layout_item()->graphics_item()->sceneBoundingRect();
    // Works out the place that leaves just the wanted gap. The item's rectangle may start beside
    // its position, and measured.left() - 100 is that offset. With a width of 160, an offset of -2
    // and a gap of 5 the place is 800 - 5 - 160 + 2 = 637, so the item spans 635 to 795. Rounding
    // down never makes the gap smaller.
    const QPoint place(qFloor(800 - gap.x() - measured.width() - (measured.left() - 100)),
                       qFloor(600 - gap.y() - measured.height() - (measured.top() - 100)));
    if (typed) {
        object->come_forward();
        object->set_common_value(ct_left, place.x());
        object->set_common_value(ct_top, place.y());
        // The object glides to its typed place: its end is driven here.
        QVERIFY(object->animation_group);
        object->animation_group->setCurrentTime(object->animation_group->totalDuration());
    } else {
        object = open(place);
        QVERIFY(object);
        // As a click on it does: selected, with its panel.
        object->come_forward();
    }
    QGraphicsItem *item = object->layout_item()->graphics_item();
    // The object must end exactly where it was put. Moving the object itself would be another way
    // to make room for its panel, and it isn't allowed.
    QCOMPARE(item->pos(), QPointF(place));
    QVERIFY2(screen_rect.contains(item->sceneBoundingRect()), "the object itself lies on the screen");
    QGraphicsRectItem *grey = object->layout_item()->panel_background;
    QVERIFY(object->selected);
    QVERIFY(grey && grey->isVisible());
    // The scene must still end at the screen's corner: the panel has to fit in and not make the
    // scene larger.
    QCOMPARE(editor->layout_scene->sceneRect().bottomRight(), screen_rect.bottomRight());
    int shown_parts = 0;
    for (QGraphicsItem *part : item->childItems()) {
        // The panel's parts; the object's own look (its mark's space, its
        // frames) is the object's.
        const bool control = part == grey || dynamic_cast<bw_button_holder *>(part)
                             || dynamic_cast<bw_number_display *>(part)
                             || dynamic_cast<bw_text_link *>(part);
        // The casts give null for children of other types, so these are passed over, as are hidden
        // controls.
        if (!control || !part->isVisible())
            continue;
        // Counted so that the loop can't pass by finding nothing to check.
        ++shown_parts;
        const QRectF r = part->sceneBoundingRect();
        QVERIFY2(screen_rect.contains(r), qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                                                         .arg(QString::fromLatin1(typeid(*part).name()))
                                                         .arg(r.x())
                                                         .arg(r.y())
                                                         .arg(r.width())
                                                         .arg(r.height())));
    }
    // The grey panel and at least the place numbers show.
    QVERIFY(shown_parts >= 3);
}


// The main function comes before the body of the last test. That test still runs, because QtTest
// finds it through its declaration among the private slots of the class.
BW_TEST_MAIN(test_bw_edit_layout)
// A panel's menu opens its list on the scene, where the view's edge cuts off
// what lies past it and no scrolling reaches it: at the foot of the view the
// list comes up, whole, as it would at the foot of a screen.
void test_bw_edit_layout::a_menus_list_opens_within_the_view()
{
    const QString id = QStringLiteral("bw_object-00000002-0000-4000-8000-000000000000");
    bw_object *picture = show_on_layout(picture_list(id, 1, QRect(40, 40, 300, 225), QSize(1200, 900)), 1000, id);
    QVERIFY(picture && picture->edit_picture_item && picture->edit_picture_item->size_menu);
    bw_graphics_picture_item *item = picture->edit_picture_item;
    QComboBox *menu = item->size_menu;
    QGraphicsView *view = editor->layout_view;
    const auto seen = [view] { return view->mapToScene(view->viewport()->rect()).boundingRect(); };
    // The list of a combo box inside a scene has a window of its own with its own proxy item. An
    // empty rectangle stands for a list that isn't open, which makes it usable both for waiting
    // until it opens and until it closes.
    const auto list = [menu] {
        QGraphicsProxyWidget *proxy = menu->view()->window()->graphicsProxyWidget();
        return proxy && proxy->isVisible() ? proxy->sceneBoundingRect() : QRectF();
    };
    // Opens the list and clicks its last entry where the view shows it.
    const auto open_list = [&] {
        const QRectF at = item->size_menu_holder->sceneBoundingRect();
        if (!seen().contains(at))
            return QStringLiteral("the menu is out of sight");
        menu->showPopup();
        if (!QTest::qWaitFor([&] { return !list().isEmpty(); }, bw_test::wait_ms))
            return QStringLiteral("no list");
        // Kept while the list is open, because list() is empty again once the click has closed it.
        const QRectF shown = list();
        QAbstractItemView *entries = menu->view();
        // The middle of the last row, in coordinates of the list's viewport. From there it is
        // taken to the list's window, through the proxy to the scene, and then to the view, where
        // a real click would land. If the view cut the row off, the click would miss it.
        const QPoint last(entries->viewport()->width() / 2,
                          entries->visualRect(entries->model()->index(menu->count() - 1, 0)).center().y());
        const QPointF in_list = entries->viewport()->mapTo(entries->window(), last);
        const QPoint click = view->mapFromScene(entries->window()->graphicsProxyWidget()->mapToScene(in_list));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, click);
        if (!QTest::qWaitFor([&] { return list().isEmpty(); }, bw_test::wait_ms))
            return QStringLiteral("the list stays");
        // The last entry must now be the current one, which proves that the click reached the list
        // and not something lying under or beside it.
        if (menu->currentIndex() != menu->count() - 1)
            return QStringLiteral("the click chose %1").arg(menu->currentIndex());
        if (!seen().contains(shown))
            return QStringLiteral("list %1 to %2, seen to %3").arg(shown.top()).arg(shown.bottom()).arg(seen().bottom());
        // Opened on the menu, and down where there is room.
        if (shown.top() > at.bottom() || shown.bottom() < at.top())
            return QStringLiteral("list %1 to %2, away from its menu").arg(shown.top()).arg(shown.bottom());
        return shown.bottom() > at.bottom() ? QStringLiteral("down") : QStringLiteral("up");
    };
    picture->come_forward();
    QTRY_VERIFY(item->size_menu_holder->isVisible());
    // The picture ends at 40 + 225 = 265, with its menu just below, so there is plenty of room
    // under it in the window.
    QCOMPARE(open_list(), QStringLiteral("down"));

    // At its own size its controls lie at the foot of what the view reaches.
    menu->setCurrentIndex(0);
    QTRY_COMPARE(item->pixmap().size(), QSize(1200, 900));
    QTRY_VERIFY(view->sceneRect().contains(item->size_menu_holder->sceneBoundingRect())
                && item->size_menu_holder->sceneBoundingRect().top() > 900);
    // Scrolls just far enough to show the menu, with no margin. The check that follows makes sure
    // that less than 40 pixels remain beneath it, so the list has to open upwards.
    view->ensureVisible(item->size_menu_holder, 0, 0);
    QVERIFY(seen().bottom() - item->size_menu_holder->sceneBoundingRect().bottom() < 40);
    QCOMPARE(open_list(), QStringLiteral("up"));
}

#include "test_bw_edit_layout.moc"

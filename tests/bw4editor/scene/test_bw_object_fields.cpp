/*
 * Checks that a screen object keeps four things in step: its tagged record, the editing panel in
 * the layout scene, the candidate's copy in the preview scene, and the queue of changes to be
 * sent. A test builds a bw_object from a record, drives it as typing, pasting, dropping or a
 * change applied from elsewhere would, then reads those places back. Edits made by the author are
 * expected to announce themselves through add_to_change_queue, while changes applied through
 * update_data queue nothing. The later tests turn an answer into a score and a percentage. Marks
 * are whole hundredths in the record and units in the boxes, so 150 there is 1.5 here.
 */
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QGraphicsProxyWidget>
#include <QLineEdit>
#include <QMimeData>
#include <QDropEvent>
#include <QApplication>
#include <QSignalSpy>
#include <functional>
#include "bw_test_main.h"

#include "bw4editor/scene/bw_graphics_button_item.h"
#include "bw4editor/scene/bw_graphics_drag_item.h"
#include "bw4editor/widgets/bw_double_spin.h"
#include "bw4editor/widgets/bw_refusal.h"
#include "bw4editor/scene/bw_graphics_feedback_item.h"
#include "bw4editor/scene/bw_graphics_field_item.h"
#include "bw4editor/scene/bw_graphics_menu_item.h"
#include "bw4editor/scene/bw_graphics_shape_item.h"
#include "bw4editor/scene/bw_number_display.h"
#include "bw4editor/scene/bw_graphics_text_item.h"
#include "bw4editor/scene/bw_graphics_true_false_item.h"
#include "bw4editor/scene/bw_object.h"
#include "bw4editor/scene/bw_text_link.h"
#include "scene_fixtures.h"

using namespace scene_fixtures;

namespace {
// Parts the entries of marks_array. Inside a menu or field entry, <q3m> parts the answer from its
// mark in hundredths, so "a<q3m>50<b6w>b<q3m>0" is two rows, a worth 0.5 and b worth 0.
const QString sep = QStringLiteral("<b6w>");

// One displayed object with both of its scenes. The scenes are declared before the object because
// members are destroyed in reverse order: the object goes first, while the scenes it was given
// pointers to still exist.
struct object_fixture
{
    QGraphicsScene layout;
    QGraphicsScene preview;
    bw_object object;

    // The object has id 1, which the tests of lists and links rely on when they use 2 and upwards
    // for other objects. Its settings start empty, so a test that checks a message taken from them
    // fills in object.settings itself.
    explicit object_fixture(const QString &record, bool read_only = false)
        : object(nullptr, object_id(1), record, QString(), &layout, &preview, read_only)
    {
        // Displaying comes first, as the tests reach straight for the panel and preview items. The
        // blocked flag is then cleared, because an edit that arrives while it is set is dropped,
        // and a test would see an unchanged record.
        object.display(ea_none, st_normal);
        object.set_blocked_state(false);
        object.blocked = false;
    }
    // Reads the live record, not saved_record. An applied change with false as its last argument
    // reaches the first and leaves the second alone.
    QString array() const { return object.record.get_string(QStringLiteral("marks_array")); }
};

// A record of the given kind, 100 by 30 at the origin, with its answers already in marks_array.
// Further tags go in through more, after the array.
QString with_array(int kind, const QString &array, const QString &more = QString())
{
    return object_record(kind, 0, 0, 100, 30,
                         QStringLiteral("<marks_array>") + array + QStringLiteral("</marks_array>")
                             + more);
}
}  // namespace

// Qt Test runs the private slots in the order they are declared here. A slot ending in _data fills
// the rows for the slot of the same name without that ending, so the two have to be renamed
// together, or the test runs without its rows and QFETCH fails.
class test_bw_object_fields : public QObject
{
    Q_OBJECT

private slots:
    void shapes_become_drag_targets();
    void drag_target_edits_reach_the_array();
    void drag_targets_are_outlined_by_their_marks();
    void a_mark_update_shows_units_and_queues_nothing();
    void unreadable_numbers_take_their_defaults();
    void a_paragraph_style_change_rewrites_every_block();
    void pasted_lines_fill_at_most_a_hundred_answers_data();
    void pasted_lines_fill_at_most_a_hundred_answers();
    void pasted_answers_are_taken_as_typed();
    void read_only_objects_take_no_paste();
    void a_drop_copies_the_pasteboard_text_data();
    void a_drop_copies_the_pasteboard_text();
    void pasted_lines_become_paragraphs();
    void a_pasted_shape_name_is_trimmed();
    void other_kinds_take_no_paste();
    void a_shape_name_with_an_angle_bracket_is_refused_in_its_box();
    void an_answer_with_an_angle_bracket_is_refused_in_its_line_data();
    void an_answer_with_an_angle_bracket_is_refused_in_its_line();
    void a_refused_answer_far_down_is_brought_back_into_view();
    void hiding_takes_the_preview_copy_out_and_back();
    void a_text_link_update_retargets_the_icon();
    void panels_follow_an_applied_change_data();
    void panels_follow_an_applied_change();
    void answer_text_edits_data();
    void answer_text_edits();
    void typing_past_the_end_edits_one_new_entry();
    void answers_stay_in_the_rows_they_are_typed_in_data();
    void answers_stay_in_the_rows_they_are_typed_in();
    void mark_edits_data();
    void mark_edits();
    void a_blocked_mark_edit_changes_nothing();
    void sorting_orders_entries_as_text();
    void field_answers_match_by_type_data();
    void field_answers_match_by_type();
    void marking_percentages_data();
    void marking_percentages();
    void marking_menus_and_fields_data();
    void marking_menus_and_fields();
    void the_best_answer_shown_is_an_answer_data();
    void the_best_answer_shown_is_an_answer();
    void a_drag_marks_as_published();
    void results_text_menu_follows_the_order();
};

// The last argument of update_data says whether the value also goes into saved_record: with false
// only the live record takes 150, with true both take -25. The boxes show a hundredth of the
// stored number, 1.5 and -0.25. Nothing may be queued, because an applied change that queued
// itself again would come back as a new edit.
void test_bw_object_fields::a_mark_update_shows_units_and_queues_nothing()
{
    object_fixture f(object_record(bwob_button));
    QSignalSpy queued(&f.object, &bw_object::add_to_change_queue);
    f.object.update_data(QStringLiteral("mark_if_selected"), QStringLiteral("150"), false);
    QCOMPARE(f.object.edit_button_item->mark_if_selected_box->value(), 1.5);
    QCOMPARE(f.object.record.get_string(QStringLiteral("mark_if_selected")), QStringLiteral("150"));
    QVERIFY(f.object.saved_record.get_string(QStringLiteral("mark_if_selected")).isEmpty());
    QVERIFY(!f.object.blocked);
    f.object.update_data(QStringLiteral("mark_if_not_selected"), QStringLiteral("-25"), true);
    QCOMPARE(f.object.edit_button_item->mark_if_not_selected_box->value(), -0.25);
    QCOMPARE(f.object.saved_record.get_string(QStringLiteral("mark_if_not_selected")),
             QStringLiteral("-25"));
    QCOMPARE(queued.count(), 0);
}

// A value that is not a number falls back to the default of its own field, which is 1 for both
// fb_condition and layer. It is neither the value shown before, 3 or 4, nor the 0 that a failed
// QString::toInt would leave.
void test_bw_object_fields::unreadable_numbers_take_their_defaults()
{
    object_fixture feedback(object_record(bwob_feedback, 0, 0, -1, -1,
                                          QStringLiteral("<fb_condition>3</fb_condition>")));
    QCOMPARE(feedback.object.feedback_item->condition_menu->currentIndex(), 3);
    feedback.object.update_data(QStringLiteral("fb_condition"), QStringLiteral("x"), false);
    QCOMPARE(feedback.object.feedback_item->condition_menu->currentIndex(), 1);
    feedback.object.update_data(QStringLiteral("fb_mark_1"), QStringLiteral("250"), false);
    QCOMPARE(feedback.object.feedback_item->mark_1_box->value(), 2.5);

    object_fixture button(object_record(bwob_button, 0, 0, -1, -1, QStringLiteral("<layer>4</layer>")));
    QCOMPARE(button.object.edit_button_item->zValue(), 4.0);
    button.object.update_data(QStringLiteral("layer"), QStringLiteral("x"), false);
    QCOMPARE(button.object.edit_button_item->layer, 1);
}

// In bwml, <bwb> parts the paragraphs and <bws> the pieces inside one, the first piece being the
// paragraph style. Styles 1 and 5 both become 3, while the numbers and words after them stay as
// they were. The last paragraph has no <bws>, so it has no style piece to rewrite and must come
// through untouched.
void test_bw_object_fields::a_paragraph_style_change_rewrites_every_block()
{
    const QString bwml = QStringLiteral("1<bws>0<bws>one<bws>2<bws>two<bwb>5<bws>1<bws>three<bwb>plain");
    object_fixture f(object_record(bwob_text, 0, 0, 200, 50,
                                   QStringLiteral("<bwml>") + bwml + QStringLiteral("</bwml>")));
    QSignalSpy queued(&f.object, &bw_object::add_to_change_queue);
    f.object.change_paragraph_style(QStringLiteral("3"));
    const QString expected =
        QStringLiteral("3<bws>0<bws>one<bws>2<bws>two<bwb>3<bws>1<bws>three<bwb>plain");
    QCOMPARE(f.object.record.get_string(QStringLiteral("bwml")), expected);
    // One signal covers the whole text, not one for each paragraph. Argument 1 carries the new
    // value and argument 3 the one it replaced, the pair that undo and redo are replayed from
    // further down.
    QCOMPARE(queued.count(), 1);
    QCOMPARE(queued.at(0).at(1).toString(), expected);
    QCOMPARE(queued.at(0).at(3).toString(), bwml);
}

// The told column says whether the last row must carry a note about lines left out. It depends on
// real answers beyond the hundredth, so 100 answers followed by blank lines stay without one.
void test_bw_object_fields::pasted_lines_fill_at_most_a_hundred_answers_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("answers");
    QTest::addColumn<QString>("tail");
    QTest::addColumn<bool>("told");
    QTest::newRow("menu, 120 lines") << int(bwob_menu) << 120 << 100 << QString() << true;
    QTest::newRow("field, 2 lines") << int(bwob_field) << 2 << 2 << QString() << false;
    // Blank lines after the hundredth answer, as a copied list ends: nothing is left out.
    QTest::newRow("menu, 100 lines and blank ones") << int(bwob_menu) << 100 << 100 << QStringLiteral("\r\n \r\n\t") << false;
}

void test_bw_object_fields::pasted_lines_fill_at_most_a_hundred_answers()
{
    QFETCH(int, kind);
    QFETCH(int, lines);
    QFETCH(int, answers);
    QFETCH(QString, tail);
    QFETCH(bool, told);
    object_fixture f(object_record(kind, 0, 0, 100, 30));
    // Menu and field have a note of their own in the settings, and __count__ in it is replaced by
    // the number of rows. The differing words show which of the two was taken.
    f.object.settings = bw_string(QStringLiteral("<ob_graphic_menu><answer_rows_limit_note>Menu: __count__.</answer_rows_limit_note>"
                                                 "</ob_graphic_menu><ob_graphic_field><answer_rows_limit_note>Field: __count__."
                                                 "</answer_rows_limit_note></ob_graphic_field>"));
    // An empty line follows each answer and the answers are padded with spaces. The 120-line row
    // therefore pastes 240 lines, half of them blank, and must still end with answer 99 in the
    // last entry: blank lines use up no row and the padding is trimmed.
    QStringList text;
    for (int n = 0; n < lines; ++n)
        text << QStringLiteral("  answer %1 ").arg(n) << QString();
    f.object.paste_text(text.join(QLatin1Char('\n')) + tail);
    // Exactly the answers there are: no empty entries after them.
    const QStringList entries = f.array().split(sep);
    QCOMPARE(entries.size(), answers);
    QCOMPARE(entries.first(), QStringLiteral("answer 0<q3m>0"));
    QCOMPARE(entries.last(), QStringLiteral("answer %1<q3m>0").arg(answers - 1));
    // Lines past the last row are not taken without a word: the last row says so.
    const auto lines_of = [&f] {
        // An object has either a menu panel or a field panel, so the pointer that is set tells the
        // kind. The same test picks the lines in the later tests that run for both kinds.
        return f.object.edit_menu_item ? f.object.edit_menu_item->answer_lines : f.object.edit_field_item->answer_lines;
    };
    // Rows count from 0, so 99 is the hundredth and last. value() gives a null pointer instead of
    // failing an assertion if the list is shorter.
    QLineEdit *last = lines_of().value(99);
    const QLabel *note = last ? bw_refusal::limit_note(last) : nullptr;
    if (told) {
        QVERIFY(note);
        QCOMPARE(note->text(), QStringLiteral("Menu: 100."));
    } else {
        QVERIFY(!note);
    }
}

void test_bw_object_fields::pasted_answers_are_taken_as_typed()
{
    // The paste replaces the whole array, marks included: the old answer and its 50 are gone
    // afterwards, and the new rows start at 0.
    object_fixture f(with_array(bwob_field, QStringLiteral("old<q3m>50")));
    bw_refusal::set_limit_message(QStringLiteral("At most __count__."));
    // The character at the limit is the space before "and". With a limit of 100, the cut leaves 99
    // letters and a space, the space is then trimmed as in other answers, and so the text kept is
    // one shorter than the limit.
    const QString long_line = QStringLiteral("w").repeated(bw_line_edit::max_characters - 1) + QStringLiteral(" and more");
    f.object.paste_text(QStringLiteral("x  y\r\n   \r\n\r\nz\r\n") + long_line);
    // The message belongs to the program, not to this object, so it is put back before the checks.
    // A failing QCOMPARE returns at once and would otherwise leave the message set for the tests
    // that follow.
    bw_refusal::set_limit_message(QString());
    // Spaces as typing stores them (an answer with two in a row never
    // matches); a line of spaces is blank, as an empty one, and takes no
    // row; a line longer than a row takes is kept as the row shows it, and
    // the row says so.
    const QString kept = long_line.left(bw_line_edit::max_characters - 1);
    QCOMPARE(f.array(), QStringLiteral("x y<q3m>0<b6w>z<q3m>0<b6w>") + kept + QStringLiteral("<q3m>0"));
    QCOMPARE(f.object.preview_field_item->answers.mid(0, 3), QStringList({"x y", "z", kept}));
    // Row 2 is the third answer, as the blank lines between y and z took no row of their own.
    QLineEdit *line = f.object.edit_field_item->answer_lines.value(2);
    QVERIFY(line);
    QCOMPARE(line->text(), kept);
    QVERIFY(bw_refusal::limit_note(line));
    QCOMPARE(bw_refusal::limit_note(line)->text(), QStringLiteral("At most 100."));
}

void test_bw_object_fields::a_drop_copies_the_pasteboard_text_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("taken");
    QTest::newRow("menu") << int(bwob_menu) << true;
    QTest::newRow("field") << int(bwob_field) << true;
    QTest::newRow("shape") << int(bwob_shape) << true;
    QTest::newRow("text") << int(bwob_text) << true;
    QTest::newRow("true/false takes no drop") << int(bwob_true_false) << false;
}

void test_bw_object_fields::a_drop_copies_the_pasteboard_text()
{
    QFETCH(int, kind);
    QFETCH(bool, taken);
    object_fixture f(object_record(kind, 40, 40, 120, 60, QStringLiteral("<bwml>0<bws>0<bws>words</bwml>")));
    // Declared after the fixture, so the view is destroyed before the scene it shows.
    QGraphicsView view(&f.layout);
    view.resize(400, 300);
    view.show();
    // The events below are placed with the view's mapping from scene to viewport, so the window
    // has to be up at its final size first.
    QVERIFY(QTest::qWaitForWindowExposed(&view, bw_test::wait_ms));
    QSignalSpy asked(&f.object, &bw_object::ask_for_text_paste);
    // Text dragged from the pasteboard offers a move, as a text box does.
    QMimeData data;
    data.setText(QStringLiteral("a\nb"));
    QGraphicsItem *item = f.object.layout_item()->graphics_item();
    // The centre of the item goes from item to scene to viewport coordinates, because a drag event
    // sent to the viewport is read in the viewport's own pixels.
    const QPoint at = view.mapFromScene(item->mapToScene(item->boundingRect().center()));
    // The enter, move and drop events have to come in this order. QGraphicsScene looks for an item
    // that accepts the drag while it handles the move, and hands the drop to the item it found
    // then.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    // Where no object takes the text, the drag is refused and nothing drops.
    QCOMPARE(move.isAccepted(), taken);
    if (!taken)
        return;
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The event arrives set to a move, so the copy found at the end can only come from the handler
    // having changed it.
    drop.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(view.viewport(), &drop);
    // The object does not paste by itself on a drop: it emits ask_for_text_paste once and leaves
    // the pasting to whoever is connected.
    QCOMPARE(asked.count(), 1);
    QVERIFY(drop.isAccepted());
    // A move would take the text out of the pasteboard.
    QCOMPARE(drop.dropAction(), Qt::CopyAction);
}

void test_bw_object_fields::read_only_objects_take_no_paste()
{
    // The fixture clears the blocked flag for read-only objects too, so here it is the read-only
    // state that keeps the paste out. A menu that can be edited would have taken x and y as its
    // two answers.
    object_fixture f(with_array(bwob_menu, QStringLiteral("a<q3m>0")), true);
    QSignalSpy queued(&f.object, &bw_object::add_to_change_queue);
    f.object.paste_text(QStringLiteral("x\ny"));
    f.object.change_paragraph_style(QStringLiteral("2"));
    QCOMPARE(f.array(), QStringLiteral("a<q3m>0"));
    QCOMPARE(queued.count(), 0);
}

void test_bw_object_fields::pasted_lines_become_paragraphs()
{
    // The new paragraphs take the style of the first old one, 4, and the other old style, 1, is
    // lost with its text. The second piece starts at 0 again instead of keeping the old 2.
    object_fixture f(object_record(bwob_text, 0, 0, 200, 50,
                                   QStringLiteral("<bwml>4<bws>2<bws>old<bwb>1<bws>0<bws>x</bwml>")));
    QSignalSpy queued(&f.object, &bw_object::add_to_change_queue);
    // The empty line makes no paragraph. The space before "second" is kept, unlike the spaces
    // around a pasted answer or shape name, which are trimmed.
    f.object.paste_text(QStringLiteral("first\n\n second"));
    const QString expected = QStringLiteral("4<bws>0<bws>first<bwb>4<bws>0<bws> second");
    QCOMPARE(f.object.record.get_string(QStringLiteral("bwml")), expected);
    QCOMPARE(queued.count(), 1);
    QCOMPARE(queued.at(0).at(1).toString(), expected);
}

void test_bw_object_fields::a_pasted_shape_name_is_trimmed()
{
    // Built by hand because this test passes its settings to the constructor, where the fixture
    // passes none. The scenes again come before the object, so that they outlive it.
    QGraphicsScene layout;
    QGraphicsScene preview;
    bw_object shape(nullptr, object_id(1),
                    object_record(bwob_shape, 0, 0, 50, 50, QStringLiteral("<name>Old</name>")),
                    QStringLiteral("<ob_graphic_shape><name>Shape</name></ob_graphic_shape>"), &layout,
                    &preview, false);
    shape.display(ea_none, st_normal);
    shape.blocked = false;
    QSignalSpy queued(&shape, &bw_object::add_to_change_queue);
    shape.paste_text(QStringLiteral("  New name \n"));
    QCOMPARE(shape.record.get_string(QStringLiteral("name")), QStringLiteral("New name"));
    // The name is compared after trimming, so pasting the one already there queues nothing and the
    // count stays at 1.
    shape.paste_text(QStringLiteral("New name"));
    QCOMPARE(queued.count(), 1);
    // A paste of spaces is an edit like the others: it trims to nothing, clears the name and is
    // queued as the second change.
    shape.paste_text(QStringLiteral("   "));
    QCOMPARE(shape.record.get_string(QStringLiteral("name")), QString());
    QCOMPARE(queued.count(), 2);
    // A name longer than its box takes is kept as the box shows it, and the box says so.
    bw_refusal::set_limit_message(QStringLiteral("At most __count__."));
    // 150 letters are longer than the box takes. The record must hold the same shortened name as
    // the box, or the author would be looking at one name while another was saved.
    const QString long_name = QStringLiteral("n").repeated(150);
    shape.paste_text(long_name);
    bw_refusal::set_limit_message(QString());
    const QString kept = long_name.left(bw_line_edit::max_characters);
    QCOMPARE(shape.record.get_string(QStringLiteral("name")), kept);
    QLineEdit *box = shape.edit_shape_item->name_box;
    QCOMPARE(box->text(), kept);
    QVERIFY(bw_refusal::limit_note(box));
    QCOMPARE(bw_refusal::limit_note(box)->text(), QStringLiteral("At most 100."));
}

// A shape's name is a typed name like any other: typed or pasted with an
// angle bracket it stays in the box beside its note on the scene, and
// nothing is queued until it is corrected; the name drawn again from the
// record (a notice, a redraw) leaves it standing, the author's latest edit.
void test_bw_object_fields::a_shape_name_with_an_angle_bracket_is_refused_in_its_box()
{
    object_fixture f(object_record(bwob_shape, 0, 0, 80, 40, QStringLiteral("<name>Old</name>")));
    QLineEdit *box = f.object.edit_shape_item->name_box;
    QVERIFY(box);
    QSignalSpy queued(&f.object, &bw_object::add_to_change_queue);
    // The typed round leaves its refused text standing and the pasted round starts from there.
    // Both must end with the same text in the box, the pasted one trimmed, and with the record
    // still at Old.
    for (const bool pasted : {false, true}) {
        if (pasted)
            f.object.paste_text(QStringLiteral("  Door <b> \n"));
        else
            box->setText(QStringLiteral("Door <b>"));
        QCOMPARE(box->text(), QStringLiteral("Door <b>"));
        QCOMPARE(queued.count(), 0);
        QCOMPARE(f.object.record.get_string(QStringLiteral("name")), QStringLiteral("Old"));
        const QLabel *note = bw_refusal::note(box);
        QVERIFY(note);
        // The note has to be embedded in the layout scene through a proxy. A plain widget would
        // open outside the scene and would not move with the object.
        QVERIFY(note->graphicsProxyWidget() && note->graphicsProxyWidget()->scene() == &f.layout);
        // Applies the name the record already holds, as a redraw does. If this wrote Old into the
        // box, the author would lose the refused text before having a chance to correct it.
        f.object.update_data(QStringLiteral("name"), QStringLiteral("Old"), true);
        QCOMPARE(box->text(), QStringLiteral("Door <b>"));
        QVERIFY(bw_refusal::note(box));
    }
    // The count goes from 0 to 1 here, which shows that neither refused round was held back in the
    // queue to be sent later.
    box->setText(QStringLiteral("Door"));
    QCOMPARE(queued.count(), 1);
    QCOMPARE(f.object.record.get_string(QStringLiteral("name")), QStringLiteral("Door"));
}

// The refused column differs between typing and pasting. Typed text reaches the array key by key,
// so the part before the bracket is already stored with the old mark of 50, while a pasted line is
// refused as a whole and leaves an empty entry between x and z.
void test_bw_object_fields::an_answer_with_an_angle_bracket_is_refused_in_its_line_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("refused");  // the array while the answer stands refused
    for (const int kind : {int(bwob_menu), int(bwob_field)}) {
        const QByteArray name = kind == bwob_menu ? "menu" : "field";
        // Typed over an answer: what was typed before the bracket stays until corrected.
        QTest::newRow(name + " typed") << kind << false << QStringLiteral("3<q3m>50<b6w>b<q3m>0");
        // Pasted: the line keeps its row, empty, until corrected.
        QTest::newRow(name + " pasted") << kind << true << QStringLiteral("x<q3m>0<b6w><q3m>0<b6w>z<q3m>0");
    }
}

// An author's answer goes into the marks array, a tagged text: typed or
// pasted with an angle bracket it stays in its line beside its note on the
// scene, a save stops there and brings it back, and once corrected it takes
// its row.
void test_bw_object_fields::an_answer_with_an_angle_bracket_is_refused_in_its_line()
{
    QFETCH(int, kind);
    QFETCH(bool, pasted);
    QFETCH(QString, refused);
    object_fixture f(with_array(kind, QStringLiteral("a<q3m>50<b6w>b<q3m>0"),
                                QStringLiteral("<ob_graphic_menu><answer_angle_brackets_warning>No menu brackets."
                                               "</answer_angle_brackets_warning></ob_graphic_menu>"
                                               "<ob_graphic_field><answer_angle_brackets_warning>No field brackets."
                                               "</answer_angle_brackets_warning></ob_graphic_field>")));
    // The warnings were put into the record as extra tags, so the record can serve as the settings
    // too. Menu and field look their text up under their own tag, which the note is checked for
    // below.
    f.object.settings = f.object.record;
    QGraphicsView view(&f.layout);
    QSignalSpy queued(&f.object, &bw_object::add_to_change_queue);
    if (pasted) {
        // The middle line carries the bracket and is padded, so it is expected trimmed in row 1,
        // with x and z in the rows on either side of it.
        f.object.paste_text(QStringLiteral("x\n y<br> \nz"));
    } else {
        f.object.layout_item()->set_selected(true, true);
        QLineEdit *line = kind == bwob_menu ? f.object.edit_menu_item->answer_lines.value(0) : f.object.edit_field_item->answer_lines.value(0);
        // With the old answer selected, the first key replaces it. The keys then arrive one by
        // one: "3" is stored, the space after it trims away and changes nothing, and from ">" on
        // the text is refused. That is why one change is queued and not five.
        line->selectAll();
        QTest::keyClicks(line, QStringLiteral("3 > 2"));
    }
    QLineEdit *line = kind == bwob_menu ? f.object.edit_menu_item->answer_lines.value(pasted ? 1 : 0)
                                        : f.object.edit_field_item->answer_lines.value(pasted ? 1 : 0);
    QVERIFY(line);
    QCOMPARE(line->text(), pasted ? QStringLiteral("y<br>") : QStringLiteral("3 > 2"));
    // Leaves out entries with no text at all, such as trailing separators would give. A blank row
    // is written "<q3m>0" and is not empty in that sense, so the row kept for a refused paste
    // still counts.
    const auto entries = [&f] { return f.array().split(sep, Qt::SkipEmptyParts).join(sep); };
    QCOMPARE(entries(), refused);
    QCOMPARE(queued.count(), 1);
    const QLabel *note = bw_refusal::note(line);
    QVERIFY(note);
    QCOMPARE(note->text(), kind == bwob_menu ? QStringLiteral("No menu brackets.") : QStringLiteral("No field brackets."));
    QVERIFY(note->graphicsProxyWidget() && note->graphicsProxyWidget()->scene() == &f.layout);
    // The refused line is found from the view, through its scene, which is the way a save learns
    // which field to stop at.
    QCOMPARE(bw_refusal::refused_field(&view), line);
    // The preview never offers it.
    QStringList offered = f.object.preview_field_item ? f.object.preview_field_item->answers : QStringList();
    // The pointer is tested before the count in the loop condition, so for a field, which has no
    // menu preview, the loop ends before the null pointer is used.
    for (int n = 0; f.object.preview_menu_item && n < f.object.preview_menu_item->drop_down->count(); ++n)
        offered << f.object.preview_menu_item->drop_down->itemText(n);
    // Without an offered answer the loop below would check nothing and pass.
    QVERIFY(!offered.isEmpty());
    for (const QString &answer : std::as_const(offered))
        QVERIFY2(!bw_refusal::holds_angle_bracket(answer), qPrintable(answer));

    // Replacing the text with one free of brackets clears the note and stores the answer in the
    // same step. The typed row still has its mark of 50, since neither the refusal nor the
    // correction touches marks.
    line->selectAll();
    QTest::keyClicks(line, QStringLiteral("y"));
    QVERIFY(!bw_refusal::note(line));
    QCOMPARE(bw_refusal::refused_field(&view), nullptr);
    QCOMPARE(entries(), pasted ? QStringLiteral("x<q3m>0<b6w>y<q3m>0<b6w>z<q3m>0") : QStringLiteral("y<q3m>50<b6w>b<q3m>0"));
}

// A save stopped for an answer far down the list scrolls the list to it.
void test_bw_object_fields::a_refused_answer_far_down_is_brought_back_into_view()
{
    object_fixture f(with_array(bwob_field, QString()));
    QGraphicsView view(&f.layout);
    view.resize(800, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view, bw_test::wait_ms));
    QStringList lines;
    // Row 85 of 90 is refused, so it has rows on both sides and lies well below what the list
    // shows when scrolled to the top.
    for (int n = 0; n < 90; ++n)
        lines << (n == 85 ? QStringLiteral("x < y") : QStringLiteral("a%1").arg(n));
    f.object.paste_text(lines.join(QLatin1Char('\n')));
    QLineEdit *line = f.object.edit_field_item->answer_lines.value(85);
    QVERIFY(bw_refusal::note(line));
    // A line's parent is the widget that holds the rows, that widget's parent is the scroll area's
    // viewport, and the viewport's parent is the scroll area. A change in this nesting makes the
    // cast give null, which the next check catches.
    auto *scroll = qobject_cast<QScrollArea *>(line->parentWidget()->parentWidget()->parentWidget());
    QVERIFY(scroll);
    // Goes back to the top first, so that the row is out of sight and withhold has to do the
    // scrolling itself.
    scroll->verticalScrollBar()->setValue(0);
    QVERIFY(bw_refusal::withhold(&view));
    const QRect seen(QPoint(0, 0), scroll->viewport()->size());
    // The line is measured in viewport coordinates and has to lie wholly inside, not just show an
    // edge. The check is repeated for a while because the scrolling may take effect after withhold
    // has returned.
    QTRY_VERIFY(seen.contains(QRect(line->mapTo(scroll->viewport(), QPoint(0, 0)), line->size())));
}

void test_bw_object_fields::other_kinds_take_no_paste()
{
    // These five kinds have no text that a paste could fill. The whole record text is compared, so
    // a stray tag added to any of them would be noticed as well.
    for (int kind : {bwob_picture, bwob_button, bwob_hotspot, bwob_true_false, bwob_feedback}) {
        object_fixture f(object_record(kind, 0, 0, 50, 50));
        const QString before = f.object.record.text;
        QSignalSpy queued(&f.object, &bw_object::add_to_change_queue);
        f.object.paste_text(QStringLiteral("a\nb"));
        QCOMPARE(queued.count(), 0);
        QCOMPARE(f.object.record.text, before);
    }
}

void test_bw_object_fields::hiding_takes_the_preview_copy_out_and_back()
{
    object_fixture f(object_record(bwob_text, 0, 0, 200, 50,
                                   QStringLiteral("<bwml>0<bws>0<bws>hello</bwml>")));
    QVERIFY(f.object.preview_text_item);
    QCOMPARE(f.preview.items().size() > 0, true);
    // The preview item is gone after this, not merely invisible, so code that uses
    // preview_text_item has to expect null while the object is hidden. Showing the object again
    // must put the item back into the preview scene and not the layout.
    f.object.update_data(QStringLiteral("hidden"), QStringLiteral("2"), false);
    QVERIFY(!f.object.preview_text_item);
    f.object.update_data(QStringLiteral("hidden"), QStringLiteral("0"), false);
    QVERIFY(f.object.preview_text_item);
    QCOMPARE(f.object.preview_text_item->scene(), &f.preview);
}

void test_bw_object_fields::a_text_link_update_retargets_the_icon()
{
    object_fixture f(object_record(bwob_true_false));
    f.object.update_data(QStringLiteral("text_link"), object_id(5), false);
    QCOMPARE(f.object.edit_true_false_item->text_link->target_id, object_id(5));
    object_fixture feedback(object_record(bwob_feedback));
    feedback.object.update_data(QStringLiteral("display_link_3"), object_id(6), false);
    // The number in the path is the index in the list of markers as it stands, so display_link_3
    // is at(3) and not at(2).
    QCOMPARE(feedback.object.feedback_item->display_link_markers.at(3)->target_id, object_id(6));
    feedback.object.update_data(QStringLiteral("display_link_5"), object_id(7), false);
    QCOMPARE(feedback.object.record.get_string(QStringLiteral("display_link_5")), object_id(7));
}

namespace {
// A change applied to an object (undo, redo, the station's), and what its
// layout panel must show then: the value itself, and a nudge of the control
// that starts from it.
struct s_applied_case
{
    // Becomes the row's name in the test output, and is a plain pointer because newRow takes one.
    const char *name;
    QString record;
    const char *path;
    QString value;
    // Holds its own QCOMPARE checks. A failed one marks the test as failed but returns from this
    // function alone, so the test must not do work after the call that relies on the checks having
    // passed.
    std::function<void(bw_object &)> check;
};

// Builds the list afresh on each call. The rows carry just an index into it, so two calls have to
// give the same cases in the same order.
QList<s_applied_case> applied_cases()
{
    const QString moved = QStringLiteral("<left>389</left><top>40</top>");
    // Both numbers show the new place, and an arrow step goes on from it.
    const auto placed = [](bw_object &o) {
        bw_scene_item *item = o.layout_item();
        QVERIFY(item && item->left_display && item->top_display);
        QCOMPARE(item->left_display->value, 389);
        QCOMPARE(item->top_display->value, 40);
        // Moves by 0 across and 10 down. From the applied place this gives 389 and 50; a panel
        // still holding the old top of 300 would give 310.
        o.move_object(0, 10, true);
        QCOMPARE(o.record.get_int(QStringLiteral("position.left"), 0), 389);
        QCOMPARE(o.record.get_int(QStringLiteral("position.top"), 0), 50);
    };
    const auto marked = [](bw_object &o) {
        QDoubleSpinBox *box = o.layout_item()->mark_box(QStringLiteral("mark_if_not_selected"));
        QVERIFY(box);
        QCOMPARE(box->value(), 1.5);
        box->stepBy(1);
        // One step up from the applied 1.5, back in hundredths. With a step of 0.25, say, the
        // record must hold 175, where a box left at the earlier 0.5 would give 75. Rounding takes
        // care of sums that binary fractions cannot hold exactly.
        QCOMPARE(o.record.get_int(QStringLiteral("mark_if_not_selected"), 0),
                 qRound(100 * (1.5 + box->singleStep())));
    };
    // The starting values differ from the applied ones, a mark of 50 against 150 or the name Later
    // against Earlier, so a panel that was filled once and not updated fails its check.
    return {
        {"button moved", object_record(bwob_button, 10, 300), "position", moved, placed},
        {"shape moved", object_record(bwob_shape, 10, 300, 80, 40), "position",
         moved + QStringLiteral("<width>80</width><height>40</height>"), placed},
        {"text moved", object_record(bwob_text, 10, 300, 200, 50, QStringLiteral("<bwml>0<bws>0<bws>a</bwml>")),
         "position", moved + QStringLiteral("<width>200</width>"), placed},
        {"drag mark", with_array(bwob_drag, QString(), QStringLiteral("<mark_if_not_selected>50</mark_if_not_selected>")),
         "mark_if_not_selected", QStringLiteral("150"), marked},
        {"button mark", object_record(bwob_button, 0, 0, -1, -1, QStringLiteral("<mark_if_not_selected>50</mark_if_not_selected>")),
         "mark_if_not_selected", QStringLiteral("150"), marked},
        {"shape name", object_record(bwob_shape, 0, 0, 80, 40, QStringLiteral("<name>Later</name>")), "name",
         QStringLiteral("Earlier"),
         [](bw_object &o) {
             // The name is shown twice in the panel, in a label and in the box that edits it, and
             // an update has to reach both.
             QCOMPARE(o.edit_shape_item->name_label->text(), QStringLiteral("Earlier"));
             QCOMPARE(o.edit_shape_item->name_box->text(), QStringLiteral("Earlier"));
         }},
        {"text note", object_record(bwob_text, 0, 0, 200, 50, QStringLiteral("<bwml>0<bws>0<bws>a</bwml>")), "note",
         QStringLiteral("2"), [](bw_object &o) { QVERIFY(o.edit_text_item->note_box->isChecked()); }},
    };
}
}  // namespace

void test_bw_object_fields::panels_follow_an_applied_change_data()
{
    QTest::addColumn<int>("index");
    const QList<s_applied_case> cases = applied_cases();
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(cases.at(i).name) << i;
}

void test_bw_object_fields::panels_follow_an_applied_change()
{
    QFETCH(int, index);
    const s_applied_case c = applied_cases().at(index);
    object_fixture f(c.record);
    // Takes the path that undo, redo and a station's change take, with the saved copy left alone.
    f.object.update_data(QLatin1String(c.path), c.value, false);
    c.check(f.object);
}

void test_bw_object_fields::answer_text_edits_data()
{
    QTest::addColumn<QString>("array");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The answer is trimmed and then each pair of spaces becomes one space, in a single pass. Two
    // spaces inside the text end as one, and the four in the next row end as two instead of one.
    QTest::newRow("spaces made one") << QString() << 0 << QStringLiteral("  b  c ")
                                     << QStringLiteral("b c<q3m>0");
    QTest::newRow("four spaces make two") << QString() << 0 << QStringLiteral("b    c")
                                          << QStringLiteral("b  c<q3m>0");
    QTest::newRow("mark kept") << QStringLiteral("a<q3m>50") << 0 << QStringLiteral("z")
                               << QStringLiteral("z<q3m>50");
    // Row 4 in an array of two entries: rows 2 and 3 are written as blank entries with mark 0, so
    // that the new answer is read back into the row it was typed in.
    QTest::newRow("past the end keeps its row")
        << QStringLiteral("a<q3m>0<b6w>b<q3m>0") << 4 << QStringLiteral("c")
        << QStringLiteral("a<q3m>0<b6w>b<q3m>0<b6w><q3m>0<b6w><q3m>0<b6w>c<q3m>0");
    // The text trims to nothing but the entry stays with its mark of 50. Taking it out would move
    // c up into row 1.
    QTest::newRow("emptied in the middle keeps the rows after it")
        << QStringLiteral("a<q3m>0<b6w>b<q3m>50<b6w>c<q3m>0") << 1 << QStringLiteral(" ")
        << QStringLiteral("a<q3m>0<b6w><q3m>50<b6w>c<q3m>0");
    // Emptying row 2 leaves two blank rows with mark 0 at the end, and both go, back to the last
    // row that holds something.
    QTest::newRow("emptied last row goes")
        << QStringLiteral("a<q3m>0<b6w><q3m>0<b6w>c<q3m>0") << 2 << QString() << QStringLiteral("a<q3m>0");
    // An edit in row 0 also clears away the empty entries at the end, so an array stored with
    // spare separators tidies itself at its next edit.
    QTest::newRow("trailing separators of an older paste go")
        << QStringLiteral("a<q3m>0<b6w><b6w><b6w>") << 0 << QStringLiteral("z") << QStringLiteral("z<q3m>0");
    // Valid rows are 0 to 99. A row beyond that must leave the array as it is, not stretch it to
    // 101 entries.
    QTest::newRow("row 100 ignored") << QStringLiteral("a<q3m>0") << 100 << QStringLiteral("c")
                                     << QStringLiteral("a<q3m>0");
}

void test_bw_object_fields::answer_text_edits()
{
    QFETCH(QString, array);
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    object_fixture f(with_array(bwob_field, array));
    f.object.entry_changed(row, text);
    QCOMPARE(f.array(), expected);
    // The object must be open to the next edit again when entry_changed returns, even where the
    // edit was ignored, as a flag left set would drop whatever is typed next.
    QVERIFY(!f.object.blocked);
}

void test_bw_object_fields::typing_past_the_end_edits_one_new_entry()
{
    object_fixture f(with_array(bwob_menu, QStringLiteral("a<q3m>0")));
    // Typing sends the whole text of the line at each key. The first call creates the entry for
    // row 2 and a blank one for row 1, and the next two must find that entry again instead of
    // adding their own.
    f.object.entry_changed(2, QStringLiteral("x"));
    f.object.entry_changed(2, QStringLiteral("xy"));
    f.object.entry_changed(2, QStringLiteral("xyz"));
    QCOMPARE(f.array(), QStringLiteral("a<q3m>0<b6w><q3m>0<b6w>xyz<q3m>0"));
    // Another row past the end starts an entry of its own.
    f.object.entry_changed(3, QStringLiteral("q"));
    QCOMPARE(f.array(), QStringLiteral("a<q3m>0<b6w><q3m>0<b6w>xyz<q3m>0<b6w>q<q3m>0"));
}

void test_bw_object_fields::answers_stay_in_the_rows_they_are_typed_in_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("menu") << int(bwob_menu);
    QTest::newRow("field") << int(bwob_field);
}

void test_bw_object_fields::answers_stay_in_the_rows_they_are_typed_in()
{
    QFETCH(int, kind);
    object_fixture f(with_array(kind, QString()));
    f.object.layout_item()->set_selected(true, true);
    const auto answer_lines = [&f] {
        return f.object.edit_menu_item ? f.object.edit_menu_item->answer_lines : f.object.edit_field_item->answer_lines;
    };
    const auto mark_boxes = [&f] {
        return f.object.edit_menu_item ? f.object.edit_menu_item->mark_boxes : f.object.edit_field_item->mark_boxes;
    };
    // Reads the lines as shown, not the array. Six rows are enough to cover the last one typed,
    // row 5, and the blank ones before it.
    const auto rows_shown = [](const QList<QPointer<bw_line_edit> > &lines) {
        QStringList texts;
        for (int r = 0; r < 6; ++r)
            texts << lines.value(r)->text();
        return texts;
    };
    // All hundred rows exist from the start, although the array is empty, so typing in a far row
    // needs no new widgets.
    QVERIFY(answer_lines().size() == 100 && mark_boxes().size() == 100);
    QSignalSpy queued(&f.object, &bw_object::add_to_change_queue);
    // The order is deliberately mixed: row 1 before row 0, the mark of row 3 before its answer,
    // and rows 2 and 4 not at all. Each text must still land in its own row.
    QTest::keyClicks(answer_lines().at(1), QStringLiteral("second"));
    QTest::keyClicks(answer_lines().at(0), QStringLiteral("first"));
    mark_boxes().at(3)->selectAll();
    QTest::keyClicks(mark_boxes().at(3), QStringLiteral("1.5"));
    QTest::keyClicks(answer_lines().at(3), QStringLiteral("fourth"));
    QTest::keyClicks(answer_lines().at(5), QStringLiteral("sixth"));
    // Row 1 is emptied after later rows were filled, so it has to stay as a blank entry. Row 3
    // shows that the mark typed as 1.5 was kept as 150 until its answer came.
    answer_lines().at(1)->selectAll();
    QTest::keyClick(answer_lines().at(1), Qt::Key_Backspace);
    const QString typed = QStringLiteral("first<q3m>0<b6w><q3m>0<b6w><q3m>0<b6w>fourth<q3m>150<b6w><q3m>0<b6w>sixth<q3m>0");
    const QStringList shown{"first", "", "", "fourth", "", "sixth"};
    QCOMPARE(f.array(), typed);
    QCOMPARE(rows_shown(answer_lines()), shown);
    // The candidate is offered the answers alone.
    if (f.object.preview_menu_item) {
        // The menu leaves blank rows out, so its positions are not the row numbers: fourth is item
        // 1 there and row 3 in the panel. Its marks are thinned out in the same way to stay beside
        // their answers. The field preview keeps the blank rows, and there both numbers agree.
        QCOMPARE(f.object.preview_menu_item->drop_down->count(), 3);
        QCOMPARE(f.object.preview_menu_item->drop_down->itemText(1), QStringLiteral("fourth"));
        QCOMPARE(f.object.preview_menu_item->marks, QList<int>({0, 150, 0}));
    } else {
        QCOMPARE(f.object.preview_field_item->answers.mid(0, 6), shown);
        QCOMPARE(f.object.preview_field_item->marks.at(3), 150);
    }
    // Every step undone and then redone, as the screen applies them, shows
    // each answer in its row.
    for (qsizetype n = queued.count() - 1; n >= 0; --n)
        f.object.update_data(QStringLiteral("marks_array"), queued.at(n).at(3).toString(), false);
    // Undoing runs from the last change back to the first with the old values. The redo below runs
    // forward with the new ones, and its loop reads the count afresh each time, so it ends only
    // because update_data adds nothing to the queue.
    QCOMPARE(f.array(), QString());
    QCOMPARE(rows_shown(answer_lines()), QStringList(6, QString()));
    for (qsizetype n = 0; n < queued.count(); ++n)
        f.object.update_data(QStringLiteral("marks_array"), queued.at(n).at(1).toString(), false);
    QCOMPARE(f.array(), typed);
    QCOMPARE(rows_shown(answer_lines()), shown);
    QCOMPARE(mark_boxes().at(3)->value(), 1.5);
    // Read again, as after a save and a reload, every answer and mark is in its row.
    object_fixture again(f.object.record.text);
    again.object.layout_item()->set_selected(true, true);
    // The lines are fetched once and used again after the update below, so the update has to fill
    // these same widgets and not replace them.
    const auto lines_again =
        again.object.edit_menu_item ? again.object.edit_menu_item->answer_lines : again.object.edit_field_item->answer_lines;
    QCOMPARE(rows_shown(lines_again), shown);
    const auto boxes_again =
        again.object.edit_menu_item ? again.object.edit_menu_item->mark_boxes : again.object.edit_field_item->mark_boxes;
    QCOMPARE(boxes_again.at(3)->value(), 1.5);
    // A station's change to the record in view puts its rows in their places too.
    again.object.update_data(QStringLiteral("marks_array"), QStringLiteral("<q3m>0<b6w><q3m>0<b6w>third<q3m>25"), true);
    // The new array is shorter than the old one. Row 3, which held fourth with 1.5, lies beyond
    // its end and must be cleared, answer and mark, as must row 5.
    QCOMPARE(rows_shown(lines_again), QStringList({"", "", "third", "", "", ""}));
    QCOMPARE(boxes_again.at(2)->value(), 0.25);
    QCOMPARE(boxes_again.at(3)->value(), 0.0);
}

void test_bw_object_fields::mark_edits_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("array");
    QTest::addColumn<int>("row");
    QTest::addColumn<double>("mark");
    QTest::addColumn<QString>("expected");
    QTest::newRow("menu row 0") << int(bwob_menu) << QStringLiteral("b<q3m>0") << 0 << 1.5
                                << QStringLiteral("b<q3m>150");
    // A mark may come before its answer. Row 3 is stored with 150 and no text, and rows 1 and 2
    // are filled in as blanks with 0 to reach it.
    QTest::newRow("field past the end") << int(bwob_field) << QStringLiteral("b<q3m>0") << 3 << 1.5
                                        << QStringLiteral("b<q3m>0<b6w><q3m>0<b6w><q3m>0<b6w><q3m>150");
    // Once its mark is back at 0, row 1 holds neither an answer nor a mark, so as the last row it
    // goes.
    QTest::newRow("last mark back to 0 with no answer") << int(bwob_menu) << QStringLiteral("b<q3m>0<b6w><q3m>150") << 1
                                                        << 0.0 << QStringLiteral("b<q3m>0");
    // The targets of a drag object are found by shape id, not by row, so a mark given for a row
    // number must leave its array alone.
    QTest::newRow("drag unchanged") << int(bwob_drag) << QStringLiteral("b<q3m>0") << 0 << 1.5
                                    << QStringLiteral("b<q3m>0");
}

void test_bw_object_fields::mark_edits()
{
    QFETCH(int, kind);
    QFETCH(QString, array);
    QFETCH(int, row);
    QFETCH(double, mark);
    QFETCH(QString, expected);
    object_fixture f(with_array(kind, array));
    // The double selects the overload of entry_changed that sets a mark, where a string in its
    // place would set the answer. It is given in units and stored times 100.
    f.object.entry_changed(row, mark);
    QCOMPARE(f.array(), expected);
    QVERIFY(!f.object.blocked);
}

void test_bw_object_fields::a_blocked_mark_edit_changes_nothing()
{
    object_fixture f(with_array(bwob_menu, QStringLiteral("b<q3m>0")));
    f.object.blocked = true;
    f.object.entry_changed(0, 2.0);
    QCOMPARE(f.array(), QStringLiteral("b<q3m>0"));
    // The flag must still be set. A call that is turned away may not clear a block which somebody
    // else put there and still relies on.
    QVERIFY(f.object.blocked);
}

void test_bw_object_fields::sorting_orders_entries_as_text()
{
    // A blank row closes up; a mark waiting for its answer goes after the answers.
    object_fixture f(with_array(bwob_menu, QStringLiteral("b<q3m>0<b6w><q3m>0<b6w>B<q3m>0<b6w><q3m>75<b6w>a<q3m>5")));
    QSignalSpy queued(&f.object, &bw_object::add_to_change_queue);
    // Plain text order puts capitals first, so B comes before a and b. Each mark moves with its
    // answer: a arrives in second place still holding its 5.
    f.object.sort_object_answers();
    QCOMPARE(f.array(), QStringLiteral("B<q3m>0<b6w>a<q3m>5<b6w>b<q3m>0<b6w><q3m>75"));
    QCOMPARE(queued.count(), 1);
    // Sorting what is already in order is no change, so no second signal is sent.
    f.object.sort_object_answers();
    QCOMPARE(queued.count(), 1);
}

void test_bw_object_fields::field_answers_match_by_type_data()
{
    // The accepted answers are parted by | and their marks by commas. The expected number is the
    // index of the matching answer, -2 when something was typed but no answer was taken for it,
    // and -1 when nothing was typed.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("accepted");
    QTest::addColumn<QString>("marks");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer");
    const QString paris = QStringLiteral("Paris");
    // Types 0 and 2 ignore case and forgive one slip: a letter missing, one too many or one wrong.
    for (int type : {0, 2}) {
        const QByteArray t = QByteArray::number(type);
        for (const char *typed : {"paris", "Pari", "Parris", "Paros"})
            QTest::newRow("flexible " + t + " " + typed) << type << paris << "100"
                                                         << QString::fromLatin1(typed) << 0;
        // Not every small slip is forgiven: a missing first letter fails, and so do two letters
        // that changed places.
        for (const char *typed : {"aris", "Pairs"})
            QTest::newRow("flexible " + t + " " + typed) << type << paris << "100"
                                                         << QString::fromLatin1(typed) << -2;
    }
    // Types 1 and 3 want the exact spelling. Case does not matter unless the accepted answer
    // starts with [CS], which is a switch and not part of the answer.
    for (int type : {1, 3}) {
        const QByteArray t = QByteArray::number(type);
        QTest::newRow("exact " + t + " case kept") << type << "[CS]Paris" << "100" << paris << 0;
        QTest::newRow("exact " + t + " case wrong") << type << "[CS]Paris" << "100" << "paris" << -2;
        QTest::newRow("exact " + t + " case-blind") << type << paris << "100" << "PARIS" << 0;
        QTest::newRow("exact " + t + " one wrong") << type << paris << "100" << "Pari" << -2;
    }
    // DP2: asks for exactly two digits after the point. So 3.140 is refused although it equals
    // 3.14 as a number.
    QTest::newRow("places") << 5 << "DP2:3.14" << "100" << "3.14" << 0;
    QTest::newRow("places, one too many") << 5 << "DP2:3.14" << "100" << "3.140" << -2;
    QTest::newRow("places, none") << 5 << "DP2:3.14" << "100" << "3" << -2;
    // A hyphen between two numbers makes a range, and either number may have a minus sign of its
    // own: -5--1 runs from -5 to -1 and takes -3. The hyphen in 1e-5 must not be read that way.
    QTest::newRow("range") << 5 << "1-3" << "100" << "2.5" << 0;
    QTest::newRow("negative range") << 5 << "-5--1" << "100" << "-3" << 0;
    QTest::newRow("exponent is no range") << 5 << "1e-5" << "100" << "0.00001" << -2;
    // Type 4 compares numbers, not text: 3.0 equals 3, while abc finds no match even though the
    // same letters stand in the list.
    QTest::newRow("integer field, 3.0") << 4 << "3" << "100" << "3.0" << 0;
    QTest::newRow("not a number stays unmatched") << 4 << "3|abc" << "100,50" << "abc" << -2;
    // Among several matches the one with the higher mark wins. With 50,100 that is index 1, and
    // with 100,50 it stays index 0.
    QTest::newRow("better later match") << 0 << "cat|cat" << "50,100" << "cat" << 1;
    QTest::newRow("earlier match keeps a tie") << 0 << "cat|cat" << "100,50" << "cat" << 0;
    // The record sets no mark for unmatched answers. A match worth -100 would leave the candidate
    // worse off than no match, so the answer counts as unmatched.
    QTest::newRow("below the unmatched mark") << 0 << "cat" << "-100" << "cat" << -2;
    QTest::newRow("quotes and blanks cleaned") << 1 << paris << "100" << "  \"Paris\"  " << 0;
    QTest::newRow("empty") << 0 << paris << "100" << "   " << -1;
    QTest::newRow("unknown type") << 6 << paris << "100" << paris << -2;
}

void test_bw_object_fields::field_answers_match_by_type()
{
    QFETCH(int, type);
    QFETCH(QString, accepted);
    QFETCH(QString, marks);
    QFETCH(QString, typed);
    QFETCH(int, answer);
    object_fixture f(object_record(bwob_field, 0, 0, 100, 30,
                                   QStringLiteral("<field_type>%1</field_type>").arg(type)));
    bw_graphics_field_item *item = f.object.preview_field_item;
    QVERIFY(item);
    // Written straight into the preview item, past marks_array, so the matching is tested apart
    // from the reading of the record. Answers and marks are two lists that belong together by
    // index and have to stay equally long.
    item->answers = accepted.split(QLatin1Char('|'));
    item->marks.clear();
    for (const QString &mark : marks.split(QLatin1Char(',')))
        item->marks.append(mark.toInt());
    f.object.field_answer_change(typed);
    QCOMPARE(f.object.answer_number, answer);
}

void test_bw_object_fields::marking_percentages_data()
{
    // The percent column is in hundredths of a percent, so 10000 is full marks. It tells where the
    // score lies between the lowest and the highest mark the object can give.
    QTest::addColumn<QString>("record");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("score");
    QTest::addColumn<qlonglong>("percent");
    QTest::addColumn<bool>("answered");
    const QString button = object_record(
        bwob_button, 0, 0, -1, -1,
        QStringLiteral("<mark_if_not_selected>0</mark_if_not_selected><mark_if_selected>100</mark_if_selected>"));
    QTest::newRow("button chosen") << button << 1 << 100 << 10000LL << true;
    QTest::newRow("button not chosen") << button << 0 << 0 << 0LL << false;
    // For a button 1 alone means chosen. A 5 is treated as not chosen and scores like 0.
    QTest::newRow("button, other answer is no choice") << button << 5 << 0 << 0LL << false;
    // Without marks the highest and lowest are both 0 and there is no range to divide by. The
    // result has to be 0 percent, with the button still counted as answered.
    QTest::newRow("button without marks") << object_record(bwob_button) << 1 << 0 << 0LL << true;
    const QString tf = object_record(
        bwob_true_false, 0, 0, -1, -1,
        QStringLiteral("<mark_if_not_selected>0</mark_if_not_selected><mark_if_true_selected>100"
                       "</mark_if_true_selected><mark_if_false_selected>-50</mark_if_false_selected>"));
    // Here 1 stands for true and 2 for false, and the marks run from -50 to 100, a range of 150.
    // False lies at the bottom and gives 0, no answer scores 0 and gives 50 of 150 or 3333, and
    // true gives 10000.
    QTest::newRow("true/false false") << tf << 2 << -50 << 0LL << true;
    QTest::newRow("true/false none") << tf << 0 << 0 << 3333LL << false;
    QTest::newRow("true/false true") << tf << 1 << 100 << 10000LL << true;
    QTest::newRow("true/false, answer 3 is none") << tf << 3 << 0 << 3333LL << false;
}

void test_bw_object_fields::marking_percentages()
{
    QFETCH(QString, record);
    QFETCH(int, answer);
    QFETCH(int, score);
    QFETCH(qlonglong, percent);
    QFETCH(bool, answered);
    object_fixture f(record);
    f.object.answer_number = answer;
    s_object_mark m;
    QVERIFY(f.object.marking(m));
    QCOMPARE(m.score, score);
    QCOMPARE(m.percent, percent);
    QCOMPARE(m.answered, answered);
}

void test_bw_object_fields::the_best_answer_shown_is_an_answer_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("menu") << int(bwob_menu);
    QTest::newRow("field") << int(bwob_field);
}

void test_bw_object_fields::the_best_answer_shown_is_an_answer()
{
    QFETCH(int, kind);
    // Row 0 holds a mark still waiting for its answer.
    object_fixture f(with_array(kind, QStringLiteral("<q3m>500<b6w>yes<q3m>100<b6w>no<q3m>0")));
    // The highest mark in the array is the 500 of row 0, but with no answer beside it there is
    // nothing to show. The best of the rows that have an answer is yes with 100.
    f.object.show_answer(2);
    if (f.object.preview_menu_item)
        QCOMPARE(f.object.preview_menu_item->drop_down->currentText(), QStringLiteral("yes"));
    else
        QCOMPARE(f.object.preview_field_item->entry_line->text(), QStringLiteral("yes"));
}

void test_bw_object_fields::marking_menus_and_fields_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("marks");
    QTest::addColumn<int>("unmatched");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("score");
    QTest::addColumn<qlonglong>("percent");
    QTest::addColumn<bool>("answered");
    // The menu's marks run from 0, the mark for no choice, to 100. Entry 0 with 50 is therefore
    // half, 5000.
    QTest::newRow("menu, first entry") << int(bwob_menu) << "50,100" << 0 << 0 << 50 << 5000LL
                                       << true;
    QTest::newRow("menu, no entry") << int(bwob_menu) << "50,100" << 0 << -1 << 0 << 0LL << false;
    // The mark for unmatched answers is part of the range, here -100 to 200. An unmatched answer
    // sits at the bottom with 0 percent and a score of -100.
    QTest::newRow("field unmatched") << int(bwob_field) << "200" << -100 << -2 << -100 << 0LL << true;
    QTest::newRow("field matched") << int(bwob_field) << "200" << -100 << 0 << 200 << 10000LL
                                   << true;
    // Blank rows carry no mark: the lowest is the unmatched mark, not 0.
    QTest::newRow("field, blank rows count nothing") << int(bwob_field) << "100" << 50 << -2 << 50
                                                     << 0LL << true;
}

void test_bw_object_fields::marking_menus_and_fields()
{
    QFETCH(int, kind);
    QFETCH(QString, marks);
    QFETCH(int, unmatched);
    QFETCH(int, answer);
    QFETCH(int, score);
    QFETCH(qlonglong, percent);
    QFETCH(bool, answered);
    // Keeps the mark for an empty answer from being the lowest in the last row. With 0 there, the
    // range would run from 0 to 100 and the unmatched 50 would come out as 5000 instead of 0.
    const int not_selected = unmatched > 0 ? unmatched : 0;
    object_fixture f(object_record(
        kind, 0, 0, 100, 30,
        QStringLiteral("<mark_if_not_selected>%1</mark_if_not_selected>"
                       "<mark_if_unmatched>%2</mark_if_unmatched>")
            .arg(not_selected)
            .arg(unmatched)));
    QList<int> list;
    for (const QString &mark : marks.split(QLatin1Char(',')))
        list.append(mark.toInt());
    QComboBox drop_down;
    QLineEdit entry_line;
    if (kind == bwob_menu) {
        for (int n = 0; n < list.size(); ++n)
            drop_down.addItem(QString::number(n));
        // A menu is marked by the item that is current. An index of -1 clears the choice, and it
        // has to be set because a combo box makes the first item added to it the current one.
        drop_down.setCurrentIndex(answer);
        f.object.preview_menu_item->marks = list;
        f.object.preview_menu_item->drop_down = &drop_down;
    } else {
        bw_graphics_field_item *item = f.object.preview_field_item;
        item->answers.clear();
        item->marks.clear();
        // Fills up to a hundred rows, as many as the panel has. The blank ones carry a mark of 0,
        // which must not pull the lowest mark down.
        for (int row = 0; row < 100; ++row) {
            item->answers.append(row < list.size() ? QStringLiteral("a%1").arg(row) : QString());
            item->marks.append(row < list.size() ? list.at(row) : 0);
        }
        item->entry_line = &entry_line;
        // Sets the outcome of the matching directly, without a call to field_answer_change, so
        // what is checked here is the marking alone.
        f.object.answer_number = answer;
        f.object.answer_text = QStringLiteral("typed");
    }
    s_object_mark m;
    QVERIFY(f.object.marking(m));
    QCOMPARE(m.score, score);
    QCOMPARE(m.percent, percent);
    QCOMPARE(m.answered, answered);
}

void test_bw_object_fields::a_drag_marks_as_published()
{
    // An unticked target counts 0 whatever its stored mark; no tick state is a tick.
    const QString array = QStringLiteral(
        "<sid>a</sid><mk>100</mk><tg>2</tg><b6w><sid>b</sid><mk>-300</mk><tg>0</tg>"
        "<b6w><sid>c</sid><mk>50.7</mk>");
    object_fixture f(with_array(bwob_drag, array,
                                QStringLiteral("<mark_if_not_selected>10</mark_if_not_selected>")));
    QVERIFY(f.object.preview_drag_item);
    // The highest mark is 100 from a. The lowest is 0, as b is unticked and its -300 does not
    // count, so a drag_mark of 50 gives 5000. Had -300 been the lowest, the same drop would have
    // given 350 of 400, or 8750.
    f.object.answer_text = QStringLiteral("c");
    f.object.drag_mark = 50;
    s_object_mark m;
    QVERIFY(f.object.marking(m));
    QCOMPARE(m.maximum, 100);
    QCOMPARE(m.minimum, 0);
    QCOMPARE(m.percent, 5000LL);
    QVERIFY(m.answered);
    // Whether a drag is answered goes by answer_text. drag_mark still holds 50 here and must not
    // make it look answered.
    f.object.answer_text.clear();
    QVERIFY(f.object.marking(m));
    QVERIFY(!m.answered);
}

void test_bw_object_fields::results_text_menu_follows_the_order()
{
    object_fixture f(object_record(bwob_button));
    QComboBox *menu = f.object.edit_button_item->results_text_menu;
    const QStringList others{object_id(2), object_id(3), object_id(4)};
    f.object.update_results_text_setting(others);
    // Three other objects give five items in the menu. The object's own id, 1, is not in the list,
    // which is shown as item 0.
    QCOMPARE(menu->count(), 5);
    QCOMPARE(menu->currentIndex(), 0);
    f.object.update_results_text_setting({object_id(2), object_id(1), object_id(3)});
    // The object's id is now at position 1 of the list and item 2 is current, one further on,
    // since item 0 is kept for not being in the list. Filling the menu must also leave the object
    // unblocked.
    QCOMPARE(menu->currentIndex(), 2);
    QVERIFY(!f.object.blocked);
}

namespace {
// Two shape objects of the screen, read by the drag object for its targets.
struct two_shapes
{
    // Declared first, so it outlives both shapes, which are given it as their layout and their
    // preview.
    QGraphicsScene scene;
    bw_object first{nullptr, object_id(2), object_record(bwob_shape, 10, 20, 50, 40), QString(),
                    &scene, &scene, false};
    bw_object second{nullptr, object_id(3), object_record(bwob_shape, 70, 20, 50, 40), QString(),
                     &scene, &scene, false};
    // Hands out pointers to the members themselves. The tests declare this struct before the drag
    // object, so the shapes are still there for as long as the drag object exists.
    QList<bw_object *> list() { return {&first, &second}; }
};

// One entry of a drag object's marks_array, which names its target by the shape's id and not by
// position. The mark is in hundredths, and the state is a Qt::CheckState as a number, 2 for ticked
// and 0 for unticked.
QString drag_entry(const QString &id, const QString &mark, int state)
{
    return QStringLiteral("<sid>") + id + QStringLiteral("</sid><mk>") + mark
           + QStringLiteral("</mk><tg>") + QString::number(state) + QStringLiteral("</tg>");
}
}  // namespace

void test_bw_object_fields::shapes_become_drag_targets()
{
    two_shapes shapes;
    object_fixture f(with_array(bwob_drag, QString()));
    QSignalSpy queued(&f.object, &bw_object::add_to_change_queue);
    // Shapes that are not in the array yet are added in list order, ticked and with a mark of 0.
    // Both arrive in one change, so undoing it takes one step.
    f.object.here_is_the_shape_object_list(shapes.list());
    const QString expected = drag_entry(object_id(2), QStringLiteral("0"), 2) + sep
                             + drag_entry(object_id(3), QStringLiteral("0"), 2);
    QCOMPARE(f.array(), expected);
    QCOMPARE(queued.size(), 1);
    QCOMPARE(f.object.preview_drag_item->drag_marks.size(), 2);
    // The same list again changes nothing.
    f.object.here_is_the_shape_object_list(shapes.list());
    QCOMPARE(queued.size(), 1);
    QVERIFY(!f.object.blocked);
}

void test_bw_object_fields::drag_target_edits_reach_the_array()
{
    two_shapes shapes;
    object_fixture f(with_array(bwob_drag, QString()));
    f.object.here_is_the_shape_object_list(shapes.list());
    // The target is found by its id, so the second entry changes and the first keeps its 0. The
    // 2.25 becomes 225 in the array and in the preview's own list, which counts in hundredths as
    // well.
    f.object.entry_changed(object_id(3), 2.25);
    QCOMPARE(f.array(), drag_entry(object_id(2), QStringLiteral("0"), 2) + sep
                            + drag_entry(object_id(3), QStringLiteral("225"), 2));
    QCOMPARE(f.object.preview_drag_item->drag_marks.at(1).mark, 225.0);
    // Unticking changes the state and leaves the stored mark in place. The mark box of that target
    // is disabled, because an unticked target does not count, and the box of the other one stays
    // enabled.
    f.object.drag_check_box_entry_changed(object_id(2), Qt::Unchecked);
    QCOMPARE(f.array(), drag_entry(object_id(2), QStringLiteral("0"), 0) + sep
                            + drag_entry(object_id(3), QStringLiteral("225"), 2));
    QVERIFY(!f.object.edit_drag_item->mark_boxes.at(0)->isEnabled());
    QVERIFY(f.object.edit_drag_item->mark_boxes.at(1)->isEnabled());
    QVERIFY(!f.object.blocked);
    // A blocked object leaves its targets alone.
    f.object.blocked = true;
    f.object.entry_changed(object_id(2), 9.0);
    // Looks at the panel's own list and not at the array: a blocked edit must not get even that
    // far, or panel and record would disagree.
    QCOMPARE(f.object.edit_drag_item->drag_marks.at(0).mark, 0.0);
}

void test_bw_object_fields::drag_targets_are_outlined_by_their_marks()
{
    two_shapes shapes;
    object_fixture f(with_array(bwob_drag, QString()));
    f.object.here_is_the_shape_object_list(shapes.list());
    f.object.entry_changed(object_id(3), 1.5);
    // Spied on from here, after the targets and the mark were set, so that the signals counted are
    // those of the highlighting.
    QSignalSpy pressed(&f.object, &bw_object::mouse_press);
    f.object.highlight_drag_targets();
    // One signal for each ticked target, with its id and a colour: the target with a mark of 0 is
    // outlined in magenta and the one with 1.5 in dark green.
    QCOMPARE(pressed.size(), 2);
    QCOMPARE(pressed.at(0).at(0).toString(), object_id(2));
    QCOMPARE(pressed.at(0).at(1).value<e_highlight_type>(), ht_magenta);
    QCOMPARE(pressed.at(1).at(1).value<e_highlight_type>(), ht_dark_green);
    pressed.clear();
    f.object.drag_check_box_entry_changed(object_id(2), Qt::Unchecked);
    f.object.highlight_drag_targets();
    // An unticked target gets no outline at all, not one in another colour, so just the second
    // shape is left.
    QCOMPARE(pressed.size(), 1);
    QCOMPARE(pressed.at(0).at(0).toString(), object_id(3));
    pressed.clear();
    f.object.drag_target_pressed(object_id(3));
    // An id that belongs to no target is still passed on, and gets the same magenta as a target
    // without a mark.
    f.object.drag_target_pressed(QStringLiteral("nothing"));
    QCOMPARE(pressed.size(), 2);
    QCOMPARE(pressed.at(0).at(1).value<e_highlight_type>(), ht_dark_green);
    QCOMPARE(pressed.at(1).at(1).value<e_highlight_type>(), ht_magenta);
}

// The include that follows brings in the code moc writes for the test class. As the class is
// defined in this source file and not in a header, that code has to be compiled here, after the
// definition.
BW_TEST_MAIN(test_bw_object_fields)
#include "test_bw_object_fields.moc"

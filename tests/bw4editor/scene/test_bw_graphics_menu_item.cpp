/*
 * Checks the drop-down answer item: its size, the list it shows in the preview, and the marks area
 * where the author edits answers in the layout. Both items read one text of rows, but the preview
 * list leaves out blank answers while the marks area keeps each row in place. The area is built on
 * the first full selection and only refilled after that. A refill has to stay silent, whereas a
 * typed mark has to travel back through the owner into its record.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsSceneMouseEvent>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineEdit>
#include <QSignalSpy>
#include "bw_test_main.h"

#include "bw4editor/scene/bw_button_holder.h"
#include "bw4editor/scene/bw_graphics_menu_item.h"
#include "bw4editor/scene/bw_object.h"
#include "bw4editor/widgets/bw_double_spin.h"
#include "bw4editor/widgets/bw_line_edit.h"
#include "scene_fixtures.h"

using namespace scene_fixtures;

namespace {
// The rows cover three cases: a plain answer, a blank one of two spaces that still has a mark, and
// one without a mark. The separator at the end must not add a further answer.
const QString three_answers =
    QStringLiteral("Paris<q3m>100<b6w>  <q3m>50<b6w>Rome<b6w>");

QString marks_record(const QString &marks_array, const QString &more = QString())
{
    return QStringLiteral("<marks_array>") + marks_array + QStringLiteral("</marks_array>") + more;
}

struct menu_fixture : shown_object
{
    // Read-only is passed on to the object, which hands it to the items' controls.
    explicit menu_fixture(const QString &record, bool read_only = false)
        : shown_object(record, QString(), read_only)
    {
    }
    bw_graphics_menu_item *edit() const { return object.edit_menu_item; }
    bw_graphics_menu_item *shown() const { return object.preview_menu_item; }
};

// Collects the entries in order, so that one comparison covers both their number and their texts.
QStringList entries(const QComboBox *box)
{
    QStringList list;
    for (int n = 0; n < box->count(); ++n)
        list << box->itemText(n);
    return list;
}
}  // namespace

class test_bw_graphics_menu_item : public QObject
{
    Q_OBJECT

private slots:
    void size_from_the_record_data();
    void size_from_the_record();
    void drop_down_holds_the_answers();
    void marks_area_mirrors_the_rows();
    void marks_area_is_built_once();
    void read_only_area_is_disabled();
    void refill_tells_the_owner_nothing();
    void typed_mark_reaches_the_owner();
    void long_array_shows_its_first_hundred();
    void long_answers_show_their_start();
    void long_answers_keep_the_menu_width();
    void preview_press_selects_nothing();
};

void test_bw_graphics_menu_item::size_from_the_record_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QSize>("size");
    // The width has a floor of 120, but a height is taken as stored, even 5. A size of -1 means
    // none was stored and gives 120 by 100.
    QTest::newRow("narrow") << 80 << 40 << QSize(120, 40);
    QTest::newRow("no size") << -1 << -1 << QSize(120, 100);
    QTest::newRow("low") << 200 << 5 << QSize(200, 5);
}

void test_bw_graphics_menu_item::size_from_the_record()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QSize, size);
    menu_fixture f(object_record(7, 0, 0, width, height));
    QCOMPARE(QSize(f.edit()->width(), f.edit()->height()), size);
    QCOMPARE(f.edit()->rect(), QRectF(QPointF(0, 0), size));
    QCOMPARE(QSize(f.shown()->width(), f.shown()->height()), size);
}

void test_bw_graphics_menu_item::drop_down_holds_the_answers()
{
    menu_fixture f(object_record(7, 0, 0, 150, 30, marks_record(three_answers)));
    // The blank row is skipped together with its mark of 50, so entry 1 is Rome and its mark is 0.
    // List positions therefore need not match row numbers in the record.
    QCOMPARE(entries(f.shown()->drop_down), (QStringList{QStringLiteral("Paris"), QStringLiteral("Rome")}));
    QCOMPARE(f.shown()->marks, (QList<int>{100, 0}));
    // Nothing is chosen at first; otherwise the first answer would look like the student's choice.
    QCOMPARE(f.shown()->drop_down->currentIndex(), -1);
    f.shown()->populate_menu(QStringLiteral("a<q3m>12.5<b6w>b<q3m>x<b6w>c<q3m>-75"));
    // Only whole numbers count as marks: "12.5" and "x" both become 0, while -75 is read with its
    // sign.
    QCOMPARE(f.shown()->marks, (QList<int>{0, 0, -75}));
    // The text is kept as given, including the marks that could not be read.
    QCOMPARE(f.shown()->record.get_string(QStringLiteral("marks_array")),
             QStringLiteral("a<q3m>12.5<b6w>b<q3m>x<b6w>c<q3m>-75"));
    f.shown()->show_answer(1);
    QCOMPARE(f.shown()->drop_down->currentText(), QStringLiteral("b"));
    // A reset takes the choice away but leaves the list filled.
    f.shown()->reset();
    QCOMPARE(f.shown()->drop_down->currentIndex(), -1);
}

void test_bw_graphics_menu_item::marks_area_mirrors_the_rows()
{
    menu_fixture f(object_record(7, 0, 0, 150, 30,
                                 marks_record(three_answers, QStringLiteral(
                                                  "<mark_if_not_selected>-50</mark_if_not_selected>"))));
    // Before the first selection there is no area, so unselected items don't carry the cost of 100
    // rows.
    QVERIFY(!f.edit()->marks_frame);
    f.edit()->set_selected(true, true);
    QVERIFY(f.edit()->marks_frame);
    QCOMPARE(f.edit()->answer_lines.size(), 100);
    QCOMPARE(f.edit()->mark_boxes.size(), 100);
    QCOMPARE(f.edit()->answer_lines.at(0)->text(), QStringLiteral("Paris"));
    QCOMPARE(f.edit()->mark_boxes.at(0)->value(), 1.0);
    // The blank answer stays in row 1 with its 0.5, unlike in the preview list, so that rows here
    // line up with rows in the record.
    QCOMPARE(f.edit()->answer_lines.at(1)->text(), QStringLiteral("  "));
    QCOMPARE(f.edit()->mark_boxes.at(1)->value(), 0.5);
    QCOMPARE(f.edit()->answer_lines.at(2)->text(), QStringLiteral("Rome"));
    QCOMPARE(f.edit()->mark_boxes.at(2)->value(), 0.0);
    QCOMPARE(f.edit()->answer_lines.at(99)->text(), QString());
    QCOMPARE(f.edit()->mark_if_not_selected_box->value(), -0.5);
    QCOMPARE(f.edit()->marks_frame_holder->size(), QSizeF(180, 210));
    // An undo that removes the last answer empties its row again.
    f.edit()->populate_menu(QStringLiteral("Paris<q3m>100"));
    QCOMPARE(f.edit()->answer_lines.at(1)->text(), QString());
    QCOMPARE(f.edit()->answer_lines.at(2)->text(), QString());
    QCOMPARE(f.edit()->mark_boxes.at(1)->value(), 0.0);
    // The refill happens while the area is open and must not hide it.
    QVERIFY(f.edit()->marks_frame_holder->isVisible());
    f.edit()->set_selected(false, false);
    QVERIFY(!f.edit()->marks_frame_holder->isVisible());
}

void test_bw_graphics_menu_item::marks_area_is_built_once()
{
    menu_fixture f(object_record(7));
    f.edit()->set_selected(true, true);
    // Guarded pointers turn null when their object is deleted, so an area destroyed and built anew
    // cannot pass for the old one.
    const QPointer<QFrame> first = f.edit()->marks_frame;
    const QPointer<bw_line_edit> line = f.edit()->answer_lines.at(0);
    f.edit()->set_selected(false, false);
    f.edit()->set_selected(true, true);
    QCOMPARE(f.edit()->marks_frame.data(), first.data());
    QCOMPARE(f.edit()->answer_lines.size(), 100);
    QCOMPARE(f.edit()->answer_lines.at(0).data(), line.data());
    // The preview item has no owner panel and the compact panel builds nothing.
    QVERIFY(!f.shown()->marks_frame);
    // A second fixture is needed because the first already has its area built.
    menu_fixture g(object_record(7));
    g.edit()->set_selected(true, false);
    QVERIFY(!g.edit()->marks_frame);
}

void test_bw_graphics_menu_item::read_only_area_is_disabled()
{
    menu_fixture f(object_record(7, 0, 0, 150, 30, marks_record(three_answers)), true);
    f.edit()->set_selected(true, true);
    QCOMPARE(f.edit()->answer_lines.size(), 100);
    // Each row is checked, since one enabled box would be enough to let a read-only object be
    // edited.
    for (int r = 0; r < 100; ++r) {
        QVERIFY(!f.edit()->answer_lines.at(r)->isEnabled());
        QVERIFY(!f.edit()->mark_boxes.at(r)->isEnabled());
    }
    QVERIFY(!f.edit()->mark_if_not_selected_box->isEnabled());
    QVERIFY(!f.edit()->layer_menu->isEnabled());
    QVERIFY(!f.edit()->lock_box->isEnabled());
    QVERIFY(!f.edit()->results_text_menu->isEnabled());
}

void test_bw_graphics_menu_item::refill_tells_the_owner_nothing()
{
    menu_fixture f(object_record(7, 0, 0, 150, 30, marks_record(three_answers)));
    f.edit()->set_selected(true, true);
    // The overload must be named because mark_value_changed has more than one form. Both signals
    // are watched, the one with the row number and the box's own.
    QSignalSpy rows(f.edit()->mark_boxes.at(0).data(),
                    qOverload<int, double>(&bw_double_spin::mark_value_changed));
    QSignalSpy values(f.edit()->mark_boxes.at(0).data(), &QDoubleSpinBox::valueChanged);
    // The mark goes from 1.0 to 3.0, a real change of value, so silence here means that signals
    // were held back and not that nothing happened. A signal would look like a mark typed by the
    // author.
    f.edit()->populate_menu(QStringLiteral("Paris<q3m>300"));
    QCOMPARE(f.edit()->mark_boxes.at(0)->value(), 3.0);
    QCOMPARE(rows.size(), 0);
    QCOMPARE(values.size(), 0);
}

void test_bw_graphics_menu_item::typed_mark_reaches_the_owner()
{
    menu_fixture f(object_record(7, 0, 0, 150, 30, marks_record(QStringLiteral("Paris<q3m>150"))));
    f.edit()->set_selected(true, true);
    bw_double_spin *box = f.edit()->mark_boxes.at(0);
    QCOMPARE(box->value(), 1.5);
    QSignalSpy rows(box, qOverload<int, double>(&bw_double_spin::mark_value_changed));
    // Selecting everything first makes the typed text replace the 1.5 instead of being added to
    // it.
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("2.25"));
    QVERIFY(!rows.isEmpty());
    // Typing sends a signal for values on the way too, so only the last one is compared. It
    // carries row 0 and the decimal value.
    QCOMPARE(rows.last().at(0).toInt(), 0);
    QCOMPARE(rows.last().at(1).toDouble(), 2.25);
    QCOMPARE(qRound(rows.last().at(1).toDouble() * 100), 225);
    // The record receives hundredths, 2.25 * 100 = 225, and the answer's text stays as it was.
    QCOMPARE(f.object.record.get_string(QStringLiteral("marks_array")),
             QStringLiteral("Paris<q3m>225"));
}

// An answer wider than its box shows its beginning, as built and as an undo
// or a notice fills it, not its end.
void test_bw_graphics_menu_item::long_answers_show_their_start()
{
    const QString long_answer = QStringLiteral("The capital of France since the tenth century");
    menu_fixture f(object_record(7, 0, 0, 150, 30, marks_record(long_answer + QStringLiteral("<q3m>100"))));
    f.edit()->set_selected(true, true);
    QCOMPARE(f.edit()->answer_lines.at(0)->text(), long_answer);
    // A line edit scrolls to its cursor, and setting text leaves the cursor at the end, so it has
    // to be put back to 0 for the beginning to show.
    QCOMPARE(f.edit()->answer_lines.at(0)->cursorPosition(), 0);
    // The long answer moves to row 1, so both a row that is overwritten and one that was empty are
    // covered.
    f.edit()->populate_menu(QStringLiteral("Paris<q3m>100<b6w>") + long_answer + QStringLiteral("<q3m>50"));
    for (int r : {0, 1})
        QCOMPARE(f.edit()->answer_lines.at(r)->cursorPosition(), 0);
}

// The Preview tab draws the menu as wide as its object, as the page does,
// however long its answers, filled at first or afresh.
void test_bw_graphics_menu_item::long_answers_keep_the_menu_width()
{
    const QString long_answer = QStringLiteral("The capital of France since the tenth century, on the Seine");
    // A style of the shipped kind: its sheet for the editor's controls.
    s_style style;
    style.record = bw_string(QStringLiteral("<editor_css>p.body { margin: 0 0 6px 0; font-size: 12pt }</editor_css>"));
    shown_object f(object_record(7, 0, 0, 180, 30, marks_record(long_answer + QStringLiteral("<q3m>100<b6w>b<q3m>0"))), QString(), false, style);
    bw_graphics_menu_item *menu = f.object.preview_menu_item;
    QVERIFY(menu->drop_down && menu->drop_down_holder);
    // Makes sure the case is a real one: in this font the answer has to be wider than the 180 of
    // the menu, or nothing would push against its width.
    QVERIFY(QFontMetrics(menu->drop_down->font()).horizontalAdvance(long_answer) > 180);
    // Drawn as the Preview tab draws it: in a view, shown.
    QGraphicsView view(&f.preview);
    view.resize(600, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The holder's size is fractional, so it is rounded for comparison with whole pixels.
    const auto drawn = [menu] {
        return QSize(qRound(menu->drop_down_holder->size().width()), qRound(menu->drop_down_holder->size().height()));
    };
    QCOMPARE(drawn(), QSize(180, 30));
    QCOMPARE(menu->drop_down->size(), QSize(180, 30));
    // An answer twice as long, chosen as the current one, pushes hardest against the width. Events
    // are then processed so that a delayed layout change gets its chance to happen before the
    // sizes are compared.
    menu->populate_menu(QStringLiteral("a<q3m>0<b6w>") + long_answer + long_answer + QStringLiteral("<q3m>100"));
    menu->drop_down->setCurrentIndex(1);
    QCoreApplication::processEvents();
    QCOMPARE(drawn(), QSize(180, 30));
    QCOMPARE(menu->drop_down->size(), QSize(180, 30));
}

void test_bw_graphics_menu_item::long_array_shows_its_first_hundred()
{
    QStringList many;
    // Row n holds the answer "a" followed by n and the mark n, so text and mark both tell which
    // row they came from.
    for (int n = 0; n < 150; ++n)
        many << QStringLiteral("a%1<q3m>%1").arg(n);
    menu_fixture f(object_record(7, 0, 0, 150, 30, marks_record(many.join(QStringLiteral("<b6w>")))));
    QCOMPARE(f.shown()->drop_down->count(), 100);
    // The last of the 100 kept rows is number 99; rows 100 to 149 are not shown.
    QCOMPARE(f.shown()->marks.last(), 99);
    f.edit()->set_selected(true, true);
    QCOMPARE(f.edit()->answer_lines.at(99)->text(), QStringLiteral("a99"));
}

void test_bw_graphics_menu_item::preview_press_selects_nothing()
{
    menu_fixture f(object_record(7, 0, 0, 150, 30));
    QSignalSpy told(&f.object, &bw_object::is_focussed);
    // The event goes straight to the item, without a view or a hit test. The button that caused it
    // and the buttons held are separate fields, and both are set as for a real left press.
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setButton(Qt::LeftButton);
    press.setButtons(Qt::LeftButton);
    f.preview.sendEvent(f.shown(), &press);
    // In the preview a press belongs to the student's answer, so it must neither tell the owner of
    // a focus, select the object nor start a drag.
    QCOMPARE(told.size(), 0);
    QVERIFY(!f.object.selected);
    QCOMPARE(f.shown()->drag_state, 0);
}

BW_TEST_MAIN(test_bw_graphics_menu_item)
#include "test_bw_graphics_menu_item.moc"

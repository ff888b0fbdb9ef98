/*
 * Builds screens from short record texts, sets answers on their objects by hand and checks what
 * bw_screen then reports. mark_call is the centre: depending on its flags it returns the results
 * text, shows a score panel or publishes, and publishing stores figures in the live record and
 * returns warnings. The helpers at the top write the record fields, make() turns them into a
 * selected screen, and answer() fills in the answers before the marking call. Other tests call the
 * drag search, the selection limits, the cheat cover and the image export directly. Both graphics
 * scenes are rebuilt around each run, and the screens in a test must be gone before the scenes
 * are.
 */
#include <QGraphicsScene>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include "bw_test_main.h"

#include "bw4editor/scene/bw_graphics_drag_item.h"
#include "bw4editor/scene/bw_protective_screen.h"
#include "bw4editor/scene/bw_score.h"
#include "bw4editor/scene/bw_screen.h"
#include "bw_test.h"
#include "image_fixtures.h"
#include "screen_records.h"

using namespace screen_records;

namespace {
// A select button: its marks when not selected and when selected.
QString button(const QString &id, int not_selected, int selected, const QString &more = QString())
{
    // The extra fields are joined on after the marks are filled in, so a percent sign in them is
    // not taken for a place marker.
    return element(id, bwob_button,
                   QStringLiteral("<mark_if_not_selected>%1</mark_if_not_selected>"
                                  "<mark_if_selected>%2</mark_if_selected>")
                           .arg(not_selected)
                           .arg(selected)
                       + more);
}

// The object id of the shape a test names "s1", "s2" ...
QString shape_id(const QString &name)
{
    // Record text and answers must both go through this, since a drop is matched by the full id:
    // "s1" becomes "bw_object-s1".
    return QStringLiteral("bw_object-") + name;
}

// A drag: its mark on no target and its targets as "shape:mark", "!" in
// front of a target that is listed but not ticked.
QString drag(const QString &id, int not_selected, const QStringList &targets)
{
    QStringList entries;
    // The loop takes a copy of each target because the mark in front is stripped from it. For
    // example "!s1:70" becomes sid bw_object-s1, tg 0 and mk 70, while "s1:70" gives the same with
    // tg 2.
    for (QString target : targets) {
        const bool ticked = !target.startsWith('!');
        target.remove('!');
        entries.append(QStringLiteral("<sid>%1</sid><tg>%2</tg><mk>%3</mk>")
                           .arg(shape_id(target.section(':', 0, 0)))
                           .arg(ticked ? 2 : 0)
                           .arg(target.section(':', 1, 1)));
    }
    // An empty target list still writes the marks array, with nothing in it. The entries keep the
    // order of the list, and tests rely on that order when they expect a target's position,
    // counted from 0.
    return element(id, bwob_drag,
                   QStringLiteral("<mark_if_not_selected>%1</mark_if_not_selected><marks_array>%2"
                                  "</marks_array>")
                       .arg(not_selected)
                       .arg(entries.join("<b6w>")));
}

QString text(const QString &id, const QString &words, int top = 0)
{
    // The words go in as they are, without escaping, so a test can check that the results text
    // escapes them. They must not hold "%2", which the second fill-in would replace with the top.
    return element(id, bwob_text,
                   QStringLiteral("<bwml>ps0<bws>%1</bwml><position><top>%2</top></position>")
                       .arg(words)
                       .arg(top));
}

// Answers as "id=state" or "id=state:text", blank separated.
void answer(bw_screen &screen, const QString &answers)
{
    // "bw_object-b=0:s1" sets answer number 0 and answer text bw_object-s1, while
    // "bw_object-b=1:yes" keeps the text as "yes". Without a colon the text is cleared. Blanks
    // separate answers, so an answer text cannot contain one, and each id must belong to an object
    // on the screen because the result is used at once.
    for (const QString &one : answers.split(' ', Qt::SkipEmptyParts)) {
        bw_object *object = object_of(screen, one.section('=', 0, 0));
        const QString value = one.section('=', 1);
        object->answer_number = value.section(':', 0, 0).toInt();
        const QString text = value.section(':', 1);
        static const QRegularExpression shape_name(QStringLiteral("^s[0-9]+$"));
        // Only a text that is wholly "s" and digits counts as a shape name. A typed answer of that
        // form would be turned into an object id too, so field tests must use other words.
        object->answer_text = shape_name.match(text).hasMatch() ? shape_id(text) : text;
    }
}

// Each text is a short word of its own, so an expected string shows which entry was used. Several
// tags occur in two groups with different words: maximum_is_zero is ZERO for the results text and
// W6 for the publishing warnings. A new text should be unique as well, or the tests can no longer
// tell the groups apart.
const QString interface_texts = QStringLiteral(
    "<ob_results_text><results_title>RES</results_title><screen_title_missing>NOTITLE"
    "</screen_title_missing><selected>SEL</selected><not_selected>NOT</not_selected>"
    "<out_of>OUT</out_of><missing_linked_text>NOLINK</missing_linked_text>"
    "<feedbacks_disabled>FBOFF</feedbacks_disabled><multiple_linked_text_areas>TWICE"
    "</multiple_linked_text_areas><maximum_is_zero>ZERO</maximum_is_zero><maximum>MAX</maximum>"
    "<limited_to>LIM</limited_to><scaled_to>SCALED</scaled_to><minimum>MIN</minimum>"
    "<by_min_score_setting>BYMIN</by_min_score_setting><overall_score>SCORE</overall_score>"
    "<adjusted_to>ADJ</adjusted_to></ob_results_text><by_max_score_setting>BYMAX"
    "</by_max_score_setting><ob_graphic_field><nothing_entered>EMPTY</nothing_entered>"
    "</ob_graphic_field><publish><screen_label>PUB</screen_label><missing_linked_text>W1"
    "</missing_linked_text><multiple_linked_text_areas>W2</multiple_linked_text_areas>"
    "<missing_feedback_text>W3</missing_feedback_text><answer_elements_in_pretest>W4"
    "</answer_elements_in_pretest><screen_title_missing>W5</screen_title_missing>"
    "<maximum_is_zero>W6</maximum_is_zero><objects_missing_from_results_text_list>W7"
    "</objects_missing_from_results_text_list></publish>"
    "<results_object_names><button>BUTTON</button><hotspot>SPOT</hotspot><true_false>TF</true_false>"
    "<menu>MENU</menu><field>FIELD</field><drag>DRAG</drag></results_object_names>");
}  // namespace

// Qt Test runs the private slots, and a slot whose name ends in _data supplies the rows for the
// slot of the same name without it. Tests hold their screens in local pointers, so these are
// destroyed before cleanup() drops the scenes the screens draw on.
class test_bw_screen_marking : public QObject
{
    Q_OBJECT

    std::unique_ptr<s_scenes> scenes;
    // Both pointers look into the scenes object and own nothing. They are good from init() to
    // cleanup() only.
    QGraphicsScene *layout = nullptr;
    QGraphicsScene *preview = nullptr;

    // A drag's targets follow the screen's shapes, so every target named
    // in a marks array gets its shape object.
    static QString with_target_shapes(QString text)
    {
        // Two drags that name the same shape must share one object, so repeated ids are dropped
        // here. In the contested target row both drags name s1 and the record gets a single
        // bw_object-s1.
        QStringList shapes;
        static const QRegularExpression sid(QStringLiteral("<sid>([^<]+)</sid>"));
        for (const QRegularExpressionMatch &m : sid.globalMatch(text))
            if (!shapes.contains(m.captured(1)))
                shapes.append(m.captured(1));
        QString elements;
        for (const QString &id : shapes)
            elements += element(id, bwob_shape);
        // The shapes go in right behind the opening tag, ahead of the drags that refer to them. A
        // record without drags comes back unchanged.
        return text.replace(QStringLiteral("<object_list>"), QStringLiteral("<object_list>") + elements);
    }

    // The caller owns the screen. Without a preview the screen gets a null preview scene, which
    // the tests use for a screen that is not being shown.
    bw_screen *make(const QString &text, bool with_preview = true)
    {
        // The last part of the id "C1 7" is what the warnings print, as in "PUB 7", so changing it
        // breaks the expected warning texts.
        auto *screen = new bw_screen(nullptr, with_target_shapes(text), interface_texts, QString(), layout,
                                     with_preview ? preview : nullptr, QStringLiteral("C1 7"), false);
        screen->select(true);
        return screen;
    }

    template <typename T> int items_of_kind(QGraphicsScene *scene)
    {
        // The cast also counts classes derived from T, and hidden items count too. A result of 0
        // therefore means the item has left the scene, not merely that it is invisible.
        int count = 0;
        for (QGraphicsItem *item : scene->items())
            if (dynamic_cast<T *>(item))
                ++count;
        return count;
    }

private slots:
    // Qt Test calls this before each data row as well as before each plain test, so no row sees
    // items left over from another.
    void init()
    {
        scenes = std::make_unique<s_scenes>();
        layout = &scenes->layout;
        preview = &scenes->preview;
    }

    // Deleting the scenes leaves layout and preview dangling until the next init() sets them
    // again.
    void cleanup()
    {
        scenes.reset();
    }

    void drag_pattern_data()
    {
        // Each row gives the drags, the selection limit (0 for none), the best and worst totals,
        // and the placed drags as "id:position" in the order the search returns them. The position
        // counts from 0 within the drag's own targets.
        QTest::addColumn<QString>("drags");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("best");
        QTest::addColumn<int>("worst");
        QTest::addColumn<QStringList>("placed");
        // With nothing to place, both totals keep the values the caller put in, -100000 and
        // 100000.
        QTest::newRow("no drags") << QString() << 0 << -100000 << 100000 << QStringList();
        QTest::newRow("better second target")
            << drag("bw_object-d", 0, {"s1:50", "s2:200"}) << 0 << 200 << 0
            << QStringList({"bw_object-d:1"});
        // Leaving the drag free gives 100 and its only target gives 50, so the best pattern places
        // nothing and the target supplies the worst total.
        QTest::newRow("targets below lying free")
            << drag("bw_object-d", 100, {"s1:50"}) << 0 << 100 << 50 << QStringList();
        // A target that is not ticked is no choice for the search: its 90 is ignored and 30 is
        // both best and worst.
        QTest::newRow("no target at all")
            << drag("bw_object-d", 30, {"!s1:90"}) << 0 << 30 << 30 << QStringList();
        // A shape takes one drag, so only one of the two can earn 100 and the other adds its 0 for
        // lying free. The pattern that is returned places the second drag.
        QTest::newRow("contested target")
            << drag("bw_object-a", 0, {"s1:100"}) + drag("bw_object-b", 0, {"s1:100"}) << 0 << 100
            << 0 << QStringList({"bw_object-b:0"});
        // With one placement allowed, the search must take the 300 and leave the other two free at
        // 0, rather than add up to 600.
        QTest::newRow("limit one")
            << drag("bw_object-a", 0, {"s1:100"}) + drag("bw_object-b", 0, {"s2:300"})
                   + drag("bw_object-c", 0, {"s3:200"})
            << 1 << 300 << 0 << QStringList({"bw_object-b:0"});
        // Filling s1 with its highest mark first gives 100 and leaves the second drag nothing.
        // Giving s1 to the second drag (95) and sending the first to s2 (90) makes 185, so a
        // greedy choice fails here.
        QTest::newRow("a later trial wins")
            << drag("bw_object-a", 0, {"s1:100", "s2:90"}) + drag("bw_object-b", 0, {"s1:95"}) << 0
            << 185 << 0 << QStringList({"bw_object-b:0", "bw_object-a:1"});
        // The fifth drag shares s1 with the first and would earn only 10 there, so it stays free:
        // 100 + 90 + 80 + 70 + 0 = 340.
        QTest::newRow("the fifth keeps its place")
            << drag("bw_object-a", 0, {"s1:100"}) + drag("bw_object-b", 0, {"s2:90"})
                   + drag("bw_object-c", 0, {"s3:80"}) + drag("bw_object-d", 0, {"s4:70"})
                   + drag("bw_object-e", 0, {"s1:10"})
            << 0 << 340 << 0
            << QStringList({"bw_object-b:0", "bw_object-c:0", "bw_object-d:0", "bw_object-a:0"});
        QTest::newRow("worst takes the lowest")
            << drag("bw_object-a", 0, {"s1:-40", "s2:-90", "s3:10"}) << 0 << 10 << -90
            << QStringList({"bw_object-a:2"});
        // Both drags lie free, which sums to -200000. That is below the starting best of -100000,
        // so the best total stays as it was, while the worst total does take the sum.
        QTest::newRow("nothing beats the seed")
            << drag("bw_object-a", -100000, {"!s1:5"}) + drag("bw_object-b", -100000, {"!s1:5"})
            << 0 << -100000 << -200000 << QStringList();
    }

    void drag_pattern()
    {
        QFETCH(QString, drags);
        QFETCH(int, limit);
        QFETCH(int, best);
        QFETCH(int, worst);
        QFETCH(QStringList, placed);
        std::unique_ptr<bw_screen> screen(make(record(drags)));
        // The search works on these two by reference and only replaces a value it can beat, so
        // they start far outside the range of ordinary marks.
        int best_total = -100000;
        int worst_total = 100000;
        const QList<s_ob_mark> pattern = screen->find_optimal_drag_pattern(best_total, worst_total, limit);
        QCOMPARE(best_total, best);
        QCOMPARE(worst_total, worst);
        QStringList chosen;
        // The pattern can also hold records that were not chosen, so only the chosen ones are
        // compared.
        for (const s_ob_mark &record : pattern)
            if (record.chosen)
                chosen.append(record.object->object_id + ':' + record.chosen_position);
        QCOMPARE(chosen, placed);
    }

    void answered_drags_keep_the_limit()
    {
        std::unique_ptr<bw_screen> screen(make(record(
            drag("bw_object-a", 0, {"s1:1"}) + drag("bw_object-b", 0, {"s2:1"})
                + drag("bw_object-c", 0, {"s3:1"}),
            "<max_selections>2</max_selections>")));
        QList<bw_object *> drags;
        for (const char *id : {"bw_object-a", "bw_object-b", "bw_object-c"})
            drags.append(object_of(*screen, id));
        // The screen reads the drop from answer_text, so the text is set before each drag_moved
        // call. The third drop goes over the limit of two.
        for (int n = 0; n < 3; ++n) {
            drags[n]->answer_text = shape_id(QStringLiteral("s%1").arg(n + 1));
            screen->drag_moved(drags[n], true);
        }
        // The oldest answer gives way: the first drag loses its shape, and the list keeps the
        // second and third in the order they were dropped.
        QVERIFY(drags[0]->answer_text.isEmpty());
        QCOMPARE(screen->answered_drags, (QList<QPointer<bw_object> >{drags[1], drags[2]}));
        // Each drag receives the list of taken shapes, including the one that was just sent back.
        // Every id is followed by a blank, also the last one.
        for (bw_object *one : drags)
            QCOMPARE(one->second_answer_text, shape_id("s2") + QLatin1Char(' ') + shape_id("s3") + QLatin1Char(' '));
        // Taking a drag away needs its answer text cleared first. Its shape then disappears from
        // the list that the other drags carry.
        drags[1]->answer_text.clear();
        screen->drag_moved(drags[1], false);
        QCOMPARE(screen->answered_drags, (QList<QPointer<bw_object> >{drags[2]}));
        QCOMPARE(drags[0]->second_answer_text, shape_id("s3") + QLatin1Char(' '));
    }

    void marks_data()
    {
        QTest::addColumn<QString>("objects");
        QTest::addColumn<QString>("more");
        QTest::addColumn<QString>("answers");
        // Total and adjusted total are printed in points with two decimals, where a mark of 100 is
        // 1.00. Maximum and minimum are the stored whole marks, so a selected button worth 100
        // reads "1.00 1.00 100 0".
        QTest::addColumn<QString>("figures");  // total adjusted maximum minimum
        const QString list_of_one = "<results_text_list>bw_object-b</results_text_list>";
        QTest::newRow("no answer objects") << text("bw_object-t", "T") << QString() << QString()
                                           << "0.00 0.00 0 0";
        QTest::newRow("button selected") << button("bw_object-b", 0, 100) << list_of_one
                                         << "bw_object-b=1" << "1.00 1.00 100 0";
        QTest::newRow("button not selected") << button("bw_object-b", 0, 100) << list_of_one
                                             << "bw_object-b=0" << "0.00 0.00 100 0";
        // An object listed twice is marked twice, in the total as well as in the stored maximum.
        QTest::newRow("listed twice")
            << button("bw_object-b", 0, 100)
            << "<results_text_list>bw_object-b;bw_object-b</results_text_list>" << "bw_object-b=1"
            << "2.00 2.00 200 0";
        // The maximum is 300 for the one selection, plus 0 and 50 for the two buttons left alone,
        // which makes 350. With nothing selected the total is the last button's 50. Without the
        // limit, in the next row, the second button adds its 100 and the maximum is 450.
        QTest::newRow("one selection of three")
            << button("bw_object-a", 0, 300) + button("bw_object-b", 0, 100)
                   + button("bw_object-c", 50, 0)
            << "<max_selections>1</max_selections>" << QString() << "0.50 0.50 350 0";
        QTest::newRow("no selection limit")
            << button("bw_object-a", 0, 300) + button("bw_object-b", 0, 100)
                   + button("bw_object-c", 50, 0)
            << QString() << QString() << "0.50 0.50 450 0";
        // Answer 3 is neither true nor false, so the mark for not selected (20) applies, while the
        // range still runs from -50 to 100.
        QTest::newRow("true/false out of range scores neither")
            << element("bw_object-b", bwob_true_false,
                       "<mark_if_not_selected>20</mark_if_not_selected><mark_if_true_selected>100"
                       "</mark_if_true_selected><mark_if_false_selected>-50</mark_if_false_selected>")
            << list_of_one << "bw_object-b=3" << "0.20 0.20 100 -50";
        // The second entry's mark is "x", which counts as 0, and the third has no mark at all. The
        // minimum of -5 comes from choosing nothing.
        QTest::newRow("menu mark that is no number")
            << element("bw_object-b", bwob_menu,
                       "<mark_if_not_selected>-5</mark_if_not_selected>"
                       "<marks_array>a<q3m>100<b6w>b<q3m>x<b6w>c</marks_array>")
            << list_of_one << "bw_object-b=1" << "0.00 0.00 100 -5";
        QTest::newRow("menu nothing chosen")
            << element("bw_object-b", bwob_menu,
                       "<mark_if_not_selected>-5</mark_if_not_selected><marks_array>a<q3m>100</marks_array>")
            << list_of_one << "bw_object-b=-1" << "-0.05 -0.05 100 -5";
        // Entry 120 carries 999 and all others 1. The expected maximum of 1 and total of 0.00 show
        // that entries this far down are left out of both.
        QString many;
        for (int n = 0; n < 150; ++n)
            many += (n ? "<b6w>" : "") + QStringLiteral("x%1<q3m>%2").arg(n).arg(n == 120 ? 999 : 1);
        QTest::newRow("menu past a hundred entries")
            << element("bw_object-b", bwob_menu, "<marks_array>" + many + "</marks_array>") << list_of_one
            << "bw_object-b=120" << "0.00 0.00 1 0";
        // Blank rows keep the author's places: they are not offered and give no mark.
        QTest::newRow("menu with blank rows and trailing separators")
            << element("bw_object-b", bwob_menu,
                       "<mark_if_not_selected>20</mark_if_not_selected>"
                       "<marks_array><q3m>0<b6w>a<q3m>100<b6w><q3m>0<b6w>b<q3m>50<b6w><b6w><b6w></marks_array>")
            << list_of_one << "bw_object-b=1" << "0.50 0.50 100 20";
        // Here the blank row comes first and answer 1 still earns the 200 of "yes". The blank
        // row's 0 does not lower the minimum, which is the 5 for unmatched text.
        QTest::newRow("field with a blank row before its answer")
            << element("bw_object-b", bwob_field,
                       "<mark_if_not_selected>10</mark_if_not_selected><mark_if_unmatched>5</mark_if_unmatched>"
                       "<marks_array><q3m>0<b6w>yes<q3m>200</marks_array>")
            << list_of_one << "bw_object-b=1:yes" << "2.00 2.00 200 5";
        // Answer number -2 stands for text that matched no entry and -1 for no answer. The two
        // rows share their fields, so only the number decides between -10 and 5.
        QTest::newRow("field unmatched")
            << element("bw_object-b", bwob_field,
                       "<mark_if_not_selected>5</mark_if_not_selected><mark_if_unmatched>-10"
                       "</mark_if_unmatched>")
            << list_of_one << "bw_object-b=-2:zz" << "-0.10 -0.10 5 -10";
        QTest::newRow("field not answered")
            << element("bw_object-b", bwob_field,
                       "<mark_if_not_selected>5</mark_if_not_selected><mark_if_unmatched>-10"
                       "</mark_if_unmatched>")
            << list_of_one << "bw_object-b=-1" << "0.05 0.05 5 -10";
        // A drop on an unticked target still earns its mark, but the best pattern does not count
        // it, so the total of 0.70 stands beside a maximum of 0.
        QTest::newRow("drag on a target that is not ticked")
            << drag("bw_object-b", 0, {"!s1:70"}) << list_of_one << "bw_object-b=0:s1"
            << "0.70 0.70 0 0";
        // The 3.00 earned out of 4.00 is stretched to a maximum of 10: 3 / 4 x 10 = 7.50. The
        // stored maximum stays at 400, before any scaling.
        QTest::newRow("scaled")
            << button("bw_object-a", 0, 300) + button("bw_object-b", 0, 100)
            << "<score_max_type>2</score_max_type><max_score_limit>10</max_score_limit>"
            << "bw_object-a=1" << "3.00 7.50 400 0";
        // A limit cuts the score off instead of scaling it, so 3.00 becomes 2.00. When the limit
        // itself is absent, as in the next row, the score stays as it is.
        QTest::newRow("limited")
            << button("bw_object-a", 0, 300) + button("bw_object-b", 0, 100)
            << "<score_max_type>1</score_max_type><max_score_limit>2</max_score_limit>"
            << "bw_object-a=1" << "3.00 2.00 400 0";
        QTest::newRow("limited without a limit, as the calculator marks")
            << button("bw_object-a", 0, 300) + button("bw_object-b", 0, 100)
            << "<score_max_type>1</score_max_type>" << "bw_object-a=1" << "3.00 3.00 400 0";
        // The unselected button gives -0.50 and the limit lifts the adjusted score to 0.00. The
        // stored range of -200 to -50 is not touched by the limit.
        QTest::newRow("minimum limit")
            << button("bw_object-b", -50, -200) << list_of_one + "<min_score_limit>0</min_score_limit>"
            << "bw_object-b=0" << "-0.50 0.00 -50 -200";
        // On this screen type the selected button's 300 counts neither in the total nor in the
        // maximum, leaving the menu's 100.
        QTest::newRow("pre-test screen marks menus only")
            << button("bw_object-a", 0, 300)
                   + element("bw_object-b", bwob_menu, "<marks_array>a<q3m>100</marks_array>")
            << "<screen_type>1</screen_type>" << "bw_object-a=1 bw_object-b=0" << "1.00 1.00 100 0";
    }

    void marks()
    {
        QFETCH(QString, objects);
        QFETCH(QString, more);
        QFETCH(QString, answers);
        QFETCH(QString, figures);
        std::unique_ptr<bw_screen> screen(make(record(objects, more)));
        answer(*screen, answers);
        const QString shown = screen->mark_call(false, ps_nothing, false, false, false);
        // The adjusted score is printed only in some cases, so its group is optional. When it is
        // missing, the plain score is used for both figures.
        const QRegularExpressionMatch overall =
            QRegularExpression("SCORE: <b>([-0-9.]+)</b>(?: \\(ADJ <b>([-0-9.]+)</b>\\))?").match(shown);
        QVERIFY2(overall.hasMatch(), qPrintable(shown));
        const QString adjusted = overall.captured(2).isEmpty() ? overall.captured(1) : overall.captured(2);
        // The spy is set up just before the publishing call, because storing the figures must not
        // queue a change as an edit would.
        QSignalSpy queued(screen.get(), &bw_screen::add_change_to_queue);
        screen->mark_call(false, ps_nothing, false, false, true);
        QCOMPARE(queued.size(), 0);
        // The stored maximum and minimum are read after publishing, which writes them to the live
        // record.
        QCOMPARE(QStringList({overall.captured(1), adjusted, screen->live_record.get_string("maximum_score"),
                              screen->live_record.get_string("minimum_score")})
                     .join(' '),
                 figures);
    }

    void publishing_stores_the_selections()
    {
        std::unique_ptr<bw_screen> screen(make(record(
            button("bw_object-a", 0, 300) + drag("bw_object-d", 0, {"s1:10", "s2:50"})
                + button("bw_object-b", 0, 100) + button("bw_object-c", 10, 0),
            "<max_selections>2</max_selections>")));
        screen->mark_call(false, ps_nothing, false, false, true);
        // The placed drag comes first with its target position, then the buttons to select. Two
        // buttons and a drag fit a limit of two, so the drag does not use up a button selection.
        // The third button is left out because it earns its 10 by not being selected.
        QCOMPARE(screen->live_record.get_string("published_selections"),
                 QStringLiteral("bw_object-d:1,bw_object-a,bw_object-b"));
        QCOMPARE(screen->live_record.get_int("maximum_score"), 50 + 300 + 100 + 10);
        QCOMPARE(screen->live_record.get_int("minimum_score"), 0 + 0 + 0 + 0);
    }

    void publishing_keeps_one_text_of_an_unedited_screen_data()
    {
        QTest::addColumn<QString>("edit");   // what the author changed in the live record, if anything
        QTest::addColumn<bool>("saved_apart");  // saved and live records equal, but held twice
        QTest::newRow("unedited") << QString() << false;
        QTest::newRow("saved by fields, equal") << QString() << true;
        QTest::newRow("edited") << QStringLiteral("3") << false;
    }

    // The figures a publication stores are no edit: a screen without edits
    // keeps one text for both records (a picture's text is large), and an
    // edited screen keeps its edit out of the saved record.
    void publishing_keeps_one_text_of_an_unedited_screen()
    {
        QFETCH(QString, edit);
        QFETCH(bool, saved_apart);
        std::unique_ptr<bw_screen> screen(make(record(button("bw_object-a", 0, 300) + button("bw_object-b", 50, 0),
                                                      "<max_selections>2</max_selections>")));
        // Detaching gives the saved record its own copy of an equal text. Publishing must then
        // bring both records back to one shared text.
        if (saved_apart)
            screen->saved_record.text.detach();
        if (!edit.isEmpty())
            screen->live_record.set(QStringLiteral("max_selections"), edit);
        // The second run publishes a record that already holds the figures, which must not
        // separate the texts or lose the edit either.
        for (int run = 0; run < 2; ++run) {
            screen->mark_call(false, ps_nothing, false, false, true);
            QCOMPARE(screen->live_record.get_int("maximum_score"), 300 + 50);
            QCOMPARE(screen->saved_record.get_int("max_selections"), 2);
            QCOMPARE(screen->live_record.get_string("max_selections"), edit.isEmpty() ? QStringLiteral("2") : edit);
            // This compares the storage and not the characters, since two equal copies would pass
            // an ordinary comparison. Only the row with an edit may end with separate texts.
            QCOMPARE(screen->live_record.text.isSharedWith(screen->saved_record.text), edit.isEmpty());
        }
    }

    void results_text_of_a_titled_screen()
    {
        // The first listed object is a text, so it becomes the title. The button takes its wording
        // from the text it links to, with the markup characters escaped. That linked text is not
        // in the list, and publishing still gives no warning.
        std::unique_ptr<bw_screen> screen(make(record(
            text("bw_object-t1", "Quiz") + text("bw_object-t2", "Pick <me> & go")
                + button("bw_object-b", 0, 100, "<text_link>bw_object-t2</text_link>"),
            "<results_text_list>bw_object-t1;bw_object-b</results_text_list>")));
        answer(*screen, "bw_object-b=1");
        QCOMPARE(screen->mark_call(false, ps_nothing, false, false, false),
                 QStringLiteral("<a name=\"top\"/><h2>RES</h2>\n<h3>Quiz</h3>\n"
                                "<p>BUTTON 1: Pick &lt;me&gt; &amp; go<br/><b>SEL (1.00 OUT 1.00)</b></p>\n"
                                "<p>MAX <b>1.00</b></p>\n<p>MIN: <b>0.00</b></p>\n"
                                "<p>SCORE: <b>1.00</b></p>\n"));
        QCOMPARE(screen->mark_call(false, ps_nothing, false, false, true), QString());
    }

    void results_text_and_warnings_of_an_untitled_screen()
    {
        const QString objects =
            element("bw_object-f", bwob_field,
                    "<marks_array>yes<q3m>200</marks_array><text_link>bw_object-gone</text_link>")
            + element("bw_object-fb", bwob_feedback, "<text_link>bw_object-gone</text_link>");
        std::unique_ptr<bw_screen> screen(make(record(objects)));
        // Objects drop links to objects they cannot find when shown; a link
        // can still go stale later.
        object_of(*screen, "bw_object-fb")->record.set("text_link", QStringLiteral("bw_object-gone"));
        // The typed answer contains markup, which has to appear as plain characters in the results
        // text.
        answer(*screen, "bw_object-f=-2:<b>x</b>");
        QCOMPARE(screen->mark_call(false, ps_nothing, false, false, false),
                 QStringLiteral("<a name=\"top\"/><h2>RES</h2>\n<h3 class=\"red\">NOTITLE</h3>\n"
                                "<p>FIELD 1: <b>&lt;b&gt;x&lt;/b&gt; (0.00 OUT 2.00)</b><br/><b class=\"red\">"
                                "NOLINK</b></p>\n<br/><b class=\"red\">FBOFF</b>"
                                "<p>MAX <b>2.00</b></p>\n<p>MIN: <b>0.00</b></p>\n"
                                "<p>SCORE: <b>0.00</b></p>\n"));
        // The warnings begin with the screen label, take one line each and end with two blank
        // lines. That ending separates screens when several warning texts are joined, so it is
        // part of the expected string.
        const QString warnings = QStringLiteral("PUB 7\nW1\nW3\nW5\nW7\n\n\n");
        QCOMPARE(screen->mark_call(false, ps_nothing, false, false, true), warnings);

        // A screen without a preview returns no results text when asked for feedback, but
        // publishing gives the same warnings as before.
        std::unique_ptr<bw_screen> unseen(make(record(objects), false));
        object_of(*unseen, "bw_object-fb")->record.set("text_link", QStringLiteral("bw_object-gone"));
        QCOMPARE(unseen->mark_call(false, ps_nothing, false, true, false), QString());
        QCOMPARE(unseen->mark_call(false, ps_nothing, false, false, true), warnings);
    }

    void answer_lines_name_their_objects()
    {
        // Numbered by kind, as the layout numbers them, in the results-text order.
        std::unique_ptr<bw_screen> screen(make(record(
            text("bw_object-t", "Q") + button("bw_object-b1", 0, 100) + element("bw_object-h", bwob_hotspot)
                + element("bw_object-tf", bwob_true_false) + element("bw_object-m", bwob_menu)
                + element("bw_object-f", bwob_field) + drag("bw_object-d", 0, {"s1:10"})
                + button("bw_object-b2", 0, 100, "<text_link>bw_object-t</text_link>"),
            "<results_text_list>bw_object-t;bw_object-b2;bw_object-b1;bw_object-h;bw_object-tf;"
            "bw_object-m;bw_object-f;bw_object-d</results_text_list>")));
        const QString shown = screen->mark_call(false, ps_nothing, false, false, false);
        QStringList names;
        // The pattern wants a digit before the colon, which keeps the MIN and SCORE lines out of
        // the names.
        QRegularExpressionMatchIterator it = QRegularExpression("<p>([A-Z]+ \\d):").globalMatch(shown);
        while (it.hasNext())
            names.append(it.next().captured(1));
        // The second button is listed first and is still BUTTON 2: the numbers follow the objects
        // in the record, while the lines follow the results list.
        QCOMPARE(names, QStringList({"BUTTON 2", "BUTTON 1", "SPOT 1", "TF 1", "MENU 1", "FIELD 1", "DRAG 1"}));
        QVERIFY(shown.contains("<p>BUTTON 2: Q<br/><i>NOT (0.00 OUT 1.00)</i></p>"));
    }

    void publish_warnings_name_the_screen_and_the_objects_data()
    {
        QTest::addColumn<QString>("objects");
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("warnings");
        const QString linked = QStringLiteral("<text_link>bw_object-t</text_link>");
        // A number given by the caller is printed first with the id's 7 in brackets. Only the
        // second button lacks a link, so the wording for one object is used.
        QTest::newRow("one unlinked answer, titled")
            << text("bw_object-t", "Q") + button("bw_object-a", 0, 1, linked) + button("bw_object-b", 0, 1)
            << "bw_object-t;bw_object-a;bw_object-b" << 3 << "PUB 3 (7)\nONE BUTTON 2\n\n\n";
        // Objects are named in list order, so the menu comes before the button. The list does not
        // start with a text, which brings the second warning with the first listed object's name.
        QTest::newRow("two unlinked answers, untitled")
            << button("bw_object-a", 0, 1) + element("bw_object-m", bwob_menu) + text("bw_object-t", "Q")
            << "bw_object-m;bw_object-a;bw_object-t" << 1
            << "PUB 1 (7)\n2 MANY MENU 1, BUTTON 1\nSTARTS MENU 1\n\n\n";
        QTest::newRow("no number given: the id alone")
            << button("bw_object-a", 0, 1) << "bw_object-a" << 0 << "PUB 7\nONE BUTTON 1\nSTARTS BUTTON 1\n\n\n";
    }

    void publish_warnings_name_the_screen_and_the_objects()
    {
        QFETCH(QString, objects);
        QFETCH(QString, order);
        QFETCH(int, number);
        QFETCH(QString, warnings);
        std::unique_ptr<bw_screen> screen(
            make(record(objects, QStringLiteral("<results_text_list>%1</results_text_list>").arg(order))));
        // The shared texts hold plain warnings, so this screen's own settings get the versions
        // with placeholders. The replaced strings include W1 and W5, which keeps the entries of
        // the same name in the results group unchanged.
        screen->settings_record.text
            .replace(QStringLiteral("<missing_linked_text>W1</missing_linked_text>"),
                     QStringLiteral("<missing_linked_text><one>ONE __objects__</one>"
                                    "<many>__count__ MANY __objects__</many></missing_linked_text>"))
            .replace(QStringLiteral("<screen_title_missing>W5</screen_title_missing>"),
                     QStringLiteral("<screen_title_missing>STARTS __object__</screen_title_missing>"));
        QCOMPARE(screen->mark_call(false, ps_nothing, false, false, true, number), warnings);
    }

    void shared_linked_text_and_zero_maximum()
    {
        std::unique_ptr<bw_screen> screen(make(record(
            text("bw_object-t", "Q") + button("bw_object-a", 0, 0, "<text_link>bw_object-t</text_link>")
                + button("bw_object-b", 0, 0, "<text_link>bw_object-t</text_link>"),
            "<results_text_list>bw_object-t;bw_object-a;bw_object-b</results_text_list>")));
        const QString shown = screen->mark_call(false, ps_nothing, false, false, false);
        // Two buttons use the same linked text, but the message comes once for the screen, after
        // the answer lines and before the maximum.
        QCOMPARE(shown.count("TWICE"), 1);
        QVERIFY(shown.contains("</p>\n<p><b class=\"red\">TWICE</b></p>\n<p><b class=\"red\">ZERO</b></p>\n"
                               "<p>MAX"));
        QCOMPARE(screen->mark_call(false, ps_nothing, false, false, true), QStringLiteral("PUB 7\nW2\nW6\n\n\n"));
    }

    void feedback_rules_data()
    {
        // An optional part after a colon names the object for the control link. The buttons give
        // 200 and 300, so selecting the first alone scores 200 of 500, the score most rows are
        // built around.
        QTest::addColumn<QStringList>("rules");  // target,condition,mark 1,mark 2,top; "-" absent
        QTest::addColumn<QString>("answers");
        QTest::addColumn<QString>("shown");
        QTest::newRow("less than the maximum") << QStringList({"0,-,0,0,0"}) << "bw_object-a=1" << "F0";
        QTest::newRow("full marks") << QStringList({"0,-,0,0,0"}) << "bw_object-a=1 bw_object-b=1" << "";
        // The bounds are given high first, and 200 still lies between 300 and 100. The next row
        // moves the lower bound to 250 and the feedback stays away.
        QTest::newRow("between either way") << QStringList({"0,4,300,100,0"}) << "bw_object-a=1" << "F0";
        QTest::newRow("outside between") << QStringList({"0,4,300,250,0"}) << "bw_object-a=1" << "";
        QTest::newRow("equals zero") << QStringList({"0,3,0,0,0"}) << "" << "F0";
        // The middle rule does not apply to a score of 200, so both last resorts are shown,
        // ordered by their top: 10 before 50. One rule that does apply, as in the next row,
        // suppresses them.
        QTest::newRow("last resorts by top")
            << QStringList({"3,0,0,0,50", "0,0,0,0,30", "3,0,0,0,10"}) << "bw_object-a=1" << "F2 F0";
        QTest::newRow("rule beats last resort")
            << QStringList({"3,0,0,0,50", "0,1,0,0,30"}) << "bw_object-a=1" << "F1";
        QTest::newRow("always beats last resort")
            << QStringList({"3,0,0,0,0", "2,9,0,0,0"}) << "" << "F1";
        QTest::newRow("selected answer") << QStringList({"1,0,0,0,0:bw_object-a"}) << "bw_object-a=1"
                                         << "F0";
        QTest::newRow("selected answer missing") << QStringList({"1,0,0,0,0:bw_object-gone"})
                                                 << "bw_object-a=1" << "";
        // A target of 7 is handled like target 0, so the condition is tested against the overall
        // score.
        QTest::newRow("unknown target as overall") << QStringList({"7,1,0,0,0"}) << "" << "F0";
        QTest::newRow("equal tops in list order")
            << QStringList({"2,0,0,0,5", "2,0,0,0,5"}) << "" << "F0 F1";
    }

    void feedback_rules()
    {
        QFETCH(QStringList, rules);
        QFETCH(QString, answers);
        QFETCH(QString, shown);
        QString objects = button("bw_object-a", 0, 200, "<text_link>bw_object-q</text_link>")
                          + button("bw_object-b", 0, 300, "<text_link>bw_object-q</text_link>");
        // Rule n gets a feedback object and a text of its own reading "Fn", so the texts found in
        // the result tell which rules fired. The search below reads a single digit, which allows
        // ten rules at most.
        for (int n = 0; n < rules.size(); ++n) {
            const QStringList f = rules.at(n).section(':', 0, 0).split(',');
            QString fields = QStringLiteral("<fb_target>%1</fb_target><fb_mark_1>%2</fb_mark_1>"
                                            "<fb_mark_2>%3</fb_mark_2><position><top>%4</top></position>"
                                            "<text_link>bw_object-ft%5</text_link><control_link>%6"
                                            "</control_link>")
                                 .arg(f.at(0), f.at(2), f.at(3), f.at(4))
                                 .arg(n)
                                 .arg(rules.at(n).section(':', 1));
            // Leaving the field out is different from writing 0: a rule without a condition is
            // shown below the maximum score.
            if (f.at(1) != "-")
                fields += "<fb_condition>" + f.at(1) + "</fb_condition>";
            objects += element(QStringLiteral("bw_object-fb%1").arg(n), bwob_feedback, fields)
                       + text(QStringLiteral("bw_object-ft%1").arg(n), QStringLiteral("F%1").arg(n));
        }
        std::unique_ptr<bw_screen> screen(
            make(record(objects + text("bw_object-q", "Q"),
                        "<results_text_list>bw_object-q;bw_object-a;bw_object-b</results_text_list>")));
        answer(*screen, answers);
        const QString result = screen->mark_call(false, ps_nothing, false, true, false);
        QStringList found;
        QRegularExpressionMatchIterator it = QRegularExpression("<p> (F\\d)<br/></p>").globalMatch(result);
        while (it.hasNext())
            found.append(it.next().captured(1));
        QCOMPARE(found.join(' '), shown);
    }

    void overall_score_panel_comes_and_goes()
    {
        std::unique_ptr<bw_screen> screen(make(record(button("bw_object-b", 0, 100))));
        screen->mark_call(false, ps_nothing, true, false, false);
        QVERIFY(screen->overall_score && screen->overall_score->scene() == preview);
        // Hiding keeps the panel object. The next marking call without a panel deletes it, which
        // also empties the screen's pointer and the scene.
        screen->hide_onscreen_score();
        QVERIFY(!screen->overall_score->isVisible());
        screen->mark_call(false, ps_nothing, false, false, false);
        QVERIFY(!screen->overall_score);
        QCOMPARE(items_of_kind<bw_score>(preview), 0);
    }

    void cheat_view_keeps_one_cover()
    {
        std::unique_ptr<bw_screen> screen(make(record(button("bw_object-b", 0, 100))));
        // The second call replaces the first cover. The old one leaves the scene at once but waits
        // in items_to_remove, so the count in the scene is already 1.
        screen->cheat_call(2);
        screen->cheat_call(2);
        QCOMPARE(items_of_kind<bw_protective_screen>(preview), 1);
        QCOMPARE(screen->items_to_remove.size(), 1);
        // The old cover is released later by the event loop, so the check has to keep processing
        // events until the list is empty.
        QTRY_VERIFY(screen->items_to_remove.isEmpty());
        screen->cheat_call(0);
        QVERIFY(!screen->cover);
        screen->cheat_call(2);
        screen->reset_call(stt_layout);
        QVERIFY(!screen->cover);
        QCOMPARE(items_of_kind<bw_protective_screen>(preview), 0);
    }

    void one_selection_resets_the_older_button()
    {
        std::unique_ptr<bw_screen> screen(make(
            record(button("bw_object-a", 0, 1) + button("bw_object-b", 0, 1), "<max_selections>1</max_selections>")));
        bw_object *a = object_of(*screen, "bw_object-a");
        bw_object *b = object_of(*screen, "bw_object-b");
        // The answer number is set before the call, as the toggled button would have done. With a
        // limit of one, selecting the second button then resets the first to 0 and drops it from
        // the list.
        a->answer_number = 1;
        screen->select_button_play_toggled(a, true);
        b->answer_number = 1;
        screen->select_button_play_toggled(b, true);
        QCOMPARE(a->answer_number, 0);
        QCOMPARE(b->answer_number, 1);
        QCOMPARE(screen->selected_buttons, (QList<QPointer<bw_object> >{b}));
        screen->select_button_play_toggled(b, false);
        QVERIFY(screen->selected_buttons.isEmpty());
    }

    void build_images_in_screen_order()
    {
        // Only a picture that has an image of its own gives a resized image.
        const QString size = "<position><width>20</width><height>10</height></position><image>"
                             + image_fixtures::base64_png(40, 20) + "</image>";
        // The second picture has a style without an image of its own, so the result goes straight
        // from p1 to p3. Two images make four matching tags, an opening and a closing one each.
        // The tag names drop the hyphen of the object ids.
        std::unique_ptr<bw_screen> screen(make(record(
            element("bw_object-p-1", bwob_picture, "<style>2</style>" + size)
            + element("bw_object-p-2", bwob_picture, "<style>0</style>" + size)
            + drag("bw_object-d", 0, {}) + element("bw_object-p-3", bwob_picture, "<style>1</style>" + size))));
        const QString images = screen->get_resized_images();
        QVERIFY(images.startsWith("<bwp1_pic_image>iVBOR"));
        QCOMPARE(images.count("<bwp1_pic_image>"), 1);
        QCOMPARE(images.count("_pic_image>"), 4);
        QVERIFY(images.indexOf("</bwp1_pic_image><bwp3_pic_image>") > 0);
        // Building the images leaves every object on the screen blocked, so a caller that wants to
        // go on playing must unblock them.
        for (const QPointer<bw_object> &object : screen->objects)
            QVERIFY(object->blocked);

        bw_object *own = object_of(*screen, "bw_object-d");
        // The image and the width are written straight into the record, and get_drag_images
        // returns them as they stand. The height was never set and is reported as 0.
        own->record.set("image", QStringLiteral("ABCDEFGHIJK"));
        own->record.set("position.width", 33);
        QCOMPARE(screen->get_drag_images(),
                 QStringLiteral("<bwd_drag_image>ABCDEFGHIJK</bwd_drag_image><bwd_height>0</bwd_height>"
                                "<bwd_width>33</bwd_width>"));

        std::unique_ptr<bw_screen> unseen(make(record(element("bw_object-p", bwob_picture, "<style>1</style>")), false));
        unseen->select(false);
        // The objects are unblocked first, so the last check can tell whether the call touched
        // them. Without a preview it must return an empty text and leave them alone.
        for (const QPointer<bw_object> &object : unseen->objects)
            object->set_blocked_state(false);
        QCOMPARE(unseen->get_resized_images(), QString());
        QVERIFY(!unseen->objects.first()->blocked);
    }
};

// The class is declared in a source file, so the moc output is included here, after the full
// definition it needs.
BW_TEST_MAIN(test_bw_screen_marking)
#include "test_bw_screen_marking.moc"

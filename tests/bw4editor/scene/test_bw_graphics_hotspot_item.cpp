/*
 * Checks how hotspots take their colours and opacities from numbered styles, and how the preview
 * item changes look under the mouse. The fixture puts style text into the style record and shows
 * one hotspot in a layout and a preview scene. The layout item stays opaque and offers the styles
 * in a menu; the preview item takes the opacity of its current state. That state follows hover and
 * press events together with the owner's answer number.
 */
#include <QBrush>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGraphicsScene>
#include "bw_test_main.h"

#include "answer_item_events.h"
#include "bw4editor/scene/bw_graphics_hotspot_item.h"
#include "bw4editor/scene/bw_placeholder.h"
#include "bw4editor/scene/bw_object.h"
#include "scene_fixtures.h"

using namespace scene_fixtures;
using namespace answer_item_events;

namespace {
// Number n goes into both the tag and the name, so a menu entry tells which style it came from.
QString one_style(int n, const QString &fields)
{
    return QStringLiteral("<hs%1><name>style %1</name>%2</hs%1>").arg(n).arg(fields);
}

// Normal, over and down opacities that tell the states apart.
const QString three_states = QStringLiteral(
    "<fill_colour>ff0000</fill_colour><normal>0.3</normal><over>0.6</over><down>0.9</down>");

// Wraps the styles in the form the object's constructor takes; nothing but the record is set.
s_style style_of(const QString &record)
{
    s_style style;
    style.record = bw_string(record);
    return style;
}

struct hotspot_fixture : shown_object
{
    // The area is 80 by 40 at the origin, so the events at (5, 5) fall well inside it. Extra
    // fields go into the object's record, not into the style.
    explicit hotspot_fixture(const QString &styles, const QString &more = QString())
        : shown_object(object_record(5, 0, 0, 80, 40, more), QString(), false, style_of(styles))
    {
    }
    bw_graphics_hotspot_item *edit() const { return object.edit_hotspot_item; }
    bw_graphics_hotspot_item *shown() const { return object.preview_hotspot_item; }
};
}  // namespace

class test_bw_graphics_hotspot_item : public QObject
{
    Q_OBJECT

private slots:
    void styles_end_at_the_first_gap();
    void fifty_styles_at_most();
    void state_opacity_data();
    void state_opacity();
    void preview_states_follow_the_mouse();
    void layout_fill_is_never_translucent();
    void stored_style_out_of_range_takes_a_valid_one();
    void invalid_new_style_changes_nothing();
    void panel_from_the_record();
};

void test_bw_graphics_hotspot_item::styles_end_at_the_first_gap()
{
    // Style 3 is left out, so reading stops after 0, 1 and 2 and style 4 is never reached.
    hotspot_fixture f(one_style(0, three_states) + one_style(1, three_states)
                      + one_style(2, three_states) + one_style(4, three_states));
    QCOMPARE(f.edit()->style_records.size(), 3);
    QCOMPARE(f.edit()->style_menu->count(), 3);
    QCOMPARE(f.edit()->style_menu->itemText(2), QStringLiteral("style 2"));
    QCOMPARE(f.edit()->style_menu->currentIndex(), 0);
    QCOMPARE(f.edit()->pen().style(), Qt::NoPen);
    QCOMPARE(f.edit()->brush().color(), QColor(QStringLiteral("#ff0000")));
}

void test_bw_graphics_hotspot_item::fifty_styles_at_most()
{
    QString styles;
    // Sixty styles without a gap, so only the limit of 50 can end the reading.
    for (int n = 0; n < 60; ++n)
        styles += one_style(n, three_states);
    hotspot_fixture f(styles);
    QCOMPARE(f.edit()->style_records.size(), 50);
    QCOMPARE(f.shown()->style_records.size(), 50);
}

void test_bw_graphics_hotspot_item::state_opacity_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("state");
    QTest::addColumn<double>("opacity");
    // Opacities below 0.05 are raised to it, negative ones too, so that no state makes the hotspot
    // vanish. A missing or unreadable value gives full opacity instead.
    QTest::newRow("raised to the floor") << QStringLiteral("<normal>0.01</normal>") << "normal" << 0.05;
    QTest::newRow("absent") << QStringLiteral("<normal>0.4</normal>") << "over" << 1.0;
    QTest::newRow("not a number") << QStringLiteral("<down>dim</down>") << "down" << 1.0;
    QTest::newRow("kept") << QStringLiteral("<over>0.7</over>") << "over" << 0.7;
    QTest::newRow("negative") << QStringLiteral("<down>-1</down>") << "down" << 0.05;
}

void test_bw_graphics_hotspot_item::state_opacity()
{
    QFETCH(QString, fields);
    QFETCH(QString, state);
    // The same rows check the reading alone and then through an item, where the state has to be
    // applied as well.
    QTEST(bw_graphics_hotspot_item::state_opacity(bw_string(fields), state), "opacity");
    hotspot_fixture f(one_style(0, QStringLiteral("<fill_colour>00ff00</fill_colour>") + fields));
    f.shown()->set_visual_state(state);
    QTEST(f.shown()->opacity(), "opacity");
}

void test_bw_graphics_hotspot_item::preview_states_follow_the_mouse()
{
    hotspot_fixture f(one_style(0, three_states));
    bw_graphics_hotspot_item *item = f.shown();
    QCOMPARE(item->opacity(), 0.3);
    hover(item, QEvent::GraphicsSceneHoverEnter, QPointF(5, 5));
    QCOMPARE(item->opacity(), 0.6);
    hover(item, QEvent::GraphicsSceneHoverLeave, QPointF(5, 5));
    QCOMPARE(item->opacity(), 0.3);
    // A press shows what the owner says the answer now is.
    press(item, QPointF(5, 5));
    // Both outcomes are allowed: "down" at 0.9 if the press made this the answer, else "over" at
    // 0.6, as the mouse is still on it.
    QCOMPARE(item->opacity(), f.object.answer_number == 1 ? 0.9 : 0.6);
    // A chosen hotspot keeps "down" under the mouse.
    f.object.answer_number = 1;
    item->set_visual_state(QStringLiteral("down"));
    hover(item, QEvent::GraphicsSceneHoverEnter, QPointF(5, 5));
    hover(item, QEvent::GraphicsSceneHoverLeave, QPointF(5, 5));
    QCOMPARE(item->opacity(), 0.9);
    QVERIFY(!f.object.selected);
}

void test_bw_graphics_hotspot_item::layout_fill_is_never_translucent()
{
    hotspot_fixture f(one_style(0, three_states));
    // Even a state with an opacity of 0.6 leaves the layout item at 1.0.
    f.edit()->set_visual_state(QStringLiteral("over"));
    QCOMPARE(f.edit()->opacity(), 1.0);
    QCOMPARE(f.edit()->brush().style(), Qt::SolidPattern);
}

void test_bw_graphics_hotspot_item::stored_style_out_of_range_takes_a_valid_one()
{
    hotspot_fixture f(one_style(0, three_states) + one_style(1, three_states),
                      QStringLiteral("<style>7</style>"));
    // The stored number is kept although only styles 0 and 1 exist, so merely showing the object
    // does not rewrite it.
    QCOMPARE(f.shown()->current_style, 7);
    // No style of that number: a plain tint, so that the area stays visible.
    QCOMPARE(f.shown()->brush().color(), bw_placeholder::hover_colour);
    f.shown()->change_to_style(1);
    QCOMPARE(f.shown()->current_style, 1);
    // Changing to an existing style also brings back its normal opacity.
    QCOMPARE(f.shown()->opacity(), 0.3);
    f.edit()->change_to_style(1);
    QCOMPARE(f.edit()->style_menu->currentIndex(), 1);
}

void test_bw_graphics_hotspot_item::invalid_new_style_changes_nothing()
{
    hotspot_fixture f(one_style(0, three_states) + one_style(1, three_states),
                      QStringLiteral("<style>1</style>"));
    // With two styles the valid numbers are 0 and 1, so 2 and -1 lie just outside on either side.
    f.edit()->change_to_style(2);
    f.edit()->change_to_style(-1);
    QCOMPARE(f.edit()->current_style, 1);
    QCOMPARE(f.edit()->style_menu->currentIndex(), 1);
}

void test_bw_graphics_hotspot_item::panel_from_the_record()
{
    // Without any styles the panel must still be filled from the record.
    hotspot_fixture f(QString(), QStringLiteral("<layer>10</layer><mark_if_selected>250</mark_if_selected>"));
    // Layers count from 1 and menu entries from 0, so layer 10 is entry 9, while the stacking
    // value takes the layer itself.
    QCOMPARE(f.edit()->layer_menu->currentIndex(), 9);
    QCOMPARE(f.edit()->zValue(), 10.0);
    QCOMPARE(f.edit()->mark_if_selected_box->value(), 2.5);
    QCOMPARE(f.edit()->mark_if_not_selected_box->value(), 0.0);
    QCOMPARE(f.edit()->mark_if_selected_box->minimum(), -9999.0);
    QVERIFY(f.edit()->style_records.isEmpty());
}

BW_TEST_MAIN(test_bw_graphics_hotspot_item)
#include "test_bw_graphics_hotspot_item.moc"

#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QtTest>

#include "bw4editor/scene/bw_graphics_shape_item.h"
#include "bw4editor/scene/bw_object.h"
#include "scene_fixtures.h"

using namespace scene_fixtures;

namespace {

// A style record with shape styles at the given numbers, each a colour of its own.
QString style_record(const QList<int> &numbers)
{
    QString styles;
    for (int n : numbers)
        styles += QStringLiteral("<ss%1><name>Style %1</name><line_colour>%2</line_colour>"
                                 "<line_width>%3</line_width><fill_colour>%4</fill_colour></ss%1>")
                      .arg(n)
                      .arg(QStringLiteral("0000%1").arg(n + 16, 2, 16, QLatin1Char('0')))
                      .arg(n + 1)
                      .arg(QStringLiteral("%1ff00").arg(n + 16, 2, 16, QLatin1Char('0')));
    return QStringLiteral("<shape_styles>") + styles + QStringLiteral("</shape_styles>");
}

const QString settings = QStringLiteral("<ob_graphic_shape><name>Shape</name><layer>Layer</layer>"
                                        "</ob_graphic_shape><shading_opacity>0.3</shading_opacity>");

}  // namespace

class test_bw_graphics_shape_item : public QObject
{
    Q_OBJECT

private slots:
    void styles_stop_at_a_gap_data();
    void styles_stop_at_a_gap();
    void new_shape_has_the_defaults();
    void stored_style_out_of_range_still_takes_a_choice();
    void menu_choice_stores_and_shows_the_style();
    void read_only_panel_is_disabled();
};

void test_bw_graphics_shape_item::styles_stop_at_a_gap_data()
{
    QTest::addColumn<QList<int> >("numbers");
    QTest::addColumn<int>("count");
    QList<int> sixty;
    for (int n = 0; n < 60; ++n)
        sixty.append(n);
    QTest::newRow("gap after 2") << QList<int>{0, 1, 2, 4} << 3;
    QTest::newRow("sixty") << sixty << 50;
    QTest::newRow("none") << QList<int>{} << 0;
    QTest::newRow("no first") << QList<int>{1, 2} << 0;
}

void test_bw_graphics_shape_item::styles_stop_at_a_gap()
{
    QFETCH(QList<int>, numbers);
    QFETCH(int, count);
    bw_object owner(nullptr, object_id(1), object_record(2), settings, nullptr, nullptr, false);
    bw_graphics_shape_item shape(&owner, object_id(1), object_record(2), style_record(numbers), 0,
                                 settings, true, false);
    QCOMPARE(shape.shape_styles.size(), count);
    QCOMPARE(shape.style_menu->count(), count);
    if (count)
        QCOMPARE(shape.style_menu->itemText(count - 1),
                 QStringLiteral("Style %1").arg(count - 1));
}

void test_bw_graphics_shape_item::new_shape_has_the_defaults()
{
    const QString record = QStringLiteral("<otype>2</otype><name>  </name>"
                                          "<object_number>7</object_number>");
    bw_graphics_shape_item shape(nullptr, object_id(1), record, QString(), 0, settings, true,
                                 false);
    QCOMPARE(shape.pos(), QPointF(0, 0));
    QCOMPARE(shape.rect(), QRectF(0, 0, 100, 100));
    QCOMPARE(shape.zValue(), 1.0);
    QCOMPARE(shape.name_label->text(), QStringLiteral("Shape 7"));
    QCOMPARE(shape.name_label->pos(), QPointF(4, 2));
    QCOMPARE(shape.layer_menu->currentIndex(), 0);
    QCOMPARE(shape.grey_panel->opacity(), 0.5);
    // No style applied: the pen and brush of a new rectangle item.
    QCOMPARE(shape.brush(), QGraphicsRectItem().brush());
    bw_graphics_shape_item preview(nullptr, object_id(1), record, QString(), 0, settings, false,
                                   false);
    QVERIFY(!preview.name_label && !preview.style_menu && !preview.left_display);
}

void test_bw_graphics_shape_item::stored_style_out_of_range_still_takes_a_choice()
{
    const QString record = object_record(2, 0, 0, 50, 50, QStringLiteral("<style>9</style>"));
    bw_graphics_shape_item shape(nullptr, object_id(1), record, style_record({0, 1}), 0, settings,
                                 false, false);
    QCOMPARE(shape.brush(), QGraphicsRectItem().brush());
    shape.change_to_style(1);
    QCOMPARE(shape.style_number, 1);
    QCOMPARE(shape.brush().color(), QColor(QStringLiteral("#11ff00")));
    QCOMPARE(shape.pen().width(), 2);
    shape.change_to_style(2);
    QCOMPARE(shape.style_number, 1);
}

void test_bw_graphics_shape_item::menu_choice_stores_and_shows_the_style()
{
    QGraphicsScene layout;
    QGraphicsScene preview;
    bw_object owner(nullptr, object_id(1), object_record(2, 0, 0, 80, 40), settings, &layout,
                    &preview, false);
    owner.style.record = bw_string(style_record({0, 1, 2}));
    owner.display(ea_none, st_normal);
    QVERIFY(owner.edit_shape_item && owner.preview_shape_item);
    QCOMPARE(owner.edit_shape_item->pen().joinStyle(), Qt::MiterJoin);
    owner.edit_shape_item->style_menu_changed(2);
    QCOMPARE(owner.record.get_string(QStringLiteral("style")), QStringLiteral("2"));
    QCOMPARE(owner.edit_shape_item->brush().color(), QColor(QStringLiteral("#12ff00")));
    QCOMPARE(owner.preview_shape_item->brush().color(), QColor(QStringLiteral("#12ff00")));
    QCOMPARE(owner.edit_shape_item->pen().joinStyle(), QPen().joinStyle());
}

void test_bw_graphics_shape_item::read_only_panel_is_disabled()
{
    bw_graphics_shape_item shape(nullptr, object_id(1), object_record(2), style_record({0}), 0,
                                 settings, true, true);
    QVERIFY(!shape.style_menu->isEnabled());
    QVERIFY(!shape.hide_box->isEnabled());
    QVERIFY(!shape.acceptDrops());
}

QTEST_MAIN(test_bw_graphics_shape_item)
#include "test_bw_graphics_shape_item.moc"

// The exam editor's layout on a real X server with a window manager: a field
// near the screen's bottom, selected, then a real click just
// below the screen, where its panel's menus and mark boxes used to hang over
// the shading. The click deselects the field and changes none of its values.
//
// The case runs in a child of this test started on the X server: the test
// itself runs on no screen.
#include <QGraphicsView>
#include <QTreeWidget>
#include "bw_test_main.h"

#include "bw4editor/scene/bw_scene_item.h"
#include "bw_test.h"
#include "bw_test_x.h"
#include "edit_fixture.h"

using edit_fixture::content;
using edit_fixture::screen;

namespace {

const QSize screen_size(1600, 1000);
const QString field_id = QStringLiteral("bw_object-00000002-0000-4000-8000-000000000000");

// A real click where the scene point shows in the view, once the window
// shows where it was laid out.
bool click_at(QGraphicsView *view, const QPointF &scene_point)
{
    return bw_test::click_at(view->viewport(), view->mapFromScene(scene_point), bw_test::wait_ms);
}

}  // namespace

class test_bw_edit_panel_on_x : public QObject
{
    Q_OBJECT

private slots:
    void a_click_below_the_screen_deselects_and_changes_nothing();

private:
    void on_x();
};

void test_bw_edit_panel_on_x::a_click_below_the_screen_deselects_and_changes_nothing()
{
    bw_test::run_case_on_x(QStringLiteral("panel_on_x"), screen_size, [this] { on_x(); });
}

void test_bw_edit_panel_on_x::on_x()
{
    bw_test::fresh_home home;
    home.create_editor_log();
    const QString objects =
        QStringLiteral("<object_list>\n<%1><otype>8</otype><position><left>100</left><top>560</top>"
                       "<width>160</width><height>20</height></position></%1>\n</object_list>")
            .arg(field_id);
    edit_fixture::table table(
        {screen("s1", "c1", "One").replace(QStringLiteral("<object_list></object_list>"), objects)});
    bw_edit editor(nullptr, edit_fixture::spec, QString());
    editor.data_path = table.dir.path() + QStringLiteral("/");
    edit_fixture::load(editor, table.store, {QStringLiteral("c1")});
    editor.display_versions_and_questions(
        content("c1", "s1", QStringLiteral("<screen_size>800x600</screen_size>")));
    editor.tree->setCurrentItem(editor.tree->topLevelItem(0)->child(0));
    editor.resize(1200, 950);
    editor.show();
    editor.tab_widget->setCurrentWidget(editor.layout_tab);
    QVERIFY(QTest::qWaitForWindowExposed(&editor, bw_test::wait_ms));
    bw_object *field = nullptr;
    for (const QPointer<bw_object> &ob : editor.versions[0].screens.value(0)->objects)
        if (ob && ob->object_id == field_id)
            field = ob;
    QVERIFY(field && field->layout_item());
    QGraphicsView *view = editor.layout_view;
    QGraphicsItem *item = field->layout_item()->graphics_item();
    QTRY_VERIFY(view->isVisible() && view->viewport()->rect().contains(view->mapFromScene(QPointF(150, 620))));

    // Selected as a press on it selects: the click that counts is the next.
    field->come_forward();
    QVERIFY(field->selected && field->layout_item()->panel_background->isVisible());
    const QString record = field->record.text;
    view->viewport()->repaint();
    bw_test::screen_picture(QStringLiteral("panel_on_x_selected"));

    // Just below the screen, under the field: where the panel hung before.
    QVERIFY(click_at(view, QPointF(item->sceneBoundingRect().left() + 60, 612)));
    QTRY_VERIFY_WITH_TIMEOUT(!field->selected, bw_test::wait_ms);
    view->viewport()->repaint();
    bw_test::screen_picture(QStringLiteral("panel_on_x_deselected"));
    QCOMPARE(field->record.text, record);
}

BW_TEST_MAIN(test_bw_edit_panel_on_x)
#include "test_bw_edit_panel_on_x.moc"

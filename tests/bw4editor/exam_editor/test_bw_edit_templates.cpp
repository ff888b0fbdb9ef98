// The object and screen templates of the shipped interface texts, used as the
// user meets them: an editor on a new personal database, with the built
// specification and the database settings that a new personal database gets.
#include <QDir>
#include <QSignalSpy>
#include "bw_test_main.h"

#include <memory>

#include "bw4editor/connection/bw_connect.h"
#include "bw4editor/exam_editor/bw_edit.h"
#include "bw4editor/scene/bw_object.h"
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
#include "bw4editor/scene/bw_text_link.h"
#include "bw_test.h"

namespace {
// Returns the deciphered text of the specification file in the built program's folder. A file that
// can't be opened gives an empty string, which init() turns into a failure at once, before an
// editor is built on it.
QString built_specification()
{
    QFile file(bw_test::built_program_folder() + QStringLiteral("/specification.bwc"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return bw_test::decipher(file.readAll());
}

// The item of the object on the layout tab, whatever its kind.
QGraphicsItem *layout_item_of(const bw_object &ob)
{
    // The list covers one layout item for each kind that the create buttons test makes. The first
    // pointer that is set wins, so the order matters only if an object held several of them.
    const QList<QGraphicsItem *> items{
        ob.edit_text_item.data(), ob.edit_shape_item,       ob.edit_picture_item,
        ob.edit_button_item,      ob.edit_hotspot_item,     ob.edit_true_false_item,
        ob.edit_menu_item,        ob.edit_field_item,       ob.edit_drag_item,
        ob.feedback_item,         ob.edit_start_button_item};
    for (QGraphicsItem *item : items)
        if (item)
            return item;
    // Null means the object got no layout item at all, so the caller has to check before using the
    // result.
    return nullptr;
}

// Kinds whose face is a picture of the visual style: without the shipped
// default style the item has nothing to draw.
bool drawn_from_style(int kind)
{
    // The other kinds, hotspots included, have to show something even when the default style is
    // absent.
    return kind == bwob_button || kind == bwob_true_false || kind == bwob_start_button;
}
}  // namespace

// Runs a real editor against a real connection. init() joins them with two signal links: commands
// leave the editor for the connection, and changed content_edit records come back into the editor.
// A test therefore invokes an editor slot and then looks at the screen, its record or the tree for
// the outcome. Each test function, and each data row, gets a new connection, content record and
// editor.
class test_bw_edit_templates : public QObject
{
    Q_OBJECT

private:
    // The one fixture member that init() does not renew, so all tests in the class work in the
    // same data folder. Being declared first, it is destroyed last, after the editor and the
    // connection that use the folder.
    bw_test::fresh_home home;
    std::unique_ptr<bw_connect> connection;
    std::unique_ptr<bw_edit> editor;
    // The bwid of the content record that init() created, taken from the connection's change
    // signal.
    QString content_id;
    QString specification;

private slots:
    void init();
    void cleanup();
    void every_create_button_makes_its_kind_on_the_screen_data();
    void every_create_button_makes_its_kind_on_the_screen();
    void a_blank_screen_gets_the_template_fields();
    void a_feedback_takes_its_text_from_a_linked_text_area();
};

void test_bw_edit_templates::init()
{
    specification = built_specification();
    QVERIFY(!specification.isEmpty());
    connection.reset(new bw_connect(nullptr, QStringLiteral("<connection_id>local_id</connection_id>"), 0,
                                    home.data_folder(), QString()));
    // The handler below only fills an empty id. Without this reset the id of the previous test
    // would stay, and the new record would be ignored.
    content_id.clear();
    // Connected before the command is sent, because the change is announced while send() runs.
    // Only the first content_records change sets the id; value(0) copes with an empty table list,
    // while first() relies on a record coming with the table name.
    connect(connection.get(), &bw_connect::data_change_signal, this,
            [this](QStringList tables, QStringList records) {
                if (content_id.isEmpty() && tables.value(0) == QLatin1String("content_records"))
                    content_id = bw_string(records.first()).get_string(QStringLiteral("bwid"));
            });
    // The blank screen template travels inside the command as the first screen, so the new content
    // starts with one screen. The second argument is the timeout.
    connection->send(QStringLiteral("<cmd>editor_new_content</cmd><new_content><name>Quiz</name><cuid>Q1</cuid>"
                                    "<first_bw_screen>")
                         + bw_string(specification).get_string(QStringLiteral("blank_screen_template"))
                         + QStringLiteral("</first_bw_screen></new_content>"),
                     20000);
    // Checked straight after send(), so the command must have been carried out, and its change
    // announced, by the time send() returns.
    QVERIFY(!content_id.isEmpty());

    editor.reset(new bw_edit(nullptr, specification, QString()));
    editor->live = false;
    editor->data_path = connection->database_cache.database_folder;
    bw_edit *raw = editor.get();
    bw_connect *link = connection.get();
    // Both objects live in the test's thread, so this is a direct call: a command is passed on
    // before the editor's emit returns. That lets the tests check results immediately after
    // invoking a slot.
    connect(raw, &bw_edit::call_to_connection_signal, link,
            [link](QString msg, int timeout) { link->send(msg, timeout); });
    // Tables and records are parallel lists, and the loop stops at the shorter one. Changes to
    // tables other than content_edit are not passed to the editor.
    connect(link, &bw_connect::data_change_signal, raw, [raw](QStringList tables, QStringList records) {
        for (int i = 0; i < tables.size() && i < records.size(); ++i)
            if (tables.at(i) == QLatin1String("content_edit"))
                raw->update_data(records.at(i));
    });
    // Needs content_id, so it can't move above the creation of the content. The settings come from
    // the new database itself, not from a fixture.
    editor->update_settings(ut_database_manager, QStringLiteral("<bwid>u1</bwid>"),
                            connection->database_cache.database_settings.text, connection->content_edit,
                            {bw_edit_keys::special_template, content_id});
    editor->display_versions_and_questions(connection->content_records->get_record(content_id));
    // Selecting the first screen under the first top-level entry is what makes shown_screen()
    // return a screen, which the tests rely on.
    editor->tree->setCurrentItem(editor->tree->topLevelItem(0)->child(0));
    QVERIFY(editor->shown_screen());
}

void test_bw_edit_templates::cleanup()
{
    // The editor goes first because it was handed the connection's content_edit and must not
    // outlive it.
    editor.reset();
    connection.reset();
}

// Each row pairs the name of an editor slot with the kind it must produce. The casts to int match
// the column type, which QFETCH requires exactly.
void test_bw_edit_templates::every_create_button_makes_its_kind_on_the_screen_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<int>("kind");
    QTest::newRow("text") << "create_text_area" << int(bwob_text);
    QTest::newRow("shape") << "create_shape" << int(bwob_shape);
    QTest::newRow("picture") << "create_picture" << int(bwob_picture);
    QTest::newRow("button") << "create_select_button" << int(bwob_button);
    QTest::newRow("hotspot") << "create_hotspot_button" << int(bwob_hotspot);
    QTest::newRow("true/false") << "create_true_false_button" << int(bwob_true_false);
    QTest::newRow("menu") << "create_menu" << int(bwob_menu);
    QTest::newRow("field") << "create_field" << int(bwob_field);
    QTest::newRow("drag") << "create_drag" << int(bwob_drag);
    QTest::newRow("feedback") << "create_feedback" << int(bwob_feedback);
    QTest::newRow("start button") << "create_start_button" << int(bwob_start_button);
}

// Follows one new object from the object list through its record and its kind's own content to its
// place on the layout scene.
void test_bw_edit_templates::every_create_button_makes_its_kind_on_the_screen()
{
    QFETCH(QString, slot);
    QFETCH(int, kind);
    bw_screen *screen = editor->shown_screen();
    const int before = int(screen->objects.size());
    // The slot is looked up by name at run time, so a renamed or removed slot compiles but makes
    // this call return false.
    QVERIFY(QMetaObject::invokeMethod(editor.get(), slot.toLatin1().constData()));
    QCOMPARE(int(screen->objects.size()), before + 1);
    // New objects are appended, and the count check above ensures that the list is not empty here.
    bw_object *ob = screen->objects.last();
    QVERIFY(ob);
    QCOMPARE(int(ob->object_type), kind);
    QCOMPARE(int(ob->record.get_int(QStringLiteral("otype"))), kind);
    // The new object is in the screen record that goes to the database.
    QCOMPARE(screen->live_record.get_int(QStringLiteral("object_list.") + ob->object_id + QStringLiteral(".otype")),
             qint64(kind));

    // What each kind shows of its starting record.
    switch (kind) {
    case bwob_text:
        QVERIFY(!ob->edit_text_item->bwml_text.isEmpty());
        break;
    case bwob_menu:
        QVERIFY(ob->record.get_string(QStringLiteral("marks_array")).count(QStringLiteral("<b6w>")) >= 1);
        QVERIFY(ob->preview_menu_item->drop_down->count() >= 2);
        break;
    case bwob_field:
        QVERIFY(!ob->record.get_string(QStringLiteral("marks_array")).isEmpty());
        break;
    case bwob_drag:
        QVERIFY(!ob->edit_drag_item->bwml_text.isEmpty());
        break;
    case bwob_button:
    case bwob_hotspot:
        QVERIFY(ob->record.get_int(QStringLiteral("mark_if_selected")) > 0);
        break;
    case bwob_true_false:
        QVERIFY(ob->record.get_int(QStringLiteral("mark_if_true_selected")) > 0);
        break;
    // Shape, picture, feedback and start button have no check of their own here and rely on the
    // general ones below.
    default:
        break;
    }

    QGraphicsItem *item = layout_item_of(*ob);
    QVERIFY(item);
    QCOMPARE(item->scene(), editor->layout_scene.data());
    // A new object turns and grows into place first.
    QTRY_VERIFY(item->scale() == 1.0 && item->rotation() == 0.0);
    const QRectF shown = item->sceneBoundingRect();
    const QRectF screen_rect(0, 0, editor->style.screen_width, editor->style.screen_height);
    // The position is tested apart from the size because it must be right even for an item that
    // draws nothing. An item placed at -5,10 fails here.
    QVERIFY2(screen_rect.contains(shown.topLeft()),
             qPrintable(QStringLiteral("placed at %1,%2").arg(shown.left()).arg(shown.top())));
    const bool style_shipped = QFileInfo::exists(editor->data_path + QStringLiteral("styles/")
                                                 + connection->database_cache.database_settings.get_string(
                                                     QStringLiteral("default_visual_style"))
                                                 + QStringLiteral("/style.txt"));
    // Continue marks only the very next check as an expected failure and lets the test run on. No
    // other check may come between the two, and if that check passes after all, the test reports
    // it as a failure.
    if (drawn_from_style(kind) && !style_shipped)
        QEXPECT_FAIL("", "button, true/false and start button items draw nothing without a style", Continue);
    // The whole rectangle must fit, not just its corner: on a screen 1000 wide, an item at 900
    // with a width of 200 ends at 1100 and fails.
    QVERIFY2(!shown.isEmpty() && screen_rect.contains(shown),
             qPrintable(QStringLiteral("%1,%2 %3x%4 on a screen of %5x%6")
                            .arg(shown.left())
                            .arg(shown.top())
                            .arg(shown.width())
                            .arg(shown.height())
                            .arg(screen_rect.width())
                            .arg(screen_rect.height())));
}

// Compares the template with the command the editor sends, then with the screen that comes back
// through the database.
void test_bw_edit_templates::a_blank_screen_gets_the_template_fields()
{
    const bw_string blank(bw_string(specification).get_string(QStringLiteral("blank_screen_template")));
    QVERIFY(!blank.is_empty());
    // The spy only records. The same signal still reaches the connection, so the screen really is
    // created.
    QSignalSpy sent(editor.get(), &bw_edit::call_to_connection_signal);
    QVERIFY(QMetaObject::invokeMethod(editor.get(), "create_screen", Q_ARG(QString, QString()), Q_ARG(int, 0)));
    QCOMPARE(sent.size(), 1);
    const bw_string record(bw_string(sent.at(0).at(0).toString()).get_string(QStringLiteral("new_screen_data")));
    // The content already has its first screen from init(), so the new one takes the next number.
    QCOMPARE(record.get_string(QStringLiteral("screen_id")), QStringLiteral("002"));
    QCOMPARE(record.get_string(QStringLiteral("content_id")), content_id);
    QVERIFY(!record.text.contains(QStringLiteral("template_screen_size")));
    // The screen's own settings start from the template.
    for (const char *key : {"screen_type", "file_type", "flagged", "max_selections", "score_max_type",
                            "max_score_limit", "min_score_limit"}) {
        // Without this, a field missing from both template and record could compare equal and
        // pass.
        QVERIFY2(!blank.get_string(QLatin1String(key)).isEmpty(), key);
        QCOMPARE(record.get_string(QLatin1String(key)), blank.get_string(QLatin1String(key)));
    }
    // Looks for the tag itself, so a list without objects passes too.
    QVERIFY(record.text.contains(QStringLiteral("<object_list>")));
    // The size a template of the blank screen would be offered at is the database's default.
    const QStringList sizes =
        bw_string(specification).get_string(QStringLiteral("screen_size.default_value_list")).split(QLatin1Char(','));
    // The setting is a position in the comma-separated list, counted from 0: with "a,b,c" and 1,
    // the size is "b". The comparison is skipped if the position lies past the end or the entry is
    // empty.
    const int index = int(connection->database_cache.database_settings.get_int(QStringLiteral("default_screen_size")));
    if (sizes.size() > index && !sizes.at(index).isEmpty())
        QCOMPARE(blank.get_string(QStringLiteral("template_screen_size")), sizes.at(index));

    // The database made the screen: it is shown in the tree and can be edited.
    QCOMPARE(editor->tree->topLevelItem(0)->childCount(), 2);
    editor->tree->setCurrentItem(editor->tree->topLevelItem(0)->child(1));
    bw_screen *screen = editor->shown_screen();
    QVERIFY(screen);
    QCOMPARE(screen->live_record.get_string(QStringLiteral("screen_id")), QStringLiteral("002"));
    QCOMPARE(screen->live_record.get_string(QStringLiteral("max_score_limit")),
             blank.get_string(QStringLiteral("max_score_limit")));
    QVERIFY(QMetaObject::invokeMethod(editor.get(), "create_menu"));
    // One object also shows that the new screen started with none.
    QCOMPARE(screen->objects.size(), 1);
}

// Unlike the other tests, this one needs a visible window, because it drags with mouse events at
// positions taken from the view.
void test_bw_edit_templates::a_feedback_takes_its_text_from_a_linked_text_area()
{
    bw_screen *screen = editor->shown_screen();
    editor->resize(1200, 900);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.get(), bw_test::wait_ms));
    editor->tab_widget->setCurrentWidget(editor->layout_tab);
    QVERIFY(editor->layout_view->isVisible());
    QVERIFY(QMetaObject::invokeMethod(editor.get(), "create_text_area"));
    // Taken before the feedback is created, since last() then returns the feedback.
    bw_object *words = screen->objects.last();
    QVERIFY(QMetaObject::invokeMethod(editor.get(), "create_feedback"));
    bw_object *feedback = screen->objects.last();
    bw_graphics_feedback_item *item = feedback->feedback_item;
    QVERIFY(item);
    // The marker positions used below come from the item's geometry, so the opening animation has
    // to be over first.
    QTRY_VERIFY(item->scale() == 1.0 && item->rotation() == 0.0);
    // Below the text area, so that the panel leaves it free.
    item->set_common_value(ct_top, 420, true);
    item->set_selected(true, true);

    // The markers of the new, selected feedback can be seen, and each says what it is for.
    const bw_string shipped(specification);
    QCOMPARE(item->display_link_markers.size(), 5);
    for (bw_text_link *marker : std::as_const(item->display_link_markers)) {
        QVERIFY(marker->isVisible());
        QVERIFY(!marker->pixmap().isNull());
        QVERIFY(!shipped.get_string(QStringLiteral("ob_link.display_tooltip")).isEmpty());
        QCOMPARE(marker->toolTip(), shipped.get_string(QStringLiteral("ob_link.display_tooltip")));
    }
    QVERIFY(!item->control_link_marker->pixmap().isNull());
    QCOMPARE(item->control_link_marker->toolTip(), shipped.get_string(QStringLiteral("ob_link.control_tooltip")));
    QVERIFY(!item->text_link->pixmap().isNull());
    QCOMPARE(item->text_link->toolTip(), shipped.get_string(QStringLiteral("ob_link.text_tooltip")));

    // Dragged with the mouse onto the text area, the first marker links it.
    QGraphicsView *view = editor->layout_view;
    bw_text_link *marker = item->display_link_markers.first();
    // Mouse events go to the viewport, so both ends of the drag are converted from scene to
    // viewport coordinates.
    const QPoint from = view->mapFromScene(marker->sceneBoundingRect().center());
    const QPoint to = view->mapFromScene(QRectF(words->get_rect()).center());
    // The marker must be the topmost item at the starting point, or the press would go to whatever
    // covers it.
    QCOMPARE(view->itemAt(from), static_cast<QGraphicsItem *>(marker));
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    // Moves in quarters of the way: for a distance of 200 pixels the offsets are 50, 100, 150 and
    // 200. The last move is thus already on the target before the button is released.
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(view->viewport(), from + (to - from) * step / 4);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
    // The first marker writes to link 0, and what is stored is the text area's object id.
    QCOMPARE(feedback->record.get_string(QStringLiteral("display_link_0")), words->object_id);
}

BW_TEST_MAIN(test_bw_edit_templates)
#include "test_bw_edit_templates.moc"

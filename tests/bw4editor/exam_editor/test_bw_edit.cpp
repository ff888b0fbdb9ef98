/*
 * Builds the exam editor window in several starting states and checks what it then holds. An
 * editor is made from the fixture's specification and a string of saved preferences, and the tests
 * compare its settings, widgets and scenes with the expected defaults or saved values. The redo
 * test goes further: it loads a stored screen, deletes two objects, then walks the undo and redo
 * steps, comparing the screen's object list, its record and the layout scene. The home folder made
 * before a test is the one state the tests share.
 */
#include <QDir>
#include <QGraphicsItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include "bw_test_main.h"

#include "bw4editor/scene/bw_graphics_button_item.h"
#include "bw4editor/scene/bw_graphics_drag_item.h"
#include "bw4editor/scene/bw_graphics_shape_item.h"
#include "bw4editor/scene/bw_graphics_text_item.h"
#include "bw_test.h"
#include "edit_fixture.h"

// Stands in for the content page: the editor's save button reaches it.
class page : public QWidget
{
    Q_OBJECT

public:
    int saves = 0;

public slots:
    // Must stay a slot of this name and signature, since the editor's button reaches it through
    // the parent without knowing this class.
    void save_button_slot() { ++saves; }
};

class test_bw_edit : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this and cleanup around every data row, not once per function, so no row sees
    // preferences or logs that another left in the home folder.
    void init() { home = new bw_test::fresh_home; }
    void cleanup() { delete home; }
    void empty_preferences_give_the_defaults();
    void state_before_a_content_is_shown();
    void build_tables();
    void last_screen_tab_data();
    void last_screen_tab();
    void import_folder_data();
    void import_folder();
    void saved_pasteboard_text_is_shown();
    void save_button_reaches_the_page();
    void redo_of_a_delete_takes_the_object_off_the_screen_data();
    void redo_of_a_delete_takes_the_object_off_the_screen();

private:
    bw_test::fresh_home *home = nullptr;
};

void test_bw_edit::empty_preferences_give_the_defaults()
{
    bw_edit editor(nullptr, edit_fixture::spec, QString());
    // The splitter has its real sizes only once the window is laid out, so the editor is sized,
    // shown and waited for before they are read.
    editor.resize(1200, 900);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor, bw_test::wait_ms));
    QCOMPARE(editor.main_splitter->sizes().first(), 150);
    QCOMPARE(editor.last_screen_tab, 2);
    QCOMPARE(editor.settings.get_string(QStringLiteral("auto_save")), QStringLiteral("1"));
    for (const char *key : {"show_advanced_controls", "show_text_links", "show_feedbacks",
                            "hide_object_controls"})
        QCOMPARE(editor.settings.get_string(QLatin1String(key)), QStringLiteral("0"));
    // Looks at the raw text, so the element has to be present even though it is empty.
    QVERIFY(editor.settings.text.contains(QStringLiteral("<browser_list></browser_list>")));
    QVERIFY(editor.settings.text.startsWith(edit_fixture::spec));
    QCOMPARE(editor.paste_box->toPlainText(), QStringLiteral("Type here"));
    QCOMPARE(editor.objectName(), QStringLiteral("edit_class"));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(editor.tab_widget->widget(i)->objectName(), QStringLiteral("tab_%1").arg(i));
}

void test_bw_edit::state_before_a_content_is_shown()
{
    bw_edit editor(nullptr, edit_fixture::spec, QString());
    QVERIFY(editor.filling);
    QVERIFY(editor.read_only);
    QVERIFY(editor.old_version_shown);
    QVERIFY(!editor.live);
    // The two numbers start out different, so no version counts as both shown and current before a
    // content is displayed.
    QCOMPARE(editor.shown_version, -2);
    QCOMPARE(editor.current_version, 0);
    QCOMPARE(editor.user_type, 0);
    QVERIFY(editor.show_ticks && editor.show_overall_score && editor.show_feedback_rules);
    QCOMPARE(editor.show_percent_or_score, 2);
    // isHidden tells a widget hidden on purpose; isVisible would be false for any child here,
    // because this editor is never shown.
    QVERIFY(editor.categories_box->isHidden());
    QVERIFY(editor.pane_stack->isHidden());
    QVERIFY(!editor.tab_widget->isTabEnabled(2));
    QVERIFY(!editor.tab_widget->isTabEnabled(3));
    QCOMPARE(editor.tab_widget->currentIndex(), 0);
    QCOMPARE(editor.layout_scene->sceneRect(), QRectF(0, 0, 100, 100));
    QCOMPARE(editor.preview_scene->sceneRect(), QRectF(0, 0, 100, 100));
}

void test_bw_edit::build_tables()
{
    bw_edit editor(nullptr, edit_fixture::spec, QString());
    const s_build &b = editor.build_state;
    // The patterns are compared byte for byte: the space after GET and POST belongs to them.
    QCOMPARE(b.end_matcher.pattern(), QByteArray("<bwend>"));
    QCOMPARE(b.get_matcher.pattern(), QByteArray("GET "));
    QCOMPARE(b.post_matcher.pattern(), QByteArray("POST "));
    const QHash<QString, e_editor_comms> commands{{"build_ready", ec_build_ready},
                                                  {"build_progress", ec_build_progress},
                                                  {"build_failed", ec_build_failed},
                                                  {"build_file", ec_build_file},
                                                  {"build_finished", ec_build_finished}};
    // Compares the whole table, whatever its order, so a command added to the editor fails here
    // until it is listed above too.
    QCOMPARE(b.command_table, commands);
    // The types files are served as: the build's pages, and the style's files (test_bw_style_files).
    QCOMPARE(editor.served_type(QStringLiteral("/q0.html")), QByteArray("text/html; charset=utf-8"));
    QCOMPARE(editor.served_type(QStringLiteral("/favicon.ico")), QByteArray("image/x-icon"));
    QCOMPARE(editor.served_type(QStringLiteral("/buttons/b.jpg")), QByteArray("image/jpg"));
    QCOMPARE(editor.served_type(QStringLiteral("/buttons/face.woff2")), QByteArray("font/woff2"));
    QVERIFY(!b.save_asked && !b.publish_pending);
}

void test_bw_edit::last_screen_tab_data()
{
    QTest::addColumn<QString>("saved");
    QTest::addColumn<int>("tab");
    QTest::newRow("preview stays") << "3" << 3;
    QTest::newRow("layout stays") << "2" << 2;
    QTest::newRow("below") << "1" << 2;
    // A number out of range is not moved to the nearer end: 4 gives the default 2, not 3.
    QTest::newRow("above") << "4" << 2;
    QTest::newRow("no number") << "x" << 2;
}

void test_bw_edit::last_screen_tab()
{
    QFETCH(QString, saved);
    QFETCH(int, tab);
    bw_edit editor(nullptr, edit_fixture::spec,
                   QStringLiteral("<last_screen_editing_tab>%1</last_screen_editing_tab>").arg(saved));
    QCOMPARE(editor.last_screen_tab, tab);
}

void test_bw_edit::import_folder_data()
{
    QTest::addColumn<QString>("saved");
    QTest::addColumn<bool>("kept");
    // The temporary path has no slash at its end and the comparison is exact, so a folder that
    // exists must come back just as it was saved.
    QTest::newRow("existing folder") << QDir::tempPath() << true;
    QTest::newRow("missing folder") << QStringLiteral("/no/such/folder/here") << false;
    // None yet: not the folder the program started in.
    QTest::newRow("empty") << QString() << false;
}

void test_bw_edit::import_folder()
{
    QFETCH(QString, saved);
    QFETCH(bool, kept);
    bw_edit editor(nullptr, edit_fixture::spec,
                   QStringLiteral("<last_import_dir>%1</last_import_dir>").arg(saved));
    // The constructor has settled the folder by now, so the result is read from the settings
    // without opening a dialog.
    const QString folder = editor.settings.get_string(QStringLiteral("last_import_dir"));
    // This HOME has no desktop folder: the home folder stands in for it.
    QCOMPARE(folder, kept ? saved : home->path() + QStringLiteral("/"));
}

void test_bw_edit::saved_pasteboard_text_is_shown()
{
    bw_edit editor(nullptr, edit_fixture::spec,
                   QStringLiteral("<paste_box_text>kept text</paste_box_text>"
                                  "<screen_splitter_size>220</screen_splitter_size>"));
    // The text is there before the window is shown; the splitter's 220, in place of the default
    // 150, can be read only after the layout below.
    QCOMPARE(editor.paste_box->toPlainText(), QStringLiteral("kept text"));
    editor.resize(1200, 900);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor, bw_test::wait_ms));
    QCOMPARE(editor.main_splitter->sizes().first(), 220);
}

void test_bw_edit::save_button_reaches_the_page()
{
    page host;
    // The host is declared first so that it is destroyed last: a parent deletes the children it
    // still has, and this editor lives on the stack.
    bw_edit editor(&host, edit_fixture::spec, QString());
    editor.save_button->click();
    QCOMPARE(host.saves, 1);
    // A parent without the slot leaves the button without effect.
    bw_edit orphan(nullptr, edit_fixture::spec, QString());
    // Nothing is compared afterwards; the check is that the click returns.
    orphan.save_button->click();
}


namespace {
// Makes one object's record: the id names the outer element and the kind goes into otype. The
// fields are filled in last, so a percent sign in them is not taken for a place marker.
QString element(const QString &id, int kind, const QString &fields = QString())
{
    return QStringLiteral("\n<%1><otype>%2</otype>%3</%1>\n").arg(id).arg(kind).arg(fields);
}

// The item of the object on the layout tab, of the kinds these tests make.
QGraphicsItem *layout_item_of(const bw_object *ob)
{
    // Callers may pass a guarded pointer whose object has been deleted meanwhile; null then reads
    // as having no item.
    if (!ob)
        return nullptr;
    for (QGraphicsItem *item : QList<QGraphicsItem *>{ob->edit_text_item.data(), ob->edit_shape_item,
                                                      ob->edit_button_item, ob->edit_drag_item})
        if (item)
            return item;
    return nullptr;
}

void call(bw_edit &editor, const char *slot)
{
    // Calling by name reaches a slot whatever its access, and fails if there is none of that name.
    // A failed check leaves only this helper, not the test that called it.
    QVERIFY(QMetaObject::invokeMethod(&editor, slot));
}
}  // namespace

void test_bw_edit::redo_of_a_delete_takes_the_object_off_the_screen_data()
{
    QTest::addColumn<QString>("objects");
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<QString>("other");
    const QString shape = QStringLiteral("bw_object-shape");
    const QString drag = QStringLiteral("bw_object-drag");
    const QString text = QStringLiteral("bw_object-text");
    const QString button = QStringLiteral("bw_object-button");
    // Another object's record naming the deleted one must not keep it.
    const QString second = QStringLiteral("bw_object-second");
    QTest::newRow("a shape beside another") << element(shape, bwob_shape) + element(second, bwob_shape) << shape << second;
    // The drag's marks_array holds the shape's id in its sid, so the id still stands in the
    // screen's text once the shape itself is deleted.
    QTest::newRow("a shape a drag aims at")
        << element(shape, bwob_shape)
               + element(drag, bwob_drag,
                         QStringLiteral("<marks_array><sid>%1</sid><mk>100</mk><tg>2</tg></marks_array>").arg(shape))
        << shape << drag;
    QTest::newRow("a text an answer links to")
        << element(text, bwob_text) + element(button, bwob_button, QStringLiteral("<text_link>%1</text_link>").arg(text))
        << text << button;
}

void test_bw_edit::redo_of_a_delete_takes_the_object_off_the_screen()
{
    QFETCH(QString, objects);
    QFETCH(QString, deleted);
    QFETCH(QString, other);
    home->create_editor_log();
    edit_fixture::table table({QStringLiteral("<bwid>s1</bwid><content_id>c1</content_id><screen_id>001</screen_id>"
                                              "<object_list>%1</object_list>")
                                   .arg(objects)});
    bw_edit editor(nullptr, edit_fixture::spec, QString());
    edit_fixture::load(editor, table.store, {QStringLiteral("c1")});
    editor.display_versions_and_questions(edit_fixture::content(QStringLiteral("c1"), QStringLiteral("s1")));
    // The screen is the child of the tree's first entry; selecting it is what gives shown_screen a
    // screen to return.
    editor.tree->setCurrentItem(editor.tree->topLevelItem(0)->child(0));
    bw_screen *screen = editor.shown_screen();
    QVERIFY(screen);
    const auto find = [screen](const QString &id) {
        // Collects every match instead of stopping at the first, so that an undo adding an object
        // a second time is noticed. Entries whose object was deleted are null and passed over.
        QList<bw_object *> found;
        for (const QPointer<bw_object> &ob : screen->objects)
            if (ob && ob->object_id == id)
                found << ob;
        return found;
    };
    const auto listed = [screen](const QString &id) {
        // The angle brackets matter: another record holding bw_object-shape as a value, as in a
        // sid, does not contain the tag <bw_object-shape> and is not counted.
        return screen->live_record.get_string(QStringLiteral("object_list"))
            .contains(QLatin1Char('<') + id + QLatin1Char('>'));
    };
    // On the screen once, in its record, and drawn; or not on it.
    const auto on_screen = [&](const QString &id) {
        const QList<bw_object *> found = find(id);
        if (found.size() > 1)
            return QStringLiteral("twice");
        // A delete leaves the record to its queued change; an undo or redo writes it.
        if (found.isEmpty())
            return QStringLiteral("gone");
        if (!listed(id))
            return QStringLiteral("not listed");
        QGraphicsItem *item = layout_item_of(found.first());
        return item && item->scene() == editor.layout_scene ? QStringLiteral("there") : QStringLiteral("not drawn");
    };
    // Gone from the scene and from the selection too, once its vanishing has run.
    const auto vanishes = [&](QPointer<bw_object> ob) {
        QVERIFY(ob);
        QVERIFY(!ob->selected || !screen->objects.contains(ob));
        // Waits with the event loop running, since the item leaves the scene some time after the
        // redo. The object itself may go meanwhile, which counts as vanished too.
        QTRY_VERIFY(!layout_item_of(ob) || !layout_item_of(ob)->scene());
        for (QGraphicsItem *item : editor.layout_scene->selectedItems())
            QVERIFY(item != layout_item_of(ob));
    };

    screen->select_items({deleted});
    call(editor, "delete_object");
    QCOMPARE(on_screen(deleted), QStringLiteral("gone"));
    // Selected and deleted separately from the first, so that the two deletes are two steps to
    // undo.
    screen->select_items({other});
    call(editor, "delete_object");
    QCOMPARE(on_screen(other), QStringLiteral("gone"));

    // Undo and redo, over and over, the two steps one at a time.
    for (int round = 0; round < 2; ++round) {
        // Steps come back last first: this one returns the second object while the first stays
        // deleted.
        call(editor, "undo");
        QCOMPARE(on_screen(other), QStringLiteral("there"));
        QCOMPARE(on_screen(deleted), QStringLiteral("gone"));
        call(editor, "undo");
        QCOMPARE(on_screen(deleted), QStringLiteral("there"));
        // The two deletes are the only steps there are; loading and selecting must have left none.
        QVERIFY(!editor.undo_button->isEnabled());
        // Taken before the redo, which removes the object from the list find searches.
        QPointer<bw_object> back = find(deleted).first();
        call(editor, "redo");
        QCOMPARE(on_screen(deleted), QStringLiteral("gone"));
        // Asked apart from on_screen, which answers "gone" from the object list alone and never
        // looks at the record.
        QVERIFY(!listed(deleted));
        QCOMPARE(on_screen(other), QStringLiteral("there"));
        // Only the first round waits for the vanishing; in the second the next step follows at
        // once.
        if (round == 0)
            vanishes(back);
        QPointer<bw_object> other_back = find(other).first();
        call(editor, "redo");
        QCOMPARE(on_screen(other), QStringLiteral("gone"));
        QVERIFY(!listed(other));
        // Both objects are gone again with nothing left to redo, the state the loop began with, so
        // the next round can repeat the same steps.
        QVERIFY(!editor.redo_button->isEnabled());
        if (round == 0)
            vanishes(other_back);
    }
    // The ghost of old could be dragged: its changes named an object the list no longer had.
    QVERIFY(!home->read_editor_log().contains(QStringLiteral("outside of the")));
}

BW_TEST_MAIN(test_bw_edit)
#include "test_bw_edit.moc"

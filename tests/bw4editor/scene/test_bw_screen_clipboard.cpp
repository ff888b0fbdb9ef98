/*
 * Tests how a bw_screen copies, cuts, duplicates and pastes its objects, and how it builds and
 * carries out their menus. Each test builds a screen from record text, acts on it, then checks the
 * objects' records, the screen's live record and the changes announced through its signals. The
 * system clipboard is shared by the whole run, so a test that pastes fills it first instead of
 * relying on what an earlier test left. Menus are answered through a replaceable hook, so no test
 * waits for a user. Graphics scenes are made anew around each test, and a screen has to be gone
 * before its scenes are.
 */
#include <QAction>
#include <QClipboard>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QMenu>
#include <QKeySequence>
#include <QPointer>
#include <QSignalSpy>
#include "bw_test_main.h"

#include "bw4editor/scene/bw_graphics_text_item.h"
#include "bw4editor/scene/bw_screen.h"
#include "bw4editor/widgets/bw_text_edit.h"
#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "bw_test.h"
#include "screen_records.h"

using namespace screen_records;

namespace {
// Builds a position element whose size stays 50 by 20, so tests vary only left and top and can
// check the shift a paste adds.
QString at(int left, int top)
{
    return QStringLiteral("<position><left>%1</left><top>%2</top><width>50</width>"
                          "<height>20</height></position>")
        .arg(left)
        .arg(top);
}

// Flattens menu entries to their data strings, with "|" for a separator, so one comparison covers
// the content, order and grouping of a whole menu.
QStringList data_of(const QList<s_menu_entry> &entries)
{
    QStringList list;
    for (const s_menu_entry &entry : entries)
        list.append(entry.separator ? QStringLiteral("|") : entry.data);
    return list;
}
}  // namespace

// Qt Test runs each private slot as a test, apart from init, cleanup and the slots ending in
// _data, which supply the rows for the test of the same name.
class test_bw_screen_clipboard : public QObject
{
    Q_OBJECT

    std::unique_ptr<s_scenes> scenes;
    // Both pointers refer to scenes owned by the scenes member, so they are valid only between
    // init and cleanup and are never deleted here.
    QGraphicsScene *layout = nullptr;
    QGraphicsScene *preview = nullptr;

    // The caller owns the returned screen. Tests hold it in a local unique_ptr, so it is destroyed
    // when the test function returns, before cleanup frees the scenes it was given.
    bw_screen *make(const QString &text, bool read_only = false)
    {
        // The words given here are the ones pasteboard_labels expects in its labels, such as
        // "Field 1" and "Shape 2", so change both together. Buttons have no element here and get
        // no label there.
        const QString settings = QStringLiteral(
            "<ob_graphic_text><paste_into>Text</paste_into></ob_graphic_text>"
            "<ob_graphic_drag><paste_into>Drag</paste_into></ob_graphic_drag>"
            "<ob_graphic_field><paste_into>Field</paste_into></ob_graphic_field>"
            "<ob_graphic_menu><paste_into>Menu</paste_into></ob_graphic_menu>"
            "<ob_graphic_shape><paste_into>Shape</paste_into></ob_graphic_shape>");
        auto *screen = new bw_screen(nullptr, text, settings, QString(), layout, preview,
                                     QStringLiteral("C1 7"), read_only);
        screen->select(true);
        return screen;
    }

private slots:
    // Runs before each test, and before each data row of a test, so rows do not share scenes
    // either.
    void init()
    {
        scenes = std::make_unique<s_scenes>();
        layout = &scenes->layout;
        preview = &scenes->preview;
    }

    // Runs after each test even when a failed check returns from it early. The menu hook has to be
    // put back here, because the lambdas that tests install capture local variables by reference
    // and those are gone once the test returns.
    void cleanup()
    {
        bw_dialog_hooks::exec_menu = bw_dialog_hooks::standard_menu;
        scenes.reset();
    }

    // The screen order is text, shape, button, while the clipboard order is shape, text, button.
    // The placeholder numbers follow the screen order, so the first entry, the shape, carries
    // number 1 and the text carries 0.
    void copy_orders_entries_and_paste_relinks()
    {
        // The button links to the text, which is copied along with it, and its note holds an id
        // that no object on this screen has. The first must be relinked and the second left as it
        // is.
        std::unique_ptr<bw_screen> screen(make(record(
            element("bw_object-t", bwob_text, at(10, 10))
            + element("bw_object-s", bwob_shape, at(20, 20))
            + element("bw_object-b", bwob_button,
                      at(30, 30) + "<text_link>bw_object-t</text_link><note>bw_object-x</note>"))));
        for (const QPointer<bw_object> &object : screen->objects)
            object->selected = true;
        screen->copy_or_cut_object(false);

        // Copied objects are put on the clipboard enciphered, so the text has to be deciphered
        // before it can be split into entries.
        const QString plain = bw_test::decipher(QGuiApplication::clipboard()->text().toLatin1());
        const QStringList entries = plain.split("<bw_ob_divider>");
        QCOMPARE(entries.size(), 3);
        QVERIFY(entries.at(0).startsWith("<otype>2</otype>"));
        QVERIFY(entries.at(0).endsWith("<new_object_id>__bw_ob_id_1__</new_object_id>\n"));
        QVERIFY(entries.at(1).endsWith("<new_object_id>__bw_ob_id_0__</new_object_id>\n"));
        // A link to an object in the same copy becomes that object's placeholder. The paste can
        // then replace it with whatever id the new object receives.
        QVERIFY(entries.at(2).contains("<text_link>__bw_ob_id_0__</text_link>"));
        QVERIFY(entries.at(2).contains("<note>bw_object-x</note>"));
        QVERIFY(entries.at(2).endsWith("<new_object_id>__bw_ob_id_2__</new_object_id>\n"));
        // Neither the sorting aid nor the original text's id may remain in the copied text, or a
        // pasted button could point back at the original.
        QVERIFY(!plain.contains("paste_sort") && !plain.contains("bw_object-t"));

        // Pasted objects are appended in clipboard order, so after the three originals the shape
        // is at index 3, the text at 4 and the button at 5.
        screen->paste_object();
        QCOMPARE(screen->objects.size(), 6);
        const bw_object *shape = screen->objects.at(3);
        const bw_object *text = screen->objects.at(4);
        const bw_object *button = screen->objects.at(5);
        QCOMPARE(shape->object_type, bwob_shape);
        QCOMPARE(text->object_type, bwob_text);
        QCOMPARE(button->object_type, bwob_button);
        for (const bw_object *copy : {shape, text, button}) {
            QVERIFY(copy->object_id.startsWith("bw_object"));
            QVERIFY(!copy->record.text.contains("new_object_id"));
            // An empty saved record marks the copy as not yet saved, although its live record is
            // already filled.
            QVERIFY(copy->saved_record.text.isEmpty());
        }
        // A paste moves each copy by 10 in both directions: the shape's left goes from 20 to 30,
        // the text's top from 10 to 20, the button's left from 30 to 40.
        QCOMPARE(shape->record.get_int("position.left"), 30);
        QCOMPARE(text->record.get_int("position.top"), 20);
        QCOMPARE(button->record.get_int("position.left"), 40);
        QCOMPARE(button->record.get_string("text_link"), text->object_id);
        QCOMPARE(button->record.get_string("note"), QStringLiteral("bw_object-x"));
    }

    // Objects pasted together keep their links to each other, whichever
    // comes first in the paste: a feedback's control link to a button the
    // clipboard brings after it, as the copies' own ids.
    void pasted_objects_keep_their_links_to_each_other()
    {
        std::unique_ptr<bw_screen> screen(make(record(
            element("bw_object-f", bwob_feedback, at(10, 10) + "<control_link>bw_object-b</control_link>")
            + element("bw_object-b", bwob_button, at(30, 30)))));
        // Confirms that the link was loaded as written, so the later checks really show a link
        // being changed in the copy and kept in the original.
        QCOMPARE(object_of(*screen, "bw_object-f")->record.get_string("control_link"), QStringLiteral("bw_object-b"));
        for (const QPointer<bw_object> &object : screen->objects)
            object->selected = true;
        screen->duplicate_object();
        QCOMPARE(screen->objects.size(), 4);
        // The copies follow the two originals in the same order, so the feedback is created before
        // the button it links to.
        const bw_object *feedback = screen->objects.at(2);
        const bw_object *button = screen->objects.at(3);
        QCOMPARE(feedback->object_type, bwob_feedback);
        QCOMPARE(button->object_type, bwob_button);
        QCOMPARE(feedback->record.get_string("control_link"), button->object_id);
        // The new link must reach the screen's own object list too, not just the feedback's
        // record, since the two hold the same data separately.
        QVERIFY(screen->live_record.get_string("object_list").contains("<control_link>" + button->object_id + "</control_link>"));
        QCOMPARE(object_of(*screen, "bw_object-f")->record.get_string("control_link"), QStringLiteral("bw_object-b"));
    }

    // Two kinds of text are turned away: enciphered words that describe no object, and object
    // markup that was not enciphered. The object count staying at 1 covers both.
    void paste_skips_text_that_is_no_object_text()
    {
        std::unique_ptr<bw_screen> screen(make(record(element("bw_object-s", bwob_shape))));
        QGuiApplication::clipboard()->setText(QString::fromLatin1(bw_test::encipher("just words")));
        screen->paste_object();
        QGuiApplication::clipboard()->setText("<otype>2</otype>");
        screen->paste_object();
        QCOMPARE(screen->objects.size(), 1);
    }

    void text_being_edited_takes_the_clipboard()
    {
        std::unique_ptr<bw_screen> screen(make(record(element("bw_object-t", bwob_text)
                                                      + element("bw_object-s", bwob_shape))));
        // The shape copied as the editor copies objects.
        object_of(*screen, "bw_object-s")->selected = true;
        // The copy has to come before editing starts. Once a text is being edited, the same call
        // acts on the words in the editor instead of on objects.
        screen->copy_or_cut_object(false);
        const QString objects = QGuiApplication::clipboard()->text();
        // Checks that the clipboard really holds an object, otherwise the refusals below would
        // prove nothing.
        QVERIFY(bw_test::decipher(objects.toLatin1()).contains("</otype>"));

        bw_graphics_text_item *item = object_of(*screen, "bw_object-t")->edit_text_item;
        // The editor is fetched only after editing has started, and is checked before use because
        // the rest of the test works through it.
        item->start_editing();
        bw_text_edit *editor = item->editor;
        QVERIFY(editor);
        editor->setPlainText("typed words");
        // With everything selected, a paste that wrongly got through would replace the words and
        // show up at once. The selection is also what the cut further down removes.
        editor->selectAll();
        // Objects never become typed text: not by the menu's paste, not by the keys.
        for (const QString &clipboard : {objects, QStringLiteral("x<otype>2</otype>")}) {
            // One round uses enciphered objects and the other plain text with object markup
            // inside. Each is tried through the screen's paste and through the editor's own key
            // handling, as these are separate ways in.
            QGuiApplication::clipboard()->setText(clipboard);
            screen->paste_object();
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(editor->toPlainText(), QStringLiteral("typed words"));
            QCOMPARE(screen->objects.size(), 2);
        }
        // Its own text it cuts and pastes.
        screen->copy_or_cut_object(true);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("typed words"));
        QVERIFY(editor->toPlainText().isEmpty());
        // The cut took the words and left both objects in place, including the shape that was
        // marked as selected for the earlier copy.
        QCOMPARE(screen->objects.size(), 2);
        screen->paste_object();
        QCOMPARE(editor->toPlainText(), QStringLiteral("typed words"));
        QGuiApplication::clipboard()->setText("plain");
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        // The previous paste left the cursor behind the words, so the plain text is added at the
        // end.
        QCOMPARE(editor->toPlainText(), QStringLiteral("typed wordsplain"));
    }

    // Clipboard texts whose objects bring ids of their own: an empty id, one
    // holding markup, one standing twice, one of an object already on the
    // screen. Only objects that take an id made for this paste are pasted,
    // each its own, and the screen's object list stays its own.
    void pasted_objects_take_only_the_paste_s_ids_data()
    {
        QTest::addColumn<QString>("pieces");
        QTest::addColumn<int>("pasted");
        const QString shape = QStringLiteral("<otype>2</otype>") + at(40, 40);
        // Puts the id in unescaped, so that a row can pass markup as an id.
        const auto piece = [&shape](const QString &id) {
            return shape + QStringLiteral("<new_object_id>") + id + QStringLiteral("</new_object_id>");
        };
        const QString divider = QStringLiteral("<bw_ob_divider>");
        QTest::newRow("the paste's own") << piece("__bw_ob_id_0__") + divider + piece("__bw_ob_id_1__") << 2;
        QTest::newRow("empty") << piece("") << 0;
        // Used as an element name, this id would read as an opening a, a complete otype element
        // and an opening b, which would break up the object list.
        QTest::newRow("markup") << piece("a><otype>9</otype><b") << 0;
        // The first piece takes the id, and the second is dropped because it is already used, so
        // one object is pasted.
        QTest::newRow("one id twice") << piece("__bw_ob_id_0__") + divider + piece("__bw_ob_id_0__") << 1;
        QTest::newRow("an object on the screen") << piece("bw_object-s") << 0;
        // A piece with no new id at all is skipped, even though the rest of it describes a valid
        // shape.
        QTest::newRow("none") << shape << 0;
        // An object's element inside a record would cut the screen's object
        // list or add an object the paste did not make.
        QTest::newRow("its own element closed inside") << piece("__bw_ob_id_0__") + "<name></__bw_ob_id_0__></name>" << 0;
        QTest::newRow("another object inside")
            << piece("__bw_ob_id_0__") + "<name><bw_object-z><otype>2</otype></bw_object-z></name>" << 0;
    }

    // What the clipboard brings in a pasted object is taken as typing would
    // take it: a name and an answer lose their angle brackets, a text's
    // "<" is stored as text, not markup.
    void pasted_texts_are_taken_as_typed()
    {
        std::unique_ptr<bw_screen> screen(make(record(element("bw_object-s", bwob_shape, at(10, 10)))));
        const QString id = QStringLiteral("<new_object_id>__bw_ob_id_%1__</new_object_id>");
        const QString divider = QStringLiteral("<bw_ob_divider>");
        // Only brackets that are not part of the format are affected. The name keeps its letters
        // and becomes "Door b1/b", the marks lose the brackets around "i" but keep their
        // separators, and in the text "3<5 & 6>2" is escaped while the separators before it stay.
        const QString pieces =
            QStringLiteral("<otype>2</otype>") + at(40, 40) + "<name>Door <b>1</b></name>" + id.arg(0) + divider
            + QStringLiteral("<otype>7</otype>") + at(60, 60) + "<marks_array>x<i><q3m>50<b6w>y<q3m>0</marks_array>" + id.arg(1)
            + divider + QStringLiteral("<otype>1</otype>") + at(80, 80) + "<bwml>0<bws>0<bws>3<5 & 6>2</bwml>" + id.arg(2);
        QGuiApplication::clipboard()->setText(QString::fromLatin1(bw_test::encipher(pieces)));
        screen->paste_object();
        QCOMPARE(screen->objects.size(), 4);
        QCOMPARE(screen->objects.at(1)->record.get_string("name"), QStringLiteral("Door b1/b"));
        QCOMPARE(screen->objects.at(2)->record.get_string("marks_array"), QStringLiteral("xi<q3m>50<b6w>y<q3m>0"));
        QCOMPARE(screen->objects.at(3)->record.get_string("bwml"), QStringLiteral("0<bws>0<bws>3&lt;5 &amp; 6&gt;2"));
        // Finding an element for each object shows that the stray brackets did not damage the list
        // as a whole.
        for (const QPointer<bw_object> &object : screen->objects)
            QVERIFY(screen->live_record.get_string("object_list").contains("<" + object->object_id + ">"));
    }

    void pasted_objects_take_only_the_paste_s_ids()
    {
        QFETCH(QString, pieces);
        QFETCH(int, pasted);
        std::unique_ptr<bw_screen> screen(make(record(element("bw_object-s", bwob_shape, at(10, 10)))));
        QGuiApplication::clipboard()->setText(QString::fromLatin1(bw_test::encipher(pieces)));
        screen->paste_object();
        QCOMPARE(screen->objects.size(), 1 + pasted);
        QStringList ids;
        for (const QPointer<bw_object> &object : screen->objects) {
            // Ids must be unique, not empty and free of markup, because each one serves as an
            // element name in the object list.
            QVERIFY(!ids.contains(object->object_id));
            QVERIFY(!object->object_id.isEmpty() && !object->object_id.contains(QLatin1Char('<')));
            ids << object->object_id;
        }
        // The original shape is still at 10, while the pieces came with 40, so a paste has neither
        // replaced nor moved it.
        QCOMPARE(object_of(*screen, "bw_object-s")->record.get_int("position.left"), 10);
    }

    // Labels come grouped by kind, not in screen order. A name is used trimmed and without a kind
    // word, texts and drags show their own words with markup removed, and an unnamed field, menu
    // or shape gets its kind's word and a number.
    void pasteboard_labels()
    {
        // At 35 letters this is too long for a label, which is expected to hold 27 letters and
        // three dots, 30 characters after "Text: ". The second text has no third part in its bwml,
        // so its label ends after the colon.
        const QString long_text = QString(35, QLatin1Char('a'));
        std::unique_ptr<bw_screen> screen(make(record(
            element("bw_object-s1", bwob_shape, "<name>  Box<bwsp>bw_object-t1  </name>")
            + element("bw_object-t1", bwob_text, "<bwml>x<bws>y<bws>" + long_text + "</bwml>")
            + element("bw_object-m1", bwob_menu) + element("bw_object-s2", bwob_shape)
            + element("bw_object-d1", bwob_drag, "<bwml>x<bws>y<bws><bwf>Go<bwb></bwml>")
            + element("bw_object-t2", bwob_text, "<bwml>x<bws>short</bwml>")
            + element("bw_object-f1", bwob_field) + element("bw_object-b1", bwob_button))));
        // (id, label): a name that holds what looks like another id is a label only.
        const QList<std::pair<QString, QString>> expected = {
            {"bw_object-t1", "Text: " + QString(27, QLatin1Char('a')) + "..."},
            {"bw_object-t2", "Text: "},
            {"bw_object-d1", "Drag: Go"},
            {"bw_object-f1", "Field 1"},
            {"bw_object-m1", "Menu 1"},
            {"bw_object-s1", "Box<bwsp>bw_object-t1"},
            {"bw_object-s2", "Shape 2"}};
        QCOMPARE(screen->get_pasteboard_menu_items(), expected);
    }

    void object_menu_entries_data()
    {
        QTest::addColumn<QString>("objects");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QStringList>("data");
        const QString menu = element("bw_object-m1", bwob_menu);
        // With no other menu on the screen there is nothing to copy answers to, so both copy
        // entries are left out.
        QTest::newRow("lone menu") << menu << "bw_object-m1"
                                   << QStringList({"sort_answers", "|", "lock", "|",
                                                   "add_to_results_text"});
        // The number after copy_to counts objects of the same kind from 1. The second menu is the
        // third object on the screen but is still number 2, because the text between them does not
        // count.
        QTest::newRow("two menus")
            << menu + element("bw_object-t", bwob_text) + element("bw_object-m2", bwob_menu)
            << "bw_object-m1"
            << QStringList({"copy_to 2", "copy_all", "sort_answers", "|", "lock", "|",
                            "add_to_results_text"});
        QTest::newRow("drags by place")
            << element("bw_object-d1", bwob_drag) + menu + element("bw_object-d2", bwob_drag)
            << "bw_object-d1"
            << QStringList({"copy_to 2", "copy_all", "|", "ps0", "ps1", "|", "lock", "|",
                            "add_to_results_text"});
        QTest::newRow("text") << element("bw_object-t", bwob_text) << "bw_object-t"
                              << QStringList({"ps0", "ps1", "|", "hide", "lock"});
        // An empty list is expected here, without even a separator.
        QTest::newRow("feedback") << element("bw_object-f", bwob_feedback) << "bw_object-f"
                                  << QStringList();
    }

    void object_menu_entries()
    {
        QFETCH(QString, objects);
        QFETCH(QString, clicked);
        QFETCH(QStringList, data);
        std::unique_ptr<bw_screen> screen(make(record(objects)));
        // Style entries end at the first style without a name. ps0 and ps1 are offered, ps2 has no
        // name, and ps3 is left out although it has one.
        screen->update_style(QString(), "<ps0><name>Body</name></ps0><ps1><name>Head</name></ps1>"
                                        "<ps2></ps2><ps3><name>Lost</name></ps3>");
        bw_object *ob = object_of(*screen, clicked);
        QCOMPARE(data_of(screen->object_menu_entries(ob, ob->object_type)), data);
    }

    // The choices run one after another on the same screen, and later steps depend on what earlier
    // ones changed.
    void menu_choices_queue_their_changes()
    {
        std::unique_ptr<bw_screen> screen(
            make(record(element("bw_object-m1", bwob_menu, "<marks_array>a<q3m>100</marks_array>")
                            + element("bw_object-f1", bwob_field) + element("bw_object-m2", bwob_menu)
                            + element("bw_object-b1", bwob_button) + element("bw_object-m3", bwob_menu),
                        "<results_text_list>bw_object-m1</results_text_list>")));
        // The saved record and the order list are set to match the record, so the screen starts
        // with only the first menu in its results text.
        screen->saved_record.set("results_text_list", QStringLiteral("bw_object-m1"));
        screen->results_text_order = QStringList({"bw_object-m1"});
        QSignalSpy queued(screen.get(), &bw_screen::add_change_to_queue);
        bw_object *m1 = object_of(*screen, "bw_object-m1");

        // The answers go to the other two menus only: the source menu, the field and the button
        // between them get no change.
        QVERIFY(screen->apply_object_menu_choice(m1, bwob_menu, "copy_all"));
        QStringList tags;
        for (const QList<QVariant> &change : queued)
            tags.append(change.at(1).toString() + "=" + change.at(2).toString());
        QCOMPARE(tags, QStringList({"bw_object-m2.marks_array=a<q3m>100",
                                    "bw_object-m3.marks_array=a<q3m>100"}));

        // The spy is cleared before each step so that the counts cover that step alone.
        queued.clear();
        QVERIFY(screen->apply_object_menu_choice(m1, bwob_menu, "lock"));
        QCOMPARE(queued.size(), 1);
        QCOMPARE(queued.at(0).at(1).toString(), QStringLiteral("bw_object-m1.locked"));
        QCOMPARE(queued.at(0).at(2).toString(), QStringLiteral("2"));
        // Choosing lock a second time undoes it: the first choice stores 2, the second 0.
        QVERIFY(screen->apply_object_menu_choice(m1, bwob_menu, "lock"));
        QCOMPARE(m1->record.get_int("locked"), 0);

        queued.clear();
        QVERIFY(screen->apply_object_menu_choice(m1, bwob_menu, "add_to_results_text"));
        QCOMPARE(queued.size(), 1);
        // The first menu was already listed, so the choice brings in the other four answer
        // objects, all in screen order and joined by semicolons. The last value is the order
        // before the change, kept for undo.
        QCOMPARE(queued.at(0),
                 QList<QVariant>({bwid, "results_text_list",
                                  "bw_object-m1;bw_object-f1;bw_object-m2;bw_object-b1;bw_object-m3",
                                  "results_text_list", "bw_object-m1"}));
        QCOMPARE(screen->live_record.get_string("results_text_list").count(';'), 4);

        queued.clear();
        // The return value tells whether the choice was understood, not whether anything changed.
        // A target that is no number gives false, while copying to the third menu gives true with
        // nothing queued.
        QVERIFY(!screen->apply_object_menu_choice(m1, bwob_menu, "copy_to x"));
        QVERIFY(screen->apply_object_menu_choice(m1, bwob_menu, "copy_to 3"));
        QCOMPARE(queued.size(), 0);  // m3 holds the answers already
    }

    // Tries the change through the menu choice and by a direct call, since a read-only screen has
    // to refuse both, and neither may queue anything.
    void read_only_menu_does_nothing()
    {
        std::unique_ptr<bw_screen> screen(make(
            record(element("bw_object-m1", bwob_menu) + element("bw_object-b1", bwob_button)), true));
        QSignalSpy queued(screen.get(), &bw_screen::add_change_to_queue);
        QVERIFY(!screen->apply_object_menu_choice(object_of(*screen, "bw_object-m1"), bwob_menu,
                                                  "add_to_results_text"));
        screen->update_results_text("bw_object-b1", 0);
        QCOMPARE(queued.size(), 0);
    }

    // An author's style name keeps its "&" as text in the object's menu,
    // and gives its entry no keyboard shortcut.
    void menu_entries_keep_an_authors_ampersand()
    {
        std::unique_ptr<bw_screen> screen(make(record(element("bw_object-t", bwob_text))));
        screen->style_settings = "<ps0><name>Head & Foot</name></ps0>";
        QString caption;
        // Stands in for showing the menu: it notes the style entry's caption, then returns null as
        // if the user had closed the menu without choosing.
        bw_dialog_hooks::exec_menu = [&caption](QMenu *menu, const QPoint &) -> QAction * {
            for (QAction *action : menu->actions())
                if (action->data().toString() == "ps0")
                    caption = action->text();
            return nullptr;
        };
        screen->context_menu_slot(object_of(*screen, "bw_object-t"), bwob_text, QPoint());
        // Qt reads a single "&" in an action's text as the mark of a shortcut letter and shows
        // "&&" as one plain "&", so the name has to be doubled.
        QCOMPARE(caption, QString("Head && Foot"));
        QVERIFY(QKeySequence::mnemonic(caption).isEmpty());
    }

    void menus_run_through_the_hook()
    {
        std::unique_ptr<bw_screen> screen(make(record(element("bw_object-t", bwob_text))));
        QString wanted = "hide";
        // Picks the entry whose data equals the wanted string. That string is captured by
        // reference, so assigning to it steers each later menu without installing the hook again.
        bw_dialog_hooks::exec_menu = [&wanted](QMenu *menu, const QPoint &) -> QAction * {
            for (QAction *action : menu->actions())
                if (action->data().toString() == wanted)
                    return action;
            return nullptr;
        };
        bw_object *text = object_of(*screen, "bw_object-t");
        screen->context_menu_slot(text, bwob_text, QPoint());
        QCOMPARE(text->record.get_int("hidden"), 2);

        QSignalSpy zoomed(screen.get(), &bw_screen::zoom);
        wanted = "zoom_fit";
        screen->show_screen_context_menu(QPoint());
        wanted = "zoom_out";
        screen->show_screen_context_menu(QPoint());
        // No entry has this data, so the hook returns null and the screen must not zoom. That is
        // why three menus give only two signals.
        wanted = "nothing";
        screen->show_screen_context_menu(QPoint());
        QCOMPARE(zoomed.size(), 2);
        QCOMPARE(zoomed.at(0).at(0).value<e_scale_type>(), sc_fit);
        QCOMPARE(zoomed.at(1).at(0).value<e_scale_type>(), sc_zoom_out);
    }

    // The rows start from the order a, b, a, gone. Position -1 takes an object out, 0 puts it
    // first, and a position past the end puts it last.
    void results_text_order_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("order");
        QTest::newRow("left out") << "bw_object-a" << -1 << "bw_object-b";
        QTest::newRow("first") << "bw_object-c" << 0 << "bw_object-c;bw_object-a;bw_object-b";
        QTest::newRow("past the end") << "bw_object-c" << 9 << "bw_object-a;bw_object-b;bw_object-c";
    }

    void results_text_order()
    {
        QFETCH(QString, id);
        QFETCH(int, position);
        QFETCH(QString, order);
        std::unique_ptr<bw_screen> screen(make(record(
            element("bw_object-a", bwob_button) + element("bw_object-b", bwob_button)
                + element("bw_object-c", bwob_button),
            "<results_text_list>bw_object-a;bw_object-b;bw_object-a</results_text_list>")));
        // This id belongs to no object on the screen. The expected orders show that such ids are
        // dropped on the next change, and that the second "a" is dropped as well.
        screen->results_text_order.append("bw_object-gone");
        // The saved value is made different from the current order, so the undo check below can
        // tell which of the two was used.
        screen->saved_record.set("results_text_list", QStringLiteral("saved"));
        QSignalSpy queued(screen.get(), &bw_screen::add_change_to_queue);
        screen->update_results_text(id, position);
        QCOMPARE(screen->results_text_order.join(';'), order);
        QCOMPARE(queued.size(), 1);
        QCOMPARE(queued.at(0).at(2).toString(), order);
        // The undo value is the order before this change, not the stored one.
        QCOMPARE(queued.at(0).at(4).toString(),
                 QStringLiteral("bw_object-a;bw_object-b;bw_object-a;bw_object-gone"));
        QCOMPARE(screen->live_record.get_string("results_text_list"), order);
    }
};

// The class is declared in a source file, so its moc output has to be included after it, or the
// meta-object code Q_OBJECT calls for would be missing at link time.
BW_TEST_MAIN(test_bw_screen_clipboard)
#include "test_bw_screen_clipboard.moc"

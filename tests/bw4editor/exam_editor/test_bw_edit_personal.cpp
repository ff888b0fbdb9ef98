/*
 * The tests drive a bw_connect and a bw_edit in one process: the connection makes and stores an
 * exam, and the editor reads its tables and shows its first screen. In the tests that change an
 * exam, commands leave the editor by call_to_connection_signal, pass into the connection's send,
 * and the resulting changes return by data_change_signal into update_data. An exam has to exist
 * before an editor opens on it, and the connection has to outlive the editor that uses its tables.
 * The last test starts itself again as a child process that dies half way, then compares the table
 * on disk before and after the next start.
 */
#include <QSignalSpy>
#include <QTreeWidget>
#include "bw_test_main.h"

#include <memory>

#include <csignal>

#include "bw4editor/connection/bw_connect.h"
#include "bw4editor/scene/bw_graphics_picture_item.h"
#include "bw_test.h"
#include "bw_test_pictures.h"
#include "edit_fixture.h"

using bw_test::images_in;
using bw_test::noise_png;

// A content made in the personal database opens in the exam editor, as the
// content page will open it there.
class test_bw_edit_personal : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs each private slot as a test of its own. Each one makes its own home and exam,
    // so none relies on what another left behind.
    void a_new_content_opens_in_the_editor();
    void objects_added_and_saved_are_there_when_opened_again();
    void an_exam_holds_each_picture_once_and_gives_it_whole();
    void a_duplicate_killed_half_way_leaves_no_screen_unlisted();
};

void test_bw_edit_personal::a_new_content_opens_in_the_editor()
{
    // Declared before the connection, so it is destroyed after it: the connection works in a
    // folder of this home.
    bw_test::fresh_home home;
    std::unique_ptr<bw_connect> connection(
        new bw_connect(nullptr, QStringLiteral("<connection_id>local_id</connection_id>"), 0,
                       home.data_folder(), QString()));
    QVERIFY(connection->content_edit);
    QStringList created;
    connect(connection.get(), &bw_connect::data_change_signal, this,
            [&](QStringList, QStringList records) { created << records; });
    // The checks below run no event loop, so the report must have reached the handler by the time
    // send returns.
    connection->send(QStringLiteral("<cmd>editor_new_content</cmd><new_content><name>Quiz</name>"
                                    "<cuid>Q1</cuid><first_bw_screen><screen_id>Start</screen_id>"
                                    "</first_bw_screen></new_content>"),
                     20000);
    QVERIFY(!created.isEmpty());
    // The exam's own record is expected as the first one reported; its bwid is the key into
    // content_records.
    const QString content_id = bw_string(created.first()).get_string(QStringLiteral("bwid"));
    const QString record = connection->content_records->get_record(content_id);
    QVERIFY(!record.isEmpty());

    bw_edit editor(nullptr, edit_fixture::spec, QString());
    editor.live = false;
    editor.data_path = connection->database_cache.database_folder;
    // The editor is handed the connection's own content_edit table, so it finds the first screen
    // where the command stored it.
    editor.update_settings(ut_super_user, QStringLiteral("<bwid>u1</bwid>"), QString(),
                           connection->content_edit,
                           {bw_edit_keys::special_template, content_id});
    editor.display_versions_and_questions(record);

    QCOMPARE(editor.content_id, content_id);
    QTreeWidgetItem *top = editor.tree->topLevelItem(0);
    QVERIFY(top);
    // The exam is the top item of the tree and its screens are the children, here the single one
    // named Start.
    QCOMPARE(top->childCount(), 1);
    QCOMPARE(top->child(0)->text(0), QStringLiteral("Start"));
    QCOMPARE(editor.versions.size(), 1);
    QCOMPARE(editor.versions[0].screens.size(), 1);
    // With one screen, screen_list is just that screen's id with no comma, so it can be compared
    // as it is.
    QCOMPARE(editor.versions[0].screens[0]->screen_bwid,
             bw_string(record).get_string(QStringLiteral("screen_list")));
    QVERIFY(!editor.filling);

    // Changing the tree's current item is enough, with no click: it must select the screen and
    // bring the layout tab to the front.
    editor.tree->setCurrentItem(top->child(0));
    QVERIFY(editor.versions[0].screens[0]->is_selected);
    QCOMPARE(editor.tab_widget->currentWidget(), editor.layout_tab.data());
}

namespace {
// Added to the fixture's spec for create_text_area and create_select_button. Their otype values, 1
// and 4, are what object_kinds reports once both objects are made.
const QString object_templates = QStringLiteral(
    "<new_text_area_template><otype>1</otype><position><left>10</left><top>10</top>"
    "<width>200</width><height>40</height></position></new_text_area_template>"
    "<new_select_template><otype>4</otype><position><left>10</left><top>80</top>"
    "<width>120</width><height>30</height></position></new_select_template>");

// An editor on the personal database's content, wired as the content page wires it,
// showing its first screen on the layout tab.
std::unique_ptr<bw_edit> open_content(bw_connect &connection, const QString &content_id)
{
    std::unique_ptr<bw_edit> editor(
        new bw_edit(nullptr, edit_fixture::spec + object_templates, QString()));
    editor->live = false;
    editor->data_path = connection.database_cache.database_folder;
    // Both links are made before the exam is displayed. Each names its receiver as context, so Qt
    // drops it when the editor goes, and one connection can serve a second editor later.
    QObject::connect(editor.get(), &bw_edit::call_to_connection_signal, &connection,
                     [&connection](QString msg, int timeout) { connection.send(msg, timeout); });
    bw_edit *raw = editor.get();
    QObject::connect(&connection, &bw_connect::data_change_signal, raw,
                     [raw](QStringList tables, QStringList records) {
                         // The two lists run in parallel, table name beside record, and the loop
                         // stops at the shorter. Reports on other tables, such as content_records,
                         // are not passed to the editor.
                         for (int i = 0; i < tables.size() && i < records.size(); ++i)
                             if (tables.at(i) == QLatin1String("content_edit"))
                                 raw->update_data(records.at(i));
                     });
    editor->update_settings(ut_super_user, QStringLiteral("<bwid>u1</bwid>"), QString(),
                            connection.content_edit, {bw_edit_keys::special_template, content_id});
    editor->display_versions_and_questions(connection.content_records->get_record(content_id));
    // The exam must have at least one screen. Making it current is what lets callers get it from
    // shown_screen.
    editor->tree->setCurrentItem(editor->tree->topLevelItem(0)->child(0));
    return editor;
}

// Gives the otype of each living object in the screen's own order, so a comparison with {1, 4}
// checks the order as well as the kinds. Pointers whose object was deleted are skipped.
QList<int> object_kinds(bw_screen *screen)
{
    QList<int> kinds;
    for (const QPointer<bw_object> &ob : screen->objects)
        if (ob)
            kinds << int(ob->object_type);
    return kinds;
}
}  // namespace

void test_bw_edit_personal::objects_added_and_saved_are_there_when_opened_again()
{
    bw_test::fresh_home home;
    bw_connect connection(nullptr, QStringLiteral("<connection_id>local_id</connection_id>"), 0,
                          home.data_folder(), QString());
    QString content_id;
    connect(&connection, &bw_connect::data_change_signal, this,
            [&](QStringList tables, QStringList records) {
                // Only the first report on content_records sets the id; later ones find it filled
                // and leave it alone.
                if (content_id.isEmpty() && tables.value(0) == QLatin1String("content_records"))
                    content_id = bw_string(records.first()).get_string(QStringLiteral("bwid"));
            });
    connection.send(QStringLiteral("<cmd>editor_new_content</cmd><new_content><name>Quiz</name>"
                                   "<cuid>Q1</cuid><first_bw_screen><screen_id>Start</screen_id>"
                                   "</first_bw_screen></new_content>"),
                    20000);
    QVERIFY(!content_id.isEmpty());

    {
        // The block destroys this editor before the next one opens, so the second can show only
        // what the database kept.
        std::unique_ptr<bw_edit> editor = open_content(connection, content_id);
        bw_screen *screen = editor->shown_screen();
        QVERIFY(screen);
        // Called by name through the meta-object, which returns false when no such method exists,
        // so a renamed slot fails here at run time, not in the compiler.
        QVERIFY(QMetaObject::invokeMethod(editor.get(), "create_text_area"));
        QVERIFY(QMetaObject::invokeMethod(editor.get(), "create_select_button"));
        QCOMPARE(object_kinds(screen), QList<int>({1, 4}));
        // The first call has changes to send and returns true. The same call below returns false,
        // because the database's report has made the saved record equal to the live one.
        QVERIFY(editor->check_for_save(false));
        QVERIFY(editor->change_queue.isEmpty());
        // The database's report came back into the screen's saved record.
        QCOMPARE(screen->saved_record.get_string(QStringLiteral("object_list")),
                 screen->live_record.get_string(QStringLiteral("object_list")));
        QVERIFY(!editor->check_for_save(false));
    }

    std::unique_ptr<bw_edit> again = open_content(connection, content_id);
    bw_screen *screen = again->shown_screen();
    QVERIFY(screen);
    QCOMPARE(object_kinds(screen), QList<int>({1, 4}));
}

namespace {
// A new exam in the personal database, with its first screen: its id.
QString new_exam(bw_connect &connection)
{
    // Stays empty if no report on content_records arrives during send, which is why callers check
    // the result.
    QString content_id;
    const QMetaObject::Connection heard = QObject::connect(
        &connection, &bw_connect::data_change_signal, [&](QStringList tables, QStringList records) {
            if (content_id.isEmpty() && tables.value(0) == QLatin1String("content_records"))
                content_id = bw_string(records.first()).get_string(QStringLiteral("bwid"));
        });
    connection.send(QStringLiteral("<cmd>editor_new_content</cmd><new_content><name>Quiz</name><cuid>Q1</cuid>"
                                   "<first_bw_screen><screen_id>Start</screen_id></first_bw_screen></new_content>"),
                    20000);
    // The handler holds a reference to the local content_id, so it must be cut off before the
    // function returns; a later report would otherwise write to a dead variable.
    QObject::disconnect(heard);
    return content_id;
}

QString picture_object(const QString &id, int left, const QByteArray &png)
{
    // Each arg call fills the lowest marker left: the id goes into both the opening and closing
    // tag, then left, then the Base64. With "bw_object-p1" and 10 the result starts with
    // <bw_object-p1> and has <left>10</left>.
    return QStringLiteral("<%1><otype>3</otype><style>0</style><position><left>%2</left><top>10</top><width>50</width>"
                          "<height>50</height></position><image>%3</image></%1>")
        .arg(id)
        .arg(left)
        .arg(QString::fromLatin1(png.toBase64()));
}

}  // namespace

// An exam of pictures: the editor holds each picture once, as its bytes,
// however many screens and objects show it; whatever it sends to the
// database carries each picture whole, as it came.
void test_bw_edit_personal::an_exam_holds_each_picture_once_and_gives_it_whole()
{
    bw_test::fresh_home home;
    bw_connect connection(nullptr, QStringLiteral("<connection_id>local_id</connection_id>"), 0,
                          home.data_folder(), QString());
    const QString content_id = new_exam(connection);
    QVERIFY(!content_id.isEmpty());
    // One picture shown twice, another once.
    const QByteArray first = noise_png(80, 1), second = noise_png(60, 2);
    const QString screen_id = bw_string(connection.content_records->get_record(content_id)).get_string("screen_list");
    bw_string screen(connection.content_edit->get_record(screen_id));
    // Written straight to the table before an editor exists, so the editor meets these pictures on
    // loading. p1 and p3 share the 80 wide picture; p2 has the 60 wide one.
    screen.set(QStringLiteral("object_list"), picture_object("bw_object-p1", 10, first)
                                                  + picture_object("bw_object-p2", 100, second)
                                                  + picture_object("bw_object-p3", 200, first));
    QVERIFY(!connection.content_edit->amend_record(screen.text).isEmpty());
    // The Base64 in object order: first, second, first again. Index 1 is therefore p2's picture,
    // and the whole list is the measure for what is sent and stored later.
    const QStringList stored = images_in(screen.text);

    std::unique_ptr<bw_edit> editor = open_content(connection, content_id);
    bw_screen *shown = editor->shown_screen();
    QVERIFY(shown);
    QCOMPARE(editor->pictures.count(), 2);
    // Counts the PNG bytes, not the longer Base64, and counts the picture shared by p1 and p3
    // once.
    QCOMPARE(editor->pictures.held_bytes(), qint64(first.size() + second.size()));
    // No record holds a picture's Base64: each names its picture, held once.
    for (const QString &text : {shown->saved_record.text, shown->live_record.text})
        QVERIFY(!text.contains(stored.first()) && !text.contains(stored.at(1)));
    QCOMPARE(shown->objects.size(), 3);
    for (const QPointer<bw_object> &object : shown->objects) {
        QVERIFY(object->record.text.size() < 1000);
        QVERIFY(object->edit_picture_item);
        // The width tells which picture an object shows: 60 for p2, 80 for the two that share the
        // first.
        QCOMPARE(object->edit_picture_item->source_image.width(), object->object_id == "bw_object-p2" ? 60 : 80);
    }
    QCOMPARE(bw_picture_store::bytes(&editor->pictures, shown->objects.at(0)->record.get_string("image")).constData(),
             bw_picture_store::bytes(&editor->pictures, shown->objects.at(2)->record.get_string("image")).constData());

    // A station's notice of a picture of this exam is held as the others; one
    // of another exam's screen is no picture of the editor's.
    const QByteArray third = noise_png(70, 3);
    // The notice names the changed path, bw_object-p2.image, and carries the new value nested
    // under the same tags. It goes to the editor alone, so the database still has the 60 wide
    // picture.
    editor->update_data(QStringLiteral("<bwid>%1</bwid><tags_changed><tag>bw_object-p2.image</tag></tags_changed>"
                                       "<data_changed><bw_object-p2><image>%2</image></bw_object-p2></data_changed>")
                            .arg(screen_id, QString::fromLatin1(third.toBase64())));
    editor->update_data(QStringLiteral("<bwid>screen-elsewhere</bwid><tags_changed><tag>object_list</tag></tags_changed>"
                                       "<data_changed><object_list>%1</object_list></data_changed>")
                            .arg(picture_object("bw_object-e1", 10, noise_png(50, 4))));
    // The first, second and third pictures. The second still counts although p2 now shows the
    // third, and the one for screen-elsewhere was not taken in.
    QCOMPARE(editor->pictures.count(), 3);
    QCOMPARE(shown->objects.at(1)->edit_picture_item->source_image.width(), 70);
    QVERIFY(shown->saved_record.text.size() < 2000);
    // Puts p2's stored picture back, so that what the editor sends next can be compared with
    // stored.
    editor->update_data(QStringLiteral("<bwid>%1</bwid><tags_changed><tag>bw_object-p2.image</tag></tags_changed>"
                                       "<data_changed><bw_object-p2><image>%2</image></bw_object-p2></data_changed>")
                            .arg(screen_id, stored.at(1)));
    QCOMPARE(shown->objects.at(1)->edit_picture_item->source_image.width(), 60);

    // A save of the screen's objects, and a duplicate of the screen: the
    // database gets every picture as it came.
    QSignalSpy sent(editor.get(), &bw_edit::call_to_connection_signal);
    // Gives the save something to send. A text area has no image, so the list of pictures in the
    // message stays the same.
    QVERIFY(QMetaObject::invokeMethod(editor.get(), "create_text_area"));
    QVERIFY(editor->check_for_save(false));
    editor->tree->topLevelItem(0)->child(0)->setSelected(true);
    QVERIFY(QMetaObject::invokeMethod(editor.get(), "duplicate_screen", Q_ARG(QString, QString()), Q_ARG(int, 0)));
    // The copy may appear only after events are handled, so this waits for it. By then the spy,
    // made after the notices, holds two messages: the save and the duplicate.
    QTRY_COMPARE(editor->tree->topLevelItem(0)->childCount(), 2);
    QCOMPARE(sent.size(), 2);
    for (const QList<QVariant> &message : sent)
        QCOMPARE(images_in(message.at(0).toString()), stored);
    // The tree item's id is the key of the copy's record in content_edit. The cast relies on the
    // tree's screens being bw_tree_item objects.
    const auto *copy = static_cast<bw_tree_item *>(editor->tree->topLevelItem(0)->child(1));
    const bw_string copied(connection.content_edit->get_record(copy->id));
    QCOMPARE(images_in(copied.text), stored);
    QCOMPARE(images_in(connection.content_edit->get_record(screen_id)), stored);
    // The copy's objects get ids of their own, while the pictures keep their content and order.
    QVERIFY(!copied.text.contains(QStringLiteral("bw_object-p1")));
    // The copy's pictures are the ones held.
    QCOMPARE(editor->pictures.count(), 3);

    // Opened again, the exam shows its pictures from what the database kept.
    editor.reset();
    // The first editor is gone, so its store cannot help. Two pictures are held, not three,
    // because the third came only by notice and was never saved.
    std::unique_ptr<bw_edit> again = open_content(connection, content_id);
    QVERIFY(again->shown_screen());
    QCOMPARE(again->pictures.count(), 2);
    QCOMPARE(again->shown_screen()->objects.at(1)->edit_picture_item->source_image.width(), 60);
}




namespace {
// Start of the child's mode string; the exam's id follows it, and the child cuts the prefix off to
// get the id.
const QString killed_duplicate = QStringLiteral("killed_duplicate|");

// The screens of the exam in the table, read by the table store alone.
QStringList screens_of(const QString &folder, const QString &content_id)
{
    // Opened by path without a bw_connect, because starting a connection is what removes unlisted
    // screens and would change the very count being taken.
    bw_table table(nullptr, folder + QStringLiteral("content_edit"), 100, QStringLiteral("screen"), et_encrypted);
    QStringList found;
    for (qint64 row = 0; row < table.max_records; ++row) {
        const bw_string record(table.get_record_at(row));
        if (record.get_string(QStringLiteral("content_id")) == content_id)
            found << record.get_string(QStringLiteral("bwid"));
    }
    // Sorted so that two readings compare equal whatever rows the records are in.
    found.sort();
    return found;
}
}  // namespace

// An author duplicates every screen of an exam of the personal database,
// and the editor is killed once two of the three copies are made, before
// the exam lists them. At the next start the copies no exam lists are gone,
// told in the log; the exam and its screens are as they were.
void test_bw_edit_personal::a_duplicate_killed_half_way_leaves_no_screen_unlisted()
{
    // The child runs this same function and leaves by this branch. It takes the existing user data
    // folder, not a fresh home, since the exam to duplicate is already there.
    if (bw_test::child_mode().startsWith(killed_duplicate)) {
        bw_connect connection(nullptr, QStringLiteral("<connection_id>local_id</connection_id>"), 0,
                              bw_string::user_data_folder(), QString());
        std::unique_ptr<bw_edit> editor = open_content(connection, bw_test::child_mode().mid(killed_duplicate.size()));
        QTreeWidgetItem *top = editor->tree->topLevelItem(0);
        for (int i = 0; i < top->childCount(); ++i)
            top->child(i)->setSelected(true);
        int made = 0;
        connect(&connection, &bw_connect::data_change_signal, this, [&made](QStringList tables, QStringList records) {
            // Counts only reports of newly created screens. With three screens selected, the
            // second report ends the process before the exam's list is written; SIGKILL cannot be
            // caught, so no destructor or later write runs.
            if (tables.value(0) == QLatin1String("content_edit") && records.value(0).contains(QStringLiteral("<tag>create</tag>"))
                && ++made == 2)
                std::raise(SIGKILL);
        });
        QVERIFY(QMetaObject::invokeMethod(editor.get(), "duplicate_screen", Q_ARG(QString, QString()), Q_ARG(int, 0)));
        // Reached only if the kill has not happened yet. If two copies never come, the child fails
        // and exits normally, which the parent's check for CrashExit then catches.
        QVERIFY(bw_test::wait_until([&made] { return made >= 2; }));
        return;
    }
    bw_test::fresh_home home;
    home.create_editor_log();
    QString content_id;
    QString folder;
    {
        // The block closes this connection before the child opens the same tables. The id and the
        // folder are kept outside it for the later readings.
        bw_connect connection(nullptr, QStringLiteral("<connection_id>local_id</connection_id>"), 0, home.data_folder(),
                              QString());
        content_id = new_exam(connection);
        QVERIFY(!content_id.isEmpty());
        folder = connection.database_cache.database_folder;
        // Two more screens, listed by the exam.
        bw_string exam(connection.content_records->get_record(content_id));
        QStringList listed{exam.get_string(QStringLiteral("screen_list"))};
        for (const QString &name : {QStringLiteral("Middle"), QStringLiteral("End")}) {
            // amend_record returns the id of the stored record, or an empty string on failure;
            // these ids make up the comma-separated screen_list.
            listed << connection.content_edit->amend_record(edit_fixture::screen(QStringLiteral("screen-") + name, content_id, name));
            QVERIFY(!listed.last().isEmpty());
        }
        exam.set(QStringLiteral("screen_list"), listed.join(QLatin1Char(',')));
        QVERIFY(!connection.content_records->amend_record(exam.text).isEmpty());
    }
    const QStringList before = screens_of(folder, content_id);
    QCOMPARE(before.size(), 3);
    // The last argument limits the child to this test. It is a plain string, so it has to be
    // changed along with the function's name.
    const bw_test::child_result child =
        bw_test::run_child(killed_duplicate + content_id, 120000, {QStringLiteral("a_duplicate_killed_half_way_leaves_no_screen_unlisted")});
    QVERIFY2(child.status == QProcess::CrashExit, child.output.constData());
    // Killed with two copies in the table and none listed.
    QCOMPARE(screens_of(folder, content_id).size(), 5);

    // The start under test: opening the connection alone must remove the two copies, leaving 3 of
    // the 5 screens.
    bw_connect started(nullptr, QStringLiteral("<connection_id>local_id</connection_id>"), 0, home.data_folder(), QString());
    QVERIFY(started.content_edit);
    const QStringList listed = bw_string(started.content_records->get_record(content_id))
                                   .get_string(QStringLiteral("screen_list"))
                                   .split(QLatin1Char(','));
    QStringList sorted = listed;
    sorted.sort();
    QCOMPARE(sorted, before);
    // Comes before the table is opened again by its path; the check that follows expects all three
    // records still on disk.
    started.remove_table(QStringLiteral("all"));
    QCOMPARE(screens_of(folder, content_id), before);
    // One log line for each copy removed, found by its wording, so a change to that message has to
    // be made here too.
    QCOMPARE(home.read_editor_log().count(QStringLiteral("was removed")), 2);
}

// The class is declared in a .cpp file, so the code moc generates for Q_OBJECT is included below.
BW_TEST_MAIN(test_bw_edit_personal)
#include "test_bw_edit_personal.moc"

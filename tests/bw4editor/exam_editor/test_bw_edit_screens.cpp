/*
 * Exercises how the editor names, creates, deletes and saves the screens of an exam. Most tests
 * load fixture records through show, trigger a menu action or invoke a slot by name, then read the
 * emitted signals, the change queue and the tree. Creating a screen takes several steps: a message
 * goes out, the test plays the station by answering through update_data or
 * screen_creation_refused, and the changed screen list is queued later from the event loop. The
 * renewal of object ids is tested directly on record text, without an editor.
 */
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include "bw_test_main.h"

#include "bw_test.h"
#include "bw_test_questions.h"
#include "edit_fixture.h"
#include "bw4editor/widgets/bw_dialog_hooks.h"

using edit_fixture::content;
using edit_fixture::screen;

namespace {

// The menu and message checks compare against these label texts, so a label changed here must
// change there too. Both sizes the templates use are in default_value_list.
const QString screens_spec = edit_fixture::spec
                             + QStringLiteral(
                                 "<ob_screen><create_blank>Blank</create_blank><duplicate>Duplicate</duplicate>"
                                 "<other_sizes>Other sizes</other_sizes><save_template>Save</save_template>"
                                 "<delete>Delete</delete><template_angle_brackets_warning>no brackets"
                                 "</template_angle_brackets_warning></ob_screen><ob_edit><copy>copy</copy></ob_edit>"
                                 "<cannot_delete_screen>Keep one</cannot_delete_screen>"
                                 "<delete_screen_warning>Delete?</delete_screen_warning>"
                                 "<blank_screen_template><screen_id></screen_id><object_list></object_list>"
                                 "</blank_screen_template>"
                                 "<screen_size><default_value_list>800x600,1024x768</default_value_list></screen_size>");

// The name goes into bwid while screen_id is T in every template, so a menu or a lookup that went
// by screen_id would fail the tests.
QString a_template(const QString &name, const QString &size, const QString &more = QString())
{
    return QStringLiteral("<bwid>%1</bwid><content_id>bw_special_template</content_id><screen_id>T</screen_id>"
                          "<template_screen_size>%2</template_screen_size>%3")
        .arg(name, size, more);
}

// A separator is written as a bar, so that one comparison checks the order of the entries and
// where the groups divide. A submenu appears under its title.
QStringList texts(const QList<QAction *> &actions)
{
    QStringList list;
    for (QAction *a : actions)
        list << (a->isSeparator() ? QStringLiteral("|") : a->text());
    return list;
}

}  // namespace

class test_bw_edit_screens : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void unique_screen_ids_data();
    void unique_screen_ids();
    void screen_menu();
    void save_template_entry_by_user_type();
    void create_from_a_template();
    void a_screen_not_made_is_named_in_no_list_data();
    void a_screen_not_made_is_named_in_no_list();
    void a_template_is_known_by_its_own_id();
    void delete_keeps_one_screen();
    void an_undo_brings_back_no_deleted_screen();
    void renew_stops_at_an_empty_object();
    void renew_takes_ids_whole_data();
    void renew_takes_ids_whole();
    void save_as_template_data();
    void save_as_template();

private:
    // Owned by the fixture: home is made in init, the other two in show, and cleanup deletes them
    // after each test function or data row.
    bw_test::fresh_home *home = nullptr;
    edit_fixture::table *table = nullptr;
    bw_edit *editor = nullptr;
    void show(const QStringList &rows, const QString &record, int type = ut_super_user);
};

void test_bw_edit_screens::init()
{
    home = new bw_test::fresh_home;
}

void test_bw_edit_screens::cleanup()
{
    // The editor goes first, as it was set up with the table's store, and home goes last. Tests
    // that never call show arrive here with a null editor and table, and deleting null does
    // nothing. Both are reset so that the next cleanup does not delete them again.
    delete editor;
    editor = nullptr;
    delete table;
    table = nullptr;
    delete home;
}

// Meant to be called once in a test, since it overwrites table and editor without deleting earlier
// ones. Settings come before the record, so that the content is displayed with the user type and
// store in place.
void test_bw_edit_screens::show(const QStringList &rows, const QString &record, int type)
{
    table = new edit_fixture::table(rows);
    editor = new bw_edit(nullptr, screens_spec, QString());
    editor->update_settings(e_user_type(type), QStringLiteral("<bwid>u1</bwid>"), QStringLiteral("<x></x>"),
                            table->store, {bw_edit_keys::special_template, QStringLiteral("c1")});
    editor->display_versions_and_questions(record);
    // create_screen_menu hangs its menu on this button, so it must exist before that call. The
    // editor is its parent and deletes it.
    editor->screen_button = new QPushButton(editor);
}

void test_bw_edit_screens::unique_screen_ids_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<bool>("skip_own");
    QTest::addColumn<QString>("found");
    // With no name wanted the result is a three-digit number not yet taken: 001, 002, 004 gives
    // 003. Names that are not numbers still matter, as a and b give 002, not 001.
    QTest::newRow("next after three") << QStringList{"001", "002", "003"} << "" << false << "004";
    QTest::newRow("a gap") << QStringList{"001", "002", "004"} << "" << false << "003";
    QTest::newRow("leading zeros") << QStringList{"a", "b"} << "" << false << "002";
    QTest::newRow("wanted and free") << QStringList{"001", "002"} << "Intro" << false << "Intro";
    QTest::newRow("wanted and taken") << QStringList{"Intro", "002"} << "Intro" << false << "Intro copy";
    // A copy of a copy is numbered, never "Intro copy copy".
    QTest::newRow("its copy taken too") << QStringList{"Intro", "Intro copy"} << "Intro" << false << "Intro copy 2";
    QTest::newRow("a copy copied") << QStringList{"Intro", "Intro copy"} << "Intro copy" << false << "Intro copy 2";
    QTest::newRow("a numbered copy copied") << QStringList{"Intro", "Intro copy", "Intro copy 2"} << "Intro copy 2" << false
                                            << "Intro copy 3";
    // Only a number after the word copy is counted up. The 2 in Part 2 belongs to the name, so the
    // result is Part 2 copy and not Part 3.
    QTest::newRow("a number of the name's own") << QStringList{"Part 2", "003"} << "Part 2" << false << "Part 2 copy";
    QTest::newRow("its own id is skipped") << QStringList{"Intro", "002"} << "Intro" << true << "Intro";
}

void test_bw_edit_screens::unique_screen_ids()
{
    QFETCH(QStringList, ids);
    QFETCH(QString, wanted);
    QFETCH(bool, skip_own);
    QFETCH(QString, found);
    QStringList rows;
    QStringList list;
    // For three ids the rows come out as s2, s1, s0, while prepending makes the list s0,s1,s2. So
    // bwid s0 carries the first id, s1 the second and s2 the third.
    for (int i = 0; i < ids.size(); ++i) {
        // Rows come newest first into the version, so list them in reverse.
        const QString bwid = QStringLiteral("s%1").arg(ids.size() - 1 - i);
        rows << screen(bwid, "c1", ids.at(ids.size() - 1 - i));
        list.prepend(bwid);
    }
    show(rows, content("c1", list.join(QLatin1Char(','))));
    // If a row failed to load, its name would be free and the result below could be right for the
    // wrong reason.
    QCOMPARE(editor->versions.first().screens.size(), ids.size());
    // An index into the version's screens, with -1 for none. The loop does not run unless the row
    // asks for the skip; then the screen already called Intro is passed over, and Intro counts as
    // free.
    int skip = -1;
    const QList<QPointer<bw_screen>> &screens = editor->versions.first().screens;
    for (int i = 0; skip_own && i < screens.size(); ++i) {
        if (screens.at(i)->saved_record.get_string(QStringLiteral("screen_id")) == wanted)
            skip = i;
    }
    QCOMPARE(editor->get_unique_screen_id(wanted, skip), found);
}

void test_bw_edit_screens::screen_menu()
{
    // The templates are given out of order, one in another size and one with status -1. The menu
    // must sort them by name, move Big under Other sizes and leave Gone out.
    show({screen("s1", "c1", "001"), a_template("Quiz page", "800x600"), a_template("Big", "1024x768"),
          a_template("Alpha", "800x600"), a_template("Gone", "800x600", "<status>-1</status>")},
         content("c1", "s1"));
    editor->create_screen_menu();
    QMenu *menu = editor->screen_button->menu();
    QVERIFY(menu);
    QCOMPARE(texts(menu->actions()),
             QStringList({"Blank", "Duplicate", "|", "Alpha", "Quiz page", "Other sizes", "|", "Save", "|", "Delete"}));
    // Index 5 is Other sizes, counting the separator after Duplicate as index 2.
    QCOMPARE(texts(menu->actions().at(5)->menu()->actions()), QStringList({"Big"}));
    // The stored list holds the templates of both sizes, Alpha, Big and Quiz page, but neither the
    // deleted one nor the ordinary screen s1.
    QCOMPARE(editor->screen_templates.size(), 3);
    QVERIFY(editor->screen_templates.first().startsWith(QStringLiteral("<bwid>Alpha</bwid>")));
}

void test_bw_edit_screens::save_template_entry_by_user_type()
{
    show({screen("s1", "c1", "001")}, content("c1", "s1"), ut_learning_manager);
    editor->create_screen_menu();
    // Without the right to save templates, the Save entry goes together with one separator,
    // leaving two of the three. They stand side by side because there are no templates to list
    // between them.
    QCOMPARE(texts(editor->screen_button->menu()->actions()), QStringList({"Blank", "Duplicate", "|", "|", "Delete"}));
}

void test_bw_edit_screens::create_from_a_template()
{
    // groups_list refers to both objects by id, so it shows whether references are renewed along
    // with the objects they point to.
    const QString objects = QStringLiteral("<object_list><bw_object-a><otype>1</otype></bw_object-a>\n"
                                           "<bw_object-b><otype>2</otype></bw_object-b></object_list>"
                                           "<groups_list>bw_object-a,bw_object-b</groups_list>");
    show({screen("s1", "c1", "001"), screen("s2", "c1", "002"), a_template("Quiz page", "800x600", objects)},
         content("c1", "s1,s2"));
    editor->create_screen_menu();
    QSignalSpy sent(editor, &bw_edit::call_to_connection_signal);
    QSignalSpy queued(editor, &bw_edit::add_change_to_content_record_queue);
    QSignalSpy saves(editor, &bw_edit::check_for_content_save);
    // Index 3 is the first template, after Blank, Duplicate and a separator.
    editor->screen_button->menu()->actions().at(3)->trigger();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.at(0).at(1).toInt(), 20000);
    const QString message = sent.at(0).at(0).toString();
    QVERIFY(message.startsWith(QStringLiteral("<cmd>editor_c_edit_create_screen</cmd><bwid>screen-")));
    const bw_string m(message);
    const QString id = m.get_string(QStringLiteral("bwid"));
    const bw_string record(m.get_string(QStringLiteral("new_screen_data")));
    // The same new id must stand in the message and inside the record, as the answer below is
    // matched to the request by it.
    QCOMPARE(record.get_string(QStringLiteral("bwid")), id);
    QCOMPARE(record.get_string(QStringLiteral("content_id")), QStringLiteral("c1"));
    // The template's own T is not kept: with 001 and 002 taken, the new screen becomes 003. The
    // template's size tag is dropped as well.
    QCOMPARE(record.get_string(QStringLiteral("screen_id")), QStringLiteral("003"));
    QVERIFY(!record.text.contains(QStringLiteral("template_screen_size")));
    // A fresh id may begin with the old one's letter: compare whole tags.
    QVERIFY(!record.text.contains(QStringLiteral("bw_object-a>")));
    QVERIFY(!record.text.contains(QStringLiteral("bw_object-b>")));
    const QStringList lines = record.get_string(QStringLiteral("object_list")).split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    // get_string_part_tag is given the start of a tag and writes the whole tag it finds back into
    // the variable, so first and second end up holding the fresh ids.
    QString first = QStringLiteral("bw_object");
    bw_string(lines.at(0)).get_string_part_tag(first);
    QString second = QStringLiteral("bw_object");
    bw_string(lines.at(1)).get_string_part_tag(second);
    QCOMPARE(record.get_string(QStringLiteral("groups_list")), first + QLatin1Char(',') + second);
    // The second object still has otype 2, so the contents stayed with their objects while the ids
    // changed.
    QCOMPARE(bw_string(lines.at(1)).get_string(second + QStringLiteral(".otype")), QStringLiteral("2"));
    // The list names the screen once the station has made it, and its record is back.
    QCoreApplication::processEvents();
    // The event loop has run and nothing is queued, so asking for a screen does not by itself
    // change the list.
    QCOMPARE(queued.size(), 0);
    QCOMPARE(saves.size(), 0);
    // Plays the station's answer: a create notice for the same id, with the record sent back as it
    // was received.
    editor->update_data(QStringLiteral("<bwid>%1</bwid><tags_changed><tag>create</tag></tags_changed><data_changed>%2"
                                       "</data_changed>")
                            .arg(id, record.text));
    // The new screen shown asks its own saves; the author's edits are asked
    // about, then the list's save follows, not asked.
    const qsizetype shown_saves = saves.size();
    // The list change comes from the event loop after update_data has returned, hence a wait and
    // not a plain comparison. The new screen is put at the end of the list.
    QTRY_COMPARE(queued.size(), 1);
    QCOMPARE(queued.at(0).at(1).toString(), QStringLiteral("screen_list"));
    QCOMPARE(queued.at(0).at(2).toString(), "s1,s2," + id);
    QCOMPARE(saves.size(), shown_saves + 2);
    QCOMPARE(saves.at(shown_saves).at(0).toBool(), true);
    QCOMPARE(saves.last().at(0).toBool(), false);
}

void test_bw_edit_screens::a_screen_not_made_is_named_in_no_list_data()
{
    // first and second stand for the new screens' ids, which are known only once the messages have
    // been sent, and are replaced further down.
    QTest::addColumn<int>("made");
    QTest::addColumn<int>("refused");
    QTest::addColumn<QString>("listed");
    QTest::newRow("the one asked for, refused") << 0 << 1 << "";
    QTest::newRow("the first of two refused, the second made") << 1 << 1 << "s1,second";
    QTest::newRow("both made") << 2 << 0 << "s1,first,second";
}

// Two blank screens asked for: the station answers in order, refusing the
// oldest unanswered ones. The list waits for every answer, and names only
// the screens whose records came back.
void test_bw_edit_screens::a_screen_not_made_is_named_in_no_list()
{
    QFETCH(int, made);
    QFETCH(int, refused);
    QFETCH(QString, listed);
    show({screen("s1", "c1", "001")}, content("c1", "s1"));
    editor->create_screen_menu();
    QSignalSpy sent(editor, &bw_edit::call_to_connection_signal);
    QSignalSpy queued(editor, &bw_edit::add_change_to_content_record_queue);
    const int asked = made + refused;
    // Index 0 is Blank. The requests go out one after the other with no answer between them, so
    // both are waiting at once in the rows that ask for two.
    for (int i = 0; i < asked; ++i)
        editor->screen_button->menu()->actions().at(0)->trigger();
    QCOMPARE(sent.size(), asked);
    QStringList ids;
    for (const QList<QVariant> &message : std::as_const(sent))
        ids << bw_string(message.at(0).toString()).get_string(QStringLiteral("bwid"));
    // The argument is how many were refused, counted from the oldest. With one of two refused, the
    // loop below starts at index 1 and answers only the second. The row where both are made passes
    // 0 here.
    editor->screen_creation_refused(refused);
    for (int i = refused; i < asked; ++i)
        editor->update_data(QStringLiteral("<bwid>%1</bwid><tags_changed><tag>create</tag></tags_changed><data_changed>"
                                           "%2</data_changed>")
                                .arg(ids.at(i), bw_string(sent.at(i).at(0).toString()).get_string(QStringLiteral("new_screen_data"))));
    QTRY_VERIFY(editor->creations_awaited.isEmpty());
    // A refused screen's name is free again.
    QVERIFY(editor->screens_awaited.isEmpty());
    QCoreApplication::processEvents();
    QStringList expected = listed.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // value returns an empty string when there is no such index, so the row with a single request
    // can pass through the same line.
    expected.replaceInStrings(QStringLiteral("first"), ids.value(0)).replaceInStrings(QStringLiteral("second"), ids.value(1));
    // When nothing was made, no list is queued at all, not even the unchanged s1.
    if (expected.isEmpty()) {
        QCOMPARE(queued.size(), 0);
        return;
    }
    // Two screens made still give one queued change, written after the last answer and holding
    // both ids in the order they were asked for.
    QCOMPARE(queued.size(), 1);
    QCOMPARE(queued.at(0).at(2).toString(), expected.join(QLatin1Char(',')));
}

void test_bw_edit_screens::delete_keeps_one_screen()
{
    show({screen("s1", "c1", "001"), screen("s2", "c1", "002")}, content("c1", "s1,s2"));
    QSignalSpy messages(editor, &bw_edit::msg_display);
    QSignalSpy queued(editor, &bw_edit::add_change_to_content_record_queue);
    // Answers each question box with Yes and keeps its text, so the test can tell whether a
    // question was asked.
    bw_test::question_answerer answers(QMessageBox::Yes);
    QTreeWidgetItem *top = editor->tree->topLevelItem(0);
    top->child(0)->setSelected(true);
    top->child(1)->setSelected(true);
    // Invoked by name from the editor's own thread, the slot runs to its end before the next line.
    // With both screens selected it refuses outright: a message, no question, and no change to
    // tree or queue.
    QMetaObject::invokeMethod(editor, "delete_screen");
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.at(0).at(0).toString(), QStringLiteral("Keep one"));
    QVERIFY(answers.asked.isEmpty());
    QCOMPARE(top->childCount(), 2);
    QCOMPARE(queued.size(), 0);

    top->child(0)->setSelected(false);
    QMetaObject::invokeMethod(editor, "delete_screen");
    QCOMPARE(answers.asked.size(), 1);
    // The question names the screen by its screen_id, 002, while the queued list below goes by
    // bwid.
    QCOMPARE(answers.asked.at(0).text, QStringLiteral("Delete?\n\n002"));
    QCOMPARE(top->childCount(), 1);
    QCOMPARE(editor->versions.first().screens.size(), 1);
    QCOMPARE(queued.size(), 1);
    QCOMPARE(queued.at(0).at(2).toString(), QStringLiteral("s1"));
}

// Screens deleted while another is shown: the shown screen's undo takes back
// its own edit, never the deletion, which would make the screens live again
// outside the exam's list.
void test_bw_edit_screens::an_undo_brings_back_no_deleted_screen()
{
    show({screen("s1", "c1", "001"), screen("s2", "c1", "002"), screen("s3", "c1", "003")}, content("c1", "s1,s2,s3"));
    QTreeWidgetItem *top = editor->tree->topLevelItem(0);
    editor->tree->setCurrentItem(top->child(0));
    QTRY_VERIFY(editor->shown_screen() && editor->shown_screen()->screen_bwid == QStringLiteral("s1"));
    bw_screen *shown = editor->shown_screen();
    // The last pair is what undo puts back: screen_type goes from 0 to 2, so the undo must queue
    // 0.
    editor->add_change_to_queue(QStringLiteral("s1"), QStringLiteral("screen_type"), QStringLiteral("2"),
                                QStringLiteral("screen_type"), QStringLiteral("0"));
    // Empties the queue of changes to be sent; the undo list is kept apart from it and still holds
    // this edit.
    editor->change_queue.clear();
    bw_test::question_answerer answers(QMessageBox::Yes);
    // Making the first screen current also selected it, so it is deselected to keep it out of the
    // deletion. One screen must remain in any case.
    top->child(0)->setSelected(false);
    top->child(1)->setSelected(true);
    top->child(2)->setSelected(true);
    QMetaObject::invokeMethod(editor, "delete_screen");
    QCOMPARE(answers.asked.size(), 1);
    QCOMPARE(top->childCount(), 1);
    QString waiting;
    // queued_value tells whether the queue holds a value for that screen and tag, and writes it to
    // waiting. Status -1 marks a deleted screen.
    QVERIFY(bw_change_queue::queued_value(editor->change_queue, QStringLiteral("s2"), QStringLiteral("status"), waiting));
    QCOMPARE(waiting, QStringLiteral("-1"));
    // Cleared so that whatever is found after the undo was queued by the undo itself.
    editor->change_queue.clear();
    QCOMPARE(editor->shown_screen(), shown);

    QMetaObject::invokeMethod(editor, "undo");
    for (const QString &deleted : {QStringLiteral("s2"), QStringLiteral("s3")})
        QVERIFY2(!bw_change_queue::queued_value(editor->change_queue, deleted, QStringLiteral("status"), waiting),
                 qPrintable(deleted));
    QVERIFY(bw_change_queue::queued_value(editor->change_queue, QStringLiteral("s1"), QStringLiteral("screen_type"), waiting));
    QCOMPARE(waiting, QStringLiteral("0"));
}

// The object bw_object-b has no content, which ends the reading of the list: a and ab are kept,
// joined by a single newline, and c after it is dropped.
void test_bw_edit_screens::renew_stops_at_an_empty_object()
{
    const QString renewed = bw_edit::renew_object_ids(QStringLiteral(
        "<object_list><bw_object-a>x</bw_object-a><bw_object-ab><to>bw_object-a</to></bw_object-ab>"
        "<bw_object-b></bw_object-b><bw_object-c>z</bw_object-c>"
        "</object_list><links>bw_object-a</links>"));
    const bw_string record(renewed);
    QCOMPARE(record.get_string(QStringLiteral("object_list")).count(QLatin1Char('\n')), 1);
    QVERIFY(!renewed.contains(QStringLiteral("bw_object-a>")));
    QVERIFY(!renewed.contains(QStringLiteral("bw_object-c>")));
    const QString link = record.get_string(QStringLiteral("links"));
    QVERIFY(link.startsWith(QStringLiteral("bw_object-")) && link != QStringLiteral("bw_object-a"));
    // Reading the renewed link as a tag gives x, so it points to the object that was bw_object-a
    // and not merely to some fresh id.
    QCOMPARE(record.get_string(link), QStringLiteral("x"));
    // A reference inside another object follows too, and an id that begins
    // with another is renewed whole.
    QVERIFY(!renewed.contains(QStringLiteral("bw_object-ab>")));
    QCOMPARE(record.get_string(QStringLiteral("to")), link);
}

// A screen made from a template renews its ids as a copy of screens does:
// whole runs of id characters, each looked up once, so an old id that begins
// a longer one is no id of an object.
void test_bw_edit_screens::renew_takes_ids_whole_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("tag");
    // {x} stands for the fresh id of the object whose record is x.
    QTest::addColumn<QString>("expected");
    const QString two = QStringLiteral("<object_list><bw_object-a>x</bw_object-a><bw_object-b>y</bw_object-b></object_list>");
    // bw_object-a2 begins with the known id bw_object-a. Replacing by plain text would leave a
    // fresh id followed by 2; the whole run is no known id, so it stays.
    QTest::newRow("an id that begins a longer one") << two + QStringLiteral("<links>bw_object-a2 bw_object-b</links>")
                                                    << "links" << "bw_object-a2 {y}";
    // bw_object-c is not in the object list and stays as it is, while the commas, the semicolon
    // and the repeated id keep their places.
    QTest::newRow("a group of copied and other ids")
        << two + QStringLiteral("<groups_list>bw_object-b,bw_object-a;bw_object-c,bw_object-a</groups_list>")
        << "groups_list" << "{y},{x};bw_object-c,{x}";
}

void test_bw_edit_screens::renew_takes_ids_whole()
{
    QFETCH(QString, record);
    QFETCH(QString, tag);
    QFETCH(QString, expected);
    const bw_string renewed(bw_edit::renew_object_ids(record));
    const bw_string list(renewed.get_string(QStringLiteral("object_list")));
    long long position = 0;
    QStringList fresh;
    for (;;) {
        // Set again on each pass, because the call overwrites it with the full tag found. The call
        // also moves position forward, and an empty value ends the loop.
        QString id = QStringLiteral("bw_object");
        const QString value = list.get_string_part_tag(position, id);
        if (value.isEmpty())
            break;
        // An id such as bw_object-a has 11 characters, so a length over 30 shows that this one was
        // newly made.
        QVERIFY(id.startsWith(QStringLiteral("bw_object-")) && id.size() > 30);
        fresh << id;
        expected.replace(QLatin1Char('{') + value + QLatin1Char('}'), id);
    }
    // Counting closing tags in the input shows that the loop met every object and did not stop
    // early.
    QCOMPARE(fresh.size(), record.count(QStringLiteral("</bw_object-")));
    QCOMPARE(renewed.get_string(tag), expected);
}

// A template is the record whose own id is the name, matched whole: not one
// that holds the name in its text, nor one whose name begins with it.
void test_bw_edit_screens::a_template_is_known_by_its_own_id()
{
    // Alpha carries the text Beta in a bwid inside one of its objects, and max_selections is given
    // to Beta alone. The value 7 in the new screen therefore proves which template was taken.
    show({screen("s1", "c1", "001"),
          a_template("Alpha", "800x600",
                     "<object_list><bw_object-a><otype>1</otype><bwid>Beta</bwid></bw_object-a></object_list>"),
          a_template("Beta", "800x600", "<max_selections>7</max_selections>")},
         content("c1", "s1"));
    editor->create_screen_menu();
    QSignalSpy sent(editor, &bw_edit::call_to_connection_signal);
    for (QAction *action : editor->screen_button->menu()->actions())
        if (action->text() == QLatin1String("Beta"))
            action->trigger();
    QCOMPARE(sent.size(), 1);
    const bw_string record(bw_string(sent.at(0).at(0).toString()).get_string(QStringLiteral("new_screen_data")));
    QCOMPARE(record.get_string(QStringLiteral("max_selections")), QStringLiteral("7"));

    // A station's status notice rebuilds the menu only for a template's own id.
    const QPointer<QMenu> menu = editor->screen_button->menu();
    const auto notice = [this](const QString &id) {
        editor->update_data(QStringLiteral("<bwid>%1</bwid><tags_changed><tag>status</tag></tags_changed>"
                                           "<data_changed><status>1</status></data_changed>").arg(id));
    };
    for (const char *other : {"Alph", "Bet", "bw_object-a"})
        notice(QLatin1String(other));
    QCOMPARE(editor->screen_button->menu(), menu.data());
    notice(QStringLiteral("Alpha"));
    // A QPointer turns null when its menu is deleted, so this holds even if a new menu were placed
    // at the old one's address.
    QVERIFY(editor->screen_button->menu() != menu.data());
}

void test_bw_edit_screens::save_as_template_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");
    // Outer blanks are trimmed and inner runs, the tab included, become one space. In the other
    // rows an empty result means that no message may be sent.
    QTest::newRow("a new template") << "  Page \t one " << "Page one";
    QTest::newRow("a name that would break its element") << "Page <b>" << "";
    // The words remove remove after the name of an existing template delete it, so no creation
    // message follows, but one save is asked for.
    QTest::newRow("deletion makes nothing") << "Old remove remove" << "";
}

void test_bw_edit_screens::save_as_template()
{
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    // The flag tags are there to show that they are left out of the template. The template Old
    // exists so that the deletion row has something to delete.
    show({screen("s1", "c1", "001", "<flagged>2</flagged><flagged_by>u1</flagged_by>"), a_template("Old", "800x600")},
         content("c1", "s1"));
    editor->create_screen_menu();
    editor->tree->setCurrentItem(editor->tree->topLevelItem(0)->child(0));
    QVERIFY(editor->shown_screen());
    const bw_dialog_hooks::text_hook previous = bw_dialog_hooks::get_text;
    // Stands in for the name dialog, accepting with the row's text. It is put back straight after
    // the slot has run, before the first check, because a failed check returns from the function
    // and would leave the hook in place for later tests.
    bw_dialog_hooks::get_text = [typed](const bw_dialog_hooks::s_text_request &, bool *ok) {
        *ok = true;
        return typed;
    };
    QSignalSpy messages(editor, &bw_edit::call_to_connection_signal);
    QSignalSpy saves(editor, &bw_edit::check_for_content_save);
    QSignalSpy told(editor, &bw_edit::msg_display);
    QMetaObject::invokeMethod(editor, "save_as_template");
    bw_dialog_hooks::get_text = previous;
    QCOMPARE(messages.size(), sent.isEmpty() ? 0 : 1);
    // The name is refused after its question has closed, and the user is told why.
    QCOMPARE(told.size(), typed.contains(QLatin1Char('<')) ? 1 : 0);
    if (!told.isEmpty())
        QCOMPARE(told.first().first().toString(), QStringLiteral("no brackets"));
    QCOMPARE(saves.size(), typed.contains(QStringLiteral("remove remove")) ? 1 : 0);
    // A template is no part of the shown screen: its undo holds nothing of it.
    QVERIFY(editor->shown_screen()->undo_list.isEmpty());
    if (sent.isEmpty())
        return;
    const bw_string m(messages.at(0).at(0).toString());
    // The cleaned name becomes the bwid of both message and record, which is how a template is
    // found again later.
    QCOMPARE(m.get_string(QStringLiteral("bwid")), sent);
    const bw_string record(m.get_string(QStringLiteral("new_screen_data")));
    QCOMPARE(record.get_string(QStringLiteral("bwid")), sent);
    QCOMPARE(record.get_string(QStringLiteral("content_id")), bw_edit_keys::special_template);
    // The size tag is added on saving, the reverse of creating a screen, where it is taken out.
    QCOMPARE(record.get_string(QStringLiteral("template_screen_size")), QStringLiteral("800x600"));
    QVERIFY(!record.text.contains(QStringLiteral("flagged")));
}

BW_TEST_MAIN(test_bw_edit_screens)
#include "test_bw_edit_screens.moc"

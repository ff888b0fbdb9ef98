/*
 * Tests how bw_edit copies exam screens: through the enciphered paste file, by export and import,
 * from the older format, and by direct duplication. Each test builds an editor over a table of
 * screen records, starts a copy, and reads what the editor did from its signals. A copy sends
 * create commands and queues the new screen list after the station has answered, so tests play
 * those answers back before they check the list. Sending and file writing go on in steps run by
 * the event loop, so a test waits with copied() or written(), or drives the steps by hand. The
 * editor, its table, the temporary home and the dialog hooks are set up and torn down around each
 * run.
 */
#include <QDir>
#include <QMenu>
#include <QScopeGuard>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include "bw_test_main.h"

#include <pwd.h>
#include <unistd.h>

#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "bw_test.h"
#include "bw_test_pictures.h"
#include "edit_fixture.h"

using edit_fixture::content;
using edit_fixture::older_format;

namespace {

// Stands between screen records in a file of screens. It has to match what the editor writes, as
// one test compares an export with the records joined by it, and the bundles built here are split
// on it.
const QString separator = QStringLiteral("bwscreen75687jj");

// Builds one screen record. The bwid is the screen's identity, while screen_id holds the name
// shown in the tree. The content_id is fixed at c1, so a screen of another exam needs that text
// replaced afterwards. The last argument adds fields beside the object list, for example
// "<next>screen-b</next>".
QString screen_with(const QString &bwid, const QString &name, const QString &objects,
                    const QString &more = QString())
{
    // One arg() call with all four strings replaces the markers in a single pass, so a "%1" inside
    // a name or an object would stay as it is.
    return QStringLiteral("<bwid>%1</bwid><content_id>c1</content_id><screen_id>%2</screen_id>"
                          "<object_list>%3</object_list>%4")
        .arg(bwid, name, objects, more);
}

// Builds one object whose id is also its tag, so %1 opens and closes it: shape("bw_object-a1")
// gives <bw_object-a1><otype>2</otype></bw_object-a1>. Extra fields go inside, after the otype.
QString shape(const QString &id, const QString &more = QString())
{
    return QStringLiteral("<%1><otype>2</otype>%2</%1>").arg(id, more);
}

// The create commands sent: the new screen id and its record.
QList<std::pair<QString, bw_string> > creates(const QSignalSpy &spy)
{
    // Pairs come out in the order the commands were sent, which tests rely on to match the copies
    // with their source screens by position.
    QList<std::pair<QString, bw_string> > sent;
    for (const QList<QVariant> &call : spy) {
        const bw_string message(call.at(0).toString());
        if (message.get_string("cmd") != QLatin1String("editor_c_edit_create_screen"))
            continue;
        // A create command with any other second argument empties the whole result, so the
        // caller's check on the number of screens fails instead of passing on part of the
        // commands.
        if (call.at(1).toInt() != 80000)
            return {};
        // The new record is itself markup inside the message, so it is wrapped again to let tests
        // read its fields. The id is taken from the message, not from the record, and the two can
        // be compared.
        sent.append({message.get_string("bwid"), bw_string(message.get_string("new_screen_data"))});
    }
    return sent;
}

// The station makes the screens asked for, and its records of them come back.
void made_by_the_station(bw_edit *editor, const QList<std::pair<QString, bw_string> > &made)
{
    // Each answer is a change of one record, marked with the create tag and carrying the record
    // just as it was sent. They arrive in the order of the list given, and a part of the list can
    // be passed to answer for some screens alone.
    for (const auto &m : made)
        editor->update_data(QStringLiteral("<bwid>%1</bwid><tags_changed><tag>create</tag></tags_changed>"
                                           "<data_changed>%2</data_changed>")
                                .arg(m.first, m.second.text));
    // Gives work posted to the event loop a turn, so callers can look at the queued signals
    // straight away.
    QCoreApplication::processEvents();
}

// Finds object ids by their opening tags, in text order. Closing tags have a slash after the
// bracket, and a reference such as <text_link>bw_object-a2</text_link> has no bracket right before
// the id, so neither is counted and each object appears once.
QStringList ids_in(const QString &text)
{
    QStringList ids;
    QRegularExpression re(QStringLiteral("<(bw_object-[^>]+)>"));
    for (auto it = re.globalMatch(text); it.hasNext();)
        ids << it.next().captured(1);
    return ids;
}

// The queued "screen_list" values.
QStringList queued_lists(const QSignalSpy &spy)
{
    // Keeps the third argument of those queued changes whose second is screen_list. Changes of
    // other keys, such as the categories of an import, are left out.
    QStringList lists;
    for (const QList<QVariant> &call : spy)
        if (call.at(1).toString() == QLatin1String("screen_list"))
            lists << call.at(2).toString();
    return lists;
}

}  // namespace

// Qt Test runs each private slot as a test, except init, cleanup and the slots ending in _data,
// which supply the rows for the test of the same name. init() and cleanup() run around every row,
// so no row sees the editor or files of the one before.
class test_bw_edit_copy : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pasting_twice_gives_fresh_ids_and_kept_references();
    void copy_file_is_private_and_copying_nothing_keeps_it();
    void empty_and_idless_records_are_dropped();
    void an_id_inside_another_is_left_alone();
    void menu_entries_data();
    void menu_entries();
    void export_then_import_renews_object_ids();
    void older_format_import_with_categories();
    void imported_texts_are_taken_as_typed_data();
    void imported_texts_are_taken_as_typed();
    void older_format_without_a_tree_shows_no_progress();
    void the_tree_menu_copies_the_selected_screens();
    void pasted_screens_keep_their_names_made_unique_data();
    void pasted_screens_keep_their_names_made_unique();
    void duplicating_copies_the_chosen_screens_as_they_are_shown_data();
    void duplicating_copies_the_chosen_screens_as_they_are_shown();
    void a_copy_stops_between_screens();
    void a_copy_the_station_refuses_ends_its_progress_data();
    void a_copy_the_station_refuses_ends_its_progress();
    void a_copy_ends_with_the_exam_it_goes_into();
    void every_road_keeps_its_pictures_data();
    void every_road_keeps_its_pictures();
    void stopped_it_leaves_nothing_half_made_data();
    void stopped_it_leaves_nothing_half_made();
    void a_file_not_written_is_told_data();
    void a_file_not_written_is_told();
    void a_copy_while_another_runs_is_told_data();
    void a_copy_while_another_runs_is_told();
    void the_paste_file_is_the_users_own_data();
    void the_paste_file_is_the_users_own();
    void a_file_of_screens_not_whole_gives_nothing_data();
    void a_file_of_screens_not_whole_gives_nothing();
    void an_export_of_screens_refuses_what_another_user_put_there_data();
    void an_export_of_screens_refuses_what_another_user_put_there();

private:
    // Made in init() and deleted in cleanup(); the data folder and the files of a test lie under
    // it.
    bw_test::fresh_home *home = nullptr;
    // Takes the place of the user's runtime folder during a test, so a test can check that nothing
    // is written there.
    QTemporaryDir *runtime = nullptr;
    // The value of XDG_RUNTIME_DIR before init() replaced it, put back by cleanup().
    QByteArray previous_runtime;
    // Holds the screen records and the store given to the editor, so it has to outlive the editor.
    edit_fixture::table *table = nullptr;
    // Null until a test makes it, mostly through show(). cleanup() deletes it, and deleting null
    // is harmless for a row skipped before that.
    bw_edit *editor = nullptr;
    // Makes the table and the editor and shows the exam of the given content record. It overwrites
    // both pointers without deleting what they held, so it is called once in a run. The default
    // user type is the one whose menu has export and import.
    void show(const QStringList &rows, const QString &record, int type = ut_super_user);
    // Three screens of pictures, two of them larger than a piece of a file
    // of screens as it is read, shown; their records, in screen order.
    QStringList show_pictures();
    // Three screens of one shape each, all chosen in the tree.
    void show_three_chosen()
    {
        // The screens are named One, Two and Three in the order of the content record, so their
        // copies are expected as three create commands in that same order.
        show({screen_with("screen-a", "One", shape("bw_object-a1")),
              screen_with("screen-b", "Two", shape("bw_object-b1")),
              screen_with("screen-c", "Three", shape("bw_object-c1"))},
             content("c1", "screen-a,screen-b,screen-c"));
        // The top item stands for the exam version, and its children are the screens in list
        // order.
        QTreeWidgetItem *top = editor->tree->topLevelItem(0);
        for (int i = 0; i < top->childCount(); ++i)
            top->child(i)->setSelected(true);
    }
    // The copy under way has sent its last screen.
    bool copied() const
    {
        // Waits with the event loop running and gives false if the time runs out. It is true at
        // once when no copy is running, so it also serves where a copy was refused. It says only
        // that the sending is over, not that the station has made the screens.
        return QTest::qWaitFor([this] { return !editor->screen_copy.running; });
    }
    // The file of screens under way (an export, a copy) has its last screen.
    bool written() const
    {
        // The writer is set only while a file is being written. A write that failed or never
        // started also ends the wait, so tests check the file or the message themselves.
        return QTest::qWaitFor([this] { return !editor->screen_write.writer; });
    }
};

void test_bw_edit_copy::init()
{
    // The home comes first, as the editor and the paste file depend on the folders in it. No
    // editor is made here, because each test needs its own records and user type.
    home = new bw_test::fresh_home;
    home->create_editor_log();
    runtime = new QTemporaryDir;
    // Rights for the owner alone are what the XDG specification asks of a runtime folder.
    QFile::setPermissions(runtime->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Read before the next line overwrites it, or cleanup() would have only the temporary path to
    // put back.
    previous_runtime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
}

void test_bw_edit_copy::cleanup()
{
    // The editor goes before the table because it was given the table's store. The pointers are
    // set to null so that a row which makes no editor has nothing stale to delete.
    delete editor;
    editor = nullptr;
    delete table;
    table = nullptr;
    qputenv("XDG_RUNTIME_DIR", previous_runtime);
    delete runtime;
    delete home;
    // Tests set these hooks to lambdas that hold references to their own local variables. A failed
    // check returns from the test early, yet cleanup() still runs, so putting the standard dialogs
    // back here keeps a later row from calling into variables that are gone.
    bw_dialog_hooks::open_files = bw_dialog_hooks::standard_files;
    bw_dialog_hooks::save_file = bw_dialog_hooks::standard_save_file;
}

// Prepares an editor in the order it needs: table, editor, settings and store, and the content
// record last, since showing it builds the tree from what was loaded.
void test_bw_edit_copy::show(const QStringList &rows, const QString &record, int type)
{
    table = new edit_fixture::table(rows);
    editor = new bw_edit(nullptr, edit_fixture::spec, QString());
    editor->data_path = table->dir.path() + QStringLiteral("/");
    // The key c1 is the content id that screen_with() writes into its records, so the screens
    // belong to the exam shown.
    editor->update_settings(e_user_type(type), QStringLiteral("<bwid>u1</bwid>"),
                            QStringLiteral("<db_path></db_path>"), table->store,
                            {bw_edit_keys::special_template, QStringLiteral("c1")});
    editor->display_versions_and_questions(record);
}

// Copies a whole exam once and pastes it twice. Every paste has to give new screen and object ids,
// while links between objects and references between screens point within the same paste.
void test_bw_edit_copy::pasting_twice_gives_fresh_ids_and_kept_references()
{
    show({screen_with("screen-a", "One",
                      shape("bw_object-a1", "<text_link>bw_object-a2</text_link>")
                          + shape("bw_object-a2"),
                      "<next>screen-b</next>"),
          screen_with("screen-b", "Two", shape("bw_object-b1"))},
         content("c1", "screen-a,screen-b"));
    // An empty list copies every screen of the exam, not none.
    editor->copy_screens(QStringList());
    // The paste reads the file this writes, so the write has to be finished first.
    QVERIFY(written());
    QVERIFY(QFile::exists(bw_edit::paste_file_path()));

    QSignalSpy sent(editor, &bw_edit::call_to_connection_signal);
    QSignalSpy queued(editor, &bw_edit::add_change_to_content_record_queue);
    QSignalSpy saves(editor, &bw_edit::check_for_content_save);
    editor->paste_screens(false);
    QVERIFY(copied());
    editor->paste_screens(false);
    QVERIFY(copied());

    const auto made = creates(sent);
    // Two screens in each of two pastes.
    QCOMPARE(made.size(), 4);
    QStringList screen_ids, object_ids;
    for (const auto &m : made) {
        // The id is held both in the message and in the record inside it, and the two have to
        // agree.
        QCOMPARE(m.second.get_string("bwid"), m.first);
        QVERIFY(m.first.startsWith("screen-"));
        QCOMPARE(m.second.get_string("content_id"), QStringLiteral("c1"));
        screen_ids << m.first;
        object_ids << ids_in(m.second.text);
    }
    // A set drops duplicates, so its size equals the list's only if no id came twice.
    QCOMPARE(QSet<QString>(screen_ids.begin(), screen_ids.end()).size(), 4);
    // Screen One has two objects and screen Two has one, so two pastes give six.
    QCOMPARE(object_ids.size(), 6);
    QCOMPARE(QSet<QString>(object_ids.begin(), object_ids.end()).size(), 6);
    QVERIFY(!object_ids.contains("bw_object-a1") && !object_ids.contains("bw_object-a2")
            && !object_ids.contains("bw_object-b1"));
    // Within one paste, the copied link and the screen reference follow the copies.
    for (int p : {0, 2}) {
        // Records 0 and 2 are the copies of One in the first and the second paste, and the record
        // after each is the copy of Two from the same paste. In One, the second opening tag is the
        // copy of bw_object-a2, the target of the link.
        const bw_string first = made.at(p).second;
        const QString linked = ids_in(first.text).at(1);
        QVERIFY(first.text.contains("<text_link>" + linked + "</text_link>"));
        QCOMPARE(first.get_string("next"), made.at(p + 1).first);
    }
    // Everything is sent but nothing answered, so the progress is still open. Its total is the two
    // screens of the later paste, not the four of both.
    QVERIFY(editor->import_progress_active);
    QCOMPARE(editor->import_progress_total, 2);
    // One list, once the station has made them all.
    QCOMPARE(queued_lists(queued), QStringList());
    QCOMPARE(saves.size(), 0);
    made_by_the_station(editor, made);
    // The screens there before stay first, then come the four copies in the order they were sent.
    QCOMPARE(queued_lists(queued), QStringList({"screen-a,screen-b," + screen_ids.join(QLatin1Char(','))}));
    QVERIFY(!saves.isEmpty());
    QCOMPARE(saves.last().first().toBool(), false);
}

// Checks that the paste file lies in the data folder, is closed to other users and holds only the
// chosen screen, and that a copy which finds no screen leaves the earlier file alone.
void test_bw_edit_copy::copy_file_is_private_and_copying_nothing_keeps_it()
{
    show({screen_with("screen-a", "One", shape("bw_object-a1")),
          screen_with("screen-b", "Two", shape("bw_object-b1"))},
         content("c1", "screen-a,screen-b"));
    editor->copy_screens({"screen-b"});
    QVERIFY(written());
    const QString path = bw_edit::paste_file_path();
    QCOMPARE(path, home->data_folder() + "paste/screens");
    // The mask keeps only the bits that would let group or others read or write, and none of them
    // may be set.
    QCOMPARE(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup
                                         | QFile::WriteOther),
             QFileDevice::Permissions());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Kept as raw bytes, so that the later comparison shows the file was not written again, even
    // with the same content.
    const QByteArray before = file.readAll();
    file.close();
    const QString plain = editor->cipher.decrypt_to_string(before);
    QVERIFY(plain.contains("<screen_id>Two</screen_id>"));
    QVERIFY(!plain.contains("One"));
    // The copy already carries object ids of its own.
    // (A fresh id is a uuid, which may begin with "b1": the ids are compared whole.)
    QCOMPARE(ids_in(plain).size(), 1);
    QVERIFY(!ids_in(plain).contains("bw_object-b1"));

    // No screen of the exam has this id, so there is nothing to copy, and the bytes of the copy
    // before must still be there.
    editor->copy_screens({"screen-none"});
    QVERIFY(written());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

// Pastes a bundle in which only one record can be used and checks that the others neither make a
// screen nor count in the progress.
void test_bw_edit_copy::empty_and_idless_records_are_dropped()
{
    show({screen_with("screen-a", "One", QString())}, content("c1", "screen-a"));
    // Four records: an empty one before the leading separator, one without a bwid, one whose bwid
    // holds a bracket, and the usable screen Zed.
    const QString bundle = QString() + separator + "<screen_id>x</screen_id>" + separator
                           + "<bwid>a<b</bwid>" + separator
                           + screen_with("screen-z", "Zed", shape("bw_object-z"));
    QVERIFY(edit_fixture::write_screens(editor->cipher, bw_edit::paste_file_path(), bundle));
    QSignalSpy sent(editor, &bw_edit::call_to_connection_signal);
    QSignalSpy queued(editor, &bw_edit::add_change_to_content_record_queue);
    QSignalSpy progress(editor, &bw_edit::show_progress);
    editor->paste_screens(true);
    QVERIFY(copied());
    const auto made = creates(sent);
    QCOMPARE(made.size(), 1);
    QCOMPARE(made.first().second.get_string("screen_id"), QStringLiteral("Zed"));
    made_by_the_station(editor, made);
    // The list grows by the one screen made, so the dropped records leave no empty entries in it.
    QCOMPARE(queued_lists(queued), QStringList({"screen-a," + made.first().first}));
    // The file's reading shows its progress, then the copy counts its one screen.
    QCOMPARE(progress.size(), 2);
    QCOMPARE(progress.last().first().toInt(), 1);
}

// Pastes two screens where one id is the beginning of the other. A plain text replacement of
// screen-b would also hit screen-b2 and leave a new id with a stray 2 at its end.
void test_bw_edit_copy::an_id_inside_another_is_left_alone()
{
    show({screen_with("screen-a", "One", QString())}, content("c1", "screen-a"));
    // The first screen refers to the second, whose id starts with the first's own id.
    const QString bundle = screen_with("screen-b", "B", QString(), "<next>screen-b2</next>")
                           + separator + screen_with("screen-b2", "B2", QString());
    QVERIFY(edit_fixture::write_screens(editor->cipher, bw_edit::paste_file_path(), bundle));
    QSignalSpy sent(editor, &bw_edit::call_to_connection_signal);
    editor->paste_screens(false);
    QVERIFY(copied());
    const auto made = creates(sent);
    QCOMPARE(made.size(), 2);
    // The reference has to be the second copy's whole new id, and the second copy has to carry
    // that same id.
    QCOMPARE(made.at(0).second.get_string("next"), made.at(1).first);
    QCOMPARE(made.at(1).second.get_string("bwid"), made.at(1).first);
}

// Rows for the tree menu. Entries are the data strings of the actions in menu order, and the
// disabled ones are those of them that are greyed.
void test_bw_edit_copy::menu_entries_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("on_screen");
    QTest::addColumn<bool>("copied");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("disabled");
    // Export and import of screens are offered to this user type and not to the one in the next
    // row. Paste is greyed because nothing has been copied in the fresh home.
    QTest::newRow("super user, version")
        << int(ut_super_user) << false << false
        << QStringList{"display_report", "export_screens", "import_screens", "copy_screens",
                       "paste_screens", "import_v3_screens"}
        << QStringList{"paste_screens"};
    // The same menu after a copy: paste is there as before, but no longer greyed.
    QTest::newRow("author, version, copied")
        << int(ut_database_manager) << false << true
        << QStringList{"display_report", "copy_screens", "paste_screens", "import_v3_screens"}
        << QStringList();
    // On a screen the menu has copy and paste entries of its own in place of the version's.
    QTest::newRow("screen") << int(ut_database_manager) << true << false
                            << QStringList{"copy_individual_screen", "paste_individual_screen"}
                            << QStringList{"paste_individual_screen"};
}

// Builds the menu at the place of a tree item without opening it, and compares the names and the
// enabled state of its actions.
void test_bw_edit_copy::menu_entries()
{
    QFETCH(int, type);
    QFETCH(bool, on_screen);
    QFETCH(bool, copied);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, disabled);
    show({screen_with("screen-a", "One", QString())}, content("c1", "screen-a"), type);
    // Makes the paste file first, which is what turns the paste entry on.
    if (copied) {
        editor->copy_screens(QStringList());
        QVERIFY(written());
    }
    // The menu is chosen by a position in the tree, so the tree has to be laid out for the item's
    // rectangle to be a real one.
    editor->resize(800, 600);
    editor->show();
    QTreeWidgetItem *item = editor->tree->topLevelItem(0);
    // From the version item to its first screen, for the row that tests a screen's menu.
    if (on_screen)
        item = item->child(0);
    QMenu menu;
    editor->build_tree_menu(&menu, editor->tree->visualItemRect(item).center());
    QStringList got, off;
    for (QAction *a : menu.actions()) {
        got << a->data().toString();
        if (!a->isEnabled())
            off << a->data().toString();
    }
    QCOMPARE(got, entries);
    QCOMPARE(off, disabled);
}

// An exported file keeps the object ids of the exam, and new ones are given when it is imported.
void test_bw_edit_copy::export_then_import_renews_object_ids()
{
    show({screen_with("screen-a", "One", shape("bw_object-a1"))}, content("c1", "screen-a"));
    const QString exported = home->path() + "/screens.bwx";
    // Answers the save dialog with a fixed path. It refers to the local string, which has to live
    // as long as the hook may be called.
    bw_dialog_hooks::save_file = [&](QWidget *, const QString &, const QString &,
                                     const QString &) { return exported; };
    editor->export_screens();
    QVERIFY(written());
    QFile file(exported);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // This differs from the paste file, whose objects already have new ids when it is written.
    QVERIFY(editor->cipher.decrypt_to_string(file.readAll()).contains("<bw_object-a1>"));

    bw_dialog_hooks::open_files = [&](QWidget *, const QString &, const QString &,
                                      const QString &, bool) { return QStringList{exported}; };
    QSignalSpy sent(editor, &bw_edit::call_to_connection_signal);
    editor->import_screens();
    QVERIFY(copied());
    const auto made = creates(sent);
    QCOMPARE(made.size(), 1);
    const QStringList ids = ids_in(made.first().second.text);
    QCOMPARE(ids.size(), 1);
    // The exam still has the exported screen, so the imported one needs an id of its own for both
    // screen and object.
    QVERIFY(ids.first() != "bw_object-a1");
    QVERIFY(made.first().first != "screen-a");
}

// Each row gives a screen as it might stand in a file, the field to look at, and the value that
// field has after the import.
void test_bw_edit_copy::imported_texts_are_taken_as_typed_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("key");  // of the screen, or of its first object after "."
    QTest::addColumn<QString>("taken");
    // A screen name with angle brackets is not kept with the brackets cut out: the screen gets a
    // numbered name instead.
    QTest::newRow("screen name") << screen_with("old-1", "A<b>", QString()) << "screen_id" << "import 001";
    // An object's name only loses its brackets, so x<y> becomes xy.
    QTest::newRow("shape name") << screen_with("old-1", "S", shape("bw_object-a", "<name>x<y></name>")) << ".name"
                                << "xy";
    // The brackets in the answer p<q> go, while the marks <q3m> and <b6w>, which divide the array
    // into its parts, have to stay or the answers could not be told apart.
    QTest::newRow("menu answer")
        << screen_with("old-1", "S", "<bw_object-m><otype>7</otype><marks_array>p<q><q3m>10<b6w>r<q3m>0</marks_array></bw_object-m>")
        << ".marks_array" << "pq<q3m>10<b6w>r<q3m>0";
    // The two <bws> marks stay, and the bracket typed in the text 1<2 is stored as &lt; so that it
    // reads as text.
    QTest::newRow("text") << screen_with("old-1", "S", "<bw_object-t><otype>1</otype><bwml>0<bws>0<bws>1<2</bwml></bw_object-t>")
                          << ".bwml" << "0<bws>0<bws>1&lt;2";
    // The name of the first object holds a whole object. Neither of these two comes through, so
    // the first object left is the second shape, with the name kept.
    QTest::newRow("an object inside an object")
        << screen_with("old-1", "S", shape("bw_object-a", "<name><bw_object-z><otype>2</otype></bw_object-z></name>")
                                         + shape("bw_object-b", "<name>kept</name>"))
        << ".name" << "kept";
    // A record that would close the element of the create message is not sent.
    QTest::newRow("the message's element") << screen_with("old-1", "S</new_screen_data><cmd>x</cmd>", QString()) << ""
                                           << "";
}

// Screens from a file are taken as typing would make them: names and answers
// without angle brackets, a text's "<" stored as text, nothing that adds to
// a screen's objects or to the message that carries it.
void test_bw_edit_copy::imported_texts_are_taken_as_typed()
{
    // The key decides the check: empty means that no screen may be sent, a leading dot means a
    // field of the first object, and anything else is a field of the screen.
    QFETCH(QString, screen);
    QFETCH(QString, key);
    QFETCH(QString, taken);
    show({screen_with("screen-a", "One", QString())}, content("c1", "screen-a"));
    const QString path = home->path() + "/screens.bwx";
    QVERIFY(edit_fixture::write_screens(editor->cipher, path, screen));
    bw_dialog_hooks::open_files = [&](QWidget *, const QString &, const QString &, const QString &, bool) {
        return QStringList{path};
    };
    QSignalSpy sent(editor, &bw_edit::call_to_connection_signal);
    editor->import_screens();
    QVERIFY(copied());
    const auto made = creates(sent);
    // The record is dropped as a whole, so there is no create command to look into.
    if (key.isEmpty()) {
        QCOMPARE(made.size(), 0);
        return;
    }
    QCOMPARE(made.size(), 1);
    const bw_string &record = made.first().second;
    if (!key.startsWith(QLatin1Char('.'))) {
        QCOMPARE(record.get_string(key), taken);
        return;
    }
    const QStringList ids = ids_in(record.get_string("object_list"));
    // One object exactly, which also shows that nothing inside a field was taken as a further
    // object.
    QCOMPARE(ids.size(), 1);
    // mid(1) drops the dot, so ".name" reads the field name.
    QCOMPARE(bw_string(record.get_string(ids.first())).get_string(key.mid(1)), taken);
}

// Rows of names pasted into an exam that already has screens One and Two, and the names the copies
// have to get.
void test_bw_edit_copy::pasted_screens_keep_their_names_made_unique_data()
{
    QTest::addColumn<QStringList>("pasted");
    QTest::addColumn<QStringList>("named");
    QTest::addColumn<QString>("renamed");  // the name "Two" is given as the copy starts
    // One is taken, so the copy word is added, and One copy is free.
    QTest::newRow("a duplicate") << QStringList{"One"} << QStringList{"One copy"} << QString();
    // Screen Two is renamed to One copy after the paste was asked for but before its screen is
    // sent. The name is therefore judged when the screen goes out, and the next free one is One
    // copy 2.
    QTest::newRow("a screen renamed to the copy's name as it starts")
        << QStringList{"One"} << QStringList{"One copy 2"} << QStringLiteral("One copy");
    QTest::newRow("a free name") << QStringList{"Three"} << QStringList{"Three"} << QString();
    // The second pasted Two has to avoid the name just given to the first, though the station has
    // not made that screen yet.
    QTest::newRow("the same name twice") << QStringList{"Two", "Two"} << QStringList{"Two copy", "Two copy 2"}
                                         << QString();
    // A screen without a name is numbered by its place in the file: the first gets 001 and the
    // third 003, as the named one between them counts too.
    QTest::newRow("no name") << QStringList{"", "One copy", ""}
                             << QStringList{"import 001", "One copy", "import 003"} << QString();
}

// A pasted or duplicated screen keeps its name with the copy word added while
// another screen has it, never a number that says nothing of where it came from.
void test_bw_edit_copy::pasted_screens_keep_their_names_made_unique()
{
    QFETCH(QStringList, pasted);
    QFETCH(QStringList, named);
    QFETCH(QString, renamed);
    show({screen_with("screen-a", "One", QString()), screen_with("screen-b", "Two", QString())},
         content("c1", "screen-a,screen-b"));
    QStringList bundle;
    // Each record gets its own id, old-0, old-1 and so on, so that only the names can clash.
    for (int i = 0; i < pasted.size(); ++i)
        bundle << screen_with(QStringLiteral("old-%1").arg(i), pasted.at(i), QString());
    QVERIFY(edit_fixture::write_screens(editor->cipher, bw_edit::paste_file_path(), bundle.join(separator)));
    QSignalSpy sent(editor, &bw_edit::call_to_connection_signal);
    editor->paste_screens(false);
    // The paste has been started but no screen has gone out, since that needs the event loop,
    // which first runs in copied(). The rename therefore falls between the two.
    if (!renamed.isEmpty())
        editor->tree->topLevelItem(0)->child(1)->setText(0, renamed);
    QVERIFY(copied());
    // The screen renamed by the author keeps its name; it is the copy that gives way.
    if (!renamed.isEmpty())
        QCOMPARE(editor->tree->topLevelItem(0)->child(1)->text(0), renamed);
    QStringList names;
    for (const auto &made : creates(sent))
        names << made.second.get_string("screen_id");
    QCOMPARE(names, named);
}

// Imports a file of the older format whose screens name the categories they were in. A known
// category takes the new screen, an unknown one is made, and the names are cleaned before they are
// compared.
void test_bw_edit_copy::older_format_import_with_categories()
{
    // The exam starts with one category, Beta, which holds screen-a.
    show({screen_with("screen-a", "One", QString())},
         content("c1", "screen-a",
                 "<bwcats><cat_list>cat-b</cat_list><cat-b><cat_name>Beta</cat_name><force>2</force>"
                 "<cat_type>1</cat_type><s_list>screen-a</s_list><text></text></cat-b></bwcats>"));
    // The first screen was in Alpha (3) and Beta, and the last in a category written with brackets
    // as Al<pha>. The record between them has no bwid and is dropped.
    const QString bundle =
        screen_with("old-1", "One", shape("bw_object-o1"),
                    "<export_categories><cat>Alpha (3)</cat><cat>Beta</cat></export_categories>")
        + separator + "<screen_id>lost</screen_id>" + separator
        + screen_with("old-2", "Two", QString(),
                      "<export_categories><cat>Al<pha></cat></export_categories>");
    const QString path = home->path() + "/old.bw3";
    QVERIFY(bw_test::write_file(path, older_format(bundle)));
    bw_dialog_hooks::open_files = [&](QWidget *, const QString &, const QString &,
                                      const QString &, bool) { return QStringList{path}; };
    QSignalSpy sent(editor, &bw_edit::call_to_connection_signal);
    QSignalSpy queued(editor, &bw_edit::add_change_to_content_record_queue);
    editor->import_v3_screens();
    QVERIFY(copied());

    const auto made = creates(sent);
    QCOMPARE(made.size(), 2);
    // The new ids of the two screens, used below to find them in the category lists.
    const QString n1 = made.at(0).first, n2 = made.at(1).first;
    // The name "One" is taken by a current screen.
    QCOMPARE(made.at(0).second.get_string("screen_id"), QStringLiteral("One copy"));
    QCOMPARE(made.at(1).second.get_string("screen_id"), QStringLiteral("Two"));
    // The category names are used up by the import and do not stay in the screen's record.
    QVERIFY(!made.at(0).second.text.contains("export_categories"));
    QVERIFY(!made.at(0).second.text.contains("bw_object-o1"));
    made_by_the_station(editor, made);

    // A later change of the same key replaces the earlier one here, so each value read is the last
    // one queued. The order of the keys is kept apart in the list.
    QHash<QString, QString> changes;
    QStringList order;
    for (const QList<QVariant> &call : queued) {
        changes.insert(call.at(1).toString(), call.at(2).toString());
        order << call.at(1).toString();
    }
    // Beta was there before, so only its screen list changes, with the new screen after screen-a.
    QCOMPARE(changes.value("bwcats.cat-b.s_list"), "screen-a," + n1);
    QString alpha;
    // The new category's id is made by the editor, so it has to be found. Its record is queued
    // under its bare key, while list changes end in .s_list. mid(7) cuts off "bwcats.", so
    // "bwcats.cat-x" gives "cat-x".
    for (auto it = changes.begin(); it != changes.end(); ++it)
        if (it.key().startsWith("bwcats.cat-") && it.key() != "bwcats.cat-b.s_list"
            && !it.key().endsWith(".s_list"))
            alpha = it.key().mid(7);
    QVERIFY(!alpha.isEmpty());
    const bw_string made_cat(changes.value("bwcats." + alpha));
    // Alpha (3) is split into the name Alpha and the number 3, which goes into force.
    QCOMPARE(made_cat.get_string("cat_name"), QStringLiteral("Alpha"));
    QCOMPARE(made_cat.get_string("force"), QStringLiteral("3"));
    QCOMPARE(made_cat.get_string("cat_type"), QStringLiteral("0"));
    // The record was queued when only the first screen belonged to it; the second comes with a
    // separate change of its list.
    QCOMPARE(made_cat.get_string("s_list"), n1);
    // The second "Alpha" entry, its angle brackets dropped, adds to the same
    // category, keeping the first screen.
    QCOMPARE(changes.value("bwcats." + alpha + ".s_list"), n1 + "," + n2);
    QCOMPARE(changes.value("bwcats.cat_list"), "cat-b," + alpha);
    QCOMPARE(changes.value("screen_list"), "screen-a," + n1 + "," + n2);
    // The screen list goes last, after the category changes.
    QCOMPARE(order.last(), QStringLiteral("screen_list"));
}

// Here the editor has its data loaded but no exam shown, so its tree is empty. An import then has
// nowhere to put screens: it opens no progress and sends nothing.
void test_bw_edit_copy::older_format_without_a_tree_shows_no_progress()
{
    table = new edit_fixture::table({});
    editor = new bw_edit(nullptr, edit_fixture::spec, QString());
    // load() takes the place of show(), which would also display the content record and fill the
    // tree.
    edit_fixture::load(*editor, table->store, {"c1"});
    const QString path = home->path() + "/old.bw3";
    QVERIFY(bw_test::write_file(path, older_format(screen_with("old-1", "One", QString()))));
    bw_dialog_hooks::open_files = [&](QWidget *, const QString &, const QString &,
                                      const QString &, bool) { return QStringList{path}; };
    QSignalSpy progress(editor, &bw_edit::show_progress);
    QSignalSpy sent(editor, &bw_edit::call_to_connection_signal);
    editor->import_v3_screens();
    QCOMPARE(progress.size(), 0);
    QVERIFY(!editor->import_progress_active);
    QCOMPARE(sent.size(), 0);
}

// Runs the copy entry of the tree menu with two screens selected. Both are copied although the
// menu was opened on one of them, and the screen not selected stays out.
void test_bw_edit_copy::the_tree_menu_copies_the_selected_screens()
{
    show({screen_with("screen-a", "One", QString()), screen_with("screen-b", "Two", QString()),
          screen_with("screen-c", "Three", QString())},
         content("c1", "screen-a,screen-b,screen-c"));
    editor->resize(800, 600);
    editor->show();
    QTreeWidgetItem *top = editor->tree->topLevelItem(0);
    // Selected from the bottom up on purpose: the file has to hold the screens in tree order, not
    // in the order of selection.
    top->child(2)->setSelected(true);
    top->child(0)->setSelected(true);
    const auto previous = bw_dialog_hooks::exec_menu;
    // Chooses the first action without showing the menu. On a screen that is the entry which
    // copies screens, as the rows of menu_entries() show.
    bw_dialog_hooks::exec_menu = [](QMenu *menu, const QPoint &) {
        return menu->actions().first();
    };
    QVERIFY(QMetaObject::invokeMethod(editor, "tree_content_menu",
                                      Q_ARG(QPoint, editor->tree->visualItemRect(top->child(2)).center())));
    // cleanup() does not reset this hook, so the test puts it back itself.
    bw_dialog_hooks::exec_menu = previous;
    QVERIFY(written());
    QFile file(bw_edit::paste_file_path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString plain = editor->cipher.decrypt_to_string(file.readAll());
    // Each record has one bwid, so this counts the screens in the file.
    QCOMPARE(plain.count("<bwid>"), 2);
    QVERIFY(plain.indexOf("One") < plain.indexOf("Three"));
    QVERIFY(!plain.contains("Two"));
}

// Both rows duplicate the same two screens. They differ in whether an earlier copy has left a
// paste file.
void test_bw_edit_copy::duplicating_copies_the_chosen_screens_as_they_are_shown_data()
{
    QTest::addColumn<bool>("copied_before");
    QTest::newRow("no screens copied") << false;
    QTest::newRow("other screens copied") << true;
}

// A duplicate takes the screens as they are shown, unsaved edits and all,
// straight from the editor: the paste file, another copy's, is neither read
// nor written. The copies name one another as the screens did.
void test_bw_edit_copy::duplicating_copies_the_chosen_screens_as_they_are_shown()
{
    // One and Three name each other as the next screen, and Two stands between them and is not
    // chosen.
    QFETCH(bool, copied_before);
    show({screen_with("screen-a", "One", shape("bw_object-a1", "<text_link>bw_object-a2</text_link>") + shape("bw_object-a2"),
                      "<next>screen-c</next>"),
          screen_with("screen-b", "Two", shape("bw_object-b1")),
          screen_with("screen-c", "Three", shape("bw_object-c1"), "<next>screen-a</next>")},
         content("c1", "screen-a,screen-b,screen-c"));
    QByteArray paste_file;
    // Screen Two is copied beforehand, a screen the duplicate does not take, and the bytes of its
    // file are kept to be compared at the end.
    if (copied_before) {
        editor->copy_screens({"screen-b"});
        QVERIFY(written());
        QFile file(bw_edit::paste_file_path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        paste_file = file.readAll();
    }
    // An edit not yet saved goes with the copy.
    for (const QPointer<bw_screen> &screen : editor->versions[0].screens)
        if (screen->screen_bwid == "screen-c")
            screen->live_record.set("screen_type", 2);
    QTreeWidgetItem *top = editor->tree->topLevelItem(0);
    top->child(0)->setSelected(true);
    top->child(2)->setSelected(true);
    QSignalSpy sent(editor, &bw_edit::call_to_connection_signal);
    QSignalSpy queued(editor, &bw_edit::add_change_to_content_record_queue);
    QSignalSpy progress(editor, &bw_edit::show_progress);
    QVERIFY(QMetaObject::invokeMethod(editor, "duplicate_screen", Q_ARG(QString, QString()), Q_ARG(int, 0)));
    QVERIFY(copied());

    const auto made = creates(sent);
    QCOMPARE(made.size(), 2);
    QCOMPARE(made.at(0).second.get_string("screen_id"), QStringLiteral("One copy"));
    QCOMPARE(made.at(1).second.get_string("screen_id"), QStringLiteral("Three copy"));
    QCOMPARE(made.at(1).second.get_int("screen_type"), 2);
    // The references run both ways, so the first copy already names the second before that one is
    // sent. The new ids therefore have to be settled before the first screen goes out.
    QCOMPARE(made.at(0).second.get_string("next"), made.at(1).first);
    QCOMPARE(made.at(1).second.get_string("next"), made.at(0).first);
    const QStringList ids = ids_in(made.at(0).second.text);
    QCOMPARE(ids.size(), 2);
    QVERIFY(!ids.contains("bw_object-a1") && !ids.contains("bw_object-a2"));
    QVERIFY(made.at(0).second.text.contains("<text_link>" + ids.at(1) + "</text_link>"));
    // Listed once the station has made them.
    QCOMPARE(queued_lists(queued), QStringList());
    made_by_the_station(editor, made);
    QCOMPARE(queued_lists(queued), QStringList({"screen-a,screen-b,screen-c," + made.at(0).first + "," + made.at(1).first}));
    // One progress counting two screens. A paste would have shown another one before it, for
    // reading its file.
    QCOMPARE(progress.size(), 1);
    QCOMPARE(progress.first().first().toInt(), 2);
    if (copied_before) {
        QFile file(bw_edit::paste_file_path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), paste_file);
    } else {
        QVERIFY(!QFile::exists(bw_edit::paste_file_path()));
    }
}

// Each screen of a copy goes on a turn of its own: stopped, the screens not
// sent are never made, and the screen list names those that were.
void test_bw_edit_copy::a_copy_stops_between_screens()
{
    // With three screens chosen, stopping after the first leaves two that must not be sent.
    show_three_chosen();
    QSignalSpy sent(editor, &bw_edit::call_to_connection_signal);
    QSignalSpy queued(editor, &bw_edit::add_change_to_content_record_queue);
    QSignalSpy saves(editor, &bw_edit::check_for_content_save);
    QSignalSpy moved(editor, &bw_edit::move_progress);
    QVERIFY(QMetaObject::invokeMethod(editor, "duplicate_screen", Q_ARG(QString, QString()), Q_ARG(int, 0)));
    // The slot only sets the copy up. It returns before any screen is sent, which leaves the
    // author time to stop it.
    QVERIFY(editor->screen_copy.running);
    QCOMPARE(creates(sent).size(), 0);
    // The first screen's turn, then the author stops the copy.
    editor->copy_next_screen();
    // The turn was called directly and the event loop has not run, so exactly one screen has gone
    // out.
    QCOMPARE(creates(sent).size(), 1);
    editor->stop_screen_copy();
    QVERIFY(!editor->screen_copy.running);
    QVERIFY(!editor->screen_copy.step.isActive());
    // Would run a turn still waiting; the counts below show that none was left.
    QCoreApplication::processEvents();
    const auto made = creates(sent);
    QCOMPARE(made.size(), 1);
    QCOMPARE(made.first().second.get_string("screen_id"), QStringLiteral("One copy"));
    // The one screen sent is not listed yet, as the station has not said that it made it.
    QCOMPARE(queued_lists(queued), QStringList());
    made_by_the_station(editor, made);
    QCOMPARE(queued_lists(queued), QStringList({"screen-a,screen-b,screen-c," + made.first().first}));
    QVERIFY(!saves.isEmpty());
    QCOMPARE(saves.last().first().toBool(), false);
    QVERIFY(!moved.isEmpty());
    // A step of -1 ends the progress, which is how a stopped copy closes it too.
    QCOMPARE(moved.last().first().toInt(), -1);
    QVERIFY(!editor->import_progress_active);
    // Stopped again, or with no copy under way, nothing more is sent.
    editor->stop_screen_copy();
    // Counts every command, not just the creates, so a second stop sends nothing of any kind.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(queued.size(), 1);
}

// The first so many of the three copies are refused and the rest are made, from all of them to
// none.
void test_bw_edit_copy::a_copy_the_station_refuses_ends_its_progress_data()
{
    QTest::addColumn<int>("refused");  // of the three copies, the first ones
    QTest::newRow("all three") << 3;
    QTest::newRow("the first two of three") << 2;
    QTest::newRow("the first of three") << 1;
    QTest::newRow("none of three") << 0;
}

// The station refuses some or all of a copy's screens: the progress the copy
// showed counts every screen made or refused and ends with the last of them,
// not before, and the list names the screens made.
void test_bw_edit_copy::a_copy_the_station_refuses_ends_its_progress()
{
    QFETCH(int, refused);
    show_three_chosen();
    QSignalSpy sent(editor, &bw_edit::call_to_connection_signal);
    QSignalSpy queued(editor, &bw_edit::add_change_to_content_record_queue);
    QSignalSpy progress(editor, &bw_edit::show_progress);
    QSignalSpy moved(editor, &bw_edit::move_progress);
    QVERIFY(QMetaObject::invokeMethod(editor, "duplicate_screen", Q_ARG(QString, QString()), Q_ARG(int, 0)));
    QVERIFY(copied());
    const auto made = creates(sent);
    QCOMPARE(made.size(), 3);
    // One progress for the whole copy, opened before any answer has come.
    QCOMPARE(progress.size(), 1);
    // The station answers in the order they were sent.
    const auto answer = [&](int i) {
        // A refusal tells the editor only how many screens were refused, not which. A made screen
        // comes back as its record, passed on as a list of one.
        if (i < refused)
            editor->screen_creation_refused(1);
        else
            made_by_the_station(editor, made.mid(i, 1));
    };
    answer(0);
    answer(1);
    // Two of three are answered, so the progress has to be open still, whichever way those two
    // went.
    QVERIFY(editor->import_progress_active);
    answer(2);
    QVERIFY(!editor->import_progress_active);
    // The third answer ends the progress with -1 and gives no step 3. The steps are the same in
    // every row, since a refused screen counts like a made one.
    QList<int> steps;
    for (const QList<QVariant> &step : std::as_const(moved))
        steps << step.first().toInt();
    QCOMPARE(steps, QList<int>({1, 2, -1}));
    // The three screens there before, then the copies from the first one not refused: with two
    // refused, only the third copy is added.
    QStringList listed{"screen-a", "screen-b", "screen-c"};
    for (const auto &m : made.mid(refused))
        listed << m.first;
    // With all three refused the list has not changed, so none is queued.
    QCOMPARE(queued_lists(queued), refused == 3 ? QStringList() : QStringList{listed.join(QLatin1Char(','))});
}

// The copies go into the exam they were made for: when another exam is shown
// meanwhile, the copy ends there, and the exam shown lists none of them.
void test_bw_edit_copy::a_copy_ends_with_the_exam_it_goes_into()
{
    // screen_with() writes content id c1 into each record, so the screen of the second exam has it
    // replaced by c2.
    table = new edit_fixture::table({screen_with("screen-a", "One", shape("bw_object-a1")),
                                     screen_with("screen-b", "Two", shape("bw_object-b1")),
                                     screen_with("screen-x", "Other", shape("bw_object-x1")).replace("<content_id>c1", "<content_id>c2")});
    editor = new bw_edit(nullptr, edit_fixture::spec, QString());
    editor->data_path = table->dir.path() + QStringLiteral("/");
    // Both exams are loaded, so the editor can change from one to the other.
    edit_fixture::load(*editor, table->store, {QStringLiteral("c1"), QStringLiteral("c2")});
    editor->display_versions_and_questions(content("c1", "screen-a,screen-b"));
    QTreeWidgetItem *top = editor->tree->topLevelItem(0);
    top->child(0)->setSelected(true);
    top->child(1)->setSelected(true);
    QSignalSpy sent(editor, &bw_edit::call_to_connection_signal);
    QSignalSpy queued(editor, &bw_edit::add_change_to_content_record_queue);
    QSignalSpy joined(editor, &bw_edit::join_screen_to_content);
    QVERIFY(QMetaObject::invokeMethod(editor, "duplicate_screen", Q_ARG(QString, QString()), Q_ARG(int, 0)));
    editor->copy_next_screen();
    // One of the two screens has been sent when the other exam is shown, which ends the copy
    // before its second turn.
    editor->display_versions_and_questions(content("c2", "screen-x"));
    QVERIFY(!editor->screen_copy.running);
    QCoreApplication::processEvents();
    const auto made = creates(sent);
    QCOMPARE(made.size(), 1);
    // The screen sent carries the id of the exam it was copied in, not of the one shown now.
    QCOMPARE(made.first().second.get_string("content_id"), QStringLiteral("c1"));
    made_by_the_station(editor, made);
    // The answer comes while the second exam is shown. No change queued may name the new screen,
    // whatever key it is for.
    for (const QList<QVariant> &call : std::as_const(queued))
        QVERIFY2(!call.at(2).toString().contains(made.first().first), qPrintable(call.at(0).toString()));
    // The screen made is the exam's it was made in, though no longer shown:
    // its list takes it, once, however often the station's record is heard.
    made_by_the_station(editor, made);
    // The record was heard twice and the screen joined once. The signal carries the id of the
    // first exam and that of the new screen.
    QCOMPARE(joined.size(), 1);
    QCOMPARE(joined.first(), QList<QVariant>({QStringLiteral("c1"), made.first().first}));
}

namespace {

// Builds an object holding a PNG of noise as base64. Noise hardly compresses, so the picture stays
// large, and base64 adds a third: 900 KB of picture becomes about 1200 KB of text. Each call in
// these tests passes a seed of its own, so the pictures differ.
QString picture(const QString &id, int kb, quint32 seed)
{
    return QStringLiteral("<%1><otype>3</otype><style>0</style><position><left>5</left><top>5</top><width>60</width>"
                          "<height>60</height></position><image>%2</image></%1>")
        .arg(id, QString::fromLatin1(bw_test::noise_png(bw_test::noise_side(kb), seed).toBase64()));
}

// The roads of a copy of screens through a file.
enum e_file_road { fr_export, fr_copy, fr_written, fr_older };

}  // namespace

// Screen One has a large picture and a small one, Two a large one after a shape, and Three a small
// one. The rows are returned so that tests can compare what comes back with what went in.
QStringList test_bw_edit_copy::show_pictures()
{
    const QStringList rows{screen_with("screen-a", "One", picture("bw_object-a1", 700, 1) + picture("bw_object-a2", 5, 2)),
                           screen_with("screen-b", "Two", shape("bw_object-b1") + picture("bw_object-b2", 900, 3)),
                           screen_with("screen-c", "Three", picture("bw_object-c1", 40, 4))};
    show(rows, content("c1", "screen-a,screen-b,screen-c"));
    return rows;
}

// Four ways to bring the screens back: two where the editor wrote the file itself and two where
// the test writes it, the last in the older format.
void test_bw_edit_copy::every_road_keeps_its_pictures_data()
{
    QTest::addColumn<int>("road");
    QTest::newRow("export, then import") << int(fr_export);
    QTest::newRow("copy, then paste") << int(fr_copy);
    QTest::newRow("a file written by the writer alone, imported") << int(fr_written);
    QTest::newRow("a file of the older editor, imported") << int(fr_older);
}

// Screens of pictures larger than the pieces a file is written and read in
// go through the file and come back, each picture byte for byte, in order;
// the file written is what the screens enciphered whole have always made,
// and the copies' pictures are those the exam holds, held once.
void test_bw_edit_copy::every_road_keeps_its_pictures()
{
    QFETCH(int, road);
    const QStringList rows = show_pictures();
    // Counted before the import. The copies bring pictures the exam already has, so the count has
    // to be the same afterwards.
    const qsizetype held = editor->pictures.count();
    const QString path = home->path() + "/screens.bwscreens";
    // Saving and opening give the same path, so an export is read back by the import. The copy
    // road does not use it, as it has the paste file.
    bw_dialog_hooks::save_file = [&](QWidget *, const QString &, const QString &, const QString &) { return path; };
    bw_dialog_hooks::open_files = [&](QWidget *, const QString &, const QString &, const QString &, bool) {
        return QStringList{path};
    };
    QSignalSpy progress(editor, &bw_edit::show_progress);
    QSignalSpy moved(editor, &bw_edit::move_progress);
    if (road == fr_export || road == fr_copy) {
        if (road == fr_export)
            editor->export_screens();
        else
            editor->copy_screens(QStringList());
        QVERIFY(written());
        // Writing shows one progress for the three screens, which steps 1 and 2 and then ends with
        // -1 at the third.
        QCOMPARE(progress.size(), 1);
        QCOMPARE(progress.first().first().toInt(), 3);
        QList<int> steps;
        for (const QList<QVariant> &step : std::as_const(moved))
            steps << step.first().toInt();
        QCOMPARE(steps, QList<int>({1, 2, -1}));
    }
    if (road == fr_export) {
        // The screens enciphered whole, then the line that says how many and
        // the sum of every byte before it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The expected bytes come from enciphering all screens at once, so the comparison shows
        // that writing them piece by piece gives the same result.
        const QByteArray body = editor->cipher.encrypt_array(rows.join(separator).toUtf8());
        QCOMPARE(file.readAll(), body + edit_fixture::last_line_of(3, body));
    }
    if (road == fr_written)
        QVERIFY(edit_fixture::write_screens(editor->cipher, path, rows.join(separator)));
    if (road == fr_older)
        QVERIFY(bw_test::write_file(path, older_format(rows.join(separator))));

    // Set up after the file is written, so it hears only what the import or paste sends.
    QSignalSpy sent(editor, &bw_edit::call_to_connection_signal);
    if (road == fr_copy)
        editor->paste_screens(true);
    else if (road == fr_older)
        editor->import_v3_screens();
    else
        editor->import_screens();
    QVERIFY(copied());
    const auto made = creates(sent);
    QCOMPARE(made.size(), rows.size());
    // The copies come in the order of the rows, so each is compared with the row at the same
    // place.
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(bw_test::images_in(made.at(i).second.text), bw_test::images_in(rows.at(i)));
    QCOMPARE(editor->pictures.count(), held);
}

// Rows for an export, a copy and a paste that are stopped after one turn, with or without a file
// at the name before.
void test_bw_edit_copy::stopped_it_leaves_nothing_half_made_data()
{
    QTest::addColumn<int>("road");
    QTest::addColumn<bool>("there_before");  // a file at the name before
    QTest::newRow("an export over a file") << int(fr_export) << true;
    QTest::newRow("an export to a new name") << int(fr_export) << false;
    QTest::newRow("a copy over the paste file") << int(fr_copy) << true;
    QTest::newRow("a paste while its file is read") << int(fr_written) << true;
}

// The author stops a file of screens on its way: an export or a copy leaves
// the file that was at its name as it was, and nothing else in the folder;
// a paste stopped while its file is read makes no screen, and the pictures
// it read go. The progress window closes; the author, who stopped it, is
// told nothing more.
void test_bw_edit_copy::stopped_it_leaves_nothing_half_made()
{
    QFETCH(int, road);
    QFETCH(bool, there_before);
    const QStringList rows = show_pictures();
    // The export gets a folder of its own. The listing at the end then shows only what the export
    // left and not the other files of the home.
    const QString path = road == fr_export ? home->path() + "/out/screens.bwscreens" : bw_edit::paste_file_path();
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    // A paste reads screens of pictures the exam does not hold.
    QByteArray before("before");
    // The paste file holds two pictures with seeds not used in the exam, so reading one raises the
    // count of pictures held.
    if (road == fr_written) {
        QVERIFY(edit_fixture::write_screens(editor->cipher, path,
                                            screen_with("old-1", "Old", picture("bw_object-o1", 900, 11)) + separator
                                                + screen_with("old-2", "Older", picture("bw_object-o2", 900, 12))));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        before = file.readAll();
    } else if (there_before) {
        QVERIFY(bw_test::write_file(path, before));
    }
    bw_dialog_hooks::save_file = [&](QWidget *, const QString &, const QString &, const QString &) { return path; };
    // Taken before anything is read; a stopped paste has to bring the count back to this.
    const qsizetype held = editor->pictures.count();
    QSignalSpy sent(editor, &bw_edit::call_to_connection_signal);
    QSignalSpy progress(editor, &bw_edit::show_progress);
    QSignalSpy moved(editor, &bw_edit::move_progress);
    QSignalSpy told(editor, &bw_edit::msg_display);
    if (road == fr_export)
        editor->export_screens();
    else if (road == fr_copy)
        editor->copy_screens(QStringList());
    else
        editor->paste_screens(true);
    QCOMPARE(progress.size(), 1);
    // One screen's turn, then the author stops it.
    if (road == fr_written) {
        // The file is found whole first, a piece a turn; then its first screen.
        QVERIFY(editor->screen_copy.running);
        // Stops the timed steps so that the test decides how far the reading goes. Turns are then
        // taken until the first picture is held, with a limit of 100 in case none ever comes.
        editor->screen_copy.step.stop();
        for (int turn = 0; turn < 100 && editor->pictures.count() == held; ++turn)
            editor->copy_next_screen();
        // One picture more means that the first screen has been read and the second has not, which
        // is the half-way state to stop in.
        QCOMPARE(editor->pictures.count(), held + 1);
    } else {
        QVERIFY(editor->screen_write.writer);
        // As with the paste, the steps are driven by hand: one screen is written and two are still
        // to come.
        editor->screen_write.step.stop();
        editor->write_next_screen();
    }
    // The same call stops a copy being sent and a file being written.
    editor->stop_screen_copy();
    QVERIFY(!editor->screen_write.writer && !editor->screen_copy.running);
    QCoreApplication::processEvents();
    QCOMPARE(creates(sent).size(), 0);
    // The picture read from the file is let go, since no screen was made that uses it.
    QCOMPARE(editor->pictures.count(), held);
    QVERIFY(!moved.isEmpty());
    QCOMPARE(moved.last().first().toInt(), -1);
    QCOMPARE(told.size(), 0);
    QCOMPARE(QFile::exists(path), there_before);
    if (there_before) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }
    // Hidden files are listed too, so an unfinished file left under another name would show up
    // here.
    QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden),
             there_before ? QStringList{QFileInfo(path).fileName()} : QStringList());
    Q_UNUSED(rows);
}

// Rows where the file cannot be written: the folder is not there, or a link stands at the name.
void test_bw_edit_copy::a_file_not_written_is_told_data()
{
    QTest::addColumn<int>("road");
    QTest::addColumn<bool>("link");  // a link at the name, else no folder for it
    QTest::newRow("an export into no folder") << int(fr_export) << false;
    QTest::newRow("an export over a link") << int(fr_export) << true;
    QTest::newRow("a copy over a link") << int(fr_copy) << true;
}

// An export or a copy that cannot be written is told, with why; a link at
// the name is neither written through nor replaced.
void test_bw_edit_copy::a_file_not_written_is_told()
{
    QFETCH(int, road);
    QFETCH(bool, link);
    show_three_chosen();
    // The message texts come from the settings, with __reason__ replaced by the cause. Different
    // texts for export and copy show which of the two was told.
    editor->settings.text += QStringLiteral("<export_screens><not_written>Not exported: __reason__</not_written></export_screens>"
                                            "<copy_screens><not_written>Not copied: __reason__</not_written></copy_screens>");
    // Without the link, the path lies in a folder named none that is never made. The paste file
    // has no such row, only the one with a link.
    const QString path = road == fr_copy ? bw_edit::paste_file_path() : home->path() + (link ? "/screens.bwscreens" : "/none/screens.bwscreens");
    const QString target = home->path() + "/target";
    QVERIFY(bw_test::write_file(target, "kept"));
    // The link can only be made once the paste folder exists.
    if (road == fr_copy)
        QVERIFY(bw_string::make_folder(QFileInfo(path).path()));
    if (link)
        QVERIFY(QFile::link(target, path));
    bw_dialog_hooks::save_file = [&](QWidget *, const QString &, const QString &, const QString &) { return path; };
    QSignalSpy told(editor, &bw_edit::msg_display);
    if (road == fr_export)
        editor->export_screens();
    else
        editor->copy_screens(QStringList());
    QVERIFY(written());
    QCOMPARE(told.size(), 1);
    // Only the beginning is compared, as the reason after it depends on what failed.
    QVERIFY2(told.first().first().toString().startsWith(road == fr_export ? "Not exported: " : "Not copied: "),
             qPrintable(told.first().first().toString()));
    QFile file(target);
    // The link's target still has its text, and the link is still a link, so the write neither
    // followed it nor put a file in its place.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("kept"));
    QCOMPARE(QFileInfo(path).isSymLink(), link);
}

// Each row starts one kind of copy and asks for another while it is running.
void test_bw_edit_copy::a_copy_while_another_runs_is_told_data()
{
    QTest::addColumn<int>("first");   // 0 a duplicate, 1 an export
    QTest::addColumn<int>("second");  // 0 a duplicate, 1 an export, 2 a paste
    QTest::newRow("a duplicate during a duplicate") << 0 << 0;
    QTest::newRow("an export during a duplicate") << 0 << 1;
    QTest::newRow("a paste during a duplicate") << 0 << 2;
}

// One copy of screens at a time: another asked for while one runs is not
// started, and the author reads why, where nothing was said before.
void test_bw_edit_copy::a_copy_while_another_runs_is_told()
{
    QFETCH(int, first);
    QFETCH(int, second);
    show_three_chosen();
    editor->settings.text += QStringLiteral("<screens_busy_warning>Busy</screens_busy_warning>");
    const QString path = home->path() + "/screens.bwscreens";
    bw_dialog_hooks::save_file = [&](QWidget *, const QString &, const QString &, const QString &) { return path; };
    // A paste file has to be there, so that the only thing in the way of the paste is the copy
    // already running.
    QVERIFY(edit_fixture::write_screens(editor->cipher, bw_edit::paste_file_path(),
                                        screen_with("old-1", "Old", shape("bw_object-o1"))));
    // Starts a copy by its number in the rows and returns while it is still under way, so two
    // calls in a row overlap.
    const auto start = [&](int which) {
        if (which == 0)
            QMetaObject::invokeMethod(editor, "duplicate_screen", Q_ARG(QString, QString()), Q_ARG(int, 0));
        else if (which == 1)
            editor->export_screens();
        else
            editor->paste_screens(true);
    };
    QSignalSpy sent(editor, &bw_edit::call_to_connection_signal);
    start(first);
    // Without this check a first copy that never started would make the second one look accepted
    // for the wrong reason.
    QVERIFY(editor->screen_copy.running || editor->screen_write.writer);
    // Set up after the first start, so the one message counted is the answer to the second.
    QSignalSpy told(editor, &bw_edit::msg_display);
    start(second);
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.first().first().toString(), QStringLiteral("Busy"));
    QVERIFY(copied() && written());
    // Only the first went: three screens made, or the file written.
    QCOMPARE(creates(sent).size(), first == 0 ? 3 : 0);
    // An export asked for during a duplicate must leave no file at its path.
    QCOMPARE(QFile::exists(path), first == 1);
}

namespace {
// Another user of the computer, whose folders and links the tests make as
// the system's administrator.
const uid_t other_user = 4242;

// Gives the path to the other user and group. lchown() changes a link itself and not what it leads
// to, which the tests with planted links need. It works only for the administrator.
bool give_to_other_user(const QString &path)
{
    return ::lchown(QFile::encodeName(path).constData(), other_user, other_user) == 0;
}

// Lists everything in a folder, hidden entries and links to nowhere included, so that an empty
// list means nothing was left. A folder that does not exist gives an empty list as well.
QStringList names_in(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}
}  // namespace

// Three situations that Copy can work with and two that it has to refuse, named by what stands in
// the place of the runtime folder or the paste folder.
void test_bw_edit_copy::the_paste_file_is_the_users_own_data()
{
    QTest::addColumn<QString>("found");  // what the copy finds where the runtime folder or the paste folder is
    QTest::addColumn<bool>("refused");
    QTest::newRow("no runtime folder set, the one it falls back to made by another user") << "runtime fallback" << false;
    QTest::newRow("a runtime folder set") << "runtime set" << false;
    QTest::newRow("the paste folder left open to others") << "open" << false;
    QTest::newRow("a link in place of the paste folder") << "link" << true;
    QTest::newRow("the paste folder made by another user") << "another user's" << true;
}

// Copy and Paste go through a folder of the data folder, held as it is: the
// user's own, shut to others, on the disk, whatever the runtime folder is
// (where none is set, the one Qt falls back to in the shared temporary
// folder may be another user's). Where the folder cannot be used, Copy
// says why, Paste is greyed saying why, and nothing is written where a link
// leads or another user could read it.
void test_bw_edit_copy::the_paste_file_is_the_users_own()
{
    QFETCH(QString, found);
    QFETCH(bool, refused);
    // These two rows give a folder to another user, which fails without the administrator's
    // rights, so they are skipped for other users.
    const bool foreign = found == QLatin1String("runtime fallback") || found == QLatin1String("another user's");
    if (foreign && ::geteuid() != 0)
        QSKIP("Only the system's administrator can make a folder of another user");
    show_three_chosen();
    editor->settings.text += QStringLiteral("<copy_screens><not_written>Not copied: __reason__</not_written></copy_screens>"
                                            "<paste_screens><menu>Paste</menu><refused>__menu__ (no: __reason__)</refused>"
                                            "</paste_screens>");
    const QString paste_folder = home->data_folder() + QStringLiteral("paste");
    QTemporaryDir elsewhere;
    // The folder that Qt uses when XDG_RUNTIME_DIR is not set: runtime- and the user's name, in
    // the temporary folder.
    const QString fallback = QDir::tempPath() + QStringLiteral("/runtime-")
                             + QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
    // Lies outside the test's home, so it is removed on every way out of the function, a failed
    // check included.
    const auto remove_fallback = qScopeGuard([&] { QDir(fallback).removeRecursively(); });
    if (found == QLatin1String("runtime fallback")) {
        qunsetenv("XDG_RUNTIME_DIR");
        // Open to everyone, so a file could be written in it; that it stays empty is then the
        // editor's choice.
        QVERIFY(QDir().mkpath(fallback) && give_to_other_user(fallback) && bw_test::set_mode(fallback, 0777));
    }
    // Readable by others at first. The check further down expects the copy to have narrowed it to
    // the owner.
    if (found == QLatin1String("open"))
        QVERIFY(QDir().mkpath(paste_folder) && bw_test::set_mode(paste_folder, 0755));
    if (found == QLatin1String("link"))
        QVERIFY(bw_string::make_folder(home->data_folder()) && QFile::link(elsewhere.path(), paste_folder));
    if (found == QLatin1String("another user's"))
        QVERIFY(bw_string::make_folder(paste_folder) && give_to_other_user(paste_folder));
    QSignalSpy told(editor, &bw_edit::msg_display);
    editor->copy_screens(QStringList());
    QVERIFY(written());
    // Gives the tree its layout, so that the position passed to the menu falls on the version
    // item.
    editor->resize(800, 600);
    editor->show();
    QMenu menu;
    editor->build_tree_menu(&menu, editor->tree->visualItemRect(editor->tree->topLevelItem(0)).center());
    QAction *paste = nullptr;
    for (QAction *action : menu.actions())
        if (action->data().toString() == QLatin1String("paste_screens"))
            paste = action;
    // Stops here if the menu has no paste entry, as the pointer is used below.
    QVERIFY(paste);
    // Looks in each place the file might have gone by mistake: where the link leads, the runtime
    // folder and the fallback folder.
    QCOMPARE(names_in(elsewhere.path()), QStringList());
    QCOMPARE(names_in(runtime->path()), QStringList());
    if (QFileInfo::exists(fallback))
        QCOMPARE(names_in(fallback), QStringList());
    if (refused) {
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().first().toString().startsWith(QStringLiteral("Not copied: ")), qPrintable(told.first().first().toString()));
        QVERIFY(!paste->isEnabled());
        // The refused text wraps the menu name and the reason, and the reason starts with the
        // folder it is about.
        QVERIFY2(paste->text().startsWith(QStringLiteral("Paste (no: ") + paste_folder + QStringLiteral(": ")), qPrintable(paste->text()));
        return;
    }
    QCOMPARE(told.size(), 0);
    QCOMPARE(bw_edit::paste_file_path(), paste_folder + QStringLiteral("/screens"));
    // Folder and file are the owner's alone. In the row where the folder started as 0755, this
    // shows that its rights were changed.
    QCOMPARE(bw_test::mode_of(paste_folder), mode_t(0700));
    QCOMPARE(bw_test::mode_of(bw_edit::paste_file_path()), mode_t(0600));
    QVERIFY(paste->isEnabled());
    QCOMPARE(paste->text(), QStringLiteral("Paste"));
    QSignalSpy sent(editor, &bw_edit::call_to_connection_signal);
    editor->paste_screens(true);
    QVERIFY(copied());
    // The file is not only in the right place but can be read back: all three screens are pasted.
    QCOMPARE(creates(sent).size(), 3);
}

// Makes nine rows for each of two roads: cuts at 0/8 to 7/8 of the length, from an empty file to
// one that lacks its last part, and one row where the length stays and a byte differs.
void test_bw_edit_copy::a_file_of_screens_not_whole_gives_nothing_data()
{
    QTest::addColumn<int>("road");
    QTest::addColumn<int>("eighths");  // of its length the file keeps; -1: one byte changed instead
    for (const auto &[road, name] : {std::pair{fr_export, "an export"}, std::pair{fr_copy, "a copy"}}) {
        for (int eighths = 0; eighths < 8; ++eighths)
            QTest::addRow("%s cut at %d/8", name, eighths) << int(road) << eighths;
        QTest::addRow("%s with a byte changed", name) << int(road) << -1;
    }
}

// A file of screens cut short (a full disk, a copy stopped half-way) or
// changed since it was written gives no screen at all, however far it
// reaches: no screen made with its pictures cut mid-data, no picture kept,
// and the author reads that the file is not whole.
void test_bw_edit_copy::a_file_of_screens_not_whole_gives_nothing()
{
    QFETCH(int, road);
    QFETCH(int, eighths);
    show_pictures();
    // The import's text names the file and the paste's does not, as the author chose the one and
    // never sees the path of the other.
    editor->settings.text += QStringLiteral("<import_screens><not_whole>Not whole: __file__</not_whole></import_screens>"
                                            "<paste_screens><not_whole>Copy not whole</not_whole></paste_screens>");
    const QString path = road == fr_export ? home->path() + "/screens.bwscreens" : bw_edit::paste_file_path();
    bw_dialog_hooks::save_file = [&](QWidget *, const QString &, const QString &, const QString &) { return path; };
    bw_dialog_hooks::open_files = [&](QWidget *, const QString &, const QString &, const QString &, bool) {
        return QStringList{path};
    };
    if (road == fr_export)
        editor->export_screens();
    else
        editor->copy_screens(QStringList());
    QVERIFY(written());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const qint64 size = file.size();
    // Large enough that most of the cuts leave whole pieces to be read before the end is missed,
    // and pictures could have been taken by then.
    QVERIFY(size > 3 * 1024 * 1024);  // more than the pieces it is read in
    if (eighths >= 0) {
        // Keeps the first part: a cut at 4/8 leaves half the bytes, and 0/8 leaves an empty file.
        QVERIFY(file.resize(size * eighths / 8));
    } else {
        QVERIFY(file.seek(size / 2));
        // peek() does not move the position, so the byte written next replaces the one looked at.
        // An A becomes B and anything else becomes A, so the file surely differs.
        const char was = file.peek(1).at(0);
        QVERIFY(file.putChar(was == 'A' ? 'B' : 'A'));
    }
    // Writes the change out before the editor opens the same file.
    file.close();
    const qsizetype held = editor->pictures.count();
    QSignalSpy sent(editor, &bw_edit::call_to_connection_signal);
    QSignalSpy told(editor, &bw_edit::msg_display);
    QSignalSpy moved(editor, &bw_edit::move_progress);
    if (road == fr_export)
        editor->import_screens();
    else
        editor->paste_screens(true);
    QVERIFY(copied());
    QCOMPARE(creates(sent).size(), 0);
    // Pictures read before the fault was found must not stay with the editor.
    QCOMPARE(editor->pictures.count(), held);
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.first().first().toString(), road == fr_export ? QStringLiteral("Not whole: ") + path : QStringLiteral("Copy not whole"));
    QVERIFY(!moved.isEmpty());
    // The progress of the reading is closed, although no screen was ever sent.
    QCOMPARE(moved.last().first().toInt(), -1);
    QVERIFY(!editor->import_progress_active);
}

// What the other user has put at the place of the export's folder: a folder of theirs, or a link
// of theirs to one of the user's.
void test_bw_edit_copy::an_export_of_screens_refuses_what_another_user_put_there_data()
{
    QTest::addColumn<QString>("planted");  // by another user at the folder the file goes in
    QTest::newRow("the folder, made by them") << "folder";
    QTest::newRow("a link of theirs to a folder of the user's") << "link";
}

// The folder a file of screens is exported to is held as an export's is: a
// folder another user made, or a link of theirs, in a folder others may
// write in, is refused and told, and nothing is written there or where the
// link leads.
void test_bw_edit_copy::an_export_of_screens_refuses_what_another_user_put_there()
{
    QFETCH(QString, planted);
    if (::geteuid() != 0)
        QSKIP("Only the system's administrator can make a folder of another user");
    show_three_chosen();
    editor->settings.text += QStringLiteral("<export_screens><not_written>Not exported: __reason__</not_written></export_screens>");
    const QString shared = home->path() + "/shared";
    const QString folder = shared + "/theirs";
    const QString victim = home->path() + "/victim";
    // The shared folder belongs to the other user and anyone may write in it, so its entries could
    // be changed by them at any time.
    QVERIFY(QDir().mkpath(victim) && QDir().mkpath(shared) && give_to_other_user(shared) && bw_test::set_mode(shared, 0777));
    // Writable by everyone, so a refusal comes from whose folder it is and not from missing
    // rights.
    if (planted == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(folder) && give_to_other_user(folder) && bw_test::set_mode(folder, 0777));
    else
        QVERIFY(QFile::link(victim, folder) && give_to_other_user(folder));
    bw_dialog_hooks::save_file = [&](QWidget *, const QString &, const QString &, const QString &) {
        return folder + "/screens.bwscreens";
    };
    QSignalSpy told(editor, &bw_edit::msg_display);
    editor->export_screens();
    // Returns as soon as no writer is there, so it holds for a refused export as well.
    QVERIFY(written());
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().first().toString().startsWith(QStringLiteral("Not exported: ")), qPrintable(told.first().first().toString()));
    // Nothing may have come through the link into the user's own folder. It stays empty in the
    // other row too, where no link leads to it.
    QCOMPARE(names_in(victim), QStringList());
    // Only for the planted folder, as listing the link would list the folder already checked
    // above.
    if (planted == QLatin1String("folder"))
        QCOMPARE(names_in(folder), QStringList());
}

// A class with Q_OBJECT in a source file needs its moc output included after the class, as on the
// line below, or the test does not link.
BW_TEST_MAIN(test_bw_edit_copy)
#include "test_bw_edit_copy.moc"

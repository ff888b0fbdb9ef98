/*
 * Drives the exam editor's content tree through real bw_edit objects and checks what follows in
 * the tree, the screens, the tabs, the queued changes and the log. Rows of screens go into an
 * edit_fixture::table, the editor is loaded from its store, and display_versions_and_questions
 * fills the tree from a content record; a test then chooses, renames, ticks or drops items. The
 * home and a No answer to questions are set up before a test, while the table and editor are made
 * inside it, because some tests must write files between the two. Item 0 of the tree is the next
 * version, numbered -1, and the older versions follow it, newest first.
 */
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QGraphicsSimpleTextItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include "bw_test_main.h"

#include "bw4editor/scene/bw_background.h"
#include "bw4editor/widgets/bw_refusal.h"
#include "bw_test.h"
#include "bw_test_questions.h"
#include "edit_fixture.h"

using edit_fixture::content;
using edit_fixture::screen;
using edit_fixture::version;

namespace {

const QString read_only_user =
    QStringLiteral("<bwid>u1</bwid><edit_rs><read_only>1</read_only></edit_rs>");

// The ids in the order the tree shows them. A null top gives an empty list, so a missing item
// fails the comparison instead of crashing; the cast is unchecked and relies on the children being
// bw_tree_items.
QStringList child_ids(QTreeWidgetItem *top)
{
    QStringList ids;
    for (int i = 0; top && i < top->childCount(); ++i)
        ids << static_cast<bw_tree_item *>(top->child(i))->id;
    return ids;
}

// With child left at -1 the top-level item itself is returned. A child index past the end gives
// null, but top must exist whenever a child is asked for, since it is dereferenced.
bw_tree_item *item_at(bw_edit &editor, int top, int child = -1)
{
    QTreeWidgetItem *item = editor.tree->topLevelItem(top);
    if (child >= 0)
        item = item->child(child);
    return static_cast<bw_tree_item *>(item);
}

// Indexes rather than titles, so the expected lists depend on the order of the tabs.
QList<int> enabled_tabs(const bw_edit &editor)
{
    QList<int> tabs;
    for (int i = 0; i < editor.tab_widget->count(); ++i)
        if (editor.tab_widget->isTabEnabled(i))
            tabs << i;
    return tabs;
}

}  // namespace

// Qt Test runs init and cleanup around each data row as well as each plain test, so no row sees
// the tree or log of another. A slot whose name ends in _data feeds the slot of the same name
// without it.
class test_bw_edit_tree : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void screens_follow_the_screen_list();
    void mismatch_data();
    void mismatch();
    void versions_newest_first_with_their_kinds();
    void choosing_items_data();
    void choosing_items();
    void leaving_the_next_version_asks_to_save();
    void a_read_only_user_never_edits();
    void drop_sends_the_new_screen_list_data();
    void drop_sends_the_new_screen_list();
    void current_version_tick();
    void rename_in_place();
    void a_refused_name_stays_in_the_tree_unsaved();
    void a_screen_name_is_refused_as_typed_and_mended_in_place();
    void renaming_an_older_version_does_nothing();
    void a_new_screen_list_drops_unlisted_screens();
    void the_canvas_caption_names_the_content_and_the_screen_number();
    void an_unread_version_is_not_kept();

private:
    // Owns the log that read_editor_log returns; made anew in init, so a line found there was
    // written by the running test.
    bw_test::fresh_home *home = nullptr;
    // Choosing a missing version offers its download: declined unless a test answers.
    bw_test::question_answerer *declined = nullptr;
    // Holds the rows, the store the editor is loaded from and the directory used as its data path,
    // so it must outlive the editor.
    edit_fixture::table *table = nullptr;
    bw_edit *editor = nullptr;
    // Builds table and editor and displays the record. It may be called once in a test, as it
    // overwrites both pointers without deleting what they held.
    void show(const QStringList &rows, const QString &record,
              const QString &user = QStringLiteral("<bwid>u1</bwid>"));
};

// The log is created before an editor exists, so that messages from loading and from the first
// display are caught too.
void test_bw_edit_tree::init()
{
    home = new bw_test::fresh_home;
    home->create_editor_log();
    declined = new bw_test::question_answerer(QMessageBox::No);
}

// The editor goes first, as it was loaded from the table's store. Both pointers are reset because
// a test that stops before making them would otherwise leave cleanup with dangling ones; home and
// declined need no reset, since init assigns them again.
void test_bw_edit_tree::cleanup()
{
    delete editor;
    editor = nullptr;
    delete table;
    table = nullptr;
    delete declined;
    delete home;
}

// The data path and the loaded store must be in place before the record is displayed, because the
// display looks up the screens and the version files. Both c1 and c2 are loaded, which lets a test
// add rows that belong to another content.
void test_bw_edit_tree::show(const QStringList &rows, const QString &record, const QString &user)
{
    table = new edit_fixture::table(rows);
    editor = new bw_edit(nullptr, edit_fixture::spec, QString());
    editor->data_path = table->dir.path() + QStringLiteral("/");
    edit_fixture::load(*editor, table->store, {QStringLiteral("c1"), QStringLiteral("c2")}, user);
    editor->display_versions_and_questions(record);
}

void test_bw_edit_tree::screens_follow_the_screen_list()
{
    // The list order s3,s1,s2 differs from the row order, and x belongs to c2, so the result shows
    // that the order comes from the list and that rows of other contents stay out.
    show({screen("s1", "c1", "One"), screen("s2", "c1", "Two"), screen("x", "c2", "Other"),
          screen("s3", "c1", "Three", "<screen_type>3</screen_type><flagged>2</flagged>")},
         content("c1", "s3,s1,s2"));
    bw_tree_item *top = item_at(*editor, 0);
    QCOMPARE(editor->tree->topLevelItemCount(), 1);
    QCOMPARE(top->kind, ti_current_version);
    QCOMPARE(top->text(0), QStringLiteral("Next version"));
    QCOMPARE(top->id, QStringLiteral("c1"));
    QCOMPARE(child_ids(top), QStringList({"s3", "s1", "s2"}));
    QCOMPARE(top->child(0)->text(0), QStringLiteral("Three"));
    // QIcon has no equality operator; equal cache keys mean the two share the same icon data.
    QCOMPARE(top->child(0)->icon(0).cacheKey(), editor->icon_screen_edit_last_flagged.cacheKey());
    QCOMPARE(top->child(1)->icon(0).cacheKey(), editor->icon_screen_edit.cacheKey());
    QCOMPARE(editor->versions.size(), 1);
    // The next version is the entry numbered -1 with an empty version_record, which tells it apart
    // from older versions, numbered from 0.
    QCOMPARE(editor->versions[0].number, -1);
    QVERIFY(editor->versions[0].version_record.is_empty());
    QCOMPARE(editor->versions[0].screens.size(), 3);
    // The caption over the canvas: the content's name and the place in the tree.
    QStringList captions;
    // Looked up by id because the screens vector is not in tree order: the latest row stands first
    // in it. Collecting in list order makes the captions count 1, 2, 3.
    for (const char *id : {"s3", "s1", "s2"})
        for (const QPointer<bw_screen> &s : editor->versions[0].screens)
            if (s->screen_bwid == QLatin1String(id))
                captions << s->screen_label;
    QCOMPARE(captions, QStringList({"Quiz, screen 1", "Quiz, screen 2", "Quiz, screen 3"}));
    QCOMPARE(editor->tree->currentItem(), top);
    QCOMPARE(editor->shown_version, -1);
    QVERIFY(!editor->filling);
    QVERIFY(!editor->old_version_shown);
    QVERIFY(!home->read_editor_log().contains(QStringLiteral("does not equal")));
}

// The message compares counts, not ids, so a list can disagree with the table and still log
// nothing. An empty "logged" column stands for that case.
void test_bw_edit_tree::mismatch_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("screen_list");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("logged");
    const QStringList three{screen("s1", "c1", "One"), screen("s2", "c1", "Two"),
                            screen("s3", "c1", "Three")};
    // With nothing listed, all the found screens are shown, the latest row first: s3, s2, s1.
    QTest::newRow("empty list, three screens")
        << three << "" << QStringList{"s3", "s2", "s1"}
        << "The number of screens in the exam Quiz - c1 does not equal the number of screens "
           "found in the content edit table. Screens listed: 0, Screens found: 3";
    // Three listed and three found, so the counts agree and nothing is logged, although "old" has
    // no row and s3 is not listed. The tree shows just the two ids that are in both.
    QTest::newRow("one stale, one unlisted") << three << "s1,old,s2" << QStringList{"s1", "s2"}
                                             << "";
    // A row with status -1 does not count as found: two listed against one found, which is logged.
    QTest::newRow("a deleted screen")
        << QStringList{screen("s1", "c1", "One"), screen("s2", "c1", "Two", "<status>-1</status>")}
        << "s1,s2" << QStringList{"s1"} << "Screens listed: 2, Screens found: 1";
    // A repeated id gives two items. Two listed and two found keep the log quiet, though s2 is
    // left out of the tree.
    QTest::newRow("listed twice") << QStringList{screen("s1", "c1", "One"), screen("s2", "c1", "Two")}
                                  << "s1,s1" << QStringList{"s1", "s1"} << "";
}

void test_bw_edit_tree::mismatch()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, screen_list);
    QFETCH(QStringList, items);
    QFETCH(QString, logged);
    show(rows, content("c1", screen_list));
    QCOMPARE(child_ids(item_at(*editor, 0)), items);
    const QString log = home->read_editor_log();
    // The whole log is printed on a failed match, as the wording and both numbers are part of what
    // is compared.
    if (logged.isEmpty())
        QVERIFY(!log.contains(QStringLiteral("does not equal")));
    else
        QVERIFY2(log.contains(logged), qPrintable(log));
}

// An older version is held when its file stands under bwcontent, and missing when its record names
// no file or names one by a path. The three versions cover these cases, and the path is also
// logged as "no plain name".
void test_bw_edit_tree::versions_newest_first_with_their_kinds()
{
    QTemporaryDir outside;
    QVERIFY(bw_test::write_file(outside.path() + QStringLiteral("/x.bwef"), "held elsewhere"));
    table = new edit_fixture::table({screen("s1", "c1", "One")});
    // Written before the record is displayed, since the kind of each version item is settled then.
    // That is why the table and editor are made by hand here and not through show.
    QVERIFY(bw_test::write_file(table->dir.path() + QStringLiteral("/bwcontent/held.bwef"), "v"));
    const QString hostile = QStringLiteral("../") + QDir(table->dir.path()).relativeFilePath(
                                                        outside.path() + QStringLiteral("/x"));
    const QString record =
        content("c1", "s1",
                "<current_version>1</current_version>"
                "<version0>" + version("First", "") + "</version0>"
                "<version1>" + version("Second", "held") + "</version1>"
                "<version2>" + version("Third", QStringLiteral("../../") + hostile) + "</version2>");
    editor = new bw_edit(nullptr, edit_fixture::spec, QString());
    editor->data_path = table->dir.path() + QStringLiteral("/");
    edit_fixture::load(*editor, table->store, {QStringLiteral("c1")});
    editor->display_versions_and_questions(record);

    QCOMPARE(editor->tree->topLevelItemCount(), 4);
    const QStringList names{"Third", "Second", "First"};
    const QList<e_tree_item> kinds{ti_old_version_missing, ti_old_version_held,
                                   ti_old_version_missing};
    // Item 0 is the next version, so the older ones start at i + 1. For i = 0 that is "Third",
    // number 2, whose tip ends in "Version 3": the tip counts from one, the stored number from
    // zero. The tick belongs to number 1 alone, from current_version in the record.
    for (int i = 0; i < 3; ++i) {
        bw_tree_item *v = item_at(*editor, i + 1);
        QCOMPARE(v->text(0), names[i]);
        QCOMPARE(v->kind, kinds[i]);
        QCOMPARE(v->number, 2 - i);
        QCOMPARE(v->checkState(0), v->number == 1 ? Qt::Checked : Qt::Unchecked);
        QVERIFY(v->toolTip(0).endsWith(QStringLiteral("\nVersion %1").arg(3 - i)));
    }
    QCOMPARE(item_at(*editor, 2)->toolTip(0), QStringLiteral("Published by Ann Lee - d\nVersion 2"));
    QCOMPARE(editor->current_version, 1);
    QVERIFY(home->read_editor_log().contains(QStringLiteral("no plain name")));
    QCOMPARE(editor->tree->iconSize(), QSize(20, 20));
}

// A version enables the first two tabs, a screen all four, and a version whose file is missing
// none. The selected_screen column is empty where no screen may remain selected.
void test_bw_edit_tree::choosing_items_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("child");
    QTest::addColumn<int>("shown_version");
    QTest::addColumn<bool>("old_version_shown");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QList<int>>("enabled");
    QTest::addColumn<QString>("selected_screen");
    // Back on the version from its first screen, which stays as it was.
    QTest::newRow("next version") << 0 << -1 << -1 << false << 0 << QList<int>{0, 1} << "s1";
    QTest::newRow("a screen") << 0 << 1 << -1 << false << 2 << QList<int>{0, 1, 2, 3} << "s2";
    QTest::newRow("older version held") << 1 << -1 << 1 << true << 0 << QList<int>{0, 1} << "";
    QTest::newRow("older version missing") << 2 << -1 << 0 << true << 0 << QList<int>{} << "";
    QTest::newRow("older screen") << 1 << 0 << 1 << true << 2 << QList<int>{0, 1, 2, 3} << "o1";
}

// Gives the tree a next version with two screens, a held version 1 with one screen and a missing
// version 0, then makes one choice and checks everything that follows from it.
void test_bw_edit_tree::choosing_items()
{
    QFETCH(int, top);
    QFETCH(int, child);
    QFETCH(int, shown_version);
    QFETCH(bool, old_version_shown);
    QFETCH(int, tab);
    QFETCH(QList<int>, enabled);
    QFETCH(QString, selected_screen);
    table = new edit_fixture::table({screen("s1", "c1", "One"), screen("s2", "c1", "Two")});
    QVERIFY(bw_test::write_file(table->dir.path() + QStringLiteral("/bwcontent/held.bwef"), "v"));
    editor = new bw_edit(nullptr, edit_fixture::spec, QString());
    editor->data_path = table->dir.path() + QStringLiteral("/");
    edit_fixture::load(*editor, table->store, {QStringLiteral("c1")});
    editor->display_versions_and_questions(
        content("c1", "s1,s2",
                "<version0>" + version("First", "") + "</version0><version1>"
                    + version("Second", "held") + "</version1>"));
    // An older version already opened, with one screen under its item.
    s_screen_list older;
    // With its number and a filled version_record the entry counts as already opened, so choosing
    // it keeps the entry and its screen. Compare an_unread_version_is_not_kept, where the record
    // is empty.
    older.number = 1;
    older.version_record = bw_string(content("c1", "o1"));
    older.screens.append(new bw_screen(editor, screen("o1", "c1", "Old"), editor->settings.text,
                                       QString(), editor->layout_scene, editor->preview_scene,
                                       QStringLiteral("Q1 Old"), true));
    editor->versions.append(older);
    // The item and the bw_screen are matched by the id o1 and the version number 1, so both must
    // carry the same values.
    item_at(*editor, 1)->addChild(new bw_tree_item(QIcon(), QStringLiteral("Old"), QString(),
                                                   QStringLiteral("o1"), 1, ti_old_screen));

    // Choosing the item that is already current makes a tree widget emit no change, so without
    // this detour the row for the next version would test nothing.
    if (top == 0 && child < 0)  // the content opens on it: come back from a screen
        editor->tree->setCurrentItem(item_at(*editor, 0, 0));
    editor->preview_screen_action =
        new bw_action(QStringLiteral("Screen"), editor, QString(), ep_screen);
    // A new QMenu is enabled, so finding it disabled after a version is chosen shows that the
    // choice did it.
    editor->preview_screen_menu = new QMenu(editor);
    editor->tree->setCurrentItem(item_at(*editor, top, child));
    const bool screen_chosen = child >= 0;
    QCOMPARE(editor->preview_screen_action->isEnabled(), screen_chosen);
    QCOMPARE(editor->preview_screen_menu->isEnabled(), screen_chosen);
    QCOMPARE(editor->shown_version, shown_version);
    QCOMPARE(editor->old_version_shown, old_version_shown);
    QCOMPARE(editor->tab_widget->currentIndex(), tab);
    QCOMPARE(enabled_tabs(*editor), enabled);
    // Searched over all the versions, not just the shown one: a screen left selected in the
    // version before would appear as an extra id.
    QStringList selected;
    for (const s_screen_list &v : std::as_const(editor->versions))
        for (const QPointer<bw_screen> &s : v.screens)
            if (s && s->is_selected)
                selected << s->screen_bwid;
    QCOMPARE(selected.join(QLatin1Char(',')), selected_screen);
}

// A request to save goes out when the user moves from the next version to one of its screens and
// from there to an older version. Coming back from the older version adds none.
void test_bw_edit_tree::leaving_the_next_version_asks_to_save()
{
    show({screen("s1", "c1", "One")},
         content("c1", "s1", "<version0>" + version("First", "") + "</version0>"));
    // Only the tree's own requests: a tab change asks to save as well.
    const QSignalBlocker no_tab_changes(editor->tab_widget);
    // The spy is made after the display, so requests made while opening the content are not
    // counted.
    QSignalSpy saves(editor, &bw_edit::check_for_content_save);
    editor->tree->setCurrentItem(item_at(*editor, 0, 0));
    QCOMPARE(saves.size(), 1);
    QCOMPARE(saves[0][0].toBool(), true);
    editor->tree->setCurrentItem(item_at(*editor, 1));
    QCOMPARE(saves.size(), 2);
    // Still two: the move starts on an older version, which holds nothing to save.
    editor->tree->setCurrentItem(item_at(*editor, 0));
    QCOMPARE(saves.size(), 2);
}

// For such a user old_version_shown stays true even on the next version and its screens, and
// filling stays true after the display, where an editing user gets false for both.
void test_bw_edit_tree::a_read_only_user_never_edits()
{
    show({screen("s1", "c1", "One"), screen("s2", "c1", "Two")}, content("c1", "s1,s2"),
         read_only_user);
    QVERIFY(editor->old_version_shown);
    QVERIFY(editor->filling);
    editor->tree->setCurrentItem(item_at(*editor, 0, 0));
    QVERIFY(editor->old_version_shown);
    editor->tree->setCurrentItem(item_at(*editor, 0));
    QVERIFY(editor->old_version_shown);

    QSignalSpy record_changes(editor, &bw_edit::add_change_to_content_record_queue);
    // From an editing user this drop would put s2 in front, giving s2,s1, so an unchanged order
    // shows that it was turned away.
    item_at(*editor, 0, 1)->setSelected(true);
    emit editor->tree->drop_signal(item_at(*editor, 0));
    QCOMPARE(record_changes.size(), 0);
    QCOMPARE(child_ids(item_at(*editor, 0)), QStringList({"s1", "s2"}));
    // Even with its controls live, a rename goes back at once.
    editor->filling = false;
    // Setting the text makes the tree emit itemChanged, the same signal a typed name ends in, so
    // the rename handling runs without a line editor.
    item_at(*editor, 0, 0)->setText(0, QStringLiteral("Renamed"));
    QCOMPARE(item_at(*editor, 0, 0)->text(0), QStringLiteral("One"));
    QVERIFY(home->read_editor_log().contains(QStringLiteral("refused: the user is read-only")));
}

// Screens s1 and s3 are moved in each row. Dropped on s2 they follow it, which leaves s2,s1,s3,s4;
// dropped on the version they go to the front, giving s1,s3,s2,s4. Dropped on s1, itself being
// moved, they land as if dropped on the version.
void test_bw_edit_tree::drop_sends_the_new_screen_list_data()
{
    QTest::addColumn<int>("target");  // a child of the next version, -1 the version item
    QTest::addColumn<QString>("screen_list");
    QTest::newRow("after a screen") << 1 << "s2,s1,s3,s4";
    QTest::newRow("onto the version") << -1 << "s1,s3,s2,s4";
    QTest::newRow("onto a moved screen") << 0 << "s1,s3,s2,s4";
}

void test_bw_edit_tree::drop_sends_the_new_screen_list()
{
    QFETCH(int, target);
    QFETCH(QString, screen_list);
    show({screen("s1", "c1", "1"), screen("s2", "c1", "2"), screen("s3", "c1", "3"),
          screen("s4", "c1", "4")},
         content("c1", "s1,s2,s3,s4"));
    bw_tree_item *top = item_at(*editor, 0);
    bw_tree_item *onto = target < 0 ? top : item_at(*editor, 0, target);
    // Opening the content selects the version item; cleared, the selection holds just the two
    // screens to be moved.
    editor->tree->clearSelection();
    item_at(*editor, 0, 0)->setSelected(true);
    item_at(*editor, 0, 2)->setSelected(true);
    QSignalSpy record_changes(editor, &bw_edit::add_change_to_content_record_queue);
    QSignalSpy saves(editor, &bw_edit::check_for_content_save);
    emit editor->tree->drop_signal(onto);
    // One change for the whole drop, however many screens it moves, carrying the content's id, the
    // field and the complete new list.
    QCOMPARE(record_changes.size(), 1);
    QCOMPARE(record_changes[0],
             QVariantList({QStringLiteral("c1"), QStringLiteral("screen_list"), screen_list}));
    // The argument is false here, while leaving the next version asks with true.
    QCOMPARE(saves.last()[0].toBool(), false);
    QCOMPARE(child_ids(top).join(QLatin1Char(',')), screen_list);
    // The first of the moved screens becomes the current item.
    QCOMPARE(static_cast<bw_tree_item *>(editor->tree->currentItem())->id, QStringLiteral("s1"));
    // The order reaches screen_order only when the content is shown again.
    QCOMPARE(editor->screen_order, QStringList({"s1", "s2", "s3", "s4"}));
}

// Ticking another version asks first and then queues current_version, or puts the tick back. The
// record starts with version 0 as current, so "First", at item 2, holds the tick.
void test_bw_edit_tree::current_version_tick()
{
    show({screen("s1", "c1", "One")},
         content("c1", "s1",
                 "<current_version>0</current_version><version0>" + version("First", "")
                     + "</version0><version1>" + version("Second", "") + "</version1>"));
    editor->caption = QStringLiteral("Station");
    bw_tree_item *second = item_at(*editor, 1);
    bw_tree_item *first = item_at(*editor, 2);
    QSignalSpy record_changes(editor, &bw_edit::add_change_to_content_record_queue);
    QSignalSpy saves(editor, &bw_edit::check_for_content_save);
    {
        // An answerer of its own for each block, so asked counts from zero and the answer changes
        // from No to Yes.
        bw_test::question_answerer answers(QMessageBox::No);
        // A mouse click changes the box before itemClicked is emitted, so the two steps are made
        // here in that order.
        second->setCheckState(0, Qt::Checked);
        emit editor->tree->itemClicked(second, 0);
        QCOMPARE(answers.asked.size(), 1);
        QCOMPARE(answers.asked[0].title, QStringLiteral("Editor: Station"));
        QCOMPARE(answers.asked[0].text, QStringLiteral("Change?"));
        QCOMPARE(second->checkState(0), Qt::Unchecked);
        QCOMPARE(record_changes.size(), 0);
    }
    {
        bw_test::question_answerer answers(QMessageBox::Yes);
        second->setCheckState(0, Qt::Checked);
        emit editor->tree->itemClicked(second, 0);
        QCOMPARE(record_changes.size(), 1);
        // The queued value is the stored number, 1, and not the 2 that the version's tip would
        // show.
        QCOMPARE(record_changes[0], QVariantList({QStringLiteral("c1"),
                                                  QStringLiteral("current_version"),
                                                  QStringLiteral("1")}));
        QCOMPARE(saves.last()[0].toBool(), false);
        // The current version cannot be unticked.
        first->setCheckState(0, Qt::Unchecked);
        emit editor->tree->itemClicked(first, 0);
        QCOMPARE(first->checkState(0), Qt::Checked);
        // Still the one question from the tick before: the tick on the current version comes back
        // without asking.
        QCOMPARE(answers.asked.size(), 1);
    }
}

// White space at the ends is dropped and each run inside becomes one space, so the item ends up
// with "New name". The caption over the canvas is built from the content's name and the screen's
// place, so it stays the same.
void test_bw_edit_tree::rename_in_place()
{
    show({screen("s1", "c1", "One")}, content("c1", "s1"));
    bw_tree_item *item = item_at(*editor, 0, 0);
    item->setText(0, QStringLiteral("  New \t name "));
    QCOMPARE(item->text(0), QStringLiteral("New name"));
    QCOMPARE(editor->versions[0].screens[0]->screen_label, QStringLiteral("Quiz, screen 1"));
    QVERIFY(!editor->filling);
}

// A screen's name goes into tagged text as every typed name does: one with
// an angle bracket stays in the tree beside its note and is not queued; the
// tree stays refused until that name is corrected, whatever else is renamed.
void test_bw_edit_tree::a_refused_name_stays_in_the_tree_unsaved()
{
    show({screen("s1", "c1", "One"), screen("s2", "c1", "Two")}, content("c1", "s1,s2"));
    bw_tree_item *first = item_at(*editor, 0, 0);
    first->setText(0, QStringLiteral("One <b>"));
    QCOMPARE(first->text(0), QStringLiteral("One <b>"));
    QVERIFY(editor->change_queue.isEmpty());
    QVERIFY(bw_refusal::note(editor->tree));
    // The refusal is registered on the tree as a whole and not on an item, so the tree must itself
    // remember which name is still wrong. The tree member is a guarded pointer, hence data() to
    // compare plain pointers.
    QCOMPARE(bw_refusal::refused_field(editor), editor->tree.data());
    QVERIFY(!editor->filling);
    // A good name for s2 is queued, yet the note must stay, because s1 still shows the refused
    // one.
    item_at(*editor, 0, 1)->setText(0, QStringLiteral("Second"));
    QVERIFY(bw_refusal::note(editor->tree));
    first->setText(0, QStringLiteral("One b"));
    QVERIFY(!bw_refusal::note(editor->tree));
    // The changes stand in the order they were accepted: "Second" first, then the corrected "One
    // b". The refused text never entered the queue.
    QCOMPARE(editor->change_queue.size(), 2);
    QCOMPARE(editor->change_queue.first().change_data.get_string(QStringLiteral("screen_id")), QStringLiteral("Second"));
    QCOMPARE(editor->change_queue.last().change_data.get_string(QStringLiteral("screen_id")), QStringLiteral("One b"));
}

// Typed in the tree, a screen's name shows its note with the first angle
// bracket, under the name; after Return the keys go on into the name.
void test_bw_edit_tree::a_screen_name_is_refused_as_typed_and_mended_in_place()
{
    show({screen("s1", "c1", "One"), screen("s2", "c1", "Two")}, content("c1", "s1,s2"));
    editor->resize(900, 600);
    editor->show();
    // Without an active window QApplication::focusWidget() is null, and the line editor could not
    // be found below.
    QVERIFY(QTest::qWaitForWindowActive(editor, bw_test::wait_ms));
    bw_tree_item *first = item_at(*editor, 0, 0);
    editor->tree->setCurrentItem(first);
    editor->tree->editItem(first);
    QLineEdit *name = nullptr;
    QTRY_VERIFY((name = qobject_cast<QLineEdit *>(QApplication::focusWidget())));
    // Editing in place starts with the whole name selected; End drops the selection, so the typed
    // keys are added after "One" and do not replace it.
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClicks(name, QStringLiteral(" <b"));
    const QLabel *note = bw_refusal::note(name);
    // Checked before Return: the note belongs to the line editor while the name is being typed,
    // and the tree takes it over once the editor closes.
    QVERIFY(note && note->isVisible());
    QCOMPARE(note->text(), QStringLiteral("No brackets in a screen name."));
    QVERIFY(note->width() <= editor->tree->width());
    QTest::keyClick(name, Qt::Key_Return);
    QTRY_COMPARE(first->text(0), QStringLiteral("One <b"));
    QVERIFY(editor->change_queue.isEmpty());
    // The line editor closes a moment after Return. The next key has to reach the tree, so its
    // focus is waited for.
    QTRY_VERIFY(editor->tree->hasFocus());
    QTest::keyClicks(editor->tree, QStringLiteral("x"));
    QTRY_VERIFY((name = qobject_cast<QLineEdit *>(QApplication::focusWidget())));
    // The key reopened the editor with the refused text kept and was added at its end: "One <b"
    // and "x" make "One <bx".
    QCOMPARE(name->text(), QStringLiteral("One <bx"));
    name->setText(QStringLiteral("One bx"));
    QTest::keyClick(name, Qt::Key_Return);
    QTRY_COMPARE(editor->change_queue.size(), 1);
    QCOMPARE(editor->change_queue.first().change_data.get_string(QStringLiteral("screen_id")), QStringLiteral("One bx"));
    QVERIFY(!bw_refusal::note(editor->tree));
}

void test_bw_edit_tree::renaming_an_older_version_does_nothing()
{
    show({screen("s1", "c1", "One")},
         content("c1", "s1", "<version0>" + version("First", "") + "</version0>"));
    // The one older version is number 0 and stands at item 1, so from here on the next version's
    // screens are in the tree but not the shown version.
    editor->tree->setCurrentItem(item_at(*editor, 1));
    QCOMPARE(editor->shown_version, 0);
    item_at(*editor, 0, 0)->setText(0, QStringLiteral("Other"));
    QCOMPARE(editor->versions[0].screens[0]->screen_label, QStringLiteral("Quiz, screen 1"));
}

// Applying a changed list to a content already on show reorders the items and removes the screens
// no longer listed, even the one being shown, in which case the version item becomes current.
void test_bw_edit_tree::a_new_screen_list_drops_unlisted_screens()
{
    show({screen("s1", "c1", "One"), screen("s2", "c1", "Two"), screen("s3", "c1", "Three")},
         content("c1", "s1,s2,s3"));
    editor->tree->setCurrentItem(item_at(*editor, 0, 2));
    // A guarded pointer, so the end of the screen can be seen without touching freed memory.
    QPointer<bw_screen> dropped = editor->versions[0].screens[0];  // s3, the latest row
    QCOMPARE(dropped->screen_bwid, QStringLiteral("s3"));
    QVERIFY(dropped->is_selected);
    editor->content_record.set(QStringLiteral("screen_list"), QStringLiteral("s2,s1,x"));
    // Raised before apply_screen_list, so that the changes it makes to the items are not taken for
    // edits by the user. The call does not lower it here; the caption test does so itself.
    editor->filling = true;
    editor->apply_screen_list();
    QCOMPARE(child_ids(item_at(*editor, 0)), QStringList({"s2", "s1"}));
    // The unknown id x stays in screen_order, which mirrors the list as written, while the tree
    // and the screens vector hold just s2 and s1.
    QCOMPARE(editor->screen_order, QStringList({"s2", "s1", "x"}));
    QCOMPARE(editor->versions[0].screens.size(), 2);
    QCOMPARE(editor->tree->currentItem(), item_at(*editor, 0));
    // The screen is destroyed later than the call that drops it, so its end is waited for.
    QTRY_VERIFY(!dropped);
}

void test_bw_edit_tree::the_canvas_caption_names_the_content_and_the_screen_number()
{
    show({screen("s1", "c1", "001"), screen("s2", "c1", "002")}, content("c1", "s1,s2"));
    // Reads the caption afresh on each call, as it changes between the checks. An unknown id gives
    // "no screen", which shows up in the failure message.
    const auto caption = [this](const QString &id) {
        for (const QPointer<bw_screen> &s : editor->versions[0].screens)
            if (s && s->screen_bwid == id)
                return s->screen_label;
        return QStringLiteral("no screen");
    };
    QCOMPARE(caption("s1"), QStringLiteral("Quiz, screen 1"));
    QCOMPARE(caption("s2"), QStringLiteral("Quiz, screen 2"));

    // The numbers follow the order of the tree.
    editor->content_record.set(QStringLiteral("screen_list"), QStringLiteral("s2,s1"));
    editor->filling = true;
    editor->apply_screen_list();
    editor->filling = false;
    QCOMPARE(caption("s2"), QStringLiteral("Quiz, screen 1"));
    QCOMPARE(caption("s1"), QStringLiteral("Quiz, screen 2"));

    // A renamed content shows its new name, a very long one cut short.
    editor->content_record.set(QStringLiteral("name"), QString(300, QLatin1Char('x')));
    // Rebuilds the captions alone; the tree and the order of the screens stay as they are.
    editor->caption_screens();
    // Of the 300 letters 59 are kept and the ellipsis makes 60 characters. Just the name is cut,
    // so the screen number is still readable after it.
    QCOMPARE(caption("s2"), QString(59, QLatin1Char('x')) + QChar(0x2026) + QStringLiteral(", screen 1"));

    // The caption is what the canvas shows over the screen, cut short to the
    // screen's width with the whole in its tip.
    editor->tree->setCurrentItem(item_at(*editor, 0, 1));
    // The list is now s2,s1, so child 1 is s1, the second screen.
    bw_screen *shown = editor->shown_screen();
    QVERIFY(shown && shown->layout_background && shown->layout_background->label);
    const QGraphicsSimpleTextItem *label = shown->layout_background->label;
    // The tip is filled only when the label had to be cut; when it is empty, the label itself
    // holds the whole caption.
    QCOMPARE(label->toolTip().isEmpty() ? label->text() : label->toolTip(), caption("s1"));
    QVERIFY(label->text().endsWith(QStringLiteral(", screen 2")));
}

// Choosing an older version whose entry has no record drops the entry, its screens and the items
// under it before the file is read again. The held file contains just "v", which gives no content,
// so nothing takes their place.
void test_bw_edit_tree::an_unread_version_is_not_kept()
{
    table = new edit_fixture::table({screen("s1", "c1", "One")});
    QVERIFY(bw_test::write_file(table->dir.path() + QStringLiteral("/bwcontent/held.bwef"), "v"));
    editor = new bw_edit(nullptr, edit_fixture::spec, QString());
    editor->data_path = table->dir.path() + QStringLiteral("/");
    edit_fixture::load(*editor, table->store, {QStringLiteral("c1")});
    editor->display_versions_and_questions(
        content("c1", "s1", "<version0>" + version("First", "held") + "</version0>"));
    // What a version file that gave no content leaves behind.
    s_screen_list unread;
    // The number is set but version_record is left empty, which is the difference from the opened
    // version in choosing_items.
    unread.number = 0;
    QPointer<bw_screen> stale = new bw_screen(editor, screen("o1", "c1", "Old"), QString(), QString(),
                                              editor->layout_scene, editor->preview_scene,
                                              QString(), true);
    unread.screens.append(stale);
    editor->versions.append(unread);
    item_at(*editor, 1)->addChild(new bw_tree_item(QIcon(), QStringLiteral("Old"), QString(),
                                                   QStringLiteral("o1"), 0, ti_old_screen));

    editor->tree->setCurrentItem(item_at(*editor, 1));
    // Just the next version remains. The older one still becomes the shown version, although no
    // entry for it exists.
    QCOMPARE(editor->versions.size(), 1);
    QCOMPARE(editor->versions[0].number, -1);
    QCOMPARE(item_at(*editor, 1)->childCount(), 0);
    QCOMPARE(editor->shown_version, 0);
    QTRY_VERIFY(!stale);
}

// The class carries Q_OBJECT inside a .cpp file, so the .moc include that follows is needed for
// its meta-object to be defined.
BW_TEST_MAIN(test_bw_edit_tree)
#include "test_bw_edit_tree.moc"

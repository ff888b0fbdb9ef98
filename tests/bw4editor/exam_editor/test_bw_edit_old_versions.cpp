/*
 * Checks how the exam editor opens an old version of a content from its .bwef file, and how it
 * asks for that file when it is missing. Each case puts a version file, or none, in the table's
 * bwcontent folder, then calls show(), which builds an editor whose tree has the current content
 * at top level 0 and version 0 at top level 1. Cases then open the version through
 * display_in_tree(), by choosing its item, or by an arrival passed to download_information(). They
 * check the tree, the loaded record and screens, and what was written to disk.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include "bw_test_main.h"

#include "bw_test.h"
#include "bw_test_questions.h"
#include "edit_fixture.h"

using edit_fixture::content;
using edit_fixture::screen;
using edit_fixture::version;

namespace {

// The data goes in as base64, but the name goes in as it is, so path parts such as "../" reach the
// code that unpacks the style.
QString style_file(const QString &name, const QByteArray &data)
{
    return "<bwf><bw_nme>" + name + "</bw_nme><bw_fdata>" + QString::fromLatin1(data.toBase64())
           + "</bw_fdata></bwf>";
}

// A version file's text: the old content record, its style and its screens.
QString version_text()
{
    // The parts are uneven on purpose: style.txt comes twice, two names hold a path, the separator
    // bwv66qk stands doubled after o1, and o3 is missing from the list "o2,o1". The checks in
    // opening_a_version count on each of these.
    return "<content_record>" + content("c1", "o2,o1", "<mark>old</mark>") + "</content_record>"
           + "<style_data>" + style_file("style.txt", "<a>first</a>")
           + style_file("style.txt", "<a>second</a>") + style_file("../evil.txt", "x")
           + style_file("sub/evil.txt", "x") + style_file("link.png", "picture") + "</style_data>"
           + "<screen_list_data>" + screen("o1", "c1", "Old one") + "bwv66qkbwv66qk"
           + screen("o2", "c1", "Old two") + "bwv66qk" + screen("o3", "c1", "Unlisted")
           + "</screen_list_data>";
}

}  // namespace

class test_bw_edit_old_versions : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around every data row, so no row sees another's files or
    // editor.
    void init();
    void cleanup();
    void opening_a_version_data();
    void opening_a_version();
    void a_hostile_file_name_reads_nothing();
    void a_planted_link_is_not_followed();
    void download_request_data();
    void download_request();
    void arrival_opens_the_version();
    void a_file_without_content_is_not_kept_data();
    void a_file_without_content_is_not_kept();

private:
    bw_test::fresh_home *home = nullptr;
    edit_fixture::table *table = nullptr;
    // Made by show(), not by init(), so it is still null when a case fails before calling show().
    bw_edit *editor = nullptr;
    QString folder() const { return table->dir.path() + "/bwcontent/"; }
    // Call it once in a case, after writing any file that should count as held; a second call
    // would leak the first editor.
    void show(const QString &file);
};

void test_bw_edit_old_versions::init()
{
    home = new bw_test::fresh_home;
    home->create_editor_log();
    table = new edit_fixture::table({screen("s1", "c1", "One")});
}

void test_bw_edit_old_versions::cleanup()
{
    // The editor goes first because it was loaded from the table's store and folder. It is set to
    // null because the next case may end before show(), and cleanup() would then delete it twice.
    delete editor;
    editor = nullptr;
    delete table;
    table = nullptr;
    delete home;
}

void test_bw_edit_old_versions::show(const QString &file)
{
    editor = new bw_edit(nullptr, edit_fixture::spec, QString());
    // The version's file name has no ending: "c1_v0" stands for bwcontent/c1_v0.bwef under this
    // path.
    editor->data_path = table->dir.path() + "/";
    edit_fixture::load(*editor, table->store, {"c1"});
    editor->display_versions_and_questions(
        content("c1", "s1", "<version0>" + version("First", file) + "</version0>"));
}

void test_bw_edit_old_versions::opening_a_version_data()
{
    QTest::addColumn<bool>("enciphered");
    QTest::newRow("plain") << false;
    QTest::newRow("enciphered") << true;
}

void test_bw_edit_old_versions::opening_a_version()
{
    QFETCH(bool, enciphered);
    // Both rows hold the same text, so every check below must pass whether or not the file is
    // enciphered.
    const QByteArray bytes =
        enciphered ? bw_test::encipher(version_text()) : version_text().toUtf8();
    QVERIFY(bw_test::write_file(folder() + "c1_v0.bwef", bytes));
    show("c1_v0");
    auto *item = static_cast<bw_tree_item *>(editor->tree->topLevelItem(1));
    // The item is marked as held as soon as it is listed, before the version is opened.
    QCOMPARE(item->kind, ti_old_version_held);

    const QString record = editor->display_in_tree(0, nullptr);
    QCOMPARE(bw_string(record).get_string("mark"), QStringLiteral("old"));
    const s_screen_list *v = editor->find_version(0);
    QVERIFY(v);
    // o1, o2 and o3; the empty piece between the doubled separators makes no screen.
    QCOMPARE(v->screens.size(), 3);
    for (const QPointer<bw_screen> &s : v->screens)
        QVERIFY(s->read_only);
    // The caption names the content and the screen's place in the version;
    // a screen the version does not list has none.
    QCOMPARE(v->screens.at(0)->screen_label, QStringLiteral("Quiz, screen 2"));
    // Screens keep the file's order while captions count by the list "o2,o1": o1 is at index 0 but
    // is screen 2, and o2 is at index 1 but is screen 1.
    QCOMPARE(v->screens.at(1)->screen_label, QStringLiteral("Quiz, screen 1"));
    QVERIFY(v->screens.at(2)->screen_label.isEmpty());
    // The tree follows the version's list instead, so o2 comes first and the unlisted o3 gets no
    // item.
    QCOMPARE(item->childCount(), 2);
    QCOMPARE(static_cast<bw_tree_item *>(item->child(0))->id, QStringLiteral("o2"));
    QCOMPARE(static_cast<bw_tree_item *>(item->child(0))->kind, ti_old_screen);
    QCOMPARE(static_cast<bw_tree_item *>(item->child(0))->number, 0);

    // The style lies in the version's own folder; hostile names went nowhere.
    QFile style(folder() + "c1_v0/style.txt");
    QVERIFY(style.open(QIODevice::ReadOnly));
    // Of two style files with one name, the later one stays.
    QCOMPARE(style.readAll(), QByteArray("<a>second</a>"));
    QVERIFY(QFile::exists(folder() + "c1_v0/link.png"));
    // This is where "../evil.txt" would land if it were joined to c1_v0/.
    QVERIFY(!QFile::exists(folder() + "evil.txt"));
    QVERIFY(!QDir(folder() + "c1_v0/sub").exists());
    QVERIFY(home->read_editor_log().contains("no plain name: ../evil.txt"));

    // A second opening adds nothing.
    QCOMPARE(editor->display_in_tree(0, item), record);
    // The current content and version 0.
    QCOMPARE(editor->versions.size(), 2);
    QCOMPARE(item->childCount(), 2);
}

void test_bw_edit_old_versions::a_hostile_file_name_reads_nothing()
{
    // From bwcontent/, "../outside" leads to this file. It exists and holds a good version, so the
    // empty result below comes from its name alone.
    QVERIFY(bw_test::write_file(table->dir.path() + "/outside.bwef", version_text().toUtf8()));
    show("../outside");
    auto *item = static_cast<bw_tree_item *>(editor->tree->topLevelItem(1));
    QCOMPARE(editor->display_in_tree(0, item), QString());
    QCOMPARE(item->childCount(), 0);
    QVERIFY(!QDir(table->dir.path() + "/outside").exists());
}

void test_bw_edit_old_versions::a_planted_link_is_not_followed()
{
    QVERIFY(bw_test::write_file(folder() + "c1_v0.bwef", version_text().toUtf8()));
    const QString target = home->path() + "/target.png";
    QVERIFY(bw_test::write_file(target, "kept"));
    QVERIFY(QDir().mkpath(folder() + "c1_v0"));
    // The link bears the name of a style file in the version, so unpacking has to write at this
    // very place.
    QVERIFY(QFile::link(target, folder() + "c1_v0/link.png"));
    show("c1_v0");
    // The version must really open, or an untouched target would prove nothing.
    QVERIFY(!editor->display_in_tree(0, nullptr).isEmpty());
    QFile kept(target);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("kept"));
    QVERIFY(!QFileInfo(folder() + "c1_v0/link.png").isSymLink());
}

void test_bw_edit_old_versions::download_request_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("requests");
    QTest::newRow("yes") << int(QMessageBox::Yes) << 1;
    QTest::newRow("no") << int(QMessageBox::No) << 0;
}

void test_bw_edit_old_versions::download_request()
{
    QFETCH(int, answer);
    QFETCH(int, requests);
    show("c1_v0");
    auto *item = static_cast<bw_tree_item *>(editor->tree->topLevelItem(1));
    QCOMPARE(item->kind, ti_old_version_missing);
    // The spy and the answerer must be in place before the item is chosen, because the question
    // and the request both come during setCurrentItem().
    QSignalSpy sent(editor, &bw_edit::call_to_connection_signal);
    bw_test::question_answerer answers{QMessageBox::StandardButton(answer)};
    editor->tree->setCurrentItem(item);
    QCOMPARE(answers.asked.size(), 1);
    QCOMPARE(answers.asked.first().default_button, QMessageBox::No);
    QCOMPARE(sent.size(), requests);
    if (requests) {
        QCOMPARE(sent.first().at(0).toString(),
                 "<cmd>editor_content_download</cmd><version>0</version><client_db_path>"
                     + editor->data_path + "</client_db_path><ctnt_file>c1_v0</ctnt_file><cid>c1</cid>");
        QCOMPARE(sent.first().at(1).toInt(), 80000);
    }
    // A request alone changes nothing in the tree; the version stays missing until its file
    // arrives.
    QCOMPARE(item->kind, ti_old_version_missing);
    QCOMPARE(editor->shown_version, 0);
}

void test_bw_edit_old_versions::arrival_opens_the_version()
{
    show("c1_v0");
    auto *item = static_cast<bw_tree_item *>(editor->tree->topLevelItem(1));
    {
        bw_test::question_answerer answers(QMessageBox::No);
        editor->tree->setCurrentItem(item);
    }
    // The file is in place before either arrival, so only the other content's id, c2, can be why
    // the first one opens nothing.
    QVERIFY(bw_test::write_file(folder() + "c1_v0.bwef", version_text().toUtf8()));
    QSignalSpy messages(editor, &bw_edit::msg_display);
    editor->download_information("<cid>c2</cid><version>0</version>");
    QCOMPARE(messages.size(), 0);
    QCOMPARE(item->childCount(), 0);

    editor->download_information("<cid>c1</cid><version>0</version>");
    QCOMPARE(messages.size(), 1);
    QCOMPARE(item->kind, ti_old_version_held);
    QCOMPARE(item->childCount(), 2);
    QVERIFY(editor->old_version_shown);
    QCOMPARE(editor->tab_widget->currentIndex(), editor->tab_widget->indexOf(editor->settings_splitter));
}

void test_bw_edit_old_versions::a_file_without_content_is_not_kept_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("present");
    QTest::newRow("empty file") << QByteArray() << true;
    QTest::newRow("unreadable text") << QByteArray("not a version file") << true;
    // No file is written for this row, so its bytes go unused.
    QTest::newRow("arrival without a file") << QByteArray() << false;
}

void test_bw_edit_old_versions::a_file_without_content_is_not_kept()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, present);
    if (present)
        QVERIFY(bw_test::write_file(folder() + "c1_v0.bwef", bytes));
    show("c1_v0");
    auto *item = static_cast<bw_tree_item *>(editor->tree->topLevelItem(1));
    {
        // Choosing the version reads the file, or offers the download when there is none.
        bw_test::question_answerer answers(QMessageBox::No);
        editor->tree->setCurrentItem(item);
        if (!present)
            editor->download_information("<cid>c1</cid><version>0</version>");
        // One question in every row: where there is no file, choosing the item asks it and the
        // empty arrival does not ask again.
        QCOMPARE(answers.asked.size(), 1);
    }
    QVERIFY(!editor->find_version(0));
    QCOMPARE(item->kind, ti_old_version_missing);
    QCOMPARE(item->childCount(), 0);
    QVERIFY(!QDir(folder() + "c1_v0").exists());

    // The version can be asked for again, and a good file then opens.
    {
        QSignalSpy sent(editor, &bw_edit::call_to_connection_signal);
        bw_test::question_answerer answers(QMessageBox::Yes);
        // Qt reports no change when the current item is set again, so another item has to be
        // chosen in between.
        editor->tree->setCurrentItem(editor->tree->topLevelItem(0));
        editor->tree->setCurrentItem(item);
        QCOMPARE(sent.size(), 1);
    }
    QVERIFY(bw_test::write_file(folder() + "c1_v0.bwef", version_text().toUtf8()));
    // The good file now lies at the same path, and the earlier failure must not keep it from
    // opening.
    editor->download_information("<cid>c1</cid><version>0</version>");
    QCOMPARE(item->kind, ti_old_version_held);
    QCOMPARE(item->childCount(), 2);
    QVERIFY(editor->find_version(0));
    QCOMPARE(bw_string(editor->find_version(0)->version_record).get_string("mark"), QStringLiteral("old"));
}

// The .moc include that follows is needed because the Q_OBJECT class is declared in this .cpp and
// not in a header.
BW_TEST_MAIN(test_bw_edit_old_versions)
#include "test_bw_edit_old_versions.moc"

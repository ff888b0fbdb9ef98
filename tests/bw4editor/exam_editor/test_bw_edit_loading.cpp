/*
 * Checks what a bw_edit takes in when it is loaded or given settings, and what it lets go when
 * cleared. Each test builds its own editor with no parent, feeds it through edit_fixture::load or
 * update_settings, or sets its fields directly, and then reads its fields and combo boxes. A slot
 * whose name ends in _data supplies the rows for the test named without that ending. The home
 * folder is shared state: init() makes it and cleanup() deletes it around each run, so text logged
 * by one test is not counted in another.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "bw_test_main.h"

#include "bw_test.h"
#include "edit_fixture.h"

using edit_fixture::screen;

class test_bw_edit_loading : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around every data row as well as every plain test, so the
    // four rows of read_only() get four separate homes.
    void init();
    void cleanup() { delete home; }
    void orphan_rows_are_deleted_and_logged();
    void latest_row_comes_first();
    void read_only_data();
    void read_only();
    void no_table_leaves_the_editor_blocked();
    void results_templates_data();
    void results_templates();
    void styles_with_a_style_file();
    void data_path_is_taken_once();
    void clear_keeps_a_blocked_editor_blocked();
    void clear_releases_the_build();

private:
    bw_test::fresh_home *home = nullptr;
};

void test_bw_edit_loading::init()
{
    home = new bw_test::fresh_home;
    home->create_editor_log();
}

void test_bw_edit_loading::orphan_rows_are_deleted_and_logged()
{
    // Only c1 is passed to the load below. That makes s2 an orphan because its content is not in
    // the list, and s3 one because it names no content. Plain is not under c1 either, but the
    // special template key keeps it.
    edit_fixture::table t({screen("s1", "c1", "One"), screen("s2", "gone", "Two"),
                           screen("s3", "", "Three"), screen("Plain", "bw_special_template", "T")});
    bw_edit editor(nullptr, edit_fixture::spec, QString());
    edit_fixture::load(editor, t.store, {QStringLiteral("c1")});

    QCOMPARE(t.store->get_record(QStringLiteral("s2")), QString());
    QCOMPARE(t.store->get_record(QStringLiteral("s3")), QString());
    QVERIFY(!t.store->get_record(QStringLiteral("s1")).isEmpty());
    QCOMPARE(editor.content_screens.values(QStringLiteral("c1")), QStringList{"s1"});
    QCOMPARE(editor.content_screens.values(bw_edit_keys::special_template), QStringList{"Plain"});
    const QString log = home->read_editor_log();
    // The key followed by 1 has to appear twice: each removed row gets its own entry, rather than
    // one entry for both.
    QCOMPARE(log.count(bw_edit_keys::orphan_removed + QStringLiteral("1")), 2);
    // A free row is passed over on the next load: nothing more is removed.
    edit_fixture::load(editor, t.store, {QStringLiteral("c1")});
    // The log still holds the two entries from the first load, so a count of 2 means that the
    // second load added none. The key is searched without a number here, to catch an entry with
    // any count.
    QCOMPARE(home->read_editor_log().count(bw_edit_keys::orphan_removed), 2);
}

void test_bw_edit_loading::latest_row_comes_first()
{
    edit_fixture::table t({screen("s1", "c1", "One"), screen("s2", "c2", "Other"),
                           screen("s3", "c1", "Two"), screen("s4", "c1", "Three")});
    bw_edit editor(nullptr, edit_fixture::spec, QString());
    edit_fixture::load(editor, t.store, {QStringLiteral("c1"), QStringLiteral("c2")});
    // The c1 rows are stored as s1, s3, s4 and come back in reverse. Row s2 lies between them but
    // belongs to c2, so it must not appear.
    QCOMPARE(editor.content_screens.values(QStringLiteral("c1")),
             QStringList({"s4", "s3", "s1"}));
}

void test_bw_edit_loading::read_only_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("read_only");
    QTest::newRow("1") << "<edit_rs><read_only>1</read_only></edit_rs>" << true;
    // Only the value 1 makes the editor read-only; a test for non-zero would wrongly accept this
    // row.
    QTest::newRow("2") << "<edit_rs><read_only>2</read_only></edit_rs>" << false;
    QTest::newRow("0") << "<edit_rs><read_only>0</read_only></edit_rs>" << false;
    QTest::newRow("none") << "" << false;
}

void test_bw_edit_loading::read_only()
{
    QFETCH(QString, rights);
    QFETCH(bool, read_only);
    edit_fixture::table t({});
    bw_edit editor(nullptr, edit_fixture::spec, QString());
    edit_fixture::load(editor, t.store, {}, QStringLiteral("<bwid>u1</bwid>") + rights);
    QCOMPARE(editor.read_only, read_only);
    // Loading leaves the editor ignoring its controls until a content is shown.
    QVERIFY(editor.filling);
}

void test_bw_edit_loading::no_table_leaves_the_editor_blocked()
{
    bw_edit editor(nullptr, edit_fixture::spec, QString());
    // Cleared first, so that finding it true afterwards proves update_settings() set it.
    editor.filling = false;
    editor.update_settings(ut_tutor, QStringLiteral("<edit_rs><read_only>0</read_only></edit_rs>"),
                           QString(), nullptr, {});
    QVERIFY(editor.filling);
    // The rights passed above say 0, yet the missing table wins and the editor is read-only. The
    // user type is still stored.
    QVERIFY(editor.read_only);
    QCOMPARE(editor.user_type, int(ut_tutor));
}

void test_bw_edit_loading::results_templates_data()
{
    QTest::addColumn<QString>("names");
    QTest::addColumn<QStringList>("entries");
    // t3 is missing, so reading stops after t2 and D is never offered although t4 exists.
    QTest::newRow("a gap ends the list")
        << "<t1>A</t1><t2>B</t2><t4>D</t4>" << QStringList{"Custom=0", "A=1", "B=2"};
    QString sixty;
    QStringList offered{"Custom=0"};
    // Sixty names go in, but only n1 to n49 are expected. With the Custom entry, which has the
    // value 0, the box holds 50 items.
    for (int n = 1; n <= 60; ++n) {
        sixty += QStringLiteral("<t%1>n%1</t%1>").arg(n);
        if (n <= 49)
            offered << QStringLiteral("n%1=%1").arg(n);
    }
    QTest::newRow("at most 49") << sixty << offered;
}

void test_bw_edit_loading::results_templates()
{
    QFETCH(QString, names);
    QFETCH(QStringList, entries);
    edit_fixture::table t({});
    bw_edit editor(nullptr, edit_fixture::spec, QString());
    // The combo box must exist before update_settings() is called, since that call is what fills
    // it.
    editor.results_template_row.initialize(&editor, bww_combo_box, QString());
    QVERIFY(editor.results_template_row.combo_box);
    editor.update_settings(ut_tutor, QString(),
                           QStringLiteral("<results_tempate>%1</results_tempate>").arg(names), t.store,
                           {});
    QStringList shown;
    QComboBox *box = editor.results_template_row.combo_box;
    for (int i = 0; i < box->count(); ++i)
        shown << box->itemText(i) + QStringLiteral("=") + box->itemData(i).toString();
    QCOMPARE(shown, entries);
}

void test_bw_edit_loading::styles_with_a_style_file()
{
    QTemporaryDir data;
    const QString styles = data.path() + QStringLiteral("/styles/");
    // A folder counts as a style if it holds style.txt or style.bw. The folder named empty has
    // neither, and the last entry is a file lying directly in styles, so both must be left out.
    QVERIFY(bw_test::write_file(styles + QStringLiteral("plain/style.txt"), "x"));
    QVERIFY(bw_test::write_file(styles + QStringLiteral("packed/style.bw"), "x"));
    QVERIFY(bw_test::write_file(styles + QStringLiteral("empty/other.txt"), "x"));
    QVERIFY(bw_test::write_file(styles + QStringLiteral("style.txt"), "not a folder"));
    edit_fixture::table t({});
    bw_edit editor(nullptr, edit_fixture::spec, QString());
    editor.visual_style_row.initialize(&editor, bww_combo_box, QString());
    editor.update_settings(ut_tutor, QString(),
                           QStringLiteral("<db_path>%1/</db_path>").arg(data.path()), t.store, {});
    QComboBox *box = editor.visual_style_row.combo_box;
    QCOMPARE(box->itemText(0), QStringLiteral("Default"));
    QCOMPARE(box->itemData(0).toString(), QStringLiteral("0"));
    QStringList found;
    // Item 0 is the Default entry checked above. From item 1 on, the stored value is the folder
    // name itself.
    for (int i = 1; i < box->count(); ++i) {
        QCOMPARE(box->itemData(i).toString(), box->itemText(i));
        found << box->itemText(i);
    }
    // Sorted so that the result does not depend on the order in which the folders were listed.
    found.sort();
    QCOMPARE(found, QStringList({"packed", "plain"}));
}

void test_bw_edit_loading::data_path_is_taken_once()
{
    edit_fixture::table t({});
    bw_edit editor(nullptr, edit_fixture::spec, QString());
    // Settings without a path leave data_path empty and do not use up the single chance to set it:
    // /a/ is still accepted next, and only /b/ is ignored.
    editor.update_settings(ut_tutor, QString(), QString(), t.store, {});
    QCOMPARE(editor.data_path, QString());
    editor.update_settings(ut_tutor, QString(), QStringLiteral("<db_path>/a/</db_path>"), t.store, {});
    editor.update_settings(ut_tutor, QString(), QStringLiteral("<db_path>/b/</db_path>"), t.store, {});
    QCOMPARE(editor.data_path, QStringLiteral("/a/"));
}

void test_bw_edit_loading::clear_keeps_a_blocked_editor_blocked()
{
    bw_edit editor(nullptr, edit_fixture::spec, QString());
    editor.caption = QStringLiteral("Station");
    editor.content_record = bw_string(QStringLiteral("<bwid>c1</bwid>"));
    // This value and show_ticks below differ from what clear() should leave, -2 and true, so the
    // checks cannot pass unless clear() resets them.
    editor.shown_version = -1;
    editor.show_ticks = false;
    editor.clear(false);
    QVERIFY(editor.filling && editor.read_only);
    QCOMPARE(editor.caption, QStringLiteral("Station"));
    QVERIFY(editor.content_record.is_empty());
    QCOMPARE(editor.shown_version, -2);
    QVERIFY(editor.show_ticks);
    // The connection's name titles the questions: the view names it again
    // when it shows another connection, however the editor is cleared.
    editor.clear(true);
    QCOMPARE(editor.caption, QStringLiteral("Station"));
}

void test_bw_edit_loading::clear_releases_the_build()
{
    bw_edit editor(nullptr, edit_fixture::spec, QString());
    editor.build_state.build_server = new bw_server(&editor);
    QVERIFY(editor.build_state.build_server->listen(QHostAddress::LocalHost));
    // A QPointer turns null when its object is destroyed, so the server can still be followed
    // after build_state has dropped its own pointer.
    QPointer<bw_server> server = editor.build_state.build_server;
    editor.build_state.progress_dialog = new QProgressDialog(&editor);
    editor.build_state.build_process = new QProcess(&editor);
    QPointer<QProcess> process = editor.build_state.build_process;
    editor.clear(false);
    QVERIFY(!editor.build_state.build_server);
    QVERIFY(!editor.build_state.progress_dialog);
    QVERIFY(!editor.build_state.build_process);
    // Right after clear() the server may be either gone or waiting to be deleted, but it must no
    // longer listen.
    QVERIFY(!server || !server->isListening());
    // QTRY_VERIFY keeps the event loop running while it waits, which gives deferred deletion time
    // to happen. The editor is still alive here, so its destructor cannot be what removed the two
    // objects.
    QTRY_VERIFY(!server && !process);
}

// The Q_OBJECT class is declared in a .cpp, so its generated moc code has to be included at the
// end, after the class is complete.
BW_TEST_MAIN(test_bw_edit_loading)
#include "test_bw_edit_loading.moc"

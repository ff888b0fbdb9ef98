/*
 * Starts a bw_edit with a string of preferences, reads back what grab_settings() would save, and
 * compares single elements of it. Passing the saved text to a newly built editor stands for
 * quitting and starting again, which is how values are followed from one run to the next. Two
 * tests take their rows from a matching _data slot. The later tests also change a live editor,
 * through its splitters, switches, import folder or paste box, before reading its settings.
 */
#include <QDir>
#include "bw_test_main.h"

#include "bw_test.h"
#include "edit_fixture.h"

using edit_fixture::content;
using edit_fixture::screen;

// Qt Test finds the private slots by name. It calls a _data slot once, then init(), the test and
// cleanup() for each row, so no row sees the home of another. A _data slot runs before init() and
// must not use home.
class test_bw_edit_preferences : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void preferences_round_trip();
    void restored_defaults_data();
    void restored_defaults();
    void collapsed_panes_are_saved_open();
    void panes_keep_their_sizes_from_one_start_to_the_next_data();
    void panes_keep_their_sizes_from_one_start_to_the_next();
    void switches_flip_for_every_screen();
    void import_folder_reaches_the_next_version_only();
    void pasteboard_text_is_kept_as_text();

private:
    // Owned by hand: made in init(), deleted in cleanup(), and valid only between the two.
    bw_test::fresh_home *home = nullptr;
};

void test_bw_edit_preferences::init()
{
    home = new bw_test::fresh_home;
    home->create_editor_log();
}

void test_bw_edit_preferences::cleanup()
{
    delete home;
}

void test_bw_edit_preferences::preferences_round_trip()
{
    // Values are picked so that a lost one shows. auto_save 0 and the text "Notes" differ from the
    // defaults 1 and "Type here", and tab 3 is not one of those that restored_defaults() expects
    // to be replaced. The import folder is the test's home because a folder that does not exist
    // would come back as the desktop.
    const QString prefs =
        "<last_screen_editing_tab>3</last_screen_editing_tab><last_import_dir>" + home->path()
        + "</last_import_dir><show_advanced_controls>1</show_advanced_controls>"
          "<show_text_links>0</show_text_links><show_feedbacks>1</show_feedbacks>"
          "<hide_object_controls>1</hide_object_controls><auto_save>0</auto_save>"
          "<browser_list>firefox</browser_list><paste_box_text>Notes</paste_box_text>";
    bw_edit first(nullptr, edit_fixture::spec, prefs);
    const bw_string saved(first.grab_settings());
    // Compared key by key, so the saved text may order its elements differently or hold more of
    // them than prefs did.
    for (const char *key : {"last_screen_editing_tab", "last_import_dir", "show_advanced_controls",
                            "show_text_links", "show_feedbacks", "hide_object_controls",
                            "auto_save", "browser_list", "paste_box_text"})
        QCOMPARE(saved.get_string(key), bw_string(prefs).get_string(key));
    // The second editor gets everything the first one saved, not the short prefs above, so this
    // also shows that saving a saved text changes none of these values.
    bw_edit second(nullptr, edit_fixture::spec, saved.text);
    const bw_string again(second.grab_settings());
    for (const char *key : {"last_screen_editing_tab", "last_import_dir", "show_advanced_controls",
                            "show_text_links", "show_feedbacks", "hide_object_controls",
                            "auto_save", "browser_list", "paste_box_text"})
        QCOMPARE(again.get_string(key), saved.get_string(key));
}

void test_bw_edit_preferences::restored_defaults_data()
{
    // Each row gives, in this order, the preferences at start, the element to read from the saved
    // settings, and the value expected there.
    QTest::addColumn<QString>("prefs");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // Tabs 0 and 4 are both expected to come back as 2.
    QTest::newRow("tab 0") << "<last_screen_editing_tab>0</last_screen_editing_tab>"
                           << "last_screen_editing_tab" << "2";
    QTest::newRow("tab 4") << "<last_screen_editing_tab>4</last_screen_editing_tab>"
                           << "last_screen_editing_tab" << "2";
    QTest::newRow("auto save") << "" << "auto_save" << "1";
    QTest::newRow("paste box") << "" << "paste_box_text" << "Type here";
    // "desktop" is a marker, not a path: restored_defaults() swaps it for the real folder of the
    // machine it runs on.
    QTest::newRow("deleted folder") << "<last_import_dir>/no/such/folder</last_import_dir>"
                                    << "last_import_dir" << "desktop";
    // No folder yet: the pictures are looked for where an export starts, not
    // in the folder the program was started from.
    QTest::newRow("no folder yet") << "" << "last_import_dir" << "desktop";
    // The two folders fall back differently: a missing import folder becomes the desktop, a
    // missing export folder stays empty.
    QTest::newRow("no export folder yet") << "" << "last_export_dir" << "";
    // The temporary folder exists, so it has to be kept as given.
    QTest::newRow("export folder") << "<last_export_dir>" + QDir::tempPath() + "</last_export_dir>"
                                   << "last_export_dir" << QDir::tempPath();
    QTest::newRow("deleted export folder") << "<last_export_dir>/no/such/folder</last_export_dir>"
                                           << "last_export_dir" << "";
}

void test_bw_edit_preferences::restored_defaults()
{
    QFETCH(QString, prefs);
    QFETCH(QString, key);
    QFETCH(QString, value);
    // Looked up here and not in the _data slot, because that slot runs before init() has set up
    // the home.
    if (value == QLatin1String("desktop"))
        value = bw_string().find_folder(ft_desktop);
    bw_edit editor(nullptr, edit_fixture::spec, prefs);
    QCOMPARE(bw_string(editor.grab_settings()).get_string(key), value);
}

// Drags panes down to nothing and checks that usable sizes are saved in place of 0, so that no
// pane is lost at the next start.
void test_bw_edit_preferences::collapsed_panes_are_saved_open()
{
    bw_edit editor(nullptr, edit_fixture::spec, QString());
    editor.resize(1000, 800);
    editor.show();
    // A hidden pane counts as 0 in QSplitter::sizes(). Both are shown, and the events processed,
    // so that left_total below is the real height of all three.
    editor.pane_stack->show();
    editor.categories_box->show();
    QCoreApplication::processEvents();
    const int left_total = editor.left_splitter->sizes().at(0) + editor.left_splitter->sizes().at(1)
                           + editor.left_splitter->sizes().at(2);
    // The sizes add up to what the splitter already has, so it need not rescale them and the first
    // pane gets exactly left_total.
    editor.left_splitter->setSizes({left_total, 0, 0});
    // QSplitter takes a size of 0 as collapsed only for a pane that may collapse; any other pane
    // would be given its minimum size instead.
    editor.main_splitter->setCollapsible(0, true);
    editor.main_splitter->setSizes({0, 1000});
    // The collapsed pane needs a neighbour to take its room. The splitter becomes the parent of
    // each added widget and deletes it.
    while (editor.settings_splitter->count() < 2)
        editor.settings_splitter->addWidget(new QWidget);
    editor.settings_splitter->setCollapsible(0, true);
    editor.settings_splitter->setSizes({0, 800});
    const bw_string saved(editor.grab_settings());
    QCOMPARE(saved.get_int("screen_splitter_size"), 210);
    // The 50 given to each of the two collapsed panes is taken from the first, so the sum stays
    // the same: a total of 700 would be saved as 600, 50 and 50.
    QCOMPARE(saved.get_int("left_splitter_size_0"), left_total - 100);
    QCOMPARE(saved.get_int("left_splitter_size_1"), 50);
    QCOMPARE(saved.get_int("left_splitter_size_2"), 50);
    QCOMPARE(saved.get_int("settings_splitter_size_0"), 150);
}

void test_bw_edit_preferences::panes_keep_their_sizes_from_one_start_to_the_next_data()
{
    QTest::addColumn<QString>("prefs");
    QTest::addColumn<bool>("pane_shown");
    // The exam seen last before quitting had no pass categories: their box was hidden.
    QTest::addColumn<bool>("categories_hidden_at_quit");
    // The ratio of the first two sizes, 300 to 120, is checked again in the test itself, so change
    // both together.
    const QString kept = QStringLiteral("<left_splitter_size_0>300</left_splitter_size_0>"
                                        "<left_splitter_size_1>120</left_splitter_size_1>"
                                        "<left_splitter_size_2>140</left_splitter_size_2>");
    QTest::newRow("sizes kept, paste box shown") << kept << true << false;
    QTest::newRow("sizes kept, paste box hidden") << kept << false << false;
    QTest::newRow("first start, paste box shown") << QString() << true << false;
    QTest::newRow("first start, paste box hidden") << QString() << false << false;
    QTest::newRow("sizes kept, categories hidden at quit") << kept << false << true;
    QTest::newRow("first start, categories hidden at quit") << QString() << false << true;
    // The only row that shows the paste box and then hides it before saving; in the two rows above
    // it is hidden from the start.
    QTest::newRow("first start, both hidden at quit") << QString() << true << true;
}

// Quit and start again, several times, in a window of one size: the panes
// stand where they stood, the hidden ones (categories, paste box) included,
// from the very first start on.
void test_bw_edit_preferences::panes_keep_their_sizes_from_one_start_to_the_next()
{
    QFETCH(QString, prefs);
    QFETCH(bool, pane_shown);
    QFETCH(bool, categories_hidden_at_quit);
    const char *keys[] = {"screen_splitter_size", "left_splitter_size_0", "left_splitter_size_1",
                          "left_splitter_size_2", "settings_splitter_size_0", "settings_splitter_size_1"};
    // Every later start is compared with start 0 and not with the one before it, so a drift of one
    // pixel a start is noticed too.
    bw_string first;
    QList<int> first_shown;
    for (int start = 0; start < 4; ++start) {
        bw_edit editor(nullptr, edit_fixture::spec, prefs);
        editor.resize(1000, 800);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor, bw_test::wait_ms));
        // As on the layout tab of an exam without pass categories.
        editor.pane_stack->setVisible(pane_shown);
        QCoreApplication::processEvents();
        // Read before anything is hidden below, since a hidden pane would read as 0. This is what
        // the user sees, while saved is what the next start receives.
        const QList<int> shown = editor.left_splitter->sizes();
        if (categories_hidden_at_quit) {
            editor.categories_box->hide();
            if (pane_shown)
                editor.pane_stack->hide();
            QCoreApplication::processEvents();
        }
        const bw_string saved(editor.grab_settings());
        // The ratio check allows one pixel of rounding. With 450 saved for the tree, 180 gives a
        // difference of 0 and 181 gives 300, which still pass; 182 gives 600 and fails. A first
        // start has no given ratio, so it is skipped there.
        if (start == 0) {
            first = saved;
            first_shown = shown;
            // The hidden categories keep their share beside the tree (300 to 120),
            // however the splitter stretched what it showed.
            if (!prefs.isEmpty())
                QVERIFY2(qAbs(saved.get_int("left_splitter_size_1") * 300 - saved.get_int("left_splitter_size_0") * 120)
                             <= 300,
                         qPrintable(saved.get_string("left_splitter_size_0") + QLatin1Char('/')
                                    + saved.get_string("left_splitter_size_1")));
        }
        QVERIFY2(shown == first_shown, qPrintable(QStringLiteral("start %1: shown %2, first %3")
                                                     .arg(start)
                                                     .arg(QString::number(shown.value(0)) + QLatin1Char('/')
                                                          + QString::number(shown.value(1)) + QLatin1Char('/')
                                                          + QString::number(shown.value(2)))
                                                     .arg(QString::number(first_shown.value(0)) + QLatin1Char('/')
                                                          + QString::number(first_shown.value(1)) + QLatin1Char('/')
                                                          + QString::number(first_shown.value(2)))));
        for (const char *key : keys)
            QVERIFY2(saved.get_int(key) == first.get_int(key),
                     qPrintable(QStringLiteral("start %1, %2: %3, first %4")
                                    .arg(start).arg(QLatin1String(key)).arg(saved.get_int(key)).arg(first.get_int(key))));
        // Carries the sizes into the next start. From here on prefs is no longer empty, even in
        // the "first start" rows.
        prefs = saved.text;
    }
}

void test_bw_edit_preferences::switches_flip_for_every_screen()
{
    edit_fixture::table table({screen("s1", "c1", "One")});
    bw_edit editor(nullptr, edit_fixture::spec, QString());
    editor.data_path = table.dir.path() + "/";
    edit_fixture::load(editor, table.store, {"c1"});
    // No screen yet: the preference and its tick still flip.
    QMetaObject::invokeMethod(&editor, "set_text_links");
    QCOMPARE(editor.settings.get_int("show_text_links"), 1);
    // Flips back to 0, so that the flips with a screen present start from a known value.
    QMetaObject::invokeMethod(&editor, "set_text_links");
    editor.display_versions_and_questions(content("c1", "s1"));
    // Only valid after display_versions_and_questions(), which fills the versions.
    bw_screen *s = editor.versions.first().screens.first();
    QMetaObject::invokeMethod(&editor, "set_text_links");
    QCOMPARE(s->settings_record.get_int("show_text_links"), 1);
    QMetaObject::invokeMethod(&editor, "set_text_links");
    QCOMPARE(s->settings_record.get_int("show_text_links"), 0);
    QCOMPARE(editor.settings.get_int("show_text_links"), 0);
    QMetaObject::invokeMethod(&editor, "set_object_controls_display");
    QCOMPARE(s->settings_record.get_int("hide_object_controls"), 1);
    // auto_save starts at 1 by default, so a single flip gives 0.
    QMetaObject::invokeMethod(&editor, "set_auto_save");
    QCOMPARE(editor.settings.get_int("auto_save"), 0);
}

void test_bw_edit_preferences::import_folder_reaches_the_next_version_only()
{
    edit_fixture::table table({screen("s1", "c1", "One")});
    bw_edit editor(nullptr, edit_fixture::spec, QString());
    editor.data_path = table.dir.path() + "/";
    edit_fixture::load(editor, table.store, {"c1"});
    editor.display_versions_and_questions(content("c1", "s1"));
    // An older version placed after the displayed one, so versions.first() is still the version
    // that should receive the folder. The list holds pointers, so old.screens shows the same
    // screen the editor has.
    s_screen_list old;
    old.number = 0;
    old.screens.append(new bw_screen(&editor, screen("o1", "c1", "Old"), QString(), QString(),
                                     editor.layout_scene, editor.preview_scene, QString(), true));
    editor.versions.append(old);
    // This path need not exist: the setter keeps it as given, while a folder read from the
    // preferences at start is checked.
    editor.set_last_import_directory("/pictures");
    QCOMPARE(editor.settings.get_string("last_import_dir"), QStringLiteral("/pictures"));
    QCOMPARE(editor.versions.first().screens.first()->settings_record.get_string("last_import_dir"),
             QStringLiteral("/pictures"));
    QVERIFY(old.screens.first()->settings_record.get_string("last_import_dir") != "/pictures");
    // A folder whose path holds an angle bracket is not remembered.
    editor.set_last_import_directory("/a<b>/</last_import_dir>");
    // The refused path leaves the earlier folder in place, in the editor and in the screen, and
    // does not empty it.
    QCOMPARE(editor.settings.get_string("last_import_dir"), QStringLiteral("/pictures"));
    QCOMPARE(editor.versions.first().screens.first()->settings_record.get_string("last_import_dir"),
             QStringLiteral("/pictures"));
}

// Whatever the pasteboard holds is kept as its text, never as elements of
// the preferences it is stored in.
void test_bw_edit_preferences::pasteboard_text_is_kept_as_text()
{
    // Holds a bare < and &, a closing tag followed by a false auto_save element, and a ready-made
    // &lt;. The last must come back as those four characters, which fails if < is escaped but & is
    // not.
    const QString typed = QStringLiteral("3 < 5 & </paste_box_text><auto_save>0</auto_save> &lt;");
    bw_edit first(nullptr, edit_fixture::spec, QString());
    first.paste_box->setPlainText(typed);
    const bw_string saved(first.grab_settings());
    // It would read 0 if the typed element had been taken for a real one.
    QCOMPARE(saved.get_string("auto_save"), QStringLiteral("1"));
    QVERIFY(!saved.get_string("paste_box_text").contains(QLatin1Char('<')));
    bw_edit second(nullptr, edit_fixture::spec, saved.text);
    QCOMPARE(second.paste_box->toPlainText(), typed);
}

// The class with Q_OBJECT is declared in this source file and not in a header, so the moc output
// has to be included after it.
BW_TEST_MAIN(test_bw_edit_preferences)
#include "test_bw_edit_preferences.moc"

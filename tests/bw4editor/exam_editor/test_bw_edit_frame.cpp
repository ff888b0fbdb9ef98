/*
 * Builds the editor on the shipped interface texts and on poor ones, then checks what its frame
 * shows: table headers, tab widths, undo and redo icons, and the keys beside the Edit menu's
 * entries. A fresh home is made before each test function, and before each row of one fed by a
 * data function. The test then creates the editor itself, because the texts differ from row to
 * row, and the cleanup deletes the editor before the home it ran in.
 */
#include <QHeaderView>
#include <QMenu>
#include <QTabBar>
#include "bw_test_main.h"

#include "bw_test.h"
#include "edit_fixture.h"

// The editor's frame as the user meets it: on the shipped interface texts and
// images, and with header lists shorter than the tables.
class test_bw_edit_frame : public QObject
{
    Q_OBJECT

private slots:
    void init() { home = new bw_test::fresh_home; }
    void cleanup()
    {
        delete editor;
        editor = nullptr;
        delete home;
    }
    void tables_have_their_columns_data();
    void tables_have_their_columns();
    void tabs_keep_their_width();
    void undo_and_redo_look_different();
    void the_edit_menu_shows_the_keys_the_help_lists_data();
    void the_edit_menu_shows_the_keys_the_help_lists();

private:
    bw_test::fresh_home *home = nullptr;
    bw_edit *editor = nullptr;
    // Reads the specification file from the folder of the built program and deciphers it. When the
    // file can't be opened the result is an empty string, the same value tabs_keep_their_width()
    // passes on purpose for an editor without captions.
    static QString shipped_spec()
    {
        QFile file(bw_test::built_program_folder() + QStringLiteral("/specification.bwc"));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return bw_test::decipher(file.readAll());
    }
};

void test_bw_edit_frame::tables_have_their_columns_data()
{
    QTest::addColumn<QString>("spec");
    QTest::newRow("shipped texts") << shipped_spec();
    QTest::newRow("short lists") << QStringLiteral("<rrule_headers>id,if,type</rrule_headers>"
                                                   "<category_headers>id,name</category_headers>");
}

void test_bw_edit_frame::tables_have_their_columns()
{
    QFETCH(QString, spec);
    editor = new bw_edit(nullptr, spec, QString());
    const bw_string texts(spec);
    const struct
    {
        QTableWidget *table;
        const char *key;
        int columns;
    } tables[] = {{editor->rules_table, "rrule_headers", 10}, {editor->categories_table, "category_headers", 6}};
    editor->resize(1000, 700);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor, bw_test::wait_ms));
    for (const auto &t : tables) {
        QCOMPARE(t.table->columnCount(), t.columns);
        // The expected captions come from the same text the editor was given. QStringList::value()
        // yields an empty string past the list's end, so for "id,name" and six columns the
        // captions of columns 2 to 5 must be empty. A column without a header item counts as empty
        // too.
        const QStringList headers = texts.get_string(QLatin1String(t.key)).split(QLatin1Char(','));
        int shown_width = 0;
        for (int c = 0; c < t.columns; ++c) {
            const QTableWidgetItem *header = t.table->horizontalHeaderItem(c);
            QCOMPARE(header ? header->text() : QString(), headers.value(c));
            if (!t.table->isColumnHidden(c))
                shown_width += t.table->columnWidth(c);
        }
        // Column 0 holds the ids, hidden; the others share the table's width.
        QVERIFY(t.table->isColumnHidden(0));
        // Only columns that aren't hidden were added up, so this fails if the visible ones are
        // squeezed into half of the viewport or less.
        QVERIFY2(shown_width > t.table->viewport()->width() / 2, qPrintable(QString::number(shown_width)));
    }
}

void test_bw_edit_frame::tabs_keep_their_width()
{
    // Captions missing or short: each tab still has room to be read and hit.
    for (const QString &spec : {shipped_spec(), QString()}) {
        editor = new bw_edit(nullptr, spec, QString());
        editor->resize(1000, 700);
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor, bw_test::wait_ms));
        QTabBar *bar = editor->tab_widget->tabBar();
        QCOMPARE(bar->count(), 4);
        for (int i = 0; i < bar->count(); ++i)
            QVERIFY2(bar->tabRect(i).width() >= 72, qPrintable(QString::number(bar->tabRect(i).width())));
        QVERIFY(bar->width() >= 4 * 72);
        // The loop builds two editors in the one member, so the first must go before the second is
        // made; cleanup() then finds null and deletes nothing.
        delete editor;
        editor = nullptr;
    }
}

void test_bw_edit_frame::undo_and_redo_look_different()
{
    editor = new bw_edit(nullptr, shipped_spec(), QString());
    editor->apply_screen_size();
    QVERIFY(editor->undo_button && editor->redo_button);
    // Both icons are taken at 16 by 16 so that they can be compared pixel by pixel. QImage counts
    // images of different formats as unequal, which is why the flipped undo image is converted to
    // the format of the redo image below.
    const QImage undo = editor->undo_button->icon().pixmap(16, 16).toImage();
    const QImage redo = editor->redo_button->icon().pixmap(16, 16).toImage();
    QVERIFY(!undo.isNull());
    QVERIFY(!redo.isNull());
    QVERIFY(undo != redo);
    // Mirror images of each other: the same arrow turned the other way.
    QCOMPARE(undo.mirrored(true, false).convertToFormat(redo.format()), redo);
}

void test_bw_edit_frame::the_edit_menu_shows_the_keys_the_help_lists_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("keys");
    QTest::newRow("cut") << QStringLiteral("Cut") << QStringLiteral("Ctrl+X");
    QTest::newRow("copy") << QStringLiteral("Copy") << QStringLiteral("Ctrl+C");
    QTest::newRow("paste") << QStringLiteral("Paste") << QStringLiteral("Ctrl+V");
    QTest::newRow("duplicate") << QStringLiteral("Duplicate") << QStringLiteral("Ctrl+D");
    QTest::newRow("delete") << QStringLiteral("Delete") << QStringLiteral("Del");
    QTest::newRow("select all") << QStringLiteral("Select all") << QStringLiteral("Ctrl+A");
    QTest::newRow("group") << QStringLiteral("Group") << QStringLiteral("Ctrl+G");
}

// The layout toolbar's Edit menu shows beside each command the key the main
// window's Edit menu acts on, as the help lists them.
void test_bw_edit_frame::the_edit_menu_shows_the_keys_the_help_lists()
{
    QFETCH(QString, entry);
    QFETCH(QString, keys);
    editor = new bw_edit(nullptr, shipped_spec(), QString());
    editor->apply_screen_size();
    QVERIFY(editor->edit_button && editor->edit_button->menu());
    const QList<QAction *> actions = editor->edit_button->menu()->actions();
    const auto found = std::find_if(actions.cbegin(), actions.cend(),
                                    [&entry](const QAction *a) { return a->text() == entry; });
    // The iterator is dereferenced below, so a missing entry has to end the test here, with its
    // caption as the message.
    QVERIFY2(found != actions.cend(), qPrintable(entry));
    QCOMPARE((*found)->shortcut().toString(QKeySequence::PortableText), keys);
    // Shown, not a second owner of a key the main window acts on.
    QCOMPARE((*found)->shortcutContext(), keys == QLatin1String("Ctrl+G") ? Qt::WindowShortcut : Qt::WidgetShortcut);
}

BW_TEST_MAIN(test_bw_edit_frame)
#include "test_bw_edit_frame.moc"

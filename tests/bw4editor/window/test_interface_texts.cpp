/*
 * Builds the editor's window, pages, exam editor and scene objects on the deciphered specification
 * file, then checks that no text lookup went unanswered and, in most tests, that no visible
 * caption is blank. A typical test puts the head of a specification under watch with
 * bw_string::watch_lookups, builds a widget on that text, drives it through slots and replies, and
 * reads bw_string::unanswered_lookups at the end. The watch is shared by the whole process, so it
 * must be set before the widget is built, and read before it is moved to another page's text.
 * Global dialog hooks and question answerers reply in a person's place. The helpers collect blank
 * captions, drop preference keys and compare messages with the shipped texts.
 */
#include <QAbstractButton>
#include <QComboBox>
#include <QGraphicsSceneMouseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QRegularExpression>
#include <QTreeWidget>
#include "bw_test_main.h"
#include "bw_test_rows.h"

#include <algorithm>
#include <memory>

#include "bw4editor/widgets/bw_refusal.h"
#include "bw4editor/connection/bw_connect.h"
#include "bw4editor/connection/bw_connections.h"
#include "bw4editor/exam_editor/bw_edit.h"
#include "bw4editor/pages/analysis/bw_page_analysis.h"
#include "bw4editor/pages/database/bw_page_database.h"
#include "bw4editor/pages/accounts/bw_page_accounts.h"
#include "bw4editor/pages/user_groups/bw_page_user_groups.h"
#include "bw4editor/pages/content/bw_page_content.h"
#include "bw4editor/widgets/bw_action.h"
#include "bw4editor/scene/bw_graphics_button_item.h"
#include "bw4editor/scene/bw_graphics_drag_item.h"
#include "bw4editor/scene/bw_graphics_picture_item.h"
#include "bw4editor/scene/bw_graphics_text_item.h"
#include "bw4editor/scene/bw_graphics_true_false_item.h"
#include "bw4editor/scene/bw_number_display.h"
#include "bw4editor/scene/bw_object.h"
#include "bw4editor/scene/bw_screen.h"
#include "bw4editor/pages/users/bw_page_users.h"
#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "bw_test.h"
#include "bw_test_pictures.h"
#include "bw_test_questions.h"
#include "tests/bw4editor/pages/users/users_found_cells.h"

// Every interface text the programs look up must be in the shipped
// specification: the window, its pages, the exam editor with one object of
// every kind and their menus are built on the real data file, and every lookup
// that finds nothing there is a fault.
class test_interface_texts : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after each of the test slots below, so every test
    // starts with the whole specification under watch.
    void init();
    void cleanup();
    void the_main_window_finds_every_text();
    void the_exam_editor_finds_every_text();
    void the_editors_other_menus_and_report_find_their_texts();
    void the_scene_objects_find_every_text();
    void the_home_page_finds_every_text();
    void the_reports_and_settings_pages_find_their_texts();
    void the_user_groups_and_accounts_pages_find_every_text();
    void the_users_page_finds_every_text();
    void the_users_panel_edits_find_their_texts();
    void the_content_page_finds_every_text();
    void the_users_results_find_every_text();
    void the_users_page_live_exam_and_result_answers_find_their_texts();
    void the_content_page_access_editors_find_their_texts();
    void the_content_pages_lending_and_link_texts_are_found();
    void the_content_results_tab_finds_every_text();
    void a_stopped_or_refused_publication_finds_its_texts();
    // Unlike the other tests this one builds no widget: it searches the specification's text
    // itself.
    void a_role_title_stands_as_a_word();
};

namespace {
// The same rectangle is handed to each main window built here, whatever screen the test runs on.
const QRect screen_rect(0, 0, 1920, 1080);

// Reads and deciphers the file anew on each call, so callers that need it more than once keep the
// result or wrap it in a bw_string.
QString shipped_specification()
{
    QFile file(bw_test::built_program_folder() + QStringLiteral("/specification.bwc"));
    // A file that cannot be opened gives an empty text. The size check in init turns that into a
    // failure before any test body runs.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return bw_test::decipher(file.readAll());
}

// A caption that tells a person nothing: empty, a key shown in place of its
// text, or a text whose placeholder was never filled.
bool says_nothing(const QString &caption)
{
    // The first alternative must cover the whole caption, the second may stand anywhere in it.
    // "exam_name" and "Add a __user_title__" are both caught, while "Save" and "quiz" pass,
    // because a single word without an underscore could be a real caption.
    static const QRegularExpression key_as_text(QStringLiteral("^[a-z0-9]+(_[a-z0-9]+)+$|__[a-z_]+__"));
    // Trimmed both times, so a caption of blanks counts as empty and a key with blanks around it
    // is still recognised.
    return caption.trimmed().isEmpty() || caption.trimmed().contains(key_as_text);
}

// A caption a person would see empty: the widgets and actions under root.
QStringList empty_captions(QWidget *root)
{
    // Each find is a path to the widget followed by what is blank in it. The sections below differ
    // in what may stand in place of words: an icon will do for a button, a tab or a choice, but
    // not for a group, a menu entry or a column.
    QStringList found;
    // Walks from the object up to its topmost parent, which may lie above root, and puts each step
    // in front. The result reads from the outside in, such as "/QWidget/QGroupBox(dates)", the
    // object name in brackets where there is one.
    auto where = [](QObject *o) {
        QString path;
        for (QObject *p = o; p; p = p->parent())
            path.prepend(QLatin1Char('/') + QString::fromLatin1(p->metaObject()->className())
                         + (p->objectName().isEmpty() ? QString()
                                                      : QLatin1Char('(') + p->objectName() + QLatin1Char(')')));
        return path;
    };
    // Qt's own helper buttons, such as the corner of a table or the scroll buttons of a tab bar,
    // carry no caption by nature. They are told apart by class name because those classes have no
    // public header. Tool buttons are passed over altogether, and a parent is checked for null
    // before its class is asked.
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>()) {
        if (says_nothing(b->text()) && b->icon().isNull()
            && !b->inherits("QToolBarExtension") && !b->inherits("QDockWidgetTitleButton")
            && !b->inherits("QTabBarPrivate::CloseButton") && !b->inherits("QTableCornerButton")
            && b->parent()
            && !b->parent()->inherits("QTabBar") && !b->parent()->inherits("QAbstractSpinBox")
            && !b->parent()->inherits("QScrollBar") && !b->inherits("QToolButton")
            && !b->inherits("QTableCornerButton"))
            found << where(b) + QStringLiteral(" button");
    }
    // findChildren searches the whole tree below root but not root itself, here and in the loops
    // that follow.
    for (QGroupBox *g : root->findChildren<QGroupBox *>())
        if (says_nothing(g->title()))
            found << where(g) + QStringLiteral(" group");
    for (QTabWidget *t : root->findChildren<QTabWidget *>())
        for (int i = 0; i < t->count(); ++i)
            if (says_nothing(t->tabText(i)) && t->tabIcon(i).isNull())
                found << where(t) + QStringLiteral(" tab ") + QString::number(i);
    // Reaches only menus that have root among their ancestors. A menu built on the stack without a
    // parent must be checked by its own test, as the tree and report menus are. Separators have no
    // text and are skipped.
    for (QMenu *m : root->findChildren<QMenu *>())
        for (QAction *a : m->actions())
            if (!a->isSeparator() && says_nothing(a->text()))
                found << where(m) + QStringLiteral(" entry");
    for (QComboBox *c : root->findChildren<QComboBox *>())
        for (int i = 0; i < c->count(); ++i)
            if (says_nothing(c->itemText(i)) && c->itemIcon(i).isNull())
                found << where(c) + QStringLiteral(" choice ") + QString::number(i);
    for (QTableWidget *t : root->findChildren<QTableWidget *>())
        for (int i = 0; i < t->columnCount(); ++i) {
            // A column without a header item gives null here and counts as blank, since Qt would
            // then show a bare column number.
            QTableWidgetItem *h = t->horizontalHeaderItem(i);
            // isVisible is true only when all parents are shown too, so a table on a tab that is
            // not in front is passed over. A test that wants its columns checked must show the
            // widget and bring the tab forward first.
            if (!t->isColumnHidden(i) && t->horizontalHeader()->isVisible()
                && (!h || says_nothing(h->text())))
                found << where(t) + QStringLiteral(" column ") + QString::number(i);
        }
    // A table over a model heads its columns with the model's texts.
    for (QTableView *t : root->findChildren<QTableView *>()) {
        // QTableWidget derives from QTableView, so the tables of the loop above turn up here again
        // and are skipped. A view that has no model yet has no columns to check.
        if (qobject_cast<QTableWidget *>(t) || !t->model())
            continue;
        for (int i = 0; i < t->model()->columnCount(); ++i)
            if (!t->isColumnHidden(i) && t->horizontalHeader()->isVisible()
                && says_nothing(t->model()->headerData(i, Qt::Horizontal).toString()))
                found << where(t) + QStringLiteral(" column ") + QString::number(i);
    }
    // Siblings of one class without object names share the same path, so one line in the result
    // can stand for several widgets.
    found.removeDuplicates();
    return found;
}

// The editor keeps its preferences in its specification record too; an empty
// one (no browser added yet) is no missing text.
QStringList texts_only(QStringList keys)
{
    // Compares whole keys, so a text whose key merely contains one of these words is still
    // reported. The list was taken by value, which leaves the caller's own untouched.
    for (const char *preference : {"browser_list", "last_import_dir", "auto_save", "show_text_links",
                                   "show_advanced_controls", "show_feedbacks", "hide_object_controls"})
        keys.removeAll(QLatin1String(preference));
    return keys;
}

// The messages that are none of the shipped texts, a placeholder of a text
// standing for any words: a developer's words or a key shown as a message is
// a fault.
QStringList unshipped(const QStringList &messages)
{
    // Built once, on the first call, and kept for the rest of the run, because it reads the file
    // and compiles one expression for each shipped text.
    static const QList<QRegularExpression> texts = [] {
        QList<QRegularExpression> found;
        // Takes what stands between a ">" and the next "<", so "<label>Save</label>" yields
        // "Save". An element that holds other elements yields just the blanks between its tags,
        // which the letter test below drops.
        const QRegularExpression value(QStringLiteral(">([^<>]+)<"));
        const QRegularExpression placeholder(QStringLiteral("__[a-z_]+__"));
        const QRegularExpression words(QStringLiteral("\\p{L}"));
        for (auto it = value.globalMatch(shipped_specification()); it.hasNext();) {
            const QString text = it.next().captured(1);
            // A value that is a placeholder alone would stand for any message.
            if (!QString(text).remove(placeholder).contains(words))
                continue;
            // Escaping comes first, so that the full stops and brackets of a text match
            // themselves. It leaves letters and underscores alone, so a placeholder survives it
            // and can be replaced afterwards; in the other order the ".*" would be escaped too.
            QString pattern = QRegularExpression::escape(text);
            pattern.replace(placeholder, QStringLiteral(".*"));
            // Anchored at both ends: a message must be the whole text, not merely contain it. With
            // the dot matching line breaks as well, a value of several lines can stand in a
            // placeholder.
            found << QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                                        QRegularExpression::DotMatchesEverythingOption);
        }
        return found;
    }();
    QStringList strange;
    // A message is strange when not one of the patterns fits it. For an empty list of messages the
    // result is empty, so callers check the number of messages separately.
    for (const QString &message : messages)
        if (std::none_of(texts.begin(), texts.end(),
                         [&message](const QRegularExpression &text) { return text.match(message).hasMatch(); }))
            strange << message;
    return strange;
}

// A failure message is cut at a thousand characters: the whole list goes to
// the log, one line each.
QString listed(const QStringList &lines)
{
    // noquote keeps quotation marks and escapes out of the log, so a path or key can be copied as
    // it stands. An empty list logs nothing.
    for (const QString &line : lines)
        qWarning().noquote() << line;
    return QString::number(lines.size()) + QStringLiteral(" listed above");
}
}  // namespace

// A new content in a fresh personal database, made as the content page makes
// it (the database's default style, a blank first screen), open in an exam
// editor on the shipped texts and wired to the database as the page wires it.
class personal_content
{
public:
    // The members are built in this order and destroyed in reverse. The home must exist before the
    // connection, which takes its data folder from it.
    bw_test::fresh_home home;
    // Keeps the questions asked, which the scene test clears and counts through
    // content.answers.asked.
    bw_test::question_answerer answers{QMessageBox::Ok};
    bw_connect connection{nullptr, QStringLiteral("<connection_id>local_id</connection_id>"), 0,
                          home.data_folder(), QString()};
    // Empty until the database reports the new content; open uses that as its sign of success.
    QString content_id;
    // Made in open, once there is a content to show. As the last member it is destroyed first,
    // while the connection that its signals call into still exists.
    std::unique_ptr<bw_edit> editor;

    // Creates the content through the connection, then builds the editor and wires the two
    // together. Returns false when no content id came back, and the editor is then still null, so
    // a caller must check the result before using it.
    bool open()
    {
        // Connected before the command is sent, because the id of the new content is learnt only
        // from this signal.
        QObject::connect(&connection, &bw_connect::data_change_signal, &connection,
                         [this](QStringList tables, QStringList records) {
                             // Takes the id from the first change of content_records and ignores
                             // later ones, since content_id is no longer empty by then. value(0)
                             // gives an empty name for an empty list of tables.
                             if (content_id.isEmpty()
                                 && tables.value(0) == QLatin1String("content_records"))
                                 content_id = bw_string(records.first()).get_string(QStringLiteral("bwid"));
                         });
        // The first screen is the shipped template with its id set to "Start", so the content
        // begins from the same blank screen as the specification describes.
        bw_string first_screen(
            bw_string(shipped_specification()).get_string(QStringLiteral("blank_screen_template")));
        first_screen.set(QStringLiteral("screen_id"), QStringLiteral("Start"));
        // The screen's text is joined in with + rather than arg, so a percent sign inside the
        // template stays as it is.
        connection.send(QStringLiteral("<cmd>editor_new_content</cmd><new_content><name>Quiz</name>"
                                       "<cuid>Q1</cuid><options_and_buttons><visual_style>0</visual_style>"
                                       "</options_and_buttons><first_bw_screen>")
                            + first_screen.text + QStringLiteral("</first_bw_screen></new_content>"),
                        20000);
        // Looked at straight after send, so the data change has to arrive while send is running,
        // within the 20000 it is given.
        if (content_id.isEmpty())
            return false;
        // Built on the whole specification rather than one section of it, which is why the tests
        // of this editor watch the head of the whole text.
        editor.reset(new bw_edit(nullptr, shipped_specification(), QString()));
        editor->live = false;
        editor->data_path = connection.database_cache.database_folder;
        bw_edit *shown = editor.get();
        // The connection is the receiver's context object here and the editor is the sender, so
        // the link goes when either of them is destroyed.
        QObject::connect(shown, &bw_edit::call_to_connection_signal, &connection,
                         [this](QString msg, int timeout) { connection.send(msg, timeout); });
        // The way back from database to editor. The editor itself is the context, so the lambda's
        // plain pointer is not used after the editor is gone.
        QObject::connect(&connection, &bw_connect::data_change_signal, shown,
                         [shown](QStringList tables, QStringList records) {
                             // Tables and records run in parallel, entry i of one belonging to
                             // entry i of the other. The loop stops at the shorter list, and
                             // changes to tables other than content_edit are passed over.
                             for (int i = 0; i < tables.size() && i < records.size(); ++i)
                                 if (tables.at(i) == QLatin1String("content_edit"))
                                     shown->update_data(records.at(i));
                         });
        editor->resize(1400, 900);
        editor->show();
        // The user, the database settings and the edit table go in first, the content's record
        // after them. Logged on as a super user, the type the publish menu test relies on.
        editor->update_settings(ut_super_user, QStringLiteral("<bwid>u1</bwid>"),
                                connection.database_cache.database_settings.text,
                                connection.content_edit, {bw_edit_keys::special_template, content_id});
        // The record is read from the connection's table by id, not kept from the signal that
        // announced it.
        editor->display_versions_and_questions(connection.content_records->get_record(content_id));
        return true;
    }
};

// Puts the whole specification under watch, named by its first 200 characters. A test of a page
// built on its own section sets a watch on that section's head instead.
void test_interface_texts::init()
{
    const QString spec = shipped_specification();
    // An unopened file has length 0 and stops the test here, rather than letting it run on without
    // texts.
    QVERIFY(spec.size() > 1000);
    bw_string::watch_lookups(spec.left(200));
}

// Runs after failed tests too, so the head that one test watched is not carried into the next.
void test_interface_texts::cleanup()
{
    bw_string::watch_lookups(QString());
}

// Builds the main window on a fresh home, opens the connections dialog and the log and help pages,
// and only then reads the watch. The preference keys get no exception here, unlike in the tests
// that open the exam editor.
void test_interface_texts::the_main_window_finds_every_text()
{
    bw_test::fresh_home home;
    bw_test::program_folder program;
    const quint16 port = bw_test::free_port();
    // Written before the window is built, with ports that were free a moment ago, so that a
    // program already running on this machine does not clash with the test.
    program.write(QStringLiteral("ports.txt"),
                  QStringLiteral("<local_server_port>%1</local_server_port>"
                                 "<local_preview_port>%2</local_preview_port>")
                      .arg(port)
                      .arg(bw_test::free_port())
                      .toUtf8());
    // Taken out of the environment of the whole process, so it is gone for the tests that follow
    // as well. Libraries that look for the desktop's session bus through this variable do not find
    // it.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    bw_test::question_answerer answers(QMessageBox::Ok);
    bw4editor window(nullptr, Qt::Window, home.data_folder(), screen_rect);
    // An empty function in place of the real one: if the window calls it during the test, nothing
    // happens and the test process goes on.
    window.quit_application = [] {};
    window.show();
    // Called by name through the meta-object system, which reaches a slot whatever its access
    // level. The dialog it opens is looked at further down.
    QMetaObject::invokeMethod(&window, "display_connections");
    // value gives a null pointer when there is no dock, which the next check reports instead of
    // crashing.
    bw_dock *dock = window.docks.value(0);
    QVERIFY(dock);
    // Either page may not exist, in which case it is skipped. The casts give both entries the one
    // pointer type a braced list needs.
    for (QWidget *page : {static_cast<QWidget *>(dock->logs_page.data()),
                          static_cast<QWidget *>(dock->help_page.data())})
        if (page)
            page->show();

    const QStringList unanswered = bw_string::unanswered_lookups();
    QVERIFY2(unanswered.isEmpty(), qPrintable(listed(unanswered)));
    QStringList blank = empty_captions(&window);
    // Searched by itself, so its captions are covered whether or not the dialog is a child of the
    // window.
    if (window.connections_dialog)
        blank << empty_captions(window.connections_dialog);
    QVERIFY2(blank.isEmpty(), qPrintable(listed(blank)));
}

// Puts one object of each creatable kind on the first screen, asks for the menus of each, goes
// through the tabs and marks the preview. Menus and tabs are opened for the lookups they cause;
// the results are judged together at the end.
void test_interface_texts::the_exam_editor_finds_every_text()
{
    personal_content content;
    QVERIFY(content.open());
    bw_edit &editor = *content.editor;
    // The top item of the tree is a version and its children are screens. Selecting the child is
    // what makes shown_screen return something.
    editor.tree->setCurrentItem(editor.tree->topLevelItem(0)->child(0));
    bw_screen *screen = editor.shown_screen();
    QVERIFY(screen);

    // The slots are named as text, so the check on invokeMethod is what catches one that was
    // renamed or removed.
    for (const char *create :
         {"create_text_area", "create_shape", "create_picture", "create_select_button",
          "create_hotspot_button", "create_true_false_button", "create_menu", "create_field",
          "create_drag", "create_feedback", "create_start_button"})
        QVERIFY(QMetaObject::invokeMethod(&editor, create));
    // Eleven slots were called on a screen that began blank, so each must have added exactly one
    // object. A new entry in the list above changes this number.
    QCOMPARE(screen->objects.size(), 11);
    // The shipped default style and screen size hold for a content that names neither.
    QCOMPARE(editor.style.name, QStringLiteral("daylight"));
    // Both measures are compared at once, so a failure shows width and height together.
    QCOMPARE(QSize(editor.style.screen_width, editor.style.screen_height), QSize(800, 600));
    // To look at the editor: BW_EDITOR_PNG_DIR names a folder for pictures of
    // every tab, each object selected in turn and the marked preview.
    const QString pictures = qEnvironmentVariable("BW_EDITOR_PNG_DIR");
    // Does nothing unless a folder was named, so the many calls below cost a normal run no waiting
    // time.
    auto picture = [&](const QString &name) {
        if (pictures.isEmpty())
            return;
        QTest::qWait(900);  // the objects' animations end
        editor.grab().save(pictures + QLatin1Char('/') + name + QStringLiteral(".png"));
    };
    int place = 0;
    // The list holds guarded pointers, which turn null if an object is deleted; that is checked
    // before each use.
    for (const QPointer<bw_object> &ob : screen->objects) {
        QVERIFY(ob);
        // The entries are thrown away. Building them is enough to look up their texts, and the
        // watch records those that are not found.
        screen->object_menu_entries(ob, ob->object_type);
        if (!pictures.isEmpty()) {
            // Spreads the objects over three columns for the pictures. The fifth one, place 4,
            // goes to left 30 + 1 * 250 = 280 and top 30 + 1 * 140 = 170. Without pictures the
            // objects stay where they were created.
            ob->set_common_value(ct_left, 30 + (place % 3) * 250);
            ob->set_common_value(ct_top, 30 + (place / 3) * 140);
            ++place;
        }
    }
    screen->screen_menu_entries();
    picture(QStringLiteral("layout"));
    for (const QPointer<bw_object> &ob : screen->objects) {
        if (pictures.isEmpty())
            break;
        // Selected one at a time, so each picture shows a single object's controls. The number in
        // the file name is the object's type.
        screen->select_items({ob->object_id});
        picture(QStringLiteral("layout_selected_") + QString::number(int(ob->object_type)));
    }
    // Each tab is brought to the front once. The preview is last, so it is the tab in view when
    // mark_call runs afterwards.
    for (QWidget *tab : {static_cast<QWidget *>(editor.settings_splitter.data()),
                         editor.advanced_tab.data(), editor.layout_tab.data(),
                         editor.preview_tab.data()}) {
        editor.tab_widget->setCurrentWidget(tab);
        picture(tab->objectName());
    }
    QMetaObject::invokeMethod(&editor, "mark_call");
    picture(QStringLiteral("preview_marked"));

    // The editor looks up its stored preferences in the same text, so their keys are taken out
    // before the list must be empty.
    const QStringList unanswered = texts_only(bw_string::unanswered_lookups());
    QVERIFY2(unanswered.isEmpty(), qPrintable(listed(unanswered)));
    const QStringList blank = empty_captions(&editor);
    QVERIFY2(blank.isEmpty(), qPrintable(listed(blank)));
}

// What the exam editor builds only on demand: the station's publish menu, the
// right-click menus of the tree and the content report with its menu.
void test_interface_texts::the_editors_other_menus_and_report_find_their_texts()
{
    personal_content content;
    QVERIFY(content.open());
    bw_edit &editor = *content.editor;
    // A super user on a station sees every entry of the publish menu.
    editor.update_live_controls(true);
    editor.create_publish_menu();

    QTreeWidgetItem *version = editor.tree->topLevelItem(0);
    // The second half is evaluated only if the first item exists, and both items are needed by the
    // loop below.
    QVERIFY(version && version->child(0));
    QStringList blank;
    // Once for a version and once for a screen, since the two kinds of item may be offered
    // different entries.
    for (QTreeWidgetItem *item : {version, version->child(0)}) {
        QMenu menu;
        // The menu is found by a position in the tree, as for a right click, so the middle of the
        // item's own rectangle is passed. That rectangle is valid only for an item that is laid
        // out, not one under a folded parent.
        editor.build_tree_menu(&menu, editor.tree->visualItemRect(item).center());
        // An empty menu would pass the loop below without a single caption having been checked.
        QVERIFY(!menu.isEmpty());
        // This menu lives on the stack and has no parent, so empty_captions on the editor would
        // not reach it. The entry's data goes into the message, as a blank entry has no text to
        // name it by.
        for (QAction *a : menu.actions())
            if (!a->isSeparator() && a->text().trimmed().isEmpty())
                blank << QStringLiteral("tree menu entry ") + a->data().toString();
    }
    editor.display_content_report();
    // The report window has to exist before its menu is built on the next lines.
    QVERIFY(editor.content_report_window);
    QMenu report_menu;
    editor.build_report_menu(&report_menu);
    // Separators are not excepted here, so an entry without text is reported whatever it is.
    for (QAction *a : report_menu.actions())
        if (a->text().trimmed().isEmpty())
            blank << QStringLiteral("report menu entry ") + a->data().toString();

    const QStringList unanswered = texts_only(bw_string::unanswered_lookups());
    QVERIFY2(unanswered.isEmpty(), qPrintable(listed(unanswered)));
    blank << empty_captions(&editor);
    QVERIFY2(blank.isEmpty(), qPrintable(listed(blank)));
}

namespace {
// Files the image dialogs are answered with, for the scene test below.
class chosen_files
{
public:
    // Answers file dialogs with a path the test sets. The current hook is saved in the initialiser
    // list, before the body replaces it, and the destructor puts it back.
    chosen_files() : previous(bw_dialog_hooks::open_files)
    {
        // Holds a pointer to this object, so the object must stay where it was made while the hook
        // is in place. The path is read when a dialog asks, so a test can change it between two
        // questions.
        bw_dialog_hooks::open_files = [this](QWidget *, const QString &, const QString &,
                                             const QString &, bool) {
            return QStringList{path};
        };
    }
    // The hook is global: without this, a later dialog would call into an object that no longer
    // exists.
    ~chosen_files() { bw_dialog_hooks::open_files = previous; }
    // Writing under a name already used replaces the old contents. The full path comes back in
    // every case, ready to be stored in path.
    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return file.fileName();
    }
    // Removed from the disk together with this object.
    QTemporaryDir dir;
    // The one file that the next dialog is answered with; empty until a test sets it.
    QString path;

private:
    // What open_files held before this object, kept for the destructor.
    bw_dialog_hooks::files_hook previous;
};
}  // namespace

// What the exam editor test does not reach: the object menus' copy entries
// (two objects of a kind), the pasteboard's targets, the number dialog's
// title, and the image dialogs with every warning they give.
void test_interface_texts::the_scene_objects_find_every_text()
{
    personal_content content;
    QVERIFY(content.open());
    bw_edit &editor = *content.editor;
    // As in the exam editor test, a screen is shown only after its item in the tree is selected.
    editor.tree->setCurrentItem(editor.tree->topLevelItem(0)->child(0));
    bw_screen *screen = editor.shown_screen();
    QVERIFY(screen);
    // The editor's own texts are the exam editor test's: from here on, the objects'.
    bw_string::watch_lookups(shipped_specification().left(200));

    // The objects by kind, in order of creation, so made[7].first() is the first object of kind 7.
    QMap<int, QList<QPointer<bw_object>>> made;
    const QString text = QStringLiteral("<bwml>p<bws>0<bws>Words to paste into</bwml>");
    // Twelve objects. Kinds 1, 7, 8 and 9 come twice, since the copy entries checked below need a
    // second object of the same kind on the screen.
    for (int kind : {1, 1, 2, 3, 4, 6, 7, 7, 8, 8, 9, 9}) {
        // The count before the object is added serves as its place and as its id. With n = 5 the
        // object goes to left 20 + 1 * 260 = 280 and top 20 + 1 * 200 = 220, under the id
        // bw_object-t5.
        const int n = screen->objects.size();
        const QString record =
            QStringLiteral("<otype>%1</otype><position><left>%2</left><top>%3</top><width>120"
                           "</width><height>40</height></position>")
                .arg(kind)
                .arg(20 + (n % 4) * 260)
                .arg(20 + (n / 4) * 200)
            + (kind == 1 || kind == 9 ? text : QString());
        made[kind] << screen->create_object(record, QStringLiteral("bw_object-t%1").arg(n), true);
        // create_object can leave a null entry in the list, and later steps go straight to the
        // members of these objects.
        QVERIFY(made[kind].last());
    }
    // Kind 1 is doubled too but is not asked for this entry; the three kinds here must offer it.
    for (int kind : {7, 8, 9}) {
        const QList<s_menu_entry> entries =
            screen->object_menu_entries(made[kind].first(), e_bwob_type(kind));
        QStringList data;
        for (const s_menu_entry &e : entries)
            data << e.data;
        QVERIFY2(data.contains(QStringLiteral("copy_all")), qPrintable(QString::number(kind)));
    }
    const auto targets = screen->get_pasteboard_menu_items();
    // The number belongs to exactly the twelve objects made above, so a change to that list can
    // change it.
    QCOMPARE(targets.size(), 9);

    // The number display of a position asks for the value of every selected object.
    bw_graphics_text_item *text_item = made[1].first()->edit_text_item;
    // Checked in one go because the press below needs all three: the item, its number display and
    // the scene that delivers the event.
    QVERIFY(text_item && text_item->left_display && text_item->scene());
    int asked_for_numbers = 0;
    // Saved and put back by hand, as no guard object exists for this hook.
    const bw_dialog_hooks::int_hook previous_int = bw_dialog_hooks::get_int;
    // Counts the question and cancels it, so no position changes. It refers to a local variable
    // and must not stay installed beyond this test.
    bw_dialog_hooks::get_int = [&](const bw_dialog_hooks::s_int_request &, bool *ok) {
        ++asked_for_numbers;
        *ok = false;
        return 0;
    };
    // Shown while its object is selected; a hidden item takes no press.
    text_item->left_display->show();
    // A press made by hand and delivered by the scene straight to the item, so neither the mouse
    // position nor what lies on top plays a role.
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setButton(Qt::LeftButton);
    text_item->scene()->sendEvent(text_item->left_display, &press);
    // Put back before the comparison, because a failed QCOMPARE leaves the function at once and
    // would leave the hook pointing at a dead variable.
    bw_dialog_hooks::get_int = previous_int;
    QCOMPARE(asked_for_numbers, 1);

    // Each image dialog, answered with a file too large, one that is no image
    // and a small one of too many pixels: each is told in words, filled in.
    chosen_files files;
    const QByteArray huge(500001, 'x');
    const QByteArray not_image("not an image");
    // 6000 * 6000 is 36 million pixels. At one bit each that is 4.5 million bytes unpacked, and an
    // even picture packs down to very little, so the file size alone gives no hint of it.
    const QByteArray too_many_pixels = bw_test::one_bit_png(6000, 6000);
    // Kept as functions so that the same three files can be tried on each dialog. The click
    // happens when the function is called, after the path has been set.
    const QList<std::function<void()>> choosers = {
        [&] { made[3].first()->edit_picture_item->select_button->click(); },
        [&] { made[9].first()->edit_drag_item->image_button->click(); },
    };
    for (const auto &choose : choosers)
        for (const QByteArray &bytes : {huge, not_image, too_many_pixels}) {
            // The same name is overwritten each time; only the contents differ between the rounds.
            files.path = files.write(QStringLiteral("image.png"), bytes);
            // The answerer goes on collecting, so the list is emptied to let each round expect
            // exactly one question.
            content.answers.asked.clear();
            choose();
            QCOMPARE(content.answers.asked.size(), 1);
            QVERIFY2(!says_nothing(content.answers.asked.first().text), qPrintable(content.answers.asked.first().text));
        }
    // Custom button faces come as a numbered set: a missing one, too large ones, no images.
    const QList<QPair<QComboBox *, int>> faces = {
        {made[4].first()->edit_button_item->style_menu, 3},
        {made[6].first()->edit_true_false_item->style_menu, 7}};
    for (const auto &face : faces) {
        QVERIFY(face.first && face.first->count() > 0);
        // Four rounds per menu. The empty array stands for the incomplete set, in which just the
        // first file is written; the others write the full set with contents that must be turned
        // down.
        for (const QByteArray &bytes : {QByteArray(), QByteArray(200001, 'x'), not_image, too_many_pixels}) {
            // Removes the folder itself, hence the mkpath after it. Faces left over from an
            // earlier round would otherwise complete the set that is meant to be incomplete.
            QDir(files.dir.path()).removeRecursively();
            QDir().mkpath(files.dir.path());
            // For the empty contents the condition holds only at k = 1, so face1.png is there with
            // no bytes and face2.png onwards are missing. For the other contents all files up to
            // face.second are written.
            for (int k = 1; k <= face.second; ++k)
                if (!bytes.isEmpty() || k == 1)
                    files.path = files.write(QStringLiteral("face%1.png").arg(k), bytes);
            // The loop left the path at the last file it wrote, while the dialog is to be answered
            // with the first of the set.
            files.path = files.dir.filePath(QStringLiteral("face1.png"));
            content.answers.asked.clear();
            // A combo box signals a change of index only when the index really changes. The last
            // entry is still current from the round before, so the choice is taken away first and
            // then made again.
            face.first->setCurrentIndex(-1);
            face.first->setCurrentIndex(face.first->count() - 1);
            QCOMPARE(content.answers.asked.size(), 1);
            QVERIFY2(!says_nothing(content.answers.asked.first().text), qPrintable(content.answers.asked.first().text));
        }
    }
    const QStringList unanswered = texts_only(bw_string::unanswered_lookups());
    QVERIFY2(unanswered.isEmpty(), qPrintable(listed(unanswered)));
}

// The home page as a super user meets it: logo, main screen with every panel,
// attempts, users and servers, the detail row, the questions and messages.
void test_interface_texts::the_home_page_finds_every_text()
{
    const bw_string shipped(shipped_specification());
    // The text is the page's own section followed by the texts all pages share. The section comes
    // first, so the first 200 characters watched below are its own.
    const QString spec = shipped.get_string(QStringLiteral("me_spec")) + bw_dock::shared_page_texts(shipped);
    bw_string::watch_lookups(spec.left(200));
    bw_page_me page(nullptr, spec);
    page.resize(1200, 900);
    page.show();
    // Logged on first without a user record, then again with one after clear, so both the start
    // and the return after a disconnection are passed through.
    page.own_rights->log_on(ut_super_user, QString(), QString());
    page.station_address = QStringLiteral("127.0.0.1");
    page.connection_record = bw_string(QStringLiteral("<connection_name>Main</connection_name>"));
    page.update_db_settings(QStringLiteral("<date_format_long_no_day>d MMMM yyyy</date_format_long_no_day>"
                                           "<show_live_button>2</show_live_button><show_status_button>2</show_status_button>"
                                           "<db_type>1</db_type><super_user_title>Super user</super_user_title>"));
    // The names of the pages the main screen can lead to, set before the page is cleared and
    // drawn.
    page.page_list = QStringList{"page_me", "page_content", "page_users", "page_user_groups", "page_accounts",
                                 "page_analysis", "page_database", "page_logs", "help_links", "page_help"};
    page.clear();
    page.own_rights->log_on(ut_super_user, QStringLiteral("<bwid>me</bwid>"), QString());
    // Like the settings above but without super_user_title, so the page is also drawn for a
    // database that gives that role no title.
    page.update_db_settings(QStringLiteral("<date_format_long_no_day>d MMMM yyyy</date_format_long_no_day>"
                                           "<show_live_button>2</show_live_button><show_status_button>2</show_status_button>"
                                           "<db_type>1</db_type>"));
    // Shown and hidden at once: it is the lookup of its words that matters, not the display.
    page.show_connection_progress();
    page.hide_connection_progress();
    // Shared by the three replies below, so that the live result, the pause and the update all
    // concern the same person, u1.
    const QString result = QStringLiteral("<bwid>u1</bwid><ruid>r1</ruid><udn>Ann</udn><exam_status>1</exam_status>"
                                          "<last_contact>20200101120000</last_contact>");
    // Brings u1's result to the page first; the pause, the update and the expanded row further
    // down refer to it.
    page.data_available_slot(QStringLiteral("live_result_info"),
                             QStringLiteral("<lrs><live_result_summary>") + result
                                 + QStringLiteral("</live_result_summary></lrs><prs></prs>"));
    page.data_available_slot(QStringLiteral("db_force_pause"),
                             QStringLiteral("<bwid>u1</bwid><udn>Ann</udn><paused_data>") + result
                                 + QStringLiteral("</paused_data>"));
    page.data_available_slot(QStringLiteral("live_result_summary_update"), result);
    page.data_available_slot(QStringLiteral("db_user_log_on"), QStringLiteral("<bwid>u1</bwid>"));
    // One user record is filled and the second is empty, so the page also meets a user without any
    // details. The server carries a message about log-ons, which the page can then show.
    page.data_available_slot(QStringLiteral("status_information"),
                             QStringLiteral("<user><bwid>u2</bwid><user_type>2</user_type><user_inactivity>3"
                                            "</user_inactivity></user><user></user><server_info><server_id>s"
                                            "</server_id><controller><no_new_log_ons_msg>x</no_new_log_ons_msg>"
                                            "</controller><mean>1</mean></server_info>"));
    page.display_main_screen();
    // Opens the detail row of the result delivered above. An id that had not been delivered would
    // have no row.
    page.expand_contract_result(QStringLiteral("u1"), 0);
    // Answers No, so pausing and finishing ask their question and go no further.
    bw_test::question_answerer answers(QMessageBox::No);
    page.pause_exam(QStringLiteral("u1"), 0);
    page.finish_exam(QStringLiteral("u1"), 0);
    const bw_dialog_hooks::text_hook previous = bw_dialog_hooks::get_text;
    // Answers the text dialog as accepted, with text that contains a tag. The old hook is saved
    // just before and put back after the single call that needs it.
    bw_dialog_hooks::get_text = [](const bw_dialog_hooks::s_text_request &, bool *ok) {
        *ok = true;
        return QStringLiteral("<b>");
    };
    page.set_no_new_log_ons_msg(QStringLiteral("s"));
    bw_dialog_hooks::get_text = previous;
    page.wrong_service_warning(QString());
    // Two questions in all from the calls since the answerer was made; a third would mean that one
    // of the other two calls asks as well.
    QCOMPARE(answers.asked.size(), 2);

    const QStringList unanswered = bw_string::unanswered_lookups();
    QVERIFY2(unanswered.isEmpty(), qPrintable(listed(unanswered)));
    const QStringList blank = empty_captions(&page);
    QVERIFY2(blank.isEmpty(), qPrintable(listed(blank)));
}

// The reports page through every reply it shows, and the settings page built
// for a super user, asking and refusing: each text they look up is shipped.
void test_interface_texts::the_reports_and_settings_pages_find_their_texts()
{
    const bw_string shipped(shipped_specification());
    const QString title = bw_dock::shared_page_texts(shipped);
    // The page's section comes first, then the shared texts and one appended entry, so the watched
    // head is still the section's own.
    const QString reports_spec = shipped.get_string(QStringLiteral("analysis_spec")) + title
                                 + QStringLiteral("<shading_opacity>0.35</shading_opacity>");
    bw_string::watch_lookups(reports_spec.left(200));
    bw_page_analysis reports(nullptr, reports_spec);
    reports.update_db_settings(QString(), QString(), ut_super_user, nullptr);
    // Cleared and given its settings a second time, so the texts of an emptied and refilled page
    // are looked up too.
    reports.clear();
    reports.update_db_settings(QString(), QString(), ut_super_user, nullptr);
    // Replies for the same report come with and without "found", so both the report that exists
    // and the one that does not are put into words. The target is the same for all and is added in
    // the loop.
    for (const char *reply : {"<folder>results</folder><suffix>_e</suffix><found>1</found>",
                              "<folder>results</folder><suffix>_e</suffix>", "<folder>results</folder><suffix>_0_1</suffix>",
                              "<folder>results</folder><suffix>_0_1</suffix><found>1</found>",
                              "<folder>questions</folder><found>1</found><version_0>a</version_0>",
                              "<folder>questions</folder>", "<folder>db</folder><found>1</found>", "<folder>security</folder>"})
        reports.data_available_slot(QStringLiteral("report_file"),
                                    QStringLiteral("<target>reports</target>") + QLatin1String(reply));
    // Read before the watch moves to the settings page below. The two lists are not constant
    // because they are used again there.
    QStringList unanswered = bw_string::unanswered_lookups();
    QVERIFY2(unanswered.isEmpty(), qPrintable(listed(unanswered)));
    QStringList blank = empty_captions(&reports);
    QVERIFY2(blank.isEmpty(), qPrintable(listed(blank)));

    const QString settings_spec = shipped.get_string(QStringLiteral("database_spec")) + title;
    bw_string::watch_lookups(settings_spec.left(200));
    bw_page_database settings(nullptr, settings_spec);
    settings.display_settings(QStringLiteral("<tutor_title>Tutor</tutor_title>"), true, QString());
    // Answers No, so the save question is asked and the changed setting is not kept.
    bw_test::question_answerer answers(QMessageBox::No);
    // A changed field is what gives check_for_save something to ask about; "A" is a value it
    // accepts.
    settings.widget()->findChild<QLineEdit *>(QStringLiteral("organisation"))->setText(QStringLiteral("A"));
    settings.check_for_save(true);
    QLineEdit *organisation = settings.widget()->findChild<QLineEdit *>(QStringLiteral("organisation"));
    // Holds tag characters, which the page refuses; the note beside the field is looked for below.
    organisation->setText(QStringLiteral("<A>"));
    settings.check_for_save(true);
    // A refused setting is told beside its field, not asked about.
    QCOMPARE(answers.asked.size(), 1);
    // More than twenty characters means a sentence. A missing text or a bare word in its place
    // would be shorter.
    for (const bw_question::s_question &asked : std::as_const(answers.asked))
        QVERIFY(!asked.title.isEmpty() && asked.text.size() > 20);
    // note returns the label beside a field, or null when nothing was refused, so its existence is
    // checked before its text.
    QVERIFY(bw_refusal::note(organisation) && bw_refusal::note(organisation)->text().size() > 20);
    unanswered = bw_string::unanswered_lookups();
    QVERIFY2(unanswered.isEmpty(), qPrintable(listed(unanswered)));
    blank = empty_captions(&settings);
    QVERIFY2(blank.isEmpty(), qPrintable(listed(blank)));
}

// Both records pages on their shipped specifications, logged on, each tab
// shown and the warnings of an empty page asked for.
void test_interface_texts::the_user_groups_and_accounts_pages_find_every_text()
{
    const bw_string texts(shipped_specification());
    const QString shared = bw_dock::shared_page_texts(texts);
    // The user record carries the right to view the change history, which the change history slots
    // called below are about. Both pages get the same one.
    const QString user = QStringLiteral("<bwid>u1</bwid><edit_rs><view_change_history>1</view_change_history></edit_rs>");
    bw_test::question_answerer answers(QMessageBox::Yes);

    const QString groups_spec = texts.get_string(QStringLiteral("user_groups_spec")) + shared;
    bw_string::watch_lookups(groups_spec.left(200));
    bw_page_user_groups groups(nullptr, groups_spec, QString());
    groups.resize(1200, 800);
    groups.show();
    groups.update_settings(QString(), ut_super_user, user, nullptr, nullptr, nullptr);
    // A slot named several times is called several times in a row, so the texts it needs on a
    // later press are covered too. These slots take a bool, which must be passed for the name to
    // be found.
    for (const char *slot : {"find_hide_show_plus_slot", "find_hide_show_plus_slot", "find_hide_show_plus_slot",
                             "individual_show_button_slot", "global_edit_button_slot"})
        QMetaObject::invokeMethod(&groups, slot, Q_ARG(bool, false));
    // These take no argument, and so need a loop of their own.
    for (const char *slot : {"show_change_history_slot", "create_user_groups_slot"})
        QMetaObject::invokeMethod(&groups, slot);
    // Each tab is brought to the front, and the last one stays there while the captions are
    // searched.
    for (int tab = 0; tab < 3; ++tab)
        groups.tab_widget->setCurrentIndex(tab);
    QStringList unanswered = bw_string::unanswered_lookups();
    QVERIFY2(unanswered.isEmpty(), qPrintable(listed(unanswered)));
    QStringList blank = empty_captions(&groups);
    QVERIFY2(blank.isEmpty(), qPrintable(listed(blank)));

    // The same course for the accounts page. Its watch replaces the one for groups, whose results
    // were already read.
    const QString accounts_spec = texts.get_string(QStringLiteral("accounts_spec")) + shared;
    bw_string::watch_lookups(accounts_spec.left(200));
    bw_page_accounts accounts(nullptr, accounts_spec, QString());
    accounts.resize(1200, 800);
    accounts.show();
    accounts.update_settings(QString(), ut_super_user, user, nullptr);
    for (const char *slot : {"find_hide_show_plus_slot", "find_hide_show_plus_slot", "individual_show_button_slot"})
        QMetaObject::invokeMethod(&accounts, slot, Q_ARG(bool, false));
    for (const char *slot : {"show_change_history_slot", "create_accounts_slot"})
        QMetaObject::invokeMethod(&accounts, slot);
    // Given nothing to show, so the words for a missing logo and icon are looked up.
    accounts.update_logo(QString());
    accounts.update_fav_icon(QString());
    for (int tab = 0; tab < 3; ++tab)
        accounts.tab_widget->setCurrentIndex(tab);
    unanswered = bw_string::unanswered_lookups();
    QVERIFY2(unanswered.isEmpty(), qPrintable(listed(unanswered)));
    blank = empty_captions(&accounts);
    QVERIFY2(blank.isEmpty(), qPrintable(listed(blank)));
}

// The users page on the shipped texts, logged on as a super user so that
// every row and button is built and shown: each tab asks only for texts
// that are there and shows no empty caption.
void test_interface_texts::the_users_page_finds_every_text()
{
    const bw_string shipped(shipped_specification());
    const QString texts = shipped.get_string(QStringLiteral("user_spec")) + bw_dock::shared_page_texts(shipped);
    bw_string::watch_lookups(texts.left(200));
    // Display levels stored from an earlier session are handed over, so the page opens with its
    // further rows already unfolded.
    bw_page_users page(nullptr, texts,
                       QStringLiteral("<users_dl><find_advanced_detail>4</find_advanced_detail>"
                                      "<individual_display_level>2</individual_display_level></users_dl>"));
    // Titles are given for all the roles here, since texts name a role by a placeholder and a
    // missing title would leave a gap in the caption.
    page.update_settings(QStringLiteral("<user_title>Student</user_title><tutor_title>Teacher</tutor_title>"
                                        "<learning_manager_title>Head</learning_manager_title>"
                                        "<database_manager_title>Administrator</database_manager_title>"
                                        "<super_user_title>Principal</super_user_title>"),
                         ut_super_user, QStringLiteral("<bwid>me</bwid>"), nullptr, nullptr, nullptr, nullptr);
    page.resize(1200, 800);
    page.show();
    QStringList blank;
    for (int tab = 0; tab < page.users_tabs->count(); ++tab) {
        // Enabled by hand, whatever the page decided for it, so that each tab can be brought to
        // the front.
        page.users_tabs->setTabEnabled(tab, true);
        page.users_tabs->setCurrentIndex(tab);
        QVERIFY(!page.users_tabs->tabText(tab).isEmpty());
        // Searched while its tab is in front: the column check passes over tables that are not
        // visible, so one search at the end would miss the others.
        blank << empty_captions(page.users_tabs->widget(tab));
    }
    // The tick column is headed, and its heading's tip says what the ticks do.
    QCOMPARE(page.users_table->model()->headerData(1, Qt::Horizontal).toString(),
             shipped.get_string(QStringLiteral("found_tick_column.label")));
    QVERIFY(!page.users_table->model()->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString().isEmpty());
    // Read before the search below, so the lookups counted are those of building and showing the
    // page.
    const QStringList unanswered = bw_string::unanswered_lookups();
    QVERIFY2(unanswered.isEmpty(), qPrintable(listed(unanswered)));
    QVERIFY2(blank.isEmpty(), qPrintable(listed(blank)));
    // The page was given null tables, so the search finds nobody and the label must read the
    // shipped words followed by " 0". A dot in a key leads from a section to a text within it.
    page.find_users_slot();
    QCOMPARE(page.found_number_label->text(), shipped.get_string(QStringLiteral("user_spec.found_number_label"))
                                                  + QStringLiteral(" 0"));
}

// The users panel's field edits and the table's refusals say what they
// refuse in texts of the page's own specification.
void test_interface_texts::the_users_panel_edits_find_their_texts()
{
    const bw_string shipped(shipped_specification());
    const QString texts = shipped.get_string(QStringLiteral("user_spec")) + bw_dock::shared_page_texts(shipped);
    QTemporaryDir folder;
    // The folder has to be there before the table is opened on it.
    QDir().mkpath(folder.path() + QStringLiteral("/users"));
    // Declared before the page that gets its address, and so destroyed after it.
    bw_table users(nullptr, folder.path() + QStringLiteral("/users/"), 100, QStringLiteral("users"), et_plain);
    users.amend_record(QStringLiteral("<bwid>u-1</bwid><user_type>2</user_type><status>1</status>"
                                      "<username>tutor</username><first_name>Tess</first_name>"));
    bw_string::watch_lookups(texts.left(200));
    bw_page_users page(nullptr, texts, QString());
    QStringList shown;
    // Empty messages are left out of the list, so that just the ones with words are counted below.
    connect(&page, &bw_page_users::msg_display, this, [&shown](const QString &msg) {
        if (!msg.isEmpty())
            shown << msg;
    });
    page.update_settings(QStringLiteral("<user_title>Student</user_title><tutor_title>Teacher</tutor_title>"
                                        "<learning_manager_title>Head</learning_manager_title>"
                                        "<database_manager_title>Administrator</database_manager_title>"
                                        "<super_user_title>Principal</super_user_title>"),
                         ut_super_user, QStringLiteral("<bwid>me</bwid>"), &users, nullptr, nullptr, nullptr);
    // The edits that follow apply to the person shown, so u-1 is opened first.
    page.view_button_slot(QStringLiteral("u-1"));
    // Row 0 is the one person in the table. The cell is given a text with a tag, which the table
    // refuses.
    type_in_found_cell(page, 0, 2, QStringLiteral("T<b>"));
    page.ic_last_name_slot(QStringLiteral("<i>"));
    // The entry is found by its stored value, because its position in the list depends on which
    // types are offered. The person has type 2, so choosing 4 is a real change.
    page.ic_user_type_slot(page.individual_user_type.combo_box->findData(QStringLiteral("4")));
    const QStringList unanswered = bw_string::unanswered_lookups();
    QVERIFY2(unanswered.isEmpty(), qPrintable(listed(unanswered)));
    // The table's refusal is told beside the table, the others in messages.
    const QLabel *note = bw_refusal::note(page.users_table);
    // Without this check a missing note would crash the test on the next line.
    QVERIFY(note);
    shown << note->text();
    // Two messages and the note make three, one for each edit above. An edit that was silently
    // accepted would leave the number short.
    QCOMPARE(shown.size(), 3);
    // A "<" in a message would mean that the refused text was repeated in it, or that a tag of the
    // specification slipped through.
    for (const QString &message : std::as_const(shown))
        QVERIFY2(!message.trimmed().isEmpty() && !message.contains(QLatin1Char('<')), qPrintable(message));
    const QStringList strange = unshipped(shown);
    QVERIFY2(strange.isEmpty(), qPrintable(listed(strange)));
}

// The content page in the window on the personal database, with an exam made
// and shown on every tab: every text it looks up is in its specification, and
// nothing it shows is left without a caption.
void test_interface_texts::the_content_page_finds_every_text()
{
    bw_test::fresh_home home;
    bw_test::program_folder program;
    // Both ports are set before the window is built, as in the main window test.
    program.write(QStringLiteral("ports.txt"),
                  QStringLiteral("<local_server_port>%1</local_server_port><local_preview_port>%2</local_preview_port>")
                      .arg(bw_test::free_port())
                      .arg(bw_test::free_port())
                      .toUtf8());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // The page's own texts head the text the dock hands it.
    bw_string::watch_lookups(
        bw_string(shipped_specification()).get_string(QStringLiteral("content_spec")).left(200));
    bw_test::question_answerer answers(QMessageBox::Yes);
    bw4editor window(nullptr, Qt::Window, home.data_folder(), screen_rect);
    window.quit_application = [] {};
    window.show();
    bw_dock *dock = window.docks.value(0);
    QVERIFY(dock);
    // The window holds its connections in one list and the dock in another, so the personal one is
    // found here and its position is then asked of the dock's own list.
    bw_connect *personal = nullptr;
    for (bw_connect *c : window.connections)
        if (c->database_cache.personal_database)
            personal = c;
    QVERIFY(personal);
    dock->connection_list->setCurrentIndex(int(dock->connections.indexOf(personal)));
    // Called once the connection is selected and before a page is chosen, so the dock already
    // knows the state of the database when it shows the page.
    dock->get_connection_state();
    // Found by the page's stored name, since the position in the list depends on which pages are
    // offered.
    dock->view_list->setCurrentIndex(dock->view_list->findData(QStringLiteral("page_content")));
    bw_page_content *page = dock->content_page;
    QCOMPARE(dock->page_stack->currentWidget(), page);
    // The entry is chosen by its internal name, not its caption, so the test does not depend on
    // the words it is checking.
    for (QAction *action : page->create_button->menu()->actions())
        if (qobject_cast<bw_action *>(action)->name == QLatin1String("exam"))
            action->trigger();
    // Creating the exam takes a round through the database, so this keeps the event loop running
    // and tries again for some seconds before it fails.
    QTRY_COMPARE(page->found_content_table->rowCount(), 1);
    // Presses the button in column 6 of the first row, which opens the exam in the page's other
    // tabs.
    QVERIFY(bw_test::click_row_button(page->found_content_table, 0, 6));
    for (int tab = 0; tab < page->content_tabs->count(); ++tab)
        page->content_tabs->setCurrentIndex(tab);
    // These unfold the further rows of the page, whose captions would otherwise not be built or
    // shown.
    page->individual_show_button->click();
    page->individual_access_show_button->click();
    page->find_plus_button->click();

    // The exam editor inside this page looks up its preferences, so their keys are dropped here
    // too.
    const QStringList unanswered = texts_only(bw_string::unanswered_lookups());
    QVERIFY2(unanswered.isEmpty(), qPrintable(listed(unanswered)));
    const QStringList blank = empty_captions(page);
    QVERIFY2(blank.isEmpty(), qPrintable(listed(blank)));
}

// A user's result cards on the shipped texts, with every section filled and
// every panel offered: each text they look up is there, none is empty.
void test_interface_texts::the_users_results_find_every_text()
{
    const bw_string shipped(shipped_specification());
    const QString texts = shipped.get_string(QStringLiteral("user_spec")) + bw_dock::shared_page_texts(shipped);
    QTemporaryDir dir;
    // Makes the folder first and then a table over it. The name serves as folder, as table name
    // and as the end of the path. The caller owns the table.
    const auto table = [&dir](const char *name) {
        QDir().mkpath(dir.path() + QLatin1Char('/') + QLatin1String(name));
        return std::make_unique<bw_table>(nullptr, dir.path() + QLatin1Char('/') + QLatin1String(name) + QLatin1Char('/'),
                                          100, QLatin1String(name), et_plain);
    };
    auto users = table("users"), accounts = table("accounts"), groups = table("usergroups"), contents = table("content");
    users->amend_record(QStringLiteral("<bwid>u-kim</bwid><user_type>1</user_type><status>1</status><username>kim</username>"));
    // Two pass levels, Fail and Pass, which the levels 1 and 2 in the results below refer to.
    contents->amend_record(QStringLiteral(
        "<bwid>c-1</bwid><name>Exam</name><c_type>1</c_type><status>1</status><account_id><a>any_account</a></account_id>"
        "<pass_category><level_1><result_description>Fail</result_description></level_1>"
        "<level_2><result_description>Pass</result_description></level_2></pass_category>"));
    // An exam for which no results are sent, with no pass levels either.
    contents->amend_record(QStringLiteral("<bwid>c-2</bwid><name>Quiz</name><c_type>1</c_type><status>1</status>"
                                          "<account_id><a>any_account</a></account_id>"));
    bw_string::watch_lookups(texts.left(200));
    // The tables above are declared earlier and so outlive the page, which is handed plain
    // pointers to them.
    bw_page_users page(nullptr, texts, QString());
    page.update_settings(QStringLiteral("<user_title>Student</user_title><tutor_title>Teacher</tutor_title>"
                                        "<learning_manager_title>Head</learning_manager_title>"
                                        "<database_manager_title>Administrator</database_manager_title>"
                                        "<super_user_title>Principal</super_user_title>"
                                        "<date_format_long_day>d MMM yyyy</date_format_long_day>"
                                        "<colour_0><value>aaaaaa</value><label>grey</label></colour_0>"),
                         ut_super_user, QStringLiteral("<bwid>me</bwid>"), users.get(), accounts.get(), groups.get(),
                         contents.get());
    page.resize(1200, 800);
    page.show();
    // The results sent below are for u-kim, so that person has to be the one shown when they
    // arrive.
    page.display_individual_user(QStringLiteral("u-kim"));
    // Used three times below, for the one who completed, the one who amended and the one who
    // cancelled.
    const QString person = QStringLiteral("<in_username>amy</in_username><in_first_name>Amy</in_first_name>"
                                          "<in_last_name>Bell</in_last_name>");
    // Two results in one reply, split by the delimiter text. The first, r1, is paused, forced to
    // finish and amended from level 1 to level 2; the second, r2, is cancelled with a reason.
    // Between them they fill sections that one result could not hold together.
    page.data_available_slot(
        QStringLiteral("individual_results"),
        QStringLiteral("<bwid>u-kim</bwid><ruid>r1</ruid><cid>c-1</cid><percent_int>5000</percent_int><percent_str>50.00</percent_str>"
                       "<pass_level>1</pass_level><start_time>20260310100000</start_time><end_time>0</end_time>"
                       "<total>5</total><max>10</max><min>0</min>"
                       "<timed_out>1</timed_out><duration>1:00:00</duration><finish_type>3</finish_type>"
                       "<force_finish><ff_first_name>Tom</ff_first_name><ff_time>20260310110000</ff_time></force_finish>"
                       "<pause_info><pause_0><pause_time>20260310103000</pause_time></pause_0><resume_0>"
                       "<resume_time>20260310103500</resume_time></resume_0><pause_1><pause_time>20260310104000</pause_time>"
                       "<inst_fname>Tom</inst_fname></pause_1></pause_info>"
                       "<categories><category><cat_name>A</cat_name><cat_percent>50.00</cat_percent><cat_percent_int>5000</cat_percent_int></category></categories>"
                       "<screen_confidence>3,-1</screen_confidence><verifier>Vera</verifier>"
                       "<verifier_form_of_id>card</verifier_form_of_id><verifier_explanation>seen</verifier_explanation>"
                       "<completer>") + person + QStringLiteral("</completer><amender>") + person
            + QStringLiteral("</amender><percent_int_manual>6000</percent_int_manual><percent_str_manual>60.00</percent_str_manual>"
                             "<pass_level_manual>2</pass_level_manual><amended_date>20260311100000</amended_date>"
                             "<custom_result_note>note</custom_result_note>bw_2711_result_delim"
                             "<ruid>r2</ruid><cid>c-1</cid><percent_int>7000</percent_int><percent_str>70.00</percent_str>"
                             "<pass_level>2</pass_level><start_time>20260312100000</start_time>"
                             "<end_time>20260312110000</end_time><total>7</total><max>10</max><min>0</min>"
                             "<duration>1:00:00</duration><cancelled>1</cancelled><canceller>")
            + person + QStringLiteral("</canceller><cancel_date>20260311100000</cancel_date>"
                                      "<cancel_explanation>not the candidate</cancel_explanation>"));
    // The box is ticked before the cards are counted, as r2 is a cancelled result.
    page.results_display_cancelled.check_box->setChecked(true);
    QCOMPARE(page.result_cards.size(), 3);
    // The cards are named by their position, as text. All four panels are asked for on both,
    // including those that do not suit the card's state.
    for (int card = 0; card < 2; ++card) {
        page.individual_result_expand(QString::number(card));
        page.individual_result_cancel_expand(QString::number(card));
        page.individual_result_resurrect_expand(QString::number(card));
        page.individual_result_amend_expand(QString::number(card));
    }
    for (const char *type : {"0", "1", "2"}) {
        // The text is turned into the index of the entry, so all three ways of showing the results
        // are tried.
        page.results_display_type.combo_box->setCurrentIndex(QString::fromLatin1(type).toInt());
        // Both results lie in March 2026 and fall into either range. A date field signals only
        // real changes, and since each type ends on 2000, the first date of the next type is a
        // change again.
        for (const char *range : {"20260301", "20000101"}) {
            page.results_start_date.date_edit->setDate(QDate::fromString(QLatin1String(range), QStringLiteral("yyyyMMdd")));
            page.results_end_date.date_edit->setDate(QDate(2026, 12, 31));
        }
    }
    const QStringList unanswered = bw_string::unanswered_lookups();
    QVERIFY2(unanswered.isEmpty(), qPrintable(listed(unanswered)));
    // Searches the tab with the person's details, which holds the result cards.
    QStringList blank = empty_captions(page.users_tabs->widget(1));
    // An open card shows no empty row; its one-pixel spacers are blank by design.
    for (const s_result_display &card : std::as_const(page.result_cards))
        for (QLabel *label : card.card->findChildren<QLabel *>())
            if (!label->isHidden() && label->text().trimmed().isEmpty() && label->maximumHeight() > 1)
                blank << card.ruid + QStringLiteral(" empty label");
    QVERIFY2(blank.isEmpty(), qPrintable(listed(blank)));
}

// The live exam panel, its questions and the answers to an amendment or a
// cancellation, on the texts the dock gives the users page.
void test_interface_texts::the_users_page_live_exam_and_result_answers_find_their_texts()
{
    const bw_string shipped(shipped_specification());
    // Three sections joined, with the live exam's texts in the middle; the user section is first
    // and gives the watched head.
    const QString texts = shipped.get_string(QStringLiteral("user_spec"))
                          + shipped.get_string(QStringLiteral("user_results_live_spec"))
                          + bw_dock::shared_page_texts(shipped);
    // A missing section would come back empty and vanish from the joined text, so it is checked by
    // itself.
    QVERIFY(!shipped.get_string(QStringLiteral("user_results_live_spec")).isEmpty());
    bw_string::watch_lookups(texts.left(200));
    bw_page_users page(nullptr, texts, QString());
    QStringList shown;
    connect(&page, &bw_page_users::msg_display, this, [&shown](const QString &msg) {
        if (!msg.isEmpty())
            shown << msg;
    });
    // The date formats are needed because the live panel shows a start time and a last contact.
    page.update_settings(QStringLiteral("<date_format_long_no_day>d MMMM yyyy hh:mm</date_format_long_no_day>"
                                        "<date_format_time_only>hh:mm</date_format_time_only>"),
                         ut_super_user, QStringLiteral("<bwid>me</bwid>"), nullptr, nullptr, nullptr, nullptr);
    page.resize(1200, 800);
    page.show();
    // Set directly because the page has no tables here to read a person from. The id must equal
    // the one in the live information below.
    page.shown_user = bw_string(QStringLiteral("<bwid>u-kim</bwid><user_type>1</user_type>"));
    // The panel is put in place before the information for it arrives.
    page.replace_live_panel();
    page.live_user_info_slot(QStringLiteral("u-kim"),
                             QStringLiteral("<exam_name>Safety</exam_name><progress>12.34%</progress><exam_status>1</exam_status>"
                                            "<logged_in>1</logged_in><start_time>20260105093000</start_time>"
                                            "<last_contact>20260105101500</last_contact><c_percent>61%</c_percent>"));
    QVERIFY(page.live_display.grid);
    const QStringList blank = empty_captions(page.live_display.widget);
    // Looked at while the exam is running; the paused state comes later and would replace these
    // captions.
    QVERIFY2(blank.isEmpty(), qPrintable(listed(blank)));
    {
        // The block ends the answerer's life, so it covers just these two questions. Both are
        // answered No, and the exam is neither paused nor finished.
        bw_test::question_answerer answers(QMessageBox::No);
        page.live_result_pause_finish(QStringLiteral("p"));
        page.live_result_pause_finish(QStringLiteral("f"));
        QCOMPARE(answers.asked.size(), 2);
    }
    // The same person again, now paused, so the panel is drawn in its other state.
    page.live_user_info_slot(QStringLiteral("u-kim"), QStringLiteral("<paused>1</paused><exam_status>1</exam_status>"));
    // Both replies report a failure, which the page has to tell in words.
    page.data_available_slot(QStringLiteral("db_amend_result"), QStringLiteral("<success>0</success>"));
    page.data_available_slot(QStringLiteral("db_cancel_resurrect_result"), QStringLiteral("<success>0</success>"));
    page.data_available_slot(QStringLiteral("user_activity_data"),
                             QStringLiteral("<bwid>u-kim</bwid><ua_data><e>log_on-20260105093000</e></ua_data>"));
    // Called directly with every difference present: a percentage from 70 to 72 and a pass level
    // from 1 to 2.
    QVERIFY(!page.amendment_change_text(true, true, QStringLiteral("70"), QStringLiteral("72"), 1, 2,
                                        bw_string(QStringLiteral("<bwid>c</bwid>")))
                 .isEmpty());
    // These texts belong to actions the test does not carry out, so they are looked up by key in
    // the page's own specification. The key is the failure message.
    for (const char *key : {"amend_result_nothing_changed", "amend_result_explanation_missing", "amend_result_markup_refused",
                            "cancel_result_no_explanation", "cancel_result_markup_refused", "cancelled_title",
                            "cancelled_by_title", "resurrected_title", "resurrected_by_title"})
        QVERIFY2(!page.spec.get_string(QLatin1String(key)).isEmpty(), key);
    // A card's view and pdf buttons say in words that they offer nothing.
    page.result_cards.resize(1);
    page.individual_result_view_button_slot(QStringLiteral("0"));
    page.individual_result_pdf_button_slot(QStringLiteral("0"));
    page.result_cards.clear();
    const QStringList unanswered = bw_string::unanswered_lookups();
    QVERIFY2(unanswered.isEmpty(), qPrintable(listed(unanswered)));
    // A lower limit on the messages: without it, a page that said nothing would pass the
    // comparison with the shipped texts.
    QVERIFY(shown.size() >= 4);
    const QStringList strange = unshipped(shown);
    QVERIFY2(strange.isEmpty(), qPrintable(listed(strange)));
}

// The pass categories' cell editors and the account and description messages
// of the content page, on a new exam of the personal database.
void test_interface_texts::the_content_page_access_editors_find_their_texts()
{
    bw_test::fresh_home home;
    bw_test::program_folder program;
    program.write(QStringLiteral("ports.txt"),
                  QStringLiteral("<local_server_port>%1</local_server_port><local_preview_port>%2</local_preview_port>")
                      .arg(bw_test::free_port())
                      .arg(bw_test::free_port())
                      .toUtf8());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    bw_string::watch_lookups(
        bw_string(shipped_specification()).get_string(QStringLiteral("content_spec")).left(200));
    // Yes to all questions, so creating and opening the exam is not held up.
    bw_test::question_answerer answers(QMessageBox::Yes);
    bw4editor window(nullptr, Qt::Window, home.data_folder(), screen_rect);
    window.quit_application = [] {};
    window.show();
    bw_dock *dock = window.docks.value(0);
    QVERIFY(dock);
    // No separate check that a personal connection was found: without one, the page expected below
    // would not be in view.
    for (bw_connect *c : window.connections)
        if (c->database_cache.personal_database)
            dock->connection_list->setCurrentIndex(int(dock->connections.indexOf(c)));
    dock->get_connection_state();
    dock->view_list->setCurrentIndex(dock->view_list->findData(QStringLiteral("page_content")));
    bw_page_content *page = dock->content_page;
    QCOMPARE(dock->page_stack->currentWidget(), page);
    for (QAction *action : page->create_button->menu()->actions())
        if (qobject_cast<bw_action *>(action)->name == QLatin1String("exam"))
            action->trigger();
    QTRY_COMPARE(page->found_content_table->rowCount(), 1);
    QVERIFY(bw_test::click_row_button(page->found_content_table, 0, 6));
    // The tab with the pass categories, which has to be in front before its cells are opened.
    page->content_tabs->setCurrentIndex(1);

    // Every list a cell of the pass categories opens; retakes are a station's.
    page->editor_live_flag = true;
    bw_table_widget *levels = page->individual_pass_category.pass_category_table;
    // The cell for retakes is enabled by hand, since the exam was made outside a station and the
    // page may have locked it.
    levels->item(0, 5)->setFlags(Qt::ItemIsEnabled);
    QStringList blank;
    for (int column : {1, 3, 5}) {
        // Called as a click on the cell would, which puts a list into it. The list is read through
        // the page's cell editor, so it is fetched anew for each column.
        page->ic_result_pass_cat_clicked_slot(0, column);
        QComboBox *list = page->pass_category_cell_editor.combo;
        QVERIFY(list);
        for (int i = 0; i < list->count(); ++i)
            if (list->itemText(i).trimmed().isEmpty())
                blank << QStringLiteral("column %1 entry %2").arg(column).arg(i);
        // Choosing an entry writes it to the cell, which exercises the way back from list to
        // table.
        list->setCurrentIndex(list->count() - 1);
        QVERIFY(!levels->item(0, column == 1 ? 2 : column)->text().isEmpty() || column == 1);
    }
    QVERIFY2(blank.isEmpty(), qPrintable(listed(blank)));
    // A description with a tag in it, entered as if typed, makes the page look up the words for
    // its refusal.
    levels->item(0, 2)->setText(QStringLiteral("<b>"));
    // A warning no step of this test brings up, so its text is asked for directly.
    QVERIFY(!page->spec.get_string(QStringLiteral("any_org_exclusive_warning")).isEmpty());

    const QStringList unanswered = texts_only(bw_string::unanswered_lookups());
    QVERIFY2(unanswered.isEmpty(), qPrintable(listed(unanswered)));
}

// The borrow menus' first entry and the refusals of an external link's host
// and port, looked up on the page as the dock builds it.
void test_interface_texts::the_content_pages_lending_and_link_texts_are_found()
{
    bw_test::fresh_home home;
    bw_test::program_folder program;
    program.write(QStringLiteral("ports.txt"),
                  QStringLiteral("<local_server_port>%1</local_server_port><local_preview_port>%2</local_preview_port>")
                      .arg(bw_test::free_port())
                      .arg(bw_test::free_port())
                      .toUtf8());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    bw_string::watch_lookups(
        bw_string(shipped_specification()).get_string(QStringLiteral("content_spec")).left(200));
    bw_test::question_answerer answers(QMessageBox::Yes);
    bw4editor window(nullptr, Qt::Window, home.data_folder(), screen_rect);
    window.quit_application = [] {};
    // The window is never shown in this test, so the exam is opened below by calling the slot with
    // its id instead of pressing a button in the row.
    bw_dock *dock = window.docks.value(0);
    QVERIFY(dock);
    for (bw_connect *c : window.connections)
        if (c->database_cache.personal_database)
            dock->connection_list->setCurrentIndex(int(dock->connections.indexOf(c)));
    dock->get_connection_state();
    dock->view_list->setCurrentIndex(dock->view_list->findData(QStringLiteral("page_content")));
    bw_page_content *page = dock->content_page;
    QVERIFY(page);
    for (QAction *action : page->create_button->menu()->actions())
        if (qobject_cast<bw_action *>(action)->name == QLatin1String("exam"))
            action->trigger();
    QTRY_COMPARE(page->found_content_table->rowCount(), 1);
    // The first column of the model holds the id of the content in that row.
    page->view_button_slot(page->found_content_model->text(0, 0));
    QStringList shown;
    // Connected after the exam was created and opened, so just the messages about the link are
    // counted.
    connect(page, &bw_page_content::msg_display, page, [&shown](const QString &message) { shown << message; });
    QLineEdit *link = page->individual_ca_external_access[0].line_edit;
    // Setting the text from code does not emit textEdited, so the signal is sent by hand as if a
    // person had typed. The two entries differ in what is wrong: a blank in the host name with
    // port 80, then a plain host with port 0.
    for (const QString &typed : {QStringLiteral("1,bad host,n,c,80,i,r,y,f"), QStringLiteral("1,h,n,c,0,i,r,y,f")})
        emit link->textEdited(typed);

    QCOMPARE(page->individual_access_borrow.combo_box->itemText(0), QStringLiteral("Its own settings"));
    // One message for each entry, in the order typed: the host's first, then the port's. They are
    // compared by their opening words.
    QCOMPARE(shown.size(), 2);
    QVERIFY2(shown.at(0).startsWith(QStringLiteral("The external system's host")), qPrintable(shown.at(0)));
    QVERIFY2(shown.at(1).startsWith(QStringLiteral("The external system's port")), qPrintable(shown.at(1)));
    const QStringList unanswered = texts_only(bw_string::unanswered_lookups());
    QVERIFY2(unanswered.isEmpty(), qPrintable(listed(unanswered)));
}

// The results tab with a report of each kind in it, and the linked user
// groups window.
void test_interface_texts::the_content_results_tab_finds_every_text()
{
    bw_test::fresh_home home;
    bw_test::program_folder program;
    program.write(QStringLiteral("ports.txt"),
                  QStringLiteral("<local_server_port>%1</local_server_port><local_preview_port>%2</local_preview_port>")
                      .arg(bw_test::free_port())
                      .arg(bw_test::free_port())
                      .toUtf8());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    bw_string::watch_lookups(
        bw_string(shipped_specification()).get_string(QStringLiteral("content_spec")).left(200));
    bw_test::question_answerer answers(QMessageBox::Yes);
    bw4editor window(nullptr, Qt::Window, home.data_folder(), screen_rect);
    window.quit_application = [] {};
    window.show();
    bw_dock *dock = window.docks.value(0);
    QVERIFY(dock);
    for (bw_connect *c : window.connections)
        if (c->database_cache.personal_database)
            dock->connection_list->setCurrentIndex(int(dock->connections.indexOf(c)));
    dock->get_connection_state();
    dock->view_list->setCurrentIndex(dock->view_list->findData(QStringLiteral("page_content")));
    bw_page_content *page = dock->content_page;
    QCOMPARE(dock->page_stack->currentWidget(), page);
    for (QAction *action : page->create_button->menu()->actions())
        if (qobject_cast<bw_action *>(action)->name == QLatin1String("exam"))
            action->trigger();
    QTRY_COMPARE(page->found_content_table->rowCount(), 1);
    QVERIFY(bw_test::click_row_button(page->found_content_table, 0, 6));

    // One percentage with its bar, repeated in each group of the full report below.
    const QString set = QStringLiteral("<percent_correct><figure>50 %</figure><bar>5000</bar></percent_correct>");
    QString whole = QStringLiteral("<target>content</target><folder>results</folder><suffix>_e</suffix><found>1</found>"
                                   "<analysed>3</analysed><results_not_included>0</results_not_included>");
    // Two versions with four kinds of attempts each give eight groups, each filled with the same
    // figures. The nesting is opened and closed by hand, so the order of the appended pieces
    // matters.
    for (const char *version : {"current_version", "all_versions"}) {
        whole += QLatin1Char('<') + QLatin1String(version) + QLatin1Char('>');
        for (const char *attempts : {"all_attempts", "latest_attempts", "best_attempts", "first_attempts"})
            whole += QLatin1Char('<') + QLatin1String(attempts) + QLatin1Char('>') + set + QStringLiteral("</")
                     + QLatin1String(attempts) + QLatin1Char('>');
        whole += QStringLiteral("</") + QLatin1String(version) + QLatin1Char('>');
    }
    // Four replies: the full report, a result report that was not found, one that holds a list,
    // and a report on questions. They arrive while the exam is open, as the page shows them for
    // the current content.
    for (const QString &reply :
         {whole, QStringLiteral("<target>content</target><folder>results</folder><suffix>_0_0</suffix><found>0</found>"),
          QStringLiteral("<target>content</target><folder>results</folder><suffix>_0_1</suffix><found>1</found>"
                         "<report>list</report>"),
          QStringLiteral("<target>content</target><folder>questions</folder><found>1</found><explanation>x</explanation>"
                         "<current_version>0</current_version><version_0>v</version_0>")})
        page->data_available_slot(QStringLiteral("report_file"), reply);
    // Enabled by hand, because a tab with results would otherwise depend on the state of the exam.
    // It is then put in front so that its captions and columns are visible to the search.
    page->content_tabs->setTabEnabled(bw_content_page_keys::results_tab_index, true);
    page->content_tabs->setCurrentIndex(bw_content_page_keys::results_tab_index);
    page->show_linked_user_groups_slot();
    QVERIFY(page->linked_user_groups_list);
    // The window's title is not among the captions that empty_captions collects, so it is checked
    // here.
    QVERIFY(!page->linked_user_groups_list->windowTitle().trimmed().isEmpty());

    const QStringList unanswered = texts_only(bw_string::unanswered_lookups());
    QVERIFY2(unanswered.isEmpty(), qPrintable(listed(unanswered)));
    const QStringList blank = empty_captions(page);
    QVERIFY2(blank.isEmpty(), qPrintable(listed(blank)));
}

// A publication the editor cannot name a content for is refused, and one cut
// off with the connection is reported stopped, both in the shipped words.
void test_interface_texts::a_stopped_or_refused_publication_finds_its_texts()
{
    bw_test::fresh_home home;
    bw_test::program_folder program;
    program.write(QStringLiteral("ports.txt"),
                  QStringLiteral("<local_server_port>%1</local_server_port><local_preview_port>%2</local_preview_port>")
                      .arg(bw_test::free_port())
                      .arg(bw_test::free_port())
                      .toUtf8());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    bw_test::question_answerer answers(QMessageBox::Yes);
    bw4editor window(nullptr, Qt::Window, home.data_folder(), screen_rect);
    window.quit_application = [] {};
    bw_dock *dock = window.docks.value(0);
    QVERIFY(dock);
    for (bw_connect *c : window.connections)
        if (c->database_cache.personal_database)
            dock->connection_list->setCurrentIndex(int(dock->connections.indexOf(c)));
    dock->get_connection_state();
    dock->view_list->setCurrentIndex(dock->view_list->findData(QStringLiteral("page_content")));
    bw_page_content *page = dock->content_page;
    // The page brings its own exam editor, and the rest of the test works directly on that.
    QVERIFY(page && page->editor);
    bw_edit *editor = page->editor;
    QStringList shown;
    connect(page, &bw_page_content::msg_display, page, [&shown](const QString &message) { shown << message; });
    // Set after the window is built, so that the check at the end concerns the publication.
    bw_string::watch_lookups(shipped_specification().left(200));

    // Without an id the editor cannot say what is to be published, which is the case to be
    // refused.
    editor->content_id.clear();
    editor->build_state.publish_type = ep_publish_version;
    // Refused means two things: the call returns false, and no message is left waiting to be sent
    // afterwards.
    QVERIFY(!editor->publish_to_station(bw_string()));
    QVERIFY(editor->build_state.pending_settings_message.isEmpty());
    // Plays a publication that is half done: a message is waiting, and clearing the page then cuts
    // it off as a lost connection would.
    editor->build_state.pending_settings_message = QStringLiteral("<cmd>editor_c_edit_new_version_settings</cmd>");
    page->clear();

    // The refusal comes first and the stop second, so the order of the two steps above is checked
    // as well.
    QCOMPARE(shown.size(), 2);
    QVERIFY2(shown.at(0).startsWith(QStringLiteral("It is not clear which content")), qPrintable(shown.at(0)));
    QVERIFY2(shown.at(1).startsWith(QStringLiteral("The publication stopped")), qPrintable(shown.at(1)));
    const QStringList unanswered = texts_only(bw_string::unanswered_lookups());
    QVERIFY2(unanswered.isEmpty(), qPrintable(listed(unanswered)));
}

// The test after this line still runs, since it is declared as a slot in the class. The moc file
// is included at the end because the class with Q_OBJECT is defined in a source file, not a
// header.
BW_TEST_MAIN(test_interface_texts)

// The station names its roles, in any language and any number: a text that
// adds letters to a title ("__tutor_title__s") reads wrong for most of them.
void test_interface_texts::a_role_title_stands_as_a_word()
{
    const QString spec = shipped_specification();
    // Looks for a letter, digit or underscore directly after the closing underscores.
    // "__tutor_title__s" is caught, while "__tutor_title__ list" and "__tutor_title__." pass.
    static const QRegularExpression glued(QStringLiteral("__[a-z_]+_title__\\w"));
    QStringList found;
    // Goes through the whole text and collects each hit, so one run shows all the places and not
    // just the first.
    for (auto match = glued.globalMatch(spec); match.hasNext();)
        found << match.next().captured();
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char(' '))));
}

#include "test_interface_texts.moc"

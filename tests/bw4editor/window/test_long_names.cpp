/*
 * Drives one real main window through its pages and measures where the controls end up.
 * initTestCase fills the file-wide session once with the station, home folder, program folder,
 * question answerer and window, and the tests after it work on that same session. The page test is
 * table-driven: each entry of page_cases carries a window size and a function that goes to a page
 * and hands back the controls to measure. That function must leave its page current, because the
 * checks afterwards read the page from the dock's page stack. The second test looks only at the
 * live exam row and finds its page by itself, so it does not depend on the first.
 */
#include <QAction>
#include <QDeadlineTimer>
#include <QGraphicsView>
#include <QMenu>
#include <QProgressBar>
#include <QScrollArea>
#include <QStyleOptionProgressBar>
#include <QTreeWidget>
#include "bw_test_main.h"
#include "bw_test_rows.h"

#include <functional>
#include <memory>

#include "bw4editor/pages/accounts/bw_page_accounts.h"
#include "bw4editor/pages/content/bw_page_content.h"
#include "bw4editor/pages/me/bw_page_me.h"
#include "bw4editor/pages/user_groups/bw_page_user_groups.h"
#include "bw4editor/pages/users/bw_page_users.h"
#include "bw4editor/scene/bw_button_holder.h"
#include "bw4editor/widgets/bw_action.h"
#include "bw4editor/widgets/bw_name_label.h"
#include "bw4editor/widgets/bw_tool_button.h"
#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw_test.h"
#include "bw_test_questions.h"
#include "bw_test_station.h"
#include "tests/bw4editor/window/long_names_fixture.h"

// Long names from the station never widen a page: the real main window,
// logged on to the stand-in station whose content, candidate, user and exam
// carry names of 300 characters, is made small and every page and tab is
// visited; each must fit the window, its controls in sight. BW_LONG_NAMES_PNG
// names a folder for a picture of each.
class test_long_names : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase first and cleanupTestCase last, and calls the slot ending in _data
    // before the test of the same name to get its rows.
    void initTestCase();
    void cleanupTestCase();
    void every_page_fits_the_window_data();
    void every_page_fits_the_window();
    void the_live_exam_row_keeps_its_texts_apart();
};

namespace {

// The upper bound in milliseconds for the waits on a condition; each ends as soon as its condition
// holds. The wait for the window's exposure in initTestCase uses bw_test's own constant instead.
const int wait_ms = 60000;

using bw_test::laid_out;
using bw_test::long_name;

// These names are compared whole with the titles the pages show, so the station must be given
// exactly the same strings as the tests look for.
const QString content_name = long_name(QStringLiteral("Content"));
const QString candidate_name = long_name(QStringLiteral("Candidate"));
const QString exam_name = long_name(QStringLiteral("Exam"));
// Replaces only the first name of the simulated candidate. The last name and login stay the
// station's, which is why the users panel is expected to show this name followed by " Last000000
// (user000000)".
const QString first_name = long_name(QStringLiteral("First"));
const QString group_name = long_name(QStringLiteral("Group"));
const QString account_name = long_name(QStringLiteral("Account"));
const QString candidate = QStringLiteral("u-000000");  // the station's first simulated candidate

// Owns everything the tests share. The members stand in the order they are made, so destruction in
// reverse order would take the window first and the station last, as cleanupTestCase does
// explicitly.
struct s_session
{
    std::unique_ptr<bw_test::station> station;
    std::unique_ptr<bw_test::fresh_home> home;
    std::unique_ptr<bw_test::program_folder> program;
    std::unique_ptr<bw_test::question_answerer> answers;
    std::unique_ptr<bw4editor> window;
    // The dock and the connection are borrowed from the window and must not be used once the
    // window is reset.
    bw_dock *dock = nullptr;
    bw_connect *connection = nullptr;
};
s_session session;

// Picks the page by the data of its entry in the dock's list, not by its visible text. The stack
// is read straight after the index is set, so this relies on the switch happening within that
// call. Callers pass the result to qobject_cast, which turns both a null and a page of another
// class into null.
QWidget *choose_page(const QString &name)
{
    bw_dock *dock = session.dock;
    const int entry = dock->view_list->findData(name);
    // findData gives -1 when no entry carries the name.
    if (entry < 0)
        return nullptr;
    dock->view_list->setCurrentIndex(entry);
    return dock->page_stack->currentWidget();
}

// Every level of a "+" button opened out.
void open_out(QPushButton *plus)
{
    // Stops as soon as the button is disabled or hidden, which is how it shows that no level is
    // left; the limit of eight presses ends the loop even if that never happens.
    for (int press = 0; press < 8 && plus->isEnabled() && plus->isVisible(); ++press)
        plus->click();
}

// Opens the record with this exact name on the given tab, or returns null if the search does not
// find it yet. That makes it usable as a condition to poll, as screen_editor does.
bw_page_content *content_record(const QString &name, int tab)
{
    auto *page = qobject_cast<bw_page_content *>(choose_page(QStringLiteral("page_content")));
    if (!page)
        return nullptr;
    // A record already shown is not searched for again, so the content access case can go on with
    // the record the content details case opened.
    if (page->shown_record_title->text() != name) {
        page->content_tabs->setCurrentIndex(0);
        // Only the first seven characters are searched for, "New exa" for "New exam". Other
        // records may match that, so the loop below compares the whole name.
        page->find_name.line_edit->setText(name.left(7));
        page->find_content_slot();
        int row = -1;
        // With several rows of the same name the last one wins, as the loop does not stop at a
        // match.
        for (int r = 0; r < page->found_content_table->rowCount(); ++r)
            if (page->found_content_model->text(r, 2) == name)
                row = r;
        // The row is tested first, so no click is tried with row -1. The button in column 6 is the
        // one that opens the record.
        if (row < 0 || !bw_test::click_row_button(page->found_content_table, row, 6))
            return nullptr;
    }
    page->content_tabs->setCurrentIndex(tab);
    return page;
}

// The exam editor on its layout tab, a screen of a new exam shown.
bw_edit *screen_editor()
{
    // Makes the exam on the first call only: later calls find its title still shown and skip the
    // creation, so both screen editor cases can use one exam. Null means that some step did not
    // succeed within its wait.
    auto *page = qobject_cast<bw_page_content *>(choose_page(QStringLiteral("page_content")));
    if (!page)
        return nullptr;
    if (page->shown_record_title->text() != QLatin1String("New exam")) {
        QAction *exam = nullptr;
        // The menu entry is found by the action's internal name, so its visible text may change
        // without breaking the search.
        for (QAction *action : page->create_button->menu()->actions())
            if (auto *entry = qobject_cast<bw_action *>(action); entry && entry->name == QLatin1String("exam"))
                exam = action;
        if (!exam)
            return nullptr;
        exam->trigger();
        // Each try repeats the whole search and, once the row is there, opens the record on tab 1.
        // Events are handled between tries, which lets the new record arrive.
        if (!QTest::qWaitFor([&] { return content_record(QStringLiteral("New exam"), 1) != nullptr; }, wait_ms))
            return nullptr;
    }
    // The editor's tab has to be enabled before it is chosen; the tree is filled later still and
    // gets a wait of its own.
    if (!QTest::qWaitFor([&] { return page->content_tabs->isTabEnabled(3); }, wait_ms))
        return nullptr;
    page->content_tabs->setCurrentIndex(3);
    bw_edit *editor = page->editor;
    // Both levels are needed: the top item is the exam and its first child the screen selected
    // below. Without the wait, child(0) could be null.
    if (!QTest::qWaitFor([&] { return editor->tree && editor->tree->topLevelItemCount() > 0
                                      && editor->tree->topLevelItem(0)->childCount() > 0; },
                         wait_ms))
        return nullptr;
    editor->tree->setCurrentItem(editor->tree->topLevelItem(0)->child(0));
    editor->tab_widget->setCurrentWidget(editor->layout_tab);
    return editor->shown_screen() ? editor : nullptr;
}

// A page or tab reached as the user reaches it, and the controls that must
// be in sight there. An empty list: the page could not be reached.
enum e_strip { strip_none, strip_reached, strip_in_sight };
// One row of the page test. The reach function both navigates and collects; a null pointer inside
// its list is allowed and is reported later as "missing", while an empty list fails the case at
// once.
struct s_page_case
{
    const char *name;
    QSize window;
    // Called only while the test runs, never when the table is built, so it may use the session
    // freely.
    std::function<QList<QWidget *>()> reach;
    // The screen editor's property strip: reached by scrolling, or in sight.
    e_strip strip = strip_none;
};

// Built on the first call and kept for the whole run, so the test may hold a reference to an
// entry, and an index into the list means the same case in the data slot and in the test.
const QList<s_page_case> &page_cases()
{
    static const QList<s_page_case> cases = {
        {"home", {1024, 700},
         [] {
             // Looks only at the first pane of the splitter. Five buttons or fewer count as a page
             // not reached, so a missing entry fails the case even if the rest fit.
             auto *page = qobject_cast<bw_page_me *>(choose_page(QStringLiteral("page_me")));
             QList<QWidget *> controls;
             if (page && page->splitter)
                 for (bw_tool_button *button : page->splitter->widget(0)->findChildren<bw_tool_button *>())
                     controls << button;
             // Every page the user may open is offered: help among them.
             return controls.size() >= 6 ? controls : QList<QWidget *>();
         }},
        {"content details", {1024, 700},
         [] {
             bw_page_content *page = content_record(content_name, bw_content_page_keys::view_tab_index);
             if (!page)
                 return QList<QWidget *>();
             // Opened before the controls are returned, so that the layout is measured with its
             // additional levels showing.
             open_out(page->individual_show_button);
             return QList<QWidget *>{page->individual_save_button, page->individual_status.combo_box,
                                     page->individual_type.combo_box, page->individual_show_button,
                                     page->next_button};
         }},
        {"content access", {1024, 700},
         [] {
             bw_page_content *page = content_record(content_name, bw_content_page_keys::access_tab_index);
             if (!page)
                 return QList<QWidget *>();
             open_out(page->individual_access_show_button);
             return QList<QWidget *>{page->access_save_button, page->individual_access_show_button,
                                     page->individual_available_day[6].combo_box,
                                     page->individual_course_s_availability.check_box,
                                     page->individual_ca_dependent_time_period[0].combo_box};
         }},
        {"users panel", {1024, 700},
         [] {
             auto *page = qobject_cast<bw_page_users *>(choose_page(QStringLiteral("page_users")));
             if (!page)
                 return QList<QWidget *>();
             // The panel can show the candidate only after the station's status information has
             // brought it, which initTestCase waits for.
             page->view_button_slot(candidate);
             open_out(page->individual_show_button);
             if (page->individual_title_label->text() != first_name + QStringLiteral(" Last000000 (user000000)"))
                 return QList<QWidget *>();
             return QList<QWidget *>{page->individual_last_name.line_edit, page->individual_user_type.combo_box,
                                     page->individual_status.combo_box, page->individual_email.line_edit,
                                     page->individual_save_button, page->live_display.progress_bar};
         }},
        {"user group", {1024, 700},
         [] {
             auto *page = qobject_cast<bw_page_user_groups *>(choose_page(QStringLiteral("page_user_groups")));
             if (!page)
                 return QList<QWidget *>();
             // As the view button of its row in the found table does.
             QMetaObject::invokeMethod(page, "view_button_slot", Q_ARG(QString, QStringLiteral("ug-long")));
             // The result of invokeMethod is not looked at, so a call that found no such slot
             // shows up here, as a title that does not match.
             if (page->view_title_label->text() != group_name)
                 return QList<QWidget *>();
             return QList<QWidget *>{page->individual_save_button, page->next_button};
         }},
        {"account", {1024, 700},
         [] {
             auto *page = qobject_cast<bw_page_accounts *>(choose_page(QStringLiteral("page_accounts")));
             if (!page)
                 return QList<QWidget *>();
             page->view_button_slot(QStringLiteral("ac-long"));
             if (page->view_title_label->text() != account_name)
                 return QList<QWidget *>();
             return QList<QWidget *>{page->individual_save_button, page->next_button};
         }},
        {"screen editor", {1024, 700},
         [] {
             // The same steps serve both screen editor cases; they differ in window size and in
             // what is asked of the property strip. At 1024 by 700 it need only be reachable by
             // scrolling, at 1130 by 870 it must be in view.
             bw_edit *editor = screen_editor();
             if (!editor)
                 return QList<QWidget *>();
             return QList<QWidget *>{editor->save_button, editor->publish_button, editor->layout_view};
         },
         strip_reached},
        {"screen editor, first window", {1130, 870},
         [] {
             bw_edit *editor = screen_editor();
             if (!editor)
                 return QList<QWidget *>();
             return QList<QWidget *>{editor->save_button, editor->publish_button, editor->layout_view};
         },
         strip_in_sight},
    };
    return cases;
}

// Where a widget lies across its window, or why it is not in sight: each
// parent up to the window holds it from its left to its right edge.
QString out_of_sight(QWidget *widget)
{
    // An empty result means in sight. Only the horizontal extent is judged: a control further down
    // a page that scrolls vertically passes, while one beyond the side of a scroll area's viewport
    // fails, because the viewport is among its parents.
    if (!widget)
        return QStringLiteral("missing");
    // isVisible also needs every parent to be shown, so a control on a tab that is not current
    // counts as hidden.
    if (!widget->isVisible())
        return QStringLiteral("hidden");
    QRect rect = widget->rect();
    // Each turn moves the rectangle into the parent's coordinates. A button 80 wide at x 950 in a
    // parent 1024 wide spans 950 to 1029, past the last column 1023, and is reported. A widget
    // without a parent is itself a window, so the parent used here is not null.
    for (QWidget *at = widget; !at->isWindow(); at = at->parentWidget()) {
        rect.translate(at->pos());
        QWidget *parent = at->parentWidget();
        if (rect.left() < 0 || rect.right() > parent->width() - 1)
            return QStringLiteral("x %1 to %2 outside %3 (%4 wide)")
                .arg(rect.left())
                .arg(rect.right())
                .arg(QLatin1String(parent->metaObject()->className()))
                .arg(parent->width());
    }
    return QString();
}

// Does nothing when the variable is unset or empty. Spaces in the name become underscores, so
// "content details" is saved as content_details.png; a failed save does not fail the test.
void picture(const QString &name)
{
    const QString folder = qEnvironmentVariable("BW_LONG_NAMES_PNG");
    if (!folder.isEmpty())
        session.window->grab().save(folder + QLatin1Char('/') + QString(name).replace(QLatin1Char(' '), QLatin1Char('_'))
                                    + QStringLiteral(".png"));
}

}  // namespace

void test_long_names::initTestCase()
{
    // Comes before the window is made, so that nothing started later in this process finds a
    // session bus through this variable.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    session.station.reset(new bw_test::station);
    bw_test::station &station = *session.station;
    QVERIFY(station.started());
    // The long-named records are put on the station before the window exists, so they are already
    // there when it logs on.
    QVERIFY(station.create(QStringLiteral("content_records"),
                           QStringLiteral("<bwid>c-long</bwid><name>%1</name><c_type>1</c_type><status>1</status>"
                                          "<account_id><a>ac-1</a></account_id>")
                               .arg(content_name)));
    QVERIFY(station.create(QStringLiteral("usergroups"),
                           QStringLiteral("<bwid>ug-long</bwid><name>%1</name><account_id><a>ac-1</a></account_id>").arg(group_name)));
    QVERIFY(station.create(QStringLiteral("accounts"),
                           QStringLiteral("<bwid>ac-long</bwid><name>%1</name><status>1</status>").arg(account_name)));
    // Asks for a single live exam; the wait for the connection below expects exactly one live
    // result to match.
    QVERIFY(station.command(QStringLiteral("<cmd>live_exams</cmd><count>1</count><name>%1</name><exam_name>%2</exam_name>")
                                .arg(candidate_name, exam_name)));
    QVERIFY(station.amend(QStringLiteral("users"), candidate, QStringLiteral("first_name"), first_name));
    session.home.reset(new bw_test::fresh_home);
    session.program.reset(new bw_test::program_folder);
    // Needs the paths of both folders, and has to come before the window, which is started on that
    // data folder.
    station.write_profile(session.program->path(), session.home->data_folder());
    // In place before the window is constructed, so that questions asked during its start are
    // answered with Yes.
    session.answers.reset(new bw_test::question_answerer(QMessageBox::Yes));
    session.window.reset(new bw4editor(nullptr, Qt::Window, session.home->data_folder(), QRect(0, 0, 1600, 1000)));
    bw4editor *window = session.window.get();
    // Replaced with an empty function, so that the window cannot end the test program through it.
    window->quit_application = [] {};
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window, bw_test::wait_ms));
    // value(0) gives null when there is no dock, which the next check turns into a failure instead
    // of a crash.
    session.dock = window->docks.value(0);
    QVERIFY(session.dock);
    // The window may hold other connections too, so the station's is picked by its name.
    for (bw_connect *c : std::as_const(window->connections))
        if (c->connection_record.get_string(QStringLiteral("connection_name")) == QLatin1String("Stand-in"))
            session.connection = c;
    QVERIFY(session.connection);
    // Being connected is not enough: the synchronisation must have finished and the live exam have
    // reached the home page, or the first case could look for records that have not come yet.
    QTRY_VERIFY_WITH_TIMEOUT(session.connection->state == cs_connected && !session.connection->sync_running
                                 && session.dock->home_page->live_results.size() == 1,
                             wait_ms);
    // The status information brings the candidate to the users panel.
    session.connection->activity_timer_slot();
    QTRY_VERIFY_WITH_TIMEOUT(session.dock->home_page->user_displays.size() >= 2, wait_ms);
}

void test_long_names::cleanupTestCase()
{
    // The reverse of the order in which they were made: the window goes while the station, folders
    // and answerer it works with still exist. Resetting an empty pointer does nothing, so this
    // also holds after a setup that stopped halfway.
    session.window.reset();
    session.answers.reset();
    session.program.reset();
    session.home.reset();
    session.station.reset();
}

void test_long_names::every_page_fits_the_window_data()
{
    // Only the index goes into the table; the case itself, with its function, stays in page_cases.
    // The row's name also becomes the name of the picture.
    QTest::addColumn<int>("index");
    for (int i = 0; i < page_cases().size(); ++i)
        QTest::newRow(page_cases().at(i).name) << i;
}

void test_long_names::every_page_fits_the_window()
{
    QFETCH(int, index);
    const s_page_case &page_case = page_cases().at(index);
    bw4editor *window = session.window.get();
    // Made small before the page is reached, so that the page is built and filled at the size
    // under test.
    window->resize(page_case.window);
    const QList<QWidget *> controls = page_case.reach();
    QVERIFY2(!controls.isEmpty(), "the page was not reached");
    // Filling the page may have made the window grow, so the size is asked for again. Qt does not
    // go below the window's minimum size: if the contents need 1300, the window stays wider than
    // 1024 and the width check below reports it.
    window->resize(page_case.window);
    laid_out(window);
    // Taken before the checks, so that a case that fails them leaves its picture as well.
    picture(QLatin1String(page_case.name));

    const int width = page_case.window.width();
    QVERIFY2(window->width() <= width, qPrintable(QStringLiteral("the window grew to %1").arg(window->width())));
    QWidget *page = session.dock->page_stack->currentWidget();
    // The window can have the right width while the page inside is squeezed below what it needs;
    // the hint shows that need.
    QVERIFY2(page->minimumSizeHint().width() <= width,
             qPrintable(QStringLiteral("the page needs %1").arg(page->minimumSizeHint().width())));
    // Nothing is cut off by a scroll area that does not scroll sideways.
    QList<QScrollArea *> areas = page->findChildren<QScrollArea *>();
    // findChildren leaves out the object it is called on, so a page that is itself a scroll area
    // is added by hand.
    if (auto *area = qobject_cast<QScrollArea *>(page))
        areas << area;
    // Areas that can scroll sideways are passed over, since their contents can still be reached.
    // With the bar always off, anything wider than the viewport is cut off.
    for (QScrollArea *area : std::as_const(areas))
        if (area->isVisible() && area->widget() && area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
            QVERIFY2(area->widget()->width() <= area->viewport()->width(),
                     qPrintable(QStringLiteral("%1 wide in a view of %2")
                                    .arg(area->widget()->width())
                                    .arg(area->viewport()->width())));
    for (QWidget *control : controls) {
        const QString where = out_of_sight(control);
        QVERIFY2(where.isEmpty(), qPrintable((control ? control->metaObject()->className() : "") + QStringLiteral(": ")
                                             + where));
    }
    // The screen editor's property strip under the screen: its controls
    // inside it, and it within what the view scrolls over, or in sight.
    if (page_case.strip != strip_none) {
        // Only cases that end on the content page ask for the strip, so the cast is used without a
        // test for null. A new case with a strip has to keep to that.
        bw_edit *editor = qobject_cast<bw_page_content *>(page)->editor;
        QVERIFY(editor->settings_panel && editor->settings_panel_holder);
        QFrame *strip = editor->settings_panel;
        // A strip smaller than its own minimum in either direction would squeeze or cut its
        // controls.
        QVERIFY2(strip->minimumSizeHint().width() <= strip->width() && strip->minimumSizeHint().height() <= strip->height(),
                 qPrintable(QStringLiteral("the strip needs %1 of %2").arg(strip->minimumSizeHint().width()).arg(strip->width())));
        QGraphicsView *view = editor->layout_view;
        // Taken in scene coordinates, the same as the view's scene rectangle, which bounds how far
        // the view can scroll.
        const QRectF placed = editor->settings_panel_holder->sceneBoundingRect();
        QVERIFY2(view->sceneRect().contains(placed), "the view does not scroll to the strip");
        if (page_case.strip == strip_in_sight) {
            // Mapped to the viewport's coordinates at the present scroll position. Unlike the
            // check of the controls, this one covers height as well as width.
            const QRect seen = view->mapFromScene(placed).boundingRect();
            QVERIFY2(view->viewport()->rect().contains(seen),
                     qPrintable(QStringLiteral("the strip lies at %1,%2 to %3,%4 in a view %5 by %6")
                                    .arg(seen.left())
                                    .arg(seen.top())
                                    .arg(seen.right())
                                    .arg(seen.bottom())
                                    .arg(view->viewport()->width())
                                    .arg(view->viewport()->height())));
        }
    }
}

// The users panel's live exam row: the bar's "15% complete" never lies under
// the exam's name, state or last contact.
void test_long_names::the_live_exam_row_keeps_its_texts_apart()
{
    // Sets the size and chooses the page and candidate anew, so the test also works when run
    // alone.
    bw4editor *window = session.window.get();
    window->resize(1024, 700);
    auto *page = qobject_cast<bw_page_users *>(choose_page(QStringLiteral("page_users")));
    QVERIFY(page);
    page->view_button_slot(candidate);
    // A reference into the page, not a copy, so the checks below see the widgets as they are
    // updated.
    const bw_user_result_display &live = page->live_display;
    QVERIFY(live.grid && live.progress_bar);
    // The label keeps the whole name as its text, after two spaces; the shortening checked at the
    // end concerns only what is drawn.
    QCOMPARE(live.exam_name_label->text(), QStringLiteral("  ") + exam_name);
    laid_out(window);
    QProgressBar *bar = live.progress_bar;
    // The bar's text depends on its progress, so its place is measured only once some progress has
    // come in.
    QTRY_VERIFY(bar->value() > 0);
    // Moves the text's rectangle from the bar's coordinates to those of its parent, where the
    // labels' geometries lie: words at 100 to 180 in a bar at x 300 become 400 to 480. This holds
    // as long as bar and labels share a parent.
    const QRect text_rect = bw_test::bar_words(bar).translated(bar->pos());
    for (QLabel *label : {live.exam_name_label.data(), live.exam_status_label.data(), live.last_contact_label.data()}) {
        QVERIFY(label && label->isVisible());
        QVERIFY2(!label->geometry().intersects(text_rect),
                 qPrintable(QStringLiteral("\"%1\" at x %2 to %3 under the bar's text at %4 to %5")
                                .arg(label->text().left(20))
                                .arg(label->geometry().left())
                                .arg(label->geometry().right())
                                .arg(text_rect.left())
                                .arg(text_rect.right())));
    }
    // The name is cut short, and the tool tip shows it whole.
    auto *name = qobject_cast<bw_name_label *>(live.exam_name_label.data());
    // Makes sure the name really was too long for its place; otherwise the checks above would
    // prove nothing about long names.
    QVERIFY(name && name->elided());
    // The tool tip holds the name in HTML-escaped form, so the expected name is escaped before the
    // comparison.
    QVERIFY(name->tool_tip_text().contains(exam_name.toHtmlEscaped()));
    picture(QStringLiteral("live exam row"));
}

// The .moc file has to be included below because the class with Q_OBJECT is defined in this source
// file and not in a header.
BW_TEST_MAIN(test_long_names)
#include "test_long_names.moc"

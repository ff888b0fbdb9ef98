// The users page of the real main window on a real X server with a window
// manager, against the stand-in station: the window laid out by the manager
// at the whole screen's width, as an administrator meets it.
// - A candidate's result cards with their cancel and resurrect forms open:
//   the forms' own words show whole.
// - The page's first opening after a whole download of 2,000 users: the
//   table is drawn, with the window's longest stalls given as figures (their
//   cost against reading is guarded by the users page's benchmark).
// - The find panel in a window not maximized: its menus and its note of the
//   users not listed show whole.
// - The page maximized by the manager and sorted by a click on a heading:
//   the rows listed are the first of the whole find.
//
// Each case runs in a child of this test started on the X server: the test
// itself runs on no screen.
#include <QAbstractAnimation>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include "bw_test_main.h"

#include <ctime>
#include <functional>
#include <memory>

#include "bw4editor/pages/users/bw_page_users.h"
#include "bw4editor/widgets/bw_name_label.h"
#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw_test.h"
#include "bw_test_station.h"
#include "bw_test_x.h"

namespace {

using bw_test::stall_watch;
using bw_test::thread_ms;

const QSize screen_size(1600, 1000);
const int wait_ms = 60000;

// With BW_ROAD_PNG_DIR set, the whole screen as it stands, for a look.
void picture(const QString &name)
{
    bw_test::screen_picture(QStringLiteral("users_on_x_") + name);
}

// Whether a widget inside the one watched has been painted since the start.
class paint_watch : public QObject
{
public:
    QPointer<QWidget> inside;
    bool painted = false;

    explicit paint_watch(QWidget *watched) : inside(watched) { qApp->installEventFilter(this); }
    ~paint_watch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && inside && object->isWidgetType()
            && inside->isAncestorOf(static_cast<QWidget *>(object)))
            painted = true;
        return false;
    }
};

// The window of the stand-in station's administrator, logged on and synced,
// laid out by the window manager at the screen's width.
struct x_window
{
    std::unique_ptr<bw_test::station> station;
    bw_test::fresh_home home;
    bw_test::program_folder program;
    std::unique_ptr<bw4editor> window;
    bw_dock *dock = nullptr;
    bw_connect *connection = nullptr;
    stall_watch download_watch;

    void open(const QStringList &station_arguments, const std::function<void(bw_test::station &)> &fill,
              bool maximized = true)
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        station = std::make_unique<bw_test::station>(station_arguments);
        QVERIFY(station->started());
        if (fill)
            fill(*station);
        home.create_editor_log();
        station->write_profile(program.path(), home.data_folder());
        window = std::make_unique<bw4editor>(nullptr, Qt::Window, home.data_folder(), QRect(QPoint(), screen_size));
        window->quit_application = [] {};
        download_watch.start();
        if (maximized)
            window->showMaximized();
        else
            window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), wait_ms));
        // The manager gives the window the screen's width a while after it is shown.
        if (maximized)
            QTRY_VERIFY_WITH_TIMEOUT(window->width() >= screen_size.width() - 10, wait_ms);
        dock = window->docks.value(0);
        QVERIFY(dock);
        connection = window->connections.value(1);
        QVERIFY(connection && !connection->database_cache.personal_database);
        QTRY_VERIFY_WITH_TIMEOUT(connection->state == cs_connected && !connection->sync_running && connection->users
                                     && dock->offered_pages().contains(QStringLiteral("page_users")),
                                 wait_ms);
        download_watch.stop();
    }

    // The users page chosen, listing what the find found; null when it did not show.
    bw_page_users *users_page_shown()
    {
        dock->view_list->setCurrentIndex(dock->view_list->findData(QStringLiteral("page_users")));
        bw_page_users *page = dock->users_page;
        if (!page || !QTest::qWaitFor([page] { return page->isVisible() && page->users_table->rowCount() > 0; }, wait_ms))
            return nullptr;
        return page;
    }
};

}  // namespace

class test_road_users_on_x : public QObject
{
    Q_OBJECT

private slots:
    void result_forms_show_their_words_whole();
    void the_users_page_opens_after_2000_users();
    void the_find_panel_shows_its_words_whole();
    void a_maximized_page_sorts_the_whole_find();

private:
    void maximize_and_sort_on_x();
    void result_forms_on_x();
    void first_opening_on_x();
    void find_panel_on_x();
};

void test_road_users_on_x::result_forms_show_their_words_whole()
{
    bw_test::run_case_on_x(QStringLiteral("result_forms"), screen_size, [this] { result_forms_on_x(); });
}

void test_road_users_on_x::the_users_page_opens_after_2000_users()
{
    bw_test::run_case_on_x(QStringLiteral("first_opening"), screen_size, [this] { first_opening_on_x(); });
}

void test_road_users_on_x::a_maximized_page_sorts_the_whole_find()
{
    bw_test::run_case_on_x(QStringLiteral("maximize_and_sort"), screen_size, [this] { maximize_and_sort_on_x(); });
}

// The users page of 2,000 users at the window's first size, maximized by
// the window manager and sorted by a click on a heading: the listed rows
// are the first of the whole find in the heading's order. The window's
// longest stalls are given as figures, not limits: what a maximize and a
// sort cost against reading the records is guarded by the users page's
// benchmark, and the rows they work on by the page's own tests.
void test_road_users_on_x::maximize_and_sort_on_x()
{
    x_window f;
    f.open({QStringLiteral("--users"), QStringLiteral("1996")}, nullptr, false);
    if (QTest::currentTestFailed())
        return;
    bw_page_users *page = f.users_page_shown();
    QVERIFY(page);
    QVERIFY(page->found_users.size() > page->users_table->rowCount());
    bw_test::x_session x;
    x.display = qEnvironmentVariable("DISPLAY");
    stall_watch watch;
    watch.start();
    const int before = f.window->width();
    f.window->showMaximized();
    QTRY_VERIFY_WITH_TIMEOUT(f.window->width() > before + 100, wait_ms);
    paint_watch painted(page->users_table);
    QTRY_VERIFY_WITH_TIMEOUT(painted.painted, wait_ms);
    watch.stop();
    const double maximized = watch.longest_ms;
    picture(QStringLiteral("maximized"));
    // The last name heading, by which the page lists at first, clicked
    // where the manager has put it now: the other way round, the first rows
    // (Last001995 down) are none of those listed before.
    QHeaderView *header = page->users_table->horizontalHeader();
    QCOMPARE(header->sortIndicatorSection(), 3);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    const QPoint heading = header->mapToGlobal(
        QPoint(header->sectionViewportPosition(3) + header->sectionSize(3) / 2, header->height() / 2));
    paint_watch repainted(page->users_table);
    watch.start();
    x.click(heading);
    // The click sorts and lists in one turn of the event loop.
    QTRY_VERIFY_WITH_TIMEOUT(header->sortIndicatorOrder() == Qt::DescendingOrder, wait_ms);
    QTRY_VERIFY_WITH_TIMEOUT(repainted.painted, wait_ms);
    watch.stop();
    // Of every user found, none comes before the first row.
    const QString top = page->users_model->text(0, 3);
    for (const int user : std::as_const(page->found_users))
        QVERIFY2(bw_table_rules::compare_texts(page->user_list.at(user).last_name, top) <= 0,
                 qPrintable(page->user_list.at(user).last_name + QStringLiteral(" before ") + top));
    picture(QStringLiteral("sorted"));
    qInfo("maximizing: the longest stall %.0f ms; sorting: %.0f ms", maximized, watch.longest_ms);
    f.window->close();
}

void test_road_users_on_x::the_find_panel_shows_its_words_whole()
{
    bw_test::run_case_on_x(QStringLiteral("find_panel"), screen_size, [this] { find_panel_on_x(); });
}

// The window at the size it first opens in, not maximized, 2,001 users
// found and 300 listed: the panel's menus show their choices whole, and the
// note of the users not listed wraps beside the Find button.
void test_road_users_on_x::find_panel_on_x()
{
    x_window f;
    f.open({QStringLiteral("--users"), QStringLiteral("1996")}, nullptr, false);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(f.window->width() < screen_size.width() - 100);
    bw_page_users *page = f.users_page_shown();
    QVERIFY(page);
    // Every row of the panel shown, as its "+" shows them.
    for (int press = 0; press < 2; ++press)
        page->find_hide_show_plus_slot(true);
    QTRY_VERIFY_WITH_TIMEOUT(page->find_accounts.combo_box && page->find_accounts.combo_box->isVisible(), wait_ms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    picture(QStringLiteral("find_panel"));
    QStringList cut;
    for (const bw_widget *row : {&page->find_user_type, &page->find_status, &page->find_user_group, &page->find_accounts,
                                 &page->find_linked_content}) {
        QComboBox *menu = row->combo_box;
        QVERIFY(menu && menu->isVisible());
        QStyleOptionComboBox option;
        option.initFrom(menu);
        option.editable = menu->isEditable();
        const int room =
            menu->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, menu).width();
        const int needed = menu->fontMetrics().horizontalAdvance(menu->currentText());
        if (room < needed)
            cut << QStringLiteral("%1 (%2 px for %3)").arg(menu->currentText()).arg(room).arg(needed);
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
    // The note stands beside the Find button, whole.
    QVERIFY(page->found_number_label->height() >= page->found_number_label->heightForWidth(page->found_number_label->width()));
    QVERIFY2(page->found_number_label->geometry().right() < page->find_button->geometry().left(),
             qPrintable(QStringLiteral("%1 and %2").arg(page->found_number_label->geometry().right()).arg(page->find_button->geometry().left())));
    f.window->close();
}

void test_road_users_on_x::result_forms_on_x()
{
    x_window f;
    f.open({}, [](bw_test::station &station) {
        const QString results[] = {
            QStringLiteral("<ruid>r-1</ruid><cid>c-1</cid><percent_int>4200</percent_int><percent_str>42.00</percent_str>"
                           "<pass_level>1</pass_level><start_time>20260302090000</start_time>"
                           "<end_time>20260302094500</end_time><total>21</total><max>50</max><min>0</min>"),
            QStringLiteral("<ruid>r-2</ruid><cid>c-1</cid><percent_int>9000</percent_int><percent_str>90.00</percent_str>"
                           "<pass_level>1</pass_level><start_time>20260311090000</start_time>"
                           "<end_time>20260311092000</end_time><cancelled>1</cancelled><cancel_date>20260311100000</cancel_date>"
                           "<canceller><in_username>admin</in_username></canceller>"
                           "<cancel_explanation>Sat by somebody else</cancel_explanation>"),
        };
        for (const QString &result : results)
            QVERIFY(station.command(QStringLiteral("<cmd>result</cmd><user>u-candidate</user><record>") + result
                                    + QStringLiteral("</record>")));
    });
    if (QTest::currentTestFailed())
        return;
    f.dock->view_list->setCurrentIndex(f.dock->view_list->findData(QStringLiteral("page_users")));
    bw_page_users *page = f.dock->users_page;
    QVERIFY(page);
    QTRY_VERIFY_WITH_TIMEOUT(page->isVisible(), wait_ms);
    page->results_display_cancelled.check_box->setChecked(true);
    page->view_button_slot(QStringLiteral("u-candidate"));
    const auto card_of = [&](const char *ruid) {
        for (int i = 0; i < page->result_cards.size(); ++i)
            if (page->result_cards.at(i).ruid == QLatin1String(ruid))
                return i;
        return -1;
    };
    QTRY_VERIFY_WITH_TIMEOUT(card_of("r-1") >= 0 && card_of("r-2") >= 0, wait_ms);
    const int open_at = card_of("r-1");
    const int cancelled_at = card_of("r-2");
    for (const int index : {open_at, cancelled_at})
        page->individual_result_expand(QString::number(index));
    QTRY_VERIFY_WITH_TIMEOUT(page->animation_group->state() == QAbstractAnimation::Stopped, wait_ms);
    const s_result_display &open = page->result_cards.at(open_at);
    const s_result_display &cancelled = page->result_cards.at(cancelled_at);
    QVERIFY(open.cancel_explanation && cancelled.resurrect_link);
    // The page's own words as the X server lays them out: each shown whole.
    const QList<QLabel *> words{open.cancel_title.data(), open.cancel_explanation_title.data(),
                                static_cast<QLabel *>(open.cancel_link.data()), open.cancel_explanation_text.data(),
                                cancelled.resurrect_title.data(), cancelled.resurrect_explanation_text.data(),
                                static_cast<QLabel *>(cancelled.resurrect_link.data())};
    // While a form opens or closes, its words keep their width: the form
    // rolls open or shut, it never squeezes them ("W...").
    const auto cut_sideways = [&] {
        QStringList seen;
        for (QLabel *label : words) {
            if (!label || label->isHidden())
                continue;
            auto *name = qobject_cast<bw_name_label *>(label);
            const int needed = label->fontMetrics().horizontalAdvance(label->text());
            const int room = label->contentsRect().width();
            if ((name && name->elided()) || (!label->wordWrap() && room < needed)
                || (label->wordWrap() && room < label->fontMetrics().averageCharWidth() * 10))
                seen << QStringLiteral("%1 (%2 px for %3)").arg(label->text()).arg(room).arg(needed);
        }
        return seen;
    };
    const auto part_way = [&](int tenths) {
        page->animation_group->setCurrentTime(page->animation_group->totalDuration() * tenths / 10);
        // The card laid out at that moment, as the next paint would show it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    };
    // Each form opens, and closes, with its words whole all the way.
    const std::function<void()> toggles[] = {
        [&] { page->individual_result_cancel_expand(QString::number(open_at)); },
        [&] { page->individual_result_resurrect_expand(QString::number(cancelled_at)); }};
    const auto roll = [&](const QString &what) {
        for (const std::function<void()> &toggle : toggles) {
            toggle();
            QVERIFY(page->animation_group->state() == QAbstractAnimation::Running);
            for (const int tenths : {1, 5}) {
                part_way(tenths);
                picture(QStringLiteral("result_forms_%1_%2").arg(what).arg(tenths));
                QVERIFY2(cut_sideways().isEmpty(), qPrintable(QStringLiteral("%1, %2 tenths: ").arg(what).arg(tenths)
                                                              + cut_sideways().join(QStringLiteral(" | "))));
            }
            QTRY_VERIFY_WITH_TIMEOUT(page->animation_group->state() == QAbstractAnimation::Stopped, wait_ms);
        }
    };
    roll(QStringLiteral("opening"));
    if (QTest::currentTestFailed())
        return;
    const auto cut = [&] {
        QStringList seen;
        for (QLabel *label : words) {
            if (!label || !label->isVisible()) {
                seen << QStringLiteral("(not shown) ") + (label ? label->text() : QString());
                continue;
            }
            auto *name = qobject_cast<bw_name_label *>(label);
            const int room = label->contentsRect().width();
            if ((name && name->elided())
                || (!label->wordWrap() && room < label->fontMetrics().horizontalAdvance(label->text())))
                seen << QStringLiteral("%1 (%2 px for %3)")
                            .arg(label->text())
                            .arg(room)
                            .arg(label->fontMetrics().horizontalAdvance(label->text()));
            // Wrapped words need the height of all their lines at the width they have.
            if (label->wordWrap() && label->height() < label->heightForWidth(label->width()))
                seen << QStringLiteral("%1 (%2 px high for %3)")
                            .arg(label->text())
                            .arg(label->height())
                            .arg(label->heightForWidth(label->width()));
        }
        return seen;
    };
    QTRY_VERIFY_WITH_TIMEOUT(open.cancel_explanation->isVisible() && cancelled.resurrect_link->isVisible(), wait_ms);
    picture(QStringLiteral("result_forms"));
    QVERIFY2(cut().isEmpty(), qPrintable(cut().join(QStringLiteral(" | "))));
    // The reason's field keeps room to type in.
    QVERIFY2(open.cancel_explanation->width() >= open.cancel_explanation->fontMetrics().averageCharWidth() * 15,
             qPrintable(QString::number(open.cancel_explanation->width())));
    // Closed again, the forms roll shut with their words whole.
    roll(QStringLiteral("closing"));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(open.cancel_explanation->isHidden() && cancelled.resurrect_link->isHidden());
    f.window->close();
}

void test_road_users_on_x::first_opening_on_x()
{
    // The station's own four users and 1,996 more, downloaded whole at log-on.
    x_window f;
    f.open({QStringLiteral("--users"), QStringLiteral("1996")}, nullptr);
    if (QTest::currentTestFailed())
        return;
    picture(QStringLiteral("before_users"));
    bw_page_users *page = f.dock->users_page;
    QVERIFY(page);
    paint_watch painted(page->users_table);
    stall_watch watch;
    watch.start();
    const double before = thread_ms();
    f.dock->view_list->setCurrentIndex(f.dock->view_list->findData(QStringLiteral("page_users")));
    // Until the users' table has been drawn on the screen.
    QTRY_VERIFY_WITH_TIMEOUT(page->isVisible() && painted.painted, wait_ms);
    watch.stop();
    picture(QStringLiteral("users_first_opening"));
    // Figures to look at, not limits: how long the window is held depends on
    // the machine. What the log-on and the page's filling cost against reading
    // the same records is guarded by the pages' benchmarks, as ratios.
    qInfo("log-on and download: the longest stall %.0f ms", f.download_watch.longest_ms);
    qInfo("users page: %.0f ms of work in all, the longest stall %.0f ms", thread_ms() - before, watch.longest_ms);
    f.window->close();
}

BW_TEST_MAIN(test_road_users_on_x)
#include "test_road_users_on_x.moc"

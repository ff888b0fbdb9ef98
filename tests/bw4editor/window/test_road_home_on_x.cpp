// The home page's live rows on a real X server with a window manager, when
// the stations name their candidates, exams and accounts in 300 characters:
// logged on to two stations, the dock switched from one to the other and
// back, at several widths of the window, each row of the attempts in
// progress, the paused ones and the logged-on users keeps to its own row and
// its texts keep apart.
//
// Each case runs in a child of this test started on the X server: the test
// itself runs on no screen.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyleOptionProgressBar>
#include "bw_test_main.h"

#include <memory>

#include "bw4editor/connection/bw_connect.h"
#include "bw4editor/pages/me/bw_page_me.h"
#include "bw4editor/widgets/bw_name_label.h"
#include "bw4editor/widgets/bw_tool_button.h"
#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw_test.h"
#include "bw_test_station.h"
#include "bw_test_x.h"
#include "tests/bw4editor/window/long_names_fixture.h"

namespace {

const QSize screen_size(1600, 1000);
const int wait_ms = 60000;

using bw_test::laid_out;
using bw_test::long_name;

// Where a widget draws its words, in its panel: a name's label where its
// shown text lies, a progress bar where its own words lie, else the widget.
QRect words_of(QWidget *widget, QWidget *panel)
{
    QRect words = widget->rect();
    if (auto *name = qobject_cast<bw_name_label *>(widget)) {
        const QSize size(name->fontMetrics().horizontalAdvance(name->shown_text()), name->fontMetrics().height());
        words = QStyle::alignedRect(name->layoutDirection(), QStyle::visualAlignment(name->layoutDirection(), name->alignment()),
                                    size.boundedTo(name->contentsRect().size()), name->contentsRect());
    } else if (auto *bar = qobject_cast<QProgressBar *>(widget)) {
        words = bw_test::bar_words(bar);
    }
    return QRect(widget->mapTo(panel, words.topLeft()), words.size());
}

// What overprints in a panel of the home page: a shown widget of the panel
// outside its grid, a row's widget reaching into another row, two texts of
// one row over one another, or a text beyond the panel's side.
QStringList overprints(const QString &panel_name, const bw_splitter_panel &panel)
{
    QStringList found;
    if (!panel.widget || !panel.grid || !panel.widget->isVisible())
        return found;
    QWidget *pane = panel.widget;
    struct s_placed
    {
        QWidget *widget;
        int row;
        int rows;
        QRect words;
    };
    QList<s_placed> placed;
    QSet<QWidget *> in_grid;
    for (int i = 0; i < panel.grid->count(); ++i) {
        QWidget *widget = panel.grid->itemAt(i)->widget();
        if (!widget)
            continue;
        in_grid.insert(widget);
        if (!widget->isVisible())
            continue;
        int row = 0, column = 0, rows = 0, columns = 0;
        panel.grid->getItemPosition(i, &row, &column, &rows, &columns);
        placed.append({widget, row, rows, words_of(widget, pane)});
    }
    const auto name = [](QWidget *widget) {
        QString text;
        if (auto *label = qobject_cast<QLabel *>(widget))
            text = label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            text = button->text();
        else if (auto *bar = qobject_cast<QProgressBar *>(widget))
            text = bar->text();
        return QStringLiteral("%1 \"%2\"").arg(QLatin1String(widget->metaObject()->className()), text.left(16));
    };
    for (QWidget *child : pane->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->isVisible() && !in_grid.contains(child))
            found << QStringLiteral("%1: %2 shown outside the grid at %3,%4")
                         .arg(panel_name, name(child))
                         .arg(child->x())
                         .arg(child->y());
    for (const s_placed &one : std::as_const(placed)) {
        const QRect row_room = panel.grid->cellRect(one.row, 0).united(panel.grid->cellRect(one.row + one.rows - 1, 0));
        const QRect geometry = one.widget->geometry();
        if (geometry.top() < row_room.top() || geometry.bottom() > row_room.bottom())
            found << QStringLiteral("%1: %2 at y %3 to %4 outside its row %5 (y %6 to %7)")
                         .arg(panel_name, name(one.widget))
                         .arg(geometry.top())
                         .arg(geometry.bottom())
                         .arg(one.row)
                         .arg(row_room.top())
                         .arg(row_room.bottom());
        if (one.words.right() >= pane->width())
            found << QStringLiteral("%1: %2 reaches x %3 past the panel's %4")
                         .arg(panel_name, name(one.widget))
                         .arg(one.words.right())
                         .arg(pane->width());
        for (const s_placed &other : std::as_const(placed))
            if (one.widget < other.widget && one.words.intersects(other.words) && !one.words.isEmpty()
                && !other.words.isEmpty())
                found << QStringLiteral("%1: %2 (row %3) over %4 (row %5)")
                             .arg(panel_name, name(one.widget))
                             .arg(one.row)
                             .arg(name(other.widget))
                             .arg(other.row);
    }
    return found;
}

QStringList home_overprints(const bw_page_me *home)
{
    return overprints(QStringLiteral("in progress"), home->live_panel)
           + overprints(QStringLiteral("paused"), home->paused_panel)
           + overprints(QStringLiteral("logged on"), home->users_panel);
}

}  // namespace

class test_road_home_on_x : public QObject
{
    Q_OBJECT

private slots:
    void long_names_keep_to_their_rows_across_a_switch_data();
    void long_names_keep_to_their_rows_across_a_switch();

private:
    void switch_on_x(int width, int opened);
};

void test_road_home_on_x::long_names_keep_to_their_rows_across_a_switch_data()
{
    QTest::addColumn<int>("width");
    // Rows opened out to their detail line: none, or every one.
    QTest::addColumn<int>("opened");
    QTest::newRow("1600 wide") << 1600 << 0;
    QTest::newRow("1024 wide, rows opened") << 1024 << 1;
    QTest::newRow("800 wide") << 800 << 0;
}

void test_road_home_on_x::long_names_keep_to_their_rows_across_a_switch()
{
    QFETCH(int, width);
    QFETCH(int, opened);
    bw_test::run_case_on_x(QStringLiteral("switch_%1_%2").arg(width).arg(opened), screen_size,
                           [this, width, opened] { switch_on_x(width, opened); });
}

void test_road_home_on_x::switch_on_x(int width, int opened)
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // Two stations whose candidates, exams and accounts have long names, the
    // second's other than the first's. The second's candidates begin their
    // exams while its home page is on view, with no attempt listed yet.
    std::unique_ptr<bw_test::station> stations[2];
    const QStringList labels{QStringLiteral("North"), QStringLiteral("South")};
    // Attempts begun paused are told of by the list the page asks for when it
    // is built: the second station's come after it, so it has none.
    const auto paused = [](int s) { return s == 0 ? 2 : 0; };
    const auto begin_exams = [&](int s) {
        return stations[s]->command(QStringLiteral("<cmd>live_exams</cmd><count>%1</count><paused>%2</paused>"
                                                   "<name>%3</name><exam_name>%4</exam_name>")
                                        .arg(3 + 2 * s)
                                        .arg(paused(s))
                                        .arg(long_name(labels.at(s) + QStringLiteral(" Candidate")),
                                             long_name(labels.at(s) + QStringLiteral(" Exam"))));
    };
    for (int s = 0; s < 2; ++s) {
        stations[s] = std::make_unique<bw_test::station>();
        bw_test::station &station = *stations[s];
        QVERIFY(station.started());
        QVERIFY(station.amend(QStringLiteral("accounts"), QStringLiteral("ac-1"), QStringLiteral("name"),
                              long_name(labels.at(s) + QStringLiteral(" Account"))));
    }
    QVERIFY(begin_exams(0));
    bw_test::fresh_home home;
    bw_test::program_folder program;
    home.create_editor_log();
    stations[0]->write_profile(program.path(), home.data_folder(), QStringLiteral("admin"));
    {
        // The second station's connection beside the first's.
        QFile file(home.data_folder() + QStringLiteral("configuration.bwc"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString configuration = bw_test::decipher(file.readAll());
        file.close();
        configuration.replace(QStringLiteral("<db_connections>\n"),
                              QStringLiteral("<db_connections>\n<connection><connection_id>id-south</connection_id>"
                                             "<connection_name>South</connection_name><auto_log_on>0</auto_log_on>"
                                             "<address>127.0.0.1</address><port>%1</port><username>admin</username>"
                                             "<password>secret</password></connection>\n")
                                  .arg(stations[1]->port()));
        bw_test::write_file(file.fileName(), bw_test::encipher(configuration));
    }
    auto window = std::make_unique<bw4editor>(nullptr, Qt::Window, home.data_folder(), QRect(QPoint(), screen_size));
    window->quit_application = [] {};
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), wait_ms));
    window->resize(width, 900);
    bw_dock *dock = window->docks.value(0);
    QVERIFY(dock);
    bw_connect *connections[2] = {nullptr, nullptr};
    for (bw_connect *each : std::as_const(window->connections)) {
        const QString id = each->connection_record.get_string(QStringLiteral("connection_id"));
        if (id == QLatin1String("id-st"))
            connections[0] = each;
        else if (id == QLatin1String("id-south"))
            connections[1] = each;
    }
    QVERIFY(connections[0] && connections[1]);
    bw_page_me *home_page = dock->home_page;
    QVERIFY(home_page);

    // The connection chosen in the dock's menu, as the user does, and logged
    // on where it is not; whether the menu lists it.
    const auto choose = [&](int s) {
        const int index = dock->connection_list->findText(
            connections[s]->connection_record.get_string(QStringLiteral("connection_name")));
        if (index < 0)
            return false;
        if (dock->connection_list->currentIndex() != index)
            dock->connection_list->setCurrentIndex(index);
        if (connections[s]->state != cs_connected)
            dock->connection_button->click();
        return true;
    };
    // The station's candidates shown: the attempts, and the users panel with
    // the candidates in progress.
    const auto shown = [&](int s) {
        return connections[s]->state == cs_connected && !connections[s]->sync_running
               && home_page->live_results.size() >= 3 && home_page->paused_results.size() == paused(s)
               && home_page->user_displays.size() >= 3 && home_page->live_panel.widget
               && home_page->live_panel.widget->isVisible();
    };
    // What overprints once the page is laid out, every attempt opened out
    // where the case asks.
    const auto look = [&](const QString &when) {
        if (opened)
            for (const bw_result_display &display : std::as_const(home_page->live_results))
                if (display.started_label && display.started_label->isHidden())
                    home_page->expand_contract_result(display.bwid, 0);
        laid_out(window.get());
        bw_test::screen_picture(QStringLiteral("home_%1_%2").arg(width).arg(when));
        const QStringList found = home_overprints(home_page);
        return found.isEmpty() ? QString() : when + QStringLiteral(": ") + found.join(QStringLiteral("; "));
    };

    QTRY_VERIFY_WITH_TIMEOUT(shown(0), wait_ms);
    QString seen = look(QStringLiteral("north"));
    QVERIFY2(seen.isEmpty(), qPrintable(seen));
    QVERIFY(choose(1));
    QTRY_VERIFY_WITH_TIMEOUT(connections[1]->state == cs_connected && !connections[1]->sync_running
                                 && home_page->live_panel.widget && home_page->live_panel.widget->isVisible()
                                 && home_page->user_displays.size() >= 1,
                             wait_ms);
    QVERIFY(home_page->live_results.isEmpty());
    QVERIFY(begin_exams(1));
    // The station tells of attempts in answer to the connection's stay-alive.
    QVERIFY2(bw_test::synced_until([&] { connections[1]->activity_timer_slot(); }, [&] { return shown(1); }, 500,
                                   wait_ms),
             qPrintable(QStringLiteral("%1 in progress, %2 paused, %3 logged on")
                            .arg(home_page->live_results.size())
                            .arg(home_page->paused_results.size())
                            .arg(home_page->user_displays.size())));
    seen = look(QStringLiteral("south"));
    QVERIFY2(seen.isEmpty(), qPrintable(seen));
    QVERIFY(choose(0));
    QTRY_VERIFY_WITH_TIMEOUT(shown(0), wait_ms);
    seen = look(QStringLiteral("north_again"));
    QVERIFY2(seen.isEmpty(), qPrintable(seen));
    window->close();
}

BW_TEST_MAIN(test_road_home_on_x)
#include "test_road_home_on_x.moc"

// The real main window on a real X server with a window manager, against the
// stand-in station, as its users see it at the screen's whole size:
// - an administrator's window: every message window in one font; the page menu
//   marks the page on view; the users page's first opening selects no cell
//   and shows every view button in its own cell;
// - a candidate's home page: its foot line at the foot of the page.
//
// Each case runs in a child of this test started on the X server: the test
// itself runs on no screen.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include "bw_test_main.h"

#include <functional>
#include <memory>

#include "bw4editor/pages/me/bw_page_me.h"
#include "bw4editor/pages/users/bw_page_users.h"
#include "bw4editor/widgets/bw_table_widget.h"
#include "bw4editor/window/bw_message.h"
#include "bw4editor/connection/bw_connect.h"
#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw_test.h"
#include "bw_test_station.h"
#include "bw_test_x.h"

namespace {

const QSize screen_size(1600, 1000);
const int wait_ms = 60000;
// The page's margin and a little: words closer to the foot than this are at it.
const int foot_gap = 20;

// With BW_ROAD_PNG_DIR set, the whole screen as it stands, for a look.
void picture(const QString &name)
{
    const QString folder = qEnvironmentVariable("BW_ROAD_PNG_DIR");
    if (!folder.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QStringLiteral("/window_on_x_") + name
                                                             + QStringLiteral(".png"));
}

// The window of a stand-in station's user, logged on and synced, laid out by
// the window manager at the screen's size.
struct x_window
{
    std::unique_ptr<bw_test::station> station;
    bw_test::fresh_home home;
    bw_test::program_folder program;
    std::unique_ptr<bw4editor> window;
    bw_dock *dock = nullptr;
    bw_connect *connection = nullptr;
    // Other connections in the profile, ahead of the stand-in's.
    int stations_before = 0;

    void open(const QString &username, const std::function<void(bw_test::station &)> &fill,
              const QStringList &arguments = {})
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        station = std::make_unique<bw_test::station>(arguments);
        QVERIFY(station->started());
        if (fill)
            fill(*station);
        home.create_editor_log();
        station->write_profile(program.path(), home.data_folder(), username);
        if (stations_before > 0) {
            // Connections the user made before, listed ahead of the stand-in's.
            QFile file(home.data_folder() + QStringLiteral("configuration.bwc"));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QString configuration = bw_test::decipher(file.readAll());
            file.close();
            QString others;
            for (int k = 0; k < stations_before; ++k)
                others += QStringLiteral("<connection><connection_id>id-%1</connection_id><connection_name>Other station %1"
                                         "</connection_name><auto_log_on>0</auto_log_on><address>127.0.0.%2</address>"
                                         "<port>1</port><username>u</username></connection>\n")
                              .arg(k)
                              .arg(k + 2);
            configuration.replace(QStringLiteral("<db_connections>\n"), QStringLiteral("<db_connections>\n") + others);
            bw_test::write_file(file.fileName(), bw_test::encipher(configuration));
        }
        window = std::make_unique<bw4editor>(nullptr, Qt::Window, home.data_folder(), QRect(QPoint(), screen_size));
        window->quit_application = [] {};
        window->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), wait_ms));
        // The manager gives the window the screen a while after it is shown.
        QTRY_VERIFY_WITH_TIMEOUT(window->width() >= screen_size.width() - 10, wait_ms);
        dock = window->docks.value(0);
        QVERIFY(dock);
        for (bw_connect *each : std::as_const(window->connections))
            if (each->connection_record.get_string(QStringLiteral("connection_id")) == QLatin1String("id-st"))
                connection = each;
        QVERIFY(connection && !connection->database_cache.personal_database);
        QTRY_VERIFY_WITH_TIMEOUT(connection->state == cs_connected && !connection->sync_running, wait_ms);
    }
};

// Runs the look once, at the first paint of the widget watched: what a
// person sees first.
class first_paint : public QObject
{
public:
    bool seen = false;

    first_paint(QWidget *watched, std::function<void()> look) : watched(watched), look(std::move(look))
    {
        watched->installEventFilter(this);
    }
    ~first_paint() override
    {
        if (watched)
            watched->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (!seen && event->type() == QEvent::Paint) {
            seen = true;
            look();
        }
        return false;
    }

private:
    QPointer<QWidget> watched;
    std::function<void()> look;
};

// Whether the program has had a move of the pointer since this was made.
class pointer_moves : public QObject
{
public:
    bool seen = false;

    pointer_moves() { qApp->installEventFilter(this); }
    ~pointer_moves() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseMove)
            seen = true;
        return false;
    }
};

}  // namespace

class test_road_window_on_x : public QObject
{
    Q_OBJECT

private slots:
    void an_administrators_window();
    void a_candidates_home_page();

private:
    void administrator_on_x();
    void candidate_on_x();
};

void test_road_window_on_x::an_administrators_window()
{
    bw_test::run_case_on_x(QStringLiteral("administrator"), screen_size, [this] { administrator_on_x(); });
}

void test_road_window_on_x::a_candidates_home_page()
{
    bw_test::run_case_on_x(QStringLiteral("candidate"), screen_size, [this] { candidate_on_x(); });
}

void test_road_window_on_x::administrator_on_x()
{
    // The station's own users and 1,996 more: the users page lists the most it may.
    x_window f;
    // Six connections before the stand-in's: the connection menu's entry on
    // view stands well down its list.
    f.stations_before = 6;
    f.open(QStringLiteral("admin"), nullptr, {QStringLiteral("--users"), QStringLiteral("1996")});
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY_WITH_TIMEOUT(f.dock->offered_pages().contains(QStringLiteral("page_users")), wait_ms);
    bw_page_users *page = f.dock->users_page;
    QVERIFY(page);
    bw_table_view *table = page->users_table;

    // A found table as it is first drawn: no cell selected, and each view
    // button in its own cell, the last column.
    QStringList first_drawn;
    const auto opened_at_once = [&](const QString &page_name, bw_table_view *table) {
        first_drawn.clear();
        const auto look = [&] {
            for (const QModelIndex &index : table->selectionModel()->selectedIndexes())
                first_drawn << QStringLiteral("cell %1,%2 selected").arg(index.row()).arg(index.column());
            // The rows' view buttons are painted in their cells by the
            // table itself: no widget of its own that could stand elsewhere.
            const int details = table->model()->columnCount() - 1;
            int buttons = 0;
            for (int row = 0; row < table->model()->rowCount(); ++row) {
                buttons += table->has_row_button(row);
                if (table->indexWidget(table->model()->index(row, details)))
                    first_drawn << QStringLiteral("row %1: a widget in the details column").arg(row);
            }
            if (table->model()->rowCount() > 0 && buttons == 0)
                first_drawn << QStringLiteral("no view button in the details column");
        };
        first_paint painted(table->viewport(), look);
        f.dock->view_list->setCurrentIndex(f.dock->view_list->findData(page_name));
        QTRY_VERIFY_WITH_TIMEOUT(painted.seen, wait_ms);
    };
    opened_at_once(QStringLiteral("page_users"), table);
    if (QTest::currentTestFailed())
        return;
    picture(QStringLiteral("users_first_opening"));
    QVERIFY2(first_drawn.isEmpty(), qPrintable(first_drawn.join(QStringLiteral("; "))));
    QVERIFY(table->model()->rowCount() > 0);
    // The accounts page's found table, over its model too.
    QTRY_VERIFY_WITH_TIMEOUT(f.dock->accounts_page, wait_ms);
    opened_at_once(QStringLiteral("page_accounts"), f.dock->accounts_page->found_table);
    if (QTest::currentTestFailed())
        return;
    picture(QStringLiteral("accounts_first_opening"));
    QVERIFY2(first_drawn.isEmpty(), qPrintable(first_drawn.join(QStringLiteral("; "))));
    QVERIFY(f.dock->accounts_page->found_model->rowCount() > 0);
    f.dock->view_list->setCurrentIndex(f.dock->view_list->findData(QStringLiteral("page_users")));

    // Each menu of the dock's bar (the page menu, the connections) opened
    // with the pointer, which then moves a little: it still marks the entry
    // on view.
    QCOMPARE(f.dock->view_list->currentData().toString(), QStringLiteral("page_users"));
    // The X tools on the display the parent started for this child.
    bw_test::x_session x;
    x.display = qEnvironmentVariable("DISPLAY");
    for (QComboBox *menu : {f.dock->view_list, f.dock->connection_list}) {
        const int shown_entry = menu->currentIndex();
        QVERIFY(shown_entry > 0);
        x.click(menu->mapToGlobal(menu->rect().center()));
        QTRY_VERIFY_WITH_TIMEOUT(menu->view()->isVisible(), wait_ms);
        pointer_moves moved;
        x.run({QStringLiteral("xdotool"), QStringLiteral("mousemove_relative"), QStringLiteral("--sync"),
               QStringLiteral("3"), QStringLiteral("3")});
        QTRY_VERIFY_WITH_TIMEOUT(moved.seen, wait_ms);
        picture(menu == f.dock->view_list ? QStringLiteral("page_menu") : QStringLiteral("connection_menu"));
        QCOMPARE(menu->view()->currentIndex().row(), shown_entry);
        menu->hidePopup();
        QTRY_VERIFY_WITH_TIMEOUT(!menu->view()->isVisible(), wait_ms);
    }
    f.window->close();
    f.window.reset();

    // The next start says the password the keyring did not take was not
    // kept (there is no keyring here): that box and a box of the dock, each
    // as the X server lays it out, read alike, two points above a question
    // box, as every message window is.
    f.window = std::make_unique<bw4editor>(nullptr, Qt::Window, f.home.data_folder(), QRect(QPoint(), screen_size));
    f.window->quit_application = [] {};
    f.window->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get(), wait_ms));
    bw_message *password_box = f.window->message_window;
    QTRY_VERIFY_WITH_TIMEOUT(password_box->isVisible(), wait_ms);
    bw_dock *dock = f.window->docks.value(0);
    QVERIFY(dock && dock->message_window);
    dock->message_window->display(QStringLiteral("A message of the page."));
    QMessageBox question(QMessageBox::Question, QStringLiteral("Question"), QStringLiteral("A question?"),
                         QMessageBox::Yes | QMessageBox::No, f.window.get());
    question.setWindowModality(Qt::NonModal);
    question.show();
    QVERIFY(QTest::qWaitForWindowExposed(&question, wait_ms));
    QTRY_VERIFY_WITH_TIMEOUT(dock->message_window->isVisible(), wait_ms);
    picture(QStringLiteral("message_boxes"));
    // Each message window as the window manager framed it: whole on the
    // screen, its title bar too, over the middle of the window it belongs
    // to, and of a fixed size, which the manager draws without a grip.
    // Two notes at once stand a title bar apart, each title in sight.
    const QRect main_frame = f.window->frameGeometry();
    QList<QRect> frames;
    int title = 0;
    for (bw_message *box : {password_box, dock->message_window.data()}) {
        const QString id = QString::number(box->winId());
        const bw_test::s_x_window shown = bw_test::read_x_window(x.run({QStringLiteral("xwininfo"), QStringLiteral("-id"), id}));
        const QList<QByteArray> extents =
            x.run({QStringLiteral("xprop"), QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")})
                .split('=')
                .value(1)
                .split(',');
        QCOMPARE(extents.size(), 4);
        const QRect framed = shown.inside.adjusted(-extents.at(0).trimmed().toInt(), -extents.at(2).trimmed().toInt(),
                                                   extents.at(1).trimmed().toInt(), extents.at(3).trimmed().toInt());
        const QString seen = QStringLiteral("\"%1\" framed at %2,%3 %4x%5")
                                 .arg(box->label->text())
                                 .arg(framed.x())
                                 .arg(framed.y())
                                 .arg(framed.width())
                                 .arg(framed.height());
        QVERIFY2(shown.viewable && QRect(QPoint(), screen_size).contains(framed), qPrintable(seen));
        title = extents.at(2).trimmed().toInt();
        QVERIFY2((framed.center() - main_frame.center()).manhattanLength() < 40 + 2 * title, qPrintable(seen));
        QVERIFY2(box->minimumSize() == box->maximumSize(), qPrintable(seen));
        frames << framed;
    }
    QVERIFY2(title > 0 && qAbs(frames.at(0).top() - frames.at(1).top()) >= title,
             qPrintable(QStringLiteral("frames at %1 and %2, title bars %3 high").arg(frames.at(0).top()).arg(frames.at(1).top()).arg(title)));
    const auto *question_label = question.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(question_label);
    const QFontInfo asked(question_label->font());
    const QFontInfo page_box(dock->message_window->label->font());
    for (const QLabel *label : {password_box->label, dock->message_window->label}) {
        const QFontInfo shown(label->font());
        QVERIFY2(shown.pixelSize() == page_box.pixelSize() && shown.family() == page_box.family()
                     && shown.family() == asked.family() && shown.pointSizeF() > asked.pointSizeF(),
                 qPrintable(QStringLiteral("\"%1\" in %2 px of %3, the page's box in %4 px, a question in %5 px of %6")
                                .arg(label->text())
                                .arg(shown.pixelSize())
                                .arg(shown.family())
                                .arg(page_box.pixelSize())
                                .arg(asked.pixelSize())
                                .arg(asked.family())));
    }
    question.close();
    f.window->close();
}

void test_road_window_on_x::candidate_on_x()
{
    // A station that lets a candidate on, who is offered the home page and the help.
    x_window f;
    f.open(QStringLiteral("candidate"), [](bw_test::station &station) {
        QVERIFY(station.option(QStringLiteral("lowest_log_on_type"), QStringLiteral("1")));
    });
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(f.dock->offered_pages(), QStringList({QStringLiteral("page_me"), QStringLiteral("page_help")}),
                              wait_ms);
    bw_page_me *home = f.dock->home_page;
    QVERIFY(home);
    // The foot line's words where the page ends, however little is above them.
    const auto words_at_the_foot = [&] {
        QStringList high;
        for (const char *name : {"log_on_label", "version_label"}) {
            const QLabel *label = home->widget() ? home->widget()->findChild<QLabel *>(QLatin1String(name)) : nullptr;
            if (!label || !label->isVisible()) {
                high << QStringLiteral("%1 not shown").arg(QLatin1String(name));
                continue;
            }
            // The page is drawn again once the log-on is known.
            if (label->objectName() == QLatin1String("log_on_label") && !label->text().contains(QLatin1String("candidate")))
                high << QStringLiteral("the log-on not shown yet: %1").arg(label->text());
            const QRect words = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                                    QSize(label->contentsRect().width(), label->sizeHint().height()),
                                                    label->contentsRect());
            const int below = home->viewport()->height() - label->mapTo(home->viewport(), words.bottomLeft()).y();
            if (below > foot_gap)
                high << QStringLiteral("%1 %2 px above the foot").arg(QLatin1String(name)).arg(below);
        }
        return high;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(words_at_the_foot().isEmpty(), qPrintable(words_at_the_foot().join(QStringLiteral("; "))),
                              wait_ms);
    picture(QStringLiteral("candidate_home"));
    f.window->close();
}

BW_TEST_MAIN(test_road_window_on_x)
#include "test_road_window_on_x.moc"

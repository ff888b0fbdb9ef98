// The real editor program on a real X server with a window manager, driven by
// X input as a person drives it: an exam's screen shown in the editor, then
// one preview after another from the publish menu. Every preview must reach
// the browser with the editor still there.
//
// The exam and the places to click are made first by the same main window in
// this process, laid out at the same size; the program then starts on that
// HOME and the clicks land where the widgets are.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTreeWidget>
#include "bw_test_main.h"
#include "bw_test_rows.h"

#include <functional>
#include <memory>

#include "bw4editor/exam_editor/bw_edit.h"
#include "bw4editor/pages/content/bw_page_content.h"
#include "bw4editor/widgets/bw_action.h"
#include "bw4editor/widgets/bw_line_edit.h"
#include "bw4editor/widgets/bw_table_widget.h"
#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw_test.h"
#include "bw_test_questions.h"
#include "bw_test_x.h"

namespace {

const int previews = 10;
const QSize screen_size(1600, 1200);
const QRect window_place(120, 90, 1130, 870);
const int program_start_ms = 60000;
const int question_wait_ms = 60000;
const int build_wait_ms = 120000;  // a loaded machine builds slowly
const int settle_wait_ms = 60000;  // for the programs to take an input in and draw it

// Where the program's widgets are in its window, and the key presses that
// reach an entry of a list, as the window in this process shows them.
struct s_road
{
    QPoint view_list;
    int content_view_steps = 0;
    QPoint find_button;
    QPoint view_button;
    QPoint screens_tab;
    QPoint first_screen;
    QPoint publish_button;
    int exam_preview_steps = 0;
};

// Waits, the event loop running, until the condition holds or the time is up; whether it holds.
bool wait_until(const std::function<bool()> &condition, int limit_ms)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > limit_ms)
            return false;
        QTest::qWait(100);
    }
    return true;
}

QPoint centre_in(QWidget *window, QWidget *widget, const QRect &part = QRect())
{
    const QRect r = part.isNull() ? widget->rect() : part;
    return widget->mapTo(window, r.center());
}

// The place once this process's views have laid it out: views lay out their
// rows and cell widgets from the event loop, a moment after they change, so
// the place is read until the event loop leaves it the same three times.
QPoint laid_out(const std::function<QPoint()> &place)
{
    QPoint last = place();
    for (int same = 0; same < 3;) {
        QTest::qWait(20);
        const QPoint now = place();
        same = now == last ? same + 1 : 0;
        last = now;
    }
    return last;
}

// Whether no thread of the process runs or waits for a core (one that has
// ended counts as sleeping).
bool sleeping(qint64 pid)
{
    const QString tasks = QStringLiteral("/proc/%1/task/").arg(pid);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks + task + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const char state = line.mid(line.lastIndexOf(')') + 2, 1).at(0);
        if (state == 'R' || state == 'D')
            return false;
    }
    return true;
}

// The programs have taken in what they were sent and drawn it: an input
// passes from the X server to the program and on, each woken by the one
// before, so once all of them sleep, several looks in a row, nothing is under
// way. Whether they came to rest in time.
bool settled(const QList<qint64> &programs)
{
    QElapsedTimer waited;
    waited.start();
    for (int quiet = 0; quiet < 5;) {
        if (waited.elapsed() > settle_wait_ms)
            return false;
        QTest::qWait(60);
        quiet = std::all_of(programs.begin(), programs.end(), sleeping) ? quiet + 1 : 0;
    }
    return true;
}

}  // namespace

class test_road_preview_on_x : public QObject
{
    Q_OBJECT

private slots:
    void previews_in_a_row();

private:
    void make_exam_and_road(const bw_test::fresh_home &home, s_road &road);
};

// The exam, made and saved by the main window in this process, then shown as
// the program will show it: the places of what the road clicks.
void test_road_preview_on_x::make_exam_and_road(const bw_test::fresh_home &home, s_road &road)
{
    bw_test::question_answerer answers(QMessageBox::Yes);
    std::unique_ptr<bw4editor> window(new bw4editor(nullptr, Qt::Window, home.data_folder(), QRect(QPoint(), screen_size)));
    window->quit_application = [] {};
    window->resize(window_place.size());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), bw_test::wait_ms));
    bw_dock *dock = window->docks.value(0);
    QVERIFY(dock);
    const int content_entry = dock->view_list->findData(QStringLiteral("page_content"));
    QVERIFY(content_entry >= 0);
    road.view_list = centre_in(window.get(), dock->view_list);
    road.content_view_steps = content_entry - dock->view_list->currentIndex();
    dock->view_list->setCurrentIndex(content_entry);
    bw_page_content *page = dock->content_page;
    QVERIFY(page && dock->page_stack->currentWidget() == page);

    QAction *exam = nullptr;
    for (QAction *action : page->create_button->menu()->actions())
        if (auto *entry = qobject_cast<bw_action *>(action); entry && entry->name == QLatin1String("exam"))
            exam = action;
    QVERIFY(exam);
    exam->trigger();
    QTRY_COMPARE(page->found_content_table->rowCount(), 1);
    bw_edit *editor = page->editor;
    // A screen with some objects on it, as an author's is.
    QVERIFY(bw_test::click_row_button(page->found_content_table, 0, 6));
    QVERIFY(page->content_tabs->isTabEnabled(3));
    page->content_tabs->setCurrentIndex(3);
    QVERIFY(editor->tree && editor->tree->topLevelItemCount() > 0 && editor->tree->topLevelItem(0)->childCount() > 0);
    editor->tree->setCurrentItem(editor->tree->topLevelItem(0)->child(0));
    QVERIFY(editor->shown_screen());
    for (const char *create : {"create_text_area", "create_select_button", "create_shape", "create_true_false_button"})
        QVERIFY2(QMetaObject::invokeMethod(editor, create), create);
    QVERIFY(editor->save_button->isEnabled());
    editor->save_button->click();
    QVERIFY(editor->change_queue.isEmpty());

    // The road as the program will take it after a start: the find tab, the
    // found exam, its screens, the first screen, the publish menu.
    page->content_tabs->setCurrentIndex(0);
    QPushButton *find = nullptr;
    for (QPushButton *button : page->findChildren<QPushButton *>())
        if (button->text() == page->spec.get_string(QStringLiteral("find_button_name")) && button->isVisible())
            find = button;
    QVERIFY(find);
    road.find_button = centre_in(window.get(), find);
    find->click();
    QTRY_COMPARE(page->found_content_table->rowCount(), 1);
    bw_table_view *found = page->found_content_table;
    QTRY_VERIFY(found->has_row_button(0) && found->isVisible());
    road.view_button = laid_out([&] { return centre_in(window.get(), found->viewport(), found->visualRect(found->model()->index(0, 6))); });
    QVERIFY(bw_test::click_row_button(found, 0, 6));
    QVERIFY(page->content_tabs->isTabEnabled(3));
    QTabBar *tabs = page->content_tabs->tabBar();
    road.screens_tab = laid_out([&] { return centre_in(window.get(), tabs, tabs->tabRect(3)); });
    page->content_tabs->setCurrentIndex(3);
    QTreeWidgetItem *first = editor->tree->topLevelItem(0)->child(0);
    editor->tree->scrollToItem(first);
    road.first_screen = laid_out([&] { return centre_in(window.get(), editor->tree->viewport(), editor->tree->visualItemRect(first)); });
    editor->tree->setCurrentItem(first);
    QVERIFY(editor->shown_screen());
    QTRY_VERIFY(editor->publish_button && editor->publish_button->isVisible());
    road.publish_button = laid_out([&] { return centre_in(window.get(), editor->publish_button); });

    // The menu is walked by its arrow key: one press for each entry it stops on.
    const QString wanted = editor->settings.get_string(QStringLiteral("publish.preview_exam")) + QLatin1Char(' ')
                           + editor->settings.get_string(QStringLiteral("publish.web_browser"));
    QMenu *menu = editor->publish_button->menu();
    QVERIFY(menu);
    const bool stops_on_disabled = menu->style()->styleHint(QStyle::SH_Menu_AllowActiveAndDisabled, nullptr, menu);
    for (QAction *action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible() || (!action->isEnabled() && !stops_on_disabled))
            continue;
        ++road.exam_preview_steps;
        if (action->text() == wanted)
            break;
    }
    QVERIFY2(road.exam_preview_steps > 0, qPrintable(wanted));
    const QList<QAction *> actions = menu->actions();
    QVERIFY(std::any_of(actions.begin(), actions.end(), [&](QAction *a) { return a->text() == wanted; }));
}

void test_road_preview_on_x::previews_in_a_row()
{
    for (const char *tool : {"Xvfb", "openbox", "xdotool", "xprop"})
        QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(),
                 qPrintable(QStringLiteral("%1 is needed (setup.sh installs it)").arg(QLatin1String(tool))));

    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    bw_test::fresh_home home;
    home.create_editor_log();
    bw_test::program_folder program;
    // The program runs from a folder of its own, with ports nothing else holds.
    for (const char *binary : {"bw4editor", "bw4build"}) {
        const QString name = QLatin1String(binary);
        QVERIFY(QFile::copy(bw_test::built_program_folder() + QLatin1Char('/') + name, program.file(name)));
        QFile::setPermissions(program.file(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    program.write(QStringLiteral("ports.txt"),
                  QStringLiteral("<local_server_port>%1</local_server_port><local_preview_port>%2</local_preview_port>")
                      .arg(bw_test::free_port())
                      .arg(bw_test::free_port())
                      .toUtf8());
    // No question about a station and no look for updates: the road starts on the home page.
    const QString configuration =
        QStringLiteral("<ignore_connection_size>1</ignore_connection_size><do_not_check_for_updates>1</do_not_check_for_updates>"
                       "<window_maximized>0</window_maximized><window_width>%1</window_width><window_height>%2</window_height>"
                       "<window_left>%3</window_left><window_top>%4</window_top>")
            .arg(window_place.width())
            .arg(window_place.height())
            .arg(window_place.x())
            .arg(window_place.y());
    QVERIFY(bw_test::write_file(home.data_folder() + QStringLiteral("configuration.bwc"), bw_test::encipher(configuration)));

    s_road road;
    make_exam_and_road(home, road);
    if (QTest::currentTestFailed())
        return;

    // The browser: whatever address the program opens is written down.
    QTemporaryDir bin;
    const QString opened = bin.filePath(QStringLiteral("opened.txt"));
    const QString opener = bin.filePath(QStringLiteral("xdg-open"));
    QVERIFY(bw_test::write_file(opener, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n").arg(opened).toUtf8()));
    QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const auto opened_count = [&] {
        QFile file(opened);
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
    };

    bw_test::x_session x(screen_size);
    QVERIFY2(x.start_again_where_it_fails(), qPrintable(x.problem));

    QProcess editor;
    QProcessEnvironment environment = x.environment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("PATH"), bin.path() + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.remove(QStringLiteral("QT_XCB_NO_MITSHM"));
    editor.setProcessEnvironment(environment);
    editor.setProcessChannelMode(QProcess::MergedChannels);
    editor.setWorkingDirectory(program.path());
    editor.start(program.file(QStringLiteral("bw4editor")), {});
    QVERIFY(editor.waitForStarted());
    const auto what_happened = [&] {
        return QStringLiteral("program output:\n") + QString::fromLocal8Bit(editor.readAll()) + QStringLiteral("\neditor log:\n")
               + home.read_editor_log();
    };
    const auto ended = [&] { return editor.state() == QProcess::NotRunning; };
    const bw_test::end_with_test end_program{editor};

    QString window;
    QPoint origin;
    QVERIFY2(wait_until([&] { return x.find_window(QStringLiteral("Brenwick Editor"), window_place.size(), window, origin) || ended(); },
                        program_start_ms),
             qPrintable(what_happened()));
    QVERIFY2(!ended(), qPrintable(what_happened()));
    const QList<qint64> programs{editor.processId(), x.server.processId(), x.manager.processId()};
    const auto at_rest = [&] { return settled(programs) || ended(); };
    QVERIFY2(at_rest(), qPrintable(what_happened()));

    // To the exam's first screen, as a person goes.
    x.picture(QStringLiteral("started"));
    x.click(origin + road.view_list);
    QVERIFY2(at_rest(), qPrintable(what_happened()));
    x.picture(QStringLiteral("views"));
    QStringList down;
    for (int i = 0; i < road.content_view_steps; ++i)
        down << QStringLiteral("Down");
    x.keys(down + QStringList{QStringLiteral("Return")});
    QVERIFY2(at_rest(), qPrintable(what_happened()));
    x.picture(QStringLiteral("content"));
    x.click(origin + road.find_button);
    QVERIFY2(at_rest(), qPrintable(what_happened()));
    x.picture(QStringLiteral("found"));
    x.click(origin + road.view_button);
    QVERIFY2(at_rest(), qPrintable(what_happened()));
    x.click(origin + road.screens_tab);
    QVERIFY2(at_rest(), qPrintable(what_happened()));
    x.picture(QStringLiteral("screens"));
    x.click(origin + road.first_screen);
    QVERIFY2(at_rest(), qPrintable(what_happened()));
    x.picture(QStringLiteral("screen"));
    QVERIFY2(!ended(), qPrintable(what_happened()));

    QStringList to_entry;
    for (int i = 0; i < road.exam_preview_steps; ++i)
        to_entry << QStringLiteral("Down");
    to_entry << QStringLiteral("Return");
    for (int preview = 1; preview <= previews; ++preview) {
        x.click(origin + road.publish_button);
        QVERIFY2(at_rest(), qPrintable(what_happened()));
        if (preview == 1)
            x.picture(QStringLiteral("menu"));
        x.keys(to_entry);
        // The question before the build: Yes.
        QVERIFY2(wait_until([&] { return x.active_window() != window || ended(); }, question_wait_ms),
                 qPrintable(what_happened()));
        QVERIFY2(!ended(), qPrintable(QStringLiteral("preview %1: ").arg(preview) + what_happened()));
        if (preview == 1)
            x.picture(QStringLiteral("question"));
        x.keys({QStringLiteral("y")});
        QVERIFY2(wait_until([&] { return opened_count() == preview || ended(); }, build_wait_ms),
                 qPrintable(what_happened()));
        QVERIFY2(!ended(), qPrintable(QStringLiteral("the editor vanished at preview %1: ").arg(preview) + what_happened()));
        QVERIFY2(at_rest(), qPrintable(what_happened()));
    }
    QVERIFY2(!ended(), qPrintable(what_happened()));
}

BW_TEST_MAIN(test_road_preview_on_x)
#include "test_road_preview_on_x.moc"

// The exam editor of the real main window on a real X server with a window
// manager, on the personal database: an exam of sixteen screens of six
// pictures each, all its screens duplicated from the Screen menu, as an
// author does it.
// - Left to run, the copy shows its progress window, moving screen by
//   screen, and the window goes on answering between the screens; the
//   copies, pictures and all, are in the tree and in the database.
// - Stopped from its window, the copy makes no more screens, and the exam
//   lists those it made.
//
// Each case runs in a child of this test started on the X server: the test
// itself runs on no screen.
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include "bw_test_main.h"
#include "bw_test_rows.h"

#include <ctime>
#include <memory>

#include "bw4editor/connection/bw_connect.h"
#include "bw4editor/pages/content/bw_page_content.h"
#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw4editor/window/bw_progress_window.h"
#include "bw_test.h"
#include "bw_test_pictures.h"
#include "bw_test_questions.h"
#include "bw_test_x.h"

using bw_test::images_in;
using bw_test::noise_png;

namespace {

using bw_test::stall_watch;

const QSize screen_size(1600, 1000);
const int wait_ms = 120000;  // sixteen screens of pictures, on a loaded machine
const int screen_count = 16;
const int pictures_per_screen = 6;
const int picture_side = 400;  // a PNG of noise of some 481 KB

// With BW_ROAD_PNG_DIR set, the whole screen as it stands, for a look.
void picture(const QString &name)
{
    bw_test::screen_picture(QStringLiteral("duplicate_on_x_") + name);
}

// A click of the X server's pointer where the widget's middle is on the screen.
void click(QWidget *widget)
{
    const QPoint at = widget->mapToGlobal(widget->rect().center());
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                                           QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
    QVERIFY(tool.waitForFinished(wait_ms));
}

// The exam of pictures made in the personal database of a fresh home, then
// the main window on that home with the exam open on its Screens tab.
struct x_exam
{
    bw_test::fresh_home home;
    bw_test::program_folder program;
    std::unique_ptr<bw_test::question_answerer> answers;
    std::unique_ptr<bw4editor> window;
    bw_page_content *page = nullptr;
    bw_edit *editor = nullptr;
    bw_connect *database = nullptr;
    QString content_id;
    QStringList pictures;  // each picture's Base64, as the database was given it

    void make()
    {
        bw_connect connection(nullptr, QStringLiteral("<connection_id>local_id</connection_id>"), 0,
                              home.data_folder(), QString());
        QObject::connect(&connection, &bw_connect::data_change_signal, [this](QStringList tables, QStringList records) {
            if (content_id.isEmpty() && tables.value(0) == QLatin1String("content_records"))
                content_id = bw_string(records.first()).get_string(QStringLiteral("bwid"));
        });
        connection.send(QStringLiteral("<cmd>editor_new_content</cmd><new_content><name>Pictures</name><c_type>1</c_type>"
                                       "<cuid>P1</cuid></new_content>"),
                        20000);
        QVERIFY(!content_id.isEmpty());
        QStringList ids;
        for (int s = 0; s < screen_count; ++s) {
            QString objects;
            for (int n = 0; n < pictures_per_screen; ++n) {
                pictures << QString::fromLatin1(noise_png(picture_side, quint32(s * pictures_per_screen + n + 1)).toBase64());
                const QString id = QStringLiteral("bw_object-00000000-0000-0000-%1-%2")
                                       .arg(s, 4, 10, QLatin1Char('0'))
                                       .arg(n, 12, 10, QLatin1Char('0'));
                objects += QStringLiteral("<%1><otype>3</otype><style>1</style><layer>1</layer><position><left>%2</left>"
                                          "<top>%3</top><width>180</width><height>180</height></position><image>%4</image></%1>")
                               .arg(id)
                               .arg(20 + 190 * (n % 3))
                               .arg(20 + 190 * (n / 3))
                               .arg(pictures.last());
            }
            ids << QStringLiteral("screen-road-%1").arg(s);
            connection.content_edit->amend_record(
                QStringLiteral("<bwid>%1</bwid><content_id>%2</content_id><screen_id>Screen %3</screen_id>"
                               "<object_list>%4</object_list>")
                    .arg(ids.last(), content_id)
                    .arg(s + 1, 2, 10, QLatin1Char('0'))
                    .arg(objects));
        }
        bw_string record(connection.content_records->get_record(content_id));
        record.set(QStringLiteral("screen_list"), ids.join(QLatin1Char(',')));
        connection.content_records->amend_record(record.text);
    }

    void open()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        home.create_editor_log();
        make();
        if (QTest::currentTestFailed())
            return;
        program.write(QStringLiteral("ports.txt"),
                      QStringLiteral("<local_server_port>%1</local_server_port><local_preview_port>%2</local_preview_port>")
                          .arg(bw_test::free_port())
                          .arg(bw_test::free_port())
                          .toUtf8());
        // The first start's offer of a station connection is turned down.
        answers = std::make_unique<bw_test::question_answerer>(QMessageBox::No);
        window = std::make_unique<bw4editor>(nullptr, Qt::Window, home.data_folder(), QRect(QPoint(), screen_size));
        window->quit_application = [] {};
        window->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), wait_ms));
        QTRY_VERIFY_WITH_TIMEOUT(window->width() >= screen_size.width() - 10, wait_ms);
        bw_dock *dock = window->docks.value(0);
        QVERIFY(dock);
        for (bw_connect *c : window->connections)
            if (c->database_cache.personal_database)
                database = c;
        QVERIFY(database);
        dock->view_list->setCurrentIndex(dock->view_list->findData(QStringLiteral("page_content")));
        page = dock->content_page;
        QVERIFY(page);
        page->find_name.line_edit->setText(QStringLiteral("Pictures"));
        page->find_content_slot();
        QTRY_VERIFY_WITH_TIMEOUT(page->found_content_table->has_row_button(0), wait_ms);
        QVERIFY(bw_test::click_row_button(page->found_content_table, 0, 6));
        QTRY_VERIFY_WITH_TIMEOUT(page->content_tabs->isTabEnabled(3), wait_ms);
        page->content_tabs->setCurrentIndex(3);
        editor = page->editor;
        QVERIFY(editor && editor->tree);
        QTRY_VERIFY_WITH_TIMEOUT(editor->tree->topLevelItemCount() > 0
                                     && editor->tree->topLevelItem(0)->childCount() == screen_count,
                                 wait_ms);
        QTreeWidgetItem *top = editor->tree->topLevelItem(0);
        editor->tree->setCurrentItem(top->child(0));
        for (int i = 0; i < top->childCount(); ++i)
            top->child(i)->setSelected(true);
        QTRY_VERIFY_WITH_TIMEOUT(editor->shown_screen(), wait_ms);
    }

    bw_progress_window *progress() const { return window->docks.value(0)->progress_window; }

    // The Screen menu's entry, as the author chooses it.
    void duplicate()
    {
        QVERIFY(editor->screen_button && editor->screen_button->menu());
        QAction *entry = nullptr;
        for (QAction *action : editor->screen_button->menu()->actions())
            if (action->text() == editor->settings.get_string(QStringLiteral("ob_screen.duplicate")))
                entry = action;
        QVERIFY(entry);
        entry->trigger();
    }

    int screens_in_tree() const { return editor->tree->topLevelItem(0)->childCount(); }

    // The screens the database's exam lists, and each screen's pictures there.
    QStringList listed() const
    {
        return bw_string(database->content_records->get_record(content_id)).get_string(QStringLiteral("screen_list"))
            .split(QLatin1Char(','), Qt::SkipEmptyParts);
    }
};

}  // namespace

class test_road_duplicate_on_x : public QObject
{
    Q_OBJECT

private slots:
    void a_duplicate_of_sixteen_screens_of_pictures_shows_its_progress();
    void a_duplicate_stopped_from_its_window_makes_no_more_screens();

private:
    void whole_copy_on_x();
    void stopped_copy_on_x();
};

void test_road_duplicate_on_x::a_duplicate_of_sixteen_screens_of_pictures_shows_its_progress()
{
    bw_test::run_case_on_x(QStringLiteral("whole_copy"), screen_size, [this] { whole_copy_on_x(); });
}

void test_road_duplicate_on_x::a_duplicate_stopped_from_its_window_makes_no_more_screens()
{
    bw_test::run_case_on_x(QStringLiteral("stopped_copy"), screen_size, [this] { stopped_copy_on_x(); });
}

void test_road_duplicate_on_x::whole_copy_on_x()
{
    x_exam f;
    f.open();
    if (QTest::currentTestFailed())
        return;
    picture(QStringLiteral("exam_open"));
    stall_watch watch;
    int highest = 0;
    bool pictured = false;
    QTimer look;
    look.setInterval(1);
    QObject::connect(&look, &QTimer::timeout, [&] {
        bw_progress_window *window = f.progress();
        if (!window || !window->isVisible())
            return;
        highest = std::max(highest, window->bar->value());
        if (!pictured && window->bar->value() >= screen_count / 2) {
            pictured = true;
            picture(QStringLiteral("progress"));
        }
    });
    look.start();
    watch.start();
    f.duplicate();
    QTRY_VERIFY_WITH_TIMEOUT(!f.editor->screen_copy.running && f.screens_in_tree() == 2 * screen_count, wait_ms);
    const double work_ms = watch.stop();
    look.stop();
    picture(QStringLiteral("copied"));
    qInfo("duplicate of %d screens: %.0f ms of work, the longest stall %.0f ms", screen_count, work_ms, watch.longest_ms);
    // The window showed the copy moving, and went when it was done.
    QVERIFY2(highest >= screen_count / 2, qPrintable(QString::number(highest)));
    QTRY_VERIFY_WITH_TIMEOUT(!f.progress()->isVisible(), wait_ms);
    // The window answered between the screens: no stretch of work held it
    // for half the copy. A screen's own step is a sixteenth of the copy
    // quiet, but beside another build's tests one step may take three or
    // four times another's processor time (the memory they share is
    // slower), so the bound leaves room for that; a copy made in one
    // stretch, or most of it in one, still fails it.
    QVERIFY2(watch.longest_ms * 2 < work_ms,
             qPrintable(QStringLiteral("%1 of %2 ms").arg(watch.longest_ms).arg(work_ms)));
    // Every copy is in the database, listed, its pictures as they were.
    QTRY_COMPARE_WITH_TIMEOUT(f.listed().size(), 2 * screen_count, wait_ms);
    for (int s = 0; s < screen_count; ++s) {
        const QString copy = f.listed().at(screen_count + s);
        QVERIFY(!copy.startsWith(QStringLiteral("screen-road-")));
        QCOMPARE(images_in(f.database->content_edit->get_record(copy)),
                 f.pictures.mid(s * pictures_per_screen, pictures_per_screen));
    }
    f.window->close();
}

void test_road_duplicate_on_x::stopped_copy_on_x()
{
    x_exam f;
    f.open();
    if (QTest::currentTestFailed())
        return;
    f.duplicate();
    // The copy's turns are driven from here, two of them, so that the click
    // lands between two screens however busy the machine is.
    for (int turn = 0; turn < 2; ++turn) {
        f.editor->screen_copy.step.stop();
        f.editor->copy_next_screen();
    }
    f.editor->screen_copy.step.stop();
    QVERIFY(f.editor->screen_copy.running);
    QTRY_VERIFY_WITH_TIMEOUT(f.progress()->isVisible() && f.screens_in_tree() > screen_count, wait_ms);
    picture(QStringLiteral("before_stop"));
    // The click reaches the window while the copy is under way.
    click(f.progress()->stop_button);
    QTRY_VERIFY_WITH_TIMEOUT(!f.editor->screen_copy.running, wait_ms);
    QVERIFY(!f.progress()->isVisible());
    // The exam lists its screens and the copies sent, each in the tree once
    // the database's word of it has come; nothing more comes.
    QTRY_VERIFY_WITH_TIMEOUT(f.listed().size() > screen_count && f.screens_in_tree() == f.listed().size(), wait_ms);
    const int made = f.screens_in_tree() - screen_count;
    qInfo("stopped after %d of %d copies", made, screen_count);
    QVERIFY2(made < screen_count, qPrintable(QString::number(made)));
    QCOMPARE(f.database->content_edit->get_record(f.listed().constLast()).isEmpty(), false);
    picture(QStringLiteral("stopped"));
    f.window->close();
}

BW_TEST_MAIN(test_road_duplicate_on_x)
#include "test_road_duplicate_on_x.moc"

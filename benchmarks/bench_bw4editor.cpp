// The whole editor, as a user starts and uses it, on the shipped data:
// - start_fresh / start_ten_stations: the main window built with every page of
//   its dock and shown, on a new profile and on one that keeps ten stations;
//   the window's widgets and the process's memory are counters;
// - open_exam: an exam of 100 screens (--screens=N for another number) of four
//   objects each shown in the exam editor, from the personal database;
// - preview_build: the build program run for a preview of all its screens,
//   until the pages are in the editor, and copy_output: the same files only
//   written to a folder, for the ratio of the two;
// - idle_cpu: the share of one core the window takes while logged on to a
//   live stand-in station and left alone (--idle-seconds=N, 30 by default).
#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "bw4editor/connection/bw_connect.h"
#include "bw4editor/pages/content/bw_page_content.h"
#include "bw4editor/scene/bw_screen.h"
#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw_bench.h"
#include "bw_test.h"
#include "bw_test_questions.h"
#include "bw_test_station.h"

namespace {

int screen_count = 100;
int idle_seconds = 30;
const QRect screen_rect(0, 0, 1600, 1000);

// Opens http addresses for the editor without a browser.
class url_sink : public QObject
{
    Q_OBJECT

public slots:
    void open(const QUrl &) {}
};

void turn_events(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

template <typename F> bool wait_for(F done, int limit_ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limit_ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Resident memory of the process, in KiB.
double resident_kib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble();
    return 0;
}

double cpu_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A program folder whose ports are free, so the preview can listen.
void free_ports(const bw_test::program_folder &program)
{
    program.write(QStringLiteral("ports.txt"),
                  QStringLiteral("<local_server_port>%1</local_server_port><local_preview_port>%2</local_preview_port>")
                      .arg(bw_test::free_port())
                      .arg(bw_test::free_port())
                      .toUtf8());
}

std::unique_ptr<bw4editor> open_window(const bw_test::fresh_home &home)
{
    std::unique_ptr<bw4editor> window(new bw4editor(nullptr, Qt::Window, home.data_folder(), screen_rect));
    window->quit_application = [] {};
    window->resize(1500, 950);
    window->show();
    QCoreApplication::processEvents();
    return window;
}

void start(benchmark::State &state, int stations)
{
    double widgets = 0, memory = 0, grown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bw_test::fresh_home home;
        if (stations > 0) {
            QString list;
            for (int n = 0; n < stations; ++n)
                list += QStringLiteral("<connection><connection_id>id-%1</connection_id><connection_name>Station %1"
                                       "</connection_name><auto_log_on>0</auto_log_on><address>127.0.0.1</address>"
                                       "<port>1</port><username>admin</username></connection>\n")
                            .arg(n);
            bw_test::write_file(home.data_folder() + QStringLiteral("configuration.bwc"),
                                bw_test::encipher(QStringLiteral("<db_connections>\n") + list
                                                  + QStringLiteral("</db_connections><do_not_check_for_updates>1"
                                                                   "</do_not_check_for_updates>")));
        }
        const double before = resident_kib();
        state.ResumeTiming();
        std::unique_ptr<bw4editor> window = open_window(home);
        state.PauseTiming();
        memory = resident_kib();
        grown = memory - before;
        widgets = double(window->findChildren<QWidget *>().size());
        bw_dock *dock = window->docks.value(0);
        if (!dock || !dock->home_page || !dock->content_page || !dock->users_page || !dock->database_page)
            state.SkipWithError("a page was not built");
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["widgets"] = widgets;
    // The process's whole resident memory with the window shown, and what the
    // window added to it (the first window's figure: later ones reuse freed memory).
    state.counters["rss_kib"] = memory;
    state.counters["grew_kib"] = grown;
}

void start_fresh(benchmark::State &state)
{
    start(state, 0);
}

void start_ten_stations(benchmark::State &state)
{
    start(state, 10);
}

// One personal database holding an exam of screen_count screens, each with a
// text, a button, a field and a menu, made once for the exam benchmarks.
class exam_database
{
public:
    bw_test::fresh_home home;
    bw_test::program_folder program;
    QString content_id;

    exam_database()
    {
        free_ports(program);
        home.create_editor_log();
        bw_connect connection(nullptr, QStringLiteral("<connection_id>local_id</connection_id>"), 0, home.data_folder(),
                              QString());
        QObject::connect(&connection, &bw_connect::data_change_signal, [this](QStringList tables, QStringList records) {
            if (content_id.isEmpty() && tables.value(0) == QLatin1String("content_records"))
                content_id = bw_string(records.first()).get_string(QStringLiteral("bwid"));
        });
        connection.send(QStringLiteral("<cmd>editor_new_content</cmd><new_content><name>Long exam</name><c_type>1</c_type>"
                                       "<options_and_buttons><finish_button>1</finish_button></options_and_buttons>"
                                       "<first_bw_screen><screen_id>001</screen_id></first_bw_screen></new_content>"),
                        20000);
        // The screen the new exam came with, and the rest made here.
        bw_string record(connection.content_records->get_record(content_id));
        QStringList screens{record.get_string(QStringLiteral("screen_list"))};
        for (int s = 1; s < screen_count; ++s) {
            const QString screen = QStringLiteral("screen-bench-%1").arg(s);
            QString objects;
            const auto object = [&](int n, const QString &fields) {
                const QString id = QStringLiteral("bw_object-00000000-0000-0000-%1-%2")
                                       .arg(s, 4, 10, QLatin1Char('0'))
                                       .arg(n, 12, 10, QLatin1Char('0'));
                objects += QLatin1Char('<') + id + QLatin1Char('>') + fields + QStringLiteral("</") + id + QLatin1Char('>');
            };
            object(1, QStringLiteral("<otype>1</otype><position><left>40</left><top>40</top><width>400</width><height>40</height>"
                                     "</position><layer>1</layer><bwml>0<bws>0<bws>Question %1 of the long exam</bwml>")
                          .arg(s + 1));
            object(2, QStringLiteral("<otype>4</otype><position><left>40</left><top>120</top><width>100</width><height>32</height>"
                                     "</position><layer>1</layer><style>0</style><mark_if_selected>100</mark_if_selected>"
                                     "<mark_if_not_selected>0</mark_if_not_selected>"));
            object(3, QStringLiteral("<otype>8</otype><position><left>40</left><top>200</top><width>180</width><height>26</height>"
                                     "</position><layer>1</layer><field_type>0</field_type><marks_array>answer<q3m>100"
                                     "</marks_array><mark_if_not_selected>0</mark_if_not_selected>"));
            object(4, QStringLiteral("<otype>7</otype><position><left>40</left><top>260</top><width>180</width><height>26</height>"
                                     "</position><layer>1</layer><marks_array>First<q3m>100<b6w>Second<q3m>0</marks_array>"
                                     "<mark_if_not_selected>0</mark_if_not_selected>"));
            connection.content_edit->amend_record(QStringLiteral("<bwid>%1</bwid><content_id>%2</content_id><screen_id>%3"
                                                                 "</screen_id><object_list>%4</object_list>")
                                                      .arg(screen, content_id)
                                                      .arg(s + 1, 3, 10, QLatin1Char('0'))
                                                      .arg(objects));
            screens << screen;
        }
        record.set(QStringLiteral("screen_list"), screens.join(QLatin1Char(',')));
        connection.content_records->amend_record(record.text);
    }
};

exam_database *exam = nullptr;

// The main window on the exam's database, its content page showing the exam.
struct exam_window
{
    std::unique_ptr<bw4editor> window;
    bw_page_content *page = nullptr;
    QString record;

    exam_window()
    {
        window = open_window(exam->home);
        bw_dock *dock = window->docks.value(0);
        dock->view_list->setCurrentIndex(dock->view_list->findData(QStringLiteral("page_content")));
        page = dock->content_page;
        for (bw_connect *c : window->connections)
            if (c->database_cache.personal_database)
                record = c->content_records->get_record(exam->content_id);
        // Found and opened once as the user does; each run then shows it again.
        page->find_name.line_edit->setText(QStringLiteral("Long exam"));
        page->find_content_slot();
        if (auto *view = qobject_cast<QAbstractButton *>(page->found_content_table->cellWidget(0, 6)))
            view->click();
        page->content_tabs->setCurrentIndex(3);
    }

    bool open()
    {
        page->editor->display_versions_and_questions(record);
        QTreeWidget *tree = page->editor->tree;
        if (!tree || tree->topLevelItemCount() == 0 || tree->topLevelItem(0)->childCount() != screen_count)
            return false;
        tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        QCoreApplication::processEvents();
        return page->editor->shown_screen() != nullptr;
    }
};

void open_exam(benchmark::State &state)
{
    exam_window shown;
    for (auto _ : state) {
        if (!shown.open())
            state.SkipWithError("the exam did not open");
    }
    state.counters["screens"] = screen_count;
}

// The pages of the last preview build, kept for the copy benchmark.
QList<QByteArray> built_files;
QStringList built_names;

void preview_build(benchmark::State &state)
{
    exam_window shown;
    if (!shown.open()) {
        state.SkipWithError("the exam did not open");
        return;
    }
    url_sink sink;
    bw_test::question_answerer answers(QMessageBox::Yes);
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &sink, "open");
    bw_edit *editor = shown.page->editor;
    double pages_ms = 0;
    for (auto _ : state) {
        editor->build_state.file_names.clear();
        QElapsedTimer clock;
        clock.start();
        // All screens, in the default browser, as the publish menu asks.
        QMetaObject::invokeMethod(editor, "publish_slot", Q_ARG(QString, QString()), Q_ARG(int, 3));
        // When the pages arrive, and when the build program has ended.
        if (!wait_for([&] { return !editor->build_state.file_names.isEmpty(); }, 120000)
            || (pages_ms = double(clock.elapsed()), false)
            || !wait_for([&] { return !editor->build_state.build_process; }, 120000)) {
            state.SkipWithError("the build did not finish");
            break;
        }
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    built_names = editor->build_state.file_names;
    built_files = editor->build_state.file_contents;
    qint64 bytes = 0;
    for (const QByteArray &file : std::as_const(built_files))
        bytes += file.size();
    state.counters["files"] = double(built_names.size());
    state.counters["pages_ms"] = pages_ms;
    state.counters["bytes"] = double(bytes);
}

void copy_output(benchmark::State &state)
{
    if (built_names.isEmpty()) {
        state.SkipWithError("no preview was built");
        return;
    }
    for (auto _ : state) {
        QTemporaryDir out;
        for (int i = 0; i < built_names.size(); ++i) {
            const QString path = out.path() + built_names.at(i);
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(built_files.at(i)) != built_files.at(i).size())
                state.SkipWithError("a file was not written");
        }
    }
}

void idle_cpu(benchmark::State &state)
{
    bw_test::station station;
    if (!station.started()) {
        state.SkipWithError("the stand-in station did not start");
        return;
    }
    bw_test::fresh_home home;
    bw_test::program_folder program;
    free_ports(program);
    bw_test::write_file(home.data_folder() + QStringLiteral("configuration.bwc"),
                        bw_test::encipher(QStringLiteral("<db_connections>\n<connection><connection_id>id-st</connection_id>"
                                                         "<connection_name>Stand-in</connection_name>"
                                                         "<auto_log_on>0</auto_log_on><address>127.0.0.1</address>"
                                                         "<port>%1</port><username>admin</username>"
                                                         "<password>secret</password></connection>\n</db_connections>"
                                                         "<do_not_check_for_updates>1</do_not_check_for_updates>")
                                              .arg(station.port())));
    std::unique_ptr<bw4editor> window = open_window(home);
    bw_connect *connection = nullptr;
    for (bw_connect *c : window->connections)
        if (!c->database_cache.personal_database)
            connection = c;
    if (!connection || !wait_for([&] { return connection->state == cs_connected && !connection->sync_running; }, 30000)) {
        state.SkipWithError("the station was not logged on");
        return;
    }
    double share = 0;
    for (auto _ : state) {
        const double before = cpu_seconds();
        turn_events(idle_seconds * 1000);
        const double used = cpu_seconds() - before;
        state.SetIterationTime(used);
        share = used / idle_seconds;
    }
    state.counters["cpu_percent"] = share * 100;
    state.counters["still_logged_on"] = connection->state == cs_connected ? 1 : 0;
}

BENCHMARK(start_fresh)->Unit(benchmark::kMillisecond);
BENCHMARK(start_ten_stations)->Unit(benchmark::kMillisecond);
BENCHMARK(open_exam)->Unit(benchmark::kMillisecond);
BENCHMARK(preview_build)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(copy_output)->Unit(benchmark::kMillisecond);
BENCHMARK(idle_cpu)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
}  // namespace

int main(int argc, char **argv)
{
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    QApplication app(argc, argv);
    std::vector<char *> arguments;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--screens=", 10) == 0)
            screen_count = std::max(1, std::atoi(argv[i] + 10));
        else if (std::strncmp(argv[i], "--idle-seconds=", 15) == 0)
            idle_seconds = std::max(1, std::atoi(argv[i] + 15));
        else
            arguments.push_back(argv[i]);
    }
    // A question nobody answers would hold the run until ctest's time-out:
    // each one is answered No, and named at the end.
    bw_test::question_answerer unexpected(QMessageBox::No);
    exam_database database;
    exam = &database;
    int count = int(arguments.size());
    const int result = bw_run_benchmarks(count, arguments.data(),
                                         {{"preview build over copying its files", "preview_build/iterations:3", "copy_output"}});
    for (const bw_question::s_question &question : std::as_const(unexpected.asked))
        std::fprintf(stderr, "Question answered No: %s\n", qPrintable(question.text));
    return result;
}

#include "bench_bw4editor.moc"

// The whole editor, as a user starts and uses it, on the shipped data:
// - start_program_fresh / start_program_again: the editor program started on
//   an X server of the benchmark's own, to the first paint of its main
//   window, on a new profile and on one it has started on before (the
//   program's CPU time to then is a counter); start_program_silent_keyring:
//   again, with a stored connection, on a session bus whose keyring never
//   answers (aim: as quick as without one, at most 0.5 s);
// - start_fresh / start_ten_stations: the main window built with the pages
//   its first view needs and shown, on a new profile and on one that keeps ten stations;
//   the window's widgets and the process's memory are counters;
// - open_exam: an exam of 100 screens (--screens=N for another number) of four
//   objects each shown in the exam editor, from the personal database;
// - preview_build: the build program run for a preview of all its screens,
//   until the pages are in the editor (each side's CPU time a counter), and
//   copy_output: the same files only written to a folder, for the ratio of the
//   two (of wall times: the preview waits on the event loop for the build
//   program, whose work is not the editor's CPU time);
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
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <poll.h>
#include <sys/resource.h>
#include <sys/uio.h>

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
#include "bw_test_rows.h"
#include "bw_test_questions.h"
#include "bw_test_silent_keyring.h"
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

// The CPU time of the programs this process started and has seen end.
double ended_children_cpu_seconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The CPU time the threads of a running process have had, in milliseconds.
double process_cpu_ms(qint64 pid)
{
    double ns = 0;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile times(tasks + QLatin1Char('/') + task + QStringLiteral("/schedstat"));
        if (times.open(QIODevice::ReadOnly))
            ns += times.readAll().split(' ').value(0).toDouble();
    }
    return ns / 1e6;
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
        // The pages of the first view; the others wait until they are offered or shown.
        const bool built = dock && dock->home_page && dock->help_page;
        window.reset();
        QCoreApplication::processEvents();
        if (!built) {
            state.SkipWithError("a page was not built");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["widgets"] = widgets;
    // The process's whole resident memory with the window shown, and what the
    // window added to it (the first window's figure: later ones reuse freed memory).
    state.counters["rss_kib"] = memory;
    state.counters["grew_kib"] = grown;
}

// An X server of the benchmark's own, and a watch on it that tells when the
// first top-level window of the normal kind is drawn into: the damage
// extension reports the first drawing into each window as the program
// creates it.
class x_watch
{
public:
    QProcess server;
    QString display;
    xcb_connection_t *x = nullptr;
    xcb_window_t root = 0;
    quint8 damage_opcode = 0;
    quint8 damage_event = 0;
    xcb_atom_t type_atom = 0, normal_atom = 0;

    bool start()
    {
        server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                             QStringLiteral("0"), QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                                             QStringLiteral("tcp")});
        if (!bw_bench_wait_for([&] { return server.canReadLine() || server.state() == QProcess::NotRunning; }, 20000)
            || !server.canReadLine())
            return false;
        display = QLatin1Char(':') + QString::fromLatin1(server.readLine().trimmed());
        x = xcb_connect(display.toLatin1().constData(), nullptr);
        if (!x || xcb_connection_has_error(x))
            return false;
        root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
        const QByteArray name("DAMAGE");
        xcb_query_extension_reply_t *extension =
            xcb_query_extension_reply(x, xcb_query_extension(x, quint16(name.size()), name.constData()), nullptr);
        const bool present = extension && extension->present;
        if (present) {
            damage_opcode = extension->major_opcode;
            damage_event = extension->first_event;
        }
        free(extension);
        type_atom = atom("_NET_WM_WINDOW_TYPE");
        normal_atom = atom("_NET_WM_WINDOW_TYPE_NORMAL");
        // The extension answers a client once it has said its version: 1.1.
        const quint32 version[3] = {quint32(damage_opcode) | 0u << 8 | 3u << 16, 1, 1};
        if (!present || !request(version, sizeof version, false))
            return false;
        const quint32 mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(x);
        return true;
    }

    ~x_watch()
    {
        if (x)
            xcb_disconnect(x);
        if (server.state() != QProcess::NotRunning) {
            server.terminate();
            if (!server.waitForFinished(5000)) {
                server.kill();
                server.waitForFinished(5000);
            }
        }
    }

    // Waits for the first drawing into a normal top-level window; false when
    // none comes in the time or the program ends.
    bool wait_for_first_paint(const QProcess &program, int limit_ms)
    {
        QElapsedTimer clock;
        clock.start();
        pollfd watched{xcb_get_file_descriptor(x), POLLIN, 0};
        while (clock.elapsed() < limit_ms && program.state() != QProcess::NotRunning) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(x)) {
                const quint8 kind = event->response_type & 0x7f;
                bool painted = false;
                if (kind == XCB_CREATE_NOTIFY) {
                    // Reports the first drawing into the window, once.
                    const auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
                    const quint32 damage[4] = {quint32(damage_opcode) | 1u << 8 | 4u << 16, xcb_generate_id(x),
                                               created->window, 3};
                    request(damage, sizeof damage, true);
                } else if (kind == damage_event) {
                    // The drawable follows the event's code, level and sequence number.
                    quint32 drawable = 0;
                    std::memcpy(&drawable, reinterpret_cast<const char *>(event) + 4, 4);
                    painted = is_normal(drawable);
                }
                free(event);
                if (painted)
                    return true;
            }
            if (xcb_connection_has_error(x))
                return false;
            poll(&watched, 1, 5);
        }
        return false;
    }

private:
    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, quint16(std::strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : 0;
        free(reply);
        return found;
    }

    bool is_normal(xcb_window_t window)
    {
        xcb_get_property_reply_t *reply =
            xcb_get_property_reply(x, xcb_get_property(x, 0, window, type_atom, XCB_ATOM_ATOM, 0, 8), nullptr);
        // The kinds come most wanted first: a splash screen says normal after its own.
        bool normal = false;
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
            normal = *static_cast<const xcb_atom_t *>(xcb_get_property_value(reply)) == normal_atom;
        free(reply);
        return normal;
    }

    // A request of the extension, whole in its words (the first holds the
    // opcodes and the length); one that has a reply is waited for.
    bool request(const quint32 *words, size_t bytes, bool no_reply)
    {
        // The library may use the two places before the request's own.
        iovec parts[3] = {{}, {}, {const_cast<quint32 *>(words), bytes}};
        const xcb_protocol_request_t about{1, nullptr, 0, quint8(no_reply ? 1 : 0)};
        const unsigned int sequence =
            xcb_send_request(x, XCB_REQUEST_RAW | (no_reply ? 0 : XCB_REQUEST_CHECKED), parts + 2, &about);
        xcb_flush(x);
        if (no_reply)
            return sequence != 0;
        xcb_generic_error_t *error = nullptr;
        void *reply = xcb_wait_for_reply(x, sequence, &error);
        const bool ok = reply && !error;
        free(reply);
        free(error);
        return ok;
    }
};

// Copied beside its own data files, whose ports are free, so that an editor
// another program runs does not take it for a second copy of itself. Again:
// on a profile the program has started on once before, as a user starts it
// every day; else on a new one, whose personal database the start makes.
void start_program(benchmark::State &state, bool again, bool silent_keyring = false)
{
    x_watch watch;
    if (!watch.start()) {
        state.SkipWithError("no X server with the damage extension");
        return;
    }
    bw_test::program_folder program;
    free_ports(program);
    const QString editor = program.path() + QStringLiteral("/bw4editor");
    QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/bw4editor"), editor);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), watch.display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    std::unique_ptr<bw_test::silent_keyring> keyring;
    if (silent_keyring) {
        keyring = std::make_unique<bw_test::silent_keyring>();
        if (keyring->address.isEmpty()) {
            state.SkipWithError("no D-Bus session bus");
            return;
        }
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), keyring->address);
    }
    // Started, to its first paint; its CPU time until then, in milliseconds.
    const auto run = [&](double &cpu_ms) {
        QProcess started;
        started.setProcessEnvironment(environment);
        started.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        started.start(editor, {});
        const bool painted = watch.wait_for_first_paint(started, 60000);
        cpu_ms = process_cpu_ms(started.processId());
        started.kill();
        started.waitForFinished(10000);
        return painted;
    };
    double cpu_ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bw_test::fresh_home home;
        environment.insert(QStringLiteral("HOME"), home.path());
        // A stored connection, whose password the start asks the keyring for.
        if (silent_keyring) {
            QDir().mkpath(home.data_folder());
            QFile configuration(home.data_folder() + QStringLiteral("configuration.bwc"));
            if (configuration.open(QIODevice::WriteOnly))
                configuration.write(bw_test::encipher(QStringLiteral(
                    "<db_connections>\n<connection><connection_id>id-a</connection_id><connection_name>a"
                    "</connection_name><address>a.example</address></connection>\n</db_connections>"
                    "<do_not_check_for_updates>1</do_not_check_for_updates>")));
        }
        if (again && !run(cpu_ms)) {
            state.SkipWithError("the main window was not painted");
            break;
        }
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        const bool painted = run(cpu_ms);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (!painted) {
            state.SkipWithError("the main window was not painted");
            break;
        }
    }
    state.counters["cpu_ms"] = cpu_ms;
}

void start_program_fresh(benchmark::State &state)
{
    start_program(state, false);
}

void start_program_again(benchmark::State &state)
{
    start_program(state, true);
}

// On a session bus whose keyring never answers, with a stored connection.
void start_program_silent_keyring(benchmark::State &state)
{
    start_program(state, true, true);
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
        bw_test::click_row_button(page->found_content_table, 0, 6);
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
    // Each side's CPU time: the editor's (this process), the build program's.
    const double editor_before = cpu_seconds(), build_before = ended_children_cpu_seconds();
    for (auto _ : state) {
        editor->build_state.file_names.clear();
        QElapsedTimer clock;
        clock.start();
        // All screens, in the default browser, as the publish menu asks.
        QMetaObject::invokeMethod(editor, "publish_slot", Q_ARG(QString, QString()), Q_ARG(int, 3));
        // When the pages arrive, and when the build program has ended.
        if (!bw_bench_wait_for([&] { return !editor->build_state.file_names.isEmpty(); }, 120000)
            || (pages_ms = double(clock.elapsed()), false)
            || !bw_bench_wait_for([&] { return !editor->build_state.build_process; }, 120000)) {
            state.SkipWithError("the build did not finish");
            break;
        }
    }
    const double builds = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["editor_cpu_ms"] = (cpu_seconds() - editor_before) * 1000 / builds;
    state.counters["build_cpu_ms"] = (ended_children_cpu_seconds() - build_before) * 1000 / builds;
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    built_names = editor->build_state.file_names;
    built_files.clear();
    for (const QString &name : std::as_const(built_names))
        built_files << editor->page_bytes(name);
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
    if (!connection || !bw_bench_wait_for([&] { return connection->state == cs_connected && !connection->sync_running; }, 30000)) {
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

BENCHMARK(start_program_fresh)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(start_program_again)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(start_program_silent_keyring)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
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
                                         {{"preview build over copying its files", "preview_build/iterations:3", "copy_output", 0, true}});
    for (const bw_question::s_question &question : std::as_const(unexpected.asked))
        std::fprintf(stderr, "Question answered No: %s\n", qPrintable(question.text));
    return result;
}

#include "bench_bw4editor.moc"

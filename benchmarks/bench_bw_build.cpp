// An exam of any size built by the installed build program, for a preview, an
// export and a publication to the stand-in station, and what each program
// holds at its most meanwhile:
// - the exam: --screens=N screens (100), each holding one picture of about
//   --picture-kb=K kilobytes of noise (3000), kept at its own size, so that
//   its bytes travel whole to the build and back as a built file;
// - for each kind of build, counters in MB: the exam's pictures, the largest
//   one, the editor's resident memory with the exam open, the editor's peak
//   during the build above that and what it still holds above it after the
//   build, and the build program's peak.
// Neither peak should grow with the exam's pictures together, only with the
// largest one. ctest runs it small; the full size by hand:
//   build/bin/bench_bw_build --screens=100 --picture-kb=3000
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>

#include "bw4editor/connection/bw_connect.h"
#include "bw4editor/exam_editor/bw_edit.h"
#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "bw_bench.h"
#include "bw_test.h"
#include "bw_test_pictures.h"
#include "bw_test_questions.h"
#include "bw_test_station.h"
#include "edit_fixture.h"

namespace {

int screen_count = 100;
int picture_kb = 3000;
const int build_wait_ms = 30 * 60 * 1000;
const double mb = 1000.0 * 1000.0;

class url_sink : public QObject
{
    Q_OBJECT

public slots:
    void open(const QUrl &) {}
};

QString object_id(int screen)
{
    return QStringLiteral("bw_object-%1-2222-3333-4444-555555555555").arg(screen, 8, 10, QLatin1Char('0'));
}

// The exam in a content-edit table, opened in an exam editor of the shipped
// interface texts, which builds with the installed build program.
struct s_exam
{
    bw_test::fresh_home home;
    std::unique_ptr<edit_fixture::table> table;
    std::unique_ptr<bw_edit> editor;
    qint64 picture_bytes = 0;
    qint64 largest = 0;
    QString first_screen;

    bool open()
    {
        home.create_editor_log();
        QFile file(bw_test::built_program_folder() + QStringLiteral("/specification.bwc"));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // The preview listens on a port of its own, as the tests' do.
        const QString specification = bw_test::decipher(file.readAll()) + QStringLiteral("<local_preview_port>")
                                      + QString::number(bw_test::free_port()) + QStringLiteral("</local_preview_port>");
        QStringList records;
        QStringList ids;
        QList<QByteArray> pictures;
        for (int k = 0; k < 4; ++k)
            pictures << bw_test::noise_png(bw_test::noise_side(picture_kb), quint32(k + 1));
        for (int n = 0; n < screen_count; ++n) {
            const QByteArray &picture = pictures.at(n % pictures.size());
            picture_bytes += picture.size();
            largest = std::max<qint64>(largest, picture.size());
            ids << QStringLiteral("s%1").arg(n);
            const QString id = object_id(n);
            records << edit_fixture::screen(ids.last(), QStringLiteral("c1"), QStringLiteral("Screen %1").arg(n + 1), QString(),
                                            QLatin1Char('<') + id + QStringLiteral("><otype>3</otype><style>0</style><position><left>10</left>"
                                                                                   "<top>10</top><width>200</width><height>150</height></position><image>")
                                                + QString::fromLatin1(picture.toBase64()) + QStringLiteral("</image></") + id
                                                + QLatin1Char('>'));
        }
        first_screen = ids.first();
        table = std::make_unique<edit_fixture::table>(records);
        editor = std::make_unique<bw_edit>(nullptr, specification, QString());
        editor->data_path = table->dir.path() + QStringLiteral("/db/");
        edit_fixture::load(*editor, table->store, {QStringLiteral("c1")});
        editor->display_versions_and_questions(edit_fixture::content(QStringLiteral("c1"), ids.join(QLatin1Char(','))));
        editor->build_state.program_folder = bw_test::built_program_folder();
        QObject::connect(editor.get(), &bw_edit::check_for_content_save, editor.get(), [this](bool) { editor->publish(); });
        return editor->find_version(editor->shown_version) != nullptr;
    }
};
s_exam *exam = nullptr;

// Runs one build of the kind until done() holds, watching the build
// program's peak, and sets the counters.
void measure(benchmark::State &state, e_pub type, const std::function<bool()> &done)
{
    bw_edit *editor = exam->editor.get();
    QCoreApplication::processEvents();
    const double before_kb = bw_bench_status_kb(QStringLiteral("self"), "VmRSS:");
    bw_bench_reset_peak();
    double build_peak_kb = 0;
    QString pid;
    const auto watch = [&] {
        if (editor->build_state.build_process && editor->build_state.build_process->processId() > 0)
            pid = QString::number(editor->build_state.build_process->processId());
        if (!pid.isEmpty())
            build_peak_kb = std::max(build_peak_kb, bw_bench_status_kb(pid, "VmHWM:"));
    };
    QElapsedTimer clock;
    clock.start();
    editor->publish(type, exam->first_screen, QString());
    if (!bw_bench_wait_for(done, build_wait_ms, watch)
        || !bw_bench_wait_for([&] { return !editor->build_state.build_process; }, build_wait_ms, watch)) {
        state.SkipWithError("the build did not finish");
        return;
    }
    const double editor_peak_kb = bw_bench_status_kb(QStringLiteral("self"), "VmHWM:");
    QCoreApplication::processEvents();
    const double after_kb = bw_bench_status_kb(QStringLiteral("self"), "VmRSS:");
    state.SetIterationTime(double(clock.elapsed()) / 1000);
    state.counters["exam_pictures_mb"] = double(exam->picture_bytes) / mb;
    state.counters["largest_picture_mb"] = double(exam->largest) / mb;
    state.counters["editor_open_mb"] = before_kb * 1000 / mb;
    state.counters["editor_build_peak_above_open_mb"] = (editor_peak_kb - before_kb) * 1000 / mb;
    // What the editor keeps of the exam's screens once drawn for the build stays after it.
    state.counters["editor_after_above_open_mb"] = (after_kb - before_kb) * 1000 / mb;
    state.counters["build_program_peak_mb"] = build_peak_kb * 1000 / mb;
}

void preview(benchmark::State &state)
{
    for (auto _ : state) {
        exam->editor->build_state.file_names.clear();
        measure(state, ep_all_screens, [] { return !exam->editor->build_state.file_names.isEmpty(); });
    }
}

void export_pages(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir folder;
        bw_dialog_hooks::choose_folder = [&](QWidget *, const QString &, const QString &) { return folder.path(); };
        QString told;
        const QMetaObject::Connection said =
            QObject::connect(exam->editor.get(), &bw_edit::msg_display, [&told](const QString &text) { told = text; });
        measure(state, ep_export, [&told] { return !told.isEmpty(); });
        QObject::disconnect(said);
        bw_dialog_hooks::choose_folder = bw_dialog_hooks::standard_folder;
        if (!QFile::exists(folder.filePath(QStringLiteral("index.html"))))
            state.SkipWithError(qPrintable(QStringLiteral("the export wrote no pages: ") + told));
    }
}

void publication(benchmark::State &state)
{
    bw_test::station station;
    if (!station.started()) {
        state.SkipWithError("the stand-in station did not start");
        return;
    }
    bw_connect connection(nullptr,
                          QStringLiteral("<connection_id>c1</connection_id><connection_name>S</connection_name>"
                                         "<address>127.0.0.1</address><port>%1</port><username>admin</username>"
                                         "<password>secret</password>")
                              .arg(station.port()),
                          3, exam->home.data_folder(), QString());
    bool complete = false;
    bool ready = false;
    QObject::connect(&connection, &bw_connect::data_available_signal, [&](const QString &kind, const QString &) {
        complete = complete || kind == QLatin1String("upload_complete");
        ready = ready || kind == QLatin1String("status_information");
    });
    connection.change_state(cs_connected);
    if (!bw_bench_wait_for([&] { return ready && !connection.sync_running; }, 60000)) {
        state.SkipWithError("the station was not logged on");
        return;
    }
    bw_edit *editor = exam->editor.get();
    editor->live = true;
    editor->content_id = QStringLiteral("c1");
    const QMetaObject::Connection sent =
        QObject::connect(editor, &bw_edit::call_to_connection_signal, &connection, &bw_connect::send);
    for (auto _ : state) {
        complete = false;
        measure(state, ep_publish_preview, [&complete] { return complete; });
        editor->build_state.upload_handed_on = false;
        editor->build_state.pending_settings_message.clear();
        if (editor->build_state.progress_dialog)
            editor->build_state.progress_dialog->deleteLater();
    }
    QObject::disconnect(sent);
    editor->live = false;
}

BENCHMARK(preview)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();
BENCHMARK(export_pages)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();
BENCHMARK(publication)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();
}  // namespace

int main(int argc, char **argv)
{
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    QApplication app(argc, argv);
    std::vector<char *> arguments;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--screens=", 10) == 0)
            screen_count = std::max(1, std::atoi(argv[i] + 10));
        else if (std::strncmp(argv[i], "--picture-kb=", 13) == 0)
            picture_kb = std::max(1, std::atoi(argv[i] + 13));
        else
            arguments.push_back(argv[i]);
    }
    // The publish warnings are answered Yes, as an author who has read them;
    // the preview's address opens no browser.
    bw_test::question_answerer answers(QMessageBox::Yes);
    url_sink sink;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &sink, "open");
    s_exam opened;
    if (!opened.open()) {
        std::fprintf(stderr, "The exam did not open.\n");
        return 1;
    }
    exam = &opened;
    int count = int(arguments.size());
    const int result = bw_run_benchmarks(count, arguments.data(), {});
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    return result;
}

#include "bench_bw_build.moc"

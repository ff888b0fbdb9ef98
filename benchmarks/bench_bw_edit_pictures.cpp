// An exam of screens of pictures in the personal database, as an author
// opens and duplicates it:
// - open_exam: the exam of --screens=N screens (32), each of six pictures of
//   about --picture-kb=K kilobytes of noise (481), opened in the exam editor
//   with its first screen shown, on tables opened afresh as at a start; its
//   counters: the bytes the heap holds then per byte of picture, the
//   resident memory per byte of picture, and the personal table's size on
//   disk per byte of picture;
// - duplicate/N: every screen of an exam of N screens of such pictures (of
//   --duplicate-kb=K kilobytes, 481) duplicated, until the copies are in the
//   table and in the tree; its counter the peak resident memory meanwhile
//   above the exam open, per byte of picture.
// The guard holds the bytes held per byte of picture under its limit, a
// count that does not depend on the machine, and duplicating twice the
// screens at about twice the CPU time: a copy that goes over the whole
// bundle for each screen or each object fails it.
//   build/bin/bench_bw_edit_pictures --screens=32
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTreeWidget>

#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "bw4editor/connection/bw_connect.h"
#include "bw4editor/exam_editor/bw_edit.h"
#include "bw_bench.h"
#include "bw_test.h"
#include "bw_test_pictures.h"
#include "bw_test_questions.h"

namespace {

int screen_count = 32;
int picture_kb = 481;
int duplicate_kb = 481;
const int pictures_per_screen = 6;
// The guard's limit of bytes held per byte of picture with the exam open.
const double held_limit = 2.0;

// The bytes the heap holds now, in every arena and in mapped blocks.
double heap_bytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks) + double(info.hblkhd);
}

// A figure of this process's status, in bytes: VmRSS, VmHWM.
double status_bytes(const char *name)
{
    return bw_bench_status_kb(QStringLiteral("self"), name) * 1024;
}

qint64 folder_bytes(const QString &path)
{
    qint64 bytes = 0;
    for (const QFileInfo &file : QDir(path).entryInfoList(QDir::Files | QDir::Hidden))
        bytes += file.size();
    return bytes;
}

bool copy_folder(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    for (const QFileInfo &entry : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir() ? !copy_folder(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

// An exam of screens of pictures, each picture its own, made once in a
// personal database through the commands the editor sends; later copies of
// the database start from the folder it was made in.
struct s_exam_data
{
    int screens = 0;
    int kb = 0;
    QTemporaryDir folder;
    QString content_id;
    qint64 picture_bytes = 0;
    qint64 table_bytes = 0;

    bool make(int count, int picture_size)
    {
        screens = count;
        kb = picture_size;
        bw_test::fresh_home home;
        bw_connect connection(nullptr, QStringLiteral("<connection_id>local_id</connection_id>"), 0,
                              home.data_folder(), QString());
        QObject::connect(&connection, &bw_connect::data_change_signal, [this](QStringList tables, QStringList records) {
            if (content_id.isEmpty() && tables.value(0) == QLatin1String("content_records"))
                content_id = bw_string(records.first()).get_string(QStringLiteral("bwid"));
        });
        connection.send(QStringLiteral("<cmd>editor_new_content</cmd><new_content><name>Pictures</name><c_type>1</c_type>"
                                       "</new_content>"),
                        20000);
        if (content_id.isEmpty())
            return false;
        QStringList ids;
        for (int s = 0; s < count; ++s) {
            QString objects;
            for (int n = 0; n < pictures_per_screen; ++n) {
                const QByteArray picture = bw_test::noise_png(bw_test::noise_side(kb), quint32(s * pictures_per_screen + n + 1));
                picture_bytes += picture.size();
                const QString id = QStringLiteral("bw_object-00000000-0000-0000-%1-%2")
                                       .arg(s, 4, 10, QLatin1Char('0'))
                                       .arg(n, 12, 10, QLatin1Char('0'));
                objects += QLatin1Char('<') + id
                           + QStringLiteral("><otype>3</otype><style>1</style><layer>1</layer><position><left>%1</left>"
                                            "<top>%2</top><width>120</width><height>120</height></position><image>")
                                 .arg(20 + 130 * (n % 3))
                                 .arg(20 + 130 * (n / 3))
                           + QString::fromLatin1(picture.toBase64()) + QStringLiteral("</image></") + id + QLatin1Char('>');
            }
            ids << QStringLiteral("screen-bench-%1").arg(s);
            connection.send(QStringLiteral("<cmd>editor_c_edit_create_screen</cmd><bwid>%1</bwid><new_screen_data><bwid>%1"
                                           "</bwid><content_id>%2</content_id><screen_id>%3</screen_id><object_list>%4"
                                           "</object_list></new_screen_data>")
                                .arg(ids.last(), content_id)
                                .arg(s + 1, 3, 10, QLatin1Char('0'))
                                .arg(objects),
                            20000);
        }
        connection.send(QStringLiteral("<cmd>editor_content_change</cmd><content0><bwid>%1</bwid><change_list><tag>"
                                       "screen_list</tag></change_list><change_data><screen_list>%2</screen_list>"
                                       "</change_data></content0>")
                            .arg(content_id, ids.join(QLatin1Char(','))),
                        20000);
        connection.content_edit->flush();
        connection.content_records->flush();
        table_bytes = folder_bytes(connection.database_cache.database_folder + QStringLiteral("content_edit"));
        const bool copied = copy_folder(home.path(), folder.path());
        return copied && table_bytes > 0;
    }
};

// The exam opened in an exam editor on its personal database, in a home of
// its own that starts as a copy of the one the exam was made in; the
// editor wired to the database as the content page wires it.
struct s_open_exam
{
    const s_exam_data &data;
    QTemporaryDir copy;
    QByteArray previous_home;
    std::unique_ptr<bw_connect> connection;
    std::unique_ptr<bw_edit> editor;

    explicit s_open_exam(const s_exam_data &data) : data(data)
    {
        previous_home = qgetenv("HOME");
        copy_folder(data.folder.path(), copy.path());
        qputenv("HOME", QFile::encodeName(copy.path()));
    }

    ~s_open_exam()
    {
        editor.reset();
        connection.reset();
        // What the editor let go of goes now, before the next measure.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qputenv("HOME", previous_home);
    }

    bool open(const QString &specification)
    {
        connection = std::make_unique<bw_connect>(nullptr, QStringLiteral("<connection_id>local_id</connection_id>"), 0,
                                                  copy.path() + QStringLiteral("/.Brenwick/"), QString());
        editor = std::make_unique<bw_edit>(nullptr, specification, QString());
        editor->live = false;
        editor->data_path = connection->database_cache.database_folder;
        bw_connect *database = connection.get();
        QObject::connect(editor.get(), &bw_edit::call_to_connection_signal, database,
                         [database](QString message, int timeout) { database->send(message, timeout); });
        bw_edit *raw = editor.get();
        QObject::connect(database, &bw_connect::data_change_signal, raw, [raw](QStringList tables, QStringList records) {
            for (int i = 0; i < tables.size() && i < records.size(); ++i)
                if (tables.at(i) == QLatin1String("content_edit"))
                    raw->update_data(records.at(i));
        });
        editor->update_settings(ut_super_user, QStringLiteral("<bwid>u1</bwid>"), QString(), database->content_edit,
                                {bw_edit_keys::special_template, data.content_id});
        editor->display_versions_and_questions(database->content_records->get_record(data.content_id));

        QTreeWidgetItem *top = editor->tree ? editor->tree->topLevelItem(0) : nullptr;
        if (!top || top->childCount() != data.screens)
            return false;
        editor->tree->setCurrentItem(top->child(0));
        QCoreApplication::processEvents();
        return editor->shown_screen() != nullptr;
    }

    int screens_in_tree() const
    {
        QTreeWidgetItem *top = editor && editor->tree ? editor->tree->topLevelItem(0) : nullptr;
        return top ? top->childCount() : 0;
    }

    // Every screen of the exam duplicated, as the Screen menu's entry does
    // with them all selected, until the copies are in the table's files;
    // false when they did not all come.
    bool duplicate_all()
    {
        QTreeWidgetItem *top = editor->tree->topLevelItem(0);
        for (int i = 0; i < top->childCount(); ++i)
            top->child(i)->setSelected(true);
        const int wanted = 2 * data.screens;
        QMetaObject::invokeMethod(editor.get(), "duplicate_screen", Q_ARG(QString, QString()), Q_ARG(int, 0));
        // The copies written into the table's files now, not a moment later.
        return bw_bench_wait_for([&] { return screens_in_tree() >= wanted; }, 30 * 60 * 1000) && connection->content_edit->flush();
    }
};

QString specification;
std::map<std::pair<int, int>, std::unique_ptr<s_exam_data>> exams;

const s_exam_data *exam_of(int screens, int kb)
{
    std::unique_ptr<s_exam_data> &made = exams[{screens, kb}];
    if (!made) {
        made = std::make_unique<s_exam_data>();
        if (!made->make(screens, kb))
            return nullptr;
    }
    return made.get();
}

// The bytes held per byte of picture once the exam is open, measured in a
// state of its own; negative when it did not open.
double held_per_picture_byte(const s_exam_data &data, double *resident = nullptr)
{
    QCoreApplication::processEvents();
    malloc_trim(0);
    const double heap_before = heap_bytes();
    const double resident_before = status_bytes("VmRSS:");
    s_open_exam exam(data);
    if (!exam.open(specification))
        return -1;
    // What the editor retires after a moment goes before the measure.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    const double held = (heap_bytes() - heap_before) / double(data.picture_bytes);
    if (resident)
        *resident = (status_bytes("VmRSS:") - resident_before) / double(data.picture_bytes);
    return held;
}

void open_exam(benchmark::State &state)
{
    const s_exam_data *data = exam_of(screen_count, picture_kb);
    if (!data) {
        state.SkipWithError("the exam was not made");
        return;
    }
    double held = 0, resident = 0;
    for (auto _ : state) {
        held = held_per_picture_byte(*data, &resident);
        if (held < 0) {
            state.SkipWithError("the exam did not open");
            return;
        }
    }
    state.counters["screens"] = data->screens;
    state.counters["picture_mb"] = double(data->picture_bytes) / 1e6;
    state.counters["held_per_picture_byte"] = held;
    state.counters["resident_per_picture_byte"] = resident;
    state.counters["table_per_picture_byte"] = double(data->table_bytes) / double(data->picture_bytes);
}

void duplicate(benchmark::State &state)
{
    const s_exam_data *data = exam_of(int(state.range(0)), duplicate_kb);
    if (!data) {
        state.SkipWithError("the exam was not made");
        return;
    }
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto exam = std::make_unique<s_open_exam>(*data);
        if (!exam->open(specification)) {
            state.SkipWithError("the exam did not open");
            return;
        }
        const double open_bytes = status_bytes("VmRSS:");
        bw_bench_reset_peak();
        state.ResumeTiming();
        const bool done = exam->duplicate_all();
        state.PauseTiming();
        peak = (status_bytes("VmHWM:") - open_bytes) / double(data->picture_bytes);
        exam.reset();
        state.ResumeTiming();
        if (!done) {
            state.SkipWithError("the copies did not all come");
            return;
        }
    }
    state.counters["peak_above_open_per_picture_byte"] = peak;
}

BENCHMARK(open_exam)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(duplicate)->Arg(4)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    QApplication app(argc, argv);
    std::vector<char *> arguments;
    bool guarding = false;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--screens=", 10) == 0)
            screen_count = std::max(1, std::atoi(argv[i] + 10));
        else if (std::strncmp(argv[i], "--picture-kb=", 13) == 0)
            picture_kb = std::max(1, std::atoi(argv[i] + 13));
        else if (std::strncmp(argv[i], "--duplicate-kb=", 15) == 0)
            duplicate_kb = std::max(1, std::atoi(argv[i] + 15));
        else
            arguments.push_back(argv[i]);
        guarding = guarding || std::strcmp(argv[i], "--guard") == 0;
    }
    QFile file(bw_test::built_program_folder() + QStringLiteral("/specification.bwc"));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "The interface texts were not found.\n");
        return 1;
    }
    specification = bw_test::decipher(file.readAll());
    bw_test::question_answerer answers(QMessageBox::Yes);
    int result = 0;
    if (guarding) {
        // A count, the same on every machine: measured once.
        const s_exam_data *data = exam_of(screen_count, picture_kb);
        const double held = data ? held_per_picture_byte(*data) : -1;
        std::printf("count bytes held per byte of picture, %d screens of %d pictures of %d KB: %.2f (limit %.2f)\n",
                    screen_count, pictures_per_screen, picture_kb, held, held_limit);
        if (held < 0 || held > held_limit) {
            std::printf("FAILED: the bytes held per byte of picture pass their limit of %.2f\n", held_limit);
            result = 1;
        }
        std::fflush(stdout);
    }
    int count = int(arguments.size());
    const int ratios = bw_run_benchmarks(count, arguments.data(),
                                         {{"duplicating twice the screens", "duplicate/32", "duplicate/16", 3.0}});
    return result != 0 ? result : ratios;
}

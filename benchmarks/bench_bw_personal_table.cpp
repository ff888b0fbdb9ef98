// The personal database holding an exam of --screens=N screens (86), each
// of six pictures of --picture-kb=K kilobytes (481) of noise, each picture
// its own, made through the commands the editor sends, as an author starts
// the editor on it and saves:
// - start: the personal database opened as the editor opens it at a start
//   (its tables, and the records withdrawn since the last start deleted);
//   its counter the process's peak resident memory in megabytes;
// - start_empty: the same of a personal database holding nothing (a figure
//   to compare with);
// - start_after_a_kill: the same after a session killed while it
//   duplicated every screen of the exam, their pictures' Base64 broken into
//   lines as an older file may carry it (so they stay in the copies' lines,
//   and the journal holds all a kill may leave of them);
// - start_older: the same of the exam as an older editor wrote it, every
//   picture in its screen's line;
// - rename: one screen renamed by the command the exam editor sends, until
//   the table has written it; its counter the megabytes the process wrote
//   meanwhile (/proc/self/io);
// - rename_older: the same in the table an older editor wrote (a figure: the
//   first change to such a block writes its lines again).
// Aims: a start peaks under 150 MB, after a kill under 250 MB, whatever the
// table holds; a rename writes under 2 MB. With --guard those counts, which
// no machine moves, fail past their limits.
//   build/bin/bench_bw_personal_table --screens=86
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include <unistd.h>

#include "bw4editor/connection/bw_connect.h"
#include "bw_bench.h"
#include "bw_test.h"

namespace {

int screen_count = 86;
int picture_kb = 481;
const int pictures_per_screen = 6;
const double start_limit_mb = 150;
const double killed_start_limit_mb = 250;
const double rename_limit_mb = 2;
const char killed_session_variable[] = "BW_BENCH_KILLED_SESSION";
const QString personal_record = QStringLiteral("<connection_id>local_id</connection_id>");

// A home's personal database folder.
QString personal_folder(const QString &home)
{
    return home + QStringLiteral("/.Brenwick/personal_db/");
}

// A copy of a home; the pictures kept apart, never changed in place, are
// linked rather than copied.
bool copy_home(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    for (const QFileInfo &entry :
         QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir()) {
            if (!copy_home(entry.filePath(), target))
                return false;
        } else if (!(entry.fileName().endsWith(QLatin1String(bw_table::picture_extension))
                     && ::link(QFile::encodeName(entry.filePath()).constData(), QFile::encodeName(target).constData())
                            == 0)
                   && !QFile::copy(entry.filePath(), target)) {
            return false;
        }
    }
    return true;
}

// The personal database of a home opened as the editor opens it.
std::unique_ptr<bw_connect> open_personal(const QString &home)
{
    QDir().mkpath(home);
    qputenv("HOME", QFile::encodeName(home));
    return std::make_unique<bw_connect>(nullptr, personal_record, 0, home + QStringLiteral("/data"), QString());
}

QString base64_of_noise(quint32 seed)
{
    QByteArray bytes(picture_kb * 1024, Qt::Uninitialized);
    QRandomGenerator random(seed);
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toBase64());
}

// Base64 broken into lines of 76 characters.
QString broken_into_lines(const QString &base64)
{
    QString broken;
    broken.reserve(base64.size() + base64.size() / 76 + 1);
    for (qsizetype at = 0; at < base64.size(); at += 76)
        broken += base64.mid(at, 76) + QLatin1Char('\n');
    return broken;
}

QString screen_message(const QString &bwid, const QString &content_id, int number, const QStringList &pictures)
{
    QString objects;
    for (qsizetype n = 0; n < pictures.size(); ++n) {
        const QString id = QStringLiteral("bw_object-%1-%2").arg(bwid).arg(n);
        objects += QLatin1Char('<') + id
                   + QStringLiteral("><otype>3</otype><style>1</style><layer>1</layer><position><left>%1</left>"
                                    "<top>20</top><width>120</width><height>120</height></position><image>")
                         .arg(20 + 130 * n)
                   + pictures.at(n) + QStringLiteral("</image></") + id + QLatin1Char('>');
    }
    return QStringLiteral("<cmd>editor_c_edit_create_screen</cmd><bwid>%1</bwid><new_screen_data><bwid>%1</bwid>"
                          "<content_id>%2</content_id><screen_id>%3</screen_id><name>Screen %3</name><object_list>%4"
                          "</object_list></new_screen_data>")
        .arg(bwid, content_id)
        .arg(number, 3, 10, QLatin1Char('0'))
        .arg(objects);
}

QString rename_message(const QString &bwid, const QString &name)
{
    return QStringLiteral("<cmd>editor_c_edit_change</cmd><c_edit0><bwid>%1</bwid><change_list><tag>name</tag>"
                          "</change_list><change_data><name>%2</name></change_data></c_edit0>")
        .arg(bwid, name);
}

QString screen_id(int number)
{
    return QStringLiteral("screen-bench-%1").arg(number);
}

// The exam, made through the editor's commands in the home given.
bool make_exam(const QString &home)
{
    auto connection = open_personal(home);
    QString content_id;
    QObject::connect(connection.get(), &bw_connect::data_change_signal, [&](QStringList tables, QStringList records) {
        if (content_id.isEmpty() && tables.value(0) == QLatin1String("content_records"))
            content_id = bw_string(records.first()).get_string(QStringLiteral("bwid"));
    });
    connection->send(QStringLiteral("<cmd>editor_new_content</cmd><new_content><name>Pictures</name><c_type>1</c_type>"
                                    "</new_content>"),
                     20000);
    if (content_id.isEmpty())
        return false;
    QStringList ids;
    for (int s = 0; s < screen_count; ++s) {
        QStringList pictures;
        for (int n = 0; n < pictures_per_screen; ++n)
            pictures << base64_of_noise(quint32(s * pictures_per_screen + n + 1));
        ids << screen_id(s);
        connection->send(screen_message(ids.last(), content_id, s + 1, pictures), 20000);
    }
    connection->send(QStringLiteral("<cmd>editor_content_change</cmd><content0><bwid>%1</bwid><change_list><tag>"
                                    "screen_list</tag></change_list><change_data><screen_list>%2</screen_list>"
                                    "</change_data></content0>")
                         .arg(content_id, ids.join(QLatin1Char(','))),
                     20000);
    return connection->content_edit && connection->content_edit->max_records == screen_count;
}

// The exam's screens as an older editor wrote them: every line in the form
// made once, its pictures in it; the index files written as for blocks
// written whole.
bool write_older(const QString &home)
{
    const QString folder = personal_folder(home) + QStringLiteral("content_edit");
    QList<QString> records;
    {
        bw_table table(nullptr, folder, 100, QStringLiteral("screen"), et_encrypted);
        for (qint64 row = 0; row < table.max_records; ++row)
            records << table.get_record_at(row);
    }
    bw_encrypt cipher;
    cipher.initialize();
    QByteArray block;
    QByteArray entries;
    for (qsizetype row = 0; row < records.size(); ++row) {
        if (row > 0)
            block += bw_table::block_separator;
        block += bw_table::cipher_once_marker;
        cipher.append_enciphered_once(block, records.at(row).toUtf8());
        bw_table::append_index_entry(entries, bw_string(records.at(row)).get_string(QStringLiteral("bwid")), row);
    }
    records.clear();
    bw_private_folder table_folder;
    if (!bw_table::mark_blocks_replaced(folder) || !table_folder.open(folder)
        || !bw_table::replace_file(table_folder, QStringLiteral("content_edit0.bwdb"), block))
        return false;
    for (const QString &file : table_folder.names(QString(), false))
        if (file.endsWith(QLatin1String(bw_table::picture_extension)))
            table_folder.remove(file);
    table_folder.remove(QStringLiteral("content_edit") + QLatin1String(bw_table::pictures_check_file));
    return bw_table::save_index(folder, quint32(screen_count), {entries}, {});
}

// In a process of its own: every screen duplicated, the copies' pictures
// broken into lines, and the process ended as a kill ends it.
int killed_session(const QString &home)
{
    auto connection = open_personal(home);
    bw_table *screens = connection->content_edit;
    const QString content_id = bw_string(screens->get_record_at(0)).get_string(QStringLiteral("content_id"));
    for (int s = 0; s < screen_count; ++s) {
        const QString record = screens->get_record(screen_id(s));
        QStringList pictures;
        for (qsizetype at = record.indexOf(QLatin1String("<image>")); at >= 0;
             at = record.indexOf(QLatin1String("<image>"), at + 1)) {
            const qsizetype end = record.indexOf(QLatin1String("</image>"), at);
            pictures << broken_into_lines(record.mid(at + 7, end - at - 7));
        }
        connection->send(screen_message(QStringLiteral("copy-%1").arg(s), content_id, screen_count + s + 1, pictures), 20000);
    }
    std::fflush(stdout);
    ::_exit(0);
}

struct s_data
{
    QString made;    // the exam's home
    QString older;   // the same as an older editor wrote it
    QString killed;  // the exam's home after a killed session
    QString work;    // a home each iteration starts again from a copy of
};
s_data data;

double peak_mb()
{
    return bw_bench_status_kb(QStringLiteral("self"), "VmHWM:") / 1024;
}

double written_mb()
{
    return double(bw_test::process_io("wchar")) / (1024 * 1024);
}

// A start of the personal database of a copy of the home given; the copy is untimed.
void start_from(benchmark::State &state, const QString &home)
{
    for (auto _ : state) {
        state.PauseTiming();
        QDir(data.work).removeRecursively();
        copy_home(home, data.work);
        state.ResumeTiming();
        auto connection = open_personal(data.work);
        benchmark::DoNotOptimize(connection->content_edit.data());
        state.counters["peak_mb"] = peak_mb();
        state.PauseTiming();
        connection.reset();
        state.ResumeTiming();
    }
}

void start(benchmark::State &state)
{
    start_from(state, data.made);
}

void start_older(benchmark::State &state)
{
    start_from(state, data.older);
}

void start_after_a_kill(benchmark::State &state)
{
    start_from(state, data.killed);
}

void start_empty(benchmark::State &state)
{
    QTemporaryDir empty;
    start_from(state, empty.path());
}

void rename_in(benchmark::State &state, const QString &home)
{
    QDir(data.work).removeRecursively();
    copy_home(home, data.work);
    auto connection = open_personal(data.work);
    int renames = 0;
    bool first = true;
    for (auto _ : state) {
        const double before = written_mb();
        connection->send(rename_message(screen_id(renames % screen_count), QStringLiteral("Renamed %1").arg(renames)),
                         20000);
        connection->content_edit->flush();
        ++renames;
        if (std::exchange(first, false))
            state.counters["written_mb"] = written_mb() - before;
    }
}

void rename_screen(benchmark::State &state)
{
    rename_in(state, data.made);
}

void rename_older(benchmark::State &state)
{
    rename_in(state, data.older);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::vector<char *> arguments;
    for (int i = 0; i < argc; ++i)
        if (!bw_bench_number_option(argv[i], "--screens=", screen_count)
            && !bw_bench_number_option(argv[i], "--picture-kb=", picture_kb))
            arguments.push_back(argv[i]);
    if (!qEnvironmentVariableIsEmpty(killed_session_variable))
        return killed_session(qEnvironmentVariable(killed_session_variable));
    const QString folder = bw_bench_data_folder();
    data.made = folder + QStringLiteral("/made");
    data.older = folder + QStringLiteral("/older");
    data.killed = folder + QStringLiteral("/killed");
    data.work = folder + QStringLiteral("/work");
    if (!bw_bench_data_made()) {
        // The program folder the cipher and the template are read from.
        if (!make_exam(data.made) || !copy_home(data.made, data.older) || !write_older(data.older)
            || !copy_home(data.made, data.killed)) {
            std::fprintf(stderr, "the exam could not be made\n");
            return 1;
        }
        QProcess session;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(killed_session_variable), data.killed);
        session.setProcessEnvironment(environment);
        session.setProcessChannelMode(QProcess::ForwardedChannels);
        session.start(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
        if (!session.waitForFinished(-1) || session.exitCode() != 0) {
            std::fprintf(stderr, "the killed session did not run\n");
            return 1;
        }
    }
    for (const auto &[name, function] :
         {std::pair{"start", start}, std::pair{"start_empty", start_empty}, std::pair{"start_after_a_kill", start_after_a_kill},
          std::pair{"start_older", start_older}, std::pair{"rename", rename_screen}, std::pair{"rename_older", rename_older}})
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond);
    const std::vector<bw_ratio> ratios{
        {"a start over a start of an empty personal database (aim: about 1, whatever the table holds)", "start",
         "start_empty"},
        {"a start after a kill over a start of an empty personal database", "start_after_a_kill", "start_empty"},
        {"a start of the table an older editor wrote over a start of an empty one", "start_older", "start_empty"},
    };
    const std::vector<bw_count> counts{
        {"peak resident megabytes of a start", "start", "peak_mb", start_limit_mb},
        {"peak resident megabytes of a start of an empty personal database (for comparison)", "start_empty", "peak_mb"},
        {"peak resident megabytes of a start after a kill", "start_after_a_kill", "peak_mb", killed_start_limit_mb},
        {"peak resident megabytes of a start of the table an older editor wrote", "start_older", "peak_mb",
         start_limit_mb},
        {"megabytes written by a save of one screen's new name", "rename", "written_mb", rename_limit_mb},
        {"megabytes written by a save of one screen's new name in the table an older editor wrote (the first)",
         "rename_older", "written_mb"},
    };
    int count = int(arguments.size());
    return bw_run_benchmarks(count, arguments.data(), ratios, counts);
}

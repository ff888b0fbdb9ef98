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
//   above the exam open, per byte of picture;
// - paste/N, import/N, import_older/N: every screen of an exam of N screens
//   of such pictures (of --bundle-kb=K kilobytes, 20) copied into it again
//   by the tree's menu: copied and pasted, imported from an exported file,
//   imported from a file of the older format; its counter the picture bytes
//   the exam holds after per those before (1: the copies hold none of their own);
// - delete_and_undo/N: all screens but one of N deleted, and undone;
// - duplicate_objects/N: every object of a screen of N small pictures
//   duplicated; its counters the heap kept per copy and the bytes the
//   screen's undo list holds in its texts, in kilobytes;
// - renew_ids/N: a screen of N objects given fresh ids, as a template is.
// - the roads of an exam of N (--screens) and of twice N screens of six
//   pictures of --picture-kb kilobytes, each as the author takes it, its
//   counter the peak resident memory meanwhile above the exam open, per
//   byte of picture: exam_open/N (the exam opened on a connection made
//   before, its first screen shown), exam_show_all/N (every screen shown in
//   turn), exam_preview/N (a preview of every screen built by the build
//   program, the editor's CPU), exam_export/N and exam_copy/N (every screen
//   written to a file, to the paste file), exam_paste/N and
//   exam_duplicate/N (every screen copied into the exam again, until the
//   copies are in the tree and the table); and what they are measured
//   against: exam_base64/N (as many bytes as the pictures coded as Base64 by
//   Qt's own coder) and exam_read/N (every screen's record read).
// The guard holds the bytes held per byte of picture under its limit, a
// count that does not depend on the machine, and duplicating twice the
// screens at about twice the CPU time: a copy that goes over the whole
// bundle for each screen or each object fails it. The roads' guard (--roads)
// holds each road to its limits (see exam_roads).
//   build/bin/bench_bw_edit_pictures --screens=32
//   build/bin/bench_bw_edit_pictures --guard --roads --screens=32 --picture-kb=481
// --data-folder=<folder> keeps the exams made there for the next run.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QUuid>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "bw4editor/connection/bw_connect.h"
#include "bw4editor/exam_editor/bw_edit.h"
#include "bw4editor/exam_editor/bw_screen_file_writer.h"
#include "bw4editor/widgets/bw_browser.h"
#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "bw_bench.h"
#include "bw_test.h"
#include "bw_test_pictures.h"
#include "bw_test_questions.h"

namespace {

int screen_count = 32;
// The guard of the picture exam's roads (--roads), rather than of the rest.
bool roads_guarded = false;
// A road's side takes a second or more: three runs each find its fastest.
const int road_rounds = 3;
// Every road at twice the screens: linear, with the aim of 2.3 (the roads
// took 1.6 to 2.2, beside a load of four times the cores).
const double road_linear = 2.4;
// The peak above the exam open of a road that holds a screen at a time, and
// of one that holds the personal table's changes on their way too (half the
// aim of 2).
const double held_road_peak = 0.5;
const double road_peak = 1;
int picture_kb = 481;
int duplicate_kb = 481;
int bundle_kb = 20;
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

// Turns the event loop until done() holds, asleep between events as the
// editor's own loop is, so that the wait costs no CPU of its own (a loop
// that asks for events without waiting would count its asking as the
// editor's work); false when the limit passed first.
bool wait_for(const std::function<bool()> &done, int limit_ms = 30 * 60 * 1000)
{
    QElapsedTimer clock;
    clock.start();
    // Wakes the loop to look at done() and the limit.
    QTimer tick;
    tick.start(20);
    while (!done()) {
        if (clock.elapsed() > limit_ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The bytes the texts of a screen's undo list hold.
double undo_bytes(const bw_screen &screen)
{
    double bytes = 0;
    for (const s_undo_change &step : screen.undo_list)
        bytes += double(step.bwid.size() + step.tag.size() + step.data.size() + step.undo_tag.size()
                        + step.undo_data.size())
                 * double(sizeof(QChar));
    return bytes;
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

// The pictures are made as fast as noise can be.
const int made_fast = 100;

// An exam of screens of pictures, each picture its own, made once in a
// personal database through the commands the editor sends, in a folder of
// the benchmark's data, where a process started afresh for a count finds it
// (with what it knows of the exam beside it); later copies of the database
// start from the folder it was made in.
QString data_root;

struct s_exam_data
{
    int screens = 0;
    int kb = 0;
    int per_screen = pictures_per_screen;
    QString folder;
    QString content_id;
    qint64 picture_bytes = 0;
    qint64 table_bytes = 0;

    QString info_path() const { return folder + QStringLiteral("/exam_info"); }

    // The exam made before, in this process or the one that started it.
    bool load()
    {
        QFile info(info_path());
        if (!info.open(QIODevice::ReadOnly))
            return false;
        const QList<QByteArray> lines = info.readAll().split('\n');
        if (lines.size() < 3)
            return false;
        content_id = QString::fromUtf8(lines.at(0));
        picture_bytes = lines.at(1).toLongLong();
        table_bytes = lines.at(2).toLongLong();
        return !content_id.isEmpty() && picture_bytes > 0;
    }

    bool make(int count, int picture_size, int pictures = pictures_per_screen)
    {
        screens = count;
        kb = picture_size;
        per_screen = pictures;
        folder = data_root + QStringLiteral("/exam_%1_%2_%3").arg(count).arg(picture_size).arg(pictures);
        if (load())
            return true;
        QDir(folder).removeRecursively();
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
        // The screens reach the table's files together, as data made for a
        // benchmark need not be on the disk screen by screen.
        connection.content_edit->begin_batch();
        for (int s = 0; s < count; ++s) {
            QString objects;
            for (int n = 0; n < per_screen; ++n) {
                const QByteArray picture =
                    bw_test::noise_png(bw_test::noise_side(kb), quint32(s * per_screen + n + 1), made_fast);
                picture_bytes += picture.size();
                const QString id = QStringLiteral("bw_object-00000000-0000-0000-%1-%2")
                                       .arg(s, 4, 10, QLatin1Char('0'))
                                       .arg(n, 12, 10, QLatin1Char('0'));
                objects += QLatin1Char('<') + id
                           + QStringLiteral("><otype>3</otype><style>1</style><layer>1</layer><position><left>%1</left>"
                                            "<top>%2</top><width>120</width><height>120</height></position><image>")
                                 .arg(20 + 130 * (n % 3) + 7 * (n / 6))
                                 .arg(20 + 130 * (n / 3 % 2) + 7 * (n / 6))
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
        if (!connection.content_edit->end_batch())
            return false;
        connection.send(QStringLiteral("<cmd>editor_content_change</cmd><content0><bwid>%1</bwid><change_list><tag>"
                                       "screen_list</tag></change_list><change_data><screen_list>%2</screen_list>"
                                       "</change_data></content0>")
                            .arg(content_id, ids.join(QLatin1Char(','))),
                        20000);
        connection.content_edit->flush();
        connection.content_records->flush();
        table_bytes = folder_bytes(connection.database_cache.database_folder + QStringLiteral("content_edit"));
        if (!copy_folder(home.path(), folder) || table_bytes <= 0)
            return false;
        QFile info(info_path());
        return info.open(QIODevice::WriteOnly)
               && info.write(content_id.toUtf8() + '\n' + QByteArray::number(picture_bytes) + '\n'
                             + QByteArray::number(table_bytes) + '\n')
                      > 0;
    }
};

// The exam opened in an exam editor on its personal database, in a home of
// its own that starts as a copy of the one the exam was made in; the
// editor wired to the database as the content page wires it.
struct s_open_exam
{
    const s_exam_data &data;
    QTemporaryDir copy;
    QString home_path;
    QByteArray previous_home;
    std::unique_ptr<bw_connect> connection;
    std::unique_ptr<bw_edit> editor;

    // The exam in a copy of its folder of its own, or in the folder given
    // (a copy made before, which the exam leaves as it found it).
    explicit s_open_exam(const s_exam_data &data, const QString &home = QString()) : data(data)
    {
        previous_home = qgetenv("HOME");
        if (home.isEmpty())
            copy_folder(data.folder, copy.path());
        qputenv("HOME", QFile::encodeName(home.isEmpty() ? copy.path() : home));
        home_path = home.isEmpty() ? copy.path() : home;
    }

    ~s_open_exam()
    {
        editor.reset();
        connection.reset();
        // What the editor let go of goes now, before the next measure.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qputenv("HOME", previous_home);
    }

    bool open(const QString &specification) { return prepare(specification) && show(); }

    // The connection to the personal database and the exam editor on it, as
    // the log-on leaves them, no exam shown yet.
    bool prepare(const QString &specification)
    {
        connection = std::make_unique<bw_connect>(nullptr, QStringLiteral("<connection_id>local_id</connection_id>"), 0,
                                                  home_path + QStringLiteral("/.Brenwick/"), QString());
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
        return true;
    }

    // The exam opened, as the content page opens it, its first screen shown.
    bool show()
    {
        editor->display_versions_and_questions(connection->content_records->get_record(data.content_id));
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
        QMetaObject::invokeMethod(editor.get(), "duplicate_screen", Q_ARG(QString, QString()), Q_ARG(int, 0));
        return copies_come();
    }

    // Until the exam holds twice its screens, the copies written into the
    // table's files now, not a moment later.
    bool copies_come()
    {
        const int wanted = 2 * data.screens;
        return wait_for([&] { return screens_in_tree() >= wanted; }) && connection->content_edit->flush();
    }

    // Every screen copied to the paste file and pasted back, as the tree's
    // menu does on the exam's version.
    bool paste_all()
    {
        editor->copy_screens(QStringList());
        editor->paste_screens(true);
        return copies_come();
    }

    // The screens of a file imported, of this program's format or the older one.
    bool import_file(const QString &path, bool older)
    {
        bw_dialog_hooks::open_files = [path](QWidget *, const QString &, const QString &, const QString &, bool) {
            return QStringList{path};
        };
        if (older)
            editor->import_v3_screens();
        else
            editor->import_screens();
        bw_dialog_hooks::open_files = bw_dialog_hooks::standard_files;
        return copies_come();
    }

    // The records of the screens as the table holds them, their pictures as Base64.
    QStringList stored_records() const
    {
        QStringList records;
        const QStringList order = bw_string(connection->content_records->get_record(data.content_id))
                                      .get_string(QStringLiteral("screen_list"))
                                      .split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString &id : order)
            records << connection->content_edit->get_record(id);
        return records;
    }
};

// The screens of an exam as a file of this program's format, and as one of
// the older format (every character but the last shifted down by 7, as
// Base64 of UTF-8), made once for each exam.
struct s_screen_files
{
    QTemporaryDir folder;
    QString current;
    QString older;

    bool make(s_open_exam &exam)
    {
        const QString bundle = exam.stored_records().join(QStringLiteral("bwscreen75687jj"));
        current = folder.filePath(QStringLiteral("screens.bwe"));
        older = folder.filePath(QStringLiteral("screens_v3.bwe"));
        QString scrambled;
        scrambled.reserve(bundle.size() + 1);
        for (QChar c : bundle)
            scrambled += QChar((c.unicode() + 256 - 7) % 256);
        scrambled += QLatin1Char('x');
        // As the editor writes one, with the line that says it is whole.
        bw_screen_file_writer writer(exam.editor->cipher);
        bool written = !bundle.isEmpty() && writer.open(current, false);
        for (const QString &record : exam.stored_records())
            written = written && writer.add(record.toUtf8());
        QFile b(older);
        return written && writer.commit() && b.open(QIODevice::WriteOnly) && b.write(scrambled.toUtf8().toBase64()) > 0;
    }
};

QString specification;
std::map<std::tuple<int, int, int>, std::unique_ptr<s_exam_data>> exams;

const s_exam_data *exam_of(int screens, int kb, int pictures = pictures_per_screen)
{
    std::unique_ptr<s_exam_data> &made = exams[{screens, kb, pictures}];
    if (!made) {
        made = std::make_unique<s_exam_data>();
        if (!made->make(screens, kb, pictures))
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

// Rounds of work on the exam, each on a copy opened afresh: before and
// after run untimed with the exam open, and after names what went wrong,
// if anything, the work having returned whether it was done.
void rounds(benchmark::State &state, const s_exam_data *data, const std::function<bool(s_open_exam &)> &work,
            const std::function<std::string(s_open_exam &, bool)> &after,
            const std::function<void(s_open_exam &)> &before = {})
{
    if (!data) {
        state.SkipWithError("the exam was not made");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto exam = std::make_unique<s_open_exam>(*data);
        if (!exam->open(specification)) {
            state.SkipWithError("the exam did not open");
            return;
        }
        if (before)
            before(*exam);
        state.ResumeTiming();
        const bool done = work(*exam);
        state.PauseTiming();
        const std::string wrong = after(*exam, done);
        exam.reset();
        state.ResumeTiming();
        if (!wrong.empty()) {
            state.SkipWithError(wrong.c_str());
            return;
        }
    }
}

const char copies_missing[] = "the copies did not all come";

void duplicate(benchmark::State &state)
{
    const s_exam_data *data = exam_of(int(state.range(0)), duplicate_kb);
    double open_bytes = 0;
    rounds(
        state, data, [](s_open_exam &exam) { return exam.duplicate_all(); },
        [&](s_open_exam &, bool done) {
            state.counters["peak_above_open_per_picture_byte"] =
                (status_bytes("VmHWM:") - open_bytes) / double(data->picture_bytes);
            return done ? std::string() : copies_missing;
        },
        [&](s_open_exam &) {
            open_bytes = status_bytes("VmRSS:");
            bw_bench_reset_peak();
        });
}

std::map<const s_exam_data *, std::unique_ptr<s_screen_files>> screen_files;

const s_screen_files *files_of(const s_exam_data &data)
{
    std::unique_ptr<s_screen_files> &made = screen_files[&data];
    if (!made) {
        s_open_exam exam(data);
        made = std::make_unique<s_screen_files>();
        if (!exam.open(specification) || !made->make(exam))
            return nullptr;
    }
    return made.get();
}

enum e_bundle_road { br_paste, br_import, br_import_older };

// Every screen of an exam of N screens copied into it again by one road.
void bundle_road(benchmark::State &state, e_bundle_road road)
{
    const s_exam_data *data = exam_of(int(state.range(0)), bundle_kb);
    const s_screen_files *files = data ? files_of(*data) : nullptr;
    if (!files) {
        state.SkipWithError("the exam or its files were not made");
        return;
    }
    double held_before = 0;
    rounds(
        state, data,
        [&](s_open_exam &exam) {
            return road == br_paste ? exam.paste_all()
                                    : exam.import_file(road == br_import ? files->current : files->older,
                                                       road == br_import_older);
        },
        [&](s_open_exam &exam, bool done) {
            // The copies' pictures are those the exam holds already: held once.
            state.counters["store_after_per_before"] = double(exam.editor->pictures.held_bytes()) / held_before;
            return done ? std::string() : copies_missing;
        },
        [&](s_open_exam &exam) { held_before = double(exam.editor->pictures.held_bytes()); });
}

// Every screen but the first deleted, as the Screen menu's entry does with
// them selected, and the deletion undone, as the author's Undo does.
void delete_and_undo(benchmark::State &state)
{
    rounds(
        state, exam_of(int(state.range(0)), 5),
        [](s_open_exam &exam) {
            QMetaObject::invokeMethod(exam.editor.get(), "delete_screen");
            QMetaObject::invokeMethod(exam.editor.get(), "undo");
            QCoreApplication::processEvents();
            return true;
        },
        [](s_open_exam &exam, bool) {
            const int left = exam.screens_in_tree();
            return left == 1 ? std::string() : "the screens were not deleted: " + std::to_string(left);
        },
        [](s_open_exam &exam) {
            QTreeWidgetItem *top = exam.editor->tree->topLevelItem(0);
            for (int i = 0; i < top->childCount(); ++i)
                top->child(i)->setSelected(i > 0);
        });
}

// Every object of a screen of N small pictures duplicated, as the Edit
// menu's Duplicate does with them all selected.
void duplicate_objects(benchmark::State &state)
{
    const int count = int(state.range(0));
    double heap_before = 0;
    rounds(
        state, exam_of(1, 1, count),
        [](s_open_exam &exam) { return QMetaObject::invokeMethod(exam.editor.get(), "duplicate_object"); },
        [&](s_open_exam &exam, bool) {
            QCoreApplication::processEvents();
            state.counters["kept_kb_per_copy"] = (heap_bytes() - heap_before) / 1024 / count;
            state.counters["undo_kb"] = undo_bytes(*exam.editor->shown_screen()) / 1024;
            const QList<QPointer<bw_object> > &objects = exam.editor->shown_screen()->objects;
            const auto made = std::count_if(objects.cbegin(), objects.cend(),
                                            [](const QPointer<bw_object> &o) { return !o.isNull(); });
            return made == 2 * count ? std::string() : "the objects were not all duplicated: " + std::to_string(made);
        },
        [&](s_open_exam &exam) {
            QMetaObject::invokeMethod(exam.editor.get(), "select_all");
            QCoreApplication::processEvents();
            malloc_trim(0);
            heap_before = heap_bytes();
        });
}

// A screen of N objects given fresh object ids, as a screen made from a
// template or saved as one is.
void renew_ids(benchmark::State &state)
{
    const int count = int(state.range(0));
    QString objects;
    for (int n = 0; n < count; ++n) {
        const QString id = QStringLiteral("bw_object-%1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
        objects += QLatin1Char('<') + id + QStringLiteral("><otype>4</otype><style>1</style><layer>1</layer><position><left>")
                   + QString::number(n) + QStringLiteral("</left><top>10</top><width>120</width><height>40</height></position>"
                                                         "<text_link>bw_object-none</text_link><bwml>button text</bwml></")
                   + id + QLatin1Char('>');
    }
    const QString record = QStringLiteral("<bwid>s1</bwid><screen_id>One</screen_id><object_list>") + objects
                           + QStringLiteral("</object_list><results_text_list></results_text_list>");
    for (auto _ : state)
        benchmark::DoNotOptimize(bw_edit::renew_object_ids(record));
}

void paste(benchmark::State &state) { bundle_road(state, br_paste); }
void import(benchmark::State &state) { bundle_road(state, br_import); }
void import_older(benchmark::State &state) { bundle_road(state, br_import_older); }

// ---- The roads of the picture exam, at N and twice N screens ----

// The bytes resident at the most during a step beyond those resident before
// it, what the heap let go of given back first; the exam open is in both.
class peak_meter
{
public:
    void start()
    {
        QCoreApplication::processEvents();
        malloc_trim(0);
        before = status_bytes("VmRSS:");
        bw_bench_reset_peak();
    }
    double above_start() const { return status_bytes("VmHWM:") - before; }
    // Above what is resident now, once the heap has given back what it let go of.
    double above_now() const
    {
        QCoreApplication::processEvents();
        malloc_trim(0);
        return status_bytes("VmHWM:") - status_bytes("VmRSS:");
    }

private:
    double before = 0;
};

const char peak_counter[] = "peak_above_open_per_picture_byte";

// Each size's copy of its exam's folder, made once, which the roads that
// leave the exam as they found it (open, show, preview, export, copy) share,
// and the exam kept open on it for those that start from an exam open.
struct s_road_exam
{
    QTemporaryDir home;
    std::unique_ptr<s_open_exam> open;
};
std::map<int, std::unique_ptr<s_road_exam>> road_exams;
QString road_specification;

const s_exam_data *road_data(benchmark::State &state)
{
    const s_exam_data *data = exam_of(int(state.range(0)), picture_kb);
    if (!data)
        state.SkipWithError("the exam was not made");
    return data;
}

s_road_exam *road_exam(const s_exam_data &data)
{
    std::unique_ptr<s_road_exam> &made = road_exams[data.screens];
    if (!made) {
        made = std::make_unique<s_road_exam>();
        if (!copy_folder(data.folder, made->home.path()))
            return nullptr;
    }
    return made.get();
}

// The exam kept open for the roads that start from it, shown at its first screen.
s_open_exam *kept_open(benchmark::State &state, const s_exam_data &data)
{
    s_road_exam *road = road_exam(data);
    if (road && !road->open) {
        road->open = std::make_unique<s_open_exam>(data, road->home.path());
        if (!road->open->open(road_specification))
            road->open.reset();
    }
    if (!road || !road->open) {
        state.SkipWithError("the exam did not open");
        return nullptr;
    }
    QTreeWidgetItem *top = road->open->editor->tree->topLevelItem(0);
    road->open->editor->tree->setCurrentItem(top->child(0));
    QCoreApplication::processEvents();
    return road->open.get();
}

void set_peak(benchmark::State &state, const s_exam_data &data, double bytes)
{
    state.counters[peak_counter] = bytes / double(data.picture_bytes);
}

// As many bytes as the exam's pictures coded as Base64 and back by Qt's own
// coder: a measure of the machine's speed at the work every road does over
// the pictures, against which the roads' CPU times are guarded (neither the
// editor's code nor the personal table's takes part in it).
void exam_base64(benchmark::State &state)
{
    const s_exam_data *data = road_data(state);
    if (!data)
        return;
    // Base64 codes every byte alike: what the bytes are does not matter.
    QByteArray pictures(data->picture_bytes, Qt::Uninitialized);
    for (qsizetype i = 0; i < pictures.size(); ++i)
        pictures[i] = char(i * 131);
    for (auto _ : state) {
        const QByteArray text = pictures.toBase64();
        benchmark::DoNotOptimize(text.size());
    }
}

// Every screen's record read from the personal database, on a connection
// made before: what an exam's opening cannot do without.
void exam_read(benchmark::State &state)
{
    const s_exam_data *data = road_data(state);
    s_road_exam *road = data ? road_exam(*data) : nullptr;
    if (!road)
        return;
    road->open.reset();
    s_open_exam exam(*data, road->home.path());
    exam.prepare(road_specification);
    qint64 bytes = 0;
    for (auto _ : state) {
        const QStringList order = bw_string(exam.connection->content_records->get_record(data->content_id))
                                      .get_string(QStringLiteral("screen_list"))
                                      .split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString &id : order)
            bytes += exam.connection->content_edit->get_record(id).size();
    }
    if (bytes == 0)
        state.SkipWithError("no screen was read");
}

// The exam opened by an editor on a connection made before, as the content
// page opens it, its first screen shown; its peak above the exam open once
// it is, per byte of picture.
void exam_open(benchmark::State &state)
{
    const s_exam_data *data = road_data(state);
    s_road_exam *road = data ? road_exam(*data) : nullptr;
    if (!road)
        return;
    road->open.reset();
    for (auto _ : state) {
        state.PauseTiming();
        auto exam = std::make_unique<s_open_exam>(*data, road->home.path());
        exam->prepare(road_specification);
        peak_meter peak;
        peak.start();
        state.ResumeTiming();
        const bool opened = exam->show();
        state.PauseTiming();
        set_peak(state, *data, peak.above_now());
        exam.reset();
        state.ResumeTiming();
        if (!opened) {
            state.SkipWithError("the exam did not open");
            return;
        }
    }
}

// Every screen shown in turn, as the author goes down the tree.
void exam_show_all(benchmark::State &state)
{
    const s_exam_data *data = road_data(state);
    s_open_exam *exam = data ? kept_open(state, *data) : nullptr;
    if (!exam)
        return;
    for (auto _ : state) {
        state.PauseTiming();
        peak_meter peak;
        peak.start();
        state.ResumeTiming();
        QTreeWidgetItem *top = exam->editor->tree->topLevelItem(0);
        for (int i = 1; i <= top->childCount(); ++i) {
            exam->editor->tree->setCurrentItem(top->child(i % top->childCount()));
            QCoreApplication::processEvents();
        }
        state.PauseTiming();
        set_peak(state, *data, peak.above_start());
        state.ResumeTiming();
    }
}

// A preview of every screen built, until the pages have come: the editor's
// own work, as the build program's is its own process's.
void exam_preview(benchmark::State &state)
{
    const s_exam_data *data = road_data(state);
    s_open_exam *exam = data ? kept_open(state, *data) : nullptr;
    if (!exam)
        return;
    bw_edit *editor = exam->editor.get();
    editor->build_state.program_folder = bw_test::built_program_folder();
    // The save the preview asks for first finds nothing to save.
    const QMetaObject::Connection saved =
        QObject::connect(editor, &bw_edit::check_for_content_save, editor, [editor](bool) { editor->publish(); });
    for (auto _ : state) {
        state.PauseTiming();
        editor->build_state.file_names.clear();
        peak_meter peak;
        peak.start();
        state.ResumeTiming();
        editor->publish(ep_all_screens, QString(), QString());
        const bool built = wait_for([&] { return !editor->build_state.file_names.isEmpty() && !editor->build_state.build_process; });
        state.PauseTiming();
        set_peak(state, *data, peak.above_start());
        state.ResumeTiming();
        if (!built) {
            state.SkipWithError("the preview was not built");
            break;
        }
    }
    QObject::disconnect(saved);
}

// Every screen written to a file of screens, by the tree's menu: an export,
// or a copy to the paste file; until the file is at its name.
void file_road(benchmark::State &state, bool export_road)
{
    const s_exam_data *data = road_data(state);
    s_open_exam *exam = data ? kept_open(state, *data) : nullptr;
    if (!exam)
        return;
    QTemporaryDir folder;
    const QString path = export_road ? folder.filePath(QStringLiteral("screens.bwscreens")) : bw_edit::paste_file_path();
    bw_dialog_hooks::save_file = [path](QWidget *, const QString &, const QString &, const QString &) { return path; };
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(path);
        peak_meter peak;
        peak.start();
        state.ResumeTiming();
        exam->editor->apply_tree_menu_choice(export_road ? QStringLiteral("export_screens") : QStringLiteral("copy_screens"));
        const bool written = wait_for([&] { return !exam->editor->screen_write.writer; }) && QFile::exists(path);
        state.PauseTiming();
        set_peak(state, *data, peak.above_start());
        state.ResumeTiming();
        if (!written) {
            state.SkipWithError("the file was not written");
            break;
        }
    }
    bw_dialog_hooks::save_file = bw_dialog_hooks::standard_save_file;
}

void exam_export(benchmark::State &state) { file_road(state, true); }
void exam_copy(benchmark::State &state) { file_road(state, false); }

// Every screen copied into the exam again, each round on a copy of its own:
// pasted from the paste file a copy made, or duplicated, until the copies
// are in the tree and the table.
void into_exam_road(benchmark::State &state, bool paste_road)
{
    const s_exam_data *data = road_data(state);
    if (!data)
        return;
    // The paste file lies in the data folder of the home the copy was made
    // in: each round's home gets it before the round.
    QString copied;
    if (paste_road) {
        s_open_exam *exam = kept_open(state, *data);
        if (!exam)
            return;
        copied = bw_edit::paste_file_path();
        QFile::remove(copied);
        exam->editor->copy_screens(QStringList());
        if (!wait_for([exam] { return !exam->editor->screen_write.writer; }) || !QFile::exists(copied)) {
            state.SkipWithError("the screens were not copied");
            return;
        }
    }
    peak_meter peak;
    rounds(
        state, data, [paste_road](s_open_exam &exam) { return paste_road ? (exam.editor->paste_screens(true), exam.copies_come()) : exam.duplicate_all(); },
        [&](s_open_exam &, bool done) {
            set_peak(state, *data, peak.above_start());
            return done ? std::string() : copies_missing;
        },
        [&](s_open_exam &) {
            if (!copied.isEmpty() && bw_string::make_folder(QFileInfo(bw_edit::paste_file_path()).path()))
                QFile::copy(copied, bw_edit::paste_file_path());
            peak.start();
        });
}

void exam_paste(benchmark::State &state) { into_exam_road(state, true); }
void exam_duplicate(benchmark::State &state) { into_exam_road(state, false); }

// Each road of the picture exam, and its guard's limits: its CPU time over
// coding the exam's pictures at N screens, at twice N over N, and its peak
// above the exam open per byte of picture; 0 for none.
//
// The aims, at 32 screens of six 481 KB pictures: opening under 1.5 s of
// CPU, a preview under 3 s of the editor's CPU, an export, a copy and a
// paste under 2 s each; every peak under 2 bytes per byte of picture above
// the exam open; each road at 64 screens under 2.3 times its CPU at 32.
// Coding the pictures takes 0.4 to 0.9 s at 32 screens. Each limit is about
// twice what the road takes, and at most its aim, so that a road three
// times slower fails (each was checked so, its work made three times the
// CPU): opening took 1.1 to 1.3 times the coding, showing every screen 1.6
// to 1.9, a preview 4 to 5, an export and a copy 0.6 to 0.7, a paste 1.9 to
// 2.2 and a duplicate 1.2 to 1.3; each at 64 screens 1.6 to 2.2 times its
// time at 32. A copy, a paste and an export that held the whole bundle took
// 6, 12 and 7 times the coding, and held 5.6 to 7.7 bytes per byte of
// picture; a paste that digested every picture again in the personal table
// and copied each screen's record five times on its way 2.8 to 3.9. The
// roads that hold no more than a screen beyond the exam held under 0.1 byte
// per byte of picture, a preview 0.4 to 0.45; a paste and a duplicate hold
// the personal table's own changes on their way to its files, under 0.3 at
// 32 screens and half that at 64.
struct s_exam_road
{
    const char *name;
    const char *words;
    void (*run)(benchmark::State &);
    double over_coding;
    double linear;
    double peak;
};
const std::vector<s_exam_road> exam_roads{
    {"exam_read", "reading the exam", exam_read, 0, 0, 0},
    {"exam_open", "opening the exam", exam_open, 2.2, road_linear, held_road_peak},
    {"exam_show_all", "showing every screen", exam_show_all, 3, road_linear, held_road_peak},
    {"exam_preview", "a preview of every screen", exam_preview, 7, road_linear, 1},
    {"exam_export", "exporting every screen", exam_export, 1, road_linear, held_road_peak},
    {"exam_copy", "copying every screen", exam_copy, 1, road_linear, held_road_peak},
    {"exam_paste", "pasting every screen", exam_paste, 4, road_linear, road_peak},
    {"exam_duplicate", "duplicating every screen", exam_duplicate, 2.2, road_linear, road_peak}};

BENCHMARK(open_exam)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(duplicate)->Arg(4)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(delete_and_undo)->Arg(16)->Arg(32)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);
BENCHMARK(duplicate_objects)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(renew_ids)->Arg(125)->Arg(250)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(paste)->Arg(4)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(import)->Arg(4)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(import_older)->Arg(4)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // The runtime folder is this run's own, never that of a program beside it.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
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
        else if (std::strncmp(argv[i], "--bundle-kb=", 12) == 0)
            bundle_kb = std::max(1, std::atoi(argv[i] + 12));
        else if (std::strncmp(argv[i], "--data-folder=", 14) == 0)
            data_root = QString::fromLocal8Bit(argv[i] + 14);
        else if (std::strcmp(argv[i], "--roads") == 0)
            roads_guarded = true;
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
    if (data_root.isEmpty())
        data_root = bw_bench_data_folder();
    // The preview listens on a port of its own, and opens no browser.
    road_specification = specification + QStringLiteral("<local_preview_port>") + QString::number(bw_test::free_port())
                         + QStringLiteral("</local_preview_port>");
    bw_browser::open = [](const QUrl &, std::function<void()>) {};
    std::vector<bw_ratio> ratios{{"duplicating twice the screens", "duplicate/32", "duplicate/16", 3.0},
                                 {"pasting twice the screens", "paste/32", "paste/16"},
                                 {"importing twice the screens", "import/32", "import/16"},
                                 {"importing twice the older screens", "import_older/32", "import_older/16"},
                                 {"deleting and undoing twice the screens", "delete_and_undo/128", "delete_and_undo/64"},
                                 {"duplicating twice the objects", "duplicate_objects/200", "duplicate_objects/100"},
                                 {"renewing the ids of twice the objects", "renew_ids/500", "renew_ids/250"}};
    std::vector<bw_count> counts;
    // The roads' guard guards the roads alone, the other the rest.
    if (roads_guarded)
        for (bw_ratio &ratio : ratios)
            ratio.limit = 0;
    const std::string n = std::to_string(screen_count), twice = std::to_string(2 * screen_count);
    for (const int size : {screen_count, 2 * screen_count}) {
        benchmark::RegisterBenchmark("exam_base64", exam_base64)->Arg(size)->Unit(benchmark::kMillisecond);
        for (const s_exam_road &road : exam_roads)
            benchmark::RegisterBenchmark(road.name, road.run)->Arg(size)->Unit(benchmark::kMillisecond);
    }
    for (const s_exam_road &road : exam_roads) {
        const std::string name = road.name;
        const double guarded = roads_guarded ? 1 : 0;
        ratios.push_back({std::string(road.words) + " over coding its pictures at " + n + " screens", name + "/" + n,
                          "exam_base64/" + n, road.over_coding * guarded, false, 0, road_rounds});
        ratios.push_back({std::string(road.words) + " at " + twice + " screens over " + n, name + "/" + twice,
                          name + "/" + n, road.linear * guarded, false, 0, road_rounds, "exam_base64/" + n});
        for (const std::string &size : {n, twice})
            counts.push_back({std::string(road.words) + ": the peak above the exam open per byte of picture at " + size
                                  + " screens",
                              name + "/" + size, peak_counter, road.peak * guarded, {}, true});
    }
    bw_test::question_answerer answers(QMessageBox::Yes);
    int result = 0;
    if (guarding && !roads_guarded) {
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
    const int guarded = bw_run_benchmarks(count, arguments.data(), ratios, counts);
    // The exams kept open go while the application they live in is there.
    road_exams.clear();
    return result != 0 ? result : guarded;
}

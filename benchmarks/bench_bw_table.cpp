// The table store against SQLite on the same records: a table of 100,000
// records of about 400 bytes (--records=N for another size), then appends,
// reads by id at random, changes and deletes. SQLite keeps the records in a
// table with the id as primary key, in WAL mode with synchronous=NORMAL: like
// the table store, it survives the program dying but does not sync every change.
// Beside the ratios: amend_run, a run of changes as long as a fifth of the
// table (--amend-run=N for another number), whose longest change is a
// counter, in wall and CPU milliseconds: a change that brings files up to
// date holds the program that long (aim: no change over 100 ms at 1,000,000
// records); and batch_end, a new table of as many records as the table
// filled in one batch, the batch's end timed alone.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

#include "bw_bench.h"
#include "core/crypto/bw_encrypt.h"
#include "core/store/bw_table.h"

namespace {
const qint64 rows_per_block = 100;
qint64 record_count = 100000;
qint64 amend_run_count = 0;  // a fifth of the records unless given

double thread_cpu_ms()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

QString make_id(qint64 n)
{
    return QStringLiteral("user-%1").arg(n, 36, 10, QLatin1Char('0'));
}

QString make_record(const QString &id, int version)
{
    QString record = QStringLiteral("<bwid>%1</bwid>\n<user_name>User %2</user_name>\n"
                                    "<email>user%2@example.org</email>\n<version>%3</version>\n<notes>")
                         .arg(id)
                         .arg(id.right(8))
                         .arg(version);
    while (record.size() < 390)
        record += QStringLiteral("Lorem ipsum ");
    return record + QStringLiteral("</notes>\n");
}

struct fixture
{
    QTemporaryDir dir;
    std::unique_ptr<bw_table> table;
    sqlite3 *db = nullptr;
    QStringList ids;      // every id present at the start
    qint64 next_id = 0;   // for appends
    qint64 next_delete = 0;

    fixture()
    {
        bw_encrypt cipher;
        cipher.initialize();
        const QString folder = dir.path() + QStringLiteral("/users");
        QDir().mkpath(folder);
        sqlite3_open((dir.path() + QStringLiteral("/users.sqlite")).toUtf8().constData(), &db);
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=NORMAL");
        exec("CREATE TABLE users (bwid TEXT PRIMARY KEY, data TEXT)");
        exec("BEGIN");
        sqlite3_stmt *insert = prepare("INSERT INTO users VALUES (?, ?)");

        // Whole block files, as a download package brings them.
        QStringList lines;
        for (qint64 n = 0; n < record_count; ++n) {
            const QString id = make_id(n);
            const QString record = make_record(id, 0);
            ids << id;
            lines << QLatin1String(bw_table::cipher_marker) + QString::fromLatin1(cipher.encrypt_string(record));
            bind_run(insert, id, record);
            if (lines.size() == rows_per_block || n == record_count - 1) {
                QFile block(folder + QStringLiteral("/users%1.bwdb").arg(n / rows_per_block));
                block.open(QIODevice::WriteOnly);
                block.write(lines.join(QLatin1String(bw_table::block_separator)).toUtf8());
                lines.clear();
            }
        }
        sqlite3_finalize(insert);
        exec("COMMIT");
        next_id = record_count;
        table = std::make_unique<bw_table>(nullptr, folder, rows_per_block, QStringLiteral("user"), et_encrypted);
        // Its index files written, as a download leaves them with the blocks.
        table->flush();
    }
    ~fixture() { sqlite3_close(db); }

    void exec(const char *sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        return statement;
    }
    static void bind_run(sqlite3_stmt *statement, const QString &id, const QString &record = QString())
    {
        const QByteArray id_bytes = id.toUtf8(), record_bytes = record.toUtf8();
        if (record.isEmpty()) {
            sqlite3_bind_text(statement, 1, id_bytes.constData(), int(id_bytes.size()), SQLITE_TRANSIENT);
        } else if (std::strncmp(sqlite3_sql(statement), "UPDATE", 6) == 0) {
            sqlite3_bind_text(statement, 1, record_bytes.constData(), int(record_bytes.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(statement, 2, id_bytes.constData(), int(id_bytes.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_text(statement, 1, id_bytes.constData(), int(id_bytes.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(statement, 2, record_bytes.constData(), int(record_bytes.size()), SQLITE_TRANSIENT);
        }
        while (sqlite3_step(statement) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_text(statement, 0));
        sqlite3_reset(statement);
    }
    const QString &random_id() const { return ids.at(QRandomGenerator::global()->bounded(qsizetype(ids.size() / 2))); }
    // Deletes take ids from the second half, so random reads and changes keep finding theirs.
    QString id_to_delete() { return ids.at(ids.size() / 2 + (next_delete++ % (ids.size() / 2))); }
};

fixture *shared = nullptr;

// The last iteration also brings the files up to date: the table's block
// files (as a second without changes does), SQLite's database from its log,
// so that each side's deferred work counts in its time per change. The
// table's index files wait for its closing, measured on their own.
void settle_table(benchmark::State &state, benchmark::IterationCount &done)
{
    if (++done == state.max_iterations) {
        shared->table->begin_batch();
        shared->table->end_batch();
    }
}

void settle_sqlite(benchmark::State &state, benchmark::IterationCount &done)
{
    if (++done == state.max_iterations)
        sqlite3_wal_checkpoint_v2(shared->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

void table_append(benchmark::State &state)
{
    benchmark::IterationCount done = 0;
    for (auto _ : state) {
        const QString id = make_id(shared->next_id++);
        benchmark::DoNotOptimize(shared->table->amend_record(make_record(id, 0)));
        settle_table(state, done);
    }
}

void sqlite_append(benchmark::State &state)
{
    sqlite3_stmt *statement = shared->prepare("INSERT INTO users VALUES (?, ?)");
    benchmark::IterationCount done = 0;
    for (auto _ : state) {
        const QString id = make_id(shared->next_id++);
        fixture::bind_run(statement, id, make_record(id, 0));
        settle_sqlite(state, done);
    }
    sqlite3_finalize(statement);
}

void table_get_random(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(shared->table->get_record(shared->random_id()));
}

void sqlite_get_random(benchmark::State &state)
{
    sqlite3_stmt *statement = shared->prepare("SELECT data FROM users WHERE bwid = ?");
    for (auto _ : state)
        fixture::bind_run(statement, shared->random_id());
    sqlite3_finalize(statement);
}

void table_amend(benchmark::State &state)
{
    int version = 1;
    benchmark::IterationCount done = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(shared->table->amend_record(make_record(shared->random_id(), version++)));
        settle_table(state, done);
    }
}

void sqlite_amend(benchmark::State &state)
{
    sqlite3_stmt *statement = shared->prepare("UPDATE users SET data = ? WHERE bwid = ?");
    int version = 1;
    benchmark::IterationCount done = 0;
    for (auto _ : state) {
        const QString id = shared->random_id();
        fixture::bind_run(statement, id, make_record(id, version++));
        settle_sqlite(state, done);
    }
    sqlite3_finalize(statement);
}

// One change, then the index files and block written as the table closes.
void table_flush(benchmark::State &state)
{
    int version = 1;
    for (auto _ : state) {
        shared->table->amend_record(make_record(shared->random_id(), version++));
        shared->table->flush();
    }
}

// Changes one after the other, each timed: the longest is the stall a user
// of the table meets.
void amend_run(benchmark::State &state)
{
    int version = 1;
    double longest_ms = 0, longest_cpu_ms = 0;
    for (auto _ : state) {
        for (qint64 i = 0; i < amend_run_count; ++i) {
            const QString record = make_record(shared->random_id(), version++);
            QElapsedTimer clock;
            clock.start();
            const double cpu = thread_cpu_ms();
            benchmark::DoNotOptimize(shared->table->amend_record(record));
            longest_cpu_ms = std::max(longest_cpu_ms, thread_cpu_ms() - cpu);
            longest_ms = std::max(longest_ms, double(clock.nsecsElapsed()) / 1e6);
        }
    }
    state.counters["longest_ms"] = longest_ms;
    state.counters["longest_cpu_ms"] = longest_cpu_ms;
}

// A new table filled in one batch, as a download of its records does: the
// batch's end and the flush that writes its index files are timed, and the
// longest change of the batch is a counter.
void batch_end(benchmark::State &state)
{
    double longest_cpu_ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = std::make_unique<QTemporaryDir>();
        auto table = std::make_unique<bw_table>(nullptr, dir->path(), rows_per_block, QStringLiteral("user"),
                                                et_encrypted);
        table->begin_batch();
        for (qint64 n = 0; n < record_count; ++n) {
            const QString record = make_record(make_id(n), 0);
            const double cpu = thread_cpu_ms();
            table->amend_record(record);
            longest_cpu_ms = std::max(longest_cpu_ms, thread_cpu_ms() - cpu);
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(table->end_batch());
        benchmark::DoNotOptimize(table->flush());
        // The table's closing and its files' removal are not the batch's.
        state.PauseTiming();
        table.reset();
        dir.reset();
        state.ResumeTiming();
    }
    state.counters["longest_change_cpu_ms"] = longest_cpu_ms;
}

void table_delete(benchmark::State &state)
{
    benchmark::IterationCount done = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(shared->table->delete_record(shared->id_to_delete()));
        settle_table(state, done);
    }
}

void sqlite_delete(benchmark::State &state)
{
    sqlite3_stmt *statement = shared->prepare("DELETE FROM users WHERE bwid = ?");
    shared->next_delete = 0;
    benchmark::IterationCount done = 0;
    for (auto _ : state) {
        fixture::bind_run(statement, shared->id_to_delete());
        settle_sqlite(state, done);
    }
    sqlite3_finalize(statement);
}
}

// A fixed count of changes, so that bringing the files up to date at the end
// weighs as it would after so many; for deletes, below the ids there are to
// delete at 100,000 records: past them a delete finds nothing and costs next
// to nothing.
const int delete_iterations = 20000;
BENCHMARK(table_append)->Iterations(delete_iterations)->Unit(benchmark::kMicrosecond);
BENCHMARK(sqlite_append)->Iterations(delete_iterations)->Unit(benchmark::kMicrosecond);
BENCHMARK(table_get_random)->Unit(benchmark::kMicrosecond);
BENCHMARK(sqlite_get_random)->Unit(benchmark::kMicrosecond);
BENCHMARK(table_amend)->Iterations(delete_iterations)->Unit(benchmark::kMicrosecond);
BENCHMARK(sqlite_amend)->Iterations(delete_iterations)->Unit(benchmark::kMicrosecond);
BENCHMARK(table_flush)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(amend_run)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(batch_end)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(table_delete)->Iterations(delete_iterations)->Unit(benchmark::kMicrosecond);
BENCHMARK(sqlite_delete)->Iterations(delete_iterations)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::vector<char *> arguments;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--records=", 10) == 0)
            record_count = std::max(100LL, std::atoll(argv[i] + 10));
        else if (std::strncmp(argv[i], "--amend-run=", 12) == 0)
            amend_run_count = std::max(1LL, std::atoll(argv[i] + 12));
        else
            arguments.push_back(argv[i]);
    }
    if (amend_run_count == 0)
        amend_run_count = std::max<qint64>(1, record_count / 5);
    int count = int(arguments.size());
    std::printf("Table of %lld records, %lld rows a block\n", record_count, rows_per_block);
    fixture data;
    shared = &data;
    const std::string iterations_suffix = "/iterations:" + std::to_string(delete_iterations);
    return bw_run_benchmarks(count, arguments.data(),
                             {{"append (aim: 3 or less)", "table_append" + iterations_suffix, "sqlite_append" + iterations_suffix},
                              {"get_record at random (aim: 2 or less)", "table_get_random", "sqlite_get_random"},
                              {"amend_record (aim: 1 or less)", "table_amend" + iterations_suffix, "sqlite_amend" + iterations_suffix},
                              {"delete_record (aim: 3 or less)", "table_delete" + iterations_suffix, "sqlite_delete" + iterations_suffix}});
}

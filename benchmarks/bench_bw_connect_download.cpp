// Downloads from the stand-in station, applied by the connection with its
// five tables opened:
// - whole_download: a whole database of 100,000 users (--users=N for another
//   number) in packs of 50 block files. Aim at 1,000,000 users: at most 5 s
//   of editor CPU and under 200 MB of peak memory on the editor side.
// - sync_download: 10,000 changed records (--changes=N), a tenth of them new,
//   onto a copy of 100,000 users (--sync-users=N) that a whole download made
//   first. Aim: under 2 s.
// Reported per run: the wall time from the log-on reply to the tables being
// open, the editor process's own CPU time over the same span (the station runs
// in a process of its own), of which the time in its own code (user time, less
// swayed by a busy machine than the kernel's share), and the editor process's
// peak resident memory.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "bw4editor/connection/bw_connect.h"
#include "bw_bench.h"
#include "bw_test.h"
#include "bw_test_station.h"

namespace {
long long user_count = 100000;
bw_test::station *station = nullptr;
QString labels;

double cpu_seconds(bool user_only = false)
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    const double user = double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) / 1e6;
    return user_only ? user : user + double(usage.ru_stime.tv_sec) + double(usage.ru_stime.tv_usec) / 1e6;
}

double peak_megabytes()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

QString connection_record(quint16 port)
{
    return QStringLiteral("<connection_id>b1</connection_id><connection_name>Bench</connection_name>"
                          "<address>127.0.0.1</address><port>%1</port><username>admin</username>"
                          "<password>secret</password>")
        .arg(port);
}

// Logs on and waits for the download to end with the tables open and the
// station's status asked for; the wall and CPU seconds from the log-on reply.
void log_on_and_download(bw_connect &connection, double &wall, double &cpu, double &user)
{
    QEventLoop loop;
    QElapsedTimer clock;
    double cpu_start = 0, user_start = 0;
    QObject::connect(&connection, &bw_connect::connection_changed, &loop, [&](e_cs_state now, quint16) {
        if (now == cs_connected && !clock.isValid()) {
            clock.start();
            cpu_start = cpu_seconds();
            user_start = cpu_seconds(true);
        }
    });
    QObject::connect(&connection, &bw_connect::data_available_signal, &loop, [&](QString kind, QString) {
        if (kind == QLatin1String("status_information"))
            loop.quit();
    });
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    connection.change_state(cs_connected);
    loop.exec();
    wall = clock.isValid() ? double(clock.elapsed()) / 1000.0 : 0;
    cpu = cpu_seconds() - cpu_start;
    user = cpu_seconds(true) - user_start;
}

void report(benchmark::State &state, double wall, double cpu, double user)
{
    state.SetIterationTime(wall);
    state.counters["wall_s"] = wall;
    state.counters["editor_cpu_s"] = cpu;
    state.counters["editor_user_s"] = user;
    state.counters["peak_MB"] = peak_megabytes();
}

void whole_download(benchmark::State &state)
{
    for (auto _ : state) {
        bw_test::fresh_home home;
        bw_connect connection(nullptr, connection_record(station->port()), 0, home.data_folder(), labels);
        double wall = 0, cpu = 0, user = 0;
        log_on_and_download(connection, wall, cpu, user);

        if (!connection.users || connection.users->max_records != user_count + 5
            || connection.users->get_record(QStringLiteral("u-%1").arg(user_count - 1, 6, 10, QLatin1Char('0'))).isEmpty()) {
            state.SkipWithError("the download did not leave every user readable");
            break;
        }
        report(state, wall, cpu, user);
        state.counters["packs"] = double(connection.pack_count);
        connection.change_state(cs_disconnected);
    }
}

long long sync_users = 100000;
long long change_count = 10000;

void sync_download(benchmark::State &state)
{
    for (auto _ : state) {
        bw_test::station serving({QStringLiteral("--users"), QString::number(sync_users - 5), QStringLiteral("--chunks-per-pack"),
                                  QStringLiteral("50"), QStringLiteral("--time-limit"), QStringLiteral("900")},
                                 300000);
        if (!serving.started()) {
            state.SkipWithError("the stand-in station did not start");
            break;
        }
        bw_test::fresh_home home;
        double wall = 0, cpu = 0, user = 0;
        {
            bw_connect first(nullptr, connection_record(serving.port()), 0, home.data_folder(), labels);
            log_on_and_download(first, wall, cpu, user);
            first.change_state(cs_disconnected);
        }
        serving.command(QStringLiteral("<cmd>change_many</cmd><table>users</table><count>%1</count>").arg(change_count));
        bw_connect connection(nullptr, connection_record(serving.port()), 0, home.data_folder(), labels);
        log_on_and_download(connection, wall, cpu, user);

        const QString changed = connection.users ? connection.users->get_record(QStringLiteral("u-000001")) : QString();
        if (!connection.users || connection.users->max_records != sync_users + (change_count + 9) / 10
            || connection.users->get_record(QStringLiteral("users-new-0")).isEmpty() || !changed.contains(QStringLiteral("changed "))) {
            state.SkipWithError("the sync did not store every change");
            break;
        }
        report(state, wall, cpu, user);
        connection.change_state(cs_disconnected);
    }
}
BENCHMARK(sync_download)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(whole_download)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::vector<char *> arguments;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--users=", 8) == 0)
            user_count = std::max(1LL, std::atoll(argv[i] + 8));
        else if (std::strncmp(argv[i], "--sync-users=", 13) == 0)
            sync_users = std::max(100LL, std::atoll(argv[i] + 13));
        else if (std::strncmp(argv[i], "--changes=", 10) == 0)
            change_count = std::max(10LL, std::atoll(argv[i] + 10));
        else
            arguments.push_back(argv[i]);
    }
    int count = int(arguments.size());

    QFile specification(bw_test::built_program_folder() + QStringLiteral("/specification.bwc"));
    specification.open(QIODevice::ReadOnly);
    labels = bw_string(bw_test::decipher(specification.readAll())).get_string(QStringLiteral("connection_strings"));

    std::printf("Whole-database download of %lld users; sync of %lld changes onto %lld users\n", user_count,
                change_count, sync_users);
    std::printf("peak memory before: %.1f MB\n", peak_megabytes());
    bw_test::station serving({QStringLiteral("--users"), QString::number(user_count), QStringLiteral("--chunks-per-pack"),
                              QStringLiteral("50"), QStringLiteral("--time-limit"), QStringLiteral("900")},
                             300000);
    if (!serving.started()) {
        std::fprintf(stderr, "the stand-in station did not start\n");
        return 1;
    }
    station = &serving;
    const int result = bw_run_benchmarks(count, arguments.data(), {});
    std::printf("peak memory of the editor side: %.1f MB\n", peak_megabytes());
    return result;
}

#include "bw_bench.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <malloc.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {
// Seconds per iteration.
struct s_times
{
    double cpu = 0;
    double wall = 0;
};

// Each run's times per iteration, by benchmark name, in the order they ran.
std::map<std::string, std::vector<s_times>> times_of(const std::vector<benchmark::BenchmarkReporter::Run> &runs)
{
    std::map<std::string, std::vector<s_times>> times;
    for (const benchmark::BenchmarkReporter::Run &run : runs)
        if (run.run_type == benchmark::BenchmarkReporter::Run::RT_Iteration && !run.error_occurred
            && run.iterations > 0)
            times[run.benchmark_name()].push_back(
                {run.cpu_accumulated_time / double(run.iterations), run.real_accumulated_time / double(run.iterations)});
    return times;
}

// The most of each counter of each benchmark over the runs of this process,
// for the counts read warm.
std::map<std::string, std::map<std::string, double>> warm_counters;

void note_counters(const std::vector<benchmark::BenchmarkReporter::Run> &runs)
{
    for (const benchmark::BenchmarkReporter::Run &run : runs) {
        if (run.error_occurred || run.run_type != benchmark::BenchmarkReporter::Run::RT_Iteration)
            continue;
        std::map<std::string, double> &known = warm_counters[run.benchmark_name()];
        for (const auto &[name, counter] : run.counters) {
            const auto most = known.find(name);
            if (most == known.end() || counter.value > most->second)
                known[name] = counter.value;
        }
    }
}

// The fastest of each benchmark's runs, CPU and wall time apart.
class ratio_reporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, s_times> fastest;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        note_counters(runs);
        for (const auto &[name, each] : times_of(runs))
            for (const s_times &t : each) {
                const auto known = fastest.find(name);
                if (known == fastest.end())
                    fastest[name] = t;
                else
                    known->second = {std::min(known->second.cpu, t.cpu), std::min(known->second.wall, t.wall)};
            }
        ConsoleReporter::ReportRuns(runs);
    }
};

// Keeps a run's times and prints nothing: the guard prints its own lines.
class quiet_reporter : public benchmark::BenchmarkReporter
{
public:
    std::vector<s_times> times;
    std::string error;
    std::map<std::string, double> counters;  // of the last run

    bool ReportContext(const Context &) override { return true; }
    void ReportRuns(const std::vector<Run> &runs) override
    {
        note_counters(runs);
        for (const Run &run : runs) {
            if (run.error_occurred)
                error = run.error_message;
            else if (run.run_type == Run::RT_Iteration)
                for (const auto &[name, counter] : run.counters)
                    counters[name] = counter.value;
        }
        for (const auto &[name, each] : times_of(runs))
            times.insert(times.end(), each.begin(), each.end());
    }
};

// The fastest CPU time of each benchmark measured in this process, for the
// first rounds to be told against as well.
std::map<std::string, double> fastest_in_process;

void note_fastest(const std::string &name, double seconds)
{
    const auto known = fastest_in_process.find(name);
    if (known == fastest_in_process.end() || seconds < known->second)
        fastest_in_process[name] = seconds;
}

// Runs in turn of the two sides of a guarded ratio, and a run's least length
// in CPU seconds: a tenth of a second is many scheduler slices, so one
// slice's bad luck is a small part of it.
const int guard_rounds = 5;
const char guard_min_time[] = "--benchmark_min_time=0.1";

std::string exact_pattern(const std::string &name)
{
    std::string pattern = "^";
    for (const char c : name) {
        if (std::strchr(".^$|()[]{}*+?\\", c))
            pattern += '\\';
        pattern += c;
    }
    return pattern + '$';
}

// The counters of the last run_alone.
std::map<std::string, double> last_counters;

// One run of the named benchmark alone: its CPU seconds per iteration, or a
// negative number where it did not run.
double run_alone(const std::string &name, std::string &error)
{
    quiet_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter, exact_pattern(name));
    last_counters = reporter.counters;
    if (reporter.times.empty()) {
        error = reporter.error.empty() ? "no benchmark of that name ran" : reporter.error;
        return -1;
    }
    double fastest = reporter.times.front().cpu;
    for (const s_times &t : reporter.times)
        fastest = std::min(fastest, t.cpu);
    note_fastest(name, fastest);
    return fastest;
}

// A first-round process: the benchmark it runs once, and the folder of the
// data its first process made.
const char first_round_variable[] = "BW_BENCH_FIRST_ROUND";
const char data_variable[] = "BW_BENCH_DATA";
const char first_round_line[] = "first round CPU seconds: ";
const char first_round_counter_line[] = "first round counter ";
// The least value of each counter of each benchmark over its first rounds in
// fresh processes so far.
std::map<std::string, std::map<std::string, double>> fresh_counters;
// Fresh processes of each side of a ratio with a first-round limit. A
// virtual machine's processors may differ in speed by half and more (some
// share their core with another machine's), and a short first round runs
// on one of them: both sides of a round run on the same processor, the one
// this process is on as the round begins; seven rounds, each side judged by
// its middle one (measure_rounds).
const int first_rounds = 7;
// The program and its arguments (less "--guard"), to start it again.
std::string program;
std::vector<std::string> program_arguments;

// In a first-round process: runs the named benchmark for one iteration and
// prints its CPU time.
int first_round(const std::string &name)
{
    std::string error;
    const double seconds = run_alone(name, error);
    if (seconds < 0) {
        std::printf("first round not measured: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s%.9f\n", first_round_line, seconds);
    for (const auto &[counter, value] : last_counters)
        std::printf("%s%s: %.9g\n", first_round_counter_line, counter.c_str(), value);
    std::fflush(stdout);
    return 0;
}

// The named benchmark's first round in a process of its own, on the
// processor given (any, where negative), in CPU seconds; negative where it
// did not run.
double run_fresh(const std::string &name, int processor, std::string &error)
{
    QProcess process;
    if (processor >= 0)
        process.setChildProcessModifier([processor] {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(processor, &one);
            sched_setaffinity(0, sizeof one, &one);
        });
    QStringList arguments;
    for (const std::string &argument : program_arguments)
        arguments << QString::fromStdString(argument);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(first_round_variable), QString::fromStdString(name));
    environment.insert(QLatin1String(data_variable), bw_bench_data_folder());
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QString::fromStdString(program), arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error = "its process failed: " + process.readAllStandardOutput().trimmed().toStdString();
        return -1;
    }
    double seconds = -1;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        if (line.startsWith(first_round_line))
            seconds = line.mid(int(std::strlen(first_round_line))).toDouble();
        if (!line.startsWith(first_round_counter_line))
            continue;
        const QByteArray named = line.mid(int(std::strlen(first_round_counter_line)));
        const qsizetype colon = named.lastIndexOf(':');
        if (colon <= 0)
            continue;
        const std::string counter = named.left(colon).toStdString();
        const double value = named.mid(colon + 1).trimmed().toDouble();
        std::map<std::string, double> &known = fresh_counters[name];
        const auto least = known.find(counter);
        if (least == known.end() || value < least->second)
            known[counter] = value;
    }
    if (seconds < 0)
        error = "its process printed no time";
    return seconds;
}

std::string milliseconds(const std::vector<double> &seconds)
{
    std::string text;
    char number[32];
    for (const double s : seconds) {
        std::snprintf(number, sizeof number, "%s%.2f", text.empty() ? "" : " ", s * 1000);
        text += number;
    }
    return text + " ms";
}

// The side every round of a ratio's group runs first: the second side the
// group's ratios share, or the one a ratio runs with.
const std::string &anchor_of(const bw_ratio &ratio)
{
    return ratio.runs_with.empty() ? ratio.second : ratio.runs_with;
}

// The fastest CPU times of the ratios' sides, which share their second side
// (or run with one): each round runs that side once, then every other side
// of the ratios once, so that a burst of load falls on both sides of each
// ratio and no side is run again for each ratio it is in. Each side runs
// warm in this process, or, for the first rounds, once in a fresh process of
// its own. Gives each ratio, negative where a side did not run, and prints
// what it measured.
std::vector<double> measure_rounds(const std::vector<const bw_ratio *> &ratios, bool first_rounds_only)
{
    const std::string &anchor = anchor_of(*ratios.front());
    int processor = -1;
    const auto run = [&](const std::string &name, std::string &error) {
        return first_rounds_only ? run_fresh(name, processor, error) : run_alone(name, error);
    };
    const char *which = first_rounds_only ? ", first round" : "";
    // The sides after the anchor, each once, in the order the ratios name them.
    std::vector<std::string> others;
    for (const bw_ratio *ratio : ratios)
        for (const std::string *side : {&ratio->first, &ratio->second})
            if (*side != anchor && std::find(others.begin(), others.end(), *side) == others.end())
                others.push_back(*side);
    std::map<std::string, std::vector<double>> times;
    std::map<std::string, std::string> errors;
    int rounds = guard_rounds;
    for (const bw_ratio *ratio : ratios)
        if (ratio->rounds > 0)
            rounds = ratio->rounds;
    for (int round = 0; round < (first_rounds_only ? first_rounds : rounds); ++round) {
        processor = sched_getcpu();
        // A fresh process's round takes a while, and another program's load
        // comes and goes meanwhile: every other round runs the firsts
        // before the second, so that a load that grows or wanes through a
        // round weighs on both sides alike over the rounds.
        const bool second_last = first_rounds_only && round % 2 == 1;
        const auto run_others = [&] {
            for (const std::string &side : others)
                if (errors[side].empty()) {
                    const double a = run(side, errors[side]);
                    if (a >= 0)
                        times[side].push_back(a);
                }
        };
        if (second_last)
            run_others();
        const double b = run(anchor, errors[anchor]);
        if (b <= 0) {
            for (const bw_ratio *ratio : ratios)
                std::printf("ratio %s%s: not measured: %s: %s\n", ratio->label.c_str(), which, anchor.c_str(),
                            errors[anchor].empty() ? "no time" : errors[anchor].c_str());
            std::fflush(stdout);
            return std::vector<double>(ratios.size(), -1);
        }
        times[anchor].push_back(b);
        if (!second_last)
            run_others();
    }
    std::vector<double> result;
    // Warm rounds are judged by the fastest of each side. First rounds by the
    // middle one of the rounds' ratios: both sides of a round ran on one
    // processor, and another round's processor may have been slower or faster.
    const auto fastest = [](const std::vector<double> &times) {
        return *std::min_element(times.begin(), times.end());
    };
    const auto middle_ratio = [](const std::vector<double> &firsts, const std::vector<double> &seconds) {
        std::vector<double> ratios;
        for (size_t k = 0; k < firsts.size() && k < seconds.size(); ++k)
            ratios.push_back(firsts[k] / seconds[k]);
        std::nth_element(ratios.begin(), ratios.begin() + std::ptrdiff_t(ratios.size() / 2), ratios.end());
        return ratios[ratios.size() / 2];
    };
    for (const bw_ratio *each : ratios) {
        const bw_ratio &ratio = *each;
        const std::string &second = ratio.second;
        const std::string &failed = !errors[ratio.first].empty() ? ratio.first : second;
        if (!errors[failed].empty() || times[ratio.first].empty() || times[second].empty()) {
            std::printf("ratio %s%s: not measured: %s: %s\n", ratio.label.c_str(), which, failed.c_str(),
                        errors[failed].empty() ? "no time" : errors[failed].c_str());
            result.push_back(-1);
            continue;
        }
        const std::vector<double> &first_times = times[ratio.first];
        const std::vector<double> &second_times = times[second];
        const double fastest_first = fastest(first_times);
        const double r =
            first_rounds_only ? middle_ratio(first_times, second_times) : fastest_first / fastest(second_times);
        std::printf("ratio %s%s: %s / %s = %.2f of CPU time (limit %.2f)%s\n  %s: %s\n  %s: %s\n",
                    ratio.label.c_str(), first_rounds_only ? ", first round in a fresh process" : "",
                    ratio.first.c_str(), second.c_str(), r, first_rounds_only ? ratio.first_limit : ratio.limit,
                    first_rounds_only ? ", the middle of the rounds, each on one processor" : "", ratio.first.c_str(),
                    milliseconds(first_times).c_str(), second.c_str(), milliseconds(second_times).c_str());
        if (first_rounds_only) {
            const auto warm = fastest_in_process.find(second);
            if (warm != fastest_in_process.end() && warm->second > 0)
                std::printf("  %s over the fastest %s of this process: %.2f\n", ratio.first.c_str(), second.c_str(),
                            fastest_first / warm->second);
        }
        result.push_back(r);
    }
    std::fflush(stdout);
    return result;
}

std::vector<double> measure_first_rounds(const std::vector<const bw_ratio *> &ratios)
{
    return measure_rounds(ratios, true);
}

// The ratios with a limit (of the first round, or of the fastest) by the
// side their rounds run first, in the order given.
std::vector<std::vector<const bw_ratio *>> limited_groups(const std::vector<bw_ratio> &ratios, bool first_rounds_only)
{
    std::vector<std::vector<const bw_ratio *>> groups;
    for (const bw_ratio &ratio : ratios) {
        if ((first_rounds_only ? ratio.first_limit : ratio.limit) <= 0 || (first_rounds_only && ratio.waits))
            continue;
        const auto same = std::find_if(groups.begin(), groups.end(), [&](const std::vector<const bw_ratio *> &group) {
            return anchor_of(*group.front()) == anchor_of(ratio);
        });
        if (same == groups.end())
            groups.push_back({&ratio});
        else
            same->push_back(&ratio);
    }
    return groups;
}

std::vector<std::vector<const bw_ratio *>> first_round_groups(const std::vector<bw_ratio> &ratios)
{
    return limited_groups(ratios, true);
}

// Each ratio over its limit is measured once more, on its own, before it
// fails.
int guard_limits(const std::vector<bw_ratio> &ratios, bool first_rounds_only)
{
    int result = 0;
    const auto limit = [first_rounds_only](const bw_ratio *ratio) {
        return first_rounds_only ? ratio->first_limit : ratio->limit;
    };
    for (const std::vector<const bw_ratio *> &group : limited_groups(ratios, first_rounds_only)) {
        const std::vector<double> measured = measure_rounds(group, first_rounds_only);
        std::vector<const bw_ratio *> over;
        for (size_t i = 0; i < group.size(); ++i) {
            if (measured[i] < 0)
                result = 1;
            else if (measured[i] > limit(group[i]))
                over.push_back(group[i]);
        }
        if (over.empty())
            continue;
        std::printf(first_rounds_only ? "first round over the limit: measured once more\n"
                                      : "over the limit: measured once more\n");
        const std::vector<double> again = measure_rounds(over, first_rounds_only);
        for (size_t i = 0; i < over.size(); ++i) {
            if (again[i] > limit(over[i]))
                std::printf("FAILED: the %sratio %s passes its limit of %.2f\n",
                            first_rounds_only ? "first round of the " : "", over[i]->label.c_str(), limit(over[i]));
            if (again[i] < 0 || again[i] > limit(over[i]))
                result = 1;
        }
    }
    std::fflush(stdout);
    return result;
}

// A count's value, from the fresh rounds measured, or from one more when
// `again` or when none has measured it; negative where it was not measured.
double fresh_count(const bw_count &count, bool again, bool measure = true)
{
    std::map<std::string, std::map<std::string, double>> &measured = count.warm ? warm_counters : fresh_counters;
    const auto known = [&count, &measured]() -> double {
        const auto counters = measured.find(count.benchmark);
        if (counters == measured.end())
            return -1;
        const auto value = counters->second.find(count.counter);
        return value == counters->second.end() ? -1 : value->second;
    };
    if ((!again && known() >= 0) || !measure)
        return known();
    std::string error;
    // A value measured once more stands alone.
    measured[count.benchmark].erase(count.counter);
    if (count.warm ? run_alone(count.benchmark, error) < 0 : run_fresh(count.benchmark, -1, error) < 0) {
        std::printf("count %s: not measured: %s: %s\n", count.label.c_str(), count.benchmark.c_str(), error.c_str());
        return -1;
    }
    if (known() < 0)
        std::printf("count %s: %s gave no counter %s\n", count.label.c_str(), count.benchmark.c_str(),
                    count.counter.c_str());
    return known();
}

double print_count(const bw_count &count, bool again)
{
    double value = fresh_count(count, again);
    std::string what = count.benchmark + " " + count.counter;
    if (value >= 0 && !count.beyond.empty()) {
        const bw_count base{count.label, count.beyond, count.counter, 0, {}, count.warm};
        const double beyond = fresh_count(base, again);
        char figures[96];
        std::snprintf(figures, sizeof figures, " %.3f - %s %.3f", value, count.beyond.c_str(), beyond);
        what += figures;
        value = beyond < 0 ? -1 : value - beyond;
    }
    const char *where = count.warm ? "the most of this process's runs" : "first round in a fresh process";
    if (value >= 0 && count.limit > 0)
        std::printf("count %s, %s: %s = %.3f (limit %.2f)\n", count.label.c_str(), where, what.c_str(), value,
                    count.limit);
    else if (value >= 0)
        std::printf("count %s, %s: %s = %.3f\n", count.label.c_str(), where, what.c_str(), value);
    std::fflush(stdout);
    return value;
}

// Each count over its limit is measured once more before it fails.
int guard_counts(const std::vector<bw_count> &counts)
{
    int result = 0;
    for (const bw_count &count : counts) {
        // A count without a limit is printed where a first round measured it already.
        if (count.limit <= 0 && fresh_count(count, false, false) < 0)
            continue;
        const double value = print_count(count, false);
        if (value < 0) {
            result = 1;
            continue;
        }
        if (count.limit <= 0 || value <= count.limit)
            continue;
        std::printf("count over the limit: measured once more\n");
        const double again = print_count(count, true);
        if (again > count.limit)
            std::printf("FAILED: the count %s passes its limit of %.2f\n", count.label.c_str(), count.limit);
        if (again < 0 || again > count.limit)
            result = 1;
    }
    return result;
}

int guard(const std::vector<bw_ratio> &ratios)
{
    int result = 0;
    for (const bw_ratio &ratio : ratios)
        if (ratio.limit > 0 && ratio.waits) {
            std::printf("ratio %s: a benchmark that waits cannot be guarded: its CPU time leaves the wait out\n",
                        ratio.label.c_str());
            result = 1;
        }
    std::vector<bw_ratio> measurable;
    for (const bw_ratio &ratio : ratios)
        if (!ratio.waits)
            measurable.push_back(ratio);
    if (guard_limits(measurable, false) != 0)
        result = 1;
    if (guard_limits(ratios, true) != 0)
        result = 1;
    return result;
}

int figures(const std::vector<bw_ratio> &ratios, const std::vector<bw_count> &counts)
{
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto &[name, times] : reporter.fastest)
        note_fastest(name, times.cpu);
    for (const bw_ratio &ratio : ratios) {
        const auto a = reporter.fastest.find(ratio.first), b = reporter.fastest.find(ratio.second);
        if (a == reporter.fastest.end() || b == reporter.fastest.end() || b->second.cpu <= 0 || b->second.wall <= 0)
            continue;
        if (ratio.waits)
            std::printf("ratio %s: %s / %s = %.2f of wall time (it waits: its CPU time leaves the wait out)\n",
                        ratio.label.c_str(), ratio.first.c_str(), ratio.second.c_str(),
                        a->second.wall / b->second.wall);
        else
            std::printf("ratio %s: %s / %s = %.2f of CPU time (%.2f of wall time)\n", ratio.label.c_str(),
                        ratio.first.c_str(), ratio.second.c_str(), a->second.cpu / b->second.cpu,
                        a->second.wall / b->second.wall);
    }
    std::fflush(stdout);
    for (const std::vector<const bw_ratio *> &group : first_round_groups(ratios))
        measure_first_rounds(group);
    for (const bw_count &count : counts)
        if (!count.warm || fresh_count(count, false, false) >= 0)
            print_count(count, false);
    return 0;
}
}  // namespace

bool bw_bench_wait_for(const std::function<bool()> &done, int limit_ms, const std::function<void()> &meanwhile)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limit_ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (meanwhile)
            meanwhile();
    }
    return true;
}

double bw_bench_status_kb(const QString &pid, const char *name)
{
    QFile status(QStringLiteral("/proc/") + pid + QStringLiteral("/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(qsizetype(std::strlen(name))).trimmed().split(' ').value(0).toDouble();
    return 0;
}

void bw_bench_reset_peak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

bool bw_bench_number_option(const char *argument, const char *name, int &value)
{
    const size_t length = std::strlen(name);
    if (std::strncmp(argument, name, length) != 0)
        return false;
    value = std::max(1, std::atoi(argument + length));
    return true;
}

QString bw_bench_data_folder()
{
    const QString made = qEnvironmentVariable(data_variable);
    if (!made.isEmpty() && bw_bench_data_made())
        return made;
    static QTemporaryDir folder;
    return folder.path();
}

bool bw_bench_data_made()
{
    return !qEnvironmentVariableIsEmpty(first_round_variable);
}

const char bw_bytes_kept_per_record[] = "bytes_kept_per_record";
const char bw_touched_pages_per_record[] = "first_touched_pages_per_record";

namespace {
double heap_bytes()
{
    // Small blocks from the heap, large ones mapped apart.
    const struct mallinfo2 heap = mallinfo2();
    return double(heap.uordblks) + double(heap.hblkhd);
}

double minor_faults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_minflt);
}
}  // namespace

bw_memory_meter::bw_memory_meter() : heap_at_start(heap_bytes()), faults_at_start(minor_faults()) {}

double bw_memory_meter::bytes_kept() const
{
    return heap_bytes() - heap_at_start;
}

double bw_memory_meter::first_touched_pages() const
{
    return minor_faults() - faults_at_start;
}

void bw_count_memory(benchmark::State &state, const bw_memory_meter &meter, double records)
{
    const double per = records > 0 ? records : 1;
    // Memory let go of is none kept.
    state.counters[bw_bytes_kept_per_record] = std::max(0.0, meter.bytes_kept()) / per;
    state.counters[bw_touched_pages_per_record] = meter.first_touched_pages() / per;
}

int bw_run_benchmarks(int argc, char **argv, const std::vector<bw_ratio> &ratios, const std::vector<bw_count> &counts)
{
    const bool guarding = std::any_of(argv + 1, argv + argc, [](const char *a) { return !std::strcmp(a, "--guard"); });
    program = argv[0];
    // A fresh process is started as this one was, with the arguments the
    // benchmark's main took for itself (a size) among them.
    QStringList given;
    if (QCoreApplication::instance())
        given = QCoreApplication::arguments().mid(1);
    else
        for (int i = 1; i < argc; ++i)
            given << QString::fromLocal8Bit(argv[i]);
    for (const QString &argument : std::as_const(given))
        if (argument != QLatin1String("--guard"))
            program_arguments.push_back(argument.toStdString());
    // A first-round process: its one benchmark, one iteration, quietly.
    const std::string first = qEnvironmentVariable(first_round_variable).toStdString();
    if (!first.empty()) {
        static char one_iteration[] = "--benchmark_min_time=0.000000001";
        std::vector<char *> arguments{argv[0], one_iteration};
        int count = int(arguments.size());
        benchmark::Initialize(&count, arguments.data());
        const int result = first_round(first);
        benchmark::Shutdown();
        return result;
    }
    std::vector<char *> arguments{argv[0]};
    // The guard's least run length first, so that one given after it stands.
    if (guarding)
        arguments.push_back(const_cast<char *>(guard_min_time));
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--guard") != 0)
            arguments.push_back(argv[i]);
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    int result = guarding ? guard(ratios) : figures(ratios, counts);
    if (guarding && guard_counts(counts) != 0)
        result = 1;
    benchmark::Shutdown();
    return result;
}

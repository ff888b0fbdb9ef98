#include "bw_bench.h"

#include <algorithm>
#include <cstdio>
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

// The fastest of each benchmark's runs, CPU and wall time apart.
class ratio_reporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, s_times> fastest;

    void ReportRuns(const std::vector<Run> &runs) override
    {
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

    bool ReportContext(const Context &) override { return true; }
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.error_occurred)
                error = run.error_message;
        for (const auto &[name, each] : times_of(runs))
            times.insert(times.end(), each.begin(), each.end());
    }
};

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

// One run of the named benchmark alone: its CPU seconds per iteration, or a
// negative number where it did not run.
double run_alone(const std::string &name, std::string &error)
{
    quiet_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter, exact_pattern(name));
    if (reporter.times.empty()) {
        error = reporter.error.empty() ? "no benchmark of that name ran" : reporter.error;
        return -1;
    }
    double fastest = reporter.times.front().cpu;
    for (const s_times &t : reporter.times)
        fastest = std::min(fastest, t.cpu);
    return fastest;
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

// The ratio of the fastest CPU times of the two sides, run in turn; negative
// where a side did not run. Prints what it measured.
double measure(const bw_ratio &ratio)
{
    std::vector<double> first, second;
    std::string error;
    for (int round = 0; round < guard_rounds; ++round) {
        const double a = run_alone(ratio.first, error);
        const double b = a < 0 ? -1 : run_alone(ratio.second, error);
        if (a < 0 || b <= 0) {
            std::printf("ratio %s: not measured: %s: %s\n", ratio.label.c_str(),
                        (a < 0 ? ratio.first : ratio.second).c_str(), error.c_str());
            return -1;
        }
        first.push_back(a);
        second.push_back(b);
    }
    const double r = *std::min_element(first.begin(), first.end()) / *std::min_element(second.begin(), second.end());
    std::printf("ratio %s: %s / %s = %.2f of CPU time (limit %.1f)\n  %s: %s\n  %s: %s\n", ratio.label.c_str(),
                ratio.first.c_str(), ratio.second.c_str(), r, ratio.limit, ratio.first.c_str(),
                milliseconds(first).c_str(), ratio.second.c_str(), milliseconds(second).c_str());
    std::fflush(stdout);
    return r;
}

int guard(const std::vector<bw_ratio> &ratios)
{
    int result = 0;
    for (const bw_ratio &ratio : ratios) {
        if (ratio.limit <= 0)
            continue;
        if (ratio.waits) {
            std::printf("ratio %s: a benchmark that waits cannot be guarded: its CPU time leaves the wait out\n",
                        ratio.label.c_str());
            result = 1;
            continue;
        }
        double r = measure(ratio);
        if (r > ratio.limit) {
            std::printf("over the limit: measured once more\n");
            r = measure(ratio);
        }
        if (r < 0 || r > ratio.limit) {
            if (r > ratio.limit)
                std::printf("FAILED: the ratio passes its limit of %.1f\n", ratio.limit);
            result = 1;
        }
    }
    std::fflush(stdout);
    return result;
}

int figures(const std::vector<bw_ratio> &ratios)
{
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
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
    return 0;
}
}  // namespace

int bw_run_benchmarks(int argc, char **argv, const std::vector<bw_ratio> &ratios)
{
    const bool guarding = std::any_of(argv + 1, argv + argc, [](const char *a) { return !std::strcmp(a, "--guard"); });
    std::vector<char *> arguments{argv[0]};
    // The guard's least run length first, so that one given after it stands.
    if (guarding)
        arguments.push_back(const_cast<char *>(guard_min_time));
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--guard") != 0)
            arguments.push_back(argv[i]);
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    const int result = guarding ? guard(ratios) : figures(ratios);
    benchmark::Shutdown();
    return result;
}

#include "bw_bench.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
class ratio_reporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> seconds;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations <= 0)
                continue;
            const double each = run.real_accumulated_time / double(run.iterations);
            const auto known = seconds.find(run.benchmark_name());
            if (known == seconds.end())
                seconds[run.benchmark_name()] = each;
            else
                known->second = std::min(known->second, each);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};
}

int bw_run_benchmarks(int argc, char **argv, const std::vector<bw_ratio> &ratios)
{
    bool guard = false;
    std::vector<char *> arguments;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--guard") == 0)
            guard = true;
        else
            arguments.push_back(argv[i]);
    }
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    int result = 0;
    for (const bw_ratio &ratio : ratios) {
        const auto a = reporter.seconds.find(ratio.first), b = reporter.seconds.find(ratio.second);
        if (a == reporter.seconds.end() || b == reporter.seconds.end() || b->second <= 0) {
            if (guard && ratio.limit > 0) {
                std::printf("ratio %s: not measured\n", ratio.label.c_str());
                result = 1;
            }
            continue;
        }
        const double r = a->second / b->second;
        std::printf("ratio %s: %s / %s = %.2f\n", ratio.label.c_str(), ratio.first.c_str(), ratio.second.c_str(), r);
        if (guard && ratio.limit > 0 && r > ratio.limit) {
            std::printf("FAILED: the ratio passes its limit of %.1f\n", ratio.limit);
            result = 1;
        }
    }
    std::fflush(stdout);
    benchmark::Shutdown();
    return result;
}

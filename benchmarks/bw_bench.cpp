#include "bw_bench.h"

#include <cstdio>

namespace {
class ratio_reporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> seconds;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                seconds[run.benchmark_name()] = run.real_accumulated_time / run.iterations;
        ConsoleReporter::ReportRuns(runs);
    }
};
}

int bw_run_benchmarks(int argc, char **argv, const std::vector<bw_ratio> &ratios)
{
    benchmark::Initialize(&argc, argv);
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const bw_ratio &ratio : ratios) {
        const auto a = reporter.seconds.find(ratio.first), b = reporter.seconds.find(ratio.second);
        if (a == reporter.seconds.end() || b == reporter.seconds.end() || b->second <= 0)
            continue;
        std::printf("ratio %s: %s / %s = %.2f\n", ratio.label.c_str(), ratio.first.c_str(),
                    ratio.second.c_str(), a->second / b->second);
    }
    benchmark::Shutdown();
    return 0;
}

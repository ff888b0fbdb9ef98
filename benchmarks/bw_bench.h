#ifndef BW_BENCH_H
#define BW_BENCH_H

#include <QString>
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

// Runs the registered benchmarks, then prints each named pair as a ratio of
// their times per iteration: "ratio <label>: <first> / <second> = <r>".
struct bw_ratio
{
    std::string label;
    std::string first;
    std::string second;
};
int bw_run_benchmarks(int argc, char **argv, const std::vector<bw_ratio> &ratios);

#endif

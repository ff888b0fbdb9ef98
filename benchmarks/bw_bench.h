#ifndef BW_BENCH_H
#define BW_BENCH_H

#include <QString>
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

// Runs the registered benchmarks, then prints each named pair as a ratio of
// their times per iteration: "ratio <label>: <first> / <second> = <r>". Of
// repeated runs the fastest of each counts, the one least disturbed by a busy
// machine.
//
// With "--guard" among the arguments a ratio that has a limit and passes it
// makes the program fail: the two times come from one run on one machine, so
// the check holds on a slow or a loaded one, where a time would not.
struct bw_ratio
{
    std::string label;
    std::string first;
    std::string second;
    double limit = 0;  // none
};
int bw_run_benchmarks(int argc, char **argv, const std::vector<bw_ratio> &ratios);

#endif

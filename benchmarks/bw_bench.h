#ifndef BW_BENCH_H
#define BW_BENCH_H

#include <QString>
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Runs the registered benchmarks, then prints each named pair as a ratio of
// their CPU times per iteration: "ratio <label>: <first> / <second> = <r>".
// Of repeated runs the fastest of each counts, the one least disturbed by a
// busy machine.
//
// With "--guard" among the arguments only the ratios with a limit are
// measured, and one that passes its limit makes the program fail. Each side
// is the fastest of a few runs of at least a tenth of a second of CPU, the
// two sides run in turn, so that a burst of load on the machine falls on
// both; ratios that share their second side share its runs. A ratio over
// its limit is measured once more before it fails. CPU
// time, not wall time: the time a loaded machine keeps the benchmark waiting
// for a core is no work of the program.
//
// A ratio with a first-round limit is measured too as a user meets it after
// a start: each side once, in a process of its own that has done nothing
// else (the benchmark's program started again, finding the data its first
// process made), seven such rounds, every other one running its sides the
// other way round, judged by the middle one of the rounds' ratios: the
// processors of a virtual machine may differ in speed by half and more, so
// both sides of a round run on the same one. A page that
// is quick only once its memory is warm fails there, in the guard as in
// the figures.
//
// To guard a ratio, give it a limit; to guard it at another size, add a
// bw_add_benchmark_guard entry (benchmarks/CMakeLists.txt) running the
// benchmark at that size.
struct bw_ratio
{
    std::string label;
    std::string first;
    std::string second;
    double limit = 0;  // none: a figure only
    // The first benchmark waits (on a timer, the event loop, another
    // program), so its CPU time leaves out what the user waits for: the ratio
    // compares wall times, and it cannot be guarded.
    bool waits = false;
    double first_limit = 0;  // none: the first round in a fresh process is not measured
    // Runs of each side in turn: for sides of seconds each, fewer are enough
    // to find the fastest, and more would cost minutes. 0: the guard's own number.
    int rounds = 0;
    // The second side of other ratios, whose rounds this one's sides run in
    // as well: a side that is the first of one ratio and the second of
    // another (a step over its baseline, and twice the step over it) runs
    // once a round for both. Empty: its own second side.
    std::string runs_with = {};
};

// A count of a benchmark's own, one of its counters, that does not depend on
// the machine: the memory a page keeps, the pages of memory it touches for
// the first time. It is read in the first round in a fresh process, where
// the page starts from nothing and every page of memory it touches is new:
// the least of the fresh rounds measured (those of the ratios included).
// With "--guard" a count over its limit is measured once more, and then
// fails; without, the counts are printed with the figures.
struct bw_count
{
    bw_count(std::string label, std::string benchmark, std::string counter, double limit = 0, std::string beyond = {},
             bool warm = false)
        : label(std::move(label)), benchmark(std::move(benchmark)), counter(std::move(counter)), limit(limit),
          beyond(std::move(beyond)), warm(warm)
    {
    }
    std::string label;
    std::string benchmark;
    std::string counter;
    double limit;
    // A benchmark whose count of the same counter is what this one's passes:
    // the bytes a page keeps beyond those the table keeps of plain reading.
    std::string beyond;
    // Read in this process, not in a fresh one: the most of the runs of its
    // benchmark that the ratios made (one more run where none did). For a
    // count that its benchmark measures from a start of its own each run,
    // such as a peak above what the run starts from, which a process of its
    // own would only make cost more.
    bool warm;
};
int bw_run_benchmarks(int argc, char **argv, const std::vector<bw_ratio> &ratios,
                      const std::vector<bw_count> &counts = {});

// What a benchmark's work keeps and touches: started before the work (with
// the tables it reads open), read after it while what it made is still there.
class bw_memory_meter
{
public:
    bw_memory_meter();
    // Heap bytes held now beyond those held at the start.
    double bytes_kept() const;
    // Pages of memory the process touched for the first time since the start
    // (its minor page faults): each costs the kernel a fault and a cleared page.
    double first_touched_pages() const;

private:
    double heap_at_start;
    double faults_at_start;
};
// The counter names bw_count_memory sets.
extern const char bw_bytes_kept_per_record[];     // "bytes_kept_per_record"
extern const char bw_touched_pages_per_record[];  // "first_touched_pages_per_record"
// The meter's two counts per record as the benchmark's counters.
void bw_count_memory(benchmark::State &state, const bw_memory_meter &meter, double records);

// Turns the event loop until done() holds, meanwhile() called after each
// turn; false when the limit passed first.
bool bw_bench_wait_for(const std::function<bool()> &done, int limit_ms, const std::function<void()> &meanwhile = {});
// A figure of a process's status ("self" or its number), in kB: "VmRSS:",
// "VmHWM:"; 0 where it cannot be read.
double bw_bench_status_kb(const QString &pid, const char *name);
// The peak resident memory of this process starts again from what is resident now.
void bw_bench_reset_peak();

// Whether the argument is "<name><number>"; the number, at least 1, then
// goes into value. For a benchmark's own size options.
bool bw_bench_number_option(const char *argument, const char *name, int &value);

// The folder a benchmark makes its data in: a new temporary one, removed at
// exit, or in a first-round process the one its first process made.
QString bw_bench_data_folder();
// Whether this process is a first-round one, whose data is made already:
// its main makes none, and runs only what it must to set the benchmarks up.
bool bw_bench_data_made();

#endif

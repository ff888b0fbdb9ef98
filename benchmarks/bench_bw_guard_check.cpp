// The guard itself, on work of known CPU cost: a benchmark that waits twice
// as long as it works is guarded on its work alone, and three times the work
// passes a limit of two (--three-times, beside the first ratio, which shares
// its second side), measured once more on its own before it fails. Work that
// costs three times as much in the first round of a process as in later ones
// (--slow-first-round), as a page on fresh memory can, passes the limit of
// its fastest round and fails a first-round limit of two. Work that keeps
// three kilobytes of fresh memory per record (--keeps-memory) fails a limit
// of two per record, where a kilobyte passes it, in bytes kept and in
// pages first touched alike; counted beyond the kilobyte, three are two.
#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "bw_bench.h"

namespace {
double thread_cpu_seconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Busy for the given CPU time, however long the machine keeps it waiting.
void work_for(double seconds)
{
    const double end = thread_cpu_seconds() + seconds;
    while (thread_cpu_seconds() < end) {
    }
}

const double unit = 0.002;

void work(benchmark::State &state)
{
    for (auto _ : state)
        work_for(unit);
}

void three_times_the_work(benchmark::State &state)
{
    for (auto _ : state)
        work_for(3 * unit);
}

void slow_first_round(benchmark::State &state)
{
    static bool first = true;
    for (auto _ : state) {
        work_for(first ? 3 * unit : unit);
        first = false;
    }
}

// Kept until the process ends, as a page keeps what its log-on read.
std::vector<std::unique_ptr<char[]>> kept;
const int records = 1000;

void keep_per_record(benchmark::State &state)
{
    const auto bytes = size_t(state.range(0));
    bool first = true;
    for (auto _ : state) {
        const bw_memory_meter meter;
        for (int i = 0; i < records; ++i) {
            kept.push_back(std::make_unique<char[]>(bytes));
            std::memset(kept.back().get(), 1, bytes);
        }
        if (std::exchange(first, false))
            bw_count_memory(state, meter, records);
    }
}

void work_and_wait(benchmark::State &state)
{
    for (auto _ : state) {
        work_for(unit);
        std::this_thread::sleep_for(std::chrono::duration<double>(2 * unit));
    }
}
}  // namespace

int main(int argc, char **argv)
{
    bool three_times = false;
    bool slow_first = false;
    bool keeps_memory = false;
    std::vector<char *> arguments;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--three-times") == 0)
            three_times = true;
        else if (std::strcmp(argv[i], "--slow-first-round") == 0)
            slow_first = true;
        else if (std::strcmp(argv[i], "--keeps-memory") == 0)
            keeps_memory = true;
        else
            arguments.push_back(argv[i]);
    }
    benchmark::RegisterBenchmark("work", work);
    benchmark::RegisterBenchmark("three_times_the_work", three_times_the_work);
    benchmark::RegisterBenchmark("work_and_wait", work_and_wait);
    benchmark::RegisterBenchmark("slow_first_round", slow_first_round);
    std::vector<bw_ratio> ratios{{"work and a wait over the work alone", "work_and_wait", "work", 1.5}};
    if (three_times)
        ratios.push_back({"three times the work over the work", "three_times_the_work", "work", 2});
    if (slow_first)
        ratios.push_back({"work slow in its first round over the work", "slow_first_round", "work", 1.5, false, 2});
    // Registered in every process: a fresh one is started without the options.
    benchmark::RegisterBenchmark("keep_per_record", keep_per_record)->Arg(1000)->Arg(3000);
    std::vector<bw_count> counts;
    if (keeps_memory) {
        // A kilobyte is a quarter of a page of fresh memory, three are three quarters.
        for (const char *size : {"1000", "3000"}) {
            const std::string name = std::string("keep_per_record/") + size;
            counts.push_back({std::string("keeping ") + size + " bytes per record", name, bw_bytes_kept_per_record,
                              2000});
            counts.push_back({std::string("pages touched keeping ") + size + " bytes per record", name,
                              bw_touched_pages_per_record, 0.5});
        }
        // Counted beyond another's: what the larger keeps more, two kilobytes a record.
        counts.push_back({"keeping 3000 bytes per record beyond 1000", "keep_per_record/3000",
                          bw_bytes_kept_per_record, 2500, "keep_per_record/1000"});
    }
    int count = int(arguments.size());
    return bw_run_benchmarks(count, arguments.data(), ratios, counts);
}

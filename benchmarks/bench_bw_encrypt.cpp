// The cipher against plain Base64 on 1 MiB: one encipher and decipher next to
// two Base64 round trips (the cipher itself makes two Base64 passes each way).
#include <QByteArray>
#include <QCoreApplication>
#include <QRandomGenerator>

#include "bw_bench.h"
#include "core/crypto/bw_encrypt.h"

namespace {
QByteArray mebibyte()
{
    // The buffer starts uninitialized because the loop below overwrites all 1,048,576 bytes, so
    // zeroing it first would be wasted work.
    QByteArray data(1 << 20, Qt::Uninitialized);
    // The fixed seed makes each call return the same bytes, so both benchmarks work on identical
    // input and runs stay comparable.
    QRandomGenerator random(7);
    for (char &byte : data)
        byte = static_cast<char>(random.bounded(256));
    return data;
}

void cipher_round_trip(benchmark::State &state)
{
    bw_encrypt cipher;
    // Setup and data generation stay outside the loop, so their cost is not timed.
    cipher.initialize();
    const QByteArray data = mebibyte();
    for (auto _ : state) {
        QByteArray back = cipher.decrypt_to_array(cipher.encrypt_array(data));
        benchmark::DoNotOptimize(back);
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}

void base64_two_round_trips(benchmark::State &state)
{
    const QByteArray data = mebibyte();
    for (auto _ : state) {
        // Each encode grows the data by a third: 1,048,576 bytes become 349,526 groups of four, or
        // 1,398,104 characters.
        QByteArray back = QByteArray::fromBase64(QByteArray::fromBase64(data.toBase64()).toBase64());
        benchmark::DoNotOptimize(back);
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}
}

BENCHMARK(cipher_round_trip)->Unit(benchmark::kMillisecond);
BENCHMARK(base64_two_round_trips)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Both names must match the functions registered above.
    return bw_run_benchmarks(argc, argv,
                             {{"cipher to Base64 (aim: 3 or less)", "cipher_round_trip",
                               "base64_two_round_trips"}});
}

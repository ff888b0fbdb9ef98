#ifndef BW_FUZZ_H
#define BW_FUZZ_H

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

// What every fuzz target shares: the process set-up, the seeds mode and a
// reader that takes the input apart.
namespace bw_fuzz {

// Once per process, from LLVMFuzzerInitialize: the application object, a
// HOME and a program folder of the fuzzer's own (copies of the built data
// files), and Qt's messages silenced so that only faults are printed. When
// BW_FUZZ_SEEDS names a folder, the seeds are written there and the process
// ends: the committed seed corpus is made this way, by our own code.
// With widgets, the application object is a widget one (offscreen in ctest).
int initialize(int *argc, char ***argv, const std::function<QList<QByteArray>()> &seeds, bool widgets = false);

// Stops the process, as a fault found must.
[[noreturn]] void fault(const char *what, const QString &detail = QString());

// Takes the input apart front to back; past its end every read is empty.
class reader
{
public:
    reader(const uint8_t *data, size_t size);
    bool at_end() const;
    quint8 byte();
    QByteArray bytes(qsizetype count);
    QByteArray line();  // up to a line feed, which is dropped
    QByteArray rest();

private:
    QByteArray data;
    qsizetype position = 0;
};

// Cuts a stream into the chunks a socket might deliver: lengths from 1 to 64
// taken in turn from the given bytes, or the whole stream when none.
QList<QByteArray> chunks(const QByteArray &stream, const QByteArray &lengths);

}  // namespace bw_fuzz

#endif

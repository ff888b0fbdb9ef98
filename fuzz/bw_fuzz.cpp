#include "bw_fuzz.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

#include "bw_test.h"

// Qt's own frames carry no frame pointers, so allocation stacks deeper than
// two frames come out different every time and fill the memory without end.
extern "C" const char *__asan_default_options()
{
    return "malloc_context_size=2";
}

// Qt and the font libraries keep caches for the life of the process (fonts,
// glyphs, collators), freed by no one at exit: not ours. With stacks two
// frames deep, a leak of our own code still names it and is reported.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libfreetype.so\nleak:libharfbuzz.so\nleak:libQt6Gui.so\n"
           "leak:libQt6Core.so\n";
}

namespace bw_fuzz {

namespace {
void write_seeds(const QString &folder, const QList<QByteArray> &seeds)
{
    QDir().mkpath(folder);
    for (qsizetype i = 0; i < seeds.size(); ++i) {
        QFile out(folder + QStringLiteral("/seed_%1").arg(i, 2, 10, QLatin1Char('0')));
        if (!out.open(QIODevice::WriteOnly) || out.write(seeds.at(i)) != seeds.at(i).size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out.fileName()));
            std::exit(1);
        }
    }
    std::printf("%lld seeds written to %s\n", static_cast<long long>(seeds.size()), qPrintable(folder));
    std::exit(0);
}
}

int initialize(int *argc, char ***argv, const std::function<QList<QByteArray>()> &seeds, bool widgets)
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtFatalMsg)
            std::fprintf(stderr, "fatal: %s\n", qPrintable(message));
    });
    if (widgets)
        static QApplication widget_application(*argc, *argv);
    else
        static QCoreApplication application(*argc, *argv);
    static bw_test::fresh_home home;
    static bw_test::program_folder program;
    const QString folder = qEnvironmentVariable("BW_FUZZ_SEEDS");
    if (!folder.isEmpty())
        write_seeds(folder, seeds());
    return 0;
}

void fault(const char *what, const QString &detail)
{
    std::fprintf(stderr, "fault: %s\n%s\n", what, qPrintable(detail.left(2000)));
    std::fflush(stderr);
    std::abort();
}

reader::reader(const uint8_t *bytes, size_t size)
    : data(QByteArray::fromRawData(reinterpret_cast<const char *>(bytes), qsizetype(size)))
{
}

bool reader::at_end() const
{
    return position >= data.size();
}

quint8 reader::byte()
{
    return at_end() ? 0 : quint8(data.at(position++));
}

QByteArray reader::bytes(qsizetype count)
{
    const QByteArray taken = data.mid(position, count);
    position += taken.size();
    return QByteArray(taken.constData(), taken.size());
}

QByteArray reader::line()
{
    const qsizetype feed = data.indexOf('\n', position);
    const qsizetype end = feed < 0 ? data.size() : feed;
    const QByteArray taken = bytes(end - position);
    if (feed >= 0)
        ++position;
    return taken;
}

QByteArray reader::rest()
{
    return bytes(data.size() - position);
}

QList<QByteArray> chunks(const QByteArray &stream, const QByteArray &lengths)
{
    if (lengths.isEmpty())
        return {stream};
    QList<QByteArray> out;
    qsizetype at = 0;
    for (qsizetype i = 0; at < stream.size(); ++i) {
        const qsizetype length = 1 + quint8(lengths.at(i % lengths.size())) % 64;
        out.append(stream.mid(at, length));
        at += length;
    }
    return out;
}

}  // namespace bw_fuzz

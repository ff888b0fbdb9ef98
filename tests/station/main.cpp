// The stand-in station for the tests and benchmarks.
//
//   bw_station [--port P] [--users N] [--chunks-per-pack K] [--time-limit S] [--end-with-input]
//
// It listens on 127.0.0.1 (port 0: any free port), prints "port <n>" once it
// is ready, and ends on the command "quit", after the time limit (0: none), on
// Ctrl+D in a terminal, or, given --end-with-input, when its standard input
// closes, so that no test leaves it running. Started by a script, whose input
// is no terminal, it runs on when that input ends.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

#include "bw_station.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption port_option(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1."),
                                         QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption users_option(QStringLiteral("users"), QStringLiteral("Generated users."),
                                          QStringLiteral("count"), QStringLiteral("20"));
    const QCommandLineOption chunks_option(QStringLiteral("chunks-per-pack"),
                                           QStringLiteral("Chunks in each download pack."),
                                           QStringLiteral("count"), QStringLiteral("2"));
    const QCommandLineOption limit_option(QStringLiteral("time-limit"), QStringLiteral("Seconds before it ends (0: no limit)."),
                                          QStringLiteral("seconds"), QStringLiteral("120"));
    const QCommandLineOption input_option(QStringLiteral("end-with-input"),
                                          QStringLiteral("End when the standard input closes, terminal or not."));
    parser.addOptions({port_option, users_option, chunks_option, limit_option, input_option});
    parser.process(app);

    bw_station station(&app, parser.value(users_option).toInt(), parser.value(chunks_option).toInt());
    station.end_with_input = parser.isSet(input_option);
    if (!station.listen(quint16(parser.value(port_option).toUInt()))) {
        std::fprintf(stderr, "bw_station: cannot listen on 127.0.0.1\n");
        return 1;
    }
    if (const int limit = parser.value(limit_option).toInt(); limit > 0)
        QTimer::singleShot(limit * 1000, &app, &QCoreApplication::quit);
    std::printf("port %u\n", unsigned(station.port()));
    std::fflush(stdout);
    return app.exec();
}

#include "bw4editor/widgets/bw_browser.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

void bw_browser::standard(const QUrl &url, std::function<void()> failed)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Qt only learns that the desktop's opener started, not whether it found
    // a program for the address; the opener's exit code says so. Only web and
    // mail addresses go to it, whole, as its one argument.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    const QString scheme = url.scheme();
    if (!opener.isEmpty() && url.isValid()
        && (scheme == QLatin1String("https") || scheme == QLatin1String("http")
            || scheme == QLatin1String("mailto"))) {
        auto *process = new QProcess;
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        QObject::connect(process, &QProcess::finished, process,
                         [process, failed](int code, QProcess::ExitStatus status) {
                             if (status != QProcess::NormalExit || code != 0)
                                 failed();
                             process->deleteLater();
                         });
        QObject::connect(process, &QProcess::errorOccurred, process,
                         [process, failed](QProcess::ProcessError error) {
                             if (error != QProcess::FailedToStart)
                                 return;
                             failed();
                             process->deleteLater();
                         });
        process->start(opener, {url.toString(QUrl::FullyEncoded)});
        return;
    }
#endif
    if (!QDesktopServices::openUrl(url))
        failed();
}

#ifndef BW_TEST_BROWSER_H
#define BW_TEST_BROWSER_H

// A headless browser for the tests of the exam pages: it loads a page, lets
// its script run and hands back the page as it then stands, or a picture of it.

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace bw_test_browser {

const int run_limit_ms = 60000;
const char *const script_time_ms = "20000";  // the page's own time, which runs faster when idle

inline QString program()
{
    for (const char *name : {"chromium-headless-shell", "chromium"}) {
        const QString found = QStandardPaths::findExecutable(QLatin1String(name));
        if (!found.isEmpty())
            return found;
    }
    // Debian keeps the shell out of the search path on some versions.
    const QString kept = QStringLiteral("/usr/lib/chromium/chromium-headless-shell");
    return QFile::exists(kept) ? kept : QString();
}

// Starts the browser on the url; the profile lives as long as the run.
inline void start(QProcess &browser, const QTemporaryDir &profile, const QString &url, const QStringList &more)
{
    QStringList arguments{QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                          QStringLiteral("--no-first-run"), QStringLiteral("--user-data-dir=") + profile.path(),
                          QStringLiteral("--virtual-time-budget=") + QLatin1String(script_time_ms)};
    arguments << more << url;
    browser.start(program(), arguments);
}

// The browser's output for a url that needs no server of the test's own.
inline QString run(const QString &url, const QStringList &more = {})
{
    QTemporaryDir profile;
    QProcess browser;
    start(browser, profile, url, more);
    if (!browser.waitForFinished(run_limit_ms)) {
        browser.kill();
        browser.waitForFinished();
        return QString();
    }
    return QString::fromUtf8(browser.readAllStandardOutput());
}

inline QString dump_dom(const QString &url)
{
    return run(url, {QStringLiteral("--dump-dom")});
}

}  // namespace bw_test_browser

#endif

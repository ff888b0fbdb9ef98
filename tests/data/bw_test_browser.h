#ifndef BW_TEST_BROWSER_H
#define BW_TEST_BROWSER_H

// A headless browser for the tests of the exam pages: it loads a page, lets
// its script run and hands back the page as it then stands, or a picture of it.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

#include <signal.h>
#include <unistd.h>

namespace bw_test_browser {

// A run with a script time of its own, and each wait for a page, is given
// this long: a loaded machine starts a browser and draws a page slowly.
const int run_limit_ms = 120000;
const char *const script_time_ms = "20000";  // the page's own time, which runs faster when idle

inline QString program()
{
    // The binary itself, not Debian's wrapper script in the search path: the
    // script does not exec it, so ending the script would leave the browser running.
    const QString kept = QStringLiteral("/usr/lib/chromium/chromium-headless-shell");
    if (QFile::exists(kept))
        return kept;
    for (const char *name : {"chromium-headless-shell", "chromium"}) {
        const QString found = QStandardPaths::findExecutable(QLatin1String(name));
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

// Whether a process of the group still runs (one that has ended and waits
// to be reaped has closed its files).
inline bool group_running(qint64 group)
{
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // After the name in brackets: state, parent, group.
        const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (rest.size() > 2 && rest.at(2).toLongLong() == group && rest.at(0) != "Z" && rest.at(0) != "X")
            return true;
    }
    return false;
}

// The browser in a process group of its own, with a profile folder of its
// own. Its helpers (renderers, the network service, the GPU process) outlive
// it for a moment and write into the profile meanwhile: it is ended with all
// of them, and the profile goes once none is left.
class browser_process
{
public:
    QProcess process;

    ~browser_process() { end(); }

    void start(const QStringList &arguments)
    {
        process.setChildProcessModifier([] { ::setpgid(0, 0); });
        process.start(program(), QStringList{QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                                             QStringLiteral("--disable-gpu"), QStringLiteral("--no-first-run"),
                                             QStringLiteral("--user-data-dir=") + profile.path()}
                                     + arguments);
        group = process.waitForStarted(run_limit_ms) ? process.processId() : 0;
    }

    // Waits for the browser to end by itself; whether it did.
    bool finish(int limit_ms)
    {
        return process.state() == QProcess::NotRunning || process.waitForFinished(limit_ms);
    }

    // Ends the browser and its helpers and removes the profile; a profile
    // that cannot go is named with what is left in it.
    void end()
    {
        // While one of the group runs, its number is the group's and no other's.
        if (group > 0 && (process.state() != QProcess::NotRunning || group_running(group))) {
            ::kill(pid_t(-group), SIGKILL);
            process.waitForFinished(run_limit_ms);
            const QDeadlineTimer limit(run_limit_ms);
            while (group_running(group) && !limit.hasExpired())
                QThread::msleep(20);
            if (group_running(group))
                qWarning("The browser's helpers did not end in %d s", run_limit_ms / 1000);
            group = 0;
        }
        if (profile.isValid() && QDir(profile.path()).exists() && !profile.remove()) {
            QStringList left;
            QDirIterator entries(profile.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                 QDirIterator::Subdirectories);
            while (entries.hasNext())
                left << entries.next();
            qWarning("The browser's profile could not be removed: %s", qPrintable(left.join(QStringLiteral(", "))));
        }
    }

private:
    QTemporaryDir profile;
    qint64 group = 0;
};

// The browser's output for a url that needs no server of the test's own;
// empty, and a warning with what the browser said, when it does not finish.
inline QString run(const QString &url, const QStringList &more = {})
{
    browser_process browser;
    browser.start(QStringList{QStringLiteral("--virtual-time-budget=") + QLatin1String(script_time_ms)} << more
                  << url);
    if (!browser.finish(run_limit_ms)) {
        qWarning("The browser did not finish %s in %d s: %s", qPrintable(url), run_limit_ms / 1000,
                 browser.process.readAllStandardError().right(2000).constData());
        return QString();
    }
    return QString::fromUtf8(browser.process.readAllStandardOutput());
}

inline QString dump_dom(const QString &url)
{
    return run(url, {QStringLiteral("--dump-dom")});
}

// A browser the test drives as a candidate would: real key and mouse events
// through the browser's debugging port, the page's state read back by script.
// Every wait turns the test's event loop, so a server of the test keeps serving.
class driven_browser
{
public:

    // Starts the browser on an empty page of the given size and attaches to
    // it; where it cannot, says what it saw.
    bool open(int width, int height)
    {
        QProcess &process = browser.process;
        process.setProcessChannelMode(QProcess::SeparateChannels);
        browser.start({QStringLiteral("--remote-debugging-port=0"), QStringLiteral("--window-size=%1,%2").arg(width).arg(height),
                       QStringLiteral("about:blank")});
        QByteArray said;
        const QRegularExpression listening(QStringLiteral("ws://([0-9.]+):([0-9]+)(/devtools/browser/[^\\s]+)"));
        QRegularExpressionMatch m;
        const QDeadlineTimer limit(run_limit_ms);
        const auto refused = [&](const char *what) {
            qWarning("The browser %s: %s", what, said.right(2000).constData());
            return false;
        };
        while (!limit.hasExpired() && !(m = listening.match(QString::fromUtf8(said))).hasMatch()) {
            if (process.state() == QProcess::NotRunning)
                return refused("ended as it started");
            process.waitForReadyRead(50);
            said += process.readAllStandardError();
        }
        if (!m.hasMatch())
            return refused("named no debugging port");
        socket.connectToHost(m.captured(1), quint16(m.captured(2).toUInt()));
        if (!socket.waitForConnected(int(qMax<qint64>(limit.remainingTime(), 1))))
            return refused("took no connection on its debugging port");
        socket.write("GET " + m.captured(3).toUtf8() + " HTTP/1.1\r\nHost: " + m.captured(1).toUtf8() + ":"
                     + m.captured(2).toUtf8()
                     + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: YnJlbndpY2t0ZXN0cw==\r\n"
                       "Sec-WebSocket-Version: 13\r\n\r\n");
        while (!limit.hasExpired() && !buffer.contains("\r\n\r\n")) {
            socket.waitForReadyRead(50);
            buffer += socket.readAll();
        }
        if (!buffer.startsWith("HTTP/1.1 101")) {
            said += "\nanswer on the debugging port: " + buffer.left(500);
            return refused("did not take the debugging connection");
        }
        buffer.remove(0, buffer.indexOf("\r\n\r\n") + 4);
        const QString target = call(QStringLiteral("Target.createTarget"), {{"url", "about:blank"}})
                                   .value(QStringLiteral("targetId")).toString();
        session = call(QStringLiteral("Target.attachToTarget"), {{"targetId", target}, {"flatten", true}})
                      .value(QStringLiteral("sessionId")).toString();
        if (session.isEmpty())
            return refused("gave no page to attach to");
        call(QStringLiteral("Page.enable"));
        call(QStringLiteral("Runtime.enable"));
        call(QStringLiteral("Network.enable"));
        call(QStringLiteral("Emulation.setFocusEmulationEnabled"), {{"enabled", true}});
        size(width, height);
        return true;
    }

    // The browser and its helpers ended, its profile removed.
    void close() { browser.end(); }

    void size(int width, int height)
    {
        call(QStringLiteral("Emulation.setDeviceMetricsOverride"),
             {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", false}});
    }

    void go(const QString &url) { call(QStringLiteral("Page.navigate"), {{"url", url}}); }
    void reload() { call(QStringLiteral("Page.reload")); }

    // The browser's own Back: the entry before the current one in the tab's history.
    void back()
    {
        const QJsonObject history = call(QStringLiteral("Page.getNavigationHistory"));
        const int at = history.value(QStringLiteral("currentIndex")).toInt();
        const QJsonArray entries = history.value(QStringLiteral("entries")).toArray();
        if (at > 0 && at < entries.size())
            call(QStringLiteral("Page.navigateToHistoryEntry"),
                 {{"entryId", entries.at(at - 1).toObject().value(QStringLiteral("id")).toInt()}});
    }

    // A command of the attached page; its result, or an empty object and a
    // warning when no answer comes.
    QJsonObject call(const QString &method, const QJsonObject &params = {}, int limit_ms = run_limit_ms)
    {
        const int id = ++last_id;
        QJsonObject message{{"id", id}, {"method", method}, {"params", params}};
        if (!session.isEmpty() && !method.startsWith(QLatin1String("Target.")))
            message.insert(QStringLiteral("sessionId"), session);
        send(QJsonDocument(message).toJson(QJsonDocument::Compact));
        const QDeadlineTimer limit(limit_ms);
        while (!limit.hasExpired() && socket.state() == QAbstractSocket::ConnectedState) {
            for (const QJsonObject &reply : receive())
                if (reply.value(QStringLiteral("id")).toInt() == id)
                    return reply.value(QStringLiteral("result")).toObject();
        }
        qWarning("The browser did not answer %s in %d s", qPrintable(method), limit_ms / 1000);
        return {};
    }

    // The value of a script expression in the page's own script world of the
    // named frame of the top page, whatever its origin (pages opened from
    // disk are each of an origin of their own); undefined when not loaded.
    QJsonValue eval_in_frame(const QString &name, const QString &expression)
    {
        const QJsonArray children = call(QStringLiteral("Page.getFrameTree")).value(QStringLiteral("frameTree")).toObject()
                                        .value(QStringLiteral("childFrames")).toArray();
        for (const QJsonValue &child : children) {
            const QJsonObject frame = child.toObject().value(QStringLiteral("frame")).toObject();
            if (frame.value(QStringLiteral("name")).toString() != name)
                continue;
            const int context = frame_contexts.value(frame.value(QStringLiteral("id")).toString());
            if (context == 0)
                return {};
            return call(QStringLiteral("Runtime.evaluate"),
                        {{"expression", expression}, {"returnByValue", true}, {"contextId", context}})
                .value(QStringLiteral("result")).toObject().value(QStringLiteral("value"));
        }
        return {};
    }

    // The value of a script expression in the exam's top page.
    QJsonValue eval(const QString &expression)
    {
        return call(QStringLiteral("Runtime.evaluate"), {{"expression", expression}, {"returnByValue", true}})
            .value(QStringLiteral("result")).toObject().value(QStringLiteral("value"));
    }

    // Waits until the expression is true, turning the event loop meanwhile;
    // when it never is, says so, naming it as given (the expression itself
    // by default) with what it gave last.
    bool wait_for(const QString &expression, int limit_ms = run_limit_ms, const QString &named = QString())
    {
        const QDeadlineTimer limit(limit_ms);
        QJsonValue seen;
        while (!limit.hasExpired()) {
            seen = eval(expression);
            if (seen.toBool())
                return true;
            pause(100);
        }
        qWarning("Waited %d s for %s; the page at %s gave %s", limit_ms / 1000,
                 qPrintable(named.isEmpty() ? expression : named),
                 qPrintable(eval(QStringLiteral("location.href")).toString()),
                 QJsonDocument(QJsonArray{seen}).toJson(QJsonDocument::Compact).constData());
        return false;
    }

    void pause(int ms)
    {
        const QDeadlineTimer limit(ms);
        while (!limit.hasExpired())
            receive();
    }

    // A key pressed and let go: "Tab", "Enter", " ", "Escape"; shift for Shift+Tab.
    void key(const QString &name, bool shift = false)
    {
        const struct
        {
            const char *key, *code, *text;
            int code_number;
        } keys[] = {{"Tab", "Tab", "", 9},          {"Enter", "Enter", "\r", 13},         {" ", "Space", " ", 32},
                    {"Escape", "Escape", "", 27},  {"ArrowDown", "ArrowDown", "", 40}, {"ArrowUp", "ArrowUp", "", 38},
                    {"ArrowLeft", "ArrowLeft", "", 37}, {"ArrowRight", "ArrowRight", "", 39}};
        for (const auto &k : keys) {
            if (name != QLatin1String(k.key))
                continue;
            QJsonObject event{{"key", k.key}, {"code", k.code}, {"windowsVirtualKeyCode", k.code_number},
                              {"nativeVirtualKeyCode", k.code_number}, {"modifiers", shift ? 8 : 0}};
            if (*k.text)
                event.insert(QStringLiteral("text"), QLatin1String(k.text));
            event.insert(QStringLiteral("type"), *k.text ? "keyDown" : "rawKeyDown");
            call(QStringLiteral("Input.dispatchKeyEvent"), event);
            event.remove(QStringLiteral("text"));
            event.insert(QStringLiteral("type"), "keyUp");
            call(QStringLiteral("Input.dispatchKeyEvent"), event);
        }
    }

    void click(double x, double y)
    {
        for (const char *type : {"mouseMoved", "mousePressed", "mouseReleased"})
            call(QStringLiteral("Input.dispatchMouseEvent"),
                 {{"type", type}, {"x", x}, {"y", y}, {"button", "left"}, {"clickCount", 1}});
    }

    // Text typed into the focused field, as a keyboard's input method gives it.
    void type(const QString &text) { call(QStringLiteral("Input.insertText"), {{"text", text}}); }

    // Each character a key pressed and let go, the next key at once, with no
    // time between them, as the fastest typist gives them.
    void type_keys(const QString &text)
    {
        for (const QChar c : text) {
            call(QStringLiteral("Input.dispatchKeyEvent"), {{"type", "keyDown"}, {"key", QString(c)}, {"text", QString(c)}});
            call(QStringLiteral("Input.dispatchKeyEvent"), {{"type", "keyUp"}, {"key", QString(c)}});
        }
    }

    // The left button pressed at one point, moved in steps and let go at another.
    void drag(double x0, double y0, double x1, double y1)
    {
        call(QStringLiteral("Input.dispatchMouseEvent"), {{"type", "mouseMoved"}, {"x", x0}, {"y", y0}});
        call(QStringLiteral("Input.dispatchMouseEvent"),
             {{"type", "mousePressed"}, {"x", x0}, {"y", y0}, {"button", "left"}, {"buttons", 1}, {"clickCount", 1}});
        for (int step = 1; step <= 5; ++step)
            call(QStringLiteral("Input.dispatchMouseEvent"),
                 {{"type", "mouseMoved"}, {"x", x0 + (x1 - x0) * step / 5}, {"y", y0 + (y1 - y0) * step / 5},
                  {"button", "left"}, {"buttons", 1}});
        call(QStringLiteral("Input.dispatchMouseEvent"),
             {{"type", "mouseReleased"}, {"x", x1}, {"y", y1}, {"button", "left"}, {"buttons", 0}, {"clickCount", 1}});
    }

    QByteArray screenshot()
    {
        return QByteArray::fromBase64(
            call(QStringLiteral("Page.captureScreenshot"), {{"format", "png"}}).value(QStringLiteral("data")).toString().toLatin1());
    }

    // The page's pop-ups so far, by kind ("alert", "confirm", "beforeunload"); each is accepted.
    QStringList dialogs;
    // Every load that failed or was answered with an error: status or reason, then the address.
    QStringList failed_loads;

private:
    browser_process browser;
    QTcpSocket socket;
    QByteArray buffer;
    QByteArray whole;  // a message's fragments so far
    QHash<QString, QString> requested;  // the address of each request, by its id
    QHash<QString, int> frame_contexts;  // the page's own script world of each frame, by frame id
    QString session;
    int last_id = 0;

    void send(const QByteArray &payload)
    {
        QByteArray frame(1, char(0x81));
        const quint64 n = quint64(payload.size());
        if (n < 126) {
            frame += char(0x80 | n);
        } else if (n < 65536) {
            frame += char(0x80 | 126);
            frame += char(n >> 8);
            frame += char(n & 0xff);
        } else {
            frame += char(0x80 | 127);
            for (int shift = 56; shift >= 0; shift -= 8)
                frame += char((n >> shift) & 0xff);
        }
        const char mask[4] = {0x12, 0x34, 0x56, 0x78};
        frame.append(mask, 4);
        for (quint64 i = 0; i < n; ++i)
            frame += char(payload.at(qsizetype(i)) ^ mask[i % 4]);
        socket.write(frame);
        socket.flush();
    }

    // The whole messages that have arrived; pop-ups are noted and accepted.
    QList<QJsonObject> receive()
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        socket.waitForReadyRead(10);
        buffer += socket.readAll();
        QList<QJsonObject> messages;
        for (;;) {
            if (buffer.size() < 2)
                break;
            const uchar first = uchar(buffer.at(0));
            quint64 n = uchar(buffer.at(1)) & 0x7f;
            qsizetype at = 2;
            if (n == 126) {
                if (buffer.size() < 4)
                    break;
                n = (quint64(uchar(buffer.at(2))) << 8) | uchar(buffer.at(3));
                at = 4;
            } else if (n == 127) {
                if (buffer.size() < 10)
                    break;
                n = 0;
                for (int i = 2; i < 10; ++i)
                    n = (n << 8) | uchar(buffer.at(i));
                at = 10;
            }
            if (quint64(buffer.size() - at) < n)
                break;
            whole += buffer.mid(at, qsizetype(n));
            buffer.remove(0, at + qsizetype(n));
            if (!(first & 0x80))
                continue;  // a fragment; the rest follows
            const QJsonObject message = QJsonDocument::fromJson(whole).object();
            whole.clear();
            if (message.value(QStringLiteral("method")).toString() == QLatin1String("Page.javascriptDialogOpening")) {
                dialogs << message.value(QStringLiteral("params")).toObject().value(QStringLiteral("type")).toString();
                QJsonObject accept{{"id", ++last_id}, {"method", "Page.handleJavaScriptDialog"},
                                   {"params", QJsonObject{{"accept", true}}}, {"sessionId", session}};
                send(QJsonDocument(accept).toJson(QJsonDocument::Compact));
            }
            const QString method = message.value(QStringLiteral("method")).toString();
            const QJsonObject params = message.value(QStringLiteral("params")).toObject();
            if (method == QLatin1String("Runtime.executionContextCreated")) {
                const QJsonObject context = params.value(QStringLiteral("context")).toObject();
                const QJsonObject aux = context.value(QStringLiteral("auxData")).toObject();
                if (aux.value(QStringLiteral("isDefault")).toBool())
                    frame_contexts.insert(aux.value(QStringLiteral("frameId")).toString(),
                                          context.value(QStringLiteral("id")).toInt());
            }
            if (method == QLatin1String("Network.requestWillBeSent"))
                requested.insert(params.value(QStringLiteral("requestId")).toString(),
                                 params.value(QStringLiteral("request")).toObject().value(QStringLiteral("url")).toString());
            if (method == QLatin1String("Network.responseReceived")) {
                const QJsonObject response = params.value(QStringLiteral("response")).toObject();
                const int status = response.value(QStringLiteral("status")).toInt();
                if (status >= 400)
                    failed_loads << QString::number(status) + QLatin1Char(' ') + response.value(QStringLiteral("url")).toString();
            }
            if (method == QLatin1String("Network.loadingFailed"))
                failed_loads << params.value(QStringLiteral("errorText")).toString() + QLatin1Char(' ')
                                    + requested.value(params.value(QStringLiteral("requestId")).toString());
            messages << message;
        }
        return messages;
    }
};

// Answers yes to each question an exam's control frame asks, each once,
// until done() holds; whether it came to hold. in_control gives the value of
// an expression in the control frame's own script world; answer() answers
// the open question (a click on its OK, or Enter). A question still open
// after its answer is the same one, not yet closed: the page asks its next
// question in a new one.
inline bool answer_questions(driven_browser &browser, const std::function<QJsonValue(const QString &)> &in_control,
                             const std::function<void()> &answer, const std::function<bool()> &done)
{
    const QDeadlineTimer limit(run_limit_ms);
    while (!done() && !limit.hasExpired()) {
        if (in_control(QStringLiteral("!!bw_dialog_then && !bw_dialog_then.bw_answered"
                                      " && document.getElementById('bw_dialog_ok').offsetWidth > 0"))
                .toBool()) {
            in_control(QStringLiteral("bw_dialog_then.bw_answered = true"));
            answer();
        }
        browser.pause(100);
    }
    if (done())
        return true;
    qWarning("Waited %d s for the questions to end; the page asks \"%s\"", run_limit_ms / 1000,
             qPrintable(in_control(QStringLiteral("bw_dialog_then ? document.getElementById('bw_dialog_text').textContent"
                                                  " : '(nothing)'"))
                            .toString()));
    return false;
}

}  // namespace bw_test_browser

#endif

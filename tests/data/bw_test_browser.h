#ifndef BW_TEST_BROWSER_H
#define BW_TEST_BROWSER_H

// A headless browser for the tests of the exam pages: it loads a page, lets
// its script run and hands back the page as it then stands, or a picture of it.

#include <QCoreApplication>
#include <QDeadlineTimer>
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

namespace bw_test_browser {

const int run_limit_ms = 60000;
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

// A browser the test drives as a candidate would: real key and mouse events
// through the browser's debugging port, the page's state read back by script.
// Every wait turns the test's event loop, so a server of the test keeps serving.
class driven_browser
{
public:
    ~driven_browser() { close(); }

    // Starts the browser on an empty page of the given size and attaches to it.
    bool open(int width, int height)
    {
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(program(), {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                                  QStringLiteral("--no-first-run"), QStringLiteral("--user-data-dir=") + profile.path(),
                                  QStringLiteral("--remote-debugging-port=0"),
                                  QStringLiteral("--window-size=%1,%2").arg(width).arg(height), QStringLiteral("about:blank")});
        QByteArray said;
        const QRegularExpression listening(QStringLiteral("ws://([0-9.]+):([0-9]+)(/devtools/browser/[^\\s]+)"));
        QRegularExpressionMatch m;
        const QDeadlineTimer limit(run_limit_ms);
        while (!limit.hasExpired() && !(m = listening.match(QString::fromUtf8(said))).hasMatch()) {
            if (process.state() == QProcess::NotRunning)
                return false;
            process.waitForReadyRead(50);
            said += process.readAllStandardError();
        }
        if (!m.hasMatch())
            return false;
        socket.connectToHost(m.captured(1), quint16(m.captured(2).toUInt()));
        if (!socket.waitForConnected(5000))
            return false;
        socket.write("GET " + m.captured(3).toUtf8() + " HTTP/1.1\r\nHost: " + m.captured(1).toUtf8() + ":"
                     + m.captured(2).toUtf8()
                     + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: YnJlbndpY2t0ZXN0cw==\r\n"
                       "Sec-WebSocket-Version: 13\r\n\r\n");
        while (!limit.hasExpired() && !buffer.contains("\r\n\r\n")) {
            socket.waitForReadyRead(50);
            buffer += socket.readAll();
        }
        if (!buffer.startsWith("HTTP/1.1 101"))
            return false;
        buffer.remove(0, buffer.indexOf("\r\n\r\n") + 4);
        const QString target = call(QStringLiteral("Target.createTarget"), {{"url", "about:blank"}})
                                   .value(QStringLiteral("targetId")).toString();
        session = call(QStringLiteral("Target.attachToTarget"), {{"targetId", target}, {"flatten", true}})
                      .value(QStringLiteral("sessionId")).toString();
        if (session.isEmpty())
            return false;
        call(QStringLiteral("Page.enable"));
        call(QStringLiteral("Runtime.enable"));
        call(QStringLiteral("Network.enable"));
        call(QStringLiteral("Emulation.setFocusEmulationEnabled"), {{"enabled", true}});
        size(width, height);
        return true;
    }

    void close()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.kill();
        process.waitForFinished(5000);
    }

    void size(int width, int height)
    {
        call(QStringLiteral("Emulation.setDeviceMetricsOverride"),
             {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", false}});
    }

    void go(const QString &url) { call(QStringLiteral("Page.navigate"), {{"url", url}}); }
    void reload() { call(QStringLiteral("Page.reload")); }

    // A command of the attached page; its result, or an empty object.
    QJsonObject call(const QString &method, const QJsonObject &params = {}, int limit_ms = 20000)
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

    // Waits until the expression is true, turning the event loop meanwhile.
    bool wait_for(const QString &expression, int limit_ms = 20000)
    {
        const QDeadlineTimer limit(limit_ms);
        while (!limit.hasExpired()) {
            if (eval(expression).toBool())
                return true;
            pause(100);
        }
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
    QTemporaryDir profile;
    QProcess process;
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

}  // namespace bw_test_browser

#endif

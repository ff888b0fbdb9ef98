#ifndef BW_TEST_X_H
#define BW_TEST_X_H

#include <ctime>
#include <functional>

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtTest>

#include "bw_test.h"
#include "bw_test_wait.h"

namespace bw_test {

// A window as the X server shows it (not as the program asked for it: the
// window manager maps a window, and gives it a new size, a while after the
// program asks).
struct s_x_window
{
    bool viewable = false;
    QRect inside;  // on the screen, inside the manager's frame
};

// What xwininfo said of a window.
inline s_x_window read_x_window(const QByteArray &xwininfo)
{
    QHash<QByteArray, QByteArray> values;
    for (const QByteArray &line : xwininfo.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            values.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    s_x_window window;
    window.viewable = values.value("Map State") == "IsViewable";
    window.inside = QRect(values.value("Absolute upper-left X").toInt(), values.value("Absolute upper-left Y").toInt(),
                          values.value("Width").toInt(), values.value("Height").toInt());
    return window;
}

// An X server of the test's own on a free display, with a window manager,
// for the roads a person takes on a real screen; the X tools drive it.
class x_session
{
public:
    // A loaded machine starts an X server slowly.
    static const int start_ms = 60000;

    QProcess server;
    QProcess manager;
    QString display;

    explicit x_session(QSize screen = QSize(1600, 1200)) : screen_size(screen) {}

    // What start() saw when it failed, for the failure's message.
    QString problem;

    bool start()
    {
        // The server picks a free display and says which on its output.
        server.start(QStringLiteral("Xvfb"),
                     {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                      QStringLiteral("%1x%2x24").arg(screen_size.width()).arg(screen_size.height()),
                      QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QElapsedTimer waited;
        waited.start();
        while (!server.canReadLine() && waited.elapsed() < start_ms && server.state() != QProcess::NotRunning)
            server.waitForReadyRead(200);
        const QByteArray number = server.readLine().trimmed();
        if (number.isEmpty())
            return failed(QStringLiteral("the X server named no display"));
        display = QLatin1Char(':') + QString::fromLatin1(number);
        manager.setProcessEnvironment(environment());
        manager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        manager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!manager.waitForStarted(start_ms))
            return failed(QStringLiteral("the window manager did not start"));
        // The manager has taken the screen when it names itself on the root window.
        QByteArray seen;
        while (waited.elapsed() < start_ms) {
            seen = run({QStringLiteral("xprop"), QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            if (seen.contains("window id"))
                return true;
            QTest::qWait(100);
        }
        return failed(QStringLiteral("the window manager did not take the screen; the root window said \"%1\"")
                          .arg(QString::fromLocal8Bit(seen.trimmed())));
    }

    // A server and its manager, started again where a start fails: the X
    // servers of the whole machine share the displays' sockets, and another
    // program's server starting at the same moment can take the one this
    // server was given. Each failed start is named.
    bool start_again_where_it_fails()
    {
        QStringList seen;
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (start())
                return true;
            seen << problem;
            stop();
            display.clear();
        }
        problem = seen.join(QStringLiteral("; then "));
        return false;
    }

    ~x_session() { stop(); }

    void stop()
    {
        for (QProcess *process : {&manager, &server}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(5000)) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("DISPLAY"), display);
        return e;
    }

    // An X tool run to its end; its output.
    QByteArray run(const QStringList &command, int limit_ms = 20000) const
    {
        QProcess tool;
        tool.setProcessEnvironment(environment());
        tool.start(command.first(), command.mid(1));
        if (!tool.waitForFinished(limit_ms)) {
            tool.kill();
            tool.waitForFinished();
        }
        return tool.readAllStandardOutput();
    }

    // A synchronous move to where the pointer already is waits for a motion that never
    // comes, so the pointer first steps beside the place.
    void click(const QPoint &at) const
    {
        run({QStringLiteral("xdotool"), QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x() + 1),
             QString::number(at.y() + 1), QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
             QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
    }

    void keys(const QStringList &names) const
    {
        if (!names.isEmpty())
            run(QStringList{QStringLiteral("xdotool"), QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150")}
                + names);
    }

    // A visible window of that title and, when given, that inside size: its id
    // and where its inside begins on the screen.
    bool find_window(const QString &title, const QSize &size, QString &id, QPoint &origin) const
    {
        const QList<QByteArray> ids =
            run({QStringLiteral("xdotool"), QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                 QLatin1Char('^') + title + QLatin1Char('$')})
                .split('\n');
        for (const QByteArray &candidate : ids) {
            if (candidate.trimmed().isEmpty())
                continue;
            // The window's own place on the screen, inside the manager's frame.
            const s_x_window shape = read_x_window(
                run({QStringLiteral("xwininfo"), QStringLiteral("-id"), QString::fromLatin1(candidate.trimmed())}));
            if (size.isValid() && shape.inside.size() != size)
                continue;
            id = QString::fromLatin1(candidate.trimmed());
            origin = shape.inside.topLeft();
            return true;
        }
        return false;
    }

    // With BW_ROAD_PNG_DIR set, a picture of the whole screen as it stands, for a look.
    void picture(const QString &name) const
    {
        const QString folder = qEnvironmentVariable("BW_ROAD_PNG_DIR");
        if (!folder.isEmpty())
            run({QStringLiteral("import"), QStringLiteral("-window"), QStringLiteral("root"),
                 folder + QStringLiteral("/x_") + name + QStringLiteral(".png")});
    }

    // The window that has the keyboard now.
    QString active_window() const
    {
        return QString::fromLatin1(run({QStringLiteral("xdotool"), QStringLiteral("getactivewindow")}).trimmed());
    }

private:
    bool failed(const QString &what)
    {
        // The window manager's own words are in the test's output.
        const auto state = [](const QProcess &process) {
            return process.state() == QProcess::NotRunning ? QStringLiteral("ended, code %1").arg(process.exitCode())
                                                           : QStringLiteral("running");
        };
        problem = QStringLiteral("%1 (display %2; X server %3, saying \"%4\"; window manager %5)")
                      .arg(what, display.isEmpty() ? QStringLiteral("none") : display, state(server),
                           QString::fromLocal8Bit(server.readAllStandardError().right(1500)), state(manager));
        return false;
    }

    QSize screen_size;
};

// In a child on X: an X tool, on the child's display; its output.
inline QByteArray x_tool(const QString &program, const QStringList &arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(20000)) {
        tool.kill();
        tool.waitForFinished();
    }
    return tool.readAllStandardOutput();
}

inline void xdotool(const QStringList &arguments)
{
    x_tool(QStringLiteral("xdotool"), arguments);
}

// The window manager's frame that holds a program's window (the child of the
// root window above it): the X server names it as the window under the pointer.
inline quint64 frame_of(quint64 window)
{
    for (int depth = 0; depth < 10; ++depth) {
        const QByteArray tree = x_tool(QStringLiteral("xwininfo"), {QStringLiteral("-tree"), QStringLiteral("-id"), QString::number(window)});
        const qsizetype at = tree.indexOf("Parent window id: ");
        if (at < 0)
            return 0;
        const QByteArray parent = tree.mid(at + 18).split('\n').first();
        if (parent.contains("(the root window)"))
            return window;
        bool read = false;
        window = parent.split(' ').first().toULongLong(&read, 16);
        if (!read)
            return 0;
    }
    return 0;
}

// A click as a person makes it, on what the screen shows: the window a
// widget was just shown in is mapped by the window manager, and takes a new
// size, a while after the program asks, and on a busy machine a click sent at
// once lands on whatever lay there before. So the click waits until the X
// server shows the window where this process laid it out, and the pointer is
// over it. Whether it clicked. At a place of the widget, or its centre.
inline bool click_at(QWidget *widget, const QPoint &place, int limit_ms = 30000)
{
    QWidget *window = widget->window();
    const QString id = QString::number(window->winId());
    const auto under_the_pointer = [&] {
        if (!window->windowHandle() || !window->windowHandle()->isExposed())
            return false;
        const bw_test::s_x_window shown = read_x_window(x_tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id}));
        if (!shown.viewable || shown.inside != QRect(window->mapToGlobal(QPoint()), window->size()))
            return false;
        // A synchronous move to where the pointer already is waits for a
        // motion that never comes: the pointer first steps beside the place.
        const QPoint at = widget->mapToGlobal(place);
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x() + 1), QString::number(at.y() + 1),
                 QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()), QString::number(at.y())});
        const QList<QByteArray> pointer =
            x_tool(QStringLiteral("xdotool"), {QStringLiteral("getmouselocation"), QStringLiteral("--shell")}).split('\n');
        return pointer.contains("WINDOW=" + id.toLatin1())
               || pointer.contains("WINDOW=" + QByteArray::number(frame_of(window->winId())));
    };
    if (!wait_until(under_the_pointer, limit_ms))
        return false;
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    return true;
}

inline bool click_on(QWidget *widget, int limit_ms = 30000)
{
    return click_at(widget, widget->rect().center(), limit_ms);
}

// The processor time this thread has spent, in milliseconds: what the
// program itself did, whatever else the machine is busy with.
inline double thread_ms()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1.0e6;
}

// The longest stretch of the program's own work between two turns of the
// event loop, in its processor time: while it runs, the window neither
// paints nor answers the mouse.
class stall_watch : public QObject
{
public:
    double longest_ms = 0;

    stall_watch()
    {
        ticks.setInterval(1);
        connect(&ticks, &QTimer::timeout, this, [this] { tick(); });
    }
    void start()
    {
        longest_ms = 0;
        started_ms = last = thread_ms();
        ticks.start();
    }
    // The work since the start.
    double stop()
    {
        tick();
        ticks.stop();
        return thread_ms() - started_ms;
    }

private:
    QTimer ticks;
    double started_ms = 0;
    double last = 0;
    void tick()
    {
        const double now = thread_ms();
        longest_ms = qMax(longest_ms, now - last);
        last = now;
    }
};

// In a child on X, with BW_ROAD_PNG_DIR set: the whole screen as it stands,
// for a look, as <name>.png.
inline void screen_picture(const QString &name)
{
    const QString folder = qEnvironmentVariable("BW_ROAD_PNG_DIR");
    if (folder.isEmpty() || !QGuiApplication::primaryScreen())
        return;
    // What the windows have still to draw reaches the X server before the grab,
    // or the picture shows them as they were some events ago.
    QCoreApplication::processEvents();
    for (QWindow *window : QGuiApplication::topLevelWindows())
        if (window->isVisible())
            window->requestUpdate();
    QCoreApplication::processEvents();
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            widget->repaint();
    QCoreApplication::processEvents();
    QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Runs the test's case <mode> again in a child of the test (run_child) on an
// X server of its own with a window manager, the child on xcb: what the
// child fails fails the test, and its QINFO lines are the test's.
inline void run_child_on_x(const QString &mode, const QSize &screen_size, int timeout_ms,
                           const QStringList &tools = {QStringLiteral("Xvfb"), QStringLiteral("openbox"),
                                                       QStringLiteral("xprop")})
{
    for (const QString &tool : tools)
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QFAIL(qPrintable(QStringLiteral("%1 is needed (setup.sh installs it)").arg(tool)));
    x_session x(screen_size);
    if (!x.start_again_where_it_fails())
        QFAIL(qPrintable(x.problem));
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    qputenv("DISPLAY", x.display.toUtf8());
    qputenv("QT_QPA_PLATFORM", "xcb");
    const child_result child = run_child(mode, timeout_ms);
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", platform);
    if (child.status != QProcess::NormalExit || child.exit_code != 0)
        QFAIL(child.output.constData());
    for (const QByteArray &line : child.output.split('\n'))
        if (line.startsWith("QINFO"))
            qInfo("%s", line.constData());
}

// A case of a test run on X: in the child the case itself, in the test the
// child started on an X server of its own.
inline void run_case_on_x(const QString &mode, const QSize &screen_size, const std::function<void()> &in_child,
                          int timeout_ms = 400000)
{
    if (child_mode() == mode)
        in_child();
    else if (child_mode().isEmpty())
        run_child_on_x(mode, screen_size, timeout_ms);
}

}  // namespace bw_test

#endif

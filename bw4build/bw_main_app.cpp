// The build program's application object: the link to the editor, the
// watchdog and the start message.
#include "bw4build/bw_main_app.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "bw4build/bw_build_client.h"

const char *const bw_main_app::template_store_file = "build.bwc";
const char *const bw_main_app::all_files_separator = "bwv66qk";

namespace {
const int logged_command_length = 64;
}

bw_main_app::bw_main_app(quint16 port)
    : QObject(nullptr),
      publish_type(ep_none),
      building(false),
      screen_width(default_screen_width),
      screen_height(default_screen_height),
      control_button_height(default_control_button_height),
      build_running(false),
      shutting_down(false)
{
    cipher.initialize();
    end_matcher.setPattern(QByteArray(bw_link::end_marker));

    watchdog = new QTimer(this);
    connect(watchdog, &QTimer::timeout, this, &bw_main_app::shut_down);
    watchdog->start(watchdog_ms);

    random.seed(quint32(QDateTime::currentSecsSinceEpoch()));

    commands.insert(QStringLiteral("start"), ec_start);
    commands.insert(QStringLiteral("close_down"), ec_close_down);

    client = new bw_build_client(this);
    connect(client, &bw_build_client::finished, this, &bw_main_app::msg_received);
    // Without its editor nobody waits for the build: end at once, not at the watchdog.
    connect(client, &bw_build_client::link_closed_signal, this, &bw_main_app::shut_down);
    client->send(QStringLiteral("127.0.0.1"), port,
                 QString::fromUtf8(bw_link::make_frame(cipher, QStringLiteral("<cmd>build_ready</cmd>"), &ready_nonce)));
}

void bw_main_app::send_body(const QString &body)
{
    if (shutting_down)
        return;
    client->send_frame(bw_link::make_frame(cipher, body));
}

void bw_main_app::send_body_utf8(const QByteArray &body)
{
    if (shutting_down)
        return;
    client->send_frame(bw_link::make_frame_utf8(cipher, body));
}

void bw_main_app::msg_received(QByteArray msg)
{
    // A build may outlast the watchdog's time: it waits until the build has answered.
    if (!build_running)
        watchdog->start(watchdog_ms);
    receive_buffer.append(msg);
    if (end_matcher.indexIn(receive_buffer) < 0)
        return;

    const s_link_frames read = bw_link::read_frames(receive_buffer, cipher);
    if (read.refused > 0)
        bw_link::log_refused(refused_logged, log);
    if (read.too_large)
        receive_buffer.clear();
    for (const s_link_frame &frame : read.frames) {
        const QString &body = frame.body;
        const bw_string message(body);
        const QString command = message.get_string(QStringLiteral("cmd"));
        switch (commands.value(command)) {
        case ec_close_down:
            shut_down();
            break;
        case ec_start:
            // Only the editor that was asked may start the build.
            if (!bw_link::is_reply_to(frame, ready_nonce)) {
                log.log_event(ls_warning, QStringLiteral("A start that answers no build_ready was ignored."),
                              le_editor);
                break;
            }
            // A later start, above all one inside a running build, must not
            // change the inputs: the build refuses it and logs.
            if (!building)
                store_start(message);
            build();
            break;
        default:
            // The message came from outside: its name and size say enough.
            log.log_event(ls_warning,
                          QStringLiteral("Unrecognized message: ")
                              + command.left(logged_command_length).simplified()
                              + QStringLiteral(" (%1 characters)").arg(body.size()),
                          le_editor);
            break;
        }
    }
}

void bw_main_app::shut_down()
{
    shutting_down = true;
    client->close();
    QCoreApplication::quit();
}

void bw_main_app::display_build_position(const QByteArray &percent, const QByteArray &key)
{
    send_body(QStringLiteral("<cmd>build_progress</cmd><percent>") + QString::fromUtf8(percent)
              + QStringLiteral("</percent><feedback>publish.") + QString::fromUtf8(key)
              + QStringLiteral("</feedback>"));
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void bw_main_app::store_start(const bw_string &message)
{
    all_files = message.get_string(QStringLiteral("bw_all_files"))
                    .split(QLatin1String(all_files_separator), Qt::SkipEmptyParts);
    content_record = bw_string(message.get_string(QStringLiteral("bw_content_record")));
    database_settings = bw_string(message.get_string(QStringLiteral("database_settings")));
    style_settings = bw_string(message.get_string(QStringLiteral("style_settings")));
    specification = bw_string(message.get_string(QStringLiteral("specification")));
    style_folder = checked_style_folder(message.get_string(QStringLiteral("style_folder")));
    publish_type = int(message.get_int(QStringLiteral("publish_type"), 0));
}

// The folder comes from the message, and its files are sent back: only a
// style or content folder of the user's own databases is read.
QString bw_main_app::checked_style_folder(const QString &folder)
{
    if (folder.isEmpty())
        return QString();
    bw_string settings;
    settings.load_file(bw_string::program_folder() + QStringLiteral("/settings.txt"));
    const QString home_root = settings.find_folder(ft_home_hidden) + QStringLiteral("Brenwick/");
    QStringList roots{home_root};
    const QString configured = settings.get_string(QStringLiteral("db_path"));
    if (!configured.isEmpty())
        roots << configured;

    const QFileInfo info(folder);
    const QString resolved = info.canonicalFilePath();
    if (!resolved.isEmpty() && info.isDir()) {
        for (const QString &root : roots) {
            const QString resolved_root = QFileInfo(root).canonicalFilePath();
            if (resolved_root.isEmpty())
                continue;
            const QString relative = QDir(resolved_root).relativeFilePath(resolved);
            if (relative == QLatin1String("..") || relative.startsWith(QLatin1String("../"))
                || QDir::isAbsolutePath(relative))
                continue;
            const QStringList parts = relative.split(QLatin1Char('/'));
            if (parts.size() >= 3
                && (parts.at(1) == QLatin1String("styles") || parts.at(1) == QLatin1String("bwcontent")))
                return resolved + QLatin1Char('/');
        }
    }
    bw_string log;
    log.log_event(ls_warning,
                  QStringLiteral("The style folder lies outside the database folders and is not read: ")
                      + folder.simplified(),
                  le_editor);
    return QString();
}

void bw_main_app::end_build(const QString &body)
{
    send_body(body);
    build_running = false;
    watchdog->start(watchdog_ms);
}

// The build program's application object: the link to the editor, the
// watchdog and the start message.
#include "bw4build/bw_main_app.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "bw4build/bw_build_client.h"
#include "core/log/bw_private_folder.h"

const char *const bw_main_app::template_store_file = "build.bwc";
const char *const bw_main_app::input_root = "build/";

namespace {
const int logged_command_length = 64;
// More screens than an exam holds: a list beyond it is cut there.
const int most_screen_ids = 100000;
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
    // Only the new bytes, and a marker split between two reads, are searched;
    // and a peer that never ends its frame may not make the build hold more
    // than the largest frame.
    const qsizetype searched = qMax<qsizetype>(0, receive_buffer.size() - end_matcher.pattern().size() + 1);
    receive_buffer.append(msg);
    if (end_matcher.indexIn(receive_buffer, searched) < 0 && receive_buffer.size() <= bw_link::max_frame_size)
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
    screen_ids.clear();
    const bw_string ids(message.get_string(QStringLiteral("bw_screen_ids")));
    long long position = 0;
    for (int n = 0; n < most_screen_ids; ++n) {
        const long long before = position;
        const QString id = ids.get_from_list(position, QStringLiteral("bw_screen"));
        if (position == before)
            break;
        screen_ids << id;
    }
    input_refusal.clear();
    input_folder = checked_input_folder(message.get_string(QStringLiteral("bw_input_folder")), &input_refusal);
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

QString bw_main_app::checked_input_folder(const QString &name, QString *why)
{
    if (name.isEmpty())
        return QString();
    // A plain name the editor made: letters and digits only.
    const bool plain = std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    });
    // Every folder on the way is the user's own, shut to others and reached
    // through no link: no other user can have put the screens there.
    const QString folder = bw_string::user_data_folder() + QLatin1String(input_root) + name;
    bw_private_folder checked;
    if (plain && name.size() <= 64 && checked.open(folder))
        return folder + QLatin1Char('/');
    const QString words = checked.why().isEmpty() ? QStringLiteral("no folder of a build: ") + name.left(64).simplified() : checked.why();
    bw_string log;
    log.log_event(ls_warning, QStringLiteral("The build's folder is none the build may read: ") + words, le_editor);
    if (why)
        *why = words;
    return QString();
}

bool bw_main_app::read_screen(int n, QString &entry)
{
    entry.clear();
    if (input_folder.isEmpty() || n < 0)
        return true;
    const QString path = input_folder + QStringLiteral("in/screen_") + QString::number(n);
    // Read from the build's folder through no link, and only a file of the
    // user's own; one that is there and refused stops the build.
    QFile file;
    QString why;
    if (!bw_private_folder::open_path(file, path, QIODevice::ReadOnly, &why)) {
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            return true;
        refusal = bw_string::filled(publish_text(publish_group(), QStringLiteral("build_not_kept")), {{QStringLiteral("__reason__"), why}});
        return false;
    }
    if (file.size() > most_file_size) {
        refusal = too_large(publish_text(publish_group(), QStringLiteral("screen_label")) + QLatin1Char(' ')
                                + QString::number(n + 1),
                            file.size());
        return false;
    }
    entry = QString::fromUtf8(file.readAll());
    return true;
}

QString bw_main_app::too_large(const QString &name, qint64 size)
{
    const QString words = bw_string::filled(publish_text(publish_group(), QStringLiteral("build_too_large")),
                                            {{QStringLiteral("__file__"), name.left(200).simplified()},
                                             {QStringLiteral("__size__"), bw_link::size_words(size)},
                                             {QStringLiteral("__most__"), bw_link::size_words(most_file_size)}});
    log.log_event(ls_warning,
                  QStringLiteral("Too large to build: ") + name.left(200).simplified() + QStringLiteral(", ")
                      + QString::number(size) + QStringLiteral(" bytes"),
                  le_editor);
    return words;
}

void bw_main_app::end_build(const QString &body)
{
    send_body(body);
    build_running = false;
    watchdog->start(watchdog_ms);
}

/*
 * Plays the editor's end of the build link, so that a test can drive the build program over a
 * local connection. The constructor opens a listening server, start_program hands its port and
 * token to the program, and incoming frames are taken in message_from_local_client. That slot
 * joins file pieces into whole files and keeps every other body, and the query methods read those
 * kept bodies. The connection has to come in before send, which otherwise drops its body silently.
 */
#include "bw_test_editor.h"

#include <QHostAddress>
#include <QProcess>

#include "core/link/bw_link.h"
#include "core/link/bw_server.h"
#include "core/link/connection_handler.h"
#include "core/text/bw_records.h"

#include <utility>

const char *const bw_test_editor::token = "build-test-token";

bw_test_editor::bw_test_editor()
{
    cipher.initialize();
    // Set before the server listens, so the token is in place when the first connection arrives.
    bw_link::set_token(QLatin1String(token));
    server = new bw_server(this);
    // Port 0 lets the system pick a free port; port() tells which one it became.
    server->listen(QHostAddress::LocalHost, 0);
}

quint16 bw_test_editor::port() const
{
    return server->serverPort();
}

void bw_test_editor::send(const QString &body)
{
    // The handler pointer turns null once the connection object is deleted. Until "build_ready"
    // has arrived the nonce is empty and a plain frame goes out; after that each body is made as a
    // reply to that frame.
    if (handler)
        handler->send(ready.nonce.isEmpty() ? bw_link::make_frame(cipher, body)
                                            : bw_link::make_reply(cipher, body, ready));
}

void bw_test_editor::message_from_local_client(connection_handler *arrived)
{
    handler = arrived;
    for (const s_link_frame &frame : arrived->take_frames(cipher)) {
        // The whole frame is kept because make_reply needs it. It also falls through to bodies, so
        // commands() lists it.
        if (frame.command() == QLatin1String("build_ready"))
            ready = frame;
        if (frame.command() == QLatin1String("build_file")) {
            ++file_messages;
            largest_body = qMax(largest_body, frame.body.size());
            s_link_piece piece;
            if (!bw_link::read_piece(bw_string(frame.body), piece)) {
                broken_pieces << frame.body.left(200);
                continue;
            }
            // The pieces of a file come in order, one file after another.
            if (piece.offset == 0)
                streamed.append({piece.name, piece.part, QByteArray()});
            // A piece must continue the last file exactly. With 300 bytes gathered, offset 300 is
            // joined, while 200 or 400 lands in broken_pieces. A piece at offset 0 has just opened
            // its own empty entry and passes.
            if (streamed.isEmpty() || streamed.last().name != piece.name || streamed.last().data.size() != piece.offset) {
                broken_pieces << piece.name;
                continue;
            }
            streamed.last().data += piece.data;
            continue;
        }
        QString body = frame.body;
        // Files with a part stay out of the body but remain in last_build. Base64 keeps a file's
        // bytes from being mistaken for a marker. Without streamed files the body stays as it came
        // and last_build keeps its earlier content.
        if (frame.command() == QLatin1String("build_finished") && !streamed.isEmpty()) {
            body += QStringLiteral("<all_bw792files>");
            for (const s_streamed &file : std::as_const(streamed))
                if (file.part.isEmpty())
                    body += file.name + QStringLiteral("bw392_f_name_mrker") + QString::fromLatin1(file.data.toBase64())
                            + QStringLiteral("bw954_f_marker");
            body += QStringLiteral("</all_bw792files>");
            last_build = std::exchange(streamed, {});
        }
        bodies << body;
    }
}

QByteArray bw_test_editor::input_folder()
{
    // One count for the whole process, so several editors in it get different folders: test1,
    // test2 and so on.
    static int folders = 0;
    return QByteArrayLiteral("test") + QByteArray::number(++folders);
}

QStringList bw_test_editor::commands() const
{
    QStringList names;
    for (const QString &body : bodies)
        names << bw_string(body).get_string(QStringLiteral("cmd"));
    return names;
}

QStringList bw_test_editor::progress() const
{
    QStringList percents;
    for (const QString &body : bodies) {
        const bw_string message(body);
        if (message.get_string(QStringLiteral("cmd")) == QLatin1String("build_progress"))
            percents << message.get_string(QStringLiteral("percent"));
    }
    return percents;
}

QString bw_test_editor::first(const QString &command) const
{
    // Nothing here clears bodies, so after a second build this still returns the first build's
    // message. The empty result for a command not yet received is what tests poll on.
    for (const QString &body : bodies)
        if (bw_string(body).get_string(QStringLiteral("cmd")) == command)
            return body;
    return QString();
}

QStringList bw_test_editor::plain_file_names(const QString &body)
{
    QStringList names;
    const QString files = bw_string(body).get_string(QStringLiteral("all_bw792files"));
    // A marker ends every entry, so the split leaves an empty last part to skip. Names keep their
    // order of arrival, which the hash of plain_files loses.
    for (const QString &entry : files.split(QStringLiteral("bw954_f_marker"), Qt::SkipEmptyParts))
        names << entry.section(QStringLiteral("bw392_f_name_mrker"), 0, 0);
    return names;
}

void bw_test_editor::start_program(QProcess &program, const QString &log_folder) const
{
    // A process environment replaces the inherited one, so the system's variables are copied first
    // and the token added.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(bw_link::token_variable), QLatin1String(token));
    program.setProcessEnvironment(environment);
    program.start(bw_test::built_program_folder() + QStringLiteral("/bw4build"), {QString::number(port()), log_folder});
}

QString bw_test_editor::screen(const QString &id, int type)
{
    return QStringLiteral("<bwid>%1</bwid><screen_id>S-%1</screen_id>"
                          "<screen_type>%2</screen_type>")
        .arg(id)
        .arg(type);
}

QStringList bw_test_editor::closing_files()
{
    return {QStringLiteral("index.html"),       QStringLiteral("style.css"),    QStringLiteral("end_exam.html"),
            QStringLiteral("control_data.bwc"), QStringLiteral("control.html"), QStringLiteral("control_preview.html"),
            QStringLiteral("screens_info")};
}

QHash<QString, QByteArray> bw_test_editor::plain_files(const QString &body)
{
    QHash<QString, QByteArray> files;
    const QString all = bw_string(body).get_string(QStringLiteral("all_bw792files"));
    for (const QString &entry : all.split(QStringLiteral("bw954_f_marker"), Qt::SkipEmptyParts)) {
        // An entry that does not split into exactly a name and its content is left out, and a
        // repeated name keeps the later content.
        const QStringList parts = entry.split(QStringLiteral("bw392_f_name_mrker"));
        if (parts.size() == 2)
            files.insert(parts.at(0), QByteArray::fromBase64(parts.at(1).toLatin1()));
    }
    return files;
}

// Writes the screen files at once but only returns the body, so a test can alter the folder before
// sending it.
QString bw_test_editor::start(const QStringList &screens, const QString &content,
                              const QString &style_folder, const QString &style,
                              const QString &database, const QString &specification,
                              const QString &publish_type)
{
    // The screens go as the editor leaves them: a file each in the build's own folder.
    const QString folder = QString::fromLatin1(input_folder());
    const QString path = bw_string::user_data_folder() + QStringLiteral("build/") + folder + QStringLiteral("/in/");
    bw_string::make_folder(path);
    QString ids;
    for (int n = 0; n < screens.size(); ++n) {
        // Files are numbered by position and the ids listed in the same order, so the first id
        // belongs to screen_0.
        bw_string::write_private_file(path + QStringLiteral("screen_") + QString::number(n), screens.at(n).toUtf8());
        ids += QStringLiteral("<bw_screen>") + bw_ids::of_record(screens.at(n)) + QStringLiteral("</bw_screen>");
    }
    QString body = QStringLiteral("<cmd>start</cmd><bw_input_folder>") + folder + QStringLiteral("</bw_input_folder><bw_screen_ids>")
                   + ids + QStringLiteral("</bw_screen_ids><bw_content_record>") + content
                   + QStringLiteral("</bw_content_record><style_folder>") + style_folder
                   + QStringLiteral("</style_folder><style_settings>") + style
                   + QStringLiteral("</style_settings><database_settings>") + database
                   + QStringLiteral("</database_settings><specification>") + specification
                   + QStringLiteral("</specification>");
    // An empty type leaves the tag out altogether.
    if (!publish_type.isEmpty())
        body += QStringLiteral("<publish_type>") + publish_type + QStringLiteral("</publish_type>");
    return body;
}

// Members are built in declaration order, so the editor's cipher and server start once the home
// and program folder exist.
bw_build_fixture::bw_build_fixture()
    : program({QLatin1String(bw_encrypt::table_file_name), QLatin1String(bw_encrypt::key_file_name)})
{
    home.create_editor_log();
}

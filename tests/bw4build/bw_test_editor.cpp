#include "bw_test_editor.h"

#include <QHostAddress>
#include <QProcess>

#include "core/link/bw_link.h"
#include "core/link/bw_server.h"
#include "core/link/connection_handler.h"

const char *const bw_test_editor::token = "build-test-token";

bw_test_editor::bw_test_editor()
{
    cipher.initialize();
    bw_link::set_token(QLatin1String(token));
    server = new bw_server(this);
    server->listen(QHostAddress::LocalHost, 0);
}

quint16 bw_test_editor::port() const
{
    return server->serverPort();
}

void bw_test_editor::send(const QString &body)
{
    if (handler)
        handler->send(ready.nonce.isEmpty() ? bw_link::make_frame(cipher, body)
                                            : bw_link::make_reply(cipher, body, ready));
}

void bw_test_editor::message_from_local_client(connection_handler *arrived)
{
    handler = arrived;
    for (const s_link_frame &frame : arrived->take_frames(cipher)) {
        if (frame.command() == QLatin1String("build_ready"))
            ready = frame;
        if (frame.command() == QLatin1String("build_file")) {
            streamed << bw_string(frame.body);
            ++file_messages;
            continue;
        }
        QString body = frame.body;
        if (frame.command() == QLatin1String("build_finished") && !streamed.isEmpty()) {
            body += QStringLiteral("<all_bw792files>");
            for (const bw_string &file : std::as_const(streamed))
                body += file.get_string(QStringLiteral("bw_f_name")) + QStringLiteral("bw392_f_name_mrker")
                        + file.get_string(QStringLiteral("bw_f_data")) + QStringLiteral("bw954_f_marker");
            body += QStringLiteral("</all_bw792files>");
            streamed.clear();
        }
        bodies << body;
    }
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
    for (const QString &body : bodies)
        if (bw_string(body).get_string(QStringLiteral("cmd")) == command)
            return body;
    return QString();
}

QStringList bw_test_editor::plain_file_names(const QString &body)
{
    QStringList names;
    const QString files = bw_string(body).get_string(QStringLiteral("all_bw792files"));
    for (const QString &entry : files.split(QStringLiteral("bw954_f_marker"), Qt::SkipEmptyParts))
        names << entry.section(QStringLiteral("bw392_f_name_mrker"), 0, 0);
    return names;
}

void bw_test_editor::start_program(QProcess &program, const QString &log_folder) const
{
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
        const QStringList parts = entry.split(QStringLiteral("bw392_f_name_mrker"));
        if (parts.size() == 2)
            files.insert(parts.at(0), QByteArray::fromBase64(parts.at(1).toLatin1()));
    }
    return files;
}

QString bw_test_editor::start(const QStringList &screens, const QString &content,
                              const QString &style_folder, const QString &style,
                              const QString &database, const QString &specification,
                              const QString &publish_type)
{
    QString body = QStringLiteral("<cmd>start</cmd><bw_all_files>") + screens.join(QStringLiteral("bwv66qk"))
                   + QStringLiteral("</bw_all_files><bw_content_record>") + content
                   + QStringLiteral("</bw_content_record><style_folder>") + style_folder
                   + QStringLiteral("</style_folder><style_settings>") + style
                   + QStringLiteral("</style_settings><database_settings>") + database
                   + QStringLiteral("</database_settings><specification>") + specification
                   + QStringLiteral("</specification>");
    if (!publish_type.isEmpty())
        body += QStringLiteral("<publish_type>") + publish_type + QStringLiteral("</publish_type>");
    return body;
}

bw_build_fixture::bw_build_fixture()
    : program({QLatin1String(bw_encrypt::table_file_name), QLatin1String(bw_encrypt::key_file_name)})
{
    home.create_editor_log();
}

#include "core/link/bw_link.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryFile>

#include "core/crypto/bw_encrypt.h"
#include "core/text/bw_string.h"

const char *const bw_link::frame_start = "<bw_message>";
const char *const bw_link::frame_end = "</bw_message><bwend>";
const char *const bw_link::end_marker = "<bwend>";
const char *const bw_link::message_tag = "bw_message";
const char *const bw_link::token_tag = "bw_link_token";
const char *const bw_link::token_file = "link_token";
const char *const bw_link::token_variable = "BW_LINK_TOKEN";

namespace {
QString current_token;

QString new_token()
{
    quint32 words[8];
    QRandomGenerator::system()->fillRange(words);
    QString token;
    for (quint32 word : words)
        token += QStringLiteral("%1").arg(word, 8, 16, QLatin1Char('0'));
    return token;
}

QString read_token(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.readAll()).trimmed();
}
}

QString bw_link::token()
{
    if (!current_token.isEmpty())
        return current_token;
    const QString folder = bw_string::user_data_folder();
    const QString path = folder + QLatin1String(token_file);
    current_token = read_token(path);
    if (!current_token.isEmpty())
        return current_token;

    bw_string::make_private_folder(folder);
    QTemporaryFile temporary(path + QStringLiteral(".XXXXXX"));  // made readable by the owner only
    if (temporary.open()) {
        temporary.write(new_token().toLatin1());
        temporary.close();
        // Never replace a token that another process made meanwhile: take whichever is there.
        QFile::rename(temporary.fileName(), path);
    }
    current_token = read_token(path);
    return current_token;
}

void bw_link::set_token(const QString &token)
{
    current_token = token;
}

void bw_link::forget_token()
{
    current_token.clear();
}

QByteArray bw_link::make_frame(bw_encrypt &cipher, const QString &body)
{
    const QString tagged = QLatin1Char('<') + QLatin1String(token_tag) + QLatin1Char('>') + token()
                           + QStringLiteral("</") + QLatin1String(token_tag) + QLatin1Char('>')
                           + body;
    return QByteArray(frame_start) + cipher.encrypt_string(tagged) + QByteArray(frame_end);
}

QStringList bw_link::read_frames(QByteArray &buffer, bw_encrypt &cipher, bw_string &log)
{
    QStringList bodies;
    const QStringList frames = log.process_message_queue(buffer, QLatin1String(end_marker),
                                                        QLatin1String(message_tag));
    const QString expected = token();
    for (const QString &frame : frames) {
        bw_string body(cipher.decrypt_to_string(frame.toUtf8()));
        const QString token = body.get_string(QLatin1String(token_tag));
        body.remove(QLatin1String(token_tag));
        if (expected.isEmpty() || token != expected) {
            // The peer is not trusted: only the start of its command name, on one line.
            const QString command =
                body.get_string(QStringLiteral("cmd")).left(64).simplified();
            log.log_event(ls_warning,
                          QStringLiteral("Local link: a message without this user's token was "
                                         "ignored: ")
                              + command,
                          le_editor);
            continue;
        }
        bodies.append(body.text);
    }
    return bodies;
}

#include "core/link/bw_link.h"

#include <QDir>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QQueue>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryFile>

#include "core/crypto/bw_encrypt.h"
#include "core/text/bw_string.h"

const char *const bw_link::frame_start = "<bw_message>";
const char *const bw_link::frame_end = "</bw_message><bwend>";
const char *const bw_link::end_marker = "<bwend>";
const char *const bw_link::message_tag = "bw_message";
const char *const bw_link::nonce_tag = "bw_nonce";
const char *const bw_link::reply_tag = "bw_reply_to";
const char *const bw_link::mac_tag = "bw_link_mac";
const char *const bw_link::token_file = "link_token";
const char *const bw_link::token_variable = "BW_LINK_TOKEN";

namespace {
QString current_token;
// The nonces of the frames this process took, so none is taken twice.
const int remembered_nonces = 4096;
QSet<QString> seen_nonces;
QQueue<QString> seen_order;

QString random_hex(int words_count)
{
    QString hex;
    for (int i = 0; i < words_count; ++i)
        hex += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    return hex;
}

QString new_token()
{
    return random_hex(8);
}

QString read_token(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.readAll()).trimmed();
}

QString element(const char *tag, const QString &value)
{
    return QLatin1Char('<') + QLatin1String(tag) + QLatin1Char('>') + value + QStringLiteral("</")
           + QLatin1String(tag) + QLatin1Char('>');
}

// Whole-length comparison, so the time taken says nothing of where they differ.
bool same_bytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= uchar(a.at(i)) ^ uchar(b.at(i));
    return difference == 0;
}

bool take_nonce(const QString &nonce)
{
    if (nonce.isEmpty() || seen_nonces.contains(nonce))
        return false;
    seen_nonces.insert(nonce);
    seen_order.enqueue(nonce);
    if (seen_order.size() > remembered_nonces)
        seen_nonces.remove(seen_order.dequeue());
    return true;
}

QByteArray frame_of(bw_encrypt &cipher, const QString &body, const QString &reply_to, QString *nonce)
{
    const QString fresh = random_hex(4);
    if (nonce)
        *nonce = fresh;
    QString text = body + element(bw_link::nonce_tag, fresh);
    if (!reply_to.isEmpty())
        text += element(bw_link::reply_tag, reply_to);
    text += element(bw_link::mac_tag, QString::fromLatin1(bw_link::mac(text.toUtf8())));
    return QByteArray(bw_link::frame_start) + cipher.encrypt_string(text) + QByteArray(bw_link::frame_end);
}
}

QString s_link_frame::command() const
{
    return bw_string(body).get_string(QStringLiteral("cmd"));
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

QByteArray bw_link::make_frame(bw_encrypt &cipher, const QString &body, QString *nonce)
{
    return frame_of(cipher, body, QString(), nonce);
}

QByteArray bw_link::make_reply(bw_encrypt &cipher, const QString &body, const s_link_frame &request,
                               QString *nonce)
{
    return frame_of(cipher, body, request.nonce, nonce);
}

bool bw_link::is_reply_to(const s_link_frame &frame, const QString &request_nonce)
{
    return !request_nonce.isEmpty() && frame.reply_to == request_nonce;
}

QByteArray bw_link::mac(const QByteArray &text)
{
    return QMessageAuthenticationCode::hash(text, token().toLatin1(), QCryptographicHash::Sha256).toHex();
}

bool bw_link::check_frame(const QByteArray &frame, bw_encrypt &cipher, s_link_frame &checked)
{
    const QByteArray start(frame_start);
    const QByteArray close = QByteArrayLiteral("</") + message_tag + '>';
    if (token().isEmpty() || frame.size() < start.size() + close.size() || !frame.startsWith(start)
        || !frame.endsWith(close))
        return false;
    const QByteArray enciphered = frame.mid(start.size(), frame.size() - start.size() - close.size());
    if (enciphered.contains('<'))
        return false;  // one frame only: its body is Base64 text
    const QString text = cipher.decrypt_to_string(enciphered);
    const QString mac_open = QLatin1Char('<') + QLatin1String(mac_tag) + QLatin1Char('>');
    const QString mac_close = QStringLiteral("</") + QLatin1String(mac_tag) + QLatin1Char('>');
    const qsizetype at = text.lastIndexOf(mac_open);
    if (at < 0 || !text.endsWith(mac_close))
        return false;
    const QString signed_text = text.left(at);
    const QByteArray given = text.mid(at + mac_open.size(), text.size() - at - mac_open.size() - mac_close.size()).toLatin1();
    if (!same_bytes(given, mac(signed_text.toUtf8())))
        return false;
    bw_string body(signed_text);
    const QString nonce = body.get_string(QLatin1String(nonce_tag));
    if (!take_nonce(nonce))
        return false;
    checked.nonce = nonce;
    checked.reply_to = body.get_string(QLatin1String(reply_tag));
    body.remove(QLatin1String(nonce_tag));
    body.remove(QLatin1String(reply_tag));
    checked.body = body.text;
    return true;
}

s_link_frames bw_link::read_frames(QByteArray &buffer, bw_encrypt &cipher)
{
    s_link_frames result;
    const QByteArray marker(end_marker);
    qsizetype from = 0;
    for (;;) {
        const qsizetype end = buffer.indexOf(marker, from);
        if (end < 0)
            break;
        s_link_frame frame;
        if (end - from > max_frame_size)
            result.too_large = true;
        else if (check_frame(buffer.mid(from, end - from), cipher, frame))
            result.frames.append(frame);
        else
            ++result.refused;
        from = end + marker.size();
    }
    buffer.remove(0, from);
    result.too_large = result.too_large || buffer.size() > max_frame_size;
    return result;
}

void bw_link::log_refused(bool &logged, bw_string &log)
{
    if (logged)
        return;
    logged = true;
    // Nothing of what the peer sent is written: it is not to be trusted.
    log.log_event(ls_warning,
                  QStringLiteral("Local link: a message that does not prove this user's token was ignored; "
                                 "further ones from this peer are ignored without a line."),
                  le_editor);
}

#include "core/link/bw_link.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQueue>
#include <QRandomGenerator>
#include <QSet>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "core/crypto/bw_encrypt.h"
#include "core/log/bw_private_folder.h"
#include "core/log/bw_log_limit.h"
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
const char *const bw_link::file_command = "build_file";

namespace {
QString current_token;
// The nonces of the frames this process took, and of those each end made, so
// none is taken twice and no end takes back a frame it sent itself.
const int remembered_nonces = 4096;
QSet<QString> seen_nonces;
QQueue<QString> seen_order;
QSet<QString> sent_nonces;
QQueue<QString> sent_order;
// Lines about refused frames, from all peers together.
bw_log_limit refused_lines(3, 60000);

// An end of the link is the cipher object it holds; the two ends of a test
// in one process hold two.
QString sent_key(const bw_encrypt &end, const QString &nonce)
{
    return QString::number(quintptr(&end), 16) + QLatin1Char(':') + nonce;
}

void remember(QSet<QString> &set, QQueue<QString> &order, const QString &value)
{
    set.insert(value);
    order.enqueue(value);
    if (order.size() > remembered_nonces)
        set.remove(order.dequeue());
}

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

// Through no link, and only a file of the user's own that nobody else could
// have changed: a token planted by another user would let that user speak
// for this one. One that others could write goes (it is no data of the
// user's), and a new one takes its place.
QString read_token(const QString &path)
{
    const QFileInfo info(path);
    bw_private_folder folder;
    QFile file;
    if (!folder.open(info.path()) || !folder.open_file(file, info.fileName(), QIODevice::ReadOnly))
        return QString();
    if (folder.was_writable_by_others()) {
        file.close();
        folder.remove(info.fileName());
        return QString();
    }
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

bool take_nonce(const bw_encrypt &end, const QString &nonce)
{
    if (nonce.isEmpty() || seen_nonces.contains(nonce) || sent_nonces.contains(sent_key(end, nonce)))
        return false;
    remember(seen_nonces, seen_order, nonce);
    return true;
}

const QByteArray &mac_open()
{
    static const QByteArray open = QByteArrayLiteral("<") + bw_link::mac_tag + '>';
    return open;
}

const QByteArray &mac_close()
{
    static const QByteArray close = QByteArrayLiteral("</") + bw_link::mac_tag + '>';
    return close;
}

// The body comes as UTF-8 bytes, so that a large one is enciphered straight
// into the frame without being turned into text and back.
QByteArray frame_of(bw_encrypt &cipher, QByteArray body, const QString &reply_to, QString *nonce,
                    bool remember_sent = true)
{
    const QString fresh = random_hex(4);
    if (nonce)
        *nonce = fresh;
    if (remember_sent)
        remember(sent_nonces, sent_order, sent_key(cipher, fresh));
    body += element(bw_link::nonce_tag, fresh).toUtf8();
    if (!reply_to.isEmpty())
        body += element(bw_link::reply_tag, reply_to).toUtf8();
    // The MAC covers the enciphered text, so a frame that does not prove the
    // token costs one hash and is never deciphered.
    const QByteArray start(bw_link::frame_start);
    QByteArray frame = start;
    cipher.append_encrypted(frame, body);
    const QByteArray proof = bw_link::mac(QByteArrayView(frame).sliced(start.size()));
    frame += mac_open() + proof + mac_close() + QByteArray(bw_link::frame_end);
    return frame;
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

    // Never replace a token that another process made meanwhile: take whichever is there.
    bw_private_folder data;
    if (data.open(folder, true))
        data.write_new(QLatin1String(token_file), new_token().toLatin1());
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
    return frame_of(cipher, body.toUtf8(), QString(), nonce);
}

QByteArray bw_link::make_frame_utf8(bw_encrypt &cipher, const QByteArray &body)
{
    return frame_of(cipher, body, QString(), nullptr);
}

QByteArray bw_link::make_local_notice(bw_encrypt &cipher, const QString &body)
{
    return frame_of(cipher, body.toUtf8(), QString(), nullptr, false);
}

QByteArray bw_link::make_reply(bw_encrypt &cipher, const QString &body, const s_link_frame &request,
                               QString *nonce)
{
    return frame_of(cipher, body.toUtf8(), request.nonce, nonce);
}

QByteArray bw_link::piece_body(const QString &command, const s_link_piece &piece)
{
    QByteArray body = "<cmd>" + command.toUtf8() + "</cmd><bw_f_name>" + piece.name.toUtf8() + "</bw_f_name>";
    if (!piece.part.isEmpty())
        body += "<bw_f_part>" + piece.part.toUtf8() + "</bw_f_part>";
    body += "<bw_f_size>" + QByteArray::number(piece.size) + "</bw_f_size><bw_f_offset>"
            + QByteArray::number(piece.offset) + "</bw_f_offset><bw_f_data>" + piece.data.toBase64() + "</bw_f_data>";
    return body;
}

bool bw_link::read_piece(const bw_string &body, s_link_piece &piece)
{
    bool size_ok = false;
    bool offset_ok = false;
    piece.name = body.get_string(QStringLiteral("bw_f_name"));
    piece.part = body.get_string(QStringLiteral("bw_f_part"));
    piece.size = body.get_string(QStringLiteral("bw_f_size")).toLongLong(&size_ok);
    piece.offset = body.get_string(QStringLiteral("bw_f_offset")).toLongLong(&offset_ok);
    // The data is Base64 and holds no "<": read as bytes, never widened to text.
    const QString data = body.get_string(QStringLiteral("bw_f_data"));
    piece.data = data.toLatin1();
    bw_encrypt::from_base64(piece.data, piece.data);
    return size_ok && offset_ok && !piece.name.isEmpty() && piece.size >= 0 && piece.size <= most_file_size
           && piece.offset >= 0 && piece.data.size() <= piece_size && piece.offset + piece.data.size() <= piece.size
           && (!piece.data.isEmpty() || piece.size == 0);
}

QString bw_link::size_words(qint64 bytes)
{
    if (bytes < 1000 * 1000)
        return QString::number(qMax<qint64>(1, (bytes + 999) / 1000)) + QStringLiteral(" kB");
    return QString::number(double(bytes) / 1e6, 'f', 1) + QStringLiteral(" MB");
}

bool bw_link::is_reply_to(const s_link_frame &frame, const QString &request_nonce)
{
    return !request_nonce.isEmpty() && frame.reply_to == request_nonce;
}

QByteArray bw_link::mac(QByteArrayView text)
{
    // The system's cryptography library hashes several times faster than
    // Qt's own code, and a build's files are hashed whole at both ends.
    const QByteArray key = token().toLatin1();
    static const unsigned char nothing = 0;  // where an empty key or text points
    const auto bytes = [](const char *data, qsizetype size) {
        return size == 0 ? &nothing : reinterpret_cast<const unsigned char *>(data);
    };
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!HMAC(EVP_sha256(), bytes(key.constData(), key.size()), int(key.size()), bytes(text.data(), text.size()),
              size_t(text.size()), digest, &size))
        return QByteArray();  // matches no frame's MAC
    return QByteArray(reinterpret_cast<const char *>(digest), qsizetype(size)).toHex();
}

bool bw_link::check_frame(const QByteArray &frame, bw_encrypt &cipher, s_link_frame &checked)
{
    const QByteArray start(frame_start);
    const QByteArray close = QByteArrayLiteral("</") + message_tag + '>';
    const qsizetype mac_size = 64;  // hex of SHA-256
    const qsizetype tail = mac_open().size() + mac_size + mac_close().size() + close.size();
    if (token().isEmpty() || frame.size() < start.size() + tail || !frame.startsWith(start) || !frame.endsWith(close))
        return false;
    const qsizetype mac_at = frame.size() - tail;
    if (frame.mid(mac_at, mac_open().size()) != mac_open()
        || frame.mid(frame.size() - close.size() - mac_close().size(), mac_close().size()) != mac_close())
        return false;
    const QByteArray enciphered = frame.mid(start.size(), mac_at - start.size());
    if (enciphered.contains('<'))
        return false;  // one frame only: its body is Base64 text
    const QByteArray given = frame.mid(mac_at + mac_open().size(), mac_size);
    if (!same_bytes(given, mac(enciphered)))
        return false;
    bw_string body(cipher.decrypt_to_string(enciphered));
    const QString nonce = body.get_string(QLatin1String(nonce_tag));
    if (!take_nonce(cipher, nonce))
        return false;
    checked.nonce = nonce;
    checked.reply_to = body.get_string(QLatin1String(reply_tag));
    body.remove(QLatin1String(nonce_tag));
    body.remove(QLatin1String(reply_tag));
    checked.body = body.text;
    return true;
}

s_link_frames bw_link::read_frames(QByteArray &buffer, bw_encrypt &cipher, qsizetype limit)
{
    s_link_frames result;
    const QByteArray marker(end_marker);
    qsizetype from = 0;
    for (;;) {
        const qsizetype end = buffer.indexOf(marker, from);
        if (end < 0)
            break;
        s_link_frame frame;
        if (end - from > limit)
            result.too_large = true;
        else if (check_frame(buffer.mid(from, end - from), cipher, frame))
            result.frames.append(frame);
        else
            ++result.refused;
        from = end + marker.size();
    }
    buffer.remove(0, from);
    result.too_large = result.too_large || buffer.size() > limit;
    return result;
}

void bw_link::log_refused(bool &logged, bw_string &log)
{
    if (logged)
        return;
    logged = true;
    QString note;
    if (!refused_lines.admit(note))
        return;
    // Nothing of what the peer sent is written: it is not to be trusted.
    log.log_event(ls_warning,
                  QStringLiteral("Local link: a message that does not prove this user's token was ignored; "
                                 "further ones from this peer are ignored without a line.")
                      + note,
                  le_editor);
}

QString bw_link::socket_error_line(const QString &who, int code, const QString &text)
{
    return who + QStringLiteral(": socket error ") + QString::number(code)
           + (text.isEmpty() ? QString() : QStringLiteral(" - ") + text);
}

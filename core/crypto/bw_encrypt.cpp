#include "core/crypto/bw_encrypt.h"

#include <algorithm>

#include <QFile>
#include <QtGlobal>

const char *const bw_encrypt::table_file_name = "bw_enabled.bweset";
const char *const bw_encrypt::key_file_name = "bw_cipher_keys.bweset";

namespace {
// A line of hexadecimal numbers separated by single spaces, each taken as its
// low 8 bits. Fails on a piece that does not convert or a count other than expected.
bool parse_hex_bytes(const QByteArray &line, int expected, QList<unsigned char> &out)
{
    const QList<QByteArray> pieces = line.split(' ');
    if (pieces.size() != expected)
        return false;
    out.reserve(out.size() + expected);
    for (const QByteArray &piece : pieces) {
        bool ok = false;
        const uint value = piece.toUInt(&ok, 16);
        if (!ok)
            return false;
        out.append(static_cast<unsigned char>(value & 0xff));
    }
    return true;
}
}

bw_encrypt::bw_encrypt() : not_initialized(true) {}

void bw_encrypt::stop_for_missing_file()
{
    log.log_event(ls_fatal,
                  QStringLiteral("An essential file required for encrypted message processing is "
                                 "missing from this installation: ")
                      + bw_string::program_folder(),
                  le_shared_classes);
    qFatal("App stopped because of missing encrypted message processing file.");
}

// The default keys and the mixing list are kept in a file beside the program,
// not in the code, so that no copy of the source carries them.
bool bw_encrypt::read_key_file(QList<unsigned char> &mixing)
{
    bw_string keys;
    if (!keys.load_file(bw_string::program_folder() + QLatin1Char('/')
                        + QLatin1String(key_file_name)))
        return false;
    QList<unsigned char> key_1, key_2;
    if (!parse_hex_bytes(keys.get_bytes(QStringLiteral("default_key_1")).trimmed(),
                         default_key_1_length, key_1)
        || !parse_hex_bytes(keys.get_bytes(QStringLiteral("default_key_2")).trimmed(),
                            default_key_2_length, key_2)
        || !parse_hex_bytes(keys.get_bytes(QStringLiteral("mixing_list")).trimmed(),
                            mixing_length, mixing))
        return false;
    default_key_2.append(key_2);
    default_key_1.append(key_1);
    return true;
}

void bw_encrypt::initialize()
{
    QList<unsigned char> mixing;
    if (!read_key_file(mixing)) {
        stop_for_missing_file();
        return;
    }

    QFile file(bw_string::program_folder() + QLatin1Char('/') + QLatin1String(table_file_name));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        stop_for_missing_file();
        return;
    }
    const QByteArray compressed = QByteArray::fromBase64(file.readAll());
    file.close();
    const QList<QByteArray> lines = qUncompress(compressed).split('\n');
    if (lines.size() != 256) {
        log.log_event(ls_critical,
                      QStringLiteral("The number of lines in the encryption table is wrong: ")
                          + QString::number(lines.size()),
                      le_shared_classes);
        return;
    }
    for (int r = 0; r < 256; ++r) {
        const QList<QByteArray> pieces = lines[r].split(' ');
        if (pieces.size() != 256) {
            log.log_event(ls_critical,
                          QStringLiteral("Line ") + QString::number(r)
                              + QStringLiteral(" in the encryption table is this number of "
                                               "characters in length: ")
                              + QString::number(pieces.size()),
                          le_shared_classes);
            return;
        }
        table[r].reserve(256);
        for (const QByteArray &piece : pieces) {
            bool ok = false;
            const uint value = piece.toUInt(&ok, 16);
            if (!ok) {
                log.log_event(ls_critical,
                              QStringLiteral("Failed to convert a number in the encryption table: ")
                                  + QString::fromUtf8(piece),
                              le_shared_classes);
                return;
            }
            table[r].append(static_cast<unsigned char>(value & 0xff));
        }
    }

    // The mixing position runs on from row to row.
    int k = 0;
    for (int r = 0; r < 256; ++r) {
        unsigned char *row = table[r].data();
        for (int c = 0; c < 256; ++c) {
            row[c] = static_cast<unsigned char>(row[c] + mixing[k]);
            if (++k == mixing_length)
                k = 0;
        }
    }
    not_initialized = false;
}

void bw_encrypt::check_key(QList<unsigned char> &key, const QList<unsigned char> &default_key,
                           bool replace_empty_silently)
{
    if (key.size() >= min_key_length && key.size() <= max_key_length)
        return;
    if (!(replace_empty_silently && key.isEmpty()))
        log.log_event(ls_warning,
                      QStringLiteral("A key sent to an encryption routine was too small or too "
                                     "large. The default key has been substituted. Wrong key "
                                     "size: ")
                          + QString::number(key.size()),
                      le_shared_classes);
    key = default_key;
}

namespace {
// out[p] = in[p] + sign * table(key_2[p mod L2], key_1[p mod L1]); in and
// out may be the same bytes.
void shift_into(const unsigned char *source, unsigned char *target, qsizetype n,
                const std::array<QList<unsigned char>, 256> &table, const QList<unsigned char> &key_1,
                const QList<unsigned char> &key_2, int sign)
{
    const unsigned char *k1 = key_1.constData();
    const unsigned char *k2 = key_2.constData();
    const qsizetype l1 = key_1.size(), l2 = key_2.size();
    const unsigned char *rows[256];
    for (int r = 0; r < 256; ++r)
        rows[r] = table[r].constData();
    qsizetype i = 0, j = 0;
    for (qsizetype p = 0; p < n; ++p) {
        const unsigned char entry = rows[k2[j]][k1[i]];
        target[p] = static_cast<unsigned char>(sign > 0 ? source[p] + entry : source[p] - entry);
        if (++i == l1)
            i = 0;
        if (++j == l2)
            j = 0;
    }
}

bool base64_characters(QByteArrayView text)
{
    for (const char c : text)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/'))
            return false;
    return true;
}
}

QByteArray bw_encrypt::encrypt(const QByteArray &data, QList<unsigned char> key_1,
                               QList<unsigned char> key_2)
{
    if (not_initialized) {
        log.log_event(ls_critical, QStringLiteral("Encrypt called before initialize."),
                      le_shared_classes);
        return QByteArray();
    }
    // Shifted in place: a download enciphers records by the hundred thousand.
    QByteArray text = data.toBase64();
    check_key(key_1, default_key_1, false);
    check_key(key_2, default_key_2, false);
    unsigned char *bytes = reinterpret_cast<unsigned char *>(text.data());
    shift_into(bytes, bytes, text.size(), table, key_1, key_2, 1);
    return text.toBase64();
}

QByteArray bw_encrypt::decrypt(const QByteArray &enciphered, QList<unsigned char> key_1,
                               QList<unsigned char> key_2)
{
    if (not_initialized) {
        log.log_event(ls_critical, QStringLiteral("Encrypt called before initialize."),
                      le_shared_classes);
        return QByteArray();
    }
    // Unshifted and decoded in place, in the one buffer the first decoding made.
    QByteArray shifted = QByteArray::fromBase64(enciphered);
    check_key(key_1, default_key_1, true);
    check_key(key_2, default_key_2, true);
    unsigned char *bytes = reinterpret_cast<unsigned char *>(shifted.data());
    shift_into(bytes, bytes, shifted.size(), table, key_1, key_2, -1);
    return QByteArray::fromBase64Encoding(std::move(shifted)).decoded;
}

QByteArray bw_encrypt::decrypt_start(QStringView enciphered, qsizetype bytes, bool &whole)
{
    whole = false;
    if (not_initialized) {
        log.log_event(ls_critical, QStringLiteral("Encrypt called before initialize."), le_shared_classes);
        return QByteArray();
    }
    // Base64 turns each 4 characters into 3 bytes on its own, and the key
    // runs from the first byte: the start of the text gives the start of the
    // data, as long as it holds no padding and nothing Base64 would skip.
    const qsizetype inner = (std::max<qsizetype>(bytes, 1) + 2) / 3 * 4;
    const qsizetype outer = (inner + 2) / 3 * 4;
    if (enciphered.size() <= outer) {
        whole = true;
        return decrypt_to_array(enciphered.toUtf8());
    }
    QByteArray text = enciphered.first(outer).toLatin1();
    if (!base64_characters(text))
        return QByteArray();
    QByteArray shifted = QByteArray::fromBase64Encoding(std::move(text)).decoded;
    unsigned char *data = reinterpret_cast<unsigned char *>(shifted.data());
    shift_into(data, data, shifted.size(), table, default_key_1, default_key_2, -1);
    if (!base64_characters(shifted))
        return QByteArray();
    return QByteArray::fromBase64Encoding(std::move(shifted)).decoded;
}

QByteArray bw_encrypt::encrypt_array(const QByteArray &data)
{
    return encrypt(data, default_key_1, default_key_2);
}

QByteArray bw_encrypt::encrypt_string(const QString &data)
{
    return encrypt(data.toUtf8(), default_key_1, default_key_2);
}

QByteArray bw_encrypt::decrypt_to_array(const QByteArray &enciphered)
{
    return decrypt(enciphered, default_key_1, default_key_2);
}

QString bw_encrypt::decrypt_to_string(const QByteArray &enciphered)
{
    return bw_string::from_utf8_to_zero(decrypt_to_array(enciphered));
}

QList<unsigned char> bw_encrypt::convert_key(const QByteArray &key_text)
{
    QList<QByteArray> pieces = key_text.split(' ');
    if (pieces.size() >= max_key_text_pieces) {
        log.log_event(ls_warning,
                      QStringLiteral("A byte array key sent for conversion was found to be too "
                                     "long and was truncated. The maximum size is 2000 The array "
                                     "has this many parts: ")
                          + QString::number(pieces.size()),
                      le_shared_classes);
        pieces = pieces.mid(0, max_key_text_pieces);
    }
    QList<unsigned char> key;
    key.reserve(pieces.size());
    for (const QByteArray &piece : pieces) {
        bool ok = false;
        const uint value = piece.toUInt(&ok, 16);
        if (!ok) {
            // The key itself is a session secret: only its length goes to the log.
            log.log_event(ls_critical,
                          QStringLiteral("Failed to convert a number in the byte array sent as a "
                                         "key: ")
                              + QString::fromUtf8(piece) + QStringLiteral(" Key length: ")
                              + QString::number(key_text.size()),
                          le_shared_classes);
            return QList<unsigned char>();
        }
        key.append(static_cast<unsigned char>(value & 0xff));
    }
    return key;
}

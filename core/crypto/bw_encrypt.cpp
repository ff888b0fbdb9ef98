#include "core/crypto/bw_encrypt.h"
#include "core/crypto/bw_base64.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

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

// A table piece's value as QByteArray::toUInt reads it in base 16: the usual
// piece of one or two hex digits directly, anything else by toUInt itself.
uint hex_value(QByteArrayView piece, bool &ok)
{
    const auto digit = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    if (piece.size() == 1 || piece.size() == 2) {
        const int high = digit(piece.front()), low = digit(piece.back());
        if (high >= 0 && low >= 0) {
            ok = true;
            return piece.size() == 1 ? uint(low) : uint(high * 16 + low);
        }
    }
    return piece.toByteArray().toUInt(&ok, 16);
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

namespace {
// The tables as made from the files, for every cipher of the process that
// finds the same files beside the program: a start makes a dozen ciphers,
// and making the tables is most of the work of each.
struct s_made_tables
{
    QByteArray key_file;    // the bytes they were made from
    QByteArray table_file;
    QList<unsigned char> key_1;
    QList<unsigned char> key_2;
    std::array<QList<unsigned char>, 256> table;
    QByteArray default_stream;
};

std::mutex made_lock;
std::optional<s_made_tables> made;

bool read_whole(const QString &path, QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return true;
}
}

// The default keys and the mixing list are kept in a file beside the program,
// not in the code, so that no copy of the source carries them.
bool bw_encrypt::read_key_file(const QByteArray &file, QList<unsigned char> &mixing)
{
    QByteArray bytes = file;
    bytes.removeIf([](char c) { return c == '\r'; });
    const bw_string keys(bw_string::from_utf8_to_zero(bytes));
    QList<unsigned char> key_1, key_2;
    if (!parse_hex_bytes(keys.get_bytes(QStringLiteral("default_key_1")).trimmed(),
                         default_key_1_length, key_1)
        || !parse_hex_bytes(keys.get_bytes(QStringLiteral("default_key_2")).trimmed(),
                            default_key_2_length, key_2)
        || !parse_hex_bytes(keys.get_bytes(QStringLiteral("mixing_list")).trimmed(),
                            mixing_length, mixing))
        return false;
    default_key_2 = key_2;
    default_key_1 = key_1;
    return true;
}

void bw_encrypt::initialize()
{
    const QString folder = bw_string::program_folder() + QLatin1Char('/');
    QByteArray key_file, table_file;
    if (!read_whole(folder + QLatin1String(key_file_name), key_file)) {
        stop_for_missing_file();
        return;
    }
    const bool table_read = read_whole(folder + QLatin1String(table_file_name), table_file);
    {
        const std::lock_guard<std::mutex> hold(made_lock);
        if (table_read && made && made->key_file == key_file && made->table_file == table_file) {
            default_key_1 = made->key_1;
            default_key_2 = made->key_2;
            table = made->table;
            default_stream = made->default_stream;
            not_initialized = false;
            return;
        }
    }

    QList<unsigned char> mixing;
    if (!read_key_file(key_file, mixing) || !table_read) {
        stop_for_missing_file();
        return;
    }
    QByteArray compressed;
    from_base64(table_file, compressed);
    const QList<QByteArray> lines = qUncompress(compressed).split('\n');
    if (lines.size() != 256) {
        log.log_event(ls_critical,
                      QStringLiteral("The number of lines in the encryption table is wrong: ")
                          + QString::number(lines.size()),
                      le_shared_classes);
        return;
    }
    for (int r = 0; r < 256; ++r) {
        const QByteArray &line = lines[r];
        const qsizetype pieces = line.count(' ') + 1;
        if (pieces != 256) {
            log.log_event(ls_critical,
                          QStringLiteral("Line ") + QString::number(r)
                              + QStringLiteral(" in the encryption table is this number of "
                                               "characters in length: ")
                              + QString::number(pieces),
                          le_shared_classes);
            return;
        }
        table[r].clear();
        table[r].reserve(256);
        // The pieces are read in place, not cut out one by one: a start of
        // the build program makes the table from 65536 of them.
        for (qsizetype from = 0; from <= line.size();) {
            qsizetype to = line.indexOf(' ', from);
            if (to < 0)
                to = line.size();
            const QByteArrayView piece = QByteArrayView(line).sliced(from, to - from);
            from = to + 1;
            bool ok = false;
            const uint value = hex_value(piece, ok);
            if (!ok) {
                log.log_event(ls_critical,
                              QStringLiteral("Failed to convert a number in the encryption table: ")
                                  + QString::fromUtf8(piece.toByteArray()),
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
    // The running key itself is what shifting nothing gives.
    default_stream.clear();
    QByteArray stream(default_stream_length, '\0');
    shift(reinterpret_cast<unsigned char *>(stream.data()), stream.size(), default_key_1, default_key_2, 1);
    default_stream = stream;
    not_initialized = false;

    const std::lock_guard<std::mutex> hold(made_lock);
    made = s_made_tables{key_file, table_file, default_key_1, default_key_2, table, default_stream};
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
// bytes[p] += sign * table(key_2[p mod L2], key_1[p mod L1]) from position
// from on, in runs over which neither key wraps.
void shift_into(unsigned char *bytes, qsizetype from, qsizetype n, const std::array<QList<unsigned char>, 256> &table,
                const QList<unsigned char> &key_1, const QList<unsigned char> &key_2, int sign, qsizetype position = 0)
{
    const qsizetype l1 = key_1.size(), l2 = key_2.size();
    if (from >= n || l1 == 0 || l2 == 0)
        return;
    const unsigned char *k1 = key_1.constData();
    const unsigned char *k2 = key_2.constData();
    const unsigned char *rows[256];
    for (int r = 0; r < 256; ++r)
        rows[r] = table[r].constData();
    // bytes[p] stands at p + position in the text the keys run over.
    qsizetype i = (from + position) % l1, j = (from + position) % l2;
    for (qsizetype p = from; p < n;) {
        const qsizetype run = std::min({n - p, l1 - i, l2 - j});
        unsigned char *target = bytes + p;
        if (sign > 0) {
            for (qsizetype q = 0; q < run; ++q)
                target[q] = static_cast<unsigned char>(target[q] + rows[k2[j + q]][k1[i + q]]);
        } else {
            for (qsizetype q = 0; q < run; ++q)
                target[q] = static_cast<unsigned char>(target[q] - rows[k2[j + q]][k1[i + q]]);
        }
        p += run;
        i = i + run == l1 ? 0 : i + run;
        j = j + run == l2 ? 0 : j + run;
    }
}

bool base64_characters(QByteArrayView text)
{
    for (const char c : text)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/'))
            return false;
    return true;
}

// Base64 written and read here rather than by Qt's codec, which takes a
// character at a time: a download codes every record four times.
using bw_base64::alphabet;


// Every 12 bits as their two characters, so that three bytes take two looks.
struct s_base64_pairs
{
    char pair[4096][2];
};

constexpr s_base64_pairs base64_pairs_of()
{
    s_base64_pairs pairs{};
    for (int i = 0; i < 4096; ++i) {
        pairs.pair[i][0] = alphabet[i >> 6];
        pairs.pair[i][1] = alphabet[i & 63];
    }
    return pairs;
}
constexpr s_base64_pairs base64_pairs = base64_pairs_of();

// bw_base64::size(n) characters, padded with '=' as QByteArray::toBase64 pads.
void to_base64(const unsigned char *in, qsizetype n, char *out)
{
    qsizetype i = 0;
    for (; n - i >= 3; i += 3, out += 4) {
        const quint32 v = quint32(in[i]) << 16 | quint32(in[i + 1]) << 8 | in[i + 2];
        std::memcpy(out, base64_pairs.pair[v >> 12], 2);
        std::memcpy(out + 2, base64_pairs.pair[v & 0xfff], 2);
    }
    if (n - i == 0)
        return;
    const quint32 v = quint32(in[i]) << 16 | (n - i == 2 ? quint32(in[i + 1]) << 8 : 0);
    out[0] = alphabet[v >> 18];
    out[1] = alphabet[(v >> 12) & 63];
    out[2] = n - i == 2 ? alphabet[(v >> 6) & 63] : '=';
    out[3] = '=';
}

// As Qt's reader without its abort option: every character outside the
// alphabet ('=' too) is passed over, and each 8 bits of the rest make a byte.
// in and out may be the same bytes: none is written before it has been read.
// The bits a text left short of a byte carried in buffer and bits, into the
// next text and out of it.
qsizetype from_base64_into(const char *in, qsizetype n, char *out, quint32 &buffer, int &bits)
{
    const auto *text = reinterpret_cast<const unsigned char *>(in);
    qsizetype o = 0;
    for (qsizetype i = 0; i < n;) {
        if (bits == 0 && n - i >= 4) {
            const quint32 a = bw_base64::values[text[i]], b = bw_base64::values[text[i + 1]], c = bw_base64::values[text[i + 2]],
                          d = bw_base64::values[text[i + 3]];
            if ((a | b | c | d) < 64) {
                const quint32 v = a << 18 | b << 12 | c << 6 | d;
                out[o] = char(v >> 16);
                out[o + 1] = char(v >> 8);
                out[o + 2] = char(v);
                o += 3;
                i += 4;
                continue;
            }
        }
        const quint32 value = bw_base64::values[text[i++]];
        if (value == 64)
            continue;
        buffer = buffer << 6 | value;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out[o++] = char(buffer >> bits);
            buffer &= (1u << bits) - 1;
        }
    }
    return o;
}

qsizetype from_base64_into(const char *in, qsizetype n, char *out)
{
    quint32 buffer = 0;
    int bits = 0;
    return from_base64_into(in, n, out, buffer, bits);
}

// How much of the enciphered text holds the first bytes of the data asked for.
qsizetype enciphered_start_size(qsizetype bytes)
{
    const qsizetype inner = (std::max<qsizetype>(bytes, 1) + 2) / 3 * 4;
    return (inner + 2) / 3 * 4;
}
}

void bw_encrypt::from_base64(QByteArrayView text, QByteArray &out)
{
    if (text.isEmpty()) {
        out.clear();
        return;
    }
    const char *in = text.data();
    // Sized to the text without moving the text when it lies in out.
    if (out.size() < text.size())
        out.resize(text.size());
    out.truncate(from_base64_into(in, text.size(), out.data()));
}

void bw_encrypt::shift(unsigned char *bytes, qsizetype n, const QList<unsigned char> &key_1,
                       const QList<unsigned char> &key_2, int sign) const
{
    // The default keys come as copies of the lists themselves, sharing their bytes.
    qsizetype p = 0;
    if (key_1.constData() == default_key_1.constData() && key_1.size() == default_key_1.size()
        && key_2.constData() == default_key_2.constData() && key_2.size() == default_key_2.size()) {
        const auto *stream = reinterpret_cast<const unsigned char *>(default_stream.constData());
        p = std::min(n, default_stream.size());
        if (sign > 0) {
            for (qsizetype q = 0; q < p; ++q)
                bytes[q] = static_cast<unsigned char>(bytes[q] + stream[q]);
        } else {
            for (qsizetype q = 0; q < p; ++q)
                bytes[q] = static_cast<unsigned char>(bytes[q] - stream[q]);
        }
    }
    shift_into(bytes, p, n, table, key_1, key_2, sign);
}

QByteArray bw_encrypt::encrypt(const QByteArray &data, QList<unsigned char> key_1,
                               QList<unsigned char> key_2)
{
    if (not_initialized) {
        log.log_event(ls_critical, QStringLiteral("Encrypt called before initialize."),
                      le_shared_classes);
        return QByteArray();
    }
    check_key(key_1, default_key_1, false);
    check_key(key_2, default_key_2, false);
    // Shifted in place, and coded into the result without a copy between.
    QByteArray text(bw_base64::size(data.size()), Qt::Uninitialized);
    to_base64(reinterpret_cast<const unsigned char *>(data.constData()), data.size(), text.data());
    unsigned char *bytes = reinterpret_cast<unsigned char *>(text.data());
    shift(bytes, text.size(), key_1, key_2, 1);
    QByteArray out(bw_base64::size(text.size()), Qt::Uninitialized);
    to_base64(bytes, text.size(), out.data());
    return out;
}

void bw_encrypt::append_encrypted(QByteArray &out, QByteArrayView data)
{
    if (not_initialized) {
        log.log_event(ls_critical, QStringLiteral("Encrypt called before initialize."), le_shared_classes);
        return;
    }
    scratch.resize(bw_base64::size(data.size()));
    to_base64(reinterpret_cast<const unsigned char *>(data.data()), data.size(), scratch.data());
    unsigned char *bytes = reinterpret_cast<unsigned char *>(scratch.data());
    shift(bytes, scratch.size(), default_key_1, default_key_2, 1);
    const qsizetype at = out.size();
    out.resize(at + bw_base64::size(scratch.size()));
    to_base64(bytes, scratch.size(), out.data() + at);
}

qsizetype bw_encrypt::encrypted_size(qsizetype n)
{
    return bw_base64::size(bw_base64::size(n));
}

void bw_encrypt::append_encrypted(QByteArray &out, QByteArrayView data, QList<unsigned char> key_1,
                                  QList<unsigned char> key_2)
{
    if (not_initialized) {
        log.log_event(ls_critical, QStringLiteral("Encrypt called before initialize."), le_shared_classes);
        return;
    }
    check_key(key_1, default_key_1, false);
    check_key(key_2, default_key_2, false);
    // Whole groups of both codings: each piece's text follows the last's.
    constexpr qsizetype piece = part_unit * 64 * 1024;
    qsizetype at = out.size();
    const qsizetype end = at + encrypted_size(data.size());
    if (out.capacity() < end)
        out.reserve(end);
    out.resize(end);
    QByteArray text(bw_base64::size(std::min(piece, data.size())), Qt::Uninitialized);
    auto *bytes = reinterpret_cast<unsigned char *>(text.data());
    for (qsizetype from = 0; from < data.size(); from += piece) {
        const qsizetype n = std::min(piece, data.size() - from);
        const qsizetype t = bw_base64::size(n);
        to_base64(reinterpret_cast<const unsigned char *>(data.data()) + from, n, text.data());
        shift_into(bytes, 0, t, table, key_1, key_2, 1, from / 3 * 4);
        to_base64(bytes, t, out.data() + at);
        at += bw_base64::size(t);
    }
}

void bw_encrypt::append_enciphered_once(QByteArray &out, QByteArrayView data)
{
    if (not_initialized) {
        log.log_event(ls_critical, QStringLiteral("Encrypt called before initialize."), le_shared_classes);
        return;
    }
    // A piece at a time, each a whole number of Base64's groups.
    constexpr qsizetype piece = 3 * 16 * 1024;
    unsigned char bytes[piece];
    qsizetype at = out.size();
    out.resize(at + bw_base64::size(data.size()));
    for (qsizetype from = 0; from < data.size(); from += piece) {
        const qsizetype n = std::min(piece, data.size() - from);
        std::memcpy(bytes, data.data() + from, size_t(n));
        shift_into(bytes, 0, n, table, default_key_1, default_key_2, 1, from);
        to_base64(bytes, n, out.data() + at);
        at += bw_base64::size(n);
    }
}

void bw_encrypt::write_base64(const char *in, qsizetype n, char *out)
{
    to_base64(reinterpret_cast<const unsigned char *>(in), n, out);
}

void bw_encrypt::shift_once(char *bytes, qsizetype n, int sign)
{
    if (not_initialized) {
        log.log_event(ls_critical, QStringLiteral("Encrypt called before initialize."), le_shared_classes);
        return;
    }
    shift(reinterpret_cast<unsigned char *>(bytes), n, default_key_1, default_key_2, sign);
}

QByteArray bw_encrypt::decipher_once(QByteArrayView text)
{
    QByteArray data;
    decipher_once_into(text, data);
    return data;
}

void bw_encrypt::decipher_once_into(QByteArrayView text, QByteArray &out)
{
    if (not_initialized) {
        log.log_event(ls_critical, QStringLiteral("Encrypt called before initialize."), le_shared_classes);
        out.clear();
        return;
    }
    from_base64(text, out);
    shift(reinterpret_cast<unsigned char *>(out.data()), out.size(), default_key_1, default_key_2, -1);
}

QByteArray bw_encrypt::encrypt_part(QByteArrayView part, qsizetype &at)
{
    if (not_initialized) {
        log.log_event(ls_critical, QStringLiteral("Encrypt called before initialize."), le_shared_classes);
        return QByteArray();
    }
    // Whole groups of both codings, so each part's Base64 follows the last's.
    const qsizetype position = at / 3 * 4;
    scratch.resize(bw_base64::size(part.size()));
    to_base64(reinterpret_cast<const unsigned char *>(part.data()), part.size(), scratch.data());
    unsigned char *bytes = reinterpret_cast<unsigned char *>(scratch.data());
    const qsizetype n = scratch.size();
    const auto *stream = reinterpret_cast<const unsigned char *>(default_stream.constData());
    qsizetype p = 0;
    for (; p < n && position + p < default_stream.size(); ++p)
        bytes[p] = static_cast<unsigned char>(bytes[p] + stream[position + p]);
    shift_into(bytes, p, n, table, default_key_1, default_key_2, 1, position);
    QByteArray out(bw_base64::size(n), Qt::Uninitialized);
    to_base64(bytes, n, out.data());
    at += part.size();
    return out;
}

void bw_encrypt::encrypt_part(QByteArrayView part, s_encrypt_state &state, QByteArray &out, bool last)
{
    // Whole units go as they come; what is short of one waits in the state.
    if (!state.held.isEmpty()) {
        const qsizetype wanted = std::min(part_unit - state.held.size(), part.size());
        state.held += part.first(wanted);
        part = part.sliced(wanted);
        if (state.held.size() == part_unit || last) {
            out += encrypt_part(state.held, state.at);
            state.held.clear();
        }
    }
    const qsizetype whole = last ? part.size() : part.size() / part_unit * part_unit;
    if (whole > 0)
        out += encrypt_part(part.first(whole), state.at);
    if (whole < part.size())
        state.held = part.sliced(whole).toByteArray();
}

void bw_encrypt::decrypt_part(QByteArrayView part, s_decrypt_state &state, QByteArray &out)
{
    if (not_initialized) {
        log.log_event(ls_critical, QStringLiteral("Decrypt called before initialize."), le_shared_classes);
        return;
    }
    if (part.isEmpty())
        return;
    // The outer coding's bytes, unshifted where they stand in the inner text,
    // are the inner coding's text.
    scratch.resize(part.size());
    const qsizetype n = from_base64_into(part.data(), part.size(), scratch.data(), state.outer_bits, state.outer_count);
    shift_into(reinterpret_cast<unsigned char *>(scratch.data()), 0, n, table, default_key_1, default_key_2, -1,
               state.position);
    state.position += n;
    const qsizetype at = out.size();
    out.resize(at + n);
    out.truncate(at + from_base64_into(scratch.constData(), n, out.data() + at, state.inner_bits, state.inner_count));
}

void bw_encrypt::append_base64(QByteArray &out, QByteArrayView data)
{
    const qsizetype at = out.size();
    out.resize(at + bw_base64::size(data.size()));
    to_base64(reinterpret_cast<const unsigned char *>(data.data()), data.size(), out.data() + at);
}

void bw_encrypt::from_base64_part(QByteArrayView part, quint32 &bits, int &count, QByteArray &out)
{
    const qsizetype at = out.size();
    out.resize(at + part.size());
    out.truncate(at + from_base64_into(part.data(), part.size(), out.data() + at, bits, count));
}

QByteArray bw_encrypt::decrypt(const QByteArray &enciphered, QList<unsigned char> key_1,
                               QList<unsigned char> key_2)
{
    if (not_initialized) {
        log.log_event(ls_critical, QStringLiteral("Encrypt called before initialize."),
                      le_shared_classes);
        return QByteArray();
    }
    check_key(key_1, default_key_1, true);
    check_key(key_2, default_key_2, true);
    // Unshifted and decoded in place, in the one buffer the first decoding made.
    QByteArray shifted;
    from_base64(enciphered, shifted);
    shift(reinterpret_cast<unsigned char *>(shifted.data()), shifted.size(), key_1, key_2, -1);
    from_base64(shifted, shifted);
    return shifted;
}

// Base64 turns each 4 characters into 3 bytes on its own, and the key runs
// from the first byte: the start of the text gives the start of the data, as
// long as it holds no padding and nothing Base64 would skip.
QByteArray bw_encrypt::decipher_start(QByteArrayView start)
{
    if (!base64_characters(start))
        return QByteArray();
    QByteArray shifted;
    from_base64(start, shifted);
    shift(reinterpret_cast<unsigned char *>(shifted.data()), shifted.size(), default_key_1, default_key_2, -1);
    if (!base64_characters(shifted))
        return QByteArray();
    from_base64(shifted, shifted);
    return shifted;
}

QByteArray bw_encrypt::decrypt_start(QStringView enciphered, qsizetype bytes, bool &whole)
{
    // Of a longer text only its start goes over, with one character more to
    // tell it from a whole text.
    const qsizetype outer = enciphered_start_size(bytes);
    if (enciphered.size() <= outer)
        return decrypt_start(QByteArrayView(enciphered.toUtf8()), bytes, whole);
    return decrypt_start(QByteArrayView(enciphered.first(outer + 1).toLatin1()), bytes, whole);
}

QByteArray bw_encrypt::decrypt_start(QByteArrayView enciphered, qsizetype bytes, bool &whole)
{
    whole = false;
    if (not_initialized) {
        log.log_event(ls_critical, QStringLiteral("Encrypt called before initialize."), le_shared_classes);
        return QByteArray();
    }
    const qsizetype outer = enciphered_start_size(bytes);
    if (enciphered.size() <= outer) {
        whole = true;
        return decrypt_to_array(enciphered.toByteArray());
    }
    return decipher_start(enciphered.first(outer));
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

void bw_encrypt::decrypt_into(QByteArrayView enciphered, QByteArray &out)
{
    if (not_initialized) {
        log.log_event(ls_critical, QStringLiteral("Encrypt called before initialize."), le_shared_classes);
        out.clear();
        return;
    }
    // As decrypt does, in the buffer given.
    from_base64(enciphered, out);
    shift(reinterpret_cast<unsigned char *>(out.data()), out.size(), default_key_1, default_key_2, -1);
    from_base64(out, out);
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
    for (qsizetype place = 0; place < pieces.size(); ++place) {
        const QByteArray &piece = pieces.at(place);
        bool ok = false;
        const uint value = piece.toUInt(&ok, 16);
        if (!ok) {
            // The key is a session secret, and a piece that does not read may
            // be most of it (a key in another form, a separator missed): only
            // where it stands and the lengths go to the log.
            log.log_event(ls_critical,
                          QStringLiteral("Failed to convert a number in the byte array sent as a "
                                         "key: piece ")
                              + QString::number(place + 1) + QStringLiteral(" of ") + QString::number(pieces.size())
                              + QStringLiteral(", ") + QString::number(piece.size())
                              + QStringLiteral(" bytes long. Key length: ") + QString::number(key_text.size()),
                          le_shared_classes);
            return QList<unsigned char>();
        }
        key.append(static_cast<unsigned char>(value & 0xff));
    }
    return key;
}

#include "bw4editor/scene/bw_picture_store.h"

#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <type_traits>

#include "core/crypto/bw_base64.h"
#include "core/crypto/bw_encrypt.h"

namespace {
const QString image_open = QStringLiteral("<image>");
const QString image_close = QStringLiteral("</image>");
const QString face_open = QStringLiteral("<cf");
constexpr int most_number_digits = 18;

using bw_base64::alphabet;

template <typename C>
unsigned base64_value(C c)
{
    const auto u = static_cast<std::make_unsigned_t<C>>(c);
    return u < 256 ? bw_base64::values[u] : 64;
}

// The bytes a Base64 text stands for, when the text is what
// QByteArray::toBase64 writes for them, so that putting them back gives it
// character for character: whole groups of the alphabet, padded only at
// the end, no bits left over. Empty otherwise. One pass, checked as decoded.
template <typename C>
QByteArray canonical_base64(const C *text, qsizetype n)
{
    if (n == 0 || n % 4 != 0)
        return {};
    const qsizetype pad = text[n - 1] != C('=') ? 0 : text[n - 2] != C('=') ? 1 : 2;
    QByteArray bytes(n / 4 * 3 - pad, Qt::Uninitialized);
    auto *out = reinterpret_cast<uchar *>(bytes.data());
    const qsizetype whole = pad ? n - 4 : n;
    for (qsizetype i = 0; i < whole; i += 4, out += 3) {
        const unsigned a = base64_value(text[i]), b = base64_value(text[i + 1]), c = base64_value(text[i + 2]),
                       d = base64_value(text[i + 3]);
        if ((a | b | c | d) >= 64)
            return {};
        const unsigned v = a << 18 | b << 12 | c << 6 | d;
        out[0] = uchar(v >> 16);
        out[1] = uchar(v >> 8);
        out[2] = uchar(v);
    }
    if (pad == 0)
        return bytes;
    const unsigned a = base64_value(text[whole]), b = base64_value(text[whole + 1]);
    const unsigned c = pad == 1 ? base64_value(text[whole + 2]) : 0;
    // The bits beyond the last byte are none of the data: toBase64 leaves them clear.
    if ((a | b | c) >= 64 || (pad == 2 ? (b & 15) != 0 : (c & 3) != 0))
        return {};
    out[0] = uchar(a << 2 | b >> 4);
    if (pad == 1)
        out[1] = uchar((b & 15) << 4 | c >> 2);
    return bytes;
}

// The bytes' Base64 as toBase64 writes it, into out, bw_base64::size(n) characters.
void write_base64(const QByteArray &bytes, char16_t *out)
{
    const auto *b = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    for (; i + 3 <= size; i += 3, out += 4) {
        const unsigned v = unsigned(b[i]) << 16 | unsigned(b[i + 1]) << 8 | b[i + 2];
        out[0] = char16_t(alphabet[v >> 18]);
        out[1] = char16_t(alphabet[(v >> 12) & 63]);
        out[2] = char16_t(alphabet[(v >> 6) & 63]);
        out[3] = char16_t(alphabet[v & 63]);
    }
    if (i == size)
        return;
    const unsigned v = unsigned(b[i]) << 16 | (i + 1 < size ? unsigned(b[i + 1]) << 8 : 0);
    out[0] = char16_t(alphabet[v >> 18]);
    out[1] = char16_t(alphabet[(v >> 12) & 63]);
    out[2] = i + 1 < size ? char16_t(alphabet[(v >> 6) & 63]) : u'=';
    out[3] = u'=';
}

// Where the tag starts in the text from the position on: a value of
// pictures is long and holds no '<', so its end is found by the character.
qsizetype index_of_tag(QStringView text, QStringView tag, qsizetype from)
{
    for (qsizetype at = text.indexOf(QLatin1Char('<'), from); at >= 0; at = text.indexOf(QLatin1Char('<'), at + 1))
        if (text.sliced(at).startsWith(tag))
            return at;
    return -1;
}

qsizetype index_of_tag(QByteArrayView text, QByteArrayView tag, qsizetype from)
{
    for (qsizetype at = text.indexOf('<', from); at >= 0; at = text.indexOf('<', at + 1))
        if (text.sliced(at).startsWith(tag))
            return at;
    return -1;
}

// The name of the face element that starts at the position ("cf1"), empty
// where none does: "cf" and digits only.
QStringView face_tag(QStringView value, qsizetype at, qsizetype &inner)
{
    const qsizetype end = value.indexOf(QLatin1Char('>'), at);
    if (end < 0)
        return {};
    const QStringView tag = value.sliced(at + 1, end - at - 1);
    if (tag.size() < 3)
        return {};
    for (qsizetype k = 2; k < tag.size(); ++k)
        if (!tag.at(k).isDigit())
            return {};
    inner = end + 1;
    return tag;
}
}  // namespace

bw_picture_store::bw_picture_store()
{
    prefix = QStringLiteral("bwpicture%1%2n")
                 .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'))
                 .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
}

QString bw_picture_store::key(qsizetype number) const
{
    return prefix + QString::number(number);
}

qsizetype bw_picture_store::number_at(QStringView text, qsizetype at, qsizetype &end) const
{
    if (text.size() - at <= prefix.size() || text.sliced(at, prefix.size()) != prefix)
        return -1;
    qsizetype p = at + prefix.size();
    qsizetype number = 0;
    while (p < text.size() && text.at(p).isDigit() && p - at - prefix.size() < most_number_digits)
        number = number * 10 + text.at(p++).digitValue();
    if (p == at + prefix.size() || number >= pictures.size() || pictures.at(number).isEmpty())
        return -1;
    end = p;
    return number;
}

QString bw_picture_store::keep(const QByteArray &bytes)
{
    return bytes.isEmpty() ? QString() : key(keep_number(bytes));
}

qsizetype bw_picture_store::keep_number(const QByteArray &bytes)
{
    const auto found = number_of.constFind(bytes);
    if (found != number_of.constEnd())
        return found.value();
    pictures.append(bytes);
    number_of.insert(bytes, pictures.size() - 1);
    return pictures.size() - 1;
}

QString bw_picture_store::take_in_value(QStringView value)
{
    if (value.size() < shortest_taken)
        return value.toString();
    if (value.contains(QLatin1Char('<')) && value.contains(face_open)) {
        // A button's faces: each face's picture taken in its own element.
        QString taken;
        qsizetype done = 0;
        for (qsizetype at = value.indexOf(face_open); at >= 0; at = value.indexOf(face_open, at + 1)) {
            qsizetype inner = 0;
            const QStringView tag = face_tag(value, at, inner);
            if (tag.isEmpty())
                continue;
            const QString close = QStringLiteral("</") + tag.toString() + QLatin1Char('>');
            const qsizetype end = index_of_tag(value, close, inner);
            if (end < 0)
                break;
            const QStringView face = value.sliced(inner, end - inner);
            const QString kept = face.size() >= shortest_taken ? take_in_value(face) : QString();
            if (!kept.isNull() && kept.size() < face.size()) {
                taken += value.sliced(done, inner - done);
                taken += kept;
                done = end;
            }
            at = end;
        }
        if (done == 0)
            return value.toString();
        taken += value.sliced(done);
        return taken;
    }
    // Only Base64 that comes back the same is taken: the text put back must
    // be the text taken in, character for character. Decoded apart, the
    // picture takes the room of its bytes, not of its Base64.
    const QByteArray decoded = canonical_base64(value.utf16(), value.size());
    if (decoded.isEmpty())
        return value.toString();
    return key(keep_number(decoded));
}

QString bw_picture_store::take_in_field(const QString &tag, const QString &value)
{
    if (tag == QLatin1String("image") || tag.endsWith(QLatin1String(".image")))
        return take_in_value(value);
    return take_in(value);
}

namespace {
// The text with the value of each "image" element in it replaced by what
// kept gives for it, where that is shorter (a null string: kept as it is);
// the pieces between made into text by piece. False, with nothing made,
// where no value is replaced.
template <typename View, typename Kept, typename Piece>
bool with_values_kept(View text, View open, View close, qsizetype shortest, const Kept &kept, const Piece &piece,
                      QString &taken)
{
    qsizetype done = 0;
    for (qsizetype at = text.indexOf(open); at >= 0;) {
        const qsizetype from = at + open.size();
        const qsizetype to = index_of_tag(text, close, from);
        if (to < 0)
            break;
        const View value = text.sliced(from, to - from);
        if (value.size() >= shortest) {
            const QString value_kept = kept(value);
            if (!value_kept.isNull() && value_kept.size() < value.size()) {
                if (taken.isEmpty())
                    taken.reserve(text.size() / 8);
                taken += piece(text.sliced(done, from - done));
                taken += value_kept;
                done = to;
            }
        }
        at = text.indexOf(open, to + close.size());
    }
    if (done == 0)
        return false;
    taken += piece(text.sliced(done));
    taken.squeeze();
    return true;
}
}  // namespace

QString bw_picture_store::take_in(const QString &text)
{
    QString taken;
    const auto kept = [this](QStringView value) { return take_in_value(value); };
    const auto piece = [](QStringView part) { return part; };
    return with_values_kept(QStringView(text), QStringView(image_open), QStringView(image_close), shortest_taken, kept,
                            piece, taken)
               ? taken
               : text;
}

QString bw_picture_store::take_in_utf8(QByteArrayView text)
{
    static const QByteArray open = image_open.toLatin1();
    static const QByteArray close = image_close.toLatin1();
    // A button's faces go as text; a picture's Base64 is read from the bytes.
    const auto kept = [this](QByteArrayView value) {
        if (value.contains('<'))
            return take_in_value(QString::fromUtf8(value));
        const QByteArray decoded = canonical_base64(value.data(), value.size());
        return decoded.isEmpty() ? QString() : key(keep_number(decoded));
    };
    const auto piece = [](QByteArrayView part) { return QString::fromUtf8(part); };
    QString taken;
    return with_values_kept(text, QByteArrayView(open), QByteArrayView(close), shortest_taken, kept, piece, taken)
               ? taken
               : QString::fromUtf8(text);
}

QList<bw_picture_store::s_key_at> bw_picture_store::keys_in(QStringView text, qsizetype &size) const
{
    QList<s_key_at> keys;
    size = text.size();
    for (qsizetype at = pictures.isEmpty() ? -1 : text.indexOf(prefix); at >= 0; at = text.indexOf(prefix, at + 1)) {
        qsizetype end = 0;
        const qsizetype number = number_at(text, at, end);
        if (number < 0)
            continue;
        keys.append({at, end, number});
        size += bw_base64::size(pictures.at(number).size()) - (end - at);
        at = end - 1;
    }
    return keys;
}

QString bw_picture_store::put_back(const QString &text) const
{
    // The keys and their places first, so the text is made in one buffer of its size.
    qsizetype size = 0;
    const QList<s_key_at> keys = keys_in(text, size);
    if (keys.isEmpty())
        return text;
    QString whole(size, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(whole.data());
    qsizetype done = 0;
    const auto copy = [&out](QStringView part) { out = std::copy(part.utf16(), part.utf16() + part.size(), out); };
    for (const s_key_at &k : keys) {
        copy(QStringView(text).sliced(done, k.at - done));
        const QByteArray &picture = pictures.at(k.number);
        write_base64(picture, out);
        out += bw_base64::size(picture.size());
        done = k.end;
    }
    copy(QStringView(text).sliced(done));
    return whole;
}

QByteArray bw_picture_store::put_back_utf8(QStringView text) const
{
    qsizetype size = 0;
    const QList<s_key_at> keys = keys_in(text, size);
    if (keys.isEmpty())
        return text.toUtf8();
    // One buffer of about its size: the text is mostly its pictures.
    QByteArray bytes;
    bytes.reserve(size);
    qsizetype done = 0;
    for (const s_key_at &k : keys) {
        bytes += text.sliced(done, k.at - done).toUtf8();
        bw_encrypt::append_base64(bytes, pictures.at(k.number));
        done = k.end;
    }
    bytes += text.sliced(done).toUtf8();
    return bytes;
}

QByteArray bw_picture_store::bytes(const bw_picture_store *store, QStringView value)
{
    if (store) {
        qsizetype end = 0;
        const qsizetype number = store->number_at(value, 0, end);
        if (number >= 0 && end == value.size())
            return store->pictures.at(number);
    }
    return QByteArray::fromBase64(value.toLatin1());
}

void bw_picture_store::keep_only(const std::function<void(const text_visitor &)> &visit)
{
    if (pictures.isEmpty())
        return;
    QList<bool> named(pictures.size(), false);
    visit([&](QStringView text) {
        for (qsizetype at = text.indexOf(prefix); at >= 0; at = text.indexOf(prefix, at + 1)) {
            qsizetype end = 0;
            const qsizetype number = number_at(text, at, end);
            if (number >= 0)
                named[number] = true;
        }
    });
    for (qsizetype n = 0; n < pictures.size(); ++n)
        if (!named.at(n) && !pictures.at(n).isEmpty()) {
            number_of.remove(pictures.at(n));
            pictures[n] = QByteArray();
        }
}

qsizetype bw_picture_store::count() const
{
    qsizetype held = 0;
    for (const QByteArray &picture : pictures)
        held += picture.isEmpty() ? 0 : 1;
    return held;
}

qint64 bw_picture_store::held_bytes() const
{
    qint64 held = 0;
    for (const QByteArray &picture : pictures)
        held += picture.size();
    return held;
}

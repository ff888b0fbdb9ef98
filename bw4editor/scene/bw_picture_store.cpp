#include "bw4editor/scene/bw_picture_store.h"

#include <QRandomGenerator>

namespace {
const QString image_open = QStringLiteral("<image>");
const QString image_close = QStringLiteral("</image>");
const QString face_open = QStringLiteral("<cf");
constexpr int most_number_digits = 18;

qsizetype base64_size(qsizetype bytes)
{
    return (bytes + 2) / 3 * 4;
}

// Whether the text is the bytes' Base64, as QByteArray::toBase64 writes it:
// told without making it, and at the first character that differs.
bool is_base64_of(const QByteArray &bytes, QStringView text)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const qsizetype size = bytes.size();
    if (text.size() != base64_size(size))
        return false;
    const auto *b = reinterpret_cast<const uchar *>(bytes.constData());
    const char16_t *t = text.utf16();
    qsizetype i = 0;
    for (; i + 3 <= size; i += 3, t += 4) {
        const uint v = uint(b[i]) << 16 | uint(b[i + 1]) << 8 | b[i + 2];
        if (t[0] != char16_t(alphabet[v >> 18]) || t[1] != char16_t(alphabet[(v >> 12) & 63])
            || t[2] != char16_t(alphabet[(v >> 6) & 63]) || t[3] != char16_t(alphabet[v & 63]))
            return false;
    }
    if (i == size)
        return true;
    const uint v = uint(b[i]) << 16 | (i + 1 < size ? uint(b[i + 1]) << 8 : 0);
    return t[0] == char16_t(alphabet[v >> 18]) && t[1] == char16_t(alphabet[(v >> 12) & 63])
           && t[2] == (i + 1 < size ? char16_t(alphabet[(v >> 6) & 63]) : u'=') && t[3] == u'=';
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
    // be the text taken in, character for character.
    if (value.size() % 4 != 0)
        return value.toString();
    const size_t text_hash = qHash(value, QHashSeed::globalSeed());
    for (auto it = number_of_text.constFind(text_hash); it != number_of_text.constEnd() && it.key() == text_hash; ++it)
        if (is_base64_of(pictures.at(it.value()), value))
            return key(it.value());
    // Decoded from a text kept apart: decoded in its place, the picture would
    // keep the room of its Base64, a third more than its bytes.
    const QByteArray text = value.toLatin1();
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty() || !is_base64_of(decoded.decoded, value))
        return value.toString();
    const qsizetype number = keep_number(decoded.decoded);
    number_of_text.insert(text_hash, number);
    return key(number);
}

QString bw_picture_store::take_in_field(const QString &tag, const QString &value)
{
    if (tag == QLatin1String("image") || tag.endsWith(QLatin1String(".image")))
        return take_in_value(value);
    return take_in(value);
}

QString bw_picture_store::take_in(const QString &text)
{
    QString taken;
    qsizetype done = 0;
    for (qsizetype at = text.indexOf(image_open); at >= 0;) {
        const qsizetype from = at + image_open.size();
        const qsizetype to = index_of_tag(text, image_close, from);
        if (to < 0)
            break;
        const QStringView value = QStringView(text).sliced(from, to - from);
        if (value.size() >= shortest_taken) {
            const QString kept = take_in_value(value);
            if (kept.size() < value.size()) {
                if (taken.isEmpty())
                    taken.reserve(text.size() / 8);
                taken += QStringView(text).sliced(done, from - done);
                taken += kept;
                done = to;
            }
        }
        at = text.indexOf(image_open, to + image_close.size());
    }
    if (done == 0)
        return text;
    taken += QStringView(text).sliced(done);
    taken.squeeze();
    return taken;
}

QString bw_picture_store::put_back(const QString &text) const
{
    qsizetype at = pictures.isEmpty() ? -1 : text.indexOf(prefix);
    if (at < 0)
        return text;
    // The keys and their places first, so the text is made in one buffer of its size.
    struct s_key
    {
        qsizetype at, end, number;
    };
    QList<s_key> keys;
    qsizetype size = text.size();
    for (; at >= 0; at = text.indexOf(prefix, at + 1)) {
        qsizetype end = 0;
        const qsizetype number = number_at(text, at, end);
        if (number < 0)
            continue;
        keys.append({at, end, number});
        size += base64_size(pictures.at(number).size()) - (end - at);
        at = end - 1;
    }
    if (keys.isEmpty())
        return text;
    QString whole;
    whole.reserve(size);
    qsizetype done = 0;
    for (const s_key &k : std::as_const(keys)) {
        whole += QStringView(text).sliced(done, k.at - done);
        whole += QLatin1StringView(pictures.at(k.number).toBase64());
        done = k.end;
    }
    whole += QStringView(text).sliced(done);
    return whole;
}

QByteArray bw_picture_store::put_back_utf8(QStringView text) const
{
    QByteArray bytes;
    qsizetype done = 0;
    for (qsizetype at = pictures.isEmpty() ? -1 : text.indexOf(prefix); at >= 0; at = text.indexOf(prefix, at + 1)) {
        qsizetype end = 0;
        const qsizetype number = number_at(text, at, end);
        if (number < 0)
            continue;
        bytes += text.sliced(done, at - done).toUtf8();
        bytes += pictures.at(number).toBase64();
        done = end;
        at = end - 1;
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
    number_of_text.removeIf([this](const auto &entry) { return pictures.at(entry.value()).isEmpty(); });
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

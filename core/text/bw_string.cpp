#include "core/text/bw_string.h"
#include "core/log/bw_private_folder.h"

#include <QHash>

#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QDirIterator>
#include <QRandomGenerator>

#include <functional>
#include <QUuid>
#include <QVarLengthArray>

#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#if defined(__linux__)
#include <sys/auxv.h>
#endif
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>


namespace {
QString program_folder_override;
// Beyond this many characters to search, a whole-tag search beats a pass over every element.
const qsizetype long_text = 4096;
}

QString bw_string::watched_start;
QSet<QString> bw_string::unanswered_keys;

bw_string::bw_string() {}

bw_string::bw_string(const QString &initial) : text(initial) {}

// The search rule of every reader: the opening tag is the first one at or after
// the starting point, and so is the closing tag, searched from the same point.
namespace {
// An element of the tag in the text from `from` on: where its opening tag,
// its value and its closing tag begin.
bool find_in(QStringView all, QStringView tag, long long from, long long &open_start, long long &value_start,
             long long &close_start)
{
    const qsizetype size = all.size(), length = tag.size();
    if (from < 0)
        from += size;
    if (from < 0)
        return false;
    open_start = close_start = -1;
    if (size - from > long_text) {
        // A long text (a specification, a list) is searched for the tag's
        // name and '>', which skips ahead over text that cannot hold it and
        // meets the opening and the closing tag in one pass: each found is
        // told by the '<' or "</" before it.
        QVarLengthArray<QChar, 64> named(length + 1);
        std::copy(tag.cbegin(), tag.cend(), named.begin());
        named[length] = QLatin1Char('>');
        const QStringView name_end(named.constData(), named.size());
        for (qsizetype at = from; open_start < 0 || close_start < 0;) {
            const qsizetype found = all.indexOf(name_end, at);
            if (found < 0)
                break;
            at = found + 1;
            if (found - 1 >= from && all[found - 1] == QLatin1Char('<')) {
                if (open_start < 0)
                    open_start = found - 1;
            } else if (found - 2 >= from && all[found - 1] == QLatin1Char('/') && all[found - 2] == QLatin1Char('<')) {
                if (close_start < 0)
                    close_start = found - 2;
            }
        }
    } else {
        // A record is read field by field, thousands of records at a time:
        // one pass from '<' to '<' finds both tags.
        for (qsizetype at = from; open_start < 0 || close_start < 0; ++at) {
            at = all.indexOf(QLatin1Char('<'), at);
            if (at < 0)
                break;
            const QStringView rest = all.mid(at + 1);
            if (open_start < 0 && rest.size() > length && rest.at(length) == QLatin1Char('>') && rest.startsWith(tag))
                open_start = at;
            else if (close_start < 0 && rest.size() > length + 1 && rest.at(0) == QLatin1Char('/')
                     && rest.at(length + 1) == QLatin1Char('>') && rest.mid(1).startsWith(tag))
                close_start = at;
        }
    }
    if (open_start < 0 || close_start < 0)
        return false;
    value_start = open_start + tag.length() + 2;
    return true;
}
// The value of an element found: a closing tag before the opening one gives
// the rest of the text.
QStringView value_between(QStringView text, long long value_start, long long close_start)
{
    return close_start < value_start ? text.mid(value_start) : text.mid(value_start, close_start - value_start);
}
}  // namespace

bool bw_string::find_element(const QString &tag, long long from, long long &open_start,
                             long long &value_start, long long &close_start) const
{
    return find_in(QStringView(text), tag, from, open_start, value_start, close_start);
}

QString bw_string::lookup(const QString &key) const
{
    // Each part of a dotted key looked for in the value of the one before, as
    // a view: no text made but the value found.
    QStringView current(text);
    for (qsizetype from = 0;;) {
        const qsizetype dot = key.indexOf(QLatin1Char('.'), from);
        const QStringView part = QStringView(key).mid(from, dot < 0 ? -1 : dot - from);
        long long open_start, value_start, close_start;
        if (!find_in(current, part, 0, open_start, value_start, close_start))
            return QString();
        current = value_between(current, value_start, close_start);
        if (dot < 0)
            break;
        from = dot + 1;
    }
    return current.toString();
}

QString bw_string::get_string(const QString &key) const
{
    QString value = lookup(key);
    if (value.isEmpty() && !watched_start.isEmpty() && text.startsWith(watched_start))
        unanswered_keys.insert(key);
    return value;
}

void bw_string::get_views(const QString *keys, QStringView *values, qsizetype count) const
{
    get_views(QStringView(text), keys, values, count);
}

void bw_string::get_views(QStringView text, const QString *keys, QStringView *values, qsizetype count)
{
    // Each key's first opening tag and first closing tag, as find_element
    // finds them, from one walk from '<' to '<'.
    QVarLengthArray<qsizetype, 16> open_at(count), close_at(count);
    std::fill(open_at.begin(), open_at.end(), qsizetype(-1));
    std::fill(close_at.begin(), close_at.end(), qsizetype(-1));
    // A key matches the name up to the tag's first '>'. Most tags are none
    // of the keys: a tag whose first letter no key has is passed over at
    // once, and the name is looked at no further than the longest key, so a
    // text of many '<' and no '>' is still read in one walk.
    QVarLengthArray<qsizetype, 16> lengths(count);
    qsizetype longest = 0;
    quint64 first_letters = 0;  // of the keys, those from '@' to DEL
    bool any_first = false;     // a key begins elsewhere: no tag is passed over
    for (qsizetype k = 0; k < count; ++k) {
        lengths[k] = keys[k].size();
        longest = qMax(longest, lengths[k]);
        const char16_t first = keys[k].isEmpty() ? 0 : keys[k].front().unicode();
        if (first >= 64 && first < 128)
            first_letters |= quint64(1) << (first - 64);
        else
            any_first = true;
    }
    const QStringView all(text);
    const QChar *const characters = text.constData();
    const qsizetype size = text.size();
    qsizetype unfound = count;
    // Tags mostly lie a few characters apart: eight characters looked at
    // in one step where the processor can, else a plain walk, find the next
    // sooner than a search set up for long stretches, which takes over past
    // a short one.
    const auto next_tag = [&](qsizetype from) {
        const qsizetype near = qMin(size, from + 24);
#ifdef __SSE2__
        const __m128i opening = _mm_set1_epi16(short('<'));
        for (; from + 8 <= near; from += 8) {
            const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i *>(characters + from));
            if (const int found = _mm_movemask_epi8(_mm_cmpeq_epi16(eight, opening)))
                return from + qCountTrailingZeroBits(quint32(found)) / 2;
        }
#endif
        for (; from < near; ++from)
            if (characters[from] == QLatin1Char('<'))
                return from;
        return all.indexOf(QLatin1Char('<'), from);
    };
    for (qsizetype at = next_tag(0); at >= 0 && unfound > 0; at = next_tag(at + 1)) {
        const bool closing = at + 1 < size && characters[at + 1] == QLatin1Char('/');
        const qsizetype name_start = at + 1 + (closing ? 1 : 0);
        if (!any_first && name_start < size) {
            const char16_t first = characters[name_start].unicode();
            if (first < 64 || first >= 128 || !((first_letters >> (first - 64)) & 1))
                continue;
        }
        const qsizetype name_limit = qMin(size, name_start + longest + 1);
        qsizetype name_end = name_start;
        while (name_end < name_limit && characters[name_end] != QLatin1Char('>'))
            ++name_end;
        if (name_end >= name_limit)
            continue;
        const QStringView name(characters + name_start, name_end - name_start);
        for (qsizetype k = 0; k < count; ++k) {
            if (lengths[k] != name.size())
                continue;
            qsizetype &found = closing ? close_at[k] : open_at[k];
            if (found >= 0 || name != keys[k])
                continue;
            found = at;
            if (open_at[k] >= 0 && close_at[k] >= 0)
                --unfound;
        }
    }
    for (qsizetype k = 0; k < count; ++k) {
        const qsizetype value_start = open_at[k] + keys[k].size() + 2;
        // A closing tag before the opening one gives the rest of the text, as value_between does.
        values[k] = open_at[k] < 0 || close_at[k] < 0 ? QStringView()
                    : close_at[k] < value_start       ? all.mid(value_start)
                                                      : all.mid(value_start, close_at[k] - value_start);
    }
}

void bw_string::get_views(QByteArrayView text, const QByteArrayView *keys, QByteArrayView *values, qsizetype count)
{
    // As the walk over a text's characters does, over its bytes: '<', '/'
    // and '>' are single bytes in UTF-8, and never part of another character.
    QVarLengthArray<qsizetype, 16> open_at(count), close_at(count);
    std::fill(open_at.begin(), open_at.end(), qsizetype(-1));
    std::fill(close_at.begin(), close_at.end(), qsizetype(-1));
    qsizetype longest = 0;
    // Most tags are none of the keys: a tag is held against the keys that
    // begin with its first byte alone, each checked where its name would
    // end, so that most tags are passed over without their names read. A
    // name ends at its first '>': a key holding one, an empty key, or more
    // keys than the bits of a mask are read the long way, each tag's name
    // read up to its '>' and held against every key.
    quint32 starting[256] = {};
    bool long_way = count > 32;
    for (qsizetype k = 0; k < count; ++k) {
        longest = qMax(longest, keys[k].size());
        if (keys[k].isEmpty() || keys[k].contains('>'))
            long_way = true;
        else if (k < 32)
            starting[static_cast<unsigned char>(keys[k].front())] |= quint32(1) << k;
    }
    const char *const bytes = text.data();
    const qsizetype size = text.size();
    qsizetype unfound = count;
    // Tags mostly lie a few bytes apart: sixty-four bytes are looked at in
    // one step where the processor can, their '<' kept as the bits of a mask
    // for the tags that follow in them; the last few bytes are walked.
    auto next_tag = [bytes, size, block_at = qsizetype(0), block_end = qsizetype(0),
                     block = quint64(0)](qsizetype from) mutable -> qsizetype {
#ifdef __SSE2__
        while (from < block_end || from + 64 <= size) {
            if (from >= block_end) {
                const __m128i opening = _mm_set1_epi8('<');
                block = 0;
                for (int part = 0; part < 4; ++part) {
                    const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + from + 16 * part));
                    block |= quint64(quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, opening)))) << (16 * part);
                }
                block_at = from;
                block_end = from + 64;
            }
            if (const quint64 ahead = block >> (from - block_at))
                return from + qCountTrailingZeroBits(ahead);
            from = block_end;
        }
#endif
        for (; from < size; ++from)
            if (bytes[from] == '<')
                return from;
        return -1;
    };
    const auto take = [&](qsizetype k, bool closing, qsizetype at) {
        qsizetype &found = closing ? close_at[k] : open_at[k];
        if (found >= 0)
            return;
        found = at;
        if (open_at[k] >= 0 && close_at[k] >= 0)
            --unfound;
    };
    for (qsizetype at = next_tag(0); at >= 0 && unfound > 0; at = at + 1 < size ? next_tag(at + 1) : -1) {
        const bool closing = at + 1 < size && bytes[at + 1] == '/';
        const qsizetype name_start = at + 1 + (closing ? 1 : 0);
        if (name_start >= size)
            continue;
        if (!long_way) {
            for (quint32 candidates = starting[static_cast<unsigned char>(bytes[name_start])]; candidates != 0;
                 candidates &= candidates - 1) {
                const qsizetype k = qCountTrailingZeroBits(candidates);
                const qsizetype length = keys[k].size();
                if (name_start + length < size && bytes[name_start + length] == '>'
                    && std::memcmp(bytes + name_start + 1, keys[k].data() + 1, size_t(length - 1)) == 0)
                    take(k, closing, at);
            }
            continue;
        }
        const qsizetype name_limit = qMin(size, name_start + longest + 1);
        qsizetype name_end = name_start;
        while (name_end < name_limit && bytes[name_end] != '>')
            ++name_end;
        if (name_end >= name_limit)
            continue;
        const QByteArrayView name(bytes + name_start, name_end - name_start);
        for (qsizetype k = 0; k < count; ++k)
            if (name.size() == keys[k].size()
                && (name.isEmpty() || std::memcmp(name.data(), keys[k].data(), size_t(name.size())) == 0))
                take(k, closing, at);
    }
    for (qsizetype k = 0; k < count; ++k) {
        const qsizetype value_start = open_at[k] + keys[k].size() + 2;
        values[k] = open_at[k] < 0 || close_at[k] < 0 ? QByteArrayView()
                    : close_at[k] < value_start       ? text.sliced(value_start)
                                                      : text.sliced(value_start, close_at[k] - value_start);
    }
}

void bw_string::get_strings(const QString *keys, QString *values, qsizetype count) const
{
    QVarLengthArray<QStringView, 16> views(count);
    get_views(keys, views.data(), count);
    const bool watched = !watched_start.isEmpty() && text.startsWith(watched_start);
    for (qsizetype k = 0; k < count; ++k) {
        values[k] = views[k].isNull() ? QString() : views[k].toString();
        if (watched && values[k].isEmpty())
            unanswered_keys.insert(keys[k]);
    }
}

QString bw_string::get_count_string(const QString &key, long long count) const
{
    const bw_string forms(get_string(key));
    QString value = forms.text;
    if (forms.text.contains(QLatin1String("<one>")) || forms.text.contains(QLatin1String("<many>"))) {
        const QString form = count == 1 ? QStringLiteral("one") : QStringLiteral("many");
        value = forms.lookup(form);
        if (value.isEmpty() && !watched_start.isEmpty() && text.startsWith(watched_start))
            unanswered_keys.insert(key + QLatin1Char('.') + form);
    }
    return value.replace(QLatin1String("__count__"), QString::number(count));
}

void bw_string::watch_lookups(const QString &text_start)
{
    watched_start = text_start;
    unanswered_keys.clear();
}

QStringList bw_string::unanswered_lookups()
{
    QStringList keys(unanswered_keys.begin(), unanswered_keys.end());
    keys.sort();
    return keys;
}

long long bw_string::get_int(const QString &key, long long default_value) const
{
    return to_int(get_string(key), default_value);
}

long long bw_string::to_int(QStringView value, long long default_value)
{
    bool ok = false;
    const long long number = value.toLongLong(&ok, 10);
    return ok ? number : default_value;
}

long long bw_string::get_int(const QString &key) const
{
    return get_int(key, 0);
}

double bw_string::get_double(const QString &key, double default_value) const
{
    bool ok = false;
    const double value = get_string(key).toDouble(&ok);
    return ok ? value : default_value;
}

double bw_string::get_double(const QString &key) const
{
    return get_double(key, 0);
}

QByteArray bw_string::get_bytes(const QString &key) const
{
    return get_string(key).toUtf8();
}

QString bw_string::get_from_list(long long &position, const QString &tag) const
{
    long long open_start, value_start, close_start;
    if (!find_element(tag, position, open_start, value_start, close_start))
        return QString();
    position = close_start + tag.length() + 3;
    return value_between(text, value_start, close_start).toString();
}

// The full tag of the first element at or after the position whose tag
// begins with the prefix; false when there is none.
bool bw_string::find_full_tag(long long from, QString &prefix) const
{
    const long long start = text.indexOf(QLatin1Char('<') + prefix, from);
    if (start < 0)
        return false;
    const long long end = text.indexOf(QLatin1Char('>'), start + 1);
    if (end < 0)
        return false;
    prefix = text.mid(start + 1, end - start - 1);
    return true;
}

QString bw_string::get_string_part_tag(long long &position, QString &prefix) const
{
    if (!find_full_tag(position, prefix))
        return QString();
    return get_from_list(position, prefix);
}

QString bw_string::get_from_list(const QString &tag)
{
    const QString value = get_string(tag);
    remove(tag);
    return value;
}

QString bw_string::get_string_part_tag(QString &prefix) const
{
    if (!find_full_tag(0, prefix))
        return QString();
    return get_string(prefix);
}

long long bw_string::remove(const QString &tag)
{
    long long open_start, value_start, close_start;
    if (!find_element(tag, 0, open_start, value_start, close_start) || close_start < open_start)
        return 0;
    text.remove(open_start, close_start + tag.length() + 3 - open_start);
    return open_start;
}

void bw_string::set(const QString &key, const QString &value)
{
    if (key.isEmpty())
        return;
    const int dot = key.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        const QString element = QLatin1Char('<') + key + QLatin1Char('>') + value
                                + QLatin1String("</") + key + QLatin1Char('>');
        long long open_start, value_start, close_start;
        if (find_element(key, 0, open_start, value_start, close_start)
            && close_start >= open_start) {
            text.replace(open_start, close_start + key.length() + 3 - open_start, element);
        } else {
            text += element + QLatin1Char('\n');
        }
        return;
    }
    const QString outer = key.left(dot);
    bw_string inner(lookup(outer));
    inner.set(key.mid(dot + 1), value);
    set(outer, inner.text);
}

void bw_string::set(const QString &key, double value)
{
    set(key, QString::number(value, 'g', 10));
}

void bw_string::set(const QString &key, long long value)
{
    set(key, QString::number(value));
}

void bw_string::set(const QString &key, int value)
{
    set(key, QString::number(value));
}

void bw_string::replace(const QString &before, const QString &after)
{
    text.replace(before, after, Qt::CaseSensitive);
}

void bw_string::filter()
{
    text.replace(QChar(0x0096), QLatin1Char('-'));
}

void bw_string::add_bytes(const QByteArray &bytes)
{
    text += from_utf8_to_zero(bytes);
}

void bw_string::set_bytes(const QByteArray &bytes)
{
    text = from_utf8_to_zero(bytes);
}

bool bw_string::is_empty() const
{
    return text.isEmpty();
}

QString bw_string::generate_unique_id(const QString &prefix) const
{
    return prefix + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool bw_string::load_file(const QString &path, bool replace_text)
{
    QByteArray bytes;
    // What the user's data folder holds is read through no link and only
    // when it is the user's own: the configuration, a station's records.
    if (bw_private_folder::in_data_folder(path)) {
        if (bw_private_folder::read_path(path, bytes) != bw_private_folder::rd_read)
            return false;
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return false;
        bytes = file.readAll();
    }
    bytes.removeIf([](char c) { return c == '\r'; });
    if (replace_text)
        text = from_utf8_to_zero(bytes);
    else
        text += from_utf8_to_zero(bytes);
    return true;
}

bool bw_string::load_file(const QString &path)
{
    return load_file(path, true);
}

bool bw_string::save_file(const QString &path) const
{
    return write_file_atomically(path, text.toUtf8());
}

QString bw_string::from_utf8_to_zero(const QByteArray &bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    if (zero < 0)
        return QString::fromUtf8(bytes);
    return QString::fromUtf8(bytes.constData(), zero);
}

QString bw_string::program_file()
{
    static QString known;
    if (!known.isEmpty() || !QCoreApplication::instance())
        return known;
    known = QCoreApplication::applicationFilePath();
#if defined(__linux__)
    // The file the program was started as: the same as the one the system
    // names, or the program the dynamic loader was given.
    if (const auto started = reinterpret_cast<const char *>(getauxval(AT_EXECFN))) {
        const QFileInfo given(QFile::decodeName(started));
        const QString program = given.canonicalFilePath();
        if (given.isFile() && !program.isEmpty() && program != QFileInfo(known).canonicalFilePath())
            known = program;
    }
#endif
    return known;
}

QString bw_string::program_folder()
{
    if (!program_folder_override.isEmpty())
        return program_folder_override;
    if (QCoreApplication::instance())
        return QFileInfo(program_file()).path();
    return QStringLiteral(".");
}

void bw_string::set_program_folder(const QString &folder)
{
    program_folder_override = folder;
}

namespace {
// The folder is held open while the file is written and renamed in it: in
// the per-user data folder it is reached through no link and is the user's
// own (bw_private_folder), so no other user can put a folder in its place.
bw_string::s_written write_beside(const QString &path, const std::function<bool(QIODevice &)> &write, bool owner_only,
                                  bool durable = false)
{
    return bw_private_folder::write_path(path, write, owner_only, durable);
}

std::function<bool(QIODevice &)> whole(const QByteArray &bytes)
{
    return [&bytes](QIODevice &file) { return file.write(bytes) == bytes.size(); };
}
}

unsigned int bw_string::file_creation_mask()
{
    static const mode_t mask = [] {
        const mode_t read = ::umask(0);
        ::umask(read);
        return read;
    }();
    return mask;
}

bw_string::s_written bw_string::write_file_below(const QString &root, const QString &relative, const QByteArray &bytes)
{
    s_written result;
    const QString base = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    const QString path = QDir::cleanPath(base + QLatin1Char('/') + relative);
    if (relative.isEmpty() || QDir::isAbsolutePath(relative) || relative.split(QLatin1Char('/')).contains(QStringLiteral(".."))
        || !path.startsWith(base + QLatin1Char('/'))) {
        result.refusal = wr_name_outside;
        return result;
    }
    // Others may plant a link in a shared folder: the folder is held open,
    // and no folder on the way from it may be one.
    bw_private_folder folder;
    if (!folder.open(base)) {
        result.refusal = wr_folder_not_made;
        return result;
    }
    return folder.write_file(path.mid(base.size() + 1), whole(bytes), false);
}

QString bw_string::user_data_folder()
{
    return bw_string().find_folder(ft_home_hidden) + QStringLiteral("Brenwick/");
}

bool bw_string::make_private_folder(const QString &folder)
{
    // Reached through no link, and closed to others by the folder held open.
    if (bw_private_folder::in_data_folder(folder)) {
        bw_private_folder made;
        return made.open(folder, true);
    }
    if (!QDir().mkpath(folder))
        return false;
    return QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool bw_string::make_folder(const QString &folder)
{
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // In the per-user data folder every folder on the way is the user's own,
    // shut to others, reached through no link; one made is the owner's only.
    if (bw_private_folder::in_data_folder(path)) {
        bw_private_folder made;
        return made.open(path, true);
    }
    const QFileInfo info(path);
    if (info.exists())
        return info.isDir();
    return QDir().mkpath(path);
}

void bw_string::make_private_tree(const QString &folder)
{
    bw_private_folder root;
    if (!root.open(folder) || ::fchmod(root.descriptor(), S_IRWXU) != 0)
        return;
    root.shut_tree();
}

bool bw_string::write_file_atomically(const QString &path, const QByteArray &bytes)
{
    return write_beside(path, whole(bytes), false).ok();
}

bool bw_string::write_private_file(const QString &path, const QByteArray &bytes)
{
    return write_beside(path, whole(bytes), true).ok();
}

bool bw_string::write_private_file_durably(const QString &path, const QByteArray &bytes)
{
    return write_beside(path, whole(bytes), true, true).ok();
}

bool bw_string::write_private_file(const QString &path, const std::function<bool(QIODevice &)> &write)
{
    return write_beside(path, write, true).ok();
}

bool bw_string::holds_angle_bracket(const QString &text)
{
    return text.contains(QLatin1Char('<')) || text.contains(QLatin1Char('>'));
}

bool bw_string::closes_only_its_own(const QString &text, const QStringList &kept_in)
{
    // A name of an element the text is kept in, or one of those numbered.
    const auto kept_in_name = [&kept_in](QStringView name) {
        for (const QString &outer : kept_in) {
            if (!name.startsWith(outer))
                continue;
            const QStringView number = name.mid(outer.size());
            if (std::all_of(number.begin(), number.end(), [](QChar c) { return c.isDigit(); }))
                return true;
        }
        return false;
    };
    QHash<QStringView, int> open;
    const QStringView all(text);
    for (qsizetype at = all.indexOf(QLatin1Char('<')); at >= 0; at = all.indexOf(QLatin1Char('<'), at + 1)) {
        const bool closing = at + 1 < all.size() && all.at(at + 1) == QLatin1Char('/');
        const qsizetype from = at + (closing ? 2 : 1);
        qsizetype end = from;
        while (end < all.size() && all.at(end) != QLatin1Char('>') && all.at(end) != QLatin1Char('<')
               && !all.at(end).isSpace() && all.at(end) != QLatin1Char('/'))
            ++end;
        const QStringView name = all.mid(from, end - from);
        if (!name.isEmpty() && kept_in_name(name))
            return false;
        if (!closing) {
            if (!name.isEmpty())
                ++open[name];
            continue;
        }
        // Tags match exactly, as every reader of tagged text matches them.
        if (end >= all.size() || all.at(end) != QLatin1Char('>') || open.value(name) == 0)
            return false;
        --open[name];
    }
    return true;
}

QString bw_string::filled(const QString &text, const QList<QPair<QString, QString>> &values)
{
    // Only where a placeholder can begin are the placeholders tried: a page
    // is mostly other text, and trying every one at every place was most of
    // the time of a build.
    QString firsts;
    for (const QPair<QString, QString> &value : values)
        if (!value.first.isEmpty() && !firsts.contains(value.first.front()))
            firsts += value.first.front();
    const auto may_begin = [&firsts](QChar c) { return std::find(firsts.cbegin(), firsts.cend(), c) != firsts.cend(); };
    QString result;
    const QStringView whole(text);
    qsizetype from = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        if (!may_begin(whole.at(at))) {
            ++at;
            continue;
        }
        const auto found = std::find_if(values.cbegin(), values.cend(), [&](const QPair<QString, QString> &value) {
            return !value.first.isEmpty() && whole.mid(at).startsWith(value.first);
        });
        if (found == values.cend()) {
            ++at;
            continue;
        }
        result += whole.mid(from, at - from);
        result += found->second;
        at += found->first.size();
        from = at;
    }
    result += whole.mid(from);
    return result;
}

QString bw_string::shortened(const QString &text, int most)
{
    if (text.size() <= most)
        return text;
    if (most < 1)
        return QString();
    const QString room = text.left(most - 1);
    const qsizetype space = room.lastIndexOf(QLatin1Char(' '));
    // A cut inside a word only when there is no word boundary in the second half.
    const QString kept = space > most / 2 ? room.left(space) : room;
    return kept.trimmed() + QChar(0x2026);
}

QString bw_string::element(const QString &tag, const QString &value)
{
    return QLatin1Char('<') + tag + QLatin1Char('>') + value + QStringLiteral("</") + tag + QLatin1Char('>');
}

QString bw_string::upper_first(QString value)
{
    if (!value.isEmpty())
        value[0] = value.at(0).toUpper();
    return value;
}

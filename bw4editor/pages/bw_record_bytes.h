#ifndef BW_RECORD_BYTES_H
#define BW_RECORD_BYTES_H

#include <QAnyStringView>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <algorithm>

#include "core/store/bw_table.h"
#include "core/text/bw_string.h"

// A page reads of each of many records only the fields it keeps, from the
// record's bytes as the table holds them: no record becomes a text of its
// own, and of its fields only those kept are made texts.
namespace bw_record_bytes {

// Each row of the table in order, its values of the keys as views into its
// bytes (null where a key is missing, all null for an empty row), valid
// until the next row.
template <typename F>
void each(bw_table *table, const QByteArrayView *keys, QByteArrayView *values, qsizetype count, F take)
{
    if (!table)
        return;
    QByteArray bytes;
    for (qint64 row = 0; row < table->max_records; ++row) {
        table->get_record_bytes_at(row, bytes);
        bw_string::get_views(bytes, keys, values, count);
        take();
    }
}

// A value as the text get_string gives for it: null where it is missing.
inline QString text(QByteArrayView value)
{
    return value.isNull() ? QString() : QString::fromUtf8(value);
}

// The text of UTF-8 bytes appended: plain characters widened in place, any
// other byte read as Qt reads UTF-8.
inline void append_utf8(QString &into, QByteArrayView utf8)
{
    const qsizetype start = into.size();
    into.resize(start + utf8.size());
    QChar *out = into.data() + start;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x80) {
            into.resize(start);
            into += QString::fromUtf8(utf8);
            return;
        }
        out[i] = QChar(c);
    }
}

// A field as a table's sort reads it: plain ASCII as a view of its bytes,
// any other made UTF-16 in `made` (given empty).
inline QAnyStringView sort_view(QByteArrayView utf8, QString &made)
{
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QLatin1StringView(utf8);
    append_utf8(made, utf8);
    return made;
}

// The values as views of their texts, made side by side in a buffer whose
// memory is kept from record to record: for a reader that copies them on.
// Null where a value is null.
inline void views_of(const QByteArrayView *values, QStringView *views, qsizetype count, QString &buffer)
{
    buffer.resize(0);
    QVarLengthArray<qsizetype, 16> ends(count);
    for (qsizetype k = 0; k < count; ++k) {
        append_utf8(buffer, values[k]);
        ends[k] = buffer.size();
    }
    for (qsizetype k = 0, start = 0; k < count; start = ends[k], ++k)
        views[k] = values[k].isNull() ? QStringView() : QStringView(buffer).mid(start, ends[k] - start);
}

// A value as get_int reads it. Plain digits, as nearly every value a log-on
// reads is, are added up at once: a log-on reads several of each record.
inline long long number(QByteArrayView value, long long otherwise)
{
    const bool negative = !value.isEmpty() && value.front() == '-';
    const QByteArrayView digits = value.sliced(negative ? 1 : 0);
    // Eighteen digits never overflow; longer goes the long way.
    if (!digits.isEmpty() && digits.size() <= 18) {
        long long read = 0;
        bool plain = true;
        for (const char c : digits) {
            plain = plain && c >= '0' && c <= '9';
            read = read * 10 + (c - '0');
        }
        if (plain)
            return negative ? -read : read;
    }
    bool ok = false;
    const long long read = value.toLongLong(&ok, 10);
    return ok ? read : otherwise;
}

}  // namespace bw_record_bytes

#endif

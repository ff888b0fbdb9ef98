#ifndef BW_TEXT_ROWS_H
#define BW_TEXT_ROWS_H

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QUtf8StringView>

#include <algorithm>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

// Rows of N texts each (the fields a page keeps of each of its records),
// side by side in one text: the thousands of records of a log-on take no
// text of their own each, and no room beyond their characters once the
// log-on has squeezed them. A row is its fields one after the other, each
// after its length (a unit or two): the first, an id most often, is read at
// once; the rows' places are the only thing kept beside the text.
// Text is QString (fields as UTF-16) or QByteArray (fields as UTF-8, half the
// memory for the plain letters and ids records mostly hold, read straight
// from a record's bytes). A field changed is written anew at the end; what it
// leaves behind goes when the text is made again.
template <int N, typename Text = QString>
class bw_text_rows
{
    static constexpr bool utf8 = std::is_same_v<Text, QByteArray>;

public:
    using view = std::conditional_t<utf8, QUtf8StringView, QStringView>;

    qsizetype size() const { return qsizetype(rows.size()); }
    bool isEmpty() const { return rows.empty(); }
    // The characters (for UTF-8, bytes) the rows' fields read.
    qsizetype characters() const { return read; }
    // Where the rows' text begins: a field's place in it is where its view
    // begins less this, until the rows change.
    const typename Text::value_type *text_start() const { return texts.constData(); }
    void clear()
    {
        texts.clear();
        rows.clear();
        expected = 0;
        unused = 0;
        read = 0;
    }
    // Room for this many rows; their text is sized by the first row's.
    void reserve(qsizetype count)
    {
        expected = count;
        rows.reserve(size_t(count));
    }
    // The room that reserve made and the rows did not take given back.
    void squeeze()
    {
        texts.squeeze();
        rows.shrink_to_fit();
    }
    void append(const view *fields)
    {
        rows.push_back(write(fields));
    }
    void remove_at(qsizetype at)
    {
        quint32 lengths[N];
        const qsizetype whole = span_of(base() + rows[size_t(at)], lengths);
        unused += whole;
        read -= whole - header_units(lengths);
        rows.erase(rows.begin() + at);
    }
    view field(qsizetype at, int which) const
    {
        const unit *start = base() + rows[size_t(at)];
        quint32 length = read_length(start);
        for (int f = 0; f < which; ++f) {
            start += length;
            length = read_length(start);
        }
        return view(reinterpret_cast<const typename view::storage_type *>(start), qsizetype(length));
    }
    void set_field(qsizetype at, int which, view value)
    {
        view fields[N];
        for (int f = 0; f < N; ++f)
            fields[f] = f == which ? value : field(at, f);
        set_row(at, fields);
    }
    // Every field of the row written again, at the end.
    void set_row(qsizetype at, const view *values)
    {
        // A value may be a view of the text itself, which may move: copied first.
        Text kept[N];
        view fields[N];
        for (int f = 0; f < N; ++f) {
            kept[f] = Text(reinterpret_cast<const typename Text::value_type *>(values[f].data()), values[f].size());
            fields[f] = view(reinterpret_cast<const typename view::storage_type *>(kept[f].constData()),
                             kept[f].size());
        }
        quint32 lengths[N];
        const qsizetype whole = span_of(base() + rows[size_t(at)], lengths);
        unused += whole;
        read -= whole - header_units(lengths);
        rows[size_t(at)] = write(fields);
        if (unused >= least_compacted && unused > texts.size() / 2)
            compact();
    }

private:
    using unit = std::conditional_t<utf8, unsigned char, char16_t>;
    // A length is written in units of which the highest bit says that more
    // follow: a field under 128 bytes (32,768 characters) takes one.
    static constexpr unsigned payload_bits = sizeof(unit) * 8 - 1;
    static constexpr unsigned more = 1u << payload_bits;
    // Texts left behind by changes are dropped once they are this many
    // units and outweigh what is read.
    static constexpr qsizetype least_compacted = 1 << 16;
    Text texts;
    // Where each row begins in texts, in units: four bytes a row, not eight,
    // for the hundred thousand rows of a large station.
    std::vector<quint32> rows;
    qsizetype expected = 0;
    qsizetype unused = 0;  // units of texts no row reads any more
    qsizetype read = 0;    // units of the fields the rows read

    const unit *base() const { return reinterpret_cast<const unit *>(texts.constData()); }
    static qsizetype length_units(quint32 length)
    {
        qsizetype units = 1;
        while (length >>= payload_bits)
            ++units;
        return units;
    }
    static qsizetype header_units(const quint32 *lengths)
    {
        qsizetype units = 0;
        for (int f = 0; f < N; ++f)
            units += length_units(lengths[f]);
        return units;
    }
    // A field's length, read from where it stands; `at` is moved past it.
    static quint32 read_length(const unit *&at)
    {
        quint32 length = 0;
        unsigned shift = 0;
        unit u;
        do {
            u = *at++;
            length |= quint32(u & (more - 1)) << shift;
            shift += payload_bits;
        } while (u & more);
        return length;
    }
    // The units the row beginning here takes, lengths and fields.
    static qsizetype span_of(const unit *start, quint32 *lengths)
    {
        const unit *at = start;
        for (int f = 0; f < N; ++f) {
            lengths[f] = read_length(at);
            at += lengths[f];
        }
        return at - start;
    }
    quint32 write(const view *fields)
    {
        quint32 lengths[N];
        qsizetype length = 0;
        for (int f = 0; f < N; ++f) {
            lengths[f] = quint32(fields[f].size());
            length += fields[f].size();
        }
        const qsizetype whole = header_units(lengths) + length;
        // The first row tells how large the rest will be, near enough.
        if (texts.isEmpty() && expected > 0)
            texts.reserve(whole * expected + whole * expected / 4 + 64);
        // Sized once and written into, not appended field by field.
        const qsizetype at = texts.size();
        // Rows are placed in four bytes: a text past them is out of room.
        if (at + whole > qsizetype(std::numeric_limits<quint32>::max()))
            qBadAlloc();
        texts.resize(at + whole);
        unit *out = reinterpret_cast<unit *>(texts.data()) + at;
        for (int f = 0; f < N; ++f) {
            quint32 left = lengths[f];
            while (left >> payload_bits) {
                *out++ = unit((left & (more - 1)) | more);
                left >>= payload_bits;
            }
            *out++ = unit(left);
            const auto *from = reinterpret_cast<const unit *>(fields[f].data());
            out = std::copy(from, from + fields[f].size(), out);
        }
        read += length;
        return quint32(at);
    }
    void compact()
    {
        const Text old = std::exchange(texts, Text());
        const auto *from = reinterpret_cast<const unit *>(old.constData());
        texts.reserve(old.size() - unused);
        for (quint32 &row : rows) {
            quint32 lengths[N];
            const unit *start = from + row;
            const qsizetype whole = span_of(start, lengths);
            row = quint32(texts.size());
            texts.append(reinterpret_cast<const typename Text::value_type *>(start), whole);
        }
        unused = 0;
    }
};

// Walks a list kept as rows, each made a record of its own (List::at) for
// whoever wants the records whole.
template <typename List>
class bw_rows_iterator
{
public:
    bw_rows_iterator(const List *list, qsizetype at) : list(list), place(at) {}
    auto operator*() const { return list->at(place); }
    bw_rows_iterator &operator++()
    {
        ++place;
        return *this;
    }
    bool operator!=(const bw_rows_iterator &other) const { return place != other.place; }

private:
    const List *list;
    qsizetype place;
};

#endif

#ifndef BW_TEXT_ROWS_H
#define BW_TEXT_ROWS_H

#include <QString>
#include <QStringView>

#include <algorithm>
#include <utility>
#include <vector>

// Rows of N texts each (the fields a page keeps of each of its records),
// their characters side by side in one text, each row their places in it:
// the thousands of records of a log-on take no text of their own each, and
// no room beyond their characters once the log-on has squeezed them. A
// field changed is written anew at the end; what it leaves behind goes when
// the text is made again.
template <int N>
class bw_text_rows
{
public:
    qsizetype size() const { return qsizetype(rows.size()); }
    bool isEmpty() const { return rows.empty(); }
    // The characters the rows read.
    qsizetype characters() const { return texts.size() - unused; }
    void clear()
    {
        texts.clear();
        rows.clear();
        expected = 0;
        unused = 0;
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
    void append(const QStringView *fields)
    {
        s_row row{};
        write(row, fields);
        rows.push_back(row);
    }
    void remove_at(qsizetype at)
    {
        unused += rows[size_t(at)].ends[N - 1];
        rows.erase(rows.begin() + at);
    }
    QStringView field(qsizetype at, int which) const
    {
        const s_row &row = rows[size_t(at)];
        const quint32 start = which == 0 ? 0 : row.ends[which - 1];
        return QStringView(texts).mid(row.at + start, row.ends[which] - start);
    }
    void set_field(qsizetype at, int which, QStringView value)
    {
        QStringView fields[N];
        for (int f = 0; f < N; ++f)
            fields[f] = f == which ? value : field(at, f);
        set_row(at, fields);
    }
    // Every field of the row written again, at the end.
    void set_row(qsizetype at, const QStringView *values)
    {
        // A value may be a view of the text itself, which may move: copied first.
        QString kept[N];
        QStringView fields[N];
        for (int f = 0; f < N; ++f) {
            kept[f] = values[f].toString();
            fields[f] = kept[f];
        }
        s_row &row = rows[size_t(at)];
        unused += row.ends[N - 1];
        write(row, fields);
        if (unused >= least_compacted && unused > texts.size() / 2)
            compact();
    }

private:
    // Texts left behind by changes are dropped once they are this many
    // characters and outweigh what is read.
    static constexpr qsizetype least_compacted = 1 << 16;
    struct s_row
    {
        qsizetype at;       // where its fields begin in texts, one after the other
        quint32 ends[N];    // where each field ends, from `at`
    };
    QString texts;
    std::vector<s_row> rows;
    qsizetype expected = 0;
    qsizetype unused = 0;  // characters of texts no row reads any more

    void write(s_row &row, const QStringView *fields)
    {
        qsizetype length = 0;
        for (int f = 0; f < N; ++f)
            length += fields[f].size();
        // The first row tells how large the rest will be, near enough.
        if (texts.isEmpty() && expected > 0)
            texts.reserve(length * expected + length * expected / 4 + 64);
        // Sized once and copied into, not appended field by field.
        row.at = texts.size();
        texts.resize(row.at + length);
        QChar *out = texts.data() + row.at;
        quint32 end = 0;
        for (int f = 0; f < N; ++f) {
            std::copy(fields[f].begin(), fields[f].end(), out + end);
            end += quint32(fields[f].size());
            row.ends[f] = end;
        }
    }
    void compact()
    {
        const QString old = std::exchange(texts, QString());
        texts.reserve(old.size() - unused);
        for (s_row &row : rows) {
            const qsizetype from = row.at;
            row.at = texts.size();
            texts.append(QStringView(old).mid(from, row.ends[N - 1]));
        }
        unused = 0;
    }
};

#endif

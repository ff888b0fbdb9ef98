/*
 * Turns an answer list's stored text into rows and back, and picks out what a candidate is
 * offered. Padding and choosing both start from the one reader, so they agree on where a row ends
 * and on the limit of rows. Whether an answer is blank is settled in one place, on its normalised
 * text, and the row test, the writer, the paste filter and the choices all go by that.
 */
#include "core/text/bw_answer_array.h"

const QString bw_answer_array::entry_separator = QStringLiteral("<b6w>");
const QString bw_answer_array::mark_separator = QStringLiteral("<q3m>");

bool s_answer_row::blank() const
{
    return bw_answer_array::blank_answer(answer);
}

int s_answer_row::hundredths() const
{
    bool ok = false;
    const int value = mark.toInt(&ok, 10);
    return ok ? value : 0;
}

QList<s_answer_row> bw_answer_array::read(const QString &array)
{
    QList<s_answer_row> result;
    for (const QString &entry : array.split(entry_separator, Qt::SkipEmptyParts)) {
        if (result.size() == rows)
            break;
        const qsizetype cut = entry.indexOf(mark_separator);
        s_answer_row row;
        // Without a mark separator cut is -1, and left(-1) is the whole entry; the mark then keeps
        // its default "0".
        row.answer = entry.left(cut);
        if (cut >= 0) {
            // Only the part up to a further separator is the mark.
            const QString rest = entry.mid(cut + mark_separator.size());
            row.mark = rest.left(rest.indexOf(mark_separator));
            if (row.mark.isEmpty())
                row.mark = QStringLiteral("0");
        }
        result.append(row);
    }
    return result;
}

QList<s_answer_row> bw_answer_array::all_rows(const QString &array)
{
    QList<s_answer_row> result = read(array);
    while (result.size() < rows)
        result.append(s_answer_row());
    return result;
}

QString bw_answer_array::written(const QList<s_answer_row> &list)
{
    qsizetype kept = std::min<qsizetype>(list.size(), rows);
    while (kept > 0) {
        const s_answer_row &last = list.at(kept - 1);
        // The mark is tested as a double, so a blank last row marked "12.5" is kept although
        // hundredths() reads it as 0.
        if (!last.blank() || last.mark.toDouble() != 0.0)
            break;
        --kept;
    }
    QStringList entries;
    for (qsizetype r = 0; r < kept; ++r) {
        const s_answer_row &row = list.at(r);
        // A blank row in the middle becomes "<q3m>0", which is not empty, so read() does not skip
        // it and later rows keep their numbers.
        entries.append(row.answer + mark_separator + (row.mark.isEmpty() ? QStringLiteral("0") : row.mark));
    }
    return entries.join(entry_separator);
}

QString bw_answer_array::stored_answer(const QString &typed)
{
    // The replacement does not look at its own result again: four spaces become two.
    return typed.trimmed().replace(QStringLiteral("  "), QStringLiteral(" "));
}

bool bw_answer_array::blank_answer(const QString &typed)
{
    return stored_answer(typed).isEmpty();
}

QStringList bw_answer_array::pasted_lines(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    lines.removeIf(blank_answer);
    return lines;
}

s_answer_choices bw_answer_array::choices(const QString &array)
{
    s_answer_choices result;
    const QList<s_answer_row> list = read(array);
    for (int r = 0; r < list.size(); ++r) {
        if (list.at(r).blank())
            continue;
        result.answers.append(list.at(r).answer);
        result.marks.append(list.at(r).hundredths());
        // r counts the blank rows too: with row 1 blank, the answers of rows 0 and 2 are listed
        // with rows 0 and 2.
        result.rows.append(r);
    }
    return result;
}

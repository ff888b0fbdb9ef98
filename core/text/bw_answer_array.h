#ifndef BW_ANSWER_ARRAY_H
#define BW_ANSWER_ARRAY_H

#include <QList>
#include <QString>
#include <QStringList>

// One row of a menu's or field's answer list: the answer text and its mark
// in hundredths as stored (a mark that is no number is kept as it was).
struct s_answer_row
{
    QString answer;
    QString mark = QStringLiteral("0");

    // No answer: the candidate is not offered it and it gives no mark.
    bool blank() const;
    // The mark as a whole number of hundredths, 0 when it is not one.
    int hundredths() const;
};

// The answers a candidate meets, in row order, with the row each stands in.
struct s_answer_choices
{
    QStringList answers;
    QList<int> marks;  // hundredths
    QList<int> rows;
};

// The record field "marks_array" of menu and field objects: one entry per
// row of the author's answer list, the answer and its mark joined by
// "<q3m>", the entries joined by "<b6w>". Every program reads and writes the
// list through here, so an answer stays in the row it was typed in and every
// reader offers and marks the same answers.
class bw_answer_array
{
public:
    static constexpr int rows = 100;
    static const QString entry_separator;
    static const QString mark_separator;

    // The rows the text holds, in order, at most 100. Empty entries, as
    // older records have them after their last answer, are no rows.
    static QList<s_answer_row> read(const QString &array);
    // As read, padded with blank rows to 100.
    static QList<s_answer_row> all_rows(const QString &array);
    // The text stored for the rows: every row up to the last that holds an
    // answer or a mark other than 0, each as it is (a blank row keeps its
    // place), and none after it. Rows past 100 are not kept.
    static QString written(const QList<s_answer_row> &rows);
    // An answer as it is stored, typed or pasted: trimmed, each pair of
    // spaces made one in one pass.
    static QString stored_answer(const QString &typed);
    // Whether a typed or pasted answer is none: it stores as the empty text.
    static bool blank_answer(const QString &typed);
    // The lines of a pasted list that are answers, one row each, in order:
    // a blank line, empty or white space only, makes no row.
    static QStringList pasted_lines(const QString &text);
    // The rows that are answers, as the candidate is offered them.
    static s_answer_choices choices(const QString &array);
};

#endif

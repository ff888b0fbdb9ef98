#ifndef BW_EXAM_CALC_TAGS_H
#define BW_EXAM_CALC_TAGS_H

#include "core/calc/bw_result_words.h"
#include "core/text/bw_bwml.h"
#include "core/text/bw_string.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <functional>

// The markers of the published marking lists and the posted run data.
namespace bw_calc_tags {
inline const QString screen_marker = QStringLiteral("bwsrn86marker");
inline const QString text_marker = QStringLiteral("bw812screen");
inline const QString element_marker = QStringLiteral("bwelmk");
inline const QString drag_default = QStringLiteral("bwdragdefault");
inline const QString drag_part = QStringLiteral("bwdrg");
inline const QString choice_list_tag = QStringLiteral("bwmu7ops");
inline const QString option_marker = QStringLiteral("bwmu4chice");
inline const QString rule_marker = QStringLiteral("bwfb77");
inline const QString rule_field_marker = QStringLiteral("bw8t");
inline const QString note_marker = QStringLiteral("bwsep62marker");
inline constexpr int max_categories = 100;

// Keys that more than one part of the calculation reads or writes.
inline const QString screen_cats = QStringLiteral("screen_cats");
inline const QString cat = QStringLiteral("cat");
inline const QString cat_name = QStringLiteral("cat_name");
inline const QString cat_type = QStringLiteral("cat_type");
inline const QString s_list = QStringLiteral("s_list");
inline const QString pass_level_prefix = QStringLiteral("pass_category.level_");
inline const QString result_description = QStringLiteral("result_description");
inline const QString categories = QStringLiteral("categories");
inline const QString warning = QStringLiteral("warning");
inline const QString custom_result_note = QStringLiteral("custom_result_note");
inline const QString words_group = QStringLiteral("ob_results_text.");
// Begins each line of the warning; the results page puts its wording in.
inline const QString mismatch_marker = QStringLiteral("__screen_score_mismatch__");

// The marking words of the results texts: one table for the calculator and
// an exported exam's page.
inline constexpr int result_word_count = bw_result_words::count;
inline constexpr int page_result_word_count = bw_result_words::page_count;

// Puts the wording of the first count marking words into the text.
inline void put_result_words(QString &text, const bw_string &wording, int count)
{
    bw_result_words::put(text, wording, count);
}

// What the candidate typed, set into a results text among its other words:
// text as typed (its tabs and runs of spaces shown), never one of the
// calculator's markers, apart from what follows it.
inline QString typed_answer(const QString &typed)
{
    return QStringLiteral("<span style=\"white-space:pre-wrap\">")
           + bw_bwml::isolated(bw_bwml::published_text(typed.trimmed())) + QStringLiteral("</span>");
}

// A value of the run data that a results text shows as the page sent it (a
// time or a rating the calculator does not read as a number): text, never
// markup nor one of the calculator's markers, apart from what follows it. A
// whole number, what the page sends, stands bare.
inline QString sent_value(const QString &value)
{
    const QStringView digits = value.startsWith(QLatin1Char('-')) ? QStringView(value).mid(1) : QStringView(value);
    const bool whole = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    return whole ? value : bw_bwml::isolated(bw_bwml::published_text(value));
}

// Each choice list of the element at the position in a results text, in
// its place what was chosen of its options: the line of the author's own
// template may hold the list once, more than once or not at all, and its
// options never reach the page as they stand.
inline void put_chosen(QString &text, int position, const std::function<QString(const QStringList &)> &chosen)
{
    const QString open = QLatin1Char('<') + choice_list_tag + QString::number(position) + QLatin1Char('>');
    const QString close = QStringLiteral("</") + open.mid(1);
    for (qsizetype at = text.indexOf(open); at >= 0; at = text.indexOf(open, at)) {
        const qsizetype end = text.indexOf(close, at + open.size());
        if (end < 0)
            return;
        const QString put = chosen(text.mid(at + open.size(), end - at - open.size()).split(option_marker));
        text.replace(at, end + close.size() - at, put);
        at += put.size();
    }
}

// One screen's posted answers, split and with the page's escapes undone.
inline QStringList decode_answers(const QString &answers)
{
    QStringList decoded = answers.split(QLatin1Char(','));
    for (QString &answer : decoded) {
        answer.replace(QStringLiteral("__bw_d_quote__"), QStringLiteral("\""));
        answer.replace(QStringLiteral("__bw_s_quote__"), QStringLiteral("'"));
        answer.replace(QStringLiteral("__bw_comma__"), QStringLiteral(","));
        answer.replace(QStringLiteral("__bw_space__"), QStringLiteral(" "));
        answer.replace(QStringLiteral("__bw_plus__"), QStringLiteral("+"));
        answer.replace(QStringLiteral("__bw_return__"), QStringLiteral("\n"));
        answer.replace(QStringLiteral("__bw_lt__"), QStringLiteral("<"));
        answer.replace(QStringLiteral("__bw_gt__"), QStringLiteral(">"));
        answer.replace(QStringLiteral("__bw_l_bracket__"), QStringLiteral("["));
        answer.replace(QStringLiteral("__bw_r_bracket__"), QStringLiteral("]"));
        // The page's short escapes, "%" and the character's code: the page
        // writes "%" and "_" so too, so none of the words above come from it.
        answer = QUrl::fromPercentEncoding(answer.toUtf8());
    }
    return decoded;
}
}

#endif

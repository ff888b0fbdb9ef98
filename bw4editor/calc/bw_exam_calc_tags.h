#ifndef BW_EXAM_CALC_TAGS_H
#define BW_EXAM_CALC_TAGS_H

#include "core/text/bw_string.h"

#include <QString>
#include <QStringList>

// The markers of the published marking lists and the posted run data.
namespace bw_calc_tags {
const QString screen_marker = QStringLiteral("bwsrn86marker");
const QString text_marker = QStringLiteral("bw812screen");
const QString element_marker = QStringLiteral("bwelmk");
const QString drag_default = QStringLiteral("bwdragdefault");
const QString drag_part = QStringLiteral("bwdrg");
const QString choice_list_tag = QStringLiteral("bwmu7ops");
const QString option_marker = QStringLiteral("bwmu4chice");
const QString rule_marker = QStringLiteral("bwfb77");
const QString rule_field_marker = QStringLiteral("bw8t");
const QString note_marker = QStringLiteral("bwsep62marker");
const int max_categories = 100;

// The marking words of the results texts and the keys of their wording under
// "ob_results_text.", in the order they are put in. The results page puts in
// the first eleven.
const char *const result_words[][2] = {
    {"__screen_score_mismatch__", "screen_score_mismatch"},
    {"__selected__", "selected_bold"},
    {"__true_selected__", "true_selected_bold"},
    {"__false_selected__", "false_selected_bold"},
    {"__not_selected__", "not_selected_italic"},
    {"__no_answer__", "no_answer"},
    {"__minimum__", "minimum"},
    {"__limited_to__", "limited_to"},
    {"__scaled_to__", "scaled_to"},
    {"__confidence_text__", "confidence_text"},
    {"__not_rated__", "not_rated"},
    {"__minutes__", "minutes"},
    {"__seconds__", "seconds"},
};
const int result_word_count = 13;
const int page_result_word_count = 11;

// Puts the wording of the first count marking words into the text.
inline void put_result_words(QString &text, const bw_string &wording, int count)
{
    for (int i = 0; i < count; ++i)
        text.replace(QLatin1String(result_words[i][0]),
                     wording.get_string(QStringLiteral("ob_results_text.") + QLatin1String(result_words[i][1])));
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
    }
    return decoded;
}
}

#endif

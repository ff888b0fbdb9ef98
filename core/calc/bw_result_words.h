#ifndef BW_RESULT_WORDS_H
#define BW_RESULT_WORDS_H

#include <QString>

#include "core/text/bw_bwml.h"
#include "core/text/bw_string.h"

// The marking words of a results text, which the calculator and an exported
// exam's own results page put in the same way, and the keys of their wording
// under "ob_results_text.", in the order they are put in. A results page
// puts in the first page_count.
namespace bw_result_words {
inline constexpr const char *words[][2] = {
    {"__screen_score_mismatch__", "screen_score_mismatch"},
    {"__selected__", "selected_bold"},
    {"__true_selected__", "true_selected_bold"},
    {"__false_selected__", "false_selected_bold"},
    {"__not_selected__", "not_selected_italic"},
    {"__no_answer__", "no_answer"},
    {"__not_placed__", "not_placed"},
    {"__minimum__", "minimum"},
    {"__limited_to__", "limited_to"},
    {"__scaled_to__", "scaled_to"},
    {"__confidence_text__", "confidence_text"},
    {"__not_rated__", "not_rated"},
    {"__minutes__", "minutes"},
    {"__seconds__", "seconds"},
};
inline constexpr int count = 14;
inline constexpr int page_count = 12;
inline const QString group = QStringLiteral("ob_results_text.");

// The wording of marking word i as a results text shows it: text in the
// page, never markup, where a word it brings in is still put in after it.
inline QString shown(const bw_string &wording, int i)
{
    return bw_bwml::html_text(wording.get_string(group + QLatin1String(words[i][1])));
}

// Puts the wording of the first count marking words into the text.
inline void put(QString &text, const bw_string &wording, int words_put)
{
    for (int i = 0; i < words_put; ++i)
        text.replace(QLatin1String(words[i][0]), shown(wording, i));
}
}

#endif

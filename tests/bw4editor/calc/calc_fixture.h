#ifndef CALC_FIXTURE_H
#define CALC_FIXTURE_H

#include "bw4editor/calc/bw_exam_calc.h"

#include <QString>
#include <QStringList>

// Builds the published marking data and the run data of small attempts.
namespace calc_fixture {

inline QString el(const QString &tag, const QString &value)
{
    return QLatin1Char('<') + tag + QLatin1Char('>') + value + QStringLiteral("</") + tag + QLatin1Char('>');
}

// One published screen and how it was answered.
struct screen
{
    QString kinds;           // "1,3"
    QStringList marks;       // per element "200,0"
    QString figures;         // "300,0,0,100000,-999900"
    QString text;            // results text with placeholders
    QString feedback;        // rules joined by "bwfb77"
    QString names;           // "b0,t0"
    QString answers;         // "1,1", escaped as the page posts them
    QString reported;        // "300,0,300"
    QString correct;         // the screen's correct answers as the exam's script has them: "[1,['a','b']]"
};

// A text as a string of the exam's script, escaped as the build escapes it.
inline QString script_string(QString text)
{
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    text.replace(QLatin1Char('"'), QStringLiteral("\\\"")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    text.replace(QLatin1Char('<'), QStringLiteral("\\x3c")).replace(QLatin1Char('>'), QStringLiteral("\\x3e"));
    text.replace(QLatin1Char('/'), QStringLiteral("\\/")).replace(QLatin1Char('_'), QStringLiteral("\\x5f"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// A field's accepted answers as the exam's script has them: "['a','b']".
inline QString script_strings(const QStringList &texts)
{
    QStringList quoted;
    for (const QString &text : texts)
        quoted << script_string(text);
    return QLatin1Char('[') + quoted.join(QLatin1Char(',')) + QLatin1Char(']');
}

// The page's escapes of a typed answer.
inline QString escape_answer(QString typed)
{
    typed.replace(QLatin1Char('"'), QStringLiteral("__bw_d_quote__"));
    typed.replace(QLatin1Char('\''), QStringLiteral("__bw_s_quote__"));
    typed.replace(QLatin1Char(','), QStringLiteral("__bw_comma__"));
    typed.replace(QLatin1Char(' '), QStringLiteral("__bw_space__"));
    typed.replace(QLatin1Char('+'), QStringLiteral("__bw_plus__"));
    typed.replace(QLatin1Char('\n'), QStringLiteral("__bw_return__"));
    typed.replace(QLatin1Char('<'), QStringLiteral("__bw_lt__"));
    typed.replace(QLatin1Char('>'), QStringLiteral("__bw_gt__"));
    typed.replace(QLatin1Char('['), QStringLiteral("__bw_l_bracket__"));
    typed.replace(QLatin1Char(']'), QStringLiteral("__bw_r_bracket__"));
    return typed;
}

// Words as a results page sets them among others: isolated from what
// follows them; a typed answer keeps its spacing too.
inline QString iso(const QString &html)
{
    return QChar(0x2068) + html + QChar(0x2069);
}

inline QString typed(const QString &html)
{
    return QStringLiteral("<span style=\"white-space:pre-wrap\">") + iso(html) + QStringLiteral("</span>");
}

inline QString bracketed(const QStringList &entries)
{
    return QStringLiteral("[[") + entries.join(QStringLiteral("],[")) + QStringLiteral("]]");
}

// An attempt over the screens, shown in the order given; extra is appended
// to screens_info (categories, rules, words).
inline s_individual_result attempt(const QList<screen> &screens, const QString &extra = QString(),
                                   const QString &shown = QString())
{
    QStringList kinds, marks, figures, texts, feedback, names, answers, reported, numbers, correct;
    for (int i = 0; i < screens.size(); ++i) {
        const screen &s = screens.at(i);
        kinds << s.kinds;
        marks << s.marks.join(QStringLiteral("bwelmk"));
        figures << s.figures;
        texts << s.text;
        feedback << s.feedback;
        names << s.names;
        answers << s.answers;
        reported << s.reported;
        correct << (s.correct.isEmpty() ? QStringLiteral("[]") : s.correct);
        numbers << QString::number(i);
    }
    s_individual_result a;
    a.screens_info = bw_string(
        el(QStringLiteral("g_element_types_list"), kinds.join(QStringLiteral("bwsrn86marker")))
        + el(QStringLiteral("g_screen_marks_list"), marks.join(QStringLiteral("bwsrn86marker")))
        + el(QStringLiteral("g_screen_max_min_list"), bracketed(figures))
        + el(QStringLiteral("g_screen_correct_answers"), QLatin1Char('[') + correct.join(QLatin1Char(',')) + QLatin1Char(']'))
        + el(QStringLiteral("results_text"), texts.join(QStringLiteral("bw812screen")))
        + el(QStringLiteral("screen_info_feedback_criteria"), feedback.join(QStringLiteral("bwsrn86marker")))
        + el(QStringLiteral("object_names_list"), names.join(QStringLiteral("bwsrn86marker")))
        + el(QStringLiteral("feedback_template"), QStringLiteral("<i>__feedback_text__</i>"))
        + el(QStringLiteral("bwid"), QStringLiteral("content-1"))
        + el(QStringLiteral("content_version"), QStringLiteral("4")) + extra);
    a.result = bw_string(el(QStringLiteral("screen_scores"), bracketed(reported))
                         + el(QStringLiteral("qalist"), bracketed(answers))
                         + el(QStringLiteral("screen_times"), QStringLiteral("65400,1000,59999"))
                         + el(QStringLiteral("t_record"), QStringLiteral("t")));
    a.screen_number_list = shown.isNull() ? numbers.join(QLatin1Char(',')) : shown;
    a.internal_exam_status = 1;
    a.ruid = QStringLiteral("r-fixed");
    a.start_time = 20260101120000;
    a.end_time = 20260101121000;
    a.user_display_name = QStringLiteral("Ann Lee");
    return a;
}

inline s_user_details user(const QString &bwid = QStringLiteral("u1"))
{
    s_user_details u;
    u.bwid = bwid;
    return u;
}

}  // namespace calc_fixture

#endif

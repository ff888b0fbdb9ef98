#ifndef BW_MARKING_H
#define BW_MARKING_H

#include <QList>
#include <QString>
#include <QStringList>

// How a typed answer is compared with one accepted answer. The scene's field
// types and the published element kinds number the same three rules apart.
enum e_match_family : int {
    mf_none = -1,
    mf_exact = 0,     // "[CS]" for case, otherwise case-blind equality
    mf_flexible = 1,  // one character wrong, missing or extra, never the first
    mf_number = 2     // a number, a "DP" count of decimal places, a range
};

// One answer element's marks as its kind's rule finds them: the score of the
// given answer, and the highest and lowest marks the element can give.
struct s_element_mark
{
    int score = 0;
    int highest = 0;
    int lowest = 0;
};

// The result of matching a typed field answer against its accepted answers.
struct s_field_match
{
    int score = 0;
    int matched = -1;  // index of the accepted answer that gave the score; -1 no answer, -2 unmatched
};

// A screen's totals after its score limits, and whether each limit showed.
struct s_limited_screen
{
    int max = 0;
    int min = 0;
    int score = 0;
    bool max_noted = false;  // the maximum was limited or scaled
    bool min_noted = false;  // the minimum was raised to its limit
};

// The arithmetic of marking an answer, shared by the editor's screens, the
// result calculator and the published exam's script (all tested against one
// table of cases). Marks are whole hundredths.
class bw_marking
{
public:
    // Published element kinds 4-9, and the scene's field types 0-5.
    static e_match_family family_of_element(int element_kind);
    static e_match_family family_of_field_type(int field_type);

    // The typed answer as it is compared and shown: white space simplified,
    // then one double quote at each end dropped.
    static QString candidate_text(const QString &typed);

    // Whether one accepted answer matches the candidate's (never empty) text;
    // number is that text read as a number (number family only).
    static bool matches(e_match_family family, const QString &candidate, double number,
                        const QString &accepted);

    // Scores a typed answer: the no-answer mark for an empty text, else the
    // greatest of the unmatched mark and the marks of the matching answers
    // (empty accepted answers never match). A text that is no number, in a
    // number field, matches nothing.
    static s_field_match score_field(e_match_family family, const QString &candidate,
                                     int no_answer_mark, int unmatched_mark,
                                     const QStringList &accepted, const QList<int> &marks);

    // Button and hotspot: marks 0 (selected) and 1 (not selected).
    static s_element_mark score_select(const QList<int> &marks, bool selected);
    // True/false: marks 0 (true, choice 1), 1 (false, choice 2), 2 (neither).
    static s_element_mark score_true_false(const QList<int> &marks, int choice);
    // Menu and drag: the mark at the index, or mark 0 when it names none;
    // highest and lowest over the whole list.
    static s_element_mark score_choice(const QList<int> &marks, int index);

    // A score scaled so that the screen maximum becomes the limit. Worked in
    // integers: a floating quotient loses full marks (2.90 to 10.00 gave 9.99).
    static int scale_score(int score, int screen_max, int max_limit);

    // A screen's limits: the minimum limit first, then by the maximum type
    // 1 (cap the maximum and the score) or 2 (scale the score to the limit).
    static s_limited_screen limit_screen(int max, int min, int score, int max_type, int max_limit,
                                         int min_limit);

    // Whether a feedback rule's condition holds: 0 score is the maximum, 1
    // below it, 2 the minimum, 3 equals mark 1, 4 between the marks either way.
    static bool feedback_condition(int condition, long long score, long long max, long long min,
                                   long long mark_1, long long mark_2);

    // Hundredths of a percent, truncated toward zero; 0 when max equals min.
    static long long percentage(long long score, long long min, long long max);
};

#endif

/*
 * Marks a candidate's answers and works out screen scores, with no state kept between calls. An
 * element kind or field type is turned into a match family, which decides how a typed text is
 * compared with each accepted answer. The comparisons do not trim the candidate's text, so it
 * should pass through candidate_text first. The remaining functions pick marks for choices, scale
 * and limit scores, and test feedback conditions.
 */
#include "core/calc/bw_marking.h"

#include <algorithm>
#include <limits>

namespace {
const QString case_marker = QStringLiteral("[CS]");
const QString places_marker = QStringLiteral("DP");

// Whether deleting one character of the longer text, at a position from 1 on,
// gives the shorter one.
bool one_deleted(const QString &longer, const QString &shorter)
{
    if (longer.length() != shorter.length() + 1)
        return false;
    // "colour" and "color" agree once position 4 is cut. Position 0 is not tried, so "cat" and
    // "at" do not agree.
    for (int p = 1; p < longer.length(); ++p) {
        QString cut = longer;
        cut.remove(p, 1);
        if (cut == shorter)
            return true;
    }
    return false;
}

// The first letter has to agree: "cat" and "cut" pass, "cat" and "bat" do not. Equal texts have no
// difference and give false, so the caller tests equality itself.
bool one_replaced(const QString &a, const QString &b)
{
    if (a.length() != b.length() || a.isEmpty() || a.at(0) != b.at(0))
        return false;
    int differences = 0;
    for (int p = 1; p < a.length(); ++p) {
        if (a.at(p) != b.at(p))
            ++differences;
    }
    return differences == 1;
}

// "[CS]Paris" takes "Paris" alone, while plain "Paris" takes "PARIS" too.
bool matches_exact(const QString &candidate, const QString &accepted)
{
    if (accepted.startsWith(case_marker))
        return accepted.mid(case_marker.length()) == candidate;
    return accepted.toLower() == candidate.toLower();
}

// Forgives one slip after the first letter: a character left out, one too many or one wrong. The
// marker makes case count but still allows the slip.
bool matches_flexible(QString candidate, QString accepted)
{
    if (accepted.startsWith(case_marker)) {
        accepted.remove(0, case_marker.length());
    } else {
        accepted = accepted.toLower();
        candidate = candidate.toLower();
    }
    return candidate == accepted || one_deleted(accepted, candidate)
           || one_deleted(candidate, accepted) || one_replaced(candidate, accepted);
}

// Accepts a single number, a range such as "2-8", or either after a prefix such as "DP2:" that
// fixes the decimal places. The places are counted in the typed text, because the parsed number
// has lost trailing zeros.
bool matches_number(const QString &candidate, double number, QString accepted)
{
    accepted = accepted.simplified();
    if (accepted.isEmpty())
        return false;
    if (accepted.startsWith(places_marker)) {
        const QStringList parts = accepted.mid(places_marker.length()).split(QLatin1Char(':'));
        if (parts.size() != 2)
            return false;
        bool ok = false;
        const long places = parts.at(0).toLong(&ok, 10);
        if (!ok)
            return false;
        accepted = parts.at(1);
        if (places >= 0) {
            // For two places "3.14" passes, as 4 - 1 is 2 + 1, and "3.140" fails. A negative count
            // skips this test.
            const int point = candidate.indexOf(QLatin1Char('.'));
            if (point < 0 || candidate.length() - point != places + 1)
                return false;
        }
    }
    // A "-" at position 0 is a minus sign, not a range.
    const int dash = accepted.indexOf(QLatin1Char('-'), 1);
    bool ok = false;
    // "-5--2" is cut at position 2 into -5 and -2. The ends may stand in either order, and both
    // belong to the range.
    if (dash > 0) {
        bool ok_high = false;
        const double a = accepted.left(dash).toDouble(&ok);
        const double b = accepted.mid(dash + 1).toDouble(&ok_high);
        if (!ok || !ok_high)
            return false;
        return number >= std::min(a, b) && number <= std::max(a, b);
    }
    const double single = accepted.toDouble(&ok);
    return ok && single == number;
}

s_element_mark range_of(const QList<int> &marks, int score)
{
    s_element_mark result;
    result.score = score;
    // With no marks the highest and lowest keep their defaults, as there is no element to point
    // to.
    if (marks.isEmpty())
        return result;
    result.highest = *std::max_element(marks.begin(), marks.end());
    result.lowest = *std::min_element(marks.begin(), marks.end());
    return result;
}
}

e_match_family bw_marking::family_of_element(int element_kind)
{
    switch (element_kind) {
    case 4:
    case 6:
        return mf_exact;
    case 5:
    case 7:
        return mf_flexible;
    case 8:
    case 9:
        return mf_number;
    default:
        return mf_none;
    }
}

// Numbered differently from element kinds: 4 is exact there and a number here.
e_match_family bw_marking::family_of_field_type(int field_type)
{
    switch (field_type) {
    case 0:
    case 2:
        return mf_flexible;
    case 1:
    case 3:
        return mf_exact;
    case 4:
    case 5:
        return mf_number;
    default:
        return mf_none;
    }
}

// Takes off one quotation mark at each end, after the outer spaces have gone. A lone quotation
// mark becomes an empty text, which score_field treats as no answer.
QString bw_marking::candidate_text(const QString &typed)
{
    QString text = typed.simplified();
    if (text.startsWith(QLatin1Char('"')))
        text.remove(0, 1);
    if (text.endsWith(QLatin1Char('"')))
        text.chop(1);
    return text;
}

bool bw_marking::matches(e_match_family family, const QString &candidate, double number,
                         const QString &accepted)
{
    switch (family) {
    case mf_exact:
        return matches_exact(candidate, accepted);
    case mf_flexible:
        return matches_flexible(candidate, accepted);
    case mf_number:
        return matches_number(candidate, number, accepted);
    default:
        return false;
    }
}

// Gives the highest mark among the accepted answers that match, not the first. With a flexible
// family, "cat" against "cat" for 2 and "cot" for 5 scores 5 with matched 1.
s_field_match bw_marking::score_field(e_match_family family, const QString &candidate,
                                      int no_answer_mark, int unmatched_mark,
                                      const QStringList &accepted, const QList<int> &marks)
{
    s_field_match result;
    if (candidate.isEmpty()) {
        result.score = no_answer_mark;
        return result;
    }
    result.score = unmatched_mark;
    result.matched = -2;
    double number = 0.0;
    if (family == mf_number) {
        bool ok = false;
        number = candidate.toDouble(&ok);
        // A text that is not a number, such as "3,5" with its comma, keeps the unmatched mark.
        if (!ok)
            return result;
    }
    // The two lists are read in pairs, so a surplus in the longer one is ignored.
    const int count = std::min<qsizetype>(accepted.size(), marks.size());
    for (int k = 0; k < count; ++k) {
        // A mark that cannot raise the score is not compared. Equal marks keep the earlier match,
        // and matched stays -2 if no answer beats the unmatched mark.
        if (accepted.at(k).isEmpty() || marks.at(k) <= result.score)
            continue;
        if (matches(family, candidate, number, accepted.at(k))) {
            result.score = marks.at(k);
            result.matched = k;
        }
    }
    return result;
}

s_element_mark bw_marking::score_select(const QList<int> &marks, bool selected)
{
    if (marks.size() < 2)
        return s_element_mark();
    return range_of(marks.mid(0, 2), selected ? marks.at(0) : marks.at(1));
}

s_element_mark bw_marking::score_true_false(const QList<int> &marks, int choice)
{
    if (marks.size() < 3)
        return s_element_mark();
    // Any choice other than 1 or 2 takes the third mark.
    const int index = (choice == 1) ? 0 : (choice == 2) ? 1 : 2;
    return range_of(marks.mid(0, 3), marks.at(index));
}

s_element_mark bw_marking::score_choice(const QList<int> &marks, int index)
{
    if (marks.isEmpty())
        return s_element_mark();
    const bool named = index >= 0 && index < marks.size();
    // An index outside the list falls back to the first mark.
    return range_of(marks, named ? marks.at(index) : marks.at(0));
}

int bw_marking::scale_score(int score, int screen_max, int max_limit)
{
    if (screen_max == 0)
        return score;
    // Multiplies in 64 bits before dividing, and drops the fraction: 7 of 9 on a limit of 5 is 35
    // / 9, so 3.
    return static_cast<int>(static_cast<long long>(score) * max_limit / screen_max);
}

// The result is in hundredths of a percent: 7 between 0 and 9 gives 7777, which is 77.77 %. An
// empty span gives 0 instead of a division by zero.
long long bw_marking::percentage(long long score, long long min, long long max)
{
    if (max == min)
        return 0;
    // Scores reported by the candidate's page may be any number: work wide
    // enough that no step overflows, and keep the result in range.
    using wide = __int128;
    const wide percent = (wide(score) - min) * 10000 / (wide(max) - min);
    return static_cast<long long>(qBound(wide(std::numeric_limits<long long>::min()), percent,
                                         wide(std::numeric_limits<long long>::max())));
}

// Raises the minimum first and then applies the maximum, so a score lifted by the first step is
// still subject to the second. With a maximum of 20, a limit of 10 and a score of 15, type 1 cuts
// the score to 10 and type 2 scales it to 7.
s_limited_screen bw_marking::limit_screen(int max, int min, int score, int max_type,
                                          int max_limit, int min_limit)
{
    s_limited_screen out{max, min, score, false, false};
    if (min < min_limit) {
        out.min = min_limit;
        out.min_noted = true;
        if (out.min > out.score)
            out.score = out.min;
    }
    if (max_type == 1) {
        if (out.max > max_limit) {
            out.max = max_limit;
            out.max_noted = true;
        }
        if (out.score > out.max)
            out.score = out.max;
    } else if (max_type == 2) {
        // The old maximum is the divisor, so this has to come before out.max is replaced. Zero and
        // negative scores are not scaled.
        if (out.score > 0 && out.max != 0)
            out.score = scale_score(out.score, out.max, max_limit);
        out.max = max_limit;
        out.max_noted = true;
    }
    return out;
}

bool bw_marking::feedback_condition(int condition, long long score, long long max, long long min,
                                    long long mark_1, long long mark_2)
{
    switch (condition) {
    case 0:
        return score == max;
    case 1:
        return score < max;
    case 2:
        return score == min;
    case 3:
        return score == mark_1;
    case 4:
        // The two marks may come in either order, and both ends count.
        return score >= std::min(mark_1, mark_2) && score <= std::max(mark_1, mark_2);
    default:
        return false;
    }
}

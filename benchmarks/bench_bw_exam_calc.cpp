// Scoring a whole previewed attempt: 300 screens of five answer elements each
// (button, true/false, field, menu, drag), every screen with a feedback rule,
// then the three results texts translated. Aim: well under the 100 ms an
// author would notice between ending the exam and the results page.
#include <QCoreApplication>

#include "bw4editor/calc/bw_exam_calc.h"
#include "bw_bench.h"
#include "calc_fixture.h"

namespace {
using namespace calc_fixture;

s_individual_result big_attempt()
{
    QList<screen> screens;
    // All 300 screens have the same content, so the work grows linearly with this count: 300
    // screens of five elements give 1,500 answers to score.
    for (int i = 0; i < 300; ++i) {
        screen s;
        // The five kinds line up by position with the five entries in marks, figures, names and
        // answers; adding an element means extending all of these together.
        s.kinds = QStringLiteral("1,3,5,11,10");
        s.marks = QStringList{QStringLiteral("100,0"), QStringLiteral("100,0,0"), QStringLiteral("0,0,100,50"),
                              QStringLiteral("0,100,50"), QStringLiteral("bwdragdefault1,2,0bwdrg100,1bwdrg0,2")};
        s.figures = QStringLiteral("500,0,2,1000,-999900");
        // The score placeholders run from 0 to 4, one for each element, so the text has to change
        // with the element count too.
        s.text = QStringLiteral("<a onclick=\"go(); return false;\">Screen</a>__selected_0__ __tf_selected_1__ "
                                "<bwmu7ops2>xbwmu4chiceybwmu4chiceLondonbwmu4chiceParis</bwmu7ops2> "
                                "<bwmu7ops3>-bwmu4chiceredbwmu4chicegreen</bwmu7ops3> "
                                "<bwmu7ops4>t0bwmu4chicet1</bwmu7ops4> __score_0__ __score_1__ __score_2__ "
                                "__score_3__ __score_4__ [__all_feedback_text__] __screen_score__ "
                                "__adjusted_screen_score__ __screen_time_number__");
        s.feedback = QStringLiteral("1bw8t0bw8t0bw8t0bw8tbw8tNot yet");
        s.names = QStringLiteral("b,t,f,m,d");
        // The third answer, "londn", differs from the "London" offered in the text above, so a
        // plain equality test would not match it.
        s.answers = QStringLiteral("1,2,londn,2,0");
        s.reported = QStringLiteral("500,0,400");
        screens.append(s);
    }
    return attempt(screens, el(QStringLiteral("ob_results_text"),
                               QStringLiteral("<selected_bold>selected</selected_bold><scaled_to>scaled</scaled_to>")));
}

void score_300_screens(benchmark::State &state)
{
    // The attempt is built once, before timing starts, so assembling the strings does not count
    // towards the result.
    const s_individual_result prepared = big_attempt();
    for (auto _ : state) {
        // Scoring and translating work on this copy, so each iteration starts from the same
        // unscored attempt; the copy itself is timed.
        s_individual_result a = prepared;
        bw_exam_calc calc(nullptr);
        // Scoring comes first because the translations below take the same attempt and should see
        // its results.
        calc.calc_result(false, a, user());
        calc.translate_text(a.results_text_passed, a);
        calc.translate_text(a.results_text_failed, a);
        benchmark::DoNotOptimize(a.results_text_failed);
    }
}
}

BENCHMARK(score_300_screens)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The empty list means no pair of benchmarks is handed over for comparison.
    return bw_run_benchmarks(argc, argv, {});
}

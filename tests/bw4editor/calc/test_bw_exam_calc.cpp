/*
 * Checks the scoring of a finished exam by building an attempt as plain text, running it through
 * bw_exam_calc and comparing what the attempt then holds. The tests describe screens, attempt()
 * turns them into an s_individual_result, and calc_result() marks the answers, fills final_result
 * and the passed and failed texts, and sets internal_exam_status. Totals come from the scores the
 * attempt reports; the marks worked out from the answers fill the screen texts and raise a warning
 * when the two differ. Other tests hand a partly filled result straight to the selecting,
 * translating, storing, logging and loading methods. Scores are whole hundredths, so 290 means
 * 2.90.
 */
#include "bw4editor/calc/bw_exam_calc.h"
#include "bw_test.h"
#include "calc_fixture.h"
#include "core/text/bw_bwml.h"
#include "marking_cases.h"

#include "bw_test_main.h"

using namespace calc_fixture;

namespace {
// The last two of a screen's five figures: the upper limit 1000.00 and the lower limit -9999.00,
// in hundredths. They lie far outside the scores used with them, so a screen with these figures
// keeps its score as marked. The tests of limiting and scaling write their own figures instead.
const QString no_limits = QStringLiteral("100000,-999900");

// One screen holding one element, its score and maximum shown as "S=..;M=..".
screen one_element(int kind, const QString &marks, const QString &choices, const QString &answer)
{
    screen s;
    s.kinds = QString::number(kind);
    s.marks = QStringList{marks};
    // The five figures are the maximum, the minimum, how the maximum is adjusted (0 for not at
    // all, 1 for a limit, 2 for scaling) and the two limits. The marks passed in need not fit
    // them: one row uses a mark of -20000 against this minimum of 0.
    s.figures = QStringLiteral("100,0,0,") + no_limits;
    s.text = QStringLiteral("S=__score_0__;M=__max_0__;A=") + el(QStringLiteral("bwmu7ops0"), choices)
             + QStringLiteral(";");
    s.names = QStringLiteral("e0");
    s.answers = answer;
    // Reported as maximum, minimum and score. With a reported 0, an answer that earns marks
    // disagrees with its report, and the mismatch tests rely on that; tests that need another
    // total overwrite this value.
    s.reported = QStringLiteral("100,0,0");
    // A field's accepted answers, as the build writes them beside the page's text of them.
    if (kind >= 4 && kind <= 9) {
        // Splits at the separator the page text uses, then turns each piece from page text into
        // plain text, so an escaped apostrophe becomes a real one. Kinds outside 4 to 9 are not
        // fields and get no such list.
        QStringList accepted = choices.split(QStringLiteral("bwmu4chice"));
        for (QString &one : accepted)
            one = bw_bwml::from_html_text(one);
        s.correct = QLatin1Char('[') + script_strings(accepted) + QLatin1Char(']');
    }
    return s;
}

// A screen's text goes to the passed or the failed text depending on its score. Joining the two
// lets a test of one shown screen ignore which one it reached; with several screens their order
// would be lost.
QString all_texts(const s_individual_result &a)
{
    return a.results_text_passed + a.results_text_failed;
}

// The three-screen exam: buttons and true/false, a scaled field, a limited
// menu whose reported score disagrees.
QList<screen> three_screens()
{
    screen s0;
    s0.kinds = QStringLiteral("1,3");
    s0.marks = QStringList{QStringLiteral("200,0"), QStringLiteral("100,0,0")};
    s0.figures = QStringLiteral("300,0,0,") + no_limits;
    s0.text = QStringLiteral("<a onclick=\"go(0); return false;\">Title0</a>S0 __selected_0__ __tf_selected_1__ "
                             "__score_0__/__max_0__ [__all_feedback_text__] __screen_score__ "
                             "__screen_time_number__ __num__|");
    // Rules are separated by bwfb77 and their six fields by bw8t: a comparison, what is compared,
    // two bounds, an element name and the text. The answers earn 200 and 100, the full 300, which
    // meets the first rule, so the last-resort rule with "Try harder" stays silent.
    s0.feedback = QStringLiteral("0bw8t0bw8t0bw8t0bw8tbw8tWell donebwfb773bw8t3bw8t0bw8t0bw8tbw8tTry harder");
    s0.names = QStringLiteral("b0,t0");
    s0.answers = QStringLiteral("1,1");
    s0.reported = QStringLiteral("300,0,300");

    // The maximum of 290 is stretched to 1000, so full marks must come out as 1000 to match the
    // reported score. The answer is typed in lower case and still earns 290, so a field of kind 4
    // does not tell "paris" from "Paris".
    screen s1;
    s1.kinds = QStringLiteral("4");
    s1.marks = QStringList{QStringLiteral("0,0,290")};
    s1.figures = QStringLiteral("290,0,2,1000,-999900");
    s1.text = QStringLiteral("S1 ") + el(QStringLiteral("bwmu7ops0"), QStringLiteral("xbwmu4chiceybwmu4chiceParis"))
              + QStringLiteral(" __screen_score__ [__adjusted_screen_score__] __score_advice__ "
                               "__score_key_figure__|");
    s1.names = QStringLiteral("f1");
    s1.answers = QStringLiteral("paris");
    s1.reported = QStringLiteral("1000,0,1000");
    s1.correct = QLatin1Char('[') + script_strings({"x", "y", "Paris"}) + QLatin1Char(']');

    // Menu answer 2 earns 50, below the limit of 80, so the screen fails. The reported 60 differs
    // from that 50, the one disagreement in the three screens. The feedback rule watches the
    // element m2 by its name and holds at 0.50 of 1.00.
    screen s2;
    s2.kinds = QStringLiteral("11");
    s2.marks = QStringList{QStringLiteral("0,100,50")};
    s2.figures = QStringLiteral("100,0,1,80,-999900");
    s2.text = QStringLiteral("<a onclick=\"go(2); return false;\">Title2</a>S2 ")
              + el(QStringLiteral("bwmu7ops0"), QStringLiteral("-bwmu4chiceredbwmu4chicegreen"))
              + QStringLiteral(" [__all_feedback_text__] __score_advice__ __score_key_figure__|");
    s2.feedback = QStringLiteral("1bw8t1bw8t0bw8t0bw8tm2bw8tCheck the colour");
    s2.names = QStringLiteral("m2");
    s2.answers = QStringLiteral("2");
    s2.reported = QStringLiteral("100,0,60");
    return {s0, s1, s2};
}

// Category c1 covers screens 1 and 2, so its sums leave out screen 0. The second category has
// cat_type 2 and does not appear in the result's categories. Only level_2 is described, so "Passed
// well" is reached only when a rule sets that level.
QString categories_and_rules(const QString &rules)
{
    return el(QStringLiteral("screen_cats"),
              el(QStringLiteral("cat"), el(QStringLiteral("cat_type"), QStringLiteral("1"))
                                            + el(QStringLiteral("cat_name"), QStringLiteral("Geo"))
                                            + el(QStringLiteral("cat_text"), QStringLiteral("About"))
                                            + el(QStringLiteral("cat_id"), QStringLiteral("c1"))
                                            + el(QStringLiteral("s_list"), QStringLiteral("1,2")))
                  + el(QStringLiteral("cat"), el(QStringLiteral("cat_type"), QStringLiteral("2"))
                                                  + el(QStringLiteral("cat_id"), QStringLiteral("hidden"))))
           + el(QStringLiteral("pass_rules"), rules)
           + el(QStringLiteral("pass_category"),
                el(QStringLiteral("level_2"), el(QStringLiteral("pass"), QStringLiteral("1"))
                                                  + el(QStringLiteral("result_description"),
                                                       QStringLiteral("Passed well"))));
}

QString rule(const QString &id, const QString &fields)
{
    return el(id, fields);
}

// With 13.60 of 14.00 the exam stands at 97.14 percent, above the 90 of r1, which sets level 2 and
// adds "Good". r2 takes the score of c1, 10.60, and finds it below 11, which adds its note; its
// level 0 leaves level 2 in place. A rule_type of 0 compares percentages and 1 compares scores.
const QString two_rules =
    el(QStringLiteral("rule_list"), QStringLiteral("r1,r2"))
    + rule(QStringLiteral("r1"), QStringLiteral("<cat>0</cat><rule_type>0</rule_type><comp>3</comp><num>90</num>"
                                                "<level>2</level><text>Good</text>"))
    + rule(QStringLiteral("r2"), QStringLiteral("<cat>c1</cat><rule_type>1</rule_type><comp>0</comp><num>11</num>"
                                                "<level>0</level><text>Category short</text>"));
}

// QtTest runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot named without it. The columns are matched to the QFETCH lines by name only at run time, so
// both must be changed together.
class test_bw_exam_calc : public QObject
{
    Q_OBJECT

private:
    bw_test::program_folder program;

    QString log() const { return program.day_log(QStringLiteral("shared_classes")); }

private slots:
    // QtTest calls this before every test and again before every data row. Without it a message
    // logged by one row could satisfy the check of a later one.
    void init() { program.clear_day_logs(); }

    void element_scores_follow_the_shared_cases_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("marks");
        QTest::addColumn<QString>("choices");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("score");
        const QHash<QString, int> field_kinds{{QStringLiteral("exact"), 4},
                                              {QStringLiteral("flexible"), 5},
                                              {QStringLiteral("number"), 8}};
        for (const QStringList &c : marking_cases(QStringLiteral("field"))) {
            // A field case holds its way of marking, the answer, two marks, the accepted answers,
            // a third mark and the score, so the marks string is put together from places 2, 3 and
            // 5. Its second mark is for a wrong answer and its third for an accepted one: with
            // 0,30,100 a wrong answer scores 0.30.
            const QString marks = c.at(2) + QLatin1Char(',') + c.at(3) + QLatin1Char(',') + c.at(5);
            const QString choices = QStringLiteral("abwmu4chiceb") + QStringLiteral("bwmu4chice")
                                    + c.at(4).split(QLatin1Char('|')).join(QStringLiteral("bwmu4chice"));
            QTest::newRow(qPrintable(QStringLiteral("field|") + c.join(QLatin1Char('|'))))
                << field_kinds.value(c.at(0)) << marks << choices << escape_answer(c.at(1)) << c.at(6).toInt();
        }
        for (const QStringList &c : marking_cases(QStringLiteral("select")))
            QTest::newRow(qPrintable(QStringLiteral("select|") + c.join(QLatin1Char('|'))))
                << 1 << c.at(0) << QString() << c.at(1) << c.at(2).toInt();
        for (const QStringList &c : marking_cases(QStringLiteral("true_false")))
            QTest::newRow(qPrintable(QStringLiteral("true_false|") + c.join(QLatin1Char('|'))))
                << 3 << c.at(0) << QString() << c.at(1) << c.at(2).toInt();
        for (const QStringList &c : marking_cases(QStringLiteral("choice")))
            QTest::newRow(qPrintable(QStringLiteral("menu|") + c.join(QLatin1Char('|'))))
                << 11 << c.at(0) << QString() << c.at(1) << c.at(2).toInt();
    }
    void element_scores_follow_the_shared_cases()
    {
        QFETCH(int, kind);
        QFETCH(QString, marks);
        QFETCH(QString, choices);
        QFETCH(QString, answer);
        QFETCH(int, score);
        s_individual_result a = attempt({one_element(kind, marks, choices, answer)});
        bw_exam_calc calc(nullptr);
        calc.calc_result(false, a, user());
        // Matching from S= to the semicolon compares the whole number: a plain search for 1.00
        // would also be met by -1.00 or by the maximum in the same text.
        QVERIFY2(all_texts(a).contains(QStringLiteral("S=") + bw_string().insert_decimal_place(score)
                                       + QLatin1Char(';')),
                 qPrintable(all_texts(a)));
    }

    void answers_are_written_into_the_text_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("marks");
        QTest::addColumn<QString>("choices");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("shown");
        const QString targets = QStringLiteral("t0bwmu4chicet1");
        // A drag's marks: the default mark, then one per target.
        const QString drag = QStringLiteral("bwdragdefault5,6,25bwdrg100,1bwdrg0,2");
        // Each part after the default begins with a mark: target 0 takes 100 from the first and
        // target 1 takes 0 from the second. The default 25 is the third figure of the first part
        // and goes to -1, to an unreadable answer and to a target with no part of its own.
        QTest::newRow("drag on target 0") << 10 << drag << targets << "0" << "S=1.00;M=1.00;A=<b>" + iso("t0") + "</b>;";
        QTest::newRow("drag on target 1") << 10 << drag << targets << "1" << "S=0.00;M=1.00;A=<b>" + iso("t1") + "</b>;";
        // A drag left where it was is not placed, which is not an answer left unselected.
        QTest::newRow("drag on none") << 10 << drag << targets << "-1" << "S=0.25;M=1.00;A=__not_placed__;";
        QTest::newRow("drag unreadable") << 10 << drag << targets << "x" << "S=0.25;M=1.00;A=__not_placed__;";
        // Four targets but marks for only two: target 3 gets the default 0.25, yet its text d is
        // shown, so the text and the mark are looked up apart.
        QTest::newRow("drag beyond marks") << 10 << drag << "abwmu4chicebbwmu4chicecbwmu4chiced" << "3"
                                           << "S=0.25;M=1.00;A=<b>" + iso("d") + "</b>;";
        // The answer is an index into the marks and the choices alike: 2 gives 50 and green. 0
        // stands for nothing selected, even though both lists have an entry there.
        QTest::newRow("menu choice") << 11 << "0,100,50" << "-bwmu4chiceredbwmu4chicegreen" << "2"
                                     << "S=0.50;M=1.00;A=<b>" + iso("green") + "</b>;";
        QTest::newRow("menu none") << 11 << "0,100,50" << "-bwmu4chicered" << "0"
                                   << "S=0.00;M=1.00;A=__not_selected__;";
        // Marked without its quotes, shown as typed.
        QTest::newRow("field typed is escaped") << 4 << "0,0,100" << "abwmu4chicebbwmu4chice<i>" << "__bw_d_quote__<i>__bw_d_quote__"
                                                << "S=1.00;M=1.00;A=<b>" + typed("&quot;&lt;i&gt;&quot;") + "</b>;";
        QTest::newRow("field no answer") << 4 << "0,0,100" << "abwmu4chicebbwmu4chicex" << "__bw_space__"
                                         << "S=0.00;M=1.00;A=__no_answer__;";
        // Answers are separated by commas, so a comma inside one travels as __bw_comma__ and must
        // be turned back before marking; otherwise the answer would not equal the accepted a,b.
        QTest::newRow("field comma kept") << 4 << "0,0,100" << "abwmu4chicebbwmu4chicea,b" << "a__bw_comma__b"
                                          << "S=1.00;M=1.00;A=<b>" + typed("a,b") + "</b>;";
        // The build writes the accepted answers as page text, the page the typed one in its short escapes.
        QTest::newRow("field as build and page write it") << 4 << "0,0,100" << "abwmu4chicebbwmu4chiceit&#39;s &lt;b&gt; &amp; 5%"
                                                          << "it%27s %3Cb%3E & 5%25"
                                                          << "S=1.00;M=1.00;A=<b>" + typed("it&#39;s &lt;b&gt; &amp; 5%") + "</b>;";
        QTest::newRow("number field not a number") << 9 << "0,30,100" << "abwmu4chicebbwmu4chice3" << "abc"
                                                   << "S=0.30;M=1.00;A=<b>" + typed("abc") + "</b>;";
        // The mark is below the screen's minimum of 0 and still counts in full, since it stays
        // above the lower limit of -9999.00. A button has no answer text, so its placeholder is
        // left as it was.
        QTest::newRow("lowest of -200.00 counts") << 1 << "100,-20000" << "" << "0"
                                                  << "S=-200.00;M=1.00;A=<bwmu7ops0></bwmu7ops0>;";
    }
    void answers_are_written_into_the_text()
    {
        QFETCH(int, kind);
        QFETCH(QString, marks);
        QFETCH(QString, choices);
        QFETCH(QString, answer);
        QFETCH(QString, shown);
        screen s = one_element(kind, marks, choices, answer);
        // The screen score goes last so that the text ends with it. The final check cuts the
        // expected score out of shown: in S=1.00;M=1.00 the first semicolon is at 6, so four
        // characters from place 2 give 1.00. Every row's shown must therefore begin with S= and
        // the score.
        s.text += QStringLiteral("T=__screen_score__");
        s_individual_result a = attempt({s});
        bw_exam_calc calc(nullptr);
        calc.calc_result(false, a, user());
        QVERIFY2(all_texts(a).contains(shown), qPrintable(all_texts(a)));
        // The screen score is the sum of the counted elements.
        QVERIFY(all_texts(a).endsWith(QStringLiteral("T=") + shown.mid(2, shown.indexOf(QLatin1Char(';')) - 2)));
    }

    void the_template_s_look_never_stops_the_scoring_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("line");   // the element's results line, its choice list as "L"
        QTest::addColumn<QString>("shown");  // the line with the answer in each place of its list
        const QString list = el(QStringLiteral("bwmu7ops0"), QStringLiteral("a&#39;bwmu4chice bwmu4chiceParis"));
        const QString menu = el(QStringLiteral("bwmu7ops0"), QStringLiteral("-bwmu4chiceredbwmu4chicegreen"));
        const QString paris = QStringLiteral("<b>") + typed(QStringLiteral("Paris")) + QStringLiteral("</b>");
        QTest::newRow("a field's line without its list") << 4 << "Paris" << "S=__score_0__;A=;" << "S=1.50;A=;";
        QTest::newRow("a field's list emptied, as a text area leaves it")
            << 4 << "Paris" << "S=__score_0__;A=<textarea><bwmu7ops0></bwmu7ops0></textarea>;"
            << "S=1.50;A=<textarea>" + paris + "</textarea>;";
        QTest::newRow("a field's list twice") << 4 << "Paris" << "S=__score_0__;A=" + list + ";B=" + list + ";"
                                              << "S=1.50;A=" + paris + ";B=" + paris + ";";
        QTest::newRow("a field's list twice, no answer") << 4 << "__bw_space__" << "S=__score_0__;A=" + list + ";B=" + list + ";"
                                                         << "S=0.00;A=__no_answer__;B=__no_answer__;";
        QTest::newRow("a menu's list twice") << 11 << "2" << "S=__score_0__;A=" + menu + ";B=" + menu + ";"
                                             << "S=1.50;A=<b>" + iso("green") + "</b>;B=<b>" + iso("green") + "</b>;";
    }
    // The results template is the author's to shape: a field's line may
    // leave its list of accepted answers out, hold it where no text is
    // read, or hold it twice. The marks come from the exam's own data
    // whatever the line, each place of the list shows the answer, and the
    // list's own separator never reaches the page.
    void the_template_s_look_never_stops_the_scoring()
    {
        QFETCH(int, kind);
        QFETCH(QString, answer);
        QFETCH(QString, line);
        QFETCH(QString, shown);
        screen s = one_element(kind, kind == 11 ? QStringLiteral("0,100,150") : QStringLiteral("0,0,150"),
                               kind == 11 ? QStringLiteral("-bwmu4chiceredbwmu4chicegreen")
                                          : QStringLiteral("a&#39;bwmu4chice bwmu4chiceParis"),
                               answer);
        // For a field, one_element() has by now built correct from the whole list, so replacing
        // the text changes what is shown and leaves the marking data as it was.
        s.text = line;
        s_individual_result a = attempt({s});
        bw_exam_calc calc(nullptr);
        calc.calc_result(false, a, user());
        QCOMPARE(all_texts(a), shown);
        QVERIFY(!a.final_result.get_string(QStringLiteral("total")).isEmpty());
        QVERIFY2(!log().contains(QStringLiteral("different sizes")), qPrintable(log()));
    }

    void stops_with_a_message_data()
    {
        QTest::addColumn<QString>("figures");
        QTest::addColumn<QString>("reported");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        const QString figures = QStringLiteral("[[100,0,0,") + no_limits + QStringLiteral("]]");
        QTest::newRow("no figures") << "" << "100,0,0" << "0" << "screen_max_min_list conversion failed at 0";
        QTest::newRow("three figures") << "[[100,0,0]]" << "100,0,0" << "0"
                                       << "screen_max_min_list conversion failed at 0";
        // Screen 1 is not shown in this row, yet its bad minimum stops the result: the whole list
        // is converted, not just the figures of the screens shown.
        QTest::newRow("bad min") << "[[100,0,0,100000,-999900],[100,x,0,1,1]]" << "100,0,0" << "0"
                                 << "screen_max_min_list conversion failed for min_score at 1";
        QTest::newRow("bad limit") << "[[100,0,0,100000,-9.5]]" << "100,0,0" << "0"
                                   << "screen_max_min_list conversion failed for min_limit at 0";
        // The inner brackets close one entry and open another, because the test adds the outer
        // pair. The report thus covers both screens and only the figures are short.
        QTest::newRow("missing figures for the screen") << figures << "100,0,0],[100,0,0" << "1"
                                                        << "Screen number beyond screen_max_min_list. screen "
                                                           "number: 1 screen_max_min_list size: 1";
        QTest::newRow("short reported scores") << figures << "100,0" << "0"
                                               << "Calculate result found fewer than three values in the "
                                                  "screen_scores entry for screen number 0: 100,0";
        // Splitting an empty text gives one empty entry, not none, so the calculation meets a
        // screen number it cannot convert instead of a list without screens.
        QTest::newRow("empty shown list") << figures << "100,0,0" << "" << "Screen number conversion failed: ";
        QTest::newRow("letters for a score") << figures << "100,0,abc" << "0"
                                             << "Calculate result could not convert this screen user score ";
    }
    void stops_with_a_message()
    {
        QFETCH(QString, figures);
        QFETCH(QString, reported);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        screen s = one_element(1, QStringLiteral("100,0"), QString(), QStringLiteral("1"));
        s_individual_result a = attempt({s, s});
        a.screen_number_list = shown;
        a.screens_info.set(QStringLiteral("g_screen_max_min_list"), figures);
        a.result.set(QStringLiteral("screen_scores"), QStringLiteral("[[") + reported + QStringLiteral("]]"));
        bw_exam_calc calc(nullptr);
        // A stopped calculation returns an empty id, leaves the total empty and the status at 1.
        // The bracket after the message in the log check makes sure the message ends there and
        // does not merely begin alike.
        QCOMPARE(calc.calc_result(false, a, user()), QString());
        QVERIFY2(log().contains(QStringLiteral("bwlogsep2bwlogsep") + message + QStringLiteral(" (")),
                 qPrintable(log()));
        QVERIFY(a.final_result.get_string(QStringLiteral("total")).isEmpty());
        QCOMPARE(a.internal_exam_status, 1);
    }

    void fixture_attempt_gives_its_result()
    {
        s_individual_result a = attempt(three_screens(), categories_and_rules(two_rules));
        bw_exam_calc calc(nullptr);
        QCOMPARE(calc.calc_result(false, a, user()), QStringLiteral("u1"));

        const QString categories =
            QStringLiteral("<category><cat_name>Geo</cat_name>\n<cat_text>About</cat_text>\n<cat_id>c1</cat_id>\n"
                           "<cat_score>10.60</cat_score>\n<cat_max>11.00</cat_max>\n<cat_min>0.00</cat_min>\n"
                           "<cat_percent>96.36</cat_percent>\n<cat_percent_int>9636</cat_percent_int>\n</category>");
        // The keys stand in the order of the record, because the whole text is compared; a new,
        // missing or moved key fails the test. The total is 3.00 + 10.00 + 0.60: the scaled screen
        // counts with 10.00 and the disputed one with its reported 0.60, not the marked 0.50. The
        // 3 in the warning counts screens from one, while failed_screen_list counts from zero.
        const QList<QPair<QString, QString>> keys{
            {"warning", "__screen_score_mismatch__ 3 - Title2\n"},
            {"total", "13.60"}, {"max", "14.00"}, {"min", "0.00"},
            {"percent_str", "97.14"}, {"percent_int", "9714"}, {"categories", categories},
            {"verifier_id", ""}, {"user_display_name", "Ann Lee"}, {"verifier_username", ""},
            {"verifier_first_name", ""}, {"verifier_last_name", ""}, {"verification_explanation", ""},
            {"verification_form_of_id", ""}, {"verification_needed", "0"}, {"external_approval", "0"},
            {"external_response", ""}, {"screen_number_list", "0,1,2"}, {"try_again_screen_number_list", ""},
            {"failed_screen_list", "2"}, {"uid", "u1"}, {"ruid", "r-fixed"}, {"cid", "content-1"},
            {"content_version", "4"}, {"screen_scores", "[[300,0,300],[1000,0,1000],[100,0,60]]"},
            {"screen_times", "65400,1000,59999"}, {"t_record", "t"},
            {"palist", ""}, {"qalist", "[[1,1],[paris],[2]]"},
            {"pass_level", "2"}, {"pass", "1"}, {"result_description", "Passed well"},
            {"custom_result_note", "Goodbwsep62markerCategory short"},
            {"start_time", "20260101120000"}, {"end_time", "20260101121000"}};
        QString expected;
        for (const auto &key : keys)
            expected += el(key.first, key.second) + QLatin1Char('\n');
        QCOMPARE(a.final_result.text, expected);
        QCOMPARE(a.internal_exam_status, 3);
        QCOMPARE(a.failed_screen_list, QStringLiteral("2"));

        // Full marks scaled stay full marks, so the scaled screen passes.
        QVERIFY(a.results_text_passed.startsWith(QStringLiteral("<a onclick=\"go(0); return false;\">Title0</a>S0 ")));
        QVERIFY2(a.results_text_passed.contains(
                     QStringLiteral("S1 <b>") + typed(QStringLiteral("paris"))
                         + QStringLiteral("</b> 2.90 [__scaled_to__ <b>10.00</b>] __scaled_to__ 10.00|")),
                 qPrintable(a.results_text_passed));
        QVERIFY2(a.results_text_passed.contains(QStringLiteral(
                     "S0 __selected__ __true_selected__ 2.00/2.00 [\r<i>Well done</i>] 3.00 "
                     "1 __minutes__, 5 __seconds__ 0|")),
                 qPrintable(a.results_text_passed));
        QCOMPARE(a.results_text_failed,
                 QStringLiteral("<a onclick=\"go(2); return false;\">Title2</a>S2 <b>") + iso(QStringLiteral("green"))
                     + QStringLiteral("</b> [\r<i>Check the colour</i>] __limited_to__ 0.80|"));
    }

    void try_again_is_granted_once()
    {
        const QString rules = el(QStringLiteral("rule_list"), QStringLiteral("r3"))
                              + rule(QStringLiteral("r3"), QStringLiteral("<cat>0</cat><comp>0</comp><num>99</num>"
                                                                          "<try_again>1</try_again>"));
        s_individual_result a = attempt(three_screens(), categories_and_rules(rules));
        a.pause_info = bw_string(QStringLiteral("<p>1</p>"));
        bw_exam_calc calc(nullptr);
        calc.calc_result(false, a, user());
        QCOMPARE(a.internal_exam_status, 2);
        // The kept copy has no start_time and no pause_info, so the two records are compared only
        // up to start_time. The position is taken from final_result and cuts both texts at the
        // same place.
        QCOMPARE(a.try_again_original_final_result.text.left(a.final_result.text.indexOf(QStringLiteral("<start_time>"))),
                 a.final_result.text.left(a.final_result.text.indexOf(QStringLiteral("<start_time>"))));
        QVERIFY(!a.try_again_original_final_result.text.contains(QStringLiteral("<start_time>")));
        QVERIFY(!a.try_again_original_final_result.text.contains(QStringLiteral("<pause_info>")));
        QVERIFY(a.final_result.text.endsWith(QStringLiteral("<pause_info><p>1</p></pause_info>\n")));
        QCOMPARE(a.try_again_original_result.text, a.result.text);
        QCOMPARE(a.try_again_original_results_text_passed, a.results_text_passed);
        QCOMPARE(a.try_again_original_results_text_failed, a.results_text_failed);
        QCOMPARE(a.try_again_original_failed_screen_list, QStringLiteral("2"));

        // The same attempt is calculated again and the rule still holds, but the status is now 3:
        // the first call left its trace in the attempt, so a test that wants status 2 needs a
        // fresh one.
        calc.calc_result(false, a, user());
        QCOMPARE(a.internal_exam_status, 3);
    }

    void feedback_rules_data()
    {
        QTest::addColumn<QString>("criteria");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("confidence");
        QTest::addColumn<QString>("expected");
        // A null string, not an empty one: the test sets up a confidence rating only when the
        // value is not null.
        const QString none;
        QTest::newRow("no rules") << "" << "1" << none << "";
        QTest::newRow("equals max") << "0bw8t0bw8t0bw8t0bw8tbw8tA" << "1" << none << "\r<i>A</i>";
        QTest::newRow("not max") << "0bw8t0bw8t0bw8t0bw8tbw8tA" << "0" << none << "";
        // Comparison 4 takes its bounds in either order and includes them: the score 100 lies
        // within 300 and 100. In the next row 300 lies outside 250 and 150.
        QTest::newRow("between marks either way") << "4bw8t0bw8t300bw8t100bw8tbw8tB" << "0" << none << "\r<i>B</i>";
        QTest::newRow("between misses") << "4bw8t0bw8t250bw8t150bw8tbw8tB" << "1" << none << "";
        QTest::newRow("unknown condition") << "5bw8t0bw8t0bw8t0bw8tbw8tC" << "1" << none << "";
        // A 2 in the second field shows the text whatever the score, so the comparison 9 does no
        // harm. The texts follow the order of the rules.
        QTest::newRow("always twice") << "9bw8t2bw8tbw8tbw8tbw8tDbwfb779bw8t2bw8tbw8tbw8tbw8tE" << "1" << none
                                      << "\r<i>D</i>\r<i>E</i>";
        // A 3 in the second field marks a last resort. It stands first in both rows, so it can be
        // settled only after the rules behind it: here comparison 5 matches nothing and L is
        // shown, in the next row A is shown and L is dropped.
        QTest::newRow("last resort when nothing else") << "3bw8t3bw8t0bw8t0bw8tbw8tLbwfb775bw8t0bw8t0bw8t0bw8tbw8tX"
                                                       << "1" << none << "\r<i>L</i>";
        QTest::newRow("last resort not needed") << "3bw8t3bw8t0bw8t0bw8tbw8tLbwfb770bw8t0bw8t0bw8t0bw8tbw8tA"
                                                << "1" << none << "\r<i>A</i>";
        // A 1 in the second field makes the rule look at the element named in the fifth, here b0
        // with the 100 of an unselected button. A name not on the screen, as in the next row,
        // shows nothing.
        QTest::newRow("watched element at its minimum") << "2bw8t1bw8t0bw8t0bw8tb0bw8tW" << "0" << none << "\r<i>W</i>";
        QTest::newRow("watched element missing") << "2bw8t1bw8t0bw8t0bw8tzzbw8tW" << "0" << none << "";
        QTest::newRow("bad condition") << "xbw8t2bw8t0bw8t0bw8tbw8tA" << "1" << none << "";
        QTest::newRow("not rated") << "" << "1" << "-1" << "<c>__not_rated__</c>";
        QTest::newRow("rated") << "2bw8t2bw8t0bw8t0bw8tbw8tA" << "1" << "3" << "\r<i>A</i><c>3</c>";
        QTest::newRow("a rating that is markup") << "" << "1" << "<img src=x onerror=run()>"
                                                 << QStringLiteral("<c>\u2068&lt;img src=x onerror=run()&gt;\u2069</c>");
    }
    void feedback_rules()
    {
        QFETCH(QString, criteria);
        QFETCH(QString, answer);
        QFETCH(QString, confidence);
        QFETCH(QString, expected);
        screen s = one_element(1, QStringLiteral("300,100"), QString(), answer);
        // The figures repeat the marks, 300 and 100, so that a selected button is exactly at the
        // screen's maximum and an unselected one at its minimum.
        s.figures = QStringLiteral("300,100,0,") + no_limits;
        s.names = QStringLiteral("b0");
        s.feedback = criteria;
        s.text = QStringLiteral("F=[__all_feedback_text__]");
        s_individual_result a = attempt({s}, QStringLiteral("<confidence_template><c>__confidence_rating__</c>"
                                                            "</confidence_template>"));
        if (!confidence.isNull()) {
            a.screens_info.set(QStringLiteral("options_and_buttons"),
                               QStringLiteral("<show_confidence_menu>1</show_confidence_menu>"));
            a.result.set(QStringLiteral("screen_confidence"), confidence);
        }
        bw_exam_calc calc(nullptr);
        calc.calc_result(false, a, user());
        QCOMPARE(all_texts(a), QStringLiteral("F=[") + expected + QLatin1Char(']'));
    }

    void limits_and_scaling_data()
    {
        QTest::addColumn<QString>("marks");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("figures");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("passed");
        // 2.50 of 3.00 scaled to 10.00 is 250 * 1000 / 300, about 833, shown as 8.33. That is
        // short of the full 10.00, so the screen fails.
        QTest::newRow("scaled") << "250,0" << "1" << "300,0,2,1000,-999900"
                                << "[3.00|0.00|2.50|__scaled_to__ <b>8.33</b>|__scaled_to__|10.00||]" << false;
        QTest::newRow("scaled from nothing") << "250,0" << "0" << "300,0,2,1000,-999900"
                                             << "[3.00|0.00|0.00||__scaled_to__|10.00||]" << false;
        // The mark 5.00 is above the screen's maximum and is cut to 3.00. The limit of 10.00 lies
        // above that maximum, so it changes nothing and no advice is given.
        QTest::newRow("capped at the maximum") << "500,0" << "1" << "300,0,1,1000,-999900"
                                               << "[3.00|0.00|5.00|__limited_to__ <b>3.00</b>||||]" << true;
        // Here the limit 2.00 is below the maximum 3.00. The score is cut to it, and the screen
        // passes although 2.00 is not the full maximum.
        QTest::newRow("maximum limited") << "300,0" << "1" << "300,0,1,200,-999900"
                                         << "[3.00|0.00|3.00|__limited_to__ <b>2.00</b>|__limited_to__|2.00||]"
                                         << true;
        // The lower limit -2.00 is above the minimum -5.00, so the score is raised to it and the
        // minimum gets its own advice. The score is still under the maximum of 0, so the screen
        // fails.
        QTest::newRow("minimum raised") << "0,-500" << "0" << "0,-500,0,100000,-200"
                                        << "[0.00|-5.00|-5.00|__limited_to__ <b>-2.00</b>|||__limited_to__|-2.00]"
                                        << false;
        // A lower limit below the minimum has no effect: the score of -5.00 is under -3.00 and yet
        // is not raised, and no advice is shown.
        QTest::newRow("minimum limit below the minimum") << "0,-500" << "0" << "0,-100,0,100000,-300"
                                                         << "[0.00|-1.00|-5.00|||||]" << false;
    }
    void limits_and_scaling()
    {
        QFETCH(QString, marks);
        QFETCH(QString, answer);
        QFETCH(QString, figures);
        QFETCH(QString, text);
        QFETCH(bool, passed);
        screen s = one_element(1, marks, QString(), answer);
        s.figures = figures;
        s.text = QStringLiteral("[__screen_max__|__screen_min__|__screen_score__|__adjusted_screen_score__|"
                                "__score_advice__|__score_key_figure__|__min_advice__|__min_key_figure__]");
        s_individual_result a = attempt({s});
        bw_exam_calc calc(nullptr);
        calc.calc_result(false, a, user());
        QCOMPARE(passed ? a.results_text_passed : a.results_text_failed, text);
    }

    void time_text_data()
    {
        QTest::addColumn<QString>("times");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("expected");
        // Times are in milliseconds and only whole seconds count: 59999 gives 59 seconds, not a
        // full minute.
        QTest::newRow("short of a minute") << "59999" << "0" << "0 __minutes__, 59 __seconds__";
        QTest::newRow("two minutes") << "125400" << "0" << "2 __minutes__, 5 __seconds__";
        // Shown as the page sent it, as text apart from what follows it.
        QTest::newRow("not a number") << "1.5s" << "0" << QStringLiteral("\u20681.5s\u2069");
        QTest::newRow("markup") << "<img src=x onerror=run()>" << "0" << QStringLiteral("\u2068&lt;img src=x onerror=run()&gt;\u2069");
        // The underscores are written as entities so that the translation of markers cannot take
        // the value for one of its own.
        QTest::newRow("a marker") << "__no_answer__" << "0" << QStringLiteral("\u2068&#95;&#95;no&#95;answer&#95;&#95;\u2069");
        QTest::newRow("missing") << "5" << "1" << "-";
    }
    void time_text()
    {
        QFETCH(QString, times);
        QFETCH(QString, shown);
        QFETCH(QString, expected);
        screen s = one_element(1, QStringLiteral("100,0"), QString(), QStringLiteral("1"));
        s.text = QStringLiteral("T=__screen_time_number__");
        s_individual_result a = attempt({s, s});
        a.screen_number_list = shown;
        a.result.set(QStringLiteral("screen_times"), times);
        bw_exam_calc calc(nullptr);
        calc.calc_result(false, a, user());
        QCOMPARE(all_texts(a), QStringLiteral("T=") + expected);
    }

    void select_screens_data()
    {
        QTest::addColumn<QString>("info");
        QTest::addColumn<QList<int>>("draws");  // random values; -1 stands for the top value
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("logged");
        // The value that draws index idx from a list of n.
        auto at = [](int idx, int n) { return idx * (2147483647 / n); };
        // The second category has cat_type 1 and is left out of the drawing, so its screen 4 turns
        // up in none of the rows that use this list, in spite of its cat_force.
        const QString cats_forced = el(QStringLiteral("screen_cats"),
                                       QStringLiteral("<cat><cat_force>2</cat_force><s_list>1,2,3</s_list></cat>"
                                                      "<cat><cat_type>1</cat_type><cat_force>1</cat_force>"
                                                      "<s_list>4</s_list></cat>"));
        // The empty entry between 100 and 1000 is dropped. 9 comes before 10, while 1000 stays
        // ahead of 101. The first and last screens frame the list and take no part in its
        // ordering, so 5 stays in front and 2 at the end.
        QTest::newRow("every normal screen in numeric order")
            << "<display_first_screens>5</display_first_screens><display_last_screens>2</display_last_screens>"
               "<normal_screens>10,9,100,,1000,101</normal_screens>"
            << QList<int>{} << "5,9,10,100,1000,101,2" << "";
        QTest::newRow("no normal screens") << "<display_first_screens>1</display_first_screens>"
                                              "<display_last_screens>2</display_last_screens>"
                                           << QList<int>{} << "1,2" << "";
        QTest::newRow("selection type 2 takes all") << "<screen_selection_type>2</screen_selection_type>"
                                                       "<normal_screens>3,1</normal_screens>"
                                                    << QList<int>{} << "1,3" << "";
        QTest::newRow("drawing none") << "<screen_selection_type>1</screen_selection_type>"
                                         "<normal_screens>3,1</normal_screens><non_category_screens>3"
                                         "</non_category_screens>"
                                      << QList<int>{} << "" << "";
        // Two draws of 0 take 1 and then 2, as a drawn screen leaves its category's list. One
        // place is then left of the three wanted, and the last draw falls on 8.
        QTest::newRow("forced first, then the rest")
            << "<screen_selection_type>1</screen_selection_type><random_select_number>3</random_select_number>"
               "<non_category_screens>7,8</non_category_screens>" + cats_forced
            << QList<int>{0, 0, at(1, 2)} << "1,2,8" << "";
        // The draw lands on position 3 in a list of three, whose last position is 2. A forced draw
        // is moved back to the last entry, so the category still gets its screen.
        QTest::newRow("bad forced draw corrected")
            << "<screen_selection_type>1</screen_selection_type><random_select_number>1</random_select_number>"
               "<non_category_screens>7</non_category_screens>" + cats_forced
            << QList<int>{-1} << "3"
            << "Screen force allocation selected a screen outside the range of available screens: 1 2 3 "
               "Position: 3. Problem corrected.";
        // Outside the forced part a bad draw is not moved: it uses up one of the two places and
        // only 5 is drawn, so the exam comes out one screen shorter.
        QTest::newRow("bad rest draw ends its pass")
            << "<screen_selection_type>1</screen_selection_type><random_select_number>2</random_select_number>"
               "<non_category_screens>5,6,7</non_category_screens>"
            << QList<int>{-1, 0} << "5"
            << "Screen force allocation selected a screen outside the range of available screens in selecting "
               "rest. Position: 3";
        QTest::newRow("drawn once from two categories")
            << "<screen_selection_type>1</screen_selection_type><random_select_number>5</random_select_number>"
               "<screen_cats><cat><cat_force>2</cat_force><s_list>1,2</s_list></cat><cat><cat_force>1</cat_force>"
               "<s_list>2</s_list></cat></screen_cats>"
            << QList<int>{at(1, 2), 0} << "1,2" << "";
        // Only the middle is shuffled: 0 and 9 keep their places. The first draw is out of range,
        // is logged and tried again; then 3, 1 and 2 are taken from the shrinking list.
        QTest::newRow("shuffled middle") << "<random_order>1</random_order><display_first_screens>0"
                                            "</display_first_screens><display_last_screens>9</display_last_screens>"
                                            "<normal_screens>1,2,3</normal_screens>"
                                         << QList<int>{-1, at(2, 3), 0, 0} << "0,3,1,2,9"
                                         << "Screen force allocation selected a screen outside the range of "
                                            "available screens. Position: 3";
        const QString drawing = QStringLiteral("<screen_selection_type>1</screen_selection_type>");
        // The drawing ends when the lists are empty. Screen 3, left over by the forced draws, goes
        // back among the rest and can still be taken.
        QTest::newRow("more wanted than there are")
            << drawing + "<random_select_number>10</random_select_number><non_category_screens>8,7"
                         "</non_category_screens>" + cats_forced
            << QList<int>{} << "1,2,3,7,8" << "";
        QTest::newRow("force 0 takes none first")
            << drawing + "<random_select_number>1</random_select_number><non_category_screens>5</non_category_screens>"
                         "<screen_cats><cat><cat_force>0</cat_force><s_list>1</s_list></cat></screen_cats>"
            << QList<int>{} << "5" << "";
        // The number wanted also bounds the forced draws: the category asks for three screens, but
        // after one the exam is full.
        QTest::newRow("forced draws stop inside a category")
            << drawing + "<random_select_number>1</random_select_number><non_category_screens>5</non_category_screens>"
                         "<screen_cats><cat><cat_force>3</cat_force><s_list>1,2,3</s_list></cat></screen_cats>"
            << QList<int>{} << "1" << "";
        QTest::newRow("negative number draws nothing")
            << drawing + "<random_select_number>-2</random_select_number><normal_screens>3,1</normal_screens>"
                         "<non_category_screens>3</non_category_screens>"
            << QList<int>{} << "" << "";
        // 99 empty categories put the one with screen 1 at place 100 and the one with screen 2 at
        // place 101. Five screens are wanted, so 2 is missing only because categories after the
        // hundredth are not used.
        QString many = QStringLiteral("<cat><cat_type>1</cat_type></cat>").repeated(99);
        many += QStringLiteral("<cat><s_list>1</s_list></cat><cat><s_list>2</s_list></cat>");
        QTest::newRow("only the first hundred categories")
            << drawing + "<random_select_number>5</random_select_number>" + el(QStringLiteral("screen_cats"), many)
            << QList<int>{} << "1" << "";
        // Eleven bad draws in a row, then a value that would pick the first entry. By then the
        // shuffle has given up, and the middle of the exam stays empty with only the last screen
        // left.
        QList<int> failing;
        for (int i = 0; i < 11; ++i)
            failing << -1;
        QTest::newRow("shuffle gives up") << "<random_order>1</random_order><normal_screens>1,2,3</normal_screens>"
                                            "<display_last_screens>9</display_last_screens>"
                                          << (failing << 0) << "9" << "";
    }
    void select_screens()
    {
        QFETCH(QString, info);
        QFETCH(QList<int>, draws);
        QFETCH(QString, expected);
        QFETCH(QString, logged);
        s_individual_result a;
        a.screens_info = bw_string(el(QStringLiteral("options_and_buttons"), info));
        bw_exam_calc calc(nullptr);
        int count = 0;
        // Replaces the random source with the row's values in turn. -1 becomes the top value,
        // which lands just past the end of a list. Once the values run out it returns 0, the first
        // entry, so a row without draws still has a fixed result.
        calc.random_value = [&draws, &count]() -> qint32 {
            const int value = count < draws.size() ? draws.at(count) : 0;
            ++count;
            return value < 0 ? 2147483647 : value;
        };
        calc.select_screens(a);
        QCOMPARE(a.screen_number_list, expected);
        if (!logged.isEmpty())
            QVERIFY2(log().contains(QStringLiteral("bwlogsep2bwlogsep") + logged + QStringLiteral(" (")), qPrintable(log()));
    }

    void pass_rules_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("note");
        QTest::addColumn<int>("status");
        // The attempt scores 0.60 of 1.00: 60.00 percent, for the exam and for c1.
        auto r = [](const QString &id, const QString &fields) { return el(id, fields); };
        const QString list = QStringLiteral("<rule_list>r1,r2</rule_list>");
        QTest::newRow("no rules") << "" << "1" << "" << 3;
        QTest::newRow("a later level wins") << list + r("r1", "<cat>0</cat><comp>3</comp><num>50</num><level>3</level>")
                                                   + r("r2", "<cat>0</cat><comp>2</comp><num>10</num><level>2</level>")
                                            << "2" << "" << 3;
        QTest::newRow("level 0 keeps the level") << list + r("r1", "<cat>0</cat><comp>4</comp><num>60</num><text>A</text>")
                                                 << "1" << "A" << 3;
        QTest::newRow("notes in order") << list + r("r1", "<cat>0</cat><comp>4</comp><num>60</num><text>A</text>")
                                                + r("r2", "<cat>c1</cat><comp>5</comp><num>1</num><text>B</text>")
                                        << "1" << "Abwsep62markerB" << 3;
        // Rule 4 does not exist, and the list ends there: rule 7 would hold, since 60 is above 0,
        // and would set level 5.
        QTest::newRow("a missing rule stops") << "<rule_list>4,,7</rule_list>"
                                                 + r("7", "<cat>0</cat><comp>3</comp><num>0</num><level>5</level>")
                                              << "1" << "" << 3;
        // num is in whole marks while scores are kept in hundredths: 0.60 is below 1, so the rule
        // holds. Comparing the raw 60 with 1 would not.
        QTest::newRow("score in whole marks") << list + r("r1", "<cat>0</cat><rule_type>1</rule_type><comp>0</comp>"
                                                                "<num>1</num><level>4</level>")
                                              << "4" << "" << 3;
        // A missing comp is not read as 0: "below 99" would hold for 60 percent and would set
        // level 4.
        QTest::newRow("no comparison") << list + r("r1", "<cat>0</cat><num>99</num><level>4</level>") << "1" << "" << 3;
        QTest::newRow("unknown category") << list + r("r1", "<cat>zz</cat><comp>3</comp><level>4</level>")
                                          << "1" << "" << 3;
        QTest::newRow("category percentage") << list + r("r1", "<cat>c1</cat><comp>4</comp><num>60</num><level>6</level>")
                                             << "6" << "" << 3;
        // try_again 1 grants another try and a later 2 takes it back, so the exam ends with status
        // 3. A later 0, in the next row, leaves the grant standing and gives status 2.
        QTest::newRow("second try withdrawn") << list + r("r1", "<cat>0</cat><comp>3</comp><try_again>1</try_again>")
                                                     + r("r2", "<cat>0</cat><comp>3</comp><try_again>2</try_again>")
                                              << "1" << "" << 3;
        QTest::newRow("second try stands") << list + r("r1", "<cat>0</cat><comp>3</comp><try_again>1</try_again>")
                                                  + r("r2", "<cat>0</cat><comp>3</comp><try_again>0</try_again>")
                                           << "1" << "" << 2;
    }
    void pass_rules()
    {
        QFETCH(QString, rules);
        QFETCH(QString, level);
        QFETCH(QString, note);
        QFETCH(int, status);
        screen s = one_element(1, QStringLiteral("100,0"), QString(), QStringLiteral("1"));
        // The answer earns 1.00, but the rules see the reported 60, as percentages are taken from
        // the reported scores.
        s.reported = QStringLiteral("100,0,60");
        s_individual_result a = attempt({s}, el(QStringLiteral("screen_cats"),
                                                QStringLiteral("<cat><cat_id>c1</cat_id><s_list>0</s_list></cat>"))
                                                 + el(QStringLiteral("pass_rules"), rules));
        bw_exam_calc calc(nullptr);
        calc.calc_result(false, a, user());
        QCOMPARE(a.final_result.get_string(QStringLiteral("pass_level")), level);
        QCOMPARE(a.final_result.get_string(QStringLiteral("custom_result_note")), note);
        QCOMPARE(a.internal_exam_status, status);
    }

    void proxy_and_time_out_change_the_record()
    {
        screen s = one_element(1, QStringLiteral("100,0"), QString(), QStringLiteral("1"));
        s_individual_result a = attempt({s});
        a.proxy_selected = true;
        a.proxy_bwid = QStringLiteral("p7");
        a.completer = QStringLiteral("Tutor");
        a.end_time = 0;
        bw_exam_calc calc(nullptr);
        // The true argument reports a time-out. The id that comes back is the proxy's, and it is
        // also the uid in the record. The end time stays 0: calculating does not fill it in, so it
        // has to be set beforehand.
        QCOMPARE(calc.calc_result(true, a, user()), QStringLiteral("p7"));
        QVERIFY(a.final_result.text.contains(QStringLiteral("<completer>Tutor</completer>\n<uid>p7</uid>\n")));
        QCOMPARE(a.final_result.get_string(QStringLiteral("timed_out")), QStringLiteral("1"));
        QCOMPARE(a.end_time, Q_INT64_C(0));
        QCOMPARE(a.final_result.get_string(QStringLiteral("end_time")), QStringLiteral("0"));
    }

    void screens_without_answers_are_skipped_data()
    {
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<QString>("max");
        // A screen whose single element is of kind 0 is left out of the sums, so only the other
        // screen's 1.00 remains. With two such elements the screen does count, with its reported
        // maximum of 100, which makes 2.00.
        QTest::newRow("one undefined element") << "0" << "1.00";
        QTest::newRow("two undefined elements") << "0,0" << "2.00";
    }
    void screens_without_answers_are_skipped()
    {
        QFETCH(QString, kinds);
        QFETCH(QString, max);
        screen counted = one_element(1, QStringLiteral("100,0"), QString(), QStringLiteral("1"));
        screen other = counted;
        other.kinds = kinds;
        other.marks = kinds == QLatin1String("0") ? QStringList{QString()} : QStringList{QString(), QString()};
        other.names = kinds == QLatin1String("0") ? QStringLiteral("x") : QStringLiteral("x,y");
        other.answers = kinds == QLatin1String("0") ? QString() : QStringLiteral(",");
        s_individual_result a = attempt({counted, other});
        bw_exam_calc calc(nullptr);
        calc.calc_result(false, a, user());
        QCOMPARE(a.final_result.get_string(QStringLiteral("max")), max);
    }

    void mismatch_without_a_link_has_an_empty_title()
    {
        screen s = one_element(1, QStringLiteral("100,0"), QString(), QStringLiteral("1"));
        // The answer earns 1.00 against a reported 0, which raises the warning. The text closes a
        // link but never opens one, so no title is found, and the warning still keeps its number
        // and dash.
        s.text = QStringLiteral("a screen text without its link</a> here");
        s_individual_result a = attempt({s});
        bw_exam_calc calc(nullptr);
        calc.calc_result(false, a, user());
        QCOMPARE(a.final_result.get_string(QStringLiteral("warning")),
                 QStringLiteral("__screen_score_mismatch__ 1 - \n"));
    }

    // The title comes out of the screen's markup as the text it shows, its
    // tags gone, escaped once as run data keeps text.
    void mismatch_title_is_text()
    {
        screen s = one_element(1, QStringLiteral("100,0"), QString(), QStringLiteral("1"));
        // The entities have to be read before the escaping, or their ampersands would be escaped a
        // second time. The slash and the underscores come back as plain characters.
        s.text = QStringLiteral("<a onclick=\"go(0); return false;\"><bdi>&lt;b&gt; &amp; &#95;&#95;no&#95;answer&#95;&#95; "
                                "a&#47;b</bdi></a> rest");
        s_individual_result a = attempt({s});
        bw_exam_calc calc(nullptr);
        calc.calc_result(false, a, user());
        QCOMPARE(a.final_result.get_string(QStringLiteral("warning")),
                 QStringLiteral("__screen_score_mismatch__ 1 - &lt;b&gt; &amp; __no_answer__ a/b\n"));
    }

    void preparation_texts_take_their_answers()
    {
        screen s = one_element(1, QStringLiteral("100,0"), QString(), QStringLiteral("1"));
        // Two preparation screens, the first with a field and a menu, the second with a field;
        // bwsrn86marker parts their kinds and bw812screen their texts. Each screen numbers its
        // elements from 0 again.
        s_individual_result a = attempt({s}, el(QStringLiteral("g_pre_screen_types_list"),
                                                QStringLiteral("4,11bwsrn86marker4"))
                                                 + el(QStringLiteral("results_pre_test_text"),
                                                      QStringLiteral("P0 <bwmu7ops0>x</bwmu7ops0> "
                                                                     "<bwmu7ops1>-bwmu4chicered</bwmu7ops1>|"
                                                                     "bw812screenP1 <bwmu7ops0></bwmu7ops0>|")));
        // Only the first preparation screen's answers were posted.
        a.result.set(QStringLiteral("palist"), QStringLiteral("[[__bw_space__a<b>__bw_space__,1]]"));
        bw_exam_calc calc(nullptr);
        calc.calc_result(false, a, user());
        QCOMPARE(a.results_text_preparation, QStringLiteral("P0 ") + typed(QStringLiteral("a&lt;b&gt;")) + QLatin1Char(' ')
                                                 + iso(QStringLiteral("red")) + QStringLiteral("|P1 __no_answer__|"));
    }

    void translate_puts_words_in_order()
    {
        s_individual_result a;
        // The word for selected is itself a marker. Since no_answer is put in after it, both
        // places end up as none; in the opposite order the marker would be left in the text.
        a.screens_info = bw_string(QStringLiteral("<ob_results_text><selected_bold>__no_answer__</selected_bold>"
                                                  "<no_answer>none</no_answer><minutes>min</minutes>"
                                                  "</ob_results_text>"));
        QString text = QStringLiteral("__selected__ __selected__ __Selected__ __minutes__ __seconds__");
        bw_exam_calc calc(nullptr);
        calc.translate_text(text, a);
        QCOMPARE(text, QStringLiteral("none none __Selected__ min "));
        // A word is text wherever the results text goes: its markup shows as written.
        a.screens_info = bw_string(QStringLiteral("<ob_results_text><no_answer>a</b><img src=x onerror=run()>'\"</no_answer>"
                                                  "</ob_results_text>"));
        text = QStringLiteral("<i>__no_answer__</i>");
        calc.translate_text(text, a);
        QCOMPARE(text, QStringLiteral("<i>a&lt;/b&gt;&lt;img src=x onerror=run()&gt;&#39;&quot;</i>"));
    }

    void database_record_layout()
    {
        s_individual_result a;
        a.content_record = bw_string(QStringLiteral("<bwid>c9</bwid>"));
        // 3600000 and 61000 milliseconds make 3661 seconds. The empty and unreadable entries add
        // nothing and 999 is too little for another second, so the duration is 1:1:1, written
        // without leading zeros.
        a.final_result = bw_string(QStringLiteral("<percent_int>5000</percent_int><percent_str>50.00</percent_str>"
                                                  "<pass_level>1</pass_level><total>1.00</total><max>2.00</max>"
                                                  "<min>0.00</min><categories>k</categories>"
                                                  "<content_version>3</content_version>"
                                                  "<screen_times>3600000,61000,,x,-5,999</screen_times>"));
        a.result = bw_string(QStringLiteral("<screen_confidence>3,-1</screen_confidence>"
                                            "<force_finish_data>ff</force_finish_data>"));
        a.screens_info = bw_string(QStringLiteral("<ob_results_text><selected_bold>YES</selected_bold>"
                                                  "</ob_results_text>"));
        // The marker is translated when the record is made, so the packed text holds YES. The
        // verifier's name set below appears in neither the headline data nor the packed part.
        a.results_text_passed = QStringLiteral("__selected__");
        a.verifier_first_name = QStringLiteral("Vic");
        a.ruid = QStringLiteral("r-1");
        a.start_time = 20260101120000;
        a.finish_type = 3;
        a.agent = 2;
        bw_exam_calc calc(nullptr);
        const QString record = calc.prepare_for_database(a);
        const QString head = QStringLiteral(
            "<result><headline_data>\n<cid>c9</cid>\n<percent_int>5000</percent_int>\n<percent_str>50.00</percent_str>\n"
            "<pass_level>1</pass_level>\n<custom_result_note></custom_result_note>\n<total>1.00</total>\n"
            "<max>2.00</max>\n<min>0.00</min>\n<screen_confidence>3,-1</screen_confidence>\n"
            "<content_version>3</content_version>\n<categories>k</categories>\n<ruid>r-1</ruid>\n"
            "<start_time>20260101120000</start_time>\n<end_time>0</end_time>\n<finish_type>3</finish_type>\n"
            "<ip_address></ip_address>\n<duration>1:1:1</duration>\n<force_finish>ff</force_finish>\n"
            "<timed_out>1</timed_out>\n\n</headline_data>\n<bw_compressed>");
        QVERIFY2(record.startsWith(head), qPrintable(record));
        QVERIFY(record.endsWith(QStringLiteral("</bw_compressed></result>\n")));
        // 26 is the length of the two closing tags and the line break, so what remains is the
        // packed text alone: base64 over qCompress() data of UTF-8 text, undone here step by step.
        const QString packed = record.mid(head.length(), record.length() - head.length() - 26);
        const QString body = QString::fromUtf8(qUncompress(QByteArray::fromBase64(packed.toLatin1())));
        const QString expected =
            QStringLiteral("<content_record><bwid>c9</bwid></content_record><result>") + a.result.text
            + QStringLiteral("</result><final_result>") + a.final_result.text
            + QStringLiteral("</final_result><try_again_original_final_result></try_again_original_final_result>"
                             "<try_again_original_result></try_again_original_result>"
                             "<results_text_preparation></results_text_preparation>"
                             "<results_text_passed>YES</results_text_passed><results_text_failed></results_text_failed>"
                             "<screen_number_list></screen_number_list><user_display_name></user_display_name>"
                             "<ruid>r-1</ruid><ip_address></ip_address><agent>2</agent><platform>0</platform>"
                             "<failed_screen_list></failed_screen_list><start_time>20260101120000</start_time>"
                             "<end_time>0</end_time>");
        QCOMPARE(body, expected);
    }

    void log_line_has_twenty_columns_data()
    {
        QTest::addColumn<bool>("proxy");
        QTest::addColumn<QString>("expected");
        // Each of the twenty columns is followed by a tab, the last one included. The final three
        // are for the user behind a proxy and stay empty in this row.
        QTest::newRow("own") << false
                             << "Exam\tF\tL\tU\tA\t2026-01-01 12:00\t\t1.00\t0.00\t2.00\t50.00\tWell\tVi\tCk\tvu\tex\tid\t\t\t\t\n";
        // With a proxy, the second to fifth columns name the proxy, and the user's first name,
        // last name and username move to the end; the user's account A is not written.
        QTest::newRow("proxy") << true
                               << "Exam\tPf\tPl\tPu\tPa\t2026-01-01 12:00\t\t1.00\t0.00\t2.00\t50.00\tWell\tVi\tCk\tvu\tex\tid\tF\tL\tU\t\n";
    }
    void log_line_has_twenty_columns()
    {
        QFETCH(bool, proxy);
        QFETCH(QString, expected);
        s_individual_result a;
        a.content_record = bw_string(QStringLiteral("<name>Exam</name>"));
        a.final_result = bw_string(QStringLiteral("<total>1.00</total><min>0.00</min><max>2.00</max>"
                                                  "<percent_str>50.00</percent_str><pass_level>2</pass_level>"));
        a.screens_info = bw_string(QStringLiteral("<pass_category><level_2><result_description>Well"
                                                  "</result_description></level_2></pass_category>"));
        a.start_time = 20260101120000;
        a.verifier_first_name = QStringLiteral("Vi");
        a.verifier_last_name = QStringLiteral("Ck");
        a.verifier_username = QStringLiteral("vu");
        a.verification_explanation = QStringLiteral("ex");
        a.verification_form_of_id = QStringLiteral("id");
        a.proxy_selected = proxy;
        a.proxy_first_name = QStringLiteral("Pf");
        a.proxy_last_name = QStringLiteral("Pl");
        a.proxy_username = QStringLiteral("Pu");
        a.proxy_account = QStringLiteral("Pa");
        bw_exam_calc calc(nullptr);
        const QString line = calc.prepare_for_logging(a, QStringLiteral("F"), QStringLiteral("L"), QStringLiteral("U"),
                                                      QStringLiteral("A"), QStringLiteral("yyyy-MM-dd hh:mm"));
        QCOMPARE(line, expected);
        QCOMPARE(line.count(QLatin1Char('\t')), 20);
    }

    void populate_reads_the_proxy_group_only_when_set()
    {
        s_individual_result a;
        a.proxy_bwid = QStringLiteral("kept");
        a.ruid = QStringLiteral("old");
        bw_exam_calc calc(nullptr);
        // The text has no ruid, so the old one is cleared, and a finish_type that is no number
        // becomes 0. proxy_bwid is skipped because proxy_selected is missing, and its earlier
        // value stays.
        calc.populate_result(a, QStringLiteral("<start_time>20260101120000</start_time><proxy_bwid>p</proxy_bwid>"
                                               "<finish_type>x</finish_type><result><a>1</a></result>"));
        QCOMPARE(a.proxy_bwid, QStringLiteral("kept"));
        QCOMPARE(a.ruid, QString());
        QCOMPARE(a.start_time, Q_INT64_C(20260101120000));
        QCOMPARE(a.finish_type, 0);
        QCOMPARE(a.result.text, QStringLiteral("<a>1</a>"));
        calc.populate_result(a, QStringLiteral("<proxy_selected>1</proxy_selected><proxy_bwid>p</proxy_bwid>"));
        QVERIFY(a.proxy_selected);
        QCOMPARE(a.proxy_bwid, QStringLiteral("p"));
        QCOMPARE(a.completer, QString());
    }
};

// The moc file is included after the class because a Q_OBJECT class defined in a source file needs
// its generated meta-object code in the same place; without it the program would not link.
BW_TEST_GUILESS_MAIN(test_bw_exam_calc)
#include "test_bw_exam_calc.moc"

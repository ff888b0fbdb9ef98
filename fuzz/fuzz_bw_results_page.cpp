// The preview's end of an attempt on arbitrary posted run data: the form is
// read, the attempt scored and its results page filled. All of the run data
// comes from the candidate's page, and neither the page template nor the
// screens hold a script: none may appear on the results page.
// Input: a byte choosing the attempt's state and how the rest is posted (the
// whole request; the run data of an end of exam; or the candidate's typed
// answer inside the run data the page would post).
#include "bw_fuzz.h"

#include "bw4editor/calc/bw_results_page.h"
#include "calc_fixture.h"
#include "results_page_fixture.h"

using namespace calc_fixture;
using namespace results_page_fixture;

namespace {

// A typed-field screen and a choice screen, with a category.
s_individual_result fixed_attempt(const QString &typed)
{
    screen field = typed_field_screen(typed);
    field.feedback = QStringLiteral("0,1,f0=Paris,Right");
    screen choice;
    choice.kinds = QStringLiteral("1,1");
    choice.marks = QStringList{QStringLiteral("100,0"), QStringLiteral("0,0")};
    choice.figures = QStringLiteral("100,0,0,100000,-999900");
    choice.text = QStringLiteral("Q2");
    choice.names = QStringLiteral("b0,b1");
    choice.answers = QStringLiteral("1,0");
    choice.reported = QStringLiteral("100,0,100");
    return attempt({field, choice},
                   el(QStringLiteral("screen_cats"),
                      el(QStringLiteral("cat"),
                         QStringLiteral("<cat_name>Geo</cat_name><cat_id>c1</cat_id><s_list>0,1</s_list>")))
                       + el(QStringLiteral("pass_category"),
                            QStringLiteral("<level_1><result_description>Done</result_description></level_1>")));
}


QList<QByteArray> seeds()
{
    const QString end = QStringLiteral("end_exam.html");
    const QString typed = QStringLiteral("<script>x</script>, \"Paris\" + 'Rome'\n");
    return {QByteArray(1, '\0') + post(fixed_attempt(typed).result.text, end).toUtf8(),
            QByteArray(1, '\0') + post(QStringLiteral("<qalist>[[x]]</qalist>"), QStringLiteral("next.html")).toUtf8(),
            QByteArray(1, '\1') + fixed_attempt(QStringLiteral("Paris")).result.text.toUtf8(),
            QByteArray(1, '\1' | 2 << 2) + fixed_attempt(QStringLiteral("x")).result.text.toUtf8(),
            QByteArray(1, '\2') + typed.toUtf8(),
            QByteArray(1, '\2' | 3 << 2) + QByteArrayLiteral("<img src=x onerror=alert(1)>")};
}

bool has_script(const QString &page)
{
    return page.contains(QLatin1String("<script"), Qt::CaseInsensitive);
}
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    return bw_fuzz::initialize(argc, argv, seeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const s_results_page_context page_context = context();
    static const QString untyped_page = [] {
        s_individual_result a = fixed_attempt(QStringLiteral("x"));
        QObject editor;
        return bw_results_page::answer_end_exam(post(a.result.text, QStringLiteral("end_exam.html")), a,
                                                page_context, &editor);
    }();

    bw_fuzz::reader in(data, size);
    const quint8 choice = in.byte();
    const QString rest = QString::fromUtf8(in.rest());
    QString typed;
    QString request;
    switch (choice % 3) {
    case 0: request = rest; break;
    case 1: request = post(rest, QStringLiteral("end_exam.html")); break;
    default:
        typed = rest;
        request = post(fixed_attempt(typed).result.text, QStringLiteral("end_exam.html"));
        break;
    }
    s_individual_result attempt = fixed_attempt(QStringLiteral("x"));
    attempt.result = bw_string();
    attempt.internal_exam_status = (choice >> 2) % 4;

    QObject editor;
    const QString page = bw_results_page::answer_end_exam(request, attempt, page_context, &editor);
    if (has_script(page))
        bw_fuzz::fault("a script from the run data reached the results page", request + QStringLiteral("\n--\n") + page);
    // What the candidate typed is shown only escaped.
    if (typed.contains(QLatin1Char('<')) && typed.size() >= 8 && !untyped_page.contains(typed) && page.contains(typed))
        bw_fuzz::fault("the typed answer reached the results page unescaped", typed + QStringLiteral("\n--\n") + page);
    // A reload fills the same page from the stored attempt.
    if (!page.isEmpty() && attempt.internal_exam_status == 3 && bw_results_page::fill(attempt, page_context) != page)
        bw_fuzz::fault("a reload shows another page than the end of the attempt");
    return 0;
}

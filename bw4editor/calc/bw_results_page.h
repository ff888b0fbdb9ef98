#ifndef BW_RESULTS_PAGE_H
#define BW_RESULTS_PAGE_H

#include "bw4editor/calc/bw_exam_calc.h"
#include "core/text/bw_string.h"

#include <QObject>
#include <QString>

// What the preview's results page is filled from beside the attempt record.
struct s_results_page_context
{
    QString end_exam_file;  // the built results template, read as UTF-8
    bw_string content_record;
    bw_string user_record;  // the logged-on user's own record
    bw_string database_settings;
    bw_string specification;
};

// The end of a previewed attempt and its results page: what the preview
// server calls for the exam page's forms and for "/end_exam.html".
class bw_results_page
{
public:
    // Stores a posted form's run data in the attempt as its state allows and
    // returns the path that the form asks for. The first tab to send its
    // answers owns the attempt: another tab's are not taken (taken false).
    static QString take_form(const QString &request, s_individual_result &attempt,
                             const bw_string &form_reader, bool *taken = nullptr);
    // Scores the attempt with a calculator of the given parent.
    static void end_attempt(s_individual_result &attempt, const s_results_page_context &context,
                            QObject *parent);
    // The results page, filled afresh from the attempt record.
    static QString fill(const s_individual_result &attempt, const s_results_page_context &context);
    // The page a reload asks for: filled from a scored attempt, else the
    // specification's word that the attempt is not finished.
    static QString show(const s_individual_result &attempt, const s_results_page_context &context);
    // A whole POST request for "/end_exam.html" in, the page to answer out:
    // scored while the attempt is open, then filled from the attempt record;
    // to a tab whose answers were not taken, the words that say so.
    static QString answer_end_exam(const QString &request, s_individual_result &attempt,
                                   const s_results_page_context &context, QObject *parent);
};

#endif

#include "bw4editor/calc/bw_results_page.h"
#include "bw4editor/calc/bw_exam_calc_tags.h"
#include "core/text/bw_bwml.h"
#include "core/text/bw_html_context.h"
#include "core/text/bw_page_template.h"

namespace {
const QString end_exam_path = QStringLiteral("/end_exam.html");
const QString tab_attempt_tag = QStringLiteral("tab_attempt");
const int max_category_rows = 100;

// A person without a first or last name has what there is: never a blank.
QString display_name(const bw_string &user_record)
{
    return (user_record.get_string(QStringLiteral("first_name")).trimmed() + QLatin1Char(' ')
            + user_record.get_string(QStringLiteral("last_name")).trimmed())
        .trimmed();
}

// A percentage reads as the exam's own results page writes it: "18.75%".
QString percentage(const QString &figure)
{
    return figure.isEmpty() ? figure : figure + QLatin1Char('%');
}

// A person's or an author's words in the page: text, read as none of the
// page's words, apart from what follows them.
QString shown_text(const QString &text)
{
    return bw_bwml::isolated(bw_bwml::published_text(text));
}

QString category_rows(const QString &row_template, const bw_string &final_result)
{
    if (row_template.isEmpty())
        return QString();
    const bw_string categories(final_result.get_string(bw_calc_tags::categories));
    QString rows;
    long long position = 0;
    for (int i = 0; i < max_category_rows; ++i) {
        const bw_string category(categories.get_from_list(position, QStringLiteral("category")));
        if (category.is_empty())
            break;
        // What the author typed is text in the page, as the figures are,
        // each as the place the row's template gives it takes it.
        QList<std::pair<QString, bw_html_context::s_value>> values;
        for (const char *key : {"cat_name", "cat_text"})
            values.append({QStringLiteral("__") + QLatin1String(key) + QStringLiteral("__"),
                           {category.get_string(QLatin1String(key)), bw_html_context::hv_words}});
        for (const char *key : {"cat_score", "cat_max", "cat_min", "cat_percent"})
            values.append({QStringLiteral("__") + QLatin1String(key) + QStringLiteral("__"),
                           {QLatin1String(key) == QLatin1String("cat_percent") ? percentage(category.get_string(QLatin1String(key)))
                                                                               : category.get_string(QLatin1String(key)),
                            bw_html_context::hv_figure}});
        rows += bw_html_context::filled(row_template, values);
    }
    return rows;
}

// The warning is run data's text, escaped or not: read back and written as
// text once; its marker alone is left for the page's wording, and nothing
// after it reads as a placeholder.
QString warning_block(const QString &warning)
{
    QString block;
    for (const QString &line : warning.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const bool marked = line.startsWith(bw_calc_tags::mismatch_marker);
        block += QStringLiteral("<p><b style=\"color: #ff0000;\">")
                 + (marked ? bw_calc_tags::mismatch_marker : QString())
                 + bw_bwml::published_text(
                     bw_bwml::from_html_text(marked ? line.mid(bw_calc_tags::mismatch_marker.size()) : line))
                 + QStringLiteral("</b></p>\n");
    }
    return block;
}
}

QString bw_results_page::take_form(const QString &request, s_individual_result &attempt,
                                   const bw_string &form_reader, bool *taken)
{
    const bw_string form(form_reader.process_form(request));
    const QString path = QLatin1Char('/') + form.get_string(QStringLiteral("cmd"));
    const bw_string data(form.get_string(QStringLiteral("bwdata")));
    const QString tab = data.get_string(tab_attempt_tag);
    const bool own = attempt.tab_attempt.isEmpty() || tab == attempt.tab_attempt;
    if (taken)
        *taken = own;
    if (!own)
        return path;
    attempt.tab_attempt = tab;
    if (attempt.internal_exam_status == 0)
        attempt.internal_exam_status = 1;
    if (attempt.internal_exam_status != 3)
        attempt.result = data;
    return path;
}

void bw_results_page::end_attempt(s_individual_result &attempt, const s_results_page_context &context,
                                  QObject *parent)
{
    attempt.end_time = bw_exam_calc::now_as_number();
    attempt.user_display_name = display_name(context.user_record);
    attempt.content_record = context.content_record;
    bw_exam_calc *calc = new bw_exam_calc(parent);
    s_user_details user;
    user.first_name = context.user_record.get_string(QStringLiteral("first_name"));
    user.last_name = context.user_record.get_string(QStringLiteral("last_name"));
    attempt.finish_type = 1;
    calc->calc_result(false, attempt, user);
    calc->translate_text(attempt.results_text_preparation, attempt);
    calc->translate_text(attempt.results_text_passed, attempt);
    calc->translate_text(attempt.results_text_failed, attempt);
    calc->deleteLater();
}

QString bw_results_page::fill(const s_individual_result &attempt, const s_results_page_context &context)
{
    using hc = bw_html_context;
    const bw_string file(context.end_exam_file);
    QString page = file.get_string(QStringLiteral("bw_main_page"));
    if (page.isEmpty())
        page = context.end_exam_file;
    const bw_string &result = attempt.final_result;
    const bw_string &wording = context.specification;
    const bool try_again = attempt.internal_exam_status == 2;
    const QString date_format = context.database_settings.get_string(QStringLiteral("date_format_long_no_day"));

    // What a person or the station wrote is text in the page, the author's
    // descriptions and notes and the interface's words too, each as the
    // place the template gives it takes it (bw_html_context), and no
    // placeholder filled after it can be found in it; the results texts come
    // escaped from the build, and the page's own blocks are markup.
    const auto text = [](const QString &value) { return bw_bwml::published_text(value); };

    // The screens passed and those not passed stand under their headings
    // when both are there; a heading only ever stands over its screens.
    QString results_text = attempt.results_text_preparation + QLatin1Char('\n');
    if (attempt.results_text_failed.trimmed().isEmpty()) {
        results_text += attempt.results_text_passed;
    } else {
        if (!attempt.results_text_passed.trimmed().isEmpty())
            results_text += QStringLiteral("<h2>") + text(wording.get_string(QStringLiteral("ob_results_text.passed_screens")))
                            + QStringLiteral("</h2>\n") + attempt.results_text_passed;
        results_text += QStringLiteral("<h2>") + text(wording.get_string(QStringLiteral("ob_results_text.failed_screens")))
                        + QStringLiteral("</h2>\n") + attempt.results_text_failed;
    }
    QString warning = warning_block(result.get_string(bw_calc_tags::warning));
    // The marking words of the calculator's markup go in as its text.
    bw_calc_tags::put_result_words(results_text, wording, bw_calc_tags::page_result_word_count);
    bw_calc_tags::put_result_words(warning, wording, bw_calc_tags::page_result_word_count);

    QStringList notes = result.get_string(bw_calc_tags::custom_result_note).split(bw_calc_tags::note_marker);
    const bool no_note = try_again || notes.join(QString()).trimmed().isEmpty();
    for (QString &note : notes)
        note = shown_text(note);
    if (display_name(context.user_record).isEmpty())
        bw_page_template::drop_lone_paragraph(page, QStringLiteral("__user_display_name__"));
    if (no_note)
        bw_page_template::drop_lone_paragraph(page, QStringLiteral("__custom_result_note__"));
    // Without a category there is no table of them: not even its head.
    const QString categories = category_rows(file.get_string(QStringLiteral("bw_category_template")), result);
    if (categories.isEmpty())
        bw_page_template::drop_enclosing(page, QStringLiteral("__category_scores__"), QStringLiteral("<table"), QStringLiteral("</table>"));
    for (const char *marker : {"bw_all_scores", "bw_results_detail", "bw_confidence_data",
                               "bw_feedback_data", "bw_max_min_data"}) {
        page.remove(QLatin1Char('<') + QLatin1String(marker) + QLatin1Char('>'));
        page.remove(QStringLiteral("</") + QLatin1String(marker) + QLatin1Char('>'));
    }

    QList<std::pair<QString, hc::s_value>> values = {
        {QStringLiteral("__title__"), {context.content_record.get_string(QStringLiteral("name")), hc::hv_words}},
        {QStringLiteral("__result_description__"), {result.get_string(bw_calc_tags::result_description), hc::hv_words}},
        {QStringLiteral("__custom_result_note__"), {try_again ? QString() : notes.join(QStringLiteral("<br/>")), hc::hv_markup}},
        {QStringLiteral("__overall_score__"), {result.get_string(QStringLiteral("total")), hc::hv_figure}},
        {QStringLiteral("__overall_max__"), {result.get_string(QStringLiteral("max")), hc::hv_figure}},
        {QStringLiteral("__overall_min__"), {result.get_string(QStringLiteral("min")), hc::hv_figure}},
        {QStringLiteral("__percent_str__"), {percentage(result.get_string(QStringLiteral("percent_str"))), hc::hv_figure}},
        {QStringLiteral("__user_display_name__"), {display_name(context.user_record), hc::hv_words}},
        {QStringLiteral("__version_number__"), {result.get_string(QStringLiteral("content_version")), hc::hv_figure}},
        {QStringLiteral("__started__"), {bw_exam_calc::number_as_date(attempt.start_time, date_format), hc::hv_figure}},
        {QStringLiteral("__ended__"), {bw_exam_calc::number_as_date(attempt.end_time, date_format), hc::hv_figure}},
        {QStringLiteral("__category_scores__"), {categories, hc::hv_markup}},
        {QStringLiteral("__warning__"), {warning, hc::hv_markup}},
        {QStringLiteral("__results_text__"), {results_text, hc::hv_markup}},
    };
    if (try_again) {
        // The screens to try again as the candidate met them: their places in the attempt.
        const QStringList order = attempt.screen_number_list.split(QLatin1Char(','), Qt::SkipEmptyParts);
        QStringList places;
        for (const QString &failed : attempt.failed_screen_list.split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (order.contains(failed))
                places << wording.get_string(QStringLiteral("publish.screen_label")) + QLatin1Char(' ')
                              + QString::number(order.indexOf(failed) + 1);
        QList<std::pair<QString, hc::s_value>> again{
            {QStringLiteral("__try_again_list__"), {places.join(QStringLiteral(", ")), hc::hv_figure}}};
        for (const char *key : {"try_again_title", "try_again_text", "try_again_button_text",
                                "keep_result_button_text", "keep_result_confirmation"})
            again.append({QStringLiteral("__") + QLatin1String(key) + QStringLiteral("__"),
                          {wording.get_string(bw_calc_tags::words_group + QLatin1String(key)), hc::hv_figure}});
        // The button's own template is filled as the page is, then stands in it as markup.
        values.append({QStringLiteral("__try_again__"),
                       {hc::filled(attempt.screens_info.get_string(QStringLiteral("try_again_button_template")), again),
                        hc::hv_markup}});
        values.append(again);
    } else {
        values.append({QStringLiteral("__try_again__"), {QString(), hc::hv_markup}});
    }
    for (int i = 0; i < bw_calc_tags::page_result_word_count; ++i)
        values.append({QLatin1String(bw_result_words::words[i][0]),
                       {wording.get_string(bw_result_words::group + QLatin1String(bw_result_words::words[i][1])), hc::hv_figure}});
    return hc::filled(page, values);
}

QString bw_results_page::show(const s_individual_result &attempt, const s_results_page_context &context)
{
    // Before the exam is finished there are no figures to show, only that.
    if (attempt.internal_exam_status > 1)
        return fill(attempt, context);
    return bw_bwml::notice_page(context.specification.get_string(QStringLiteral("publish.language")),
                                context.content_record.get_string(QStringLiteral("name")),
                                context.specification.get_string(bw_calc_tags::words_group + QStringLiteral("not_finished")));
}

QString bw_results_page::answer_end_exam(const QString &request, s_individual_result &attempt,
                                         const s_results_page_context &context, QObject *parent)
{
    bool taken = true;
    if (take_form(request, attempt, context.specification, &taken) != end_exam_path)
        return QString();
    // Another tab of the same preview owns the attempt: this one is told, not shown that one's result.
    if (!taken)
        return bw_bwml::notice_page(context.specification.get_string(QStringLiteral("publish.language")),
                                    context.content_record.get_string(QStringLiteral("name")),
                                    context.specification.get_string(QStringLiteral("publish.preview_taken_elsewhere")));
    // A final result is shown again, as a reload shows it, never scored twice.
    if (attempt.internal_exam_status <= 2)
        end_attempt(attempt, context, parent);
    // A second try is a new start of the page, which knows no tab of its own
    // yet: as at the first start, the tab that first sends it answers owns it.
    if (attempt.internal_exam_status == 2)
        attempt.tab_attempt.clear();
    return fill(attempt, context);
}

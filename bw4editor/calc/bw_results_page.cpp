#include "bw4editor/calc/bw_results_page.h"
#include "bw4editor/calc/bw_exam_calc_tags.h"
#include "core/text/bw_bwml.h"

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

// A paragraph of the template holding nothing but the marker goes when
// there is nothing to put in it: left, it is an empty line on the page. A
// paragraph with anything else in it stays.
void drop_lone_paragraph(QString &page, const QString &marker)
{
    const qsizetype at = page.indexOf(marker);
    const qsizetype from = at < 0 ? -1 : page.lastIndexOf(QStringLiteral("<p"), at);
    const qsizetype to = at < 0 ? -1 : page.indexOf(QStringLiteral("</p>"), at);
    if (from < 0 || to < 0)
        return;
    const QString opening = page.mid(from, at - from);
    const bool lone = opening.count(QLatin1Char('<')) == 1 && opening.endsWith(QLatin1Char('>'))
                      && (opening.size() == 3 || opening.at(2).isSpace())
                      && page.mid(at + marker.size(), to - at - marker.size()).trimmed().isEmpty();
    if (lone)
        page.remove(from, to + 4 - from);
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
        QString row = row_template;
        // What the author typed is text in the page, as the figures are.
        for (const char *key : {"cat_name", "cat_text"})
            row.replace(QStringLiteral("__") + QLatin1String(key) + QStringLiteral("__"),
                        shown_text(category.get_string(QLatin1String(key))));
        for (const char *key : {"cat_score", "cat_max", "cat_min", "cat_percent"})
            row.replace(QStringLiteral("__") + QLatin1String(key) + QStringLiteral("__"),
                        bw_bwml::published_text(QLatin1String(key) == QLatin1String("cat_percent")
                                               ? percentage(category.get_string(QLatin1String(key)))
                                               : category.get_string(QLatin1String(key))));
        rows += row;
    }
    return rows;
}

// Takes out the element of the page that holds the marker, from the last
// opening before it to the first closing after it.
void drop_enclosing(QString &page, const QString &marker, const QString &opening, const QString &closing)
{
    const qsizetype at = page.indexOf(marker);
    if (at < 0)
        return;
    const qsizetype from = page.lastIndexOf(opening, at);
    const qsizetype to = page.indexOf(closing, at);
    if (from >= 0 && to >= 0)
        page.remove(from, to + closing.size() - from);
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
    const bw_string file(context.end_exam_file);
    QString page = file.get_string(QStringLiteral("bw_main_page"));
    if (page.isEmpty())
        page = context.end_exam_file;
    const bw_string &result = attempt.final_result;
    const bw_string &wording = context.specification;
    const bool try_again = attempt.internal_exam_status == 2;
    const QString date_format = context.database_settings.get_string(QStringLiteral("date_format_long_no_day"));

    // What a person or the station wrote is text in the page, the author's
    // descriptions and notes and the interface's words too, and no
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

    QStringList notes = result.get_string(bw_calc_tags::custom_result_note).split(bw_calc_tags::note_marker);
    const bool no_note = try_again || notes.join(QString()).trimmed().isEmpty();
    for (QString &note : notes)
        note = shown_text(note);
    if (display_name(context.user_record).isEmpty())
        drop_lone_paragraph(page, QStringLiteral("__user_display_name__"));
    if (no_note)
        drop_lone_paragraph(page, QStringLiteral("__custom_result_note__"));
    const QString replacements[][2] = {
        {QStringLiteral("__title__"), shown_text(context.content_record.get_string(QStringLiteral("name")))},
        {QStringLiteral("__result_description__"), shown_text(result.get_string(bw_calc_tags::result_description))},
        {QStringLiteral("__custom_result_note__"), try_again ? QString() : notes.join(QStringLiteral("<br/>"))},
        {QStringLiteral("__overall_score__"), text(result.get_string(QStringLiteral("total")))},
        {QStringLiteral("__overall_max__"), text(result.get_string(QStringLiteral("max")))},
        {QStringLiteral("__overall_min__"), text(result.get_string(QStringLiteral("min")))},
        {QStringLiteral("__percent_str__"), text(percentage(result.get_string(QStringLiteral("percent_str"))))},
        {QStringLiteral("__user_display_name__"), shown_text(display_name(context.user_record))},
        {QStringLiteral("__version_number__"), text(result.get_string(QStringLiteral("content_version")))},
        {QStringLiteral("__started__"), text(bw_exam_calc::number_as_date(attempt.start_time, date_format))},
        {QStringLiteral("__ended__"), text(bw_exam_calc::number_as_date(attempt.end_time, date_format))},
        {QStringLiteral("__category_scores__"), QString()},
        {QStringLiteral("__warning__"), warning_block(result.get_string(bw_calc_tags::warning))},
        {QStringLiteral("__results_text__"), results_text},
        {QStringLiteral("__try_again__"),
         try_again ? attempt.screens_info.get_string(QStringLiteral("try_again_button_template")) : QString()},
    };
    // Without a category there is no table of them: not even its head.
    const QString categories = category_rows(file.get_string(QStringLiteral("bw_category_template")), result);
    if (categories.isEmpty())
        drop_enclosing(page, QStringLiteral("__category_scores__"), QStringLiteral("<table"), QStringLiteral("</table>"));
    for (const auto &pair : replacements)
        page.replace(pair[0], pair[0] == QLatin1String("__category_scores__") ? categories : pair[1]);

    if (try_again) {
        // The screens to try again as the candidate met them: their places in the attempt.
        const QStringList order = attempt.screen_number_list.split(QLatin1Char(','), Qt::SkipEmptyParts);
        QStringList places;
        for (const QString &failed : attempt.failed_screen_list.split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (order.contains(failed))
                places << text(wording.get_string(QStringLiteral("publish.screen_label"))) + QLatin1Char(' ')
                              + QString::number(order.indexOf(failed) + 1);
        page.replace(QStringLiteral("__try_again_list__"), places.join(QStringLiteral(", ")));
        for (const char *key : {"try_again_title", "try_again_text", "try_again_button_text",
                                "keep_result_button_text", "keep_result_confirmation"})
            page.replace(QStringLiteral("__") + QLatin1String(key) + QStringLiteral("__"),
                         text(wording.get_string(bw_calc_tags::words_group + QLatin1String(key))));
    }
    for (const char *marker : {"bw_all_scores", "bw_results_detail", "bw_confidence_data",
                               "bw_feedback_data", "bw_max_min_data"}) {
        page.remove(QLatin1Char('<') + QLatin1String(marker) + QLatin1Char('>'));
        page.remove(QStringLiteral("</") + QLatin1String(marker) + QLatin1Char('>'));
    }
    bw_calc_tags::put_result_words(page, wording, bw_calc_tags::page_result_word_count);
    return page;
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

// The control pages' script: its globals and options, the interface texts,
// the compaction that writes the pages, and an export's pass rules.
#include "bw4build/bw_main_app.h"
#include "core/text/bw_page_template.h"

#include "core/calc/bw_result_words.h"

#include <QSet>

namespace {
const char *const step_through_key = "ob_results_text.step_through_advice";
const char *const preview_buttons = "['finish','mark','cheat']";

// Interface texts of the control pages' script and their placeholders, in
// order; each stands in a quoted string of the script. Texts of the markup
// are the templates' "__text_<key>__".
const char *const page_texts[] = {
    "comms_prob",   "prep_prob",  "time_left",        "limit_reached", "screen_label",
    "no_answer_warning", "finished_question", "check_answers_warning", "pause_warning",
    "no_answer",    "not_started", "complete",        "y_finished",    "score_label",
    "result",       "confidence_warning", "selection_limit", "answers_too_large",
};

// An export's results texts: interface key and placeholder, in order.
const struct
{
    const char *key;
    const char *placeholder;
} export_texts[] = {
    {"ob_results_text.out_of", "__out_of__"},
    {"ob_results_text.with", "__with__"},
    {"ob_results_text.as_min", "__as_min__"},
    {"ob_results_text.score_text", "__score_text__"},
    {"ob_results_text.percent_text", "__percent_text__"},
    {"ob_results_text.created_text", "__created_text__"},
    {"ob_results_text.ended_text", "__ended_text__"},
    {"ob_results_text.maximum", "__max_text__"},
    {"ob_results_text.minimum", "__min_text__"},
    // Once more: the texts above may bring it in.
    {"ob_results_text.score_text", "__score_text__"},
    {"ob_results_text.finished", "__finished__"},
};

const char *const rule_operators[] = {"<", "<=", ">", ">=", "==", "!="};

QStringList lines_of(const QString &list)
{
    return list.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void replace_both(bw_main_app::s_control_pages &pages, const QString &placeholder, const QString &value)
{
    pages.exam.replace(placeholder, value);
    pages.preview.replace(placeholder, value);
}

QString without_comments(const QString &page)
{
    QStringList lines = lines_of(page);
    for (QString &line : lines) {
        line = line.trimmed();
        const qsizetype comment = line.indexOf(QLatin1String("//"));
        if (comment >= 0)
            line.truncate(comment);
    }
    QString joined = lines.join(QLatin1Char('\n'));
    while (joined.contains(QLatin1String("\n\n")))
        joined.replace(QLatin1String("\n\n"), QLatin1String("\n"));
    return joined;
}

// Texts bound for placeholders filled in order: a text may bring in a later
// row's placeholder, which that row fills. Each text is given whole, with
// what it brought in, so that it is escaped once as what it stands in.
QStringList filled_in_order(const QList<QPair<QString, QString>> &rows)
{
    QStringList texts;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QString text = rows.at(i).second;
        for (qsizetype j = i + 1; j < rows.size(); ++j)
            text.replace(rows.at(j).first, rows.at(j).second);
        texts << text;
    }
    return texts;
}

void remove_var_block(QString &page, const QString &name)
{
    const qsizetype start = page.indexOf(QStringLiteral("var ") + name);
    if (start < 0)
        return;
    const qsizetype end = page.indexOf(QLatin1Char('}'), start);
    if (end >= 0)
        page.remove(start, end - start + 1);
}
}

QString bw_main_app::bracketed(const QStringList &items)
{
    return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString bw_main_app::calculate_score_offset_position() const
{
    return bracketed({QString::number(style_settings.get_int(QStringLiteral("score.width"), 80)),
                      QString::number(style_settings.get_int(QStringLiteral("score.height"), 18)),
                      QStringLiteral("44"), QStringLiteral("-12"), QStringLiteral("20"), QStringLiteral("14")});
}

QStringList bw_main_app::script_options(const s_control_pages &pages, bool exam) const
{
    auto option = [this](const char *key, long long default_value) {
        return content_record.get_int(QStringLiteral("options_and_buttons.") + QLatin1String(key), default_value);
    };
    // An option's text stands bare in the script: only a number may stand
    // there, whatever a crafted exam or a station's record holds.
    auto option_number = [this](const char *key, const QString &when_empty) {
        const QString text = content_record.get_string(QStringLiteral("options_and_buttons.") + QLatin1String(key)).trimmed();
        return text.isEmpty() ? when_empty : script_number(text);
    };
    const QString zero = QStringLiteral("0");
    QStringList options;
    QString mode = zero;
    if (exam) {
        if (publish_type >= ep_screen && publish_type <= ep_content_old)
            mode = QStringLiteral("2");
        else if (content_record.get_string(QStringLiteral("candidate_access.view_result")) == QLatin1String("yes"))
            mode = content_record.get_string(QStringLiteral("candidate_access.allow_results_step_through"))
                           == QLatin1String("yes")
                       ? QStringLiteral("2")
                       : QStringLiteral("1");
    }
    const bool timed = exam && option("time_limit", 0) == 1;
    options << mode << (timed ? option_number("time_limit_number", zero) : zero)
            << (timed ? option_number("time_limit_warning", QStringLiteral("5")) : zero) << zero << zero << zero;
    options << option_number("try_again_wipe", zero) << QString::number(option("try_again_extra", 0) * 60)
            << (content_record.get_int(QStringLiteral("c_type"), 0) == 2 ? QStringLiteral("1") : zero);
    options << (exam && option("random_order", 0) == 1
                    ? bracketed({QString::number(lists.first_screens.size()), QString::number(lists.last_screens.size())})
                    : QStringLiteral("[]"));
    const int slider_width = int(style_settings.get_int(QStringLiteral("control_button.slider_width"), 0));
    options << QString::number(pages.back_width + 3)
            << QString::number(slider_width)
            << QString::number((exam ? pages.exam_forward : pages.preview_forward) - slider_width - 1)
            << QString::number(lists.pre_screen_types_list.size());
    options << (exam ? bracketed(pages.button_list) : QLatin1String(preview_buttons));
    options << QLatin1Char('\'') + script_string(content_record.get_string(QStringLiteral("name"))) + QLatin1Char('\'')
            << QLatin1Char('\'') + script_string(formatted_now()) + QLatin1Char('\'') << QStringLiteral("''");
    options << zero << zero << zero << zero;
    options << QString::number(option("show_ticks", 1)) << QString::number(option("show_feedback_rules", 1))
            << QString::number(option("show_overall_score", 1)) << QString::number(option("show_percent_or_score", 2));
    options << zero << zero << calculate_score_offset_position()
            << (exam ? QString::number(option("forward_only", 0)) : zero)
            << QString::number(option("show_confidence_menu", 0));
    return options;
}

void bw_main_app::fill_script_globals(s_control_pages &pages) const
{
    QString advice;
    if (script_options(pages, true).constFirst() == QLatin1String("2"))
        advice = specification.get_string(QLatin1String(step_through_key));
    pages.exam.replace(QStringLiteral("__step_through_advice__"), script_string(advice));
    pages.exam.replace(QStringLiteral("__g_options__"), bracketed(script_options(pages, true)));
    pages.preview.replace(QStringLiteral("__g_options__"), bracketed(script_options(pages, false)));

    QStringList marks = lists.screen_marks_list;
    for (QString &entry : marks) {
        entry.replace(QLatin1Char('('), QLatin1Char('['));
        entry.replace(QLatin1Char(')'), QLatin1Char(']'));
        entry.remove(QStringLiteral("bwdragdefault"));
    }
    const QList<QPair<const char *, QStringList>> globals{
        {"__g_pre_screen_types_list__", lists.pre_screen_types_list},
        {"__g_pre_screen_elements_list__", lists.pre_screen_elements_list},
        {"__g_pre_screen_user_answers__", lists.pre_screen_user_answers},
        {"__g_element_types_list__", lists.element_types_list},
        {"__g_screen_elements_list__", lists.screen_elements_list},
        {"__g_screen_marks_list__", marks},
        {"__g_screen_max_min_list__", lists.screen_max_min_list},
        {"__g_screen_feedback_criteria__", lists.screen_feedback_criteria},
        {"__g_screen_max_selections__", lists.screen_max_selections},
        {"__g_screen_initial_values__", lists.screen_initial_values},
        {"__g_screen_user_answers__", lists.screen_user_answers},
        {"__g_screen_confidence__", lists.screen_confidence},
        {"__g_screen_correct_answers__", lists.screen_correct_answers},
        {"__g_screen_number_list__", lists.first_screens + lists.normal_screens + lists.last_screens},
        {"__g_screen_scores__", lists.screen_scores},
        {"__g_screen_times__", lists.screen_times},
    };
    for (const auto &global : globals)
        replace_both(pages, QLatin1String(global.first), bracketed(global.second));

    // An export has no server to make its results page: it makes its own
    // from each screen's results text and the marking words, as the
    // calculator makes the preview's.
    const bool exported = publish_type == ep_export;
    QStringList texts;
    for (const QString &text : lists.results_screens)
        texts << QLatin1Char('\'') + script_string(text) + QLatin1Char('\'');
    QStringList words;
    for (int i = 0; i < bw_result_words::count; ++i)
        words << QLatin1Char('\'') + script_string(QLatin1String(bw_result_words::words[i][0])) + QStringLiteral("': '")
                     + script_string(bw_result_words::shown(specification, i)) + QLatin1Char('\'');
    replace_both(pages, QStringLiteral("__g_results_texts__"), exported ? bracketed(texts) : QStringLiteral("[]"));
    replace_both(pages, QStringLiteral("__g_results_page__"),
                 QLatin1Char('\'') + (exported ? script_string(export_results_page()) : QString()) + QLatin1Char('\''));
    replace_both(pages, QStringLiteral("__g_result_words__"),
                 exported ? QLatin1Char('{') + words.join(QStringLiteral(", ")) + QLatin1Char('}') : QStringLiteral("{}"));
}

QString bw_main_app::export_results_page() const
{
    using hc = bw_html_context;
    QString page = results_template.get_string(QStringLiteral("bw_main_page"));
    if (page.isEmpty())
        page = results_template.text;
    // It stands in the screen's own page, in an element that is its body, as
    // the preview's stands in a window; the screen's page has no margin of
    // its own, and the template's rules may give it one.
    const QString scope = QStringLiteral("#bw_results");
    page = QStringLiteral("<style>#bw_results { margin: 1.5em 2em; }</style>") + bw_page_template::body_part(page, scope);
    bw_page_template::drop_lone_paragraph(page, QStringLiteral("__user_display_name__"));
    bw_page_template::drop_lone_paragraph(page, QStringLiteral("__custom_result_note__"));
    bw_page_template::drop_enclosing(page, QStringLiteral("__category_scores__"), QStringLiteral("<table"), QStringLiteral("</table>"));
    const QList<std::pair<QString, hc::s_value>> known{
        {QStringLiteral("__title__"), {content_record.get_string(QStringLiteral("name")), hc::hv_words}},
        {QStringLiteral("__created__"), {formatted_now(), hc::hv_figure}},
        {QStringLiteral("__version_number__"), {QString(), hc::hv_figure}},
        {QStringLiteral("__user_display_name__"), {QString(), hc::hv_figure}},
        {QStringLiteral("__custom_result_note__"), {QString(), hc::hv_markup}},
        {QStringLiteral("__category_scores__"), {QString(), hc::hv_markup}},
        {QStringLiteral("__warning__"), {QString(), hc::hv_markup}},
        {QStringLiteral("__try_again__"), {QString(), hc::hv_markup}}};
    QStringList own;
    for (const auto &value : known)
        own << value.first;
    return QStringLiteral("<div id=\"bw_results\">") + hc::filled(later_fills_in_place(page, own), known) + QStringLiteral("</div>");
}

void bw_main_app::fill_page_texts(s_control_pages &pages) const
{
    const bw_string texts = publish_group();
    QList<QPair<QString, QString>> rows;
    for (const char *name : page_texts) {
        QString value = publish_text(texts, QLatin1String(name));
        if (QLatin1String(name) == QLatin1String("time_left"))
            value.replace(QStringLiteral("__mins__"),
                          QString::number(content_record.get_int(QStringLiteral("options_and_buttons.time_limit_warning"), 5)));
        rows.append({QStringLiteral("__") + QLatin1String(name) + QStringLiteral("__"), value});
    }
    const QStringList values = filled_in_order(rows);
    for (qsizetype i = 0; i < rows.size(); ++i)
        replace_both(pages, rows.at(i).first, script_string(values.at(i)));
    replace_both(pages, QStringLiteral("__score_width__"),
                 QString::number(style_settings.get_int(QStringLiteral("score.width"), 80) - 2));
    replace_both(pages, QStringLiteral("__overall_score_width__"),
                 QString::number(style_settings.get_int(QStringLiteral("score.overall_width"), 100) - 2));
}

void bw_main_app::compact_control_pages(s_control_pages &pages)
{
    if (publish_type != ep_export)
        add_file(QStringLiteral("control_data.bwc"), cipher.encrypt_string(pages.exam));

    for (const QString &line : lines_of(named(QStringLiteral("control_replacement_list")))) {
        const QStringList parts = line.split(QLatin1Char(':'), Qt::SkipEmptyParts);
        if (parts.size() >= 2)
            replace_both(pages, parts.at(0), parts.at(1));
    }

    const QStringList removed = lines_of(named(QStringLiteral("control_vars_to_remove")));
    for (const QString &name : removed)
        remove_var_block(pages.exam, name);
    for (const QString &name : removed)
        remove_var_block(pages.preview, name);

    const QStringList scrambled = lines_of(named(QStringLiteral("variable_scramble_list")));
    const int divisor = 2147483647 / (int(scrambled.size()) + 500);
    QSet<int> given;
    for (const QString &name : scrambled) {
        int value;
        do
            value = draw() / divisor + 3;
        while (given.contains(value));
        given.insert(value);
        replace_both(pages, name, QStringLiteral("c") + QString::number(value));
    }

    pages.exam = without_comments(pages.exam);
    pages.preview = without_comments(pages.preview);

    if (publish_type == ep_export)
        fill_export_rules(pages.exam);
    add_file(QStringLiteral("control.html"), pages.exam.toUtf8());
    if (publish_type != ep_export)
        add_file(QStringLiteral("control_preview.html"), pages.preview.toUtf8());
}

// The pass level an export shows, read from the pass rules as the
// calculator reads them: the first rule that holds decides, one that names
// no level keeps the first; a rule of a category, which an export does not
// count, never holds there. p is the percentage, s the score in hundredths.
QString bw_main_app::pass_rule_chain(const bw_string &content)
{
    const bw_string rules(content.get_string(QStringLiteral("pass_rules")));
    // The description is shown in the page as its text, apart from what follows it.
    const auto described = [&content](long long level) {
        return QStringLiteral("rd = \"")
               + script_string(bw_bwml::isolated(bw_bwml::published_text(content.get_string(
                   QStringLiteral("pass_category.level_") + QString::number(level) + QStringLiteral(".result_description")))))
               + QStringLiteral("\";");
    };
    QString chain = described(1) + QStringLiteral("\r\n\t\t");
    bool first = true;
    for (const QString &id : rules.get_string(QStringLiteral("rule_list")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const bw_string rule(rules.get_string(id));
        if (rule.is_empty())
            break;
        const long long comp = rule.get_int(QStringLiteral("comp"), -1);
        if (rule.get_string(QStringLiteral("cat")) != QLatin1String("0") || comp < 0 || comp > 5)
            continue;
        const bool percent = rule.get_int(QStringLiteral("rule_type"), 0) == 0;
        const long long num = rule.get_int(QStringLiteral("num"), 0);
        const long long level = rule.get_int(QStringLiteral("level"), 0);
        chain += (first ? QString() : QStringLiteral("else ")) + QStringLiteral("if (") + (percent ? QLatin1Char('p') : QLatin1Char('s'))
                 + QLatin1Char(' ') + QLatin1String(rule_operators[comp]) + QLatin1Char(' ')
                 + QString::number(percent ? num : num * 100) + QStringLiteral(") ")
                 + (level > 0 ? described(level) : QStringLiteral("{}")) + QStringLiteral("\r\n\t\t");
        first = false;
    }
    return chain;
}

void bw_main_app::fill_export_rules(QString &page) const
{
    QList<QPair<QString, QString>> rows;
    for (const auto &entry : export_texts)
        rows.append({QLatin1String(entry.placeholder), specification.get_string(QLatin1String(entry.key))});
    const QStringList values = filled_in_order(rows);
    for (qsizetype i = 0; i < rows.size(); ++i)
        page.replace(rows.at(i).first, script_string(values.at(i)));
    page.replace(QStringLiteral("__created__"), script_string(formatted_now()));
    const QList<QPair<QString, QString>> names{{QStringLiteral("months"), QStringLiteral("__month")},
                                              {QStringLiteral("days"), QStringLiteral("__day")}};
    for (const auto &kind : names) {
        const QStringList entries = specification.get_string(QStringLiteral("ob_results_text.") + kind.first)
                                        .split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (int i = 0; i < entries.size(); ++i)
            page.replace(kind.second + QString::number(i) + QStringLiteral("__"), script_string(entries.at(i)));
    }
    page.replace(QStringLiteral("__js_rules__"), pass_rule_chain(content_record));
}

void bw_main_app::finish_control_and_record()
{
    add_frame_pages();
    s_control_pages pages = make_control_pages();
    fill_script_globals(pages);
    fill_page_texts(pages);
    compact_control_pages(pages);
    const QString record = published_record();
    if (publish_type != ep_export)
        add_file(QStringLiteral("screens_info"), record.toUtf8());
}

// The published content record: how the exam is made up and marked, for the
// editor's result calculator and screen selection.
#include "bw4build/bw_main_app.h"

#include <iterator>

namespace {
// The element kinds by number, as the result calculator counts them.
const char *const kind_names[] = {
    "g_element_type.undefined",      "g_element_type.button",
    "g_element_type.hotspot",        "g_element_type.true_false",
    "g_element_type.field_text",     "g_element_type.field_flexible_text",
    "g_element_type.field_no_spaces", "g_element_type.field_flexible_no_spaces",
    "g_element_type.field_real_number", "g_element_type.field_integer",
    "g_element_type.drag",           "g_element_type.menu",
};

const char *const screen_marker = "bwsrn86marker";

QString kinds_by_number(QStringList entries)
{
    for (QString &entry : entries) {
        for (int i = 0; i < int(std::size(kind_names)); ++i)
            entry.replace(QLatin1String(kind_names[i]), QString::number(i));
        entry.remove(QLatin1Char('['));
        entry.remove(QLatin1Char(']'));
    }
    return entries.join(QLatin1String(screen_marker));
}

QString marks_in_markers(QStringList entries)
{
    for (QString &entry : entries) {
        entry.replace(QStringLiteral("],["), QStringLiteral("bwelmk"));
        entry.replace(QStringLiteral(",("), QStringLiteral("bwdrg"));
        entry.remove(QLatin1Char('['));
        entry.remove(QLatin1Char(']'));
        entry.remove(QLatin1Char('('));
    }
    return entries.join(QLatin1String(screen_marker));
}

QString element(const char *tag, const QString &value)
{
    return QStringLiteral("<%1>").arg(QLatin1String(tag)) + value + QStringLiteral("</%1>").arg(QLatin1String(tag));
}
}

QString bw_main_app::category_list(const bw_string &content, const QHash<QString, QString> &numbers,
                                   QStringList &normal)
{
    const bw_string cats(content.get_string(QStringLiteral("bwcats")));
    QString runs;
    for (const QString &id : cats.get_string(QStringLiteral("cat_list")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const bw_string cat(cats.get_string(id));
        if (cat.is_empty())
            continue;
        QStringList screens;
        for (const QString &screen : cat.get_string(QStringLiteral("s_list")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString screen_number = numbers.value(screen);
            screens << screen_number;
            normal.removeAll(screen_number);
        }
        runs += QStringLiteral("<cat>") + element("cat_name", cat.get_string(QStringLiteral("cat_name")))
                + element("cat_text", cat.get_string(QStringLiteral("text")))
                + element("cat_type", cat.get_string(QStringLiteral("cat_type")))
                + element("cat_force", cat.get_string(QStringLiteral("force"))) + element("cat_id", id)
                + element("s_list", screens.join(QLatin1Char(','))) + QStringLiteral("</cat>");
    }
    return runs;
}

QString bw_main_app::published_version(const bw_string &content)
{
    const long long version = content.get_int(QStringLiteral("current_version"), 0);
    const long long status = content.get_int(QStringLiteral("status"), -2);
    return QString::number(status == 1 || version > 0 ? version + 1 : version);
}

QString bw_main_app::published_record()
{
    bw_string record;
    record.set(QStringLiteral("display_first_screens"), lists.first_screens.join(QLatin1Char(',')));
    record.set(QStringLiteral("display_last_screens"), lists.last_screens.join(QLatin1Char(',')));
    record.set(QStringLiteral("normal_screens"), lists.normal_screens.join(QLatin1Char(',')));
    QStringList outside = lists.normal_screens;
    record.set(QStringLiteral("screen_cats"), category_list(content_record, screen_numbers, outside));
    record.set(QStringLiteral("non_category_screens"), outside.join(QLatin1Char(',')));
    record.set(QStringLiteral("bwid"), content_record.get_string(QStringLiteral("bwid")));
    record.set(QStringLiteral("content_version"), published_version(content_record));
    record.set(QStringLiteral("c_record"), strip_content_record(content_record));
    record.set(QStringLiteral("g_pre_screen_user_answers"), bracketed(lists.pre_screen_user_answers));
    record.set(QStringLiteral("g_element_types_list"), kinds_by_number(lists.element_types_list));
    record.set(QStringLiteral("g_pre_screen_types_list"), kinds_by_number(lists.pre_screen_types_list));
    record.set(QStringLiteral("object_names_list"), lists.object_names_list.join(QLatin1String(screen_marker)));
    record.set(QStringLiteral("g_screen_marks_list"), marks_in_markers(lists.screen_marks_list));
    record.set(QStringLiteral("g_screen_max_min_list"), bracketed(lists.screen_max_min_list));
    record.set(QStringLiteral("screen_info_feedback_criteria"),
               lists.screen_feedback_rules.join(QLatin1String(screen_marker)));
    record.set(QStringLiteral("g_screen_max_selections"), bracketed(lists.screen_max_selections));
    record.set(QStringLiteral("g_screen_initial_values"), bracketed(lists.screen_initial_values));
    record.set(QStringLiteral("g_screen_correct_answers"), bracketed(lists.screen_correct_answers));
    record.set(QStringLiteral("ob_results_text"), specification.get_string(QStringLiteral("ob_results_text")));
    record.set(QStringLiteral("results_pre_test_text"), lists.pre_results_screens.join(QStringLiteral("bw812screen")));
    record.set(QStringLiteral("results_text"), lists.results_screens.join(QStringLiteral("bw812screen")));
    // Pieces the later stages fill: their placeholders stand only where their values may.
    const auto piece = [this](const char *name) { return later_fills_in_place(results_template.get_string(QLatin1String(name))); };
    record.set(QStringLiteral("feedback_template"), piece("feedback_template"));
    record.set(QStringLiteral("confidence_template"), piece("confidence_template"));
    const bool keeps_result = content_record.get_int(QStringLiteral("options_and_buttons.try_again_keep_result"), 0) == 1;
    record.set(QStringLiteral("try_again_button_template"),
               bw_html_context::filled(later_fills_in_place(results_template.get_string(QStringLiteral("try_again_button")),
                                                            {QStringLiteral("__kr_option__")}),
                                       {{QStringLiteral("__kr_option__"),
                                         {keeps_result ? piece("keep_result_button") : QString(), bw_html_context::hv_markup}}}));
    if (publish_type == ep_publish_preview || publish_type == ep_publish_version)
        record.set(QStringLiteral("home_button_template"), piece("home_button"));
    return record.text;
}

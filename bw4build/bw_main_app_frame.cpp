// The frame page, the style sheet, the end page and the control bar of both
// control pages.
#include "bw4build/bw_main_app.h"

#include "core/text/bw_bwml.h"

#include <QLocale>

#include <iterator>

namespace {
// One piece of the right-hand group of the bar, placed right to left.
struct s_bar_piece
{
    const char *name;
    const char *width_key;
    const char *style_placeholder;  // with the setting that fills it, or null
    const char *style_key;
    const char *button;  // its entry in the button list, or null
};

const s_bar_piece bar_pieces[] = {
    {"control_finish_button", "control_button.finish_button_width", nullptr, nullptr, "'finish'"},
    {"control_timer_display", "control_button.count_down_width", "__count_down_style__",
     "control_button.count_down_style", nullptr},
    {"control_mark_button", "control_button.mark_button_width", nullptr, nullptr, "'mark'"},
    {"control_show_answer_button", "control_button.showanswer_button_width", nullptr, nullptr, "'cheat'"},
    {"control_pause_button", "control_button.pause_button_width", nullptr, nullptr, "'pause'"},
    {"control_unfinished_menu", "control_button.uf_menu_width", "__uf_menu_style__",
     "control_button.uf_menu_style", nullptr},
    // The style has no key of the confidence menu's own.
    {"control_confidence_menu", "control_button.conf_menu_width", "__cfd_menu_style__",
     "control_button.uf_menu_style", nullptr},
    {"control_forward_button", "control_button.forward_button_width", nullptr, nullptr, nullptr},
};

// The frame's placeholders of a running attempt, with their preview values.
const struct
{
    const char *placeholder;
    const char *value;
} attempt_placeholders[] = {
    {"__user_display_name__", ""}, {"__exam_status__", "0"},   {"__try_again_screen_number_list__", "[]"},
    {"__screen_scores__", ""},     {"__t_record__", ""},       {"__qalist__", ""},
    {"__pre_screen_answers__", ""}, {"__screen_confidence__", ""}, {"__screen_number_list__", ""},
    {"__screen_times__", ""},      {"__screen_position__", ""}, {"__extratime__", "0"},
    {"__view_result__", ""},
};

bool is_preview(int type)
{
    return type >= ep_screen && type <= ep_content_old;
}

bool is_publication(int type)
{
    return type == ep_publish_preview || type == ep_publish_version;
}

int number(const bw_string &record, const char *key)
{
    return int(record.get_int(QLatin1String(key), 0));
}

// A size of the style as a number, or empty where the style has none so that
// the page's own size holds.
QString size_text(const bw_string &record, const char *key)
{
    return record.get_string(QLatin1String(key)).isEmpty() ? QString() : QString::number(number(record, key));
}

bool on(const bw_string &content, const char *option)
{
    return content.get_int(QStringLiteral("options_and_buttons.") + QLatin1String(option), 0) == 1;
}
}

// The content's name as page text: the author's name is never markup, nor
// anything a later stage of the page fills in.
QString bw_main_app::exam_title() const
{
    return bw_bwml::published_text(content_record.get_string(QStringLiteral("name")));
}

// Month and day names in the system's language, as the author's desktop has it.
QString bw_main_app::formatted_now() const
{
    return QLocale::system().toString(clock(), database_settings.get_string(QStringLiteral("date_format_long_no_day")));
}

QString bw_main_app::style_sheet(QString css)
{
    const qsizetype start = css.indexOf(QLatin1String("QComboBox"));
    if (start >= 0) {
        const qsizetype end = css.indexOf(QLatin1Char('}'), start);
        if (end >= 0)
            css.remove(start, end - start + 1);
    }
    return css;
}

void bw_main_app::add_frame_pages()
{
    QString frame = named(QStringLiteral("frame_page"));
    if (!is_publication(publish_type)) {
        frame.replace(QStringLiteral("__title__"), exam_title());
        for (const auto &entry : attempt_placeholders) {
            // A preview's screens are chosen afresh each time the editor serves
            // the frame, and a second try's screens and first answers are its.
            const QLatin1String placeholder(entry.placeholder);
            if (publish_type != ep_export
                && (placeholder == QLatin1String("__screen_number_list__")
                    || placeholder == QLatin1String("__try_again_screen_number_list__") || placeholder == QLatin1String("__qalist__")))
                continue;
            frame.replace(QLatin1String(entry.placeholder), QLatin1String(entry.value));
        }
    }
    frame.replace(QStringLiteral("__width__"), QString::number(screen_width + 6));
    frame.replace(QStringLiteral("__height__"), QString::number(screen_height + 6));
    frame.replace(QStringLiteral("__control_height__"), QString::number(control_button_height + 2));
    add_file(QStringLiteral("index.html"), frame.toUtf8());

    add_file(QStringLiteral("style.css"), style_sheet(style_settings.get_string(QStringLiteral("css"))).toUtf8());

    // The page the preview fills: its placeholders stand only where their values may.
    bw_string end_template(results_template.text);
    const QStringList own{QStringLiteral("__created__")};
    if (end_template.get_string(QStringLiteral("bw_main_page")).isEmpty())
        end_template.text = later_fills_in_place(end_template.text, own);
    for (const char *piece : {"bw_main_page", "bw_category_template"})
        if (!end_template.get_string(QLatin1String(piece)).isEmpty())
            end_template.set(QLatin1String(piece), later_fills_in_place(end_template.get_string(QLatin1String(piece)), own));
    QString end_page = bw_html_context::filled(end_template.text, {{QStringLiteral("__created__"), {formatted_now(), bw_html_context::hv_figure}}});
    // An export shows its results in the exam itself and nothing ever fills
    // this page: opened on its own it says so, as the preview does.
    if (publish_type == ep_export)
        end_page = bw_bwml::notice_page(specification.get_string(QStringLiteral("publish.language")),
                                        content_record.get_string(QStringLiteral("name")),
                                        specification.get_string(QStringLiteral("ob_results_text.not_finished")));
    add_file(QStringLiteral("end_exam.html"), end_page.toUtf8());
}

bw_main_app::s_control_pages bw_main_app::make_control_pages() const
{
    s_control_pages pages;
    QString page = named(QStringLiteral("control_page"));
    QString markup;
    QString send_data = named(QStringLiteral("control_send_data_non_server_substitute"));
    QString stay_alive_start;
    QString stay_alive_routines;
    if (is_preview(publish_type) || is_publication(publish_type)) {
        markup = named(QStringLiteral("control_comms_data_form"));
        send_data = named(QStringLiteral("control_send_data_server"));
    }
    if (is_publication(publish_type)) {
        stay_alive_start = named(QStringLiteral("control_stay_alive_start"));
        stay_alive_routines = named(QStringLiteral("control_stay_alive_routines"));
    }
    page.replace(QStringLiteral("__send_data_routine__"), send_data);
    page.replace(QStringLiteral("__stay_alive_start__"), stay_alive_start);
    page.replace(QStringLiteral("__stay_alive_routines__"), stay_alive_routines);

    markup += named(QStringLiteral("control_back_button"));
    pages.back_width = number(style_settings, "control_button.back_button_width");
    markup.replace(QStringLiteral("__width__"), size_text(style_settings, "control_button.back_button_width"));
    markup.replace(QStringLiteral("__left__"), QStringLiteral("2"));

    QString exam_markup = markup;
    QString preview_markup = markup;
    int exam_right = screen_width;
    int preview_right = screen_width;
    auto place = [this](const s_bar_piece &piece, QString &into, int &right) {
        const int width = number(style_settings, piece.width_key);
        right = right - width - 1;
        into += bw_string::filled(named(QLatin1String(piece.name)),
                                  {{QStringLiteral("__width__"), size_text(style_settings, piece.width_key)},
                                   {QStringLiteral("__left__"), QString::number(right)},
                                   {piece.style_placeholder ? QLatin1String(piece.style_placeholder) : QString(),
                                    piece.style_key ? style_value(QLatin1String(piece.style_key), sv_declarations) : QString()}});
    };

    const bool countdown = on(content_record, "time_limit_show_countdown") && on(content_record, "time_limit");
    const bool unfinished = on(content_record, "show_unfinished_menu")
                            && content_record.get_int(QStringLiteral("options_and_buttons.forward_only"), 0) == 0;
    const bool confidence = content_record.get_int(QStringLiteral("options_and_buttons.show_confidence_menu"), 0) > 0;
    const bool exam_shows[] = {on(content_record, "finish_button"), countdown, on(content_record, "mark_button"),
                               on(content_record, "cheat_button"), on(content_record, "pause_button"),
                               unfinished, confidence, true};
    const bool preview_shows[] = {true, countdown, true, true, false, unfinished, confidence, true};
    for (int i = 0; i < int(std::size(bar_pieces)); ++i) {
        const s_bar_piece &piece = bar_pieces[i];
        if (exam_shows[i]) {
            place(piece, exam_markup, exam_right);
            if (piece.button)
                pages.button_list << QLatin1String(piece.button);
        }
        if (preview_shows[i])
            place(piece, preview_markup, preview_right);
    }
    pages.exam_forward = exam_right;
    pages.preview_forward = preview_right;

    const QString slider_left = QString::number(pages.back_width + 3);
    auto finish = [&](QString &into, QString &target, int forward) {
        into += named(QStringLiteral("control_slider"));
        into.replace(QStringLiteral("__width__"), size_text(style_settings, "control_button.slider_width"));
        into.replace(QStringLiteral("__left__"), slider_left);
        into += named(QStringLiteral("control_slider_line"));
        into.replace(QStringLiteral("__width__"), QString::number(forward - (pages.back_width + 3)));
        into.replace(QStringLiteral("__left__"), slider_left);
        into.replace(QStringLiteral("__height__"), size_text(style_settings, "control_button.height"));
        into.replace(QStringLiteral("__suffix__"), style_value(QStringLiteral("control_button.suffix"), sv_suffix));
        target = page;
        target.replace(QStringLiteral("__control_button_html__"), into);
    };
    finish(exam_markup, pages.exam, pages.exam_forward);
    finish(preview_markup, pages.preview, pages.preview_forward);
    // A publication's title is the station's to fill; elsewhere both pages
    // name the exam, the preview's control page too, which no later stage fills.
    if (!is_publication(publish_type)) {
        pages.exam.replace(QStringLiteral("__title__"), exam_title());
        pages.preview.replace(QStringLiteral("__title__"), exam_title());
    }
    return pages;
}

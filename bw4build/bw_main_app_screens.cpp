// The fixed pages, the screen reference, the background, the overall score
// panel and the screen loop.
#include "bw4build/bw_main_app.h"

#include "core/text/bw_bwml.h"
#include "core/text/bw_records.h"

#include <QFileInfo>

#include <utility>

namespace {
QString number(long long value)
{
    return QString::number(value);
}

// Each screen's file by the screen's id, the first file of an id winning: an
// id is matched whole, never found as a piece of another ("s1" inside "s10").
QHash<QString, int> files_by_id(const QStringList &ids)
{
    QHash<QString, int> found;
    for (int i = 0; i < ids.size(); ++i)
        if (!ids.at(i).isEmpty() && !found.contains(ids.at(i)))
            found.insert(ids.at(i), i);
    return found;
}
}

void bw_main_app::add_fixed_pages()
{
    add_file(QStringLiteral("blank.html"),
             named(QStringLiteral("blank_page")).replace(QStringLiteral("__title__"), exam_title()).toUtf8());
    // Its words are the template's "__text_<key>__": text of the page, as every interface text is.
    add_file(QStringLiteral("screen_size.html"), named(QStringLiteral("screen_size")).toUtf8());
}

s_build_options bw_main_app::read_options(const bw_string &content)
{
    s_build_options read;
    read.show_ticks = content.get_int(QStringLiteral("options_and_buttons.show_ticks"), 1) == 1;
    read.show_overall_score =
        content.get_int(QStringLiteral("options_and_buttons.show_overall_score"), 1) == 1;
    read.show_feedback_rules =
        content.get_int(QStringLiteral("options_and_buttons.show_feedback_rules"), 1) == 1;
    read.mark_display = int(content.get_int(QStringLiteral("options_and_buttons.show_percent_or_score"), 2));
    return read;
}

void bw_main_app::prepare_screens()
{
    screen_list = content_record.get_string(QStringLiteral("screen_list"))
                      .split(QLatin1Char(','), Qt::SkipEmptyParts);
    lists = s_answer_lists();
    screen_reference_html = make_screen_reference();
    background_html = make_background();
    options = read_options(content_record);
}

QPoint bw_main_app::screen_reference_position(int position, int x, int y, int width, int height)
{
    const int right = width - 80 + x;
    const int bottom = height - 23 + y;
    switch (position) {
    case 1: return QPoint(x + 10, y + 10);
    case 2: return QPoint(right, y + 10);
    case 4: return QPoint(right, bottom);
    default: return QPoint(x + 10, bottom);
    }
}

QString bw_main_app::make_screen_reference() const
{
    if (style_settings.get_int(QStringLiteral("screen_reference.display"), 0) != 1)
        return QString();
    QString html = named(QStringLiteral("screen_reference"));
    html.replace(QStringLiteral("__font_size__"),
                 number(style_settings.get_int(QStringLiteral("screen_reference.font_size"), 10)));
    html.replace(QStringLiteral("__font__"), style_value(QStringLiteral("screen_reference.font_name"), sv_font));
    html.replace(QStringLiteral("__font_weight__"),
                 style_settings.get_int(QStringLiteral("screen_reference.font_bold"), 0) == 1
                     ? QStringLiteral("bold")
                     : QStringLiteral("normal"));
    // Each screen's own name fills it, and nothing stands before the name.
    html.replace(QStringLiteral("__colour__"), style_value(QStringLiteral("screen_reference.font_colour"), sv_colour));
    const QPoint place = screen_reference_position(
        int(style_settings.get_int(QStringLiteral("screen_reference.position"), 0)),
        int(style_settings.get_int(QStringLiteral("screen_reference.position_x_offset"), 0)),
        int(style_settings.get_int(QStringLiteral("screen_reference.position_y_offset"), 0)),
        screen_width, screen_height);
    html.replace(QStringLiteral("__left__"), number(place.x()));
    html.replace(QStringLiteral("__top__"), number(place.y()));
    return html;
}

QRect bw_main_app::background_geometry(int position, int image_width, int image_height, int width,
                                       int height)
{
    const int w = qMin(image_width, width);
    const int h = qMin(image_height, height);
    switch (position) {
    case 0: return QRect(0, 0, width, height);
    case 2: return QRect(width - w, 0, w, h);
    case 3: return QRect(0, height - h, w, h);
    case 4: return QRect(width - w, height - h, w, h);
    case 5: return QRect((width - w) / 2, (height - h) / 2, w, h);
    default: return QRect(0, 0, w, h);
    }
}

QString bw_main_app::make_background() const
{
    // The suffix comes from the style: it may only name a file of the style folder.
    const QString suffix = style_value(QStringLiteral("background.suffix"), sv_suffix);
    if (style_folder.isEmpty() || suffix.isEmpty() || !QFileInfo(style_folder + QStringLiteral("background") + suffix).isFile())
        return QString();
    QString html = named(QStringLiteral("screen_background"));
    html.replace(QStringLiteral("__suffix__"), suffix);
    const QRect place = background_geometry(
        int(style_settings.get_int(QStringLiteral("background.position"), 0)),
        int(style_settings.get_int(QStringLiteral("background.width"), 0)),
        int(style_settings.get_int(QStringLiteral("background.height"), 0)), screen_width,
        screen_height);
    html.replace(QStringLiteral("__left__"), number(place.x()));
    html.replace(QStringLiteral("__top__"), number(place.y()));
    html.replace(QStringLiteral("__width__"), number(place.width()));
    html.replace(QStringLiteral("__height__"), number(place.height()));
    return html;
}

QPoint bw_main_app::overall_score_position(int position, int panel_width, int panel_height,
                                           int width, int height)
{
    const int right = width - 37 - panel_width;
    const int bottom = height - 17 - panel_height;
    switch (position) {
    case 0: return QPoint(width / 2 - panel_width / 2, bottom);
    case 1: return QPoint(37, 17);
    case 2: return QPoint(right, 17);
    case 4: return QPoint(right, bottom);
    default: return QPoint(37, bottom);
    }
}

QString bw_main_app::overall_score_panel() const
{
    const QString width_key = QStringLiteral("score.overall_width");
    const QString height_key = QStringLiteral("score.overall_height");
    const QPoint place = overall_score_position(
        int(style_settings.get_int(QStringLiteral("score.overall_position"), 0)),
        int(style_settings.get_int(width_key, 100)), int(style_settings.get_int(height_key, 20)),
        screen_width, screen_height);
    return score_panel(place.x(), place.y(), int(style_settings.get_int(width_key, 80)),
                       int(style_settings.get_int(height_key, 18)), QStringLiteral("overall_score"));
}

int bw_main_app::screen_progress(int screens, int index)
{
    return 11 + ((8300 / screens) * index) / 100;
}

// One screen at a time: read from the file the editor left, built, its files
// sent, and let go. False, with the refusal set, where the build stops short.
bool bw_main_app::screen_loop()
{
    const int screens = screen_list.size();
    int question = 0;
    int preparation = 0;
    const QHash<QString, int> files = files_by_id(screen_ids);
    // What the pages of all screens share is filled in once: the interface
    // texts are a long record.
    QString shared_page = named(QStringLiteral("question_screen"));
    shared_page.replace(QStringLiteral("__screen_width__"), number(screen_width));
    shared_page.replace(QStringLiteral("__screen_width_msg__"), number(screen_width - 10));
    shared_page.replace(QStringLiteral("__screen_height__"), number(screen_height));
    shared_page.replace(QStringLiteral("__screen_height_msg__"), number(screen_height - 200));
    shared_page.replace(QStringLiteral("__bg_colour__"), style_value(QStringLiteral("background.colour"), sv_colour));
    const QString title_start = exam_title() + QStringLiteral(" - ")
                                + bw_bwml::html_text(specification.get_string(QStringLiteral("publish.screen_label")))
                                + QLatin1Char(' ');
    for (int i = 0; i < screens; ++i) {
        // Told to end meanwhile (a Cancel in the editor): nothing more is built.
        if (shutting_down)
            return false;
        const QString &id = screen_list.at(i);
        QString entry;
        if (!read_screen(files.value(id, -1), entry))
            return false;
        // The record read must be the screen's own.
        if (!entry.isEmpty() && bw_ids::is_record(entry, id)) {
            s_build_screen screen;
            screen.record = bw_string(std::exchange(entry, QString()));
            screen.list_id = id;
            screen.preparation = screen.record.get_int(QStringLiteral("screen_type"), 0) == 1;

            QString page = shared_page;
            // Each page names itself, for the tab and for a screen reader.
            page.replace(QStringLiteral("__title__"), title_start + number(i + 1));

            screen.inner_html = background_html;
            if (!screen_reference_html.isEmpty()) {
                screen.inner_html += screen_reference_html;
                screen.inner_html.replace(QStringLiteral("__text__"),
                                          bw_bwml::published_text(screen.record.get_string(QStringLiteral("screen_id"))));
            }
            prepare_objects(screen);
            object_walks(screen);
            if (options.show_overall_score && !screen.preparation)
                screen.inner_html += overall_score_panel();

            QString name;
            if (screen.preparation) {
                name = QStringLiteral("p") + number(preparation++) + QStringLiteral(".html");
                end_preparation_screen(screen);
            } else {
                name = QStringLiteral("q") + number(question) + QStringLiteral(".html");
                end_question_screen(screen, number(question));
                ++question;
            }
            page.replace(QStringLiteral("__screen_inner_html__"), screen.inner_html);
            add_file(name, page.toUtf8());
        }
        if (!send_files())
            return false;
        display_build_position(QByteArray::number(screen_progress(screens, i)), "build_msg_2");
    }
    return true;
}

// The object walks of a screen and its text, shape, picture and start
// button objects.
#include "bw4build/bw_main_app.h"

#include <algorithm>
#include <cmath>

#include <QRegularExpression>
#include <QUuid>

// Object tags in the records begin with this. objects_of searches for it, is_object_id demands it,
// and published_form shortens it to "bw".
const char *const bw_main_app::object_id_prefix = "bw_object";

namespace {
QString number(long long value)
{
    return QString::number(value);
}

// In one pass: no value put in is searched for the placeholders after it,
// nor left holding one filled before it.
void fill(QString &html, const QList<QPair<QString, QString>> &values)
{
    html = bw_string::filled(html, values);
}
}

bool bw_main_app::is_object_id(const QString &id)
{
    const QString head = QLatin1String(object_id_prefix) + QLatin1Char('-');
    if (!id.startsWith(head))
        return false;
    const QString uuid = id.mid(head.size());
    // The length admits only the bare form with its four dashes, as QUuid would also read one in
    // braces. The null id, all zeros, is refused as well.
    return uuid.size() == 36 && !QUuid::fromString(uuid).isNull();
}

// Turns bw_object-1234abcd-... into bw1234abcd..., which for a true id is 34 characters. Nothing
// is checked here, so use it bare only to build keys for comparison; an id that goes into the page
// comes from published_id.
QString bw_main_app::published_form(QString object_id)
{
    object_id.replace(QLatin1String(object_id_prefix), QLatin1String("bw"));
    object_id.remove(QLatin1Char('-'));
    return object_id;
}

// Published ids become file names, element ids and script strings: only a
// true object id may give one.
QString bw_main_app::published_id(const QString &object_id)
{
    return is_object_id(object_id) ? published_form(object_id) : QString();
}

QStringList bw_main_app::published_selections(const QString &text)
{
    QStringList selections;
    for (QString entry : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        entry.replace(QLatin1String(object_id_prefix), QLatin1String("bw"));
        // A minus after a colon belongs to the value and not to the id, so it is parked under a
        // name without a dash while the id's dashes go. The entry "bw_object-12-34:-5" becomes
        // "bw1234:-5"; without the detour it would lose its sign and end in ":5".
        entry.replace(QLatin1String(":-"), QLatin1String("bw_special_minus"));
        entry.remove(QLatin1Char('-'));
        entry.replace(QLatin1String("bw_special_minus"), QLatin1String(":-"));
        selections << entry;
    }
    return selections;
}

QString bw_main_app::image_suffix(const QByteArray &bytes)
{
    // The bytes decide, not a stored name: a PNG has one byte before its letters, a GIF starts
    // with them. Whatever else comes in, empty data included, is named as a JPEG, so the caller
    // has to check the size itself.
    if (bytes.indexOf("PNG") == 1)
        return QStringLiteral(".png");
    if (bytes.indexOf("GIF") == 0)
        return QStringLiteral(".gif");
    return QStringLiteral(".jpg");
}

// A typed text inside a quoted script string: nothing in it may end the
// string or the line, nor read as anything a later stage of the page looks for.
QString bw_main_app::script_string(QString text)
{
    // Backslashes go first. Later on, this step would double the ones that the other replacements
    // put in, and a quote escaped as \' would end the string after all.
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\''), QLatin1String("\\'"));
    text.replace(QLatin1Char('"'), QLatin1String("\\\""));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    text.replace(QChar(0x2028), QLatin1String("\\u2028"));
    text.replace(QChar(0x2029), QLatin1String("\\u2029"));
    // The string stands inside a script element, which "</script>" would end,
    // and the page's compaction takes "//" for the start of a comment.
    text.replace(QLatin1Char('<'), QLatin1String("\\x3c"));
    text.replace(QLatin1Char('>'), QLatin1String("\\x3e"));
    text.replace(QLatin1Char('/'), QLatin1String("\\/"));
    // Placeholders and the script's own names, which the page's compaction
    // renames, all hold "_".
    text.replace(QLatin1Char('_'), QLatin1String("\\x5f"));
    return text;
}

// An interface text in a template's markup, as text or an attribute's value:
// nothing in it may read as markup, nor as a comment, a line or a name that
// the control pages' compaction looks for.
QString bw_main_app::markup_text(const QString &text)
{
    // This has to come first, since it escapes every ampersand, including those of the numeric
    // entities added below. It leaves the apostrophe alone, which is why that one follows by hand.
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1Char('\''), QLatin1String("&#39;"));
    escaped.replace(QLatin1Char('/'), QLatin1String("&#47;"));
    escaped.replace(QLatin1Char('_'), QLatin1String("&#95;"));
    escaped.replace(QLatin1Char('\n'), QLatin1String("&#10;"));
    escaped.replace(QLatin1Char('\r'), QLatin1String("&#13;"));
    return escaped;
}

// A mark stands bare in the script: only a number may stand there.
QString bw_main_app::script_number(const QString &text)
{
    // Accepts "12" and "-3.5". An empty text, ".5", "+1" and "1e3" do not match and become 0.
    static const QRegularExpression plain_number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    return plain_number.match(text).hasMatch() ? text : QStringLiteral("0");
}

// Hundredths as the pages read them, cut short. A value of a crafted file
// past any mark or opacity is bounded, never cast beyond what a number holds.
long long bw_main_app::hundredths(double value)
{
    constexpr double most = 1e15;
    const double scaled = value * 100;
    // NaN is sorted out before the clamp, because it compares with nothing and its cast to an
    // integer is undefined. Infinity is cut to the bound like other large values. The cast drops
    // the fraction towards zero, so 0.129 gives 12 and -0.129 gives -12.
    return std::isnan(scaled) ? 0 : static_cast<long long>(std::clamp(scaled, -most, most));
}

// The place in this table is the style number a paragraph refers to, so it keeps the order of
// styles and leaves none out.
QList<s_bwml_style> bw_main_app::bwml_styles() const
{
    QList<s_bwml_style> table;
    for (const s_build_style_setting &setting : styles) {
        s_bwml_style style;
        style.start_tag = setting.start_tag;
        style.end_tag = setting.end_tag;
        style.character_start_tags = setting.character_start_tags;
        style.character_end_tags = setting.character_end_tags;
        style.list_type = setting.list_type;
        table << style;
    }
    return table;
}

// A paragraph whose style the style set lacks is still the author's text: it
// is published as a plain paragraph, and the missing style is logged once.
QString bw_main_app::text_html(const QString &bwml)
{
    QList<s_bwml_style> table = bwml_styles();
    // Stays -1 when no paragraph lacks its style, and then the table is not lengthened.
    int highest = -1;
    for (const QString &block : bw_bwml::blocks(bwml)) {
        const QStringList fields = bw_bwml::fields(block);
        if (fields.isEmpty())
            continue;
        const int style = bw_bwml::style_index(fields.at(0), max_styles);
        if (style < table.size())
            continue;
        highest = qMax(highest, style);
        // The set belongs to the object and outlives this call, so a style missing in many texts
        // gives a single warning.
        if (!missing_styles_logged.contains(style)) {
            missing_styles_logged << style;
            log.log_event(ls_warning,
                          QStringLiteral("Paragraph style missing from the style, text published as plain paragraphs: ")
                              + number(style),
                          le_editor);
        }
    }
    // The table must reach the highest missing number, with no gap before it. With styles 0 to 4
    // and a paragraph of style 7, plain entries are added for 5, 6 and 7. Only this call's copy
    // grows; the style set itself stays as it is.
    while (table.size() <= highest)
        table << s_bwml_style{QStringLiteral("<p>"), QStringLiteral("</p>"), {}, {}, 0, QString()};
    return bw_bwml::published_html(bwml, table);
}

// Has to run before object_walks, because text_object looks its id up in results_text_ids and
// writes to the slot of the same index. It also clears what an earlier run left in the slots and
// in header_filled.
void bw_main_app::prepare_objects(s_build_screen &screen) const
{
    screen.published_selections =
        published_selections(screen.record.get_string(QStringLiteral("published_selections")));
    screen.results_text_ids.clear();
    // The ids here only serve to be compared with those of the screen's objects, which are
    // checked, so the unchecked form is enough. An entry that is no object id simply finds no
    // partner and its slot stays empty.
    for (const QString &id : screen.record.get_string(QStringLiteral("results_text_list"))
                                 .split(QLatin1Char(';'), Qt::SkipEmptyParts))
        screen.results_text_ids << published_form(id);
    // One empty slot for each id keeps both lists the same length. results_text later passes over
    // the slots that nothing filled.
    screen.results_slots = QStringList();
    for (int i = 0; i < screen.results_text_ids.size(); ++i)
        screen.results_slots << QString();
    screen.header_filled = false;
}

QList<QPair<QString, QString>> bw_main_app::objects_of(const bw_string &screen_record)
{
    const bw_string list(screen_record.get_string(QStringLiteral("object_list")));
    QList<QPair<QString, QString>> objects;
    long long position = 0;
    while (objects.size() < max_objects) {
        // The tag goes in as the bare prefix and is stored as the object's own tag after the call,
        // so it is set anew in each round, whereas position carries on from the round before.
        QString tag = QLatin1String(object_id_prefix);
        const QString value = list.get_string_part_tag(position, tag);
        // An empty value ends the list, and max_objects bounds it for a record of any length. The
        // objects keep the order of the record, which is also the order in which object_walks
        // handles them.
        if (value.isEmpty())
            break;
        objects.append({tag, value});
    }
    return objects;
}

// The id is expected in its published form, already checked. A record without a position or size
// gets 100 for each missing value, and layer 1.
s_build_object bw_main_app::object_of(const QString &id, const QString &record)
{
    s_build_object object;
    object.record = bw_string(record);
    object.id = id;
    object.left = int(object.record.get_int(QStringLiteral("position.left"), 100));
    object.top = int(object.record.get_int(QStringLiteral("position.top"), 100));
    object.width = int(object.record.get_int(QStringLiteral("position.width"), 100));
    object.height = int(object.record.get_int(QStringLiteral("position.height"), 100));
    object.layer = int(object.record.get_int(QStringLiteral("layer"), 1));
    return object;
}

s_feedback bw_main_app::read_feedback(const bw_string &record)
{
    s_feedback feedback;
    feedback.fb_target = int(record.get_int(QStringLiteral("fb_target"), 0));
    feedback.fb_condition = int(record.get_int(QStringLiteral("fb_condition"), 1));
    feedback.top = int(record.get_int(QStringLiteral("position.top"), 0));
    feedback.fb_mark_1 = int(record.get_int(QStringLiteral("fb_mark_1"), 0));
    feedback.fb_mark_2 = int(record.get_int(QStringLiteral("fb_mark_2"), 0));
    // The links are numbered 0 to 4 and a gap does not end them. One that is not a true object id
    // is dropped, while a bad text_link or control_link stays as an empty string.
    for (int i = 0; i < 5; ++i) {
        const QString link = published_id(record.get_string(QStringLiteral("display_link_") + number(i)));
        if (!link.isEmpty())
            feedback.display_links << link;
    }
    feedback.text_link = published_id(record.get_string(QStringLiteral("text_link")));
    feedback.control_link = published_id(record.get_string(QStringLiteral("control_link")));
    return feedback;
}

// Walks the same objects four times. The first three collect feedback, shapes and texts; the last
// writes the markup and needs what they found. An object can stand in the list before the feedback
// that hides it, so a single walk would draw it visible.
void bw_main_app::object_walks(s_build_screen &screen)
{
    const QList<QPair<QString, QString>> objects = objects_of(screen.record);
    for (const auto &object : objects) {
        const bw_string record(object.second);
        const long long type = record.get_int(QStringLiteral("otype"), 0);
        if (type == bo_feedback) {
            const s_feedback feedback = read_feedback(record);
            // Keeps the feedback sorted from top to bottom. Only a strictly greater top counts as
            // later, so entries of equal height keep their order in the record: tops 50, 20, 50
            // end up as 20, first 50, second 50.
            const auto later = std::find_if(screen.feedback_list.begin(), screen.feedback_list.end(),
                                            [&feedback](const s_feedback &entry) { return entry.top > feedback.top; });
            screen.feedback_list.insert(later, feedback);
        }
    }
    for (const auto &object : objects) {
        const bw_string record(object.second);
        if (record.get_int(QStringLiteral("otype"), 0) == bo_shape)
            screen.shape_list << QStringList{
                object.first, number(record.get_int(QStringLiteral("position.left"), 100)),
                number(record.get_int(QStringLiteral("position.top"), 100)),
                number(record.get_int(QStringLiteral("position.width"), 100)),
                number(record.get_int(QStringLiteral("position.height"), 100)),
                record.get_string(QStringLiteral("name"))};
    }
    for (const auto &object : objects) {
        const bw_string record(object.second);
        // Keyed by the published form, because text_link and results_text_ids are looked up in
        // that form.
        if (record.get_int(QStringLiteral("otype"), 0) == bo_text)
            screen.text_hash.insert(published_form(object.first),
                                    bw_bwml::plain_text(record.get_string(QStringLiteral("bwml"))));
    }
    for (const auto &entry : objects) {
        const QString id = published_id(entry.first);
        // The id goes into markup and file names from here on, so an object without a true id is
        // left out before any of the functions below sees it.
        if (id.isEmpty()) {
            // The tag came from outside: one short line of it is enough.
            log.log_event(ls_warning,
                          QStringLiteral("Object skipped, its id is not an object id: ")
                              + entry.first.simplified().left(max_logged_tag),
                          le_editor);
            continue;
        }
        const s_build_object object = object_of(id, entry.second);
        switch (object.record.get_int(QStringLiteral("otype"), 0)) {
        case bo_text: text_object(screen, object); break;
        case bo_shape: shape_object(screen, object); break;
        case bo_picture: picture_object(screen, object); break;
        // Buttons, hotspots, true-false and drag objects are passed over on a preparation screen,
        // while menus and fields are handled on both kinds. The start button is the reverse case
        // and tests for it in its own function.
        case bo_button: if (!screen.preparation) button_object(screen, object); break;
        case bo_hotspot: if (!screen.preparation) hotspot_object(screen, object); break;
        case bo_true_false: if (!screen.preparation) true_false_object(screen, object); break;
        case bo_menu: menu_object(screen, object); break;
        case bo_field: field_object(screen, object); break;
        case bo_drag: if (!screen.preparation) drag_object(screen, object); break;
        // Already dealt with in the first walk. The empty case keeps it from being logged as an
        // unidentified type.
        case bo_feedback: break;
        case bo_start_button: start_button_object(screen, object); break;
        default: log.log_event(ls_warning, QStringLiteral("Unidentified object type"), le_editor); break;
        }
    }
}

// An object that at least one feedback of the screen displays starts out hidden. The answer is
// right only once feedback_list is complete, that is, after the first walk.
QString bw_main_app::visibility(const s_build_screen &screen, const QString &id)
{
    for (const s_feedback &feedback : screen.feedback_list)
        if (feedback.display_links.contains(id))
            return QStringLiteral("hidden");
    return QStringLiteral("visible");
}

// Two nested boxes make the border: the outer one is given in screen coordinates, the inner one
// starts one line width in from its left and top. The caller has to pass an inner size smaller by
// two line widths, or the border comes out uneven.
QString bw_main_app::shape_html(const QString &id, const QString &visibility, const bw_string &shape_style,
                                const QRect &outer, const QSize &inner, int layer) const
{
    const long long line_width = shape_style.get_int(QStringLiteral("line_width"), 0);
    QString html = named(QStringLiteral("shape"));
    fill(html, {{QStringLiteral("__id__"), id},
                {QStringLiteral("__visibility__"), visibility},
                {QStringLiteral("__height2__"), number(inner.height())},
                {QStringLiteral("__width2__"), number(inner.width())},
                {QStringLiteral("__left2__"), number(line_width)},
                {QStringLiteral("__top2__"), number(line_width)},
                {QStringLiteral("__height__"), number(outer.height())},
                {QStringLiteral("__width__"), number(outer.width())},
                {QStringLiteral("__left__"), number(outer.left())},
                {QStringLiteral("__top__"), number(outer.top())},
                {QStringLiteral("__line_colour__"), style_value(shape_style, QStringLiteral("line_colour"), sv_colour)},
                {QStringLiteral("__bg_colour__"), style_value(shape_style, QStringLiteral("fill_colour"), sv_colour)},
                {QStringLiteral("__z_index__"), number(layer)}});
    return html;
}

void bw_main_app::text_object(s_build_screen &screen, const s_build_object &object)
{
    // The results text is settled before the tests for hidden texts and notes, so a text that is
    // not drawn on the screen can still appear in the results.
    const int k = int(screen.results_text_ids.indexOf(object.id));
    if (k >= 0 && k < screen.results_slots.size()) {
        QString slot;
        // The first id of the list is the header of the results and takes the header template; the
        // others are plain text. Setting header_filled tells results_text not to put its own
        // header in front.
        if (k == 0) {
            slot = results_template.get_string(screen.preparation ? QStringLiteral("prep_screen_header")
                                                                  : QStringLiteral("screen_header"));
            screen.header_filled = true;
        } else {
            slot = results_template.get_string(QStringLiteral("plain_text"));
        }
        // A results text is a page the calculator reads again: the words stay
        // text there, apart from what follows them.
        screen.results_slots[k] = results_line(
            slot, QString(), {{QStringLiteral("__text__"), {screen.text_hash.value(object.id), bw_html_context::hv_words}}});
    }
    // Only the value 2 hides a text here; 0, 1 or a missing entry lets it through.
    if (object.record.get_int(QStringLiteral("hidden"), 0) == 2)
        return;
    // Notes are left out for these four kinds of publishing and drawn for the rest.
    if (object.record.get_int(QStringLiteral("note"), 0) == 2
        && (publish_type == ep_content || publish_type == ep_content_old || publish_type == ep_export
            || publish_type == ep_publish_version))
        return;
    const QString shown = visibility(screen, object.id);

    // Counts from one, with 0 for no background: a value of 3 reads shape_styles.ss2. A number
    // without a style gives no background, unlike shape_object, which falls back to the first
    // style.
    const long long background = object.record.get_int(QStringLiteral("background_style"), 0);
    if (background > 0) {
        const bw_string style(style_settings.get_string(QStringLiteral("shape_styles.ss") + number(background - 1)));
        if (!style.is_empty()) {
            const int lw = int(style.get_int(QStringLiteral("line_width"), 0));
            // The box is a little larger than the text. With a line width of 2, a text of 200 by
            // 30 at (100, 50) gets an outer box of 206 by 42 at (93, 44) and an inner one of 202
            // by 38, two line widths less each way. It is added ahead of the text and on the same
            // layer, and its id has a suffix so that the two do not share one.
            screen.inner_html += shape_html(
                object.id + QStringLiteral("_shape"), shown, style,
                QRect(object.left - lw - 5, object.top - lw - 4, object.width + lw + 4, object.height + lw + 10),
                QSize(object.width + 4 - lw, object.height + 10 - lw), object.layer);
        }
    }

    QString html = named(QStringLiteral("text"));
    fill(html, {{QStringLiteral("__id__"), object.id},
                {QStringLiteral("__visibility__"), shown},
                {QStringLiteral("__text__"), text_html(object.record.get_string(QStringLiteral("bwml")))},
                {QStringLiteral("__z_index__"), number(object.layer)},
                {QStringLiteral("__height__"), number(object.height)},
                {QStringLiteral("__width__"), number(object.width)},
                {QStringLiteral("__left__"), number(object.left)},
                {QStringLiteral("__top__"), number(object.top)}});
    screen.inner_html += html;
}

void bw_main_app::shape_object(s_build_screen &screen, const s_build_object &object) const
{
    if (object.record.get_int(QStringLiteral("hidden"), 0) == 2)
        return;
    bw_string style(style_settings.get_string(QStringLiteral("shape_styles.ss")
                                              + object.record.get_string(QStringLiteral("style"))));
    // A style the settings lack falls back to ss0, so the shape is still drawn.
    if (style.is_empty())
        style = bw_string(style_settings.get_string(QStringLiteral("shape_styles.ss0")));
    const int lw = int(style.get_int(QStringLiteral("line_width"), 0));
    screen.inner_html += shape_html(object.id, visibility(screen, object.id), style,
                                    QRect(object.left, object.top, object.width, object.height),
                                    QSize(object.width - 2 * lw, object.height - 2 * lw), object.layer);
}

void bw_main_app::picture_object(s_build_screen &screen, const s_build_object &object)
{
    QString html = named(QStringLiteral("picture"));
    html.replace(QStringLiteral("__id__"), object.id);
    html.replace(QStringLiteral("__visibility__"), visibility(screen, object.id));
    // An image held in the screen's record under the published id comes before the one in the
    // object, and is taken to be a PNG. Only the object's own image has its type read from its
    // bytes.
    QByteArray image = QByteArray::fromBase64(screen.record.get_bytes(object.id + QStringLiteral("_pic_image")));
    QString suffix = QStringLiteral(".png");
    if (image.size() <= least_image_bytes) {
        image = QByteArray::fromBase64(object.record.get_bytes(QStringLiteral("image")));
        suffix = image_suffix(image);
    }
    // With too little data in both places the picture is dropped whole: neither a file nor markup
    // is added, so the page does not refer to a missing image.
    if (image.size() < least_image_bytes)
        return;
    html.replace(QStringLiteral("__suffix__"), suffix);
    // The file name has to be built from the same id and suffix that went into the markup.
    add_file(object.id + suffix, image);
    fill(html, {{QStringLiteral("__height__"), number(object.height)},
                {QStringLiteral("__width__"), number(object.width)},
                {QStringLiteral("__left__"), number(object.left)},
                {QStringLiteral("__top__"), number(object.top)},
                {QStringLiteral("__z_index__"), number(object.layer)}});
    screen.inner_html += html;
}

QString bw_main_app::style_value(const QString &key, e_style_value kind) const
{
    return style_value(style_settings, key, kind);
}

// A value of the style reaches the page only in the form its kind allows. One that does not match
// gives an empty string and not a default, except for declarations, which are judged one by one so
// that a bad one does not cost the others.
QString bw_main_app::style_value(const bw_string &style, const QString &key, e_style_value kind)
{
    // Allows 3, 4, 6 or 8 hex digits. The capture leaves out the "#", so "#fff" and "fff" both
    // give "fff" and the result never carries the sign.
    static const QRegularExpression colour(QStringLiteral("^#?((?:[0-9A-Fa-f]{3}){1,2}|[0-9A-Fa-f]{4}|[0-9A-Fa-f]{8})$"));
    static const QRegularExpression number(QStringLiteral("^\\s*\\d{1,4}\\s*$"));
    // No name holds "__": a later stage of the page would read it as a placeholder.
    static const QRegularExpression font(QStringLiteral("^(?!.*__)[A-Za-z0-9 _-]{1,64}$"));
    static const QRegularExpression file_name(QStringLiteral("^(?!.*__)[A-Za-z0-9_-]{1,64}$"));
    static const QRegularExpression suffix(QStringLiteral("^\\.?[A-Za-z0-9]{1,8}$"));
    const QString value = style.get_string(key);
    switch (kind) {
    case sv_colour: {
        const QRegularExpressionMatch found = colour.match(value);
        return found.hasMatch() ? found.captured(1) : QString();
    }
    case sv_number:
        // The number is written anew, which drops spaces and leading zeros: " 012 " gives "12". At
        // most four digits match, so the conversion cannot overflow.
        return number.match(value).hasMatch() ? QString::number(value.trimmed().toInt()) : QString();
    case sv_font:
        return font.match(value).hasMatch() ? value : QString();
    case sv_file_name:
        return file_name.match(value).hasMatch() ? value : QString();
    case sv_suffix:
        return suffix.match(value).hasMatch() ? value : QString();
    case sv_declarations:
        // The one kind that does not return from the switch; the code below is for it alone.
        break;
    }
    // A control's look: its font, colours and border, each a declaration of
    // words, numbers and colours; nothing that places it, loads a file or
    // leaves the declarations.
    static const QStringList looks{
        QStringLiteral("font-family"), QStringLiteral("font-size"), QStringLiteral("font-weight"), QStringLiteral("font-style"),
        QStringLiteral("line-height"), QStringLiteral("text-align"), QStringLiteral("color"), QStringLiteral("background-color"),
        QStringLiteral("border"), QStringLiteral("border-color"), QStringLiteral("border-width"), QStringLiteral("border-style"),
        QStringLiteral("border-radius"), QStringLiteral("box-sizing"), QStringLiteral("padding"), QStringLiteral("letter-spacing")};
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9 #.,%'-]*$"));
    QString kept;
    for (const QString &declaration : value.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype colon = declaration.indexOf(QLatin1Char(':'));
        const QString name = declaration.left(colon).trimmed().toLower();
        const QString given = declaration.mid(colon + 1).trimmed();
        // Without a colon the index is -1 and the entry is dropped, as it is with an empty name or
        // value. Quotes have to come in pairs, since an open one would swallow the declarations
        // after it. From "Color: red; position: absolute; font-size:12px" this keeps
        // "color:red;font-size:12px;".
        if (colon > 0 && looks.contains(name) && !given.isEmpty() && given.count(QLatin1Char('\'')) % 2 == 0
            && plain.match(given).hasMatch())
            kept += name + QLatin1Char(':') + given + QLatin1Char(';');
    }
    return kept.toHtmlEscaped();
}

void bw_main_app::start_button_object(s_build_screen &screen, const s_build_object &object) const
{
    // object_walks calls this for both kinds of screen, so the test that limits the button to
    // preparation screens stands here.
    if (!screen.preparation)
        return;
    QString html = named(QStringLiteral("start_button"));
    // Only the position comes from the object. Picture and size are taken from the style, with 100
    // by 100 when it gives none, so the width and height in the object's record have no effect.
    fill(html, {{QStringLiteral("__id__"), object.id},
                {QStringLiteral("__file_name__"), style_value(QStringLiteral("start_button.file_name"), sv_file_name)},
                {QStringLiteral("__suffix__"), style_value(QStringLiteral("start_button.suffix"), sv_suffix)},
                {QStringLiteral("__width__"), number(style_settings.get_int(QStringLiteral("start_button.width"), 100))},
                {QStringLiteral("__height__"), number(style_settings.get_int(QStringLiteral("start_button.height"), 100))},
                {QStringLiteral("__left__"), number(object.left)},
                {QStringLiteral("__top__"), number(object.top)}});
    screen.inner_html += html;
}

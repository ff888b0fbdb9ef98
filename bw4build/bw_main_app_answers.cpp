// The answer objects: buttons, hotspots, true/false, menus, fields and drags.
#include "bw4build/bw_main_app.h"

#include <cmath>

#include "core/text/bw_answer_array.h"

namespace {
// Joins the options of a menu, field or drag into the one __options__ value of its results line.
// The calculator splits that value again, so the text here must match the one it splits by.
const char *const choice_separator = "bwmu4chice";

QString number(long long value)
{
    return QString::number(value);
}

// Puts the text between single quotes without escaping it, so it suits the published ids passed
// here and not text an author typed, which goes through script_strings.
QString quoted(const QString &text)
{
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// Builds a script array of strings, each text passed through script_string first: a and b become
// ['a','b']. An empty list still gives [''], an array of one empty string; the callers here pass
// at least one item.
QString script_strings(const QStringList &texts)
{
    QStringList escaped;
    for (const QString &text : texts)
        escaped << bw_main_app::script_string(text);
    return QStringLiteral("['") + escaped.join(QStringLiteral("','")) + QStringLiteral("']");
}

// A results line's "__num__" serves twice: inside the element's own keys
// ("bwmu7ops__num__", "__score___num____" and the like) it is the element's
// position the calculator looks up, counted from 0; standing alone it is the
// line's number as the reader sees it, counted from 1.
QString numbered_line(QString line, const QString &position)
{
    // The element's own keys must be filled before the bare placeholder, because both of them
    // contain __num__. At position 2 they become bwmu7ops2 and _2__, and a bare __num__ becomes 3;
    // with the last replacement run first, the keys would get 3 as well and name the wrong
    // element.
    line.replace(QStringLiteral("bwmu7ops__num__"), QStringLiteral("bwmu7ops") + position);
    line.replace(QStringLiteral("___num____"), QLatin1Char('_') + position + QStringLiteral("__"));
    return line.replace(QStringLiteral("__num__"), number(position.toLongLong() + 1));
}

// Options of a results line: the results page shows them as text, and the
// calculator splits them and reads them back.
QStringList html_texts(const QStringList &texts)
{
    QStringList escaped;
    for (const QString &text : texts)
        escaped << bw_bwml::published_text(text);
    return escaped;
}

// The object's box and layer, placeholder by placeholder in the given order.
void fill_box(QString &html, const QStringList &order, const s_build_object &object)
{
    // Fills just the placeholders named in the order, so a caller can leave one for later:
    // hotspot_object and true_false_object leave out __z_index__ and fill it themselves. A name
    // that is not in this table would be filled with 0, the default of value().
    const QHash<QString, int> values{{QStringLiteral("__left__"), object.left},
                                     {QStringLiteral("__top__"), object.top},
                                     {QStringLiteral("__width__"), object.width},
                                     {QStringLiteral("__height__"), object.height},
                                     {QStringLiteral("__z_index__"), object.layer}};
    for (const QString &placeholder : order)
        html.replace(placeholder, number(values.value(placeholder)));
}

const QStringList box_order{"__height__", "__width__", "__left__", "__top__", "__z_index__"};

// What names an answer for a screen reader, in place of its number: the
// words of the text area linked to it, as the results page sets them before
// its mark; text of an attribute, apart from what a later stage fills in.
QString words_of(const s_build_screen &screen, const bw_string &record)
{
    // The link is turned into its published form because text_hash is keyed by that form, and
    // text_hash must already hold the screen's texts. simplified() turns line breaks and runs of
    // spaces into single spaces, which keeps the words on one line of the attribute. Without a
    // link, or with one that is not in the hash, the result is empty.
    const QString link = record.get_string(QStringLiteral("text_link"));
    return link.isEmpty() ? QString()
                          : bw_bwml::published_text(screen.text_hash.value(bw_main_app::published_form(link)).simplified());
}

struct s_field_type
{
    // A script expression, put into the element type list bare, without quotes.
    const char *element_type;
    const char *filter;  // a named template, or empty
};

// The index is the record's field_type, 0 to 5, so the order of the rows is fixed.
// trimmed_best_answer relies on the same numbers: 0 to 3 are the text kinds, 4 is integer and 5 is
// real number.
const s_field_type field_types[] = {
    {"g_element_type.field_flexible_text", ""},
    {"g_element_type.field_text", ""},
    {"g_element_type.field_flexible_no_spaces", "field_no_spaces"},
    {"g_element_type.field_no_spaces", "field_no_spaces"},
    {"g_element_type.field_integer", "field_integers"},
    {"g_element_type.field_real_number", "field_real_numbers"},
};
// A field of a type the editor never writes still takes one entry in every list.
const s_field_type unknown_field_type{"g_element_type.undefined", ""};
}

// The position an element is about to take, counted from 0, is the number of elements already
// added. It must therefore be read before add_elements runs for the same object; read afterwards
// it would be one too high, and the results line would point at the next element.
QString bw_main_app::element_position(const s_build_screen &screen)
{
    return number(screen.element_types.size());
}

// Gives the linked text as it is stored, not made ready for a page: results_line does that when it
// puts the text in as words. words_of is the counterpart for attributes.
QString bw_main_app::linked_text(const s_build_screen &screen, const bw_string &record)
{
    const QString link = record.get_string(QStringLiteral("text_link"));
    return link.isEmpty() ? QString() : screen.text_hash.value(published_form(link));
}

QString bw_main_app::results_line(QString line, const QString &position,
                                  const QList<std::pair<QString, bw_html_context::s_value>> &values)
{
    // Numbering comes before any value is put in, so a __num__ inside an author's text is not
    // taken for the line's own placeholder.
    if (!position.isEmpty())
        line = numbered_line(line, position);
    // The screen's name goes in once the lines are gathered (results_text).
    QStringList own{QStringLiteral("__screen_id__")};
    // The names of the values still to come are listed as the build's own, since
    // later_fills_in_place may take out or move placeholders that are not, and then filled would
    // not find them.
    for (const auto &value : values)
        own << value.first;
    // The results line is a page the calculator reads again: what is put in
    // stays text there, apart from what follows it.
    return bw_html_context::filled(later_fills_in_place(line, own), values);
}

// The items come in the order of the lists below: id, type, user answer, initial value, quoted id,
// correct answer, marks. One call is one element, so all seven lists keep the same length and one
// index reads the same element in each of them.
void bw_main_app::add_elements(s_build_screen &screen, const QStringList &items)
{
    QStringList *lists[] = {&screen.element_ids,          &screen.element_types,
                            &screen.element_user_answers, &screen.element_initial_values,
                            &screen.element_quoted_ids,   &screen.element_correct_answers,
                            &screen.element_marks};
    // value() gives an empty string for an item that was not passed, so a short list of items
    // still adds one entry to every list.
    for (int i = 0; i < 7; ++i)
        lists[i]->append(items.value(i));
}

void bw_main_app::place_results_line(s_build_screen &screen, const QString &id, const QString &line,
                                     const QString &warning)
{
    // The place of the id in results_text_ids is the slot its line belongs to: with ids a and b,
    // the line of b goes to slot 1 whatever the order in which the objects are built. An id that
    // is not listed gets its line appended after the slots. A listed id beyond the last slot has
    // its line dropped, with a warning in the log.
    const int k = int(screen.results_text_ids.indexOf(id));
    if (k < 0)
        screen.results_slots << line;
    else if (k < screen.results_slots.size())
        screen.results_slots[k] = line;
    else
        log.log_event(ls_warning, warning + number(k), le_editor);
}

// Stores the pictures held in the record's fields cf<first> to cf<last> as files of the buttons
// folder, counted from number_from. For a button, cf0 to cf2 become 1 to 3 after the object's id;
// for true/false, cf1 to cf7 become 1 to 7. The number follows the field and not the pictures
// found, so a skipped picture leaves a gap and the others keep their numbers.
void bw_main_app::add_custom_images(const s_build_object &object, int first, int last, int number_from,
                                    QString &suffix)
{
    for (int field = first; field <= last; ++field) {
        const QByteArray image =
            QByteArray::fromBase64(object.record.get_bytes(QStringLiteral("cf") + number(field)));
        // A missing field decodes to no bytes and is skipped here too, so no file is made for it.
        if (image.size() < least_image_bytes)
            continue;
        // The caller gets the ending of the last picture stored, or its string back unchanged when
        // none was.
        suffix = image_suffix(image);
        add_file(QStringLiteral("buttons/") + object.id + number(number_from + field - first) + suffix, image);
    }
}

// A button's look: the style's images and size, or with style 100 the
// object's own images and size.
void bw_main_app::button_images(QString &html, s_build_object &object, const QString &size_key, int first,
                                int last)
{
    const long long style_number = object.record.get_int(QStringLiteral("style"), 0);
    // The page's file name becomes the object's id, the same start add_custom_images gives the
    // files it stores. The width and height the object came with stay.
    if (style_number == 100) {
        QString suffix;
        add_custom_images(object, first, last, 1, suffix);
        html.replace(QStringLiteral("__suffix__"), suffix);
        html.replace(QStringLiteral("__file_name__"), object.id);
        return;
    }
    // The keys are built from the style number and the caller's size key: style 3 of a button
    // reads button_styles.bs3.select.file_name, .width and .height, while the suffix is read from
    // button_styles.bs3 itself and so is shared by all sizes.
    const QString style = QStringLiteral("button_styles.bs") + number(style_number);
    html = bw_string::filled(html, {{QStringLiteral("__file_name__"), style_value(style + size_key + QStringLiteral(".file_name"), sv_file_name)},
                                    {QStringLiteral("__suffix__"), style_value(style + QStringLiteral(".suffix"), sv_suffix)}});
    // The style's size replaces the object's own, so this must run before fill_box and before the
    // answer marks are placed, which both read it. Callers hold the object by value, so the change
    // ends with the object being built.
    object.width = int(style_settings.get_int(style + size_key + QStringLiteral(".width"), 100));
    object.height = int(style_settings.get_int(style + size_key + QStringLiteral(".height"), 100));
}

// Serves the objects whose line has no options. It reads the element's position itself, so it must
// be called before add_elements for the same object.
void bw_main_app::selection_line(s_build_screen &screen, const s_build_object &object, const QString &entry,
                                 const QString &kind)
{
    const QString line = results_line(results_template.get_string(entry), element_position(screen),
                                      {{QStringLiteral("__text__"), {linked_text(screen, object.record), bw_html_context::hv_words}}});
    place_results_line(screen, object.id, line, QStringLiteral("results_text_shell too small for ") + kind + QStringLiteral(": "));
}

// The other answer objects follow the same course: fill a named template, append it to the
// screen's inner_html, place a results line, add one entry to the element lists, then add the
// answer marks. Button, hotspot and true/false place the line before adding the element; menu,
// field and drag add the element first and so keep its position in a variable beforehand.
void bw_main_app::button_object(s_build_screen &screen, s_build_object object)
{
    QString html = named(QStringLiteral("button"));
    html.replace(QStringLiteral("__id__"), object.id);
    html.replace(QStringLiteral("__words__"), words_of(screen, object.record));
    button_images(html, object, QStringLiteral(".select"), 0, 2);
    fill_box(html, {"__width__", "__height__", "__left__", "__top__", "__z_index__"}, object);
    screen.inner_html += html;
    selection_line(screen, object, QStringLiteral("select_button"), QStringLiteral("select button"));
    // The correct answer is 1 when the author's selections hold this button and 0 when not. The
    // marks are the one for selected, then the one for not selected.
    add_elements(screen, {object.id, QStringLiteral("g_element_type.button"), QStringLiteral("0"), QStringLiteral("0"),
                          quoted(object.id),
                          screen.published_selections.contains(object.id) ? QStringLiteral("1") : QStringLiteral("0"),
                          bracketed({number(object.record.get_int(QStringLiteral("mark_if_selected"), 0)),
                                     number(object.record.get_int(QStringLiteral("mark_if_not_selected"), 0))})});
    add_answer_marks(screen, object.id, object.left, object.top, object.width, object.height);
}

// Writes at most six significant digits with a dot as the decimal sign whatever the locale, as CSS
// needs: 0.35 stays 0.35 and a third becomes 0.333333.
QString bw_main_app::opacity_text(double value)
{
    return QString::number(value, 'g', 6);
}

// A hotspot is published under an extended id, its own id followed by the normal and the down
// opacity, each after an underscore. The page, the element lists and the answer marks use that
// form; the results line is placed by the plain id.
void bw_main_app::hotspot_object(s_build_screen &screen, s_build_object object)
{
    QString html = named(QStringLiteral("hotspot"));
    bw_string style(style_settings.get_string(QStringLiteral("hotspot_styles.hs")
                                              + object.record.get_string(QStringLiteral("style"))));
    // A style number the style set does not have falls back to style 0.
    if (style.is_empty())
        style = bw_string(style_settings.get_string(QStringLiteral("hotspot_styles.hs0")));
    fill_box(html, {"__height__", "__width__", "__left__", "__top__"}, object);
    html.replace(QStringLiteral("__words__"), words_of(screen, object.record));
    html.replace(QStringLiteral("__bg_colour__"), style_value(style, QStringLiteral("fill_colour"), sv_colour));

    // The order of the rows sets the order of the numbers in the extended id: normal first, then
    // down. The opacity for over goes into the page alone.
    const struct
    {
        const char *key;
        const char *real;
        const char *percent;
        bool extends_id;
    } states[] = {{"normal", "__normal_opacity_real__", "__normal_opacity__", true},
                  {"over", "__rollover_opacity_real__", "__rollover_opacity__", false},
                  {"down", "__down_opacity_real__", "__down_opacity__", true}};
    QString extended = object.id;
    for (const auto &state : states) {
        const double read = style.get_double(QLatin1String(state.key), 0);
        // The lower limit of 0.05 covers a missing, zero or negative opacity. An infinite value or
        // one that is not a number is first turned into 0 and so ends at 0.05 too.
        const double value = qMax(0.05, std::isfinite(read) ? read : 0.0);
        const QString percent = number(hundredths(value));
        html.replace(QLatin1String(state.real), opacity_text(value));
        html.replace(QLatin1String(state.percent), percent);
        if (state.extends_id)
            extended += QLatin1Char('_') + percent;
    }
    // The id can be filled in only after the loop, when both opacities have been added to it.
    html.replace(QStringLiteral("__id__"), extended);
    html.replace(QStringLiteral("__z_index__"), number(object.layer));
    screen.inner_html += html;

    selection_line(screen, object, QStringLiteral("select_button"), QStringLiteral("hotspot"));

    // The author's selections hold plain ids, so the part before the first underscore is compared.
    // This relies on a published id having no underscore of its own.
    add_elements(screen, {extended, QStringLiteral("g_element_type.hotspot"), QStringLiteral("0"), QStringLiteral("0"),
                          quoted(extended),
                          screen.published_selections.contains(extended.section(QLatin1Char('_'), 0, 0))
                              ? QStringLiteral("1")
                              : QStringLiteral("0"),
                          bracketed({number(object.record.get_int(QStringLiteral("mark_if_selected"), 0)),
                                     number(object.record.get_int(QStringLiteral("mark_if_not_selected"), 0))})});
    add_answer_marks(screen, extended, object.left, object.top, object.width, object.height);
}

// Gives the best choice as 1 for true, 2 for false and 0 for neither. A choice must earn more than
// leaving the question alone, and a tie between true and false goes to true: marks 2, 2, 0 give 1,
// marks 0, 1, 0 give 2, and marks 0, 0, 0 give 0.
QString bw_main_app::true_false_answer(long long on_true, long long on_false, long long on_none)
{
    if (on_true > on_none && on_true >= on_false)
        return QStringLiteral("1");
    if (on_false > on_none && on_false > on_true)
        return QStringLiteral("2");
    return QStringLiteral("0");
}

void bw_main_app::true_false_object(s_build_screen &screen, s_build_object object)
{
    QString html = named(QStringLiteral("true_false"));
    html.replace(QStringLiteral("__id__"), object.id);
    html.replace(QStringLiteral("__words__"), words_of(screen, object.record));
    button_images(html, object, QStringLiteral(".tf"), 1, 7);
    fill_box(html, {"__width__", "__height__", "__left__", "__top__"}, object);
    // Needs the final width, so it follows button_images. The division drops a remainder: a width
    // of 45 gives 22.
    html.replace(QStringLiteral("__button_half_width__"), number(object.width / 2));
    html.replace(QStringLiteral("__z_index__"), number(object.layer));
    screen.inner_html += html;
    selection_line(screen, object, QStringLiteral("tf_button"), QStringLiteral("true/false"));

    const long long on_true = object.record.get_int(QStringLiteral("mark_if_true_selected"), 0);
    const long long on_false = object.record.get_int(QStringLiteral("mark_if_false_selected"), 0);
    const long long on_none = object.record.get_int(QStringLiteral("mark_if_not_selected"), 0);
    // The three marks stand in the order true, false, not selected, which differs from the
    // numbering of the answer, where 0 is not selected.
    add_elements(screen, {object.id, QStringLiteral("g_element_type.true_false"), QStringLiteral("0"),
                          QStringLiteral("0"), quoted(object.id), true_false_answer(on_true, on_false, on_none),
                          bracketed({number(on_true), number(on_false), number(on_none)})});
    add_answer_marks(screen, object.id, object.left, object.top, object.width, object.height);
}

// Answers stay as typed here; each use escapes them for where they go.
void bw_main_app::read_answers(const QString &marks_array, long long threshold, QStringList &answers,
                               QStringList &marks, int &best)
{
    // best stays -1 when no answer earns more than the threshold, and callers must test for that
    // before using it as an index.
    best = -1;
    const QList<s_answer_row> rows = bw_answer_array::read(marks_array);
    for (const s_answer_row &row : rows) {
        // A blank row only keeps the author's place: it is not offered.
        if (row.blank())
            continue;
        // Answers and marks grow together, but callers start marks with entries of their own: the
        // mark of an answer stands one place further on for a menu and two for a field.
        answers << row.answer;
        marks << script_number(row.mark);
        bool ok = false;
        // Only a whole decimal number can make an answer the best one; a row with another mark is
        // still offered.
        const long long mark = row.mark.toLongLong(&ok, 10);
        // The threshold rises with each better answer, and an equal mark does not replace it, so
        // the first of equals wins: with threshold 0, marks 1, 2, 2 give best 1.
        if (ok && mark > threshold) {
            threshold = mark;
            best = int(answers.size()) - 1;
        }
    }
}

void bw_main_app::menu_object(s_build_screen &screen, const s_build_object &object)
{
    QString html = named(QStringLiteral("menu"));
    html.replace(QStringLiteral("__id__"), object.id);
    html.replace(QStringLiteral("__words__"), words_of(screen, object.record));
    fill_box(html, box_order, object);
    html = bw_string::filled(html, {{QStringLiteral("__border_colour__"), style_value(QStringLiteral("menu_edit_style.border_colour"), sv_colour)},
                                    {QStringLiteral("__bg_colour__"), style_value(QStringLiteral("menu_edit_style.background_colour"), sv_colour)},
                                    {QStringLiteral("__font_size__"), style_value(QStringLiteral("menu_edit_style.font_size"), sv_number)}});
    // Taken before add_elements below, which moves the count on; the results line further down
    // still needs this element's own position.
    const QString position = element_position(screen);

    const long long not_selected = object.record.get_int(QStringLiteral("mark_if_not_selected"), 0);
    QStringList answers;
    // The first mark belongs to the blank option that opens the list, so marks and options share
    // the same index.
    QStringList marks{number(not_selected)};
    int best = -1;
    read_answers(object.record.get_string(QStringLiteral("marks_array")), not_selected, answers, marks, best);
    // The best answer is named by its place in the option list, the blank option being 0.
    const QString best_number = best < 0 ? QStringLiteral(" ") : number(best + 1);
    // The first string is the place of the best answer and the answers follow. With answers red
    // and green, marks 0 and 2 and nothing for no selection, best is 1, the strings are 2, red,
    // green and the marks 0, 0, 2: option 2 is green, with mark 2. A single space stands first
    // when no answer beats leaving the menu alone.
    add_elements(screen, {object.id, QStringLiteral("g_element_type.menu"), QStringLiteral("0"), QStringLiteral("[]"),
                          quoted(object.id), script_strings(QStringList{best_number} + answers), bracketed(marks)});

    // Options are HTML, in the screen and on the results page: what the
    // author typed must stay text there.
    const QStringList options = html_texts(QStringList{QStringLiteral(" ")} + answers);
    // Filled last, so text in an option that looks like one of the placeholders above is not
    // replaced by those steps.
    html.replace(QStringLiteral("__options__"), QStringLiteral("<option>") + options.join(QStringLiteral("</option>\n<option>"))
                                                    + QStringLiteral("</option>"));
    screen.inner_html += html;

    const QString line = results_line(
        results_template.get_string(screen.preparation ? QStringLiteral("prep_menu") : QStringLiteral("menu")), position,
        {{QStringLiteral("__options__"), {options.join(QLatin1String(choice_separator)), bw_html_context::hv_markup}},
         {QStringLiteral("__text__"), {linked_text(screen, object.record), bw_html_context::hv_words}}});
    place_results_line(screen, object.id, line, QStringLiteral("results_text_shell too small for menu: "));
    if (!screen.preparation)
        add_answer_marks(screen, object.id, object.left, object.top, object.width, object.height);
}

// Reduces the best answer from the form the author's marking row has to one a reader could type.
// The full form stays in the answer list; only the copy shown as best is cut.
QString bw_main_app::trimmed_best_answer(QString answer, int field_type)
{
    // Drops DP and the two characters after it. This must come before the search for a minus,
    // which expects the number to start at index 0: DPxx-5-3 becomes -5-3 and then -5, while
    // searching first would leave just DPxx.
    if (field_type == 5 && answer.startsWith(QLatin1String("DP")))
        answer.remove(0, 4);
    if (field_type == 4 || field_type == 5) {
        // A range is reduced to its lower end. The search starts at index 1 so that a leading
        // minus counts as the sign: 10-20 gives 10, -5-3 gives -5, and -5 alone stays whole.
        const int minus = int(answer.indexOf(QLatin1Char('-'), 1));
        if (minus >= 1)
            answer.truncate(minus);
    }
    if (field_type >= 0 && field_type <= 3 && answer.startsWith(QLatin1String("[CS]")))
        answer.remove(0, 4);
    return answer;
}

void bw_main_app::field_object(s_build_screen &screen, const s_build_object &object)
{
    QString html = named(QStringLiteral("field"));
    html.replace(QStringLiteral("__id__"), object.id);
    html.replace(QStringLiteral("__words__"), words_of(screen, object.record));
    const long long field_type = object.record.get_int(QStringLiteral("field_type"), 0);
    // Guards the index into field_types, which has six rows; any other number takes the row for
    // unknown types and leaves the best answer untrimmed.
    const bool known = field_type >= 0 && field_type <= 5;
    const s_field_type &type = known ? field_types[field_type] : unknown_field_type;
    // A type without a filter has the placeholder removed, so it does not remain in the page.
    html.replace(QStringLiteral("__filters__"), *type.filter ? named(QLatin1String(type.filter)) : QString());
    fill_box(html, box_order, object);
    screen.inner_html += html;
    const QString position = element_position(screen);

    const long long not_selected = object.record.get_int(QStringLiteral("mark_if_not_selected"), 0);
    const long long unmatched = object.record.get_int(QStringLiteral("mark_if_unmatched"), 0);
    QStringList answers;
    // The marks for an empty field and for an answer that matches nothing come first; those of the
    // answers follow from index 2.
    QStringList marks{number(not_selected), number(unmatched)};
    int best = -1;
    // The best answer must earn more than both an empty field and an unmatched one, hence the
    // larger of the two as the threshold.
    read_answers(object.record.get_string(QStringLiteral("marks_array")), qMax(not_selected, unmatched), answers,
                 marks, best);
    // Two leading entries keep the choices level with the two leading marks. The first also
    // carries the best answer: for an integer field with the single answer 10-20 worth 2, the
    // choices are 10, a space and 10-20, and the marks 0, 0 and 2.
    QStringList choices{QStringLiteral(" "), QStringLiteral(" ")};
    if (best >= 0)
        choices[0] = known ? trimmed_best_answer(answers.at(best), int(field_type)) : answers.at(best);
    choices += answers;
    add_elements(screen, {object.id, QLatin1String(type.element_type), QStringLiteral("''"), QStringLiteral("''"),
                          quoted(object.id), script_strings(choices), bracketed(marks)});

    // The calculator reads them back to mark the typed answer.
    const QString line = results_line(
        results_template.get_string(screen.preparation ? QStringLiteral("prep_field") : QStringLiteral("field")), position,
        {{QStringLiteral("__options__"), {html_texts(choices).join(QLatin1String(choice_separator)), bw_html_context::hv_markup}},
         {QStringLiteral("__text__"), {linked_text(screen, object.record), bw_html_context::hv_words}}});
    place_results_line(screen, object.id, line, QStringLiteral("results_text_shell too small for field: "));
    if (!screen.preparation)
        add_answer_marks(screen, object.id, object.left, object.top, object.width, object.height);
}

void bw_main_app::drag_object(s_build_screen &screen, s_build_object object)
{
    // The picture, its adjustment and its size are kept in the screen's record under the object's
    // id, not in the object's own record.
    const QByteArray image = QByteArray::fromBase64(screen.record.get_bytes(object.id + QStringLiteral("_drag_image")));
    // Without the picture the editor renders, the drag carries its own text:
    // an image of a file that was never made would show broken.
    QString html = named(image.size() > least_image_bytes ? QStringLiteral("drag") : QStringLiteral("drag_text"));
    html.replace(QStringLiteral("__id__"), object.id);
    // A drag is named by its own words.
    const QString words = bw_bwml::plain_blocks(object.record.get_string(QStringLiteral("bwml"))).trimmed();
    html.replace(QStringLiteral("__words__"), bw_bwml::published_text(words.simplified()));
    // The exact complement of the test that chose the template: a picture of exactly 20 bytes
    // counts as none in both, so the text template always gets its text and the picture template
    // its file.
    if (image.size() <= least_image_bytes) {
        html.replace(QStringLiteral("__text__"), text_html(object.record.get_string(QStringLiteral("bwml"))));
    } else {
        html.replace(QStringLiteral("__suffix__"), QStringLiteral(".png"));
        add_file(object.id + QStringLiteral(".png"), image);
        // The picture is placed up and to the left by the adjustment and brings its own size: left
        // 100 with adjustment 5 becomes 95. This must come before fill_box and before the marks,
        // so that the page and the script start from the same corner.
        const int adjustment = int(screen.record.get_int(object.id + QStringLiteral("_drag_adjustment"), 0));
        object.left -= adjustment;
        object.top -= adjustment;
        object.width = int(screen.record.get_int(object.id + QStringLiteral("_width"), 100));
        object.height = int(screen.record.get_int(object.id + QStringLiteral("_height"), 100));
    }
    fill_box(html, {"__z_index__", "__height__", "__width__", "__left__", "__top__"}, object);
    screen.inner_html += html;
    const QString position = element_position(screen);

    // The first three entries are the start position, left with its bwdragdefault prefix and then
    // top, and the mark for a drag left where it is. Entries for the targets follow.
    QStringList marks{QStringLiteral("bwdragdefault") + number(object.left), number(object.top),
                      number(object.record.get_int(QStringLiteral("mark_if_not_selected"), 0))};
    QStringList targets;
    for (const QString &text : object.record.get_string(QStringLiteral("marks_array"))
                                   .split(QStringLiteral("<b6w>"), Qt::KeepEmptyParts)) {
        const bw_string entry(text);
        // An entry without tg counts as 2. Any other value leaves an empty pair of brackets among
        // the marks and adds no target to the results line.
        if (entry.get_int(QStringLiteral("tg"), 2) != 2) {
            marks << QStringLiteral("()");
            continue;
        }
        const QString sid = entry.get_string(QStringLiteral("sid"));
        // The shapes must be in shape_list before the drag is built. An entry whose sid matches
        // none of them, such as an empty piece of the split, adds neither a mark nor a target.
        const auto shape = std::find_if(screen.shape_list.cbegin(), screen.shape_list.cend(),
                                        [&sid](const QStringList &item) { return item.value(0) == sid; });
        if (shape == screen.shape_list.cend())
            continue;
        // Mark first, then items 1 to 4 of the shape: mark 2 with a shape holding 10, 20, 30, 40
        // gives (2,10,20,30,40). Item 5 is the target's text for the results page.
        marks << QLatin1Char('(')
                     + QStringList{number(entry.get_int(QStringLiteral("mk"), 0)), shape->value(1), shape->value(2),
                                   shape->value(3), shape->value(4)}
                           .join(QLatin1Char(','))
                     + QLatin1Char(')');
        targets << shape->value(5);
    }

    // The selection stands bare in the script, so only a number is taken.
    QString correct = QStringLiteral("-1");
    // A drag's selection has the form id:number. The first one for this object decides, even when
    // its number cannot be read, and -1 then stays, the same value as the element's initial
    // answer.
    for (const QString &selection : screen.published_selections) {
        const QStringList parts = selection.split(QLatin1Char(':'));
        if (parts.size() >= 2 && parts.at(0) == object.id) {
            bool ok = false;
            parts.at(1).toLongLong(&ok, 10);
            if (ok)
                correct = parts.at(1);
            break;
        }
    }
    add_elements(screen, {object.id, QStringLiteral("g_element_type.drag"), QStringLiteral("-1"), QStringLiteral("-1"),
                          quoted(object.id), correct, bracketed(marks)});

    // Unlike the other objects, a drag shows its own words here and not those of a linked text,
    // and its options are the texts of the matched targets.
    const QString line = results_line(
        results_template.get_string(QStringLiteral("drag")), position,
        {{QStringLiteral("__options__"), {html_texts(targets).join(QLatin1String(choice_separator)), bw_html_context::hv_markup}},
         {QStringLiteral("__text__"), {words, bw_html_context::hv_words}}});
    place_results_line(screen, object.id, line, QStringLiteral("results_text_shell too small for drag: "));
    add_answer_marks(screen, object.id, object.left, object.top, object.width, object.height);
}

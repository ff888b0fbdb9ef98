#ifndef BW_HTML_CONTEXT_H
#define BW_HTML_CONTEXT_H

#include <QList>
#include <QString>
#include <QStringView>

#include <utility>

// Where a text lands in a page, read by HTML's own grammar, and how it is
// written there to stay the text it is: the one rule every text put into a
// page template passes (the results page's template filled by the build
// program, the preview and the exported exam alike), wherever the template's
// author put its placeholder. The page is read as the browser reads it: what
// was written before a place (the template's own text and the values put in
// before it) decides the place, and an address is judged whole, with the
// template's text before and after the value.
class bw_html_context
{
public:
    enum e_kind : int {
        hc_text,       // element content
        hc_rcdata,     // a title's or a text area's text: text only, never markup
        hc_attribute,  // a quoted or unquoted attribute value
        hc_link,       // an address a browser goes to when asked (href, action, cite)
        hc_resource,   // an address a browser loads from by itself (src, poster, background, an animated address)
        hc_style,      // a style attribute or a style element
        hc_none        // a script, an event handler, a comment, a tag's or attribute's own name
    };

    // What fills a placeholder.
    enum e_value : int {
        hv_words,   // a person's or an author's words: text, set apart from what is around it
        hv_figure,  // the program's own text or figure: text
        hv_markup   // markup the program made of escaped texts: element content only
    };
    struct s_value
    {
        QString text;
        e_value kind = hv_words;
    };

    // A place of the page and the page's own text around it, as the browser
    // will read them.
    struct s_place
    {
        e_kind kind = hc_text;
        // An attribute's or a style's text before the place, as written
        // (character references not yet decoded).
        QString before;
        // An attribute's text after the place, to the value's end.
        QString after;
        bool list = false;  // a list of addresses, one from the next by ";" (an animation's values)
        // Element content right after "<" or "</", or a style's or a raw
        // text's end tag begun: what comes next may make markup of the text.
        bool open = false;
    };

    // The kind of the place at the position of the page.
    static e_kind kind_at(const QString &page, qsizetype position);
    // The place at the position, whose placeholder ends at end.
    static s_place place_at(const QString &page, qsizetype position, qsizetype end);
    // The value as a place with no text of the page around it takes it.
    static QString written(const s_value &value, e_kind kind);
    // The value as the place takes it: escaped as text or as an attribute's
    // value, set apart where a "<" stands before it; an address only as one
    // of an allowed scheme (a link http, https, mailto or one of the page's
    // own; a resource one of the page's own alone), judged with the page's
    // text around it, and inside an address begun by the page
    // percent-encoded, a plain text that names no scheme, host or
    // parameter; a style value only of a plain kind, and none where the
    // style loads an address; otherwise, and where no text may stand, nothing.
    static QString written(const s_value &value, const s_place &place);
    // Whether a figure written as it is by a later stage (digits, a point, a
    // sign, "%") may stand at the place.
    static bool figure_may_stand(const s_place &place);
    // Whether the text is an address the place may hold.
    static bool allowed_address(const QString &text, e_kind kind);
    // Whether the text is a style value of a plain kind.
    static bool plain_style_value(const QString &text);
    // Each placeholder of the page replaced by its value as its place takes
    // it, in one pass from the start: what a value brings in is never read
    // as a placeholder, and each place is read after what came before it.
    // At a place where two placeholders start, the first in the list wins.
    static QString filled(const QString &page, const QList<std::pair<QString, s_value>> &values);
    // The page read as it is written, a piece after another: the place
    // where the next piece begins.
    class s_reader;
};

class bw_html_context::s_reader
{
public:
    // Reads the piece, which follows what was read before.
    void read(QStringView piece);
    // The place where the next piece begins; rest is the page's text after
    // the placeholder that stands there.
    s_place place(QStringView rest) const;

private:
    enum e_state : int {
        rs_data, rs_rcdata, rs_rawtext, rs_plaintext, rs_script, rs_escape_start, rs_escape_start_dash, rs_escaped,
        rs_escaped_dash, rs_escaped_dash_dash, rs_double_start, rs_double, rs_double_dash, rs_double_dash_dash,
        rs_double_lt, rs_double_end, rs_tag_open, rs_end_tag_open, rs_raw_lt, rs_raw_end_open, rs_raw_end_name,
        rs_declaration, rs_comment_start, rs_comment_start_dash, rs_comment, rs_comment_end_dash, rs_comment_end,
        rs_comment_end_bang, rs_bogus, rs_cdata, rs_cdata_bracket, rs_cdata_end, rs_tag_name, rs_before_attribute_name,
        rs_attribute_name, rs_after_attribute_name, rs_before_value, rs_value_double, rs_value_single, rs_value_plain,
        rs_after_value, rs_self_closing
    };
    struct s_attribute
    {
        QString name;  // in lower case, as HTML's grammar makes it
        QString value;
    };
    struct s_open
    {
        QString name;
        bool html_inside = false;  // its content is read as HTML's (an integration point)
        bool svg = true;           // of a drawing, else of a formula
        int html_open = 0;         // HTML's elements opened in it and not yet closed
    };

    e_state state = rs_data;
    e_state back = rs_data;  // where a raw text's end tag that is none goes back to
    QString tag;             // the tag's name so far
    bool closing = false;
    bool self_closing = false;
    QList<s_attribute> attributes;
    QString buffer;         // a declaration's or an end tag's letters so far
    QString last_start;     // the name of the element whose raw text is read
    QString style_text;     // a style element's text so far
    QString last_text;      // the last characters of element content
    QList<s_open> foreign;  // the drawing's or formula's elements open
    // An end tag the browser may have read as closing the drawing or not;
    // and a script begun after one, whose end is then not known.
    bool unsure = false;
    bool poisoned = false;

    void take(QChar c);
    void end_of_tag();
    void start_tag_as_html();
    bool in_foreign() const;
    e_kind attribute_kind(QStringView rest) const;
    e_kind animated_kind(QStringView rest) const;
    e_kind content_kind() const;
};

#endif

#ifndef BW_HTML_CONTEXT_H
#define BW_HTML_CONTEXT_H

#include <QList>
#include <QString>

#include <utility>

// Where a text lands in a page, read by HTML's own grammar, and how it is
// written there to stay the text it is: the one rule every text put into a
// page template passes (the results page's template filled by the build
// program, the preview and the exported exam alike), wherever the template's
// author put its placeholder.
class bw_html_context
{
public:
    enum e_kind : int {
        hc_text,       // element content
        hc_rcdata,     // a title's or a text area's text: text only, never markup
        hc_attribute,  // a quoted or unquoted attribute value
        hc_link,       // an address a browser goes to when asked (href, action, cite)
        hc_resource,   // an address a browser loads from by itself (src, poster, background)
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

    // The kind of the place at the position of the page.
    static e_kind kind_at(const QString &page, qsizetype position);
    // The value as the place takes it: escaped as text or as an attribute's
    // value; an address only of an allowed scheme (a link http, https,
    // mailto or one of the page's own; a resource one of the page's own
    // alone); a style value only of a plain kind (numbers and their units,
    // colours, words); otherwise, and where no text may stand, nothing.
    static QString written(const s_value &value, e_kind kind);
    // Whether the text is an address the place may hold.
    static bool allowed_address(const QString &text, e_kind kind);
    // Whether the text is a style value of a plain kind.
    static bool plain_style_value(const QString &text);
    // Each placeholder of the page replaced by its value as its place takes
    // it, in one pass from the start: what a value brings in is never read
    // as a placeholder.
    // At a place where two placeholders start, the first in the list wins.
    static QString filled(const QString &page, const QList<std::pair<QString, s_value>> &values);
    // The page read once from its start: the kind of each place asked for,
    // in the order of the places.
    class s_reader;
};

class bw_html_context::s_reader
{
public:
    explicit s_reader(const QString &page) : page(page) {}
    // The kind of the place at the position, which is no earlier than the last asked.
    e_kind kind_at(qsizetype position);

private:
    enum e_state : int {
        rs_data, rs_raw, rs_comment, rs_bogus, rs_tag_name, rs_tag, rs_attribute_name, rs_after_attribute_name,
        rs_before_value, rs_value_double, rs_value_single, rs_value_plain
    };
    const QString &page;
    qsizetype at = 0;
    e_state state = rs_data;
    QString tag;        // the tag's name, in lower case
    bool closing = false;
    QString attribute;  // the attribute's name, in lower case
    e_kind raw_kind = hc_none;
    void step();
    void end_of_tag();
    e_kind attribute_kind() const;
};

#endif

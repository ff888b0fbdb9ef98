#ifndef BW_PAGE_TEMPLATE_H
#define BW_PAGE_TEMPLATE_H

#include <QString>

// Cuts made in a page template before it is filled, by each program that
// fills one (the preview's results page and the exported exam's alike).
namespace bw_page_template {
// A paragraph of the template holding nothing but the marker goes: left,
// it would be an empty line on the page. One with anything else stays.
void drop_lone_paragraph(QString &page, const QString &marker);
// The element of the page that holds the marker goes, from the last opening
// before it to the first closing after it.
void drop_enclosing(QString &page, const QString &marker, const QString &opening, const QString &closing);
// What of a whole page's template shows inside another page's body, in an
// element of the scope given ("#bw_results"): the style elements of its
// head, their rules of the page's own html and body given to the scope,
// then what its body holds; the page itself when it has no body.
QString body_part(const QString &page, const QString &scope);
}  // namespace bw_page_template

#endif

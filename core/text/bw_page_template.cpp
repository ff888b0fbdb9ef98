/*
 * Works on page templates as plain text, by searching for markers and tags and not by parsing the
 * page. The two cutting functions change the page in place, act on the first occurrence of the
 * marker and leave the page as it was when a boundary is not found. body_part returns a new text
 * built from the page's styles and body.
 */
#include "core/text/bw_page_template.h"

#include <QRegularExpression>

namespace bw_page_template {

void drop_lone_paragraph(QString &page, const QString &marker)
{
    const qsizetype at = page.indexOf(marker);
    const qsizetype from = at < 0 ? -1 : page.lastIndexOf(QStringLiteral("<p"), at);
    const qsizetype to = at < 0 ? -1 : page.indexOf(QStringLiteral("</p>"), at);
    if (from < 0 || to < 0)
        return;
    const QString opening = page.mid(from, at - from);
    // The size or the space after the p tells a paragraph from a longer tag name such as pre. The
    // test for the closing bracket comes before at(2), which a two-letter opening would not have.
    const bool lone = opening.count(QLatin1Char('<')) == 1 && opening.endsWith(QLatin1Char('>'))
                      && (opening.size() == 3 || opening.at(2).isSpace())
                      && page.mid(at + marker.size(), to - at - marker.size()).trimmed().isEmpty();
    if (lone)
        page.remove(from, to + 4 - from);
}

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

QString body_part(const QString &page, const QString &scope)
{
    static const QRegularExpression body(QStringLiteral("<body[^>]*>(.*)</body>"),
                                         QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch found = body.match(page);
    if (!found.hasMatch())
        return page;
    static const QRegularExpression style(QStringLiteral("<style[^>]*>.*?</style>"),
                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // A selector of the page itself, before its rule's braces: the scope's now.
    static const QRegularExpression page_selector(QStringLiteral("(^|[\\s,}>+~])(html|body)(?=[\\s,{.:#\\[>+~]|$)"),
                                                  QRegularExpression::CaseInsensitiveOption);
    QString styles;
    for (auto m = style.globalMatch(page.left(found.capturedStart())); m.hasNext();) {
        QString element = m.next().captured();
        // The character after the selector is only looked at, not consumed, so it can introduce
        // the next match: in "html,body{" the comma ends html and starts body, giving
        // "#bw_results,#bw_results{".
        element.replace(page_selector, QStringLiteral("\\1") + scope);
        styles += element;
    }
    return styles + found.captured(1);
}

}  // namespace bw_page_template

#include "core/text/bw_html_context.h"

#include <QRegularExpression>

#include <algorithm>

#include "core/text/bw_bwml.h"

namespace {

bool space(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')
           || c == QLatin1Char('\f');
}

bool ascii_letter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// Elements whose content is no markup: it runs until their own end tag.
bw_html_context::e_kind raw_content(const QString &tag, bool &raw)
{
    raw = true;
    if (tag == QLatin1String("title") || tag == QLatin1String("textarea"))
        return bw_html_context::hc_rcdata;
    if (tag == QLatin1String("style"))
        return bw_html_context::hc_style;
    for (const char *other : {"script", "xmp", "iframe", "noembed", "noframes", "noscript", "plaintext"})
        if (tag == QLatin1String(other))
            return bw_html_context::hc_none;
    raw = false;
    return bw_html_context::hc_text;
}

// A text in an attribute's value, quoted or not: nothing of it ends the
// value, and no run of it reads as anything a later stage of the page looks for.
QString attribute_text(const QString &text)
{
    QString written = bw_bwml::published_text(text);
    for (const QChar c : {QLatin1Char(' '), QLatin1Char('\t'), QLatin1Char('\n'), QLatin1Char('\r'), QLatin1Char('\f'),
                          QLatin1Char('='), QLatin1Char('`')})
        written.replace(c, QStringLiteral("&#%1;").arg(c.unicode()));
    return written;
}

}  // namespace

void bw_html_context::s_reader::end_of_tag()
{
    bool raw = false;
    raw_kind = closing ? hc_none : raw_content(tag, raw);
    state = raw ? rs_raw : rs_data;
}

bw_html_context::e_kind bw_html_context::s_reader::attribute_kind() const
{
    if (attribute.startsWith(QLatin1String("on")))
        return hc_none;
    if (attribute == QLatin1String("style"))
        return hc_style;
    // A whole page, a list of addresses, a page's own address for the rest,
    // a meta element's content (a refresh to an address): no text stands there.
    for (const char *none : {"srcdoc", "srcset", "imagesrcset", "ping", "http-equiv"})
        if (attribute == QLatin1String(none))
            return hc_none;
    if ((tag == QLatin1String("meta") && attribute == QLatin1String("content"))
        || (tag == QLatin1String("base") && attribute == QLatin1String("href"))
        || (tag == QLatin1String("script") && attribute == QLatin1String("src")))
        return hc_none;
    const bool loaded_tag = tag == QLatin1String("link") || tag == QLatin1String("image") || tag == QLatin1String("use")
                            || tag == QLatin1String("feimage");
    if (attribute == QLatin1String("href") || attribute == QLatin1String("xlink:href"))
        return loaded_tag ? hc_resource : hc_link;
    for (const char *link : {"action", "formaction", "cite", "longdesc", "usemap"})
        if (attribute == QLatin1String(link))
            return hc_link;
    for (const char *resource : {"src", "poster", "background", "data", "codebase", "classid", "archive", "dynsrc",
                                 "lowsrc", "icon", "manifest", "profile"})
        if (attribute == QLatin1String(resource))
            return hc_resource;
    return hc_attribute;
}

void bw_html_context::s_reader::step()
{
    const QChar c = page.at(at);
    const auto starts = [this](const char *text) { return QStringView(page).mid(at).startsWith(QLatin1String(text)); };
    switch (state) {
    case rs_data:
        if (starts("<!--")) {
            state = rs_comment;
            at += 4;
            return;
        }
        if (starts("<!") || starts("<?")) {
            state = rs_bogus;
            at += 2;
            return;
        }
        if (c == QLatin1Char('<') && at + 1 < page.size()
            && (ascii_letter(page.at(at + 1))
                || (page.at(at + 1) == QLatin1Char('/') && at + 2 < page.size() && ascii_letter(page.at(at + 2))))) {
            closing = page.at(at + 1) == QLatin1Char('/');
            tag.clear();
            state = rs_tag_name;
            at += closing ? 2 : 1;
            return;
        }
        break;
    case rs_raw:
        // Only its own end tag ends it.
        if (c == QLatin1Char('<') && QStringView(page).mid(at + 1).startsWith(QLatin1Char('/'))
            && QStringView(page).mid(at + 2).startsWith(tag, Qt::CaseInsensitive)) {
            const qsizetype after = at + 2 + tag.size();
            if (after >= page.size() || space(page.at(after)) || page.at(after) == QLatin1Char('/')
                || page.at(after) == QLatin1Char('>')) {
                closing = true;
                state = rs_tag;
                at = after;
                return;
            }
        }
        break;
    case rs_comment:
        if (starts("-->")) {
            state = rs_data;
            at += 3;
            return;
        }
        break;
    case rs_bogus:
        if (c == QLatin1Char('>'))
            state = rs_data;
        break;
    case rs_tag_name:
        if (space(c) || c == QLatin1Char('/'))
            state = rs_tag;
        else if (c == QLatin1Char('>'))
            end_of_tag();
        else
            tag += c.toLower();
        break;
    case rs_tag:
        if (c == QLatin1Char('>')) {
            end_of_tag();
        } else if (!space(c) && c != QLatin1Char('/')) {
            attribute = c.toLower();
            state = rs_attribute_name;
        }
        break;
    case rs_attribute_name:
    case rs_after_attribute_name:
        if (c == QLatin1Char('='))
            state = rs_before_value;
        else if (c == QLatin1Char('>'))
            end_of_tag();
        else if (c == QLatin1Char('/'))
            state = rs_tag;
        else if (space(c))
            state = rs_after_attribute_name;
        else if (state == rs_after_attribute_name) {
            attribute = c.toLower();
            state = rs_attribute_name;
        } else {
            attribute += c.toLower();
        }
        break;
    case rs_before_value:
        if (c == QLatin1Char('"')) {
            state = rs_value_double;
        } else if (c == QLatin1Char('\'')) {
            state = rs_value_single;
        } else if (c == QLatin1Char('>')) {
            end_of_tag();
        } else if (!space(c)) {
            state = rs_value_plain;
            return;
        }
        break;
    case rs_value_double:
    case rs_value_single:
        if (c == QLatin1Char(state == rs_value_double ? '"' : '\''))
            state = rs_tag;
        break;
    case rs_value_plain:
        if (space(c))
            state = rs_tag;
        else if (c == QLatin1Char('>'))
            end_of_tag();
        break;
    }
    ++at;
}

bw_html_context::e_kind bw_html_context::s_reader::kind_at(qsizetype position)
{
    while (at < position && at < page.size())
        step();
    switch (state) {
    case rs_data:
        return hc_text;
    case rs_raw:
        return raw_kind;
    case rs_before_value:
    case rs_value_double:
    case rs_value_single:
    case rs_value_plain:
        return attribute_kind();
    default:
        return hc_none;
    }
}

bw_html_context::e_kind bw_html_context::kind_at(const QString &page, qsizetype position)
{
    return s_reader(page).kind_at(position);
}

bool bw_html_context::allowed_address(const QString &text, e_kind kind)
{
    // Read as a browser reads it: tabs and line ends inside dropped, spaces
    // and control characters around it too.
    QString address = text;
    address.remove(QLatin1Char('\t')).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    qsizetype from = 0;
    qsizetype to = address.size();
    while (from < to && address.at(from).unicode() <= 0x20)
        ++from;
    while (to > from && address.at(to - 1).unicode() <= 0x20)
        --to;
    address = address.mid(from, to - from);
    if (std::any_of(address.cbegin(), address.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; }))
        return false;
    static const QRegularExpression path_start(QStringLiteral("[/?#\\\\]"));
    const qsizetype colon = address.indexOf(QLatin1Char(':'));
    const qsizetype path = address.indexOf(path_start);
    if (colon >= 0 && (path < 0 || colon < path)) {
        // An address of its own scheme: a link of the web or of mail, never a script nor a resource.
        if (kind != hc_link)
            return false;
        const QString scheme = address.left(colon).toLower();
        return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
    }
    // "//" or the like leads to another host: a link may, a resource may not.
    static const QRegularExpression other_host(QStringLiteral("^[/\\\\]{2}"));
    return kind == hc_link || !other_host.match(address).hasMatch();
}

bool bw_html_context::plain_style_value(const QString &text)
{
    // Numbers and their units, colours by name or number, words, lists of
    // them: no function (an address to load), no other declaration, no
    // string, no comment, and no run a later stage of the page looks for.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9#.,%+ -]*$"));
    return plain.match(text).hasMatch() && !text.contains(QLatin1String("bw"), Qt::CaseInsensitive);
}

QString bw_html_context::written(const s_value &value, e_kind kind)
{
    if (value.kind == hv_markup)
        return kind == hc_text ? value.text : QString();
    switch (kind) {
    case hc_text:
    case hc_rcdata:
        return value.kind == hv_words ? bw_bwml::isolated(bw_bwml::published_text(value.text))
                                      : bw_bwml::published_text(value.text);
    case hc_attribute:
        return attribute_text(value.text);
    case hc_link:
    case hc_resource:
        return allowed_address(value.text, kind) ? attribute_text(value.text) : QString();
    case hc_style:
        return plain_style_value(value.text) ? value.text : QString();
    case hc_none:
        break;
    }
    return QString();
}

QString bw_html_context::filled(const QString &page, const QList<std::pair<QString, s_value>> &values)
{
    QString out;
    out.reserve(page.size());
    s_reader reader(page);
    qsizetype copied = 0;
    for (qsizetype i = 0; i < page.size();) {
        const std::pair<QString, s_value> *found = nullptr;
        for (const std::pair<QString, s_value> &entry : values)
            if (!entry.first.isEmpty() && page.at(i) == entry.first.at(0) && QStringView(page).mid(i).startsWith(entry.first)) {
                found = &entry;
                break;
            }
        if (!found) {
            ++i;
            continue;
        }
        out += QStringView(page).mid(copied, i - copied);
        out += written(found->second, reader.kind_at(i));
        i += found->first.size();
        copied = i;
    }
    out += QStringView(page).mid(copied);
    return out;
}

// The rich-text markup's text side: writing blocks from fragments, and
// turning the markup into HTML and into plain text.
#include "core/text/bw_bwml.h"

#include <QRegularExpression>

#include "core/text/bw_string.h"

const char *const bw_bwml::block_separator = "<bwb>";
const char *const bw_bwml::field_separator = "<bws>";
const char *const bw_bwml::run_separator = "<bwf>";

namespace {
const QChar space(QLatin1Char(' '));

// Runs keep one space at each end where the typed fragment had one, so that
// words of neighbouring runs stay apart.
QString run_text(QString text)
{
    // Tabs become spaces before the ends are looked at, so a tab at an end counts as the space
    // that keeps two words apart.
    text.replace(QLatin1Char('\t'), space);
    const bool leading = text.startsWith(space);
    const bool trailing = text.endsWith(space);
    text = text.simplified();
    if (leading)
        text.prepend(space);
    if (trailing)
        text.append(space);
    return text;
}

// A run's text as stored: the markup and the tagged text around it carry no
// escaping, so what the author typed keeps no "<" or ">" of its own there
// (no typed separator or closing tag can cut the text or its record), and
// "&" is written as an entity too so that the stored text reads back whole.
QString stored(QString text)
{
    // "&" goes first: replaced last, it would also change the "&" of the entities just written and
    // turn "&lt;" into "&amp;lt;".
    text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    return text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
}

// A stored run's text as typed; a run stored before it was escaped has no
// entities and reads as it stands.
QString typed(QString text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    // The reverse order of stored(): "&amp;" goes last, so a typed "&lt;", stored as "&amp;lt;",
    // comes back as "&lt;" and not as "<".
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    return text.replace(QLatin1String("&amp;"), QLatin1String("&"));
}
}

QString bw_bwml::stored_run(const QString &text)
{
    return stored(text);
}

// Tidies the fragments, drops the paragraph's outer spaces, merges neighbours of one style, and
// only then escapes and joins. Style 2 with the fragments (0, "Hello "), (0, "big ") and (1,
// "world ") gives "2<bws>0,1<bws>Hello big <bwf>world". Without fragments the last two fields are
// empty but both separators are written, so fields() can still read the block.
QString bw_bwml::block(int paragraph_style, const QList<s_bwml_fragment> &fragments)
{
    QList<int> numbers;
    QStringList texts;
    for (const s_bwml_fragment &fragment : fragments) {
        numbers << fragment.character_style;
        texts << run_text(fragment.text);
    }
    if (!texts.isEmpty()) {
        if (texts.first().startsWith(space))
            texts.first().remove(0, 1);
        if (texts.last().endsWith(space))
            texts.last().chop(1);
    }
    // After a merge k stays where it is, so a third fragment of the same style joins the same run.
    // Both lists shrink together and keep one number per text.
    for (int k = 0; k + 1 < numbers.size();) {
        if (numbers.at(k) == numbers.at(k + 1)) {
            texts[k] += texts.at(k + 1);
            texts.removeAt(k + 1);
            numbers.removeAt(k + 1);
        } else {
            ++k;
        }
    }
    QStringList styles;
    for (int number : numbers)
        styles << QString::number(number);
    for (QString &text : texts)
        text = stored(text);
    return fold_quotes(QString::number(paragraph_style) + QLatin1String(field_separator)
                       + styles.join(QLatin1Char(',')) + QLatin1String(field_separator)
                       + texts.join(QLatin1String(run_separator)));
}

QString bw_bwml::join_blocks(const QStringList &blocks)
{
    return blocks.join(QLatin1String(block_separator));
}

QString bw_bwml::fold_quotes(QString text)
{
    // One character is exchanged for one, so the length and all positions stay the same. The low
    // opening quotes become a comma, not a quote.
    for (QChar &c : text) {
        switch (c.unicode()) {
        case 0x2018: case 0x2019: case 0x201B: c = QLatin1Char('\''); break;
        case 0x201C: case 0x201D: case 0x201F: c = QLatin1Char('"'); break;
        case 0x201A: case 0x201E: c = QLatin1Char(','); break;
        default: break;
        }
    }
    return text;
}

QStringList bw_bwml::blocks(const QString &bwml)
{
    // Empty parts are kept so that a block's position is its paragraph's; an empty text gives one
    // empty block, which fields() then reports as unreadable.
    return bwml.split(QLatin1String(block_separator), Qt::KeepEmptyParts);
}

QStringList bw_bwml::fields(const QString &block)
{
    QStringList parts = block.split(QLatin1String(field_separator), Qt::KeepEmptyParts);
    if (parts.size() < 3)
        return QStringList();
    return parts.mid(0, 3);
}

QStringList bw_bwml::runs(const QStringList &fields)
{
    if (fields.size() < 3)
        return QStringList();
    QStringList texts = fields.at(2).split(QLatin1String(run_separator), Qt::KeepEmptyParts);
    for (QString &text : texts)
        text = typed(text);
    return texts;
}

// Fits the style numbers to the runs, so that a caller may index both lists with the same r. Two
// runs with the styles "3" give "3", "0"; numbers beyond the last run are dropped.
QStringList bw_bwml::character_styles(const QStringList &fields)
{
    if (fields.size() < 3)
        return QStringList();
    const int count = int(runs(fields).size());
    QStringList numbers = fields.at(1).split(QLatin1Char(','), Qt::KeepEmptyParts);
    while (numbers.size() < count)
        numbers << QStringLiteral("0");
    return numbers.mid(0, count);
}

int bw_bwml::style_index(const QString &number, int count)
{
    bool ok = false;
    const int index = number.toInt(&ok, 10);
    return ok && index >= 0 && index < count ? index : -1;
}

// Each character style is added to every paragraph entry, so position n in an entry's tag lists is
// the style "cs" n. The names are collected even when the record has no paragraph style and the
// table stays empty.
QList<s_bwml_style> bw_bwml::read_styles(const bw_string &style_record,
                                         QStringList *character_names)
{
    constexpr int style_limit = 50;
    QList<s_bwml_style> table;
    for (int n = 0; n < style_limit; ++n) {
        const bw_string paragraph(style_record.get_string(QStringLiteral("ps") + QString::number(n)));
        if (paragraph.is_empty())
            break;
        s_bwml_style entry;
        entry.name = paragraph.get_string(QStringLiteral("name"));
        entry.start_tag = paragraph.get_string(QStringLiteral("start_tag"));
        entry.end_tag = paragraph.get_string(QStringLiteral("end_tag"));
        entry.list_type = int(paragraph.get_int(QStringLiteral("list_type"), 0));
        table.append(entry);
    }
    for (int n = 0; n < style_limit; ++n) {
        const bw_string character(style_record.get_string(QStringLiteral("cs") + QString::number(n)));
        if (character.is_empty())
            break;
        for (s_bwml_style &entry : table) {
            entry.character_start_tags.append(character.get_string(QStringLiteral("start_tag")));
            entry.character_end_tags.append(character.get_string(QStringLiteral("end_tag")));
        }
        if (character_names)
            character_names->append(character.get_string(QStringLiteral("name")));
    }
    return table;
}

QString bw_bwml::list_opening(int list_type)
{
    switch (list_type) {
    case 1: return QStringLiteral("<ul type=\"disc\">\n");
    case 2: return QStringLiteral("<ul type=\"circle\">\n");
    case 3: return QStringLiteral("<ul type=\"square\">\n");
    case 4: return QStringLiteral("<ol type=\"1\">\n");
    case 5: return QStringLiteral("<ol type=\"a\">\n");
    case 6: return QStringLiteral("<ol type=\"A\">\n");
    default: return QString();
    }
}

QString bw_bwml::list_closing(int list_type)
{
    // The split at 4 follows list_opening(), where 1 to 3 open a "ul" and 4 to 6 an "ol".
    if (list_type >= 4)
        return QStringLiteral("\n</ol>");
    if (list_type >= 1)
        return QStringLiteral("\n</ul>");
    return QString();
}

QString bw_bwml::escaped_html(QString text)
{
    text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    return text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
}

QString bw_bwml::html_text(const QString &text)
{
    // toHtmlEscaped() leaves the single quote as it is; it is replaced here because the text may
    // stand in an attribute quoted that way.
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"));
}

QString bw_bwml::published_text(const QString &text)
{
    // The escaping comes first, since it would otherwise escape the "&" of the references added
    // below. "bw_x/y" ends as "b&#119;&#95;x&#47;y", which a browser shows as typed.
    QString html = html_text(text);
    html.replace(QLatin1String("bw"), QLatin1String("b&#119;"));
    // Every "_", not only pairs: one at either end would pair with the
    // page's own text around it.
    html.replace(QLatin1Char('_'), QLatin1String("&#95;"));
    return html.replace(QLatin1Char('/'), QLatin1String("&#47;"));
}

QString bw_bwml::isolated(QString html)
{
    static const QRegularExpression isolate_marks(QStringLiteral("[\\x{2066}-\\x{2069}]"));
    // The marks are removed before the test for emptiness, so a text of nothing but marks adds no
    // empty pair to the page.
    html.remove(isolate_marks);
    return html.isEmpty() ? html : QChar(0x2068) + html + QChar(0x2069);
}

QString bw_bwml::from_html_text(QString text)
{
    text.replace(QLatin1String("&#119;"), QLatin1String("w"));
    text.replace(QLatin1String("&#95;"), QLatin1String("_"));
    text.replace(QLatin1String("&#47;"), QLatin1String("/"));
    text.replace(QLatin1String("&#39;"), QLatin1String("'"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    // "&amp;" is last, so that "&amp;#47;", written for a typed "&#47;", is decoded once and not
    // twice.
    return text.replace(QLatin1String("&amp;"), QLatin1String("&"));
}

QString bw_bwml::notice_page(const QString &language, const QString &title, const QString &text)
{
    const QString shown = html_text(title);
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"") + html_text(language.isEmpty() ? QStringLiteral("en") : language)
           + QStringLiteral("\"><head><meta charset=\"utf-8\"><title>") + shown
           + QStringLiteral("</title></head><body><main><h1>") + shown + QStringLiteral("</h1><p>") + html_text(text)
           + QStringLiteral("</p></main></body></html>\n");
}

QString bw_bwml::html(const QString &bwml, const QList<s_bwml_style> &styles)
{
    // The lambda is needed because escaped_html() takes its text by value and so does not fit the
    // function pointer's type.
    return html_of_runs(bwml, styles, [](const QString &text) { return escaped_html(text); });
}

QString bw_bwml::published_html(const QString &bwml, const QList<s_bwml_style> &styles)
{
    return html_of_runs(bwml, styles, published_text);
}

// Walks the blocks and carries the open list's kind from one to the next, so neighbours of the
// same kind share one list. For the kinds 1, 1, 4 the "ul" opens before the first block, closes
// after the second, and the "ol" opens before the third. The parameter run_text hides the helper
// of that name above.
QString bw_bwml::html_of_runs(const QString &bwml, const QList<s_bwml_style> &styles,
                              QString (*run_text)(const QString &))
{
    QString result;
    int open_list = 0;
    const QStringList parts = blocks(bwml);
    for (int b = 0; b < parts.size(); ++b) {
        const QStringList block_fields = fields(parts.at(b));
        // A block that cannot be read, or that names no known style, writes nothing and leaves the
        // open list open for the next one.
        if (block_fields.isEmpty())
            continue;
        const int p = style_index(block_fields.at(0), int(styles.size()));
        if (p < 0)
            continue;
        const s_bwml_style &style = styles.at(p);
        // This asks for the block's place in the text, not whether anything was written: after a
        // skipped first block the second still starts with a line end.
        if (b != 0) {
            if (open_list != style.list_type)
                result += list_closing(open_list);
            result += QLatin1Char('\n');
        }
        if (open_list != style.list_type) {
            result += list_opening(style.list_type);
            open_list = style.list_type;
        }
        result += style.start_tag;
        const QStringList texts = runs(block_fields);
        const QStringList numbers = character_styles(block_fields);
        // The shorter of the two tag lists sets the limit, so both at(c) calls below stay in
        // range.
        const int character_count =
            int(qMin(style.character_start_tags.size(), style.character_end_tags.size()));
        for (int r = 0; r < texts.size(); ++r) {
            // Style 0 is the plain one and gets no tags; a number that names no style falls back
            // to it, as "9" does with three styles.
            const int c = qMax(0, style_index(numbers.at(r), character_count));
            if (c > 0)
                result += style.character_start_tags.at(c);
            // Run texts are what the author typed: a "<" in them must stay text
            // on the candidate's page, never become markup.
            result += run_text(texts.at(r));
            if (c > 0)
                result += style.character_end_tags.at(c);
        }
        result += style.end_tag;
    }
    result += list_closing(open_list);
    return result;
}

QString bw_bwml::plain_blocks(const QString &bwml)
{
    QString joined = bwml;
    joined.remove(QLatin1String(run_separator));
    QString result;
    for (const QString &part : blocks(joined)) {
        // Entities are decoded only after the cut, so a "<bws>" the author typed is still
        // "&lt;bws&gt;" here and is not taken for a separator. A part without any separator counts
        // as text from its start.
        const int last = int(part.lastIndexOf(QLatin1String(field_separator)));
        result += typed(last < 0 ? part : part.mid(last + int(qstrlen(field_separator)))) + QLatin1Char('\n');
    }
    return result;
}

QString bw_bwml::plain_text(const QString &bwml)
{
    // simplified() also turns the line ends between paragraphs into single spaces.
    return plain_blocks(bwml).simplified();
}

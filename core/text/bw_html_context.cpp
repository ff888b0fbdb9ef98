/*
 * Decides in which form, if at all, a value may be put into a page, by reading the page up to that
 * point much as a browser does. A reader takes the page one character at a time and keeps its
 * state, the current tag with its attributes, and a stack of open drawing and formula elements.
 * From these it describes a place: its kind, the text around it and whether a "<" stands right
 * before it. The writer then picks the escaping for that kind or gives an empty text. Filling a
 * page runs both in step and also feeds each written value to the reader, so pieces must be read
 * in page order.
 */
#include "core/text/bw_html_context.h"

#include <QRegularExpression>

#include <algorithm>

#include "core/text/bw_bwml.h"

namespace {

bool space(QChar c)
{
    // HTML's own five white space characters. QChar::isSpace() would also take the no-break space,
    // which is an ordinary character in a tag and would split names and values where the browser
    // does not.
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')
           || c == QLatin1Char('\f');
}

bool ascii_letter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool ascii_digit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// HTML's grammar lowers the capitals of ASCII alone: "ſ" or the Kelvin sign is no "s" or "k" to it.
QChar ascii_lower(QChar c)
{
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        return QChar(c.unicode() + 0x20);
    // A null character in a name is read as U+FFFD, as the HTML standard has it, so such a name
    // matches none of the lists here.
    return c.isNull() ? QChar(QChar::ReplacementCharacter) : c;
}

QString ascii_lower(QStringView text)
{
    QString lower;
    lower.reserve(text.size());
    for (const QChar c : text)
        lower += ascii_lower(c);
    return lower;
}

bool one_of(const QString &name, std::initializer_list<const char *> names)
{
    // The comparison is exact: callers pass names already lowered, as the reader stores them.
    return std::any_of(names.begin(), names.end(), [&name](const char *one) { return name == QLatin1String(one); });
}

// The named character references whose characters an address or a list of
// them reads (a scheme's letters, its colon, a slash, a line's end, a list's
// separator); every other named reference is a character of none of them.
const struct
{
    // Spelled with its ";" where one was read: "amp;" and "amp" are two entries, and the lookup in
    // decoded() includes the ";" it found.
    const char *name;
    // Can be more than one character, as "fj" is. Where a reference stands for a sign with a
    // combining mark, as "nvlt;" does, only the ASCII sign is kept.
    const char *characters;
} ascii_references[] = {
    {"Tab;", "\t"},     {"NewLine;", "\n"},  {"excl;", "!"},    {"quot;", "\""},      {"QUOT;", "\""},
    {"num;", "#"},      {"dollar;", "$"},    {"percnt;", "%"},  {"amp;", "&"},        {"AMP;", "&"},
    {"apos;", "'"},     {"lpar;", "("},      {"rpar;", ")"},    {"ast;", "*"},        {"midast;", "*"},
    {"plus;", "+"},     {"comma;", ","},     {"period;", "."},  {"sol;", "/"},        {"colon;", ":"},
    {"semi;", ";"},     {"lt;", "<"},        {"LT;", "<"},      {"equals;", "="},     {"gt;", ">"},
    {"GT;", ">"},       {"quest;", "?"},     {"commat;", "@"},  {"lsqb;", "["},       {"lbrack;", "["},
    {"bsol;", "\\"},    {"rsqb;", "]"},      {"rbrack;", "]"},  {"Hat;", "^"},        {"lowbar;", "_"},
    {"UnderBar;", "_"}, {"grave;", "`"},     {"DiacriticalGrave;", "`"},              {"lcub;", "{"},
    {"lbrace;", "{"},   {"verbar;", "|"},    {"vert;", "|"},    {"VerticalLine;", "|"}, {"rcub;", "}"},
    {"rbrace;", "}"},   {"fjlig;", "fj"},    {"nvlt;", "<"},    {"nvgt;", ">"},       {"bne;", "="},
    // Taken without their ";" too.
    {"amp", "&"},       {"AMP", "&"},        {"lt", "<"},       {"LT", "<"},          {"gt", ">"},
    {"GT", ">"},        {"quot", "\""},      {"QUOT", "\""},
};

// An attribute's text as the browser reads its value: its character
// references decoded. A reference to a character no address reads becomes
// U+FFFD, which no address reads either.
QString decoded(QStringView text)
{
    // Goes through the text once. After a reference i is left on its last character, because the
    // loop adds one: for "&#58;" the digits end at 4, the ";" moves j to 5, i becomes 4 and out
    // gets ":". An "&" that starts no reference is copied, and what follows it is read as ordinary
    // text.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('&') || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        if (text.at(i + 1) == QLatin1Char('#')) {
            qsizetype j = i + 2;
            const bool hex = j < text.size() && (text.at(j) == QLatin1Char('x') || text.at(j) == QLatin1Char('X'));
            if (hex)
                ++j;
            // Remembered so that "&#" or "&#x" without a single digit can be told from a number
            // and stay text.
            const qsizetype digits = j;
            char32_t code = 0;
            for (; j < text.size(); ++j) {
                const QChar d = text.at(j);
                int value = -1;
                if (ascii_digit(d))
                    value = d.unicode() - '0';
                else if (hex && d.toLower() >= QLatin1Char('a') && d.toLower() <= QLatin1Char('f'))
                    value = d.toLower().unicode() - 'a' + 10;
                if (value < 0)
                    break;
                // Capped just past the last Unicode character, so a long row of digits cannot wrap
                // round to a small code. The largest step, 0x110000 * 16 + 15, still fits in 32
                // bits, and a capped value stays capped.
                code = std::min<char32_t>(code * (hex ? 16 : 10) + char32_t(value), 0x110000);
            }
            if (j == digits) {
                out += c;
                continue;
            }
            // The ";" is optional after a number: "&#58x" is a colon and an "x".
            if (j < text.size() && text.at(j) == QLatin1Char(';'))
                ++j;
            // Nothing, a surrogate, past Unicode, or a C1 control (the browser's
            // windows-1252 letter for it): a character no address reads.
            if (code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff) || (code >= 0x80 && code <= 0x9f))
                code = 0xfffd;
            out += QString::fromUcs4(&code, 1);
            i = j - 1;
            continue;
        }
        // The whole run of letters and digits is the name. "&ampx" is looked up as "ampx", is not
        // found and keeps its "&", as a browser has it in an attribute when a letter follows the
        // unended reference.
        qsizetype j = i + 1;
        while (j < text.size() && (ascii_letter(text.at(j)) || ascii_digit(text.at(j))))
            ++j;
        if (j == i + 1) {
            out += c;
            continue;
        }
        const bool ended = j < text.size() && text.at(j) == QLatin1Char(';');
        const QStringView name = text.mid(i + 1, j - i - 1 + (ended ? 1 : 0));
        const auto known = std::find_if(std::begin(ascii_references), std::end(ascii_references),
                                        [&name](const auto &r) { return name == QLatin1String(r.name); });
        if (known != std::end(ascii_references)) {
            // Without its ";", a reference followed by "=" is none in an attribute.
            if (!ended && j < text.size() && text.at(j) == QLatin1Char('=')) {
                out += c;
                continue;
            }
            out += QLatin1String(known->characters);
            // With a ";" j stands on it and it is used up; without one j is already on the next
            // character, which must still be read.
            i = ended ? j : j - 1;
        } else if (ended) {
            out += QChar(QChar::ReplacementCharacter);
            i = j;
        } else {
            out += c;
        }
    }
    return out;
}

// The address as the browser's address reader takes it: tabs and line
// ends dropped, spaces and control characters at either end too.
QString cleaned_address(QString address)
{
    // These go from the middle too: a scheme's name with a tab inside it is read by a browser as
    // the name without it, and has to be judged that way.
    address.remove(QLatin1Char('\t')).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    qsizetype from = 0;
    qsizetype to = address.size();
    while (from < to && address.at(from).unicode() <= 0x20)
        ++from;
    while (to > from && address.at(to - 1).unicode() <= 0x20)
        --to;
    return address.mid(from, to - from);
}

// A text with the placeholders a later stage fills taken out: what it is
// when they are filled with nothing.
QString without_placeholders(QString text)
{
    // The match is the shortest one: "__a__b__c__" leaves "b", where a greedy match would swallow
    // it.
    static const QRegularExpression placeholder(QStringLiteral("__[A-Za-z0-9_]*?__"));
    return text.remove(placeholder);
}

// A text in an attribute's value, quoted or not: nothing of it ends the
// value, and no run of it reads as anything a later stage of the page looks for.
QString attribute_text(const QString &text)
{
    // published_text() deals with quotes, "&", "<" and ">". White space, "=" and the backtick are
    // added for values without quotes, where a space would end the value and let the rest be read
    // as further attributes. None of these characters occurs in a reference, so the replacements
    // do not disturb each other.
    QString written = bw_bwml::published_text(text);
    for (const QChar c : {QLatin1Char(' '), QLatin1Char('\t'), QLatin1Char('\n'), QLatin1Char('\r'), QLatin1Char('\f'),
                          QLatin1Char('='), QLatin1Char('`')})
        written.replace(c, QStringLiteral("&#%1;").arg(c.unicode()));
    return written;
}

// A text inside an address: every byte but a letter, a digit, "-", "." and
// "~" as "%" and its code, so that it names no scheme, host, path, query
// parameter or fragment of its own, and no run of it is a later stage's.
QString percent_encoded(const QString &text)
{
    QString encoded;
    // Works on UTF-8 bytes, so "é" becomes "%C3%A9". The cast to uchar matters where char is
    // signed: a byte above 0x7F would otherwise be a negative number and print as a long row of
    // digits.
    for (const char byte : text.toUtf8()) {
        const QChar c = QLatin1Char(byte);
        if (ascii_letter(c) || ascii_digit(c) || byte == '-' || byte == '.' || byte == '~')
            encoded += c;
        else
            encoded += QLatin1Char('%') + QString::number(uchar(byte), 16).toUpper().rightJustified(2, QLatin1Char('0'));
    }
    // Letters pass unencoded, so "bw" could still be there; "%77" is the same "w" to whoever
    // decodes the address. "_" and "/" have already become "%5F" and "%2F".
    return encoded.replace(QLatin1String("bw"), QLatin1String("b%77"));
}

// The address's own text around the place, as the browser reads it: one
// address of a list alone.
void address_parts(const bw_html_context::s_place &place, QString &before, QString &after)
{
    // Decoded before the cut at ";", because a ";" written as a reference separates a list too,
    // while the ";" that ends a reference does not. For "x.png;img/" before and ";y.png" after,
    // what is left is "img/" and an empty text.
    before = decoded(place.before);
    after = decoded(place.after);
    if (place.list) {
        before = before.mid(before.lastIndexOf(QLatin1Char(';')) + 1);
        const qsizetype end = after.indexOf(QLatin1Char(';'));
        if (end >= 0)
            after.truncate(end);
    }
}

QString address_text(const QString &value, const bw_html_context::s_place &place)
{
    QString before;
    QString after;
    address_parts(place, before, after);
    // Spaces and control characters alone count as nothing before the value, since the browser
    // drops them. A placeholder does count as text, so a value after one is always
    // percent-encoded.
    if (cleaned_address(before).isEmpty()) {
        // The value begins the address: it may be a whole one, judged with
        // the template's text after it.
        if (place.list && value.contains(QLatin1Char(';')))
            return QString();
        // The value is judged together with what follows: the text "javascript" is harmless alone
        // but not before the template's ":x". What is judged is the plain text, what is written is
        // its escaped form.
        return bw_html_context::allowed_address(value + without_placeholders(after), place.kind) ? attribute_text(value)
                                                                                                : QString();
    }
    // Within an address the value is one piece of it: after "/u/" the text "a/b" becomes "a%2Fb".
    // The whole is still tested, because the template's own beginning may have a scheme or host
    // that this kind does not allow.
    const QString encoded = percent_encoded(value);
    return bw_html_context::allowed_address(without_placeholders(before) + encoded + without_placeholders(after), place.kind)
               ? encoded
               : QString();
}

// Whether the style's own text before the place loads nothing with what
// follows: no address begun (url(, image-set(, an import), no escape that
// could make one.
bool style_loads_nothing(const QString &before)
{
    // Only the declaration being written matters for the functions: after
    // "background:url(a.png);color:" it is "color:" and the text passes, after
    // "color:red;background:url(" it does not. A backslash refuses because CSS can spell any
    // letter of a name with one. An import is looked for in all the text before the place.
    static const QRegularExpression declaration_start(QStringLiteral("[;{}]"));
    const QString declaration = before.mid(before.lastIndexOf(declaration_start) + 1).toLower();
    static const QRegularExpression loads(
        QStringLiteral("(url|image|image-set|-webkit-image-set|cross-fade|-webkit-cross-fade|element|src|paint)\\s*\\(|@import"));
    return !declaration.contains(QLatin1Char('\\')) && !loads.match(declaration).hasMatch() && !before.contains(QLatin1String("@import"), Qt::CaseInsensitive);
}

// Text set apart from what is around it, whatever it holds.
QString set_apart(const QString &text)
{
    // Unlike bw_bwml::isolated(), this leaves isolate marks inside the text as they are.
    return text.isEmpty() ? text : QChar(0x2068) + text + QChar(0x2069);
}

// Elements that end a drawing's or a formula's content where they stand.
bool breaks_out(const QString &tag, bool coloured_font)
{
    static const QStringList names{"b",  "big", "blockquote", "body", "br",  "center", "code", "dd",     "div",    "dl",
                                   "dt", "em",  "embed",      "h1",   "h2",  "h3",     "h4",   "h5",     "h6",     "head",
                                   "hr", "i",   "img",        "li",   "listing", "menu", "meta", "nobr", "ol",     "p",
                                   "pre", "ruby", "s",        "small", "span", "strong", "strike", "sub", "sup",   "table",
                                   "tt", "u",   "ul",         "var"};
    // "font" is an ordinary name inside a drawing unless it has one of the attributes color, face
    // or size, which the caller looks for.
    return names.contains(tag) || (tag == QLatin1String("font") && coloured_font);
}

// attribute_kind() takes the names that lead somewhere, such as "action" or "cite", out as links
// before it asks this list. animated_kind() asks it directly, so there the same names count as
// resources, the stricter kind.
const char *const address_names[] = {"href", "xlink:href", "src", "action", "formaction", "cite", "longdesc", "usemap",
                                     "poster", "background", "data", "codebase", "classid", "archive", "dynsrc", "lowsrc",
                                     "icon", "manifest", "profile"};
// Presentation attributes of drawings that take an address as a style does.
const char *const style_names[] = {"style", "fill", "stroke", "filter", "clip-path", "mask", "marker", "marker-start",
                                   "marker-mid", "marker-end", "cursor"};

bool void_element(const QString &tag)
{
    // These have no content and no end tag; counted as open elements, they would never be taken
    // off the count again.
    return one_of(tag, {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "img", "input",
                        "keygen", "link", "meta", "param", "source", "track", "wbr"});
}

bool is_address_name(const QString &name)
{
    return std::any_of(std::begin(address_names), std::end(address_names), [&name](const char *n) { return name == QLatin1String(n); });
}

bool is_style_name(const QString &name)
{
    return std::any_of(std::begin(style_names), std::end(style_names), [&name](const char *n) { return name == QLatin1String(n); });
}

}  // namespace

bool bw_html_context::s_reader::in_foreign() const
{
    // The innermost entry decides. An entry with html_inside is a part of a drawing or formula
    // whose content is HTML again, such as "foreignobject".
    return !foreign.isEmpty() && !foreign.last().html_inside;
}

// A start tag read by HTML's rules, which holds outside drawings and in their HTML parts. It
// either puts a drawing or formula on the stack or sets the state in which the element's content
// is read; end_of_tag() has already set rs_data, which stays for ordinary elements. A drawing
// closed by "/>" has no content and is not put on the stack.
void bw_html_context::s_reader::start_tag_as_html()
{
    if (tag == QLatin1String("svg") || tag == QLatin1String("math")) {
        if (!self_closing)
            foreign.append(s_open{tag, false, tag == QLatin1String("svg"), 0});
        return;
    }
    // Script beside an element the drawing's content may or may not have
    // closed: which end the browser reads it to is not known, so nothing
    // after it takes a text.
    if (tag == QLatin1String("script") && unsure)
        poisoned = true;
    // The raw states end only at an end tag of this name, so "</b>" in a title stays text.
    last_start = tag;
    if (tag == QLatin1String("script"))
        state = rs_script;
    else if (one_of(tag, {"title", "textarea"}))
        state = rs_rcdata;
    else if (one_of(tag, {"style", "xmp", "iframe", "noembed", "noframes", "noscript"}))
        state = rs_rawtext;
    else if (tag == QLatin1String("plaintext"))
        state = rs_plaintext;
    // Only the current style element's text is kept; an earlier one must not decide what may stand
    // in this one.
    if (tag == QLatin1String("style"))
        style_text.clear();
    // Counts the elements open in the drawing's HTML part, so that end_of_tag() can tell whether
    // that part closes cleanly.
    if (!foreign.isEmpty() && !void_element(tag) && !self_closing)
        ++foreign.last().html_open;
}

// Runs at each tag's ">", when tag, attributes, closing and self_closing are complete. It keeps
// the stack of drawing and formula elements as the browser would. Where that cannot be known it
// sets unsure, which by itself changes nothing but makes a later script start tag poison the rest
// of the page.
void bw_html_context::s_reader::end_of_tag()
{
    state = rs_data;
    if (closing) {
        if (foreign.isEmpty())
            return;
        s_open &top = foreign.last();
        if (top.html_inside) {
            // HTML's content of a drawing: its own end tag closes it, unless
            // an element opened in it is still open, which the browser may keep.
            if (tag == top.name) {
                if (top.html_open > 0)
                    unsure = true;
                foreign.removeLast();
            } else if (top.html_open > 0) {
                --top.html_open;
            }
            return;
        }
        // These two end tags break out of a drawing as a start tag like "div" does, so entries are
        // dropped down to the nearest HTML part or to none.
        if (tag == QLatin1String("br") || tag == QLatin1String("p")) {
            while (in_foreign())
                foreign.removeLast();
            return;
        }
        // Searches from the innermost entry outwards; resize(k) drops the match and all that was
        // opened in it. With svg, g, a open, "</g>" matches at k = 1 and leaves svg.
        for (qsizetype k = foreign.size() - 1; k >= 0; --k)
            if (foreign.at(k).name == tag) {
                foreign.resize(k);
                return;
            }
        // It may close an element around the drawing, and the drawing with it.
        unsure = true;
        return;
    }
    // The text elements of a formula hold HTML, with two exceptions: "mglyph" and "malignmark"
    // remain parts of the formula and go on to the rules below.
    const bool text_point = !foreign.isEmpty() && !foreign.last().svg
                            && one_of(foreign.last().name, {"mi", "mo", "mn", "ms", "mtext"});
    if (foreign.isEmpty() || (foreign.last().html_inside && !(text_point && one_of(tag, {"mglyph", "malignmark"})))) {
        start_tag_as_html();
        return;
    }
    const bool coloured = std::any_of(attributes.cbegin(), attributes.cend(), [](const s_attribute &a) {
        return one_of(a.name, {"color", "face", "size"});
    });
    if (breaks_out(tag, coloured) && in_foreign()) {
        // Stops at the nearest HTML part, so a "div" in a drawing that itself stands in a
        // "foreignobject" ends just the inner drawing.
        while (in_foreign())
            foreign.removeLast();
        if (foreign.isEmpty() || foreign.last().html_inside) {
            start_tag_as_html();
            return;
        }
    }
    // "svg" and "math" choose their own kind; other elements take that of the one they stand in.
    const bool svg = tag == QLatin1String("svg") || (tag != QLatin1String("math") && foreign.last().svg);
    bool html_inside = false;
    if (svg) {
        // Spelled in small letters because the reader lowers tag names, while the element is
        // written "foreignObject".
        html_inside = one_of(tag, {"foreignobject", "desc", "title"});
    } else if (one_of(tag, {"mi", "mo", "mn", "ms", "mtext"})) {
        html_inside = true;
    } else if (tag == QLatin1String("annotation-xml")) {
        // Holds HTML only when its encoding says so. The first attribute of that name counts, as a
        // browser ignores a repeated one.
        for (const s_attribute &a : std::as_const(attributes))
            if (a.name == QLatin1String("encoding")) {
                const QString encoding = ascii_lower(decoded(a.value));
                html_inside = encoding == QLatin1String("text/html") || encoding == QLatin1String("application/xhtml+xml");
                break;
            }
    }
    if (tag == QLatin1String("script") && unsure)
        poisoned = true;
    if (tag == QLatin1String("style"))
        style_text.clear();
    // No raw state is set for a drawing's "style" or "script": their content is read as ordinary
    // data, and content_kind() recognises it by the top of this stack.
    if (!self_closing)
        foreign.append(s_open{tag, html_inside, svg, 0});
}

// One step of the state machine, with states after the HTML standard's tokenizer. "return" means
// the character is used up; "continue" means that the state has changed and the same character is
// read again in the new one. Mixing the two up loses a character or reads it twice, so a tag could
// be missed.
void bw_html_context::s_reader::take(QChar c)
{
    for (;;) {
        switch (state) {
        case rs_data:
            // In this state style text comes only from a style element in a drawing; that of an
            // HTML style is collected in the raw state below.
            if (c == QLatin1Char('<'))
                state = rs_tag_open;
            else if (content_kind() == hc_style)
                style_text += c;
            return;
        case rs_rcdata:
        case rs_rawtext:
        case rs_script:
        case rs_escaped:
            if (c == QLatin1Char('<')) {
                // Keeps the state to return to when the "<" turns out not to begin this element's
                // end tag.
                back = state;
                state = rs_raw_lt;
            } else if (state == rs_escaped && c == QLatin1Char('-')) {
                state = rs_escaped_dash;
            } else if (state == rs_rawtext && last_start == QLatin1String("style")) {
                style_text += c;
            }
            return;
        case rs_plaintext:
            // Nothing ends this state, not even an end tag.
            return;
        case rs_raw_lt:
            if (c == QLatin1Char('/')) {
                buffer.clear();
                state = rs_raw_end_open;
                return;
            }
            // "<!--" in a script starts the escaped part, in which a nested "<script" changes what
            // the next "</script>" means. That nested tag is caught by the next test.
            if (back == rs_script && c == QLatin1Char('!')) {
                state = rs_escape_start;
                return;
            }
            if (back == rs_escaped && ascii_letter(c)) {
                buffer.clear();
                state = rs_double_start;
                continue;
            }
            state = back;
            continue;
        case rs_raw_end_open:
            state = ascii_letter(c) ? rs_raw_end_name : back;
            continue;
        case rs_raw_end_name:
            // An end tag counts only with the name of the element being read and a character that
            // ends a name: in a title neither "</b>" nor "</titles>" does. It may have attributes,
            // so unless ">" follows at once it goes on through the ordinary tag states.
            if ((space(c) || c == QLatin1Char('/') || c == QLatin1Char('>')) && buffer == last_start) {
                closing = true;
                self_closing = false;
                tag = buffer;
                attributes.clear();
                if (c == QLatin1Char('>'))
                    end_of_tag();
                else
                    state = space(c) ? rs_before_attribute_name : rs_self_closing;
                return;
            }
            if (ascii_letter(c)) {
                buffer += ascii_lower(c);
                return;
            }
            // Not the end tag after all: the text goes on, and this character is read again
            // because it may itself be a "<".
            state = back;
            continue;
        case rs_escape_start:
        case rs_escape_start_dash:
            if (c != QLatin1Char('-')) {
                state = rs_script;
                continue;
            }
            // The second dash leads to the state that follows two dashes, so "<!-->" opens and
            // closes the escaped part at once.
            state = state == rs_escape_start ? rs_escape_start_dash : rs_escaped_dash_dash;
            return;
        case rs_escaped_dash:
        case rs_escaped_dash_dash:
            if (c == QLatin1Char('-'))
                state = rs_escaped_dash_dash;
            else if (c == QLatin1Char('<')) {
                back = rs_escaped;
                state = rs_raw_lt;
            } else
                state = state == rs_escaped_dash_dash && c == QLatin1Char('>') ? rs_script : rs_escaped;
            return;
        case rs_double_start:
        case rs_double_end:
            if (space(c) || c == QLatin1Char('/') || c == QLatin1Char('>')) {
                const bool script = buffer == QLatin1String("script");
                // Compares two yes-or-no answers. A start named "script" goes into the doubly
                // escaped part and an end named "script" comes out of it; with another name the
                // state stays what it was, escaped for a start and doubly escaped for an end.
                state = (state == rs_double_start) == script ? rs_double : rs_escaped;
                return;
            }
            if (ascii_letter(c)) {
                buffer += ascii_lower(c);
                return;
            }
            state = state == rs_double_start ? rs_escaped : rs_double;
            continue;
        case rs_double:
        case rs_double_dash:
        case rs_double_dash_dash:
            if (c == QLatin1Char('-'))
                state = state == rs_double ? rs_double_dash : rs_double_dash_dash;
            else if (c == QLatin1Char('<'))
                state = rs_double_lt;
            else
                state = state == rs_double_dash_dash && c == QLatin1Char('>') ? rs_script : rs_double;
            return;
        case rs_double_lt:
            if (c == QLatin1Char('/')) {
                buffer.clear();
                state = rs_double_end;
                return;
            }
            // A "<" that no "/" follows means nothing here; the character is read again as script.
            state = rs_double;
            continue;
        case rs_tag_open:
            if (c == QLatin1Char('!')) {
                buffer.clear();
                state = rs_declaration;
                return;
            }
            if (c == QLatin1Char('/')) {
                state = rs_end_tag_open;
                return;
            }
            if (ascii_letter(c)) {
                closing = false;
                self_closing = false;
                tag.clear();
                attributes.clear();
                state = rs_tag_name;
                continue;
            }
            // "<" before a space or a figure is text. The character is read again, so in "<<b>"
            // the second "<" still opens a tag.
            state = c == QLatin1Char('?') ? rs_bogus : rs_data;
            continue;
        case rs_end_tag_open:
            if (ascii_letter(c)) {
                closing = true;
                self_closing = false;
                tag.clear();
                attributes.clear();
                state = rs_tag_name;
                continue;
            }
            // "</>" is dropped by the browser and leaves no tag behind.
            if (c == QLatin1Char('>')) {
                state = rs_data;
                return;
            }
            state = rs_bogus;
            continue;
        case rs_declaration: {
            // Collects characters as long as they can still become one of the three known
            // beginnings. A doctype may be in any case, "[CDATA[" only in capitals and only inside
            // a drawing or formula. Anything else becomes a bogus comment, and the character is
            // read again there so that "<!>" ends at its own ">".
            buffer += c;
            if (buffer == QLatin1String("--")) {
                state = rs_comment_start;
                return;
            }
            const QString lower = ascii_lower(buffer);
            if (lower == QLatin1String("doctype")) {
                state = rs_bogus;  // a doctype ends at its first ">", as a bogus comment does
                return;
            }
            if (in_foreign() && buffer == QLatin1String("[CDATA[")) {
                state = rs_cdata;
                return;
            }
            if (QLatin1String("--").startsWith(buffer) || QLatin1String("doctype").startsWith(lower)
                || (in_foreign() && QLatin1String("[CDATA[").startsWith(buffer)))
                return;
            state = rs_bogus;
            continue;
        }
        case rs_comment_start:
        case rs_comment_start_dash:
            // "<!-->" and "<!--->" are complete comments; without this the text after them would
            // be taken for comment up to the next "-->".
            if (c == QLatin1Char('>')) {
                state = rs_data;
                return;
            }
            if (c == QLatin1Char('-')) {
                state = state == rs_comment_start ? rs_comment_start_dash : rs_comment_end;
                return;
            }
            state = rs_comment;
            continue;
        case rs_comment:
            if (c == QLatin1Char('-'))
                state = rs_comment_end_dash;
            return;
        case rs_comment_end_dash:
            if (c == QLatin1Char('-')) {
                state = rs_comment_end;
                return;
            }
            state = rs_comment;
            continue;
        case rs_comment_end:
            // "--!>" ends a comment as "-->" does, and further dashes keep this state, so "--->"
            // ends one too.
            if (c == QLatin1Char('>'))
                state = rs_data;
            else if (c == QLatin1Char('!'))
                state = rs_comment_end_bang;
            else if (c != QLatin1Char('-')) {
                state = rs_comment;
                continue;
            }
            return;
        case rs_comment_end_bang:
            if (c == QLatin1Char('-'))
                state = rs_comment_end_dash;
            else if (c == QLatin1Char('>'))
                state = rs_data;
            else {
                state = rs_comment;
                continue;
            }
            return;
        case rs_bogus:
            if (c == QLatin1Char('>'))
                state = rs_data;
            return;
        case rs_cdata:
            if (c == QLatin1Char(']'))
                state = rs_cdata_bracket;
            else if (content_kind() == hc_style)
                style_text += c;
            return;
        case rs_cdata_bracket:
            if (c == QLatin1Char(']')) {
                state = rs_cdata_end;
                return;
            }
            state = rs_cdata;
            continue;
        case rs_cdata_end:
            if (c == QLatin1Char('>'))
                state = rs_data;
            else if (c != QLatin1Char(']')) {
                state = rs_cdata;
                continue;
            }
            return;
        case rs_tag_name:
            if (space(c))
                state = rs_before_attribute_name;
            else if (c == QLatin1Char('/'))
                state = rs_self_closing;
            else if (c == QLatin1Char('>'))
                end_of_tag();
            else
                tag += ascii_lower(c);
            return;
        case rs_before_attribute_name:
            if (space(c))
                return;
            if (c == QLatin1Char('/') || c == QLatin1Char('>')) {
                state = rs_after_attribute_name;
                continue;
            }
            // Added before its first character is read, so the name and value states can rely on
            // attributes.last().
            attributes.append(s_attribute());
            state = rs_attribute_name;
            // An "=" where a name should begin is the name's first character, not the start of a
            // value.
            if (c == QLatin1Char('=')) {
                attributes.last().name = c;
                return;
            }
            continue;
        case rs_attribute_name:
            if (space(c) || c == QLatin1Char('/') || c == QLatin1Char('>')) {
                state = rs_after_attribute_name;
                continue;
            }
            if (c == QLatin1Char('='))
                state = rs_before_value;
            else
                attributes.last().name += ascii_lower(c);
            return;
        case rs_after_attribute_name:
            if (space(c))
                return;
            if (c == QLatin1Char('/'))
                state = rs_self_closing;
            else if (c == QLatin1Char('='))
                state = rs_before_value;
            else if (c == QLatin1Char('>'))
                end_of_tag();
            else {
                attributes.append(s_attribute());
                state = rs_attribute_name;
                continue;
            }
            return;
        case rs_before_value:
            if (space(c))
                return;
            if (c == QLatin1Char('"'))
                state = rs_value_double;
            else if (c == QLatin1Char('\''))
                state = rs_value_single;
            else if (c == QLatin1Char('>'))
                end_of_tag();
            else {
                state = rs_value_plain;
                continue;
            }
            return;
        case rs_value_double:
        case rs_value_single:
            // Only the quote that opened the value ends it; a ">" or the other quote inside is
            // part of the value.
            if (c == QLatin1Char(state == rs_value_double ? '"' : '\''))
                state = rs_after_value;
            else
                attributes.last().value += c;
            return;
        case rs_value_plain:
            // A "/" belongs to a value without quotes, so "href=/a/>" has the value "/a/" and is
            // not self-closing.
            if (space(c))
                state = rs_before_attribute_name;
            else if (c == QLatin1Char('>'))
                end_of_tag();
            else
                attributes.last().value += c;
            return;
        case rs_after_value:
            if (space(c))
                state = rs_before_attribute_name;
            else if (c == QLatin1Char('/'))
                state = rs_self_closing;
            else if (c == QLatin1Char('>'))
                end_of_tag();
            else {
                // No space is needed after a closing quote: in a="1"b="2" the "b" begins the next
                // attribute.
                state = rs_before_attribute_name;
                continue;
            }
            return;
        case rs_self_closing:
            if (c == QLatin1Char('>')) {
                self_closing = true;
                end_of_tag();
                return;
            }
            // A "/" with no ">" after it counts as a space between attributes.
            state = rs_before_attribute_name;
            continue;
        }
        return;
    }
}

void bw_html_context::s_reader::read(QStringView piece)
{
    for (const QChar c : piece)
        take(c);
}

bw_html_context::e_kind bw_html_context::s_reader::content_kind() const
{
    // Once poisoned, the reader has no way back: no later place of the page takes a value.
    if (poisoned)
        return hc_none;
    if (in_foreign()) {
        // A drawing's script and style elements hold script and style, read as its other content is.
        if (foreign.last().name == QLatin1String("script"))
            return hc_none;
        if (foreign.last().name == QLatin1String("style"))
            return hc_style;
    }
    return hc_text;
}

bw_html_context::e_kind bw_html_context::s_reader::animated_kind(QStringView rest) const
{
    // The first of the tag's attributes that names what it animates: among
    // those read, else among the rest of the tag as the page has it.
    const auto named = [](const QList<s_attribute> &list, QString &name) {
        for (const s_attribute &a : list)
            if (a.name == QLatin1String("attributename")) {
                name = a.value;
                return true;
            }
        return false;
    };
    QString target;
    // The last attribute is left out because it is the one being written. If none before it names
    // the target, a copy of the reader goes on through the rest of the tag. The copy stops when
    // its state falls below rs_tag_name, which relies on the tag states being the last in the
    // enum. The attributes can still be read then, since they are cleared only when another tag
    // begins.
    if (!named(attributes.mid(0, attributes.size() - 1), target)) {
        s_reader ahead = *this;
        for (qsizetype i = 0; i < rest.size() && ahead.state >= rs_tag_name; ++i)
            ahead.take(rest.at(i));
        if (!named(ahead.attributes, target))
            return hc_none;
    }
    target = ascii_lower(decoded(target).trimmed());
    static const QRegularExpression plain_name(QStringLiteral("^[a-z][a-z0-9:.-]*$"));
    // A target that is no plain name, or that names an event handler, takes no value at all.
    if (!plain_name.match(target).hasMatch() || target.startsWith(QLatin1String("on")))
        return hc_none;
    if (is_address_name(target))
        return hc_resource;
    if (is_style_name(target))
        return hc_style;
    return hc_attribute;
}

// The order of the tests matters: the refusals come first, so that "content" of a meta element or
// "src" of a script does not reach the general rules further down. Names not listed anywhere count
// as plain attributes.
bw_html_context::e_kind bw_html_context::s_reader::attribute_kind(QStringView rest) const
{
    if (poisoned || closing || attributes.isEmpty())
        return hc_none;
    const QString &name = attributes.last().name;
    if (name.startsWith(QLatin1String("on")))
        return hc_none;
    // A script's or the page base's every attribute; a whole page, a list of
    // addresses, a page's own address for the rest, a meta element's content
    // (a refresh to an address), what a frame may do, what an animation
    // animates: no text stands there.
    if (one_of(tag, {"script", "base"})
        || one_of(name, {"srcdoc", "srcset", "imagesrcset", "ping", "http-equiv", "xml:base", "attributename"})
        || (tag == QLatin1String("meta") && name == QLatin1String("content"))
        || (tag == QLatin1String("iframe") && one_of(name, {"sandbox", "allow"})))
        return hc_none;
    if (one_of(tag, {"set", "animate"}) && one_of(name, {"to", "from", "by", "values"}))
        return animated_kind(rest);
    if (is_style_name(name))
        return hc_style;
    // Only in "a" and "area" is the address followed when the reader of the page chooses to;
    // elsewhere, as in "link" or "use", the page loads it itself and the stricter kind applies.
    if (name == QLatin1String("href") || name == QLatin1String("xlink:href"))
        return one_of(tag, {"a", "area"}) ? hc_link : hc_resource;
    if (one_of(name, {"action", "formaction", "cite", "longdesc", "usemap"}))
        return hc_link;
    if (is_address_name(name))
        return hc_resource;
    return hc_attribute;
}

// Translates the state into a place. States that are not listed, such as comments, scripts, tag
// names and attribute names, take no value.
bw_html_context::s_place bw_html_context::s_reader::place(QStringView rest) const
{
    s_place place;
    switch (state) {
    case rs_data:
        place.kind = content_kind();
        if (place.kind == hc_style)
            place.before = style_text;
        break;
    case rs_cdata:
    case rs_cdata_bracket:
    case rs_cdata_end:
        // Markup is not read as such in a CDATA section, so ordinary text becomes the kind in
        // which written() refuses markup.
        place.kind = content_kind() == hc_text ? hc_rcdata : content_kind();
        if (place.kind == hc_style)
            place.before = style_text;
        break;
    case rs_tag_open:
    case rs_end_tag_open:
        place.kind = content_kind();
        // A "<" stands right before the place: a value starting with a letter would turn it into a
        // tag, so the writer has to put something in between.
        place.open = true;
        break;
    case rs_rcdata:
        place.kind = poisoned ? hc_none : hc_rcdata;
        break;
    case rs_rawtext:
        // Of the raw elements only an HTML style takes a value; "iframe", "xmp" and the others do
        // not.
        place.kind = !poisoned && last_start == QLatin1String("style") ? hc_style : hc_none;
        place.before = style_text;
        break;
    case rs_raw_lt:
    case rs_raw_end_open:
    case rs_raw_end_name:
        place.kind = poisoned ? hc_none
                     : back == rs_rcdata ? hc_rcdata
                     : back == rs_rawtext && last_start == QLatin1String("style") ? hc_style
                                                                                   : hc_none;
        place.open = true;
        break;
    case rs_before_value:
    case rs_value_double:
    case rs_value_single:
    case rs_value_plain: {
        place.kind = attribute_kind(rest);
        place.before = attributes.last().value;
        const QChar quote = state == rs_value_double ? QLatin1Char('"') : QLatin1Char('\'');
        qsizetype end = 0;
        // A quoted value ends at its own quote, others at white space or ">". If the quote never
        // comes, the whole rest of the page counts as the value's text.
        if (state == rs_value_double || state == rs_value_single) {
            end = rest.indexOf(quote);
        } else {
            while (end < rest.size() && !space(rest.at(end)) && rest.at(end) != QLatin1Char('>'))
                ++end;
        }
        place.after = rest.left(end < 0 ? rest.size() : end).toString();
        // "values" of an animation holds several addresses with ";" between them; address_parts()
        // then looks at one of them alone.
        place.list = attributes.last().name == QLatin1String("values");
        break;
    }
    default:
        place.kind = hc_none;
        break;
    }
    return place;
}

bw_html_context::e_kind bw_html_context::kind_at(const QString &page, qsizetype position)
{
    // Passing the position as the end too means that no placeholder is cut out there.
    return place_at(page, position, position).kind;
}

bw_html_context::s_place bw_html_context::place_at(const QString &page, qsizetype position, qsizetype end)
{
    // The text from position to end is the placeholder to be replaced: it belongs neither to what
    // was read nor to what follows. Each call reads the page from its start, which filled() avoids
    // by keeping one reader.
    s_reader reader;
    reader.read(QStringView(page).left(position));
    return reader.place(QStringView(page).mid(end));
}

bool bw_html_context::allowed_address(const QString &text, e_kind kind)
{
    const QString address = cleaned_address(text);
    // Tabs and line ends are already gone here, so this refuses the control characters left inside
    // the address.
    if (std::any_of(address.cbegin(), address.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; }))
        return false;
    static const QRegularExpression path_start(QStringLiteral("[/?#\\\\]"));
    const qsizetype colon = address.indexOf(QLatin1Char(':'));
    const qsizetype path = address.indexOf(path_start);
    // A colon names a scheme only before the first "/", "?", "#" or backslash: "a/b:c" is a path
    // and passes, "b:c" has the scheme "b" and is refused.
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
    // "12px" and "#a0b1c2" pass; "url(x)" fails at its bracket and "red;top:0" at its ";". An
    // empty text passes.
    return plain.match(text).hasMatch() && !text.contains(QLatin1String("bw"), Qt::CaseInsensitive);
}

QString bw_html_context::written(const s_value &value, e_kind kind)
{
    // With no text around it, an address is judged as a whole one.
    s_place place;
    place.kind = kind;
    return written(value, place);
}

QString bw_html_context::written(const s_value &value, const s_place &place)
{
    // Markup may stand only between elements; in an attribute, a title or a style it gives
    // nothing. After a "<" the isolate mark in front keeps its first letter from making a tag
    // name.
    if (value.kind == hv_markup)
        return place.kind != hc_text ? QString() : place.open ? set_apart(value.text) : value.text;
    switch (place.kind) {
    case hc_text:
    case hc_rcdata: {
        // After a "<" a word or a figure would begin a tag: it is set apart there too.
        const QString text = bw_bwml::published_text(value.text);
        // Words may run in either direction and are isolated so that they do not turn their
        // surroundings; other values are isolated only after a "<".
        return value.kind == hv_words || place.open ? bw_bwml::isolated(text) : text;
    }
    case hc_attribute:
        return attribute_text(value.text);
    case hc_link:
    case hc_resource:
        return address_text(value.text, place);
    case hc_style:
        // The value goes in unescaped, so the place and the value must both pass. No reference
        // could help here: a style element does not decode them.
        return !place.open && style_loads_nothing(place.before) && plain_style_value(value.text) ? value.text : QString();
    case hc_none:
        break;
    }
    return QString();
}

// Answers before the figure is known, by trying the place with "0": the address "/p/" becomes
// "/p/0" and passes for either kind, while one beginning with "javascript:" does not.
bool bw_html_context::figure_may_stand(const s_place &place)
{
    switch (place.kind) {
    case hc_text:
    case hc_rcdata:
    case hc_attribute:
        return true;
    case hc_link:
    case hc_resource: {
        QString before;
        QString after;
        address_parts(place, before, after);
        return allowed_address(without_placeholders(before) + QLatin1Char('0') + without_placeholders(after), place.kind);
    }
    case hc_style:
        return !place.open && style_loads_nothing(place.before);
    case hc_none:
        break;
    }
    return false;
}

// Scans the page once for the placeholders; copied is the end of what is already in out. Only the
// page is searched, never a written value, so a placeholder's name inside a value stays as it is.
QString bw_html_context::filled(const QString &page, const QList<std::pair<QString, s_value>> &values)
{
    QString out;
    out.reserve(page.size());
    s_reader reader;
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
        const QStringView kept = QStringView(page).mid(copied, i - copied);
        reader.read(kept);
        out += kept;
        // Moved on before the place is asked for, so that the rest begins after the placeholder.
        // That rest still has the later placeholders in it, which is why the address tests take
        // them out.
        i += found->first.size();
        // Read as the browser will read it: after what was written before it.
        const QString value = written(found->second, reader.place(QStringView(page).mid(i)));
        // An empty value is read too, without effect; a value that was written becomes part of the
        // text before the next place, for example in the same address.
        reader.read(value);
        out += value;
        copied = i;
    }
    // The end of the page is copied without being read, as no further place depends on it.
    out += QStringView(page).mid(copied);
    return out;
}

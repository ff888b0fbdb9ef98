// The template store, the results template, the screen size.
#include "bw4build/bw_main_app.h"

#include <QRegularExpression>

#include <algorithm>

namespace {
// Stands in the store for a line break; make_results_template turns it into "\n" in stored
// templates only.
const char *const line_break_marker = "bw44return67";

// Results-template placeholders and the interface texts that fill them, in order.
const struct
{
    // Path of the text in the specification. The order of the rows matters: a word is searched
    // only for the placeholders of rows below its own, so moving a row changes which texts can
    // bring in which.
    const char *key;
    const char *placeholder;
} results_texts[] = {
    {"ob_results_text.out_of", "__out_of__"},
    {"ob_results_text.with", "__with__"},
    {"ob_results_text.as_min", "__as_min__"},
    {"ob_results_text.score_text", "__score_text__"},
    {"ob_results_text.screen_time_text", "__screen_time_text__"},
    {"ob_results_text.percent_text", "__percent_text__"},
    {"ob_results_text.created_text", "__created_text__"},
    {"ob_results_text.started_text", "__started_text__"},
    {"ob_results_text.ended_text", "__ended_text__"},
    {"ob_results_text.version_text", "__version_text__"},
    {"ob_results_text.category_text", "__category_text__"},
    {"ob_results_text.maximum", "__max_text__"},
    {"ob_results_text.minimum", "__min_text__"},
    // Once more: the texts above may bring it in.
    {"ob_results_text.score_text", "__score_text__"},
    {"ob_results_text.finished", "__finished__"},
};

// Only text that is no number gives the default: "1024" gives 1024 and "10a" the default, while
// "0" or a negative number is passed on as it is.
int size_part(const QString &text, int default_value)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : default_value;
}
}

bool bw_main_app::load_template_store()
{
    template_store = bw_string();
    template_store.load_file(bw_string::program_folder() + QLatin1Char('/')
                             + QLatin1String(template_store_file));
    // Decrypted in place, so what reads the store afterwards finds plain text.
    template_store.text = cipher.decrypt_to_string(template_store.text.toUtf8());
    // Success is judged by the decrypted text alone; an empty store counts as a failure.
    return !template_store.is_empty();
}

QString bw_main_app::make_results_template(const bw_string &content, const bw_string &database,
                                           const bw_string &specification)
{
    // A number other than 0 picks a stored template, 7 being read from "results_tempate.t7_data";
    // the key must keep this spelling to match. With 0, or no number at all, the exam's own custom
    // text is used.
    const long long number = content.get_int(QStringLiteral("options_and_buttons.results_template"), 0);
    QString text;
    if (number != 0) {
        text = database.get_string(QStringLiteral("results_tempate.t") + QString::number(number)
                                   + QStringLiteral("_data"));
        text.replace(QLatin1String(line_break_marker), QStringLiteral("\n"));
    } else {
        text = content.get_string(QStringLiteral("options_and_buttons.custom_results_template"));
    }
    // The interface's words are text in the page, each as the place the
    // template gives it takes it (bw_html_context); a placeholder a word
    // brings in is filled with the words of the entries after its own, as
    // when they were put in one after the other.
    QList<std::pair<QString, bw_html_context::s_value>> words;
    const int entries = int(std::size(results_texts));
    for (int i = 0; i < entries; ++i) {
        const QString placeholder = QLatin1String(results_texts[i].placeholder);
        // The first row of a placeholder gives its word. The second "__score_text__" row adds none
        // and serves only the loop below, for the words of the rows between the two.
        if (std::any_of(words.cbegin(), words.cend(), [&placeholder](const auto &w) { return w.first == placeholder; }))
            continue;
        QString word = specification.get_string(QLatin1String(results_texts[i].key));
        // Going forward only, a text put in here can itself bring in a placeholder of a still
        // later row, and the loop cannot run in circles.
        for (int j = i + 1; j < entries; ++j)
            word.replace(QLatin1String(results_texts[j].placeholder), specification.get_string(QLatin1String(results_texts[j].key)));
        words.append({placeholder, {word, bw_html_context::hv_figure}});
    }
    return bw_html_context::filled(text, words);
}

// Prepares a piece of a page for the placeholders filled after it. One standing in text stays, as
// does one listed in own; elsewhere only a figure may stay, and the others are dropped. A whole
// "<bwmu7ops...>" block found outside text is moved to the end of the piece.
QString bw_main_app::later_fills_in_place(const QString &piece, const QStringList &own)
{
    using hc = bw_html_context;
    // The name is matched as short as possible, so "__a__b__" gives "__a__". Group 1 holds a
    // placeholder's name, group 2 a block's tag; one of them is empty in each match.
    static const QRegularExpression later(QStringLiteral("__([a-z][a-z0-9_]*?)__|<(bwmu7ops[0-9]+)>"));
    // Matched against the bare name without its outer underscores: "score_12" and "overall_max"
    // are figures, "score_text" is not.
    static const QRegularExpression figure(QStringLiteral(
        "^((score|max)_[0-9]+|screen_(score|max|min)|(score|max|min)_key_figure|overall_(score|max|min)|percent_str"
        "|version_number|cat_(score|max|min|percent))$"));
    // Each place is read as the browser will read the piece: after what is kept before it.
    hc::s_reader reader;
    QString kept;
    QString moved;
    qsizetype copied = 0;
    // Reading and keeping go together, so the reader's state answers to the text kept and not to
    // what was dropped or moved.
    const auto keep = [&](QStringView text) {
        reader.read(text);
        kept += text;
    };
    for (auto m = later.globalMatch(piece); m.hasNext();) {
        const QRegularExpressionMatch found = m.next();
        // A match inside a block already moved has gone with it.
        if (found.capturedStart() < copied)
            continue;
        keep(QStringView(piece).mid(copied, found.capturedStart() - copied));
        // From here a plain "continue" leaves the match in place, to be copied with the next
        // stretch; setting copied behind the match takes it out.
        copied = found.capturedStart();
        const hc::s_place place = reader.place(QStringView(piece).mid(found.capturedEnd()));
        const bool text_place = place.kind == hc::hc_text || place.kind == hc::hc_rcdata;
        if (!found.captured(2).isEmpty()) {
            const QString closing = QStringLiteral("</") + found.captured(2) + QLatin1Char('>');
            // A block without its closing tag stays where it is, as there is no telling where it
            // ends.
            const qsizetype close = piece.indexOf(closing, found.capturedEnd());
            if (close < 0 || text_place)
                continue;
            moved += QStringView(piece).mid(found.capturedStart(), close + closing.size() - found.capturedStart());
            copied = close + closing.size();
            continue;
        }
        // Compared with the underscores on, so own must list the full "__name__" form.
        if (own.contains(found.captured()))
            continue;
        if (text_place) {
            // After a "<" what fills it would begin a tag: it is set apart.
            if (place.open) {
                // These are the invisible first strong isolate and pop directional isolate: the
                // "<" is then followed by a character that cannot begin a tag name.
                keep(QChar(0x2068) + found.captured() + QChar(0x2069));
                copied = found.capturedEnd();
            }
            continue;
        }
        if (place.kind != hc::hc_none && figure.match(found.captured(1)).hasMatch() && hc::figure_may_stand(place))
            continue;
        copied = found.capturedEnd();
    }
    // The tail needs no reading, since no match is left to be judged in it; moved blocks follow in
    // the order they were found.
    return kept + piece.mid(copied) + moved;
}

QHash<QString, QString> bw_main_app::read_named_templates(const bw_string &store)
{
    // Each reading moves position on, so a name and its resource must be read in this order. The
    // first empty name ends the list, max_named_templates bounds it, and of two equal names the
    // later one wins.
    QHash<QString, QString> named;
    long long position = 0;
    for (int count = 0; count < max_named_templates; ++count) {
        const QString name = store.get_from_list(position, QStringLiteral("bwname"));
        if (name.isEmpty())
            break;
        named.insert(name, store.get_from_list(position, QStringLiteral("bwresource")));
    }
    return named;
}

// A template with its page texts in place: "__language__" and
// "__text_<key>__" for the interface text publish.<key>, as markup's text,
// so that every page says its language and names its controls.
bw_string bw_main_app::publish_group() const
{
    return bw_string(specification.get_string(QStringLiteral("publish")));
}

QString bw_main_app::publish_text(const bw_string &group, const QString &name) const
{
    // The group is asked first, by the bare name, and then the whole specification: "language" is
    // looked up there as "publish.language".
    const QString text = group.get_string(name);
    return text.isEmpty() ? specification.get_string(QStringLiteral("publish.") + name) : text;
}

QString bw_main_app::named(const QString &name) const
{
    // Filled once a build: every object of every screen asks for its template.
    const auto kept = filled_templates.constFind(name);
    if (kept != filled_templates.constEnd())
        return *kept;
    // An unknown name gives an empty page, which is kept like any other.
    QString page = templates.value(name);
    if (page.contains(QLatin1String("__"))) {
        const bw_string texts = publish_group();
        QString language = publish_text(texts, QStringLiteral("language"));
        page.replace(QStringLiteral("__language__"),
                     language.isEmpty() ? QStringLiteral("en") : language.toHtmlEscaped());
        static const QRegularExpression text_key(QStringLiteral("__text_([a-z0-9_]+?)__"));
        QString filled;
        qsizetype from = 0;
        for (auto m = text_key.globalMatch(page); m.hasNext();) {
            const QRegularExpressionMatch found = m.next();
            // The page is built in a second string, so the match positions stay valid and a text
            // put in is not searched for further keys.
            filled += page.mid(from, found.capturedStart() - from)
                      + markup_text(publish_text(texts, found.captured(1)));
            from = found.capturedEnd();
        }
        page = filled + page.mid(from);
    }
    // From now on this name is answered from here; a later change to templates or specification
    // does not show while the entry stands.
    filled_templates.insert(name, page);
    return page;
}

void bw_main_app::read_screen_size(const bw_string &content, const bw_string &database,
                                   const bw_string &specification, int &width, int &height)
{
    QString size = content.get_string(QStringLiteral("screen_size"));
    if (size.isEmpty() || size == QLatin1String("0")) {
        const long long index = database.get_int(QStringLiteral("default_screen_size"), 0);
        const QStringList sizes = specification.get_string(QStringLiteral("screen_size.default_value_list"))
                                      .split(QLatin1Char(','), Qt::SkipEmptyParts);
        // An index outside the list leaves size empty or "0", which ends in the default constants
        // below.
        if (index >= 0 && index < sizes.size())
            size = sizes.at(int(index));
    }
    // Empty parts are kept so that each side falls back by itself: "x768" gives the default width
    // and 768. A size without exactly one "x", such as "1024", takes both defaults.
    const QStringList parts = size.split(QLatin1Char('x'), Qt::KeepEmptyParts);
    width = default_screen_width;
    height = default_screen_height;
    if (parts.size() == 2) {
        width = size_part(parts.at(0), default_screen_width);
        height = size_part(parts.at(1), default_screen_height);
    }
}

#ifndef BW_BWML_H
#define BW_BWML_H

#include <QList>
#include <QString>
#include <QStringList>

class bw_string;

// What the markup needs to know of one paragraph style: its tags, its list
// kind, and the tags of every character style.
struct s_bwml_style
{
    QString start_tag;
    QString end_tag;
    QStringList character_start_tags;
    QStringList character_end_tags;
    int list_type = 0;
    QString name;
};

// One stretch of a paragraph with a single character style, as a document
// hands it over before it is written as a run.
struct s_bwml_fragment
{
    int character_style = 0;
    QString text;
};

// The text side of the rich-text markup: paragraphs ("blocks") joined by
// "<bwb>", each "paragraph style<bws>character styles<bws>runs", runs joined
// by "<bwf>". A run's text is stored with "&", "<" and ">" as entities and
// read back as typed. Reading and writing documents is left to the callers;
// this unit only knows the text.
class bw_bwml
{
public:
    static const char *const block_separator;  // "<bwb>"
    static const char *const field_separator;  // "<bws>"
    static const char *const run_separator;    // "<bwf>"

    // Writing
    static QString block(int paragraph_style, const QList<s_bwml_fragment> &fragments);
    static QString join_blocks(const QStringList &blocks);
    static QString fold_quotes(QString text);
    // A typed text as one run stores it, for a block made by hand.
    static QString stored_run(const QString &text);

    // Reading
    static QStringList blocks(const QString &bwml);
    static QStringList fields(const QString &block);  // fewer than three: not readable
    static QStringList runs(const QStringList &fields);  // each as typed
    static QStringList character_styles(const QStringList &fields);  // one per run
    static int style_index(const QString &number, int count);  // -1 when it names no style

    // The paragraph styles of a style record ("ps" 0, 1, ... each with the
    // tags of every "cs" style), up to the first missing one, at most 50 of
    // each; the character styles' names go to character_names when given.
    static QList<s_bwml_style> read_styles(const bw_string &style_record,
                                           QStringList *character_names = nullptr);

    // Conversions
    static QString html(const QString &bwml, const QList<s_bwml_style> &styles);
    // As html, each run's text as published_text writes it: for a published page.
    static QString published_html(const QString &bwml, const QList<s_bwml_style> &styles);
    static QString plain_blocks(const QString &bwml);  // a line per paragraph, spaces as typed
    static QString plain_text(const QString &bwml);
    static QString list_opening(int list_type);
    static QString list_closing(int list_type);
    static QString escaped_html(QString text);  // element content: "&", "<" and ">" as text
    // Text from a person or the station, shown as text wherever it lands in a
    // page: element content, either kind of quoted attribute.
    static QString html_text(const QString &text);
    // The text as it was before html_text or published_text.
    static QString from_html_text(QString text);
    // Text of a person or an author in a published page, whose template is
    // filled in stages by the build program, the editor and the calculator:
    // as html_text, and no run of it, alone or with the page's text around
    // it, reads as anything a later stage looks for: a placeholder ("__" and
    // a word), a script name ("_" in it), one of the calculator's markers
    // ("bw" and a word) or a script comment ("//"). Every inserted text that
    // did not come from the program itself passes this.
    static QString published_text(const QString &text);
    // Markup set among other text, isolated from it: neither its direction
    // nor an override inside it turns what follows (a score drawn backwards).
    // Isolate marks inside are dropped, so none can end it early.
    static QString isolated(QString html);
    // A whole page of a heading and one paragraph, both plain text: what an
    // end page says when there are no results to show.
    static QString notice_page(const QString &language, const QString &title, const QString &text);

private:
    static QString html_of_runs(const QString &bwml, const QList<s_bwml_style> &styles,
                                QString (*run_text)(const QString &));
};

#endif

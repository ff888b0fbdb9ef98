/*
 * Holds the cases as two tables that pair an input with the exact output expected of it:
 * readings() goes from stored markup to HTML and plain text, writings() from styled paragraphs to
 * stored markup. Stored markup is a chain of blocks joined by bwb marks. A block has three fields
 * split by bws marks: a paragraph style number, a comma list of character style numbers, and the
 * text as runs split by bwf marks. The HTML in readings() holds only with the style list from
 * styles(), so the two have to change together.
 */
#ifndef BW_BWML_CASES_H
#define BW_BWML_CASES_H

// Cases of the rich-text markup that every reader and writer of it must
// agree on; the build program's and the editor's tests use them too.

#include <QList>
#include <QString>

#include "core/text/bw_bwml.h"

namespace bw_bwml_cases {

// Paragraph styles 0 to 6; character style 0 has tags that must never be
// written, 1 is bold and 2 underlined.
inline QList<s_bwml_style> styles()
{
    // A row's position is its style number, so a row put in the middle would renumber the styles
    // that the cases refer to.
    const struct
    {
        const char *start;
        const char *end;
        // 0 is no list; in the expected HTML 1 gives a disc list, 2 a circle list and 4 a numbered
        // one. The 7 of the last row serves the case "list kind above six".
        int list_type;
    } table[] = {{"<p>", "</p>", 0},   {"<li>", "</li>", 1}, {"<h2>", "</h2>", 0}, {"<li>", "</li>", 1},
                 {"<li>", "</li>", 4}, {"<li>", "</li>", 2}, {"<li>", "</li>", 7}};
    QList<s_bwml_style> styles;
    for (const auto &row : table) {
        s_bwml_style style;
        style.start_tag = QLatin1String(row.start);
        style.end_tag = QLatin1String(row.end);
        style.list_type = row.list_type;
        // Start and end tags pair by index. No expected HTML has the italic tag of index 0, so a
        // reader that wrote it would fail the comparison.
        style.character_start_tags = QStringList{"<i>", "<b>", "<u>"};
        style.character_end_tags = QStringList{"</i>", "</b>", "</u>"};
        styles << style;
    }
    return styles;
}

struct s_reading
{
    const char *name;
    const char *bwml;
    const char *html;
    // Runs join with nothing between them and blocks with one space, and the ends are trimmed, so
    // the last case gives "Hello B".
    const char *plain;
};

// Markup, its HTML with styles(), and its plain text.
inline QList<s_reading> readings()
{
    // An unknown paragraph style drops its block from the HTML but not from the plain text: styles
    // 4, 9, 4 give one list of a and b, yet "a x b". Character styles go to the runs in order, so
    // with one number for three runs only the first is tagged, and a number past the last run is
    // ignored.
    return {
        {"empty", "", "", ""},
        {"worked example", "2<bws>0,1<bws>Hello there <bwf>big world<bwb>0<bws>0<bws>Say 'yes'<bwb>0<bws><bws>",
         "<h2>Hello there <b>big world</b></h2>\n<p>Say 'yes'</p>\n<p></p>", "Hello there big world Say 'yes'"},
        {"one run", "0<bws>0<bws>Hello", "<p>Hello</p>", "Hello"},
        {"one list, then a paragraph", "3<bws>0<bws>one<bwb>3<bws>0<bws>two<bwb>0<bws>0<bws>end",
         "<ul type=\"disc\">\n<li>one</li>\n<li>two</li>\n</ul>\n<p>end</p>", "one two end"},
        {"bullets then numbers", "1<bws>0<bws>a<bwb>4<bws>0<bws>b",
         "<ul type=\"disc\">\n<li>a</li>\n</ul>\n<ol type=\"1\">\n<li>b</li>\n</ol>", "a b"},
        {"numbers 4,4 share a list", "4<bws>0<bws>a<bwb>4<bws>0<bws>b",
         "<ol type=\"1\">\n<li>a</li>\n<li>b</li>\n</ol>", "a b"},
        {"numbers 4,0,4 make two lists", "4<bws>0<bws>a<bwb>0<bws>0<bws>x<bwb>4<bws>0<bws>b",
         "<ol type=\"1\">\n<li>a</li>\n</ol>\n<p>x</p>\n<ol type=\"1\">\n<li>b</li>\n</ol>", "a x b"},
        {"circle then plain", "5<bws>0<bws>a<bwb>0<bws>0<bws>b",
         "<ul type=\"circle\">\n<li>a</li>\n</ul>\n<p>b</p>", "a b"},
        {"list kind above six", "6<bws>0<bws>a", "<li>a</li>\n</ol>", "a"},
        {"unknown style inside a list", "4<bws>0<bws>a<bwb>9<bws>0<bws>x<bwb>4<bws>0<bws>b",
         "<ol type=\"1\">\n<li>a</li>\n<li>b</li>\n</ol>", "a x b"},
        {"first block unreadable", "x<bws>0<bws>x<bwb>0<bws>0<bws>y", "\n<p>y</p>", "x y"},
        {"block of two fields", "0<bws>a<bwb>0<bws>0<bws>b", "\n<p>b</p>", "a b"},
        {"one style for three runs", "0<bws>2<bws>a<bwf>b<bwf>c", "<p><u>a</u>bc</p>", "abc"},
        {"styles out of range", "0<bws>0,-1,3,x<bws>a<bwf>b<bwf>c<bwf>d", "<p>abcd</p>", "abcd"},
        {"style numbers beyond the runs", "0<bws>1,2,2<bws>a<bwf>b", "<p><b>a</b><u>b</u></p>", "ab"},
        {"typed markup stays text", "0<bws>0<bws>x<y & z<bwb>0<bws>1<bws><script>",
         "<p>x&lt;y &amp; z</p>\n<p><b>&lt;script&gt;</b></p>", "x<y & z <script>"},
        {"typed markup as stored", "0<bws>0,1<bws>x&lt;y &amp; z<bwf>&lt;/bwml&gt;&lt;bwb&gt;",
         "<p>x&lt;y &amp; z<b>&lt;/bwml&gt;&lt;bwb&gt;</b></p>", "x<y & z</bwml><bwb>"},
        {"typed entities as stored", "0<bws>0<bws>&amp;lt; &amp;amp;", "<p>&amp;lt; &amp;amp;</p>", "&lt; &amp;"},
        {"runs join in plain text", "0<bws>0<bws>  Hel<bwf>lo <bwb>0<bws>0<bws>B\t",
         "<p>  Hello </p>\n<p>B\t</p>", "Hello B"},
    };
}

struct s_fragment
{
    int character_style;
    // The typographic characters are UTF-8 bytes; decoded as Latin-1, each would arrive as several
    // characters and miss its replacement.
    const char *text;
};

struct s_writing
{
    const char *name;
    int paragraph_style;
    // In document order. An empty list stands for an empty paragraph, which still gives a block
    // with both separators.
    QList<s_fragment> fragments;
    const char *block;
};

// Paragraphs of a document, each as its style and fragments, and the block
// that the writer makes of them.
inline QList<s_writing> writings()
{
    // Only the outer ends of a block are trimmed: the space after "there" stays because another
    // run follows. Ampersands are escaped as well as angle brackets, which keeps a typed entity
    // apart from an escaped bracket. Some literals are split in two because a hex escape would
    // take a following a or b as another digit.
    return {
        {"worked example 1", 2, {{0, "  Hello\tthere "}, {1, "big"}, {1, " world  "}},
         "2<bws>0,1<bws>Hello there <bwf>big world"},
        {"worked example 2", 0, {{0, "Say \xe2\x80\x98yes\xe2\x80\x99"}}, "0<bws>0<bws>Say 'yes'"},
        {"empty paragraph", 0, {}, "0<bws><bws>"},
        {"neighbours of one style merge", 0, {{1, "a"}, {1, "b"}, {1, "c"}}, "0<bws>1<bws>abc"},
        {"white space between styles", 0, {{0, "x"}, {1, " \t "}, {2, "y"}}, "0<bws>0,1,2<bws>x<bwf>  <bwf>y"},
        {"white space alone", 3, {{1, "   "}}, "3<bws>1<bws>"},
        {"line separator inside", 0, {{0, "a\xe2\x80\xa8" "b"}}, "0<bws>0<bws>a b"},
        {"line separator and no-break space at the ends", 0, {{0, "\xe2\x80\xa8" "a\xc2\xa0"}},
         "0<bws>0<bws>a"},
        {"typed markup is stored as text", 0, {{0, "a<b> & </bwml>"}, {1, "<bwf>x"}},
         "0<bws>0,1<bws>a&lt;b&gt; &amp; &lt;/bwml&gt;<bwf>&lt;bwf&gt;x"},
        {"typed entities stay as typed", 0, {{0, "&lt; &amp;"}}, "0<bws>0<bws>&amp;lt; &amp;amp;"},
        {"typographic quotes", 0, {{0, "\xe2\x80\x9chi\xe2\x80\x9d \xe2\x80\x9alow\xe2\x80\x9e \xe2\x80\x9b"}},
         "0<bws>0<bws>\"hi\" ,low, '"},
    };
}

}  // namespace bw_bwml_cases

#endif

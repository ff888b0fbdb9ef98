/*
 * Checks the static functions with which bw_main_app reads a screen's size, fills a results
 * template with interface words, settles where placeholders filled later may stand, and collects
 * named templates. No app is made and nothing is read from disk: each test takes a row, passes its
 * texts to one function and compares what comes back. Content, database and specification are
 * separate tagged texts, and the tests vary one or two of them while the rest stays fixed or
 * empty.
 */
#include "bw_test_main.h"

#include "bw4build/bw_main_app.h"

// Holds no members and has no init(), so slots and rows do not depend on each other and can be run
// singly or in any order.
class test_bw_main_app_templates : public QObject
{
    Q_OBJECT

private slots:
    void screen_size_data();
    void screen_size();
    void results_template_data();
    void results_template();
    void interface_words_take_their_place_data();
    void interface_words_take_their_place();
    void later_fills_stand_where_text_may_data();
    void later_fills_stand_where_text_may();
    void named_templates_data();
    void named_templates();
};

// An expected 400 or 300 marks a fallback: that width or height is used where the text gives none
// that can be read. The sizes 800x600 and 1024x768 come from the list in the test's specification.
void test_bw_main_app_templates::screen_size_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("database");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("both") << "<screen_size>1024x768</screen_size>" << "" << 1024 << 768;
    // Each half falls back by itself: the width 800 is kept and only the height becomes 300.
    QTest::newRow("no height") << "<screen_size>800x</screen_size>" << "" << 800 << 300;
    QTest::newRow("no width") << "<screen_size>x600</screen_size>" << "" << 400 << 600;
    // Only a small x separates the halves, so here neither is found and both fall back.
    QTest::newRow("capital x") << "<screen_size>800X600</screen_size>" << "" << 400 << 300;
    QTest::newRow("three parts") << "<screen_size>8x6x4</screen_size>" << "" << 400 << 300;
    // A size of 0 hands the choice to the database, whose 1 is a position in the list counted from
    // 0, giving the second entry, 1024x768.
    QTest::newRow("station default") << "<screen_size>0</screen_size>"
                                     << "<default_screen_size>1</default_screen_size>" << 1024 << 768;
    // With no size and no default the position is 0, the first entry. That differs from a position
    // outside the list, as in the next two rows, which gives 400x300.
    QTest::newRow("absent uses default 0") << "" << "" << 800 << 600;
    QTest::newRow("default out of range") << "<screen_size>0</screen_size>"
                                          << "<default_screen_size>5</default_screen_size>" << 400 << 300;
    QTest::newRow("default negative") << "" << "<default_screen_size>-1</default_screen_size>" << 400 << 300;
}

void test_bw_main_app_templates::screen_size()
{
    QFETCH(QString, content);
    QFETCH(QString, database);
    QFETCH(int, width);
    QFETCH(int, height);
    const bw_string specification(QStringLiteral(
        "<screen_size><default_value_list>800x600,1024x768</default_value_list></screen_size>"));
    // Both are filled by reference. They start at 0, which no row expects, so a value left unset
    // fails the comparison.
    int read_width = 0;
    int read_height = 0;
    bw_main_app::read_screen_size(bw_string(content), bw_string(database), specification, read_width,
                                  read_height);
    QCOMPARE(read_width, width);
    QCOMPARE(read_height, height);
}

void test_bw_main_app_templates::results_template_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("expected");
    // The 3 picks t3_data from the database. In a stored template the marker bw44return67 becomes
    // a line break, and a placeholder that occurs twice is filled twice.
    QTest::newRow("stored, line breaks") << "<options_and_buttons><results_template>3</results_template>"
                                            "</options_and_buttons>"
                                         << "A \nW and W";
    // The custom template is used as it stands, marker included; only the placeholders change.
    QTest::newRow("custom keeps markers")
        << "<options_and_buttons><custom_results_template>x bw44return67 __out_of__ __max_text__ "
           "__min_text__</custom_results_template></options_and_buttons>"
        << "x bw44return67 O MAX MIN";
    // The screen time text itself contains the placeholder of the score text, so that one has to
    // be filled after it: "time __score_text__" becomes "time S".
    QTest::newRow("score text brought in by another text")
        << "<options_and_buttons><custom_results_template>__screen_time_text__|__finished__"
           "</custom_results_template></options_and_buttons>"
        << "time S|F";
    // The database has no t4_data, which gives an empty template and not another stored one.
    QTest::newRow("missing stored template") << "<options_and_buttons><results_template>4</results_template>"
                                                "</options_and_buttons>"
                                             << "";
    // The words bring brackets and quotes, which come out as character references, both in the
    // attribute and in the text. The template's own paragraph tags are kept as markup.
    QTest::newRow("markup of a text is text")
        << "<options_and_buttons><custom_results_template><p title=\"__out_of__\">__finished__</p>"
           "</custom_results_template></options_and_buttons>"
        << "<p title=\"&lt;b&gt;&quot;O&#39;\">&lt;&#47;p&gt;&lt;script&gt;F</p>";
    // The specification has no such word, so the placeholder vanishes and only its brackets are
    // left.
    QTest::newRow("missing key inserts nothing")
        << "<options_and_buttons><custom_results_template>[__as_min__]</custom_results_template>"
           "</options_and_buttons>"
        << "[]";
}

void test_bw_main_app_templates::results_template()
{
    QFETCH(QString, content);
    QFETCH(QString, expected);
    // The outer tag has to keep this spelling, as the stored template is found under it.
    const bw_string database(QStringLiteral("<results_tempate><t3_data>A bw44return67__with__ and __with__"
                                            "</t3_data></results_tempate>"));
    // The row's name switches the specification: a row whose name begins with "markup" gets words
    // with markup in them, so renaming one changes what it tests.
    const bool markup = QString(QTest::currentDataTag()).startsWith(QLatin1String("markup"));
    // The three places are filled in a single arg() call, so nothing in one filled text is taken
    // for another place. In the other rows they are empty and leave plain O and F.
    const bw_string specification(QStringLiteral(
        "<ob_results_text><out_of>%1O%2</out_of><with>W</with><score_text>S</score_text>"
        "<screen_time_text>time __score_text__</screen_time_text><maximum>MAX</maximum>"
        "<minimum>MIN</minimum><finished>%3F</finished></ob_results_text>")
            .arg(markup ? QStringLiteral("<b>\"") : QString(), markup ? QStringLiteral("'") : QString(),
                 markup ? QStringLiteral("</p><script>") : QString()));
    QCOMPARE(bw_main_app::make_results_template(bw_string(content), database, specification), expected);
}

// Each row puts one word into one place of a page. A word that does not suit its place leaves that
// place empty, while the markup around it stays.
void test_bw_main_app_templates::interface_words_take_their_place_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a script as a link") << "javascript:alert(1)" << "<a href=\"__out_of__\">x</a>" << "<a href=\"\">x</a>";
    QTest::newRow("another host's picture") << "https://example.org/x.png" << "<img alt=\"\" src=\"__out_of__\">"
                                            << "<img alt=\"\" src=\"\">";
    QTest::newRow("a picture in a style") << "red;background:url(https://example.org/x.png)"
                                          << "<p style=\"color:__out_of__\">x</p>" << "<p style=\"color:\">x</p>";
    QTest::newRow("a colour in a style") << "#336699" << "<p style=\"color:__out_of__\">x</p>"
                                         << "<p style=\"color:#336699\">x</p>";
    // Without quotes a space would end the value and start a new attribute, so the space and the
    // equals sign are written as character references.
    QTest::newRow("an unquoted attribute") << "a onmouseover=alert(1)" << "<p title=__out_of__>x</p>"
                                           << "<p title=a&#32;onmouseover&#61;alert(1)>x</p>";
    QTest::newRow("an event handler") << "alert(1)" << "<p onclick=\"__out_of__\">x</p>" << "<p onclick=\"\">x</p>";
    QTest::newRow("inside a script's address") << "x');alert(1);//" << "<a href=\"javascript:void('__out_of__')\">x</a>"
                                               << "<a href=\"javascript:void('')\">x</a>";
    // The ampersand and equals sign are percent-encoded, so the word remains one value of w and
    // adds no further parameter.
    QTest::newRow("in a query") << "a&b=c" << "<a href=\"p.html?w=__out_of__\">x</a>" << "<a href=\"p.html?w=a%26b%3Dc\">x</a>";
    // The word is set between the isolating characters U+2068 and U+2069. The first of them then
    // follows the bracket, and as it is no letter, no tag begins there.
    QTest::newRow("after <") << "img src=x onerror=alert(1)" << "<p><__out_of__ x</p>"
                             << QStringLiteral("<p><\u2068img src=x onerror=alert(1)\u2069 x</p>");
}

// An interface word put into a custom template goes in as the place the
// template gives it takes it: an address only of an allowed scheme, a style
// value only of a plain kind, an attribute's value escaped as one, nothing
// in a script.
void test_bw_main_app_templates::interface_words_take_their_place()
{
    QFETCH(QString, word);
    QFETCH(QString, page);
    QFETCH(QString, expected);
    bw_string content;
    // The dotted path names nested tags, the same ones that the rows of results_template_data()
    // write out by hand.
    content.set(QStringLiteral("options_and_buttons.custom_results_template"), page);
    bw_string specification;
    specification.set(QStringLiteral("ob_results_text.out_of"), word);
    QCOMPARE(bw_main_app::make_results_template(content, bw_string(), specification), expected);
}

// Nothing is filled in by these rows: a placeholder that may stay comes back unchanged, to be
// filled later, and one that may not is removed.
void test_bw_main_app_templates::later_fills_stand_where_text_may_data()
{
    QTest::addColumn<QString>("piece");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a choice's words as text") << "<p>__selected_0__ <b>__score_0__</b></p>" << "<p>__selected_0__ <b>__score_0__</b></p>";
    QTest::newRow("a choice's words as a link") << "<a href=\"__selected_0__\">x</a>" << "<a href=\"\">x</a>";
    QTest::newRow("a results text in an attribute") << "<p title='__results_text__'>x</p>" << "<p title=''>x</p>";
    // A score may stay in a style, where words may not; the rows on scripts and on an address
    // within a style show where a score is taken out too.
    QTest::newRow("a figure in a style") << "<p style=\"width:__score_0__px\">x</p>" << "<p style=\"width:__score_0__px\">x</p>";
    QTest::newRow("a figure in a script") << "<p onclick=\"f(__score_0__)\">x</p>" << "<p onclick=\"f()\">x</p>";
    // The list is moved and not removed: it leaves the attribute and follows the paragraph whole,
    // so it can still be read later.
    QTest::newRow("a choice list in an attribute")
        << "<p title=\"<bwmu7ops2>a bwmu4chice b</bwmu7ops2>\">x</p>" << "<p title=\"\">x</p><bwmu7ops2>a bwmu4chice b</bwmu7ops2>";
    QTest::newRow("a choice list as text") << "<p><bwmu7ops2>a</bwmu7ops2></p>" << "<p><bwmu7ops2>a</bwmu7ops2></p>";
    QTest::newRow("a figure in a script's address") << "<a href=\"javascript:f(__score_0__)\">x</a>" << "<a href=\"javascript:f()\">x</a>";
    QTest::newRow("a figure in a query") << "<a href=\"p.html?s=__score_0__\">x</a>" << "<a href=\"p.html?s=__score_0__\">x</a>";
    QTest::newRow("a figure in a style's address") << "<p style=\"background:url(__score_0__)\">x</p>"
                                                   << "<p style=\"background:url()\">x</p>";
    // Isolated as an interface word is in this place, but with the placeholder kept inside, so the
    // value filled in later is covered as well.
    QTest::newRow("a figure after <") << "<p><__score_0__ x</p>" << QStringLiteral("<p><\u2068__score_0__\u2069 x</p>");
    QTest::newRow("a word after </") << "<p></__selected_0__ x</p>" << QStringLiteral("<p></\u2068__selected_0__\u2069 x</p>");
}

// A placeholder filled after the build (by the preview, the calculator or the
// exported exam's script, which write their values as text) stands only
// where a text may: elsewhere it is taken out at the build, a figure only
// where nothing may stand; a choice list, which the calculator reads, goes
// where it shows as text.
void test_bw_main_app_templates::later_fills_stand_where_text_may()
{
    QFETCH(QString, piece);
    QFETCH(QString, expected);
    QCOMPARE(bw_main_app::later_fills_in_place(piece), expected);
}

void test_bw_main_app_templates::named_templates_data()
{
    QTest::addColumn<QString>("store");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("count");
    // Makes one entry of the store, a name followed by its text. Filling both in one arg() call
    // keeps a percent sign in the name from being taken for a place.
    const auto pair = [](const QString &name, const QString &text) {
        return QStringLiteral("<bwname>%1</bwname><bwresource>%2</bwresource>\n").arg(name, text);
    };
    // A repeated name replaces the earlier text and does not count twice, so the count is 1.
    QTest::newRow("later wins") << pair("a", "1") + pair("a", "2") << "a" << "2" << 1;
    QTest::newRow("missing is empty") << pair("a", "1") << "b" << "" << 1;
    // The entry without a name ends the reading: a and b are kept, d is not reached, and the count
    // is 2.
    QTest::newRow("empty name stops") << pair("a", "1") + pair("b", "2") + pair("", "3") + pair("d", "4")
                                      << "d" << "" << 2;
    QString many;
    // Makes 401 entries, t0 to t400. The two rows that use them look at both sides of the limit:
    // t399 is the 400th and is read, t400 is not.
    for (int i = 0; i < 401; ++i)
        many += pair(QStringLiteral("t%1").arg(i), QStringLiteral("v%1").arg(i));
    QTest::newRow("400 at most") << many << "t400" << "" << 400;
    QTest::newRow("400th is read") << many << "t399" << "v399" << 400;
    // A name with no text after it still counts as an entry, with an empty text.
    QTest::newRow("name without text") << QStringLiteral("<bwname>a</bwname>") << "a" << "" << 1;
}

void test_bw_main_app_templates::named_templates()
{
    QFETCH(QString, store);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QFETCH(int, count);
    const QHash<QString, QString> named = bw_main_app::read_named_templates(bw_string(store));
    // For an unknown name value() gives an empty text, just as for a template that is empty; the
    // count below tells the two apart.
    QCOMPARE(named.value(name), expected);
    QCOMPARE(named.size(), count);
}

BW_TEST_GUILESS_MAIN(test_bw_main_app_templates)
#include "test_bw_main_app_templates.moc"

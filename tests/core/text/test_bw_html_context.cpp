/*
 * Checks how a value is put into an HTML page according to the place where its placeholder stands.
 * kind_at reads the page up to a position and names the kind of place; written turns one text into
 * what that kind accepts, or into nothing; filled does both for a whole page in one pass. The
 * first two are tested by tables of their own. The tests of filled then add what single calls
 * cannot show: several placeholders, and values whose meaning depends on the template's text
 * around them.
 */
#include "bw_test_main.h"

#include "core/text/bw_html_context.h"

using hc = bw_html_context;

// Where a placeholder stands in a page, read by HTML's grammar, and what a
// text is written as there: a template's author may put it anywhere.
class test_bw_html_context : public QObject
{
    Q_OBJECT

private slots:
    void a_place_is_read_by_the_grammar_data();
    void a_place_is_read_by_the_grammar();
    void a_text_is_written_as_its_place_takes_it_data();
    void a_text_is_written_as_its_place_takes_it();
    void each_placeholder_is_filled_once_by_its_place();
    void a_value_is_read_with_the_page_around_it_data();
    void a_value_is_read_with_the_page_around_it();
};

void test_bw_html_context::a_place_is_read_by_the_grammar_data()
{
    QTest::addColumn<QString>("page");
    // Kinds pass through the table as int, so the enum needs no metatype registration; the test
    // casts the result to match.
    QTest::addColumn<int>("kind");
    QTest::newRow("element content") << "<p>__x__</p>" << int(hc::hc_text);
    // A title and a text area read character references but no tags, so they are a kind apart from
    // element content.
    QTest::newRow("a title") << "<head><title>__x__</title>" << int(hc::hc_rcdata);
    QTest::newRow("a text area") << "<textarea>__x__</textarea>" << int(hc::hc_rcdata);
    // An end tag counts only when its whole name matches: titles merely starts with title, so the
    // title is still open at the placeholder.
    QTest::newRow("not the title's end") << "<title>a</titles>__x__</title>" << int(hc::hc_rcdata);
    // Tag names match in either case, and a space may stand before the closing bracket.
    QTest::newRow("after the title") << "<title>a</TITLE ><p>__x__" << int(hc::hc_text);
    QTest::newRow("a link, double quotes") << "<a href=\"__x__\">" << int(hc::hc_link);
    QTest::newRow("a link, single quotes") << "<a href='__x__'>" << int(hc::hc_link);
    QTest::newRow("a link, no quotes") << "<a href=__x__>" << int(hc::hc_link);
    QTest::newRow("a link, spaces and capitals") << "<A class=x HREF = \"__x__\">" << int(hc::hc_link);
    QTest::newRow("a form's address") << "<form action=\"__x__\">" << int(hc::hc_link);
    // A resource is fetched by the page itself, where a link waits to be followed. The kinds
    // differ in what they accept: the writing table keeps another host's address in a link and
    // empties it in a resource.
    QTest::newRow("a picture") << "<img alt=\"\" src=\"__x__\">" << int(hc::hc_resource);
    QTest::newRow("a style sheet") << "<link rel=stylesheet href=\"__x__\">" << int(hc::hc_resource);
    QTest::newRow("a drawing's picture") << "<svg><image href=\"__x__\"/></svg>" << int(hc::hc_resource);
    QTest::newRow("an object's data") << "<object data=\"__x__\">" << int(hc::hc_resource);
    QTest::newRow("a style attribute") << "<div style=\"color: __x__\">" << int(hc::hc_style);
    QTest::newRow("a style element") << "<style>p { color: __x__ }</style>" << int(hc::hc_style);
    QTest::newRow("an attribute") << "<p title=\"__x__\">" << int(hc::hc_attribute);
    QTest::newRow("an attribute, no quotes") << "<p title=__x__>" << int(hc::hc_attribute);
    QTest::newRow("a data attribute") << "<p data-x=\"__x__\">" << int(hc::hc_attribute);
    // A > inside quotes belongs to the value; taking it for the tag's end would leave the reader
    // inside a wrong state for what follows.
    QTest::newRow("after a quoted >") << "<p title=\"a>b\">__x__</p>" << int(hc::hc_text);
    // hc_none marks places that take no value whatever its type; even the figure 1 is written
    // there as nothing.
    QTest::newRow("an event handler") << "<p onclick=\"__x__\">" << int(hc::hc_none);
    QTest::newRow("a script") << "<script>var a = '__x__';</script>" << int(hc::hc_none);
    // The script holds what looks like an open quoted attribute. Read as markup, that quote would
    // swallow the script's end and the paragraph after it.
    QTest::newRow("after a script") << "<script>var a = '<p title=\"';</script><p>__x__" << int(hc::hc_text);
    QTest::newRow("a comment") << "<!-- __x__ -->" << int(hc::hc_none);
    QTest::newRow("after a comment") << "<!-- <p title=\" --><b>__x__</b>" << int(hc::hc_text);
    QTest::newRow("a tag's attributes") << "<p __x__>" << int(hc::hc_none);
    QTest::newRow("after an attribute") << "<p title=\"a\" __x__>" << int(hc::hc_none);
    // A tag needs a letter right after the <, and the placeholder begins with an underscore, so
    // this is text. A value that begins with a letter would change that, which the last table
    // covers.
    QTest::newRow("no tag") << "a <__x__ b" << int(hc::hc_text);
    QTest::newRow("a refresh") << "<meta http-equiv=\"refresh\" content=\"0;url=__x__\">" << int(hc::hc_none);
    // The attribute's value is parsed again as a whole page, so references that protect an
    // attribute are undone before that second reading.
    QTest::newRow("a page in a frame") << "<iframe srcdoc=\"__x__\">" << int(hc::hc_none);
    // The base changes where the page's relative addresses lead, not just one link.
    QTest::newRow("the page's base") << "<base href=\"__x__\">" << int(hc::hc_none);
    QTest::newRow("a script's address") << "<script src=\"__x__\"></script>" << int(hc::hc_none);
    QTest::newRow("a list of pictures") << "<img srcset=\"__x__ 2x\">" << int(hc::hc_none);
    // What an animation writes takes its kind from the attribute it animates. An animated address
    // counts as a resource even on a link, which is stricter than the same address written
    // directly.
    QTest::newRow("an animated address") << "<svg><a><set attributeName=\"href\" to=\"__x__\"/></a></svg>" << int(hc::hc_resource);
    // The name comes after the value here, so the kind can't be settled until the whole tag has
    // been read.
    QTest::newRow("an animated address, named after") << "<svg><a><animate to=\"__x__\" attributeName=\"xlink:href\"></a></svg>"
                                                      << int(hc::hc_resource);
    QTest::newRow("an animated colour") << "<svg><rect><animate attributeName=\"fill\" values=\"__x__\"/></rect></svg>" << int(hc::hc_style);
    // Without attributeName there is nothing to judge the value by, so it is not written.
    QTest::newRow("an animation of nothing named") << "<svg><a><set to=\"__x__\"/></a></svg>" << int(hc::hc_none);
    // Drawing attributes such as fill are read as style values, so they follow the style rules.
    QTest::newRow("a drawing's colour") << "<svg><rect fill=\"__x__\"/></svg>" << int(hc::hc_style);
    QTest::newRow("a drawing's script's address") << "<svg><script href=\"__x__\"></script></svg>" << int(hc::hc_none);
    QTest::newRow("a drawing's script") << "<svg><script>__x__</script></svg>" << int(hc::hc_none);
    QTest::newRow("a drawing's link") << "<svg><a xlink:href=\"__x__\">a</a></svg>" << int(hc::hc_link);
    // U+017F becomes s under Unicode case rules, but HTML matches tag names by ASCII case alone. A
    // Unicode comparison would end the script here too early.
    QTest::newRow("a long s ends no script") << "<script>a</\u017fcript><p>__x__</p></script>" << int(hc::hc_none);
    // Inside a script, <!-- followed by <script> makes the next </script> close only that inner
    // level. The outer script still runs on at the placeholder.
    QTest::newRow("a script's end, escaped twice") << "<script><!--<script></script><p>__x__</p>--></script>" << int(hc::hc_none);
    // With <!-- alone there is no inner level, so the first </script> does end the script.
    QTest::newRow("a script's end, escaped once") << "<script><!--</script><p>__x__</p>" << int(hc::hc_text);
    // A script in a drawing is read as ordinary markup, not raw text: the comment is a real one,
    // and the end tag inside it doesn't count.
    QTest::newRow("a drawing's script's end in a comment") << "<svg><script><!--</script>--> __x__</script></svg>" << int(hc::hc_none);
    // CDATA sections exist in drawings and hide an end tag in the same way.
    QTest::newRow("a drawing's script's end in its data") << "<svg><script><![CDATA[</script>]]>__x__</script></svg>" << int(hc::hc_none);
    // foreignObject goes back to HTML's rules, so the script inside it is raw text again, with the
    // inner level of the escaped case above.
    QTest::newRow("a page's script in a drawing") << "<svg><foreignObject><script><!--<script></script>__x__</script></foreignObject></svg>"
                                                  << int(hc::hc_none);
    QTest::newRow("after a drawing") << "<svg><script></script><p>__x__</p>" << int(hc::hc_text);
    QTest::newRow("a text never ends") << "<plaintext></plaintext><p>__x__" << int(hc::hc_none);
    // A comment may close on its opening dashes, so the text after <!---> is already content.
    QTest::newRow("a comment closed at once") << "<!--->__x__" << int(hc::hc_text);
    QTest::newRow("a comment closed with a bang") << "<!-- a --!>__x__" << int(hc::hc_text);
    // After </ a space starts a comment that runs to the next >, here the one behind the quote.
    // Taken for a tag with an open quote, it would hide the script that follows.
    QTest::newRow("a comment of an end tag of no name") << "</ <a title=\"><script>__x__</script>" << int(hc::hc_none);
    // The div's end tag also closes the open svg, so the script is HTML's raw text, where --!>
    // ends nothing and the first </script> closes only the inner level. Were the drawing still
    // open, the same characters would be a comment and a real end, and the placeholder would count
    // as text.
    QTest::newRow("after a drawing closed by its maybe") << "<div><svg></div><script><!--<script>--!></script>__x__</script>"
                                                         << int(hc::hc_none);
}

void test_bw_html_context::a_place_is_read_by_the_grammar()
{
    QFETCH(QString, page);
    QFETCH(int, kind);
    // Each page holds the placeholder once, so the first match is the place in question.
    QCOMPARE(int(hc::kind_at(page, page.indexOf(QLatin1String("__x__")))), kind);
}

void test_bw_html_context::a_text_is_written_as_its_place_takes_it_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    const QString start(QChar(0x2068));
    const QString end(QChar(0x2069));
    // Words shown as text are wrapped in direction isolates; the slash is written as a reference
    // as well as the brackets.
    QTest::newRow("words as text") << int(hc::hc_text) << int(hc::hv_words) << "<b>x</b>" << start + "&lt;b&gt;x&lt;&#47;b&gt;" + end;
    // A figure gets no isolates, so the page shows exactly its characters.
    QTest::newRow("a figure as text") << int(hc::hc_text) << int(hc::hv_figure) << "1.00" << "1.00";
    QTest::newRow("words in a title") << int(hc::hc_rcdata) << int(hc::hv_words) << "</title>" << start + "&lt;&#47;title&gt;" + end;
    // Spaces and equals signs become references along with the quotes, because the same kind also
    // covers attributes written without quotes, where a plain space would end the value.
    QTest::newRow("words in an attribute")
        << int(hc::hc_attribute) << int(hc::hv_words) << "\" onmouseover=alert(1) x='" << "&quot;&#32;onmouseover&#61;alert(1)&#32;x&#61;&#39;";
    QTest::newRow("a script's address") << int(hc::hc_link) << int(hc::hv_words) << "javascript:alert(1)" << "";
    QTest::newRow("a script's address in capitals, spaced") << int(hc::hc_link) << int(hc::hv_words) << " JavaScript:alert(1)" << "";
    // Browsers drop tabs and line breaks from an address before reading its scheme, so this is
    // still a script's address. Leading spaces and control characters, as in the rows around it,
    // are dropped too.
    QTest::newRow("a script's address, a tab inside") << int(hc::hc_link) << int(hc::hv_words) << "java\tscript:alert(1)" << "";
    QTest::newRow("a script's address, a line inside") << int(hc::hc_link) << int(hc::hv_words) << "java\nscript:alert(1)" << "";
    QTest::newRow("a control before a script") << int(hc::hc_link) << int(hc::hv_words) << "\x01javascript:alert(1)" << "";
    QTest::newRow("a page in the address") << int(hc::hc_link) << int(hc::hv_words) << "data:text/html,<script>x</script>" << "";
    QTest::newRow("another script") << int(hc::hc_link) << int(hc::hv_words) << "vbscript:x" << "";
    // The slashes are references that the browser decodes before it uses the address, so the link
    // still works.
    QTest::newRow("a web link") << int(hc::hc_link) << int(hc::hv_words) << "https://example.org/a" << "https:&#47;&#47;example.org&#47;a";
    QTest::newRow("a mail link") << int(hc::hc_link) << int(hc::hv_words) << "mailto:a@example.org" << "mailto:a@example.org";
    QTest::newRow("a page of its own") << int(hc::hc_link) << int(hc::hv_words) << "page.html" << "page.html";
    QTest::newRow("a link to another host") << int(hc::hc_link) << int(hc::hv_words) << "//example.org" << "&#47;&#47;example.org";
    QTest::newRow("another host's picture") << int(hc::hc_resource) << int(hc::hv_words) << "https://example.org/x.png" << "";
    QTest::newRow("another host's picture, no scheme") << int(hc::hc_resource) << int(hc::hv_words) << "//example.org/x.png" << "";
    // Browsers read back slashes as slashes in web addresses, so this names another host just as
    // // does. The C++ literal holds two of them.
    QTest::newRow("another host's picture, back slashes") << int(hc::hc_resource) << int(hc::hv_words) << "\\\\example.org/x.png" << "";
    QTest::newRow("a picture of its own") << int(hc::hc_resource) << int(hc::hv_words) << "pictures/a.png" << "pictures&#47;a.png";
    QTest::newRow("a colour") << int(hc::hc_style) << int(hc::hv_words) << "#ff0000" << "#ff0000";
    QTest::newRow("a size") << int(hc::hc_style) << int(hc::hv_figure) << "12.50px" << "12.50px";
    // A style value is either kept as it stands or dropped whole; these refused rows are not
    // escaped, since a semicolon or brace would change the rules around it.
    QTest::newRow("a picture to load") << int(hc::hc_style) << int(hc::hv_words) << "url(https://example.org/x.png)" << "";
    QTest::newRow("another declaration") << int(hc::hc_style) << int(hc::hv_words) << "red;background:red" << "";
    QTest::newRow("a style's end") << int(hc::hc_style) << int(hc::hv_words) << "red}body{x" << "";
    QTest::newRow("a style element's end") << int(hc::hc_style) << int(hc::hv_words) << "</style>" << "";
    QTest::newRow("a script") << int(hc::hc_none) << int(hc::hv_figure) << "1" << "";
    // Markup passes unchanged, and that is accepted in element content alone; the two rows below
    // show it dropped elsewhere.
    QTest::newRow("markup as text") << int(hc::hc_text) << int(hc::hv_markup) << "<h2>a</h2>" << "<h2>a</h2>";
    QTest::newRow("markup in an attribute") << int(hc::hc_attribute) << int(hc::hv_markup) << "<h2>a</h2>" << "";
    QTest::newRow("markup in a title") << int(hc::hc_rcdata) << int(hc::hv_markup) << "<h2>a</h2>" << "";
}

void test_bw_html_context::a_text_is_written_as_its_place_takes_it()
{
    QFETCH(int, kind);
    QFETCH(int, value);
    QFETCH(QString, text);
    QFETCH(QString, written);
    QCOMPARE(hc::written({text, hc::e_value(value)}, hc::e_kind(kind)), written);
}

// One pass: a value that holds another placeholder is never filled again,
// and each place of a placeholder takes its value by its own kind.
void test_bw_html_context::each_placeholder_is_filled_once_by_its_place()
{
    // __a__ is dropped in the link because it starts with a script scheme, yet shown as words in
    // the paragraph. Its own __b__ comes out with each underscore as &#95;, so it is not taken for
    // a placeholder. __b__ gets &#32; for its space in the title but keeps a plain space in the
    // text.
    const QString page = QStringLiteral("<a href=\"__a__\" title=\"__b__\">__b__</a><p style=\"width:__n__%\">__a__</p>");
    const QString filled = hc::filled(page, {{QStringLiteral("__a__"), {QStringLiteral("javascript:__b__"), hc::hv_words}},
                                             {QStringLiteral("__b__"), {QStringLiteral("a b"), hc::hv_figure}},
                                             {QStringLiteral("__n__"), {QStringLiteral("50"), hc::hv_figure}}});
    QCOMPARE(filled, QStringLiteral("<a href=\"\" title=\"a&#32;b\">a b</a><p style=\"width:50%\">")
                         + QChar(0x2068) + QStringLiteral("javascript:&#95;&#95;b&#95;&#95;") + QChar(0x2069)
                         + QStringLiteral("</p>"));
}

void test_bw_html_context::a_value_is_read_with_the_page_around_it_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("filled");
    const QString attack = QStringLiteral("javascript:alert(1)");
    // Plain ints, so that streaming them into a row matches the column's type.
    const int words = hc::hv_words;
    const int figure = hc::hv_figure;
    const QString start(QChar(0x2068));
    const QString end(QChar(0x2069));
    // Addresses, with the template's own text before and after the value.
    QTest::newRow("inside a script's address") << "<a href=\"javascript:void('__x__')\">" << "x');alert(1);//" << words
                                               << "<a href=\"javascript:void('')\">";
    // References are decoded before the scheme is read: &#106 gives j even without a semicolon, as
    // the a after it is no digit, and &colon; gives the colon. Being a figure does not help the
    // value.
    QTest::newRow("inside a script's address written by references")
        << "<a href=\"&#106avascript&colon;void('__x__')\">" << "alert(1)" << figure << "<a href=\"&#106avascript&colon;void('')\">";
    QTest::newRow("inside a script's address, a tab by its name") << "<a href=\"java&Tab;script:__x__\">" << "alert(1)" << words
                                                                   << "<a href=\"java&Tab;script:\">";
    QTest::newRow("inside a page's address") << "<iframe src=\"data:text/html,__x__\"></iframe>" << "<script>alert(1)</script>"
                                             << words << "<iframe src=\"data:text/html,\"></iframe>";
    QTest::newRow("inside another script's address") << "<a href=' vbscript:__x__'>" << "x" << words << "<a href=' vbscript:'>";
    // The template's slash and the value's would together start another host's address. A value
    // that continues an address is percent-encoded, so its slashes become %2F and the path stays
    // on this host.
    QTest::newRow("after a leading slash") << "<img alt=\"\" src=\"/__x__\">" << "/evil.example/x.png" << words
                                           << "<img alt=\"\" src=\"/%2Fevil.example%2Fx.png\">";
    // & and = become %26 and %3D, so the value can't add a parameter. The underscore and the w of
    // bw are encoded too, which keeps placeholders and markers from forming.
    QTest::newRow("in a query") << "<a href=\"page.html?name=__x__&amp;b=1\">" << "x&role=admin_bw" << words
                                << "<a href=\"page.html?name=x%26role%3Dadmin%5Fb%77&amp;b=1\">";
    // The value looks harmless alone; the colon after it turns it into a scheme, so the whole
    // address has to be judged.
    QTest::newRow("a scheme made with the text after") << "<a href=\"__x__:alert(1)\">" << "javascript" << words << "<a href=\":alert(1)\">";
    // The colon in the value becomes %3A, so the joined text has no scheme and is only a relative
    // address.
    QTest::newRow("a scheme made with the text before") << "<a href=\"java__x__\">" << "script:alert(1)" << words
                                                        << "<a href=\"javascript%3Aalert%281%29\">";
    QTest::newRow("another host made with the text after") << "<img alt=\"\" src=\"__x__/x.png\">" << "//evil.example" << words
                                                           << "<img alt=\"\" src=\"/x.png\">";
    // The template has opened a host position, and in a resource no value may choose the host.
    QTest::newRow("another host begun by the template") << "<img alt=\"\" src=\"//__x__\">" << "evil.example" << words
                                                        << "<img alt=\"\" src=\"//\">";
    QTest::newRow("a web link's path") << "<a href=\"https://example.org/__x__\">" << "a b" << words
                                       << "<a href=\"https://example.org/a%20b\">";
    // A value at the start may bring its own scheme, so its slashes are written as references;
    // percent-encoding them would break the address.
    QTest::newRow("a whole web link") << "<a href=\"__x__#top\">" << "https://example.org/" << words
                                      << "<a href=\"https:&#47;&#47;example.org&#47;#top\">";
    // Animations of an address.
    QTest::newRow("an animated address") << "<svg><a><set attributeName=\"href\" to=\"__x__\"/></a></svg>" << attack << words
                                         << "<svg><a><set attributeName=\"href\" to=\"\"/></a></svg>";
    // The attribute's name is decoded too: &#101; is e, which makes href.
    QTest::newRow("an animated address named after, by a reference")
        << "<svg><a><animate to='__x__' attributeName='hr&#101;f'/></a></svg>" << attack << figure
        << "<svg><a><animate to='' attributeName='hr&#101;f'/></a></svg>";
    // values is a list split at semicolons, so the value after a.html; begins a new address and is
    // judged as one.
    QTest::newRow("a list of animated addresses") << "<svg><a><animate attributeName=\"href\" values=\"a.html;__x__\"/></a></svg>"
                                                  << attack << words << "<svg><a><animate attributeName=\"href\" values=\"a.html;\"/></a></svg>";
    // Here the semicolon comes from the value, and its second entry is a script's address; the
    // whole value goes, a.html included.
    QTest::newRow("a list brought by the value") << "<svg><a><animate attributeName=\"href\" values=\"__x__\"/></a></svg>"
                                                 << "a.html;" + attack << words
                                                 << "<svg><a><animate attributeName=\"href\" values=\"\"/></a></svg>";
    // The value has no url( of its own; the template's text around it makes it an address to load.
    QTest::newRow("an animated picture of another host") << "<svg><set attributeName=\"fill\" to=\"url(__x__)\"/></svg>"
                                                         << "evil.example" << words << "<svg><set attributeName=\"fill\" to=\"url()\"/></svg>";
    QTest::newRow("an animated colour") << "<svg><set attributeName=\"fill\" to=\"__x__\"/></svg>" << "red" << words
                                        << "<svg><set attributeName=\"fill\" to=\"red\"/></svg>";
    QTest::newRow("a drawing's script's address") << "<svg><script xlink:href=\"__x__\"></script></svg>"
                                                  << "https://evil.example/x.js" << words << "<svg><script xlink:href=\"\"></script></svg>";
    QTest::newRow("a style's picture of another host") << "<p style=\"background: url(//__x__)\">" << "evil.example" << words
                                                       << "<p style=\"background: url(//)\">";
    // Text right after "<".
    QTest::newRow("a figure after <") << "<p><__x__ b</p>" << "img src=x onerror=alert(1)" << figure
                                      << "<p><" + start + "img src=x onerror=alert(1)" + end + " b</p>";
    // In a title the risk is an end tag: </ followed by the value title would close it.
    QTest::newRow("a figure after </ in a title") << "<title></__x__ a</title>" << "title" << figure
                                                  << "<title></" + start + "title" + end + " a</title>";
    QTest::newRow("a figure elsewhere") << "<p>__x__ b</p>" << "1.00" << figure << "<p>1.00 b</p>";
    // Where the page's raw texts end.
    QTest::newRow("a script not ended by a long s") << "<script>a</\u017fcript><p>__x__</p></script>" << "alert(1)" << figure
                                                    << "<script>a</\u017fcript><p></p></script>";
    // The first placeholder is in a tag's name and becomes empty, which leaves <script>. The
    // second is then read inside that script and dropped too, so places are judged by the filled
    // page and not by the template.
    QTest::newRow("a script after a value that ends it") << "<scr__x__ipt>__x__</script>" << "alert(1)" << figure << "<script></script>";
}

// Each value is read where the browser reads it: after what the template
// and the values before it wrote, an address whole with the template's text
// around the value.
void test_bw_html_context::a_value_is_read_with_the_page_around_it()
{
    QFETCH(QString, page);
    QFETCH(QString, value);
    QFETCH(int, kind);
    QFETCH(QString, filled);
    QCOMPARE(hc::filled(page, {{QStringLiteral("__x__"), {value, hc::e_value(kind)}}}), filled);
}

BW_TEST_GUILESS_MAIN(test_bw_html_context)
#include "test_bw_html_context.moc"

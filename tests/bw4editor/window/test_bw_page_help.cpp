/*
 * Tests the help page by building a small help folder, constructing a bw_page_help on it and
 * reading back its widgets: contents tree, search results, browser and splitter. The folder must
 * be complete before the page is constructed, because the contents, the index and the first page
 * are read from it at that point. Small helper functions turn the widgets into strings and lists,
 * so that one comparison covers order as well as content. Two tests write no help of their own and
 * check the installed help instead, so they fail on a broken help text as well as on broken code.
 */
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextLayout>
#include "bw_test_main.h"

#include "bw4editor/widgets/bw_tree_item.h"
#include "bw4editor/window/bw_page_help.h"
#include "bw_test.h"

namespace {
// The labels come in through the page's constructor. Contents and Search are expected back as the
// captions of tabs 0 and 1.
const QString spec = QStringLiteral("<contents_label>Contents</contents_label><search_label>Search</search_label>"
                                    "<search_button_label>Go</search_button_label>");

QString page(const QString &body)
{
    return QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>");
}

// Keeps the row order, so comparing with a list also checks how the results are sorted.
QStringList result_titles(const bw_page_help &help)
{
    QStringList titles;
    for (int row = 0; row < help.search_results->count(); ++row)
        titles << help.search_results->item(row)->text();
    return titles;
}

QString current_id(const bw_page_help &help)
{
    // The cast gives null both when nothing is selected and when the item is of another type.
    // Either way the caller sees an empty id and its comparison fails without a crash.
    const auto *item = dynamic_cast<bw_tree_item *>(help.contents->currentItem());
    return item ? item->id : QString();
}

QString shown_file(const bw_page_help &help)
{
    // QUrl::fileName drops the folder and the fragment, so a page opened as p_twin.html#top is
    // reported as p_twin.html.
    return help.browser->source().fileName();
}

// The marked stretches of the document's blocks, as "block:start+length".
QStringList marks(const bw_page_help &help)
{
    // The marks are read from each block's layout, where a syntax highlighter puts its formats;
    // they are not part of the document's own text formats. Positions count from the start of the
    // block, so "1:10+3" means three characters from offset 10 in the second block. Other formats
    // are ignored unless their background is yellow.
    QStringList found;
    int number = 0;
    for (QTextBlock block = help.browser->document()->begin(); block.isValid(); block = block.next(), ++number)
        for (const QTextLayout::FormatRange &range : block.layout()->formats())
            if (range.format.background().color() == QColor(Qt::yellow))
                found << QStringLiteral("%1:%2+%3").arg(number).arg(range.start).arg(range.length);
    return found;
}
}

// A program folder whose help is written by the test.
class help_fixture
{
public:
    bw_test::fresh_home home;
    bw_test::program_folder program;

    help_fixture()
    {
        // The log has to exist before a help page is built, since the warnings about bad index
        // lines are looked up in it.
        home.create_editor_log();
        // Order matters here: page_help comes first and is the page expected at the start, and the
        // tests address entries by row, with Marks at row 1. The entry after the empty one must
        // not show up in the tree.
        write(QStringLiteral("contents"),
              QStringLiteral("<item><name>Help</name><file>page_help</file></item>"
                             "<item><name>Marks</name><file>p_marks</file></item>"
                             "<item><name>Twin</name><file>p_twin</file></item>"
                             "<item><name>New</name><file>p_new</file></item>"
                             "<item></item>"
                             "<item><name>Never listed</name><file>p_hidden</file></item>"));
        // Each line is an index word, a "|", and then results separated by ";", each a title and a
        // page joined by a comma. The list deliberately holds awkward cases: a word with a blank
        // in it, an empty line, a "\r\n" ending, a line with two bars, an empty word, a result
        // with three parts and a trailing ";".
        write(QStringLiteral("search"),
              QStringLiteral("pass rules|Pass rules spaced,p_spaced.html\n"
                             "passrules|Pass rules,p_marks.html\n"
                             "\n"
                             "mark|Marks,p_marks.html\r\n"
                             "marks|Marks plural,p_plural.html\n"
                             "new|What is new,p_new.html;Marks,p_marks.html\n"
                             "wrong|size|line\n"
                             "|Everything,p_twin.html#top\n"
                             "twin|Three,parts,here;Twin,p_twin.html#top;\n"));
        write(QStringLiteral("page_help.html"), page(QStringLiteral("<p>Welcome</p>")).toUtf8());
        write(QStringLiteral("p_marks.html"), page(QStringLiteral("<p>Marks are new here</p>"
                                                                  "<p><a href=\"p_twin.html#top\">twin</a></p>")));
        write(QStringLiteral("p_twin.html"), page(QStringLiteral("<p><a name=\"top\"></a>Twin page</p>")));
        // The texts are chosen for their offsets: "new" sits inside "renewal" at 4 and ends the
        // second block at 10. The last two blocks must stay unmarked, one holding only a short
        // search word and the other only the beginning of "new".
        write(QStringLiteral("p_new.html"),
              page(QStringLiteral("<p>A renewal of the plan</p><p>Something new</p><p>an answer</p><p>ne</p>")));
    }

    void write(const QString &name, const QString &text) const
    {
        // mkpath also succeeds when the folder is already there, so calling it for every file does
        // no harm.
        QDir().mkpath(program.file(QStringLiteral("help")));
        program.write(QStringLiteral("help/") + name, text.toUtf8());
    }
};

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name without that ending. A new test has to be declared here under private
// slots to be run. Each test builds its own folder and page, so none depends on what another left
// behind.
class test_bw_page_help : public QObject
{
    Q_OBJECT

private slots:
    void contents_and_first_page();
    void search_finds_pages_data();
    void search_finds_pages();
    void opening_a_result_marks_the_words();
    void topics_and_links();
    void splitter_sizes_data();
    void splitter_sizes();
    void shipped_help_is_whole();
    void every_topic_opened_has_a_page_data();
    void every_topic_opened_has_a_page();
    void splitter_never_shown_keeps_its_sizes();
};

void test_bw_page_help::contents_and_first_page()
{
    help_fixture fixture;
    bw_page_help help(nullptr, spec, QString());
    // The empty entry ends the list.
    QCOMPARE(help.contents->topLevelItemCount(), 4);
    QCOMPARE(help.contents->topLevelItem(1)->text(0), QStringLiteral("Marks"));
    QCOMPARE(help.tabs->tabText(0), QStringLiteral("Contents"));
    QCOMPARE(help.tabs->tabText(1), QStringLiteral("Search"));
    QCOMPARE(shown_file(help), QStringLiteral("page_help.html"));
    QCOMPARE(current_id(help), QStringLiteral("page_help"));
    QVERIFY(help.browser->toPlainText().contains(QStringLiteral("Welcome")));
    // Lines of the index that do not hold one "|" are left out, with a warning.
    QCOMPARE(help.index_words.size(), 7);
    // The 5 counts from zero and passes over the empty line: five good lines come before the bad
    // one. The message shows the line's parts joined by commas.
    QVERIFY(fixture.home.read_editor_log().contains(QStringLiteral("search entry wrong size: 5 wrong,size,line")));

    // Moving through the contents with the keyboard opens nothing; a click does.
    help.contents->setFocus();
    QTest::keyClick(help.contents, Qt::Key_Down);
    QCOMPARE(current_id(help), QStringLiteral("p_marks"));
    QCOMPARE(shown_file(help), QStringLiteral("page_help.html"));
    // Calls the handler directly, in place of a mouse click on the entry.
    help.help_item_changed(help.contents->currentItem(), 0);
    QCOMPARE(shown_file(help), QStringLiteral("p_marks.html"));
}

void test_bw_page_help::search_finds_pages_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("titles");
    // Punctuation and capitals go, so "Pass-Rules" becomes the single word passrules. The index
    // word "pass rules" keeps its blank and is not found, so "Pass rules spaced" is missing.
    // "Marks" and "Pass rules" open the same page but are both listed, because they are different
    // entries.
    QTest::newRow("marks and spaces removed")
        << QStringLiteral("Pass-Rules (new)") << QStringList({QStringLiteral("passrules"), QStringLiteral("new")})
        << QStringList({QStringLiteral("Everything"), QStringLiteral("Marks"), QStringLiteral("Pass rules"),
                        QStringLiteral("What is new")});
    // The match runs one way: the index word has to be contained in the typed word. "mark" is
    // inside "remark", while "marks" is not.
    QTest::newRow("index words inside the search")
        << QStringLiteral("remark") << QStringList({QStringLiteral("remark")})
        << QStringList({QStringLiteral("Everything"), QStringLiteral("Marks")});
    QTest::newRow("longer index words do not match")
        << QStringLiteral("mark") << QStringList({QStringLiteral("mark")})
        << QStringList({QStringLiteral("Everything"), QStringLiteral("Marks")});
    // Sorted as whole entries: the blank after "Marks" comes before the comma.
    QTest::newRow("both index lines")
        << QStringLiteral("  MARKS ") << QStringList({QStringLiteral("marks")})
        << QStringList({QStringLiteral("Everything"), QStringLiteral("Marks plural"), QStringLiteral("Marks")});
    // Typing nothing yields no words, yet the entry under the empty index word is still listed, as
    // it is in every other row.
    QTest::newRow("empty search") << QString() << QStringList() << QStringList({QStringLiteral("Everything")});
    // "Marks" is reached through "new" and again through "mark", which is contained in "marks".
    QTest::newRow("an entry reached twice is listed once")
        << QStringLiteral("new marks") << QStringList({QStringLiteral("new"), QStringLiteral("marks")})
        << QStringList({QStringLiteral("Everything"), QStringLiteral("Marks plural"), QStringLiteral("Marks"),
                        QStringLiteral("What is new")});
    // Of the three results on the "twin" line, "Three,parts,here" has too many parts and the piece
    // after the last ";" is empty, so only Twin remains.
    QTest::newRow("entries without two parts are skipped")
        << QStringLiteral("twin") << QStringList({QStringLiteral("twin")})
        << QStringList({QStringLiteral("Everything"), QStringLiteral("Twin")});
}

void test_bw_page_help::search_finds_pages()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, words);
    QFETCH(QStringList, titles);
    help_fixture fixture;
    bw_page_help help(nullptr, spec, QString());
    help.search_edit->setText(typed);
    help.help_search();
    QCOMPARE(help.search_words, words);
    QCOMPARE(result_titles(help), titles);
}

void test_bw_page_help::opening_a_result_marks_the_words()
{
    help_fixture fixture;
    bw_page_help help(nullptr, spec, QString());
    help.search_edit->setText(QStringLiteral("new an"));
    // Goes through the Return key, so it also covers the connection from the search field to the
    // search; other tests call help_search themselves.
    QTest::keyClick(help.search_edit, Qt::Key_Return);
    QCOMPARE(result_titles(help), QStringList({QStringLiteral("Everything"), QStringLiteral("Marks"),
                                               QStringLiteral("What is new")}));
    // Searching alone creates no highlighter; that waits until a result is opened.
    QVERIFY(!help.highlighter);

    // Row 2 is "What is new", as the list compared above shows.
    help.search_item_selected(help.search_results->item(2));
    QCOMPARE(shown_file(help), QStringLiteral("p_new.html"));
    // Inside a word and at the end of a block; "an" is too short to mark.
    QCOMPARE(marks(help), QStringList({QStringLiteral("0:4+3"), QStringLiteral("1:10+3")}));

    // The marks follow the browser to the next page, however it is opened.
    help.help_item_changed(help.contents->topLevelItem(1), 0);
    QCOMPARE(shown_file(help), QStringLiteral("p_marks.html"));
    // "Marks are new here" has "new" at offset 10. This page was opened from the contents, not
    // from a result.
    QCOMPARE(marks(help), QStringList({QStringLiteral("0:10+3")}));

    // The next search's words replace them when its result is opened.
    help.search_edit->setText(QStringLiteral("twin"));
    help.help_search();
    // Row 0 is Everything and row 1 is Twin. The expected mark covers "Twin" although "twin" was
    // typed, so case does not count when marking.
    help.search_item_selected(help.search_results->item(1));
    QCOMPARE(shown_file(help), QStringLiteral("p_twin.html"));
    QCOMPARE(marks(help), QStringList({QStringLiteral("0:0+4")}));
}

void test_bw_page_help::topics_and_links()
{
    help_fixture fixture;
    bw_page_help help(nullptr, spec, QString());
    help.show_help(QStringLiteral("p_new"));
    QCOMPARE(help.tabs->currentIndex(), 0);
    QCOMPARE(shown_file(help), QStringLiteral("p_new.html"));
    QCOMPARE(current_id(help), QStringLiteral("p_new"));

    // "search" is a topic of its own: it switches to the search tab and leaves the page in the
    // browser as it was.
    help.show_help(QStringLiteral("search"));
    QCOMPARE(help.tabs->currentIndex(), 1);
    QCOMPARE(shown_file(help), QStringLiteral("p_new.html"));

    help.linked_item_clicked(QUrl(QStringLiteral("p_twin.html#top")));
    QCOMPARE(current_id(help), QStringLiteral("p_twin"));
    // An address that matches no entry leaves the selection alone, so p_twin stays current.
    help.linked_item_clicked(QUrl(QStringLiteral("folder/p_marks")));
    QCOMPARE(current_id(help), QStringLiteral("p_twin"));

    // A link clicked in a page selects its entry.
    help.display_selected_page(QStringLiteral("p_marks"));
    // Moves the selection away from p_twin first; otherwise the check after the link click would
    // pass even if nothing had happened.
    QCOMPARE(current_id(help), QStringLiteral("p_marks"));
    emit help.browser->anchorClicked(QUrl(QStringLiteral("p_twin.html#top")));
    QCOMPARE(current_id(help), QStringLiteral("p_twin"));
}

void test_bw_page_help::splitter_sizes_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<bool>("kept");
    QTest::newRow("none") << QString() << false;
    QTest::newRow("one number") << QStringLiteral("<help_splitter>200</help_splitter>") << false;
    // The empty part and the "x" are dropped, which leaves 200 and 600. The element in front
    // checks that the sizes are found among other settings.
    QTest::newRow("two numbers") << QStringLiteral("<content_dl>1</content_dl><help_splitter>200,,x,600</help_splitter>") << true;
    // Only the first two numbers count; the 30 is ignored.
    QTest::newRow("three numbers") << QStringLiteral("<help_splitter>200,600,30</help_splitter>") << true;
}

void test_bw_page_help::splitter_sizes()
{
    QFETCH(QString, settings);
    QFETCH(bool, kept);
    help_fixture fixture;
    bw_page_help help(nullptr, spec, settings);
    // Restored sizes turn the browser's stretch off; without them it keeps its default share of
    // the width.
    QCOMPARE(help.browser->sizePolicy().horizontalStretch(), kept ? 0 : bw_page_help::browser_stretch);
    QVERIFY(!help.childrenCollapsible());
    // The width is 200 + 600 plus the handle between the two panes, so the restored sizes fit
    // exactly and the splitter has no reason to scale them. Handle 1 is the one between the panes;
    // QSplitter keeps handle 0 hidden.
    help.resize(800 + help.handle(1)->sizeHint().width(), 400);
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help, bw_test::wait_ms));
    if (kept)
        QCOMPARE(help.find_splitter_position(), QStringLiteral("<help_splitter>200,600</help_splitter>"));
    QVERIFY(QRegularExpression(QStringLiteral("^<help_splitter>\\d+,\\d+</help_splitter>$"))
                .match(help.find_splitter_position())
                .hasMatch());
}

// The help the installation carries: every entry and result opens a page
// that exists, and every link between pages leads somewhere.
void test_bw_page_help::shipped_help_is_whole()
{
    bw_test::fresh_home home;
    home.create_editor_log();
    bw_test::program_folder program;
    const QString folder = program.file(QStringLiteral("help/"));
    bw_page_help help(nullptr, spec, QString());
    // A lower limit, so that the loops below cannot pass merely because the contents are empty.
    QVERIFY(help.contents->topLevelItemCount() >= 5);
    // An empty log means that no index line was rejected while the help was read.
    QVERIFY(home.read_editor_log().isEmpty());
    QVERIFY(help.browser->toPlainText().contains(QStringLiteral("Using the help")));
    QStringList pages;
    for (int entry = 0; entry < help.contents->topLevelItemCount(); ++entry)
        pages << static_cast<bw_tree_item *>(help.contents->topLevelItem(entry))->id + QStringLiteral(".html");
    QVERIFY(pages.contains(QStringLiteral("page_logs.html")));
    for (const QString &list : std::as_const(help.index_pages))
        for (const QString &result : list.split(QLatin1Char(';'))) {
            const QStringList parts = result.split(QLatin1Char(','));
            // Stricter than the search, which skips such results: here a stray comma or a trailing
            // ";" in the installed index fails the test.
            QCOMPARE(parts.size(), 2);
            QVERIFY2(pages.contains(parts.at(1).section(QLatin1Char('#'), 0, 0)), qPrintable(result));
        }
    // Every page the help shows (its contents and the "index" topic) links
    // only to pages of the contents, and to anchors those pages have; no page
    // of the folder is left out of the contents.
    const QRegularExpression link(QStringLiteral("href=\"([^\"#:]+)(#[^\"]*)?\""));
    QStringList shown = pages;
    // Added to the pages that are read but not to the permitted targets, so index.html may link to
    // others while a link to it fails.
    shown << QStringLiteral("index.html");
    for (const QString &name : std::as_const(shown)) {
        QFile file(folder + name);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
        const QString html = QString::fromUtf8(file.readAll());
        for (auto match = link.globalMatch(html); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            const QString target = found.captured(1);
            QVERIFY2(pages.contains(target), qPrintable(name + QStringLiteral(" links to ") + target));
            const QString anchor = found.captured(2).mid(1);
            if (anchor.isEmpty())
                continue;
            QFile linked(folder + target);
            QVERIFY(linked.open(QIODevice::ReadOnly));
            // The anchor must be written exactly as an "a" tag with the name first; an id
            // attribute would not be found.
            QVERIFY2(QString::fromUtf8(linked.readAll()).contains(QStringLiteral("<a name=\"") + anchor + QLatin1Char('"')),
                     qPrintable(name + QStringLiteral(" links to ") + target + QLatin1Char('#') + anchor));
        }
    }
    for (const QString &file : QDir(folder).entryList({QStringLiteral("*.html")}, QDir::Files))
        QVERIFY2(shown.contains(file), qPrintable(file + QStringLiteral(" is in no contents entry")));
    // The search reaches every page of the contents.
    const QString every_result = help.index_pages.join(QLatin1Char(';'));
    for (const QString &name : std::as_const(pages))
        QVERIFY2(every_result.contains(QLatin1Char(',') + name), qPrintable(name + QStringLiteral(" is found by no search")));
    help.search_edit->setText(QStringLiteral("How do I log on?"));
    help.help_search();
    QVERIFY(result_titles(help).contains(QStringLiteral("Connections")));
}

// Every topic the built code opens: Help > Contents, F1 in the connections
// dialog, and F1 on each page that is built (a page's topic comes with it).
void test_bw_page_help::every_topic_opened_has_a_page_data()
{
    // A topic is the page's file name without ".html". Code that opens a new topic needs a row
    // here.
    QTest::addColumn<QString>("topic");
    QTest::newRow("help contents") << "index";
    QTest::newRow("connections dialog") << "preferences";
    QTest::newRow("start page") << "page_me";
    QTest::newRow("content page") << "page_content";
    QTest::newRow("users page") << "page_users";
    QTest::newRow("user groups page") << "page_user_groups";
    QTest::newRow("accounts page") << "page_accounts";
    QTest::newRow("reports page") << "page_analysis";
    QTest::newRow("database settings page") << "page_database";
    QTest::newRow("logs page") << "page_logs";
    QTest::newRow("help page") << "page_help";
}

void test_bw_page_help::every_topic_opened_has_a_page()
{
    QFETCH(QString, topic);
    bw_test::fresh_home home;
    bw_test::program_folder program;
    bw_page_help help(nullptr, spec, QString());
    help.show_help(topic);
    // The browser's source is only an address, so the file on disk and the visible text are
    // checked as well.
    QVERIFY2(QFile::exists(program.file(QStringLiteral("help/")) + topic + QStringLiteral(".html")), qPrintable(topic));
    QCOMPARE(shown_file(help), topic + QStringLiteral(".html"));
    QVERIFY(!help.browser->toPlainText().trimmed().isEmpty());
}

void test_bw_page_help::splitter_never_shown_keeps_its_sizes()
{
    help_fixture fixture;
    bw_page_help fresh(nullptr, spec, QString());
    // With neither stored sizes nor a layout there is nothing to report, and the element comes
    // back empty.
    QCOMPARE(fresh.find_splitter_position(), QStringLiteral("<help_splitter></help_splitter>"));
    bw_page_help kept(nullptr, spec, QStringLiteral("<help_splitter>210,590</help_splitter>"));
    // The stored sizes come back unchanged although the splitter was never laid out, so reading
    // the position before the page is shown does not lose them.
    QCOMPARE(kept.find_splitter_position(), QStringLiteral("<help_splitter>210,590</help_splitter>"));
}

// The test class is declared in a source file, so its moc output has to be included below, after
// the class.
BW_TEST_MAIN(test_bw_page_help)
#include "test_bw_page_help.moc"

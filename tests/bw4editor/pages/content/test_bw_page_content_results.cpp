/*
 * Drives a bw_page_content through page_fixture: tests change the report selector, call the page's
 * slots and feed it station replies as strings, then compare what the fixture recorded and what
 * the widgets show. Two tests run from tables. In requests() each row carries an action as a
 * function and the messages it must cause, while report_replies() feeds each row's replies and
 * compares the whole tab as the text lines made by seen(). Fixture state builds up during a test,
 * so the recorded lists are cleared just before the step being checked.
 */
#include <QSignalSpy>
#include "bw_test_main.h"

#include <functional>
#include <memory>

#include "bw4editor/pages/content/bw_page_content.h"
#include "bw_test.h"
#include "content_page_fixture.h"

// The content page's results tab and its requests: the report choice, the
// eight results panels, the question analysis by version, the change history
// and the linked user groups window, on the shipped texts.
class test_bw_page_content_results : public QObject
{
    Q_OBJECT

private slots:
    void the_tab_is_built_and_its_animation_goes_with_the_page();
    // Qt Test pairs a slot with the slot of the same name plus _data and runs it once for each
    // row, so the two must be renamed together.
    void requests_data();
    void requests();
    void report_replies_data();
    void report_replies();
    void station_texts_stay_plain_and_links_are_not_followed();
    void another_record_starts_the_results_afresh();
    void linked_user_groups_window();
};

using namespace content_page;

namespace {

// The expected messages and the group links below spell this id out as c-1, so a change here has
// to be made there too.
const QString exam_id = QStringLiteral("c-1");

QStringList records()
{
    // The ids are chosen for trouble: c-1 is the beginning of c-10, so a lookup by partial text
    // would find the wrong record, and c<x> holds the characters that delimit tags in a message.
    // All three belong to account ac-1, the one requests() hands to the page.
    return {content(exam_id, QStringLiteral("Maths"), 1, 1, QStringLiteral("<account_id><a>ac-1</a></account_id>")),
            content(QStringLiteral("c-10"), QStringLiteral("Physics"), 1, 1,
                    QStringLiteral("<account_id><a>ac-1</a></account_id>")),
            content(QStringLiteral("c<x>"), QStringLiteral("Odd id"), 1, 1,
                    QStringLiteral("<account_id><a>ac-1</a></account_id>"))};
}

QString settings_with(const QString &more)
{
    // A row's extra tags go in front of the shipped settings, so they come before any tag of the
    // same name there.
    return more + shipped_file(QStringLiteral("resources/pdb/db.bweset"));
}

QString result_set(int mean)
{
    // The first arg() fills every %1 and the second fills %2. For a mean of 12 both figures read
    // "12 %", both bars are 1200 and the number of results is 12, so a set can be recognised
    // wherever it turns up.
    return QStringLiteral("<percent_correct><figure>%1 %</figure><bar>%2</bar></percent_correct>"
                          "<pass_rate><figure>%1 %</figure><bar>%2</bar></pass_rate><num_results>%1</num_results>")
        .arg(mean)
        .arg(mean * 100);
}

QString whole_report()
{
    // Target, folder and suffix are the values the summary request sends, and they mark this as
    // the answer to it.
    QString reply = QStringLiteral("<target>content</target><folder>results</folder><suffix>_e</suffix><found>1</found>"
                                   "<analysed>12</analysed><results_not_included>3</results_not_included>");
    // Each set has its own mean: the tens digit is 1 for the current version and 2 for all
    // versions, and the last digit counts all, latest, best and first attempts from 0. A set that
    // lands in the wrong panel therefore shows the wrong number, as 21 where 12 belongs.
    reply += QStringLiteral("<current_version><all_attempts>") + result_set(10)
             + QStringLiteral("</all_attempts><latest_attempts>") + result_set(11)
             + QStringLiteral("</latest_attempts><best_attempts>") + result_set(12)
             + QStringLiteral("</best_attempts><first_attempts>") + result_set(13)
             + QStringLiteral("</first_attempts></current_version><all_versions><all_attempts>") + result_set(20)
             + QStringLiteral("</all_attempts><latest_attempts>") + result_set(21)
             + QStringLiteral("</latest_attempts><best_attempts>") + result_set(22)
             + QStringLiteral("</best_attempts><first_attempts>") + result_set(23)
             + QStringLiteral("</first_attempts></all_versions>");
    return reply;
}

// What a results tab shows, in one line per part, to compare whole.
QStringList seen(bw_page_content &page)
{
    // The result is seven lines in a fixed order, which the expected lists in
    // report_replies_data() follow.
    QStringList lines;
    const s_results_browser &rb = page.results_browser;
    lines << QStringLiteral("page ") + QString::number(page.results_stack->currentIndex());
    lines << QStringLiteral("analysed ") + rb.analysed_line->text() << QStringLiteral("excluded ") + rb.excluded_line->text();
    QString panels;
    for (int i = 0; i < s_results_browser::package_count; ++i) {
        s_results_package &package = *page.results_browser.package(i);
        // A shown panel gives + and a hidden one -, with its percentage in round brackets and its
        // status in square ones when they are not empty. isHidden() asks only about the panel
        // itself, so the answer does not depend on the page being on screen. Texts of hidden
        // panels are read as well, which is how "-[...]" can come about.
        panels += package.panel->isHidden() ? QLatin1Char('-') : QLatin1Char('+');
        if (!package.percent_correct.figure->text().isEmpty())
            panels += QLatin1Char('(') + package.percent_correct.figure->text() + QLatin1Char(')');
        if (!package.status->text().isEmpty())
            panels += QLatin1Char('[') + package.status->text() + QLatin1Char(']');
    }
    lines << QStringLiteral("panels ") + panels;
    const s_qa_browser &qb = page.qa_browser;
    lines << QStringLiteral("qa ") + qb.explanation->text() + QStringLiteral(" | ") + qb.analysed_line->text()
                 + QStringLiteral(" | ") + qb.excluded_line->text();
    QString versions;
    // Only labels in view are listed, each under its index. Index 0 is the current version's label
    // and index n that of version n. With labels 0 and 1 shown the line reads "versions 0=...
    // 1=...".
    for (int n = 0; n < qb.report_labels.size(); ++n)
        if (!qb.report_labels.at(n)->isHidden())
            versions += QString::number(n) + QLatin1Char('=') + qb.report_labels.at(n)->text() + QLatin1Char(' ');
    lines << QStringLiteral("versions ") + versions.trimmed();
    lines << QStringLiteral("current ") + qb.current_handle->name;
    return lines;
}

QString html(const QString &body)
{
    // The expected frame is read from the page's own texts, so a change to html_start or html_end
    // needs no change in the tests.
    const bw_string texts(page_spec());
    return texts.get_string(QStringLiteral("html_start")) + body + texts.get_string(QStringLiteral("html_end"));
}

}  // namespace

void test_bw_page_content_results::the_tab_is_built_and_its_animation_goes_with_the_page()
{
    // No user is logged on and no record shown here: the checks concern what the page has built by
    // itself.
    page_fixture f(records());
    bw_page_content &page = *f.page;
    QCOMPARE(page.report_selector->count(), 3);
    QCOMPARE(page.report_selector->itemData(2).toString(), QStringLiteral("qa"));
    // The stack has one page for each choice in the selector, under the same index: 0 is the empty
    // page, 1 the summary and 2 the question analysis. The other tests rely on these numbers.
    QCOMPARE(page.results_stack->count(), 3);
    QCOMPARE(page.results_stack->currentIndex(), 0);

    // Eight panels under their captions and colours, the header first.
    QCOMPARE(page.results_splitter->count(), 9);
    QCOMPARE(page.results_splitter->widget(0), page.results_browser.header.data());
    QVERIFY(!page.results_splitter->isCollapsible(0));
    const QStringList captions = {"Current version: all attempts", "Current version: latest attempts",
                                  "Current version: best attempts", "Current version: first attempts",
                                  "All versions: all attempts", "All versions: latest attempts",
                                  "All versions: best attempts", "All versions: first attempts"};
    // The same four colours serve both halves, so panels i and i + 4 look alike and differ by
    // caption.
    const QStringList colours = {"e0ffe0", "e8e8ff", "ffe8e8", "ffffd0", "e0ffe0", "e8e8ff", "ffe8e8", "ffffd0"};
    for (int i = 0; i < s_results_browser::package_count; ++i) {
        const s_results_package &package = *page.results_browser.package(i);
        // The header takes place 0, so panel i is widget i + 1. QSplitter numbers a handle like
        // the widget that follows it, which makes handle i + 1 the one above the panel. Panel 6,
        // for example, is widget 7 under handle 7, "All versions: best attempts" in ffe8e8.
        QCOMPARE(page.results_splitter->widget(i + 1), package.panel.data());
        auto *handle = qobject_cast<bw_splitter_handle *>(page.results_splitter->handle(i + 1));
        QVERIFY(handle);
        QCOMPARE(handle->name, captions.at(i));
        QCOMPARE(handle->colour, QColor(QLatin1Char('#') + colours.at(i)));
        // The button sends its own name with click_signal, and individual_results() picks the
        // panel by that name, so the two names have to agree.
        QCOMPARE(package.results_button->name, package.name);
    }

    // The question analysis: the current version's label and fifty more, the
    // colours repeating every four from "e8e8ff".
    const s_qa_browser &qb = page.qa_browser;
    QCOMPARE(qb.report_labels.size(), 51);
    // One more than the labels, for the header.
    QCOMPARE(page.qa_splitter->count(), 52);
    QCOMPARE(page.results_stack->widget(2), qb.scroll_area.data());
    QCOMPARE(qb.header->maximumHeight(), 80);
    QCOMPARE(qb.current_handle->name, QStringLiteral("-"));
    const QStringList rotation = {"e8e8ff", "ffe8e8", "ffffd0", "e0ffe0"};
    // Label 0 is the current version's and is left out here. Version 1 takes rotation entry 0
    // (e8e8ff), version 4 entry 3 (e0ffe0) and version 5 entry 0 again. With the header in front,
    // the handle above label n is n + 1.
    for (int n = 1; n <= 50; ++n) {
        auto *handle = qobject_cast<bw_splitter_handle *>(page.qa_splitter->handle(n + 1));
        QVERIFY(handle);
        QCOMPARE(handle->name, QStringLiteral("Version ") + QString::number(n));
        QCOMPARE(handle->colour, QColor(QLatin1Char('#') + rotation.at((n - 1) % 4)));
        // Version labels stay hidden until a reply has text for them.
        QVERIFY(qb.report_labels.at(n)->isHidden());
    }

    // The bars' animation group belongs to the page and goes with it.
    QPointer<QParallelAnimationGroup> animation = page.results_animation;
    QCOMPARE(animation->parent(), &page);
    // This has to be the last step, as the reference to the page is dead afterwards. The QPointer
    // was filled beforehand and turns null when the group is deleted.
    f.page.reset();
    QVERIFY(animation.isNull());
}

using page_action = std::function<void(page_fixture &)>;

void test_bw_page_content_results::requests_data()
{
    // A row gives the user's type, rights and extra settings, the id to show (empty for none), the
    // action, and then the messages, timeout and warning expected from that action alone. Where no
    // message is expected the timeout is a filler: requests() compares as many timeouts as there
    // are messages.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<page_action>("action");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<int>("timeout");
    QTest::addColumn<bool>("warned");

    // The index is captured by value because the action runs after this function has returned.
    const auto select = [](int index) { return page_action([index](page_fixture &f) { f.page->report_selector->setCurrentIndex(index); }); };
    // The panel is looked up by name when the action runs. A name that matches no panel emits
    // nothing, so a row that expects a message would fail.
    const auto click = [](const QString &set) {
        return page_action([set](page_fixture &f) {
            for (int i = 0; i < s_results_browser::package_count; ++i)
                if (f.page->results_browser.package(i)->name == set) {
                    // The tab stays disabled off the station: the button's signal stands for the click.
                    bw_push_button *button = f.page->results_browser.package(i)->results_button;
                    emit button->click_signal(button->name, button->number);
                }
        });
    };
    const page_action history = [](page_fixture &f) { f.page->show_change_history_slot(); };
    // Messages are compared as whole strings, so the order of the tags counts. The summary and the
    // question analysis share the suffix _e and differ in their folder.
    const QString results = QStringLiteral("<cmd>report_request</cmd><folder>results</folder><c_bwid>c-1</c_bwid>"
                                           "<suffix>_e</suffix><target>content</target>");
    const QString questions = QStringLiteral("<cmd>report_request</cmd><folder>questions</folder><c_bwid>c-1</c_bwid>"
                                             "<suffix>_e</suffix><target>content</target>");
    const QString history_message = QStringLiteral("<cmd>send_change_history</cmd><type>content</type><bwid>c-1</bwid>");
    const QString super_rights;
    const QString none;

    QTest::newRow("summary") << int(ut_super_user) << super_rights << none << exam_id << select(1) << QStringList{results}
                             << 20000 << false;
    QTest::newRow("question analysis") << int(ut_super_user) << super_rights << none << exam_id << select(2)
                                       << QStringList{questions} << 20000 << false;
    QTest::newRow("empty page asks nothing") << int(ut_super_user) << super_rights << none << exam_id
                                             << page_action([](page_fixture &f) {
                                                    // The selector has to leave index 0 first, since
                                                    // setting the index it already has signals no
                                                    // change. The summary request this causes is then
                                                    // dropped, and only what the return to 0 sends is
                                                    // left to compare.
                                                    f.page->report_selector->setCurrentIndex(1);
                                                    f.sent.clear();
                                                    f.page->report_selector->setCurrentIndex(0);
                                                })
                                             << QStringList{} << 0 << false;
    // The panel's name with an underscore in front becomes the suffix: 1_2 asks for _1_2.
    QTest::newRow("one panel's list") << int(ut_super_user) << super_rights << none << exam_id << click("1_2")
                                      << QStringList{QStringLiteral(
                                             "<cmd>report_request</cmd><folder>results</folder><c_bwid>c-1</c_bwid>"
                                             "<suffix>_1_2</suffix><target>content</target>")}
                                      << 20000 << false;
    // The name starts like a real set but goes on with tags of its own. Put into a message as it
    // is, it would close the suffix early, so a name that belongs to no panel must send nothing.
    QTest::newRow("a set of no panel") << int(ut_super_user) << super_rights << none << exam_id
                                       << page_action([](page_fixture &f) { f.page->individual_results(QStringLiteral("1_2</suffix><x>"), 0); })
                                       << QStringList{} << 0 << false;
    QTest::newRow("panel while filling") << int(ut_super_user) << super_rights << none << exam_id
                                         << page_action([](page_fixture &f) {
                                                // While this flag is set, changes come from the page
                                                // filling its own widgets and must not count as the
                                                // user's choice. Both ways to a request are tried,
                                                // the direct call and the selector.
                                                f.page->filling_widgets = true;
                                                f.page->individual_results(QStringLiteral("0_0"), 0);
                                                f.page->report_selector->setCurrentIndex(1);
                                                f.page->filling_widgets = false;
                                            })
                                         << QStringList{} << 0 << false;
    QTest::newRow("no record shown") << int(ut_super_user) << super_rights << none << QString()
                                     << page_action([](page_fixture &f) {
                                            // Without a record both requests stay silent, unlike
                                            // the change history, which puts up a warning in the
                                            // last row.
                                            f.page->report_selector->setCurrentIndex(1);
                                            f.page->individual_results(QStringLiteral("0_0"), 0);
                                        })
                                     << QStringList{} << 0 << false;
    // The id would break the message's tags, so nothing is sent for it, and no warning is expected
    // either.
    QTest::newRow("an id that cannot stand in a message") << int(ut_super_user) << super_rights << none
                                                          << QStringLiteral("c<x>") << select(1) << QStringList{} << 0
                                                          << false;
    QTest::newRow("question analysis below its type") << int(ut_learning_manager) << super_rights
                                                      << QStringLiteral("<reports><show_question_analysis>4</show_question_analysis></reports>")
                                                      << exam_id
                                                      << page_action([](page_fixture &f) {
                                                             // The third choice is missing from the selector for
                                                             // this user, so the slot is called directly to show
                                                             // that the limit holds there too. A failing check in
                                                             // here leaves only the lambda. The row still counts
                                                             // as failed, but requests() goes on to its own
                                                             // comparisons.
                                                             QCOMPARE(f.page->report_selector->count(), 2);
                                                             f.page->results_report_select(2);
                                                             QCOMPARE(f.page->results_stack->currentIndex(), 0);
                                                         })
                                                      << QStringList{} << 0 << false;
    QTest::newRow("panel lists below their type") << int(ut_learning_manager) << super_rights
                                                  << QStringLiteral("<reports><show_individual_links>4</show_individual_links></reports>")
                                                  << exam_id
                                                  << page_action([](page_fixture &f) {
                                                         // Hiding the buttons is not enough: every panel's
                                                         // list is also asked for by direct call and must
                                                         // send nothing.
                                                         for (int i = 0; i < s_results_browser::package_count; ++i) {
                                                             s_results_package &package = *f.page->results_browser.package(i);
                                                             QVERIFY(package.results_button->isHidden());
                                                             QVERIFY(package.status->isHidden());
                                                             f.page->individual_results(package.name, 0);
                                                         }
                                                     })
                                                  << QStringList{} << 0 << false;
    QTest::newRow("panel lists from their type") << int(ut_database_manager) << super_rights
                                                 << QStringLiteral("<reports><show_individual_links>4</show_individual_links></reports>")
                                                 << exam_id
                                                 << page_action([](page_fixture &f) {
                                                        // The setting is the same as in the row before, but
                                                        // this user type reaches it: the button is there and
                                                        // the request goes out.
                                                        s_results_package &package = f.page->results_browser.package_0_3;
                                                        QVERIFY(!package.results_button->isHidden());
                                                        f.page->individual_results(package.name, 0);
                                                    })
                                                 << QStringList{QStringLiteral(
                                                        "<cmd>report_request</cmd><folder>results</folder><c_bwid>c-1</c_bwid>"
                                                        "<suffix>_0_3</suffix><target>content</target>")}
                                                 << 20000 << false;
    // The change history is given 40000 to answer, twice the time of a report.
    QTest::newRow("history, super user") << int(ut_super_user) << super_rights << none << exam_id << history
                                         << QStringList{history_message} << 40000 << false;
    QTest::newRow("history, given the right") << int(ut_database_manager)
                                              << QStringLiteral("<view_change_history>1</view_change_history>") << none
                                              << exam_id << history << QStringList{history_message} << 40000
                                              << false;
    // Without the right the request is dropped silently; the warning is kept for the case where no
    // record is selected.
    QTest::newRow("history without the right") << int(ut_database_manager) << none << none << exam_id << history
                                               << QStringList{} << 0 << false;
    QTest::newRow("history of no record") << int(ut_super_user) << super_rights << none << QString() << history
                                          << QStringList{} << 0
                                          << true;
}

void test_bw_page_content_results::requests()
{
    QFETCH(int, type);
    QFETCH(QString, rights);
    QFETCH(QString, settings);
    QFETCH(QString, shown);
    QFETCH(page_action, action);
    QFETCH(QStringList, sent);
    QFETCH(int, timeout);
    QFETCH(bool, warned);

    page_fixture f(records());
    QList<int> timeouts;
    QObject::connect(f.page.get(), &bw_page_content::call_to_connection_signal, f.page.get(),
                     [&timeouts](QString, int t) { timeouts << t; });
    // The page is set up directly rather than by log_on(), because the type, rights and settings
    // differ from row to row. The account has to be ac-1, the one the records belong to.
    f.page->update_settings(settings_with(settings), e_user_type(type), user(QStringLiteral("ac-1"), rights),
                            f.records.get(), f.edits.get(), f.groups.get(), f.account_table.get());
    if (!shown.isEmpty())
        f.show(shown);
    // Setting up the page and showing the record may already have sent or shown something; only
    // the action's own effects are compared.
    f.sent.clear();
    f.shown.clear();
    timeouts.clear();
    action(f);
    QCOMPARE(f.sent, sent);
    // The last timeouts are taken, one for each expected message: for the summary that is the
    // final entry, 20000. The round brackets matter, since QList<int>(1, 20000) is one entry of
    // 20000, while braces would ask for a list of the two numbers.
    QCOMPARE(timeouts.mid(timeouts.size() - sent.size()), QList<int>(sent.size(), timeout));
    const QString warning = bw_string(page_spec()).get_string(QStringLiteral("no_selected_content_warning"));
    // With an empty text here, the next check would accept a warning that says nothing.
    QVERIFY(!warning.isEmpty());
    QCOMPARE(f.shown, warned ? QStringList{warning} : QStringList{});
    // A request in flight says so where its answer will stand.
    if (QTest::currentDataTag() == QLatin1String("summary"))
        QCOMPARE(f.page->results_browser.analysed_line->text(), QStringLiteral("Asking the station for the report..."));
    // These extra checks hang on the text of the row's tag. If a row is renamed without changing
    // it here, its check is skipped without any failure.
    if (QTest::currentDataTag() == QLatin1String("question analysis"))
        QCOMPARE(f.page->qa_browser.explanation->text(), QStringLiteral("Asking the station for the report..."));
    if (QTest::currentDataTag() == QLatin1String("one panel's list"))
        QCOMPARE(f.page->results_browser.package_1_2.status->text(), QStringLiteral("Asking the station for the report..."));
    // The call was turned away before it could write the asking text into the panel.
    if (QTest::currentDataTag() == QLatin1String("panel while filling"))
        QVERIFY(f.page->results_browser.package_0_0.status->text().isEmpty());
    // This picks the two history rows that send a request. The other two expect no message and are
    // left out by the second condition.
    if (QByteArray(QTest::currentDataTag()).startsWith("history") && !sent.isEmpty()) {
        QTableWidget *table = f.page->individual_change_history.history_table;
        // isVisibleTo() tells whether the table would be seen if the page were, so the page need
        // not be on screen.
        QVERIFY(table->isVisibleTo(f.page.get()));
        // No reply has been fed in yet, so the table holds a row already while the request is in
        // flight.
        QCOMPARE(table->rowCount(), 1);
    }
}

void test_bw_page_content_results::report_replies_data()
{
    // The choice is the selector index set before the replies arrive, and the expected list holds
    // the seven lines of seen().
    QTest::addColumn<int>("choice");
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<QStringList>("expected");

    const QString asking = QStringLiteral("Asking the station for the report...");
    const QString not_found = QStringLiteral("The station has no report of this kind yet.");
    // The common start of the analysis replies; each row adds the current version's number and the
    // version texts.
    const QString qa_head = QStringLiteral("<target>content</target><folder>questions</folder><found>1</found>"
                                           "<explanation>Per question</explanation><analysed>7</analysed>"
                                           "<results_not_included>2</results_not_included>");

    // A reply for another target is ignored: the asking text put up by the choice is still there
    // and no panel has opened.
    QTest::newRow("another page's report") << 1 << QStringList{QString(whole_report()).replace("<target>content</target>", "<target>reports</target>")}
                                           << QStringList{"page 1", "analysed " + asking, "excluded ", "panels --------",
                                                          "qa  |  | ", "versions ", "current -"};
    QTest::newRow("whole report") << 1 << QStringList{whole_report()}
                                  << QStringList{"page 1", "analysed Results analysed: 12", "excluded Results not included: 3",
                                                 "panels +(10 %)+(11 %)+(12 %)+(13 %)+(20 %)+(21 %)+(22 %)+(23 %)",
                                                 "qa  |  | ", "versions ", "current -"};
    // A reply without a found tag is treated like one that says 0.
    QTest::newRow("no whole report") << 1 << QStringList{"<target>content</target><folder>results</folder><suffix>_e</suffix>"}
                                     << QStringList{"page 1", "analysed " + not_found, "excluded ", "panels --------",
                                                    "qa  |  | ", "versions ", "current -"};
    // The suffix leads each reply to its panel, with set a_b at position a * 4 + b. So _1_2 fills
    // the status of panel 6, beside 22 %, and _0_1 puts the not found text in panel 1, beside 11
    // %. The figures of the whole report stay as they were.
    QTest::newRow("one panel's list") << 1
                                      << QStringList{whole_report(),
                                                     "<target>content</target><folder>results</folder><suffix>_1_2</suffix>"
                                                     "<found>1</found><report><p>Ann 64 %</p></report>",
                                                     "<target>content</target><folder>results</folder><suffix>_0_1</suffix>"
                                                     "<found>0</found>"}
                                      << QStringList{"page 1", "analysed Results analysed: 12", "excluded Results not included: 3",
                                                     "panels +(10 %)+(11 %)[" + not_found + "]+(12 %)+(13 %)+(20 %)+(21 %)+(22 %)["
                                                         + html("<p>Ann 64 %</p>") + "]+(23 %)",
                                                     "qa  |  | ", "versions ", "current -"};
    // The list is kept in its panel although the panel is hidden: the seventh sign is a - followed
    // by the text.
    QTest::newRow("a panel's list while no report is chosen") << 0
                                      << QStringList{"<target>content</target><folder>results</folder><suffix>_1_2</suffix>"
                                                     "<found>1</found><report>list</report>"}
                                      << QStringList{"page 0", "analysed ", "excluded ",
                                                     "panels -------[" + html("list") + "]-", "qa  |  | ", "versions ", "current -"};
    // The reply counts versions from 0 and the page from 1. A current_version of 1 puts the text
    // of version_1 into label 0, and the handle says version 2. Label 2 stays hidden, so that text
    // is not shown twice, while version_0 appears in label 1.
    QTest::newRow("versions, the current one on top")
        << 2 << QStringList{qa_head + "<current_version>1</current_version><version_0>first</version_0><version_1>second</version_1>"}
        << QStringList{"page 2", "analysed ", "excluded ", "panels --------",
                       "qa Per question | Results analysed: 7 | Results not included: 2",
                       "versions 0=" + html("second") + " 1=" + html("first"), "current Current version (version 2)"};
    // With version_1 missing, reading stops there and version_2 is not shown although the reply
    // has it.
    QTest::newRow("versions end at the first empty one")
        << 2 << QStringList{qa_head + "<current_version>0</current_version><version_0>first</version_0><version_2>third</version_2>"}
        << QStringList{"page 2", "analysed ", "excluded ", "panels --------",
                       "qa Per question | Results analysed: 7 | Results not included: 2", "versions 0=" + html("first"),
                       "current Current version (version 1)"};
    // No text belongs to version 5, so label 0 stays hidden and its handle keeps the "-". Both
    // versions then appear in their own places, labels 1 and 2.
    QTest::newRow("a current version of none")
        << 2 << QStringList{qa_head + "<current_version>5</current_version><version_0>first</version_0><version_1>second</version_1>"}
        << QStringList{"page 2", "analysed ", "excluded ", "panels --------",
                       "qa Per question | Results analysed: 7 | Results not included: 2",
                       "versions 1=" + html("first") + " 2=" + html("second"), "current -"};
    // The version labels are all hidden in this case, so the message goes into the explanation
    // line.
    QTest::newRow("no question analysis") << 2 << QStringList{"<target>content</target><folder>questions</folder><found>0</found>"}
                                          << QStringList{"page 2", "analysed ", "excluded ", "panels --------",
                                                         "qa " + not_found + " |  | ", "versions ", "current -"};
}

void test_bw_page_content_results::report_replies()
{
    QFETCH(int, choice);
    QFETCH(QStringList, replies);
    QFETCH(QStringList, expected);

    page_fixture f(records());
    f.log_on(ut_super_user);
    f.show(exam_id);
    // The choice comes before the replies because it opens the stack page and puts up the asking
    // text, which stays if a reply is ignored.
    f.page->report_selector->setCurrentIndex(choice);
    for (const QString &reply : std::as_const(replies))
        f.page->data_available_slot(QStringLiteral("report_file"), reply);
    QCOMPARE(seen(*f.page), expected);
    // A whole report's bars grow together, all in the page's one group.
    if (QTest::currentDataTag() == QLatin1String("whole report")) {
        QCOMPARE(f.page->results_animation->state(), QAbstractAnimation::Running);
        // Eight panels with two bars each, one for the percentage correct and one for the pass
        // rate.
        QCOMPARE(f.page->results_animation->animationCount(), 16);
        // The same report again must replace the animations in the group; if they were added to
        // the old ones there would be 32.
        f.page->data_available_slot(QStringLiteral("report_file"), whole_report());
        QCOMPARE(f.page->results_animation->animationCount(), 16);
    }
}

void test_bw_page_content_results::station_texts_stay_plain_and_links_are_not_followed()
{
    page_fixture f(records());
    f.log_on(ut_super_user);
    f.show(exam_id);
    f.page->report_selector->setCurrentIndex(2);
    f.page->data_available_slot(QStringLiteral("report_file"),
                                QStringLiteral("<target>content</target><folder>questions</folder><found>1</found>"
                                               "<explanation>&lt;b&gt;bold&lt;/b&gt; &amp; co</explanation>"
                                               "<analysed>&lt;i&gt;7&lt;/i&gt;</analysed><current_version>0</current_version>"
                                               "<version_0><a href=\"https://station.invalid/x\">x</a></version_0>"));
    const s_qa_browser &qb = f.page->qa_browser;
    // These five lines carry short station texts. As plain text, a tag in one of them appears as
    // characters and is not rendered.
    for (QLabel *label : {qb.explanation.data(), qb.analysed_line.data(), qb.excluded_line.data(),
                          f.page->results_browser.analysed_line.data(), f.page->results_browser.excluded_line.data()})
        QCOMPARE(label->textFormat(), Qt::PlainText);
    // The reply's own escapes are data: the label shows the text as it came.
    const bw_string reply(QStringLiteral("<explanation>&lt;b&gt;bold&lt;/b&gt; &amp; co</explanation>"));
    // The expected text is read by bw_string from the same tag, so the comparison does not depend
    // on how get_string() treats escapes.
    QCOMPARE(qb.explanation->text(), reply.get_string(QStringLiteral("explanation")));

    // Reports are the station's HTML; a link in one is never followed.
    QList<QLabel *> reports;
    for (QLabel *label : qb.report_labels)
        reports << label;
    // Together with the 51 version labels, the eight status labels are all the places where a
    // report's HTML is shown.
    for (int i = 0; i < s_results_browser::package_count; ++i)
        reports << f.page->results_browser.package(i)->status;
    for (QLabel *label : std::as_const(reports)) {
        QCOMPARE(label->textFormat(), Qt::RichText);
        QVERIFY(!label->openExternalLinks());
        // A QLabel lets links be used by mouse unless told otherwise, so the page has to take this
        // flag away on each report label.
        QVERIFY(!(label->textInteractionFlags() & Qt::LinksAccessibleByMouse));
        QVERIFY(!(label->textInteractionFlags() & Qt::LinksAccessibleByKeyboard));
    }
}

void test_bw_page_content_results::another_record_starts_the_results_afresh()
{
    page_fixture f(records());
    f.log_on(ut_super_user);
    f.show(exam_id);
    f.page->report_selector->setCurrentIndex(1);
    f.page->data_available_slot(QStringLiteral("report_file"), whole_report());

    // A data change of the same record keeps the report in view.
    f.page->update_data({QStringLiteral("content_records")},
                        {QStringLiteral("<bwid>c-1</bwid><tags_changed><tag>description</tag></tags_changed>"
                                        "<data_changed><description>New</description></data_changed>")});
    // Only the description of the shown record has changed, so neither the choice nor the panels
    // may be reset.
    QCOMPARE(f.page->results_stack->currentIndex(), 1);
    QVERIFY(!f.page->results_browser.package_0_0.panel->isHidden());

    // Cleared so that the check below sees only what the change of record sends.
    f.sent.clear();
    f.show(QStringLiteral("c-10"));
    QCOMPARE(f.page->report_selector->currentIndex(), 0);
    QCOMPARE(f.page->results_stack->currentIndex(), 0);
    QVERIFY(f.page->results_browser.package_0_0.panel->isHidden());
    QVERIFY(f.page->results_browser.analysed_line->text().isEmpty());
    // The change of record moves the selector back to 0, and this must not ask the station for
    // anything.
    QVERIFY(f.sent.isEmpty());

    // Logging off leaves nothing of the report behind.
    f.page->report_selector->setCurrentIndex(2);
    // The choice just before left the asking text in the explanation line, so the last check has
    // something that clear() must remove.
    f.page->clear();
    QCOMPARE(f.page->report_selector->currentIndex(), 0);
    QCOMPARE(f.page->results_stack->currentIndex(), 0);
    QVERIFY(f.page->qa_browser.explanation->text().isEmpty());
}

void test_bw_page_content_results::linked_user_groups_window()
{
    // The host is declared before the fixture and so destroyed after it. The page becomes its
    // child below while the fixture still owns it. In the other order the host would delete the
    // page first and the fixture would delete it again, for instance when a failed check ends the
    // test early.
    QWidget host;
    page_fixture f(records());
    const auto group = [](const QString &id, const QString &name, int status, const QString &linked) {
        return QStringLiteral("<bwid>%1</bwid><name>%2</name><status>%3</status><account_id><a>ac-1</a></account_id>"
                              "<linked_content>%4</linked_content>")
            .arg(id, name)
            .arg(status)
            .arg(linked);
    };
    // Of the four groups, ug-1 links only c-1, ug-2 only c-10 and ug-3 both, while ug-4 links c-1
    // but has status 0. For c-1 the list must therefore hold Year one and the group of both.
    f.groups->amend_record(group(QStringLiteral("ug-1"), QStringLiteral("Year one"), 1, QStringLiteral("<c>c-1</c>")));
    f.groups->amend_record(group(QStringLiteral("ug-2"), QStringLiteral("Year two"), 1, QStringLiteral("<c>c-10</c>")));
    f.groups->amend_record(group(QStringLiteral("ug-3"), QStringLiteral("Both <years>"), 1,
                                 QStringLiteral("<c>c-10</c><c>c-1</c>")));
    // A group with status 0 is not to be listed, although its link matches.
    f.groups->amend_record(group(QStringLiteral("ug-4"), QStringLiteral("Closed"), 0, QStringLiteral("<c>c-1</c>")));
    f.page->setParent(&host);
    // A place other than the origin, so that the later comparison of positions cannot pass by
    // default.
    host.move(40, 30);
    f.log_on(ut_super_user);

    // No record has been shown yet: the page only warns and creates no window.
    f.page->show_linked_user_groups_slot();
    QVERIFY(!f.page->linked_user_groups_list);
    QCOMPARE(f.shown, QStringList{bw_string(page_spec()).get_string(QStringLiteral("no_selected_content_warning"))});

    // The list is read through the page on every call, so the same helper serves after the window
    // has been filled again.
    const auto names = [&f] {
        QStringList list;
        for (int row = 0; row < f.page->linked_user_groups_list->count(); ++row)
            list << f.page->linked_user_groups_list->item(row)->text();
        list.sort();  // the groups' own order is the table's
        return list;
    };
    f.show(exam_id);
    f.page->show_linked_user_groups_slot();
    QPointer<QListWidget> window = f.page->linked_user_groups_list;
    QVERIFY(window);
    QVERIFY(window->isWindow());
    // With no parent, Qt does not delete the window along with the page, so the page has to do it;
    // the end of the test checks this.
    QVERIFY(!window->parent());
    QVERIFY(window->windowFlags() & Qt::Tool);
    QCOMPARE(window->pos(), host.pos());
    QCOMPARE(window->windowTitle(), QStringLiteral("User groups linked to Maths"));
    // The first group matches by its second link, and its angle brackets must come through as
    // text. The extra round brackets keep the commas of the list from splitting the macro's
    // arguments.
    QCOMPARE(names(), (QStringList{QStringLiteral("Both <years>"), QStringLiteral("Year one")}));
    QVERIFY(window->isVisible());

    f.show(QStringLiteral("c-10"));
    f.page->show_linked_user_groups_slot();
    // The second call fills the window that is already there and does not open another.
    QCOMPARE(f.page->linked_user_groups_list.data(), window.data());
    QCOMPARE(window->windowTitle(), QStringLiteral("User groups linked to Physics"));
    // Year one has gone, so the old entries are removed before the new ones are added.
    QCOMPARE(names(), (QStringList{QStringLiteral("Both <years>"), QStringLiteral("Year two")}));

    f.page.reset();
    QVERIFY(window.isNull());
}

// The class is declared in a source file, so the moc file has to be included here, after the
// declaration it refers to.
BW_TEST_MAIN(test_bw_page_content_results)
#include "test_bw_page_content_results.moc"

/*
 * Drives bw_page_me without a station or a desktop: each test builds a page from the shipped
 * specification, hands it message texts and reads back its lists, labels and signals. Most tests
 * start from logged_on, which sets rights, settings and page list and then builds the main screen,
 * and feed records made by result and live_info to data_available_slot. Expected wording comes
 * from the same specification through spec_text, so a changed text does not break a test. Browser,
 * question and text box are replaced by static hooks that a test has to put back. Widgets the page
 * drops die by deferred deletion, so settle must run before their end can be checked.
 */
#include <QDateTime>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include "bw_test_main.h"

#include <memory>

#include "bw4editor/pages/me/bw_page_me.h"
#include "bw4editor/widgets/bw_browser.h"
#include "bw4editor/widgets/bw_name_label.h"
#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "bw4editor/window/bw_dock.h"
#include "../pages_fixture.h"
#include "bw_test.h"
#include "bw_test_questions.h"
#include "tests/bw4editor/window/long_names_fixture.h"

// The home page on the shipped specification: its views, main screen, result
// displays, users and servers, and the station's messages.
class test_bw_page_me : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in the order they are declared. A slot whose name ends in
    // _data fills the table for the slot of the same name without that ending, which then runs
    // once for each row.
    void logo_view_and_help_links_data();
    void logo_view_and_help_links();
    void shipped_help_links_open_the_help_and_a_failed_web_link_says_so();
    void log_on_progress_view();
    void activity_pulse_sweeps_once();
    void main_screen_buttons_data();
    void main_screen_buttons();
    void main_screen_panels_and_lines();
    void settings_apply_once_per_log_on();
    void result_display_shows_the_record_data();
    void result_display_shows_the_record();
    void station_names_keep_their_ampersand_data();
    void station_names_keep_their_ampersand();
    void empty_state_lists_show_nothing();
    void relative_dates();
    void detail_row_and_force_buttons();
    void percentage_made_later_stays_in_its_row();
    void attempts_keep_their_texts_apart_data();
    void attempts_keep_their_texts_apart();
    void force_requests_data();
    void force_requests();
    void station_messages_keep_the_lists();
    void account_rule_data();
    void account_rule();
    void force_asks_the_account_and_rank_of_the_attempt_data();
    void force_asks_the_account_and_rank_of_the_attempt();
    void a_force_reaches_only_the_attempt_asked_about_data();
    void a_force_reaches_only_the_attempt_asked_about();
    void user_lines();
    void server_lines();
    void status_information_counts_and_averages();
    void logged_on_users_follow_log_on_notices_data();
    void logged_on_users_follow_log_on_notices();
    void refusal_message_data();
    void refusal_message();
    void clear_returns_to_logged_off();
};

namespace {
// A file that cannot be opened gives an empty string and no error here, so the trouble shows up in
// the tests that read the specification. The file is read and deciphered again at every call;
// nothing is kept between tests.
QString shipped_specification()
{
    QFile file(bw_test::built_program_folder() + QStringLiteral("/specification.bwc"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return bw_test::decipher(file.readAll());
}

// The page specification as the dock makes it.
QString page_spec(const QString &replace_key = QString(), const QString &value = QString())
{
    // The page's own part is copied out of the whole file before a value is replaced, so a
    // replacement touches me_spec alone and the shared texts below still come from the file as
    // shipped.
    const bw_string shipped(shipped_specification());
    bw_string spec(shipped.get_string(QStringLiteral("me_spec")));
    // The key decides whether anything is replaced, not the value. An empty value with a key is a
    // real replacement, which empty_state_lists_show_nothing uses to blank a list.
    if (!replace_key.isEmpty())
        spec.set(replace_key, value);
    // The shared texts go after the page's own. As the first of two elements with one name is the
    // one read, a page text, replaced or not, wins over a shared one.
    return spec.text + bw_dock::shared_page_texts(shipped);
}

// Looks the key up in exactly the text a page is built from, shared texts included. A dotted key
// reaches into an element, as rights_refusals.attempt_over does. When a key has no text, both
// sides of a comparison may be empty and agree, so a test that depends on the wording also checks
// that it is not empty.
QString spec_text(const QString &key)
{
    return bw_string(page_spec()).get_string(key);
}

// The show_ and can_force_finish values are levels held against the user's type: type 4 meets a
// level of 2 but not one of 5. Tests vary a setting by replacing its opening tag and value in this
// string, so a change of spelling here makes such a replacement find nothing and leaves the
// setting as it was.
const QString settings = QStringLiteral(
    "<date_format_long_no_day>d MMMM yyyy</date_format_long_no_day><date_format_time_only>hh:mm</date_format_time_only>"
    "<guest_title>Guest</guest_title><user_title>Candidate</user_title><tutor_title>Tutor</tutor_title>"
    "<learning_manager_title>Learning manager</learning_manager_title>"
    "<database_manager_title>Database manager</database_manager_title><super_user_title>Super user</super_user_title>"
    "<show_live_button>2</show_live_button><show_status_button>2</show_status_button><db_type>1</db_type>"
    "<can_force_finish>2</can_force_finish><server_version_number>4.0.710</server_version_number>");

// The order counts: main_screen_buttons expects the buttons in just this order. The page_me entry
// is left out because the home page gets no button to itself, and callers put it in front when
// they fill page_list.
const QStringList station_pages{"page_content",  "page_users",    "page_user_groups", "page_accounts",
                                "page_analysis", "page_database", "page_logs",        "page_help"};

// The id runs through the record, so result("a") has the ruid r-a and the name "Name a", and tests
// can tell from a text which attempt it belongs to. Both arguments are put in by one call of arg,
// so a percent mark followed by a digit inside the extra fields is not taken for a place to fill.
QString result(const QString &bwid, const QString &extra = QString())
{
    // The extra fields come first: the first of two elements is the one read.
    return QStringLiteral("<bwid>%1</bwid>%2<ruid>r-%1</ruid><udn>Name %1</udn><account_id>ac-1</account_id>"
                          "<exam_name>Quiz</exam_name><exam_status>1</exam_status><logged_in>1</logged_in>"
                          "<progress>45.67%</progress><start_time>20260102030405</start_time>")
        .arg(bwid, extra);
}

// Both blocks are written even when a list is empty, so live_info({}) is a complete reply that
// reports nobody, not an empty message.
QString live_info(const QStringList &live, const QStringList &paused = QStringList())
{
    QString text = QStringLiteral("<lrs>");
    for (const QString &r : live)
        text += QStringLiteral("<live_result_summary>") + r + QStringLiteral("</live_result_summary>");
    text += QStringLiteral("</lrs><prs>");
    for (const QString &r : paused)
        text += QStringLiteral("<paused_result_summary>") + r + QStringLiteral("</paused_result_summary>");
    return text + QStringLiteral("</prs>");
}

// Keeps the order of the list, so a comparison checks the order of the displays as well as who is
// in them.
QStringList bwids(const QList<bw_result_display> &list)
{
    QStringList ids;
    for (const bw_result_display &d : list)
        ids << d.bwid;
    return ids;
}

// The station's notice that the own record "me" is made read-only, or no longer.
void notice_read_only(bw_page_me &page, bool read_only)
{
    // The notice goes to own_rights directly and not through data_available_slot. The page has to
    // hear of the change from its rights, and detail_row_and_force_buttons relies on open buttons
    // following it at once. The tag names the field that changed and the data carries its new
    // value, 1 or 0.
    page.own_rights->follow({QStringLiteral("users")},
                            {QStringLiteral("<bwid>me</bwid><tags_changed><tag>edit_rs.read_only</tag></tags_changed>"
                                            "<data_changed><edit_rs><read_only>%1</read_only></edit_rs></data_changed>")
                                 .arg(read_only ? 1 : 0)});
}

// A page logged on as the given user, its main screen built.
std::unique_ptr<bw_page_me> logged_on(int type, const QString &text = settings, const QString &own = QStringLiteral("me"),
                                      const QString &account = QString())
{
    // The caller owns the page, which has no parent widget. The steps below depend on their order:
    // the rights come before the settings, which choose the panels by the user's type, and the
    // page list and panels come before the main screen that is built from them.
    std::unique_ptr<bw_page_me> page(new bw_page_me(nullptr, page_spec()));
    // The own rights as the dock keeps them for its pages, on the station's service "Main".
    const QString held = text + QStringLiteral("<service_name>Main</service_name>");
    // An account left out is written as an empty element, so the user counts as having no account,
    // which account_rule_data treats as a case of its own.
    page->own_rights->log_on(type,
                             bw_string::element(QStringLiteral("bwid"), own)
                                 + bw_string::element(QStringLiteral("account_id"), account),
                             held);
    page->resize(1200, 800);
    // The "(s)" in the username is there on purpose: main_screen_panels_and_lines expects it to be
    // gone from the log-on line, which reads "ann (Super user)".
    page->connection_record = bw_string(QStringLiteral("<connection_name>Main station</connection_name>"
                                                       "<username>ann(s)</username><address>127.0.0.1</address>"));
    // This has to match the host_name that the status texts give for a database. The page learns
    // its own service from the database on this host, as status_information_counts_and_averages
    // and clear_returns_to_logged_off expect.
    page->station_address = QStringLiteral("127.0.0.1");
    page->update_db_settings(held);
    page->page_list = QStringList{"page_me"} + station_pages;
    page->display_main_screen();
    return page;
}

// In these tests number 0 marks the buttons that change the view and number 1 the help links. The
// search goes through all levels below the root, so callers pass the view or the button pane: the
// candidates' names in the panels are tool buttons as well.
QList<bw_tool_button *> buttons_of(QWidget *root, int number)
{
    QList<bw_tool_button *> found;
    for (bw_tool_button *b : root->findChildren<bw_tool_button *>())
        if (b->number == number)
            found << b;
    return found;
}

// Lets the deferred deletions run.
void settle()
{
    // Deferred deletions are sent explicitly because processEvents alone does not deliver them
    // when no event loop has been entered since they were posted. The second call then handles
    // what the deletions themselves have queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}
}  // namespace

// Four links go in a row and at most 20 are made: 5 links need two rows, and 25 are cut to 20,
// which fill five. The 0 rows of the first case are what the test reads when it finds no grid.
void test_bw_page_me::logo_view_and_help_links_data()
{
    QTest::addColumn<int>("elements");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("rows");
    QTest::newRow("none") << 0 << 0 << 0;
    QTest::newRow("five: a row of four and one") << 5 << 5 << 2;
    QTest::newRow("25: the first 20") << 25 << 20 << 5;
}

void test_bw_page_me::logo_view_and_help_links()
{
    QFETCH(int, elements);
    QFETCH(int, buttons);
    QFETCH(int, rows);
    // The elements are numbered from 0, so the first link opens the address ending in 0 and the
    // fifth has the tooltip "Tip 4".
    QString links;
    for (int i = 0; i < elements; ++i)
        links += QStringLiteral("<button><name>Film %1</name><link>https://brenwick.example/%1</link>"
                                "<tooltip>Tip %1</tooltip></button>")
                     .arg(i);
    bw_page_me page(nullptr, page_spec(QStringLiteral("help_link_buttons"), links));
    // Before any settings, a type's title is the page's own word for it.
    QCOMPARE(page.role_title(5), QStringLiteral("Super user"));
    // Until settings apply, the level to force a finish stands at 5, the super user's type, so the
    // default is the strict end and no lower type gains the right by accident.
    QCOMPARE(page.force_finish_level, 5);
    const QList<bw_tool_button *> made = buttons_of(page.view, 1);
    QCOMPARE(made.size(), buttons);
    QGridLayout *grid = nullptr;
    // The last grid found stands for the grid of links, so this assumes that no other grid comes
    // after it in the view.
    for (QGridLayout *g : page.view->findChildren<QGridLayout *>())
        grid = g;
    QCOMPARE(grid ? grid->rowCount() : 0, rows);
    if (elements == 5) {
        int row, column, span_rows, span_columns;
        // The fifth link has index 4: 4 / 4 gives row 1 and 4 % 4 gives column 0. QPoint takes the
        // column first, hence (0, 1).
        grid->getItemPosition(grid->indexOf(made.last()), &row, &column, &span_rows, &span_columns);
        QCOMPARE(QPoint(column, row), QPoint(0, 1));
        QCOMPARE(made.last()->toolTip(), QStringLiteral("Tip 4"));
    }
    QLabel *version = page.view->findChild<QLabel *>(QStringLiteral("version_label"));
    QCOMPARE(version->text(), spec_text(QStringLiteral("editor_version")) + QStringLiteral(" 4.0.7"));

    QSignalSpy views(&page, &bw_page_me::view_change_button);
    QList<QUrl> opened;
    const bw_browser::hook previous = bw_browser::open;
    // The hook stands in for the browser and only notes the address, so the click opens nothing on
    // the machine that runs the tests. The callback for a failed opening is ignored here; the next
    // test is the one that calls it.
    bw_browser::open = [&](const QUrl &url, std::function<void()>) { opened << url; };
    if (!made.isEmpty())
        made.first()->click();
    const QList<bw_tool_button *> help = buttons_of(page.view, 0);
    QCOMPARE(help.size(), 1);
    help.first()->click();
    bw_browser::open = previous;
    QCOMPARE(opened, made.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(QStringLiteral("https://brenwick.example/0"))});
    // One signal for two clicks: a web link goes to the browser and must not ask for another page,
    // while the help button asks for page_help.
    QCOMPARE(views.size(), 1);
    QCOMPARE(views.first().first().toString(), QStringLiteral("page_help"));
}

// The shipped links lead to topics of the editor's own help, which is there
// without a network; a web link, where an installation gives one, says so
// when nothing opens it.
void test_bw_page_me::shipped_help_links_open_the_help_and_a_failed_web_link_says_so()
{
    std::unique_ptr<bw_page_me> shipped(new bw_page_me(nullptr, page_spec()));
    const QList<bw_tool_button *> links = buttons_of(shipped->view, 1);
    QVERIFY(!links.isEmpty());
    QSignalSpy topics(shipped.get(), &bw_page_me::show_help_topic);
    QList<QUrl> opened;
    const bw_browser::hook previous = bw_browser::open;
    // This hook reports every opening as failed. A shipped link that wrongly went to the browser
    // would show up in the list of addresses and also raise a warning.
    bw_browser::open = [&](const QUrl &url, std::function<void()> failed) {
        opened << url;
        failed();
    };
    for (bw_tool_button *link : links)
        link->click();
    QCOMPARE(opened, QList<QUrl>());
    // Each click must give one topic, no more and no fewer. The topic's text is the file name
    // without its ending, so the loop below can look for a page of that name in the help folder.
    QCOMPARE(topics.size(), links.size());
    for (const QList<QVariant> &topic : std::as_const(topics))
        QVERIFY2(QFile::exists(bw_test::built_program_folder() + QStringLiteral("/help/") + topic.first().toString()
                               + QStringLiteral(".html")),
                 qPrintable(topic.first().toString()));

    // The link's scheme is what differs from the shipped ones: this is a web address, so it has to
    // take the way through the browser hook, which fails it.
    bw_page_me page(nullptr, page_spec(QStringLiteral("help_link_buttons"),
                                       QStringLiteral("<button><name>Film</name><link>https://films.test/1</link></button>")));
    QSignalSpy said(&page, &bw_page_me::msg_display);
    buttons_of(page.view, 1).value(0)->click();
    bw_browser::open = previous;
    // The list was still empty after the shipped links, so a single entry here can only come from
    // this page.
    QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("https://films.test/1"))});
    QCOMPARE(said.size(), 1);
    QCOMPARE(said.first().first().toString(),
             spec_text(QStringLiteral("link_not_opened_warning")) + QStringLiteral(" https://films.test/1"));
    // Without this check a missing warning would go unnoticed, since the comparison above would
    // then find a blank and the address on both sides.
    QVERIFY(!spec_text(QStringLiteral("link_not_opened_warning")).isEmpty());
}

void test_bw_page_me::log_on_progress_view()
{
    bw_page_me page(nullptr, page_spec());
    // Progress and texts may arrive while no progress view is up. They must be dropped without
    // making a bar, which the null check below confirms.
    page.connection_progress(150);
    page.connection_info(QStringLiteral("Downloading"));
    QVERIFY(!page.log_on_progress_bar);
    // Hiding what was never shown leaves the logo view in place, so the version label is still
    // found and the page does not go on to a main screen.
    page.hide_connection_progress();
    QVERIFY(page.view->findChild<QLabel *>(QStringLiteral("version_label")));
    QVERIFY(!page.log_on_label);  // no main screen

    page.show_connection_progress();
    // These pointers follow the objects themselves, while the page's members follow what the page
    // thinks it has. The end of the test needs both, because the page lets go of a widget before
    // the widget is deleted.
    QPointer<QProgressBar> bar = page.log_on_progress_bar;
    QPointer<QWidget> view = page.view;
    QVERIFY(bar);
    page.connection_progress(150);
    page.connection_info(QStringLiteral("Downloading"));
    QCOMPARE(bar->value(), 150);
    QCOMPARE(bar->maximum(), 300);
    QCOMPARE(page.log_on_progress_label->text(), QStringLiteral("Downloading"));
    // A second call while the view is up must keep the same bar and the same view; building them
    // again would lose the value and the text already shown.
    page.show_connection_progress();
    QCOMPARE(page.log_on_progress_bar, bar);
    QCOMPARE(page.view, view);

    // After a real log-on, hiding the progress builds the main screen, which the log-on label
    // proves. The page's own pointer is null at once, but the old bar and view live until settle
    // runs their deferred deletion.
    page.hide_connection_progress();
    QVERIFY(!page.log_on_progress_bar);
    QVERIFY(page.log_on_label);
    settle();
    QVERIFY(!bar);
    QVERIFY(!view);
}

void test_bw_page_me::activity_pulse_sweeps_once()
{
    auto page = logged_on(5);
    QProgressBar *bar = page->system_bars.live_bar;
    QVERIFY(bar);
    QVERIFY(!page->system_bars.live_timer->isActive());
    // A reply without a single attempt starts the sweep too: the bar shows that the station spoke,
    // not that it had anything to report.
    page->data_available_slot(QStringLiteral("live_result_info"), live_info({}));
    QVERIFY(page->system_bars.live_timer->isActive());
    QList<int> values;
    // The pulse is called by hand and no event loop runs between the calls, so the timer cannot
    // add steps of its own. Six calls raise the bar from 1 to 6, and the seventh sets it back to 0
    // and stops the timer.
    for (int i = 0; i < 7; ++i) {
        page->live_info_pulse();
        values << bar->value();
    }
    QCOMPARE(values, QList<int>({1, 2, 3, 4, 5, 6, 0}));
    QVERIFY(!page->system_bars.live_timer->isActive());
}

// The page list alone decides the buttons. Its page_me entry gives none, and help_links is no page
// either: it puts the help links into the button pane and so appears in the last column instead of
// among the names.
void test_bw_page_me::main_screen_buttons_data()
{
    QTest::addColumn<QStringList>("page_list");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<bool>("links");
    QTest::newRow("super user on a station") << (QStringList{"page_me"} + station_pages) << station_pages << false;
    QTest::newRow("personal database") << QStringList{"page_me", "page_content", "help_links", "page_help"}
                                       << QStringList{"page_content", "page_help"} << true;
    QTest::newRow("help only") << QStringList{"page_me", "page_help"} << QStringList{"page_help"} << false;
}

void test_bw_page_me::main_screen_buttons()
{
    QFETCH(QStringList, page_list);
    QFETCH(QStringList, buttons);
    QFETCH(bool, links);
    // Nobody is logged on and no settings are given, so what the pane shows can come only from the
    // page list and the specification.
    bw_page_me page(nullptr, page_spec());
    page.resize(1200, 800);
    page.page_list = page_list;
    page.display_main_screen();
    QStringList names;
    QWidget *pane = page.splitter->widget(0);
    for (bw_tool_button *b : buttons_of(pane, 0))
        names << b->name;
    QCOMPARE(names, buttons);
    for (bw_tool_button *b : buttons_of(pane, 0)) {
        QVERIFY2(!b->text().isEmpty(), qPrintable(b->name));
        QVERIFY2(!b->icon().isNull(), qPrintable(b->name));
    }
    // The four links are those of the shipped specification, so this number changes with its
    // help_link_buttons.
    QCOMPARE(buttons_of(pane, 1).size(), links ? 4 : 0);
    // Without links the pane is held to a height of 150; with them the limit is lifted, which Qt
    // expresses as QWIDGETSIZE_MAX.
    QCOMPARE(pane->maximumHeight(), links ? QWIDGETSIZE_MAX : 150);
    QCOMPARE(page.splitter->count(), 1);  // no panel flagged
    QSignalSpy views(&page, &bw_page_me::view_change_button);
    buttons_of(pane, 0).first()->click();
    QCOMPARE(views.first().first().toString(), buttons.first());
}

void test_bw_page_me::main_screen_panels_and_lines()
{
    auto page = logged_on(5);
    // The attempts arrive first and the screen is then built again, so this covers a build that
    // has to place displays and counts it already knows, not only one that starts empty.
    page->data_available_slot(QStringLiteral("live_result_info"),
                              live_info({result(QStringLiteral("a")), result(QStringLiteral("b")),
                                         result(QStringLiteral("c"))}));
    page->display_main_screen();  // rebuilt with its displays
    bw_splitter *splitter = page->splitter;
    // The button pane is the first of the six; the other five are the panels in the table below.
    QCOMPARE(splitter->count(), 6);
    const struct
    {
        bw_splitter_panel *panel;
        QString colour;
    } panels[] = {{&page->live_panel, "#ffe8e8"},  {&page->paused_panel, "#ffffd0"}, {&page->users_panel, "#e0ffe0"},
                  {&page->status_panel, "#e8e8ff"}, {&page->system_panel, "#ffe8e8"}};
    for (const auto &p : panels) {
        QVERIFY(p.panel->handle);
        QCOMPARE(p.panel->handle->colour.name(), p.colour);
    }
    QCOMPARE(page->live_panel.handle->name,
             spec_text(QStringLiteral("live_heading")).replace(QStringLiteral("__results_number__"), QStringLiteral("3")));
    // The heading is made of two texts joined, and both numbers are 0 because no status
    // information has come yet. The places are filled after joining, so it does not matter which
    // of the two texts holds which.
    QCOMPARE(page->users_panel.handle->name,
             QString(spec_text(QStringLiteral("user_list_heading")) + spec_text(QStringLiteral("user_list_heading_guests")))
                 .replace(QStringLiteral("__guests_number__"), QStringLiteral("0"))
                 .replace(QStringLiteral("__users_number__"), QStringLiteral("0")));
    // The displays sit two rows apart, in list order.
    int row, column, rows, columns;
    QGridLayout *grid = page->live_panel.grid;
    // The display at index 2 starts at row 2 * 2 = 4. Each display takes two rows because its
    // details open in a row of their own.
    grid->getItemPosition(grid->indexOf(page->live_results.at(2).user_button), &row, &column, &rows, &columns);
    QCOMPARE(row, 4);
    // The system pane alone keeps the default stretch; the bars start still.
    QCOMPARE(splitter->widget(5)->sizePolicy().verticalStretch(), 0);
    QCOMPARE(splitter->widget(1)->sizePolicy().verticalStretch(), 9);
    QVERIFY(page->system_bars.status_bar && page->system_bars.status_bar->value() == 0);
    QVERIFY(!page->system_bars.status_timer->isActive());
    QCOMPARE(page->user_heading.name_label->text(), QStringLiteral("Name"));

    // The first line of the label is left aside here; from the second on it gives the server's
    // version, and the 4.0.710 of the settings is shown as 4.0.71.
    QLabel *version = page->view->findChild<QLabel *>(QStringLiteral("version_label"));
    QCOMPARE(version->text().section(QLatin1Char('\n'), 1),
             spec_text(QStringLiteral("server_version")) + QStringLiteral(" 4.0.71"));
    // Names typed by the user are shown as they are, "(s)" removed.
    QCOMPARE(page->log_on_label->text(), spec_text(QStringLiteral("connection")) + QStringLiteral(" <b>Main station</b><br/>")
                                             + spec_text(QStringLiteral("logged_on_as"))
                                             + QStringLiteral(" <b>ann (Super user)</b>"));
    page->connection_record.set(QStringLiteral("connection_name"), QStringLiteral("<i>x</i>"));
    // Setting the record does not redraw the label, so the call is needed. The name must come out
    // escaped, because the label itself uses markup for its bold parts.
    page->update_log_on_info();
    QVERIFY(page->log_on_label->text().contains(QStringLiteral("&lt;i&gt;x&lt;/i&gt;")));

    // Panels by the settings: a database manager sees the live panels only.
    auto manager = logged_on(4, QString(settings).replace(QStringLiteral("<show_status_button>2"),
                                                           QStringLiteral("<show_status_button>5")));
    QVERIFY(manager->live_panel.shown && manager->paused_panel.shown && manager->system_panel.shown);
    QVERIFY(!manager->users_panel.shown && !manager->status_panel.shown);
    // The button pane and the live, paused and system panels make four. Type 4 lies below the
    // raised level of 5, which takes away the users and the status panel together.
    QCOMPARE(manager->splitter->count(), 4);
}

void test_bw_page_me::settings_apply_once_per_log_on()
{
    bw_page_me page(nullptr, page_spec());
    // The type has to be known before the settings, since it is held against their levels. Type 3
    // also shows, further down, that the status panel needs more than its level.
    page.own_rights->log_on(3, QString(), QString());
    // This text gives a force level and nothing else. The page holds it, so settings() returns it,
    // but does not apply it: the level stays 5 and no panel is shown.
    page.update_db_settings(QStringLiteral("<can_force_finish>4</can_force_finish>"));
    QCOMPARE(page.settings().text, QStringLiteral("<can_force_finish>4</can_force_finish>"));
    QCOMPARE(page.force_finish_level, 5);
    QVERIFY(!page.system_panel.shown);
    page.update_db_settings(settings);
    QCOMPARE(page.force_finish_level, 2);
    QCOMPARE(page.role_title(5), QStringLiteral("Super user"));
    // The status panel stays away from type 3 although show_status_button is 2, so that level is
    // not the only condition for it.
    QVERIFY(page.system_panel.shown && page.live_panel.shown && !page.status_panel.shown);
    // Applied once: later texts replace the held ones, and the titles are
    // drawn from them.
    page.update_db_settings(QString(settings).replace(QStringLiteral("Super user"), QStringLiteral("Chief")));
    QCOMPARE(page.role_title(5), QStringLiteral("Chief"));
    QVERIFY(page.settings().text.contains(QStringLiteral("Chief")));
}

// The expected bar value is the digits of the text without the point and the percent sign: 45.67%
// gives 4567, 100.00% gives 10000 and 5% gives 5. Red marks a live attempt whose candidate is not
// logged on; a paused one stays black, as the third row shows.
void test_bw_page_me::result_display_shows_the_record_data()
{
    QTest::addColumn<bool>("live");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("exam");
    QTest::addColumn<bool>("red");
    QTest::addColumn<int>("progress");
    // The exam status is an index into this list, counted from 0, so status 1 takes the second
    // entry. Reading the list from the specification keeps the rows right when its words change.
    const QStringList states = spec_text(QStringLiteral("exam_status_list")).split(QLatin1Char('|'));
    QTest::newRow("live, logged on") << true << "<exam_status>1</exam_status><logged_in>1</logged_in><progress>45.67%</progress>"
                                     << 1 << QStringLiteral("Quiz: ") + states.at(1) << false << 4567;
    QTest::newRow("live, logged off") << true << "<exam_status>2</exam_status><logged_in>0</logged_in><progress>100.00%</progress>"
                                      << 2 << QStringLiteral("Quiz: ") + states.at(2) << true << 10000;
    QTest::newRow("paused, logged off") << false << "<exam_status>1</exam_status><logged_in>0</logged_in><progress>5%</progress>"
                                        << 1 << QStringLiteral("Quiz: ") + states.at(1) << false << 5;
    // A status equal to the size of the list is one past its last entry and falls back to entry 0.
    // Letters give a progress of 0, and a record without logged_in counts as logged off.
    QTest::newRow("status past the list, letters") << true << QStringLiteral("<exam_status>%1</exam_status><progress>abc</progress>")
                                                                    .arg(states.size())
                                                   << 0 << QStringLiteral("Quiz: ") + states.at(0) << true << 0;
    // A negative status falls back to 0 as well. Only 1 counts as logged on, so the 9 here is
    // shown as logged off and in red.
    QTest::newRow("negative status") << true << "<exam_status>-1</exam_status><logged_in>9</logged_in>"
                                     << 0 << QStringLiteral("Quiz: ") + states.at(0) << true << 0;
}

void test_bw_page_me::result_display_shows_the_record()
{
    QFETCH(bool, live);
    QFETCH(QString, fields);
    QFETCH(int, status);
    QFETCH(QString, exam);
    QFETCH(bool, red);
    QFETCH(int, progress);
    auto page = logged_on(5);
    const QString record = QStringLiteral("<bwid>a</bwid><ruid>r</ruid><udn>Ann</udn><exam_name>Quiz</exam_name>") + fields;
    bw_result_display display = page->create_results_display(bw_string(record), page->live_panel.widget, live);
    // The update returns the status it settled on after the fallback, so this value can differ
    // from the one in the record: -1 in the record comes back as 0.
    QCOMPARE(page->update_results_display(display, bw_string(record), live), status);
    QCOMPARE(display.exam_label->text(), exam);
    QCOMPARE(display.progress_bar->value(), progress);
    const QStringList on_off = spec_text(QStringLiteral("logged_on_list")).split(QLatin1Char('|'));
    const qint64 index = bw_string(record).get_int(QStringLiteral("logged_in"));
    // The same rule as the page's: exactly 1 takes the second entry, everything else the first.
    // The call of value() gives an empty text if the list is shorter.
    const QString entry = on_off.value(index == 1 ? 1 : 0);
    QCOMPARE(display.logged_in_label->text(),
             red ? QStringLiteral("<p style=\"color:#900000\">") + entry + QStringLiteral("</p>") : entry);
    QCOMPARE(display.user_button->styleSheet(),
             QStringLiteral("bw_tool_button { color: %1;}").arg(red ? QStringLiteral("#900000") : QStringLiteral("black")));
    // The name opens the details: it is drawn as a button, not flat as a name.
    QVERIFY(!display.user_button->autoRaise());
    // Station text in a label is plain text.
    QCOMPARE(display.exam_label->textFormat(), Qt::PlainText);
    QCOMPARE(display.last_contact_label->textFormat(), Qt::PlainText);
    QVERIFY(display.percent_label);  // a super user sees the percentage
    // The test made this display itself and holds it in a local variable, so it also has to have
    // it removed.
    page->remove_result(display);
}

// Qt reads a single & in a button's text as the mark of a shortcut and && as one plain &. A name
// must survive both, and the first row's &amp; must not be turned into a & either.
void test_bw_page_me::station_names_keep_their_ampersand_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("later");
    QTest::newRow("entity-like name") << "Zo\u00eb &amp; amp" << "Zo\u00eb &amp; amp";
    QTest::newRow("renamed with two marks") << "Ann" << "Tom & Ann && Co";
    QTest::newRow("trailing mark") << "Lee &" << "A&B";
}

// A candidate's name on the button reads as the station sent it, and no
// letter of it becomes a keyboard shortcut that presses the button.
void test_bw_page_me::station_names_keep_their_ampersand()
{
    QFETCH(QString, first);
    QFETCH(QString, later);
    auto page = logged_on(5);
    const QString fields = QStringLiteral("<bwid>a</bwid><ruid>r</ruid><exam_name>Quiz</exam_name><udn>");
    bw_result_display display = page->create_results_display(bw_string(fields + first + QStringLiteral("</udn>")),
                                                             page->live_panel.widget, true);
    display.user_button->resize(1000, display.user_button->height());  // room for the name whole
    // A shortcut here would mean that a & of the name reached Qt as a mark: "Tom & Ann" or "A&B"
    // would then lose the sign and answer to a key.
    QVERIFY(display.user_button->shortcut().isEmpty());
    QCOMPARE(display.user_button->shown_text(), first);
    // The second name goes through the update and not the creation, since both set the button's
    // text and each has to protect the marks.
    page->update_results_display(display, bw_string(fields + later + QStringLiteral("</udn>")), true);
    QVERIFY(display.user_button->shortcut().isEmpty());
    QCOMPARE(display.user_button->shown_text(), later);
    page->remove_result(display);
}

// With no list of states or log-on texts the labels are empty, not a crash.
void test_bw_page_me::empty_state_lists_show_nothing()
{
    // The two lists are lost in different ways: the first key is there with an empty value, while
    // the second is not found because its opening tag has been renamed. Both must end as an empty
    // list.
    bw_page_me page(nullptr, page_spec(QStringLiteral("exam_status_list"), QString()).replace(
                                 QStringLiteral("<logged_on_list>"), QStringLiteral("<x_logged_on_list>")));
    QVERIFY(page.exam_status_list.isEmpty() && page.logged_on_list.isEmpty());
    const bw_string record(result(QStringLiteral("a")));
    bw_result_display display = page.create_results_display(record, nullptr, true);
    // The name of the exam and its separator stay; only the state after them is blank, although
    // the record has status 1.
    QCOMPARE(display.exam_label->text(), QStringLiteral("Quiz: "));
    QCOMPARE(display.logged_in_label->text(), QString());
    page.remove_result(display);
}

void test_bw_page_me::relative_dates()
{
    auto page = logged_on(5);
    // Read again should midnight pass between the day taken here and the page's own.
    QString today, yesterday;
    QDate day;
    // The date is read again at the end of each round, and a changed day throws both results away.
    // The times are fixed at 09:30 and 17:45, so the outcome does not depend on the hour of the
    // run.
    do {
        day = QDate::currentDate();
        today = page->get_relative_date(day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("093000"));
        yesterday = page->get_relative_date(day.addDays(-1).toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("174500"));
    } while (day != QDate::currentDate());
    QCOMPARE(today, spec_text(QStringLiteral("today")) + QStringLiteral(" 09:30"));
    QCOMPARE(yesterday, spec_text(QStringLiteral("yesterday")) + QStringLiteral(" 17:45"));
    // Older dates lose their time and take the long format of the settings, d MMMM yyyy. The day
    // chosen exists only in a leap year.
    QCOMPARE(page->get_relative_date(QStringLiteral("20200229120000")), QStringLiteral("29 February 2020"));
    QCOMPARE(page->get_relative_date(QString()), QString());
}

void test_bw_page_me::detail_row_and_force_buttons()
{
    auto page = logged_on(5);
    page->show();
    page->data_available_slot(QStringLiteral("live_result_info"),
                              live_info({result(QStringLiteral("a")), result(QStringLiteral("me"))}, {result(QStringLiteral("p"))}));
    // This is a reference into the page's list, so it holds only while no attempt is added or
    // removed. The rest of the test sends changes of rights and no further attempts.
    bw_result_display &a = page->live_results[0];
    QVERIFY(a.pause_button && a.finish_button);
    // A result opened as soon as it arrives keeps its buttons: nothing
    // hides them once the event loop has run on past the arrival.
    page->enforce_force_finish_privilege();
    page->expand_contract_result(QStringLiteral("a"), 0);
    // isHidden tells of the widget's own state, whereas isVisible would also depend on its parents
    // being on screen.
    QVERIFY(!a.pause_button->isHidden() && !a.finish_button->isHidden());
    bool ran_on = false;
    // QTRY_VERIFY runs the event loop until the timer has fired. That gives anything the arrival
    // put off 200 ms to run, and so a chance to hide the buttons wrongly.
    QTimer::singleShot(200, page.get(), [&ran_on] { ran_on = true; });
    QTRY_VERIFY(ran_on);
    QVERIFY(!a.pause_button->isHidden() && !a.finish_button->isHidden());
    page->expand_contract_result(QStringLiteral("a"), 0);
    // The new buttons stay hidden while their display is contracted.
    QTRY_VERIFY(a.pause_button->isHidden() && a.finish_button->isHidden() && page->live_results[1].pause_button->isHidden()
                && page->paused_results[0].finish_button->isHidden());
    QVERIFY(a.started_label->isHidden());

    // Contracted displays keep their buttons hidden, whoever may force.
    page->enforce_force_finish_privilege();
    QVERIFY(a.pause_button->isHidden() && a.finish_button->isHidden());

    page->expand_contract_result(QStringLiteral("a"), 0);
    QVERIFY(!a.started_label->isHidden() && !a.percent_label->isHidden() && !a.logged_in_label->isHidden());
    QVERIFY(!a.pause_button->isHidden() && !a.finish_button->isHidden());
    page->expand_contract_result(QStringLiteral("a"), 0);
    QVERIFY(a.started_label->isHidden() && a.pause_button->isHidden() && a.finish_button->isHidden());

    // One's own attempt offers nothing; a paused one only its finish.
    page->expand_contract_result(QStringLiteral("me"), 0);
    QVERIFY(page->live_results[1].pause_button->isHidden() && page->live_results[1].finish_button->isHidden());
    page->expand_contract_result(QStringLiteral("p"), 0);
    QVERIFY(page->paused_results[0].pause_button->isHidden() && !page->paused_results[0].finish_button->isHidden());

    // Made read-only by the station: an open display loses its buttons at
    // once, and gets them back when the station takes it back.
    page->expand_contract_result(QStringLiteral("a"), 0);
    QVERIFY(!a.pause_button->isHidden());
    notice_read_only(*page, true);
    QVERIFY(a.pause_button->isHidden() && a.finish_button->isHidden());
    notice_read_only(*page, false);
    QVERIFY(!a.pause_button->isHidden() && !a.finish_button->isHidden());
}

// The percentage a refresh adds (the user's type now shows it) belongs to its
// display's detail row: opened before the next main screen, it is no window.
void test_bw_page_me::percentage_made_later_stays_in_its_row()
{
    // The account is that of the records made by result, so a learning manager gets to see the
    // attempt. Type 3 has no percentage, and its label is therefore not made at first.
    auto page = logged_on(3, settings, QStringLiteral("me"), QStringLiteral("ac-1"));
    page->show();
    page->data_available_slot(QStringLiteral("live_result_info"), live_info({result(QStringLiteral("a"))}));
    QVERIFY(!page->live_results.at(0).percent_label);
    // Settings apply once per log-on, and an emptied long date format lets them apply again.
    // Without this line the change to type 4 below would not add the label.
    page->date_format_long_no_day.clear();
    page->own_rights->log_on(4, page->own_rights->own().text, settings);
    page->update_db_settings(settings);
    // The reference is taken after the refresh, so it cannot point to an entry from before it.
    bw_result_display &a = page->live_results[0];
    QVERIFY(a.percent_label);
    page->expand_contract_result(QStringLiteral("a"), 0);
    QVERIFY(a.percent_label->isVisible());
    // In Qt a widget made without a parent is a window of its own as soon as it is shown. The
    // label is made later than its neighbours, so it has to be given the panel as its parent.
    QVERIFY(!a.percent_label->isWindow());
    QCOMPARE(a.percent_label->parentWidget(), page->live_panel.widget.data());
    // The two rows start from different values, -1 and -2, so the last comparison cannot pass
    // merely because neither lookup filled them in.
    int row = -1, column = -1, rows = 0, columns = 0, started_row = -2;
    QGridLayout *grid = page->live_panel.grid;
    grid->getItemPosition(grid->indexOf(a.percent_label.data()), &row, &column, &rows, &columns);
    QCOMPARE(column, 4);
    grid->getItemPosition(grid->indexOf(a.started_label.data()), &started_row, &column, &rows, &columns);
    QCOMPARE(row, started_row);
}

void test_bw_page_me::attempts_keep_their_texts_apart_data()
{
    QTest::addColumn<bool>("begun_after");
    QTest::newRow("listed when the page is built") << false;
    QTest::newRow("begun after the page is built") << true;
}

// Attempts of candidates and exams named in 300 characters, listed when the
// main screen is built or begun while it is on view: each row's bar keeps
// its words apart from the exam's name and the last contact drawn over it,
// and the name's button keeps to its share of the row.
void test_bw_page_me::attempts_keep_their_texts_apart()
{
    QFETCH(bool, begun_after);
    QStringList attempts;
    // The long names are put in by replacing the exact elements written by result. A change to
    // that text must be followed here, or the attempts keep their short names and the test no
    // longer strains the layout.
    for (const QString &id : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
        attempts << result(id)
                        .replace(QStringLiteral("<udn>Name ") + id + QStringLiteral("</udn>"),
                                 QStringLiteral("<udn>") + bw_test::long_name(QStringLiteral("Candidate")) + QStringLiteral("</udn>"))
                        .replace(QStringLiteral("<exam_name>Quiz</exam_name>"),
                                 QStringLiteral("<exam_name>") + bw_test::long_name(QStringLiteral("Exam")) + QStringLiteral("</exam_name>"));
    auto page = logged_on(5);
    // Listed before, the displays are laid out when the main screen is built again. Begun later,
    // they are added to a panel already on the screen, whose columns have their widths.
    if (!begun_after) {
        page->data_available_slot(QStringLiteral("live_result_info"), live_info(attempts));
        page->display_main_screen();
    }
    page->show();
    // The checks compare positions and widths, which mean something only once the window is on
    // screen and has its final size.
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    if (begun_after)
        page->data_available_slot(QStringLiteral("live_result_info"), live_info(attempts));
    QCOMPARE(page->live_results.size(), 3);
    bw_test::laid_out(page.get());
    QWidget *panel = page->live_panel.widget;
    for (const bw_result_display &display : std::as_const(page->live_results)) {
        QProgressBar *bar = display.progress_bar;
        // The words' place is given inside the bar and is moved into the panel's coordinates, as
        // is each label's below, so that the two rectangles can be compared.
        const QRect words = bw_test::bar_words(bar).translated(bar->mapTo(panel, QPoint()));
        for (QLabel *label : {display.exam_label.data(), display.last_contact_label.data()}) {
            // The cast gives null for a plain QLabel, and the check after it then fails: these
            // texts have to be labels that can shorten a name.
            auto *name = qobject_cast<bw_name_label *>(label);
            QVERIFY(name && name->isVisible());
            // The rectangle is as wide as the text now shown, not as the label. A label may well
            // lie across the bar, as long as its words do not meet the bar's.
            const QRect text(name->mapTo(panel, name->contentsRect().topLeft()),
                             QSize(name->fontMetrics().horizontalAdvance(name->shown_text()), name->height()));
            QVERIFY2(!text.intersects(words), qPrintable(QStringLiteral("\"%1\" at x %2 to %3 over the bar's \"%4\" at %5 to %6")
                                                              .arg(name->shown_text())
                                                              .arg(text.left())
                                                              .arg(text.right())
                                                              .arg(bar->text())
                                                              .arg(words.left())
                                                              .arg(words.right())));
        }
        // The name may take up to a third of the panel: at most 300 of a width of 900.
        QVERIFY2(display.user_button->width() <= panel->width() / 3,
                 qPrintable(QStringLiteral("the name takes %1 of %2").arg(display.user_button->width()).arg(panel->width())));
    }
}

// An empty last column means that nothing may be sent. With the answer No the question is still
// asked; with Yes and nothing sent, the request is refused before any question. A paused attempt
// can be finished but not paused again.
void test_bw_page_me::force_requests_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("pause");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("read_only");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QString>("sent");
    QTest::newRow("pause, yes") << "a" << true << 5 << false << QMessageBox::Yes
                                << "<cmd>force_pause</cmd><bwid>a</bwid>";
    QTest::newRow("finish, yes") << "a" << false << 5 << false << QMessageBox::Yes
                                 << "<cmd>force_finish</cmd><bwid>a</bwid>";
    QTest::newRow("finish a paused one") << "p" << false << 5 << false << QMessageBox::Yes
                                         << "<cmd>force_finish</cmd><bwid>p</bwid>";
    QTest::newRow("no") << "a" << true << 5 << false << QMessageBox::No << QString();
    QTest::newRow("own attempt") << "me" << false << 5 << false << QMessageBox::Yes << QString();
    QTest::newRow("read-only user") << "a" << true << 5 << true << QMessageBox::Yes << QString();
    QTest::newRow("below the level") << "a" << true << 3 << false << QMessageBox::Yes << QString();
    QTest::newRow("pause a paused one") << "p" << true << 5 << false << QMessageBox::Yes << QString();
    QTest::newRow("no such attempt") << "zz" << false << 5 << false << QMessageBox::Yes << QString();
    QTest::newRow("id of another form") << "a<cmd>x</cmd>" << false << 5 << false << QMessageBox::Yes << QString();
}

// The right and the id are checked in the slot, whatever the buttons show.
void test_bw_page_me::force_requests()
{
    QFETCH(QString, id);
    QFETCH(bool, pause);
    QFETCH(int, type);
    QFETCH(bool, read_only);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QString, sent);
    // The level goes up from 2 to 4, which puts the row with type 3 below it and leaves type 5
    // above.
    auto page = logged_on(type, QString(settings).replace(QStringLiteral("<can_force_finish>2"),
                                                          QStringLiteral("<can_force_finish>4")));
    notice_read_only(*page, read_only);
    // The reply also holds a record whose bwid contains a tag, so the odd id of the last row is
    // one the station did send. Put into a request as it is, it would add a command element of its
    // own.
    page->data_available_slot(QStringLiteral("live_result_info"),
                              live_info({result(QStringLiteral("a")), result(QStringLiteral("me")),
                                         QStringLiteral("<bwid>a<cmd>x</cmd></bwid><ruid>r</ruid><udn>X</udn>")},
                                        {result(QStringLiteral("p"))}));
    QSignalSpy requests(page.get(), &bw_page_me::call_to_connection_signal);
    QSignalSpy messages(page.get(), &bw_page_me::msg_display);
    bw_test::question_answerer answers(answer);
    if (pause)
        page->pause_exam(id, 0);
    else
        page->finish_exam(id, 0);
    // One message with an empty text goes out for every row, refused or not. None of these
    // refusals is explained in words, unlike that of an attempt which ended during the question.
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().first().toString(), QString());
    if (sent.isEmpty() && answer == QMessageBox::Yes) {
        QCOMPARE(answers.asked.size(), 0);
    } else {
        QCOMPARE(answers.asked.size(), 1);
        // It names the candidate and the exam.
        QCOMPARE(answers.asked.first().text,
                 spec_text(pause ? QStringLiteral("force_pause_warning") : QStringLiteral("force_finish_warning"))
                     .replace(QStringLiteral("__name__"), QStringLiteral("Name ") + id)
                     .replace(QStringLiteral("__exam__"), QStringLiteral("Quiz")));
        // The comparison above would also pass if the warning had no place for a name, as both
        // sides would lack it. This makes sure the name is really in the text.
        QVERIFY(answers.asked.first().text.contains(QStringLiteral("Name ") + id));
        // No is the default, so a careless press of Enter does not end a candidate's exam.
        QCOMPARE(answers.asked.first().default_button, QMessageBox::No);
    }
    QCOMPARE(requests.size(), sent.isEmpty() ? 0 : 1);
    if (!sent.isEmpty()) {
        QCOMPARE(requests.first().at(0).toString(), sent);
        QCOMPARE(requests.first().at(1).toInt(), 20000);
    }
}

// A scripted run of the station's messages: what the lists, the headings and
// the users page hear after each.
void test_bw_page_me::station_messages_keep_the_lists()
{
    auto page = logged_on(5);
    QSignalSpy heard(page.get(), &bw_page_me::live_user_info);
    // Compares a panel's heading with its text from the specification, filled with the expected
    // count, so the list and the number shown are checked against each other.
    const auto heading = [&](bw_splitter_panel &panel, const char *key, int n) {
        return panel.handle->name
               == spec_text(QLatin1String(key)).replace(QStringLiteral("__results_number__"), QString::number(n));
    };
    // Turns the signals since the last call into ids, adding " paused" where the record ends with
    // the paused mark, and clears the spy. Each check therefore sees only what its own messages
    // caused.
    const auto heard_ids = [&] {
        QStringList ids;
        for (const QList<QVariant> &signal : std::as_const(heard))
            ids << signal.at(0).toString() + (signal.at(1).toString().endsWith(QStringLiteral("<paused>1</paused>"))
                                                  ? QStringLiteral(" paused") : QString());
        heard.clear();
        return ids;
    };

    // Created, the same user again updates, a record without ruid shows nothing.
    page->data_available_slot(QStringLiteral("live_result_info"),
                              live_info({result(QStringLiteral("a")), result(QStringLiteral("b")),
                                         result(QStringLiteral("a"), QStringLiteral("<exam_name>Quiz 2</exam_name>")),
                                         QStringLiteral("<bwid>c</bwid><udn>C</udn>")},
                                        {result(QStringLiteral("p"))}));
    QCOMPARE(bwids(page->live_results), QStringList({"a", "b"}));
    QCOMPARE(bwids(page->paused_results), QStringList({"p"}));
    QVERIFY(page->live_results.at(0).exam_label->text().startsWith(QStringLiteral("Quiz 2: ")));
    // Four signals for two live displays and a paused one: the second record of a is told as an
    // update, while c, which has no ruid, is not told at all.
    QCOMPARE(heard_ids(), QStringList({"a", "b", "a", "p paused"}));
    QVERIFY(heading(page->live_panel, "live_heading", 2) && heading(page->paused_panel, "paused_heading", 1));

    // An update that ends the exam removes it; one for the paused candidate resumes it.
    page->data_available_slot(QStringLiteral("live_result_summary_update"),
                              result(QStringLiteral("b"), QStringLiteral("<exam_status>3</exam_status>")));
    page->data_available_slot(QStringLiteral("live_result_summary_update"), result(QStringLiteral("p")));
    // The resumed attempt leaves the paused list and goes to the end of the live one, after a. The
    // ended b is gone, yet the users page is told of it, as the next check shows.
    QCOMPARE(bwids(page->live_results), QStringList({"a", "p"}));
    QVERIFY(page->paused_results.isEmpty());
    QCOMPARE(heard_ids(), QStringList({"b", "p"}));
    QVERIFY(heading(page->live_panel, "live_heading", 2) && heading(page->paused_panel, "paused_heading", 0));
    // An update without a status for an unknown candidate creates nothing.
    page->data_available_slot(QStringLiteral("live_result_summary_update"), QStringLiteral("<bwid>n</bwid><udn>N</udn>"));
    QCOMPARE(bwids(page->live_results), QStringList({"a", "p"}));
    // The users page hears of n although the page shows no display for it, so the signal does not
    // depend on there being one.
    QCOMPARE(heard_ids(), QStringList({"n"}));

    // Paused: moved; paused again: nothing more.
    const QString pause = QStringLiteral("<bwid>a</bwid><udn>Name a</udn><paused_data>") + result(QStringLiteral("a"))
                          + QStringLiteral("</paused_data>");
    page->data_available_slot(QStringLiteral("db_force_pause"), pause);
    page->data_available_slot(QStringLiteral("db_user_pause"), pause);
    QCOMPARE(bwids(page->live_results), QStringList({"p"}));
    QCOMPARE(bwids(page->paused_results), QStringList({"a"}));
    QCOMPARE(heard_ids(), QStringList({"a paused"}));

    // Log-off shows in red in the live list only.
    page->data_available_slot(QStringLiteral("db_user_log_off"), QStringLiteral("<bwid>p</bwid>"));
    QVERIFY(page->live_results.at(0).logged_in_label->text().startsWith(QStringLiteral("<p style=\"color:#900000\">")));
    QVERIFY(page->live_results.at(0).user_button->styleSheet().contains(QStringLiteral("#900000")));
    page->data_available_slot(QStringLiteral("db_user_log_on"), QStringLiteral("<bwid>p</bwid>"));
    QCOMPARE(page->live_results.at(0).logged_in_label->text(), page->logged_on_list.at(1));
    QVERIFY(page->live_results.at(0).user_button->styleSheet().contains(QStringLiteral("black")));
    page->data_available_slot(QStringLiteral("db_user_log_off"), QStringLiteral("<bwid>p</bwid>"));
    page->data_available_slot(QStringLiteral("db_user_log_off"), QStringLiteral("<bwid>a</bwid>"));
    // The paused display takes the plain entry for logged off, without the red markup that the
    // same notice puts into the live one.
    QCOMPARE(page->paused_results.at(0).logged_in_label->text(), page->logged_on_list.at(0));
    QVERIFY(page->system_bars.user_timer->isActive());

    // Forced finish: gone from both lists, told even for nobody shown.
    page->data_available_slot(QStringLiteral("db_force_finish"), QStringLiteral("<bwid>a</bwid>"));
    page->data_available_slot(QStringLiteral("db_force_finish"), QStringLiteral("<bwid>zz</bwid>"));
    QVERIFY(page->paused_results.isEmpty());
    // Both ids are told as paused, even zz, which was in neither list.
    QCOMPARE(heard_ids(), QStringList({"a paused", "zz paused"}));

    // The users page asks: a paused attempt wins over a live one.
    page->data_available_slot(QStringLiteral("live_result_info"), live_info({}, {result(QStringLiteral("p"))}));
    // Drops the signals of the reply just sent, so the count below covers only the two questions
    // that follow.
    heard.clear();
    page->get_live_user_info_slot(QStringLiteral("p"));
    page->get_live_user_info_slot(QStringLiteral("nobody"));
    // Two questions, one answer: nothing is sent for a candidate who is in neither list.
    QCOMPARE(heard.size(), 1);
    QCOMPARE(heard.first().at(1).toString(), result(QStringLiteral("p")) + QStringLiteral("<paused>1</paused>"));
    settle();
    // Leaving the list is not enough: once the deferred deletions have run, a single button is
    // left in the live panel, so the other displays have lost their widgets as well.
    QCOMPARE(page->live_panel.grid->parentWidget()->findChildren<bw_tool_button *>().size(), 1);
}

void test_bw_page_me::account_rule_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("record");
    QTest::addColumn<bool>("shown");
    QTest::newRow("own account") << 3 << "ac-1" << "<account_id>ac-1</account_id>" << true;
    // The id ac-12 begins with ac-1 and the name is ac-1 itself. A search of the text would let
    // this record through, so where there is an account id it must be compared whole.
    QTest::newRow("another account naming ours") << 3 << "ac-1" << "<account_id>ac-12</account_id><udn>ac-1</udn>" << false;
    // Without an account id the record's text is searched for the user's own account, and the
    // account name supplies it here.
    QTest::newRow("no account id: the text decides") << 2 << "ac-1" << "<account_name>ac-1</account_name>" << true;
    QTest::newRow("no account id, nothing of ours") << 2 << "ac-1" << "<account_name>Other</account_name>" << false;
    QTest::newRow("database manager sees all") << 4 << "ac-1" << "<account_id>ac-2</account_id>" << true;
    QTest::newRow("open to any account") << 3 << "ac-1" << "<account_id><a>any_account</a></account_id>" << true;
    // As on every other page: a user without an account has only what is
    // open to any account.
    QTest::newRow("no account of one's own") << 3 << "" << "<account_id>ac-2</account_id>" << false;
    QTest::newRow("no account of one's own, a tutor") << 2 << "" << "<account_id>ac-2</account_id>" << false;
    QTest::newRow("no account of one's own, open to any") << 3 << "" << "<account_id><a>any_account</a></account_id>"
                                                          << true;
    // Every text contains the empty string, so a search for an empty account would match any
    // record. This row makes sure that having no account is not taken as a match.
    QTest::newRow("no account of one's own, no account id") << 2 << "" << "<account_name>Other</account_name>" << false;
}

// Live and paused alike, by the record's own account where it has one.
void test_bw_page_me::account_rule()
{
    QFETCH(int, type);
    QFETCH(QString, account);
    QFETCH(QString, record);
    QFETCH(bool, shown);
    auto page = logged_on(type, settings, QStringLiteral("me"), account);
    const QString base = QStringLiteral("<bwid>x</bwid><ruid>r</ruid><udn>X</udn><exam_status>1</exam_status>");
    page->data_available_slot(QStringLiteral("live_result_info"), live_info({base + record}));
    QCOMPARE(page->live_results.size(), shown ? 1 : 0);
    // The account stands inside paused_data and not beside it, so the rule has to be applied to
    // the inner record. The outer part has only the id and the name.
    page->data_available_slot(QStringLiteral("db_user_pause"),
                              QStringLiteral("<bwid>x</bwid><udn>X</udn><paused_data>") + base + record
                                  + QStringLiteral("</paused_data>"));
    QCOMPARE(page->paused_results.size(), shown ? 1 : 0);
}

void test_bw_page_me::force_asks_the_account_and_rank_of_the_attempt_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("attempt_account");
    QTest::addColumn<int>("their_type");  // as the logged-on users say; 0: not among them
    QTest::addColumn<bool>("sent");
    // The tutor may act on a candidate of the same account, type 1 against 2, but not on another
    // tutor, 2 against 2: an equal rank is refused. From type 4 on, the account no longer matters.
    QTest::newRow("tutor, own account") << 2 << "ac-1" << "ac-1" << 0 << true;
    QTest::newRow("tutor, another account") << 2 << "ac-1" << "ac-2" << 0 << false;
    QTest::newRow("learning manager, another account") << 3 << "ac-1" << "ac-2" << 0 << false;
    QTest::newRow("database manager, another account") << 4 << "ac-1" << "ac-2" << 0 << true;
    QTest::newRow("no account, one of an account") << 3 << "" << "ac-1" << 0 << false;
    QTest::newRow("no account, one open to any") << 3 << "" << "<a>any_account</a>" << 0 << true;
    QTest::newRow("tutor, a candidate logged on") << 2 << "ac-1" << "ac-1" << 1 << true;
    QTest::newRow("tutor, a tutor logged on") << 2 << "ac-1" << "ac-1" << 2 << false;
}

// Pause and finish ask the attempt's account and its user's rank of the
// gate, as every other act on another user's record does.
void test_bw_page_me::force_asks_the_account_and_rank_of_the_attempt()
{
    QFETCH(int, type);
    QFETCH(QString, account);
    QFETCH(QString, attempt_account);
    QFETCH(int, their_type);
    QFETCH(bool, sent);
    auto page = logged_on(type, settings, QStringLiteral("me"), account);
    const QString attempt = QStringLiteral("<bwid>a</bwid><ruid>r-a</ruid><udn>Name a</udn><account_id>%1</account_id>"
                                           "<exam_name>Quiz</exam_name><exam_status>1</exam_status>"
                                           "<start_time>20260102030405</start_time>")
                                .arg(attempt_account);
    // The rank is known only from the list of logged-on users, so that list has to arrive before
    // the force. With 0 nothing is sent, and the attempt is judged by its account alone.
    if (their_type > 0)
        page->data_available_slot(QStringLiteral("status_information"),
                                  QStringLiteral("<user><bwid>a</bwid><user_type>%1</user_type><first_name>A</first_name>"
                                                 "<service_name>Main</service_name><account_id>%2</account_id></user>")
                                      .arg(their_type)
                                      .arg(attempt_account));
    page->data_available_slot(QStringLiteral("live_result_info"), live_info({attempt}));
    // Shown to a user who may see it: only the gate keeps the force from it.
    if (bw_page_rules::belongs_to_account(attempt_account, account) || type > 3)
        QCOMPARE(page->live_results.size(), 1);
    QSignalSpy requests(page.get(), &bw_page_me::call_to_connection_signal);
    bw_test::question_answerer yes(QMessageBox::Yes);
    // With every question answered Yes, only a refusal can stop a request. The finish does not
    // take the attempt off the list, since the station has not confirmed it, so the pause after it
    // is sent too and the count is 2.
    page->finish_exam(QStringLiteral("a"), 0);
    page->pause_exam(QStringLiteral("a"), 0);
    QCOMPARE(requests.size(), sent ? 2 : 0);
}

void test_bw_page_me::a_force_reaches_only_the_attempt_asked_about_data()
{
    QTest::addColumn<bool>("pause");
    QTest::addColumn<QString>("type");  // the station's message while the question is open
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("sent");
    const QString ended = result(QStringLiteral("a"), QStringLiteral("<exam_status>3</exam_status>"));
    const QString paused = QStringLiteral("<bwid>a</bwid><udn>Name a</udn><paused_data>") + result(QStringLiteral("a"))
                           + QStringLiteral("</paused_data>");
    // Ended, and the candidate already at another attempt.
    const QString next = live_info({result(QStringLiteral("a"), QStringLiteral("<ruid>r-next</ruid>"))});
    for (const bool pause : {true, false}) {
        const QString act = pause ? QStringLiteral("pause, ") : QStringLiteral("finish, ");
        QTest::newRow(qPrintable(act + QStringLiteral("still running"))) << pause << "live_result_summary_update"
                                                                         << result(QStringLiteral("a")) << true;
        QTest::newRow(qPrintable(act + QStringLiteral("ended"))) << pause << "live_result_summary_update" << ended
                                                                 << false;
        QTest::newRow(qPrintable(act + QStringLiteral("finished by another editor")))
            << pause << "db_force_finish" << "<bwid>a</bwid>" << false;
        // The one case where the two acts differ: a paused attempt can still be finished, but
        // there is nothing left to pause.
        QTest::newRow(qPrintable(act + QStringLiteral("paused"))) << pause << "db_user_pause" << paused << !pause;
        QTest::newRow(qPrintable(act + QStringLiteral("another attempt begun")))
            << pause << "live_result_info" << next << false;
    }
}

// The station's news comes while the question of a pause or finish is open:
// the force goes only to the attempt the question named, still where the
// force reaches it. The station finds a force by the candidate, so one that
// went for an attempt since over would reach whatever the candidate does now.
void test_bw_page_me::a_force_reaches_only_the_attempt_asked_about()
{
    QFETCH(bool, pause);
    QFETCH(QString, type);
    QFETCH(QString, data);
    QFETCH(bool, sent);
    auto page = logged_on(5);
    page->data_available_slot(QStringLiteral("live_result_info"), live_info({result(QStringLiteral("a"))}));
    QSignalSpy requests(page.get(), &bw_page_me::call_to_connection_signal);
    QSignalSpy messages(page.get(), &bw_page_me::msg_display);
    const bw_question::hook previous = bw_question::ask;
    int asked = 0;
    // The hook delivers the station's message and only then answers Yes, as if it had come while
    // the question stood on the screen. Whatever the page looked up before asking may be out of
    // date when the answer returns.
    bw_question::ask = [&](const bw_question::s_question &) {
        ++asked;
        page->data_available_slot(type, data);
        return int(QMessageBox::Yes);
    };
    if (pause)
        page->pause_exam(QStringLiteral("a"), 0);
    else
        page->finish_exam(QStringLiteral("a"), 0);
    // Put back before the checks: a failed QCOMPARE leaves the function at once, and the hook
    // would then refer to local variables that no longer exist.
    bw_question::ask = previous;
    QCOMPARE(asked, 1);
    QCOMPARE(requests.size(), sent ? 1 : 0);
    const QString over = bw_page_rules::refusal_words(bw_string(page_spec()), bw_page_rules::attempt_over);
    QVERIFY(over.contains(spec_text(QStringLiteral("rights_refusals.attempt_over"))));
    // Every text contains an empty one, so the check before this proves something only if the
    // wording is there.
    QVERIFY(!spec_text(QStringLiteral("rights_refusals.attempt_over")).isEmpty());
    // The last message counts, because others may come first. It is empty after a force that was
    // sent and holds the refusal's words otherwise.
    QCOMPARE(messages.last().first().toString(), sent ? QString() : over);
}

void test_bw_page_me::user_lines()
{
    auto page = logged_on(4);
    QSignalSpy links(page.get(), &bw_page_me::user_link);
    QSignalSpy messages(page.get(), &bw_page_me::msg_display);
    const QString base = QStringLiteral("<bwid>u1</bwid><first_name>Ann</first_name><last_name>Lee</last_name>"
                                        "<account_name>Main</account_name><account_id>ac-1</account_id>"
                                        "<agent>1</agent><platform>9</platform><ip>10.0.0.1</ip>");
    // The service is the one the page is logged on to, so both labels work as links. The link
    // names its kind before the id: user: for the person and org: for the account.
    bw_user_display same = page->create_user_display(
        bw_string(base + QStringLiteral("<service_name>Main</service_name><user_type>2</user_type>"
                                        "<user_inactivity>12</user_inactivity>")));
    QTest::mouseClick(same.name_label, Qt::LeftButton);
    QTest::mouseClick(same.account_label, Qt::LeftButton);
    QCOMPARE(links.size(), 2);
    QCOMPARE(links.at(0).first().toString(), QStringLiteral("user:u1"));
    QCOMPARE(links.at(1).first().toString(), QStringLiteral("org:ac-1"));
    QCOMPARE(same.inactivity_label->text(), QStringLiteral("12 ") + spec_text(QStringLiteral("minutes")));
    QCOMPARE(same.role_label->text(), QStringLiteral("Tutor"));
    QVERIFY(!same.icon_label->pixmap().isNull());
    // Agent 1 is found in its list, but platform 9 is not in the platform list and is left out,
    // which leaves the agent and the address.
    QCOMPARE(same.name_label->toolTip(), page->agent_list.at(1) + QStringLiteral(", 10.0.0.1"));

    // A user of another service is still listed, but a click sends a warning in place of a link,
    // so the count of links stays at 2. Without user_inactivity the label is blank and not "0".
    bw_user_display other = page->create_user_display(
        bw_string(base + QStringLiteral("<service_name>Other</service_name><user_type>6</user_type>")));
    QTest::mouseClick(other.name_label, Qt::LeftButton);
    QCOMPARE(links.size(), 2);
    QCOMPARE(messages.last().first().toString(), spec_text(QStringLiteral("wrong_service_warning")));
    QCOMPARE(other.role_label->text(), QStringLiteral("Guest"));
    QCOMPARE(other.inactivity_label->text(), QString());

    // A listed super user is plain text; a type the page does not know has no icon.
    bw_user_display super = page->create_user_display(bw_string(base + QStringLiteral("<user_type>5</user_type>")));
    QTest::mouseClick(super.name_label, Qt::LeftButton);
    QCOMPARE(links.size(), 2);
    QCOMPARE(super.name_label->cursor().shape(), Qt::ArrowCursor);
    // Pictures that a type of another form would name, were it taken as text.
    bw_test::program_folder program;
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    for (const char *name : {"resources/user05.png", "resources/user7.png", "resources/user-1.png"})
        QVERIFY(picture.save(program.file(QLatin1String(name))));
    for (const QString type : {"7", "-1", "05"}) {
        bw_user_display odd = page->create_user_display(bw_string(base + QStringLiteral("<user_type>") + type
                                                                  + QStringLiteral("</user_type>")));
        QVERIFY2(odd.icon_label->pixmap().isNull(), qPrintable(type));
        page->remove_user(odd);
    }
    // A session without a first or last name is named from its user's
    // record: the own record for the own session (by the whole id: "me",
    // not "me2"), the station's users table for another; then by the
    // session's own username.
    pages_fixture::table users(QStringLiteral("users"),
                               {QStringLiteral("<bwid>u4</bwid><first_name>Cy</first_name><last_name>Ray</last_name>"
                                               "<username>cray</username>"),
                                QStringLiteral("<bwid>u5</bwid><username>dee</username>")});
    page->station_users = users.get();
    // Each row gives the own record, the session and the name expected. A name in the session
    // comes first, even "Bo" alone; then the user's record, by name and then username, so "dee"
    // wins over the session's "other"; and last the session's username, as for jdoe, who is in no
    // table.
    const struct
    {
        const char *own;      // the own record
        const char *session;  // the station's record of the session
        const char *shown;
    } named[] = {
        {"<bwid>me</bwid><first_name>Ann</first_name><last_name>Lee</last_name><username>admin</username>",
         "<bwid>me</bwid>", "Ann Lee"},
        {"<bwid>me</bwid><username>admin</username>", "<bwid>me</bwid>", "admin"},
        {"<bwid>me</bwid><username>admin</username>", "<bwid>me2</bwid>", ""},
        {"<bwid>me</bwid><username>admin</username>", "<bwid>u4</bwid>", "Cy Ray"},
        {"<bwid>me</bwid>", "<bwid>u5</bwid><username>other</username>", "dee"},
        {"<bwid>me</bwid>", "<bwid>u3</bwid><username>jdoe</username>", "jdoe"},
        {"<bwid>me</bwid><username>admin</username>", "<bwid>me</bwid><first_name>Bo</first_name>", "Bo"},
    };
    for (const auto &one : named) {
        // Logging on again replaces the own record for this row, which is where the name of the
        // own session is looked up.
        page->own_rights->log_on(4, QLatin1String(one.own), settings);
        bw_user_display line = page->create_user_display(
            bw_string(QLatin1String(one.session) + QStringLiteral("<user_type>2</user_type>")));
        QCOMPARE(line.name_label->text(), QLatin1String(one.shown));
        page->remove_user(line);
    }
    page->own_rights->log_on(4, QStringLiteral("<bwid>me</bwid>"), settings);
    // Names from the station are text, markup included.
    bw_user_display marked = page->create_user_display(bw_string(
        QStringLiteral("<bwid>u2</bwid><first_name><b>Bo</b></first_name><ip><img src=x></ip>")));
    QCOMPARE(marked.name_label->textFormat(), Qt::PlainText);
    // Qt shows a tooltip as rich text when it looks like markup. The address is therefore escaped
    // and the whole put into a qt element, so that the characters are read as they were sent. A
    // tooltip without such characters, as in the first line above, stays bare.
    QCOMPARE(marked.name_label->toolTip(), QStringLiteral("<qt>") + page->agent_list.at(0) + QStringLiteral(", ")
                 + page->platform_list.at(0) + QStringLiteral(", &lt;img src=x&gt;</qt>"));
    for (const bw_user_display &d : {same, other, super, marked})
        page->remove_user(d);
}

void test_bw_page_me::server_lines()
{
    auto page = logged_on(5);
    // The database Main, whose db_type is 2, is listed as "Main*", and the own service is given in
    // that form so that the two match. The host of the own service then goes first in the tooltip,
    // h2 before h1, and alone into the label.
    page->own_service_name = QStringLiteral("Main*");
    const QString server = QStringLiteral(
        "<server_id>s1</server_id><number_of_live_users>7</number_of_live_users>"
        "<controller><last_error>one bw_report_error two bw_report_error three</last_error>"
        "<no_new_log_ons_msg>Closed</no_new_log_ons_msg></controller><mean>250</mean><max>900</max><min>5</min>"
        "<database><service_name>Other</service_name><db_type>1</db_type><host_name>h1</host_name></database>"
        "<database><service_name>Main</service_name><db_type>2</db_type><host_name>h2</host_name></database>");
    bw_server_display line = page->create_server_display(bw_string(server));
    QCOMPARE(line.live_users_label->text(), QStringLiteral("7"));
    // The errors are one text divided by bw_report_error: two separators make three errors. A text
    // of blanks alone counts as none, as the second update below shows.
    QCOMPARE(line.errors_label->text(), QStringLiteral("3"));
    const QString ms = spec_text(QStringLiteral("milliseconds"));
    QCOMPARE(line.mean_label->text(), QStringLiteral("250.00") + ms);
    QCOMPARE(line.max_label->toolTip(), spec_text(QStringLiteral("mean_response")) + QStringLiteral("250.00") + ms
                                            + QStringLiteral(", ") + spec_text(QStringLiteral("max_response"))
                                            + QStringLiteral("900.00") + ms + QStringLiteral(", ")
                                            + spec_text(QStringLiteral("min_response")) + QStringLiteral("5.00") + ms);
    // A message that refuses new log-ons adds the words to the id and turns it red. The text
    // itself, "Closed", is not part of the label.
    QCOMPARE(line.id_label->text(), QStringLiteral("s1") + spec_text(QStringLiteral("set_to_reject")));
    QCOMPARE(line.id_label->styleSheet(), QStringLiteral("QLabel { color: red; }"));
    QCOMPARE(line.databases_label->text(), QStringLiteral("2"));
    QCOMPARE(line.databases_label->toolTip(), QStringLiteral("Other, Main*"));
    QCOMPARE(line.hosts_label->text(), QStringLiteral("h2"));
    QCOMPARE(line.hosts_label->toolTip(), QStringLiteral("h2, h1"));

    // The second record lacks most fields and has to undo what the first one set: the red style
    // goes, the count of errors falls to 0 and the mean to 0.00. The text of is_central_server is
    // added to the figure as it stands, blank included.
    page->update_server_display(line, bw_string(QStringLiteral("<server_id>s1</server_id><controller><last_error> "
                                                               "</last_error></controller><is_central_server> *"
                                                               "</is_central_server>")));
    QCOMPARE(line.errors_label->text(), QStringLiteral("0"));
    QCOMPARE(line.id_label->text(), QStringLiteral("s1"));
    QCOMPARE(line.id_label->styleSheet(), QString());
    QCOMPARE(line.mean_label->text(), QStringLiteral("0.00") + ms + QStringLiteral(" *"));
    page->remove_server(line);
}

void test_bw_page_me::status_information_counts_and_averages()
{
    auto page = logged_on(5);
    const auto user = [](const QString &bwid, const QString &service) {
        return QStringLiteral("<user><bwid>%1</bwid><first_name>F</first_name><service_name>%2</service_name>"
                              "<user_type>1</user_type><host_name>127.0.0.1</host_name><account_id>ac-1</account_id>"
                              "</user>")
            .arg(bwid, service);
    };
    // The central server reports no figures of its own, so its line takes the averages of the
    // others. Its figures carry a star to set them apart from measured ones.
    const QString servers = QStringLiteral(
        "<server_info><server_id>central</server_id></server_info>"
        "<server_info><server_id>a</server_id><mean>100</mean><max>300</max><min>10</min>"
        "<database><service_name>Main</service_name><host_name>127.0.0.1</host_name></database></server_info>"
        "<server_info><server_id>b</server_id><mean>51</mean><max>200</max><min>5</min></server_info>");
    // The second user has no bwid. It gets no line and is not among the two users counted, but is
    // counted as the one guest.
    page->data_available_slot(QStringLiteral("status_information"),
                              user(QStringLiteral("u1"), QStringLiteral("Main")) + user(QString(), QStringLiteral("Main"))
                                  + user(QStringLiteral("u2"), QStringLiteral("Other")) + servers);
    QCOMPARE(page->user_displays.size(), 2);  // a super user sees every service
    QCOMPARE(page->users_panel.users_count, 2);
    QCOMPARE(page->users_panel.guests_count, 1);
    QVERIFY(page->users_panel.handle->name.contains(QStringLiteral("1")));
    QCOMPARE(page->server_displays.size(), 3);
    const QString ms = spec_text(QStringLiteral("milliseconds"));
    // (100 + 51) / 2, (300 + 200) / 2, (10 + 5) / 2, truncated.
    QCOMPARE(page->server_displays.at(0).mean_label->text(), QStringLiteral("75.00") + ms + QStringLiteral(" *"));
    QCOMPARE(page->server_displays.at(0).max_label->text(), QStringLiteral("250.00") + ms + QStringLiteral(" *"));
    // The minimum shows the truncation too: (10 + 5) / 2 is 7.5 and reads 7.00.
    QVERIFY(page->server_displays.at(0).max_label->toolTip().contains(QStringLiteral("7.00")));
    QCOMPARE(page->server_displays.at(1).mean_label->text(), QStringLiteral("100.00") + ms);
    QCOMPARE(page->own_service_name, QStringLiteral("Main"));
    QCOMPARE(page->status_panel.handle->name,
             spec_text(QStringLiteral("status_heading"))
                 .replace(QStringLiteral("__errors_number__"), QStringLiteral("0"))
                 .replace(QStringLiteral("__status_message__"), page->status_panel.status_message));
    QVERIFY(page->system_bars.status_timer->isActive());
    // New lines go below the last row of their grid.
    int row, column, rows, columns;
    page->status_panel.grid->getItemPosition(page->status_panel.grid->indexOf(page->server_displays.at(2).id_label),
                                             &row, &column, &rows, &columns);
    QCOMPARE(QPoint(column, row), QPoint(1, 4));

    // Next reply: u1, a and b gone; a server without an id gets no line.
    page->data_available_slot(QStringLiteral("status_information"),
                              user(QStringLiteral("u2"), QStringLiteral("Other"))
                                  + QStringLiteral("<server_info><server_id>central</server_id></server_info>"
                                                   "<server_info><mean>1</mean></server_info>"));
    QCOMPARE(page->user_displays.size(), 1);
    QCOMPARE(page->user_displays.at(0).bwid, QStringLiteral("u2"));
    QCOMPARE(page->server_displays.size(), 1);
    // The server without an id has no line, but its mean of 1 still enters the average, the only
    // value there, so the central server shows 1.00.
    QCOMPARE(page->server_displays.at(0).mean_label->text(), QStringLiteral("1.00") + ms + QStringLiteral(" *"));
    // Only a central server: nothing to average.
    page->data_available_slot(QStringLiteral("status_information"),
                              QStringLiteral("<server_info><server_id>central</server_id></server_info>"));
    QCOMPARE(page->server_displays.at(0).mean_label->text(), QStringLiteral("0.00") + ms);

    // Another user sees the users of the connection's service only, and no servers change.
    auto tutor = logged_on(2, settings, QStringLiteral("me"), QStringLiteral("ac-1"));
    tutor->data_available_slot(QStringLiteral("status_information"),
                               user(QStringLiteral("u1"), QStringLiteral("Main"))
                                   + user(QStringLiteral("u2"), QStringLiteral("Other")) + servers);
    QCOMPARE(tutor->user_displays.size(), 1);
    QVERIFY(tutor->server_displays.isEmpty());
    // A tutor gets no servers from the reply, so the own service is not learnt from it either. The
    // users are filtered by the service name in the settings instead.
    QVERIFY(tutor->own_service_name.isEmpty());
}

void test_bw_page_me::logged_on_users_follow_log_on_notices_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("status_shown_from");
    QTest::addColumn<QStringList>("notices");
    QTest::addColumn<int>("asked");
    QTest::newRow("another editor logs on") << 5 << "" << "2" << QStringList{"db_user_log_on"} << 1;
    QTest::newRow("a user logs off") << 5 << "" << "2" << QStringList{"db_user_log_off"} << 1;
    QTest::newRow("a burst before the answer") << 5 << "" << "2"
                                               << QStringList{"db_user_log_on", "db_user_log_off", "db_user_log_on"} << 1;
    QTest::newRow("a user of another account") << 2 << "ac-2" << "2" << QStringList{"db_user_log_on"} << 0;
    // The level of 5 keeps the users panel from type 4, and with nowhere to show an answer nothing
    // is asked.
    QTest::newRow("no users panel") << 4 << "" << "5" << QStringList{"db_user_log_on"} << 0;
}

// A log-on or log-off notice names the user only: the page asks the station
// for the users logged on, once however many notices come before its answer,
// and the answer lists them.
void test_bw_page_me::logged_on_users_follow_log_on_notices()
{
    QFETCH(int, type);
    QFETCH(QString, account);
    QFETCH(QString, status_shown_from);
    QFETCH(QStringList, notices);
    QFETCH(int, asked);
    auto page = logged_on(type,
                          QString(settings).replace(QStringLiteral("<show_status_button>2"),
                                                    QStringLiteral("<show_status_button>") + status_shown_from),
                          QStringLiteral("me"), account);
    QSignalSpy calls(page.get(), &bw_page_me::call_to_connection_signal);
    const auto logged_on_user = [](const QString &bwid) {
        return QStringLiteral("<user><bwid>%1</bwid><first_name>F %1</first_name><service_name>Main</service_name>"
                              "<user_type>4</user_type><account_id>ac-1</account_id></user>")
            .arg(bwid);
    };
    // The first list is in place before any notice, so a request counted below is due to the
    // notices and not to a list still missing.
    page->data_available_slot(QStringLiteral("status_information"), logged_on_user(QStringLiteral("me")));
    for (const QString &notice : notices)
        page->data_available_slot(notice, QStringLiteral("<bwid>u9</bwid>"));
    QCOMPARE(calls.size(), asked);
    // The rest follows the station's answer, which there cannot be when nothing was asked.
    if (!asked)
        return;
    QCOMPARE(calls.first().at(0).toString(), QStringLiteral("<cmd>send_status_info</cmd>"));
    page->data_available_slot(QStringLiteral("status_information"),
                              logged_on_user(QStringLiteral("me")) + logged_on_user(QStringLiteral("u9")));
    QCOMPARE(page->user_displays.size(), 2);
    QCOMPARE(page->users_panel.users_count, 2);
    // Answered: the next notice asks again.
    page->data_available_slot(notices.first(), QStringLiteral("<bwid>u9</bwid>"));
    QCOMPARE(calls.size(), asked + 1);
}

void test_bw_page_me::refusal_message_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("gone");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("said");
    // This is a mark for the test and not a key of the specification: the test turns it into the
    // refusal's full wording, while other entries in the last column are looked up as they are.
    const QString gone = QStringLiteral("server_gone");
    QTest::newRow("confirmed") << 5 << "s1" << true << "Closed today" << false
                               << "<cmd>set_server_reject_message</cmd><server_id>s1</server_id>"
                                  "<no_new_log_ons_msg>Closed today</no_new_log_ons_msg>" << QString();
    // An empty text is a valid message and is sent as an empty element. Whether the user confirmed
    // is what separates this row from the cancelled one.
    QTest::newRow("emptied") << 5 << "s1" << true << "" << false
                             << "<cmd>set_server_reject_message</cmd><server_id>s1</server_id>"
                                "<no_new_log_ons_msg></no_new_log_ons_msg>" << QString();
    QTest::newRow("cancelled") << 5 << "s1" << false << "x" << false << QString() << QString();
    QTest::newRow("not a super user") << 4 << "s1" << true << "x" << false << QString() << QString();
    QTest::newRow("tag characters") << 5 << "s1" << true << "a</no_new_log_ons_msg><cmd>x" << false << QString()
                                    << "tag_characters_refused";
    // Listed by the station, but no id a request may carry.
    QTest::newRow("id of another form") << 5 << "s#1" << true << "x" << false << QString()
                                        << "tag_characters_refused";
    // The station's next status, heard while the text is typed, no longer lists the server.
    QTest::newRow("server gone while asked") << 5 << "s1" << true << "Closed today" << true << QString() << gone;
    QTest::newRow("server never listed") << 5 << "s9" << true << "Closed today" << false << QString() << gone;
}

// The message goes only to a server the station lists as the text box
// closes; one gone meanwhile takes nothing, and the user reads why.
void test_bw_page_me::refusal_message()
{
    QFETCH(int, type);
    QFETCH(QString, id);
    QFETCH(bool, confirmed);
    QFETCH(QString, typed);
    QFETCH(bool, gone);
    QFETCH(QString, sent);
    QFETCH(QString, said);
    auto page = logged_on(type);
    // Sends a status reply that lists the ids given, parted by blanks. A later call with fewer ids
    // drops the others from the page, which is how the server disappears below.
    const auto servers = [&page](const char *ids) {
        QString info;
        for (const QString &server : QString::fromLatin1(ids).split(QLatin1Char(' ')))
            info += QStringLiteral("<server_info><server_id>") + server
                    + QStringLiteral("</server_id><mean>1</mean></server_info>");
        page->data_available_slot(QStringLiteral("status_information"), info);
    };
    servers("s1 s2 s#1");
    QCOMPARE(page->server_displays.size(), type == 5 ? 3 : 0);
    QSignalSpy requests(page.get(), &bw_page_me::call_to_connection_signal);
    QSignalSpy messages(page.get(), &bw_page_me::msg_display);
    QList<bw_dialog_hooks::s_text_request> asked;
    const bw_dialog_hooks::text_hook previous = bw_dialog_hooks::get_text;
    // Stands in for the text box: it notes the request, lets the news of the vanished server
    // arrive while the box is open, and then returns the typed text with the user's choice.
    bw_dialog_hooks::get_text = [&](const bw_dialog_hooks::s_text_request &r, bool *ok) {
        asked << r;
        if (gone)
            servers("s2");
        *ok = confirmed;
        return typed;
    };
    page->set_no_new_log_ons_msg(id);
    bw_dialog_hooks::get_text = previous;
    // A server not listed is asked nothing.
    QCOMPARE(asked.size(), type == 5 && id != QLatin1String("s9") ? 1 : 0);
    if (!asked.isEmpty()) {
        QCOMPARE(asked.first().text, spec_text(QStringLiteral("no_new_log_ons_msg")));
        // Tag characters are refused in the dialog as they are typed.
        QCOMPARE(asked.first().refusal, spec_text(QStringLiteral("tag_characters_refused")));
    }
    QCOMPARE(requests.size(), sent.isEmpty() ? 0 : 1);
    if (!sent.isEmpty())
        QCOMPARE(requests.first().first().toString(), sent);
    QCOMPARE(messages.size(), said.isEmpty() ? 0 : 1);
    if (said == QLatin1String("server_gone")) {
        // The expected words are built from this text, so an empty one has to be ruled out before
        // they are compared.
        QVERIFY(!spec_text(QStringLiteral("rights_refusals.server_gone")).isEmpty());
        QCOMPARE(messages.first().first().toString(),
                 bw_page_rules::refusal_words(bw_string(page_spec()), bw_page_rules::server_gone));
    } else if (!said.isEmpty()) {
        QCOMPARE(messages.first().first().toString(), spec_text(said));
    }
}

void test_bw_page_me::clear_returns_to_logged_off()
{
    auto page = logged_on(5);
    page->data_available_slot(QStringLiteral("live_result_info"), live_info({result(QStringLiteral("a"))}));
    page->data_available_slot(
        QStringLiteral("status_information"),
        QStringLiteral("<user><bwid>u1</bwid></user><server_info><server_id>s</server_id><mean>1</mean>"
                       "<database><service_name>First</service_name><host_name>127.0.0.1</host_name></database>"
                       "</server_info>"));
    QCOMPARE(page->own_service_name, QStringLiteral("First"));
    // Both pointers have to be taken before clear, which empties the lists and members they are
    // read from. They are what can show later that the widgets themselves are gone.
    QPointer<QProgressBar> bar = page->system_bars.live_bar;
    QPointer<QWidget> name = page->live_results.at(0).user_button.data();
    page->clear();
    // Gone at once as far as the page knows, and from memory at the next turn.
    QVERIFY(!page->system_bars.live_bar && !page->system_bars.live_timer);
    QVERIFY(page->live_results.isEmpty() && page->user_displays.isEmpty() && page->server_displays.isEmpty());
    QVERIFY(page->own_service_name.isEmpty());
    QVERIFY(page->date_format_long_no_day.isEmpty());
    // With the user's type back at 0, below the types used in these tests, and the long date
    // format empty, the settings of the next log-on can apply afresh.
    QCOMPARE(page->own_type(), 0);
    QVERIFY(!page->live_panel.shown && !page->status_panel.shown);
    QCOMPARE(page->status_panel.status_message, spec_text(QStringLiteral("normal_status")));
    QVERIFY(page->view->findChild<QLabel *>(QStringLiteral("version_label")));
    settle();
    QVERIFY(!bar && !name);

    // The next station's service is learnt anew.
    page->own_rights->log_on(5, QString(), QString());
    // The service is recognised by a database whose host is this address, so the address has to be
    // set before the reply comes.
    page->station_address = QStringLiteral("127.0.0.1");
    page->data_available_slot(
        QStringLiteral("status_information"),
        QStringLiteral("<server_info><server_id>s</server_id><mean>1</mean><database><service_name>Second"
                       "</service_name><host_name>127.0.0.1</host_name></database></server_info>"));
    QCOMPARE(page->own_service_name, QStringLiteral("Second"));
}

// The class with Q_OBJECT is declared in this source file and not in a header, so its generated
// meta-object code has to be included here, after the class, or the program will not link.
BW_TEST_MAIN(test_bw_page_me)
#include "test_bw_page_me.moc"

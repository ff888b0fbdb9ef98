/*
 * Drives the reports page with no station and no window: requests are caught as signals by a spy,
 * and the station's replies are plain texts handed to data_available_slot. initTestCase loads the
 * shipped texts and fills one table of content records, which the later tests read but do not
 * change; a test that needs other records makes a table of its own. Most tests call fresh_page,
 * which builds a page, attaches the spy and applies a log-on. They then choose menu entries, click
 * buttons or hand in replies, and compare the page's widgets and the exact request texts with what
 * is expected.
 */
#include <QAbstractAnimation>
#include <QApplication>
#include <QFontInfo>
#include <QTextEdit>
#include <QUrl>
#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include "bw_test_main.h"

#include <memory>

#include "bw4editor/pages/analysis/bw_page_analysis.h"
#include "bw4editor/window/bw_dock.h"
#include "bw_test.h"

// The reports page on the shipped texts: its frame, its menus and tabs by the
// user's type and rights, the exact requests of its menus and buttons, and
// what the station's replies show.
class test_bw_page_analysis : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase before the other slots, and a failed check in it keeps the rest
    // from running. A slot ending in _data fills the rows for the test of the same name, which
    // then runs once for each row.
    void initTestCase();
    void construction();
    void menus_and_tabs_data();
    void menus_and_tabs();
    void tabs_come_back_at_the_end();
    void requests_data();
    void requests();
    void nothing_is_sent_while_blocked_or_on_none();
    void ids_of_another_form_are_not_sent();
    void rights_are_checked_where_requests_go();
    void results_summary();
    void panel_lists();
    void question_analysis_by_version();
    void security_and_database_reports();
    void station_html_loads_no_file_data();
    void station_html_loads_no_file();
    void clear_leaves_nothing_of_the_last_user();
    void menus_follow_the_content_records();
    void title_grows_from_a_pixel_font();

private:
    bw_string shipped;
    // Made once in initTestCase and given to each page built here, so a test can build a page of
    // its own without reading the specification again.
    QString page_spec;
    // The order of the members from here on matters at the end: C++ destroys them from last to
    // first, so the spy goes before the page it watches, the page before the table it was given as
    // a bare pointer, and the table before the folder its path lies in.
    QTemporaryDir folder;
    std::unique_ptr<bw_table> contents;
    std::unique_ptr<bw_page_analysis> page;
    std::unique_ptr<QSignalSpy> sent;

    // With the defaults, the settings name no rights of their own and the user belongs to account
    // ac-1, so a test that is not about rights or accounts only has to give the user type.
    void fresh_page(e_user_type type, const QString &settings = QString(),
                    const QString &user = QStringLiteral("<bwid>u-1</bwid><account_id>ac-1</account_id>"));
    QStringList messages() const;
};

namespace {
QStringList menu_texts(QComboBox *menu)
{
    QStringList texts;
    for (int i = 0; i < menu->count(); ++i)
        texts << menu->itemText(i);
    return texts;
}

// Reads the data behind the entries, not their texts. For a content this is its id, and for the
// entry that stands for no choice it is "none", so a test can tell apart two contents that are
// both named "Maths".
QStringList menu_values(QComboBox *menu)
{
    QStringList values;
    for (int i = 0; i < menu->count(); ++i)
        values << menu->itemData(i).toString();
    return values;
}

// Titles from left to right. A tab the user has no right to is taken out of the widget, so it is
// absent from this list, and a tab put back shows up in its new place.
QStringList tab_titles(QTabWidget *tabs)
{
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    return titles;
}

// QSplitter keeps the handle in front of a widget under that widget's own index, so this is the
// bar above the panel. The result is null when the widget is not in the splitter or its handle is
// of another class, and callers that can meet this check it first.
bw_splitter_handle *handle_of(QSplitter *splitter, QWidget *widget)
{
    return qobject_cast<bw_splitter_handle *>(splitter->handle(splitter->indexOf(widget)));
}
}  // namespace

void test_bw_page_analysis::initTestCase()
{
    // The specification comes from the folder of the built program, so the program has to be built
    // before these tests can run. The texts compared further on are the shipped ones, and a change
    // of wording there has to be followed here.
    QFile file(bw_test::built_program_folder() + QStringLiteral("/specification.bwc"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    shipped.text = bw_test::decipher(file.readAll());
    // As the dock hands it over.
    page_spec = shipped.get_string(QStringLiteral("analysis_spec")) + bw_dock::shared_page_texts(shipped);
    QVERIFY(page_spec.contains(QStringLiteral("results_tab_label")));

    // Exams, surveys and lessons of two accounts, with those never listed.
    QVERIFY(folder.isValid());
    contents.reset(new bw_table(nullptr, folder.path() + QStringLiteral("/content_records"), 100,
                                QStringLiteral("c"), et_plain));
    // The menus are expected to hold c_type 1, 2 and 3 only, so c-d with 0 and c-f with 4 stay
    // out. So do c-e, whose status is 0, and c-g, which has no status, while c-b with status 2 is
    // listed. c-c belongs to ac-2 and shows only to users who see every account. c-0 is added
    // after c-a but is expected before it, so the order cannot come from the order of adding.
    const char *const records[] = {
        "<bwid>c-a</bwid><name>Maths</name><account_id>ac-1</account_id><status>1</status><c_type>1</c_type>",
        "<bwid>c-b</bwid><name>Maths test</name><account_id><a>any_account</a></account_id><status>2</status>"
        "<c_type>2</c_type>",
        "<bwid>c-c</bwid><name>Other</name><account_id>ac-2</account_id><status>1</status><c_type>3</c_type>",
        "<bwid>c-gone</bwid><name>Gone</name><account_id>ac-1</account_id><status>1</status><c_type>1</c_type>",
        "<bwid>c-d</bwid><name>Course</name><account_id>ac-1</account_id><status>1</status><c_type>0</c_type>",
        "<bwid>c-e</bwid><name>Closed</name><account_id>ac-1</account_id><status>0</status><c_type>1</c_type>",
        "<bwid>c-f</bwid><name>Notice</name><account_id>ac-1</account_id><status>1</status><c_type>4</c_type>",
        "<bwid>c-g</bwid><name>Unset</name><account_id>ac-1</account_id><c_type>1</c_type>",
        "<bwid>c-0</bwid><name>Maths</name><account_id>ac-1</account_id><status>1</status><c_type>1</c_type>",
        "<bwid>c-h</bwid><name>A::b</name><account_id>ac-1</account_id><status>1</status><c_type>2</c_type>",
    };
    // amend_record also adds a record whose id the table does not hold yet. An empty answer is
    // taken as a failure.
    for (const char *record : records)
        QVERIFY(!contents->amend_record(QLatin1String(record)).isEmpty());
    // A free row among the records.
    QVERIFY(contents->delete_record(QStringLiteral("c-gone")));
}

// The order of the steps matters. The old spy goes before its page does, and the new one is
// attached before the log-on is applied, so a request sent by update_db_settings itself is counted
// too. menus_and_tabs relies on this when it expects no call at all after a log-on.
void test_bw_page_analysis::fresh_page(e_user_type type, const QString &settings, const QString &user)
{
    sent.reset();
    page.reset(new bw_page_analysis(nullptr, page_spec));
    sent.reset(new QSignalSpy(page.get(), &bw_page_analysis::call_to_connection_signal));
    page->update_db_settings(settings, user, type, contents.get());
}

// Gives the request texts in the order they were sent. A call with another time-out puts an extra
// "time-out" entry before its text, so the comparison with the expected list fails and shows the
// wrong number, without a separate check in each test.
QStringList test_bw_page_analysis::messages() const
{
    QStringList found;
    for (const QList<QVariant> &call : *sent) {
        // Every report request waits 20 s for its reply.
        if (call.at(1).toInt() != 20000)
            found << QStringLiteral("time-out ") + call.at(1).toString();
        found << call.at(0).toString();
    }
    return found;
}

void test_bw_page_analysis::construction()
{
    // This page gets no update_db_settings, unlike those of fresh_page. It shows the state before
    // any log-on: all four tabs are there, and the menus hold nothing, not even the "none" entry.
    bw_page_analysis fresh(nullptr, page_spec);
    QSignalSpy spy(&fresh, &bw_page_analysis::call_to_connection_signal);
    QCOMPARE(tab_titles(&fresh), (QStringList{QStringLiteral("Results"), QStringLiteral("Question analysis"),
                                              QStringLiteral("Security"), QStringLiteral("Database")}));
    for (QComboBox *menu : {fresh.results_browser.report_menu.data(), fresh.qa_browser.report_menu.data(),
                            fresh.security_browser.report_menu.data(), fresh.database_browser.report_menu.data()})
        QCOMPARE(menu->count(), 0);
    QCOMPARE(fresh.results_browser.header->maximumHeight(), 120);
    QCOMPARE(fresh.qa_browser.header->maximumHeight(), 160);
    // Label 0 is for the current version and labels 1 to 50 are for the versions by number, which
    // makes 51.
    QCOMPARE(fresh.qa_browser.report_labels.size(), 51);
    for (const QPointer<QLabel> &label : std::as_const(fresh.qa_browser.report_labels))
        QVERIFY(label && label->isHidden());
    QCOMPARE(fresh.qa_browser.current_handle->colour, QColor(QStringLiteral("#e0ffe0")));

    // The handles above the eight sets carry their names and colours.
    const struct
    {
        // The index runs through the four sets of the current version and then the four of all
        // versions, each time in the order all, latest, best and first attempts. Index 5 is
        // therefore package_1_1 and index 7 is package_1_3. The colour goes with the place within
        // the four: 1 and 5 share one.
        int index;
        const char *name, *colour;
    } sets[] = {{0, "Current version: all attempts", "#e0ffe0"}, {1, "Current version: latest attempts", "#e8e8ff"},
                {5, "All versions: latest attempts", "#e8e8ff"}, {7, "All versions: first attempts", "#ffffd0"}};
    for (const auto &set : sets) {
        s_results_package &package = *fresh.results_browser.package(set.index);
        QVERIFY(!package.panel->isHidden());
        QCOMPARE(package.results_button->name, QLatin1String(bw_report_keys::result_sets[set.index].key));
        bw_splitter_handle *handle = handle_of(fresh.results_splitter, package.panel);
        QVERIFY(handle);
        QCOMPARE(handle->name, QLatin1String(set.name));
        QCOMPARE(handle->colour, QColor(QLatin1String(set.colour)));
    }
    // Version handles cycle their colours from version 1; 50 is the last.
    const auto version = [&](int n) { return handle_of(fresh.qa_splitter, fresh.qa_browser.report_labels.at(n)); };
    QCOMPARE(version(1)->colour, QColor(QStringLiteral("#e8e8ff")));
    QCOMPARE(version(5)->colour, version(1)->colour);
    QCOMPARE(version(4)->colour, QColor(QStringLiteral("#e0ffe0")));
    QCOMPARE(version(50)->colour, QColor(QStringLiteral("#ffe8e8")));
    QCOMPARE(version(50)->name, QStringLiteral("Version 50"));

    // Nothing goes out before a log-on is applied, not even a button's click.
    fresh.results_browser.package_0_0.results_button->click();
    fresh.clear();
    fresh.results_browser.report_menu->setCurrentIndex(0);
    QCOMPARE(spy.count(), 0);
}

void test_bw_page_analysis::menus_and_tabs_data()
{
    // The type is kept as a number because the rights in the settings are numbers too: a part
    // shows when the user's type is at least the number set for it. A setting of 4 hides a tab
    // from type 3, and a setting of 5 still shows it to type 5.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("contents");
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<bool>("links");

    const QString account = QStringLiteral("<bwid>u-1</bwid><account_id>ac-1</account_id>");
    // "A::b" keeps its "::"; "Maths test" sorts before "Maths" (a space below ":"),
    // and the two named "Maths" by their ids.
    const QStringList own{QStringLiteral("none"), QStringLiteral("c-h"), QStringLiteral("c-b"),
                          QStringLiteral("c-0"), QStringLiteral("c-a")};
    // c-c is named "Other", which sorts after both "Maths", so the list for all accounts is the
    // user's own list with one entry at its end.
    const QStringList all = own + QStringList{QStringLiteral("c-c")};
    const QStringList four{QStringLiteral("Results"), QStringLiteral("Question analysis"), QStringLiteral("Security"),
                           QStringLiteral("Database")};
    QTest::newRow("tutor: own account and any account") << 2 << QString() << account << own << four << true;
    // Whole ids, as on the content page: no account of one's own gives what
    // is open to any account, and "ac" is not "ac-1".
    const QStringList any_only{QStringLiteral("none"), QStringLiteral("c-b")};
    // Account ids are compared whole. With "ac", a search for the id as part of the text would
    // also find ac-1 and ac-2 and list their contents. Only c-b remains, because its account is
    // any_account.
    QTest::newRow("learning manager without an account: any account only")
        << 3 << QString() << QStringLiteral("<bwid>u-1</bwid>") << any_only << four << true;
    QTest::newRow("an account id inside another")
        << 3 << QString() << QStringLiteral("<bwid>u-1</bwid><account_id>ac</account_id>") << any_only << four << true;
    QTest::newRow("database manager sees every account") << 4 << QString() << account << all << four << true;
    QTest::newRow("question analysis from database managers")
        << 3 << QStringLiteral("<reports><show_question_analysis>4</show_question_analysis></reports>") << account
        << own << QStringList{QStringLiteral("Results"), QStringLiteral("Security"), QStringLiteral("Database")}
        << true;
    QTest::newRow("security for super users, links too")
        << 4
        << QStringLiteral("<reports><show_security_reports>5</show_security_reports>"
                          "<show_individual_links>5</show_individual_links></reports>")
        << account << all
        << QStringList{QStringLiteral("Results"), QStringLiteral("Question analysis"), QStringLiteral("Database")}
        << false;
    QTest::newRow("super user") << 5
                                << QStringLiteral("<reports><show_security_reports>5</show_security_reports>"
                                                  "<show_individual_links>5</show_individual_links></reports>")
                                << account << all << four << true;
    // The settings are empty in this row, so the database tab is held back by the user's type
    // alone. The first three titles are expected, as the database tab stands last.
    QTest::newRow("never the database tab below tutors") << 1 << QString() << account << own
                                                         << four.mid(0, 3) << true;
}

void test_bw_page_analysis::menus_and_tabs()
{
    QFETCH(int, type);
    QFETCH(QString, settings);
    QFETCH(QString, user);
    // This local list hides the member of the same name within the test. fresh_page still hands
    // the member table to the page, and the local name holds only the expected ids.
    QFETCH(QStringList, contents);
    QFETCH(QStringList, tabs);
    QFETCH(bool, links);
    fresh_page(e_user_type(type), settings, user);

    QCOMPARE(menu_values(page->results_browser.report_menu), contents);
    QCOMPARE(menu_values(page->qa_browser.report_menu), contents);
    QCOMPARE(page->results_browser.report_menu->itemText(0), QStringLiteral("Choose a report"));
    // The longer lists begin with c-h, named "A::b", right after "none". The list for any account
    // has only two entries, and its second is c-b, "Maths test".
    QCOMPARE(page->results_browser.report_menu->itemText(1),
             contents.size() > 2 ? QStringLiteral("A::b") : QStringLiteral("Maths test"));
    QCOMPARE(menu_values(page->security_browser.report_menu),
             (QStringList{QStringLiteral("none"), QStringLiteral("Cancellations"), QStringLiteral("Rapid_Retakes")}));
    QCOMPARE(menu_values(page->database_browser.report_menu),
             (QStringList{QStringLiteral("none"), QStringLiteral("Database_Analysis"),
                          QStringLiteral("Users_without_Results")}));
    QCOMPARE(tab_titles(page.get()), tabs);
    // isHidden tells whether a widget was itself hidden, whatever its parents are. isVisible would
    // be false for everything here, because the page is never put on the screen.
    for (int i = 0; i < s_results_browser::package_count; ++i) {
        s_results_package &package = *page->results_browser.package(i);
        QVERIFY(package.panel->isHidden());
        QCOMPARE(!package.results_button->isHidden(), links);
        QCOMPARE(!package.status->isHidden(), links);
    }
    for (QComboBox *menu : page->findChildren<QComboBox *>())
        QCOMPARE(menu->currentIndex(), 0);
    // Filling the menus moves their current index from nothing to 0, and this must not go out as a
    // request.
    QCOMPARE(sent->count(), 0);
}

void test_bw_page_analysis::tabs_come_back_at_the_end()
{
    // The setting of 4 takes the question analysis tab from a learning manager, which leaves three
    // tabs. The second log-on reaches the same page with the same setting and a higher type, so
    // the tab returns, but after the others and not in its old second place.
    fresh_page(ut_learning_manager, QStringLiteral("<reports><show_question_analysis>4</show_question_analysis></reports>"));
    QCOMPARE(page->count(), 3);
    page->update_db_settings(QStringLiteral("<reports><show_question_analysis>4</show_question_analysis></reports>"),
                             QString(), ut_database_manager, contents.get());
    QCOMPARE(tab_titles(page.get()), (QStringList{QStringLiteral("Results"), QStringLiteral("Security"),
                                                  QStringLiteral("Database"), QStringLiteral("Question analysis")}));
}

void test_bw_page_analysis::requests_data()
{
    // The index counts from the "none" entry at 0 in the list a super user sees: 1 is c-h, 2 is
    // c-b, 3 is c-0 and 4 is c-a. The content menus and the buttons send a suffix, "_e" for the
    // summary and "_1_2" for the list of one set. The security and database requests have none,
    // and the database one carries no_account.
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("message");

    QTest::newRow("results") << "results" << 2
                             << "<cmd>report_request</cmd><folder>results</folder><c_bwid>c-b</c_bwid>"
                                "<suffix>_e</suffix><target>reports</target>";
    QTest::newRow("questions") << "qa" << 4
                               << "<cmd>report_request</cmd><folder>questions</folder><c_bwid>c-a</c_bwid>"
                                  "<suffix>_e</suffix><target>reports</target>";
    QTest::newRow("security") << "security" << 1
                              << "<cmd>report_request</cmd><folder>security</folder><c_bwid>Cancellations</c_bwid>"
                                 "<target>reports</target>";
    QTest::newRow("database") << "db" << 2
                              << "<cmd>report_request</cmd><folder>db</folder><c_bwid>Users_without_Results</c_bwid>"
                                 "<no_account>1</no_account><target>reports</target>";
    QTest::newRow("a result set's list") << "button 1_2" << 1
                                         << "<cmd>report_request</cmd><folder>results</folder><c_bwid>c-h</c_bwid>"
                                            "<suffix>_1_2</suffix><target>reports</target>";
}

void test_bw_page_analysis::requests()
{
    QFETCH(QString, menu);
    QFETCH(int, index);
    QFETCH(QString, message);
    fresh_page(ut_super_user);
    const QString waiting = QStringLiteral("Asking the station for the report...");
    if (menu == QLatin1String("results")) {
        page->results_browser.report_menu->setCurrentIndex(index);
        QCOMPARE(page->results_browser.title->text(), waiting);
        QCOMPARE(page->results_browser.content_id, QStringLiteral("c-b"));
    } else if (menu == QLatin1String("qa")) {
        // An analysis left from an earlier choice is imitated by showing one version label. The
        // request has to hide it, or the old text would stand under the title of a report still
        // being waited for.
        page->qa_browser.report_labels.at(3)->show();
        page->qa_browser.report_menu->setCurrentIndex(index);
        QCOMPARE(page->qa_browser.title->text(), waiting);
        QVERIFY(page->qa_browser.report_labels.at(3)->isHidden());
    } else if (menu == QLatin1String("security")) {
        page->security_browser.report_menu->setCurrentIndex(index);
        QCOMPARE(page->security_browser.report_view->toPlainText(), waiting);
    } else if (menu == QLatin1String("db")) {
        page->database_browser.report_menu->setCurrentIndex(index);
        QCOMPARE(page->database_browser.report_view->toPlainText(), waiting);
    } else {
        // The button asks for the content chosen in the menu, so a choice has to come first. That
        // choice sends a summary request of its own, which is cleared away so that only the
        // button's request is compared.
        page->results_browser.report_menu->setCurrentIndex(index);
        sent->clear();
        page->results_browser.package_1_2.results_button->click();
        QCOMPARE(page->results_browser.package_1_2.status->text(), waiting);
    }
    QCOMPARE(messages(), QStringList{message});
}

void test_bw_page_analysis::nothing_is_sent_while_blocked_or_on_none()
{
    fresh_page(ut_super_user);
    page->results_browser.report_menu->setCurrentIndex(1);
    // A text the page would not write itself is put in the title, so finding it empty afterwards
    // shows that the "none" entry emptied it.
    page->results_browser.title->setText(QStringLiteral("kept"));
    sent->clear();

    // "none" empties the title and hides the sets, and asks for nothing.
    page->results_browser.report_menu->setCurrentIndex(0);
    QCOMPARE(page->results_browser.title->text(), QString());
    page->security_browser.report_menu->setCurrentIndex(1);
    // The request for the security report just chosen is dropped from the spy, so the count of 0
    // below speaks of the step back to "none".
    sent->clear();
    page->security_browser.report_menu->setCurrentIndex(0);
    QCOMPARE(page->security_browser.report_view->toPlainText(), QString());
    QCOMPARE(sent->count(), 0);

    // After clear, one "none" entry each, and no request from menus or buttons.
    page->clear();
    // clear brings each menu to its single "none" entry, also those that held fixed report names.
    // With the log-on gone as well, the button has neither a user nor a content to ask for.
    for (QComboBox *menu : page->findChildren<QComboBox *>())
        QCOMPARE(menu_values(menu), QStringList{QStringLiteral("none")});
    page->results_browser.package_0_0.results_button->click();
    QCOMPARE(sent->count(), 0);
}

// A content id is written between tags of the request: one that could close
// its element is listed but never asked for.
void test_bw_page_analysis::ids_of_another_form_are_not_sent()
{
    QTemporaryDir other;
    bw_table odd(nullptr, other.path() + QStringLiteral("/content_records"), 100, QStringLiteral("c"), et_plain);
    // Put between the tags of a request, this id would read
    // <c_bwid>x</c_bwid><folder>db</folder><c_bwid>y</c_bwid>, which gives the request a second
    // folder. The table and its folder are declared before the page, so they outlive it.
    QVERIFY(!odd.amend_record(QStringLiteral("<bwid>x</c_bwid><folder>db</folder><c_bwid>y</bwid><name>Odd</name>"
                                             "<status>1</status><c_type>1</c_type>"))
                 .isEmpty());
    bw_page_analysis fresh(nullptr, page_spec);
    QSignalSpy spy(&fresh, &bw_page_analysis::call_to_connection_signal);
    fresh.update_db_settings(QString(), QString(), ut_super_user, &odd);
    // The entry is there beside "none", so the choices below do reach the slots. The refused id is
    // not kept as content_id either, and so the button, which works from it, sends nothing.
    QCOMPARE(fresh.results_browser.report_menu->count(), 2);
    fresh.results_browser.report_menu->setCurrentIndex(1);
    fresh.qa_browser.report_menu->setCurrentIndex(1);
    fresh.results_browser.package_0_0.results_button->click();
    QCOMPARE(spy.count(), 0);
    QVERIFY(fresh.results_browser.content_id.isEmpty());
}

// A removed tab's menu and a hidden button still exist: their slots ask the
// rights again and send nothing for a user without them.
void test_bw_page_analysis::rights_are_checked_where_requests_go()
{
    fresh_page(ut_learning_manager,
               QStringLiteral("<reports><show_question_analysis>4</show_question_analysis><show_security_reports>5"
                              "</show_security_reports><show_database_analysis>4</show_database_analysis>"
                              "<show_individual_links>5</show_individual_links></reports>"));
    // Only the results tab is left. The four menus and the button are still worked below through
    // the page's own pointers, and of the five actions only the results summary, which needs none
    // of these rights, may come out as a request.
    QCOMPARE(page->count(), 1);
    page->results_browser.report_menu->setCurrentIndex(1);
    page->qa_browser.report_menu->setCurrentIndex(1);
    page->security_browser.report_menu->setCurrentIndex(1);
    page->database_browser.report_menu->setCurrentIndex(1);
    page->results_browser.package_0_0.results_button->click();
    QCOMPARE(messages(), QStringList{QStringLiteral("<cmd>report_request</cmd><folder>results</folder>"
                                                    "<c_bwid>c-h</c_bwid><suffix>_e</suffix><target>reports</target>")});
}

void test_bw_page_analysis::results_summary()
{
    fresh_page(ut_super_user);
    page->results_browser.report_menu->setCurrentIndex(4);
    // The bar counts in hundredths of a percent: a mean of 10 gives the figure "10 %" and the bar
    // 1000, and the pass rate of 50 % gives 5000. A different mean for each set shows up a set
    // that lands in the wrong panel.
    const auto set = [](int mean) {
        return QStringLiteral("<percent_correct><figure>%1 %</figure><bar>%2</bar></percent_correct>"
                              "<pass_rate><figure>50 %</figure><bar>5000</bar></pass_rate>"
                              "<num_results>9</num_results>")
            .arg(mean)
            .arg(mean * 100);
    };
    // The name carries tags on purpose. The title has to show them as they are written, so the
    // label must be set to plain text and not left to find out the format itself.
    QString summary = QStringLiteral("<cmd>ed_report_request</cmd><target>reports</target><folder>results</folder>"
                                     "<suffix>_e</suffix><found>1</found><name>Maths <b>one</b></name>"
                                     "<analysed>12</analysed><results_not_included>1</results_not_included>");
    summary += QStringLiteral("<current_version><all_attempts>") + set(10) + QStringLiteral("</all_attempts><latest_attempts>")
               + set(11) + QStringLiteral("</latest_attempts><best_attempts>") + set(12)
               + QStringLiteral("</best_attempts><first_attempts>") + set(13)
               + QStringLiteral("</first_attempts></current_version><all_versions><all_attempts>") + set(20)
               + QStringLiteral("</all_attempts><latest_attempts>") + set(21) + QStringLiteral("</latest_attempts><best_attempts>")
               + set(22) + QStringLiteral("</best_attempts><first_attempts>") + set(23)
               + QStringLiteral("</first_attempts></all_versions>");

    // Other kinds, and the content page's reports, change nothing here.
    page->data_available_slot(QStringLiteral("change_history_data"), summary);
    QString other_target = summary;
    other_target.replace(QStringLiteral("<target>reports</target>"), QStringLiteral("<target>content</target>"));
    page->data_available_slot(QStringLiteral("report_file"), other_target);
    QVERIFY(page->results_browser.package_0_0.panel->isHidden());

    page->data_available_slot(QStringLiteral("report_file"), summary);
    QCOMPARE(page->results_browser.title->text(), QStringLiteral("Maths <b>one</b>"));
    QCOMPARE(page->results_browser.title->textFormat(), Qt::PlainText);
    QCOMPARE(page->results_browser.analysed_line->text(), QStringLiteral("Results analysed: 12"));
    QCOMPARE(page->results_browser.excluded_line->text(), QStringLiteral("Results not included: 1"));
    // The same order as the sets were written into the summary: 10 to 13 for the current version,
    // then 20 to 23 for all versions. Index 7 is package_1_3 with a mean of 23, so its bar ends at
    // 2300.
    const int means[] = {10, 11, 12, 13, 20, 21, 22, 23};
    for (int i = 0; i < s_results_browser::package_count; ++i) {
        s_results_package &package = *page->results_browser.package(i);
        QVERIFY(!package.panel->isHidden());
        QCOMPARE(package.percent_correct.figure->text(), QString::number(means[i]) + QStringLiteral(" %"));
    }
    // Each of the eight sets has two bars, one for the percentage correct and one for the pass
    // rate, and each bar has its own animation: 8 * 2 = 16. The bars grow over time, so the end
    // value is waited for and not read at once.
    QCOMPARE(page->animation_group->animationCount(), 16);
    QCOMPARE(page->animation_group->state(), QAbstractAnimation::Running);
    QTRY_COMPARE(page->results_browser.package_1_3.percent_correct.bar->value(), 2300);

    // A second summary stops and empties the first one's animations.
    page->data_available_slot(QStringLiteral("report_file"), summary);
    // It would be 32 if the second summary added its animations to those of the first, and two
    // animations would then move the same bar.
    QCOMPARE(page->animation_group->animationCount(), 16);

    // Not found: said in the title, lines emptied, and the lists are silenced.
    page->show_results_splitters(false);
    sent->clear();
    // The reply has no found element at all, and that counts as not found just as a 0 does. The
    // content was chosen at the start of the test, yet the button may not ask for a list of a
    // report that does not exist.
    page->data_available_slot(QStringLiteral("report_file"),
                              QStringLiteral("<target>reports</target><folder>results</folder><suffix>_e</suffix>"));
    QCOMPARE(page->results_browser.title->text(), QStringLiteral("The station has no report of this kind yet."));
    QCOMPARE(page->results_browser.analysed_line->text(), QString());
    QVERIFY(page->results_browser.package_0_0.panel->isHidden());
    QCOMPARE(page->animation_group->animationCount(), 0);
    page->results_browser.package_0_0.results_button->click();
    QCOMPARE(sent->count(), 0);
}

void test_bw_page_analysis::panel_lists()
{
    // No content is chosen here. The suffix of the reply alone decides the panel: "_0_3" goes to
    // package_0_3 and "_1_0" to package_1_0.
    fresh_page(ut_super_user);
    const QString head = QStringLiteral("<target>reports</target><folder>results</folder>");
    page->data_available_slot(QStringLiteral("report_file"),
                              head + QStringLiteral("<suffix>_0_3</suffix><found>1</found><report><i>list</i></report>"));
    // The list is set between two shipped texts, the start and the end of a page. The expected
    // value is put together from the same texts, so a change of the style in the specification
    // does not break the test.
    QCOMPARE(page->results_browser.package_0_3.status->text(),
             shipped.get_string(QStringLiteral("analysis_spec.html_start")) + QStringLiteral("<i>list</i>")
                 + shipped.get_string(QStringLiteral("analysis_spec.html_end")));
    page->data_available_slot(QStringLiteral("report_file"), head + QStringLiteral("<suffix>_1_0</suffix><found>0</found>"));
    QCOMPARE(page->results_browser.package_1_0.status->text(), QStringLiteral("The station has no report of this kind yet."));
    // The reply for one panel leaves the list in another as it was.
    QCOMPARE(page->results_browser.package_0_3.status->text().contains(QStringLiteral("list")), true);
}

void test_bw_page_analysis::question_analysis_by_version()
{
    fresh_page(ut_super_user);
    bw_page_analysis &p = *page;
    // The station counts versions from 0 and the page shows them from 1: current_version 2 is
    // "version 3". The five texts run from version_0 to version_4.
    QString reply = QStringLiteral("<target>reports</target><folder>questions</folder><found>1</found><name>Maths</name>"
                                   "<explanation>Why</explanation><analysed>5</analysed><current_version>2</current_version>");
    for (int v = 0; v < 5; ++v)
        reply += QStringLiteral("<version_%1>text %1</version_%1>").arg(v);
    p.data_available_slot(QStringLiteral("report_file"), reply);
    QCOMPARE(p.qa_browser.title->text(), QStringLiteral("Maths"));
    QCOMPARE(p.qa_browser.explanation->text(), QStringLiteral("Why"));
    const auto shown = [&](int i) { return !p.qa_browser.report_labels.at(i)->isHidden(); };
    // Label 0 takes "text 2", the current version. Label n takes the text of version n - 1, so
    // label 4 has "text 3". Label 3 would repeat the current version and stays hidden, and from
    // label 6 on the reply has no text.
    QVERIFY(shown(0) && shown(1) && shown(2) && !shown(3) && shown(4) && shown(5) && !shown(6) && !shown(50));
    QVERIFY(p.qa_browser.report_labels.at(0)->text().contains(QStringLiteral("text 2")));
    QVERIFY(p.qa_browser.report_labels.at(4)->text().contains(QStringLiteral("text 3")));
    QCOMPARE(p.qa_browser.current_handle->name, QStringLiteral("Current version (version 3)"));

    // An empty first version shows nothing; not found says so.
    p.qa_browser.report_labels.at(0)->hide();
    p.data_available_slot(QStringLiteral("report_file"), QStringLiteral("<target>reports</target><folder>questions</folder>"
                                                                        "<found>1</found><version_0></version_0>"));
    // The labels 1, 2, 4 and 5 were shown by the reply before. A new reply has to hide what it
    // does not fill, or the versions of two reports would stand together.
    for (int i = 0; i <= 50; ++i)
        QVERIFY(!shown(i));
    p.data_available_slot(QStringLiteral("report_file"), QStringLiteral("<target>reports</target><folder>questions</folder>"));
    QCOMPARE(p.qa_browser.title->text(), QStringLiteral("The station has no report of this kind yet."));
    QCOMPARE(p.qa_browser.explanation->text(), QString());
}

void test_bw_page_analysis::security_and_database_reports()
{
    fresh_page(ut_super_user);
    // The folder of the reply chooses the view, "security" or "db". The text is read back as plain
    // text, so the tags must have been taken as HTML and not shown.
    page->data_available_slot(QStringLiteral("report_file"),
                              QStringLiteral("<target>reports</target><folder>security</folder><found>1</found>"
                                             "<report><p>Two cancelled</p></report>"));
    QCOMPARE(page->security_browser.report_view->toPlainText(), QStringLiteral("Two cancelled"));
    page->data_available_slot(QStringLiteral("report_file"),
                              QStringLiteral("<target>reports</target><folder>db</folder><found>1</found>"
                                             "<report><p>Ten users</p></report>"));
    QCOMPARE(page->database_browser.report_view->toPlainText(), QStringLiteral("Ten users"));
    // The database view still holds the report above, so the message has to replace it and not be
    // added to it.
    page->data_available_slot(QStringLiteral("report_file"),
                              QStringLiteral("<target>reports</target><folder>db</folder><found>0</found>"));
    QCOMPARE(page->database_browser.report_view->toPlainText(),
             QStringLiteral("The station has no report of this kind yet."));
}

namespace {
// A picture of the given size, as a data: address and as a file.
QString picture_data(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    // A new QImage has no set content, so it is filled before it is saved.
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}
}  // namespace

void test_bw_page_analysis::station_html_loads_no_file_data()
{
    // One row for each place that shows HTML from the station: two of them are labels and two are
    // text views.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("a set's list") << "results" << "_0_2";
    QTest::newRow("a version's analysis") << "questions" << "_e";
    QTest::newRow("security report") << "security" << "_e";
    QTest::newRow("database report") << "db" << "_e";
}

// An image the station names by a file of this computer is not read; one
// carried in the report itself shows.
void test_bw_page_analysis::station_html_loads_no_file()
{
    QFETCH(QString, folder);
    QFETCH(QString, suffix);
    fresh_page(ut_super_user);
    // The row's folder hides the member of that name, so the temporary folder is reached through
    // this->.
    const QString file = this->folder.path() + QStringLiteral("/local.png");
    // The height tells whether a picture was loaded. This one is 400 pixels high and would push
    // any of the views past the limit of 100 used below, while a line of text alone stays under
    // it.
    QImage large(400, 400, QImage::Format_RGB32);
    large.fill(Qt::blue);
    QVERIFY(large.save(file));
    const QString local = QUrl::fromLocalFile(file).toString();

    const auto shown_height = [&](const QString &body) -> int {
        QString reply = QStringLiteral("<target>reports</target><folder>") + folder + QStringLiteral("</folder><suffix>")
                        + suffix + QStringLiteral("</suffix><found>1</found>");
        // The current version is given as 5 and only version_0 has a text, so the text goes to
        // label 1, the one measured below.
        if (folder == QLatin1String("questions"))
            reply += QStringLiteral("<current_version>5</current_version><version_0>") + body
                     + QStringLiteral("</version_0>");
        else
            reply += QStringLiteral("<report>") + body + QStringLiteral("</report>");
        page->data_available_slot(QStringLiteral("report_file"), reply);
        if (folder == QLatin1String("security") || folder == QLatin1String("db")) {
            QTextEdit *view = folder == QLatin1String("db") ? page->database_browser.report_view.data()
                                                            : page->security_browser.report_view.data();
            // The page was never laid out, so the document gets a width here and its height can be
            // reckoned without a window.
            view->document()->setTextWidth(600);
            return int(view->document()->size().height());
        }
        QLabel *label = folder == QLatin1String("questions") ? page->qa_browser.report_labels.at(1).data()
                                                             : page->results_browser.package_0_2.status.data();
        return label->sizeHint().height();
    };
    // The picture in the report itself has to show, or the checks after it would also pass on a
    // view that shows no pictures at all. The file is then named in two ways, as a file: address
    // and as a bare path.
    QVERIFY(shown_height(QStringLiteral("<p>x<img src=\"") + picture_data(150) + QStringLiteral("\"></p>")) >= 150);
    QVERIFY(shown_height(QStringLiteral("<p>x</p>")) < 100);
    QVERIFY(shown_height(QStringLiteral("<p>x<img src=\"") + local + QStringLiteral("\"></p>")) < 100);
    QVERIFY(shown_height(QStringLiteral("<p>x<img src=\"") + file + QStringLiteral("\"></p>")) < 100);
    // Nor a background: no name of the file is left in what is shown.
    shown_height(QStringLiteral("<table><tr><td background=\"") + file + QStringLiteral("\">x</td></tr></table>"));
    // A background does not change the height, so the texts are searched for the file's name.
    // text() of a label gives back what was set, so the name must be gone before the label gets
    // the text. Views the current row did not fill are searched too and simply hold nothing of it.
    QStringList shown = {page->security_browser.report_view->toHtml(), page->database_browser.report_view->toHtml(),
                         page->results_browser.package_0_2.status->text(), page->qa_browser.report_labels.at(1)->text()};
    for (const QString &text : std::as_const(shown))
        QVERIFY2(!text.contains(QStringLiteral("local.png")), qPrintable(QString::number(shown.indexOf(text)) + text));
}

// After log-off, the next user meets an empty page, not the last user's reports.
void test_bw_page_analysis::clear_leaves_nothing_of_the_last_user()
{
    fresh_page(ut_super_user);
    bw_page_analysis &p = *page;
    // Every part of the page is filled first: the summary, the list of one set, the analysis with
    // the current version and one other, and both text views.
    p.results_browser.report_menu->setCurrentIndex(1);
    p.data_available_slot(QStringLiteral("report_file"),
                          QStringLiteral("<target>reports</target><folder>results</folder><suffix>_e</suffix><found>1</found>"
                                         "<name>Maths</name><analysed>3</analysed><results_not_included>1</results_not_included>"));
    p.data_available_slot(QStringLiteral("report_file"),
                          QStringLiteral("<target>reports</target><folder>results</folder><suffix>_0_1</suffix>"
                                         "<found>1</found><report>Ann 40 %</report>"));
    p.data_available_slot(QStringLiteral("report_file"),
                          QStringLiteral("<target>reports</target><folder>questions</folder><found>1</found><name>Maths</name>"
                                         "<explanation>Why</explanation><analysed>3</analysed><current_version>0</current_version>"
                                         "<version_0>Q1 40 %</version_0><version_1>Q1 50 %</version_1>"));
    p.data_available_slot(QStringLiteral("report_file"), QStringLiteral("<target>reports</target><folder>security</folder>"
                                                                        "<found>1</found><report>Two cancelled</report>"));
    p.data_available_slot(QStringLiteral("report_file"), QStringLiteral("<target>reports</target><folder>db</folder>"
                                                                        "<found>1</found><report>Ten users</report>"));
    // Shows that the summary did arrive. Without this, the check for a hidden panel after clear
    // would pass on a page that had shown nothing.
    QVERIFY(!p.results_browser.package_0_0.panel->isHidden());

    p.clear();
    for (QLabel *label : {p.results_browser.title.data(), p.results_browser.analysed_line.data(),
                          p.results_browser.excluded_line.data(), p.results_browser.package_0_1.status.data(),
                          p.qa_browser.title.data(), p.qa_browser.explanation.data(), p.qa_browser.analysed_line.data()})
        QVERIFY2(label->text().isEmpty(), qPrintable(label->text()));
    // Hidden is not enough: a label that kept its text could show the last user's analysis as soon
    // as something shows it again.
    for (const QPointer<QLabel> &label : std::as_const(p.qa_browser.report_labels))
        QVERIFY(label->isHidden() && label->text().isEmpty());
    QVERIFY(p.results_browser.package_0_0.panel->isHidden());
    QCOMPARE(p.security_browser.report_view->toPlainText(), QString());
    QCOMPARE(p.database_browser.report_view->toPlainText(), QString());
    QVERIFY(p.results_browser.content_id.isEmpty());
}

// A content renamed, added or closed at the station shows in the menus; the
// choice made and the report shown stay, and nothing is asked again.
void test_bw_page_analysis::menus_follow_the_content_records()
{
    QTemporaryDir own;
    bw_table table(nullptr, own.path() + QStringLiteral("/content_records"), 100, QStringLiteral("c"), et_plain);
    QVERIFY(!table.amend_record(QStringLiteral("<bwid>c-a</bwid><name>Maths</name><account_id>ac-1</account_id>"
                                               "<status>1</status><c_type>1</c_type>")).isEmpty());
    QVERIFY(!table.amend_record(QStringLiteral("<bwid>c-b</bwid><name>Physics</name><account_id>ac-1</account_id>"
                                               "<status>1</status><c_type>1</c_type>")).isEmpty());
    bw_page_analysis p(nullptr, page_spec);
    QSignalSpy spy(&p, &bw_page_analysis::call_to_connection_signal);
    p.update_db_settings(QString(), QStringLiteral("<account_id>ac-1</account_id>"), ut_super_user, &table);
    QComboBox *menu = p.results_browser.report_menu;
    // The entry is found by its id. It stands at 2 now, after "none" and "Maths".
    menu->setCurrentIndex(menu->findData(QStringLiteral("c-b")));
    p.data_available_slot(QStringLiteral("report_file"),
                          QStringLiteral("<target>reports</target><folder>results</folder><suffix>_e</suffix><found>1</found>"
                                         "<name>Physics</name><analysed>3</analysed>"));
    p.security_browser.report_menu->setCurrentIndex(2);
    // Two requests have gone out so far, one for the results of c-b and one for the security
    // report. The number must be the same at the end, although the menus are filled again in
    // between.
    const int asked = int(spy.count());

    QVERIFY(!table.amend_record(QStringLiteral("<bwid>c-b</bwid><name>Applied physics</name><account_id>ac-1</account_id>"
                                               "<status>1</status><c_type>1</c_type>")).isEmpty());
    QVERIFY(!table.amend_record(QStringLiteral("<bwid>c-c</bwid><name>Chemistry</name><account_id>ac-1</account_id>"
                                               "<status>1</status><c_type>2</c_type>")).isEmpty());
    // The page is told the name of the changed table and the ids of the changed records. It reads
    // the new names from the table it was given at log-on, so the table is amended before this
    // call.
    p.update_data({QStringLiteral("content_records")}, {QStringLiteral("c-b"), QStringLiteral("c-c")});
    // The new name moves c-b from place 2 to place 1. Keeping the index would leave the menu on
    // "Chemistry", so the choice has to be found again by its id. The text of entry 0 is compared
    // with itself and is not under test here.
    QCOMPARE(menu_texts(menu), (QStringList{menu->itemText(0), QStringLiteral("Applied physics"),
                                            QStringLiteral("Chemistry"), QStringLiteral("Maths")}));
    QCOMPARE(menu_texts(p.qa_browser.report_menu), menu_texts(menu));
    QCOMPARE(menu->currentData().toString(), QStringLiteral("c-b"));
    QCOMPARE(p.security_browser.report_menu->currentIndex(), 2);
    // The report on the screen stays as well: filling the menu again must not act like a choice,
    // which would hide the sets and ask once more.
    QVERIFY(!p.results_browser.package_0_0.panel->isHidden());
    QCOMPARE(int(spy.count()), asked);
}

// A font set in pixels has no point size: the title is still larger.
void test_bw_page_analysis::title_grows_from_a_pixel_font()
{
    // QFont gives -1 as the point size of a font set in pixels, so a title size reckoned from
    // points alone would come out wrong. Here the title has to grow from 16 pixels to 21.
    const QFont before = QApplication::font();
    QFont pixels = before;
    pixels.setPixelSize(16);
    QApplication::setFont(pixels);
    bw_page_analysis fresh(nullptr, page_spec);
    // The font belongs to the whole application. It is put back before the first check, because a
    // failed check leaves the test at once and the later tests would run with the changed font.
    QApplication::setFont(before);
    const QFont title = fresh.results_browser.title->font();
    QCOMPARE(title.pixelSize(), 21);
    // QFontInfo tells the size of the font really used, where QFont tells only what was asked for.
    QCOMPARE(QFontInfo(title).pixelSize(), 21);
}

// The class with Q_OBJECT stands in a .cpp file, so the code moc makes for it has to be included
// after it. Without that include the test slots would not be found and the program would not link.
BW_TEST_MAIN(test_bw_page_analysis)
#include "test_bw_page_analysis.moc"

/*
 * Checks the content page one behaviour at a time: finds, rights, edits in the found table, the
 * change queue and its save, new content, station notices and the edit over many records. A test
 * usually builds a page_fixture with its records, logs a user on, drives the page by its controls
 * or straight by its slots, and compares the found table, change_queue, sent and shown. Slots
 * ending in _data supply the rows that QtTest runs the test of the same name with. A change goes
 * from add_change_to_queue through check_for_save into sent; no station answers here, so a test
 * that needs an answer plays it with station_change or data_available_slot.
 */
#include <QCheckBox>
#include <QHeaderView>
#include <QMenu>
#include <QProgressDialog>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include "bw_test_main.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "bw4editor/pages/content/bw_page_content.h"
#include "bw4editor/widgets/bw_action.h"
#include "bw4editor/widgets/bw_refusal.h"
#include "bw_test_rows.h"
#include "bw_test.h"
#include "bw_test_questions.h"
#include "content_page_fixture.h"
#include "../pages_fixture.h"

// The content page on its own, on the shipped texts and the shipped
// personal-database settings, over local tables of the test's own.
class test_bw_page_content : public QObject
{
    Q_OBJECT

private slots:
    void find_and_view_levels_follow_the_user_data();
    void find_and_view_levels_follow_the_user();
    void rows_show_by_kind_data();
    void rows_show_by_kind();
    void found_table_flat_rows_and_rights();
    void header_tick_selects_every_row_it_may();
    void found_table_grouped_by_course();
    void view_buttons_come_with_the_rows_in_sight();
    void an_edit_that_moves_a_row_into_sight_brings_its_view_button_data();
    void an_edit_that_moves_a_row_into_sight_brings_its_view_button();
    void found_rows_sort_stably_with_their_ticks();
    void ticks_stay_with_their_records_when_rows_are_listed_anew_data();
    void ticks_stay_with_their_records_when_rows_are_listed_anew();
    void a_page_closed_while_a_name_is_typed();
    void find_filters_data();
    void find_filters();
    void finds_follow_what_notices_change_data();
    void finds_follow_what_notices_change();
    void any_text_asks_first();
    void account_scoping_compares_whole_ids_data();
    void account_scoping_compares_whole_ids();
    void pick_lists_take_ids_from_the_record();
    void pick_lists_sort_as_the_joined_entries();
    void pick_lists_follow_each_log_on();
    void queue_keeps_one_entry_per_record_and_the_latest_value();
    void the_queue_checks_the_rights_data();
    void the_queue_checks_the_rights();
    void an_exam_setting_refused_leaves_the_editor_data();
    void an_exam_setting_refused_leaves_the_editor();
    void an_exam_setting_changed_under_an_edit_is_told_in_the_author_s_words_data();
    void an_exam_setting_changed_under_an_edit_is_told_in_the_author_s_words();
    void a_screen_made_in_an_exam_left_joins_its_list();
    void a_field_set_back_leaves_the_queue();
    void save_prunes_and_sends_the_exact_message();
    void save_refuses_bad_names_but_sends_the_rest();
    void answering_no_drops_the_changes();
    void an_open_cell_edit_is_saved_by_find_and_view();
    void typed_angle_brackets_are_refused();
    void create_records_per_kind_data();
    void create_records_per_kind();
    void content_ids_are_whole_and_differ();
    void create_is_refused_without_the_right();
    void new_content_feedback_finds_the_new_record_data();
    void new_content_feedback_finds_the_new_record();
    void new_content_feedback_saves_an_open_name_edit_first();
    void new_content_feedback_waits_for_an_open_question();
    void a_notice_under_finds_question_lets_a_publication_go_on();
    void station_changes_reach_cache_table_and_view();
    void a_cell_chosen_on_one_exam_is_not_chosen_on_the_next();
    void levels_are_stored_and_restored();
    void a_view_level_with_no_record_shown_leaves_edits_open_data();
    void a_view_level_with_no_record_shown_leaves_edits_open();
    void pass_categories_are_found_by_the_plus_button_data();
    void pass_categories_are_found_by_the_plus_button();
    void cell_combo_boxes_per_user_data();
    void cell_combo_boxes_per_user();
    void cell_choices_queue_or_refuse_data();
    void cell_choices_queue_or_refuse();
    void cell_slots_check_the_rights_themselves();
    void cell_choices_follow_the_record_when_the_table_sorts_data();
    void cell_choices_follow_the_record_when_the_table_sorts();
    void choices_taken_back_by_no_leave_the_row_as_stored();
    void an_account_id_holding_tags_redirects_nothing();
    void names_typed_in_the_table();
    void a_short_name_is_refused_naming_the_content_data();
    void a_short_name_is_refused_naming_the_content();
    void the_history_names_fields_by_the_pages_captions_data();
    void the_history_names_fields_by_the_pages_captions();
    void the_history_shows_the_changers_id_to_a_super_user_data();
    void the_history_shows_the_changers_id_to_a_super_user();
    void global_edit_asks_and_queues_data();
    void global_edit_asks_and_queues();
};

using namespace content_page;

namespace {

// Builds one record's part of the save message as the page should write it. The number n is the
// entry's place in the message and fills both marks of %1, so entry 0 opens with <content0> and
// closes with </content0>. The list holds the changed tags and the data their values, line ends
// included, because the tests compare the text exactly.
QString change_entry(int n, const QString &bwid, const QString &list, const QString &data)
{
    return QStringLiteral("<content%1><bwid>%2</bwid><change_list>%3</change_list><change_data>%4</change_data>"
                          "</content%1>")
        .arg(n)
        .arg(bwid, list, data);
}

}  // namespace

// The two numbers are the highest levels of detail the user may open in the find and in the view,
// counted from 0. The third find level, which brings the global edit, needs a super user or a
// database manager holding global_edit; the right raises the find's limit from 2 to 3 and leaves
// the view's at 4.
void test_bw_page_content::find_and_view_levels_follow_the_user_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<int>("find_max");
    QTest::addColumn<int>("view_max");
    QTest::newRow("tutor") << int(ut_tutor) << QString() << 1 << 3;
    QTest::newRow("learning manager") << int(ut_learning_manager) << QString() << 1 << 3;
    QTest::newRow("database manager") << int(ut_database_manager) << QString() << 2 << 4;
    QTest::newRow("database manager, global edit") << int(ut_database_manager)
                                                   << QStringLiteral("<global_edit>1</global_edit>") << 3 << 4;
    QTest::newRow("super user") << int(ut_super_user) << QString() << 3 << 4;
}

void test_bw_page_content::find_and_view_levels_follow_the_user()
{
    QFETCH(int, type);
    QFETCH(QString, rights);
    QFETCH(int, find_max);
    QFETCH(int, view_max);
    // A stored find level of 3 comes back as 1 whoever logs on.
    page_fixture fixture({}, {}, QStringLiteral("<content_dl><find_advanced_detail>3</find_advanced_detail>"
                                                "<individual_access_display_level>2</individual_access_display_level>"
                                                "</content_dl>"));
    bw_page_content &page = *fixture.page;
    QCOMPARE(page.find_advanced_detail, 1);
    fixture.log_on(e_user_type(type), user(QStringLiteral("ac-1"), rights));
    QCOMPARE(page.find_max_level, find_max);
    QCOMPARE(page.individual_max_level, view_max);
    // Five clicks are more than any row's maximum. For a super user the level goes from 1 to 3 in
    // two clicks, the button is then disabled, and the other three do nothing, so the end value
    // shows the limit and not the number of clicks.
    for (int i = 0; i < 5; ++i)
        page.find_plus_button->click();
    QCOMPARE(page.find_advanced_detail, find_max);
    QVERIFY(!page.find_plus_button->isEnabled());
    // isHidden is asked because the page itself is not shown here: isVisible would be false for
    // every control inside it, whatever the level. The free-text row comes at level 2, the global
    // edit and the tick column, column 1, at level 3.
    QCOMPARE(page.find_any_text.line_edit->isHidden(), find_max < 2);
    QCOMPARE(page.global_edit_range.combo_box->isHidden(), find_max < 3);
    QCOMPARE(page.found_content_table->isColumnHidden(1), find_max < 3);
    for (int i = 0; i < 5; ++i)
        page.find_minus_button->click();
    QCOMPARE(page.find_advanced_detail, 0);
    QVERIFY(!page.find_minus_button->isEnabled());
    QVERIFY(page.find_account.combo_box->isHidden());
    // The access level of 2 is a super user's alone.
    page.individual_access_show_button_slot(false);
    // The stored text set this level to 2 before anyone logged on, so a result of 1 for the other
    // users shows that the user's limit wins over the stored value.
    page.individual_access_show_button_slot(false);
    QCOMPARE(page.individual_access_display_level, type == ut_super_user ? 2 : 1);
}

// Pairs a row's tag number with a kind of content. As the rows have it, 0 suits a course and an
// exam but no message, 1 a lesson and a message but no course, 2 and 7 let a message through while
// refusing an exam and a course respectively, and 3 refuses a message. A tag of -1 lets an exam
// through.
void test_bw_page_content::rows_show_by_kind_data()
{
    QTest::addColumn<int>("tagged");
    QTest::addColumn<int>("c_type");
    QTest::addColumn<bool>("may_show");
    // The same numbers the records hold in c_type and the rest of the tests use: 0 course, 1 exam,
    // 3 lesson and 4 message, with 2, a survey, left out here.
    const int course = 0, exam = 1, lesson = 3, message = 4;
    QTest::newRow("0 course") << 0 << course << true;
    QTest::newRow("0 exam") << 0 << exam << true;
    QTest::newRow("0 message") << 0 << message << false;
    QTest::newRow("1 course") << 1 << course << false;
    QTest::newRow("1 lesson") << 1 << lesson << true;
    QTest::newRow("1 message") << 1 << message << true;
    QTest::newRow("2 exam") << 2 << exam << false;
    QTest::newRow("2 message") << 2 << message << true;
    QTest::newRow("3 message") << 3 << message << false;
    QTest::newRow("7 course") << 7 << course << false;
    QTest::newRow("7 message") << 7 << message << true;
    QTest::newRow("-1 exam") << -1 << exam << true;
    QTest::newRow("kind 9 reads as an exam") << 1 << 9 << true;
}

// tagged_for_kind is called on the class, so this needs neither a page nor records, and a failure
// can lie only in the rule itself.
void test_bw_page_content::rows_show_by_kind()
{
    QFETCH(int, tagged);
    QFETCH(int, c_type);
    QFETCH(bool, may_show);
    QCOMPARE(bw_page_content::tagged_for_kind(tagged, c_type), may_show);
}

void test_bw_page_content::found_table_flat_rows_and_rights()
{
    // Four records that differ in kind, status and accounts, so one find shows the cells' wordings
    // side by side. The last is written by hand because content always adds a status, and this one
    // must have none: its status cell is expected to be empty rather than to read as inactive.
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("Beta exam"), 1, 1,
                                  QStringLiteral("<account_id><a>ac-1</a></account_id>")),
                          content(QStringLiteral("c-2"), QStringLiteral("Alpha course"), 0, 2,
                                  QStringLiteral("<account_id><a>ac-1</a></account_id>")),
                          content(QStringLiteral("c-3"), QStringLiteral("Gamma survey"), 2, 0,
                                  QStringLiteral("<account_id><a>ac-1</a><a>ac-12</a></account_id>")),
                          QStringLiteral("<bwid>c-4</bwid><name>Delta</name><c_type>4</c_type><account_id></account_id>")});
    fixture.log_on(ut_database_manager);
    bw_page_content &page = *fixture.page;
    QCOMPARE(page.found_number_label->text(), QStringLiteral("Found: 4"));
    // Sorted by name; the kind, the status (none for a record without one) and
    // the account as the texts say.
    QCOMPARE(fixture.column(2), QStringList({"Alpha course", "Beta exam", "Delta", "Gamma survey"}));
    QCOMPARE(fixture.column(3), QStringList({"Course", "Exam", "Message", "Survey"}));
    QCOMPARE(fixture.column(4), QStringList({"Active but closed", "Active", "", "Inactive"}));
    QCOMPARE(fixture.column(5), QStringList({"Main", "Main", "No account", "Several accounts"}));
    for (int row = 0; row < 4; ++row)
        QVERIFY(page.found_content_table->has_row_button(row));
    // A database manager may not change the kind of a course or message, nor
    // an account cell of several accounts.
    QCOMPARE(page.found_content_model->flags(page.found_content_model->index(0, 3)), Qt::ItemFlags());
    QCOMPARE(page.found_content_model->flags(page.found_content_model->index(1, 3)), Qt::ItemFlags(Qt::ItemIsEnabled));
    QCOMPARE(page.found_content_model->flags(page.found_content_model->index(3, 5)), Qt::ItemFlags());
    QCOMPARE(page.found_content_model->flags(page.found_content_model->index(2, 5)), Qt::ItemFlags(Qt::ItemIsEnabled));

    // A learning manager edits only the rows of his own account alone.
    fixture.log_on(ut_learning_manager);
    QCOMPARE(fixture.column(2), QStringList({"Alpha course", "Beta exam", "Gamma survey"}));
    QVERIFY(page.found_content_model->flags(page.found_content_model->index(1, 2)) & Qt::ItemIsEditable);
    QCOMPARE(page.found_content_model->flags(page.found_content_model->index(2, 2)), Qt::ItemFlags());
    // A view button shows its record.
    QVERIFY(bw_test::click_row_button(page.found_content_table, 1, 6));
    QCOMPARE(page.shown_record_title->text(), QStringLiteral("Beta exam"));
    QCOMPARE(page.content_tabs->currentIndex(), 1);
}

// The header's tick on a table already sorted away from the found order:
// every row the user may change ticked, the rest not, each tick staying with
// its record, then all cleared; the table ends sorted by name. A learning
// manager may not change a record shared with another account.
void test_bw_page_content::header_tick_selects_every_row_it_may()
{
    QStringList records;
    // The names run backwards against the ids: n of 0 gives "Name L" and n of 11 gives "Name A".
    // Sorting by name therefore differs from sorting by id. Records 0, 3, 6 and 9 are shared with
    // ac-12, which leaves eight the learning manager may change.
    for (int n = 0; n < 12; ++n)
        records << content(QStringLiteral("c-%1").arg(n), QStringLiteral("Name %1").arg(char('L' - n)), 1, 1,
                           n % 3 == 0 ? QStringLiteral("<account_id><a>ac-1</a><a>ac-12</a></account_id>")
                                      : QStringLiteral("<account_id><a>ac-1</a></account_id>"));
    page_fixture fixture(records);
    fixture.log_on(ut_learning_manager);
    bw_page_content &page = *fixture.page;
    bw_table_view *table = page.found_content_table;
    bw_content_found_model *model = page.found_content_model;
    table->sortByColumn(0, Qt::DescendingOrder);
    // Pairs a row's id with its tick, as in "c-4+" or "c-3-", and sorts the pairs. The comparison
    // then says which records are ticked without depending on where the rows stand, which is
    // checked separately by the names.
    const auto ticks = [&] {
        QStringList seen;
        for (int row = 0; row < table->rowCount(); ++row)
            seen << model->text(row, 0) + (model->tick(row) == Qt::Checked ? "+" : "-");
        seen.sort();
        return seen;
    };
    QStringList all;
    for (int n = 0; n < 12; ++n)
        all << QStringLiteral("c-%1").arg(n) + (n % 3 == 0 ? "-" : "+");
    all.sort();
    // The header's signal is emitted directly, with 1 for the tick column, as a click on that
    // heading would. The expected list holds "+" for the eight records not divisible by three and
    // "-" for the other four.
    emit table->horizontalHeader()->sectionClicked(1);
    QCOMPARE(ticks(), all);
    QStringList names = fixture.column(2);
    QCOMPARE(names.first(), QStringLiteral("Name A"));
    // "Name A" belongs to c-11, so the id in the top row proves that whole rows moved in the sort
    // and not just their names.
    QCOMPARE(model->text(0, 0), QStringLiteral("c-11"));
    std::sort(names.begin(), names.end());
    QCOMPARE(fixture.column(2), names);
    emit table->horizontalHeader()->sectionClicked(1);
    QCOMPARE(ticks().join(QString()).count(QLatin1Char('+')), 0);
}

void test_bw_page_content::found_table_grouped_by_course()
{
    // The links overlap on purpose. c-1 is linked by two courses, c-55 by one, and c-5 by the
    // inactive course alone, so c-5 has to end under the heading for records not in a course. The
    // id c-5 also begins c-55, so a comparison by part of an id would put the lesson under "A
    // course".
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("Zed exam"), 1, 1),
                          content(QStringLiteral("c-2"), QStringLiteral("B course"), 0, 1,
                                  QStringLiteral("<linked_content><c>c-1</c><c>c-3</c></linked_content>")),
                          content(QStringLiteral("c-3"), QStringLiteral("Abel survey"), 2, 1),
                          content(QStringLiteral("c-4"), QStringLiteral("A course"), 0, 1,
                                  QStringLiteral("<linked_content><c>c-1</c><c>c-55</c></linked_content>")),
                          content(QStringLiteral("c-5"), QStringLiteral("Loose lesson"), 3, 1),
                          content(QStringLiteral("c-55"), QStringLiteral("Old exam"), 1, 0),
                          content(QStringLiteral("c-6"), QStringLiteral("Closed course"), 0, 0,
                                  QStringLiteral("<linked_content><c>c-5</c></linked_content>"))});
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    page.find_sort_by_course.check_box->setChecked(true);
    // Courses by name, each with its members by name; a record held by two
    // courses twice; an inactive course groups nothing; "c-5" is no part of "c-55".
    QCOMPARE(fixture.column(2), QStringList({"A course", "Old exam", "Zed exam", "B course", "Abel survey",
                                             "Zed exam", "Not in a course", "Loose lesson"}));
    // Eight rows stand in the table, but the heading "Not in a course" in row 6 is no record, so
    // found_bwids holds seven ids. From there on the table's row and the found position differ by
    // one: row 7 is position 6.
    QCOMPARE(page.found_bwids.size(), 7);
    QVERIFY(!page.found_content_table->has_row_button(6));
    QVERIFY(bw_test::click_row_button(page.found_content_table, 7, 6));
    QCOMPARE(page.found_position, 6);
    QCOMPARE(page.shown_record_title->text(), QStringLiteral("Loose lesson"));
    // Next wraps to the first row's record.
    page.next_button->click();
    // Position 6 is the last of seven, so the next one is 0, and the previous of 0 is 6 again. The
    // record reached is checked by its title, because one record can stand at two positions when
    // two courses link it.
    QCOMPARE(page.found_position, 0);
    QCOMPARE(page.shown_record_title->text(), QStringLiteral("A course"));
    page.previous_button->click();
    QCOMPARE(page.shown_record_title->text(), QStringLiteral("Loose lesson"));
    // The flat view again: one row per found record.
    page.find_sort_by_course.check_box->setChecked(false);
    // Flat, there is a row for each of the seven records, the inactive course among them, which
    // the grouped view did not list. found_bwids is used by the grouped view alone and has to be
    // empty again here.
    QCOMPARE(page.found_content_table->rowCount(), 7);
    QVERIFY(page.found_bwids.isEmpty());
}

// Four hundred found rows: their view buttons are painted, no widget made
// for any, each showing the record its row shows then; the keyboard
// reaches them.
void test_bw_page_content::view_buttons_come_with_the_rows_in_sight()
{
    QStringList many;
    // The numbers are padded to three digits so that text order and number order agree: "Exam 010"
    // stands before "Exam 100", and the last row by name is Exam 399.
    for (int i = 0; i < 400; ++i)
        many << content(QStringLiteral("c-%1").arg(i, 3, 10, QLatin1Char('0')),
                        QStringLiteral("Exam %1").arg(i, 3, 10, QLatin1Char('0')), 1, 1);
    page_fixture fixture(many);
    // This test measures painting and scrolling, so the page must be on screen. The scroll bar
    // gets its range once the window is exposed and laid out, which is what the two waits below
    // are for.
    fixture.page->show();
    fixture.log_on(ut_super_user);
    bw_table_view *table = fixture.page->found_content_table;
    QCOMPARE(table->rowCount(), 400);
    // Every row's button is painted, none made: scrolled through page by
    // page, the table holds no widget of its rows.
    QScrollBar *bar = table->verticalScrollBar();
    QVERIFY(QTest::qWaitForWindowExposed(fixture.page.get(), bw_test::wait_ms));
    QTRY_VERIFY(bar->maximum() > 0);
    // Scrolls a page at a time and repaints at once, so rows in between really are drawn. The
    // count of 400 steps, one per row, ends the loop should the bar stop moving short of its
    // maximum.
    for (int step = 0; step < 400 && bar->value() < bar->maximum(); ++step) {
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        table->viewport()->repaint();
    }
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(table->viewport()->rect().intersects(table->visualRect(table->model()->index(399, 6))));
    // Looks for child widgets after the whole table has been drawn once, when a table that made
    // buttons as rows came into sight would have left some behind.
    QVERIFY(table->viewport()->findChildren<QWidget *>().isEmpty());
    QVERIFY(bw_test::click_row_button(table, 399, 6));
    QCOMPARE(fixture.page->shown_record_title->text(), QStringLiteral("Exam 399"));
    // Sorted the other way, the row now on top shows its own record.
    fixture.page->content_tabs->setCurrentIndex(0);
    table->scrollToTop();
    table->sortByColumn(2, Qt::DescendingOrder);
    QVERIFY(bw_test::click_row_button(table, 0, 6));
    QCOMPARE(fixture.page->shown_record_title->text(), QStringLiteral("Exam 399"));
    // The keys reach a button, named as its column is, and a Space or
    // Return on it shows its row's record.
    QCOMPARE(table->model()->index(5, 6).data(Qt::AccessibleTextRole).toString(),
             table->model()->headerData(6, Qt::Horizontal).toString());
    for (const int key : {int(Qt::Key_Space), int(Qt::Key_Return)}) {
        fixture.page->content_tabs->setCurrentIndex(0);
        table->setFocus(Qt::TabFocusReason);
        table->setCurrentCell(5, 2);
        // Starts in the name column, 2, and steps right until column 6 is current; four steps
        // would do, and seven is just a bound. In the descending order set above, row 5 holds 399
        // less 5, which is the Exam 394 expected below.
        for (int step = 0; step < 7 && table->currentIndex().column() != 6; ++step)
            QTest::keyClick(table, Qt::Key_Right);
        QCOMPARE(table->currentIndex().column(), 6);
        QTest::keyClick(table, Qt::Key(key));
        QCOMPARE(fixture.page->content_tabs->currentIndex(), 1);
        QCOMPARE(fixture.page->shown_record_title->text(), QStringLiteral("Exam 394"));
    }
}

// An invalid QVariant stands for a filter left alone. The typed "  END   of " has to be trimmed,
// reduced to single spaces and compared without case, giving "end of"; that is in "The End of
// term" but not in "The End  of week", whose stored name keeps its two spaces. The account rows
// tell ac-1 from ac-12, which begins with it.
void test_bw_page_content::find_filters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("kind");
    QTest::addColumn<QVariant>("status");
    QTest::addColumn<QVariant>("availability");
    QTest::addColumn<QVariant>("account");
    QTest::addColumn<QStringList>("found");
    const QVariant any;
    QTest::newRow("everything") << QString() << any << any << any << any
                                << QStringList({"c-1", "c-2", "c-3", "c-4"});
    QTest::newRow("name, spaced and capitalised") << QStringLiteral("  END   of ") << any << any << any << any
                                                  << QStringList({"c-1"});
    QTest::newRow("kind survey") << QString() << QVariant(QStringLiteral("2")) << any << any << any
                                 << QStringList({"c-3"});
    QTest::newRow("deleted") << QString() << any << QVariant(QStringLiteral("-1")) << any << any
                             << QStringList({"c-4"});
    QTest::newRow("tutors by user group") << QString() << any << any << QVariant(QStringLiteral("5")) << any
                                          << QStringList({"c-2"});
    QTest::newRow("account among others") << QString() << any << any << any << QVariant(QStringLiteral("ac-1"))
                                          << QStringList({"c-1", "c-2"});
    QTest::newRow("account is a whole id") << QString() << any << any << any << QVariant(QStringLiteral("ac-12"))
                                           << QStringList({"c-2", "c-3"});
}

void test_bw_page_content::find_filters()
{
    QFETCH(QString, name);
    QFETCH(QVariant, kind);
    QFETCH(QVariant, status);
    QFETCH(QVariant, availability);
    QFETCH(QVariant, account);
    QFETCH(QStringList, found);
    // Between them the records cover what the rows ask for: three kinds, four statuses, one with a
    // tutor access rule, one with two accounts and one with none. c-2 lists ac-12 before ac-1, so
    // the account filter cannot rely on the first account.
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("The End of term"), 1, 1,
                                  QStringLiteral("<account_id><a>ac-1</a></account_id>")),
                          content(QStringLiteral("c-2"), QStringLiteral("Week one"), 1, 2,
                                  QStringLiteral("<account_id><a>ac-12</a><a>ac-1</a></account_id>"
                                                 "<tutor_access><available>see_usergroup_membership</available>"
                                                 "</tutor_access>")),
                          content(QStringLiteral("c-3"), QStringLiteral("The End  of week"), 2, 0,
                                  QStringLiteral("<account_id><a>ac-12</a></account_id>")),
                          content(QStringLiteral("c-4"), QStringLiteral("Gone"), 3, -1)});
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    // One step out from the level the page starts with, to the level at which the further filter
    // rows are in use.
    page.find_plus_button->click();
    page.find_name.line_edit->setText(name);
    fixture.select(page.find_type, kind);
    fixture.select(page.find_status, status);
    // The availability list has an entry of its own for no filter, with the data "0", so a row
    // that leaves it alone chooses that entry. For the account, no filter is a box with nothing
    // chosen, set a few lines below.
    fixture.select(page.find_availability, availability.isValid() ? availability : QVariant(QStringLiteral("0")));
    fixture.select(page.find_account, account);
    if (!account.isValid())
        page.find_account.combo_box->setCurrentIndex(-1);
    page.find_content_slot();
    QCOMPARE(fixture.found_ids(), found);
    QCOMPARE(page.found_number_label->text(), QStringLiteral("Found: ") + QString::number(found.size()));
}

// Rows give the notices to play, the name then typed into the find, and the ids and names expected
// in table order. A tutor of ac-1 does not see c-4, which belongs to ac-12, so the tutor rows
// start from three records and the super user rows from four.
void test_bw_page_content::finds_follow_what_notices_change_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("notices");  // of content records, in turn
    QTest::addColumn<QString>("name");         // typed into the find
    QTest::addColumn<QStringList>("rows");     // the found rows' ids, in the table's order
    QTest::addColumn<QStringList>("names");    // the names they show
    // Writes a notice that changes one tag of c-1. For "name" and "Zebra" it lists the tag name in
    // tags_changed and carries <name>Zebra</name> in data_changed.
    const auto notice = [](const QString &tag, const QString &value) {
        return QStringLiteral("<bwid>c-1</bwid><tags_changed><tag>%1</tag></tags_changed>"
                              "<data_changed><%1>%2</%1></data_changed>")
            .arg(tag, value);
    };
    const QString renamed = notice(QStringLiteral("name"), QStringLiteral("Zebra"));
    const QString away = notice(QStringLiteral("account_id"), QStringLiteral("<a>ac-12</a>"));
    const QString back = notice(QStringLiteral("account_id"), QStringLiteral("<a>ac-1</a>"));
    const int super_user = ut_super_user;
    const int tutor = ut_tutor;
    // The order goes by character code and not by a language's alphabet: names starting with Ä and
    // É come after those in plain letters, and Ä before É.
    QTest::newRow("all, in the order of the names") << super_user << QStringList() << QString()
                                                   << QStringList({"c-3", "c-1", "c-2", "c-4"})
                                                   << QStringList({"Alpha", "One", "Äpfel und Birnen", "Éclair"});
    QTest::newRow("letters beyond ASCII, in either case")
        << super_user << QStringList() << QStringLiteral("ÄPFEL") << QStringList({"c-2"})
        << QStringList({"Äpfel und Birnen"});
    QTest::newRow("renamed after a find by name") << super_user << QStringList{renamed} << QStringLiteral("zeb")
                                                  << QStringList({"c-1"}) << QStringList({"Zebra"});
    QTest::newRow("the name a rename left") << super_user << QStringList{renamed} << QStringLiteral("one")
                                            << QStringList() << QStringList();
    QTest::newRow("renamed into letters beyond ASCII")
        << super_user << QStringList{notice(QStringLiteral("name"), QStringLiteral("Œuvre"))}
        << QStringLiteral("œuv") << QStringList({"c-1"}) << QStringList({"Œuvre"});
    QTest::newRow("gone out of the scope") << tutor << QStringList{away} << QString()
                                           << QStringList({"c-3", "c-2"})
                                           << QStringList({"Alpha", "Äpfel und Birnen"});
    QTest::newRow("gone out of the scope and back") << tutor << QStringList{away, back} << QStringLiteral("one")
                                                    << QStringList({"c-1"}) << QStringList({"One"});
    // The name changes while the tutor cannot see the record. When the third notice brings it back
    // into his account, it must come with the new name, so nothing remembered from before it left
    // may be used.
    QTest::newRow("renamed while out of the scope")
        << tutor << QStringList{away, notice(QStringLiteral("name"), QStringLiteral("Moved")), back}
        << QStringLiteral("mov") << QStringList({"c-1"}) << QStringList({"Moved"});
}

// The finds by name read lower-case names made at the first of them: a
// rename, a record gone and come again, and names beyond ASCII are found as
// the records now hold them, and so are the names the check that a name is
// free compares.
void test_bw_page_content::finds_follow_what_notices_change()
{
    QFETCH(int, type);
    QFETCH(QStringList, notices);
    QFETCH(QString, name);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, names);
    const QString main = QStringLiteral("<account_id><a>ac-1</a></account_id>");
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1, main),
                          content(QStringLiteral("c-2"), QStringLiteral("Äpfel und Birnen"), 1, 1, main),
                          content(QStringLiteral("c-3"), QStringLiteral("Alpha"), 1, 1, main),
                          content(QStringLiteral("c-4"), QStringLiteral("Éclair"), 1, 1,
                                  QStringLiteral("<account_id><a>ac-12</a></account_id>"))});
    const int seen = type == ut_super_user ? 4 : 3;
    fixture.log_on(e_user_type(type));
    bw_page_content &page = *fixture.page;
    // This first find comes before the notices so that the lower-case names already exist when the
    // records change. Without it they would be made fresh by the later find, and one left out of
    // date would go unnoticed.
    page.find_name.line_edit->setText(QStringLiteral("One"));
    page.find_content_slot();
    QCOMPARE(fixture.column(0), QStringList({"c-1"}));
    for (const QString &change : std::as_const(notices))
        fixture.station_change({QStringLiteral("content_records")}, {change});
    page.find_name.line_edit->setText(name);
    page.find_content_slot();
    QCOMPARE(fixture.column(0), rows);
    QCOMPARE(fixture.column(2), names);
    // Asked in capitals, the check for a free name has to recognise each name shown, those with
    // letters beyond ASCII included. In the row that finds nothing, the name c-1 had before its
    // rename must be free again.
    for (const QString &shown : std::as_const(names))
        QVERIFY(page.name_known(shown.toUpper(), QString()));
    if (rows.isEmpty())
        QVERIFY(!page.name_known(name, QString()));
    // Just one row ends with a record out of sight: the tutor whose single notice moves c-1 to
    // ac-12, leaving two of three. With two or three notices the last brings c-1 back, and a super
    // user's count does not change.
    QCOMPARE(page.content_list.size(), notices.size() == 1 && type == ut_tutor ? seen - 1 : seen);
}

void test_bw_page_content::any_text_asks_first()
{
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1,
                                  QStringLiteral("<notes>Holiday</notes>")),
                          content(QStringLiteral("c-2"), QStringLiteral("Two"), 1, 1)});
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    // The spaces around the word have to be dropped, since the notes hold "Holiday" without them.
    // A search through whole records is put to the user first; with Yes it narrows the find to
    // c-1.
    page.find_any_text.line_edit->setText(QStringLiteral(" Holiday "));
    {
        bw_test::question_answerer answers(QMessageBox::Yes);
        page.find_content_slot();
        QCOMPARE(answers.asked.size(), 1);
        QCOMPARE(answers.asked.first().title, QStringLiteral("Brenwick Editor"));
    }
    QCOMPARE(fixture.found_ids(), QStringList({"c-1"}));
    // With No the find still runs, but without the text, so both records are listed although the
    // word is still in the field. The first answerer has gone with its block, so this one alone
    // answers.
    bw_test::question_answerer answers(QMessageBox::No);
    page.find_content_slot();
    QCOMPARE(fixture.found_ids(), QStringList({"c-1", "c-2"}));
}

// Run as a tutor, whose own account decides what he sees. ac-1 begins ac-12, so a comparison by
// part of the text would show c-2 to the user of ac-1. A record for any_account is seen in all
// three rows, even by a user without an account, while c-5, which has no account, is seen in none.
void test_bw_page_content::account_scoping_compares_whole_ids_data()
{
    QTest::addColumn<QString>("own_account");
    QTest::addColumn<QStringList>("seen");
    QTest::addColumn<QStringList>("account_menu");
    QTest::newRow("own account") << QStringLiteral("ac-1") << QStringList({"c-1", "c-3", "c-4"})
                                 << QStringList({"Any account", "Main"});
    QTest::newRow("longer id") << QStringLiteral("ac-12") << QStringList({"c-2", "c-3", "c-4"})
                               << QStringList({"Any account", "Twelve"});
    QTest::newRow("no own account") << QString() << QStringList({"c-3"}) << QStringList({"Any account"});
}

void test_bw_page_content::account_scoping_compares_whole_ids()
{
    QFETCH(QString, own_account);
    QFETCH(QStringList, seen);
    QFETCH(QStringList, account_menu);
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("Mine"), 1, 1,
                                  QStringLiteral("<account_id><a>ac-1</a></account_id>")),
                          content(QStringLiteral("c-2"), QStringLiteral("Twelve's"), 1, 1,
                                  QStringLiteral("<account_id><a>ac-12</a></account_id>")),
                          content(QStringLiteral("c-3"), QStringLiteral("Everyone's"), 1, 1,
                                  QStringLiteral("<account_id><a>any_account</a></account_id>")),
                          content(QStringLiteral("c-4"), QStringLiteral("Shared"), 1, 1,
                                  QStringLiteral("<account_id><a>ac-1</a><a>ac-12</a></account_id>")),
                          content(QStringLiteral("c-5"), QStringLiteral("Nobody's"), 1, 1)});
    fixture.log_on(ut_tutor, user(own_account));
    QStringList ids;
    // Reads content_list and not the table: records outside the user's accounts must not be held
    // by the page at all, rather than just be hidden from the find.
    for (const s_content_record_details &record : std::as_const(fixture.page->content_list))
        ids << record.bwid;
    QCOMPARE(ids, seen);
    QStringList menu;
    for (int i = 0; i < fixture.page->find_account.combo_box->count(); ++i)
        menu << fixture.page->find_account.combo_box->itemText(i);
    QCOMPARE(menu, account_menu);
}

void test_bw_page_content::pick_lists_take_ids_from_the_record()
{
    // The name of c-1 holds a complete bwid element naming c-2. Were the id read back from the
    // joined text of name and id, that row would carry c-2's id. The other records show what the
    // lists leave out: c-4 is a course, and c-3 is active but closed.
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("<bwid>c-2</bwid>Trap"), 1, 1),
                          content(QStringLiteral("c-2"), QStringLiteral("Honest"), 1, 1),
                          content(QStringLiteral("c-3"), QStringLiteral("Closed"), 2, 2),
                          content(QStringLiteral("c-4"), QStringLiteral("A course"), 0, 1)});
    fixture.log_on(ut_super_user);
    // The lists are filled for the first record shown.
    fixture.show(QStringLiteral("c-4"));
    QTableWidget *course_list = fixture.page->individual_course_content_box.check_list;
    QTableWidget *role_list = fixture.page->individual_ca_content_box[1].check_list;
    // The course list takes exams and the like whatever their status, three here, but no course.
    // The role lists take only those with status 1, so c-3 is missing and two remain. Column 0
    // holds the id and column 1 the name.
    QCOMPARE(course_list->rowCount(), 3);
    QCOMPARE(role_list->rowCount(), 2);
    // Ordered by the entry text ("<" before capitals), each row with its own id.
    QCOMPARE(course_list->item(0, 0)->text(), QStringLiteral("c-1"));
    QCOMPARE(course_list->item(0, 1)->text(), QStringLiteral("<bwid>c-2</bwid>Trap"));
    QCOMPARE(course_list->item(1, 1)->text(), QStringLiteral("Closed"));
    QCOMPARE(course_list->item(2, 0)->text(), QStringLiteral("c-2"));
    QCOMPARE(role_list->item(0, 0)->text(), QStringLiteral("c-1"));
    QCOMPARE(role_list->item(1, 0)->text(), QStringLiteral("c-2"));
}

// A name or id that begins another sorts by what follows it in the joined
// entry ("<" of the closing tag), not as the shorter text first.
void test_bw_page_content::pick_lists_sort_as_the_joined_entries()
{
    const struct
    {
        const char *bwid;
        const char *name;
        // Traced by the joined text: "Ab c" comes before "Ab" because a space sorts before the "<"
        // that ends the name, and "Ab=" comes after it because "=" sorts behind "<". Among the
        // twins c-50 precedes c-5, as "0" sorts before "<". The whole order is c-8, c-7, c-9,
        // c-50, c-5, c-6.
        int status;
    } records[] = {{"c-5", "Twin", 1},  {"c-50", "Twin", 1}, {"c-7", "Ab", 1},
                   {"c-8", "Ab c", 0},  {"c-9", "Ab=", 1},   {"c-6", "Twin", 2}};
    QStringList texts, all, active;
    for (const auto &record : records) {
        texts << content(QLatin1String(record.bwid), QLatin1String(record.name), 1, record.status);
        const QString entry = QStringLiteral("<name>%1</name><bwid>%2</bwid>").arg(QLatin1String(record.name),
                                                                                    QLatin1String(record.bwid));
        all << entry;
        if (record.status == 1)
            active << entry;
    }
    // The expected order is not written out but sorted from the joined entries themselves, so the
    // test states the rule and the page may reach the same order in any way it likes. The active
    // list is the same without c-8, status 0, and c-6, status 2.
    std::sort(all.begin(), all.end());
    std::sort(active.begin(), active.end());
    page_fixture fixture(texts);
    fixture.log_on(ut_super_user);
    fixture.show(QStringLiteral("c-5"));
    const auto ids = [](const QTableWidget *list) {
        QStringList listed;
        for (int row = 0; row < list->rowCount(); ++row)
            listed << QStringLiteral("<bwid>%1</bwid>").arg(list->item(row, 0)->text());
        return listed;
    };
    // Cuts an entry down to its bwid element, so that it compares with what ids reads from a list.
    // The names need no comparing: the ids differ, and their order settles the rest.
    const auto expected = [](const QStringList &entries) {
        QStringList listed;
        for (const QString &entry : entries)
            listed << entry.mid(entry.indexOf(QStringLiteral("<bwid>")));
        return listed;
    };
    QCOMPARE(ids(fixture.page->individual_course_content_box.check_list), expected(all));
    for (int role = 0; role < 3; ++role)
        QCOMPARE(ids(fixture.page->individual_ca_content_box[role].check_list), expected(active));
}

// A log-on reads the records afresh: the lists of a record shown after it
// hold what that log-on read, not what an earlier one had filled them with.
void test_bw_page_content::pick_lists_follow_each_log_on()
{
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1)});
    fixture.log_on(ut_super_user);
    fixture.show(QStringLiteral("c-1"));
    QCOMPARE(fixture.page->individual_course_content_box.check_list->rowCount(), 1);
    // Put straight into the table with no notice to the page, so the second log-on is the only way
    // it can learn of c-2. The record is an active survey, which belongs in the course list as
    // well as in the role lists.
    fixture.records->amend_record(content(QStringLiteral("c-2"), QStringLiteral("Two"), 2, 1));
    fixture.log_on(ut_super_user);
    fixture.show(QStringLiteral("c-1"));
    for (const bw_widget *box : {&fixture.page->individual_course_content_box,
                                 &fixture.page->individual_ca_content_box[0]}) {
        QCOMPARE(box->check_list->rowCount(), 2);
        QCOMPARE(box->check_list->item(1, 0)->text(), QStringLiteral("c-2"));
    }
}

void test_bw_page_content::queue_keeps_one_entry_per_record_and_the_latest_value()
{
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1),
                          content(QStringLiteral("c-2"), QStringLiteral("Two"), 1, 1)});
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    // Four calls leave two entries. The second status of c-1 replaces the first within the entry
    // made for it, so c-1 stays ahead of c-2 and its change_list still names the tag once; the
    // call for c-9 is dropped.
    page.add_change_to_queue(QStringLiteral("c-1"), QStringLiteral("status"), QStringLiteral("0"));
    page.add_change_to_queue(QStringLiteral("c-2"), QStringLiteral("name"), QStringLiteral("Far"));
    // A record the page does not hold has nothing the rights can be read from.
    page.add_change_to_queue(QStringLiteral("c-9"), QStringLiteral("name"), QStringLiteral("Far"));
    page.add_change_to_queue(QStringLiteral("c-1"), QStringLiteral("status"), QStringLiteral("2"));
    QCOMPARE(page.change_queue.size(), 2);
    QCOMPARE(page.change_queue.last().bwid, QStringLiteral("c-2"));
    QCOMPARE(page.change_queue.first().change_list, QStringLiteral("<tag>status</tag>"));
    QCOMPARE(page.change_queue.first().change_data.get_string(QStringLiteral("status")), QStringLiteral("2"));
    // Made read-only by the station, the page drops what waited and takes nothing more.
    pages_fixture::read_only_notice(page.own_rights, true);
    QVERIFY(page.change_queue.isEmpty());
    page.add_change_to_queue(QStringLiteral("c-1"), QStringLiteral("name"), QStringLiteral("X"));
    QVERIFY(page.change_queue.isEmpty());
}

// Seeing a record does not give the right to change it: the tutor sees c-2 and c-3, but may change
// just the record that is his account's alone. cannot_edit_content stops a database manager and
// not a super user, while read_only stops the super user as well.
void test_bw_page_content::the_queue_checks_the_rights_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("record");
    QTest::addColumn<bool>("queued");
    QTest::newRow("tutor, own account") << int(ut_tutor) << QString() << QStringLiteral("c-1") << true;
    QTest::newRow("tutor, shared record") << int(ut_tutor) << QString() << QStringLiteral("c-2") << false;
    QTest::newRow("tutor, any account") << int(ut_tutor) << QString() << QStringLiteral("c-3") << false;
    QTest::newRow("database manager, shared") << int(ut_database_manager) << QString() << QStringLiteral("c-2") << true;
    QTest::newRow("database manager, cannot edit") << int(ut_database_manager)
                                                   << QStringLiteral("<cannot_edit_content>1</cannot_edit_content>")
                                                   << QStringLiteral("c-1") << false;
    QTest::newRow("super user, cannot edit") << int(ut_super_user)
                                             << QStringLiteral("<cannot_edit_content>1</cannot_edit_content>")
                                             << QStringLiteral("c-2") << true;
    QTest::newRow("read only") << int(ut_super_user) << QStringLiteral("<read_only>1</read_only>")
                               << QStringLiteral("c-1") << false;
}

void test_bw_page_content::the_queue_checks_the_rights()
{
    QFETCH(int, type);
    QFETCH(QString, rights);
    QFETCH(QString, record);
    QFETCH(bool, queued);
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("Own"), 1, 1,
                                  QStringLiteral("<account_id><a>ac-1</a></account_id>")),
                          content(QStringLiteral("c-2"), QStringLiteral("Shared"), 1, 1,
                                  QStringLiteral("<account_id><a>ac-1</a><a>ac-12</a></account_id>")),
                          content(QStringLiteral("c-3"), QStringLiteral("Everyone's"), 1, 1,
                                  QStringLiteral("<account_id><a>any_account</a></account_id>"))});
    fixture.log_on(e_user_type(type), user(QStringLiteral("ac-1"), rights));
    bw_page_content &page = *fixture.page;
    // Straight into the slots, past the controls the lock disables.
    page.view_button_slot(record);
    // The sort order goes by the record shown and the status by the id passed in, so the two ways
    // into the queue are tried on the same record. In a refused row neither may leave anything
    // behind, and a single accepted one would fail the test.
    page.ic_sort_order_slot(77);
    page.add_change_to_queue(record, QStringLiteral("status"), QStringLiteral("0"));
    QCOMPARE(!page.change_queue.isEmpty(), queued);
    // Saves without asking, to show that a refused change does not reach the station and that an
    // accepted one does.
    page.check_for_save(false);
    QCOMPARE(!fixture.sent.isEmpty(), queued);
}

// The three rows differ in when the right is lost: not at all, before the click or after it. In
// the last row the click is accepted and queued first, and the loss has to take it back.
void test_bw_page_content::an_exam_setting_refused_leaves_the_editor_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("queued");
    QTest::newRow("nothing changes") << "" << true;
    QTest::newRow("the record shared with another account before the edit") << "shared" << false;
    QTest::newRow("the user made read-only after the edit") << "read-only" << false;
}

// An exam setting the rights check refuses, or no longer allows, is not kept
// by the exam editor either: its settings show what the save sends.
void test_bw_page_content::an_exam_setting_refused_leaves_the_editor()
{
    QFETCH(QString, change);
    QFETCH(bool, queued);
    const QString mark = QStringLiteral("options_and_buttons.mark_button");
    // The mark button is stored as 0, so that a refused tick has a definite value to go back to,
    // both in the editor's copy of the record and in its check box.
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("Own"), 1, 1,
                                  QStringLiteral("<account_id><a>ac-1</a></account_id><options_and_buttons>"
                                                 "<mark_button>0</mark_button></options_and_buttons>"))});
    fixture.log_on(ut_tutor);
    bw_page_content &page = *fixture.page;
    bw_edit *editor = fixture.open_editor(QStringLiteral("c-1"));
    QVERIFY(editor);
    QCheckBox *box = editor->control_mark_button_row.check_box;
    QVERIFY(box && box->isEnabled());
    QVERIFY(!box->isChecked());
    // The table's copy changes before the page hears of it.
    if (change == QLatin1String("shared")) {
        // Writes the second account straight into the table, with no notice. The page still shows
        // the exam as the tutor's own and leaves the box enabled, so a refusal must come from a
        // check against the stored record at the moment of the change.
        bw_string stored = page.current_record(QStringLiteral("c-1"));
        stored.set(QStringLiteral("account_id"), QStringLiteral("<a>ac-1</a><a>ac-12</a>"));
        fixture.records->amend_record(stored.text);
    }
    box->click();
    if (change == QLatin1String("read-only"))
        pages_fixture::read_only_notice(page.own_rights, true);
    // The editor keeps a copy of the record, and that copy has to be right at once. The check box
    // may follow a little later, so it is compared with QTRY_COMPARE, which runs the event loop
    // until the values agree or the time is up.
    QCOMPARE(editor->content_record.get_string(mark), queued ? QStringLiteral("1") : QStringLiteral("0"));
    QTRY_COMPARE(box->isChecked(), queued);
    page.check_for_save(false);
    QCOMPARE(fixture.sent.join(QString()).contains(QStringLiteral("<mark_button>1</mark_button>")), queued);
}

void test_bw_page_content::an_exam_setting_changed_under_an_edit_is_told_in_the_author_s_words_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("stored");   // the record's value when the author edits it; null: none
    QTest::addColumn<QString>("station");  // another editor's value, heard while the edit waits
    QTest::addColumn<QString>("field");    // how the author reads the field
    QTest::addColumn<QString>("theirs");   // and the station's value
    QTest::addColumn<QString>("yours");    // and the author's
    // One row per kind of field the exam editor queues on the content page.
    QTest::newRow("tick") << "options_and_buttons.mark_button" << QString() << "0" << "Buttons for candidates, Mark"
                          << "not ticked" << "ticked";
    QTest::newRow("number without a caption")
        << "options_and_buttons.time_limit_number" << "20" << "30" << "Time limit, minutes allowed" << "30" << "25";
    QTest::newRow("menu without a caption")
        << "options_and_buttons.show_percent_or_score" << "0" << "1" << "Feedback after marking, answer scores"
        << "Answer percentages" << "Answer scores on the right";
    QTest::newRow("choice of buttons") << "screen_selection_type" << "0" << "2" << "Screens shown"
                                       << "An adaptive selection" << "A random selection";
    QTest::newRow("line with a label") << "cuid" << "abc" << "xyz" << "Exam ID" << "xyz" << "def";
    QTest::newRow("pass rule's field") << "pass_rules.r2.text" << "" << "Fine" << "Pass rule 2, Text" << "Fine"
                                       << "Good job";
    QTest::newRow("category's menu") << "bwcats.k1.cat_type" << "0" << "3" << "Category \"Maths\", Type"
                                     << "Score only" << "Results only";
}

// Another editor's change of an exam setting the author is editing reaches
// the page: the author is told, and asked at the save, naming the field by
// the words the editor shows it with and its values as its control shows
// them, never by the record's tags and codes.
void test_bw_page_content::an_exam_setting_changed_under_an_edit_is_told_in_the_author_s_words()
{
    QFETCH(QString, tag);
    QFETCH(QString, stored);
    QFETCH(QString, station);
    QFETCH(QString, field);
    QFETCH(QString, theirs);
    QFETCH(QString, yours);
    // The exam has to offer a control for every row, so it holds two pass rules, r1 and r2, and a
    // category k1 named Maths. The names matter to the expected texts: the second rule is called
    // "Pass rule 2" after its place, and the category goes by its own name.
    bw_string record(content(QStringLiteral("c-1"), QStringLiteral("Own"), 1, 1,
                             QStringLiteral("<account_id><a>ac-1</a></account_id>"
                                            "<pass_rules><rule_list>r1,r2</rule_list>"
                                            "<r1><rule_type>0</rule_type><comp>0</comp><num>10</num></r1>"
                                            "<r2><rule_type>1</rule_type><comp>1</comp><num>5</num></r2></pass_rules>"
                                            "<bwcats><cat_list>k1</cat_list><k1><cat_name>Maths</cat_name>"
                                            "<force>0</force><cat_type>0</cat_type><s_list></s_list></k1></bwcats>")));
    record.set(QStringLiteral("options_and_buttons.time_limit"), QStringLiteral("1"));
    // A null value leaves the field out of the record, while an empty one is written as an empty
    // element. The row for the pass rule's text uses the second.
    if (!stored.isNull())
        record.set(tag, stored);
    page_fixture fixture({record.text});
    fixture.log_on(ut_tutor);
    bw_page_content &page = *fixture.page;
    bw_edit *editor = fixture.open_editor(QStringLiteral("c-1"));
    QVERIFY(editor);

    // The author's edit, by the field's control.
    if (tag == QLatin1String("options_and_buttons.mark_button")) {
        editor->control_mark_button_row.check_box->click();
    } else if (tag == QLatin1String("options_and_buttons.time_limit_number")) {
        // For the number and the typed texts, yours is both what is entered and what the message
        // must repeat. The menus are set by position instead, to the item whose wording yours
        // holds.
        editor->time_limit_number_row.spin_box->setValue(yours.toInt());
    } else if (tag == QLatin1String("options_and_buttons.show_percent_or_score")) {
        editor->feedback_percent_or_score_row.combo_box->setCurrentIndex(2);
    } else if (tag == QLatin1String("screen_selection_type")) {
        editor->randomly_select_screens_row.radio_button->setChecked(true);
    } else if (tag == QLatin1String("cuid")) {
        QLineEdit *line = editor->cuid_row.line_edit;
        line->selectAll();
        QTest::keyClicks(line, yours);
    } else if (tag.startsWith(QLatin1String("pass_rules."))) {
        // Makes sure that row 1 really is r2 before its text is typed into column 9; otherwise the
        // change would be queued under another rule's tag, and the failure would be hard to read.
        QVERIFY(editor->rules_table->item(1, 0) && editor->rules_table->item(1, 0)->text() == QLatin1String("r2"));
        editor->rules_table->item(1, 9)->setText(yours);
    } else {
        // The category's menu exists only while its cell is being edited, so the click that opens
        // it is signalled first and the box is checked before it is used.
        emit editor->categories_table->cellClicked(0, 2);
        QVERIFY(editor->category_type_combo.combo);
        editor->category_type_combo.combo->setCurrentIndex(1);
    }
    QString queued;
    // Confirms that the edit waits in the queue under the expected tag before the station's notice
    // arrives. Without a waiting value there would be no clash, and the later checks would fail
    // for a reason that has nothing to do with the wording.
    QVERIFY2(bw_change_queue::queued_value(page.change_queue, QStringLiteral("c-1"), tag, queued),
             qPrintable(page.change_message()));
    fixture.shown.clear();

    bw_string changed;
    // Setting a dotted tag builds the nested elements. The notice therefore names the field with
    // dots in tags_changed, while its data carry the same field as blocks within blocks, in the
    // way a record holds it.
    changed.set(tag, station);
    fixture.station_change({QStringLiteral("content_records")},
                           {QStringLiteral("<bwid>c-1</bwid><tags_changed><tag>%1</tag></tags_changed>"
                                           "<data_changed>%2</data_changed>")
                                .arg(tag, changed.text)});
    const QString told = fixture.shown.join(QLatin1Char('\n'));
    QVERIFY2(told.contains(QStringLiteral("Own, %1: another user changed it on the station to \"%2\"").arg(field, theirs))
                 && told.contains(QStringLiteral("Yours, \"%1\"").arg(yours)),
             qPrintable(told));

    // The save asks, naming it alike; Cancel sends nothing.
    bw_test::question_answerer answers({QMessageBox::Yes, QMessageBox::Cancel});
    fixture.sent.clear();
    page.check_for_save(true);
    QVERIFY(!answers.asked.isEmpty());
    const QString asked = answers.asked.last().text;
    QVERIFY2(asked.contains(QStringLiteral("Own, %1: the station holds \"%2\", yours is \"%3\"").arg(field, theirs, yours)),
             qPrintable(asked));
    // No tag of the record reaches the author.
    QVERIFY2(!(told + asked).contains(tag), qPrintable(told + asked));
}

void test_bw_page_content::a_field_set_back_leaves_the_queue()
{
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1,
                                  QStringLiteral("<sort_order>3</sort_order><availability><mon>1</mon></availability>"))});
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    fixture.show(QStringLiteral("c-1"));
    // Changes one field by its control and another by the slot the text fields use. Both belong to
    // c-1, so they share a single entry whose change_list names the tags in the order they were
    // changed.
    page.individual_sort_order.spin_box->setValue(4);
    page.individual_text_change(QStringLiteral("availability.mon"), QStringLiteral("2"));
    QCOMPARE(page.change_queue.size(), 1);
    QCOMPARE(page.change_queue.first().change_list,
             QStringLiteral("<tag>sort_order</tag><tag>availability.mon</tag>"));
    // The dotted tag withdrawn leaves nothing of itself in the change data.
    page.individual_text_change(QStringLiteral("availability.mon"), QStringLiteral("1"));
    QCOMPARE(page.change_queue.first().change_list, QStringLiteral("<tag>sort_order</tag>"));
    QVERIFY2(!page.change_queue.first().change_data.text.contains(QStringLiteral("availability")),
             qPrintable(page.change_queue.first().change_data.text));
    // The stored sort order is 3. With the last tag withdrawn the whole entry goes, so the page
    // does not ask about saving when nothing differs from the record.
    page.individual_sort_order.spin_box->setValue(3);
    QVERIFY(page.change_queue.isEmpty());
}

void test_bw_page_content::save_prunes_and_sends_the_exact_message()
{
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1,
                                  QStringLiteral("<availability><mon>1</mon></availability>")),
                          content(QStringLiteral("c-2"), QStringLiteral("Two"), 1, 1)});
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    // editor_live_flag makes the page behave as over a station, where a save is answered later.
    // filling_widgets is the page's guard while it fills its own controls and can be up with no
    // record shown, so it is lowered by hand.
    page.editor_live_flag = true;
    page.filling_widgets = false;
    // c-2 is queued first and so becomes entry 0 of the message. Its status goes to 0 and back to
    // the stored 1, and c-1's Monday is set to the 1 it already has; both must have dropped out by
    // the time the message is built, leaving the name and the sort order.
    page.add_change_to_queue(QStringLiteral("c-2"), QStringLiteral("status"), QStringLiteral("0"));
    page.add_change_to_queue(QStringLiteral("c-1"), QStringLiteral("availability.mon"), QStringLiteral("1"));
    page.add_change_to_queue(QStringLiteral("c-1"), QStringLiteral("sort_order"), QStringLiteral("7"));
    page.add_change_to_queue(QStringLiteral("c-2"), QStringLiteral("status"), QStringLiteral("1"));
    page.add_change_to_queue(QStringLiteral("c-2"), QStringLiteral("name"), QStringLiteral("Second"));
    QSignalSpy syncs(&page, &bw_page_content::call_to_sync_update);
    QVERIFY(page.check_for_save(false));
    // The stored change comes back by a sync, asked for at once: not by the
    // next stay-alive, a minute on, with the buttons off and Find showing the old values.
    QCOMPARE(syncs.count(), 1);
    // c-2's status is back at its stored value, and so is c-1's Monday: only
    // the changed tags go, the pruned dotted one leaving no empty block.
    QCOMPARE(fixture.sent, QStringList(QStringLiteral("<cmd>editor_content_change</cmd>")
                                       + change_entry(0, QStringLiteral("c-2"), QStringLiteral("<tag>name</tag>"),
                                                      QStringLiteral("<name>Second</name>\n"))
                                       + change_entry(1, QStringLiteral("c-1"), QStringLiteral("<tag>sort_order</tag>"),
                                                      QStringLiteral("<sort_order>7</sort_order>\n"))));
    QVERIFY(page.change_queue.isEmpty());
    // Over a station the save buttons wait for the station's change.
    QVERIFY(!page.save_button->isEnabled());
    QVERIFY(!page.individual_save_button->isEnabled());
    // The station's answer, played by hand. It brings the new name into the table and the page,
    // and that is what turns the save buttons on again.
    fixture.station_change({QStringLiteral("content_records")},
                     {QStringLiteral("<bwid>c-2</bwid><tags_changed><tag>name</tag></tags_changed>"
                                     "<data_changed><name>Second</name></data_changed>")});
    QVERIFY(page.save_button->isEnabled());
    QCOMPARE(fixture.column(2), QStringList({"One", "Second"}));
    // Nothing left to send: no message.
    fixture.sent.clear();
    // The name equals what the answer has just stored, so the save reports that nothing was sent
    // and asks for no sync.
    page.add_change_to_queue(QStringLiteral("c-2"), QStringLiteral("name"), QStringLiteral("Second"));
    QVERIFY(!page.check_for_save(false));
    QVERIFY(fixture.sent.isEmpty());
    QCOMPARE(syncs.count(), 1);
    // The personal database changes its tables at once: it has no sync.
    page.editor_live_flag = false;
    page.add_change_to_queue(QStringLiteral("c-2"), QStringLiteral("name"), QStringLiteral("Third"));
    QVERIFY(page.check_for_save(false));
    QCOMPARE(syncs.count(), 1);
}

void test_bw_page_content::save_refuses_bad_names_but_sends_the_rest()
{
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1),
                          content(QStringLiteral("c-2"), QStringLiteral("Two"), 1, 1)});
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    page.filling_widgets = false;
    // "TWO" clashes with the name of c-2 although the case differs, and "T" is too short. The
    // clash removes only the name from c-1's entry, so its sort order still goes; c-2 had nothing
    // else queued, so its entry drops out and the message holds a single record, numbered 0.
    page.add_change_to_queue(QStringLiteral("c-1"), QStringLiteral("name"), QStringLiteral("TWO"));
    page.add_change_to_queue(QStringLiteral("c-1"), QStringLiteral("sort_order"), QStringLiteral("9"));
    page.add_change_to_queue(QStringLiteral("c-2"), QStringLiteral("name"), QStringLiteral("T"));
    page.check_for_save(false);
    QCOMPARE(fixture.shown, QStringList({"Another content already has this name. The name was not saved.",
                                         "A content's name needs at least two characters, so \"Two\" keeps its name."}));
    QCOMPARE(fixture.sent, QStringList(QStringLiteral("<cmd>editor_content_change</cmd>")
                                       + change_entry(0, QStringLiteral("c-1"), QStringLiteral("<tag>sort_order</tag>"),
                                                      QStringLiteral("<sort_order>9</sort_order>\n"))));
    // A change of case of the record's own name is no clash.
    fixture.sent.clear();
    // The record itself is left out when names are compared, or nobody could change the case of a
    // name already given.
    page.add_change_to_queue(QStringLiteral("c-2"), QStringLiteral("name"), QStringLiteral("TWO"));
    page.check_for_save(false);
    QCOMPARE(fixture.sent.size(), 1);
}

void test_bw_page_content::answering_no_drops_the_changes()
{
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1)});
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    page.filling_widgets = false;
    page.add_change_to_queue(QStringLiteral("c-1"), QStringLiteral("sort_order"), QStringLiteral("9"));
    bw_test::question_answerer answers(QMessageBox::No);
    // A No is final: the queue is emptied and not kept for the next save. The call returns false,
    // the same answer as for an empty queue, so a caller can tell only that nothing was sent.
    QVERIFY(!page.check_for_save(true));
    QCOMPARE(answers.asked.size(), 1);
    QCOMPARE(answers.asked.first().default_button, QMessageBox::Yes);
    QVERIFY(page.change_queue.isEmpty());
    QVERIFY(fixture.sent.isEmpty());
}

void test_bw_page_content::an_open_cell_edit_is_saved_by_find_and_view()
{
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1),
                          content(QStringLiteral("c-2"), QStringLiteral("Two"), 1, 1)});
    fixture.page->show();
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    bw_table_view *table = page.found_content_table;
    bw_content_found_model *model = page.found_content_model;
    // What the in-place name editing does with a committed cell.
    QObject editing;
    QObject::connect(model, &bw_content_found_model::cell_changed_signal, &editing, [&](int row, int column) {
        if (column == 2 && !page.filling_widgets)
            page.add_change_to_queue(model->text(row, 0), QStringLiteral("name"), model->text(row, 2));
    });
    // Two rounds over the same page: the first leaves the open cell by Find, the second by the
    // view button of the other row. In both, the text still in the cell's editor has to be taken
    // over before the save question is asked.
    for (const bool by_view : {false, true}) {
        fixture.sent.clear();
        const QString typed = by_view ? QStringLiteral("Eins") : QStringLiteral("Uno");
        // Qt deletes a closed cell editor later, from the event loop. The deletion is forced here,
        // as findChild below might otherwise return the editor of the round before.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the last editor goes
        table->setCurrentCell(0, 2);
        table->edit(model->index(0, 2));
        QLineEdit *cell_editor = table->findChild<QLineEdit *>();
        QVERIFY(cell_editor);
        cell_editor->selectAll();
        QTest::keyClicks(cell_editor, typed);
        bw_test::question_answerer answers(QMessageBox::Yes);
        if (by_view)
            QVERIFY(bw_test::click_row_button(table, 1, 6));
        else
            page.find_button_slot(true);
        QCOMPARE(fixture.sent.size(), 1);
        // Looks for the typed name and not for a record's id, since the find at the end of the
        // first round may have changed which record stands in row 0.
        QVERIFY2(fixture.sent.first().contains(QStringLiteral("<name>") + typed + QStringLiteral("</name>")),
                 qPrintable(fixture.sent.first()));
        // Answers the save, so that the second round starts with nothing outstanding, and the find
        // after it lists the rows afresh.
        fixture.station_change({QStringLiteral("content_records")},
                         {QStringLiteral("<bwid>c-1</bwid><tags_changed><tag>name</tag></tags_changed><data_changed>"
                                         "<name>")
                          + typed + QStringLiteral("</name></data_changed>")});
        page.find_content_slot();
    }
}

void test_bw_page_content::typed_angle_brackets_are_refused()
{
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1)});
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    fixture.show(QStringLiteral("c-1"));
    page.individual_name.line_edit->setFocus();
    // The "x" queued at the first key goes once the text is refused.
    QTest::keyClicks(page.individual_name.line_edit, QStringLiteral("x</name></change_data>"));
    // The same refusal for a field of several lines, where the text arrives in one piece and not
    // key by key. Here nothing was queued before the brackets came.
    page.individual_description.text_edit->setPlainText(QStringLiteral("<status>1</status>"));
    QVERIFY(page.change_queue.isEmpty());
    // Told beside each field, not in the message window.
    QVERIFY(fixture.shown.isEmpty());
    // The note is looked up by the control it belongs to, so each of the two fields must have its
    // own. They are tested at opposite ends: the first has to start with the reason, the second to
    // end with the caption of its field.
    const QLabel *name_note = bw_refusal::note(page.individual_name.line_edit);
    const QLabel *description_note = bw_refusal::note(page.individual_description.text_edit);
    QVERIFY(name_note && description_note);
    QVERIFY(name_note->text().startsWith(QStringLiteral("Angle brackets cannot be saved.")));
    QVERIFY(description_note->text().endsWith(QStringLiteral("Description:")));
    // Runs of spaces and the line break each become a single space in the queued value, so the
    // three words arrive as "Plain words here". It also shows that a refused field takes a
    // corrected text.
    page.individual_description.text_edit->setPlainText(QStringLiteral("Plain   words\nhere"));
    QCOMPARE(page.change_queue.first().change_data.get_string(QStringLiteral("description")),
             QStringLiteral("Plain words here"));
}

// The screens column marks the kinds that are made with a content id and a first screen: exam,
// lesson and survey. A course and a message must have neither. The c_type numbers are those stored
// in the record and the names those a new record gets.
void test_bw_page_content::create_records_per_kind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("c_type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("screens");
    QTest::newRow("exam") << QStringLiteral("exam") << QStringLiteral("1") << QStringLiteral("New exam") << true;
    QTest::newRow("lesson") << QStringLiteral("lesson") << QStringLiteral("3") << QStringLiteral("New lesson") << true;
    QTest::newRow("survey") << QStringLiteral("survey") << QStringLiteral("2") << QStringLiteral("New survey") << true;
    QTest::newRow("course") << QStringLiteral("course") << QStringLiteral("0") << QStringLiteral("New course") << false;
    QTest::newRow("message") << QStringLiteral("message") << QStringLiteral("4") << QStringLiteral("New message")
                             << false;
}

void test_bw_page_content::create_records_per_kind()
{
    QFETCH(QString, kind);
    QFETCH(QString, c_type);
    QFETCH(QString, name);
    QFETCH(bool, screens);
    page_fixture fixture({});
    // The user has no account of his own, so there is none to give the new record, and
    // first_account is expected in its place.
    fixture.log_on(ut_database_manager, user(QString()));
    bw_page_content &page = *fixture.page;
    page.find_sort_by_course.check_box->setChecked(true);
    // Through the create menu, as the user chooses.
    QAction *entry = nullptr;
    // The entry is looked up by the action's name and not by its caption, so the test does not
    // depend on the wording of the menu.
    for (QAction *action : page.create_button->menu()->actions())
        if (auto *named = qobject_cast<bw_action *>(action); named && named->name == kind)
            entry = action;
    QVERIFY(entry);
    entry->trigger();
    QCOMPARE(fixture.sent.size(), 1);
    const bw_string message(fixture.sent.first());
    QCOMPARE(message.get_string(QStringLiteral("cmd")), QStringLiteral("editor_new_content"));
    const bw_string record(message.get_string(QStringLiteral("new_content")));
    QCOMPARE(record.get_string(QStringLiteral("c_type")), c_type);
    QCOMPARE(record.get_string(QStringLiteral("name")), name);
    QCOMPARE(record.get_string(QStringLiteral("account_id")), QStringLiteral("<a>first_account</a>"));
    QCOMPARE(!record.get_string(QStringLiteral("cuid")).isEmpty(), screens);
    const bw_string screen(record.get_string(QStringLiteral("first_bw_screen")));
    QCOMPARE(!screen.is_empty(), screens);
    if (screens) {
        QCOMPARE(screen.get_string(QStringLiteral("screen_id")), QStringLiteral("001"));
        QVERIFY(!screen.text.contains(QStringLiteral("template_screen_size")));
        QCOMPARE(record.get_string(QStringLiteral("options_and_buttons.visual_style")), QStringLiteral("0"));
    }
    // The find was grouped by course before the creation. Making a course has to switch the
    // grouping off, while the other four kinds leave it on.
    QCOMPARE(page.find_sort_by_course.check_box->isChecked(), kind != QLatin1String("course"));
    // The two create buttons stay off until the station answers, so a second click cannot make a
    // second record. The menu's action can still be triggered from code, which the next step uses.
    QVERIFY(!page.create_button->isEnabled());
    QVERIFY(!page.individual_create_button->isEnabled());

    // A station whose settings hold no default record of the kind: the kind
    // chosen is still the kind made, not a course.
    page.database_settings.remove(QStringLiteral("default_") + kind + QStringLiteral("_content_record"));
    entry->trigger();
    QCOMPARE(fixture.sent.size(), 2);
    const bw_string bare(bw_string(fixture.sent.last()).get_string(QStringLiteral("new_content")));
    QCOMPARE(bare.get_string(QStringLiteral("c_type")), c_type);
    // Nor a status: new content is inactive, and its row shows so.
    QCOMPARE(bare.get_string(QStringLiteral("status")), QStringLiteral("0"));
}

// Ids are drawn 200 times by a call on the class, with no page needed. Each has six characters
// from the page's own alphabet. The set drops duplicates, so a size of 200 means that no two were
// alike.
void test_bw_page_content::content_ids_are_whole_and_differ()
{
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString cuid = bw_page_content::new_cuid();
        QCOMPARE(cuid.size(), 6);
        for (QChar c : cuid)
            QVERIFY(bw_content_page_keys::cuid_alphabet.contains(c));
        seen.insert(cuid);
    }
    QCOMPARE(seen.size(), 200);
}

void test_bw_page_content::create_is_refused_without_the_right()
{
    page_fixture fixture({});
    // The right is withdrawn by cannot_edit_content. For a database manager it disables the button
    // and makes the slot refuse with a message; the same mark leaves a super user free to create,
    // so after the second log-on the identical trigger sends one message.
    fixture.log_on(ut_database_manager, user(QStringLiteral("ac-1"), QStringLiteral("<cannot_edit_content>1</cannot_edit_content>")));
    bw_page_content &page = *fixture.page;
    QVERIFY(!page.create_button->isEnabled());
    // The menu's action fires all the same (a shortcut, a script): the slot says no.
    page.create_button->menu()->actions().first()->trigger();
    QVERIFY(fixture.sent.isEmpty());
    QCOMPARE(fixture.shown.last(), QStringLiteral("This user may not create content."));
    fixture.log_on(ut_super_user, user(QStringLiteral("ac-1"), QStringLiteral("<cannot_edit_content>1</cannot_edit_content>")));
    QVERIFY(page.create_button->isEnabled());
    page.create_button->menu()->actions().first()->trigger();
    QCOMPARE(fixture.sent.size(), 1);
}

void test_bw_page_content::new_content_feedback_finds_the_new_record_data()
{
    QTest::addColumn<bool>("reply_first");
    QTest::newRow("the record before the reply") << false;
    QTest::newRow("the reply before the record") << true;
}

// The find lists the new record whichever of the station's reply and its data
// change comes first, and leaves the name field empty for the next find.
void test_bw_page_content::new_content_feedback_finds_the_new_record()
{
    QFETCH(bool, reply_first);
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("Old"), 1, 1)});
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    // Asks for an exam, so that the page is waiting for the reply. The reply and the notice
    // further down are played by hand, in the order the row gives.
    page.create_content(QStringLiteral("exam"), 0);
    const QString created = content(QStringLiteral("c-2"), QStringLiteral("New exam"), 1, 0);
    // The notice by which a station tells of a new record: the tag create, with the whole record
    // in data_changed instead of single fields. station_change stores it first, so the table holds
    // c-2 when the page hears of it.
    const auto record_arrives = [&] {
        fixture.station_change({QStringLiteral("content_records")},
                         {QStringLiteral("<bwid>c-2</bwid><tags_changed><tag>create</tag></tags_changed><data_changed>")
                          + created + QStringLiteral("</data_changed>")});
    };
    if (!reply_first)
        record_arrives();
    page.data_available_slot(QStringLiteral("new_content_feedback"),
                             QStringLiteral("<bwid>c-2</bwid><data_changed>") + created
                                 + QStringLiteral("</data_changed>"));
    QCOMPARE(fixture.shown.last(), QStringLiteral("The new content has been created and is shown in the find tab."));
    QVERIFY(page.create_button->isEnabled());
    if (reply_first) {
        // The reply names a record that the page does not hold yet. The find then lists nothing,
        // not even c-1, until the notice brings c-2.
        QCOMPARE(fixture.found_ids(), QStringList());
        record_arrives();
    }
    QCOMPARE(fixture.found_ids(), QStringList({"c-2"}));
    QCOMPARE(page.found_number_label->text().section(QLatin1Char(' '), -1), QStringLiteral("1"));
    QCOMPARE(page.content_tabs->currentIndex(), 0);
    QCOMPARE(page.find_name.line_edit->text(), QString());
    // Found once: the same record heard again does not find it again.
    fixture.select(page.find_status, QStringLiteral("1"));
    page.find_content_slot();
    QCOMPARE(fixture.found_ids(), QStringList({"c-1"}));
    record_arrives();
    QCOMPARE(fixture.found_ids(), QStringList({"c-1"}));
}

// A name still open in the found table is saved before the reply's find.
void test_bw_page_content::new_content_feedback_saves_an_open_name_edit_first()
{
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1)});
    fixture.page->show();
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    bw_table_view *table = page.found_content_table;
    bw_content_found_model *model = page.found_content_model;
    // The request to create is sent and its message cleared away, so the one message counted at
    // the end can only be the save of the name.
    page.create_content(QStringLiteral("exam"), 0);
    fixture.sent.clear();
    table->setCurrentCell(0, 2);
    table->edit(model->index(0, 2));
    QLineEdit *cell_editor = table->findChild<QLineEdit *>();
    QVERIFY(cell_editor);
    cell_editor->selectAll();
    QTest::keyClicks(cell_editor, QStringLiteral("Uno"));
    bw_test::question_answerer answers(QMessageBox::Yes);
    // The reply arrives while "Uno" is still being typed. Its find would list the rows anew and
    // lose the text, so the page has to take the text over, ask once about saving, and then go on.
    page.data_available_slot(QStringLiteral("new_content_feedback"),
                             QStringLiteral("<bwid>c-2</bwid><data_changed>")
                                 + content(QStringLiteral("c-2"), QStringLiteral("New exam"), 1, 0)
                                 + QStringLiteral("</data_changed>"));
    QCOMPARE(answers.asked.size(), 1);
    QCOMPARE(fixture.sent.size(), 1);
    QVERIFY2(fixture.sent.first().contains(QStringLiteral("<name>Uno</name>")), qPrintable(fixture.sent.first()));
}

// The reply that comes while a save question is open waits for its answer: no
// second question over the first, and no empty change sent after it.
void test_bw_page_content::new_content_feedback_waits_for_an_open_question()
{
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1)});
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    page.create_content(QStringLiteral("exam"), 0);
    fixture.sent.clear();
    page.add_change_to_queue(QStringLiteral("c-1"), QStringLiteral("name"), QStringLiteral("Uno"));
    const QString created = content(QStringLiteral("c-2"), QStringLiteral("New exam"), 1, 0);
    int open = 0;
    int most_open = 0;
    int asked = 0;
    // The hook is shared by the whole program, and the functions put in its place refer to
    // variables of this test, so the earlier one is kept and put back when the questions are over.
    const bw_question::hook previous = bw_question::ask;
    // Stands in for the question box and counts how many are open at once. During the first
    // question it plays both the notice and the reply for the new record, which is what happens
    // when they arrive while the box waits for its answer. A question asked from inside would
    // raise most_open to 2.
    bw_question::ask = [&](const bw_question::s_question &) {
        ++asked;
        most_open = qMax(most_open, ++open);
        if (asked == 1) {
            fixture.station_change({QStringLiteral("content_records")},
                             {QStringLiteral("<bwid>c-2</bwid><tags_changed><tag>create</tag></tags_changed>"
                                             "<data_changed>")
                              + created + QStringLiteral("</data_changed>")});
            page.data_available_slot(QStringLiteral("new_content_feedback"),
                                     QStringLiteral("<bwid>c-2</bwid><data_changed>") + created
                                         + QStringLiteral("</data_changed>"));
        }
        --open;
        return int(QMessageBox::Yes);
    };
    page.find_button_slot(true);
    // The find for the new record has been put off until the question is answered and may come by
    // the event loop, so it is waited for and not compared at once.
    QTRY_COMPARE(fixture.found_ids(), QStringList({"c-2"}));
    bw_question::ask = previous;
    QCOMPARE(most_open, 1);
    QCOMPARE(fixture.sent.size(), 1);
    QVERIFY2(fixture.sent.first().contains(QStringLiteral("<name>Uno</name>")), qPrintable(fixture.sent.first()));

    // Whatever saves the queue while the question is open, no empty change follows.
    fixture.sent.clear();
    page.add_change_to_queue(QStringLiteral("c-1"), QStringLiteral("name"), QStringLiteral("Dos"));
    // Here the queue is saved from inside the question, so it is empty when the Yes comes back.
    // The outer save has to look at the queue again after the answer; had it gone on with what it
    // saw before, a second message would follow.
    bw_question::ask = [&](const bw_question::s_question &) {
        page.check_for_save(false);
        return int(QMessageBox::Yes);
    };
    page.check_for_save(true);
    bw_question::ask = previous;
    QCOMPARE(fixture.sent.size(), 1);
    QVERIFY2(fixture.sent.first().contains(QStringLiteral("<name>Dos</name>")), qPrintable(fixture.sent.first()));
}

// A data change heard while Find asks about saving finishes once the
// question is answered: a publication waiting on it goes on.
void test_bw_page_content::a_notice_under_finds_question_lets_a_publication_go_on()
{
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1)});
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    QVERIFY(page.editor);
    page.add_change_to_queue(QStringLiteral("c-1"), QStringLiteral("name"), QStringLiteral("Uno"));
    const bw_question::hook previous = bw_question::ask;
    bw_question::ask = [&](const bw_question::s_question &) {
        // The notice changes the status of the record whose name is waiting, so the page has a
        // data change to handle in the middle of its own question.
        fixture.station_change({QStringLiteral("content_records")},
                         {QStringLiteral("<bwid>c-1</bwid><tags_changed><tag>status</tag></tags_changed>"
                                         "<data_changed><status>0</status></data_changed>")});
        return int(QMessageBox::Yes);
    };
    // A publication that waits for the data change; its progress window
    // stands for one already running, so going on ends at once.
    s_build &build = page.editor->build_state;
    build.publish_pending = true;
    build.save_asked = true;
    QProgressDialog running;
    // The dialog is a local of this test and the editor holds just a pointer to it, so the pointer
    // is cleared at the end, before the dialog goes out of scope.
    build.progress_dialog = &running;
    page.find_button_slot(true);
    bw_question::ask = previous;
    // The page's own guard may be up at rest (no record shown, a view that
    // found nothing): only the question is waited for.
    page.filling_widgets = true;
    // Going on clears publish_pending, which is the sign waited for. It comes from the event loop
    // after the question has closed, not during the call to Find.
    QTRY_VERIFY(!build.publish_pending);
    build.progress_dialog = nullptr;
}

void test_bw_page_content::station_changes_reach_cache_table_and_view()
{
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1,
                                  QStringLiteral("<account_id><a>ac-1</a></account_id>"))});
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    fixture.show(QStringLiteral("c-1"));
    // Two kinds of notice in one call, paired by position: the first pair renames and deactivates
    // c-1, the second renames its account. The checks that follow go from the page's own list to
    // the found table and on to the view of the record shown.
    fixture.station_change({QStringLiteral("content_records"), QStringLiteral("accounts")},
                     {QStringLiteral("<bwid>c-1</bwid><tags_changed><tag>name</tag><tag>status</tag></tags_changed>"
                                     "<data_changed><name>Renamed</name><status>0</status></data_changed>"),
                      QStringLiteral("<bwid>ac-1</bwid><tags_changed><tag>name</tag></tags_changed>"
                                     "<data_changed><name>Main school</name></data_changed>")});
    QCOMPARE(page.content_list.lower_name(0).toString(), QStringLiteral("renamed"));
    QCOMPARE(fixture.column(2), QStringList({"Renamed"}));
    QCOMPARE(fixture.column(4), QStringList({"Inactive"}));
    // The record did not change here, just the account it names, so the cell must be written anew
    // from the account's notice as well.
    QCOMPARE(fixture.column(5), QStringList({"Main school"}));
    QCOMPARE(page.shown_record_title->text(), QStringLiteral("Renamed"));
    QCOMPARE(page.individual_name.line_edit->text(), QStringLiteral("Renamed"));
    // Putting the new values into the controls of the shown record sets off their change signals.
    // The guard keeps those from being queued as the user's edits; it has to be down again
    // afterwards, with the queue still empty.
    QVERIFY(!page.filling_widgets);
    QVERIFY(page.change_queue.isEmpty());
}

void test_bw_page_content::pass_categories_are_found_by_the_plus_button_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("tutor") << int(ut_tutor);
    QTest::newRow("super user") << int(ut_super_user);
}

// The pass categories stand two steps out on the details tab, as the "+"
// button's tip says; they are out of sight before.
void test_bw_page_content::pass_categories_are_found_by_the_plus_button()
{
    QFETCH(int, type);
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("Exam"), 1, 0,
                                  QStringLiteral("<account_id><a>ac-1</a></account_id>"))});
    fixture.log_on(e_user_type(type));
    fixture.show(QStringLiteral("c-1"));
    bw_page_content &page = *fixture.page;
    QCOMPARE(page.individual_display_level, 0);
    // The tip is compared by order: the pass categories must be named after the word "then", as
    // something the second press brings.
    const QString tip = page.individual_show_button->toolTip();
    QVERIFY2(tip.indexOf(QStringLiteral("pass categories")) > tip.indexOf(QStringLiteral("then")), qPrintable(tip));
    QVERIFY(!page.individual_hide_button->toolTip().isEmpty());
    QWidget *levels = page.individual_pass_category.pass_category_table;
    int presses = 0;
    // Presses until the table is in sight, so the number of presses is found and not assumed. The
    // limit of five ends the loop if the table does not appear; the level starts at 0 and two
    // presses are expected.
    while (levels->isHidden() && page.individual_show_button->isEnabled() && presses < 5) {
        page.individual_show_button->click();
        ++presses;
    }
    QVERIFY(!levels->isHidden());
    QCOMPARE(presses, 2);
}

// A level's cell chosen on one exam is not drawn chosen on the next one
// shown: that exam's table has no cell chosen until the user clicks one.
void test_bw_page_content::a_cell_chosen_on_one_exam_is_not_chosen_on_the_next()
{
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("Exam"), 1, 0,
                                  QStringLiteral("<account_id><a>ac-1</a></account_id>")),
                          content(QStringLiteral("c-2"), QStringLiteral("Later exam"), 1, 0,
                                  QStringLiteral("<account_id><a>ac-1</a></account_id>"))});
    fixture.log_on(ut_super_user);
    fixture.show(QStringLiteral("c-1"));
    bw_page_content &page = *fixture.page;
    QTableWidget *levels = page.individual_pass_category.pass_category_table;
    for (int presses = 0; levels->isHidden() && presses < 5; ++presses)
        page.individual_show_button->click();
    QVERIFY(!levels->isHidden());
    // The Name cell of the first level, clicked.
    const int name = 2;
    // A real click in the middle of the cell, as a selection set from code might not leave the
    // same current cell behind. The line after it makes sure that the cell is selected, without
    // which the test would prove nothing.
    QTest::mouseClick(levels->viewport(), Qt::LeftButton, {}, levels->visualRect(levels->model()->index(0, name)).center());
    QVERIFY(levels->item(0, name) && levels->item(0, name)->isSelected());
    page.remove_all_cell_widgets();
    fixture.show(QStringLiteral("c-2"));
    // Both traces of the click are checked, because Qt keeps them apart: the selected cells and
    // the current cell. Either one could still draw a cell as chosen.
    QVERIFY(levels->selectedItems().isEmpty());
    QCOMPARE(levels->currentItem(), nullptr);
}

void test_bw_page_content::levels_are_stored_and_restored()
{
    QString stored;
    {
        // The stored text holds a tag the page does not know. It must come back unchanged in what
        // find_display_level returns, so the page has to amend the block it was given and not
        // write a new one.
        page_fixture fixture({}, {}, QStringLiteral("<content_dl><kept>yes</kept></content_dl>"));
        bw_page_content &page = *fixture.page;
        QCOMPARE(page.last_content_tab, 1);
        fixture.log_on(ut_super_user);
        page.find_plus_button->click();
        page.find_plus_button->click();
        page.find_sort_by_course.check_box->setChecked(true);
        stored = page.find_display_level();
    }
    const bw_string block(bw_string(stored).get_string(QStringLiteral("content_dl")));
    QCOMPARE(block.get_string(QStringLiteral("kept")), QStringLiteral("yes"));
    QCOMPARE(block.get_string(QStringLiteral("find_advanced_detail")), QStringLiteral("2"));
    QCOMPARE(block.get_string(QStringLiteral("sort_by_course")), QStringLiteral("1"));
    QVERIFY(!block.get_string(QStringLiteral("screens_tab")).isEmpty());
    // The second page is built from the first one's text. The find level was stored as 2 but opens
    // as 1, since a page starts no further out than that before a user logs on; the grouping by
    // course comes back as stored.
    page_fixture again({}, {}, stored);
    QCOMPARE(again.page->find_advanced_detail, 1);
    QVERIFY(again.page->find_sort_by_course.check_box->isChecked());
}

// The view's show-more and show-less buttons with no record shown change
// nothing else: an edit in the found table afterwards is queued.
void test_bw_page_content::a_view_level_with_no_record_shown_leaves_edits_open_data()
{
    QTest::addColumn<bool>("more");
    QTest::newRow("show more") << true;
    QTest::newRow("show less") << false;
}

void test_bw_page_content::a_view_level_with_no_record_shown_leaves_edits_open()
{
    QFETCH(bool, more);
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1)});
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    // No record is shown, and the guard is down after the log-on. Both are checked first, so that
    // a guard found up later can be put down to the slot called below.
    QCOMPARE(page.shown_record, -1);
    QVERIFY(!page.filling_widgets);
    if (more)
        page.individual_show_button_slot(true);
    else
        page.individual_hide_button_slot(true);
    // A guard left up by the slot would swallow this change, which is how the test notices it.
    page.add_change_to_queue(QStringLiteral("c-1"), QStringLiteral("name"), QStringLiteral("Renamed"));
    QCOMPARE(page.change_queue.size(), 1);
}

namespace {

// The queue as "bwid tag=value" lines, in order.
QStringList queued(const bw_page_content &page)
{
    QStringList lines;
    // change_list holds its tags one after another, and each is then looked up in change_data,
    // dotted tags included. A status of 0 queued for c-1 reads "c-1 status=0". The pattern is
    // static, so it is compiled once for all calls.
    static const QRegularExpression listed(QStringLiteral("<tag>([^<]*)</tag>"));
    for (const s_change &change : page.change_queue)
        for (const QRegularExpressionMatch &tag : listed.globalMatch(change.change_list))
            lines << change.bwid + QLatin1Char(' ') + tag.captured(1) + QLatin1Char('=')
                         + change.change_data.get_string(tag.captured(1));
    return lines;
}

// Finds a row by the name in column 2, case included, and gives -1 when there is none. Callers
// look the row up afresh after a sort, because a row number does not stay with its record.
int row_of(const bw_table_view *table, const QString &name)
{
    const auto *model = static_cast<const bw_content_found_model *>(table->model());
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->text(row, 2) == name)
            return row;
    return -1;
}

// A name typed in place, a tick clicked: what the view's editor and check box write.
void set_cell(bw_content_found_model *model, int row, int column, const QString &text)
{
    model->setData(model->index(row, column), text, Qt::EditRole);
}

void set_tick(bw_content_found_model *model, int row, Qt::CheckState state)
{
    model->setData(model->index(row, 1), int(state), Qt::CheckStateRole);
}

// Clicks a cell of the found table as the user does.
QComboBox *click_cell(bw_table_view *table, int row, int column)
{
    const QRect cell = table->visualRect(table->model()->index(row, column));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    return qobject_cast<QComboBox *>(table->cellWidget(row, column));
}

// One account alone, the one the fixture's user has, so that a learning manager may change the
// record too. The other text gives an exam a version, which is what lets it be set active.
const QString acc1 = QStringLiteral("<account_id><a>ac-1</a></account_id>");
const QString published = QStringLiteral("<version0>v</version0>");

}  // namespace

// Columns 3, 4 and 5 are the kind, the status and the account. For the first two the items are
// keys to be looked up in the page's texts; for the account they are the names themselves. A
// database manager is not offered course and message, and a learning manager gets no box for
// accounts.
void test_bw_page_content::cell_combo_boxes_per_user_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("items");  // the kinds' text keys or account names; none: no combo box
    QTest::addColumn<QStringList>("data");
    QTest::newRow("super user kinds") << int(ut_super_user) << 3
                                      << QStringList{"course_name", "exam_name", "survey_name", "lesson_name",
                                                     "message_name"}
                                      << QStringList{"0", "1", "2", "3", "4"};
    QTest::newRow("database manager kinds") << int(ut_database_manager) << 3
                                            << QStringList{"exam_name", "survey_name", "lesson_name"}
                                            << QStringList{"1", "2", "3"};
    QTest::newRow("statuses") << int(ut_learning_manager) << 4
                              << QStringList{"status_active_name", "status_active_but_closed_name",
                                             "status_inactive_name", "status_deleted_name"}
                              << QStringList{"1", "2", "0", "-1"};
    QTest::newRow("database manager accounts") << int(ut_database_manager) << 5 << QStringList{"Main", "Twelve"}
                                               << QStringList{"ac-1", "ac-12"};
    QTest::newRow("learning manager accounts") << int(ut_learning_manager) << 5 << QStringList{} << QStringList{};
}

void test_bw_page_content::cell_combo_boxes_per_user()
{
    QFETCH(int, type);
    QFETCH(int, column);
    QFETCH(QStringList, items);
    QFETCH(QStringList, data);
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("Alpha"), 1, 0, acc1)});
    fixture.page->show();
    fixture.log_on(e_user_type(type));
    bw_page_content &page = *fixture.page;
    // A record is shown first because that enables the other tabs. The click in the found table
    // must then disable them, which could not be seen if they had been off from the start.
    fixture.show(QStringLiteral("c-1"));
    QVERIFY(page.content_tabs->isTabEnabled(1));
    QComboBox *combo = click_cell(page.found_content_table, 0, column);
    // Every click leaves only the find tab open.
    for (int tab = 1; tab < page.content_tabs->count(); ++tab)
        QVERIFY(!page.content_tabs->isTabEnabled(tab));
    if (items.isEmpty()) {
        QVERIFY(!combo);
        return;
    }
    QVERIFY(combo);
    QStringList texts;
    QStringList values;
    for (int i = 0; i < combo->count(); ++i) {
        texts << combo->itemText(i);
        values << combo->itemData(i).toString();
    }
    // The record goes with the editor, not with each item.
    const bw_table_edit_combo &editor =
        column == 3 ? page.type_cell_editor : column == 4 ? page.status_cell_editor : page.account_cell_editor;
    QCOMPARE(editor.id, QStringLiteral("c-1"));
    QStringList expected;
    for (const QString &key : items)
        expected << (column == 5 ? key : page.spec.get_string(key));
    QCOMPARE(texts, expected);
    QCOMPARE(values, data);
    // The cell's own value is current, and opening queued nothing.
    QCOMPARE(combo->currentText(), page.found_content_model->text(0, column));
    QVERIFY(page.change_queue.isEmpty());
}

void test_bw_page_content::cell_choices_queue_or_refuse_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("record");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("choice");  // the item's text
    QTest::addColumn<QString>("queue");   // expected queue line, or none
    QTest::addColumn<QString>("message"); // expected spec key shown, or none
    // Every row works on c-1 with the account ac-1 and varies the kind, the status and what else
    // the record holds, such as a version.
    const auto exam = [](int kind, int status, const QString &more) {
        return content(QStringLiteral("c-1"), QStringLiteral("Alpha"), kind, status, acc1 + more);
    };
    // What the status rows pin down: an exam or a lesson that was never published can be set
    // neither active nor active but closed, though it can be deleted. A course needs no
    // publishing. Choosing the status already shown queues nothing and gives no message.
    QTest::newRow("unpublished exam active") << int(ut_super_user) << exam(1, 0, QString()) << 4 << "Active"
                                             << QString() << "status_and_publish_warning";
    QTest::newRow("unpublished lesson active but closed")
        << int(ut_super_user) << exam(3, 0, QString()) << 4 << "Active but closed" << QString()
        << "status_and_publish_warning";
    QTest::newRow("unpublished exam deleted") << int(ut_super_user) << exam(1, 0, QString()) << 4 << "Deleted"
                                              << "c-1 status=-1" << QString();
    QTest::newRow("published exam active") << int(ut_learning_manager) << exam(1, 0, published) << 4 << "Active"
                                           << "c-1 status=1" << QString();
    // What a station may hold of content it has published: a later version
    // alone, the current version's number, or the content active as found.
    QTest::newRow("exam holding only a later version") << int(ut_super_user)
        << exam(1, 0, QStringLiteral("<version3>v</version3>")) << 4 << "Active" << "c-1 status=1" << QString();
    QTest::newRow("exam naming its current version") << int(ut_super_user)
        << exam(1, -1, QStringLiteral("<current_version>0</current_version>")) << 4 << "Active" << "c-1 status=1"
        << QString();
    QTest::newRow("exam active as found, closed") << int(ut_super_user) << exam(1, 1, QString()) << 4
                                                  << "Active but closed" << "c-1 status=2" << QString();
    QTest::newRow("unpublished course active") << int(ut_super_user) << exam(0, 0, QString()) << 4 << "Active"
                                               << "c-1 status=1" << QString();
    QTest::newRow("the shown status again") << int(ut_super_user) << exam(1, 0, QString()) << 4 << "Inactive"
                                            << QString() << QString();
    QTest::newRow("exam to survey") << int(ut_database_manager) << exam(1, 0, QString()) << 3 << "Survey"
                                    << "c-1 c_type=2" << QString();
    QTest::newRow("exam to message by a super user") << int(ut_super_user) << exam(1, 0, QString()) << 3
                                                     << "Message" << "c-1 c_type=4" << QString();
    QTest::newRow("another account") << int(ut_database_manager) << exam(1, 0, QString()) << 5 << "Twelve"
                                     << "c-1 account_id=<a>ac-12</a>" << QString();
}

void test_bw_page_content::cell_choices_queue_or_refuse()
{
    QFETCH(int, type);
    QFETCH(QString, record);
    QFETCH(int, column);
    QFETCH(QString, choice);
    QFETCH(QString, queue);
    QFETCH(QString, message);
    page_fixture fixture({record});
    fixture.page->show();
    fixture.log_on(e_user_type(type));
    bw_page_content &page = *fixture.page;
    bw_table_view *table = page.found_content_table;
    bw_content_found_model *model = page.found_content_model;
    // Kept to tell the two outcomes apart: an accepted choice stays in the cell, and a refused one
    // has to put this text back. It also shows below whether the choice was a change at all.
    const QString before = model->text(0, column);
    QComboBox *combo = click_cell(table, 0, column);
    QVERIFY(combo);
    fixture.shown.clear();
    combo->setCurrentIndex(combo->findText(choice));
    QCOMPARE(queued(page), queue.isEmpty() ? QStringList() : QStringList{queue});
    QCOMPARE(model->text(0, column), queue.isEmpty() ? before : choice);
    // The name's icon is the kind the kind cell shows, as a find draws it.
    int shown_kind = -1;
    // Works back from the text in the kind cell to its number, so that the icon beside the name
    // can be compared with the one for that number. This holds after a refusal as well, when both
    // must still be those of the stored kind.
    for (int kind = 0; kind <= 4; ++kind)
        if (page.kind_name(kind) == model->text(0, 3))
            shown_kind = kind;
    QVERIFY(shown_kind >= 0);
    // Two QIcon objects have no comparison of their own; equal cache keys mean that they share the
    // same picture.
    QCOMPARE(qvariant_cast<QIcon>(model->data(model->index(0, 2), Qt::DecorationRole)).cacheKey(),
             page.kind_icon(shown_kind, false).cacheKey());
    if (message.isEmpty())
        QVERIFY(fixture.shown.isEmpty());
    else
        QCOMPARE(fixture.shown,
                 QStringList{page.spec.get_string(message).replace(QStringLiteral("__name__"), QStringLiteral("Alpha"))});
    // A new choice closes the combo box a moment later, not inside its own
    // signal; the shown item chosen again is no choice.
    QVERIFY(table->cellWidget(0, column));
    if (choice != before) {
        QTRY_VERIFY(!table->cellWidget(0, column));
        // A row of -1 marks the editor as closed, so a late signal finds no record to change.
        QCOMPARE(page.status_cell_editor.row, -1);
    }
}

void test_bw_page_content::cell_slots_check_the_rights_themselves()
{
    // A choice that the offered items would not allow is refused by the slot.
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("Alpha"), 1, 0, acc1),
                          content(QStringLiteral("c-2"), QStringLiteral("Bravo"), 0, 0, acc1)});
    fixture.page->show();
    fixture.log_on(ut_database_manager, user(QStringLiteral("ac-1")));
    bw_page_content &page = *fixture.page;
    bw_table_view *table = page.found_content_table;
    bw_content_found_model *model = page.found_content_model;
    const int alpha = row_of(table, QStringLiteral("Alpha"));
    QComboBox *kinds = click_cell(table, alpha, 3);
    QVERIFY(kinds);
    // A database manager's box holds three kinds, at 0 to 2. The three added here stand at 3 to 5:
    // message and course, which he may not make, and lesson, which he may make from an exam but
    // not from the course c-2.
    kinds->addItem(QStringLiteral("Message"), QStringLiteral("4"));
    kinds->addItem(QStringLiteral("Course"), QStringLiteral("0"));
    kinds->addItem(QStringLiteral("Lesson"), QStringLiteral("3"));  // for a course
    for (int i = 3; i < kinds->count(); ++i) {
        // The editor is set up afresh in each round, as a call of the slot may leave it closed. In
        // the last round it names c-2, so that the slot has to judge the kind the record has now
        // as well as the one chosen.
        page.type_cell_editor.row = alpha;
        page.type_cell_editor.column = 3;
        page.type_cell_editor.combo = kinds;
        page.type_cell_editor.id = i == 5 ? QStringLiteral("c-2") : QStringLiteral("c-1");
        page.type_edit(i);
    }
    QVERIFY(page.change_queue.isEmpty());
    QCOMPARE(model->text(alpha, 3), QStringLiteral("Exam"));

    // Accounts are not a learning manager's to change, even with a combo box.
    page_fixture learning({content(QStringLiteral("c-1"), QStringLiteral("Alpha"), 1, 0, acc1)});
    learning.page->show();
    learning.log_on(ut_learning_manager, user(QStringLiteral("ac-1")));
    QComboBox accounts;
    accounts.addItem(QStringLiteral("Twelve"), QStringLiteral("ac-12"));
    // No click would open this box for a learning manager, so the editor's fields are filled by
    // hand as if one had. The slot must then refuse on its own, leaving the queue and the cell as
    // they were.
    learning.page->account_cell_editor.row = 0;
    learning.page->account_cell_editor.column = 5;
    learning.page->account_cell_editor.combo = &accounts;
    learning.page->account_cell_editor.id = QStringLiteral("c-1");
    learning.page->account_edit(0);
    QVERIFY(learning.page->change_queue.isEmpty());
    QCOMPARE(learning.page->found_content_model->text(0, 5), QStringLiteral("Main"));
}

// In the three rows the other editor's change gives Alpha a cell text that sorts after Bravo's:
// "Active but closed" after "Active", "Survey" after "Exam", "Twelve" after "Main". That moves
// Bravo from row 1 to row 0 while its box is open.
void test_bw_page_content::cell_choices_follow_the_record_when_the_table_sorts_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("value");  // the other record's change that moves the rows
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("queue");
    QTest::newRow("status") << 4 << "status" << "2" << "Deleted" << "c-2 status=-1";
    QTest::newRow("kind") << 3 << "c_type" << "2" << "Lesson" << "c-2 c_type=3";
    QTest::newRow("account") << 5 << "account_id" << "<a>ac-12</a>" << "Twelve" << "c-2 account_id=<a>ac-12</a>";
}

// Sorted by the edited column, the rows move when the other record changes
// while the list is open: the choice lands on the record clicked.
void test_bw_page_content::cell_choices_follow_the_record_when_the_table_sorts()
{
    QFETCH(int, column);
    QFETCH(QString, tag);
    QFETCH(QString, value);
    QFETCH(QString, choice);
    QFETCH(QString, queue);
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("Alpha"), 1, 1, acc1 + published),
                          content(QStringLiteral("c-2"), QStringLiteral("Bravo"), 1, 1, acc1 + published)});
    fixture.page->show();
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    bw_table_view *table = page.found_content_table;
    bw_content_found_model *model = page.found_content_model;
    table->sortByColumn(column, Qt::AscendingOrder);
    const int bravo = row_of(table, QStringLiteral("Bravo"));
    // Both records start with the same text in the sorted column, so they keep their order by
    // name, with Bravo second.
    QCOMPARE(bravo, 1);
    // A QPointer turns null when its object is deleted, so the check after the notice shows
    // whether the box outlived the move of its row.
    QPointer<QComboBox> combo = click_cell(table, bravo, column);
    QVERIFY(combo);
    const QString element = QStringLiteral("<%1>%2</%1>").arg(tag, value);
    fixture.station_change({QStringLiteral("content_records")},
                     {QStringLiteral("<bwid>c-1</bwid><tags_changed><tag>") + tag
                      + QStringLiteral("</tag></tags_changed><data_changed>") + element
                      + QStringLiteral("</data_changed>")});
    QCOMPARE(row_of(table, QStringLiteral("Bravo")), 0);
    // Read after the notice and before the choice. The row Bravo was clicked in now belongs to
    // Alpha, so a choice that went by the row number would overwrite this text.
    const QString alpha = model->text(1, column);
    QVERIFY(combo);
    combo->setCurrentIndex(combo->findText(choice));
    QCOMPARE(queued(page), QStringList{queue});
    QCOMPARE(model->text(row_of(table, QStringLiteral("Bravo")), column), choice);
    QCOMPARE(model->text(row_of(table, QStringLiteral("Alpha")), column), alpha);
}

// No to the save question takes the cells' choices back: the found row shows
// the record as stored, its kind's icon too, wherever the question came from.
void test_bw_page_content::choices_taken_back_by_no_leave_the_row_as_stored()
{
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("Alpha"), 1, 1, acc1 + published)});
    fixture.page->show();
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    bw_table_view *table = page.found_content_table;
    bw_content_found_model *model = page.found_content_model;
    // The table has one row, so row 0 is the record throughout. The key tells which icon stands
    // beside the name.
    const auto icon = [&] {
        return qvariant_cast<QIcon>(model->data(model->index(0, 2), Qt::DecorationRole)).cacheKey();
    };
    // Queues a survey instead of the stored exam and inactive instead of active, each by a click
    // on its own cell. The open box is removed between the two, as a save would do, so that both
    // choices are waiting when the question comes.
    for (const auto &[column, choice] : {std::pair{3, page.kind_name(2)}, std::pair{4, page.status_name(0)}}) {
        QComboBox *combo = click_cell(table, 0, column);
        QVERIFY(combo);
        combo->setCurrentIndex(combo->findText(choice));
        QCOMPARE(model->text(0, column), choice);
        page.remove_all_cell_widgets();
    }
    QCOMPARE(icon(), page.kind_icon(2, false).cacheKey());
    QCOMPARE(queued(page), (QStringList{QStringLiteral("c-1 c_type=2"), QStringLiteral("c-1 status=0")}));
    bw_test::question_answerer answers(QMessageBox::No);
    QVERIFY(!page.check_for_save(true));
    QCOMPARE(answers.asked.size(), 1);
    // Emptying the queue is not enough: the cells were written when the choices were made, so the
    // No has to write them again from the record, the icon included.
    QVERIFY(page.change_queue.isEmpty());
    QCOMPARE(model->text(0, 3), page.kind_name(1));
    QCOMPARE(model->text(0, 4), page.status_name(1));
    QCOMPARE(icon(), page.kind_icon(1, false).cacheKey());
    QVERIFY(fixture.sent.isEmpty());
}

// Account ids come from the station: one holding tags is no account, and
// never names the record the change goes to.
void test_bw_page_content::an_account_id_holding_tags_redirects_nothing()
{
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("Alpha"), 1, 1, acc1),
                          content(QStringLiteral("c-2"), QStringLiteral("Bravo"), 1, 1, acc1)});
    fixture.page->show();
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    // Read as markup, this text would end an account element and begin a bwid element for c-2. An
    // id pasted into tagged text and read back from it would therefore send the change to Bravo.
    const QString tagged = QStringLiteral("ac-12</account_bwid><bwid>c-2</bwid><x>");
    s_account_details sneaky;
    sneaky.bwid = tagged;
    sneaky.name = QStringLiteral("Sneaky");
    // Both of the page's collections get the entry: the list of accounts fills the box, and the
    // map gives the name for an id.
    page.accounts.append(sneaky);
    page.account_names.insert(tagged, sneaky.name);
    bw_table_view *table = page.found_content_table;
    bw_content_found_model *model = page.found_content_model;
    QComboBox *combo = click_cell(table, row_of(table, QStringLiteral("Alpha")), 5);
    QVERIFY(combo);
    combo->setCurrentIndex(combo->findText(QStringLiteral("Sneaky")));
    QCOMPARE(queued(page), QStringList());
    // Bravo is the record the id points to, so its cell must be as before; the empty queue shows
    // that Alpha was not given the account either.
    QCOMPARE(model->text(row_of(table, QStringLiteral("Bravo")), 5), QStringLiteral("Main"));
}

void test_bw_page_content::a_short_name_is_refused_naming_the_content_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("one character") << "T";
    QTest::newRow("nothing") << "";
}

void test_bw_page_content::a_short_name_is_refused_naming_the_content()
{
    QFETCH(QString, typed);
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1),
                          content(QStringLiteral("c-2"), QStringLiteral("Two"), 1, 1)});
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    page.filling_widgets = false;
    // Queued directly, past the table's own check of a typed name, so it is the save that has to
    // refuse. The message uses the stored name, "Two", as the typed one would tell the user
    // little. With its only change gone the save sends nothing and returns false.
    page.add_change_to_queue(QStringLiteral("c-2"), QStringLiteral("name"), typed);
    QVERIFY(!page.check_for_save(false));
    QCOMPARE(fixture.shown,
             QStringList(QStringLiteral("A content's name needs at least two characters, so \"Two\" keeps its name.")));
    QVERIFY(fixture.sent.isEmpty());
}

void test_bw_page_content::the_history_names_fields_by_the_pages_captions_data()
{
    QTest::addColumn<QString>("tags");
    QTest::addColumn<QString>("shown");
    // The expected words are built from the page's captions: the group, then the level, then the
    // field. A level's tick has no caption of its own, so pass_category.level_3.pass ends at the
    // level. In the last row two tags give two captions, "Screens, settings" and "Screens", joined
    // by a comma.
    QTest::newRow("name") << "<tag>name</tag>" << "Name";
    QTest::newRow("a pass level's colour") << "<tag>pass_category.level_1.colour</tag>"
                                           << "Pass categories, Level 1, Colour";
    QTest::newRow("a pass level's name") << "<tag>pass_category.level_2.result_description</tag>"
                                         << "Pass categories, Level 2, Name";
    QTest::newRow("a pass level ticked") << "<tag>pass_category.level_3.pass</tag>" << "Pass categories, Level 3";
    QTest::newRow("validity") << "<tag>valid_until</tag>" << "Valid";
    QTest::newRow("accounts") << "<tag>account_id</tag>" << "Accounts";
    QTest::newRow("lending") << "<tag>lend_settings</tag>" << "Lend this content's settings to other content";
    QTest::newRow("a borrow menu") << "<tag>pass_rules_borrow</tag>" << "Pass rules from";
    QTest::newRow("the exam's settings") << "<tag>options_and_buttons.show_ticks</tag><tag>screen_list</tag>"
                                         << "Screens, settings, Screens";
}

void test_bw_page_content::the_history_names_fields_by_the_pages_captions()
{
    QFETCH(QString, tags);
    QFETCH(QString, shown);
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1)});
    fixture.log_on(ut_super_user);
    fixture.show(QStringLiteral("c-1"));
    // The history comes as the station's answer for the record on view. One change is enough, with
    // the tags of the row inside it; column 2 of its line holds the fields changed.
    fixture.page->data_available_slot(QStringLiteral("change_history_data"),
                                      QStringLiteral("<bwid>c-1</bwid><change><in_first_name>Ann</in_first_name>"
                                                     "<in_last_name>Lee</in_last_name><in_username>alee</in_username>"
                                                     "<change_date>20260105093000</change_date>")
                                          + tags + QStringLiteral("</change>"));
    QTableWidget *table = fixture.page->individual_change_history.history_table;
    QVERIFY(table->item(0, 2));
    QCOMPARE(table->item(0, 2)->text(), shown);
}

// The changer's id is offered as a tool tip, and to a super user only. For a database manager the
// tip has to be empty, although the answer holds the same id.
void test_bw_page_content::the_history_shows_the_changers_id_to_a_super_user_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("tip");
    QTest::newRow("super user") << int(ut_super_user) << "u-7";
    QTest::newRow("database manager") << int(ut_database_manager) << "";
}

void test_bw_page_content::the_history_shows_the_changers_id_to_a_super_user()
{
    QFETCH(int, type);
    QFETCH(QString, tip);
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1, acc1)});
    fixture.log_on(e_user_type(type));
    fixture.show(QStringLiteral("c-1"));
    fixture.page->data_available_slot(QStringLiteral("change_history_data"),
                                      QStringLiteral("<bwid>c-1</bwid><change><in_id>u-7</in_id>"
                                                     "<in_first_name>Ann</in_first_name><in_last_name>Lee</in_last_name>"
                                                     "<change_date>20260105093000</change_date><tag>name</tag></change>"));
    QTableWidget *table = fixture.page->individual_change_history.history_table;
    QVERIFY(table->item(0, 0));
    QCOMPARE(table->item(0, 0)->toolTip(), tip);
}

void test_bw_page_content::names_typed_in_the_table()
{
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("Alpha"), 1, 0, acc1),
                          content(QStringLiteral("c-2"), QStringLiteral("Bravo"), 1, 0, acc1)});
    fixture.page->show();
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    bw_table_view *table = page.found_content_table;
    bw_content_found_model *model = page.found_content_model;
    table->setSortingEnabled(false);  // the rows stay where the test typed
    const int alpha = row_of(table, QStringLiteral("Alpha"));
    // What goes to the queue is tidied: outer spaces dropped, inner runs reduced to one, the first
    // letter made a capital. The cell itself keeps the text as typed.
    set_cell(model, alpha, 2, QStringLiteral("  new   alpha  name "));
    QCOMPARE(queued(page), QStringList{QStringLiteral("c-1 name=New alpha name")});
    QCOMPARE(model->text(alpha, 2), QStringLiteral("  new   alpha  name "));

    page.change_queue.clear();
    // The two refusals that put the old name back: one character is too short, and "bRAVO" differs
    // from the other record's name in case alone. Each gives one message whose text comes from the
    // page's own texts by the key beside it.
    const struct {
        const char *typed;
        const char *key;
    } refused[] = {{"x", "name_length_warning"}, {"bRAVO", "name_not_unique_warning"}};
    for (const auto &name : refused) {
        fixture.shown.clear();
        set_cell(model, alpha, 2, QLatin1String(name.typed));
        QVERIFY(page.change_queue.isEmpty());
        QCOMPARE(model->text(alpha, 2), QStringLiteral("Alpha"));
        QCOMPARE(fixture.shown.size(), 1);
        // A short name's message names the content by the name it keeps.
        const QString expected =
            page.spec.get_string(QLatin1String(name.key)).replace(QStringLiteral("__name__"), QStringLiteral("Alpha"));
        QVERIFY2(fixture.shown.first().startsWith(expected), name.typed);
    }
    // Angle brackets are told beside the table, not in the message window that
    // would take the keys typed into the next cell; the cell keeps the text
    // for correcting, and the corrected name takes the note away.
    fixture.shown.clear();
    set_cell(model, alpha, 2, QStringLiteral("A<b>"));
    QVERIFY(page.change_queue.isEmpty());
    QCOMPARE(model->text(alpha, 2), QStringLiteral("A<b>"));
    QCOMPARE(fixture.shown.size(), 0);
    const QLabel *note = bw_refusal::note(table);
    QVERIFY(note);
    QVERIFY(note->text().startsWith(page.spec.get_string(QStringLiteral("markup_refused_warning"))));
    set_cell(model, alpha, 2, QStringLiteral("Alpha two"));
    QVERIFY(!bw_refusal::note(table));
    QCOMPARE(queued(page), QStringList{QStringLiteral("c-1 name=Alpha two")});
    // Refused over a name that waits, the row shows the name the save sends.
    for (const auto &name : refused) {
        // With "Alpha two" waiting, a refused name has to fall back to that and not to the stored
        // "Alpha". The queue still holds the earlier change, and a row showing the stored name
        // would hide what the next save sends.
        set_cell(model, alpha, 2, QLatin1String(name.typed));
        QCOMPARE(queued(page), QStringList{QStringLiteral("c-1 name=Alpha two")});
        QCOMPARE(model->text(alpha, 2), QStringLiteral("Alpha two"));
    }
    // A waiting name that another record has taken since: the save leaves it
    // out, and the row shows the stored name again.
    fixture.station_change({QStringLiteral("content_records")},
                           {QStringLiteral("<bwid>c-2</bwid><tags_changed><tag>name</tag></tags_changed>"
                                           "<data_changed><name>Alpha two</name></data_changed>")});
    page.check_for_save(false);
    QVERIFY(page.change_queue.isEmpty());
    QVERIFY(fixture.sent.isEmpty());
    QCOMPARE(model->text(alpha, 2), QStringLiteral("Alpha"));
}

void test_bw_page_content::global_edit_asks_and_queues_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("ticked");  // names; none: all rows
    QTest::addColumn<int>("answer");          // to the first question; the second is No
    QTest::addColumn<QList<int>>("counts");   // the numbers the questions name
    QTest::addColumn<QStringList>("queue");
    QTest::addColumn<QString>("message");     // the last spec key shown, or none
    QTest::addColumn<QStringList>("left");    // what it left and why: "names|key of the reason"
    // The names follow the numbers, so record 3 is c-3 named "N3". In this way a queue line, a
    // ticked row and a list of what was left out can be matched by eye.
    const auto rec = [](int n, int kind, int status, const QString &more) {
        return content(QStringLiteral("c-%1").arg(n), QStringLiteral("N%1").arg(n), kind, status, acc1 + more);
    };
    // Ten published exams, the first four active and the other six not. Setting them all active
    // takes ten and changes six, c-4 to c-9, so the first question names 10 and the second 6, and
    // N0 to N3 are reported as having the value already.
    QStringList ten;
    QStringList six;
    for (int n = 0; n < 10; ++n) {
        ten << rec(n, 1, n < 4 ? 1 : 0, published);
        if (n >= 4)
            six << QStringLiteral("c-%1 status=1").arg(n);
    }
    const int yes = QMessageBox::Yes;
    const int no = QMessageBox::No;
    const QStringList none;
    QTest::newRow("ten taken, four have it") << int(ut_super_user) << QString() << ten << "set_status" << "1" << none
                                             << yes << QList<int>{10, 6} << six << QString()
                                             << QStringList{"N0, N1, N2, N3|same"};
    QTest::newRow("no at the first question") << int(ut_super_user) << QString() << ten << "set_status" << "1"
                                              << none << no << QList<int>{10} << none << QString() << none;
    // One record each of exam, survey, course and message, none of them published. The first two
    // cannot be made active and the last two can, which is why the status rows below change just
    // c-3 and c-4.
    const QStringList unpublished{rec(1, 1, 0, QString()), rec(2, 2, 0, QString()), rec(3, 0, 0, QString()),
                                  rec(4, 4, 0, QString())};
    QTest::newRow("active needs publishing") << int(ut_super_user) << QString() << unpublished << "set_status" << "1"
                                             << none << yes << QList<int>{4, 2}
                                             << QStringList{"c-3 status=1", "c-4 status=1"} << QString()
                                             << QStringList{"N1, N2|not_published"};
    QTest::newRow("so does active but closed")
        << int(ut_super_user) << QString() << unpublished << "set_status" << "2" << none << yes << QList<int>{4, 2}
        << QStringList{"c-3 status=2", "c-4 status=2"} << QString() << QStringList{"N1, N2|not_published"};
    QTest::newRow("inactive is always allowed")
        << int(ut_super_user) << QString() << unpublished << "set_status" << "-1" << none << yes << QList<int>{4, 4}
        << QStringList{"c-1 status=-1", "c-2 status=-1", "c-3 status=-1", "c-4 status=-1"} << QString() << none;
    QTest::newRow("a manager keeps courses and messages")
        << int(ut_database_manager) << "<global_edit>1</global_edit>" << unpublished << "set_type" << "3" << none
        << yes << QList<int>{4, 2} << QStringList{"c-1 c_type=3", "c-2 c_type=3"} << QString()
        << QStringList{"N3, N4|super_user_kind"};
    // None of the four can be changed: three are turned down because messages are for a super
    // user, and the fourth is a message already. With nothing to save the second question is not
    // asked, so a single count is expected.
    QTest::newRow("a manager cannot make a message")
        << int(ut_database_manager) << "<global_edit>1</global_edit>" << unpublished << "set_type" << "4" << none
        << yes << QList<int>{4} << none << "global_edit_content_none_affected_warning"
        << QStringList{"N1, N2, N3|super_user_kind", "N4|same"};
    QTest::newRow("a super user changes any kind")
        << int(ut_super_user) << QString() << unpublished << "set_type" << "4" << none << yes << QList<int>{4, 3}
        << QStringList{"c-1 c_type=4", "c-2 c_type=4", "c-3 c_type=4"} << QString() << QStringList{"N4|same"};
    QTest::newRow("one account replaces several")
        << int(ut_super_user) << QString()
        << QStringList{content("c-1", "N1", 1, 0, "<account_id><a>ac-1</a><a>ac-12</a></account_id>"),
                       content("c-2", "N2", 1, 0, "<account_id><a>ac-12</a></account_id>")}
        << "set_account" << "ac-12" << none << yes << QList<int>{2, 1}
        << QStringList{"c-1 account_id=<a>ac-12</a>"} << QString() << QStringList{"N2|same"};
    QTest::newRow("ticked rows only") << int(ut_super_user) << QString() << ten << "set_status" << "-1"
                                      << QStringList{"N2", "N7"} << yes << QList<int>{2, 2}
                                      << QStringList{"c-2 status=-1", "c-7 status=-1"} << QString() << none;
    // The list holds one empty name. It is not an empty list, so the range is set to the selected
    // rows, but it matches no row, so nothing is ticked. The edit then ends with a message before
    // any question.
    QTest::newRow("nothing ticked") << int(ut_super_user) << QString() << ten << "set_status" << "-1"
                                    << QStringList{""} << yes << QList<int>{} << none
                                    << "global_edit_number_of_selected_content_affected_warning" << none;
    QTest::newRow("an empty table") << int(ut_super_user) << QString() << QStringList{} << "set_status" << "-1"
                                    << QStringList{""} << yes << QList<int>{} << none
                                    << "global_edit_number_of_found_content_affected_warning" << none;
    // Told why, in the words of the rights' refusals.
    QTest::newRow("a manager without the right") << int(ut_database_manager) << QString() << ten << "set_status"
                                                 << "-1" << none << yes << QList<int>{} << none
                                                 << "rights_refusals.edit_rs.global_edit" << none;
}

void test_bw_page_content::global_edit_asks_and_queues()
{
    QFETCH(int, type);
    QFETCH(QString, rights);
    QFETCH(QStringList, records);
    QFETCH(QString, what);
    QFETCH(QString, value);
    QFETCH(QStringList, ticked);
    QFETCH(int, answer);
    QFETCH(QList<int>, counts);
    QFETCH(QStringList, queue);
    QFETCH(QString, message);
    QFETCH(QStringList, left);
    page_fixture fixture(records);
    fixture.page->show();
    fixture.log_on(e_user_type(type), user(QStringLiteral("ac-1"), rights));
    bw_page_content &page = *fixture.page;
    // Opens the find as far as the user may, since the global edit's controls belong to the last
    // level. For the manager without the right it stops one level short, and the edit is then
    // tried all the same.
    while (page.find_plus_button->isEnabled())
        page.find_hide_show_plus_slot(true);
    fixture.select(page.global_edit_what_to_change, what);
    bw_widget &picker = what == QLatin1String("set_status") ? page.global_edit_status
                        : what == QLatin1String("set_type") ? page.global_edit_type
                                                             : page.global_edit_account;
    fixture.select(picker, value);
    QCOMPARE(picker.combo_box->currentData().toString(), value);
    fixture.select(page.global_edit_range, ticked.isEmpty() ? QStringLiteral("all") : QStringLiteral("selected"));
    QVERIFY(page.global_edit_range.combo_box->currentIndex() >= 0);
    for (const QString &name : std::as_const(ticked))
        if (const int row = row_of(page.found_content_table, name); row >= 0)
            set_tick(page.found_content_model, row, Qt::Checked);
    fixture.shown.clear();

    // The second question, whether to save now, is answered No when it comes. The changes have to
    // stay in the queue after that, unlike after a No to check_for_save, as the comparisons below
    // expect them there.
    bw_test::question_answerer answers({QMessageBox::StandardButton(answer), QMessageBox::No});
    // The slot itself, as a hidden or disabled button is no guard.
    page.global_edit_button_slot(true);
    QList<int> asked;
    for (const bw_question::s_question &question : answers.asked) {
        QCOMPARE(question.title, QStringLiteral("Brenwick Editor"));
        QCOMPARE(question.default_button, QMessageBox::Yes);
        // The question's text begins with the number, so its first word is read as the count. The
        // text as a whole is then compared with the one the page's texts give for that number.
        asked << question.text.section(QLatin1Char(' '), 0, 0).toInt();
        const QString key = asked.size() == 1 ? QStringLiteral("global_edit_number_of_content_affected_warning")
                                              : QStringLiteral("global_edit_content_save_warning");
        QVERIFY(!page.spec.get_string(key).isEmpty());
        QCOMPARE(question.text, page.spec.get_count_string(key, asked.last()));
    }
    QCOMPARE(asked, counts);
    QCOMPARE(queued(page), queue);
    QVERIFY(fixture.sent.isEmpty());
    // Not saved yet, each changed row shows what the save will send.
    bw_content_found_model *model = page.found_content_model;
    for (const QString &line : std::as_const(queue)) {
        // Takes a queue line apart again. "c-1 account_id=<a>ac-12</a>" gives the id before the
        // space, the tag up to the equals sign, and the rest as the value; the tag decides which
        // column must show it.
        const QString bwid = line.section(QLatin1Char(' '), 0, 0);
        const QString tag = line.section(QLatin1Char(' '), 1).section(QLatin1Char('='), 0, 0);
        const QString changed = line.section(QLatin1Char('='), 1);
        const int column = tag == QLatin1String("c_type") ? 3 : tag == QLatin1String("status") ? 4 : 5;
        const QString shown = column == 3 ? page.kind_name(changed.toInt())
                              : column == 4 ? page.status_name(changed.toInt())
                                            : page.account_text(changed);
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->shows(row, bwid))
                QCOMPARE(model->text(row, column), shown);
    }
    // Empty messages are dropped before the comparison, as they say nothing to the user.
    QStringList said;
    for (const QString &shown : std::as_const(fixture.shown))
        if (!shown.isEmpty())
            said << shown;
    QVERIFY(message.isEmpty() || !page.spec.get_string(message).isEmpty());
    const QString refusal = QStringLiteral("rights_refusals.");
    // A refusal for want of a right is told in two parts, a lead common to such refusals and the
    // reason itself, with a space between. Other messages are taken as they stand.
    QString expected = message.startsWith(refusal)
                           ? page.spec.get_string(refusal + QStringLiteral("lead")) + QLatin1Char(' ')
                                 + page.spec.get_string(message)
                           : page.spec.get_string(message);
    // What it left, and why, after what it says, or alone.
    const QString left_words = pages_fixture::left_words(page.spec, left);
    if (!left_words.isEmpty())
        expected += (expected.isEmpty() ? QString() : QStringLiteral("\n")) + left_words;
    QCOMPARE(said, expected.isEmpty() ? QStringList() : QStringList{expected});
}

void test_bw_page_content::found_rows_sort_stably_with_their_ticks()
{
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("Delta"), 2, 1, acc1),
                          content(QStringLiteral("c-2"), QStringLiteral("Alpha"), 1, 1, acc1),
                          content(QStringLiteral("c-3"), QStringLiteral("Echo"), 1, 1, acc1),
                          content(QStringLiteral("c-4"), QStringLiteral("Bravo"), 2, 1, acc1),
                          content(QStringLiteral("c-5"), QStringLiteral("Charlie"), 1, 1, acc1)});
    fixture.page->show();
    fixture.log_on(ut_super_user);
    bw_table_view *table = fixture.page->found_content_table;
    bw_content_found_model *model = fixture.page->found_content_model;
    QCOMPARE(fixture.column(2), QStringList({"Alpha", "Bravo", "Charlie", "Delta", "Echo"}));
    set_tick(model, row_of(table, QStringLiteral("Charlie")), Qt::Checked);
    const auto ticked = [&] {
        QStringList names;
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->tick(row) == Qt::Checked)
                names << model->text(row, 2);
        return names;
    };
    // Rows of one kind keep the order they had, either way round; each row's
    // tick and view button go with it.
    table->sortByColumn(3, Qt::AscendingOrder);
    // Alpha, Charlie and Echo are exams, Bravo and Delta surveys. Descending, the surveys come
    // first, but both groups stay in the order of their names; turning the ascending list round
    // would have given Delta before Bravo.
    QCOMPARE(fixture.column(2), QStringList({"Alpha", "Charlie", "Echo", "Bravo", "Delta"}));
    table->sortByColumn(3, Qt::DescendingOrder);
    QCOMPARE(fixture.column(2), QStringList({"Bravo", "Delta", "Alpha", "Charlie", "Echo"}));
    QCOMPARE(ticked(), QStringList{"Charlie"});
    for (int row = 0; row < model->rowCount(); ++row)
        QCOMPARE(model->view_id(row), model->text(row, 0));
    // A name typed in place stays where it was typed, under the pointer, in
    // a table sorted by name; the next sort gives it its place. One refused
    // for its markup stays where it was typed too, to be mended.
    table->sortByColumn(2, Qt::AscendingOrder);
    set_cell(model, row_of(table, QStringLiteral("Bravo")), 2, QStringLiteral("Foxtrot"));
    QCOMPARE(fixture.column(2), QStringList({"Alpha", "Foxtrot", "Charlie", "Delta", "Echo"}));
    table->sortByColumn(2, Qt::AscendingOrder);
    QCOMPARE(fixture.column(2), QStringList({"Alpha", "Charlie", "Delta", "Echo", "Foxtrot"}));
    set_cell(model, row_of(table, QStringLiteral("Echo")), 2, QStringLiteral("A<b>"));
    QCOMPARE(fixture.column(2), QStringList({"Alpha", "Charlie", "Delta", "A<b>", "Foxtrot"}));
    QVERIFY(bw_refusal::note(table));
}

void test_bw_page_content::ticks_stay_with_their_records_when_rows_are_listed_anew_data()
{
    // A road is a word and, for a deletion, the id after it. The ids expected follow the rows,
    // which stand by name from last to first: Charlie, c-5, before Alpha, c-2.
    QTest::addColumn<QString>("road");
    QTest::addColumn<QStringList>("ticked");  // the ids ticked afterwards, in the rows' order
    QTest::newRow("another editor deletes a record not ticked") << "deleted c-3" << QStringList{"c-5", "c-2"};
    QTest::newRow("another editor deletes a ticked record") << "deleted c-2" << QStringList{"c-5"};
    QTest::newRow("the rows grouped by course and back") << "grouped" << QStringList{"c-5", "c-2"};
}

// The ticks choose the records a global edit over the selected takes: rows
// listed anew, sorted by a heading, keep each tick with its record, and the
// global edit takes those records, no others. A rename saved and not yet
// answered shows in its row as sent, as the row drawn alone shows it.
void test_bw_page_content::ticks_stay_with_their_records_when_rows_are_listed_anew()
{
    QFETCH(QString, road);
    QFETCH(QStringList, ticked);
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("Delta"), 1, 0, acc1),
                          content(QStringLiteral("c-2"), QStringLiteral("Alpha"), 1, 0, acc1),
                          content(QStringLiteral("c-3"), QStringLiteral("Echo"), 1, 0, acc1),
                          content(QStringLiteral("c-4"), QStringLiteral("Bravo"), 1, 0, acc1),
                          content(QStringLiteral("c-5"), QStringLiteral("Charlie"), 1, 0, acc1)});
    fixture.page->show();
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    bw_table_view *table = page.found_content_table;
    bw_content_found_model *model = page.found_content_model;
    table->sortByColumn(2, Qt::DescendingOrder);
    QCOMPARE(fixture.column(2), QStringList({"Echo", "Delta", "Charlie", "Bravo", "Alpha"}));
    set_tick(model, row_of(table, QStringLiteral("Charlie")), Qt::Checked);
    set_tick(model, row_of(table, QStringLiteral("Alpha")), Qt::Checked);
    // A rename saved and not yet answered, in its row's place either way.
    page.editor_live_flag = true;
    page.filling_widgets = false;
    page.add_change_to_queue(QStringLiteral("c-4"), QStringLiteral("name"), QStringLiteral("Bravissimo"));
    QVERIFY(page.check_for_save(false));
    QVERIFY(page.save_answer->waiting());

    const QString id = road.section(QLatin1Char(' '), 1);
    if (road.startsWith(QLatin1String("deleted")))
        fixture.station_change({QStringLiteral("content_records")},
                               {QStringLiteral("<bwid>%1</bwid><tags_changed><tag>delete_record</tag></tags_changed>"
                                               "<data_changed></data_changed>")
                                    .arg(id)});
    else {
        // Grouping and then ungrouping builds the table twice, with headings in between, and no
        // record changes. The ticks have to come through both.
        page.find_sort_by_course.check_box->setChecked(true);
        page.find_sort_by_course.check_box->setChecked(false);
    }
    // The rows keep their order, each tick its record, and the rename on
    // its way shows as sent.
    QStringList names = fixture.column(2);
    QVERIFY2(names.contains(QStringLiteral("Bravissimo")), qPrintable(names.join(QLatin1Char(','))));
    // The names left are sorted by the test itself, from last to first, and must equal the table's
    // order. That serves all three rows, whether or not a record was deleted.
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(), std::greater<QString>());
    QCOMPARE(names, sorted);
    QStringList ids;
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->tick(row) == Qt::Checked)
            ids << model->bwid(row);
    QCOMPARE(ids, ticked);

    // The global edit over the selected takes exactly those records.
    while (page.find_plus_button->isEnabled())
        page.find_hide_show_plus_slot(true);
    fixture.select(page.global_edit_what_to_change, QStringLiteral("set_status"));
    fixture.select(page.global_edit_status, QStringLiteral("-1"));
    fixture.select(page.global_edit_range, QStringLiteral("selected"));
    // Yes takes the selected records and No leaves the save for later, so the changes can be read
    // from the queue.
    bw_test::question_answerer answers({QMessageBox::Yes, QMessageBox::No});
    page.global_edit_button_slot(true);
    QStringList expected;
    for (const QString &bwid : std::as_const(ticked))
        expected << bwid + QStringLiteral(" status=-1");
    // Both lists are sorted because the order in which the edit queues the records is not the
    // point here. The rename does not appear, as it left the queue when it was saved.
    QStringList queue = queued(page);
    queue.sort();
    expected.sort();
    QCOMPARE(queue, expected);
}

// The order in each row is the one that brings the edited record to the top: "AAA second" and
// "Course" come first ascending, "Inactive" and "Twelve" first descending, against the "Exam",
// "Active" and "Main" of the other rows.
void test_bw_page_content::an_edit_that_moves_a_row_into_sight_brings_its_view_button_data()
{
    QTest::addColumn<int>("column");  // the column sorted by and edited
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("choice");  // the combo box's item; none: the name typed in place
    QTest::newRow("name typed") << 2 << int(Qt::AscendingOrder) << QString();
    QTest::newRow("kind") << 3 << int(Qt::AscendingOrder) << QStringLiteral("Course");
    QTest::newRow("status") << 4 << int(Qt::DescendingOrder) << QStringLiteral("Inactive");
    QTest::newRow("account") << 5 << int(Qt::DescendingOrder) << QStringLiteral("Twelve");
}

// Hundreds of rows, the top ones in sight: an edit in the sorted column
// leaves its row far below, where it was edited; the next sort moves it to
// the top, and it comes with its own view button.
void test_bw_page_content::an_edit_that_moves_a_row_into_sight_brings_its_view_button()
{
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QString, choice);
    QStringList many;
    for (int i = 0; i < 400; ++i)
        many << content(QStringLiteral("c-%1").arg(i, 3, 10, QLatin1Char('0')),
                        QStringLiteral("Exam %1").arg(i, 3, 10, QLatin1Char('0')), 1, 1, acc1 + published);
    page_fixture fixture(many);
    fixture.page->show();
    fixture.log_on(ut_super_user);
    bw_table_view *table = fixture.page->found_content_table;
    bw_content_found_model *model = fixture.page->found_content_model;
    table->sortByColumn(column, Qt::SortOrder(order));
    table->scrollToTop();
    // The records are alike in kind, status and account, so a sort by those columns leaves them in
    // the order of their names, and Exam 398 lies far down. The check makes sure that it starts
    // out of sight.
    const int far = row_of(table, QStringLiteral("Exam 398"));
    QVERIFY(far > 100);
    if (choice.isEmpty()) {
        set_cell(model, far, 2, QStringLiteral("AAA second"));
    } else {
        // A click needs the cell in view, so the table is scrolled there and afterwards back to
        // the top, where the row has to appear.
        table->scrollTo(model->index(far, column));
        QComboBox *combo = click_cell(table, far, column);
        QVERIFY(combo);
        combo->setCurrentIndex(combo->findText(choice));
        table->scrollToTop();
    }
    QCOMPARE(fixture.page->change_queue.size(), 1);
    QCOMPARE(row_of(table, QLatin1String(choice.isEmpty() ? "AAA second" : "Exam 398")), far);
    table->sortByColumn(column, Qt::SortOrder(order));
    QCOMPARE(model->text(0, 0), QStringLiteral("c-398"));
    // Goes from the top to the last row in sight, found from the lowest line of the viewport, so
    // the newly arrived row is tested together with those it pushed down.
    for (int row = 0; row <= table->rowAt(table->viewport()->height() - 1); ++row)
        QVERIFY2(table->has_row_button(row), qPrintable(QStringLiteral("row %1").arg(row)));
    // Its button shows its record (the edit is not kept).
    bw_test::question_answerer answers(QMessageBox::No);
    QVERIFY(bw_test::click_row_button(table, 0, 6));
    QCOMPARE(fixture.page->content_list.bwid(fixture.page->shown_record), QStringLiteral("c-398"));
}

void test_bw_page_content::a_page_closed_while_a_name_is_typed()
{
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("Alpha"), 1, 1, acc1)});
    fixture.page->show();
    // The typing needs a focused editor, and a window that is not active gives its fields no
    // focus, so the test waits for that first.
    QVERIFY(QTest::qWaitForWindowActive(fixture.page.get(), bw_test::wait_ms));
    fixture.log_on(ut_super_user);
    bw_table_view *table = fixture.page->found_content_table;
    table->edit(table->model()->index(0, 2));
    auto *typing = table->findChild<QLineEdit *>();
    QVERIFY(typing);
    typing->setFocus();
    // The brackets make the text one that would be refused with a note beside the table, so the
    // closing page meets the refusal as well as the change itself.
    QTest::keyClicks(typing, QStringLiteral("Alpha <two>"));
    // Closing ends the editor, which hands its text to a page already half gone.
    fixture.page.reset();
}

// A screen the station makes for an exam the author has left joins that
// exam's list as the list stands: over the list sent and not yet answered,
// then over the author's waiting change of it; one listed already is not
// listed twice.
void test_bw_page_content::a_screen_made_in_an_exam_left_joins_its_list()
{
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1,
                                  QStringLiteral("<screen_list>s-a</screen_list>")),
                          content(QStringLiteral("c-2"), QStringLiteral("Two"), 1, 1,
                                  QStringLiteral("<screen_list>s-x</screen_list>"))});
    fixture.log_on(ut_super_user);
    fixture.show(QStringLiteral("c-2"));
    bw_page_content &page = *fixture.page;
    // The list as it goes or waits to go.
    const auto list_of = [&](const QString &bwid) {
        QString list;
        if (!bw_change_queue::queued_value(page.change_queue, bwid, QStringLiteral("screen_list"), list))
            page.save_answer->sent_value(bwid, QStringLiteral("screen_list"), list);
        return list;
    };
    // c-2 is the exam shown, so c-1 is the one the author has left. The new screen goes after
    // those its record lists, giving "s-a,s-new", and is saved at once.
    emit page.editor->join_screen_to_content(QStringLiteral("c-1"), QStringLiteral("s-new"));
    QVERIFY(fixture.sent.join(QString()).contains(QStringLiteral("<screen_list>s-a,s-new</screen_list>")));
    QVERIFY(page.save_answer->waiting());
    // The first list has not been answered, so the record still says "s-a". Building on the record
    // would lose s-new; the second screen has to be added to the list that was sent.
    emit page.editor->join_screen_to_content(QStringLiteral("c-1"), QStringLiteral("s-two"));
    QCOMPARE(list_of(QStringLiteral("c-1")), QStringLiteral("s-a,s-new,s-two"));
    emit page.editor->join_screen_to_content(QStringLiteral("c-1"), QStringLiteral("s-new"));
    QCOMPARE(list_of(QStringLiteral("c-1")), QStringLiteral("s-a,s-new,s-two"));
    // The exam shown keeps its own list.
    QCOMPARE(list_of(QStringLiteral("c-2")), QString());
}

// The class with Q_OBJECT stands in this source file and not in a header, so the code that moc
// generates for it is included below, after the class is complete.
BW_TEST_MAIN(test_bw_page_content)
#include "test_bw_page_content.moc"

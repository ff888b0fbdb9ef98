/*
 * Works the settings, rule and category controls of a bw_edit and compares the changes it sends
 * through add_change_to_content_record_queue with expected "key=value" texts. Most tests call
 * show(), which stores three screens in a fixture table, builds the editor on the interface texts
 * and displays a content record holding the test's own markup. The signal spy is attached only
 * after that display, so what it counts comes from the test's own steps. The home, table and
 * editor are members shared by the tests: init() makes the home and cleanup() frees whatever a
 * test has made.
 */
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include "bw_test_main.h"

#include "bw4editor/widgets/bw_refusal.h"
#include "bw_test.h"
#include "edit_fixture.h"

using edit_fixture::content;
using edit_fixture::screen;

namespace {

// Wraps the body in one element: tagged("a", "b") gives "<a>b</a>". Nothing is escaped, so the
// body may itself be markup, which is how settings_spec() nests its labels and options.
QString tagged(const QString &key, const QString &body)
{
    return QLatin1Char('<') + key + QLatin1Char('>') + body + QStringLiteral("</") + key + QLatin1Char('>');
}

// Builds menu entries whose value equals their place: opts(2) gives e0 with value 0 and e1 with
// value 1. A test can therefore choose an entry by index and expect the same number in the queued
// change.
QString opts(int count)
{
    QString body;
    for (int i = 0; i < count; ++i)
        body += QStringLiteral("<opt><name>e%1</name><value>%1</value></opt>").arg(i);
    return body;
}

// The interface texts of the settings and advanced tabs.
QString settings_spec()
{
    // The additions go to a copy, so the fixture's own text stays as it is for other users.
    QString s = edit_fixture::spec;
    // These boxes only group their controls and carry no tick. The time limit box below is
    // checkable, because its tick is an option of its own.
    for (const char *box : {"controls_group_box", "screen_selection_group_box", "screen_options_group_box",
                            "feedback_group_box", "try_again_group_box", "visual_appearance_group_box"})
        s += tagged(QLatin1String(box), QStringLiteral("<group_box_label>g</group_box_label><checkable>0</checkable>"));
    s += tagged(QStringLiteral("time_limit_group_box"), QStringLiteral("<checkable>1</checkable>"));
    for (const char *check : {"control_mark_button", "control_cheat_button", "control_pause_button",
                              "control_finish_button", "control_unfinished_menu", "forward_only",
                              "random_screen_order", "feedback_show_overall_score_button",
                              "feedback_show_feedback_rules_button", "feedback_show_ticks_button",
                              "time_limit_countdown", "try_again_keep_result", "try_again_wipe_answers"})
        s += tagged(QLatin1String(check), QStringLiteral("<check_box_label>c</check_box_label>"));
    // Only a maximum is given, and no minimum, so these boxes accept the 0 that some rows of
    // every_control_queues_its_key_data() expect.
    for (const char *spin : {"random_select_number", "time_limit_number", "time_limit_warning", "try_again_extra_time"})
        s += tagged(QLatin1String(spin), QStringLiteral("<max>500</max>"));
    // Four entries give the values 0 to 3, so index 3, the one every_control_queues_its_key()
    // chooses, exists and queues a 3.
    for (const char *menu : {"control_confidence_menu", "feedback_percent_or_score", "visual_style", "screen_size",
                             "results_template"})
        s += tagged(QLatin1String(menu), QStringLiteral("<label>m</label>") + opts(4));
    // The comma lists are read by place and their order matters to the tests: a stored comp of 4
    // shows "=" with the tooltip "eq", and a stored try_again of 2 shows "no" with "t2". The ten
    // rule headers and six category headers match the column counts checked in
    // tables_splitter_and_sizes().
    s += QStringLiteral("<show_all_screens><radio_label>all</radio_label></show_all_screens>"
                        "<randomly_select_screens><radio_label>some</radio_label></randomly_select_screens>"
                        "<cuid><label>Id</label></cuid>"
                        "<rrule_headers>id,if,type,in,cat,comp,num,level,again,text</rrule_headers>"
                        "<category_headers>id,name,type,number,force,text</category_headers>"
                        "<rule_if>If</rule_if><rule_percentage>percent</rule_percentage><rule_score>score</rule_score>"
                        "<rule_in>in</rule_in><rule_all_categories>all</rule_all_categories>"
                        "<rule_comp_symbols><,<=,>,>=,=,!=</rule_comp_symbols>"
                        "<rule_comp_tooltips>lt,le,gt,ge,eq,ne</rule_comp_tooltips>"
                        "<rule_level_none_label>none</rule_level_none_label>"
                        "<rule_try_again_options>same,yes,no</rule_try_again_options>"
                        "<rule_try_again_tooltips>t0,t1,t2</rule_try_again_tooltips>"
                        "<rule_try_again_station_only_tooltip>station only</rule_try_again_station_only_tooltip>"
                        "<category_types>plain,unforced,hidden,neither</category_types>"
                        "<category_default_name>New</category_default_name>"
                        "<rule_text_angle_brackets_warning>rule refused</rule_text_angle_brackets_warning>"
                        "<category_angle_brackets_warning>category refused</category_angle_brackets_warning>"
                        "<cuid_angle_brackets_warning>id refused</cuid_angle_brackets_warning>"
                        "<custom_results_template_refused_warning>template refused</custom_results_template_refused_warning>");
    return s;
}

// Three rules and two categories shared by most tests. r1 has a value in each of its fields, while
// r2 and r3 have no try_again. k1 names the screen s1 and "gone", which the fixture lacks; k2 is
// of type 2 and has no screens. Level 3 is named Merit and points to colour 7, which show()
// defines in the database settings.
const QString rules_record = QStringLiteral(
    "<pass_rules><rule_list>r1,r2,r3</rule_list>"
    "<r1><rule_type>1</rule_type><level>3</level><cat>k2</cat><comp>4</comp><num>50</num><text>well</text>"
    "<try_again>2</try_again></r1>"
    "<r2><rule_type>0</rule_type><level>0</level><cat>0</cat><comp>0</comp><num>10</num><text></text></r2>"
    "<r3><rule_type>0</rule_type><level>0</level><cat>0</cat><comp>1</comp><num>1</num><text></text></r3>"
    "</pass_rules>"
    "<pass_category><level_3><result_description>Merit</result_description><colour>7</colour></level_3>"
    "</pass_category>"
    "<bwcats><cat_list>k1,k2</cat_list>"
    "<k1><cat_name>Maths</cat_name><force>2</force><cat_type>0</cat_type><s_list>s1,gone</s_list><text>t</text></k1>"
    "<k2><cat_name>Hidden</cat_name><force>0</force><cat_type>2</cat_type><s_list></s_list><text></text></k2>"
    "</bwcats>");

// The signal carries the content's id, the key and the new value, in that order. The id is left
// out here, so a test that cares about it has to read argument 0 itself.
QString str(const QList<QVariant> &change)
{
    return change.at(1).toString() + QLatin1Char('=') + change.at(2).toString();
}

// Keeps the order in which the changes were sent, so comparing the list checks the order and the
// number of changes as well as their texts.
QStringList changes(const QSignalSpy &spy)
{
    QStringList all;
    for (const QList<QVariant> &change : spy)
        all << str(change);
    return all;
}

// Reads the interface texts from the built program's folder and deciphers them. A file that can't
// be opened gives an empty string, which the caller must test for: show() would take empty texts
// as a request for the fixture's own.
QString shipped_texts()
{
    QFile file(bw_test::built_program_folder() + QStringLiteral("/specification.bwc"));
    return file.open(QIODevice::ReadOnly) ? bw_test::decipher(file.readAll()) : QString();
}

// A click on a group box's tick, as the author makes it.
void click_tick(QGroupBox *box)
{
    // QGroupBox keeps its initStyleOption() protected, so the fields the style needs to place the
    // tick are filled in by hand.
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.subControls = QStyle::SC_GroupBoxCheckBox | QStyle::SC_GroupBoxLabel;
    option.text = box->title();
    option.features = QStyleOptionFrame::None;
    option.state |= box->isChecked() ? QStyle::State_On : QStyle::State_Off;
    // Where the tick lies depends on the style, the font and the title, so the style is asked for
    // its rectangle. The real click matters too: setChecked() would not emit clicked(), which is
    // the signal every_control_queues_its_key() emits by hand for this box.
    const QRect tick = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, box);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, tick.center());
}

}  // namespace

// Qt Test runs init() before and cleanup() after each test function, once for each data row. A
// slot whose name ends in _data supplies the rows for the slot of the same name without that
// ending.
class test_bw_edit_settings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void every_control_queues_its_key_data();
    void every_control_queues_its_key();
    void tables_splitter_and_sizes();
    void a_fill_queues_nothing();
    void locks_data();
    void locks();
    void edit_controls_data();
    void edit_controls();
    void rules_display();
    void try_again_is_set_on_a_station_only();
    void rule_tick_untick_and_choices();
    void rule_rows_moved();
    void a_rule_text_is_typed_in_its_cell_data();
    void a_rule_text_is_typed_in_its_cell();
    void a_removal_keeps_unsaved_rules();
    void rules_beyond_the_table_keep_their_place();
    void unpainted_swatch_is_transparent();
    void category_type_flags_data();
    void category_type_flags();
    void category_tick_boxes_change_the_selected_screens();
    void category_names_with_tag_marks_are_refused();
    void refused_cells_are_told_beside_their_table_data();
    void refused_cells_are_told_beside_their_table();
    void a_refused_exam_id_is_told_beside_its_field();
    void a_template_closing_its_record_is_refused();
    void a_category_click_colours_its_screens();
    void a_read_only_display_stays_silent();
    void the_layout_shows_the_room_of_the_score_panels();
    void a_set_option_stores_the_number_it_shows_data();
    void a_set_option_stores_the_number_it_shows();

private:
    bw_test::fresh_home *home = nullptr;
    // Its store is handed to the editor in show(), so the table has to outlive the editor.
    edit_fixture::table *table = nullptr;
    // Null until show() or the test itself makes one. Some tests build an editor without show(),
    // and then no table exists.
    bw_edit *editor = nullptr;
    QString texts;  // the interface texts of the editor that show() makes, the fixture's when empty
    // "more" is markup added to the content record, "live" is false for the personal database,
    // "user" is the user's record, and "first_objects" goes into screen s1 alone.
    void show(const QString &more, bool live = true, const QString &user = QStringLiteral("<bwid>u1</bwid>"),
              const QString &first_objects = QString());
};

void test_bw_edit_settings::init()
{
    home = new bw_test::fresh_home;
    home->create_editor_log();
}

// The editor goes before the table whose store it was loaded from, and the home goes last.
// Deleting a null pointer does nothing, so tests that made no editor or table pass through here
// too.
void test_bw_edit_settings::cleanup()
{
    delete editor;
    editor = nullptr;
    delete table;
    table = nullptr;
    delete home;
    // Without this, the shipped texts chosen by one test would be used by the next one that calls
    // show().
    texts.clear();
}

// Overwrites the editor and table pointers without freeing what they held. A test that shows more
// than once must delete both in between, as try_again_is_set_on_a_station_only() does.
void test_bw_edit_settings::show(const QString &more, bool live, const QString &user, const QString &first_objects)
{
    table = new edit_fixture::table({screen("s1", "c1", "One", QString(), first_objects), screen("s2", "c1", "Two"),
                                     screen("s3", "c1", "Three")});
    editor = new bw_edit(nullptr, texts.isEmpty() ? settings_spec() : texts, QString());
    // An empty function takes the place of whatever the editor would do through this hook when it
    // opens a cell's menu. The tests choose entries with setCurrentIndex() instead.
    editor->combo_popup = [](QComboBox *) {};
    // Chosen before the content is displayed, because the display decides which groups are open
    // and which closed, and that depends on this setting.
    editor->update_live_controls(live);
    edit_fixture::load(*editor, table->store, {QStringLiteral("c1")}, user);
    // Must be in place before the display, which paints the level cells: rule r1 has level 3,
    // level 3 has colour 7, and colour 7 is 00ff00, the green that rules_display() looks for.
    editor->db_settings.text = QStringLiteral("<colour_7><value>00ff00</value></colour_7>");
    editor->display_versions_and_questions(content("c1", "s1,s2,s3", more));
}

// "row" names the control to work and "change" lists the expected changes in the order sent, with
// one space between them. The test splits the list at spaces, so no expected value may contain
// one.
void test_bw_edit_settings::every_control_queues_its_key_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("change");
    // The prefix marks keys inside the options_and_buttons element. The screen selection type, the
    // random number and the exam ID lie directly in the content record and have no prefix.
    const QString ob = QStringLiteral("options_and_buttons.");
    QTest::newRow("mark") << "control_mark_button" << ob + "mark_button=1";
    QTest::newRow("cheat") << "control_cheat_button" << ob + "cheat_button=1";
    QTest::newRow("pause") << "control_pause_button" << ob + "pause_button=1";
    QTest::newRow("finish") << "control_finish_button" << ob + "finish_button=1";
    QTest::newRow("unfinished") << "control_unfinished_menu" << ob + "show_unfinished_menu=1";
    // The 3 is the value of the fourth entry made by opts(4).
    QTest::newRow("confidence") << "control_confidence_menu" << ob + "show_confidence_menu=3";
    // Setting an option stores the number its box shows (these boxes start at 0, the shipped ones at 1).
    QTest::newRow("random radio") << "randomly_select_screens" << "screen_selection_type=1 random_select_number=0";
    QTest::newRow("random number") << "random_select_number" << "random_select_number=7";
    QTest::newRow("forward") << "forward_only" << ob + "forward_only=1";
    QTest::newRow("order") << "random_screen_order" << ob + "random_order=1";
    // The test enters "My Exam 1": the editor puts it in lower case and drops the spaces before
    // queuing it.
    QTest::newRow("cuid") << "cuid" << "cuid=myexam1";
    // A record without these three options shows them ticked, so toggling each box unticks it and
    // queues a 0.
    QTest::newRow("overall") << "feedback_show_overall_score_button" << ob + "show_overall_score=0";
    QTest::newRow("rules") << "feedback_show_feedback_rules_button" << ob + "show_feedback_rules=0";
    QTest::newRow("ticks") << "feedback_show_ticks_button" << ob + "show_ticks=0";
    QTest::newRow("percent") << "feedback_percent_or_score" << ob + "show_percent_or_score=3";
    // One click queues three changes, the limit first and then its two numbers. The 5 is the
    // warning time shown when the record has none, as a_fill_queues_nothing() also checks.
    QTest::newRow("time limit") << "time_limit_group_box"
                                << ob + "time_limit=1 " + ob + "time_limit_number=0 " + ob + "time_limit_warning=5";
    QTest::newRow("time number") << "time_limit_number" << ob + "time_limit_number=7";
    QTest::newRow("countdown") << "time_limit_countdown" << ob + "time_limit_show_countdown=1";
    QTest::newRow("warning") << "time_limit_warning" << ob + "time_limit_warning=7";
    QTest::newRow("keep") << "try_again_keep_result" << ob + "try_again_keep_result=1";
    QTest::newRow("wipe") << "try_again_wipe_answers" << ob + "try_again_wipe=1";
    QTest::newRow("extra") << "try_again_extra_time" << ob + "try_again_extra=7";
    // The style and template menus are refilled from the settings: their first entry is "0",
    // which a record without the option already shows.
    QTest::newRow("style") << "visual_style" << ob + "visual_style=0";
    QTest::newRow("size") << "screen_size" << ob + "screen_size=3";
    QTest::newRow("template") << "results_template" << ob + "results_template=0";
    QTest::newRow("custom") << "custom" << ob + "custom_results_template=Hi";
}

void test_bw_edit_settings::every_control_queues_its_key()
{
    QFETCH(QString, row);
    // The ending "=0" decides two things below: which record is shown and which menu entry is
    // chosen. It also matches the rows that untick a feedback box and the random radio row, where
    // the stored style and template have no bearing on the result.
    QFETCH(QString, change);
    // A record naming a style and a template the menus no longer hold, so that
    // choosing their "0" entry is a change.
    show(change.endsWith(QLatin1String("=0"))
             ? QStringLiteral("<options_and_buttons><visual_style>gone</visual_style>"
                              "<results_template>9</results_template></options_and_buttons>")
             : QString());
    // While "filling" is true the editor queues nothing, so a flag left set after the display
    // would leave the spy empty. Checking it first tells that failure apart from a control that
    // isn't connected.
    QVERIFY(!editor->filling);
    QSignalSpy spy(editor, &bw_edit::add_change_to_content_record_queue);
    // The map holds pointers into the editor, so it can be built only after show() has made one.
    // Its names have to match the "row" column. The template box is not in it, since it is no
    // bw_widget, and is handled apart.
    const QHash<QString, bw_widget *> rows{
        {"control_mark_button", &editor->control_mark_button_row},
        {"control_cheat_button", &editor->control_cheat_button_row},
        {"control_pause_button", &editor->control_pause_button_row},
        {"control_finish_button", &editor->control_finish_button_row},
        {"control_unfinished_menu", &editor->control_unfinished_menu_row},
        {"control_confidence_menu", &editor->control_confidence_menu_row},
        {"randomly_select_screens", &editor->randomly_select_screens_row},
        {"random_select_number", &editor->random_select_number_row},
        {"forward_only", &editor->forward_only_row},
        {"random_screen_order", &editor->random_screen_order_row},
        {"cuid", &editor->cuid_row},
        {"feedback_show_overall_score_button", &editor->feedback_show_overall_score_button_row},
        {"feedback_show_feedback_rules_button", &editor->feedback_show_feedback_rules_button_row},
        {"feedback_show_ticks_button", &editor->feedback_show_ticks_button_row},
        {"feedback_percent_or_score", &editor->feedback_percent_or_score_row},
        {"time_limit_group_box", &editor->time_limit_group_box_row},
        {"time_limit_number", &editor->time_limit_number_row},
        {"time_limit_countdown", &editor->time_limit_countdown_row},
        {"time_limit_warning", &editor->time_limit_warning_row},
        {"try_again_keep_result", &editor->try_again_keep_result_row},
        {"try_again_wipe_answers", &editor->try_again_wipe_answers_row},
        {"try_again_extra_time", &editor->try_again_extra_time_row},
        {"visual_style", &editor->visual_style_row},
        {"screen_size", &editor->screen_size_row},
        {"results_template", &editor->results_template_row}};
    if (row == QLatin1String("custom")) {
        editor->custom_results_template_edit->setPlainText(QStringLiteral("Hi"));
    } else {
        // A name that isn't in the map gives a null pointer, and the check stops the test there
        // before the pointer is used.
        bw_widget *w = rows.value(row);
        QVERIFY(w);
        // The first pointer that is set tells the kind of control. Check boxes are toggled rather
        // than ticked, since some start ticked. For the line edit and the group box the signal is
        // emitted by hand, because setText() and setChecked() do not emit textEdited() and
        // clicked().
        if (w->check_box)
            w->check_box->setChecked(!w->check_box->isChecked());
        else if (w->combo_box)
            w->combo_box->setCurrentIndex(change.endsWith(QLatin1String("=0")) ? 0 : 3);
        else if (w->spin_box)
            w->spin_box->setValue(7);
        else if (w->radio_button)
            w->radio_button->setChecked(true);
        else if (w->line_edit)
            emit w->line_edit->textEdited(QStringLiteral("My Exam 1"));
        else if (w->group_box)
            emit w->group_box->clicked(true);
    }
    // The whole list is compared, so an extra change, a lacking one or another order fails the
    // row.
    QCOMPARE(changes(spy), change.split(QLatin1Char(' ')));
    // Argument 0 names the content record the change belongs to, here the one show() displayed.
    QCOMPARE(spy.first().first().toString(), QStringLiteral("c1"));
}

void test_bw_edit_settings::tables_splitter_and_sizes()
{
    // No content is loaded, so the counts below come from building the editor alone: both tables
    // have 100 rows whether or not there are rules or categories to fill them.
    editor = new bw_edit(nullptr, settings_spec(), QString());
    QCOMPARE(editor->rules_table->rowCount(), 100);
    QCOMPARE(editor->categories_table->rowCount(), 100);
    QCOMPARE(editor->rules_table->columnCount(), 10);
    QCOMPARE(editor->categories_table->columnCount(), 6);
    QCOMPARE(editor->settings_splitter->count(), 2);
    // A splitter shares out its room only when it is laid out, so the window gets a size and is
    // shown before the sizes are read.
    editor->resize(1200, 900);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor, bw_test::wait_ms));
    const QList<int> sizes = editor->settings_splitter->sizes();
    QCOMPARE(sizes.size(), 2);
    QVERIFY2(sizes.at(0) < sizes.at(1), "the rules pane starts smaller, 150 to 250");
}

void test_bw_edit_settings::a_fill_queues_nothing()
{
    show(QStringLiteral("<options_and_buttons><forward_only>1</forward_only><show_unfinished_menu>1"
                        "</show_unfinished_menu><mark_button>1</mark_button></options_and_buttons>"
                        "<screen_selection_type>2</screen_selection_type>")
         + rules_record);
    QSignalSpy spy(editor, &bw_edit::add_change_to_content_record_queue);
    // show() has already filled the controls once, before a spy could be attached. The fill is
    // repeated here so that anything it queued would be seen.
    editor->display_version_settings();
    QCOMPARE(spy.size(), 0);
    QVERIFY(editor->control_mark_button_row.check_box->isChecked());
    // The record stores show_unfinished_menu as 1 together with forward_only as 1, yet the box
    // must come up unticked and closed. The stored 1 must not be overwritten by this, which is why
    // the fill may queue nothing.
    QVERIFY(!editor->control_unfinished_menu_row.check_box->isChecked());
    QVERIFY(!editor->control_unfinished_menu_row.check_box->isEnabled());
    // The record has none of the options checked from here on, so these are the defaults: a
    // warning time of 5, the feedback boxes ticked and the mark display at 2.
    QCOMPARE(editor->time_limit_warning_row.spin_box->value(), 5);
    QVERIFY(editor->feedback_show_ticks_button_row.check_box->isChecked());
    QCOMPARE(editor->feedback_percent_or_score_row.combo_box->currentData().toString(), QStringLiteral("2"));
    // The editor also keeps these options as plain members, which must agree with the controls
    // after a fill.
    QVERIFY(editor->show_ticks && editor->show_overall_score && editor->show_feedback_rules);
    QCOMPARE(editor->show_percent_or_score, 2);
    // A screen_selection_type of 2 selects the "show all" radio button, and the number for a
    // random selection is then closed.
    QVERIFY(editor->show_all_screens_row.radio_button->isChecked());
    QVERIFY(!editor->random_select_number_row.spin_box->isEnabled());
    QVERIFY(!editor->forward_only_row.check_box->isEnabled());
    QVERIFY(!editor->random_screen_order_row.check_box->isEnabled());
}

void test_bw_edit_settings::locks_data()
{
    QTest::addColumn<QString>("more");
    QTest::addColumn<bool>("live");
    QTest::addColumn<QString>("disabled");
    const QString all = QStringLiteral("controls,feedback,appearance,options,time,again,selection");
    QTest::newRow("free") << "" << true << "";
    // "disabled" lists the closed groups in the order locks() walks them, because the joined texts
    // are compared. The selection group stays open here: its keys lie outside options_and_buttons,
    // the only part that is borrowed.
    QTest::newRow("borrowed") << "<options_and_buttons_borrow>abcd</options_and_buttons_borrow>" << true
                              << "controls,feedback,appearance,options,time,again";
    QTest::newRow("three characters borrow nothing")
        << "<options_and_buttons_borrow>abc</options_and_buttons_borrow>" << true << "";
    // On the personal database the controls, feedback and appearance groups stay open, and the
    // four listed groups are closed.
    QTest::newRow("personal database") << "" << false << "options,time,again,selection";
}

void test_bw_edit_settings::locks()
{
    QFETCH(QString, more);
    QFETCH(bool, live);
    QFETCH(QString, disabled);
    show(more, live);
    // The order of this list is the order of the names in the "disabled" column, so a group added
    // here needs the same place there.
    const QList<std::pair<QString, bw_widget *>> groups{
        {"controls", &editor->controls_group_box_row},
        {"feedback", &editor->feedback_group_box_row},
        {"appearance", &editor->visual_appearance_group_box_row},
        {"options", &editor->screen_options_group_box_row},
        {"time", &editor->time_limit_group_box_row},
        {"again", &editor->try_again_group_box_row},
        {"selection", &editor->screen_selection_group_box_row}};
    QStringList off;
    for (const auto &g : groups) {
        if (!g.second->group_box->isEnabled())
            off << g.first;
    }
    QCOMPARE(off.join(QLatin1Char(',')), disabled);
    // The exam ID stays open in each of these rows. The categories table follows "live" alone, so
    // borrowing the options leaves it open.
    QVERIFY(editor->cuid_row.line_edit->isEnabled());
    QCOMPARE(editor->categories_table->isEnabled(), live);
}

void test_bw_edit_settings::edit_controls_data()
{
    // "max_type" is the index in the maximum type menu, where 0 is "none". "enabled" lists the
    // controls that stay open, in the order in which edit_controls() reads them.
    QTest::addColumn<bool>("old");
    QTest::addColumn<bool>("live");
    QTest::addColumn<int>("max_type");
    QTest::addColumn<QString>("enabled");
    QTest::newRow("editing on a station") << false << true << 1 << "screen,copy,cut,type,max,min,save";
    // With no type of maximum chosen there is no number to enter, so "max" drops out while the
    // menu itself stays open.
    QTest::newRow("no maximum type") << false << true << 0 << "screen,copy,cut,type,min,save";
    QTest::newRow("personal database") << false << false << 1 << "screen,copy,cut,save";
    // An older version can't be changed but may be copied from, so even the save button is closed.
    QTest::newRow("older version") << true << true << 1 << "copy";
}

void test_bw_edit_settings::edit_controls()
{
    QFETCH(bool, old);
    QFETCH(bool, live);
    QFETCH(int, max_type);
    QFETCH(QString, enabled);
    editor = new bw_edit(nullptr, settings_spec(), QString());
    // No content is loaded, so the test makes the controls itself. The editor is their parent and
    // frees them when cleanup() deletes it.
    editor->screen_button = new QPushButton(editor);
    auto *copy = new QAction(editor);
    auto *cut = new QAction(editor);
    // Only "cut" is put among the actions the editor opens and closes. "copy" is left out and has
    // to stay enabled in each row, an older version included.
    editor->edit_actions = {cut};
    editor->score_max_type_menu = new QComboBox(editor);
    editor->score_max_type_menu->addItems({"none", "cap"});
    editor->score_max_type_menu->setCurrentIndex(max_type);
    editor->max_score_spin = new QDoubleSpinBox(editor);
    editor->min_score_spin = new QDoubleSpinBox(editor);
    editor->old_version_shown = old;
    editor->update_live_controls(live);
    // Reads the menu's index, the old version flag and the live state, so these are set before the
    // call.
    editor->enable_or_disable_edit_controls();
    const QList<std::pair<QString, bool>> state{{"screen", editor->screen_button->isEnabled()},
                                                {"copy", copy->isEnabled()},
                                                {"cut", cut->isEnabled()},
                                                {"type", editor->score_max_type_menu->isEnabled()},
                                                {"max", editor->max_score_spin->isEnabled()},
                                                {"min", editor->min_score_spin->isEnabled()},
                                                {"save", editor->save_button->isEnabled()}};
    QStringList on;
    for (const auto &s : state) {
        if (s.second)
            on << s.first;
    }
    QCOMPARE(on.join(QLatin1Char(',')), enabled);
}

void test_bw_edit_settings::rules_display()
{
    show(rules_record);
    bw_table_widget *t = editor->rules_table;
    // Row 0 shows r1. The columns follow the headers in settings_spec(): 0 id, 1 tick, 2 type, 4
    // category, 5 comparison, 7 level, 8 try again, 9 text. The type is stored as 1 and shown as
    // "score".
    QCOMPARE(t->item(0, 0)->text(), QStringLiteral("r1"));
    QCOMPARE(t->item(0, 1)->checkState(), Qt::Checked);
    QCOMPARE(t->item(0, 2)->text(), QStringLiteral("score"));
    // The rule stores the id k2, and the cell shows that category's name. The red background goes
    // with a category of type 2, which the menu for new choices does not offer.
    QCOMPARE(t->item(0, 4)->text(), QStringLiteral("Hidden"));
    QCOMPARE(t->item(0, 4)->background().color(), QColor(QStringLiteral("#ffaaaa")));
    QCOMPARE(t->item(0, 5)->text(), QStringLiteral("="));
    QCOMPARE(t->item(0, 5)->toolTip(), QStringLiteral("eq"));
    // Level 3 takes its name from the record's pass_category element and its colour from the
    // database settings, by way of colour number 7.
    QCOMPARE(t->item(0, 7)->text(), QStringLiteral("Merit"));
    QCOMPARE(t->item(0, 7)->background().color(), QColor(QStringLiteral("#00ff00")));
    QCOMPARE(t->item(0, 8)->text(), QStringLiteral("no"));
    QCOMPARE(t->item(0, 8)->toolTip(), QStringLiteral("t2"));
    // r2 has level 0, which belongs to no level element, so the cell shows the "none" label on
    // white.
    QCOMPARE(t->item(1, 7)->text(), QStringLiteral("none"));
    QCOMPARE(t->item(1, 7)->background().color(), QColor(Qt::white));
    // Row 3 is the first one after the three stored rules. It is unticked and its type cell has no
    // flags, so it can't be worked until the row is ticked.
    QCOMPARE(t->item(3, 1)->checkState(), Qt::Unchecked);
    QCOMPARE(t->item(3, 2)->flags(), Qt::ItemFlags());
    QVERIFY(t->verticalHeader()->sectionsMovable());

    // A borrowed rule set shows with no cell enabled and rows that stay put.
    editor->content_record.set(QStringLiteral("pass_rules_borrow"), QStringLiteral("lend"));
    // The record was changed directly, with no signal to the table, so the table has to be
    // displayed again before its flags are read.
    editor->display_pass_rules(editor->content_record.text, true);
    QCOMPARE(t->item(0, 1)->flags(), Qt::ItemFlags());
    QCOMPARE(t->item(0, 9)->flags(), Qt::ItemFlags());
    QVERIFY(!t->verticalHeader()->sectionsMovable());
}

// Another attempt is the station's to allow: on the personal database the
// Try again cell of a stored rule and of one ticked anew is drawn closed and
// says why; on a station it opens its menu.
void test_bw_edit_settings::try_again_is_set_on_a_station_only()
{
    // False is the personal database and true is a station.
    for (const bool live : {false, true}) {
        show(rules_record, live);
        bw_table_widget *t = editor->rules_table;
        // setCheckState() does not emit cellClicked(), so the test emits the signal that a real
        // click on the tick would bring. The same pair of steps is used for the other ticks in the
        // rule and category tables.
        t->item(3, 1)->setCheckState(Qt::Checked);
        emit t->cellClicked(3, 1);
        // Row 0 holds the stored rule r1 and row 3 the rule just ticked. Their cells are set up in
        // different ways, by the display and by the tick, and both have to obey the lock.
        for (const int row : {0, 3}) {
            const QTableWidgetItem *cell = t->item(row, 8);
            QCOMPARE(cell->flags().testFlag(Qt::ItemIsEnabled), live);
            QCOMPARE(cell->toolTip() == QLatin1String("station only"), !live);
            emit t->cellClicked(row, 8);
            // The pointer is null until the menu has been opened in the cell, so it tells whether
            // the click was accepted.
            QCOMPARE(!editor->rule_try_again_combo.combo.isNull(), live);
            // Takes the menu away again, otherwise the one opened in row 0 would be found when row
            // 3 is checked.
            editor->remove_all_cell_widgets();
        }
        // show() overwrites both pointers on the next round, so they are freed here. They are also
        // set to null, so that cleanup() doesn't delete the same objects twice if show() is not
        // reached again.
        delete editor;
        editor = nullptr;
        delete table;
        table = nullptr;
    }
}

void test_bw_edit_settings::rule_tick_untick_and_choices()
{
    show(rules_record);
    bw_table_widget *t = editor->rules_table;
    QSignalSpy spy(editor, &bw_edit::add_change_to_content_record_queue);

    t->item(3, 1)->setCheckState(Qt::Checked);
    emit t->cellClicked(3, 1);
    // A new rule takes two changes: its own element first and then the list that names it.
    QCOMPARE(spy.size(), 2);
    const QString id = t->item(3, 0)->text();
    // The id is generated and can't be known beforehand. Only its beginning is checked, and the
    // rest is read back from the cell for the expected texts.
    QVERIFY(id.startsWith(QStringLiteral("rule-")));
    QCOMPARE(str(spy.at(0)), "pass_rules." + id
                                 + "=<rule_type>0</rule_type><level>0</level><cat>0</cat><comp>0</comp>"
                                   "<num>0</num><text></text>");
    QCOMPARE(str(spy.at(1)), "pass_rules.rule_list=r1,r2,r3," + id);
    // The new element stores no try_again, so the cell shows the first of the three choices.
    QCOMPARE(t->item(3, 8)->text(), QStringLiteral("same"));
    spy.clear();

    t->item(1, 1)->setCheckState(Qt::Unchecked);
    emit t->cellClicked(1, 1);
    // Removing a rule sends the whole pass_rules element without it, and then the shortened list.
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("pass_rules"));
    // The value is read as a record, so the test can ask for single rules without depending on
    // their order in the text.
    const bw_string rules(spy.at(0).at(2).toString());
    QVERIFY(rules.get_string(QStringLiteral("r2")).isEmpty());
    QVERIFY(!rules.get_string(QStringLiteral("r1")).isEmpty());
    // The rule ticked a moment ago exists only in queued changes. As the whole element is
    // replaced, it would be lost if the text were built from the record as first loaded.
    QVERIFY(!rules.get_string(id).isEmpty());
    QCOMPARE(str(spy.at(1)), "pass_rules.rule_list=r1,r3," + id);
    spy.clear();

    emit t->cellClicked(2, 2);
    QVERIFY(editor->rule_type_combo.combo);
    // Opening the menu also sets its current entry to the stored type, and that must not be taken
    // for a choice.
    QCOMPARE(spy.size(), 0);
    editor->rule_type_combo.combo->setCurrentIndex(1);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(str(spy.at(0)), QStringLiteral("pass_rules.r3.rule_type=1"));
    QCOMPARE(t->item(2, 2)->text(), QStringLiteral("score"));
    // The menu need not be gone as soon as the choice is made. The check therefore runs the event
    // loop and tries again until it is.
    QTRY_VERIFY(!editor->rule_type_combo.combo);
    spy.clear();

    emit t->cellClicked(2, 4);
    QCOMPARE(editor->rule_category_combo.combo->count(), 2);  // the hidden category is not offered
    emit t->cellClicked(2, 7);
    // r3 has level 0, which is the first entry of the menu.
    QCOMPARE(editor->rule_level_combo.combo->currentIndex(), 0);
    emit t->cellClicked(2, 6);
    // The number box stops at 10000 and cuts the 20000 down to it, so the limit is what gets
    // queued.
    editor->rule_number_spin.spin->setValue(20000);
    QCOMPARE(str(spy.last()), QStringLiteral("pass_rules.r3.num=10000"));
    // Spaces at both ends are dropped and a run of spaces becomes one before the text is queued.
    t->item(2, 9)->setText(QStringLiteral("  very   good "));
    QCOMPARE(str(spy.last()), QStringLiteral("pass_rules.r3.text=very good"));
}

void test_bw_edit_settings::a_rule_text_is_typed_in_its_cell_data()
{
    QTest::addColumn<bool>("live");
    QTest::addColumn<QString>("way");
    // Two places times three ways of opening the cell give six rows.
    for (const bool live : {true, false})
        for (const char *way : {"double-click", "F2", "typing"})
            QTest::newRow(qPrintable(QLatin1String(live ? "station, " : "personal database, ") + QLatin1String(way)))
                << live << QString::fromLatin1(way);
}

void test_bw_edit_settings::a_rule_text_is_typed_in_its_cell()
{
    QFETCH(bool, live);
    QFETCH(QString, way);
    show(rules_record, live);
    // Keys and focus need a window that is shown and active, since the cell's editor is later
    // found through the application's focus widget.
    editor->resize(1200, 800);
    editor->show();
    editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor, bw_test::wait_ms));
    // The table lays out its columns once shown.
    QCoreApplication::processEvents();
    bw_table_widget *t = editor->rules_table;
    QVERIFY(t->isVisible());
    QSignalSpy spy(editor, &bw_edit::add_change_to_content_record_queue);

    // The way in the cell's tooltip names, and the two a table offers besides.
    t->setFocus();
    // F2 and typing act on the current cell. The double-click finds its cell by position instead.
    t->setCurrentCell(0, 9);
    if (way == QLatin1String("double-click")) {
        // The rectangle is given in the viewport's coordinates, so the clicks go to the viewport
        // and not to the table. An empty rectangle would mean the cell isn't laid out, and the
        // clicks would miss it.
        const QRect cell = t->visualItemRect(t->item(0, 9));
        QVERIFY(!cell.isEmpty());
        // A single click goes first, as it does under the author's hand, so whatever the table
        // does on a click must not keep the double-click from opening the editor.
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, cell.center());
    } else if (way == QLatin1String("F2")) {
        QTest::keyClick(t, Qt::Key_F2);
    } else {
        QTest::keyClick(t, Qt::Key_G);
    }
    // The cell's editor is open and has the keyboard.
    auto *line = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    // The cast gives null when the focus is not in a line edit. The second half rules out the
    // window's other line edits, such as the exam ID.
    QVERIFY(line && t->isAncestorOf(line));
    // Typing starts the cell afresh with the typed letter, while the other two ways open it with
    // the stored text.
    QCOMPARE(line->text(), way == QLatin1String("typing") ? QStringLiteral("g") : QStringLiteral("well"));
    line->setText(QStringLiteral("Good  job"));
    // commitData() is a protected slot of the table, so it is called by name. It writes the line
    // edit's text into the cell.
    QVERIFY(QMetaObject::invokeMethod(t, "commitData", Q_ARG(QWidget *, line)));
    // The cell keeps both spaces as typed, and only the queued value is tidied to "Good job".
    QCOMPARE(t->item(0, 9)->text(), QStringLiteral("Good  job"));
    QCOMPARE(str(spy.last()), QStringLiteral("pass_rules.r1.text=Good job"));
}

void test_bw_edit_settings::rule_rows_moved()
{
    show(rules_record);
    QSignalSpy spy(editor, &bw_edit::add_change_to_content_record_queue);
    // Moves the third row to the top, so r1, r2, r3 becomes r3, r1, r2. The empty rows below add
    // nothing to the list, and one move queues one change.
    editor->rules_table->verticalHeader()->moveSection(2, 0);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(str(spy.at(0)), QStringLiteral("pass_rules.rule_list=r3,r1,r2"));
}

void test_bw_edit_settings::rules_beyond_the_table_keep_their_place()
{
    QStringList ids;
    // The table has 100 rows, so r100 and r101 have none. The rules have no elements of their own,
    // as only their order matters here.
    for (int i = 0; i < 102; ++i)
        ids << QStringLiteral("r%1").arg(i);
    show("<pass_rules><rule_list>" + ids.join(QLatin1Char(',')) + "</rule_list></pass_rules>");
    QSignalSpy spy(editor, &bw_edit::add_change_to_content_record_queue);
    editor->rules_table->verticalHeader()->moveSection(1, 0);
    // Moving row 1 to the top exchanges the first two ids. The queued list must still end with
    // r100 and r101: a list built from the rows alone would drop them.
    ids.swapItemsAt(0, 1);
    QCOMPARE(str(spy.at(0)), "pass_rules.rule_list=" + ids.join(QLatin1Char(',')));
}

void test_bw_edit_settings::a_removal_keeps_unsaved_rules()
{
    show(rules_record);
    bw_table_widget *t = editor->rules_table;
    // Two unsaved changes are made before the spy is attached, a new rule and a new number for r3.
    // The spy then counts the removal only.
    t->item(3, 1)->setCheckState(Qt::Checked);
    emit t->cellClicked(3, 1);
    const QString id = t->item(3, 0)->text();
    emit t->cellClicked(2, 6);
    editor->rule_number_spin.spin->setValue(42);
    QSignalSpy spy(editor, &bw_edit::add_change_to_content_record_queue);
    t->item(0, 1)->setCheckState(Qt::Unchecked);
    emit t->cellClicked(0, 1);
    const bw_string rules(spy.at(0).at(2).toString());
    QVERIFY(!rules.get_string(id).isEmpty());
    // The record as loaded has 1 here. The 42 shows that the replacement text is built from the
    // record with its unsaved changes.
    QCOMPARE(rules.get_string(QStringLiteral("r3.num")), QStringLiteral("42"));
    QCOMPARE(str(spy.at(1)), "pass_rules.rule_list=r2,r3," + id);
}

void test_bw_edit_settings::unpainted_swatch_is_transparent()
{
    // The function is static, so no editor is needed. A default QColor is invalid and stands for
    // "no colour": each pixel must then have an alpha of 0, whatever the new pixmap held before.
    const QImage image = bw_edit::colour_swatch(QColor()).pixmap(12, 12).toImage();
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 12; ++y)
            QCOMPARE(qAlpha(image.pixel(x, y)), 0);
    const QImage red = bw_edit::colour_swatch(QColor(Qt::red)).pixmap(12, 12).toImage();
    QCOMPARE(QColor(red.pixel(5, 5)), QColor(Qt::red));
}

void test_bw_edit_settings::category_type_flags_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("force");
    QTest::addColumn<bool>("text");
    // Types 1 and 3 close the force cell, and types 2 and 3 close the text cell. Type 0 closes
    // neither and type 3 closes both.
    QTest::newRow("0") << 0 << true << true;
    QTest::newRow("1") << 1 << false << true;
    QTest::newRow("2") << 2 << true << false;
    QTest::newRow("3") << 3 << false << false;
}

void test_bw_edit_settings::category_type_flags()
{
    QFETCH(int, type);
    QFETCH(bool, force);
    QFETCH(bool, text);
    show(rules_record);
    bw_table_widget *t = editor->categories_table;
    QCOMPARE(t->item(0, 3)->text(), QStringLiteral("1"));  // "gone" is no screen of the next version
    QSignalSpy spy(editor, &bw_edit::add_change_to_content_record_queue);
    emit t->cellClicked(0, 2);
    QVERIFY(editor->category_type_combo.combo);
    editor->category_type_combo.combo->setCurrentIndex(type);
    // k1 is already of type 0. Choosing the index a menu has emits no change, so a queued change
    // is asked for only for the other types.
    if (type != 0) {
        QCOMPARE(spy.size(), 1);
        QCOMPARE(str(spy.at(0)), QStringLiteral("bwcats.k1.cat_type=%1").arg(type));
    }
    // The two cells must follow the choice at once, with no new display of the table. The force
    // cell is opened and closed by its enabled flag, the text cell by its editable flag.
    QCOMPARE(t->item(0, 4)->flags().testFlag(Qt::ItemIsEnabled), force);
    QCOMPARE(t->item(0, 5)->flags().testFlag(Qt::ItemIsEditable), text);
}

void test_bw_edit_settings::category_tick_boxes_change_the_selected_screens()
{
    show(rules_record);
    // There is one tick box for each category, in the order of cat_list: Maths, then Hidden.
    QCOMPARE(editor->category_tick_boxes.size(), 2);
    QTreeWidgetItem *top = editor->tree->topLevelItem(0);
    // Making s1 the current item sets the tick boxes to that screen's categories, which has to
    // happen before they are read.
    editor->tree->setCurrentItem(top->child(0));
    QVERIFY(editor->category_tick_boxes.at(0)->isChecked());   // s1 is in Maths
    QVERIFY(!editor->category_tick_boxes.at(1)->isChecked());
    // Adds s2 and s3 to the selection, so that a tick now applies to three screens. The spy comes
    // after this, and so counts the ticks only.
    top->child(1)->setSelected(true);
    top->child(2)->setSelected(true);
    QSignalSpy spy(editor, &bw_edit::add_change_to_content_record_queue);
    editor->category_tick_boxes.at(1)->setChecked(true);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(str(spy.at(0)), QStringLiteral("bwcats.k2.s_list=s1,s2,s3"));
    // The stored list was "s1,gone" and becomes empty: s1 is taken out as a selected screen, and
    // "gone", which names no screen of this version, is not kept.
    editor->category_tick_boxes.at(0)->setChecked(false);
    QCOMPARE(str(spy.at(1)), QStringLiteral("bwcats.k1.s_list="));

    // The table's new category then names its screens from the unsaved list.
    emit editor->categories_table->cellClicked(1, 0);
    // Row 2 is the first free row after k1 and k2. In this table the tick shares column 1 with the
    // name.
    editor->categories_table->item(2, 1)->setCheckState(Qt::Checked);
    emit editor->categories_table->cellClicked(2, 1);
    const QString id = editor->categories_table->item(2, 0)->text();
    QVERIFY(id.startsWith(QStringLiteral("cat-")));
    // As with rules, a new category sends its own element first and then the list that names it.
    QCOMPARE(str(spy.at(2)), "bwcats." + id
                                 + "=<cat_name>New</cat_name><force>0</force><cat_type>0</cat_type>"
                                   "<s_list></s_list><text></text>");
    QCOMPARE(str(spy.at(3)), "bwcats.cat_list=k1,k2," + id);
    editor->categories_table->item(1, 1)->setCheckState(Qt::Unchecked);
    emit editor->categories_table->cellClicked(1, 1);
    // Removing a category sends the whole bwcats element, so the unsaved changes must be in it:
    // the emptied screen list of k1 and the category added above.
    const bw_string cats(spy.at(4).at(2).toString());
    QVERIFY(cats.get_string(QStringLiteral("k2")).isEmpty());
    QCOMPARE(cats.get_string(QStringLiteral("k1.s_list")), QString());
    QVERIFY(!cats.get_string(id).isEmpty());
}

void test_bw_edit_settings::category_names_with_tag_marks_are_refused()
{
    show(rules_record);
    QSignalSpy spy(editor, &bw_edit::add_change_to_content_record_queue);
    // This is the name the category already has, so there is nothing to queue.
    editor->categories_table->item(0, 1)->setText(QStringLiteral("Maths"));
    QCOMPARE(spy.size(), 0);
    // Stored as it stands, the text would end the cat_name element early and leave the "b" outside
    // it.
    editor->categories_table->item(0, 1)->setText(QStringLiteral("a</cat_name>b"));
    QCOMPARE(spy.size(), 0);
    editor->categories_table->item(0, 1)->setText(QStringLiteral(" Pure   maths "));
    QCOMPARE(spy.size(), 1);
    QCOMPARE(str(spy.at(0)), QStringLiteral("bwcats.k1.cat_name=Pure maths"));
}

void test_bw_edit_settings::refused_cells_are_told_beside_their_table_data()
{
    // "told" is the note expected after a refused text, and "kept" is the change expected once the
    // text has been corrected. The two category columns share one warning.
    QTest::addColumn<bool>("rules");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("kept");
    QTest::newRow("rule text") << true << 2 << 9 << "rule refused" << "pass_rules.r3.text=fine";
    QTest::newRow("category name") << false << 0 << 1 << "category refused" << "bwcats.k1.cat_name=fine";
    QTest::newRow("category text") << false << 0 << 5 << "category refused" << "bwcats.k1.text=fine";
}

// Once the cell editor has closed, the refusal is a note beside the table,
// not a message window that would take what is typed into the next cell.
void test_bw_edit_settings::refused_cells_are_told_beside_their_table()
{
    QFETCH(bool, rules);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, told);
    QFETCH(QString, kept);
    show(rules_record);
    // The two tables are brought to their common base class, so the same steps serve both.
    QTableWidget *t = rules ? static_cast<QTableWidget *>(editor->rules_table)
                            : static_cast<QTableWidget *>(editor->categories_table);
    // QTabWidget keeps its pages in a stack of its own, so the tab widget is the grandparent of a
    // page. The walk goes from the table up to the window and brings each page on the way to the
    // front, as the table would otherwise stay hidden.
    for (QWidget *page = t; page->parentWidget(); page = page->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(page->parentWidget()->parentWidget()))
            tabs->setCurrentWidget(page);
    editor->resize(1000, 700);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor, bw_test::wait_ms));
    QVERIFY(t->isVisible());
    // The focus is given to the table now, so that the check further down can show that the note
    // did not take it.
    t->setFocus();
    QSignalSpy spy(editor, &bw_edit::add_change_to_content_record_queue);
    QSignalSpy messages(editor, &bw_edit::msg_display);

    t->item(row, column)->setText(QStringLiteral("x</b>"));
    QCOMPARE(spy.size(), 0);
    QCOMPARE(messages.size(), 0);
    QLabel *note = bw_refusal::note(t);
    QVERIFY(note);
    // The note may be placed and shown only after the event loop has run, so the check waits for
    // it.
    QTRY_VERIFY(note->isVisible());
    QCOMPARE(note->text(), told);
    // The note's rectangle is moved into the editor's coordinates and must lie wholly inside the
    // window, or part of the text could not be read.
    QVERIFY(editor->rect().contains(QRect(note->mapTo(editor, QPoint(0, 0)), note->size())));
    QCOMPARE(QApplication::focusWidget(), t);

    t->item(row, column)->setText(QStringLiteral("fine"));
    QCOMPARE(spy.size(), 1);
    QCOMPARE(str(spy.at(0)), kept);
    // An accepted text takes the note away again.
    QVERIFY(!bw_refusal::note(t));
}

// The exam ID goes into the content record's change like any typed name:
// a key that brings an angle bracket is not queued, and the note stands
// beside the field until the text is corrected.
void test_bw_edit_settings::a_refused_exam_id_is_told_beside_its_field()
{
    show(rules_record);
    QLineEdit *field = editor->cuid_row.line_edit;
    QSignalSpy spy(editor, &bw_edit::add_change_to_content_record_queue);
    // clear() does not emit textEdited(), so it adds nothing to the count below.
    field->clear();
    QTest::keyClicks(field, QStringLiteral("ab<"));
    // The "a" queues cuid=a, the "b" queues cuid=ab, and the "<" queues nothing.
    QCOMPARE(spy.size(), 2);
    QCOMPARE(str(spy.last()), QStringLiteral("cuid=ab"));
    QVERIFY(bw_refusal::note(field));
    QCOMPARE(bw_refusal::note(field)->text(), QStringLiteral("id refused"));
    QCOMPARE(bw_refusal::refused_field(editor), field);
    // Backspace takes out the refused "<" and leaves "ab". The "c" then makes "abc", which is
    // queued as usual.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, QStringLiteral("c"));
    QCOMPARE(str(spy.last()), QStringLiteral("cuid=abc"));
    QVERIFY(!bw_refusal::note(field));
}

// The content's own results template holds markup by design: it is kept
// while it closes only what it opens, and refused beside its box, nothing
// queued, while it would close the record's elements around it.
void test_bw_edit_settings::a_template_closing_its_record_is_refused()
{
    show(rules_record);
    QPlainTextEdit *box = editor->custom_results_template_edit;
    QSignalSpy spy(editor, &bw_edit::add_change_to_content_record_queue);
    // Each element closed here was opened in the same text, so the markup is accepted and queued
    // once.
    box->setPlainText(QStringLiteral("<bw_main_page><p>__title__</p></bw_main_page>"));
    QCOMPARE(spy.size(), 1);
    // Put into the record, this would end the custom_results_template element after the paragraph,
    // and finish_button would then be read as an option of its own. The count stays at 1.
    box->setPlainText(QStringLiteral("<p>x</p></custom_results_template><finish_button>0</finish_button>"));
    QCOMPARE(spy.size(), 1);
    QVERIFY(bw_refusal::note(box));
    QCOMPARE(bw_refusal::note(box)->text(), QStringLiteral("template refused"));
    QCOMPARE(bw_refusal::refused_field(editor), box);
    box->setPlainText(QStringLiteral("<p>x</p>"));
    QCOMPARE(spy.size(), 2);
    QCOMPARE(str(spy.last()), QStringLiteral("options_and_buttons.custom_results_template=<p>x</p>"));
    QVERIFY(!bw_refusal::note(box));
}

void test_bw_edit_settings::a_category_click_colours_its_screens()
{
    show(rules_record);
    QTreeWidgetItem *top = editor->tree->topLevelItem(0);
    // Lists the screens that carry the highlight colour, in the order of the tree. It looks at the
    // tree anew on each call, so it serves before and after a click.
    auto coloured = [top]() {
        QStringList ids;
        for (int i = 0; i < top->childCount(); ++i) {
            if (top->child(i)->background(0).color() == QColor(QStringLiteral("#ddddff")))
                ids << static_cast<bw_tree_item *>(top->child(i))->id;
        }
        return ids.join(QLatin1Char(','));
    };
    // The category lists s1 and "gone", but only s1 has an item in the tree to colour.
    emit editor->categories_table->cellClicked(0, 1);
    QCOMPARE(coloured(), QStringLiteral("s1"));
    emit editor->categories_table->cellClicked(1, 1);  // an empty list clears the colours
    QCOMPARE(coloured(), QString());
}

void test_bw_edit_settings::a_read_only_display_stays_silent()
{
    show(rules_record, true, QStringLiteral("<bwid>u1</bwid><edit_rs><read_only>1</read_only></edit_rs>"));
    editor->tree->setCurrentItem(editor->tree->topLevelItem(0)->child(0));
    // Reading is still served: the box shows that s1 is in Maths, though it can't be changed.
    QVERIFY(editor->category_tick_boxes.at(0)->isChecked());
    QVERIFY(!editor->category_tick_boxes.at(0)->isEnabled());
    // The flag stays set after a read-only display, and this is what keeps the changes from being
    // queued.
    QVERIFY(editor->filling);
    QSignalSpy spy(editor, &bw_edit::add_change_to_content_record_queue);
    // setChecked() works on a disabled box as well, so these two lines go past the lock and show
    // that the flag alone stops the changes.
    editor->control_mark_button_row.check_box->setChecked(true);
    editor->category_tick_boxes.at(1)->setChecked(true);
    QCOMPARE(spy.size(), 0);
}

// The exam's mark display reaches the layout: each answer outlines where its
// score panel will stand, and the outline follows a change of the option.
void test_bw_edit_settings::the_layout_shows_the_room_of_the_score_panels()
{
    // A hotspot: its record's size is the size drawn, where a button takes its face's.
    const QString button = QStringLiteral("<bw_object-00000001-0000-4000-8000-000000000000><otype>5</otype>"
                                          "<position><left>100</left><top>100</top><width>100</width><height>40</height>"
                                          "</position></bw_object-00000001-0000-4000-8000-000000000000>");
    show(QString(), true, QStringLiteral("<bwid>u1</bwid>"), button);
    bw_screen *first = nullptr;
    // The editor keeps its screens under versions and through guarded pointers, which become null
    // when a screen is deleted, so each is tested before its record is read.
    for (const s_screen_list &version : std::as_const(editor->versions))
        for (const QPointer<bw_screen> &screen : version.screens)
            if (screen && screen->live_record.get_string(QStringLiteral("bwid")) == QLatin1String("s1"))
                first = screen;
    QVERIFY(first);
    first->select(true);
    // The outlines carry a mark in their item data and are told from the scene's other items by
    // it. The rectangles are in scene coordinates, the same ones the record's left and top use
    // here.
    const auto outlines = [this] {
        QList<QRectF> found;
        for (const QGraphicsItem *item : editor->layout_scene->items())
            if (item->data(bw_score_space::item_data).toBool())
                found << item->sceneBoundingRect();
        return found;
    };
    // No option in the record: the panel to the right.
    QCOMPARE(outlines(), QList<QRectF>{QRectF(204, 83, 160, 38)});
    // The author chooses the panel to the left, then no mark display.
    editor->feedback_percent_or_score_row.combo_box->setCurrentIndex(3);
    // The object runs from 100 to 200 across. The right panel begins 4 beyond it, at 204; the left
    // one ends 4 before it, at 96, and is 160 wide, so it begins at 96 - 160 = -64. The height and
    // the top stay the same.
    QCOMPARE(outlines(), QList<QRectF>{QRectF(-64, 83, 160, 38)});
    editor->feedback_percent_or_score_row.combo_box->setCurrentIndex(0);
    // Entry 0 shows no marks, so no room is outlined and the earlier outline must be gone.
    QCOMPARE(outlines(), QList<QRectF>{});
}

// What the Advanced tab shows is what is stored: setting an option whose number
// box shows a number the record lacks stores that number, on the shipped texts.
void test_bw_edit_settings::a_set_option_stores_the_number_it_shows_data()
{
    QTest::addColumn<QString>("more");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("queued");
    const QString ob = QStringLiteral("options_and_buttons.");
    // The shipped number boxes start at 1, so a record with no minutes shows 1, and that 1 is
    // stored along with the warning time of 5.
    QTest::newRow("time limit, none stored")
        << QString() << "time"
        << QStringList{ob + "time_limit=1", ob + "time_limit_number=1", ob + "time_limit_warning=5"};
    // Both numbers are stored and within range, so the boxes show just what the record has and
    // only the option itself is queued.
    QTest::newRow("time limit, minutes stored")
        << "<options_and_buttons><time_limit_number>30</time_limit_number><time_limit_warning>2</time_limit_warning>"
           "</options_and_buttons>"
        << "time" << QStringList{ob + "time_limit=1"};
    // The box can't show the stored 0 and shows 1 instead. Record and box would then disagree, so
    // the 1 is queued; the warning time has no stored value and is queued as 5.
    QTest::newRow("time limit, minutes out of range")
        << "<options_and_buttons><time_limit_number>0</time_limit_number></options_and_buttons>"
        << "time" << QStringList{ob + "time_limit=1", ob + "time_limit_number=1", ob + "time_limit_warning=5"};
    QTest::newRow("random selection, none stored")
        << QString() << "random" << QStringList{"screen_selection_type=1", "random_select_number=1"};
}

void test_bw_edit_settings::a_set_option_stores_the_number_it_shows()
{
    QFETCH(QString, more);
    QFETCH(QString, option);
    QFETCH(QStringList, queued);
    // Has to be set before show(), which reads it when it builds the editor.
    texts = shipped_texts();
    QVERIFY(!texts.isEmpty());
    show(more);
    // The options are set by real mouse clicks at positions inside the controls, so the window
    // must be laid out first.
    editor->resize(1200, 900);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor, bw_test::wait_ms));
    QSignalSpy spy(editor, &bw_edit::add_change_to_content_record_queue);
    const bool time = option == QLatin1String("time");
    QList<std::pair<bw_widget *, QString>> boxes;
    if (time) {
        click_tick(editor->time_limit_group_box_row.group_box);
        boxes = {{&editor->time_limit_number_row, QStringLiteral("options_and_buttons.time_limit_number")},
                 {&editor->time_limit_warning_row, QStringLiteral("options_and_buttons.time_limit_warning")}};
    } else {
        QTest::mouseClick(editor->randomly_select_screens_row.radio_button, Qt::LeftButton);
        boxes = {{&editor->random_select_number_row, QStringLiteral("random_select_number")}};
    }
    QCOMPARE(changes(spy), queued);
    // The rule is checked for the record as well as for the queue: whatever each box shows has to
    // be in the editor's record too, also where nothing was queued because 30 and 2 were there
    // already.
    for (const auto &[row, key] : boxes) {
        QVERIFY(row->spin_box->isEnabled());
        QCOMPARE(editor->content_record.get_string(key), QString::number(row->spin_box->value()));
    }
}

// The .moc file is included after this because the Q_OBJECT class is declared in a source file
// rather than a header, and without its meta-object code the program would not link.
BW_TEST_MAIN(test_bw_edit_settings)
#include "test_bw_edit_settings.moc"

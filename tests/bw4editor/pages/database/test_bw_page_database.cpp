/*
 * Plays a whole exchange between the settings page and its station inside one process. A test
 * hands the page a settings text through display_settings, edits the widgets it finds by object
 * name, and calls check_for_save, which emits the request caught by a spy on
 * call_to_connection_signal. The station's side is played by calling data_available_slot with an
 * answer word and the message that was sent, or save_wait_slot for an answer that does not come.
 * What the user is told is read from a spy on msg_display. Questions and the colour dialog are
 * answered by objects that hold for one scope, so no window waits for a person. Widgets have to be
 * looked up again after display_settings, since it may replace the form and leave earlier pointers
 * stale.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextCursor>
#include <QPushButton>
#include <QTimer>
#include <QTemporaryDir>
#include "bw_test_main.h"

#include "core/text/bw_request_answer.h"

#include "bw4editor/pages/bw_page_conflicts.h"
#include "bw4editor/pages/bw_page_rules.h"

#include "bw4editor/pages/database/bw_colour_square.h"
#include "bw4editor/pages/bw_save_wait.h"
#include "bw4editor/pages/database/bw_page_database.h"
#include "bw4editor/widgets/bw_refusal.h"
#include "bw4editor/window/bw_dock.h"
#include "bw_test.h"
#include "bw_test_questions.h"

// The database settings page: the form it builds and fills, and the one
// request its save sends, on a small specification of every control kind and
// on the shipped one.
class test_bw_page_database : public QObject
{
    Q_OBJECT

private slots:
    void the_shipped_form_for_super_and_other_users();
    // Qt Test pairs a slot ending in _data with the slot of the same name without it: the _data
    // slot lists the rows, and the test then runs once for each row. The two names have to change
    // together.
    void filling_data();
    void filling();
    void save_sends_the_differences();
    void defaults_of_missing_settings_are_not_sent();
    void an_unconfirmed_save_can_be_made_again();
    void a_save_is_confirmed_by_its_own_answer_data();
    void a_save_is_confirmed_by_its_own_answer();
    void the_colour_picker_waits_for_an_open_question();
    void a_station_without_a_setting_is_shown_holding_none();
    void role_titles_follow_the_station();
    void unsaved_edits_outlast_a_notice();
    void answers_and_unchanged_forms();
    void angle_brackets_are_refused();
    void read_only_users_change_nothing();
    void another_super_user_state_builds_the_form_again();
    void a_form_built_anew_stands_where_the_user_stood_data();
    void a_form_built_anew_stands_where_the_user_stood();
    void a_lowered_user_is_told_at_once_data();
    void a_lowered_user_is_told_at_once();
    void style_upload();
};

namespace {
// A database manager: the page is offered to them and to super users.
const QString user = QStringLiteral("<bwid>u-1</bwid><user_type>4</user_type><edit_rs><read_only>0</read_only></edit_rs>");
// Differs from the user above in its read_only mark and in naming no user type. A test that shows
// a page to both in turn sees the rights change on the same form.
const QString read_only_user = QStringLiteral("<bwid>u-2</bwid><edit_rs><read_only>1</read_only></edit_rs>");

// The tests lean on details of this text: the menu has four entries, one of them empty; count runs
// from 10 to 50, so 99 has to be cut down; secret is the one control marked for super users; and
// two captions hold __tutor_title__, which the station's title has to fill. The expected requests
// follow the order of the controls here, so moving a control changes them.
const QString small_spec = QStringLiteral(
    "<application_title>App</application_title><db_settings_change_question>Send?</db_settings_change_question>"
    "<db_settings_angle_bracket_note>No brackets.</db_settings_angle_bracket_note>"
    "<db_settings_not_confirmed>Not confirmed</db_settings_not_confirmed>"
    "<db_settings_refused>The station refused the changed settings (__why__)</db_settings_refused>"
    "<control><type>title</type><display_name>Head __tutor_title__</display_name></control>"
    "<control><type>line</type><name>organisation</name><display_name>Organisation</display_name>"
    "<description>Who runs it</description></control>"
    "<control><type>description</type><name>contact</name><display_name>Contact</display_name></control>"
    "<control><type>named_long</type><name>footer</name><display_name>Footer</display_name></control>"
    "<control><type>menu</type><name>level</name><display_name>Level</display_name><options>a\nb\n\nd</options></control>"
    "<control><type>checkbox</type><name>pages.tutor</name><display_name>__tutor_title__s see pages</display_name></control>"
    "<control><type>spin</type><name>count</name><display_name>Count</display_name><min>10</min><max>50</max>"
    "<suffix> users</suffix></control>"
    "<control><type>colour</type><name>colour_1</name><display_name>One</display_name></control>"
    "<control><type>colour</type><name>colour_2</name><display_name>Two</display_name></control>"
    "<control><type>date</type><name>from</name><display_name>From</display_name><min>20000101000000</min>"
    "<max>20991231235959</max><display_format>d MMMM yyyy</display_format></control>"
    "<control><type>line</type><name>secret</name><display_name>Secret</display_name>"
    "<super_user_only>1</super_user_only></control>"
    "<control><type>checkbox</type><name>bw_update_style</name><display_name>Styles</display_name></control>"
    "<control><type>save_button</type><display_name>Save</display_name></control>");

// Holds no secret, colour_2 or bw_update_style, so those controls start without a stored value.
// Tests make their variants by replacing School, Mentor or <level>1</level> in this text; each
// stands here once, and a variant would silently equal the original if one of them were reworded.
const QString plain_settings = QStringLiteral(
    "<tutor_title>Mentor</tutor_title><organisation>School</organisation><contact>a\nb</contact>"
    "<footer>Short</footer><footer_data>one</footer_data><level>1</level><pages><tutor>0</tutor></pages>"
    "<count>20</count><colour_1><value>ff8000</value><label>Orange</label></colour_1><from>20120101</from>");

// Gives the description of the form as it is shipped, with the page texts the dock shares added
// behind it. The result is empty when the specification cannot be opened, so a test relying on it
// fails at its first look at the form and not here.
QString shipped_spec()
{
    QFile file(bw_test::built_program_folder() + QStringLiteral("/specification.bwc"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // The file is deciphered as a whole before any element can be looked up in it.
    const bw_string all(bw_test::decipher(file.readAll()));
    return all.get_string(QStringLiteral("database_spec")) + bw_dock::shared_page_texts(all);
}

// Finds a control of the form now shown by its object name and widget type. The search starts at
// page.widget() and not at the page, so a form that has been replaced is not searched. The result
// is null before the first display_settings, and also when the name exists with another widget
// type; callers that use it directly rely on the control being there.
template <class widget> widget *input(bw_page_database &page, const QString &name)
{
    return page.widget() ? page.widget()->findChild<widget *>(name) : nullptr;
}

// A colour setting has two parts: a line edit for its label, named as the setting, and a square
// named with _value behind it. The square is a direct child of the page and not of the form, so
// input() cannot find it.
bw_colour_square *square(bw_page_database &page, const QString &name)
{
    return page.findChild<bw_colour_square *>(name + QStringLiteral("_value"), Qt::FindDirectChildrenOnly);
}

// Collects the text of each label in the form, help texts included, in one list. The form has to
// exist already, for page.widget() is used without a check.
QStringList captions(bw_page_database &page)
{
    QStringList texts;
    for (QLabel *label : page.widget()->findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

// Delivers a left press straight to the scene, so neither a view nor a visible window is needed.
// sendEvent returns only after the press has been handled, and a test may check the outcome on the
// next line.
void press(bw_colour_square *scene)
{
    QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMousePress);
    event.setButton(Qt::LeftButton);
    QCoreApplication::sendEvent(scene, &event);
}

// The colour dialog answers with the given colour while the object lives.
class colour_answer
{
public:
    // How often the dialog would have opened; a count of 0 proves that a press was turned away
    // before the hook was reached.
    int asked = 0;
    explicit colour_answer(QColor colour) : previous(bw_colour_square::choose_colour)
    {
        // The hook holds a pointer to this object, so it must not outlive it; the destructor takes
        // it out again. Both arguments, a colour and a parent widget, are ignored.
        bw_colour_square::choose_colour = [this, colour](const QColor &, QWidget *) {
            ++asked;
            return colour;
        };
    }
    // Puts back the hook found at construction. Objects nested in scopes therefore undo themselves
    // in the right order, and a test that leaves early through a failed check does not hand its
    // answer on to the next.
    ~colour_answer() { bw_colour_square::choose_colour = previous; }

private:
    bw_colour_square::colour_hook previous;
};
}  // namespace

void test_bw_page_database::the_shipped_form_for_super_and_other_users()
{
    const QString spec = shipped_spec();
    // An unreadable specification gives an empty text; stopping here keeps the checks below from
    // using controls that were not built.
    QVERIFY(spec.contains(QStringLiteral("<control>")));
    const QString settings = QStringLiteral("<tutor_title>Mentor</tutor_title><super_user_title>Keeper</super_user_title>"
                                            "<service_name>Main station</service_name>");
    // These controls must be absent for the other user, not merely disabled, which is why the loop
    // below looks for any QWidget of the name.
    const QStringList super_only{QStringLiteral("service_name"), QStringLiteral("maximum_users"),
                                 QStringLiteral("super_user_title"),
                                 QStringLiteral("editor_pages.database_manager_access.database_page"),
                                 QStringLiteral("bw_update_style")};

    // Both pages get the same specification, settings and user text. The second argument of
    // display_settings is the one difference, so whatever differs between the two forms comes from
    // it.
    bw_page_database super(nullptr, spec);
    super.display_settings(settings, true, user);
    bw_page_database manager(nullptr, spec);
    manager.display_settings(settings, false, user);
    for (const QString &name : super_only) {
        QVERIFY2(super.widget()->findChild<QWidget *>(name), qPrintable(name));
        QVERIFY2(!manager.widget()->findChild<QWidget *>(name), qPrintable(name));
    }
    // Every kind is there, enabled for a user who may edit.
    QVERIFY(input<QLineEdit>(super, QStringLiteral("organisation"))->isEnabled());
    QVERIFY(input<QPlainTextEdit>(super, QStringLiteral("contact_details")));
    QVERIFY(input<QPlainTextEdit>(super, QStringLiteral("results_footer_data")));
    // The count is that of the shipped description and has to follow it when an entry is added
    // there.
    QCOMPARE(input<QComboBox>(super, QStringLiteral("reports.show_question_analysis"))->count(), 7);
    QVERIFY(input<QSpinBox>(super, QStringLiteral("number_of_users_to_return_in_a_search")));
    QVERIFY(input<QDateEdit>(super, QStringLiteral("default_valid_from")));
    // A date setting shows its day as every other date field does.
    QCOMPARE(input<QDateEdit>(super, QStringLiteral("default_valid_from"))->displayFormat(), QStringLiteral("yyyy-MM-dd"));
    QVERIFY(square(super, QStringLiteral("colour_5")));
    QVERIFY(super.save_button && super.save_button->isEnabled());
    QCOMPARE(input<QLineEdit>(super, QStringLiteral("service_name"))->text(), QStringLiteral("Main station"));
    // Rows close up for the other user, and the role titles fill the captions.
    QVERIFY(manager.grid->rowCount() < super.grid->rowCount());
    // The caption stands both in a label and on the check box itself, and the title has to reach
    // both.
    QVERIFY(captions(manager).contains(QStringLiteral("Each Mentor may open the content page")));
    QCOMPARE(input<QCheckBox>(manager, QStringLiteral("editor_pages.tutor_access.content_page"))->text(),
             QStringLiteral("Each Mentor may open the content page"));
    // The titles are filled into the page's copy of the specification, so no later reader of that
    // copy meets the bare placeholder.
    QVERIFY(!manager.spec.text.contains(QStringLiteral("__tutor_title__")));
    // The settings above give titles for two roles only. A caption naming any other role must
    // still lose its placeholder, and a double underscore is what would be left of it.
    for (const QString &text : captions(super))
        QVERIFY2(!text.contains(QStringLiteral("__")), qPrintable(text));
}

void test_bw_page_database::filling_data()
{
    // Each row gives the settings as stored, the control to look at, and what it should show,
    // written as one string so that every control kind can share a single comparison.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");

    QTest::newRow("line") << "<organisation>School</organisation>" << "organisation" << "School";
    QTest::newRow("description keeps its lines") << "<contact>a\nb</contact>" << "contact" << "a\nb";
    QTest::newRow("named long, short part") << "<footer>Short</footer>" << "footer" << "Short";
    // Line breaks are stored as the marker bw44return67. Only the marker is turned into a break:
    // the space before it stays, so "one bw44return67two" shows as "one " and then "two".
    QTest::newRow("named long, two markers give three lines")
        << "<footer_data>one bw44return67two bw44return67three</footer_data>" << "footer_data"
        << "one \ntwo \nthree";
    // No entry is shown as if the station had chosen it.
    QTest::newRow("menu without a value: none") << "" << "level" << "-1 of 4";
    QTest::newRow("menu beyond its entries: none") << "<level>9</level>" << "level" << "-1 of 4";
    // -3 has to end as no entry at all, index -1, just as 9 does beyond the other end. A value cut
    // to the nearest entry would show a choice the station does not hold.
    QTest::newRow("menu below its entries: none") << "<level>-3</level>" << "level" << "-1 of 4";
    QTest::newRow("checkbox 1") << "<pages><tutor>1</tutor></pages>" << "pages.tutor" << "checked";
    // Only a stored 1 counts as checked; a 2 is not taken as true for being other than zero.
    QTest::newRow("checkbox 2 is unchecked") << "<pages><tutor>2</tutor></pages>" << "pages.tutor" << "unchecked";
    // 99 is above the control's max of 50 and is shown as 50.
    QTest::newRow("spin above its bound") << "<count>99</count>" << "count" << "50";
    QTest::newRow("colour") << "<colour_1><value>ff8000</value><label>Orange</label></colour_1>" << "colour_1"
                            << "#ff8000 Orange editable";
    // The two spaces are meant: the string is colour, label and state joined by spaces, and here
    // the label between them is empty. Without a stored colour the square cannot be edited either.
    QTest::newRow("colour without a record") << "" << "colour_1" << "none  fixed";
    // The day is taken from the first eight digits, and the time 235959 behind them is not shown.
    // The control asks for the format d MMMM yyyy, yet the day appears as 2012-12-31.
    QTest::newRow("date from a 14-digit stamp") << "<from>20121231235959</from>" << "from" << "2012-12-31";
    QTest::newRow("role title in a caption") << "<tutor_title>Mentor</tutor_title>" << "title" << "Head Mentor";
}

void test_bw_page_database::filling()
{
    QFETCH(QString, stored);
    QFETCH(QString, name);
    QFETCH(QString, shown);
    bw_page_database page(nullptr, small_spec);
    page.display_settings(stored, false, user);
    QString seen;
    // The title row has no input to look up, so its text is sought among the labels. When it is
    // missing, all labels are joined into the result, and the failed comparison then shows what
    // the form did say.
    if (name == QLatin1String("title")) {
        seen = captions(page).contains(shown) ? shown : captions(page).join(QLatin1Char('|'));
    } else if (name == QLatin1String("organisation") || name == QLatin1String("footer")) {
        seen = input<QLineEdit>(page, name)->text();
    } else if (name == QLatin1String("contact") || name == QLatin1String("footer_data")) {
        seen = input<QPlainTextEdit>(page, name)->toPlainText();
    } else if (name == QLatin1String("level")) {
        QComboBox *menu = input<QComboBox>(page, name);
        // Index and count together tell a menu with nothing chosen, "-1 of 4", from one that has
        // no entries.
        seen = QStringLiteral("%1 of %2").arg(menu->currentIndex()).arg(menu->count());
    } else if (name == QLatin1String("pages.tutor")) {
        seen = input<QCheckBox>(page, name)->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
    } else if (name == QLatin1String("count")) {
        seen = QString::number(input<QSpinBox>(page, name)->value());
    } else if (name == QLatin1String("colour_1")) {
        bw_colour_square *s = square(page, name);
        // Joins three things that have to agree: the colour of the square, the label in its line
        // edit, and whether the square may be pressed. The row for ff8000 gives "#ff8000 Orange
        // editable".
        seen = (s->colour().isValid() ? s->colour().name() : QStringLiteral("none")) + QLatin1Char(' ')
               + input<QLineEdit>(page, name)->text() + QLatin1Char(' ')
               + (s->editable ? QStringLiteral("editable") : QStringLiteral("fixed"));
    } else if (name == QLatin1String("from")) {
        seen = input<QDateEdit>(page, name)->text();
    }
    QCOMPARE(seen, shown);
}

// Edits one setting of several kinds and compares the whole request letter by letter, then plays
// the answer and the settings that follow it. The comparison also proves what is left out:
// contact, footer, level, count and from were not touched and do not appear.
void test_bw_page_database::save_sends_the_differences()
{
    bw_page_database page(nullptr, small_spec);
    QSignalSpy sent(&page, &bw_page_database::call_to_connection_signal);
    page.display_settings(plain_settings, true, user);
    input<QLineEdit>(page, QStringLiteral("organisation"))->setText(QStringLiteral("Academy"));
    // The line break typed here has to leave as the marker, as xbw44return67y.
    input<QPlainTextEdit>(page, QStringLiteral("footer_data"))->setPlainText(QStringLiteral("x\ny"));
    input<QCheckBox>(page, QStringLiteral("pages.tutor"))->setChecked(true);
    {
        colour_answer answer(QColor(QStringLiteral("#123456")));
        // The press sets colour_1 to 123456 through the hook. Its label is not touched, and still
        // goes with the value in the request.
        press(square(page, QStringLiteral("colour_1")));
        QCOMPARE(answer.asked, 1);
        // A square never given a colour opens nothing.
        press(square(page, QStringLiteral("colour_2")));
        QCOMPARE(answer.asked, 1);
    }
    // Only the label of a colour never set: no "000000" goes with it.
    input<QLineEdit>(page, QStringLiteral("colour_2"))->setText(QStringLiteral("Teal"));

    // With false the page does not ask whether to send; true puts the question first, as
    // answers_and_unchanged_forms shows. The return value tells whether a request went out.
    QVERIFY(page.check_for_save(false));
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.at(0).at(1).toInt(), 40000);
    // How the request is built: each changed setting is an element with a line break behind it,
    // and a dotted name becomes nested elements, so pages.tutor goes as <tutor> inside <pages>.
    // The change_list names the same settings with their dots. colour_1 goes as a full record,
    // while colour_2, which has no colour, goes with its label alone.
    QCOMPARE(sent.at(0).at(0).toString(),
             QStringLiteral("<cmd>db_settings_change</cmd><change_data>"
                            "<organisation>Academy</organisation>\n"
                            "<footer_data>xbw44return67y</footer_data>\n"
                            "<pages><tutor>1</tutor>\n</pages>\n"
                            "<colour_1><value>123456</value><label>Orange</label></colour_1>\n"
                            "<colour_2><label>Teal</label>\n</colour_2>\n"
                            "</change_data><change_list><tag>organisation</tag><tag>footer_data</tag>"
                            "<tag>pages.tutor</tag><tag>colour_1</tag><tag>colour_2</tag></change_list>"));
    // The page's copy stays the station's until the station answers.
    QVERIFY(!page.save_button->isEnabled());
    // The page compares its fields with this copy to find the changes. Were the new value written
    // here at sending, a refused save would look unchanged and could not be sent again.
    QCOMPARE(page.db_settings.get_string(QStringLiteral("organisation")), QStringLiteral("School"));

    // Answered, then its settings come back with the changes: nothing
    // differs, and the form may be saved.
    const QString message = sent.at(0).at(0).toString();
    // The answer carries the message it belongs to, which is how the page knows its own save. The
    // text has to be the one sent, unaltered.
    page.data_available_slot(QLatin1String(bw_request_answer::answered), message);
    QVERIFY(page.save_button->isEnabled());
    // Builds the settings a station would hold after carrying out the request, in their stored
    // form: the marker for the line break, and a colour_2 record without a value.
    bw_string changed(plain_settings);
    changed.set(QStringLiteral("organisation"), QStringLiteral("Academy"));
    changed.set(QStringLiteral("footer_data"), QStringLiteral("xbw44return67y"));
    changed.set(QStringLiteral("pages.tutor"), QStringLiteral("1"));
    changed.set(QStringLiteral("colour_1"), QStringLiteral("<value>123456</value><label>Orange</label>"));
    changed.set(QStringLiteral("colour_2"), QStringLiteral("<label>Teal</label>"));
    page.display_settings(changed.text, true, user);
    page.data_available_slot(QLatin1String(bw_request_answer::settled), message);
    QVERIFY(page.save_button->isEnabled());
    // With the station's settings now equal to the fields there is nothing to send: the save
    // returns false, the count of requests stays at 1, and the button is not left disabled by the
    // empty attempt.
    QVERIFY(!page.check_for_save(false));
    QCOMPARE(sent.count(), 1);
    QVERIFY(page.save_button->isEnabled());
}

// Settings the station lacks show their form's defaults (a spin's least
// number, a date edit's first day): only what the user changed goes.
void test_bw_page_database::defaults_of_missing_settings_are_not_sent()
{
    bw_page_database page(nullptr, small_spec);
    QSignalSpy sent(&page, &bw_page_database::call_to_connection_signal);
    // Three traps for a comparison by plain text: the colour is stored in capitals, the tutor mark
    // is 2 where a check box knows only set or not set, and count is missing. Each field shows
    // something other than the stored text, yet none has been edited.
    page.display_settings(QStringLiteral("<organisation>School</organisation><colour_1><value>FF8000</value>"
                                         "<label>Orange</label></colour_1><pages><tutor>2</tutor></pages>"),
                          true, user);
    // The field shows its least number, 10, though the station holds none; sending it would store
    // a value nobody chose.
    QCOMPARE(input<QSpinBox>(page, QStringLiteral("count"))->value(), 10);
    input<QLineEdit>(page, QStringLiteral("organisation"))->setText(QStringLiteral("Academy"));
    QVERIFY(page.check_for_save(false));
    QCOMPARE(sent.at(0).at(0).toString(), QStringLiteral("<cmd>db_settings_change</cmd><change_data>"
                                                         "<organisation>Academy</organisation>\n"
                                                         "</change_data><change_list><tag>organisation</tag></change_list>"));
}

// A save the station refuses, or never answers, is not lost: the button comes
// back with a word, and the same changes go again.
void test_bw_page_database::an_unconfirmed_save_can_be_made_again()
{
    bw_page_database page(nullptr, small_spec);
    QSignalSpy sent(&page, &bw_page_database::call_to_connection_signal);
    QSignalSpy said(&page, &bw_page_database::msg_display);
    page.display_settings(plain_settings, true, user);
    input<QLineEdit>(page, QStringLiteral("organisation"))->setText(QStringLiteral("Academy"));
    QVERIFY(page.check_for_save(false));
    QVERIFY(!page.save_button->isEnabled());
    // The timer is there once a save is under way; it is what ends the wait when the station stays
    // silent.
    QVERIFY(page.save_wait_timer && page.save_wait_timer->isActive());
    QCOMPARE(page.save_wait_timer->interval(), bw_save_wait::wait_time(bw_page_database::save_time_out));

    // Calls the timer's slot directly, so the time-out is tested without waiting for it. The slot
    // has to give the button back, tell the user and leave the edit in its field.
    page.save_wait_slot();
    QVERIFY(page.save_button->isEnabled());
    QCOMPARE(said.count(), 1);
    QCOMPARE(said.at(0).at(0).toString(), QStringLiteral("Not confirmed"));
    QCOMPARE(input<QLineEdit>(page, QStringLiteral("organisation"))->text(), QStringLiteral("Academy"));
    // The second save starts from the button itself, so the button's connection is tested too. The
    // request must equal the first one, which holds only while the page's copy has kept the
    // station's old value.
    page.save_button->click();
    QCOMPARE(sent.count(), 2);
    QCOMPARE(sent.at(1).at(0).toString(), sent.at(0).at(0).toString());

    // The station's settings arriving end no wait; its answer does.
    page.display_settings(QString(plain_settings).replace(QStringLiteral("School"), QStringLiteral("Academy")), true, user);
    // The settings just shown hold the very value that was sent, and still the wait goes on, since
    // another editor could have stored the same value.
    QVERIFY(page.save_wait_timer->isActive());
    page.data_available_slot(QLatin1String(bw_request_answer::answered), sent.at(1).at(0).toString());
    QVERIFY(!page.save_wait_timer->isActive());
    QVERIFY(page.save_button->isEnabled());
}

void test_bw_page_database::a_save_is_confirmed_by_its_own_answer_data()
{
    // A key that picks the branch of the test below; a key matching none of the branches is
    // treated as the time-out.
    QTest::addColumn<QString>("meanwhile");
    // Whether the user is told that the settings were saved. A row with false here and an empty
    // last column is one where the page goes on waiting.
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("unsaved");  // the organisation still to be saved; empty when none
    QTest::addColumn<QString>("failed");   // what the user reads of a save that failed; empty when none
    QTest::newRow("another setting arrives") << "other" << false << "" << "";
    // Settings that look like the ones sent are a notice, no answer.
    QTest::newRow("the values sent arrive") << "sent" << false << "" << "";
    QTest::newRow("answered") << "answered" << true << "" << "";
    // The answer confirms Academy, the value that was sent, and not Institute, typed since: the
    // save succeeds and one edit is left over.
    QTest::newRow("edited again, then answered") << "edited, answered" << true << "Institute" << "";
    QTest::newRow("another save answered") << "other answered" << false << "" << "";
    // The word "no" is the reason handed to refused_data below; it replaces __why__ in the text
    // db_settings_refused.
    QTest::newRow("refused") << "refused" << false << "Academy" << "The station refused the changed settings (no)";
    QTest::newRow("another save refused") << "other refused" << false << "" << "";
    QTest::newRow("unsure") << "unsure" << false << "" << "";
    QTest::newRow("no answer in time") << "time-out" << false << "Academy" << "Not confirmed";
}

// A save waits for its own answer; settings arriving meanwhile, its own
// values among them, confirm nothing. Refused or not answered, the user is
// told, and the edit counts as unsaved again.
void test_bw_page_database::a_save_is_confirmed_by_its_own_answer()
{
    QFETCH(QString, meanwhile);
    QFETCH(bool, saved);
    QFETCH(QString, unsaved);
    QFETCH(QString, failed);
    bw_page_database page(nullptr, small_spec);
    QSignalSpy said(&page, &bw_page_database::msg_display);
    QSignalSpy message(&page, &bw_page_database::call_to_connection_signal);
    page.display_settings(plain_settings, true, user);
    QLineEdit *organisation = input<QLineEdit>(page, QStringLiteral("organisation"));
    // A case-only edit: a station storing it in its own case holds nothing of it.
    organisation->setText(QStringLiteral("Academy"));
    QVERIFY(page.check_for_save(false));
    const QString sent_message = message.at(0).at(0).toString();
    // The same command with other change_data. A page that matched answers by their command alone
    // would take the answer to this message for its own.
    const QString other_message = QStringLiteral("<cmd>db_settings_change</cmd><change_data><x>1</x></change_data>");
    // Edits on their way to the station do not count as unsaved. They count again when the save
    // fails, which the rows with Academy in the unsaved column check.
    QVERIFY(!page.has_changes());
    QVERIFY(!page.save_button->isEnabled());
    const QString other = QString(plain_settings).replace(QStringLiteral("<level>1</level>"), QStringLiteral("<level>2</level>"));
    // The value comes back as ACADEMY where Academy was sent, so the arriving text differs from
    // the field in case alone.
    const QString sent = QString(other).replace(QStringLiteral("School"), QStringLiteral("ACADEMY"));
    if (meanwhile == QLatin1String("other")) {
        page.display_settings(other, true, user);
    } else if (meanwhile == QLatin1String("sent")) {
        // Two notices, one after the other: first another setting changes, then the sent value
        // appears. Neither may end the wait.
        page.display_settings(other, true, user);
        page.display_settings(sent, true, user);
    } else if (meanwhile == QLatin1String("answered")) {
        page.data_available_slot(QLatin1String(bw_request_answer::answered), sent_message);
    } else if (meanwhile == QLatin1String("edited, answered")) {
        // Typed while the save is still waiting. The answer below is to the older value and must
        // not overwrite this one.
        input<QLineEdit>(page, QStringLiteral("organisation"))->setText(QStringLiteral("Institute"));
        page.data_available_slot(QLatin1String(bw_request_answer::answered), sent_message);
    } else if (meanwhile == QLatin1String("other answered")) {
        page.data_available_slot(QLatin1String(bw_request_answer::answered), other_message);
    } else if (meanwhile == QLatin1String("refused")) {
        // A refusal carries the message and a reason together, and refused_data packs both. With
        // other_message in its place, as two branches below, the page has to ignore it.
        page.data_available_slot(QLatin1String(bw_request_answer::refused),
                                 bw_request_answer::refused_data(sent_message, QStringLiteral("no")));
    } else if (meanwhile == QLatin1String("other refused")) {
        page.data_available_slot(QLatin1String(bw_request_answer::refused),
                                 bw_request_answer::refused_data(other_message, QStringLiteral("no")));
    } else if (meanwhile == QLatin1String("unsure")) {
        // unsure_data takes a list, for one answer may speak of several messages; here it names
        // the page's own.
        page.data_available_slot(QLatin1String(bw_request_answer::unsure), bw_request_answer::unsure_data({sent_message}));
    } else {
        page.save_wait_slot();
    }
    QStringList told;
    for (const QList<QVariant> &words : std::as_const(said))
        told << words.first().toString();
    // The wording is read from the page's own specification, so the test does not depend on how
    // the message is phrased.
    const bool confirmed = told.contains(page.spec.get_string(QStringLiteral("db_settings_saved")));
    QCOMPARE(confirmed, saved);
    // Both kinds of failure are counted together, so a refusal that also brought the time-out's
    // words would give 2 and fail.
    QCOMPARE(told.filter(QStringLiteral("The station refused")).size() + told.filter(QStringLiteral("Not confirmed")).size(),
             failed.isEmpty() ? 0 : 1);
    if (!failed.isEmpty())
        QVERIFY2(told.join(QLatin1Char('\n')).contains(failed), qPrintable(told.join(QLatin1Char('\n'))));
    // False in the rows where the user is told neither success nor failure, unsure among them; in
    // those rows save_waiting has to be true still.
    const bool ended = saved || !failed.isEmpty();
    // Told unsure, it is no longer awaited, but its values wait for the user's own save.
    QCOMPARE(page.save_waiting(), !ended);
    // Unsaved edits are expected in three rows: Institute after the answer, and Academy after the
    // refusal and after the time-out.
    QCOMPARE(page.has_changes(), !unsaved.isEmpty());
    if (!unsaved.isEmpty())
        QCOMPARE(input<QLineEdit>(page, QStringLiteral("organisation"))->text(), unsaved);
    // Once it is no longer waiting, what is still unsaved goes again, alone.
    if (ended) {
        QVERIFY(page.save_button->isEnabled());
        // A fresh spy sees only what is sent from here on, so its first entry is the repeated save
        // and not the first one.
        QSignalSpy sent_again(&page, &bw_page_database::call_to_connection_signal);
        // After a plain answer nothing is left and the save returns false. This holds though the
        // station's new settings have not arrived, so the page must have taken the confirmed value
        // as stored.
        QCOMPARE(page.check_for_save(false), !unsaved.isEmpty());
        if (!unsaved.isEmpty())
            QVERIFY(sent_again.at(0).at(0).toString().contains(QStringLiteral("<change_list><tag>organisation</tag></change_list>")));
    }
}

// The picker is a modal window as a question is: it is not opened over one.
void test_bw_page_database::the_colour_picker_waits_for_an_open_question()
{
    bw_page_database page(nullptr, small_spec);
    page.display_settings(plain_settings, true, user);
    colour_answer answer(QColor(QStringLiteral("#123456")));
    {
        // Counts as an open question for as long as it lives, without showing one; the block
        // around it sets when it ends.
        const bw_question::open_scope open;
        press(square(page, QStringLiteral("colour_1")));
        QCOMPARE(answer.asked, 0);
        QVERIFY(!page.has_changes());
    }
    // The same press once the question is gone: it was turned away only for that time, and the
    // square itself was not changed.
    press(square(page, QStringLiteral("colour_1")));
    QCOMPARE(answer.asked, 1);
    QVERIFY(page.has_changes());
}

// A station whose settings lack some: the shipped form shows what the station
// holds, says where it holds nothing, names roles the station gives no title,
// and a save the station confirms is told.
void test_bw_page_database::a_station_without_a_setting_is_shown_holding_none()
{
    bw_page_database page(nullptr, shipped_spec());
    QSignalSpy said(&page, &bw_page_database::msg_display);
    // Gives a title for one role, leaves out the others, and holds no default_valid_until. Shown
    // after a text with the organisation alone, it tests each field both without and with a value.
    const QString held = QStringLiteral("<organisation>School</organisation><user_title>Student</user_title>"
                                        "<number_of_users_to_return_in_a_search>500</number_of_users_to_return_in_a_search>"
                                        "<reports><show_question_analysis>1</show_question_analysis></reports>");
    const QString search = QStringLiteral("number_of_users_to_return_in_a_search");
    // The sentence the page puts behind the help of a setting the station lacks. It must not be
    // empty, or the endsWith checks below would hold for any text.
    const QString not_held = page.spec.get_string(QStringLiteral("setting_not_held"));
    QVERIFY(!not_held.isEmpty());
    // The help label of a setting bears the setting's name behind "help ". It is looked up at each
    // call, since the form may have been replaced in between.
    const auto help = [&page](const QString &name) {
        return page.widget()->findChild<QLabel *>(QStringLiteral("help ") + name)->text();
    };

    page.display_settings(QStringLiteral("<organisation>School</organisation>"), true, user);
    QSpinBox *spin = input<QSpinBox>(page, search);
    // Not held, the number the records pages list at most is the one shown as applying.
    QCOMPARE(spin->text(), page.spec.get_string(QStringLiteral("setting_default_applies"))
                               .replace(QStringLiteral("__default__"),
                                        QString::number(bw_page_rules::default_found_at_most) + QStringLiteral(" records")));
    QVERIFY(help(search).endsWith(not_held));
    QVERIFY(!help(QStringLiteral("organisation")).contains(not_held));
    QComboBox *menu = input<QComboBox>(page, QStringLiteral("reports.show_question_analysis"));
    // No entry is chosen, and the placeholder text takes the place of a choice, so the user can
    // tell "not held" from the first entry.
    QCOMPARE(menu->currentIndex(), -1);
    QCOMPARE(menu->placeholderText(), page.spec.get_string(QStringLiteral("setting_not_held_short")));
    QVERIFY(help(QStringLiteral("reports.show_question_analysis")).endsWith(not_held));
    // The roles without a title of the station's are named all the same.
    for (int i = 0; i < menu->count(); ++i)
        QVERIFY2(!menu->itemText(i).startsWith(QLatin1Char('s')), qPrintable(menu->itemText(i)));
    // Entry texts start with a role's title. One whose title came out empty would start with the
    // plural s left behind it, as "s see pages" does in role_titles_follow_the_station. For the
    // first role the page has the name Guest ready.
    QVERIFY(menu->itemText(0).startsWith(QStringLiteral("Guest")));
    // Nor is a day shown as held: the last day of new accounts is not set,
    // never the field's earliest day.
    const QString until = QStringLiteral("default_valid_until");
    // A date edit always holds some day, so "not held" has to be shown as a text in the day's
    // place.
    QCOMPARE(input<QDateEdit>(page, until)->text(), page.spec.get_string(QStringLiteral("setting_not_held_short")));
    QVERIFY(help(until).endsWith(not_held));

    // The station's own values, once it holds them; its own titles too.
    page.display_settings(held + QStringLiteral("<default_valid_until>20000101</default_valid_until>"), true, user);
    QCOMPARE(input<QDateEdit>(page, until)->text(), QStringLiteral("2000-01-01"));
    page.display_settings(held + QStringLiteral("<default_valid_until>20301231</default_valid_until>"), true, user);
    QCOMPARE(input<QDateEdit>(page, until)->text(), QStringLiteral("2030-12-31"));
    // Back to settings without the day. The field has to return to the words for "not held" and
    // must not keep 2030-12-31 from the step before.
    page.display_settings(held, true, user);
    QCOMPARE(input<QDateEdit>(page, until)->text(), page.spec.get_string(QStringLiteral("setting_not_held_short")));
    // Looked up again, as is the menu below: the new user_title changes captions and so builds the
    // form anew, and the earlier pointer belongs to the old form.
    spin = input<QSpinBox>(page, search);
    QCOMPARE(spin->text(), QStringLiteral("500 records"));
    QVERIFY(!help(search).contains(not_held));
    menu = input<QComboBox>(page, QStringLiteral("reports.show_question_analysis"));
    // The station's own title replaces the page's name for the role. The stored 1 chooses this
    // second entry, since the menu counts from 0.
    QVERIFY(menu->itemText(1).startsWith(QStringLiteral("Student")));
    QCOMPARE(menu->currentIndex(), 1);
    QVERIFY(menu->placeholderText().isEmpty());

    // A save: nothing is said until the station answers it.
    input<QLineEdit>(page, QStringLiteral("organisation"))->setText(QStringLiteral("Academy"));
    // Drops whatever was said while the form was being filled, so the counts below belong to the
    // save alone.
    said.clear();
    QSignalSpy sent(&page, &bw_page_database::call_to_connection_signal);
    QVERIFY(page.check_for_save(false));
    QVERIFY(said.isEmpty());
    // The saved value arrives before the answer, and nothing may be said yet. The message comes
    // with the answer below, and exactly once.
    page.display_settings(QString(held).replace(QStringLiteral("School"), QStringLiteral("Academy")), true, user);
    QVERIFY(said.isEmpty());
    page.data_available_slot(QLatin1String(bw_request_answer::answered), sent.at(0).at(0).toString());
    QCOMPARE(said.count(), 1);
    QCOMPARE(said.first().first().toString(), page.spec.get_string(QStringLiteral("db_settings_saved")));
    QVERIFY(!said.first().first().toString().isEmpty());
    // A later notice of the station's is no answer to a save.
    page.display_settings(QString(held).replace(QStringLiteral("School"), QStringLiteral("Academy")), true, user);
    QCOMPARE(said.count(), 1);
}

// The role titles in the captions are each station's own; a title holding an
// angle bracket is never pasted into the form's description.
void test_bw_page_database::role_titles_follow_the_station()
{
    bw_page_database page(nullptr, small_spec);
    page.display_settings(plain_settings, true, user);
    // The caption is written __tutor_title__s see pages; the title replaces the placeholder and
    // the s stays.
    QVERIFY(captions(page).contains(QStringLiteral("Mentors see pages")));
    page.display_settings(QString(plain_settings).replace(QStringLiteral("Mentor"), QStringLiteral("Coach")), true, user);
    // The s is added without regard to spelling, so Coach gives Coachs.
    QVERIFY(captions(page).contains(QStringLiteral("Coachs see pages")));
    QVERIFY(!captions(page).contains(QStringLiteral("Mentors see pages")));
    QCOMPARE(input<QLineEdit>(page, QStringLiteral("organisation"))->text(), QStringLiteral("School"));
    // A title named with another role's placeholder is shown as it is named.
    page.display_settings(QString(plain_settings).replace(QStringLiteral("Mentor"), QStringLiteral("__super_user_title__"))
                              + QStringLiteral("<super_user_title>Keeper</super_user_title>"),
                          true, user);
    // Titles are put in once and the result is not searched again. A second pass would turn the
    // pasted placeholder into Keeper and show "Keepers see pages".
    QVERIFY(captions(page).contains(QStringLiteral("__super_user_title__s see pages")));

    // Pasted into the caption as it stands, this would close the check box's element and open a
    // line control named forged.
    const QString forged = QStringLiteral("x</display_name></control><control><type>line</type><name>forged</name>"
                                          "<display_name>y");
    page.display_settings(QString(plain_settings).replace(QStringLiteral("Mentor"), forged), true, user);
    QVERIFY(!input<QLineEdit>(page, QStringLiteral("forged")));
    // The title is dropped as a whole and leaves only the s behind the placeholder; the control it
    // belongs to is still built.
    QVERIFY(captions(page).contains(QStringLiteral("s see pages")));
    QVERIFY(input<QCheckBox>(page, QStringLiteral("pages.tutor")));
}

// The station's notice of another setting, with new role titles that build
// the form anew, comes while every kind of control holds an edit not yet
// saved: each edit stays, the changed setting shows the station's value, and
// the save sends what it would have sent before the notice.
void test_bw_page_database::unsaved_edits_outlast_a_notice()
{
    // Makes the same edits on whichever page it is given, so two pages can be compared. It leaves
    // the organisation alone, because that is the setting the notice changes. The colour answer
    // lasts until the lambda returns, which is long enough, as the press is handled at once.
    const auto edit = [](bw_page_database &page) {
        input<QPlainTextEdit>(page, QStringLiteral("contact"))->setPlainText(QStringLiteral("c\nd"));
        input<QLineEdit>(page, QStringLiteral("footer"))->setText(QStringLiteral("Long"));
        input<QPlainTextEdit>(page, QStringLiteral("footer_data"))->setPlainText(QStringLiteral("x\ny"));
        input<QComboBox>(page, QStringLiteral("level"))->setCurrentIndex(3);
        input<QCheckBox>(page, QStringLiteral("pages.tutor"))->setChecked(true);
        input<QSpinBox>(page, QStringLiteral("count"))->setValue(33);
        input<QDateEdit>(page, QStringLiteral("from"))->setDate(QDate(2013, 5, 6));
        input<QLineEdit>(page, QStringLiteral("colour_2"))->setText(QStringLiteral("Teal"));
        colour_answer answer(QColor(QStringLiteral("#123456")));
        press(square(page, QStringLiteral("colour_1")));
    };
    // The page to compare with: the same edits, saved with no notice in between.
    bw_page_database before(nullptr, small_spec);
    QSignalSpy sent_before(&before, &bw_page_database::call_to_connection_signal);
    before.display_settings(plain_settings, true, user);
    edit(before);
    QVERIFY(before.check_for_save(false));

    bw_page_database page(nullptr, small_spec);
    QSignalSpy sent(&page, &bw_page_database::call_to_connection_signal);
    page.display_settings(plain_settings, true, user);
    edit(page);
    // A guarded pointer, which turns null when the old form is deleted. A plain one could match by
    // chance if the new form were created at the same address.
    const QPointer<QWidget> old_form = page.widget();
    // Two changes in one notice: the organisation is a setting without an edit and has to take the
    // new value, while the tutor title changes captions and forces a new form.
    page.display_settings(QString(plain_settings)
                              .replace(QStringLiteral("School"), QStringLiteral("Academy"))
                              .replace(QStringLiteral("Mentor"), QStringLiteral("Coach")),
                          true, user);
    QVERIFY(page.widget() != old_form);
    QVERIFY(captions(page).contains(QStringLiteral("Coachs see pages")));
    QCOMPARE(input<QLineEdit>(page, QStringLiteral("organisation"))->text(), QStringLiteral("Academy"));
    QCOMPARE(input<QSpinBox>(page, QStringLiteral("count"))->value(), 33);
    QCOMPARE(square(page, QStringLiteral("colour_1"))->colour(), QColor(QStringLiteral("#123456")));
    QVERIFY(page.has_changes());
    QVERIFY(page.check_for_save(false));
    QCOMPARE(sent.count(), 1);
    // Equal to the last letter, so the organisation that came with the notice is not sent back as
    // if the user had changed it.
    QCOMPARE(sent.at(0).at(0).toString(), sent_before.at(0).at(0).toString());

    // The station's settings come back with the edits: nothing is left unsaved.
    bw_string saved(page.db_settings.text);
    const QString message = sent.at(0).at(0).toString();
    // The values are read out of the request itself, so they are in their stored form, with
    // markers for line breaks and the records of both colours.
    const bw_string change_data(bw_string(message).get_string(QStringLiteral("change_data")));
    for (const QString &setting : {QStringLiteral("contact"), QStringLiteral("footer"), QStringLiteral("footer_data"),
                                   QStringLiteral("level"), QStringLiteral("pages.tutor"), QStringLiteral("count"),
                                   QStringLiteral("from"), QStringLiteral("colour_1"), QStringLiteral("colour_2")})
        saved.set(setting, change_data.get_string(setting));
    // Every field now agrees with the stored text, though the two are written differently, and so
    // nothing counts as changed. The field keeps 33 because the station now holds 33.
    page.display_settings(saved.text, true, user);
    QVERIFY(!page.has_changes());
    QCOMPARE(input<QSpinBox>(page, QStringLiteral("count"))->value(), 33);
}

void test_bw_page_database::answers_and_unchanged_forms()
{
    bw_page_database page(nullptr, small_spec);
    QSignalSpy sent(&page, &bw_page_database::call_to_connection_signal);
    QSignalSpy cleared(&page, &bw_page_database::msg_display);
    page.display_settings(plain_settings, true, user);
    {
        // Answers each question with No and keeps a list of what was asked. It ends with its
        // block, before the answerer for Yes is made.
        bw_test::question_answerer answers(QMessageBox::No);
        // Without a change there is no question even though one was allowed, so the user is not
        // asked to confirm nothing.
        QVERIFY(!page.check_for_save(true));
        QCOMPARE(answers.asked.size(), 0);

        input<QLineEdit>(page, QStringLiteral("organisation"))->setText(QStringLiteral("Academy"));
        input<QSpinBox>(page, QStringLiteral("count"))->setValue(30);
        QVERIFY(!page.check_for_save(true));
        QCOMPARE(answers.asked.size(), 1);
        QCOMPARE(answers.asked.at(0).title, QStringLiteral("App"));
        // The question's text from the specification, an empty line, then the captions of the
        // changed settings, one to a line; the user reads captions and not setting names.
        QCOMPARE(answers.asked.at(0).text, QStringLiteral("Send?\n\nOrganisation\nCount"));
        QCOMPARE(answers.asked.at(0).default_button, QMessageBox::Yes);
        QCOMPARE(cleared.count(), 1);
        // No puts the stored values back.
        QCOMPARE(input<QLineEdit>(page, QStringLiteral("organisation"))->text(), QStringLiteral("School"));
        QCOMPARE(input<QSpinBox>(page, QStringLiteral("count"))->value(), 20);
        QVERIFY(page.save_button->isEnabled());
    }
    QCOMPARE(sent.count(), 0);
    bw_test::question_answerer yes(QMessageBox::Yes);
    input<QSpinBox>(page, QStringLiteral("count"))->setValue(30);
    QVERIFY(page.check_for_save(true));
    // Only count is sent. The organisation edited before the No was put back, and must not return
    // with the next save.
    QCOMPARE(sent.at(0).at(0).toString(), QStringLiteral("<cmd>db_settings_change</cmd><change_data><count>30</count>\n"
                                                         "</change_data><change_list><tag>count</tag></change_list>"));
}

// A typed "</change_data>..." would change which settings the station reads.
void test_bw_page_database::angle_brackets_are_refused()
{
    bw_page_database page(nullptr, small_spec);
    QSignalSpy sent(&page, &bw_page_database::call_to_connection_signal);
    page.display_settings(plain_settings, true, user);
    bw_test::question_answerer answers(QMessageBox::Ok);
    // Inside the request this would end the element and the change_data early and bring its own
    // change_list, naming a setting the user did not edit.
    const QString forged = QStringLiteral("x</organisation></change_data><change_list><tag>secret</tag>");
    input<QLineEdit>(page, QStringLiteral("organisation"))->setText(forged);
    // A single closing bracket is enough to be refused; the text need not look like an element.
    input<QPlainTextEdit>(page, QStringLiteral("footer_data"))->setPlainText(QStringLiteral("a > b"));
    input<QLineEdit>(page, QStringLiteral("colour_1"))->setText(QStringLiteral("<b>Orange</b>"));
    // A proper edit beside the refused ones. It is not sent by itself: one refused field holds
    // back the whole save.
    input<QSpinBox>(page, QStringLiteral("count"))->setValue(30);
    // Each refused field says so beside it as it is typed, as on every page;
    // saving sends nothing and opens no box that would take the next keys.
    for (QWidget *field : {static_cast<QWidget *>(input<QLineEdit>(page, QStringLiteral("organisation"))),
                           static_cast<QWidget *>(input<QPlainTextEdit>(page, QStringLiteral("footer_data"))),
                           static_cast<QWidget *>(input<QLineEdit>(page, QStringLiteral("colour_1")))}) {
        QVERIFY2(bw_refusal::note(field), qPrintable(field->objectName()));
        // The words come from db_settings_angle_bracket_note in the specification.
        QCOMPARE(bw_refusal::note(field)->text(), QStringLiteral("No brackets."));
    }
    QVERIFY(!page.check_for_save(false));
    QCOMPARE(sent.count(), 0);
    QCOMPARE(answers.asked.size(), 0);
    // The edits stay to be mended, and the button to save them again.
    QCOMPARE(input<QLineEdit>(page, QStringLiteral("organisation"))->text(), forged);
    QVERIFY(page.save_button->isEnabled());
    QCOMPARE(page.db_settings.get_string(QStringLiteral("organisation")), QStringLiteral("School"));
    // Mended, the rest is offered.
    input<QLineEdit>(page, QStringLiteral("organisation"))->setText(QStringLiteral("Academy"));
    input<QPlainTextEdit>(page, QStringLiteral("footer_data"))->setPlainText(QStringLiteral("a or b"));
    input<QLineEdit>(page, QStringLiteral("colour_1"))->setText(QStringLiteral("Orange"));
    // Goes through with no further step, so the refusal belongs to the field's present text and
    // ends when the text is mended.
    QVERIFY(page.check_for_save(false));
    QCOMPARE(sent.count(), 1);
}

void test_bw_page_database::read_only_users_change_nothing()
{
    bw_page_database page(nullptr, small_spec);
    QSignalSpy sent(&page, &bw_page_database::call_to_connection_signal);
    page.display_settings(plain_settings, true, user);
    // Shown first to a user who may edit, so the checks below see the controls being closed and
    // not merely built closed.
    QVERIFY(square(page, QStringLiteral("colour_1"))->editable);
    // The same page shown to a read-only user: no control stays open.
    page.display_settings(plain_settings, true, read_only_user);
    QVERIFY(!page.save_button->isEnabled());
    // colour_1 is here the line edit of the colour's label; its square is checked separately.
    for (const char *name : {"organisation", "colour_1", "footer"})
        QVERIFY(!input<QLineEdit>(page, QLatin1String(name))->isEnabled());
    QVERIFY(!input<QCheckBox>(page, QStringLiteral("pages.tutor"))->isEnabled());
    QVERIFY(!square(page, QStringLiteral("colour_1"))->editable);
    colour_answer answer(Qt::red);
    press(square(page, QStringLiteral("colour_1")));
    QCOMPARE(answer.asked, 0);
    // A disabled field still takes a text set by the program, so there is a real difference to
    // save. The save has to be stopped by the user's rights, and not by finding nothing changed.
    input<QLineEdit>(page, QStringLiteral("organisation"))->setText(QStringLiteral("Academy"));
    bw_test::question_answerer answers(QMessageBox::Yes);
    QVERIFY(!page.check_for_save(true));
    // Refused before the question: a user who may not save is not asked whether to.
    QCOMPARE(answers.asked.size(), 0);
    QCOMPARE(sent.count(), 0);
}

void test_bw_page_database::another_super_user_state_builds_the_form_again()
{
    bw_page_database page(nullptr, small_spec);
    QSignalSpy sent(&page, &bw_page_database::call_to_connection_signal);
    // The station holds a value for secret, so leaving the control out below is decided by the
    // user's state and not by a missing setting.
    page.display_settings(plain_settings + QStringLiteral("<secret>on</secret>"), true, user);
    QVERIFY(input<QLineEdit>(page, QStringLiteral("secret")));

    // A user who is no super user gets no super user's control, enabled or not.
    page.display_settings(plain_settings + QStringLiteral("<secret>on</secret>"), false, user);
    QVERIFY(!input<QLineEdit>(page, QStringLiteral("secret")));
    // The old form's squares are on their way out and found no more.
    int named = 0;
    // Squares are children of the page, so deleting the old form does not delete them. Those
    // waiting for deletion have lost their names, and the named ones must be the two of the new
    // form.
    for (bw_colour_square *s : page.findChildren<bw_colour_square *>(Qt::FindDirectChildrenOnly))
        named += !s->objectName().isEmpty();
    QCOMPARE(named, 2);
    QVERIFY(square(page, QStringLiteral("colour_1")));
    QCOMPARE(input<QLineEdit>(page, QStringLiteral("organisation"))->text(), QStringLiteral("School"));
    QVERIFY(page.save_button && page.save_button->isEnabled());
    // The search covers the whole page, not just the new form, so a save button left over from the
    // old one would be counted too.
    QCOMPARE(page.findChildren<QPushButton *>().size(), 1);
    input<QLineEdit>(page, QStringLiteral("organisation"))->setText(QStringLiteral("Academy"));
    QVERIFY(page.check_for_save(false));
    // The settings still hold secret, but without its control there is nothing to compare it with,
    // and it does not go into the request.
    QVERIFY(!sent.at(0).at(0).toString().contains(QStringLiteral("secret")));

    // And back: the super user's control returns.
    page.display_settings(plain_settings, true, user);
    QVERIFY(input<QLineEdit>(page, QStringLiteral("secret")));
}

// New role titles build the form anew, by the user's own save or another
// editor's: the user stays at the settings they had scrolled to, in the
// field they were typing in, with the cursor where it was.
void test_bw_page_database::a_form_built_anew_stands_where_the_user_stood_data()
{
    QTest::addColumn<QString>("field");
    // Where the text cursor stands; -1 for the spin box, for which the test neither sets nor
    // checks a position.
    QTest::addColumn<int>("cursor");
    // Scrolls to the very end, a position that can be restored only when the new form already has
    // its full height.
    QTest::addColumn<bool>("to_the_foot");
    QTest::newRow("a line") << QStringLiteral("colour_5") << 2 << false;
    QTest::newRow("a long text") << QStringLiteral("results_footer_data") << 1 << false;
    QTest::newRow("a spin box") << QStringLiteral("maximum_users") << -1 << false;
    QTest::newRow("a line, the form at its foot") << QStringLiteral("colour_4") << 3 << true;
}

void test_bw_page_database::a_form_built_anew_stands_where_the_user_stood()
{
    QFETCH(QString, field);
    QFETCH(int, cursor);
    QFETCH(bool, to_the_foot);
    bw_page_database page(nullptr, shipped_spec());
    // Low enough that the shipped form has to scroll; the check for scrolled > 0 below makes sure
    // of it, for at 0 the comparison would prove nothing.
    page.resize(700, 300);
    const QString settings = QStringLiteral(
        "<tutor_title>Mentor</tutor_title><results_footer>Short</results_footer><results_footer_data>one\ntwo"
        "</results_footer_data><colour_4><value>ffaa00</value><label>Gold</label></colour_4>"
        "<colour_5><value>ffaa88</value><label>Peach</label></colour_5>");
    page.display_settings(settings, true, user);
    page.show();
    // Keyboard focus exists only in the active window, so the page is shown and activated before
    // the field is given the focus.
    QApplication::setActiveWindow(&page);
    QVERIFY(QTest::qWaitForWindowActive(&page));
    QWidget *typing = input<QWidget>(page, field);
    typing->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), typing);
    if (auto *line = qobject_cast<QLineEdit *>(typing))
        line->setCursorPosition(cursor);
    if (auto *plain = qobject_cast<QPlainTextEdit *>(typing)) {
        // textCursor() returns a copy, so moving it has no effect until it is set back on the
        // edit.
        QTextCursor at = plain->textCursor();
        at.setPosition(cursor);
        plain->setTextCursor(at);
    }
    page.ensureWidgetVisible(typing);
    if (to_the_foot)
        page.verticalScrollBar()->setValue(page.verticalScrollBar()->maximum());
    // Taken after the last scrolling step, since both the focus and ensureWidgetVisible may move
    // the bar.
    const int scrolled = page.verticalScrollBar()->value();
    QVERIFY(scrolled > 0);

    page.display_settings(QString(settings).replace(QStringLiteral("Mentor"), QStringLiteral("Coach")), true, user);
    // Proves that the form was built anew; had the same widget stayed, everything below would hold
    // by itself.
    QVERIFY(input<QWidget>(page, field) != typing);
    // Compared before events are processed again, so the position has to be restored within
    // display_settings itself.
    QCOMPARE(page.verticalScrollBar()->value(), scrolled);
    QWidget *now = input<QWidget>(page, field);
    QTRY_VERIFY(now->hasFocus());
    if (auto *line = qobject_cast<QLineEdit *>(now))
        QCOMPARE(line->cursorPosition(), cursor);
    if (auto *plain = qobject_cast<QPlainTextEdit *>(now))
        QCOMPARE(plain->textCursor().position(), cursor);
    // And it stays there once every later step of its layout has run.
    QCoreApplication::processEvents();
    QCOMPARE(page.verticalScrollBar()->value(), scrolled);
}

void test_bw_page_database::a_lowered_user_is_told_at_once_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // Names the element under rights_refusals that holds the reason; the same key is given to
    // refusal_words.
    QTest::addColumn<QString>("why");  // the refusal the user reads
    // The two rows lose different things: this user may change nothing any more, while the one
    // below keeps the form and loses only the super user's control.
    QTest::newRow("database manager lowered to a learning manager") << int(ut_database_manager)
                                                                    << int(ut_learning_manager) << "user_type";
    QTest::newRow("super user lowered to a database manager") << int(ut_super_user) << int(ut_database_manager)
                                                              << "super_user_setting";
}

// The station lowers the logged-on user's type while the form holds their
// edits: the form follows the rights at once, an edit the gate no longer
// lets go shows the station's value again, the user reads which and why,
// and a save sends only what stays.
void test_bw_page_database::a_lowered_user_is_told_at_once()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, why);
    // small_spec has no texts for refusals or conflicts, so the two elements are taken from the
    // shipped specification and added to it.
    const bw_string shipped(shipped_spec());
    QString texts = small_spec;
    for (const QString &key : {bw_page_rules::refusals_element, QStringLiteral("page_conflicts")})
        texts += bw_string::element(key, shipped.get_string(key));
    bw_page_database page(nullptr, texts);
    QSignalSpy sent(&page, &bw_page_database::call_to_connection_signal);
    QSignalSpy told(&page, &bw_page_database::msg_display);
    // The bwid is the one the notice below names, which makes it a notice about the logged-on
    // user.
    const QString own = QStringLiteral("<bwid>u-1</bwid><user_type>%1</user_type>").arg(from);
    page.display_settings(plain_settings + QStringLiteral("<secret>on</secret>"), from == ut_super_user, own);
    input<QLineEdit>(page, QStringLiteral("organisation"))->setText(QStringLiteral("Academy"));
    // Only a super user's form has this field, so the second row starts with two edits and the
    // first with one.
    if (from == ut_super_user)
        input<QLineEdit>(page, QStringLiteral("secret"))->setText(QStringLiteral("off"));
    QVERIFY(page.has_changes());
    // Another editor has changed the organisation under the edit: a conflict, marked.
    page.display_settings(QString(plain_settings).replace(QStringLiteral("School"), QStringLiteral("College"))
                              + QStringLiteral("<secret>on</secret>"),
                          from == ut_super_user, own);
    QVERIFY(!bw_page_conflicts::mark_of(input<QLineEdit>(page, QStringLiteral("organisation"))).isEmpty());
    // Forgets what was said up to here, so the count of one below is the message about the lowered
    // rights.
    told.clear();

    // Plays the station's notice of a changed user record: the tag user_type is named as changed
    // and the new type follows as data. The page has to act on it with no new display_settings
    // call.
    page.own_rights->follow({QStringLiteral("users")},
                            {QStringLiteral("<bwid>u-1</bwid><tags_changed><tag>user_type</tag></tags_changed>"
                                            "<data_changed><user_type>%1</user_type></data_changed>")
                                 .arg(to)});
    // Told at once, before any save: the refused edit by its caption.
    QCOMPARE(told.size(), 1);
    const QString words = told.first().first().toString();
    const QString lead = bw_page_rules::refusal_words(page.spec, why);
    // The message must begin with the refusal's words, and those words must in turn contain the
    // shipped reason for this key, so a general refusal would not pass.
    QVERIFY2(words.startsWith(lead) && lead.contains(shipped.get_string(QStringLiteral("rights_refusals.") + why)),
             qPrintable(words));
    const bool still_a_manager = to == ut_database_manager;
    // The message names only edits that were lost: Secret for the user who stays a database
    // manager, Organisation for the one who does not.
    QCOMPARE(words.contains(QStringLiteral("Secret")), still_a_manager);
    QCOMPARE(words.contains(QStringLiteral("Organisation")), !still_a_manager);
    // A super user's control is no database manager's; the form stays open
    // to one, and closes below.
    QVERIFY(!input<QLineEdit>(page, QStringLiteral("secret")));
    QLineEdit *organisation = input<QLineEdit>(page, QStringLiteral("organisation"));
    QCOMPARE(organisation->isEnabled(), still_a_manager);
    // The closed form shows College, the station's latest value, and not the School that stood
    // there when the user began to edit.
    QCOMPARE(organisation->text(), still_a_manager ? QStringLiteral("Academy") : QStringLiteral("College"));
    QCOMPARE(page.save_button->isEnabled(), still_a_manager);

    // A conflict stands only where an edit does.
    QCOMPARE(bw_page_conflicts::mark_of(organisation).isEmpty(), !still_a_manager);

    // The conflict is asked about at the save: the user's value goes.
    bw_test::question_answerer mine(QMessageBox::Yes);
    // Asks one question even with false: that argument leaves out the question about sending, not
    // the one about a conflict. In the other row no edit is left, so nothing is asked or sent.
    QCOMPARE(page.check_for_save(false), still_a_manager);
    QCOMPARE(mine.asked.size(), still_a_manager ? 1 : 0);
    QCOMPARE(sent.size(), still_a_manager ? 1 : 0);
    if (still_a_manager) {
        const QString message = sent.first().first().toString();
        QVERIFY2(message.contains(QStringLiteral("<organisation>Academy</organisation>"))
                     && !message.contains(QStringLiteral("secret")),
                 qPrintable(message));
    }
}

// Lays out a styles folder with cases to take and to skip, checks the text made from it, and then
// saves with the style box checked, once with enough data and once with too little.
void test_bw_page_database::style_upload()
{
    QTemporaryDir folder;
    const QString styles = folder.path() + QStringLiteral("/styles/");
    QVERIFY(bw_test::write_file(styles + QStringLiteral("plain/style.txt"), "<font>Sans</font>"));
    // 900 bytes become 1200 characters of base64, which alone lifts the style text above the 999
    // characters a set needs to be sent.
    QVERIFY(bw_test::write_file(styles + QStringLiteral("plain/logo.png"), QByteArray(900, 'p')));
    QVERIFY(bw_test::write_file(styles + QStringLiteral("plain/deeper/skipped.txt"), "not sent"));
    // A folder without a style.txt is not a style, so loose must be missing from the list of
    // folders and its file from the upload.
    QVERIFY(bw_test::write_file(styles + QStringLiteral("loose/notes.txt"), "no style file"));
    // A name with angle brackets would break the elements it is written into, so this file is left
    // out though its folder is sent.
    QVERIFY(bw_test::write_file(styles + QStringLiteral("plain/a<b>.txt"), "odd name"));

    bw_page_database page(nullptr, small_spec);
    // Ends with a slash, as the folder's styles are found by adding to this text.
    page.database_folder = folder.path() + QLatin1Char('/');
    QSignalSpy sent(&page, &bw_page_database::call_to_connection_signal);
    page.display_settings(plain_settings, true, user);

    const QString text = page.style_upload_text();
    // One file as it is uploaded: folder, name, and contents in base64, which keeps any byte from
    // being read as an element.
    const auto file = [](const char *name, const QByteArray &data) {
        return QStringLiteral("<bwf><bw_fldr>plain</bw_fldr><bw_nme>") + QLatin1String(name)
               + QStringLiteral("</bw_nme><bw_fdata>") + QString::fromLatin1(data.toBase64())
               + QStringLiteral("</bw_fdata></bwf>");
    };
    // Files come in the folder's own order.
    const QString style = file("style.txt", "<font>Sans</font>"), logo = file("logo.png", QByteArray(900, 'p'));
    const QString head = QStringLiteral("<bw_folders>plain</bw_folders>");
    // Either order of the two files passes, but nothing more may be in the text: the skipped files
    // above would make both comparisons fail.
    QVERIFY2(text == head + style + logo || text == head + logo + style, qPrintable(text.left(300)));

    input<QCheckBox>(page, QStringLiteral("bw_update_style"))->setChecked(true);
    QVERIFY(page.check_for_save(false));
    QCOMPARE(sent.at(0).at(0).toString(),
             QStringLiteral("<cmd>db_settings_change</cmd><change_data><bw_update_style>") + text
                 + QStringLiteral("</bw_update_style>\n</change_data><change_list><tag>bw_update_style</tag></change_list>"));
    // The uploaded files go with the request only and are not kept in the page's copy of the
    // settings.
    QCOMPARE(page.db_settings.get_string(QStringLiteral("bw_update_style")), QString());

    // Settings arriving meanwhile confirm nothing; the save's answer does.
    QSignalSpy said(&page, &bw_page_database::msg_display);
    const QString saved = page.spec.get_string(QStringLiteral("db_settings_saved"));
    page.display_settings(plain_settings, true, user);
    QVERIFY(page.save_waiting());
    QVERIFY(!page.save_button->isEnabled());
    QVERIFY(said.isEmpty());
    page.data_available_slot(QLatin1String(bw_request_answer::answered), sent.at(0).at(0).toString());
    // The second answer to the same message, settled, follows the first and must not tell the user
    // again; one message is expected for both.
    page.data_available_slot(QLatin1String(bw_request_answer::settled), sent.at(0).at(0).toString());
    QVERIFY(!page.save_waiting());
    QCOMPARE(said.size(), 1);
    QCOMPARE(said.first().first().toString(), saved);

    // A style set of 999 characters or fewer is withdrawn, leaving the line
    // break that followed it; the other changes still go.
    QVERIFY(QFile::remove(styles + QStringLiteral("plain/logo.png")));
    page.display_settings(plain_settings, true, user);
    input<QCheckBox>(page, QStringLiteral("bw_update_style"))->setChecked(true);
    input<QSpinBox>(page, QStringLiteral("count"))->setValue(30);
    QVERIFY(page.check_for_save(false));
    // The first line break ends the count element and the second is the one that followed the
    // withdrawn style element. The change_list must not name bw_update_style either, or it would
    // announce a setting that is not in the data.
    QCOMPARE(sent.at(1).at(0).toString(), QStringLiteral("<cmd>db_settings_change</cmd><change_data>"
                                                         "<count>30</count>\n\n</change_data>"
                                                         "<change_list><tag>count</tag></change_list>"));
    QCOMPARE(page.db_settings.get_string(QStringLiteral("bw_update_style")), QString());
}

// Supplies the program's main for the test class. The moc output is included below it because the
// class with Q_OBJECT is declared in a .cpp file, and it has to come after that class.
BW_TEST_MAIN(test_bw_page_database)
#include "test_bw_page_database.moc"

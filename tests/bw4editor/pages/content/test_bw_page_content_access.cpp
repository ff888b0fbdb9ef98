/*
 * Drives a content page through its role access rows, pass category table, account list and
 * linked-content lists, and checks the queued changes, what the widgets show, or both. A typical
 * test builds a page_fixture from records written as markup, logs a user on, shows c-1, edits a
 * control and reads the outcome as "tag=value" text through queued(). Helpers in the unnamed
 * namespace turn row names into widgets, make edits from short strings and read widgets back as
 * probes, so the data-driven tests can be written as plain tables. The user, his rights and
 * editor_live_flag, where a test sets it, are settled before the record is shown. Later station
 * notices go through the same fixture to check that waiting edits survive them.
 */
#include <QApplication>
#include <QLabel>
#include "bw_test_main.h"

#include "bw4editor/widgets/bw_refusal.h"
#include "content_page_fixture.h"

// The access tab's role rules, the pass categories and the account and
// linked-content lists of one shown record, on the shipped texts: what each
// control queues, what it refuses, and how a record fills them again.
class test_bw_page_content_access : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs the private slots in the order declared. A slot with the suffix _data fills the
    // rows for the slot of the same name without it, so the two names of a pair must change
    // together.
    void role_controls_queue_their_fields_data();
    void role_controls_queue_their_fields();
    void role_controls_refuse_data();
    void role_controls_refuse();
    void a_menu_changed_without_focus_writes_its_own_field();
    void a_record_fills_the_role_rows_again();
    void course_availability_and_dependent_lists_data();
    void course_availability_and_dependent_lists();
    void any_account_stands_alone_data();
    void any_account_stands_alone();
    void account_ticks_are_refused_below_database_manager();
    void linked_content_follows_the_ticks();
    void a_station_change_of_a_list_keeps_the_ticks_waiting_over_it_data();
    void a_station_change_of_a_list_keeps_the_ticks_waiting_over_it();
    void the_first_record_shown_ticks_and_locks_linked_content_data();
    void the_first_record_shown_ticks_and_locks_linked_content();
    void pass_category_colours();
    void pass_category_retake_rules_data();
    void pass_category_retake_rules();
    void pass_ticks_and_descriptions();
    void access_rows_follow_notices_while_edits_wait_data();
    void access_rows_follow_notices_while_edits_wait();
};

using namespace content_page;

namespace {

// The position is the role number used throughout: 0 candidate, 1 tutor, 2 learning manager. The
// same number indexes the individual_ca_ arrays and the role sub-tabs, so the order here must not
// change by itself. Row names with C, M or S mean roles 0, 1 and 2.
const char *const role_blocks[3] = {"candidate_access", "tutor_access", "learning_manager_access"};

// The first queued record's changes as "tag=value", in the order queued.
QStringList queued(const bw_page_content &page)
{
    QStringList pairs;
    // An empty queue gives an empty list, so a test can compare with an empty QStringList to say
    // that nothing was queued.
    if (page.change_queue.isEmpty())
        return pairs;
    // The tests edit one record, c-1, so its entry comes first and holds the changes of several
    // fields together. A change queued for a second record would not appear in the result.
    const s_change &change = page.change_queue.first();
    const bw_string list(change.change_list);
    // get_from_list moves position past the tag it returns, which is what carries the loop
    // forward. An empty answer means the list has ended.
    long long position = 0;
    for (;;) {
        const QString tag = list.get_from_list(position, QStringLiteral("tag"));
        if (tag.isEmpty())
            break;
        // The tag is also the path of the value, so the field view in the candidate block comes
        // out as "candidate_access.view=no". An emptied list gives the tag with nothing after the
        // equals sign.
        pairs << tag + QLatin1Char('=') + change.change_data.get_string(tag);
    }
    return pairs;
}

// The page shown, active and on the access tab's sub-tab of that role.
bool on_role_tab(bw_page_content &page, int role)
{
    // A widget can hold the keyboard focus only in the active window, and choose() and several
    // refusal cases test for the focus. Without this wait they would depend on how fast the window
    // system is; a timeout returns false.
    page.show();
    page.activateWindow();
    if (!QTest::qWaitForWindowActive(&page, bw_test::wait_ms))
        return false;
    // The outer tab comes first and the role's sub-tab second, because a control on a hidden tab
    // cannot become the focus widget.
    page.content_tabs->setCurrentIndex(bw_content_page_keys::access_tab_index);
    page.individual_access_tabs.tab_widget->setCurrentIndex(role);
    return true;
}

// Finds the widget behind a test's short row name. The names are those of the data tables here and
// partly differ from the stored fields: "ap_override" leads to the field
// access_problem_override_verification. An unknown name gives a null pointer, which the callers
// check.
bw_widget *role_row(bw_page_content &page, const QString &name, int role)
{
    // The table is built on each call because it holds addresses within this page and for this
    // role; the page keeps ownership. The last three entries ignore the role. The weekday arrays
    // count from Sunday, so Monday's opening time is index 1 and Sunday's closing time is index 0.
    const QHash<QString, bw_widget *> rows = {
        {QStringLiteral("availability"), &page.individual_ca_available[role]},
        {QStringLiteral("view_result"), &page.individual_ca_view_result[role]},
        {QStringLiteral("dependent_level"), &page.individual_ca_dependent_level[role]},
        {QStringLiteral("pdf_results_text"), &page.individual_ca_pdf_display_results_text[role]},
        {QStringLiteral("pdf_results_detail"), &page.individual_ca_pdf_results_text_detail[role]},
        {QStringLiteral("dep_time_period"), &page.individual_ca_dependent_time_period[role]},
        {QStringLiteral("verification"), &page.individual_ca_verification[role]},
        {QStringLiteral("verification_options"), &page.individual_ca_verification_options[role]},
        {QStringLiteral("ap_override"), &page.individual_ca_ap_override[role]},
        {QStringLiteral("ap_override_options"), &page.individual_ca_override_options[role]},
        {QStringLiteral("pdf_results_certificate"), &page.individual_ca_pdf_certificate[role]},
        {QStringLiteral("dependent"), &page.individual_ca_dependent[role]},
        {QStringLiteral("dependent_time_number"), &page.individual_ca_dependent_time_number[role]},
        {QStringLiteral("access_borrow"), &page.individual_access_borrow},
        {QStringLiteral("mon_start"), &page.individual_available_start[1]},
        {QStringLiteral("sun_end"), &page.individual_available_end[0]},
    };
    return rows.value(name);
}

// The user's own way: the control takes the focus, then its value changes.
bool choose(bw_widget *row, const QString &value)
{
    // A row carries one kind of control, and the first one present is taken in the order menu,
    // time, number. The casts give the branches of the conditional expression the common type
    // QWidget.
    QWidget *control = row->combo_box ? static_cast<QWidget *>(row->combo_box)
                       : row->time_edit ? static_cast<QWidget *>(row->time_edit)
                                        : row->spin_box;
    if (!control)
        return false;
    // A disabled widget takes no focus, so the control is enabled whatever lock the page put on
    // it. A true result therefore says nothing about the page's locks; those are checked in other
    // tests.
    control->setEnabled(true);
    control->setFocus();
    // If the focus did not arrive, the choice is given up here, so that a test meant to run with
    // focus cannot pass without it.
    if (QApplication::focusWidget() != control)
        return false;
    if (row->combo_box) {
        const int index = row->combo_box->findData(value);
        // findData gives -1 for a value the menu does not offer. Going on would clear the menu's
        // selection and blame the queue for a missing entry.
        if (index < 0)
            return false;
        // Setting the index a menu already has sends no change signal. The value chosen must
        // therefore differ from the one the record shows, or nothing is queued.
        row->combo_box->setCurrentIndex(index);
    } else if (row->time_edit) {
        // The data tables write times in the stored four-digit form: "0930" becomes 09:30.
        row->time_edit->setTime(QTime::fromString(value, QStringLiteral("HHmm")));
    } else {
        // Text that is no number becomes 0, and the spin box then limits the value to its own
        // range.
        row->spin_box->setValue(value.toInt());
    }
    return true;
}

// Wraps fields in the block of a role, for use inside a record or a notice. With role 1 the fields
// end up inside tutor_access.
QString block(int role, const QString &fields)
{
    // The first placeholder stands twice, so one name fills both the opening and the closing tag.
    // The two-argument arg() replaces in a single pass, so a percent sign followed by a digit
    // within the fields is left as it is.
    return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(role_blocks[role]), fields);
}

// What a row shows, read by a probe "kind:name:role" (or "kind:role", "kind:level").
QString shown_value(bw_page_content &page, const QString &probe)
{
    // "menu:availability:0" reads the candidate's availability, "list:1" the tutor's ticked
    // content, and "borrow" needs no number at all.
    const QStringList part = probe.split(QLatin1Char(':'));
    const QString &kind = part.at(0);
    // Both kinds share one path, since the row itself tells whether it has a menu or a number. A
    // row asked for here must have one of the two; the weekday times have neither.
    if (kind == QLatin1String("menu") || kind == QLatin1String("number")) {
        bw_widget *row = role_row(page, part.at(1), part.at(2).toInt());
        // A text that matches no expected value makes the comparison fail and shows the reason in
        // its output.
        if (!row)
            return QStringLiteral("(no row)");
        // A menu is read by the data of its entry, not by its visible text, so the probes do not
        // depend on wording.
        return row->combo_box ? row->combo_box->currentData().toString() : QString::number(row->spin_box->value());
    }
    // value(1) gives an empty text where there is no second part, and that becomes 0. With at(1)
    // the bare probe "borrow" would reach past the end of the list.
    const int n = part.value(1).toInt();
    if (kind == QLatin1String("box")) {
        // The order is that of the role numbers, so "box:1" reads the tutor's course box.
        bw_widget *boxes[3] = {&page.individual_course_c_availability, &page.individual_course_m_availability,
                               &page.individual_course_s_availability};
        return boxes[n]->check_box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    }
    // Column 0 holds the id and column 1 the tick. The ids come in row order, which follows the
    // names and not the order of ticking, and a partly ticked row counts as ticked.
    if (kind == QLatin1String("list")) {
        QStringList ticked;
        QTableWidget *list = page.individual_ca_content_box[n].check_list;
        for (int row = 0; row < list->rowCount(); ++row)
            if (list->item(row, 1)->checkState() != Qt::Unchecked)
                ticked << list->item(row, 0)->text();
        return ticked.join(QLatin1Char(','));
    }
    // Column 2 is the description. The row counts from 0, so "pass:1" reads level 2.
    if (kind == QLatin1String("pass"))
        return page.individual_pass_category.pass_category_table->item(n, 2)->text();
    if (kind == QLatin1String("link"))
        return page.individual_ca_external_access[n].line_edit->text();
    if (kind == QLatin1String("borrow"))
        return page.individual_access_borrow.combo_box->currentData().toString();
    // The weekday menu is read by its index, not by its data, so "day:3=2" means Wednesday's third
    // entry.
    if (kind == QLatin1String("day"))
        return QString::number(page.individual_available_day[n].combo_box->currentIndex());
    return QStringLiteral("(no probe)");
}

// The user's edit that waits in the queue, made without the keyboard focus
// (the slots take the row from the sending control): "kind:name:role:value".
bool make_edit(bw_page_content &page, const QString &edit)
{
    // Colons separate the parts, which is why the link kind below, whose text has colons of its
    // own, takes its value from the whole edit instead.
    const QStringList part = edit.split(QLatin1Char(':'));
    const QString &kind = part.at(0);
    if (kind == QLatin1String("menu") || kind == QLatin1String("number")) {
        bw_widget *row = role_row(page, part.at(1), part.at(2).toInt());
        if (!row)
            return false;
        if (row->combo_box) {
            const int index = row->combo_box->findData(part.at(3));
            // A value not in the menu gives index -1, which clears the selection; the return value
            // then reports the failure.
            row->combo_box->setCurrentIndex(index);
            return index >= 0;
        }
        // A number equal to the one shown sends no signal and queues nothing. This still returns
        // true, so the caller checks the queue itself.
        row->spin_box->setValue(part.at(3).toInt());
        return true;
    }
    if (kind == QLatin1String("pass")) {
        // Changing the item's text makes the table report the change, just as when a cell's editor
        // closes, so no focus or key presses are needed.
        page.individual_pass_category.pass_category_table->item(part.at(1).toInt(), 2)->setText(part.at(2));
        return true;
    }
    if (kind == QLatin1String("link")) {
        QLineEdit *line = page.individual_ca_external_access[part.at(1).toInt()].line_edit;
        // Takes everything after the second colon. For "link:1:Active:,Host:typed.example" that is
        // "Active:,Host:typed.example", while part 2 alone would be just "Active".
        const QString text = edit.section(QLatin1Char(':'), 2);
        line->setText(text);
        // setText sends textChanged but not textEdited, which Qt keeps for typing by the user.
        // Sending it by hand makes the change count as the user's.
        emit line->textEdited(text);
        return true;
    }
    if (kind == QLatin1String("borrow")) {
        QComboBox *menu = page.individual_access_borrow.combo_box;
        const int index = menu->findData(part.at(1));
        menu->setCurrentIndex(index);
        // Index 0 counts as a failure as well as the -1 of a missing entry, so the edit must pick
        // an entry below the first.
        return index > 0;
    }
    return false;
}

}  // namespace

void test_bw_page_content_access::role_controls_queue_their_fields_data()
{
    // "stored" is the inside of the role's block before the choice, and "expected" lists the
    // queued fields in their order. Where a choice writes two fields, the stored values decide how
    // many of them are queued.
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("expected");

    // The entry view_unseen writes view and leaves available alone, so the stored yes of available
    // does not turn into a change.
    QTest::newRow("S not listed sets view alone")
        << "availability" << 2 << "view_unseen" << "<available>yes</available><view>yes</view>"
        << QStringList{"learning_manager_access.view=no"};
    // Naming a group implies that the content is listed: available takes the group value and view
    // goes from no to yes. Both differ from the store, so both are queued, available first.
    QTest::newRow("C by group sets available then view")
        << "availability" << 0 << "see_usergroup_membership" << "<available>yes</available><view>no</view>"
        << QStringList{"candidate_access.available=see_usergroup_membership", "candidate_access.view=yes"};
    // One entry of this menu stands for two fields. yes_and_step sets both to yes, and the plain
    // no in the next case sets both to no.
    QTest::newRow("C results stepped through")
        << "view_result" << 0 << "yes_and_step" << "<view_result>no</view_result><allow_results_step_through>no</allow_results_step_through>"
        << QStringList{"candidate_access.view_result=yes", "candidate_access.allow_results_step_through=yes"};
    QTest::newRow("M results hidden")
        << "view_result" << 1 << "no" << "<view_result>yes</view_result><allow_results_step_through>yes</allow_results_step_through>"
        << QStringList{"tutor_access.view_result=no", "tutor_access.allow_results_step_through=no"};
    QTest::newRow("C verify with a password, id line as stored")
        << "verification_options" << 0 << "1_0" << "<verification_password>0</verification_password><verification_id_line>0</verification_id_line>"
        << QStringList{"candidate_access.verification_password=1"};
    // With nothing stored neither half matches the store, so "1_1" queues both fields.
    QTest::newRow("S approve with both")
        << "ap_override_options" << 2 << "1_1" << ""
        << QStringList{"learning_manager_access.access_problem_demand_explanation=1",
                       "learning_manager_access.access_problem_block_verification_password=1"};
    // From here a control writes a single field with its own value. Where nothing is stored, the
    // absent field counts as different from the choice and the change is queued.
    QTest::newRow("M dependent number") << "dependent" << 1 << "3" << "" << QStringList{"tutor_access.dependent=3"};
    QTest::newRow("C dependent time number")
        << "dependent_time_number" << 0 << "12" << "<dependent_time_number>2</dependent_time_number>"
        << QStringList{"candidate_access.dependent_time_number=12"};
    QTest::newRow("S dependent level") << "dependent_level" << 2 << "4" << ""
                                       << QStringList{"learning_manager_access.dependent_level=4"};
    QTest::newRow("M dependent period") << "dep_time_period" << 1 << "weeks" << ""
                                        << QStringList{"tutor_access.dependent_time_period=weeks"};
    QTest::newRow("C results text") << "pdf_results_text" << 0 << "no" << ""
                                    << QStringList{"candidate_access.pdf_display_results_text=no"};
    QTest::newRow("C results detail") << "pdf_results_detail" << 0 << "1" << ""
                                      << QStringList{"candidate_access.pdf_results_text_detail=1"};
    QTest::newRow("M certificate") << "pdf_results_certificate" << 1 << "yes" << ""
                                   << QStringList{"tutor_access.pdf_results_certificate=yes"};
    QTest::newRow("S verified by a tutor") << "verification" << 2 << "2" << ""
                                           << QStringList{"learning_manager_access.verification=2"};
    QTest::newRow("C problems need a database manager")
        << "ap_override" << 0 << "4" << "" << QStringList{"candidate_access.access_problem_override_verification=4"};
    // The borrow choice belongs to the whole record, so its tag carries no role block. The role in
    // this case just sets which sub-tab is open.
    QTest::newRow("access borrow own settings, any sub-tab")
        << "access_borrow" << 2 << "0" << "" << QStringList{"access_borrow=0"};
    // The weekday times stand above the role sub-tabs and belong to no role.
    QTest::newRow("Monday opens half past nine, candidate sub-tab")
        << "mon_start" << 0 << "0930" << "" << QStringList{"availability.mon_start=0930"};
    QTest::newRow("Sunday closes half past nine, learning manager sub-tab")
        << "sun_end" << 2 << "0930" << "" << QStringList{"availability.sun_end=0930"};
}

void test_bw_page_content_access::role_controls_queue_their_fields()
{
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, value);
    QFETCH(QString, stored);
    QFETCH(QStringList, expected);

    // Gives the record a stored value that the choice then changes. The borrow case starts from
    // the lender c-77 so that "0" is a real change, and the new times stay within the day's hours:
    // 0930 lies before Monday's 1700 and after Sunday's 0800.
    QString extra;
    if (control == QLatin1String("access_borrow"))
        extra = QStringLiteral("<access_borrow>c-77</access_borrow>");
    else if (control.endsWith(QLatin1String("_start")) || control.endsWith(QLatin1String("_end")))
        extra = QStringLiteral("<availability><sun>2</sun><sun_start>0800</sun_start><sun_end>1800</sun_end>"
                               "<mon>2</mon><mon_start>0900</mon_start><mon_end>1700</mon_end></availability>");
    // The lender must be a record with lend_settings set, and it has to be in the fixture before
    // the page fills its menus.
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1,
                                  block(role, stored) + extra + QStringLiteral("<account_id><a>ac-1</a></account_id>")),
                          content(QStringLiteral("c-77"), QStringLiteral("Lender"), 1, 1,
                                  QStringLiteral("<lend_settings>1</lend_settings>"))});
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    page.editor_live_flag = true;  // the tutor's and learning manager's rules are a station's
    fixture.show(QStringLiteral("c-1"));
    // Showing the record must queue nothing, or the comparison at the end would also count what
    // filling the rows left behind.
    QVERIFY(page.change_queue.isEmpty());
    QVERIFY(on_role_tab(page, role));
    bw_widget *row = role_row(page, control, role);
    QVERIFY(row);
    if (row->combo_box && row->combo_box->findData(value) < 0)
        row->combo_box->addItem(value, value);  // a lender's entry, as the borrow menus list them
    if (control == QLatin1String("access_borrow")) {
        // The borrow menus stand on the view tab, whatever sub-tab the access tab shows.
        page.content_tabs->setCurrentIndex(bw_content_page_keys::view_tab_index);
        // The borrow menu may be hidden even on its own tab, and a hidden control could not take
        // the focus that choose() asks for.
        row->combo_box->show();
    }
    QVERIFY(choose(row, value));
    QCOMPARE(queued(page), expected);
    // A choice waits in the queue; the test also makes sure that nothing has gone to the station
    // yet.
    QVERIFY(fixture.sent.isEmpty());
}

void test_bw_page_content_access::role_controls_refuse_data()
{
    // The word selects a branch in the test below. A word without a branch would leave the page
    // untouched and the case would pass without testing anything, so the two sets must be kept the
    // same.
    QTest::addColumn<QString>("how");
    QTest::newRow("called with the focus on a row of another name") << "focus_elsewhere";
    QTest::newRow("the entry has no data") << "no_data";
    QTest::newRow("a two-part option without _") << "one_part";
    QTest::newRow("markup in the entry's data") << "markup";
    QTest::newRow("a lender id with markup") << "borrow_markup";
    QTest::newRow("while the page fills") << "filling";
    QTest::newRow("read-only user") << "read_only";
    QTest::newRow("chosen back to the stored value") << "back";
}

void test_bw_page_content_access::role_controls_refuse()
{
    QFETCH(QString, how);
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1,
                                  block(1, QStringLiteral("<pdf_results_certificate>no</pdf_results_certificate>"))
                                      + QStringLiteral("<account_id><a>ac-1</a></account_id>"))});
    // The user type is the same for the two logons; just the read_only right differs, so a refusal
    // in that case comes from the right and not from the type.
    fixture.log_on(ut_super_user, how == QLatin1String("read_only") ? user(QStringLiteral("ac-1"),
                                                                           QStringLiteral("<read_only>1</read_only>"))
                                                                      : user(QStringLiteral("ac-1")));
    bw_page_content &page = *fixture.page;
    page.editor_live_flag = true;
    fixture.show(QStringLiteral("c-1"));
    QVERIFY(on_role_tab(page, 1));
    QComboBox *certificate = page.individual_ca_pdf_certificate[1].combo_box;
    QComboBox *options = page.individual_ca_verification_options[1].combo_box;
    QComboBox *lender = page.individual_access_borrow.combo_box;
    if (how == QLatin1String("focus_elsewhere")) {
        page.individual_name.line_edit->setFocus();
        QCOMPARE(QApplication::focusWidget(), page.individual_name.line_edit.data());
        // Called directly, the slot has no sending control to take the row from, and the focus is
        // on the name field, which is no access row. It must then write nothing instead of picking
        // some field.
        page.ic_access_value_slot(certificate->findData(QStringLiteral("yes")));
    } else if (how == QLatin1String("no_data")) {
        certificate->setFocus();
        QCOMPARE(QApplication::focusWidget(), certificate);
        // The selection is cleared first, then an entry without data is added and chosen. Neither
        // the index -1 nor the entry with an empty value may reach the queue.
        certificate->setCurrentIndex(-1);
        certificate->addItem(QStringLiteral("Nothing"));
        certificate->setCurrentIndex(certificate->count() - 1);
    } else if (how == QLatin1String("one_part")) {
        // The entry's data has no underscore, so it cannot be split into the password half and the
        // id line half. Writing it to one of them would store a value that was never chosen.
        options->addItem(QStringLiteral("One part"), QStringLiteral("solo"));
        options->setFocus();
        QCOMPARE(QApplication::focusWidget(), options);
        options->setCurrentIndex(options->count() - 1);
    } else if (how == QLatin1String("markup")) {
        // The queued data is markup itself. This value would close its field early and add a
        // status field beside it, so the page has to refuse it whole.
        certificate->addItem(QStringLiteral("Crafted"), QStringLiteral("x</pdf_results_certificate><status>1"));
        certificate->setFocus();
        certificate->setCurrentIndex(certificate->count() - 1);
    } else if (how == QLatin1String("borrow_markup")) {
        // The borrow menu takes its own path through the page, with ids as data, and so gets its
        // own case. It is brought to the front, shown and enabled because it must hold the focus
        // here.
        page.content_tabs->setCurrentIndex(bw_content_page_keys::view_tab_index);
        lender->show();
        lender->setEnabled(true);
        lender->addItem(QStringLiteral("Crafted"), QStringLiteral("c-9</access_borrow><status>1"));
        lender->setFocus();
        QCOMPARE(QApplication::focusWidget(), lender);
        lender->setCurrentIndex(lender->count() - 1);
    } else if (how == QLatin1String("filling")) {
        certificate->setFocus();
        // While filling_widgets is true, a changed control counts as the page's own filling and
        // not as the user's choice. It is cleared again right after, before the queue is checked.
        page.filling_widgets = true;
        certificate->setCurrentIndex(certificate->findData(QStringLiteral("yes")));
        page.filling_widgets = false;
    } else if (how == QLatin1String("read_only")) {
        // Enabled by hand so that the control can take the focus and send its change. What keeps
        // the queue empty is then the check behind the control, not its greyed state.
        certificate->setEnabled(true);
        certificate->setFocus();
        certificate->setCurrentIndex(certificate->findData(QStringLiteral("yes")));
    } else if (how == QLatin1String("back")) {
        certificate->setFocus();
        certificate->setCurrentIndex(certificate->findData(QStringLiteral("yes")));
        // This step shows that the first choice was queued. Without it the case would also pass if
        // the menu wrote nothing at all.
        QCOMPARE(queued(page), QStringList{"tutor_access.pdf_results_certificate=yes"});
        // "no" is what the record stores, so the waiting change is withdrawn. The record's entry
        // leaves the queue too, since it has no other change.
        certificate->setCurrentIndex(certificate->findData(QStringLiteral("no")));
    }
    // On failure the message lists what was queued, joined by semicolons.
    QVERIFY2(page.change_queue.isEmpty(), qPrintable(queued(page).join(QLatin1Char(';'))));
}

// Checks that a change is written by the control that sent it, even when the open sub-tab and the
// focus point to another role.
void test_bw_page_content_access::a_menu_changed_without_focus_writes_its_own_field()
{
    // The second record gives the dependent lists a second row to tick.
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1),
                          content(QStringLiteral("c-2"), QStringLiteral("Two"), 1, 1)});
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    page.editor_live_flag = true;
    fixture.show(QStringLiteral("c-1"));
    QVERIFY(on_role_tab(page, 0));
    page.individual_name.line_edit->setFocus();
    // The tutor's menu turned (a wheel over it) while the candidate's tab and
    // another field hold the focus: its own field, of its own role.
    QComboBox *level = page.individual_ca_dependent_level[1].combo_box;
    level->setCurrentIndex(level->findData(QStringLiteral("3")));
    // The same for a number of the third role, so that the three edits cover a menu, a number and
    // a list over two roles.
    page.individual_ca_dependent_time_number[2].spin_box->setValue(7);
    // The rows stand by name, One then Two, so row 1 is c-2.
    page.individual_ca_content_box[1].check_list->item(1, 1)->setCheckState(Qt::Checked);
    // The three changes share the one queued record and keep the order in which they were made.
    QCOMPARE(queued(page), (QStringList{"tutor_access.dependent_level=3", "learning_manager_access.dependent_time_number=7",
                                        "tutor_access.dependent_content=<c>c-2</c>"}));
}

void test_bw_page_content_access::a_record_fills_the_role_rows_again()
{
    // The stored blocks cover roles 0 and 1. The learning manager has none, so role 2 shows how
    // absent fields are treated.
    const QString blocks =
        block(0, QStringLiteral("<view>no</view><available>see_usergroup_membership</available>"
                                "<view_result>yes</view_result><allow_results_step_through>yes</allow_results_step_through>"
                                "<verification_password>1</verification_password><verification_id_line>1</verification_id_line>"
                                "<dependent>2</dependent><dependent_content><c>c-3</c></dependent_content>"))
        + block(1, QStringLiteral("<view>yes</view><available>see_individual_membership</available>"
                                  "<view_result>no</view_result><allow_results_step_through>no</allow_results_step_through>"
                                  "<access_problem_demand_explanation>0</access_problem_demand_explanation>"
                                  "<access_problem_block_verification_password>1</access_problem_block_verification_password>"
                                  "<dependent_time_period>months</dependent_time_period>"));
    // c-2 borrows its access from c-100, an id that none of the records given here has. The locks
    // checked further down thus come from the borrow id itself.
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1, blocks),
                          content(QStringLiteral("c-2"), QStringLiteral("Two"), 1, 1,
                                  QStringLiteral("<access_borrow>c-100</access_borrow>")),
                          content(QStringLiteral("c-3"), QStringLiteral("Three"), 1, 1)});
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    page.editor_live_flag = true;
    fixture.show(QStringLiteral("c-1"));
    const auto data = [](bw_widget &row) { return row.combo_box->currentData().toString(); };
    // Two stored fields meet in this menu. view is no, which takes precedence over the group in
    // available, so the menu shows view_unseen; the tutor's view is yes and his menu shows the
    // available value.
    QCOMPARE(data(page.individual_ca_available[0]), QStringLiteral("view_unseen"));
    QCOMPARE(data(page.individual_ca_view_result[0]), QStringLiteral("yes_and_step"));
    QCOMPARE(data(page.individual_ca_verification_options[0]), QStringLiteral("1_1"));
    QCOMPARE(page.individual_ca_dependent[0].spin_box->value(), 2);
    // Rows by name: One (c-1), Three (c-3), Two (c-2).
    QCOMPARE(page.individual_ca_content_box[0].check_list->item(1, 0)->text(), QStringLiteral("c-3"));
    QCOMPARE(page.individual_ca_content_box[0].check_list->item(1, 1)->checkState(), Qt::Checked);
    QCOMPARE(page.individual_ca_content_box[0].check_list->item(0, 1)->checkState(), Qt::Unchecked);
    // The course box shows the same stored view as the availability menu: no for the candidate
    // leaves it unticked, yes for the tutor ticks it.
    QVERIFY(!page.individual_course_c_availability.check_box->isChecked());
    QCOMPARE(data(page.individual_ca_available[1]), QStringLiteral("see_individual_membership"));
    QCOMPARE(data(page.individual_ca_view_result[1]), QStringLiteral("no"));
    QCOMPARE(data(page.individual_ca_override_options[1]), QStringLiteral("0_1"));
    QCOMPARE(data(page.individual_ca_dependent_time_period[1]), QStringLiteral("months"));
    QVERIFY(page.individual_course_m_availability.check_box->isChecked());
    QVERIFY(page.individual_ca_available[1].combo_box->isEnabled());
    QVERIFY(page.individual_course_s_availability.check_box->isEnabled());
    QVERIFY(page.change_queue.isEmpty());

    // A record that borrows its access locks the rows and the course boxes.
    fixture.show(QStringLiteral("c-2"));
    // Changing the record refills the controls, which sends change signals. None of them may end
    // up as a change of the new record or of the one left behind.
    QVERIFY(page.change_queue.isEmpty());
    QVERIFY(!page.individual_ca_available[0].combo_box->isEnabled());
    QVERIFY(!page.individual_ca_dependent[2].spin_box->isEnabled());
    QVERIFY(!page.individual_course_m_availability.check_box->isEnabled());
    // The lists are locked row by row through the item flags, as the table itself stays usable for
    // scrolling and reading.
    QCOMPARE(page.individual_ca_content_box[1].check_list->item(0, 1)->flags(), Qt::NoItemFlags);
    // Row 1 was ticked for c-1. The tick must not be carried over to a record that stores no
    // dependent content.
    QCOMPARE(page.individual_ca_content_box[0].check_list->item(1, 1)->checkState(), Qt::Unchecked);
}

void test_bw_page_content_access::course_availability_and_dependent_lists_data()
{
    QTest::addColumn<QString>("stored");
    // A letter and a number set a course box: c, m or s for the role, then 0 unticked, 1 partly
    // ticked or 2 ticked. "list" with a role number takes row steps: a number ticks that row, a
    // minus unticks it, and "blank" ticks a row whose id was emptied.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("tutor course box ticked") << "<tutor_access><view>no</view></tutor_access>" << "m:2"
                                             << QStringList{"tutor_access.view=yes"};
    // State 1 is neither a clear yes nor a clear no and is written as no. Just the full tick gives
    // yes.
    QTest::newRow("candidate course box partly ticked counts as no") << "" << "c:1"
                                                                    << QStringList{"candidate_access.view=no"};
    // The box starts ticked although nothing is stored, since clearing a box that is already clear
    // would send no signal. An absent view therefore counts as yes.
    QTest::newRow("learning manager course box cleared") << "" << "s:0"
                                                         << QStringList{"learning_manager_access.view=no"};
    // Each tick adds its id to the list as stored, in the order ticked.
    QTest::newRow("two ticks in the order ticked") << "" << "list0:2,0"
                                                   << QStringList{"candidate_access.dependent_content=<c>c-2</c><c>c-3</c>"};
    // No steps follow the colon: the clearing before the steps takes the stored c-2 off. The field
    // is then queued with an empty value, because the store still holds an id that must go.
    QTest::newRow("tutor list ticks both off")
        << "<tutor_access><dependent_content><c>c-2</c></dependent_content></tutor_access>" << "list1:"
        << QStringList{"tutor_access.dependent_content="};
    // Row 1 loses its id before it is ticked and adds nothing to the list. Row 0 is then ticked
    // and gives c-3 alone.
    QTest::newRow("a row without id counts for nothing") << "" << "list2:blank,0"
                                                         << QStringList{"learning_manager_access.dependent_content=<c>c-3</c>"};
    // The tick queues c-3 and the untick brings the list back to what is stored, so no change
    // remains.
    QTest::newRow("ticks cleared back to an empty store") << "" << "list0:0,-0" << QStringList{};
}

void test_bw_page_content_access::course_availability_and_dependent_lists()
{
    QFETCH(QString, stored);
    QFETCH(QString, action);
    QFETCH(QStringList, expected);
    // c-3 is named Alpha so that the row order differs from the order of the ids. A mix-up of row
    // and id would then give a wrong list.
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1, stored),
                          content(QStringLiteral("c-2"), QStringLiteral("Two"), 1, 1),
                          content(QStringLiteral("c-3"), QStringLiteral("Alpha"), 1, 1)});
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    page.editor_live_flag = true;
    fixture.show(QStringLiteral("c-1"));
    // Each box names its role as the station titles it, as a whole sentence.
    QCOMPARE(page.individual_course_c_availability.check_box->text(), QStringLiteral("Each Candidate sees it in courses"));
    QCOMPARE(page.individual_course_s_availability.check_box->text(),
             QStringLiteral("Each Learning manager sees it in courses"));
    const QString what = action.section(QLatin1Char(':'), 0, 0);
    const QString how = action.section(QLatin1Char(':'), 1);
    if (what.size() == 1) {
        bw_widget *boxes[3] = {&page.individual_course_c_availability, &page.individual_course_m_availability,
                               &page.individual_course_s_availability};
        // The position of the letter in "cms" is the role number: "m" gives 1, the tutor's box.
        QCheckBox *box = boxes[QStringLiteral("cms").indexOf(what)]->check_box;
        // Allows the box the partly ticked state that one of the cases sets.
        box->setTristate(true);
        box->setCheckState(Qt::CheckState(how.toInt()));
    } else {
        const int role = what.right(1).toInt();
        QVERIFY(on_role_tab(page, role));
        QTableWidget *list = page.individual_ca_content_box[role].check_list;
        // Rows by name: 0 Alpha (c-3), 1 One (c-1), 2 Two (c-2).
        QCOMPARE(list->item(0, 0)->text(), QStringLiteral("c-3"));
        // Puts the list in a known state before the steps. Setting a state that an item already
        // has reports no change, so with nothing ticked this loop queues nothing.
        for (int row = 0; row < list->rowCount(); ++row)
            list->item(row, 1)->setCheckState(Qt::Unchecked);
        for (const QString &step : how.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (step == QLatin1String("blank")) {
                // Emptying the id makes a row that belongs to no content but can still be ticked.
                list->item(1, 0)->setText(QString());
                list->item(1, 1)->setCheckState(Qt::Checked);
            } else if (step.startsWith(QLatin1Char('-'))) {
                list->item(step.mid(1).toInt(), 1)->setCheckState(Qt::Unchecked);
            } else {
                list->item(step.toInt(), 1)->setCheckState(Qt::Checked);
            }
        }
    }
    QCOMPARE(queued(page), expected);
}

void test_bw_page_content_access::any_account_stands_alone_data()
{
    // The ids are chosen close to each other: ac-12 begins with ac-1, so a comparison of part of
    // an id would tick or drop the wrong account.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("tick");  // account id, then the new state
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("warned");
    // Ticking the any-account entry takes the other ticks off, both in the list and in the queued
    // value, so ac-1 and ac-12 go together.
    QTest::newRow("any ticked over others")
        << "<a>ac-1</a><a>ac-12</a>" << "any_account=2" << QStringList{"any_account"}
        << QStringList{"account_id=<a>any_account</a>"} << false;
    // The reverse is refused: the tick on ac-1 is taken back, nothing is queued and the user sees
    // the warning.
    QTest::newRow("another ticked while any is") << "<a>any_account</a>" << "ac-1=2" << QStringList{"any_account"}
                                                 << QStringList{} << true;
    // Unticking the entry leaves no account at all, and the emptied list is queued as a change.
    QTest::newRow("any unticked alone") << "<a>any_account</a>" << "any_account=0" << QStringList{}
                                        << QStringList{"account_id="} << false;
    // State 1 is treated as a tick here, unlike in the course boxes, and so replaces ac-12.
    QTest::newRow("any partly ticked counts") << "<a>ac-12</a>" << "any_account=1" << QStringList{"any_account"}
                                              << QStringList{"account_id=<a>any_account</a>"} << false;
    // The tick adds its account to the stored list.
    QTest::newRow("an account added to the stored one") << "<a>ac-12</a>" << "ac-1=2" << QStringList{"ac-1", "ac-12"}
                                                        << QStringList{"account_id=<a>ac-12</a><a>ac-1</a>"} << false;
}

void test_bw_page_content_access::any_account_stands_alone()
{
    QFETCH(QString, stored);
    QFETCH(QString, tick);
    QFETCH(QStringList, ticked);
    QFETCH(QStringList, expected);
    QFETCH(bool, warned);
    // "Agency" is special too and sorts before the any-account entry, which
    // so stands in the second row.
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1,
                                  QStringLiteral("<account_id>") + stored + QStringLiteral("</account_id>"))},
                         {QStringLiteral("<bwid>any_account</bwid><name>Any account</name><special>1</special>"),
                          QStringLiteral("<bwid>ac-0</bwid><name>Agency</name><special>1</special>"),
                          QStringLiteral("<bwid>ac-1</bwid><name>Main</name>"),
                          QStringLiteral("<bwid>ac-12</bwid><name>Twelve</name>")});
    // The lowest user type for which this document's tests change an account tick; the test after
    // this one shows a learning manager being refused.
    fixture.log_on(ut_database_manager);
    bw_page_content &page = *fixture.page;
    fixture.show(QStringLiteral("c-1"));
    QTableWidget *list = page.individual_accounts_box.check_list;
    QCOMPARE(list->item(0, 0)->text(), QStringLiteral("ac-0"));
    QCOMPARE(list->item(1, 0)->text(), QStringLiteral("any_account"));
    const QString id = tick.section(QLatin1Char('='), 0, 0);
    // The row is found by its whole id, as its position depends on the names. Setting the state
    // runs the page's own handling, which may untick other rows or take this tick back.
    for (int row = 0; row < list->rowCount(); ++row)
        if (list->item(row, 0)->text() == id)
            list->item(row, 1)->setCheckState(Qt::CheckState(tick.section(QLatin1Char('='), 1).toInt()));
    // Reads the list only after that handling is done, so it holds what the user would see and not
    // what was asked for.
    QStringList now;
    for (int row = 0; row < list->rowCount(); ++row)
        if (list->item(row, 1)->checkState() != Qt::Unchecked)
            now << list->item(row, 0)->text();
    QCOMPARE(now, ticked);
    QCOMPARE(queued(page), expected);
    // Compared in both directions: the cases without a conflict also check that no warning came
    // up.
    QCOMPARE(fixture.shown.contains(page.spec.get_string(QStringLiteral("any_org_exclusive_warning"))), warned);
    // Makes sure that the text exists. A missing one would be looked up as an empty string and the
    // comparison above would say little.
    QVERIFY(!page.spec.get_string(QStringLiteral("any_org_exclusive_warning")).isEmpty());
}

// Tests the lock twice over: first the flags that keep the user from ticking, then a change made
// past the flags.
void test_bw_page_content_access::account_ticks_are_refused_below_database_manager()
{
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1,
                                  QStringLiteral("<account_id><a>ac-1</a></account_id>"))});
    fixture.log_on(ut_learning_manager);
    bw_page_content &page = *fixture.page;
    fixture.show(QStringLiteral("c-1"));
    QVERIFY(page.individual_name.line_edit->isEnabled());  // the own account's record is his to edit
    QTableWidget *list = page.individual_accounts_box.check_list;
    QVERIFY(list->rowCount() >= 1);
    QCOMPARE(list->item(0, 0)->text(), QStringLiteral("ac-1"));
    // No flags means that the row can be neither ticked nor selected by the user.
    QCOMPARE(list->item(0, 1)->flags(), Qt::NoItemFlags);
    // An untick that comes anyway is taken back and queues nothing.
    list->item(0, 1)->setCheckState(Qt::Unchecked);
    // Flags hold back the user but not setCheckState called from code, so it is the page's
    // handling of the change that has to restore the tick.
    QVERIFY(page.change_queue.isEmpty());
    QCOMPARE(list->item(0, 1)->checkState(), Qt::Checked);
    // Putting the tick back must not unlock the row by the way.
    QCOMPARE(list->item(0, 1)->flags(), Qt::NoItemFlags);
}

void test_bw_page_content_access::linked_content_follows_the_ticks()
{
    // The third value is the content type and the fourth its status. c-1 has type 0, a course, and
    // c-4 has status -1, so the list offers just c-2 and c-3.
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("Course"), 0, 1,
                                  QStringLiteral("<linked_content><c>c-3</c></linked_content>")),
                          content(QStringLiteral("c-2"), QStringLiteral("Beta"), 1, 1),
                          content(QStringLiteral("c-3"), QStringLiteral("Alpha"), 2, 1),
                          content(QStringLiteral("c-4"), QStringLiteral("Gone"), 1, -1)});
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    fixture.show(QStringLiteral("c-1"));
    QTableWidget *list = page.individual_course_content_box.check_list;
    QCOMPARE(list->rowCount(), 2);  // no course, no deleted content
    QCOMPARE(list->item(0, 1)->checkState(), Qt::Checked);
    // The rows stand by name: 0 is Alpha (c-3), ticked from the store, and 1 is Beta (c-2). The
    // new id is added after the stored one.
    list->item(1, 1)->setCheckState(Qt::Checked);
    QCOMPARE(queued(page), QStringList{"linked_content=<c>c-3</c><c>c-2</c>"});
    list->item(1, 1)->setCheckState(Qt::Unchecked);
    // The list is again what the record stores, so the whole change is withdrawn.
    QVERIFY(page.change_queue.isEmpty());
}

// The station changes a list while the user's ticks of it wait, and then
// once more: the page has stored each notice in its table before it hears
// of it, and the user's ticks and unticks stand over the list as the
// station holds it each time.
void test_bw_page_content_access::a_station_change_of_a_list_keeps_the_ticks_waiting_over_it_data()
{
    // Type 0 is used for the cases on the course's linked content, type 1 for those on accounts
    // and dependent content.
    QTest::addColumn<int>("c_type");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("list");  // the course's content, the accounts, a role's dependent content
    // A plus ticks the id that follows and a minus unticks it.
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<QString>("tag");
    // The station's list, then the user's queued change, after each notice.
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QStringList>("expected");
    const QString linked = QStringLiteral("<linked_content><c>c-3</c></linked_content>");
    // Builds the two notices of a case, one after the other, from the bare ids.
    const auto lists = [](const char *first, const char *second) {
        return QStringList{QStringLiteral("<linked_content>%1</linked_content>").arg(QLatin1String(first)),
                           QStringLiteral("<linked_content>%1</linked_content>").arg(QLatin1String(second))};
    };
    // The stored list is c-3 and the user adds c-2. After the first notice the station's c-4
    // stands before the user's c-2; after the second c-4 is gone again. What came from the station
    // must not be remembered as a tick of the user.
    QTest::newRow("a tick beside the station's new id, which it takes back")
        << 0 << linked << 0 << QStringList{"+c-2"} << "linked_content" << lists("<c>c-3</c><c>c-4</c>", "<c>c-3</c>")
        << QStringList{"linked_content=<c>c-3</c><c>c-4</c><c>c-2</c>", "linked_content=<c>c-3</c><c>c-2</c>"};
    // The user took c-3 off, so the first notice leaves c-4. The second holds c-3 alone, and the
    // result is an empty list that stays queued because the station still has the id.
    QTest::newRow("an untick stays off the station's lists")
        << 0 << linked << 0 << QStringList{"-c-3"} << "linked_content" << lists("<c>c-3</c><c>c-4</c>", "<c>c-3</c>")
        << QStringList{"linked_content=<c>c-4</c>", "linked_content="};
    // The first notice equals the user's list, so nothing is left to save. The second drops c-3
    // and must bring back neither the old tick nor a queued change: the settled edit is forgotten.
    QTest::newRow("the station taking the user's tick settles it")
        << 0 << linked << 0 << QStringList{"+c-2"} << "linked_content"
        << lists("<c>c-3</c><c>c-2</c>", "<c>c-2</c>") << QStringList{"", ""};
    // The same rule for accounts: ac-7 comes and goes with the station, ac-12 stays as the user's
    // tick.
    QTest::newRow("an account beside the station's")
        << 1 << "<account_id><a>ac-1</a></account_id>" << 1 << QStringList{"+ac-12"} << "account_id"
        << QStringList{"<account_id><a>ac-1</a><a>ac-7</a></account_id>", "<account_id><a>ac-1</a></account_id>"}
        << QStringList{"account_id=<a>ac-1</a><a>ac-7</a><a>ac-12</a>", "account_id=<a>ac-1</a><a>ac-12</a>"};
    // The notice names the whole role block and brings another field, view, along. The page has to
    // find the list within the block, without being told that the list itself changed.
    const auto block = [](const char *ids) {
        return QStringLiteral("<candidate_access><view>no</view><dependent_content>%1</dependent_content>"
                              "</candidate_access>")
            .arg(QLatin1String(ids));
    };
    // The user adds c-2 and removes c-3. From the station's c-3 and c-4 this makes c-4 and c-2;
    // from c-3 alone it makes c-2.
    QTest::newRow("a role's list under its whole block")
        << 1 << "<candidate_access><dependent_content><c>c-3</c></dependent_content></candidate_access>" << 2
        << QStringList{"+c-2", "-c-3"} << "candidate_access"
        << QStringList{block("<c>c-3</c><c>c-4</c>"), block("<c>c-3</c>")}
        << QStringList{"candidate_access.dependent_content=<c>c-4</c><c>c-2</c>",
                       "candidate_access.dependent_content=<c>c-2</c>"};
}

void test_bw_page_content_access::a_station_change_of_a_list_keeps_the_ticks_waiting_over_it()
{
    QFETCH(int, c_type);
    QFETCH(QString, stored);
    QFETCH(int, list);
    QFETCH(QStringList, ticks);
    QFETCH(QString, tag);
    QFETCH(QStringList, changes);
    QFETCH(QStringList, expected);
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), c_type, 1, stored),
                          content(QStringLiteral("c-2"), QStringLiteral("Two"), 1, 1),
                          content(QStringLiteral("c-3"), QStringLiteral("Alpha"), 2, 1),
                          content(QStringLiteral("c-4"), QStringLiteral("Four"), 1, 1)});
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    fixture.show(QStringLiteral("c-1"));
    if (list == 2)
        QVERIFY(on_role_tab(page, 0));
    // The order must match the "list" column: 0 linked content, 1 accounts, 2 the candidate's
    // dependent content.
    QTableWidget *boxes[3] = {page.individual_course_content_box.check_list,
                              page.individual_accounts_box.check_list, page.individual_ca_content_box[0].check_list};
    QTableWidget *box = boxes[list];
    for (const QString &tick : ticks) {
        // Searches upwards from the last row for the id without its sign. If the id is not there,
        // the row ends at -1 and the check below names the tick that has no row.
        int row = box->rowCount() - 1;
        while (row >= 0 && box->item(row, 0)->text() != tick.mid(1))
            --row;
        QVERIFY2(row >= 0, qPrintable(tick));
        box->item(row, 1)->setCheckState(tick.startsWith(QLatin1Char('+')) ? Qt::Checked : Qt::Unchecked);
    }
    // The notices follow each other on the same page, so the second is checked against what the
    // first left behind and not against a fresh record.
    for (int n = 0; n < changes.size(); ++n) {
        fixture.station_change({QStringLiteral("content_records")},
                               {QStringLiteral("<bwid>c-1</bwid><tags_changed><tag>%1</tag></tags_changed>"
                                               "<data_changed>%2</data_changed>")
                                    .arg(tag, changes.at(n))});
        // The queue is joined into one text, so an empty expected string means that nothing waits
        // any more.
        QCOMPARE(queued(page).join(QLatin1Char(' ')), expected.at(n));
    }
}

// The content lists are filled when the first record after a log-on is
// shown: the course's list still has that record's ticks and lock.
void test_bw_page_content_access::the_first_record_shown_ticks_and_locks_linked_content_data()
{
    // The user type and the flags travel as plain int, which QtTest can store in its table without
    // further registration, and are converted where they are used.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<int>("flags");
    // An unlocked row has exactly these two flags. It can be ticked but not selected or typed
    // into.
    const int ticks = int(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    QTest::newRow("editable") << int(ut_super_user) << QString() << ticks;
    QTest::newRow("read only") << int(ut_database_manager) << QStringLiteral("<read_only>1</read_only>")
                               << int(Qt::NoItemFlags);
}

void test_bw_page_content_access::the_first_record_shown_ticks_and_locks_linked_content()
{
    QFETCH(int, type);
    QFETCH(QString, rights);
    QFETCH(int, flags);
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("Course"), 0, 1,
                                  QStringLiteral("<linked_content><c>c-3</c></linked_content>")),
                          content(QStringLiteral("c-2"), QStringLiteral("Beta"), 1, 1),
                          content(QStringLiteral("c-3"), QStringLiteral("Alpha"), 2, 1)});
    // Set before the logon, so that nothing is shown or filled between the two steps and c-1
    // really is the first record.
    fixture.page->editor_live_flag = true;
    fixture.log_on(e_user_type(type), user(QStringLiteral("ac-1"), rights));
    fixture.show(QStringLiteral("c-1"));
    QTableWidget *list = fixture.page->individual_course_content_box.check_list;
    QCOMPARE(list->rowCount(), 2);
    QCOMPARE(list->item(0, 0)->text(), QStringLiteral("c-3"));
    QCOMPARE(list->item(0, 1)->checkState(), Qt::Checked);
    QCOMPARE(list->item(1, 1)->checkState(), Qt::Unchecked);
    // Both rows are checked, since the lock has to cover ticked and unticked content alike.
    for (int row = 0; row < 2; ++row)
        QCOMPARE(int(list->item(row, 1)->flags()), flags);
}

void test_bw_page_content_access::pass_category_colours()
{
    // Levels count from 1 and table rows from 0, so level_2 stands in row 1. Column 1 is the
    // colour.
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1,
                                  QStringLiteral("<pass_category><level_2><colour>3</colour></level_2></pass_category>"))});
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    // Colours the station lacks still have their entries, empty and white.
    page.database_settings.remove(QStringLiteral("colour_15"));
    page.database_settings.set(QStringLiteral("colour_14.value"), QString());
    fixture.show(QStringLiteral("c-1"));
    bw_table_widget *table = page.individual_pass_category.pass_category_table;
    page.ic_result_pass_cat_clicked_slot(1, 1);
    QComboBox *colours = page.pass_category_cell_editor.combo;
    QVERIFY(colours);
    // The editor is a widget placed in the cell while it is open. The cast gives both sides of the
    // comparison the same type.
    QCOMPARE(table->cellWidget(1, 1), static_cast<QWidget *>(colours));
    // The list has the entries 0 to 15 and the index is the colour number, so a gap in the
    // station's colours must not shift those that follow.
    QCOMPARE(colours->count(), 16);
    QCOMPARE(colours->currentIndex(), 3);
    QCOMPARE(colours->itemText(9), QStringLiteral("Light blue"));
    QCOMPARE(colours->itemText(15), QString());
    // Reads a pixel inside the 12 by 12 icon, away from its border. The entry without a colour has
    // a fully transparent icon, which the alpha of 0 shows.
    QCOMPARE(colours->itemIcon(9).pixmap(12, 12).toImage().pixelColor(5, 5), QColor(QStringLiteral("#bbdefb")));
    QCOMPARE(colours->itemIcon(15).pixmap(12, 12).toImage().pixelColor(5, 5).alpha(), 0);
    // Opening the editor selects the stored colour 3. That selection is not a choice and must not
    // be queued.
    QVERIFY(page.change_queue.isEmpty());
    colours->setCurrentIndex(9);
    QCOMPARE(queued(page), QStringList{"pass_category.level_2.colour=9"});
    QCOMPARE(table->item(1, 1)->background().color(), QColor(QStringLiteral("#bbdefb")));
    // The editor may close only once the event loop runs, so the check repeats for a while instead
    // of looking once.
    QTRY_VERIFY(!page.pass_category_cell_editor.combo);
    QVERIFY(!table->cellWidget(1, 1));

    page.ic_result_pass_cat_clicked_slot(1, 1);
    // Colour 14 has an empty value: the cell turns white, but the number 14 is queued all the
    // same. It replaces the 9 chosen before instead of adding a second change.
    page.pass_category_cell_editor.combo->setCurrentIndex(14);
    QCOMPARE(table->item(1, 1)->background().color(), QColor(Qt::white));
    QCOMPARE(queued(page), QStringList{"pass_category.level_2.colour=14"});
}

void test_bw_page_content_access::pass_category_retake_rules_data()
{
    QTest::addColumn<bool>("live");
    QTest::addColumn<QString>("level");  // the stored level 1
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("opened");  // -2 no editor, else the editor's first value
    // The meaning depends on the column: an index for the menus, the value for the number and a
    // check state for the tick boxes.
    QTest::addColumn<int>("choice");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("cell");

    // Index and stored value are the same in this menu, so the third entry writes 2. With no value
    // stored the menu opens with nothing selected.
    QTest::newRow("access opens on a station, nothing selected when absent")
        << true << "" << 3 << -1 << 2 << QStringList{"pass_category.level_1.retake_access=2"} << "After a time";
    // Without editor_live_flag the column opens no editor and queues nothing. The cell reads "Yes"
    // although nothing is stored.
    QTest::newRow("access never for the personal database") << false << "" << 3 << -2 << 0 << QStringList{} << "Yes";
    QTest::newRow("access no retake") << true << "<retake_access>2</retake_access>" << 3 << 2 << 1
                                      << QStringList{"pass_category.level_1.retake_access=1"} << "No";
    // The number can be edited because retake_access is 2, after a time. It starts at 1, its
    // lowest value, and that start is not queued.
    QTest::newRow("time shows 1 when absent") << true << "<retake_access>2</retake_access>" << 4 << 1 << 30
                                              << QStringList{"pass_category.level_1.retake_time_number=30"} << "30";
    // With retake_access 1 there is no waiting time to set, so the cell shows a dash and a click
    // opens nothing.
    QTest::newRow("time closed unless after a time") << true << "<retake_access>1</retake_access>" << 4 << -2 << 0
                                                     << QStringList{} << "-";
    // The period is stored from 1 and the menu counts from 0, so index 3 is written as 4, "Years".
    // The next case reads it the other way: a stored 2 opens at index 1.
    QTest::newRow("period none selected when absent") << true << "<retake_access>2</retake_access>" << 5 << -1 << 3
                                                      << QStringList{"pass_category.level_1.retake_time_period=4"}
                                                      << "Years";
    QTest::newRow("period from the stored one")
        << false << "<retake_access>2</retake_access><retake_time_period>2</retake_time_period>" << 5 << 1 << 0
        << QStringList{"pass_category.level_1.retake_time_period=1"} << "Days";
    QTest::newRow("override tick writes its state")
        << true << "<retake_access>1</retake_access>" << 6 << -2 << 2
        << QStringList{"pass_category.level_1.retake_problem_override_verification=1"} << "";
    // An absent field is not the same as a stored 0, so the click writes the state even though the
    // box looks no different.
    QTest::newRow("override untick of an absent field writes 0")
        << true << "<retake_access>1</retake_access>" << 6 << -2 << 0
        << QStringList{"pass_category.level_1.retake_problem_override_verification=0"} << "";
    // The tick gives 1, which is what the record already stores, so there is nothing to queue.
    QTest::newRow("override as stored withdraws")
        << true << "<retake_access>1</retake_access><retake_problem_override_verification>1</retake_problem_override_verification>"
        << 6 << -2 << 2 << QStringList{} << "";
    // Column 8 depends on the override of column 6. None is stored here, so a click on it queues
    // nothing.
    QTest::newRow("explanation closed without an override")
        << true << "<retake_access>1</retake_access>" << 8 << -2 << 2 << QStringList{} << "";
}

void test_bw_page_content_access::pass_category_retake_rules()
{
    QFETCH(bool, live);
    QFETCH(QString, level);
    QFETCH(int, column);
    QFETCH(int, opened);
    QFETCH(int, choice);
    QFETCH(QStringList, expected);
    QFETCH(QString, cell);
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1,
                                  QStringLiteral("<pass_category><level_1>") + level
                                      + QStringLiteral("</level_1></pass_category>"))});
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    page.editor_live_flag = live;
    fixture.show(QStringLiteral("c-1"));
    bw_table_widget *table = page.individual_pass_category.pass_category_table;
    // From column 6 on the cells are tick boxes without an editor. This branch checks just the
    // queue and returns; "opened" and "cell" are not used for these cases.
    if (column >= 6) {
        // The table ticks the box itself before it reports the click.
        QTableWidgetItem *box = table->item(0, column);
        // A locked box would not be ticked by the table either, so its state stays and just the
        // click is reported.
        if (box->flags() != Qt::NoItemFlags)
            box->setCheckState(Qt::CheckState(choice));
        page.ic_result_pass_cat_clicked_slot(0, column);
        QCOMPARE(queued(page), expected);
        return;
    }
    page.ic_result_pass_cat_clicked_slot(0, column);
    QComboBox *list = page.pass_category_cell_editor.combo;
    QSpinBox *number = page.pass_category_cell_editor.spin;
    // A closed cell means neither kind of editor and no widget left in the cell.
    if (opened == -2) {
        QVERIFY(!list && !number);
        QVERIFY(!table->cellWidget(0, column));
    } else if (number) {
        QCOMPARE(number->value(), opened);
        // The limits are part of the rule: a waiting time of 0 cannot be entered.
        QCOMPARE(number->minimum(), 1);
        QCOMPARE(number->maximum(), 4000);
        QVERIFY(page.change_queue.isEmpty());
        number->setValue(choice);
    } else {
        QVERIFY(list);
        QCOMPARE(list->currentIndex(), opened);
        QVERIFY(page.change_queue.isEmpty());
        list->setCurrentIndex(choice);
    }
    QCOMPARE(queued(page), expected);
    // The cell shows the choice at once, as the text belonging to the value and not the stored
    // number.
    QCOMPARE(table->item(0, column)->text(), cell);
}

void test_bw_page_content_access::pass_ticks_and_descriptions()
{
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1,
                                  QStringLiteral("<pass_category><level_1><pass>1</pass><result_description>Fine"
                                                 "</result_description></level_1></pass_category>"))});
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    fixture.show(QStringLiteral("c-1"));
    bw_table_widget *table = page.individual_pass_category.pass_category_table;
    // Column 0 is the pass tick and row 2 is level 3.
    table->item(2, 0)->setCheckState(Qt::Checked);
    QCOMPARE(queued(page), QStringList{"pass_category.level_3.pass=1"});
    table->item(0, 0)->setCheckState(Qt::Unchecked);
    QCOMPARE(queued(page), (QStringList{"pass_category.level_3.pass=1", "pass_category.level_1.pass=0"}));
    // Both ticks go back to what is stored. Level 3 has no pass field, and its untick withdraws
    // the change instead of queueing a 0.
    table->item(2, 0)->setCheckState(Qt::Unchecked);
    table->item(0, 0)->setCheckState(Qt::Checked);
    QVERIFY(page.change_queue.isEmpty());

    // The text is stored without its outer spaces and with runs of spaces inside reduced to one.
    table->item(1, 2)->setText(QStringLiteral("  Very   good "));
    QCOMPARE(queued(page), QStringList{"pass_category.level_2.result_description=Very good"});
    // Refused beside the table, not in the message window that would take the
    // keys typed into the next cell; the cell keeps the text for correcting.
    const qsizetype shown = fixture.shown.size();
    // This text would close the description early and set a pass field of its own. It is refused,
    // and the change of level 2 made before it stays as it was.
    table->item(0, 2)->setText(QStringLiteral("Fine</result_description><pass>1"));
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("Fine</result_description><pass>1"));
    QCOMPARE(queued(page), QStringList{"pass_category.level_2.result_description=Very good"});
    // The count of messages shown so far must not grow, which tells the two ways of refusing
    // apart.
    QCOMPARE(fixture.shown.size(), shown);
    const QLabel *note = bw_refusal::note(table);
    QVERIFY(note);
    // The note begins with the reason and ends with the table and column, so the user can find the
    // cell even after moving on.
    QVERIFY(note->text().startsWith(QStringLiteral("Angle brackets cannot be saved.")));
    QVERIFY(note->text().endsWith(QStringLiteral("Pass categories, Name")));
    // The corrected text is accepted and the note goes. It also equals the stored description, so
    // it needs no change of its own.
    table->item(0, 2)->setText(QStringLiteral("Fine"));
    QVERIFY(!bw_refusal::note(table));

    // A read-only user's choices are neither written nor shown.
    page_fixture locked({content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1)});
    locked.log_on(ut_super_user, user(QStringLiteral("ac-1"), QStringLiteral("<read_only>1</read_only>")));
    locked.show(QStringLiteral("c-1"));
    locked.page->ic_result_pass_cat_clicked_slot(0, 1);
    // The editor opens even for a read-only user, so the refusal is tested at the moment of
    // choosing. The check also guards the pointer used next.
    QVERIFY(locked.page->pass_category_cell_editor.combo);
    locked.page->pass_category_cell_editor.combo->setCurrentIndex(8);
    QVERIFY(locked.page->change_queue.isEmpty());
    // The cell is compared with the one below it, which nobody touched. Equal backgrounds mean
    // that the refused colour was not painted.
    QCOMPARE(locked.page->individual_pass_category.pass_category_table->item(0, 1)->background().color(),
             locked.page->individual_pass_category.pass_category_table->item(1, 1)->background().color());
}

// While an edit of the shown record waits, the record is not shown again
// whole: a role access field, a dependent list, a link or a pass level the
// station changes shows in its own row, and the rows of waiting edits keep
// what the user chose.
void test_bw_page_content_access::access_rows_follow_notices_while_edits_wait_data()
{
    // "edit" is read by make_edit(). A probe is a question for shown_value() and its expected
    // answer, joined by an equals sign.
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QStringList>("probes");

    // Short names that wrap fields in the block of one role, to keep the notices below readable.
    const auto c = [](const char *fields) { return block(0, QLatin1String(fields)); };
    const auto m = [](const char *fields) { return block(1, QLatin1String(fields)); };
    const auto s = [](const char *fields) { return block(2, QLatin1String(fields)); };
    // The one field view feeds two widgets, so the menu must change to view_unseen and the course
    // box lose its tick, while the tutor's waiting choice stays.
    QTest::newRow("candidate hidden, tutor verification waits")
        << "menu:verification:1:2" << QStringList{"candidate_access.view"} << c("<view>no</view>")
        << QStringList{"menu:availability:0=view_unseen", "box:0=0", "menu:verification:1=2"};
    QTest::newRow("tutor by user group, candidate dependent waits")
        << "number:dependent:0:5" << QStringList{"tutor_access.available"}
        << m("<available>see_usergroup_membership</available>")
        << QStringList{"menu:availability:1=see_usergroup_membership", "box:1=1", "number:dependent:0=5"};
    // The learning manager has no view_result stored and the notice brings just the stepping
    // field. The menu still shows yes_and_step, so an absent view_result counts as yes.
    QTest::newRow("learning manager steps through, tutor certificate waits")
        << "menu:pdf_results_certificate:1:yes" << QStringList{"learning_manager_access.allow_results_step_through"}
        << s("<allow_results_step_through>yes</allow_results_step_through>")
        << QStringList{"menu:view_result:2=yes_and_step", "menu:pdf_results_certificate:1=yes"};
    // The notice brings the id line alone. The menu has to join it with the stored password 1 to
    // reach "1_1" and must not treat the missing half as 0.
    QTest::newRow("candidate id line joins the stored password")
        << "menu:dependent_level:2:4" << QStringList{"candidate_access.verification_id_line"}
        << c("<verification_id_line>1</verification_id_line>")
        << QStringList{"menu:verification_options:0=1_1", "menu:dependent_level:2=4"};
    QTest::newRow("tutor problems block the password")
        << "menu:dependent_level:2:4" << QStringList{"tutor_access.access_problem_block_verification_password"}
        << m("<access_problem_block_verification_password>1</access_problem_block_verification_password>")
        << QStringList{"menu:ap_override_options:1=0_1"};
    // Nine fields in one notice, so that a field left without a path to its row is noticed. The
    // waiting edit belongs to another role.
    QTest::newRow("every plain row of the learning manager, candidate results wait")
        << "menu:view_result:0:yes_and_step"
        << QStringList{"learning_manager_access.pdf_results_certificate", "learning_manager_access.pdf_display_results_text",
                       "learning_manager_access.pdf_results_text_detail", "learning_manager_access.verification",
                       "learning_manager_access.access_problem_override_verification",
                       "learning_manager_access.dependent", "learning_manager_access.dependent_level",
                       "learning_manager_access.dependent_time_number", "learning_manager_access.dependent_time_period"}
        << s("<pdf_results_certificate>yes</pdf_results_certificate><pdf_display_results_text>no"
             "</pdf_display_results_text><pdf_results_text_detail>1</pdf_results_text_detail><verification>2"
             "</verification><access_problem_override_verification>4</access_problem_override_verification>"
             "<dependent>3</dependent><dependent_level>3</dependent_level><dependent_time_number>12"
             "</dependent_time_number><dependent_time_period>weeks</dependent_time_period>")
        << QStringList{"menu:pdf_results_certificate:2=yes", "menu:pdf_results_text:2=no", "menu:pdf_results_detail:2=1",
                       "menu:verification:2=2", "menu:ap_override:2=4", "number:dependent:2=3",
                       "menu:dependent_level:2=3", "number:dependent_time_number:2=12", "menu:dep_time_period:2=weeks",
                       "menu:view_result:0=yes_and_step"};
    // Only the tutor's list follows the notice; the candidate's keeps its stored c-3.
    QTest::newRow("tutor dependent content, a pass description waits")
        << "pass:0:Typed" << QStringList{"tutor_access.dependent_content"} << m("<dependent_content><c>c-2</c>"
                                                                              "</dependent_content>")
        << QStringList{"list:1=c-2", "list:0=c-3", "pass:0=Typed"};
    // The changed level shows in its own row of the table, and the text typed in the row above is
    // not overwritten.
    QTest::newRow("pass level 2 changes while level 1's description waits")
        << "pass:0:Typed" << QStringList{"pass_category.level_2.result_description"}
        << "<pass_category><level_2><result_description>Merit</result_description></level_2></pass_category>"
        << QStringList{"pass:1=Merit", "pass:0=Typed"};
    // Notice and edit meet in the same field: the station sends 9 and the user's 5 stays on show
    // and in the queue.
    QTest::newRow("the waiting number keeps what was typed")
        << "number:dependent:0:5" << QStringList{"candidate_access.dependent"} << c("<dependent>9</dependent>")
        << QStringList{"number:dependent:0=5"};
    // The menu stands for available and view, and the waiting change is in available. A new view
    // must not turn the menu back, but the course box, which shows view alone, follows.
    QTest::newRow("a two-field menu keeps the choice when its other field changes")
        << "menu:availability:1:see_usergroup_membership" << QStringList{"tutor_access.view"} << m("<view>no</view>")
        << QStringList{"menu:availability:1=see_usergroup_membership", "box:1=0"};
    // One line holds nine fields. The typed host stays and the port 9 from the station is put in
    // its place, so the line is merged field by field and not replaced as a whole.
    QTest::newRow("a link keeps its typed host and takes the station's port")
        << "link:1:Active:,Host:typed.example,External System Name:,Call:,Port:,Content ID:,Response Tag:,Yes Value:,"
           "Feedback Tag:"
        << QStringList{"tutor_access.external_port"} << m("<external_port>9</external_port>")
        << QStringList{"link:1=Active:,Host:typed.example,External System Name:,Call:,Port:9,Content ID:,"
                       "Response Tag:,Yes Value:,Feedback Tag:"};
    // The station sets the borrow field to "0" while the user's pick of c-77 waits; the pick keeps
    // the menu.
    QTest::newRow("a waiting borrow pick keeps its menu")
        << "borrow:c-77" << QStringList{"access_borrow"} << "<access_borrow>0</access_borrow>"
        << QStringList{"borrow=c-77"};
    // The lender's settings show; an edit of other settings waits on.
    QTest::newRow("a lender's access comes whole, the waiting row stays")
        << "pass:0:Typed" << QStringList{"access_borrow"} << "<access_borrow>c-77</access_borrow>"
        << QStringList{"menu:availability:0=view_unseen", "box:0=0", "menu:dependent_level:0=3",
                       "link:0=Active:,Host:lender.example,External System Name:,Call:,Port:,Content ID:,"
                       "Response Tag:,Yes Value:,Feedback Tag:",
                       "pass:0=Typed", "borrow=c-77"};
    // The lender stores 2 for Wednesday, which is day 3 when counted from Sunday. The notice holds
    // just the lender's id, so the page must fetch the hours from that record.
    QTest::newRow("a lender's availability comes whole")
        << "menu:verification:1:2" << QStringList{"availability_borrow"}
        << "<availability_borrow>c-77</availability_borrow>" << QStringList{"day:3=2", "menu:verification:1=2"};
}

void test_bw_page_content_access::access_rows_follow_notices_while_edits_wait()
{
    QFETCH(QString, edit);
    QFETCH(QStringList, tags);
    QFETCH(QString, data);
    QFETCH(QStringList, probes);

    // The stored values are picked so that the notices bring something different: view is yes
    // where a case sends no, and the verification halves are 1 and 0.
    const QString stored =
        block(0, QStringLiteral("<available>yes</available><view>yes</view><view_result>no</view_result>"
                                "<allow_results_step_through>no</allow_results_step_through>"
                                "<verification_password>1</verification_password><verification_id_line>0"
                                "</verification_id_line><dependent>2</dependent><dependent_content><c>c-3</c>"
                                "</dependent_content>"))
        + block(1, QStringLiteral("<available>yes</available><view>yes</view><verification>1</verification>"
                                  "<access_problem_demand_explanation>0</access_problem_demand_explanation>"
                                  "<access_problem_block_verification_password>0"
                                  "</access_problem_block_verification_password>"))
        + block(2, QStringLiteral("<available>yes</available><view>yes</view><dependent_time_period>days"
                                  "</dependent_time_period>"))
        + QStringLiteral("<account_id><a>ac-1</a></account_id><pass_category><level_1><result_description>Passed"
                         "</result_description></level_1><level_2><result_description>Second</result_description>"
                         "</level_2></pass_category>");
    // c-2 and c-3 supply the rows of the dependent lists. c-77 lends both its access and its
    // hours, and its values differ from those of c-1 so that borrowed rows can be told apart.
    page_fixture fixture(
        {content(QStringLiteral("c-1"), QStringLiteral("One"), 1, 1, stored),
         content(QStringLiteral("c-2"), QStringLiteral("Two"), 1, 1),
         content(QStringLiteral("c-3"), QStringLiteral("Alpha"), 1, 1),
         content(QStringLiteral("c-77"), QStringLiteral("Lender"), 1, 1,
                 QStringLiteral("<lend_settings>1</lend_settings>")
                     + block(0, QStringLiteral("<view>no</view><dependent_level>3</dependent_level>"
                                               "<external_host>lender.example</external_host>"))
                     + QStringLiteral("<availability><wed>2</wed></availability>"))});
    fixture.log_on(ut_super_user);
    bw_page_content &page = *fixture.page;
    page.editor_live_flag = true;
    fixture.show(QStringLiteral("c-1"));
    QVERIFY(page.change_queue.isEmpty());
    QVERIFY(make_edit(page, edit));
    // A copy taken before the notice, for the comparison at the end.
    const QStringList waiting = queued(page);
    // An edit that equals the stored value would queue nothing, and the record could then be shown
    // whole. The case would no longer test what it is for.
    QVERIFY2(!waiting.isEmpty(), qPrintable(edit));

    // One notice names all changed fields, a tag element for each, and carries their new values
    // together in data_changed.
    QString list;
    for (const QString &tag : tags)
        list += QStringLiteral("<tag>") + tag + QStringLiteral("</tag>");
    fixture.station_change({QStringLiteral("content_records")},
                     {QStringLiteral("<bwid>c-1</bwid><tags_changed>%1</tags_changed><data_changed>%2</data_changed>")
                          .arg(list, data)});
    for (const QString &probe : probes) {
        const QString what = probe.section(QLatin1Char('='), 0, 0);
        // The answer is put back behind the question, so a failure prints which row was asked and
        // both values.
        QCOMPARE(what + QLatin1Char('=') + shown_value(page, what), probe);
    }
    // Following the station queued nothing of its own and kept the edit.
    QCOMPARE(queued(page), waiting);
    // The flag must be down again after the rows were filled. If it stayed set, the user's next
    // edits would be taken for the page's own and dropped.
    QVERIFY(!page.filling_widgets);
}

// The class with Q_OBJECT stands in a source file and not in a header, so the code that moc makes
// for it has to be included here, after the class.
BW_TEST_MAIN(test_bw_page_content_access)
#include "test_bw_page_content_access.moc"

/*
 * Drives one row of a form through its life: initialize builds a caption and one control from a
 * tagged text, set writes a record's value into it, clear empties it, and further calls hide,
 * disable, rename or refill it. The row's kind picks which of its control pointers is filled, and
 * helpers turn that control's content into one text, so that tables of cases can cover many kinds.
 * Date fields also get real key presses and clicks, because a day still being typed must be read
 * or refused. Some cases read specifications from the built program's own texts.
 */
#include <QDate>
#include <QDateEdit>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTime>
#include <QVBoxLayout>
#include "bw_test_main.h"

#include "bw4editor/widgets/bw_refusal.h"
#include "bw4editor/widgets/bw_widget.h"
#include "bw_test.h"

namespace {

// A row's specification in the shipped texts, by its dotted key.
QString shipped_row(const QString &key)
{
    // The file is deciphered whole and then searched by key. A file that does not open gives an
    // empty string, and so does not stop the test by itself; callers check for an empty result
    // before they build a row from it.
    QFile file(bw_test::built_program_folder() + QStringLiteral("/specification.bwc"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return bw_string(bw_test::decipher(file.readAll())).get_string(key);
}

// Lists the control pointers in the order of the kind numbers, so kind k sits at index k - 1: a
// line edit, kind 3, is at index 2. Pointers of the kinds a row is not are null. The order must
// follow the enum, since control() and builds_each_kind index by it.
QList<QWidget *> controls(const bw_widget &row)
{
    return {row.text_label,   row.group_box,   row.line_edit,    row.text_edit,
            row.combo_box,    row.spin_box,    row.date_edit,    row.time_edit,
            row.check_box,    row.radio_button, row.check_list, row.pass_category_table,
            row.entry_list,   row.push_button, row.history_table, row.tab_widget};
}

QWidget *control(const bw_widget &row)
{
    // Kinds 0 and 17 are built on purpose as values outside the range; without this guard they
    // would index the list at -1 and 16, past its ends.
    if (row.kind < 1 || row.kind > 16)
        return nullptr;
    return controls(row).at(row.kind - 1);
}

// What a row shows, as one text, so one table of cases covers every kind.
QString shown(const bw_widget &row)
{
    // Ticks are written as 1 and 0, the same text that set() takes for them.
    auto yes_no = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    switch (row.kind) {
    case bww_label:
        return row.text_label->text();
    case bww_group_box:
        return yes_no(row.group_box->isChecked());
    case bww_line_edit:
        return row.line_edit->text();
    case bww_text_edit:
        return row.text_edit->toPlainText();
    case bww_combo_box:
        // A menu with no entry chosen gives "none", which can't be confused with an entry whose
        // data is empty. A chosen entry is told by its data, not by the name on screen.
        return row.combo_box->currentIndex() < 0 ? QStringLiteral("none")
                                                 : row.combo_box->currentData().toString();
    case bww_spin_box:
        return QString::number(row.spin_box->value());
    case bww_date_edit:
        return row.date_edit->date().toString(QStringLiteral("yyyyMMdd"));
    case bww_time_edit:
        return row.time_edit->time().toString(QStringLiteral("hhmm"));
    case bww_check_box:
        return yes_no(row.check_box->isChecked());
    case bww_radio_button:
        return yes_no(row.radio_button->isChecked());
    // Column 0 holds an entry's value and column 1 its tick and name, so the result names the
    // ticked values in row order, such as "a,c".
    case bww_check_list: {
        QStringList ticked;
        for (int r = 0; r < row.check_list->rowCount(); ++r) {
            const QTableWidgetItem *tick = row.check_list->item(r, 1);
            if (tick && tick->checkState() == Qt::Checked)
                ticked << row.check_list->item(r, 0)->text();
        }
        return ticked.join(QLatin1Char(','));
    }
    case bww_entry_list: {
        QStringList rows;
        for (int r = 0; r < row.entry_list->rowCount(); ++r) {
            const QTableWidgetItem *item = row.entry_list->item(r, 0);
            // "#" stands for a cell with no item at all, as opposed to an item with empty text.
            // Five rows of which two are filled and three are blank give "a|b|||"; five rows
            // without items give "#|#|#|#|#".
            rows << (item ? item->text() : QStringLiteral("#"));
        }
        return rows.join(QLatin1Char('|'));
    }
    case bww_push_button:
        return row.push_button->text();
    // Reached by the pass-category table, the history table and the tab widget, whose content does
    // not fit one short text; the two tables are read cell by cell in tests of their own.
    default:
        return QString();
    }
}

QString opt(const QString &value, const QString &name)
{
    // Both values go into one arg() call, which fills the markers in a single pass, so a percent
    // sign with a digit inside a value is not taken for a marker.
    return QStringLiteral("<opt><value>%1</value><name>%2</name></opt>").arg(value, name);
}

// Names differ from values by more than their case, so a test can tell which of the two a lookup
// went by.
const QString three_options = opt("a", "Alpha") + opt("b", "Beta") + opt("c", "Gamma");

// The pass-category table's retake texts, and one row to show them in.
const QString pass_spec = QStringLiteral(
    "<retake_yes>yes</retake_yes><retake_no>no</retake_no><retake_time>after</retake_time>"
    "<retake_time_dash>-</retake_time_dash><retake_days>days</retake_days>"
    "<retake_weeks>weeks</retake_weeks><retake_months>months</retake_months>"
    "<retake_years>years</retake_years>"
    "<opt><row_label>Merit</row_label></opt><opt><row_label>Pass</row_label></opt>");

// The three codes lie one inside the other, which lets the tests follow a code without a name of
// its own up to its parent and grandparent.
const QString history_spec = QStringLiteral(
    "<columns>Who,When,What</columns>"
    "<tag><code>a.b.c</code><name>ABC</name></tag>"
    "<tag><code>a.b</code><name>AB</name></tag>"
    "<tag><code>a</code><name>A</name></tag>"
    "<no_change_data_message>No changes.</no_change_data_message>");

// Builds one change of a history, ended by the closing tag that the tests pass to set() as the
// separator; there is no opening tag. User "u1" gets the names "Fu1" and "Lu1" and the id "id_u1",
// so a cell shows which field it was filled from.
QString change(const QString &user, const QString &date, const QString &tags)
{
    return QStringLiteral("<in_username>%1</in_username><in_first_name>F%1</in_first_name>"
                          "<in_last_name>L%1</in_last_name><in_id>id_%1</in_id>"
                          "<change_date>%2</change_date>%3</change>")
        .arg(user, date, tags);
}

// Flags of a cell that can be ticked but neither selected nor edited.
constexpr int tick = int(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
constexpr int enabled = int(Qt::ItemIsEnabled);
// Flags of a cell that is switched off, also used for the hidden value column.
constexpr int none = int(Qt::NoItemFlags);

}  // namespace

// Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each row
// added there, so parent and row are built afresh for each case. The slots share no fields, and
// none needs another to have run before it.
class test_bw_widget : public QObject
{
    Q_OBJECT

private slots:
    void builds_each_kind_data();
    void builds_each_kind();
    void visibility_disabling_and_tips_data();
    void visibility_disabling_and_tips();
    void line_edit_settings_data();
    void line_edit_settings();
    void label_group_box_and_buttons();
    void combo_options_data();
    void combo_options();
    void spin_box_range_data();
    void spin_box_range();
    void date_edit_settings_data();
    void date_edit_settings();
    void counted_suffixes_follow_the_value_data();
    void counted_suffixes_follow_the_value();
    void a_missing_date_shows_empty_data();
    void a_missing_date_shows_empty();
    void a_typed_date_goes_where_it_is_typed_data();
    void a_typed_date_goes_where_it_is_typed();
    void an_act_reads_the_day_typed_data();
    void an_act_reads_the_day_typed();
    void time_edit_initial_data();
    void time_edit_initial();
    void check_list_build_data();
    void check_list_build();
    void pass_category_table_build();
    void entry_list_build();
    void history_table_build();

    void set_and_clear_data();
    void set_and_clear();
    void block_clear_keeps_content();
    void combo_compares_data_as_text();
    void pass_category_retake_data();
    void pass_category_retake();
    void pass_category_colour_pass_and_clear();
    void history_newest_first();
    void history_tag_names_data();
    void history_tag_names();
    void history_empty_and_options();

    void populate_rename_and_add();
    void menus_share_their_entries();
    void show_just_these_options_data();
    void show_just_these_options();
    void disable_by_kind_data();
    void disable_by_kind();
    void hide_by_level_data();
    void hide_by_level();
    void copies_share_widgets_and_outlive_them();
};

void test_bw_widget::builds_each_kind_data()
{
    QTest::addColumn<int>("kind");
    // Goes one below and one above the valid kinds, 1 to 16, to show that an unknown kind still
    // gives a usable row.
    for (int kind = 0; kind <= 17; ++kind)
        QTest::addRow("kind %d", kind) << kind;
}

void test_bw_widget::builds_each_kind()
{
    QFETCH(int, kind);
    QWidget parent;
    bw_widget row;
    row.initialize(&parent, e_bww(kind), QStringLiteral("<label>Row</label>"),
                   QStringLiteral("row_name"));

    QCOMPARE(int(row.kind), kind);
    // The caption comes from the label tag and not from the kind, so even kinds 0 and 17 get one.
    QVERIFY(row.caption);
    QCOMPARE(row.caption->text(), QStringLiteral("Row"));
    QCOMPARE(row.caption->parent(), &parent);
    const QList<QWidget *> made = controls(row);
    // Exactly the pointer of the row's own kind may be set. For kinds 0 and 17, kind - 1 is -1 or
    // 16, which matches no index from 0 to 15, so there the whole list must be null.
    for (int index = 0; index < made.size(); ++index)
        QCOMPARE(made.at(index) != nullptr, index == kind - 1);
    if (QWidget *widget = control(row)) {
        QCOMPARE(widget->parent(), &parent);
        QCOMPARE(widget->objectName(), QStringLiteral("row_name"));
        // isHidden() tells whether the widget itself was hidden. isVisible() would be false
        // throughout, because the parent is never shown. The history table starts hidden and waits
        // for its owner to show it.
        QCOMPARE(widget->isHidden(), kind == bww_history_table);
        QVERIFY(widget->isEnabled());
    }
}

void test_bw_widget::visibility_disabling_and_tips_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<bool>("tipped");
    for (int kind = 1; kind <= 16; ++kind) {
        // A label and a history table stay enabled even when the specification asks for them to
        // start disabled.
        const bool disabled = kind != bww_label && kind != bww_history_table;
        // Labels and tab widgets get no tool tip from the specification; the other kinds do.
        const bool tipped = kind != bww_label && kind != bww_tab_widget;
        QTest::addRow("kind %d", kind) << kind << disabled << tipped;
    }
}

void test_bw_widget::visibility_disabling_and_tips()
{
    QFETCH(int, kind);
    QFETCH(bool, disabled);
    QFETCH(bool, tipped);
    QWidget parent;
    bw_widget row;
    row.initialize(&parent, e_bww(kind),
                   QStringLiteral("<label>Row</label><initial_visible>0</initial_visible>"
                                  "<initial_disabled>1</initial_disabled><tool_tip>Tip</tool_tip>"
                                  "<display_level>3</display_level><tagged>7</tagged>"));
    QWidget *widget = control(row);
    QVERIFY(widget);
    // The initial visibility covers both caption and control, but the disabling and the tip
    // concern the control alone, as the next checks show.
    QVERIFY(row.caption->isHidden());
    QVERIFY(widget->isHidden());
    QVERIFY(row.caption->isEnabled());
    QVERIFY(row.caption->toolTip().isEmpty());
    QCOMPARE(!widget->isEnabled(), disabled);
    QCOMPARE(widget->toolTip() == QStringLiteral("Tip"), tipped);
    QCOMPARE(row.display_level, 3);
    QCOMPARE(row.tagged, 7);

    bw_widget bare;
    // Text without tags still gives a control. Only the caption is left out, since there is no
    // label for it, and the two numbers fall back to 0. Code that uses a row's caption has to
    // allow for null.
    bare.initialize(&parent, e_bww(kind), QStringLiteral("not tagged text"));
    QVERIFY(!bare.caption);
    QVERIFY(control(bare));
    QCOMPARE(bare.display_level, 0);
    QCOMPARE(bare.tagged, 0);
}

void test_bw_widget::line_edit_settings_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<int>("max_length");
    QTest::addColumn<int>("echo");
    QTest::newRow("defaults") << "" << 100 << int(QLineEdit::Normal);
    // A maximum of 0 counts as not given, so it gives 100 and not a field that takes no
    // characters.
    QTest::newRow("zero means 100") << "<line_edit_max>0</line_edit_max>" << 100
                                    << int(QLineEdit::Normal);
    QTest::newRow("own maximum") << "<line_edit_max>12</line_edit_max>" << 12
                                 << int(QLineEdit::Normal);
    QTest::newRow("no echo") << "<mask>1</mask>" << 100 << int(QLineEdit::NoEcho);
    QTest::newRow("password") << "<mask>2</mask>" << 100 << int(QLineEdit::Password);
    QTest::newRow("echo on edit") << "<mask>3</mask>" << 100
                                  << int(QLineEdit::PasswordEchoOnEdit);
    // A mask number outside 1 to 3 falls back to plain echo, so what is typed stays readable.
    QTest::newRow("other mask") << "<mask>4</mask>" << 100 << int(QLineEdit::Normal);
}

void test_bw_widget::line_edit_settings()
{
    QFETCH(QString, spec);
    QFETCH(int, max_length);
    QFETCH(int, echo);
    QWidget parent;
    bw_widget row;
    row.initialize(&parent, bww_line_edit, spec);
    QCOMPARE(row.line_edit->maxLength(), max_length);
    QCOMPARE(int(row.line_edit->echoMode()), echo);
}

void test_bw_widget::label_group_box_and_buttons()
{
    QWidget parent;
    bw_widget plain;
    plain.initialize(&parent, bww_label, QStringLiteral("<text_label>Hello</text_label>"));
    QCOMPARE(plain.text_label->text(), QStringLiteral("Hello"));
    // Compared with Bold rather than with Normal, because the default weight depends on the
    // system's font.
    QVERIFY(plain.text_label->font().weight() != QFont::Bold);

    bw_widget bold;
    bold.initialize(&parent, bww_label, QStringLiteral("<bold>1</bold>"));
    QCOMPARE(bold.text_label->font().weight(), QFont::Bold);

    bw_widget box;
    box.initialize(&parent, bww_group_box, QStringLiteral("<group_box_label>Box</group_box_label>"));
    QCOMPARE(box.group_box->title(), QStringLiteral("Box"));
    // A group box is checkable and flat unless the specification says 0, so a missing key here
    // means on and not off.
    QVERIFY(box.group_box->isCheckable());
    QVERIFY(box.group_box->isFlat());

    bw_widget firm;
    firm.initialize(&parent, bww_group_box, QStringLiteral("<checkable>0</checkable><flat>0</flat>"));
    QVERIFY(!firm.group_box->isCheckable());
    QVERIFY(!firm.group_box->isFlat());

    bw_widget text;
    text.initialize(&parent, bww_text_edit, QString());
    // Rich text is refused, so that what is pasted into the box arrives as plain text.
    QVERIFY(!text.text_edit->acceptRichText());
    QVERIFY(text.text_edit->minimumHeight() >= 60);

    bw_widget tick_box;
    tick_box.initialize(&parent, bww_check_box, QStringLiteral("<check_box_label>Tick</check_box_label>"));
    QCOMPARE(tick_box.check_box->text(), QStringLiteral("Tick"));

    bw_widget radio;
    radio.initialize(&parent, bww_radio_button, QStringLiteral("<radio_label>Pick</radio_label>"));
    QCOMPARE(radio.radio_button->text(), QStringLiteral("Pick"));

    bw_widget button;
    button.initialize(&parent, bww_push_button, QStringLiteral("<button_label>Go</button_label>"));
    QCOMPARE(button.push_button->text(), QStringLiteral("Go"));
    // A click on the button leaves the focus in the field being edited. The field therefore gets
    // no focus-out before the button's action runs, which is why dates still being typed need the
    // care tested further down.
    QCOMPARE(button.push_button->focusPolicy(), Qt::NoFocus);
}

void test_bw_widget::combo_options_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QStringList>("names");

    // Sixty options go in and the first fifty are expected, so the limit cuts the end of the list
    // and keeps its order.
    QString sixty;
    QStringList fifty;
    for (int i = 0; i < 60; ++i) {
        sixty += opt(QString::number(i), QStringLiteral("n%1").arg(i));
        if (i < 50)
            fifty << QStringLiteral("n%1").arg(i);
    }
    QTest::newRow("in order") << three_options << QStringList{"Alpha", "Beta", "Gamma"};
    QTest::newRow("at most fifty") << sixty << fifty;
    // Reading stops at the first option with nothing in it: Beta stands after the gap and is not
    // shown. An empty option in a specification thus hides all that follow it.
    QTest::newRow("an empty option ends the list")
        << opt("a", "Alpha") + "<opt></opt>" + opt("b", "Beta") << QStringList{"Alpha"};
    QTest::newRow("none") << "" << QStringList();
}

void test_bw_widget::combo_options()
{
    QFETCH(QString, spec);
    QFETCH(QStringList, names);
    QWidget parent;
    bw_widget row;
    row.initialize(&parent, bww_combo_box, spec);
    QStringList shown_names;
    for (int i = 0; i < row.combo_box->count(); ++i)
        shown_names << row.combo_box->itemText(i);
    QCOMPARE(shown_names, names);
    if (!names.isEmpty()) {
        const QVariant data = row.combo_box->itemData(0, Qt::UserRole);
        // The data must be stored as a string, even where it looks like a number.
        QCOMPARE(data.typeId(), int(QMetaType::QString));
    }
}

void test_bw_widget::spin_box_range_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("suffix");
    // Missing bounds read as 0, so a number field without min and max can hold nothing but 0. A
    // specification has to give at least one of them for the field to be of use.
    QTest::newRow("no bounds allow only 0") << "" << 0 << 0 << "";
    QTest::newRow("bounds and suffix") << "<min>-5</min><max>10</max><suffix> s</suffix>" << -5
                                       << 10 << " s";
    // Both bounds lie below 0, so the field's range need not contain 0.
    QTest::newRow("negative range") << "<min>-9</min><max>-2</max>" << -9 << -2 << "";
}

void test_bw_widget::spin_box_range()
{
    QFETCH(QString, spec);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(QString, suffix);
    QWidget parent;
    bw_widget row;
    row.initialize(&parent, bww_spin_box, spec);
    QCOMPARE(row.spin_box->minimum(), minimum);
    QCOMPARE(row.spin_box->maximum(), maximum);
    QCOMPARE(row.spin_box->suffix(), suffix);
}

void test_bw_widget::date_edit_settings_data()
{
    const QDate today = QDate::currentDate();
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QDate>("minimum");
    QTest::addColumn<QDate>("maximum");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("pop_up");
    // The day a date field goes to when it is cleared. It also serves as the lower bound when the
    // specification gives none or one that can't be read.
    const QDate cleared(1900, 1, 1);
    QTest::newRow("no keys: today, bounded by the cleared date")
        << "" << cleared << QDateEdit().maximumDate() << today << true;
    // A short number counts days from today: -30 allows the last thirty days and 5 the next five.
    // Eight digits are read as a date instead, as in the row after this one.
    QTest::newRow("days from today") << "<min>-30</min><max>5</max><show_pop_up>0</show_pop_up>"
                                     << today.addDays(-30) << today.addDays(5) << today << false;
    QTest::newRow("dates") << "<min>20100101</min><initial>20200315</initial>"
                           << QDate(2010, 1, 1) << QDateEdit().maximumDate()
                           << QDate(2020, 3, 15) << true;
    // Month 13 in the minimum and letters in the initial value make both unreadable. The minimum
    // then stays at the cleared date, and the field keeps the day a new QDateEdit starts with, not
    // today.
    QTest::newRow("a date that does not read sets nothing")
        << "<min>20101350</min><initial>2020xx15</initial>" << cleared
        << QDateEdit().maximumDate() << QDateEdit().date() << true;
}

void test_bw_widget::counted_suffixes_follow_the_value_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown");
    // The keys name rows of the program's own texts, so these cases check those texts along with
    // the code that reads them.
    const QString screens = QStringLiteral("random_select_number");
    const QString days = QStringLiteral("content_spec.individual_valid_for");
    QTest::newRow("1 screen") << screens << 1 << "1 screen";
    QTest::newRow("2 screens") << screens << 2 << "2 screens";
    // Guards against going by the last digit: 21 ends in 1 but takes the plural, as 0 does. Just
    // the value 1 has the singular.
    QTest::newRow("21 screens") << screens << 21 << "21 screens";
    QTest::newRow("0 days") << days << 0 << "0 days";
    QTest::newRow("1 day") << days << 1 << "1 day";
    QTest::newRow("7 days") << days << 7 << "7 days";
    // A suffix with one form is used as it stands for 1 too.
    QTest::newRow("a plain suffix stays") << QStringLiteral("user_spec.individual_extra_time") << 1 << "1 %";
}

void test_bw_widget::counted_suffixes_follow_the_value()
{
    QFETCH(QString, key);
    QFETCH(int, value);
    QFETCH(QString, shown);
    const QString spec = shipped_row(key);
    QVERIFY2(!spec.isEmpty(), qPrintable(key));
    QWidget parent;
    bw_widget row;
    row.initialize(&parent, bww_spin_box, spec);
    // Typed or stepped to, and set from a record.
    row.spin_box->setValue(value);
    QCOMPARE(row.spin_box->text(), shown);
    // Moves the number away first, to 2 when the value is 1 and to 1 otherwise, so that set() has
    // a real change to make. Without this the suffix could still be right from the line above.
    row.spin_box->setValue(value == 1 ? 2 : 1);
    row.set(QString(), QString::number(value));
    QCOMPARE(row.spin_box->text(), shown);
}

void test_bw_widget::a_missing_date_shows_empty_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("cleared");
    const QString expiry = QStringLiteral("accounts_spec.individual_expiry");
    const QString birth = QStringLiteral("user_spec.individual_date_of_birth");
    QTest::newRow("no expiry") << expiry << "" << "" << "";
    QTest::newRow("an expiry that is no date") << expiry << "soon" << "" << "";
    QTest::newRow("an expiry") << expiry << "20310203" << "2031-02-03" << "";
    QTest::newRow("no date of birth") << birth << "" << "" << "";
    QTest::newRow("a date of birth") << birth << "19990101" << "1999-01-01" << "";
    // Every date field of every page shows a day in the one form.
    QTest::newRow("registered") << "user_spec.individual_registered_date" << "20261208" << "2026-12-08" << "";
    QTest::newRow("results from") << "user_spec.results_start_date" << "20261208" << "2026-12-08" << "";
    // The logs' days reach back ten years and no further: cleared, they show the first of them.
    const QDate yesterday = QDate::currentDate().addDays(-1);
    // Ten years are counted as 3650 days and not by the calendar, so leap days are not made up
    // for. The expected text has to be computed the same way as the bound.
    const QString first_day = QDate::currentDate().addDays(-3650).toString(QStringLiteral("yyyy-MM-dd"));
    for (const char *key : {"logs_spec.log_start_date", "logs_spec.log_end_date"})
        QTest::newRow(key) << QString::fromLatin1(key) << yesterday.toString(QStringLiteral("yyyyMMdd"))
                           << yesterday.toString(QStringLiteral("yyyy-MM-dd")) << first_day;
    QTest::newRow("content valid from") << "content_spec.individual_valid_from" << "20261208" << "2026-12-08" << "";
    QTest::newRow("new accounts expire") << "accounts_spec.create_import_end_date" << "20311208" << "2031-12-08" << "";
}

void test_bw_widget::a_missing_date_shows_empty()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    QFETCH(QString, cleared);
    const QString spec = shipped_row(key);
    QVERIFY2(!spec.isEmpty(), qPrintable(key));
    QWidget parent;
    bw_widget row;
    row.initialize(&parent, bww_date_edit, spec);
    row.set(QString(), value);
    // Trimmed, so blanks shown in place of a day count as empty.
    QCOMPARE(row.date_edit->text().trimmed(), shown);
    row.clear();
    QCOMPARE(row.date_edit->text().trimmed(), cleared);
}

void test_bw_widget::a_typed_date_goes_where_it_is_typed_data()
{
    // What is typed is tried as a whole day first and then as a replacement for the chosen part.
    // With the year chosen, "2030" keeps month and day; with the month chosen, "2" would give the
    // 31st of February, so it is refused and the stored day stays.
    QTest::addColumn<QString>("stored");  // empty: the field shows no day
    QTest::addColumn<QString>("chosen");  // how the field is chosen before typing
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("day");  // the day the field then holds, empty when none
    QTest::addColumn<QString>("refused");
    // A whole day reads whole wherever it is typed.
    QTest::newRow("all chosen, a whole day") << "20991231" << "all" << "2027-03-15" << "2027-03-15" << "";
    QTest::newRow("the day clicked, a whole day") << "20991231" << "click day" << "2027-03-15" << "2027-03-15" << "";
    QTest::newRow("Tab, a whole day") << "20991231" << "tab" << "2027-03-15" << "2027-03-15" << "";
    QTest::newRow("empty, clicked, a whole day") << "" << "click year" << "2027-03-15" << "2027-03-15" << "";
    // A part clicked, or chosen by Tab, takes digits typed alone.
    QTest::newRow("the day clicked, a day") << "20991231" << "click day" << "15" << "2099-12-15" << "";
    // A single digit is enough for a day or month: 5 becomes 05 when the field next shows its
    // text.
    QTest::newRow("the day clicked, one digit") << "20991231" << "click day" << "5" << "2099-12-05" << "";
    QTest::newRow("the year clicked, a year") << "20991231" << "click year" << "2030" << "2030-12-31" << "";
    QTest::newRow("Tab, a year") << "20991231" << "tab" << "2030" << "2030-12-31" << "";
    // Neither a whole day nor a day with the part typed over: told.
    QTest::newRow("the month clicked, no such day") << "20991231" << "click month" << "2" << "2099-12-31" << "2";
    QTest::newRow("the day clicked, too many digits") << "20991231" << "click day" << "155" << "2099-12-31" << "155";
    // With the whole text chosen there is no single part for the digits to replace, so the same
    // "15" that is accepted with the day clicked is refused here.
    QTest::newRow("all chosen, a day alone") << "20991231" << "all" << "15" << "2099-12-31" << "15";
    QTest::newRow("all chosen, half a day") << "20991231" << "all" << "2027-03" << "2099-12-31" << "2027-03";
    QTest::newRow("all chosen, day/month/year") << "20991231" << "all" << "15/03/2027" << "2099-12-31"
                                                << "15/03/2027";
    // An empty field has no month or year to complete a lone 15 with, so it is refused and the
    // field stays empty.
    QTest::newRow("empty, clicked, no day") << "" << "click day" << "15" << "" << "15";
}

void test_bw_widget::a_typed_date_goes_where_it_is_typed()
{
    QFETCH(QString, stored);
    QFETCH(QString, chosen);
    QFETCH(QString, typed);
    QFETCH(QString, day);
    QFETCH(QString, refused);
    const QString spec = shipped_row(QStringLiteral("accounts_spec.individual_expiry"));
    QVERIFY(!spec.isEmpty());
    // As the window sets it at its start.
    bw_date_field_set_refusal_note(shipped_row(QStringLiteral("date_unread_note")));
    QWidget window;
    // A field ahead of the date field, so that one press of Tab moves into the date field as it
    // would in a form.
    auto *before = new QLineEdit(&window);
    bw_widget row;
    row.initialize(&window, bww_date_edit, spec);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    layout->addWidget(row.date_edit);
    row.set(QString(), stored);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QDateEdit *field = row.date_edit;
    // Qt puts a line edit inside the date field. It draws the text and takes the mouse, so the
    // click must go to it, while keys go to the date field itself.
    auto *line = field->findChild<QLineEdit *>();
    QVERIFY(line);
    if (chosen == QLatin1String("tab")) {
        before->setFocus();
        QTRY_VERIFY(before->hasFocus());
        QTest::keyClick(before, Qt::Key_Tab);
    } else {
        // A click where the part's text is, as a person clicks on it.
        line->setCursorPosition(chosen == QLatin1String("click day") ? 9 : chosen == QLatin1String("click month") ? 6 : 1);
        // Asks the line edit where its text cursor is drawn and clicks there, which works for
        // whatever font is in use. In the form yyyy-MM-dd, position 9 lies in the day, 6 in the
        // month and 1 in the year.
        const QPoint at = line->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        // Puts the cursor back to the start, so that it is the click that chooses the part and not
        // the position set for measuring.
        line->setCursorPosition(0);
        QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, at);
    }
    QTRY_VERIFY(field->hasFocus());
    if (chosen == QLatin1String("all"))
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, typed);
    // Ends the typing as leaving the field would, and returns the text it could not read, or an
    // empty string when a day was taken.
    QCOMPARE(bw_date_field_end(field), refused);
    // After a refusal the field shows the stored day again, and not the half-typed text.
    QCOMPARE(field->text().trimmed(), day);
    // A text refused is told under the field, through a page drawing the
    // same day again, until the next typing begins or another day is shown.
    QCoreApplication::processEvents();
    // Gives the note's label, or null when the field has none.
    const QLabel *note = bw_refusal::limit_note(field);
    if (refused.isEmpty()) {
        QVERIFY(!note);
        return;
    }
    QVERIFY(note && note->isVisible());
    QVERIFY2(note->text().contains(QLatin1Char('"') + refused + QLatin1Char('"')), qPrintable(note->text()));
    // Writing the same day again is what a page does when it redraws. It must not take the note
    // away before the user has read it.
    row.set(QString(), stored);
    QCoreApplication::processEvents();
    QVERIFY(bw_refusal::limit_note(field));
    // The first key of a new try removes the note at once, without waiting for the event loop.
    QTest::keyClick(field, Qt::Key_1);
    QVERIFY(!bw_refusal::limit_note(field));
    QTest::keyClicks(field, QStringLiteral("-"));
    // The two keys "1" and "-" make a text that is no day, which brings the note back, ready for
    // the last step, where showing a different day takes it away.
    QCOMPARE(bw_date_field_end(field), QStringLiteral("1-"));
    QVERIFY(bw_refusal::limit_note(field));
    row.set(QString(), QStringLiteral("20300101"));
    QTRY_VERIFY(!bw_refusal::limit_note(field));
}

void test_bw_widget::an_act_reads_the_day_typed_data()
{
    QTest::addColumn<QString>("act");
    // The page's buttons take no focus, so the field keeps it: the act
    // begins with the day still being typed.
    QTest::newRow("a click on a button") << "button";
    QTest::newRow("a shortcut") << "shortcut";
    QTest::newRow("a click on the menu bar") << "menu bar";
}

void test_bw_widget::an_act_reads_the_day_typed()
{
    QFETCH(QString, act);
    const QString spec = shipped_row(QStringLiteral("accounts_spec.individual_expiry"));
    QVERIFY(!spec.isEmpty());
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *bar = new QMenuBar(&window);
    QMenu *menu = bar->addMenu(QStringLiteral("File"));
    layout->setMenuBar(bar);
    bw_widget row;
    row.initialize(&window, bww_date_edit, spec);
    layout->addWidget(row.date_edit);
    auto *button = new QPushButton(QStringLiteral("Save"), &window);
    // Set by hand to match the row's own push buttons, which take no focus either. With the usual
    // policy the click would move the focus and end the typing by that road, and the case would
    // prove less.
    button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(button);
    auto *save = new QAction(QStringLiteral("Save"), &window);
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // The shortcut works only while its action belongs to a widget of the active window.
    window.addAction(save);
    row.set(QString(), QStringLiteral("20991231"));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // Starts as an invalid date, so it also shows whether the act ran at all; the wait below
    // depends on that.
    QDate read;
    connect(button, &QPushButton::clicked, &window, [&] { read = row.date_edit->date(); });
    connect(save, &QAction::triggered, &window, [&] { read = row.date_edit->date(); });
    // The menu is not yet open when this signal comes, so closing it is put off until the event
    // loop runs again. Left open, it would hold the keyboard and the mouse, and the field would
    // not get its focus back.
    connect(menu, &QMenu::aboutToShow, &window, [&] {
        read = row.date_edit->date();
        QTimer::singleShot(0, menu, &QMenu::close);
    });
    row.date_edit->setFocus();
    QTRY_VERIFY(row.date_edit->hasFocus());
    // Selects the whole text, so that the typed day replaces the stored one.
    QTest::keyClick(row.date_edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(row.date_edit, QStringLiteral("2027-03-15"));
    if (act == QLatin1String("button"))
        QTest::mouseClick(button, Qt::LeftButton);
    else if (act == QLatin1String("shortcut"))
        QTest::keyClick(row.date_edit, Qt::Key_S, Qt::ControlModifier);
    else
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menu->menuAction()).center());
    // The handlers call date() alone, with no call to end the typing first. The typed day must
    // therefore be in place before any of the three acts reaches its handler.
    QTRY_VERIFY(read.isValid());
    QCOMPARE(read, QDate(2027, 3, 15));
    // The act must not cost the user the field: the focus is still there, or returns once the menu
    // has closed.
    QTRY_VERIFY(row.date_edit->hasFocus());
}

void test_bw_widget::date_edit_settings()
{
    QFETCH(QString, spec);
    QFETCH(QDate, minimum);
    QFETCH(QDate, maximum);
    QFETCH(QDate, date);
    QFETCH(bool, pop_up);
    QWidget parent;
    bw_widget row;
    row.initialize(&parent, bww_date_edit,
                   spec + QStringLiteral("<display_format>d MMM yyyy</display_format>"));
    QCOMPARE(row.date_edit->minimumDate(), minimum);
    QCOMPARE(row.date_edit->maximumDate(), maximum);
    // The initial day must lie within the bounds for this to hold, since Qt moves a date outside
    // them to the nearest bound.
    QCOMPARE(row.date_edit->date(), date);
    QCOMPARE(row.date_edit->calendarPopup(), pop_up);
    // A form of its own in a row's specification gives way to the one form.
    QCOMPARE(row.date_edit->displayFormat(), QStringLiteral("yyyy-MM-dd"));
}

void test_bw_widget::time_edit_initial_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QTime>("time");
    // Qt's own starting time, which a row keeps when it is given nothing it can use.
    const QTime untouched = QTimeEdit().time();
    QTest::newRow("initial") << "<initial>0930</initial>" << QTime(9, 30);
    QTest::newRow("no initial") << "" << untouched;
    // Hour 24 and minute 75 are both out of range, so the value is dropped and not wrapped round
    // to a later time.
    QTest::newRow("not a time of day") << "<initial>2475</initial>" << untouched;
    // With clearing blocked the initial time is not applied either, so a specification can't have
    // both. The initial time is what clear() goes back to.
    QTest::newRow("blocked clear") << "<initial>0930</initial><block_clear>1</block_clear>"
                                   << untouched;
}

void test_bw_widget::time_edit_initial()
{
    QFETCH(QString, spec);
    QFETCH(QTime, time);
    QWidget parent;
    bw_widget row;
    row.initialize(&parent, bww_time_edit, spec + QStringLiteral("<format>hh:mm</format>"));
    QCOMPARE(row.time_edit->time(), time);
    QCOMPARE(row.time_edit->displayFormat(), QStringLiteral("hh:mm"));
}

void test_bw_widget::check_list_build_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("rows");
    QTest::newRow("three") << 3 << 3;
    QTest::newRow("fifty") << 50 << 50;
    // As with the menus, entries after the fiftieth are dropped.
    QTest::newRow("more than fifty") << 55 << 50;
    QTest::newRow("none") << 0 << 0;
}

void test_bw_widget::check_list_build()
{
    QFETCH(int, options);
    QFETCH(int, rows);
    QString spec = QStringLiteral("<list_label>Groups</list_label>");
    for (int i = 0; i < options; ++i)
        spec += QStringLiteral("<opt><value>v%1</value><name>n%1</name><tooltip>t%1</tooltip></opt>")
                    .arg(i);
    QWidget parent;
    bw_widget row;
    row.initialize(&parent, bww_check_list, spec);
    QTableWidget *list = row.check_list;
    QCOMPARE(list->rowCount(), rows);
    QCOMPARE(list->columnCount(), 2);
    // The first column carries the values that records are matched by and is hidden from the user.
    // Code that reads a tick must look at column 1 and take the value from column 0 of the same
    // row.
    QVERIFY(list->isColumnHidden(0));
    QCOMPARE(list->horizontalHeaderItem(0)->text(), QStringLiteral("value"));
    QCOMPARE(list->horizontalHeaderItem(1)->text(), QStringLiteral("Groups"));
    QVERIFY(list->verticalHeader()->isHidden());
    QVERIFY(!list->showGrid());
    QVERIFY(list->minimumHeight() >= 120);
    // Looks at the last row, where a wrong count or order would show. With 55 options that is row
    // 49, so the texts must be "v49", "n49" and "t49".
    if (rows > 0) {
        const QTableWidgetItem *last = list->item(rows - 1, 1);
        QCOMPARE(list->item(rows - 1, 0)->text(), QStringLiteral("v%1").arg(rows - 1));
        QCOMPARE(int(list->item(rows - 1, 0)->flags()), none);
        QCOMPARE(last->text(), QStringLiteral("n%1").arg(rows - 1));
        QCOMPARE(last->toolTip(), QStringLiteral("t%1").arg(rows - 1));
        QCOMPARE(last->checkState(), Qt::Unchecked);
        QCOMPARE(int(last->flags()), tick);
    }
}

void test_bw_widget::pass_category_table_build()
{
    QWidget parent;
    bw_widget row;
    // The header text is split at each separator, and two in a row leave an empty name between
    // them: "Level", nothing, "Name". A column without a title therefore still needs its
    // separator, or the later titles move one column to the left.
    row.initialize(&parent, bww_pass_category_table,
                   pass_spec
                       + QStringLiteral("<header_labels>Level<qt><qt>Name</header_labels>"
                                        "<row_label_tooltip>t0</row_label_tooltip>"
                                        "<passwords_tooltip>t7</passwords_tooltip>"));
    bw_table_widget *table = row.pass_category_table;
    QCOMPARE(table->kind, tt_pass_categories);
    // There are five rows however many options are given; here two options fill the first two.
    QCOMPARE(table->rowCount(), 5);
    QCOMPARE(table->columnCount(), 9);
    QVERIFY(!table->isColumnHidden(0));
    QVERIFY(!table->isSortingEnabled());
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Level"));
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QString());
    QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("Name"));

    for (int r = 0; r < 2; ++r) {
        QCOMPARE(table->item(r, 0)->text(), r == 0 ? QStringLiteral("Merit") : QStringLiteral("Pass"));
        QCOMPARE(table->item(r, 0)->toolTip(), QStringLiteral("t0"));
        QCOMPARE(table->item(r, 7)->toolTip(), QStringLiteral("t7"));
        QVERIFY(table->item(r, 1)->toolTip().isEmpty());
        // Expected flags by column: 0 can be ticked, 2 keeps Qt's default and so can be edited, 6
        // to 8 can be ticked, and the rest are enabled for display. These are the flags after
        // building; set() changes those of the retake columns.
        const int flags[9] = {tick, enabled, int(QTableWidgetItem().flags()), enabled, enabled,
                              enabled, tick, tick, tick};
        for (int c = 0; c < 9; ++c)
            QCOMPARE(int(table->item(r, c)->flags()), flags[c]);
        for (int c : {0, 6, 7, 8})
            QCOMPARE(table->item(r, c)->checkState(), Qt::Unchecked);
        // A null check state means that no tick box is drawn. Unchecked would draw an empty one.
        QCOMPARE(table->item(r, 1)->data(Qt::CheckStateRole), QVariant());
        QCOMPARE(table->item(r, 4)->textAlignment(), int(Qt::AlignCenter));
    }
    // Rows without an option hold no items at all, so code that walks the table by its row count
    // must expect null here.
    for (int r = 2; r < 5; ++r)
        for (int c = 0; c < 9; ++c)
            QVERIFY(!table->item(r, c));
}

void test_bw_widget::entry_list_build()
{
    QWidget parent;
    bw_widget row;
    row.initialize(&parent, bww_entry_list, QStringLiteral("<list_label>Names</list_label>"));
    // Twenty rows is the length when number_of_rows is missing.
    QCOMPARE(row.entry_list->rowCount(), 20);
    QCOMPARE(row.entry_list->columnCount(), 1);
    QCOMPARE(row.entry_list->horizontalHeaderItem(0)->text(), QStringLiteral("Names"));
    // The rows are filled with empty, editable items from the start, so the user can type into the
    // last one straight away.
    QCOMPARE(row.entry_list->item(19, 0)->flags(), QTableWidgetItem().flags());

    bw_widget short_list;
    short_list.initialize(&parent, bww_entry_list, QStringLiteral("<number_of_rows>4</number_of_rows>"));
    QCOMPARE(short_list.entry_list->rowCount(), 4);
}

void test_bw_widget::history_table_build()
{
    QWidget parent;
    bw_widget row;
    // Code "a" is given twice. The later name replaces the earlier one, so the map holds three
    // codes and not four.
    row.initialize(&parent, bww_history_table,
                   history_spec + QStringLiteral("<tag><code>a</code><name>Later</name></tag>"));
    QTableWidget *table = row.history_table;
    QVERIFY(table->isHidden());
    // The table is for reading, so it takes no focus from the fields around it.
    QCOMPARE(table->focusPolicy(), Qt::NoFocus);
    QCOMPARE(table->rowCount(), 0);
    QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("What"));
    QCOMPARE(table->columnWidth(0), 220);
    QCOMPARE(table->columnWidth(1), 200);
    QVERIFY(table->wordWrap());
    QCOMPARE(row.tag_names.size(), 3);
    QCOMPARE(row.tag_names.value(QStringLiteral("a")), QStringLiteral("Later"));
    QCOMPARE(row.tag_names.value(QStringLiteral("a.b.c")), QStringLiteral("ABC"));
}

void test_bw_widget::set_and_clear_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("spec");
    // For the lists, value holds several entries and list_tag names the tag around each one; count
    // is the number of rows asked of the entry list. The other kinds take value as it is.
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("list_tag");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("after_set");
    QTest::addColumn<QString>("after_clear");

    QTest::newRow("label with suffix") << 1 << "<suffix> %</suffix>" << "42" << "" << 0 << "42 %" << "";
    // clear() leaves a group box as it is: on stays on, and in the next case off stays off.
    QTest::newRow("group box by 1") << 2 << "" << "1" << "" << 0 << "1" << "1";
    QTest::newRow("group box only by 1") << 2 << "" << "yes" << "" << 0 << "0" << "0";
    QTest::newRow("line edit") << 3 << "" << "abc" << "" << 0 << "abc" << "";
    // Markup is kept as typed characters and not turned into bold text.
    QTest::newRow("text edit plain") << 4 << "" << "<b>x</b>" << "" << 0 << "<b>x</b>" << "";
    QTest::newRow("combo by value") << 5 << three_options << "b" << "" << 0 << "b" << "none";
    // Values are matched with their case, and one that matches nothing leaves the menu without a
    // choice instead of keeping the entry it had before.
    QTest::newRow("combo case-sensitive") << 5 << three_options << "B" << "" << 0 << "none" << "none";
    QTest::newRow("combo unknown value") << 5 << three_options << "z" << "" << 0 << "none" << "none";
    QTest::newRow("spin number") << 6 << "<max>100</max>" << "12" << "" << 0 << "12" << "0";
    // The text has to be a number as a whole; "1x" gives 0 and not 1.
    QTest::newRow("spin not a number") << 6 << "<max>100</max>" << "1x" << "" << 0 << "0" << "0";
    // Of the fourteen digits of a date and time the first eight are read as the day.
    QTest::newRow("date from a date-time") << 7 << "" << "20240131120000" << "" << 0 << "20240131"
                                           << "19000101";
    // Eight digits that name no real day, here the 31st of February, bring the cleared date and
    // not the nearest valid one.
    QTest::newRow("invalid date") << 7 << "" << "20240231" << "" << 0 << "19000101" << "19000101";
    QTest::newRow("no date") << 7 << "" << "soon" << "" << 0 << "19000101" << "19000101";
    QTest::newRow("time") << 8 << "<initial>1200</initial>" << "0930" << "" << 0 << "0930" << "1200";
    // Four digits are needed. Three could be split into hours and minutes in two ways, so the
    // field stays at its initial time.
    QTest::newRow("time of three characters") << 8 << "<initial>1200</initial>" << "093" << "" << 0
                                              << "1200" << "1200";
    QTest::newRow("not a time of day") << 8 << "<initial>1200</initial>" << "2561" << "" << 0
                                       << "1200" << "1200";
    QTest::newRow("check box") << 9 << "" << "1" << "" << 0 << "1" << "0";
    QTest::newRow("check box only by 1") << 9 << "" << "true" << "" << 0 << "0" << "0";
    QTest::newRow("radio on") << 10 << "" << "1" << "" << 0 << "1" << "1";
    // clear() turns a radio button on, whatever set() left it at.
    QTest::newRow("radio off") << 10 << "" << "0" << "" << 0 << "0" << "1";
    QTest::newRow("check list by list tag") << 11 << three_options << "<g>a</g><g>c</g>" << "g" << 0
                                            << "a,c" << "";
    // An entry may be given by its value or by its name: "Beta" ticks the row whose value is "b".
    QTest::newRow("check list finds names too") << 11 << three_options << "<g>Beta</g>" << "g" << 0
                                                << "b" << "";
    QTest::newRow("check list unknown entry") << 11 << three_options << "<g>zz</g><g>a</g>" << "g"
                                              << 0 << "a" << "";
    // With this list tag the value is read the other way round: the tags are the options' values,
    // and 1 inside one ticks it. Here a holds 1, b holds 0 and c holds x, so a alone is ticked.
    QTest::newRow("check list by tags' values") << 11 << three_options << "<a>1</a><b>0</b><c>x</c>"
                                                << "check_for_tags" << 0 << "a" << "";
    // The count cuts before the sorting. Of g, c, a, f, b, e, d the first five are g, c, a, f, b,
    // which sort to a, b, c, f, g; e and d are lost although they would sort before f. The table
    // grows from three rows to five to hold them.
    QTest::newRow("list: first of more, sorted")
        << 13 << "<number_of_rows>3</number_of_rows>"
        << "<e>g</e><e>c</e><e>a</e><e>f</e><e>b</e><e>e</e><e>d</e>" << "e" << 5
        << "a|b|c|f|g" << "#|#|#|#|#";
    // The default twenty rows shrink to the five asked for. The three left over get empty items
    // after set(), whereas clear() takes the items out.
    QTest::newRow("list: fewer than the count") << 13 << "" << "<e>b</e><e>a</e>" << "e" << 5
                                                << "a|b|||" << "#|#|#|#|#";
    // Sorted by character code, where capitals stand before small letters, so B comes ahead of a.
    QTest::newRow("list: by character code") << 13 << "" << "<e>b</e><e>B</e><e>a</e>" << "e" << 3
                                             << "B|a|b" << "#|#|#";
    QTest::newRow("list: count 0") << 13 << "" << "<e>b</e>" << "e" << 0 << "" << "";
    // A negative count keeps the number of rows and empties them, unlike a count of 0, which
    // leaves no rows at all.
    QTest::newRow("list: negative count") << 13 << "<number_of_rows>3</number_of_rows>"
                                          << "<e>b</e>" << "e" << -1 << "#|#|#" << "#|#|#";
    QTest::newRow("push button keeps its text") << 14 << "<button_label>Go</button_label>" << "x"
                                                << "" << 0 << "Go" << "Go";
}

void test_bw_widget::set_and_clear()
{
    QFETCH(int, kind);
    QFETCH(QString, spec);
    QFETCH(QString, value);
    QFETCH(QString, list_tag);
    QFETCH(int, count);
    QFETCH(QString, after_set);
    QFETCH(QString, after_clear);
    QWidget parent;
    bw_widget row;
    row.initialize(&parent, e_bww(kind), spec);
    // The four arguments are passed for each kind; those a kind has no use for are ignored.
    row.set(QStringLiteral("field"), value, list_tag, count);
    QCOMPARE(shown(row), after_set);
    row.clear();
    QCOMPARE(shown(row), after_clear);
}

void test_bw_widget::block_clear_keeps_content()
{
    QWidget parent;
    bw_widget list;
    list.initialize(&parent, bww_check_list, three_options + QStringLiteral("<block_clear>1</block_clear>"));
    list.set(QString(), QStringLiteral("<g>a</g>"), QStringLiteral("g"));
    list.set(QString(), QStringLiteral("<g>c</g>"), QStringLiteral("g"));
    // Two calls add up: the tick on a from the first is still there after the second. A list
    // blocked from clearing is not emptied by set() either, so a caller can gather ticks from
    // several records.
    QCOMPARE(shown(list), QStringLiteral("a,c"));
    list.clear();
    QCOMPARE(shown(list), QStringLiteral("a,c"));

    bw_widget line;
    line.initialize(&parent, bww_line_edit, QStringLiteral("<block_clear>1</block_clear>"));
    line.line_edit->setText(QStringLiteral("kept"));
    line.clear();
    QCOMPARE(line.line_edit->text(), QStringLiteral("kept"));
}

void test_bw_widget::combo_compares_data_as_text()
{
    QWidget parent;
    bw_widget row;
    row.initialize(&parent, bww_combo_box, QString());
    // An entry without data would read as an empty string if its data were turned into text, so
    // looking for an empty value could find it by mistake.
    row.combo_box->addItem(QStringLiteral("no data"));
    row.combo_box->addItem(QStringLiteral("three"), 3);
    // The data is the number 3 and the value the text "3"; they match because the data is compared
    // as text.
    row.set(QString(), QStringLiteral("3"));
    QCOMPARE(row.combo_box->currentIndex(), 1);
    row.set(QString(), QString());
    // An empty value clears the choice and does not pick the entry without data.
    QCOMPARE(row.combo_box->currentIndex(), -1);

    row.item_name_change(QStringLiteral("3"), QStringLiteral("drei"));
    QCOMPARE(row.combo_box->itemText(1), QStringLiteral("drei"));
    // A rename with an empty value must pass over the entry without data as well.
    row.item_name_change(QString(), QStringLiteral("named"));
    QCOMPARE(row.combo_box->itemText(0), QStringLiteral("no data"));
}

void test_bw_widget::pass_category_retake_data()
{
    // The text in before is set first and level after it, so a case can show what the second call
    // keeps from the first. The flags and ticks are those of the second call.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("access");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("period");
    QTest::addColumn<int>("time_flags");
    QTest::addColumn<int>("override_flags");
    QTest::addColumn<bool>("overridden");
    QTest::addColumn<int>("follow_flags");
    QTest::addColumn<bool>("password");
    QTest::addColumn<bool>("explanation");

    // Ticks the override and the password block together, for the cases that show whether stored
    // ticks survive while their cells are locked.
    const QString override_all = QStringLiteral(
        "<retake_problem_override_verification>1</retake_problem_override_verification>"
        "<retake_problem_block_verification_password>1</retake_problem_block_verification_password>");
    // When a retake is allowed nothing needs overriding, so the cells are locked, but their ticks
    // are still shown. A locked cell may thus be ticked, and what was stored is not lost.
    QTest::newRow("retake allowed locks the rest")
        << "" << "<retake_access>0</retake_access>" + override_all << "yes" << "-" << "-" << none
        << none << true << none << true << false;
    QTest::newRow("missing access means allowed")
        << "" << "" << "yes" << "-" << "-" << none << none << false << none << false << false;
    // Without a retake the override can be ticked. The two cells that depend on it open only once
    // it is, as the next case shows.
    QTest::newRow("no retake, not overridden")
        << "" << "<retake_access>1</retake_access>" << "no" << "-" << "-" << none << tick << false
        << none << false << false;
    QTest::newRow("no retake, overridden")
        << "" << "<retake_access>1</retake_access>" + override_all << "no" << "-" << "-" << none
        << tick << true << tick << true << false;
    QTest::newRow("retake after weeks")
        << "" << "<retake_access>2</retake_access><retake_time_number>3</retake_time_number>"
                 "<retake_time_period>2</retake_time_period>"
        << "after" << "3" << "weeks" << enabled << tick << false << none << false << false;
    // A missing period is read as days, while a number that is not known, as in a later case,
    // shows "error".
    QTest::newRow("period defaults to days")
        << "" << "<retake_access>2</retake_access><retake_time_number>10</retake_time_number>"
        << "after" << "10" << "days" << enabled << tick << false << none << false << false;
    QTest::newRow("years") << "" << "<retake_access>2</retake_access><retake_time_period>4</retake_time_period>"
                           << "after" << "" << "years" << enabled << tick << false << none << false
                           << false;
    QTest::newRow("unknown period")
        << "" << "<retake_access>2</retake_access><retake_time_period>9</retake_time_period>"
        << "after" << "" << "error" << enabled << tick << false << none << false << false;
    // Access 7 is not known, so the text "no" from the first call stays, with its dashes. The
    // ticks and flags are still brought up to date from the new record.
    QTest::newRow("unknown access keeps the text")
        << "<retake_access>1</retake_access>"
        << "<retake_access>7</retake_access><retake_problem_demand_explanation>1"
           "</retake_problem_demand_explanation><retake_problem_override_verification>1"
           "</retake_problem_override_verification>"
        << "no" << "-" << "-" << none << tick << true << tick << false << true;
}

void test_bw_widget::pass_category_retake()
{
    QFETCH(QString, before);
    QFETCH(QString, level);
    QFETCH(QString, access);
    QFETCH(QString, time);
    QFETCH(QString, period);
    QFETCH(int, time_flags);
    QFETCH(int, override_flags);
    QFETCH(bool, overridden);
    QFETCH(int, follow_flags);
    QFETCH(bool, password);
    QFETCH(bool, explanation);
    QWidget parent;
    bw_widget row;
    row.initialize(&parent, bww_pass_category_table, pass_spec);
    // Levels count from 1 and table rows from 0, so level_2 fills row 1, the row read below.
    const QString wrap = QStringLiteral("<level_2>%1</level_2>");
    row.set(QString(), wrap.arg(before));
    row.set(QString(), wrap.arg(level));

    // Looks the cell up at each use, so the checks hold even if set() puts a new item in its
    // place.
    auto item = [&](int column) { return row.pass_category_table->item(1, column); };
    auto ticked = [&](int column) { return item(column)->checkState() == Qt::Checked; };
    QCOMPARE(item(3)->text(), access);
    QCOMPARE(item(4)->text(), time);
    // The flags of both time cells change together: they are enabled only when a retake is allowed
    // after some time.
    QCOMPARE(int(item(4)->flags()), time_flags);
    QCOMPARE(item(5)->text(), period);
    QCOMPARE(int(item(5)->flags()), time_flags);
    QCOMPARE(int(item(6)->flags()), override_flags);
    QCOMPARE(ticked(6), overridden);
    QCOMPARE(int(item(7)->flags()), follow_flags);
    QCOMPARE(int(item(8)->flags()), follow_flags);
    QCOMPARE(ticked(7), password);
    QCOMPARE(ticked(8), explanation);
    // Row 0 had no level of its own: every retake column reads as allowed.
    QCOMPARE(row.pass_category_table->item(0, 3)->text(), QStringLiteral("yes"));
}

void test_bw_widget::pass_category_colour_pass_and_clear()
{
    QWidget parent;
    bw_widget row;
    row.initialize(&parent, bww_pass_category_table, pass_spec);
    // Colours are stored as numbers and looked up here, so the record has to be in place before
    // set() is called.
    row.settings_record = bw_string(QStringLiteral("<colour_3><value>ff0000</value></colour_3>"));
    row.set(QStringLiteral("pass_category"),
            QStringLiteral("<level_1><pass>1</pass><colour>3</colour>"
                           "<result_description>Well done</result_description></level_1>"
                           "<level_2><colour>8</colour></level_2>"
                           "<level_5><pass>1</pass></level_5>"));
    bw_table_widget *table = row.pass_category_table;
    QCOMPARE(table->item(0, 0)->checkState(), Qt::Checked);
    QCOMPARE(table->item(0, 1)->background().color(), QColor(255, 0, 0));
    // The pattern must be set along with the colour, since a brush without one paints nothing.
    QCOMPARE(table->item(0, 1)->background().style(), Qt::SolidPattern);
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("Well done"));
    QCOMPARE(table->item(1, 0)->checkState(), Qt::Unchecked);
    // Colour 8 has no entry in the settings record, so the cell turns white.
    QCOMPARE(table->item(1, 1)->background().color(), QColor(255, 255, 255));
    // The record has a level 5, but row 4 has no items because two options were given. The level
    // is passed over, and no items are made for it.
    QVERIFY(!table->item(4, 0));

    row.clear();
    QCOMPARE(table->item(0, 0)->checkState(), Qt::Unchecked);
    QCOMPARE(table->item(0, 1)->background().color(), QColor(255, 255, 255));
    QCOMPARE(table->item(0, 2)->text(), QString());
}

void test_bw_widget::history_newest_first()
{
    QWidget parent;
    bw_widget row;
    row.initialize(&parent, bww_history_table, history_spec);
    row.date_time_format = QStringLiteral("dd/MM/yyyy hh:mm");
    // For a history table the first argument is the separator between changes and not a field's
    // name. Anything after the last separator is left out, so "trailing rest" makes no row.
    row.set(QStringLiteral("</change>"),
            change("u1", "20240131093000", "<tag>a</tag>")
                + change("u2", "not a date", "<tag>a.b</tag><tag>x</tag>")
                + change("u3", "20240201101500", "<tag>a.b.c</tag><tag>a</tag>")
                + QStringLiteral("trailing rest"));
    QTableWidget *table = row.history_table;
    QCOMPARE(table->rowCount(), 3);
    // Rows run from the last change to the first: u3, u2, u1. The order is that of the text turned
    // round and not a sort by date, as u2 shows, which stays in the middle although its date can't
    // be read.
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Fu3 Lu3 (u3)"));
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("01/02/2024 10:15"));
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("ABC, A"));
    QCOMPARE(table->item(1, 1)->text(), QString());
    // Tags are joined by commas in their own order, and "x", which has no name, is shown by its
    // code.
    QCOMPARE(table->item(1, 2)->text(), QStringLiteral("AB, x"));
    QCOMPARE(table->item(2, 0)->text(), QStringLiteral("Fu1 Lu1 (u1)"));
    QVERIFY(table->item(0, 0)->toolTip().isEmpty());
    QCOMPARE(table->item(0, 0)->textAlignment(), int(Qt::AlignCenter));
    for (int column = 0; column < 3; ++column)
        QCOMPARE(int(table->item(2, column)->flags()), enabled);
    // The owner shows the table; writing into it does not.
    QVERIFY(table->isHidden());

    row.clear();
    // clear() takes the items out but leaves the three rows, so the row count does not tell
    // whether there is a history to show.
    QCOMPARE(table->rowCount(), 3);
    QVERIFY(!table->item(0, 0));
}

void test_bw_widget::history_tag_names_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("own name") << "a.b.c" << "ABC";
    QTest::newRow("parent's name") << "a.b.x" << "AB";
    QTest::newRow("grandparent's name") << "a.y.z" << "A";
    // Each step drops the last part of the code. From a.b.c.d.e the first step gives a.b.c.d,
    // which has no name, and the second gives a.b.c, which has one. With one more part the second
    // step reaches only a.b.c.d, and the code is shown as it is.
    QTest::newRow("two levels up at most") << "a.b.c.d.e" << "ABC";
    QTest::newRow("three levels up is too far") << "a.b.c.d.e.f" << "a.b.c.d.e.f";
    QTest::newRow("no name anywhere") << "q.r.s" << "q.r.s";
    QTest::newRow("no dots") << "zz" << "zz";
}

void test_bw_widget::history_tag_names()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QWidget parent;
    bw_widget row;
    row.initialize(&parent, bww_history_table, history_spec);
    // The date is empty, which leaves the date cell blank and does not keep the row from being
    // made.
    row.set(QStringLiteral("</change>"), change("u", "", QStringLiteral("<tag>%1</tag>").arg(code)));
    QCOMPARE(row.history_table->item(0, 2)->text(), name);
}

void test_bw_widget::history_empty_and_options()
{
    QWidget parent;
    bw_widget row;
    row.initialize(&parent, bww_history_table, history_spec);
    // Without a separator there is no change to list, and one row with the message takes the place
    // of an empty table. A row count of 1 therefore need not mean one change.
    row.set(QStringLiteral("</change>"), QStringLiteral("no separator at all"));
    QCOMPARE(row.history_table->rowCount(), 1);
    QCOMPARE(row.history_table->item(0, 2)->text(), QStringLiteral("No changes."));
    // The two names are empty and the spaces after them remain, with "..." in place of the missing
    // user name.
    QCOMPARE(row.history_table->item(0, 0)->text(), QStringLiteral("  (...)"));

    row.set(QStringLiteral("</change>"), change("u1", "", "") + change("u2", "", ""),
            QStringLiteral("someone"), bw_widget::history_show_user_ids);
    QCOMPARE(row.history_table->rowCount(), 2);
    // A third argument that is not empty replaces the user's name in the cell. The option next to
    // it puts the user's id into the tool tip, here that of u2, the later change.
    QCOMPARE(row.history_table->item(0, 0)->text(), QStringLiteral("someone"));
    QCOMPARE(row.history_table->item(0, 0)->toolTip(), QStringLiteral("id_u2"));
}

void test_bw_widget::populate_rename_and_add()
{
    QWidget parent;
    bw_widget list;
    list.initialize(&parent, bww_check_list, three_options);
    // The pointer is passed through data() because the row holds its controls in guarded pointers.
    QSignalSpy changed(list.check_list.data(), &QTableWidget::cellChanged);
    list.populate_pairs({{QStringLiteral("x1"), QStringLiteral("Xa")}, {QStringLiteral("y1"), QStringLiteral("Ya")}});
    // The new pairs replace the three options; they are not added after them.
    QCOMPARE(list.check_list->rowCount(), 2);
    QCOMPARE(list.check_list->item(1, 0)->text(), QStringLiteral("y1"));
    QCOMPARE(int(list.check_list->item(1, 0)->flags()), none);
    QCOMPARE(list.check_list->item(1, 1)->text(), QStringLiteral("Ya"));
    QCOMPARE(int(list.check_list->item(1, 1)->flags()), tick);
    // Filling the list sends cellChanged just as a user's tick does, so an owner listening for
    // ticks must expect the signal here and block it or ignore it.
    QVERIFY(!changed.isEmpty());

    list.item_name_change(QStringLiteral("y1"), QStringLiteral("Renamed"));
    QCOMPARE(list.check_list->item(1, 1)->text(), QStringLiteral("Renamed"));
    // Renaming goes by the value. "Xa" is the name of the first entry and not its value, so
    // nothing changes, unlike ticking by set(), which takes names too.
    list.item_name_change(QStringLiteral("Xa"), QStringLiteral("not by name"));
    QCOMPARE(list.check_list->item(0, 1)->text(), QStringLiteral("Xa"));
    // add_item works for menus; a check list keeps its two rows.
    list.add_item(QStringLiteral("z"), QStringLiteral("<name>Z</name>"));
    QCOMPARE(list.check_list->rowCount(), 2);

    bw_widget combo;
    combo.initialize(&parent, bww_combo_box, three_options);
    // An entry without a name would be a blank line in the menu, so it is not added.
    combo.add_item(QStringLiteral("d"), QString());
    QCOMPARE(combo.combo_box->count(), 3);
    combo.add_item(QStringLiteral("d"), QStringLiteral("<name>Delta</name>"));
    QCOMPARE(combo.combo_box->count(), 4);
    QCOMPARE(combo.combo_box->itemText(3), QStringLiteral("Delta"));
    QCOMPARE(combo.combo_box->itemData(3).toString(), QStringLiteral("d"));
    combo.item_name_change(QStringLiteral("b"), QStringLiteral("Bravo"));
    QCOMPARE(combo.combo_box->itemText(1), QStringLiteral("Bravo"));
    // populate_pairs fills check lists; on a menu it does nothing, so the four entries stay. Menus
    // are given new entries through share_items instead.
    combo.populate_pairs({{QStringLiteral("x"), QStringLiteral("X")}});
    QCOMPARE(combo.combo_box->count(), 4);
}

// Menus given one list of entries show the same ids and names, each with a
// choice of its own; a rename in one shows in all; given entries anew, a
// menu left out keeps what it had.
void test_bw_widget::menus_share_their_entries()
{
    QWidget parent;
    bw_widget first, second, third;
    for (bw_widget *row : {&first, &second, &third})
        row->initialize(&parent, bww_combo_box, three_options);
    const QList<std::pair<QString, QString>> pairs = {{QStringLiteral("x1"), QStringLiteral("Xa")},
                                                      {QStringLiteral("y1"), QStringLiteral("Ya")}};
    bw_widget::share_items({&first, &second, &third}, bw_name_list::from_pairs(pairs));
    // Joins value and name of each entry, so a mismatch between the two shows in one comparison.
    const auto entries = [](const bw_widget &row) {
        QStringList shown;
        for (int i = 0; i < row.combo_box->count(); ++i)
            shown << row.combo_box->itemData(i).toString() + QLatin1Char(' ') + row.combo_box->itemText(i);
        return shown;
    };
    for (const bw_widget *row : {&first, &second, &third})
        QCOMPARE(entries(*row), QStringList({"x1 Xa", "y1 Ya"}));
    second.combo_box->setCurrentIndex(1);
    // A choice belongs to one menu. Choosing the second entry in one leaves the other at its
    // first.
    QCOMPARE(first.combo_box->currentIndex(), 0);
    first.item_name_change(QStringLiteral("y1"), QStringLiteral("Renamed"));
    QCOMPARE(second.combo_box->currentText(), QStringLiteral("Renamed"));

    bw_widget::share_items({&first, &second}, bw_name_list::from_pairs({{QStringLiteral("z1"), QStringLiteral("Za")}}));
    QCOMPARE(entries(first), QStringList{"z1 Za"});
    QCOMPARE(entries(second), QStringList{"z1 Za"});
    // The third menu still shows the rename made through the first one, because they shared a list
    // at that time. Giving the other two a new list leaves the old one intact for it.
    QCOMPARE(entries(third), QStringList({"x1 Xa", "y1 Renamed"}));
    // Entries added or taken out as in a menu's own list.
    first.combo_box->addItem(QStringLiteral("Wa"), QStringLiteral("w1"));
    QCOMPARE(entries(second), QStringList({"z1 Za", "w1 Wa"}));
    QCOMPARE(second.combo_box->findData(QStringLiteral("w1")), 1);
    // Clearing reaches the shared list and so empties the other menu too. To take entries out of
    // one menu alone, it first needs a list of its own.
    second.combo_box->clear();
    QCOMPARE(first.combo_box->count(), 0);
}

void test_bw_widget::show_just_these_options_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("shown_ids");
    // a is never offered; b needs right 2; c needs right 1.
    QTest::newRow("no rights record shows all offered") << "" << 3 << "b,c";
    QTest::newRow("super user sees all offered") << "<b>0</b><c>0</c>" << 5 << "b,c";
    // A higher right does not include a lower one: c needs 1 and the user has 2, so it is hidden.
    QTest::newRow("rights must match exactly") << "<b>2</b><c>2</c>" << 3 << "b";
    // Without an entry for b its right reads as 0, which is not the 2 it needs.
    QTest::newRow("missing right reads as 0") << "<c>1</c>" << 4 << "c";
}

void test_bw_widget::show_just_these_options()
{
    QFETCH(QString, rights);
    QFETCH(int, type);
    QFETCH(QString, shown_ids);
    QWidget parent;
    bw_widget list;
    list.initialize(&parent, bww_check_list, three_options);
    // Hidden beforehand, to show that the call also brings rows back and does not just hide more
    // of them.
    list.check_list->setRowHidden(1, true);
    // The first text says for each value whether it is offered, and under the name with _needed
    // which right it takes. The user's own rights and type decide among those offered.
    list.show_just_these_options(
        QStringLiteral("<a>0</a><a_needed>0</a_needed><b>1</b><b_needed>2</b_needed>"
                       "<c>1</c><c_needed>1</c_needed>"),
        rights, e_user_type(type));
    QStringList ids;
    for (int r = 0; r < list.check_list->rowCount(); ++r)
        if (!list.check_list->isRowHidden(r))
            ids << list.check_list->item(r, 0)->text();
    QCOMPARE(ids.join(QLatin1Char(',')), shown_ids);
}

void test_bw_widget::disable_by_kind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("control_disabled");
    QTest::addColumn<bool>("reports_enabled");
    for (int kind = 1; kind <= 16; ++kind) {
        // Check lists and entry lists are disabled cell by cell through their flags, and the
        // widget itself stays enabled.
        const bool lists = kind == bww_check_list || kind == bww_entry_list;
        const bool untouched = lists || kind == bww_history_table;
        // is_enabled() answers false for an entry list and a history table from the start, so it
        // can't be used to ask whether either was disabled.
        const bool reports = kind != bww_entry_list && kind != bww_history_table;
        QTest::addRow("kind %d", kind) << kind << !untouched << reports;
    }
}

void test_bw_widget::disable_by_kind()
{
    QFETCH(int, kind);
    QFETCH(bool, control_disabled);
    QFETCH(bool, reports_enabled);
    QWidget parent;
    bw_widget row;
    // The options give a check list its first row, whose flags are read below; the label gives the
    // row a caption.
    row.initialize(&parent, e_bww(kind), QStringLiteral("<label>Row</label>") + three_options);
    QWidget *widget = control(row);
    QCOMPARE(row.is_enabled(), reports_enabled);

    row.hide_and_disable();
    QVERIFY(!row.caption->isEnabled());
    QVERIFY(row.caption->isHidden());
    QCOMPARE(widget->isEnabled(), !control_disabled);
    QCOMPARE(widget->isHidden(), true);
    // A check list still reports enabled here, because its widget was left alone and only its
    // cells were switched off.
    QCOMPARE(row.is_enabled(), reports_enabled && !control_disabled);
    if (kind == bww_check_list) {
        QCOMPARE(int(row.check_list->item(0, 1)->flags()), none);
        QCOMPARE(int(row.check_list->item(0, 0)->flags()), none);
    }
    if (kind == bww_entry_list)
        QCOMPARE(int(row.entry_list->item(0, 0)->flags()), none);

    row.show_and_enable();
    QVERIFY(row.caption->isEnabled());
    QVERIFY(!row.caption->isHidden());
    QVERIFY(widget->isEnabled());
    // show_and_enable() does not show a history table; its owner has to do that.
    QCOMPARE(widget->isHidden(), kind == bww_history_table);
    QCOMPARE(row.is_enabled(), reports_enabled);
    if (kind == bww_check_list)
        QCOMPARE(int(row.check_list->item(0, 1)->flags()), tick);
    // The cells come back editable and enabled but without Qt's other default flags, so they
    // differ a little from those of a newly built list.
    if (kind == bww_entry_list)
        QCOMPARE(int(row.entry_list->item(0, 0)->flags()),
                 int(Qt::ItemIsEditable | Qt::ItemIsEnabled));
}

void test_bw_widget::hide_by_level_data()
{
    QTest::addColumn<int>("row_level");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("hidden");
    // A row is hidden when its level is greater than the one asked for: 3 against 2 hides it,
    // while 2 and 0 against 2 stay.
    QTest::newRow("own level shows") << 2 << 2 << false;
    QTest::newRow("above the level hides") << 3 << 2 << true;
    QTest::newRow("below the level shows") << 0 << 2 << false;
}

void test_bw_widget::hide_by_level()
{
    QFETCH(int, row_level);
    QFETCH(int, level);
    QFETCH(bool, hidden);
    QWidget parent;
    bw_widget row;
    row.initialize(&parent, bww_line_edit,
                   QStringLiteral("<label>L</label><display_level>%1</display_level>").arg(row_level));
    // The level acts on caption and control together, so no caption is left standing without its
    // field.
    row.hide(level);
    QCOMPARE(row.caption->isHidden(), hidden);
    QCOMPARE(row.line_edit->isHidden(), hidden);
}

void test_bw_widget::copies_share_widgets_and_outlive_them()
{
    // Made with new, so that it can be deleted in the middle of the test and take its child
    // widgets with it.
    auto *parent = new QWidget;
    bw_widget row;
    row.initialize(parent, bww_line_edit, QStringLiteral("<label>L</label>"));
    // Copying a row copies its pointers and not its widgets, so a value set through the copy
    // appears in the first row too.
    QList<bw_widget> rows{row};
    rows.first().set(QStringLiteral("field"), QStringLiteral("shared"));
    QCOMPARE(row.line_edit->text(), QStringLiteral("shared"));

    delete parent;
    // The guarded pointers turn null in both copies when the widgets are deleted. The row does not
    // own its widgets; their parent does.
    QVERIFY(row.caption.isNull());
    QVERIFY(rows.first().line_edit.isNull());
    // The calls from here on must do nothing and not crash, since a row may be kept in a list for
    // longer than the page that showed it.
    row.set(QStringLiteral("field"), QStringLiteral("gone"));
    row.hide(true);
    row.disable(true);
    QVERIFY(!row.is_enabled());
}

BW_TEST_MAIN(test_bw_widget)
#include "test_bw_widget.moc"

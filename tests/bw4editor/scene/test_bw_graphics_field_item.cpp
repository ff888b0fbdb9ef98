/*
 * Checks the text entry field in its two forms: the layout item with its panel of marks and menus,
 * and the preview item with a line to type in. The fixture shows one object in both scenes from a
 * record that carries the answers, the field type and the marks for an empty or unmatched entry.
 * Tests then type into the preview line, refill the items or select the layout item to have its
 * marks area filled. Marks are stored as whole hundredths and shown as decimals, so 200 in the
 * record reads 2.0 in a box.
 */
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGraphicsScene>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include "bw_test_main.h"

#include "bw4editor/scene/bw_button_holder.h"
#include "bw4editor/scene/bw_graphics_field_item.h"
#include "bw4editor/scene/bw_object.h"
#include "bw4editor/widgets/bw_double_spin.h"
#include "bw4editor/widgets/bw_line_edit.h"
#include "scene_fixtures.h"

using namespace scene_fixtures;

namespace {
// Answers are written as text, then <q3m>, then the mark, with <b6w> between rows. The two marks
// at the end are fixed at -25 and -75, which the boxes show as -0.25 and -0.75.
QString field_record(const QString &marks_array, int field_type = 0, int width = 100)
{
    return object_record(8, 0, 0, width, 30)
           + QStringLiteral("<marks_array>%1</marks_array><field_type>%2</field_type>"
                            "<mark_if_not_selected>-25</mark_if_not_selected>"
                            "<mark_if_unmatched>-75</mark_if_unmatched>")
                 .arg(marks_array)
                 .arg(field_type);
}

struct field_fixture : shown_object
{
    // Both items come from the same record, so a test can compare what the layout and the preview
    // make of it.
    explicit field_fixture(const QString &record, const QString &settings = QString())
        : shown_object(record, settings)
    {
    }
    bw_graphics_field_item *edit() const { return object.edit_field_item; }
    bw_graphics_field_item *shown() const { return object.preview_field_item; }
};

// What the entry line keeps of a text typed one character at a time.
QString typed(QLineEdit *line, const QString &text)
{
    line->clear();
    // Each insert is validated alone, so a refused character drops out and the rest stays.
    // Inserting the whole text at once would lose all of it for one bad character.
    for (const QChar c : text)
        line->insert(QString(c));
    return line->text();
}
}  // namespace

class test_bw_graphics_field_item : public QObject
{
    Q_OBJECT

private slots:
    void field_types_restrict_typing_data();
    void field_types_restrict_typing();
    void field_type_menu_lists_the_types();
    void every_row_is_kept();
    void show_answer_by_row();
    void new_array_empties_the_entry_line();
    void starting_menu_widths_data();
    void starting_menu_widths();
    void area_ends_with_the_unmatched_row();
};

void test_bw_graphics_field_item::field_types_restrict_typing_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    // The types come in steps: 0 and 1 take anything, 2 and 3 refuse white space, 4 takes whole
    // numbers and 5 takes decimals.
    QTest::newRow("free text") << 0 << QStringLiteral("a b") << QStringLiteral("a b");
    QTest::newRow("free text, no error") << 1 << QStringLiteral(" x ") << QStringLiteral(" x ");
    QTest::newRow("no spaces refuses a space") << 2 << QStringLiteral("a b") << QStringLiteral("ab");
    // A tab counts as a space here, not only the blank itself.
    QTest::newRow("no spaces, no error") << 3 << QStringLiteral("x\ty") << QStringLiteral("xy");
    QTest::newRow("integer refuses a letter") << 4 << QStringLiteral("12a3") << QStringLiteral("123");
    // A lone minus is not yet a number, but it must be let through as a beginning or no negative
    // value could be typed.
    QTest::newRow("integer takes a sign") << 4 << QStringLiteral("-42") << QStringLiteral("-42");
    QTest::newRow("real takes decimals") << 5 << QStringLiteral("-3.25") << QStringLiteral("-3.25");
    // The exponent form is a valid real, so only the x is dropped; on the way, "1e" has to pass as
    // unfinished.
    QTest::newRow("real refuses a letter") << 5 << QStringLiteral("1e2x") << QStringLiteral("1e2");
    // A type outside 0 to 5 falls back to no restriction.
    QTest::newRow("unknown type restricts nothing") << 7 << QStringLiteral("a b!") << QStringLiteral("a b!");
}

void test_bw_graphics_field_item::field_types_restrict_typing()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    field_fixture f(field_record(QString(), type));
    QTEST(typed(f.shown()->entry_line, text), "kept");
    // A bare line shows that the restriction comes from restrict_entry alone and needs no item
    // around it.
    QLineEdit line;
    bw_graphics_field_item::restrict_entry(&line, type);
    QTEST(typed(&line, text), "kept");
}

void test_bw_graphics_field_item::field_type_menu_lists_the_types()
{
    // Only the first and last names are given, yet the menu still has to hold six entries so that
    // its index equals the field type.
    const QString settings = QStringLiteral(
        "<ob_graphic_field><field_type_free_text_flexible>F</field_type_free_text_flexible>"
        "<field_type_real>R</field_type_real></ob_graphic_field>");
    field_fixture f(field_record(QString(), 5), settings);
    QComboBox *menu = f.edit()->field_type_menu;
    QCOMPARE(menu->count(), 6);
    QCOMPARE(menu->itemText(0), QStringLiteral("F"));
    QCOMPARE(menu->itemText(5), QStringLiteral("R"));
    QCOMPARE(menu->currentIndex(), 5);
    QCOMPARE(f.shown()->entry_line->maxLength(), 100);
    // The real type accepts digits, so it is the length limit of 100 that stops the 101st one.
    QCOMPARE(typed(f.shown()->entry_line, QString(101, QLatin1Char('7'))).size(), 100);
}

void test_bw_graphics_field_item::every_row_is_kept()
{
    // The second answer is a single space. It must survive as a row of its own, since dropping it
    // would shift the marks of the rows after it.
    field_fixture f(field_record(QStringLiteral("Oslo<q3m>200<b6w> <q3m>-50")));
    // The lists are always filled up to 100 rows; those past the record's answers hold an empty
    // text and a mark of 0.
    QCOMPARE(f.shown()->answers.size(), 100);
    QCOMPARE(f.shown()->marks.size(), 100);
    QCOMPARE(f.shown()->answers.at(0), QStringLiteral("Oslo"));
    QCOMPARE(f.shown()->answers.at(1), QStringLiteral(" "));
    QCOMPARE(f.shown()->marks.at(1), -50);
    QCOMPARE(f.shown()->answers.at(2), QString());
    QCOMPARE(f.shown()->marks.at(99), 0);
    f.edit()->set_selected(true, true);
    QCOMPARE(f.edit()->mark_boxes.at(0)->value(), 2.0);
    QCOMPARE(f.edit()->answer_lines.at(1)->text(), QStringLiteral(" "));
}

void test_bw_graphics_field_item::show_answer_by_row()
{
    field_fixture f(field_record(QStringLiteral("Oslo<q3m>200<b6w>Bergen<q3m>100")));
    QLineEdit *line = f.shown()->entry_line;
    f.shown()->show_answer(1);
    QCOMPARE(line->text(), QStringLiteral("Bergen"));
    // Rows run from 0 to 99, so 100 is past the end and leaves the line as it was, whereas -1
    // stands for no answer and clears it.
    f.shown()->show_answer(100);
    QCOMPARE(line->text(), QStringLiteral("Bergen"));
    f.shown()->show_answer(-1);
    QCOMPARE(line->text(), QString());
    // The layout item has no entry line, so the call has to cope with a null one.
    f.edit()->show_answer(0);
    QVERIFY(!f.edit()->entry_line);
}

void test_bw_graphics_field_item::new_array_empties_the_entry_line()
{
    field_fixture f(field_record(QStringLiteral("Oslo")));
    f.shown()->entry_line->setText(QStringLiteral("typed"));
    // Text typed against the old answers must not remain once the answers change.
    f.shown()->populate_field(QStringLiteral("Bergen"));
    QCOMPARE(f.shown()->entry_line->text(), QString());
    QCOMPARE(f.shown()->answers.at(0), QStringLiteral("Bergen"));
}

void test_bw_graphics_field_item::starting_menu_widths_data()
{
    QTest::addColumn<bool>("advanced");
    QTest::addColumn<int>("results");
    QTest::addColumn<int>("types");
    QTest::newRow("advanced") << true << 180 << 160;
    QTest::newRow("plain") << false << 120 << 100;
}

void test_bw_graphics_field_item::starting_menu_widths()
{
    QFETCH(bool, advanced);
    // The owner gets no scenes and the items are built directly, so the widths are those set by
    // the constructor, before a selection can alter them.
    bw_object owner(nullptr, object_id(1), object_record(8), QString(), nullptr, nullptr, false);
    const QString settings = advanced ? QStringLiteral("<show_advanced_controls>1</show_advanced_controls>")
                                      : QString();
    bw_graphics_field_item item(&owner, object_id(1), field_record(QString()), s_style(), 0,
                                settings, true, false);
    QTEST(item.results_text_menu->width(), "results");
    QTEST(item.field_type_menu->width(), "types");
    QCOMPARE(item.width(), 100);
    // A stored width of 40 is raised to the least width of 60, while the 100 above is kept.
    bw_graphics_field_item narrow(&owner, object_id(1), field_record(QString(), 0, 40), s_style(),
                                  0, settings, true, false);
    QCOMPARE(narrow.width(), 60);
}

void test_bw_graphics_field_item::area_ends_with_the_unmatched_row()
{
    field_fixture f(field_record(QString()));
    f.edit()->set_selected(true, true);
    QVERIFY(f.edit()->mark_if_not_selected_box);
    QVERIFY(f.edit()->mark_if_unmatched_box);
    QCOMPARE(f.edit()->mark_if_not_selected_box->value(), -0.25);
    QCOMPARE(f.edit()->mark_if_unmatched_box->value(), -0.75);
    auto *grid = qobject_cast<QGridLayout *>(f.edit()->marks_frame->layout());
    QVERIFY(grid);
    int row = -1;
    // The row and column spans are not needed, so both go into one variable.
    int column = -1;
    int span = 0;
    grid->getItemPosition(grid->indexOf(f.edit()->mark_if_not_selected_box), &row, &column, &span, &span);
    // Rows count from 0: the mark for no entry stands in row 3, the one for an unmatched entry in
    // row 4, and five rows in all means nothing follows it.
    QCOMPARE(row, 3);
    grid->getItemPosition(grid->indexOf(f.edit()->mark_if_unmatched_box), &row, &column, &span, &span);
    QCOMPARE(row, 4);
    QCOMPARE(column, 1);
    QCOMPARE(grid->rowCount(), 5);
}

BW_TEST_MAIN(test_bw_graphics_field_item)
#include "test_bw_graphics_field_item.moc"

#include <QSignalSpy>
#include <QStandardItemModel>
#include "bw_test_main.h"

#include "bw4editor/widgets/bw_table_view.h"
#include "bw_test_rows.h"

// The record table's row buttons: painted in their column, acting through
// the view's own mouse and key events.
class test_bw_table_view : public QObject
{
    Q_OBJECT

private slots:
    void a_row_button_acts_on_a_click_only_data();
    void a_row_button_acts_on_a_click_only();
    void a_row_button_acts_on_its_keys_data();
    void a_row_button_acts_on_its_keys();
};

namespace {
// Rows 0 to 4 of three columns; the last column's cells of even rows enabled.
struct s_table
{
    QWidget window;
    QStandardItemModel model{5, 3};
    bw_table_view *table = nullptr;

    s_table()
    {
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 3; ++column) {
                auto *item = new QStandardItem(QStringLiteral("%1/%2").arg(row).arg(column));
                item->setFlags(column < 2 || row % 2 == 0 ? Qt::ItemIsEnabled : Qt::NoItemFlags);
                model.setItem(row, column, item);
            }
        table = new bw_table_view(&model, &window, tt_none, QString());
        table->setColumnHidden(0, false);
        table->set_button_column(2);
        window.resize(400, 300);
        table->resize(400, 300);
        window.show();
    }

    QPoint centre(int row, int column) const { return table->visualRect(model.index(row, column)).center(); }
};
}  // namespace

void test_bw_table_view::a_row_button_acts_on_a_click_only_data()
{
    QTest::addColumn<int>("pressed_row");
    QTest::addColumn<int>("pressed_column");
    QTest::addColumn<int>("released_row");
    QTest::addColumn<int>("released_column");
    QTest::addColumn<bool>("twice");    // a double click
    QTest::addColumn<int>("acted");     // the row the button acted for, or -1
    QTest::addColumn<int>("clicked");   // cell_clicked_signal's
    QTest::newRow("a button") << 2 << 2 << 2 << 2 << false << 2 << 0;
    QTest::newRow("a button, double-clicked: once") << 4 << 2 << 4 << 2 << true << 4 << 0;
    QTest::newRow("pressed on one, let go on another") << 0 << 2 << 2 << 2 << false << -1 << 0;
    QTest::newRow("let go off the button") << 0 << 2 << 0 << 1 << false << -1 << 0;
    QTest::newRow("a row without a button: a cell's click") << 1 << 2 << 1 << 2 << false << -1 << 1;
    QTest::newRow("another column: a cell's click") << 2 << 1 << 2 << 1 << false << -1 << 1;
}

// Pressed and let go on the same button is one act for its row, never a
// cell's click as well; anything else is no act.
void test_bw_table_view::a_row_button_acts_on_a_click_only()
{
    QFETCH(int, pressed_row);
    QFETCH(int, pressed_column);
    QFETCH(int, released_row);
    QFETCH(int, released_column);
    QFETCH(bool, twice);
    QFETCH(int, acted);
    QFETCH(int, clicked);
    s_table t;
    QVERIFY(QTest::qWaitForWindowExposed(&t.window, bw_test::wait_ms));
    QCOMPARE(t.table->has_row_button(pressed_row), pressed_row % 2 == 0);
    QSignalSpy acts(t.table, &bw_table_view::row_button_signal);
    QSignalSpy clicks(t.table, &bw_table_view::cell_clicked_signal);
    QWidget *viewport = t.table->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, t.centre(pressed_row, pressed_column));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, t.centre(released_row, released_column));
    if (twice) {
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, t.centre(released_row, released_column));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, t.centre(released_row, released_column));
    }
    QCOMPARE(acts.count(), acted < 0 ? 0 : 1);
    if (acted >= 0)
        QCOMPARE(acts.at(0).at(0).toInt(), acted);
    QCOMPARE(clicks.count(), clicked);
    // Painted, not made: the rows hold no widget.
    QVERIFY(viewport->findChildren<QWidget *>().isEmpty());
}

void test_bw_table_view::a_row_button_acts_on_its_keys_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("acts");
    QTest::newRow("Space") << 2 << 2 << int(Qt::Key_Space) << true;
    QTest::newRow("Return") << 4 << 2 << int(Qt::Key_Return) << true;
    QTest::newRow("Enter") << 0 << 2 << int(Qt::Key_Enter) << true;
    QTest::newRow("a letter") << 2 << 2 << int(Qt::Key_A) << false;
    QTest::newRow("Space on another column") << 2 << 1 << int(Qt::Key_Space) << false;
}

// The keys move onto a button as onto any cell of the table; there Space,
// Return or Enter act for its row.
void test_bw_table_view::a_row_button_acts_on_its_keys()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, key);
    QFETCH(bool, acts);
    s_table t;
    QVERIFY(QTest::qWaitForWindowExposed(&t.window, bw_test::wait_ms));
    t.table->setFocus(Qt::TabFocusReason);
    t.table->setCurrentCell(row, 0);
    for (int step = 0; step < column; ++step)
        QTest::keyClick(t.table, Qt::Key_Right);
    QCOMPARE(t.table->currentIndex(), t.model.index(row, column));
    QSignalSpy acted(t.table, &bw_table_view::row_button_signal);
    QTest::keyClick(t.table, Qt::Key(key));
    QCOMPARE(acted.count(), acts ? 1 : 0);
    if (acts)
        QCOMPARE(acted.at(0).at(0).toInt(), row);
}

BW_TEST_MAIN(test_bw_table_view)
#include "test_bw_table_view.moc"

#ifndef BW_TEST_ROWS_H
#define BW_TEST_ROWS_H

#include <QAbstractItemView>
#include <QTest>

namespace bw_test {

// A row's button in a record table clicked as the user clicks it: the row
// scrolled into sight, pressed and let go on its cell. False where the row
// has no button there (the cell is not enabled) or no cell at all.
inline bool click_row_button(QAbstractItemView *table, int row, int column)
{
    if (!table || !table->model())
        return false;
    const QModelIndex cell = table->model()->index(row, column);
    if (!cell.isValid() || !(cell.flags() & Qt::ItemIsEnabled))
        return false;
    table->scrollTo(cell);
    const QRect place = table->visualRect(cell);
    if (place.isEmpty())
        return false;
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
    return true;
}

}  // namespace bw_test

#endif

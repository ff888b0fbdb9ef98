/*
 * Carries refused texts over a refresh by object lifetime: the constructor copies them out of the
 * area's fields and the destructor writes them back. It must therefore be built before the page
 * shows anything afresh and destroyed afterwards. Line and text boxes are kept with cursor and
 * anchor, while tables and trees are searched for refused cells, held by persistent indexes that
 * follow their rows. put_back() marks a field refused again only where a kept text really stands
 * in it.
 */
#include "bw4editor/pages/bw_refusals_kept.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextEdit>

#include "bw4editor/widgets/bw_refusal.h"

namespace {

// What the user typed into a cell is its shown text.
QString cell_text(const QModelIndex &index)
{
    return index.data(Qt::DisplayRole).toString();
}

bool typed_into(const QModelIndex &index)
{
    return index.isValid() && (index.flags() & Qt::ItemIsEditable);
}

// The row's first cell names the row, unless the cell is that first cell.
QString row_key(const QModelIndex &index)
{
    // The first cell's own text is the refused one and may differ after a refill, so it cannot
    // serve as its own key; an empty key compares equal on both sides.
    return index.column() == 0 ? QString() : cell_text(index.siblingAtColumn(0));
}

// The cells under the parent that may be typed into and hold a refused text,
// a tree's branches included.
template <class C>
void collect_cells(const QAbstractItemModel *model, const QModelIndex &parent, C &cells)
{
    const int rows = model->rowCount(parent);
    const int columns = model->columnCount(parent);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const QModelIndex index = model->index(row, column, parent);
            if (typed_into(index) && bw_refusal::holds_angle_bracket(cell_text(index)))
                cells.append({QPersistentModelIndex(index), cell_text(index), row_key(index)});
        }
        // A tree hangs a row's children on its first column, so the descent starts there, once per
        // row.
        const QModelIndex first = model->index(row, 0, parent);
        if (model->hasChildren(first))
            collect_cells(model, first, cells);
    }
}

// The text with its cursor and selection again; the field's own signals are
// held back, so nothing takes it for a new edit.
template <class E>
void put_back_text(E *edit, const QString &text, int cursor, int anchor)
{
    if (edit->toPlainText() == text)
        return;
    const QSignalBlocker quiet(edit);
    edit->setPlainText(text);
    QTextCursor at = edit->textCursor();
    // The anchor goes first and the cursor then moves with KeepAnchor, which rebuilds the
    // selection in its direction: anchor 5 and cursor 2 select characters 2 to 4 with the cursor
    // in front.
    at.setPosition(qBound(0, anchor, int(text.size())));
    at.setPosition(qBound(0, cursor, int(text.size())), QTextCursor::KeepAnchor);
    edit->setTextCursor(at);
}

}  // namespace

bw_refusals_kept::bw_refusals_kept(const QWidget *area)
{
    for (QWidget *field : bw_refusal::refused_fields(area)) {
        s_field taken;
        taken.field = field;
        taken.note = bw_refusal::note(field)->text();
        if (auto *line = qobject_cast<QLineEdit *>(field)) {
            taken.text = line->text();
            taken.cursor = line->cursorPosition();
            taken.anchor = taken.cursor;
            // The anchor is worked out as the other end of the selection: with 2 to 5 selected and
            // the cursor at 2, it is 5.
            if (line->hasSelectedText())
                taken.anchor = taken.cursor == line->selectionStart() ? line->selectionEnd() : line->selectionStart();
        } else if (auto *rich = qobject_cast<QTextEdit *>(field)) {
            taken.text = rich->toPlainText();
            taken.cursor = rich->textCursor().position();
            taken.anchor = rich->textCursor().anchor();
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(field)) {
            taken.text = plain->toPlainText();
            taken.cursor = plain->textCursor().position();
            taken.anchor = plain->textCursor().anchor();
        } else if (auto *view = qobject_cast<QAbstractItemView *>(field); view && view->model()) {
            collect_cells(view->model(), view->rootIndex(), taken.cells);
        }
        kept.append(taken);
    }
}

bw_refusals_kept::~bw_refusals_kept()
{
    for (const s_field &field : std::as_const(kept))
        put_back(field);
}

void bw_refusals_kept::put_back(const s_field &kept_field)
{
    QWidget *field = kept_field.field;
    if (!field || !field->isEnabled())
        return;
    bool stands = false;
    if (auto *line = qobject_cast<QLineEdit *>(field)) {
        if (line->text() != kept_field.text) {
            const QSignalBlocker quiet(line);
            line->setText(kept_field.text);
            // The length is negative when the anchor lies after the cursor: anchor 5 and cursor 2
            // give -3, which selects backwards. Without a selection it is 0 and just places the
            // cursor.
            line->setSelection(kept_field.anchor, kept_field.cursor - kept_field.anchor);
        }
        stands = true;
    } else if (auto *rich = qobject_cast<QTextEdit *>(field)) {
        put_back_text(rich, kept_field.text, kept_field.cursor, kept_field.anchor);
        stands = true;
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(field)) {
        put_back_text(plain, kept_field.text, kept_field.cursor, kept_field.anchor);
        stands = true;
    } else if (auto *view = qobject_cast<QAbstractItemView *>(field)) {
        for (const s_cell &cell : kept_field.cells) {
            // Invalid once the model has removed the row, which typed_into() then turns down.
            const QModelIndex index = cell.index;
            // A row gone, closed, or filled with another record keeps what the notice gave it.
            if (!typed_into(index) || row_key(index) != cell.row_key)
                continue;
            if (cell_text(index) != cell.text) {
                const QSignalBlocker quiet(view);
                view->model()->setData(index, cell.text, Qt::EditRole);
            }
            // The model may turn the text down, so the cell is read again; one cell holding its
            // text is enough to mark the whole view.
            stands = stands || cell_text(index) == cell.text;
        }
    }
    if (stands)
        bw_refusal::refuse(field, true, kept_field.note);
}

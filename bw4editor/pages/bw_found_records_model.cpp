/*
 * Serves a page's found records to a view from rows that hold a place, flags, a tick and an index
 * into own_cells. A cell's text is looked for in the row's own cells first and then asked of the
 * source by the row's place. A user's edit enters through setData, which tells the page by
 * cell_changed_signal while rows are held; the page's own setters do not send that signal. As each
 * row carries its index along, sorting and moving rows leave own_cells untouched, and set_rows is
 * what empties it.
 */
#include "bw4editor/pages/bw_found_records_model.h"

#include <algorithm>

#include "bw4editor/pages/bw_page_conflicts.h"
#include "bw4editor/widgets/bw_plain_tip.h"
#include "bw4editor/widgets/bw_table_rules.h"

namespace {

// What an open cell allows: an item table's cell's own flags.
constexpr Qt::ItemFlags typed_flags = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled
                                      | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;

// One bit for each column, so a column must lie in 0 to 31: columns 1 and 3 make 2 | 8 = 10.
quint32 bits(std::initializer_list<int> columns)
{
    quint32 made = 0;
    for (int column : columns)
        made |= 1u << column;
    return made;
}

}  // namespace

// Leaves the brush and the tip as they were handed in; data() hands in empty ones, so the cell has
// neither.
void bw_found_records_source::found_look(int, int, QBrush &, QString &) const {}

// The headers fix the number of columns, and the last of them is the details column that data()
// and flags() treat apart.
bw_found_records_model::bw_found_records_model(const bw_found_records_source *records, const QStringList &headers,
                                               QObject *parent)
    : QAbstractTableModel(parent), source(records), header_texts(headers)
{
}

void bw_found_records_model::set_centred(std::initializer_list<int> columns)
{
    centred = bits(columns);
}

void bw_found_records_model::set_rows(QList<s_found_row> rows)
{
    beginResetModel();
    found = std::move(rows);
    own_cells.clear();
    // own_cells has just been emptied, so an index brought in with a row would point at nothing
    // or, later, at another row's cells.
    for (s_found_row &row : found)
        row.own = -1;
    endResetModel();
}

// A row not open keeps both masks at 0, so flags() closes all its columns but the details one,
// which goes by the record's id.
s_found_row bw_found_records_model::row_at(int position, bool open, std::initializer_list<int> typed,
                                           std::initializer_list<int> chosen)
{
    s_found_row row;
    row.position = position;
    if (open) {
        row.typed = bits(typed);
        row.chosen = bits(chosen);
    }
    return row;
}

int bw_found_records_model::position(int row) const
{
    return row >= 0 && row < found.size() ? found.at(row).position : -1;
}

// The row must be in range: callers check it first. Null means that the cell shows its record as
// kept.
const s_found_cell *bw_found_records_model::cell(int row, int column) const
{
    const int own = found.at(row).own;
    if (own < 0)
        return nullptr;
    for (const s_found_cell &entry : own_cells[size_t(own)])
        if (entry.column == column)
            return &entry;
    return nullptr;
}

// A row gets its list at its first own cell and keeps that index until set_rows, wherever the row
// moves. The reference holds only until another cell is added, so it is to be used at once.
s_found_cell &bw_found_records_model::own_cell(int row, int column)
{
    s_found_row &entry = found[row];
    if (entry.own < 0) {
        entry.own = int(own_cells.size());
        own_cells.emplace_back();
    }
    QList<s_found_cell> &cells = own_cells[size_t(entry.own)];
    for (s_found_cell &one : cells)
        if (one.column == column)
            return one;
    s_found_cell made;
    made.column = column;
    cells.append(made);
    return cells.last();
}

// Only the entry goes. The row's list stays, perhaps empty, and the row's index to it remains good
// for the next own cell.
void bw_found_records_model::drop_if_plain(int row, int column)
{
    const int own = found.at(row).own;
    if (own < 0)
        return;
    own_cells[size_t(own)].removeIf([column](const s_found_cell &one) {
        return one.column == column && !one.has_text && !one.has_look && one.note.isEmpty();
    });
}

void bw_found_records_model::changed(int row, int column)
{
    emit dataChanged(index(row, column), index(row, column));
}

QString bw_found_records_model::text(int row, int column) const
{
    if (row < 0 || row >= found.size() || column == col_tick)
        return QString();
    // An own entry may hold just a look or a note; has_text tells that apart from an own text that
    // is empty on purpose.
    if (const s_found_cell *own = cell(row, column); own && own->has_text)
        return own->text;
    return source ? source->found_text(found.at(row).position, column) : QString();
}

Qt::CheckState bw_found_records_model::tick(int row) const
{
    return row >= 0 && row < found.size() ? found.at(row).tick : Qt::Unchecked;
}

QString bw_found_records_model::note(int row, int column) const
{
    if (row < 0 || row >= found.size())
        return QString();
    const s_found_cell *own = cell(row, column);
    return own ? own->note : QString();
}

// Keeps an own text only where it differs from the record's. With "12" in the record and "15" as
// own text, "15" again returns false, while "12" drops the own text and returns true. The caller
// checks the row and sends the signal.
bool bw_found_records_model::put_text(int row, int column, const QString &text)
{
    const s_found_cell *own = cell(row, column);
    const bool has_text = own && own->has_text;
    if (has_text && own->text == text)
        return false;
    const QString kept = source ? source->found_text(found.at(row).position, column) : QString();
    if (text != kept) {
        s_found_cell &made = own_cell(row, column);
        made.has_text = true;
        made.text = text;
        return true;
    }
    if (!has_text)
        return false;
    s_found_cell &made = own_cell(row, column);
    made.has_text = false;
    made.text.clear();
    drop_if_plain(row, column);
    return true;
}

void bw_found_records_model::set_text(int row, int column, const QString &text)
{
    if (row >= 0 && row < found.size() && column != col_tick && put_text(row, column, text))
        changed(row, column);
}

// From here the cell no longer asks the source for its look, even if the brush and tip given are
// empty; that lasts until the next set_rows.
void bw_found_records_model::set_look(int row, int column, const QBrush &background, const QString &tip)
{
    if (row < 0 || row >= found.size())
        return;
    s_found_cell &made = own_cell(row, column);
    made.has_look = true;
    made.background = background;
    made.tip = tip;
    changed(row, column);
}

void bw_found_records_model::set_note(int row, int column, const QString &note)
{
    // The comparison also stops an empty note on a cell that has none, so no entry is made just to
    // be dropped.
    if (row < 0 || row >= found.size() || this->note(row, column) == note)
        return;
    own_cell(row, column).note = note;
    drop_if_plain(row, column);
    changed(row, column);
}

// Touches only the columns named: typed bits 1110 closed for columns 1 and 3 (1010) leave 0100.
// The whole row is announced, since views learn of changed flags through dataChanged.
void bw_found_records_model::set_open(int row, bool open, std::initializer_list<int> typed,
                                      std::initializer_list<int> chosen)
{
    if (row < 0 || row >= found.size())
        return;
    s_found_row &entry = found[row];
    const quint32 typed_bits = bits(typed), chosen_bits = bits(chosen);
    const quint32 was_typed = entry.typed, was_chosen = entry.chosen;
    entry.typed = open ? entry.typed | typed_bits : entry.typed & ~typed_bits;
    entry.chosen = open ? entry.chosen | chosen_bits : entry.chosen & ~chosen_bits;
    if (entry.typed != was_typed || entry.chosen != was_chosen)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

QStringList bw_found_records_model::texts(int row) const
{
    QStringList shown;
    for (int column = 0; row >= 0 && row < found.size() && column < columnCount(); ++column)
        shown << text(row, column);
    return shown;
}

// `before` is what texts() gave before the record changed. A list of another length, such as the
// empty one for no row, is ignored. A cell whose own text covers the record's reads the same as
// before and is not redrawn.
void bw_found_records_model::refresh(int row, const QStringList &before)
{
    if (row < 0 || row >= found.size() || before.size() != columnCount())
        return;
    for (int column = 0; column < columnCount(); ++column)
        if (text(row, column) != before.at(column))
            changed(row, column);
}

void bw_found_records_model::redraw_row(int row)
{
    if (row >= 0 && row < found.size() && columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void bw_found_records_model::set_ticks(Qt::CheckState state)
{
    // A row whose tick column is not open to typing keeps its tick. One signal then spans the
    // whole column instead of one for each row.
    for (s_found_row &entry : found)
        if (entry.typed & (1u << col_tick))
            entry.tick = state;
    if (!found.isEmpty())
        emit dataChanged(index(0, col_tick), index(int(found.size()) - 1, col_tick), {Qt::CheckStateRole});
}

void bw_found_records_model::remove_position(int at)
{
    // From the last row up, so that a removal does not shift the rows still to be looked at.
    for (int row = int(found.size()) - 1; row >= 0; --row) {
        if (found.at(row).position != at)
            continue;
        beginRemoveRows(QModelIndex(), row, row);
        found.removeAt(row);
        endRemoveRows();
    }
    // Keeps places in step with the page's shortened list, by the same rule as
    // bw_found_order::removed: with 3 gone, 5 becomes 4 and 2 stays.
    for (s_found_row &entry : found)
        if (entry.position > at)
            --entry.position;
}

// A count and not a flag, so that a call inside another does not release the rows early. It stops
// place_row, not sort.
void bw_found_records_model::without_moving_rows(const std::function<void()> &change)
{
    ++held;
    change();
    --held;
}

// Takes the other rows to be in this order already, as the binary search relies on it.
void bw_found_records_model::place_row(int row, int column, Qt::SortOrder order)
{
    const int rows = int(found.size());
    if (held > 0 || row < 0 || row >= rows || column < 0 || column >= columnCount())
        return;
    // The first of the other rows that does not go before it, as a sorted
    // table inserts; among rows alike it stays where it was.
    const QString mine = text(row, column);
    // Numbers the other rows without a gap: for row 2, other 1 is row 1 and other 2 is row 3.
    const auto other = [row](int at) { return at < row ? at : at + 1; };
    const auto goes_before = [&](const QString &text) {
        const int compared = bw_table_rules::compare_texts(text, mine);
        return order == Qt::AscendingOrder ? compared < 0 : compared > 0;
    };
    // low ends as the count of other rows that go before this one, which is its new row. With B,
    // C, E and row 0 now reading D, the others are C and E, and low ends at 1.
    int low = 0, high = rows - 1;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (goes_before(text(other(middle), column)))
            low = middle + 1;
        else
            high = middle;
    }
    int new_row = low;
    // The search stops at the first of the rows alike, which would carry the row up past its
    // equals. If the row just above is alike, all from new_row down to it are, so the row stays.
    if (new_row < row && bw_table_rules::compare_texts(text(row - 1, column), mine) == 0)
        new_row = row;
    if (new_row == row)
        return;
    // Qt wants the destination counted before the row is taken out, so a move down names one row
    // further: 0 to 1 passes 2. QList::move takes the final place itself.
    beginMoveRows(QModelIndex(), row, row, QModelIndex(), new_row > row ? new_row + 1 : new_row);
    found.move(row, new_row);
    endMoveRows();
}

int bw_found_records_model::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(found.size());
}

int bw_found_records_model::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(header_texts.size());
}

QVariant bw_found_records_model::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= found.size())
        return QVariant();
    const int row = index.row(), column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        // A cell of no text holds none, as an empty item's.
        const QString shown = text(row, column);
        return shown.isEmpty() ? QVariant() : QVariant(shown);
    }
    case Qt::CheckStateRole:
        return column == col_tick ? QVariant(int(found.at(row).tick)) : QVariant();
    case Qt::AccessibleTextRole:
        // The details button is named as its column is.
        return column == int(header_texts.size()) - 1 && !bwid(row).isEmpty() ? QVariant(header_texts.at(column))
                                                                                : QVariant();
    case Qt::TextAlignmentRole:
        return centred & (1u << column) ? QVariant(int(Qt::AlignCenter)) : QVariant();
    case Qt::BackgroundRole:
    case Qt::ToolTipRole: {
        // A conflict's mark stands over the cell's own look.
        const s_found_cell *own = cell(row, column);
        if (own && !own->note.isEmpty())
            return role == Qt::BackgroundRole ? QVariant(QBrush(bw_page_conflicts::mark_colour()))
                                              : QVariant(bw_plain_tip::of(own->note));
        QBrush background;
        QString tip;
        if (own && own->has_look) {
            background = own->background;
            tip = own->tip;
        } else if (source) {
            source->found_look(found.at(row).position, column, background, tip);
        }
        if (role == Qt::BackgroundRole)
            return background.style() == Qt::NoBrush ? QVariant() : QVariant(background);
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    default:
        return QVariant();
    }
}

QVariant bw_found_records_model::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < header_texts.size())
        return header_texts.at(section);
    if (orientation == Qt::Horizontal && role == Qt::ToolTipRole && header_tips.contains(section))
        return header_tips.value(section);
    // Row headings end here too, and Qt's default numbers them from 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags bw_found_records_model::flags(const QModelIndex &index) const
{
    // The masks have no bit for column 32 and beyond, and a shift that wide is undefined.
    if (!index.isValid() || index.row() >= found.size() || index.column() >= 32)
        return Qt::NoItemFlags;
    const s_found_row &entry = found.at(index.row());
    // The details button of a row that shows a record: enabled, so the keys reach it.
    if (index.column() == int(header_texts.size()) - 1)
        return bwid(index.row()).isEmpty() ? Qt::NoItemFlags : Qt::ItemIsEnabled;
    const quint32 bit = 1u << index.column();
    if (entry.typed & bit)
        return typed_flags;
    // Enabled alone lets a click reach the cell but opens no editor in the view and does not
    // select it.
    return entry.chosen & bit ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

bool bw_found_records_model::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= found.size())
        return false;
    const int row = index.row(), column = index.column();
    if (column == col_tick && role == Qt::CheckStateRole) {
        const auto state = Qt::CheckState(value.toInt());
        // An unchanged value is accepted without any signal, so the page is not told of an edit
        // that changed nothing.
        if (found.at(row).tick == state)
            return true;
        found[row].tick = state;
    } else if (column != col_tick && column != col_id && (role == Qt::EditRole || role == Qt::DisplayRole)) {
        // What an editor opened before the rights closed the cell hands over
        // still reaches the page, whose gate answers it.
        if (!put_text(row, column, value.toString()))
            return true;
    } else {
        return false;
    }
    // The views are told first, then the page, whose handler may itself change this cell again.
    emit dataChanged(index, index);
    // The page's answer to it leaves every row where it is.
    without_moving_rows([&] { emit cell_changed_signal(row, column); });
    return true;
}

void bw_found_records_model::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columnCount() || found.size() < 2)
        return;
    // Each text is read once, not at every comparison. The views handed to sorted_rows point into
    // this vector, so it must outlive that call.
    std::vector<QString> texts;
    texts.reserve(size_t(found.size()));
    for (int row = 0; row < found.size(); ++row)
        texts.push_back(text(row, column));
    const std::vector<int> order_of =
        bw_table_rules::sorted_rows(std::vector<QStringView>(texts.cbegin(), texts.cend()), order);
    // order_of holds old rows by new place, so ascending numbers mean that no row moves and the
    // layout signals are spared.
    if (!std::is_sorted(order_of.cbegin(), order_of.cend()))
        reorder(order_of);
}

// order_of must name every row once. Views save their selection and current cell as persistent
// indexes on layoutAboutToBeChanged, so that signal has to go out before the rows change.
void bw_found_records_model::reorder(const std::vector<int> &order_of)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QList<s_found_row> sorted;
    sorted.reserve(found.size());
    // The inverse of order_of, from old row to new: {2, 0, 1} gives {1, 2, 0}.
    std::vector<int> new_row(order_of.size(), -1);
    for (size_t at = 0; at < order_of.size(); ++at) {
        sorted.append(found.at(order_of[at]));
        new_row[size_t(order_of[at])] = int(at);
    }
    found = std::move(sorted);
    // These still carry the old rows, although found is already in the new order;
    // changePersistentIndexList moves them, and has to do so before layoutChanged lets the views
    // read them back.
    const QModelIndexList held_cells = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(held_cells.size());
    for (const QModelIndex &one : held_cells)
        moved << index(new_row[size_t(one.row())], one.column());
    changePersistentIndexList(held_cells, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

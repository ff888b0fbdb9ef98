/*
 * Serves a table of found users: a row holds a position in a user list and reads its texts from
 * there. Where a cell shows something else, the row holds a place in shared_texts, and text
 * chooses between the two. The list and the titles are pointers taken by set_list, so both must
 * outlive their use here. set_list drops the rows, so set_rows comes after it; hold_texts comes
 * before a change of the list that the cells are not to follow. Edits from the view arrive in
 * setData, which tells of them by cell_changed_signal.
 */
#include "bw4editor/pages/users/bw_users_found_model.h"

#include <QBrush>

#include <algorithm>
#include <utility>
#include <vector>

#include "bw4editor/pages/bw_page_conflicts.h"
#include "bw4editor/widgets/bw_plain_tip.h"
#include "bw4editor/widgets/bw_table_rules.h"

namespace {
// The same mask for every row, whatever its password; nothing is read from the list for it.
const QString password_shown = QStringLiteral("****");

bool centred(int column)
{
    return column == bw_users_found_model::tick_column || column == bw_users_found_model::type_column || column == 8;
}
}  // namespace

bw_users_found_model::bw_users_found_model(QObject *parent) : QAbstractTableModel(parent) {}

void bw_users_found_model::titles_changed()
{
    // Titles are looked up at each read, so a redraw of the column is enough; a type cell whose
    // text is held in shared_texts keeps that text.
    if (!found.isEmpty())
        emit dataChanged(index(0, type_column), index(int(found.size()) - 1, type_column), {Qt::DisplayRole});
}

void bw_users_found_model::set_list(const bw_user_list *list, const QList<QString> *type_titles)
{
    beginResetModel();
    users = list;
    titles = type_titles;
    // The rows' positions belong to the list before, and would point at other users in the new
    // one.
    found.clear();
    endResetModel();
}

void bw_users_found_model::set_rows(QList<s_found_user_row> rows)
{
    beginResetModel();
    found = std::move(rows);
    // Places in the old store mean nothing to the new rows, so these should come with -1 in shown
    // and note; a place of 0 or more would pick up whatever text is added there later.
    shared_texts.clear();
    endResetModel();
}

void bw_users_found_model::set_headers(const QStringList &headers)
{
    header_texts = headers;
    emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
}

// The place of a column's text in a row's shown array, or -1 for a column without text: column 0
// gives 0, column 2 gives 1, column 3 gives 2. Column 1 is passed over.
int bw_users_found_model::text_cell(int column)
{
    return column == 0 ? 0 : column >= 2 && column <= type_column ? column - 1 : -1;
}

bool bw_users_found_model::has_cell(int row, int column) const
{
    // A row that is not typed has no type cell at all: no text, no flags, and no place among the
    // sorted rows of that column.
    return row >= 0 && row < found.size() && (column != type_column || found.at(row).typed);
}

QString bw_users_found_model::shared(int place) const
{
    // A place of -1 reads as an empty text, which is how a cell without a note answers in mark_of.
    return place >= 0 && place < shared_texts.size() ? shared_texts.at(place) : QString();
}

int bw_users_found_model::shared_place(const QString &text)
{
    // A text many rows show (a global edit's, a note) is kept once.
    if (const qsizetype known = shared_texts.lastIndexOf(text); known >= 0)
        return int(known);
    // Texts are added at the end and none is taken out singly, so a place given out holds until
    // set_rows empties the store.
    shared_texts.append(text);
    return int(shared_texts.size()) - 1;
}

QString bw_users_found_model::listed_text(const s_found_user_row &entry, int column) const
{
    if (column == password_column)
        return password_shown;
    if (!users || entry.position < 0 || entry.position >= users->size())
        return QString();
    using u = bw_user_list;
    switch (column) {
    case 0: return users->text(entry.position, u::uf_bwid);
    case 2: return users->text(entry.position, u::uf_first_name);
    case 3: return users->text(entry.position, u::uf_last_name);
    case 4: return users->text(entry.position, u::uf_username);
    case type_column: {
        const int type = users->user_type(entry.position);
        // A type outside the titles gives an empty cell instead of a read past their end.
        return entry.typed && titles && type >= 0 && type < titles->size() ? titles->at(type) : QString();
    }
    default: return QString();
    }
}

QString bw_users_found_model::bwid(int row) const
{
    return text(row, 0);
}

int bw_users_found_model::row_of_id(const QString &id) const
{
    // Refused at once, since an empty id would match the first row whose own id is empty.
    if (id.isEmpty())
        return -1;
    for (int row = 0; row < found.size(); ++row) {
        const s_found_user_row &entry = found.at(row);
        // Read where the list keeps it: no id is made a text to be compared.
        if (entry.shown[0] >= 0 ? shared(entry.shown[0]) == id
                                : users && entry.position >= 0 && entry.position < users->size()
                                      && users->is(entry.position, bw_user_list::uf_bwid, id))
            return row;
    }
    return -1;
}

QString bw_users_found_model::text(int row, int column) const
{
    if (!has_cell(row, column))
        return QString();
    const s_found_user_row &entry = found.at(row);
    const int cell = text_cell(column);
    if (cell < 0)
        return QString();
    // The test is on the place, not on the text: a cell cleared by hand holds the place of an
    // empty text and stays empty, and does not fall back to the list's.
    return entry.shown[cell] >= 0 ? shared(entry.shown[cell]) : listed_text(entry, column);
}

Qt::CheckState bw_users_found_model::tick(int row) const
{
    return row >= 0 && row < found.size() ? found.at(row).tick : Qt::Unchecked;
}

Qt::ItemFlags bw_users_found_model::cell_flags(int row, int column) const
{
    if (!has_cell(row, column))
        return Qt::NoItemFlags;
    const s_found_user_row &entry = found.at(row);
    if (column == tick_column)
        return entry.tick_flags;
    // The details button of a row that shows a user: enabled, so the keys reach it.
    if (column == details_column)
        return bwid(row).isEmpty() ? Qt::ItemFlags(Qt::NoItemFlags) : Qt::ItemFlags(Qt::ItemIsEnabled);
    // field_flags and note count from column 2 as 0, one less than the places of shown, because
    // column 0 has a text but neither flags nor a note here.
    return column >= 2 && column <= type_column ? entry.field_flags[column - 2] : Qt::ItemFlags(Qt::NoItemFlags);
}

QString bw_users_found_model::mark_of(int row, int column) const
{
    return has_cell(row, column) && column >= 2 && column <= type_column ? shared(found.at(row).note[column - 2])
                                                                           : QString();
}

bool bw_users_found_model::set_text(int row, int column, const QString &text)
{
    const int cell = text_cell(column);
    if (!has_cell(row, column) || cell < 0 || this->text(row, column) == text)
        return false;
    s_found_user_row &entry = found[row];
    // A text equal to the list's own is not stored. With "Ann" in the list, "Anna" gets a shared
    // place; setting "Ann" again puts back -1, and the cell follows the list once more.
    entry.shown[cell] = listed_text(entry, column) == text ? -1 : shared_place(text);
    emit dataChanged(index(row, column), index(row, column));
    return true;
}

// Tells the view but sends no cell_changed_signal, so a tick set from code does not come back as
// if the user had made it; setData is the way that does.
void bw_users_found_model::set_tick(int row, Qt::CheckState state)
{
    if (row < 0 || row >= found.size() || found.at(row).tick == state)
        return;
    found[row].tick = state;
    emit dataChanged(index(row, tick_column), index(row, tick_column), {Qt::CheckStateRole});
}

void bw_users_found_model::set_ticks(Qt::CheckState state)
{
    // Rows whose tick cell has no flags keep their state. One dataChanged then covers the whole
    // column, not one for each row.
    for (s_found_user_row &entry : found)
        if (entry.tick_flags != Qt::NoItemFlags)
            entry.tick = state;
    if (!found.isEmpty())
        emit dataChanged(index(0, tick_column), index(int(found.size()) - 1, tick_column), {Qt::CheckStateRole});
}

void bw_users_found_model::set_flags(int row, int column, Qt::ItemFlags flags)
{
    if (!has_cell(row, column) || cell_flags(row, column) == flags)
        return;
    s_found_user_row &entry = found[row];
    if (column == tick_column)
        entry.tick_flags = flags;
    else if (column >= 2 && column <= type_column)
        entry.field_flags[column - 2] = flags;
    else
        return;
    emit dataChanged(index(row, column), index(row, column));
}

void bw_users_found_model::mark(int row, int column, const QString &note)
{
    if (!has_cell(row, column) || column < 2 || column > type_column || mark_of(row, column) == note)
        return;
    // An empty note takes the mark away: with -1 both the background and the tip come back as no
    // value.
    found[row].note[column - 2] = note.isEmpty() ? -1 : shared_place(note);
    emit dataChanged(index(row, column), index(row, column), {Qt::BackgroundRole, Qt::ToolTipRole});
}

// Fixes what the cells show now, so that a later change of the list does not alter them. A
// negative position holds every row, otherwise just the rows at that position. Cells already held
// keep their text, and no signal is needed as nothing looks different.
void bw_users_found_model::hold_texts(int position)
{
    for (int row = 0; row < found.size(); ++row) {
        s_found_user_row &entry = found[row];
        if (position >= 0 && entry.position != position)
            continue;
        // The password column is left out, as its mask does not depend on the list.
        for (const int column : {0, 2, 3, 4, int(type_column)})
            if (const int cell = text_cell(column); entry.shown[cell] < 0 && has_cell(row, column))
                entry.shown[cell] = shared_place(listed_text(entry, column));
    }
}

void bw_users_found_model::place_again(int row, int position)
{
    // Moves where the row reads from and signals nothing; cells held by hold_texts show the same
    // text after it.
    if (row >= 0 && row < found.size())
        found[row].position = position;
}

void bw_users_found_model::remove_position(int position)
{
    // From the last row up, so a removal does not shift the rows still to be looked at.
    for (int row = int(found.size()) - 1; row >= 0; --row) {
        if (found.at(row).position != position)
            continue;
        beginRemoveRows(QModelIndex(), row, row);
        found.removeAt(row);
        endRemoveRows();
    }
    // Keeps the positions in step with a list that has lost one entry: with 5 removed, rows at 3
    // and 7 end at 3 and 6.
    for (s_found_user_row &entry : found)
        if (entry.position > position)
            --entry.position;
}

int bw_users_found_model::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(found.size());
}

int bw_users_found_model::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columns;
}

QVariant bw_users_found_model::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !has_cell(index.row(), index.column()))
        return QVariant();
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text_cell(column) >= 0 ? QVariant(text(row, column)) : QVariant();
    case Qt::CheckStateRole:
        return column == tick_column ? QVariant(int(found.at(row).tick)) : QVariant();
    case Qt::TextAlignmentRole:
        return centred(column) ? QVariant(int(Qt::AlignHCenter | Qt::AlignVCenter)) : QVariant();
    case Qt::BackgroundRole:
        return mark_of(row, column).isEmpty() ? QVariant() : QVariant(QBrush(bw_page_conflicts::mark_colour()));
    case Qt::AccessibleTextRole:
        // The details button is named as its column is.
        return column == details_column && !bwid(row).isEmpty() ? QVariant(header_texts.value(column)) : QVariant();
    case Qt::ToolTipRole: {
        // The note carries both values, the station's too: shown as written.
        const QString note = mark_of(row, column);
        return note.isEmpty() ? QVariant() : QVariant(bw_plain_tip::of(note));
    }
    default:
        return QVariant();
    }
}

QVariant bw_users_found_model::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The headings across; the rows have none of their own.
    if (orientation == Qt::Horizontal && role == Qt::ToolTipRole && header_tips.contains(section))
        return header_tips.value(section);
    // The base answers with the section's number counted from 1, so rows are numbered and a column
    // beyond the given headings shows its number.
    if (orientation == Qt::Vertical || role != Qt::DisplayRole || section < 0 || section >= header_texts.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return header_texts.value(section);
}

Qt::ItemFlags bw_users_found_model::flags(const QModelIndex &index) const
{
    return index.isValid() ? cell_flags(index.row(), index.column()) : Qt::ItemFlags(Qt::NoItemFlags);
}

// Takes ticks and typed texts from the view. The text branch asks for a text_cell above 0, which
// keeps column 0, the id, from being typed over.
bool bw_users_found_model::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !has_cell(index.row(), index.column()))
        return false;
    const int row = index.row();
    const int column = index.column();
    if (column == tick_column && role == Qt::CheckStateRole) {
        const auto state = Qt::CheckState(value.toInt());
        // Already in that state: accepted, but with no signal, so the page does not handle a
        // change that was none.
        if (found.at(row).tick == state)
            return true;
        found[row].tick = state;
        emit dataChanged(index, index, {Qt::CheckStateRole});
    } else if (text_cell(column) > 0 && (role == Qt::EditRole || role == Qt::DisplayRole)) {
        // The typed text stands in the cell until the page draws it.
        without_moving_rows([&] {
            if (set_text(row, column, value.toString()))
                emit cell_changed_signal(row, column);
        });
        // True even when the text was the same as before; set_text then returned false and no
        // signal went out.
        return true;
    } else {
        return false;
    }
    emit cell_changed_signal(row, column);
    return true;
}

void bw_users_found_model::without_moving_rows(const std::function<void()> &change)
{
    // A count and not a flag, so a call made inside another does not end the outer one's hold.
    ++held;
    change();
    --held;
}

void bw_users_found_model::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columns || found.size() < 2)
        return;
    // Rows with no cell in the column keep their order after the others,
    // either way round.
    std::vector<int> sortable;
    std::vector<int> cellless;
    for (int row = 0; row < found.size(); ++row)
        (has_cell(row, column) && column != 7 ? sortable : cellless).push_back(row);
    // The sort works on views into these strings, so they must stay in place until sorted_rows has
    // returned.
    std::vector<QString> keys;
    keys.reserve(sortable.size());
    for (int row : sortable)
        keys.push_back(text(row, column));
    std::vector<int> order_of = bw_table_rules::sorted_rows(std::vector<QStringView>(keys.cbegin(), keys.cend()), order);
    // sorted_rows answers with places among the keys, turned back into rows here. With sortable
    // rows 0, 2, 3 reading "C", "A", "B", ascending order gives 1, 2, 0, hence rows 2, 3, 0; a
    // cellless row 1 then goes last.
    for (int &at : order_of)
        at = sortable[size_t(at)];
    order_of.insert(order_of.end(), cellless.cbegin(), cellless.cend());
    move_rows(order_of);
}

// Moves one row, after its text has changed, to where the order wants it and returns its new row.
// With A, F, C, E and row 1 ascending, the others are A, C, E; all come before F, so the row goes
// to 3.
int bw_users_found_model::place_row(int row, int column, Qt::SortOrder order)
{
    if (!has_cell(row, column) || column == 7)
        return row;
    // Among the other rows that have a cell in the column (they stand
    // first), the first place whose text does not come before the row's;
    // a row that would only move up past equals stays.
    const QString key = text(row, column);
    const auto before = [&](const QString &other) {
        const int compared = bw_table_rules::compare_texts(other, key);
        return order == Qt::AscendingOrder ? compared < 0 : compared > 0;
    };
    std::vector<int> others;
    for (int at = 0; at < found.size(); ++at)
        if (at != row && has_cell(at, column))
            others.push_back(at);
    // Found by halves, as a sorted item table finds it, the others sorted or not.
    const auto place = std::partition_point(others.cbegin(), others.cend(),
                                            [&](int other) { return before(text(other, column)); });
    int new_row = int(place - others.cbegin());
    // With A, B, B and row 2 the search stops at 1, the first B. The row just above has an equal
    // text, so the row stays at 2.
    if (new_row < row && row - 1 < int(others.size())
        && bw_table_rules::compare_texts(text(others[size_t(row - 1)], column), key) == 0)
        new_row = row;
    if (new_row == row)
        return row;
    std::vector<int> order_of;
    order_of.reserve(size_t(found.size()));
    for (int at = 0; at < found.size(); ++at)
        if (at != row)
            order_of.push_back(at);
    // new_row counts only rows with a cell, and fits the whole table because the cellless ones
    // stand after them.
    order_of.insert(order_of.begin() + new_row, row);
    move_rows(order_of);
    return new_row;
}

// order_of gives for each new place the old row, and must name every row exactly once; an
// ascending one therefore moves nothing and needs no signal.
void bw_users_found_model::move_rows(const std::vector<int> &order_of)
{
    if (std::is_sorted(order_of.cbegin(), order_of.cend()))
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The way back, from old row to new: an order_of of 2, 0, 1 makes this 1, 2, 0.
    std::vector<int> new_row(order_of.size(), -1);
    QList<s_found_user_row> moved;
    moved.reserve(found.size());
    for (size_t at = 0; at < order_of.size(); ++at) {
        new_row[size_t(order_of[at])] = int(at);
        moved.append(found.at(order_of[at]));
    }
    found = std::move(moved);
    // Only the cells the view holds on to move: its row widgets and editors.
    const QModelIndexList kept = persistentIndexList();
    QModelIndexList moved_to(kept.size());
    std::transform(kept.cbegin(), kept.cend(), moved_to.begin(),
                   [&](const QModelIndex &cell) { return index(new_row[size_t(cell.row())], cell.column()); });
    changePersistentIndexList(kept, moved_to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

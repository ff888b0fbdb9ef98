/*
 * Holds the rows of a find as small entries that point into two stores: a borrowed list of
 * records, by position, and the model's own list of texts, by place. Rows and texts are replaced
 * together, since a place means nothing against another list. The view reads through data and
 * flags, the page changes cells through the set methods, and edits made in the view come in by
 * setData, which alone emits cell_changed_signal. Sorting moves the entries themselves, so a row
 * number holds only until the next sort or reset, while persistent indexes are carried along.
 */
#include "bw4editor/pages/content/bw_content_found_model.h"

#include "bw4editor/pages/bw_record_bytes.h"
#include "bw4editor/widgets/bw_table_rules.h"

#include <QFont>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// What a changeable tick or name allows, as an item table's cell does.
constexpr Qt::ItemFlags changeable = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled
                                     | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;

bool centred(int column)
{
    return column == 1 || column == 3 || column == 4 || column == 6;
}

}  // namespace

bw_content_found_model::bw_content_found_model(QObject *parent) : QAbstractTableModel(parent) {}

// The rows go with the old list, as their positions would name other records, or none, in a new
// one. The list is not owned here, so whoever owns it calls this with null before it goes.
void bw_content_found_model::set_records(const bw_content_list *list)
{
    beginResetModel();
    records = list;
    found.clear();
    endResetModel();
}

void bw_content_found_model::set_rows(QList<s_found_content_row> rows, QStringList shared, int choices,
                                      const std::array<QIcon, 5> &icons)
{
    beginResetModel();
    found = std::move(rows);
    shared_texts = std::move(shared);
    // choice_place returns a place as a qint8, whose largest value is 127, so the count is held to
    // that and to the texts there are: 200 choices over 150 texts become 127, and 5 over 3 become
    // 3.
    this->choices = qBound(0, choices, qMin(int(shared_texts.size()), 127));
    kind_icons = icons;
    endResetModel();
}

void bw_content_found_model::set_headers(const QStringList &headers)
{
    header_texts = headers;
    emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
}

bool bw_content_found_model::has_record(const s_found_content_row &entry) const
{
    // The null test comes first because size() is called through the pointer. A heading's -1 fails
    // on the second test.
    return records && entry.position >= 0 && entry.position < records->size();
}

// Places already held by rows stay good, because texts are only added at the end until set_rows
// brings a new list. A text that no row shows any longer keeps its place.
int bw_content_found_model::shared_place(const QString &text)
{
    // A change reaches many rows with one text: the last one added first.
    for (qsizetype at = shared_texts.size() - 1; at >= 0; --at)
        if (shared_texts.at(at) == text)
            return int(at);
    shared_texts << text;
    return int(shared_texts.size() - 1);
}

// Unlike shared_place this adds nothing: a text outside the choices gives -1, and the cell that
// stores it shows empty.
qint8 bw_content_found_model::choice_place(const QString &text) const
{
    for (int at = 0; at < choices; ++at)
        if (shared_texts.at(at) == text)
            return qint8(at);
    return -1;
}

QString bw_content_found_model::bwid(int row) const
{
    if (row < 0 || row >= found.size())
        return QString();
    return has_record(found.at(row)) ? records->bwid(found.at(row).position) : QString();
}

bool bw_content_found_model::shows(int row, QStringView id) const
{
    // An empty id is refused before the compare, so a record without an id does not count as a
    // match.
    return row >= 0 && row < found.size() && has_record(found.at(row)) && !id.isEmpty()
           && records->is(found.at(row).position, bw_content_list::cf_bwid, id);
}

QString bw_content_found_model::view_id(int row) const
{
    if (row < 0 || row >= found.size() || found.at(row).position < 0)
        return QString();
    // A grouped row's number goes ahead of the id: a view_number of 12 gives "12", and -1 gives
    // the record's id, empty when the position lies outside the list.
    return found.at(row).view_number >= 0 ? QString::number(found.at(row).view_number) : bwid(row);
}

QString bw_content_found_model::text(int row, int column) const
{
    if (row < 0 || row >= found.size())
        return QString();
    const s_found_content_row &entry = found.at(row);
    // A place outside the list reads as an empty text, so rows may carry -1 for none without a
    // test at each column.
    const auto shared = [this](int place) { return place >= 0 && place < shared_texts.size() ? shared_texts.at(place) : QString(); };
    switch (column) {
    case 0: return bwid(row);
    case 2: {
        if (entry.name >= 0)
            return shared(entry.name);
        return has_record(entry) ? records->name(entry.position) : QString();
    }
    case 3: return shared(entry.kind);
    case 4: return shared(entry.status);
    case 5: return shared(entry.accounts);
    default: return QString();
    }
}

Qt::CheckState bw_content_found_model::tick(int row) const
{
    return row >= 0 && row < found.size() ? Qt::CheckState(found.at(row).tick) : Qt::Unchecked;
}

// Writes only columns 2 to 5. An unchanged text returns early, so a refresh that changes nothing
// causes no repaint and keeps the row's name rank. The parameter hides the method, hence
// this->text.
void bw_content_found_model::set_text(int row, int column, const QString &text)
{
    if (row < 0 || row >= found.size() || column < 2 || column > 5 || this->text(row, column) == text)
        return;
    s_found_content_row &entry = found[row];
    // Kind and status hold a byte, so they can only name one of the first texts, and an unknown
    // one becomes -1. Names and accounts hold an int and may add a text of their own.
    if (column == 3 || column == 4)
        (column == 3 ? entry.kind : entry.status) = choice_place(text);
    else
        (column == 2 ? entry.name : entry.accounts) = shared_place(text);
    // The rank belonged to the record's name, not this one. A single row at -1 makes sort compare
    // texts for the whole name column.
    if (column == 2)
        entry.name_rank = -1;
    emit dataChanged(index(row, column), index(row, column));
}

void bw_content_found_model::set_kind(int row, int c_type, const QString &text)
{
    if (row < 0 || row >= found.size())
        return;
    if (found.at(row).c_type != c_type) {
        // With five icons a c_type of 0 to 4 is kept and any other becomes -1, which shows no
        // icon. The range is tested before the cast, as a large int would not fit the byte.
        found[row].c_type = qint8(c_type >= 0 && c_type < int(kind_icons.size()) ? c_type : -1);
        // The icon stands in the name's column and the text in column 3, and set_text says nothing
        // when the text is the same, so the icon needs a signal of its own.
        emit dataChanged(index(row, 2), index(row, 2), {Qt::DecorationRole});
    }
    set_text(row, 3, text);
}

void bw_content_found_model::set_accounts(int row, const QString &text, bool editable)
{
    if (row < 0 || row >= found.size())
        return;
    if (found.at(row).accounts_editable != editable) {
        found[row].accounts_editable = editable;
        // Sent even when the text stays as it was, because flags() for this cell depends on
        // accounts_editable and set_text would then emit nothing.
        emit dataChanged(index(row, 5), index(row, 5));
    }
    set_text(row, 5, text);
}

void bw_content_found_model::set_rights(int row, bool read_only, bool kind_editable, bool accounts_editable)
{
    if (row < 0 || row >= found.size())
        return;
    s_found_content_row &entry = found[row];
    if (entry.read_only == read_only && entry.kind_editable == kind_editable
        && entry.accounts_editable == accounts_editable)
        return;
    entry.read_only = read_only;
    entry.kind_editable = kind_editable;
    entry.accounts_editable = accounts_editable;
    // Between them these three decide flags() for columns 1 to 5, so the whole row is announced at
    // once.
    emit dataChanged(index(row, 0), index(row, columns - 1));
}

// Headings and read-only rows keep the tick they have. One signal spans the column instead of one
// for each row, and it is skipped for an empty table, which has no last row to name.
void bw_content_found_model::set_ticks(Qt::CheckState state)
{
    for (s_found_content_row &entry : found)
        if (!entry.read_only && entry.position >= 0)
            entry.tick = quint8(state);
    if (!found.isEmpty())
        emit dataChanged(index(0, 1), index(int(found.size()) - 1, 1), {Qt::CheckStateRole});
}

void bw_content_found_model::forget_name_ranks()
{
    for (s_found_content_row &entry : found)
        entry.name_rank = -1;
    // Sent for the name column with no roles named, which means all of them, since a name read
    // from its record may now be another text.
    if (!found.isEmpty())
        emit dataChanged(index(0, 2), index(int(found.size()) - 1, 2));
}

int bw_content_found_model::rowCount(const QModelIndex &parent) const
{
    // The cells of a table have no children, so a valid parent must answer 0, or a view could take
    // a cell for a branch.
    return parent.isValid() ? 0 : int(found.size());
}

int bw_content_found_model::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columns;
}

QVariant bw_content_found_model::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= found.size())
        return QVariant();
    const s_found_content_row &entry = found.at(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return column == 1 || column == 6 ? QVariant() : QVariant(text(index.row(), column));
    case Qt::CheckStateRole:
        // Given as an int, the form in which views read a check state. The other columns answer
        // with an invalid value, so no box is drawn in them.
        return column == 1 ? QVariant(int(entry.tick)) : QVariant();
    case Qt::DecorationRole:
        // Tested here as well as in set_kind, because set_rows takes the rows with whatever c_type
        // they bring.
        return column == 2 && entry.c_type >= 0 && entry.c_type < int(kind_icons.size())
                   ? QVariant(kind_icons.at(size_t(entry.c_type)))
                   : QVariant();
    case Qt::FontRole:
        if (column == 2 && entry.bold) {
            QFont bold;
            bold.setWeight(QFont::Bold);
            return bold;
        }
        return QVariant();
    case Qt::TextAlignmentRole:
        return centred(column) ? QVariant(int(Qt::AlignCenter)) : QVariant();
    case Qt::AccessibleTextRole:
        // The view button is named as its column is.
        return column == 6 && (flags(index) & Qt::ItemIsEnabled) ? QVariant(header_texts.value(6)) : QVariant();
    default:
        return QVariant();
    }
}

QVariant bw_content_found_model::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < header_texts.size())
        return header_texts.at(section);
    if (orientation == Qt::Horizontal && role == Qt::ToolTipRole && header_tips.contains(section))
        return header_tips.value(section);
    // A heading with no text of its own falls to Qt's default, which numbers from 1: section 6
    // would show 7.
    return QAbstractTableModel::headerData(section, orientation, role);
}

// The one rule for what the user may do in a cell, which setData asks too. Kind, status and
// accounts are at most enabled, not editable, so their texts change through the page's set
// methods. The id in column 0 is never enabled.
Qt::ItemFlags bw_content_found_model::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= found.size())
        return Qt::NoItemFlags;
    const s_found_content_row &entry = found.at(index.row());
    switch (index.column()) {
    case 1:
    case 2: return entry.read_only ? Qt::NoItemFlags : changeable;
    case 3: return entry.kind_editable ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    case 4: return entry.read_only ? Qt::NoItemFlags : Qt::ItemIsEnabled;
    case 5: return entry.accounts_editable ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    // The view button of a row that shows a record: enabled, so the keys reach it.
    case 6: return entry.position >= 0 && (entry.view_number >= 0 || has_record(entry)) ? Qt::ItemIsEnabled
                                                                                        : Qt::NoItemFlags;
    default: return Qt::NoItemFlags;
    }
}

// Takes a tick in column 1 or a name in column 2 and refuses the rest. A value equal to the
// present one is accepted but emits nothing, so closing an editor without a change does not reach
// the page.
bool bw_content_found_model::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= found.size() || !(flags(index) & Qt::ItemIsEnabled))
        return false;
    s_found_content_row &entry = found[index.row()];
    if (index.column() == 1 && role == Qt::CheckStateRole) {
        const auto state = Qt::CheckState(value.toInt());
        if (entry.tick == state)
            return true;
        entry.tick = quint8(state);
    } else if (index.column() == 2 && (role == Qt::EditRole || role == Qt::DisplayRole)) {
        const QString name = value.toString();
        if (text(index.row(), 2) == name)
            return true;
        // The name is kept by the row alone and hides the record's, which is not written here.
        // Adding a text may move the list of texts but not the rows, so the reference to the entry
        // still holds.
        entry.name = shared_place(name);
        entry.name_rank = -1;
    } else {
        return false;
    }
    emit dataChanged(index, index);
    // Sent last, when the row already holds the new value, so a slot can read it through text() or
    // tick().
    emit cell_changed_signal(index.row(), index.column());
    return true;
}

// Works in three steps: a key for each row, an order made from the keys, then the rows and the
// persistent indexes moved to match. In order_of the index is the new row and the value the old
// one.
void bw_content_found_model::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columns || found.size() < 2)
        return;
    // A key for each row, made once. The texts rows share are ranked once
    // and the rows sort by their ranks; so are the names, by the ranks the
    // rows were given, while every row has one.
    std::vector<int> order_of;
    // Called only for columns 3 to 5, so the last branch means column 5. A sort by name either
    // uses name_rank or takes the other path.
    const auto shared_place_of = [column](const s_found_content_row &entry) -> int {
        return column == 3 ? entry.kind : column == 4 ? entry.status : entry.accounts;
    };
    const bool ranked = column == 2 && std::all_of(found.cbegin(), found.cend(), [](const s_found_content_row &entry) {
        return entry.name_rank >= 0;
    });
    if (ranked || (column >= 3 && column <= 5)) {
        std::vector<int> shared_ranks;
        if (!ranked)
            shared_ranks = bw_table_rules::ranks(std::vector<QStringView>(shared_texts.cbegin(), shared_texts.cend()));
        std::vector<int> keys(size_t(found.size()), -1);
        for (qsizetype row = 0; row < found.size(); ++row) {
            const s_found_content_row &entry = found.at(row);
            const int place = ranked ? -1 : shared_place_of(entry);
            // The row's place is looked up in the ranks: with ranks {1, 0, 2}, a kind at place 0
            // gives key 1. A row with no text gets -1.
            keys[size_t(row)] = ranked ? entry.name_rank
                                : place >= 0 && size_t(place) < shared_ranks.size() ? shared_ranks[size_t(place)]
                                                                                   : -1;
        }
        order_of = bw_table_rules::sorted_rows(keys, order);
    } else {
        // The texts are the records' own, plain ones viewed where the list
        // keeps them, and the rows' names: only other records' made UTF-16.
        std::vector<QAnyStringView> keys(size_t(found.size()));
        std::vector<QString> made;
        for (qsizetype row = 0; row < found.size(); ++row) {
            const s_found_content_row &entry = found.at(row);
            const bool record = has_record(entry);
            if (column == 2 && entry.name >= 0 && entry.name < shared_texts.size()) {
                keys[size_t(row)] = QStringView(shared_texts.at(entry.name));
            } else if (record && (column == 0 || column == 2)) {
                QString one;
                keys[size_t(row)] = bw_record_bytes::sort_view(
                    records->bytes(entry.position, column == 0 ? bw_content_list::cf_bwid : bw_content_list::cf_name),
                    one);
                // Text that had to be made lives in `one`, which ends with this pass, so it is
                // moved into `made` and the key taken again from there. When `made` grows its
                // strings move, but their characters stay where they are on the heap, so earlier
                // keys still hold.
                if (!one.isEmpty()) {
                    made.push_back(std::move(one));
                    keys[size_t(row)] = made.back();
                }
            }
        }
        order_of = bw_table_rules::sorted_rows(keys, order);
    }
    // Each row is named once, so an ascending order means every row is already in its place and
    // the view need not be disturbed.
    if (std::is_sorted(order_of.cbegin(), order_of.cend()))
        return;

    // Qt requires this before the first row moves, so that views can note what they hold while the
    // old row numbers are still true.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The rows move in place, cycle by cycle: a sorted copy of them all
    // would be as much fresh memory again at every sort.
    std::vector<int> new_row(size_t(found.size()), -1);
    // Turns the order round, from old row to new: an order of {2, 0, 1} gives new_row {1, 2, 0}.
    // The persistent indexes need it this way.
    for (size_t at = 0; at < order_of.size(); ++at)
        new_row[size_t(order_of[at])] = int(at);
    std::vector<bool> placed(size_t(found.size()), false);
    for (size_t start = 0; start < order_of.size(); ++start) {
        if (placed[start])
            continue;
        // One row is held aside, and each gap is filled from the row that belongs there until the
        // cycle returns to its start. Rows A, B, C with order {2, 0, 1}: A is held, C goes to 0, B
        // to 2, then A to 1, giving C, A, B. The walk ends because the order names each row
        // exactly once.
        s_found_content_row held = std::move(found[qsizetype(start)]);
        size_t at = start;
        while (true) {
            placed[at] = true;
            const size_t from = size_t(order_of[at]);
            if (from == start) {
                found[qsizetype(at)] = std::move(held);
                break;
            }
            found[qsizetype(at)] = std::move(found[qsizetype(from)]);
            at = from;
        }
    }
    // Only the cells the view holds on to move: its row widgets and editors.
    const QModelIndexList held = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(held.size());
    for (const QModelIndex &cell : held)
        moved << index(new_row[size_t(cell.row())], cell.column());
    // The two lists are matched by place, so `moved` must keep the order of `held`. This comes
    // before layoutChanged, on which views read their indexes again.
    changePersistentIndexList(held, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

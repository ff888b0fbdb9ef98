#include "bw4editor/pages/content/bw_content_found_model.h"

#include <QCollator>
#include <QCollatorSortKey>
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

// The text a row shows in the column, or null for a column without; const
// for a const row.
template <typename Row>
auto text_of(Row &entry, int column) -> decltype(&entry.name)
{
    switch (column) {
    case 0: return &entry.bwid;
    case 2: return &entry.name;
    case 3: return &entry.kind;
    case 4: return &entry.status;
    case 5: return &entry.accounts;
    default: return nullptr;
    }
}

}  // namespace

bw_content_found_model::bw_content_found_model(QObject *parent) : QAbstractTableModel(parent) {}

void bw_content_found_model::set_rows(QList<s_found_content_row> rows, const std::array<QIcon, 5> &icons)
{
    beginResetModel();
    found = std::move(rows);
    kind_icons = icons;
    endResetModel();
}

void bw_content_found_model::set_headers(const QStringList &headers)
{
    header_texts = headers;
    emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
}

QString bw_content_found_model::text(int row, int column) const
{
    if (row < 0 || row >= found.size())
        return QString();
    const QString *cell = text_of(found.at(row), column);
    return cell ? *cell : QString();
}

Qt::CheckState bw_content_found_model::tick(int row) const
{
    return row >= 0 && row < found.size() ? found.at(row).tick : Qt::Unchecked;
}

void bw_content_found_model::set_text(int row, int column, const QString &text)
{
    if (row < 0 || row >= found.size())
        return;
    const QString *shown = column >= 2 ? text_of(found.at(row), column) : nullptr;
    if (!shown || *shown == text)
        return;
    *text_of(found[row], column) = text;
    emit dataChanged(index(row, column), index(row, column));
}

void bw_content_found_model::set_kind(int row, int c_type, const QString &text)
{
    if (row < 0 || row >= found.size())
        return;
    if (found.at(row).c_type != c_type) {
        found[row].c_type = c_type;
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
    emit dataChanged(index(row, 0), index(row, columns - 1));
}

void bw_content_found_model::set_ticks(Qt::CheckState state)
{
    for (s_found_content_row &entry : found)
        if (!entry.read_only && entry.position >= 0)
            entry.tick = state;
    if (!found.isEmpty())
        emit dataChanged(index(0, 1), index(int(found.size()) - 1, 1), {Qt::CheckStateRole});
}

int bw_content_found_model::rowCount(const QModelIndex &parent) const
{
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
        return column == 1 ? QVariant(int(entry.tick)) : QVariant();
    case Qt::DecorationRole:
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
    default:
        return QVariant();
    }
}

QVariant bw_content_found_model::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < header_texts.size())
        return header_texts.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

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
    default: return Qt::NoItemFlags;
    }
}

bool bw_content_found_model::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= found.size() || !(flags(index) & Qt::ItemIsEnabled))
        return false;
    s_found_content_row &entry = found[index.row()];
    if (index.column() == 1 && role == Qt::CheckStateRole) {
        const auto state = Qt::CheckState(value.toInt());
        if (entry.tick == state)
            return true;
        entry.tick = state;
    } else if (index.column() == 2 && (role == Qt::EditRole || role == Qt::DisplayRole)) {
        const QString name = value.toString();
        if (entry.name == name)
            return true;
        entry.name = name;
    } else {
        return false;
    }
    emit dataChanged(index, index);
    emit cell_changed_signal(index.row(), index.column());
    return true;
}

void bw_content_found_model::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columns || found.size() < 2)
        return;
    // One key a row, made once: a comparison of two texts in the user's
    // language costs far more than one of their keys.
    QCollator collator;
    const bool plain = collator.locale().language() == QLocale::C;
    std::vector<int> order_of(size_t(found.size()));
    for (int row = 0; row < found.size(); ++row)
        order_of[size_t(row)] = row;
    const auto sort_by = [&](const auto &less) {
        if (order == Qt::AscendingOrder)
            std::stable_sort(order_of.begin(), order_of.end(), less);
        else
            std::stable_sort(order_of.begin(), order_of.end(), [&less](int a, int b) { return less(b, a); });
    };
    if (plain) {
        static const QString none;
        std::vector<const QString *> texts(size_t(found.size()), &none);
        for (int row = 0; row < found.size(); ++row)
            if (const QString *cell = text_of(found.at(row), column))
                texts[size_t(row)] = cell;
        sort_by([&texts](int a, int b) { return *texts[size_t(a)] < *texts[size_t(b)]; });
    } else {
        std::vector<QCollatorSortKey> keys;
        keys.reserve(size_t(found.size()));
        for (int row = 0; row < found.size(); ++row)
            keys.push_back(collator.sortKey(text(row, column)));
        sort_by([&keys](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
    }

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The rows move in place, cycle by cycle: a sorted copy of them all
    // would be as much fresh memory again at every sort.
    std::vector<int> new_row(size_t(found.size()), -1);
    for (size_t at = 0; at < order_of.size(); ++at)
        new_row[size_t(order_of[at])] = int(at);
    std::vector<bool> placed(size_t(found.size()), false);
    for (size_t start = 0; start < order_of.size(); ++start) {
        if (placed[start])
            continue;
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
    changePersistentIndexList(held, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

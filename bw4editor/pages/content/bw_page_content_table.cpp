// The found-content table: the found records flat or grouped by course,
// single cells brought up to date, header clicks and the in-cell editors.
#include "bw4editor/pages/content/bw_page_content.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <algorithm>
#include <optional>
#include <utility>

#include "bw4editor/widgets/bw_refusal.h"
#include "bw4editor/widgets/bw_view_button.h"

namespace k = bw_content_page_keys;
namespace ck = bw_content_keys;

namespace {

const char *const kind_words[5] = {"course", "exam", "survey", "lesson", "message"};

// Thousands of cells are made at each find: an empty text and the view's own
// alignment (left, centred on the line) are not stored in the cell.
QTableWidgetItem *item_with(const QString &text, Qt::ItemFlags flags, Qt::Alignment alignment)
{
    auto *item = text.isEmpty() ? new QTableWidgetItem : new QTableWidgetItem(text);
    item->setFlags(flags);
    if (alignment != (Qt::AlignLeft | Qt::AlignVCenter))
        item->setTextAlignment(alignment);
    return item;
}

const Qt::ItemFlags no_flags = Qt::NoItemFlags;
const Qt::ItemFlags default_flags = QTableWidgetItem().flags();

// Sorts positions by a key, each key made with its position so that equal
// names keep a fixed order; every position is checked against the list.
QList<int> sorted_positions(const QList<s_content_record_details> &records, QList<int> positions,
                            const QString &open, const QString &close)
{
    QList<std::pair<QString, int>> keyed;
    for (int position : positions) {
        if (position < 0 || position >= records.size())
            continue;
        keyed.append({records.at(position).name + open + QString::number(position) + close, position});
    }
    std::sort(keyed.begin(), keyed.end(),
              [](const std::pair<QString, int> &a, const std::pair<QString, int> &b) { return a.first < b.first; });
    QList<int> sorted;
    for (const auto &entry : std::as_const(keyed))
        sorted << entry.second;
    return sorted;
}

}  // namespace

QString bw_page_content::kind_name(int c_type) const
{
    if (c_type < 0 || c_type > 4)
        return QString();
    return spec.get_string(QLatin1String(kind_keys[c_type]));
}

QIcon bw_page_content::kind_icon(int c_type, bool grouped)
{
    if (c_type < 0 || c_type > 4)
        return QIcon();
    const QString file = bw_string::program_folder() + QStringLiteral("/resources/icon_")
                         + QLatin1String(kind_words[c_type])
                         + (grouped && c_type != ck::course ? QStringLiteral("_long") : QString())
                         + QStringLiteral(".png");
    auto known = kind_icons.constFind(file);
    if (known == kind_icons.constEnd())
        known = kind_icons.insert(file, QIcon(file));
    return *known;
}

QString bw_page_content::status_name(int status) const
{
    switch (status) {
    case -1: return spec.get_string(QStringLiteral("status_deleted_name"));
    case 0: return spec.get_string(QStringLiteral("status_inactive_name"));
    case 1: return spec.get_string(QStringLiteral("status_active_name"));
    case 2: return spec.get_string(QStringLiteral("status_active_but_closed_name"));
    default: return QString();
    }
}

QString bw_page_content::account_text(const QString &account_id) const
{
    const int runs = int(account_id.count(QStringLiteral("<a>")));
    if (runs == 0)
        return spec.get_string(QStringLiteral("no_accounts_label"));
    if (runs > 1)
        return spec.get_string(QStringLiteral("multiple_accounts_label"));
    QString id = account_id;
    id.remove(QStringLiteral("<a>"));
    id.remove(QStringLiteral("</a>"));
    return account_names.value(id);
}

QList<int> bw_page_content::course_grouped_rows() const
{
    QList<int> rows;
    QList<int> outside = found_indexes;
    QList<std::pair<QString, int>> groups;
    for (int i = 0; i < content_records.size(); ++i) {
        const s_content_record_details &course = content_records.at(i);
        if (course.c_type != ck::course || course.status <= 0 || course.linked_content.isEmpty())
            continue;
        groups.append({course.name + QStringLiteral("<n>") + QString::number(i) + QStringLiteral("</n>"), i});
    }
    std::sort(groups.begin(), groups.end(),
              [](const std::pair<QString, int> &a, const std::pair<QString, int> &b) { return a.first < b.first; });
    for (const auto &group : std::as_const(groups)) {
        const QString &linked = content_records.at(group.second).linked_content;
        QList<int> members;
        for (int position : found_indexes) {
            if (members.size() >= k::most_group_members)
                break;
            if (position < 0 || position >= content_records.size())
                continue;
            const s_content_record_details &member = content_records.at(position);
            // The whole run, not a part of another id.
            if (member.c_type != ck::course
                && linked.contains(QStringLiteral("<c>") + member.bwid + QStringLiteral("</c>")))
                members << position;
        }
        if (members.isEmpty())
            continue;
        rows << group.second;
        for (int position : sorted_positions(content_records, members, QStringLiteral("<c>"), QStringLiteral("</c>"))) {
            rows << position;
            outside.removeAll(position);
        }
    }
    QList<int> rest;
    for (int position : std::as_const(outside))
        if (position >= 0 && position < content_records.size() && content_records.at(position).c_type != ck::course)
            rest << position;
    if (!rest.isEmpty()) {
        rows << k::not_in_course_row;
        rows << sorted_positions(content_records, rest, QStringLiteral("<c>"), QStringLiteral("</c>"));
    }
    return rows;
}

void bw_page_content::display_search_result()
{
    filling_widgets = true;
    found_bwids.clear();
    found_position = -1;
    disconnect(found_content_table, &QTableWidget::cellChanged, this, nullptr);
    remove_all_cell_widgets();
    // The content found anew holds no refused text.
    bw_refusal::clear(found_content_table);
    found_content_table->setSortingEnabled(false);
    found_content_table->clearContents();

    const bool grouped = find_sort_by_course.check_box && find_sort_by_course.check_box->isChecked();
    const bool may_not_edit = may_not_edit_content();
    // The texts are read once: the specification is long, the table may not be.
    const QString multiple = spec.get_string(QStringLiteral("multiple_accounts_label"));
    const QString no_accounts = spec.get_string(QStringLiteral("no_accounts_label"));
    QString kinds[5];
    for (int kind = 0; kind < 5; ++kind)
        kinds[kind] = kind_name(kind);
    QString statuses[4];
    for (int status = -1; status <= 2; ++status)
        statuses[status + 1] = status_name(status);
    const auto accounts_of = [&](const QString &account_id) {
        const int runs = int(account_id.count(QStringLiteral("<a>")));
        if (runs == 0)
            return no_accounts;
        if (runs > 1)
            return multiple;
        QString id = account_id;
        id.remove(QStringLiteral("<a>"));
        id.remove(QStringLiteral("</a>"));
        return account_names.value(id);
    };
    QIcon icons[5];
    for (int kind = 0; kind < 5; ++kind)
        icons[kind] = kind_icon(kind, grouped);

    const QList<int> rows = grouped ? course_grouped_rows() : found_indexes;
    found_content_table->setUpdatesEnabled(false);
    found_content_table->setRowCount(int(rows.size()));
    found_content_table->scrollToTop();
    const QString own_account = QStringLiteral("<a>") + user_record.get_string(ck::account_id) + QStringLiteral("</a>");
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    // Each cell set would tell the view of its change: the view hears of the
    // whole table once, by the sort or by its updates coming back on.
    std::optional<QSignalBlocker> quiet(found_content_table->model());
    // Cells alike (a tick, a kind, a status, an account's name, with the
    // same flags) are copies of one made first, which share its data until
    // one changes: at a large station each cell's own would be hundreds of
    // megabytes of fresh memory at every find.
    QHash<QString, QTableWidgetItem *> alike[7][2];
    const auto cell_like = [&alike](int column, const QString &text, Qt::ItemFlags flags, Qt::Alignment alignment) {
        QTableWidgetItem *&first = alike[column][flags != no_flags][text];
        if (!first) {
            first = item_with(text, flags, alignment);
            if (column == 1)
                first->setCheckState(Qt::Unchecked);
        }
        return first->clone();
    };

    for (int row = 0; row < rows.size(); ++row) {
        const int position = rows.at(row);
        if (position == k::not_in_course_row) {
            found_content_table->setItem(row, 0, item_with(QString(), no_flags, left));
            QTableWidgetItem *box = item_with(QString(), no_flags, Qt::AlignCenter);
            box->setCheckState(Qt::Unchecked);
            found_content_table->setItem(row, 1, box);
            QTableWidgetItem *header = item_with(spec.get_string(QStringLiteral("not_in_course_label")), no_flags, left);
            QFont bold = header->font();
            bold.setWeight(QFont::Bold);
            header->setFont(bold);
            found_content_table->setItem(row, 2, header);
            for (int column = 3; column <= 6; ++column)
                found_content_table->setItem(row, column, item_with(QString(), no_flags, left));
            continue;
        }
        if (position < 0 || position >= content_records.size())
            continue;
        const s_content_record_details &record = content_records.at(position);
        const bool row_read_only = read_only || may_not_edit
                                   || (user_type <= ut_learning_manager && record.account_id != own_account);
        if (grouped)
            found_bwids << record.bwid;

        found_content_table->setItem(row, 0, item_with(record.bwid, no_flags, left));
        found_content_table->setItem(row, 1, cell_like(1, QString(), row_read_only ? no_flags : default_flags,
                                                       Qt::AlignCenter));
        QTableWidgetItem *name = item_with(record.name, row_read_only ? no_flags : default_flags, left);
        if (record.c_type >= 0 && record.c_type <= 4)
            name->setIcon(icons[record.c_type]);
        if (grouped && record.c_type == ck::course) {
            QFont bold = name->font();
            bold.setWeight(QFont::Bold);
            name->setFont(bold);
        }
        found_content_table->setItem(row, 2, name);
        const bool kind_editable = !row_read_only
                                   && (user_type == ut_super_user || record.c_type == ck::exam
                                       || record.c_type == ck::survey || record.c_type == ck::lesson);
        const QString kind_text = record.c_type >= 0 && record.c_type <= 4 ? kinds[record.c_type] : QString();
        found_content_table->setItem(row, 3, cell_like(3, kind_text,
                                                        kind_editable ? Qt::ItemIsEnabled : no_flags, Qt::AlignCenter));
        const QString status_text = record.status >= -1 && record.status <= 2 ? statuses[record.status + 1] : QString();
        found_content_table->setItem(row, 4, cell_like(4, status_text,
                                                        row_read_only ? no_flags : Qt::ItemIsEnabled, Qt::AlignCenter));
        const QString accounts = accounts_of(record.account_id);
        found_content_table->setItem(row, 5, cell_like(5, accounts,
                                                        row_read_only || accounts == multiple ? no_flags
                                                                                              : Qt::ItemIsEnabled,
                                                        left));
        // The row's view button is made when the row comes into sight; its
        // id waits in the cell.
        const QString id = grouped ? QString::number(found_bwids.size() - 1) : record.bwid;
        QTableWidgetItem *details = item_with(QString(), no_flags, Qt::AlignCenter);
        details->setData(Qt::UserRole, id);
        found_content_table->setItem(row, 6, details);
    }
    for (const auto &column : alike)
        for (const QHash<QString, QTableWidgetItem *> &firsts : column)
            qDeleteAll(firsts);
    quiet.reset();
    if (!grouped)
        found_content_table->setSortingEnabled(true);
    found_content_table->setUpdatesEnabled(true);
    found_content_table->make_widgets_in_sight();
    // A name typed into the table is queued; held off while the page fills it.
    connect(found_content_table, &QTableWidget::cellChanged, this, &bw_page_content::found_content_cell_changed,
            Qt::UniqueConnection);
    filling_widgets = false;
}

// A row's view button, made when the row comes into sight; its id waits in the cell.
QWidget *bw_page_content::make_view_button(int row)
{
    const QTableWidgetItem *details = found_content_table->item(row, 6);
    if (!details || !details->data(Qt::UserRole).isValid())
        return nullptr;
    auto *view = new bw_view_button(QString(), found_content_table, details->data(Qt::UserRole).toString());
    connect(view, &bw_view_button::view_user_signal, this, &bw_page_content::view_button_slot);
    return view;
}

void bw_page_content::update_table(int column, QString bwid, QString text)
{
    update_table(column, QSet<QString>{bwid}, text);
}

void bw_page_content::update_table(int column, const QSet<QString> &bwids, const QString &text)
{
    const bool was_filling = filling_widgets;
    filling_widgets = true;
    const bool grouped = find_sort_by_course.check_box && find_sort_by_course.check_box->isChecked();
    const QString multiple = spec.get_string(QStringLiteral("multiple_accounts_label"));
    // A changed item of a sorted table is looked for among all the table's
    // items, once the table has been sorted: the cells are replaced by
    // changed copies instead, each found by its place. A cell replaced in
    // the sorted column would move rows under the walk: the table is sorted
    // once, after it.
    const bool sorting = found_content_table->isSortingEnabled();
    const int sorted_by = found_content_table->horizontalHeader()->sortIndicatorSection();
    const bool resort = sorting && (sorted_by == column || (column == 3 && sorted_by == 2));
    if (resort)
        found_content_table->setSortingEnabled(false);
    const auto replace = [this](int row, int at, const auto &change) {
        QTableWidgetItem *copy = found_content_table->item(row, at)->clone();
        change(copy);
        found_content_table->setItem(row, at, copy);
    };
    for (int row = 0; row < found_content_table->rowCount(); ++row) {
        const QTableWidgetItem *id = found_content_table->item(row, 0);
        if (!id || !bwids.contains(id->text()))
            continue;
        if (column == 3) {
            const int index = find_record(id->text());
            if (index >= 0) {
                const int c_type = content_records.at(index).c_type;
                if (c_type >= 0 && c_type <= 4 && found_content_table->item(row, 2))
                    replace(row, 2, [&](QTableWidgetItem *name) { name->setIcon(kind_icon(c_type, grouped)); });
            }
        }
        const QTableWidgetItem *cell = found_content_table->item(row, column);
        if (!cell || cell->text() == text)
            continue;
        replace(row, column, [&](QTableWidgetItem *copy) {
            copy->setText(text);
            if (column == 5)
                copy->setFlags(text == multiple ? no_flags : Qt::ItemIsEnabled);
        });
    }
    if (resort)
        found_content_table->setSortingEnabled(true);
    filling_widgets = was_filling;
}

void bw_page_content::header_clicked(int index)
{
    remove_all_cell_widgets();
    if (index != 1 || found_content_table->rowCount() == 0)
        return;
    found_content_table->setSortingEnabled(false);
    select_all_state = select_all_state == 2 ? 0 : 2;
    found_content_table->set_ticks(1, Qt::CheckState(select_all_state));
    const bool grouped = find_sort_by_course.check_box && find_sort_by_course.check_box->isChecked();
    if (!grouped) {
        found_content_table->sortByColumn(2, Qt::AscendingOrder);
        found_content_table->setSortingEnabled(true);
    }
    found_content_table->make_widgets_in_sight();
}

void bw_page_content::remove_all_cell_widgets()
{
    if (found_content_table) {
        for (int column = 0; column < found_content_table->columnCount() - 1; ++column)
            for (int row = 0; row < found_content_table->rowCount(); ++row)
                if (found_content_table->cellWidget(row, column))
                    found_content_table->removeCellWidget(row, column);
    }
    if (bw_table_widget *pass = individual_pass_category.pass_category_table) {
        for (int column = 0; column < pass->columnCount(); ++column)
            for (int row = 0; row < pass->rowCount(); ++row)
                if (pass->cellWidget(row, column))
                    pass->removeCellWidget(row, column);
    }
    for (bw_table_edit_combo *cell : {&status_cell_editor, &account_cell_editor, &type_cell_editor,
                                      &pass_category_cell_editor}) {
        cell->row = -1;
        cell->column = -1;
        cell->combo = nullptr;
        cell->id.clear();
    }
    pass_category_cell_editor.spin = nullptr;
    if (editor)
        editor->remove_all_cell_widgets();
}

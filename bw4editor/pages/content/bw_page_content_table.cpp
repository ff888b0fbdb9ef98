// The found-content table: the found records flat or grouped by course,
// single cells brought up to date, header clicks and the in-cell editors.
#include "bw4editor/pages/content/bw_page_content.h"

#include <QHeaderView>
#include <algorithm>
#include <charconv>
#include <utility>

#include "bw4editor/pages/bw_record_bytes.h"
#include "bw4editor/widgets/bw_refusal.h"
#include "bw4editor/widgets/bw_table_rules.h"

namespace k = bw_content_page_keys;
namespace ck = bw_content_keys;

namespace {

const char *const kind_words[5] = {"course", "exam", "survey", "lesson", "message"};

// Positions read as text: "12" before "3".
bool before_as_text(int first, int second)
{
    char a[16], b[16];
    const char *const a_end = std::to_chars(a, a + sizeof a, first).ptr;
    const char *const b_end = std::to_chars(b, b + sizeof b, second).ptr;
    return std::lexicographical_compare(static_cast<const char *>(a), a_end, static_cast<const char *>(b), b_end);
}

// Positions in the tables' order of their records' names, equal names by
// their positions read as text; every position is checked against the list.
QList<int> sorted_positions(const bw_content_list &records, const QList<int> &positions)
{
    QList<int> kept;
    for (int position : positions)
        if (position >= 0 && position < records.size())
            kept << position;
    // The sort by name keeps the order of equal names.
    std::sort(kept.begin(), kept.end(), before_as_text);
    // Plain names as views of their bytes; only the others made UTF-16.
    std::vector<QAnyStringView> names;
    names.reserve(size_t(kept.size()));
    std::vector<QString> made;
    made.reserve(size_t(kept.size()));
    for (int position : std::as_const(kept)) {
        QString one;
        names.push_back(bw_record_bytes::sort_view(records.bytes(position, bw_content_list::cf_name), one));
        if (!one.isEmpty()) {
            made.push_back(std::move(one));
            names.back() = made.back();
        }
    }
    QList<int> sorted;
    sorted.reserve(kept.size());
    for (int at : bw_table_rules::sorted_rows(names, Qt::AscendingOrder))
        sorted << kept.at(at);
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
    // A plain id names one account, as the runs do.
    bool several = false;
    const QStringView only = bw_page_rules::only_account(account_id, &several);
    if (several)
        return spec.get_string(QStringLiteral("multiple_accounts_label"));
    if (only.isEmpty())
        return spec.get_string(QStringLiteral("no_accounts_label"));
    return account_names.value(only.toString());
}

QList<int> bw_page_content::course_grouped_rows() const
{
    QList<int> rows;
    QList<int> outside = found_indexes;
    QList<int> courses;
    for (int i = 0; i < content_list.size(); ++i) {
        const bw_content_list::s_numbers &course = content_list.numbers(i);
        if (course.c_type == ck::course && course.status > 0
            && !content_list.field(i, bw_content_list::cf_linked_content).isEmpty())
            courses << i;
    }
    for (const int group : sorted_positions(content_list, courses)) {
        const QByteArrayView linked = content_list.bytes(group, bw_content_list::cf_linked_content);
        QList<int> members;
        for (int position : found_indexes) {
            if (members.size() >= k::most_group_members)
                break;
            if (position < 0 || position >= content_list.size())
                continue;
            // The whole id, not a part of another.
            if (content_list.numbers(position).c_type != ck::course
                && bw_page_rules::holds_id(linked, ck::content_run,
                                           content_list.bytes(position, bw_content_list::cf_bwid)))
                members << position;
        }
        if (members.isEmpty())
            continue;
        rows << group;
        for (int position : sorted_positions(content_list, members)) {
            rows << position;
            outside.removeAll(position);
        }
    }
    QList<int> rest;
    for (int position : std::as_const(outside))
        if (position >= 0 && position < content_list.size() && content_list.numbers(position).c_type != ck::course)
            rest << position;
    if (!rest.isEmpty()) {
        rows << k::not_in_course_row;
        rows << sorted_positions(content_list, rest);
    }
    return rows;
}

void bw_page_content::display_search_result()
{
    filling_widgets = true;
    found_bwids.clear();
    found_position = -1;
    remove_all_cell_widgets();
    // The content found anew holds no refused text.
    bw_refusal::clear(found_content_table);
    found_content_table->setSortingEnabled(false);

    const bool grouped = find_sort_by_course.check_box && find_sort_by_course.check_box->isChecked();
    // The texts are read once: the specification is long, the table may not
    // be. Rows name them by their places in one list of texts: a kind's at
    // its number, a status's after the kinds, the accounts' after those.
    QStringList shared;
    for (int kind = 0; kind < 5; ++kind)
        shared << kind_name(kind);
    for (int status = -1; status <= 2; ++status)
        shared << status_name(status);
    const int status_places = 5 + 1;  // the place of status 0
    const int choices = int(shared.size());  // a kind's or status's cell chooses among these
    // Most records name one of a few accounts: each text is worked out once,
    // and found again by the record's bytes, no text made of them.
    QHash<QString, int> accounts_known;
    int several_accounts = -1;
    QHash<QByteArrayView, int> accounts_seen;
    const auto accounts_of = [&](const QString &account_id) {
        auto known = accounts_known.constFind(account_id);
        if (known == accounts_known.constEnd()) {
            // One place for the text of several accounts, which no row edits.
            const bool several = account_id.count(QStringLiteral("<a>")) > 1;
            const int place = several && several_accounts >= 0 ? several_accounts : int(shared.size());
            if (place == shared.size())
                shared << account_text(account_id);
            if (several)
                several_accounts = place;
            known = accounts_known.insert(account_id, place);
        }
        return *known;
    };
    // The views are of the records' own bytes, which stay while the rows are made.
    const auto record_accounts = [&](int position) {
        const QByteArrayView bytes = content_list.bytes(position, bw_content_list::cf_account_id);
        auto seen = accounts_seen.constFind(bytes);
        if (seen == accounts_seen.constEnd())
            seen = accounts_seen.insert(bytes,
                                        accounts_of(content_list.text(position, bw_content_list::cf_account_id)));
        return *seen;
    };
    std::array<QIcon, 5> icons;
    for (int kind = 0; kind < 5; ++kind)
        icons[size_t(kind)] = kind_icon(kind, grouped);

    const QList<int> positions = grouped ? course_grouped_rows() : found_indexes;
    rank_names();
    // The rows show the records as stored with the user's waiting edits over
    // them: a find, a regrouping or a sort keeps what the user changed in sight.
    // A save on its way shows as sent until it is answered, as every cell drawn
    // alone shows it; an edit waiting over it shows over that.
    QHash<QString, QHash<QString, QString>> edited;
    for (const QList<s_change> *changes : {&save_answer->sent, &change_queue})
        for (const s_change &change : *changes)
            for (const QString &tag : {ck::name, ck::c_type, ck::status, ck::account_id})
                if (change.change_list.contains(bw_string::element(QStringLiteral("tag"), tag)))
                    edited[change.bwid].insert(tag, change.change_data.get_string(tag));
    const bw_page_rules::content_question locked = locked_question();
    QList<s_found_content_row> rows;
    rows.reserve(positions.size());
    for (const int position : positions) {
        s_found_content_row row;
        if (position == k::not_in_course_row) {
            row.position = position;
            row.name = int(shared.size());
            shared << spec.get_string(QStringLiteral("not_in_course_label"));
            row.bold = true;
            rows.append(std::move(row));
            continue;
        }
        if (position < 0 || position >= content_list.size())
            continue;
        const bw_content_list::s_numbers &record = content_list.numbers(position);
        row.position = position;
        row.name_rank = name_ranks[size_t(position)];
        row.c_type = qint8(record.c_type >= 0 && record.c_type <= 4 ? record.c_type : -1);
        row.kind = row.c_type;
        row.status = qint8(record.status >= -1 && record.status <= 2 ? status_places + record.status : -1);
        row.accounts = record_accounts(position);
        const auto waiting = edited.isEmpty() ? edited.constEnd() : edited.constFind(content_list.bwid(position));
        if (waiting != edited.constEnd()) {
            const QHash<QString, QString> &change = *waiting;
            bool number = false;
            if (change.contains(ck::name)) {
                row.name = int(shared.size());
                shared << change.value(ck::name);
                row.name_rank = -1;
            }
            if (const int kind = change.value(ck::c_type).toInt(&number); number && kind >= 0 && kind <= 4)
                row.c_type = row.kind = qint8(kind);
            if (const int status = change.value(ck::status).toInt(&number); number && status >= -1 && status <= 2)
                row.status = qint8(status_places + status);
            if (change.contains(ck::account_id))
                row.accounts = accounts_of(change.value(ck::account_id));
        }
        set_row_rights(row, position, locked);
        // Each row shows its record's tick, kept by id whatever was listed:
        // the global edit over the selected takes what the user ticked. A
        // tick the user may no longer change (the rights or the record moved
        // on) is not kept.
        if (!ticks.isEmpty()) {
            const QString bwid = content_list.bwid(position);
            if (ticks.ticked(bwid)) {
                if (row.read_only)
                    ticks.set(bwid, false);
                else
                    row.tick = Qt::Checked;
            }
        }
        row.bold = grouped && record.c_type == ck::course;
        if (grouped)
            found_bwids << content_list.bwid(position);
        // The row's view button carries its place among the found records.
        if (grouped)
            row.view_number = int(found_bwids.size()) - 1;
        rows.append(std::move(row));
    }
    found_content_model->set_rows(std::move(rows), shared, choices, icons);
    found_content_table->scrollToTop();
    if (!grouped)
        found_content_table->setSortingEnabled(true);
    filling_widgets = false;
}

// The row closes where the rights gate keeps the record from the user; a
// kind only a super user sets, and the accounts of content in several, are
// never changed in the table.
void bw_page_content::set_row_rights(s_found_content_row &row, int index,
                                     const bw_page_rules::content_question &locked) const
{
    const int c_type = content_list.numbers(index).c_type;
    row.read_only = record_locked(index, locked);
    row.kind_editable = !row.read_only
                        && (user_type == ut_super_user || c_type == ck::exam || c_type == ck::survey
                            || c_type == ck::lesson);
    row.accounts_editable =
        !row.read_only && content_list.bytes(index, bw_content_list::cf_account_id).count("<a>") <= 1;
}

void bw_page_content::draw_found_cell(const QString &bwid, const QString &tag, bool in_place)
{
    const int index = find_record(bwid);
    if (index < 0)
        return;
    // The stored value, under what a save sent and the user's own pending change.
    QString value = current_record(bwid).get_string(tag);
    if (!bw_change_queue::queued_value(change_queue, bwid, tag, value))
        save_answer->sent_value(bwid, tag, value);
    bool number = false;
    const int kind_or_status = value.toInt(&number);
    if (tag == ck::name)
        update_table(2, bwid, value, in_place);
    else if (tag == ck::c_type && number && kind_or_status >= 0 && kind_or_status <= 4)
        update_table(3, bwid, kind_name(kind_or_status), in_place);
    else if (tag == ck::status && number && kind_or_status >= -1 && kind_or_status <= 2)
        update_table(4, bwid, status_name(kind_or_status), in_place);
    else if (tag == ck::account_id)
        update_table(5, bwid, account_text(value), in_place);
}

void bw_page_content::forget_record(int index)
{
    if (index < 0 || index >= content_list.size())
        return;
    const QString bwid = content_list.bwid(index);
    const bool was_filling = filling_widgets;
    // Its rows go first: they show records by their places. The ticks stay
    // with the records, its own going with it.
    ticks.set(bwid, false);
    found_content_model->set_rows({}, {}, 0, {});
    if (index == shown_record) {
        forget_shown();
        if (editor)
            editor->clear(false);
    } else if (shown_record > index) {
        --shown_record;
    }
    content_list.remove_at(index);
    names_changed();
    QList<int> kept;
    for (int position : std::as_const(found_indexes))
        if (position != index)
            kept << (position > index ? position - 1 : position);
    found_indexes = kept;
    found_number_label->setText(spec.get_string(QStringLiteral("found_number_label")) + QLatin1Char(' ')
                                + QString::number(found_indexes.size()));
    display_search_result();
    if (!found_bwids.isEmpty() && found_position >= 0) {
        const int at = int(found_bwids.indexOf(bwid));
        if (at >= 0 && at < found_position)
            --found_position;
    }
    filling_widgets = was_filling;
}

void bw_page_content::update_table(int column, QString bwid, QString text, bool in_place)
{
    std::vector<bool> marked(size_t(content_list.size()), false);
    const QByteArray id = bwid.toUtf8();
    for (qsizetype i = 0; i < content_list.size(); ++i)
        marked[size_t(i)] = content_list.bytes(i, bw_content_list::cf_bwid) == QByteArrayView(id);
    update_table(column, marked, text, in_place);
}

void bw_page_content::update_table(int column, const std::vector<bool> &marked, const QString &text, bool in_place)
{
    const bool was_filling = filling_widgets;
    filling_widgets = true;
    const QString multiple = spec.get_string(QStringLiteral("multiple_accounts_label"));
    // A changed cell of the sorted column would move rows under the walk:
    // the table is sorted once, after it.
    const bool sorting = found_content_table->isSortingEnabled();
    const int sorted_by = found_content_table->horizontalHeader()->sortIndicatorSection();
    const bool resort = sorting && !in_place && (sorted_by == column || (column == 3 && sorted_by == 2));
    if (resort)
        found_content_table->setSortingEnabled(false);
    // The kind's icon is the kind the text names.
    int named_kind = -1;
    for (int kind = 0; kind <= 4 && column == 3 && named_kind < 0; ++kind)
        if (kind_name(kind) == text)
            named_kind = kind;
    for (int row = 0; row < found_content_model->rowCount(); ++row) {
        const s_found_content_row &entry = found_content_model->row(row);
        if (entry.position < 0 || size_t(entry.position) >= marked.size() || !marked[size_t(entry.position)])
            continue;
        if (column == 3) {
            const int c_type = named_kind >= 0 ? named_kind : content_list.numbers(entry.position).c_type;
            if (c_type >= 0 && c_type <= 4)
                found_content_model->set_kind(row, c_type, text);
        } else if (column == 5) {
            found_content_model->set_accounts(row, text, !entry.read_only && text != multiple);
        } else {
            found_content_model->set_text(row, column, text);
        }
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
    found_content_model->set_ticks(Qt::CheckState(select_all_state));
    // Ticking all ticks the rows listed; taking the ticks away takes them
    // from every record, listed or not: none is left ticked out of sight.
    if (select_all_state == 0)
        ticks.clear();
    for (int row = 0; row < found_content_model->rowCount(); ++row)
        ticks.set(found_content_model->bwid(row), found_content_model->tick(row) == Qt::Checked);
    const bool grouped = find_sort_by_course.check_box && find_sort_by_course.check_box->isChecked();
    if (!grouped) {
        found_content_table->sortByColumn(2, Qt::AscendingOrder);
        found_content_table->setSortingEnabled(true);
    }
}

void bw_page_content::remove_all_cell_widgets()
{
    // Only the cell editors' combo boxes sit in the found table's cells,
    // besides the view buttons: each is taken from wherever its row is now.
    if (found_content_table) {
        for (bw_table_edit_combo *cell : {&status_cell_editor, &account_cell_editor, &type_cell_editor}) {
            if (!cell->combo || cell->column < 0)
                continue;
            for (int row = 0; row < found_content_table->rowCount(); ++row)
                if (found_content_table->cellWidget(row, cell->column) == cell->combo) {
                    found_content_table->removeCellWidget(row, cell->column);
                    break;
                }
        }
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

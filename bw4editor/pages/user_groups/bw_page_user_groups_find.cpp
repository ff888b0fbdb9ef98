// The user groups page's find: the search of the cached groups, the found
// table, its cell editor and the cells that change notices rewrite.
#include "bw4editor/pages/user_groups/bw_page_user_groups.h"

#include <QTimer>

#include "bw4editor/pages/bw_shown_rows.h"
#include "bw4editor/widgets/bw_menu_model.h"

namespace k = bw_user_groups_keys;

void bw_page_user_groups::find_user_groups_slot()
{
    find_records();
}

void bw_page_user_groups::forget_shown()
{
    shown_group_id.clear();
}

QList<int> bw_page_user_groups::matching_records()
{
    const int status = wanted_status(find_ug_status);
    const QString name = typed_lower(find_ug_name);
    const QString description = typed_lower(find_ug_description);
    QString account = current_value(find_ug_accounts);
    if (account == k::any_account)
        account.clear();
    const QString content = current_value(find_ug_linked_content);
    const QString any_text = asked_any_text(find_ug_any_text);
    using g = bw_group_list;
    // The ids asked for compared with the groups' bytes as they are kept.
    const QByteArray account_bytes = account.toUtf8(), content_bytes = content.toUtf8();
    // A group with a change waiting or sent is found by what its row shows:
    // those few are read as shown, beside the list.
    bw_shown_rows<bw_group_list> shown;
    for (const QString &bwid : pending_ids())
        if (const qsizetype at = cached_group(bwid); at >= 0)
            shown.add(int(at), [&](bw_group_list &rows) { list_group(shown_record(bwid).text, rows); });
    return shown.matching(group_list, [&](bw_group_list &list, qsizetype i) {
        const QUtf8StringView bwid = list.field(i, g::gf_bwid);
        if (bwid.isEmpty() || (status != any_status && list.status(i) != status))
            return false;
        // Accounts and content by whole ids: "ac-1" never finds a group of
        // "ac-10"; a group's account given as a plain id is found too.
        return !((!name.isEmpty() && !list.lower(i, g::gf_name).contains(name))
                 || (!description.isEmpty() && !list.lower(i, g::gf_description).contains(description))
                 || (!account.isEmpty() && !bw_page_rules::names_account(list.bytes(i, g::gf_account_id), account_bytes))
                 || (!content.isEmpty()
                     && !bw_page_rules::holds_id(list.bytes(i, g::gf_linked_content), k::content_element, content_bytes))
                 || (!any_text.isEmpty() && lacks_text(usergroups_table, bwid.toString(), any_text)));
    });
}

QList<s_found_row> bw_page_user_groups::found_rows(const QList<int> &found, int rows)
{
    using g = bw_group_list;
    const QString several = text(QStringLiteral("multiple_accounts_label"));
    QList<s_found_row> made;
    made.reserve(rows);
    QString accounts;
    for (int row = 0; row < rows; ++row) {
        const int at = found.at(row);
        accounts = group_list.text(at, g::gf_account_id);
        const bw_string record(bw_string::element(k::bwid, group_list.text(at, g::gf_bwid))
                               + bw_string::element(k::account_id, accounts));
        // The cells open as the rights gate answers for the group; the
        // accounts of a group in several are never chosen in the cell.
        const bool open = field_open(record, k::name);
        made << (open && account_display_of(accounts) != several
                     ? bw_found_records_model::row_at(at, open, {col_select, col_name, col_description}, {col_account})
                     : bw_found_records_model::row_at(at, open, {col_select, col_name, col_description}, {}));
    }
    return made;
}

QString bw_page_user_groups::found_text(int at, int column) const
{
    using g = bw_group_list;
    if (at < 0 || at >= group_list.size())
        return QString();
    switch (column) {
    case col_bwid: return group_list.text(at, g::gf_bwid);
    case col_name: return group_list.text(at, g::gf_name);
    case col_description: return group_list.text(at, g::gf_description);
    case col_account: return account_display_of(group_list.text(at, g::gf_account_id));
    default: return QString();
    }
}

void bw_page_user_groups::apply_row_rights(int row)
{
    if (const QString id = found_model->bwid(row); !id.isEmpty())
        set_row_flags(row, field_open(current_record(id), k::name));
}

// The cells open where the rights gate lets the group be changed; the
// accounts of a group in several are never chosen in the cell.
void bw_page_user_groups::set_row_flags(int row, bool open)
{
    const bool several = found_model->text(row, col_account) == text(QStringLiteral("multiple_accounts_label"));
    set_found_row_open(row, open, {col_select, col_name, col_description}, {});
    set_found_row_open(row, open && !several, {}, {col_account});
}

void bw_page_user_groups::user_cell_clicked(int row, int column)
{
    if (cell_editor.row >= 0)
        remove_all_cell_widgets();
    if (filling || read_only)
        return;
    if (found_model->closed(row, column) || column != col_account || user_type < ut_database_manager)
        return;
    const QString group = found_model->bwid(row);
    const QString shown = found_model->text(row, column);
    auto *combo = new QComboBox;
    cell_editor.combo = combo;
    // The offered accounts as they are, not an item made for each.
    combo->setModel(new bw_menu_model(offered_accounts, combo));
    for (qsizetype at = 0; at < offered_accounts.size(); ++at)
        if (offered_accounts.name(at) == shown) {
            combo->setCurrentIndex(int(at));
            break;
        }
    connect(combo, &QComboBox::currentIndexChanged, this, &bw_page_user_groups::account_edit);
    cell_editor.row = row;
    cell_editor.column = col_account;
    cell_editor.id = group;
    found_table->setCellWidget(row, col_account, combo);
    combo->showPopup();
}

void bw_page_user_groups::account_edit(int)
{
    if (cell_editor.row < 0)
        return;
    if (!filling && cell_editor.combo) {
        // The group by its id and the account as the entry's own item data:
        // the table may have sorted since the click, and no id is read back
        // out of tagged text.
        const QString group = cell_editor.id;
        const QString account = cell_editor.combo->currentData().toString();
        const QString name = cell_editor.combo->currentText();
        const int row = found_table->row_of_id(group);
        if (!account_names.value(account).isEmpty() && !group.isEmpty() && row >= 0
            && found_model->text(row, cell_editor.column) != name)
            found_model->without_moving_rows([&] {
                // Drawn as a notice's account is, the cell's rights with it.
                write_found_cell(row, cell_editor.column, name);
                add_change_to_queue(group, k::account_id, bw_string::element(QStringLiteral("a"), account));
            });
    }
    QTimer::singleShot(editor_close_ms, this, &bw_page_user_groups::remove_all_cell_widgets);
}

void bw_page_user_groups::found_text_edited(const QString &bwid, int column, QString value, int)
{
    add_change_to_queue(bwid, column == col_name ? k::name : k::description, bw_string::upper_first(value));
}

// A row the search made read-only stays so, whatever the notice says; read
// before the new text can re-sort the rows.
void bw_page_user_groups::write_found_cell(int row, int column, const QString &value)
{
    const bool row_read_only = found_model->closed(row, col_name);
    found_model->set_text(row, column, value);
    if (column == col_account)
        set_found_row_open(row, !row_read_only && value != text(QStringLiteral("multiple_accounts_label")), {},
                           {col_account});
}

void bw_page_user_groups::forget_cell_editor()
{
    if (cell_editor.combo)
        cell_editor.combo->deleteLater();
    cell_editor.combo = nullptr;
    cell_editor.row = -1;
    cell_editor.column = -1;
}

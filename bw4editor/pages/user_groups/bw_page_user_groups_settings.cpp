// The user groups page at log-on: the user's rights and levels, and the
// cached accounts, groups and linkable content read from the local tables.
#include "bw4editor/pages/user_groups/bw_page_user_groups.h"

#include <algorithm>

namespace k = bw_user_groups_keys;

namespace {
const char *const access_blocks[] = {"candidate_access", "tutor_access", "learning_manager_access"};
const QString linkable = QStringLiteral("see_usergroup_membership");
}

s_usergroup_details bw_page_user_groups::group_from(const bw_string &record) const
{
    // Every field in one pass over the record: thousands of groups at a log-on.
    enum { f_bwid, f_status, f_name, f_description, f_account_id, f_linked_content, f_count };
    static const QString keys[f_count] = {k::bwid,        k::status,     k::name,
                                          k::description, k::account_id, k::linked_content};
    QString fields[f_count];
    record.get_strings(keys, fields, f_count);
    s_usergroup_details group;
    group.bwid = fields[f_bwid];
    group.status = int(bw_string::to_int(fields[f_status], -2));
    group.name = fields[f_name];
    group.name_lower = group.name.toLower();
    group.description = fields[f_description];
    group.description_lower = group.description.toLower();
    group.account_id = fields[f_account_id];
    group.account_name = account_display_of(group.account_id);
    group.linked_content = fields[f_linked_content];
    return group;
}

// Database and super users see everything; the others what names their own
// account or any account, by whole ids of the record's "account_id".
bool bw_page_user_groups::visible_to_user(const QString &record_text) const
{
    if (user_type >= ut_database_manager)
        return true;
    return bw_page_rules::belongs_to_account(bw_string(record_text).get_string(k::account_id),
                                             own_record.get_string(k::account_id));
}

QString bw_page_user_groups::account_display_of(const QString &accounts) const
{
    const QStringList ids = bw_page_rules::run_ids(accounts, k::account_element);
    if (ids.isEmpty())
        return text(QStringLiteral("no_accounts_label"));
    if (ids.size() > 1)
        return text(QStringLiteral("multiple_accounts_label"));
    return account_names.value(ids.first());
}

// The account menus and the view's account list, from the local accounts
// table and the accounts the station's notices have announced since.
void bw_page_user_groups::fill_account_menus()
{
    // The accounts, by name with the special ones first.
    account_names.clear();
    account_list.clear();
    QHash<QString, QString> records;  // by bwid: the table's, then those only notices have brought yet
    records.reserve((accounts_table ? accounts_table->max_records : 0) + heard_accounts.size());
    if (accounts_table)
        for (qint64 row = 0; row < accounts_table->max_records; ++row) {
            const QString record = accounts_table->get_record_at(row);
            records.insert(bw_string(record).get_string(k::bwid), record);
        }
    for (auto it = heard_accounts.cbegin(); it != heard_accounts.cend(); ++it)
        if (!records.contains(it.key()))
            records.insert(it.key(), it.value());
    // Each account read once, then sorted as its record would sort with the
    // key "<a_name>" (two spaces before a special account's name) name
    // "</a_name>" put before it, compared in pieces instead of joined.
    QList<std::pair<s_account_details, QStringView>> read;
    read.reserve(records.size());
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        const bw_string record(it.value());
        if (it.key().isEmpty())
            continue;
        static const QString keys[] = {k::name, k::status, k::special};
        QString fields[3];
        record.get_strings(keys, fields, 3);
        s_account_details account;
        account.bwid = it.key();
        account.name = fields[0];
        account.status = int(bw_string::to_int(fields[1], -2));
        account.special = bw_string::to_int(fields[2], 0) == 1;
        account_names.insert(it.key(), account.name);
        read.append({std::move(account), it.value()});
    }
    const QString special_mark = QStringLiteral("  ");
    const QString key_end = QStringLiteral("</a_name>");
    std::sort(read.begin(), read.end(), [&](const auto &a, const auto &b) {
        return bw_page_rules::compare_joined(
                   {a.first.special ? special_mark : QString(), a.first.name, key_end, a.second},
                   {b.first.special ? special_mark : QString(), b.first.name, key_end, b.second})
               < 0;
    });
    for (bw_widget *row : {&find_ug_accounts, &global_edit_account, &create_account_menu})
        if (row->combo_box)
            row->combo_box->clear();
    QList<std::pair<QString, QString>> offered;
    const QString own_account = own_record.get_string(k::account_id);
    account_list.reserve(read.size());
    for (auto &entry : read) {
        s_account_details &account = entry.first;
        if (user_type >= ut_database_manager) {
            offered.append({account.bwid, account.name});
            account_list.append(std::move(account));
            continue;
        }
        account_list.append(account);
        // Only the own account, by whole id; an own record without an
        // account is offered none.
        if (!bw_page_rules::account_ids(own_account).contains(account.bwid))
            continue;
        offered.append({account.bwid, account.name});
        break;
    }
    // The menus' entries in the order the list has them, each menu filled at once.
    for (bw_widget *row : {&find_ug_accounts, &create_account_menu, &global_edit_account})
        if (user_type >= ut_database_manager || row != &global_edit_account)
            row->append_items(offered);
    if (create_account_menu.combo_box)
        create_account_menu.combo_box->setCurrentIndex(
            user_type < ut_database_manager && create_account_menu.combo_box->count() > 0 ? 0 : -1);
    for (bw_widget *row : {&find_ug_accounts, &global_edit_account})
        if (row->combo_box && row->combo_box->count() > 0)
            row->combo_box->setCurrentIndex(0);
    // No tick changes while the page fills: the list is filled without a
    // change signal for each row then.
    individual_accounts_box.populate_pairs(offered, filling);
}

void bw_page_user_groups::update_settings(QString settings, e_user_type type, QString user, bw_table *accounts,
                                          bw_table *usergroups, bw_table *content_records)
{
    const bool was_filling = filling;
    filling = true;
    take_settings(settings, type, user);
    for (int type = ut_guest; type <= ut_learning_manager; ++type)
        spec.text.replace(QStringLiteral("__") + QLatin1String(bw_page_rules::role_title_keys[type]) + QStringLiteral("__"),
                          bw_page_rules::role_title(database_settings, spec, type));
    accounts_table = accounts;
    usergroups_table = usergroups;
    content_records_table = content_records;
    const bool global = own_record.get_int(QStringLiteral("edit_rs.global_edit"), 0) == 1;
    switch (user_type) {
    case ut_tutor: find_max_detail = 1; break;
    case ut_learning_manager:
    case ut_database_manager: find_max_detail = global ? 3 : 2; break;
    case ut_super_user: find_max_detail = 3; break;
    default: break;
    }
    read_levels();
    show_rights(find_ug_status);

    fill_account_menus();

    // The groups the user may see, in table order.
    group_list.clear();
    if (usergroups_table) {
        for (qint64 row = 0; row < usergroups_table->max_records; ++row) {
            const bw_string record(usergroups_table->get_record_at(row));
            if (visible_to_user(record.text))
                group_list.append(group_from(record));
        }
    }
    fill_content_menus();
    find_keeping_view(was_filling);
}

// The content that groups may link to, in the menus and the view's list:
// each entry its record's (id, name), never an id read back out of a text
// that also holds the name.
void bw_page_user_groups::fill_content_menus()
{
    QList<s_content_record> content;
    if (content_records_table) {
        for (qint64 row = 0; row < content_records_table->max_records; ++row) {
            s_content_record item;
            item.record.text = content_records_table->get_record_at(row);
            item.bwid = item.record.get_string(k::bwid);
            if (!item.bwid.isEmpty())
                content.append(item);
        }
    }
    QList<std::pair<QString, QString>> linkable_content;  // (id, name)
    for (const s_content_record &item : std::as_const(content)) {
        if (!visible_to_user(item.record.text))
            continue;
        bw_string record = item.record;
        const QString borrow = record.get_string(QStringLiteral("access_borrow"));
        if (!borrow.isEmpty()) {
            for (const s_content_record &lender : std::as_const(content)) {
                if (lender.bwid != borrow)
                    continue;
                for (const char *block : access_blocks)
                    record.set(QLatin1String(block), lender.record.get_string(QLatin1String(block)));
                break;
            }
        }
        bool offered_to_groups = false;
        for (const char *block : access_blocks)
            if (record.get_string(QLatin1String(block) + QStringLiteral(".available")) == linkable)
                offered_to_groups = true;
        if (offered_to_groups)
            linkable_content.append({item.bwid, record.get_string(k::name)});
    }
    // In the order the station's entries of name, then id, would sort in.
    static const QString middle = QStringLiteral("</name><bwid>"), end = QStringLiteral("</bwid>");
    std::stable_sort(linkable_content.begin(), linkable_content.end(), [](const auto &a, const auto &b) {
        return bw_page_rules::compare_joined({a.second, middle, a.first, end}, {b.second, middle, b.first, end}) < 0;
    });
    if (find_ug_linked_content.combo_box) {
        find_ug_linked_content.combo_box->clear();
        find_ug_linked_content.combo_box->addItem(text(QStringLiteral("find_linked_content_dnm")));
    }
    if (global_edit_content.combo_box)
        global_edit_content.combo_box->clear();
    for (bw_widget *row : {&find_ug_linked_content, &global_edit_content})
        row->append_items(linkable_content);
    individual_linked_content_box.populate_pairs(linkable_content);
}

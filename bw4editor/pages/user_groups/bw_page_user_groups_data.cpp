// The user groups page and the station's data changes; and the global edit
// of many found groups at once.
#include "bw4editor/pages/user_groups/bw_page_user_groups.h"

namespace k = bw_user_groups_keys;

void bw_page_user_groups::record_created(const bw_string &record)
{
    // Only groups the user may see join the list.
    if (visible_to_user(record.text))
        list_group(record.text, group_list);
}

void bw_page_user_groups::record_changed(const QString &bwid, const QString &tag, const bw_string &changed, bool)
{
    const qsizetype group = cached_group(bwid);
    const QString value = changed.get_string(tag);
    if (tag == k::account_id) {
        const bool visible = visible_to_user(bw_string::element(k::account_id, value));
        if (group < 0 && visible) {
            if (const bw_string record = current_record(bwid); !record.is_empty() && visible_to_user(record.text))
                list_group(record.text, group_list);
            return;
        }
        if (group >= 0 && !visible && !leaving.contains(bwid))
            leaving << bwid;
    }
    if (group < 0)
        return;
    if (tag == k::status)
        group_list.set_status(group, int(changed.get_int(k::status, -2)));
    else if (tag == k::name)
        group_list.set_field(group, bw_group_list::gf_name, value);
    else if (tag == k::description)
        group_list.set_field(group, bw_group_list::gf_description, value);
    else if (tag == k::account_id)
        group_list.set_field(group, bw_group_list::gf_account_id, value);
    else if (tag == k::linked_content)
        group_list.set_field(group, bw_group_list::gf_linked_content, value);
}

qsizetype bw_page_user_groups::kept_place(const QString &bwid) const
{
    return cached_group(bwid);
}

void bw_page_user_groups::forget_place(qsizetype at)
{
    group_list.remove_at(at);
}

bool bw_page_user_groups::stays_listed(const QString &bwid) const
{
    // Moved back within the same notices, it stays.
    const qsizetype group = cached_group(bwid);
    return bw_page_frame::stays_listed(bwid) && group >= 0
           && visible_to_user(bw_string::element(k::account_id, group_list.text(group, bw_group_list::gf_account_id)));
}

// The names of accounts and content in the menus and lists; accounts and
// content made or deleted are drawn anew once the notices are read, and
// content whose access or account changed may be linked or no more.
void bw_page_user_groups::other_notice(const QString &type, const QString &bwid, const bw_string &tags,
                                       const bw_string &changed)
{
    const bool accounts = type == QLatin1String("accounts");
    if (!accounts && type != QLatin1String("content_records"))
        return;
    for (const QString &tag : bw_change_queue::listed_tags(tags.text, max_tags_read)) {
        if (tag == k::create && accounts) {
            account_created(bwid, changed.text);
            break;
        }
        if (tag == k::delete_record && accounts) {
            heard_accounts.remove(bwid);
            accounts_deleted << bwid;
            account_menus_owed = true;
            break;
        }
        if (!accounts) {
            // Whatever the notice changed, the content offered is drawn from the table.
            content_menus_owed = true;
            continue;
        }
        if (tag != k::name)
            continue;
        const QString name = changed.get_string(k::name);
        find_ug_accounts.item_name_change(bwid, name);
        global_edit_account.item_name_change(bwid, name);
        individual_accounts_box.item_name_change(bwid, name);
        for (qsizetype at = 0; at < offered_accounts.size(); ++at)
            if (offered_accounts.id(at) == bwid)
                offered_accounts.set_name(at, name);
        create_account_menu.item_name_change(bwid, name);
        account_names.insert(bwid, name);
        draw_account_cells(bwid);
        // The menus put it where its new name sorts, once the notices are read.
        account_menus_owed = true;
    }
}

void bw_page_user_groups::draw_account_cells(const QString &account)
{
    QString widened;
    for (qsizetype group = 0; group < group_list.size() && !account.isEmpty(); ++group)
        if (bw_page_rules::only_account(group_list.widened(group, bw_group_list::gf_account_id, widened)) == account) {
            const QString bwid = group_list.text(group, bw_group_list::gf_bwid);
            update_table(col_account, bwid, account_display_of(shown_value(bwid, k::account_id)));
        }
}

QString bw_page_user_groups::gone_choice(const QString &tag, const QString &id) const
{
    // The name the menus offered it by, as they stand until drawn again.
    if (tag == k::account_id) {
        if (id == k::any_account || heard_accounts.contains(id)
            || (accounts_table && !bw_string(accounts_table->get_record(id)).is_empty()))
            return QString();
        const QString name = account_names.value(id);
        return name.isNull() ? QStringLiteral("") : name;
    }
    if (tag == k::linked_content) {
        if (content_records_table && !bw_string(content_records_table->get_record(id)).is_empty())
            return QString();
        const QString name = individual_linked_content_box.row_name(id);
        return name.isNull() ? QStringLiteral("") : name;
    }
    return QString();
}

void bw_page_user_groups::notices_read()
{
    if (std::exchange(account_menus_owed, false)) {
        bw_widget::keeping_choices({&find_ug_accounts, &global_edit_account, &create_account_menu}, [this] { fill_account_menus(); });
        // A group of a deleted account names it no more.
        for (const QString &account : std::exchange(accounts_deleted, {}))
            draw_account_cells(account);
    }
    if (std::exchange(content_menus_owed, false))
        bw_widget::keeping_choices({&find_ug_linked_content, &global_edit_content}, [this] { fill_content_menus(); });
}

// A new account joins the menus and the view's list where the user may
// see it, each menu keeping its choice and the shown group its ticks.
void bw_page_user_groups::account_created(const QString &bwid, const QString &record)
{
    if (bwid.isEmpty() || bw_page_rules::holds_angle_bracket(bwid))
        return;
    heard_accounts.insert(bwid, record);
    account_menus_owed = true;
}

void bw_page_user_groups::show_global_edit_value(const QString &change)
{
    if (change == QLatin1String("set_account"))
        global_edit_account.show_and_enable();
    else if (change == QLatin1String("add_linked_content") || change == QLatin1String("remove_linked_content"))
        global_edit_content.show_and_enable();
}

// A learning manager or below changes only groups of the own account
// alone, by whole ids.
QString bw_page_user_groups::global_edit_refusal(const QString &bwid) const
{
    if (current_record(bwid).is_empty())
        return bw_page_rules::no_record;
    if (user_type > ut_learning_manager)
        return QString();
    const QStringList own = bw_page_rules::account_ids(own_record.get_string(k::account_id));
    const QStringList theirs = bw_page_rules::account_ids(shown_value(bwid, k::account_id));
    return theirs.size() == 1 && theirs.first() != k::any_account && own.contains(theirs.first())
               ? QString()
               : QStringLiteral("another_account");
}

bool bw_page_user_groups::name_stored(const QString &name, const QString &except_bwid)
{
    return group_list.another_holds(bw_group_list::gf_name, name, bw_group_list::gf_bwid, except_bwid);
}

int bw_page_user_groups::queue_global_edit(const QString &change, const QStringList &collected,
                                           bw_global_edit_left &left)
{
    QString field, value;
    if (change == QLatin1String("set_status")) {
        field = k::status;
        value = current_value(global_edit_status);
    } else if (change == QLatin1String("set_account")) {
        field = k::account_id;
        value = current_value(global_edit_account);
        if (!value.isEmpty())
            value = QStringLiteral("<a>") + value + QStringLiteral("</a>");
    } else {
        field = k::linked_content;
        value = current_value(global_edit_content);
    }
    if (value.isEmpty())
        return -1;
    QString content_account;
    if (change == QLatin1String("add_linked_content")) {
        const bw_string content(content_records_table ? content_records_table->get_record(value) : QString());
        if (content.is_empty())
            return -1;
        content_account = content.get_string(k::account_id);
    }
    // Content of no account goes to every group; other content to the groups
    // that share one of its accounts, or to all when it is open to any.
    const bool content_of_any_group = bw_page_rules::account_ids(content_account).isEmpty();
    int queued = 0;
    // Each group as the page shows it, its pending changes laid over the
    // stored group: a list gains or loses the one content, all else kept.
    for (const QString &bwid : collected) {
        const QString name = record_name(bwid);
        if (const QString why = global_edit_refusal(bwid); !why.isEmpty()) {
            left.leave(name, why);
            continue;
        }
        const QString list = shown_value(bwid, k::linked_content);
        QString sent = value;
        if (change == QLatin1String("set_status") || change == QLatin1String("set_account")) {
            if (same_value(field, shown_value(bwid, field), value)) {
                left.leave(name, QStringLiteral("same"));
                continue;
            }
        } else if (change == QLatin1String("add_linked_content")) {
            if (bw_page_rules::holds_id(list, k::content_element, value)) {
                left.leave(name, QStringLiteral("same"));
                continue;
            }
            if (!content_of_any_group
                && !bw_page_rules::belongs_to_account(content_account, shown_value(bwid, k::account_id))) {
                left.leave(name, QStringLiteral("not_offered"));
                continue;
            }
            sent = list + bw_string::element(k::content_element, value);
        } else if (change == QLatin1String("remove_linked_content")) {
            if (!bw_page_rules::holds_id(list, k::content_element, value)) {
                left.leave(name, QStringLiteral("same"));
                continue;
            }
            sent = bw_page_rules::without_id(list, k::content_element, value);
        } else {
            continue;
        }
        // Counted only when the gate lets it into the queue.
        if (const QString why = queue_refusal(bwid, field, sent); !why.isEmpty()) {
            left.leave(name, why);
            continue;
        }
        const bool taken = field == k::linked_content
                               ? edit_list(bwid, k::linked_content, value, change == QLatin1String("add_linked_content"))
                               : queue_change(bwid, field, value);
        if (taken) {
            draw_field(bwid, field);
            ++queued;
        }
    }
    return queued;
}

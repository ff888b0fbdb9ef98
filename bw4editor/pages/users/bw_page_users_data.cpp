// The station's data changes: users, user groups, accounts, content records
// and settings changed elsewhere reach the cached lists, the users table, the
// shown user and the menus that offer them. Nothing here asks or sends.
#include "bw4editor/pages/users/bw_page_users.h"

namespace {
const int max_tags_per_entry = 500;

// The panel row that shows a plain field of the shown user.
bw_widget *plain_row(bw_page_users &page, const QString &tag)
{
    static const QHash<QString, bw_widget bw_page_users::*> rows = {
        {QStringLiteral("title"), &bw_page_users::individual_title},
        {QStringLiteral("middle_name"), &bw_page_users::individual_middle_name},
        {QStringLiteral("extra_time"), &bw_page_users::individual_extra_time},
        {QStringLiteral("user_email_address"), &bw_page_users::individual_email},
        {QStringLiteral("address"), &bw_page_users::individual_address},
        {QStringLiteral("town"), &bw_page_users::individual_town},
        {QStringLiteral("county"), &bw_page_users::individual_county},
        {QStringLiteral("postcode"), &bw_page_users::individual_postcode},
        {QStringLiteral("gender"), &bw_page_users::individual_gender},
        {QStringLiteral("dob"), &bw_page_users::individual_date_of_birth},
        {QStringLiteral("regdate"), &bw_page_users::individual_registered_date},
        {QStringLiteral("other_menu_1"), &bw_page_users::individual_other_menu_1},
        {QStringLiteral("other_line_1"), &bw_page_users::individual_other_line_1},
        {QStringLiteral("other_line_2"), &bw_page_users::individual_other_line_2},
        {QStringLiteral("other_line_3"), &bw_page_users::individual_other_line_3},
        {QStringLiteral("other_menu_2"), &bw_page_users::individual_other_menu_2},
    };
    const auto found = rows.constFind(tag);
    return found == rows.constEnd() ? nullptr : &(page.*found.value());
}

// The tags of a change record, at most the bound, up to the first empty one.
QStringList changed_tags(const bw_string &entry)
{
    return bw_change_queue::listed_tags(entry.get_string(QStringLiteral("tags_changed")), max_tags_per_entry);
}
}

void bw_page_users::update_data(QStringList type_list, QStringList data_list)
{
    // The flag goes back to what it was: a notice heard while a save question
    // is open must not open the rows being filled to edits.
    const bool was_blocked = block_edits;
    block_edits = true;
    const qsizetype count = qMin(type_list.size(), data_list.size());
    bool shown_changed = false;
    QList<int> changed_rows;  // found rows whose users changed: their cells' rights are read again
    bool results_changed = false;  // the cards hang on the shown user's account and on the contents
    for (qsizetype i = 0; i < count; ++i) {
        const QString &table = type_list.at(i);
        const bw_string entry(data_list.at(i));
        const bw_string changed(entry.get_string(QStringLiteral("data_changed")));
        const QString bwid = entry.get_string(QStringLiteral("bwid"));
        const QStringList tags = changed_tags(entry);
        if (table == QLatin1String("users")) {
            // The own rights the gate reads follow the station's changes of
            // the own record where the dock keeps them for every page.
            const bool shown = !bwid.isEmpty() && bwid == shown_user.get_string(QStringLiteral("bwid"));
            shown_changed = shown_changed || shown;
            if (const int row = users_table->row_of_id(bwid); row >= 0 && !tags.isEmpty())
                changed_rows << row;
            for (const QString &tag : tags) {
                if (shown)
                    shown_user.set(tag, changed.get_string(tag));
                results_changed = results_changed || (shown && tag == QLatin1String("account_id"));
                if (tag == QLatin1String("create")) {
                    const s_user_details user = user_details(changed);
                    // A create heard twice keeps one entry.
                    bool replaced = false;
                    for (s_user_details &cached : user_list)
                        if (!user.bwid.isEmpty() && cached.bwid == user.bwid) {
                            cached = user;
                            replaced = true;
                            break;
                        }
                    if (!replaced)
                        user_list.append(user);
                    break;
                }
                update_user(bwid, tag, changed.get_string(tag), shown);
            }
        } else if (table == QLatin1String("usergroups")) {
            if (tags.contains(QStringLiteral("name")))
                for (bw_widget *row : {&find_user_group, &global_edit_user_groups, &individual_user_groups_box})
                    row->item_name_change(bwid, changed.get_string(QStringLiteral("name")));
        } else if (table == QLatin1String("accounts")) {
            for (const QString &tag : tags) {
                const QString name = changed.get_string(QStringLiteral("name"));
                if (tag == QLatin1String("name")) {
                    for (bw_widget *row : {&find_accounts, &global_edit_account, &individual_accounts,
                                           &create_account_menu})
                        row->item_name_change(bwid, name);
                    account_names.insert(bwid, name);
                } else if (tag == QLatin1String("create")) {
                    // Only where the user may see the account, as the log-on
                    // fills the menus; "any_account" is a find choice only.
                    if (!in_own_accounts(bw_string(bw_string::element(QStringLiteral("account_id"), bwid)), false))
                        continue;
                    for (bw_widget *row : {&find_accounts, &global_edit_account, &individual_accounts,
                                           &create_account_menu})
                        if (row == &find_accounts || bwid != bw_page_rules::any_account)
                            row->add_item(bwid, changed.text);
                    account_names.insert(bwid, name);
                }
            }
        } else if (table == QLatin1String("content_records")) {
            results_changed = results_changed || !tags.isEmpty();
            for (const QString &tag : tags) {
                const QString value = changed.get_string(tag);
                if (tag == QLatin1String("name"))
                    for (bw_widget *row : {&find_linked_content, &global_edit_linked_content,
                                           &individual_linked_content_box})
                        row->item_name_change(bwid, value);
                for (s_users_content &content : content_list) {
                    if (content.bwid != bwid)
                        continue;
                    content.record.set(tag, value);
                    if (tag == QLatin1String("name"))
                        content.name = value;
                    else if (tag == QLatin1String("account_id"))
                        content.account_id = value;
                    else if (tag == QLatin1String("status"))
                        content.status = int(content.record.get_int(QStringLiteral("status"), -2));
                    else if (tag == QLatin1String("c_type"))
                        content.c_type = int(content.record.get_int(QStringLiteral("c_type"), 0));
                    break;
                }
            }
        } else if (table == QLatin1String("settings")) {
            for (const QString &tag : tags)
                db_settings.set(tag, changed.get_string(tag));
        }
    }
    for (int row : std::as_const(changed_rows))
        apply_row_rights(row);
    // Lists filled anew come with open ticks: the rights close them again.
    if (shown_changed)
        apply_panel_rights();
    if (results_changed && !shown_user.get_string(QStringLiteral("bwid")).isEmpty())
        update_results_display();
    if (save_wait_timer)
        save_wait_timer->stop();
    enable_save_buttons();
    block_edits = was_blocked;
}

void bw_page_users::enable_save_buttons()
{
    for (QPushButton *button : {save_button, individual_save_button, save_as_template_button, email_details_button})
        button->setEnabled(!read_only);
}

// One changed field of a user: the cached entry, the users table and, when
// the user is shown, the panel.
void bw_page_users::update_user(const QString &bwid, const QString &tag, const QString &value, bool shown)
{
    s_user_details *user = nullptr;
    for (s_user_details &candidate : user_list)
        if (candidate.bwid == bwid) {
            user = &candidate;
            break;
        }
    if (!user)
        return;
    const auto set_shown = [this](bw_widget &row, const QString &tag, const QString &list_tag = QString(),
                                  int count = 0) {
        row.set(tag, shown_user.get_string(tag), list_tag, count);
    };
    const auto set_privileges = [this] {
        individual_privileges_box.set(QStringLiteral("edit_rs"), shown_user.get_string(QStringLiteral("edit_rs")),
                                      bw_widget_keys::check_for_tags);
    };
    if (tag == QLatin1String("user_type")) {
        bool ok = false;
        user->user_type = value.toInt(&ok);
        if (!ok)
            user->user_type = 0;
        if (user->user_type >= 0 && user->user_type < user_type_titles.size())
            update_table(6, bwid, user_type_titles.at(user->user_type));
        if (shown) {
            set_shown(individual_user_type, tag);
            update_linked_content(user->account_id, e_user_type(user->user_type));
            update_privileges_options(e_user_type(user->user_type));
            set_shown(individual_linked_content_box, QStringLiteral("linked_content"), QStringLiteral("c"));
            set_privileges();
        }
    } else if (tag == QLatin1String("status")) {
        bool ok = false;
        user->status = value.toInt(&ok);
        if (!ok)
            user->status = -2;
        if (shown)
            set_shown(individual_status, tag);
    } else if (tag == QLatin1String("first_name") || tag == QLatin1String("last_name")
               || tag == QLatin1String("username")) {
        if (tag == QLatin1String("first_name")) {
            user->first_name = value;
            user->first_name_lower = value.toLower();
            update_table(2, bwid, value);
        } else if (tag == QLatin1String("last_name")) {
            user->last_name = value;
            user->last_name_lower = value.toLower();
            update_table(3, bwid, value);
        } else {
            user->username = value;
            update_table(4, bwid, value);
        }
        if (shown) {
            set_shown(tag == QLatin1String("first_name")  ? individual_first_name
                      : tag == QLatin1String("last_name") ? individual_last_name
                                                          : individual_username,
                      tag);
            update_individual_heading();
        }
    } else if (tag == QLatin1String("user_groups")) {
        user->user_groups = value;
        if (shown)
            set_shown(individual_user_groups_box, tag, QStringLiteral("g"));
    } else if (tag == QLatin1String("account_id")) {
        user->account_id = value;
        user->account_name = account_names.value(value);
        if (shown) {
            individual_accounts.set(tag, user->account_id);
            update_individual_user_group(user->account_id);
            update_linked_content(user->account_id, e_user_type(user->user_type));
            set_shown(individual_user_groups_box, QStringLiteral("user_groups"), QStringLiteral("g"));
            set_shown(individual_linked_content_box, QStringLiteral("linked_content"), QStringLiteral("c"));
        }
    } else if (tag == QLatin1String("studentno") || tag == QLatin1String("linked_content")) {
        // The cache follows too, so a find by student number or linked
        // content finds the new value, not the old.
        if (tag == QLatin1String("studentno")) {
            user->studentno = value;
            user->studentno_lower = value.toLower();
            if (shown)
                set_shown(individual_student_number, tag);
        } else {
            user->linked_content = value;
            if (shown)
                set_shown(individual_linked_content_box, tag, QStringLiteral("c"));
        }
    } else if (!shown) {
        return;
    } else if (bw_widget *row = plain_row(*this, tag)) {
        set_shown(*row, tag);
    } else if (tag.contains(QLatin1String("edit_rs"))) {
        set_privileges();
    } else if (tag == QLatin1String("email_results_to")) {
        set_shown(individual_email_results, tag, QStringLiteral("e"), 10);
    }
}

// The station's data changes: users, user groups, accounts, content records
// and settings changed elsewhere reach the cached lists, the users table, the
// shown user and the menus that offer them. Nothing here asks or sends.
#include "bw4editor/pages/users/bw_page_users.h"

namespace {
const int max_tags_per_entry = 500;

// The tags of a change record, at most the bound, up to the first empty one.
QStringList changed_tags(const bw_string &entry)
{
    return bw_change_queue::listed_tags(entry.get_string(QStringLiteral("tags_changed")), max_tags_per_entry);
}

// The fields whose pending change is a list of ids: an edit of them is what
// the user added and took out, laid over the station's list, never a
// conflict with it.
bool list_field(const QString &tag)
{
    return tag == QLatin1String("user_groups") || tag == QLatin1String("linked_content")
           || tag == QLatin1String("email_results_to");
}
}

// The connection has stored each change in the local tables before it tells
// the page: users are drawn from there, with their pending changes over them.
void bw_page_users::update_data(QStringList type_list, QStringList data_list)
{
    // A cell being typed in keeps its editor: its text is handed over at the save.
    // The flag goes back to what it was: a notice heard while a save question
    // is open must not open the rows being filled to edits.
    const bool was_blocked = block_edits;
    block_edits = true;
    const qsizetype count = qMin(type_list.size(), data_list.size());
    QStringList changed_users;  // in the order heard
    QStringList deleted;        // users the station no longer holds
    QStringList marked_deleted; // users another editor marked deleted
    // The station's warning about users comes as the table's name alone, and
    // a table sent whole as its name with an empty entry: the users are read
    // again as the station now holds them, and what was sent is answered.
    bool users_reloaded = data_list.isEmpty() && type_list.contains(QStringLiteral("users"));
    bool results_changed = false;  // the cards hang on the shown user's account and on the contents
    bool lists_changed = false;    // the groups and content the panel's lists offer
    bool content_changed = false;
    bool group_menus_owed = false;
    bool titles_changed = false;  // a role title the station renamed
    QStringList accounts_deleted;
    QList<s_set_aside> gone_on_its_way;
    const QString shown = shown_user.get_string(QStringLiteral("bwid"));
    for (qsizetype i = 0; i < count; ++i) {
        const QString &table = type_list.at(i);
        const bw_string entry(data_list.at(i));
        const bw_string changed(entry.get_string(QStringLiteral("data_changed")));
        const QString bwid = entry.get_string(QStringLiteral("bwid"));
        const QStringList tags = changed_tags(entry);
        if (table == QLatin1String("users")) {
            if (bwid.isEmpty()) {
                users_reloaded = users_reloaded || entry.is_empty();
                continue;
            }
            if (tags.isEmpty())
                continue;
            results_changed = results_changed || (bwid == shown && tags.contains(QStringLiteral("account_id")));
            // The station's notice answers what was sent of these fields
            // when it carries the values sent (in its own form too): another
            // editor's value of a field the user is editing is a conflict.
            QStringList own;  // the fields the notice answers of the user's save
            // The user's own save marking them deleted, on its way: its notice
            // is no other editor's.
            if (QString sent; save_answer->sent_value(bwid, QStringLiteral("status"), sent)
                              && bw_string::to_int(sent, -2) == -1)
                own << QStringLiteral("status");
            for (const QString &tag : tags) {
                if (save_answer->held(bwid, changed, tag))
                    own << tag;
                else
                    follow_pending(bwid, tag, changed.get_string(tag));
            }
            // The cached list follows the stored record, so that finds find it.
            bw_string record = user_record(bwid);
            if (record.is_empty() && tags.first() == QLatin1String("create"))
                record = changed;  // not stored here: the notice's own record
            // A user no longer held was deleted: nothing to draw.
            if (record.is_empty()) {
                if (!deleted.contains(bwid))
                    deleted << bwid;
                // A save on its way to it is told now, and nothing of it
                // waits for an answer any longer.
                for (const bw_page_rules::s_refused &field : bw_page_rules::gone_on_its_way(save_answer->record_deleted(bwid)))
                    gone_on_its_way << s_set_aside{field.bwid, field.tag, QString(), field.why};
                continue;
            }
            deleted.removeAll(bwid);
            if (!changed_users.contains(bwid))
                changed_users << bwid;
            const s_user_details user = user_details(record);
            const qsizetype at = user_list.find(bw_user_list::uf_bwid, bwid);
            const bool replaced = at >= 0;
            // Another editor marked the user deleted under the user's edit:
            // the edit is not sent to a deleted user, and the user is told.
            if (replaced && tags.contains(QStringLiteral("status")) && !own.contains(QStringLiteral("status"))
                && bw_page_rules::marks_deleted(user_list.status(at), user.status))
                marked_deleted << bwid;
            if (replaced) {
                users_model->hold_texts(int(at));
                user_list.set(at, user);
            }
            // A create heard twice keeps one entry.
            if (!replaced && tags.first() == QLatin1String("create"))
                user_list.append(user);
            if (tags.first() == QLatin1String("create"))
                taken_usernames.arrived(user.username);
        } else if (table == QLatin1String("usergroups")) {
            lists_changed = true;
            // The menus offer the groups the table holds now.
            group_menus_owed = group_menus_owed || tags.contains(QStringLiteral("create"))
                               || tags.contains(QStringLiteral("delete_record"))
                               || tags.contains(QStringLiteral("account_id"));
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
                } else if (tag == QLatin1String("delete_record")) {
                    if (!accounts_deleted.contains(bwid))
                        accounts_deleted << bwid;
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
            lists_changed = lists_changed || !tags.isEmpty();
            content_changed = content_changed || !tags.isEmpty();
            if (tags.contains(QStringLiteral("name")))
                individual_linked_content_box.item_name_change(bwid, changed.get_string(QStringLiteral("name")));
        } else if (table == QLatin1String("settings")) {
            for (const QString &tag : tags) {
                db_settings.set(tag, changed.get_string(tag));
                for (const char *key : bw_page_rules::role_title_keys)
                    titles_changed = titles_changed || tag == QLatin1String(key);
            }
        }
    }
    // A pending choice of an account deleted meanwhile is told by the name
    // the menus offered it by, before they are drawn again without it.
    if (!accounts_deleted.isEmpty()) {
        follow_gone_accounts(accounts_deleted);
        bw_widget::keeping_choices({&find_accounts, &global_edit_account, &create_account_menu}, [this] { fill_account_menus(); });
        if (!shown.isEmpty() && !changed_users.contains(shown))
            changed_users << shown;
    }
    if (group_menus_owed)
        bw_widget::keeping_choices({&find_user_group, &global_edit_user_groups}, [this] { fill_group_menus(); });
    if (titles_changed)
        follow_role_titles();
    // The cache is drawn from the stored content, lenders and all: a record
    // created, deleted or moved, a lender's setting changed or a borrow
    // released reach it alike.
    if (content_changed)
        fill_content();
    if (lists_changed)
        list_rows_cache.clear();
    if (users_reloaded) {
        // The users read again answer what was sent when they hold it.
        QStringList sent_to;
        for (const s_change &waiting : std::as_const(save_answer->sent))
            sent_to << waiting.bwid;
        for (const QString &bwid : std::as_const(sent_to))
            save_answer->held(bwid, user_record(bwid));
        // Those the station no longer holds leave first, as a deletion's do;
        // what was pending for them is set aside and told below.
        read_users();
        for (const s_change &change : std::as_const(change_queue))
            if (!changed_users.contains(change.bwid))
                changed_users << change.bwid;
        for (int row = 0; row < users_table->rowCount(); ++row)
            if (const QString id = users_model->bwid(row); !id.isEmpty() && !changed_users.contains(id))
                changed_users << id;
    }
    if ((lists_changed || users_reloaded) && !shown.isEmpty() && !changed_users.contains(shown))
        changed_users << shown;
    // Each changed user drawn once, the lists of their pending ticks following
    // the stored ones; what they may no longer take is set aside and told.
    QList<s_set_aside> gone = gone_on_its_way;
    for (const bw_page_rules::s_refused &field :
         bw_page_rules::drop_refused(change_queue, [&marked_deleted](const QString &id, const QString &tag, const QString &) {
             return marked_deleted.contains(id) && tag != QLatin1String("status") ? bw_page_rules::marked_deleted
                                                                                  : QString();
         })) {
        list_edits.remove(list_key(field.bwid, field.tag));
        gone << s_set_aside{field.bwid, field.tag, QString(), field.why};
    }
    for (const QString &bwid : std::as_const(changed_users))
        gone << settle_pending(bwid);
    for (const QString &bwid : std::as_const(changed_users))
        show_user(bwid);
    set_aside(gone);
    // What was pending for a deleted user has been set aside and told: the
    // user leaves the page too.
    take_out_deleted(deleted);
    if (results_changed && !shown.isEmpty())
        update_results_display();
    // The buttons come back; the wait goes on while a change sent is unanswered.
    // What waited for a user's save runs once the station holds it all.
    settle_after_save(true);
    enable_save_buttons();
    block_edits = was_blocked;
}

void bw_page_users::take_out_deleted(const QStringList &deleted)
{
    bool taken = false;
    for (const QString &bwid : deleted) {
        if (!user_record(bwid).is_empty())
            continue;
        if (bwid == shown_user.get_string(QStringLiteral("bwid")))
            close_individual_view();
        ticks.set(bwid, false);
        // The rows and the find show the users by their places: they follow the list.
        for (qsizetype at = user_list.find(bw_user_list::uf_bwid, bwid); at >= 0;
             at = user_list.find(bw_user_list::uf_bwid, bwid)) {
            users_model->remove_position(int(at));
            found_order.removed(found_users, int(at));
            user_list.remove_at(at);
            taken = true;
        }
    }
    if (!taken)
        return;
    found_number_label->setText(bw_page_rules::found_words(spec, found_users.size(), users_model->rowCount()));
}

// The station changed a field of the user: a pending change of it that is
// not the station's value now is a conflict, told; the field shows it at
// the next draw.
void bw_page_users::follow_pending(const QString &bwid, const QString &tag, const QString &now)
{
    if (list_field(tag))
        return;
    QString mine;
    if (!bw_change_queue::queued_value(change_queue, bwid, tag, mine)) {
        // A name still being typed into its cell is an edit under way, as is
        // a type being chosen in the menu open in its cell: the menu shows
        // the type it was opened on, the user's until another is chosen.
        const std::pair<const char *, int> typed_cells[] = {{"first_name", 2}, {"last_name", 3}, {"username", 4}};
        for (const auto &[cell_tag, column] : typed_cells)
            if (tag == QLatin1String(cell_tag))
                mine = bw_page_conflicts::typing(users_table, users_model->row_of_id(bwid), column);
        if (tag == QLatin1String("user_type") && cell_editor.combo && cell_editor.id == bwid
            && cell_editor.column == bw_users_found_model::type_column && cell_editor.combo->currentIndex() >= 0)
            mine = cell_editor.combo->currentData().toString();
        if (mine.isNull())
            return;
        mine = panel_value(tag, mine);
    }
    const auto same = [](const QString &a, const QString &b) { return a == b; };
    if (!conflicts.follow(bwid, tag, now, mine, same))
        return;
    emit msg_display(bw_page_conflicts::told(spec, *conflicts.find(bwid, tag), user_words(bwid),
                                             field_caption(tag, QString()), value_words(tag, now),
                                             value_words(tag, mine)));
}

void bw_page_users::follow_gone_accounts(const QStringList &deleted)
{
    for (const s_change &change : std::as_const(change_queue)) {
        QString mine;
        if (!bw_change_queue::queued_value(change_queue, change.bwid, QStringLiteral("account_id"), mine)
            || !deleted.contains(mine) || (accounts_db && !bw_string(accounts_db->get_record(mine)).is_empty()))
            continue;
        const QString name = account_names.value(mine, mine);
        if (!conflicts.record_deleted(change.bwid, QStringLiteral("account_id"), name))
            continue;
        const QString stored = user_base(change.bwid).get_string(QStringLiteral("account_id"));
        emit msg_display(bw_page_conflicts::told(spec, *conflicts.find(change.bwid, QStringLiteral("account_id")),
                                                 user_words(change.bwid), field_caption(QStringLiteral("account_id"), QString()),
                                                 value_words(QStringLiteral("account_id"), stored), name));
    }
}

void bw_page_users::enable_save_buttons()
{
    for (QPushButton *button : {save_button, individual_save_button, save_as_template_button, email_details_button})
        button->setEnabled(!read_only);
}

// The user groups page and the station's data changes; and the global edit
// of many found groups at once.
#include "bw4editor/pages/user_groups/bw_page_user_groups.h"

#include "bw4editor/widgets/bw_question.h"

namespace k = bw_user_groups_keys;

void bw_page_user_groups::update_data(QStringList type_list, QStringList data_list)
{
    const bool was_filling = filling;
    filling = true;
    const qsizetype count = qMin(type_list.size(), data_list.size());
    for (qsizetype n = 0; n < count; ++n) {
        const QString &table = type_list.at(n);
        const bw_string notice(data_list.at(n));
        const QString bwid = notice.get_string(k::bwid);
        const bw_string tags(notice.get_string(k::tags_changed));
        const bw_string changed(notice.get_string(k::data_changed));
        if (table == QLatin1String("usergroups")) {
            const bool open = !bwid.isEmpty() && bwid == shown_group.get_string(k::bwid);
            long long position = 0;
            for (int read = 0; read < max_tags_read; ++read) {
                const QString tag = tags.get_from_list(position, k::tag);
                if (tag.isEmpty())
                    break;
                const QString value = changed.get_string(tag);
                if (open)
                    shown_group.set(tag, value);
                if (tag == k::create) {
                    // Only groups the user may see join the list.
                    if (!visible_to_user(changed.text))
                        break;
                    s_usergroup_details group;
                    group.bwid = changed.get_string(k::bwid);
                    group.status = int(changed.get_int(k::status, -2));
                    group.name = changed.get_string(k::name);
                    group.name_lower = group.name.toLower();
                    group.description = changed.get_string(k::description);
                    group.description_lower = group.description.toLower();
                    group.account_id = changed.get_string(k::account_id);
                    group.account_name = account_display_of(group.account_id);
                    group.linked_content = changed.get_string(k::linked_content);
                    group_list.append(group);
                    break;
                }
                s_usergroup_details *group = nullptr;
                for (s_usergroup_details &candidate : group_list) {
                    if (candidate.bwid == bwid) {
                        group = &candidate;
                        break;
                    }
                }
                if (!group)
                    continue;
                if (tag == k::status) {
                    group->status = int(changed.get_int(k::status, -2));
                    if (open)
                        individual_status.set(k::status, shown_group.get_string(k::status));
                } else if (tag == k::name) {
                    group->name = value;
                    group->name_lower = value.toLower();
                    update_table(col_name, bwid, value);
                    if (open) {
                        individual_name.set(k::name, shown_group.get_string(k::name));
                        show_title(shown_group.get_string(k::name));
                    }
                } else if (tag == k::description) {
                    group->description = value;
                    group->description_lower = value.toLower();
                    update_table(col_description, bwid, value);
                    if (open)
                        individual_description.set(k::description, shown_group.get_string(k::description));
                } else if (tag == k::account_id) {
                    group->account_id = value;
                    group->account_name = account_display_of(value);
                    update_table(col_account, bwid, group->account_name);
                    if (open)
                        individual_accounts_box.set(k::account_id, shown_group.get_string(k::account_id),
                                                    k::account_element);
                } else if (tag == k::linked_content) {
                    group->linked_content = value;
                    if (open)
                        individual_linked_content_box.set(k::linked_content, shown_group.get_string(k::linked_content),
                                                          k::content_element);
                }
            }
        } else if (table == QLatin1String("accounts") || table == QLatin1String("content_records")) {
            long long position = 0;
            for (int read = 0; read < max_tags_read; ++read) {
                const QString tag = tags.get_from_list(position, k::tag);
                if (tag.isEmpty())
                    break;
                if (tag == k::create && table == QLatin1String("accounts")) {
                    account_created(bwid, changed.text);
                    break;
                }
                if (tag != k::name)
                    continue;
                const QString name = changed.get_string(k::name);
                if (table == QLatin1String("content_records")) {
                    find_ug_linked_content.item_name_change(bwid, name);
                    global_edit_content.item_name_change(bwid, name);
                    individual_linked_content_box.item_name_change(bwid, name);
                    continue;
                }
                find_ug_accounts.item_name_change(bwid, name);
                global_edit_account.item_name_change(bwid, name);
                individual_accounts_box.item_name_change(bwid, name);
                create_account_menu.item_name_change(bwid, name);
                for (s_usergroup_details &group : group_list) {
                    if (bw_page_rules::account_ids(group.account_id) != QStringList{bwid})
                        continue;
                    group.account_name = name;
                    update_table(col_account, group.bwid, name);
                }
                account_names.insert(bwid, name);
            }
        }
    }
    set_save_buttons();
    // The notices may come while the page fills itself: leave the flag as found.
    filling = was_filling;
}

// A new account joins the menus and the view's list where the user may
// see it, each menu keeping its choice and the shown group its ticks.
void bw_page_user_groups::account_created(const QString &bwid, const QString &record)
{
    if (bwid.isEmpty() || bw_page_rules::holds_angle_bracket(bwid))
        return;
    heard_accounts.insert(bwid, record);
    QList<std::pair<QComboBox *, QVariant>> chosen;
    for (bw_widget *row : {&find_ug_accounts, &global_edit_account, &create_account_menu})
        if (row->combo_box)
            chosen.append({row->combo_box, row->combo_box->currentData()});
    fill_account_menus();
    for (const auto &[combo, data] : std::as_const(chosen))
        if (const int index = combo->findData(data); data.isValid() && index >= 0)
            combo->setCurrentIndex(index);
    individual_accounts_box.set(k::account_id, shown_group.get_string(k::account_id), k::account_element);
}

void bw_page_user_groups::global_edit_what_change(int)
{
    if (!global_edit_what_to_change.combo_box)
        return;
    const QString change = global_edit_what_to_change.combo_box->currentData(Qt::UserRole).toString();
    if (change.isEmpty())
        return;
    for (bw_widget *row : {&global_edit_account, &global_edit_status, &global_edit_content})
        row->hide_and_disable();
    if (change == QLatin1String("set_status"))
        global_edit_status.show_and_enable();
    else if (change == QLatin1String("set_account"))
        global_edit_account.show_and_enable();
    else if (change == QLatin1String("add_linked_content") || change == QLatin1String("remove_linked_content"))
        global_edit_content.show_and_enable();
}

void bw_page_user_groups::global_edit_button_slot(bool)
{
    if (filling || read_only || !may_edit())
        return;
    remove_all_cell_widgets();
    const auto value_of = [](const bw_widget &row) {
        return row.combo_box && row.combo_box->currentIndex() >= 0
                   ? row.combo_box->currentData(Qt::UserRole).toString()
                   : QString();
    };
    const QString change = value_of(global_edit_what_to_change);
    const QString range = value_of(global_edit_range);
    if (change.isEmpty() || range.isEmpty())
        return;
    const bool selected = range == QLatin1String("selected");
    const QString own = QStringLiteral("<account_id><a>") + own_record.get_string(k::account_id)
                        + QStringLiteral("</a></account_id>");
    QStringList collected;
    for (int row = 0; row < found_table->rowCount(); ++row) {
        const QTableWidgetItem *select = found_table->item(row, col_select);
        if (selected && (!select || select->checkState() != Qt::Checked))
            continue;
        const QTableWidgetItem *id = found_table->item(row, col_bwid);
        if (!id || id->text().isEmpty())
            continue;
        if (user_type <= ut_learning_manager
            && !(usergroups_table && usergroups_table->get_record(id->text()).contains(own)))
            continue;
        collected.append(id->text());
    }
    const QString title = text(QStringLiteral("application_title")) + QStringLiteral(": ") + connection_name;
    if (collected.isEmpty()) {
        emit msg_display(text(selected && found_table->rowCount() > 0
                                  ? QStringLiteral("global_edit_number_of_selected_groups_affected_warning")
                                  : QStringLiteral("global_edit_number_of_found_groups_affected_warning")));
        return;
    }
    emit msg_display(QString());
    if (bw_question::question(this, title,
                              spec.get_count_string(QStringLiteral("global_edit_number_of_groups_affected_warning"),
                                                    collected.size()),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::No)
        return;

    QString field, value;
    if (change == QLatin1String("set_status")) {
        field = k::status;
        value = value_of(global_edit_status);
    } else if (change == QLatin1String("set_account")) {
        field = k::account_id;
        value = value_of(global_edit_account);
        if (!value.isEmpty())
            value = QStringLiteral("<a>") + value + QStringLiteral("</a>");
    } else {
        field = k::linked_content;
        value = value_of(global_edit_content);
    }
    if (value.isEmpty())
        return;
    const QString element = QStringLiteral("<c>") + value + QStringLiteral("</c>");
    QString content_account;
    if (change == QLatin1String("add_linked_content")) {
        const bw_string content(content_records_table ? content_records_table->get_record(value) : QString());
        if (content.is_empty())
            return;
        content_account = content.get_string(k::account_id);
    }
    int queued = 0;
    for (const QString &bwid : std::as_const(collected)) {
        const bw_string record(usergroups_table ? usergroups_table->get_record(bwid) : QString());
        if (record.is_empty())
            continue;
        QString new_value;
        if (change == QLatin1String("set_status") || change == QLatin1String("set_account")) {
            if (record.get_string(field) == value)
                continue;
            new_value = value;
        } else if (change == QLatin1String("add_linked_content")) {
            const QString list = record.get_string(k::linked_content);
            if (!record.text.contains(content_account) || list.contains(element))
                continue;
            new_value = list + element;
        } else if (change == QLatin1String("remove_linked_content")) {
            QString list = record.get_string(k::linked_content);
            if (!list.contains(element))
                continue;
            new_value = list.remove(element);
        } else {
            continue;
        }
        add_change_to_queue(bwid, field, new_value);
        ++queued;
    }
    if (queued == 0) {
        emit msg_display(text(QStringLiteral("global_edit_groups_none_affected_warning")));
        return;
    }
    emit msg_display(QString());
    if (bw_question::question(this, title,
                              spec.get_count_string(QStringLiteral("global_edit_groups_save_warning"), queued),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes)
        check_for_save(false);
}

// The user groups page's view of one group, its change queue and the save.
#include "bw4editor/pages/user_groups/bw_page_user_groups.h"

namespace k = bw_user_groups_keys;

bw_string bw_page_user_groups::current_record(const QString &bwid) const
{
    return bw_string(usergroups_table && !bwid.isEmpty() ? usergroups_table->get_record(bwid) : QString());
}

bw_string *bw_page_user_groups::shown_record()
{
    return shown_group.get_string(k::bwid).isEmpty() ? nullptr : &shown_group;
}

QString bw_page_user_groups::ticked_ids(const bw_widget &box, const QString &element) const
{
    QString value;
    const QTableWidget *list = box.check_list;
    for (int line = 0; line < list->rowCount(); ++line) {
        const QTableWidgetItem *id = list->item(line, 0);
        const QTableWidgetItem *tick = list->item(line, 1);
        if (id && tick && tick->checkState() != Qt::Unchecked && !id->text().isEmpty())
            value += bw_string::element(element, id->text());
    }
    return value;
}

void bw_page_user_groups::ic_account_id_slot(int row, int)
{
    if (filling || !individual_accounts_box.check_list)
        return;
    QTableWidget *list = individual_accounts_box.check_list;
    QString value = ticked_ids(individual_accounts_box, k::account_element);
    const QString any = QStringLiteral("<a>") + k::any_account + QStringLiteral("</a>");
    if (value.contains(any)) {
        value = any;
        filling = true;
        for (int line = 1; line < list->rowCount(); ++line)
            if (QTableWidgetItem *tick = list->item(line, 1))
                tick->setCheckState(Qt::Unchecked);
        filling = false;
        if (row > 0)
            emit msg_display(text(QStringLiteral("any_account_exclusive_warning")));
    }
    individual_text_change(k::account_id, value);
}

void bw_page_user_groups::ic_linked_content_slot(int, int)
{
    if (filling || !individual_linked_content_box.check_list)
        return;
    individual_text_change(k::linked_content, ticked_ids(individual_linked_content_box, k::content_element));
}

void bw_page_user_groups::display_individual(QString bwid)
{
    begin_display();
    shown_group.text = usergroups_table ? usergroups_table->get_record(bwid) : QString();

    apply_view_rights();
    tab_widget->setCurrentIndex(1);

    show_title(shown_group.get_string(k::name));
    individual_name.set(k::name, shown_group.get_string(k::name));
    individual_description.set(k::description, shown_group.get_string(k::description));
    individual_status.set(k::status, shown_group.get_string(k::status));
    fill_accounts_box();
    individual_accounts_box.set(k::account_id, shown_group.get_string(k::account_id), k::account_element);
    individual_linked_content_box.set(k::linked_content, shown_group.get_string(k::linked_content), k::content_element);
    filling = false;
}

// The rows open where the rights gate lets the group be changed.
void bw_page_user_groups::apply_view_rights()
{
    const bool disabled = !field_open(shown_group, k::name);
    for (bw_widget &row : individual_rows)
        row.disable(disabled);
    if (!field_open(shown_group, k::account_id))
        individual_accounts_box.disable(true);
    individual_save_button->setEnabled(!disabled);
}

void bw_page_user_groups::display_next_group(bool)
{
    step_view(1);
}

void bw_page_user_groups::display_previous_group(bool)
{
    step_view(-1);
}

void bw_page_user_groups::commit_found_table()
{
    found_table->commit_editor();
}

// A name too short is refused, telling which group keeps its name.
void bw_page_user_groups::prune_queue()
{
    for (int i = change_queue.size() - 1; i >= 0; --i) {
        s_change &entry = change_queue[i];
        if (entry.change_list.contains(bw_string::element(QStringLiteral("tag"), k::name))) {
            const QString name = entry.change_data.get_string(k::name);
            if (name.length() <= 1) {
                bw_change_queue::drop(entry, k::name);
                // The refused name may be empty: the group is named by the name it keeps.
                QString kept = entry.bwid;
                for (const s_usergroup_details &group : std::as_const(group_list))
                    if (group.bwid == entry.bwid)
                        kept = group.name;
                emit msg_display(text(QStringLiteral("name_length_warning")).replace(QStringLiteral("__name__"), kept));
            }
        }
        if (entry.change_list.isEmpty())
            change_queue.removeAt(i);
    }
}

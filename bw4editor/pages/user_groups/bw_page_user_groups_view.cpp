// The user groups page's view of one group, its change queue and the save.
#include "bw4editor/pages/user_groups/bw_page_user_groups.h"

#include "bw4editor/widgets/bw_question.h"
#include "bw4editor/widgets/bw_refusal.h"

namespace k = bw_user_groups_keys;

void bw_page_user_groups::add_change_to_queue(QString bwid, QString tag, QString value)
{
    // The rights are held here, not only by the disabled controls: the
    // page-wide right, then the group's own limits.
    if (filling || !may_edit() || !may_edit_group(bwid, tag))
        return;
    bw_change_queue::add(change_queue, bwid, tag, value);
}

// A learning manager or below changes neither a group's accounts nor a
// group open to any account or to several accounts, nor one of another
// account; the others any group.
bool bw_page_user_groups::may_edit_group(const QString &bwid, const QString &tag) const
{
    if (user_type > ut_learning_manager)
        return true;
    if (tag == k::account_id || !usergroups_table)
        return false;
    const QString accounts = bw_string(usergroups_table->get_record(bwid)).get_string(k::account_id);
    const QStringList ids = bw_page_rules::account_ids(accounts);
    if (ids.contains(k::any_account) || ids.size() > 1)
        return false;
    return ids.isEmpty() || bw_page_rules::belongs_to_account(accounts, own_record.get_string(k::account_id));
}

void bw_page_user_groups::individual_text_change(QString tag, QString value)
{
    if (filling)
        return;
    const QString bwid = shown_group.get_string(k::bwid);
    if (bwid.isEmpty())
        return;
    value = value.simplified();
    if (value == shown_group.get_string(tag)) {
        withdraw_change(bwid, tag);
        return;
    }
    add_change_to_queue(bwid, tag, value);
}

void bw_page_user_groups::withdraw_change(const QString &bwid, const QString &tag)
{
    bw_change_queue::withdraw(change_queue, bwid, tag);
}

// Names and descriptions travel inside tagged text. The refusal stands beside
// the field, taking no keystrokes, and nothing of the field stays queued:
// neither the refused text nor the shorter one it was typed from is saved.
bool bw_page_user_groups::refuses_angle_brackets(const QString &typed, QWidget *field, const QString &tag)
{
    if (!bw_refusal::check(field, typed, text(QStringLiteral("angle_brackets_warning"))))
        return false;
    if (!filling)
        withdraw_change(shown_group.get_string(k::bwid), tag);
    return true;
}

void bw_page_user_groups::ic_name_slot(QString typed)
{
    if (refuses_angle_brackets(typed, individual_name.line_edit, k::name))
        return;
    individual_text_change(k::name, bw_string::upper_first(typed));
}

void bw_page_user_groups::ic_description_slot(QString typed)
{
    if (refuses_angle_brackets(typed, individual_description.line_edit, k::description))
        return;
    individual_text_change(k::description, bw_string::upper_first(typed));
}

void bw_page_user_groups::ic_status_slot(int)
{
    if (!individual_status.combo_box || individual_status.combo_box->currentIndex() < 0)
        return;
    const QString value = individual_status.combo_box->currentData(Qt::UserRole).toString();
    bool ok = false;
    value.toShort(&ok, 10);
    if (value.isEmpty() || !ok)
        return;
    individual_text_change(k::status, value);
}

void bw_page_user_groups::ic_account_id_slot(int row, int)
{
    if (filling || !individual_accounts_box.check_list)
        return;
    QTableWidget *list = individual_accounts_box.check_list;
    QString value;
    for (int line = 0; line < list->rowCount(); ++line) {
        const QTableWidgetItem *id = list->item(line, 0);
        const QTableWidgetItem *tick = list->item(line, 1);
        if (id && tick && tick->checkState() != Qt::Unchecked && !id->text().isEmpty())
            value += QStringLiteral("<a>") + id->text() + QStringLiteral("</a>");
    }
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
    QTableWidget *list = individual_linked_content_box.check_list;
    QString value;
    for (int line = 0; line < list->rowCount(); ++line) {
        const QTableWidgetItem *id = list->item(line, 0);
        const QTableWidgetItem *tick = list->item(line, 1);
        if (id && tick && tick->checkState() != Qt::Unchecked && !id->text().isEmpty())
            value += QStringLiteral("<c>") + id->text() + QStringLiteral("</c>");
    }
    individual_text_change(k::linked_content, value);
}

void bw_page_user_groups::display_individual_group(QString bwid)
{
    filling = true;
    check_for_save(true);
    tab_widget->setTabEnabled(1, true);
    previous_button->setEnabled(true);
    next_button->setEnabled(true);
    if (individual_change_history.history_table) {
        individual_change_history.history_table->clearContents();
        individual_change_history.history_table->setRowCount(0);
        individual_change_history.history_table->hide();
    }
    shown_group.text = usergroups_table ? usergroups_table->get_record(bwid) : QString();

    bool disabled = read_only;
    if (!disabled && own_record.get_int(QStringLiteral("edit_rs.cannot_edit_user_groups"), 0) == 1)
        disabled = true;
    if (!disabled && user_type <= ut_learning_manager) {
        bw_string accounts(shown_group.get_string(k::account_id));
        const QString first = accounts.get_from_list(k::account_element);
        if (first == k::any_account || !accounts.get_string(k::account_element).isEmpty())
            disabled = true;
    }
    for (bw_widget &row : individual_rows)
        row.disable(disabled);
    if (user_type <= ut_learning_manager)
        individual_accounts_box.disable(true);
    individual_save_button->setEnabled(!disabled);
    tab_widget->setCurrentIndex(1);

    show_title(shown_group.get_string(k::name));
    individual_name.set(k::name, shown_group.get_string(k::name));
    individual_description.set(k::description, shown_group.get_string(k::description));
    individual_status.set(k::status, shown_group.get_string(k::status));
    individual_accounts_box.set(k::account_id, shown_group.get_string(k::account_id), k::account_element);
    individual_linked_content_box.set(k::linked_content, shown_group.get_string(k::linked_content), k::content_element);
    filling = false;
}

void bw_page_user_groups::display_next_group(bool)
{
    if (found_table->rowCount() < 2)
        return;
    const QString bwid = shown_group.get_string(k::bwid);
    for (int row = 0; row < found_table->rowCount(); ++row) {
        const QTableWidgetItem *id = found_table->item(row, col_bwid);
        if (!id || id->text() != bwid)
            continue;
        const int next = row + 1 < found_table->rowCount() ? row + 1 : 0;
        if (const QTableWidgetItem *shown = found_table->item(next, col_bwid))
            display_individual_group(shown->text());
        return;
    }
}

void bw_page_user_groups::display_previous_group(bool)
{
    if (found_table->rowCount() < 2)
        return;
    const QString bwid = shown_group.get_string(k::bwid);
    for (int row = 0; row < found_table->rowCount(); ++row) {
        const QTableWidgetItem *id = found_table->item(row, col_bwid);
        if (!id || id->text() != bwid)
            continue;
        const int previous = row > 0 ? row - 1 : found_table->rowCount() - 1;
        if (const QTableWidgetItem *shown = found_table->item(previous, col_bwid))
            display_individual_group(shown->text());
        return;
    }
}

void bw_page_user_groups::save_button_slot()
{
    // Nothing is saved while a field still holds a refused text.
    if (const QLabel *refused = bw_refusal::note(bw_refusal::refused_field(this))) {
        emit msg_display(refused->text());
        return;
    }
    check_for_save(false);
}

bool bw_page_user_groups::check_for_save(bool ask)
{
    // A user who may not edit sends nothing, whatever reached the queue before.
    if (!may_edit())
        return false;
    if (found_table->rowCount() > 0) {
        found_table->setCurrentCell(0, col_account);
        found_table->setCurrentCell(0, col_view);
    }
    for (int i = change_queue.size() - 1; i >= 0; --i) {
        s_change &entry = change_queue[i];
        if (entry.change_list.contains(bw_string::element(QStringLiteral("tag"), k::name))) {
            const QString name = entry.change_data.get_string(k::name);
            if (name.length() <= 1) {
                entry.change_list.remove(bw_string::element(QStringLiteral("tag"), k::name));
                entry.change_data.remove(k::name);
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
    if (change_queue.isEmpty())
        return false;
    if (ask) {
        emit msg_display(QString());
        if (bw_question::question(this, text(QStringLiteral("application_title")) + QStringLiteral(": ") + connection_name,
                                  text(QStringLiteral("details_have_changed_warning")),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
            == QMessageBox::No) {
            change_queue.clear();
            return false;
        }
    }
    save_button->setEnabled(false);
    individual_save_button->setEnabled(false);
    // The queue is emptied before the message goes: sending can bring the page
    // back here (a reconnecting socket redisplays the dock), which must find nothing to send.
    const QString message = bw_change_queue::message(change_queue, bw_change_queue::user_groups_page);
    change_queue.clear();
    emit call_to_connection_signal(message, change_time_out);
    return true;
}

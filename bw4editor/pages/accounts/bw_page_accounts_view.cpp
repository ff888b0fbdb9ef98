// The accounts page's view of one account, its change queue, the save, and
// the change history of the account on view.
#include "bw4editor/pages/accounts/bw_page_accounts.h"

#include "bw4editor/widgets/bw_question.h"
#include "bw4editor/widgets/bw_refusal.h"

namespace k = bw_accounts_keys;

// A view field being typed in shows the refusal beside it, taking no
// keystrokes, and leaves nothing of the field queued: neither the refused text
// nor the shorter one it was typed from is saved.
bool bw_page_accounts::refuses_angle_brackets(const QString &value, QWidget *field, const QString &tag)
{
    const QString warning = text(QStringLiteral("angle_brackets_warning"));
    if (!bw_refusal::check(field, value, warning))
        return false;
    if (shown_account >= 0 && shown_account < account_list.size())
        withdraw_change(account_list.at(shown_account).bwid, tag);
    return true;
}

void bw_page_accounts::withdraw_change(const QString &bwid, const QString &tag)
{
    bw_change_queue::withdraw(change_queue, bwid, tag);
}

void bw_page_accounts::add_change_to_queue(QString bwid, QString tag, QString value)
{
    // The rights are held here, not only by the disabled controls: the
    // page-wide right, then the record's own limits (a special account takes
    // no change, logo and icon included; nobody changes their own account's
    // status).
    if (filling || !may_edit())
        return;
    const s_account_details *account = nullptr;
    for (const s_account_details &candidate : std::as_const(account_list))
        if (candidate.bwid == bwid) {
            account = &candidate;
            break;
        }
    if (!account || account->special || account->record.get_int(k::special, 0) == 1)
        return;
    if (tag == k::status && bwid == own_record.get_string(k::account_id))
        return;
    bw_change_queue::add(change_queue, bwid, tag, value);
}

void bw_page_accounts::individual_text_change(QString tag, QString value)
{
    if (filling || shown_account < 0 || shown_account >= account_list.size())
        return;
    const s_account_details &account = account_list.at(shown_account);
    if (account.record.get_int(k::special, 0) == 1)
        return;
    value = value.simplified();
    if (value == account.record.get_string(tag)) {
        withdraw_change(account.bwid, tag);
        return;
    }
    add_change_to_queue(account.bwid, tag, value);
}

void bw_page_accounts::ic_name_slot(QString typed)
{
    if (refuses_angle_brackets(typed, individual_name.line_edit, k::name))
        return;
    if (!typed.isEmpty())
        typed[0] = typed.at(0).toUpper();
    individual_text_change(k::name, typed);
}

void bw_page_accounts::ic_id_number_slot(QString typed)
{
    if (refuses_angle_brackets(typed, individual_id_number.line_edit, k::id_number))
        return;
    individual_text_change(k::id_number, typed);
}

void bw_page_accounts::ic_service_display_name_slot(QString typed)
{
    if (refuses_angle_brackets(typed, individual_service_display_name.line_edit, k::service_display_name))
        return;
    individual_text_change(k::service_display_name, typed);
}

void bw_page_accounts::ic_status_slot(int)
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

void bw_page_accounts::ic_expiry_slot(QDate selection)
{
    individual_text_change(k::expiry, selection.toString(k::date_digits));
}

void bw_page_accounts::ic_max_users_slot(int value)
{
    individual_text_change(k::maximum_users, QString::number(value));
}

void bw_page_accounts::ic_max_logged_on_users_slot(int value)
{
    individual_text_change(k::maximum_logged_on_users, QString::number(value));
}

void bw_page_accounts::ic_max_results_slot(int value)
{
    individual_text_change(k::maximum_results, QString::number(value));
}

void bw_page_accounts::display_individual_account(QString bwid)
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
    shown_account = -1;
    shown_account_id.clear();
    for (int i = 0; i < account_list.size(); ++i) {
        if (account_list.at(i).bwid == bwid) {
            shown_account = i;
            break;
        }
    }
    if (shown_account < 0) {
        filling = false;
        return;
    }
    const s_account_details &account = account_list.at(shown_account);
    shown_account_id = account.bwid;
    const bool disabled = read_only || account.special
                          || own_record.get_int(QStringLiteral("edit_rs.cannot_edit_accounts"), 0) == 1;
    for (bw_widget &row : individual_rows)
        row.disable(disabled);
    individual_save_button->setEnabled(!disabled);
    icon_button->setEnabled(!disabled);
    logo_button->setEnabled(!disabled);
    if (account.bwid == own_record.get_string(k::account_id))
        individual_status.disable(true);
    tab_widget->setCurrentIndex(1);

    const bw_string &record = account.record;
    show_title(account.name);
    individual_name.set(k::name, account.name);
    individual_id_number.set(k::id_number, account.id_number);
    individual_status.set(k::status, record.get_string(k::status));
    individual_expiry.set(k::expiry, record.get_string(k::expiry));
    individual_max_users.set(k::maximum_users, record.get_string(k::maximum_users));
    individual_max_logged_on_users.set(k::maximum_logged_on_users, record.get_string(k::maximum_logged_on_users));
    individual_max_results.set(k::maximum_results, record.get_string(k::maximum_results));
    individual_numer_of_users.set(k::number_of_users, record.get_string(k::number_of_users));
    individual_numer_of_results.set(k::number_of_results, record.get_string(k::number_of_results));
    individual_service_display_name.set(k::service_display_name, record.get_string(k::service_display_name));
    update_fav_icon(record.get_string(k::fav_icon_name));
    update_logo(record.get_string(k::logo_data));
    hide_empty_numbers();
    filling = false;
}

void bw_page_accounts::display_next_account(bool)
{
    if (found_table->rowCount() < 2 || shown_account < 0 || shown_account >= account_list.size())
        return;
    const QString bwid = account_list.at(shown_account).bwid;
    for (int row = 0; row < found_table->rowCount(); ++row) {
        const QTableWidgetItem *id = found_table->item(row, col_bwid);
        if (!id || id->text() != bwid)
            continue;
        const int next = row + 1 < found_table->rowCount() ? row + 1 : 0;
        if (const QTableWidgetItem *shown = found_table->item(next, col_bwid))
            display_individual_account(shown->text());
        return;
    }
}

void bw_page_accounts::display_previous_account(bool)
{
    if (found_table->rowCount() < 2 || shown_account < 0 || shown_account >= account_list.size())
        return;
    const QString bwid = account_list.at(shown_account).bwid;
    for (int row = 0; row < found_table->rowCount(); ++row) {
        const QTableWidgetItem *id = found_table->item(row, col_bwid);
        if (!id || id->text() != bwid)
            continue;
        const int previous = row > 0 ? row - 1 : found_table->rowCount() - 1;
        if (const QTableWidgetItem *shown = found_table->item(previous, col_bwid))
            display_individual_account(shown->text());
        return;
    }
}

void bw_page_accounts::save_button_slot()
{
    // Nothing is saved while a field still holds a refused text.
    if (const QLabel *refused = bw_refusal::note(bw_refusal::refused_field(this))) {
        emit msg_display(refused->text());
        return;
    }
    check_for_save(false);
}

bool bw_page_accounts::check_name(QString bwid, QString name, int row)
{
    QString refusal;
    if (name.length() <= 1) {
        // The refused name may be empty: the account is named by the name it keeps.
        QString kept = bwid;
        for (const s_account_details &account : std::as_const(account_list))
            if (account.bwid == bwid)
                kept = account.name;
        refusal = text(QStringLiteral("name_length_warning")).replace(QStringLiteral("__name__"), kept);
    } else {
        const QString lower = name.toLower();
        for (const s_account_details &account : std::as_const(account_list)) {
            if (account.name_lower == lower && account.bwid != bwid) {
                refusal = text(QStringLiteral("name_not_unique_warning"));
                break;
            }
        }
    }
    if (refusal.isEmpty())
        return true;
    emit msg_display(refusal);
    const bool was_filling = filling;
    filling = true;
    if (row >= 0) {
        for (const s_account_details &account : std::as_const(account_list)) {
            if (account.bwid != bwid)
                continue;
            if (QTableWidgetItem *cell = found_table->item(row, col_name))
                cell->setText(account.name);
            break;
        }
    }
    filling = was_filling;
    return false;
}

bool bw_page_accounts::check_for_save(bool ask)
{
    // A user who may not edit sends nothing, whatever reached the queue before.
    if (!may_edit())
        return false;
    if (found_table->rowCount() > 0) {
        found_table->setCurrentCell(0, col_expiry);
        found_table->setCurrentCell(0, col_id_number);
        remove_all_cell_widgets();
    }
    for (int i = change_queue.size() - 1; i >= 0; --i) {
        s_change &entry = change_queue[i];
        if (entry.change_list.contains(bw_string::element(QStringLiteral("tag"), k::name))
            && !check_name(entry.bwid, entry.change_data.get_string(k::name), -1)) {
            entry.change_list.remove(bw_string::element(QStringLiteral("tag"), k::name));
            entry.change_data.remove(k::name);
        }
        for (const s_account_details &account : std::as_const(account_list)) {
            if (account.bwid != entry.bwid)
                continue;
            const bw_string listed(entry.change_list);
            long long position = 0;
            QStringList unchanged;
            for (int read = 0; read < max_tags_read; ++read) {
                const QString tag = listed.get_from_list(position, k::tag);
                if (tag.isEmpty())
                    break;
                if (entry.change_data.get_string(tag) == account.record.get_string(tag))
                    unchanged.append(tag);
            }
            for (const QString &tag : std::as_const(unchanged)) {
                entry.change_list.remove(bw_string::element(QStringLiteral("tag"), tag));
                entry.change_data.remove(tag);
            }
            break;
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
    const QString message = bw_change_queue::message(change_queue, bw_change_queue::accounts_page);
    change_queue.clear();
    emit call_to_connection_signal(message, change_time_out);
    return true;
}

void bw_page_accounts::show_change_history_slot()
{
    if (shown_account < 0 || shown_account >= account_list.size()) {
        emit msg_display(text(QStringLiteral("no_selected_account_warning")));
        return;
    }
    individual_change_history.set(k::change_end, QStringLiteral("<change><in_username>")
                                                     + text(QStringLiteral("individual_change_waiting_message"))
                                                     + QStringLiteral("</in_username></change>"));
    if (individual_change_history.history_table)
        individual_change_history.history_table->show();
    emit call_to_connection_signal(k::history_command + account_list.at(shown_account).bwid + QStringLiteral("</bwid>"),
                                   history_time_out);
}

void bw_page_accounts::data_available_slot(QString type, QString data)
{
    if (type == k::history_data) {
        if (shown_account < 0 || shown_account >= account_list.size())
            return;
        if (!data.contains(QStringLiteral("<bwid>") + account_list.at(shown_account).bwid + QStringLiteral("</bwid>")))
            return;
        individual_change_history.set(k::change_end, data, QString(),
                                      user_type == ut_super_user ? bw_widget::history_show_user_ids : 0);
        return;
    }
    if (type != k::feedback || !create_table)
        return;
    const bw_string reply(data);
    create_table->clearContents();
    create_table->setRowCount(1);
    create_table->setEnabled(true);
    import_button->setEnabled(true);
    create_button->setEnabled(true);
    emit msg_display(spec.get_count_string(QStringLiteral("create_all_accounts_created_message"),
                                           reply.get_int(k::counter, 0)));
}

// The accounts page at log-on, and its find: the search of the cached
// accounts, the found table, its expiry editor and the cells that change
// notices rewrite.
#include "bw4editor/pages/accounts/bw_page_accounts.h"

#include <QHeaderView>

#include "bw4editor/widgets/bw_question.h"
#include "bw4editor/widgets/bw_refusal.h"
#include "bw4editor/widgets/bw_view_button.h"

namespace k = bw_accounts_keys;

namespace {
QTableWidgetItem *new_cell(const QString &value, Qt::ItemFlags flags, Qt::Alignment alignment)
{
    auto *item = new QTableWidgetItem(value);
    item->setFlags(flags);
    item->setTextAlignment(alignment);
    return item;
}

const Qt::ItemFlags default_flags = QTableWidgetItem().flags();

qint64 day_number(const QDate &date)
{
    return date.toString(k::date_digits).toLongLong();
}
}

bool bw_page_accounts::may_edit() const
{
    if (read_only)
        return false;
    return !(own_record.get_int(QStringLiteral("edit_rs.cannot_edit_accounts"), 0) == 1 && user_type < ut_super_user);
}

void bw_page_accounts::set_save_buttons()
{
    const bool enabled = may_edit();
    save_button->setEnabled(enabled);
    individual_save_button->setEnabled(enabled);
}

s_account_details bw_page_accounts::account_from(const bw_string &record) const
{
    s_account_details account;
    account.record = record;
    account.bwid = record.get_string(k::bwid);
    account.special = record.get_int(k::special, 0) == 1;
    account.name = record.get_string(k::name);
    account.name_lower = account.name.toLower();
    account.id_number = record.get_string(k::id_number);
    account.id_number_lower = account.id_number.toLower();
    account.expiry = record.get_int(k::expiry, 0);
    account.maximum_users = record.get_int(k::maximum_users, 0);
    account.maximum_logged_on_users = record.get_int(k::maximum_logged_on_users, 0);
    account.maximum_results = record.get_int(k::maximum_results, 0);
    account.number_of_results = record.get_int(k::number_of_results, 0);
    account.number_of_users = record.get_int(k::number_of_users, 0);
    account.status = account.special ? 1 : int(record.get_int(k::status, -2));
    return account;
}

// The list is rebuilt in table order: find the account on view by its id again.
void bw_page_accounts::find_shown_account()
{
    shown_account = -1;
    if (shown_account_id.isEmpty())
        return;
    for (int i = 0; i < account_list.size(); ++i) {
        if (account_list.at(i).bwid == shown_account_id) {
            shown_account = i;
            return;
        }
    }
}

void bw_page_accounts::update_settings(QString settings, e_user_type type, QString user, bw_table *accounts)
{
    const bool was_filling = filling;
    filling = true;
    database_settings.text = settings;
    user_type = type;
    own_record.text = user;
    read_only = own_record.get_int(QStringLiteral("edit_rs.read_only"), 0) == 1;
    const bool enabled = may_edit();
    for (QWidget *control : {static_cast<QWidget *>(create_button), static_cast<QWidget *>(import_button),
                             static_cast<QWidget *>(create_table), static_cast<QWidget *>(save_button),
                             static_cast<QWidget *>(individual_save_button)})
        control->setEnabled(enabled);
    qint64 period = database_settings.get_int(QStringLiteral("new_accounts_period"), 0);
    if (period <= 4)
        period = default_new_accounts_period;
    create_import_end_date.set(k::expiry, QDate::currentDate().addDays(period).toString(k::date_digits));
    accounts_table = accounts;
    const bool global = own_record.get_int(QStringLiteral("edit_rs.global_edit"), 0) == 1;
    if (user_type == ut_database_manager)
        find_max_detail = global ? 2 : 1;
    else if (user_type == ut_super_user)
        find_max_detail = 2;
    find_advanced_detail = int(levels.get_int(k::find_level, 0));
    individual_display_level = int(levels.get_int(k::view_level, 0));
    individual_hide_show();
    const QString folder = levels.get_string(k::import_folder);
    if (!folder.isEmpty())
        last_import_directory = folder;
    adjust_find_display();
    history_button->setVisible(own_record.get_int(QStringLiteral("edit_rs.view_change_history"), 0) == 1
                               || user_type == ut_super_user);
    individual_change_history.date_time_format = database_settings.get_string(QStringLiteral("date_format_long_no_day"));
    // A station that names no format still shows when each change was made.
    if (individual_change_history.date_time_format.isEmpty())
        individual_change_history.date_time_format = QStringLiteral("yyyy-MM-dd hh:mm");
    for (bw_widget *row : {&global_edit_range, &global_edit_status})
        if (row->combo_box && row->combo_box->count() > 0)
            row->combo_box->setCurrentIndex(0);
    if (find_acn_status.combo_box)
        find_acn_status.combo_box->setCurrentIndex(find_acn_status.combo_box->count() > 0 ? 0 : -1);

    account_list.clear();
    if (accounts_table) {
        for (qint64 row = 0; row < accounts_table->max_records; ++row)
            account_list.append(account_from(bw_string(accounts_table->get_record_at(row))));
    }
    find_shown_account();
    filling = was_filling;
    keeping_view = true;
    find_accounts_slot();
    keeping_view = false;
}

QString bw_page_accounts::expiry_text(qint64 expiry)
{
    const QString digits = QString::number(expiry);
    if (digits.length() != 8)
        return QString();
    return digits.left(4) + QLatin1Char('-') + digits.mid(4, 2) + QLatin1Char('-') + digits.mid(6, 2);
}

void bw_page_accounts::colour_expiry(QTableWidgetItem *cell, qint64 expiry)
{
    const qint64 today = day_number(QDate::currentDate());
    const qint64 soon = day_number(QDate::currentDate().addDays(soon_days));
    if (expiry < today) {
        cell->setBackground(QBrush(QColor(k::error_colour), Qt::SolidPattern));
        cell->setToolTip(text(QStringLiteral("expired_tooltip")));
    } else if (expiry < soon) {
        cell->setBackground(QBrush(Qt::yellow, Qt::SolidPattern));
        cell->setToolTip(text(QStringLiteral("about_to_expire_tooltip")));
    } else {
        cell->setBackground(QBrush(Qt::transparent, Qt::SolidPattern));
        cell->setToolTip(QString());
    }
}

void bw_page_accounts::find_button_slot(bool)
{
    find_accounts_slot();
}

void bw_page_accounts::find_accounts_slot()
{
    filling = true;
    check_for_save(true);
    if (!keeping_view) {
        tab_widget->setTabEnabled(1, false);
        show_title(QString());
        shown_account = -1;
        shown_account_id.clear();
        for (bw_widget &row : individual_rows) {
            row.clear();
            row.disable(true);
        }
        previous_button->setEnabled(false);
        next_button->setEnabled(false);
        hide_empty_numbers();
    }

    bool status_ok = false;
    const QString status_value = find_acn_status.combo_box && find_acn_status.combo_box->currentIndex() >= 0
                                     ? find_acn_status.combo_box->currentData(Qt::UserRole).toString()
                                     : QString();
    const int status = status_value.toShort(&status_ok, 10);
    const bool by_status = status_ok && status >= -1;
    const QString name = find_acn_name.line_edit ? find_acn_name.line_edit->text().simplified().toLower() : QString();
    const QString id_number =
        find_acn_id_number.line_edit ? find_acn_id_number.line_edit->text().simplified().toLower() : QString();
    QString any_text = find_acn_any_text.line_edit ? find_acn_any_text.line_edit->text().trimmed() : QString();
    if (!any_text.isEmpty()) {
        emit msg_display(QString());
        if (bw_question::question(this, text(QStringLiteral("application_title")) + QStringLiteral(": ") + connection_name,
                                  text(QStringLiteral("searching_on_any_text_warning")),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
            == QMessageBox::No)
            any_text.clear();
    }
    QList<int> found;
    for (int i = 0; i < account_list.size(); ++i) {
        const s_account_details &account = account_list.at(i);
        if (account.bwid.isEmpty())
            continue;
        if (by_status && account.status != status)
            continue;
        if (!name.isEmpty() && !account.name_lower.contains(name))
            continue;
        if (!id_number.isEmpty() && !account.id_number_lower.contains(id_number))
            continue;
        if (!any_text.isEmpty() && !(accounts_table && accounts_table->get_record(account.bwid).contains(any_text)))
            continue;
        found.append(i);
    }
    found_number_label->setText(text(QStringLiteral("found_number_label")) + QLatin1Char(' ')
                                + QString::number(found.size()));
    const int limit = int(qMax<qint64>(
        0, database_settings.get_int(QStringLiteral("number_of_users_to_return_in_a_search"), default_search_limit)));
    const int rows = int(qMin<qsizetype>(found.size(), limit));

    disconnect(found_table, &QTableWidget::cellChanged, this, &bw_page_accounts::user_cell_changed);
    remove_all_cell_widgets();
    // The rows found anew hold no refused text.
    bw_refusal::clear(found_table);
    found_table->clearContents();
    found_table->setSortingEnabled(false);
    found_table->setRowCount(rows);
    found_table->scrollToTop();
    const bool held_back =
        user_type != ut_super_user && own_record.get_int(QStringLiteral("edit_rs.cannot_edit_accounts"), 0) == 1;
    for (int row = 0; row < rows; ++row) {
        const s_account_details &account = account_list.at(found.at(row));
        const bool row_read_only = read_only || held_back || account.special;
        const Qt::ItemFlags flags = row_read_only ? Qt::NoItemFlags : default_flags;
        found_table->setItem(row, col_bwid, new_cell(account.bwid, Qt::NoItemFlags, Qt::AlignLeft));
        QTableWidgetItem *select = new_cell(QString(), flags, Qt::AlignCenter);
        select->setCheckState(Qt::Unchecked);
        found_table->setItem(row, col_select, select);
        found_table->setItem(row, col_name, new_cell(account.name, flags, Qt::AlignLeft | Qt::AlignVCenter));
        found_table->setItem(row, col_users,
                             new_cell(QString::number(account.number_of_users), Qt::NoItemFlags, Qt::AlignCenter));
        found_table->setItem(row, col_results,
                             new_cell(QString::number(account.number_of_results), Qt::NoItemFlags, Qt::AlignCenter));
        found_table->setItem(row, col_id_number, new_cell(account.id_number, flags, Qt::AlignCenter));
        QTableWidgetItem *expiry = new_cell(expiry_text(account.expiry),
                                            row_read_only ? Qt::NoItemFlags : Qt::ItemIsEnabled, Qt::AlignCenter);
        colour_expiry(expiry, account.expiry);
        found_table->setItem(row, col_expiry, expiry);
        auto *view = new bw_view_button(QString(), nullptr, account.bwid);
        connect(view, &bw_view_button::view_user_signal, this, &bw_page_accounts::view_button_slot);
        found_table->setCellWidget(row, col_view, view);
    }
    found_table->setSortingEnabled(true);
    connect(found_table, &QTableWidget::cellChanged, this, &bw_page_accounts::user_cell_changed);
    filling = false;
}

void bw_page_accounts::header_clicked(int index)
{
    remove_all_cell_widgets();
    if (index != col_select || found_table->rowCount() == 0)
        return;
    found_table->setSortingEnabled(false);
    select_all_state = select_all_state == 2 ? 0 : 2;
    found_table->set_ticks(col_select, Qt::CheckState(select_all_state));
    found_table->sortItems(col_name, Qt::AscendingOrder);
    found_table->horizontalHeader()->setSortIndicator(col_name, Qt::AscendingOrder);
    found_table->setSortingEnabled(true);
}

void bw_page_accounts::user_cell_clicked(int row, int column)
{
    remove_all_cell_widgets();
    if (filling || read_only)
        return;
    QTableWidgetItem *item = found_table->item(row, column);
    if (!item || item->flags() == Qt::NoItemFlags || column != col_expiry)
        return;
    auto *editor = new QDateEdit(this);
    editor->setMinimumDate(QDate::currentDate().addDays(1));
    editor->setMaximumDate(QDate(2100, 1, 1));
    editor->setDisplayFormat(text(QStringLiteral("expiry_display_format")));
    editor->setDate(QDate::fromString(item->text(), k::shown_date));
    connect(editor, &QDateEdit::dateChanged, this, &bw_page_accounts::account_expiry_edit_slot);
    connect(editor, &QDateEdit::editingFinished, this, &bw_page_accounts::remove_all_cell_widgets);
    cell_editor = editor;
    cell_editor_row = row;
    cell_editor_column = col_expiry;
    const QTableWidgetItem *id = found_table->item(row, col_bwid);
    cell_editor_id = id ? id->text() : QString();
    found_table->setCellWidget(row, col_expiry, editor);
}

void bw_page_accounts::account_expiry_edit_slot(QDate selection)
{
    if (cell_editor_row < 0 || filling || read_only)
        return;
    // The account by its id: the first change may re-sort the table.
    const int row = found_table->row_of_id(cell_editor_id);
    if (row < 0)
        return;
    add_change_to_queue(cell_editor_id, k::expiry, selection.toString(k::date_digits));
    if (QTableWidgetItem *cell = found_table->item(row, col_expiry)) {
        const bool was_filling = filling;
        filling = true;
        cell->setText(selection.toString(k::shown_date));
        filling = was_filling;
    }
}

void bw_page_accounts::user_cell_changed(int row, int column)
{
    if (filling || read_only)
        return;
    const QTableWidgetItem *cell = found_table->item(row, column);
    const QTableWidgetItem *id = found_table->item(row, col_bwid);
    if (!cell || !id || id->text().isEmpty())
        return;
    QString value = cell->text().simplified();
    if (column != col_name && column != col_id_number)
        return;
    // Told beside the table, not in the message window, which would take the
    // keys typed into the next cell; the cell keeps the text for correcting.
    if (bw_refusal::check(found_table, value, text(QStringLiteral("angle_brackets_warning"))))
        return;
    if (column == col_name) {
        if (!check_name(id->text(), value, row))
            return;
        if (!value.isEmpty())
            value[0] = value.at(0).toUpper();
        add_change_to_queue(id->text(), k::name, value);
    } else {
        add_change_to_queue(id->text(), k::id_number, value);
    }
}

void bw_page_accounts::update_table(int column, QString bwid, QString value)
{
    const bool was_filling = filling;
    filling = true;
    for (int row = 0; row < found_table->rowCount(); ++row) {
        const QTableWidgetItem *id = found_table->item(row, col_bwid);
        if (!id || id->text() != bwid)
            continue;
        QTableWidgetItem *cell = found_table->item(row, column);
        if (!cell || cell->text() == value)
            break;
        if (column == col_expiry) {
            const qint64 expiry = value.toLongLong();
            cell->setText(expiry_text(expiry));
            colour_expiry(cell, expiry);
        } else {
            cell->setText(value);
        }
        break;
    }
    filling = was_filling;
}

void bw_page_accounts::view_button_slot(QString bwid)
{
    filling = true;
    check_for_save(true);
    for (bw_widget &row : individual_rows)
        row.clear();
    display_individual_account(bwid);
}

void bw_page_accounts::remove_all_cell_widgets()
{
    if (found_table) {
        for (int row = 0; row < found_table->rowCount(); ++row)
            for (int column = 0; column < found_table->columnCount() - 1; ++column)
                if (found_table->cellWidget(row, column))
                    found_table->removeCellWidget(row, column);
    }
    cell_editor = nullptr;
    cell_editor_row = -1;
    cell_editor_column = -1;
    cell_editor_id.clear();
}

// The user groups page's find: the search of the cached groups, the found
// table, its cell editor and the cells that change notices rewrite.
#include "bw4editor/pages/user_groups/bw_page_user_groups.h"

#include <QHeaderView>
#include <QTimer>

#include "bw4editor/widgets/bw_question.h"
#include "bw4editor/widgets/bw_refusal.h"
#include "bw4editor/widgets/bw_view_button.h"

namespace k = bw_user_groups_keys;

namespace {
QTableWidgetItem *new_cell(const QString &value, Qt::ItemFlags flags, Qt::Alignment alignment)
{
    auto *item = new QTableWidgetItem(value);
    item->setFlags(flags);
    item->setTextAlignment(alignment);
    return item;
}

const Qt::ItemFlags default_flags = QTableWidgetItem().flags();

// The value of the combo row's current entry; empty when none.
QString current_value(const bw_widget &row)
{
    if (!row.combo_box || row.combo_box->currentIndex() < 0)
        return QString();
    return row.combo_box->currentData(Qt::UserRole).toString();
}

}

void bw_page_user_groups::find_button_slot(bool)
{
    find_user_groups_slot();
}

void bw_page_user_groups::find_user_groups_slot()
{
    filling = true;
    check_for_save(true);
    if (!keeping_view) {
        tab_widget->setTabEnabled(1, false);
        show_title(QString());
        shown_group.text.clear();
        for (bw_widget &row : individual_rows) {
            row.clear();
            row.disable(true);
        }
        previous_button->setEnabled(false);
        next_button->setEnabled(false);
    }

    bool status_ok = false;
    int status = current_value(find_ug_status).toShort(&status_ok, 10);
    const bool by_status = status_ok && status >= -1;
    const QString name = find_ug_name.line_edit ? find_ug_name.line_edit->text().simplified().toLower() : QString();
    const QString description =
        find_ug_description.line_edit ? find_ug_description.line_edit->text().simplified().toLower() : QString();
    QString account = current_value(find_ug_accounts);
    if (account == k::any_account)
        account.clear();
    const QString content = current_value(find_ug_linked_content);
    QString any_text = find_ug_any_text.line_edit ? find_ug_any_text.line_edit->text().trimmed() : QString();
    if (!any_text.isEmpty()) {
        emit msg_display(QString());
        if (bw_question::question(this, text(QStringLiteral("application_title")) + QStringLiteral(": ") + connection_name,
                                  text(QStringLiteral("searching_on_any_text_warning")),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
            == QMessageBox::No)
            any_text.clear();
    }

    QList<int> found;
    for (int i = 0; i < group_list.size(); ++i) {
        const s_usergroup_details &group = group_list.at(i);
        if (group.bwid.isEmpty())
            continue;
        if (by_status && group.status != status)
            continue;
        if (!name.isEmpty() && !group.name_lower.contains(name))
            continue;
        if (!description.isEmpty() && !group.description_lower.contains(description))
            continue;
        if (!account.isEmpty() && !group.account_id.contains(account))
            continue;
        if (!content.isEmpty() && !group.linked_content.contains(content))
            continue;
        if (!any_text.isEmpty()
            && !(usergroups_table && usergroups_table->get_record(group.bwid).contains(any_text)))
            continue;
        found.append(i);
    }
    found_number_label->setText(text(QStringLiteral("found_number_label")) + QLatin1Char(' ')
                                + QString::number(found.size()));
    const int limit = int(qMax<qint64>(0, database_settings.get_int(QStringLiteral("number_of_users_to_return_in_a_search"),
                                                                    default_search_limit)));
    const int rows = int(qMin<qsizetype>(found.size(), limit));

    disconnect(found_table, &QTableWidget::cellChanged, this, &bw_page_user_groups::user_cell_changed);
    remove_all_cell_widgets();
    // The rows found anew hold no refused text.
    bw_refusal::clear(found_table);
    found_table->clearContents();
    found_table->setSortingEnabled(false);
    found_table->setRowCount(rows);
    found_table->scrollToTop();
    const QString several = text(QStringLiteral("multiple_accounts_label"));
    const bool held_back =
        user_type != ut_super_user && own_record.get_int(QStringLiteral("edit_rs.cannot_edit_user_groups"), 0) == 1;
    for (int row = 0; row < rows; ++row) {
        const s_usergroup_details &group = group_list.at(found.at(row));
        const bool row_read_only =
            read_only || held_back
            || (user_type <= ut_learning_manager
                && (group.account_id == QStringLiteral("<a>any_account</a>") || group.account_name == several));
        const Qt::ItemFlags flags = row_read_only ? Qt::NoItemFlags : default_flags;
        found_table->setItem(row, col_bwid, new_cell(group.bwid, Qt::NoItemFlags, Qt::AlignLeft));
        QTableWidgetItem *select = new_cell(QString(), flags, Qt::AlignCenter);
        select->setCheckState(Qt::Unchecked);
        found_table->setItem(row, col_select, select);
        found_table->setItem(row, col_name, new_cell(group.name, flags, Qt::AlignLeft | Qt::AlignVCenter));
        found_table->setItem(row, col_description, new_cell(group.description, flags, Qt::AlignLeft | Qt::AlignVCenter));
        found_table->setItem(row, col_account,
                             new_cell(group.account_name,
                                      row_read_only || group.account_name == several ? Qt::NoItemFlags
                                                                                         : Qt::ItemIsEnabled,
                                      Qt::AlignLeft | Qt::AlignVCenter));
        auto *view = new bw_view_button(QString(), nullptr, group.bwid);
        connect(view, &bw_view_button::view_user_signal, this, &bw_page_user_groups::view_button_slot);
        found_table->setCellWidget(row, col_view, view);
    }
    found_table->setSortingEnabled(true);
    connect(found_table, &QTableWidget::cellChanged, this, &bw_page_user_groups::user_cell_changed);
    filling = false;
}

void bw_page_user_groups::header_clicked(int index)
{
    if (index != col_select || found_table->rowCount() == 0)
        return;
    found_table->setSortingEnabled(false);
    select_all_state = select_all_state == 2 ? 0 : 2;
    found_table->set_ticks(col_select, Qt::CheckState(select_all_state));
    found_table->sortItems(col_name, Qt::AscendingOrder);
    found_table->horizontalHeader()->setSortIndicator(col_name, Qt::AscendingOrder);
    found_table->setSortingEnabled(true);
}

void bw_page_user_groups::user_cell_clicked(int row, int column)
{
    if (cell_editor.row >= 0)
        remove_all_cell_widgets();
    if (filling || read_only)
        return;
    QTableWidgetItem *item = found_table->item(row, column);
    if (!item || item->flags() == Qt::NoItemFlags)
        return;
    if (column != col_account || user_type < ut_database_manager)
        return;
    const QString group = found_table->item(row, col_bwid) ? found_table->item(row, col_bwid)->text() : QString();
    const QString shown = item->text();
    auto *combo = new QComboBox;
    cell_editor.combo = combo;
    int current = -1;
    for (const s_account_details &account : std::as_const(account_list)) {
        combo->addItem(account.name, account.bwid);
        if (current < 0 && account.name == shown)
            current = combo->count() - 1;
    }
    if (current >= 0)
        combo->setCurrentIndex(current);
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
    if (!filling && !read_only && cell_editor.combo) {
        // The group by its id and the account as the entry's own item data:
        // the table may have sorted since the click, and no id is read back
        // out of tagged text.
        const QString group = cell_editor.id;
        const QString account = cell_editor.combo->currentData().toString();
        const QString name = cell_editor.combo->currentText();
        const int row = found_table->row_of_id(group);
        QTableWidgetItem *cell = row >= 0 ? found_table->item(row, cell_editor.column) : nullptr;
        if (!account_names.value(account).isEmpty() && !group.isEmpty() && cell && cell->text() != name) {
            cell->setText(name);
            add_change_to_queue(group, k::account_id, bw_string::element(QStringLiteral("a"), account));
        }
    }
    QTimer::singleShot(editor_close_ms, this, &bw_page_user_groups::remove_all_cell_widgets);
}

void bw_page_user_groups::user_cell_changed(int row, int column)
{
    if (filling || read_only)
        return;
    QTableWidgetItem *cell = found_table->item(row, column);
    QTableWidgetItem *id = found_table->item(row, col_bwid);
    if (!cell || !id || id->text().isEmpty())
        return;
    const QString value = cell->text().simplified();
    if (column != col_name && column != col_description)
        return;
    // Names and descriptions travel inside tagged text. Told beside the table,
    // not in the message window, which would take the keys typed into the
    // next cell; the cell keeps the text for correcting.
    if (bw_refusal::check(found_table, value, text(QStringLiteral("angle_brackets_warning"))))
        return;
    add_change_to_queue(id->text(), column == col_name ? k::name : k::description, bw_string::upper_first(value));
}

void bw_page_user_groups::update_table(int column, QString bwid, QString value)
{
    const bool was_filling = filling;
    filling = true;
    for (int row = 0; row < found_table->rowCount(); ++row) {
        QTableWidgetItem *id = found_table->item(row, col_bwid);
        if (!id || id->text() != bwid)
            continue;
        QTableWidgetItem *cell = found_table->item(row, column);
        if (cell && cell->text() != value) {
            // A row the search made read-only stays so, whatever the notice
            // says; read before the new text can re-sort the rows.
            const QTableWidgetItem *name = found_table->item(row, col_name);
            const bool row_read_only = !name || name->flags() == Qt::NoItemFlags;
            cell->setText(value);
            if (column == col_account) {
                cell->setFlags(row_read_only || value == text(QStringLiteral("multiple_accounts_label"))
                                   ? Qt::NoItemFlags
                                   : Qt::ItemIsEnabled);
            }
        }
        break;
    }
    filling = was_filling;
}

void bw_page_user_groups::view_button_slot(QString bwid)
{
    filling = true;
    check_for_save(true);
    for (bw_widget &row : individual_rows)
        row.clear();
    display_individual_group(bwid);
}

void bw_page_user_groups::remove_all_cell_widgets()
{
    if (found_table) {
        for (int row = 0; row < found_table->rowCount(); ++row)
            for (int column = 0; column < found_table->columnCount() - 1; ++column)
                if (found_table->cellWidget(row, column))
                    found_table->removeCellWidget(row, column);
    }
    if (cell_editor.combo)
        cell_editor.combo->deleteLater();
    cell_editor.combo = nullptr;
    cell_editor.row = -1;
    cell_editor.column = -1;
}

// The user groups page's create tab: the table of new groups, the import of
// a text file into it, the create command and the station's reply; and the
// change history of the group on view, the page's other reply.
#include "bw4editor/pages/user_groups/bw_page_user_groups.h"

#include "bw4editor/pages/bw_import_file.h"
#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "bw4editor/widgets/bw_question.h"
#include "bw4editor/widgets/bw_refusal.h"

namespace k = bw_user_groups_keys;

namespace {
QString cell_text(const QTableWidget *table, int row, int column)
{
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->text().simplified() : QString();
}

void mark(QTableWidgetItem *item, const QColor &colour, const QString &tip)
{
    item->setBackground(QBrush(colour, Qt::SolidPattern));
    item->setToolTip(tip);
}

}

void bw_page_user_groups::create_table_cell_move(int new_row, int, int, int)
{
    if (!create_table)
        return;
    const int rows = create_table->rowCount();
    if (new_row == rows - 1 && rows < max_create_rows)
        create_table->setRowCount(rows + 1);
}

void bw_page_user_groups::create_cell_clicked(int row, int column)
{
    create_table_cell_move(row, column, -1, -1);
}

void bw_page_user_groups::create_import_slot()
{
    const QStringList chosen = bw_dialog_hooks::open_files(this, text(QStringLiteral("import_dialog_title")),
                                                           last_import_directory,
                                                           text(QStringLiteral("import_dialog_file_spec")), false);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    QString path = chosen.first();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    last_import_directory = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
    bool opened = false;
    const QStringList lines = bw_import_file::lines(path, &opened);
    if (!opened) {
        emit msg_display(text(QStringLiteral("problem_opening_file")));
        return;
    }
    int first_free = 0;
    for (int row = create_table->rowCount() - 1; row >= 0; --row) {
        if (!cell_text(create_table, row, 2).isEmpty() || !cell_text(create_table, row, 3).isEmpty()) {
            first_free = row + 1;
            break;
        }
    }
    create_table->setRowCount(first_free + int(lines.size()));
    for (int line = 0; line < lines.size(); ++line) {
        const QStringList cells = bw_import_file::cells(lines.at(line));
        create_table->setItem(first_free + line, 2, new QTableWidgetItem(cells.value(0).left(import_cell_length)));
        create_table->setItem(first_free + line, 3, new QTableWidgetItem(cells.value(1).left(import_cell_length)));
    }
}

void bw_page_user_groups::create_user_groups_slot()
{
    if (read_only || !may_edit() || !create_table)
        return;
    if (create_table->rowCount() > 0) {
        create_table->setCurrentCell(0, 3);
        create_table->setCurrentCell(0, 2);
    }
    const QString account = create_account_menu.combo_box && create_account_menu.combo_box->currentIndex() >= 0
                                ? create_account_menu.combo_box->currentData(Qt::UserRole).toString()
                                : QString();
    if (account.isEmpty()) {
        emit msg_display(text(QStringLiteral("create_select_account_warning")));
        return;
    }
    QString body;
    bool failed = false;
    bool duplicate = false;
    for (int row = 0; row < create_table->rowCount(); ++row) {
        QString name = cell_text(create_table, row, 2);
        QString description = cell_text(create_table, row, 3);
        if (name.isEmpty() && description.isEmpty()) {
            for (int column : {2, 3})
                if (QTableWidgetItem *item = create_table->item(row, column))
                    item->setBackground(QBrush(Qt::transparent, Qt::SolidPattern));
            continue;
        }
        for (int column : {2, 3})
            if (!create_table->item(row, column))
                create_table->setItem(row, column, new QTableWidgetItem(QString()));
        QTableWidgetItem *name_cell = create_table->item(row, 2);
        QTableWidgetItem *description_cell = create_table->item(row, 3);
        if (name.length() < 2) {
            mark(name_cell, QColor(k::error_colour), text(QStringLiteral("name_too_short_warning")));
            failed = true;
        } else if (bw_page_rules::holds_angle_bracket(name)) {
            mark(name_cell, QColor(k::error_colour), text(QStringLiteral("angle_brackets_warning")));
            failed = true;
        } else {
            mark(name_cell, Qt::transparent, QString());
        }
        if (bw_page_rules::holds_angle_bracket(description)) {
            mark(description_cell, QColor(k::error_colour), text(QStringLiteral("angle_brackets_warning")));
            failed = true;
        } else {
            mark(description_cell, Qt::transparent, QString());
        }
        if (!name.isEmpty())
            name[0] = name.at(0).toUpper();
        if (!description.isEmpty())
            description[0] = description.at(0).toUpper();
        name_cell->setText(name);
        description_cell->setText(description);
        if (name.length() >= 2) {
            const QString lower = name.toLower();
            for (const s_usergroup_details &group : std::as_const(group_list)) {
                if (group.name_lower == lower) {
                    if (!bw_page_rules::holds_angle_bracket(name))
                        mark(name_cell, Qt::yellow, text(QStringLiteral("create_name_not_unique_warning")));
                    duplicate = true;
                    break;
                }
            }
        }
        body += QStringLiteral("<user_group>\n\t<name>") + name + QStringLiteral("</name>\n\t<description>") + description
                + QStringLiteral("</description>\n\t<account_id><a>") + account
                + QStringLiteral("</a></account_id>\n\t<status>1</status>\n</user_group>");
    }
    if (failed) {
        emit msg_display(text(QStringLiteral("create_problems_warning")));
        return;
    }
    if (duplicate) {
        emit msg_display(QString());
        if (bw_question::question(this, text(QStringLiteral("application_title")) + QStringLiteral(": ") + connection_name,
                                  text(QStringLiteral("create_problem_not_unique")), QMessageBox::Yes | QMessageBox::No,
                                  QMessageBox::No)
            != QMessageBox::Yes)
            return;
    }
    if (body.isEmpty()) {
        emit msg_display(text(QStringLiteral("create_no_user_groups_warning")));
        return;
    }
    create_table->setEnabled(false);
    import_button->setEnabled(false);
    create_button->setEnabled(false);
    emit call_to_connection_signal(k::new_groups_command + body, change_time_out);
}

void bw_page_user_groups::create_feedback(const QString &data)
{
    if (!create_table)
        return;
    const bw_string reply(data);
    create_table->clearContents();
    create_table->setRowCount(1);
    create_table->setEnabled(true);
    import_button->setEnabled(true);
    create_button->setEnabled(true);
    emit msg_display(spec.get_count_string(QStringLiteral("create_all_user_groups_created_message"),
                                           reply.get_int(k::counter, 0)));
}

void bw_page_user_groups::data_available_slot(QString type, QString data)
{
    if (type == k::history_data) {
        const QString bwid = shown_group.get_string(k::bwid);
        if (bwid.isEmpty() || !data.contains(QStringLiteral("<bwid>") + bwid + QStringLiteral("</bwid>")))
            return;
        individual_change_history.set(k::change_end, data, QString(),
                                      user_type == ut_super_user ? bw_widget::history_show_user_ids : 0);
        return;
    }
    if (type == k::feedback)
        create_feedback(data);
}

void bw_page_user_groups::show_change_history_slot()
{
    const QString bwid = shown_group.get_string(k::bwid);
    if (bwid.isEmpty()) {
        emit msg_display(text(QStringLiteral("no_selected_user_group_warning")));
        return;
    }
    individual_change_history.set(k::change_end,
                                  QStringLiteral("<change><in_username>")
                                      + text(QStringLiteral("individual_change_waiting_message"))
                                      + QStringLiteral("</in_username></change>"));
    if (individual_change_history.history_table)
        individual_change_history.history_table->show();
    emit call_to_connection_signal(k::history_command + bwid + QStringLiteral("</bwid>"), change_time_out);
}

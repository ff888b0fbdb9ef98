// The accounts page's create tab: the table of new accounts, the import of a
// text file into it, and the create command.
#include "bw4editor/pages/accounts/bw_page_accounts.h"

#include "bw4editor/pages/bw_import_file.h"
#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "bw4editor/widgets/bw_refusal.h"

namespace k = bw_accounts_keys;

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

bool has_angle_brackets(const QString &value)
{
    return bw_refusal::holds_angle_bracket(value);
}

bool whole_number(const QString &value)
{
    bool ok = false;
    value.toLongLong(&ok, 10);
    return ok;
}
}

void bw_page_accounts::create_table_cell_move(int new_row, int, int, int)
{
    if (!create_table)
        return;
    const int rows = create_table->rowCount();
    if (new_row == rows - 1 && rows < max_create_rows)
        create_table->setRowCount(rows + 1);
}

void bw_page_accounts::create_cell_clicked(int row, int column)
{
    create_table_cell_move(row, column, -1, -1);
    for (int number : {3, 4})
        if (!create_table->item(row, number))
            create_table->setItem(row, number, new QTableWidgetItem(QStringLiteral("0")));
}

void bw_page_accounts::create_import_slot()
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

void bw_page_accounts::create_accounts_slot()
{
    if (read_only || !may_edit() || !create_table)
        return;
    if (create_table->rowCount() > 0) {
        create_table->setCurrentCell(0, 3);
        create_table->setCurrentCell(0, 2);
    }
    const QString expiry =
        create_import_end_date.date_edit ? create_import_end_date.date_edit->date().toString(k::date_digits) : QString();
    QString body;
    bool failed = false;
    QStringList earlier_names;
    for (int row = 0; row < create_table->rowCount(); ++row) {
        QString name = cell_text(create_table, row, 2);
        const QString id_number = cell_text(create_table, row, 5);
        if (name.isEmpty() && id_number.isEmpty()) {
            for (int column : {2, 5})
                if (QTableWidgetItem *item = create_table->item(row, column))
                    item->setBackground(QBrush(Qt::transparent, Qt::SolidPattern));
            continue;
        }
        const char *made[] = {"", "0", "0", ""};
        for (int column = 2; column <= 5; ++column)
            if (!create_table->item(row, column))
                create_table->setItem(row, column, new QTableWidgetItem(QLatin1String(made[column - 2])));
        const QString users = cell_text(create_table, row, 3);
        const QString results = cell_text(create_table, row, 4);
        QTableWidgetItem *name_cell = create_table->item(row, 2);
        QTableWidgetItem *id_cell = create_table->item(row, 5);
        if (name.length() < 2) {
            mark(name_cell, QColor(k::error_colour), text(QStringLiteral("name_too_short_warning")));
            failed = true;
        } else if (has_angle_brackets(name)) {
            mark(name_cell, QColor(k::error_colour), text(QStringLiteral("angle_brackets_warning")));
            failed = true;
        } else {
            mark(name_cell, Qt::transparent, QString());
        }
        if (has_angle_brackets(id_number)) {
            mark(id_cell, QColor(k::error_colour), text(QStringLiteral("angle_brackets_warning")));
            failed = true;
        } else {
            mark(id_cell, Qt::transparent, QString());
        }
        if (!name.isEmpty())
            name[0] = name.at(0).toUpper();
        name_cell->setText(name);
        id_cell->setText(id_number);
        if (!whole_number(users)) {
            mark(create_table->item(row, 3), QColor(k::error_colour), text(QStringLiteral("create_number_of_users_warning")));
            failed = true;
        }
        if (!whole_number(results)) {
            mark(create_table->item(row, 4), QColor(k::error_colour),
                 text(QStringLiteral("create_number_of_results_warning")));
            failed = true;
        }
        if (name.length() >= 2 && !has_angle_brackets(name)) {
            const QString lower = name.toLower();
            bool stored = false;
            for (const s_account_details &account : std::as_const(account_list)) {
                if (account.name_lower == lower) {
                    stored = true;
                    break;
                }
            }
            if (stored) {
                mark(name_cell, QColor(k::error_colour), text(QStringLiteral("create_name_not_unique_warning")));
                failed = true;
            } else if (earlier_names.contains(lower)) {
                mark(name_cell, QColor(k::error_colour), text(QStringLiteral("create_name_not_unique_in_list_warning")));
                failed = true;
            }
            earlier_names.append(lower);
        }
        body += QStringLiteral("<account>\t<name>") + name + QStringLiteral("</name>\n\t<id_number>") + id_number
                + QStringLiteral("</id_number>\n\t<expiry>") + expiry + QStringLiteral("</expiry>\n\t<maximum_users>")
                + users + QStringLiteral("</maximum_users>\n\t<maximum_logged_on_users>10</maximum_logged_on_users>\n")
                + QStringLiteral("\t<maximum_results>") + results
                + QStringLiteral("</maximum_results>\n\t<number_of_users>0</number_of_users>\n")
                + QStringLiteral("\t<number_of_results>0</number_of_results>\n\t<status>1</status>\n</account>");
    }
    if (failed) {
        emit msg_display(text(QStringLiteral("create_problems_warning")));
        return;
    }
    if (body.isEmpty()) {
        emit msg_display(text(QStringLiteral("create_no_accounts_warning")));
        return;
    }
    create_table->setEnabled(false);
    import_button->setEnabled(false);
    create_button->setEnabled(false);
    emit call_to_connection_signal(k::new_accounts_command + body, change_time_out);
}

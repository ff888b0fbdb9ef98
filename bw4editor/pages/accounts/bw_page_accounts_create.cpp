// The accounts page's create tab: the checks of the new accounts and their
// create command.
#include "bw4editor/pages/accounts/bw_page_accounts.h"

namespace k = bw_accounts_keys;

namespace {
// Base 10 only: empty text, "1.5" and a number beyond 64 bits all fail, while "0" passes.
bool whole_number(const QString &value)
{
    bool ok = false;
    value.toLongLong(&ok, 10);
    return ok;
}
}

void bw_page_accounts::create_cell_clicked(int row, int column)
{
    bw_page_frame::create_cell_clicked(row, column);
    // Gives the two number columns a "0" once a row is clicked, so a count left untouched passes
    // whole_number. A cell that already has an item is left alone, even when its text is blank.
    for (int number : {3, 4})
        if (!create_table->item(row, number))
            create_table->setItem(row, number, new QTableWidgetItem(QStringLiteral("0")));
}

void bw_page_accounts::create_accounts_slot()
{
    if (!begin_create(bw_string()))
        return;
    // One expiry serves all the accounts of the list: 5 March 2027 is sent as 20270305. It is
    // empty when the date control was not built.
    const QString expiry =
        create_import_end_date.date_edit ? create_import_end_date.date_edit->date().toString(k::date_digits) : QString();
    QString body;
    bool failed = false;
    QStringList earlier_names;
    QStringList names;
    // A bad row sets failed but does not end the loop, so one press marks the faults of all rows.
    for (int row = 0; row < create_table->rowCount(); ++row) {
        QString name = cell_text(create_table, row, 2);
        const QString id_number = cell_text(create_table, row, 5);
        // Numbers alone do not make an account: a row with neither name nor id number is cleared
        // in those two cells and adds nothing to the body.
        if (name.isEmpty() && id_number.isEmpty()) {
            clear_create_row(row, {2, 5});
            continue;
        }
        // The cells must exist before the checks, which mark and write through the item pointers.
        // The defaults are indexed from column 2, so columns 3 and 4 get "0" and are read as such
        // just below.
        const char *made[] = {"", "0", "0", ""};
        for (int column = 2; column <= 5; ++column)
            if (!create_table->item(row, column))
                create_table->setItem(row, column, new QTableWidgetItem(QLatin1String(made[column - 2])));
        const QString users = cell_text(create_table, row, 3);
        const QString results = cell_text(create_table, row, 4);
        QTableWidgetItem *name_cell = create_table->item(row, 2);
        QTableWidgetItem *id_cell = create_table->item(row, 5);
        if (name_refused(name_cell, name))
            failed = true;
        if (text_refused(id_cell, id_number))
            failed = true;
        // The cell gets the name in the form that is sent and compared.
        name = bw_string::upper_first(name);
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
        if (name.length() >= 2 && !bw_string::holds_angle_bracket(name)) {
            // Compared without case: with "Anna" in one row and "anna" in a later one, only the
            // later row is marked. A name already taken elsewhere gets that reason instead of the
            // one about the list.
            const QString lower = name.toLower();
            // Stored, renamed to on its way, or being created: taken.
            if (taken_names.taken(name, QString(), name_sources())) {
                QString why = text(QStringLiteral("create_name_not_unique_warning"));
                if (const QString more = taken_words(name, QString()); !more.isEmpty())
                    why += QLatin1Char(' ') + more;
                mark(name_cell, QColor(k::error_colour), why);
                failed = true;
            } else if (earlier_names.contains(lower)) {
                mark(name_cell, QColor(k::error_colour), text(QStringLiteral("create_name_not_unique_in_list_warning")));
                failed = true;
            }
            earlier_names.append(lower);
            names << name;
        }
        // Every account starts with the same limit of 10 logged-on users, both counts at 0 and
        // status 1; only the name, id number, users and results differ from row to row.
        body += QStringLiteral("<account>\t<name>") + name + QStringLiteral("</name>\n\t<id_number>") + id_number
                + QStringLiteral("</id_number>\n\t<expiry>") + expiry + QStringLiteral("</expiry>\n\t<maximum_users>")
                + users + QStringLiteral("</maximum_users>\n\t<maximum_logged_on_users>10</maximum_logged_on_users>\n")
                + QStringLiteral("\t<maximum_results>") + results
                + QStringLiteral("</maximum_results>\n\t<number_of_users>0</number_of_users>\n")
                + QStringLiteral("\t<number_of_results>0</number_of_results>\n\t<status>1</status>\n</account>");
    }
    // The body is handed over even after a failure, with the flag beside it. It is empty when
    // every row was skipped.
    finish_create(body, failed, QStringLiteral("create_no_accounts_warning"), k::new_accounts_command, names);
}

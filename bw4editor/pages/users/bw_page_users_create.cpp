// Creating users: the create table and its type editor, the checks and the
// request, importing a file of users, and the station's feedback.
#include "bw4editor/pages/users/bw_page_users.h"

#include <QFile>
#include <QTimer>

#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "bw4editor/widgets/bw_plain_tip.h"

namespace {
// Yellow marks a cell whose own content breaks a rule; the colour below marks a username that
// clashes with another. The create check and the station's feedback use the same pair, so a colour
// has one meaning in both.
const QColor bad_colour(255, 255, 0);
const QColor taken_colour(QStringLiteral("#ff8888"));
// Holds the place of a comma inside quotes while the separating commas of an import line become
// tabs. parse_import puts the real comma back at the end.
const QString comma_marker = QStringLiteral("bw_comma_marker");
// Indexed by user type, 1 to 5, and each entry is the name under which db_settings keeps that
// type's template. Entry 0 is null because type 0 means that no title matched, so it must not be
// looked up.
const char *const new_user_templates[] = {nullptr, "candidate_template", "tutor_template", "learning_manager_template",
                                          "database_manager_template", "super_user_template"};

void mark(QTableWidgetItem *item, const QColor &colour, const QString &tip)
{
    item->setBackground(QBrush(colour));
    item->setToolTip(tip);
}

// Clears the tip as well as the colour; otherwise a corrected cell would still show its old
// warning under the mouse.
void mark_good(QTableWidgetItem *item)
{
    item->setBackground(QBrush(Qt::transparent));
    item->setToolTip(QString());
}

QString first_upper(QString text)
{
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}
}

void bw_page_users::create_table_cell_move(int new_row, int new_column, int, int)
{
    create_table_activate_cell(new_row, new_column);
}

// Runs whenever another cell becomes current. It clears any open editor, keeps a spare row at the
// bottom, and opens the type list when the cell is in column 6.
void bw_page_users::create_table_activate_cell(int row, int column)
{
    // Titles are read by type number up to 5, so six entries are needed, counting the one at 0.
    if (!create_table || user_type_titles.size() < 6)
        return;
    remove_all_cell_widgets();
    // Entering the last row adds one more below it: with 3 rows, a move to row 2 makes 4, and row
    // 3 gets the default type. Growth stops at create_max_rows.
    if (row == create_table->rowCount() - 1 && create_table->rowCount() < create_max_rows) {
        create_table->setRowCount(create_table->rowCount() + 1);
        set_candidate_cell(create_table->rowCount() - 1);
    }
    if (column != 6 || row < 0)
        return;
    // The cell may have no item yet; the list then opens on title 1, the candidate.
    const QTableWidgetItem *cell = create_table->item(row, 6);
    const QString current = cell ? cell->text() : user_type_titles.at(1);
    auto *combo = new QComboBox;
    cell_editor.combo = combo;
    // The list holds only the grantable types, so a position in it is not a type number. The
    // title's text is what passes between list and cell.
    for (int type : bw_page_rules::grantable_types(own_user.user_type))
        combo->addItem(user_type_titles.at(type));
    // A title the user may not grant is not found. The list then shows its first entry, while the
    // cell keeps its text until something is picked.
    const int index = combo->findText(current, Qt::MatchExactly);
    if (index >= 0)
        combo->setCurrentIndex(index);
    // Connected only after filling and preselecting, since both change the index and would
    // otherwise count as a choice by the user.
    connect(combo, &QComboBox::currentIndexChanged, this, &bw_page_users::create_user_type_edit);
    // The signal brings only the list index, so the cell being edited is remembered here for
    // create_user_type_edit.
    cell_editor.row = row;
    cell_editor.column = 6;
    // The table takes ownership of the combo, which was made without a parent.
    create_table->setCellWidget(row, 6, combo);
    combo->showPopup();
}

void bw_page_users::create_user_type_edit(int selection)
{
    if (cell_editor.row < 0 || !create_table)
        return;
    // When the page is read only the choice is dropped, but the editor is still closed below.
    if (!read_only && cell_editor.combo) {
        QTableWidgetItem *item = create_table->item(cell_editor.row, cell_editor.column);
        if (!item) {
            item = new QTableWidgetItem;
            // Enabled without the editable flag: nothing can be typed into a type cell, and its
            // text changes through the list.
            item->setFlags(Qt::ItemIsEnabled);
            create_table->setItem(cell_editor.row, cell_editor.column, item);
        }
        item->setText(cell_editor.combo->itemText(selection));
    }
    // This slot runs inside the combo's own signal, so the combo must not be removed here. The
    // timer does it from the event loop, after the signal has returned.
    QTimer::singleShot(editor_close_delay, this, &bw_page_users::remove_all_cell_widgets);
}

namespace {
// A new user's record as the gate reads it: the type and the account.
bw_string new_user(int type, const QString &account_id)
{
    return bw_string(bw_string::element(QStringLiteral("user_type"), QString::number(type))
                     + bw_string::element(QStringLiteral("account_id"), account_id));
}
}

// Whether the logged-on user may create users at all (a candidate of the
// own account); the buttons follow it, and the gate holds each new user.
bool bw_page_users::may_create_users() const
{
    return create_refusal().isEmpty();
}

// Why the gate refuses the user a new candidate of the own account; nothing logged.
QString bw_page_users::create_refusal() const
{
    // Only the first of the user's own accounts is tried; with none, value(0) gives an empty id
    // and the gate decides on that.
    const QStringList own = bw_page_rules::account_ids(own_record.get_string(QStringLiteral("account_id")));
    return bw_page_rules::refusal(asker(), bw_page_rules::ga_create, bw_page_rules::gd_user,
                                  new_user(ut_candidate, own.value(0)));
}

// Checks the whole table and sends one request for all its users, or none. Short fields, clashing
// names and brackets are marked while the loop goes on, so one press shows them together. A passed
// limit or a missing template ends the method at once.
void bw_page_users::create_users_slot()
{
    if (user_type_titles.size() < 6 || !create_table)
        return;
    if (const QString why = create_refusal(); !why.isEmpty()) {
        emit msg_display(bw_page_rules::refusal_words(spec, why));
        return;
    }
    // Moving the current cell makes the table commit a text still being typed, which the loop
    // would otherwise miss. Two moves are needed because setting the cell that is already current
    // does nothing: whichever of the two it was, the other move changes it.
    if (create_table->rowCount() > 0) {
        create_table->setCurrentCell(0, 2);
        create_table->setCurrentCell(0, 3);
    }
    if (!create_account_menu.combo_box)
        return;
    const QString account_id = create_account_menu.combo_box->currentIndex() >= 0
                                   ? create_account_menu.combo_box->currentData().toString()
                                   : QString();
    if (account_id.isEmpty()) {
        emit msg_display(text("create_select_account_warning"));
        return;
    }
    // Only into an account of the user's own, whatever the menu holds.
    if (bw_page_rules::holds_angle_bracket(account_id)
        || !in_own_accounts(bw_string(bw_string::element(QStringLiteral("account_id"), account_id)), false))
        return;
    // An account the menu offers may have no record in accounts_db, or there may be no database
    // yet; both give an empty record and the warning about synchronising.
    const bw_string account(accounts_db ? accounts_db->get_record(account_id) : QString());
    if (account.is_empty()) {
        emit msg_display(text("create_select_account_sync_warning"));
        return;
    }
    // A maximum that is absent or 0 means no limit, for the account and for the database alike;
    // the tests below apply only when it is above 0.
    const qint64 account_max = account.get_int(QStringLiteral("maximum_users"), 0);
    qint64 account_count = account.get_int(QStringLiteral("number_of_users"), 0);
    const qint64 db_max = db_settings.get_int(QStringLiteral("maximum_users"), 0);
    qint64 db_count = db_settings.get_int(QStringLiteral("number_of_users"), 0);
    // A refusal at a limit says what the limit is and how many there are.
    const auto over_limit = [this](const char *key, qint64 most, qint64 had) {
        emit msg_display(text(key)
                             .replace(QStringLiteral("__maximum__"), QString::number(most))
                             .replace(QStringLiteral("__count__"), QString::number(had)));
    };
    // The counts rise with each row of the loop, so the starting values are kept for the message.
    // With a maximum of 10 and 8 users, the third new row makes 11 and is refused, and the message
    // names 10 and 8.
    const qint64 account_had = account_count;
    const qint64 db_had = db_count;

    QString body;
    QStringList accepted;
    bool all_good = true;
    // Gives a cell its item if it has none, so that it can be marked or written to.
    const auto item_at = [this](int row, int column) {
        QTableWidgetItem *item = create_table->item(row, column);
        if (!item) {
            item = new QTableWidgetItem;
            create_table->setItem(row, column, item);
        }
        return item;
    };
    for (int row = 0; row < create_table->rowCount(); ++row) {
        const auto read = [this, row](int column) {
            const QTableWidgetItem *item = create_table->item(row, column);
            return item ? item->text() : QString();
        };
        // Usernames, passwords and addresses are kept lower case and without
        // blanks: the station compares them so.
        const auto squeezed = [](const QString &value) {
            // simplified() first turns tabs and line breaks into single blanks, so removing blanks
            // then catches them too: " Ann  Lee " becomes "annlee".
            return value.simplified().toLower().remove(QLatin1Char(' '));
        };
        QString first = read(2).simplified();
        QString last = read(3).simplified();
        const QString username = squeezed(read(4));
        const QString password = squeezed(read(5));
        const QString email = squeezed(read(7));
        QString type_text = read(6).simplified();
        // A row without names and username counts as blank and is passed over. Its type does not
        // count as content, since new rows are given a default one.
        if (first.isEmpty() && last.isEmpty() && username.isEmpty()) {
            for (int column = 2; column <= 6; ++column)
                if (QTableWidgetItem *item = create_table->item(row, column))
                    item->setBackground(QBrush(Qt::transparent));
            continue;
        }
        for (int column = 2; column <= 7; ++column)
            if (!create_table->item(row, column)) {
                // type_text was read before this item existed and is still empty, so it is set by
                // hand to match the default; without it the row would fail the type check.
                if (column == 6) {
                    set_candidate_cell(row);
                    type_text = user_type_titles.at(1);
                } else {
                    item_at(row, column);
                }
            }
        // The values are references to this row's strings, so the table must be used within the
        // same pass. The second number is the least length: a first name "Al" passes, "A" is
        // marked.
        const struct
        {
            int column;
            int length;
            const QString &value;
            const char *warning;
        } checks[] = {
            {2, 2, first, "first_name_too_short_warning"},
            {3, 2, last, "last_name_too_short_warning"},
            {4, 4, username, "username_too_short_warning"},
            {5, 4, password, "password_too_short_warning"},
        };
        for (const auto &check : checks) {
            QTableWidgetItem *item = item_at(row, check.column);
            if (check.value.size() < check.length) {
                mark(item, bad_colour, text(check.warning));
                all_good = false;
            } else {
                mark_good(item);
            }
        }
        int type = 0;
        bool refused_type = false;
        // Compares the whole title and skips entry 0, so a cell holding only that title stays at
        // type 0 and is marked.
        for (int t = 1; t <= 5; ++t)
            if (type_text == user_type_titles.at(t)) {
                type = t;
                break;
            }
        if (type == 0) {
            mark(item_at(row, 6), bad_colour, text("user_type_unrecognized_warning"));
            all_good = false;
        } else if (!bw_page_rules::gate(asker(), bw_page_rules::ga_create, bw_page_rules::gd_user,
                                        new_user(type, account_id))) {
            // A rank the creator may not give, however the cell came by it.
            mark(item_at(row, 6), bad_colour, text("user_type_not_grantable_warning"));
            all_good = false;
            refused_type = true;
        } else {
            mark_good(item_at(row, 6));
        }
        // Done after the length check, which it cannot affect, and written back so that these
        // cells show what the request will carry.
        first = first_upper(first);
        last = first_upper(last);
        item_at(row, 2)->setText(first);
        item_at(row, 3)->setText(last);
        item_at(row, 4)->setText(username);
        item_at(row, 5)->setText(password);
        // A bracket in any cell would add elements of its own to the user's
        // record (the first match wins at the station): refused.
        bool brackets = false;
        // Checked after the other marks, so the bracket warning replaces an earlier one on the
        // same cell.
        const std::pair<int, QString> typed[] = {{2, first},    {3, last},       {4, username},
                                                 {5, password}, {6, type_text}, {7, email}};
        for (const auto &[column, value] : typed)
            if (bw_page_rules::holds_angle_bracket(value)) {
                mark(item_at(row, column), bad_colour, text("create_angle_bracket_warning"));
                brackets = true;
            }
        if (brackets)
            all_good = false;
        // The cell is already marked as too short. The row takes no part in the clash test, the
        // limits or the request.
        if (username.size() < 4)
            continue;

        QTableWidgetItem *name_item = item_at(row, 4);
        // Another user's, a rename's on its way, or one being created.
        if (const QString taken = username_taken(username, QString()); !taken.isEmpty()) {
            mark(name_item, taken_colour, taken);
            all_good = false;
            continue;
        }
        // Compares with earlier rows of this table. If rows 0 and 3 hold "Ann1" and "ann1", both
        // are "ann1" by now; row 0 keeps the name and row 3 is marked.
        if (accepted.contains(username)) {
            mark(name_item, taken_colour, text("username_not_unique_warning_row"));
            all_good = false;
            continue;
        }
        if (!brackets)
            mark_good(name_item);
        // Entered before the test for a refused type, so a later row with the same name is still
        // reported. A refused type is then left out of the counts.
        accepted << username;
        if (refused_type)
            continue;
        ++account_count;
        // Reaching the maximum exactly is allowed; only the user beyond it is refused.
        if (account_max > 0 && account_count > account_max) {
            over_limit("too_many_users_warning", account_max, account_had);
            return;
        }
        ++db_count;
        if (db_max > 0 && db_count > db_max) {
            over_limit("too_many_db_users_warning", db_max, db_had);
            return;
        }
        // The template's text goes into the user's element as it stands. The request names no type
        // of its own, so a type without a template cannot be sent.
        const QString user_template =
            type > 0 ? db_settings.get_string(QLatin1String(new_user_templates[type])) : QString();
        if (user_template.isEmpty()) {
            emit msg_display(text("create_no_template_warning"));
            return;
        }
        // The values are joined in without escaping, which relies on the bracket check: a body
        // with such a row may be built, but all_good keeps it from being sent. The typed fields
        // stand before the template, so they win over elements of the same name in it.
        body += QStringLiteral("<user>\n\t<username>") + username + QStringLiteral("</username>\n\t<password>")
                + password + QStringLiteral("</password>\n\t<first_name>") + first
                + QStringLiteral("</first_name>\n\t<last_name>") + last + QStringLiteral("</last_name>\n\t<account_id>")
                + account_id + QStringLiteral("</account_id>\t<user_email_address>") + email
                + QStringLiteral("</user_email_address>") + user_template + QStringLiteral("</user>");
    }
    // Asked before the empty body, so a table with nothing but faulty rows is told of its problems
    // and not that it has no users.
    if (!all_good) {
        emit msg_display(text("create_problems_warning"));
        return;
    }
    if (body.isEmpty()) {
        emit msg_display(text("create_no_users_warning"));
        return;
    }
    // Must start before enable_create, which reads the waiting state to switch the buttons and the
    // table off.
    create_wait.start(QStringLiteral("editor_new_users"));
    // Taken from now on, until the station refuses them or they come.
    taken_usernames.creating(accepted);
    enable_create();
    // Put ahead of the users, so the request reads command, mail flag, users. Without the tick the
    // element is left out, not sent as 0.
    if (create_email_users.check_box && create_email_users.check_box->isChecked())
        body.prepend(QStringLiteral("<email_users>1</email_users>"));
    emit call_to_connection_signal(QStringLiteral("<cmd>editor_new_users</cmd>") + body, create_time_out);
}

// Splits the text into lines and each line into fields, at tabs and commas alike. Commas inside
// quotes are kept: the line Ann,"Lee, Jr",annlee gives the three fields Ann, then Lee, Jr with its
// comma, then annlee.
QList<QStringList> bw_page_users::parse_import(const QString &file_text)
{
    QString all = file_text;
    // Brings the line endings to one form: a CR LF pair becomes two line feeds, which the loop
    // below reduces to one, and a lone CR ends a line too.
    all.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // One pass only halves a run: four line feeds become two, and the next pass makes them one.
    while (all.contains(QStringLiteral("\n\n")))
        all.replace(QStringLiteral("\n\n"), QStringLiteral("\n"));
    QList<QStringList> lines;
    for (QString line : all.split(QLatin1Char('\n'))) {
        // Drops lines under 10 characters and those without a separator, so a short line such as
        // "a,b" gives no row.
        if (line.size() < 10 || (!line.contains(QLatin1Char('\t')) && !line.contains(QLatin1Char(','))))
            continue;
        qsizetype from = 0;
        // The bound limits the work on one line. In quoted parts beyond it, commas separate fields
        // like any other.
        for (int section = 0; section < import_max_sections; ++section) {
            const qsizetype open = line.indexOf(QLatin1Char('"'), from);
            if (open < 0)
                break;
            const qsizetype close = line.indexOf(QLatin1Char('"'), open + 1);
            if (close < 0)
                break;
            QString inner = line.mid(open + 1, close - open - 1);
            inner.replace(QLatin1Char(','), comma_marker);
            line.replace(open, close - open + 1, inner);
            // The two quotes are gone from the line, so the search goes on right after the inner
            // text. In Ann,"Lee",x the quote opens at 4, the inner text has 3 characters, and the
            // search resumes at 7, the comma.
            from = open + inner.size();
        }
        // Removes quotes left without a partner or beyond the bound.
        line.remove(QLatin1Char('"'));
        // This must come before the marker is turned back, or the quoted commas would become
        // separators as well.
        line.replace(QLatin1Char(','), QLatin1Char('\t'));
        line.replace(comma_marker, QStringLiteral(","));
        lines.append(line.split(QLatin1Char('\t')));
    }
    return lines;
}

void bw_page_users::create_import_slot()
{
    if (!create_table || !may_create_users())
        return;
    const QStringList chosen =
        bw_dialog_hooks::open_files(this, text("import_dialog_title"), bw_dialog_hooks::start_folder(last_import_directory),
                                    text("import_dialog_file_spec"), false);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    QString path = chosen.first();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    last_import_directory = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        emit msg_display(text("problem_opening_file"));
        return;
    }
    // Tested before reading, so a huge file is never loaded; the read below is held to the same
    // bound.
    if (file.size() > import_max_bytes) {
        emit msg_display(text("import_too_large_warning"));
        return;
    }
    const QList<QStringList> lines = parse_import(bw_string::from_utf8_to_zero(file.read(import_max_bytes)));
    if (lines.size() > import_max_rows) {
        emit msg_display(text("import_too_many_rows_warning"));
        return;
    }

    // Walks up from the bottom over rows whose columns 2 to 5 are blank; the import begins there
    // and fills them. In a table of 5 rows with text last in row 1, start is 2, and three lines
    // take rows 2 to 4.
    int start = create_table->rowCount();
    while (start > 0) {
        bool blank = true;
        for (int column = 2; column <= 5 && blank; ++column)
            if (const QTableWidgetItem *item = create_table->item(start - 1, column))
                blank = item->text().trimmed().isEmpty();
        if (!blank)
            break;
        --start;
    }
    remove_all_cell_widgets();
    const QList<int> grantable = bw_page_rules::grantable_types(own_user.user_type);
    // Silences the table's signals until the method returns, so filling the cells does not set off
    // the slots that answer to typing and moving.
    const QSignalBlocker quiet(create_table);
    create_table->setRowCount(start + int(lines.size()));
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList &fields = lines.at(i);
        const int row = start + i;
        // Gives the table column for each field of a line: first name, last name, username,
        // password, type, mail address. The type has -1 because it is matched against the titles
        // below. Fields after the sixth are ignored.
        const int columns[] = {2, 3, 4, 5, -1, 7};
        for (int f = 0; f < 6 && f < fields.size(); ++f)
            if (columns[f] > 0)
                create_table->setItem(row, columns[f], new QTableWidgetItem(fields.at(f).left(import_field_length)));
        // Only the titles the user may grant (and the empty one, which create
        // then marks); the cell changes by the type editor alone.
        QString title = user_type_titles.value(1);
        if (fields.size() >= 5) {
            // A field may be just the start of a title, in the same case, and the first match in
            // type order wins. An empty field fits any title and so takes entry 0. If nothing
            // fits, or the line has under five fields, the row stays at title 1.
            for (int t = 0; t < user_type_titles.size(); ++t)
                if ((t == 0 || grantable.contains(t)) && user_type_titles.at(t).startsWith(fields.at(4))) {
                    title = user_type_titles.at(t);
                    break;
                }
        }
        auto *type = new QTableWidgetItem(title);
        type->setFlags(Qt::ItemIsEnabled);
        type->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        create_table->setItem(row, 6, type);
    }
    // The table keeps a row to type into, even after an import of nothing.
    if (create_table->rowCount() == 0) {
        create_table->setRowCount(1);
        set_candidate_cell(0);
    }
}

// Takes the station's answer to a creation. It lists the users that were not made, so an empty
// list means success. The table is emptied either way and refused users are put back from the
// answer, ready to be corrected and sent again.
void bw_page_users::create_users_feedback(QString data)
{
    if (!create_table)
        return;
    remove_all_cell_widgets();
    create_table->clearContents();
    const bw_string reply(data);
    QStringList users;
    long long position = 0;
    // The position carries over from call to call, which moves the loop on to the next user. It
    // ends at the first empty result or at feedback_max_users.
    while (users.size() < feedback_max_users) {
        const QString user = reply.get_from_list(position, QStringLiteral("user"));
        if (user.isEmpty())
            break;
        users << user;
    }
    if (users.isEmpty()) {
        create_table->setRowCount(1);
        set_candidate_cell(0);
        emit msg_display(text("create_all_users_created_message"));
    } else {
        create_table->setRowCount(int(users.size()));
        for (int row = 0; row < users.size(); ++row) {
            const bw_string user(users.at(row));
            const struct
            {
                int column;
                const char *tag;
            } cells[] = {{2, "first_name"}, {3, "last_name"}, {4, "username"}, {5, "password"},
                         {7, "user_email_address"}};
            for (const auto &cell : cells)
                create_table->setItem(row, cell.column, new QTableWidgetItem(user.get_string(QLatin1String(cell.tag))));
            int type = int(user.get_int(QStringLiteral("user_type"), 0));
            // A type that is absent or outside the titles is shown as a candidate, so the cell
            // holds a title that create_users_slot can recognise.
            if (type < 1 || type >= user_type_titles.size())
                type = 1;
            auto *item = new QTableWidgetItem(user_type_titles.value(type));
            item->setFlags(Qt::ItemIsEnabled);
            item->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
            // Every user listed was refused: one whose name is taken is told so,
            // any other with the station's own reason, as it sent it.
            const QString warning = user.get_string(QStringLiteral("warning"));
            // Not made: its username is on its way no more; one the station
            // says is taken is held by a user this page may not see.
            taken_usernames.arrived(user.get_string(QStringLiteral("username")));
            if (warning == QLatin1String("username_not_unique")) {
                taken_usernames.refused(user.get_string(QStringLiteral("username")));
                mark(item, taken_colour, text("username_not_unique_warning_server"));
            } else {
                // Either mark sits on the type cell, and the next create check clears it if the
                // type is accepted. The station's reason follows in brackets only when it sent
                // one.
                mark(item, bad_colour,
                     bw_plain_tip::of(warning.isEmpty() ? text("create_refused_warning_server")
                                                        : text("create_refused_warning_server") + QStringLiteral(" (")
                                                              + warning + QLatin1Char(')')));
            }
            create_table->setItem(row, 6, item);
        }
        emit msg_display(text("create_some_not_created_message"));
    }
    // The wait must end before enable_create asks about it, or the tab would stay switched off.
    create_wait.end();
    enable_create();
}

// The create tab is the user's while no creation waits for its answer, and
// while the rights allow one.
void bw_page_users::enable_create()
{
    // Expects the tab's widgets to exist. Switching off the table too keeps its rows from being
    // edited while a request is out, as the answer will replace them.
    const bool on = may_create_users() && !create_wait.waiting();
    create_button->setEnabled(on);
    import_button->setEnabled(on);
    create_table->setEnabled(on);
}

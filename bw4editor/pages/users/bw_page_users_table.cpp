// The users table: the search that fills it, a cell's refresh, the tick-all
// header, the in-cell type editor and the global edit's value rows.
#include "bw4editor/pages/users/bw_page_users.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTimer>

#include "bw4editor/pages/bw_record_bytes.h"
#include "bw4editor/widgets/bw_refusal.h"

bw_page_rules::s_asker bw_page_users::asker() const
{
    bw_page_rules::s_asker asking = own_rights ? own_rights->asker() : bw_page_rules::s_asker();
    // Which rights may be given is in this page's texts.
    asking.privileges = spec;
    return asking;
}

bw_string bw_page_users::user_record(const QString &bwid) const
{
    return bw_string(users_db && !bwid.isEmpty() ? users_db->get_record(bwid) : QString());
}

bool bw_page_users::may_queue(const QString &bwid, const QString &tag, const QString &value) const
{
    return queue_refusal(bwid, tag, value).isEmpty();
}

QString bw_page_users::queue_refusal(const QString &bwid, const QString &tag, const QString &value) const
{
    return bw_page_rules::gate_refusal(asker(), bw_page_rules::ga_change, bw_page_rules::gd_user, user_record(bwid),
                                       tag, value);
}

bool bw_page_users::field_open(const bw_string &user, const QString &tag) const
{
    return bw_page_rules::refusal(asker(), bw_page_rules::ga_field, bw_page_rules::gd_user, user, tag).isEmpty();
}

// A field the gate refused shows what stays once its change is gone: the
// stored value, or what was sent and not yet answered.
void bw_page_users::show_stored(const QString &bwid, const QString &tag)
{
    if (bwid.isEmpty() || tag.isEmpty())
        return;
    list_edits.remove(list_key(bwid, tag));
    // A typed password is never shown again: the panel's field empties.
    if (tag == QLatin1String("password") && bwid == shown_user.get_string(QStringLiteral("bwid")))
        individual_password.clear();
    show_user(bwid);
}

void bw_page_users::find_button_slot(bool)
{
    find_users_slot();
}

void bw_page_users::find_users_slot()
{
    // A refused text stays to be mended, with the user it was typed for.
    if (bw_refusal::withhold(this))
        return;
    block_edits = true;
    check_for_save(true);
    close_individual_view();

    const auto lowered = [](const bw_widget &row) {
        return row.line_edit ? row.line_edit->text().simplified().toLower() : QString();
    };
    const auto data_of = [](const bw_widget &row) {
        return row.combo_box && row.combo_box->currentIndex() >= 0 ? row.combo_box->currentData().toString()
                                                                    : QString();
    };
    const QString first = lowered(find_first_name);
    const QString last = lowered(find_last_name);
    const QString username = lowered(find_username);
    const QString student = lowered(find_student_number);
    bool ok = false;
    int type = data_of(find_user_type).toShort(&ok);
    if (!ok)
        type = -1;
    int status = data_of(find_status).toShort(&ok);
    if (!ok)
        status = -2;
    const QString group = data_of(find_user_group);
    QString account = data_of(find_accounts);
    if (account == bw_page_rules::any_account)
        account.clear();
    const QString content = data_of(find_linked_content);
    QString any_text = find_any_text.line_edit ? find_any_text.line_edit->text().trimmed() : QString();
    if (!any_text.isEmpty() && !ask(text("searching_on_any_text_warning")))
        any_text.clear();

    using u = bw_user_list;
    const int own_type = own_user.user_type;
    // The kept fields are UTF-8: what they are matched with is made so once.
    const QByteArray username_bytes = username.toUtf8();
    const QByteArray account_bytes = account.toUtf8();
    QString list;  // a user's groups or contents as a text, its memory kept from user to user
    const auto holds = [&list](QByteArrayView runs, const QString &tag, const QString &id) {
        list.resize(0);
        bw_record_bytes::append_utf8(list, runs);
        return bw_page_rules::holds_id(list, tag, id);
    };
    // A user with a change waiting or sent is found by what their row
    // shows, read from the users listed as shown.
    list_shown_users();
    const auto matches = [&](bw_user_list &users, qsizetype i) {
        const QUtf8StringView bwid = users.field(i, u::uf_bwid);
        if (bwid.isEmpty())
            return false;
        const int user_type = users.user_type(i);
        if (own_type <= ut_tutor ? user_type >= own_type : user_type > own_type)
            return false;
        if (type > 0 && user_type != type)
            return false;
        if (status >= -1 && users.status(i) != status)
            return false;
        if (!first.isEmpty() && !users.lower(i, u::uf_first_name).contains(first))
            return false;
        if (!last.isEmpty() && !users.lower(i, u::uf_last_name).contains(last))
            return false;
        if (!username.isEmpty() && !users.bytes(i, u::uf_username).contains(username_bytes))
            return false;
        if (!group.isEmpty()) {
            const QByteArrayView groups = users.bytes(i, u::uf_user_groups);
            if (group == QLatin1String("bw_no_user_group") ? !groups.isEmpty()
                                                            : !holds(groups, QStringLiteral("g"), group))
                return false;
        }
        if (!account.isEmpty() && users.bytes(i, u::uf_account_id) != QByteArrayView(account_bytes))
            return false;
        if (!student.isEmpty() && !users.lower(i, u::uf_studentno).contains(student))
            return false;
        if (!content.isEmpty() && !holds(users.bytes(i, u::uf_linked_content), QStringLiteral("c"), content))
            return false;
        // By id: users created since log-on are appended to the list, while
        // the table may have put them in any free row.
        return any_text.isEmpty() || (users_db && users_db->get_record(bwid.toString()).contains(any_text));
    };
    found_users = shown_users.matching(user_list, matches);
    found_order.found(found_users);
    // In the order the table shows, from the log-on's own find on (the table
    // sorts once it is filled): the listed rows are the first of the whole find.
    const QHeaderView *header = users_table->horizontalHeader();
    if (header->sortIndicatorSection() >= 0)
        order_found_users(header->sortIndicatorSection(), header->sortIndicatorOrder());
    list_found_users();
    block_edits = false;
}

// A find lists at most the station's number of users: the order is the
// whole find's, so the listed rows are the first of all that were found.
void bw_page_users::order_found_users(int column, Qt::SortOrder order)
{
    if (column == 6 || (column >= 0 && column <= 4 && column != 1)) {
        list_shown_users();
        found_order.sort(found_users, column, order, bw_page_rules::found_at_most(db_settings),
                         [this](int user, int by, QString &made) { return found_sort_key(user, by, made); });
    }
}

void bw_page_users::list_shown_users()
{
    shown_users.clear();
    for (const QList<s_change> *queue : {&save_answer->sent, &change_queue})
        for (const s_change &change : *queue) {
            const qsizetype at = user_list.find(bw_user_list::uf_bwid, change.bwid);
            if (at < 0 || shown_users.contains(int(at)))
                continue;
            if (const bw_string view = user_in_view(change.bwid); !view.is_empty())
                shown_users.add(int(at), [&](bw_user_list &rows) { rows.append(user_details(view)); });
        }
}

// What a found user's cell shows: a field of plain ASCII read where the list
// keeps it, any other made UTF-16, a type's title where the page keeps it;
// a user with a change waiting or sent as their row shows them.
QAnyStringView bw_page_users::found_sort_key(int user, int column, QString &made) const
{
    using u = bw_user_list;
    const auto [list, at] = shown_users.at(user_list, user);
    if (column == 6) {
        const int type = list->user_type(at);
        return type >= 0 && type < user_type_titles.size() ? QAnyStringView(user_type_titles.at(type))
                                                             : QAnyStringView();
    }
    const u::e_field fields[] = {u::uf_bwid, u::uf_count, u::uf_first_name, u::uf_last_name, u::uf_username};
    return bw_record_bytes::sort_view(list->bytes(at, fields[column]), made);
}

void bw_page_users::found_order_changed(int column, Qt::SortOrder order)
{
    // Fewer found than listed: the table's own sort has them all.
    if (block_edits || found_users.size() <= users_table->rowCount())
        return;
    QScopedValueRollback<bool> blocked(block_edits, true);
    order_found_users(column, order);
    list_found_users();
}

void bw_page_users::list_found_users()
{
    const int limit = bw_page_rules::found_at_most(db_settings);
    const int listed = int(qMin<qsizetype>(found_users.size(), limit));
    found_number_label->setText(bw_page_rules::found_words(spec, found_users.size(), listed));

    remove_all_cell_widgets();
    // The users found anew hold no refused text.
    bw_refusal::clear(users_table);
    // Sorting stays on from the first list on: the rows go in in the order
    // the header names, the find's own (sort_found_users), and the table is
    // not sorted again.
    if (!users_table->isSortingEnabled()) {
        users_model->set_rows({});
        users_table->setSortingEnabled(true);
    }
    refused_cell_id.clear();
    refused_cell_column = -1;
    // Found users with changes waiting: drawn as they will be.
    QStringList waiting, changed;
    for (const QList<s_change> *queue : {&change_queue, &save_answer->sent})
        for (const s_change &change : *queue)
            if (!waiting.contains(change.bwid))
                waiting << change.bwid;
    const row_rights rights(asker());
    // A row is the user's place and its cells' flags: no text is made.
    QList<s_found_user_row> rows;
    rows.reserve(listed);
    for (int row = 0; row < listed; ++row) {
        const int at = found_users.at(row);
        const int type = user_list.user_type(at);
        const s_row_flags open = rights.of(user_list.bytes(at, bw_user_list::uf_bwid), type);
        s_found_user_row entry;
        entry.position = at;
        entry.typed = type >= 0 && type < user_type_titles.size();
        entry.tick_flags = open.tick;
        std::copy(std::begin(open.fields), std::end(open.fields), std::begin(entry.field_flags));
        const auto shows = [&](const QString &bwid) { return user_list.is(at, bw_user_list::uf_bwid, bwid); };
        // Each row shows its user's tick, kept by id whatever was listed; a
        // tick the user may no longer change is not kept.
        if (!ticks.isEmpty()) {
            const QString bwid = user_list.text(at, bw_user_list::uf_bwid);
            if (ticks.ticked(bwid)) {
                if (open.tick & Qt::ItemIsUserCheckable)
                    entry.tick = Qt::Checked;
                else
                    ticks.set(bwid, false);
            }
        }
        for (const QString &bwid : std::as_const(waiting))
            if (shows(bwid) && !changed.contains(bwid))
                changed << bwid;
        rows.append(entry);
    }
    users_model->set_rows(std::move(rows));
    users_table->scrollToTop();
    // A row drawn with a change waiting takes its place by what it shows.
    for (const QString &bwid : std::as_const(changed))
        draw_row(bwid, user_in_view(bwid));
}

void bw_page_users::place_changed_row(const QModelIndex &first, const QModelIndex &last, const QList<int> &roles)
{
    // Only a changed text moves a row: a tick or a mark leaves it.
    const QHeaderView *header = users_table ? users_table->horizontalHeader() : nullptr;
    if (!header || !users_table->isSortingEnabled() || users_model->rows_held() || first.row() != last.row()
        || (!roles.isEmpty() && !roles.contains(Qt::DisplayRole)))
        return;
    const int column = header->sortIndicatorSection();
    if (column >= first.column() && column <= last.column())
        users_model->place_row(first.row(), column, header->sortIndicatorOrder());
}

void bw_page_users::close_individual_view()
{
    // The user goes back to the list the user was found in: the tab widget
    // would move on to the next tab open, the create tab.
    if (users_tabs->currentIndex() == 1)
        users_tabs->setCurrentIndex(0);
    users_tabs->setTabEnabled(1, false);
    individual_title_label->clear();
    individual_title_label->hide();
    shown_user = bw_string();
    for (bw_widget &row : individual_rows) {
        row.clear();
        row.disable(true);
    }
    previous_user_button->setEnabled(false);
    next_user_button->setEnabled(false);
}

namespace {
// The users table's cells that show a field of the user, by column, in the
// order of s_row_flags::fields.
const struct
{
    int column;
    const char *tag;
} field_cells[] = {{2, "first_name"}, {3, "last_name"}, {4, "username"}, {5, "password"}, {6, "user_type"}};
}

bw_page_users::row_rights::row_rights(const bw_page_rules::s_asker &asking)
{
    using namespace bw_page_rules;
    questions.emplace_back(asking, ga_field, QString());
    for (const auto &cell : field_cells)
        questions.emplace_back(asking, ga_field, QLatin1String(cell.tag));
}

bw_page_users::s_row_flags bw_page_users::row_rights::of(QByteArrayView bwid, int user_type) const
{
    // An open cell may be chosen, ticked and typed in.
    constexpr Qt::ItemFlags any = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled
                                  | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    const auto open = [&](size_t question) { return questions[question].refusal(bwid, user_type).isEmpty(); };
    s_row_flags flags;
    flags.tick = open(0) ? any : Qt::NoItemFlags;
    for (int f = 0; f < int(std::size(field_cells)); ++f) {
        // The type cell is chosen in its own editor, never typed in.
        const Qt::ItemFlags cell = field_cells[f].column == 6 ? Qt::ItemFlags(Qt::ItemIsEnabled) : any;
        flags.fields[f] = open(size_t(f) + 1) ? cell : Qt::ItemFlags(Qt::NoItemFlags);
    }
    return flags;
}

void bw_page_users::apply_row_rights(int row)
{
    if (row < 0 || row >= users_model->rowCount())
        return;
    const bw_string user = user_record(users_model->bwid(row));
    const s_row_flags open = row_rights(asker()).of(user.get_string(QStringLiteral("bwid")).toUtf8(),
                                                    int(user.get_int(QStringLiteral("user_type"), 0)));
    const bool was_blocked = block_edits;
    block_edits = true;
    // A cell opened or closed shows the same text: the row stays.
    users_model->without_moving_rows([&] {
        users_model->set_flags(row, bw_users_found_model::tick_column, open.tick);
        // A cell being typed in keeps its editor and its text: the gate
        // answers the text when it is handed over.
        const QModelIndex typing =
            users_table->editing() && !committing_cell ? users_table->currentIndex() : QModelIndex();
        for (int f = 0; f < int(std::size(field_cells)); ++f) {
            const int column = field_cells[f].column;
            if (typing.isValid() && typing.row() == row && typing.column() == column)
                continue;
            users_model->set_flags(row, column, open.fields[f]);
        }
    });
    block_edits = was_blocked;
}

// The user's row as the view gives it. A cell being typed in, or holding a
// refused text to be mended, keeps its text.
void bw_page_users::draw_row(const QString &bwid, const bw_string &view)
{
    if (users_model->row_of_id(bwid) < 0)
        return;
    const bool was_blocked = block_edits;
    block_edits = true;
    const int type = int(view.get_int(QStringLiteral("user_type"), 0));
    const struct
    {
        int column;
        QString value;
    } cells[] = {{2, view.get_string(QStringLiteral("first_name"))},
                 {3, view.get_string(QStringLiteral("last_name"))},
                 {4, view.get_string(QStringLiteral("username"))},
                 {6, type >= 0 && type < user_type_titles.size() ? user_type_titles.at(type) : QString()}};
    for (const auto &cell : cells) {
        // A sorted table moves the row as a cell changes: it is found by id each time.
        const int row = users_model->row_of_id(bwid);
        const QModelIndex typing =
            users_table->editing() && !committing_cell ? users_table->currentIndex() : QModelIndex();
        if (typing.isValid() && typing.row() == row && typing.column() == cell.column)
            continue;
        if (bwid == refused_cell_id && cell.column == refused_cell_column && bw_refusal::note(users_table))
            continue;
        users_model->set_text(row, cell.column, cell.value);
    }
    apply_row_rights(users_model->row_of_id(bwid));
    draw_conflicts(bwid, false);
    block_edits = was_blocked;
}

bool bw_page_users::eventFilter(QObject *watched, QEvent *event)
{
    if (users_table && watched == users_table->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        const QModelIndex index = users_table->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        // Qt leaves the current cell where it was when a locked cell is
        // pressed, and the keys typed next would open it in that other row.
        if (index.isValid() && !(users_model->cell_flags(index.row(), index.column()) & Qt::ItemIsEnabled))
            users_table->setCurrentIndex(QModelIndex());
    }
    return QWidget::eventFilter(watched, event);
}

void bw_page_users::header_clicked(int index)
{
    if (index != 1 || users_table->rowCount() == 0)
        return;
    users_table->setSortingEnabled(false);
    select_all_state = select_all_state == Qt::Unchecked ? Qt::Checked : Qt::Unchecked;
    users_model->set_ticks(Qt::CheckState(select_all_state));
    // Ticking all ticks the rows listed; taking the ticks away takes them
    // from every user, listed or not: none is left ticked out of sight.
    if (select_all_state == Qt::Unchecked)
        ticks.clear();
    for (int row = 0; row < users_model->rowCount(); ++row)
        ticks.set(users_model->bwid(row), users_model->tick(row) == Qt::Checked);
    users_model->sort(3, Qt::AscendingOrder);
    users_table->setSortingEnabled(true);
}

void bw_page_users::remove_all_cell_widgets()
{
    // The last column's widgets are the rows' view buttons: they stay.
    const auto remove_from = [](auto *table) {
        if (!table)
            return;
        for (int column = 0; column < table->columnCount() - 1; ++column)
            for (int row = 0; row < table->rowCount(); ++row)
                if (table->cellWidget(row, column))
                    table->removeCellWidget(row, column);
    };
    remove_from(users_table);
    remove_from(create_table);
    if (cell_editor.combo) {
        cell_editor.combo->deleteLater();
        cell_editor.combo = nullptr;
    }
    cell_editor.row = -1;
    cell_editor.column = -1;
    cell_editor.id.clear();
}

void bw_page_users::user_cell_clicked(int row, int column)
{
    remove_all_cell_widgets();
    if (block_edits || read_only || row < 0 || column < 0)
        return;
    if (column != bw_users_found_model::type_column || users_model->cell_flags(row, column) == Qt::NoItemFlags)
        return;
    const QString id = users_model->bwid(row);
    const QString title = users_model->text(row, column);
    auto *combo = new QComboBox;
    cell_editor.combo = combo;
    for (int type : bw_page_rules::grantable_types(own_user.user_type)) {
        if (type < user_type_titles.size())
            combo->addItem(user_type_titles.at(type), type);
    }
    const int current = combo->findText(title, Qt::MatchExactly);
    if (current >= 0)
        combo->setCurrentIndex(current);
    connect(combo, &QComboBox::currentIndexChanged, this, &bw_page_users::user_type_edit);
    cell_editor.row = row;
    cell_editor.column = 6;
    cell_editor.id = id;
    users_table->setCellWidget(row, 6, combo);
    combo->showPopup();
}

void bw_page_users::user_type_edit(int selection)
{
    if (cell_editor.row < 0)
        return;
    const auto close_later = [this] {
        QTimer::singleShot(editor_close_delay, this, &bw_page_users::remove_all_cell_widgets);
    };
    if (block_edits) {
        close_later();
        return;
    }
    if (!cell_editor.combo)
        return;
    const QVariant data = cell_editor.combo->itemData(selection);
    if (!data.isValid()) {
        close_later();
        return;
    }
    // The user by id and the type as the entry's own number: the table may
    // have sorted since the click, and no id is read out of tagged text.
    const int type = data.toInt();
    const QString bwid = cell_editor.id;
    const bw_string user = user_record(bwid);
    // The rank rule is the gate's, whatever the editor offered, and it says
    // why; a type across the staff boundary is told in the page's words, and
    // the editor stays for another choice.
    const QString why = bw_page_rules::refusal(asker(), bw_page_rules::ga_change, bw_page_rules::gd_user, user,
                                               QStringLiteral("user_type"), QString::number(type));
    if (why == QLatin1String("staff_boundary")) {
        emit msg_display(text("incompatible_user_type_warning"));
        return;
    }
    if (!why.isEmpty()) {
        emit msg_display(bw_page_rules::refusal_words(spec, why));
        close_later();
        return;
    }
    const int row = users_model->row_of_id(bwid);
    const bool cell = row >= 0 && users_model->row(row).typed;
    const QString title = cell_editor.combo->itemText(selection);
    if (type >= 1 && type <= 5 && !bwid.isEmpty() && cell && users_model->text(row, cell_editor.column) != title)
        users_model->without_moving_rows(
            [&] { add_change_to_queue(bwid, QStringLiteral("user_type"), QString::number(type)); });
    // Chosen as the station now holds it: no conflict stands between them.
    if (conflicts.holds(bwid, QStringLiteral("user_type"))
        && user.get_string(QStringLiteral("user_type")) == QString::number(type)) {
        conflicts.forget(bwid, QStringLiteral("user_type"));
        show_user(bwid);
    }
    close_later();
}

void bw_page_users::global_edit_what_change(int)
{
    QComboBox *combo = global_edit_what_to_change.combo_box;
    if (!combo)
        return;
    const QString action = combo->currentData(Qt::UserRole).toString();
    if (action.isEmpty())
        return;
    for (bw_widget *row : {&global_edit_user_groups, &global_edit_yes_no, &global_edit_account, &global_edit_status,
                           &global_edit_user_type, &global_edit_extra_time, &global_edit_linked_content})
        row->hide_and_disable();
    static const QStringList yes_no = {
        "set_read_only",        "set_view_change_history",   "set_global_edit",        "set_can_act_as_proxy",
        "set_create_users",     "set_cannot_edit_user_groups", "set_cannot_edit_content", "set_user_type_er",
        "set_username_er",      "set_password_er",           "set_status_er",          "set_user_groups_er",
        "set_user_details_er",  "set_user_groups_edit_er"};
    if (action == QLatin1String("add_to_usergroup") || action == QLatin1String("remove_from_usergroup"))
        global_edit_user_groups.show_and_enable();
    else if (action == QLatin1String("set_user_type"))
        global_edit_user_type.show_and_enable();
    else if (action == QLatin1String("set_status"))
        global_edit_status.show_and_enable();
    else if (action == QLatin1String("set_account"))
        global_edit_account.show_and_enable();
    else if (action == QLatin1String("add_linked_content") || action == QLatin1String("remove_linked_content"))
        global_edit_linked_content.show_and_enable();
    else if (action == QLatin1String("set_extra_time"))
        global_edit_extra_time.show_and_enable();
    else if (yes_no.contains(action))
        global_edit_yes_no.show_and_enable();
}

// Editing and saving. In-place edits of the table and the global edit's
// changes reach the queue in their own slots; the queue goes out whole.

void bw_page_users::add_change_to_queue(QString bwid, QString tag, QString value)
{
    if (block_edits)
        return;
    // Back at what the station holds (or will, once it answers a save): no change.
    if (user_base(bwid).get_string(tag) == value) {
        drop_queued(bwid, tag);
        show_user(bwid);
        return;
    }
    // The gate holds whatever control or action asks: the user's record and
    // the own rights as they stand now, not a cell's flags. What it refuses
    // shows as stored again, and the user is told why.
    if (const QString why = queue_refusal(bwid, tag, value); !why.isEmpty()) {
        bw_page_rules::tell_refused(*this, {{bwid, tag, why}});
        return;
    }
    bw_change_queue::add(change_queue, bwid, tag, value);
    show_user(bwid);
}

void bw_page_users::user_cell_changed(int row, int column)
{
    // A cell opened before the rights closed it reaches the gate, which says why.
    if (block_edits)
        return;
    const QString bwid = users_model->bwid(row);
    if (bwid.isEmpty())
        return;
    if (column == bw_users_found_model::tick_column) {
        ticks.set(bwid, users_model->tick(row) == Qt::Checked);
        return;
    }
    const QString typed = users_model->text(row, column).simplified();
    // Whatever becomes of the text, the row then shows what a save would send.
    const QScopedValueRollback<bool> committing(committing_cell, true);
    const auto shown_as_pending = [this, &bwid] { show_user(bwid); };
    const QString squeezed = typed.toLower().remove(QLatin1Char(' '));
    // The typed password never stays on screen, refused or not.
    if (column == 5) {
        const bool was_blocked = block_edits;
        block_edits = true;
        users_model->set_text(row, column, QStringLiteral("****"));
        block_edits = was_blocked;
    }
    // A cell opened by flags gone stale (a notice changed the user since the
    // search) takes no edit: the cell shows what stays and closes, and the
    // user is told why.
    for (const auto &field : field_cells)
        if (field.column == column && field.column != 6) {
            const QString why = bw_page_rules::refusal(asker(), bw_page_rules::ga_field, bw_page_rules::gd_user,
                                                       user_record(bwid), QLatin1String(field.tag));
            if (why.isEmpty())
                break;
            shown_as_pending();
            emit msg_display(bw_page_rules::refusal_words(spec, why));
            return;
        }
    // A bracket would add elements of its own to the change message. Told
    // beside the table, not in the message window, which would take the keys
    // typed into the next cell; the cell keeps the text for correcting.
    if (column >= 2 && column <= 5
        && bw_refusal::check(users_table, typed, text("individual_angle_bracket_warning"))) {
        refused_cell_id = bwid;
        refused_cell_column = column;
        return;
    }
    if (bwid == refused_cell_id && column == refused_cell_column)
        refused_cell_id.clear();
    switch (column) {
    case 2:
        add_change_to_queue(bwid, QStringLiteral("first_name"), bw_string::upper_first(typed));
        break;
    case 3:
        add_change_to_queue(bwid, QStringLiteral("last_name"), bw_string::upper_first(typed));
        break;
    case 4: {
        if (squeezed.size() < 4) {
            emit msg_display(text("username_length_warning") + QLatin1Char(' ') + squeezed);
            break;
        }
        // Another user's, stored, renamed to on its way, or being created.
        if (const QString taken = username_taken(squeezed, bwid); !taken.isEmpty())
            emit msg_display(taken);
        else
            add_change_to_queue(bwid, QStringLiteral("username"), squeezed);
        break;
    }
    case 5:
        if (squeezed.size() < 4)
            emit msg_display(text("password_length_warning"));
        else
            add_change_to_queue(bwid, QStringLiteral("password"), squeezed);
        break;
    default:
        break;
    }
    shown_as_pending();
}

bool bw_page_users::check_for_save(bool ask_first)
{
    // An editor still open in a cell commits its text first.
    users_table->commit_editor();
    // Nothing is saved while a field still holds a refused text.
    if (bw_refusal::withhold(this))
        return false;
    QList<qsizetype> emptied;
    QStringList dropped;  // users with a change the station would refuse: drawn without it
    for (qsizetype i = 0; i < change_queue.size(); ++i) {
        s_change &change = change_queue[i];
        const QString before = change.change_list;
        if (change.change_list.contains(QStringLiteral("<tag>username</tag>"))) {
            const QString username = change.change_data.get_string(QStringLiteral("username"));
            if (username.size() <= 3) {
                bw_change_queue::drop(change, QStringLiteral("username"));
                emit msg_display(text("username_length_warning") + QLatin1Char(' ') + username);
            } else if (const QString taken = username_taken(username, change.bwid); !taken.isEmpty()) {
                // Checked as things stand now: a notice may have given it
                // to another user since, or another of the queue takes it.
                bw_change_queue::drop(change, QStringLiteral("username"));
                emit msg_display(taken);
            }
        }
        if (change.change_list.contains(QStringLiteral("<tag>password</tag>"))
            && change.change_data.get_string(QStringLiteral("password")).size() < 4) {
            bw_change_queue::drop(change, QStringLiteral("password"));
            emit msg_display(text("password_length_warning"));
        }
        if (change.change_list != before)
            dropped << change.bwid;
        if (change.change_list.isEmpty())
            emptied.prepend(i);
    }
    for (qsizetype i : std::as_const(emptied))
        change_queue.removeAt(i);
    for (const QString &bwid : std::as_const(dropped))
        show_user(bwid);
    // What was queued is asked again as things stand now: a notice may have
    // changed the user, or the own rights, since; the lists follow the stored ones.
    QList<s_set_aside> gone;
    QStringList queued_users;
    for (const s_change &change : std::as_const(change_queue))
        queued_users << change.bwid;
    for (const QString &bwid : std::as_const(queued_users))
        gone << settle_pending(bwid);
    set_aside(gone);
    if (change_queue.isEmpty())
        return false;
    if (ask_first) {
        emit msg_display(QString());
        QStringList asked_for;
        for (const s_change &change : std::as_const(change_queue))
            asked_for << change.bwid;
        // No takes the changes back: the rows and the panel show what stays.
        const bool save = bw_question::save_asked(this, question_title(), text("details_have_changed_warning"),
                                                  change_queue, [this, asked_for] {
                                                      list_edits.clear();
                                                      conflicts.clear();
                                                      for (const QString &bwid : asked_for)
                                                          show_user(bwid);
                                                  },
                                                  save_answer->held_words(change_queue, spec));
        if (!save)
            return false;
    }
    // A field the station changed under the user's edit is asked about.
    if (!settle_conflicts() || change_queue.isEmpty())
        return false;
    // What may be at the station already stays pending, unless the user saves.
    const QList<s_change> held_back = save_answer->hold_back(change_queue);
    if (change_queue.isEmpty()) {
        change_queue = held_back;
        return false;
    }
    for (QPushButton *button : {save_button, individual_save_button, save_as_template_button, email_details_button})
        button->setEnabled(false);
    // The queue is emptied before the message goes: sending can bring the page
    // back here (a reconnecting socket redisplays the dock), which must find nothing to send.
    const QString message = bw_change_queue::message(change_queue, bw_change_queue::users_page);
    // What goes stays in view until the station's notice of it answers; the
    // notice gives the buttons back, and a save refused or never answered is
    // told when the wait ends.
    save_answer->start(change_queue, message, [this](const QString &bwid, const QString &tag) {
        return user_record(bwid).get_string(tag);
    });
    for (const s_change &change : std::as_const(change_queue))
        for (const QString &tag : bw_change_queue::listed_tags(change.change_list, int(change.change_list.size())))
            list_edits.remove(list_key(change.bwid, tag));
    change_queue = held_back;
    // The save has taken what was typed: the next draw shows it as sent.
    typing_field = nullptr;
    emit call_to_connection_signal(message, create_time_out);
    return true;
}

bool bw_page_users::settle_conflicts()
{
    const auto line = [this](const s_conflict &conflict) {
        return bw_page_conflicts::line(spec, conflict, user_words(conflict.bwid), field_caption(conflict.tag, QString()),
                                       value_words(conflict.tag, user_base(conflict.bwid).get_string(conflict.tag)),
                                       value_words(conflict.tag, user_in_view(conflict.bwid).get_string(conflict.tag)));
    };
    // The user's value dropped: the station's shows where it stood.
    const auto drop = [this](const s_conflict &conflict) {
        drop_queued(conflict.bwid, conflict.tag);
        show_user(conflict.bwid);
    };
    // Only what is still to go is asked about.
    conflicts.held.removeIf([this](const s_conflict &conflict) {
        QString queued;
        return !bw_change_queue::queued_value(change_queue, conflict.bwid, conflict.tag, queued);
    });
    QStringList asked;
    for (const s_conflict &conflict : std::as_const(conflicts.held))
        asked << conflict.bwid;
    if (!conflicts.settle(this, question_title(), spec, line, drop))
        return false;
    // Saved over the station's: nothing marks them now.
    for (const QString &bwid : std::as_const(asked))
        show_user(bwid);
    return true;
}

// What was sent and not answered no longer stands for what the station
// holds: it shows as a change still to be saved, unless the user has
// changed the field again since or the station holds it after all, and the
// user reads why it may not be saved.
void bw_page_users::save_answered(bool confirmed, const QList<s_change> &unanswered, const QList<s_change> &bases,
                                  const QString &why)
{
    enable_save_buttons();
    if (!confirmed) {
        // What waited for the save is not done, told.
        settle_after_save(false);
        QStringList users;
        for (const s_change &change : unanswered) {
            for (const QString &tag : bw_change_queue::listed_tags(change.change_list, int(change.change_list.size()))) {
                QString queued;
                if (bw_change_queue::queued_value(change_queue, change.bwid, tag, queued))
                    continue;
                const QString value = change.change_data.get_string(tag);
                // Refused or unanswered, only the very value stored needs no
                // change again: one the station holds in another form is
                // not the user's edit.
                if (user_record(change.bwid).get_string(tag) == value)
                    continue;
                QString base;
                const bool based = bw_change_queue::queued_value(bases, change.bwid, tag, base);
                pend_again(change.bwid, tag, value, based ? &base : nullptr);
            }
            if (!users.contains(change.bwid))
                users << change.bwid;
        }
        for (const QString &bwid : std::as_const(users))
            show_user(bwid);
        // Asked of the gate again: the rights may have changed meanwhile.
        set_aside();
        emit msg_display(why.isEmpty() ? text("users_save_not_confirmed")
                                       : bw_string(spec.get_string(QStringLiteral("page_conflicts")))
                                             .get_string(QStringLiteral("save_refused"))
                                             .replace(QStringLiteral("__why__"), why));
    }
    emit save_answered_signal(confirmed);
}

void bw_page_users::save_button_slot()
{
    check_for_save(false);
}

void bw_page_users::users_tab_changed(int)
{
    check_for_save(true);
    if (individual_change_history.history_table) {
        individual_change_history.clear();
        individual_change_history.history_table->setRowCount(0);
        individual_change_history.history_table->hide();
    }
}

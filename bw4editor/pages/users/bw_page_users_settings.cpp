// The users page at log-on and log-off: rights, levels, the menus and lists
// built from the local tables, and the logged-off state.
#include "bw4editor/pages/users/bw_page_users.h"

#include "bw4editor/pages/bw_record_bytes.h"

#include <QDate>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSet>

#include <algorithm>
#include <cstring>

#include "bw4editor/widgets/bw_refusal.h"
#include "core/text/bw_date_formats.h"

namespace {
const QString &any_account = bw_page_rules::any_account;

// Every row of a local table, a deleted row as an empty text.
template <typename F> void each_record(bw_table *table, F f)
{
    if (!table)
        return;
    const qint64 rows = table->max_records;
    for (qint64 row = 0; row < rows; ++row)
        f(bw_string(table->get_record_at(row)));
}
}

bool bw_page_users::in_own_accounts(const bw_string &record, bool any_account_counts) const
{
    if (own_user.user_type >= ut_database_manager)
        return true;
    const QString theirs = record.get_string(QStringLiteral("account_id"));
    const QString own = own_record.get_string(QStringLiteral("account_id"));
    if (any_account_counts)
        return bw_page_rules::belongs_to_account(theirs, own);
    // An account named by id: one of the user's own, whole.
    const QStringList named = bw_page_rules::account_ids(theirs);
    for (const QString &id : bw_page_rules::account_ids(own))
        if (id != any_account && named.contains(id))
            return true;
    return false;
}

QString bw_page_users::redacted(QString message)
{
    static const QRegularExpression password(QStringLiteral("<password>.*?</password>"),
                                             QRegularExpression::DotMatchesEverythingOption);
    return message.replace(password, QStringLiteral("<password>*</password>"));
}

namespace {
// Names kept with their lengths: a record's every tag is compared with them.
template <class View>
bool named(View tag, QLatin1StringView name)
{
    if constexpr (std::is_same_v<View, QStringView>)
        return tag == name;
    else
        return tag == QByteArrayView(name.data(), name.size());
}

// The fields the users list keeps of a record, in the order of
// bw_user_list::e_field, as views into its text or its UTF-8 bytes, and its
// type and status. One pass over the record's top-level elements: a station
// of many users is read at every log-on, and most records lack some fields.
// Each field is the first of its tag.
template <class View>
void walk_user(View text, View *fields, int &user_type, int &status)
{
    using u = bw_user_list;
    using unit = std::remove_const_t<typename View::value_type>;
    for (int f = 0; f < u::uf_count; ++f)
        fields[f] = View();
    user_type = 0;
    status = -2;
    bool type_seen = false, status_seen = false;
    static constexpr QLatin1StringView field_tags[u::uf_count] = {
        QLatin1StringView("bwid"),       QLatin1StringView("first_name"),  QLatin1StringView("last_name"),
        QLatin1StringView("username"),   QLatin1StringView("account_id"),  QLatin1StringView("user_groups"),
        QLatin1StringView("linked_content"), QLatin1StringView("studentno")};
    static constexpr QLatin1StringView type_tag("user_type"), status_tag("status");
    // The next '<' or '>': of bytes, a search of the bytes themselves.
    const auto next = [&text](unit wanted, qsizetype from) -> qsizetype {
        if constexpr (std::is_same_v<View, QByteArrayView>) {
            if (from >= text.size())
                return -1;
            const void *found = std::memchr(text.data() + from, wanted, size_t(text.size() - from));
            return found ? static_cast<const char *>(found) - text.data() : -1;
        } else {
            return text.indexOf(QChar(wanted), from);
        }
    };
    qsizetype position = 0;
    while (true) {
        const qsizetype open = next(unit('<'), position);
        if (open < 0)
            break;
        const qsizetype close = next(unit('>'), open + 1);
        if (close < 0)
            break;
        const View tag = text.sliced(open + 1, close - open - 1);
        if (tag.isEmpty() || tag.front() == unit('/')) {
            position = close + 1;
            continue;
        }
        // Whether the element's closing tag stands at a '<': looked at in
        // place, not made as a text of its own.
        const qsizetype closing_size = tag.size() + 3;
        const auto closes = [&](qsizetype at) {
            return at + closing_size <= text.size() && text[at + 1] == unit('/')
                   && text[at + closing_size - 1] == unit('>') && text.sliced(at + 2, tag.size()) == tag;
        };
        // From '<' to '<': a value holds few, and a search for a single
        // character is far quicker than one for a whole tag.
        qsizetype end = next(unit('<'), close + 1);
        while (end >= 0 && !closes(end))
            end = next(unit('<'), end + 1);
        if (end < 0) {
            position = close + 1;
            continue;
        }
        const View value = text.sliced(close + 1, end - close - 1);
        position = end + closing_size;
        if (named(tag, type_tag) && !type_seen) {
            // Read as the gate reads a record's type, which it asks of a listed row.
            bool ok = false;
            user_type = int(value.trimmed().toLongLong(&ok));
            if (!ok)
                user_type = 0;
            type_seen = true;
        } else if (named(tag, status_tag) && !status_seen) {
            bool ok = false;
            status = value.trimmed().toInt(&ok);
            if (!ok)
                status = -2;
            status_seen = true;
        } else {
            for (int f = 0; f < u::uf_count; ++f)
                if (fields[f].isNull() && named(tag, field_tags[f])) {
                    // A field found empty is found: a later one of its tag is not read.
                    fields[f] = value.isNull() ? text.sliced(close + 1, 0) : value;
                    break;
                }
        }
    }
}
}  // namespace

void bw_page_users::user_fields(QStringView text, QStringView *fields, int &user_type, int &status)
{
    walk_user(text, fields, user_type, status);
}

s_user_details bw_page_users::user_details(const bw_string &record) const
{
    using u = bw_user_list;
    QStringView fields[u::uf_count];
    s_user_details user;
    user_fields(record.text, fields, user.user_type, user.status);
    QString *values[u::uf_count] = {&user.bwid,         &user.first_name,     &user.last_name,
                                    &user.username,     &user.account_id,     &user.user_groups,
                                    &user.linked_content, &user.studentno};
    for (int f = 0; f < u::uf_count; ++f)
        *values[f] = fields[f].toString();
    user.account_name = account_names.value(user.account_id);
    return user;
}

void bw_page_users::read_users()
{
    // A user found, listed or on view whom the station no longer holds was
    // deleted: it leaves the page as a deletion notice takes it out, before
    // the list is read again.
    QStringList gone;
    QSet<QString> seen;
    const auto check = [&](const QString &bwid) {
        if (!bwid.isEmpty() && (!users_db || users_db->find_row_number(bwid) < 0) && !seen.contains(bwid)) {
            seen.insert(bwid);
            gone << bwid;
        }
    };
    for (const int at : std::as_const(found_users))
        check(user_list.text(at, bw_user_list::uf_bwid));
    for (int row = 0; row < users_model->rowCount(); ++row)
        check(users_model->bwid(row));
    check(shown_user.get_string(QStringLiteral("bwid")));
    take_out_deleted(gone);
    // The listed rows show what they showed until the page draws them
    // again; each then stands for its user's new place. The find's users
    // take theirs too: the list holds the table's rows, and a user created
    // since the last reading may sit in any free one.
    users_model->hold_texts(-1);
    QHash<QByteArray, int> listed;
    for (int row = 0; row < users_model->rowCount(); ++row) {
        listed.insert(users_model->bwid(row).toUtf8(), row);
        users_model->place_again(row, -1);
    }
    QHash<QByteArray, qsizetype> found;
    for (qsizetype index = 0; index < found_users.size(); ++index)
        found.insert(user_list.bytes(found_users.at(index), bw_user_list::uf_bwid).toByteArray(), index);
    // Of each user only the fields the list keeps, viewed in the record and
    // copied into the list's one text as the record's bytes hold them.
    user_list.clear();
    if (!users_db)
        return;
    user_list.reserve(users_db->max_records);
    // Read from each record's bytes: no record becomes a text of its own.
    constexpr int count = bw_user_list::uf_count;
    QByteArray bytes;
    QByteArrayView byte_fields[count];
    QUtf8StringView fields[count];
    int type = 0, status = -2;
    for (qint64 row = 0; row < users_db->max_records; ++row) {
        users_db->get_record_bytes_at(row, bytes);
        walk_user(QByteArrayView(bytes), byte_fields, type, status);
        for (int f = 0; f < count; ++f)
            fields[f] = QUtf8StringView(byte_fields[f].data(), byte_fields[f].size());
        user_list.append(fields, type, status);
    }
    user_list.squeeze();
    for (qsizetype at = 0; at < user_list.size() && (!listed.isEmpty() || !found.isEmpty()); ++at) {
        const QByteArray bwid = user_list.bytes(at, bw_user_list::uf_bwid).toByteArray();
        if (const auto row = listed.constFind(bwid); row != listed.cend()) {
            users_model->place_again(*row, int(at));
            listed.erase(row);
        }
        if (const auto index = found.constFind(bwid); index != found.cend()) {
            found_users[*index] = int(at);
            found.erase(index);
        }
    }
}

void bw_page_users::update_settings(QString settings, e_user_type type, QString user, bw_table *users,
                                   bw_table *accounts, bw_table *usergroups, bw_table *content_records)
{
    const bool was_blocked = block_edits;
    block_edits = true;
    db_settings = bw_string(settings);
    date_format_long_day = bw_date_formats::of(db_settings, QStringLiteral("date_format_long_day"));
    date_format_long_no_day = bw_date_formats::of(db_settings, QStringLiteral("date_format_long_no_day"));
    date_format_time_only = bw_date_formats::of(db_settings, QStringLiteral("date_format_time_only"));

    if (own_rights)
        own_rights->page_log_on(this, type, user, settings);
    take_own_rights();
    pdf_results_access = int(db_settings.get_int(QStringLiteral("pdf_results_access"), 0));

    for (QPushButton *button : {save_button, individual_save_button, save_as_template_button, email_details_button})
        button->setEnabled(!read_only);
    enable_create();

    users_db = users;
    accounts_db = accounts;
    usergroups_db = usergroups;
    content_db = content_records;
    list_rows_cache.clear();

    set_find_levels();

    find_advanced_detail = int(display_levels.get_int(QStringLiteral("find_advanced_detail"), 0));
    individual_display_level = int(display_levels.get_int(QStringLiteral("individual_display_level"), 0));
    const QString import_folder = display_levels.get_string(QStringLiteral("last_import_directory"));
    if (!import_folder.isEmpty())
        last_import_directory = import_folder;
    if (create_email_users.check_box && display_levels.get_int(QStringLiteral("email_users"), 2) > 0)
        create_email_users.check_box->setChecked(true);
    adjust_find_display();
    individual_hide_show();

    history_button->setVisible(bw_page_rules::sees_change_history(asker()));
    activity_button->setVisible(type > ut_learning_manager);
    individual_change_history.date_time_format = date_format_long_no_day;
    for (bw_widget *row : {&global_edit_range, &global_edit_status})
        if (row->combo_box && row->combo_box->count() > 0)
            row->combo_box->setCurrentIndex(0);

    take_role_titles();
    save_as_template_button->setVisible(type > ut_learning_manager);
    email_details_button->setVisible(type > ut_candidate && individual_display_level > 0);
    if (find_status.combo_box && find_status.combo_box->count() > 0)
        find_status.combo_box->setCurrentIndex(0);

    fill_type_menus();
    fill_group_menus();
    fill_account_menus();
    fill_content();

    read_users();

    if (create_table->rowCount() == 1 && !create_table->item(0, 6))
        set_candidate_cell(0);
    fill_results_options();

    for (int n = 0; n < 20; ++n) {
        const bw_string colour(db_settings.get_string(QStringLiteral("colour_") + QString::number(n)));
        if (colour.is_empty())
            break;
        const QString value = colour.get_string(QStringLiteral("value"));
        colours.insert(colour.get_string(QStringLiteral("label")), value);
        colours.insert(QStringLiteral("colour_") + QString::number(n), value);
    }

    block_edits = was_blocked;
    find_users_slot();
    // The shown user's cards take the new options, colours and contents; the
    // find above closes the view, and no cards outlive the user shown.
    if (!shown_user.get_string(QStringLiteral("bwid")).isEmpty()) {
        update_results_display();
    } else {
        clear_results_display();
        result_records.clear();
    }
}

// Role titles, fresh from this station's settings at every log-on and
// every change of them: the page's texts are made again from their source
// with this station's titles.
void bw_page_users::take_role_titles()
{
    user_type_titles = {QLatin1String("")};
    const bw_string source(spec_source);
    QStringList by_type{bw_page_rules::role_title(db_settings, source, ut_guest)};
    for (int type = ut_candidate; type < bw_page_rules::role_count; ++type) {
        user_type_titles << bw_page_rules::role_title(db_settings, source, type);
        by_type << user_type_titles.last();
    }
    spec = bw_string(bw_page_rules::with_role_titles(spec_source, by_type));
}

void bw_page_users::follow_role_titles()
{
    const QList<QString> before = user_type_titles;
    take_role_titles();
    if (user_type_titles == before)
        return;
    // A type named by its title in the create tab's cells, or in the menu
    // open in one, takes its new title.
    const auto renamed = [&](const QString &title) {
        const qsizetype type = before.indexOf(title);
        return type > 0 && type < user_type_titles.size() ? user_type_titles.at(type) : title;
    };
    for (int row = 0; row < create_table->rowCount(); ++row)
        if (QTableWidgetItem *cell = create_table->item(row, 6))
            cell->setText(renamed(cell->text()));
    if (cell_editor.combo && cell_editor.column == 6) {
        const QSignalBlocker quiet(cell_editor.combo);
        for (int index = 0; index < cell_editor.combo->count(); ++index)
            cell_editor.combo->setItemText(index, renamed(cell_editor.combo->itemText(index)));
    }
    // The menus that offer types, each keeping its choice; the found rows'
    // type cells and the panel read the titles anew.
    fill_type_menus();
    users_model->titles_changed();
    if (const QString shown = shown_user.get_string(QStringLiteral("bwid")); !shown.isEmpty())
        show_user(shown);
}

void bw_page_users::take_own_rights()
{
    const bw_page_rules::s_asker now = asker();
    own_record = now.own;
    own_user.user_type = now.type;
    own_user.bwid = own_record.get_string(QStringLiteral("bwid"));
    read_only = own_rights ? own_rights->read_only() : true;
    own_user.read_only = read_only;
}

// A tutor finds by the first level; learning and database managers by the
// third, and the fourth shows the global edit to those the rights gate gives
// it, a super user always.
void bw_page_users::set_find_levels()
{
    const int type = own_user.user_type;
    if (type == ut_tutor)
        find_max_level = 1;
    else if (type >= ut_learning_manager && type <= ut_super_user)
        find_max_level = bw_page_rules::holds_global_edit(asker(), bw_page_rules::gd_user) ? 4 : 3;
    else
        find_max_level = 1;
}

void bw_page_users::own_rights_changed()
{
    // What is being typed into a cell is a change asked for now: the gate
    // answers it under the new rights before the cell closes.
    users_table->commit_editor();
    const bool was_blocked = block_edits;
    block_edits = true;
    take_own_rights();
    const int type = own_user.user_type;
    enable_create();
    save_button->setEnabled(!read_only);
    history_button->setVisible(bw_page_rules::sees_change_history(asker()));
    activity_button->setVisible(type > ut_learning_manager);
    save_as_template_button->setVisible(type > ut_learning_manager);
    email_details_button->setVisible(type > ut_candidate && individual_display_level > 0);
    set_find_levels();
    adjust_find_display();
    // The types the user may give follow the own type; the panel's menu is
    // drawn again from the shown user, never left at the first type offered.
    fill_type_menus();
    for (int row = 0; row < users_table->rowCount(); ++row)
        apply_row_rights(row);
    if (const QString shown = shown_user.get_string(QStringLiteral("bwid")); !shown.isEmpty())
        show_user(shown);
    block_edits = was_blocked;
    // What the rights now refuse leaves the queue and the view together, told.
    set_aside();
}

void bw_page_users::fill_type_menus()
{
    static const QList<int> visible[] = {{}, {}, {1}, {3, 2, 1}, {4, 3, 2, 1}, {5, 4, 3, 2, 1}};
    const int type = own_user.user_type;
    const QList<int> found = type >= 0 && type <= 5 ? visible[type] : QList<int>();
    for (bw_widget *row : {&find_user_type, &individual_user_type, &global_edit_user_type}) {
        if (!row->combo_box)
            continue;
        // The find and the global edit keep what the user chose in them
        // where it is still offered; the panel's is the shown user's, drawn.
        const QVariant chosen = row == &individual_user_type ? QVariant() : row->combo_box->currentData();
        row->combo_box->clear();
        // The find looks for every type the user sees; the menus that give a
        // type offer only the types the user may grant.
        const bool finding = row == &find_user_type;
        if (finding)
            row->combo_box->addItem(text("find_user_type_all_label"), QStringLiteral("-1"));
        for (int entry : finding ? found : bw_page_rules::grantable_types(type))
            if (entry < user_type_titles.size())
                row->combo_box->addItem(user_type_titles.at(entry), QString::number(entry));
        if (chosen.isValid() && row->combo_box->findData(chosen) >= 0)
            row->combo_box->setCurrentIndex(row->combo_box->findData(chosen));
        else if (row == &individual_user_type)
            row->combo_box->setCurrentIndex(-1);
    }
}

void bw_page_users::fill_group_menus()
{
    // (bwid, name): by name as the tables order names, the id never read
    // back out of a text.
    QList<std::pair<QString, QString>> entries;
    each_record(usergroups_db, [&](const bw_string &record) {
        const QString bwid = record.get_string(QStringLiteral("bwid"));
        if (bwid.isEmpty() || !in_own_accounts(record, true))
            return;
        entries.append({bwid, record.get_string(QStringLiteral("name"))});
    });
    bw_page_rules::sort_by_name(entries);
    if (find_user_group.combo_box) {
        find_user_group.combo_box->clear();
        find_user_group.combo_box->addItem(text("find_user_groups_dnm"));
        find_user_group.combo_box->addItem(text("find_user_groups_uwbng"), QStringLiteral("bw_no_user_group"));
    }
    if (global_edit_user_groups.combo_box)
        global_edit_user_groups.combo_box->clear();
    for (const auto &[bwid, name] : std::as_const(entries))
        for (bw_widget *row : {&find_user_group, &global_edit_user_groups})
            if (row->combo_box)
                row->combo_box->addItem(name, bwid);
}

void bw_page_users::fill_account_menus()
{
    account_names.clear();
    // (bwid, name): the special accounts first, then by name as the tables
    // order names.
    QList<std::pair<QString, QString>> special, entries;
    const QStringList own = bw_page_rules::account_ids(own_record.get_string(QStringLiteral("account_id")));
    each_record(accounts_db, [&](const bw_string &record) {
        const QString bwid = record.get_string(QStringLiteral("bwid"));
        if (bwid.isEmpty())
            return;
        // Below a database manager, only the user's own accounts, by whole id.
        if (own_user.user_type < ut_database_manager && !own.contains(bwid))
            return;
        const QString name = record.get_string(QStringLiteral("name"));
        account_names.insert(bwid, name);
        (record.get_int(QStringLiteral("special"), 0) == 1 ? special : entries).append({bwid, name});
    });
    bw_page_rules::sort_by_name(special);
    bw_page_rules::sort_by_name(entries);
    entries = special + entries;
    for (bw_widget *row : {&find_accounts, &global_edit_account, &individual_accounts, &create_account_menu})
        if (row->combo_box)
            row->combo_box->clear();
    for (const auto &[bwid, name] : std::as_const(entries)) {
        if (bwid == any_account)
            continue;
        for (bw_widget *row : {&global_edit_account, &individual_accounts, &create_account_menu})
            if (row->combo_box)
                row->combo_box->addItem(name, bwid);
    }
    // The find must be able to look across accounts: a station without an
    // "any_account" record still gets that choice, first.
    find_accounts.append_items(bw_page_rules::find_account_choices(bw_name_list::from_pairs(entries),
                                                                   own_user.user_type,
                                                                   text("find_accounts_all_label"))
                                   .pairs());
    for (bw_widget *row : {&find_accounts, &global_edit_account, &individual_accounts, &create_account_menu}) {
        if (!row->combo_box)
            continue;
        if (own_user.user_type < ut_database_manager)
            row->combo_box->setCurrentIndex(row->combo_box->count() > 0 ? 0 : -1);
        else if (row == &create_account_menu)
            // Many accounts: the user chooses. One: it is the choice.
            row->combo_box->setCurrentIndex(row->combo_box->count() == 1 ? 0 : -1);
        else if (row == &find_accounts)
            row->combo_box->setCurrentIndex(row->combo_box->findData(any_account));
    }
}

void bw_page_users::fill_content()
{
    // Every record first, so that a record borrows from its lender whatever
    // account the lender belongs to; then those of the user's accounts, by
    // sort order and name.
    QList<s_users_content> all;
    each_record(content_db, [&](const bw_string &record) {
        s_users_content content;
        content.record = record;
        content.bwid = record.get_string(QStringLiteral("bwid"));
        content.c_type = int(record.get_int(QStringLiteral("c_type"), 0));
        if (!content.bwid.isEmpty())
            all.append(content);
    });
    bw_page_rules::resolve_borrowed_settings(all);
    QList<std::pair<QString, qsizetype>> sorted;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const bw_string &record = all.at(i).record;
        if (!in_own_accounts(record, true))
            continue;
        QString key = record.get_string(QStringLiteral("sort_order"));
        if (key.isEmpty())
            key = QStringLiteral("050");
        while (key.size() < 3)
            key.prepend(QLatin1Char('0'));
        sorted.append({key + record.get_string(QStringLiteral("name")) + record.text, i});
    }
    std::sort(sorted.begin(), sorted.end());
    content_list.clear();
    QList<std::pair<QString, QString>> linked;  // (bwid, name)
    for (const auto &[key, index] : std::as_const(sorted)) {
        s_users_content content = all.at(index);
        content.status = int(content.record.get_int(QStringLiteral("status"), -2));
        content.name = content.record.get_string(QStringLiteral("name"));
        content.account_id = content.record.get_string(QStringLiteral("account_id"));
        content_list.append(content);
        if (content.record.text.contains(QStringLiteral("<available>see_individual_membership</available>")))
            linked.append({content.bwid, content.name});
    }
    bw_page_rules::sort_by_name(linked);
    // Filled again after a notice, the menus keep what the user chose in them.
    const QVariant chosen_find = find_linked_content.combo_box ? find_linked_content.combo_box->currentData() : QVariant();
    const QVariant chosen_global =
        global_edit_linked_content.combo_box ? global_edit_linked_content.combo_box->currentData() : QVariant();
    if (find_linked_content.combo_box) {
        find_linked_content.combo_box->clear();
        find_linked_content.combo_box->addItem(text("find_linked_content_dnm"));
    }
    if (global_edit_linked_content.combo_box)
        global_edit_linked_content.combo_box->clear();
    for (const auto &[bwid, name] : std::as_const(linked))
        for (bw_widget *row : {&find_linked_content, &global_edit_linked_content})
            if (row->combo_box)
                row->combo_box->addItem(name, bwid);
    for (const auto &[row, chosen] : {std::pair<bw_widget *, QVariant>{&find_linked_content, chosen_find},
                                      std::pair<bw_widget *, QVariant>{&global_edit_linked_content, chosen_global}})
        if (row->combo_box && chosen.isValid() && row->combo_box->findData(chosen) >= 0)
            row->combo_box->setCurrentIndex(row->combo_box->findData(chosen));
}

void bw_page_users::fill_results_options()
{
    if (QComboBox *combo = results_display_type.combo_box) {
        const int index = combo->findData(db_settings.get_string(QStringLiteral("results_display_type")));
        if (index >= 0)
            combo->setCurrentIndex(index);
    }
    const auto range = [this](const QString &key, const QString &fallback, const QString &what) {
        QString padded = db_settings.get_string(key);
        while (padded.size() < 14)
            padded += QLatin1Char('0');
        bool ok = false;
        const qint64 value = padded.toLongLong(&ok);
        if (!ok)
            db_settings.log_event(ls_warning, what + QStringLiteral(" date failed to convert to number ") + padded,
                                  le_editor);
        if (!ok || value < 20000101000000LL || value > 21000101000000LL) {
            db_settings.set(key, fallback);
            return fallback;
        }
        return padded;
    };
    const QString end = range(QStringLiteral("results_display_end_range"), QStringLiteral("21000101"),
                              QStringLiteral("end_range_str"));
    const int relative = int(db_settings.get_int(QStringLiteral("results_display_start_range_relative"), 0));
    const QString start = relative >= 1 && relative <= 999
                              ? QDate::currentDate().addDays(-relative).toString(QStringLiteral("yyyyMMdd"))
                              : range(QStringLiteral("results_display_start_range"), QStringLiteral("20000101"),
                                      QStringLiteral("start_range_str"));
    if (results_start_date.date_edit)
        results_start_date.date_edit->setDate(QDate::fromString(start.left(8), QStringLiteral("yyyyMMdd")));
    if (results_end_date.date_edit)
        results_end_date.date_edit->setDate(QDate::fromString(end.left(8), QStringLiteral("yyyyMMdd")));
    if (results_display_cancelled.check_box)
        results_display_cancelled.check_box->setChecked(
            db_settings.get_string(QStringLiteral("results_display_show_cancelled_results")) == QLatin1String("1"));
    for (bw_widget *row : {&results_display_type, &results_shortcut, &results_start_date, &results_end_date,
                           &results_display_cancelled})
        row->hide(true);
}

void bw_page_users::set_candidate_cell(int row)
{
    auto *item = new QTableWidgetItem(user_type_titles.value(1));
    item->setFlags(Qt::ItemIsEnabled);
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    create_table->setItem(row, 6, item);
}

void bw_page_users::clear()
{
    db_settings = bw_string();
    own_record = bw_string();
    shown_user = bw_string();
    own_user.user_type = ut_guest;
    own_user.bwid.clear();
    read_only = true;
    own_user.read_only = true;
    block_edits = true;
    find_advanced_detail = 0;
    find_max_level = 1;
    individual_display_level = 0;
    individual_max_level = int(spec.get_int(QStringLiteral("individual_max_display_level"), 2));
    select_all_state = 0;
    adjust_find_display();
    individual_hide_show();
    remove_all_cell_widgets();
    // No one's results stay on the page once the station is gone.
    clear_results_display();
    result_records.clear();

    users_model->set_rows({});
    ticks.clear();
    taken_usernames.clear();
    create_table->clearContents();
    create_table->setRowCount(1);
    create_wait.end();
    if (individual_change_history.history_table) {
        individual_change_history.clear();
        individual_change_history.history_table->setRowCount(0);
        individual_change_history.history_table->hide();
    }
    for (bw_widget *row : {&find_first_name, &find_last_name, &find_username, &find_user_type, &find_status,
                           &find_user_group, &find_accounts, &find_student_number, &find_linked_content,
                           &find_any_text})
        row->clear();
    for (bw_widget *row : {&find_user_type, &find_user_group})
        if (row->combo_box)
            row->combo_box->clear();
    found_number_label->setText(text("found_number_label") + QStringLiteral(" 0"));
    for (bw_widget *row : {&global_edit_what_to_change, &global_edit_range, &global_edit_user_groups,
                           &global_edit_extra_time, &global_edit_yes_no, &global_edit_account, &global_edit_status,
                           &global_edit_user_type, &global_edit_linked_content}) {
        if (row == &global_edit_range) {
            if (row->combo_box && row->combo_box->count() > 0)
                row->combo_box->setCurrentIndex(0);
        } else {
            row->clear();
        }
    }
    if (global_edit_user_type.combo_box)
        global_edit_user_type.combo_box->clear();

    users_db = accounts_db = usergroups_db = content_db = nullptr;
    user_list.clear();
    // The find's places were the list's.
    found_users.clear();
    found_order.found(found_users);
    account_names.clear();
    user_type_titles.clear();
    change_queue.clear();
    list_edits.clear();
    save_answer->clear();
    conflicts.clear();
    after_save.clear();
    list_rows_cache.clear();
    refused_cell_id.clear();
    refused_cell_column = -1;
    // A save that never heard back leaves no button disabled for the next log-on.
    for (QPushButton *button : {save_button, individual_save_button, save_as_template_button, email_details_button})
        button->setEnabled(true);

    individual_title_label->clear();
    individual_title_label->hide();
    previous_user_button->setEnabled(false);
    next_user_button->setEnabled(false);
    for (bw_widget &row : individual_rows) {
        row.clear();
        row.disable(true);
    }
    for (bw_widget *row : {&individual_user_groups_box, &individual_linked_content_box})
        if (row->check_list)
            row->check_list->setRowCount(0);
    if (individual_user_type.combo_box)
        individual_user_type.combo_box->clear();
    individual_email_results.disable(true);
    users_tabs->setCurrentIndex(0);
    users_tabs->setTabEnabled(1, false);
}

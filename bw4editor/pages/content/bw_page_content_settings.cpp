// The log-on: the user's rights and levels, the cached records of the local
// tables with their borrowed settings, the menus that name accounts and roles,
// and the embedded editor's settings; then the default search.
#include "bw4editor/pages/content/bw_page_content.h"

#include "bw4editor/pages/bw_record_bytes.h"
#include "bw4editor/pages/bw_shared_texts.h"
#include "bw4editor/widgets/bw_caption.h"
#include "core/text/bw_date_formats.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace k = bw_content_page_keys;
namespace ck = bw_content_keys;

bool bw_page_content::may_edit_content() const
{
    return bw_page_rules::kind_refusal(asker(), bw_page_rules::gd_content).isEmpty();
}

bw_page_rules::s_asker bw_page_content::asker() const
{
    return own_rights ? own_rights->asker() : bw_page_rules::s_asker();
}

bool bw_page_content::in_scope(const QString &account_id) const
{
    return user_type > ut_learning_manager
           || bw_page_rules::belongs_to_account(account_id, user_record.get_string(ck::account_id));
}

void bw_page_content::take_own_rights()
{
    const bw_page_rules::s_asker now = asker();
    user_type = now.type;
    user_record = now.own;
    read_only = own_rights ? own_rights->read_only() : true;
}

// The third find level shows the global edit to those the rights gate gives
// it; database managers and super users see the view's fourth level.
void bw_page_content::set_levels()
{
    const bool staff = user_type == ut_database_manager || user_type == ut_super_user;
    if (staff) {
        find_max_level = bw_page_rules::holds_global_edit(asker(), bw_page_rules::gd_content) ? 3 : 2;
        individual_max_level = 4;
    } else {
        find_max_level = 1;
    }
}

void bw_page_content::own_rights_changed()
{
    // What is being typed into a cell is a change asked for now: the gate
    // answers it under the new rights before the cell closes.
    found_content_table->commit_editor();
    const bool was_filling = filling_widgets;
    filling_widgets = true;
    // The own accounts as whole ids, in one order.
    const auto own_accounts = [this] {
        QStringList ids = bw_page_rules::account_ids(user_record.get_string(ck::account_id));
        ids.sort();
        return ids;
    };
    const QStringList accounts_before = own_accounts();
    const bool scoped_before = user_type <= ut_learning_manager;
    take_own_rights();
    // A scoped user moved to other accounts, or scoped now or no longer, sees
    // another set of content: the lists are read again as at the log-on.
    const bool scoped_now = user_type <= ut_learning_manager;
    const bool scope_changed = scoped_now != scoped_before || (scoped_now && own_accounts() != accounts_before);
    enable_edit_buttons();
    individual_history_button->setVisible(bw_page_rules::sees_change_history(asker()));
    set_levels();
    adjust_find_display();
    const bw_page_rules::content_question locked = locked_question();
    for (int row = 0; row < found_content_model->rowCount(); ++row) {
        s_found_content_row rights = found_content_model->row(row);
        if (rights.position < 0 || rights.position >= content_list.size())
            continue;
        set_row_rights(rights, rights.position, locked);
        found_content_model->set_rights(row, rights.read_only, rights.kind_editable, rights.accounts_editable);
    }
    filling_widgets = was_filling;
    bw_page_rules::drop_refused_changes(*this);
    drop_refused_screen_changes();
    if (scope_changed && content_records_table) {
        reread_scoped_lists();
        return;
    }
    // The record on view is shown again under the new rights, with the edits
    // still waiting that they allow.
    if (shown_record >= 0 && shown_record < content_list.size()) {
        redisplaying = true;
        display_individual_content(content_list.bwid(shown_record));
        redisplaying = false;
        filling_widgets = was_filling;
    }
}

void bw_page_content::reread_scoped_lists()
{
    const QString shown_id = shown_record >= 0 && shown_record < content_list.size()
                                 ? content_list.bwid(shown_record)
                                 : QString();
    const bool was_filling = filling_widgets;
    filling_widgets = true;
    forget_shown();
    read_scoped_lists(nullptr);
    names_changed();
    forget_content_boxes();
    filling_widgets = was_filling;
    // The find as it was set, over the records now in scope, without a save
    // question: the edits left waiting are the user's still.
    run_find();
    if (!shown_id.isEmpty() && find_record(shown_id) >= 0) {
        redisplaying = true;
        display_individual_content(shown_id);
        redisplaying = false;
        filling_widgets = was_filling;
    }
}

bw_string bw_page_content::current_record(const QString &bwid) const
{
    return bw_string(content_records_table && !bwid.isEmpty() ? content_records_table->get_record(bwid) : QString());
}

bool bw_page_content::may_queue(const QString &bwid, const QString &tag, const QString &value) const
{
    return queue_refusal(bwid, tag, value).isEmpty();
}

QString bw_page_content::queue_refusal(const QString &bwid, const QString &tag, const QString &value) const
{
    return bw_page_rules::gate_refusal(asker(), bw_page_rules::ga_change, bw_page_rules::gd_content,
                                       current_record(bwid), tag, value);
}

void bw_page_content::enable_edit_buttons()
{
    const bool disabled = !may_edit_content();
    for (QPushButton *button : {save_button, individual_save_button, access_save_button})
        if (button)
            button->setEnabled(!disabled);
    enable_create_buttons();
    if (editor && editor->save_button)
        editor->save_button->setEnabled(!disabled);
}

void bw_page_content::read_scoped_lists(QStringList *hidden_ids)
{
    const QString own_account = user_record.get_string(ck::account_id);
    const bool scoped = user_type <= ut_learning_manager;
    // The found rows show records by their places: they go first.
    found_content_model->set_rows({}, {}, 0, {});
    content_list.clear();
    name_ranks.clear();
    if (content_records_table) {
        content_list.reserve(content_records_table->max_records);
        // The fields the page keeps, read in one pass over each record's
        // bytes and kept as those bytes: no text is made of them. The
        // accounts' ids, alike in many records, become texts once each for
        // the scope's test.
        enum { f_bwid, f_account_id, f_name, f_status, f_c_type, f_linked_content, f_lend, f_count };
        static const QByteArrayView keys[f_count] = {"bwid",   "account_id",     "name",         "status",
                                                     "c_type", "linked_content", "lend_settings"};
        QByteArrayView fields[f_count];
        bw_shared_texts account_ids;
        const auto utf8 = [&fields](int field) {
            return QUtf8StringView(fields[field].data(), fields[field].size());
        };
        bw_record_bytes::each(content_records_table, keys, fields, f_count, [&] {
            if (fields[f_bwid].isEmpty())
                return;
            if (scoped && !bw_page_rules::belongs_to_account(account_ids.text(fields[f_account_id]), own_account)) {
                if (hidden_ids)
                    *hidden_ids << bw_record_bytes::text(fields[f_bwid]);
                return;
            }
            bw_content_list::s_numbers numbers;
            numbers.status = int(bw_record_bytes::number(fields[f_status], -2));
            numbers.seen_live = numbers.status == 1 || numbers.status == 2;
            numbers.c_type = int(bw_record_bytes::number(fields[f_c_type], 0));
            numbers.lend_settings = s_content_numbers::lend_of(bw_record_bytes::number(fields[f_lend], 0));
            const QUtf8StringView texts[bw_content_list::cf_count] = {utf8(f_bwid), utf8(f_name),
                                                                      utf8(f_account_id), utf8(f_linked_content)};
            content_list.append(texts, numbers);
        });
        content_list.squeeze();
    }

    // Active user groups the user may see, by name.
    QList<std::pair<QString, s_usergroup_details>> keyed_groups;
    if (usergroups_table) {
        for (qint64 row = 0; row < usergroups_table->max_records; ++row) {
            const bw_string record(usergroups_table->get_record_at(row));
            if (record.is_empty())
                continue;
            const QString account_id = record.get_string(ck::account_id);
            if (scoped && !bw_page_rules::belongs_to_account(account_id, own_account))
                continue;
            if (record.get_int(ck::status, -2) != 1)
                continue;
            s_usergroup_details group;
            group.bwid = record.get_string(ck::bwid);
            group.name = record.get_string(ck::name);
            group.account_id = account_id;
            group.linked_content = record.get_string(ck::linked_content);
            keyed_groups.append({group.name + record.text, group});
        }
    }
    std::stable_sort(keyed_groups.begin(), keyed_groups.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    usergroups.clear();
    for (const auto &entry : std::as_const(keyed_groups))
        usergroups.append(entry.second);

    read_accounts();

    populate_borrow_menus();
}

// The accounts the menus and the view's list offer, from the local table as
// it stands: read at the log-on and again when one is made or deleted.
void bw_page_content::read_accounts()
{
    const QString own_account = user_record.get_string(ck::account_id);
    const bool scoped = user_type <= ut_learning_manager;
    // Accounts: special ones first, then by name; the key holds the row's
    // position, never read back for its fields.
    account_names.clear();
    QList<std::pair<QString, s_account_details>> keyed_accounts;
    if (accounts_table) {
        for (qint64 row = 0; row < accounts_table->max_records; ++row) {
            const bw_string record(accounts_table->get_record_at(row));
            const QString bwid = record.get_string(ck::bwid);
            if (bwid.isEmpty())
                continue;
            s_account_details account;
            account.bwid = bwid;
            account.name = record.get_string(ck::name);
            account.special = record.get_int(ck::special, 0) == 1;
            account.status = int(record.get_int(ck::status, -2));
            account_names.insert(bwid, account.name);
            keyed_accounts.append({QStringLiteral("<a_name>") + (account.special ? QStringLiteral(" ") : QString())
                                       + account.name + QStringLiteral("</a_name>") + record.text,
                                   account});
        }
    }
    std::stable_sort(keyed_accounts.begin(), keyed_accounts.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    accounts.clear();
    if (find_account.combo_box)
        find_account.combo_box->clear();
    if (global_edit_account.combo_box)
        global_edit_account.combo_box->clear();
    QList<std::pair<QString, QString>> account_rows;
    // The menu's first entry is chosen at log-on and filters while the row is
    // hidden: the "any account" entry leads it, the station's own when it has
    // one, so that content open to any account is found by everyone who may
    // see it, a scoped user too.
    QString any_name = spec.get_string(QStringLiteral("find_account_any"));
    for (const auto &entry : std::as_const(keyed_accounts))
        if (entry.second.bwid == ck::any_account)
            any_name = entry.second.name;
    if (find_account.combo_box)
        find_account.combo_box->addItem(any_name, ck::any_account);
    const QStringList own_accounts = bw_page_rules::account_ids(own_account);
    for (const auto &entry : std::as_const(keyed_accounts)) {
        const s_account_details &account = entry.second;
        accounts.append(account);
        // Whole ids: a scoped user's own accounts, and the one open to any.
        const bool admitted = !scoped || account.bwid == ck::any_account || own_accounts.contains(account.bwid);
        if (!admitted)
            continue;
        if (find_account.combo_box && account.bwid != ck::any_account)
            find_account.combo_box->addItem(account.name, account.bwid);
        if (!scoped && global_edit_account.combo_box)
            global_edit_account.combo_box->addItem(account.name, account.bwid);
        account_rows.append({account.bwid, account.name});
    }

    if (find_account.combo_box && find_account.combo_box->count() > 0)
        find_account.combo_box->setCurrentIndex(0);
    if (global_edit_account.combo_box && global_edit_account.combo_box->count() > 0)
        global_edit_account.combo_box->setCurrentIndex(0);
    individual_accounts_box.populate_pairs(account_rows, true);
}

void bw_page_content::update_settings(QString settings, e_user_type type, QString user, bw_table *content_records_db,
                                      bw_table *content_edit_db, bw_table *usergroups_db, bw_table *accounts_db)
{
    const bool was_filling = filling_widgets;
    filling_widgets = true;
    auto s = [this](const char *key) { return spec.get_string(QLatin1String(key)); };

    database_settings = bw_string(settings);
    if (individual_pass_category.pass_category_table)
        individual_pass_category.settings_record = database_settings;
    if (own_rights)
        own_rights->page_log_on(this, type, user, settings);
    take_own_rights();

    enable_edit_buttons();
    content_records_table = content_records_db;
    usergroups_table = usergroups_db;
    accounts_table = accounts_db;
    if (editor)
        editor->update_live_controls(editor_live_flag);

    set_levels();
    adjust_find_display();
    individual_hide_show();
    for (int tab = 1; tab < content_tabs->count(); ++tab)
        content_tabs->setTabEnabled(tab, false);
    individual_history_button->setVisible(bw_page_rules::sees_change_history(asker()));
    individual_change_history.date_time_format = database_settings.get_string(QStringLiteral("date_format_long_no_day"));
    if (global_edit_range.combo_box && global_edit_range.combo_box->count() > 0)
        global_edit_range.combo_box->setCurrentIndex(0);
    if (global_edit_status.combo_box && global_edit_status.combo_box->count() > 0)
        global_edit_status.combo_box->setCurrentIndex(0);
    if (global_edit_type.combo_box && global_edit_type.combo_box->count() > 1)
        global_edit_type.combo_box->setCurrentIndex(1);
    if (find_status.combo_box && find_status.combo_box->count() > 0)
        find_status.combo_box->setCurrentIndex(0);

    // The content records the user may see, and every id for the editor, whose
    // screens of hidden content must stay.
    QStringList hidden_ids;
    read_scoped_lists(&hidden_ids);

    const QString user_title = bw_page_rules::role_title(database_settings, spec, ut_candidate);
    const QString tutor_title = bw_page_rules::role_title(database_settings, spec, ut_tutor);
    const QString manager_title = bw_page_rules::role_title(database_settings, spec, ut_learning_manager);
    const QString database_title = bw_page_rules::role_title(database_settings, spec, ut_database_manager);
    const QString super_title = bw_page_rules::role_title(database_settings, spec, ut_super_user);
    if (QComboBox *availability = find_availability.combo_box) {
        availability->clear();
        availability->addItem(s("find_availability_dnm"), QStringLiteral("0"));
        const QString titles[3] = {user_title, tutor_title, manager_title};
        for (int role = 0; role < 3; ++role) {
            availability->addItem(titles[role], QString::number(role * 3 + 1));
            availability->addItem(titles[role] + s("find_availability_sel"), QString::number(role * 3 + 2));
            availability->addItem(titles[role] + s("find_availability_ug"), QString::number(role * 3 + 3));
        }
    }
    if (QTabWidget *roles = individual_access_tabs.tab_widget; roles && roles->count() > 2) {
        roles->setTabText(0, bw_caption::plain(user_title));
        roles->setTabText(1, bw_caption::plain(tutor_title));
        roles->setTabText(2, bw_caption::plain(manager_title));
    }
    const QString titles[5] = {user_title, tutor_title, manager_title, database_title, super_title};
    for (int role = 0; role < 3; ++role) {
        if (QComboBox *who = individual_ca_verification[role].combo_box) {
            who->clear();
            who->addItem(s("verification_none"), QStringLiteral("0"));
            for (int t = 0; t < 5; ++t)
                who->addItem(s("by_label") + QLatin1Char(' ') + titles[t], QString::number(t + 1));
        }
        if (QComboBox *approve = individual_ca_ap_override[role].combo_box) {
            approve->clear();
            approve->addItem(s("verification_none"), QStringLiteral("0"));
            for (int t = 0; t < 5; ++t)
                approve->addItem(s("needs_label") + QLatin1Char(' ') + titles[t], QString::number(t + 1));
        }
    }
    if (QComboBox *validity = individual_valid_for_type.combo_box) {
        validity->clear();
        const char *const keys[5] = {"valid_for_type_forever", "valid_for_type_for", "valid_for_type_until",
                                     "valid_for_type_for_default", "valid_for_type_until_default"};
        for (int t = 0; t < 5; ++t)
            validity->addItem(s(keys[t]), QString::number(t));
    }
    // The default days in the form of the validity fields they stand beside.
    const auto settings_date = [&](const char *key) {
        const QDate date = QDate::fromString(database_settings.get_string(QLatin1String(key)), QStringLiteral("yyyyMMdd"));
        return date.isValid() ? date.toString(bw_date_formats::day) : QString();
    };
    if (valid_for_default_label.text_label)
        valid_for_default_label.text_label->setText(database_settings.get_string(QStringLiteral("default_valid_for"))
                                                    + QLatin1Char(' ') + s("valid_for_days_label"));
    if (valid_from_default_label.text_label)
        valid_from_default_label.text_label->setText(s("valid_for_from_label") + QLatin1Char(' ')
                                                     + settings_date("default_valid_from"));
    if (valid_until_default_label.text_label)
        valid_until_default_label.text_label->setText(s("valid_for_until_label") + QLatin1Char(' ')
                                                      + settings_date("default_valid_until"));
    forget_content_boxes();

    const struct
    {
        bw_widget *row;
        const char *key;
        const QString *title;
        const char *placeholder;
    } availability_rows[3] = {
        {&individual_course_c_availability, "individual_course_c_availability", &user_title, "__user_title__"},
        {&individual_course_m_availability, "individual_course_m_availability", &tutor_title, "__tutor_title__"},
        {&individual_course_s_availability, "individual_course_s_availability", &manager_title,
         "__learning_manager_title__"},
    };
    for (const auto &entry : availability_rows) {
        if (!entry.row->check_box)
            continue;
        QString text = spec.get_string(QLatin1String(entry.key) + QStringLiteral(".check_box_label"));
        QString tip = spec.get_string(QLatin1String(entry.key) + QStringLiteral(".tool_tip"));
        text.replace(QLatin1String(entry.placeholder), *entry.title);
        tip.replace(QLatin1String(entry.placeholder), *entry.title);
        entry.row->check_box->setText(text);
        entry.row->check_box->setToolTip(tip);
    }
    const QString verification_tip = s("individual_ca_verification.tool_tip");
    const QString role_titles[3] = {user_title, tutor_title, manager_title};
    for (int role = 0; role < 3; ++role)
        if (individual_ca_verification[role].combo_box)
            individual_ca_verification[role].combo_box->setToolTip(
                QString(verification_tip).replace(QStringLiteral("__user_title__"), role_titles[role]));

    // Every content id, hidden content's too, for the editor, whose screens of
    // hidden content must stay: made only if it has screens to judge by them.
    // Without a single content record read (no table, or an empty or unread
    // one) no screen can be told to be an orphan: the editor is to purge none.
    const auto content_ids = [this, &hidden_ids] {
        if (content_list.isEmpty() && hidden_ids.isEmpty())
            return QStringList();
        QStringList ids{bw_edit_keys::special_template};
        ids.reserve(content_list.size() + hidden_ids.size() + 1);
        for (qsizetype i = 0; i < content_list.size(); ++i)
            ids << content_list.bwid(i);
        return ids << hidden_ids;
    };
    if (editor) {
        editor->caption = title_suffix;
        editor->update_settings_by(type, user_record.text, database_settings.text, content_edit_db, content_ids);
        enable_edit_buttons();
    }
    show_results_splitters(false);
    if (report_selector) {
        report_selector->clear();
        report_selector->addItem(s("results_none"), QStringLiteral("none"));
        report_selector->addItem(s("results_summary"), QStringLiteral("results"));
        if (user_type >= database_settings.get_int(QStringLiteral("reports.show_question_analysis"), 0))
            report_selector->addItem(s("results_qa"), QStringLiteral("qa"));
    }
    results_browser.show_list_buttons(may_list_panel_results());

    filling_widgets = was_filling;
    find_content_slot();
}

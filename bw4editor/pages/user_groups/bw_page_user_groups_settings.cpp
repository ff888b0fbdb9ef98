// The user groups page at log-on: the user's rights and levels, and the
// cached accounts, groups and linkable content read from the local tables.
#include "bw4editor/pages/user_groups/bw_page_user_groups.h"

#include "bw4editor/pages/bw_record_bytes.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace k = bw_user_groups_keys;

namespace {
const char *const access_blocks[] = {"candidate_access", "tutor_access", "learning_manager_access"};
// An access block's "available" value that offers the content to groups.
const char linkable[] = "see_usergroup_membership";
}

void bw_page_user_groups::list_group(QStringView record, bw_group_list &list)
{
    // Every field in one pass over the record, as views, made UTF-8 as the
    // list keeps them; the status last, kept as a number.
    static const QString keys[] = {k::bwid, k::name, k::description, k::account_id, k::linked_content, k::status};
    constexpr int count = bw_group_list::gf_count + 1;
    QStringView views[count];
    bw_string::get_views(record, keys, views, count);
    QByteArray made[bw_group_list::gf_count];
    QUtf8StringView fields[bw_group_list::gf_count];
    for (int f = 0; f < bw_group_list::gf_count; ++f) {
        made[f] = views[f].toUtf8();
        fields[f] = QUtf8StringView(made[f].constData(), made[f].size());
    }
    list.append(fields, int(bw_string::to_int(views[bw_group_list::gf_count], -2)));
}

// Database and super users see everything; the others what names their own
// account or any account, by whole ids of the record's "account_id".
bool bw_page_user_groups::visible_to_user(const QString &record_text) const
{
    return user_type >= ut_database_manager || account_visible(bw_string(record_text).get_string(k::account_id));
}

bool bw_page_user_groups::account_visible(QStringView account_id) const
{
    return user_type >= ut_database_manager
           || bw_page_rules::belongs_to_account(account_id, own_record.get_string(k::account_id));
}

QString bw_page_user_groups::account_display_of(QStringView accounts) const
{
    // A plain id names one account, as the runs do.
    bool several = false;
    const QStringView only = bw_page_rules::only_account(accounts, &several);
    if (several)
        return text(QStringLiteral("multiple_accounts_label"));
    if (only.isEmpty())
        return text(QStringLiteral("no_accounts_label"));
    return account_names.value(only.toString());
}

// The account menus and the view's account list, from the local accounts
// table and the accounts the station's notices have announced since.
void bw_page_user_groups::fill_account_menus()
{
    // The accounts, by name with the special ones first: each record read
    // once, its fields as views into it, and only what the menus show kept,
    // each id and name copied into the one text of the names by id; the
    // table's, then those only notices have brought yet. A second record of
    // one id takes the first's place. The names by id are then put in the
    // menus' order, and those who are offered every account are offered
    // them as they stand: no second list of them.
    account_names.clear();
    // An account's place in the order: whether it is special, and its entry
    // of the names by id, entries being numbered as they come.
    struct s_key
    {
        quint32 at : 31;
        quint32 special : 1;
    };
    std::vector<s_key> keys;
    const qint64 rows = accounts_table ? accounts_table->max_records : 0;
    keys.reserve(size_t(rows + heard_accounts.size()));
    // Ids and names of about a dozen characters each: the text grows past
    // that at need, and gives back what it did not take.
    account_names.reserve(qsizetype(keys.capacity()), 24 * qsizetype(keys.capacity()));
    // An account's fields: its id, name and whether it is special.
    const auto take = [&](const QStringView *fields, QStringView known_bwid) {
        const QStringView bwid = known_bwid.isNull() ? fields[0] : known_bwid;
        if (bwid.isEmpty())
            return;
        const auto [entry, added] = account_names.insert(bwid, fields[1]);
        const s_key key{quint32(entry), bw_string::to_int(fields[2], 0) == 1};
        if (added)
            keys.push_back(key);
        else
            keys[size_t(entry)] = key;
    };
    // The table's read from their bytes, a text made of those three alone.
    static const QByteArrayView byte_keys[] = {"bwid", "name", "special"};
    QByteArrayView bytes[3];
    QStringView fields[3];
    QString widened;
    bw_record_bytes::each(accounts_table, byte_keys, bytes, 3, [&] {
        bw_record_bytes::views_of(bytes, fields, 3, widened);
        take(fields, QStringView());
    });
    static const QString text_keys[] = {k::bwid, k::name, k::special};
    for (auto it = heard_accounts.cbegin(); it != heard_accounts.cend(); ++it) {
        if (account_names.contains(it.key()))
            continue;
        bw_string::get_views(it.value(), text_keys, fields, 3);
        take(fields, it.key());
    }
    account_names.squeeze();
    // The special accounts first, then by name as the tables order names
    // (a run of digits as its number), alike names by their ids.
    std::sort(keys.begin(), keys.end(), [&](const s_key &a, const s_key &b) {
        if (a.special != b.special)
            return a.special > b.special;
        return bw_page_rules::name_before(account_names.name_at(a.at), account_names.id_at(a.at),
                                          account_names.name_at(b.at), account_names.id_at(b.at));
    });
    account_names.put_in_order([&](qsizetype at) { return qsizetype(keys[size_t(at)].at); });
    // A database manager and above are offered every account; the others
    // only their own, by whole id (an own record without an account is
    // offered none).
    bw_name_list offered;
    if (user_type >= ut_database_manager) {
        offered = account_names.list();
    } else {
        const QString own_account = own_record.get_string(k::account_id);
        for (qsizetype at = 0; at < account_names.size(); ++at)
            if (bw_page_rules::names_account(own_account, account_names.id_at(at).toString())) {
                offered = account_names.list().picked(std::vector<qsizetype>{at});
                break;
            }
    }
    // The menus' entries in the order the list has them, one list for the
    // menus that offer the same.
    if (user_type >= ut_database_manager) {
        bw_widget::share_items({&create_account_menu, &global_edit_account}, offered);
    } else {
        bw_widget::share_items({&create_account_menu}, offered);
        bw_widget::share_items({&global_edit_account}, {});
    }
    // The find opens on every account the user sees: a find row not yet
    // shown finds the groups of all of them, not of the first.
    bw_widget::share_items({&find_ug_accounts},
                           bw_page_rules::find_account_choices(offered, user_type,
                                                               text(QStringLiteral("find_accounts_all_label"))));
    if (create_account_menu.combo_box)
        create_account_menu.combo_box->setCurrentIndex(
            user_type < ut_database_manager && create_account_menu.combo_box->count() > 0 ? 0 : -1);
    for (bw_widget *row : {&find_ug_accounts, &global_edit_account})
        if (row->combo_box && row->combo_box->count() > 0)
            row->combo_box->setCurrentIndex(0);
    if (find_ug_accounts.combo_box && bw_page_rules::spans_accounts(user_type))
        find_ug_accounts.combo_box->setCurrentIndex(find_ug_accounts.combo_box->findData(k::any_account));
    offered_accounts = std::move(offered);
    accounts_box_filled = false;
    individual_accounts_box.populate_pairs({}, filling);
    // The list made anew shows the group's accounts again.
    if (!shown_group_id.isEmpty())
        draw_field(shown_group_id, k::account_id);
}

void bw_page_user_groups::fill_accounts_box()
{
    if (accounts_box_filled)
        return;
    // No tick changes while it fills: no change signal for each row.
    individual_accounts_box.populate_pairs(offered_accounts.pairs(), true);
    accounts_box_filled = true;
}

void bw_page_user_groups::update_settings(QString settings, e_user_type type, QString user, bw_table *accounts,
                                          bw_table *usergroups, bw_table *content_records)
{
    const bool was_filling = filling;
    filling = true;
    take_settings(settings, type, user);
    // Role titles, fresh from this station's settings at every log-on: the
    // page's texts are made again from their source with this station's titles.
    QStringList titles;
    const bw_string source(spec_source);
    for (int type = ut_guest; type <= ut_learning_manager; ++type)
        titles << bw_page_rules::role_title(database_settings, source, type);
    spec = bw_string(bw_page_rules::with_role_titles(spec_source, titles));
    // These lists' tips name roles: they were made before any log-on.
    for (const auto &[row, key] : {std::pair{&individual_accounts_box, "individual_accounts_box"},
                                   std::pair{&individual_linked_content_box, "individual_linked_content_box"}})
        if (row->check_list)
            row->check_list->setToolTip(bw_string(text(QLatin1String(key))).get_string(bw_widget_keys::tool_tip));
    accounts_table = accounts;
    usergroups_table = usergroups;
    content_records_table = content_records;
    set_find_levels();
    read_levels();
    show_rights(find_ug_status);

    // A station's settings changed under the user keep the accounts chosen.
    bw_widget::keeping_choices({&find_ug_accounts, &global_edit_account, &create_account_menu},
                               [this] { fill_account_menus(); });

    // The groups the user may see, in table order, each read from its bytes
    // and copied into the list as they hold its fields: no field is made a
    // text. Only a user who sees some accounts alone has a group's accounts
    // widened, to be asked whether it is one of them.
    forget_found_rows();
    group_list.clear();
    if (usergroups_table) {
        group_list.reserve(usergroups_table->max_records);
        static const QByteArrayView keys[] = {"bwid", "name", "description", "account_id", "linked_content", "status"};
        constexpr int count = bw_group_list::gf_count + 1;
        QByteArrayView bytes[count];
        QUtf8StringView fields[bw_group_list::gf_count];
        QString widened;
        const bool sees_all = user_type >= ut_database_manager;
        bw_record_bytes::each(usergroups_table, keys, bytes, count, [&] {
            if (!sees_all) {
                widened.resize(0);
                bw_record_bytes::append_utf8(widened, bytes[bw_group_list::gf_account_id]);
                if (!account_visible(widened))
                    return;
            }
            for (int f = 0; f < bw_group_list::gf_count; ++f)
                fields[f] = QUtf8StringView(bytes[f].data(), bytes[f].size());
            group_list.append(fields, int(bw_record_bytes::number(bytes[bw_group_list::gf_count], -2)));
        });
        group_list.squeeze();
    }
    fill_content_menus();
    find_keeping_view(was_filling);
}

// A tutor finds by the first level alone; above, the third shows the global
// edit to those the rights gate gives it.
void bw_page_user_groups::set_find_levels()
{
    if (user_type == ut_tutor)
        find_max_detail = 1;
    else if (user_type >= ut_learning_manager && user_type <= ut_super_user)
        find_max_detail = bw_page_rules::holds_global_edit(asker(), bw_page_rules::gd_user_group) ? 3 : 2;
    else
        find_max_detail = 1;
}

// The content that groups may link to, in the menus and the view's list:
// each entry its record's (id, name), never an id read back out of a text
// that also holds the name.
void bw_page_user_groups::fill_content_menus()
{
    // Of each record, read from its bytes, its id, name and accounts, the
    // lender it borrows its access from, and whether its own access offers
    // it to groups; the names of those the user sees.
    struct s_content
    {
        QString bwid;
        QString name;
        QString borrow;
        bool visible = false;
        bool offered = false;  // by its own access blocks
    };
    std::vector<s_content> content;
    QHash<QString, qsizetype> first_of;  // the first record of each id, for its borrowers
    enum { f_bwid, f_name, f_account_id, f_borrow, f_blocks, f_count = f_blocks + 3 };
    static const QByteArrayView keys[f_count] = {"bwid",           "name",        "account_id",
                                                 "access_borrow",  access_blocks[0], access_blocks[1],
                                                 access_blocks[2]};
    QByteArrayView fields[f_count];
    bw_record_bytes::each(content_records_table, keys, fields, f_count, [&] {
        if (fields[f_bwid].isEmpty())
            return;
        s_content item;
        item.bwid = bw_record_bytes::text(fields[f_bwid]);
        // Those who see every account need no text of its ids.
        item.visible = user_type >= ut_database_manager || account_visible(bw_record_bytes::text(fields[f_account_id]));
        if (item.visible)
            item.name = bw_record_bytes::text(fields[f_name]);
        item.borrow = bw_record_bytes::text(fields[f_borrow]);
        for (int block = f_blocks; block < f_count; ++block) {
            static const QByteArrayView available[] = {"available"};
            QByteArrayView value;
            bw_string::get_views(fields[block], available, &value, 1);
            item.offered = item.offered || value == QByteArrayView(linkable);
        }
        if (!first_of.contains(item.bwid))
            first_of.insert(item.bwid, qsizetype(content.size()));
        content.push_back(std::move(item));
    });
    QList<std::pair<QString, QString>> linkable_content;  // (id, name)
    for (const s_content &item : content) {
        if (!item.visible)
            continue;
        // A record that borrows takes its lender's access blocks whole.
        const auto lender = item.borrow.isEmpty() ? first_of.cend() : first_of.constFind(item.borrow);
        if (lender != first_of.cend() ? content[size_t(*lender)].offered : item.offered)
            linkable_content.append({item.bwid, item.name});
    }
    // By name as the tables order names, alike names by their ids.
    bw_page_rules::sort_by_name(linkable_content);
    if (find_ug_linked_content.combo_box) {
        find_ug_linked_content.combo_box->clear();
        find_ug_linked_content.combo_box->addItem(text(QStringLiteral("find_linked_content_dnm")));
    }
    if (global_edit_content.combo_box)
        global_edit_content.combo_box->clear();
    for (bw_widget *row : {&find_ug_linked_content, &global_edit_content})
        row->append_items(linkable_content);
    individual_linked_content_box.populate_pairs(linkable_content, true);
    if (!shown_group_id.isEmpty())
        draw_field(shown_group_id, k::linked_content);
}

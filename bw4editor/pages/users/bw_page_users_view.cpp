// What the page shows of a user: the stored record with the user's own
// pending changes laid over it, drawn by one function; list edits as changes
// to the stored list; pending changes the user may no longer make set aside
// and told.
#include "bw4editor/pages/users/bw_page_users.h"
#include "bw4editor/pages/bw_page_text.h"

#include <algorithm>

namespace {
// The element of a list field that holds one of its ids.
QString run_tag_of(const QString &tag)
{
    // Any tag but the first two falls through to "c", so a new list field needs its own branch
    // here as well as a place in edited_lists.
    return tag == QLatin1String("user_groups")        ? QStringLiteral("g")
           : tag == QLatin1String("email_results_to") ? QStringLiteral("e")
                                                      : QStringLiteral("c");
}

const QString addresses_tag = QStringLiteral("email_results_to");
// The lists whose pending edits are changes to the stored list.
const QStringList edited_lists = {QStringLiteral("user_groups"), QStringLiteral("linked_content"), addresses_tag};

// A privilege's tag is this prefix with the privilege's own name after it; the name is cut out
// again with mid() to ask whether it is offered and to find its row.
const QString privilege_prefix = QStringLiteral("edit_rs.");
}

namespace {
// The record with the entry of its id in the queue laid over it, tag by tag.
void lay_over(bw_string &record, const QList<s_change> &queue, const QString &bwid)
{
    for (const s_change &change : queue) {
        if (change.bwid != bwid)
            continue;
        // Tags named in change_list are the ones set, so a field without a pending change keeps
        // the value the record already had.
        for (const QString &tag : bw_change_queue::listed_tags(change.change_list, int(change.change_list.size())))
            record.set(tag, change.change_data.get_string(tag));
        // The first entry for the user is the one laid over; a second entry for the same id would
        // be passed over.
        break;
    }
}
}

// The ground that edits are measured from: the stored record with what save_answer holds for the
// user laid over it, but without the changes still in change_queue.
bw_string bw_page_users::user_base(const QString &bwid) const
{
    bw_string base = user_record(bwid);
    save_answer->lay_over(base, bwid);
    return base;
}

bw_string bw_page_users::user_in_view(const QString &bwid) const
{
    bw_string view = user_base(bwid);
    // The queue goes on last, so a pending value wins over both the record and what save_answer
    // laid on.
    lay_over(view, change_queue, bwid);
    return view;
}

// Redraws one user after a change to the queue or the record. The row is drawn whoever the user
// is, the panel just when it is showing that user.
void bw_page_users::show_user(const QString &bwid)
{
    if (bwid.isEmpty())
        return;
    const bw_string view = user_in_view(bwid);
    draw_row(bwid, view);
    if (bwid == shown_user.get_string(QStringLiteral("bwid"))) {
        // shown_user keeps the plain stored record, while the panel is drawn from the view with
        // pending changes; code that reads shown_user does not see those changes.
        shown_user = user_record(bwid);
        draw_panel(view);
    }
}

QString bw_page_users::list_key(const QString &bwid, const QString &tag)
{
    // The line break keeps the two parts from running together: user 42 and user_groups give
    // "42\nuser_groups", one key for each pair of user and list.
    return bwid + QLatin1Char('\n') + tag;
}

// Builds the list text anew from a stored list and an edit. As the edit holds differences and not
// a finished list, it can be applied again after the stored list has changed. Addresses and ids
// follow different rules.
QString bw_page_users::edited_list(const QString &stored, const QString &run_tag, const s_list_edit &edit)
{
    QString list;
    if (run_tag == QLatin1String("e")) {
        // An address typed over another takes its place, so it stays among
        // the rows shown; entries are texts, each counted as often as it stands.
        QStringList removed = edit.removed, added = edit.added;
        // With a, b, c stored, b removed and x, y added, a stays, x takes the place of b, c stays
        // and y is left for the end: a, x, c, y. removeOne uses up one removal for each match, so
        // a second b would stay.
        for (const QString &entry : bw_page_rules::run_ids(stored, run_tag)) {
            if (!removed.removeOne(entry))
                list += bw_string::element(run_tag, entry);
            else if (!added.isEmpty())
                list += bw_string::element(run_tag, added.takeFirst());
        }
        for (const QString &entry : std::as_const(added))
            list += bw_string::element(run_tag, entry);
        return list;
    }
    // Ids count as a set: contains() drops each copy of a removed id, and an added id already in
    // the list is not doubled. With 1, 2, 3 stored, 2 removed and 3, 4 added, the result is 1, 3,
    // 4.
    for (const QString &id : bw_page_rules::run_ids(stored, run_tag))
        if (!edit.removed.contains(id))
            list += bw_string::element(run_tag, id);
    for (const QString &id : edit.added)
        if (!bw_page_rules::holds_id(list, run_tag, id))
            list += bw_string::element(run_tag, id);
    return list;
}

// Ticks or unticks one id. The edit is kept in list_edits and the full list it leads to in
// change_queue; the two must stay in step, which is why the queue is asked both before and after.
void bw_page_users::list_edit(const QString &bwid, const QString &tag, const QString &id, bool on)
{
    // List values are built as element text, so an id holding an angle bracket is refused before
    // it can get into one.
    if (block_edits || bwid.isEmpty() || id.isEmpty() || bw_page_rules::holds_angle_bracket(id))
        return;
    const QString key = list_key(bwid, tag);
    QString queued;
    // A remembered edit counts only while the queue still holds a value for the field; without one
    // it is out of date and the edit starts empty.
    if (!bw_change_queue::queued_value(change_queue, bwid, tag, queued))
        list_edits.remove(key);
    s_list_edit edit = list_edits.value(key);
    const QString run_tag = run_tag_of(tag);
    const QString stored = user_base(bwid).get_string(tag);
    // Held is judged by the base, not by the view, so that an earlier pending tick is not mistaken
    // for a stored one.
    const bool held = bw_page_rules::holds_id(stored, run_tag, id);
    // Taking the id out of both sides first keeps it on one side at most and lets opposite clicks
    // cancel. With 1, 2 stored, unticking 2 gives removed 2; ticking it again leaves both sides
    // empty.
    edit.added.removeAll(id);
    edit.removed.removeAll(id);
    if (on && !held)
        edit.added << id;
    else if (!on && held)
        edit.removed << id;
    if (edit.added.isEmpty() && edit.removed.isEmpty()) {
        // Back to the stored list: no change.
        list_edits.remove(key);
        drop_queued(bwid, tag);
        show_user(bwid);
        return;
    }
    const QString value = edited_list(stored, run_tag, edit);
    add_change_to_queue(bwid, tag, value);
    // The queue is asked whether it now holds a value for the field; if it does not, the edit must
    // not stay behind as if it were pending.
    if (bw_change_queue::queued_value(change_queue, bwid, tag, queued))
        list_edits.insert(key, edit);
    else
        list_edits.remove(key);
    show_user(bwid);
}

QStringList bw_page_users::addresses_shown(const QString &list)
{
    // The cut comes before the sort: the rows are the first address_rows entries in list order,
    // sorted just for showing. With c, a, b and room for two, the rows are a, c and b stays
    // unseen.
    QStringList shown = bw_page_rules::run_ids(list, QStringLiteral("e")).mid(0, address_rows);
    shown.sort();
    return shown;
}

// Takes the address rows as they now stand and works out what was typed by comparing them with
// what they showed. Addresses beyond the rows are not in that comparison, so they are not taken
// for removed ones.
void bw_page_users::addresses_edit(const QString &bwid, const QStringList &rows)
{
    if (block_edits || bwid.isEmpty())
        return;
    const QString key = list_key(bwid, addresses_tag);
    QString queued;
    if (!bw_change_queue::queued_value(change_queue, bwid, addresses_tag, queued))
        list_edits.remove(key);
    s_list_edit edit = list_edits.value(key);
    // What the rows showed before this edit, against what they hold now.
    QStringList gone = addresses_shown(user_in_view(bwid).get_string(addresses_tag));
    QStringList came;
    // Each match uses up one shown address, so equal addresses are counted and order does not
    // matter. Rows that showed a, b and now hold a, x leave b in gone and x in came.
    for (const QString &row : rows)
        if (!gone.removeOne(row))
            came << row;
    // An address that was itself a pending addition is just taken back; otherwise it came from the
    // stored list and counts as removed. With x pending in place of b, typing y over x leaves b
    // removed and y added.
    for (const QString &entry : std::as_const(gone))
        if (!edit.added.removeOne(entry))
            edit.removed << entry;
    // An address typed in again after its removal cancels that removal instead of being added
    // beside it.
    for (const QString &entry : std::as_const(came))
        if (!edit.removed.removeOne(entry))
            edit.added << entry;
    const QString stored = user_base(bwid).get_string(addresses_tag);
    const QString value = edited_list(stored, QStringLiteral("e"), edit);
    // The finished text is compared, not the edit, so an edit that no longer makes a difference to
    // the stored list is dropped too.
    if (value == stored) {
        list_edits.remove(key);
        drop_queued(bwid, addresses_tag);
        show_user(bwid);
        return;
    }
    add_change_to_queue(bwid, addresses_tag, value);
    if (bw_change_queue::queued_value(change_queue, bwid, addresses_tag, queued))
        list_edits.insert(key, edit);
    else
        list_edits.remove(key);
    show_user(bwid);
}

// Puts a value that was sent back among the pending changes. base points to the value it was made
// against, or is null when that is not known. Unlike the edit methods, this one measures against
// the plain record, without what save_answer lays over it.
void bw_page_users::pend_again(const QString &bwid, const QString &tag, const QString &sent, const QString *base)
{
    const QString stored = user_record(bwid).get_string(tag);
    if (!edited_lists.contains(tag)) {
        bw_change_queue::add(change_queue, bwid, tag, sent);
        // The sent value is queued as it is; follow_pending is called when the stored value is no
        // longer the one the change was made against.
        if (base && *base != stored)
            follow_pending(bwid, tag, stored);
        return;
    }
    const QString key = list_key(bwid, tag);
    // Without a base there is no telling which entries the user changed, so the whole sent list is
    // queued with no edit beside it. settle_pending leaves such a list as it stands.
    if (!base) {
        list_edits.remove(key);
        bw_change_queue::add(change_queue, bwid, tag, sent);
        return;
    }
    // Entries counted as often as they stand, as an address list holds them.
    const QString run_tag = run_tag_of(tag);
    s_list_edit edit;
    // What is in sent but not in base was added, what is in base but not in sent was removed. With
    // base 1, 2 and sent 2, 3, that is 3 added and 1 removed; on groups now stored as 1, 2, 5 it
    // gives 2, 5, 3, so the 5 is kept.
    edit.added = bw_page_rules::run_ids(sent, run_tag);
    for (const QString &entry : bw_page_rules::run_ids(*base, run_tag))
        if (!edit.added.removeOne(entry))
            edit.removed << entry;
    const QString value = edited_list(stored, run_tag, edit);
    // The stored list already holds the outcome, so nothing is left to pend.
    if (value == stored) {
        list_edits.remove(key);
        drop_queued(bwid, tag);
        return;
    }
    bw_change_queue::add(change_queue, bwid, tag, value);
    list_edits.insert(key, edit);
}

QList<std::pair<QString, QString>> bw_page_users::group_rows(const QString &account_id) const
{
    // The letter in front keeps these rows apart from those of content_rows, which share the
    // cache.
    const QString key = QStringLiteral("g\n") + account_id;
    // A cached answer is given without reading the table, so it stays as it is until its entry is
    // taken out of list_rows_cache. That goes for an empty answer made while there was no table,
    // too.
    if (const auto cached = list_rows_cache.constFind(key); cached != list_rows_cache.cend())
        return cached.value();
    QList<std::pair<QString, QString>> rows;  // (id, name), by name as the tables order names
    if (usergroups_db) {
        for (qint64 row = 0; row < usergroups_db->max_records; ++row) {
            const bw_string record(usergroups_db->get_record_at(row));
            const QString bwid = record.get_string(QStringLiteral("bwid"));
            if (!bwid.isEmpty()
                && bw_page_rules::belongs_to_account(record.get_string(QStringLiteral("account_id")), account_id))
                rows.append({bwid, record.get_string(QStringLiteral("name"))});
        }
    }
    bw_page_rules::sort_by_name(rows);
    list_rows_cache.insert(key, rows);
    return rows;
}

QList<std::pair<QString, QString>> bw_page_users::content_rows(const QString &account_id, int type) const
{
    // Indexed by user type. Entry 0 has no field name and the array ends at the learning manager,
    // so the range test on type below must fit it.
    static const char *const access[] = {nullptr, "candidate_access.available", "tutor_access.available",
                                         "learning_manager_access.available"};
    // The type is part of the key because each type is offered different content. The account id
    // is joined on after arg(), so a percent sign in it is not taken for a place to fill.
    const QString key = QStringLiteral("c\n%1\n").arg(type) + account_id;
    if (const auto cached = list_rows_cache.constFind(key); cached != list_rows_cache.cend())
        return cached.value();
    QList<std::pair<QString, QString>> rows;  // (id, name), by name as the tables order names
    // A type outside the range gets an empty list, which makes settle_pending set aside all
    // content ticks of such a user.
    if (content_db && type >= ut_candidate && type <= ut_learning_manager) {
        for (qint64 row = 0; row < content_db->max_records; ++row) {
            const bw_string record(content_db->get_record_at(row));
            const QString bwid = record.get_string(QStringLiteral("bwid"));
            if (bwid.isEmpty()
                || !bw_page_rules::belongs_to_account(record.get_string(QStringLiteral("account_id")), account_id)
                || record.get_string(QLatin1String(access[type])) != QLatin1String("see_individual_membership"))
                continue;
            rows.append({bwid, record.get_string(QStringLiteral("name"))});
        }
    }
    bw_page_rules::sort_by_name(rows);
    list_rows_cache.insert(key, rows);
    return rows;
}

// Brings a user's pending changes into line with the record and offers as they are now: list edits
// are applied again to the current base, and ticks or privileges no longer offered are taken out.
// The ones taken out are returned, so that the caller can have them told.
QList<bw_page_users::s_set_aside> bw_page_users::settle_pending(const QString &bwid)
{
    QList<s_set_aside> gone;
    const s_change *entry = nullptr;
    for (const s_change &change : std::as_const(change_queue))
        if (change.bwid == bwid)
            entry = &change;
    // With nothing pending for the user, edits still remembered for the lists are out of date.
    if (!entry) {
        for (const QString &tag : edited_lists)
            list_edits.remove(list_key(bwid, tag));
        return gone;
    }
    // The tags are copied out here because entry points into change_queue, which is changed
    // further down; entry must not be used after that.
    const QStringList tags = bw_change_queue::listed_tags(entry->change_list, int(entry->change_list.size()));
    const bw_string stored = user_base(bwid);
    const bw_string view = user_in_view(bwid);
    // Account and type come from the view, so a pending move to another account or type already
    // decides what is offered.
    const QString account = view.get_string(QStringLiteral("account_id"));
    const int type = int(view.get_int(QStringLiteral("user_type"), 0));
    for (const QString &tag : edited_lists) {
        const QString key = list_key(bwid, tag);
        if (!tags.contains(tag)) {
            list_edits.remove(key);
            continue;
        }
        const auto found = list_edits.find(key);
        // A list queued without an edit, as pend_again does when it has no base, cannot be split
        // into ticks and is left alone.
        if (found == list_edits.end())
            continue;
        s_list_edit &edit = found.value();
        // A tick counts only for an id the list offers the user as shown now;
        // an address is offered to anyone.
        if (tag != addresses_tag) {
            QStringList offered;
            for (const auto &[id, name] :
                 tag == QLatin1String("user_groups") ? group_rows(account) : content_rows(account, type))
                offered << id;
            const QString why = tag == QLatin1String("user_groups") ? QStringLiteral("group_not_offered")
                                                                    : QStringLiteral("content_not_offered");
            bw_table *table = tag == QLatin1String("user_groups") ? usergroups_db : content_db;
            const bw_widget &box =
                tag == QLatin1String("user_groups") ? individual_user_groups_box : individual_linked_content_box;
            // Removals are tested like additions: an untick of an id not offered is dropped and
            // the id stays in the list. Walking backwards lets removeAt work without skipping
            // entries, and prepend restores the order within each side.
            for (QStringList *ids : {&edit.added, &edit.removed})
                for (qsizetype i = ids->size() - 1; i >= 0; --i)
                    if (!offered.contains(ids->at(i))) {
                        // One the station deleted is told as such, by the
                        // name the list showed it by before it is drawn again.
                        if (table && bw_string(table->get_record(ids->at(i))).is_empty())
                            gone.prepend({bwid, tag, ids->at(i), QStringLiteral("record_deleted"),
                                          box.row_name(ids->at(i))});
                        else
                            gone.prepend({bwid, tag, ids->at(i), why});
                        ids->removeAt(i);
                    }
        }
        const QString run_tag = run_tag_of(tag);
        const QString value = edited_list(stored.get_string(tag), run_tag, edit);
        // If group 7 is pending and the stored list has meanwhile become 1, 7, the rebuilt list is
        // 1, 7 again and the change is dropped. Otherwise the queue gets the list rebuilt on the
        // current base.
        if (value == stored.get_string(tag)) {
            list_edits.erase(found);
            drop_queued(bwid, tag);
        } else {
            bw_change_queue::add(change_queue, bwid, tag, value);
        }
    }
    // A privilege not offered to the user's type as shown is not given.
    for (const QString &tag : tags)
        if (tag.startsWith(privilege_prefix) && !privilege_offered(type, tag.mid(privilege_prefix.size()))) {
            // The loop runs over the copied tags, so dropping fields from the queue does not
            // disturb it.
            drop_queued(bwid, tag);
            gone << s_set_aside{bwid, tag, QString(), QStringLiteral("privilege_not_offered")};
        }
    return gone;
}

// Checks the queue against queue_refusal, adds the refused fields to the changes handed in,
// redraws the users concerned and tells everything in one message.
void bw_page_users::set_aside(QList<s_set_aside> set_aside_too)
{
    const QList<bw_page_rules::s_refused> refused =
        bw_page_rules::drop_refused(change_queue, [this](const QString &bwid, const QString &tag, const QString &value) {
            return queue_refusal(bwid, tag, value);
        });
    for (const bw_page_rules::s_refused &field : refused) {
        // A list's ticks are told one by one, each with the name it showed.
        const s_list_edit edit = list_edits.take(list_key(field.bwid, field.tag));
        const QStringList ids = field.tag == addresses_tag ? QStringList() : edit.added + edit.removed;
        // One line for the field as a whole: a plain field, an address list, or a list that was
        // queued without an edit.
        if (ids.isEmpty())
            set_aside_too << s_set_aside{field.bwid, field.tag, QString(), field.why};
        for (const QString &id : ids)
            set_aside_too << s_set_aside{field.bwid, field.tag, id, field.why};
    }
    QStringList drawn;
    // A user may have several changes in the list but is redrawn once.
    for (const s_set_aside &change : std::as_const(set_aside_too))
        if (!drawn.contains(change.bwid)) {
            drawn << change.bwid;
            show_user(change.bwid);
        }
    if (!set_aside_too.isEmpty())
        emit msg_display(set_aside_words(set_aside_too));
}

QString bw_page_users::field_caption(const QString &tag, const QString &id, const QString &shown_name) const
{
    const QString caption = individual_change_history.tag_names.value(tag);
    if (tag.startsWith(privilege_prefix)) {
        // A privilege is named by its row in the privileges box; without one, the general caption
        // for edit_rs is used, and failing that the tag itself.
        const QString name = individual_privileges_box.row_name(tag.mid(privilege_prefix.size()));
        return name.isEmpty() ? individual_change_history.tag_names.value(QStringLiteral("edit_rs"), tag) : name;
    }
    if (!id.isEmpty()) {
        bw_table *table = tag == QLatin1String("user_groups") ? usergroups_db : content_db;
        // The name is sought in the table first, then in the name handed in, which helps when the
        // record is deleted, and last the id stands for itself.
        QString name = table ? bw_string(table->get_record(id)).get_string(QStringLiteral("name")) : QString();
        if (name.isEmpty())
            name = shown_name;
        if (name.isEmpty())
            name = id;
        return (caption.isEmpty() ? tag : caption) + QStringLiteral(": ") + name;
    }
    return caption.isEmpty() ? tag : caption;
}

// Tells taken_usernames where to look for a name: the pending changes, the changes in save_answer,
// and the stored users through the function. It holds pointers to members and to this page, so it
// must not be kept longer than they live.
bw_taken_names::s_sources bw_page_users::username_sources() const
{
    return {QStringLiteral("username"),
            {&change_queue, &save_answer->sent},
            [this](const QString &name, const QString &except) {
                // The search goes on past the user named in except, so a user's own name is no
                // clash while the same name on another row still is.
                for (qsizetype at = user_list.find(bw_user_list::uf_username, name); at >= 0;
                     at = user_list.find(bw_user_list::uf_username, name, at + 1))
                    if (!user_list.is(at, bw_user_list::uf_bwid, except))
                        return true;
                return false;
            }};
}

// Returns the warning to show, or an empty string when the name is free for this user.
QString bw_page_users::username_taken(const QString &username, const QString &bwid) const
{
    QString renamed;
    const bw_taken_names::e_holder holder = taken_usernames.holder(username, bwid, username_sources(), &renamed);
    if (holder == bw_taken_names::th_free)
        return QString();
    if (holder == bw_taken_names::th_stored) {
        // The holder is searched for again to give the first and last name. If no such row turns
        // up, the general warning below is used.
        for (qsizetype at = user_list.find(bw_user_list::uf_username, username); at >= 0;
             at = user_list.find(bw_user_list::uf_username, username, at + 1))
            if (!user_list.is(at, bw_user_list::uf_bwid, bwid))
                return text("username_not_unique_warning") + QLatin1Char(' ')
                       + user_list.text(at, bw_user_list::uf_first_name) + QLatin1Char(' ')
                       + user_list.text(at, bw_user_list::uf_last_name);
    }
    return text("username_taken_warning") + QLatin1Char(' ')
           + bw_taken_names::words(spec, holder, renamed.isEmpty() ? QString() : shown_user_words(renamed));
}

QString bw_page_users::user_words(const QString &bwid) const
{
    const bw_string user = user_record(bwid);
    // A user without a record is named by the id, so a message can still say whom it concerns.
    if (user.is_empty())
        return bwid;
    return bw_page_text::person(user.get_string(QStringLiteral("first_name")),
                                user.get_string(QStringLiteral("last_name")),
                                user.get_string(QStringLiteral("username")));
}

QString bw_page_users::value_words(const QString &tag, const QString &value) const
{
    // The password is masked before anything else, so its value does not reach the words on any
    // path.
    if (tag == QLatin1String("password"))
        return QStringLiteral("****");
    bool ok = false;
    const int number = value.toInt(&ok);
    // The type is an index into the titles: "2" gives the title at position 2. Text that is no
    // number, or a number outside the list, is returned as it came.
    if (tag == QLatin1String("user_type"))
        return ok && number >= 0 && number < user_type_titles.size() ? user_type_titles.at(number) : value;
    if (tag == QLatin1String("account_id"))
        return account_names.value(value, value);
    // A menu's value by the words its entry shows.
    const std::pair<const char *, const bw_widget *> menus[] = {{"status", &individual_status},
                                                                {"gender", &individual_gender},
                                                                {"other_menu_1", &individual_other_menu_1},
                                                                {"other_menu_2", &individual_other_menu_2}};
    for (const auto &[menu_tag, row] : menus)
        if (tag == QLatin1String(menu_tag) && row->combo_box)
            if (const int entry = row->combo_box->findData(value); entry >= 0)
                return row->combo_box->itemText(entry);
    return value;
}

QString bw_page_users::set_aside_words(const QList<s_set_aside> &set_aside) const
{
    QStringList lines{text("pending_set_aside_warning")};
    for (const s_set_aside &change : set_aside) {
        const QString name = user_words(change.bwid);
        // The reason is used as part of a path into spec, so one with an angle bracket is not
        // looked up and its line gets no reason.
        QString why = bw_page_rules::holds_angle_bracket(change.why)
                          ? QString()
                          : spec.get_string(QStringLiteral("set_aside_reasons.") + change.why);
        // Reasons come from two places: those not found under set_aside_reasons are looked for
        // among the refusals.
        if (why.isEmpty() && !change.why.isEmpty() && !bw_page_rules::holds_angle_bracket(change.why))
            why = spec.get_string(bw_page_rules::refusals_element + QLatin1Char('.') + change.why);
        lines << bw_string::filled(text("pending_set_aside_line"), {{QStringLiteral("__user__"), name},
                                                                     {QStringLiteral("__field__"),
                                                                      field_caption(change.tag, change.id, change.name)},
                                                                     {QStringLiteral("__why__"), why}});
    }
    return lines.join(QLatin1Char('\n'));
}

// The accounts page's view of one account, its change queue and the rules
// of a save.
#include "bw4editor/pages/accounts/bw_page_accounts.h"

#include <QStringBuilder>

namespace k = bw_accounts_keys;

// An account the page lists, as the table holds it, the station's notices
// applied; a special one as the log-on read it. The rights gate reads its
// "special" (a special account takes no change, logo and icon included) and
// its id (nobody changes their own account's status).
bw_string bw_page_accounts::current_record(const QString &bwid) const
{
    const qsizetype at = account_list.index_of(bwid);
    if (at < 0)
        return bw_string();
    const bool special = account_list.numbers(at).special;
    bw_string record = special ? special_records.value(bwid)
                               : bw_string(accounts_table ? accounts_table->get_record(bwid) : QString());
    // Still listed, but deleted at the station since: there is none to change.
    if (!special && record.is_empty())
        return bw_string();
    record.set(k::bwid, bwid);
    if (special)
        record.set(k::special, QStringLiteral("1"));
    return record;
}

bw_string bw_page_accounts::gate_record(const QString &bwid, bool special)
{
    // One text, made at once: the gate asks it of every found row.
    return bw_string(QLatin1Char('<') % k::bwid % QLatin1Char('>') % bwid % QStringLiteral("</") % k::bwid
                     % QLatin1Char('>') % (special ? bw_string::element(k::special, QStringLiteral("1")) : QString()));
}

void bw_page_accounts::ic_expiry_slot(QDate selection)
{
    individual_text_change(k::expiry, selection.toString(k::date_digits));
}

void bw_page_accounts::expiry_edit_ended()
{
    refuse_expiry(bw_date_field_refused(individual_expiry.date_edit));
}

// The field has said under itself why it did not take the text.
bool bw_page_accounts::refuse_expiry(const QString &typed)
{
    if (typed.isEmpty())
        return false;
    draw_field(shown_id(), k::expiry);
    return true;
}

bool bw_page_accounts::check_for_save(bool ask)
{
    if (refuse_expiry(bw_date_field_end(individual_expiry.date_edit)))
        return false;
    return bw_page_frame::check_for_save(ask);
}

void bw_page_accounts::ic_max_users_slot(int value)
{
    individual_text_change(k::maximum_users, QString::number(value));
}

void bw_page_accounts::ic_max_logged_on_users_slot(int value)
{
    individual_text_change(k::maximum_logged_on_users, QString::number(value));
}

void bw_page_accounts::ic_max_results_slot(int value)
{
    individual_text_change(k::maximum_results, QString::number(value));
}

void bw_page_accounts::display_individual(QString bwid)
{
    begin_display();
    shown_account = int(account_list.index_of(bwid));
    shown_account_id.clear();
    if (shown_account < 0) {
        filling = false;
        return;
    }
    shown_account_id = bwid;
    apply_view_rights();
    tab_widget->setCurrentIndex(1);

    draw_record(bwid);
    hide_empty_numbers();
    filling = false;
}

// The rows open where the rights gate lets the account be changed. The right
// that keeps a user from accounts closes the view to a super user too, as it
// always has; the gate lets a super user save.
void bw_page_accounts::apply_view_rights()
{
    const bw_string record = current_record(shown_account_id);
    const bool disabled = !field_open(record, k::name)
                          || own_record.get_int(QStringLiteral("edit_rs.cannot_edit_accounts"), 0) == 1;
    for (bw_widget &row : individual_rows)
        row.disable(disabled);
    individual_save_button->setEnabled(!disabled);
    icon_button->setEnabled(!disabled);
    logo_button->setEnabled(!disabled);
    if (!field_open(record, k::status))
        individual_status.disable(true);
}

void bw_page_accounts::display_next_account(bool)
{
    step_view(1);
}

void bw_page_accounts::display_previous_account(bool)
{
    step_view(-1);
}

bool bw_page_accounts::name_stored(const QString &name, const QString &except_bwid)
{
    return account_list.another_holds(bw_account_list::af_name, name, bw_account_list::af_bwid, except_bwid);
}

bool bw_page_accounts::check_name(QString bwid, QString name, int row)
{
    QString refusal;
    if (name.length() <= 1) {
        // The refused name may be empty: the account is named by the name it keeps.
        const qsizetype at = account_list.index_of(bwid);
        const QString kept = at >= 0 ? account_list.text(at, bw_account_list::af_name) : bwid;
        refusal = text(QStringLiteral("name_length_warning")).replace(QStringLiteral("__name__"), kept);
    } else if (taken_names.taken(name, bwid, name_sources())) {
        // Account names are the station's to keep unique: one stored, a
        // rename waiting or on its way, or a creation on its way takes it.
        refusal = text(QStringLiteral("name_not_unique_warning"));
        if (const QString why = taken_words(name, bwid); !why.isEmpty())
            refusal += QLatin1Char(' ') + why;
    }
    if (refusal.isEmpty())
        return true;
    emit msg_display(refusal);
    // A name typed in a row goes back to the one the save would send: the
    // stored name, or the one still waiting over it.
    if (row >= 0)
        draw_field(bwid, k::name);
    return false;
}

void bw_page_accounts::commit_found_table()
{
    found_table->commit_editor();
    remove_all_cell_widgets();
}

// Names refused by the rules, and the tags whose value is the stored one (as
// the station holds it once the save on its way is answered), go.
void bw_page_accounts::prune_queue()
{
    QList<std::pair<QString, QString>> dropped;
    for (int i = change_queue.size() - 1; i >= 0; --i) {
        s_change &entry = change_queue[i];
        if (entry.change_list.contains(bw_string::element(QStringLiteral("tag"), k::name))
            && !check_name(entry.bwid, entry.change_data.get_string(k::name), -1)) {
            bw_change_queue::drop(entry, k::name);
            dropped.append({entry.bwid, k::name});
        }
        if (account_list.index_of(entry.bwid) >= 0) {
            const bw_string stored = current_record(entry.bwid);
            for (const QString &tag : bw_change_queue::listed_tags(entry.change_list, max_tags_read))
                if (entry.change_data.get_string(tag) == save_answer->awaited(entry.bwid, tag, stored.get_string(tag)))
                    bw_change_queue::drop(entry, tag);
        }
        if (entry.change_list.isEmpty())
            change_queue.removeAt(i);
    }
    // A name refused is no longer shown either.
    for (const auto &[bwid, tag] : std::as_const(dropped))
        draw_field(bwid, tag);
}

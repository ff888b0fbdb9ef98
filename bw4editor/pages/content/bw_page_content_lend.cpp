// Lending and borrowing: the lend switch of the shown record, the six borrow
// menus that list the lending records, and when those menus show.
#include "bw4editor/pages/content/bw_page_content.h"

namespace ck = bw_content_keys;

namespace {

// The borrow fields in the order a change of the lend switch writes them.
const char *const borrow_fields[6] = {"advanced_borrow",        "availability_borrow", "access_borrow",
                                      "options_and_buttons_borrow", "pass_categories_borrow", "pass_rules_borrow"};

// Asked of both sides of a loan: lender_of tests the borrower and the lender with it, and the
// borrow menus list and show by the same test. A kind added here is at once able to lend, to
// borrow and to be listed.
bool lending_kind(int c_type)
{
    return c_type == ck::exam || c_type == ck::survey || c_type == ck::lesson;
}

}  // namespace

// The order differs from borrow_fields, so the two must not be paired by index. Code that needs a
// menu's field takes it from the object name of its combo box.
std::array<bw_widget *, 6> bw_page_content::borrow_rows()
{
    return {&individual_availability_borrow,    &individual_access_borrow,     &individual_pass_categories_borrow,
            &individual_advanced_borrow,        &individual_pass_rules_borrow, &individual_options_and_buttons_borrow};
}

// Returns the lender's index in content_list, or -1 when the borrowing does not hold. The flag
// alone proves nothing: the borrower must be of a lending kind and not lend itself, and the record
// it names must be found, be of a lending kind and have lend_settings at 1.
int bw_page_content::lender_of(const bw_string &record, const QString &borrow_tag) const
{
    // Most records borrow nothing: the flag is read first.
    const QString lender_id = record.get_string(borrow_tag);
    if (lender_id.length() < ck::borrowed_length)
        return -1;
    // A lender borrows nothing; only the kinds with screens lend and borrow.
    if (!lending_kind(int(record.get_int(ck::c_type, 0))) || record.get_int(ck::lend_settings, 0) == 1)
        return -1;
    // The id may name a record that the list does not hold; the borrower then counts as having its
    // own settings.
    const int lender = find_record(lender_id);
    if (lender < 0)
        return -1;
    // A flag can outlast the loan: if the named record has stopped lending, the answer is -1
    // although the id still stands in the borrower.
    const bw_content_list::s_numbers &from = content_list.numbers(lender);
    return lending_kind(from.c_type) && from.lend_settings == 1 ? lender : -1;
}

// Works on its own copy of the record and returns it with each borrowed block replaced by the
// lender's. Groups are judged one by one, so a record may take one group from one lender and keep
// its own settings for the next.
bw_string bw_page_content::lent_settings(bw_string record) const
{
    for (const bw_page_rules::s_borrow_group &group : bw_page_rules::borrow_groups()) {
        const int lender = lender_of(record, QLatin1String(group.borrow_tag));
        if (lender < 0)
            continue;
        // One step is enough: the lender's record is read as it is, with no lender looked up for
        // it, because lender_of refuses a borrower that itself lends.
        const bw_string from = current_record(content_list.bwid(lender));
        for (const char *block : group.copied)
            record.set(QLatin1String(block), from.get_string(QLatin1String(block)));
    }
    return record;
}

// Tells which tags of the shown record follow a change of the given tag in the lender. With a
// group that copies block "a", a change of "a.b" gives "a.b", while a change of lend_settings or
// c_type gives "a" itself, and so on for each block of the groups borrowed from that lender.
QStringList bw_page_content::lent_tags(const QString &lender, const QString &tag) const
{
    QStringList tags;
    if (shown_record < 0 || shown_record >= content_list.size() || lender.isEmpty())
        return tags;
    const QString shown = content_list.bwid(shown_record);
    if (shown == lender)
        return tags;
    // Whether it lends at all, and what it is, decide every block it lends.
    const bool whole = tag == ck::lend_settings || tag == ck::c_type;
    // The part before the first dot names the block: "a.b.c" gives "a", and a tag without a dot is
    // its own block.
    const QString block = tag.section(QLatin1Char('.'), 0, 0);
    const bw_string stored = current_record(shown);
    for (const bw_page_rules::s_borrow_group &group : bw_page_rules::borrow_groups()) {
        // The borrow flag as the user sees it.
        const QString flag = QLatin1String(group.borrow_tag);
        QString borrowed = stored.get_string(flag);
        bw_change_queue::queued_value(change_queue, shown, flag, borrowed);
        if (borrowed != lender)
            continue;
        for (const char *copied : group.copied)
            if (whole)
                tags << QLatin1String(copied);
            else if (block == QLatin1String(copied))
                tags << tag;
    }
    return tags;
}

// Takes out queued changes to settings that a record now borrows, since the lender's blocks stand
// in their place. An empty id means the whole queue, otherwise only that record's changes are
// looked at. One message at the end names what was dropped, and none is sent if nothing was.
void bw_page_content::drop_borrowed_changes(const QString &only)
{
    QStringList captions;
    QString lender_name;
    // Walked from the end, so that an entry leaving the queue moves only those already visited.
    // The upper bound is tested again at each step because the queue may shrink inside the loop.
    for (int i = int(change_queue.size()) - 1; i >= 0 && i < change_queue.size(); --i) {
        const QString bwid = change_queue.at(i).bwid;
        if (!only.isEmpty() && bwid != only)
            continue;
        const int index = find_record(bwid);
        if (index < 0)
            continue;
        // The edited record, not the stored one, decides: a borrow menu just changed and not yet
        // saved already counts.
        const bw_string edited = record_as_edited(index);
        // The tags are copied out before any change is taken, because the queue entry they come
        // from may be altered or gone after the first take_out_change.
        const QStringList tags = bw_change_queue::listed_tags(change_queue.at(i).change_list,
                                                              int(change_queue.at(i).change_list.size()));
        for (const bw_page_rules::s_borrow_group &group : bw_page_rules::borrow_groups()) {
            const int lender = lender_of(edited, QLatin1String(group.borrow_tag));
            if (lender < 0)
                continue;
            for (const QString &tag : tags) {
                const QString block = tag.section(QLatin1Char('.'), 0, 0);
                bool borrowed = false;
                for (const char *copied : group.copied)
                    borrowed = borrowed || block == QLatin1String(copied);
                if (!borrowed)
                    continue;
                take_out_change(bwid, tag);
                if (index == shown_record)
                    refresh_view_row(tag);
                // Named by the caption of its borrow menu.
                QString caption = QLatin1String(group.borrow_tag);
                // The borrow tag stands in as the name if no menu matches. A caption such as
                // "Access: " is trimmed and loses its colon, giving "Access"; groups with the same
                // caption are listed once.
                for (bw_widget *menu : borrow_rows())
                    if (menu->combo_box && menu->combo_box->objectName() == caption && menu->caption)
                        caption = menu->caption->text().trimmed().remove(QLatin1Char(':'));
                if (!captions.contains(caption))
                    captions << caption;
                lender_name = content_list.name(lender);
            }
        }
    }
    if (captions.isEmpty())
        return;
    emit msg_display(spec.get_string(QStringLiteral("borrowed_changes_dropped_message"))
                         .replace(QStringLiteral("__settings__"), captions.join(QStringLiteral(", ")))
                         .replace(QStringLiteral("__lender__"), lender_name));
}

// Refills the six menus from the list and then selects the shown record's values again, as
// clearing loses the selection. If one combo box is missing, none is touched.
void bw_page_content::populate_borrow_menus()
{
    const std::array<bw_widget *, 6> menus = borrow_rows();
    for (bw_widget *menu : menus)
        if (!menu->combo_box)
            return;
    // Emptying and refilling moves the menus' choices: none of it is an edit.
    const bool was_filling = filling_widgets;
    filling_widgets = true;
    for (bw_widget *menu : menus) {
        menu->combo_box->clear();
        // The first entry means the record's own settings. Its data is "0", the same value the
        // lend switch writes to end a borrowing.
        menu->combo_box->addItem(spec.get_string(QStringLiteral("borrow_normal_label")), QStringLiteral("0"));
    }
    for (int i = 0; i < content_list.size(); ++i) {
        const bw_content_list::s_numbers &record = content_list.numbers(i);
        if (!lending_kind(record.c_type) || record.lend_settings == 0)
            continue;
        const QString name = content_list.name(i), bwid = content_list.bwid(i);
        // The shown record is not left out when it lends, but borrow_options_hide_show hides the
        // menus for a lender.
        for (bw_widget *menu : menus)
            menu->combo_box->addItem(name, bwid);
    }
    if (shown_record >= 0 && shown_record < content_list.size()) {
        const bw_string record = current_record(content_list.bwid(shown_record));
        for (bw_widget *menu : menus) {
            const QString tag = menu->combo_box->objectName();
            const QString value = record.get_string(tag);
            // A record without the field selects the "0" entry, so an absent field and a stored
            // "0" look alike.
            menu->set(tag, value.isEmpty() ? QStringLiteral("0") : value);
        }
    }
    // Put back rather than set to false: a caller may be in the middle of its own filling.
    filling_widgets = was_filling;
}

// The menus show only for a lending kind at display level 4 or more, and only while the record
// does not lend. An exam at level 4 with lend_settings 0 shows them; at level 3, or with
// lend_settings 1, they are hidden.
void bw_page_content::borrow_options_hide_show()
{
    if (shown_record < 0 || shown_record >= content_list.size())
        return;
    const bw_content_list::s_numbers &shown = content_list.numbers(shown_record);
    bool hidden = true;
    if (lending_kind(shown.c_type) && individual_display_level >= 4)
        hidden = shown.lend_settings == 1;
    for (bw_widget *menu : borrow_rows())
        menu->hide(hidden);
}

void bw_page_content::enable_lend_rows(bool locked)
{
    individual_lend_settings.disable(locked);
    for (bw_widget *row : borrow_rows())
        row->disable(locked);
}

// Ticking makes the record a lender and ends its own borrowing; unticking releases those who
// borrow from it. While widgets are being filled the switch moves without a user's edit, so
// nothing is queued.
void bw_page_content::ic_lend_settings_slot(int value)
{
    if (filling_widgets || shown_record < 0 || shown_record >= content_list.size())
        return;
    const QString bwid = content_list.bwid(shown_record);
    if (value == Qt::Checked) {
        // A lender borrows nothing.
        const bw_string stored = current_record(bwid);
        individual_text_change(ck::lend_settings, QStringLiteral("1"));
        for (const char *field : borrow_fields) {
            // No field is "0" too: nothing to write, only a pending pick to take back.
            if (stored.get_string(QLatin1String(field)).isEmpty())
                withdraw_change(bwid, QLatin1String(field));
            else
                individual_text_change(QLatin1String(field), QStringLiteral("0"));
        }
        // Lending again before a save: the borrowers an untick released go
        // on borrowing, so their releases leave the queue.
        for (const s_change &waiting : QList<s_change>(change_queue)) {
            // The loop runs over a copy of the queue, because withdraw_change may alter the real
            // one on the way.
            const QString borrower_id = waiting.bwid;
            if (borrower_id == bwid || find_record(borrower_id) < 0)
                continue;
            // The record still names this lender while the release waits in the queue, which is
            // how a released borrower is recognised.
            const bw_string borrower = current_record(borrower_id);
            for (const char *field : borrow_fields) {
                const QString tag = QLatin1String(field);
                if (borrower.get_string(tag) != bwid)
                    continue;
                for (const s_change &entry : std::as_const(change_queue))
                    if (entry.bwid == borrower_id
                        && entry.change_list.contains(bw_string::element(QStringLiteral("tag"), tag))
                        && entry.change_data.get_string(tag) == QLatin1String("0")) {
                        // Leaving the inner loop at once matters: the entry it refers to may no
                        // longer exist after the withdrawal.
                        withdraw_change(borrower_id, tag);
                        break;
                    }
            }
        }
        return;
    }
    individual_text_change(ck::lend_settings, QStringLiteral("0"));
    // Whoever borrows from this record keeps its own settings from now on:
    // the page keeps no borrow fields, the records are read for them.
    for (qsizetype i = 0; i < content_list.size(); ++i) {
        // The whole list is searched, since a borrower need not be the shown record. Each release
        // is queued as "0" under the borrower's own id, and ticking again before a save withdraws
        // it.
        const QString borrower_id = content_list.bwid(i);
        const bw_string borrower = current_record(borrower_id);
        for (const char *field : borrow_fields)
            if (borrower.get_string(QLatin1String(field)) == bwid)
                add_change_to_queue(borrower_id, QLatin1String(field), QStringLiteral("0"));
    }
}

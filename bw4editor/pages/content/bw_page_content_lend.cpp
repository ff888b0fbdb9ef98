// Lending and borrowing: the lend switch of the shown record, the six borrow
// menus that list the lending records, and when those menus show.
#include "bw4editor/pages/content/bw_page_content.h"

namespace ck = bw_content_keys;

namespace {

// The borrow fields in the order a change of the lend switch writes them.
const char *const borrow_fields[6] = {"advanced_borrow",        "availability_borrow", "access_borrow",
                                      "options_and_buttons_borrow", "pass_categories_borrow", "pass_rules_borrow"};

bool lending_kind(int c_type)
{
    return c_type == ck::exam || c_type == ck::survey || c_type == ck::lesson;
}

}  // namespace

std::array<bw_widget *, 6> bw_page_content::borrow_rows()
{
    return {&individual_availability_borrow,    &individual_access_borrow,     &individual_pass_categories_borrow,
            &individual_advanced_borrow,        &individual_pass_rules_borrow, &individual_options_and_buttons_borrow};
}

void bw_page_content::populate_borrow_menus()
{
    populate_borrow_menus(bw_page_rules::lend_values(content_records));
}

void bw_page_content::populate_borrow_menus(const std::vector<long long> &lend_values)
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
        menu->combo_box->addItem(spec.get_string(QStringLiteral("borrow_normal_label")), QStringLiteral("0"));
    }
    for (int i = 0; i < content_records.size(); ++i) {
        const s_content_record_details &record = content_records.at(i);
        if (!lending_kind(record.c_type) || lend_values.at(size_t(i)) == 0)
            continue;
        for (bw_widget *menu : menus)
            menu->combo_box->addItem(record.name, record.bwid);
    }
    if (shown_record >= 0 && shown_record < content_records.size()) {
        const bw_string &record = content_records.at(shown_record).record;
        for (bw_widget *menu : menus) {
            const QString tag = menu->combo_box->objectName();
            const QString value = record.get_string(tag);
            menu->set(tag, value.isEmpty() ? QStringLiteral("0") : value);
        }
    }
    filling_widgets = was_filling;
}

void bw_page_content::borrow_options_hide_show()
{
    if (shown_record < 0 || shown_record >= content_records.size())
        return;
    const s_content_record_details &shown = content_records.at(shown_record);
    bool hidden = true;
    if (lending_kind(shown.c_type) && individual_display_level >= 4)
        hidden = shown.record.get_int(ck::lend_settings, 0) == 1;
    for (bw_widget *menu : borrow_rows())
        menu->hide(hidden);
}

void bw_page_content::enable_lend_rows(const s_content_record_details &, bool locked)
{
    individual_lend_settings.disable(locked);
    for (bw_widget *row : borrow_rows())
        row->disable(locked);
}

void bw_page_content::ic_lend_settings_slot(int value)
{
    if (filling_widgets || shown_record < 0 || shown_record >= content_records.size())
        return;
    const QString bwid = content_records.at(shown_record).bwid;
    if (value == Qt::Checked) {
        // A lender borrows nothing.
        const bw_string &stored = content_records.at(shown_record).record;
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
        for (const s_content_record_details &record : std::as_const(content_records)) {
            if (record.bwid == bwid)
                continue;
            for (const char *field : borrow_fields) {
                const QString tag = QLatin1String(field);
                if (record.record.get_string(tag) != bwid)
                    continue;
                for (const s_change &entry : std::as_const(change_queue))
                    if (entry.bwid == record.bwid && entry.change_list.contains(bw_string::element(QStringLiteral("tag"), tag))
                        && entry.change_data.get_string(tag) == QLatin1String("0")) {
                        withdraw_change(record.bwid, tag);
                        break;
                    }
            }
        }
        return;
    }
    individual_text_change(ck::lend_settings, QStringLiteral("0"));
    // Whoever borrows from this record keeps its own settings from now on.
    for (const s_content_record_details &record : std::as_const(content_records)) {
        for (const char *field : borrow_fields)
            if (record.record.get_string(QLatin1String(field)) == bwid)
                add_change_to_queue(record.bwid, QLatin1String(field), QStringLiteral("0"));
    }
}

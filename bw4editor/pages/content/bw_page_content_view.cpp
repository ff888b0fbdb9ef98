// The shown record: choosing it, filling the view and access tabs and the
// screens tab from it, and the field editors that queue its changes.
#include "bw4editor/pages/content/bw_page_content.h"

#include <QTextCursor>

#include "bw4editor/widgets/bw_refusal.h"

namespace k = bw_content_page_keys;
namespace ck = bw_content_keys;

namespace {

constexpr int description_most = 1000;

// The data of a list entry as a small whole number's text; empty when it is none.
QString entry_number(QComboBox *combo, int index)
{
    if (!combo || index < 0 || index >= combo->count())
        return QString();
    const QVariant data = combo->itemData(index);
    if (!data.isValid())
        return QString();
    const QString text = data.toString();
    bool ok = false;
    text.toShort(&ok, 10);
    return ok ? text : QString();
}

bool screens_kind(int c_type)
{
    return c_type == ck::exam || c_type == ck::survey || c_type == ck::lesson;
}

}  // namespace

int bw_page_content::find_record(const QString &bwid) const
{
    return bwid.isEmpty() ? -1 : int(content_list.index_of(bwid));
}

// Whether the rights gate keeps the record's fields closed to this user (up
// to the learning manager, a user edits only content of his own account alone).
bool bw_page_content::record_locked(int index) const
{
    return record_locked(index, locked_question());
}

bw_page_rules::content_question bw_page_content::locked_question() const
{
    return bw_page_rules::content_question(asker(), bw_page_rules::ga_field, ck::name);
}

bool bw_page_content::record_locked(int index, const bw_page_rules::content_question &locked) const
{
    return read_only
           || !locked.refusal(content_list.bytes(index, bw_content_list::cf_bwid), content_list.numbers(index).c_type,
                              content_list.bytes(index, bw_content_list::cf_account_id))
                   .isEmpty();
}

void bw_page_content::view_button_slot(QString id)
{
    // A refused text stays to be mended, with the record it was typed into.
    if (bw_refusal::withhold(this))
        return;
    // An editor still open in a cell commits into the queue during the save,
    // so the page takes edits until it has saved.
    check_for_save(true);
    filling_widgets = true;
    for (bw_widget &row : individual_rows)
        row.clear();
    QString bwid = id;
    if (!found_bwids.isEmpty()) {
        bool ok = false;
        const int position = id.toInt(&ok, 10);
        if (!ok || position < 0 || position >= found_bwids.size())
            return;
        found_position = position;
        bwid = found_bwids.at(position);
    }
    display_individual_content(bwid);
    if (shown_record < 0)
        return;
    if (screens_kind(content_list.numbers(shown_record).c_type) && last_content_tab > 0
        && last_content_tab < content_tabs->count() && content_tabs->isTabEnabled(last_content_tab))
        content_tabs->setCurrentIndex(last_content_tab);
    else
        content_tabs->setCurrentIndex(k::view_tab_index);
}

void bw_page_content::step_shown(int direction)
{
    if (!found_bwids.isEmpty()) {
        int position = found_position + direction;
        if (position >= found_bwids.size())
            position = 0;
        if (position < 0)
            position = int(found_bwids.size()) - 1;
        found_position = position;
        display_individual_content(found_bwids.at(position));
        return;
    }
    const int rows = found_content_model->rowCount();
    if (rows < 2 || shown_record < 0 || shown_record >= content_list.size())
        return;
    const QString shown = content_list.bwid(shown_record);
    int row = -1;
    for (int r = 0; r < rows; ++r) {
        if (found_content_model->shows(r, shown)) {
            row = r;
            break;
        }
    }
    if (row < 0)
        return;
    row = (row + direction + rows) % rows;
    display_individual_content(found_content_model->text(row, 0));
}

void bw_page_content::display_previous_content(bool)
{
    step_shown(-1);
}

void bw_page_content::display_next_content(bool)
{
    step_shown(1);
}

void bw_page_content::display_individual_content(QString bwid)
{
    if (!redisplaying) {
        if (bw_refusal::withhold(this))
            return;
        check_for_save(true);
    }
    filling_widgets = true;
    for (QPushButton *button : {previous_button, next_button, access_previous_button, access_next_button})
        button->setEnabled(true);
    // The record shown again after a change of the station's keeps its
    // history and user groups in sight: the user may be reading them.
    const bool same_record = redisplaying && shown_record >= 0 && shown_record < content_list.size()
                             && content_list.bwid(shown_record) == bwid;
    if (!same_record)
        hide_history_and_user_groups();
    shown_record = find_record(bwid);
    if (shown_record < 0)
        return;
    if (same_record && linked_user_groups_list && linked_user_groups_list->isVisible())
        fill_linked_user_groups();
    const s_content_record_details shown = content_list.at(shown_record);
    // Every field, tick and list is drawn from the record as the user sees
    // it: as stored, the user's waiting edits over it, the borrowed settings
    // from their lender.
    const bw_string record = shown_as_edited();
    const bool locked = record_locked(shown_record);

    for (bw_widget &row : individual_rows)
        row.disable(locked);
    const auto borrowed = [&record](const char *tag) {
        return record.get_string(QLatin1String(tag)).length() >= ck::borrowed_length;
    };
    if (borrowed("availability_borrow"))
        for (bw_widget &row : availability_borrow_rows)
            row.disable(true);
    if (borrowed("pass_categories_borrow"))
        for (bw_widget &row : pass_categories_borrow_rows)
            row.disable(true);
    if (borrowed("advanced_borrow"))
        for (bw_widget &row : advanced_borrow_rows)
            row.disable(true);
    for (QPushButton *button : {individual_save_button, access_save_button})
        button->setEnabled(!locked);
    if (editor) {
        // The screens of content that may not be changed are read-only in every control.
        const QString why = bw_page_rules::gate_refusal(asker(), bw_page_rules::ga_change, bw_page_rules::gd_content,
                                                        record, bw_edit_keys::screen_list);
        editor->set_may_change(shown.bwid, !locked && why.isEmpty(), bw_page_rules::refusal_words(spec, why),
                               record.text);
        if (editor->save_button)
            editor->save_button->setEnabled(!locked);
    }
    individual_access_tabs.disable(false);

    const bool course_or_message = shown.c_type == ck::course || shown.c_type == ck::message;
    content_tabs->setTabEnabled(k::view_tab_index, true);
    content_tabs->setTabEnabled(k::access_tab_index, true);
    content_tabs->setTabEnabled(k::screens_tab_index, sync_edit_data_flag && !course_or_message);
    content_tabs->setTabEnabled(k::results_tab_index, !course_or_message);
    if (course_or_message)
        last_content_tab = k::view_tab_index;
    if (!content_tabs->isTabEnabled(k::screens_tab_index) && last_content_tab == k::screens_tab_index)
        last_content_tab = k::view_tab_index;
    if (user_type <= ut_learning_manager)
        individual_accounts_box.disable(true);

    set_titles(shown.name);
    if (editor && editor->tree)
        editor->tree->set_heading(shown.name);

    const auto value_or = [&record](const char *tag, const char *otherwise) {
        const QString value = record.get_string(QLatin1String(tag));
        return value.isEmpty() ? QString::fromLatin1(otherwise) : value;
    };
    individual_name.set(ck::name, record.get_string(ck::name));
    if (individual_description.text_edit)
        individual_description.text_edit->setPlainText(record.get_string(ck::description));
    individual_status.set(ck::status, record.get_string(ck::status));
    individual_type.set(ck::c_type, record.get_string(ck::c_type));
    if (user_type != ut_super_user && course_or_message && individual_type.combo_box)
        individual_type.combo_box->setEnabled(false);
    individual_accounts_box.set(ck::account_id, record.get_string(ck::account_id), ck::account_run);
    individual_sort_order.set(QStringLiteral("sort_order"), value_or("sort_order", "50"));
    individual_proxy.set(QStringLiteral("proxy"), record.get_string(QStringLiteral("proxy")));
    individual_valid_for_type.set(QStringLiteral("valid_for_type"), value_or("valid_for_type", "0"));
    individual_valid_for.set(QStringLiteral("valid_for"), value_or("valid_for", "0"));
    individual_valid_until.set(QStringLiteral("valid_until"), value_or("valid_until", "20200101"));
    individual_valid_from.set(QStringLiteral("valid_from"), value_or("valid_from", "20000101"));
    // Another record's levels hold no refused text, and no cell the user
    // chose on the record shown before.
    bw_refusal::clear(individual_pass_category.pass_category_table);
    individual_pass_category.set(QStringLiteral("pass_category"), record.get_string(QStringLiteral("pass_category")));
    if (QTableWidget *levels = individual_pass_category.pass_category_table; levels && !same_record) {
        levels->clearSelection();
        levels->setCurrentItem(nullptr);
    }
    individual_course_content_box.set(ck::linked_content, record.get_string(ck::linked_content), ck::content_run);
    individual_lend_settings.set(ck::lend_settings, record.get_string(ck::lend_settings));
    for (bw_widget *borrow : borrow_rows()) {
        const QString tag = borrow->combo_box ? borrow->combo_box->objectName() : QString();
        if (!tag.isEmpty())
            borrow->set(tag, record.get_string(tag).isEmpty() ? QStringLiteral("0") : record.get_string(tag));
    }
    for (int day = 0; day < 7; ++day) {
        const QString key = QStringLiteral("availability.") + QLatin1String(day_names[day]);
        individual_available_day[day].set(key, record.get_string(key));
        individual_available_start[day].set(key + QStringLiteral("_start"),
                                            record.get_string(key + QStringLiteral("_start")));
        individual_available_end[day].set(key + QStringLiteral("_end"), record.get_string(key + QStringLiteral("_end")));
    }
    display_access_settings(record, locked);
    // The external links, lending, borrowing and the day times are shown and
    // changed by editors of their own; until a record's fields can be written
    // back, their rows stay still rather than take changes that would not be kept.
    for (int role = 0; role < 3; ++role)
        for (bw_widget *row : {&individual_ca_external_access[role], &individual_ca_external_result[role],
                               &individual_ca_external_amend[role]})
            row->disable(true);
    individual_lend_settings.disable(true);
    for (bw_widget *row : borrow_rows())
        row->disable(true);
    for (int day = 0; day < 7; ++day) {
        individual_available_start[day].disable(true);
        individual_available_end[day].disable(true);
    }
    // Lending, the day times and the external links have their editors.
    enable_lend_rows(locked);
    enable_time_edits(record, locked);
    display_external_links(record, locked);

    if (editor && !redisplaying) {
        if (screens_kind(shown.c_type)) {
            // The editor keeps its own changes: it is given the record as
            // stored, with the settings it borrows.
            if (sync_edit_data_flag)
                editor->display_versions_and_questions(lent_settings(current_record(shown.bwid)).text);
        } else {
            editor->clear(false);
        }
    }

    // Without a station the settings that only a station acts on stay still.
    if ((locked || !editor_live_flag) && individual_description.is_enabled()) {
        for (bw_widget &row : lockable_rows)
            row.disable(true);
    }
    individual_history_button->setEnabled(!(locked || !editor_live_flag));
    if (QTabWidget *roles = individual_access_tabs.tab_widget) {
        const bool station_lock = locked || !editor_live_flag;
        for (int tab = 1; tab < roles->count(); ++tab)
            roles->setTabEnabled(tab, !station_lock);
        if (station_lock)
            roles->setCurrentIndex(0);
    }
    content_tabs->setTabEnabled(k::results_tab_index,
                                content_tabs->isTabEnabled(k::results_tab_index) && !(locked || !editor_live_flag));

    individual_hide_show();
    individual_access_hide_show();
    draw_conflicts();
    filling_widgets = false;
    // Another record starts the results tab afresh; the same one shown again
    // after a data change keeps the report in view.
    if (!redisplaying)
        reset_results_view();
}

// ---- Field editors ----

void bw_page_content::ic_name_slot(QString text)
{
    if (filling_widgets)
        return;
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    // Neither a refused text nor the shorter one it was typed from stays queued.
    if (refuse_markup(text, QStringLiteral("individual_name.label"), individual_name.line_edit)) {
        if (shown_record >= 0 && shown_record < content_list.size())
            withdraw_change(content_list.bwid(shown_record), ck::name);
        return;
    }
    individual_text_change(ck::name, text);
}

void bw_page_content::ic_description_slot()
{
    QTextEdit *edit = individual_description.text_edit;
    if (filling_widgets || !edit)
        return;
    QString text = edit->toPlainText();
    if (text.size() > description_most) {
        text = text.left(description_most);
        filling_widgets = true;
        edit->setPlainText(text);
        edit->moveCursor(QTextCursor::End);
        filling_widgets = false;
    }
    if (refuse_markup(text, QStringLiteral("individual_description.label"), edit)) {
        if (shown_record >= 0 && shown_record < content_list.size())
            withdraw_change(content_list.bwid(shown_record), ck::description);
        return;
    }
    individual_text_change(ck::description, text);
}

void bw_page_content::ic_status_slot(int value)
{
    const QString text = entry_number(individual_status.combo_box, value);
    if (text.isEmpty() || filling_widgets || shown_record < 0 || shown_record >= content_list.size())
        return;
    // One rule with the found table's: active, or active but closed, needs
    // a published version.
    if (needs_publishing(shown_record, text.toInt())) {
        emit msg_display(publishing_refusal(shown_record));
        filling_widgets = true;
        individual_status.set(ck::status, shown_as_edited().get_string(ck::status));
        filling_widgets = false;
        return;
    }
    individual_text_change(ck::status, text);
}

void bw_page_content::ic_type_slot(int value)
{
    const QString text = entry_number(individual_type.combo_box, value);
    if (!text.isEmpty())
        individual_text_change(ck::c_type, text);
}

void bw_page_content::ic_resume_slot(int value)
{
    individual_text_change(QStringLiteral("resume"), QString::number(value));
}

void bw_page_content::ic_sort_order_slot(int value)
{
    individual_text_change(QStringLiteral("sort_order"), QString::number(value));
}

void bw_page_content::ic_proxy_slot(int value)
{
    individual_text_change(QStringLiteral("proxy"), value == 2 ? QStringLiteral("1") : QString::number(value));
}

void bw_page_content::ic_valid_for_type_slot(int value)
{
    const QString text = entry_number(individual_valid_for_type.combo_box, value);
    if (text.isEmpty() || shown_record < 0 || shown_record >= content_list.size())
        return;
    const int c_type = content_list.numbers(shown_record).c_type;
    int type = text.toInt();
    if (c_type == ck::course || c_type == ck::message)
        type = -2;
    bw_widget *period[6] = {&individual_valid_for,    &individual_valid_from,    &individual_valid_until,
                            &valid_for_default_label, &valid_from_default_label, &valid_until_default_label};
    for (bw_widget *row : period)
        row->hide_and_disable();
    if (individual_display_level < spec.get_int(QStringLiteral("individual_valid_for_type.display_level"), 0))
        return;
    const bool borrowed =
        current_record(content_list.bwid(shown_record)).get_string(QStringLiteral("advanced_borrow")).length()
        >= ck::borrowed_length;
    QList<bw_widget *> shown_rows;
    switch (type) {
    case 1: shown_rows = {period[0]}; break;
    case 2: shown_rows = {period[1], period[2]}; break;
    case 3: shown_rows = {period[3]}; break;
    case 4: shown_rows = {period[4], period[5]}; break;
    default: break;
    }
    for (bw_widget *row : shown_rows) {
        if (borrowed)
            row->hide(false);
        else
            row->show_and_enable();
    }
    individual_text_change(QStringLiteral("valid_for_type"), text);
}

void bw_page_content::ic_valid_for_slot(int value)
{
    individual_text_change(QStringLiteral("valid_for"), QString::number(value));
}

void bw_page_content::ic_valid_from_slot(QDate selection)
{
    individual_text_change(QStringLiteral("valid_from"), selection.toString(QStringLiteral("yyyyMMdd")));
}

void bw_page_content::ic_valid_until_slot(QDate selection)
{
    individual_text_change(QStringLiteral("valid_until"), selection.toString(QStringLiteral("yyyyMMdd")));
}

void bw_page_content::ic_available_value_slot(int value)
{
    if (filling_widgets)
        return;
    const QString tag = sender_name(QStringLiteral("availability."));
    if (tag.isEmpty())
        return;
    individual_text_change(tag, QString::number(value));
    hide_show_time_edits();
}

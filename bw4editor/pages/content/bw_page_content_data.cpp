// Station data: the data changes of the local tables brought into the
// cached records, the table, the pick lists and the embedded editor, and the
// station's replies to the page.
#include "bw4editor/pages/content/bw_page_content.h"

namespace k = bw_content_page_keys;
namespace ck = bw_content_keys;

namespace {

QStringList changed_tags(const bw_string &tags, int most)
{
    QStringList list;
    long long position = 0;
    while (list.size() < most) {
        const QString tag = tags.get_from_list(position, QStringLiteral("tag"));
        if (tag.isEmpty())
            break;
        list << tag;
    }
    return list;
}

const QStringList &editor_tags()
{
    static const QStringList tags = {QStringLiteral("options_and_buttons"), QStringLiteral("pass_rules"),
                                     QStringLiteral("bwcats"), QStringLiteral("screen_selection_type"),
                                     QStringLiteral("random_select_number"), QStringLiteral("adaptive_select_number"),
                                     QStringLiteral("current_version"), QStringLiteral("screen_list"),
                                     QStringLiteral("cuid")};
    return tags;
}

}  // namespace

void bw_page_content::update_data(QStringList type_list, QStringList data_list)
{
    filling_widgets = true;
    bool redisplay = false;
    const int entries = int(qMin(type_list.size(), data_list.size()));
    for (int i = 0; i < entries; ++i) {
        const QString &type = type_list.at(i);
        const bw_string entry(data_list.at(i));
        const bw_string tags(entry.get_string(QStringLiteral("tags_changed")));
        const bw_string data(entry.get_string(QStringLiteral("data_changed")));
        const QString bwid = entry.get_string(ck::bwid);
        if (type == QLatin1String("content_records")) {
            const bool shown = shown_record >= 0 && shown_record < content_records.size()
                               && content_records.at(shown_record).bwid == bwid;
            for (const QString &tag : changed_tags(tags, k::most_tags_applied)) {
                if (tag == QLatin1String("create")) {
                    s_content_record_details fresh;
                    fresh.bwid = data.get_string(ck::bwid);
                    fresh.status = int(data.get_int(ck::status, -2));
                    fresh.c_type = int(data.get_int(ck::c_type, 0));
                    fresh.account_id = data.get_string(ck::account_id);
                    fresh.name = data.get_string(ck::name);
                    fresh.name_lower = fresh.name.toLower();
                    fresh.description = data.get_string(ck::description);
                    fresh.linked_content = data.get_string(ck::linked_content);
                    fresh.record = data;
                    if (!fresh.bwid.isEmpty())
                        content_records.append(fresh);
                    break;
                }
                const int index = find_record(bwid);
                if (index < 0)
                    continue;
                s_content_record_details &record = content_records[index];
                record.record.set(tag, data.get_string(tag));
                if (tag == ck::name) {
                    record.name = record.record.get_string(ck::name);
                    record.name_lower = record.name.toLower();
                    update_table(2, bwid, record.name);
                    for (int role = 0; role < 3; ++role)
                        individual_ca_content_box[role].item_name_change(bwid, record.name);
                    if (shown) {
                        set_titles(record.name);
                    }
                } else if (tag == ck::status) {
                    record.status = int(record.record.get_int(ck::status, -2));
                    if (record.status >= -1 && record.status <= 1)
                        update_table(4, bwid, status_name(record.status));
                    populate_content_boxes();
                } else if (tag == ck::c_type) {
                    record.c_type = int(record.record.get_int(ck::c_type, 0));
                    if (record.c_type >= 0 && record.c_type <= 4)
                        update_table(3, bwid, kind_name(record.c_type));
                } else if (tag == ck::account_id) {
                    record.account_id = record.record.get_string(ck::account_id);
                    update_table(5, bwid, account_text(record.account_id));
                } else if (tag == ck::linked_content) {
                    record.linked_content = record.record.get_string(ck::linked_content);
                } else if (tag == ck::description) {
                    record.description = record.record.get_string(ck::description);
                }
                // Settings the exam editor keeps are its own to show.
                if (shown && !editor_tags().contains(tag))
                    redisplay = true;
            }
        } else if (type == QLatin1String("accounts")) {
            for (const QString &tag : changed_tags(tags, k::most_tags_applied)) {
                if (tag != ck::name)
                    continue;
                const QString name = data.get_string(ck::name);
                find_account.item_name_change(bwid, name);
                global_edit_account.item_name_change(bwid, name);
                individual_accounts_box.item_name_change(bwid, name);
                for (const s_content_record_details &record : std::as_const(content_records)) {
                    const QStringList ids = account_ids(record.account_id);
                    if (ids.size() == 1 && ids.first() == bwid)
                        update_table(5, record.bwid, name);
                }
                account_names.insert(bwid, name);
            }
        } else if (type == QLatin1String("usergroups")) {
            for (const QString &tag : changed_tags(tags, k::most_tags_applied)) {
                for (s_usergroup_details &group : usergroups) {
                    if (group.bwid != bwid)
                        continue;
                    if (tag == ck::status)
                        group.status = int(data.get_int(ck::status, -2));
                    else if (tag == ck::name)
                        group.name = data.get_string(ck::name);
                    else if (tag == ck::account_id)
                        group.account_id = data.get_string(ck::account_id);
                    else if (tag == ck::linked_content)
                        group.linked_content = data.get_string(ck::linked_content);
                    break;
                }
            }
        } else if (type == QLatin1String("content_edit")) {
            if (editor)
                editor->update_data(data_list.at(i));
        } else if (type == QLatin1String("settings")) {
            for (const QString &tag : changed_tags(tags, k::most_tags_applied)) {
                database_settings.set(tag, data.get_string(tag));
                if (editor)
                    editor->db_settings.set(tag, data.get_string(tag));
            }
        }
    }

    enable_edit_buttons();
    if (redisplay && shown_record >= 0 && shown_record < content_records.size() && change_queue.isEmpty()) {
        const QString bwid = content_records.at(shown_record).bwid;
        redisplaying = true;
        display_individual_content(bwid);
        redisplaying = false;
    }
    filling_widgets = false;
    if (editor)
        editor->publish();
}

void bw_page_content::show_change_history_slot()
{
    if (shown_record < 0 || shown_record >= content_records.size()) {
        emit msg_display(spec.get_string(QStringLiteral("no_selected_content_warning")));
        return;
    }
    individual_change_history.set(k::history_entry_end,
                                  QStringLiteral("<change><in_username>")
                                      + spec.get_string(QStringLiteral("individual_change_waiting_message"))
                                      + QStringLiteral("</in_username></change>"));
    if (individual_change_history.history_table)
        individual_change_history.history_table->show();
    emit call_to_connection_signal(QStringLiteral("<cmd>send_change_history</cmd><type>content</type><bwid>")
                                       + content_records.at(shown_record).bwid + QStringLiteral("</bwid>"),
                                   k::history_timeout_ms);
}

void bw_page_content::data_available_slot(QString type, QString data)
{
    if (type == k::new_content_feedback) {
        emit msg_display(spec.get_string(QStringLiteral("create_content_created_message")));
        if (!(read_only || may_not_edit_content()))
            for (QPushButton *button : {create_button, individual_create_button})
                button->setEnabled(true);
        const bw_string reply(data);
        const bw_string record(reply.get_string(QStringLiteral("data_changed")));
        const QString name = record.is_empty() ? reply.get_string(ck::name) : record.get_string(ck::name);
        filling_widgets = true;
        if (find_name.line_edit)
            find_name.line_edit->setText(name);
        for (bw_widget *row : {&find_description, &find_any_text})
            if (row->line_edit)
                row->line_edit->clear();
        for (bw_widget *row : {&find_type, &find_account, &find_availability, &find_status})
            if (row->combo_box && row->combo_box->count() > 0)
                row->combo_box->setCurrentIndex(0);
        content_tabs->setCurrentIndex(k::find_tab);
        find_content_slot();
    } else if (type == QLatin1String("change_history_data")) {
        // Several pages ask for histories: this one is the shown record's.
        if (shown_record < 0 || shown_record >= content_records.size()
            || !data.contains(QStringLiteral("<bwid>") + content_records.at(shown_record).bwid + QStringLiteral("</bwid>")))
            return;
        individual_change_history.set(k::history_entry_end, data);
        if (individual_change_history.history_table)
            individual_change_history.history_table->show();
    } else if (type == QLatin1String("new_version_feedback")) {
        emit call_to_sync_update();
    }
}

// The record change queue: every field change of a content record waits
// here, and a save sends the whole queue as one message.
#include "bw4editor/pages/content/bw_page_content.h"

#include <QHeaderView>

#include "bw4editor/widgets/bw_question.h"
#include "bw4editor/widgets/bw_refusal.h"

namespace k = bw_content_page_keys;

namespace {

// The change data made afresh from the tags still listed: a withdrawn dotted
// tag leaves no empty block behind that would be sent as a change.
bw_string rebuilt_data(const QString &change_list, const bw_string &old_data)
{
    bw_string fresh;
    for (const QString &tag : bw_change_queue::listed_tags(change_list, bw_widget::max_tags_per_change * 100))
        fresh.set(tag, old_data.get_string(tag));
    return fresh;
}

}  // namespace

void bw_page_content::add_change_to_queue(QString bwid, QString tag, QString data)
{
    if (filling_widgets)
        return;
    // The rights are the gate's to check, whatever control or editor asks:
    // a disabled control is no guard against a change that arrives anyway.
    // What it refuses shows as stored again, and the user is told why.
    if (const QString why = queue_refusal(bwid, tag, data); !why.isEmpty()) {
        bw_page_rules::tell_refused(*this, {{bwid, tag, why}});
        return;
    }
    bw_change_queue::add(change_queue, bwid, tag, data);
    // An edit is laid over the field as stored now: the station's next
    // change of a list keeps the user's ticks and unticks over its own, and
    // of another field is a conflict.
    keep_edit_base(bwid, tag);
    // Settings the record borrows are its lender's: the change goes again,
    // told, and so do its waiting edits of settings it borrows from now on.
    if (touches_borrowing(tag))
        drop_borrowed_changes(bwid);
}

// A screen joins the end of its content's list as the list stands: the
// user's waiting change of it, else the one sent and not yet answered, else
// the stored one; the list is saved as any change is.
void bw_page_content::join_screen(QString bwid, QString screen)
{
    QString list;
    if (!bw_change_queue::queued_value(change_queue, bwid, bw_edit_keys::screen_list, list)
        && !save_answer->sent_value(bwid, bw_edit_keys::screen_list, list)) {
        const bw_string stored = current_record(bwid);
        if (stored.is_empty())
            return;
        list = stored.get_string(bw_edit_keys::screen_list);
    }
    if (bw_ids::listed(list, QLatin1Char(','), screen))
        return;
    add_change_to_queue(bwid, bw_edit_keys::screen_list, list.isEmpty() ? screen : list + QLatin1Char(',') + screen);
    // The station's answer saves the list, not the user.
    const bw_save_answer::unattended_scope unasked;
    check_for_save(false);
}

bool bw_page_content::touches_borrowing(const QString &tag)
{
    if (tag == bw_content_keys::c_type || tag == bw_content_keys::lend_settings)
        return true;
    const QString block = tag.section(QLatin1Char('.'), 0, 0);
    for (const bw_page_rules::s_borrow_group &group : bw_page_rules::borrow_groups()) {
        if (block == QLatin1String(group.borrow_tag))
            return true;
        for (const char *copied : group.copied)
            if (block == QLatin1String(copied))
                return true;
    }
    return false;
}

void bw_page_content::queue_field(const QString &bwid, const QString &tag, const QString &value)
{
    // A field changed back to the value the station holds, or will once
    // the save on its way is answered, is no change.
    const int index = find_record(bwid);
    if (index >= 0 && value == awaited_value(bwid, tag))
        withdraw_change(bwid, tag);
    else
        add_change_to_queue(bwid, tag, value);
    // Typed back to the station's value, a conflict is over.
    if (conflicts.find(bwid, tag))
        draw_conflicts();
}

// As a notice of the stored value shows it: the found row and the view.
void bw_page_content::show_stored(const QString &bwid, const QString &tag)
{
    const int index = find_record(bwid);
    if (index < 0 || tag.isEmpty())
        return;
    const bool was_filling = filling_widgets;
    filling_widgets = true;
    draw_found_cell(bwid, tag);
    if (index == shown_record)
        refresh_view_row(tag);
    filling_widgets = was_filling;
    // The exam editor's copy of the record follows, so that its settings show
    // what a save sends; it draws them again itself.
    if (index == shown_record && editor && editor->content_id == bwid)
        editor->content_record.set(tag, shown_as_edited().get_string(tag));
}

void bw_page_content::drop_refused_screen_changes()
{
    if (!editor || editor->content_id.isEmpty())
        return;
    // The editor takes the gate's answer for the content it shows: what may
    // no longer be changed leaves its queue and its view together, and the
    // user reads which and why.
    const bw_string stored = current_record(editor->content_id);
    const QString why = bw_page_rules::gate_refusal(asker(), bw_page_rules::ga_change, bw_page_rules::gd_content,
                                                    stored, bw_edit_keys::screen_list);
    editor->set_may_change(editor->content_id, why.isEmpty(), bw_page_rules::refusal_words(spec, why), stored.text);
}

void bw_page_content::individual_text_change(const QString &tag, const QString &text)
{
    if (filling_widgets || shown_record < 0 || shown_record >= content_list.size())
        return;
    queue_field(content_list.bwid(shown_record), tag, text.simplified());
}

void bw_page_content::withdraw_change(const QString &bwid, const QString &tag)
{
    take_out_change(bwid, tag);
    // A kind, lend switch or borrow flag as stored again may make the record
    // borrow what its other edits change.
    if (touches_borrowing(tag))
        drop_borrowed_changes(bwid);
}

void bw_page_content::take_out_change(const QString &bwid, const QString &tag)
{
    conflicts.forget(bwid, tag);
    for (int i = 0; i < change_queue.size(); ++i) {
        s_change &entry = change_queue[i];
        if (entry.bwid != bwid)
            continue;
        const QString element = bw_string::element(QStringLiteral("tag"), tag);
        if (!entry.change_list.contains(element))
            return;
        entry.change_list.remove(element);
        entry.change_data = rebuilt_data(entry.change_list, entry.change_data);
        if (entry.change_list.isEmpty())
            change_queue.removeAt(i);
        return;
    }
}

bool bw_page_content::check_name(const QString &bwid, const QString &name, int row)
{
    bool taken = false;
    const int index = find_record(bwid);
    if (name.size() <= 1) {
        // The refused name may be empty: the message names the content by the
        // name it keeps.
        const QString kept = index >= 0 ? content_list.name(index) : bwid;
        emit msg_display(spec.get_string(QStringLiteral("name_length_warning")).replace(QStringLiteral("__name__"), kept));
        taken = true;
    } else if (name_known(name, bwid)) {
        emit msg_display(spec.get_string(QStringLiteral("name_not_unique_warning")));
        taken = true;
    }
    if (!taken)
        return true;
    // A name typed in a row goes back to the one the save would send: the
    // stored name, or the one still waiting over it.
    if (index >= 0 && row >= 0)
        draw_found_cell(bwid, bw_content_keys::name, true);
    return false;
}

QString bw_page_content::change_message() const
{
    return bw_change_queue::message(change_queue, bw_change_queue::content_page);
}

bool bw_page_content::check_for_save(bool ask)
{
    // A read-only user sends nothing, whatever reached the queues before, and is told why.
    if (read_only) {
        bw_page_rules::drop_refused_changes(*this);
        drop_refused_screen_changes();
        return false;
    }

    // An item editor still open in the table commits its text first.
    if (found_content_table)
        found_content_table->commit_editor();
    if (editor) {
        editor->end_text_editing();
        if (editor->rules_table && editor->rules_table->rowCount() > 0 && editor->rules_table->columnCount() > 2) {
            editor->rules_table->setCurrentCell(0, 3);
            editor->rules_table->setCurrentCell(0, 1);
        }
        if (editor->categories_table && editor->categories_table->rowCount() > 0
            && editor->categories_table->columnCount() > 2) {
            editor->categories_table->setCurrentCell(0, 1);
            editor->categories_table->setCurrentCell(0, 4);
        }
    }
    remove_all_cell_widgets();
    // Nothing is saved while a field still holds a refused text, the exam
    // editor's and its screens' included.
    if (bw_refusal::withhold(this))
        return false;

    // Prune: a rejected name and values equal to the stored ones go, a
    // stored one being what the station holds once the save on its way is
    // answered: an edit that takes that save back still goes.
    QList<int> emptied;
    for (int i = 0; i < change_queue.size(); ++i) {
        s_change &entry = change_queue[i];
        const QString name_element = bw_string::element(QStringLiteral("tag"), bw_content_keys::name);
        if (entry.change_list.contains(QStringLiteral(">name<"))
            && !check_name(entry.bwid, entry.change_data.get_string(bw_content_keys::name), -1)) {
            entry.change_list.remove(name_element);
            entry.change_data = rebuilt_data(entry.change_list, entry.change_data);
            // Left out, it shows no more: the row and the view show the stored name.
            show_stored(entry.bwid, bw_content_keys::name);
        }
        const int index = find_record(entry.bwid);
        if (index >= 0) {
            const bw_string stored = current_record(entry.bwid);
            const QStringList tags = bw_change_queue::listed_tags(entry.change_list, k::most_tags_compared);
            bool pruned = false;
            for (const QString &tag : tags) {
                if (entry.change_data.get_string(tag) == save_answer->awaited(entry.bwid, tag, stored.get_string(tag))) {
                    entry.change_list.remove(bw_string::element(QStringLiteral("tag"), tag));
                    pruned = true;
                }
            }
            if (pruned)
                entry.change_data = rebuilt_data(entry.change_list, entry.change_data);
        }
        if (entry.change_list.isEmpty())
            emptied << i;
    }
    for (int i = int(emptied.size()) - 1; i >= 0; --i)
        change_queue.removeAt(emptied.at(i));
    // What was queued is asked again as things stand now.
    bw_page_rules::drop_refused_changes(*this);

    bool sent = false;
    if (!change_queue.isEmpty()) {
        bool send = true;
        if (ask) {
            emit msg_display(QString());
            QList<std::pair<QString, QString>> asked_for;
            for (const s_change &entry : std::as_const(change_queue))
                for (const QString &tag : bw_change_queue::listed_tags(entry.change_list, k::most_tags_compared))
                    asked_for.append({entry.bwid, tag});
            // No takes the changes back: what they were drawn over shows
            // again, in the found rows and the view.
            const auto taken_back = [this, asked_for] {
                conflicts.clear();
                for (const auto &[bwid, tag] : asked_for)
                    show_stored(bwid, tag);
                draw_conflicts();
                if (!editor)
                    return;
                // The exam's settings the editor shows are the stored ones again.
                editor->discard_content_edits(current_record(editor->content_id).text);
                if (editor->categories_table && !editor->categories_header_state.isEmpty())
                    editor->categories_table->verticalHeader()->restoreState(editor->categories_header_state);
                if (editor->rules_table && !editor->rules_header_state.isEmpty())
                    editor->rules_table->verticalHeader()->restoreState(editor->rules_header_state);
            };
            send = bw_question::save_asked(this, question_title(),
                                           spec.get_string(QStringLiteral("details_have_changed_warning")),
                                           change_queue, taken_back, save_answer->held_words(change_queue, spec));
            // Saved on Yes, the editor's changes go without a second question.
            if (send)
                ask = false;
        }
        // A field the station changed under the user's edit is asked about.
        if (send && !settle_conflicts())
            send = false;
        // What may be at the station already stays pending, unless the user saves.
        const QList<s_change> held_back = send ? save_answer->hold_back(change_queue) : QList<s_change>();
        if (send && !change_queue.isEmpty()) {
            if (editor_live_flag) {
                for (QPushButton *button : {access_save_button, individual_save_button, save_button})
                    if (button)
                        button->setEnabled(false);
                if (editor && editor->save_button)
                    editor->save_button->setEnabled(false);
            }
            const QString message = change_message();
            save_answer->start(change_queue, message, [this](const QString &bwid, const QString &tag) {
                return current_record(bwid).get_string(tag);
            });
            change_queue = held_back;
            emit call_to_connection_signal(message, k::save_timeout_ms);
            // A station's change comes back by a sync: ask for it now, not at the
            // next stay-alive, so the save buttons and Find do not wait on it.
            if (editor_live_flag)
                emit call_to_sync_update();
            sent = true;
        } else if (!held_back.isEmpty()) {
            change_queue = held_back;
        }
    }
    // The screens' changes of the content in the editor are the content's:
    // the gate holds them as it holds the record's fields.
    drop_refused_screen_changes();
    const bool editor_sent = editor && editor->check_for_save(ask, bw_save_answer::unattended());
    if (sent || editor_sent)
        return true;
    if (editor)
        editor->publish();
    return false;
}

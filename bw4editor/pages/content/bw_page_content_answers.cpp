// The station's answers to the record's save and its changes under the
// user's edits: a save refused or unanswered is the user's pending change
// again; a field the station changed under a pending change is a conflict,
// marked in the view and asked about at the save.
#include "bw4editor/pages/content/bw_page_content.h"

#include "bw4editor/pages/bw_save_wait.h"

namespace ck = bw_content_keys;

namespace {
// The fields whose pending change is a list of ids, laid over the station's
// list as what the user added and took out: never a conflict with it.
bool content_list_field(const QString &tag)
{
    return tag == ck::linked_content || tag == ck::account_id || tag.endsWith(QLatin1String(".dependent_content"));
}
}  // namespace

QWidget *bw_page_content::conflict_control(const QString &tag) const
{
    if (tag == ck::name)
        return individual_name.line_edit;
    if (tag == ck::description)
        return individual_description.text_edit;
    if (tag == ck::status)
        return individual_status.combo_box;
    if (tag == ck::account_id)
        return individual_accounts_box.check_list;
    return nullptr;
}

QString bw_page_content::field_words(const QString &tag) const
{
    if (editor)
        if (const QString words = editor->content_field_words(tag); !words.isEmpty())
            return words;
    return individual_change_history.tag_display_name(tag);
}

QString bw_page_content::value_words(const QString &tag, const QString &value) const
{
    if (editor && !editor->content_field_words(tag).isEmpty())
        return editor->content_value_words(tag, value);
    // A menu of the view by the name of its choice.
    if (const QComboBox *menu = qobject_cast<QComboBox *>(conflict_control(tag)))
        if (const int index = menu->findData(value); index >= 0)
            return menu->itemText(index);
    return value;
}

QString bw_page_content::record_words(const QString &bwid) const
{
    const int index = find_record(bwid);
    return index >= 0 ? content_list.name(index) : bwid;
}

void bw_page_content::follow_gone_accounts(const QStringList &deleted)
{
    for (const s_change &change : std::as_const(change_queue)) {
        QString mine;
        if (deleted.isEmpty() || !bw_change_queue::queued_value(change_queue, change.bwid, ck::account_id, mine))
            continue;
        // Only what the user ticked: the stored list is the station's.
        const QString stored = save_answer->awaited(change.bwid, ck::account_id,
                                                    current_record(change.bwid).get_string(ck::account_id));
        const QStringList held = bw_page_rules::account_ids(stored);
        QStringList gone;
        for (const QString &id : bw_page_rules::account_ids(mine))
            if (deleted.contains(id) && !held.contains(id))
                gone << account_names.value(id, id);
        if (gone.isEmpty() || !conflicts.record_deleted(change.bwid, ck::account_id, gone.join(QStringLiteral(", "))))
            continue;
        emit msg_display(bw_page_conflicts::told(spec, *conflicts.find(change.bwid, ck::account_id),
                                                 record_words(change.bwid), field_words(ck::account_id), stored, mine));
    }
}

void bw_page_content::follow_pending(const QString &bwid, const QString &tag, const QString &now)
{
    QString mine;
    if (content_list_field(tag) || !bw_change_queue::queued_value(change_queue, bwid, tag, mine))
        return;
    const auto same = [](const QString &a, const QString &b) { return a == b; };
    if (!conflicts.follow(bwid, tag, now, mine, same))
        return;
    emit msg_display(bw_page_conflicts::told(spec, *conflicts.find(bwid, tag), record_words(bwid), field_words(tag),
                                             value_words(tag, now), value_words(tag, mine)));
}

void bw_page_content::draw_conflicts()
{
    const QString bwid =
        shown_record >= 0 && shown_record < content_list.size() ? content_list.bwid(shown_record) : QString();
    for (const QString &tag : {ck::name, ck::description, ck::status, ck::account_id}) {
        const s_conflict *conflict = bwid.isEmpty() ? nullptr : conflicts.find(bwid, tag);
        QString mine;
        if (conflict)
            bw_change_queue::queued_value(change_queue, bwid, tag, mine);
        bw_page_conflicts::mark(conflict_control(tag),
                                conflict ? bw_page_conflicts::note(spec, *conflict,
                                                                   value_words(tag, current_record(bwid).get_string(tag)),
                                                                   value_words(tag, mine))
                                         : QString());
    }
}

bool bw_page_content::settle_conflicts()
{
    const auto line = [this](const s_conflict &conflict) {
        QString mine;
        bw_change_queue::queued_value(change_queue, conflict.bwid, conflict.tag, mine);
        return bw_page_conflicts::line(spec, conflict, record_words(conflict.bwid), field_words(conflict.tag),
                                       value_words(conflict.tag, current_record(conflict.bwid).get_string(conflict.tag)),
                                       value_words(conflict.tag, mine));
    };
    // The user's value dropped: the station's shows where it stood.
    const auto drop = [this](const s_conflict &conflict) {
        withdraw_change(conflict.bwid, conflict.tag);
        draw_found_cell(conflict.bwid, conflict.tag);
        if (shown_record >= 0 && shown_record < content_list.size()
            && content_list.bwid(shown_record) == conflict.bwid)
            refresh_view_row(conflict.tag);
    };
    // Only what is still to go is asked about.
    conflicts.held.removeIf([this](const s_conflict &conflict) {
        QString queued;
        return !bw_change_queue::queued_value(change_queue, conflict.bwid, conflict.tag, queued);
    });
    const bool go_on = conflicts.settle(this, question_title(), spec, line, drop);
    draw_conflicts();
    return go_on;
}

// What was sent and not answered shows as a change still to be saved,
// unless the user has changed the field again since or the station holds it
// after all, and the user reads why.
// The view's field as the page holds it: the value the user typed and
// queued, else what is on its way, else the stored one.
void bw_page_content::draw_view_field(const QString &bwid, const QString &tag)
{
    QString shown;
    if (!bw_change_queue::queued_value(change_queue, bwid, tag, shown))
        shown = save_answer->awaited(bwid, tag, current_record(bwid).get_string(tag));
    if (editor)
        editor->content_record.set(tag, shown);
    if (tag == ck::name)
        individual_name.set(ck::name, shown);
    else if (tag == ck::description && individual_description.text_edit)
        individual_description.text_edit->setPlainText(shown);
    else if (tag == ck::status)
        individual_status.set(ck::status, shown);
    else if (!ck::list_run(tag).isEmpty())
        refresh_view_row(tag);  // its ticks laid over the list as it now stands
}

// Answered fields whose station data has come show the stored record.
void bw_page_content::save_settled(const QList<s_change> &fields)
{
    const bool was_filling = filling_widgets;
    filling_widgets = true;
    for (const s_change &change : fields)
        for (const QString &tag : bw_change_queue::listed_tags(change.change_list, int(change.change_list.size()))) {
            const int index = find_record(change.bwid);
            if (index < 0)
                continue;
            draw_found_cell(change.bwid, tag);
            // A field the user is editing again shows the edit already.
            QString queued;
            if (index == shown_record && !bw_change_queue::queued_value(change_queue, change.bwid, tag, queued))
                draw_view_field(change.bwid, tag);
        }
    filling_widgets = was_filling;
}

void bw_page_content::save_answered(bool confirmed, const QList<s_change> &unanswered, const QList<s_change> &bases,
                                    const QString &why)
{
    enable_edit_buttons();
    if (confirmed)
        return;
    const bool was_filling = filling_widgets;
    filling_widgets = true;
    for (const s_change &change : unanswered) {
        const int index = find_record(change.bwid);
        const bw_string stored = index >= 0 ? current_record(change.bwid) : bw_string();
        for (const QString &tag : bw_change_queue::listed_tags(change.change_list, int(change.change_list.size()))) {
            QString queued;
            const QString value = change.change_data.get_string(tag);
            // Refused or unanswered, only the very value stored needs no
            // change again.
            if (index < 0 || stored.get_string(tag) == value)
                continue;
            // Changed again since, the field's edit was laid over the value
            // sent: it stands over the stored one now.
            if (bw_change_queue::queued_value(change_queue, change.bwid, tag, queued)) {
                keep_edit_base(change.bwid, tag);
                continue;
            }
            bw_change_queue::add(change_queue, change.bwid, tag, value);
            // Over what the station holds now, as over a notice under an
            // edit: a list keeps what the user added and took out, another
            // field the station changed since it was sent is a conflict.
            QString base;
            if (bw_change_queue::queued_value(bases, change.bwid, tag, base) && base != stored.get_string(tag)) {
                follow_pending(change.bwid, tag, stored.get_string(tag));
                bw_string before;
                before.set(tag, base);
                rebase_list_edits(change.bwid, tag, before, stored);
            }
            keep_edit_base(change.bwid, tag);
            draw_found_cell(change.bwid, tag);
            if (index == shown_record)
                draw_view_field(change.bwid, tag);
        }
    }
    filling_widgets = was_filling;
    draw_conflicts();
    // Asked of the gate again: the rights may have changed meanwhile.
    bw_page_rules::drop_refused_changes(*this);
    enable_edit_buttons();
    const bw_string own(spec.get_string(QStringLiteral("page_conflicts")));
    emit msg_display(why.isEmpty() ? own.get_string(QStringLiteral("save_not_confirmed"))
                                   : own.get_string(QStringLiteral("save_refused")).replace(QStringLiteral("__why__"), why));
}

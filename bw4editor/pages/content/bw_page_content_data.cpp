// Station data: the data changes of the local tables brought into the
// cached records, the table, the pick lists and the embedded editor, and the
// station's replies to the page.
#include "bw4editor/pages/content/bw_page_content.h"

#include <QProgressDialog>
#include <QTimer>
#include <QTreeWidget>

#include "bw4editor/pages/bw_refusals_kept.h"
#include "bw4editor/pages/bw_save_wait.h"
#include "bw4editor/scene/bw_screen.h"
#include "bw4editor/widgets/bw_question.h"
#include "bw4editor/widgets/bw_refusal.h"
#include "bw4editor/widgets/bw_tree_item.h"
#include "core/text/bw_request_answer.h"

namespace k = bw_content_page_keys;
namespace ck = bw_content_keys;

namespace {

// The tags of a queued change, in the order they were first changed.
QStringList listed_tags(const QString &change_list)
{
    return bw_change_queue::listed_tags(change_list, bw_widget::max_tags_per_change * 100);
}

// Raises the editor's own guard for one step and puts back what it was.
class editor_filling
{
public:
    explicit editor_filling(bw_edit *editor_) : editor(editor_), was(editor_ ? editor_->filling : false)
    {
        if (editor)
            editor->filling = true;
    }
    ~editor_filling()
    {
        if (editor)
            editor->filling = was;
    }

private:
    bw_edit *editor;
    bool was;
};

}  // namespace

void bw_page_content::update_data(QStringList type_list, QStringList data_list)
{
    // A notice may come while a save question waits: whatever filled the
    // controls before it goes on filling after it.
    const bool was_filling = filling_widgets;
    filling_widgets = true;
    bool redisplay = false;
    QString new_record_name;
    // Records gone out of the user's scope, and whether the content lists
    // and the user groups must be drawn again.
    QStringList left_scope;
    bool lists_changed = false;
    bool groups_changed = false;
    // What the shown record borrows changed: its rows lock or open.
    bool borrowing_changed = false;
    bool accounts_changed = false;
    QStringList accounts_deleted;
    const int entries = int(qMin(type_list.size(), data_list.size()));
    for (int i = 0; i < entries; ++i) {
        const QString &type = type_list.at(i);
        const bw_string entry(data_list.at(i));
        const bw_string tags(entry.get_string(QStringLiteral("tags_changed")));
        const bw_string data(entry.get_string(QStringLiteral("data_changed")));
        const QString bwid = entry.get_string(ck::bwid);
        if (type == QLatin1String("content_records")) {
            const QStringList changed = bw_change_queue::listed_tags(tags.text, k::most_tags_applied);
            // The tags before a create are the entry's own record's; the
            // create ends the list.
            const qsizetype create_at = changed.indexOf(QStringLiteral("create"));
            const QStringList applied = create_at < 0 ? changed : changed.mid(0, create_at);
            const int index = find_record(bwid);
            if (index < 0 && applied.contains(ck::account_id) && content_records_table && !bwid.isEmpty()) {
                // A record moved into the user's account comes in whole from
                // the local table, which holds the notice already.
                const bw_string whole(content_records_table->get_record(bwid));
                if (whole.get_string(ck::bwid) == bwid && in_scope(whole.get_string(ck::account_id))) {
                    content_list.append(cached(whole));
                    names_changed();
                    lists_changed = true;
                }
            }
            const bool shown = index >= 0 && index == shown_record;
            bool edits_wait = false;
            for (const s_change &change : std::as_const(change_queue))
                edits_wait = edits_wait || change.bwid == bwid;
            // No save reaches a record the station deleted: what waited for
            // it goes, told which and why.
            // A save on its way to it is told too, and waits no longer.
            if (changed.contains(QStringLiteral("delete_record")))
                bw_page_rules::tell_refused(*this, bw_page_rules::drop_refused(change_queue, [&bwid](const QString &id,
                                                                                                     const QString &,
                                                                                                     const QString &) {
                    return id == bwid ? QStringLiteral("no_record") : QString();
                }) + bw_page_rules::gone_on_its_way(save_answer->record_deleted(bwid)));
            // Nor is it listed or viewed as a live record any more: it goes
            // as a record out of the user's scope goes.
            if (index >= 0 && changed.contains(QStringLiteral("delete_record")) && !left_scope.contains(bwid))
                left_scope << bwid;
            // The record as the local table holds it, the notice stored
            // there already; what the page keeps of it takes the notice's values.
            const bw_string stored = index >= 0 && !applied.isEmpty() ? current_record(bwid) : bw_string();
            // The fields the user's waiting edits change, as stored before the notice.
            const bw_string bases = edits_wait ? edit_bases.value(bwid) : bw_string();
            for (const QString &tag : index >= 0 ? applied : QStringList()) {
                bw_content_list::s_numbers &record = content_list.numbers(index);
                // The station holding what a save sent answers it; another
                // value under a pending change is a conflict, told.
                // The user's own save marking it deleted, on its way, is no
                // other editor's.
                QString sent_status;
                const bool own_deletion = tag == ck::status && save_answer->sent_value(bwid, tag, sent_status)
                                          && bw_string::to_int(sent_status, -2) == -1;
                const bool own = save_answer->held(bwid, data, tag) || own_deletion;
                if (!own && edits_wait && bases.get_string(tag) != stored.get_string(tag))
                    follow_pending(bwid, tag, stored.get_string(tag));
                if (edits_wait)
                    rebase_list_edits(bwid, tag, bases, stored);
                // The editor shows the stored record with the edits still
                // queued laid over it.
                QString pending;
                if (shown && editor)
                    editor->content_record.set(tag, bw_change_queue::queued_value(change_queue, bwid, tag, pending)
                                                        ? pending
                                                        : lent_settings(stored).get_string(tag));
                if (tag == ck::name) {
                    const QString name = data.get_string(ck::name);
                    content_list.set_field(index, bw_content_list::cf_name, name);
                    names_changed();
                    draw_found_cell(bwid, tag);
                    for (int role = 0; role < 3; ++role)
                        individual_ca_content_box[role].item_name_change(bwid, name);
                    individual_course_content_box.item_name_change(bwid, name);
                    if (shown) {
                        set_titles(name);
                        // The caption over the screen canvas names the content.
                        if (editor)
                            editor->caption_screens();
                    }
                } else if (tag == ck::status) {
                    const int now = int(data.get_int(ck::status, -2));
                    // Another editor marked it deleted under the user's edits:
                    // nothing of them is sent to a deleted record, told which.
                    if (edits_wait && !own && bw_page_rules::marks_deleted(record.status, now))
                        bw_page_rules::tell_refused(
                            *this, bw_page_rules::drop_refused(change_queue, [&bwid](const QString &id,
                                                                                     const QString &field,
                                                                                     const QString &) {
                                return id == bwid && field != ck::status ? bw_page_rules::marked_deleted : QString();
                            }));
                    record.status = now;
                    record.seen_live = record.seen_live || record.status == 1 || record.status == 2;
                    draw_found_cell(bwid, tag);
                    lists_changed = true;
                } else if (tag == ck::c_type) {
                    record.c_type = int(data.get_int(ck::c_type, 0));
                    draw_found_cell(bwid, tag);
                    lists_changed = true;
                } else if (tag == ck::account_id) {
                    const QString account_id = data.get_string(ck::account_id);
                    content_list.set_field(index, bw_content_list::cf_account_id, account_id);
                    draw_found_cell(bwid, tag);
                    if (!in_scope(account_id))
                        left_scope << bwid;
                } else if (tag == ck::linked_content) {
                    content_list.set_field(index, bw_content_list::cf_linked_content,
                                           data.get_string(ck::linked_content));
                } else if (tag == ck::lend_settings) {
                    record.lend_settings = s_content_numbers::lend_of(data.get_int(ck::lend_settings, 0));
                    // Whichever record starts or stops lending, the menus list the lenders.
                    populate_borrow_menus();
                    borrow_options_hide_show();
                }
                // The shown record's own field, or a field its lender lends it.
                const QStringList shown_tags = shown ? QStringList{tag} : lent_tags(bwid, tag);
                for (const bw_page_rules::s_borrow_group &group : bw_page_rules::borrow_groups())
                    borrowing_changed = borrowing_changed || (shown && tag == QLatin1String(group.borrow_tag));
                borrowing_changed = borrowing_changed || (!shown && (tag == ck::lend_settings || tag == ck::c_type)
                                                          && !shown_tags.isEmpty());
                for (const QString &lent : shown_tags) {
                    if (!shown && editor)
                        editor->content_record.set(
                            lent, lent_settings(current_record(content_list.bwid(shown_record))).get_string(lent));
                    refresh_lend_time_link_row(lent);
                    if (refresh_shown_editor(lent)) {
                        redisplay = true;
                        // Under an open save question the whole view is shown
                        // again once it has been answered.
                        if (!change_queue.isEmpty() && !bw_question::busy())
                            refresh_view_row(lent);
                    }
                }
            }
            // The bases of the fields still edited are the fields as now
            // stored, with what is sent of them and not yet answered over them.
            const QStringList still_waiting = edits_wait && index >= 0 ? waiting_tags_of(bwid) : QStringList();
            if (still_waiting.isEmpty()) {
                edit_bases.remove(bwid);
            } else {
                bw_string &kept = edit_bases[bwid];
                for (const QString &waiting : still_waiting)
                    kept.set(waiting, save_answer->awaited(bwid, waiting, stored.get_string(waiting)));
            }
            if (create_at >= 0) {
                const s_content_record_details fresh = cached(data);
                // Its name is the record's from now on, renamed with it.
                taken_names.arrived(fresh.name);
                // The reply that the record was created came first: its
                // find found nothing, and finds again now it is here, if
                // the find tab is still the one in sight.
                if (!fresh.bwid.isEmpty() && fresh.bwid == awaited_new_content) {
                    awaited_new_content.clear();
                    if (content_tabs->currentIndex() == k::find_tab)
                        new_record_name = fresh.name;
                }
                // A create heard twice is still one record; one of another
                // account is not the scoped user's to see.
                const int known = fresh.bwid.isEmpty() ? -1 : find_record(fresh.bwid);
                if (!in_scope(fresh.account_id)) {
                    if (known >= 0)
                        left_scope << fresh.bwid;
                } else if (known >= 0) {
                    content_list.set(known, fresh);
                    names_changed();
                } else if (!fresh.bwid.isEmpty()) {
                    content_list.append(fresh);
                    names_changed();
                    lists_changed = true;
                }
            }
        } else if (type == QLatin1String("accounts")) {
            for (const QString &tag : bw_change_queue::listed_tags(tags.text, k::most_tags_applied)) {
                // The menus offer the accounts the table holds now.
                if (tag == QLatin1String("create") || tag == QLatin1String("delete_record")) {
                    accounts_changed = true;
                    if (tag == QLatin1String("delete_record") && !accounts_deleted.contains(bwid))
                        accounts_deleted << bwid;
                    break;
                }
                if (tag != ck::name)
                    continue;
                const QString name = data.get_string(ck::name);
                find_account.item_name_change(bwid, name);
                global_edit_account.item_name_change(bwid, name);
                individual_accounts_box.item_name_change(bwid, name);
                // The account's rows all at once: a walk of the table for
                // each of them grows with the square of the records.
                std::vector<bool> single(size_t(content_list.size()), false);
                bool any = false;
                const QByteArray id = bwid.toUtf8();
                for (qsizetype i = 0; i < content_list.size() && !bwid.isEmpty(); ++i)
                    if (bw_page_rules::only_account(content_list.bytes(i, bw_content_list::cf_account_id))
                        == QByteArrayView(id))
                        single[size_t(i)] = any = true;
                if (any)
                    update_table(5, single, name);
                account_names.insert(bwid, name);
            }
        } else if (type == QLatin1String("usergroups")) {
            take_usergroup(bwid);
            groups_changed = true;
        } else if (type == QLatin1String("content_edit")) {
            if (editor)
                editor->update_data(data_list.at(i));
        } else if (type == QLatin1String("settings")) {
            for (const QString &tag : bw_change_queue::listed_tags(tags.text, k::most_tags_applied)) {
                database_settings.set(tag, data.get_string(tag));
                if (editor)
                    editor->db_settings.set(tag, data.get_string(tag));
            }
        }
    }

    if (accounts_changed) {
        // A tick of a deleted account is told by the name the list offered
        // it by, before the list is drawn again without it.
        follow_gone_accounts(accounts_deleted);
        bw_widget::keeping_choices({&find_account, &global_edit_account}, [this] { read_accounts(); });
        for (qsizetype i = 0; i < content_list.size(); ++i) {
            const QString accounts = content_list.text(i, bw_content_list::cf_account_id);
            const QString only = bw_page_rules::only_account(accounts).toString();
            if (accounts_deleted.contains(only))
                draw_found_cell(content_list.bwid(i), ck::account_id);
        }
        refresh_view_row(ck::account_id);
    }
    // A record of another account is no longer the scoped user's: what waits
    // for it is refused and told, and it goes from the lists.
    bw_page_rules::drop_refused_changes(*this);
    drop_borrowed_changes();
    for (const QString &gone : std::as_const(left_scope)) {
        const int index = find_record(gone);
        if (index >= 0)
            forget_record(index);
        lists_changed = true;
    }
    if (lists_changed) {
        populate_borrow_menus();
        if (content_boxes_filled) {
            populate_content_boxes();
            draw_content_lists();
        }
    }
    // With edits waiting the view is otherwise drawn row by row; a change of
    // what it borrows draws it whole, edits laid over, locks as they now are.
    if (borrowing_changed && !change_queue.isEmpty() && !bw_question::busy() && shown_record >= 0) {
        redisplaying = true;
        display_individual_content(content_list.bwid(shown_record));
        redisplaying = false;
    }
    filling_widgets = true;
    if (groups_changed && linked_user_groups_list && linked_user_groups_list->isVisible())
        fill_linked_user_groups();
    draw_conflicts();
    enable_edit_buttons();
    filling_widgets = was_filling;
    if (bw_question::busy()) {
        // Redisplaying or publishing now would show or ask over the open
        // question: both wait until it has been answered.
        data_change_waiting = true;
        redisplay_waiting = redisplay_waiting || redisplay;
        if (!new_record_name.isEmpty())
            new_content_find_waiting = new_record_name;
        wait_for_open_question();
        return;
    }
    finish_data_change(redisplay);
    if (!new_record_name.isEmpty())
        find_new_content(new_record_name);
}

s_content_record_details bw_page_content::cached(const bw_string &record)
{
    s_content_record_details fresh;
    fresh.bwid = record.get_string(ck::bwid);
    fresh.status = int(record.get_int(ck::status, -2));
    fresh.seen_live = fresh.status == 1 || fresh.status == 2;
    fresh.c_type = int(record.get_int(ck::c_type, 0));
    fresh.account_id = record.get_string(ck::account_id);
    fresh.name = record.get_string(ck::name);
    fresh.name_lower = fresh.name.toLower();
    fresh.linked_content = record.get_string(ck::linked_content);
    fresh.lend_settings = record.get_int(ck::lend_settings, 0);
    return fresh;
}

void bw_page_content::wait_for_open_question()
{
    if (question_waiter_armed)
        return;
    question_waiter_armed = true;
    bw_question::when_free(this, [this] { finish_waiting_data_change(); });
}

void bw_page_content::finish_waiting_data_change()
{
    // The notice is shown now, after the dock's hold on refused texts: the
    // page holds them itself.
    const bw_refusals_kept kept(this);
    // Only the question is waited for; the page's filling guard may stay up
    // at rest.
    question_waiter_armed = false;
    if (data_change_waiting) {
        const bool redisplay = redisplay_waiting;
        data_change_waiting = false;
        redisplay_waiting = false;
        finish_data_change(redisplay);
    }
    if (!new_content_reply_waiting.isEmpty()) {
        const QString reply = new_content_reply_waiting;
        new_content_reply_waiting.clear();
        data_available_slot(k::new_content_feedback, reply);
    }
    if (!new_content_find_waiting.isEmpty()) {
        const QString name = new_content_find_waiting;
        new_content_find_waiting.clear();
        find_new_content(name);
    }
}

void bw_page_content::find_new_content(const QString &name)
{
    // An edit still open in the found table is saved before the find fields
    // change under it.
    check_for_save(true);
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
    // The name found the new record once; the next find is not narrowed by it.
    const bool was_filling = filling_widgets;
    filling_widgets = true;
    if (find_name.line_edit)
        find_name.line_edit->clear();
    filling_widgets = was_filling;
}

bool bw_page_content::refresh_shown_editor(const QString &tag)
{
    const bw_string shown = current_record(content_list.bwid(shown_record));
    for (const bw_page_rules::s_borrow_group &group : bw_page_rules::borrow_groups()) {
        if (tag != QLatin1String(group.borrow_tag))
            continue;
        // The blocks it borrows, or its own again after a release: the
        // editor's settings of them follow, as the view does.
        const bw_string lent = lent_settings(shown);
        for (const char *block : group.copied) {
            const QString copied = QLatin1String(block);
            if (editor)
                editor->content_record.set(copied, lent.get_string(copied));
            refresh_shown_editor(copied);
        }
        return true;
    }
    if (!editor)
        return !tag.startsWith(QLatin1String("options_and_buttons.")) && tag != QLatin1String("current_version")
               && tag != QLatin1String("cuid");
    const int selection = get_tree_selection_type();
    if (tag.startsWith(QLatin1String("options_and_buttons.")) || tag == QLatin1String("screen_selection_type")
        || tag == QLatin1String("random_select_number") || tag.startsWith(QLatin1String("pass_rules"))
        || tag.startsWith(QLatin1String("bwcats"))) {
        // The editor shows the working version's settings only while it or one of its screens is chosen.
        const bool version_only = tag == QLatin1String("screen_selection_type") || tag == QLatin1String("random_select_number");
        if (selection == 1 || (selection == 2 && !version_only)) {
            editor_filling raised(editor);
            editor->display_version_settings(editor->content_record.text);
        } else if (tag.startsWith(QLatin1String("bwcats"))) {
            editor_filling raised(editor);
            editor->display_pass_rules(editor->content_record.text, false);
        }
        return false;
    }
    if (tag.startsWith(QLatin1String("version"))) {
        if (shown.get_string(tag).contains(QLatin1String("version_instigator"))) {
            editor_filling raised(editor);
            editor->clear(false);
            editor->display_versions_and_questions(shown.text);
        }
        return false;
    }
    if (tag == QLatin1String("current_version")) {
        editor->current_version = int(shown.get_int(tag, 0));
        if (QTreeWidget *tree = editor->tree) {
            editor_filling raised(editor);
            for (int i = 1; i < tree->topLevelItemCount(); ++i)
                if (auto *item = dynamic_cast<bw_tree_item *>(tree->topLevelItem(i)))
                    item->setCheckState(0, item->number == editor->current_version ? Qt::Checked : Qt::Unchecked);
        }
        return false;
    }
    if (tag == QLatin1String("cuid")) {
        const QString cuid = shown.get_string(tag);
        if (editor->cuid_row.line_edit)
            editor->cuid_row.line_edit->setText(cuid);
        s_screen_list *working = editor->find_version(-1);
        if (selection == 1 && working && editor->tree && editor->tree->topLevelItemCount() > 0) {
            editor_filling raised(editor);
            editor->cuid_row.set(QStringLiteral("cuid"), cuid);
            QTreeWidgetItem *top = editor->tree->topLevelItem(0);
            for (int i = 0; i < top->childCount(); ++i) {
                auto *item = dynamic_cast<bw_tree_item *>(top->child(i));
                if (!item)
                    continue;
                for (bw_screen *screen : std::as_const(working->screens))
                    if (screen && screen->screen_bwid == item->id) {
                        item->setText(0, screen->saved_record.get_string(QStringLiteral("screen_id")));
                        break;
                    }
            }
        }
        return false;
    }
    // The record view and access tab show the rest: shown again whole.
    return tag != QLatin1String("screen_list") && tag != QLatin1String("adaptive_select_number");
}

void bw_page_content::refresh_view_row(const QString &tag)
{
    if (shown_record < 0 || shown_record >= content_list.size())
        return;
    // A field being typed in keeps its text and cursor; a list is drawn
    // whole, its waiting ticks laid over the list as it now stands.
    QStringList keep = waiting_tags();
    keep.removeIf([](const QString &waiting) {
        return waiting == ck::linked_content || waiting == ck::account_id
               || waiting.endsWith(QLatin1String(".dependent_content"));
    });
    if (keep.contains(tag))
        return;
    // Drawn from the record as the user sees it, lent settings included.
    const bw_string record = shown_as_edited();
    const bool was_filling = filling_widgets;
    filling_widgets = true;
    const auto value_or = [&record, &tag](const char *otherwise) {
        const QString value = record.get_string(tag);
        return value.isEmpty() ? QString::fromLatin1(otherwise) : value;
    };
    if (tag == ck::name) {
        individual_name.set(ck::name, record.get_string(ck::name));
    } else if (tag == ck::description) {
        if (individual_description.text_edit)
            individual_description.text_edit->setPlainText(record.get_string(ck::description));
    } else if (tag == ck::status) {
        individual_status.set(ck::status, record.get_string(ck::status));
    } else if (tag == ck::c_type) {
        individual_type.set(ck::c_type, record.get_string(ck::c_type));
    } else if (tag == ck::account_id) {
        individual_accounts_box.set(ck::account_id, record.get_string(ck::account_id), ck::account_run);
    } else if (tag == ck::linked_content) {
        individual_course_content_box.set(ck::linked_content, record.get_string(ck::linked_content), ck::content_run);
    } else if (tag == ck::lend_settings) {
        individual_lend_settings.set(ck::lend_settings, record.get_string(ck::lend_settings));
    } else if (tag == QLatin1String("sort_order")) {
        individual_sort_order.set(tag, value_or("50"));
    } else if (tag == QLatin1String("proxy")) {
        individual_proxy.set(tag, record.get_string(tag));
    } else if (tag == QLatin1String("valid_for_type")) {
        individual_valid_for_type.set(tag, value_or("0"));
    } else if (tag == QLatin1String("valid_for")) {
        individual_valid_for.set(tag, value_or("0"));
    } else if (tag == QLatin1String("valid_until")) {
        individual_valid_until.set(tag, value_or("20200101"));
    } else if (tag == QLatin1String("valid_from")) {
        individual_valid_from.set(tag, value_or("20000101"));
    } else if (tag.startsWith(QLatin1String("pass_category"))) {
        // One table shows every level's fields: the cells of waiting edits
        // keep what the user chose, the others show the station's.
        bw_refusal::clear(individual_pass_category.pass_category_table);
        individual_pass_category.set(QStringLiteral("pass_category"), record.get_string(QStringLiteral("pass_category")));
    } else if (refresh_access_row(tag, record, keep)) {
        // A lender's whole role block also brings its link texts, which
        // have their own rows.
        if (!tag.contains(QLatin1Char('.')) || tag.contains(QLatin1String(".external_")))
            refresh_lend_time_link_row(tag);
    } else if (tag == QLatin1String("availability")) {
        for (const char *day : {"sun", "mon", "tue", "wed", "thu", "fri", "sat"})
            for (const char *part : {"", "_start", "_end"})
                refresh_lend_time_link_row(tag + QLatin1Char('.') + QLatin1String(day) + QLatin1String(part));
    } else if (tag.startsWith(QLatin1String("availability."))) {
        refresh_lend_time_link_row(tag);
    } else {
        // A borrowed group brings the lender's blocks: their rows follow,
        // and its menu.
        for (const bw_page_rules::s_borrow_group &group : bw_page_rules::borrow_groups())
            if (tag == QLatin1String(group.borrow_tag)) {
                refresh_lend_time_link_row(tag);
                for (const char *block : group.copied)
                    refresh_view_row(QLatin1String(block));
            }
    }
    filling_widgets = was_filling;
}

QStringList bw_page_content::waiting_tags() const
{
    QStringList tags;
    if (shown_record < 0 || shown_record >= content_list.size())
        return tags;
    const QString &bwid = content_list.bwid(shown_record);
    for (const s_change &change : std::as_const(change_queue))
        if (change.bwid == bwid)
            tags += listed_tags(change.change_list);
    return tags;
}

bw_string bw_page_content::record_as_edited(int index) const
{
    if (index < 0 || index >= content_list.size())
        return bw_string();
    const QString &bwid = content_list.bwid(index);
    bw_string record = current_record(bwid);
    save_answer->lay_over(record, bwid);
    for (const s_change &change : std::as_const(change_queue))
        if (change.bwid == bwid)
            for (const QString &tag : listed_tags(change.change_list))
                record.set(tag, change.change_data.get_string(tag));
    return record;
}

void bw_page_content::rebase_list_edits(const QString &bwid, const QString &tag, const bw_string &before,
                                        const bw_string &after)
{
    QStringList settled;
    for (s_change &change : change_queue) {
        if (change.bwid != bwid)
            continue;
        for (const QString &waiting : listed_tags(change.change_list)) {
            const QString run = ck::list_run(waiting);
            if (run.isEmpty() || (waiting != tag && !waiting.startsWith(tag + QLatin1Char('.'))))
                continue;
            const QStringList was = bw_page_rules::run_ids(before.get_string(waiting), run);
            const QStringList edited = bw_page_rules::run_ids(change.change_data.get_string(waiting), run);
            QString now = after.get_string(waiting);
            for (const QString &id : edited)
                if (!was.contains(id) && !bw_page_rules::holds_id(now, run, id))
                    now += bw_string::element(run, id);
            for (const QString &id : was)
                if (!edited.contains(id))
                    now = bw_page_rules::without_id(now, run, id);
            change.change_data.set(waiting, now);
            if (now == after.get_string(waiting))
                settled << waiting;
        }
    }
    for (const QString &waiting : std::as_const(settled))
        withdraw_change(bwid, waiting);
}

QStringList bw_page_content::waiting_tags_of(const QString &bwid) const
{
    QStringList tags;
    for (const s_change &change : std::as_const(change_queue))
        if (change.bwid == bwid)
            tags << listed_tags(change.change_list);
    return tags;
}

QString bw_page_content::awaited_value(const QString &bwid, const QString &tag) const
{
    return save_answer->awaited(bwid, tag, current_record(bwid).get_string(tag));
}

void bw_page_content::keep_edit_base(const QString &bwid, const QString &tag)
{
    edit_bases[bwid].set(tag, awaited_value(bwid, tag));
}

bw_string bw_page_content::shown_as_edited() const
{
    if (shown_record < 0 || shown_record >= content_list.size())
        return bw_string();
    return lent_settings(record_as_edited(shown_record));
}

void bw_page_content::take_usergroup(const QString &bwid)
{
    if (bwid.isEmpty())
        return;
    for (qsizetype i = 0; i < usergroups.size(); ++i)
        if (usergroups.at(i).bwid == bwid) {
            usergroups.removeAt(i);
            break;
        }
    // The local table holds the notice already: a group deleted is gone from
    // it, one created or changed is there whole.
    const bw_string record(usergroups_table ? usergroups_table->get_record(bwid) : QString());
    if (record.get_string(ck::bwid) != bwid || record.get_int(ck::status, -2) != 1
        || !in_scope(record.get_string(ck::account_id)))
        return;
    s_usergroup_details group;
    group.bwid = bwid;
    group.name = record.get_string(ck::name);
    group.account_id = record.get_string(ck::account_id);
    group.linked_content = record.get_string(ck::linked_content);
    // By name, as the log-on sorts them.
    qsizetype at = 0;
    while (at < usergroups.size() && !(group.name < usergroups.at(at).name))
        ++at;
    usergroups.insert(at, group);
}

void bw_page_content::finish_data_change(bool redisplay)
{
    // A refused text stays through this as through every notice
    // (bw_refusals_kept, which the caller holds).
    if (redisplay && shown_record >= 0 && shown_record < content_list.size() && change_queue.isEmpty()) {
        const QString bwid = content_list.bwid(shown_record);
        const bool was_filling = filling_widgets;
        redisplaying = true;
        display_individual_content(bwid);
        redisplaying = false;
        filling_widgets = was_filling;
    }
    if (editor)
        editor->publish();
}

void bw_page_content::data_available_slot(QString type, QString data)
{
    // The connection's word on a save of the exam editor's screens settles
    // that save, named by its message; changes that will never be answered
    // may be of this page's too.
    if (editor && editor->request_answer(type, data) && type != QLatin1String(bw_request_answer::unsure))
        return;
    if (type == k::new_content_feedback) {
        // Asking to save now would open a second question over the open one,
        // and the find would change the fields under it: wait for the answer.
        if (bw_question::busy()) {
            new_content_reply_waiting = data;
            wait_for_open_question();
            return;
        }
        emit msg_display(spec.get_string(QStringLiteral("create_content_created_message")));
        create_wait.end();
        enable_create_buttons();
        const bw_string reply(data);
        const bw_string record(reply.get_string(QStringLiteral("data_changed")));
        const QString name = record.is_empty() ? reply.get_string(ck::name) : record.get_string(ck::name);
        QString bwid = record.get_string(ck::bwid);
        if (bwid.isEmpty())
            bwid = reply.get_string(ck::bwid);
        // A station may send the reply before the record: it is found again
        // when it arrives.
        awaited_new_content = find_record(bwid) < 0 ? bwid : QString();
        find_new_content(name);
    } else if (type != QLatin1String(bw_request_answer::unsure) && save_answer->take_notice(type, data)) {
        // The record's save answered, refused (its changes are pending
        // again: save_answered) or settled; kept for a later session, they
        // are the kept store's.
    } else if (type == k::station_error || type == QLatin1String("unsure_changes")) {
        // The record's save that may not have reached the station is the
        // user's pending change again.
        save_answer->take_notice(type, data);
        // A screen the station refused to create is named in no screen
        // list; one that may not have reached it, once its record comes.
        const int unsure = bw_save_wait::unsure(type, data, k::create_screen_command);
        if (editor && unsure > 0)
            editor->screen_creation_refused(unsure, true);
        if (editor && bw_save_wait::refuses(type, data, k::create_screen_command))
            editor->screen_creation_refused(1);
        // New content the station refused, or that may not have reached it:
        // the buttons are there to try again, and the user reads which.
        if (QString words; create_wait.ended_unanswered(type, data, spec, words)) {
            // Its name is the station's only once its record comes. One it
            // refused is taken where the user cannot see, as far as the
            // page knows: the next new content is named past it.
            if (bw_save_wait::refuses(type, data, k::new_content_command))
                taken_names.refused(name_on_its_way);
            taken_names.creation_ended();
            name_on_its_way.clear();
            enable_create_buttons();
            emit msg_display(words);
        }
    } else if (type == QLatin1String("change_history_data")) {
        // Several pages ask for histories: this one is the shown record's.
        if (shown_record < 0 || shown_record >= content_list.size()
            || !bw_page_rules::holds_id(data, ck::bwid, content_list.bwid(shown_record)))
            return;
        // A super user also sees who made each change, by id.
        individual_change_history.set(k::history_entry_end, data, QString(),
                                      user_type == ut_super_user ? bw_widget::history_show_user_ids : 0);
        if (individual_change_history.history_table)
            individual_change_history.history_table->show();
    } else if (type == QLatin1String("upload_complete")) {
        if (!editor)
            return;
        s_build &build = editor->build_state;
        if (build.upload_handed_on && build.progress_dialog) {
            build.progress_dialog->close();
            build.progress_dialog->deleteLater();
            build.progress_dialog = nullptr;
        }
        build.upload_handed_on = false;
        // The settings of the uploaded version go once, and only when there are some.
        const QString message = build.pending_settings_message;
        build.pending_settings_message.clear();
        if (!message.isEmpty())
            emit call_to_connection_signal(message, k::new_version_settings_timeout_ms);
    } else if (type == QLatin1String("new_preview_feedback")) {
        emit msg_display(spec.get_string(QStringLiteral("publish.preview_confirm")));
    } else if (type == QLatin1String("new_version_feedback")) {
        QString extra;
        if (shown_record >= 0 && shown_record < content_list.size() && content_list.numbers(shown_record).status != 1)
            extra = QStringLiteral("\n\n") + spec.get_string(QStringLiteral("publish.publish_but_inactive_warning"));
        emit msg_display(spec.get_string(QStringLiteral("publish.publish_confirm")) + extra);
        emit call_to_sync_update();
    } else if (type == QLatin1String("content_download")) {
        if (editor)
            editor->download_information(data);
    } else if (type == QLatin1String("report_file")) {
        show_report_reply(bw_string(data));
    }
}

/*
 * Fills the tree of versions and screens from a content record and keeps the tree, the list of
 * versions and the tabs in step. display_versions_and_questions builds it all, tree_item_activated
 * switches the editor to a chosen item, and ticks, renames and drops are queued as edits.
 * apply_screen_list then brings the tree in line with the stored order. Two members steer this:
 * filling keeps the tree's change handler quiet while code writes into the tree, and shown_version
 * tells whose settings are on display, -1 being the editable version.
 */
#include "bw4editor/exam_editor/bw_edit.h"

#include <algorithm>
#include <QApplication>
#include <QFile>
#include <QSignalBlocker>
#include <QTreeWidgetItemIterator>

#include "bw4editor/widgets/bw_question.h"
#include "bw4editor/widgets/bw_refusal.h"

namespace {

// Gives null for a plain tree item as well as for a null pointer, so callers test once for both.
bw_tree_item *as_item(QTreeWidgetItem *item)
{
    return dynamic_cast<bw_tree_item *>(item);
}

// Shows the wait cursor for as long as it lives.
class wait_cursor
{
public:
    // Qt stacks override cursors, so each one set must be taken back: tied to a lifetime, that
    // happens on early returns too.
    wait_cursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~wait_cursor() { QApplication::restoreOverrideCursor(); }
};

bw_screen *screen_with_id(const s_screen_list &version, const QString &id)
{
    for (const QPointer<bw_screen> &s : version.screens) {
        if (s && s->screen_bwid == id)
            return s;
    }
    return nullptr;
}

}  // namespace

// Splitting an empty string would give one empty id, so an empty list is answered apart; a,b gives
// two ids.
QStringList bw_edit::split_screen_list(const QString &list)
{
    if (list.isEmpty())
        return QStringList();
    return list.split(QLatin1Char(','));
}

// Makes one screen of the editable version and wires its signals to the editor. The pictures go
// into the shared store before the screen gets the record, and the style is applied before the
// connections are made, so nothing raised by that first styling reaches the editor's slots. The
// caller has to put the screen into a version's list.
bw_screen *bw_edit::make_next_version_screen(const QString &record_text)
{
    // The caption comes with the screen's place in the tree (caption_screens).
    auto *screen = new bw_screen(this, pictures.take_in(record_text), settings.text, user_record.text, layout_scene,
                                 preview_scene, QString(), read_only, &pictures);
    screen->update_style(style.folder, style.record.text);
    connect(screen, &bw_screen::add_change_to_queue, this, &bw_edit::add_change_to_queue);
    // An object's glide or coming-in ends where the view must reach.
    connect(screen, &bw_screen::object_came_to_rest, this, &bw_edit::reach_selection);
    connect(screen, &bw_screen::set_undo_and_redo, this, &bw_edit::set_undo_and_redo);
    connect(screen, &bw_screen::set_last_import_directory, this,
            &bw_edit::set_last_import_directory);
    connect(screen, &bw_screen::ask_for_pasteboard_action, this, &bw_edit::ask_for_pasteboard);
    connect(screen, &bw_screen::msg_display, this, &bw_edit::msg_display);
    connect(screen, &bw_screen::zoom, this, &bw_edit::zoom_layout);
    connect(screen, &bw_screen::refused_texts_left, this, [this, screen](const QString &object_id) {
        // A notice's deletion is told where the notice is heard.
        if (filling)
            return;
        for (const QPointer<bw_object> &ob : screen->objects)
            if (ob && ob->object_id == object_id)
                tell_object_gone(screen, {object_words(ob), ob->object_type}, object_id, {},
                                 screen->refused_set_aside.value(object_id), true);
    });
    return screen;
}

// Fills a caption pattern: the name Algebra and number 3 with the fallback pattern give Algebra 3.
// The number goes in before the name, so a name that itself holds __number__ is shown as it
// stands.
QString bw_edit::screen_caption(QString caption, const QString &content_name, int number)
{
    // A very long name would run across the canvas.
    constexpr int longest_name = 60;
    const QString name = bw_string::shortened(content_name.simplified(), longest_name);
    if (caption.isEmpty())
        caption = QStringLiteral("__name__ __number__");
    return caption.replace(QStringLiteral("__number__"), QString::number(number))
        .replace(QStringLiteral("__name__"), name);
}

// Numbers follow the order in the tree, counted from 1, so this has to run again after screens are
// moved, added or removed.
void bw_edit::caption_screens()
{
    if (!tree)
        return;
    const QString caption = settings.get_string(QStringLiteral("screen_caption"));
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        auto *top = dynamic_cast<bw_tree_item *>(tree->topLevelItem(i));
        const s_screen_list *version = top ? find_version(top->number) : nullptr;
        if (!version)
            continue;
        // An older version is captioned with the name it was published under.
        QString name = version->version_record.get_string(QStringLiteral("name"));
        if (top->number == -1 || name.isEmpty())
            name = content_record.get_string(QStringLiteral("name"));
        for (int n = 0; n < top->childCount(); ++n) {
            auto *child = dynamic_cast<bw_tree_item *>(top->child(n));
            if (bw_screen *screen = child ? screen_with_id(*version, child->id) : nullptr)
                screen->update_screen_id(screen_caption(caption, name, n + 1));
        }
    }
}

// Rebuilds what is shown for a content record. Old screens are cleaned up, the editable version's
// screens are made from the edit table with queued edits laid over them, and the tree gets that
// version first and the published ones below it. filling is on meanwhile, so tree_item_changed
// takes none of the new texts for a rename.
void bw_edit::display_versions_and_questions(QString record_text)
{
    if (!content_edit_table || !tree || !layout_scene || !preview_scene)
        return;
    filling = true;
    remove_all_cell_widgets();
    if (content_report_window) {
        content_report_window->clear();
        content_report_window->hide();
    }
    // -2 is no version's number, as -1 is the editable one and published ones count from 0, so the
    // next version chosen in the tree has its settings filled in anew.
    shown_version = -2;
    current_version = 0;
    // A copy under way goes into the exam that was shown: it ends here.
    stop_copy_into_exam();
    {
        // The old items are going: choosing one of them now means nothing.
        const QSignalBlocker quiet(tree);
        tree->clear();
    }
    content_record = bw_string(record_text);
    content_id = content_record.get_string(QStringLiteral("bwid"));

    // The refused texts the author has waiting go over to the screens made
    // anew, as the queued edits do; content that may not be changed has none.
    QHash<QString, QString> refused_names;
    QHash<QString, QMap<int, QString> > refused_texts;
    for (s_screen_list &v : versions) {
        for (const QPointer<bw_screen> &s : v.screens) {
            if (!s)
                continue;
            if (v.number == -1 && !read_only) {
                if (!s->refused_name.isEmpty())
                    refused_names.insert(s->screen_bwid, s->refused_name);
                // The key pairs the object's id with its screen's, so the same object id on two
                // screens keeps two sets of texts.
                for (const QPointer<bw_object> &ob : s->objects)
                    if (ob && !ob->refused_texts.isEmpty())
                        refused_texts.insert(s->screen_bwid + QLatin1Char(' ') + ob->object_id, ob->refused_texts);
            }
            s->select(false);
            s->cleanup();
        }
        v.screens.clear();
    }
    versions.clear();

    s_screen_list next;
    next.number = -1;
    const QStringList ids = content_screens.values(content_id);
    // Each record is read as its bytes, its pictures taken into the store
    // from them: only the rest of it is made into text.
    QByteArray bytes;
    for (const QString &id : ids) {
        content_edit_table->get_record_bytes(id, bytes);
        const QString text = pictures.take_in_utf8(bytes);
        // An id the table no longer holds has no screen to show.
        if (text.isEmpty())
            continue;
        if (bw_string(text).get_int(QStringLiteral("status")) == -1)
            continue;
        // A screen the author deleted, the deletion not yet saved, stays out.
        QString status;
        if (bw_change_queue::queued_value(change_queue, id, QStringLiteral("status"), status) && status == QLatin1String("-1"))
            continue;
        bw_screen *screen = make_next_version_screen(text);
        next.screens.append(screen);
        // Drawn from the stored record with the author's waiting edits over it.
        for (const s_change &entry : std::as_const(change_queue))
            if (entry.bwid == id)
                for (const QString &tag : bw_change_queue::listed_tags(entry.change_list, bw_widget::max_tags_per_change))
                    screen->update_data(tag, entry.change_data.get_string(tag), false);
        // Read once the queued edits have been applied, so that a waiting change of type can count
        // over the stored one.
        screen->screen_type = int(screen->live_record.get_int(QStringLiteral("screen_type"), 0));
        screen->refused_name = refused_names.value(id);
        for (const QPointer<bw_object> &ob : screen->objects)
            if (ob)
                ob->refused_texts = refused_texts.value(id + QLatin1Char(' ') + ob->object_id);
    }
    versions.append(next);
    s_screen_list &shown = versions.last();

    screen_order = split_screen_list(content_record.get_string(bw_edit_keys::screen_list));
    // When the counts differ, screens that the list does not name are put at its end: with a,b
    // listed and a, b, c found, c comes third. Listed ids without a screen are passed over when
    // the items are made below.
    if (screen_order.size() != shown.screens.size()) {
        settings.log_event(
            ls_warning,
            QStringLiteral("The number of screens in the exam ")
                + content_record.get_string(QStringLiteral("name")) + QStringLiteral(" - ")
                + content_id + QStringLiteral(" ")
                + QStringLiteral("does not equal the number of screens found in the content edit "
                                 "table. Screens listed: ")
                + QString::number(screen_order.size()) + QStringLiteral(", Screens found: ")
                + QString::number(shown.screens.size()),
            le_editor);
        for (const QPointer<bw_screen> &s : shown.screens) {
            if (s && !screen_order.contains(s->screen_bwid))
                screen_order.append(s->screen_bwid);
        }
    }

    auto *top = new bw_tree_item(icon_settings,
                                 settings.get_string(QStringLiteral("next_version_label")),
                                 settings.get_string(QStringLiteral("next_version_tooltip")),
                                 content_id, -1, ti_current_version);
    const QString screen_tooltip = settings.get_string(QStringLiteral("screen_tooltip"));
    for (const QString &id : std::as_const(screen_order)) {
        bw_screen *screen = screen_with_id(shown, id);
        if (!screen)
            continue;
        // A refused name is shown in place of the stored one, so the author finds it where it was
        // typed.
        const QString name = screen->refused_name.isEmpty() ? screen->live_record.get_string(QStringLiteral("screen_id"))
                                                            : screen->refused_name;
        auto *child = new bw_tree_item(icon_screen_edit, name, screen_tooltip, id, -1, ti_current_screen);
        top->addChild(child);
        get_screen_icon(screen->live_record, child);
    }
    tree->addTopLevelItem(top);
    top->setExpanded(true);

    current_version = int(content_record.get_int(bw_edit_keys::current_version));
    QStringList version_records;
    // Records are numbered from 0 without gaps: the first empty one ends the reading, and
    // most_versions bounds it.
    for (int i = 0; i < bw_edit_keys::most_versions; ++i) {
        const QString v = content_record.get_string(bw_edit_keys::version + QString::number(i));
        if (v.isEmpty())
            break;
        version_records.append(v);
    }
    const QString old_tooltip = settings.get_string(QStringLiteral("old_version_tooltip"));
    const QString version_word = settings.get_string(QStringLiteral("publish.version"));
    // Runs backwards to put the highest number on top. Three records give items numbered 2, 1 and
    // 0, whose tooltips say 3, 2 and 1.
    for (int i = version_records.size() - 1; i >= 0; --i) {
        const bw_string v(version_records.at(i));
        const QString file = v.get_string(bw_edit_keys::version_file);
        // Held means that the record gives a plain file name and that this file is in the content
        // folder; otherwise choosing the item offers a download.
        const bool held = !file.isEmpty() && plain_name(file, QStringLiteral("version file name"))
                          && bw_private_folder::exists_path(data_path + bw_edit_keys::content_folder + file
                                                            + bw_edit_keys::version_file_extension);
        const QString tooltip = old_tooltip + v.get_string(QStringLiteral("in_first_name"))
                                + QStringLiteral(" ") + v.get_string(QStringLiteral("in_last_name"))
                                + QStringLiteral(" - ")
                                + v.get_string(QStringLiteral("version_date"))
                                + QStringLiteral("\n") + version_word + QStringLiteral(" ")
                                + QString::number(i + 1);
        auto *item = new bw_tree_item(icon_previous_version,
                                      v.get_string(QStringLiteral("version_name")), tooltip,
                                      QString(), i,
                                      held ? ti_old_version_held : ti_old_version_missing);
        item->setCheckState(0, i == current_version ? Qt::Checked : Qt::Unchecked);
        tree->addTopLevelItem(item);
    }

    apply_screen_size();
    tree->setCurrentItem(top);
    tree->setIconSize(QSize(bw_edit_keys::tree_icon_size, bw_edit_keys::tree_icon_size));
    // A read-only user's display stays blocked, so nothing can change the content.
    old_version_shown = read_only;
    filling = read_only;
    check_for_duplicate_objects_across_screens();
    // The screens of the exam shown before are gone, and their pictures with them.
    drop_unnamed_pictures();
}

// Drops a version whose record is empty, together with its screens and the item's children; an
// entry with a record is kept. It counts down because removeAt shifts the entries behind the
// removed one.
void bw_edit::forget_unread_version(bw_tree_item *item)
{
    for (int i = int(versions.size()) - 1; i >= 0; --i) {
        s_screen_list &v = versions[i];
        if (v.number != item->number || !v.version_record.is_empty())
            continue;
        for (const QPointer<bw_screen> &s : v.screens) {
            if (s) {
                s->select(false);
                s->cleanup();
            }
        }
        versions.removeAt(i);
    }
    qDeleteAll(item->takeChildren());
}

// Only 2 in flagged counts as flagged, and a type other than 1, 2 or 3 gets the plain pair of
// icons. Type 2 with flagged 2 gives icon_screen_edit_first_flagged.
void bw_edit::get_screen_icon(bw_string screen_record, bw_tree_item *item)
{
    if (!item)
        return;
    const bool flagged = screen_record.get_int(QStringLiteral("flagged")) == 2;
    switch (screen_record.get_int(QStringLiteral("screen_type"))) {
    case 1:
        item->setIcon(0, flagged ? icon_screen_edit_prep_flagged : icon_screen_edit_prep);
        break;
    case 2:
        item->setIcon(0, flagged ? icon_screen_edit_first_flagged : icon_screen_edit_first);
        break;
    case 3:
        item->setIcon(0, flagged ? icon_screen_edit_last_flagged : icon_screen_edit_last);
        break;
    default:
        item->setIcon(0, flagged ? icon_screen_edit_flagged : icon_screen_edit);
        break;
    }
}

// Switches the editor to the chosen item. It first settles what is left behind, by saving or by
// refusing to leave, then brings settings, screens and tabs in line with the item's kind. The
// cases compare with the old shown_version, so its new value has to be set after the switch.
void bw_edit::tree_item_activated(QTreeWidgetItem *item, QTreeWidgetItem *previous)
{
    if (!tab_widget)
        return;
    if (bw_tree_item *before = as_item(previous)) {
        if (before->kind == ti_current_version || before->kind == ti_current_screen) {
            // A refused text is an edit still to be corrected: leaving would
            // drop it, so the screen it stands on stays chosen and the text
            // comes back into view with its note, as any save waits for it.
            if (item != previous && tree && bw_refusal::refused_field(this)) {
                {
                    // Without this, putting the old item back would be announced as another change
                    // of item.
                    const QSignalBlocker quiet(tree);
                    tree->setCurrentItem(previous);
                }
                bw_refusal::withhold(this);
                return;
            }
            emit check_for_content_save(true);
        }
    }
    bw_tree_item *chosen = as_item(item);
    if (!chosen)
        return;
    const wait_cursor waiting;
    if (versions.isEmpty())
        return;
    // The starting state; the cases for published versions raise it to true.
    old_version_shown = read_only;

    const int settings_index = tab_widget->indexOf(settings_splitter);
    const int advanced_index = tab_widget->indexOf(advanced_tab);
    const int layout_index = tab_widget->indexOf(layout_tab);
    const int preview_index = tab_widget->indexOf(preview_tab);
    // The target tab is enabled and chosen before the others are disabled, since disabling the
    // current tab would let Qt pick one.
    auto version_tabs = [&]() {
        tab_widget->setTabEnabled(settings_index, true);
        tab_widget->setTabEnabled(advanced_index, true);
        tab_widget->setCurrentIndex(settings_index);
        tab_widget->setTabEnabled(layout_index, false);
        tab_widget->setTabEnabled(preview_index, false);
    };
    auto hide_all_screens = [&]() { hide_screens(); };
    auto screen_tabs = [&]() {
        tab_widget->setTabEnabled(layout_index, true);
        tab_widget->setTabEnabled(preview_index, true);
        tab_widget->setCurrentIndex(last_screen_tab == stt_preview ? preview_index : layout_index);
    };
    auto show_screen = [&](bw_screen *screen) {
        if (results_view)
            results_view->clear();
        if (!screen)
            return;
        screen->select(true);
        draw_screen(screen);
        // Reset first, then the cheat call, the same order as in screens_tab_changed; with the
        // cheat box ticked, marking is switched off.
        screen->reset_call(e_screen_tab_type(last_screen_tab));
        if (cheat_box && cheat_box->isChecked()) {
            screen->cheat_call(2);
            if (mark_button)
                mark_button->setEnabled(false);
        }
    };

    auto offer_missing_version = [&]() {
        old_version_shown = true;
        // Disabling the current tab would move to another one: disable first.
        for (int i = 0; i < tab_widget->count(); ++i)
            tab_widget->setTabEnabled(i, false);
        tab_widget->setCurrentIndex(settings_index);
        emit msg_display(QString());
        offer_download(chosen);
    };

    switch (chosen->kind) {
    case ti_current_version:
        // A read-only user never gets the editing controls back.
        old_version_shown = read_only;
        // The settings are filled in again only when coming from another version; moving between
        // the editable version and its screens keeps them.
        if (shown_version != -1) {
            display_version_settings();
            hide_all_screens();
        }
        version_tabs();
        break;
    case ti_current_screen: {
        if (shown_version != -1)
            display_version_settings();
        if (results_view)
            results_view->clear();
        screen_tabs();
        hide_all_screens();
        const s_screen_list *next = next_version();
        show_screen(next ? screen_with_id(*next, chosen->id) : nullptr);
        break;
    }
    case ti_old_version_held:
        old_version_shown = true;
        // Reading is skipped when this version is the shown one and still in versions. An empty
        // record means that there is nothing to show: the unread entry is dropped and the kind is
        // looked at again, as the item handed to display_in_tree may by now be marked as missing.
        if (chosen->number != shown_version || !find_version(chosen->number)) {
            const QString record = display_in_tree(chosen->number, chosen);
            if (!record.isEmpty()) {
                display_version_settings(record);
                hide_all_screens();
            } else {
                forget_unread_version(chosen);
                if (chosen->kind == ti_old_version_missing) {
                    offer_missing_version();  // its file gave nothing: it can be downloaded again
                    break;
                }
            }
        }
        version_tabs();
        break;
    case ti_old_version_missing:
        offer_missing_version();
        break;
    case ti_old_screen: {
        // A published version's screens can be shown only while that version is loaded; without it
        // the method leaves and shown_version stays as it was.
        const s_screen_list *version = find_version(chosen->number);
        if (!version)
            return;
        if (shown_version != chosen->number)
            display_version_settings(version->version_record.text);
        if (results_view)
            results_view->clear();
        hide_all_screens();
        show_screen(screen_with_id(*version, chosen->id));
        screen_tabs();
        old_version_shown = true;
        break;
    }
    default:
        break;
    }
    shown_version = chosen->number;
    const bool screen_chosen = chosen->kind != ti_current_version
                               && chosen->kind != ti_old_version_missing
                               && chosen->kind != ti_old_version_held;
    if (preview_screen_action)
        preview_screen_action->setEnabled(screen_chosen);
    if (preview_screen_menu)
        preview_screen_menu->setEnabled(screen_chosen);
    // Comes last, because old_version_shown and shown_version hold their new values only now.
    enable_or_disable_edit_controls();
}

// The tick has already flipped when this runs, so the new state is compared with current_version.
// A tick on another version asks whether to make it current; an unticked current version is ticked
// again, since it can be replaced but not cleared.
void bw_edit::tree_item_clicked(QTreeWidgetItem *item, int)
{
    if (!tree || versions.isEmpty())
        return;
    bw_tree_item *chosen = as_item(item);
    if (!chosen || (chosen->kind != ti_old_version_missing && chosen->kind != ti_old_version_held))
        return;
    const bool ticked = chosen->checkState(0) == Qt::Checked;
    if (ticked && chosen->number != current_version) {
        if (refuse_read_only("Changing the current version")) {
            chosen->setCheckState(0, Qt::Unchecked);
            return;
        }
        // The number and the exam's id are copied, so the steps handed to once_answered do not
        // depend on the tree item, which a rebuilt tree would have deleted.
        const int number = chosen->number;
        const QString exam = content_id;
        const QMessageBox::StandardButton answer = bw_question::question(
            this, question_title(),
            settings.get_string(QStringLiteral("publish.version_change_warning")),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) {
            chosen->setCheckState(0, Qt::Unchecked);
            return;
        }
        const QString version_tag = bw_edit_keys::version + QString::number(number);
        once_answered(
            bw_asked_act::ar_kept,
            [this, exam, version_tag, number] {
                // An empty reason lets the change go ahead. Otherwise the tick is undone on the
                // item, found again by its number. The exam and the version record are looked at
                // here because they may have changed while the question stood open.
                QString why = exam_refusal(exam, true);
                if (why.isEmpty() && content_record.get_string(version_tag).isEmpty())
                    why = refusal_words(bw_asked_act::no_record);
                if (why.isEmpty() || !tree)
                    return why;
                // The tick goes back to the version that stays current.
                for (QTreeWidgetItemIterator it(tree); *it; ++it)
                    if (bw_tree_item *item = as_item(*it);
                        item && item->number == number && number != current_version
                        && (item->kind == ti_old_version_missing || item->kind == ti_old_version_held))
                        item->setCheckState(0, Qt::Unchecked);
                return why;
            },
            [this, number] {
                // Queued before the save is asked for, or that save would go out without the new
                // number.
                emit add_change_to_content_record_queue(content_id, bw_edit_keys::current_version,
                                                        QString::number(number));
                emit check_for_content_save(false);
            });
    } else if (!ticked && chosen->number == current_version) {
        chosen->setCheckState(0, Qt::Checked);
    }
}

// Takes a text typed into the tree as a screen's new name. filling is raised for the duration,
// because setText raises the item's change signal and would lead back in here; each way out has to
// lower it again.
void bw_edit::tree_item_changed(QTreeWidgetItem *item, int)
{
    if (filling || shown_version != -1)
        return;
    filling = true;
    bw_tree_item *changed = as_item(item);
    s_screen_list *next = next_version();
    if (changed && next
        && (changed->kind == ti_current_version || changed->kind == ti_current_screen)) {
        for (int i = 0; i < next->screens.size(); ++i) {
            bw_screen *screen = next->screens.at(i);
            if (!screen || screen->screen_bwid != changed->id)
                continue;
            if (refuse_read_only("Renaming a screen")) {
                changed->setText(0, screen->saved_record.get_string(QStringLiteral("screen_id")));
                filling = false;
                return;
            }
            // A refused name stays in the tree, to be corrected there.
            if (typed_text_refused(changed->text(0).simplified(), tree,
                                   QStringLiteral("screen_name_angle_brackets_warning"))) {
                screen->refused_name = changed->text(0);
                filling = false;
                return;
            }
            screen->refused_name.clear();
            // The name may come back changed to keep it unique, so the tree and the queue both get
            // the result, not the typed text.
            const QString id = get_unique_screen_id(changed->text(0).simplified(), i);
            changed->setText(0, id);
            filling = false;
            // A step of the screen's undo of its own, as every edit is; the
            // rename lies over the screen's record as every pending change
            // does: whatever draws the screen again draws the new name.
            queue_screen_edit(screen, QStringLiteral("screen_id"), id);
            return;
        }
    }
    filling = false;
}

void bw_edit::tree_selection_changed()
{
    update_category_selections();
}

// Moves the selected screens as a block to just behind the item they were dropped on. With A, B,
// C, D and A and B dropped on C, removal leaves C, D; C has index 0, so the block goes in at 1 and
// gives C, A, B, D. The version item is no child of itself: its index of -1 gives position 0, the
// front.
void bw_edit::drop_slot(bw_tree_item *item)
{
    if (!tree || refuse_read_only("Reordering screens"))
        return;
    bw_tree_item *top = as_item(tree->topLevelItem(0));
    if (!top)
        return;
    QList<bw_tree_item *> moved;
    const QList<QTreeWidgetItem *> selected = tree->selectedItems();
    for (QTreeWidgetItem *s : selected) {
        bw_tree_item *screen = as_item(s);
        // Only screens directly under the editable version move; published screens and version
        // items in the selection are ignored.
        if (screen && screen->kind == ti_current_screen && screen->parent() == top)
            moved.append(screen);
    }
    if (moved.isEmpty())
        return;
    {
        // Taking the current item out would choose another one on the way.
        const QSignalBlocker quiet(tree);
        for (bw_tree_item *m : std::as_const(moved))
            top->removeChild(m);
        const int position = top->indexOfChild(item) + 1;
        for (int k = 0; k < moved.size(); ++k)
            top->insertChild(position + k, moved.at(k));
    }
    tree->setCurrentItem(moved.first());
    moved.first()->setSelected(true);
    // The whole new order is queued as one list joined by commas, the form split_screen_list
    // reads.
    QStringList ids;
    for (int i = 0; i < top->childCount(); ++i) {
        if (bw_tree_item *child = as_item(top->child(i)))
            ids.append(child->id);
    }
    emit add_change_to_content_record_queue(content_id, bw_edit_keys::screen_list,
                                            ids.join(QLatin1Char(',')));
    emit check_for_content_save(false);
}

// Brings the tree in line with the screen list in content_record: the children are taken out, put
// back in the list's order, and what is left over is deleted along with its screen. For children
// a, b, c and the list c,a the tree ends as c, a, and b goes unless screens_joining names it.
void bw_edit::apply_screen_list()
{
    if (!tree)
        return;
    bw_tree_item *top = as_item(tree->topLevelItem(0));
    if (!top)
        return;
    QList<bw_tree_item *> collected;
    QString selected_id;
    {
        const QSignalBlocker quiet(tree);
        // takeChildren hands the items over to this method: each one must end up back in top or
        // deleted.
        const QList<QTreeWidgetItem *> children = top->takeChildren();
        for (QTreeWidgetItem *c : children) {
            bw_tree_item *child = as_item(c);
            if (!child) {
                delete c;
                continue;
            }
            if (child->isSelected())
                selected_id = child->id;
            collected.append(child);
        }
        screen_order = split_screen_list(content_record.get_string(bw_edit_keys::screen_list));
        // An id leaves screens_joining once the list names it; otherwise the loop below would add
        // it to the order twice.
        screens_joining.removeIf([this](const QString &id) { return screen_order.contains(id); });
        // A screen made here that no list names yet keeps its place after them.
        for (const QString &id : std::as_const(screens_joining))
            if (std::any_of(collected.cbegin(), collected.cend(), [&id](const bw_tree_item *c) { return c->id == id; }))
                screen_order << id;
        for (const QString &id : std::as_const(screen_order)) {
            // An id named twice finds its item only the first time.
            for (int k = 0; k < collected.size(); ++k) {
                if (collected.at(k)->id == id) {
                    top->addChild(collected.takeAt(k));
                    break;
                }
            }
        }
    }
    // What the list no longer names goes, with its screen.
    s_screen_list *next = next_version();
    bool current_gone = false;
    for (bw_tree_item *left : std::as_const(collected)) {
        // A second item with an id that the order does name is deleted alone; the screen stays for
        // the item already put back.
        if (!screen_order.contains(left->id) && next) {
            for (int k = 0; k < next->screens.size(); ++k) {
                bw_screen *screen = next->screens.at(k);
                if (screen && screen->screen_bwid == left->id) {
                    current_gone = current_gone || screen->is_selected;
                    // Called before cleanup, while the screen is still whole and in its version's
                    // list.
                    screen_deleted(screen);
                    screen->select(false);
                    screen->cleanup();
                    next->screens.removeAt(k);
                    break;
                }
            }
        }
        current_gone = current_gone || left->id == selected_id;
        delete left;
    }
    // Signals are on again here, so the choice is announced as usual. If the selected or shown
    // screen has gone, the choice falls back to the version item.
    if (!selected_id.isEmpty() && screen_order.contains(selected_id)) {
        for (int i = 0; i < top->childCount(); ++i) {
            bw_tree_item *child = as_item(top->child(i));
            if (child && child->id == selected_id) {
                tree->setCurrentItem(child);
                child->setSelected(true);
                return;
            }
        }
    }
    if (current_gone) {
        tree->setCurrentItem(top);
        top->setSelected(true);
    }
}

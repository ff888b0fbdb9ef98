#include "bw4editor/exam_editor/bw_edit.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSet>
#include <QSignalBlocker>
#include <QTreeWidgetItemIterator>

#include <utility>

#include "bw4editor/widgets/bw_refusal.h"

namespace {
const int build_end_wait_ms = 3000;
}

void bw_edit::clear(bool full)
{
    // A file of screens being written holds what it writes, and goes on.
    stop_copy_into_exam();
    screen_tab = 0;
    unsure_put_back.clear();
    if (full) {
        user_record = bw_string();
        db_settings = bw_string();
        user_type = ut_guest;
        create_publish_menu();
        content_id.clear();
        screen_templates.clear();
        if (align_button && align_button->menu()) {
            const QList<QAction *> actions = align_button->findChildren<QAction *>();
            for (QAction *a : actions) {
                if (a->objectName() == QLatin1String("align_no_grid")) {
                    a->setChecked(true);
                    break;
                }
            }
        }
        read_only = true;
        filling = true;
    }
    if (content_report_window) {
        content_report_window->clear();
        content_report_window->hide();
    }
    remove_all_cell_widgets();
    content_record = bw_string();
    current_version = 0;
    shown_version = -2;
    show_feedback_rules = true;
    show_overall_score = true;
    show_percent_or_score = ps_score_right;
    show_ticks = true;
    s_build &b = build_state;
    stop_build_preparation();
    // A publication whose build is cut off here never reaches the station.
    const bool stopped = (b.publish_type == ep_publish_preview || b.publish_type == ep_publish_version)
                         && b.build_process && !b.build_answered && !b.cancel_flag;
    if (b.build_server) {
        b.build_server->close();
        b.build_server->deleteLater();
        b.build_server = nullptr;
    }
    if (b.progress_dialog) {
        b.progress_dialog->close();
        b.progress_dialog->deleteLater();
        b.progress_dialog = nullptr;
    }
    b.upload_handed_on = false;
    if (b.build_process) {
        // Ended here, not left to die with the object, so that no build goes
        // on running unwatched; its end is not a failure to report.
        b.build_process->disconnect(this);
        if (b.build_process->state() != QProcess::NotRunning) {
            b.build_process->kill();
            b.build_process->waitForFinished(build_end_wait_ms);
        }
        b.build_process->deleteLater();
        b.build_process = nullptr;
        b.build_token.clear();
    }
    drop_build_folder(true);
    if (stopped)
        emit msg_display(settings.get_string(bw_edit_keys::publish_stopped_warning));
}

void bw_edit::update_settings(e_user_type type, QString user, QString database_settings,
                              bw_table *content_edit, QStringList content_ids)
{
    update_settings_by(type, user, database_settings, content_edit, [&content_ids] { return content_ids; });
}

void bw_edit::update_settings_by(e_user_type type, QString user, QString database_settings, bw_table *content_edit,
                                 const std::function<QStringList()> &content_ids)
{
    const bool was_filling = filling;
    filling = true;
    clear(true);
    screen_tab = 0;
    update_live_controls(live);
    db_settings = bw_string(database_settings);
    user_type = type;
    create_publish_menu();
    user_record = bw_string(user);
    read_only = user_record.get_int(QStringLiteral("edit_rs.read_only")) == 1;
    content_locked = read_only;
    content_record = bw_string();

    content_edit_table = content_edit;
    if (!content_edit_table) {
        // Without the screens' table the editor stays cleared and blocked.
        read_only = true;
        return;
    }

    content_screens.clear();
    // The ids looked up, made at the first screen: a large station's ids
    // are neither made nor hashed for a table without screens.
    QSet<QString> known;
    bool ids_made = false;
    for (qint64 row = 0; row < content_edit_table->max_records; ++row) {
        const bw_string record(content_edit_table->get_record_at(row));
        if (record.is_empty())
            continue;
        if (!std::exchange(ids_made, true) && content_ids) {
            const QStringList ids = content_ids();
            known = QSet<QString>(ids.cbegin(), ids.cend());
        }
        const QString owner = record.get_string(QStringLiteral("content_id"));
        if (known.contains(owner)) {
            content_screens.insert(owner, record.get_string(QStringLiteral("bwid")));
            continue;
        }
        if (known.isEmpty())
            continue;  // no content list to judge by: keep every screen
        const bool removed = content_edit_table->delete_record(row);
        settings.log_event(ls_warning,
                           bw_edit_keys::orphan_removed + (removed ? QStringLiteral("1")
                                                                   : QStringLiteral("0")),
                           le_editor);
    }
    // A screen whose creation was told unsure that the station holds after
    // all (its record came with the log-on's download, before the editor had
    // its table again) joins its exam, from the event loop, as its answer
    // would have had it. One not there yet joins when its record comes.
    for (qsizetype i = creations_unsure.size() - 1; i >= 0; --i) {
        const QString id = creations_unsure.at(i);
        const QString owner = bw_string(content_edit_table->get_record(id)).get_string(QStringLiteral("content_id"));
        if (owner.isEmpty())
            continue;
        creations_unsure.removeAt(i);
        if (owner != bw_edit_keys::special_template)
            QMetaObject::invokeMethod(
                this, [this, owner, id] { emit join_screen_to_content(owner, id); }, Qt::QueuedConnection);
    }

    if (QComboBox *templates = results_template_row.combo_box) {
        templates->clear();
        templates->addItem(settings.get_string(QStringLiteral("results_template_custom_label")),
                           QStringLiteral("0"));
        const bw_string names(db_settings.get_string(QStringLiteral("results_tempate")));
        for (int n = 1; n <= bw_edit_keys::most_results_templates; ++n) {
            const QString name = names.get_string(QStringLiteral("t") + QString::number(n));
            if (name.isEmpty())
                break;
            templates->addItem(name, QString::number(n));
        }
    }

    QComboBox *styles = visual_style_row.combo_box;
    if (styles) {
        styles->clear();
        styles->addItem(settings.get_string(QStringLiteral("visual_style_default_label")),
                        QStringLiteral("0"));
    }
    if (data_path.isEmpty())
        data_path = db_settings.get_string(QStringLiteral("db_path"));
    if (styles) {
        const QString folder = data_path + bw_edit_keys::styles_folder;
        const QStringList names = bw_private_folder::names_in(folder, true);
        for (const QString &name : names) {
            const QString base = folder + name;
            if (bw_private_folder::exists_path(base + QStringLiteral("/style.bw"))
                || bw_private_folder::exists_path(base + QStringLiteral("/style.txt")))
                styles->addItem(name, name);
        }
    }

    if (rules_table)
        rules_table->clearContents();
    if (categories_table)
        categories_table->clearContents();
    filling = was_filling;
}

void bw_edit::set_may_change(const QString &bwid, bool may, const QString &why, const QString &stored_record)
{
    const bool ours = !bwid.isEmpty() && bwid == content_id;
    const bool shown = ours && tree && tree->topLevelItemCount() > 0;
    // The screens whose edits may no longer be made, by the names they show;
    // edits of the content's screens go whether or not its tree is drawn.
    QStringList set_aside;
    if (!may && ours) {
        // A refused text waiting is an edit as a queued one is.
        QStringList waiting;
        for (const s_change &entry : std::as_const(change_queue))
            waiting << entry.bwid;
        const s_screen_list *next = next_version();
        for (const QPointer<bw_screen> &s : next ? next->screens : QList<QPointer<bw_screen> >()) {
            bool refused = s && !s->refused_name.isEmpty();
            for (const QPointer<bw_object> &ob : s ? s->objects : QList<QPointer<bw_object> >())
                refused = refused || (ob && !ob->refused_texts.isEmpty());
            if (refused)
                waiting << s->screen_bwid;
        }
        for (const QString &bwid : std::as_const(waiting)) {
            bw_screen *screen = next_screen(bwid);
            const QString name = screen ? screen->live_record.get_string(QStringLiteral("screen_id")) : bwid;
            if (!set_aside.contains(name))
                set_aside.append(name);
        }
        change_queue.clear();
    }
    const bool locked = !may;
    locked_words = locked ? why : QString();
    if (locked == content_locked && set_aside.isEmpty())
        return;
    content_locked = locked;
    // Without the screens' table nothing can be edited, whatever the rights.
    read_only = content_locked || !content_edit_table;
    // Drawn again from the stored records, every control with the rights it
    // now has; the item chosen stays chosen.
    if (shown)
        draw_again(locked ? stored_record : QString());
    if (set_aside.isEmpty())
        return;
    QString words = settings.get_string(QStringLiteral("screen_edits_set_aside"));
    words.replace(QStringLiteral("__screens__"), set_aside.join(QStringLiteral(", ")));
    emit msg_display(why.isEmpty() ? words : why + QLatin1Char(' ') + words);
}

void bw_edit::draw_again(const QString &stored_record)
{
    const bw_tree_item *chosen = dynamic_cast<bw_tree_item *>(tree->currentItem());
    const QString chosen_id = chosen ? chosen->id : QString();
    const int chosen_number = chosen ? chosen->number : -1;
    const int chosen_kind = chosen ? chosen->kind : -1;
    for (QWidget *field : bw_refusal::refused_fields(this))
        bw_refusal::clear(field);
    if (!stored_record.isEmpty())
        content_record = bw_string(stored_record);
    display_versions_and_questions(content_record.text);
    QTreeWidgetItem *again = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it && !again; ++it) {
        const auto *item = dynamic_cast<bw_tree_item *>(*it);
        if (item && item->id == chosen_id && item->number == chosen_number && item->kind == chosen_kind)
            again = *it;
    }
    if (again && again != tree->currentItem()) {
        {
            const QSignalBlocker quiet(tree);
            tree->setCurrentItem(again);
        }
        tree_item_activated(again, nullptr);
    }
}

void bw_edit::discard_content_edits(const QString &stored_record)
{
    content_record = bw_string(stored_record);
    // An old version shows its own settings, not the content record's.
    if (shown_version != -1 || !tree || tree->topLevelItemCount() == 0)
        return;
    const bool was_filling = filling;
    display_version_settings(content_record.text);
    filling = was_filling;
}

/*
 * Creates, copies into templates and deletes the screens of an exam. The menu is built from the
 * template records, and its actions lead to a new record with fresh object ids that
 * send_create_screen passes to the station. Creations are answered later: creations_awaited holds
 * those still open in the order asked, and settle_awaited_screens sends the exam's screen list
 * once none is left. Deleting goes the other way, first taking the screens from the tree and then
 * queueing their status and the shorter list.
 */
#include "bw4editor/exam_editor/bw_edit.h"

#include <QRegularExpression>

#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "bw4editor/widgets/bw_question.h"
#include "core/text/bw_records.h"
#include "bw4editor/widgets/bw_caption.h"

#include <algorithm>


namespace {

constexpr int most_objects = 500;
constexpr int id_digits = 3;
// Stands between a template's id and its record text while the templates are sorted.
const QString break_point = QStringLiteral("bwbreak_point");
const QString delete_phrase = QStringLiteral("remove remove");
const QString object_prefix = QStringLiteral("bw_object");

// The version is the first top-level item of the tree. The result is null for a missing or empty
// tree, or for an item of another type.
bw_tree_item *version_item(bw_screen_tree *tree)
{
    return tree && tree->topLevelItemCount() > 0 ? dynamic_cast<bw_tree_item *>(tree->topLevelItem(0)) : nullptr;
}

}  // namespace

// Null while the controls are being filled or when an older version is shown, so one test tells
// the caller whether editing is possible.
bw_tree_item *bw_edit::editable_version_item()
{
    return filling || shown_version != -1 ? nullptr : version_item(tree);
}

// An exam without a size, or with 0, takes the database's default, which is stored as a position:
// with 1, the second size in the list is used. If the position is outside the list, the value
// stays as it was.
QString bw_edit::version_screen_size() const
{
    QString size = content_record.get_string(QStringLiteral("screen_size"));
    if (size.isEmpty() || size == QLatin1String("0")) {
        const long long index = db_settings.get_int(QStringLiteral("default_screen_size"), 0);
        const QStringList sizes = settings.get_string(QStringLiteral("screen_size.default_value_list")).split(QLatin1Char(','));
        if (index >= 0 && index < sizes.size())
            size = sizes.at(int(index));
    }
    return size;
}

// A copied screen must not share object ids with its source. The first walk collects the old tags
// and a new id for each, the whole text is then renamed at once, so references outside the list
// change too, and a second walk builds the list again.
QString bw_edit::renew_object_ids(const QString &record_text)
{
    bw_string record(record_text);
    QHash<QString, QString> fresh_of;
    int found = 0;
    {
        const bw_string objects(record.get_string(QStringLiteral("object_list")));
        long long position = 0;
        for (; found < most_objects; ++found) {
            // The tag goes in as the prefix to look for and comes back as the full tag found,
            // while position moves on to the next one. It must be reset to the prefix each time
            // round.
            QString tag = object_prefix;
            if (objects.get_string_part_tag(position, tag).isEmpty())
                break;
            fresh_of.insert(tag, record.generate_unique_id(object_prefix));
        }
    }
    // One pass over the record with one map, as a copy of screens renews its
    // ids: an id tried at each place would cost the record once per object.
    record.text = renewed_ids(record.text, fresh_of);
    // The list keeps the objects found, now under their fresh ids, one a line.
    const bw_string objects(record.get_string(QStringLiteral("object_list")));
    // Starts again from the front, on the renamed list. The walk takes as many steps as the first
    // one found, so both cover the same objects.
    long long position = 0;
    QStringList kept;
    for (int i = 0; i < found; ++i) {
        QString tag = object_prefix;
        const QString value = objects.get_string_part_tag(position, tag);
        kept.append(QLatin1Char('<') + tag + QLatin1Char('>') + value + QStringLiteral("</") + tag + QLatin1Char('>'));
    }
    record.set(QStringLiteral("object_list"), kept.join(QLatin1Char('\n')));
    return record.text;
}

// Templates do not belong to the exam's list, so they are left out of screens_awaited. They are
// still entered in creations_awaited, since the station answers them too and one left out would
// shift the matching of all later answers.
void bw_edit::send_create_screen(const QString &id, const QString &record_text, int timeout_ms)
{
    const bw_string record(record_text);
    if (record.get_string(QStringLiteral("content_id")) != bw_edit_keys::special_template)
        screens_awaited.insert(id, record.get_string(QStringLiteral("screen_id")));
    // Awaited in the order asked, so that a refusal is matched to the creation it answers.
    creations_awaited << id;
    send_to_connection(QStringLiteral("<cmd>editor_c_edit_create_screen</cmd><bwid>") + id
                           + QStringLiteral("</bwid><new_screen_data>") + record_text
                           + QStringLiteral("</new_screen_data>"),
                       timeout_ms);
}

void bw_edit::create_screen_menu()
{
    if (!content_edit_table || !screen_button)
        return;
    if (QMenu *old = screen_button->menu()) {
        old->clear();
        old->deleteLater();
    }
    auto *menu = new QMenu(screen_button);
    const QString size = version_screen_size();
    auto text = [this](const char *key) { return settings.get_string(QLatin1String(key)); };
    // The empty name is what create_screen gets for a blank screen; with no template matching it,
    // the blank one is kept.
    auto *blank = new bw_action(text("ob_screen.create_blank"), menu, QString(), 0);
    connect(blank, &bw_action::view_signal, this, &bw_edit::create_screen);
    menu->addAction(blank);
    auto *duplicate = new bw_action(text("ob_screen.duplicate"), menu, QString(), 0);
    connect(duplicate, &bw_action::view_signal, this, &bw_edit::duplicate_screen);
    menu->addAction(duplicate);
    menu->addSeparator();

    screen_templates.clear();
    // Templates share one special content id. Those without a record here or with status -1, which
    // means deleted, are not offered.
    for (const QString &id : content_screens.values(bw_edit_keys::special_template)) {
        const bw_string record(content_edit_table->get_record(id));
        if (record.is_empty() || record.get_int(QStringLiteral("status")) == -1)
            continue;
        // The id is put in front so that sorting the strings sorts the templates by id. The loop
        // after the sort cuts it off again, leaving the record text that create_screen searches.
        screen_templates.append(record.get_string(QStringLiteral("bwid")) + break_point + pictures.take_in(record.text));
    }
    std::sort(screen_templates.begin(), screen_templates.end());
    QList<bw_action *> other_sizes;
    for (QString &entry : screen_templates) {
        entry = entry.mid(entry.indexOf(break_point) + break_point.size());
        const bw_string record(entry);
        const QString name = record.get_string(QStringLiteral("bwid"));
        auto *action = new bw_action(bw_caption::plain(name), menu, name, 0);
        connect(action, &bw_action::view_signal, this, &bw_edit::create_screen);
        // Templates made for the exam's own size stand in the menu itself; the others are gathered
        // and put in a submenu, which is made only if there are some.
        if (record.get_string(QStringLiteral("template_screen_size")) == size)
            menu->addAction(action);
        else
            other_sizes.append(action);
    }
    if (!other_sizes.isEmpty()) {
        QMenu *sub = menu->addMenu(text("ob_screen.other_sizes"));
        for (bw_action *action : other_sizes)
            sub->addAction(action);
    }
    if (user_type >= db_settings.get_int(QStringLiteral("who_creates_screen_templates"), ut_database_manager)) {
        menu->addSeparator();
        QAction *save = menu->addAction(text("ob_screen.save_template"));
        connect(save, &QAction::triggered, this, &bw_edit::save_as_template);
    }
    menu->addSeparator();
    QAction *remove = menu->addAction(text("ob_screen.delete"));
    connect(remove, &QAction::triggered, this, &bw_edit::delete_screen);
    screen_button->setMenu(menu);
}

// Begins with the blank template and replaces it if a template of the given name is known. Nothing
// is added to the tree here.
void bw_edit::create_screen(QString which, int)
{
    if (filling || !tree || shown_version != -1)
        return;
    QString record_text = settings.get_string(QStringLiteral("blank_screen_template"));
    for (const QString &entry : screen_templates) {
        if (bw_ids::is_record(entry, which)) {
            record_text = entry;
            break;
        }
    }
    bw_string record(renew_object_ids(record_text));
    record.set(QStringLiteral("content_id"), content_id);
    const QString id = record.generate_unique_id(QStringLiteral("screen"));
    record.set(QStringLiteral("bwid"), id);
    // This element marks the size a template was made for and has no place in a screen of an exam.
    record.remove(QStringLiteral("template_screen_size"));
    // No wanted name and no screen to skip, so the screen gets the next free number as its name.
    record.set(QStringLiteral("screen_id"), get_unique_screen_id(QString(), -1));
    if (!version_item(tree))
        return;
    // The list names it once its record comes back (update_data).
    send_create_screen(id, record.text);
}

// Takes count creations from the front of the queue, the oldest first, and stops when it is empty.
// With unsure set, the ids are also remembered in creations_unsure. The refusals may have been the
// last answers missing, hence the call to settle_awaited_screens at the end.
void bw_edit::screen_creation_refused(int count, bool unsure)
{
    for (int i = 0; i < count && !creations_awaited.isEmpty(); ++i) {
        const QString id = creations_awaited.takeFirst();
        screens_awaited.remove(id);
        if (unsure)
            creations_unsure << id;
        // No answer will come: it is waited for no longer.
        count_import_progress();
    }
    settle_awaited_screens();
}

// With a total of 3, the calls emit 1, 2 and then -1, which closes the progress.
void bw_edit::count_import_progress()
{
    if (!import_progress_active)
        return;
    // Closed with the last screen made or refused, not one before it.
    if (++import_progress_count < import_progress_total) {
        emit move_progress(import_progress_count);
    } else {
        import_progress_active = false;
        emit move_progress(-1);
    }
}

// Does nothing until the last creation has been answered. The awaited categories and the due mark
// are then cleared as they are read, so a second call does not send the list again.
void bw_edit::settle_awaited_screens()
{
    if (!creations_awaited.isEmpty())
        return;
    const QList<QPair<QString, QStringList> > categories = std::exchange(categories_awaited, {});
    if (!std::exchange(screen_list_due, false))
        return;
    const QStringList held = next_version_screen_ids();
    QList<QPair<QString, QStringList> > named;
    for (const auto &entry : categories) {
        // Screens that were refused are not in the version, so they are dropped from the
        // categories, and a category left with no screens is dropped whole.
        QStringList screens;
        for (const QString &id : entry.second)
            if (held.contains(id))
                screens << id;
        if (!screens.isEmpty())
            named.append({entry.first, screens});
    }
    // Once any question open now has closed: the author's own edits are
    // asked about as leaving a screen asks (a new screen is shown from under
    // its notice, where that does not ask), so the list's save carries none unasked.
    const QString exam = content_id;
    // The exam and the list are captured by value because this may run later, when another exam is
    // open. The list is still sent for the exam it was made for, but the categories are merged
    // only if that exam is still shown.
    bw_question::when_free(this, [this, exam, named, list = held.join(QLatin1Char(','))] {
        emit check_for_content_save(true);
        if (!named.isEmpty() && content_id == exam)
            merge_older_categories(named);
        emit add_change_to_content_record_queue(exam, bw_edit_keys::screen_list, list);
        emit check_for_content_save(false);
    });
}

// True for a record that is present, not deleted and filed under the template content id. An
// ordinary screen of the same name therefore does not count.
bool bw_edit::template_held(const QString &name) const
{
    if (!content_edit_table)
        return false;
    const bw_string record(content_edit_table->get_record(name));
    return !record.is_empty() && record.get_int(QStringLiteral("status")) != -1
           && record.get_string(QStringLiteral("content_id")) == bw_edit_keys::special_template;
}

// Asks for a name and stores a copy of the shown screen under it. The same dialog also deletes:
// "Intro remove remove" is cut down to "Intro", and that template's status is set to -1 if it is
// in the list.
void bw_edit::save_as_template()
{
    // The screen the template is made of is the one shown as the author names it.
    const bw_screen *asked_of = shown_screen();
    // The id is kept, not the pointer, since the screen can be gone by the time the dialog closes.
    const QString screen_id = asked_of ? asked_of->screen_bwid : QString();
    const QString exam = content_id;
    bw_dialog_hooks::s_text_request request;
    request.parent = this;
    request.title = settings.get_string(QStringLiteral("ob_screen.dialog_title"));
    request.label = settings.get_string(QStringLiteral("ob_screen.dialog_text"));
    // The name becomes the record's id and an element's value: refused as it is typed.
    request.refusal = settings.get_string(QStringLiteral("ob_screen.template_angle_brackets_warning"));
    bool ok = false;
    QString name = bw_dialog_hooks::get_text(request, &ok).simplified();
    if (!ok)
        return;
    if (name.contains(delete_phrase)) {
        name = name.remove(delete_phrase).simplified();
        if (std::none_of(screen_templates.cbegin(), screen_templates.cend(),
                         [&name](const QString &entry) { return bw_ids::is_record(entry, name); }))
            return;
        // Both calls of once_answered pass a check and an act. The check returns the words of a
        // refusal, or an empty string if the act may go on, and it looks at the state at that
        // time, not at the time of asking.
        once_answered(
            bw_asked_act::ar_kept,
            [this, name] {
                if (!template_held(name))
                    return refusal_words(bw_asked_act::no_record);
                return lock_refusal();
            },
            [this, name] {
                // Saved at once, as deleting screens is: no step of the
                // shown screen's undo, which would make it live again.
                add_change_to_queue(name, QStringLiteral("status"), QStringLiteral("-1"), QString(), QString());
                emit check_for_content_save(true);
            });
        return;
    }
    // The name becomes the record's id and an element's value.
    if (name.isEmpty()
        || typed_text_refused(name, nullptr, QStringLiteral("ob_screen.template_angle_brackets_warning")))
        return;
    if (screen_id.isEmpty())
        return;
    // The screen as the version shown holds it now; null once it is gone.
    const auto asked_screen = [this, screen_id]() -> const bw_screen * {
        const s_screen_list *version = find_version(shown_version);
        for (const QPointer<bw_screen> &s : version ? version->screens : QList<QPointer<bw_screen> >())
            if (s && s->screen_bwid == screen_id)
                return s;
        return nullptr;
    };
    once_answered(
        bw_asked_act::ar_kept,
        [this, exam, asked_screen] {
            const QString why = exam_refusal(exam, true);
            if (!why.isEmpty())
                return why;
            return asked_screen() ? QString() : refusal_words(bw_asked_act::no_record);
        },
        [this, name, asked_screen] {
            // Used without a null test, so the act depends on the check above having found the
            // screen.
            const bw_screen *screen = asked_screen();
            bw_string record(renew_object_ids(screen->saved_record.text));
            record.set(QStringLiteral("content_id"), bw_edit_keys::special_template);
            record.set(QStringLiteral("bwid"), name);
            // Who flagged the screen concerns that one screen, so a template does not carry it.
            record.remove(QStringLiteral("flagged"));
            record.remove(QStringLiteral("flagged_by"));
            record.set(QStringLiteral("template_screen_size"), version_screen_size());
            send_create_screen(name, record.text);
        });
}

// Deletes the selected screens after a question. The conditions are tested before the question and
// again in the check, because screens may come or go while it is open.
void bw_edit::delete_screen()
{
    bw_tree_item *top = editable_version_item();
    if (!top)
        return;
    QStringList ids;
    QStringList labels;
    for (QTreeWidgetItem *i : tree->selectedItems()) {
        auto *item = dynamic_cast<bw_tree_item *>(i);
        if (item && item->kind == ti_current_screen) {
            ids.append(item->id);
            labels.append(item->text(0));
        }
    }
    if (ids.isEmpty())
        return;
    // At least one screen stays in the exam.
    const auto too_many = [this](const QStringList &asked) {
        const s_screen_list *next = next_version();
        // With five screens, deleting four leaves one and is allowed, deleting five is not. A
        // missing version counts as no screens and so is refused as well.
        return (next ? next->screens.size() : 0) - asked.size() < 1;
    };
    if (too_many(ids)) {
        emit msg_display(settings.get_string(QStringLiteral("cannot_delete_screen")));
        return;
    }
    emit msg_display(QString());
    const int answer = bw_question::question(
        this, question_title(),
        settings.get_string(QStringLiteral("delete_screen_warning")) + QStringLiteral("\n\n")
            + labels.join(QStringLiteral(", ")),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    const QString exam = content_id;
    once_answered(
        bw_asked_act::ar_kept,
        [this, exam, ids, too_many] {
            QString why = exam_refusal(exam, true);
            // The first reason found is kept: the exam's own refusal, then a screen that is gone,
            // then a version that cannot be edited, and last the rule that one screen stays.
            for (const QString &id : ids)
                if (why.isEmpty() && !next_screen(id))
                    why = refusal_words(bw_asked_act::no_record);
            if (why.isEmpty() && !editable_version_item())
                why = refusal_words(QString());
            return why.isEmpty() && too_many(ids) ? settings.get_string(QStringLiteral("cannot_delete_screen")) : why;
        },
        [this, ids] {
            // The deletion is asked first and is no step of the shown
            // screen's undo: undone there, it would make the screens live
            // again outside the exam's list and tree.
            for (const QString &id : ids) {
                remove_screen(id);
                filling = false;
                add_change_to_queue(id, QStringLiteral("status"), QStringLiteral("-1"), QString(), QString());
            }
            QStringList remaining;
            // The ids are left out here as well, so the list sent lacks them even where
            // remove_screen returned early.
            for (const QString &id : next_version_screen_ids()) {
                if (!ids.contains(id))
                    remaining.append(id);
            }
            emit add_change_to_content_record_queue(content_id, bw_edit_keys::screen_list,
                                                    remaining.join(QLatin1Char(',')));
            emit check_for_content_save(false);
        });
}

// Takes the screen out of the tree, the two id lists and the shown version, but queues nothing;
// the caller sends the change.
void bw_edit::remove_screen(QString id)
{
    if (filling || !tree)
        return;
    bw_tree_item *top = version_item(tree);
    if (!top)
        return;
    bool removed = false;
    for (int i = 0; i < top->childCount(); ++i) {
        auto *child = dynamic_cast<bw_tree_item *>(top->child(i));
        if (child && child->id == id) {
            // takeChild hands the item over to the caller, so it must be deleted here. The loop
            // ends at once because the child count has changed.
            delete top->takeChild(i);
            removed = true;
            break;
        }
    }
    screen_order.removeAll(id);
    screens_joining.removeAll(id);
    if (s_screen_list *version = find_version(shown_version)) {
        for (int i = 0; i < version->screens.size(); ++i) {
            bw_screen *screen = version->screens.at(i);
            if (screen && screen->screen_bwid == id) {
                screen->cleanup();
                version->screens.removeAt(i);
                break;
            }
        }
    }
    if (removed) {
        // The selection moves to the version item, so that it does not rest on a deleted screen.
        tree->setCurrentItem(top);
        top->setSelected(true);
    }
}

// skip is the position of a screen whose own name should not count as taken, such as one being
// renamed; -1 skips none. An empty wanted name asks for a number.
QString bw_edit::get_unique_screen_id(QString wanted, int skip)
{
    const s_screen_list *next = next_version();
    const bw_screen *skipped = next && skip >= 0 && skip < next->screens.size() ? next->screens.at(skip).data() : nullptr;
    const QStringList used = known_screen_names(skipped ? skipped->screen_bwid : QString());
    if (wanted.isEmpty()) {
        // Counting starts at the number of names in use, which is often free already: with 12
        // names, 012 is tried first, then 013. Numbers above 999 simply get a fourth digit.
        for (int n = int(used.size());; ++n) {
            const QString candidate = QStringLiteral("%1").arg(n, id_digits, 10, QLatin1Char('0'));
            if (!used.contains(candidate))
                return candidate;
        }
    }
    return unique_screen_name(wanted, used);
}

// With the word Copy, a taken "Intro" becomes "Intro Copy". A taken "Intro Copy 2" is cut back to
// "Intro Copy", and if that is taken too, the numbers are tried from 2 up until one is free.
QString bw_edit::unique_screen_name(QString wanted, const QStringList &used) const
{
    if (!used.contains(wanted))
        return wanted;
    // A copy of a copy is numbered, as new exams are: "Intro Copy", then
    // "Intro Copy 2", "Intro Copy 3", never "Intro Copy Copy".
    const QString word = settings.get_string(QStringLiteral("ob_edit.copy")).trimmed();
    // If the setting is empty there is no word to add, and a taken "Intro" goes straight to "Intro
    // 2".
    const QString copy = word.isEmpty() ? QString() : QLatin1Char(' ') + word;
    QString base = wanted;
    static const QRegularExpression numbered(QStringLiteral(" [0-9]+$"));
    const QRegularExpressionMatch number = numbered.match(base);
    // A number is cut off only after the copy word. In "Part 2" it belongs to the name, so the
    // copy becomes "Part 2 Copy", not "Part Copy".
    if (number.hasMatch() && !copy.isEmpty() && base.left(number.capturedStart()).endsWith(copy))
        base.truncate(number.capturedStart());
    if (!copy.isEmpty()) {
        if (!base.endsWith(copy))
            base += copy;
        if (!used.contains(base))
            return base;
    }
    for (int n = 2;; ++n) {
        const QString candidate = base + QLatin1Char(' ') + QString::number(n);
        if (!used.contains(candidate))
            return candidate;
    }
}

#include "bw4editor/exam_editor/bw_edit.h"

#include <QFile>
#include <QRegularExpression>

#include <limits>
#include <utility>

#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "core/log/bw_private_folder.h"
#include "core/text/bw_records.h"

namespace {

const QString object_prefix = QStringLiteral("bw_object");
// The folder of the paste file, in the data folder.
const QLatin1String paste_folder("paste");
constexpr int create_timeout_ms = 80000;
constexpr int most_copied_objects = 20000;
constexpr int most_pasted_objects = 500;
constexpr int most_older_categories = 30;
constexpr int most_category_screens = 1000;

// A record id is spliced into tagged text and into the screen list.
bool well_formed_id(const QString &id)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+$"));
    return plain.match(id).hasMatch();
}

bool id_character(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-';
}

// The ids of the object elements of a record, from its start, at most most.
QStringList object_ids(const QString &text, int most)
{
    const bw_string record(text);
    QStringList ids;
    long long position = 0;
    while (ids.size() < most) {
        QString tag = object_prefix;
        const long long before = position;
        record.get_string_part_tag(position, tag);
        if (position == before)
            break;
        ids << tag;
    }
    return ids;
}

// A screen from outside (a file, the paste file, another screen) as typing
// would make it: no name holding an angle bracket (empty then), each object
// taken as a pasted one is, and none holding an object of its own or an id
// that is not one. Empty when the record would close the element of the
// message that carries it.
QString taken_screen(const QString &text)
{
    if (text.contains(QStringLiteral("new_screen_data>")))
        return QString();
    bw_string record(text);
    if (bw_string::holds_angle_bracket(record.get_string(QStringLiteral("screen_id"))))
        record.set(QStringLiteral("screen_id"), QString());
    const bw_string list(record.get_string(QStringLiteral("object_list")));
    QString kept;
    long long position = 0;
    for (int n = 0; n < bw_screen::most_objects; ++n) {
        QString id = object_prefix;
        const long long before = position;
        const QString content = list.get_string_part_tag(position, id);
        if (position == before)
            break;
        const QString taken = well_formed_id(id) ? bw_object::taken_record(content) : QString();
        if (!taken.isEmpty())
            kept += bw_string::element(id, taken) + QLatin1Char('\n');
    }
    if (!list.text.isEmpty())
        record.set(QStringLiteral("object_list"), kept);
    return record.text;
}

// The records of the listed screens (all when none is listed), in screen
// order, as the author sees them: each live record with the edits sent and
// not yet answered, then those still waiting, laid over it as a save lays them.
QStringList live_records(const s_screen_list *next, const QStringList &order, const QStringList &ids,
                         const QList<s_change> &sent, const QList<s_change> &waiting)
{
    QStringList records;
    for (const QString &id : order) {
        if (!next || (!ids.isEmpty() && !ids.contains(id)))
            continue;
        for (const QPointer<bw_screen> &s : next->screens) {
            if (s && s->screen_bwid == id) {
                bw_string record(s->live_record);
                for (const QList<s_change> *changes : {&sent, &waiting})
                    for (const s_change &entry : *changes)
                        if (entry.bwid == id)
                            for (const QString &tag :
                                 bw_change_queue::listed_tags(entry.change_list, bw_widget::max_tags_per_change))
                                record.set(tag, entry.change_data.get_string(tag));
                records << record.text;
                break;
            }
        }
    }
    return records;
}

// A record without a usable id would put empty or stray ids into the
// screen list and, as an empty old id, into every text.
bool usable_screen(const QString &record)
{
    return !record.contains(QStringLiteral("new_screen_data>"))
           && well_formed_id(bw_string(record).get_string(QStringLiteral("bwid")));
}

// Why a file of screens was not written, in the author's words.
QString written_words(const bw_string &settings, const bw_string::s_written &written)
{
    switch (written.refusal) {
    case bw_string::wr_link_in_way:
        return settings.get_string(QStringLiteral("publish.export_link_in_way"));
    case bw_string::wr_folder_not_made:
        return settings.get_string(QStringLiteral("publish.export_folder_not_made"));
    case bw_string::wr_not_own:
        return settings.get_string(QStringLiteral("publish.export_folder_not_own"));
    default:
        return written.words;
    }
}

// The range of the progress a file's reading shows, in hundredths of the file.
constexpr int progress_percent = 100;

}  // namespace

// The text with every id of the map renewed, in one pass over it. Ids are
// whole runs of id characters: an old id can be the start of a fresh one
// ("screen-b" of "screen-b2f..."), or of another old one, and neither is
// touched; a fresh id put in is never looked at again.
QString bw_edit::renewed_ids(const QString &text, const QHash<QString, QString> &fresh)
{
    if (fresh.isEmpty())
        return text;
    qsizetype shortest = std::numeric_limits<qsizetype>::max();
    qsizetype longest = 0;
    for (auto it = fresh.cbegin(); it != fresh.cend(); ++it) {
        shortest = std::min(shortest, it.key().size());
        longest = std::max(longest, it.key().size());
    }
    QString out;
    qsizetype done = 0;
    const QChar *const characters = text.constData();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        if (!id_character(characters[i])) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < size && id_character(characters[end]))
            ++end;
        if (end - i >= shortest && end - i <= longest) {
            const auto found = fresh.constFind(QString(characters + i, end - i));
            if (found != fresh.constEnd()) {
                out += QStringView(characters + done, i - done);
                out += found.value();
                done = end;
            }
        }
        i = end;
    }
    if (done == 0)
        return text;
    out += QStringView(characters + done, size - done);
    return out;
}

// Not the runtime folder: where it is missing, the one Qt falls back to may
// be another user's, and where it is memory it holds a copy's pictures.
QString bw_edit::paste_file_path()
{
    return bw_string::user_data_folder() + paste_folder + QStringLiteral("/screens");
}

QString bw_edit::paste_folder_refusal()
{
    bw_private_folder folder;
    return folder.open(bw_string::user_data_folder() + paste_folder) || folder.was_missing() ? QString() : folder.why();
}

void bw_edit::copy_screens(QStringList ids)
{
    // Made here, so that what keeps it from being made is what Copy tells.
    bw_string::make_folder(bw_string::user_data_folder() + paste_folder);
    write_screens_file(paste_file_path(), ids, true, QStringLiteral("copy_screens.progress_title"),
                       QStringLiteral("copy_screens.not_written"));
}

void bw_edit::paste_screens(bool show)
{
    if (refuse_read_only("Pasting screens"))
        return;
    // A copy still being written is what the author pastes: it ends first.
    finish_screen_write();
    const QString path = paste_file_path();
    if (!bw_private_folder::exists_path(path))
        return;
    read_screens_file(path, false, show ? QStringLiteral("import_screens.progress_title") : QString());
}

bool bw_edit::screens_busy()
{
    if (!screen_copy.running && !screen_write.writer)
        return false;
    settings.log_event(ls_warning, QStringLiteral("Screens were not copied: another copy is under way"), le_editor);
    emit msg_display(settings.get_string(QStringLiteral("screens_busy_warning")));
    return true;
}

void bw_edit::write_screens_file(const QString &path, const QStringList &ids, bool fresh_ids, const QString &progress_key,
                                 const QString &failure_key)
{
    if (screens_busy())
        return;
    QStringList records = live_records(next_version(), screen_order, ids, awaiting_answer, change_queue);
    if (records.isEmpty())
        return;
    s_screen_write &w = screen_write;
    w.fresh.clear();
    if (fresh_ids) {
        // The copy carries fresh object ids of its own.
        const bw_string maker;
        for (const QString &record : std::as_const(records))
            for (const QString &id : object_ids(record, int(most_copied_objects - w.fresh.size())))
                w.fresh.insert(id, maker.generate_unique_id(object_prefix));
    }
    w.failure_key = failure_key;
    auto writer = std::make_unique<bw_screen_file_writer>(cipher);
    if (!writer->open(path, fresh_ids)) {
        w.writer = std::move(writer);
        drop_screen_write(true, written_words(settings, w.writer->result()));
        return;
    }
    w.writer = std::move(writer);
    w.records = std::move(records);
    w.next = 0;
    w.progress_shown = w.records.size() > 1;
    if (w.progress_shown)
        emit show_progress(int(w.records.size()), settings.get_string(progress_key));
    w.step.start();
}

void bw_edit::write_next_screen()
{
    s_screen_write &w = screen_write;
    if (!w.writer)
        return;
    const QString record = std::exchange(w.records[w.next++], QString());
    if (!w.writer->add(pictures.put_back_utf8(renewed_ids(record, w.fresh)))) {
        drop_screen_write(true, written_words(settings, w.writer->result()));
        return;
    }
    if (w.next < w.records.size()) {
        if (w.progress_shown)
            emit move_progress(int(w.next));
        w.step.start();
        return;
    }
    if (!w.writer->commit()) {
        drop_screen_write(true, written_words(settings, w.writer->result()));
        return;
    }
    w.writer.reset();
    w.records.clear();
    w.fresh.clear();
    if (std::exchange(w.progress_shown, false))
        emit move_progress(-1);
}

void bw_edit::drop_screen_write(bool failed, const QString &why)
{
    s_screen_write &w = screen_write;
    if (!w.writer)
        return;
    w.step.stop();
    w.writer->drop();
    w.writer.reset();
    w.records.clear();
    w.fresh.clear();
    if (std::exchange(w.progress_shown, false))
        emit move_progress(-1);
    if (!failed)
        return;
    const QString words = bw_string::filled(settings.get_string(w.failure_key), {{QStringLiteral("__reason__"), why}});
    settings.log_event(ls_warning, words, le_editor);
    emit msg_display(words);
}

void bw_edit::finish_screen_write()
{
    while (screen_write.writer)
        write_next_screen();
}

void bw_edit::read_screens_file(const QString &path, bool older_format, const QString &progress_key)
{
    // A file of screens still being written (a copy, an export) may be the
    // one read: it ends first.
    finish_screen_write();
    if (screens_busy())
        return;
    auto *top = tree ? dynamic_cast<bw_tree_item *>(tree->topLevelItem(0)) : nullptr;
    if (!top || top->kind != ti_current_version)
        return;
    auto reader = std::make_unique<bw_screen_file_reader>(cipher);
    if (!reader->open(path, older_format)) {
        settings.log_event(ls_warning, QStringLiteral("A file of screens could not be read: ") + path, le_editor);
        if (!progress_key.isEmpty())
            emit msg_display(bw_string::filled(settings.get_string(QStringLiteral("import_screens.not_read")),
                                               {{QStringLiteral("__reason__"), path}}));
        return;
    }
    s_screen_copy &copy = screen_copy;
    copy.running = true;
    copy.reader = std::move(reader);
    copy.content_id = content_id;
    copy.screens.clear();
    copy.older_format = older_format;
    copy.progress_key = progress_key;
    copy.dropped_some = false;
    // Read, the file is the first half of the work the progress shows.
    if (!progress_key.isEmpty())
        emit show_progress(progress_percent, settings.get_string(progress_key));
    copy.step.start();
}

void bw_edit::read_next_screen()
{
    s_screen_copy &copy = screen_copy;
    QByteArray text;
    if (copy.reader->next(text)) {
        // The screen's pictures go into the store as it is read: the copy
        // holds its record with their keys.
        const QString record = text.isEmpty() ? QString() : pictures.take_in_utf8(text);
        text = QByteArray();
        if (usable_screen(record))
            copy.screens << record;
        else
            copy.dropped_some = copy.dropped_some || !record.isEmpty();
        if (!copy.progress_key.isEmpty() && copy.reader->size() > 0)
            emit move_progress(int(copy.reader->read() * progress_percent / copy.reader->size()));
        copy.step.start();
        return;
    }
    const bool not_whole = copy.reader->not_whole();
    const QString path = copy.reader->path();
    copy.reader.reset();
    copy.running = false;
    QStringList screens = std::exchange(copy.screens, QStringList());
    if (not_whole) {
        // Cut short or changed since it was written: nothing of it is taken.
        screens.clear();
        copy.dropped_some = true;
        // The paste file is the editor's own: the author knows it as what was copied.
        const QString words = bw_string::filled(
            settings.get_string(path == paste_file_path() ? QStringLiteral("paste_screens.not_whole")
                                                          : QStringLiteral("import_screens.not_whole")),
            {{QStringLiteral("__file__"), path}});
        settings.log_event(ls_warning, words, le_editor);
        emit msg_display(words);
    }
    if (std::exchange(copy.dropped_some, false))
        drop_unnamed_pictures();
    if (!copy.progress_key.isEmpty() && screens.isEmpty())
        emit move_progress(-1);
    attach_screens(screens, copy.older_format, copy.progress_key);
}

void bw_edit::attach_screens(QStringList screens, bool older_format, const QString &progress_key)
{
    s_screen_copy &copy = screen_copy;
    if (screens_busy())
        return;
    screens.removeIf([](const QString &screen) { return !usable_screen(screen); });
    auto *top = tree ? dynamic_cast<bw_tree_item *>(tree->topLevelItem(0)) : nullptr;
    if (screens.isEmpty() || !top || top->kind != ti_current_version)
        return;
    copy.running = true;
    copy.content_id = content_id;
    copy.screens = screens;
    copy.next = 0;
    copy.older_format = older_format;
    copy.fresh.clear();
    copy.new_ids.clear();
    copy.sent.clear();
    copy.categories.clear();
    // The names of the screens, and of those asked for and not yet heard of.
    copy.names = known_screen_names(QString());
    // Every id the copy brings, and its fresh one: one map for one pass over each screen.
    const bw_string maker;
    for (const QString &screen : std::as_const(screens)) {
        const QString new_id = maker.generate_unique_id(QStringLiteral("screen"));
        copy.fresh.insert(bw_string(screen).get_string(QStringLiteral("bwid")), new_id);
        copy.new_ids << new_id;
        for (const QString &id : object_ids(screen, most_pasted_objects))
            copy.fresh.insert(id, maker.generate_unique_id(object_prefix));
    }
    import_progress_active = true;
    import_progress_count = 0;
    import_progress_total = int(screens.size());
    if (!progress_key.isEmpty())
        emit show_progress(import_progress_total, settings.get_string(progress_key));
    copy.step.start();
}

void bw_edit::copy_next_screen()
{
    s_screen_copy &copy = screen_copy;
    if (!copy.running)
        return;
    // The exam the copy goes into is no longer the one shown.
    if (copy.content_id != content_id || !next_version()) {
        stop_copy_into_exam();
        return;
    }
    if (copy.reader) {
        read_next_screen();
        return;
    }
    const qsizetype i = copy.next++;
    const QString new_id = copy.new_ids.at(i);
    bw_string record(renewed_ids(taken_screen(copy.screens.at(i)), copy.fresh));
    copy.screens[i].clear();
    if (!record.is_empty()) {
        record.set(QStringLiteral("bwid"), new_id);
        record.set(QStringLiteral("content_id"), content_id);
        // A screen keeps its name where no other screen has it; a duplicate
        // of "Intro" is "Intro Copy", as a screen renamed to a taken name is.
        QString name = record.get_string(QStringLiteral("screen_id"));
        if (name.isEmpty())
            name = (copy.older_format ? QStringLiteral("Import ") : QStringLiteral("import "))
                   + QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0'));
        // Against every name known as it is made: a screen renamed while
        // the copy runs may have taken the name since it started.
        name = unique_screen_name(name, copy.names + known_screen_names(QString()));
        copy.names << name;
        record.set(QStringLiteral("screen_id"), name);
        if (copy.older_format) {
            const bw_string listed(record.get_from_list(QStringLiteral("export_categories")));
            long long position = 0;
            for (int c = 0; c < most_older_categories; ++c) {
                const QString category = listed.get_from_list(position, QStringLiteral("cat"));
                if (category.isEmpty())
                    break;
                const QString entry = QStringLiteral("<cat>") + category + QStringLiteral("</cat>");
                auto found = std::find_if(copy.categories.begin(), copy.categories.end(),
                                          [&](const auto &e) { return e.first == entry; });
                if (found != copy.categories.end())
                    found->second << new_id;
                else
                    copy.categories.append({entry, {new_id}});
            }
        }
        copy.sent << new_id;
        send_create_screen(new_id, record.text, create_timeout_ms);
    }
    if (!copy.running)
        return;
    if (copy.next < copy.screens.size())
        copy.step.start();
    else
        end_screen_copy();
}

void bw_edit::stop_screen_copy()
{
    stop_copy_into_exam();
    drop_screen_write();
}

void bw_edit::stop_copy_into_exam()
{
    s_screen_copy &copy = screen_copy;
    // A file stopped while read makes no screen, and its pictures go.
    const bool reading = copy.reader != nullptr;
    if (copy.running)
        end_screen_copy();
    if (reading) {
        drop_unnamed_pictures();
        if (!copy.progress_key.isEmpty())
            emit move_progress(-1);
    }
    // What was not sent is never made: the window waits for nothing more.
    if (import_progress_active) {
        import_progress_active = false;
        emit move_progress(-1);
    }
}

void bw_edit::end_screen_copy()
{
    s_screen_copy &copy = screen_copy;
    copy.running = false;
    copy.step.stop();
    copy.reader.reset();
    copy.screens.clear();
    copy.fresh.clear();
    const QStringList sent = std::exchange(copy.sent, QStringList());
    const QList<QPair<QString, QStringList> > categories = std::exchange(copy.categories, {});
    if (sent.isEmpty() || copy.content_id != content_id)
        return;
    // The list and the categories name them once their records come back.
    if (copy.older_format)
        categories_awaited << categories;
}

void bw_edit::duplicate_screen(QString, int)
{
    bw_tree_item *top = editable_version_item();
    if (!top)
        return;
    QStringList ids;
    for (int i = 0; i < top->childCount(); ++i) {
        auto *child = dynamic_cast<bw_tree_item *>(top->child(i));
        if (child && child->isSelected())
            ids.append(child->id);
    }
    // The copies are made from the screens as they are shown, not through
    // the paste file; more than one shows its progress. The edits they show
    // are asked about once the copies are made, as any save asks.
    const QStringList records = live_records(next_version(), screen_order, ids, awaiting_answer, change_queue);
    attach_screens(records, false,
                   records.size() > 1 ? QStringLiteral("ob_screen.duplicate_progress") : QString());
}

void bw_edit::merge_older_categories(const QList<QPair<QString, QStringList> > &entries)
{
    const bw_string cats(content_record.get_string(QStringLiteral("bwcats")));
    QStringList ids;
    for (const QString &id : cats.get_string(QStringLiteral("cat_list")).split(QLatin1Char(',')))
        if (!id.isEmpty())
            ids << id;
    // Every category's screens as merged so far, so that two entries of one
    // name both keep their screens.
    QList<QPair<QString, QString> > names;  // id, name
    QHash<QString, QStringList> lists;
    for (const QString &id : std::as_const(ids)) {
        const bw_string record(cats.get_string(id));
        names.append({id, record.get_string(QStringLiteral("cat_name"))});
        QStringList screens;
        for (const QString &s : record.get_string(QStringLiteral("s_list")).split(QLatin1Char(',')))
            if (!s.isEmpty())
                screens << s;
        lists.insert(id, screens);
    }
    bool made = false;
    for (const auto &entry : entries) {
        bw_string e(entry.first);
        QString name = e.get_string(QStringLiteral("cat"));
        long long force = 0;
        if (name.contains(QLatin1Char('('))) {
            bw_string parsed(name);
            parsed.replace(QStringLiteral("("), QStringLiteral("<cat_force_number>"));
            parsed.replace(QStringLiteral(")"), QStringLiteral("</cat_force_number>"));
            force = parsed.get_int(QStringLiteral("cat_force_number"));
            parsed.remove(QStringLiteral("cat_force_number"));
            name = parsed.text;
        }
        // A name from the file goes into a category's record: no angle brackets.
        name = name.remove(QLatin1Char('<')).remove(QLatin1Char('>')).trimmed();
        const QStringList screens = entry.second.mid(0, most_category_screens);
        auto known = std::find_if(names.begin(), names.end(),
                                  [&](const auto &n) { return n.second == name; });
        if (known != names.end()) {
            QStringList &list = lists[known->first];
            for (const QString &s : screens)
                if (!list.contains(s))
                    list << s;
            emit add_change_to_content_record_queue(
                content_id, QStringLiteral("bwcats.") + known->first + QStringLiteral(".s_list"),
                list.join(QLatin1Char(',')));
            continue;
        }
        const QString id = cats.generate_unique_id(QStringLiteral("cat"));
        emit add_change_to_content_record_queue(
            content_id, QStringLiteral("bwcats.") + id,
            QStringLiteral("<cat_name>") + name + QStringLiteral("</cat_name><force>")
                + QString::number(force) + QStringLiteral("</force><cat_type>0</cat_type><s_list>")
                + screens.join(QLatin1Char(',')) + QStringLiteral("</s_list><text></text>"));
        names.append({id, name});
        lists.insert(id, screens);
        ids << id;
        made = true;
    }
    if (made)
        emit add_change_to_content_record_queue(content_id, QStringLiteral("bwcats.cat_list"),
                                                ids.join(QLatin1Char(',')));
}

void bw_edit::export_screens()
{
    const QString path = bw_dialog_hooks::save_file(
        this, settings.get_string(QStringLiteral("export_screens.save_as_title")),
        bw_dialog_hooks::start_folder(), settings.get_string(QStringLiteral("export_screens.filter")));
    if (!path.isEmpty())
        write_screens_file(path, QStringList(), false, QStringLiteral("export_screens.progress_title"),
                           QStringLiteral("export_screens.not_written"));
}

void bw_edit::import_screens()
{
    if (refuse_read_only("Importing screens"))
        return;
    const QStringList chosen = bw_dialog_hooks::open_files(
        this, settings.get_string(QStringLiteral("import_screens.open_title")),
        bw_dialog_hooks::start_folder(), settings.get_string(QStringLiteral("import_screens.filter")),
        false);
    if (chosen.isEmpty())
        return;
    const QString exam = content_id;
    once_answered(
        bw_asked_act::ar_kept, [this, exam] { return exam_refusal(exam, true); },
        [this, path = chosen.first()] { read_screens_file(path, false, QStringLiteral("import_screens.progress_title")); });
}

void bw_edit::import_v3_screens()
{
    if (refuse_read_only("Importing older screens"))
        return;
    const QStringList chosen = bw_dialog_hooks::open_files(
        this, settings.get_string(QStringLiteral("import_v3_screens.open_title")),
        bw_dialog_hooks::start_folder(),
        settings.get_string(QStringLiteral("import_v3_screens.filter")), false);
    if (chosen.isEmpty())
        return;
    const QString exam = content_id;
    once_answered(
        bw_asked_act::ar_kept, [this, exam] { return exam_refusal(exam, true); },
        [this, path = chosen.first()] {
            read_screens_file(path, true, QStringLiteral("import_v3_screens.progress_title"));
        });
}

void bw_edit::build_tree_menu(QMenu *menu, const QPoint &pos)
{
    auto *item = tree ? dynamic_cast<bw_tree_item *>(tree->itemAt(pos)) : nullptr;
    if (!item)
        return;
    // Greyed where nothing was copied, and where the folder of what was
    // copied cannot be used, saying why.
    const QString paste_refused = paste_folder_refusal();
    const bool can_paste = paste_refused.isEmpty() && bw_private_folder::exists_path(paste_file_path());
    auto add = [&](const QString &key, bool enabled = true, const QString &why = QString()) {
        QString text = settings.get_string(key + QStringLiteral(".menu"));
        if (!why.isEmpty())
            text = bw_string::filled(settings.get_string(QStringLiteral("paste_screens.refused")),
                                     {{QStringLiteral("__menu__"), text}, {QStringLiteral("__reason__"), why}});
        QAction *action = menu->addAction(text);
        action->setData(key);
        action->setEnabled(enabled);
    };
    if (item->kind == ti_current_screen) {
        add(QStringLiteral("copy_individual_screen"));
        add(QStringLiteral("paste_individual_screen"), can_paste, paste_refused);
    } else if (item->kind == ti_current_version) {
        menu->addAction(settings.get_string(QStringLiteral("display_content_report.menu")))
            ->setData(QStringLiteral("display_report"));
        if (user_type == ut_super_user) {
            add(QStringLiteral("export_screens"));
            add(QStringLiteral("import_screens"));
        }
        add(QStringLiteral("copy_screens"));
        add(QStringLiteral("paste_screens"), can_paste, paste_refused);
        add(QStringLiteral("import_v3_screens"));
    }
}

void bw_edit::apply_tree_menu_choice(const QVariant &data)
{
    const QString choice = data.toString();
    if (choice == QLatin1String("copy_individual_screen")) {
        QStringList ids;
        if (QTreeWidgetItem *top = tree ? tree->topLevelItem(0) : nullptr) {
            for (int i = 0; i < top->childCount(); ++i)
                if (top->child(i)->isSelected())
                    ids << static_cast<bw_tree_item *>(top->child(i))->id;
        }
        copy_screens(ids);
    } else if (choice == QLatin1String("paste_individual_screen")
               || choice == QLatin1String("paste_screens")) {
        paste_screens(true);
    } else if (choice == QLatin1String("copy_screens")) {
        copy_screens(QStringList());
    } else if (choice == QLatin1String("display_report")) {
        display_content_report();
    } else if (choice == QLatin1String("export_screens")) {
        export_screens();
    } else if (choice == QLatin1String("import_screens")) {
        import_screens();
    } else if (choice == QLatin1String("import_v3_screens")) {
        import_v3_screens();
    }
}

void bw_edit::tree_content_menu(const QPoint &pos)
{
    if (!tree)
        return;
    QMenu menu(tree);
    build_tree_menu(&menu, pos);
    if (menu.isEmpty())
        return;
    QAction *chosen = bw_dialog_hooks::exec_menu(&menu, QCursor::pos());
    if (!chosen)
        return;
    // A paste makes screens of the exam: the author must still be allowed to.
    const QString choice = chosen->data().toString();
    const bool pastes = choice.startsWith(QLatin1String("paste_"));
    const QString exam = content_id;
    once_answered(
        bw_asked_act::ar_kept, [this, exam, pastes] { return exam_refusal(exam, pastes); },
        [this, choice] { apply_tree_menu_choice(choice); });
}

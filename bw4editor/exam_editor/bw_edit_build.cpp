#include "bw4editor/exam_editor/bw_edit.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <utility>

// The build conversation: what arrives on the build server, the screens left
// for the build, the start message, progress, the built files and the export.

namespace {

constexpr int browser_delay_ms = 100;
const QString site_icon_file = QStringLiteral("/resources/favicon.ico");  // in the program folder
const QString site_icon_name = QStringLiteral("/favicon.ico");
const QString input_folder = QStringLiteral("in/");
const QString output_folder = QStringLiteral("out");  // a built name begins with "/"
const QString style_folder = QStringLiteral("style/");
const QString style_part = QStringLiteral("style");
// A build's folder older than this was left by an editor that ended with its
// build: it is let go when the next build starts.
constexpr qint64 stale_build_secs = 24 * 60 * 60;
constexpr int folder_name_words = 4;
// The fields of the start message.
const QStringList start_fields{QStringLiteral("cmd"), QStringLiteral("bw_input_folder"), QStringLiteral("bw_screen_ids"),
                               QStringLiteral("bw_screen"), QStringLiteral("bw_content_record"), QStringLiteral("style_folder"),
                               QStringLiteral("style_settings"), QStringLiteral("database_settings"),
                               QStringLiteral("specification"), QStringLiteral("publish_type")};
// The elements a build result had when it came whole in one message.
const char *const old_result_elements[] = {"all_bw792files", "all_pack_files", "bw_f_data"};

// Why an exported file was not written: the words for the log, and the key
// of the author's words; without a key the system's words serve both.
struct s_write_failure
{
    QString log;
    QString key;
    bool failed() const { return !log.isEmpty(); }
};
const s_write_failure folder_not_made{QStringLiteral("its folder could not be made"),
                                      QStringLiteral("publish.export_folder_not_made")};
const s_write_failure folder_not_own{QStringLiteral("a folder on its way belongs to another user"),
                                     QStringLiteral("publish.export_folder_not_own")};
s_write_failure failure_of(const bw_string::s_written &written)
{
    switch (written.refusal) {
    case bw_string::wr_none:
        return {};
    case bw_string::wr_link_in_way:
        return {QStringLiteral("a link stands in its way"), QStringLiteral("publish.export_link_in_way")};
    case bw_string::wr_folder_not_made:
        return folder_not_made;
    case bw_string::wr_name_outside:
        return {QStringLiteral("its name leads out of the export folder"), QStringLiteral("publish.export_name_outside")};
    case bw_string::wr_not_own:
        return folder_not_own;
    case bw_string::wr_system:
        break;
    }
    return {written.words, QString()};
}

// The frames of a build are signed with that build's own token, not with the
// user's: only the process the editor started knows it.
class build_token_scope
{
public:
    explicit build_token_scope(const QString &token) : saved(bw_link::token()) { bw_link::set_token(token); }
    ~build_token_scope() { bw_link::set_token(saved); }
    build_token_scope(const build_token_scope &) = delete;
    build_token_scope &operator=(const build_token_scope &) = delete;

private:
    QString saved;
};

void set_dialog_value(s_build &b, int value)
{
    if (b.progress_dialog)
        b.progress_dialog->setValue(value);
}

void send_to_build(bw_edit &editor, const QString &body)
{
    editor.tell_build(body);
}

// The forced options of each kind of build, set in the copy that is sent.
void force_options(bw_string &record, e_pub type)
{
    const QStringList preview_keys{
        QStringLiteral("random_order"), QStringLiteral("screen_selection_type"),
        QStringLiteral("random_select_number"), QStringLiteral("options_and_buttons.mark_button"),
        QStringLiteral("options_and_buttons.cheat_button"), QStringLiteral("options_and_buttons.pause_button"),
        QStringLiteral("options_and_buttons.finish_button"), QStringLiteral("options_and_buttons.forward_only")};
    const QStringList preview_values{"0", "0", "0", "1", "1", "0", "1", "0"};
    switch (type) {
    case ep_screen:
    case ep_screen_old:
    case ep_all_screens:
    case ep_all_screens_old:
    case ep_publish_preview:
        for (int i = 0; i < preview_keys.size(); ++i)
            record.set(preview_keys.at(i), preview_values.at(i));
        break;
    case ep_export:
        record.set(QStringLiteral("options_and_buttons.pause_button"), QStringLiteral("0"));
        break;
    default:
        break;
    }
}

QString text_of(bw_edit &editor, const QString &key, const QList<QPair<QString, QString>> &values = {})
{
    return bw_string::filled(editor.settings.get_string(key), values);
}

// The build's result is not taken: the author reads why, in words, the log
// keeps it, the build is told to end, and what it sent is let go.
void refuse_build(bw_edit &editor, const QString &words)
{
    s_build &b = editor.build_state;
    if (b.build_answered)
        return;
    b.build_answered = true;
    editor.settings.log_event(ls_warning, QStringLiteral("A build was refused: ") + words, le_editor);
    set_dialog_value(b, 100);
    if (!b.cancel_flag)
        emit editor.msg_display(editor.settings.get_string(QStringLiteral("publish.build_error")) + QStringLiteral(" - ")
                                + words);
    send_to_build(editor, QStringLiteral("<cmd>close_down</cmd>"));
    editor.drop_build_folder(false);
}

QString too_large_words(bw_edit &editor, const QString &name, qint64 size, qint64 most)
{
    return text_of(editor, QStringLiteral("publish.build_too_large"),
                   {{QStringLiteral("__file__"), name},
                    {QStringLiteral("__size__"), bw_link::size_words(size)},
                    {QStringLiteral("__most__"), bw_link::size_words(most)}});
}

// A new folder for the build, readable by its owner only, held in use from
// now on; what builds long gone left behind goes first, but never a folder
// that an editor still holds. The folders above it are the user's own and
// shut to others (bw_private_folder): nobody else can put a folder of
// theirs in its place. Empty, with the refusal set, when it cannot be made.
QString make_build_folder(s_build &b)
{
    const QString root = bw_edit::builds_folder();
    bw_private_folder builds;
    if (!builds.open(root, true)) {
        b.refusal = builds.why();
        return QString();
    }
    builds.sweep(QDateTime::currentDateTime().addSecs(-stale_build_secs));
    QString name = QStringLiteral("b");
    for (int i = 0; i < folder_name_words; ++i)
        name += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    auto held = std::make_shared<bw_private_folder>();
    if (!builds.make_new(name) || !held->open(root + name) || !held->hold() || !held->make_new(input_folder.chopped(1))) {
        b.refusal = builds.why().isEmpty() ? held->why() : builds.why();
        return QString();
    }
    b.work_held = held;
    return root + name + QLatin1Char('/');
}

// The build's start is made ready: the Preview tab's marks go, and the
// screens for the build are gathered, to be written one on each turn of the
// event loop (bw_edit::prepare_next_build_screen).
void begin_start(bw_edit &editor)
{
    s_build &b = editor.build_state;
    s_screen_list *shown = editor.find_version(editor.shown_version);
    if (shown && b.screen_index >= 0 && b.screen_index < shown->screens.size())
        if (bw_screen *current = shown->screens.at(b.screen_index))
            current->reset_call(stt_layout);
    editor.clear_preview_marks();
    set_dialog_value(b, 1);
    b.preparing.clear();
    for (bw_screen *screen : editor.screens_to_build())
        b.preparing << screen;
    b.prepared = 0;
    b.prepared_ids.clear();
    b.preparing_content = editor.content_id;
    b.preparing_version = editor.shown_version;
    b.screens_left = 0;
    b.preparing_start = true;
    b.prepare_step.start();
}

// A screen written to a file of the build's folder for the build to read,
// and its id added to those the start names; false, with the refusal set,
// when it could not be written. The screen the author sees is shown again.
bool write_build_screen(bw_edit &editor, bw_screen *screen)
{
    s_build &b = editor.build_state;
    const bool one_screen = b.publish_type == ep_screen || b.publish_type == ep_screen_old;
    const bool seen = screen->is_selected;
    if (!one_screen)
        screen->reset_call(stt_layout);
    // A screen the author has not previewed keeps nothing the build draws of it.
    const bool previewed = screen->preview_background;
    const QString drags = screen->get_drag_images();
    screen->is_selected = true;
    screen->select(false);
    const QString pictures = screen->get_resized_images();
    const QString path = b.work_folder + input_folder + QStringLiteral("screen_") + QString::number(b.screens_left);
    if (!bw_string::write_private_file(path, editor.pictures.put_back_utf8(screen->live_record.text + pictures + drags))) {
        b.refusal = text_of(editor, QStringLiteral("publish.build_not_kept"),
                            {{QStringLiteral("__reason__"), QFileInfo(path).absoluteFilePath()}});
        if (seen)
            screen->select(true);
        return false;
    }
    // An id is read from the record: one that holds a tag could add fields
    // to the message, and names no screen (publish refuses it first).
    const QString id = bw_ids::of_record(screen->live_record.text);
    b.prepared_ids += bw_string::element(QStringLiteral("bw_screen"), bw_string::holds_angle_bracket(id) ? QString() : id);
    ++b.screens_left;
    screen->is_selected = true;
    screen->select(false);
    if (!previewed)
        screen->free_preview_background();
    if (seen)
        screen->select(true);
    return true;
}

// The start message, once every screen is written: they are named by their
// ids, and the exam's settings travel with them.
QString start_message(bw_edit &editor)
{
    s_build &b = editor.build_state;
    s_screen_list *shown = editor.find_version(editor.shown_version);
    QString body = QStringLiteral("<cmd>start</cmd>");

    // The sizes are measured before the settings are copied, so this build
    // gets the style as it is now.
    const bool current_version = editor.shown_version == -1;
    QString style_folder_path;
    QString style_settings;
    if (current_version) {
        editor.get_style_graphic_sizes();
        style_folder_path = editor.style.folder;
        style_settings = editor.style.record.text;
    } else {
        const bw_string version(editor.content_record.get_string(bw_edit_keys::version
                                                                 + QString::number(editor.shown_version)));
        style_folder_path = editor.data_path + bw_edit_keys::content_folder
                            + version.get_string(bw_edit_keys::version_file) + QLatin1Char('/');
        bw_string loaded(editor.style.record.text);
        loaded.load_file(style_folder_path + QStringLiteral("style.txt"));
        if (loaded.is_empty())
            loaded.load_file(style_folder_path + QStringLiteral("style.bw"));
        style_settings = loaded.text;
    }
    body += bw_string::element(QStringLiteral("bw_input_folder"), QDir(b.work_folder).dirName());
    body += bw_string::element(QStringLiteral("bw_screen_ids"), b.prepared_ids);

    bw_string record(current_version ? editor.content_record.text
                                     : (shown ? shown->version_record.text : QString()));
    force_options(record, b.publish_type);
    // The settings come from the station and the style: one that names a
    // field of the message would be read as that field, and is not sent.
    const QList<std::pair<QString, QString>> fields{{QStringLiteral("bw_content_record"), record.text},
                                                    {QStringLiteral("style_folder"), style_folder_path},
                                                    {QStringLiteral("style_settings"), style_settings},
                                                    {QStringLiteral("database_settings"), editor.db_settings.text},
                                                    {QStringLiteral("specification"), editor.settings.text}};
    for (const auto &field : fields) {
        for (const QString &name : start_fields)
            if (field.second.contains(QLatin1Char('<') + name + QLatin1Char('>'))
                || field.second.contains(QStringLiteral("</") + name + QLatin1Char('>'))) {
                b.refusal = text_of(editor, QStringLiteral("publish.build_settings_unsafe"),
                                    {{QStringLiteral("__field__"), name}});
                return QString();
            }
        body += bw_string::element(field.first, field.second);
    }
    set_dialog_value(b, 5);
    body += bw_string::element(QStringLiteral("publish_type"), QString::number(int(b.publish_type)));
    // The screens travel as files: what is left is the exam's settings, which
    // must fit in one message.
    const qsizetype size = body.toUtf8().size();
    if (size > bw_link::most_body_size) {
        b.refusal = too_large_words(editor, editor.settings.get_string(QStringLiteral("publish.build_settings_name")), size,
                                    bw_link::most_body_size);
        return QString();
    }
    return body;
}

const int progress_step_ms = 100;
const int last_build_step = 95;  // the build's last report before its result

void build_progress(bw_edit &editor, const bw_string &message)
{
    s_build &b = editor.build_state;
    if (b.progress_dialog) {
        // A build reports every screen, and the bar paints itself at once each
        // time it moves: it moves a few times a second, and to the last step.
        const int percent = int(message.get_int(QStringLiteral("percent")));
        if (!b.progress_moved.isValid() || b.progress_moved.elapsed() >= progress_step_ms
            || percent >= last_build_step) {
            b.progress_dialog->setValue(percent);
            b.progress_moved.start();
        }
        const QString feedback = message.get_string(QStringLiteral("feedback"));
        if (feedback != b.progress_label_key) {
            b.progress_label_key = feedback;
            b.progress_dialog->setLabelText(editor.settings.get_string(feedback));
        }
    }
    if (b.cancel_flag)
        send_to_build(editor, QStringLiteral("<cmd>close_down</cmd>"));
}

// A piece of a built file, written where the build's files are kept as it
// comes: pages under "out", a publication's style files under "style". The
// pieces of a file come in order, one file after another.
void build_file(bw_edit &editor, const bw_string &message)
{
    s_build &b = editor.build_state;
    if (b.build_answered || b.cancel_flag || b.work_folder.isEmpty())
        return;
    s_link_piece piece;
    const bool read = bw_link::read_piece(message, piece);
    const bool style = piece.part == style_part;
    const QString name = style ? (editor.plain_name(piece.name, QStringLiteral("style file")) ? QLatin1Char('/') + piece.name
                                                                                              : QString())
                               : bw_edit::built_name(QLatin1Char('/') + piece.name);
    const QString shown = piece.name.left(200).simplified();
    if (piece.size > bw_link::most_file_size) {
        refuse_build(editor, too_large_words(editor, shown, piece.size, bw_link::most_file_size));
        return;
    }
    const bool follows = piece.offset == 0 ? b.arriving.name.isEmpty()
                                           : name == b.arriving.name && style == (b.arriving.part == style_part)
                                                 && piece.size == b.arriving.size && piece.offset == b.arriving_written;
    if (!read || name.isEmpty() || !follows || (!piece.part.isEmpty() && !style)) {
        refuse_build(editor, text_of(editor, QStringLiteral("publish.build_broken_file"), {{QStringLiteral("__file__"), shown}}));
        return;
    }
    const QString path = b.work_folder + (style ? style_folder.chopped(1) : output_folder) + name;
    if (piece.offset == 0) {
        b.arriving = piece;
        b.arriving.name = name;
        b.arriving.data.clear();
        b.arriving_written = 0;
    }
    // Written in the build's own folder, through no link, its folders made on the way.
    QFile file;
    QString why;
    if (!bw_private_folder::open_path(file, path, piece.offset == 0 ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::Append,
                                      &why)
        || file.write(piece.data) != piece.data.size()) {
        refuse_build(editor, text_of(editor, QStringLiteral("publish.build_not_kept"),
                                     {{QStringLiteral("__reason__"), file.isOpen() ? file.errorString() : why}}));
        return;
    }
    b.arriving_written += piece.data.size();
    if (!piece.last())
        return;
    (style ? b.arriving_style : b.arriving_names) << name;
    b.arriving = s_link_piece();
    b.arriving_written = 0;
}

// Writes the built files into the export folder, one at a time, and tells
// the author where they went, or which file could not be written there and why.
void write_export(bw_edit &editor)
{
    const s_build &b = editor.build_state;
    const QString &folder = b.export_folder;
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QString first_name;
    s_write_failure first;
    const auto note = [&](const QString &name, const s_write_failure &failure) {
        editor.settings.log_event(ls_warning, QStringLiteral("An exported file was not written: ") + root + name
                                                  + QStringLiteral(" - ") + failure.log,
                                  le_editor);
        if (!first.failed()) {
            first_name = name;
            first = failure;
        }
    };
    // The folder is made as the user named it, then held open from the
    // folder above it: never through a link, never another user's. Every
    // file goes below the folder held, through no link, whatever is renamed
    // or swapped meanwhile, and nothing is looked up by its path twice.
    bw_private_folder exported;
    const bool made = exported.open_chosen(root, true);
    if (!made)
        note(QString(), exported.met_link()      ? failure_of({bw_string::wr_link_in_way, QString()})
                        : exported.met_not_own() ? folder_not_own
                                                 : folder_not_made);
    bw_private_folder work;
    const bool built_there = made && work.open(b.work_folder + output_folder);
    for (int i = 0; made && i < b.arriving_names.size(); ++i) {
        const QString &name = b.arriving_names.at(i);
        QFile built;
        if (!built_there || !work.open_file(built, name.mid(1), QIODevice::ReadOnly)) {
            note(name, {work.why(), QString()});
            continue;
        }
        const QByteArray bytes = built.readAll();
        const s_write_failure failure = failure_of(
            exported.write_file(name.mid(1), [&bytes](QIODevice &file) { return file.write(bytes) == bytes.size(); }, false));
        if (failure.failed())
            note(name, failure);
    }
    const QString said = editor.settings.get_string(first.failed() ? QStringLiteral("publish.export_failed")
                                                             : QStringLiteral("publish.export_done"));
    // The folder is the user's, the reason the system's: neither is searched for the others.
    emit editor.msg_display(bw_string::filled(
        said, {{QStringLiteral("__folder__"), root},
               {QStringLiteral("__file__"), first_name.isEmpty() ? root : first_name.mid(1)},
               {QStringLiteral("__reason__"), first.key.isEmpty() ? first.log : editor.settings.get_string(first.key)}}));
}

// What the finished build sent is taken only whole: each file complete, at
// least one page, in the form of pieces. Empty when it is taken.
QString result_refusal(bw_edit &editor, const bw_string &message)
{
    const s_build &b = editor.build_state;
    for (const char *element : old_result_elements)
        if (message.text.contains(QLatin1Char('<') + QLatin1String(element) + QLatin1Char('>')))
            return editor.settings.get_string(QStringLiteral("publish.build_old_result"));
    if (!b.arriving.name.isEmpty())
        return text_of(editor, QStringLiteral("publish.build_broken_file"),
                       {{QStringLiteral("__file__"), b.arriving.name.mid(1)}});
    if (b.arriving_names.isEmpty())
        return editor.settings.get_string(QStringLiteral("publish.build_no_pages"));
    return QString();
}

void build_finished(bw_edit &editor, const bw_string &message)
{
    s_build &b = editor.build_state;
    if (b.build_answered)
        return;
    // A build cancelled is over, whatever it sent since: nothing of it goes
    // to the station, a folder or a browser.
    if (b.cancel_flag) {
        b.build_answered = true;
        send_to_build(editor, QStringLiteral("<cmd>close_down</cmd>"));
        editor.drop_build_folder(false);
        return;
    }
    const QString refusal = result_refusal(editor, message);
    if (!refusal.isEmpty()) {
        refuse_build(editor, refusal);
        return;
    }
    b.build_answered = true;
    if (b.publish_type == ep_publish_preview || b.publish_type == ep_publish_version) {
        // A publication goes to the station, not to the browser.
        editor.publish_to_station(message);
        editor.drop_build_folder(false);
    } else {
        QFile icon(bw_string::program_folder() + site_icon_file);
        if (icon.open(QIODevice::ReadOnly)
            && bw_string::write_private_file(b.work_folder + output_folder + site_icon_name, icon.readAll()))
            b.arriving_names.prepend(site_icon_name);
        if (b.publish_type == ep_export) {
            write_export(editor);
            editor.drop_build_folder(false);
        } else {
            // The pages of the last preview give way to these, which the
            // preview serves from the build's folder from now on.
            bw_private_folder::remove_tree_path(b.work_folder + input_folder);
            if (!b.pages_folder.isEmpty())
                bw_private_folder::remove_tree_path(b.pages_folder);
            b.pages_folder = std::exchange(b.work_folder, QString());
            b.pages_held = std::exchange(b.work_held, nullptr);
            b.file_names = std::exchange(b.arriving_names, {});
            editor.start_preview_attempt();
            if (!b.browser_timer) {
                b.browser_timer = new QTimer(&editor);
                b.browser_timer->setSingleShot(true);
                QObject::connect(b.browser_timer.data(), &QTimer::timeout, &editor, &bw_edit::call_browser);
            }
            b.browser_timer->start(browser_delay_ms);
        }
        set_dialog_value(b, 100);
    }
    send_to_build(editor, QStringLiteral("<cmd>close_down</cmd>"));
}

void build_failed(bw_edit &editor, const bw_string &message)
{
    s_build &b = editor.build_state;
    if (b.build_answered)
        return;
    b.build_answered = true;
    editor.drop_build_folder(false);
    set_dialog_value(b, 100);
    const QString info = message.get_string(QStringLiteral("info"));
    editor.settings.log_event(ls_warning, QStringLiteral("The build failed: ") + info.left(400).simplified(), le_editor);
    if (!b.cancel_flag)
        emit editor.msg_display(editor.settings.get_string(QStringLiteral("publish.build_error")) + QStringLiteral(" - ")
                                + info);
    send_to_build(editor, QStringLiteral("<cmd>close_down</cmd>"));
}

// Build frames of one connection. Only the process this editor started can
// sign them, and once its build_ready has arrived only that connection is heard.
void build_frames(bw_edit &editor, connection_handler *handler)
{
    s_build &b = editor.build_state;
    if (b.build_token.isEmpty() || (b.build_handler && handler != b.build_handler)) {
        handler->drop();
        return;
    }
    QList<s_link_frame> frames;
    {
        const build_token_scope scope(b.build_token);
        frames = handler->take_frames(editor.cipher);
    }
    for (const s_link_frame &frame : frames) {
        const bw_string message(frame.body);
        const e_editor_comms command = b.command_table.value(frame.command(), e_editor_comms(0));
        if (command == ec_build_ready) {
            if (b.build_handler || !b.build_process) {
                editor.settings.log_event(ls_warning, QStringLiteral("A build_ready that no build waits for was ignored."),
                                          le_editor);
                continue;
            }
            b.build_handler = handler;
            b.ready_frame = frame;
            b.arriving_names.clear();
            b.arriving_style.clear();
            b.arriving = s_link_piece();
            b.progress_moved.invalidate();
            if (b.cancel_flag) {
                b.build_answered = true;
                send_to_build(editor, QStringLiteral("<cmd>close_down</cmd>"));
                continue;
            }
            begin_start(editor);
            continue;
        }
        if (handler != b.build_handler)
            continue;
        switch (command) {
        case ec_build_progress:
            build_progress(editor, message);
            break;
        case ec_build_failed:
            build_failed(editor, message);
            break;
        case ec_build_file:
            build_file(editor, message);
            break;
        case ec_build_finished:
            build_finished(editor, message);
            break;
        default:
            editor.settings.log_event(ls_warning,
                                      QStringLiteral("Unrecognized build message: ") + frame.command().left(64).simplified(),
                                      le_editor);
            break;
        }
    }
}

}  // namespace

void bw_edit::tell_build(const QString &body)
{
    s_build &b = build_state;
    if (!b.build_handler || b.build_token.isEmpty())
        return;
    const build_token_scope scope(b.build_token);
    b.build_handler->send(bw_link::make_reply(cipher, body, b.ready_frame));
}

void bw_edit::prepare_next_build_screen()
{
    s_build &b = build_state;
    if (!b.preparing_start)
        return;
    // The build ended meanwhile, by its own end, a clear or a Cancel: nothing
    // more is written, and a cancelled build is over.
    if (!b.build_process || !b.build_handler || b.build_token.isEmpty() || b.build_answered || b.cancel_flag) {
        b.build_answered = b.build_answered || b.cancel_flag;
        stop_build_preparation();
        return;
    }
    // Another exam or version shown: what is written would not match the
    // settings sent with it. The build stops as a Cancel stops it.
    if (content_id != b.preparing_content || shown_version != b.preparing_version) {
        stop_build_preparation();
        build_cancel();
        b.build_answered = true;
        return;
    }
    while (b.prepared < b.preparing.size()) {
        // A screen deleted meanwhile is not written, nor named.
        bw_screen *screen = b.preparing.at(b.prepared++);
        if (!screen)
            continue;
        if (!write_build_screen(*this, screen)) {
            stop_build_preparation();
            refuse_build(*this, b.refusal);
            return;
        }
        set_dialog_value(b, 1 + int(4 * b.prepared / b.preparing.size()));
        if (b.prepared < b.preparing.size()) {
            b.prepare_step.start();
            return;
        }
    }
    stop_build_preparation();
    const QString body = start_message(*this);
    if (body.isEmpty()) {
        refuse_build(*this, b.refusal);
        return;
    }
    send_to_build(*this, body);
    set_dialog_value(b, 6);
}

void bw_edit::stop_build_preparation()
{
    s_build &b = build_state;
    b.preparing_start = false;
    b.prepare_step.stop();
    b.preparing.clear();
    b.prepared = 0;
}

QString bw_edit::builds_folder()
{
    return bw_string::user_data_folder() + QStringLiteral("build/");
}

void bw_edit::drop_build_folder(bool pages_too)
{
    s_build &b = build_state;
    if (!b.work_folder.isEmpty())
        bw_private_folder::remove_tree_path(b.work_folder);
    b.work_folder.clear();
    b.work_held.reset();
    b.arriving_names.clear();
    b.arriving_style.clear();
    b.arriving = s_link_piece();
    b.arriving_written = 0;
    if (!pages_too)
        return;
    if (!b.pages_folder.isEmpty())
        bw_private_folder::remove_tree_path(b.pages_folder);
    b.pages_folder.clear();
    b.pages_held.reset();
    b.file_names.clear();
}

QString bw_edit::page_path(const QString &name) const
{
    return build_state.pages_folder + output_folder + name;
}

bool bw_edit::start_build_folder()
{
    build_state.work_folder = make_build_folder(build_state);
    return !build_state.work_folder.isEmpty();
}

void bw_edit::message_from_local_client(connection_handler *handler)
{
    if (!handler || !handler->socket)
        return;
    s_build &b = build_state;
    // A build speaks in frames on a connection of its own; the browser's
    // requests never begin with "<".
    if (handler == b.build_handler || handler->buffer.startsWith('<')) {
        build_frames(*this, handler);
        return;
    }
    // A browser's request keeps to its own connection and buffer. Blank
    // lines before its first line are passed over, as HTTP lets a server do;
    // a first line that is none is answered as one later on the connection is.
    if (handler->browser) {
        http_request(handler);
        return;
    }
    QByteArrayView start(handler->buffer);
    while (start.startsWith("\r\n") || start.startsWith("\n"))
        start = start.sliced(start.startsWith("\n") ? 1 : 2);
    // The first bytes of a request may still be on their way.
    const QByteArray methods[] = {QByteArrayLiteral("GET "), QByteArrayLiteral("HEAD "), QByteArrayLiteral("POST ")};
    if (start.isEmpty() || start == "\r"
        || std::any_of(std::cbegin(methods), std::cend(methods),
                       [&](const QByteArray &m) { return start.size() < m.size() && m.startsWith(start); }))
        return;
    http_request(handler);
}

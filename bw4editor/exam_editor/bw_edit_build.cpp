#include "bw4editor/exam_editor/bw_edit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

// The build conversation: what arrives on the build server, the start
// message, progress, the built files and the export.

namespace {

constexpr int browser_delay_ms = 100;
const QString screen_separator = QStringLiteral("bwv66qk");
const QString site_icon_file = QStringLiteral("/resources/favicon.ico");  // in the program folder
const QString site_icon_name = QStringLiteral("/favicon.ico");

// Why an exported file was not written: the words for the log, and the key
// of the author's words; without a key the system's words serve both.
struct s_write_failure
{
    QString log;
    QString key;
    bool failed() const { return !log.isEmpty(); }
};
const s_write_failure link_in_way{QStringLiteral("a link stands in its way"), QStringLiteral("publish.export_link_in_way")};
const s_write_failure folder_not_made{QStringLiteral("its folder could not be made"),
                                      QStringLiteral("publish.export_folder_not_made")};
const s_write_failure name_outside{QStringLiteral("its name leads out of the export folder"),
                                   QStringLiteral("publish.export_name_outside")};
s_write_failure system_failure(const QString &words)
{
    return {words.isEmpty() ? QStringLiteral("unknown error") : words, QString()};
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
    s_build &b = editor.build_state;
    if (!b.build_handler || b.build_token.isEmpty())
        return;
    const build_token_scope scope(b.build_token);
    b.build_handler->send(bw_link::make_reply(editor.cipher, body, b.ready_frame));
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

QString start_message(bw_edit &editor)
{
    s_build &b = editor.build_state;
    s_screen_list *shown = editor.find_version(editor.shown_version);
    const bool one_screen = b.publish_type == ep_screen || b.publish_type == ep_screen_old;
    const auto screen_at = [&](int index) -> bw_screen * {
        if (!shown || index < 0 || index >= shown->screens.size())
            return nullptr;
        return shown->screens.at(index);
    };

    QString body = QStringLiteral("<cmd>start</cmd>");
    QString entries;
    if (bw_screen *current = screen_at(b.screen_index)) {
        current->reset_call(stt_layout);
        current->select(false);
    }
    set_dialog_value(b, 1);
    QList<bw_screen *> gathered;
    if (one_screen) {
        if (bw_screen *screen = screen_at(b.screen_index))
            gathered << screen;
    } else if (shown) {
        for (const QPointer<bw_screen> &screen : shown->screens)
            if (screen)
                gathered << screen;
    }
    for (bw_screen *screen : gathered) {
        if (!one_screen)
            screen->reset_call(stt_layout);
        const QString drags = screen->get_drag_images();
        screen->is_selected = true;
        screen->select(false);
        const QString pictures = screen->get_resized_images();
        entries += screen->live_record.text + pictures + drags + screen_separator;
        screen->is_selected = true;
        screen->select(false);
    }
    set_dialog_value(b, 2);

    // The sizes are measured before the settings are copied, so this build
    // gets the style as it is now.
    const bool current_version = editor.shown_version == -1;
    QString style_folder;
    QString style_settings;
    if (current_version) {
        editor.get_style_graphic_sizes();
        style_folder = editor.style.folder;
        style_settings = editor.style.record.text;
    } else {
        const bw_string version(editor.content_record.get_string(bw_edit_keys::version
                                                                 + QString::number(editor.shown_version)));
        style_folder = editor.data_path + bw_edit_keys::content_folder
                       + version.get_string(bw_edit_keys::version_file) + QLatin1Char('/');
        bw_string loaded(editor.style.record.text);
        loaded.load_file(style_folder + QStringLiteral("style.txt"));
        if (loaded.is_empty())
            loaded.load_file(style_folder + QStringLiteral("style.bw"));
        style_settings = loaded.text;
    }
    set_dialog_value(b, 3);
    if (bw_screen *current = screen_at(b.screen_index))
        current->select(true);
    body += bw_string::element(QStringLiteral("bw_all_files"), entries);
    set_dialog_value(b, 4);

    bw_string record(current_version ? editor.content_record.text
                                     : (shown ? shown->version_record.text : QString()));
    force_options(record, b.publish_type);
    body += bw_string::element(QStringLiteral("bw_content_record"), record.text);
    body += bw_string::element(QStringLiteral("style_folder"), style_folder);
    body += bw_string::element(QStringLiteral("style_settings"), style_settings);
    body += bw_string::element(QStringLiteral("database_settings"), editor.db_settings.text);
    body += bw_string::element(QStringLiteral("specification"), editor.settings.text);
    set_dialog_value(b, 5);
    body += bw_string::element(QStringLiteral("publish_type"), QString::number(int(b.publish_type)));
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

// A built file's name as a path inside the export folder; empty when it
// would lead out of it.
QString export_path(const QString &folder, const QString &name)
{
    const QString cleaned = bw_edit::built_name(name);
    if (cleaned.isEmpty())
        return QString();
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString path = QDir::cleanPath(root + cleaned);
    return path.startsWith(root + QLatin1Char('/')) ? path : QString();
}

// The export folder may be open to others (a shared folder, a folder in
// /tmp): a link planted in it would make the export write elsewhere. No
// folder below the export folder may be a link, and a file is written beside
// its name and renamed onto it, so a link standing at the name is replaced,
// never written through.
s_write_failure write_without_links(const QString &root, const QString &path, const QByteArray &bytes)
{
    const QStringList parts = path.mid(root.size() + 1).split(QLatin1Char('/'));
    QString at = root;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        at += QLatin1Char('/') + parts.at(i);
        const QFileInfo info(at);
        if (info.isSymLink())
            return link_in_way;
        if (!info.exists() && !QDir().mkdir(at))
            return folder_not_made;
        if (QFileInfo(at).isSymLink())
            return link_in_way;
        if (!QFileInfo(at).isDir())
            return folder_not_made;
    }
    QTemporaryFile temporary(QFileInfo(path).path() + QStringLiteral("/.bw_export_XXXXXX"));
    if (!temporary.open())
        return system_failure(temporary.errorString());
    if (temporary.write(bytes) != bytes.size() || !temporary.flush())
        return system_failure(temporary.errorString());
    // Readable as any file the user makes, not only by the owner as a temporary file is.
    if (::fchmod(temporary.handle(), 0666 & ~mode_t(bw_edit::file_creation_mask())) != 0)
        return system_failure(QString::fromLocal8Bit(std::strerror(errno)));
    temporary.close();
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return system_failure(QString::fromLocal8Bit(std::strerror(errno)));
    temporary.setAutoRemove(false);
    return {};
}

// Writes the built files into the export folder and tells the author where
// they went, or which file could not be written there and why.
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
    const bool made = QDir().mkpath(folder);
    if (!made)
        note(QString(), folder_not_made);
    for (int i = 0; made && i < b.file_names.size(); ++i) {
        const QString &name = b.file_names.at(i);
        const QString path = export_path(folder, name);
        const s_write_failure failure = path.isEmpty() ? name_outside : write_without_links(root, path, b.file_contents.at(i));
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

void build_finished(bw_edit &editor, const bw_string &message)
{
    s_build &b = editor.build_state;
    b.build_answered = true;
    b.file_names.clear();
    b.file_contents.clear();
    if (b.publish_type != ep_publish_preview && b.publish_type != ep_publish_version) {
        QFile icon(bw_string::program_folder() + site_icon_file);
        if (icon.open(QIODevice::ReadOnly)) {
            b.file_names << site_icon_name;
            b.file_contents << icon.readAll();
        }
        // The files came one by one before.
        b.file_names += std::exchange(b.arriving_names, {});
        b.file_contents += std::exchange(b.arriving_contents, {});
        if (b.publish_type == ep_export) {
            write_export(editor);
        } else {
            editor.start_preview_attempt();
            QTimer::singleShot(browser_delay_ms, &editor, &bw_edit::call_browser);
        }
        set_dialog_value(b, 100);
    } else {
        // A publication goes to the station, not to the browser.
        editor.publish_to_station(message);
    }
    send_to_build(editor, QStringLiteral("<cmd>close_down</cmd>"));
}

void build_file(bw_edit &editor, const bw_string &message)
{
    s_build &b = editor.build_state;
    const QString name = message.get_string(QStringLiteral("bw_f_name"));
    if (name.isEmpty())
        return;
    QByteArray data = message.get_string(QStringLiteral("bw_f_data")).toLatin1();
    bw_encrypt::from_base64(data, data);
    b.arriving_names << QLatin1Char('/') + name;
    b.arriving_contents << data;
}

void build_failed(bw_edit &editor, const bw_string &message)
{
    s_build &b = editor.build_state;
    b.build_answered = true;
    b.arriving_names.clear();
    b.arriving_contents.clear();
    set_dialog_value(b, 100);
    emit editor.msg_display(editor.settings.get_string(QStringLiteral("publish.build_error")) + QStringLiteral(" - ")
                            + message.get_string(QStringLiteral("info")));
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
            b.arriving_contents.clear();
            b.progress_moved.invalidate();
            const QString body = start_message(editor);
            send_to_build(editor, body);
            set_dialog_value(b, 6);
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
            editor.settings.log_event(ls_warning, QStringLiteral("Unrecognized build message: ") + frame.body,
                                      le_editor);
            break;
        }
    }
}

}  // namespace

unsigned int bw_edit::file_creation_mask()
{
    static const mode_t mask = [] {
        const mode_t read = ::umask(0);
        ::umask(read);
        return read;
    }();
    return mask;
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
    // A browser's request keeps to its own connection and buffer.
    const QByteArray &start = handler->buffer;
    if (start.startsWith("GET ") || start.startsWith("POST ")) {
        http_request(handler);
        return;
    }
    // The first bytes of a request may still be on their way.
    if (QByteArray("POST ").startsWith(start) || QByteArray("GET ").startsWith(start))
        return;
    log_request_line(QStringLiteral("A local connection sent neither a build frame nor a request."));
    handler->drop();
}

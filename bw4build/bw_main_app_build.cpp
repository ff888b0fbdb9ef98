// The build driver: the stages in order, the progress steps and the files
// of the result, sent in pieces as they are made.
#include "bw4build/bw_main_app.h"
#include "bw4build/bw_build_client.h"
#include "core/log/bw_style_files.h"
#include "core/text/bw_records.h"

#include <utility>

namespace {
const char *const build_failed_body =
    "<cmd>build_failed</cmd><info>Empty build specification.</info>";
const int max_version_elements = 1000;

// The content record's fields that stay private to the station.
const char *const private_fields[] = {
    "name", "bwid", "account_id", "description", "c_type", "status", "proxy", "valid_for",
    "current_version", "guest_access", "candidate_access", "tutor_access",
    "learning_manager_access", "higher_access", "availability", "cuid", "advanced_borrow",
    "access_borrow", "availability_borrow", "options_and_buttons_borrow",
    "pass_categories_borrow", "pass_rules_borrow", "valid_from", "valid_until",
    "valid_for_type", "lend_settings", "availability_exception", "access_exception",
    "categories_exception", "pass_rules_exception", "pass_categories_exception"};
}

void bw_main_app::build()
{
    if (building) {
        log.log_event(ls_warning,
                      QStringLiteral("Build called within the build process for a second time."),
                      le_editor);
        return;
    }
    building = true;
    build_running = true;
    watchdog->stop();

    display_build_position("7", "build_msg_0");
    if (!load_template_store()) {
        end_build(QLatin1String(build_failed_body));
        return;
    }
    display_build_position("8", "build_msg_0");

    results_template = bw_string(make_results_template(content_record, database_settings, specification));
    templates = read_named_templates(template_store);
    filled_templates.clear();
    read_screen_size(content_record, database_settings, specification, screen_width, screen_height);
    control_button_height = int(style_settings.get_int(QStringLiteral("control_button.height"),
                                                       default_control_button_height));
    display_build_position("9", "build_msg_1");

    // The screens lie in the build's own folder: one refused (another
    // user's, open to others, or reached through a link) is not read at all.
    if (!screen_ids.isEmpty() && input_folder.isEmpty()) {
        refusal = bw_string::filled(publish_text(publish_group(), QStringLiteral("build_not_kept")),
                                    {{QStringLiteral("__reason__"), input_refusal}});
        fail_build();
        return;
    }
    // Every screen goes on its page by its id in the exam's lists: one that
    // no list can name would be on none, left out without a word. (An empty
    // entry is no screen.)
    for (int i = 0; i < screen_ids.size(); ++i)
        if (!screen_ids.at(i).isEmpty() && !bw_ids::listable(screen_ids.at(i))) {
            log.log_event(ls_warning, QStringLiteral("A build was refused: the id of screen ") + QString::number(i + 1)
                                          + QStringLiteral(" cannot be listed"),
                          le_editor);
            refusal = bw_string::filled(publish_text(publish_group(), QStringLiteral("build_screen_id_unsafe")),
                                        {{QStringLiteral("__screen__"), QString::number(i + 1)}});
            fail_build();
            return;
        }
    add_fixed_pages();
    if (!copy_style_files()) {
        fail_build();
        return;
    }
    styles = read_styles(style_settings);
    prepare_screens();
    display_build_position("10", "build_msg_1");

    if (!send_files() || !screen_loop()) {
        fail_build();
        return;
    }
    finish_control_and_record();

    display_build_position("95", "build_msg_3");
    if (!send_files() || (packed() && !send_style_files())) {
        fail_build();
        return;
    }
    // A publication's record goes with the pages, without what stays the station's.
    end_build(packed() ? QStringLiteral("<cmd>build_finished</cmd>")
                             + bw_string::element(QStringLiteral("bw_content_record"), strip_content_record(content_record))
                       : QStringLiteral("<cmd>build_finished</cmd>"));
}

void bw_main_app::fail_build()
{
    end_build(QStringLiteral("<cmd>build_failed</cmd>") + bw_string::element(QStringLiteral("info"), refusal));
}

void bw_main_app::add_file(const QString &name, const QByteArray &content)
{
    file_names.append(name);
    file_contents.append(content);
}

// The files made so far go to the editor and are let go: no message, and no
// list here, ever holds them all. False, with the refusal set, where one is
// too large for the editor to take.
bool bw_main_app::send_files()
{
    const QStringList names = std::exchange(file_names, {});
    const QList<QByteArray> contents = std::exchange(file_contents, {});
    for (int i = 0; i < names.size(); ++i)
        if (!send_file(names.at(i), contents.at(i)))
            return false;
    return true;
}

bool bw_main_app::send_file(const QString &name, const QByteArray &content, const QString &part)
{
    if (content.size() > most_file_size) {
        refusal = too_large(name, content.size());
        return false;
    }
    s_link_piece piece;
    piece.name = name;
    piece.part = part;
    piece.size = content.size();
    piece.offset = 0;
    do {
        piece.data = content.mid(piece.offset, bw_link::piece_size);
        send_body_utf8(bw_link::piece_body(QLatin1String(bw_link::file_command), piece));
        // The editor takes the pieces as they come: beyond a few on their way, the build waits.
        if (!client->wait_for_room()) {
            log.log_event(ls_warning, QStringLiteral("The editor took no more of the build's files."), le_editor);
            shut_down();
            return false;
        }
        piece.offset += piece.data.size();
    } while (piece.offset < piece.size && !shutting_down);
    return !shutting_down;
}

bool bw_main_app::packed() const
{
    return publish_type == ep_publish_preview || publish_type == ep_publish_version;
}

// Every version element goes, also one that stands first in the text.
QString bw_main_app::strip_content_record(const bw_string &content)
{
    bw_string stripped(content.text);
    for (const char *field : private_fields)
        stripped.remove(QLatin1String(field));
    for (int version = 0; version < max_version_elements; ++version) {
        const qsizetype before = stripped.text.size();
        stripped.remove(QStringLiteral("version") + QString::number(version));
        if (stripped.text.size() == before)
            break;
    }
    return stripped.text;
}

// A publication keeps its style's files with its version: each goes as a
// file of its own. One whose name is no plain name of a file (a back slash
// in it) the editor would refuse, and the publication with it: it is left
// behind, and named in the log.
bool bw_main_app::send_style_files()
{
    for (const QString &name : style_folder_files(style_folder)) {
        if (!bw_style_files::plain_name(name)) {
            log.log_event(ls_warning,
                          QStringLiteral("A file of the style folder is not kept with the version, its name being no plain name: ")
                              + name.left(200).simplified(),
                          le_editor);
            continue;
        }
        QByteArray bytes;
        bool found = false;
        if (!read_style_file(name, name, bytes, found))
            return false;
        if (found && !send_file(name, bytes, QStringLiteral("style")))
            return false;
    }
    return true;
}

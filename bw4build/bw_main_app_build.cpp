// The build driver: the stages in order, the progress steps and the result
// in its two layouts.
#include "bw4build/bw_main_app.h"

#include <QFile>

namespace {
const char *const build_failed_body =
    "<cmd>build_failed</cmd><info>Empty build specification.</info>";
const char *const pack_reserve = "bwpck653";
const int pack_reserve_count = 10;
const char *const pack_head_end = "bwpckge281163";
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

QString base64(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}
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

    add_fixed_pages();
    copy_style_files();
    styles = read_styles(style_settings);
    prepare_screens();
    display_build_position("10", "build_msg_1");

    screen_loop();
    finish_control_and_record();

    display_build_position("95", "build_msg_3");
    if (packed()) {
        end_build(packed_result());
        return;
    }
    send_files();
    end_build(QStringLiteral("<cmd>build_finished</cmd>"));
}

void bw_main_app::add_file(const QString &name, const QByteArray &content)
{
    file_names.append(name);
    file_contents.append(content);
}

// The files of a preview or an export go to the editor one message each, then
// the message that the build has finished: no text ever holds them all.
void bw_main_app::send_files()
{
    // Made as bytes: the message is the same text, without the file's
    // Base64 being widened to text and narrowed again.
    for (int i = 0; i < file_names.size(); ++i)
        send_body_utf8(QByteArrayLiteral("<cmd>build_file</cmd><bw_f_name>") + file_names.at(i).toUtf8()
                       + QByteArrayLiteral("</bw_f_name><bw_f_data>") + file_contents.at(i).toBase64()
                       + QByteArrayLiteral("</bw_f_data>"));
}

bool bw_main_app::packed() const
{
    return publish_type == ep_publish_preview || publish_type == ep_publish_version;
}

QString bw_main_app::make_pack(const QList<QString> &names, const QList<QByteArray> &contents)
{
    QString pack = QString(QLatin1String(pack_reserve)).repeated(pack_reserve_count);
    QString index;
    for (int i = 0; i < names.size() && i < contents.size(); ++i) {
        if (names.at(i).size() <= 2)
            continue;
        const QString data = base64(contents.at(i));
        index += QStringLiteral("<bwf><f>") + names.at(i) + QStringLiteral("</f><s>")
                 + QString::number(pack.size()) + QStringLiteral("</s><l>")
                 + QString::number(data.size()) + QStringLiteral("</l></bwf>");
        pack += data;
    }
    const QString index_offset = QString::number(pack.size());
    const QString encoded_index = base64(index.toUtf8());
    pack += encoded_index;
    const QString head = base64((index_offset + QLatin1Char(';') + QString::number(encoded_index.size())).toUtf8())
                         + QLatin1String(pack_head_end);
    pack.replace(0, head.size(), head);
    return pack;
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

QString bw_main_app::style_data() const
{
    QString data;
    for (const QString &name : style_folder_files(style_folder)) {
        QFile file(style_folder + name);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        data += QStringLiteral("<bwf><bw_nme>") + name + QStringLiteral("</bw_nme><bw_fdata>")
                + base64(file.readAll()) + QStringLiteral("</bw_fdata></bwf>");
    }
    return data;
}

QString bw_main_app::packed_result() const
{
    return QStringLiteral("<cmd>build_finished</cmd><all_pack_files><pack_bw287files>")
           + make_pack(file_names, file_contents)
           + QStringLiteral("</pack_bw287files><edit_46files><content_record>")
           + strip_content_record(content_record)
           + QStringLiteral("</content_record><style_data>") + style_data()
           + QStringLiteral("</style_data><screen_list_data>")
           + all_files.join(QLatin1String(all_files_separator))
           + QStringLiteral("</screen_list_data></edit_46files></all_pack_files>");
}

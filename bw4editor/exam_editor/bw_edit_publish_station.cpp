#include "bw4editor/exam_editor/bw_edit.h"

#include <QDateTime>
#include <QDir>
#include <QProgressDialog>

#include "bw4editor/widgets/bw_refusal.h"
#include "core/text/bw_date_formats.h"

// Publishing to the station: the upload of the packed pages and the message
// that records the publication once the upload is complete.

namespace {
const int upload_time_out_ms = -1000;  // sent as an upload in parts
const int last_version_number = bw_edit_keys::most_versions - 1;
const QString publish_progress_key = QStringLiteral("publish.build_msg_4");
const QString no_version_number = QStringLiteral(
    "No version number is free for a new version; nothing was published.");
const QString no_content_key = QStringLiteral("publish_no_content_warning");

// A moment in the station's format of that key. A missing or empty format
// would leave the version without a name, and a format whose text holds an
// angle bracket would add elements to the settings message: both take ours.
QString formatted(const QDateTime &moment, const bw_string &db_settings, const QString &key)
{
    const QString text = moment.toString(db_settings.get_string(key));
    if (text.trimmed().isEmpty() || bw_refusal::holds_angle_bracket(text))
        return moment.toString(bw_date_formats::fallback(key));
    return text;
}
}

int bw_edit::new_version_number() const
{
    for (int n = int(content_record.get_int(bw_edit_keys::current_version, 0)); n <= last_version_number; ++n) {
        if (n >= 0 && content_record.get_string(bw_edit_keys::version + QString::number(n)).isEmpty())
            return n;
    }
    return -1;
}

bool bw_edit::publish_to_station(const bw_string &message)
{
    const bool new_version = build_state.publish_type == ep_publish_version;
    const int number = new_version ? new_version_number() : 0;
    // Settings without a content id would name no record on the station.
    const QString refusal = content_id.isEmpty() ? settings.get_string(no_content_key)
                            : number < 0         ? no_version_number
                                                 : QString();
    if (!refusal.isEmpty()) {
        settings.log_event(ls_warning, refusal, le_editor);
        emit msg_display(refusal);
        // Nothing will be uploaded, so no upload_complete will ever close it.
        if (build_state.progress_dialog) {
            build_state.progress_dialog->close();
            build_state.progress_dialog->deleteLater();
            build_state.progress_dialog = nullptr;
        }
        return false;
    }
    if (build_state.progress_dialog) {
        build_state.progress_label_key = publish_progress_key;
        build_state.progress_dialog->setLabelText(settings.get_string(publish_progress_key));
        build_state.progress_dialog->setValue(0);
        build_state.progress_dialog->setCancelButtonText(QStringLiteral(" - "));
        build_state.progress_dialog->repaint();
    }
    const QString n = QString::number(number);
    QString name = new_version
                       ? bw_string().generate_unique_id(content_id + QStringLiteral("_v") + n + QLatin1Char('_'))
                       : content_id + QStringLiteral("_preview");
    name.replace(QLatin1Char('-'), QLatin1Char('_'));

    QString change_list;
    QString change_data;
    if (new_version) {
        const QDateTime now = QDateTime::currentDateTime();
        const QString version_tag = bw_edit_keys::version + n;
        change_list = bw_string::element(QStringLiteral("tag"), bw_edit_keys::current_version)
                      + bw_string::element(QStringLiteral("tag"), version_tag);
        change_data = bw_string::element(
            version_tag,
            bw_string::element(bw_edit_keys::version_file, name)
                + bw_string::element(QStringLiteral("version_name"),
                          formatted(now, db_settings, QStringLiteral("date_format_short")))
                + bw_string::element(QStringLiteral("version_instigator"),
                          bw_string::element(QStringLiteral("in_id"), user_record.get_string(QStringLiteral("bwid")))
                              + bw_string::element(QStringLiteral("in_first_name"), user_record.get_string(QStringLiteral("first_name")))
                              + bw_string::element(QStringLiteral("in_last_name"), user_record.get_string(QStringLiteral("last_name")))
                              + bw_string::element(QStringLiteral("in_username"), user_record.get_string(QStringLiteral("username"))))
                + bw_string::element(QStringLiteral("version_date"),
                          formatted(now, db_settings, QStringLiteral("date_format_long_day")))
                + bw_string::element(QStringLiteral("xsize"), QString::number(style.screen_width))
                + bw_string::element(QStringLiteral("ysize"), QString::number(style.screen_height)));
        change_data += bw_string::element(bw_edit_keys::current_version, n);
    }
    change_list += bw_string::element(QStringLiteral("tag"), QStringLiteral("preview_available"));
    change_data += bw_string::element(QStringLiteral("preview_available"), new_version ? QStringLiteral("0") : QStringLiteral("1"));
    // Kept before the upload is handed on: handing it on may reconnect, and
    // nothing that happens then may change which record and version it
    // names; a publication stopped meanwhile (see clear) drops it.
    build_state.pending_settings_message =
        bw_string::element(QStringLiteral("cmd"), QStringLiteral("editor_c_edit_new_version_settings"))
        + bw_string::element(QStringLiteral("content0"), bw_string::element(QStringLiteral("bwid"), content_id)
                                                  + bw_string::element(QStringLiteral("change_list"), change_list)
                                                  + bw_string::element(QStringLiteral("change_data"), change_data));
    const QString folder = data_path + bw_edit_keys::content_folder;

    build_state.upload_handed_on = true;
    emit call_to_connection_signal(bw_string::element(QStringLiteral("upload_command"), QStringLiteral("new_version"))
                                       + bw_string::element(QStringLiteral("file_name"), name)
                                       + bw_string::element(QStringLiteral("all_pack_files"),
                                                 message.get_string(QStringLiteral("all_pack_files"))),
                                   upload_time_out_ms);

    // The station's name is used as a file name here only when it is one plain name.
    if (new_version && plain_name(name, QStringLiteral("version file"))) {
        QDir().mkdir(folder);
        bw_string::write_file_atomically(folder + name + bw_edit_keys::version_file_extension,
                                         cipher.encrypt_string(message.get_string(QStringLiteral("edit_46files"))));
    }
    return true;
}

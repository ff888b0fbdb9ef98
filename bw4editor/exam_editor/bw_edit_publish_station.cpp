#include "bw4editor/exam_editor/bw_edit.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <memory>
#include <QProgressDialog>

#include "bw4editor/widgets/bw_refusal.h"
#include "core/link/bw_upload_source.h"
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
// The pack of a publication's pages: a head of its own size first, which
// says where the index of the files stands once they are all in.
const char *const pack_reserve = "bwpck653";
const int pack_reserve_count = 10;
const qint64 pack_head_size = 80;
const char *const pack_head_end = "bwpckge281163";
const QByteArray screen_list_separator = QByteArrayLiteral("bwv66qk");
// The parts an upload goes to the station in.
const int upload_parts = 100;
// The version's local copy is enciphered in parts of this size.
const qint64 version_part_size = bw_encrypt::part_unit * 1024 * 1024 / 8;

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

bool bw_edit::write_pack(QIODevice &out, const QString &folder, const QStringList &names)
{
    const qint64 start = out.pos();
    QByteArray index;
    qint64 at = pack_head_size;
    if (out.write(QByteArray(pack_reserve).repeated(pack_reserve_count)) != pack_head_size)
        return false;
    for (const QString &name : names) {
        const QString packed_name = name.mid(1);
        if (packed_name.size() <= 2)
            continue;
        QFile file;
        if (!bw_private_folder::open_path(file, folder + name, QIODevice::ReadOnly))
            return false;
        const QByteArray data = file.readAll().toBase64();
        index += "<bwf><f>" + packed_name.toUtf8() + "</f><s>" + QByteArray::number(at) + "</s><l>"
                 + QByteArray::number(data.size()) + "</l></bwf>";
        if (out.write(data) != data.size())
            return false;
        at += data.size();
    }
    const QByteArray encoded_index = index.toBase64();
    if (out.write(encoded_index) != encoded_index.size())
        return false;
    const QByteArray head = (QByteArray::number(at) + ';' + QByteArray::number(encoded_index.size())).toBase64()
                            + pack_head_end;
    const qint64 end = out.pos();
    return out.seek(start) && out.write(head) == head.size() && out.seek(end);
}

bool bw_edit::write_upload(QIODevice &out, const QString &record, qint64 &edit_from, qint64 &edit_to)
{
    const s_build &b = build_state;
    const auto put = [&out](const QByteArray &bytes) { return out.write(bytes) == bytes.size(); };
    if (!put("<pack_bw287files>") || !write_pack(out, b.work_folder + QStringLiteral("out"), b.arriving_names)
        || !put("</pack_bw287files><edit_46files>"))
        return false;
    edit_from = out.pos();
    if (!put("<content_record>" + record.toUtf8() + "</content_record><style_data>"))
        return false;
    for (const QString &name : b.arriving_style) {
        QFile file;
        if (!bw_private_folder::open_path(file, b.work_folder + QStringLiteral("style") + name, QIODevice::ReadOnly)
            || !put("<bwf><bw_nme>" + name.mid(1).toUtf8() + "</bw_nme><bw_fdata>" + file.readAll().toBase64()
                    + "</bw_fdata></bwf>"))
            return false;
    }
    if (!put("</style_data><screen_list_data>"))
        return false;
    // The screens as they were left for the build, their pictures with them.
    bool first = true;
    for (int n = 0; n < b.screens_left; ++n) {
        QFile file;
        if (!bw_private_folder::open_path(file, b.work_folder + QStringLiteral("in/screen_") + QString::number(n), QIODevice::ReadOnly))
            return false;
        const QByteArray entry = file.readAll();
        if (entry.isEmpty())
            continue;
        if ((!first && !put(screen_list_separator)) || !put(entry))
            return false;
        first = false;
    }
    if (!put("</screen_list_data>"))
        return false;
    edit_to = out.pos();
    return put("</edit_46files>");
}

// The pages could not be made into an upload: nothing goes to the station,
// and the author reads why.
bool bw_edit::upload_not_kept(const QString &reason)
{
    const QString words = bw_string::filled(settings.get_string(QStringLiteral("publish.build_not_kept")),
                                            {{QStringLiteral("__reason__"), reason}});
    settings.log_event(ls_warning, QStringLiteral("A publication's upload could not be written: ") + words, le_editor);
    emit msg_display(settings.get_string(QStringLiteral("publish.build_error")) + QStringLiteral(" - ") + words);
    if (build_state.progress_dialog) {
        build_state.progress_dialog->close();
        build_state.progress_dialog->deleteLater();
        build_state.progress_dialog = nullptr;
    }
    return false;
}

bool bw_edit::publish_to_station(const bw_string &message)
{
    s_build &b = build_state;
    const bool new_version = b.publish_type == ep_publish_version;
    const int number = new_version ? new_version_number() : 0;
    // Settings without a content id would name no record on the station.
    const QString refusal = content_id.isEmpty() ? settings.get_string(no_content_key)
                            : number < 0         ? no_version_number
                                                 : QString();
    if (!refusal.isEmpty()) {
        settings.log_event(ls_warning, refusal, le_editor);
        emit msg_display(refusal);
        // Nothing will be uploaded, so no upload_complete will ever close it.
        if (b.progress_dialog) {
            b.progress_dialog->close();
            b.progress_dialog->deleteLater();
            b.progress_dialog = nullptr;
        }
        return false;
    }
    const QString n = QString::number(number);
    QString name = new_version
                       ? bw_string().generate_unique_id(content_id + QStringLiteral("_v") + n + QLatin1Char('_'))
                       : content_id + QStringLiteral("_preview");
    name.replace(QLatin1Char('-'), QLatin1Char('_'));

    // The upload's text is written beside the build's folders, never held
    // whole; the connection reads each part from it, and lets it go.
    QString upload_path = builds_folder() + QStringLiteral("upload_");
    for (int i = 0; i < 4; ++i)
        upload_path += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    QFile upload;
    QString why;
    qint64 edit_from = 0;
    qint64 edit_to = 0;
    // Made new, the owner's only, in the builds' folder, through no link.
    if (!bw_private_folder::open_path(upload, upload_path, QIODevice::ReadWrite | QIODevice::NewOnly, &why)
        || !write_upload(upload, message.get_string(QStringLiteral("bw_content_record")), edit_from, edit_to)) {
        if (upload.isOpen()) {
            why = upload.errorString();
            upload.close();
            bw_private_folder::remove_path(upload_path);
        }
        return upload_not_kept(why);
    }

    if (b.progress_dialog) {
        b.progress_label_key = publish_progress_key;
        b.progress_dialog->setLabelText(settings.get_string(publish_progress_key));
        b.progress_dialog->setValue(0);
        // The pages are on their way to the station: there is nothing left to cancel.
        disconnect(b.progress_dialog.data(), &QProgressDialog::canceled, this, &bw_edit::build_cancel);
        b.progress_dialog->setCancelButton(nullptr);
        b.progress_dialog->repaint();
    }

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
    b.pending_settings_message =
        bw_string::element(QStringLiteral("cmd"), QStringLiteral("editor_c_edit_new_version_settings"))
        + bw_string::element(QStringLiteral("content0"), bw_string::element(QStringLiteral("bwid"), content_id)
                                                  + bw_string::element(QStringLiteral("change_list"), change_list)
                                                  + bw_string::element(QStringLiteral("change_data"), change_data));
    const QString folder = data_path + bw_edit_keys::content_folder;

    // The station's name is used as a file name here only when it is one
    // plain name; the copy is enciphered a part at a time from the upload.
    if (new_version && plain_name(name, QStringLiteral("version file"))) {
        bw_string::make_folder(folder);
        bw_string::write_private_file(folder + name + bw_edit_keys::version_file_extension, [&](QIODevice &out) {
            qsizetype at = 0;
            for (qint64 from = edit_from; from < edit_to;) {
                const qint64 size = qMin<qint64>(version_part_size, edit_to - from);
                if (!upload.seek(from))
                    return false;
                const QByteArray part = upload.read(size);
                const QByteArray enciphered = cipher.encrypt_part(part, at);
                if (part.size() != size || out.write(enciphered) != enciphered.size())
                    return false;
                from += size;
            }
            return true;
        });
    }

    upload.close();
    auto source = std::make_shared<bw_upload_source>();
    if (!source->open(bw_string::element(QStringLiteral("upload_command"), QStringLiteral("new_version"))
                          + bw_string::element(QStringLiteral("file_name"), name) + QStringLiteral("<all_pack_files>"),
                      upload_path, QStringLiteral("</all_pack_files>"), upload_parts))
        return upload_not_kept(upload_path);
    b.upload_handed_on = true;
    emit call_to_connection_signal(bw_string::element(QLatin1String(bw_upload_source::key_tag),
                                                      bw_upload_source::deposit(std::move(source))),
                                   upload_time_out_ms);
    return true;
}

/*
 * Opens one old version of a content and returns its record text, or an empty string on failure.
 * The version's file is read, decrypted if needed, and turned into a list entry with one bw_screen
 * per stored screen, after which the tree item gets a child for each listed screen that was found.
 * Style files packed in the version are unpacked to its folder beforehand, because every screen is
 * given the style settings as it is built. The tree item's kind records the outcome.
 */
#include "bw4editor/exam_editor/bw_edit.h"

#include <QDir>
#include <QFile>

#include "core/log/bw_private_folder.h"

namespace {

// Looked for in this order, so style.txt wins when a folder holds both; the second name is also
// the fallback when neither exists.
const QString style_names[] = {QStringLiteral("style.txt"), QStringLiteral("style.bw")};
const QString screen_separator = QStringLiteral("bwv66qk");
// Caps the entries unpacked from one version; the loop normally ends earlier, at the end of the
// list.
constexpr int most_style_files = 20000;

// The style settings file of the folder; empty when there is none.
QString style_file_in(const QString &folder)
{
    for (const QString &name : style_names) {
        if (bw_private_folder::exists_path(folder + name))
            return name;
    }
    return QString();
}

}  // namespace

QString bw_edit::display_in_tree(int version_number, bw_tree_item *item)
{
    if (!tree || !layout_scene || !preview_scene)
        return QString();
    if (!item) {
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            auto *top = dynamic_cast<bw_tree_item *>(tree->topLevelItem(i));
            if (top && top->number == version_number) {
                item = top;
                break;
            }
        }
        if (!item) {
            settings.log_event(ls_warning,
                               QStringLiteral("display_in_tree could not find bw_item in tree"),
                               le_editor);
            return QString();
        }
    }
    // A version already held returns before any reading, so opening it twice adds neither a second
    // list entry nor duplicate children.
    if (const s_screen_list *held = find_version(version_number))
        return held->version_record.text;

    const bw_string version_record(
        content_record.get_string(bw_edit_keys::version + QString::number(version_number)));
    const QString file = version_record.get_string(bw_edit_keys::version_file);
    bw_string content;
    QString folder;
    // The name comes out of the record and becomes part of a path. A refused one leaves content
    // empty, which ends in the missing branch below.
    if (plain_name(file, QStringLiteral("version file name"))) {
        const QString base = data_path + bw_edit_keys::content_folder + file;
        QByteArray bytes;
        if (bw_private_folder::read_path(base + bw_edit_keys::version_file_extension, bytes) == bw_private_folder::rd_read) {
            content.text = QString::fromUtf8(bytes);
            // Text without the content_record tag is taken to be encrypted, and the raw bytes, not
            // the decoded text, go to the cipher.
            if (!content.text.contains(QStringLiteral("<content_record>")))
                content.text = cipher.decrypt_to_string(bytes);
        }
        folder = base + QStringLiteral("/");
    }
    // An unreadable or empty file is not kept: the version stays to be downloaded, and
    // opening it again reads the file afresh.
    if (content.get_string(QStringLiteral("content_record")).isEmpty()) {
        settings.log_event(ls_warning, QStringLiteral("old version file gave no content: ") + file,
                           le_editor);
        item->kind = ti_old_version_missing;
        return QString();
    }
    bw_string::make_folder(folder);

    QString style_name = folder.isEmpty() ? QString() : style_file_in(folder);
    // Unpacking is skipped when a style settings file is already there, so later openings use the
    // files on disk.
    if (!folder.isEmpty() && style_name.isEmpty()) {
        const bw_string style_data(content.get_string(QStringLiteral("style_data")));
        long long position = 0;
        for (int i = 0; i < most_style_files; ++i) {
            const long long before = position;
            const bw_string entry(style_data.get_from_list(position, QStringLiteral("bwf")));
            // get_from_list moves position past the entry it returns; an unmoved position marks
            // the end of the list.
            if (position == before)
                break;
            // Only plain names, written through no link: one planted at the
            // name goes, the file it leads to stays as it is.
            const QString name = entry.get_string(QStringLiteral("bw_nme"));
            if (!plain_name(name, QStringLiteral("style file name")))
                continue;
            const QByteArray bytes = QByteArray::fromBase64(entry.get_string(QStringLiteral("bw_fdata")).toLatin1());
            bw_private_folder::remove_path(folder + name);
            bw_private_folder::write_path(
                folder + name, [&bytes](QIODevice &out) { return out.write(bytes) == bytes.size(); }, true);
        }
        style_name = style_file_in(folder);
    }
    if (style_name.isEmpty()) {
        settings.log_event(ls_warning,
                           QStringLiteral("old version style could not be found or created."),
                           le_editor);
        style_name = style_names[1];
    }
    bw_string style_settings;
    if (!folder.isEmpty())
        style_settings.load_file(folder + style_name);

    s_screen_list version;
    version.number = version_number;
    version.version_record.text = content.get_string(QStringLiteral("content_record"));
    // Empty pieces are dropped, so a separator at either end makes no blank screen.
    for (const QString &part :
         content.get_string(QStringLiteral("screen_list_data")).split(screen_separator, Qt::SkipEmptyParts)) {
        auto *screen = new bw_screen(this, pictures.take_in(part), settings.text, user_record.text, layout_scene,
                                     preview_scene, QString(), true, &pictures);
        screen->update_style(folder, style_settings.text);
        version.screens.append(screen);
    }
    versions.append(version);

    const QString tooltip = settings.get_string(QStringLiteral("screen_tooltip"));
    // Children follow the order of the record's screen list, not that of the stored screens: with
    // ids 7, 4 listed and 4, 7 stored, the tree shows 7 then 4. An id without a screen gets no
    // child.
    for (const QString &id :
         split_screen_list(version.version_record.get_string(bw_edit_keys::screen_list))) {
        for (const QPointer<bw_screen> &s : std::as_const(version.screens)) {
            if (!s || s->screen_bwid != id)
                continue;
            auto *child = new bw_tree_item(icon_screen_edit,
                                           s->saved_record.get_string(QStringLiteral("screen_id")),
                                           tooltip, id, item->number, ti_old_screen);
            item->addChild(child);
            get_screen_icon(s->saved_record, child);
            break;
        }
    }
    item->setExpanded(true);
    item->kind = ti_old_version_held;
    return version.version_record.text;
}

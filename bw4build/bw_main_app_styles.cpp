// The style folder's files and the paragraph and character styles.
#include "bw4build/bw_main_app.h"

#include <QDir>
#include <QFile>

#include "core/log/bw_private_folder.h"
#include "core/log/bw_style_files.h"

// Hidden files are not part of a style, nor one whose name would be read as
// part of the message that carries it, nor a link: what it leads to is no
// file of the style.
QStringList bw_main_app::style_folder_files(const QString &folder)
{
    if (folder.isEmpty())
        return QStringList();
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted);
    names.removeIf([](const QString &name) { return bw_string::holds_angle_bracket(name); });
    return names;
}

// Opened through no link, even one put at the name after the folder was
// listed, and measured before a byte of it is read.
bool bw_main_app::read_style_file(const QString &name, const QString &shown, QByteArray &bytes, bool &found)
{
    found = false;
    QFile file;
    if (!bw_private_folder::open_path(file, style_folder + name, QIODevice::ReadOnly))
        return true;
    if (file.size() > most_file_size) {
        refusal = too_large(shown, file.size());
        return false;
    }
    bytes = file.readAll();
    found = true;
    return true;
}

// The pages take a style's pictures, style sheets and fonts from "buttons/".
// Any other file of the folder would be served from the exam's own site,
// where a page, drawing or script of it could read and drive the
// candidate's pages: it is left out, the build going on without it, and
// named in the log.
bool bw_main_app::copy_style_files()
{
    for (const QString &name : style_folder_files(style_folder)) {
        if (name == QLatin1String("style.txt") || name == QLatin1String("style.bw"))
            continue;
        if (!bw_style_files::is_style_file(name)) {
            log.log_event(ls_warning,
                          QStringLiteral("A file of the style folder is not published: ") + name.left(200).simplified()
                              + QStringLiteral(" (a style lends the pages only its pictures, style sheets and fonts)"),
                          le_editor);
            continue;
        }
        const QString published = QStringLiteral("buttons/") + name;
        QByteArray bytes;
        bool found = false;
        if (!read_style_file(name, published, bytes, found))
            return false;
        if (found)
            add_file(published, bytes);
    }
    return true;
}

QList<s_build_style_setting> bw_main_app::read_styles(const bw_string &style)
{
    QList<s_build_style_setting> table;
    for (const s_bwml_style &entry : bw_bwml::read_styles(style))
        table.append({entry.name, entry.start_tag, entry.end_tag, entry.character_start_tags,
                      entry.character_end_tags, entry.list_type});
    return table;
}

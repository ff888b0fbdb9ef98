// The style folder's files and the paragraph and character styles.
#include "bw4build/bw_main_app.h"

#include <QDir>
#include <QFile>

// Hidden files are not part of a style, nor one whose name would be read as
// part of the message that carries it.
QStringList bw_main_app::style_folder_files(const QString &folder)
{
    if (folder.isEmpty())
        return QStringList();
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    names.removeIf([](const QString &name) { return bw_string::holds_angle_bracket(name); });
    return names;
}

void bw_main_app::copy_style_files()
{
    for (const QString &name : style_folder_files(style_folder)) {
        if (name == QLatin1String("style.txt") || name == QLatin1String("style.bw"))
            continue;
        QFile file(style_folder + name);
        if (file.open(QIODevice::ReadOnly))
            add_file(QStringLiteral("buttons/") + name, file.readAll());
    }
}

QList<s_build_style_setting> bw_main_app::read_styles(const bw_string &style)
{
    QList<s_build_style_setting> table;
    for (const s_bwml_style &entry : bw_bwml::read_styles(style))
        table.append({entry.name, entry.start_tag, entry.end_tag, entry.character_start_tags,
                      entry.character_end_tags, entry.list_type});
    return table;
}

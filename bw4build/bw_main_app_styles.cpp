// The style folder's files and the paragraph and character styles.
#include "bw4build/bw_main_app.h"

#include <QDir>
#include <QFile>

// Hidden files are not part of a style.
QStringList bw_main_app::style_folder_files(const QString &folder)
{
    if (folder.isEmpty())
        return QStringList();
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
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
    for (int n = 0; n < max_styles; ++n) {
        const bw_string paragraph(style.get_string(QStringLiteral("ps") + QString::number(n)));
        if (paragraph.is_empty())
            break;
        s_build_style_setting entry;
        entry.name = paragraph.get_string(QStringLiteral("name"));
        entry.start_tag = paragraph.get_string(QStringLiteral("start_tag"));
        entry.end_tag = paragraph.get_string(QStringLiteral("end_tag"));
        entry.list_type = int(paragraph.get_int(QStringLiteral("list_type"), 0));
        table.append(entry);
    }
    for (int m = 0; m < max_styles; ++m) {
        const bw_string character(style.get_string(QStringLiteral("cs") + QString::number(m)));
        if (character.is_empty())
            break;
        const QString start_tag = character.get_string(QStringLiteral("start_tag"));
        const QString end_tag = character.get_string(QStringLiteral("end_tag"));
        for (s_build_style_setting &entry : table) {
            entry.character_start_tags.append(start_tag);
            entry.character_end_tags.append(end_tag);
        }
    }
    return table;
}

#ifndef EDIT_FIXTURE_H
#define EDIT_FIXTURE_H

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "bw4editor/exam_editor/bw_edit.h"
#include "bw4editor/exam_editor/bw_screen_file_writer.h"
#include "core/store/bw_table.h"

// Small fixtures for the exam editor's tests: its interface texts, screen and
// content records, and a content-edit table in a folder of the test's own.
namespace edit_fixture {

inline const QString spec = QStringLiteral(
    "<application_title>Editor</application_title>"
    "<pasteboard_start_text>Type here</pasteboard_start_text>"
    "<next_version_label>Next version</next_version_label>"
    "<next_version_tooltip>Being edited</next_version_tooltip>"
    "<screen_tooltip>A screen</screen_tooltip>"
    "<ob_edit><copy>copy</copy></ob_edit>"
    "<screen_name_angle_brackets_warning>No brackets in a screen name.</screen_name_angle_brackets_warning>"
    "<screen_caption>__name__, screen __number__</screen_caption>"
    "<old_version_tooltip>Published by </old_version_tooltip>"
    "<publish><version>Version</version><version_change_warning>Change?</version_change_warning>"
    "</publish>"
    "<results_template_custom_label>Custom</results_template_custom_label>"
    "<visual_style_default_label>Default</visual_style_default_label>");

inline QString screen(const QString &bwid, const QString &content, const QString &name,
                      const QString &more = QString(), const QString &objects = QString())
{
    return QStringLiteral("<bwid>%1</bwid><content_id>%2</content_id><screen_id>%3</screen_id>"
                          "<object_list>%5</object_list>%4")
        .arg(bwid, content, name, more, objects);
}

// A file of screens of the older editor: every character of the screens
// joined but the last shifted down by 7, as Base64 of UTF-8.
inline QByteArray older_format(const QString &bundle)
{
    QString scrambled;
    for (QChar c : bundle)
        scrambled += QChar((c.unicode() + 256 - 7) % 256);
    scrambled += QLatin1Char('x');
    return scrambled.toUtf8().toBase64();
}

// The line a whole file of screens ends with, made here from its parts: the
// CRC-32 summed bit by bit, as its standard gives it.
inline QByteArray last_line_of(qint64 screens, const QByteArray &body)
{
    quint32 sum = 0xffffffffu;
    for (const char c : body) {
        sum ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            sum = (sum >> 1) ^ (0xedb88320u & (0u - (sum & 1u)));
    }
    return "\nbwscreens-whole " + QByteArray::number(screens).rightJustified(10, '0') + ' '
           + QByteArray::number(~sum, 16).rightJustified(8, '0') + '\n';
}

// A file of screens as the editor writes it, by its own writer: the
// records of the bundle, cut at the separator, and the line that says the
// file is whole.
inline bool write_screens(bw_encrypt &cipher, const QString &path, const QString &bundle)
{
    bw_string::make_folder(QFileInfo(path).path());
    bw_screen_file_writer writer(cipher);
    if (!writer.open(path, true))
        return false;
    for (const QString &record : bundle.split(QLatin1String(bw_screen_file_writer::separator)))
        if (!writer.add(record.toUtf8()))
            return false;
    return writer.commit();
}

inline QString version(const QString &name, const QString &file, const QString &more = QString())
{
    return QStringLiteral("<version_name>%1</version_name><version_file>%2</version_file>"
                          "<in_first_name>Ann</in_first_name><in_last_name>Lee</in_last_name>"
                          "<version_date>d</version_date>%3")
        .arg(name, file, more);
}

inline QString content(const QString &bwid, const QString &screen_list,
                       const QString &more = QString())
{
    return QStringLiteral("<bwid>%1</bwid><name>Quiz</name><cuid>Q1</cuid>"
                          "<screen_list>%2</screen_list>%3")
        .arg(bwid, screen_list, more);
}

// An object of the kind at the left given, as an "object_list" holds it, on a line of its own.
inline QString object_element(const QString &id, int kind, int left, const QString &fields)
{
    return QStringLiteral("\n<%1><otype>%2</otype><position><left>%3</left><top>40</top><width>160</width>"
                          "<height>30</height></position>%4</%1>\n")
        .arg(id)
        .arg(kind)
        .arg(left)
        .arg(fields);
}

// A content-edit table with the records, in this order of rows.
class table
{
public:
    QTemporaryDir dir;
    bw_table *store;

    explicit table(const QStringList &records)
        : store(new bw_table(nullptr, dir.path() + QStringLiteral("/content_edit/"), 100,
                             QStringLiteral("screen"), et_plain))
    {
        for (const QString &r : records)
            store->amend_record(r);
    }
    ~table() { delete store; }
};

// An editor loaded with the table, for a user with the given rights.
inline void load(bw_edit &editor, bw_table *store, const QStringList &contents,
                 const QString &user = QStringLiteral("<bwid>u1</bwid>"))
{
    editor.update_settings(ut_super_user, user, QStringLiteral("<db_path></db_path>"), store,
                           QStringList{bw_edit_keys::special_template} + contents);
}

}  // namespace edit_fixture

#endif

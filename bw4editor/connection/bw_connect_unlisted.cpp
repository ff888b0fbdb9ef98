// The personal database's screens made and not yet listed by their exam.
#include "bw4editor/connection/bw_connect.h"

#include "core/log/bw_private_folder.h"

namespace {
// A line for each screen made since the start, enciphered: the exam's id, a
// tab, the screen's id.
const char unlisted_file[] = "unlisted.bwc";
}

void bw_connect::mark_unlisted(const QString &content_id, const QString &screen_id)
{
    // A template belongs to no exam: no list names it.
    if (!content_records || !content_edit || screen_id.isEmpty() || content_records->find_row_number(content_id) < 0)
        return;
    // Added a line at a time: a copy of many screens writes each once.
    const QByteArray line = cipher.encrypt_string(content_id + QLatin1Char('\t') + screen_id) + '\n';
    if (!bw_private_folder::append(database_cache.database_folder + QLatin1String(unlisted_file), line, true))
        connection_record.log_event(ls_warning,
                                    QStringLiteral("A screen made was not marked until its exam lists it: ") + screen_id,
                                    le_editor);
}

void bw_connect::remove_unlisted_screens()
{
    const QString path = database_cache.database_folder + QLatin1String(unlisted_file);
    QByteArray bytes;
    QString why;
    const bw_private_folder::e_read read = bw_private_folder::read_path(path, bytes, &why);
    if (read == bw_private_folder::rd_refused)
        connection_record.log_event(ls_warning, QStringLiteral("The screens made and not yet listed were not read: ") + why,
                                    le_editor);
    if (read != bw_private_folder::rd_read || !content_records || !content_edit)
        return;
    // Each exam's list, read once.
    QHash<QString, QStringList> lists;
    bool all_done = true;
    for (const QByteArray &line : bytes.split('\n')) {
        const QString entry = cipher.decrypt_to_string(line);
        const qsizetype tab = entry.indexOf(QLatin1Char('\t'));
        if (tab <= 0)
            continue;  // the last line, cut by the end of the editor that wrote it
        const QString exam = entry.left(tab);
        const QString screen = entry.mid(tab + 1);
        if (!lists.contains(exam))
            lists.insert(exam, bw_string(content_records->get_record(exam))
                                   .get_string(QStringLiteral("screen_list"))
                                   .split(QLatin1Char(','), Qt::SkipEmptyParts));
        const qint64 row = content_edit->find_row_number(screen);
        if (row < 0 || lists.value(exam).contains(screen))
            continue;
        if (!content_edit->delete_record(row, screen)) {
            // The mark stays, for the next start to try again.
            all_done = false;
            continue;
        }
        connection_record.log_event(ls_warning,
                                    QStringLiteral("A screen made when the editor ended before its exam listed it was removed: ")
                                        + screen + QStringLiteral(" of the exam ") + exam,
                                    le_editor);
    }
    if (all_done)
        bw_private_folder::remove_path(path);
}

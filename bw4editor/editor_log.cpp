/*
 * Appends Qt's messages to a text file below the databases root; set_up_editor_log has to run
 * first, because log_output drops everything while g_log_path is empty.
 */
#include "bw4editor/editor_log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include "core/log/bw_private_folder.h"
#include "core/text/bw_string.h"

QString g_log_path;
bool g_block_log_events = false;

void set_up_editor_log(const QString &databases_root)
{
    // The root must end in a separator, as none is added here: "data/" gives
    // "data/logs/editor.log".
    const QString folder = databases_root + QStringLiteral("logs/");
    bw_string::make_folder(folder);
    g_log_path = folder + QStringLiteral("editor.log");
    g_block_log_events = !bw_private_folder::exists_path(g_log_path);
}

void log_output(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (g_block_log_events || g_log_path.isEmpty())
        return;
    QString prefix;
    switch (type) {
    case QtCriticalMsg:
        prefix = QStringLiteral("\tCritical: ");
        break;
    case QtFatalMsg:
        break;
    default:
        prefix = QStringLiteral("\t");
        break;
    }
    // A warning becomes the time, a tab and the text, then a blank line.
    const QString entry = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                          + prefix + bw_string::editor_log_text(message) + QStringLiteral("\n\n");
    bw_private_folder::append(g_log_path, entry.toUtf8(), false);
}

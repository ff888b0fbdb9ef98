#ifndef EDITOR_LOG_H
#define EDITOR_LOG_H

#include <QString>
#include <QtGlobal>

// The editor log receives Qt's own messages. It is written only when
// "editor.log" existed at start: a user turns logging on by creating it.
extern QString g_log_path;
extern bool g_block_log_events;

// Chooses the log file below the databases root; logging stays off for the
// whole run when the file does not exist now.
void set_up_editor_log(const QString &databases_root);
void log_output(QtMsgType type, const QMessageLogContext &context, const QString &message);

#endif

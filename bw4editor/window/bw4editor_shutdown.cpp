// The orderly end: pages saved, the configuration written, every connection
// logged off, then quit.
#include "bw4editor/window/bw4editor.h"

#include <QFile>
#include <QTimer>

#include "bw4editor/window/bw_password_store.h"
#include "bw4editor/window/bw_quit_progress.h"

void bw4editor::closeEvent(QCloseEvent *event)
{
    event->ignore();
    if (!started) {
        try_quit();
        return;
    }
    if (message_window)
        message_window->display(QString());
    if (local_server)
        local_server->close();
    try_quit();
}

void bw4editor::try_quit()
{
    const QString paste = bw_string().find_folder(ft_temporary) + QLatin1String(paste_file);
    if (QFile::exists(paste))
        QFile::remove(paste);
    for (bw_connect *connection : std::as_const(connections)) {
        if (connection->database_cache.personal_database)
            continue;
        switch (connection->state) {
        case cs_deleting:
        case cs_disconnecting_for_quit:
        case cs_disconnecting:
        case cs_logging_on:
        case cs_connected:
            return;
        default:
            break;
        }
    }
    quit_application();
}

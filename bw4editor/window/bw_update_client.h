#ifndef BW_UPDATE_CLIENT_H
#define BW_UPDATE_CLIENT_H

#include <QByteArray>
#include <QPointer>
#include <QString>

#include "core/text/bw_string.h"

class bw_update_client;

// The main window's state of the update check.
struct s_update_client
{
    QPointer<bw_update_client> client;
    QByteArray reply;
    bw_string installation_id;
    bw_string last_version_checked;
    QString program_folder;  // ends in "/"
};

#endif

#ifndef S_ACCOUNT_DETAILS_H
#define S_ACCOUNT_DETAILS_H

#include <QByteArray>
#include <QString>

#include "core/text/bw_string.h"

// One account as the pages that list accounts keep it in memory.
struct s_account_details
{
    QString bwid;
    QString name;
    QString name_lower;
    QString id_number;
    QString id_number_lower;
    int status = -2;            // 1 for a special account on the accounts page
    qint64 expiry = 0;          // yyyyMMdd read as one number
    qint64 maximum_users = 0;
    qint64 maximum_results = 0;
    qint64 maximum_logged_on_users = 0;
    qint64 number_of_users = 0;
    qint64 number_of_results = 0;
    qint64 spare_number = 0;
    bool special = false;
    bw_string record;
    QByteArray spare_bytes_1;
    QByteArray spare_bytes_2;
    QByteArray spare_bytes_3;
};

// One user group as the user groups page keeps it in memory.
struct s_usergroup_details
{
    QString bwid;               // empty for a blank table row
    int status = -2;
    QString name;
    QString name_lower;
    QString description;
    QString description_lower;
    QString account_id;         // "<a>bwid</a>" per account, or "<a>any_account</a>"
    QString account_display;    // the one account's name, or the none or several text
    QString linked_content;     // "<c>bwid</c>" per content record
};

#endif

#ifndef BW_PAGE_DATABASE_H
#define BW_PAGE_DATABASE_H

#include <QString>
#include <QStringList>
#include <QWidget>

#include "core/text/bw_string.h"

// The database settings page.
// Not built yet: the page holds what the dock sets in it and shows nothing.
// What the dock calls is virtual, so that a test page can stand in for it.
class bw_page_database : public QWidget
{
    Q_OBJECT

public:
    QString connection_name;
    QString database_folder;

    bw_page_database(QWidget *parent, QString spec);
    virtual void display_settings(QString settings, bool super_user, QString user);
    virtual bool check_for_save(bool ask);

signals:
    void msg_display(QString msg);
    void call_to_connection_signal(QString msg, int timeout);
};

#endif

#ifndef BW_PAGE_ME_H
#define BW_PAGE_ME_H

#include <QString>
#include <QStringList>
#include <QWidget>

#include "core/text/bw_string.h"

// The home page: the logged-on user, the station's servers and live results.
// Not built yet: the page holds what the dock sets in it and shows nothing.
class bw_page_me : public QWidget
{
    Q_OBJECT

public:
    bw_string connection_record;
    QString connection_name;
    QStringList page_list;
    QString user_id;
    int user_type = 0;
    QString account_id;
    QString database_name;
    QString service_name;
    bool read_only = false;
    QString address;

    bw_page_me(QWidget *parent, QString spec);
    void clear();
    void update_db_settings(QString settings);
    void update_log_on_info();
    void show_connection_progress();
    void hide_connection_progress();
    void display_main_screen();

signals:
    void view_change_button(QString name);
    void msg_display(QString msg);
    void call_to_connection_signal(QString msg, int timeout);
    void user_link(QString link);
    void live_user_info(QString bwid, QString data);

public slots:
    void get_live_user_info_slot(QString bwid);
    void connection_progress(int value);
    void connection_info(QString text);
    void data_available_slot(QString type, QString data);
};

#endif

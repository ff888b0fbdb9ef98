#ifndef BW_PAGE_USER_GROUPS_H
#define BW_PAGE_USER_GROUPS_H

#include <QString>
#include <QStringList>
#include <QWidget>

#include "bw4editor/widgets/e_user_type.h"
#include "core/store/bw_table.h"
#include "core/text/bw_string.h"

// The user groups page.
// Not built yet: the page holds what the dock sets in it and shows nothing.
// What the dock calls is virtual, so that a test page can stand in for it.
class bw_page_user_groups : public QWidget
{
    Q_OBJECT

public:
    QString connection_name;

    bw_page_user_groups(QWidget *parent, QString spec, QString display_levels);
    void clear();
    QString find_display_level();
    void update_settings(QString settings, e_user_type type, QString user, bw_table *accounts, bw_table *usergroups, bw_table *content_records);
    virtual void update_data(QStringList tables, QStringList records);
    virtual bool check_for_save(bool ask);

signals:
    void msg_display(QString msg);
    void call_to_connection_signal(QString msg, int timeout);

public slots:
    void data_available_slot(QString type, QString data);

private:
    QString display_level;
};

#endif

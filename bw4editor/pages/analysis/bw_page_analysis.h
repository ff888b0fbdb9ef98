#ifndef BW_PAGE_ANALYSIS_H
#define BW_PAGE_ANALYSIS_H

#include <QString>
#include <QStringList>
#include <QWidget>

#include "bw4editor/widgets/e_user_type.h"
#include "core/store/bw_table.h"
#include "core/text/bw_string.h"

// The reports page: report requests and result browsers.
// Not built yet: the page holds what the dock sets in it and shows nothing.
class bw_page_analysis : public QWidget
{
    Q_OBJECT

public:
    bw_page_analysis(QWidget *parent, QString spec);
    void clear();
    void update_db_settings(QString settings, QString user, e_user_type type, bw_table *content_records);

signals:
    void msg_display(QString msg);
    void call_to_connection_signal(QString msg, int timeout);

public slots:
    void data_available_slot(QString type, QString data);
};

#endif

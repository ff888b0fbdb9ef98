#ifndef BW_PAGE_LOGS_H
#define BW_PAGE_LOGS_H

#include <QList>
#include <QPointer>
#include <QString>
#include <QTabWidget>
#include <QWidget>

#include "bw4editor/window/bw_log_view.h"
#include "core/text/bw_string.h"

// The station's daily logs, in three views side by side in tabs, so that the
// user can compare logs or days.
class bw_page_logs : public QWidget
{
    Q_OBJECT

public:
    static constexpr int view_count = 3;

    QList<QPointer<bw_log_view>> views;
    bw_string spec;
    QPointer<QTabWidget> tabs;

    bw_page_logs(QWidget *parent, QString spec);
    void clear();

signals:
    void call_to_connection_signal(QString msg, int timeout);
    void msg_display(QString msg);
};

#endif

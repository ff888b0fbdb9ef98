#ifndef BW_SERVER_DISPLAY_H
#define BW_SERVER_DISPLAY_H

#include <QLabel>
#include <QPointer>
#include <QString>

#include "bw4editor/widgets/bw_label.h"

// One of the station's servers on the home page, one row of the status panel.
// A copy shares the widgets; destroying one destroys none.
class bw_server_display
{
public:
    QString server_id;
    QPointer<QLabel> icon_label;        // column 0
    QPointer<bw_label> id_label;        // column 1
    QPointer<QLabel> databases_label;   // column 3
    QPointer<QLabel> hosts_label;       // column 4
    QPointer<QLabel> live_users_label;  // column 2
    QPointer<QLabel> mean_label;        // column 5
    QPointer<QLabel> max_label;         // column 6
    QPointer<QLabel> errors_label;      // column 7
};

#endif

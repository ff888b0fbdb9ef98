#ifndef BW_USER_DISPLAY_H
#define BW_USER_DISPLAY_H

#include <QLabel>
#include <QPointer>
#include <QString>

#include "bw4editor/widgets/bw_label.h"
#include "core/text/bw_string.h"

// One logged-on user on the home page, one row of the users panel. A copy
// shares the widgets; destroying one destroys none.
class bw_user_display
{
public:
    QString bwid;
    QPointer<QLabel> icon_label;        // column 0
    QPointer<bw_label> name_label;      // column 1
    QPointer<bw_label> account_label;   // column 3
    QPointer<QLabel> role_label;        // column 2
    QPointer<QLabel> host_label;        // column 4
    QPointer<QLabel> exam_label;        // column 5
    QPointer<QLabel> inactivity_label;  // column 6
    bw_string record;                   // as given at creation
};

#endif

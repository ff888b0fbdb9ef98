#ifndef BW_USER_RESULT_DISPLAY_H
#define BW_USER_RESULT_DISPLAY_H

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QString>
#include <QWidget>

#include "bw4editor/widgets/bw_label.h"

// The live-exam panel of the user on view. It owns nothing: every widget is a
// child of the panel widget, which the users page replaces for each user shown.
struct bw_user_result_display
{
    QString bwid;  // live data for any other user is ignored
    QString ruid;
    QPointer<QWidget> widget;
    QPointer<QGridLayout> grid;
    QPointer<QLabel> paused_label;  // the heading above the panel
    QPointer<QProgressBar> progress_bar;
    QPointer<QLabel> exam_name_label;
    QPointer<QLabel> exam_status_label;
    QPointer<QLabel> last_contact_label;
    QPointer<QLabel> logged_in_label;
    QPointer<QLabel> started_label;
    QPointer<QLabel> percent_label;
    QPointer<bw_label> pause_button;
    QPointer<bw_label> finish_button;
    QPointer<QFrame> line;
    QString data;
    QString spare_1, spare_2;
};

#endif

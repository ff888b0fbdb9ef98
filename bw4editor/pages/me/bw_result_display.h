#ifndef BW_RESULT_DISPLAY_H
#define BW_RESULT_DISPLAY_H

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QString>

#include "bw4editor/widgets/bw_push_button.h"
#include "bw4editor/widgets/bw_tool_button.h"
#include "core/text/bw_string.h"

// One attempt in progress or paused on the home page: the candidate's name,
// a progress bar with the exam and the last contact over it, and a detail row
// opened by a click on the name. A copy shares the widgets; destroying one
// destroys none.
class bw_result_display
{
public:
    QString bwid;  // the candidate's user id
    QString ruid;  // the result's id
    QPointer<QLabel> exam_label;
    QPointer<bw_tool_button> user_button;
    QPointer<QLabel> logged_in_label;
    QPointer<QLabel> started_label;
    QPointer<QLabel> last_contact_label;
    QPointer<QLabel> percent_label;
    QPointer<QProgressBar> progress_bar;
    QPointer<bw_push_button> pause_button;
    QPointer<bw_push_button> finish_button;
    bw_string record;  // the last result record given to it
};

#endif

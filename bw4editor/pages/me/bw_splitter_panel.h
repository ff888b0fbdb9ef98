#ifndef BW_SPLITTER_PANEL_H
#define BW_SPLITTER_PANEL_H

#include <QGridLayout>
#include <QPointer>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include "bw4editor/widgets/bw_splitter_handle.h"

// One panel of the home page's splitter: its pane, the grid of its rows and
// the handle above it that carries its coloured heading. A copy shares the
// widgets; destroying one destroys none.
class bw_splitter_panel
{
public:
    QPointer<QWidget> widget;
    QPointer<QVBoxLayout> layout;
    QPointer<QGridLayout> grid;
    QPointer<bw_splitter_handle> handle;
    int users_count = 0;   // users panel: logged-on users with an id
    int guests_count = 0;  // users panel: logged-on users without one
    int errors_count = 0;  // status panel
    bool shown = false;    // belongs to the next main screen
    QString status_message;
};

#endif

#ifndef BW_SYSTEM_BARS_H
#define BW_SYSTEM_BARS_H

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>

// The home page's three activity bars and the timers that sweep them once per
// station message.
class bw_system_bars
{
public:
    QPointer<QTimer> live_timer;
    QPointer<QTimer> user_timer;
    QPointer<QTimer> status_timer;
    QPointer<QLabel> live_label;
    QPointer<QLabel> user_label;
    QPointer<QLabel> status_label;
    QPointer<QProgressBar> live_bar;
    QPointer<QProgressBar> user_bar;
    QPointer<QProgressBar> status_bar;
};

#endif

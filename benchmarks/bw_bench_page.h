#ifndef BW_BENCH_PAGE_H
#define BW_BENCH_PAGE_H

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

// A page shown, laid out and painted before its log-on is measured, as it
// stands in the window a user logs on in: its first layout and painting are
// no part of the log-on. The window system shows it in its own time.
inline void bw_show_before_log_on(QWidget &page)
{
    page.show();
    while (!page.windowHandle() || !page.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents();
    page.repaint();
}

#endif

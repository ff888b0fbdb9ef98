/*
 * A timer started by the constructor moves the bar, and when the count passes the limit it stops
 * and force_quit ends the event loop. If the window is deleted earlier, the timer goes with it and
 * nothing is forced.
 */
#include "bw4editor/window/bw_quit_progress.h"

#include <QCoreApplication>
#include <QTimer>
#include <QVBoxLayout>

#include "bw4editor/widgets/bw_title_room.h"

bw_quit_progress::bw_quit_progress(QWidget *parent, QString title)
    : QDialog(parent), tick_count(0)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint);
    resize(qMax(least_width, title_width(title)), 40);
    setWindowTitle(title);
    progress_bar = new QProgressBar(this);
    progress_bar->setTextVisible(false);
    progress_bar->setRange(0, tick_limit);
    QVBoxLayout *layout = new QVBoxLayout(this);
    layout->addWidget(progress_bar);
    force_quit = [] {
        qInstallMessageHandler(nullptr);
        // The application is the context, so the exit still comes if this window has gone by then.
        QTimer::singleShot(100, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    };
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &bw_quit_progress::update_progress_bar);
    timer->start(tick_interval);
}

int bw_quit_progress::title_width(const QString &title)
{
    return bw_title_room::width(title);
}

// Past the limit the end is forced once, and the ticking stops.
void bw_quit_progress::update_progress_bar()
{
    if (tick_count > tick_limit)
        return;
    ++tick_count;
    progress_bar->setValue(tick_count);
    // Tick 250 fills the bar; tick 251, about 25.1 seconds after the start, forces the end.
    if (tick_count > tick_limit) {
        timer->stop();
        force_quit();
    }
}

#include "bw4editor/window/bw_quit_progress.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QTimer>
#include <QVBoxLayout>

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
        QTimer::singleShot(100, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    };
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &bw_quit_progress::update_progress_bar);
    timer->start(tick_interval);
}

// The window manager draws the title, most often bold, beside its buttons
// and the icon, and cuts what does not fit: the box leaves it the room.
int bw_quit_progress::title_width(const QString &title)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(title) + title_bar_room * metrics.height();
}

// Past the limit the end is forced once, and the ticking stops.
void bw_quit_progress::update_progress_bar()
{
    if (tick_count > tick_limit)
        return;
    ++tick_count;
    progress_bar->setValue(tick_count);
    if (tick_count > tick_limit) {
        timer->stop();
        force_quit();
    }
}

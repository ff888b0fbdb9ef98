#ifndef BW_QUIT_PROGRESS_H
#define BW_QUIT_PROGRESS_H

#include <QDialog>
#include <QProgressBar>
#include <QString>
#include <QTimer>

#include <functional>

// The modal window of the shut-down: it ends the program after 250 ticks of
// 100 ms when a connection never finishes logging off.
class bw_quit_progress : public QDialog
{
    Q_OBJECT

public:
    static const int tick_interval = 100;
    static const int tick_limit = 250;
    static constexpr int least_width = 250;

    QProgressBar *progress_bar;
    qint16 tick_count;
    std::function<void()> force_quit;  // removes the message handler and quits

    bw_quit_progress(QWidget *parent, QString title);
    // The width that shows the title whole.
    static int title_width(const QString &title);

private slots:
    void update_progress_bar();

private:
    QTimer *timer;
};

#endif

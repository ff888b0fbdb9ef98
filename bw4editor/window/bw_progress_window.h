#ifndef BW_PROGRESS_WINDOW_H
#define BW_PROGRESS_WINDOW_H

#include <QDialog>
#include <QPointer>
#include <QProgressBar>
#include <QString>

// One progress bar with a title, for the long operations of a dock's pages.
class bw_progress_window : public QDialog
{
    Q_OBJECT

public:
    QPointer<QProgressBar> bar;

    explicit bw_progress_window(QWidget *parent);
    // The title may carry a text for the bar after "<|>".
    void set_range_and_title(int range, QString title);
    // -1 closes the window.
    void set_position(int position);
};

#endif

#ifndef BW_PROGRESS_WINDOW_H
#define BW_PROGRESS_WINDOW_H

#include <QDialog>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QString>

// One progress bar with a title, for the long operations of a dock's pages,
// and a button that stops the operation.
class bw_progress_window : public QDialog
{
    Q_OBJECT

public:
    QPointer<QProgressBar> bar;
    QPointer<QPushButton> stop_button;

    bw_progress_window(QWidget *parent, const QString &stop_text);
    // The title may carry a text for the bar after "<|>".
    void set_range_and_title(int range, QString title);
    // -1 closes the window.
    void set_position(int position);
    // The window closed by the user (Escape, its title bar's button) stops
    // the operation as its button does.
    void reject() override;

signals:
    // The user stopped the operation; the window is closed.
    void stop_signal();
};

#endif

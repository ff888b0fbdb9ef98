/*
 * Shows a bar for work that runs elsewhere: set_range_and_title opens it, set_position moves or
 * hides it, and reject reports the user's stop.
 */
#include "bw4editor/window/bw_progress_window.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

bw_progress_window::bw_progress_window(QWidget *parent, const QString &stop_text) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint);
    resize(300, 40);
    bar = new QProgressBar(this);
    stop_button = new QPushButton(stop_text, this);
    // Otherwise Enter pressed in the dialog would click the button and stop the operation.
    stop_button->setAutoDefault(false);
    connect(stop_button, &QPushButton::clicked, this, &bw_progress_window::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(stop_button);
    layout->addLayout(buttons);
}

void bw_progress_window::set_range_and_title(int range, QString title)
{
    if (!bar)
        return;
    bar->setRange(0, range);
    bar->setValue(0);
    // "Saving<|>%v of %m" gives the title "Saving" and the bar text " %v of %m"; a plain title
    // leaves the percentage.
    const QStringList parts = title.split(QStringLiteral("<|>"), Qt::KeepEmptyParts, Qt::CaseSensitive);
    setWindowTitle(parts.first());
    bar->setFormat(parts.size() == 1 ? QStringLiteral(" %p%") : QLatin1Char(' ') + parts.at(1));
    show();
}

// QDialog's own reject is not called, so stop_signal is the one sign of a stop.
void bw_progress_window::reject()
{
    hide();
    emit stop_signal();
}

void bw_progress_window::set_position(int position)
{
    if (!bar)
        return;
    if (position == -1)
        hide();
    else
        bar->setValue(position);
}

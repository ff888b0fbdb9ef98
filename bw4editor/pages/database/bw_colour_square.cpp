#include "bw4editor/pages/database/bw_colour_square.h"

#include <QBrush>
#include <QColorDialog>
#include <QGraphicsSceneMouseEvent>
#include <QPointer>

#include "bw4editor/widgets/bw_question.h"

QColor bw_colour_square::standard_colour(const QColor &initial, QWidget *parent)
{
    // On the heap and watched: a parent that goes while it is open takes it along.
    QPointer<QColorDialog> dialog = new QColorDialog(initial, parent);
    const int answer = dialog->exec();
    if (!dialog)
        return QColor();
    const QColor chosen = answer == QDialog::Accepted ? dialog->selectedColor() : QColor();
    delete dialog;
    return chosen;
}

bw_colour_square::bw_colour_square(QWidget *parent) : QGraphicsScene(parent), editable(false), parent_widget(parent)
{
}

QColor bw_colour_square::colour() const
{
    // The default brush is black with no style: a square never set is no
    // colour, not black.
    const QBrush brush = backgroundBrush();
    if (brush.style() == Qt::NoBrush)
        return QColor();
    return brush.color();
}

void bw_colour_square::set_colour(const QColor &colour)
{
    if (colour.isValid())
        setBackgroundBrush(QBrush(colour, Qt::SolidPattern));
}

void bw_colour_square::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (!editable) {
        event->ignore();
        return;
    }
    event->accept();
    // A modal window as a question is: one at a time, what arrives meanwhile
    // waits for it; after it, the square and its page must still be there
    // and still take a colour.
    const QPointer<bw_colour_square> self = this;
    const QColor initial = colour();
    QColor chosen;
    if (!bw_question::modal(parent_widget, [&chosen, &initial, parent = parent_widget] {
            chosen = choose_colour(initial, parent);
        }))
        return;
    if (!self || !editable || !chosen.isValid())
        return;
    setBackgroundBrush(QBrush(chosen, Qt::SolidPattern));
}

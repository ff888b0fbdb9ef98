#include "bw4editor/pages/database/bw_colour_square.h"

#include <QBrush>
#include <QColorDialog>
#include <QGraphicsSceneMouseEvent>

QColor bw_colour_square::standard_colour(const QColor &initial, QWidget *parent)
{
    return QColorDialog::getColor(initial, parent);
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
    const QColor chosen = choose_colour(colour(), parent_widget);
    if (chosen.isValid())
        setBackgroundBrush(QBrush(chosen, Qt::SolidPattern));
}

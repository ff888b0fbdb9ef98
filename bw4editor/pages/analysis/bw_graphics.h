#ifndef BW_GRAPHICS_H
#define BW_GRAPHICS_H

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "core/text/bw_string.h"

// A view of horizontal percentage bars that grow and fade in, with a sample
// display and a logo.
class bw_graphics : public QGraphicsView
{
public:
    QPointer<QGraphicsScene> scene;
    bw_string specification;

    bw_graphics(QWidget *parent, QString spec);
    void display_logo();
    void display_dummy_bars();
    void clear_scene();
};

#endif

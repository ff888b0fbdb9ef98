#ifndef BW_PROTECTIVE_SCREEN_H
#define BW_PROTECTIVE_SCREEN_H

#include <QGraphicsRectItem>
#include <QRectF>
#include <QString>

#include "core/text/bw_string.h"

// The cover over the preview while the cheat view shows the answers.
class bw_protective_screen : public QGraphicsRectItem
{
public:
    bw_string texts;

    bw_protective_screen(QRectF rectangle, QString texts);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
};

#endif

#ifndef BW_SCORE_H
#define BW_SCORE_H

#include <QGraphicsRectItem>
#include <QString>

#include "bw4editor/scene/bw_scene_types.h"

class QGraphicsSimpleTextItem;

// The score panel of a marked answer item, or the screen's overall one.
class bw_score : public QGraphicsRectItem
{
public:
    int area_height;
    QGraphicsRectItem *bar;
    QGraphicsRectItem *shade;
    QGraphicsSimpleTextItem *maximum_text;
    QGraphicsSimpleTextItem *minimum_text;
    QGraphicsSimpleTextItem *score_text;
    bool overall;

    bw_score(QGraphicsItem *parent, bool overall);
    void display(int maximum, int minimum, int score, int percent, QString style_record,
                 QString caption, int width, int height, e_show_ps placement);
};

#endif

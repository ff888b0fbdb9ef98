#include "bw4editor/scene/bw_score.h"

#include <QGraphicsSimpleTextItem>

bw_score::bw_score(QGraphicsItem *parent, bool overall)
    : QGraphicsRectItem(parent), area_height(0), bar(nullptr), shade(nullptr),
      maximum_text(nullptr), minimum_text(nullptr), score_text(nullptr), overall(overall)
{
    setZValue(30);
    hide();
}

void bw_score::display(int, int, int, int, QString, QString, int, int, e_show_ps)
{
    // Comes with the marking display.
}

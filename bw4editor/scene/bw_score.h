#ifndef BW_SCORE_H
#define BW_SCORE_H

#include <QGraphicsRectItem>
#include <QPointF>
#include <QRectF>
#include <QString>

#include "bw4editor/scene/bw_scene_types.h"
#include "core/text/bw_string.h"

class QGraphicsPixmapItem;
class QGraphicsSimpleTextItem;
class bw_picture_budget;
class bw_picture_share;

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

private:
    // The panel with its shade and texts, in scene coordinates.
    QRectF extent() const;
    // Moves the panel by the least that brings it inside the screen.
    void push_inside();
};

// The marking display the six answer item kinds share: each item keeps its
// own members and hands them here. Every call leaves a layout item alone.
namespace bw_marking_display {

// The item's score panel, made on first use.
void display_score(QGraphicsItem *item, bool edit_view, bw_score *&panel, int maximum,
                   int minimum, int score, int percent, const bw_string &style_record,
                   const QString &caption, int width, int height, e_show_ps placement);
// The percentage label at the kind's place, on its shaded box.
void display_percentage(QGraphicsItem *item, bool edit_view, QGraphicsSimpleTextItem *&label,
                        QGraphicsRectItem *&box, const QString &text,
                        const bw_string &style_record, const QPointF &place);
// The tick or cross file of the style folder: .gif first, then .png, then .jpg;
// empty when none of them is there.
QString tick_cross_file(const QString &folder, const QString &name, bw_string &log);
// Shows "tick" or "cross" at the bottom right of bounds. kind is the text key
// prefix ("ob_graphic_button" ...). The style's picture is decoded within the
// budget; share holds its part while it shows.
void show_tick_cross(bool edit_view, QGraphicsPixmapItem *image, const s_style &style,
                     bw_string &settings, const QString &kind, const QString &name,
                     const QRectF &bounds, bw_picture_budget *budget, bw_picture_share &share);

}  // namespace bw_marking_display

#endif

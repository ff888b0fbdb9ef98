#ifndef BW_BACKGROUND_H
#define BW_BACKGROUND_H

#include <QGraphicsRectItem>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>

#include "bw4editor/widgets/bw_picture_decode.h"

class QGraphicsPixmapItem;
class QGraphicsScene;
class QGraphicsSimpleTextItem;
class bw_screen;

// The styled background of a screen in one scene; in the layout scene it
// also draws the rubber band that selects objects.
class bw_background : public QGraphicsRectItem
{
public:
    QGraphicsSimpleTextItem *label;
    QPointer<bw_screen> screen;
    QGraphicsPixmapItem *image;
    bw_picture_share image_share;  // the style picture's part of the screen's budget
    QGraphicsRectItem *rubber_band;
    bool editable;
    QPointF press_point;

    bw_background(bw_screen *screen, QRectF rectangle, bool editable);

    void add_to_scene(QGraphicsScene *scene);
    void remove_from_scene();
    QList<QGraphicsItem *> clean_up();
    void update_style(QString style_folder, QString style_settings);
    // The reference above the screen: cut short in its middle to the
    // screen's width, the whole text in its tip.
    void set_label_text(const QString &text);

private:
    QString label_text;
    bool label_right = false;
    int label_offset = 0;
    void place_label();

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
};

#endif

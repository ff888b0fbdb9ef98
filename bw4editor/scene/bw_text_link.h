#ifndef BW_TEXT_LINK_H
#define BW_TEXT_LINK_H

#include <QColor>
#include <QGraphicsPixmapItem>
#include <QList>
#include <QPointer>
#include <QString>

#include "bw4editor/scene/bw_scene_types.h"

class QGraphicsLineItem;
class bw_object;

// The icon of one link of an object: dragged onto another object it makes
// the link, and a dashed line shows where the link points.
class bw_text_link : public QGraphicsPixmapItem
{
public:
    QString target_id;
    double home_x;
    double home_y;
    QList<QPointer<bw_object> > candidates;
    QPointer<bw_object> owner;
    e_link_type link_type;
    QGraphicsLineItem *link_line;
    QString link_name;
    QColor link_colour;
    bool read_only;

    bw_text_link(QGraphicsItem *parent, bw_object *owner, int x, int y, int z, e_link_type type,
                 QString target, QString name, bool read_only);
    void setPosition(int x, int y);
    void show_link(bool show);
    void update_object_list(QList<QPointer<bw_object> > objects);

    // Whether an object of this kind may be the target of a link of this type.
    static bool accepts(e_link_type type, e_bwob kind);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
};

#endif

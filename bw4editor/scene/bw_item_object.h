#ifndef BW_ITEM_OBJECT_H
#define BW_ITEM_OBJECT_H

#include <QObject>
#include <QPointF>

class bw_scene_item;

// The object side of a scene item whose Qt item is no object of its own:
// the properties the object's animations change (place, opacity, turn,
// scale, size), passed to the item it belongs to.
class bw_item_object : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QPointF pos READ shown_pos WRITE set_shown_pos)
    Q_PROPERTY(int width READ shown_width WRITE set_shown_width)
    Q_PROPERTY(int height READ shown_height WRITE set_shown_height)
    Q_PROPERTY(qreal opacity READ shown_opacity WRITE set_shown_opacity)
    Q_PROPERTY(qreal rotation READ shown_rotation WRITE set_shown_rotation)
    Q_PROPERTY(qreal scale READ shown_scale WRITE set_shown_scale)

public:
    bw_item_object();

private:
    bw_scene_item *scene_item() const;
    QPointF shown_pos() const;
    void set_shown_pos(const QPointF &pos);
    int shown_width() const;
    void set_shown_width(int value);
    int shown_height() const;
    void set_shown_height(int value);
    qreal shown_opacity() const;
    void set_shown_opacity(qreal value);
    qreal shown_rotation() const;
    void set_shown_rotation(qreal value);
    qreal shown_scale() const;
    void set_shown_scale(qreal value);
};

#endif

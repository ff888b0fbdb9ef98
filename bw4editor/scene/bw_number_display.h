#ifndef BW_NUMBER_DISPLAY_H
#define BW_NUMBER_DISPLAY_H

#include <QGraphicsSimpleTextItem>
#include <QPointer>
#include <QString>

#include "bw4editor/scene/bw_scene_types.h"
#include "core/text/bw_string.h"

class bw_object;

// A small number beside a layout item (its left, top, width or height); a
// click asks for a value for every selected object.
class bw_number_display : public QGraphicsSimpleTextItem
{
public:
    bool input_disabled;
    QString caption;
    int value;
    e_common_type common_type;
    QPointer<bw_object> owner;
    bw_string settings;
    bool read_only;

    static constexpr int minimum_value = -2000;
    static constexpr int maximum_value = bw_scene_size::maximum;

    bw_number_display(QGraphicsItem *parent, bw_object *owner, QString caption,
                      e_common_type type, int x, int y, int value, QString settings_text,
                      bool read_only);
    void set_value(int new_value);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
};

#endif

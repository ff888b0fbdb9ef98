#ifndef BW_GRAPHICS_SHAPE_ITEM_H
#define BW_GRAPHICS_SHAPE_ITEM_H

#include <QGraphicsRectItem>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>

#include "bw4editor/scene/bw_media_events.h"
#include "bw4editor/scene/bw_item_object.h"
#include "bw4editor/scene/bw_framed_item.h"

class QGraphicsSceneMouseEvent;
class bw_button_holder;
class bw_line_edit;
class bw_object;

// The item of a shape object in one scene.
class bw_graphics_shape_item : public bw_item_object, public bw_framed_item<QGraphicsRectItem>
{
public:
    QGraphicsSimpleTextItem *name_label;
    QPointer<bw_line_edit> name_box;
    QPointer<bw_button_holder> name_box_holder;
    QList<bw_string> shape_styles;
    int style_number;

    bw_graphics_shape_item(bw_object *owner, QString object_id, QString record_text,
                           QString style_record, int grid_step, QString settings_text,
                           bool layout_view, bool read_only);
    ~bw_graphics_shape_item() override;

    e_bwob kind() const override { return bwob_shape; }

    void set_common_value(e_common_type type, int value, bool apply) override;
    void show_controls(bool show, bool panel) override;
    void position_edit_controls() override;
    void set_show_advanced(int state) override;
    void update_style(QString style_record);
    // A shape takes only the record of a visual style.
    void update_style(s_style new_style) override;
    void change_to_style(int index) override;
    void style_menu_changed(int index) override;
    // The name label shows the name inside the shape, cut short to its width
    // with the whole name in its tip.
    void show_name(const QString &name);

    static constexpr int largest_style_count = 50;
    static constexpr int style_menu_entries = 20;
    static constexpr int name_pixels = 14;
    static constexpr int label_inset = 4;  // the name label's margin inside the shape
    // The style record's shape styles "ss0" ... up to the first gap, at most 50.
    static QList<bw_string> read_shape_styles(const bw_string &style_record);

private:
    QString label_name;
    void show_size();
    void apply_shape_style(const bw_string &shape_style, Qt::PenJoinStyle joins);

protected:
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void dropEvent(QGraphicsSceneDragDropEvent *event) override;
};

#endif

#include "bw4editor/scene/bw_graphics_drag_item.h"

#include <QGraphicsSceneEvent>

#include "bw4editor/scene/bw_object.h"
#include "bw4editor/widgets/bw_check_box.h"
#include "bw4editor/widgets/bw_double_spin.h"

bw_graphics_drag_item::bw_graphics_drag_item(bw_object *owner, QString object_id,
                                             QString record_text, s_style style, int grid_step,
                                             QString settings_text, bool edit_view,
                                             bool read_only)
    : bw_graphics_text_item(owner, object_id, record_text, style, grid_step, settings_text,
                            edit_view, read_only)
{
    hide_box_offered = false;
    // The targets panel and the image come with the drag item's own construction.
}

void bw_graphics_drag_item::populate_drag_targets(QString)
{
    // Comes with the drag item's own construction.
}

void bw_graphics_drag_item::update_shape_object_list(QList<bw_object *>)
{
    // Comes with the drag item's own construction.
}

void bw_graphics_drag_item::update_marks_in_boxes()
{
    // Comes with the drag item's own construction.
}

void bw_graphics_drag_item::select_image()
{
    // Comes with the drag item's own construction.
}

void bw_graphics_drag_item::change_image(QString)
{
    // Comes with the drag item's own construction.
}

QString bw_graphics_drag_item::save_image()
{
    // Comes with the drag item's own construction.
    return {};
}

void bw_graphics_drag_item::show_answer(QString)
{
    // Comes with the drag item's own construction.
}

void bw_graphics_drag_item::contextMenuEvent(QGraphicsSceneContextMenuEvent * event)
{
    bw_graphics_text_item::contextMenuEvent(event);
}

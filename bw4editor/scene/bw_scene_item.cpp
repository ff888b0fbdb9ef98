#include "bw4editor/scene/bw_scene_item.h"

#include <QDoubleSpinBox>
#include <QGraphicsItem>

#include "bw4editor/scene/bw_button_holder.h"
#include "bw4editor/scene/bw_number_display.h"
#include "bw4editor/scene/bw_object.h"
#include "bw4editor/scene/bw_text_link.h"

bw_scene_item::bw_scene_item(bw_object *owner, const QString &settings_text, int grid_step,
                             bool layout_view, bool read_only, const s_style &style)
    : settings(settings_text), owner(owner), grid_step(grid_step), layout_view(layout_view),
      read_only(read_only), style(style)
{
}

bw_scene_item::~bw_scene_item() = default;

const QGraphicsItem *bw_scene_item::graphics_item() const
{
    return const_cast<bw_scene_item *>(this)->graphics_item();
}

bw_graphics_text_item *bw_scene_item::as_text()
{
    return nullptr;
}

int bw_scene_item::width() const
{
    return item_width;
}

int bw_scene_item::height() const
{
    return item_height;
}

void bw_scene_item::set_width(int value)
{
    set_common_value(ct_width, value, true);
}

void bw_scene_item::set_height(int value)
{
    set_common_value(ct_height, value, true);
}

QRect bw_scene_item::get_rect() const
{
    return bw_item_frame::scene_rect(graphics_item());
}

void bw_scene_item::illuminate(bool show, e_highlight_type type)
{
    bw_item_frame::illuminate(highlight_frame, show, type);
}

void bw_scene_item::set_locked(int state)
{
    bw_item_frame::set_box_state(lock_box, layout_view, state);
}

void bw_scene_item::set_hidden(int state)
{
    bw_item_frame::set_box_state(hide_box, layout_view, state);
}

void bw_scene_item::set_layer(int new_layer)
{
    bw_item_frame::set_layer(graphics_item(), layout_view, layer_menu, layer, new_layer);
}

void bw_scene_item::set_grid(int step)
{
    grid_step = step;
}

void bw_scene_item::hide_controls(bool hide)
{
    bw_item_frame::hide_controls(
        controls_hidden, hide, owner, [this](bool show, bool full) { show_controls(show, full); },
        displays());
}

void bw_scene_item::set_show_text_links(int value)
{
    if (!owner)
        return;
    show_text_links = value == 1;
    if (!text_link)
        return;
    // The icon and its line show while the controls do not.
    const bool visible = show_text_links && !owner->selected;
    text_link->setVisible(visible);
    text_link->show_link(visible);
}

void bw_scene_item::set_show_advanced(int)
{
}

void bw_scene_item::move_object(int dx, int dy, bool finished)
{
    if (!owner)
        return;
    if (bw_item_frame::group_move(graphics_item(), left, top, dx, dy, finished, grid_step, true,
                                  left_display, top_display))
        owner->check_position();
}

void bw_scene_item::check_movement()
{
    bw_item_frame::check_movement(graphics_item(), dragged(), owner, left_display, top_display);
}

bool bw_scene_item::dragged() const
{
    return drag_state == 1;
}

void bw_scene_item::update_style(s_style)
{
}

void bw_scene_item::change_to_style(int)
{
}

void bw_scene_item::style_menu_changed(int)
{
}

void bw_scene_item::change_image(QString)
{
}

void bw_scene_item::select_image()
{
}

void bw_scene_item::fill_answers(QString)
{
}

QDoubleSpinBox *bw_scene_item::mark_box(const QString &key)
{
    if (key == QLatin1String("mark_if_not_selected"))
        return mark_if_not_selected_box;
    if (key == QLatin1String("mark_if_selected"))
        return mark_if_selected_box;
    return nullptr;
}

void bw_scene_item::reset()
{
}

void bw_scene_item::show_tick_cross(QString)
{
}

void bw_scene_item::display_percentage(QString)
{
}

void bw_scene_item::display_score(int, int, int, int, e_show_ps)
{
}

void bw_scene_item::fill_panel(bw_item_frame::s_panel &p)
{
    p.kind = kind();
    p.r = graphics_item()->boundingRect();
    p.width = item_width;
    p.height = item_height;
    p.advanced = show_advanced;
    p.highlight_frame = highlight_frame;
    p.dotted_frame = selection_frame;
    p.grey_panel = panel_background;
    p.width_display = width_display;
    p.height_display = height_display;
    p.layer_menu = layer_menu_holder;
    p.lock_box = lock_box_holder;
}

void bw_scene_item::select(bool selected, bool primary)
{
    bw_item_frame::select(graphics_item(), owner, selected, primary, layer, true, displays(),
                          controls_hidden);
}

QList<bw_number_display *> bw_scene_item::displays() const
{
    return {left_display, top_display, width_display, height_display};
}

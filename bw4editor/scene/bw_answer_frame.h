#ifndef BW_ANSWER_FRAME_H
#define BW_ANSWER_FRAME_H

#include <QList>

#include <type_traits>
#include <utility>

#include "bw4editor/scene/bw_button_holder.h"
#include "bw4editor/scene/bw_item_frame.h"
#include "bw4editor/scene/bw_number_display.h"
#include "bw4editor/scene/bw_object.h"
#include "bw4editor/scene/bw_text_link.h"

// The frame members the answer items (button, true/false, hotspot, menu and
// field) share under the same names, written once for the five of them.
namespace bw_answer_frame {

// Whether the item keeps a size of its own (hotspot, menu, field) or takes its image's.
template <typename T, typename = void> struct has_size : std::false_type
{
};
template <typename T>
struct has_size<T, std::void_t<decltype(std::declval<T &>().item_width)> > : std::true_type
{
};

template <typename T> QList<bw_number_display *> displays(T *item)
{
    if constexpr (has_size<T>::value)
        return {item->left_display, item->top_display, item->width_display, item->height_display};
    else
        return {item->left_display, item->top_display};
}

// The text-link icon and its line show while the controls do not.
template <typename T> void show_text_link(T *item, bool controls_shown)
{
    if (!item->text_link)
        return;
    const bool visible = item->show_text_links && !controls_shown;
    item->text_link->setVisible(visible);
    item->text_link->show_link(visible);
}

template <typename T>
void show_controls(T *item, bool show, bool full, const QList<bw_button_holder *> &panel)
{
    if (item->controls_hidden && show)
        return;
    const bool both = show && full;
    if (item->selection_frame)
        item->selection_frame->setVisible(show);
    if (item->panel_background)
        item->panel_background->setVisible(both);
    bw_item_frame::show_holders(panel, both);
    bw_item_frame::show_holders(
        {item->layer_menu_holder, item->lock_box_holder, item->results_text_menu_holder},
        both && item->show_advanced);
    show_text_link(item, show);
}

template <typename T> void hide_controls(T *item, bool hide)
{
    item->controls_hidden = hide;
    if (!item->owner)
        return;
    if (hide) {
        item->show_controls(false, false);
        bw_item_frame::show_displays(displays(item), false);
    } else if (item->owner->selected) {
        item->show_controls(true, false);
        bw_item_frame::show_displays(displays(item), true);
    }
}

template <typename T> void set_selected(T *item, bool selected, bool full)
{
    if (!item->owner)
        return;
    bw_item_frame::select(item, item->owner, selected, full, item->layer, true, displays(item),
                          item->controls_hidden);
    item->show_controls(selected, full);
}

template <typename T> void set_show_text_links(T *item, int value)
{
    item->show_text_links = value == 1;
    show_text_link(item, item->owner && item->owner->selected);
}

// False when the item lacks what the switch needs and lays out nothing.
template <typename T> void set_show_advanced(T *item, int state, bool has_the_rest)
{
    item->show_advanced = state == 1;
    const QList<bw_button_holder *> advanced = {item->layer_menu_holder, item->lock_box_holder,
                                                item->results_text_menu_holder};
    for (bw_button_holder *holder : advanced)
        if (!holder)
            return;
    if (!has_the_rest)
        return;
    if (!item->show_advanced)
        bw_item_frame::show_holders(advanced, false);
    else if (item->selection_frame && item->selection_frame->isVisible())
        bw_item_frame::show_holders(advanced, true);
    item->position_edit_controls();
}

template <typename T> void move_object(T *item, int dx, int dy, bool finished)
{
    if (!item->owner)
        return;
    if (bw_item_frame::group_move(item, item->left, item->top, dx, dy, finished, item->grid_step,
                                  true, item->left_display, item->top_display))
        item->owner->check_position();
}

template <typename T> void check_movement(T *item)
{
    bw_item_frame::check_movement(item, item->drag_state == 1, item->owner, item->left_display,
                                  item->top_display);
}

// Left and top for every answer kind; a size for the kinds that have one.
template <typename T> void set_common_value(T *item, e_bwob kind, e_common_type type, int value,
                                            bool apply)
{
    int width = 0;
    int height = 0;
    if constexpr (has_size<T>::value) {
        width = item->item_width;
        height = item->item_height;
    }
    const bw_item_frame::s_common_result done = bw_item_frame::apply_common_value(
        item->left, item->top, width, height, bw_item_frame::size_rule(kind), type, value, apply);
    if (done.left_top) {
        if (item->left_display)
            item->left_display->set_value(item->left);
        if (item->top_display)
            item->top_display->set_value(item->top);
        if (apply)
            item->setPos(item->left, item->top);
    }
    if constexpr (has_size<T>::value) {
        item->item_width = width;
        item->item_height = height;
        if ((done.width || done.height) && apply)
            item->setRect(0, 0, width, height);
        if (done.width && item->width_display)
            item->width_display->set_value(width);
        if (done.height && item->height_display) {
            item->height_display->set_value(height);
            item->height_display->setPos(0, height + 5);
        }
    }
    item->position_edit_controls();
}

template <typename T> void fill_panel(T *item, bw_item_frame::s_panel &p, e_bwob kind)
{
    p.kind = kind;
    p.r = item->boundingRect();
    p.advanced = item->show_advanced;
    p.highlight_frame = item->highlight_frame;
    p.dotted_frame = item->selection_frame;
    p.grey_panel = item->panel_background;
    p.link = item->text_link;
    p.marks_panel = item->marks_frame_holder;
    p.results_menu = item->results_text_menu_holder;
    p.results_widget = item->results_text_menu;
    p.layer_menu = item->layer_menu_holder;
    p.lock_box = item->lock_box_holder;
    if constexpr (has_size<T>::value) {
        p.width = item->item_width;
        p.height = item->item_height;
        p.width_display = item->width_display;
        p.height_display = item->height_display;
    } else {
        p.image_width = item->main_image.width();
    }
}

}  // namespace bw_answer_frame

#endif

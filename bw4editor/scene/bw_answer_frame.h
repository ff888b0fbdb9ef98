#ifndef BW_ANSWER_FRAME_H
#define BW_ANSWER_FRAME_H

#include <QCursor>
#include <QGraphicsPixmapItem>
#include <QList>
#include <QSize>
#include <QString>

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
template <typename T> struct has_size : std::is_base_of<QGraphicsRectItem, T>
{
};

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
    // Without advanced controls set_show_advanced has hidden these already.
    if (item->show_advanced) {
        bw_item_frame::show_holders({item->results_text_menu_holder}, show);
        bw_item_frame::show_holders({item->layer_menu_holder, item->lock_box_holder}, both);
    }
    show_text_link(item, show);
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

// Left and top for every answer kind; a size for the kinds that have one.
template <typename T> void set_common_value(T *item, e_common_type type, int value, bool apply)
{
    int width = 0;
    int height = 0;
    if constexpr (has_size<T>::value) {
        width = item->item_width;
        height = item->item_height;
    }
    const bw_item_frame::s_common_result done =
        item->take_common_value(type, value, apply, width, height);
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

// The size a sized item is built with. Only the menu's and field's widths
// have a floor here; the other minimums hold for later changes.
inline QSize stored_size(e_bwob kind, const bw_string &record)
{
    const long long width = record.get_int(QStringLiteral("position.width"), 100);
    const int height = bw_item_frame::bounded_side(record.get_int(QStringLiteral("position.height"), 100));
    if (kind == bwob_menu || kind == bwob_field)
        return QSize(bw_item_frame::bounded_side(width, bw_item_frame::size_rule(kind).min_width), height);
    return QSize(bw_item_frame::bounded_side(width), height);
}

// The construction the answer items share: record, settings, place, layer,
// numbers, text-link icon and frames. The kinds add their own parts after.
template <typename T>
void build(T *item, e_bwob kind, const QString &object_id, const bw_string &record,
           const QString &kind_texts, bool ignore_parent_opacity)
{
    if (item->owner)
        item->owner->selected = false;
    item->shading_opacity = bw_item_frame::shading_opacity(item->settings);
    item->show_advanced = item->settings.get_int(QStringLiteral("show_advanced_controls"), 0) == 1;
    item->show_text_links = item->settings.get_int(QStringLiteral("show_text_links"), 0) == 1;
    item->setData(0, object_id);
    item->left = int(record.get_int(QStringLiteral("position.left"), 0));
    item->top = int(record.get_int(QStringLiteral("position.top"), 0));
    item->layer = int(record.get_int(QStringLiteral("layer"), 1));
    item->text_link_target = record.get_string(QStringLiteral("text_link"));
    item->setPos(item->left, item->top);
    item->setZValue(item->layer);
    int width = 0;
    int height = 0;
    if constexpr (has_size<T>::value) {
        const QSize size = stored_size(kind, record);
        width = size.width();
        height = size.height();
        item->item_width = width;
        item->item_height = height;
        item->setRect(0, 0, width, height);
    }
    const QRectF r = item->boundingRect();
    if (item->layout_view) {
        item->setCursor(Qt::OpenHandCursor);
        item->setFlag(QGraphicsItem::ItemIsSelectable);
        item->setFlag(QGraphicsItem::ItemIsFocusable);
        bw_item_frame::grab_by_rectangle(item);
        const bw_item_frame::s_displays d = bw_item_frame::make_displays(
            item, item->owner, item->settings, kind_texts, item->left, item->top, width, height,
            has_size<T>::value, item->read_only);
        item->left_display = d.left;
        item->top_display = d.top;
        if constexpr (has_size<T>::value) {
            item->width_display = d.width;
            item->height_display = d.height;
        }
        item->text_link = new bw_text_link(item, item->owner, 0, 0, 110, lt_text,
                                           item->text_link_target, QString(), item->read_only);
        item->selection_frame = bw_item_frame::make_dotted_frame(item, r);
        item->panel_background = bw_item_frame::make_grey_panel(item, r, item->shading_opacity);
    } else {
        item->tick_cross = new QGraphicsPixmapItem(item);
        item->tick_cross->setZValue(3);
        item->tick_cross->hide();
    }
    item->highlight_frame = bw_item_frame::make_highlight_frame(item, r, item->shading_opacity,
                                                                ignore_parent_opacity);
}

}  // namespace bw_answer_frame

#endif

/*
 * Keeps an object's recorded position and size in step with what its layout item shows, and passes
 * changes on to the preview item. Drags and key presses move the item first, and the record
 * catches up through record_place and check_size; for keys that happens when key_timer runs out.
 * Typed values go the other way, from set_common_value into the record and then to the items.
 * While blocked is set, record_place and check_size record nothing, and a locked object refuses
 * both move_object and set_common_value.
 */
#include "bw4editor/scene/bw_object.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QTimer>

#include "bw4editor/scene/bw_drag_image.h"
#include "bw4editor/scene/bw_graphics_picture_item.h"
#include "bw4editor/scene/bw_graphics_text_item.h"
#include "bw4editor/scene/bw_item_frame.h"

namespace {
// The value of a ticked check box, which lock_changed stores as it comes.
constexpr int locked_state = 2;
// Width or height that get_rect uses when the record holds no readable number.
constexpr int missing_size = 50;

// What the size check compares, and which of it the preview item is told.
struct s_measured
{
    int width = 0;
    int height = 0;
    bool tell_width = false;
    bool tell_height = false;
};

// Reads the size from whatever the kind really draws: the pixmap for image kinds, the text width
// and rectangle height for text, the stored item size for the rest. Returns false without an item
// or for a kind not listed, and check_size then records nothing.
bool measured_size(const bw_object *o, s_measured &m)
{
    const bw_scene_item *item = o->layout_item();
    if (!item)
        return false;
    switch (item->kind()) {
    case bwob_text:
    case bwob_drag: {
        const auto *text = static_cast<const bw_graphics_text_item *>(item);
        // A text or drag item that shows an image is measured by the image, since its text width
        // says nothing about the picture.
        if (text->drag_image) {
            m.width = text->drag_image->pixmap().width();
            m.height = text->drag_image->pixmap().height();
        } else {
            m.width = int(text->textWidth());
            m.height = text->get_rect().height();
        }
        // The preview is told the width but not the height, which for plain text comes from the
        // layout rather than from a set value.
        m.tell_width = true;
        return true;
    }
    case bwob_shape:
    case bwob_picture:
    case bwob_hotspot:
    case bwob_menu:
    case bwob_field:
        m.width = item->item_width;
        m.height = item->item_height;
        m.tell_width = m.tell_height = true;
        return true;
    case bwob_button:
    case bwob_true_false:
    case bwob_start_button: {
        const auto *image = static_cast<const QGraphicsPixmapItem *>(item->graphics_item());
        m.width = image->pixmap().width();
        m.height = image->pixmap().height();
        return true;
    }
    default:
        return false;
    }
}
}  // namespace

// Only announces the step; the item itself is moved through move_object.
void bw_object::register_move(int dx, int dy, bool finished)
{
    emit object_move(this, dx, dy, finished);
}

void bw_object::action_done()
{
    emit set_edit_point();
}

void bw_object::move_object(int dx, int dy, bool finished)
{
    if (record.get_int(QStringLiteral("locked"), 0) == locked_state)
        return;
    if (bw_scene_item *item = layout_item())
        item->move_object(dx, dy, finished);
}

// True while the place dialog is open or the layout item is in any non-zero drag state.
bool bw_object::place_in_hand() const
{
    const bw_scene_item *item = layout_item();
    return place_dialog_open || (item && item->drag_state != 0);
}

void bw_object::record_place_in_hand()
{
    const bw_scene_item *item = layout_item();
    if (!item)
        return;
    // A moved item's place is where it shows; its left and top stay those
    // of the press until it is let go, the drag's steps counted from them.
    record_place(bw_item_frame::nearest(item->graphics_item()->pos().x()),
                 bw_item_frame::nearest(item->graphics_item()->pos().y()));
    if (item->drag_state >= 2)
        check_size();
}

// Unlike record_place_in_hand, this reads the item's stored left and top, which hold the settled
// place once a move is over.
void bw_object::check_position()
{
    const bw_scene_item *kept = layout_item();
    if (kept)
        record_place(kept->left, kept->top);
}

void bw_object::record_place(int left, int top)
{
    if (blocked)
        return;
    // The new values go into a copy first, so the whole position can be reported as one change
    // while the record still holds the old one. Moving left from 120 to 130 with top at 80 reports
    // one position holding both numbers.
    bw_string copy = record;
    bool differs = false;
    if (left != int(record.get_int(QStringLiteral("position.left"), 0))) {
        copy.set(QStringLiteral("position.left"), left);
        differs = true;
    }
    if (top != int(record.get_int(QStringLiteral("position.top"), 0))) {
        copy.set(QStringLiteral("position.top"), top);
        differs = true;
    }
    if (!differs)
        return;
    const QString position = QStringLiteral("position");
    report_change(position, copy.get_string(position));
    record.set(position, copy.get_string(position));
    start_edit_point(bw_scene_timing::edit_point_ms);
    if (bw_scene_item *item = preview_item()) {
        item->set_common_value(ct_left, left, true);
        item->set_common_value(ct_top, top, true);
    }
}

// Compares width and height separately, so a change in one is reported without the other. The
// score space is refreshed even when neither differs.
void bw_object::check_size()
{
    if (blocked)
        return;
    s_measured m;
    if (!measured_size(this, m))
        return;
    const auto compare = [&](const QString &key, int value, e_common_type type, bool tell) {
        // Leaving here when nothing changed avoids an empty report and a needless edit point.
        if (value == int(record.get_int(key, 0)))
            return;
        report_change(key, QString::number(value));
        start_edit_point(bw_scene_timing::edit_point_ms);
        record.set(key, value);
        if (!tell)
            return;
        if (bw_scene_item *item = preview_item())
            item->set_common_value(type, value, true);
    };
    compare(QStringLiteral("position.width"), m.width, ct_width, m.tell_width);
    compare(QStringLiteral("position.height"), m.height, ct_height, m.tell_height);
    show_score_space(int(settings.get_int(bw_score_space::mark_display_key, ps_nothing)));
}

// Announces the key first, then sets the timer that records the result and hides the controls
// while keys are in use. A second timer brings them back through display_again. Once
// key_timers_ended is set neither timer is started.
void bw_object::key_action(e_common_type type, int value)
{
    emit key_move(type, value);
    if (!key_timers_ended)
        start_timer(key_timer, bw_scene_timing::key_timer_ms, &bw_object::register_key_action);
    if (bw_scene_item *item = layout_item())
        item->show_controls(false, false);
    if (!key_timers_ended)
        start_timer(display_again_timer, bw_scene_timing::display_again_ms, &bw_object::display_again);
}

void bw_object::move_to_key(e_common_type type, int value)
{
    // Every object a key moved records its own new place when its timer runs out.
    if (!key_timers_ended)
        start_timer(key_timer, bw_scene_timing::key_timer_ms, &bw_object::register_key_action);
    for (bw_scene_item *item : items())
        item->set_common_value(type, value, true);
}

// Runs when key_timer fires, so the place is written after the keys rather than within each press.
void bw_object::register_key_action()
{
    check_position();
    check_size();
}

void bw_object::display_again()
{
    if (display_again_timer)
        display_again_timer->stop();
    // The object may have been deselected while the timer ran; its controls then stay hidden.
    if (!selected)
        return;
    if (bw_scene_item *item = layout_item()) {
        // Keys may have moved it near an edge since its panel was placed.
        bw_item_frame::keep_panel_on_screen(item->graphics_item());
        item->show_controls(true, true);
    }
}

void bw_object::track_movement()
{
    // The timer stops itself here on the first tick after the object loses its selection.
    if (!selected) {
        if (movement_timer)
            movement_timer->stop();
        return;
    }
    if (bw_scene_item *item = layout_item())
        item->check_movement();
}

QRect bw_object::get_rect()
{
    const bw_scene_item *item = layout_item();
    if (item && (item->kind() == bwob_text || item->kind() == bwob_drag))
        return item->get_rect();
    const auto size = [this](const QString &key) {
        bool ok = false;
        // Only text that is not a number falls back to 50; a recorded 0 stays 0.
        const int value = record.get_string(key).toInt(&ok);
        return ok ? value : missing_size;
    };
    return QRect(int(record.get_int(QStringLiteral("position.left"), 0)),
                 int(record.get_int(QStringLiteral("position.top"), 0)),
                 size(QStringLiteral("position.width")), size(QStringLiteral("position.height")));
}

void bw_object::set_grid(int step)
{
    grid_step = step;
    if (bw_scene_item *item = layout_item())
        item->set_grid(step);
}

// Sends the typed value out without writing this object's record; set_common_value does the
// writing.
void bw_object::broadcast_common_value(e_common_type type, int value)
{
    emit broadcast_value(type, value);
    start_edit_point(bw_scene_timing::typed_value_edit_point_ms);
}

void bw_object::set_common_value(e_common_type type, int value)
{
    if (record.get_int(QStringLiteral("locked"), 0) == locked_state)
        return;
    // Skips a value that is already recorded, so retyping the same number reports no change.
    const auto put = [this](const QString &key, long long number) {
        if (record.get_int(key, 0) == number)
            return;
        report_change(key, QString::number(number));
        record.set(key, QString::number(number));
    };
    if (type == ct_left || type == ct_top) {
        put(type == ct_left ? QStringLiteral("position.left") : QStringLiteral("position.top"),
            value);
    } else if (type == ct_width || type == ct_height) {
        const bool is_width = type == ct_width;
        const QString key =
            is_width ? QStringLiteral("position.width") : QStringLiteral("position.height");
        if (record.get_int(key, 0) != value) {
            if (object_type == bwob_picture && edit_picture_item) {
                const int mode = edit_picture_item->size_mode;
                // In this mode a picture's size cannot be typed; returning here also keeps the
                // value from the items.
                if (mode == 0)
                    return;
                const QSize image = edit_picture_item->source_image.size();
                const int along = is_width ? image.width() : image.height();
                const int across = is_width ? image.height() : image.width();
                // Mode 1 keeps the source image's proportions. For a 400 by 200 image, typing a
                // width of 300 stores the height 200 * (300 / 400) = 150. The fraction is cut off,
                // and the test on along prevents a division by zero.
                if (mode == 1 && along > 0)
                    put(is_width ? QStringLiteral("position.height")
                                 : QStringLiteral("position.width"),
                        static_cast<long long>(double(across) * (double(value) / double(along))));
            }
            put(key, value);
        }
    }
    for (bw_scene_item *item : items())
        item->set_common_value(type, value, false);
    show_score_space(int(settings.get_int(bw_score_space::mark_display_key, ps_nothing)));
    animate_change();
}

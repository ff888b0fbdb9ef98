#include "bw4editor/scene/bw_object.h"

#include <QGraphicsScene>
#include <QTimer>

#include "bw4editor/scene/bw_drag_image.h"
#include "bw4editor/scene/bw_graphics_button_item.h"
#include "bw4editor/scene/bw_graphics_drag_item.h"
#include "bw4editor/scene/bw_graphics_feedback_item.h"
#include "bw4editor/scene/bw_graphics_field_item.h"
#include "bw4editor/scene/bw_graphics_hotspot_item.h"
#include "bw4editor/scene/bw_graphics_menu_item.h"
#include "bw4editor/scene/bw_graphics_picture_item.h"
#include "bw4editor/scene/bw_graphics_shape_item.h"
#include "bw4editor/scene/bw_graphics_start_button_item.h"
#include "bw4editor/scene/bw_graphics_text_item.h"
#include "bw4editor/scene/bw_graphics_true_false_item.h"
#include "bw4editor/scene/bw_item_frame.h"
#include "bw4editor/scene/bw_object_items.h"

namespace {
constexpr int locked_state = 2;
constexpr int missing_size = 50;

// The place an edit item keeps.
bool kept_place(const bw_object *o, int &left, int &top)
{
    if (o->edit_text_item) {
        left = o->edit_text_item->item_left;
        top = o->edit_text_item->item_top;
    } else if (o->edit_shape_item) {
        left = o->edit_shape_item->item_left;
        top = o->edit_shape_item->item_top;
    } else if (o->edit_picture_item) {
        left = o->edit_picture_item->item_left;
        top = o->edit_picture_item->item_top;
    } else if (o->edit_button_item) {
        left = o->edit_button_item->left;
        top = o->edit_button_item->top;
    } else if (o->edit_drag_item) {
        left = o->edit_drag_item->item_left;
        top = o->edit_drag_item->item_top;
    } else if (o->edit_true_false_item) {
        left = o->edit_true_false_item->left;
        top = o->edit_true_false_item->top;
    } else if (o->edit_hotspot_item) {
        left = o->edit_hotspot_item->left;
        top = o->edit_hotspot_item->top;
    } else if (o->edit_menu_item) {
        left = o->edit_menu_item->left;
        top = o->edit_menu_item->top;
    } else if (o->edit_field_item) {
        left = o->edit_field_item->left;
        top = o->edit_field_item->top;
    } else if (o->feedback_item) {
        left = o->feedback_item->left;
        top = o->feedback_item->top;
    } else if (o->edit_start_button_item) {
        left = o->edit_start_button_item->item_left;
        top = o->edit_start_button_item->item_top;
    } else {
        return false;
    }
    return true;
}

// What the size check compares, and which of it the preview item is told.
struct s_measured
{
    int width = 0;
    int height = 0;
    bool tell_width = false;
    bool tell_height = false;
};

bool measured_size(const bw_object *o, s_measured &m)
{
    bw_graphics_text_item *text = o->edit_text_item ? o->edit_text_item.data()
                                                    : static_cast<bw_graphics_text_item *>(o->edit_drag_item);
    if (text) {
        if (o->edit_drag_item && o->edit_drag_item->drag_image) {
            m.width = o->edit_drag_item->drag_image->pixmap().width();
            m.height = o->edit_drag_item->drag_image->pixmap().height();
        } else {
            m.width = int(text->textWidth());
            m.height = text->get_rect().height();
        }
        m.tell_width = true;
        return true;
    }
    const auto box = [&m](auto *item) {
        m.width = item->width();
        m.height = item->height();
        m.tell_width = m.tell_height = true;
    };
    const auto image = [&m](auto *item) {
        m.width = item->pixmap().width();
        m.height = item->pixmap().height();
    };
    if (o->edit_shape_item)
        box(o->edit_shape_item);
    else if (o->edit_picture_item)
        box(o->edit_picture_item);
    else if (o->edit_hotspot_item)
        box(o->edit_hotspot_item);
    else if (o->edit_menu_item)
        box(o->edit_menu_item);
    else if (o->edit_field_item)
        box(o->edit_field_item);
    else if (o->edit_button_item)
        image(o->edit_button_item);
    else if (o->edit_true_false_item)
        image(o->edit_true_false_item);
    else if (o->edit_start_button_item)
        image(o->edit_start_button_item);
    else
        return false;
    return true;
}
}  // namespace

void bw_object::register_move(int dx, int dy, bool finished)
{
    emit object_move(this, dx, dy, finished);
}

void bw_object::move_object(int dx, int dy, bool finished)
{
    if (record.get_int(QStringLiteral("locked"), 0) == locked_state)
        return;
    bw_each_item([&](auto *item) { item->move_object(dx, dy, finished); }, edit_text_item.data(),
                 edit_shape_item, edit_picture_item, edit_button_item, edit_drag_item,
                 edit_true_false_item, edit_hotspot_item, edit_menu_item, edit_field_item,
                 feedback_item, edit_start_button_item);
}

void bw_object::check_position()
{
    if (blocked)
        return;
    int left = 0;
    int top = 0;
    if (!kept_place(this, left, top))
        return;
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
    bw_each_item(
        [&](auto *item) {
            item->set_common_value(ct_left, left, true);
            item->set_common_value(ct_top, top, true);
        },
        preview_text_item.data(), preview_shape_item, preview_picture_item, preview_button_item,
        preview_drag_item, preview_true_false_item, preview_hotspot_item, preview_menu_item,
        preview_field_item, preview_start_button_item);
}

void bw_object::check_size()
{
    if (blocked)
        return;
    s_measured m;
    if (!measured_size(this, m))
        return;
    const auto compare = [&](const QString &key, int value, e_common_type type, bool tell) {
        if (value == int(record.get_int(key, 0)))
            return;
        report_change(key, QString::number(value));
        start_edit_point(bw_scene_timing::edit_point_ms);
        record.set(key, value);
        if (!tell)
            return;
        bw_each_item([&](auto *item) { item->set_common_value(type, value, true); },
                     preview_text_item.data(), preview_shape_item, preview_picture_item,
                     preview_drag_item, preview_hotspot_item, preview_menu_item,
                     preview_field_item);
    };
    compare(QStringLiteral("position.width"), m.width, ct_width, m.tell_width);
    compare(QStringLiteral("position.height"), m.height, ct_height, m.tell_height);
    show_score_space(int(settings.get_int(bw_score_space::mark_display_key, ps_nothing)));
}

void bw_object::key_action(e_common_type type, int value)
{
    emit key_move(type, value);
    if (key_timer)
        key_timer->start();
    bw_each_item([](auto *item) { item->show_controls(false, false); }, edit_text_item.data(),
                 edit_shape_item, edit_picture_item, edit_button_item, edit_drag_item,
                 edit_true_false_item, edit_hotspot_item, edit_menu_item, edit_field_item,
                 feedback_item, edit_start_button_item);
    if (display_again_timer)
        display_again_timer->start();
}

void bw_object::move_to_key(e_common_type type, int value)
{
    // Every object a key moved records its own new place when its timer runs out.
    if (key_timer)
        key_timer->start();
    bw_each_item([&](auto *item) { item->set_common_value(type, value, true); },
                 edit_text_item.data(), preview_text_item.data(), edit_shape_item,
                 preview_shape_item, edit_picture_item, preview_picture_item, edit_button_item,
                 preview_button_item, edit_drag_item, preview_drag_item, edit_true_false_item,
                 preview_true_false_item, edit_hotspot_item, preview_hotspot_item,
                 edit_menu_item, preview_menu_item, edit_field_item, preview_field_item,
                 feedback_item, edit_start_button_item, preview_start_button_item);
}

void bw_object::register_key_action()
{
    check_position();
    check_size();
}

void bw_object::display_again()
{
    if (display_again_timer)
        display_again_timer->stop();
    if (!selected)
        return;
    bw_each_item([](auto *item) { item->show_controls(true, true); }, edit_text_item.data(),
                 edit_shape_item, edit_picture_item, edit_button_item, edit_drag_item,
                 edit_true_false_item, edit_hotspot_item, edit_menu_item, edit_field_item,
                 feedback_item, edit_start_button_item);
}

void bw_object::track_movement()
{
    if (!selected) {
        if (movement_timer)
            movement_timer->stop();
        return;
    }
    bw_each_item([](auto *item) { item->check_movement(); }, edit_text_item.data(),
                 edit_shape_item, edit_picture_item, edit_button_item, edit_drag_item,
                 edit_true_false_item, edit_hotspot_item, edit_menu_item, edit_field_item,
                 edit_start_button_item);
}

QRect bw_object::get_rect()
{
    if (edit_text_item)
        return edit_text_item->get_rect();
    if (edit_drag_item)
        return edit_drag_item->get_rect();
    const auto size = [this](const QString &key) {
        bool ok = false;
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
    bw_each_item([step](auto *item) { item->set_grid(step); }, edit_text_item.data(),
                 edit_shape_item, edit_picture_item, edit_button_item, edit_drag_item,
                 edit_true_false_item, edit_hotspot_item, edit_menu_item, edit_field_item,
                 edit_start_button_item);
}

void bw_object::broadcast_common_value(e_common_type type, int value)
{
    emit broadcast_value(type, value);
    start_edit_point(bw_scene_timing::typed_value_edit_point_ms);
}

void bw_object::set_common_value(e_common_type type, int value)
{
    if (record.get_int(QStringLiteral("locked"), 0) == locked_state)
        return;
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
                if (mode == 0)
                    return;
                const QSize image = edit_picture_item->source_image.size();
                const int along = is_width ? image.width() : image.height();
                const int across = is_width ? image.height() : image.width();
                if (mode == 1 && along > 0)
                    put(is_width ? QStringLiteral("position.height")
                                 : QStringLiteral("position.width"),
                        static_cast<long long>(double(across) * (double(value) / double(along))));
            }
            put(key, value);
        }
    }
    bw_each_item([type, value](auto *item) { item->set_common_value(type, value, false); },
                 edit_text_item.data(), preview_text_item.data(), edit_shape_item,
                 preview_shape_item, edit_picture_item, preview_picture_item, edit_button_item,
                 preview_button_item, edit_drag_item, preview_drag_item, edit_true_false_item,
                 preview_true_false_item, edit_hotspot_item, preview_hotspot_item, edit_menu_item,
                 preview_menu_item, edit_field_item, preview_field_item, feedback_item,
                 edit_start_button_item, preview_start_button_item);
    show_score_space(int(settings.get_int(bw_score_space::mark_display_key, ps_nothing)));
    animate_change();
}

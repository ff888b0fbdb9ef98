#include "bw4editor/scene/bw_object.h"

#include <QEasingCurve>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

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
#include "bw4editor/scene/bw_object_items.h"

QParallelAnimationGroup *bw_object::restart_animation_group()
{
    if (animation_group) {
        // A running animation ends where it was going, so the next one starts from there.
        animation_group->setCurrentTime(animation_group->totalDuration());
        animation_group->stop();
        animation_group->clear();
    } else {
        animation_group = new QParallelAnimationGroup();
    }
    return animation_group;
}

void bw_object::update_style(QString folder, QString style_record)
{
    const bool was_blocked = blocked;
    blocked = true;
    style.folder = folder;
    style.record = bw_string(style_record);
    bw_each_item([this](auto *item) { item->update_style(style); }, edit_text_item.data(),
                 preview_text_item.data(), edit_drag_item, preview_drag_item);
    bw_each_item([this](auto *item) { item->update_style(style.record.text); }, edit_shape_item,
                 preview_shape_item);
    bw_each_item([this](auto *item) { item->update_style(style); }, edit_button_item,
                 preview_button_item, edit_true_false_item, preview_true_false_item,
                 edit_hotspot_item, preview_hotspot_item, edit_menu_item, preview_menu_item,
                 edit_field_item, preview_field_item, edit_start_button_item,
                 preview_start_button_item);
    blocked = was_blocked;
}

void bw_object::animate_change()
{
    QParallelAnimationGroup *group = restart_animation_group();
    const QPointF place(record.get_int(QStringLiteral("position.left"), 0),
                        record.get_int(QStringLiteral("position.top"), 0));
    const int width = int(record.get_int(QStringLiteral("position.width"), 0));
    const int height = int(record.get_int(QStringLiteral("position.height"), 0));
    const auto glide = [group](QObject *item, const char *property, const QVariant &end) {
        auto *animation = new QPropertyAnimation(item, property);
        animation->setStartValue(item->property(property));
        animation->setEndValue(end);
        animation->setDuration(bw_scene_timing::change_animation_ms);
        animation->setEasingCurve(QEasingCurve::InOutQuad);
        group->addAnimation(animation);
    };
    const auto place_only = [&](QObject *item) { glide(item, "pos", place); };
    const auto place_and_width = [&](QObject *item) {
        place_only(item);
        glide(item, "width", width);
    };
    const auto place_and_size = [&](QObject *item) {
        place_and_width(item);
        glide(item, "height", height);
    };
    bw_each_item(place_and_width, edit_text_item.data(), preview_text_item.data(), edit_drag_item,
                 preview_drag_item);
    bw_each_item(place_and_size, edit_shape_item, preview_shape_item, edit_picture_item,
                 preview_picture_item);
    bw_each_item(place_only, edit_button_item, preview_button_item, edit_true_false_item,
                 preview_true_false_item);
    bw_each_item(place_and_size, edit_hotspot_item, preview_hotspot_item, edit_menu_item,
                 preview_menu_item, edit_field_item, preview_field_item);
    bw_each_item(place_only, feedback_item, edit_start_button_item, preview_start_button_item);
    group->start(QAbstractAnimation::KeepWhenStopped);
}

bool bw_object::record_number(const QString &key, long long value, long long absent)
{
    if (blocked || record.get_int(key, absent) == value)
        return false;
    report_change(key, QString::number(value));
    start_edit_point(bw_scene_timing::edit_point_ms);
    record.set(key, QString::number(value));
    return true;
}

void bw_object::paragraph_menu_changed(int index)
{
    bw_each_item([index](auto *item) { item->paragraph_menu_changed(index); },
                 edit_text_item.data(), edit_drag_item);
}

void bw_object::character_menu_changed(int index)
{
    bw_each_item([index](auto *item) { item->character_menu_changed(index); },
                 edit_text_item.data(), edit_drag_item);
}

// A menu being emptied reports -1 and one being refilled reports its first
// entry; neither is the author's choice, so they never reach the record.
void bw_object::style_menu_changed(int index)
{
    if (blocked || index < 0)
        return;
    if (edit_shape_item)
        edit_shape_item->style_menu_changed(index);
    else if (edit_picture_item)
        edit_picture_item->style_menu_changed(index);
    else if (edit_button_item)
        edit_button_item->style_menu_changed(index);
    else if (edit_true_false_item)
        edit_true_false_item->style_menu_changed(index);
    else if (edit_hotspot_item)
        edit_hotspot_item->style_menu_changed(index);
}

void bw_object::background_style_menu_changed(int index)
{
    if (index < 0)
        return;
    bw_each_item([index](auto *item) { item->change_to_background_style(index); },
                 edit_text_item.data(), preview_text_item.data(), edit_drag_item,
                 preview_drag_item);
    record_number(QStringLiteral("background_style"), index, 0);
}

void bw_object::layer_menu_changed(int layer)
{
    if (blocked || layer < 0 || layer > 9)
        return;
    const int chosen = layer + 1;
    bw_each_item([chosen](auto *item) { item->set_layer(chosen); }, edit_text_item.data(),
                 preview_text_item.data(), edit_shape_item, preview_shape_item, edit_picture_item,
                 preview_picture_item, edit_button_item, preview_button_item, edit_drag_item,
                 preview_drag_item, edit_true_false_item, preview_true_false_item,
                 edit_hotspot_item, preview_hotspot_item, edit_menu_item, preview_menu_item,
                 edit_field_item, preview_field_item);
    record_number(QStringLiteral("layer"), chosen, 1);
}

void bw_object::fb_target_changed(int index)
{
    if (index < 0)
        return;
    record_number(QStringLiteral("fb_target"), index, 0);
    if (feedback_item)
        feedback_item->update_controls();
}

void bw_object::fb_condition_changed(int index)
{
    if (index < 0)
        return;
    record_number(QStringLiteral("fb_condition"), index, 1);
    if (feedback_item)
        feedback_item->update_controls();
}

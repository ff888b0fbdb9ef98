#include "bw4editor/scene/bw_object.h"

#include <QEasingCurve>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

#include "bw4editor/scene/bw_face_item.h"
#include "bw4editor/scene/bw_graphics_feedback_item.h"
#include "bw4editor/scene/bw_graphics_text_item.h"
#include "bw4editor/scene/bw_item_frame.h"

QParallelAnimationGroup *bw_object::restart_animation_group()
{
    if (animation_group) {
        // A running animation ends where it was going, so the next one starts from there.
        animation_group->setCurrentTime(animation_group->totalDuration());
        animation_group->stop();
        animation_group->clear();
    } else {
        animation_group = new QParallelAnimationGroup();
        // A typed place is reached by gliding: the panel comes in at its end.
        connect(animation_group, &QAbstractAnimation::finished, this, [this] {
            for (bw_scene_item *item : items())
                bw_item_frame::keep_panel_on_screen(item->graphics_item());
            emit came_to_rest();
        });
    }
    return animation_group;
}

void bw_object::update_style(QString folder, QString style_record)
{
    const bool was_blocked = blocked;
    blocked = true;
    style.folder = folder;
    style.record = bw_string(style_record);
    for (bw_scene_item *item : items())
        item->update_style(style);
    blocked = was_blocked;
}

QString bw_object::panel_words(const QString &field, const QString &value) const
{
    bool number = false;
    const int n = value.toInt(&number);
    if (!number || n < 0)
        return QString();
    static const QHash<int, QString> kinds{{bwob_text, QStringLiteral("ob_graphic_text")},
                                           {bwob_shape, QStringLiteral("ob_graphic_shape")},
                                           {bwob_picture, QStringLiteral("ob_graphic_picture")},
                                           {bwob_button, QStringLiteral("ob_graphic_button")},
                                           {bwob_hotspot, QStringLiteral("ob_graphic_hotspot")},
                                           {bwob_true_false, QStringLiteral("ob_graphic_true_false")},
                                           {bwob_menu, QStringLiteral("ob_graphic_menu")},
                                           {bwob_field, QStringLiteral("ob_graphic_field")}};
    const QString kind = kinds.value(object_type);
    if (field == QLatin1String("layer"))
        return kind.isEmpty() || n < 1 || n > 10 ? QString() : bw_item_frame::layer_entry(settings, kind, n);
    const auto named = [this](const QString &key) {
        return bw_string(style.record.get_string(key)).get_string(QStringLiteral("name"));
    };
    if (field == QLatin1String("background_style") && object_type == bwob_text) {
        const QString label = settings.get_string(kind + QStringLiteral(".background")) + QStringLiteral(": ");
        const QString name = n == 0 ? settings.get_string(kind + QStringLiteral(".background_style_none"))
                                    : named(QStringLiteral("ss") + QString::number(n - 1));
        return name.isEmpty() ? QString() : label + name;
    }
    if (field != QLatin1String("style"))
        return QString();
    // Each kind's style menu, filled as its item fills it.
    switch (object_type) {
    case bwob_shape:
        return named(QStringLiteral("shape_styles.ss") + QString::number(n));
    case bwob_hotspot:
        return named(QStringLiteral("hs") + QString::number(n));
    case bwob_button:
    case bwob_true_false:
        // The last entry, the author's own images, stores its own number.
        return n == bw_face_item::custom_style ? settings.get_string(kind + QStringLiteral(".custom_option"))
                        : named(QStringLiteral("button_styles.bs") + QString::number(n));
    case bwob_picture: {
        static const char *const sizes[] = {".original_size", ".resized", ".stretched"};
        return n < 3 ? settings.get_string(kind + QLatin1String(sizes[n])) : QString();
    }
    default:
        return QString();
    }
}

void bw_object::animate_change()
{
    QParallelAnimationGroup *group = restart_animation_group();
    const QPointF place(record.get_int(QStringLiteral("position.left"), 0),
                        record.get_int(QStringLiteral("position.top"), 0));
    const int width = bw_item_frame::bounded_side(record.get_int(QStringLiteral("position.width"), 0));
    const int height = bw_item_frame::bounded_side(record.get_int(QStringLiteral("position.height"), 0));
    const auto glide = [group](QObject *item, const char *property, const QVariant &end) {
        auto *animation = new QPropertyAnimation(item, property);
        animation->setStartValue(item->property(property));
        animation->setEndValue(end);
        animation->setDuration(bw_scene_timing::change_animation_ms);
        animation->setEasingCurve(QEasingCurve::InOutQuad);
        group->addAnimation(animation);
    };
    for (bw_scene_item *item : items()) {
        auto *object = dynamic_cast<QObject *>(item);
        const bw_item_frame::s_size_rule rule = bw_item_frame::size_rule(item->kind());
        glide(object, "pos", place);
        if (rule.takes_width)
            glide(object, "width", width);
        if (rule.takes_height)
            glide(object, "height", height);
    }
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
    if (bw_graphics_text_item *text = layout_text())
        text->paragraph_menu_changed(index);
}

void bw_object::character_menu_changed(int index)
{
    if (bw_graphics_text_item *text = layout_text())
        text->character_menu_changed(index);
}

// A menu being emptied reports -1 and one being refilled reports its first
// entry; neither is the author's choice, so they never reach the record.
void bw_object::style_menu_changed(int index)
{
    if (blocked || index < 0)
        return;
    if (bw_scene_item *item = layout_item())
        item->style_menu_changed(index);
}

void bw_object::background_style_menu_changed(int index)
{
    if (index < 0)
        return;
    for (bw_scene_item *item : items())
        if (bw_graphics_text_item *text = item->as_text())
            text->change_to_background_style(index);
    record_number(QStringLiteral("background_style"), index, 0);
}

void bw_object::layer_menu_changed(int layer)
{
    if (blocked || layer < 0 || layer > 9)
        return;
    const int chosen = layer + 1;
    // Only a layout item with a layer menu takes it.
    for (bw_scene_item *item : items())
        item->set_layer(chosen);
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

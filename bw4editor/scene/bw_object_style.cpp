/*
 * Carries a bw_object's style, layer and place between its record, its scene items and the words
 * that describe its panel. The handlers of the layer, background and feedback menus store a choice
 * through record_number, which reports the change, starts an edit point and then writes the
 * record. panel_caption and panel_words go the other way and turn a field or a stored number into
 * the words the panel shows, read from settings and the style record. animate_change moves the
 * items to the record's position through one reused animation group. While the shared blocked flag
 * is set, record_number stores nothing.
 */
#include "bw4editor/scene/bw_object.h"

#include <climits>

#include <QEasingCurve>
#include <QLocale>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

#include "bw4editor/scene/bw_face_item.h"
#include "bw4editor/scene/bw_graphics_field_item.h"
#include "bw4editor/scene/bw_graphics_feedback_item.h"
#include "bw4editor/scene/bw_graphics_text_item.h"
#include "bw4editor/scene/bw_item_frame.h"

// Hands back the one group this object reuses, stopped and empty, ready for new animations. The
// connection is made only when the group is created, so reusing it does not run the finished
// handler twice.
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

// Gives every item the new style while blocked is set, so a menu that is refilled on the way
// stores nothing through record_number. The earlier value of blocked is put back instead of false,
// so a caller that had already set it stays blocked.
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

namespace {

// The texts of each kind's panel.
QString panel_texts(e_bwob kind)
{
    // A kind that is not listed gives an empty string, which panel_caption and panel_words take as
    // having no words to show.
    static const QHash<int, QString> kinds{{bwob_text, QStringLiteral("ob_graphic_text")},
                                           {bwob_shape, QStringLiteral("ob_graphic_shape")},
                                           {bwob_picture, QStringLiteral("ob_graphic_picture")},
                                           {bwob_button, QStringLiteral("ob_graphic_button")},
                                           {bwob_hotspot, QStringLiteral("ob_graphic_hotspot")},
                                           {bwob_true_false, QStringLiteral("ob_graphic_true_false")},
                                           {bwob_menu, QStringLiteral("ob_graphic_menu")},
                                           {bwob_field, QStringLiteral("ob_graphic_field")},
                                           {bwob_drag, QStringLiteral("ob_graphic_drag")},
                                           {bwob_feedback, QStringLiteral("ob_graphic_feedback")}};
    return kinds.value(kind);
}

// A mark of the panel's mark boxes, which keep it in hundredths.
bool is_mark(const QString &field)
{
    return field.startsWith(QLatin1String("mark_if_")) || field == QLatin1String("fb_mark_1")
           || field == QLatin1String("fb_mark_2");
}

// An entry of a menu filled from a list of keys, by the value it stores.
template <std::size_t n>
QString entry_of(const bw_string &settings, const QString &kind, const char *const (&keys)[n], int value)
{
    // The bound n comes from the array itself, so a longer key table needs no change here. Value 1
    // for a field reads the setting "ob_graphic_field." plus keys[1]; a value outside the table
    // gives an empty string.
    return value >= 0 && std::size_t(value) < n ? settings.get_string(kind + QLatin1Char('.') + QLatin1String(keys[value]))
                                                : QString();
}

}  // namespace

// Builds the settings key from the kind and the field: "locked" on a text reads
// ob_graphic_text.lock, while a mark_if_ field keeps its own name after the dot. Any other field
// leaves the caption empty.
QString bw_object::panel_caption(const bw_string &settings, e_bwob object_type, const QString &field)
{
    const QString kind = panel_texts(object_type);
    if (kind.isEmpty())
        return QString();
    static const QHash<QString, QString> boxes{{QStringLiteral("locked"), QStringLiteral(".lock")},
                                               {QStringLiteral("note"), QStringLiteral(".note")},
                                               {QStringLiteral("hidden"), QStringLiteral(".hide")},
                                               {QStringLiteral("fb_mark_1"), QStringLiteral(".mark")}};
    QString caption;
    if (boxes.contains(field))
        caption = settings.get_string(kind + boxes.value(field));
    else if (field.startsWith(QLatin1String("mark_if_")))
        caption = settings.get_string(kind + QLatin1Char('.') + field);
    // A label ends in a colon, which the line that names it gives.
    caption = caption.trimmed();
    if (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    return caption;
}

// Turns stored hundredths into text: "123456" becomes 1234.56 in a locale with a decimal point.
// Input that is not a number gives an empty string.
QString bw_object::mark_words(const QString &hundredths)
{
    bool number = false;
    const double read = hundredths.toDouble(&number);
    if (!number)
        return QString();
    // As a mark box shows it: two decimals, no group separator.
    const QLocale locale;
    QString shown = locale.toString(read / 100.0, 'f', 2);
    return shown.remove(locale.groupSeparator());
}

QString bw_object::panel_words(const QString &field, const QString &value) const
{
    bool number = false;
    const long long n = value.toLongLong(&number);
    const QString kind = panel_texts(object_type);
    if (!number || kind.isEmpty())
        return QString();
    // Marks are handled before the range test below, so a negative mark still gets its words.
    if (is_mark(field))
        return mark_words(value);
    // From here on n fits an int and is not negative, which the casts and the sizes lookup below
    // rely on.
    if (n < 0 || n > INT_MAX)
        return QString();
    if (field == QLatin1String("layer")) {
        // A kind without a layer text in settings gets no words for its layer; stored layers run
        // from 1 to 10.
        const bool layered = !settings.get_string(kind + QStringLiteral(".layer")).isEmpty();
        return !layered || n < 1 || n > 10 ? QString() : bw_item_frame::layer_entry(settings, kind, int(n));
    }
    if (field == QLatin1String("field_type") && object_type == bwob_field)
        return entry_of(settings, kind, bw_graphics_field_item::field_type_keys, int(n));
    if (field == QLatin1String("fb_target") && object_type == bwob_feedback)
        return entry_of(settings, kind, bw_graphics_feedback_item::target_keys, int(n));
    if (field == QLatin1String("fb_condition") && object_type == bwob_feedback)
        return entry_of(settings, kind, bw_graphics_feedback_item::condition_keys, int(n));
    const auto named = [this](const QString &key) {
        return bw_string(style.record.get_string(key)).get_string(QStringLiteral("name"));
    };
    if (field == QLatin1String("background_style") && object_type == bwob_text) {
        const QString label = settings.get_string(kind + QStringLiteral(".background")) + QStringLiteral(": ");
        // 0 stands for no background, so stored numbers are one ahead of the style keys: 3 names
        // the style ss2.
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

// Glides every item from where it is now to the position and size in the record. The group is
// restarted first, because that moves a running animation to its end and the start values below
// are read from the items.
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
    // The group must outlive its run, because animation_group keeps pointing to it for the next
    // restart.
    group->start(QAbstractAnimation::KeepWhenStopped);
}

// Stores a number only if it changes something, and returns whether it did. A record without the
// key counts as holding absent, so picking layer 1 where none is stored is no change. The change
// is reported while the record still holds the old value.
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
    // 0 means no background, and a record without the field counts as 0.
    record_number(QStringLiteral("background_style"), index, 0);
}

void bw_object::layer_menu_changed(int layer)
{
    if (blocked || layer < 0 || layer > 9)
        return;
    // Menu entries count from 0 and stored layers from 1, so entry 9 is layer 10.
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
    // A missing condition counts as 1, not 0, the same fallback update_data uses.
    record_number(QStringLiteral("fb_condition"), index, 1);
    if (feedback_item)
        feedback_item->update_controls();
}

#include "bw4editor/scene/bw_object.h"

#include <QTimer>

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

namespace {
const char *const obid = "__obid__";
// An image text longer than this is image data rather than a mark that there is none.
constexpr int image_data_from = 10;
}  // namespace

QString bw_object::short_object_id() const
{
    QString id = object_id;
    id.replace(QStringLiteral("bw_object"), QStringLiteral("bw"));
    id.remove(QLatin1Char('-'));
    return id;
}

QString bw_object::get_picture_image()
{
    if (!preview_picture_item || preview_picture_item->size_mode == 0)
        return {};
    QString image = preview_picture_item->save_image();
    return image.replace(QString::fromLatin1(obid), short_object_id());
}

QString bw_object::get_drag_image()
{
    if (!preview_drag_item)
        return {};
    QString image;
    const QString data = record.get_string(QStringLiteral("image"));
    if (data.size() > image_data_from) {
        image = QStringLiteral("<__obid___drag_image>") + data
                + QStringLiteral("</__obid___drag_image><__obid___height>")
                + QString::number(record.get_int(QStringLiteral("position.height"), 0))
                + QStringLiteral("</__obid___height><__obid___width>")
                + QString::number(record.get_int(QStringLiteral("position.width"), 0))
                + QStringLiteral("</__obid___width>");
    } else {
        image = preview_drag_item->save_image();
    }
    return image.replace(QString::fromLatin1(obid), short_object_id());
}

void bw_object::edit_change(QString value)
{
    if (blocked)
        return;
    QString key;
    switch (object_type) {
    case bwob_text:
    case bwob_drag:
        key = QStringLiteral("bwml");
        break;
    case bwob_shape:
    case bwob_picture:
    case bwob_button:
    case bwob_hotspot:
    case bwob_true_false:
        key = QStringLiteral("style");
        break;
    default:
        return;
    }
    report_change(key, value);
    if (object_type == bwob_text || object_type == bwob_drag || object_type == bwob_shape)
        emit set_edit_point();
    else
        start_edit_point(bw_scene_timing::edit_point_ms);
    record.set(key, value);
    const int number = int(record.get_int(QStringLiteral("style"), 0));
    if (object_type == bwob_text && preview_text_item)
        preview_text_item->set_bwml(value);
    else if (object_type == bwob_drag && preview_drag_item)
        preview_drag_item->set_bwml(value);
    else
        bw_each_item([number](auto *item) { item->change_to_style(number); }, preview_shape_item,
                     preview_picture_item, preview_button_item, preview_hotspot_item,
                     preview_true_false_item);
}

void bw_object::check_new_image(QString data)
{
    if (blocked)
        return;
    if (record.text.contains(QStringLiteral("<image>") + data + QStringLiteral("</image>")))
        return;
    report_change(QStringLiteral("image"), data);
    record.set(QStringLiteral("image"), data);
    start_edit_point(bw_scene_timing::edit_point_ms);
    bw_each_item([&data](auto *item) { item->change_image(data); }, preview_picture_item,
                 preview_button_item, preview_drag_item, preview_true_false_item);
    if (data.isEmpty() && preview_drag_item)
        preview_drag_item->set_bwml(preview_drag_item->bwml_text);
}

void bw_object::end_editing(bool deselect)
{
    if (edit_text_item) {
        edit_text_item->end_editing(deselect);
        return;
    }
    if (edit_drag_item) {
        edit_drag_item->end_editing(deselect);
        return;
    }
    if (!deselect && !selected)
        return;
    bw_each_item([deselect](auto *item) { item->set_selected(!deselect, false); },
                 edit_shape_item, edit_picture_item, edit_button_item, edit_true_false_item,
                 edit_hotspot_item, edit_menu_item, edit_field_item, feedback_item,
                 edit_start_button_item);
}

void bw_object::editing_tab()
{
    if (edit_text_item)
        edit_text_item->end_editing(true);
    if (edit_drag_item)
        edit_drag_item->end_editing(true);
    emit tab_to_next_control(object_id);
}

void bw_object::select_items(QStringList ids)
{
    const bool chosen = ids.contains(object_id, Qt::CaseSensitive);
    bw_each_item([chosen](auto *item) { item->set_selected(chosen, false); },
                 edit_text_item.data(), edit_shape_item, edit_picture_item, edit_button_item,
                 edit_drag_item, edit_true_false_item, edit_hotspot_item, edit_menu_item,
                 edit_field_item, feedback_item, edit_start_button_item);
}

void bw_object::item_mouse_press(bool deselect_others)
{
    emit is_focussed(object_id, deselect_others);
}

void bw_object::import_directory_set(QString folder)
{
    emit set_last_import_directory(folder);
}

void bw_object::update_last_import_dir(QString folder)
{
    const QString key = QStringLiteral("last_import_dir");
    settings.set(key, folder);
    bw_each_item([&](auto *item) { item->settings.set(key, folder); }, edit_picture_item,
                 edit_button_item, edit_drag_item, edit_true_false_item,
                 edit_start_button_item);
}

void bw_object::set_advanced_controls(int state)
{
    settings.set(QStringLiteral("show_advanced_controls"), state);
    bw_each_item([state](auto *item) { item->set_show_advanced(state); }, edit_text_item.data(),
                 edit_shape_item, edit_picture_item, edit_button_item, edit_drag_item,
                 edit_true_false_item, edit_hotspot_item, edit_menu_item, edit_field_item);
}

void bw_object::set_show_text_links(int state)
{
    settings.set(QStringLiteral("show_text_links"), state);
    bw_each_item([state](auto *item) { item->set_show_text_links(state); }, edit_button_item,
                 edit_true_false_item, edit_hotspot_item, edit_menu_item, edit_field_item,
                 feedback_item);
}

void bw_object::hide_object_controls(bool hide_controls)
{
    bw_each_item([hide_controls](auto *item) { item->hide_controls(hide_controls); },
                 edit_text_item.data(), edit_shape_item, edit_picture_item, edit_button_item,
                 edit_hotspot_item, edit_true_false_item, edit_menu_item, edit_field_item,
                 edit_drag_item, edit_start_button_item);
}

void bw_object::feedback_hide(bool hide_object, bool keep_in_layout)
{
    const bool layout_visible = !hide_object || keep_in_layout;
    if (edit_text_item)
        edit_text_item->setVisible(layout_visible);
    if (preview_text_item)
        preview_text_item->setVisible(!hide_object);
    if (edit_shape_item) {
        edit_shape_item->setVisible(layout_visible);
        if (!hide_object && !selected && edit_shape_item->name_label)
            edit_shape_item->name_label->setVisible(true);
    }
    if (preview_shape_item)
        preview_shape_item->setVisible(!hide_object);
    if (edit_picture_item)
        edit_picture_item->setVisible(layout_visible);
    if (preview_picture_item)
        preview_picture_item->setVisible(!hide_object);
}

void bw_object::update_link(QString target, e_link_type type, QString name)
{
    if (blocked)
        return;
    QString key;
    switch (type) {
    case lt_text:
        key = QStringLiteral("text_link");
        break;
    case lt_display:
        key = QStringLiteral("display_link_") + name;
        break;
    case lt_control:
        key = QStringLiteral("control_link");
        break;
    default:
        return;
    }
    if (record.get_string(key) == target)
        return;
    report_change(key, target);
    if (type == lt_display && !target.isEmpty())
        emit forbid_hide(target);
    record.set(key, target);
    start_edit_point(bw_scene_timing::edit_point_ms);
}

void bw_object::highlight_object(bool on, e_highlight_type type)
{
    // The preview copies of shapes and pictures stay plain: they are the candidate's view.
    bw_each_item([&](auto *item) { item->illuminate(on, type); }, edit_text_item.data(),
                 preview_text_item.data(), edit_shape_item, edit_picture_item,
                 edit_drag_item, preview_drag_item, edit_button_item, preview_button_item,
                 edit_true_false_item, preview_true_false_item,
                 edit_hotspot_item, preview_hotspot_item, edit_menu_item, preview_menu_item,
                 edit_field_item, preview_field_item, feedback_item, edit_start_button_item,
                 preview_start_button_item);
}

void bw_object::ask_for_object_area_update()
{
    emit object_info_update_needed();
}

void bw_object::ask_for_shape_positions()
{
    emit ask_for_shape_objects();
}

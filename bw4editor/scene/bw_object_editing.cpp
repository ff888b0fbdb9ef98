/*
 * Carries edits of one object into its record and from there to its preview item, and passes
 * selection, settings, visibility and highlights on to its scene items. A record edit keeps one
 * order: nothing while blocked, report_change, record.set, with an edit point set at once or left
 * to a timer. The layout and preview items may each be missing, so they are fetched and tested at
 * each use. Selection by mouse goes out as a signal and is not applied here, while select_items
 * applies a list of ids to the layout item.
 */
#include "bw4editor/scene/bw_object.h"

#include <QTimer>

#include "bw4editor/scene/bw_graphics_drag_item.h"
#include "bw4editor/scene/bw_graphics_picture_item.h"
#include "bw4editor/scene/bw_graphics_shape_item.h"
#include "bw4editor/scene/bw_picture_store.h"

namespace {
// Placeholder in image texts; the two image getters put the short object id in its place.
const char *const obid = "__obid__";
// An image text longer than this is image data rather than a mark that there is none.
constexpr int image_data_from = 10;
}  // namespace

QString bw_object::short_object_id() const
{
    // For example bw_object-4a-7 becomes bw4a7.
    QString id = object_id;
    id.replace(QStringLiteral("bw_object"), QStringLiteral("bw"));
    id.remove(QLatin1Char('-'));
    return id;
}

QString bw_object::get_picture_image()
{
    // Without a preview picture, or with size mode 0, the caller gets an empty text.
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
    // A text of 11 characters or more is used as the image; one of 10 or fewer, or none, makes the
    // preview item save its own.
    if (data.size() > image_data_from) {
        // The tags are built with the placeholder too, so the one replacement at the end serves
        // both branches: with the short id bw5 the first tag reads bw5_drag_image. Height and
        // width come from the record, 0 where it holds none.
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
    // The kind decides which field the value is: the tagged text of texts and drags, the style
    // number of the five kinds after them. Other kinds leave with nothing reported or stored.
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
    // Has to come before record.set, while the record still holds the old value.
    report_change(key, value);
    // Texts, drags and shapes close their edit step at once; the other kinds wait for the timer.
    if (object_type == bwob_text || object_type == bwob_drag || object_type == bwob_shape)
        emit set_edit_point();
    else
        start_edit_point(bw_scene_timing::edit_point_ms);
    record.set(key, value);
    // Read after the record is written, so for the style kinds this is the new style. It is used
    // only when the preview item is not a text.
    const int number = int(record.get_int(QStringLiteral("style"), 0));
    bw_scene_item *preview = preview_item();
    if (!preview)
        return;
    if (bw_graphics_text_item *text = preview->as_text())
        text->set_bwml(value);
    else
        preview->change_to_style(number);
}

void bw_object::check_new_image(QString data)
{
    if (blocked)
        return;
    // Done before the comparison, so that the value compared, reported and stored is the one the
    // picture store gave back.
    if (pictures)
        data = pictures->take_in_value(data);
    // The same image again is no change and makes no edit step. The whole element is compared, so
    // an empty value matches only an empty image element.
    if (record.text.contains(QStringLiteral("<image>") + data + QStringLiteral("</image>")))
        return;
    report_change(QStringLiteral("image"), data);
    record.set(QStringLiteral("image"), data);
    start_edit_point(bw_scene_timing::edit_point_ms);
    bw_scene_item *preview = preview_item();
    if (!preview)
        return;
    preview->change_image(data);
    // A drag without its image shows its text again.
    bw_graphics_text_item *drag = preview->kind() == bwob_drag ? preview->as_text() : nullptr;
    if (data.isEmpty() && drag)
        drag->set_bwml(drag->bwml_text);
}

void bw_object::end_editing(bool deselect)
{
    bw_scene_item *item = layout_item();
    if (!item)
        return;
    // A text item ends its own editing and is handed the deselect choice; the lines below are for
    // the other kinds.
    if (bw_graphics_text_item *text = item->as_text()) {
        text->end_editing(deselect);
        return;
    }
    // Without this, ending the editing of an unselected object with deselect false would select
    // it, as the call below passes the opposite of deselect.
    if (!deselect && !selected)
        return;
    item->set_selected(!deselect, false);
}

void bw_object::editing_tab()
{
    // The text's editing ends before the signal goes out, so the screen moves on from a text no
    // longer being edited.
    if (bw_scene_item *item = layout_item())
        if (bw_graphics_text_item *text = item->as_text())
            text->end_editing(true);
    emit tab_to_next_control(object_id);
}

void bw_object::select_items(QStringList ids)
{
    // An object missing from the list is deselected, so the same list can be given to each object.
    const bool chosen = ids.contains(object_id, Qt::CaseSensitive);
    if (bw_scene_item *item = layout_item())
        item->set_selected(chosen, false);
}

void bw_object::item_mouse_press(bool deselect_others)
{
    emit is_focussed(object_id, deselect_others);
}

void bw_object::come_forward()
{
    // An object already selected skips the signal, which would ask for the others to be
    // deselected, but its item still gets the call below.
    if (!selected)
        emit is_focussed(object_id, true);
    if (bw_scene_item *item = layout_item())
        item->set_selected(true, true);
}

void bw_object::import_directory_set(QString folder)
{
    emit set_last_import_directory(folder);
}

void bw_object::update_last_import_dir(QString folder)
{
    const QString key = QStringLiteral("last_import_dir");
    // Stored in the object's settings even without a layout item; the item has settings of its
    // own, which need the folder as well.
    settings.set(key, folder);
    // Only the kinds that take images read it.
    if (bw_scene_item *item = layout_item())
        item->settings.set(key, folder);
}

void bw_object::set_advanced_controls(int state)
{
    settings.set(QStringLiteral("show_advanced_controls"), state);
    if (bw_scene_item *item = layout_item())
        item->set_show_advanced(state);
}

void bw_object::set_show_text_links(int state)
{
    settings.set(QStringLiteral("show_text_links"), state);
    if (bw_scene_item *item = layout_item())
        item->set_show_text_links(state);
}

void bw_object::hide_object_controls(bool hide_controls)
{
    if (bw_scene_item *item = layout_item())
        item->hide_controls(hide_controls);
}

void bw_object::feedback_hide(bool hide_object, bool keep_in_layout)
{
    // Keeping it in the layout affects that scene alone: with both flags true the layout item
    // stays visible and the preview item is hidden.
    const bool layout_visible = !hide_object || keep_in_layout;
    // Feedback shows and hides texts, shapes and pictures only.
    if (object_type != bwob_text && object_type != bwob_shape && object_type != bwob_picture)
        return;
    if (bw_scene_item *item = layout_item())
        item->graphics_item()->setVisible(layout_visible);
    if (bw_scene_item *item = preview_item())
        item->graphics_item()->setVisible(!hide_object);
    // The name label is shown separately, and only for an unselected shape coming back; a selected
    // shape's label is left as it is.
    if (edit_shape_item && !hide_object && !selected && edit_shape_item->name_label)
        edit_shape_item->name_label->setVisible(true);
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
        // Each display link has a field of its own by name: the name a gives display_link_a.
        key = QStringLiteral("display_link_") + name;
        break;
    case lt_control:
        key = QStringLiteral("control_link");
        break;
    default:
        return;
    }
    // Setting the same target again would add an empty step to the undo queue.
    if (record.get_string(key) == target)
        return;
    report_change(key, target);
    // Only a display link with a target sends this; clearing the link does not.
    if (type == lt_display && !target.isEmpty())
        emit forbid_hide(target);
    record.set(key, target);
    start_edit_point(bw_scene_timing::edit_point_ms);
}

void bw_object::highlight_object(bool on, e_highlight_type type)
{
    // The preview copies of shapes and pictures stay plain: they are the candidate's view.
    if (bw_scene_item *item = layout_item())
        item->illuminate(on, type);
    bw_scene_item *preview = preview_item();
    if (preview && preview->kind() != bwob_shape && preview->kind() != bwob_picture)
        preview->illuminate(on, type);
}

void bw_object::ask_for_object_area_update()
{
    emit object_info_update_needed();
}

void bw_object::ask_for_shape_positions()
{
    emit ask_for_shape_objects();
}

/*
 * Passes style and image changes on to the bw_face_item functions, with a fresh face() where the
 * kind's own images are needed. A kind's constructor calls wire_panel once its panel is built and
 * show_first_images at the end, when its overlays exist.
 */
#include "bw4editor/scene/bw_image_answer_item.h"

#include "bw4editor/scene/bw_face_item.h"

bw_image_answer_item::bw_image_answer_item(bw_object *owner, const QString &settings_text,
                                           int grid_step, bool layout_view, bool read_only,
                                           const s_style &style)
    : bw_answer_item(owner, settings_text, grid_step, layout_view, read_only, style)
{
}

void bw_image_answer_item::update_style(s_style new_style)
{
    bw_face_item::update_style(this, new_style, face());
}

void bw_image_answer_item::change_to_style(int number)
{
    bw_face_item::change_to_style(this, number);
}

void bw_image_answer_item::display_button_image()
{
    // The author's own images are the record's, not the style's.
    if (style_number == custom_style)
        return;
    bw_face_item::display_images(this, face());
}

void bw_image_answer_item::change_image(QString data)
{
    bw_face_item::change_image(this, data, face());
}

void bw_image_answer_item::style_menu_changed(int index)
{
    bw_face_item::style_menu_changed(this, index, face());
}

// On false the caller must not go on to the owner: the controls were disabled, or there is no
// owner to link to.
bool bw_image_answer_item::wire_panel(const QList<QWidget *> &mark_boxes)
{
    if (read_only) {
        bw_face_item::disable({style_menu, layer_menu, results_text_menu, lock_box});
        bw_face_item::disable(mark_boxes);
        return false;
    }
    if (!owner)
        return false;
    owner->link_up_menu(style_menu);
    owner->link_up_layer_menu(layer_menu);
    owner->link_up_results_text_menu(results_text_menu);
    owner->link_up_lock_box(lock_box);
    return true;
}

void bw_image_answer_item::show_first_images(const bw_string &record, const s_style &style)
{
    // Runs for the custom style too; the record's own image is then set after it and has the last
    // word.
    update_style(style);
    if (style_number == custom_style)
        change_image(record.get_string(QStringLiteral("image")));
    // Cleared last, once the first images have been set.
    busy = false;
}

/*
 * Builds a select button from its own main pixmap and two child pixmaps above it, one for the
 * mouse being over it and one for the chosen state. The constructor creates the hidden children
 * first, because show_first_images at its end needs places to put the pictures, and face() tells
 * the shared image code which picture goes where. After that, show_answer, preview_press and the
 * hover handlers only switch visibility. In the layout, hovering and show_answer switch nothing.
 */
#include "bw4editor/scene/bw_graphics_button_item.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGraphicsRectItem>
#include <QGraphicsSceneEvent>
#include <QKeyEvent>

#include "bw4editor/scene/bw_answer_frame.h"
#include "bw4editor/scene/bw_button_holder.h"
#include "bw4editor/scene/bw_face_item.h"
#include "bw4editor/scene/bw_item_frame.h"
#include "bw4editor/scene/bw_number_display.h"
#include "bw4editor/scene/bw_object.h"
#include "bw4editor/scene/bw_score.h"
#include "bw4editor/scene/bw_text_link.h"
#include "bw4editor/scene/bw_answer_mouse.h"

bw_face_item::s_face bw_graphics_button_item::face()
{
    // The face copies the two child pointers, so it is of use only once the constructor has
    // created them. It is built anew on each call because its file keys contain the current
    // style_number.
    bw_face_item::s_face face = bw_face_item::three_image_face(this, hover_image, selected_image);
    bw_face_item::numbered_style_files(face, style_number, QStringLiteral("select"));
    face.kind = bwob_button;
    return face;
}

bw_graphics_button_item::bw_graphics_button_item(bw_object *owner, QString object_id,
                                                 QString record_text, s_style style,
                                                 int grid_step, QString settings_text,
                                                 bool layout_view, bool read_only)
    : bw_image_answer_item(owner, settings_text, grid_step, layout_view, read_only, style),
      hover_image(nullptr), selected_image(nullptr)
{
    const bw_string record(record_text);
    style_number = int(record.get_int(QStringLiteral("style"), 0));
    bw_answer_frame::build(this, bwob_button, object_id, record,
                           QStringLiteral("ob_graphic_button"), true);
    hover_image = new QGraphicsPixmapItem(this);
    hover_image->setZValue(1);
    hover_image->hide();
    selected_image = new QGraphicsPixmapItem(this);
    // Above the hover image's 1, so the chosen image covers it where both are opaque.
    selected_image->setZValue(2);
    selected_image->hide();
    setAcceptHoverEvents(true);
    if (layout_view) {
        // build_panel calls the function before it returns, so record, held by reference, is still
        // alive when the rows read it. Marks are stored in hundredths: 150 appears in the box as
        // 1.5.
        bw_face_item::build_panel(this, record, QStringLiteral("ob_graphic_button"),
                                  [this, &record](QGridLayout *grid) {
            mark_if_selected_box = bw_face_item::add_mark_row(
                grid, 0, settings.get_string(QStringLiteral("ob_graphic_button.mark_if_selected")),
                record.get_double(QStringLiteral("mark_if_selected"), 0.0));
            mark_if_not_selected_box = bw_face_item::add_mark_row(
                grid, 1,
                settings.get_string(QStringLiteral("ob_graphic_button.mark_if_not_selected")),
                record.get_double(QStringLiteral("mark_if_not_selected"), 0.0));
        });
        if (wire_panel({mark_if_not_selected_box, mark_if_selected_box}))
            owner->link_up_marks_boxes(mark_if_not_selected_box, mark_if_selected_box);
    }
    show_first_images(record, style);
}

bw_graphics_button_item::~bw_graphics_button_item() = default;

void bw_graphics_button_item::show_answer(bool selected)
{
    if (!layout_view && selected_image)
        selected_image->setVisible(selected);
}

void bw_graphics_button_item::reset()
{
    show_answer(false);
}

void bw_graphics_button_item::preview_press(QGraphicsSceneMouseEvent *)
{
    const bool chosen = owner->select_button_pressed();
    if (selected_image)
        selected_image->setVisible(chosen);
    if (owner)
        owner->hide_tick_and_crosses();
}

void bw_graphics_button_item::hoverEnterEvent(QGraphicsSceneHoverEvent * event)
{
    if (!layout_view && hover_image)
        hover_image->show();
    QGraphicsPixmapItem::hoverEnterEvent(event);
}

void bw_graphics_button_item::hoverLeaveEvent(QGraphicsSceneHoverEvent * event)
{
    if (!layout_view && hover_image)
        hover_image->hide();
    QGraphicsPixmapItem::hoverLeaveEvent(event);
}

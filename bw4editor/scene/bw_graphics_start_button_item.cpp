/*
 * Shows a button as a main picture with two overlays, one for the pointer being over it and one
 * for it being pressed. On a running page the hover and mouse handlers just show and hide the
 * overlays. In layout view the same handlers select the button and move it, with drag_state
 * carrying the move from press to release. Pictures come from the style through update_style and
 * display_button_image, and the button has a position but no size of its own to edit.
 */
#include "bw4editor/scene/bw_graphics_start_button_item.h"

#include <QCursor>
#include <QGraphicsRectItem>
#include <QGraphicsSceneEvent>
#include <QKeyEvent>

#include "bw4editor/scene/bw_face_item.h"
#include "bw4editor/scene/bw_item_frame.h"
#include "bw4editor/scene/bw_placeholder.h"
#include "bw4editor/scene/bw_media_events.h"
#include "bw4editor/scene/bw_number_display.h"
#include "bw4editor/scene/bw_object.h"

bw_graphics_start_button_item::bw_graphics_start_button_item(bw_object *owner, QString object_id,
                                                             QString record_text, s_style style,
                                                             int grid_step, QString settings_text,
                                                             bool layout_view, bool read_only)
    : bw_item_object(),
      bw_framed_item(owner, settings_text, grid_step, layout_view, read_only, style),
      over_image(nullptr), pressed_image(nullptr)
{
    if (owner)
        owner->selected = false;
    const bw_string record(record_text);
    shading_opacity = bw_item_frame::shading_opacity(settings);
    setData(0, object_id);
    left = int(record.get_int(QStringLiteral("position.left"), 0));
    top = int(record.get_int(QStringLiteral("position.top"), 0));
    setPos(left, top);
    setZValue(rest_z);
    over_image = new QGraphicsPixmapItem(this);
    // The overlays are stacked 1 and 2, so the pressed picture covers the hover picture while both
    // are shown. Hiding the pressed one then uncovers the hover picture without any further step.
    over_image->setZValue(1);
    over_image->hide();
    pressed_image = new QGraphicsPixmapItem(this);
    pressed_image->setZValue(2);
    pressed_image->hide();
    const QRectF r = boundingRect();
    if (layout_view) {
        setCursor(Qt::OpenHandCursor);
        setFlag(QGraphicsItem::ItemIsSelectable);
        setFlag(QGraphicsItem::ItemIsFocusable);
        bw_item_frame::grab_by_rectangle(this);
        // The two zeros stand where a width and height would go, and only the left and top
        // displays are taken from the result.
        const bw_item_frame::s_displays d = bw_item_frame::make_displays(
            this, owner, settings, QStringLiteral("ob_graphic_start_button"), left, top,
            0, 0, false, read_only);
        left_display = d.left;
        top_display = d.top;
        selection_frame = bw_item_frame::make_dotted_frame(this, r);
        panel_background = bw_item_frame::make_grey_panel(this, r, shading_opacity);
    }
    setAcceptHoverEvents(true);
    highlight_frame = bw_item_frame::make_highlight_frame(this, r, shading_opacity, true);
    // The overlays and frames must exist by now, since loading the style hands both overlays to
    // the face code.
    update_style(style);
    busy = false;
}

bw_graphics_start_button_item::~bw_graphics_start_button_item() = default;

void bw_graphics_start_button_item::update_style(s_style new_style)
{
    style = new_style;
    // busy covers the whole loading of the pictures and is released as soon as they are in place.
    busy = true;
    display_button_image();
    busy = false;
}

// The start button's three images, numbered from 0, through the path every face takes.
void bw_graphics_start_button_item::display_button_image()
{
    // The general three-picture face is taken first and then adapted: the fields set below
    // override its file name keys, first number and kind.
    bw_face_item::s_face face = bw_face_item::three_image_face(this, over_image, pressed_image);
    face.stem_key = QStringLiteral("start_button.file_name");
    face.suffix_key = QStringLiteral("start_button.suffix");
    face.first_number = 0;
    face.kind = bwob_start_button;
    bw_face_item::display_images(this, face);
}

void bw_graphics_start_button_item::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // The pressed look belongs to the running page and needs no owner. In layout view the press
    // selects the button even when it is read-only, but a move begins only if it may be edited.
    if (!layout_view) {
        pressed_image->show();
    } else if (owner) {
        if (!read_only)
            bw_media_events::start_move(mover());
        bw_media_events::select_on_press(owner, event->modifiers() & Qt::ShiftModifier,
                                         [this](bool s, bool p) { set_selected(s, p); });
    }
    QGraphicsPixmapItem::mousePressEvent(event);
}

void bw_graphics_start_button_item::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    if (!layout_view)
        over_image->show();
    QGraphicsPixmapItem::hoverEnterEvent(event);
}

void bw_graphics_start_button_item::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    if (!layout_view) {
        over_image->hide();
        pressed_image->hide();
    }
    QGraphicsPixmapItem::hoverLeaveEvent(event);
}

void bw_graphics_start_button_item::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // Moving with the button held drops the pressed look, in both views.
    pressed_image->hide();
    if (layout_view && owner && !read_only && drag_state == 1) {
        bw_media_events::follow_move(mover());
        // The controls are hidden while the button follows the pointer and come back on release.
        show_controls(false, false);
    }
    QGraphicsPixmapItem::mouseMoveEvent(event);
}

void bw_graphics_start_button_item::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (!owner)
        return;
    // Done before the views part, so that a release stops the timer on both.
    bw_media_events::stop_movement_timer(owner);
    if (!layout_view)
        pressed_image->hide();
    else if (!owner->selected)
        return;
    else if (!read_only && drag_state == 1) {
        // The move is finished first, so the controls are arranged for the final place. drag_state
        // is then cleared, or later mouse moves would still count as part of this drag.
        bw_media_events::finish_move(mover());
        setPixmap(main_image);
        position_edit_controls();
        drag_state = 0;
        show_controls(true, true);
    }
    QGraphicsPixmapItem::mouseReleaseEvent(event);
}

void bw_graphics_start_button_item::set_common_value(e_common_type type, int value, bool apply)
{
    // A start button has no editable size, so the shared routine gets two local values to work on,
    // and they are dropped afterwards. Changes of position still take effect through the same
    // call.
    int width = 0;
    int height = 0;
    take_common_value(type, value, apply, width, height);
    position_edit_controls();
}

void bw_graphics_start_button_item::set_selected(bool selected, bool primary)
{
    if (!owner)
        return;
    // The fixed rest_z is passed as the resting height where a text item passes its layer, because
    // a start button has no layer to choose. The false that follows is another difference from
    // text items, which pass true.
    bw_item_frame::select(this, owner, selected, primary, rest_z, false,
                          {left_display, top_display}, controls_hidden);
    show_controls(selected, primary);
}

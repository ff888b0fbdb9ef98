/*
 * Shows wrapped text in a scene, with an optional picture in its place for drag objects, and
 * serves as the base that bw_graphics_drag_item builds on. In layout view the constructor
 * surrounds the text with displays, menus and buttons, which show_controls reveals and
 * position_edit_controls arranges. Hovering sets in_resize_zone, a press turns that into a
 * drag_state of 1 for moving or 2 for resizing, and the release settles the result with the owner.
 * On a running page just drag objects can be moved, and marks, percentages and scores are passed
 * to bw_marking_display.
 */
#include "bw4editor/scene/bw_graphics_text_item.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGraphicsProxyWidget>
#include <QGraphicsRectItem>
#include <QGraphicsSceneEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTimer>
#include <QPushButton>
#include <QTextDocument>

#include "bw4editor/scene/bw_button_holder.h"
#include "bw4editor/scene/bw_drag_image.h"
#include "bw4editor/scene/bw_graphics_drag_item.h"
#include "bw4editor/scene/bw_item_frame.h"
#include "bw4editor/scene/bw_media_events.h"
#include "bw4editor/scene/bw_number_display.h"
#include "bw4editor/scene/bw_placeholder.h"
#include "bw4editor/scene/bw_object.h"
#include "bw4editor/scene/bw_score.h"
#include "bw4editor/widgets/bw_text_edit.h"

namespace {
constexpr int panel_column_min = 160;
constexpr int menu_min = 120;
constexpr int wide_menu_min = 160;
constexpr int style_menu_width = 160;
// Pixels at the right edge in which a press changes the width instead of moving the item.
constexpr int resize_zone = 6;
}  // namespace

bw_graphics_text_item::bw_graphics_text_item(bw_object *owner, QString object_id,
                                             QString record_text, s_style style, int grid_step,
                                             QString settings_text, bool layout_view,
                                             bool read_only)
    : bw_framed_item(owner, settings_text, grid_step, layout_view, read_only, style),
      hide_box_offered(true), drag_image(nullptr), updating_menus(false), background_rect(nullptr), background_index(0), in_resize_zone(false)
{
    item_width = 100;
    if (owner)
        owner->selected = false;
    const bw_string record(record_text);
    // Only a drag object on a running page gets a tick or cross. It starts hidden and lies above
    // children with a lower stacking value.
    if (!layout_view && owner && owner->object_type == bwob_drag) {
        tick_cross = new QGraphicsPixmapItem(this);
        tick_cross->setZValue(3);
        tick_cross->hide();
    }
    if (layout_view)
        setAcceptDrops(!read_only);
    bwml_text = record.get_string(QStringLiteral("bwml"));
    shading_opacity = bw_item_frame::shading_opacity(settings);
    setData(0, object_id);
    item_width = bw_item_frame::bounded_side(record.get_int(QStringLiteral("position.width"), 100));
    left = int(record.get_int(QStringLiteral("position.left"), 0));
    top = int(record.get_int(QStringLiteral("position.top"), 0));
    setPos(left, top);
    // Read before the menus are made, because their starting width depends on it.
    show_advanced = settings.get_int(QStringLiteral("show_advanced_controls"), 0) == 1;
    background_index = int(record.get_int(QStringLiteral("background_style"), 0));
    layer = int(record.get_int(QStringLiteral("layer"), 1));
    setZValue(layer);
    if (layout_view) {
        setCursor(Qt::OpenHandCursor);
        setFlag(QGraphicsItem::ItemIsSelectable);
        setFlag(QGraphicsItem::ItemIsFocusable);
        setAcceptHoverEvents(true);
    }
    // The width must be set before the rectangle is measured: wrapping decides how many lines
    // there are, and so how high the frames below become.
    document()->setTextWidth(item_width);
    const QRectF r = QGraphicsTextItem::boundingRect();
    if (layout_view) {
        left_display = new bw_number_display(this, owner, settings.get_string(QStringLiteral("ob_graphic_text.left")),
                                             ct_left, -25, 0, left, settings_text, read_only);
        top_display = new bw_number_display(this, owner, settings.get_string(QStringLiteral("ob_graphic_text.top")),
                                            ct_top, 1, -15, top, settings_text, read_only);
        width_display = new bw_number_display(this, owner, settings.get_string(QStringLiteral("ob_graphic_text.width")),
                                              ct_width, item_width + 5, 0, item_width, settings_text,
                                              read_only);
        // The side column stands 5 pixels beyond the text or the 160-pixel minimum: a width of 100
        // gives 165, a width of 200 gives 205.
        const int column = qMax(item_width, panel_column_min) + 5;
        const int menu_width = qMax(item_width, show_advanced ? wide_menu_min : menu_min);
        const auto combo = [](int visible, int menu_width) {
            auto *menu = new QComboBox();
            menu->setMaxVisibleItems(visible);
            // A widget without parent starts window-sized; a menu is one line high.
            menu->resize(menu_width, menu->sizeHint().height());
            return menu;
        };
        // Shortens the settings lookups: "edit" reads the entry ob_graphic_text.edit.
        const auto text = [this](const char *key) {
            return settings.get_string(QStringLiteral("ob_graphic_text.") + QLatin1String(key));
        };
        paragraph_menu = combo(20, style_menu_width);
        paragraph_menu_holder = bw_item_frame::hold(this, paragraph_menu, 0, 0, 101);
        character_menu = combo(20, style_menu_width);
        character_menu_holder = bw_item_frame::hold(this, character_menu, 0, 0, 100);
        layer_menu = bw_item_frame::make_layer_menu(settings, QStringLiteral("ob_graphic_text"),
                                                    layer, 100);
        layer_menu_holder = bw_item_frame::hold(this, layer_menu, column, 20, 101);
        results_text_menu = combo(10, menu_width + 20);
        results_text_menu_holder = bw_item_frame::hold(this, results_text_menu, 0, 0, 102);
        background_menu = combo(10, menu_width);
        background_menu_holder = bw_item_frame::hold(this, background_menu, 0, 0, 101);
        background_menu_holder->resize(background_menu->size());
        lock_box = bw_item_frame::make_check_box(
            settings, QStringLiteral("ob_graphic_text.lock"),
            int(record.get_int(QStringLiteral("locked"), 0)));
        lock_box_holder = bw_item_frame::hold(this, lock_box, column, 50, 100);
        note_box = bw_item_frame::make_check_box(
            settings, QStringLiteral("ob_graphic_text.note"),
            int(record.get_int(QStringLiteral("note"), 0)));
        note_box_holder = bw_item_frame::hold(this, note_box, column, 50, 100);
        // The hide box exists for text objects and the image button for drag objects. Their
        // pointers are therefore tested before use further down.
        if (owner && owner->object_type == bwob_text) {
            hide_box = bw_item_frame::make_check_box(
                settings, QStringLiteral("ob_graphic_text.hide"),
                int(record.get_int(QStringLiteral("hidden"), 0)));
            hide_box_holder = bw_item_frame::hold(this, hide_box, column, 75, 100);
        }
        edit_button = new QPushButton(text("edit"));
        edit_button_holder = bw_item_frame::hold(this, edit_button, 0, 0, 100);
        if (owner && owner->object_type == bwob_drag) {
            image_button = new QPushButton(text("select"));
            image_button_holder = bw_item_frame::hold(this, image_button, 0, 0, 100);
        }
        selection_frame = bw_item_frame::make_dotted_frame(this, r);
        // The panel reaches 32 pixels left, 150 right, 20 above and 100 below the text, to lie
        // behind the controls around it. Text of 100 by 30 at 0,0 gives a panel of 282 by 150
        // starting at -32,-20.
        panel_background = bw_item_frame::make_grey_panel(
            this, QRectF(r.x() - 32, r.y() - 20, r.width() + 182, r.height() + 120),
            shading_opacity);
        panel_background->setZValue(-5);
    }
    highlight_frame = bw_item_frame::make_highlight_frame(this, r, 0.5, false);
    // The style is applied before the menus are linked, so the owner is not yet attached to them
    // while the item is being set up.
    update_style(style);
    if (!layout_view)
        return;
    if (read_only) {
        // Some of these exist for one object type only, hence the test for null.
        for (QWidget *widget : std::initializer_list<QWidget *>{
                 paragraph_menu, layer_menu, results_text_menu, background_menu, lock_box,
                 note_box, hide_box, edit_button, image_button})
            if (widget)
                widget->setDisabled(true);
        // Read-only widgets are left unlinked, so nothing below runs for them.
        return;
    }
    if (!owner)
        return;
    // These two are linked by a single call, so both have to exist.
    if (paragraph_menu && character_menu)
        owner->link_up_menus(paragraph_menu, character_menu);
    if (layer_menu)
        owner->link_up_layer_menu(layer_menu);
    if (results_text_menu)
        owner->link_up_results_text_menu(results_text_menu);
    if (background_menu)
        owner->link_up_background_shape_style_menu(background_menu);
    if (lock_box)
        owner->link_up_lock_box(lock_box);
    if (note_box)
        owner->link_up_note_box(note_box);
    if (hide_box)
        owner->link_up_hide_box(hide_box);
    if (edit_button)
        owner->link_up_edit_button(edit_button);
    if (image_button)
        owner->link_up_image_button(image_button);
}

bw_graphics_text_item::~bw_graphics_text_item() = default;

void bw_graphics_text_item::paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
                                  QWidget *widget)
{
    QGraphicsTextItem::paint(painter, option, widget);
    // A text object without words would leave the author nothing to see or
    // click on the layout.
    if (layout_view && !drag_image && document()->toPlainText().trimmed().isEmpty())
        bw_placeholder::paint(painter, QGraphicsTextItem::boundingRect(), bwob_text, 1);
}

// Runs the item's own handler for a mouse event that was received elsewhere: 0 is a press, 1 a
// move and 2 a release, and other numbers do nothing. The handlers are virtual, so a derived item
// gets its own versions called.
void bw_graphics_text_item::proxy_mouse_event(int kind, QGraphicsSceneMouseEvent *event)
{
    switch (kind) {
    case 0: mousePressEvent(event); break;
    case 1: mouseMoveEvent(event); break;
    case 2: mouseReleaseEvent(event); break;
    default: break;
    }
}

void bw_graphics_text_item::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    if (!layout_view || read_only) {
        // The mouse handlers here call QGraphicsItem directly and pass over QGraphicsTextItem,
        // which would treat the event as work on the text, such as placing a cursor or selecting
        // words.
        QGraphicsItem::hoverMoveEvent(event);
        return;
    }
    // A locked item keeps its present cursor, and its zone is not brought up to date; the press
    // checks the lock before it looks at the zone.
    if (locked())
        return;
    // With a width of 100 the zone begins at x = 94, as 94 + 6 reaches 100. An item showing a
    // picture has no such zone, since its width does not come from the text.
    const bool zone = bw_item_frame::nearest(event->pos().x()) + resize_zone >= item_width
                      && !drag_image;
    // The cursor is set only when the pointer crosses into or out of the zone, not on each move.
    if (zone != in_resize_zone) {
        in_resize_zone = zone;
        setCursor(zone ? Qt::SizeHorCursor : Qt::OpenHandCursor);
    }
    QGraphicsItem::hoverMoveEvent(event);
}

void bw_graphics_text_item::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (!owner)
        return;
    if (!layout_view) {
        if (owner->object_type == bwob_drag) {
            // A drag on a running page starts with fresh target positions and without the old
            // ticks and crosses. The item becomes movable just for this drag, and the flag has to
            // be set before Qt's handler sees the press; mouseReleaseEvent takes it away again.
            owner->ask_for_shape_positions();
            setFlag(QGraphicsItem::ItemIsMovable, true);
            owner->hide_tick_and_crosses();
        }
        QGraphicsItem::mousePressEvent(event);
        return;
    }
    // The lock box is made in layout view and is read next, so a missing one ends the press.
    if (!lock_box)
        return;
    // The lock comes first and rules out both moving and resizing. The resize case needs no
    // read-only test of its own, because hoverMoveEvent does not set in_resize_zone on a read-only
    // item.
    if (lock_box->isChecked()) {
        setFlag(QGraphicsItem::ItemIsMovable, false);
    } else if (in_resize_zone) {
        drag_state = 2;
        setFlag(QGraphicsItem::ItemIsMovable, false);
    } else if (!read_only) {
        bw_media_events::start_move(mover());
    }
    // Selecting comes after the choice of drag and happens for locked and read-only items too, so
    // they can still be looked at.
    bw_media_events::select_on_press(owner, event->modifiers() & Qt::ShiftModifier,
                                     [this](bool s, bool p) { set_selected(s, p); });
    // Tests the selection after the press has taken effect, as that press may have changed it.
    if (owner && drag_panel_holder && owner->selected)
        owner->ask_for_shape_positions();
    QGraphicsItem::mousePressEvent(event);
}

void bw_graphics_text_item::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!owner)
        return;
    if (layout_view && !read_only) {
        if (drag_state == 1) {
            bw_media_events::follow_move(mover());
            // A move hides the controls until the release. A resize leaves them up and rearranges
            // them at each step instead.
            show_controls(false, false);
        } else if (drag_state == 2) {
            // The pointer's x is in the item's own coordinates, so it is the new width directly.
            // It is held at the minimum but not fitted to the grid until the button is released.
            item_width = qMax(bw_item_frame::nearest(event->pos().x()), int(bw_scene_size::minimum));
            show_width();
            position_edit_controls();
        }
    }
    QGraphicsItem::mouseMoveEvent(event);
}

void bw_graphics_text_item::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (!owner)
        return;
    // Comes before the views part and before the early returns below, so the timer is stopped
    // whichever way the release goes.
    bw_media_events::stop_movement_timer(owner);
    if (!layout_view) {
        setFlag(QGraphicsItem::ItemIsMovable, false);
        if (owner->object_type == bwob_drag)
            if (auto *drag = dynamic_cast<bw_graphics_drag_item *>(this))
                drag->preview_drop();
        QGraphicsItem::mouseReleaseEvent(event);
        return;
    }
    if (!owner->selected)
        return;
    if (read_only) {
        QGraphicsItem::mouseReleaseEvent(event);
        return;
    }
    if (drag_state == 1) {
        bw_media_events::finish_move(mover());
        show_controls(true, true);
    } else if (drag_state == 2) {
        // The width is fitted to the grid first, so that the owner checks the size and records the
        // action with the final width and not with the one last seen under the pointer.
        item_width = bw_item_frame::snap_size(item_width, grid_step, bw_scene_size::minimum);
        show_width();
        owner->check_size();
        owner->action_done();
    }
    // The controls are arranged for the settled size, and then drag_state is cleared so that later
    // mouse moves do not continue the drag.
    position_edit_controls();
    drag_state = 0;
    QGraphicsItem::mouseReleaseEvent(event);
}

void bw_graphics_text_item::show_width()
{
    // A new width wraps the text anew and can change its height. The callers here therefore follow
    // with position_edit_controls, which this method leaves to them.
    setTextWidth(item_width);
    // The menus follow the text but do not shrink below a minimum: at a width of 100 they are 120
    // wide, or 160 with the advanced controls. The results menu gets 20 more.
    const int menu_width = qMax(item_width, show_advanced ? wide_menu_min : menu_min);
    if (background_menu)
        background_menu->resize(menu_width, background_menu->height());
    if (results_text_menu)
        results_text_menu->resize(menu_width + 20, results_text_menu->height());
    if (width_display) {
        width_display->set_value(item_width);
        width_display->setPos(item_width + 5, 0);
    }
}

void bw_graphics_text_item::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    if (layout_view && !read_only && owner) {
        // Opens the editor and does not pass the event on, so Qt adds no double-click action of
        // its own.
        start_editing();
        return;
    }
    QGraphicsItem::mouseDoubleClickEvent(event);
}

void bw_graphics_text_item::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    if (!layout_view || read_only) {
        // An ignored event is offered by Qt to whatever lies beneath this item; accepting it below
        // ends that search.
        event->ignore();
        return;
    }
    event->accept();
    if (owner)
        owner->show_context_menu(event->screenPos());
}

void bw_graphics_text_item::dropEvent(QGraphicsSceneDragDropEvent *event)
{
    // The editor pastes its own pasteboard text; the dropped data is not read.
    bw_media_events::drop(event, owner);
}

void bw_graphics_text_item::show_tick_cross(QString name)
{
    // The base rectangle is asked for by its full name, so the mark is measured from the text and
    // not from a drag picture.
    bw_marking_display::show_tick_cross(layout_view, tick_cross, style, settings,
                                        QStringLiteral("ob_graphic_drag"), name,
                                        QGraphicsTextItem::boundingRect(), picture_budget(),
                                        picture_shares[tick_cross_picture]);
}

void bw_graphics_text_item::display_percentage(QString text)
{
    const QRectF r = QGraphicsTextItem::boundingRect();
    // Placed 5 pixels right of the text and 10 above its top: a text 100 wide puts it at 105,-10.
    bw_marking_display::display_percentage(this, layout_view, percentage_text, percentage_box, text,
                                           style.record, QPointF(r.width() + 5, -10));
}

QSize bw_graphics_text_item::answer_size() const
{
    // The width is the one that was set, while the height is whatever the wrapped text needs,
    // rounded to whole pixels: 24.6 becomes 25.
    return QSize(item_width, qRound(QGraphicsTextItem::boundingRect().height()));
}

void bw_graphics_text_item::display_score(int maximum, int minimum, int score, int percent,
                                          e_show_ps placement)
{
    const QSize size = answer_size();
    // The label comes from the drag object's settings entry, even though the method stands in the
    // text item.
    bw_marking_display::display_score(
        this, layout_view, score_panel, maximum, minimum, score, percent, style.record,
        settings.get_string(QStringLiteral("ob_graphic_drag.score")), size.width(), size.height(),
        placement);
}

void bw_graphics_text_item::set_note(int state)
{
    bw_item_frame::set_box_state(note_box, layout_view, state);
}

void bw_graphics_text_item::set_common_value(e_common_type type, int value, bool apply)
{
    // A picture brings its own size, so requests to change the width are dropped before anything
    // is altered. Changes of position still go through.
    const bool size = type == ct_width || type == ct_width_delta;
    if (size && drag_image)
        return;
    // The height follows from the text, so the shared routine gets a local value here and the
    // result is dropped.
    int height = 0;
    const bw_item_frame::s_common_result done =
        take_common_value(type, value, apply, item_width, height);
    // A type the shared routine does not know leaves the controls where they are.
    if (!done.known)
        return;
    if (done.width && apply)
        show_width();
    position_edit_controls();
}

void bw_graphics_text_item::show_controls(bool show, bool panel)
{
    // While the editor is open neither showing nor hiding has any effect here. controls_hidden is
    // milder: it blocks showing but still lets the controls be hidden.
    if ((controls_hidden && show) || editor)
        return;
    // The frame marks any selected item, whereas the buttons need the panel as well. With show
    // true and panel false an item gets its dotted frame and no edit button.
    const bool both = show && panel;
    if (selection_frame)
        selection_frame->setVisible(show);
    if (panel_background)
        panel_background->setVisible(panel);
    bw_item_frame::show_holders({edit_button_holder, image_button_holder, drag_panel_holder,
                                 background_menu_holder},
                                both);
    // Leaves the advanced controls as they are; switching them off is done by set_show_advanced,
    // which hides them at that moment.
    if (!show_advanced)
        return;
    bw_item_frame::show_holders({layer_menu_holder, lock_box_holder}, both);
    // Follows show alone, so unlike the other menus it does not wait for the panel.
    if (results_text_menu_holder)
        results_text_menu_holder->setVisible(show);
    if (note_box_holder && owner && owner->object_type == bwob_text)
        note_box_holder->setVisible(both);
    if (hide_box_holder && hide_box_offered)
        hide_box_holder->setVisible(both);
}

void bw_graphics_text_item::set_selected(bool selected, bool primary)
{
    if (!owner)
        return;
    // The height has no number display, as it cannot be set, so the tip tells it instead. Losing
    // the primary place clears the tip.
    if (primary && layout_view)
        setToolTip(settings.get_string(QStringLiteral("ob_graphic_text.height"))
                   + QStringLiteral(": ")
                   + QString::number(bw_item_frame::nearest(boundingRect().height())));
    else if (!primary)
        setToolTip(QString());
    bw_item_frame::select(this, owner, selected, primary, layer, true,
                          {left_display, top_display, width_display}, controls_hidden);
    // The controls are arranged before they are shown, so they do not appear in an old place
    // first.
    if (primary)
        position_edit_controls();
    show_controls(selected, primary);
    if (selected && primary && owner)
        owner->highlight_drag_targets();
}

// Gives the picture's rectangle if there is one and the text's otherwise. It is not const, so it
// is a different function from Qt's boundingRect() const, and Qt's own calls do not come here.
QRectF bw_graphics_text_item::boundingRect()
{
    if (drag_image)
        return drag_image->boundingRect();
    return QGraphicsTextItem::boundingRect();
}

void bw_graphics_text_item::position_edit_controls()
{
    const QRectF r = boundingRect();
    // On a running page a picture replaces the words, so the text becomes a single space and no
    // panel is laid out. The background reaches 2 pixels past the picture on each side: a picture
    // of 80 by 60 at 0,0 gets one of 84 by 64 from -2,-2.
    if (!layout_view && drag_image) {
        if (background_rect)
            background_rect->setRect(r.adjusted(-2, -2, 2, 2));
        if (highlight_frame)
            highlight_frame->setRect(r);
        setPlainText(QStringLiteral(" "));
        return;
    }
    bw_item_frame::s_panel p;
    fill_panel(p);
    // Set after fill_panel so that this rectangle, which may be the picture's, is the one the
    // layout uses.
    p.r = r;
    p.editing = editor;
    p.background_rect = background_rect;
    p.background_menu = background_menu_holder;
    p.edit_button = edit_button_holder;
    p.drag_panel = drag_panel_holder;
    p.note_box = note_box_holder;
    p.paragraph_menu = paragraph_menu_holder;
    p.character_menu = character_menu_holder;
    bw_item_frame::layout_panel(p);
}

void bw_graphics_text_item::set_show_advanced(int state)
{
    show_advanced = state == 1;
    // Without the layer menu there are no layout controls to change; the setting itself has been
    // stored above.
    if (!layer_menu_holder)
        return;
    // The menus widen at once when the advanced controls are switched on: a text 100 wide goes
    // from 120 to 160.
    const int menu_width = qMax(item_width, show_advanced ? 160 : 120);
    if (background_menu)
        background_menu->resize(menu_width, background_menu->height());
    if (results_text_menu)
        results_text_menu->resize(menu_width + 20, results_text_menu->height());
    QList<bw_button_holder *> advanced = {layer_menu_holder, lock_box_holder,
                                          results_text_menu_holder, hide_box_holder};
    if (!show_advanced) {
        // Hiding includes the note box whatever the object type, while showing it below is kept to
        // text objects.
        advanced.append(note_box_holder);
        // Hidden whether or not the item is selected, since show_controls will not touch these
        // holders while show_advanced is off.
        bw_item_frame::show_holders(advanced, false);
    } else if (selection_frame && selection_frame->isVisible()) {
        // A visible dotted frame means the item is selected now. For other items the controls wait
        // until show_controls runs at the next selection.
        if (owner && owner->object_type == bwob_text)
            advanced.append(note_box_holder);
        bw_item_frame::show_holders(advanced, true);
    }
    position_edit_controls();
}

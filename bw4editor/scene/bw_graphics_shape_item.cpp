/*
 * Draws a rectangle whose pen and brush come from one entry of a list of shape styles, and lets
 * that rectangle be named, moved and resized on the layout. The constructor reads the frame and
 * style number from the record, builds the editing widgets in layout view, and ends its drawing
 * setup with update_style, which fills the list and the menu. A choice in the menu arrives at
 * style_menu_changed, which informs the owner and then calls change_to_style. The busy flag is
 * shared by these paths. Mouse work goes to bw_media_events, which gets show_size as a callback.
 */
#include "bw4editor/scene/bw_graphics_shape_item.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFontMetricsF>
#include <QGraphicsSceneEvent>
#include <QGraphicsSimpleTextItem>
#include <QKeyEvent>
#include <QPen>

#include <initializer_list>

#include "bw4editor/scene/bw_button_holder.h"
#include "bw4editor/scene/bw_item_frame.h"
#include "bw4editor/scene/bw_media_events.h"
#include "bw4editor/scene/bw_number_display.h"
#include "bw4editor/scene/bw_object.h"
#include "bw4editor/widgets/bw_line_edit.h"
#include "bw4editor/widgets/bw_plain_tip.h"

bw_graphics_shape_item::bw_graphics_shape_item(bw_object *owner, QString object_id,
                                               QString record_text, QString style_record,
                                               int grid_step, QString settings_text,
                                               bool layout_view, bool read_only)
    : bw_item_object(), bw_framed_item(owner, settings_text, grid_step, layout_view, read_only),
      name_label(nullptr), style_number(0)
{
    const bw_string record(record_text);
    const QString kind = QStringLiteral("ob_graphic_shape");
    style.record = bw_string(style_record);
    // The frame is read before the rectangle, label and panel are built, because they are all
    // measured from item_width and item_height.
    read_frame(object_id, record, kind);
    style_number = int(record.get_int(QStringLiteral("style"), 0));
    setRect(0, 0, item_width, item_height);
    if (layout_view) {
        setAcceptDrops(!read_only);
        // Trimming makes a name of nothing but spaces count as no name.
        const QString name = record.get_string(QStringLiteral("name")).trimmed();
        name_label = new QGraphicsSimpleTextItem(this);
        QFont label_font = name_label->font();
        label_font.setPixelSize(name_pixels);
        name_label->setFont(label_font);
        name_label->setPos(label_inset, 2);
        show_name(name.isEmpty() ? settings.get_string(QStringLiteral("ob_graphic_shape.name")) + QLatin1Char(' ')
                                       + record.get_string(QStringLiteral("object_number"))
                                 : name);
        name_box = new bw_line_edit(nullptr, 0, 0, name);
        name_box->resize(item_width - 10, name_box->sizeHint().height());
        name_box_holder = bw_item_frame::hold(this, name_box, 5, 5, 101);
        style_menu = new QComboBox();
        style_menu->setMaxVisibleItems(style_menu_entries);
        style_menu->resize(160, style_menu->sizeHint().height());
        style_menu_holder = bw_item_frame::hold(this, style_menu, 0, 0, 100);
        // The side column starts 5 pixels beyond the shape or the 160-pixel style menu, whichever
        // is wider: a width of 100 gives 165, a width of 200 gives 205.
        const int x = item_width < 160 ? 165 : item_width + 5;
        add_layer_and_lock(kind, record, x);
        hide_box = bw_item_frame::make_check_box(settings, kind + QStringLiteral(".hide"),
                                                 int(record.get_int(QStringLiteral("hidden"), 0)));
        hide_box_holder = bw_item_frame::hold(this, hide_box, x, 72, 100);
        selection_frame = bw_item_frame::make_dotted_frame(this, rect());
        panel_background = bw_item_frame::make_grey_panel(this, rect(), shading_opacity);
    }
    highlight_frame = bw_item_frame::make_highlight_frame(this, rect(), shading_opacity, false);
    // The menu is filled here, before it is linked to the owner further down, so the first filling
    // happens with no owner attached to it.
    update_style(style_record);
    // The widgets linked below were created in layout view alone; going on without them would pass
    // null pointers to the owner.
    if (!layout_view)
        return;
    if (!read_only && owner) {
        owner->link_up_menu(style_menu);
        owner->link_up_layer_menu(layer_menu);
        owner->link_up_lock_box(lock_box);
        owner->link_up_hide_box(hide_box);
        owner->link_up_name_box(name_box);
    } else if (read_only) {
        // A read-only shape still shows its widgets, but they are disabled and not linked to the
        // owner.
        for (QWidget *widget : std::initializer_list<QWidget *>{style_menu, layer_menu, lock_box,
                                                                hide_box, name_box})
            widget->setEnabled(false);
    }
}

bw_graphics_shape_item::~bw_graphics_shape_item() = default;

void bw_graphics_shape_item::show_name(const QString &name)
{
    // The uncut name is kept so that a later change of width can shorten it afresh. Cutting the
    // text already on the label would lose letters for good when the shape grows again.
    label_name = name;
    if (!name_label)
        return;
    // The inset is taken off both sides, so a shape 100 wide leaves 92 pixels for the text. The
    // lower bound of 0 covers shapes narrower than the two insets together.
    const QString shown = QFontMetricsF(name_label->font())
                              .elidedText(name, Qt::ElideRight, qMax(0, item_width - 2 * label_inset));
    name_label->setText(shown);
    name_label->setToolTip(shown == name ? QString() : bw_plain_tip::of(name));
}

void bw_graphics_shape_item::update_style(s_style new_style)
{
    update_style(new_style.record.text);
}

void bw_graphics_shape_item::update_style(QString style_record)
{
    // A QComboBox changes its current index when it is cleared and again when its first entry
    // arrives. With busy set, style_menu_changed ignores such changes, so style_number survives
    // the refill and can be put back into the menu.
    busy = true;
    style.record = bw_string(style_record);
    if (style_menu)
        style_menu->clear();
    shape_styles = read_shape_styles(style.record);
    if (style_menu)
        for (const bw_string &shape_style : shape_styles)
            style_menu->addItem(shape_style.get_string(QStringLiteral("name")));
    // A number outside the new list leaves the pen and brush as they were and is itself kept.
    // Number 5 with three styles changes nothing now, but takes effect if a later record brings
    // six or more.
    if (style_number >= 0 && style_number < shape_styles.size()) {
        if (style_menu)
            style_menu->setCurrentIndex(style_number);
        apply_shape_style(shape_styles.at(style_number), Qt::MiterJoin);
    }
    busy = false;
}

void bw_graphics_shape_item::change_to_style(int index)
{
    // Only the new index is checked: a stored number out of range must not
    // keep the shape from taking a valid choice.
    if (busy || index < 0 || index >= shape_styles.size())
        return;
    // Guards the setCurrentIndex below, which would otherwise come back through style_menu_changed
    // and report a change the author did not make.
    busy = true;
    style_number = index;
    // A default QPen joins lines with a bevel, so the corners after a choice differ from the
    // mitred ones that update_style draws.
    apply_shape_style(shape_styles.at(index), QPen().joinStyle());
    if (style_menu)
        style_menu->setCurrentIndex(index);
    busy = false;
}

void bw_graphics_shape_item::style_menu_changed(int index)
{
    if (busy || !owner || index < 0 || index >= shape_styles.size())
        return;
    // This is the path for the author's own choice, so the owner is told, with the index as text.
    // change_to_style alone does not report anything, which suits calls that already come from the
    // owner's side.
    owner->edit_change(QString::number(index));
    change_to_style(index);
}

QList<bw_string> bw_graphics_shape_item::read_shape_styles(const bw_string &style_record)
{
    QList<bw_string> styles;
    // Reading stops at the first empty entry, which keeps a style's place in the list equal to the
    // number in its key. With ss0, ss1 and ss3 present the list has two entries, and ss3 is not
    // reached.
    for (int i = 0; i < largest_style_count; ++i) {
        const QString shape_style =
            style_record.get_string(QStringLiteral("shape_styles.ss") + QString::number(i));
        if (shape_style.isEmpty())
            break;
        styles.append(bw_string(shape_style));
    }
    return styles;
}

void bw_graphics_shape_item::apply_shape_style(const bw_string &shape_style,
                                               Qt::PenJoinStyle joins)
{
    // The record holds colours without the leading sign, so "ff0000" has to become "#ff0000"
    // before QColor can read it.
    QPen pen(QColor(QLatin1Char('#') + shape_style.get_string(QStringLiteral("line_colour"))));
    pen.setWidth(bw_item_frame::line_width(shape_style));
    pen.setJoinStyle(joins);
    setPen(pen);
    setBrush(QBrush(QColor(QLatin1Char('#') + shape_style.get_string(QStringLiteral("fill_colour")))));
}

void bw_graphics_shape_item::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    // The zone found while hovering is what mousePressEvent later passes to layout_press, so it
    // has to be up to date before the button goes down.
    if (layout_view && !read_only)
        bw_media_events::set_zone(this, hover_zone,
                                  bw_media_events::zone_at(event->pos(), item_width, item_height));
    QGraphicsRectItem::hoverMoveEvent(event);
}

void bw_graphics_shape_item::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (!owner)
        return;
    if (layout_view) {
        // A false result ends the press here, and the Qt base class does not see the event.
        if (!bw_media_events::layout_press(mover(), lock_box, hover_zone, read_only,
                                           event->modifiers() & Qt::ShiftModifier,
                                           [this](bool s, bool p) { set_selected(s, p); }))
            return;
    }
    QGraphicsRectItem::mousePressEvent(event);
}

void bw_graphics_shape_item::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // The helper can call show_size to bring the rectangle and the displays into line with a new
    // size. Qt's own handler runs only if the helper returns true.
    if (bw_media_events::drag_pointer(this, mover(), event->pos(), [this] { show_size(); }))
        QGraphicsRectItem::mouseMoveEvent(event);
}

void bw_graphics_shape_item::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // Drags that target this shape learn its new place and size.
    if (bw_media_events::let_go(this, mover(), [this] { show_size(); },
                                [this] {
                                    if (owner)
                                        owner->ask_for_shape_positions();
                                }))
        QGraphicsRectItem::mouseReleaseEvent(event);
}

void bw_graphics_shape_item::show_size()
{
    // The rectangle starts at 0,0 in the item's own coordinates, as the place in the scene is held
    // by the item's position. The displays stay 5 pixels outside it: with a width of 120 the width
    // display moves to 125,0.
    setRect(0, 0, item_width, item_height);
    if (width_display) {
        width_display->set_value(item_width);
        width_display->setPos(item_width + 5, 0);
    }
    if (height_display) {
        height_display->set_value(item_height);
        height_display->setPos(0, item_height + 5);
    }
}

void bw_graphics_shape_item::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    bw_media_events::context_menu(event, owner, layout_view && !read_only);
}

void bw_graphics_shape_item::dropEvent(QGraphicsSceneDragDropEvent *event)
{
    // The dropped data is not read: the editor pastes its own text.
    bw_media_events::drop(event, owner);
}

void bw_graphics_shape_item::set_common_value(e_common_type type, int value, bool apply)
{
    const bw_item_frame::s_common_result done =
        take_common_value(type, value, apply, item_width, item_height);
    // Without apply the rectangle and the label stay as they are, while the width display below is
    // refreshed in either case.
    if ((done.width || done.height) && apply)
        setRect(0, 0, item_width, item_height);
    if (done.width && width_display) {
        width_display->set_value(item_width);
        width_display->setPos(item_width + 5, 0);
    }
    // The room for the name has changed, so the label is cut again from the full name.
    if (done.width && apply)
        show_name(label_name);
    position_edit_controls();
}

void bw_graphics_shape_item::show_controls(bool show, bool panel)
{
    if (!show_panel(show, panel, {style_menu_holder, name_box_holder}))
        return;
    const bool both = show && panel;
    // The name box lies over the label while the panel is open, so the label gives way to it. It
    // returns when the panel closes, provided the shape itself is visible.
    if (name_label)
        name_label->setVisible(!both && isVisible());
    // Opening the panel must not leave the keyboard in the name box, or keys meant for the
    // selected shape would be typed into its name.
    if (both && name_box)
        name_box->clearFocus();
}

void bw_graphics_shape_item::position_edit_controls()
{
    // fill_panel supplies what framed items have in common; the name box and its holder are added
    // here because they belong to the shape.
    bw_item_frame::s_panel p;
    fill_panel(p);
    p.name_box = name_box_holder;
    p.name_widget = name_box;
    bw_item_frame::layout_panel(p);
}

void bw_graphics_shape_item::set_show_advanced(int state)
{
    switch_advanced(state);
}

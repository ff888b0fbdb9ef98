#include "bw4editor/scene/bw_graphics_picture_item.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGraphicsRectItem>
#include <QGraphicsSceneEvent>
#include <QKeyEvent>
#include <QPushButton>

#include "bw4editor/scene/bw_button_holder.h"
#include "bw4editor/scene/bw_item_frame.h"
#include "bw4editor/scene/bw_number_display.h"
#include "bw4editor/scene/bw_object.h"

bw_graphics_picture_item::bw_graphics_picture_item(bw_object *owner, QString object_id,
                                                   QString record_text, int grid_step,
                                                   QString settings_text, bool edit_flag,
                                                   bool read_only)
    : QObject(), QGraphicsPixmapItem(),
      item_left(0), item_top(0), item_width(0), item_height(0), size_mode(0),
      left_display(nullptr), top_display(nullptr), width_display(nullptr),
      height_display(nullptr), busy(false), owner(owner), hover_zone(0), mouse_action(0),
      grid_step(grid_step), controls_hidden(false), dotted_frame(nullptr), grey_panel(nullptr),
      edit_flag(edit_flag), show_advanced(false), aspect_mode(Qt::KeepAspectRatio), layer(1),
      highlight_frame(nullptr), read_only(read_only), shading_opacity(0.5)
{
    if (owner)
        owner->selected = false;
    const bw_string record(record_text);
    settings = bw_string(settings_text);
    shading_opacity = bw_item_frame::shading_opacity(settings);
    show_advanced = settings.get_int(QStringLiteral("show_advanced_controls"), 0) == 1;
    setData(0, object_id);
    item_left = int(record.get_int(QStringLiteral("position.left"), 0));
    item_top = int(record.get_int(QStringLiteral("position.top"), 0));
    item_width = qMax(15, int(record.get_int(QStringLiteral("position.width"), 100)));
    item_height = qMax(15, int(record.get_int(QStringLiteral("position.height"), 100)));
    size_mode = int(record.get_int(QStringLiteral("style"), 0));
    layer = int(record.get_int(QStringLiteral("layer"), 1));
    setZValue(layer);
    setPos(item_left, item_top);
    // The image, the size menu and the rest of the panel come with the
    // picture item's own construction; until then it shows an empty box.
    QPixmap empty(item_width, item_height);
    empty.fill(Qt::transparent);
    setPixmap(empty);
    const QRectF r = boundingRect();
    if (edit_flag) {
        setCursor(Qt::OpenHandCursor);
        setFlag(QGraphicsItem::ItemIsSelectable);
        setFlag(QGraphicsItem::ItemIsFocusable);
        setAcceptHoverEvents(true);
        const bw_item_frame::s_displays d = bw_item_frame::make_displays(
            this, owner, settings, QStringLiteral("ob_graphic_picture"), item_left, item_top,
            item_width, item_height, true, read_only);
        left_display = d.left;
        top_display = d.top;
        width_display = d.width;
        height_display = d.height;
        dotted_frame = bw_item_frame::make_dotted_frame(this, r);
        grey_panel = bw_item_frame::make_grey_panel(this, r, shading_opacity);
    }
    highlight_frame = bw_item_frame::make_highlight_frame(this, r, shading_opacity, false);
}

bw_graphics_picture_item::~bw_graphics_picture_item() = default;


















void bw_graphics_picture_item::set_pix()
{
    // Comes with the picture item's own construction.
}

void bw_graphics_picture_item::change_to_style(int)
{
    // Comes with the picture item's own construction.
}

void bw_graphics_picture_item::style_menu_changed(int)
{
    // Comes with the picture item's own construction.
}

void bw_graphics_picture_item::change_image(QString)
{
    // Comes with the picture item's own construction.
}

void bw_graphics_picture_item::select_image()
{
    // Comes with the picture item's own construction.
}

QString bw_graphics_picture_item::save_image()
{
    QImage image(pixmap().size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.drawPixmap(0, 0, pixmap());
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("<__obid___pic_image>") + QString::fromLatin1(png.toBase64())
           + QStringLiteral("</__obid___pic_image>");
}

void bw_graphics_picture_item::hoverMoveEvent(QGraphicsSceneHoverEvent * event)
{
    QGraphicsPixmapItem::hoverMoveEvent(event);
}

void bw_graphics_picture_item::mousePressEvent(QGraphicsSceneMouseEvent * event)
{
    QGraphicsPixmapItem::mousePressEvent(event);
}

void bw_graphics_picture_item::mouseMoveEvent(QGraphicsSceneMouseEvent * event)
{
    QGraphicsPixmapItem::mouseMoveEvent(event);
}

void bw_graphics_picture_item::mouseReleaseEvent(QGraphicsSceneMouseEvent * event)
{
    QGraphicsPixmapItem::mouseReleaseEvent(event);
}

void bw_graphics_picture_item::mouseDoubleClickEvent(QGraphicsSceneMouseEvent * event)
{
    QGraphicsPixmapItem::mouseDoubleClickEvent(event);
}

void bw_graphics_picture_item::contextMenuEvent(QGraphicsSceneContextMenuEvent * event)
{
    QGraphicsPixmapItem::contextMenuEvent(event);
}

void bw_graphics_picture_item::keyPressEvent(QKeyEvent * event)
{
    QGraphicsPixmapItem::keyPressEvent(event);
}
int bw_graphics_picture_item::width() const
{
    return item_width;
}

int bw_graphics_picture_item::height() const
{
    return item_height;
}

void bw_graphics_picture_item::set_width(int value)
{
    set_common_value(ct_width, value, true);
}

void bw_graphics_picture_item::set_height(int value)
{
    set_common_value(ct_height, value, true);
}

QRect bw_graphics_picture_item::get_rect() const
{
    return bw_item_frame::scene_rect(this);
}

void bw_graphics_picture_item::illuminate(bool show, e_highlight_type type)
{
    bw_item_frame::illuminate(highlight_frame, show, type);
}

void bw_graphics_picture_item::set_locked(int state)
{
    bw_item_frame::set_box_state(lock_box, edit_flag, state);
}

void bw_graphics_picture_item::set_layer(int new_layer)
{
    bw_item_frame::set_layer(this, edit_flag, layer_menu, layer, new_layer);
}

void bw_graphics_picture_item::set_common_value(e_common_type type, int value, bool apply)
{
    const bool size = type == ct_width || type == ct_height || type == ct_width_delta
                      || type == ct_height_delta;
    // At its own size the picture takes no size at all.
    if (size && size_mode == 0)
        return;
    const bw_item_frame::s_common_result done = bw_item_frame::apply_common_value(
        item_left, item_top, item_width, item_height, bw_item_frame::size_rule(bwob_picture), type,
        value, apply);
    if (done.left_top)
        bw_item_frame::show_place(this, item_left, item_top, left_display, top_display, apply);
    if (done.width || done.height) {
        aspect_mode = Qt::IgnoreAspectRatio;
        if (apply)
            set_pix();
    }
    position_edit_controls();
}

void bw_graphics_picture_item::set_grid(int step)
{
    grid_step = step;
}

void bw_graphics_picture_item::show_controls(bool show, bool panel)
{
    if (controls_hidden && show)
        return;
    const bool both = show && panel;
    if (dotted_frame)
        dotted_frame->setVisible(show);
    if (grey_panel)
        grey_panel->setVisible(panel);
    bw_item_frame::show_holders({select_button_holder, size_menu_holder}, both);
    if (show_advanced)
        bw_item_frame::show_holders({layer_menu_holder, lock_box_holder}, both);
}

void bw_graphics_picture_item::hide_controls(bool hide)
{
    bw_item_frame::hide_controls(
        controls_hidden, hide, owner, [this](bool show, bool panel) { show_controls(show, panel); },
        {left_display, top_display, width_display,
                                                 height_display});
}

void bw_graphics_picture_item::set_selected(bool selected, bool primary)
{
    if (!owner)
        return;
    bw_item_frame::select(this, owner, selected, primary, layer, true,
                          {left_display, top_display, width_display, height_display},
                          controls_hidden);
    show_controls(selected, primary);
}

void bw_graphics_picture_item::move_object(int dx, int dy, bool finished)
{
    if (!owner)
        return;
    if (bw_item_frame::group_move(this, item_left, item_top, dx, dy, finished, grid_step, true,
                                  left_display, top_display))
        owner->check_position();
}

void bw_graphics_picture_item::check_movement()
{
    bw_item_frame::check_movement(this, mouse_action == 1, owner, left_display, top_display);
}

void bw_graphics_picture_item::position_edit_controls()
{
    bw_item_frame::s_panel p;
    p.kind = bwob_picture;
    p.r = boundingRect();
    p.width = item_width;
    p.height = item_height;
    p.advanced = show_advanced;
    p.highlight_frame = highlight_frame;
    p.dotted_frame = dotted_frame;
    p.grey_panel = grey_panel;
    p.width_display = width_display;
    p.height_display = height_display;
    p.image_button = select_button_holder;
    p.style_menu = size_menu_holder;
    p.layer_menu = layer_menu_holder;
    p.lock_box = lock_box_holder;
    bw_item_frame::layout_panel(p);
}

void bw_graphics_picture_item::set_show_advanced(int state)
{
    show_advanced = state == 1;
    if (!layer_menu_holder)
        return;
    const QList<bw_button_holder *> advanced = {layer_menu_holder, lock_box_holder};
    if (!show_advanced)
        bw_item_frame::show_holders(advanced, false);
    else if (dotted_frame && dotted_frame->isVisible())
        bw_item_frame::show_holders(advanced, true);
    position_edit_controls();
}


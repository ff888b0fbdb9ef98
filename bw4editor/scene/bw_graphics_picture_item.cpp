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
        const QString k = QStringLiteral("ob_graphic_picture.");
        left_display = new bw_number_display(this, owner, settings.get_string(k + "left"), ct_left,
                                             -25, 0, item_left, settings_text, read_only);
        top_display = new bw_number_display(this, owner, settings.get_string(k + "top"), ct_top, 1,
                                            -15, item_top, settings_text, read_only);
        width_display = new bw_number_display(this, owner, settings.get_string(k + "width"),
                                              ct_width, item_width + 5, 0, item_width,
                                              settings_text, read_only);
        height_display = new bw_number_display(this, owner, settings.get_string(k + "height"),
                                               ct_height, 1, item_height + 5, item_height,
                                               settings_text, read_only);
        dotted_frame = bw_item_frame::make_dotted_frame(this, r);
        grey_panel = bw_item_frame::make_grey_panel(this, r, shading_opacity);
    }
    highlight_frame = bw_item_frame::make_highlight_frame(this, r, shading_opacity, false);
}

bw_graphics_picture_item::~bw_graphics_picture_item() = default;

int bw_graphics_picture_item::width() const
{
    // Comes with the picture item's own construction.
    return {};
}

int bw_graphics_picture_item::height() const
{
    // Comes with the picture item's own construction.
    return {};
}

void bw_graphics_picture_item::set_width(int)
{
    // Comes with the picture item's own construction.
}

void bw_graphics_picture_item::set_height(int)
{
    // Comes with the picture item's own construction.
}

QRect bw_graphics_picture_item::get_rect() const
{
    // Comes with the picture item's own construction.
    return {};
}

void bw_graphics_picture_item::illuminate(bool, e_highlight_type)
{
    // Comes with the picture item's own construction.
}

void bw_graphics_picture_item::set_locked(int)
{
    // Comes with the picture item's own construction.
}

void bw_graphics_picture_item::set_layer(int)
{
    // Comes with the picture item's own construction.
}

void bw_graphics_picture_item::set_common_value(e_common_type, int, bool)
{
    // Comes with the picture item's own construction.
}

void bw_graphics_picture_item::set_grid(int)
{
    // Comes with the picture item's own construction.
}

void bw_graphics_picture_item::show_controls(bool, bool)
{
    // Comes with the picture item's own construction.
}

void bw_graphics_picture_item::hide_controls(bool)
{
    // Comes with the picture item's own construction.
}

void bw_graphics_picture_item::set_selected(bool, bool)
{
    // Comes with the picture item's own construction.
}

void bw_graphics_picture_item::move_object(int, int, bool)
{
    // Comes with the picture item's own construction.
}

void bw_graphics_picture_item::check_movement()
{
    // Comes with the picture item's own construction.
}

void bw_graphics_picture_item::position_edit_controls()
{
    // Comes with the picture item's own construction.
}

void bw_graphics_picture_item::set_show_advanced(int)
{
    // Comes with the picture item's own construction.
}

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

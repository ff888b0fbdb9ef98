#include "bw4editor/scene/bw_graphics_menu_item.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGraphicsSceneEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "bw4editor/scene/bw_answer_frame.h"
#include "bw4editor/scene/bw_button_holder.h"
#include "bw4editor/scene/bw_item_frame.h"
#include "bw4editor/scene/bw_number_display.h"
#include "bw4editor/scene/bw_object.h"
#include "bw4editor/scene/bw_score.h"
#include "bw4editor/scene/bw_text_link.h"
#include "bw4editor/widgets/bw_double_spin.h"
#include "bw4editor/widgets/bw_line_edit.h"

bw_graphics_menu_item::bw_graphics_menu_item(bw_object *owner, QString object_id,
                                             QString record_text, s_style style, int grid_step,
                                             QString settings_text, bool layout_view,
                                             bool read_only)
    : QObject(), QGraphicsRectItem(),
      left(0), top(0), item_width(100), item_height(100), left_display(nullptr),
      top_display(nullptr), width_display(nullptr), height_display(nullptr),
      show_text_links(false), text_link(nullptr), tick_cross(nullptr), percentage_text(nullptr),
      percentage_box(nullptr), score_panel(nullptr), owner(owner), hover_zone(0), drag_state(0),
      grid_step(grid_step), controls_hidden(false), selection_frame(nullptr),
      highlight_frame(nullptr), panel_background(nullptr), layout_view(layout_view),
      show_advanced(false), layer(1), style(style), read_only(read_only), shading_opacity(0.5)
{
    if (owner)
        owner->selected = false;
    const bw_string record(record_text);
    settings = bw_string(settings_text);
    shading_opacity = bw_item_frame::shading_opacity(settings);
    show_advanced = settings.get_int(QStringLiteral("show_advanced_controls"), 0) == 1;
    show_text_links = settings.get_int(QStringLiteral("show_text_links"), 0) == 1;
    setData(0, object_id);
    left = int(record.get_int(QStringLiteral("position.left"), 0));
    top = int(record.get_int(QStringLiteral("position.top"), 0));
    item_width = qMax(120, int(record.get_int(QStringLiteral("position.width"), 100)));
    item_height = qMax(15, int(record.get_int(QStringLiteral("position.height"), 100)));
    layer = int(record.get_int(QStringLiteral("layer"), 1));
    text_link_target = record.get_string(QStringLiteral("text_link"));
    setPos(left, top);
    setRect(0, 0, item_width, item_height);
    setZValue(layer);
    // The candidate's widget, the style and the edit panel's widgets come
    // with the menu item's own construction.
    if (layout_view) {
        setCursor(Qt::OpenHandCursor);
        setFlag(QGraphicsItem::ItemIsSelectable);
        setFlag(QGraphicsItem::ItemIsFocusable);
        setAcceptHoverEvents(true);
        const QString k = QStringLiteral("ob_graphic_menu.");
        left_display = new bw_number_display(this, owner, settings.get_string(k + "left"), ct_left,
                                             -25, 0, left, settings_text, read_only);
        top_display = new bw_number_display(this, owner, settings.get_string(k + "top"), ct_top, 1,
                                            -15, top, settings_text, read_only);
        width_display = new bw_number_display(this, owner, settings.get_string(k + "width"),
                                              ct_width, item_width + 5, 0, item_width,
                                              settings_text, read_only);
        height_display = new bw_number_display(this, owner, settings.get_string(k + "height"),
                                               ct_height, 1, item_height + 5, item_height,
                                               settings_text, read_only);
        text_link = new bw_text_link(this, owner, 0, 0, 110, lt_text, text_link_target, QString(),
                                     read_only);
        selection_frame = bw_item_frame::make_dotted_frame(this, rect());
        panel_background = bw_item_frame::make_grey_panel(this, rect(), shading_opacity);
    } else {
        tick_cross = new QGraphicsPixmapItem(this);
        tick_cross->setZValue(3);
        tick_cross->hide();
    }
    highlight_frame = bw_item_frame::make_highlight_frame(this, rect(), shading_opacity, true);
}

bw_graphics_menu_item::~bw_graphics_menu_item() = default;



















void bw_graphics_menu_item::update_style(s_style)
{
    // Comes with the menu item's own construction.
}

void bw_graphics_menu_item::populate_menu(QString)
{
    // Comes with the menu item's own construction.
}

void bw_graphics_menu_item::create_marks_area()
{
    // Comes with the menu item's own construction.
}

void bw_graphics_menu_item::show_answer(int)
{
    // Comes with the menu item's own construction.
}

void bw_graphics_menu_item::reset()
{
    // Comes with the menu item's own construction.
}

void bw_graphics_menu_item::show_tick_cross(QString)
{
    // Comes with the menu item's own construction.
}

void bw_graphics_menu_item::display_percentage(QString)
{
    // Comes with the menu item's own construction.
}

void bw_graphics_menu_item::display_score(int, int, int, int, e_show_ps)
{
    // Comes with the menu item's own construction.
}

void bw_graphics_menu_item::hoverMoveEvent(QGraphicsSceneHoverEvent * event)
{
    QGraphicsRectItem::hoverMoveEvent(event);
}

void bw_graphics_menu_item::mousePressEvent(QGraphicsSceneMouseEvent * event)
{
    QGraphicsRectItem::mousePressEvent(event);
}

void bw_graphics_menu_item::mouseMoveEvent(QGraphicsSceneMouseEvent * event)
{
    QGraphicsRectItem::mouseMoveEvent(event);
}

void bw_graphics_menu_item::mouseReleaseEvent(QGraphicsSceneMouseEvent * event)
{
    QGraphicsRectItem::mouseReleaseEvent(event);
}

void bw_graphics_menu_item::keyPressEvent(QKeyEvent * event)
{
    QGraphicsRectItem::keyPressEvent(event);
}

void bw_graphics_menu_item::dragEnterEvent(QGraphicsSceneDragDropEvent * event)
{
    QGraphicsRectItem::dragEnterEvent(event);
}

void bw_graphics_menu_item::dragMoveEvent(QGraphicsSceneDragDropEvent * event)
{
    QGraphicsRectItem::dragMoveEvent(event);
}

void bw_graphics_menu_item::dropEvent(QGraphicsSceneDragDropEvent * event)
{
    QGraphicsRectItem::dropEvent(event);
}

void bw_graphics_menu_item::contextMenuEvent(QGraphicsSceneContextMenuEvent * event)
{
    QGraphicsRectItem::contextMenuEvent(event);
}
QRect bw_graphics_menu_item::get_rect() const
{
    return bw_item_frame::scene_rect(this);
}

void bw_graphics_menu_item::illuminate(bool show, e_highlight_type type)
{
    bw_item_frame::illuminate(highlight_frame, show, type);
}

void bw_graphics_menu_item::set_locked(int state)
{
    bw_item_frame::set_box_state(lock_box, layout_view, state);
}

void bw_graphics_menu_item::set_layer(int new_layer)
{
    bw_item_frame::set_layer(this, layout_view, layer_menu, layer, new_layer);
}

void bw_graphics_menu_item::set_common_value(e_common_type type, int value, bool apply)
{
    bw_answer_frame::set_common_value(this, bwob_menu, type, value, apply);
}

void bw_graphics_menu_item::set_grid(int step)
{
    grid_step = step;
}

void bw_graphics_menu_item::show_controls(bool show, bool full)
{
    bw_answer_frame::show_controls(this, show, full, {marks_frame_holder});
}

void bw_graphics_menu_item::hide_controls(bool hide)
{
    bw_answer_frame::hide_controls(this, hide);
}

void bw_graphics_menu_item::set_show_text_links(int value)
{
    bw_answer_frame::set_show_text_links(this, value);
}

void bw_graphics_menu_item::move_object(int dx, int dy, bool finished)
{
    bw_answer_frame::move_object(this, dx, dy, finished);
}

void bw_graphics_menu_item::check_movement()
{
    bw_answer_frame::check_movement(this);
}

void bw_graphics_menu_item::set_show_advanced(int state)
{
    bw_answer_frame::set_show_advanced(this, state, selection_frame != nullptr);
}

int bw_graphics_menu_item::width() const
{
    return item_width;
}

int bw_graphics_menu_item::height() const
{
    return item_height;
}

void bw_graphics_menu_item::set_width(int value)
{
    set_common_value(ct_width, value, true);
}

void bw_graphics_menu_item::set_height(int value)
{
    set_common_value(ct_height, value, true);
}

void bw_graphics_menu_item::set_selected(bool selected, bool full)
{
    if (!owner)
        return;
    illuminate(false, ht_none);
    if (full)
        create_marks_area();
    bw_answer_frame::set_selected(this, selected, full);
}

void bw_graphics_menu_item::position_edit_controls()
{
    bw_item_frame::s_panel p;
    bw_answer_frame::fill_panel(this, p, bwob_menu);
    bw_item_frame::layout_panel(p);
    if (drop_down)
        drop_down->resize(item_width, item_height);
}

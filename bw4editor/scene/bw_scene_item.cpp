/*
 * Keeps the place, size, layer and edit controls of a scene item and leaves most of the work on
 * them to the bw_item_frame functions, which are handed this item's fields. read_frame takes the
 * geometry from the record and, in the layout view, makes the number displays; add_layer_and_lock
 * builds on the layer it read and so comes after it. Selection runs from set_selected through
 * select and show_controls to show_panel. fill_panel gathers the controls and sizes that
 * position_edit_controls has laid out.
 */
#include "bw4editor/scene/bw_scene_item.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QGraphicsItem>

#include "bw4editor/scene/bw_button_holder.h"
#include "bw4editor/scene/bw_media_events.h"
#include "bw4editor/scene/bw_number_display.h"
#include "bw4editor/scene/bw_object.h"
#include "bw4editor/scene/bw_text_link.h"

bw_scene_item::bw_scene_item(bw_object *owner, const QString &settings_text, int grid_step,
                             bool layout_view, bool read_only, const s_style &style)
    : settings(settings_text), owner(owner), grid_step(grid_step), layout_view(layout_view),
      read_only(read_only), style(style)
{
}

bw_scene_item::~bw_scene_item() = default;

const QGraphicsItem *bw_scene_item::graphics_item() const
{
    // The cast picks the overload that isn't const; without it this method would call itself
    // without end. The result goes out as a pointer to const, so callers still can't change the
    // item through it.
    return const_cast<bw_scene_item *>(this)->graphics_item();
}

bw_picture_budget *bw_scene_item::picture_budget() const
{
    // An item without an owner has no budget, so callers must be ready for null.
    return owner ? owner->picture_budget : nullptr;
}

QString bw_scene_item::refused_picture_text(const bw_string &settings, const QString &texts,
                                            const bw_picture_decode::s_picture &picture)
{
    // Each refusal has its own message, and a reason other than these two falls back to the
    // general one. The key is put after the caller's texts name and a dot, as in
    // "name.too_many_pixels".
    const char *key = picture.refused == pr_too_many_pixels ? "too_many_pixels"
                      : picture.refused == pr_no_room       ? "no_room_for_picture"
                                                            : "cannot_open_image";
    // A message without one of these marks is left as it is by that replacement, so the three can
    // be applied to each message alike. The limit is given in whole millions, the remainder
    // dropped: 2500000 would read 2.
    QString text = settings.get_string(texts + QLatin1Char('.') + QLatin1String(key));
    text.replace(QStringLiteral("__width__"), QString::number(picture.size.width()));
    text.replace(QStringLiteral("__height__"), QString::number(picture.size.height()));
    text.replace(QStringLiteral("__millions__"), QString::number(bw_picture_decode::most_picture_pixels / 1000000));
    return text;
}

bw_graphics_text_item *bw_scene_item::as_text()
{
    return nullptr;
}

int bw_scene_item::width() const
{
    return item_width;
}

int bw_scene_item::height() const
{
    return item_height;
}

void bw_scene_item::set_width(int value)
{
    set_common_value(ct_width, value, true);
}

void bw_scene_item::set_height(int value)
{
    set_common_value(ct_height, value, true);
}

QRect bw_scene_item::get_rect() const
{
    return bw_item_frame::scene_rect(graphics_item());
}

void bw_scene_item::illuminate(bool show, e_highlight_type type)
{
    bw_item_frame::illuminate(highlight_frame, show, type);
}

void bw_scene_item::set_locked(int state)
{
    bw_item_frame::set_box_state(lock_box, layout_view, state);
}

void bw_scene_item::set_hidden(int state)
{
    bw_item_frame::set_box_state(hide_box, layout_view, state);
}

void bw_scene_item::set_layer(int new_layer)
{
    bw_item_frame::set_layer(graphics_item(), layout_view, layer_menu, layer, new_layer);
}

void bw_scene_item::set_grid(int step)
{
    grid_step = step;
}

void bw_scene_item::hide_controls(bool hide)
{
    // The function gets show_controls as a callback and controls_hidden as the flag that
    // show_panel tests before it shows anything.
    bw_item_frame::hide_controls(
        controls_hidden, hide, owner, [this](bool show, bool full) { show_controls(show, full); },
        displays());
}

void bw_scene_item::set_show_text_links(int value)
{
    if (!owner)
        return;
    // The choice is kept even while there is no link icon, and a value other than 1 turns it off.
    // Without an owner not even the choice is noted, as the return above comes first.
    show_text_links = value == 1;
    if (!text_link)
        return;
    // The icon and its line show while the controls do not.
    const bool visible = show_text_links && !owner->selected;
    text_link->setVisible(visible);
    text_link->show_link(visible);
}

void bw_scene_item::set_show_advanced(int)
{
}

void bw_scene_item::show_controls(bool show, bool panel)
{
    // There are no further holders to name here: show_panel sees to the frame, the background and
    // the advanced controls by itself.
    show_panel(show, panel, {});
}

void bw_scene_item::set_selected(bool selected, bool primary)
{
    if (!owner)
        return;
    // The two flags act apart: an item selected but not primary, as in a group, shows its
    // selection frame while its panel of controls stays hidden.
    select(selected, primary);
    show_controls(selected, primary);
}

bool bw_scene_item::show_panel(bool show, bool panel, const QList<bw_button_holder *> &holders)
{
    // While the controls are hidden a request to show them changes nothing, but a request to hide
    // still goes through. The false result tells the caller that nothing was shown, so that it can
    // leave its own controls alone too.
    if (controls_hidden && show)
        return false;
    const bool both = show && panel;
    if (selection_frame)
        selection_frame->setVisible(show);
    if (panel_background)
        panel_background->setVisible(panel);
    bw_item_frame::show_holders(holders, both);
    // With the advanced controls switched off their holders are left untouched here, as
    // switch_advanced hides them when it clears the flag. Showing them regardless would undo that
    // at the next selection.
    if (show_advanced)
        bw_item_frame::show_holders({layer_menu_holder, lock_box_holder, hide_box_holder}, both);
    return true;
}

void bw_scene_item::switch_advanced(int state)
{
    show_advanced = state == 1;
    const QList<bw_button_holder *> advanced = {layer_menu_holder, lock_box_holder,
                                                hide_box_holder};
    // Switching off hides the holders whatever the selection; switching on shows them only where
    // the selection frame is visible. Elsewhere just the flag is noted, and show_panel brings them
    // up when the item is next selected as primary.
    if (!show_advanced)
        bw_item_frame::show_holders(advanced, false);
    else if (selection_frame && selection_frame->isVisible())
        bw_item_frame::show_holders(advanced, true);
    // The panel's layout depends on show_advanced, which fill_panel passes on, so it is worked out
    // again after the flag has changed.
    position_edit_controls();
}

bw_item_frame::s_common_result bw_scene_item::take_common_value(e_common_type type, int value,
                                                                bool apply, int &width,
                                                                int &height)
{
    // The place is this item's own, but the size comes in by reference, so the caller decides
    // which variables stand for it. The result goes back to the caller, since only a change of
    // place is followed up here.
    const bw_item_frame::s_common_result done = bw_item_frame::apply_common_value(
        left, top, width, height, bw_item_frame::size_rule(kind()), type, value, apply);
    if (done.left_top)
        bw_item_frame::show_place(graphics_item(), left, top, left_display, top_display, apply);
    return done;
}

void bw_scene_item::read_frame(const QString &object_id, const bw_string &record,
                               const QString &kind_texts)
{
    if (owner)
        owner->selected = false;
    QGraphicsItem *item = graphics_item();
    shading_opacity = bw_item_frame::shading_opacity(settings);
    show_advanced = settings.get_int(QStringLiteral("show_advanced_controls"), 0) == 1;
    // Stored under key 0, the id lets code that holds only the graphics item find the object it
    // belongs to.
    item->setData(0, object_id);
    // Where the record has no values the item lies at 0, 0 on layer 1, 100 by 100. The sides pass
    // through bounded_side with the scene's minimum; the place is taken as the record gives it.
    left = int(record.get_int(QStringLiteral("position.left"), 0));
    top = int(record.get_int(QStringLiteral("position.top"), 0));
    item_width = bw_item_frame::bounded_side(record.get_int(QStringLiteral("position.width"), 100),
                                             bw_scene_size::minimum);
    item_height = bw_item_frame::bounded_side(record.get_int(QStringLiteral("position.height"), 100),
                                              bw_scene_size::minimum);
    layer = int(record.get_int(QStringLiteral("layer"), 1));
    item->setZValue(layer);
    item->setPos(left, top);
    // Everything below serves editing. In other views the item has its place and layer by now, and
    // neither the selection flags nor the number displays are set up.
    if (!layout_view)
        return;
    item->setCursor(Qt::OpenHandCursor);
    item->setFlag(QGraphicsItem::ItemIsSelectable);
    item->setFlag(QGraphicsItem::ItemIsFocusable);
    item->setAcceptHoverEvents(true);
    bw_item_frame::grab_by_rectangle(item);
    const bw_item_frame::s_displays d = bw_item_frame::make_displays(
        item, owner, settings, kind_texts, left, top, item_width, item_height, true, read_only);
    left_display = d.left;
    top_display = d.top;
    width_display = d.width;
    height_display = d.height;
}

void bw_scene_item::add_layer_and_lock(const QString &kind_texts, const bw_string &record, int x)
{
    // The layer menu is placed at height 20 and the lock at 50, one under the other at the
    // caller's x. The menu starts from the layer field, which must already hold the record's
    // value.
    QGraphicsItem *item = graphics_item();
    layer_menu = bw_item_frame::make_layer_menu(settings, kind_texts, layer, 100);
    layer_menu_holder = bw_item_frame::hold(item, layer_menu, x, 20, 101);
    lock_box = bw_item_frame::make_check_box(settings, kind_texts + QStringLiteral(".lock"),
                                             int(record.get_int(QStringLiteral("locked"), 0)));
    lock_box_holder = bw_item_frame::hold(item, lock_box, x, 50, 100);
}

void bw_scene_item::move_object(int dx, int dy, bool finished)
{
    if (!owner)
        return;
    // The owner is asked to check its position only when group_move returns true.
    if (bw_item_frame::group_move(graphics_item(), left, top, dx, dy, finished, grid_step, true,
                                  left_display, top_display))
        owner->check_position();
}

void bw_scene_item::check_movement()
{
    bw_item_frame::check_movement(graphics_item(), dragged(), owner, left_display, top_display);
}

bool bw_scene_item::dragged() const
{
    // A drag state other than 1 doesn't count as dragging. The field can be changed from outside,
    // through the address mover hands out.
    return drag_state == 1;
}

bw_media_events::s_mover bw_scene_item::mover()
{
    // The mover carries the addresses of left, top and drag_state, so whoever uses it works on
    // this item's own fields and must not keep it longer than the item lives.
    return {graphics_item(), owner, &left, &top, &drag_state, grid_step, left_display, top_display};
}

bool bw_scene_item::locked() const
{
    // The check box itself holds the lock state; an item that was given no box counts as unlocked.
    return lock_box && lock_box->isChecked();
}

void bw_scene_item::update_style(s_style)
{
}

void bw_scene_item::change_to_style(int)
{
}

void bw_scene_item::style_menu_changed(int)
{
}

void bw_scene_item::change_image(QString)
{
}

void bw_scene_item::select_image()
{
}

void bw_scene_item::fill_answers(QString)
{
}

// Only these two exact keys name a box; another key gives null, which the caller has to test for.
QDoubleSpinBox *bw_scene_item::mark_box(const QString &key)
{
    if (key == QLatin1String("mark_if_not_selected"))
        return mark_if_not_selected_box;
    if (key == QLatin1String("mark_if_selected"))
        return mark_if_selected_box;
    return nullptr;
}

void bw_scene_item::reset()
{
}

void bw_scene_item::show_tick_cross(QString)
{
}

void bw_scene_item::display_percentage(QString)
{
}

void bw_scene_item::display_score(int, int, int, int, e_show_ps)
{
}

void bw_scene_item::fill_panel(bw_item_frame::s_panel &p)
{
    // The panel's layer_menu, lock_box and hide_box take the holders, not the widgets that bear
    // those names in this class. For the results menu both the holder and the widget are passed.
    p.kind = kind();
    p.r = graphics_item()->boundingRect();
    p.width = item_width;
    p.height = item_height;
    p.advanced = show_advanced;
    p.highlight_frame = highlight_frame;
    p.dotted_frame = selection_frame;
    p.grey_panel = panel_background;
    p.width_display = width_display;
    p.height_display = height_display;
    p.layer_menu = layer_menu_holder;
    p.lock_box = lock_box_holder;
    p.link = text_link;
    p.marks_panel = marks_frame_holder;
    p.style_menu = style_menu_holder;
    p.results_menu = results_text_menu_holder;
    p.results_widget = results_text_menu;
    p.hide_box = hide_box_holder;
    p.image_button = image_button_holder;
    p.image_width = main_image.width();
}

void bw_scene_item::position_edit_controls()
{
    // Filled afresh at each call, the panel can't carry pointers or sizes from before a change.
    bw_item_frame::s_panel p;
    fill_panel(p);
    bw_item_frame::layout_panel(p);
}

void bw_scene_item::select(bool selected, bool primary)
{
    bw_item_frame::select(graphics_item(), owner, selected, primary, layer, true, displays(),
                          controls_hidden);
}

QList<bw_number_display *> bw_scene_item::displays() const
{
    // The list is made from the fields at each call, so it follows whatever read_frame has put
    // there, in the order left, top, width, height.
    return {left_display, top_display, width_display, height_display};
}

/*
 * Draws a hotspot as a rectangle whose fill and opacity come from one of a numbered set of styles.
 * The constructor reads the record, builds the editing panel in layout view, loads the styles and
 * only then links the widgets to the owner. update_style() rebuilds the style list and its menu,
 * change_to_style() moves to another entry, and both end up in set_visual_state(), which does the
 * painting. They share the busy flag: while it is set, style changes coming from the menu are
 * ignored. Outside layout view, hovering and pressing switch between the states "normal", "over"
 * and "down".
 */
#include "bw4editor/scene/bw_graphics_hotspot_item.h"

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
#include "bw4editor/scene/bw_placeholder.h"
#include "bw4editor/scene/bw_number_display.h"
#include "bw4editor/scene/bw_object.h"
#include "bw4editor/scene/bw_score.h"
#include "bw4editor/scene/bw_text_link.h"
#include "bw4editor/widgets/bw_double_spin.h"
#include "bw4editor/widgets/bw_line_edit.h"

#include <QBrush>
#include <QFont>
#include <QGraphicsSimpleTextItem>
#include <QGridLayout>

#include "bw4editor/scene/bw_answer_list.h"
#include "bw4editor/scene/bw_answer_mouse.h"

bw_graphics_hotspot_item::bw_graphics_hotspot_item(bw_object *owner, QString object_id,
                                             QString record_text, s_style style, int grid_step,
                                             QString settings_text, bool layout_view,
                                             bool read_only)
    : bw_answer_item(owner, settings_text, grid_step, layout_view, read_only, style)
{
    // The size has to be known before build_panel() runs, because the layer menu and the lock box
    // are placed from it: with a width of 100 they go at x = 105.
    item_width = 100;
    item_height = 100;
    const bw_string record(record_text);
    busy = false;
    // Read before update_style(), which selects and paints this index. The number is kept even
    // when the style set has no such entry.
    current_style = int(record.get_int(QStringLiteral("style"), 0));
    bw_answer_frame::build(this, bwob_hotspot, object_id, record, QStringLiteral("ob_graphic_hotspot"), true);
    setAcceptHoverEvents(true);
    // The panel must exist before update_style() below, or the styles would be loaded without
    // being listed in the style menu.
    if (layout_view)
        build_panel(record);
    update_style(style);
    if (!layout_view)
        return;
    const QList<QWidget *> widgets = {style_menu, layer_menu, lock_box, results_text_menu,
                                      mark_if_not_selected_box, mark_if_selected_box};
    // A read-only panel still shows its values, but its widgets are disabled and never linked to
    // the owner.
    if (read_only) {
        for (QWidget *widget : widgets)
            if (widget)
                widget->setEnabled(false);
        return;
    }
    if (!owner)
        return;
    // Linking waits until update_style() has filled the menu and set its index, so that setting up
    // is not mistaken for an edit.
    owner->link_up_menu(style_menu);
    owner->link_up_layer_menu(layer_menu);
    owner->link_up_lock_box(lock_box);
    owner->link_up_results_text_menu(results_text_menu);
    // Note the order: the mark for not selected comes first here, although the panel shows it in
    // the second row.
    owner->link_up_marks_boxes(mark_if_not_selected_box, mark_if_selected_box);
}

bw_graphics_hotspot_item::~bw_graphics_hotspot_item() = default;

// Creates the controls of the layout view and takes the marks and the lock state from the record,
// with 0 for a missing value. The style menu is left empty here because update_style() fills it.
void bw_graphics_hotspot_item::build_panel(const bw_string &record)
{
    const QString kind = QStringLiteral("ob_graphic_hotspot");
    auto *name = new QGraphicsSimpleTextItem(settings.get_string(kind + QStringLiteral(".name")), this);
    QFont font = name->font();
    font.setPixelSize(14);
    name->setFont(font);
    name->setPos(4, 2);
    style_menu = new QComboBox();
    style_menu->setMaxVisibleItems(20);
    bw_item_frame::one_line(style_menu, 160);
    style_menu_holder = bw_item_frame::hold(this, style_menu, 0, 0, 100);
    marks_frame = new QFrame();
    bw_item_frame::see_through(marks_frame);
    auto *grid = new QGridLayout(marks_frame);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    bw_answer_list::add_single(grid, 0, settings.get_string(kind + QStringLiteral(".mark_if_selected")),
                               mark_if_selected_box,
                               record.get_double(QStringLiteral("mark_if_selected"), 0.0));
    bw_answer_list::add_single(grid, 1,
                               settings.get_string(kind + QStringLiteral(".mark_if_not_selected")),
                               mark_if_not_selected_box,
                               record.get_double(QStringLiteral("mark_if_not_selected"), 0.0));
    marks_frame_holder = bw_item_frame::hold(this, marks_frame, 55, 20, 99);
    marks_frame_holder->resize(100, 50);
    layer_menu = bw_item_frame::make_layer_menu(settings, kind, layer, 100);
    layer_menu_holder = bw_item_frame::hold(this, layer_menu, item_width + 5, 20, 101);
    results_text_menu = new QComboBox();
    results_text_menu->setMaxVisibleItems(bw_answer_list::menu_entries_shown);
    bw_item_frame::one_line(results_text_menu, 180);
    results_text_menu_holder = bw_item_frame::hold(this, results_text_menu, 0, 0, 101);
    lock_box = bw_item_frame::make_check_box(settings, kind + QStringLiteral(".lock"),
                                             int(record.get_int(QStringLiteral("locked"), 0)));
    lock_box_holder = bw_item_frame::hold(this, lock_box, item_width + 5, 50, 100);
}

bool bw_graphics_hotspot_item::valid_style(int index) const
{
    // The styles are stored without gaps from 0, so the list's size is the limit: with three
    // styles 0 to 2 are valid, while 3 and the -1 of a menu without a choice are not.
    return index >= 0 && index < style_records.size();
}

void bw_graphics_hotspot_item::update_style(s_style new_style)
{
    // Clearing and filling a combo box changes its current index and emits signals; with busy set,
    // style_menu_changed() does not pass them on as edits.
    busy = true;
    style = new_style;
    if (style_menu)
        style_menu->clear();
    style_records.clear();
    const bw_string &styles = style.record;
    // Reads hs0, hs1 and so on up to hs49 and stops at the first empty one, so a gap hides what
    // follows: with hs0, hs1 and hs3 only two styles are kept.
    for (int n = 0; n < max_styles; ++n) {
        const QString text = styles.get_string(QStringLiteral("hs") + QString::number(n));
        if (text.isEmpty())
            break;
        const bw_string one(text);
        // The record and its menu entry are added together, which keeps the menu's index equal to
        // the style's index.
        style_records.append(one);
        if (style_menu)
            style_menu->addItem(one.get_string(QStringLiteral("name")));
    }
    if (valid_style(current_style) && style_menu)
        style_menu->setCurrentIndex(current_style);
    set_visual_state(QStringLiteral("normal"));
    busy = false;
}

void bw_graphics_hotspot_item::change_to_style(int index)
{
    // Only the new index needs to be valid: a stored style outside the
    // style set must not lock the hotspot out of every valid one.
    if (busy || !valid_style(index))
        return;
    // Setting the menu's index below emits a change signal, which busy keeps from coming back as a
    // new choice.
    busy = true;
    current_style = index;
    set_visual_state(QStringLiteral("normal"));
    if (style_menu)
        style_menu->setCurrentIndex(index);
    busy = false;
}

// Handles a choice made in the menu: the owner is told first, with the index as text, and then the
// style is shown. change_to_style() alone shows a style without reporting an edit.
void bw_graphics_hotspot_item::style_menu_changed(int index)
{
    if (!owner || busy || !valid_style(index))
        return;
    owner->edit_change(QString::number(index));
    change_to_style(index);
}

// Reads the opacity from the entry named after the state. Text that is no number counts as absent
// and gives 1.0, "0" is raised to 0.05 and "0.4" stays 0.4.
double bw_graphics_hotspot_item::state_opacity(const bw_string &style_record, const QString &state)
{
    bool ok = false;
    const double value = style_record.get_string(state).toDouble(&ok);
    if (!ok)
        return 1.0;
    return qMax(lowest_opacity, value);
}

void bw_graphics_hotspot_item::set_visual_state(QString state)
{
    // Clears any outline left by the placeholder, since a hotspot with a real style is drawn
    // without one.
    setPen(Qt::NoPen);
    if (!valid_style(current_style)) {
        // Without a hotspot style the area would be invisible: a plain framed tint.
        QPen frame(bw_placeholder::frame_colour, 1, Qt::DashLine);
        // A cosmetic pen stays one pixel wide however far the view is zoomed.
        frame.setCosmetic(true);
        setPen(frame);
        setBrush(QBrush(state == QLatin1String("down") ? bw_placeholder::chosen_colour
                                                       : bw_placeholder::hover_colour));
        return;
    }
    const bw_string &chosen = style_records.at(current_style);
    setBrush(QBrush(bw_placeholder::colour(chosen, QStringLiteral("fill_colour"),
                                           bw_placeholder::hover_colour)));
    // Layout view leaves the state's opacity out, so a style that is nearly transparent for the
    // candidate can still be seen while it is edited.
    if (!layout_view)
        setOpacity(state_opacity(chosen, state));
}

void bw_graphics_hotspot_item::hoverEnterEvent(QGraphicsSceneHoverEvent *)
{
    // With an answer_number of 1 hovering changes nothing, so the look set by the last press
    // stays.
    if (!layout_view && owner && owner->answer_number != 1)
        set_visual_state(QStringLiteral("over"));
}

void bw_graphics_hotspot_item::hoverLeaveEvent(QGraphicsSceneHoverEvent *)
{
    // The same condition as on entering; otherwise leaving would wipe the "down" look that a press
    // has set.
    if (!layout_view && owner && owner->answer_number != 1)
        set_visual_state(QStringLiteral("normal"));
}

void bw_graphics_hotspot_item::preview_press(QGraphicsSceneMouseEvent *)
{
    const bool chosen = owner->select_button_pressed();
    // The pointer is still on the hotspot after a press, so one that ends unselected shows "over"
    // and not "normal".
    set_visual_state(chosen ? QStringLiteral("down") : QStringLiteral("over"));
    if (owner)
        owner->hide_tick_and_crosses();
}


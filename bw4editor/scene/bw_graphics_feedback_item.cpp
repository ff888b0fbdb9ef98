/*
 * Builds a feedback rule's icon in the layout view and runs it, with the rule's menus, mark boxes
 * and link markers stacked below it as a panel. The constructor fills the widgets from the record
 * and only then links them to the owner. Two pieces of state steer the rest: left and top, the
 * stored place that drags and moves are measured from, and owner->selected, which decides what is
 * on show. Press, move and release make one drag, and the release stores the new place. A
 * selection runs through set_selected to show_controls, which lays out the panel before
 * update_controls fits the widgets to the menu choices.
 */
#include "bw4editor/scene/bw_graphics_feedback_item.h"

#include <QComboBox>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGraphicsRectItem>
#include <QGraphicsSceneEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>

#include "bw4editor/scene/bw_button_holder.h"
#include "bw4editor/scene/bw_item_frame.h"
#include "bw4editor/scene/bw_number_display.h"
#include "bw4editor/scene/bw_object.h"
#include "bw4editor/scene/bw_text_link.h"
#include "bw4editor/scene/bw_answer_mouse.h"

bw_graphics_feedback_item::bw_graphics_feedback_item(bw_object *owner, QString object_id,
                                                     QString record_text, QString settings_text,
                                                     bool read_only)
    : bw_item_object(), QGraphicsPixmapItem(),
      bw_scene_item(owner, settings_text, 0, true, read_only),
      control_link_marker(nullptr)
{
    // The flag lives in the owner and can outlast an item, so a new item clears it before its own
    // methods read it.
    if (owner)
        owner->selected = false;
    const bw_string record(record_text);
    shading_opacity = bw_item_frame::shading_opacity(settings);
    show_text_links = settings.get_int(QStringLiteral("show_text_links"), 0) == 1;
    setData(0, object_id);
    left = int(record.get_int(QStringLiteral("position.left"), 0));
    top = int(record.get_int(QStringLiteral("position.top"), 0));
    text_link_target = record.get_string(QStringLiteral("text_link"));
    setPos(left, top);
    setZValue(rest_z);
    // The pixmap gives boundingRect() its size, so it has to be set before the frames further down
    // are made from that rectangle.
    setPixmap(QPixmap(bw_string::program_folder() + QStringLiteral("/resources/feedback.png")));
    setCursor(Qt::OpenHandCursor);
    setFlag(QGraphicsItem::ItemIsSelectable);
    setFlag(QGraphicsItem::ItemIsFocusable);
    setAcceptHoverEvents(true);
    bw_item_frame::grab_by_rectangle(this);
    // The feedback item has no left and top texts of its own.
    const bw_item_frame::s_displays d = bw_item_frame::make_displays(
        this, owner, settings, QStringLiteral("ob_graphic_picture"), left, top, 0, 0, false,
        read_only);
    left_display = d.left;
    top_display = d.top;
    text_link = new bw_text_link(this, owner, 0, 0, 110, lt_text, text_link_target, QString(),
                                 read_only);
    // Reads display_link_0 to display_link_4. The number is also handed to the marker as text,
    // while the control link gets an empty one.
    for (int n = 0; n < display_links; ++n)
        display_link_markers.append(new bw_text_link(
            this, owner, 0, 0, 100, lt_display,
            record.get_string(QStringLiteral("display_link_") + QString::number(n)),
            QString::number(n), read_only));
    control_link_marker = new bw_text_link(this, owner, 0, 0, 100, lt_control,
                                           record.get_string(QStringLiteral("control_link")),
                                           QString(), read_only);
    // An entry's position in the key array is the value the record stores, so reordering the keys
    // would change the meaning of saved rules. For example, fb_target 2 selects show_always.
    auto menu_of = [this](const auto &keys, int current) {
        auto *menu = new QComboBox();
        for (const char *key : keys)
            menu->addItem(settings.get_string(QStringLiteral("ob_graphic_feedback.") + QLatin1String(key)));
        menu->setCurrentIndex(current);
        return menu;
    };
    target_menu = menu_of(target_keys, int(record.get_int(QStringLiteral("fb_target"), 0)));
    target_menu_holder = bw_item_frame::hold(this, target_menu, 0, 0, 104);
    // A record without fb_condition gets 1, less_than_max, whereas a missing fb_target gets 0,
    // show_overall.
    condition_menu = menu_of(condition_keys, int(record.get_int(QStringLiteral("fb_condition"), 1)));
    condition_menu_holder = bw_item_frame::hold(this, condition_menu, 0, 0, 103);
    marks_frame = new QFrame();
    bw_item_frame::see_through(marks_frame);
    auto *row = new QHBoxLayout(marks_frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // The record keeps marks in hundredths: 250 is shown as 2.50. The range has to be set before
    // the value, because a new spin box accepts only 0 to 99.99 and would turn -1.5 into 0.
    auto mark_box = [&record](const QString &key) {
        auto *box = new QDoubleSpinBox();
        box->setRange(-9999, 9999);
        box->setValue(record.get_double(key, 0.0) / 100.0);
        return box;
    };
    mark_1_box = mark_box(QStringLiteral("fb_mark_1"));
    mark_2_box = mark_box(QStringLiteral("fb_mark_2"));
    and_label = new QLabel(settings.get_string(QStringLiteral("ob_graphic_feedback.and")));
    row->addWidget(new QLabel(settings.get_string(QStringLiteral("ob_graphic_feedback.mark"))));
    row->addWidget(mark_1_box);
    row->addWidget(and_label);
    row->addWidget(mark_2_box);
    marks_frame_holder = bw_item_frame::hold(this, marks_frame, 0, 0, 102);
    marks_frame_holder->resize(100, 20);
    const QRectF r = boundingRect();
    selection_frame = bw_item_frame::make_dotted_frame(this, r);
    panel_background = bw_item_frame::make_grey_panel(this, r, shading_opacity);
    highlight_frame = bw_item_frame::make_highlight_frame(this, r, shading_opacity, false);
    // A read-only item leaves its rule widgets unlinked as well as disabled. Otherwise linking
    // comes last, after the stored values are in, so filling the widgets cannot pass for an edit.
    if (read_only) {
        disable_rule();
    } else if (owner) {
        owner->link_up_feedback_menus(target_menu, condition_menu);
        owner->link_up_feedback_mark_boxes(mark_1_box, mark_2_box);
    }
}

// Runs at the end of construction and again after update_controls, which may have enabled some of
// these widgets. A widget that Qt has already deleted reads as null and is passed over.
void bw_graphics_feedback_item::disable_rule()
{
    for (QWidget *widget : QList<QWidget *>{target_menu, condition_menu, mark_1_box, mark_2_box})
        if (widget)
            widget->setEnabled(false);
}

bw_graphics_feedback_item::~bw_graphics_feedback_item() = default;

// Fits the rule's widgets to the two menu choices and to the selection. It is safe to repeat,
// since it works out each state afresh from the current indexes.
void bw_graphics_feedback_item::update_controls()
{
    if (!target_menu || !condition_menu || !mark_1_box || !mark_2_box || !control_link_marker
        || !owner)
        return;
    const int target = target_menu->currentIndex();
    const int condition = condition_menu->currentIndex();
    bool second_mark = false;
    // Targets 2 and 3, show_always and last_resort, depend on no condition, so the condition menu
    // and the first mark box are greyed but stay in place. The second box is hidden.
    if (target == 2 || target == 3) {
        condition_menu->setEnabled(false);
        mark_1_box->setEnabled(false);
    } else {
        condition_menu->setEnabled(true);
        // Condition 3, equals, needs one mark and condition 4, between, needs two; 0 to 2 compare
        // with the maximum or minimum and need none. With target 0 and condition 4 on a selected
        // icon, the first box is enabled and the second appears with its "and" label.
        const bool with_mark = condition == 3 || condition == 4;
        mark_1_box->setEnabled(with_mark);
        second_mark = condition == 4 && owner->selected;
    }
    if (and_label)
        and_label->setVisible(second_mark);
    mark_2_box->setVisible(second_mark);
    // Only target 1, show_selected, refers to another object, so the control link is offered for
    // that target alone.
    control_link_marker->setVisible(target == 1 && owner->selected);
    // This has to follow the branches above, which enable widgets without looking at read_only.
    if (read_only)
        disable_rule();
}

// The icon is movable only between press and release: the flag is set here and cleared again on
// release. A read-only icon can still be selected but never gets the flag or drag_state 1.
void bw_graphics_feedback_item::mousePressEvent(QGraphicsSceneMouseEvent * event)
{
    if (!owner)
        return;
    if (!read_only) {
        setFlag(QGraphicsItem::ItemIsMovable, true);
        drag_state = 1;
    }
    bw_answer_mouse::select_on_press(this, event);
    QGraphicsPixmapItem::mousePressEvent(event);
}

// The base class moves the icon at the end of this method, so pos() here is where the previous
// event left it; the release reads the final place.
void bw_graphics_feedback_item::mouseMoveEvent(QGraphicsSceneMouseEvent * event)
{
    if (!owner)
        return;
    if (drag_state == 1) {
        const int x = bw_item_frame::nearest(pos().x());
        const int y = bw_item_frame::nearest(pos().y());
        bw_answer_mouse::show_numbers(this, x, y);
        // The offset counts from the start of the drag, not from the last event, because left and
        // top stay put meanwhile. With left at 100, x values of 130 and then 140 report 30 and
        // then 40.
        owner->register_move(x - left, y - top, false);
        redraw_link_lines();
        // Hides the panel for the length of the drag; the release lays it out again and shows it.
        show_controls(false, false);
    }
    QGraphicsPixmapItem::mouseMoveEvent(event);
}

void bw_graphics_feedback_item::mouseReleaseEvent(QGraphicsSceneMouseEvent * event)
{
    if (!owner)
        return;
    if (!owner->selected) {
        // A Shift press deselected the icon: nothing is stored and the drag
        // is undone, followers included.
        setFlag(QGraphicsItem::ItemIsMovable, false);
        if (pos() != QPointF(left, top)) {
            // Dragging does not touch left and top, so they still hold the place from before the
            // press.
            setPos(left, top);
            owner->register_move(0, 0, false);
        }
        bw_answer_mouse::show_numbers(this, left, top);
        drag_state = 0;
        return;
    }
    if (read_only) {
        QGraphicsPixmapItem::mouseReleaseEvent(event);
        return;
    }
    if (drag_state == 1) {
        const int x = bw_item_frame::nearest(pos().x());
        const int y = bw_item_frame::nearest(pos().y());
        // Puts the icon on exactly the numbers that are about to be stored, so that pos() and left
        // and top agree.
        setPos(x, y);
        // The move has to be reported before left and top change, or the offset would come out as
        // zero. Going from 100 to 140 reports 40, this time as finished.
        owner->register_move(x - left, y - top, true);
        left = x;
        top = y;
        owner->check_position();
        show_controls(true, true);
    } else {
        position_edit_controls();
    }
    if (text_link)
        text_link->show_link(true);
    drag_state = 0;
    setFlag(QGraphicsItem::ItemIsMovable, false);
    QGraphicsPixmapItem::mouseReleaseEvent(event);
}

// A key that maps to no common value is dropped. A mapped one goes to the owner as a type and a
// value, and nothing on the item changes here.
void bw_graphics_feedback_item::keyPressEvent(QKeyEvent * event)
{
    if (!owner || read_only)
        return;
    e_common_type type = ct_none;
    int value = 0;
    if (bw_item_frame::key_to_common(event->key(), false, bw_item_frame::size_rule(bwob_feedback), 0,
                                     type, value))
        owner->key_action(type, value);
}

// The base handler ignores the event, which lets it travel on to items underneath; accepting it
// keeps it here once the owner shows its menu.
void bw_graphics_feedback_item::contextMenuEvent(QGraphicsSceneContextMenuEvent * event)
{
    if (!owner || read_only) {
        QGraphicsPixmapItem::contextMenuEvent(event);
        return;
    }
    event->accept();
    owner->show_context_menu(event->screenPos());
}

void bw_graphics_feedback_item::set_common_value(e_common_type type, int value, bool apply)
{
    // The icon takes its size from the pixmap, so these two only fill the shared helper's
    // parameters and are dropped afterwards.
    int width = 0;
    int height = 0;
    const bw_item_frame::s_common_result done = bw_item_frame::apply_common_value(
        left, top, width, height, bw_item_frame::size_rule(bwob_feedback), type, value, apply);
    if (done.left_top)
        bw_item_frame::show_place(this, left, top, left_display, top_display, apply);
    position_edit_controls();
}

void bw_graphics_feedback_item::redraw_link_lines()
{
    if (!owner || !owner->selected)
        return;
    if (control_link_marker)
        control_link_marker->show_link(true);
    for (bw_text_link *marker : std::as_const(display_link_markers))
        if (marker)
            marker->show_link(true);
}

// The text link is shown only while the setting is on and the icon is not selected. Its line and
// its marker go on and off together.
void bw_graphics_feedback_item::show_text_link()
{
    if (!text_link)
        return;
    const bool shown = show_text_links && !(owner && owner->selected);
    text_link->show_link(shown);
    text_link->setVisible(shown);
}

// The dotted frame follows show, while the panel and its controls follow full. A drag passes false
// for both.
void bw_graphics_feedback_item::show_controls(bool show, bool full)
{
    if (full)
        position_edit_controls();
    bw_item_frame::show_holders({target_menu_holder, condition_menu_holder, marks_frame_holder},
                                full);
    for (bw_text_link *marker : std::as_const(display_link_markers))
        if (marker)
            marker->setVisible(full);
    if (selection_frame)
        selection_frame->setVisible(show);
    if (panel_background)
        panel_background->setVisible(full);
    update_controls();
    show_text_link();
    // update_controls may just have shown this marker, since it looks at the target and the
    // selection but not at full. Hiding it therefore comes last.
    if (!full && control_link_marker)
        control_link_marker->hide();
}

// owner->selected has to change before show_controls, because update_controls and show_text_link
// read it from the owner.
void bw_graphics_feedback_item::set_selected(bool selected, bool full)
{
    if (!owner)
        return;
    // A fully opened icon is raised from 30 to 250, so that its panel lies above items with lower
    // values.
    setZValue(full ? 250 : rest_z);
    owner->selected = selected;
    // Taking the flag away also drops the keyboard focus, and setFocus below then has no effect on
    // a deselected icon.
    setFlag(QGraphicsItem::ItemIsFocusable, selected);
    setSelected(selected);
    setFocus(Qt::OtherFocusReason);
    bw_item_frame::show_displays({left_display, top_display}, selected);
    show_controls(selected, full);
    if (owner)
        owner->show_hide_display_objects(selected && full);
}

void bw_graphics_feedback_item::set_show_text_links(int value)
{
    if (!owner)
        return;
    show_text_links = value == 1;
    show_text_link();
}

// dx and dy count from the stored place until a finished move adds them to it. From left 100,
// unfinished moves of 5 and 12 show 105 and 112, and a finished 12 stores 112.
void bw_graphics_feedback_item::move_object(int dx, int dy, bool finished)
{
    if (!owner)
        return;
    if (finished) {
        left += dx;
        top += dy;
        setPos(left, top);
        owner->check_position();
    } else {
        setPos(left + dx, top + dy);
        if (left_display)
            left_display->set_value(bw_item_frame::nearest(pos().x()));
        if (top_display)
            top_display->set_value(bw_item_frame::nearest(pos().y()));
    }
    redraw_link_lines();
}

// Stacks the controls below the icon, then sizes the grey panel to enclose them. The order
// matters: the panel's size is read from the places given just before.
void bw_graphics_feedback_item::position_edit_controls()
{
    if (!selection_frame || !owner)
        return;
    QRectF r = boundingRect();
    highlight_frame->setRect(r);
    selection_frame->setRect(r);
    const int w = bw_item_frame::nearest(r.width());
    // The icon's lowest row: a top of 0 and a height of 32 give 31, and the first control then
    // starts at 46.
    const int b = bw_item_frame::nearest(r.y()) + bw_item_frame::nearest(r.height()) - 1;
    if (text_link)
        text_link->setPosition(w - 8, b + 2);
    int y = b + 15;
    if (target_menu_holder) {
        target_menu_holder->setPosition(0, y);
        const int holder_width = int(target_menu_holder->boundingRect().width());
        // Stands to the right of whichever is wider, menu or icon. With w at 32, a holder 104 wide
        // puts it at 109, and one 30 wide puts it at 47.
        if (control_link_marker)
            control_link_marker->setPosition(holder_width > w + 10 ? holder_width + 5 : w + 15,
                                             y + 4);
        y += int(target_menu_holder->boundingRect().height() + 6);
    }
    // Each holder moves the next one down by its own height plus 6; a missing holder leaves no
    // gap.
    for (bw_button_holder *holder : {condition_menu_holder.data(), marks_frame_holder.data()})
        if (holder) {
            holder->setPosition(0, y);
            y += int(holder->boundingRect().height() + 6);
        }
    // The markers share one row below the last holder, at x 0, 12, 24, 36 and 48.
    for (int i = 0; i < display_link_markers.size(); ++i)
        if (display_link_markers.at(i))
            display_link_markers.at(i)->setPosition(12 * i, y);
    redraw_link_lines();
    show_text_link();
    update_controls();
    int right = 20;
    const QList<QGraphicsItem *> counted = {target_menu_holder.data(), control_link_marker,
                                            condition_menu_holder.data(),
                                            marks_frame_holder.data()};
    for (QGraphicsItem *control : counted)
        if (control)
            right = qMax(right, int(bw_item_frame::nearest(control->pos().x())
                                    + control->boundingRect().width()));
    int bottom = 30;
    // The first marker stands for the whole row, the lowest one in the panel, so its lower edge
    // plus 10 sets the height.
    if (!display_link_markers.isEmpty() && display_link_markers.first()) {
        const QGraphicsItem *first = display_link_markers.first();
        const int edge = int(bw_item_frame::nearest(first->pos().y()) + first->boundingRect().height());
        if (edge > 20)
            bottom = edge + 10;
    }
    if (right + 10 > r.width())
        r.setWidth(right + 10);
    if (bottom > r.height())
        r.setHeight(bottom);
    // The panel reaches 32 to the left and 20 above the icon. Adding the same amounts to width and
    // height keeps the right and bottom edges where r has them.
    if (panel_background)
        panel_background->setRect(r.x() - 32, r.y() - 20, r.width() + 32, r.height() + 20);
    bw_item_frame::keep_panel_on_screen(this);
}

// Hands the same list to the markers of all three kinds, so that their choices stay in step.
void bw_graphics_feedback_item::update_object_list(QList<QPointer<bw_object> > objects)
{
    for (bw_text_link *marker : std::as_const(display_link_markers))
        if (marker)
            marker->update_object_list(objects);
    if (control_link_marker)
        control_link_marker->update_object_list(objects);
    if (text_link)
        text_link->update_object_list(objects);
}

// Returns null for an unknown key, and also once the box itself has been deleted, so a caller has
// to check the result.
QDoubleSpinBox *bw_graphics_feedback_item::mark_box(const QString &key)
{
    if (key == QLatin1String("fb_mark_1"))
        return mark_1_box;
    if (key == QLatin1String("fb_mark_2"))
        return mark_2_box;
    return nullptr;
}

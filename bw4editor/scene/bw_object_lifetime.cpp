/*
 * Builds, shows, animates and removes the graphics items through which one record appears in a
 * layout scene and a preview scene. display() makes whichever items are absent for the object's
 * type, puts them into their scenes and then animates them. hide() deletes the items but keeps the
 * object and its record, so display() can build them again, while cleanup() goes on to delete the
 * object itself. Edits pass through queue_field(), which reports a change, writes it to the record
 * and asks for an edit point after a delay. The shared blocked flag is raised while the object
 * changes its own items, so that handlers testing it ignore the signals this causes.
 */
#include "bw4editor/scene/bw_object.h"

#include <QGraphicsScene>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QTimer>

#include "bw4editor/scene/bw_graphics_button_item.h"
#include "bw4editor/scene/bw_graphics_drag_item.h"
#include "bw4editor/scene/bw_graphics_feedback_item.h"
#include "bw4editor/scene/bw_graphics_field_item.h"
#include "bw4editor/scene/bw_graphics_hotspot_item.h"
#include "bw4editor/scene/bw_graphics_menu_item.h"
#include "bw4editor/scene/bw_graphics_picture_item.h"
#include "bw4editor/scene/bw_graphics_shape_item.h"
#include "bw4editor/scene/bw_graphics_start_button_item.h"
#include "bw4editor/scene/bw_graphics_text_item.h"
#include "bw4editor/scene/bw_graphics_true_false_item.h"
#include "bw4editor/scene/bw_text_link.h"

namespace {
// Does nothing for a null item, a null scene or an item already in that scene, so display() can
// call it again without harm. An item that sits in another scene is moved, as addItem() takes it
// out of the old one first.
void into_scene(bw_scene_item *item, QGraphicsScene *scene)
{
    if (item && scene && item->graphics_item()->scene() != scene)
        scene->addItem(item->graphics_item());
}

// After removeItem() the scene no longer owns the item, so the caller has to delete it, as hide()
// does through destroy_all_objects().
void out_of_scene(QGraphicsItem *item)
{
    if (item && item->scene())
        item->scene()->removeItem(item);
}

// Takes the member by reference so that it reads null afterwards; layout_item() and display() take
// a null member to mean that no item exists.
template <typename T> void delete_now(T *&item)
{
    delete item;
    item = nullptr;
}

// The item lives on until the event loop runs, so a handler of its own that is still on the call
// stack can finish. The pointer is nulled at once all the same, and display() may make a successor
// before the old item is gone.
template <typename T> void delete_later(QPointer<T> &item)
{
    if (item)
        item->deleteLater();
    item = nullptr;
}

// The same for a member held as a plain pointer, which would not become null by itself when the
// item is deleted.
template <typename T> void delete_later(T *&item)
{
    if (item)
        item->deleteLater();
    item = nullptr;
}
}  // namespace

// Makes no items: those come with the first display(). The object starts blocked and stays so
// until display() ends.
bw_object::bw_object(QObject *parent, QString id, QString record_text, QString settings_text,
                     QGraphicsScene *layout_scene, QGraphicsScene *preview_scene, bool read_only)
    : QObject(parent),
      object_id(id), object_type(bwob_none), selected(false), answer_number(0),
      object_number(-1), blocked(true), read_only(read_only), layout_scene(layout_scene),
      preview_scene(preview_scene), edit_shape_item(nullptr), preview_shape_item(nullptr),
      edit_picture_item(nullptr), preview_picture_item(nullptr), edit_button_item(nullptr),
      preview_button_item(nullptr), edit_hotspot_item(nullptr), preview_hotspot_item(nullptr),
      edit_true_false_item(nullptr), preview_true_false_item(nullptr), edit_menu_item(nullptr),
      preview_menu_item(nullptr), edit_field_item(nullptr), preview_field_item(nullptr),
      edit_drag_item(nullptr), preview_drag_item(nullptr), feedback_item(nullptr),
      edit_start_button_item(nullptr), preview_start_button_item(nullptr), grid_step(0),
      drag_mark(0)
{
    settings = bw_string(settings_text);
    saved_record = bw_string(record_text);
    record = bw_string(record_text);
    // A record without "otype" is read as type 0. A type that has no case in display() gives an
    // object without items.
    object_type = e_bwob(record.get_int(QStringLiteral("otype"), 0));
}

// Items go in destroy_all_objects; a scene that ends first takes its items with it.
bw_object::~bw_object() = default;

// Creates the timer at the first call only, so later calls restart the countdown and never add a
// second timer or connection. The interval and slot are therefore those of the first call. The
// timer repeats until someone stops it.
void bw_object::start_timer(QPointer<QTimer> &timer, int interval_ms, void (bw_object::*slot)())
{
    if (!timer) {
        timer = new QTimer(this);
        timer->setInterval(interval_ms);
        connect(timer, &QTimer::timeout, this, slot);
    }
    timer->start();
}

// Calling this again while the timer runs starts the interval afresh, which puts off the next
// track_movement().
void bw_object::start_movement_timer()
{
    start_timer(movement_timer, bw_scene_timing::movement_timer_ms, &bw_object::track_movement);
}

// This is a plain flag and not a counter: setting it to false ends the blocking even if an outer
// caller had raised it before.
void bw_object::set_blocked_state(bool state)
{
    blocked = state;
}

// Must run before the new value is written, since the old value is read from the record here. For
// object "17" and key "marks_array" the tag is "17.marks_array", and it accompanies both the new
// and the old value.
void bw_object::report_change(const QString &key, const QString &value)
{
    const QString tag = object_id + QLatin1Char('.') + key;
    emit add_to_change_queue(tag, value, tag, record.get_string(key));
}

// With this object as the timer's context, a shot still pending when the object is deleted does
// not fire. Each call has a shot of its own, so three calls in a row give three edit points.
void bw_object::start_edit_point(int delay_ms)
{
    QTimer::singleShot(delay_ms, this, &bw_object::timed_set_edit_point);
}

// Returns whether the value differed from the record. An equal value leaves no trace: no queue
// entry, no write and no edit point.
bool bw_object::queue_field(const QString &key, const QString &value)
{
    if (record.get_string(key) == value)
        return false;
    // The report comes first because it reads the old value out of the record, which the next line
    // overwrites.
    report_change(key, value);
    record.set(key, value);
    start_edit_point(bw_scene_timing::edit_point_ms);
    return true;
}

void bw_object::timed_set_edit_point()
{
    emit set_edit_point();
}

// Returns the first item found; as an object has items of one kind only, the order of the tests
// does not decide the result. Null before display() and after the items are destroyed, so callers
// have to check.
bw_scene_item *bw_object::layout_item() const
{
    if (edit_text_item)
        return edit_text_item;
    if (edit_shape_item)
        return edit_shape_item;
    if (edit_picture_item)
        return edit_picture_item;
    if (edit_button_item)
        return edit_button_item;
    if (edit_drag_item)
        return edit_drag_item;
    if (edit_true_false_item)
        return edit_true_false_item;
    if (edit_hotspot_item)
        return edit_hotspot_item;
    if (edit_menu_item)
        return edit_menu_item;
    if (edit_field_item)
        return edit_field_item;
    if (feedback_item)
        return feedback_item;
    // The last candidate needs no test: if it is null too, null is the right answer.
    return edit_start_button_item;
}

// Can be null while layout_item() is not: a feedback object has no preview item, hidden texts and
// shapes get none, and some answer kinds get none on a screen without previewed answers.
bw_scene_item *bw_object::preview_item() const
{
    if (preview_text_item)
        return preview_text_item;
    if (preview_shape_item)
        return preview_shape_item;
    if (preview_picture_item)
        return preview_picture_item;
    if (preview_button_item)
        return preview_button_item;
    if (preview_drag_item)
        return preview_drag_item;
    if (preview_true_false_item)
        return preview_true_false_item;
    if (preview_hotspot_item)
        return preview_hotspot_item;
    if (preview_menu_item)
        return preview_menu_item;
    if (preview_field_item)
        return preview_field_item;
    return preview_start_button_item;
}

// Goes through the common base type, so the caller needs no switch on the object's type. Null if
// there is no layout item.
bw_graphics_text_item *bw_object::layout_text() const
{
    bw_scene_item *item = layout_item();
    return item ? item->as_text() : nullptr;
}

// Holds the layout item first, then the preview item, and leaves out nulls. The list can have two,
// one or no entries, so callers may loop over it without testing.
QList<bw_scene_item *> bw_object::items() const
{
    QList<bw_scene_item *> both;
    for (bw_scene_item *item : {layout_item(), preview_item()})
        if (item)
            both.append(item);
    return both;
}

// Takes the object off both scenes but leaves the object and its record alive. It ends unblocked,
// so a caller that wants blocking to last, such as retire(), must set it again.
void bw_object::hide()
{
    blocked = true;
    // Jumping to the end gives the animated properties their final values before the group stops,
    // instead of leaving them halfway.
    if (animation_group) {
        animation_group->setCurrentTime(animation_group->totalDuration());
        animation_group->stop();
    }
    out_of_scene(edit_text_item);
    out_of_scene(preview_text_item);
    const QList<QGraphicsItem *> items = {
        edit_shape_item,      preview_shape_item,        edit_picture_item,
        preview_picture_item, edit_button_item,          preview_button_item,
        edit_drag_item,       preview_drag_item,         edit_true_false_item,
        preview_true_false_item, edit_hotspot_item,      preview_hotspot_item,
        edit_menu_item,       preview_menu_item,         edit_field_item,
        preview_field_item,   feedback_item,             edit_start_button_item,
        preview_start_button_item};
    // Removal comes before deletion because drag items, like text items, are only deleted later:
    // left in their scene, they would stay visible until the event loop ran.
    for (QGraphicsItem *item : items)
        out_of_scene(item);
    // False keeps this object; only its items and animations go.
    destroy_all_objects(false);
    blocked = false;
}

// Deletes the animations and all items and nulls their pointers, so a second call finds nothing
// left to delete. With delete_object true the object follows.
void bw_object::destroy_all_objects(bool delete_object)
{
    // The animations go first since their targets are the items deleted below. clear() deletes the
    // animations in the group, and the group itself waits for the event loop.
    if (animation_group) {
        animation_group->clear();
        animation_group->deleteLater();
        animation_group = nullptr;
    }
    delete_later(edit_text_item);
    delete_later(preview_text_item);
    delete_now(edit_shape_item);
    delete_now(preview_shape_item);
    delete_now(edit_picture_item);
    delete_now(preview_picture_item);
    delete_now(edit_button_item);
    delete_now(preview_button_item);
    // Both drag items are told to let go while their pointers are still set; the two calls that
    // follow null them.
    for (bw_graphics_drag_item *item : {edit_drag_item, preview_drag_item})
        if (item)
            item->let_go_of_image();
    delete_later(edit_drag_item);
    delete_later(preview_drag_item);
    delete_now(edit_true_false_item);
    delete_now(preview_true_false_item);
    delete_now(edit_hotspot_item);
    delete_now(preview_hotspot_item);
    delete_now(edit_menu_item);
    delete_now(preview_menu_item);
    delete_now(edit_field_item);
    delete_now(preview_field_item);
    delete_now(feedback_item);
    delete_now(edit_start_button_item);
    delete_now(preview_start_button_item);
    // Deferred, because this can run from a timer call on the object itself, which must return
    // before the object disappears.
    if (delete_object)
        deleteLater();
}

// An overload without arguments, since a single-shot timer can pass none. It is the final step of
// cleanup() and deletes the object too.
void bw_object::destroy_all_objects()
{
    destroy_all_objects(true);
}

// Can be called repeatedly: an item that exists is kept and only null pointers are filled. After
// hide() it builds everything anew from the current record and settings.
void bw_object::display(e_edit_animation_type animation, e_screen_type screen_type)
{
    blocked = true;
    const QString id = object_id;
    const QString text = record.text;
    const QString set = settings.text;
    // Heeded by buttons, hotspots, true/false objects and drags. Menus and fields get their
    // preview item whatever the screen type.
    const bool answers_previewed = screen_type != st_no_preview_answers;
    // Only the value 2 counts as hidden, and only texts and shapes heed it. They lose the preview
    // item, while the layout item stays so that the author can still edit the object.
    const bool hidden = record.get_int(QStringLiteral("hidden"), 0) == 2;
    // The number goes into the record before the layout item of a numbered kind is made.
    const bool numbered = object_type == bwob_shape || object_type == bwob_menu
                          || object_type == bwob_field || object_type == bwob_feedback;
    if (numbered && !layout_item())
        record.set(QStringLiteral("object_number"), object_number);
    // In each case with a pair of items, the constructor flag before read_only is true for the
    // layout item and false for the preview item. Both get the same record text, settings and grid
    // step.
    switch (object_type) {
    case bwob_text:
        if (!edit_text_item)
            edit_text_item = new bw_graphics_text_item(this, id, text, style, grid_step, set, true,
                                                       read_only);
        if (!preview_text_item && !hidden)
            preview_text_item = new bw_graphics_text_item(this, id, text, style, grid_step, set,
                                                          false, read_only);
        break;
    case bwob_shape:
        if (!edit_shape_item)
            edit_shape_item = new bw_graphics_shape_item(this, id, text, style.record.text,
                                                         grid_step, set, true, read_only);
        if (!preview_shape_item && !hidden)
            preview_shape_item = new bw_graphics_shape_item(this, id, text, style.record.text,
                                                            grid_step, set, false, read_only);
        break;
    case bwob_picture:
        if (!edit_picture_item)
            edit_picture_item = new bw_graphics_picture_item(this, id, text, grid_step, set, true,
                                                             read_only);
        if (!preview_picture_item)
            preview_picture_item = new bw_graphics_picture_item(this, id, text, grid_step, set,
                                                                false, read_only);
        break;
    case bwob_button:
        if (!edit_button_item)
            edit_button_item = new bw_graphics_button_item(this, id, text, style, grid_step, set,
                                                           true, read_only);
        if (!preview_button_item && answers_previewed)
            preview_button_item = new bw_graphics_button_item(this, id, text, style, grid_step,
                                                              set, false, read_only);
        break;
    case bwob_hotspot:
        if (!edit_hotspot_item)
            edit_hotspot_item = new bw_graphics_hotspot_item(this, id, text, style, grid_step, set,
                                                             true, read_only);
        if (!preview_hotspot_item && answers_previewed)
            preview_hotspot_item = new bw_graphics_hotspot_item(this, id, text, style, grid_step,
                                                                set, false, read_only);
        break;
    case bwob_true_false:
        if (!edit_true_false_item)
            edit_true_false_item = new bw_graphics_true_false_item(this, id, text, style,
                                                                   grid_step, set, true, read_only);
        if (!preview_true_false_item && answers_previewed)
            preview_true_false_item = new bw_graphics_true_false_item(
                this, id, text, style, grid_step, set, false, read_only);
        break;
    case bwob_menu:
        if (!edit_menu_item)
            edit_menu_item = new bw_graphics_menu_item(this, id, text, style, grid_step, set, true,
                                                       read_only);
        if (!preview_menu_item)
            preview_menu_item = new bw_graphics_menu_item(this, id, text, style, grid_step, set,
                                                          false, read_only);
        break;
    case bwob_field:
        if (!edit_field_item)
            edit_field_item = new bw_graphics_field_item(this, id, text, style, grid_step, set,
                                                         true, read_only);
        if (!preview_field_item)
            preview_field_item = new bw_graphics_field_item(this, id, text, style, grid_step, set,
                                                            false, read_only);
        break;
    case bwob_drag:
        if (!edit_drag_item)
            edit_drag_item = new bw_graphics_drag_item(this, id, text, style, grid_step, set, true,
                                                       read_only);
        // A preview drag item may have been moved since it was made, so an existing one goes back
        // to the recorded position. One that is missing is made just below.
        if (preview_drag_item)
            preview_drag_item->setPos(record.get_int(QStringLiteral("position.left"), 0),
                                      record.get_int(QStringLiteral("position.top"), 0));
        if (!preview_drag_item && answers_previewed)
            preview_drag_item = new bw_graphics_drag_item(this, id, text, style, grid_step, set,
                                                          false, read_only);
        break;
    // Feedback has a layout item only, which is why preview_item() never looks for it.
    case bwob_feedback:
        if (!feedback_item)
            feedback_item = new bw_graphics_feedback_item(this, id, text, set, read_only);
        break;
    case bwob_start_button:
        if (!edit_start_button_item)
            edit_start_button_item = new bw_graphics_start_button_item(
                this, id, text, style, grid_step, set, true, read_only);
        if (!preview_start_button_item)
            preview_start_button_item = new bw_graphics_start_button_item(
                this, id, text, style, grid_step, set, false, read_only);
        break;
    // No items are made for other types. The steps below all cope with null items.
    default:
        break;
    }
    // Done for old and new items alike; those already in the right scene are passed over.
    into_scene(layout_item(), layout_scene);
    into_scene(preview_item(), preview_scene);
    // The panel made anew shows what the author typed and was refused.
    draw_refused_texts();
    // Runs once the items exist, because animate() picks its targets from the item pointers and
    // starts nothing without them.
    animate(animation);
    if (bw_scene_item *item = layout_item()) {
        item->position_edit_controls();
        // A new object comes in as the one selected, with its full panel.
        if (animation == ea_appear)
            item->set_selected(true, true);
    }
    // Comes after the items are made, as the outline is a child of the layout item. A screen
    // without previewed answers shows none; otherwise the choice kept in the settings is used,
    // with ps_nothing if there is none.
    show_score_space(screen_type == st_no_preview_answers
                         ? ps_nothing
                         : int(settings.get_int(bw_score_space::mark_display_key, ps_nothing)));
    blocked = false;
}

// An animated cleanup takes two passes. The first only starts the vanishing and a timer, and the
// second, through cleanup(), removes the items and deletes the object.
void bw_object::cleanup(bool animated)
{
    blocked = true;
    clear_refusal_notes();
    if (animated) {
        animate(ea_vanish);
        // The items have to stay until this fires, since the animation runs on them. The call
        // without arguments means animated = false, so the passes end there.
        QTimer::singleShot(bw_scene_timing::vanish_cleanup_ms, this,
                           qOverload<>(&bw_object::cleanup));
        return;
    }
    retire();
    // The items are gone by now; the object itself outlives them by destroy_delay_ms.
    QTimer::singleShot(bw_scene_timing::destroy_delay_ms, this,
                       qOverload<>(&bw_object::destroy_all_objects));
}

// Takes away the items and the key timers but does not delete the object. cleanup() schedules that
// separately.
void bw_object::retire()
{
    blocked = true;
    clear_refusal_notes();
    hide();
    // Set a second time because hide() has just cleared it; without this line a retired object
    // would accept edits again.
    blocked = true;
    key_timers_ended = true;
    // The list holds addresses so that the members themselves are nulled, not copies. Each timer
    // is stopped first, as it could otherwise still fire while it waits for deletion.
    for (QPointer<QTimer> *timer : {&key_timer, &display_again_timer})
        if (*timer) {
            (*timer)->stop();
            (*timer)->deleteLater();
            *timer = nullptr;
        }
}

// Gives the timer in the animated pass a target without arguments.
void bw_object::cleanup()
{
    cleanup(false);
}

// Works in two steps: the items' link controls get the new list of objects, then each link in the
// record whose target is not in that list is cleared.
void bw_object::update_object_list(QList<QPointer<bw_object> > objects)
{
    blocked = true;
    if (feedback_item)
        feedback_item->update_object_list(objects);
    else if (bw_scene_item *item = layout_item(); item && item->text_link)
        item->text_link->update_object_list(objects);
    // Has to be lowered before the loop below, whose update_link() calls must reach the record.
    blocked = false;

    // The icons' own clearing is dropped while blocked, so a link whose
    // target has left the screen is cleared here, where it reaches the record.
    struct s_link
    {
        e_link_type type;
        QString name;
        QString key;
    };
    // Collects just the links this object can have: one text link if its item carries one and, for
    // feedback, the control link and the numbered display links. For display links the name is the
    // number, so link 2 has the name "2" and the key "display_link_2".
    QList<s_link> links;
    if (layout_item() && layout_item()->text_link)
        links.append({lt_text, QString(), QStringLiteral("text_link")});
    if (feedback_item) {
        links.append({lt_control, QString(), QStringLiteral("control_link")});
        for (int n = 0; n < bw_graphics_feedback_item::display_links; ++n)
            links.append({lt_display, QString::number(n),
                          QStringLiteral("display_link_") + QString::number(n)});
    }
    for (const s_link &link : std::as_const(links)) {
        const QString target = record.get_string(link.key);
        if (target.isEmpty())
            continue;
        // A target counts as present only if an object in the list has its id and is of a type
        // this link accepts. Null pointers in the list are skipped. If display_link_2 names "17"
        // and no such object is found, link "2" is updated with an empty target.
        bool present = false;
        for (const QPointer<bw_object> &object : objects)
            if (object && object->object_id == target
                && bw_text_link::accepts(link.type, object->object_type))
                present = true;
        if (!present)
            update_link(QString(), link.type, link.name);
    }
}

namespace {
// Used for every animation except ea_fade_in, which has its own duration.
constexpr int appear_ms = 800;
// Degrees, so an appearing object starts half a turn away from its final position.
constexpr double turned = 180.0;
constexpr double enlarged = 5.0;
// A deleted object fades where it stood, shrinking inside its own box: it
// never turns nor grows over the objects and panels around it.
constexpr double shrunk = 0.5;
// reset() takes a feedback item with a z value above this as the selected one.
constexpr int feedback_selected_z = 50;

// The objects that a feedback object's display links name, in link order.
QStringList display_links(const bw_string &record)
{
    // Empty links are left out, so a place in the result is not a link number: with only links 0
    // and 2 set, the list has two ids.
    QStringList ids;
    for (int n = 0; n < bw_graphics_feedback_item::display_links; ++n) {
        const QString id = record.get_string(QStringLiteral("display_link_") + QString::number(n));
        if (!id.isEmpty())
            ids << id;
    }
    return ids;
}
}  // namespace

// Fills the animation group with one animation per property and item, all running in parallel.
// Nothing happens for ea_none.
void bw_object::animate(e_edit_animation_type type)
{
    if (type == ea_none)
        return;
    restart_animation_group();
    // These kinds animate their layout item alone, so one animation per property is enough.
    const bool single = feedback_item || preview_hotspot_item || preview_drag_item;
    const int count = single ? 1 : 2;
    const bool in = type == ea_appear || type == ea_fade_in;
    // The two ends of one property's run: its value on a shown object and its value on one that is
    // gone. Coming in runs from gone to shown, every other type from shown to gone.
    struct s_property
    {
        const char *name;
        double shown;
        double gone;
    };
    QList<s_property> properties = {{"opacity", 1.0, 0.0}};
    // Appearing runs opacity 0 to 1, rotation 180 to 0 and scale 5 to 1. Vanishing runs opacity 1
    // to 0 and scale 1 to 0.5. Other types change the opacity only.
    if (type == ea_appear)
        properties << s_property{"rotation", 0.0, turned} << s_property{"scale", 1.0, enlarged};
    else if (type == ea_vanish)
        properties << s_property{"scale", 1.0, shrunk};
    const int duration = type == ea_fade_in ? bw_scene_timing::fade_in_ms : appear_ms;

    // The first kind whose items are there takes the animations; a kind
    // with two items alternates them between its layout and preview item.
    QObject *first = nullptr;
    QObject *second = nullptr;
    // Needs both items: if one is missing the kind is passed over, and with no other kind present
    // nothing is animated.
    const auto pair = [&](QObject *layout, QObject *preview) {
        if (!first && layout && preview) {
            first = layout;
            second = preview;
        }
    };
    // Both targets become the layout item, so the alternation in the loop below has no effect.
    const auto alone = [&](QObject *layout) {
        if (!first && layout)
            first = second = layout;
    };
    pair(edit_text_item, preview_text_item);
    pair(edit_shape_item, preview_shape_item);
    pair(edit_picture_item, preview_picture_item);
    pair(edit_button_item, preview_button_item);
    alone(edit_drag_item);
    pair(edit_true_false_item, preview_true_false_item);
    alone(edit_hotspot_item);
    pair(edit_menu_item, preview_menu_item);
    pair(edit_field_item, preview_field_item);
    alone(feedback_item);
    pair(edit_start_button_item, preview_start_button_item);

    // Counts through all properties without starting again. When a pair vanishes, 0 is the layout
    // item's opacity, 1 the preview item's opacity, 2 the layout item's scale and 3 the preview
    // item's scale, so even numbers belong to the layout item.
    int n = 0;
    for (const s_property &property : std::as_const(properties))
        for (int k = 0; k < count; ++k, ++n) {
            // Having the group as parent also adds the animation to it, and the group then owns
            // it.
            auto *animation = new QPropertyAnimation(animation_group);
            animation->setPropertyName(property.name);
            animation->setStartValue(in ? property.gone : property.shown);
            animation->setEndValue(in ? property.shown : property.gone);
            animation->setDuration(duration);
            animation->setEasingCurve(QEasingCurve::InOutQuad);
            if (first)
                animation->setTargetObject(n % 2 == 0 ? first : second);
        }
    // Without its items (a hidden text, no preview) the object shows at once.
    if (first)
        animation_group->start();
}

// Puts the candidate's answer back to unanswered, in the stored fields and in the preview item.
// The record is only read.
void bw_object::reset(e_screen_tab_type tab)
{
    switch (object_type) {
    case bwob_menu:
    case bwob_field:
    case bwob_drag:
        // For these kinds 0 would be the first answer row, so -1 stands for no answer; the others
        // use 0.
        answer_number = -1;
        answer_text.clear();
        // marking() takes a drag's score straight from drag_mark, so an undropped drag has to
        // start with the mark for no selection.
        drag_mark = int(record.get_int(QStringLiteral("mark_if_not_selected"), 0));
        second_answer_text.clear();
        break;
    case bwob_feedback:
        if (tab == stt_layout && feedback_item && feedback_item->zValue() > feedback_selected_z)
            emit hide_show_fb_obs(false, display_links(record));
        break;
    default:
        // marking() accepts 1, and for true/false also 2, as an answer; 0 is therefore no choice.
        answer_number = 0;
        break;
    }
    hide_tick_and_crosses();
    const int left = int(record.get_int(QStringLiteral("position.left"), 0));
    const int top = int(record.get_int(QStringLiteral("position.top"), 0));
    if (preview_button_item)
        preview_button_item->reset();
    else if (preview_true_false_item)
        preview_true_false_item->reset();
    else if (preview_hotspot_item)
        preview_hotspot_item->set_visual_state(QStringLiteral("normal"));
    else if (preview_menu_item)
        preview_menu_item->reset();
    else if (preview_field_item)
        preview_field_item->reset();
    else if (preview_drag_item) {
        // The layout tab sets the position directly, while other tabs go through drag_move(). Both
        // use the recorded position.
        if (tab == stt_layout)
            preview_drag_item->setPos(left, top);
        else
            drag_move(left, top);
    }
    highlight_object(false, ht_red);
}

// The signal's flag has the opposite sense of the parameter: showing sends false. Objects other
// than feedback ignore the call.
void bw_object::show_hide_display_objects(bool show)
{
    if (object_type != bwob_feedback)
        return;
    emit hide_show_fb_obs(!show, display_links(record));
}

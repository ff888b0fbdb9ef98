/*
 * Runs the life of one screen: it makes the objects from the screen's record, shows and hides them
 * in a layout and a preview scene, adds new ones and retires them all at the end. The constructor
 * only builds; select puts things into the scenes and unblocks them, and cleanup takes them out in
 * delayed stages that finish with the screen deleting itself. Objects report back through the
 * signals joined in wire_object. The methods share the list of guarded object pointers, the
 * results text order, which is trimmed to ids of live objects, and a list of graphic items waiting
 * for deletion.
 */
#include "bw4editor/scene/bw_screen.h"

#include <QGraphicsItem>
#include <QGraphicsSimpleTextItem>
#include <QTimer>

#include <optional>

#include "bw4editor/scene/bw_background.h"
#include "bw4editor/scene/bw_protective_screen.h"
#include "bw4editor/scene/bw_scene_item.h"
#include "bw4editor/scene/bw_score.h"

namespace {
constexpr int cleanup_remove_ms = 30;

// Shapes, menus and fields carry a number per kind that the author sees.
bool numbered(e_bwob kind)
{
    return kind == bwob_menu || kind == bwob_field || kind == bwob_shape;
}
// The rectangle a background is built from: the scene rect grown by one unit,
// ending one unit below the scene rect's bottom edge, which is the screen's.
QRectF background_area(const QRectF &scene_rect)
{
    const qreal strip = -scene_rect.top();
    return scene_rect.adjusted(-1, -1, 1, 1 - strip);
}
}  // namespace

// The saved and the live record start out equal, and the screen stays blocked until select shows
// it. A record with file_type 1 gets its ids and types read but no objects, groups or results text
// order.
bw_screen::bw_screen(QObject *parent, QString record_text, QString settings_text,
                     QString user_text, QGraphicsScene *layout_scene,
                     QGraphicsScene *preview_scene, QString label, bool read_only,
                     bw_picture_store *pictures)
    : QObject(parent),
      saved_record(record_text), live_record(record_text), file_type(0), is_selected(false),
      is_blocked(true), layout_scene(layout_scene), undo_position(0), screen_type(0),
      screen_label(label), settings_record(settings_text), user_record(user_text),
      preview_scene(preview_scene), layout_background(nullptr), preview_background(nullptr),
      overall_score(nullptr), cover(nullptr), grid_size(0), read_only(read_only), pictures(pictures)
{
    screen_bwid = live_record.get_string(QStringLiteral("bwid"));
    file_type = int(live_record.get_int(QStringLiteral("file_type"), 0));
    screen_type = int(live_record.get_int(QStringLiteral("screen_type"), 0));
    if (file_type == 1)
        return;
    make_objects();
}

void bw_screen::make_objects()
{
    // Empty parts are kept here, so an empty groups_list gives a list with one empty string, not
    // an empty list.
    groups = live_record.get_string(QStringLiteral("groups_list")).split(QLatin1Char(';'));
    const bw_string list(live_record.get_string(QStringLiteral("object_list")));
    long long position = 0;
    QHash<int, int> numbers;
    for (int n = 0; n < most_objects; ++n) {
        // Each pass starts with the bare prefix, and what id holds after the call is used as the
        // object's id. An empty part ends the loop, so nothing behind it is read.
        QString id = QString::fromLatin1(object_prefix);
        const QString content = list.get_string_part_tag(position, id);
        if (content.isEmpty())
            break;
        auto *object = new bw_object(this, id, content, settings_record.text, layout_scene,
                                     preview_scene, read_only);
        // Each kind counts from 1 in list order: menu, field, menu become 1, 1 and 2.
        if (numbered(object->object_type))
            object->object_number = ++numbers[object->object_type];
        wire_object(object);
        objects.append(object);
    }
    // Read after the objects are made, because the trimming below compares the ids with the live
    // objects and would otherwise empty the list.
    results_text_order = live_record.get_string(QStringLiteral("results_text_list"))
                             .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    drop_missing_from_results_text_order();
}

bw_screen::~bw_screen() = default;

// Entries of objects turn null when an object is deleted, and this skips them. The result is a
// snapshot, so a caller may change objects while looping over it, but its raw pointers do not
// notice a later deletion.
QList<bw_object *> bw_screen::live_objects() const
{
    QList<bw_object *> list;
    for (const QPointer<bw_object> &object : objects)
        if (object)
            list.append(object);
    return list;
}

// Both make_objects and place_object pass new objects through here; an object that missed this
// step could not report its changes. The objects share the screen's one picture budget through its
// address, so they must not use it after the screen is gone.
void bw_screen::wire_object(bw_object *object)
{
    object->pictures = pictures;
    object->picture_budget = &picture_budget;
    connect(object, &bw_object::add_to_change_queue, this, &bw_screen::object_change);
    connect(object, &bw_object::came_to_rest, this, &bw_screen::object_came_to_rest);
    connect(object, &bw_object::forbid_hide, this, &bw_screen::forbid_hide_slot);
    connect(object, &bw_object::tab_to_next_control, this, &bw_screen::tab_to_next_control_slot);
    connect(object, &bw_object::set_edit_point, this, &bw_screen::object_edit_point);
    connect(object, &bw_object::is_focussed, this, &bw_screen::object_focus_call);
    connect(object, &bw_object::ask_for_text_paste, this, &bw_screen::ask_for_pasteboard_action);
    connect(object, &bw_object::ask_for_shape_objects, this, &bw_screen::broadcast_shape_objects);
    connect(object, &bw_object::results_text_order_change, this,
            &bw_screen::update_results_text);
    connect(object, &bw_object::select_button_toggled, this,
            &bw_screen::select_button_play_toggled);
    connect(object, &bw_object::drag_is_moved, this, &bw_screen::drag_moved);
    connect(object, &bw_object::object_move, this, &bw_screen::object_group_move);
    connect(object, &bw_object::broadcast_value, this, &bw_screen::object_common_value);
    connect(object, &bw_object::mouse_press, this, &bw_screen::highlight_object_slot);
    connect(object, &bw_object::key_move, this, &bw_screen::key_move);
    connect(object, &bw_object::set_last_import_directory, this,
            &bw_screen::set_last_import_directory);
    connect(object, &bw_object::object_info_update_needed, this,
            &bw_screen::update_object_area_info);
    connect(object, &bw_object::context_menu_call, this, &bw_screen::context_menu_slot);
    connect(object, &bw_object::hide_show_fb_obs, this, &bw_screen::hide_show_feedback_objects);
    connect(object, &bw_object::hide_overall_score, this, &bw_screen::hide_onscreen_score);
    connect(object, &bw_object::remove_graphic_item, this, &bw_screen::add_items_to_remove_list);
}

// Shows or hides the whole screen. Hiding a screen that isn't selected does nothing, while showing
// runs in full each time and keeps the objects blocked until they are displayed and have received
// their lists.
void bw_screen::select(bool show)
{
    if (!show) {
        if (!is_selected)
            return;
        end_step();
        is_blocked = true;
        for (bw_object *object : live_objects()) {
            object->set_blocked_state(true);
            object->hide();
        }
        if (layout_background)
            layout_background->remove_from_scene();
        if (preview_background)
            preview_background->remove_from_scene();
        remove_cover();
        // removeItem hands the item back to the caller without deleting it, so the pointer stays
        // valid for cleanup to retire.
        if (overall_score && overall_score->scene())
            overall_score->scene()->removeItem(overall_score);
        is_selected = false;
        return;
    }
    is_blocked = true;
    for (bw_object *object : live_objects())
        object->set_blocked_state(true);
    is_selected = true;
    // Without a layout scene the screen counts as selected, yet nothing is displayed and it stays
    // blocked.
    if (!layout_scene)
        return;
    const QRectF area = background_area(layout_scene->sceneRect());
    if (!layout_background) {
        layout_background = new bw_background(this, area, true);
        layout_background->add_to_scene(layout_scene);
        layout_background->update_style(style_folder, style_settings);
        // The label itself has not changed; the call writes it onto the background just made.
        update_screen_id(screen_label);
    } else {
        layout_background->add_to_scene(layout_scene);
    }
    place_preview_background();
    const bool hide_controls =
        settings_record.get_int(QStringLiteral("hide_object_controls"), 0) == 1;
    for (bw_object *object : live_objects()) {
        object->display(ea_fade_in, e_screen_type(screen_type));
        object->hide_object_controls(hide_controls);
    }
    update_object_area_info();
    broadcast_results_text_list();
    hide_all_feedback_areas();
    is_blocked = read_only;
    for (bw_object *object : live_objects())
        object->set_blocked_state(read_only);
    broadcast_shape_objects();
    // Comes after is_selected is set, since a replacement object is displayed at once only on a
    // selected screen.
    repair_duplicate_ids();
}

// Gives new ids to objects that share one. Ids a, b, a put a on the duplicates list once, and
// three copies put it there twice. Each pass takes the first object that still has the id and
// makes it again from its saved record under a new id, so the last copy keeps the old one.
void bw_screen::repair_duplicate_ids()
{
    QStringList seen;
    QStringList duplicates;
    for (bw_object *object : live_objects()) {
        if (!seen.contains(object->object_id)) {
            seen.append(object->object_id);
            continue;
        }
        duplicates.append(object->object_id);
        settings_record.log_event(
            ls_warning, QStringLiteral("duplicate id edit object found: ") + object->object_id,
            le_editor);
    }
    for (const QString &id : std::as_const(duplicates)) {
        select_items({});
        bw_string saved;
        for (bw_object *object : live_objects())
            if (object->object_id == id) {
                // The selection was just cleared, so this is the one object marked when
                // delete_object runs.
                object->selected = true;
                saved = object->saved_record;
                break;
            }
        // An object made since the last save keeps its id: nothing of it is stored yet.
        if (saved.is_empty())
            continue;
        delete_object();
        create_object(saved.text, saved.generate_unique_id(QString::fromLatin1(object_prefix)),
                      true);
    }
    if (duplicates.isEmpty())
        return;
    select_items({});
    emit msg_display(settings_record.get_string(QStringLiteral("duplicate_content_edit_id_error")));
}

// Ends the screen in stages: objects are retired now and destroyed after a delay, queued graphic
// items are deleted, and finally the screen itself goes. The timers have the screen as context and
// die with it, so its own deletion must come after the others.
void bw_screen::cleanup()
{
    is_blocked = true;
    // As each object's own cleanup does, with one timer for them all: an exam
    // opened again retires thousands.
    QList<QPointer<bw_object>> retired;
    for (bw_object *object : live_objects()) {
        object->retire();
        retired.append(object);
    }
    // From here live_objects returns nothing; the delayed call works from its own guarded list.
    objects.clear();
    if (!retired.isEmpty())
        QTimer::singleShot(bw_scene_timing::destroy_delay_ms, this, [retired] {
            for (const QPointer<bw_object> &object : retired)
                if (object)
                    object->destroy_all_objects(true);
        });
    undo_list.clear();
    undo_position = 0;
    // Looping over the addresses of the two members lets the body set the members themselves to
    // null.
    for (bw_background **background : {&layout_background, &preview_background})
        if (*background) {
            items_to_remove.append((*background)->clean_up());
            *background = nullptr;
        }
    const auto retire = [this](QGraphicsItem *item) {
        if (!item)
            return;
        if (item->scene())
            item->scene()->removeItem(item);
        items_to_remove.append(item);
    };
    retire(cover);
    retire(overall_score);
    // The lambda got copies of these pointers, so the members have to be cleared by hand; the
    // items now belong to the removal list.
    cover = nullptr;
    overall_score = nullptr;
    QTimer::singleShot(cleanup_remove_ms, this, &bw_screen::remove_graphic_items);
    QTimer::singleShot(bw_scene_timing::remove_list_ms, this, &QObject::deleteLater);
}

void bw_screen::update_screen_id(QString label)
{
    screen_label = label;
    for (bw_background *background : {layout_background, preview_background})
        if (background)
            background->set_label_text(label);
}

// Returns true if an id was already in the set, and adds the new ones. It doesn't stop at the
// first match, so one set can be passed from screen to screen: with a in the set and objects a and
// b, the result is true and the set holds a and b.
bool bw_screen::check_object_ids(QSet<QString> &ids)
{
    bool found = false;
    for (bw_object *object : live_objects()) {
        if (ids.contains(object->object_id))
            found = true;
        else
            ids.insert(object->object_id);
    }
    return found;
}

void bw_screen::broadcast_results_text_list()
{
    for (bw_object *object : live_objects())
        object->update_results_text_setting(results_text_order);
}

void bw_screen::update_object_area_info()
{
    for (bw_object *object : live_objects())
        object->update_object_list(objects);
}

// Drags are handed raw shape pointers, so this has to run again whenever objects are made.
void bw_screen::broadcast_shape_objects()
{
    QList<bw_object *> shapes;
    for (bw_object *object : live_objects())
        if (object->object_type == bwob_shape)
            shapes.append(object);
    for (bw_object *object : live_objects())
        if (object->object_type == bwob_drag)
            object->here_is_the_shape_object_list(shapes);
}

// Makes the background on first use, sized from the layout scene and not from the preview scene.
// Later calls put it back only if it is in no scene.
void bw_screen::place_preview_background()
{
    if (!layout_scene || !preview_scene)
        return;
    if (!preview_background) {
        const QRectF area = background_area(layout_scene->sceneRect());
        preview_background = new bw_background(this, area, false);
        preview_background->add_to_scene(preview_scene);
        preview_background->update_style(style_folder, style_settings);
        update_screen_id(screen_label);
    } else if (!preview_background->scene()) {
        preview_background->add_to_scene(preview_scene);
    }
}

// Does nothing while the screen is selected. Once freed, the background is made again by the next
// place_preview_background.
void bw_screen::free_preview_background()
{
    if (!preview_background || is_selected)
        return;
    items_to_remove.append(preview_background->clean_up());
    preview_background = nullptr;
    QTimer::singleShot(cleanup_remove_ms, this, &bw_screen::remove_graphic_items);
}

// The list takes over the item, which must be queued only once. A flush empties the whole list, so
// a timer started earlier can delete this item before its own delay is over.
void bw_screen::add_items_to_remove_list(QGraphicsItem *item)
{
    items_to_remove.append(item);
    QTimer::singleShot(bw_scene_timing::remove_list_ms, this, &bw_screen::remove_graphic_items);
}

void bw_screen::remove_graphic_items()
{
    // The list is copied and cleared first, so an item queued while these are being deleted waits
    // for a later flush.
    const QList<QGraphicsItem *> items = items_to_remove;
    items_to_remove.clear();
    qDeleteAll(items);
}

void bw_screen::forbid_hide_slot(QString obid)
{
    for (bw_object *object : live_objects())
        if (object->object_id == obid) {
            object->hide_changed(0);
            bw_scene_item *item = object->layout_item();
            if (item && item->kind() == bwob_text)
                item->set_hidden(0);
            return;
        }
}

void bw_screen::highlight_object_slot(QString obid, e_highlight_type highlight_type)
{
    for (bw_object *object : live_objects())
        if (object->object_id == obid) {
            object->highlight_object(true, highlight_type);
            break;
        }
    QTimer::singleShot(bw_scene_timing::highlight_clear_ms, this,
                       &bw_screen::remove_all_highlights);
}

// Clears highlights of either colour on every live object, whichever call set them.
void bw_screen::remove_all_highlights()
{
    for (bw_object *object : live_objects())
        object->highlight_object(false, ht_red);
}

void bw_screen::highlight_all_objects(bool display)
{
    for (bw_object *object : live_objects())
        object->highlight_object(display, ht_blue);
}

// Wraps each object's current record, unsaved changes included, in a tag named after its id. This
// is the object_list form that make_objects reads back, and the undo queue gets it as the value
// before and after.
QString bw_screen::object_list_text() const
{
    QString text;
    for (bw_object *object : live_objects())
        text += QLatin1String("\n<") + object->object_id + QLatin1Char('>') + object->record.text
                + QLatin1String("</") + object->object_id + QLatin1String(">\n");
    return text;
}

// edit marks a change made by the author: it is refused on a read-only screen and queued with its
// earlier values for undo. Without edit the object is made all the same, but no earlier values are
// passed on.
QPointer<bw_object> bw_screen::create_object(QString record_text, QString object_id, bool edit)
{
    if (!layout_scene || (edit && read_only))
        return nullptr;
    // A creation of the author's is a step of its own.
    std::optional<s_one_step> step;
    if (edit)
        step.emplace(this);
    select_items({});
    // The values before this change, so that one undo takes back this
    // creation only.
    const QString list_before = object_list_text();
    const QString order_before = results_text_order.join(QLatin1Char(';'));
    QPointer<bw_object> object = place_object(record_text, object_id);
    queue_made_objects(edit, list_before, order_before);
    return object;
}

// The wanted number is kept if it is above 0 and free within the kind, otherwise the highest plus
// one is used. With shapes 1, 2 and 4, asking for 3 gives 3, while asking for 2 or 0 gives 5. The
// new object joins the list after this search, so it does not count itself.
bw_object *bw_screen::place_object(const QString &record_text, const QString &object_id, int number)
{
    auto *object = new bw_object(this, object_id, record_text, settings_record.text,
                                 layout_scene, preview_scene, read_only);
    if (numbered(object->object_type)) {
        int highest = 0;
        bool taken = false;
        for (bw_object *other : live_objects())
            if (other->object_type == object->object_type) {
                highest = qMax(highest, other->object_number);
                taken = taken || other->object_number == number;
            }
        object->object_number = number > 0 && !taken ? number : highest + 1;
    }
    wire_object(object);
    objects.append(object);
    object->update_style(style_folder, style_settings);
    if (is_selected)
        object->display(ea_appear, e_screen_type(screen_type));
    object->set_show_text_links(int(settings_record.get_int(QStringLiteral("show_text_links"), 0)));
    object->set_grid(grid_size);
    // Relies on the enum order: the kinds from bwob_button to bwob_drag must stay together, or
    // other kinds would enter the results text order.
    if (object->object_type >= bwob_button && object->object_type <= bwob_drag)
        results_text_order.append(object_id);
    return object;
}

// Call it after the objects are placed, with the texts taken before. The live record is updated in
// both modes, the order is trimmed before it is queued, and the objects are told last, when the
// lists are final.
void bw_screen::queue_made_objects(bool edit, const QString &list_before, const QString &order_before)
{
    const QString list = object_list_text();
    const QString list_tag = QStringLiteral("object_list");
    if (edit)
        emit add_change_to_queue(screen_bwid, list_tag, list, list_tag, list_before);
    live_record.set(list_tag, list);
    drop_missing_from_results_text_order();
    const QString order_tag = QStringLiteral("results_text_list");
    // Following a change of the record (undo and redo among them) is no step
    // of its own: a step here would cut off the redo tail.
    emit add_change_to_queue(screen_bwid, order_tag, results_text_order.join(QLatin1Char(';')),
                             edit ? order_tag : QString(), edit ? order_before : QString());
    broadcast_results_text_list();
    update_object_area_info();
    broadcast_shape_objects();
}

void bw_screen::drop_missing_from_results_text_order()
{
    QStringList ids;
    for (bw_object *object : live_objects())
        ids.append(object->object_id);
    // Runs backwards so that a removal doesn't shift entries still to be checked.
    for (int n = int(results_text_order.size()) - 1; n >= 0; --n)
        if (!ids.contains(results_text_order.at(n)))
            results_text_order.removeAt(n);
}

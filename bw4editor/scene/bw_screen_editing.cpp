/*
 * Deletes the selected objects of a screen and queues the matching changes to the results text
 * order and the object list. Both lists are written down before anything goes, so each queued
 * change carries its old and new text. Objects are cleaned up in a first pass and their entries
 * removed in a second, which keeps the places found in the first pass valid.
 */
#include "bw4editor/scene/bw_screen.h"

void bw_screen::object_leaves(bw_object *object)
{
    if (!object->refused_texts.isEmpty()) {
        // Stored before the signal goes out, so a receiver can already find the texts under the
        // object's id.
        refused_set_aside.insert(object->object_id, object->refused_texts);
        emit refused_texts_left(object->object_id);
    }
    object->cleanup(true);
}

void bw_screen::delete_object()
{
    if (read_only)
        return;
    // Nothing selected, nothing goes: no step that an undo would take back
    // without a change.
    bool any = false;
    for (bw_object *object : live_objects())
        any = any || object->selected;
    if (!any)
        return;
    const s_one_step step(this);
    const QString list_before = object_list_text();
    const QString order_before = results_text_order.join(QLatin1Char(';'));
    QList<int> gone;
    for (int n = 0; n < objects.size(); ++n) {
        bw_object *object = objects.at(n);
        if (!object || !object->selected)
            continue;
        // The id is read before object_leaves cleans the object up.
        results_text_order.removeAll(object->object_id);
        object_leaves(object);
        gone.append(n);
    }
    broadcast_results_text_list();
    const QString order_tag = QStringLiteral("results_text_list");
    emit add_change_to_queue(screen_bwid, order_tag, results_text_order.join(QLatin1Char(';')),
                             order_tag, order_before);
    // QList moves its entries on removal: the last first keeps the places right.
    for (int n = int(gone.size()) - 1; n >= 0; --n)
        objects.removeAt(gone.at(n));
    update_object_area_info();
    const QString list_tag = QStringLiteral("object_list");
    emit add_change_to_queue(screen_bwid, list_tag, object_list_text(), list_tag, list_before);
    broadcast_shape_objects();
}

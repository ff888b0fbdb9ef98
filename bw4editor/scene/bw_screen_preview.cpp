/*
 * Works out and shows the best answers of a screen in its preview, keeps the given answers within
 * max_selections, and builds the images of pictures and drags. cheat_call ranks buttons and
 * hotspots by gain alone, but leaves drags to find_optimal_drag_pattern, which tries several
 * orders because two drags may want the same target. It then lays a cover over the scene, which
 * the next cheat_call or reset_call takes away. Buttons and drags each have their own list of
 * answers, oldest first.
 */
#include "bw4editor/scene/bw_background.h"
#include "bw4editor/scene/bw_protective_screen.h"
#include "bw4editor/scene/bw_score.h"
#include "bw4editor/scene/bw_screen.h"

namespace {
constexpr int unlimited_placements = 10000;
constexpr int most_trials = 4;

// One placement pass over the drags in their order: the best pass puts a drag
// on the free target that earns strictly most above lying on none, the worst
// on the one that earns strictly least below it.
int place_drags(QList<s_ob_mark> &records, int limit, bool best)
{
    QStringList taken;
    int placed = 0;
    int total = 0;
    for (s_ob_mark &record : records) {
        record.chosen_target.clear();
        if (best) {
            record.chosen_position.clear();
            record.chosen = false;
        }
        // Lying on no target is the choice to beat. With 0 for that and targets worth 3 and -1,
        // the best pass takes the 3 and the worst the -1. A drag beyond the limit still adds this
        // mark to the total.
        int value = record.unselected_mark;
        if (placed < limit)
            for (int t = 0; t < record.target_ids.size(); ++t) {
                const int mark = record.target_marks.at(t);
                const bool better = best ? mark > value : mark < value;
                if (better && !taken.contains(record.target_ids.at(t))) {
                    value = mark;
                    record.chosen_target = record.target_ids.at(t);
                    if (best)
                        record.chosen_position = QString::number(t);
                }
            }
        if (!record.chosen_target.isEmpty()) {
            taken.append(record.chosen_target);
            ++placed;
            if (best)
                record.chosen = true;
        }
        total += value;
    }
    return total;
}
}  // namespace

// Keeps the list falling by gain. The comparison is strict, so a record goes behind those of equal
// gain: a 3 put into 5, 3, 1 lands third.
void bw_screen::insert_by_gain(QList<s_ob_mark> &list, const s_ob_mark &record)
{
    for (int n = 0; n < list.size(); ++n)
        if (list.at(n).gain < record.gain) {
            list.insert(n, record);
            return;
        }
    list.append(record);
}

// The caller seeds best and worst, and a trial's total replaces them only when it is strictly
// higher or lower. The result stays empty if no trial beats the incoming best, as when there are
// no drags.
QList<s_ob_mark> bw_screen::find_optimal_drag_pattern(int &best, int &worst, int limit)
{
    const int placements = limit > 0 ? limit : unlimited_placements;
    QList<s_ob_mark> records;
    for (bw_object *object : live_objects()) {
        if (object->object_type != bwob_drag)
            continue;
        s_ob_mark record;
        record.object = object;
        record.unselected_mark = int(object->record.get_int(QStringLiteral("mark_if_not_selected"), 0));
        record.best_mark = no_target_mark;
        const QStringList entries =
            object->record.get_string(QStringLiteral("marks_array")).split(QStringLiteral("<b6w>"));
        for (const QString &text : entries) {
            const bw_string entry(text);
            if (entry.get_int(QStringLiteral("tg"), 0) != 2)
                continue;
            const int mark = int(entry.get_int(QStringLiteral("mk"), 0));
            // Both lists grow together, so one index fits both. It counts accepted entries, not
            // places in marks_array, and chosen_position is this index.
            record.target_ids.append(entry.get_string(QStringLiteral("sid")));
            record.target_marks.append(mark);
            record.best_mark = std::max(record.best_mark, mark);
        }
        record.gain = record.best_mark - record.unselected_mark;
        insert_by_gain(records, record);
    }
    QList<s_ob_mark> result;
    const int trials = std::min<int>(int(records.size()), most_trials);
    for (int trial = 0; trial < trials; ++trial) {
        // Lets each of the leading drags go first once: A B C D E becomes B C D A E, and the last
        // trial is back in gain order. Say A earns 5 on T1 or 4 on T2, B earns 5 on T1 or 0 on T2,
        // and both 0 when unplaced. A first totals 5, B first totals 9.
        records.insert(trials - 1, records.takeFirst());
        const int worst_total = place_drags(records, placements, false);
        if (worst_total < worst)
            worst = worst_total;
        // Runs after the worst pass because both write chosen_target, and the copy below must hold
        // the best choices.
        const int best_total = place_drags(records, placements, true);
        if (best_total > best) {
            best = best_total;
            result = records;
        }
    }
    return result;
}

// Removing before appending makes an object that is answered again the newest, not a second entry.
// With max_selections 2 and A, B listed, answering C resets A. A maximum of 0 or less sets no
// limit.
void bw_screen::keep_newest_answers(QList<QPointer<bw_object> > &answers, bw_object *object,
                                    bool answered)
{
    answers.removeAll(object);
    if (answered)
        answers.append(object);
    const long long most = live_record.get_int(QStringLiteral("max_selections"), 0);
    while (most > 0 && answers.size() > most) {
        // Taken out before the reset, so the count falls even when the object is already gone.
        QPointer<bw_object> oldest = answers.takeFirst();
        if (oldest)
            oldest->reset(stt_taken_back);
    }
}

void bw_screen::drag_moved(bw_object *button, bool selected)
{
    keep_newest_answers(answered_drags, button, selected);
    QString taken;
    const QList<bw_object *> list = live_objects();
    // Gathered after surplus drags were reset. Every drag then gets the same text, its own answer
    // included.
    for (bw_object *object : list)
        if (object->object_type == bwob_drag && !object->answer_text.isEmpty())
            taken += object->answer_text + QLatin1Char(' ');
    for (bw_object *object : list)
        if (object->object_type == bwob_drag)
            object->second_answer_text = taken;
}

void bw_screen::select_button_play_toggled(bw_object *button, bool selected)
{
    keep_newest_answers(selected_buttons, button, selected);
}

void bw_screen::remove_cover()
{
    // Clearing the pointer at the end makes a second call do nothing. The item leaves the scene
    // before it goes on the remove list.
    if (!cover)
        return;
    if (cover->scene())
        cover->scene()->removeItem(cover);
    add_items_to_remove_list(cover);
    cover = nullptr;
}

void bw_screen::cheat_call(int state)
{
    const bool cheat = state == 2;
    const QList<bw_object *> list = live_objects();
    for (bw_object *object : list) {
        object->hide_tick_and_crosses();
        const e_bwob type = object->object_type;
        // On a cheat these kinds wait for the ranking below, since their answers compete for
        // max_selections; in other states each shows its own answer.
        const bool apart = type == bwob_button || type == bwob_hotspot || type == bwob_drag;
        if (!apart || !cheat)
            object->show_answer(state);
    }
    if (!cheat) {
        remove_cover();
        return;
    }
    QList<s_ob_mark> buttons;
    for (bw_object *object : list) {
        if (object->object_type != bwob_button && object->object_type != bwob_hotspot)
            continue;
        s_ob_mark record;
        record.object = object;
        record.unselected_mark = int(object->record.get_int(QStringLiteral("mark_if_not_selected"), 0));
        record.best_mark = int(object->record.get_int(QStringLiteral("mark_if_selected"), 0));
        record.gain = record.best_mark - record.unselected_mark;
        record.chosen = record.gain > 0;
        insert_by_gain(buttons, record);
    }
    const int limit = int(live_record.get_int(QStringLiteral("max_selections"), 0));
    for (int n = 0; n < buttons.size(); ++n) {
        s_ob_mark &record = buttons[n];
        // The list falls by gain, so the cut keeps the most valuable. Gains of 5, 3, 1 and -2 with
        // a limit of 2 leave the first two chosen; without a limit, the first three.
        if (limit > 0 && n >= limit)
            record.chosen = false;
        if (record.object)
            record.object->show_select_answer(record.chosen);
    }
    int best = no_target_mark;
    int worst = -no_target_mark;
    for (const s_ob_mark &record : find_optimal_drag_pattern(best, worst, limit))
        if (record.object)
            record.object->show_drag_answer(record.chosen_target);
    remove_cover();
    if (preview_scene) {
        cover = new bw_protective_screen(preview_scene->sceneRect(), settings_record.text);
        preview_scene->addItem(cover);
    }
}

void bw_screen::reset_call(e_screen_tab_type tab)
{
    hide_all_feedback_areas();
    // Entries left here would still count against max_selections after the reset.
    selected_buttons.clear();
    answered_drags.clear();
    for (bw_object *object : live_objects())
        object->reset(tab);
    remove_cover();
}

void bw_screen::hide_onscreen_score()
{
    if (overall_score)
        overall_score->hide();
}

// Joins the images of all objects of one kind, or gives an empty string when either scene is
// missing. Objects of every kind are blocked before the first one is displayed.
QString bw_screen::build_images(e_bwob kind)
{
    if (!layout_scene || !preview_scene)
        return {};
    const QList<bw_object *> list = live_objects();
    for (bw_object *object : list)
        object->set_blocked_state(true);
    place_preview_background();
    QString result;
    for (bw_object *object : list) {
        if (object->object_type != kind)
            continue;
        object->display(ea_none, e_screen_type(screen_type));
        result += kind == bwob_picture ? object->get_picture_image() : object->get_drag_image();
    }
    // Showing an object may free it again; the build's objects stay blocked.
    for (bw_object *object : list)
        object->set_blocked_state(true);
    return result;
}

QString bw_screen::get_resized_images()
{
    return build_images(bwob_picture);
}

QString bw_screen::get_drag_images()
{
    return build_images(bwob_drag);
}

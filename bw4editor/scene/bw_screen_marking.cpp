/*
 * Marks the answers of a screen, builds the results text or the publish warnings from them, and
 * keeps the order in which objects appear there. Marking puts the objects in order, scores each
 * answer, and adds up the score while gathering the marks from which the screen's maximum and
 * minimum are worked out. Feedback rules and score limits use those sums, so they come after.
 * Marks are whole numbers in hundredths throughout and get their decimal place when written out.
 * The order itself is changed by a separate method, which queues the old and new lists.
 */
#include <QGraphicsScene>

#include <algorithm>
#include <climits>

#include "bw4editor/scene/bw_score.h"
#include "bw4editor/scene/bw_screen.h"
#include "core/calc/bw_marking.h"
#include "core/text/bw_answer_array.h"
#include "core/text/bw_bwml.h"

namespace {
constexpr int most_display_links = 5;

// The paragraphs of an object's text as plain text, made safe for the HTML
// of the results text: authors type these.
QStringList text_blocks(const bw_object *object)
{
    QStringList blocks = bw_bwml::plain_blocks(object->record.get_string(QStringLiteral("bwml"))).split(QLatin1Char('\n'));
    // The last piece is dropped whatever it holds, so the text must end in a newline: "A\nB\n"
    // splits into A, B and an empty piece, and A and B remain.
    blocks.removeLast();
    for (QString &block : blocks)
        block = block.toHtmlEscaped();
    return blocks;
}

// The key under "results_object_names" of an answer kind's name.
QString kind_name_key(e_bwob type)
{
    switch (type) {
    case bwob_button:
        return QStringLiteral("results_object_names.button");
    case bwob_hotspot:
        return QStringLiteral("results_object_names.hotspot");
    case bwob_true_false:
        return QStringLiteral("results_object_names.true_false");
    case bwob_menu:
        return QStringLiteral("results_object_names.menu");
    case bwob_field:
        return QStringLiteral("results_object_names.field");
    case bwob_shape:
        return QStringLiteral("results_object_names.shape");
    case bwob_picture:
        return QStringLiteral("results_object_names.picture");
    case bwob_feedback:
        return QStringLiteral("results_object_names.feedback");
    case bwob_start_button:
        return QStringLiteral("results_object_names.start_button");
    // A kind without a case of its own gets the name for drag objects.
    default:
        return QStringLiteral("results_object_names.drag");
    }
}

// An object's text as it stands in an answer's paragraph.
QString run_in_text(const bw_object *object)
{
    QString text;
    for (const QString &block : text_blocks(object))
        text += QLatin1Char(' ') + block;
    return text + QStringLiteral("<br/>");
}

// The answers and marks of a menu or field as the candidate is offered them.
s_answer_choices choices_of(const bw_object *object)
{
    return bw_answer_array::choices(object->record.get_string(QStringLiteral("marks_array")));
}

// A mark missing from the record counts as 0.
int mark_of(const bw_object *object, const char *key)
{
    return int(object->record.get_int(QLatin1String(key), 0));
}

// One marked answer object: its id and its own highest, lowest and score.
struct s_triple
{
    QString id;
    s_element_mark mark;
};
}  // namespace

// Takes the text groups out of the settings once, so that a caller marking several screens can
// hand the same result to each mark_call.
bw_screen::s_result_texts bw_screen::result_texts(const bw_string &settings)
{
    s_result_texts groups;
    for (const char *group : {"ob_results_text", "results_object_names", "publish", "ob_graphic_field"})
        groups.insert(QLatin1String(group), bw_string(settings.get_string(QLatin1String(group))));
    return groups;
}

// Without publish_check the objects mark themselves, problems are highlighted, feedback areas are
// shown, and the results text is returned if there is a preview scene. With publish_check those
// object changes are left out, the maximum, minimum and published selections go into live_record,
// and the return value is the list of warnings, empty when there are none. Both kinds of call hide
// the feedback areas first and bring the overall score in the preview up to date.
QString bw_screen::mark_call(bool show_ticks, e_show_ps show_ps, bool show_overall_score,
                             bool show_feedback_rules, bool publish_check, int screen_number,
                             const s_result_texts *texts)
{
    // The interface texts are a long record, read from its start at every
    // look: the two groups this call reads are taken out once (or given), and
    // a text either lacks is asked of the whole record as before.
    const s_result_texts own = texts ? s_result_texts() : result_texts(settings_record);
    // A reference to one of two maps: own has to live as long as groups, because the lambdas below
    // hand out pointers into it.
    const s_result_texts &groups = texts ? *texts : own;
    // The group a key names before its dot, and the key within it.
    auto group_of = [&groups](const QString &key, QString &inner) -> const bw_string * {
        // "publish.screen_label" gives the group publish and the inner key screen_label. A key
        // without a dot, such as "by_max_score_setting", has no group and is looked up in the
        // whole record.
        const qsizetype dot = key.indexOf(QLatin1Char('.'));
        const auto found = dot > 0 ? groups.constFind(key.first(dot)) : groups.constEnd();
        if (found == groups.constEnd())
            return nullptr;
        inner = key.mid(dot + 1);
        return &*found;
    };
    auto T = [this, &group_of](const QString &key) {
        QString inner;
        const bw_string *group = group_of(key, inner);
        const QString text = group ? group->get_string(inner) : QString();
        return text.isEmpty() ? settings_record.get_string(key) : text;
    };
    // The same for a text with a form for one and one for many.
    auto count_text = [this, &group_of](const QString &key, long long count) {
        QString inner;
        const bw_string *group = group_of(key, inner);
        const QString text = group ? group->get_count_string(inner, count) : QString();
        return text.isEmpty() ? settings_record.get_count_string(key, count) : text;
    };
    auto dp = [this](long long hundredths) { return live_record.insert_decimal_place(hundredths); };
    hide_all_feedback_areas();
    const QList<bw_object *> list = live_objects();
    auto find = [&list](const QString &id) -> bw_object * {
        for (bw_object *object : list)
            if (object->object_id == id)
                return object;
        return nullptr;
    };
    auto highlight = [publish_check](bw_object *object) {
        if (!publish_check)
            object->highlight_object(true, ht_red);
    };
    // Indexed by the pw_ value itself, hence one slot more than pw_7.
    QList<bool> warnings(pw_7 + 1, false);
    // The answer's kind and number tell the author which object a line is
    // about: the number the layout shows, else its place among its kind.
    auto object_name = [&list, &T](const bw_object *ob) {
        int number = ob->object_number;
        if (number < 1) {
            number = 1;
            for (bw_object *other : list) {
                // Counting stops at the object itself: the second button in the list without a
                // number of its own becomes 2. The count follows the object list, not the results
                // text order.
                if (other == ob)
                    break;
                if (other->object_type == ob->object_type)
                    ++number;
            }
        }
        return (T(kind_name_key(ob->object_type)) + QLatin1Char(' ') + QString::number(number)).trimmed();
    };
    QStringList unlinked_answers;
    QString first_object;

    // Listed objects come first, in the order of the list, and ids without a live object drop out.
    // Answers the list lacks are added at the end, so they are still marked and counted, and they
    // raise a warning.
    QList<bw_object *> order;
    for (const QString &id : std::as_const(results_text_order))
        if (bw_object *object = find(id))
            order.append(object);
    for (bw_object *object : list)
        if (!results_text_order.contains(object->object_id) && is_answer_kind(object->object_type)) {
            order.append(object);
            warnings[pw_7] = true;
        }

    QString text = QStringLiteral("<a name=\"top\"/><h2>") + T(QStringLiteral("ob_results_text.results_title"))
                   + QStringLiteral("</h2>\n");
    QList<s_triple> triples;
    QList<QList<int> > mark_lists;
    QList<s_ob_mark> candidates;
    QList<bw_object *> linked;
    int total = 0;
    int count = 0;
    const QString not_selected = T(QStringLiteral("ob_results_text.not_selected"));
    for (int n = 0; n < order.size(); ++n) {
        bw_object *ob = order.at(n);
        const e_bwob type = ob->object_type;
        // The first object should be a text, which becomes the heading of the screen. If it is
        // something else, its name is kept for the warning; an empty order raises none.
        if (n == 0 && type != bwob_text) {
            warnings[pw_5] = true;
            first_object = object_name(ob);
            text += QStringLiteral("<h3 class=\"red\">")
                    + T(QStringLiteral("ob_results_text.screen_title_missing")) + QStringLiteral("</h3>\n");
        }
        if (type == bwob_text) {
            for (const QString &block : text_blocks(ob))
                text += n == 0 ? QStringLiteral("<h3>") + block + QStringLiteral("</h3>\n")
                               : QStringLiteral("<p>") + block + QStringLiteral("</p>\n");
            continue;
        }
        if (!is_answer_kind(type))
            continue;
        // A skipped answer is neither marked nor counted, so it adds nothing to the score, the
        // maximum or the minimum.
        if (screen_type == st_no_preview_answers && type != bwob_menu && type != bwob_field) {
            warnings[pw_4] = true;
            continue;
        }
        if (!publish_check)
            ob->mark(show_ticks, show_ps);
        const int ns = mark_of(ob, "mark_if_not_selected");
        // From here on state says what the candidate did: 1 for a selected button or hotspot, 1 or
        // 2 for true or false, a choice counted from 0 for a menu, and a row or a negative code
        // for a field.
        const int state = ob->answer_number;
        s_element_mark m;
        QString answer;
        bool chosen = false;
        switch (type) {
        case bwob_button:
        case bwob_hotspot: {
            const int s = mark_of(ob, "mark_if_selected");
            chosen = state == 1;
            m = bw_marking::score_select({s, ns}, chosen);
            answer = T(chosen ? QStringLiteral("ob_results_text.selected") : QStringLiteral("ob_results_text.not_selected"));
            // Buttons and hotspots don't go into mark_lists, because a limit on selections can
            // stop some of them from being chosen. Their share of the maximum and minimum is
            // worked out later from the gain: 200 when selected and -100 when not is a gain of
            // 300.
            s_ob_mark candidate;
            candidate.object = ob;
            candidate.unselected_mark = ns;
            candidate.best_mark = s;
            candidate.gain = s - ns;
            candidates.append(candidate);
            break;
        }
        case bwob_true_false: {
            const QList<int> marks{mark_of(ob, "mark_if_true_selected"),
                                   mark_of(ob, "mark_if_false_selected"), ns};
            m = bw_marking::score_true_false(marks, state);
            mark_lists.append(marks);
            chosen = state == 1 || state == 2;
            answer = state == 1   ? T(QStringLiteral("ob_results_text.true_selected"))
                     : state == 2 ? T(QStringLiteral("ob_results_text.false_selected"))
                                  : not_selected;
            break;
        }
        case bwob_menu: {
            const s_answer_choices choices = choices_of(ob);
            // The mark for no selection stands at index 0 and moves the choices up by one, hence
            // state + 1: -1 takes that mark, 0 the first choice.
            const QList<int> marks = QList<int>{ns} + choices.marks;
            m = bw_marking::score_choice(marks, state + 1);
            mark_lists.append(marks);
            chosen = state >= 0 && state < choices.answers.size();
            answer = chosen ? choices.answers.at(state).toHtmlEscaped() : not_selected;
            break;
        }
        case bwob_field: {
            const s_answer_choices choices = choices_of(ob);
            // Two marks stand before the choices: index 0 for nothing entered and index 1 for no
            // match. A match on the first row of choices.rows is therefore index 2. A row that is
            // not found gives -1 + 2 = 1, the mark for no match.
            const QList<int> marks = QList<int>{ns, mark_of(ob, "mark_if_unmatched")} + choices.marks;
            // A match names the row of the answer; blank rows match nothing.
            const int index = state == -1 ? 0 : state == -2 ? 1 : int(choices.rows.indexOf(state)) + 2;
            m = bw_marking::score_choice(marks, index);
            mark_lists.append(marks);
            const QString typed = bw_marking::candidate_text(ob->answer_text);
            chosen = !typed.isEmpty();
            // What the candidate typed ends up in HTML, so it is escaped like the authors' texts.
            answer = chosen ? typed.toHtmlEscaped() : T(QStringLiteral("ob_graphic_field.nothing_entered"));
            break;
        }
        // Drag objects come here, as the one answer kind without a case. Their answer_text holds
        // the id of the target they lie on, and each entry of marks_array pairs such an id with a
        // mark.
        default: {
            // Starting with the unselected mark keeps the list from being empty, which the search
            // for the highest and lowest below depends on.
            QList<int> marks{ns};
            m.score = ns;
            answer = not_selected;
            const QStringList entries =
                ob->record.get_string(QStringLiteral("marks_array")).split(QStringLiteral("<b6w>"));
            for (const QString &text_entry : entries) {
                const bw_string entry(text_entry);
                const int mark = int(entry.get_int(QStringLiteral("mk"), 0));
                marks.append(entry.get_int(QStringLiteral("tg"), 0) == 2 ? mark : no_target_mark);
                // The test for an empty answer comes first, so that an entry with an empty sid
                // can't count as the target of an object that was never dropped.
                if (ob->answer_text.isEmpty() || entry.get_string(QStringLiteral("sid")) != ob->answer_text)
                    continue;
                m.score = mark;
                chosen = true;
                if (bw_object *target = find(ob->answer_text))
                    answer = target->record.get_string(QStringLiteral("name")).toHtmlEscaped();
            }
            m.highest = *std::max_element(marks.begin(), marks.end());
            m.lowest = *std::min_element(marks.begin(), marks.end());
            break;
        }
        }
        // This is the plain sum of the marks; the limits set for the screen are applied to it
        // further down.
        total += m.score;
        ++count;
        triples.append({ob->object_id, m});
        const QString note = QStringLiteral(" (") + dp(m.score) + QLatin1Char(' ')
                             + T(QStringLiteral("ob_results_text.out_of")) + QLatin1Char(' ')
                             + dp(m.highest) + QLatin1Char(')');
        const QString line = chosen ? QStringLiteral("<b>") + answer + note + QStringLiteral("</b>")
                                    : QStringLiteral("<i>") + answer + note + QStringLiteral("</i>");
        const QString name = object_name(ob);
        text += QStringLiteral("<p>") + name.toHtmlEscaped() + QLatin1Char(':');
        // A drag object carries its own text. The other kinds are described by the text object
        // their text_link names, and each use of such an object is noted in linked so that shared
        // ones can be found afterwards.
        if (type == bwob_drag) {
            text += run_in_text(ob) + line;
        } else if (bw_object *link = find(ob->record.get_string(QStringLiteral("text_link")))) {
            text += run_in_text(link) + line;
            linked.append(link);
        } else {
            warnings[pw_1] = true;
            unlinked_answers.append(name);
            highlight(ob);
            text += QLatin1Char(' ') + line + QStringLiteral("<br/><b class=\"red\">")
                    + T(QStringLiteral("ob_results_text.missing_linked_text")) + QStringLiteral("</b>");
        }
        text += QStringLiteral("</p>\n");
    }

    // The reachable maximum and minimum.
    int screen_max = 0;
    int screen_min = 0;
    // Each list stands for one answer that can be given freely, so the extremes simply add up:
    // {200, -100, 0} and {0, 100} make a maximum of 300 and a minimum of -100. No list is empty,
    // as each holds at least the unselected mark.
    for (const QList<int> &marks : std::as_const(mark_lists)) {
        screen_max += *std::max_element(marks.begin(), marks.end());
        screen_min += *std::min_element(marks.begin(), marks.end());
    }
    const int limit = int(live_record.get_int(QStringLiteral("max_selections"), 0));
    // Starting values that mean no drag result. If they are still there after the search, drags
    // add nothing to the maximum or minimum.
    int drag_best = no_target_mark;
    int drag_worst = -no_target_mark;
    QStringList published;
    // A published drag is written as its id, a colon and its position; selected buttons and
    // hotspots are added further down with the id alone.
    for (const s_ob_mark &record : find_optimal_drag_pattern(drag_best, drag_worst, limit))
        if (record.object && record.chosen)
            published.append(record.object->object_id + QLatin1Char(':') + record.chosen_position);
    if (drag_best != no_target_mark)
        screen_max += drag_best;
    if (drag_worst != -no_target_mark)
        screen_min += drag_worst;
    QList<s_ob_mark> best_order;
    QList<s_ob_mark> worst_order;
    for (s_ob_mark candidate : std::as_const(candidates)) {
        candidate.chosen = candidate.gain > 0;
        insert_by_gain(best_order, candidate);
        // For the minimum a selection is worth making when it doesn't raise the score. A gain of 0
        // may count either way, since both marks are then the same.
        candidate.chosen = candidate.gain <= 0;
        int place = 0;
        // Keeps the list sorted by rising gain, so the selections that cost the most stand first
        // and are the ones a limit lets through.
        while (place < worst_order.size() && worst_order.at(place).gain < candidate.gain)
            ++place;
        worst_order.insert(place, candidate);
    }
    for (int n = 0; n < worst_order.size(); ++n) {
        const s_ob_mark &record = worst_order.at(n);
        // A limit of 0 or less means no limit. With a limit of 1 and gains of -50, -20 and 100,
        // just the first is taken as selected, and the other two add their unselected marks.
        const bool on = record.chosen && (limit <= 0 || n < limit);
        screen_min += on ? record.best_mark : record.unselected_mark;
    }
    for (int n = 0; n < best_order.size(); ++n) {
        const s_ob_mark &record = best_order.at(n);
        const bool on = record.chosen && (limit <= 0 || n < limit);
        screen_max += on ? record.best_mark : record.unselected_mark;
        if (on && record.object)
            published.append(record.object->object_id);
    }

    // Feedback objects, in the order of their tops.
    QList<bw_object *> feedbacks;
    for (bw_object *object : list) {
        if (object->object_type != bwob_feedback)
            continue;
        const long long top = object->record.get_int(QStringLiteral("position.top"), 0);
        int place = 0;
        // Stepping past equal tops keeps objects at the same height in the order of the list.
        while (place < feedbacks.size()
               && feedbacks.at(place)->record.get_int(QStringLiteral("position.top"), 0) <= top)
            ++place;
        feedbacks.insert(place, object);
    }
    QString feedback_text;
    if (show_feedback_rules) {
        QList<bw_object *> shown;
        for (bw_object *fb : std::as_const(feedbacks)) {
            const bw_string &r = fb->record;
            const long long target = r.get_int(QStringLiteral("fb_target"), 0);
            // Feedback with target 2 is shown without a condition, and target 3 is held back as
            // the fallback. Target 1 is judged by one answer's marks, other values by the screen's
            // total, maximum and minimum before limits.
            if (target == 2) {
                shown.append(fb);
                continue;
            }
            if (target == 3)
                continue;
            long long score = total;
            long long max = screen_max;
            long long min = screen_min;
            if (target == 1) {
                const QString watched = r.get_string(QStringLiteral("control_link"));
                auto it = std::find_if(triples.begin(), triples.end(),
                                       [&watched](const s_triple &t) { return t.id == watched; });
                // Feedback that watches an answer which was not marked on this screen can't be
                // judged, so it isn't shown.
                if (watched.isEmpty() || it == triples.end())
                    continue;
                score = it->mark.score;
                max = it->mark.highest;
                min = it->mark.lowest;
            }
            if (bw_marking::feedback_condition(int(r.get_int(QStringLiteral("fb_condition"), 1)), score,
                                               max, min, r.get_int(QStringLiteral("fb_mark_1"), 0),
                                               r.get_int(QStringLiteral("fb_mark_2"), 0)))
                shown.append(fb);
        }
        // The fallback appears when nothing else did; a feedback object with target 2 is therefore
        // enough to keep it away.
        if (shown.isEmpty())
            for (bw_object *fb : std::as_const(feedbacks))
                if (fb->record.get_int(QStringLiteral("fb_target"), 0) == 3)
                    shown.append(fb);
        for (bw_object *fb : std::as_const(shown)) {
            QStringList links;
            for (int n = 0; n < most_display_links; ++n) {
                const QString id = fb->record.get_string(QStringLiteral("display_link_") + QString::number(n));
                if (!id.isEmpty())
                    links.append(id);
            }
            // The areas were all hidden at the start of the call, so just those of the feedback
            // chosen here come back.
            if (!publish_check)
                hide_show_feedback_objects(false, links);
            const QString link_id = fb->record.get_string(QStringLiteral("text_link"));
            // Feedback may do without a text: its areas are shown, but it adds no paragraph and no
            // note about a missing link.
            if (link_id.isEmpty())
                continue;
            feedback_text += QStringLiteral("<p>");
            if (bw_object *link = find(link_id)) {
                feedback_text += run_in_text(link);
                linked.append(link);
            } else {
                feedback_text += QStringLiteral("<br/><b class=\"red\">")
                                 + T(QStringLiteral("ob_results_text.missing_feedback_text"))
                                 + QStringLiteral("</b>");
            }
            feedback_text += QStringLiteral("</p>");
        }
    } else if (!feedbacks.isEmpty()) {
        text += QStringLiteral("<br/><b class=\"red\">") + T(QStringLiteral("ob_results_text.feedbacks_disabled"))
                + QStringLiteral("</b>");
    }
    if (publish_check)
        for (bw_object *fb : std::as_const(feedbacks)) {
            const QString link_id = fb->record.get_string(QStringLiteral("text_link"));
            if (!link_id.isEmpty() && !find(link_id))
                warnings[pw_3] = true;
        }

    for (bw_object *object : list)
        if (linked.count(object) > 1) {
            highlight(object);
            warnings[pw_2] = true;
        }
    if (warnings[pw_2])
        text += QStringLiteral("<p><b class=\"red\">")
                + T(QStringLiteral("ob_results_text.multiple_linked_text_areas")) + QStringLiteral("</b></p>\n");
    // A screen without marked answers has a maximum of 0 as well, so count keeps it from being
    // reported.
    if (screen_max < 1 && count > 0 && screen_type != st_no_preview_answers) {
        warnings[pw_6] = true;
        text += QStringLiteral("<p><b class=\"red\">") + T(QStringLiteral("ob_results_text.maximum_is_zero"))
                + QStringLiteral("</b></p>\n");
    }
    if (publish_check) {
        // The build's figures are no edit of the author's. A screen without
        // edits keeps one text for its saved and live records: the text holds
        // the screen's pictures, and a second copy of every screen's would
        // stay for as long as the exam is open.
        const bool unedited = live_record.text == saved_record.text;
        const QList<std::pair<QString, QString>> figures = {
            {QStringLiteral("maximum_score"), QString::number(screen_max)},
            {QStringLiteral("minimum_score"), QString::number(screen_min)},
            {QStringLiteral("published_selections"), published.join(QLatin1Char(','))}};
        for (const auto &[key, value] : figures)
            if (live_record.get_string(key) != value)
                live_record.set(key, value);
        if (unedited)
            saved_record = live_record;
    }

    const int max_type = int(live_record.get_int(QStringLiteral("score_max_type"), 0));
    // The settings are in whole marks and the sums in hundredths: a limit of 2.5 becomes 250.
    const int max_limit = int(100.0 * live_record.get_double(QStringLiteral("max_score_limit"), bw_marking::default_max_score_limit));
    const int min_limit = int(100.0 * live_record.get_double(QStringLiteral("min_score_limit"), bw_marking::default_min_score_limit));
    const s_limited_screen limited =
        bw_marking::limit_screen(screen_max, screen_min, total, max_type, max_limit, min_limit);
    auto limit_note = [&](const char *how, int figure, const QString &setting) {
        return QStringLiteral(" (") + T(QLatin1String(how)) + QStringLiteral(" <b>") + dp(figure)
               + QStringLiteral("</b> ") + T(setting) + QLatin1Char(')');
    };
    text += QStringLiteral("<p>") + T(QStringLiteral("ob_results_text.maximum")) + QStringLiteral(" <b>")
            + dp(screen_max) + QStringLiteral("</b>");
    // Type 1 caps the maximum and is mentioned when limit_screen reports it; type 2 scales the
    // score and is mentioned each time.
    if (max_type == 1 && limited.max_noted)
        text += limit_note("ob_results_text.limited_to", max_limit, QStringLiteral("by_max_score_setting"));
    else if (max_type == 2)
        text += limit_note("ob_results_text.scaled_to", max_limit, QStringLiteral("by_max_score_setting"));
    text += QStringLiteral("</p>\n<p>") + T(QStringLiteral("ob_results_text.minimum")) + QStringLiteral(": <b>")
            + dp(screen_min) + QStringLiteral("</b>");
    if (limited.min_noted)
        text += limit_note("ob_results_text.limited_to", min_limit,
                           QStringLiteral("ob_results_text.by_min_score_setting"));
    // The feedback was built earlier but is placed here, between the minimum and the overall
    // score.
    text += QStringLiteral("</p>\n") + feedback_text + QStringLiteral("<p>")
            + T(QStringLiteral("ob_results_text.overall_score")) + QStringLiteral(": <b>") + dp(total)
            + QStringLiteral("</b>");
    if (limited.score != total)
        text += QStringLiteral(" (") + T(QStringLiteral("ob_results_text.adjusted_to")) + QStringLiteral(" <b>")
                + dp(limited.score) + QStringLiteral("</b>)");
    text += QStringLiteral("</p>\n");

    if (preview_scene) {
        if (!show_overall_score) {
            if (overall_score) {
                // The item leaves its scene first, because removeItem hands ownership back to the
                // caller, and then goes on the remove list. Clearing the pointer makes a later
                // call create a new item.
                if (overall_score->scene())
                    overall_score->scene()->removeItem(overall_score);
                add_items_to_remove_list(overall_score);
                overall_score = nullptr;
            }
        } else {
            if (!overall_score)
                overall_score = new bw_score(nullptr, true);
            // addItem takes the item out of a scene it was in before, so a change of preview scene
            // needs no extra step.
            if (overall_score->scene() != preview_scene)
                preview_scene->addItem(overall_score);
            const QRect area = preview_scene->sceneRect().toRect();
            overall_score->area_height = area.height();
            const long long percent = bw_marking::percentage(limited.score, limited.min, limited.max);
            overall_score->display(limited.max, limited.min, limited.score,
                                   int(std::clamp<long long>(percent, INT_MIN, INT_MAX)), style_settings,
                                   T(QStringLiteral("ob_results_text.overall_score")) + QLatin1Char(':'),
                                   area.width(), area.height(), ps_nothing);
        }
    }
    if (!publish_check)
        return preview_scene ? text : QString();

    // Read by the pw_ value, so the order must match the enum; the empty first entry stands for 0,
    // which the loop below never reaches.
    static const char *const publish_keys[] = {
        nullptr,
        "publish.missing_linked_text",
        "publish.multiple_linked_text_areas",
        "publish.missing_feedback_text",
        "publish.answer_elements_in_pretest",
        "publish.screen_title_missing",
        "publish.maximum_is_zero",
        "publish.objects_missing_from_results_text_list"};
    QString warning_text;
    for (int value = pw_1; value <= pw_7; ++value) {
        if (!warnings.at(value))
            continue;
        const QString key = QLatin1String(publish_keys[value]);
        // Two warnings carry names: the first lists the answers without a linked text and picks
        // its form by their number, the other names the object that stands where the title should
        // be.
        if (value == pw_1)
            warning_text += count_text(key, unlinked_answers.size())
                                .replace(QStringLiteral("__objects__"), unlinked_answers.join(QStringLiteral(", ")));
        else if (value == pw_5)
            warning_text += T(key).replace(QStringLiteral("__object__"), first_object);
        else
            warning_text += T(key);
        warning_text += QLatin1Char('\n');
    }
    if (warning_text.isEmpty())
        return {};
    // A long name would fill the warnings box with itself.
    const QString screen_id = bw_string::shortened(live_record.get_string(QStringLiteral("screen_id")), publish_name_most);
    QString screen = screen_id;
    // Number 3 and id "intro" give "3 (intro)", number 3 without an id gives "3", and without a
    // number the id stands alone.
    if (screen_number > 0)
        screen = QString::number(screen_number)
                 + (screen_id.isEmpty() ? QString() : QStringLiteral(" (") + screen_id + QLatin1Char(')'));
    return T(QStringLiteral("publish.screen_label")) + QLatin1Char(' ') + screen + QLatin1Char('\n') + warning_text
           + QStringLiteral("\n\n");
}

// Moves an id to a position in the results text order, or takes it out when the position is
// negative. Afterwards the list holds no duplicates, no empty ids and no ids without a live
// object.
void bw_screen::update_results_text(QString id, int position)
{
    if (read_only)
        return;
    const QString order_before = results_text_order.join(QLatin1Char(';'));
    results_text_order.removeDuplicates();
    // The id is removed before it is inserted, so the position counts in the list without it:
    // moving A to 2 in A;B;C gives B;C;A. A position past the end is cut down to the end.
    results_text_order.removeAll(id);
    results_text_order.removeAll(QString());
    if (position >= 0)
        results_text_order.insert(std::min<qsizetype>(position, results_text_order.size()), id);
    const QList<bw_object *> list = live_objects();
    // This runs after the insertion, so the position still counts entries of deleted objects, and
    // a new id without a live object is dropped again as well.
    results_text_order.erase(std::remove_if(results_text_order.begin(), results_text_order.end(),
                                            [&list](const QString &entry) {
                                                return std::none_of(list.begin(), list.end(),
                                                                    [&entry](bw_object *object) {
                                                                        return object->object_id == entry;
                                                                    });
                                            }),
                             results_text_order.end());
    queue_results_text_order(order_before);
}

// Expects results_text_order to be changed already and order_before to be the list joined with
// semicolons before that change. The same text goes to the queue and into live_record, which keeps
// the two in step.
void bw_screen::queue_results_text_order(const QString &order_before)
{
    broadcast_results_text_list();
    const QString tag = QStringLiteral("results_text_list");
    const QString order = results_text_order.join(QLatin1Char(';'));
    emit add_change_to_queue(screen_bwid, tag, order, tag, order_before);
    live_record.set(tag, order);
    set_edit_point();
}

// Decides which objects are marked and belong in the results text. The switch in mark_call treats
// a kind without a case as a drag, so a kind added here needs a case there too.
bool bw_screen::is_answer_kind(e_bwob type)
{
    return type == bwob_button || type == bwob_hotspot || type == bwob_true_false
           || type == bwob_menu || type == bwob_field || type == bwob_drag;
}

/*
 * Keeps the answers and marks an author enters, works out what the candidate's answer in the
 * preview item scores and draws the result. An edited row goes from entry_changed() through
 * store_answer_row() into the record's marks_array and on to the preview item. A candidate's typed
 * text goes through field_answer_change(), which leaves its match in answer_number. marking()
 * combines that state with the record's marks, and mark() shows the outcome on the preview item.
 * The blocked flag keeps refills done by the code from being taken for input.
 */
#include "bw4editor/scene/bw_object.h"

#include <QComboBox>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QLineEdit>
#include <QPen>

#include <algorithm>

#include "bw4editor/scene/bw_graphics_button_item.h"
#include "bw4editor/scene/bw_graphics_drag_item.h"
#include "bw4editor/scene/bw_graphics_field_item.h"
#include "bw4editor/scene/bw_graphics_hotspot_item.h"
#include "bw4editor/scene/bw_graphics_menu_item.h"
#include "bw4editor/scene/bw_graphics_true_false_item.h"
#include "bw4editor/scene/bw_text_link.h"
#include "bw4editor/widgets/bw_line_edit.h"
#include "bw4editor/widgets/bw_refusal.h"
#include "core/calc/bw_marking.h"
#include "core/text/bw_answer_array.h"

namespace {
// Stands between the entries of a drag's marks_array.
const QString entry_separator = QStringLiteral("<b6w>");

QString mark_text(double hundredths)
{
    return QString::number(hundredths, 'g', 10);
}

// The answered flag travels separately because the score cannot tell: an answer may earn the same
// mark as no answer at all.
s_object_mark with_percentage(const s_element_mark &m, bool answered)
{
    s_object_mark result;
    result.maximum = m.highest;
    result.minimum = m.lowest;
    result.score = m.score;
    result.percent = bw_marking::percentage(m.score, m.lowest, m.highest);
    result.answered = answered;
    return result;
}

// A drag's marks as the published exam carries them: the default mark, then
// one per entry, ticked targets with their mark and unticked ones as 0. An
// entry without a tick state is a ticked target.
QList<int> drag_marks(const bw_string &record)
{
    // The default mark takes place 0, so entry k stands at k + 1. With a default of 0, a ticked
    // entry of 100 and an unticked one of 50, the list is 0, 100, 0.
    QList<int> marks{int(record.get_int(QStringLiteral("mark_if_not_selected"), 0))};
    const QStringList entries = record.get_string(QStringLiteral("marks_array"))
                                    .split(entry_separator, Qt::SkipEmptyParts);
    for (const QString &text : entries) {
        const bw_string entry(text);
        const QString state = entry.get_string(QStringLiteral("tg"));
        const bool ticked = state.isEmpty() || state == QLatin1String("2");
        marks.append(ticked ? int(entry.get_double(QStringLiteral("mk"), 0.0)) : 0);
    }
    return marks;
}

// The candidate's drop-down and accepted answers follow the array at once.
void refill_previews(const bw_object &object, const QString &array)
{
    if (object.preview_menu_item)
        object.preview_menu_item->populate_menu(array);
    if (object.preview_field_item)
        object.preview_field_item->populate_field(array);
}

// An unanswered object gets neither tick nor cross. An answered one gets a tick from a score of 1
// upwards, so zero and negative scores show a cross. The score display is independent of this and
// appears for unanswered objects too.
void show_marking(bw_scene_item *item, const bw_string &settings, const s_object_mark &m,
                  bool show_ticks, e_show_ps show_ps)
{
    if (show_ticks && m.answered)
        item->show_tick_cross(m.score >= 1 ? QStringLiteral("tick") : QStringLiteral("cross"));
    if (show_ps == ps_nothing)
        return;
    if (show_ps == ps_percentage)
        item->display_percentage(settings.insert_decimal_place(m.percent) + QLatin1Char('%'));
    else
        item->display_score(m.maximum, m.minimum, m.score, int(m.percent), show_ps);
}
}  // namespace

// Null for a kind without answer lines, for a row outside the list and for a line that has since
// been deleted.
QLineEdit *bw_object::answer_line(int row) const
{
    const QList<QPointer<bw_line_edit> > *lines = edit_menu_item    ? &edit_menu_item->answer_lines
                                                  : edit_field_item ? &edit_field_item->answer_lines
                                                                    : nullptr;
    return lines && row >= 0 && row < lines->size() ? lines->at(row).data() : nullptr;
}

// True means that the text must not be stored. The warning comes from the settings of the menu or
// of the field, whichever kind this object is.
bool bw_object::answer_refused(int row, const QString &text)
{
    const QString kind = object_type == bwob_menu ? QStringLiteral("ob_graphic_menu") : QStringLiteral("ob_graphic_field");
    return bw_refusal::check(answer_line(row), text,
                             settings.get_string(kind + QStringLiteral(".answer_angle_brackets_warning")));
}

// Changes one half of a row, or both: a null answer or mark leaves that half as it is. The row has
// to be within range already, which both entry_changed() overloads check.
void bw_object::store_answer_row(int row, const QString *answer, const QString *mark)
{
    blocked = true;
    // The rows as the marks area shows them: the row typed in is that entry.
    QList<s_answer_row> rows = bw_answer_array::all_rows(record.get_string(QStringLiteral("marks_array")));
    if (answer)
        rows[row].answer = *answer;
    if (mark)
        rows[row].mark = *mark;
    const QString array = bw_answer_array::written(rows);
    // Writes nothing if the array is unchanged, yet the previews are still refilled from it.
    queue_field(QStringLiteral("marks_array"), array);
    refill_previews(*this, array);
    // The marks area shows the row as typed; its item's record follows, so
    // that a later refill knows which rows it changes.
    if (edit_menu_item)
        edit_menu_item->record.set(QStringLiteral("marks_array"), array);
    if (edit_field_item)
        edit_field_item->record.set(QStringLiteral("marks_array"), array);
    blocked = false;
}

// A refused text is kept aside in refused_texts while the record holds on to the last accepted
// answer. display() draws the refused texts again on a panel made anew.
void bw_object::entry_changed(int array_position, QString const &text)
{
    if (blocked || array_position < 0 || array_position >= bw_answer_array::rows)
        return;
    if (answer_refused(array_position, text)) {
        refused_texts.insert(array_position, text);
        return;
    }
    // An accepted text ends the row's earlier refusal, so the old text does not come back at the
    // next display().
    refused_texts.remove(array_position);
    const QString answer = bw_answer_array::stored_answer(text);
    store_answer_row(array_position, &answer, nullptr);
}

// The mark arrives in whole units and is stored in hundredths: 1.5 becomes "150". The row's answer
// is not touched.
void bw_object::entry_changed(int array_position, double mark)
{
    if (blocked || array_position < 0 || array_position >= bw_answer_array::rows)
        return;
    if (object_type != bwob_menu && object_type != bwob_field)
        return;
    const QString text = mark_text(mark * 100.0);
    store_answer_row(array_position, nullptr, &text);
}

void bw_object::sort_object_answers()
{
    // A drag's targets keep the order of the screen's shapes.
    if (object_type != bwob_menu && object_type != bwob_field)
        return;
    // The answers in order of their whole entry's text, then the marks still
    // waiting for an answer; the blank rows between them close up.
    QList<s_answer_row> rows;
    // Blank rows that still carry a mark go to the end, and blank rows with a zero mark are
    // dropped. From b/100, blank/50, blank/0 and a/0 come a/0, b/100 and blank/50.
    QList<s_answer_row> waiting;
    for (const s_answer_row &row : bw_answer_array::read(record.get_string(QStringLiteral("marks_array")))) {
        if (!row.blank())
            rows.append(row);
        else if (row.mark.toDouble() != 0.0)
            waiting.append(row);
    }
    const auto entry = [](const s_answer_row &row) {
        return row.answer + bw_answer_array::mark_separator + row.mark;
    };
    // Compares plain text by character code, so "Zebra" comes before "apple", and for equal
    // answers the mark "100" comes before "50".
    std::sort(rows.begin(), rows.end(),
              [&entry](const s_answer_row &a, const s_answer_row &b) { return entry(a) < entry(b); });
    rows.append(waiting);
    queue_field(QStringLiteral("marks_array"), bw_answer_array::written(rows));
    const QString array = record.get_string(QStringLiteral("marks_array"));
    // Keeps the filling of the rows from coming back through entry_changed() as if the author had
    // typed them.
    blocked = true;
    for (bw_scene_item *item : items())
        item->fill_answers(array);
    blocked = false;
}

// Leaves one of three results in answer_number: -1 for an empty text, -2 for a text that was not
// matched against the answers, or what score_field() reports as matched.
void bw_object::field_answer_change(QString const &text)
{
    if (blocked)
        return;
    // Cleaned as the result calculator cleans it, so the preview marks alike.
    answer_text = bw_marking::candidate_text(text);
    if (answer_text.isEmpty()) {
        answer_number = -1;
        return;
    }
    // Set before the early returns below, so a text that cannot be compared counts as unmatched
    // and marking() gives it the mark for that.
    answer_number = -2;
    if (!preview_field_item)
        return;
    // The tick or cross on show belonged to the previous text.
    if (preview_field_item->tick_cross)
        preview_field_item->tick_cross->hide();
    const e_match_family family =
        bw_marking::family_of_field_type(int(record.get_int(QStringLiteral("field_type"), 0)));
    if (family == mf_none)
        return;
    const s_field_match match = bw_marking::score_field(
        family, answer_text, int(record.get_int(QStringLiteral("mark_if_not_selected"), 0)),
        int(record.get_int(QStringLiteral("mark_if_unmatched"), 0)),
        QStringList(preview_field_item->answers), preview_field_item->marks);
    answer_number = match.matched;
}

// Mode 2 shows the answer with the highest mark; every other mode shows the one the candidate
// gave. The candidate's stored answer is not changed here.
void bw_object::show_answer(int mode)
{
    hide_tick_and_crosses();
    const int not_selected = int(record.get_int(QStringLiteral("mark_if_not_selected"), 0));
    if (mode == 2) {
        if (preview_true_false_item) {
            preview_true_false_item->show_answer(
                not_selected, int(record.get_int(QStringLiteral("mark_if_true_selected"), 0)),
                int(record.get_int(QStringLiteral("mark_if_false_selected"), 0)));
            return;
        }
        // Only a strictly higher mark replaces the best so far, so the first of equal marks wins.
        // With 0 for no selection and marks of 0, 100 and 100 the index is 1; if no mark beats no
        // selection, the index passed in (-1) stays.
        auto best_of = [](const QList<int> &marks, int best, int index) {
            for (int k = 0; k < marks.size(); ++k)
                if (marks.at(k) > best) {
                    best = marks.at(k);
                    index = k;
                }
            return index;
        };
        if (preview_menu_item && preview_menu_item->drop_down) {
            const int index = best_of(preview_menu_item->marks, not_selected, -1);
            blocked = true;
            preview_menu_item->show_answer(index);
            blocked = false;
            return;
        }
        if (preview_field_item && preview_field_item->entry_line) {
            // Begins with leaving the field empty (-1) as the best choice; -2 stands for a text
            // that matches nothing, and 0 upwards for an answer row. With 0 for no selection, 50
            // for unmatched and a single answer worth 50, the result is -2, as a tie does not
            // replace it.
            int best = not_selected;
            int index = -1;
            const int unmatched = int(record.get_int(QStringLiteral("mark_if_unmatched"), 0));
            if (unmatched > best) {
                best = unmatched;
                index = -2;
            }
            // A blank row is no answer, whatever mark waits in it.
            const QStringList &answers = preview_field_item->answers;
            const QList<int> &marks = preview_field_item->marks;
            for (int k = 0; k < marks.size() && k < answers.size(); ++k)
                if (!answers.at(k).trimmed().isEmpty() && marks.at(k) > best) {
                    best = marks.at(k);
                    index = k;
                }
            // While this is set, field_answer_change() returns at once, so the text shown here
            // does not overwrite the candidate's own answer.
            blocked = true;
            preview_field_item->show_answer(index);
            blocked = false;
        }
        // In mode 2 buttons, hotspots and drags end up here with nothing shown.
        return;
    }
    // Buttons and hotspots count as chosen only for 1. Fields and drags are given the answer's
    // text, the other kinds its number.
    if (preview_button_item)
        preview_button_item->show_answer(answer_number == 1);
    else if (preview_true_false_item)
        preview_true_false_item->show_answer(answer_number);
    else if (preview_hotspot_item)
        preview_hotspot_item->set_visual_state(answer_number == 1 ? QStringLiteral("down")
                                                                  : QStringLiteral("normal"));
    else if (preview_menu_item)
        preview_menu_item->show_answer(answer_number);
    else if (preview_field_item)
        preview_field_item->show_answer(answer_text);
    else if (preview_drag_item)
        preview_drag_item->show_answer(answer_text);
}

// Refills the position menu for a new order of objects and shows or hides the text link. Blocked
// throughout, since clearing a combo box and setting its index emit signals.
void bw_object::update_results_text_setting(QStringList order)
{
    blocked = true;
    auto refill = [this, &order](QComboBox *menu) {
        if (!menu)
            return;
        menu->clear();
        menu->addItem(settings.get_string(QStringLiteral("ob_results_text.not_included")));
        const QString place = settings.get_string(QStringLiteral("ob_results_text.r_position"));
        for (int i = 1; i <= order.size(); ++i)
            menu->addItem(place + QString::number(i));
        menu->addItem(settings.get_string(QStringLiteral("ob_results_text.at_end")));
        // Entry 0 means not included and the last entry the end. indexOf() gives -1 for an id not
        // in the order, which becomes entry 0, and the third id, at index 2, becomes position 3.
        menu->setCurrentIndex(int(order.indexOf(object_id)) + 1);
    };
    bw_scene_item *item = layout_item();
    if (item) {
        refill(item->results_text_menu);
        // The link shows only while the object is not selected.
        if (item->text_link) {
            const bool visible = item->show_text_links && !selected;
            item->text_link->setVisible(visible);
            item->text_link->show_link(visible);
        }
    }
    blocked = false;
}

// Returns false, with the result left as it was, when there is nothing to mark. It only reads the
// answer state, so it can be called at any time after an answer.
bool bw_object::marking(s_object_mark &result) const
{
    auto mark_of = [this](const char *key) {
        return int(record.get_int(QString::fromLatin1(key), 0));
    };
    const int not_selected = mark_of("mark_if_not_selected");
    if (preview_button_item || preview_hotspot_item) {
        // Only an answer of 1 is a choice; anything else is no choice.
        const s_element_mark m = bw_marking::score_select(
            {mark_of("mark_if_selected"), not_selected}, answer_number == 1);
        result = with_percentage(m, answer_number == 1);
        return true;
    }
    if (preview_true_false_item) {
        const s_element_mark m = bw_marking::score_true_false(
            {mark_of("mark_if_true_selected"), mark_of("mark_if_false_selected"), not_selected},
            answer_number);
        result = with_percentage(m, answer_number == 1 || answer_number == 2);
        return true;
    }
    if (preview_menu_item) {
        if (!preview_menu_item->drop_down)
            return false;
        // An empty drop-down has index -1. Adding 1 turns that into place 0, the mark for no
        // selection, and entry 2 into place 3, as that mark was put in front of the list.
        const int current = preview_menu_item->drop_down->currentIndex();
        QList<int> marks{not_selected};
        marks.append(preview_menu_item->marks);
        result = with_percentage(bw_marking::score_choice(marks, current + 1), current >= 0);
        return true;
    }
    if (preview_drag_item) {
        QList<int> marks = drag_marks(record);
        // Called for the lowest and highest mark only; the score it returns is replaced by
        // drag_mark.
        s_element_mark m = bw_marking::score_choice(marks, 0);
        m.score = drag_mark;
        result = with_percentage(m, !answer_text.isEmpty());
        return true;
    }
    if (preview_field_item) {
        if (!preview_field_item->entry_line)
            return false;
        // The accepted answers as published: blank rows carry no mark.
        QList<int> marks{not_selected, mark_of("mark_if_unmatched")};
        // The shorter list sets the limit, so that no index runs past either of them.
        const int rows = int(std::min(preview_field_item->answers.size(),
                                      preview_field_item->marks.size()));
        // Leaving out blank rows keeps a mark waiting in one from widening the range between
        // lowest and highest. It also shifts the places: for answers a, blank, b, row 2 stands at
        // place 3 of this list.
        for (int k = 0; k < rows; ++k) {
            if (preview_field_item->answers.at(k).trimmed().isEmpty())
                continue;
            marks.append(preview_field_item->marks.at(k));
        }
        // Starts from no selection, which also covers a row number beyond the list. A matched
        // row's mark is read from the item's own list, whose places agree with answer_number, and
        // not from the shortened one above.
        int score = marks.at(0);
        if (answer_number == -2)
            score = marks.at(1);
        else if (answer_number >= 0 && answer_number < rows)
            score = preview_field_item->marks.at(answer_number);
        // Again only the range is wanted from this call.
        s_element_mark m = bw_marking::score_choice(marks, 0);
        m.score = score;
        result = with_percentage(m, !answer_text.isEmpty());
        return true;
    }
    // Kinds without answers, and answer kinds whose preview item was not made, cannot be marked.
    return false;
}

// Outlines on the layout item where the score panel will stand in the preview. The choice is kept
// in the settings even if no item exists yet, and display() passes it in again later.
void bw_object::show_score_space(int show_ps, const bw_string *before, const bw_string *after)
{
    // Kept for the item made later, and so that a change of the answer's size
    // moves the outline with it.
    bw_score_space::keep_mark_display(settings, show_ps, before, after);
    bw_scene_item *shown = layout_item();
    QGraphicsItem *item = shown ? shown->graphics_item() : nullptr;
    const bool answer = object_type == bwob_button || object_type == bwob_hotspot
                        || object_type == bwob_true_false || object_type == bwob_menu
                        || object_type == bwob_field || object_type == bwob_drag;
    if (!item || !answer)
        return;
    // An earlier outline is found by its data tag among the item's children. No pointer to it is
    // stored, so none is left over when the item is deleted together with its children.
    QGraphicsRectItem *space = nullptr;
    for (QGraphicsItem *child : item->childItems())
        if (child->data(bw_score_space::item_data).toBool())
            space = static_cast<QGraphicsRectItem *>(child);
    // Choices below ps_score_right have no panel beside the answer, so an outline from before
    // goes; deleting null does nothing.
    if (show_ps < ps_score_right) {
        delete space;
        return;
    }
    const QSize size = shown->answer_size();
    // The style may set the panel's size; otherwise the defaults apply.
    const int w = int(style.record.get_int(QStringLiteral("score.width"), bw_score_space::panel_width));
    const int h = int(style.record.get_int(QStringLiteral("score.height"), bw_score_space::panel_height));
    const QRect panel = bw_score_space::panel_place(show_ps, size.width(), size.height(), w, h);
    if (!space) {
        space = new QGraphicsRectItem(item);
        space->setData(bw_score_space::item_data, true);
        // A pen of width 0 stays one pixel wide at any zoom.
        space->setPen(QPen(QColor(128, 128, 128), 0, Qt::DashLine));
        space->setBrush(Qt::NoBrush);
        // Lets mouse presses pass through the outline to whatever lies there.
        space->setAcceptedMouseButtons(Qt::NoButton);
        space->setToolTip(settings.get_string(bw_score_space::tool_tip_key));
        // Behind the item, as its grey edit panel is, and under that panel.
        space->setFlag(QGraphicsItem::ItemStacksBehindParent);
        space->setZValue(-1);
    }
    // Set for an existing outline as well, so it follows a change in the answer's size.
    space->setRect(bw_score_space::shade_of(panel));
}

// Draws on the preview item only, and leaves it as it is if nothing was asked for or marking()
// finds nothing to mark.
void bw_object::mark(bool show_ticks, e_show_ps show_ps)
{
    if (!show_ticks && show_ps == ps_nothing)
        return;
    s_object_mark m;
    if (!marking(m))
        return;
    if (bw_scene_item *item = preview_item())
        show_marking(item, settings, m, show_ticks, show_ps);
}

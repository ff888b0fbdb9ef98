/*
 * Keeps the candidate's answer of an object in the preview: the handlers store it in
 * answer_number, or in answer_text with drag_mark, and tell the screen of toggles and drags by
 * signal. A changed menu answer, a moved field cursor and an answer put on show all pass through
 * hide_tick_and_crosses, so that an old marking does not stand beside them. Moves of a drag item
 * run in the object's one animation group.
 */
#include "bw4editor/scene/bw_object.h"

#include <QEasingCurve>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <cmath>

#include "bw4editor/scene/bw_graphics_button_item.h"
#include "bw4editor/scene/bw_graphics_drag_item.h"
#include "bw4editor/scene/bw_graphics_hotspot_item.h"
#include "bw4editor/scene/bw_score.h"

namespace {
// Positions closer than this count as the same place.
constexpr double same_place = 1e-12;

void hide_all(std::initializer_list<QGraphicsItem *> items)
{
    for (QGraphicsItem *item : items)
        if (item)
            item->hide();
}
}  // namespace

bool bw_object::select_button_pressed()
{
    answer_number = answer_number != 0 ? 0 : 1;
    emit select_button_toggled(this, answer_number == 1);
    // Read again: the screen may have reset this object while keeping to its limit.
    return answer_number == 1;
}

void bw_object::menu_answer_change(int index)
{
    if (blocked)
        return;
    answer_number = index;
    hide_tick_and_crosses();
}

void bw_object::field_cursor_move(int, int)
{
    hide_tick_and_crosses();
}

void bw_object::ask_for_drag_selected_update(QString target, double mark)
{
    answer_text = target;
    // With no target the mark comes from the record, 0 when it has none; otherwise the fraction is
    // cut toward zero, so 149.7 gives 149 and -50.5 gives -50.
    drag_mark = target.isEmpty() ? int(record.get_int(QStringLiteral("mark_if_not_selected"), 0))
                                 : int(std::trunc(mark));
    emit drag_is_moved(this, !target.isEmpty());
}

void bw_object::drag_move(int x, int y)
{
    if (!preview_drag_item)
        return;
    // Read before the group is restarted, which runs an earlier slide to its end: the new slide
    // starts where the item was seen last.
    const QPointF from = preview_drag_item->pos();
    if (std::abs(from.x() - x) <= same_place && std::abs(from.y() - y) <= same_place)
        return;
    QParallelAnimationGroup *group = restart_animation_group();
    auto *animation = new QPropertyAnimation(preview_drag_item, "pos");
    animation->setStartValue(from);
    animation->setEndValue(QPointF(x, y));
    animation->setDuration(bw_scene_timing::change_animation_ms);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    group->addAnimation(animation);
    // The group is kept for the next move; the policy that deletes on stopping would take it away.
    group->start(QAbstractAnimation::KeepWhenStopped);
}

void bw_object::hide_tick_and_crosses()
{
    // The marking display: tick or cross, percentage, its shading, score panel.
    if (bw_scene_item *item = preview_item())
        hide_all({item->tick_cross, item->percentage_text, item->percentage_box, item->score_panel});
    emit hide_overall_score();
}

void bw_object::show_select_answer(bool chosen)
{
    hide_tick_and_crosses();
    // Other kinds only lose their marking here.
    if (preview_button_item)
        preview_button_item->show_answer(chosen);
    else if (preview_hotspot_item)
        preview_hotspot_item->set_visual_state(chosen ? QStringLiteral("down")
                                                      : QStringLiteral("normal"));
}

void bw_object::show_drag_answer(QString target)
{
    if (!preview_drag_item)
        return;
    hide_tick_and_crosses();
    preview_drag_item->show_answer(target);
}

#ifndef BW_ANSWER_STYLE_H
#define BW_ANSWER_STYLE_H

#include <QBrush>
#include <QColor>
#include <QPen>
#include <QWidget>

#include "bw4editor/scene/bw_placeholder.h"
#include "core/text/bw_string.h"

// How the menu and the field item take the visual style: the candidate's
// widget takes its style sheet, the layout item's rectangle its colours.
namespace bw_answer_style {

template <typename T> void apply(T *item, QWidget *candidate_widget)
{
    const bw_string &record = item->style.record;
    if (candidate_widget) {
        candidate_widget->setStyleSheet(record.get_string(QStringLiteral("editor_css")));
        return;
    }
    // A style without these colours leaves the rectangle readable, not black.
    QPen pen;
    pen.setCosmetic(true);
    pen.setColor(bw_placeholder::colour(record, QStringLiteral("menu_edit_style.border_colour"),
                                        bw_placeholder::frame_colour));
    item->setPen(pen);
    item->setBrush(QBrush(bw_placeholder::colour(
        record, QStringLiteral("menu_edit_style.background_colour"), bw_placeholder::fill_colour)));
}

}  // namespace bw_answer_style

#endif

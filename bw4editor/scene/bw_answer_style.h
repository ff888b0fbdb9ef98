#ifndef BW_ANSWER_STYLE_H
#define BW_ANSWER_STYLE_H

#include <QBrush>
#include <QColor>
#include <QPen>
#include <QWidget>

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
    const QString hash = QStringLiteral("#");
    QPen pen;
    pen.setCosmetic(true);
    pen.setColor(QColor(hash + record.get_string(QStringLiteral("menu_edit_style.border_colour"))));
    item->setPen(pen);
    item->setBrush(QBrush(
        QColor(hash + record.get_string(QStringLiteral("menu_edit_style.background_colour")))));
}

}  // namespace bw_answer_style

#endif

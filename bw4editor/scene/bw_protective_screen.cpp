/*
 * Lays an unpainted rectangle over part of the scene that takes the mouse presses landing on it
 * and answers each with a warning from its texts.
 */
#include "bw4editor/scene/bw_protective_screen.h"

#include <QApplication>
#include <QGraphicsSceneMouseEvent>
#include <QPen>

#include "bw4editor/widgets/bw_question.h"

namespace {
// The cover reaches this far past the preview to the sides and above it.
constexpr int overhang = 200;
constexpr int cover_z = 260;
}  // namespace

bw_protective_screen::bw_protective_screen(QRectF rectangle, QString texts)
    : QGraphicsRectItem(rectangle.adjusted(-overhang, -overhang, overhang, 0)), texts(texts)
{
    // Without pen and brush nothing is drawn, yet the rectangle still counts as the item's shape
    // and receives presses.
    setPen(Qt::NoPen);
    setBrush(Qt::NoBrush);
    setZValue(cover_z);
}

void bw_protective_screen::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    event->accept();
    bw_question::message(QApplication::activeWindow(), QMessageBox::Warning,
                         texts.get_string(QStringLiteral("application_title")),
                         texts.get_string(QStringLiteral("ob_results_text.cannot_touch_with_cheat")));
}

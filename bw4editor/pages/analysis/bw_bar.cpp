/*
 * Draws one percentage bar into a graphics scene as layered rectangles with two texts, and
 * optionally grows it and fades it in. The constructor builds all the items and the animation
 * steps, then schedules a single delayed start if the type is not 0. That start runs two
 * independent clocks: the time line moves the bar through its steps, while a repeating timer
 * raises the opacity of bar and texts. Clearing sets a flag that the timer callbacks check first,
 * so it has to come before the scene deletes the items.
 */
#include "bw4editor/pages/analysis/bw_bar.h"

#include <QBrush>
#include <QPen>
#include <QtDebug>

bw_bar::bw_bar(QGraphicsScene *scene_, QList<int> values_, QColor colour, QString label)
    : QObject(scene_), scene(scene_), values(values_), bar(nullptr), cleared(false)
{
    // A short list is padded with zeros up to the type, so a missing delay means 0 ms and a
    // missing type means a still, opaque bar.
    while (values.size() <= bv_type)
        values.append(0);
    const int x = values.at(bv_x), y = values.at(bv_y), w = values.at(bv_width), p = values.at(bv_percentage);
    animation_type = values.at(bv_type);
    const bool animated = animation_type != 0;

    label_text = label;
    percentage_text = QString::number(p) + QStringLiteral(" %");
    label_item = scene->addText(label_text);
    label_item->setPos(x - 120, y);
    label_item->setZValue(0);
    percentage_item = scene->addText(percentage_text);
    percentage_item->setPos(x + w + 10, y);
    percentage_item->setZValue(10);
    if (animated) {
        for (QGraphicsTextItem *item : {label_item.data(), percentage_item.data()}) {
            QColor text = item->defaultTextColor();
            text.setAlpha(start_alpha);
            item->setDefaultTextColor(text);
        }
    }

    // Both shadow rectangles sit one pixel right and down, beneath the white ground, so they show
    // just along its right and bottom edges.
    auto *light = new QGraphicsRectItem(x + 1, y + 1, w + 1, 19);
    light->setBrush(QBrush(Qt::lightGray, Qt::SolidPattern));
    light->setPen(QPen(Qt::lightGray));
    light->setZValue(1);
    auto *shade = new QGraphicsRectItem(x + 1, y + 1, w, 18);
    shade->setBrush(QBrush(Qt::gray, Qt::SolidPattern));
    shade->setPen(QPen(Qt::gray));
    shade->setZValue(2);
    // The outlines are one pixel however an item is scaled: a pen of width 1
    // would grow with the bar into a block of black as it scales.
    const QPen outline(Qt::black, 0);
    auto *ground = new QGraphicsRectItem(x, y, w, 18);
    ground->setPen(outline);
    ground->setBrush(QBrush(Qt::white, Qt::SolidPattern));
    ground->setZValue(3);

    // Types 0 and 1 get their final width here: w = 300 and p = 30 give 3 * 30 = 90. The others
    // start 1 wide, so that a horizontal scale of i makes them i wide.
    const int width = animation_type == 0 || animation_type == 1 ? (w / 100) * p : 1;
    bar = new QGraphicsRectItem(x, y, width, 18);
    bar->setZValue(4);
    bar->setPen(outline);
    QColor fill = colour;
    if (animated)
        fill.setAlpha(start_alpha);
    bar->setBrush(QBrush(fill, Qt::SolidPattern));

    time_line = new QTimeLine(time_line_ms, scene);
    time_line->setFrameRange(0, 100);
    animation = new QGraphicsItemAnimation(scene);
    animation->setItem(bar);
    animation->setTimeLine(time_line);
    // The final length is also the number of steps: for w = 300 and p = 30, s is 90, and step 45
    // falls at 0.5 of the time line with scale 45. Stopping at int(s) keeps i / s within the 0 to
    // 1 that the animation accepts.
    const double s = p * (w / 100.0);
    // A bar of 0 % has nothing to grow: it takes no steps, where the step
    // points i / s would divide by zero.
    if (s > 0 && animation_type != 0 && animation_type != 1) {
        for (int i = 0; i <= int(s); ++i) {
            const double at = i / s;
            switch (animation_type) {
            case 2:
                animation->setScaleAt(at, i, 1);
                break;
            case 3:
                animation->setScaleAt(at, i, 1);
                animation->setTranslationAt(at, (i - s) / s, 0);
                break;
            case 4:
                animation->setScaleAt(at, i, 1);
                // The turn runs from -90 degrees at step 0 to 0 at i = s, so the bar ends level.
                animation->setRotationAt(at, (90 / s) * i - 90);
                break;
            case 5:
                animation->setScaleAt(at, i, 1);
                animation->setShearAt(at, (i - s) / 3 / s, 0);
                break;
            case 6:
                animation->setScaleAt(at, i, 1);
                animation->setRotationAt(at, (90 / s) * i - 90);
                animation->setShearAt(at, (i - s) / 3 / s, 0);
                break;
            default:
                qWarning() << "Unhandled switch in bw_bar constructor:" << animation_type;
                break;
            }
        }
    }

    scene->addItem(light);
    scene->addItem(shade);
    scene->addItem(ground);
    scene->addItem(bar);

    if (animated)
        QTimer::singleShot(values.at(bv_delay), this, &bw_bar::draw_bar);
}

void bw_bar::draw_bar()
{
    // The single shot from the constructor cannot be stopped by clear(), so it may still arrive
    // afterwards.
    if (cleared)
        return;
    if (time_line)
        time_line->start();
    fade_timer = new QTimer(this);
    connect(fade_timer, &QTimer::timeout, this, &bw_bar::adjust_alpha);
    fade_timer->start(fade_tick_ms);
}

void bw_bar::adjust_alpha()
{
    // The bar is a plain pointer that does not become null when the scene deletes the item; the
    // flag is what keeps a late tick away from it.
    if (cleared || !bar)
        return;
    QBrush brush = bar->brush();
    QColor fill = brush.color();
    int alpha = fill.alpha() + fade_step;
    // From 5 in steps of 3, the 82nd tick reaches 251 and is rounded up to 255, about 1.6 seconds
    // after the start and before the time line ends.
    if (alpha > 250) {
        if (fade_timer)
            fade_timer->stop();
        alpha = 255;
    }
    fill.setAlpha(alpha);
    brush.setColor(fill);
    bar->setBrush(brush);
    if (label_item && percentage_item) {
        QColor text = label_item->defaultTextColor();
        text.setAlpha(alpha);
        label_item->setDefaultTextColor(text);
        percentage_item->setDefaultTextColor(text);
        label_item->setPlainText(label_text);
        percentage_item->setPlainText(percentage_text);
    }
}

void bw_bar::clear()
{
    cleared = true;
    if (animation)
        animation->clear();
    if (time_line)
        time_line->stop();
    if (fade_timer)
        fade_timer->stop();
}

/*
 * Lets the user link one object to another by dragging a small icon, and draws a dashed line to
 * the target. update_object_list supplies the candidates for a drop and clears a target that is no
 * longer among them. A drag then runs from the press, which empties target_id, through the moves,
 * which fill it from a candidate under the pointer, to the release, which reports it to the owner
 * and sends the icon home.
 */
#include "bw4editor/scene/bw_text_link.h"

#include <QCursor>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPen>
#include <QPixmap>

#include "bw4editor/scene/bw_item_frame.h"
#include "bw4editor/scene/bw_object.h"

namespace {
// Where the line starts inside the icon, and how far inside the target it ends.
constexpr int line_start = 5;
constexpr int target_inset = 15;

QString image_name(e_link_type type)
{
    switch (type) {
    case lt_text:
        return QStringLiteral("resources/text_link.png");
    case lt_display:
        return QStringLiteral("resources/display_link.png");
    case lt_control:
        return QStringLiteral("resources/control_link.png");
    }
    return {};
}

// The key of the text that tells the author what to do with the icon.
QString tooltip_key(e_link_type type)
{
    switch (type) {
    case lt_text:
        return QStringLiteral("ob_link.text_tooltip");
    case lt_display:
        return QStringLiteral("ob_link.display_tooltip");
    case lt_control:
        return QStringLiteral("ob_link.control_tooltip");
    }
    return {};
}

QColor colour_of(e_link_type type)
{
    switch (type) {
    case lt_text:
        return QColor(Qt::darkGreen);
    case lt_display:
        return QColor(Qt::blue);
    case lt_control:
        return QColor(Qt::darkRed);
    }
    return {};
}
}  // namespace

bw_text_link::bw_text_link(QGraphicsItem *parent, bw_object *owner, int x, int y, int z,
                           e_link_type type, QString target, QString name, bool read_only)
    : QGraphicsPixmapItem(parent),
      home_x(0), home_y(0), owner(owner), link_type(type), link_line(nullptr), link_name(name),
      read_only(read_only)
{
    setZValue(z);
    link_colour = colour_of(type);
    const QString image = image_name(type);
    if (!image.isEmpty())
        setPixmap(QPixmap(bw_string::program_folder() + QLatin1Char('/') + image));
    // The icons are small and unlabelled: the tooltip says how a link is made.
    if (owner && !read_only) {
        const QString key = tooltip_key(type);
        if (!key.isEmpty())
            setToolTip(owner->settings.get_string(key));
    }
    setPosition(x, y);
    if (!read_only) {
        setFlag(QGraphicsItem::ItemIsMovable);
        setCursor(Qt::OpenHandCursor);
    }
    // The line, made later as a child of the icon, is hidden and deleted with it. The target is
    // only stored here, because show_link cannot find it until update_object_list has filled
    // candidates.
    hide();
    target_id = target;
}

// update_object_list filters the candidates with this, so the mouse handlers need no check of the
// kind.
bool bw_text_link::accepts(e_link_type type, e_bwob kind)
{
    switch (type) {
    case lt_text:
        return kind == bwob_text;
    case lt_display:
        return kind == bwob_text || kind == bwob_shape || kind == bwob_picture;
    case lt_control:
        return kind == bwob_button || kind == bwob_hotspot || kind == bwob_true_false
               || kind == bwob_menu || kind == bwob_field || kind == bwob_drag;
    }
    return false;
}

// Stores the home place as well. After a bare setPos the icon would spring back to the old home on
// release, and show_link would measure the line from there.
void bw_text_link::setPosition(int x, int y)
{
    home_x = x;
    home_y = y;
    setPos(x, y);
}

// The show argument counts only for lt_text, whose line also stays hidden while the owner is
// selected. A target_id that no candidate has leaves the line as it was.
void bw_text_link::show_link(bool show)
{
    if (target_id.isEmpty()) {
        // Shrunk to a point instead of deleted, so the same line can be stretched to the next
        // target.
        if (link_line)
            link_line->setLine(line_start, line_start, line_start, line_start);
        return;
    }
    bw_object *target = nullptr;
    for (const QPointer<bw_object> &candidate : candidates)
        if (candidate && candidate->object_id == target_id) {
            target = candidate;
            break;
        }
    if (!target)
        return;
    if (!link_line) {
        link_line = new QGraphicsLineItem(this);
        link_line->setFlag(QGraphicsItem::ItemStacksBehindParent);
        QPen pen(link_colour, 1, Qt::DashLine);
        link_line->setPen(pen);
    }
    // The line is drawn in the icon's coordinates, so the parent's and the icon's places come off
    // the target's. With the parent at x 100, home_x 10, no transform and the target's left at
    // 300, it ends at 300 + 15 - 100 - 10 = 205. Home is used instead of pos() because
    // mouseReleaseEvent calls this while the icon still lies where it was dropped.
    const QRect r = target->get_rect();
    const QPointF p = parentItem() ? parentItem()->pos() : QPointF();
    const int px = bw_item_frame::nearest(p.x());
    const int py = bw_item_frame::nearest(p.y());
    // A panel kept on the screen moves its icons by a transform.
    const int hx = bw_item_frame::nearest(home_x + transform().dx());
    const int hy = bw_item_frame::nearest(home_y + transform().dy());
    link_line->setLine(line_start, line_start, r.left() + target_inset - px - hx,
                       r.top() + target_inset - py - hy);
    if (link_type == lt_text && owner)
        link_line->setVisible(show && !owner->selected);
}

void bw_text_link::update_object_list(QList<QPointer<bw_object> > objects)
{
    candidates.clear();
    for (const QPointer<bw_object> &object : objects)
        if (object && accepts(link_type, object->object_type))
            candidates.append(object);
    for (const QPointer<bw_object> &candidate : std::as_const(candidates))
        if (candidate && candidate->object_id == target_id) {
            if (link_type != lt_text)
                show_link(true);
            return;
        }
    // The target has left the screen, or there never was one.
    target_id.clear();
    // Relies on the emptied target_id: with an id that no candidate has, show_link would return
    // early and leave the old line standing.
    show_link(true);
    if (owner)
        owner->update_link(QString(), link_type, link_name);
}

void bw_text_link::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (read_only)
        return;
    // If the pointer meets no candidate before the release, the owner is given an empty target.
    target_id.clear();
    if (scene())
        scene()->clearSelection();
    if (owner)
        owner->ask_for_object_area_update();
    QGraphicsPixmapItem::mousePressEvent(event);
}

void bw_text_link::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!read_only) {
        const QPoint point(bw_item_frame::nearest(event->scenePos().x()),
                           bw_item_frame::nearest(event->scenePos().y()));
        for (const QPointer<bw_object> &candidate : std::as_const(candidates)) {
            if (!candidate)
                continue;
            // Every candidate is told on each move, so one the pointer has left loses its
            // highlight. Where candidates overlap, the last in the list becomes the target.
            const bool inside = candidate->get_rect().contains(point);
            if (inside)
                target_id = candidate->object_id;
            candidate->highlight_object(inside, ht_dark_green);
        }
    }
    QGraphicsPixmapItem::mouseMoveEvent(event);
}

void bw_text_link::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (!read_only) {
        for (const QPointer<bw_object> &candidate : std::as_const(candidates))
            if (candidate)
                candidate->highlight_object(false, ht_red);
        if (owner)
            owner->update_link(target_id, link_type, link_name);
        show_link(true);
        setPos(home_x, home_y);
    }
    QGraphicsPixmapItem::mouseReleaseEvent(event);
}

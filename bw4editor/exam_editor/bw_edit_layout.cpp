/*
 * Lays out the editor's two scenes, layout and preview, around an exam screen of a given size, and
 * keeps the grid, the zoom and the scrolling in step with it. A change of size sets the scene
 * rects first, since the grid and the views' reach are worked out from them, and then replaces the
 * frame, shading and grid and moves the strips under the screen. What the layout view can scroll
 * to is worked out afresh from the screen, its settings strip and the selected objects.
 */
#include "bw4editor/exam_editor/bw_edit.h"

#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QTimer>

#include "bw4editor/widgets/bw_dialog_hooks.h"

namespace {
const int default_screen_width = 400;
const int default_screen_height = 300;
const int scene_top = -15;
const int holder_gap = 7;
const int holder_height = 30;
const int toolbar_height = 10;
const int min_grid = 20;
const double grid_opacity = 0.15;
const int grid_z = 20;
const int grid_removal_delay = 50;
const double min_shading_opacity = 0.5;
const int custom_grid_start = 25;
const int custom_grid_max = 200;
// Marks the one preview frame among the preview scene's items.
const int frame_key = 0;
const char frame_mark[] = "preview_frame";

// Left, top, right and bottom blocks, each ending where the next begins: for a width of 400 the
// top one runs from x -1 to 2401 but stops at y -1, where the right one starts. None overlap, as
// translucent shading laid twice would look darker there.
QList<QRectF> shading_rects(int w, int h)
{
    return {QRectF(-2000, -2000, 1999, h + 4002), QRectF(-1, -2000, w + 2002, 1999),
            QRectF(w + 2, -1, 2000, h + 2002), QRectF(-1, h + 2, w + 2, 2000)};
}
}  // namespace

void bw_edit::read_screen_size()
{
    QString size = content_record.get_string(QStringLiteral("screen_size"));
    // Empty or "0" stands for the default size, an index into a comma-separated list; an index
    // outside the list leaves the fixed fallback below.
    if (size.isEmpty() || size == QLatin1String("0")) {
        const long long index = db_settings.get_int(QStringLiteral("default_screen_size"));
        const QStringList defaults =
            settings.get_string(QStringLiteral("screen_size.default_value_list")).split(QLatin1Char(','));
        if (index >= 0 && index < defaults.size())
            size = defaults.at(int(index));
    }
    // Set first, so that each part which is not a number keeps its own fallback: "640xabc" gives
    // 640 by 300.
    style.screen_width = default_screen_width;
    style.screen_height = default_screen_height;
    const QStringList parts = size.split(QLatin1Char('x'));
    if (parts.size() != 2)
        return;
    bool ok = false;
    const int w = parts.at(0).toInt(&ok);
    if (ok)
        style.screen_width = w;
    const int h = parts.at(1).toInt(&ok);
    if (ok)
        style.screen_height = h;
}

void bw_edit::apply_screen_size()
{
    if (!layout_toolbar_frame || !preview_toolbar_frame || !layout_scene || !preview_scene)
        return;
    read_screen_size();
    const int w = style.screen_width;
    const int h = style.screen_height;
    // The rect ends at the screen's bottom edge, so frame and backgrounds close around it.
    const QRectF rect(0, scene_top, w, h - scene_top);
    layout_scene->setSceneRect(rect);
    preview_scene->setSceneRect(rect);

    // The selection is taken off while everything around the screens is rebuilt, and put back near
    // the end; if several screens are marked, the last one is chosen again.
    s_screen_list *shown = find_version(shown_version);
    int reselect = -1;
    if (shown) {
        for (int i = 0; i < shown->screens.size(); ++i) {
            if (shown->screens.at(i) && shown->screens.at(i)->is_selected)
                reselect = i;
        }
        for (const QPointer<bw_screen> &s : shown->screens) {
            if (s)
                s->select(false);
        }
    }

    // One frame only: earlier ones would stay behind at their old sizes.
    for (QGraphicsItem *item : preview_scene->items()) {
        if (item->data(frame_key).toString() == QLatin1String(frame_mark)) {
            preview_scene->removeItem(item);
            delete item;
        }
    }
    // One unit outside the screen on each side: with a height of 300 the rect runs from -15 to
    // 300, so the frame runs from -1 to 301.
    QGraphicsRectItem *frame = preview_scene->addRect(
        QRectF(rect.left() - 1, rect.top() + 14, rect.width() + 2, rect.height() - 13));
    frame->setData(frame_key, QString::fromLatin1(frame_mark));

    double opacity = settings.get_double(QStringLiteral("shading_opacity"));
    if (opacity < min_shading_opacity)
        opacity = min_shading_opacity;
    for (QList<bw_shaded_rect *> *shading : {&layout_shading, &preview_shading}) {
        QGraphicsScene *scene = shading == &layout_shading ? layout_scene.data() : preview_scene.data();
        for (bw_shaded_rect *r : std::as_const(*shading)) {
            // Taken out of its scene before it is deleted; the list is cleared afterwards so that
            // no dead pointer stays in it.
            if (r->scene())
                r->scene()->removeItem(r);
            delete r;
        }
        shading->clear();
        for (const QRectF &r : shading_rects(w, h)) {
            auto *item = new bw_shaded_rect(shading == &layout_shading ? this : nullptr, r, opacity);
            scene->addItem(item);
            shading->append(item);
        }
    }

    // Must follow setSceneRect, because the lines take their length and number from the layout
    // scene's rect.
    grid_size_change(int(user_record.get_int(QStringLiteral("grid"))));

    layout_toolbar_frame->resize(w, toolbar_height);
    // The toolbars are built once, into an empty frame; later calls renew only the screen menu.
    if (layout_toolbar_frame->children().isEmpty())
        build_toolbars();
    else
        create_screen_menu();
    if (!settings_panel_holder) {
        build_settings_panel();
    } else {
        settings_panel_holder->resize(w, holder_height);
        // Seven units below the screen: y 307 for a height of 300.
        settings_panel_holder->setPosition(0, h + holder_gap);
    }
    preview_toolbar_frame->resize(w, toolbar_height);
    if (!preview_controls_holder) {
        build_preview_controls();
    } else {
        preview_controls_holder->resize(w, holder_height);
        preview_controls_holder->setPosition(0, h + holder_gap);
    }

    if (shown && reselect >= 0 && reselect < shown->screens.size() && shown->screens.at(reselect))
        shown->screens.at(reselect)->select(true);
    // The strip under the screen lies outside the scene's rect: the views
    // show it too, and scroll to it when the window is too small for it.
    const auto show_strip = [&rect](QGraphicsView *view, QGraphicsProxyWidget *strip) {
        if (!view)
            return;
        QRectF seen = rect;
        if (strip)
            seen |= strip->sceneBoundingRect();
        view->setSceneRect(seen);
        view->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    };
    if (layout_view)
        layout_view->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Sets the layout view's rect, strip included, so show_strip is needed only for the preview.
    keep_selection_in_view();
    show_strip(preview_view, preview_controls_holder);
}

// Replaces the grid; a size under 20, such as the 0 of grid_none, just removes it. Old lines leave
// the scene at once but are deleted by a timer 50 ms later, through items_to_remove.
void bw_edit::grid_size_change(int size)
{
    for (QGraphicsLineItem *line : std::as_const(grid_lines)) {
        if (line->scene())
            line->scene()->removeItem(line);
        items_to_remove.append(line);
    }
    QTimer::singleShot(grid_removal_delay, this, &bw_edit::remove_graphic_items);
    grid_lines.clear();
    if (size >= min_grid && layout_scene) {
        const QRectF rect = layout_scene->sceneRect();
        const int w = qRound(rect.width());
        const int h = qRound(rect.height());
        QList<QLineF> lines;
        // A width of 400 and a size of 50 give eight upright lines, at 50 to 400; the left edge
        // gets none.
        for (int k = 1; k <= w / size; ++k)
            lines.append(QLineF(k * size, 0, k * size, h));
        for (int k = 1; k <= h / size; ++k)
            lines.append(QLineF(0, k * size, w, k * size));
        for (const QLineF &l : std::as_const(lines)) {
            QGraphicsLineItem *line = layout_scene->addLine(l);
            line->setOpacity(grid_opacity);
            line->setZValue(grid_z);
            grid_lines.append(line);
        }
    }
    // Screens of every version are told, not just the one shown, so that switching version needs
    // no further call.
    for (const s_screen_list &v : std::as_const(versions)) {
        for (const QPointer<bw_screen> &s : v.screens) {
            if (s)
                s->grid_size_change(size);
        }
    }
    // Kept here for apply_screen_size, which reads it back to redraw the grid at a new screen
    // size.
    user_record.set(QStringLiteral("grid"), size);
}

void bw_edit::remove_graphic_items()
{
    for (QGraphicsItem *item : std::as_const(items_to_remove))
        delete item;
    // Several timers may be pending after quick changes; the later ones must find the list empty,
    // or the lines would be deleted twice.
    items_to_remove.clear();
}

void bw_edit::clear_layout_selections()
{
    if (bw_screen *screen = shown_screen())
        screen->object_focus_call(QString(), true);
}

void bw_edit::zoom_layout(e_scale_type scale_type)
{
    if (!layout_view)
        return;
    switch (int(scale_type)) {
    // 1.25 and 0.8 are reciprocal, so one step in and one step out return to the same scale.
    case 1:
        layout_view->scale(1.25, 1.25);
        break;
    case 2:
        layout_view->scale(0.8, 0.8);
        break;
    case 3:
        layout_view->resetTransform();
        break;
    case 4:
        // Fills the whole view, so the rect may run past it in one direction. The rect is the
        // view's own, which selection_reach may have widened beyond the screen.
        layout_view->fitInView(layout_view->sceneRect(), Qt::KeepAspectRatioByExpanding);
        break;
    default:
        break;
    }
}

void bw_edit::keep_selection_in_view()
{
    if (!layout_view || !layout_scene)
        return;
    // No margins here, as the rects already carry their own.
    for (const QRectF &shown : selection_reach())
        layout_view->ensureVisible(shown, 0, 0);
}

// Refreshes how far the view can scroll without scrolling it; the returned rects are dropped on
// purpose.
void bw_edit::reach_selection()
{
    selection_reach();
}

// Sets the layout view's scene rect and returns the selected objects' rects that fit in the view,
// for the caller to scroll to.
QList<QRectF> bw_edit::selection_reach()
{
    QList<QRectF> wanted;
    if (!layout_view || !layout_scene)
        return wanted;
    constexpr qreal margin = 10;
    const QRectF screen = layout_scene->sceneRect();
    // Made afresh from the screen, the strip under it and what is selected
    // now: a rect that only grew would keep the view scrolled to a panel
    // long gone, with the question pushed out of sight.
    QRectF seen = screen;
    if (settings_panel_holder)
        seen |= settings_panel_holder->sceneBoundingRect();
    // Measured in scene units, so the zoom counts: at double scale, half as much fits.
    const QRectF in_sight = layout_view->mapToScene(layout_view->viewport()->rect()).boundingRect();
    const QList<QGraphicsItem *> selected = layout_scene->selectedItems();
    for (QGraphicsItem *item : selected) {
        // Only an object at rest with some of it on the screen: one placed
        // off it, or still turning and growing in, would pull the view away
        // from the screen. One larger than the screen (a picture at its own
        // size) is reached whole, its controls under it too.
        if (!item->isVisible() || item->rotation() != 0 || item->scale() != 1
            || !screen.intersects(item->sceneBoundingRect()))
            continue;
        QRectF shown = item->sceneBoundingRect();
        // Direct children are added because an item's own bounding rect leaves them out.
        for (QGraphicsItem *part : item->childItems())
            if (part->isVisible())
                shown |= part->sceneBoundingRect();
        shown.adjust(-margin, -margin, margin, margin);
        seen |= shown;
        // Scrolled to only when it fits: the far corner of one larger than
        // the view would take the view from where the user clicked.
        if (shown.width() <= in_sight.width() && shown.height() <= in_sight.height())
            wanted.append(shown);
    }
    if (layout_view->sceneRect() != seen)
        layout_view->setSceneRect(seen);
    return wanted;
}

void bw_edit::grid_none()
{
    grid_size_change(0);
}

void bw_edit::grid_20()
{
    grid_size_change(20);
}

void bw_edit::grid_30()
{
    grid_size_change(30);
}

void bw_edit::grid_40()
{
    grid_size_change(40);
}

void bw_edit::grid_50()
{
    grid_size_change(50);
}

void bw_edit::grid_100()
{
    grid_size_change(100);
}

void bw_edit::grid_custom()
{
    bool ok = false;
    const int size = bw_dialog_hooks::get_int(
        {this, settings.get_string(QStringLiteral("ob_align.custom_grid_size_title")),
         settings.get_string(QStringLiteral("ob_align.custom_grid_size_label")), custom_grid_start,
         min_grid, custom_grid_max, 1},
        &ok);
    // A cancelled dialog leaves the present grid alone.
    if (ok)
        grid_size_change(size);
}

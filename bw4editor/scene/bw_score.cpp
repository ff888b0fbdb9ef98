/*
 * Draws the marking display of a scene: a score panel with its bar and numbers, a percentage
 * label, and the tick or cross picture. The functions of bw_marking_display do nothing in the edit
 * view; otherwise they create the panel or label on first use, keep it in the caller's pointer and
 * refill it on later calls. A panel is a child of the item it marks, or an overall one, and
 * display() sets its place, colours, bar and texts anew each time. Sizes and colours come from the
 * style record, with a fallback for each.
 */
#include "bw4editor/scene/bw_score.h"

#include <QApplication>
#include <QBrush>
#include <QFileInfo>
#include <QFont>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QHash>
#include <QGraphicsSimpleTextItem>
#include <QPen>
#include <QPixmap>

#include "bw4editor/scene/bw_item_frame.h"
#include "bw4editor/scene/bw_placeholder.h"
#include "bw4editor/widgets/bw_picture_decode.h"
#include "bw4editor/widgets/bw_question.h"
#include "core/log/bw_private_folder.h"

namespace {

// Shared by the percentage label and an answer's panel; the overall panel keeps the default font.
const int item_font_pixels = 10;

int style_number(const bw_string &record, const QString &key, int fallback)
{
    return int(record.get_int(key, fallback));
}

// A style without score colours still gives a readable panel, not a black one.
QColor style_colour(const bw_string &record, const QString &key)
{
    // Built once, on the first call. A key that is not in this table falls back to black in the
    // lookup below.
    static const QHash<QString, QColor> defaults = {
        {QStringLiteral("score.line_colour"), bw_placeholder::frame_colour},
        {QStringLiteral("score.fill_colour"), bw_placeholder::fill_colour},
        {QStringLiteral("score.bar_colour"), QColor(0x8c, 0xbf, 0x8c)},
        {QStringLiteral("score.shade_colour"), QColor(0xf2, 0xf2, 0xf2)},
        {QStringLiteral("score.font_colour"), QColor(Qt::black)}};
    return bw_placeholder::colour(record, key, defaults.value(key, QColor(Qt::black)));
}

// Creates the child on the first call and stores it through the reference, so repeated displays
// reuse one item instead of stacking new ones. The parent item owns it and deletes it.
QGraphicsSimpleTextItem *text_child(QGraphicsItem *parent, QGraphicsSimpleTextItem *&text)
{
    if (!text)
        text = new QGraphicsSimpleTextItem(parent);
    return text;
}

QGraphicsRectItem *rect_child(QGraphicsItem *parent, QGraphicsRectItem *&rect)
{
    if (!rect)
        rect = new QGraphicsRectItem(parent);
    return rect;
}

}  // namespace

bw_score::bw_score(QGraphicsItem *parent, bool overall)
    : QGraphicsRectItem(parent), area_height(0), bar(nullptr), shade(nullptr),
      maximum_text(nullptr), minimum_text(nullptr), score_text(nullptr), overall(overall)
{
    // A faded parent would otherwise fade its marks too.
    setFlag(QGraphicsItem::ItemIgnoresParentOpacity);
    setZValue(30);
    hide();
}

// Safe to repeat: the place is set from scratch before push_inside() shifts it, so shifts don't
// add up. For an answer's panel width and height are the answer's size; the overall panel uses
// only width and takes its bottom edge from area_height, which the constructor leaves at 0 and
// which must be set before this call.
void bw_score::display(int maximum, int minimum, int score, int percent, QString style_record,
                       QString caption, int width, int height, e_show_ps placement)
{
    const bw_string style(style_record);
    int w = 0;
    int h = 0;
    if (!overall) {
        w = style_number(style, QStringLiteral("score.width"), bw_score_space::panel_width);
        h = style_number(style, QStringLiteral("score.height"), bw_score_space::panel_height);
        // In the answer's coordinates: an 80 wide panel to the left stands at x = -80 - 44 = -124.
        setPos(bw_score_space::panel_place(placement, width, height, w, h).topLeft());
    } else {
        w = style_number(style, QStringLiteral("score.overall_width"), 100);
        h = style_number(style, QStringLiteral("score.overall_height"), 20);
        const int a = area_height;
        // 0 is bottom centre, 1 top left, 2 top right, 4 bottom right, any other value bottom
        // left. With width 800, area height 600 and a 100 x 20 panel, 0 gives x = 400 - 50 = 350
        // and y = 600 - 17 - 20 = 563.
        switch (style_number(style, QStringLiteral("score.overall_position"), 0)) {
        case 1:
            setPos(37, 17);
            break;
        case 2:
            setPos(width - 37 - w, 17);
            break;
        case 0:
            setPos(width / 2 - w / 2, a - 17 - h);
            break;
        case 4:
            setPos(width - 37 - w, a - 17 - h);
            break;
        default:
            setPos(37, a - 17 - h);
        }
    }
    setRect(0, 0, w, h);
    setPen(QPen(style_colour(style, QStringLiteral("score.line_colour"))));
    setBrush(QBrush(style_colour(style, QStringLiteral("score.fill_colour"))));

    // 64 bits: a percentage times a wide panel stays exact.
    const int bar_length = w > 1 ? int(qint64(percent) * (w - 1) / 10000) : 0;
    // A percent of 10000 fills the bar. At w = 80 a percent of 5000 gives 5000 * 79 / 10000 = 39
    // pixels, rounded down.
    rect_child(this, bar)->setPen(Qt::NoPen);
    bar->setRect(1, 1, bar_length, h - 1);
    bar->setBrush(QBrush(style_colour(style, QStringLiteral("score.bar_colour"))));
    bar->setZValue(2);

    rect_child(this, shade)->setPen(Qt::NoPen);
    shade->setRect(overall ? QRectF(-40, -5, w + 80, h + 22) : QRectF(bw_score_space::shade_of(QRect(0, 0, w, h))));
    shade->setBrush(QBrush(style_colour(style, QStringLiteral("score.shade_colour"))));
    shade->setOpacity(0.8);
    // Children are drawn over their parent by default; without this flag the shade would cover the
    // panel's fill.
    shade->setFlag(QGraphicsItem::ItemStacksBehindParent);

    text_child(this, maximum_text)->setText(style.insert_decimal_place(maximum));
    maximum_text->setPos(w + 4, -3);
    text_child(this, minimum_text)->setText(style.insert_decimal_place(minimum));
    minimum_text->setPos(overall ? -30 : -25, -3);
    text_child(this, score_text)
        ->setText(caption + QLatin1Char(' ') + style.insert_decimal_place(score));
    score_text->setPos(3, h + 3);
    const QBrush ink(style_colour(style, QStringLiteral("score.font_colour")));
    for (QGraphicsSimpleTextItem *text : {maximum_text, minimum_text, score_text}) {
        text->setBrush(ink);
        if (!overall) {
            QFont font = text->font();
            font.setPixelSize(item_font_pixels);
            text->setFont(font);
        }
    }
    show();
    // An answer's panel stands where the published page puts it and the
    // layout outlines its room; only the overall one is kept on the screen.
    if (overall && scene())
        push_inside();
}

// The shade and the numbers reach beyond the panel's own rectangle, so the children count as well.
QRectF bw_score::extent() const
{
    return mapRectToScene(boundingRect() | childrenBoundingRect());
}

// Needs a scene, which display() checks first. The right and bottom edges are corrected before the
// left and top, so a panel too large for the screen keeps its left and top in view: from -30 to
// 120 on a screen of 0 to 100, dx is first -20, then 30.
void bw_score::push_inside()
{
    const QRectF screen = scene()->sceneRect();
    const QRectF mine = extent();
    qreal dx = 0;
    qreal dy = 0;
    if (mine.right() > screen.right())
        dx = screen.right() - mine.right();
    if (mine.left() + dx < screen.left())
        dx = screen.left() - mine.left();
    if (mine.bottom() > screen.bottom())
        dy = screen.bottom() - mine.bottom();
    if (mine.top() + dy < screen.top())
        dy = screen.top() - mine.top();
    if (dx != 0 || dy != 0)
        moveBy(dx, dy);
}

namespace bw_marking_display {

void display_score(QGraphicsItem *item, bool edit_view, bw_score *&panel, int maximum,
                   int minimum, int score, int percent, const bw_string &style_record,
                   const QString &caption, int width, int height, e_show_ps placement)
{
    if (edit_view)
        return;
    if (!panel)
        panel = new bw_score(item, false);
    panel->display(maximum, minimum, score, percent, style_record.text, caption, width, height,
                   placement);
}

// The place, font and box colour are fixed when the label and box are created; later calls change
// only the text and the box's size.
void display_percentage(QGraphicsItem *item, bool edit_view, QGraphicsSimpleTextItem *&label,
                        QGraphicsRectItem *&box, const QString &text,
                        const bw_string &style_record, const QPointF &place)
{
    if (edit_view)
        return;
    if (!label) {
        label = new QGraphicsSimpleTextItem(item);
        label->setFlag(QGraphicsItem::ItemIgnoresParentOpacity);
        label->setZValue(30);
        label->setPos(place);
        QFont font = label->font();
        font.setPixelSize(item_font_pixels);
        label->setFont(font);
    }
    label->setText(text);
    if (!box) {
        // A child of the label, so it moves with it, yet stacked behind it so that the text stays
        // readable.
        box = new QGraphicsRectItem(label);
        box->setBrush(QBrush(style_colour(style_record, QStringLiteral("score.shade_colour"))));
        box->setPen(Qt::NoPen);
        box->setFlag(QGraphicsItem::ItemStacksBehindParent);
    }
    // Measured after setText(), since the box follows the new text with a margin of one pixel on
    // each side.
    box->setRect(label->boundingRect().adjusted(-1, -1, 1, 1));
    label->show();
    box->show();
}

// The first existing file wins, in the order gif, png, jpg; an empty result means there is none.
QString tick_cross_file(const QString &folder, const QString &name, bw_string &log)
{
    for (const char *suffix : {".gif", ".png", ".jpg"}) {
        const QString path =
            bw_item_frame::style_file(folder, name + QLatin1String(suffix), log);
        if (!path.isEmpty() && bw_private_folder::exists_path(path))
            return path;
    }
    return {};
}

// The caller supplies the picture item. A missing file is reported in a message box, one that
// can't be decoded only in the log, and both leave the previous picture as it was.
void show_tick_cross(bool edit_view, QGraphicsPixmapItem *image, const s_style &style,
                     bw_string &settings, const QString &kind, const QString &name,
                     const QRectF &bounds, bw_picture_budget *budget, bw_picture_share &share)
{
    if (edit_view || !image)
        return;
    const QString path = tick_cross_file(style.folder, name, settings);
    if (path.isEmpty()) {
        bw_question::message(QApplication::activeWindow(), QMessageBox::Warning,
                             settings.get_string(QStringLiteral("application_title")),
                             settings.get_string(kind + QStringLiteral(".tick_cross_missing"))
                                 + QLatin1Char(' ') + name);
        return;
    }
    bw_picture_decode::s_picture picture = bw_picture_decode::from_file(path, budget);
    if (picture.image.isNull()) {
        settings.log_event(
            ls_warning,
            settings.get_string(kind + QStringLiteral(".tick_cross_cannot_open_image"))
                + QLatin1Char(' ') + path + QStringLiteral(": ") + picture.refusal,
            le_editor);
        return;
    }
    image->setPixmap(QPixmap::fromImage(std::move(picture.image)));
    // Replaced only once the new pixmap is set, so after a failed load the share still belongs to
    // the picture on show.
    share = std::move(picture.share);
    // Near the bottom right corner: bounds of 100 x 40 give (95, 20). The z value lies one above
    // the score panel and percentage label.
    image->setPos(bounds.width() - 5, bounds.height() - 20);
    image->setZValue(31);
    image->show();
}

}  // namespace bw_marking_display

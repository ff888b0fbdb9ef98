#include "bw4editor/scene/bw_background.h"

#include <QBrush>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsSceneEvent>
#include <QGraphicsSimpleTextItem>
#include <QPen>
#include <QPixmap>

#include "bw4editor/scene/bw_screen.h"
#include "bw4editor/widgets/bw_plain_tip.h"

namespace {
// The rectangle the screen passes starts 15 above the screen's top.
constexpr int scene_top_offset = 15;
// Gap between an image placed in a corner and the background's edge.
constexpr int image_margin = 4;
constexpr int label_z = 199;
constexpr int rubber_band_z = 201;
constexpr int shortest_colour = 6;
constexpr int label_near = 10;
constexpr int label_far_x = 80;
constexpr int label_parking = -100;
constexpr int default_label_size = 8;

const char *const image_names[] = {"background.jpg", "background.gif", "background.png"};

// The style folder's name comes from station data: a fixed plain name joined
// to it, and taken only when it still lies in that folder once links are
// followed. Empty when not.
QString image_path(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return QString();
    const QDir dir(folder);
    const QString path = dir.filePath(name);
    const QFileInfo info(path);
    if (!info.exists())
        return QString();
    const QString inside = dir.canonicalPath();
    const QString resolved = info.canonicalFilePath();
    if (inside.isEmpty() || !resolved.startsWith(inside + QLatin1Char('/')))
        return QString();
    return path;
}
}  // namespace

bw_background::bw_background(bw_screen *screen, QRectF rectangle, bool editable)
    : QGraphicsRectItem(rectangle.translated(0, scene_top_offset)), label(nullptr), screen(screen),
      image(nullptr), rubber_band(nullptr), editable(editable)
{
}

void bw_background::add_to_scene(QGraphicsScene *scene)
{
    if (!scene)
        return;
    if (!this->scene())
        scene->addItem(this);
    if (label && !label->scene())
        scene->addItem(label);
    if (image && !image->scene())
        scene->addItem(image);
}

void bw_background::remove_from_scene()
{
    if (label && label->scene())
        label->scene()->removeItem(label);
    // The image is a child: it leaves with the background.
    if (scene())
        scene()->removeItem(this);
}

QList<QGraphicsItem *> bw_background::clean_up()
{
    QList<QGraphicsItem *> items;
    if (label) {
        if (label->scene())
            label->scene()->removeItem(label);
        items.append(label);
        label = nullptr;
    }
    if (image) {
        // Detached, so that each item is deleted once whatever the order.
        image->setParentItem(nullptr);
        if (image->scene())
            image->scene()->removeItem(image);
        items.append(image);
        image = nullptr;
    }
    if (scene())
        scene()->removeItem(this);
    items.append(this);
    return items;
}

void bw_background::update_style(QString style_folder, QString style_settings)
{
    bw_string style(style_settings);
    const QString colour = style.get_string(QStringLiteral("background.colour"));
    if (colour.size() >= shortest_colour)
        setBrush(QBrush(QColor(QLatin1Char('#') + colour)));
    else
        setBrush(Qt::NoBrush);

    // The style's picture shown so far goes, whatever comes: its room is the new one's.
    image_share.release();
    QPixmap picture;
    for (const char *name : image_names) {
        const QString path = image_path(style_folder, QString::fromLatin1(name));
        if (path.isEmpty())
            continue;
        bw_picture_decode::s_picture decoded =
            bw_picture_decode::from_file(path, screen ? &screen->picture_budget : nullptr);
        if (!decoded.image.isNull()) {
            picture = QPixmap::fromImage(std::move(decoded.image));
            image_share = std::move(decoded.share);
            break;
        }
        bw_string log = screen ? screen->settings_record : bw_string();
        log.log_event(ls_warning,
                      QStringLiteral("Background image found, but failed to load. Could be a "
                                     "faulty image: ")
                          + style_folder + QString::fromLatin1(name) + QStringLiteral(" (") + decoded.refusal
                          + QLatin1Char(')'),
                      le_editor);
    }
    const int w = int(rect().width());
    const int h = int(rect().height());
    if (!picture.isNull()) {
        if (!image)
            image = new QGraphicsPixmapItem(this);
        const int dx = w - picture.width() - image_margin;
        const int dy = h - picture.height() - image_margin;
        QPoint place(image_margin, image_margin);
        switch (style.get_int(QStringLiteral("background.position"), 0)) {
        case 1:
            break;
        case 2:
            place = QPoint(dx, image_margin);
            break;
        case 3:
            place = QPoint(image_margin, dy);
            break;
        case 4:
            place = QPoint(dx, dy);
            break;
        case 5:
            place = QPoint(dx / 2, dy / 2);
            break;
        default:
            place = QPoint(0, 0);
            picture = picture.scaled(w - 1, h - 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            break;
        }
        image->setPixmap(picture);
        image->setPos(place);
    } else if (image) {
        image->setParentItem(nullptr);
        if (image->scene())
            image->scene()->removeItem(image);
        if (screen)
            screen->add_items_to_remove_list(image);
        else
            delete image;
        image = nullptr;
    }

    if (!label) {
        label = new QGraphicsSimpleTextItem();
        if (scene())
            scene()->addItem(label);
        label->setPos(label_parking, label_parking);
        label->setZValue(label_z);
        label->hide();
    }
    label->setVisible(style.get_int(QStringLiteral("screen_reference.display"), 1) == 1);
    QFont font = label->font();
    font.setPointSize(
        int(style.get_int(QStringLiteral("screen_reference.font_size"), default_label_size)));
    font.setFamily(style.get_string(QStringLiteral("screen_reference.font_name")));
    font.setWeight(style.get_int(QStringLiteral("screen_reference.font_bold"), 0) == 1
                       ? QFont::Bold
                       : QFont::Normal);
    label->setFont(font);
    label->setBrush(QBrush(QColor(style.get_string(QStringLiteral("screen_reference.font_colour")))));
    // The reference names the screen in the editor: it stands in the strip
    // above the screen, on the side the style chooses, so that it neither
    // covers the screen's objects nor meets the screen's edge.
    label_offset = int(style.get_int(QStringLiteral("screen_reference.position_x_offset"), 0));
    const long long position = style.get_int(QStringLiteral("screen_reference.position"), 0);
    label_right = position == 2 || position == 4;
    place_label();
}

void bw_background::set_label_text(const QString &text)
{
    label_text = text;
    place_label();
}

// A reference wider than the screen would run past its edge and out of the
// view: it is cut short in its middle, so that its end (the screen's number)
// stays, and it keeps inside the screen's width.
void bw_background::place_label()
{
    if (!label)
        return;
    const QRectF r = rect();
    const QFontMetricsF metrics(label->font());
    const qreal room = qMax<qreal>(0, r.width() - 2 * label_near - qAbs(label_offset));
    const QString shown = metrics.elidedText(label_text, Qt::ElideMiddle, room);
    label->setText(shown);
    label->setToolTip(shown == label_text ? QString() : bw_plain_tip::of(label_text));
    const qreal width = metrics.horizontalAdvance(label->text());
    const qreal x = label_right ? qMin(r.width() - label_far_x, r.width() - label_near - width) + label_offset
                                : label_near + label_offset;
    label->setPos(x, r.top() - 1 - metrics.height());
}

void bw_background::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    if (!screen)
        return;
    event->accept();
    screen->show_screen_context_menu(event->screenPos());
}

void bw_background::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Not passed on: the background keeps the moves and the release of this press.
    if (!screen || !editable)
        return;
    screen->object_focus_call(QString(), true);
    if (!rubber_band) {
        rubber_band = new QGraphicsRectItem(QRectF(event->pos(), QSizeF(1, 1)));
        rubber_band->setPen(QPen(Qt::red, 1, Qt::DashLine));
        rubber_band->setZValue(rubber_band_z);
        if (screen->layout_scene)
            screen->layout_scene->addItem(rubber_band);
    }
    press_point = event->pos();
    screen->highlight_all_objects(true);
}

void bw_background::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (rubber_band)
        rubber_band->setRect(QRectF(press_point, event->pos()).normalized());
}

void bw_background::mouseReleaseEvent(QGraphicsSceneMouseEvent *)
{
    if (!screen || !screen->layout_scene)
        return;
    screen->highlight_all_objects(false);
    if (!rubber_band)
        return;
    QStringList ids;
    const QList<QGraphicsItem *> touched =
        screen->layout_scene->items(rubber_band->rect().normalized(), Qt::IntersectsItemShape);
    for (QGraphicsItem *item : touched) {
        const QVariant id = item->data(0);
        if (id.isValid() && !id.toString().isEmpty())
            ids.append(id.toString());
    }
    if (rubber_band->scene())
        rubber_band->scene()->removeItem(rubber_band);
    screen->add_items_to_remove_list(rubber_band);
    rubber_band = nullptr;
    screen->select_items(ids);
}

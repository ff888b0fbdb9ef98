#include "bw4editor/widgets/bw_conflict_note.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QtMath>

#include "bw4editor/widgets/bw_note_label.h"
#include "bw4editor/widgets/bw_refusal.h"

namespace {
// A narrow field still gets a note that reads as a line or two.
const int conflict_least_width = 260;
// Over every item of a screen, and over a refusal note's item.
const qreal conflict_note_z = 10001;

// The name of a note at an item, told from a note of one of its controls.
const QString item_note_name = QStringLiteral("bw_conflict_note_on_item");

QGraphicsProxyWidget *item_note(const QGraphicsItem *item)
{
    for (QGraphicsItem *child : item ? item->childItems() : QList<QGraphicsItem *>())
        if (auto *proxy = dynamic_cast<QGraphicsProxyWidget *>(child);
            proxy && proxy->widget() && proxy->widget()->objectName() == item_note_name)
            return proxy;
    return nullptr;
}

// A refusal note under the same field pushes this one down.
int refusal_height(const QWidget *field)
{
    const QLabel *refusal = bw_refusal::note(field);
    return refusal && refusal->isVisible() ? refusal->height() : 0;
}
}  // namespace

void bw_conflict_note::show(QWidget *field, const QString &message, const QModelIndex &cell)
{
    if (!field)
        return;
    bw_conflict_note *conflict = of(field);
    if (!conflict)
        conflict = new bw_conflict_note(field);
    conflict->cell = QPersistentModelIndex(cell);
    conflict->on_cell = cell.isValid();
    conflict->make_label();
    conflict->label->setText(message);
    conflict->place();
}

void bw_conflict_note::clear(QWidget *field)
{
    if (bw_conflict_note *conflict = field ? of(field) : nullptr)
        delete conflict;
}

QLabel *bw_conflict_note::note(const QWidget *field)
{
    const bw_conflict_note *conflict = field ? of(field) : nullptr;
    return conflict ? conflict->label.data() : nullptr;
}

QGraphicsProxyWidget *bw_conflict_note::show_on_item(QGraphicsItem *item, const QString &message)
{
    if (!item)
        return nullptr;
    QGraphicsProxyWidget *note_item = item_note(item);
    if (!note_item)
        note_item = bw_note_label::scene_item_of(bw_note_label::label_of(item_note_name), item, conflict_note_z);
    auto *label = static_cast<QLabel *>(note_item->widget());
    label->setText(message);
    // Under the item's own bounds, as wide as it or wide enough to read.
    const QRectF bounds = item->boundingRect();
    const int width = qMax(qCeil(bounds.width()), conflict_least_width);
    label->resize(width, label->heightForWidth(width));
    note_item->setPos(bounds.left(), bounds.bottom() + 1);
    return note_item;
}

void bw_conflict_note::clear_on_item(QGraphicsProxyWidget *note_item)
{
    if (note_item && note_item->widget() && note_item->widget()->objectName() == item_note_name)
        delete note_item;
}

QLabel *bw_conflict_note::note_on_item(const QGraphicsItem *item)
{
    const QGraphicsProxyWidget *note_item = item_note(item);
    return note_item ? static_cast<QLabel *>(note_item->widget()) : nullptr;
}

bw_conflict_note::bw_conflict_note(QWidget *field_) : QObject(field_), field(field_)
{
    // The note follows the field wherever its page moves, scrolls or hides it.
    for (QWidget *w = field_; w; w = w->parentWidget()) {
        w->installEventFilter(this);
        if (w->isWindow())
            break;
    }
    // A refusal note comes and goes under the field as it is typed in.
    if (auto *line = qobject_cast<QLineEdit *>(field_))
        connect(line, &QLineEdit::textChanged, this, &bw_conflict_note::place, Qt::QueuedConnection);
    // A cell moves as the view scrolls and as rows come and go above it.
    if (auto *view = qobject_cast<QAbstractItemView *>(field_)) {
        for (QScrollBar *bar : {view->verticalScrollBar(), view->horizontalScrollBar()})
            connect(bar, &QScrollBar::valueChanged, this, &bw_conflict_note::place);
        if (QAbstractItemModel *model = view->model()) {
            connect(model, &QAbstractItemModel::rowsInserted, this, &bw_conflict_note::place, Qt::QueuedConnection);
            connect(model, &QAbstractItemModel::rowsRemoved, this, &bw_conflict_note::place, Qt::QueuedConnection);
            connect(model, &QAbstractItemModel::layoutChanged, this, &bw_conflict_note::place, Qt::QueuedConnection);
        }
    }
}

bw_conflict_note::~bw_conflict_note()
{
    if (scene_note)
        delete scene_note.data();
    else
        delete label.data();
}

bw_conflict_note *bw_conflict_note::of(const QWidget *field)
{
    return field->findChild<bw_conflict_note *>(QString(), Qt::FindDirectChildrenOnly);
}

void bw_conflict_note::make_label()
{
    if (!label)
        label = bw_note_label::make(field, QStringLiteral("bw_conflict_note"), conflict_note_z, scene_note);
}

void bw_conflict_note::place()
{
    if (!label || !field)
        return;
    QWidget *window = field->window();
    if (scene_note) {
        if (field->isVisible())
            bw_note_label::place_on_scene(label, scene_note, field, conflict_least_width, refusal_height(field));
        else
            label->hide();
        return;
    }
    if (!field->isVisible() || label->parentWidget() != window) {
        label->hide();
        return;
    }
    QRect anchor = field->rect();
    int wide = qMax(field->width(), conflict_least_width);
    int below = refusal_height(field);
    if (on_cell) {
        // Under its cell, across the view; a refusal note stands under another cell.
        auto *view = qobject_cast<QAbstractItemView *>(field.data());
        const QRect shown = view && cell.isValid() ? view->visualRect(cell).intersected(view->viewport()->rect()) : QRect();
        if (shown.isEmpty()) {
            label->hide();
            return;
        }
        wide = view->width();
        below = 0;
        anchor = QRect(0, view->viewport()->mapTo(view, shown.topLeft()).y(), wide, shown.height());
    }
    QPoint at = field->mapTo(window, anchor.bottomLeft() + QPoint(0, 1 + below));
    // A cell's refusal note may stand under this very cell.
    if (const QLabel *refusal = bw_refusal::note(field); on_cell && refusal && refusal->isVisible()
                                                          && refusal->parentWidget() == window
                                                          && refusal->geometry().contains(at + QPoint(1, 1)))
        at.ry() += refusal->height();
    const int width = qMax(1, qMin(wide, window->width() - at.x()));
    label->resize(width, label->heightForWidth(width));
    label->move(at);
    label->show();
    label->raise();
}

bool bw_conflict_note::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::LayoutRequest:
        place();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

#include "bw4editor/widgets/bw_refusal.h"

#include <QAbstractItemView>
#include <QChildEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "bw4editor/widgets/bw_note_label.h"
#include "core/text/bw_string.h"

namespace {
// Narrower fields still get a note that reads as a line or two.
const int note_least_width = 240;
// Over every item of a screen.
const qreal scene_note_z = 10000;

using bw_note_label::scene_holder;

bool editable_refused(const QModelIndex &cell);

// A table or tree is one field of many cells: a clean cell leaves it refused
// while another cell the user types into still holds a refused text.
bool cell_holds_angle_bracket(const QWidget *field)
{
    if (auto *table = qobject_cast<const QTableWidget *>(field)) {
        for (int row = 0; row < table->rowCount(); ++row)
            for (int column = 0; column < table->columnCount(); ++column)
                if (const QTableWidgetItem *cell = table->item(row, column);
                    cell && (cell->flags() & Qt::ItemIsEditable) && bw_string::holds_angle_bracket(cell->text()))
                    return true;
    } else if (auto *tree = qobject_cast<const QTreeWidget *>(field)) {
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it)
            for (int column = 0; column < tree->columnCount(); ++column)
                if (((*it)->flags() & Qt::ItemIsEditable) && bw_string::holds_angle_bracket((*it)->text(column)))
                    return true;
    } else if (auto *view = qobject_cast<const QTableView *>(field); view && view->model()) {
        // A table over a model: its cells as the model gives them.
        const QAbstractItemModel *model = view->model();
        for (int row = 0; row < model->rowCount(); ++row)
            for (int column = 0; column < model->columnCount(); ++column)
                if (editable_refused(model->index(row, column)))
                    return true;
    }
    return false;
}

// A cell the user may type into, holding a refused text.
bool editable_refused(const QModelIndex &cell)
{
    return cell.isValid() && (cell.flags() & Qt::ItemIsEditable)
           && bw_string::holds_angle_bracket(cell.data(Qt::DisplayRole).toString());
}

// The refused cell of a table or tree the note speaks of: the current one
// when it is, else the first found; invalid when none is.
QModelIndex refused_cell(const QAbstractItemView *view)
{
    if (editable_refused(view->currentIndex()))
        return view->currentIndex();
    const QAbstractItemModel *model = view->model();
    if (!model)
        return QModelIndex();
    QList<QModelIndex> parents{QModelIndex()};
    while (!parents.isEmpty()) {
        const QModelIndex parent = parents.takeFirst();
        for (int row = 0; row < model->rowCount(parent); ++row) {
            for (int column = 0; column < model->columnCount(parent); ++column) {
                const QModelIndex cell = model->index(row, column, parent);
                if (editable_refused(cell))
                    return cell;
                if (column == 0 && model->hasChildren(cell))
                    parents.append(cell);
            }
        }
    }
    return QModelIndex();
}

// The table or tree whose cell the field is the open editor of, or null.
QAbstractItemView *cell_view(const QWidget *field)
{
    const QWidget *viewport = field ? field->parentWidget() : nullptr;
    auto *view = qobject_cast<QAbstractItemView *>(viewport ? viewport->parentWidget() : nullptr);
    return view && view->viewport() == viewport ? view : nullptr;
}

// The refused fields among the widget and its children, each handed to
// take until it says it has enough.
template <class F>
bool each_refused(const QWidget *widget, F take)
{
    const QList<bw_refusal *> all = widget->findChildren<bw_refusal *>();
    for (const bw_refusal *refusal : all)
        if (QWidget *field = qobject_cast<QWidget *>(refusal->parent()); field && bw_refusal::note(field))
            if (take(field))
                return true;
    return false;
}

// The same over the area and the scenes of its views, whose fields are
// widgets of the scene, not children of the area.
template <class F>
void each_refused_in_area(const QWidget *area, F take)
{
    if (each_refused(area, take))
        return;
    QList<QGraphicsView *> views = area->findChildren<QGraphicsView *>();
    if (auto *view = qobject_cast<QGraphicsView *>(const_cast<QWidget *>(area)))
        views.prepend(view);
    for (const QGraphicsView *view : std::as_const(views)) {
        if (!view->scene())
            continue;
        const QList<QGraphicsItem *> items = view->scene()->items();
        for (QGraphicsItem *item : items) {
            if (!item->isWidget())
                continue;
            auto *proxy = qgraphicsitem_cast<QGraphicsProxyWidget *>(item);
            if (!proxy || !proxy->widget())
                continue;
            if (bw_refusal::note(proxy->widget()) && take(proxy->widget()))
                return;
            if (each_refused(proxy->widget(), take))
                return;
        }
    }
}
}  // namespace

QString bw_refusal::limit_message;
int bw_refusal::standing = 0;

void bw_refusal::set_refused(bool on)
{
    if (on != refused)
        standing += on ? 1 : -1;
    refused = on;
}

bool bw_refusal::holds_angle_bracket(const QString &text)
{
    return bw_string::holds_angle_bracket(text);
}

bool bw_refusal::check(QWidget *field, const QString &text, const QString &message)
{
    return refuse(field, holds_angle_bracket(text), message);
}

bool bw_refusal::refuse(QWidget *field, bool refuse, const QString &message)
{
    if (!field)
        return refuse;
    bw_refusal *refusal = of(field);
    if (!refuse) {
        if (refusal && refusal->refused && !cell_holds_angle_bracket(field)) {
            refusal->set_refused(false);
            refusal->update_note();
        }
        return false;
    }
    if (!refusal)
        refusal = new bw_refusal(field);
    refusal->refusal_message = message;
    refusal->set_refused(true);
    refusal->update_note();
    return true;
}

void bw_refusal::clear(QWidget *field)
{
    if (bw_refusal *refusal = field ? of(field) : nullptr) {
        refusal->set_refused(false);
        refusal->at_limit = false;
        refusal->update_note();
    }
}

QLabel *bw_refusal::note(const QWidget *field)
{
    const bw_refusal *refusal = field ? of(field) : nullptr;
    return refusal && refusal->refused ? refusal->label.data() : nullptr;
}

QLabel *bw_refusal::limit_note(const QWidget *field)
{
    const bw_refusal *refusal = field ? of(field) : nullptr;
    return refusal && refusal->at_limit && !refusal->refused ? refusal->label.data() : nullptr;
}

QWidget *bw_refusal::refused_field(const QWidget *area)
{
    // Every save asks, and an exam's screens make the area large: while no
    // field anywhere stands refused there is nothing to look for.
    if (!area || standing == 0)
        return nullptr;
    QWidget *first = nullptr;
    each_refused_in_area(area, [&first](QWidget *field) {
        first = field;
        return true;
    });
    return first;
}

QList<QWidget *> bw_refusal::refused_fields(const QWidget *area)
{
    QList<QWidget *> fields;
    if (!area || standing == 0)
        return fields;
    each_refused_in_area(area, [&fields](QWidget *field) {
        // A scene's views may show it more than once.
        if (!fields.contains(field))
            fields.append(field);
        return false;
    });
    return fields;
}

bool bw_refusal::withhold(QWidget *area)
{
    QWidget *field = refused_field(area);
    if (!field)
        return false;
    // A field on a scene comes into view with the view that shows it.
    QGraphicsProxyWidget *holder = scene_holder(field);
    QWidget *shown = field;
    if (holder && holder->scene() && !holder->scene()->views().isEmpty())
        shown = holder->scene()->views().constFirst();
    turn_to(shown, area);
    if (holder && shown != field) {
        // The field shows again if its object's panel has closed meanwhile:
        // the panel comes forward whole, over the other objects, and closes
        // again with its object; a holder of no panel just shows.
        bool forward = false;
        if (!holder->isVisible() && holder->metaObject()->indexOfMethod("put_panel_forward()") >= 0)
            QMetaObject::invokeMethod(holder, "put_panel_forward", Qt::DirectConnection,
                                      Q_RETURN_ARG(bool, forward));
        if (!forward)
            holder->show();
        shown->setFocus(Qt::OtherFocusReason);
        holder->scene()->setFocusItem(holder, Qt::OtherFocusReason);
    }
    // A row far down a list of answers is scrolled to.
    bring_into_view(field);
    field->setFocus(Qt::OtherFocusReason);
    if (bw_refusal *refusal = of(field))
        refusal->place();
    return true;
}

bw_refusal::s_told bw_refusal::told(const QWidget *field, const QWidget *area)
{
    s_told told;
    const bw_refusal *refusal = field ? of(field) : nullptr;
    if (!refusal)
        return told;
    told.why = refusal->refusal_message;
    if (auto *view = qobject_cast<const QAbstractItemView *>(field))
        told.text = refused_cell(view).data(Qt::DisplayRole).toString();
    else
        told.text = refusal->field_text();
    // A field on a scene is reached through the view that shows it.
    const QWidget *from = field;
    if (QGraphicsProxyWidget *holder = scene_holder(const_cast<QWidget *>(field));
        holder && holder->scene() && !holder->scene()->views().isEmpty())
        from = holder->scene()->views().constFirst();
    for (const QWidget *child = from; child && child != area; child = child->parentWidget()) {
        auto *stack = qobject_cast<const QStackedWidget *>(child->parentWidget());
        auto *tabs = stack ? qobject_cast<const QTabWidget *>(stack->parentWidget()) : nullptr;
        const int index = tabs ? tabs->indexOf(const_cast<QWidget *>(child)) : -1;
        if (index >= 0 && !tabs->tabText(index).isEmpty())
            told.tabs.prepend(tabs->tabText(index).remove(QLatin1Char('&')));
    }
    return told;
}

void bw_refusal::limit(QLineEdit *field, int most)
{
    if (!field)
        return;
    field->setMaxLength(most);
    made_for(field);
}

void bw_refusal::set_limit_message(const QString &message)
{
    limit_message = message;
}

void bw_refusal::check_cells_as_typed(QAbstractItemView *view, const QString &message)
{
    if (!view)
        return;
    bw_refusal *refusal = made_for(view);
    refusal->cell_message = message;
    refusal->cells_checked = true;
    // A cell's editor is a child of the viewport, made as the cell opens.
    view->viewport()->installEventFilter(refusal);
}

void bw_refusal::watch_cell_editor(QLineEdit *editor)
{
    static const char watched[] = "bw_refusal_cell_editor";
    if (editor->property(watched).toBool())
        return;
    editor->setProperty(watched, true);
    const QString message = cell_message;
    connect(editor, &QLineEdit::textChanged, editor,
            [editor, message](const QString &text) { check(editor, text, message); });
    // A cell opened on a refused text says so at once.
    check(editor, editor->text(), message);
}

bool bw_refusal::correct_in_place(QAbstractItemView *view, QKeyEvent *key)
{
    // A key on a chosen cell opens its editor with the whole text chosen, and
    // the key would replace it: a refused text is corrected where it stands
    // instead, the key added at its end. (An open editor takes the keys itself.)
    const QString typed = key->text();
    if (typed.isEmpty() || !typed.at(0).isPrint()
        || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const QModelIndex cell = view->currentIndex();
    if (!editable_refused(cell))
        return false;
    view->edit(cell);
    QLineEdit *editor = nullptr;
    const QList<QLineEdit *> lines = view->viewport()->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly);
    for (QLineEdit *line : lines)
        if (line->isVisible() && line->geometry().intersects(view->visualRect(cell)))
            editor = line;
    if (!editor)
        return false;
    editor->deselect();
    editor->end(false);
    QCoreApplication::sendEvent(editor, key);
    return true;
}

void bw_refusal::turn_to(QWidget *field, const QWidget *area)
{
    for (QWidget *child = field; child && child != area; child = child->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(child->parentWidget());
        if (!stack)
            continue;
        if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
            tabs->setCurrentWidget(child);
        else
            stack->setCurrentWidget(child);
    }
}

void bw_refusal::bring_into_view(QWidget *field)
{
    for (QWidget *child = field; child; child = child->parentWidget())
        if (auto *scroll = qobject_cast<QScrollArea *>(child->parentWidget() ? child->parentWidget()->parentWidget() : nullptr))
            scroll->ensureWidgetVisible(field);
}

void bw_refusal::tell_limit(QLineEdit *field, const QString &message)
{
    if (!field || (message.isEmpty() && limit_message.isEmpty()))
        return;
    bw_refusal *refusal = made_for(field);
    refusal->limit_text = message;
    refusal->at_limit = true;
    refusal->update_note();
}

void bw_refusal::tell(QWidget *field, const QString &message)
{
    if (!field || message.isEmpty())
        return;
    bw_refusal *refusal = made_for(field);
    refusal->limit_text = message;
    refusal->at_limit = true;
    refusal->update_note();
}

bw_refusal::bw_refusal(QWidget *field_) : QObject(field_), field(field_)
{
    // The page may put another record's text in the field: a clean text takes the note away.
    if (auto *line = qobject_cast<QLineEdit *>(field_)) {
        connect(line, &QLineEdit::textChanged, this, &bw_refusal::field_text_changed);
        connect(line, &QLineEdit::inputRejected, this, &bw_refusal::input_rejected);
    } else if (auto *rich = qobject_cast<QTextEdit *>(field_)) {
        connect(rich, &QTextEdit::textChanged, this, &bw_refusal::field_text_changed);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(field_)) {
        connect(plain, &QPlainTextEdit::textChanged, this, &bw_refusal::field_text_changed);
    }
    field_->installEventFilter(this);
    // A table's or tree's note stands under its refused cell, which moves as
    // the view scrolls.
    if (auto *view = qobject_cast<QAbstractItemView *>(field_)) {
        for (QScrollBar *bar : {view->verticalScrollBar(), view->horizontalScrollBar()})
            connect(bar, &QScrollBar::valueChanged, this, [this] {
                if (refused || at_limit)
                    place();
            });
    }
}

bw_refusal::~bw_refusal()
{
    set_refused(false);
    if (scene_note)
        delete scene_note.data();
    else
        delete label.data();
}

bw_refusal *bw_refusal::of(const QWidget *field)
{
    return field->findChild<bw_refusal *>(QString(), Qt::FindDirectChildrenOnly);
}

bw_refusal *bw_refusal::made_for(QWidget *field)
{
    bw_refusal *refusal = of(field);
    return refusal ? refusal : new bw_refusal(field);
}

void bw_refusal::update_note()
{
    if (refused)
        show_note(refusal_message);
    else if (at_limit && !limit_text.isEmpty())
        show_note(limit_text);
    else if (at_limit)
        show_note(QString(limit_message).replace(QStringLiteral("__count__"),
                                                 QString::number(qobject_cast<QLineEdit *>(field.data())->maxLength())));
    else
        hide_note();
}

void bw_refusal::show_note(const QString &message)
{
    QGraphicsProxyWidget *holder = scene_holder(field);
    QWidget *window = field->window();
    if (!label) {
        // Over the other controls of the field's panel on a scene.
        label = bw_note_label::make(field, QStringLiteral("bw_refusal_note"), scene_note_z, scene_note);
    } else if (!holder && label->parentWidget() != window) {
        label->setParent(window);
    }
    label->setText(message);
    // The note follows the field wherever its page moves, scrolls or hides it.
    for (QWidget *w = field; w; w = w->parentWidget()) {
        w->installEventFilter(this);
        if (w == window)
            break;
    }
    place();
}

void bw_refusal::hide_note()
{
    if (label)
        label->hide();
}

void bw_refusal::place()
{
    if (!label || !field)
        return;
    const bool shown = refused || at_limit;
    QWidget *window = field->window();
    if (scene_note) {
        // On a scene the note moves with the item the field belongs to, and
        // hides with the field's holder.
        if (shown)
            bw_note_label::place_on_scene(label, scene_note, field, note_least_width, 0);
        else
            label->hide();
        return;
    }
    if (!shown || !field->isVisible() || label->parentWidget() != window) {
        label->hide();
        return;
    }
    QRect anchor = field->rect();
    int wide = qMax(field->width(), note_least_width);
    QAbstractItemView *cells = nullptr;
    if (auto *view = qobject_cast<QAbstractItemView *>(field.data())) {
        cells = view;
        // Under the refused cell, across the view, not at its foot over
        // whatever follows it; at its foot while the cell is out of sight.
        wide = view->width();
        const QRect cell = view->visualRect(refused_cell(view)).intersected(view->viewport()->rect());
        if (!cell.isEmpty())
            anchor = QRect(0, view->viewport()->mapTo(view, cell.topLeft()).y(), wide, cell.height());
    } else if (QAbstractItemView *view = cell_view(field)) {
        // A cell's editor is as narrow as its column: the note spans the view.
        cells = view;
        wide = view->width();
        anchor.moveLeft(field->mapFrom(view, QPoint()).x());
    }
    QPoint at = field->mapTo(window, anchor.bottomLeft() + QPoint(0, 1));
    const int width = qMax(1, qMin(wide, window->width() - at.x()));
    label->resize(width, label->heightForWidth(width));
    if (cells) {
        // A cell's note stays inside its view, over the cell where there is no
        // room under it: under a table sized to its rows stands the next
        // heading, which the note would hide.
        const int view_top = cells->mapTo(window, QPoint()).y();
        const int view_bottom = view_top + cells->height();
        const int above = field->mapTo(window, anchor.topLeft()).y() - label->height();
        if (at.y() + label->height() > view_bottom && above >= view_top)
            at.setY(above);
    }
    label->move(at);
    label->show();
    label->raise();
}

QString bw_refusal::field_text() const
{
    if (auto *line = qobject_cast<QLineEdit *>(field.data()))
        return line->text();
    if (auto *rich = qobject_cast<QTextEdit *>(field.data()))
        return rich->toPlainText();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(field.data()))
        return plain->toPlainText();
    return QString();
}

void bw_refusal::field_text_changed()
{
    const QString text = field_text();
    const bool was_shown = refused || at_limit;
    if (!holds_angle_bracket(text))
        set_refused(false);
    if (auto *line = qobject_cast<QLineEdit *>(field.data()); line && text.size() < line->maxLength())
        at_limit = false;
    if (was_shown)
        update_note();
}

void bw_refusal::input_rejected()
{
    // A validator turns keys away too: only a full field is at its limit.
    auto *line = qobject_cast<QLineEdit *>(field.data());
    if (!line || line->text().size() < line->maxLength() || limit_message.isEmpty())
        return;
    at_limit = true;
    limit_text.clear();
    update_note();
}

bool bw_refusal::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched == field && refused)
            if (auto *view = qobject_cast<QAbstractItemView *>(field.data()))
                if (correct_in_place(view, static_cast<QKeyEvent *>(event)))
                    return true;
        break;
    case QEvent::ChildPolished:
        if (auto *view = qobject_cast<QAbstractItemView *>(field.data());
            view && watched == view->viewport() && cells_checked)
            if (auto *editor = qobject_cast<QLineEdit *>(static_cast<QChildEvent *>(event)->child()))
                watch_cell_editor(editor);
        break;
    case QEvent::FocusOut:
        // The limit is told while typing; leaving the field ends it.
        if (watched == field && at_limit) {
            at_limit = false;
            update_note();
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
        if (refused || at_limit)
            place();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

#ifndef BW_NOTE_LABEL_H
#define BW_NOTE_LABEL_H

#include <QGraphicsProxyWidget>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

// The note a field shows under it (a refusal, a conflict): a label in the
// tip colours that takes no focus and no clicks and never reads its text as
// markup. A field on a scene gets its note on the scene, in an item of the
// item that holds the field's panel, stacked over the panel's controls;
// elsewhere the note is a child of the field's window.
namespace bw_note_label {

// The scene item that holds a field shown on a scene, or null.
inline QGraphicsProxyWidget *scene_holder(const QWidget *field)
{
    const QWidget *window = field ? field->window() : nullptr;
    return window ? window->graphicsProxyWidget() : nullptr;
}

// A note's label, a child of parent; with none, a scene's note item takes it.
inline QLabel *label_of(const QString &name, QWidget *parent = nullptr)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // The message may quote what was typed, or a station's value.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFocusPolicy(Qt::NoFocus);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setAutoFillBackground(true);
    label->setBackgroundRole(QPalette::ToolTipBase);
    label->setForegroundRole(QPalette::ToolTipText);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setMargin(3);
    return label;
}

// The scene item of a note over the item parent: it takes no clicks and no
// hovering, so that the items under it keep theirs.
inline QGraphicsProxyWidget *scene_item_of(QLabel *label, QGraphicsItem *parent, qreal scene_z)
{
    auto *scene_note = new QGraphicsProxyWidget(parent);
    scene_note->setWidget(label);
    scene_note->setZValue(scene_z);
    scene_note->setAcceptedMouseButtons(Qt::NoButton);
    scene_note->setAcceptHoverEvents(false);
    return scene_note;
}

// The label of a field's note; on a scene, scene_note takes the item that shows it.
inline QLabel *make(QWidget *field, const QString &name, qreal scene_z, QPointer<QGraphicsProxyWidget> &scene_note)
{
    QGraphicsProxyWidget *holder = scene_holder(field);
    QLabel *label = label_of(name, holder ? nullptr : field->window());
    if (holder)
        scene_note = scene_item_of(label, holder->topLevelItem(), scene_z);
    return label;
}

// A scene's note under its field, lower by below, at least least_width
// wide; hidden while the field's panel is.
inline void place_on_scene(QLabel *label, QGraphicsProxyWidget *scene_note, const QWidget *field, int least_width,
                           int below)
{
    QGraphicsProxyWidget *holder = scene_holder(field);
    if (!holder || !holder->isVisible() || !scene_note) {
        label->hide();
        return;
    }
    const QPoint at = field->mapTo(field->window(), QPoint(0, field->height() + below));
    const int width = qMax(field->width(), least_width);
    label->resize(width, label->heightForWidth(width));
    scene_note->setPos(holder->mapToItem(scene_note->parentItem(), QPointF(at)));
    label->show();
}

}  // namespace bw_note_label

#endif

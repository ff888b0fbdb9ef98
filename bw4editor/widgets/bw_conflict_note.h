#ifndef BW_CONFLICT_NOTE_H
#define BW_CONFLICT_NOTE_H

#include <QModelIndex>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>

class QGraphicsItem;
class QGraphicsProxyWidget;
class QLabel;
class QWidget;

// A field whose stored value the station changed while the author's own
// edit of it waits to be saved says so where it stands: a note under it
// that names the station's value (the field shows the author's), takes no
// focus and no clicks, and stays until the editor takes it away (the save
// has asked which value to keep, or the edit has gone). A field on a scene
// gets its note on the scene, where it hides with the field's panel; a cell
// of a tree its note under the cell. Under a refusal note it stands below it.
class bw_conflict_note : public QObject
{
    Q_OBJECT

public:
    static void show(QWidget *field, const QString &message, const QModelIndex &cell = QModelIndex());
    static void clear(QWidget *field);
    // The note standing beside the field; nullptr when it has none.
    static QLabel *note(const QWidget *field);
    // A field with no control of its own shown says so at its object's item
    // on the scene: under the item, over the scene's other items, following
    // the item as it moves and hides. The note's item is given, to be taken
    // away by clear_on_item.
    static QGraphicsProxyWidget *show_on_item(QGraphicsItem *item, const QString &message);
    static void clear_on_item(QGraphicsProxyWidget *note_item);
    // The note standing at the item; nullptr when it has none.
    static QLabel *note_on_item(const QGraphicsItem *item);

    ~bw_conflict_note() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> field;
    QPointer<QLabel> label;
    QPointer<QGraphicsProxyWidget> scene_note;
    QPersistentModelIndex cell;
    bool on_cell = false;  // a cell's note hides while its cell is out of sight or gone

    explicit bw_conflict_note(QWidget *field);
    static bw_conflict_note *of(const QWidget *field);
    void make_label();
    void place();
};

#endif

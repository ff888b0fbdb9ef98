#ifndef BW_PASTE_BOX_H
#define BW_PASTE_BOX_H

#include <QPointer>
#include <QString>
#include <QTextEdit>

class QContextMenuEvent;
class QMimeData;
class QMouseEvent;
class bw_edit;

// The pasteboard of the exam editor: plain text that objects take pieces of.
class bw_paste_box : public QTextEdit
{
public:
    QPointer<bw_edit> editor;

    bw_paste_box(bw_edit *editor, QString text);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;

private:
    // Set when a drag of the selection starts.
    mutable bool dragged = false;
    // The press that started a drag has ended with its drop.
    bool drag_done = false;
    // A move is being handled: a drag started by it runs.
    bool in_move = false;
};

#endif

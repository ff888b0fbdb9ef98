#include "bw4editor/exam_editor/bw_paste_box.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTextCursor>
#include <QTextDocumentFragment>

#include "bw4editor/exam_editor/bw_edit.h"
#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "bw4editor/widgets/bw_caption.h"

bw_paste_box::bw_paste_box(bw_edit *editor, QString text) : QTextEdit(editor), editor(editor)
{
    setAcceptRichText(false);
    setPlainText(text);
}

void bw_paste_box::contextMenuEvent(QContextMenuEvent *event)
{
    if (!editor)
        return;
    QMenu *menu = createStandardContextMenu();
    const QList<QAction *> entries = menu->actions();
    if (entries.size() < 2) {
        delete menu;
        return;
    }
    QAction *second = entries.at(1);
    // Each entry the object's id and its label, never one read out of the other.
    for (const auto &[id, label] : editor->get_pasteboard_menu_items()) {
        auto *action = new QAction(bw_caption::plain(label), menu);
        action->setData(id);
        menu->insertAction(second, action);
    }
    menu->insertSeparator(second);
    QAction *chosen = bw_dialog_hooks::exec_menu(menu, event->globalPos());
    if (chosen && chosen->data().isValid()) {
        QString text = textCursor().selection().toPlainText();
        if (text.isEmpty())
            text = toPlainText();
        editor->paste_text(chosen->data().toString(), text);
    }
    delete menu;
}

void bw_paste_box::mousePressEvent(QMouseEvent *event)
{
    drag_done = false;
    QTextEdit::mousePressEvent(event);
}

void bw_paste_box::mouseMoveEvent(QMouseEvent *event)
{
    // A drag's release goes where the text is dropped, never to the box, so
    // the box still takes the button for held. When the drag left the box in
    // one fast move, its scrolling timer then sends moves with the button down
    // and would start the same drag again, held by no button: the editor
    // waits in it until the next click drops the text wherever it lands.
    // The timer also runs inside the drag's own loop, which takes the
    // pointer's real moves: a move that reaches the box then is the timer's.
    if (in_move || (drag_done && (event->buttons() & Qt::LeftButton)))
        return;
    dragged = false;
    in_move = true;
    QTextEdit::mouseMoveEvent(event);
    in_move = false;
    if (!dragged)
        return;
    drag_done = true;
    // The release the box missed stops its scrolling timer. It would also put
    // the cursor where it happened: the selection stays, to be dragged again.
    const QTextCursor selection = textCursor();
    QMouseEvent release(QEvent::MouseButtonRelease, event->position(), event->scenePosition(),
                        event->globalPosition(), Qt::LeftButton, Qt::NoButton, event->modifiers());
    QTextEdit::mouseReleaseEvent(&release);
    setTextCursor(selection);
}

QMimeData *bw_paste_box::createMimeDataFromSelection() const
{
    dragged = true;
    return QTextEdit::createMimeDataFromSelection();
}

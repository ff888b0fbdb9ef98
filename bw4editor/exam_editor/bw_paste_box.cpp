#include "bw4editor/exam_editor/bw_paste_box.h"

#include <QContextMenuEvent>

#include "bw4editor/exam_editor/bw_edit.h"

bw_paste_box::bw_paste_box(bw_edit *editor, QString text) : QTextEdit(editor), editor(editor)
{
    setAcceptRichText(false);
    setPlainText(text);
}

void bw_paste_box::contextMenuEvent(QContextMenuEvent *event)
{
    // The pasteboard's own menu comes with the layout commands.
    QTextEdit::contextMenuEvent(event);
}

/*
 * Turns Tab into a signal for the owner and holds refused text back both when Qt asks and when it
 * inserts.
 */
#include "bw4editor/widgets/bw_text_edit.h"

#include <QKeyEvent>
#include <QMimeData>

bw_text_edit::bw_text_edit() : QTextEdit(nullptr) {}

void bw_text_edit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Tab) {
        event->accept();
        emit tab_pressed();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

bool bw_text_edit::canInsertFromMimeData(const QMimeData *source) const
{
    if (refuses && source->hasText() && refuses(source->text()))
        return false;
    return QTextEdit::canInsertFromMimeData(source);
}

void bw_text_edit::insertFromMimeData(const QMimeData *source)
{
    // Qt's paste inserts without asking canInsertFromMimeData first, so the test stands here too.
    if (refuses && source->hasText() && refuses(source->text()))
        return;
    QTextEdit::insertFromMimeData(source);
}

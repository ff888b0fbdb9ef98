#include "bw4editor/widgets/bw_text_edit.h"

#include <QKeyEvent>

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

#include "bw4editor/exam_editor/bw_paste_box.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTextDocumentFragment>

#include "bw4editor/exam_editor/bw_edit.h"
#include "bw4editor/widgets/bw_dialog_hooks.h"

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
        auto *action = new QAction(label, menu);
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

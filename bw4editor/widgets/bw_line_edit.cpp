#include "bw4editor/widgets/bw_line_edit.h"

#include "bw4editor/widgets/bw_refusal.h"

#include <QFocusEvent>

bw_line_edit::bw_line_edit(QWidget *parent, int index, int unused, const QString &text)
    : QLineEdit(parent), index(index)
{
    Q_UNUSED(unused)
    bw_refusal::limit(this, max_characters);
    show_text(text);
    setFocusPolicy(Qt::StrongFocus);
    // textEdited, not textChanged: the program's own changes are not reported.
    connect(this, &QLineEdit::textEdited, this, &bw_line_edit::text_changed);
}

void bw_line_edit::show_text(const QString &text)
{
    if (text == this->text())
        return;
    setText(text);
    if (!hasFocus())
        setCursorPosition(0);
}

void bw_line_edit::text_changed(const QString &t)
{
    emit text_edited(index, t);
}

void bw_line_edit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Another window or a menu over this one takes the keys for a while: the
    // author comes back to the place typed at.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        setCursorPosition(0);
}

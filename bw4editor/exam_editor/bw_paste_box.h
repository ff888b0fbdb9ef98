#ifndef BW_PASTE_BOX_H
#define BW_PASTE_BOX_H

#include <QPointer>
#include <QString>
#include <QTextEdit>

class QContextMenuEvent;
class bw_edit;

// The pasteboard of the exam editor: plain text that objects take pieces of.
class bw_paste_box : public QTextEdit
{
public:
    QPointer<bw_edit> editor;

    bw_paste_box(bw_edit *editor, QString text);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
};

#endif

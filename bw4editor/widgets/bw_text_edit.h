#ifndef BW_TEXT_EDIT_H
#define BW_TEXT_EDIT_H

#include <QTextEdit>

class QKeyEvent;

// The in-place editor of text items: Tab is theirs, not the text's.
class bw_text_edit : public QTextEdit
{
    Q_OBJECT

public:
    bw_text_edit();

signals:
    void tab_pressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

#endif

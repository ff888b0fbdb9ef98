#ifndef BW_TEXT_EDIT_H
#define BW_TEXT_EDIT_H

#include <QTextEdit>

#include <functional>

class QKeyEvent;
class QMimeData;

// The in-place editor of text items: Tab is theirs, not the text's.
class bw_text_edit : public QTextEdit
{
    Q_OBJECT

public:
    bw_text_edit();
    // Text its owner keeps out of what is typed (objects on the clipboard),
    // by every road: keys, a menu, a drop.
    std::function<bool(const QString &)> refuses;

signals:
    void tab_pressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
};

#endif

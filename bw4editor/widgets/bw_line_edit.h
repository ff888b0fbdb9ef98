#ifndef BW_LINE_EDIT_H
#define BW_LINE_EDIT_H

#include <QLineEdit>
#include <QString>

// One entry of an answer list: the user's edits go out with the entry's index.
class bw_line_edit : public QLineEdit
{
    Q_OBJECT

public:
    int index;

    static constexpr int max_characters = 100;

    bw_line_edit(QWidget *parent, int index, int unused, const QString &text);

    // The program's text for the entry, shown from its start: an answer
    // longer than the box shows its beginning, as the author reads it,
    // unless the author is in the box.
    void show_text(const QString &text);

signals:
    void text_edited(int index, QString text);

protected:
    // Left, the entry shows its start again, as when the exam opens: an
    // answer longer than the box is read from its beginning.
    void focusOutEvent(QFocusEvent *event) override;

private slots:
    void text_changed(const QString &t);
};

#endif

#ifndef BW_MESSAGE_H
#define BW_MESSAGE_H

#include <QDialog>
#include <QLabel>
#include <QString>
#include <QStringList>

// A window of one text and one button that stays on top and is not modal,
// and never takes the keyboard: it is clicked away.
// A text that comes while a question is open waits for it to close (it would
// cover the question, and could not be clicked under it); the texts that
// waited are shown together.
class bw_message : public QDialog
{
    Q_OBJECT

public:
    static const int smallest_width = 360;     // of the text, however short
    static const int smallest_height = 60;
    static const int fallback_title_height = 30;  // a title bar, while no framed window tells its height

    QLabel *label;

    bw_message(QWidget *parent, QString title, QString button_text);
    void display(QString text);
    // Texts no longer so: gone from what waits and from what shows; the
    // window closes when nothing is left of what it shows.
    void take_back(const QStringList &texts);
    const QStringList &waiting_texts() const { return waiting; }

private:
    QStringList waiting;
    bool held = false;
    void show_text(const QString &text);
    void place();
};

#endif

#ifndef BW_MESSAGE_H
#define BW_MESSAGE_H

#include <QDialog>
#include <QLabel>
#include <QString>

// A window of one text and one button that stays on top and is not modal.
class bw_message : public QDialog
{
    Q_OBJECT

public:
    static const int reactivate_delay = 500;

    QLabel *label;

    bw_message(QWidget *parent, QString title, QString button_text);
    void display(QString text);

public slots:
    void make_active();
};

#endif

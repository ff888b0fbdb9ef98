#ifndef BW_PUSH_BUTTON_H
#define BW_PUSH_BUTTON_H

#include <QPushButton>
#include <QString>

// A push button that tells one slot which of a family it is.
class bw_push_button : public QPushButton
{
    Q_OBJECT

public:
    QString name;
    int number;

    bw_push_button(const QString &text, QWidget *parent, const QString &name, int number);

signals:
    void click_signal(QString name, int number);

private slots:
    void bw_triggered();
};

#endif

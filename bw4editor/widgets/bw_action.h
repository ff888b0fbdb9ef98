#ifndef BW_ACTION_H
#define BW_ACTION_H

#include <QAction>
#include <QString>
#include <QWidget>

// A menu entry that tells one slot which of a family it is.
class bw_action : public QAction
{
    Q_OBJECT

public:
    QString name;
    int number;

    bw_action(const QString &text, QWidget *parent, const QString &name, int number);

signals:
    void view_signal(QString name, int number);

private slots:
    void bw_triggered();
};

#endif

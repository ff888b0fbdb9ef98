#ifndef BW_LABEL_H
#define BW_LABEL_H

#include <QLabel>
#include <QString>

class QMouseEvent;

// A label that, given an id, is a link: a press reports the id.
class bw_label : public QLabel
{
    Q_OBJECT

public:
    bool is_link = false;
    QString id;

    bw_label(const QString &text, QWidget *parent, const QString &id);

signals:
    void clicked(QString id);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

#endif

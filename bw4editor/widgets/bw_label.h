#ifndef BW_LABEL_H
#define BW_LABEL_H

#include <QString>

#include "bw4editor/widgets/bw_name_label.h"

class QMouseEvent;

// A label that, given an id, is a link: a press reports the id. What it
// shows is mostly a name, so it never widens its page (bw_name_label).
class bw_label : public bw_name_label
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

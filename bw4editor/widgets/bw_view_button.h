#ifndef BW_VIEW_BUTTON_H
#define BW_VIEW_BUTTON_H

#include <QString>
#include <QToolButton>

class QMouseEvent;

// The details button of a found record: a release reports the record's id.
// A link's arrow on a flat button that rises under the pointer; the arrow is
// the style's, read once for every button there is: a find lists dozens.
class bw_view_button : public QToolButton
{
    Q_OBJECT

public:
    QString id;

    bw_view_button(const QString &text, QWidget *parent, const QString &id);

signals:
    void view_user_signal(QString id);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

#endif

#ifndef BW_VIEW_BUTTON_H
#define BW_VIEW_BUTTON_H

#include <QCommandLinkButton>
#include <QString>

class QMouseEvent;

// The details button of a found record: a release reports the record's id.
class bw_view_button : public QCommandLinkButton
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

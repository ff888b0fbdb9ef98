#ifndef BW_CHECK_BOX_H
#define BW_CHECK_BOX_H

#include <QCheckBox>
#include <QString>

class QFocusEvent;

// A tick box that reports its changes and its focus by id; without an id it
// reports nothing.
class bw_check_box : public QCheckBox
{
    Q_OBJECT

public:
    QString id;

    bw_check_box(const QString &text, QWidget *parent, const QString &id, Qt::CheckState state);

signals:
    void state_value_changed(QString id, int state);
    void mouse_press(QString id);

protected:
    void focusInEvent(QFocusEvent *event) override;

private slots:
    void state_changed(int state);
};

#endif

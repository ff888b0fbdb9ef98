#ifndef BW_DOUBLE_SPIN_H
#define BW_DOUBLE_SPIN_H

#include <QDoubleSpinBox>
#include <QString>

class QFocusEvent;

// A mark box. Records hold marks in hundredths; the box shows whole marks.
// Changes go out by id when it has one, else by index.
class bw_double_spin : public QDoubleSpinBox
{
    Q_OBJECT

public:
    QString id;
    int index;

    static constexpr double max_mark = 9999.0;
    static constexpr double min_mark = -9999.0;
    static constexpr double hundredths = 100.0;

    bw_double_spin(QWidget *parent, int index, const QString &id, const QString &value_text);

signals:
    void mark_value_changed(int index, double mark);
    void mark_value_changed(QString id, double mark);
    void mouse_press(QString id);

protected:
    void focusInEvent(QFocusEvent *event) override;

private slots:
    void value_changed(double mark);
};

#endif

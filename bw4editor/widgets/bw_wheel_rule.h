#ifndef BW_WHEEL_RULE_H
#define BW_WHEEL_RULE_H

#include <QObject>

// The wheel over a form that scrolls scrolls it. A menu, a number or a day
// the user has not chosen (it holds no focus) passes the wheel to the view it
// lies in, a scroll area or the view of the scene a panel's fields lie on,
// and no field takes the focus by the wheel alone. Otherwise a wheel turned
// while the form passes under the pointer would change whichever field came
// there, unseen, and the next save would send that change.
class bw_wheel_rule : public QObject
{
public:
    // Once for the program: every field then and later.
    static void install();
    static bool installed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit bw_wheel_rule(QObject *parent);
};

#endif

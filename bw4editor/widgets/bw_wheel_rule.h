#ifndef BW_WHEEL_RULE_H
#define BW_WHEEL_RULE_H

#include <QObject>

// A menu, a number, a day or a row of tabs takes the wheel only once the user
// has chosen it (it holds the focus), and none is chosen by the wheel alone. One passed by
// leaves the wheel to the view it lies in, a scroll area or the view of the
// scene a panel's fields lie on, which scrolls; where no view is, the wheel
// does nothing. Otherwise a wheel turned to scroll, or over a form that
// does not, would change whichever field came under the pointer, unseen,
// and the next save would send that change; over tabs it would leave the
// record or tab being edited.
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

#ifndef BW_TIP_WIDTH_H
#define BW_TIP_WIDTH_H

#include <QObject>
#include <QPoint>

// Qt shows a plain tool tip on one line, however long: a tip of a few
// sentences would stand as wide as the screen. Installed on the application,
// this wraps every tip wider than a line a person reads, whichever widget or
// scene item it belongs to.
class bw_tip_width : public QObject
{
public:
    static constexpr int characters = 70;  // the widest line of a tip, in average characters

    explicit bw_tip_width(QObject *parent);
    ~bw_tip_width() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Where the pointer asked for the last tip: a tip wrapped narrower stands
    // beside it again, where Qt had pushed it aside for its unwrapped width.
    QPoint asked_at;
    bool asked = false;
};

#endif

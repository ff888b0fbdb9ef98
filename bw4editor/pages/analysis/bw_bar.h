#ifndef BW_BAR_H
#define BW_BAR_H

#include <QColor>
#include <QGraphicsItemAnimation>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimeLine>
#include <QTimer>

// One horizontal percentage bar of the bar-chart view, with its label on the
// left and its percentage on the right, grown and faded in after a delay.
class bw_bar : public QObject
{
    Q_OBJECT

public:
    // The six values a bar is made from, in order.
    enum e_bar_value { bv_x = 0, bv_y, bv_width, bv_percentage, bv_delay, bv_type };
    static constexpr int time_line_ms = 2500;
    static constexpr int fade_tick_ms = 20;
    static constexpr int fade_step = 3;
    static constexpr int start_alpha = 5;

    QPointer<QTimer> fade_timer;
    QPointer<QTimeLine> time_line;
    QGraphicsScene *scene;
    QList<int> values;
    QGraphicsRectItem *bar;
    int animation_type;
    QPointer<QGraphicsTextItem> label_item;
    QPointer<QGraphicsTextItem> percentage_item;
    QString label_text;
    QString percentage_text;
    QPointer<QGraphicsItemAnimation> animation;
    bool cleared;

    bw_bar(QGraphicsScene *scene, QList<int> values, QColor colour, QString label);
    void clear();

public slots:
    void draw_bar();
    void adjust_alpha();
};

#endif
